/*
 * Paints what stands on top of a chart's curves: the legend when it is switched on and, in
 * printing only, a header line with the logo across the page. Both parts take their sizes from the
 * surface they are given, so the same code serves screen and paper. The legend's box belongs to
 * the view and keeps its position from one paint to the next. The header sets the origin and clip
 * to the whole page and leaves them so, which is why the legend is painted before it.
 */
#include "charts/grafik_app_vw.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/surface.h"
#include "framework/globals.h"

namespace
{
// The logo's picture is 64 x 20 pixels.
constexpr double kLogoAspect = 64.0 / 20.0;

// Empty text gives no lines at all, while a newline at the end gives a last empty line: "a\n"
// becomes "a" and "", and the legend then keeps a blank row for it.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t nl = text.find('\n', from);
        out.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos)
            break;
        from = nl + 1;
    }
    return out;
}
} // namespace

PCcVKGTamsioGrafik::PCcVKGTamsioGrafik(GwCore* parentArea, const std::string& name, const std::string& title,
                                       int count)
    : PCcVKGrafik(parentArea, name, title, count)
{
}

PCcVKGTamsioGrafik::~PCcVKGTamsioGrafik() = default;

void PCcVKGTamsioGrafik::PaintDecoration(OChartSurface& s, bool printing)
{
    if (LegendShown())
        PaintLegend(s);
    if (printing)
        PaintPageHeader(s);
}

void PCcVKGTamsioGrafik::PaintLegend(OChartSurface& s)
{
    const std::string font = "KORVAN_2";
    s.SetFont(font);
    // the lines the legend dialog wrote stand above the curve entries
    const std::vector<std::string> lines = splitLines(LegendText());
    // Curves whose Y channel is missing or holds no points get no legend row, so the box shrinks
    // and grows with the data.
    std::vector<OKurve*> curves;
    for (int i = 0; i < YAxisCount(); ++i)
        if (OYAchse* y = YAxis(i))
            for (int k = 0; k < y->CurveCount(); ++k)
                if (OKurve* c = y->CurveAt(k); c && c->YChannel() && c->YChannel()->Count() > 0)
                    curves.push_back(c);
    // the surface measures in its own device's pixels, on paper as on the screen
    const int lineH = s.FontHeight(font);
    int w = 0, total = 0;
    auto measure = [&](const std::string& t)
    {
        w = std::max(w, s.TextWidth(font, t));
        total += lineH;
    };
    for (const std::string& l : lines)
        measure(l);
    for (OKurve* c : curves)
        measure(c->Name());
    // The row height h is also the unit of all margins. With h = 10, a widest text of 50 and three
    // rows, the box is 90 wide and 40 high, and the row centres lie 10, 20 and 30 below its top.
    const int h = lineH;
    GwRectangle& box = LegendBox();
    const GwRectangle& plot = PlotRect();
    const int bw = w + 4 * h, bh = total + h;
    // An x of -9999 marks a box that was not placed yet; it goes to the plot's upper right corner,
    // one row height inside. After that only the size is computed anew and the position stays. The
    // box is a reference, so the result is kept in the view.
    if (box.x() == -9999)
        box = GwRectangle(plot.x() + plot.width() - bw - h, plot.y() + h, bw, bh);
    else
        box = GwRectangle(box.x(), box.y(), bw, bh);
    const int left = box.x(), top = box.y();
    s.SetFill(true);
    s.SetLineWidth(1);
    s.SetLineType(0);
    s.SetForeground("white");
    s.SetBackground("white");
    s.Rectangle(left, top, left + bw, top + bh);
    s.SetFill(false);
    s.SetForeground("black");
    s.Rectangle(left, top, left + bw, top + bh);
    s.SetFill(true);
    // each line centred on its row
    s.SetAnchor(OAnker::LeftTop);
    int n = 0;
    for (const std::string& l : lines)
    {
        ++n;
        s.Text(left + h / 2, top + n * h - h / 2, l);
    }
    for (OKurve* c : curves)
    {
        ++n;
        const int x = left + h, y = top + n * h;
        s.SetLineType(c->LineType());
        s.SetLineWidth(c->LineWidth());
        s.SetForeground(c->ColourName());
        s.Line(static_cast<int>(x - 0.8 * h), y, static_cast<int>(x + 0.8 * h), y);
        // the curve's marker in the middle of its line, as the curve draws it
        c->Marker(s, x, y);
        // Line type, width and colour go back to plain black before the name is written, so that a
        // curve's style does not reach its text.
        s.SetLineType(0);
        s.SetLineWidth(1);
        s.SetForeground("black");
        s.Text(x + h, y - h / 2, c->Name());
    }
}

// The tab marks the gap that PaintPageHeader widens. Day 5, month 3, 2024 at 7:04:09 ends the line
// with "05.03.2024   07:04:09". The buffer cuts the line after 255 characters.
std::string PCcVKGTamsioGrafik::HeaderText(int day, int month, int year, int hour, int minute, int second)
{
    const std::string product = G_op_TextMgr ? G_op_TextMgr->GetText(53).str() : std::string("Tamsio");
    const std::string version = G_op_TextMgr ? G_op_TextMgr->VersionTexts(1).str() : std::string();
    char date[32], line[256];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", day, month, year);
    std::snprintf(line, sizeof line, "%s / %s  - \t%s   %02d:%02d:%02d", product.c_str(), version.c_str(),
                  date, hour, minute, second);
    return line;
}

void PCcVKGTamsioGrafik::PaintPageHeader(OChartSurface& s)
{
    // With a metric of 300, half is 150 and B is 100: the logo starts at y 150, is 100 high and
    // 320 wide, and text and rule both stand at y 250.
    const int R = s.MetricY();
    const int W = s.Width();
    const int half = R / 2;
    const int B = R / 3;
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    std::string text = HeaderText(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    // the tab stands for a wide gap before the date
    const std::size_t tab = text.find('\t');
    if (tab != std::string::npos)
        text.replace(tab, 1, "    ");
    s.SetOrigin(0, 0);
    s.SetClip(GwRectangle(0, 0, W, s.Height()));
    s.SetAnchor(OAnker::LeftBottom);
    s.SetFont("KORVAN_3");
    s.SetForeground("black");
    s.Text(half, half + B, text);
    const int logoW = static_cast<int>(B * kLogoAspect);
    s.Bitmap(W - half - logoW, half, "KORVAN_LOGO", logoW, B);
    s.SetLineType(0);
    // the surface scales a width to the page's resolution itself
    s.SetLineWidth(1);
    s.Line(half, half + B, W - half, half + B);
}
