/*
 * Turns value ranges into chart axes, converts between values and pixels, and paints the axes and
 * the grid. SetRange settles limits, interval count and decimals; SetScale then fits them to a
 * pixel length, and the conversions rely on both. The axis Paint methods call SetScale themselves,
 * so later conversions follow the rectangle painted last. DecadeWalk supplies the logarithmic
 * marks for both axes and the grid. The Y axis also owns its curves and hands out their colours in
 * turn.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/diagramm.h"

// AddCurve wraps its index at 10, so the table's length and that number must change together.
const char* const CurveColourCycle[10] = {"col13", "col14", "col16", "col17", "col18",
                                          "col01", "col02", "col03", "col05", "col00"};

namespace
{
// Far outside any surface but well inside int: a value far off the axis still narrows safely.
constexpr double kPixelLimit = 1.0e7;
double clampPixel(double p)
{
    // Must come before the clamp: comparisons with NaN are false, so std::clamp would pass it
    // through. Infinities need no such test and end at the limits.
    if (std::isnan(p))
        return 0.0;
    return std::clamp(p, -kPixelLimit, kPixelLimit);
}
int toPixel(double p)
{
    return OAchse::ToPixel(p);
}
std::string format(int decimals, double v)
{
    char buf[64];
    // snprintf cuts off text that doesn't fit the buffer, so a huge value gives a shortened label
    // and no overrun.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
} // namespace

// Decimals needed to show about `digits` significant places of a span, between 0 and `limit`.
int DecimalsFor(double span, int digits, int limit)
{
    const double a = std::fabs(span);
    // The logarithm of zero is minus infinity, which can't be converted to int.
    if (a < 1e-12)
        return 0;
    const double l = std::log10(a);
    // Truncation goes towards zero, so spans below 1 need one more step down. With digits = 2, a
    // span of 0.05 has l = -1.30, e = -2 and 3 decimals; a span of 250 has e = 2 and none.
    int e = static_cast<int>(std::trunc(l));
    if (l < 0)
        e -= 1;
    int d = std::max(0, digits - e - 1);
    return std::min(d, limit);
}

// Lists the marks 1 to 9 of each decade between the limits, in ascending order, with their
// distance from the minimum in decades. For 20 to 300 these are 20, 30 ... 90, 100, 200, 300.
std::vector<ODekadenMarke> DecadeWalk(double minimum, double maximum)
{
    std::vector<ODekadenMarke> marks;
    // Written as a negation so that NaN limits also give an empty list.
    if (!(minimum > 0 && maximum > 0))
        return marks;
    const double L0 = std::log10(minimum), L1 = std::log10(maximum);
    const int d0 = static_cast<int>(std::floor(L0)), dEnd = static_cast<int>(std::floor(L1));
    const double fraction = L0 - d0;
    const double eps = 1e-5;
    int m = 1;
    // Finds the first mantissa not below the minimum. The tolerance keeps a minimum that lies on a
    // mark, such as 20, from losing that mark through rounding.
    while (m < 9 && std::log10(static_cast<double>(m)) + eps < fraction)
        ++m;
    int limit = 9;
    for (int d = d0; d <= dEnd && limit > 0; ++d)
    {
        for (; m <= limit; ++m)
        {
            marks.push_back({m, d, std::log10(static_cast<double>(m)) + d - L0});
            // In the last decade, looks ahead to the next mark and stops if it lies beyond the
            // maximum. With a maximum of 300, 0.477 is below log10(4) = 0.602, so 3 is the last
            // one.
            if (d == dEnd && L1 - dEnd < std::log10(static_cast<double>(m + 1)) - eps)
            {
                // Zero also ends the outer loop; the break leaves only the inner one.
                limit = 0;
                break;
            }
        }
        // Only the first decade may start above 1.
        m = 1;
    }
    return marks;
}

// ---- axis ---------------------------------------------------------------------------------------------

OAchse::OAchse(const std::string& u, const std::string& l, int scaleType, int lt, int lw,
               const std::string& font, const std::string& c, double mn, double mx)
    : titleFont(font.empty() ? "default" : font), labelFont(titleFont), exponentFont(titleFont), colour(c),
      unit(u), label(l), lineType(lt), lineWidth(lw)
{
    // The scale type has to be set first, because SetRange chooses its rules by it.
    SetScaleType(scaleType);
    SetRange(mn, mx);
}

// Values other than 0 and 1 leave the type as it was. The limits are not recalculated, so a change
// of type needs a SetRange call afterwards.
void OAchse::SetScaleType(int t)
{
    if (t == 0 || t == 1)
    {
        linear = t == 0;
        logarithmic = t == 1;
    }
}

// Leaves limits and intervals untouched, but puts the background back to "Group".
void OAchse::SetAttributes(const std::string& u, const std::string& l, int scaleType, int lt, int lw,
                           const std::string& font, const std::string& c)
{
    unit = u;
    label = l;
    SetScaleType(scaleType);
    lineType = lt;
    lineWidth = lw;
    SetTitleFont(font);
    colour = c;
    background = "Group";
}

// Sets the limits and divides the axis. A logarithmic axis keeps usable limits as given; a linear
// one widens them to whole multiples of a round step.
void OAchse::SetRange(double mn, double mx)
{
    bool factor25 = false;
    if (logarithmic)
    {
        // Logarithms need positive limits. Unusable ones are replaced so that the axis covers two
        // decades: -5 to 0 becomes 0.01 to 1.
        if (mx <= 0)
            mx = 1.0;
        if (mn <= 0 || mn >= mx)
            mn = mx / 100;
        minimum = mn;
        maximum = mx;
        // Whole decades only, and at least one: 20 to 300 spans 1.18 decades and counts as 1.
        intervals = static_cast<int>(std::trunc(std::log10(mx) - std::log10(mn)));
        if (intervals == 0)
            intervals = 1;
    }
    else
    {
        // Catches equal and reversed limits as well as a NaN maximum, and gives the axis a width
        // of 1.
        if (!(mx > mn))
            mx = mn + 1.0;
        // Starts one power of ten below the larger limit; the passes below correct it if that step
        // doesn't suit.
        int e = static_cast<int>(std::trunc(std::log10(OMathe::Max(std::fabs(mn), std::fabs(mx))))) - 1;
        static const double factors[] = {1.0, 2.0, 2.5, 5.0};
        bool fit = false;
        long n = 0;
        double step = 1, lo = 0, hi = 0;
        for (int pass = 0; pass < 1000 && !fit; ++pass)
        {
            // Tries steps of 1, 2, 2.5 and 5 times the power of ten. For 0 to 87 with e = 0 they
            // give 87, 44, 35 and 18 intervals; if that is too many, e = 1 gives a step of 10, 9
            // intervals and an axis from 0 to 90.
            for (double f : factors)
            {
                step = f * std::pow(10.0, e);
                // Adding 0.99 instead of 1 rounds the limit outwards but ignores an excess of
                // under a hundredth of a step, so rounding noise doesn't add an interval. Where
                // truncation already moves outwards, nothing is added.
                hi = mx >= 0 ? std::trunc(mx / step + 0.99) : std::trunc(mx / step);
                lo = mn > 0 ? std::trunc(mn / step) : std::trunc(mn / step - 0.99);
                n = static_cast<long>(hi - lo);
                if (n >= minIntervals && n <= maxIntervals)
                {
                    fit = true;
                    factor25 = f == 2.5;
                    break;
                }
            }
            // Here n is the count for factor 5, the coarsest step of this pass. Still too many
            // intervals calls for a larger power of ten, otherwise a smaller one.
            if (!fit)
                e += n > maxIntervals ? 1 : -1;
        }
        // If no step fits, the limits stay unrounded.
        if (fit)
        {
            mn = lo * step;
            mx = hi * step;
        }
        minimum = mn;
        maximum = mx;
        intervals = static_cast<int>(n);
    }
    magnitude = OMathe::Max(std::fabs(minimum), std::fabs(maximum));
    decimals = DecimalsFor(std::fabs(maximum - minimum), 2, 10);
    // A step of 2.5 needs one digit more than its span suggests: 0 to 10 gets 0 decimals, which
    // can't show 7.5. From a step of 25 upwards the labels are whole numbers.
    if (linear && factor25 && (maximum - minimum) / intervals < 10.0)
        ++decimals;
}

// Sets pixels per unit, or per decade on a logarithmic axis: 200 pixels over 0 to 50 give 4. The
// limits must be set first, and a later SetRange needs a new call.
void OAchse::SetScale(int o, int length)
{
    origin = o;
    const double span = logarithmic ? std::log10(maximum) - std::log10(minimum) : maximum - minimum;
    scale = span != 0 ? length / span : 1.0;
}

double OAchse::ValueToPixelF(double v) const
{
    if (logarithmic)
    {
        // Values without a logarithm are placed at the start of the axis.
        if (v <= 0)
            return origin;
        return clampPixel(origin + (std::log10(v) - std::log10(minimum)) * scale);
    }
    return clampPixel(origin + (v - minimum) * scale);
}

// Whole-pixel counterpart of ValueToPixelF: adds half a pixel before the conversion and the origin
// after it.
int OAchse::ValueToPixel(double v) const
{
    if (logarithmic)
    {
        if (v <= 0)
            return origin;
        return origin + toPixel((std::log10(v) - std::log10(minimum)) * scale + 0.5);
    }
    return origin + toPixel((v - minimum) * scale + 0.5);
}

// Reverses the conversion with the current scale, so the origin gives back the minimum.
double OAchse::PixelToValue(int p) const
{
    if (logarithmic)
        return std::pow(10.0, std::log10(minimum) + (p - origin) / scale);
    return (p - origin) / scale + minimum;
}

// ---- X axis painting ------------------------------------------------------------------------------

void OXAchse::Paint(OChartSurface& s, const GwRectangle& r)
{
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // Comes first so that conversions made after painting match this rectangle.
    SetScale(x, w);
    s.SetAnchor(OAnker::CentreTop);
    s.SetLineType(lineType);
    s.SetLineWidth(lineWidth);
    s.SetForeground(colour);
    s.SetBackground(background);
    s.Line(x, y, x + w - 1, y);
    if (linear)
    {
        s.SetFont(labelFont);
        // Guards the two divisions below against an interval count of zero.
        const int n = std::max(1, intervals);
        // Whole pixels keep the ticks evenly spaced; what is left over stays at the right end.
        // With w = 400 and 9 intervals the step is 44 and the last tick is at 396.
        const int pstep = (w - 1) / n;
        const double vstep = (maximum - minimum) / n;
        for (int i = 0; i <= n; ++i)
        {
            const int tx = x + i * pstep;
            const int end = y + static_cast<int>(3.0 * yf);
            s.Line(tx, y, tx, end);
            s.Text(tx, end + 0.05 * h, format(decimals, minimum + i * vstep));
        }
    }
    else if (minimum > 0 && maximum > 0)
    {
        s.SetFont(labelFont);
        const double L0 = std::log10(minimum), L1 = std::log10(maximum);
        const int decades = static_cast<int>(std::trunc(L1 - L0));
        const double w10 = s.TextWidth(labelFont, "10");
        const double ppd = (w - 1) / (L1 - L0);
        for (const ODekadenMarke& mk : DecadeWalk(minimum, maximum))
        {
            const int p = x + static_cast<int>(mk.offset * ppd);
            if (mk.mantissa == 1)
            {
                s.Line(p, y, p, y + static_cast<int>(6.0 * yf));
                s.Text(p, y + 0.1 * h, "10");
                // The exponent is placed to the right of and above the "10", which needs another
                // anchor and font. Both are put back afterwards, because the following marks count
                // on them.
                s.SetAnchor(OAnker::LeftTop);
                s.SetFont(exponentFont);
                s.Text(p + w10 * xf / 1.5, y + 0.03 * h, std::to_string(mk.decade));
                s.SetAnchor(OAnker::CentreTop);
                s.SetFont(labelFont);
            }
            else
                s.Line(p, y, p, y + static_cast<int>(3.0 * yf));
            // From five whole decades on, the 2 and 5 go unlabelled and only the powers of ten
            // carry text.
            if (decades < 5 && (mk.mantissa == 2 || mk.mantissa == 5))
                s.Text(p, y + 0.08 * h, std::to_string(mk.mantissa));
        }
    }
    s.SetFont(titleFont);
    s.SetAnchor(OAnker::CentreBottom);
    s.Text(x + w / 2, y + 0.9 * h, label + " " + unit);
}

// ---- Y axis ----------------------------------------------------------------------------------------

OYAchse::OYAchse(OXAchse* x, const std::string& u, const std::string& l, int scaleType, int lt, int lw,
                 const std::string& font, const std::string& c, double mn, double mx)
    : OAchse(u, l, scaleType, lt, lw, font, c, mn, mx), xAxis(x)
{
    letter = 'Y';
}

OYAchse::~OYAchse() = default;

// Screen rows count downwards, so larger values are subtracted from the origin at the bottom.
double OYAchse::ValueToPixelF(double v) const
{
    if (logarithmic)
    {
        if (v <= 0)
            return origin;
        return clampPixel(origin - (std::log10(v) - std::log10(minimum)) * scale);
    }
    return clampPixel(origin - (v - minimum) * scale);
}

int OYAchse::ValueToPixel(double v) const
{
    if (logarithmic)
    {
        if (v <= 0)
            return origin;
        return origin - toPixel((std::log10(v) - std::log10(minimum)) * scale + 0.5);
    }
    return origin - toPixel((v - minimum) * scale + 0.5);
}

// The difference is reversed against the X axis, since the origin is the lowest row.
double OYAchse::PixelToValue(int p) const
{
    if (logarithmic)
        return std::pow(10.0, std::log10(minimum) + (origin - p) / scale);
    return (origin - p) / scale + minimum;
}

void OYAchse::Paint(OChartSurface& s, const GwRectangle& r, int index, int count)
{
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // The origin is the bottom row of the rectangle, not its top.
    SetScale(y + h - 1, h);
    s.SetAnchor(OAnker::RightMiddle);
    s.SetLineType(lineType);
    s.SetLineWidth(lineWidth);
    s.SetForeground(colour);
    s.SetBackground(background);
    s.SetFont(labelFont);
    const int b = s.FontHeight(titleFont) / 4; // the descent lifts the title off the plot
    s.Line(x + w, y + h - 1, x + w, y);
    if (linear)
    {
        const int n = std::max(1, intervals);
        const int pstep = (h - 1) / n;
        const double vstep = (maximum - minimum) / n;
        for (int i = 0; i <= n; ++i)
        {
            const int ty = y + h - 1 - i * pstep;
            const double end = x + w - 5.0 * xf;
            s.Line(x + w, ty, static_cast<int>(end), ty);
            s.Text(end - 0.05 * w, ty, format(decimals, minimum + i * vstep));
        }
    }
    else if (minimum > 0 && maximum > 0)
    {
        const double L0 = std::log10(minimum), L1 = std::log10(maximum);
        const int decades = static_cast<int>(std::trunc(L1 - L0));
        const double w10 = s.TextWidth(labelFont, "10"), h10 = s.FontHeight(labelFont);
        const double ppd = (h - 1) / (L1 - L0);
        for (const ODekadenMarke& mk : DecadeWalk(minimum, maximum))
        {
            const int q = (y + h - 1) - static_cast<int>(std::trunc(mk.offset * ppd));
            // The marks rise, so once one lies above the rectangle the rest would too.
            if (q < y)
                break;
            // Set anew for each mark, because the label of a power of ten leaves the exponent's
            // anchor and font behind.
            s.SetAnchor(OAnker::RightMiddle);
            s.SetFont(labelFont);
            if (mk.mantissa == 1)
            {
                s.Line(x + w - 1, q, x + w - 1 - static_cast<int>(6.0 * xf), q);
                s.Text(x + w - w10 * xf, q, "10");
                s.SetAnchor(OAnker::LeftTop);
                s.SetFont(exponentFont);
                s.Text(x + w - w10 * xf, q - h10 * yf / 1.25, std::to_string(mk.decade));
            }
            else
                s.Line(x + w - 1, q, x + w - 1 - static_cast<int>(3.0 * xf), q);
            if (decades < 5 && (mk.mantissa == 2 || mk.mantissa == 5))
            {
                s.SetAnchor(OAnker::RightMiddle);
                s.SetFont(labelFont);
                s.Text(x + w - w10 * xf, q, std::to_string(mk.mantissa));
            }
        }
    }
    s.SetFont(titleFont);
    s.SetAnchor(OAnker::LeftBottom);
    // Spreads the titles of several Y axes over the space above the plot: with y = 60 and count =
    // 3, index 1 sits 20 pixels higher than index 0. A count of zero gives no shift.
    s.Text(x + w, y - (count ? (index * y) / count : 0) - b * yf, label + " " + unit);
}

// The axis owns the curve. The returned pointer stays valid as further curves are added, since
// only the owning pointers move, and ends with the curve's removal or the axis.
OKurve* OYAchse::AddCurve(ODynObjArray* xc, ODynObjArray* yc, int first, int limit)
{
    auto k = std::make_unique<OKurve>(xAxis, this, xc, yc, first, limit);
    k->SetColour(CurveColourCycle[colourIndex]);
    colourIndex = (colourIndex + 1) % 10;
    curves.push_back(std::move(k));
    return curves.back().get();
}

// Empties the slot without erasing it, so the other curves keep their numbers. Returns 0 only for
// a number out of range; a slot that is already empty counts as success.
int OYAchse::RemoveCurve(int slot)
{
    if (slot < 0 || slot >= CurveCount())
        return 0;
    if (!curves[static_cast<std::size_t>(slot)])
        return 1;
    curves[static_cast<std::size_t>(slot)].reset();
    // Goes back one colour, but stays at 0 instead of wrapping round to 9.
    if (colourIndex > 0)
        --colourIndex;
    return 1;
}

// Unlike RemoveCurve this drops the slots as well, so numbering and colours start again from the
// beginning.
void OYAchse::RemoveAllCurves()
{
    curves.clear();
    colourIndex = 0;
}

// Combines the bounds of the curves present. Without any it returns 0 and leaves all four results
// at zero.
int OYAchse::GetExtents(double& x0, double& x1, double& y0, double& y1) const
{
    x0 = x1 = y0 = y1 = 0.0;
    bool first = true, any = false;
    for (const auto& k : curves)
    {
        // Slots emptied by RemoveCurve remain in the list as null.
        if (!k)
            continue;
        any = true;
        double a, b, c, d;
        const int ok = k->GetExtents(a, b, c, d);
        // The first curve sets the bounds outright; merging it with the zeros above would pull 0
        // into every range.
        if (first)
        {
            x0 = a, x1 = b, y0 = c, y1 = d;
            first = false;
        }
        else if (ok)
        {
            x0 = OMathe::Min(x0, a), x1 = OMathe::Max(x1, b), y0 = OMathe::Min(y0, c),
            y1 = OMathe::Max(y1, d);
        }
    }
    return any ? 1 : 0;
}

// ---- grid --------------------------------------------------------------------------------------------

void OGitter::PaintFrame(OChartSurface& s, const GwRectangle& r)
{
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // The filled area comes before the outline, which it would otherwise cover. It also hides what
    // was drawn there before, so the frame has to precede grid lines and curves.
    s.SetForeground(background);
    s.SetFill(true);
    s.SetLineWidth(0);
    s.Rectangle(x, y, x + w, y + h);
    s.SetLineType(0);
    s.SetLineWidth(lineWidth);
    s.SetForeground("black");
    s.SetFill(false);
    s.Rectangle(x, y, x + w, y + h);
}

void OGitter::Paint(OChartSurface& s, const GwRectangle& r)
{
    PaintFrame(s, r);
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    s.SetLineType(0);
    s.SetLineWidth(lineWidth);
    s.SetForeground(colour);
    s.SetBackground(background);
    // Draws the lines for one axis: vertical ones for X, horizontal ones counted from the bottom
    // for Y. A missing axis is skipped.
    auto lines = [&](const OAchse* a, bool vertical)
    {
        if (!a)
            return;
        const int length = vertical ? w - 1 : h - 1;
        if (!a->IsLog())
        {
            const int n = a->IntervalCount();
            if (n < 1)
                return;
            const double step = static_cast<double>(length) / n;
            // Starts at 1 and stops before n, because the frame already marks both edges.
            for (int i = 1; i < n; ++i)
            {
                const int o = static_cast<int>(i * step);
                if (vertical)
                    s.Line(x + o, y, x + o, y + h - 1);
                else
                    s.Line(x, y + h - 1 - o, x + w - 1, y + h - 1 - o);
            }
            return;
        }
        // DecadeWalk makes the same test, but the logarithms for the pixel factor are taken before
        // it runs.
        if (!(a->Min() > 0 && a->Max() > 0))
            return;
        const double ppd = length / (std::log10(a->Max()) - std::log10(a->Min()));
        for (const ODekadenMarke& mk : DecadeWalk(a->Min(), a->Max()))
        {
            const int o = static_cast<int>(mk.offset * ppd);
            if (vertical)
                s.Line(x + o, y, x + o, y + h - 1);
            else
                s.Line(x, y + h - 1 - o, x + w - 1, y + h - 1 - o);
        }
    };
    lines(xAxis, true);
    lines(yAxis, false);
}
