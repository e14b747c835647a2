// The widget of each kind of object, and how a control built in code joins its parent.
#include "gw/gwcore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gw/gwcore_p.h"

// ---- widget creation --------------------------------------------------------------------------------

namespace
{
// Qt's text control reads the first format of what is pasted without looking whether there is
// one: Ctrl+V with an empty clipboard (nothing copied yet in the X session) reads past an empty
// list. Nothing to paste is no paste.
class GwTextArea : public QPlainTextEdit
{
protected:
    // The tests run in this order because each needs the one before it: a null source is refused
    // before its formats are asked for, and an empty format list before Qt's own check sees it.
    // insertFromMimeData repeats the guard, so an insert does not depend on this having been asked
    // first.
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source && !source->formats().isEmpty() && QPlainTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source && !source->formats().isEmpty())
            QPlainTextEdit::insertFromMimeData(source);
    }
};
} // namespace

// the text editor and the spreadsheet live in their own files
QWidget* gw_make_texteditor(GwCore* c);
QWidget* gw_make_spreadsheet(GwCore* c);

// Chooses the widget by d->cls and returns it without a parent. gw_attach_widget then ties it to
// the object and gw_add_to_parent places it. Only the kinds that go through holder get d->content
// and d->layout; for the others both stay untouched here.
QWidget* gw_make_widget(GwCore* c)
{
    GwCoreImpl* d = c->impl();
    // a window that holds children: its column layout becomes the place they join
    auto holder = [d](QWidget* w, int margin = -1)
    {
        // Passing w to the constructor installs the layout on it. The default margin of -1 keeps
        // the style's own margins; 0 or more sets all four sides.
        auto* l = new QVBoxLayout(w);
        if (margin >= 0)
            l->setContentsMargins(margin, margin, margin, margin);
        // gw_add_to_parent reads both from the parent: children go into the layout first, and
        // content is the fallback.
        d->content = w;
        d->layout = l;
        return l;
    };
    switch (d->cls)
    {
    case GwFRAME_CLASS:
    {
        auto* w = new QWidget(nullptr, Qt::Window);
        holder(w, 0)->setSpacing(0);
        return w;
    }
    case GwDIALOGFRAME_CLASS:
    case GwMESSAGEBOX_CLASS:
    {
        // A message box is a plain QDialog too, so its children join through the column layout
        // just as in a dialog.
        auto* w = new QDialog(nullptr);
        w->setSizeGripEnabled(false);
        // F1 anywhere in a dialog or box shows the page of that window
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), w);
        // Window context lets F1 work whichever child has the focus. The dialog is the shortcut's
        // parent, so both go together.
        f1->setContext(Qt::WindowShortcut);
        QObject::connect(f1, &QShortcut::activated, w,
                         [w]
                         {
                             // The property is looked up when the key is pressed, because
                             // gw_attach_widget sets it only after this function has returned.
                             // Without it the pointer is null and F1 does nothing.
                             if (auto* k = static_cast<GwCore*>(w->property("gwcore").value<void*>()))
                                 k->show_help(2, k->help_id().c_str());
                         });
        holder(w);
        return w;
    }
    case GwMDICHILD_CLASS:
    {
        auto* inner = new QWidget;
        // Content stays this inner widget even after d->w becomes the sub-window, so children
        // added later still land inside the frame.
        holder(inner, 2);
        return inner; // wrapped in a sub-window when it joins its MDI area
    }
    case GwMDICLIENT_CLASS:
    {
        auto* a = new QMdiArea;
        // QMdiArea hides its scroll bars by default; a child window moved past the edge would then
        // be out of reach.
        a->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        a->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return a;
    }
    case GwLABEL_CLASS:
        return new QLabel;
    case GwBITMAPLABEL_CLASS:
        return new QLabel;
    case GwPUSHBUTTON_CLASS:
        return new QPushButton;
    case GwTOGGLEBUTTON_CLASS:
        return new QCheckBox;
    case GwRADIOBUTTON_CLASS:
        return new QRadioButton;
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS:
        return new QLineEdit;
    case GwTEXTAREA_CLASS:
    {
        auto* t = new GwTextArea;
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        return t;
    }
    case GwCOMBOBOX_CLASS:
        return new QComboBox;
    case GwSCROLLEDLIST_CLASS:
        return new QListWidget;
    case GwVALUESET_CLASS:
    {
        auto* l = new QListWidget;
        // Icon mode with wrapping turns the list into a grid: items run left to right and start a
        // new row at the edge.
        l->setViewMode(QListView::IconMode);
        l->setFlow(QListView::LeftToRight);
        l->setWrapping(true);
        return l;
    }
    case GwTABLELIST_CLASS:
    {
        auto* t = new QTreeWidget;
        // A flat table needs no branch column. Uniform heights let the view measure one row for
        // all, so rows of differing height would be drawn wrongly.
        t->setRootIsDecorated(false);
        t->setUniformRowHeights(true);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        return t;
    }
    case GwTABCONTROL_CLASS:
        return new QTabWidget;
    case GwTABPAGE_CLASS:
    {
        auto* w = new QWidget;
        holder(w);
        return w;
    }
    case GwCONTAINER_CLASS:
    {
        auto* w = new QWidget;
        holder(w, 0);
        return w;
    }
    case GwGROUP_CLASS:
    {
        auto* g = new QGroupBox;
        holder(g);
        return g;
    }
    case GwPROGRESSBAR_CLASS:
    {
        auto* p = new QProgressBar;
        // The bar counts in thousandths of its length: a value of 500 fills half. Setting 0 also
        // takes it out of Qt's initial state, where the value lies below the minimum.
        p->setRange(0, 1000);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
    }
    case GwDRAWINGAREA_CLASS:
        return gw_make_drawing_area(c);
    case GwSCROLLBAR_CLASS:
        return new QScrollBar(Qt::Horizontal);
    case GwSLIDER_CLASS:
        return new QSlider(Qt::Horizontal);
    case GwMENUBAR_CLASS:
        return new QMenuBar;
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
    case GwTEXTEDITOR_CLASS:
        return gw_make_texteditor(c);
    case GwSPREADSHEET_CLASS:
        return gw_make_spreadsheet(c);
    // Menu entries and tool buttons end here: they have no widget of their own and get a QAction
    // in gw_add_to_parent. gw_attach_widget accepts the null.
    default:
        return nullptr;
    }
}

// Links object and widget both ways: d->w leads to the widget, the "gwcore" property leads back. A
// null widget is stored as well, but gets no filter.
void gw_attach_widget(GwCore* c, QWidget* w)
{
    GwCoreImpl* d = c->impl();
    d->w = w;
    if (!w)
        return;
    w->setObjectName(gw_qs(d->name));
    // Stored as void*, so a reader must take it out as void* and cast it to GwCore*, as the F1
    // handler does.
    w->setProperty("gwcore", QVariant::fromValue((void*)c));
    // One filter serves the object for good; gw_add_to_parent puts the same one on tool bar
    // buttons and MDI sub-windows.
    if (!d->filter)
        d->filter = new GwEventFilter(c);
    w->installEventFilter(d->filter);
}

// Null for a null object and for kinds that hold no children through a layout.
QWidget* gw_content(GwCore* c)
{
    return c ? c->impl()->content : nullptr;
}

// Puts a code-built control into its parent (layouts, tab pages, menus, tool bars).
// A child window closes with Ctrl+F4 on every platform: Qt's own binding follows the platform
// (Ctrl+W under X11), so the window's Close entry takes the key the tool names.
static void bind_close_key(QMdiSubWindow* sw)
{
    const QKeySequence key(Qt::CTRL | Qt::Key_F4);
    const QList<QKeySequence> platform = QKeySequence::keyBindings(QKeySequence::Close);
    // The Close entry is known by its shortcuts being exactly the platform's list for Close, not
    // by its text, which may be translated. The empty test matters: where the platform has no such
    // key, every entry without a shortcut would match.
    if (QMenu* m = sw->systemMenu())
        for (QAction* a : m->actions())
            if (!a->shortcuts().isEmpty() && a->shortcuts() == platform)
            {
                // setShortcut replaces the whole list, so the platform's key no longer triggers
                // this entry.
                a->setShortcut(key);
                return;
            }
    auto* close = new QAction(sw);
    close->setShortcut(key);
    // Reached when no menu entry matched. The context limits the key to the sub-window holding the
    // focus; with the default window context, several sub-windows would claim Ctrl+F4 at once and
    // Qt would treat it as ambiguous.
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(close, &QAction::triggered, sw, &QMdiSubWindow::close);
    sw->addAction(close);
}

// The parent must have been attached, and itself added if it is a submenu, before this runs,
// because its widget, menu and layout are read here. An object without a parent is left as it is.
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
            // Kept in d->menu because this object's own entries look for it there as pd->menu when
            // they are added.
            d->menu = new QMenu(gw_qs(d->text));
            d->menu->setProperty("gwcore", QVariant::fromValue((void*)c));
            // an entry's tip says why it is grey
            d->menu->setToolTipsVisible(true);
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
        // Null only for a submenu whose parent has neither a menu nor a menu bar.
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
            // The tool bar creates the button when the action is added, so it can be fetched only
            // now. The filter goes on the button because mouse and focus events reach the widget,
            // not the action.
            if (QWidget* bw = tb->widgetForAction(a))
                bw->installEventFilter(d->filter);
        }
        break;
    }
    default:
        if (!w)
            break;
        // Special parents come first. Otherwise the child goes into the parent's layout, failing
        // that becomes a child of its content widget, and failing that of its own widget. The last
        // two give it no position.
        if (pd->cls == GwTABCONTROL_CLASS)
        {
            // A page without text shows its name on the tab.
            if (auto* tw = qobject_cast<QTabWidget*>(pd->w.data()))
                tw->addTab(w, gw_qs(d->text.empty() ? d->name : d->text));
        }
        else if (pd->cls == GwMDICLIENT_CLASS && d->cls == GwMDICHILD_CLASS)
        {
            if (auto* area = qobject_cast<QMdiArea*>(pd->w.data()))
            {
                QMdiSubWindow* sw = area->addSubWindow(w);
                // addSubWindow sets this attribute on the window it creates. Left on, closing
                // would delete the sub-window and everything in it while d->w and d->content are
                // still in use.
                sw->setAttribute(Qt::WA_DeleteOnClose, false);
                bind_close_key(sw);
                sw->setProperty("gwcore", QVariant::fromValue((void*)c));
                sw->installEventFilter(d->filter);
                sw->setWindowTitle(gw_qs(d->title));
                // The filter moves from the inner widget to the sub-window, so the object does not
                // receive the events of both.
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
            // The layout keeps a menu bar above its contents, outside the column that addWidget
            // fills.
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
