// Qt events and signals of the widgets, turned into the kit's callback reasons.
#include "gw/gwcore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTimerEvent>
#include <QTreeWidget>

#include <memory>

#include "gw/gwcore_p.h"
#include "gw/gwtree.h"

// the text editor and the spreadsheet live in their own files
void gw_wire_texteditor(GwCore* c);
void gw_wire_spreadsheet(GwCore* c);

// ---- key translation ------------------------------------------------------------------------------

namespace
{
// The named keys, kit code beside Qt's; the first row of a kit key is the one it is typed as.
struct KeyRow
{
    int gw;
    int qt;
};
constexpr KeyRow kKeys[] = {
    {GwKEY_RETURN, Qt::Key_Return},     {GwKEY_RETURN, Qt::Key_Enter},  {GwKEY_TAB, Qt::Key_Tab},
    {GwKEY_TAB, Qt::Key_Backtab},       {GwKEY_ESCAPE, Qt::Key_Escape}, {GwKEY_BACKSPACE, Qt::Key_Backspace},
    {GwKEY_DELETE, Qt::Key_Delete},     {GwKEY_INSERT, Qt::Key_Insert}, {GwKEY_LEFT, Qt::Key_Left},
    {GwKEY_RIGHT, Qt::Key_Right},       {GwKEY_UP, Qt::Key_Up},         {GwKEY_DOWN, Qt::Key_Down},
    {GwKEY_HOME, Qt::Key_Home},         {GwKEY_END, Qt::Key_End},       {GwKEY_PAGEUP, Qt::Key_PageUp},
    {GwKEY_PAGEDOWN, Qt::Key_PageDown}, {GwKEY_SPACE, Qt::Key_Space},
};
} // namespace

int gw_key_of_qt(int qk)
{
    for (const KeyRow& r : kKeys)
        if (r.qt == qk)
            return r.gw;
    if (qk >= Qt::Key_F1 && qk <= Qt::Key_F12)
        return GwKEY_F1 + (qk - Qt::Key_F1);
    return 0;
}

int gw_qt_of_key(int key)
{
    for (const KeyRow& r : kKeys)
        if (r.gw == key)
            return r.qt;
    if (key >= GwKEY_F1 && key <= GwKEY_F12)
        return Qt::Key_F1 + (key - GwKEY_F1);
    return 0;
}
static unsigned translate_mods(Qt::KeyboardModifiers m)
{
    unsigned s = 0;
    if (m & Qt::ShiftModifier)
        s |= GwSTATE_SHIFT;
    if (m & Qt::ControlModifier)
        s |= GwSTATE_CONTROL;
    if (m & Qt::AltModifier)
        s |= GwSTATE_ALT;
    return s;
}

// The kit's button event of a mouse press, release or double press: where, which button (1 left,
// 2 right, 3 another), the keys held, pressed (a double press too) or released, and `extra` bits.
static GwEvent button_event(const QMouseEvent* m, unsigned extra = 0)
{
    GwEvent ev(GwCB_BUTTON);
    ev.set_point(GwPoint((int)m->position().x(), (int)m->position().y()));
    ev.set_button(m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 3);
    ev.set_state(
        translate_mods(m->modifiers()) |
        (m->type() == QEvent::MouseButtonRelease ? (unsigned)GwSTATE_RELEASED : (unsigned)GwSTATE_PRESSED) |
        extra);
    return ev;
}

// The context bit of a right-button press.
static unsigned right_context(const QMouseEvent* m)
{
    return m->button() == Qt::RightButton ? (unsigned)GwSTATE_CONTEXT : 0u;
}

// Ctrl and Shift held beside a press: the hidden gestures' bits.
static unsigned held_context(const QMouseEvent* m)
{
    return (m->modifiers() & Qt::ControlModifier ? (unsigned)GwSTATE_CONTEXT_CONTROL : 0u) |
           (m->modifiers() & Qt::ShiftModifier ? (unsigned)GwSTATE_CONTEXT_SHIFT : 0u);
}

static bool has_callback(GwCore* c, int reason)
{
    if (!c)
        return false;
    for (auto& e : c->impl()->callbacks)
        if (e.reason == reason)
            return true;
    return false;
}

// A drawing area that asks for them hears its presses with their click count (2 for the second
// press of a double click).
static void fire_area_press(GwCore* c, QEvent* e, int clicks)
{
    if (!has_callback(c, GwCB_BUTTON) || c->impl()->cls != GwDRAWINGAREA_CLASS)
        return;
    auto* m = static_cast<QMouseEvent*>(e);
    GwEvent ev = button_event(m, right_context(m));
    ev.set_value(clicks);
    c->fire(ev);
}

namespace
{
// The MDI area's active window as its windows heard it: the one going hears its deactivation,
// the one coming its activation.
class MdiActivation : public QObject
{
public:
    explicit MdiActivation(QMdiArea* area) : QObject(area) { setObjectName(kName); }
    static constexpr const char* kName = "gw_mdi_activation";

    void activated(QMdiSubWindow* sw)
    {
        if (m_last == sw)
            return;
        QPointer<QMdiSubWindow> prev = m_last;
        m_last = sw;
        if (GwCore* c = prev ? core_of(prev.data()) : nullptr)
        {
            GwEvent ev(GwCB_FRAME_ACTIVATE);
            ev.set_value(0);
            c->fire(ev);
        }
        if (GwCore* c = sw ? core_of(sw) : nullptr)
        {
            GwEvent ev(GwCB_FRAME_ACTIVATE);
            ev.set_value(1);
            c->fire(ev);
        }
    }
    // The active window was hidden (closed): it hears its deactivation, so that nothing it
    // showed stays behind. Which window is active next is the user's choice (a click), as
    // before: the focus does not move under a window that is going.
    void hidden(QMdiSubWindow* sw)
    {
        if (m_last == sw)
            activated(nullptr);
    }

private:
    QPointer<QMdiSubWindow> m_last;
};
} // namespace

namespace
{
// A dialog or box that closes hands the keyboard back to the window it stood over. The window
// manager may take the focus away once more while it removes the closed window (twm gives it to
// no one), and a window the system no longer counts as active takes no menu keys and no
// shortcuts: so it is asked again a few times, for as long as no window of the program is active.
void hand_back_activation(QWidget* closed)
{
    QWidget* p = closed->parentWidget() ? closed->parentWidget()->window() : nullptr;
    if (!p)
        return;
    QPointer<QWidget> to = p;
    for (int delay : {0, 50, 150, 400})
        QTimer::singleShot(
            delay, to,
            [to]
            {
                if (to && to->isVisible() && !to->isMinimized() && !QApplication::activeWindow() &&
                    !QApplication::activePopupWidget() &&
                    (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == to))
                    to->activateWindow();
            });
}
} // namespace

bool GwEventFilter::eventFilter(QObject* o, QEvent* e)
{
    GwCore* c = core;
    if (!c || c->impl()->destroying)
        return false;
    GwCoreImpl* d = c->impl();
    switch (e->type())
    {
    // A window manager's iconify and restore come as spontaneous hide and show: the window stays
    // open (its modal loop runs on) and reports them as a resize below. Only the program's own
    // show and hide, and a close, are shows and hides.
    case QEvent::Show:
        if (o == d->w && is_window_class(d->cls) && !e->spontaneous())
            c->fire(GwCB_SHOW);
        break;
    case QEvent::Hide:
        if (o == d->w && is_window_class(d->cls) && !e->spontaneous())
        {
            c->fire(GwCB_HIDE);
            if (!d->loops.empty())
                d->loops.back()->quit();
            if (d->cls == GwDIALOGFRAME_CLASS || d->cls == GwMESSAGEBOX_CLASS)
                hand_back_activation(d->w);
            if (auto* sw = qobject_cast<QMdiSubWindow*>(d->w.data()))
                if (QMdiArea* area = sw->mdiArea())
                    if (auto* t = area->findChild<QObject*>(MdiActivation::kName, Qt::FindDirectChildrenOnly))
                        static_cast<MdiActivation*>(t)->hidden(sw);
        }
        break;
    case QEvent::Close:
        if (o == d->w && is_window_class(d->cls))
        {
            if (has_callback(c, GwCB_CLOSE))
            {
                e->ignore();
                c->fire(GwCB_CLOSE);
                return true;
            }
            if (d->closeMode == 0)
            {
                e->ignore();
                return true;
            }
            if (!d->resultSet)
                d->result = 15;
        }
        break;
    case QEvent::Resize:
        if (o == d->w)
            c->fire(GwCB_RESIZE);
        break;
    case QEvent::WindowStateChange:
        // iconified or restored: reported as a resize of the window
        if (o == d->w && is_window_class(d->cls))
            c->fire(GwCB_RESIZE);
        break;
    case QEvent::FocusIn:
        c->fire(GwCB_FOCUSIN);
        break;
    case QEvent::FocusOut:
    {
        GwEvent ev(GwCB_FOCUSOUT);
        QWidget* f = QApplication::focusWidget();
        if (f)
        {
            QVariant v = f->property("gwcore");
            if (v.isValid())
                ev.set_other((GwCore*)v.value<void*>());
        }
        c->fire(ev);
        break;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (o == d->w && is_window_class(d->cls) && d->cls != GwMDICHILD_CLASS)
        {
            GwEvent ev(GwCB_FRAME_ACTIVATE);
            ev.set_value(e->type() == QEvent::WindowActivate ? 1 : 0);
            c->fire(ev);
        }
        break;
    case QEvent::KeyPress:
    {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape && o == d->w && d->w->property("gwKeepOnEscape").toBool())
            return true;
        if (k->key() == Qt::Key_Escape && o == d->w && d->cls == GwDIALOGFRAME_CLASS &&
            d->w->property("gwEscapeButton").isValid())
        {
            const std::string name = d->w->property("gwEscapeButton").toString().toStdString();
            GwCore* b = c->child(name.c_str());
            auto* pb = b ? qobject_cast<QAbstractButton*>(b->impl()->w.data()) : nullptr;
            if (pb && pb->isEnabled() && pb->isVisible())
                pb->click();
            return true;
        }
        // Esc ends a dialog as its close box does: through the dialog's close callback when it has
        // one (which may ask first or refuse)
        if (k->key() == Qt::Key_Escape && o == d->w && d->cls == GwDIALOGFRAME_CLASS &&
            has_callback(c, GwCB_CLOSE))
        {
            c->fire(GwCB_CLOSE);
            return true;
        }
        GwEvent ev(GwCB_KEY);
        ev.set_key(gw_key_of_qt(k->key()));
        QString t = k->text();
        ev.set_key_char(t.isEmpty() ? 0 : (int)(unsigned char)t.toLatin1().at(0));
        unsigned st = translate_mods(k->modifiers()) | GwSTATE_PRESSED;
        if (k->key() == Qt::Key_Backtab)
            st |= GwSTATE_SHIFT_TAB;
        ev.set_state(st);
        if (d->cls == GwPUSHBUTTON_CLASS && o == d->w)
            d->pressMods = translate_mods(k->modifiers());
        // The field of an editable combo: only the combo's own key callback hears it there (the
        // keys the field leaves go on to the combo and its window as before). Return is taken.
        if (o != d->w && d->cls == GwCOMBOBOX_CLASS)
        {
            if (!has_callback(c, GwCB_KEY))
                break;
            c->fire(ev);
            return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        }
        // The control's own key callback first, then its window's.
        GwCore* target = has_callback(c, GwCB_KEY) ? c : nullptr;
        if (!target)
        {
            GwCore* f = c->frame();
            if (f && f != c && has_callback(f, GwCB_KEY))
                target = f;
        }
        if (target)
        {
            const int taken = target->fire(ev);
            // a Tab the callback refused has moved the focus itself; the kit's own step would
            // move it on again
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
                return taken == 0;
            // an editable combo that hears its own keys takes Return, as its field does: the
            // combo's own handling would put the field back after the callback
            if (target == c && d->cls == GwCOMBOBOX_CLASS &&
                (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
                return true;
            // a field's own key callback that refuses a typed character keeps it out of the field
            if (taken == 0 && target == c && ev.key_char() > 0x20 && qobject_cast<QLineEdit*>(o))
                return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (has_callback(c, GwCB_MOUSEMOVE))
        {
            auto* m = static_cast<QMouseEvent*>(e);
            GwEvent ev(GwCB_MOUSEMOVE);
            ev.set_point(GwPoint((int)m->position().x(), (int)m->position().y()));
            c->fire(ev);
        }
        break;
    case QEvent::MouseButtonDblClick:
        // a label and a list hear a double press with its click count; the keys held beside it
        // mark it as one of the hidden gestures of the dialog
        if (has_callback(c, GwCB_BUTTON) && (d->cls == GwLABEL_CLASS || d->cls == GwSCROLLEDLIST_CLASS))
        {
            auto* m = static_cast<QMouseEvent*>(e);
            GwEvent ev = button_event(m, right_context(m) | held_context(m));
            ev.set_value(2);
            c->fire(ev);
        }
        fire_area_press(c, e, 2);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (d->cls == GwPUSHBUTTON_CLASS && o == d->w && e->type() == QEvent::MouseButtonPress)
            d->pressMods = translate_mods(static_cast<QMouseEvent*>(e)->modifiers());
        // a push button that asks for them hears its own press and release (held jog buttons)
        if (has_callback(c, GwCB_BUTTON) && d->cls == GwPUSHBUTTON_CLASS && o == d->w)
        {
            GwEvent ev = button_event(static_cast<QMouseEvent*>(e));
            c->fire(ev);
        }
        // a tool button hears the context button only with Ctrl or Shift held: the hidden gestures
        // of the bar; a plain click stays its activation
        if (has_callback(c, GwCB_BUTTON) && d->cls == GwTOOLBUTTON_CLASS &&
            e->type() == QEvent::MouseButtonPress)
        {
            auto* m = static_cast<QMouseEvent*>(e);
            const unsigned held = held_context(m);
            if (m->button() == Qt::RightButton && held)
            {
                GwEvent ev = button_event(m, GwSTATE_CONTEXT | held);
                c->fire(ev);
                return true;
            }
        }
        fire_area_press(c, e, 1);
        // an edit field that asks for it hears the left button's press, also while it has the
        // focus already (when no focus event comes)
        if (has_callback(c, GwCB_BUTTON) &&
            (d->cls == GwEDITBUTTON_CLASS || d->cls == GwFMTEDITBUTTON_CLASS) && o == d->w &&
            e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        {
            GwEvent ev = button_event(static_cast<QMouseEvent*>(e));
            c->fire(ev);
        }
        break;
    case QEvent::Timer:
        if (static_cast<QTimerEvent*>(e)->timerId() == d->timerId)
        {
            c->fire(GwCB_TIMER);
            return true;
        }
        break;
    case QEvent::Enter:
        if (has_callback(c, GwCB_ENTER))
            c->fire(GwCB_ENTER);
        break;
    case QEvent::Leave:
        // mouse leave is a tool button's reason; fields use it for the end of an edit
        if (d->cls == GwTOOLBUTTON_CLASS || (d->cls == GwPUSHBUTTON_CLASS && has_callback(c, GwCB_LEAVE)))
            c->fire(GwCB_LEAVE);
        break;
    default:
        break;
    }
    return false;
}

// ---- the menu entry the mouse rests on -------------------------------------------------------------

namespace
{
// The entry that heard its focus-in last.
QPointer<QAction>& highlighted_entry()
{
    static QPointer<QAction> last;
    return last;
}

// Moves the highlight onto the entry (null: off every entry): the one that had it hears its
// focus-out, the new one its focus-in.
void highlight_entry(QAction* a)
{
    QPointer<QAction>& last = highlighted_entry();
    if (last && last != a)
        if (GwCore* prev = core_of(last))
            prev->fire(GwCB_FOCUSOUT);
    last = a;
    if (GwCore* now = a ? core_of(a) : nullptr)
        now->fire(GwCB_FOCUSIN);
}

// Qt highlights no disabled entry and so reports none: the menu's own mouse moves say which entry
// the mouse rests on, so a grey entry still shows its help text, and leaving the menu ends it.
class GwEntryWatch : public QObject
{
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* menu = qobject_cast<QMenu*>(o);
        auto* bar = qobject_cast<QMenuBar*>(o);
        if (!menu && !bar)
            return false;
        if (e->type() == QEvent::Leave)
            highlight_entry(nullptr);
        if (e->type() != QEvent::MouseMove)
            return false;
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        QAction* a = menu ? menu->actionAt(at) : bar->actionAt(at);
        if (a && a->isSeparator())
            a = nullptr;
        // Qt reports an enabled entry itself, unless it is the one it highlights already (the
        // mouse comes back to it from a grey one)
        QAction* active = menu ? menu->activeAction() : bar->activeAction();
        if (a != highlighted_entry() && (!a || !a->isEnabled() || a == active))
            highlight_entry(a);
        return false;
    }
};

void watch_mouse_on_entries(QWidget* holder)
{
    static GwEntryWatch* watch = new GwEntryWatch;
    // installing it again moves it to the front, it still runs once
    holder->installEventFilter(watch);
}
} // namespace

// Qt signals of each kind of control, turned into the kit's reasons.
void gw_wire(GwCore* c)
{
    GwCoreImpl* d = c->impl();
    QWidget* w = d->w;
    auto fire = [c](int reason, long value = 0)
    {
        GwEvent ev(reason);
        ev.set_value(value);
        c->fire(ev);
    };
    if (d->action)
    {
        QAction* a = d->action;
        if (d->cls == GwTOGGLEITEM_CLASS)
            QObject::connect(a, &QAction::toggled, a,
                             [c, fire](bool on)
                             {
                                 c->impl()->toggleValue = on;
                                 fire(GwCB_VALUE, on);
                             });
        else if (d->cls == GwTOOLBUTTON_CLASS)
        {
            // a toggle button reports its new state, a plain one its activation
            QObject::connect(a, &QAction::triggered, a,
                             [a, fire](bool on)
                             {
                                 if (a->isCheckable())
                                     fire(GwCB_VALUE, on);
                                 else
                                     fire(GwCB_ACTIVATE);
                             });
        }
        else
            QObject::connect(a, &QAction::triggered, a, [fire]() { fire(GwCB_ACTIVATE); });
        QObject::connect(a, &QAction::hovered, a, [a]() { highlight_entry(a); });
        if (QWidget* holder = d->parent ? d->parent->impl()->w.data() : nullptr;
            qobject_cast<QMenuBar*>(holder))
            watch_mouse_on_entries(holder);
        if (d->parent && d->parent->impl()->menu)
            watch_mouse_on_entries(d->parent->impl()->menu);
        if (d->parent && d->parent->impl()->menu && d->cls != GwSUBITEM_CLASS)
        {
            QMenu* m = d->parent->impl()->menu;
            QObject::connect(m, &QMenu::aboutToHide, a, [c]() { c->fire(GwCB_FOCUSOUT); });
            QObject::connect(m, &QMenu::aboutToShow, a, [c]() { c->fire(GwCB_SHOW); });
        }
        // a submenu hears its own opening, at whatever depth it sits, so its owner can set its
        // entries' state before they are seen
        if (d->cls == GwSUBITEM_CLASS && d->menu)
            QObject::connect(d->menu, &QMenu::aboutToShow, a, [c]() { c->fire(GwCB_SHOW); });
        return;
    }
    if (!w)
        return;
    switch (d->cls)
    {
    case GwTEXTEDITOR_CLASS:
        gw_wire_texteditor(c);
        break;
    case GwSPREADSHEET_CLASS:
        gw_wire_spreadsheet(c);
        break;
    case GwPUSHBUTTON_CLASS:
        QObject::connect(static_cast<QPushButton*>(w), &QPushButton::clicked, w,
                         [c]()
                         {
                             GwEvent ev(GwCB_ACTIVATE);
                             ev.set_state(c->impl()->pressMods);
                             c->impl()->pressMods = 0;
                             c->fire(ev);
                         });
        break;
    case GwTOGGLEBUTTON_CLASS:
    case GwRADIOBUTTON_CLASS:
        QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::toggled, w,
                         [fire](bool on) { fire(GwCB_VALUE, on); });
        QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, w,
                         [fire]() { fire(GwCB_ACTIVATE); });
        break;
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS:
    {
        auto* e = static_cast<QLineEdit*>(w);
        QObject::connect(e, &QLineEdit::returnPressed, e, [fire]() { fire(GwCB_ACTIVATE); });
        QObject::connect(e, &QLineEdit::textEdited, e, [fire]() { fire(GwCB_VALUE); });
        QObject::connect(e, &QLineEdit::editingFinished, e, [fire]() { fire(GwCB_LEAVE); });
        break;
    }
    case GwCOMBOBOX_CLASS:
    {
        auto* cb = static_cast<QComboBox*>(w);
        QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), cb,
                         [fire](int i)
                         {
                             fire(GwCB_SELECT, i);
                             fire(GwCB_VALUE, i);
                         });
        break;
    }
    case GwSCROLLEDLIST_CLASS:
    case GwVALUESET_CLASS:
    {
        auto* l = static_cast<QListWidget*>(w);
        QObject::connect(l, &QListWidget::itemSelectionChanged, l,
                         [fire, l]() { fire(GwCB_SELECT, l->currentRow()); });
        QObject::connect(l, &QListWidget::itemActivated, l,
                         [fire, l](QListWidgetItem* it) { fire(GwCB_ACTIVATE, l->row(it)); });
        // the presses land on the list's viewport: its double presses reach the list's control
        if (c->impl()->filter)
            l->viewport()->installEventFilter(c->impl()->filter);
        // the context button reaches a list that asks for button events (its own context menu)
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(l, &QWidget::customContextMenuRequested, l,
                         [c](const QPoint& p)
                         {
                             if (!has_callback(c, GwCB_BUTTON))
                                 return;
                             GwEvent ev(GwCB_BUTTON);
                             ev.set_point(GwPoint(p.x(), p.y()));
                             ev.set_button(2);
                             ev.set_state(GwSTATE_PRESSED | GwSTATE_CONTEXT);
                             ev.set_value(1); // one press; a double press comes as its own event
                             c->fire(ev);
                         });
        break;
    }
    case GwTABLELIST_CLASS:
    {
        auto* t = static_cast<QTreeWidget*>(w);
        QObject::connect(t, &QTreeWidget::itemSelectionChanged, t,
                         [fire, t]()
                         {
                             QTreeWidgetItem* it = t->currentItem();
                             fire(GwCB_SELECT, it ? t->indexOfTopLevelItem(it) : -1);
                         });
        QObject::connect(t, &QTreeWidget::itemActivated, t,
                         [fire, t](QTreeWidgetItem* it, int)
                         { fire(GwCB_ACTIVATE, t->indexOfTopLevelItem(it)); });
        break;
    }
    case GwTREE_CLASS:
        gw_tree_wire(c);
        break;
    case GwTABCONTROL_CLASS:
    {
        auto* t = static_cast<QTabWidget*>(w);
        QObject::connect(t, &QTabWidget::currentChanged, t, [fire](int i) { fire(GwCB_SELECT, i); });
        break;
    }
    case GwSCROLLBAR_CLASS:
    case GwSLIDER_CLASS:
    {
        auto* s = static_cast<QAbstractSlider*>(w);
        QObject::connect(s, &QAbstractSlider::valueChanged, s, [fire](int v) { fire(GwCB_VALUE, v); });
        break;
    }
    case GwMDICLIENT_CLASS:
    {
        // sub-windows are no top-level windows: their activation comes from the area
        auto* area = static_cast<QMdiArea*>(w);
        auto* tracker = new MdiActivation(area);
        QObject::connect(area, &QMdiArea::subWindowActivated, tracker,
                         [tracker](QMdiSubWindow* sw) { tracker->activated(sw); });
        break;
    }
    case GwTEXTAREA_CLASS:
    {
        auto* t = static_cast<QPlainTextEdit*>(w);
        QObject::connect(t, &QPlainTextEdit::textChanged, t, [fire]() { fire(GwCB_VALUE); });
        break;
    }
    default:
        break;
    }
}
