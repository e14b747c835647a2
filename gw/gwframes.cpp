// Windows: modal loops and the test responder, results, help, and the MDI area.
#include "gw/gwcore.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTimer>

#include <vector>

#include "gw/gwcore_p.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "platform/platform.h"

// ---- frames, dialogs, boxes --------------------------------------------------------------------------

int GwCore::go()
{
    // Without a widget the answer is 0 at once: no create event is sent, nothing is recorded for a
    // test.
    if (!d->w)
        return 0;
    gw_send_create(this);
    // The result is cleared after gw_send_create and before the show, so a result set while the
    // window shows counts and one set earlier is dropped.
    d->result = 0;
    d->resultSet = false;
    gwtest::Action answer;
    bool answered = false;
    if (gwtest::enabled())
    {
        // A test must have its answer queued before the window opens. With none queued the window
        // is recorded with result -1 and not shown, so a test run cannot hang in a modal loop.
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
    // The stack holds addresses of local loops, the innermost at the back, which is the one
    // set_result() quits; the entry has to go before this function returns.
    d->loops.push_back(&loop);
    // Modality is set before show() because Qt ignores a change of it on a window that is already
    // visible.
    if (d->cls == GwDIALOGFRAME_CLASS || d->cls == GwMESSAGEBOX_CLASS)
        d->w->setWindowModality(Qt::ApplicationModal);
    show();
    // queued once the show is over: a window that opens another modal one while it shows (a list
    // fetched under the transfer window) is answered in its own loop, not in the nested one
    if (answered && d->w)
    {
        GwCore* self = this;
        QPointer<QWidget> guard = d->w;
        QTimer::singleShot(0, d->w,
                           [self, answer, guard]()
                           {
                               if (guard)
                                   answer(self);
                           });
    }
    // The loop is skipped only when the show itself brought a result and left the window hidden. A
    // quit() sent before exec() has no effect on it.
    if (!d->resultSet || d->w->isVisible())
        loop.exec();
    // While the object is being destroyed, its loop stack and its window's modality are left
    // alone.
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
        if (d->w)
            s.texts = gw_shown_texts(d->w);
        gwtest::record(s);
    }
    return d->result;
}
int GwCore::set_result(int r)
{
    // The value is stored before the loop is told to quit, since go() reads it as soon as exec()
    // returns.
    d->result = r;
    d->resultSet = true;
    if (!d->loops.empty())
        d->loops.back()->quit();
    return 1;
}
int GwCore::result() const
{
    return d->result;
}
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
int GwCore::buttons() const
{
    return d->buttons;
}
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
    // The name is kept in any case; the picture goes to the action if there is one, else to a
    // label (at 64 x 64) or a button.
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
GwString GwCore::help_id() const
{
    return GwString(d->helpId.c_str());
}
int GwCore::set_help_id(const char* id)
{
    d->helpId = id ? id : "";
    return 1;
}
GwString GwCore::help_file() const
{
    // An object without a help file of its own uses that of its nearest ancestor that has one; the
    // result is empty when none has. Setting an empty name therefore switches back to inheriting.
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

// ---- MDI
// ---------------------------------------------------------------------------------------------------

static QMdiArea* mdi_area(const GwCoreImpl* d)
{
    // Depth first: the object's own widget is tried, then each child's subtree in order, and the
    // first area found wins.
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
int GwCore::tile(int mode)
{
    QMdiArea* a = mdi_area(d);
    if (!a)
        return 0;
    // Our own tiling: Qt's keeps each window's minimum size and so lets windows run past the
    // area. Here every window gets one cell of a grid that fills the area, and no more.
    std::vector<QMdiSubWindow*> wins;
    for (QMdiSubWindow* s : a->subWindowList())
        if (s->isVisible() && !s->isMinimized())
            wins.push_back(s);
    // Nothing to tile still counts as success; 0 is kept for a frame without an MDI area.
    if (wins.empty())
        return 1;
    const int n = (int)wins.size();
    // side by side the windows stand in columns, one under another in rows; a fourth window
    // starts a second band, the bands share the other direction
    int bands = 1;
    // Ends with the whole part of the square root of n: 3 windows give 1 band, 4 to 8 give 2, 9
    // give 3.
    while ((bands + 1) * (bands + 1) <= n)
        ++bands;
    const bool rows = mode == 2;
    const QRect area = a->viewport()->rect();
    const int across = rows ? area.width() : area.height();
    const int along = rows ? area.height() : area.width();
    int i = 0;
    for (int b = 0; b < bands; ++b)
    {
        // the later bands take the windows left over
        const int inBand = n / bands + (b >= bands - n % bands ? 1 : 0);
        // Edges come from the running product, not from a rounded cell size, so neighbouring cells
        // meet and the last one ends at the area's edge: 100 pixels in 3 parts give edges 0, 33,
        // 66, 100. Seven windows make bands of 3 and 4.
        const int a0 = across * b / bands, a1 = across * (b + 1) / bands;
        for (int k = 0; k < inBand; ++k, ++i)
        {
            const int l0 = along * k / inBand, l1 = along * (k + 1) / inBand;
            const QRect cell = rows ? QRect(area.x() + a0, area.y() + l0, a1 - a0, l1 - l0)
                                    : QRect(area.x() + l0, area.y() + a0, l1 - l0, a1 - a0);
            QMdiSubWindow* s = wins[(size_t)i];
            if (s->isMaximized())
                s->showNormal();
            // Without the smaller minimum setGeometry() would keep the window larger than its
            // cell. The minimum stays lowered afterwards.
            s->setMinimumSize(s->minimumSize().boundedTo(cell.size()));
            s->setGeometry(cell);
        }
    }
    return 1;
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
int GwCore::restore()
{
    return deiconify();
}
int GwCore::is_iconic() const
{
    return d->w && d->w->isMinimized() ? 1 : 0;
}
int GwCore::framestate() const
{
    if (!d->w)
        return 0;
    // Minimized is tested first because a Qt window can carry the minimized and maximized states
    // together.
    if (d->w->isMinimized())
        return 1;
    if (d->w->isMaximized())
        return 2;
    return 0;
}
