// The kit's tree control: a GwTree shows GwTreeEntry objects (leaves) and GwTreeFolderEntry objects
// (folders that open and close), each with a text, an id, a bitmap, user data and a popup menu.
//
// Entries belong to whoever made them, not to the tree: deleting an entry takes it (and the items
// of its children) out of the tree, but child entries live on, unattached, until their own owners
// delete them. A tree that dies first lets go of all its entries the same way.
#pragma once

#include <vector>

#include "gw/gwcore.h"
#include "gw/gwstring.h"
#include "gw/gwud.h"

// A bitmap by its resource name (description files, or a theme icon).
class GwBitmap
{
public:
    explicit GwBitmap(const char* name = nullptr) : name_(name ? name : "") {}
    explicit GwBitmap(const GwString& name) : name_(name) {}
    virtual ~GwBitmap() = default;
    const GwString& name() const { return name_; }
    int is_valid() const { return !name_.is_empty(); }

private:
    GwString name_;
};

class GwTree;
struct GwTreeEntryImpl;

class GwTreeEntry
{
public:
    GwTreeEntry(const GwUD& ud, const char* text, int flag = 1);
    GwTreeEntry(const GwUD& ud, const GwString& text, int flag = 1) : GwTreeEntry(ud, text.c_str(), flag) {}
    virtual ~GwTreeEntry();
    GwTreeEntry(const GwTreeEntry&) = delete;
    GwTreeEntry& operator=(const GwTreeEntry&) = delete;

    virtual int is_folder() const { return 0; }
    // The picture shown; folders may answer by their open state.
    virtual GwBitmap* bitmap();

    // The id must not be empty; 1 when set.
    int set_id(const GwString& id);
    GwString id() const;
    int set_text(const char* text);
    int set_text(const GwString& t) { return set_text(t.c_str()); }
    GwString text() const;
    int set_bitmap(GwBitmap* bm);
    int set_font(const char* name);
    int set_owner(GwTree* tree);
    GwTree* owner() const;
    // The user data given to the constructor until set_user_data replaces it.
    int set_user_data(const GwUD& ud);
    GwUDCore user_data() const;
    // The popup menu (a GwPopupMenu core, not owned) shown on a right click; null for none.
    int set_popup(GwCore* popup);
    GwCore* popup() const;

    // Children: pos -1 appends, otherwise the entry goes in at that place (clamped).
    int add_child(GwTreeEntry* e, long pos = -1);
    // Takes a child out without deleting it; 1 when it was a child.
    int loose_child(GwTreeEntry* e);
    int child_count() const;
    GwTreeEntry* child(int i) const;
    int child_index(const GwTreeEntry* e) const;
    GwTreeEntry* parent() const;
    // The entry shown above this one (previous sibling's last open descendant, or the parent).
    GwTreeEntry* prev_entry() const;

    // Folder open state.
    int is_shown() const;
    int set_shown(int on);
    int toggle_shown();

    GwTreeEntryImpl* impl() const { return d; }

private:
    void refresh_icon();
    friend class GwTree;
    friend struct GwTreeAccess;
    GwTreeEntryImpl* d;
};

class GwTreeFolderEntry : public GwTreeEntry
{
public:
    using GwTreeEntry::GwTreeEntry;
    int is_folder() const override { return 1; }
    // The kit's folder pictures, open and closed.
    GwBitmap* bitmap() override;
};

class GwTree : public GwControl
{
public:
    GwTree(int cls, const std::string& name, GwCore* parent);
    ~GwTree() override;

    // Makes `top` the one top entry (others are let go).
    int set_entries(GwTreeEntry* top);
    // Adds under parent (null: as a top entry) at pos (-1: at the end).
    int add_entry(GwTreeEntry* e, GwTreeEntry* parent, long pos = -1);
    // Takes the entry out of the tree and deletes it.
    int delete_entry(GwTreeEntry* e);
    // Takes the entry out of the tree without deleting it.
    int release_entry(GwTreeEntry* e);
    // Selects an entry (null clears the selection); the select callback runs when notify is set.
    int select_entry(GwTreeEntry* e, int notify = 1);
    int deselect_all_entries();
    GwTreeEntry* selected_entry() const;
    GwTreeEntry* first_entry() const;
    int top_count() const { return (int)tops_.size(); }
    GwTreeEntry* top(int i) const { return i >= 0 && i < (int)tops_.size() ? tops_[i] : nullptr; }
    // Every entry in display order (open or not).
    std::vector<GwTreeEntry*> all_entries() const;

    // What a double click and a right click do, for code and tests: the default callback with the
    // entry selected, and the entry's popup menu.
    int activate_entry(GwTreeEntry* e);
    // the entry's popup at the pointer, or below the entry itself (the keyboard's way to it)
    GwCore* popup_entry(GwTreeEntry* e, bool atEntry = false);

    // Kit internals.
    void forget(GwTreeEntry* e);
    void wire();

private:
    friend class GwTreeEntry;
    std::vector<GwTreeEntry*> tops_;
    bool selecting_ = false;
};

// Connects a tree's widget signals to its callbacks (the kit's factory calls it).
void gw_tree_wire(GwCore* c);
