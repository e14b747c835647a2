/*
 * Keeps a tree of program-owned entries in step with the items of a QTreeWidget. An entry owns its
 * item but not its child entries, so taking an entry out or destroying a tree leaves entries alive
 * and unattached. Structural changes go through add_child, loose_child, add_entry and forget,
 * which update the entry lists and the Qt items together while the widget's signals are blocked.
 * In the other direction, Qt's signals find the entry through an address stored in the item, and
 * reach the program as callbacks. Two global sets, of living trees and of entries with a popup,
 * keep pointers to deleted objects from being used.
 */
#include "gw/gwtree.h"

#include <QAbstractItemView>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QPoint>
#include <QStyle>
#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "gw/gwcore_p.h"
#include "gw/gwrcmgr.h"

// The state of an entry. A top entry has a tree but no parent; an unattached one has neither. The
// raw pointers to parent, children, trees, popup and bitmap are borrowed and are not deleted with
// the entry.
struct GwTreeEntryImpl
{
    GwTreeEntry* self = nullptr;
    QTreeWidgetItem* item = nullptr; // owned by the entry while the entry lives
    GwTreeEntry* parent = nullptr;
    // Same order as the child items of item; insertion uses one position for both.
    std::vector<GwTreeEntry*> children;
    GwTree* tree = nullptr;  // the tree whose widget shows the entry
    GwTree* owner = nullptr; // set_owner
    GwString id;
    GwString text;
    std::unique_ptr<GwUD> ud;
    GwCore* popup = nullptr;
    GwBitmap* bitmap = nullptr;
    // The wanted expansion, kept here because an item outside a widget can't hold it.
    bool shown = false;
};

namespace
{
// trees alive: an entry's owner may die before the entry
std::unordered_set<const GwTree*>& live_trees()
{
    static std::unordered_set<const GwTree*> s;
    return s;
}
// The item data role under which the entry's constructor stores its address for entry_of().
constexpr int kEntryRole = Qt::UserRole + 7;

// entries that name a popup menu: a popup that goes is taken off them, so that no entry shows a
// freed menu
std::unordered_set<GwTreeEntryImpl*>& entries_with_popup()
{
    static std::unordered_set<GwTreeEntryImpl*> s;
    return s;
}

// Null for a null item and for an item that carries no address.
GwTreeEntry* entry_of(QTreeWidgetItem* it)
{
    if (!it)
        return nullptr;
    return reinterpret_cast<GwTreeEntry*>(it->data(0, kEntryRole).value<quintptr>());
}

// Null when the tree has no QTreeWidget; callers then skip the Qt side or refuse the call.
QTreeWidget* widget_of(const GwTree* t)
{
    return t ? qobject_cast<QTreeWidget*>(static_cast<QWidget*>(t->window())) : nullptr;
}

// Selection signals of structural changes are the kit's own business, not the program's.
struct Quiet
{
    // Saves the former state instead of assuming signals were on, so nested guards work: when
    // add_child guards the same widget twice, the inner one restores "blocked" and only the outer
    // one lets signals through again. Expansion signals are blocked too, not just selection.
    explicit Quiet(GwTree* t) : w(widget_of(t))
    {
        if (w)
            old = w->blockSignals(true);
    }
    ~Quiet()
    {
        if (w)
            w->blockSignals(old);
    }
    QTreeWidget* w;
    bool old = false;
};

// Records the tree for the entry and all its descendants; the Qt items must be moved separately.
void set_tree(GwTreeEntry* e, GwTree* t)
{
    e->impl()->tree = t;
    for (GwTreeEntry* c : e->impl()->children)
        set_tree(c, t);
}

// Qt forgets the expansion of an item that leaves its widget: put it back.
void sync_expansion(GwTreeEntry* e)
{
    GwTreeEntryImpl* d = e->impl();
    if (d->tree && d->item->treeWidget())
        d->item->setExpanded(d->shown);
    for (GwTreeEntry* c : d->children)
        sync_expansion(c);
}

QIcon icon_of(GwBitmap* bm)
{
    if (!bm || !bm->is_valid())
        return QIcon();
    const std::string& n = bm->name().str();
    // "theme:folder" asks the theme for "folder", with the standard directory icon passed along;
    // other names go to gw_icon whole.
    if (n.rfind("theme:", 0) == 0)
        return gw_theme_icon(n.substr(6), QStyle::SP_DirIcon);
    return gw_icon(n);
}
} // namespace

// ---- entries -------------------------------------------------------------------------------------------

GwTreeEntry::GwTreeEntry(const GwUD& ud, const char* text, int) : d(new GwTreeEntryImpl)
{
    d->self = this;
    d->item = new QTreeWidgetItem;
    d->item->setData(0, kEntryRole, QVariant::fromValue((quintptr)this));
    d->ud = ud.clone();
    d->text = text ? text : "";
    d->item->setText(0, gw_qs(d->text.str()));
}

// The order matters: the entry leaves the popup set while d is valid, gives up its children,
// detaches from its parent or tree, and only then deletes its item.
GwTreeEntry::~GwTreeEntry()
{
    entries_with_popup().erase(d);
    // The guard holds the widget, not d, so it can still restore the signals after d is deleted at
    // the end.
    Quiet q(d->tree);
    // children live on unattached: their owners delete them
    for (GwTreeEntry* c : d->children)
    {
        // Deleting a QTreeWidgetItem deletes its child items as well, yet those belong to the
        // child entries; hence they are taken out first.
        d->item->removeChild(c->d->item);
        c->d->parent = nullptr;
        set_tree(c, nullptr);
    }
    d->children.clear();
    if (d->parent)
        d->parent->loose_child(this);
    else if (d->tree)
        d->tree->forget(this);
    delete d->item;
    delete d;
}

GwBitmap* GwTreeEntry::bitmap()
{
    return d->bitmap;
}

// Goes through bitmap() rather than the stored pointer, so a folder entry gets the picture for its
// present state.
void GwTreeEntry::refresh_icon()
{
    d->item->setIcon(0, icon_of(bitmap()));
}

// An empty id is refused and the former one stays. Whether the id is used elsewhere isn't checked.
int GwTreeEntry::set_id(const GwString& id)
{
    if (id.is_empty())
        return 0;
    d->id = id;
    return 1;
}
GwString GwTreeEntry::id() const
{
    return d->id;
}

int GwTreeEntry::set_text(const char* text)
{
    d->text = text ? text : "";
    d->item->setText(0, gw_qs(d->text.str()));
    return 1;
}
GwString GwTreeEntry::text() const
{
    return d->text;
}

// Only the pointer is kept, so bm must live as long as the entry may show it. A folder entry goes
// on showing its own two pictures.
int GwTreeEntry::set_bitmap(GwBitmap* bm)
{
    d->bitmap = bm;
    refresh_icon();
    return 1;
}

// Reads the resolved font as family, point size and bold flag: "Sans,12,1" is 12 points and bold.
// Missing parts and a size that isn't positive keep Qt's defaults. A name that can't be resolved
// leaves the font alone and returns 0.
int GwTreeEntry::set_font(const char* name)
{
    std::string named = name ? gw_def_mgr()->font_form(name) : "";
    if (named.empty())
        return 0;
    QStringList parts = gw_qs(named).split(',');
    QFont f(parts.value(0));
    if (parts.size() > 1 && parts.value(1).toInt() > 0)
        f.setPointSize(parts.value(1).toInt());
    if (parts.size() > 2)
        f.setBold(parts.value(2).toInt() != 0);
    d->item->setFont(0, f);
    return 1;
}

int GwTreeEntry::set_owner(GwTree* tree)
{
    d->owner = tree;
    return 1;
}
// The owner set by the program counts only while it is in the set of living trees; after that the
// answer is the tree the entry hangs in, which may be null.
GwTree* GwTreeEntry::owner() const
{
    if (d->owner && live_trees().count(d->owner))
        return d->owner;
    return d->tree;
}

int GwTreeEntry::set_user_data(const GwUD& ud)
{
    d->ud = ud.clone();
    return 1;
}
GwUDCore GwTreeEntry::user_data() const
{
    return d->ud ? GwUDCore(*d->ud) : GwUDCore();
}

// Entries with a popup are listed so that gw_tree_forget_popup can reach them, including those in
// no tree.
int GwTreeEntry::set_popup(GwCore* popup)
{
    d->popup = popup;
    if (popup)
        entries_with_popup().insert(d);
    else
        entries_with_popup().erase(d);
    return 1;
}

// Compares addresses only and doesn't touch the popup, so it also works while the popup is being
// destroyed.
void gw_tree_forget_popup(GwCore* popup)
{
    auto& s = entries_with_popup();
    for (auto it = s.begin(); it != s.end();)
        if ((*it)->popup == popup)
        {
            (*it)->popup = nullptr;
            // erase returns the next element; advancing the erased iterator would be invalid.
            it = s.erase(it);
        }
        else
            ++it;
}
GwCore* GwTreeEntry::popup() const
{
    return d->popup;
}

// Moves e here from wherever it hangs, with its whole subtree. A position that is negative or past
// the end appends.
int GwTreeEntry::add_child(GwTreeEntry* e, long pos)
{
    if (!e || e == this)
        return 0;
    // Hanging an ancestor below its own descendant would close a ring, and the recursive walks
    // would not end.
    for (GwTreeEntry* p = this; p; p = p->d->parent)
        if (p == e)
            return 0; // an entry cannot hang below itself
    // Two guards, because e may come from a different tree whose widget changes as well.
    Quiet q(d->tree);
    Quiet q2(e->d->tree);
    // Qt ignores insertChild for an item that still has a parent or a widget, so the old place
    // must be left first.
    if (e->d->parent)
        e->d->parent->loose_child(e);
    else if (e->d->tree)
        e->d->tree->forget(e);
    // Counted after detaching, since a move within the same parent shortens the list: with A, B,
    // C, moving A to 2 gives B, C, A.
    long n = (long)d->children.size();
    if (pos < 0 || pos > n)
        pos = n;
    d->children.insert(d->children.begin() + pos, e);
    d->item->insertChild((int)pos, e->d->item);
    e->d->parent = this;
    // Comes before sync_expansion, which does nothing for entries without a tree.
    set_tree(e, d->tree);
    e->refresh_icon();
    sync_expansion(this);
    return 1;
}

// Takes e out without deleting it; its subtree stays together and keeps its shown flags for a
// later attachment. Returns 0 when e is not a direct child.
int GwTreeEntry::loose_child(GwTreeEntry* e)
{
    auto it = std::find(d->children.begin(), d->children.end(), e);
    if (it == d->children.end())
        return 0;
    Quiet q(d->tree);
    d->children.erase(it);
    d->item->removeChild(e->d->item);
    e->d->parent = nullptr;
    set_tree(e, nullptr);
    return 1;
}

int GwTreeEntry::child_count() const
{
    return (int)d->children.size();
}
GwTreeEntry* GwTreeEntry::child(int i) const
{
    return i >= 0 && i < (int)d->children.size() ? d->children[(size_t)i] : nullptr;
}
int GwTreeEntry::child_index(const GwTreeEntry* e) const
{
    auto it = std::find(d->children.begin(), d->children.end(), e);
    return it == d->children.end() ? -1 : (int)(it - d->children.begin());
}
GwTreeEntry* GwTreeEntry::parent() const
{
    return d->parent;
}

// Finds the entry on the row above, taking the ancestors as expanded. If the previous sibling is
// open with children X and Y, and Y is open with Z, the result is Z. A first child gives its
// parent, a first top entry null.
GwTreeEntry* GwTreeEntry::prev_entry() const
{
    const std::vector<GwTreeEntry*>* sibs = nullptr;
    if (d->parent)
        sibs = &d->parent->d->children;
    else if (d->tree)
        sibs = &d->tree->tops_;
    if (!sibs)
        return nullptr;
    auto it = std::find(sibs->begin(), sibs->end(), this);
    if (it == sibs->end() || it == sibs->begin())
        return d->parent;
    GwTreeEntry* p = *(it - 1);
    // the last shown descendant of the previous sibling
    while (p->d->shown && !p->d->children.empty())
        p = p->d->children.back();
    return p;
}

int GwTreeEntry::is_shown() const
{
    return d->shown ? 1 : 0;
}
// Works on unattached entries too: the flag is kept and sync_expansion applies it later.
int GwTreeEntry::set_shown(int on)
{
    d->shown = on != 0;
    if (d->tree && d->item->treeWidget())
    {
        Quiet q(d->tree);
        d->item->setExpanded(d->shown);
    }
    // Needed here because the guard keeps itemExpanded and itemCollapsed from reaching the
    // handlers that otherwise change the icon.
    refresh_icon();
    return 1;
}
int GwTreeEntry::toggle_shown()
{
    return set_shown(!d->shown);
}

// The two bitmaps are shared by all folder entries, and a bitmap set on the entry is not
// consulted. The choice depends on the shown flag, so changes of that flag must refresh the icon.
GwBitmap* GwTreeFolderEntry::bitmap()
{
    static GwBitmap open("theme:folder-open");
    static GwBitmap closed("theme:folder");
    return is_shown() ? &open : &closed;
}

// ---- the tree ------------------------------------------------------------------------------------------

GwTree::GwTree(int cls, const std::string& name, GwCore* parent) : GwControl(cls, name, parent)
{
    live_trees().insert(this);
}

GwTree::~GwTree()
{
    // Done first, so that owner() no longer returns this tree.
    live_trees().erase(this);
    Quiet q(this);
    QTreeWidget* w = widget_of(this);
    // Takes the items back from the widget, which would otherwise delete them along with itself
    // although the entries own them. forget() isn't used because it erases from tops_, the list
    // being walked.
    for (GwTreeEntry* e : tops_)
    {
        if (w)
        {
            int i = w->indexOfTopLevelItem(e->d->item);
            if (i >= 0)
                w->takeTopLevelItem(i);
        }
        set_tree(e, nullptr);
    }
    tops_.clear();
}

// Detaches a top entry without deleting it; for an entry that isn't at the top it does nothing.
void GwTree::forget(GwTreeEntry* e)
{
    auto it = std::find(tops_.begin(), tops_.end(), e);
    if (it == tops_.end())
        return;
    Quiet q(this);
    tops_.erase(it);
    if (QTreeWidget* w = widget_of(this))
    {
        int i = w->indexOfTopLevelItem(e->d->item);
        if (i >= 0)
            w->takeTopLevelItem(i);
    }
    set_tree(e, nullptr);
}

int GwTree::set_entries(GwTreeEntry* top)
{
    // A copy, because forget() changes tops_ during the loop.
    std::vector<GwTreeEntry*> old = tops_;
    for (GwTreeEntry* e : old)
        if (e != top)
            forget(e);
    if (!top)
        return 1;
    // An entry that is already at the top stays untouched and so keeps its selection and
    // expansion.
    if (std::find(tops_.begin(), tops_.end(), top) != tops_.end())
        return 1;
    return add_entry(top, nullptr, -1);
}

// With a parent the work is left to add_child; without one, e becomes a top entry of this tree.
int GwTree::add_entry(GwTreeEntry* e, GwTreeEntry* parent, long pos)
{
    if (!e)
        return 0;
    if (parent)
    {
        if (!parent->add_child(e, pos))
            return 0;
        // A parent that hangs in no tree yet passes none on, so this tree is recorded for e and
        // owner() can answer.
        if (!e->d->tree)
            set_tree(e, this);
        return 1;
    }
    QTreeWidget* w = widget_of(this);
    // Checked before e is detached, so a refusal leaves it in its old place.
    if (!w)
        return 0;
    Quiet q(this);
    if (e->d->parent)
        e->d->parent->loose_child(e);
    else if (e->d->tree)
        e->d->tree->forget(e);
    long n = (long)tops_.size();
    if (pos < 0 || pos > n)
        pos = n;
    tops_.insert(tops_.begin() + pos, e);
    w->insertTopLevelItem((int)pos, e->d->item);
    set_tree(e, this);
    e->refresh_icon();
    sync_expansion(e);
    return 1;
}

// Hands the entry back alive. Entries of other trees are refused.
int GwTree::release_entry(GwTreeEntry* e)
{
    if (!e || e->d->tree != this)
        return 0;
    if (e->d->parent)
        return e->d->parent->loose_child(e);
    forget(e);
    return 1;
}

// The destructor does the detaching. The children are not deleted with it but become unattached.
int GwTree::delete_entry(GwTreeEntry* e)
{
    if (!e)
        return 0;
    delete e;
    return 1;
}

// Null clears the selection; an entry of another tree is refused. Qt's own selection signal is
// blocked, so the program hears of the change through the one GwCB_SELECT fired when notify is
// set.
int GwTree::select_entry(GwTreeEntry* e, int notify)
{
    QTreeWidget* w = widget_of(this);
    if (!w)
        return 0;
    if (e && e->d->tree != this)
        return 0;
    {
        // The inner block ends the guard before the callback runs, so whatever the program does in
        // it raises signals as usual.
        Quiet q(this);
        if (e)
        {
            w->setCurrentItem(e->d->item);
            e->d->item->setSelected(true);
        }
        else
        {
            w->clearSelection();
            w->setCurrentItem(nullptr);
        }
    }
    if (notify)
        fire(GwCB_SELECT);
    return 1;
}

int GwTree::deselect_all_entries()
{
    QTreeWidget* w = widget_of(this);
    if (!w)
        return 0;
    Quiet q(this);
    w->clearSelection();
    w->setCurrentItem(nullptr);
    return 1;
}

// The widget is set to single selection in wire(), so the first item is the only one.
GwTreeEntry* GwTree::selected_entry() const
{
    QTreeWidget* w = widget_of(this);
    if (!w)
        return nullptr;
    QList<QTreeWidgetItem*> sel = w->selectedItems();
    return sel.isEmpty() ? nullptr : entry_of(sel.first());
}

GwTreeEntry* GwTree::first_entry() const
{
    return tops_.empty() ? nullptr : tops_.front();
}

// Lists parents before their children, collapsed ones included. The stack is filled in reverse so
// that the first child comes off first: A with children B and C, followed by D, gives A, B, C, D.
std::vector<GwTreeEntry*> GwTree::all_entries() const
{
    std::vector<GwTreeEntry*> out;
    std::vector<GwTreeEntry*> stack(tops_.rbegin(), tops_.rend());
    while (!stack.empty())
    {
        GwTreeEntry* e = stack.back();
        stack.pop_back();
        out.push_back(e);
        for (auto it = e->d->children.rbegin(); it != e->d->children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

// Does what a double click does: the entry is selected, with GwCB_SELECT if that is a change, and
// then GwCB_DEFAULT fires.
int GwTree::activate_entry(GwTreeEntry* e)
{
    if (!e || e->d->tree != this)
        return 0;
    if (selected_entry() != e)
        select_entry(e, 1);
    return fire(GwCB_DEFAULT);
}

// Selects the entry before its menu opens, so menu callbacks can rely on selected_entry(). The
// entry must still exist after the GwCB_SELECT callback, because its popup is read afterwards.
// Null means that no menu was opened or that go_at returned null.
GwCore* GwTree::popup_entry(GwTreeEntry* e, bool atEntry)
{
    if (!e || e->d->tree != this)
        return nullptr;
    if (selected_entry() != e)
        select_entry(e, 1);
    GwCore* p = e->d->popup;
    if (!p || !p->is_subclass(GwPOPUPMENU_CLASS))
        return nullptr;
    // Fired before the menu opens, so the program can still adjust it.
    p->fire(GwCB_SHOW);
    GwPosition at;
    const GwPosition* where = nullptr;
    QTreeWidget* t = widget_of(this);
    if (atEntry && t && e->d->item)
    {
        // Scrolled first, because the rectangle is measured relative to the view. The menu opens
        // at the row's lower edge, indented by the row's height: left 20 and height 18 give x = 38
        // before the mapping to the screen.
        t->scrollToItem(e->d->item);
        const QRect r = t->visualItemRect(e->d->item);
        const QPoint g = t->viewport()->mapToGlobal(QPoint(r.left() + r.height(), r.bottom()));
        at = GwPosition(g.x(), g.y());
        where = &at;
    }
    return static_cast<GwPopupMenu*>(p)->go_at(where);
}

namespace
{
// The keyboard's ways to the context menu (the Menu key, Shift+F10) open the selected entry's
// popup; a context-menu request that the window system makes of the Menu key is then spent.
class TreeMenuKeys : public QObject
{
public:
    // The widget is the parent and deletes the filter.
    TreeMenuKeys(QTreeWidget* t, GwTree* tree) : QObject(t), m_tree(tree) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // the widget can outlive its tree (its deletion is deferred): then no key reaches the tree
        if (watched->property("gwcore").value<void*>() != static_cast<GwCore*>(m_tree))
            return false;
        // Only requests made by the keyboard are swallowed; those from the mouse go on to
        // customContextMenuRequested.
        if (e->type() == QEvent::ContextMenu)
            return static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard;
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        const bool menuKey = k->key() == Qt::Key_Menu && mods == Qt::NoModifier;
        const bool shiftF10 = k->key() == Qt::Key_F10 && mods == Qt::ShiftModifier;
        if (!menuKey && !shiftF10)
            return false;
        if (GwTreeEntry* sel = m_tree->selected_entry())
            m_tree->popup_entry(sel, true);
        // The key is used up even when nothing is selected.
        return true;
    }

private:
    GwTree* m_tree;
};
} // namespace

// Sets up the widget and its signals. It should run once per widget, as a second run would double
// the callbacks and the key filter.
void GwTree::wire()
{
    QTreeWidget* t = widget_of(this);
    if (!t)
        return;
    t->setHeaderHidden(true);
    // A double click is kept for GwCB_DEFAULT and doesn't open or close the entry as well.
    t->setExpandsOnDoubleClick(false);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    t->installEventFilter(new TreeMenuKeys(t, this));
    GwTree* self = this;
    QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [self]() { self->fire(GwCB_SELECT); });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, t,
                     [self](QTreeWidgetItem* it, int)
                     {
                         if (entry_of(it))
                             self->fire(GwCB_DEFAULT);
                     });
    // Handles expansion by the user: the flag follows the widget and the icon follows the flag.
    // Changes made by set_shown don't come here, since their signals are blocked.
    auto expanded = [](QTreeWidgetItem* it, bool on)
    {
        if (GwTreeEntry* e = entry_of(it))
        {
            e->impl()->shown = on;
            e->impl()->item->setIcon(0, icon_of(e->bitmap()));
        }
    };
    QObject::connect(t, &QTreeWidget::itemExpanded, t,
                     [expanded](QTreeWidgetItem* it) { expanded(it, true); });
    QObject::connect(t, &QTreeWidget::itemCollapsed, t,
                     [expanded](QTreeWidgetItem* it) { expanded(it, false); });
    QObject::connect(t, &QTreeWidget::customContextMenuRequested, t,
                     [self, t](const QPoint& pos)
                     {
                         // Over empty space itemAt gives null, so no menu opens there.
                         if (GwTreeEntry* e = entry_of(t->itemAt(pos)))
                             self->popup_entry(e);
                     });
}

// Gives the item only while a tree is recorded for the entry.
QTreeWidgetItem* gw_tree_item(const GwTreeEntry* e)
{
    return e && e->impl() && e->impl()->tree ? e->impl()->item : nullptr;
}

// Objects that aren't a GwTree, and null, are ignored.
void gw_tree_wire(GwCore* c)
{
    if (auto* t = dynamic_cast<GwTree*>(c))
        t->wire();
}
