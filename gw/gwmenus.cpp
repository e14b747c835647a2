// Menus, popup menus, tool bars and accelerators.
#include "gw/gwcore.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QKeySequence>
#include <QToolBar>

#include <map>
#include <string>

#include "gw/gwcore_p.h"
#include "gw/gwtest.h"

// ---- tool bar order and toggles ---------------------------------------------------------------------

int GwCore::set_order(int order)
{
    // Only an object with an action whose parent's widget is a QToolBar can be moved; otherwise
    // the answer is 0 and nothing changes.
    QAction* a = d->action;
    if (!a || !d->parent)
        return 0;
    auto* tb = qobject_cast<QToolBar*>(d->parent->impl()->w.data());
    if (!tb)
        return 0;
    QList<QAction*> acts = tb->actions();
    // The order counts among the other actions. In A B C D, moving B to 2 leaves A C D and puts B
    // before D: A C B D.
    acts.removeAll(a);
    tb->removeAction(a);
    // A negative order, or one past the last action, puts the button at the end.
    if (order < 0 || order >= acts.size())
        tb->addAction(a);
    else
        tb->insertAction(acts[order], a);
    // The tool bar makes a new widget for an action that is added again, so the event filter has
    // to be installed on that one.
    if (QWidget* bw = tb->widgetForAction(a))
        bw->installEventFilter(d->filter);
    return 1;
}
int GwCore::set_selection_type(int t)
{
    // Only type 1 makes the action checkable. With an action selection_type() reads this flag
    // back, so every other type comes back as 0; without one it returns the stored number.
    if (d->action)
        d->action->setCheckable(t == 1);
    d->sortingType = t;
    return 1;
}
int GwCore::selection_type() const
{
    if (d->action)
        return d->action->isCheckable() ? 1 : 0;
    return d->sortingType;
}

// ---- accelerators ------------------------------------------------------------------------------------

static QKeySequence accel_seq(int key, unsigned detail)
{
    int k;
    // The function keys are mapped by their distance from F1, which relies on the kit's codes
    // being consecutive: GwKEY_F1 + 4 becomes Qt::Key_F5.
    if (key >= GwKEY_F1 && key <= GwKEY_F12)
        k = Qt::Key_F1 + (key - GwKEY_F1);
    else if (key == GwKEY_DELETE)
        k = Qt::Key_Delete;
    else if (key == GwKEY_INSERT)
        k = Qt::Key_Insert;
    else if (key == GwKEY_RETURN)
        k = Qt::Key_Return;
    else
        k = toupper(key);
    int mods = 0;
    if (detail & GwSTATE_SHIFT)
        mods |= Qt::SHIFT;
    if (detail & GwSTATE_CONTROL)
        mods |= Qt::CTRL;
    if (detail & GwSTATE_ALT)
        mods |= Qt::ALT;
    return QKeySequence(k | mods);
}
int GwCore::set_accelerator(int key, unsigned detail, int reason)
{
    (void)reason;
    // An action holds one shortcut here, so a second call replaces the first. It works whichever
    // of the application's windows is active.
    if (!d->action)
        return 0;
    d->action->setShortcut(accel_seq(key, detail));
    d->action->setShortcutContext(Qt::ApplicationShortcut);
    return 1;
}
int GwCore::remove_accelerator(int key, unsigned detail)
{
    if (!d->action)
        return 0;
    // The shortcut is removed only if it is the one named; the answer is 1 either way.
    if (d->action->shortcut() == accel_seq(key, detail))
        d->action->setShortcut(QKeySequence());
    return 1;
}
int GwCore::append_accelerator(int key, unsigned detail, int reason, GwCore* target)
{
    if (!d->w)
        return 0;
    // Each call adds an action of its own, so a window can have many accelerators. The widget owns
    // the action and takes it along when it goes.
    auto* a = new QAction(d->w);
    a->setShortcut(accel_seq(key, detail));
    a->setShortcutContext(Qt::WindowShortcut);
    d->w->addAction(a);
    GwCore* t = target ? target : this;
    // The lambda holds a bare pointer to the target; the guard on the target's widget keeps it
    // from being used once that widget is gone. A target without a widget gets no event.
    QPointer<QWidget> tw = t->impl()->w;
    QObject::connect(a, &QAction::triggered, a,
                     [t, reason, tw]()
                     {
                         if (!tw)
                             return;
                         GwEvent ev(reason);
                         ev.set_from_accelerator(true);
                         t->fire(ev);
                     });
    return 1;
}

// ---- popup menus and tool bars ------------------------------------------------------------------------

GwCore* GwPopupMenu::go_at(const GwPosition* p)
{
    QMenu* m = d->menu;
    if (!m)
        return nullptr;
    gw_send_create(this);
    // Counts runs that are nested in each other. An item's callback may ask for the menu's
    // destruction; the outermost run carries it out, after which neither this object nor the
    // chosen item may be touched, hence the null.
    ++d->popupRunning;
    GwCore* chosen = run_menu(p);
    if (--d->popupRunning == 0 && d->destroyPending)
    {
        delete this;
        return nullptr;
    }
    return chosen;
}

GwCore* GwPopupMenu::run_menu(const GwPosition* p)
{
    QMenu* m = d->menu;
    if (gwtest::enabled())
    {
        std::string item;
        gwtest::Shown s;
        s.resource = d->name;
        const QPoint at = p ? QPoint(p->x(), p->y()) : QCursor::pos();
        s.x = at.x();
        s.y = at.y();
        // A test without a queued answer records -1 and chooses nothing; the menu itself is not
        // opened in a test.
        if (!gwtest::take_popup(item))
        {
            s.result = -1;
            gwtest::record(s);
            return nullptr;
        }
        s.answered = true;
        // Recorded before the item is triggered, so whatever its callback records comes after the
        // menu.
        gwtest::record(s);
        GwCore* c = item.empty() ? nullptr : child(item.c_str());
        // An unknown or disabled item is not triggered and counts as no choice.
        if (c && c->impl()->action && c->impl()->action->isEnabled())
        {
            c->impl()->action->trigger();
            return d->destroyPending ? nullptr : c;
        }
        return nullptr;
    }
    QPoint at = p ? QPoint(p->x(), p->y()) : QCursor::pos();
    QAction* a = m->exec(at);
    // Null when the menu was dismissed, or when a callback asked for its destruction while it was
    // open.
    return a && !d->destroyPending ? core_of(a) : nullptr;
}

namespace
{
// A button's three bitmaps as one icon, made once per set: the windows that add their buttons
// each time they show would otherwise leave a new icon in Qt's pixmap cache every time.
QIcon button_icon(const std::string& bmUp, const std::string& bmDown, const std::string& bmDisabled)
{
    // Never deleted, so no icon is destroyed at exit after the application object has gone.
    static auto* cache = new std::map<std::string, QIcon>;
    // The separators keep the sets apart: "a" with "b" gives "a|b|", while "ab" alone gives
    // "ab||".
    const std::string key = bmUp + '|' + bmDown + '|' + bmDisabled;
    if (auto it = cache->find(key); it != cache->end())
        return it->second;
    QIcon ic;
    // a drawing has no sizes of its own: it is drawn at the bar's
    auto sizes = [](const QIcon& i)
    {
        QList<QSize> l = i.availableSizes();
        return l.isEmpty() && !i.isNull()
                   ? QList<QSize>{QSize(16, 16), QSize(20, 20), QSize(24, 24), QSize(32, 32)}
                   : l;
    };
    QIcon up = gw_icon(bmUp);
    for (const QSize& s : sizes(up))
        ic.addPixmap(up.pixmap(s), QIcon::Normal);
    if (!bmDown.empty())
    {
        QIcon dn = gw_icon(bmDown);
        for (const QSize& s : sizes(dn))
            ic.addPixmap(dn.pixmap(s), QIcon::Active);
    }
    if (!bmDisabled.empty())
    {
        QIcon ds = gw_icon(bmDisabled);
        for (const QSize& s : sizes(ds))
            ic.addPixmap(ds.pixmap(s), QIcon::Disabled);
    }
    // When the up bitmap yields no sizes and nothing else was added, its icon is used as it came.
    if (ic.isNull())
        ic = up;
    if (!qApp)
        return ic;
    return cache->emplace(key, ic).first->second;
}
} // namespace

GwCore* GwToolBar::add_button(const char* name, const char* bmUp, const char* bmDown, const char* bmDisabled,
                              const char* tip, int pos)
{
    (void)pos;
    // The position is ignored; set_order() can move the button afterwards.
    GwCore* b = gw_create(GwTOOLBUTTON_CLASS, name ? name : "", this);
    QIcon ic = button_icon(bmUp ? bmUp : "", bmDown ? bmDown : "", bmDisabled ? bmDisabled : "");
    b->impl()->bitmap = bmUp ? bmUp : "";
    if (b->impl()->action)
        b->impl()->action->setIcon(ic);
    b->set_tip_text(tip);
    return b;
}
GwCore* GwToolBar::add_separator(int pos)
{
    (void)pos;
    // A separator has no object of its own, so the answer is null even when it was added.
    if (auto* tb = qobject_cast<QToolBar*>(d->w.data()))
        tb->addSeparator();
    return nullptr;
}
