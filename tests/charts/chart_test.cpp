/*
 * Checks axes, layout, grid, curves and the data cursor without a screen: axes get their pixel
 * range by hand or from a painted chart, drawing goes into a RecordingSurface, and the recorded
 * operations are then picked out by kind. Expected results are fixed numbers or are recomputed
 * sample by sample through the same axis and curve accessors. Channels are declared before the
 * curves that hold raw pointers to them, so they outlive those curves. Random data comes from
 * seeded generators, which makes a failure repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>

#include "charts/grafik_vw.h"
#include "tests/charts/charts_env.h"

namespace
{
// Ownership stays in keep and the caller gets a raw pointer. Because each channel sits behind its
// own unique_ptr, earlier pointers stay valid when the vector grows. A curve without an x channel
// places its samples by step: three values at step 0.5 lie at x 0, 0.5 and 1.
ODynFloatObjArray* channel(std::vector<std::unique_ptr<ODynFloatObjArray>>& keep, std::vector<float> v,
                           double step = 1.0)
{
    keep.push_back(std::make_unique<ODynFloatObjArray>());
    keep.back()->values = std::move(v);
    keep.back()->xStep = step;
    return keep.back().get();
}

// An x axis 0..10 and a y axis over it, scaled onto the plot area of a 420 x 260 chart.
struct PlotAxes
{
    // y takes the address of x, so x must stay declared before y. The scales put x 0 at pixel 50
    // and x 10 at 50 + 352 = 402; y runs upwards from row 227 to 227 - 208 = 19.
    explicit PlotAxes(double yMin = 0, double yMax = 10) : y(&x, "", "Y", 0, 0, 1, "f", "black", yMin, yMax)
    {
        x.SetScale(50, 352);
        y.SetScale(227, 208);
    }
    OXAchse x{"", "X", 0, 0, 1, "f", "black", 0, 10};
    OYAchse y;
    const GwRectangle plot{50, 20, 352, 208};
};
} // namespace

// An axis widens the asked range to round ends and picks its own step. Scale 0 is linear and 1
// logarithmic; a row with 0 intervals is checked for bounds instead of exact values.
TEST(AxisTicks, RangesIntervalsAndDecimals)
{
    struct Case
    {
        int scale;
        double lo, hi;
        double min, max;
        int intervals, decimals;
    };
    // The step explains the decimals: 0..20 in 8 intervals is 2.5 each, hence one decimal. An
    // empty range 3..3 is opened to 3..4. On a log axis the intervals are decades, and an upper
    // end with a lower end at or below zero gets a lower end two decades beneath it, so -5..10
    // becomes 0.1..10.
    const Case cases[] = {
        {0, 0, 1, 0, 1, 5, 1},       {0, 0, 10, 0, 10, 5, 0},    {0, 0, 20, 0, 20, 8, 1},
        {0, 0, 0.75, 0, 0.8, 8, 2},  {0, 0, 25, 0, 25, 5, 0},    {0, 3, 3, 3, 4, 5, 1},
        {0, -7, 13, -8, 14, 0, 0},   {1, -5, 10, 0.1, 10, 2, 1}, {1, 0, 0, 0.01, 1, 2, 2},
        {1, 1, 1000, 1, 1000, 3, 0},
    };
    for (const Case& c : cases)
    {
        OXAchse a("", "X", c.scale, 0, 1, "Fixfont12", "black", c.lo, c.hi);
        const std::string what = std::to_string(c.lo) + ".." + std::to_string(c.hi);
        if (c.intervals == 0)
        {
            // whatever step fits, the range holds the asked range and 4 to 8 intervals
            EXPECT_LE(a.Min(), c.lo) << what;
            EXPECT_GE(a.Max(), c.hi) << what;
            EXPECT_TRUE(a.IntervalCount() >= 4 && a.IntervalCount() <= 8) << what;
            continue;
        }
        EXPECT_NEAR(c.min, a.Min(), 1e-12) << what;
        EXPECT_NEAR(c.max, a.Max(), 1e-9) << what;
        EXPECT_EQ(c.intervals, a.IntervalCount()) << what;
        EXPECT_EQ(c.decimals, a.Decimals()) << what;
    }
    EXPECT_EQ(0, DecimalsFor(1e-13));
}

TEST(AxisMapping, ValueToPixelOnLinearAndLogAxes)
{
    OXAchse x("", "X", 0, 0, 1, "f", "black", 0, 10);
    x.SetScale(50, 352);
    OYAchse y(&x, "", "Y", 0, 0, 1, "f", "black", 0, 10);
    y.SetScale(227, 208);
    OXAchse lx("", "X", 1, 0, 1, "f", "black", 1, 1000);
    lx.SetScale(0, 300);
    OYAchse ly(&x, "", "Y", 1, 0, 1, "f", "black", 1, 100);
    ly.SetScale(200, 200);
    struct Case
    {
        const OAchse* axis;
        double v;
        int pixel;
    };
    // Three decades over 300 pixels give 100 pixels each, so 10 lands on 100. Zero and negative
    // values have no logarithm and are held at the axis start: pixel 0 on lx, row 200 on ly.
    const Case cases[] = {
        {&x, 0, 50},  {&x, 10, 402},  {&x, 5, 226},   {&y, 0, 227},     {&y, 10, 19},
        {&y, 5, 123}, {&lx, 1, 0},    {&lx, 10, 100}, {&lx, 1000, 300}, {&lx, 0, 0},
        {&lx, -3, 0}, {&ly, 10, 100}, {&ly, 100, 0},  {&ly, -1, 200},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.pixel, c.axis->ValueToPixel(c.v)) << c.v;
        // The tolerance is relative to the value, so zero would demand an exact match, and
        // non-positive values cannot come back from a log axis. One pixel of a 100 pixel decade is
        // a factor of about 1.023, which 3 % covers.
        if (c.v > 0)
        {
            EXPECT_NEAR(c.v, c.axis->PixelToValue(c.pixel), c.v * 0.03) << c.v;
        }
    }
    // values far off the axis are held before they are narrowed to int
    for (double v : {1e300, -1e300, std::nan("")})
    {
        // Converting NaN or a double beyond int's range to int is undefined in C++, so the test
        // asks for a bounded result rather than a certain pixel.
        const int p = y.ValueToPixel(v);
        EXPECT_TRUE(std::abs(p) <= 20000000) << v;
    }
}

TEST(ChartLayout, RectanglesFontsAndLegend)
{
    PCcVKGrafik one(nullptr, "G1", "one", 1);
    // The x axis starts on the plot's last row, 20 + 208 - 1 = 227. Each y axis takes 50 pixels on
    // the left, axis 0 next to the plot and axis 1 outside it, while the plot's right edge stays
    // at 402: 50 + 352 or 100 + 302.
    EXPECT_EQ(GwRectangle(50, 20, 352, 208), one.PlotRect());
    EXPECT_EQ(GwRectangle(50, 227, 352, 33), one.XAxisRect());
    EXPECT_EQ(GwRectangle(0, 20, 50, 208), one.YAxisRect(0));
    PCcVKGrafik two(nullptr, "G2", "two", 2);
    EXPECT_EQ(GwRectangle(100, 41, 302, 187), two.PlotRect());
    EXPECT_EQ(GwRectangle(50, 41, 50, 187), two.YAxisRect(0));
    EXPECT_EQ(GwRectangle(0, 41, 50, 187), two.YAxisRect(1));
    EXPECT_EQ("Y2", two.YAxis(1)->Label());

    // a placed legend keeps its relative place, one never placed stays unplaced
    one.LegendBox() = GwRectangle(300, 10, 40, 20);
    one.Layout(210, 260);
    // Halving the width from 420 to 210 halves the plot from 352 to 176 and moves the legend from
    // 300 to 150.
    EXPECT_EQ(176, one.PlotRect().width());
    EXPECT_EQ(150, one.LegendBox().x());
    two.Layout(210, 130);
    EXPECT_EQ(-9999, two.LegendBox().x());

    // every font 6 px a character: a tiny chart fits none and takes the smallest for all
    RecordingSurface s;
    one.Layout(40, 30);
    // The result counts the steps down from the preferred fonts: 0 when those fit, 5 at the last.
    // At the last step labels and exponents share KORVAN_1.
    EXPECT_EQ(5, one.ChooseAxisFonts(s));
    EXPECT_EQ("KORVAN_1", one.XAxis()->LabelFont());
    EXPECT_EQ("KORVAN_1", one.YAxis(0)->ExponentFont());
    one.Layout(420, 260);
    EXPECT_EQ(0, one.ChooseAxisFonts(s));
    EXPECT_EQ("KORVAN_5", one.XAxis()->ExponentFont());

    // A new axis must take the next free index. With one axis present, 3 and 2 would leave a gap
    // and are refused with 0; 1 is accepted, and the count ends at 2.
    EXPECT_EQ(0, one.AddYAxis(3, "", "Y"));
    EXPECT_EQ(0, one.AddYAxis(2, "", "Y"));
    EXPECT_EQ(1, one.AddYAxis(1, "mm", "s"));
    EXPECT_EQ(2, one.YAxisCount());
}

TEST(ChartGrid, LinesOfLinearAndDecadeAxes)
{
    struct Case
    {
        int xScale;
        double xlo, xhi;
        int yScale;
        double ylo, yhi;
        int lines;
    };
    // frame and background are two rectangles; the rest are grid lines
    const Case cases[] = {
        {0, 0, 10, 0, 0, 10, 4 + 4},  // 5 intervals each
        {1, 1, 100, 0, 0, 1, 19 + 4}, // 1..9, 10..90, 100
        {1, 0.2, 0.5, 0, 0, 1, 4 + 4},
    };
    for (const Case& c : cases)
    {
        OXAchse x("", "X", c.xScale, 0, 1, "f", "black", c.xlo, c.xhi);
        OYAchse y(&x, "", "Y", c.yScale, 0, 1, "f", "black", c.ylo, c.yhi);
        OGitter g(&x, &y, 1, "grey");
        RecordingSurface s;
        g.Paint(s, GwRectangle(0, 0, 301, 201));
        EXPECT_EQ(c.lines, static_cast<int>(s.of("line").size())) << c.xlo << ".." << c.xhi;
        EXPECT_EQ(2u, s.of("rect").size());
    }
    // The walk yields mantissa and decade pairs within the range: 0.05 starts it at 5 times 10^-2
    // and 100 ends it at 1 times 10^2. A negative lower end has no decade, so the walk is empty.
    const auto walk = DecadeWalk(0.05, 100);
    ASSERT_FALSE(walk.empty());
    EXPECT_EQ(5, walk.front().mantissa);
    EXPECT_EQ(-2, walk.front().decade);
    EXPECT_EQ(1, walk.back().mantissa);
    EXPECT_EQ(2, walk.back().decade);
    EXPECT_TRUE(DecadeWalk(-1, 10).empty());
}

TEST(AxisPainting, TicksLabelsAndPrinterProportions)
{
    RecordingSurface s;
    OXAchse x("s", "t", 0, 0, 1, "f", "black", 0, 10);
    x.SetResolution(4.0, 4.0);
    x.Paint(s, GwRectangle(50, 227, 352, 33));
    const auto texts = s.of("text");
    ASSERT_EQ(7u, texts.size()); // 6 labels and the title
    EXPECT_EQ("0", texts.front().text);
    EXPECT_EQ("10", texts[5].text);
    // The constructor takes the unit before the label, but the title shows the label first.
    EXPECT_EQ("t s", texts.back().text);
    const auto lines = s.of("line");
    EXPECT_EQ(12, lines[1].pts[1].y() - lines[1].pts[0].y()); // 3 px ticks times 4

    RecordingSurface ls;
    OXAchse lx("", "X", 1, 0, 1, "f", "black", 0.0005, 100);
    lx.Paint(ls, GwRectangle(0, 0, 300, 30));
    // five decades and more carry no 2 and 5 between the decades: only the exponent of 10^2 says 2
    int twos = 0, fives = 0, tens = 0;
    // A power of ten is painted as two texts, the "10" and its exponent, so the exponent of 10^2
    // is counted among the twos.
    for (const Drawn& d : ls.of("text"))
        twos += d.text == "2", fives += d.text == "5", tens += d.text == "10";
    EXPECT_EQ(1, twos);
    EXPECT_EQ(0, fives);
    EXPECT_EQ(6, tens); // 10^-3 to 10^2
}

// A segment is judged by its two end points, not by whether it crosses the plot. Both ends outside
// the window drop it, whether they lie on the same side or on opposite sides.
TEST(Curves, SegmentsWithBothEndsFarOutsideAreLeftOutOthersAreClipped)
{
    std::vector<std::unique_ptr<ODynFloatObjArray>> keep;
    PlotAxes axes; // x and y 0..10: the window runs from -1 to 11 on both
    struct Case
    {
        std::vector<float> xs, ys;
        std::size_t lines; // polylines drawn
    };
    const Case cases[] = {
        {{-1000, 1000}, {5, 5}, 0},  // crosses the plot, both ends far outside: left out
        {{-1.5f, 11.5f}, {5, 5}, 0}, // just beyond the tenth on both sides
        {{-0.5f, 11.5f}, {5, 5}, 1}, // one end inside the window: drawn, cut to the plot
        {{5, 5}, {-20, 30}, 0},      // upright, both ends far outside
        {{0, 10}, {50, 60}, 0},      // above the plot
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.xs[0] << "," << c.ys[0] << " to " << c.xs[1] << "," << c.ys[1]);
        OKurve k(&axes.x, &axes.y, channel(keep, c.xs), channel(keep, c.ys));
        RecordingSurface s;
        k.Draw(s, axes.plot);
        const auto polys = s.of("poly");
        ASSERT_EQ(c.lines, polys.size());
        // Cut points may stand one pixel left of the plot, at 49, and reach its right end at 50 +
        // 352 = 402.
        for (const Drawn& d : polys)
            for (const GwPoint& p : d.pts)
                EXPECT_TRUE(p.x() >= 49 && p.x() <= 402) << "cut to the plot";
    }
}

TEST(Curves, AMarkerStandsOnEverySampleNotOnTheColumnsFewPoints)
{
    std::vector<std::unique_ptr<ODynFloatObjArray>> keep;
    // 2000 samples over 352 pixel columns: the line is reduced to a few points a column
    std::vector<float> v(2000);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float>(5 + 4 * std::sin(i * 0.05));
    PlotAxes axes;
    OKurve k(&axes.x, &axes.y, nullptr, channel(keep, v, 0.005));
    k.SetMarkerType(1);
    RecordingSurface s;
    k.Draw(s, axes.plot);
    // every sample's spot has its marker, a spot that several samples share has one
    std::set<std::pair<int, int>> spots, circles;
    for (int i = 0; i < static_cast<int>(v.size()); ++i)
        spots.insert({axes.x.ValueToPixel(k.XValue(i)), axes.y.ValueToPixel(k.YValue(i))});
    for (const Drawn& d : s.of("circle"))
        circles.insert({d.pts[0].x(), d.pts[0].y()});
    // The count catches a spot marked twice, which the set would swallow; the set comparison
    // catches a marker in the wrong place.
    EXPECT_EQ(spots.size(), s.of("circle").size());
    EXPECT_TRUE(spots == circles);
    std::size_t points = 0;
    for (const Drawn& d : s.of("poly"))
        points += d.pts.size();
    EXPECT_LT(points, v.size()) << "the line itself stays reduced";
}

TEST(Curves, LongTracesPaintFewPointsPerColumnAndLookTheSame)
{
    std::vector<std::unique_ptr<ODynFloatObjArray>> keep;
    std::vector<float> v(100000);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-1, 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float>(std::sin(i * 0.001) * 4 + 5) + noise(rng);
    ODynFloatObjArray* ys = channel(keep, v, 0.0001);
    PlotAxes axes;
    OKurve k(&axes.x, &axes.y, nullptr, ys);
    RecordingSurface s;
    k.Draw(s, axes.plot);
    std::size_t points = 0;
    // Pixel rows grow downwards, so the highest point of the trace is the smallest y.
    int top = INT_MAX, bottom = INT_MIN;
    for (const Drawn& d : s.of("poly"))
    {
        points += d.pts.size();
        for (const GwPoint& p : d.pts)
            top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
    }
    // 100000 samples fall on about 352 columns, some 284 to a column. At most four survive in
    // each: first, lowest, highest and last. 360 instead of 352 leaves room for the edge columns.
    EXPECT_LE(points, 4u * 360u);
    int wantTop = INT_MAX, wantBottom = INT_MIN;
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        // The bounds repeat the cut made when drawing, one row beyond the plot on either side: 20
        // - 1 = 19 and 20 + 208 = 228.
        const int p = std::clamp(axes.y.ValueToPixel(k.YValue(static_cast<int>(i))), axes.plot.y() - 1, 228);
        wantTop = std::min(wantTop, p), wantBottom = std::max(wantBottom, p);
    }
    EXPECT_EQ(wantTop, top);
    EXPECT_EQ(wantBottom, bottom);
}

// Per pixel column a long trace shows its first sample, its lowest and highest in the order they
// came, and its last: whatever the channel's type, mask or a factor that turns the curve over.
TEST(Curves, EachPixelColumnShowsFirstExtremesInOrderAndLast)
{
    struct Case
    {
        int type;
        std::uint32_t mask;
        double factor, offset;
    };
    const Case cases[] = {{kTypFloat, 0xFFFFFFFFu, 1.0, 0.0},
                          {kTypFloat, 0xFFFFFFFFu, -1.0, 10.0},
                          {kTypDouble, 0xFFFFFFFFu, 0.5, 2.5},
                          {kTypLong, 0xFFFFFFFFu, 0.001, 5.0},
                          {kTypInt, 0x3FFu, -0.01, 10.0}};
    OKanalPool pool;
    std::mt19937 rng(11);
    for (const Case& c : cases)
    {
        ODynObjArray* ch = pool.CreateChannel(c.type, 0);
        // About 85 samples fall on a column, and since 30011 is no multiple of the width the
        // columns hold unequal numbers.
        const int n = 30011;
        ch->Resize(n);
        std::uniform_int_distribution<int> step(-40, 40);
        int level = 500;
        for (int i = 0; i < n; ++i)
        {
            level = std::clamp(level + step(rng), 0, 1000);
            // plateaus too, so that equal extremes in one column occur
            const int v = (i / 7) % 5 == 0 ? 500 : level;
            // kTypLong and kTypInt both use the long array. For kTypInt the bits 0x7C00 are set
            // above the mask 0x3FF; v is at most 1000 and fits the low ten bits, so masking must
            // give v back: 1000 is stored as 0x7FE8 and reads as 1000 again.
            if (auto* f = dynamic_cast<ODynFloatObjArray*>(ch))
                f->At(i) = static_cast<float>(v / 100.0);
            else if (auto* d = dynamic_cast<ODynDoubleObjArray*>(ch))
                d->At(i) = v / 100.0;
            else
                static_cast<ODynLongObjArray*>(ch)->At(i) = c.type == kTypInt ? v | 0x7C00 : v * 10;
        }
        ch->mask = c.mask;
        ch->yFactor = c.factor;
        ch->yOffset = c.offset;
        ch->xStep = 10.0 / n;
        // The wide y range keeps the scaled samples inside the plot, so the comparison sees the
        // reduction and no clipping.
        PlotAxes axes(-20, 30);
        OKurve k(&axes.x, &axes.y, nullptr, ch);
        RecordingSurface s;
        k.Draw(s, axes.plot);
        // Polylines are joined, so it does not matter into how many calls the drawing is split.
        std::vector<GwPoint> drawn;
        for (const Drawn& d : s.of("poly"))
            drawn.insert(drawn.end(), d.pts.begin(), d.pts.end());

        // the same reduction, sample by sample
        std::vector<GwPoint> want;
        auto row = [&](int i) { return axes.y.ValueToPixel(k.YValue(i)); };
        for (int i = 0; i < n;)
        {
            const int px = axes.x.ValueToPixel(k.XValue(i));
            int j = i, lo = i, hi = i;
            for (; j < n && axes.x.ValueToPixel(k.XValue(j)) == px; ++j)
            {
                // Strict comparisons keep the earliest of equal extremes, which decides the order
                // in which lowest and highest are drawn.
                if (k.YValue(j) < k.YValue(lo))
                    lo = j;
                if (k.YValue(j) > k.YValue(hi))
                    hi = j;
            }
            // A point is added when its row differs from the one before it in the column. With the
            // first sample on row 100, the lowest on 120, then the highest and the last both on
            // 80, the column yields 100, 120, 80.
            want.emplace_back(px, row(i));
            for (int e : {std::min(lo, hi), std::max(lo, hi)})
                if (row(e) != want.back().y())
                    want.emplace_back(px, row(e));
            if (row(j - 1) != want.back().y())
                want.emplace_back(px, row(j - 1));
            i = j;
        }
        // The sizes must agree before the loop below may index both vectors.
        ASSERT_EQ(want.size(), drawn.size()) << c.type << " factor " << c.factor;
        for (std::size_t i = 0; i < want.size(); ++i)
        {
            ASSERT_EQ(want[i].x(), drawn[i].x()) << c.type << " point " << i;
            ASSERT_EQ(want[i].y(), drawn[i].y()) << c.type << " factor " << c.factor << " point " << i;
        }
    }
}

TEST(Curves, MarkersAndColours)
{
    std::vector<std::unique_ptr<ODynFloatObjArray>> keep;
    OXAchse x("", "X", 0, 0, 1, "f", "black", 0, 10);
    OYAchse y(&x, "", "Y", 0, 0, 1, "f", "black", 0, 10);
    x.SetScale(0, 100);
    y.SetScale(100, 100);
    ODynFloatObjArray* ys = channel(keep, {1, 2, 3});
    struct Case
    {
        int type;
        const char* op;
        bool filled;
        std::size_t count;
    };
    // 130 is 128 + 2: it draws the shape of type 2, but filled. Type 8 must leave no polygon at
    // all.
    const Case cases[] = {{130, "polygon", true, 3},
                          {2, "polygon", false, 3},
                          {1, "circle", false, 3},
                          {3, "rect", false, 3},
                          {8, "polygon", false, 0}};
    for (const Case& c : cases)
    {
        OKurve k(&x, &y, nullptr, ys);
        k.SetMarkerType(c.type);
        RecordingSurface s;
        k.Draw(s, GwRectangle(0, 0, 100, 100));
        const auto m = s.of(c.op);
        EXPECT_EQ(c.count, m.size()) << c.type;
        if (!m.empty())
        {
            EXPECT_EQ(c.filled, m[0].fill) << c.type;
        }
    }
    for (int i = 0; i < 11; ++i)
        y.AddCurve(nullptr, ys);
    EXPECT_EQ("col13", y.CurveAt(10)->ColourName());
    // Ten curves remain after this, so the next one stands at index 10 again and gets the same
    // colour name as before. An index that does not exist is answered with 0.
    EXPECT_EQ(1, y.RemoveCurve(3));
    EXPECT_EQ("col13", y.AddCurve(nullptr, ys)->ColourName()); // steps back before the index
    EXPECT_EQ(0, y.RemoveCurve(99));
}

TEST(Curves, NearestSampleSearchAgreesWithAFullScan)
{
    std::vector<std::unique_ptr<ODynFloatObjArray>> keep;
    std::vector<float> v(5000);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float>(std::sin(i * 0.01) * 5 + 5);
    ODynFloatObjArray* ys = channel(keep, v, 0.002);
    PlotAxes axes;
    OKurve k(&axes.x, &axes.y, nullptr, ys);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> px(0, 420), py(0, 260);
    for (int t = 0; t < 400; ++t)
    {
        if (t == 200)
        {
            // from now on the search goes by the pixel columns the drawing found
            RecordingSurface s;
            k.Draw(s, axes.plot);
        }
        // The mouse range covers the whole 420 x 260 chart, so positions in the margins outside
        // the plot are searched too.
        const int mx = px(rng), my = py(rng);
        GwPoint pos;
        double xv, yv, d;
        ASSERT_TRUE(k.FindNearest(mx, my, pos, xv, yv, d));
        double best = 1e300;
        int bi = -1;
        for (int i = 0; i < static_cast<int>(v.size()); ++i)
        {
            const double dx = axes.x.ValueToPixel(k.XValue(i)) - mx,
                         dy = axes.y.ValueToPixel(k.YValue(i)) - my;
            const double dd = std::sqrt(dx * dx + dy * dy);
            // The strict comparison keeps the first of equally near samples, the same tie rule the
            // search is held to.
            if (dd < best)
                best = dd, bi = i;
        }
        EXPECT_DOUBLE_EQ(best, d);
        EXPECT_DOUBLE_EQ(k.XValue(bi), xv) << "the first of equally near samples wins";
    }
}

TEST(DataCursor, FollowsCurvesInOrderAndReadsOut)
{
    std::vector<std::unique_ptr<ODynFloatObjArray>> keep;
    PCcVKGrafik g(nullptr, "G", "t", 2);
    // The cursor can be switched on in a chart without curves; it then has no curve, and neither
    // moving nor stepping may change that.
    g.CursorOn(true);
    g.MouseMove(GwPoint(100, 100));
    EXPECT_EQ(nullptr, g.Cursor()->Curve());
    g.Cursor()->NextCurve();
    EXPECT_EQ(nullptr, g.Cursor()->Curve());
    g.CursorOn(false);

    ODynFloatObjArray* a = channel(keep, {1, 2, 3, 4});
    OKurve* A = g.AddCurve(0, nullptr, a);
    OKurve* B = g.AddCurve(0, nullptr, a);
    g.AddCurve(1, nullptr, nullptr); // no data: skipped
    OKurve* C = g.AddCurve(1, nullptr, a);
    OKurve* D = g.AddCurve(1, nullptr, a);
    A->SetName("A");
    g.AutoScale();
    RecordingSurface s;
    g.Paint(s, false);
    g.CursorOn(true);
    // Switching the cursor on selects the first curve. Four steps go through the curves of axis 0,
    // then those of axis 1, and wrap round to A.
    std::vector<OKurve*> seen{g.Cursor()->Curve()};
    for (int i = 0; i < 4; ++i)
    {
        g.Cursor()->NextCurve();
        seen.push_back(g.Cursor()->Curve());
    }
    EXPECT_EQ((std::vector<OKurve*>{A, B, C, D, A}), seen);

    // The readout shows the nearest sample, not the mouse position: 2.1 snaps to the sample at x
    // 2, whose value is 3. B runs through the same samples, but the cursor stays on A.
    g.MouseMove(GwPoint(g.XAxis()->ValueToPixel(2.1), g.YAxis(0)->ValueToPixel(3)));
    EXPECT_EQ("x: 2.00  y: 3.00 - A", g.Cursor()->ReadoutText());
    EXPECT_TRUE(g.Cursor()->Shown());
    g.Cursor()->SetReference();
    g.MouseMove(GwPoint(g.XAxis()->ValueToPixel(3), g.YAxis(0)->ValueToPixel(4)));
    EXPECT_EQ("x: 3.00  y: 4.00  dx: 1.00  dy: 1.00 - A", g.Cursor()->ReadoutText());
    g.Cursor()->ClearReference();
    EXPECT_FALSE(g.Cursor()->HasReference());
}

TEST(ChartView, AutoScaleAndPrintedPlacement)
{
    std::vector<std::unique_ptr<ODynFloatObjArray>> keep;
    PCcVKGrafik g(nullptr, "G", "t", 1);
    const double x0 = g.XAxis()->Min(), x1 = g.XAxis()->Max();
    EXPECT_EQ(1, g.AutoScale()); // no curves: the X axis sets its own range again
    EXPECT_NEAR(x0, g.XAxis()->Min(), 1e-12);
    EXPECT_NEAR(x1, g.XAxis()->Max(), 1e-12);
    // Step 0.5 puts the three samples at x 0, 0.5 and 1, so the x axis must reach at least 1.
    g.AddCurve(0, nullptr, channel(keep, {-3, 7, 2}, 0.5));
    g.AutoScale();
    EXPECT_LE(g.YAxis(0)->Min(), -3);
    EXPECT_GE(g.YAxis(0)->Max(), 7);
    EXPECT_GE(g.XAxis()->Max(), 1.0);

    RecordingSurface page;
    page.w = 4800;
    page.h = 6600;
    page.mx = page.my = 600;
    g.Paint(page, true);
    // the grid's frame stands where the printed plot lies: 300 in, 750 down, 600 and 900 shorter
    const auto rects = page.of("rect");
    ASSERT_FALSE(rects.empty());
    const int w = 4800 - 600, h = 6600 - 900;
    // The surface ignores SetOrigin, so the corner is recorded relative to the printed area: 4200
    // * 0.12 is 504 and 5700 * 0.08 is 456. The float factors matter, because the product is
    // truncated to int.
    EXPECT_EQ(static_cast<int>(w * 0.12f), rects[0].pts[0].x());
    EXPECT_EQ(static_cast<int>(h * 0.08f), rects[0].pts[0].y());
    EXPECT_EQ(GwRectangle(50, 20, 352, 208), g.PlotRect()); // and the screen layout comes back
}
