// The test responder.
#include "gw/gwtest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QMenuBar>
#include <QTreeWidget>
#include <QWidget>

#include "gw/gwcore.h"
#include "gw/gwcore_p.h"

namespace gwtest
{
namespace
{
// Nothing in these functions checks this switch: answers can be queued and taken whether it is on
// or off, and callers ask enabled() themselves.
bool g_on = false;
// One first-in, first-out queue per resource name, with "*" as an ordinary key. A drained queue
// stays in the map, which is why take() tests for empty as well as for a missing key.
std::map<std::string, std::deque<Action>> g_actions;
std::deque<std::string> g_files;
std::deque<std::string> g_popups;
std::vector<Shown> g_log;
std::vector<Shown> g_history;
// The menus open_menu() opened itself, in the order they opened. QPointer turns null when a menu
// is destroyed meanwhile, so close_menus() can skip it.
std::vector<QPointer<QMenu>> g_open;
std::deque<std::string> g_prints;
// Page 0 is a real fault (the job start is refused), so "no fault" has to be -1.
int g_failPage = -1;
bool g_failEnd = false;
// Not owned. It is cast straight back to QWidget*, so it must have been stored from a QWidget*,
// and it must be set to null before that widget is destroyed.
void* g_preview = nullptr;

// a move of the mouse with no button held, as the window system delivers it
void move_mouse(QWidget* w, QPoint at)
{
    // sendEvent() runs the handlers before it returns, and the real pointer stays where it is.
    QMouseEvent ev(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}
} // namespace

void enable(bool on)
{
    g_on = on;
}
bool enabled()
{
    return g_on;
}
void reset()
{
    // The on/off switch, the history, the list of open menus and the preview window are left
    // alone, so a test that needs menus closed calls close_menus() as well.
    g_actions.clear();
    g_files.clear();
    g_popups.clear();
    g_log.clear();
    g_prints.clear();
    g_failPage = -1;
    g_failEnd = false;
}
void respond(const std::string& resource, Action a)
{
    g_actions[resource].push_back(std::move(a));
}
void respond_result(const std::string& resource, int result)
{
    // The action runs only when a loop takes it, after this call has returned, so the result is
    // captured by value.
    respond(resource,
            [result](GwCore* w)
            {
                w->set_result(result);
                w->hide();
            });
}
void respond_button(const std::string& resource, const std::string& control)
{
    respond(resource,
            [control](GwCore* w)
            {
                // The control is looked up when the action runs, because the window need not exist
                // yet when the answer is queued. The name is captured as a string, not as a
                // pointer into the caller's text.
                GwCore* b = w->child(control.c_str());
                if (b)
                {
                    GwEvent e(GwCB_ACTIVATE);
                    b->fire(e);
                }
                else
                {
                    w->set_result(-2); // the answer names a control the window does not have
                    w->hide();
                }
            });
}
void respond_file(const std::string& path)
{
    // An empty path is queued like any other: take_file() then returns true with "", which differs
    // from the false of an empty queue.
    g_files.push_back(path);
}
void respond_popup(const std::string& item)
{
    g_popups.push_back(item);
}
const std::vector<Shown>& log()
{
    // The reference stays valid, but its contents change with record() and vanish with reset(), so
    // copy what must outlast either.
    return g_log;
}
const std::vector<Shown>& history()
{
    return g_history;
}
std::vector<std::string> unanswered()
{
    // Covers the loops since the last reset(), in order. A resource shown twice without an answer
    // is listed twice.
    std::vector<std::string> r;
    for (auto& s : g_log)
        if (!s.answered)
            r.push_back(s.resource);
    return r;
}
bool take(const std::string& resource, Action& a)
{
    // The exact name wins over "*", whatever the order of queueing. With A queued for "*" and then
    // B for "login", two calls for "login" give B first, then A. On false the caller's action is
    // untouched.
    for (const std::string& key : {resource, std::string("*")})
    {
        auto it = g_actions.find(key);
        if (it != g_actions.end() && !it->second.empty())
        {
            a = std::move(it->second.front());
            it->second.pop_front();
            return true;
        }
    }
    return false;
}
bool take_file(std::string& path)
{
    if (g_files.empty())
        return false;
    path = g_files.front();
    g_files.pop_front();
    return true;
}
bool take_popup(std::string& item)
{
    if (g_popups.empty())
        return false;
    item = g_popups.front();
    g_popups.pop_front();
    return true;
}
void record(const Shown& s)
{
    g_log.push_back(s);
    g_history.push_back(s);
}

bool open_menu(GwCore* submenu)
{
    if (!submenu || !submenu->is_subclass(GwSUBITEM_CLASS))
        return false;
    std::vector<GwCore*> chain;
    // Walks from the inside out and inserts at the front, so the outermost menu ends up first: a
    // submenu C inside B inside A gives A, B, C. The walk stops at the first parent that is no
    // submenu, normally the menu bar.
    for (GwCore* p = submenu; p && p->is_subclass(GwSUBITEM_CLASS); p = p->parent())
        chain.insert(chain.begin(), p);
    for (GwCore* s : chain)
    {
        GwCoreImpl* d = s->impl();
        if (!d->menu || !d->action)
            return false;
        // A menu that is already open is passed over and not added to g_open, so none is listed
        // twice for one opening and close_menus() does not close menus that were opened elsewhere.
        if (d->menu->isVisible())
            continue;
        // the entry in the bar or in the enclosing menu opens it, as hovering or clicking does
        GwCore* p = s->parent();
        QWidget* pw = p ? p->impl()->w.data() : nullptr;
        if (auto* bar = qobject_cast<QMenuBar*>(pw))
        {
            // a disabled bar takes no click
            if (!bar->isEnabled())
                return false;
            bar->setActiveAction(d->action);
        }
        else if (p && p->impl()->menu)
            p->impl()->menu->setActiveAction(d->action);
        // The menu may open only once the event loop runs, so its visibility is tested after this.
        // On a failure here the outer menus stay open and listed until close_menus().
        gw_process_events();
        if (!d->menu->isVisible())
            return false;
        g_open.push_back(d->menu);
    }
    return true;
}

bool choose(GwCore* item)
{
    if (!item || !item->impl()->action)
        return false;
    GwCore* p = item->parent();
    // An item whose parent is no submenu needs nothing opened and is triggered directly.
    if (p && p->is_subclass(GwSUBITEM_CLASS) && !open_menu(p))
        return false;
    QAction* a = item->impl()->action;
    // Read before the trigger, because the command may itself disable the item. For a disabled
    // item nothing is triggered, the result is false and the menus stay open.
    bool ok = a->isEnabled();
    if (ok)
    {
        // a click closes the menus before the command runs
        close_menus();
        a->trigger();
    }
    gw_process_events();
    return ok;
}

bool hover(GwCore* item)
{
    if (!item || !item->impl()->action)
        return false;
    GwCore* p = item->parent();
    // Stricter than choose(): the item must sit in a submenu, since there has to be an open menu
    // to rest the mouse on.
    if (!p || !p->is_subclass(GwSUBITEM_CLASS) || !open_menu(p) || !p->impl()->menu)
        return false;
    QMenu* m = p->impl()->menu;
    QAction* a = item->impl()->action;
    // Geometry exists only once the menu is laid out, so this must follow open_menu(). An entry
    // without a place in the menu has an empty rectangle and gets no mouse move.
    const QRect at = m->actionGeometry(a);
    if (!at.isEmpty())
        move_mouse(m, at.center());
    // Qt takes a move as the mouse's only after a few of them or a longer way; the entry is
    // highlighted at once, as the hand that came to rest there sees it
    if (a->isEnabled() && m->activeAction() != a)
        m->setActiveAction(a);
    gw_process_events();
    return true;
}

bool move_off(GwCore* item)
{
    GwCore* p = item ? item->parent() : nullptr;
    QMenu* m = p ? p->impl()->menu.data() : nullptr;
    if (!m || !m->isVisible())
        return false;
    // out past the menu's corner, then the window system's leave
    move_mouse(m, QPoint(m->width() + 20, m->height() + 20));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m, &leave);
    gw_process_events();
    return true;
}

bool close_box(GwCore* frame)
{
    auto* w = frame ? static_cast<QWidget*>(frame->window()) : nullptr;
    if (!w)
        return false;
    // what the window system sends for a click on the close box
    w->close();
    gw_process_events();
    return true;
}

void close_menus()
{
    // Innermost first, the reverse of the opening order, so a submenu goes before the menu that
    // holds it.
    for (auto it = g_open.rbegin(); it != g_open.rend(); ++it)
        if (*it)
            (*it)->hide();
    g_open.clear();
    gw_process_events();
}
} // namespace gwtest

namespace gwtest
{
void respond_print(const std::string& answer)
{
    g_prints.push_back(answer);
}
bool take_print(std::string& answer)
{
    if (g_prints.empty())
        return false;
    answer = g_prints.front();
    g_prints.pop_front();
    return true;
}
void fail_printer(int atPage, bool failAtEnd)
{
    g_failPage = atPage;
    g_failEnd = failAtEnd;
}
bool printer_fault(int& atPage, bool& failAtEnd)
{
    // Both outputs are written even when the result is false. Asking does not use the fault up: it
    // lasts until the next fail_printer() or reset(). A page of 0 alone gives true, and so does -1
    // with a failing end.
    atPage = g_failPage;
    failAtEnd = g_failEnd;
    return g_failPage >= 0 || g_failEnd;
}
void set_preview_window(void* widget)
{
    g_preview = widget;
}
bool grab_preview(const char* pngPath)
{
    auto* w = static_cast<QWidget*>(g_preview);
    if (!w || !pngPath)
        return false;
    // False also when the file cannot be written.
    return w->grab().save(QString::fromUtf8(pngPath), "PNG");
}
namespace
{
// What the window system does with a press before the widget hears it: the clicked window becomes
// the active one, and the first widget from the pointer up whose policy takes clicks gets the
// focus (Qt does this for the window system's own events only, not for sent ones).
void give_click_focus(QWidget* w, QPoint at)
{
    if (QApplication::activeWindow() != w->window())
    {
        w->window()->activateWindow();
        // Lets the activation arrive before the focus is set below.
        QApplication::processEvents();
    }
    for (QWidget* f = w; f; f = f->parentWidget())
    {
        // The point is in f's own coordinates. A disabled widget, or one whose policy takes no
        // clicks, passes the focus on to its parent.
        if (f->isEnabled() && f->rect().contains(at) && (f->focusPolicy() & Qt::ClickFocus))
        {
            if (!f->hasFocus())
                f->setFocus(Qt::MouseFocusReason);
            // The search ends here even if the widget had the focus already; going on would hand
            // the focus to a widget further out.
            return;
        }
        if (f->isWindow())
            return;
        // Converts the point to the parent's coordinates: (5, 5) in a child placed at (10, 20)
        // becomes (15, 25).
        at += f->pos();
    }
}
} // namespace

void mouse(GwCore* control, MouseKind kind, int button, int x, int y, unsigned modifiers)
{
    QWidget* w = control ? control->impl()->w.data() : nullptr;
    if (!w)
        return;
    // Comes before the event, so the handlers of the press already see the window active and the
    // focus in place.
    if (kind == kMousePress || kind == kMouseDoubleClick)
        give_click_focus(w, QPoint(x, y));
    // Any number other than 1 and 2 means no button, which is what a plain move passes.
    const Qt::MouseButton b = button == 2 ? Qt::RightButton : button == 1 ? Qt::LeftButton : Qt::NoButton;
    Qt::KeyboardModifiers m;
    if (modifiers & GwSTATE_SHIFT)
        m |= Qt::ShiftModifier;
    if (modifiers & GwSTATE_CONTROL)
        m |= Qt::ControlModifier;
    const QEvent::Type t = kind == kMousePress         ? QEvent::MouseButtonPress
                           : kind == kMouseRelease     ? QEvent::MouseButtonRelease
                           : kind == kMouseDoubleClick ? QEvent::MouseButtonDblClick
                                                       : QEvent::MouseMove;
    // Qt wants the buttons held after the event: a press includes its own button and a release has
    // none. A move with button 1 is therefore a drag with the left button held, and one with
    // button 0 is a hover. A move never names a button as its cause, hence NoButton in that place
    // below.
    const Qt::MouseButtons held = kind == kMouseRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent ev(t, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), kind == kMouseMove ? Qt::NoButton : b,
                   held, m);
    QApplication::sendEvent(w, &ev);
    // the window system ends a click of the context button with its context-menu request, to the
    // widget under the pointer (the field inside a combo)
    if (kind == kMouseRelease && button == 2)
    {
        // childAt() gives null where no child lies, and then the control itself gets the request.
        QWidget* target = w->childAt(x, y) ? w->childAt(x, y) : w;
        // The request carries its position in the target's coordinates: (50, 10) in the control is
        // (30, 8) in a child placed at (20, 2).
        const QPoint at = target->mapFrom(w, QPoint(x, y));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(QPoint(x, y)), m);
        QApplication::sendEvent(target, &menu);
    }
}

namespace
{
// A left click inside a row's rectangle of an item view, as the window system delivers it.
bool click_in_view(QAbstractItemView* v, const QRect& r, unsigned modifiers, bool twice)
{
    if (!r.isValid())
        return false;
    QWidget* port = v->viewport();
    // Eight pixels in from the left edge, or the middle of a row narrower than 16: a width of 100
    // gives 8, a width of 10 gives 5. The point is in viewport coordinates.
    const QPoint p(r.left() + std::min(8, r.width() / 2), r.center().y());
    // The focus belongs to the view and not to its viewport, so the point is mapped to the view
    // first.
    give_click_focus(v, port->mapTo(v, p));
    Qt::KeyboardModifiers m;
    if (modifiers & GwSTATE_SHIFT)
        m |= Qt::ShiftModifier;
    if (modifiers & GwSTATE_CONTROL)
        m |= Qt::ControlModifier;
    // An item view handles the mouse on its viewport, so the events go there and not to the view.
    auto send = [&](QEvent::Type t, Qt::MouseButtons held)
    {
        QMouseEvent ev(t, QPointF(p), port->mapToGlobal(QPointF(p)), Qt::LeftButton, held, m);
        QApplication::sendEvent(port, &ev);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // A double click arrives as press, release, double-click, release; the first pair is the
    // ordinary click sent above.
    if (twice)
    {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    return true;
}
} // namespace

bool click_row(GwCore* list, int row, unsigned modifiers, bool twice)
{
    auto* v = list ? qobject_cast<QAbstractItemView*>(list->impl()->w.data()) : nullptr;
    // Rows are counted under the view's root index, so in a tree only the top-level entries can be
    // reached; click_entry() reaches the nested ones.
    if (!v || !v->model() || row < 0 || row >= v->model()->rowCount(v->rootIndex()))
        return false;
    const QModelIndex at = v->model()->index(row, 0, v->rootIndex());
    // Must come before visualRect(), which gives the row's place at the current scroll position.
    v->scrollTo(at);
    return click_in_view(v, v->visualRect(at), modifiers, twice);
}

Colors shown_colors(GwCore* control, int row)
{
    QWidget* w = control ? control->impl()->w.data() : nullptr;
    if (!w)
        return {};
    // The palette group follows the widget's state at this moment, so the same control can report
    // other colours once its window loses activation. The colours are read from the palette and
    // the model; no pixels are looked at.
    const QPalette::ColorGroup g = !w->isEnabled()       ? QPalette::Disabled
                                   : w->isActiveWindow() ? QPalette::Active
                                                         : QPalette::Inactive;
    auto name = [](const QColor& c) { return c.name().toStdString(); };
    if (auto* v = qobject_cast<QAbstractItemView*>(w))
    {
        const QPalette& pal = v->viewport()->palette();
        Colors out{name(pal.color(g, QPalette::Text)), name(pal.color(g, QPalette::Base))};
        if (row < 0)
            return out;
        if (!v->model() || row >= v->model()->rowCount(v->rootIndex()))
            return {};
        const QModelIndex at = v->model()->index(row, 0, v->rootIndex());
        // The selection comes before the row's own colours: a selected row reports the highlight
        // even when the model gives it a colour.
        if (v->selectionModel() && v->selectionModel()->isSelected(at))
            return {name(pal.color(g, QPalette::HighlightedText)), name(pal.color(g, QPalette::Highlight))};
        // A row may set one, both or neither of these. A missing value or a brush without a style
        // leaves the view's default for that half.
        const QVariant fg = at.data(Qt::ForegroundRole), bg = at.data(Qt::BackgroundRole);
        if (fg.canConvert<QBrush>() && fg.value<QBrush>().style() != Qt::NoBrush)
            out.text = name(fg.value<QBrush>().color());
        if (bg.canConvert<QBrush>() && bg.value<QBrush>().style() != Qt::NoBrush)
            out.background = name(bg.value<QBrush>().color());
        return out;
    }
    if (row >= 0)
        return {};
    // a control that does not fill its background shows what lies behind it
    QWidget* behind = w;
    // Climbs until a widget fills its background, and at the latest stops at the window. For a
    // label on a plain panel in a dialog, neither filling, the dialog's colour is reported.
    while (!behind->autoFillBackground() && !behind->isWindow() && behind->parentWidget())
        behind = behind->parentWidget();
    return {name(w->palette().color(g, QPalette::WindowText)),
            name(behind->palette().color(g, QPalette::Window))};
}

bool click_entry(GwCore* tree, GwTreeEntry* entry, int button, bool twice)
{
    auto* t = tree ? qobject_cast<QTreeWidget*>(tree->impl()->w.data()) : nullptr;
    QTreeWidgetItem* it = gw_tree_item(entry);
    // An entry of another tree is refused, since its rectangle would mean nothing in this one.
    if (!t || !it || it->treeWidget() != t || (button != 1 && button != 2))
        return false;
    // the user opens the folders that hold it and scrolls to it before the click
    for (QTreeWidgetItem* p = it->parent(); p; p = p->parent())
        if (!p->isExpanded())
            p->setExpanded(true);
    // Follows the opening of the folders, as an entry in a closed folder has no place to scroll
    // to, and precedes visualItemRect(), which depends on the scroll position.
    t->scrollToItem(it);
    const QRect r = t->visualItemRect(it);
    if (!r.isValid())
        return false;
    QWidget* port = t->viewport();
    const QPoint p(r.left() + std::min(8, r.width() / 2), r.center().y());
    give_click_focus(t, port->mapTo(t, p));
    const Qt::MouseButton b = button == 2 ? Qt::RightButton : Qt::LeftButton;
    auto send = [&](QEvent::Type type, Qt::MouseButtons held)
    {
        QMouseEvent ev(type, QPointF(p), port->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
        QApplication::sendEvent(port, &ev);
    };
    send(QEvent::MouseButtonPress, b);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice)
    {
        send(QEvent::MouseButtonDblClick, b);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    if (button == 2)
    {
        // the window system's context-menu request that ends a click of the context button
        QContextMenuEvent menu(QContextMenuEvent::Mouse, p, port->mapToGlobal(p), Qt::NoModifier);
        QApplication::sendEvent(port, &menu);
    }
    return true;
}

bool pick(GwCore* combo, int row)
{
    auto* cb = combo ? qobject_cast<QComboBox*>(combo->impl()->w.data()) : nullptr;
    // The user could not open a disabled or hidden combo either, so it is refused before any focus
    // moves.
    if (!cb || !cb->isEnabled() || !cb->isVisible() || row < 0 || row >= cb->count())
        return false;
    // The keyboard reaches the combo once its window is the active one and it holds the focus;
    // on a busy machine the activation comes late.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Each pass asks again for activation and focus and then handles events for up to 20 ms, so a
    // late activation is picked up soon after it comes. After ten seconds without the focus the
    // pick fails.
    while (!cb->hasFocus() && std::chrono::steady_clock::now() < until)
    {
        if (QApplication::activeWindow() != cb->window())
            cb->window()->activateWindow();
        cb->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (!cb->hasFocus())
        return false;
    // Alt+Down on the focused combo opens its list
    QKeyEvent open(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(cb, &open);
    QKeyEvent openUp(QEvent::KeyRelease, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(cb, &openUp);
    QApplication::processEvents();
    QAbstractItemView* v = cb->view();
    if (!v || !v->isVisible())
        return false;
    // While the list is open its view takes the keys, not the combo. Each key is pressed and
    // released.
    auto press = [v](int k)
    {
        QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(v, &down);
        QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(v, &up);
    };
    // Moves one entry at a time towards the row: from 1 to 4 takes three Downs. The position is
    // read again after each key, because the view may jump over entries that cannot be selected.
    // If the target is one of those, the keys could go back and forth around it, so the steps are
    // limited to one more than the number of entries.
    for (int steps = 0; v->currentIndex().row() != row && steps <= cb->count(); ++steps)
        press(v->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    const bool there = v->currentIndex().row() == row;
    // Escape closes the list without a choice, so a failed pick does not leave it open.
    press(there ? Qt::Key_Return : Qt::Key_Escape);
    QApplication::processEvents();
    // The combo's own index is checked too, because a handler of the choice may have set another
    // entry.
    return there && cb->currentIndex() == row;
}

void key(GwCore* control, int key, unsigned modifiers)
{
    QWidget* w = control ? control->impl()->w.data() : nullptr;
    if (!w)
        return;
    // the keyboard types into the active window: the control's window becomes it first
    if (QApplication::activeWindow() != w->window())
    {
        w->window()->activateWindow();
        QApplication::processEvents();
    }
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // The focus may have landed on another widget, such as a focus proxy, and keys go to the one
    // that really has it.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    Qt::KeyboardModifiers m;
    if (modifiers & GwSTATE_SHIFT)
        m |= Qt::ShiftModifier;
    if (modifiers & GwSTATE_CONTROL)
        m |= Qt::ControlModifier;
    if (modifiers & GwSTATE_ALT)
        m |= Qt::AltModifier;
    int qk = gw_qt_of_key(key);
    QString text;
    switch (key)
    {
    case GwKEY_TAB:
        // Shift+Tab reaches a widget as the back-tab key
        qk = (m & Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab;
        text = (m & Qt::ShiftModifier) ? QString() : QStringLiteral("\t");
        break;
    case GwKEY_RETURN:
        text = QStringLiteral("\r");
        break;
    case GwKEY_SPACE:
        text = QStringLiteral(" ");
        break;
    case GwKEY_BACKSPACE:
        text = QStringLiteral("\b");
        break;
    default:
        // Only for keys that gw_qt_of_key() gives no code for. Qt's codes for letters are those of
        // the capitals, so 'a' (0x61) sends the code 0x41 with the text "a". The range is 0x21 to
        // 0x7E, as space has its own case. A capital does not add Shift; the caller passes that.
        if (!qk && key > 0x20 && key < 0x7F)
        {
            text = QString(QChar(key));
            qk = QChar(key).toUpper().unicode();
        }
        break;
    }
    // No key is sent for an unknown code, though the focus has already moved to the control by
    // now.
    if (!qk)
        return;
    QKeyEvent press(QEvent::KeyPress, qk, m, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qk, m, text);
    // The press may move the focus, as Tab does, and the release then goes to the new holder, as
    // with a real keyboard. If nothing holds the focus, it goes where the press went.
    if (QWidget* now = QApplication::focusWidget())
        target = now;
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

std::vector<int> list_columns(GwCore* list)
{
    return gw_list_columns(list);
}

std::string shown_text(GwCore* control)
{
    QWidget* w = control ? control->impl()->w.data() : nullptr;
    // qobject_cast of null is null, so a missing control falls through to the empty string, as
    // does any control that is neither label nor button.
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().toStdString();
    return {};
}

GwRectangle screen_rect(GwCore* control)
{
    QWidget* w = control ? control->impl()->w.data() : nullptr;
    if (!w)
        return GwRectangle();
    // The area of the widget itself: for a top-level window the title bar and frame are not
    // included.
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return GwRectangle(GwPosition(at.x(), at.y()), GwDimension(w->width(), w->height()));
}

GwCore* focused()
{
    // The focus often sits on an inner Qt widget, such as the field inside a combo, that carries
    // no "gwcore" property; its nearest ancestor with one is the control.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    {
        QVariant v = w->property("gwcore");
        if (v.isValid())
            return static_cast<GwCore*>(v.value<void*>());
    }
    return nullptr;
}

bool grab_menu(GwCore* popup, const char* pngPath)
{
    QMenu* m = popup ? popup->impl()->menu.data() : nullptr;
    if (!m || !pngPath)
        return false;
    // popup() returns at once, where exec() would start a modal loop. The events handled next let
    // the menu show before it is grabbed.
    m->popup(QPoint(0, 0));
    QApplication::processEvents();
    const bool ok = m->grab().save(QString::fromLocal8Bit(pngPath), "PNG");
    m->hide();
    return ok;
}

bool grab_window(GwCore* window, const char* pngPath)
{
    QWidget* w = window ? window->impl()->w.data() : nullptr;
    if (!w || !pngPath)
        return false;
    QApplication::processEvents();
    // Any control will do: the whole window that holds it is grabbed, not the control alone.
    return w->window()->grab().save(QString::fromLocal8Bit(pngPath), "PNG");
}

bool text_fits(GwCore* label)
{
    auto* l = label ? qobject_cast<QLabel*>(label->impl()->w.data()) : nullptr;
    // A hidden label counts as not fitting, since it shows no text.
    if (!l || !l->isVisible())
        return false;
    QApplication::processEvents();
    // A wrapped label needs the height its text takes at the present width, and in width only its
    // minimum. One that is 100 wide and 40 high, whose text wraps to 48, does not fit. Without
    // wrapping the size hint covers the whole text.
    const QSize need =
        l->wordWrap() ? QSize(l->minimumSizeHint().width(), l->heightForWidth(l->width())) : l->sizeHint();
    if (need.width() > l->width() || need.height() > l->height())
        return false;
    QWidget* top = l->window();
    // A label can have room enough and still be cut off by the window's edge, so its rectangle is
    // compared in the window's coordinates.
    const QRect inTop(l->mapTo(top, QPoint(0, 0)), l->size());
    if (!top->rect().contains(inTop))
        return false;
    const QScreen* screen = top->screen();
    // The frame counts as part of the window here, so a title bar beyond the screen's edge gives
    // false.
    return !screen || screen->geometry().contains(top->frameGeometry());
}

void slide(GwCore* bar, double position)
{
    auto* s = bar ? qobject_cast<QAbstractSlider*>(bar->impl()->w.data()) : nullptr;
    if (!s)
        return;
    GwCoreImpl* d = bar->impl();
    if (d->cls == GwSCROLLBAR_CLASS)
    {
        const double span = d->end - d->start;
        // The widget counts in kGwScrollUnits over the whole range, whatever the control's own
        // range is. With start 100 and end 300, position 150 is a quarter of the way and sets a
        // quarter of the units. An empty or reversed range has no such share and sets 0, which
        // also avoids the division by zero.
        s->setValue(span > 0 ? (int)std::lround((position - d->start) / span * kGwScrollUnits) : 0);
    }
    else
        s->setValue((int)position);
}
} // namespace gwtest

namespace gwtest
{
bool fixed_pitch(GwCore* control)
{
    QWidget* w = control ? control->impl()->w.data() : nullptr;
    // QFontInfo tells about the font really in use, where QFont would only repeat what was asked
    // for.
    return w && QFontInfo(w->font()).fixedPitch();
}
} // namespace gwtest

std::vector<std::string> gw_shown_texts(QWidget* window)
{
    std::vector<std::string> out;
    // Empty texts are dropped but repeated ones are kept, so a text shown in two places appears
    // twice.
    auto add = [&out](const QString& t)
    {
        if (!t.isEmpty())
            out.push_back(gw_qs(t));
    };
    if (!window)
        return out;
    add(window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>())
    {
        // Asks whether the widget would show if the window did, so the texts can be gathered even
        // while the window itself is hidden. Pages and controls hidden inside the window are left
        // out.
        if (!w->isVisibleTo(window))
            continue;
        add(w->toolTip());
        // Each widget is read as the first kind that matches, after its tip. A combo gives all its
        // entries, not just the current one, and a header gives one text per section, if it has a
        // model.
        if (auto* l = qobject_cast<QLabel*>(w))
            add(l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                add(c->itemText(i));
        else if (auto* h = qobject_cast<QHeaderView*>(w))
            if (QAbstractItemModel* m = h->model())
                for (int i = 0; i < h->count(); ++i)
                    add(m->headerData(i, h->orientation()).toString());
    }
    return out;
}
