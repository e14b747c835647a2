/*
 * Binds a tree entry to its data: the setters reach through to the entry if there is one, and the
 * destructor takes it out of the tree. Each folder class shares one static bitmap among its
 * entries, so callers must not delete it.
 */
#include "framework/tedata.h"

TEData::TEData(PDCcKorvan* c, PDCcKorvan* o, GwTreeEntry* e, const GwString& n, int t)
    : cnpt(c), owner(o), type(t), name(n), entry(e)
{
}

TEData::~TEData()
{
    if (entry)
    {
        if (GwTree* tree = entry->owner())
        {
            // Read before delete_entry(), since the entry cannot be asked for its neighbour
            // afterwards.
            GwTreeEntry* prev = entry->prev_entry();
            tree->deselect_all_entries();
            tree->delete_entry(entry);
            if (prev)
                tree->select_entry(prev, 0);
        }
        else
            delete entry;
        entry = nullptr;
    }
    cnpt = nullptr;
    owner = nullptr;
    type = -1;
    name.clear();
}

void TEData::SetEntryText(const GwString& text)
{
    if (entry)
        entry->set_text(text);
}

void TEData::SetEntryBitmap(GwBitmap* bm)
{
    if (entry)
        entry->set_bitmap(bm);
}

void TEData::SetEntryId(const GwString& id)
{
    if (entry)
        entry->set_id(id);
    // The name follows the id even when there is no entry.
    name = id;
}

// one picture for both states of each folder kind
GwBitmap* GwTreeFolderEntryController::bitmap()
{
    static GwBitmap bm("BM_CONTROLLER");
    return &bm;
}
GwBitmap* GwTreeFolderEntryZQFStrang::bitmap()
{
    static GwBitmap bm("BM_ZQFSTRANG");
    return &bm;
}
GwBitmap* GwTreeFolderEntrySMStrang::bitmap()
{
    static GwBitmap bm("BM_SCHRITTMOTOR");
    return &bm;
}
GwBitmap* GwTreeFolderEntrySVStrang::bitmap()
{
    static GwBitmap bm("BM_SERVOMOTOR");
    return &bm;
}
GwBitmap* GwTreeFolderEntryBauGruppe::bitmap()
{
    static GwBitmap bm("BM_BAUGRUPPE");
    return &bm;
}
