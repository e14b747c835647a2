// The axis selection "DF_ACHS_AUSWAHL": the ".PTA" files of one folder that hold a set of the
// wanted axis kind, one row each; a damaged file of that kind is listed as unreadable and cannot be
// chosen. OK hands back the chosen file's path.
#pragma once

#include <set>

#include "framework/gwvwdialog.h"
#include "gw/gwstring.h"

class PDCcKHardwareBasis;
class ODynQMCParameterPtrArray;

class GwVwDAchsAuswahl : public GwVwDialog
{
public:
    GwVwDAchsAuswahl(const char* name, GwCore* parent, PDCcKHardwareBasis* owner);
    ~GwVwDAchsAuswahl() override;

    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int FocusIn(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // selection in the table or the value list; the table's default action (a double click) is OK
    int Select(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Fill(int) override { return ListFiles(nullptr); }
    int Apply() override { return Validate(); }
    virtual int ListFiles(const char* preselected);
    virtual int Validate() { return chosen.is_empty() ? 0 : 1; }
    // mode 0: a table row; mode 1: the further values of the chosen file. 1 when shown.
    virtual int ReadFile(const GwString& path, int mode);
    int BindControls();

    GwString chosen;
    GwCore* table = nullptr;
    GwCore* okButton = nullptr;
    GwCore* files = nullptr;
    GwCore* values = nullptr;
    GwString folder;
    // rows of files of the right kind that are damaged
    std::set<int> unreadable;

protected:
    void appendRow(const GwString& row, const GwString& path, bool damaged);
    GwString unreadableText();
    // Reads `path` whole into `set`; false when it is not a usable file of this kind, and then
    // `answer` is what ReadFile gives (a damaged file is listed as unreadable in mode 0).
    bool readWhole(ODynQMCParameterPtrArray& set, const GwString& path, int mode, int& answer);
};

class GwVwDPneuAchsAuswahl : public GwVwDAchsAuswahl
{
public:
    using GwVwDAchsAuswahl::GwVwDAchsAuswahl;
    int ListFiles(const char* preselected) override;
    int ReadFile(const GwString& path, int mode) override;
};

class GwVwDSchrittAchsAuswahl : public GwVwDAchsAuswahl
{
public:
    using GwVwDAchsAuswahl::GwVwDAchsAuswahl;
    int ListFiles(const char* preselected) override;
    int ReadFile(const GwString& path, int mode) override;
};

// Runs the selection (stepper 0 pneumatic, 1 stepper axes) modally; 1 and the chosen path after OK.
int AxRunAxisSelection(int stepper, GwCore* parent, PDCcKHardwareBasis* owner, GwString& path);
