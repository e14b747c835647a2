#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/diagramm.h"

namespace
{
// Liang-Barsky: cuts the segment to the rectangle; false when nothing of it is inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double l, double t, double r, double b)
{
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - l, r - x1, y1 - t, b - y1};
    for (int i = 0; i < 4; ++i)
    {
        if (p[i] == 0)
        {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double u = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        if (t0 > t1)
            return false;
    }
    const double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy, nx2 = x1 + t1 * dx, ny2 = y1 + t1 * dy;
    x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
    return true;
}
} // namespace

OKurve::OKurve(OXAchse* x, OYAchse* y, ODynObjArray* xc, ODynObjArray* yc, int first, int limit)
    : xAxis(x), yAxis(y), xChannel(xc), yChannel(yc), firstSample(first), sampleLimit(limit)
{
}

void OKurve::SetAttributes(int lt, const std::string& c, int lw, int mt, int ms, const std::string& n)
{
    lineType = lt;
    colour = c;
    lineWidth = lw;
    markerType = mt;
    markerSize = savedMarkerSize = ms;
    name = n;
}

int OKurve::SampleCount() const
{
    if (!yChannel)
        return 0;
    int n = yChannel->Count();
    if (xChannel)
        n = std::min(n, xChannel->Count());
    return n;
}

double OKurve::XValue(int i) const
{
    if (!xChannel)
        return yChannel ? i * yChannel->xStep + yChannel->xOffset : 0.0;
    return xChannel->RawAt(i) * xChannel->yFactor + xChannel->yOffset;
}

double OKurve::YValue(int i) const
{
    return yChannel ? yChannel->ValueAt(i) * yChannel->yFactor + yChannel->yOffset : 0.0;
}

int OKurve::GetExtents(double& x0, double& x1, double& y0, double& y1) const
{
    x0 = x1 = y0 = y1 = 0.0;
    if (!yChannel)
        return 0;
    const int n = SampleCount();
    for (int i = 0; i < n; ++i)
    {
        const double x = XValue(i), y = YValue(i);
        if (i == 0)
        {
            x0 = x1 = x;
            y0 = y1 = y;
        }
        else
        {
            x0 = Min(x0, x), x1 = Max(x1, x), y0 = Min(y0, y), y1 = Max(y1, y);
        }
    }
    return 1;
}

void OKurve::SampleWindow(double xlo, double xhi, int& first, int& last) const
{
    // last is one past the end
    const int n = std::min(SampleCount(), sampleLimit);
    first = std::max(0, firstSample);
    last = n;
    if (!IndexedX() || first >= last)
        return;
    // x grows with the index here: only the samples in the window and one on each side count
    const double step = yChannel->xStep, off = yChannel->xOffset;
    const double a = std::floor((xlo - off) / step) - 1, b = std::ceil((xhi - off) / step) + 2;
    if (a > first)
        first = a >= last ? last : static_cast<int>(a);
    if (b < last)
        last = b <= first ? first : static_cast<int>(b);
}

void OKurve::Marker(OChartSurface& s, int cx, int cy)
{
    const int shape = markerType & 0x7F;
    if (shape == 0 || shape > 7)
        return;
    BeginMarkers(s);
    MarkerShape(s, cx, cy);
    EndMarkers(s);
}

void OKurve::BeginMarkers(OChartSurface& s)
{
    s.SetLineType(0);
    s.SetLineWidth(1);
    s.SetFill((markerType & 0x80) != 0);
}

void OKurve::EndMarkers(OChartSurface& s)
{
    s.SetFill(false);
    s.SetLineType(lineType);
    s.SetLineWidth(lineWidth);
}

void OKurve::MarkerShape(OChartSurface& s, int cx, int cy)
{
    const int r = static_cast<int>(markerSize / 2.0);
    switch (markerType & 0x7F)
    {
    case 1:
        s.Circle(cx, cy, r);
        break;
    case 2:
    {
        const GwPoint p[] = {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
        s.Polygon(p, 5);
        break;
    }
    case 3:
        s.Rectangle(cx - r, cy - r, cx + r, cy + r);
        break;
    case 4:
    {
        const GwPoint p[] = {{cx, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}, {cx, cy - r}};
        s.Polygon(p, 4);
        break;
    }
    case 5:
    {
        const GwPoint p[] = {{cx, cy + r}, {cx - r, cy - r}, {cx + r, cy - r}, {cx, cy + r}};
        s.Polygon(p, 4);
        break;
    }
    case 6:
        s.Line(cx - r, cy - r, cx + r, cy + r);
        s.Line(cx - r, cy + r, cx + r, cy - r);
        break;
    case 7:
        s.Line(cx, cy - r, cx, cy + r);
        s.Line(cx - r, cy, cx + r, cy);
        break;
    }
}

void OKurve::Draw(OChartSurface& s, const GwRectangle& plot)
{
    s.SetLineType(lineType);
    s.SetLineWidth(lineWidth);
    s.SetForeground(colour);
    s.SetBackground(background);
    if (!yChannel || !xAxis || !yAxis)
        return;
    const double a = xAxis->Min(), b = xAxis->Max();
    const double xlo = a - 0.1 * (b - a), xhi = b + 0.1 * (b - a);
    int first, last;
    SampleWindow(xlo, xhi, first, last);
    if (last - first < 2)
        return;

    // Reduce to what the pixels can show: within one pixel column the samples' first, lowest,
    // highest and last points in their order, so a long trace costs a few points per column.
    std::vector<GwPoint>& pts = points;
    pts.clear();
    pts.reserve(static_cast<std::size_t>(std::min(last - first, 4 * (plot.width() + 4))));
    const bool indexed = IndexedX() && !xAxis->IsLog();
    columns.clear();
    if (indexed)
        columnKey = ScaleKey();
    const double step = yChannel->xStep, off = yChannel->xOffset, fac = yChannel->yFactor,
                 yoff = yChannel->yOffset;
    const double xmin = xAxis->Min(), xscale = xAxis->Scale();
    const int xorigin = xAxis->Origin();
    const OPixelMap xmap(xAxis, false), ymap(yAxis, true);
    // one column's points: its first, then its extremes in their order, then its last
    auto column = [&](int fx, int fy, int ay, int by, int lx, int ly)
    {
        pts.emplace_back(fx, fy);
        if (ay != fy)
            pts.emplace_back(fx, ay);
        if (by != pts.back().y())
            pts.emplace_back(fx, by);
        if (lx != pts.back().x() || ly != pts.back().y())
            pts.emplace_back(lx, ly);
    };
    const int shape = markerType & 0x7F;
    const bool marked = shape > 0 && shape <= 7;
    const double inf = std::numeric_limits<double>::infinity();
    auto pixelOf = [&](int i) { return xorigin + OAchse::ToPixel((i * step + off - xmin) * xscale + 0.5); };
    if (indexed && xscale > 0)
    {
        columns.reserve(static_cast<std::size_t>(plot.width() + 8));
        // the column's samples found by arithmetic, their extremes by one tight pass
        for (int i = first; i < last;)
        {
            const int px = pixelOf(i);
            const double guess = ((px - xorigin + 0.5) / xscale + xmin - off) / step;
            int j = guess >= last ? last : std::max(i + 1, static_cast<int>(std::ceil(guess)));
            while (j < last && pixelOf(j) == px)
                ++j;
            while (j > i + 1 && pixelOf(j - 1) != px)
                --j;
            double lo, hi, step = inf;
            bool lowFirst;
            if (marked)
                yChannel->Extremes(i, j, lo, hi, lowFirst, step);
            else
                yChannel->Extremes(i, j, lo, hi, lowFirst);
            lo = lo * fac + yoff;
            hi = hi * fac + yoff;
            if (fac < 0)
            {
                std::swap(lo, hi);
                lowFirst = !lowFirst;
            }
            const int fy = ymap(YValue(i)), ly = ymap(YValue(j - 1));
            const int loy = ymap(lo), hiy = ymap(hi);
            if (lowFirst && lo < hi)
                column(px, fy, loy, hiy, px, ly);
            else
                column(px, fy, hiy, loy, px, ly);
            columns.push_back({px, i, j, std::min(loy, hiy), std::max(loy, hiy), step});
            i = j;
        }
    }
    else
    {
        bool open = false;
        int col = 0;
        double fv = 0, lov = 0, hiv = 0, lv = 0;
        int fIdx = 0, loIdx = 0, hiIdx = 0, lIdx = 0;
        // the samples of a column share its pixel x
        auto flush = [&]()
        {
            const bool lowFirst = loIdx < hiIdx;
            column(col, ymap(fv), ymap(lowFirst ? lov : hiv), ymap(lowFirst ? hiv : lov), col, ymap(lv));
            if (indexed)
                columns.push_back({col, fIdx, lIdx + 1, std::min(ymap(lov), ymap(hiv)),
                                   std::max(ymap(lov), ymap(hiv)), inf});
        };
        for (int i = first; i < last; ++i)
        {
            const double y = yChannel->ValueAt(i) * fac + yoff;
            const int px = indexed ? pixelOf(i) : xmap(XValue(i));
            if (open && px == col)
            {
                if (y > hiv)
                    hiv = y, hiIdx = i;
                if (y < lov)
                    lov = y, loIdx = i;
                lv = y, lIdx = i;
                continue;
            }
            if (open)
                flush();
            open = true;
            col = px;
            fv = lov = hiv = lv = y;
            fIdx = loIdx = hiIdx = lIdx = i;
        }
        if (open)
            flush();
    }

    const double L = plot.x() - 1, T = plot.y() - 1, R = plot.x() + plot.width(),
                 B = plot.y() + plot.height();
    // The window: the axes' ranges widened by a tenth on each side. A segment with neither end
    // inside it is left out, however it crosses the plot.
    const double c = yAxis->Min(), d = yAxis->Max();
    const double ylo = c - 0.1 * (d - c), yhi = d + 0.1 * (d - c);
    const double wl = xAxis->IsLog() && xlo <= 0 ? -inf : xmap(xlo), wr = xmap(xhi);
    const double wb = yAxis->IsLog() && ylo <= 0 ? inf : ymap(ylo), wt = ymap(yhi);
    auto inWindow = [&](double x, double y) { return wl < x && x < wr && wt < y && y < wb; };
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (const GwPoint& p : pts)
    {
        left = std::min(left, p.x()), right = std::max(right, p.x());
        top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
    }
    if (left >= L && right <= R && top >= T && bottom <= B)
    {
        // all of it inside the plot: one line through every point
        if (pts.size() >= 2)
            s.Polyline(pts.data(), static_cast<int>(pts.size()));
    }
    else
    {
        // Each segment cut to the plot, so one that crosses it with both ends outside still shows.
        std::vector<GwPoint> run;
        auto endRun = [&]()
        {
            if (run.size() >= 2)
                s.Polyline(run.data(), static_cast<int>(run.size()));
            run.clear();
        };
        for (std::size_t k = 1; k < pts.size(); ++k)
        {
            double x1 = pts[k - 1].x(), y1 = pts[k - 1].y(), x2 = pts[k].x(), y2 = pts[k].y();
            const bool whole1 = x1 >= L && x1 <= R && y1 >= T && y1 <= B;
            if ((!inWindow(x1, y1) && !inWindow(x2, y2)) || !clipSegment(x1, y1, x2, y2, L, T, R, B))
            {
                endRun();
                continue;
            }
            const GwPoint a1(static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)));
            const GwPoint a2(static_cast<int>(std::lround(x2)), static_cast<int>(std::lround(y2)));
            if (!whole1 || run.empty())
            {
                endRun();
                run.push_back(a1);
            }
            run.push_back(a2);
            const bool whole2 = x2 == pts[k].x() && y2 == pts[k].y();
            if (!whole2)
                endRun();
        }
        endRun();
    }

    // a marker on every sample, not on the column's few points: the first one, then each one that
    // ends a segment drawn. Where samples stand closer than a marker, many fall on one spot: the
    // spots go to the surface as runs down a pixel column, and a spot counts once.
    if (!marked)
        return;
    std::vector<GwRun>& runs = markerRuns;
    runs.clear();
    // the spots x, y0 to y1, joined to the run before when they meet it
    auto spots = [&](int x, int y0, int y1)
    {
        GwRun* r = runs.empty() ? nullptr : &runs.back();
        if (r && r->x == x && y0 <= r->y1 + 1 && y1 >= r->y0 - 1)
        {
            r->y0 = std::min(r->y0, y0);
            r->y1 = std::max(r->y1, y1);
        }
        else
            runs.push_back({x, y0, y1});
    };
    bool previousInside = false;
    if (indexed && !yAxis->IsLog() && !columns.empty())
    {
        // A column whose samples all lie in the window and step at most a pixel from one to the
        // next has a spot on every row from its top to its bottom: no sample needs mapping.
        const double pixelsPerValue = std::abs(fac * yAxis->Scale());
        for (const Column& col : columns)
        {
            const bool inside = wl < col.x && col.x < wr && wt < col.top && col.bottom < wb;
            if (inside && (col.bottom - col.top <= 1 || col.step * pixelsPerValue < 0.999))
            {
                spots(col.x, col.top, col.bottom);
                previousInside = true;
                continue;
            }
            for (int i = col.first; i < col.last; ++i)
            {
                const int py = ymap(YValue(i));
                const bool in = inWindow(col.x, py);
                if (i == first || in || previousInside)
                    spots(col.x, py, py);
                previousInside = in;
            }
        }
    }
    else
        for (int i = first; i < last; ++i)
        {
            const int px = xmap(XValue(i)), py = ymap(YValue(i));
            const bool inside = inWindow(px, py);
            if (i == first || inside || previousInside)
                spots(px, py, py);
            previousInside = inside;
        }
    BeginMarkers(s);
    s.Figures(runs.data(), static_cast<int>(runs.size()), [&](int x, int y) { MarkerShape(s, x, y); });
    EndMarkers(s);
}

std::array<double, 6> OKurve::ScaleKey() const
{
    return {static_cast<double>(xAxis->Origin()),
            xAxis->Scale(),
            xAxis->Min(),
            static_cast<double>(yAxis->Origin()),
            yAxis->Scale(),
            yAxis->Min() + static_cast<double>(SampleCount()) * 1e-300};
}

bool OKurve::FindNearest(int x, int y, GwPoint& pos, double& xv, double& yv, double& dist) const
{
    if (!yChannel || !xAxis || !yAxis)
        return false;
    const int n = std::min(SampleCount(), sampleLimit);
    const int first = std::max(0, firstSample);
    if (first >= n)
        return false;
    const OPixelMap xmap(xAxis, false), ymap(yAxis, true);
    const double fac = yChannel->yFactor, yoff = yChannel->yOffset;
    // squared pixel distances: whole numbers, exact in a double, so ties are ties
    double best = std::numeric_limits<double>::infinity();
    int bestIdx = -1;
    auto offer = [&](int i, double d2)
    {
        if (d2 < best || (d2 == best && i < bestIdx))
            best = d2, bestIdx = i;
    };
    auto consider = [&](int i)
    {
        const double dx = xmap(XValue(i)) - x, dy = ymap(yChannel->ValueAt(i) * fac + yoff) - y;
        offer(i, dx * dx + dy * dy);
    };
    if (IndexedX() && !columns.empty() && columnKey == ScaleKey())
    {
        // column by column outwards from the mouse; a column whose pixel rows cannot come nearer
        // than the best found is passed over without looking at its samples
        auto it = std::lower_bound(columns.begin(), columns.end(), x,
                                   [](const Column& c, int v) { return c.x < v; });
        std::ptrdiff_t right = it - columns.begin(), left = right - 1;
        const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(columns.size());
        auto visit = [&](const Column& c)
        {
            const int dy = y < c.top ? c.top - y : y > c.bottom ? y - c.bottom : 0;
            const double dx = c.x - x, dx2 = dx * dx;
            if (dx2 + double(dy) * dy > best)
                return;
            // every sample of a column stands at its x
            const int from = std::max(c.first, first), to = std::min(c.last, n);
            for (int i = from; i < to; ++i)
            {
                const double d = ymap(yChannel->ValueAt(i) * fac + yoff) - y;
                offer(i, dx2 + d * d);
            }
        };
        while (left >= 0 || right < count)
        {
            const double dl = left >= 0 ? std::abs(columns[left].x - x) : 1e300;
            const double dr = right < count ? std::abs(columns[right].x - x) : 1e300;
            const double dmin = std::min(dl, dr);
            if (dmin * dmin > best)
                break;
            if (dl <= dr)
                visit(columns[left--]);
            else
                visit(columns[right++]);
        }
        // samples outside the drawn window are not in the columns: they are farther than the edges
    }
    else if (IndexedX())
    {
        // x grows with the index: start at the sample under the mouse's column and walk outwards
        // while a sample could still be nearer than the best found
        const double v = (xAxis->PixelToValue(x) - yChannel->xOffset) / yChannel->xStep;
        const int c = static_cast<int>(
            std::clamp(std::round(v), static_cast<double>(first), static_cast<double>(n - 1)));
        consider(c);
        for (int lo = c - 1; lo >= first; --lo)
        {
            const double dx = xmap(XValue(lo)) - x;
            if (dx * dx > best)
                break;
            consider(lo);
        }
        for (int hi = c + 1; hi < n; ++hi)
        {
            const double dx = xmap(XValue(hi)) - x;
            if (dx * dx > best)
                break;
            consider(hi);
        }
    }
    else
        for (int i = first; i < n; ++i)
            consider(i);
    if (bestIdx < 0)
        return false;
    pos = GwPoint(xmap(XValue(bestIdx)), ymap(YValue(bestIdx)));
    xv = XValue(bestIdx);
    yv = YValue(bestIdx);
    dist = std::sqrt(best);
    return true;
}
