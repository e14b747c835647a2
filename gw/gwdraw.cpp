// The drawing area: its widget, its drawing device and the device lock.
#include "gw/gwcore.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "gw/gwcore_p.h"
#include "gw/gwdc_p.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"

// ---- the drawing area widget ----------------------------------------------------------------------

class GwDrawWidget : public QWidget
{
public:
    // Drawing goes into a pixmap that the widget keeps, and the paint event copies that pixmap to
    // the window. Overlay lines are painted on the window alone, so they can change without
    // touching the picture.
    explicit GwDrawWidget(GwCore* c) : core(c)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        // Without tracking, Qt reports mouse moves only while a button is held.
        setMouseTracking(true);
        setMinimumSize(40, 30);
    }
    // The picture as drawn so far; null until ensure() has run once.
    QPixmap buffer;
    GwCore* core;
    bool painting = false; // drawing done while the window paints needs no further repaint
    // Items by layer number. The map's order makes a higher layer paint over a lower one.
    std::map<int, std::vector<GwOverlayItem>> overlay;
    bool overlayOnly = false; // the next paint only shows the overlay anew
    // Gives the buffer the widget's size, at least 1 x 1 because a painter cannot begin on a null
    // pixmap. A change of size drops the old picture and starts from white; at the same size
    // nothing is touched.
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
        // Compared before ensure() replaces the buffer: after a change of size the new one is
        // blank, so the expose must fire even if only the overlay was to be shown.
        const bool sameSize = buffer.size() == size().expandedTo(QSize(1, 1));
        ensure();
        if (!(overlayOnly && sameSize))
        {
            // While this is set, done() asks for no update. Otherwise an expose handler that draws
            // would schedule the next paint, which would fire the next expose, without end.
            painting = true;
            if (core)
                core->fire(GwCB_EXPOSE);
            painting = false;
        }
        overlayOnly = false;
        // Opened after the expose has been fired, so that the buffer copied here already holds
        // what its handlers drew.
        QPainter p(this);
        p.drawPixmap(0, 0, buffer);
        for (const auto& [layer, items] : overlay)
            for (const GwOverlayItem& it : items)
            {
                QPen pen(QColor((it.rgb >> 16) & 255, (it.rgb >> 8) & 255, it.rgb & 255));
                pen.setStyle(it.style == 1 ? Qt::DashLine : it.style == 2 ? Qt::DotLine : Qt::SolidLine);
                p.setPen(pen);
                // The corners may come in either order, as when a rubber band is pulled up and to
                // the left, so they are sorted: (30, 40) and (10, 20) give the rectangle from (10,
                // 20) to (30, 40).
                if (it.kind == GwOverlayItem::Frame)
                    p.drawRect(QRect(QPoint(std::min(it.x1, it.x2), std::min(it.y1, it.y2)),
                                     QPoint(std::max(it.x1, it.x2), std::max(it.y1, it.y2))));
                else
                    p.drawLine(it.x1, it.y1, it.x2, it.y2);
            }
    }
};

// ---- the drawing device -----------------------------------------------------------------------------

QPaintDevice* GwDCImpl::dev()
{
    // A widget target takes precedence over a plain device, and its buffer is brought to size here
    // so that drawing works before the first paint too. The result is null when neither is set;
    // the drawing methods test for that before they call p().
    if (target)
    {
        target->ensure();
        return &target->buffer;
    }
    return device;
}
QPainter& GwDCImpl::p()
{
    // Opened on first use and kept until done() may close it, so drawings under one lock share a
    // painter.
    if (!painter)
    {
        painter = std::make_unique<QPainter>(dev());
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    // Clip, pen and font are applied anew on each call. A setter therefore only stores its value,
    // and the value counts from the next drawing on, even with the painter already open. The brush
    // is not reset here: a method that sets one must put it back to NoBrush, or later outlines
    // under the same lock come out filled.
    if (clipped)
        painter->setClipRect(clip);
    else
        painter->setClipping(false);
    // in world units a line of width 1 is a tenth of a unit wide (0.1 mm on paper)
    QPen pen(fg);
    // For example, line width 2 at 5 device units per world unit gives 2 * 5 * 0.1 = 1 device
    // unit.
    pen.setWidthF(world ? lineWidth * scale * 0.1 : lineWidth);
    pen.setStyle(lineStyle == 1 ? Qt::DashLine : lineStyle == 2 ? Qt::DotLine : Qt::SolidLine);
    painter->setPen(pen);
    painter->setFont(font);
    return *painter;
}
void GwDCImpl::done()
{
    // Closes the painter unless a lock still holds it, then has the widget show the changed
    // buffer. update() only queues a paint, so several drawings in a row can end in a single one.
    if (locks == 0 && painter)
    {
        painter->end();
        painter.reset();
        if (target && !target->painting)
            target->update();
    }
}

static QColor parse_color(const char* c)
{
    if (!c)
        return Qt::black;
    // The definitions are asked first; a name they do not know goes to Qt as it stands. Null and
    // anything Qt cannot read become black.
    std::string named = gw_def_mgr()->color_spec(c);
    QColor q(Q(named.empty() ? c : named.c_str()));
    return q.isValid() ? q : QColor(Qt::black);
}

GwBaseDC::GwBaseDC() : d(new GwDCImpl) {}
GwBaseDC::~GwBaseDC()
{
    // The locks are dropped first because done() leaves the painter open while one is held, and
    // the painter must end before the state it belongs to is deleted.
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
    // Zero and negative widths become 1; a QPen of width 0 would be a hairline that ignores
    // scaling.
    d->lineWidth = w < 1 ? 1 : w;
}
void GwBaseDC::set_line_style(int s)
{
    d->lineStyle = s;
}
QFont gw_fixed_font()
{
    // The system's fixed font, unless the machine maps it to a font that does not say it is
    // fixed-pitch (some installed font sets do): then any font that does.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(f).fixedPitch())
        return f;
    // Second try: ask Qt for a monospace style by hint, at the point size of the system's font.
    QFont hinted;
    hinted.setStyleHint(QFont::Monospace);
    hinted.setFixedPitch(true);
    hinted.setPointSizeF(f.pointSizeF());
    if (QFontInfo(hinted).fixedPitch())
        return hinted;
    // Last try: the first family the database lists as both fixed-pitch and scalable, scalable so
    // that it can take the wanted size. If there is none, the system's font is used after all.
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family) && QFontDatabase::isSmoothlyScalable(family))
        {
            QFont g(family);
            g.setPointSizeF(f.pointSizeF());
            return g;
        }
    return f;
}
QFont gw_font_of(const std::string& form)
{
    // The form is family, point size and an optional "bold", split at commas: "Courier,12,bold"
    // gives Courier at 12 points in bold, and "Courier" alone gives 9 points, not bold.
    const QStringList fields = gw_qs(form).split(',');
    // "Monospace" names no font of its own: what the machine maps it to need not be fixed-pitch
    const bool generic = fields.value(0).trimmed().compare("Monospace", Qt::CaseInsensitive) == 0;
    QFont f = generic ? gw_fixed_font() : QFont(fields.value(0));
    f.setPointSize(fields.value(1, "9").toInt());
    f.setBold(fields.value(2).trimmed() == "bold");
    return f;
}
void GwBaseDC::set_font(const char* name)
{
    // A null name, or one without a font form, falls back to Sans at 9 points. font_name() still
    // returns the name that was asked for, not the fallback.
    const std::string named = name ? gw_def_mgr()->font_form(name) : "";
    d->font = gw_font_of(named.empty() ? "Sans,9" : named);
    d->fontName = name ? name : "";
}
void GwBaseDC::set_font(const char* family, int points, bool bold)
{
    QFont f(Q(family));
    f.setPointSize(points > 0 ? points : 9);
    f.setBold(bold);
    d->font = f;
    d->fontName.clear();
}
void GwBaseDC::clear()
{
    if (!d->dev())
        return;
    // The fill goes through p(), so while a clip is set only the part inside it is cleared.
    d->p().fillRect(QRect(0, 0, d->dev()->width(), d->dev()->height()), d->bg);
    d->done();
}
void GwBaseDC::draw_line(int x1, int y1, int x2, int y2)
{
    if (!d->dev())
        return;
    if (d->world)
        d->p().drawLine(QLineF(d->map(x1, y1), d->map(x2, y2)));
    else
        d->p().drawLine(x1, y1, x2, y2);
    d->done();
}
static QRect qr(const GwRectangle& r)
{
    return QRect(QPoint(r.x(), r.y()), QSize(r.width(), r.height()));
}
// a rectangle in world units on the device
static QRectF wr(const GwDCImpl* d, const GwRectangle& r)
{
    // Both corners are mapped and then put in order, because a turned y swaps top and bottom: with
    // wy1 = 100 and scale 1, y from 10 to 30 maps to 90 and 70, and normalized() makes 70 the top.
    return QRectF(d->map(r.x(), r.y()), d->map(r.x() + r.width(), r.y() + r.height())).normalized();
}
// A shape in its box: mapped from world units, or in pixels as given; `draw` takes either rectangle.
template <class Draw> static void draw_in_box(GwDCImpl* d, const GwRectangle& r, Draw draw)
{
    if (!d->dev())
        return;
    if (d->world)
        draw(wr(d, r));
    else
        draw(qr(r));
    d->done();
}
void GwBaseDC::draw_rectangle(const GwRectangle& r)
{
    draw_in_box(d, r, [this](const auto& box) { d->p().drawRect(box); });
}
void GwBaseDC::fill_rectangle(const GwRectangle& r)
{
    // fillRect paints no outline, so line width and style have no effect here, unlike in the other
    // filled shapes, which draw their edge with the pen.
    draw_in_box(d, r, [this](const auto& box) { d->p().fillRect(box, d->fg); });
}
void GwBaseDC::draw_ellipse(const GwRectangle& r)
{
    draw_in_box(d, r, [this](const auto& box) { d->p().drawEllipse(box); });
}
void GwBaseDC::fill_ellipse(const GwRectangle& r)
{
    draw_in_box(d, r,
                [this](const auto& box)
                {
                    QPainter& p = d->p();
                    p.setBrush(d->fg);
                    p.drawEllipse(box);
                    // p() does not reset the brush, so it is taken off here for the next outline
                    // drawn with the same painter.
                    p.setBrush(Qt::NoBrush);
                });
}
void GwBaseDC::draw_polyline(const GwPoint* pts, int n)
{
    if (!d->dev() || n < 2)
        return;
    // a chart hands over thousands of points per curve: one sized copy, only in the units needed
    if (d->world)
    {
        QVector<QPointF> v(n);
        for (int i = 0; i < n; ++i)
            v[i] = d->map(pts[i].x(), pts[i].y());
        d->p().drawPolyline(v.data(), n);
        d->done();
        return;
    }
    QVector<QPoint> iv(n);
    for (int i = 0; i < n; ++i)
        iv[i] = QPoint(pts[i].x(), pts[i].y());
    d->p().drawPolyline(iv.data(), n);
    d->done();
}
void GwBaseDC::fill_polygon(const GwPoint* pts, int n)
{
    if (!d->dev() || n < 3)
        return;
    // The pen draws the edge along with the fill. Qt's default odd-even rule applies: where the
    // outline crosses itself, areas enclosed twice stay empty.
    QPainter& p = d->p();
    p.setBrush(d->fg);
    if (d->world)
    {
        QVector<QPointF> v;
        for (int i = 0; i < n; ++i)
            v.push_back(d->map(pts[i].x(), pts[i].y()));
        p.drawPolygon(v.data(), n);
    }
    else
    {
        QVector<QPoint> v;
        for (int i = 0; i < n; ++i)
            v.push_back(QPoint(pts[i].x(), pts[i].y()));
        p.drawPolygon(v.data(), n);
    }
    p.setBrush(Qt::NoBrush);
    d->done();
}
namespace
{
// One row of a figure's pixels: x from x0 to x1 in row dy, relative to the point it is drawn around.
struct FigureSpan
{
    int dy, x0, x1;
};
// A figure as far from its point as this is drawn one by one.
constexpr int kFigureReach = 48;

// The pixels `figure` covers around (0, 0), drawn as the device would draw it; false when it is
// larger than kFigureReach or not of the foreground colour alone.
bool figure_spans(GwDCImpl* d, const std::function<void(int, int)>& figure, std::vector<FigureSpan>& spans)
{
    // The figure is drawn at the middle pixel of a square of 97 x 97, with 48 pixels to each side
    // of it.
    const int side = 2 * kFigureReach + 1;
    QImage probe(side, side, QImage::Format_ARGB32_Premultiplied);
    probe.fill(0);
    // The device's state is put aside and the probe put in its place, so that the figure, which
    // draws through the same GwBaseDC, lands on the probe. With the painter moved out, p() opens a
    // new one there. The clip is lifted because its rectangle is in the real device's coordinates.
    std::unique_ptr<QPainter> screen = std::move(d->painter);
    QPaintDevice* device = d->device;
    GwDrawWidget* target = d->target;
    const bool clipped = d->clipped;
    d->target = nullptr;
    d->device = &probe;
    d->clipped = false;
    figure(kFigureReach, kFigureReach);
    // The caller holds a lock, so done() inside the figure has left the probe's painter open. It
    // must end here, before the probe goes out of scope.
    if (d->painter)
        d->painter->end();
    d->painter = std::move(screen);
    d->device = device;
    d->target = target;
    d->clipped = clipped;
    const QRgb ink = d->fg.rgba();
    for (int y = 0; y < side; ++y)
    {
        const auto* row = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
        for (int x = 0; x < side;)
        {
            if (qAlpha(row[x]) == 0)
            {
                ++x;
                continue;
            }
            // A pixel on the border may mean that the figure goes on beyond the probe, and one of
            // another colour cannot be kept in a one-bit mask. Either way the caller has to draw
            // point by point. A translucent foreground fails this test as well, since the probe
            // holds premultiplied values and ink does not.
            if (y == 0 || y == side - 1 || x == 0 || row[x] != ink)
                return false;
            int e = x;
            while (e + 1 < side && row[e + 1] == ink)
                ++e;
            if (e == side - 1)
                return false;
            // Turned into offsets from the point: a run from x = 46 to 50 in row 45 becomes dy =
            // -3, x0 = -2, x1 = 2. Spans are added from the top row down, which draw_at_each
            // relies on.
            spans.push_back({y - kFigureReach, x - kFigureReach, e - kFigureReach});
            x = e + 1;
            if (x < side && qAlpha(row[x]) != 0)
                return false;
        }
    }
    return true;
}

// ORs a pattern of up to 128 bits into a row of bits from bit `at` on.
void or_pattern(std::uint64_t* row, int at, std::uint64_t lo, std::uint64_t hi)
{
    // Word and bit where the pattern starts: at = 130 is word 2, bit 2. The pattern then reaches
    // into words 2, 3 and 4, so the row needs room for two words past the first.
    const int w = at >> 6, s = at & 63;
    // Handled apart because shifting a 64-bit value by 64 is undefined in C++.
    if (s == 0)
    {
        row[w] |= lo;
        row[w + 1] |= hi;
        return;
    }
    row[w] |= lo << s;
    row[w + 1] |= (lo >> (64 - s)) | (hi << s);
    row[w + 2] |= hi >> (64 - s);
}
} // namespace

void GwBaseDC::draw_at_each(const GwRun* runs, int n, const std::function<void(int, int)>& figure)
{
    if (!d->dev() || !runs || n <= 0 || !figure)
        return;
    // one painter for the whole run
    ++d->locks;
    // Gives the lock back and finishes the drawing on every way out of the function, the early
    // returns included.
    struct Unlock
    {
        GwDCImpl* d;
        ~Unlock()
        {
            --d->locks;
            d->done();
        }
    } unlock{d};
    QPaintDevice* dev = d->dev();
    QPaintEngine* engine = d->p().paintEngine();
    std::vector<FigureSpan> spans;
    // On a screen's or an image's pixels the figure is the same set of pixels wherever it stands:
    // taken once, laid down at every point into one mask, drawn in one go. Elsewhere (paper, world
    // units) each point draws it.
    const bool pixels = !d->world && engine && engine->type() == QPaintEngine::Raster &&
                        d->painter->transform().isIdentity() && figure_spans(d, figure, spans);
    if (!pixels)
    {
        // The figure draws through the device itself; the lock taken above keeps one painter open
        // for all points.
        for (int i = 0; i < n; ++i)
            for (int y = runs[i].y0; y <= runs[i].y1; ++y)
                figure(runs[i].x, y);
        return;
    }
    // The figure left no pixels on the probe, so there is nothing to lay down.
    if (spans.empty())
        return;
    // the figure's rows as bit patterns from its left edge on, and for every band of its rows
    // (top to bottom) what they cover together: a point of a run adds the band of rows that
    // fall on the row below
    const int top = spans.front().dy, bottom = spans.back().dy, rows = bottom - top + 1;
    int left = 0, right = 0;
    // Both start at 0, so the range always includes the point's own column. The probe's border
    // test keeps offsets within -47 to 47, so a row has at most 95 bits and fits the two words of
    // Bits.
    for (const FigureSpan& f : spans)
        left = std::min(left, f.x0), right = std::max(right, f.x1);
    struct Bits
    {
        std::uint64_t lo = 0, hi = 0;
    };
    // A square table: entry d0 * rows + d1 holds figure rows d0 to d1 ORed together, counted from
    // the top row. Entries with d0 > d1 stay zero.
    std::vector<Bits> band(static_cast<std::size_t>(rows) * rows);
    // First the single rows, on the table's diagonal. Bit 0 is the figure's leftmost column.
    for (const FigureSpan& f : spans)
        for (int x = f.x0; x <= f.x1; ++x)
        {
            const int b = x - left;
            Bits& r = band[static_cast<std::size_t>(f.dy - top) * rows + (f.dy - top)];
            (b < 64 ? r.lo : r.hi) |= std::uint64_t(1) << (b & 63);
        }
    // Each longer band is the band one row shorter plus its last row. d1 goes upward, so the
    // shorter one is ready: rows 0 to 2 are rows 0 to 1 ORed with row 2.
    for (int d0 = 0; d0 < rows; ++d0)
        for (int d1 = d0 + 1; d1 < rows; ++d1)
        {
            Bits& r = band[static_cast<std::size_t>(d0) * rows + d1];
            const Bits& shorter = band[static_cast<std::size_t>(d0) * rows + d1 - 1];
            const Bits& last = band[static_cast<std::size_t>(d1) * rows + d1];
            r.lo = shorter.lo | last.lo;
            r.hi = shorter.hi | last.hi;
        }
    // the mask: where the runs' figures reach on the device, inside the cut
    int x0 = runs[0].x, x1 = x0, y0 = runs[0].y0, y1 = runs[0].y1;
    // The bounding box of all points; the figure's own reach is added to it below.
    for (int i = 1; i < n; ++i)
    {
        x0 = std::min(x0, runs[i].x), x1 = std::max(x1, runs[i].x);
        y0 = std::min(y0, runs[i].y0), y1 = std::max(y1, runs[i].y1);
    }
    QRect box = QRect(QPoint(x0 + left, y0 + top), QPoint(x1 + right, y1 + bottom)) &
                QRect(0, 0, dev->width(), dev->height());
    if (d->clipped)
        box &= d->clip;
    if (box.isEmpty())
        return;
    // two words of room on each side for the figures that stand over the mask's edges
    constexpr int kPad = 128;
    // Width rounded up to whole words, plus two words on the left and two on the right. A box 100
    // pixels wide takes 2 + 4 = 6 words a row.
    const int words = (box.width() + 63) / 64 + 4;
    std::vector<std::uint64_t> mask(static_cast<std::size_t>(words) * box.height());
    for (int i = 0; i < n; ++i)
    {
        const GwRun& r = runs[i];
        // Runs wholly beside the box are skipped. This also keeps the start bit below from being
        // negative: the figure is at most 95 wide and the padding is 128.
        if (r.x + right < box.left() || r.x + left > box.right())
            continue;
        const int at = r.x + left - box.left() + kPad;
        const int from = std::max(r.y0 + top, box.top()), to = std::min(r.y1 + bottom, box.bottom());
        // the rows that every row of the figure covers take the whole band, shifted into place once
        const int fullFrom = std::max(from, r.y0 + bottom), fullTo = std::min(to, r.y1 + top);
        // Device row y gets figure row dy from the point at y - dy, so the rows that count lie
        // between y - y1 and y - y0, cut to the figure's own. With a figure from -2 to 2 and a run
        // from 10 to 20, row 9 takes rows -2 and -1, from points 11 and 10.
        auto partial = [&](int y)
        {
            const int d0 = std::max(top, y - r.y1) - top, d1 = std::min(bottom, y - r.y0) - top;
            const Bits& b = band[static_cast<std::size_t>(d0) * rows + d1];
            or_pattern(&mask[static_cast<std::size_t>(y - box.top()) * words], at, b.lo, b.hi);
        };
        // The run is too short, or the box cuts it too closely, for any row to receive the whole
        // figure.
        if (fullFrom > fullTo)
        {
            for (int y = from; y <= to; ++y)
                partial(y);
            continue;
        }
        for (int y = from; y < fullFrom; ++y)
            partial(y);
        // The last entry of the first table row is the band of all figure rows. Its three shifted
        // words are the same for every full row, so they are worked out once, as or_pattern would.
        // For the run from 10 to 20 above, that serves rows 12 to 18.
        const Bits& all = band[static_cast<std::size_t>(rows) - 1];
        const int w = at >> 6, sh = at & 63;
        const std::uint64_t p0 = all.lo << sh, p1 = sh ? (all.lo >> (64 - sh)) | (all.hi << sh) : all.hi,
                            p2 = sh ? all.hi >> (64 - sh) : 0;
        std::uint64_t* m = &mask[static_cast<std::size_t>(fullFrom - box.top()) * words + w];
        for (int y = fullFrom; y <= fullTo; ++y, m += words)
        {
            m[0] |= p0;
            m[1] |= p1;
            m[2] |= p2;
        }
        for (int y = fullTo + 1; y <= to; ++y)
            partial(y);
    }
    QImage ink(box.width(), box.height(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(0);
    // The image format holds premultiplied colour, so the foreground is converted to match.
    const QRgb colour = qPremultiply(d->fg.rgba());
    // eight pixels a byte of the mask: each byte's pixels as a pattern of whole words
    static const auto* spread = []
    {
        // Built on the first call and kept from then on. Bit k of a byte stands for pixel k, so
        // byte 5 switches on pixels 0 and 2.
        auto* t = new std::array<std::array<QRgb, 8>, 256>;
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k)
                (*t)[b][k] = (b >> k) & 1 ? ~QRgb(0) : 0;
        return t;
    }();
    const int wholeBytes = box.width() / 8;
    for (int y = 0; y < box.height(); ++y)
    {
        auto* out = reinterpret_cast<QRgb*>(ink.scanLine(y));
        // Skips the two padding words, so bit 0 here is the box's left edge. Reading the words
        // byte by byte in pixel order relies on the low byte coming first in memory.
        const auto* row =
            reinterpret_cast<const unsigned char*>(&mask[static_cast<std::size_t>(y) * words + kPad / 64]);
        for (int j = 0; j < wholeBytes; ++j)
            if (const unsigned char b = row[j])
            {
                const std::array<QRgb, 8>& on = (*spread)[b];
                for (int k = 0; k < 8; ++k)
                    out[8 * j + k] = colour & on[k];
            }
        // The pixels after the last whole byte: at width 21 these are 16 to 20, from bits 0 to 4
        // of byte 2.
        for (int x = wholeBytes * 8; x < box.width(); ++x)
            if ((row[x / 8] >> (x % 8)) & 1)
                out[x] = colour;
    }
    QPainter& p = d->p();
    // Pixels left at zero are transparent and keep the picture beneath. Figures that overlap were
    // merged in the mask, so each pixel is painted once.
    p.drawImage(box.topLeft(), ink);
}

void GwBaseDC::draw_text(int x, int y, const char* text)
{
    if (!d->dev() || !text)
        return;
    // In world units wc_text does the work, so the text alignment applies. In device units the
    // text starts at x whatever the alignment.
    if (d->world)
    {
        d->done();
        wc_text(x, y, text);
        return;
    }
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
    // One bitmap pixel counts as one world unit, so the picture grows with the scale.
    if (d->world)
        d->p().drawPixmap(QRectF(d->map(x, y), QSizeF(d->len(pm.width()), d->len(pm.height()))), pm,
                          pm.rect());
    else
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
    if (d->world)
        d->p().drawPixmap(QRectF(d->map(x, y), d->map(x + w, y + h)).normalized(), pm, pm.rect());
    else
        d->p().drawPixmap(QRect(x, y, w, h), pm);
    d->done();
}
// Text is measured on the device it is drawn on: a printer's pixels are not the screen's.
int GwBaseDC::text_width(const char* text) const
{
    // The width is measured in device units, brought back to world units and rounded: 50 at scale
    // 4 is 12.5, returned as 13.
    if (d->world)
        return (int)(QFontMetricsF(d->font, d->dev()).horizontalAdvance(Q(text)) / d->scale + 0.5);
    return d->dev() ? QFontMetrics(d->font, d->dev()).horizontalAdvance(Q(text))
                    : QFontMetrics(d->font).horizontalAdvance(Q(text));
}
int GwBaseDC::text_height() const
{
    if (d->world)
        return (int)(QFontMetricsF(d->font, d->dev()).height() / d->scale + 0.5);
    return d->dev() ? QFontMetrics(d->font, d->dev()).height() : QFontMetrics(d->font).height();
}
int GwBaseDC::text_ascent() const
{
    if (d->world)
        return (int)(QFontMetricsF(d->font, d->dev()).ascent() / d->scale + 0.5);
    return d->dev() ? QFontMetrics(d->font, d->dev()).ascent() : QFontMetrics(d->font).ascent();
}
void GwBaseDC::set_clip(const GwRectangle* r)
{
    // The rectangle is kept in device units and is not mapped, even while world coordinates are
    // set.
    d->clipped = r != nullptr;
    if (r)
        d->clip = QRect(r->x(), r->y(), r->width(), r->height());
}
// A measure of the device drawn on; `none` while there is no device.
static int device_measure(GwDCImpl* d, int (QPaintDevice::*measure)() const, int none)
{
    QPaintDevice* p = d->dev();
    return p ? (p->*measure)() : none;
}
int GwBaseDC::dpi_x() const
{
    return device_measure(d, &QPaintDevice::logicalDpiX, 96);
}
int GwBaseDC::dpi_y() const
{
    return device_measure(d, &QPaintDevice::logicalDpiY, 96);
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
    // Makes the next paint skip the expose and show the stored picture with the new lines, unless
    // the widget's size has changed by then.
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
    return device_measure(d, &QPaintDevice::width, 0);
}
int GwBaseDC::dev_height() const
{
    return device_measure(d, &QPaintDevice::height, 0);
}
void GwBaseDC::flush()
{
    d->done();
}

// ---- world coordinates --------------------------------------------------------------------------------

void GwBaseDC::set_wc_rect(double x0, double y0, double x1, double y1)
{
    double w = x1 - x0, h = y1 - y0;
    QPaintDevice* p = d->dev();
    // An empty or reversed rectangle, or no device, leaves the earlier mapping as it was.
    if (!p || w <= 0 || h <= 0)
        return;
    d->world = true;
    d->wx0 = x0;
    d->wy0 = y0;
    d->wx1 = x1;
    d->wy1 = y1;
    // the whole rectangle fits on the device, one scale for both axes
    double sx = (p->width() - 1) / w, sy = (p->height() - 1) / h;
    // The smaller scale lets both directions fit. A world of 200 x 50 on 101 x 51 pixels gives 100
    // / 200 = 0.5 and 50 / 50 = 1, so 0.5 is used. A device one pixel wide or high would give 0,
    // which later divisions could not take, hence the 1 below.
    d->scale = sx < sy ? sx : sy;
    if (d->scale <= 0)
        d->scale = 1;
}
void GwBaseDC::set_y_turned(bool on)
{
    d->yTurned = on;
}
void GwBaseDC::clear_wc_rect()
{
    d->world = false;
    d->scale = 1;
}
double GwBaseDC::wc_width() const
{
    return d->world ? d->wx1 - d->wx0 : dev_width();
}
double GwBaseDC::wc_height() const
{
    return d->world ? d->wy1 - d->wy0 : dev_height();
}
void GwBaseDC::set_text_alignment(int align)
{
    d->align = align == GwALIGN_RIGHT ? GwALIGN_RIGHT : GwALIGN_LEFT;
}
int GwBaseDC::text_alignment() const
{
    return d->align;
}
void GwBaseDC::wc_text(double x, double y, const char* text)
{
    if (!d->dev() || !text)
        return;
    QString t = Q(text);
    QPointF at = d->map(x, y);
    QPainter& p = d->p();
    // The text's width is in device units, so it is taken off after mapping: a right end at 200
    // and a width of 50 start the text at 150.
    if (d->align == GwALIGN_RIGHT)
        at.rx() -= QFontMetricsF(d->font, d->dev()).horizontalAdvance(t);
    p.drawText(at, t);
    d->done();
}
void GwBaseDC::wc_line(double x1, double y1, double x2, double y2)
{
    if (!d->dev())
        return;
    d->p().drawLine(QLineF(d->map(x1, y1), d->map(x2, y2)));
    d->done();
}
void GwBaseDC::wc_rectangle(double x, double y, double w, double h, bool filled)
{
    if (!d->dev())
        return;
    QRectF r = QRectF(d->map(x, y), d->map(x + w, y + h)).normalized();
    if (filled)
        d->p().fillRect(r, d->fg);
    else
        d->p().drawRect(r);
    d->done();
}
bool GwBaseDC::wc_text_extent(const char* text, double& width, double& height) const
{
    QPaintDevice* p = d->dev();
    if (!p)
        return false;
    QFontMetricsF fm(d->font, p);
    double s = d->world ? d->scale : 1;
    width = fm.horizontalAdvance(Q(text)) / s;
    height = fm.height() / s;
    return true;
}
const std::string& GwBaseDC::font_name() const
{
    return d->fontName;
}

GwDeviceLock::GwDeviceLock(GwBaseDC* c) : dc(c)
{
    if (dc)
        dc->impl()->locks++;
}
GwDeviceLock::~GwDeviceLock()
{
    // Locks nest, and only the release of the last one closes the painter and shows the drawing.
    if (dc && --dc->impl()->locks <= 0)
    {
        dc->impl()->locks = 0;
        dc->impl()->done();
    }
}

namespace gwtest
{
static GwDrawWidget* drawing_widget(GwCore* area)
{
    // Null for no area and for one whose widget is not a drawing area.
    return area ? dynamic_cast<GwDrawWidget*>(area->impl()->w.data()) : nullptr;
}
bool grab_picture(GwCore* area, const char* pngPath)
{
    GwDrawWidget* w = drawing_widget(area);
    if (!w || !pngPath || w->buffer.isNull())
        return false;
    // Saves the buffer, so overlay lines are not in the file.
    return w->buffer.save(QString::fromLocal8Bit(pngPath), "PNG");
}
GwDimension picture_size(GwCore* area)
{
    GwDrawWidget* w = drawing_widget(area);
    if (!w || w->buffer.isNull())
        return GwDimension(0, 0);
    return GwDimension(w->buffer.width(), w->buffer.height());
}
} // namespace gwtest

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
    // Created on first request and owned by the GwCore, which hands out the same device from then
    // on; callers must not delete it.
    if (!d->dc)
    {
        d->dc = std::make_unique<GwBaseDC>();
        d->dc->impl()->target = dw;
    }
    return d->dc.get();
}
int GwCore::redraw()
{
    // Without this, a pending overlay change would let the next paint skip the expose. update()
    // only queues that paint, so the handlers run after this returns.
    if (auto* dw = dynamic_cast<GwDrawWidget*>(d->w.data()))
        dw->overlayOnly = false; // a new picture is asked for, not only the overlay
    if (d->w)
        d->w->update();
    return 1;
}
