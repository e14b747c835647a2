// GwCore on Qt Widgets.
#include "gw/gwcore.h"
#include "gw/gwspreadsheet.h"
#include "gw/gwtexteditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSplashScreen>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>
#include <memory>
#include <cstring>
#include <dlfcn.h>

#include "gw/gwcore_p.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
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
    std::string u = pf::cp1252_to_utf8(s);
    return QString::fromUtf8(u.data(), (qsizetype)u.size());
}
static QString Q(const char* s)
{
    return s ? gw_qs(std::string(s)) : QString();
}
static GwString G(const QString& s)
{
    return GwString(gw_qs(s).c_str());
}

static const char* const kClassNames[] = {
    "GwCore", "GwFrame", "GwDialogFrame", "GwMessageBox", "GwMDIFrame", "GwMDIClient", "GwMDIChild",
    "GwLabel", "GwPushButton", "GwToggleButton", "GwRadioButton", "GwEditButton", "GwFmtEditButton",
    "GwTextArea", "GwComboBox", "GwScrolledList", "GwTableList", "GwTabControl", "GwTabPage",
    "GwProgressBar", "GwContainer", "GwGroup", "GwDrawingArea", "GwBitmapLabel", "GwScrollBar",
    "GwSlider", "GwValueSet", "GwMenuBar", "GwSubItem", "GwItem", "GwToggleItem", "GwSeparatorItem",
    "GwPopupMenu", "GwToolBar", "GwToolButton", "GwTree", "GwSpreadSheet", "GwTextEditor",
    "GwFileSelector"};
static_assert(sizeof(kClassNames) / sizeof(kClassNames[0]) == GwCLASS_COUNT);

const char* gw_class_name(int cls)
{
    return cls >= 0 && cls < GwCLASS_COUNT ? kClassNames[cls] : "GwCore";
}

static const char* const kReasonNames[] = {
    "default", "activate", "select", "value", "show", "hide", "create", "destroy", "timer", "key",
    "close", "focusin", "focusout", "expose", "resize", "leave", "enter", "button", "mousemove",
    "rowfill", "position", "frameactivate", "spreadsheet", "cancel", "help", "user"};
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

static bool is_window_class(int c)
{
    return c == GwFRAME_CLASS || c == GwDIALOGFRAME_CLASS || c == GwMESSAGEBOX_CLASS || c == GwMDICHILD_CLASS ||
           c == GwPOPUPMENU_CLASS;
}
static bool is_item_class(int c)
{
    return c == GwITEM_CLASS || c == GwTOGGLEITEM_CLASS || c == GwSEPARATORITEM_CLASS || c == GwSUBITEM_CLASS ||
           c == GwTOOLBUTTON_CLASS;
}

static unsigned long now_ms()
{
    return (unsigned long)std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- the drawing area widget ----------------------------------------------------------------------

class GwDrawWidget : public QWidget
{
public:
    explicit GwDrawWidget(GwCore* c) : core(c)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setMouseTracking(true);
        setMinimumSize(40, 30);
    }
    QPixmap buffer;
    GwCore* core;
    bool painting = false; // drawing done while the window paints needs no further repaint
    void ensure()
    {
        QSize s = size().expandedTo(QSize(1, 1));
        if (buffer.size() != s)
        {
            QPixmap nb(s);
            nb.fill(Qt::white);
            buffer = nb;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        ensure();
        painting = true;
        if (core)
            core->fire(GwCB_EXPOSE);
        painting = false;
        QPainter p(this);
        p.drawPixmap(0, 0, buffer);
    }
};

// ---- the drawing device -----------------------------------------------------------------------------

struct GwDCImpl
{
    GwDrawWidget* target = nullptr;
    QPaintDevice* device = nullptr;
    QColor fg = Qt::black, bg = Qt::white;
    int lineWidth = 1, lineStyle = 0;
    QFont font;
    std::unique_ptr<QPainter> painter;
    int locks = 0;

    QPaintDevice* dev()
    {
        if (target)
        {
            target->ensure();
            return &target->buffer;
        }
        return device;
    }
    QPainter& p()
    {
        if (!painter)
        {
            painter = std::make_unique<QPainter>(dev());
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
        QPen pen(fg, lineWidth);
        pen.setStyle(lineStyle == 1 ? Qt::DashLine : lineStyle == 2 ? Qt::DotLine : Qt::SolidLine);
        painter->setPen(pen);
        painter->setFont(font);
        return *painter;
    }
    void done()
    {
        if (locks == 0 && painter)
        {
            painter->end();
            painter.reset();
            if (target && !target->painting)
                target->update();
        }
    }
};

static QColor parse_color(const char* c)
{
    if (!c)
        return Qt::black;
    std::string named = gw_def_mgr()->color_spec(c);
    QColor q(Q(named.empty() ? c : named.c_str()));
    return q.isValid() ? q : QColor(Qt::black);
}

GwBaseDC::GwBaseDC() : d(new GwDCImpl) {}
GwBaseDC::~GwBaseDC()
{
    d->locks = 0;
    d->done();
    delete d;
}
void GwBaseDC::set_foreground(const char* c) { d->fg = parse_color(c); }
void GwBaseDC::set_foreground(unsigned rgb) { d->fg = QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }
void GwBaseDC::set_background(const char* c) { d->bg = parse_color(c); }
void GwBaseDC::set_background(unsigned rgb) { d->bg = QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }
void GwBaseDC::set_line_width(int w) { d->lineWidth = w < 1 ? 1 : w; }
void GwBaseDC::set_line_style(int s) { d->lineStyle = s; }
void GwBaseDC::set_font(const char* name)
{
    std::string named = name ? gw_def_mgr()->font_spec(name) : "";
    // "family,points[,bold]"
    QString s = Q(named.empty() ? "Sans,9" : named.c_str());
    QStringList parts = s.split(',');
    QFont f(parts.value(0));
    f.setPointSize(parts.value(1, "9").toInt());
    f.setBold(parts.value(2).trimmed() == "bold");
    d->font = f;
}
void GwBaseDC::set_font(const char* family, int points, bool bold)
{
    QFont f(Q(family));
    f.setPointSize(points > 0 ? points : 9);
    f.setBold(bold);
    d->font = f;
}
void GwBaseDC::clear()
{
    if (!d->dev())
        return;
    d->p().fillRect(QRect(0, 0, d->dev()->width(), d->dev()->height()), d->bg);
    d->done();
}
void GwBaseDC::draw_line(int x1, int y1, int x2, int y2)
{
    if (!d->dev())
        return;
    d->p().drawLine(x1, y1, x2, y2);
    d->done();
}
static QRect qr(const GwRectangle& r)
{
    return QRect(QPoint(r.x(), r.y()), QSize(r.width(), r.height()));
}
void GwBaseDC::draw_rectangle(const GwRectangle& r)
{
    if (!d->dev())
        return;
    d->p().drawRect(qr(r));
    d->done();
}
void GwBaseDC::fill_rectangle(const GwRectangle& r)
{
    if (!d->dev())
        return;
    d->p().fillRect(qr(r), d->fg);
    d->done();
}
void GwBaseDC::draw_ellipse(const GwRectangle& r)
{
    if (!d->dev())
        return;
    d->p().drawEllipse(qr(r));
    d->done();
}
void GwBaseDC::fill_ellipse(const GwRectangle& r)
{
    if (!d->dev())
        return;
    QPainter& p = d->p();
    p.setBrush(d->fg);
    p.drawEllipse(qr(r));
    p.setBrush(Qt::NoBrush);
    d->done();
}
void GwBaseDC::draw_polyline(const GwPoint* pts, int n)
{
    if (!d->dev() || n < 2)
        return;
    QVector<QPoint> v;
    for (int i = 0; i < n; ++i)
        v.push_back(QPoint(pts[i].x(), pts[i].y()));
    d->p().drawPolyline(v.data(), n);
    d->done();
}
void GwBaseDC::fill_polygon(const GwPoint* pts, int n)
{
    if (!d->dev() || n < 3)
        return;
    QVector<QPoint> v;
    for (int i = 0; i < n; ++i)
        v.push_back(QPoint(pts[i].x(), pts[i].y()));
    QPainter& p = d->p();
    p.setBrush(d->fg);
    p.drawPolygon(v.data(), n);
    p.setBrush(Qt::NoBrush);
    d->done();
}
void GwBaseDC::draw_text(int x, int y, const char* text)
{
    if (!d->dev() || !text)
        return;
    d->p().drawText(x, y, Q(text));
    d->done();
}
void GwBaseDC::draw_bitmap(int x, int y, const char* name)
{
    if (!d->dev() || !name)
        return;
    QPixmap pm(Q(gw_def_mgr()->bitmap_file(name).c_str()));
    if (pm.isNull())
        return;
    d->p().drawPixmap(x, y, pm);
    d->done();
}
int GwBaseDC::text_width(const char* text) const
{
    return QFontMetrics(d->font).horizontalAdvance(Q(text));
}
int GwBaseDC::text_height() const { return QFontMetrics(d->font).height(); }
int GwBaseDC::text_ascent() const { return QFontMetrics(d->font).ascent(); }
int GwBaseDC::dev_width() const
{
    QPaintDevice* p = d->dev();
    return p ? p->width() : 0;
}
int GwBaseDC::dev_height() const
{
    QPaintDevice* p = d->dev();
    return p ? p->height() : 0;
}
void GwBaseDC::flush() { d->done(); }

GwDeviceLock::GwDeviceLock(GwBaseDC* c) : dc(c)
{
    if (dc)
        dc->impl()->locks++;
}
GwDeviceLock::~GwDeviceLock()
{
    if (dc && --dc->impl()->locks <= 0)
    {
        dc->impl()->locks = 0;
        dc->impl()->done();
    }
}

// ---- key translation ------------------------------------------------------------------------------

static int translate_key(int qk)
{
    switch (qk)
    {
    case Qt::Key_Return:
    case Qt::Key_Enter: return GwKEY_RETURN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return GwKEY_TAB;
    case Qt::Key_Escape: return GwKEY_ESCAPE;
    case Qt::Key_Backspace: return GwKEY_BACKSPACE;
    case Qt::Key_Delete: return GwKEY_DELETE;
    case Qt::Key_Insert: return GwKEY_INSERT;
    case Qt::Key_Left: return GwKEY_LEFT;
    case Qt::Key_Right: return GwKEY_RIGHT;
    case Qt::Key_Up: return GwKEY_UP;
    case Qt::Key_Down: return GwKEY_DOWN;
    case Qt::Key_Home: return GwKEY_HOME;
    case Qt::Key_End: return GwKEY_END;
    case Qt::Key_PageUp: return GwKEY_PAGEUP;
    case Qt::Key_PageDown: return GwKEY_PAGEDOWN;
    case Qt::Key_Space: return GwKEY_SPACE;
    default:
        if (qk >= Qt::Key_F1 && qk <= Qt::Key_F12)
            return GwKEY_F1 + (qk - Qt::Key_F1);
        return 0;
    }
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

static bool has_callback(GwCore* c, int reason)
{
    if (!c)
        return false;
    for (auto& e : c->impl()->callbacks)
        if (e.reason == reason)
            return true;
    return false;
}

bool GwEventFilter::eventFilter(QObject* o, QEvent* e)
{
    GwCore* c = core;
    if (!c || c->impl()->destroying)
        return false;
    GwCoreImpl* d = c->impl();
    switch (e->type())
    {
    case QEvent::Show:
        if (o == d->w && is_window_class(d->cls))
            c->fire(GwCB_SHOW);
        break;
    case QEvent::Hide:
        if (o == d->w && is_window_class(d->cls))
        {
            c->fire(GwCB_HIDE);
            if (!d->loops.empty())
                d->loops.back()->quit();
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
        if (o == d->w && is_window_class(d->cls) && d->cls != GwMDICHILD_CLASS)
        {
            GwEvent ev(GwCB_FRAME_ACTIVATE);
            ev.set_value(1);
            c->fire(ev);
        }
        break;
    case QEvent::WindowDeactivate:
        if (o == d->w && is_window_class(d->cls) && d->cls != GwMDICHILD_CLASS)
        {
            GwEvent ev(GwCB_FRAME_ACTIVATE);
            ev.set_value(0);
            c->fire(ev);
        }
        break;
    case QEvent::KeyPress:
    {
        auto* k = static_cast<QKeyEvent*>(e);
        GwEvent ev(GwCB_KEY);
        ev.set_key(translate_key(k->key()));
        QString t = k->text();
        ev.set_key_char(t.isEmpty() ? 0 : (int)(unsigned char)t.toLatin1().at(0));
        unsigned st = translate_mods(k->modifiers()) | GwSTATE_PRESSED;
        if (k->key() == Qt::Key_Backtab)
            st |= GwSTATE_SHIFT_TAB;
        ev.set_state(st);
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
            target->fire(ev);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
                return false;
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
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (has_callback(c, GwCB_BUTTON) && d->cls == GwDRAWINGAREA_CLASS)
        {
            auto* m = static_cast<QMouseEvent*>(e);
            GwEvent ev(GwCB_BUTTON);
            ev.set_point(GwPoint((int)m->position().x(), (int)m->position().y()));
            ev.set_button(m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 3);
            ev.set_state(translate_mods(m->modifiers()) |
                         (e->type() == QEvent::MouseButtonPress ? (unsigned)GwSTATE_PRESSED : (unsigned)GwSTATE_RELEASED) |
                         (m->button() == Qt::RightButton ? (unsigned)GwSTATE_CONTEXT : 0u));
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
        if (d->cls == GwTOOLBUTTON_CLASS)
            c->fire(GwCB_LEAVE);
        break;
    default: break;
    }
    return false;
}

// ---- widget creation --------------------------------------------------------------------------------

static void wire_signals(GwCore* c);
// the text editor and the spreadsheet live in their own files
QWidget* gw_make_texteditor(GwCore* c);
void gw_wire_texteditor(GwCore* c);
QWidget* gw_make_spreadsheet(GwCore* c);
void gw_wire_spreadsheet(GwCore* c);

static QWidget* make_widget(GwCore* c)
{
    GwCoreImpl* d = c->impl();
    switch (d->cls)
    {
    case GwFRAME_CLASS:
    {
        auto* w = new QWidget(nullptr, Qt::Window);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        d->content = w;
        d->layout = l;
        return w;
    }
    case GwDIALOGFRAME_CLASS:
    case GwMESSAGEBOX_CLASS:
    {
        auto* w = new QDialog(nullptr);
        w->setSizeGripEnabled(false);
        auto* l = new QVBoxLayout(w);
        d->content = w;
        d->layout = l;
        return w;
    }
    case GwMDICHILD_CLASS:
    {
        auto* inner = new QWidget;
        auto* l = new QVBoxLayout(inner);
        l->setContentsMargins(2, 2, 2, 2);
        d->content = inner;
        d->layout = l;
        return inner; // wrapped in a sub-window when it joins its MDI area
    }
    case GwMDICLIENT_CLASS:
    {
        auto* a = new QMdiArea;
        a->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        a->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return a;
    }
    case GwLABEL_CLASS: return new QLabel;
    case GwBITMAPLABEL_CLASS: return new QLabel;
    case GwPUSHBUTTON_CLASS: return new QPushButton;
    case GwTOGGLEBUTTON_CLASS: return new QCheckBox;
    case GwRADIOBUTTON_CLASS: return new QRadioButton;
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS: return new QLineEdit;
    case GwTEXTAREA_CLASS:
    {
        auto* t = new QPlainTextEdit;
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        return t;
    }
    case GwCOMBOBOX_CLASS: return new QComboBox;
    case GwSCROLLEDLIST_CLASS: return new QListWidget;
    case GwVALUESET_CLASS:
    {
        auto* l = new QListWidget;
        l->setViewMode(QListView::IconMode);
        l->setFlow(QListView::LeftToRight);
        l->setWrapping(true);
        return l;
    }
    case GwTABLELIST_CLASS:
    {
        auto* t = new QTreeWidget;
        t->setRootIsDecorated(false);
        t->setUniformRowHeights(true);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        return t;
    }
    case GwTABCONTROL_CLASS: return new QTabWidget;
    case GwTABPAGE_CLASS:
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        d->content = w;
        d->layout = l;
        return w;
    }
    case GwCONTAINER_CLASS:
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        d->content = w;
        d->layout = l;
        return w;
    }
    case GwGROUP_CLASS:
    {
        auto* g = new QGroupBox;
        auto* l = new QVBoxLayout(g);
        d->content = g;
        d->layout = l;
        return g;
    }
    case GwPROGRESSBAR_CLASS:
    {
        auto* p = new QProgressBar;
        p->setRange(0, 1000);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
    }
    case GwDRAWINGAREA_CLASS: return new GwDrawWidget(c);
    case GwSCROLLBAR_CLASS: return new QScrollBar(Qt::Horizontal);
    case GwSLIDER_CLASS: return new QSlider(Qt::Horizontal);
    case GwMENUBAR_CLASS: return new QMenuBar;
    case GwTOOLBAR_CLASS:
    {
        auto* t = new QToolBar;
        t->setIconSize(QSize(20, 20));
        return t;
    }
    case GwTREE_CLASS:
    {
        auto* t = new QTreeWidget;
        t->setHeaderHidden(true);
        return t;
    }
    case GwTEXTEDITOR_CLASS: return gw_make_texteditor(c);
    case GwSPREADSHEET_CLASS: return gw_make_spreadsheet(c);
    default: return nullptr;
    }
}

void gw_attach_widget(GwCore* c, QWidget* w)
{
    GwCoreImpl* d = c->impl();
    d->w = w;
    if (!w)
        return;
    w->setObjectName(gw_qs(d->name));
    w->setProperty("gwcore", QVariant::fromValue((void*)c));
    if (!d->filter)
        d->filter = new GwEventFilter(c);
    w->installEventFilter(d->filter);
}

QWidget* gw_content(GwCore* c)
{
    return c ? c->impl()->content : nullptr;
}

static GwCore* core_of(QObject* o)
{
    if (!o)
        return nullptr;
    QVariant v = o->property("gwcore");
    return v.isValid() ? (GwCore*)v.value<void*>() : nullptr;
}

// Puts a code-built control into its parent (layouts, tab pages, menus, tool bars).
void gw_add_to_parent(GwCore* c)
{
    GwCoreImpl* d = c->impl();
    GwCore* p = d->parent;
    if (!p)
        return;
    GwCoreImpl* pd = p->impl();
    QWidget* w = d->w;
    switch (d->cls)
    {
    case GwITEM_CLASS:
    case GwTOGGLEITEM_CLASS:
    case GwSEPARATORITEM_CLASS:
    case GwSUBITEM_CLASS:
    {
        QMenu* pm = pd->menu;
        QMenuBar* bar = qobject_cast<QMenuBar*>(pd->w.data());
        QAction* a = nullptr;
        if (d->cls == GwSUBITEM_CLASS)
        {
            d->menu = new QMenu(gw_qs(d->text));
            d->menu->setProperty("gwcore", QVariant::fromValue((void*)c));
            if (pm)
                a = pm->addMenu(d->menu);
            else if (bar)
                a = bar->addMenu(d->menu);
        }
        else
        {
            a = new QAction(gw_qs(d->text));
            if (d->cls == GwSEPARATORITEM_CLASS)
                a->setSeparator(true);
            if (d->cls == GwTOGGLEITEM_CLASS)
                a->setCheckable(true);
            if (pm)
                pm->addAction(a);
            else if (bar)
                bar->addAction(a);
            else if (QWidget* pw = pd->w)
                pw->addAction(a);
        }
        d->action = a;
        if (a)
            a->setProperty("gwcore", QVariant::fromValue((void*)c));
        break;
    }
    case GwTOOLBUTTON_CLASS:
    {
        QToolBar* tb = qobject_cast<QToolBar*>(pd->w.data());
        QAction* a = new QAction(gw_qs(d->text));
        a->setProperty("gwcore", QVariant::fromValue((void*)c));
        d->action = a;
        if (tb)
        {
            tb->addAction(a);
            if (QWidget* bw = tb->widgetForAction(a))
                bw->installEventFilter(d->filter);
        }
        break;
    }
    default:
        if (!w)
            break;
        if (pd->cls == GwTABCONTROL_CLASS)
        {
            if (auto* tw = qobject_cast<QTabWidget*>(pd->w.data()))
                tw->addTab(w, gw_qs(d->text.empty() ? d->name : d->text));
        }
        else if (pd->cls == GwMDICLIENT_CLASS && d->cls == GwMDICHILD_CLASS)
        {
            if (auto* area = qobject_cast<QMdiArea*>(pd->w.data()))
            {
                QMdiSubWindow* sw = area->addSubWindow(w);
                sw->setAttribute(Qt::WA_DeleteOnClose, false);
                sw->setProperty("gwcore", QVariant::fromValue((void*)c));
                sw->installEventFilter(d->filter);
                sw->setWindowTitle(gw_qs(d->title));
                w->removeEventFilter(d->filter);
                d->w = sw; // the sub-window is the MDI child's window
                w->setProperty("gwcore", QVariant::fromValue((void*)c));
            }
        }
        else if (pd->cls == GwMENUBAR_CLASS)
        {
        }
        else if (pd->cls == GwFRAME_CLASS && d->cls == GwMENUBAR_CLASS)
        {
            if (pd->layout)
                pd->layout->setMenuBar(w);
        }
        else if (pd->layout)
            pd->layout->addWidget(w);
        else if (QWidget* pc = gw_content(p))
            w->setParent(pc);
        else if (pd->w && !is_item_class(pd->cls))
            w->setParent(pd->w);
        break;
    }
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
        QWidget* w = make_widget(this);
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
    }
    if (d->timerId && d->w)
        d->w->killTimer(d->timerId);
    if (d->action)
    {
        QObject::disconnect(d->action, nullptr, nullptr, nullptr);
        delete d->action.data();
    }
    if (d->menu && d->menu.data() != d->w.data())
        delete d->menu.data();
    if (d->w)
    {
        // the widget dies later; nothing it sends may reach this object any more
        QObject::disconnect(d->w, nullptr, nullptr, nullptr);
        d->w->removeEventFilter(d->filter);
        d->w->setProperty("gwcore", QVariant());
        QWidget* w = d->w;
        d->w = nullptr;
        w->hide();
        w->deleteLater();
    }
    delete d->filter;
    delete d;
}

GwCore* gw_create(int cls, const std::string& name, GwCore* parent)
{
    GwCore* c;
    switch (cls)
    {
    case GwFRAME_CLASS:
    case GwDIALOGFRAME_CLASS:
    case GwMESSAGEBOX_CLASS: c = new GwFrame(cls, name, parent); break;
    case GwMDICHILD_CLASS: c = new GwMDIChild(cls, name, parent); break;
    case GwSCROLLEDLIST_CLASS:
    case GwTABLELIST_CLASS: c = new GwScrolledList(cls, name, parent); break;
    case GwITEM_CLASS:
    case GwTOGGLEITEM_CLASS:
    case GwSUBITEM_CLASS: c = new GwItem(cls, name, parent); break;
    case GwSEPARATORITEM_CLASS: c = new GwSeparatorItem(cls, name, parent); break;
    case GwPOPUPMENU_CLASS: c = new GwPopupMenu(cls, name, parent); break;
    case GwTOOLBAR_CLASS: c = new GwToolBar(cls, name, parent); break;
    case GwTOOLBUTTON_CLASS: c = new GwToolButton(cls, name, parent); break;
    case GwDRAWINGAREA_CLASS: c = new GwDrawingArea(cls, name, parent); break;
    case GwTREE_CLASS: c = new GwTree(cls, name, parent); break;
    case GwTEXTEDITOR_CLASS: c = new GwTextEditor(cls, name, parent); break;
    case GwSPREADSHEET_CLASS: c = new GwSpreadSheet(cls, name, parent); break;
    default: c = new GwControl(cls, name, parent); break;
    }
    gw_add_to_parent(c);
    wire_signals(c);
    return c;
}

// Qt signals of each kind of control, turned into the kit's reasons.
static void wire_signals(GwCore* c)
{
    GwCoreImpl* d = c->impl();
    QWidget* w = d->w;
    auto fire = [c](int reason, long value = 0) {
        GwEvent ev(reason);
        ev.set_value(value);
        c->fire(ev);
    };
    if (d->action)
    {
        QAction* a = d->action;
        if (d->cls == GwTOGGLEITEM_CLASS)
            QObject::connect(a, &QAction::toggled, a, [c, fire](bool on) {
                c->impl()->toggleValue = on;
                fire(GwCB_VALUE, on);
            });
        else if (d->cls == GwTOOLBUTTON_CLASS)
        {
            // a toggle button reports its new state, a plain one its activation
            QObject::connect(a, &QAction::triggered, a, [a, fire](bool on) {
                if (a->isCheckable())
                    fire(GwCB_VALUE, on);
                else
                    fire(GwCB_ACTIVATE);
            });
        }
        else
            QObject::connect(a, &QAction::triggered, a, [fire]() { fire(GwCB_ACTIVATE); });
        QObject::connect(a, &QAction::hovered, a, [c]() {
            // Leaving the item that was highlighted before.
            static QPointer<QAction> last;
            if (last && last != c->impl()->action)
            {
                GwCore* prev = core_of(last);
                if (prev)
                    prev->fire(GwCB_FOCUSOUT);
            }
            last = c->impl()->action;
            c->fire(GwCB_FOCUSIN);
        });
        if (d->parent && d->parent->impl()->menu && d->cls != GwSUBITEM_CLASS)
        {
            QMenu* m = d->parent->impl()->menu;
            QObject::connect(m, &QMenu::aboutToHide, a, [c]() { c->fire(GwCB_FOCUSOUT); });
            QObject::connect(m, &QMenu::aboutToShow, a, [c]() { c->fire(GwCB_SHOW); });
        }
        return;
    }
    if (!w)
        return;
    switch (d->cls)
    {
    case GwTEXTEDITOR_CLASS: gw_wire_texteditor(c); break;
    case GwSPREADSHEET_CLASS: gw_wire_spreadsheet(c); break;
    case GwPUSHBUTTON_CLASS:
        QObject::connect(static_cast<QPushButton*>(w), &QPushButton::clicked, w, [fire]() { fire(GwCB_ACTIVATE); });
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
        QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), cb, [fire](int i) {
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
        break;
    }
    case GwTABLELIST_CLASS:
    {
        auto* t = static_cast<QTreeWidget*>(w);
        QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [fire, t]() {
            QTreeWidgetItem* it = t->currentItem();
            fire(GwCB_SELECT, it ? t->indexOfTopLevelItem(it) : -1);
        });
        QObject::connect(t, &QTreeWidget::itemActivated, t,
                         [fire, t](QTreeWidgetItem* it, int) { fire(GwCB_ACTIVATE, t->indexOfTopLevelItem(it)); });
        break;
    }
    case GwTREE_CLASS: gw_tree_wire(c); break;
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
        auto last = std::make_shared<QPointer<QMdiSubWindow>>();
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [last](QMdiSubWindow* sw) {
            if (*last == sw)
                return;
            if (GwCore* prev = *last ? core_of(last->data()) : nullptr)
            {
                GwEvent ev(GwCB_FRAME_ACTIVATE);
                ev.set_value(0);
                prev->fire(ev);
            }
            *last = sw;
            if (GwCore* now = sw ? core_of(sw) : nullptr)
            {
                GwEvent ev(GwCB_FRAME_ACTIVATE);
                ev.set_value(1);
                now->fire(ev);
            }
        });
        break;
    }
    case GwTEXTAREA_CLASS:
    {
        auto* t = static_cast<QPlainTextEdit*>(w);
        QObject::connect(t, &QPlainTextEdit::textChanged, t, [fire]() { fire(GwCB_VALUE); });
        break;
    }
    default: break;
    }
}

void gw_wire(GwCore* c)
{
    wire_signals(c);
}

// ---- identity and tree ---------------------------------------------------------------------------

int GwCore::class_id() const { return d->cls; }
GwString GwCore::class_name() const { return GwString(gw_class_name(d->cls)); }
int GwCore::is_subclass(int cls) const
{
    if (d->cls == cls)
        return 1;
    // a few kinds are special cases of others
    if (cls == GwFRAME_CLASS && (d->cls == GwDIALOGFRAME_CLASS || d->cls == GwMESSAGEBOX_CLASS || d->cls == GwMDICHILD_CLASS))
        return 1;
    if (cls == GwSCROLLEDLIST_CLASS && d->cls == GwTABLELIST_CLASS)
        return 1;
    return 0;
}
GwString GwCore::id() const { return GwString(d->name.c_str()); }
GwCore* GwCore::parent() const { return d->parent; }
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
int GwCore::child_count() const { return (int)d->children.size(); }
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
void* GwCore::window() const { return d->w.data(); }

// ---- visibility --------------------------------------------------------------------------------

void gw_send_create(GwCore* c)
{
    if (c->impl()->created)
        return;
    c->impl()->created = true;
    c->fire(GwCB_CREATE);
}

int GwCore::show()
{
    if (is_window_class(d->cls))
        gw_send_create(this);
    if (d->action)
    {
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
    return 1;
}
int GwCore::hide()
{
    if (d->action)
    {
        d->action->setVisible(false);
        return 1;
    }
    if (!d->w)
        return 0;
    bool wasVisible = d->w->isVisible();
    d->w->hide();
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
void GwCore::destroy() { delete this; }
int GwCore::enable()
{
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
            tw->insertTab(pos, d->w, gw_qs(d->text.empty() ? d->name : d->text));
        }
        else if (!on && idx >= 0)
            tw->removeTab(idx);
    }
    return 1;
}
int GwCore::considered() const { return d->considered ? 1 : 0; }
int GwCore::set_focus()
{
    if (!d->w)
        return 0;
    d->w->setFocus(Qt::OtherFocusReason);
    return 1;
}
int GwCore::focus() const { return d->w && d->w->hasFocus() ? 1 : 0; }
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
int GwCore::set_editable(int on)
{
    d->editable = on != 0;
    if (auto* e = qobject_cast<QLineEdit*>(d->w.data()))
        e->setReadOnly(!on);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(d->w.data()))
        t->setReadOnly(!on);
    else if (auto* cb = qobject_cast<QComboBox*>(d->w.data()))
        cb->setEditable(on != 0);
    return 1;
}
int GwCore::editable() const { return d->editable ? 1 : 0; }

// ---- texts and values ------------------------------------------------------------------------------

GwString GwCore::text() const
{
    QWidget* w = d->w;
    if (d->action)
        return G(d->action->text());
    if (d->menu && d->cls == GwSUBITEM_CLASS)
        return G(d->menu->title());
    if (!w)
        return GwString(d->text.c_str());
    switch (d->cls)
    {
    case GwLABEL_CLASS: return G(static_cast<QLabel*>(w)->text());
    case GwPUSHBUTTON_CLASS:
    case GwTOGGLEBUTTON_CLASS:
    case GwRADIOBUTTON_CLASS: return G(static_cast<QAbstractButton*>(w)->text());
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS: return G(static_cast<QLineEdit*>(w)->text());
    case GwTEXTAREA_CLASS:
    case GwTEXTEDITOR_CLASS: return G(static_cast<QPlainTextEdit*>(w)->toPlainText());
    case GwCOMBOBOX_CLASS: return G(static_cast<QComboBox*>(w)->currentText());
    case GwGROUP_CLASS: return G(static_cast<QGroupBox*>(w)->title());
    case GwSCROLLEDLIST_CLASS:
    case GwVALUESET_CLASS:
    {
        auto* l = static_cast<QListWidget*>(w);
        return l->currentItem() ? G(l->currentItem()->text()) : GwString("");
    }
    case GwFRAME_CLASS:
    case GwDIALOGFRAME_CLASS:
    case GwMDICHILD_CLASS: return G(w->windowTitle());
    default: return GwString(d->text.c_str());
    }
}
int GwCore::set_text(const char* t)
{
    std::string s = t ? t : "";
    d->text = s;
    QString q = gw_qs(s);
    if (d->action)
    {
        d->action->setText(q);
        return 1;
    }
    if (d->menu && d->cls == GwSUBITEM_CLASS)
    {
        d->menu->setTitle(q);
        return 1;
    }
    QWidget* w = d->w;
    if (!w)
        return 1;
    switch (d->cls)
    {
    case GwLABEL_CLASS: static_cast<QLabel*>(w)->setText(q); break;
    case GwPUSHBUTTON_CLASS:
    case GwTOGGLEBUTTON_CLASS:
    case GwRADIOBUTTON_CLASS: static_cast<QAbstractButton*>(w)->setText(q); break;
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS: static_cast<QLineEdit*>(w)->setText(q); break;
    case GwTEXTAREA_CLASS:
    case GwTEXTEDITOR_CLASS: static_cast<QPlainTextEdit*>(w)->setPlainText(q); break;
    case GwCOMBOBOX_CLASS:
    {
        auto* cb = static_cast<QComboBox*>(w);
        if (cb->isEditable())
            cb->setEditText(q);
        else
        {
            int i = cb->findText(q);
            if (i >= 0)
                cb->setCurrentIndex(i);
            else
            {
                cb->setEditable(true);
                cb->setEditText(q);
            }
        }
        break;
    }
    case GwGROUP_CLASS: static_cast<QGroupBox*>(w)->setTitle(q); break;
    case GwTABPAGE_CLASS:
        if (d->parent)
            if (auto* tw = qobject_cast<QTabWidget*>(d->parent->impl()->w.data()))
            {
                int i = tw->indexOf(w);
                if (i >= 0)
                    tw->setTabText(i, q);
            }
        break;
    case GwFRAME_CLASS:
    case GwDIALOGFRAME_CLASS:
    case GwMDICHILD_CLASS: w->setWindowTitle(q); break;
    default: break;
    }
    return 1;
}
GwString GwCore::title() const
{
    if (d->w && is_window_class(d->cls))
        return G(d->w->windowTitle());
    return GwString(d->title.c_str());
}
int GwCore::set_title(const char* t)
{
    d->title = t ? t : "";
    if (d->w && is_window_class(d->cls))
        d->w->setWindowTitle(gw_qs(d->title));
    if (d->cls == GwGROUP_CLASS)
        if (auto* g = qobject_cast<QGroupBox*>(d->w.data()))
            g->setTitle(gw_qs(d->title));
    return 1;
}
GwString GwCore::prompt() const { return GwString(d->prompt.c_str()); }
int GwCore::set_prompt(const char* t)
{
    d->prompt = t ? t : "";
    // a prompt is the label in front of the field, kept as the field's buddy
    QVariant v = d->w ? d->w->property("gwprompt") : QVariant();
    if (v.isValid())
        if (auto* l = (QLabel*)v.value<void*>())
            l->setText(gw_qs(d->prompt));
    return 1;
}
GwString GwCore::suffix() const { return GwString(d->suffix.c_str()); }
int GwCore::set_suffix(const char* t)
{
    d->suffix = t ? t : "";
    QVariant v = d->w ? d->w->property("gwsuffix") : QVariant();
    if (v.isValid())
        if (auto* l = (QLabel*)v.value<void*>())
            l->setText(gw_qs(d->suffix));
    return 1;
}
GwString GwCore::tip_text() const { return GwString(d->tip.c_str()); }
int GwCore::set_tip_text(const char* t)
{
    d->tip = t ? t : "";
    if (d->action)
        d->action->setToolTip(gw_qs(d->tip));
    else if (d->w)
        d->w->setToolTip(gw_qs(d->tip));
    return 1;
}
long GwCore::value() const
{
    QWidget* w = d->w;
    if (d->action)
        return d->action->isCheckable() ? (d->action->isChecked() ? 1 : 0) : 0;
    if (!w)
        return d->toggleValue;
    switch (d->cls)
    {
    case GwTOGGLEBUTTON_CLASS:
    case GwRADIOBUTTON_CLASS: return static_cast<QAbstractButton*>(w)->isChecked() ? 1 : 0;
    case GwPUSHBUTTON_CLASS:
        return static_cast<QPushButton*>(w)->isCheckable() && static_cast<QPushButton*>(w)->isChecked() ? 1 : 0;
    case GwCOMBOBOX_CLASS: return static_cast<QComboBox*>(w)->currentIndex();
    case GwSCROLLEDLIST_CLASS: return static_cast<QListWidget*>(w)->currentRow();
    case GwSCROLLBAR_CLASS:
    case GwSLIDER_CLASS: return static_cast<QAbstractSlider*>(w)->value();
    case GwPROGRESSBAR_CLASS: return (long)d->pos;
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS: return static_cast<QLineEdit*>(w)->text().toLong();
    default: return d->toggleValue;
    }
}
int GwCore::set_value(long v, int notify)
{
    QWidget* w = d->w;
    if (d->action)
    {
        if (d->action->isCheckable())
        {
            QSignalBlocker b(notify ? nullptr : d->action.data());
            d->action->setChecked(v != 0);
            d->toggleValue = v != 0;
        }
        return 1;
    }
    d->toggleValue = v;
    if (!w)
        return 1;
    QSignalBlocker b(notify ? nullptr : w);
    switch (d->cls)
    {
    case GwTOGGLEBUTTON_CLASS:
    case GwRADIOBUTTON_CLASS: static_cast<QAbstractButton*>(w)->setChecked(v != 0); break;
    case GwPUSHBUTTON_CLASS:
        static_cast<QPushButton*>(w)->setCheckable(true);
        static_cast<QPushButton*>(w)->setChecked(v != 0);
        break;
    case GwCOMBOBOX_CLASS: static_cast<QComboBox*>(w)->setCurrentIndex((int)v); break;
    case GwSCROLLEDLIST_CLASS: static_cast<QListWidget*>(w)->setCurrentRow((int)v); break;
    case GwSCROLLBAR_CLASS:
    case GwSLIDER_CLASS: static_cast<QAbstractSlider*>(w)->setValue((int)v); break;
    case GwPROGRESSBAR_CLASS: set_dvalue((double)v); break;
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS: static_cast<QLineEdit*>(w)->setText(QString::number(v)); break;
    default: break;
    }
    return 1;
}
double GwCore::dvalue() const
{
    if (d->cls == GwPROGRESSBAR_CLASS)
        return d->pos;
    return GwString(text()).c_str() ? atof(text().c_str()) : 0.0;
}
static void update_progress(GwCoreImpl* d)
{
    auto* p = qobject_cast<QProgressBar*>(d->w.data());
    if (!p)
        return;
    double span = d->end - d->start;
    double f = span != 0 ? (d->pos - d->start) / span : 0;
    if (f < 0)
        f = 0;
    if (f > 1)
        f = 1;
    p->setValue((int)(f * 1000 + 0.5));
}
int GwCore::set_dvalue(double v)
{
    if (d->cls == GwPROGRESSBAR_CLASS)
    {
        d->pos = v;
        update_progress(d);
        return 1;
    }
    char buf[64];
    snprintf(buf, sizeof buf, "%g", v);
    return set_text(buf);
}
int GwCore::format_type() const { return d->formatType; }
int GwCore::set_format_type(int t)
{
    d->formatType = t;
    return 1;
}
int GwCore::precision() const { return d->precision; }
int GwCore::set_precision(int p)
{
    d->precision = p;
    return 1;
}
int GwCore::set_start(double v)
{
    d->start = v;
    if (d->pos < v)
        d->pos = v;
    update_progress(d);
    return 1;
}
int GwCore::set_end(double v)
{
    d->end = v;
    update_progress(d);
    return 1;
}
double GwCore::start() const { return d->start; }
double GwCore::end() const { return d->end; }
int GwCore::change_by(double step)
{
    d->pos += step;
    if (d->pos > d->end)
        d->pos = d->end;
    update_progress(d);
    return 1;
}
int GwCore::slider_value() const { return (int)value(); }
int GwCore::set_slider_value(int v) { return set_value(v, 0); }

// ---- item lists --------------------------------------------------------------------------------------

static QStringList split_row(const std::string& row)
{
    return gw_qs(row).split('\t');
}

int GwCore::add_item(const char* text, int pos)
{
    std::string s = text ? text : "";
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        int n = cb->count();
        int at = pos < 0 || pos > n ? n : pos;
        QSignalBlocker b(cb);
        cb->insertItem(at, gw_qs(s));
        return at;
    }
    if (auto* l = qobject_cast<QListWidget*>(w))
    {
        int n = l->count();
        int at = pos < 0 || pos > n ? n : pos;
        QSignalBlocker b(l);
        l->insertItem(at, gw_qs(s));
        return at;
    }
    if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        int n = t->topLevelItemCount();
        int at = pos < 0 || pos > n ? n : pos;
        QStringList cols = split_row(s);
        if (t->columnCount() < cols.size())
            t->setColumnCount((int)cols.size());
        QSignalBlocker b(t);
        t->insertTopLevelItem(at, new QTreeWidgetItem(cols));
        return at;
    }
    int n = (int)d->items.size();
    int at = pos < 0 || pos > n ? n : pos;
    d->items.insert(d->items.begin() + at, s);
    return at;
}
int GwCore::set_item(int pos, const char* text)
{
    std::string s = text ? text : "";
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        if (pos < 0 || pos >= cb->count())
            return 0;
        cb->setItemText(pos, gw_qs(s));
        return 1;
    }
    if (auto* l = qobject_cast<QListWidget*>(w))
    {
        if (pos < 0 || pos >= l->count())
            return 0;
        l->item(pos)->setText(gw_qs(s));
        return 1;
    }
    if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        if (pos < 0 || pos >= t->topLevelItemCount())
            return 0;
        QStringList cols = split_row(s);
        QTreeWidgetItem* it = t->topLevelItem(pos);
        for (int c = 0; c < cols.size(); ++c)
            it->setText(c, cols[c]);
        return 1;
    }
    if (pos < 0 || pos >= (int)d->items.size())
        return 0;
    d->items[(size_t)pos] = s;
    return 1;
}
int GwCore::delete_item(int pos)
{
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        if (pos < 0 || pos >= cb->count())
            return 0;
        cb->removeItem(pos);
        return 1;
    }
    if (auto* l = qobject_cast<QListWidget*>(w))
    {
        if (pos < 0 || pos >= l->count())
            return 0;
        delete l->takeItem(pos);
        return 1;
    }
    if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        if (pos < 0 || pos >= t->topLevelItemCount())
            return 0;
        delete t->takeTopLevelItem(pos);
        return 1;
    }
    if (pos < 0 || pos >= (int)d->items.size())
        return 0;
    d->items.erase(d->items.begin() + pos);
    return 1;
}
int GwCore::delete_all_items()
{
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        QSignalBlocker b(cb);
        cb->clear();
    }
    else if (auto* l = qobject_cast<QListWidget*>(w))
    {
        QSignalBlocker b(l);
        l->clear();
    }
    else if (d->cls == GwTABLELIST_CLASS)
    {
        QSignalBlocker b(w);
        static_cast<QTreeWidget*>(w)->clear();
    }
    else if (d->menu)
    {
        // menus: the items are children
        std::vector<GwCore*> kids = d->children;
        for (GwCore* k : kids)
            delete k;
    }
    d->items.clear();
    return 1;
}
int GwCore::item_count() const
{
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
        return cb->count();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->count();
    if (d->cls == GwTABLELIST_CLASS)
        return static_cast<QTreeWidget*>(w)->topLevelItemCount();
    if (d->menu)
        return (int)d->children.size();
    return (int)d->items.size();
}
GwString GwCore::item_text(int pos, int col) const
{
    QWidget* w = d->w;
    std::string s;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        if (pos < 0 || pos >= cb->count())
            return GwString("");
        s = gw_qs(cb->itemText(pos));
    }
    else if (auto* l = qobject_cast<QListWidget*>(w))
    {
        if (pos < 0 || pos >= l->count())
            return GwString("");
        s = gw_qs(l->item(pos)->text());
    }
    else if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        if (pos < 0 || pos >= t->topLevelItemCount())
            return GwString("");
        QTreeWidgetItem* it = t->topLevelItem(pos);
        if (col >= 0)
            return G(it->text(col));
        QStringList all;
        for (int c = 0; c < t->columnCount(); ++c)
            all << it->text(c);
        return G(all.join('\t'));
    }
    else if (d->menu)
    {
        if (pos < 0 || pos >= (int)d->children.size())
            return GwString("");
        return d->children[(size_t)pos]->text();
    }
    else
    {
        if (pos < 0 || pos >= (int)d->items.size())
            return GwString("");
        s = d->items[(size_t)pos];
    }
    if (col >= 0)
    {
        QStringList cols = split_row(s);
        return col < cols.size() ? G(cols[col]) : GwString("");
    }
    return GwString(s.c_str());
}
int GwCore::item_string(int pos, char* buf, int size, int col) const
{
    if (!buf || size <= 0 || pos < 0 || pos >= item_count())
        return 0;
    GwString s = item_text(pos, col);
    std::strncpy(buf, s.c_str(), (size_t)size);
    buf[size - 1] = 0;
    return 1;
}
int GwCore::item_pos(const char* text, int col, int start) const
{
    if (!text)
        return -1;
    int n = item_count();
    for (int i = start < 0 ? 0 : start; i < n; ++i)
        if (std::strcmp(item_text(i, col).c_str(), text) == 0)
            return i;
    return -1;
}
int GwCore::select_item(int pos, int notify)
{
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        if (pos < 0 || pos >= cb->count())
            return 0;
        {
            QSignalBlocker b(cb);
            cb->setCurrentIndex(pos);
        }
        if (notify)
        {
            GwEvent ev(GwCB_SELECT);
            ev.set_value(pos);
            fire(ev);
        }
        return 1;
    }
    if (auto* l = qobject_cast<QListWidget*>(w))
    {
        if (pos < 0 || pos >= l->count())
            return 0;
        QSignalBlocker b(notify ? nullptr : l);
        if (l->selectionMode() != QAbstractItemView::MultiSelection &&
            l->selectionMode() != QAbstractItemView::ExtendedSelection)
            l->setCurrentRow(pos);
        else
            l->item(pos)->setSelected(true);
        return 1;
    }
    if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        if (pos < 0 || pos >= t->topLevelItemCount())
            return 0;
        QSignalBlocker b(notify ? nullptr : t);
        t->setCurrentItem(t->topLevelItem(pos));
        return 1;
    }
    return 0;
}
int GwCore::deselect_item(int pos)
{
    if (auto* l = qobject_cast<QListWidget*>(d->w.data()))
    {
        if (pos < 0 || pos >= l->count())
            return 0;
        QSignalBlocker b(l);
        l->item(pos)->setSelected(false);
        return 1;
    }
    return 0;
}
int GwCore::select_all_items()
{
    if (auto* l = qobject_cast<QListWidget*>(d->w.data()))
    {
        QSignalBlocker b(l);
        l->selectAll();
        return 1;
    }
    return 0;
}
int GwCore::deselect_all_items()
{
    if (auto* l = qobject_cast<QListWidget*>(d->w.data()))
    {
        QSignalBlocker b(l);
        l->clearSelection();
        l->setCurrentRow(-1);
        return 1;
    }
    if (auto* t = qobject_cast<QTreeWidget*>(d->w.data()))
    {
        QSignalBlocker b(t);
        t->clearSelection();
        return 1;
    }
    return 0;
}
int GwCore::selected_item() const
{
    std::vector<int> s = selected_item_list();
    return s.empty() ? -1 : s[0];
}
int GwCore::selected_item_count() const { return (int)selected_item_list().size(); }
std::vector<int> GwCore::selected_item_list() const
{
    std::vector<int> r;
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        if (cb->currentIndex() >= 0)
            r.push_back(cb->currentIndex());
    }
    else if (auto* l = qobject_cast<QListWidget*>(w))
    {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->isSelected())
                r.push_back(i);
    }
    else if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->isSelected())
                r.push_back(i);
    }
    return r;
}
int GwCore::set_visible_items(int n)
{
    d->visibleItems = n;
    if (auto* cb = qobject_cast<QComboBox*>(d->w.data()))
        cb->setMaxVisibleItems(n > 0 ? n : 10);
    return 1;
}
int GwCore::set_sorting_type(int t)
{
    d->sortingType = t;
    if (auto* l = qobject_cast<QListWidget*>(d->w.data()))
        l->setSortingEnabled(t != 0);
    return 1;
}
int GwCore::column_count() const
{
    if (d->cls == GwTABLELIST_CLASS)
        return static_cast<QTreeWidget*>(d->w.data())->columnCount();
    return (int)d->columns.size();
}
int GwCore::set_columns(const std::vector<std::string>& titles)
{
    d->columns = titles;
    if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(d->w.data());
        t->setColumnCount((int)titles.size());
        QStringList l;
        for (auto& s : titles)
            l << gw_qs(s);
        t->setHeaderLabels(l);
    }
    return 1;
}

// ---- tab controls ------------------------------------------------------------------------------------

GwCore* GwCore::active_page() const
{
    auto* tw = qobject_cast<QTabWidget*>(d->w.data());
    if (!tw)
        return nullptr;
    return core_of(tw->currentWidget());
}
int GwCore::page_count() const
{
    auto* tw = qobject_cast<QTabWidget*>(d->w.data());
    return tw ? tw->count() : 0;
}
int GwCore::activate_next_page()
{
    auto* tw = qobject_cast<QTabWidget*>(d->w.data());
    if (!tw || tw->count() == 0)
        return 0;
    tw->setCurrentIndex((tw->currentIndex() + 1) % tw->count());
    return 1;
}
int GwCore::activate_prev_page()
{
    auto* tw = qobject_cast<QTabWidget*>(d->w.data());
    if (!tw || tw->count() == 0)
        return 0;
    tw->setCurrentIndex((tw->currentIndex() + tw->count() - 1) % tw->count());
    return 1;
}
int GwCore::activate_page(GwCore* page) { return page ? page->activate() : 0; }

// ---- frames, dialogs, boxes --------------------------------------------------------------------------

int GwCore::go()
{
    if (!d->w)
        return 0;
    gw_send_create(this);
    d->result = 0;
    d->resultSet = false;
    gwtest::Action answer;
    bool answered = false;
    if (gwtest::enabled())
    {
        answered = gwtest::take(d->name, answer);
        if (!answered)
        {
            gwtest::Shown s;
            s.resource = d->name;
            s.text = d->text;
            s.buttons = d->buttons;
            s.result = -1;
            gwtest::record(s);
            return -1;
        }
    }
    QEventLoop loop;
    d->loops.push_back(&loop);
    if (d->cls == GwDIALOGFRAME_CLASS || d->cls == GwMESSAGEBOX_CLASS)
        d->w->setWindowModality(Qt::ApplicationModal);
    if (answered)
    {
        GwCore* self = this;
        QPointer<QWidget> guard = d->w;
        QTimer::singleShot(0, d->w, [self, answer, guard]() {
            if (guard)
                answer(self);
        });
    }
    show();
    if (!d->resultSet || d->w->isVisible())
        loop.exec();
    if (!d->destroying)
    {
        d->loops.pop_back();
        if (d->w && (d->cls == GwDIALOGFRAME_CLASS || d->cls == GwMESSAGEBOX_CLASS))
            d->w->setWindowModality(Qt::NonModal);
    }
    if (gwtest::enabled())
    {
        gwtest::Shown s;
        s.resource = d->name;
        s.text = d->text;
        s.buttons = d->buttons;
        s.result = d->result;
        s.answered = true;
        gwtest::record(s);
    }
    return d->result;
}
int GwCore::set_result(int r)
{
    d->result = r;
    d->resultSet = true;
    if (!d->loops.empty())
        d->loops.back()->quit();
    return 1;
}
int GwCore::result() const { return d->result; }
int GwCore::set_modality(int m)
{
    d->modality = m;
    return 1;
}
int GwCore::set_close_mode(int m)
{
    d->closeMode = m;
    return 1;
}
int GwCore::buttons() const { return d->buttons; }
int GwCore::set_buttons(int mask)
{
    d->buttons = mask;
    return 1;
}
int GwCore::set_icon_bitmap(const char* name)
{
    d->iconBitmap = name ? name : "";
    if (d->w && is_window_class(d->cls))
        d->w->setWindowIcon(gw_icon(d->iconBitmap));
    return 1;
}
int GwCore::set_bitmap(const char* name)
{
    d->bitmap = name ? name : "";
    QIcon ic = gw_icon(d->bitmap);
    if (d->action)
        d->action->setIcon(ic);
    else if (auto* l = qobject_cast<QLabel*>(d->w.data()))
        l->setPixmap(ic.pixmap(64, 64));
    else if (auto* b = qobject_cast<QAbstractButton*>(d->w.data()))
        b->setIcon(ic);
    return 1;
}
int GwCore::peek_event()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return 1;
}
GwString GwCore::help_id() const { return GwString(d->helpId.c_str()); }
int GwCore::set_help_id(const char* id)
{
    d->helpId = id ? id : "";
    return 1;
}
GwString GwCore::help_file() const
{
    const GwCore* c = this;
    while (c && c->d->helpFile.empty())
        c = c->d->parent;
    return GwString(c ? c->d->helpFile.c_str() : "");
}
int GwCore::set_help_file(const char* f)
{
    d->helpFile = f ? f : "";
    return 1;
}
int GwCore::show_help(int command, const char* id)
{
    (void)command;
    std::string file = help_file().c_str();
    if (!file.empty())
        pf::win_help(file, pf::HELP_CONTEXT, id ? id : "");
    else
        pf::show_help(gw_def_mgr()->language(), id ? id : "");
    return 1;
}

// ---- MDI ---------------------------------------------------------------------------------------------------

static QMdiArea* mdi_area(const GwCoreImpl* d)
{
    if (auto* a = qobject_cast<QMdiArea*>(d->w.data()))
        return a;
    for (GwCore* k : d->children)
        if (QMdiArea* a = mdi_area(k->impl()))
            return a;
    return nullptr;
}
GwCore* GwCore::active_mdi_child() const
{
    QMdiArea* a = mdi_area(d);
    if (!a || !a->activeSubWindow())
        return nullptr;
    return core_of(a->activeSubWindow());
}
int GwCore::cascade()
{
    if (QMdiArea* a = mdi_area(d))
    {
        a->cascadeSubWindows();
        return 1;
    }
    return 0;
}
int GwCore::tile()
{
    if (QMdiArea* a = mdi_area(d))
    {
        a->tileSubWindows();
        return 1;
    }
    return 0;
}
int GwCore::arrange()
{
    QMdiArea* a = mdi_area(d);
    if (!a)
        return 0;
    // line the iconic windows up along the bottom
    int x = 0;
    for (QMdiSubWindow* s : a->subWindowList())
        if (s->isMinimized())
        {
            s->move(x, a->viewport()->height() - s->height());
            x += s->width();
        }
    return 1;
}
int GwCore::iconify()
{
    if (d->w)
        d->w->showMinimized();
    return d->w ? 1 : 0;
}
int GwCore::deiconify()
{
    if (d->w)
        d->w->showNormal();
    return d->w ? 1 : 0;
}
int GwCore::maximize()
{
    if (d->w)
        d->w->showMaximized();
    return d->w ? 1 : 0;
}
int GwCore::restore() { return deiconify(); }
int GwCore::is_iconic() const { return d->w && d->w->isMinimized() ? 1 : 0; }
int GwCore::framestate() const
{
    if (!d->w)
        return 0;
    if (d->w->isMinimized())
        return 1;
    if (d->w->isMaximized())
        return 2;
    return 0;
}

// ---- geometry ------------------------------------------------------------------------------------------

GwPosition GwCore::position() const
{
    if (!d->w)
        return GwPosition(0, 0);
    QPoint p = d->w->isWindow() ? d->w->frameGeometry().topLeft() : d->w->pos();
    return GwPosition(p.x(), p.y());
}
int GwCore::set_position(const GwPosition& p)
{
    if (!d->w)
        return 0;
    d->w->move(p.x(), p.y());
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
        d->w->resize(dm.width(), dm.height());
    else
        d->w->setFixedSize(dm.width(), dm.height());
    return 1;
}
GwRectangle GwCore::rect() const
{
    GwPosition p = position();
    GwDimension s = dimension();
    return GwRectangle(p.x(), p.y(), s.width(), s.height());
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

int GwCore::set_order(int order)
{
    QAction* a = d->action;
    if (!a || !d->parent)
        return 0;
    auto* tb = qobject_cast<QToolBar*>(d->parent->impl()->w.data());
    if (!tb)
        return 0;
    QList<QAction*> acts = tb->actions();
    acts.removeAll(a);
    tb->removeAction(a);
    if (order < 0 || order >= acts.size())
        tb->addAction(a);
    else
        tb->insertAction(acts[order], a);
    if (QWidget* bw = tb->widgetForAction(a))
        bw->installEventFilter(d->filter);
    return 1;
}
int GwCore::set_selection_type(int t)
{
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
int GwCore::set_alignment(int) { return 1; }
int GwCore::set_border(int) { return 1; }

// ---- timer ---------------------------------------------------------------------------------------------

int GwCore::start_timer(unsigned ms)
{
    if (!d->w)
        return 0;
    if (d->timerId)
        d->w->killTimer(d->timerId);
    d->timerId = d->w->startTimer((int)ms);
    d->timerStarted = now_ms();
    return d->timerId ? 1 : 0;
}
int GwCore::stop_timer()
{
    if (!d->timerId || !d->w)
        return 0;
    d->w->killTimer(d->timerId);
    d->timerId = 0;
    return 1;
}
unsigned long GwCore::tick_count() const { return d->timerStarted ? now_ms() - d->timerStarted : 0; }

// ---- callbacks and user data ---------------------------------------------------------------------------

int GwCore::set_callback(int reason, const GwCallback& cb, const GwUD& ud)
{
    if (!cb.func())
        return 0;
    d->callbacks.push_back(GwCbEntry{reason, cb.func(), std::shared_ptr<GwUD>(ud.clone().release())});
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
GwUDCore GwCore::user_data() const { return GwUDCore(d->userPtr); }
void* GwCore::user_pointer() const { return d->userPtr; }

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

// ---- accelerators ------------------------------------------------------------------------------------

static QKeySequence accel_seq(int key, unsigned detail)
{
    int k;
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
    if (d->action->shortcut() == accel_seq(key, detail))
        d->action->setShortcut(QKeySequence());
    return 1;
}
int GwCore::append_accelerator(int key, unsigned detail, int reason, GwCore* target)
{
    if (!d->w)
        return 0;
    auto* a = new QAction(d->w);
    a->setShortcut(accel_seq(key, detail));
    a->setShortcutContext(Qt::WindowShortcut);
    d->w->addAction(a);
    GwCore* t = target ? target : this;
    QPointer<QWidget> tw = t->impl()->w;
    QObject::connect(a, &QAction::triggered, a, [t, reason, tw]() {
        if (!tw)
            return;
        GwEvent ev(reason);
        ev.set_from_accelerator(true);
        t->fire(ev);
    });
    return 1;
}

// ---- drawing -------------------------------------------------------------------------------------------

GwBaseDC* GwCore::device()
{
    auto* dw = dynamic_cast<GwDrawWidget*>(d->w.data());
    if (!dw)
        return nullptr;
    if (!d->dc)
    {
        d->dc = std::make_unique<GwBaseDC>();
        d->dc->impl()->target = dw;
    }
    return d->dc.get();
}
int GwCore::redraw()
{
    if (d->w)
        d->w->update();
    return 1;
}

// ---- popup menus and tool bars ------------------------------------------------------------------------

GwCore* GwPopupMenu::go_at(const GwPosition* p)
{
    QMenu* m = d->menu;
    if (!m)
        return nullptr;
    gw_send_create(this);
    if (gwtest::enabled())
    {
        std::string item;
        gwtest::Shown s;
        s.resource = d->name;
        if (!gwtest::take_popup(item))
        {
            s.result = -1;
            gwtest::record(s);
            return nullptr;
        }
        s.answered = true;
        gwtest::record(s);
        GwCore* c = item.empty() ? nullptr : child(item.c_str());
        if (c && c->impl()->action && c->impl()->action->isEnabled())
        {
            c->impl()->action->trigger();
            return c;
        }
        return nullptr;
    }
    QPoint at = p ? QPoint(p->x(), p->y()) : QCursor::pos();
    QAction* a = m->exec(at);
    return a ? core_of(a) : nullptr;
}

GwCore* GwToolBar::add_button(const char* name, const char* bmUp, const char* bmDown, const char* bmDisabled,
                              const char* tip, int pos)
{
    (void)pos;
    GwCore* b = gw_create(GwTOOLBUTTON_CLASS, name ? name : "", this);
    QIcon ic;
    QIcon up = gw_icon(bmUp ? bmUp : "");
    for (const QSize& s : up.availableSizes())
        ic.addPixmap(up.pixmap(s), QIcon::Normal);
    if (bmDown && *bmDown)
    {
        QIcon dn = gw_icon(bmDown);
        for (const QSize& s : dn.availableSizes())
            ic.addPixmap(dn.pixmap(s), QIcon::Active);
    }
    if (bmDisabled && *bmDisabled)
    {
        QIcon ds = gw_icon(bmDisabled);
        for (const QSize& s : ds.availableSizes())
            ic.addPixmap(ds.pixmap(s), QIcon::Disabled);
    }
    if (ic.isNull())
        ic = up;
    b->impl()->bitmap = bmUp ? bmUp : "";
    if (b->impl()->action)
        b->impl()->action->setIcon(ic);
    b->set_tip_text(tip);
    return b;
}
GwCore* GwToolBar::add_separator(int pos)
{
    (void)pos;
    if (auto* tb = qobject_cast<QToolBar*>(d->w.data()))
        tb->addSeparator();
    return nullptr;
}

// ---- small services ---------------------------------------------------------------------------------

void GwSound::beep(unsigned freq, unsigned ms) { pf::beep(freq, ms); }

GwWaitObject::GwWaitObject()
{
    if (qApp)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}
GwWaitObject::~GwWaitObject()
{
    if (qApp)
        QApplication::restoreOverrideCursor();
}

GwSplash::GwSplash(const char* bitmapName, unsigned ms) : w(nullptr)
{
    QPixmap pm(gw_qs(gw_def_mgr()->bitmap_file(bitmapName ? bitmapName : "")));
    if (pm.isNull())
        return;
    auto* s = new QSplashScreen(pm);
    s->show();
    w = s;
    QPointer<QSplashScreen> g = s;
    QTimer::singleShot((int)ms, s, [g]() {
        if (g)
            g->close();
    });
}
GwSplash::~GwSplash() { close(); }
void GwSplash::close()
{
    if (w)
    {
        auto* s = static_cast<QSplashScreen*>(w);
        s->close();
        s->deleteLater();
        w = nullptr;
    }
}

static int g_tipDelay = 700;
void GwToolTip::set_delay(int initialMs, int, int)
{
    g_tipDelay = initialMs;
    if (qApp)
        qApp->setProperty("gwtipdelay", initialMs);
}
int GwToolTip::delay() { return g_tipDelay; }
void* GwToolTip::window() { return nullptr; }

GwModule::GwModule(const char* name)
{
    if (name)
        h = pf::load_library(name);
}
GwModule::~GwModule()
{
    if (h && unload)
        pf::free_library(h);
}
void* GwModule::func(const char* name) const { return h && name ? pf::library_symbol(h, name) : nullptr; }

GwFileSelector::GwFileSelector(GwCore* parent, const char* title, const char* pattern, const char* dir, int save)
    : parent_(parent), title_(title ? title : ""), pattern_(pattern ? pattern : "*"), dir_(dir ? dir : ""),
      save_(save)
{
}
int GwFileSelector::go()
{
    if (gwtest::enabled())
    {
        std::string f;
        gwtest::Shown s;
        s.resource = "IDD_FILESELECTOR";
        s.text = title_;
        if (!gwtest::take_file(f))
        {
            s.result = -1;
            gwtest::record(s);
            return 0;
        }
        s.answered = true;
        s.result = f.empty() ? 0 : 1;
        gwtest::record(s);
        if (f.empty())
            return 0;
        file_ = GwString(f.c_str());
        return 1;
    }
    QWidget* pw = parent_ ? (QWidget*)parent_->window() : nullptr;
    // "*.prj" patterns match without regard to case
    QString filter = gw_qs(pattern_);
    QString f = save_ ? QFileDialog::getSaveFileName(pw, gw_qs(title_), gw_qs(dir_), filter, nullptr,
                                                     QFileDialog::DontUseNativeDialog)
                      : QFileDialog::getOpenFileName(pw, gw_qs(title_), gw_qs(dir_), filter, nullptr,
                                                     QFileDialog::DontUseNativeDialog);
    if (f.isEmpty())
        return 0;
    file_ = G(f);
    return 1;
}

int interpreter(GwCore*, GwEvent*, const GwUD&) { return 1; }

// ---- the application -------------------------------------------------------------------------------

static QApplication* g_app = nullptr;
static int g_argc = 1;
static char g_arg0[] = "tamsio";
static char* g_argv[] = {g_arg0, nullptr};

int GwInitApplication(int argc, char** argv)
{
    if (qApp)
        return 1;
    if (argc > 0 && argv)
    {
        g_argc = 1;
        g_argv[0] = argv[0];
    }
    g_app = new QApplication(g_argc, g_argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return g_app ? 1 : 0;
}
void GwCleanupApplication()
{
    delete g_app;
    g_app = nullptr;
}
int GwAppRunning() { return qApp ? 1 : 0; }
static QEventLoop* g_mainLoop = nullptr;
int gw_main_loop()
{
    QEventLoop l;
    g_mainLoop = &l;
    int r = l.exec();
    g_mainLoop = nullptr;
    return r;
}
void gw_quit(int code)
{
    if (g_mainLoop)
        g_mainLoop->exit(code);
}
void gw_process_events()
{
    if (qApp)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
bool gw_is_gui_thread() { return qApp && QThread::currentThread() == qApp->thread(); }
void gw_run_on_gui(void (*fn)(void*), void* arg, bool wait)
{
    if (!qApp || gw_is_gui_thread())
    {
        fn(arg);
        return;
    }
    QMetaObject::invokeMethod(qApp, [fn, arg]() { fn(arg); },
                              wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}
int gw_grab_png(GwCore* window, const char* path)
{
    if (!window || !window->window() || !path)
        return 0;
    QWidget* w = (QWidget*)window->window();
    QCoreApplication::processEvents();
    return w->grab().save(QString::fromLocal8Bit(path), "PNG") ? 1 : 0;
}
