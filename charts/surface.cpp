/*
 * Draws charts on a device context, screen or printer, by turning chart coordinates into device
 * coordinates. SetOrigin sets the shift for later drawing, and fill decides between filled and
 * outlined shapes. The font last set is remembered, so that measuring with another one can put it
 * back. Size and resolution have fallback values without a device; drawing needs one.
 */
#include "charts/surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gw/gwdc.h"

int OGwChartSurface::Width() const
{
    return dc ? dc->dev_width() : 0;
}
int OGwChartSurface::Height() const
{
    return dc ? dc->dev_height() : 0;
}
int OGwChartSurface::MetricX() const
{
    return dc ? dc->dpi_x() : 96;
}
int OGwChartSurface::MetricY() const
{
    return dc ? dc->dpi_y() : 96;
}
void OGwChartSurface::SetOrigin(int x, int y)
{
    ox = x;
    oy = y;
}
void OGwChartSurface::SetClip(const GwRectangle& r)
{
    // The origin is added now, so a later SetOrigin does not move a clip already set.
    GwRectangle moved(r.x() + ox, r.y() + oy, r.width(), r.height());
    dc->set_clip(&moved);
}
void OGwChartSurface::SetForeground(const std::string& c)
{
    dc->set_foreground(c.c_str());
}
void OGwChartSurface::SetBackground(const std::string& c)
{
    dc->set_background(c.c_str());
}
void OGwChartSurface::SetLineType(int t)
{
    dc->set_line_style(t);
}
void OGwChartSurface::SetLineWidth(int w)
{
    // a width counts screen pixels: on paper a line is as thick as on the screen, not a hairline
    const int perPixel = std::max(1, (MetricX() + 48) / 96);
    // At 600 dpi (600 + 48) / 96 gives 6, so width 2 becomes 12; at 96 dpi the factor is 1.
    dc->set_line_width(w * perPixel);
}
void OGwChartSurface::SetFont(const std::string& f)
{
    dc->set_font(f.c_str());
    font = f;
}
void OGwChartSurface::Line(int x1, int y1, int x2, int y2)
{
    dc->draw_line(x1 + ox, y1 + oy, x2 + ox, y2 + oy);
}
void OGwChartSurface::Polyline(const GwPoint* pts, int n)
{
    // Without a shift the caller's points go out directly, with no copy.
    if (ox == 0 && oy == 0)
    {
        dc->draw_polyline(pts, n);
        return;
    }
    std::vector<GwPoint> v(pts, pts + n);
    for (GwPoint& p : v)
        p = GwPoint(p.x() + ox, p.y() + oy);
    dc->draw_polyline(v.data(), n);
}
void OGwChartSurface::Rectangle(int x1, int y1, int x2, int y2)
{
    // The corners may come in either order: (10, 5) and (4, 9) give x 4, y 5, width 6, height 4.
    // Filled, it is 7 by 5, to take in the far column and row.
    GwRectangle r(std::min(x1, x2) + ox, std::min(y1, y2) + oy, std::abs(x2 - x1), std::abs(y2 - y1));
    if (fill)
        dc->fill_rectangle(GwRectangle(r.x(), r.y(), r.width() + 1, r.height() + 1));
    else
        dc->draw_rectangle(r);
}
void OGwChartSurface::Polygon(const GwPoint* pts, int n)
{
    std::vector<GwPoint> v(pts, pts + n);
    for (GwPoint& p : v)
        p = GwPoint(p.x() + ox, p.y() + oy);
    if (fill)
        dc->fill_polygon(v.data(), n);
    else
        dc->draw_polyline(v.data(), n);
}
void OGwChartSurface::Circle(int cx, int cy, int r)
{
    GwRectangle box(cx - r + ox, cy - r + oy, 2 * r, 2 * r);
    if (fill)
        dc->fill_ellipse(box);
    else
        dc->draw_ellipse(box);
}
void OGwChartSurface::Text(double x, double y, const std::string& text)
{
    // The anchor needs the text's size on this device: a printer's font is many times the
    // pixels of the screen's, and a text placed by the screen's size runs into its axis.
    double w = dc->text_width(text.c_str()), h = dc->text_height();
    double asc = dc->text_ascent();
    if (double dw, dh; dc->wc_text_extent(text.c_str(), dw, dh) && h > 0)
    {
        // The ascent belongs to the first height, so it is scaled along: 12 of 16 becomes 11.25 of
        // 15. The check on h keeps a zero height out of this division.
        asc = asc * dh / h;
        w = dw;
        h = dh;
    }
    double left = x, top = y;
    switch (anchor)
    {
    case OAnker::CentreTop:
        left = x - w / 2.0;
        break;
    case OAnker::CentreBottom:
        left = x - w / 2.0;
        top = y - h;
        break;
    case OAnker::LeftTop:
        break;
    case OAnker::LeftBottom:
        top = y - h;
        break;
    case OAnker::RightMiddle:
        left = x - w;
        top = y - h / 2.0;
        break;
    }
    // The ascent leads from the text's top to its baseline. RightMiddle at (100, 50) with w 30, h
    // 12 and asc 9 gives left 70, top 44 and baseline 53, before the origin is added.
    dc->draw_text(static_cast<int>(std::lround(left)) + ox, static_cast<int>(std::lround(top + asc)) + oy,
                  text.c_str());
}
void OGwChartSurface::Bitmap(int x, int y, const std::string& name, int w, int h)
{
    dc->draw_bitmap(x + ox, y + oy, name.c_str(), w, h);
}
int OGwChartSurface::TextWidth(const std::string& f, const std::string& text)
{
    dc->set_font(f.c_str());
    const int w = dc->text_width(text.c_str());
    // Without this the next Text would be drawn in the font that was only measured.
    dc->set_font(font.c_str());
    return w;
}
int OGwChartSurface::FontHeight(const std::string& f)
{
    dc->set_font(f.c_str());
    const int h = dc->text_height();
    dc->set_font(font.c_str());
    return h;
}

void OGwChartSurface::Figures(const GwRun* runs, int n, const std::function<void(int x, int y)>& figure)
{
    if (n <= 0)
        return;
    // the kit takes the figure's pixels once and lays them down at every point
    std::vector<GwRun> v(runs, runs + n);
    // Runs go out shifted and points come back unshifted: with ox 40, x 10 is passed as 50 and
    // figure gets 10 again. A figure drawn through this surface thus has the origin added once,
    // not twice.
    for (GwRun& r : v)
        r = GwRun{r.x + ox, r.y0 + oy, r.y1 + oy};
    dc->draw_at_each(v.data(), n, [&](int x, int y) { figure(x - ox, y - oy); });
}
