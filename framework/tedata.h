// The data of a project-tree entry: which concept the entry shows, who owns it, its tree type code
// and id; and the folder entries with their own bitmaps.
#pragma once

#include "gw/gwstring.h"
#include "gw/gwtree.h"

class PDCcKorvan;

// Tree type codes of the project tree (and two close reasons that continue the numbering).
enum TreeEntryTyp : int
{
    TE_ROOT = 3500,
    TE_SOFTWARE = 3501,
    TE_POSITIONSLISTE = 3502,
    TE_PROGRAMM = 3503,
    TE_HARDWARE = 3504,
    TE_RTMODUL = 3505,
    TE_CONTROLLER = 3506,
    TE_ZQFSTRANG = 3507,
    TE_SMSTRANG = 3508,
    TE_SVSTRANG = 3509,
    TE_PNEUACHSE = 3510,
    TE_SCHRITTACHSE = 3511,
    TE_SERVOACHSE = 3512,
    TE_CLOSE_ASK = 3513,
    TE_CLOSE_NOASK = 3514
};

class TEData
{
public:
    TEData(PDCcKorvan* cnpt, PDCcKorvan* owner, GwTreeEntry* entry, const GwString& name, int type);
    // takes the entry out of its tree and selects the one above it
    virtual ~TEData();
    TEData(const TEData&) = delete;
    TEData& operator=(const TEData&) = delete;

    void SetEntryText(const GwString& text);
    void SetEntryBitmap(GwBitmap* bm);
    void SetEntryId(const GwString& id);

    PDCcKorvan* cnpt;
    PDCcKorvan* owner;
    int type;
    GwString name;
    GwTreeEntry* entry;
};

// Folders that show their own picture open and closed.
class GwTreeFolderEntryController : public GwTreeFolderEntry
{
public:
    using GwTreeFolderEntry::GwTreeFolderEntry;
    GwBitmap* bitmap() override;
};
class GwTreeFolderEntryZQFStrang : public GwTreeFolderEntry
{
public:
    using GwTreeFolderEntry::GwTreeFolderEntry;
    GwBitmap* bitmap() override;
};
class GwTreeFolderEntrySMStrang : public GwTreeFolderEntry
{
public:
    using GwTreeFolderEntry::GwTreeFolderEntry;
    GwBitmap* bitmap() override;
};
class GwTreeFolderEntrySVStrang : public GwTreeFolderEntry
{
public:
    using GwTreeFolderEntry::GwTreeFolderEntry;
    GwBitmap* bitmap() override;
};
class GwTreeFolderEntryBauGruppe : public GwTreeFolderEntry
{
public:
    using GwTreeFolderEntry::GwTreeFolderEntry;
    GwBitmap* bitmap() override;
};
