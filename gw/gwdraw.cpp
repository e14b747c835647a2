// The drawing area: its widget, its drawing device and the device lock.
#include "gw/gwcore.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <map>
#include <memory>

#include "gw/gwcore_p.h"
#include "gw/gwrcmgr.h"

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
    std::map<int, std::vector<GwOverlayItem>> overlay;
    bool overlayOnly = false; // the next paint only shows the overlay anew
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
        const bool sameSize = buffer.size() == size().expandedTo(QSize(1, 1));
        ensure();
        if (!(overlayOnly && sameSize))
        {
            painting = true;
            if (core)
                core->fire(GwCB_EXPOSE);
            painting = false;
        }
        overlayOnly = false;
        QPainter p(this);
        p.drawPixmap(0, 0, buffer);
        for (const auto& [layer, items] : overlay)
            for (const GwOverlayItem& it : items)
            {
                QPen pen(QColor((it.rgb >> 16) & 255, (it.rgb >> 8) & 255, it.rgb & 255));
                pen.setStyle(it.style == 1 ? Qt::DashLine : it.style == 2 ? Qt::DotLine : Qt::SolidLine);
                p.setPen(pen);
                if (it.kind == GwOverlayItem::Frame)
                    p.drawRect(QRect(QPoint(std::min(it.x1, it.x2), std::min(it.y1, it.y2)),
                                     QPoint(std::max(it.x1, it.x2), std::max(it.y1, it.y2))));
                else
                    p.drawLine(it.x1, it.y1, it.x2, it.y2);
            }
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
    bool clipped = false;
    QRect clip;
    QPainter& p()
    {
        if (!painter)
        {
            painter = std::make_unique<QPainter>(dev());
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
        if (clipped)
            painter->setClipRect(clip);
        else
            painter->setClipping(false);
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
void GwBaseDC::set_foreground(const char* c)
{
    d->fg = parse_color(c);
}
void GwBaseDC::set_foreground(unsigned rgb)
{
    d->fg = QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}
void GwBaseDC::set_background(const char* c)
{
    d->bg = parse_color(c);
}
void GwBaseDC::set_background(unsigned rgb)
{
    d->bg = QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}
void GwBaseDC::set_line_width(int w)
{
    d->lineWidth = w < 1 ? 1 : w;
}
void GwBaseDC::set_line_style(int s)
{
    d->lineStyle = s;
}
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
void GwBaseDC::draw_bitmap(int x, int y, const char* name, int w, int h)
{
    if (!d->dev() || !name || w <= 0 || h <= 0)
        return;
    QPixmap pm(Q(gw_def_mgr()->bitmap_file(name).c_str()));
    if (pm.isNull())
        return;
    d->p().setRenderHint(QPainter::SmoothPixmapTransform);
    d->p().drawPixmap(QRect(x, y, w, h), pm);
    d->done();
}
int GwBaseDC::text_width(const char* text) const
{
    return QFontMetrics(d->font).horizontalAdvance(Q(text));
}
int GwBaseDC::text_height() const
{
    return QFontMetrics(d->font).height();
}
int GwBaseDC::text_ascent() const
{
    return QFontMetrics(d->font).ascent();
}
void GwBaseDC::set_clip(const GwRectangle* r)
{
    d->clipped = r != nullptr;
    if (r)
        d->clip = QRect(r->x(), r->y(), r->width(), r->height());
}
int GwBaseDC::dpi_x() const
{
    QPaintDevice* p = d->dev();
    return p ? p->logicalDpiX() : 96;
}
int GwBaseDC::dpi_y() const
{
    QPaintDevice* p = d->dev();
    return p ? p->logicalDpiY() : 96;
}
void GwBaseDC::set_overlay(int layer, const std::vector<GwOverlayItem>& items)
{
    GwDrawWidget* w = d->target;
    if (!w)
        return;
    if (items.empty())
        w->overlay.erase(layer);
    else
        w->overlay[layer] = items;
    w->overlayOnly = true;
    w->update();
}
std::vector<GwOverlayItem> GwBaseDC::overlay(int layer) const
{
    GwDrawWidget* w = d->target;
    if (!w)
        return {};
    auto it = w->overlay.find(layer);
    return it == w->overlay.end() ? std::vector<GwOverlayItem>() : it->second;
}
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
void GwBaseDC::flush()
{
    d->done();
}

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

QWidget* gw_make_drawing_area(GwCore* c)
{
    return new GwDrawWidget(c);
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
    if (auto* dw = dynamic_cast<GwDrawWidget*>(d->w.data()))
        dw->overlayOnly = false; // a new picture is asked for, not only the overlay
    if (d->w)
        d->w->update();
    return 1;
}
