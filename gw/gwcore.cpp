// The core object: names, creation and destruction, tree, visibility, geometry, timer and callbacks.
#include "gw/gwcore.h"

#include <array>
#include "gw/gwfield.h"
#include "gw/gwspreadsheet.h"
#include "gw/gwtexteditor.h"

#include <QApplication>
#include <QMdiArea>
#include <QPalette>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QLayout>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextOption>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <chrono>
#include <memory>

#include "gw/gwcore_p.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtree.h"
#include "platform/platform.h"

// ---- helpers ---------------------------------------------------------------------------------------------

// Texts in the system are Windows-1252; Qt speaks Unicode.
std::string gw_qs(const QString& s)
{
    QByteArray b = s.toUtf8();
    return pf::utf8_to_cp1252(std::string_view(b.constData(), (size_t)b.size()));
}
QString gw_qs(const std::string& s)
{
    // One character per byte, through a table made once: a long text (a program of 3 MB) takes
    // one pass and one allocation.
    static const auto table = []
    {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
        {
            const std::string u = pf::cp1252_to_utf8(std::string(1, static_cast<char>(b)));
            const QString q = QString::fromUtf8(u.data(), (qsizetype)u.size());
            t[static_cast<std::size_t>(b)] = q.isEmpty() ? u'?' : q.at(0).unicode();
        }
        return t;
    }();
    QString out((qsizetype)s.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (std::size_t i = 0; i < s.size(); ++i)
        d[i] = QChar(table[static_cast<unsigned char>(s[i])]);
    return out;
}

static const char* const kClassNames[] = {
    "GwCore",          "GwFrame",         "GwDialogFrame", "GwMessageBox",   "GwMDIFrame",    "GwMDIClient",
    "GwMDIChild",      "GwLabel",         "GwPushButton",  "GwToggleButton", "GwRadioButton", "GwEditButton",
    "GwFmtEditButton", "GwTextArea",      "GwComboBox",    "GwScrolledList", "GwTableList",   "GwTabControl",
    "GwTabPage",       "GwProgressBar",   "GwContainer",   "GwGroup",        "GwDrawingArea", "GwBitmapLabel",
    "GwScrollBar",     "GwSlider",        "GwValueSet",    "GwMenuBar",      "GwSubItem",     "GwItem",
    "GwToggleItem",    "GwSeparatorItem", "GwPopupMenu",   "GwToolBar",      "GwToolButton",  "GwTree",
    "GwSpreadSheet",   "GwTextEditor",    "GwFileSelector"};
static_assert(sizeof(kClassNames) / sizeof(kClassNames[0]) == GwCLASS_COUNT);

const char* gw_class_name(int cls)
{
    return cls >= 0 && cls < GwCLASS_COUNT ? kClassNames[cls] : "GwCore";
}

static const char* const kReasonNames[] = {
    "default",       "activate",    "select", "value",  "show",      "hide",     "create",
    "destroy",       "timer",       "key",    "close",  "focusin",   "focusout", "expose",
    "resize",        "leave",       "enter",  "button", "mousemove", "rowfill",  "position",
    "frameactivate", "spreadsheet", "cancel", "help",   "user"};
static_assert(sizeof(kReasonNames) / sizeof(kReasonNames[0]) == GwCB_REASON_COUNT);

int gw_reason_from_name(const std::string& n)
{
    std::string l;
    for (char c : n)
        if (c != '_' && c != '-')
            l += (char)tolower((unsigned char)c);
    for (int i = 0; i < GwCB_REASON_COUNT; ++i)
        if (l == kReasonNames[i])
            return i;
    return -1;
}
const char* gw_reason_name(int r)
{
    return r >= 0 && r < GwCB_REASON_COUNT ? kReasonNames[r] : "?";
}

// A window that goes while it is the active one hands the activation to the window it belongs
// to, as a window manager does for a closed dialog; without one the keys would go nowhere.
static void hide_window(QWidget* w)
{
    const bool wasActive = w->isWindow() && w->isVisible() && QApplication::activeWindow() == w;
    w->hide();
    if (!wasActive)
        return;
    QWidget* to = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    if (to && to->isVisible())
        to->activateWindow();
}

static unsigned long now_ms()
{
    return (unsigned long)std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

GwCore::GwCore(int cls, const std::string& name, GwCore* parent) : d(new GwCoreImpl)
{
    d->self = this;
    d->cls = cls;
    d->name = name;
    d->parent = parent;
    if (parent)
        parent->d->children.push_back(this);
    d->filter = new GwEventFilter(this);
    if (cls == GwPOPUPMENU_CLASS)
    {
        d->menu = new QMenu;
        d->menu->setProperty("gwcore", QVariant::fromValue((void*)this));
        d->menu->setObjectName(gw_qs(name));
        d->w = d->menu;
    }
    else if (!is_item_class(cls))
    {
        QWidget* w = gw_make_widget(this);
        if (w)
            gw_attach_widget(this, w);
    }
}

GwCore::~GwCore()
{
    d->destroying = true;
    if (d->created)
    {
        GwEvent ev(GwCB_DESTROY);
        d->destroying = false;
        fire(ev);
        d->destroying = true;
    }
    for (QEventLoop* l : d->loops)
        l->quit();
    gw_tree_forget_popup(this);
    // children first, newest last
    std::vector<GwCore*> kids = d->children;
    d->children.clear();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    {
        (*it)->d->parent = nullptr;
        delete *it;
    }
    if (d->parent)
    {
        auto& pk = d->parent->d->children;
        pk.erase(std::remove(pk.begin(), pk.end(), this), pk.end());
        // a tab page takes its tab with it now, so that its tab control shows another page at
        // once and not a page without a control behind it until the widget dies
        if (d->cls == GwTABPAGE_CLASS && d->w)
            if (auto* tw = qobject_cast<QTabWidget*>(d->parent->d->w.data()))
                if (const int idx = tw->indexOf(d->w); idx >= 0)
                    tw->removeTab(idx);
    }
    if (d->timerId && d->w)
        d->w->killTimer(d->timerId);
    // Only our own connections go (their receiver is the sender itself): Qt's own, the
    // accessibility cache's among them, must still hear the object's end, or they keep what
    // they hold on it for good.
    if (d->action)
    {
        QObject::disconnect(d->action, nullptr, d->action, nullptr);
        delete d->action.data();
    }
    if (d->menu && d->menu.data() != d->w.data())
        delete d->menu.data();
    if (d->w)
    {
        // the widget dies later; nothing it sends may reach this object any more
        QObject::disconnect(d->w, nullptr, d->w, nullptr);
        d->w->removeEventFilter(d->filter);
        d->w->setProperty("gwcore", QVariant());
        QWidget* w = d->w;
        d->w = nullptr;
        hide_window(w);
        w->deleteLater();
    }
    delete d->filter;
    delete d;
}

GwCore* gw_create(int cls, const std::string& name, GwCore* parent, const std::string& text)
{
    GwCore* c;
    switch (cls)
    {
    case GwFRAME_CLASS:
    case GwDIALOGFRAME_CLASS:
    case GwMESSAGEBOX_CLASS:
        c = new GwFrame(cls, name, parent);
        break;
    case GwMDICHILD_CLASS:
        c = new GwMDIChild(cls, name, parent);
        break;
    case GwSCROLLEDLIST_CLASS:
    case GwTABLELIST_CLASS:
        c = new GwScrolledList(cls, name, parent);
        break;
    case GwITEM_CLASS:
    case GwTOGGLEITEM_CLASS:
    case GwSUBITEM_CLASS:
        c = new GwItem(cls, name, parent);
        break;
    case GwSEPARATORITEM_CLASS:
        c = new GwSeparatorItem(cls, name, parent);
        break;
    case GwPOPUPMENU_CLASS:
        c = new GwPopupMenu(cls, name, parent);
        break;
    case GwTOOLBAR_CLASS:
        c = new GwToolBar(cls, name, parent);
        break;
    case GwTOOLBUTTON_CLASS:
        c = new GwToolButton(cls, name, parent);
        break;
    case GwDRAWINGAREA_CLASS:
        c = new GwDrawingArea(cls, name, parent);
        break;
    case GwTREE_CLASS:
        c = new GwTree(cls, name, parent);
        break;
    case GwTEXTEDITOR_CLASS:
        c = new GwTextEditor(cls, name, parent);
        break;
    case GwSPREADSHEET_CLASS:
        c = new GwSpreadSheet(cls, name, parent);
        break;
    default:
        c = new GwControl(cls, name, parent);
        break;
    }
    // a menu entry takes its text before it joins its menu (a submenu's is its menu's title)
    const bool entry = is_item_class(cls) && cls != GwTOOLBUTTON_CLASS;
    if (entry)
        c->impl()->text = text;
    gw_add_to_parent(c);
    gw_wire(c);
    if (!entry && !text.empty())
        c->set_text(text.c_str());
    return c;
}
// ---- identity and tree ---------------------------------------------------------------------------

int GwCore::class_id() const
{
    return d->cls;
}
GwString GwCore::class_name() const
{
    return GwString(gw_class_name(d->cls));
}
int GwCore::is_subclass(int cls) const
{
    if (d->cls == cls)
        return 1;
    // a few kinds are special cases of others
    if (cls == GwFRAME_CLASS &&
        (d->cls == GwDIALOGFRAME_CLASS || d->cls == GwMESSAGEBOX_CLASS || d->cls == GwMDICHILD_CLASS))
        return 1;
    if (cls == GwSCROLLEDLIST_CLASS && d->cls == GwTABLELIST_CLASS)
        return 1;
    // a radio button is a toggle whose siblings let go when it is chosen
    if (cls == GwTOGGLEBUTTON_CLASS && d->cls == GwRADIOBUTTON_CLASS)
        return 1;
    return 0;
}
GwString GwCore::id() const
{
    return GwString(d->name.c_str());
}
GwCore* GwCore::parent() const
{
    return d->parent;
}
GwCore* GwCore::frame()
{
    GwCore* c = this;
    while (c)
    {
        if (is_window_class(c->d->cls))
            return c;
        c = c->d->parent;
    }
    return nullptr;
}
static GwCore* find_below(const GwCoreImpl* d, const char* name)
{
    for (GwCore* k : d->children)
        if (k->impl()->name == name)
            return k;
    for (GwCore* k : d->children)
        if (GwCore* f = find_below(k->impl(), name))
            return f;
    return nullptr;
}
GwCore* GwCore::child(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    return find_below(d, name);
}
GwCore* GwCore::frame_child(const char* name) const
{
    GwCore* f = const_cast<GwCore*>(this)->frame();
    return f ? f->child(name) : child(name);
}
int GwCore::child_count() const
{
    return (int)d->children.size();
}
GwCore* GwCore::child_at(int i) const
{
    return i >= 0 && i < (int)d->children.size() ? d->children[(size_t)i] : nullptr;
}
GwCore* GwCore::first_control() const
{
    for (GwCore* k : d->children)
        if (!is_item_class(k->d->cls) && k->d->cls != GwMENUBAR_CLASS)
            return k;
    return nullptr;
}
int GwCore::order() const
{
    if (!d->parent)
        return 0;
    auto& k = d->parent->d->children;
    int n = 0;
    for (GwCore* c : k)
    {
        if (c == this)
            return n;
        if (c->d->cls == d->cls || (d->cls == GwTABPAGE_CLASS))
            ++n;
    }
    return 0;
}
GwCore* GwCore::copy(GwCore* newParent, const char* newName)
{
    GwCore* p = newParent ? newParent : d->parent;
    // a page from a description comes with its controls and their layout
    if (d->cls == GwTABPAGE_CLASS && d->rcNode)
        if (GwCore* page = gw_rc_copy_page(this, p, newName))
            return page;
    GwCore* c = gw_create(d->cls, newName ? newName : d->name, p);
    c->d->formatType = d->formatType;
    c->d->precision = d->precision;
    c->set_text(text());
    int n = item_count();
    for (int i = 0; i < n; ++i)
        c->add_item(item_text(i).c_str());
    c->d->callbacks = d->callbacks;
    return c;
}
void GwCore::reparent(GwCore* np)
{
    if (d->parent)
    {
        auto& pk = d->parent->d->children;
        pk.erase(std::remove(pk.begin(), pk.end(), this), pk.end());
    }
    d->parent = np;
    if (np)
        np->d->children.push_back(this);
    if (d->w)
        d->w->setParent(nullptr);
    gw_add_to_parent(this);
}
int GwCore::set_colors(const char* foreground, const char* background)
{
    QWidget* w = d->w.data();
    if (!w)
        return 0;
    auto named = [](const char* n, QColor& out)
    {
        if (!n || !*n || std::string(n) == "default")
            return false;
        std::string value = gw_def_mgr()->color_spec(n);
        out = QColor(QString::fromStdString(value.empty() ? n : value));
        return out.isValid();
    };
    // "default" pins the control's own colour: a control inside a coloured container keeps it
    const QPalette own = QApplication::palette(w);
    QPalette pal = w->palette();
    auto put = [&](QPalette::ColorRole role, const QColor* c)
    {
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(g, role, c ? *c : own.color(g, role));
    };
    QColor c;
    const bool text = named(foreground, c);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        put(role, text ? &c : nullptr);
    const bool fill = named(background, c);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        put(role, fill ? &c : nullptr);
    w->setPalette(pal);
    w->setAutoFillBackground(fill);
    return 1;
}
void* GwCore::window() const
{
    return d->w.data();
}

// ---- visibility --------------------------------------------------------------------------------

void gw_send_create(GwCore* c)
{
    if (c->impl()->created)
        return;
    c->impl()->created = true;
    c->fire(GwCB_CREATE);
}

void gw_park_bar_key(GwCoreImpl* d, bool hidden)
{
    if (!d->action || !d->parent || !qobject_cast<QMenuBar*>(d->parent->impl()->w.data()))
        return;
    if (hidden && !d->barKeyParked)
    {
        const QString t = d->action->text();
        d->barText = gw_qs(t);
        d->barKeyParked = true;
        // "&&" is a plain ampersand and stays
        QString plain;
        for (int i = 0; i < t.size(); ++i)
        {
            if (t[i] == '&' && i + 1 < t.size() && t[i + 1] == '&')
                plain += "&&", ++i;
            else if (t[i] != '&')
                plain += t[i];
        }
        d->action->setText(plain);
    }
    else if (!hidden && d->barKeyParked)
    {
        d->barKeyParked = false;
        d->action->setText(gw_qs(d->barText));
    }
}

// A window of the MDI area that the program shows or places lies inside the area's visible part,
// moved back and, where it is larger, made as large as that part; the user may still drag it out.
static void keep_inside_area(QWidget* w)
{
    auto* sw = qobject_cast<QMdiSubWindow*>(w);
    QMdiArea* area = sw ? sw->mdiArea() : nullptr;
    if (!area || !sw->isVisible() || sw->isMinimized() || sw->isMaximized())
        return;
    const QSize room = area->viewport()->size();
    if (room.width() < 50 || room.height() < 50)
        return; // not laid out yet
    QRect g = sw->geometry();
    if (g.width() > room.width() || g.height() > room.height())
        g.setSize(g.size().boundedTo(room).expandedTo(sw->minimumSize()));
    g.moveLeft(std::max(0, std::min(g.left(), room.width() - g.width())));
    g.moveTop(std::max(0, std::min(g.top(), room.height() - g.height())));
    if (g != sw->geometry())
        sw->setGeometry(g);
}

int GwCore::show()
{
    if (is_window_class(d->cls))
        gw_send_create(this);
    if (d->action)
    {
        gw_park_bar_key(d, false);
        d->action->setVisible(true);
        return 1;
    }
    if (!d->w)
        return 0;
    if (d->cls == GwPOPUPMENU_CLASS)
        return 1;
    if (d->cls == GwTABPAGE_CLASS)
        return activate();
    if (d->cls == GwMESSAGEBOX_CLASS)
        gw_build_box(this);
    if (d->cls == GwMDICHILD_CLASS && !d->sized)
    {
        // a window inside the MDI area that nobody sized gets room for what it holds
        d->sized = true;
        if (auto* sw = qobject_cast<QMdiSubWindow*>(d->w.data()))
            sw->resize(sw->sizeHint().expandedTo(QSize(360, 280)));
    }
    d->w->show();
    if (is_window_class(d->cls))
        d->w->raise();
    if (d->cls == GwMDICHILD_CLASS)
        keep_inside_area(d->w);
    return 1;
}
int GwCore::hide()
{
    if (d->action)
    {
        gw_park_bar_key(d, true);
        d->action->setVisible(false);
        return 1;
    }
    if (!d->w)
        return 0;
    bool wasVisible = d->w->isVisible();
    hide_window(d->w);
    // A hidden window ends its modal loop even when it never was on screen.
    if (!wasVisible && !d->loops.empty())
        d->loops.back()->quit();
    return 1;
}
int GwCore::is_visible() const
{
    if (d->action)
        return d->action->isVisible() ? 1 : 0;
    return d->w && d->w->isVisible() ? 1 : 0;
}
void GwCore::destroy()
{
    // a command of the popup's own item may remove the popup: it goes once its menu has returned
    if (d->popupRunning > 0)
    {
        d->destroyPending = true;
        return;
    }
    delete this;
}
// A tab page's tab follows its page: a disabled page cannot be chosen.
static void set_tab_enabled(GwCoreImpl* d, bool on)
{
    if (d->cls != GwTABPAGE_CLASS || !d->parent || !d->w)
        return;
    if (auto* tw = qobject_cast<QTabWidget*>(d->parent->impl()->w.data()))
        if (const int idx = tw->indexOf(d->w); idx >= 0)
            tw->setTabEnabled(idx, on);
}
int GwCore::enable()
{
    set_tab_enabled(d, true);
    if (d->action)
        d->action->setEnabled(true);
    else if (d->menu)
        d->menu->setEnabled(true);
    else if (d->w)
        d->w->setEnabled(true);
    else
        return 0;
    return 1;
}
int GwCore::disable()
{
    set_tab_enabled(d, false);
    if (d->action)
        d->action->setEnabled(false);
    else if (d->menu)
        d->menu->setEnabled(false);
    else if (d->w)
        d->w->setEnabled(false);
    else
        return 0;
    return 1;
}
int GwCore::is_enabled() const
{
    if (d->action)
        return d->action->isEnabled();
    if (d->w)
        return d->w->isEnabled();
    return 0;
}
unsigned GwCore::state() const
{
    unsigned s = 0;
    if (is_enabled())
        s |= 1;
    if (is_visible())
        s |= 2;
    if (focus())
        s |= 4;
    return s;
}
int GwCore::set_considered(int on)
{
    d->considered = on != 0;
    if (d->cls == GwTABPAGE_CLASS && d->parent && d->w)
    {
        auto* tw = qobject_cast<QTabWidget*>(d->parent->impl()->w.data());
        if (!tw)
            return 0;
        int idx = tw->indexOf(d->w);
        if (on && idx < 0)
        {
            // back into its place among the considered pages
            int pos = 0;
            for (GwCore* k : d->parent->impl()->children)
            {
                if (k == this)
                    break;
                if (k->impl()->cls == GwTABPAGE_CLASS && k->impl()->considered)
                    ++pos;
            }
            const bool enabled = d->w->isEnabled();
            idx = tw->insertTab(pos, d->w, gw_qs(d->text.empty() ? d->name : d->text));
            tw->setTabEnabled(idx, enabled);
        }
        else if (!on && idx >= 0)
            tw->removeTab(idx);
    }
    return 1;
}
int GwCore::considered() const
{
    return d->considered ? 1 : 0;
}
namespace
{
QLineEdit* field_of(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le;
    auto* cb = qobject_cast<QComboBox*>(w);
    return cb ? cb->lineEdit() : nullptr;
}
} // namespace

void gw_enable(GwCore* control, bool on)
{
    if (control)
        on ? control->enable() : control->disable();
}

int gw_select_field_text(GwCore* field)
{
    QLineEdit* le = field ? field_of(field->impl()->w) : nullptr;
    if (!le)
        return 0;
    le->end(false);
    if (!le->text().isEmpty())
        le->setSelection(0, static_cast<int>(le->text().size()));
    return 1;
}

GwString gw_selected_field_text(GwCore* field)
{
    QLineEdit* le = field ? field_of(field->impl()->w) : nullptr;
    return le ? G(le->selectedText()) : GwString();
}

int GwCore::set_focus()
{
    if (!d->w)
        return 0;
    d->w->setFocus(Qt::OtherFocusReason);
    return 1;
}
int GwCore::focus() const
{
    return d->w && d->w->hasFocus() ? 1 : 0;
}
int GwCore::activate()
{
    if (d->cls == GwTABPAGE_CLASS && d->parent)
    {
        auto* tw = qobject_cast<QTabWidget*>(d->parent->impl()->w.data());
        if (tw && d->w)
            tw->setCurrentWidget(d->w);
        return 1;
    }
    if (d->cls == GwMDICHILD_CLASS)
    {
        if (auto* sw = qobject_cast<QMdiSubWindow*>(d->w.data()))
            if (sw->mdiArea())
                sw->mdiArea()->setActiveSubWindow(sw);
        return 1;
    }
    if (d->w)
    {
        d->w->activateWindow();
        d->w->raise();
    }
    return 1;
}
void gw_combo_set_editable(QComboBox* cb, bool on)
{
    cb->setEditable(on);
    // what the user types is the value; it does not join the list, which code fills
    if (on)
        cb->setInsertPolicy(QComboBox::NoInsert);
    // the keys typed into the field reach the combo's own key callback
    if (on && cb->lineEdit())
        if (auto* c = static_cast<GwCore*>(cb->property("gwcore").value<void*>()); c && c->impl()->filter)
            cb->lineEdit()->installEventFilter(c->impl()->filter);
    // A combo that asks for button events has its own context popup: the context button reaches
    // its callback (released, as the window system ends the click). The others keep the field's
    // edit menu.
    if (on && cb->lineEdit())
    {
        QLineEdit* le = cb->lineEdit();
        le->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(le, &QWidget::customContextMenuRequested, le,
                         [cb, le](const QPoint& p)
                         {
                             auto* c = static_cast<GwCore*>(cb->property("gwcore").value<void*>());
                             bool own = false;
                             if (c)
                                 for (const GwCbEntry& e : c->impl()->callbacks)
                                     own = own || e.reason == GwCB_BUTTON;
                             if (!own)
                             {
                                 std::unique_ptr<QMenu> m(le->createStandardContextMenu());
                                 m->exec(le->mapToGlobal(p));
                                 return;
                             }
                             GwEvent ev(GwCB_BUTTON);
                             ev.set_point(GwPoint(p.x(), p.y()));
                             ev.set_button(2);
                             ev.set_state(GwSTATE_RELEASED | GwSTATE_CONTEXT);
                             c->fire(ev);
                         });
    }
}

int GwCore::set_editable(int on)
{
    d->editable = on != 0;
    if (auto* e = qobject_cast<QLineEdit*>(d->w.data()))
        e->setReadOnly(!on);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(d->w.data()))
        t->setReadOnly(!on);
    else if (auto* cb = qobject_cast<QComboBox*>(d->w.data()))
        gw_combo_set_editable(cb, on != 0);
    return 1;
}
int GwCore::editable() const
{
    return d->editable ? 1 : 0;
}
namespace
{
// Draws a list's items in columns at its tab stops. A stop at or before the one before it is a
// distance from that one. A column starts at its stop, or past the widest field before it where
// a field is wider, so that the columns of all rows line up.
class TabbedItems : public QStyledItemDelegate
{
public:
    TabbedItems(QListWidget* list, std::vector<int> stops) : QStyledItemDelegate(list), list_(list)
    {
        const qreal quarter = list->fontMetrics().averageCharWidth() / 4.0;
        int at = 0;
        for (int s : stops)
        {
            at = s > at ? s : at + s;
            stops_.push_back(static_cast<int>(at * quarter));
        }
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QStringList fields = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\t'));
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        o.text.clear();
        QStyle* style = o.widget ? o.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const std::vector<int> x = columns();
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget);
        p->save();
        p->setPen(
            o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        for (int i = 0; i < fields.size(); ++i)
        {
            const int left =
                r.left() + (i < static_cast<int>(x.size()) ? x[static_cast<size_t>(i)] : x.back());
            p->drawText(QRect(left, r.top(), r.right() - left, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        fields[i]);
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QStringList fields = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\t'));
        const std::vector<int> x = columns();
        const int last = std::min<int>(static_cast<int>(fields.size()), static_cast<int>(x.size())) - 1;
        s.setWidth(x[static_cast<size_t>(last)] + list_->fontMetrics().horizontalAdvance(fields.back()) + 8);
        return s;
    }

    // the left edge of each column, from the stops and the fields of every row
    std::vector<int> columns() const
    {
        const QFontMetrics fm = list_->fontMetrics();
        const int gap = fm.averageCharWidth();
        std::vector<int> x{0};
        std::vector<QStringList> rows;
        for (int i = 0; i < list_->count(); ++i)
            rows.push_back(list_->item(i)->text().split(QLatin1Char('\t')));
        for (size_t c = 1;; ++c)
        {
            bool any = false;
            int at = c - 1 < stops_.size() ? stops_[c - 1] : 0;
            for (const QStringList& f : rows)
                if (static_cast<size_t>(f.size()) > c)
                {
                    any = true;
                    at = std::max(at, x[c - 1] + fm.horizontalAdvance(f[static_cast<int>(c - 1)]) + gap);
                }
            if (!any)
                break;
            x.push_back(at);
        }
        return x;
    }

private:
    QListWidget* list_;
    std::vector<int> stops_;
};
} // namespace

std::vector<int> gw_list_columns(GwCore* list)
{
    auto* l = list ? qobject_cast<QListWidget*>(list->impl()->w.data()) : nullptr;
    auto* t = l ? dynamic_cast<TabbedItems*>(l->itemDelegate()) : nullptr;
    return t ? t->columns() : std::vector<int>{};
}

int GwCore::set_tab_width(int count, const int* stops)
{
    if (count < 0 || (count > 0 && !stops))
        return 0;
    d->tabStops.assign(stops, stops + count);
    if (auto* l = qobject_cast<QListWidget*>(d->w.data()))
    {
        QAbstractItemDelegate* old = l->itemDelegate();
        l->setItemDelegate(new TabbedItems(l, d->tabStops));
        if (old && old->parent() == l)
            old->deleteLater();
        return 1;
    }
    auto* t = qobject_cast<QPlainTextEdit*>(d->w.data());
    if (!t)
        return 1;
    // the stops count in quarters of the average character width, as dialog units do
    const qreal quarter = t->fontMetrics().averageCharWidth() / 4.0;
    QList<QTextOption::Tab> tabs;
    for (int s : d->tabStops)
        tabs.append(QTextOption::Tab(s * quarter, QTextOption::LeftTab));
    QTextOption o = t->document()->defaultTextOption();
    o.setTabs(tabs);
    t->document()->setDefaultTextOption(o);
    return 1;
}
std::vector<int> GwCore::tab_stops() const
{
    return d->tabStops;
}

// ---- geometry ------------------------------------------------------------------------------------------

GwPosition GwCore::position() const
{
    if (!d->w)
        return GwPosition(0, 0);
    QPoint p = d->w->isWindow() ? d->w->frameGeometry().topLeft() : d->w->pos();
    return GwPosition(p.x(), p.y());
}
namespace
{
bool laid_out(QLayout* l, QWidget* w)
{
    for (int i = 0; l && i < l->count(); ++i)
    {
        QLayoutItem* it = l->itemAt(i);
        if (it->widget() == w || laid_out(it->layout(), w))
            return true;
    }
    return false;
}
} // namespace

int GwCore::set_position(const GwPosition& p)
{
    if (!d->w)
        return 0;
    // a control that its window's layout places stays where the layout puts it: a move would last
    // only until the next layout pass, and until then lie over its neighbours
    QWidget* parent = d->w->isWindow() ? nullptr : d->w->parentWidget();
    if (parent && laid_out(parent->layout(), d->w))
        return 1;
    d->w->move(p.x(), p.y());
    if (d->cls == GwMDICHILD_CLASS)
        keep_inside_area(d->w);
    return 1;
}
GwDimension GwCore::dimension() const
{
    if (!d->w)
        return GwDimension(0, 0);
    QSize s = d->w->size();
    return GwDimension(s.width(), s.height());
}
int GwCore::set_dimension(const GwDimension& dm)
{
    if (!d->w)
        return 0;
    d->sized = true;
    if (d->w->isWindow() || !d->parent || !d->parent->impl()->layout)
    {
        d->w->resize(dm.width(), dm.height());
        if (d->cls == GwMDICHILD_CLASS)
            keep_inside_area(d->w);
    }
    else if (d->cls == GwTOOLBAR_CLASS)
    {
        // the width is the bar's least: it grows with the buttons added later, so that none has
        // to hide behind the overflow while the window has room for it
        d->w->setMinimumSize(dm.width(), dm.height());
        d->w->setMaximumHeight(dm.height());
    }
    else
    {
        d->w->setFixedSize(dm.width(), dm.height());
        // a window inside the MDI area holds its controls where they were put, from its top left
        // corner: a larger window (tiled, maximised) shows the room below and beside them, not a
        // band above them
        if (d->parent->impl()->cls == GwMDICHILD_CLASS)
            d->parent->impl()->layout->setAlignment(d->w, Qt::AlignLeft | Qt::AlignTop);
    }
    return 1;
}
GwRectangle GwCore::rect() const
{
    if (d->w && d->w->isWindow() && is_window_class(d->cls))
    {
        const QRect f = d->w->frameGeometry();
        return GwRectangle(f.x(), f.y(), f.width(), f.height());
    }
    GwPosition p = position();
    GwDimension s = dimension();
    return GwRectangle(p.x(), p.y(), s.width(), s.height());
}

namespace
{
// The available area of the screen that shows most of `r`, else of the primary screen.
QRect screen_area_for(const QRect& r)
{
    QScreen* best = nullptr;
    long long bestArea = 0;
    for (QScreen* s : QGuiApplication::screens())
    {
        const QRect i = s->geometry().intersected(r);
        const long long a = i.isEmpty() ? 0 : (long long)i.width() * i.height();
        if (a > bestArea)
        {
            best = s;
            bestArea = a;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : r;
}
// `r` moved (and, when larger, shrunk) onto the screen that shows most of it: a rectangle kept
// from a larger or a removed screen brings the window back where the user can reach it.
QRect kept_on_screen(QRect r)
{
    const QRect a = screen_area_for(r);
    if (a.isEmpty())
        return r;
    r.setSize(r.size().boundedTo(a.size()));
    if (r.right() > a.right())
        r.moveRight(a.right());
    if (r.bottom() > a.bottom())
        r.moveBottom(a.bottom());
    if (r.left() < a.left())
        r.moveLeft(a.left());
    if (r.top() < a.top())
        r.moveTop(a.top());
    return r;
}
// The window's client placed so that its frame, with the margins the window manager gives it
// now, covers `outer`.
void place_outer(QWidget* w, const QRect& outer)
{
    const QRect f = w->frameGeometry(), g = w->geometry();
    const int left = g.left() - f.left(), top = g.top() - f.top();
    const int right = f.right() - g.right(), bottom = f.bottom() - g.bottom();
    const QSize inner = QSize(outer.width() - left - right, outer.height() - top - bottom)
                            .expandedTo(w->minimumSize())
                            .boundedTo(w->maximumSize());
    w->setGeometry(QRect(QPoint(outer.left() + left, outer.top() + top), inner));
}
const char* const kOuterPlacement = "gw_outer_placement";
// Until a window is on screen its frame is unknown: the outer rectangle is placed once more when
// the window is first exposed, then this goes.
class OuterPlacement : public QObject
{
public:
    OuterPlacement(QWidget* w, const QRect& outer) : QObject(w), m_w(w), m_outer(outer)
    {
        setObjectName(kOuterPlacement);
        w->installEventFilter(this);
        watch();
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_w && e->type() == QEvent::Show)
            watch();
        else if (o == m_window && e->type() == QEvent::Expose && m_window->isExposed())
        {
            m_window->removeEventFilter(this);
            m_window = nullptr;
            place_outer(m_w, m_outer);
            deleteLater();
        }
        return false;
    }

private:
    void watch()
    {
        if (!m_window && m_w->windowHandle())
        {
            m_window = m_w->windowHandle();
            m_window->installEventFilter(this);
        }
    }
    QWidget* m_w;
    QRect m_outer;
    QPointer<QWindow> m_window;
};
} // namespace

int GwCore::set_rect(const GwRectangle& r)
{
    if (!d->w)
        return 0;
    if (!d->w->isWindow() || !is_window_class(d->cls))
    {
        set_position(r.position());
        return set_dimension(r.dimension());
    }
    d->sized = true;
    for (QObject* old : d->w->findChildren<QObject*>(kOuterPlacement, Qt::FindDirectChildrenOnly))
        delete old;
    const QRect outer = kept_on_screen(QRect(r.x(), r.y(), r.width(), r.height()));
    place_outer(d->w, outer);
    const QWindow* h = d->w->windowHandle();
    if (!h || !h->isExposed())
        new OuterPlacement(d->w, outer);
    return 1;
}
GwPosition GwCore::translate_coords(GwCore* from, const GwPosition& p) const
{
    if (!from || !from->d->w || !d->w)
        return p;
    QPoint g = from->d->w->mapToGlobal(QPoint(p.x(), p.y()));
    QPoint l = d->w->mapFromGlobal(g);
    return GwPosition(l.x(), l.y());
}
int GwCore::set_gap(int gap)
{
    if (d->layout)
        d->layout->setSpacing(gap);
    return 1;
}
int GwCore::set_shadow_style(int s)
{
    if (auto* f = qobject_cast<QFrame*>(d->w.data()))
        f->setFrameShadow(s == 0 ? QFrame::Plain : s == 1 ? QFrame::Raised : QFrame::Sunken);
    return 1;
}

int GwCore::set_alignment(int)
{
    return 1;
}
int GwCore::set_border(int)
{
    return 1;
}

// ---- timer ---------------------------------------------------------------------------------------------

int GwCore::start_timer(unsigned ms)
{
    if (!d->w)
        return 0;
    if (d->timerId)
        d->w->killTimer(d->timerId);
    d->timerId = d->w->startTimer((int)ms);
    d->timerPeriod = d->timerId ? ms : 0;
    d->timerStarted = now_ms();
    return d->timerId ? 1 : 0;
}
int GwCore::stop_timer()
{
    if (!d->timerId || !d->w)
        return 0;
    d->w->killTimer(d->timerId);
    d->timerId = 0;
    d->timerPeriod = 0;
    return 1;
}
unsigned GwCore::timer_period() const
{
    return d->timerId ? d->timerPeriod : 0;
}
unsigned long GwCore::tick_count() const
{
    return d->timerStarted ? now_ms() - d->timerStarted : 0;
}

// ---- callbacks and user data ---------------------------------------------------------------------------

int GwCore::set_callback(int reason, const GwCallback& cb, const GwUD& ud)
{
    if (!cb.func())
        return 0;
    d->callbacks.push_back(GwCbEntry{reason, cb.func(), std::shared_ptr<GwUD>(ud.clone().release())});
    // a control that hears mouse moves hears them without a button held, too
    if (reason == GwCB_MOUSEMOVE && d->w)
        d->w->setMouseTracking(true);
    return 1;
}
int GwCore::remove_callback(int reason, const GwCallback& cb)
{
    auto& v = d->callbacks;
    size_t before = v.size();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const GwCbEntry& e) { return e.reason == reason && e.fn == cb.func(); }),
            v.end());
    return v.size() != before ? 1 : 0;
}
GwCallback GwCore::lookup_callback(int reason) const
{
    for (auto& e : d->callbacks)
        if (e.reason == reason)
            return GwCallback(e.fn);
    return GwCallback();
}
int GwCore::set_user_data(const GwUD& ud)
{
    d->userPtr = ud.pointer();
    return 1;
}
GwUDCore GwCore::user_data() const
{
    return GwUDCore(d->userPtr);
}
void* GwCore::user_pointer() const
{
    return d->userPtr;
}

int GwCore::fire(GwEvent& e)
{
    if (d->destroying)
        return 1;
    // Copy: a callback may add or remove callbacks, or destroy this object.
    std::vector<GwCbEntry> cbs;
    for (auto& c : d->callbacks)
        if (c.reason == e.reason())
            cbs.push_back(c);
    int r = 1;
    QPointer<QObject> alive = d->w ? (QObject*)d->w.data() : (QObject*)d->action.data();
    bool hadObject = !alive.isNull();
    for (auto& c : cbs)
    {
        r = c.fn(this, &e, *c.ud);
        if (hadObject && alive.isNull())
            break; // destroyed by the callback
    }
    return r;
}
int GwCore::fire(int reason)
{
    GwEvent e(reason);
    return fire(e);
}
