#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_vw.h"
#include "charts/pdckgrafik.h"
#include "charts/surface.h"
#include "gw/gwprinter.h"
#include "gw/gwcore.h"
#include "gw/gwdc.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "tests/charts/charts_env.h"
#include "tests/support/kit_environment.h"
#include "tests/support/pdf_text.h"
#include "tests/support/wait_events.h"

namespace
{
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new tamtest::KitEnvironment("charts_tests"));
} // namespace

TEST(ChartWindow, ShowsTraceWithCursorOverlayAndScreenshot)
{
    ASSERT_TRUE(UseGraphicsResources()) << gw_def_mgr()->last_error();
    GwCore* frame = gw_create(GwFRAME_CLASS, "AF_TEST", nullptr);
    ASSERT_TRUE(frame);
    GwCore* mdi = gw_create(GwMDICLIENT_CLASS, "CN_MDI", frame);
    frame->set_dimension(GwDimension(700, 480));
    frame->show();

    // a trace as the upload hands it over
    TestOwner o;
    OAchsMessDaten d(&o);
    Bytes raw;
    const int n = 2000;
    raw.u32(2)
        .u32(1)
        .u32(9)
        .u32(0x00010000)
        .u32(0)
        .u32(0)
        .u32(OTextManager::DoubleToControllerFloat(0.002f))
        .u32(n);
    for (int i = 0; i < n; ++i)
    {
        const float f = static_cast<float>(std::sin(i * 0.006) * 200 + 250);
        raw.u32(static_cast<std::uint32_t>(i / 4)).u32(OTextManager::DoubleToControllerFloat(f));
    }
    ASSERT_EQ(1, d.LoadRawTrace(raw.b, nullptr, 0));

    {
        PCcVKGrafik g(mdi, "GRAFIK_1", "s(t) X", 1);
        ASSERT_TRUE(g.Core());
        ASSERT_TRUE(g.DrawingArea());
        OKurve* k = g.AddCurve(0, nullptr, d.ChannelOf(0, 1));
        ASSERT_TRUE(k);
        k->SetName("v1");
        g.AddCurve(0, nullptr, d.ChannelOf(0, 9))->SetName("v9");
        g.YAxis(0)->SetAttributes("u1/1", "Y1", 0, 0, 1, "Fixfont12", "black");
        g.XAxis()->SetUnit("s");
        g.Core()->show();
        g.Core()->set_dimension(GwDimension(560, 380));
        gw_process_events();
        g.Refresh();
        gw_process_events();
        g.CursorOn(true);
        g.MouseMove(GwPoint(g.XAxis()->ValueToPixel(2.0), 100));
        gw_process_events();
        EXPECT_EQ(2u, g.DrawingArea()->device()->overlay(0).size());
        EXPECT_NE(std::string::npos, g.Info()->text().str().find("- v1"));
        EXPECT_EQ(1, gw_grab_png(frame, TAM_BIN_DIR "/../tests/chart_window.png"));
        g.CursorOn(false);
        EXPECT_TRUE(g.DrawingArea()->device()->overlay(0).empty());
    }
    frame->destroy();
}

TEST(ChartWindow, PrintsEveryChartOnAPageOfItsOwn)
{
    PDCcKGrafik domain;
    std::vector<std::unique_ptr<ODynFloatObjArray>> keep;
    std::vector<PCcVKGrafik*> charts;
    for (int i = 0; i < 3; ++i)
    {
        PCcVKGrafik* v = domain.CreateView(nullptr, "G" + std::to_string(i), "chart", 1 + i % 2);
        keep.push_back(std::make_unique<ODynFloatObjArray>());
        for (int k = 0; k < 500; ++k)
            keep.back()->values.push_back(static_cast<float>(std::sin(k * 0.02 * (i + 1))));
        keep.back()->xStep = 0.01;
        v->AddCurve(0, nullptr, keep.back().get())->SetMarkerType(130);
        v->AutoScale();
        charts.push_back(v);
    }
    const std::string pdf = TAM_BIN_DIR "/../tests/charts_print.pdf";
    std::remove(pdf.c_str());
    GwPrinterDC dc;
    dc.set_destination(GwPrinterDC::kToPdfFile, pdf.c_str());
    ASSERT_EQ(1, domain.PrintViews(dc, charts, "Charts"));
    EXPECT_EQ(3, dc.page_count());
    std::FILE* f = std::fopen(pdf.c_str(), "rb");
    ASSERT_TRUE(f);
    std::fclose(f);
    // the screen layout is back after the pages
    EXPECT_EQ(GwRectangle(50, 20, 352, 208), charts[0]->PlotRect());
    EXPECT_EQ(6, charts[0]->YAxis(0)->CurveAt(0)->MarkerSize());
}

namespace
{
std::string fileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
} // namespace

// The first picture after a change of size is the whole chart: axes, ticks, labels and grid as a
// full repaint draws them, and not only what fits into the size the window had before.
TEST(ChartWindow, AMaximisedOrRestoredChartShowsItsWholePictureAtOnce)
{
    ASSERT_TRUE(UseGraphicsResources()) << gw_def_mgr()->last_error();
    GwCore* frame = gw_create(GwFRAME_CLASS, "AF_TEST", nullptr);
    GwCore* mdi = gw_create(GwMDICLIENT_CLASS, "CN_MDI", frame);
    frame->set_dimension(GwDimension(900, 650));
    frame->show();
    ODynFloatObjArray trace;
    for (int k = 0; k < 500; ++k)
        trace.values.push_back(static_cast<float>(std::sin(k * 0.02)));
    trace.xStep = 0.01;
    {
        PCcVKGrafik g(mdi, "GRAFIK_1", "s(t) X", 2);
        g.AddCurve(0, nullptr, &trace);
        g.AddCurve(1, nullptr, &trace);
        g.AutoScale();
        g.Core()->show();
        GwCore* area = g.DrawingArea();
        ASSERT_TRUE(area);
        auto pictureFits = [&]
        {
            const GwDimension p = gwtest::picture_size(area), d = area->dimension();
            return p.width() == d.width() && p.height() == d.height();
        };
        ASSERT_TRUE(tamtest::WaitWithEvents(pictureFits, std::chrono::seconds(10)));
        const std::string dir = TAM_BIN_DIR "/../tests/";
        const struct
        {
            const char* step;
            int (GwCore::*command)();
        } steps[] = {{"maximised", &GwCore::maximize}, {"restored", &GwCore::restore}};
        for (const auto& step : steps)
        {
            const int before = gwtest::picture_size(area).width();
            (g.Core()->*step.command)();
            ASSERT_TRUE(tamtest::WaitWithEvents(
                [&] { return pictureFits() && gwtest::picture_size(area).width() != before; },
                std::chrono::seconds(10)))
                << step.step;
            const std::string first = dir + "chart_" + step.step + ".png";
            const std::string again = dir + "chart_" + step.step + "_repainted.png";
            ASSERT_TRUE(gwtest::grab_picture(area, first.c_str()));
            // a repaint as the window system asks for one: the picture drawn anew from scratch
            ASSERT_EQ(1, gw_grab_png(frame, (dir + "chart_frame.png").c_str()));
            ASSERT_TRUE(gwtest::grab_picture(area, again.c_str()));
            EXPECT_TRUE(fileBytes(again) == fileBytes(first))
                << step.step << ": " << first << " against " << again;
        }
    }
    frame->destroy();
}

namespace
{
struct Word
{
    double left, top, right, bottom;
    std::string text;
};
// The words of a PDF page with their boxes in points, as pdftotext finds them.
std::vector<Word> pdfWords(const std::string& pdf, int page)
{
    std::vector<Word> words;
    const std::string cmd = "pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) +
                            " '" + pdf + "' - 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f)
        return words;
    char line[1024];
    while (std::fgets(line, sizeof line, f))
    {
        Word w;
        char text[256];
        if (std::sscanf(line, " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]", &w.left,
                        &w.top, &w.right, &w.bottom, text) == 5)
        {
            w.text = text;
            words.push_back(w);
        }
    }
    pclose(f);
    return words;
}
} // namespace

// On paper the tick labels stand beside their axes as on the screen: a Y label ends left of its
// axis line, an X label is centred under its tick.
TEST(ChartWindow, PrintedTickLabelsStandBesideTheirAxes)
{
    PDCcKGrafik domain;
    ODynFloatObjArray trace;
    for (int k = 0; k < 500; ++k)
        trace.values.push_back(static_cast<float>(std::sin(k * 0.02) * 100));
    trace.xStep = 0.01;
    PCcVKGrafik* v = domain.CreateView(nullptr, "G", "chart", 1);
    v->AddCurve(0, nullptr, &trace);
    v->YAxis(0)->SetLabel("Speed");
    v->XAxis()->SetLabel("Time");
    v->AutoScale();
    const std::string pdf = TAM_BIN_DIR "/../tests/charts_print_labels.pdf";
    std::remove(pdf.c_str());
    GwPrinterDC dc;
    dc.set_destination(GwPrinterDC::kToPdfFile, pdf.c_str());
    ASSERT_EQ(1, domain.PrintViews(dc, {v}, "Charts"));
    const std::vector<Word> words = pdfWords(pdf, 1);
    // the axis title starts at the Y axis line
    auto title = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "Speed"; });
    ASSERT_NE(words.end(), title) << "pdftotext found " << words.size() << " words";
    const double axis = title->left;
    double xRow = 0;
    for (const Word& w : words)
        if (std::isdigit(static_cast<unsigned char>(w.text.back())))
            xRow = std::max(xRow, w.top);
    int yLabels = 0;
    for (const Word& w : words)
    {
        if (!std::isdigit(static_cast<unsigned char>(w.text.back())) || w.top < title->bottom)
            continue;
        if (w.top < xRow - 1)
        {
            ++yLabels;
            EXPECT_LT(w.right, axis) << "Y label " << w.text << " runs into its axis";
            EXPECT_GT(w.right, axis - 20) << "Y label " << w.text << " stands far from its axis";
        }
    }
    EXPECT_GE(yLabels, 4);
    // the first X label is centred on the plot's left edge, where the Y axis stands
    const Word* first = nullptr;
    for (const Word& w : words)
        if (std::abs(w.top - xRow) < 1 && (!first || w.left < first->left))
            first = &w;
    ASSERT_TRUE(first);
    EXPECT_NEAR(axis, (first->left + first->right) / 2, 2.0) << first->text;
    tamtest::pdf_page_png(pdf, 1, TAM_BIN_DIR "/../tests/charts_print_labels");
}

// On paper a curve's markers keep their size: half the label font's height measured on the
// paper, not a few printer dots under the line.
TEST(ChartWindow, PrintedMarkersAreAsLargeAsOnTheScreen)
{
    PDCcKGrafik domain;
    ODynFloatObjArray flat;
    flat.values = {5, 5, 5, 5, 5};
    PCcVKGrafik* v = domain.CreateView(nullptr, "G", "chart", 1);
    OKurve* k = v->AddCurve(0, nullptr, &flat);
    ASSERT_TRUE(k);
    k->SetColour("red");
    k->SetMarkerType(128 + 3); // filled squares
    v->AutoScale();
    const std::string base = TAM_BIN_DIR "/../tests/charts_print_markers";
    const std::string pdf = base + ".pdf";
    std::remove(pdf.c_str());
    GwPrinterDC dc;
    dc.set_destination(GwPrinterDC::kToPdfFile, pdf.c_str());
    ASSERT_EQ(1, domain.PrintViews(dc, {v}, "Charts"));
    // the page as pixels, 80 an inch (a binary PPM: "P6", width, height, 255, then RGB)
    const std::string ppm = base + ".ppm";
    std::remove(ppm.c_str());
    ASSERT_EQ(0, std::system(("pdftoppm -r 80 -singlefile -f 1 -l 1 '" + pdf + "' '" + base + "'").c_str()));
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    in.get();
    ASSERT_EQ("P6", magic);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    ASSERT_TRUE(in);
    // the red ink's height: the line is thin, the squares stand out above and below it
    int top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* c = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            if (c[0] > 160 && c[1] < 110 && c[2] < 110)
                top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(bottom, top) << "no marker printed";
    const double mm = (bottom - top + 1) * 25.4 / 80.0;
    // half a small label font's height is about 1 mm; measured in screen pixels it came out as a
    // third of that, no thicker than the line
    EXPECT_GE(mm, 0.6) << "markers " << mm << " mm high";
    EXPECT_LE(mm, 6.0) << "markers " << mm << " mm high";
    domain.CloseAll();
}

namespace
{
// Each marker drawn by itself, one after the other.
class EachMarkerInTurn : public OGwChartSurface
{
public:
    using OGwChartSurface::OGwChartSurface;
    void Figures(const GwRun* runs, int n, const std::function<void(int x, int y)>& figure) override
    {
        OChartSurface::Figures(runs, n, figure);
    }
};
// The spots a chart puts markers on.
class MarkerSpots : public RecordingSurface
{
public:
    std::set<std::pair<int, int>> spots;
    void Figures(const GwRun* runs, int n, const std::function<void(int x, int y)>&) override
    {
        for (int i = 0; i < n; ++i)
            for (int y = runs[i].y0; y <= runs[i].y1; ++y)
                spots.insert({runs[i].x, y});
    }
};
std::string pictureBytes(GwCore* area, const std::string& png)
{
    if (!gwtest::grab_picture(area, png.c_str()))
        return std::string();
    std::ifstream f(png, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
} // namespace

// Markers that stand closer than their size are laid down together: the picture is the one that
// drawing every marker in turn gives, for a dense trace, a noisy one and a sparse one, and each
// sample's spot has its marker.
TEST(ChartWindow, MarkersLaidDownTogetherLookAsEachDrawnInTurn)
{
    ASSERT_TRUE(UseGraphicsResources()) << gw_def_mgr()->last_error();
    GwCore* frame = gw_create(GwFRAME_CLASS, "AF_MARKERS", nullptr);
    GwCore* area = gw_create(GwDRAWINGAREA_CLASS, "DA_MARKERS", frame);
    frame->set_dimension(GwDimension(740, 500));
    area->set_dimension(GwDimension(700, 460));
    frame->show();
    gw_process_events();
    GwBaseDC* dc = area->device();
    ASSERT_TRUE(dc);
    struct Case
    {
        const char* name;
        int samples;
        bool noisy;
        int marker, size;
    } cases[] = {
        {"dense_filled_circles", 200000, false, 128 + 1, 6},
        {"dense_diamonds", 200000, false, 2, 9},
        {"noisy_filled_triangles", 60000, true, 128 + 4, 6},
        {"noisy_crosses", 60000, true, 6, 7},
        {"sparse_filled_squares", 60, false, 128 + 3, 9},
        {"sparse_circles", 60, false, 1, 12},
        {"sparse_plus", 60, true, 7, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ODynFloatObjArray trace;
        std::uint32_t seed = 12345;
        for (int i = 0; i < c.samples; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            const double wave = std::sin(i * 6.0 / c.samples * 3.14159) * 40 + 50;
            trace.values.push_back(static_cast<float>(c.noisy ? wave + (seed >> 16) % 30 : wave));
        }
        trace.xStep = 0.001;
        PCcVKGrafik view(nullptr, "M", "markers", 1);
        OKurve* k = view.AddCurve(0, nullptr, &trace);
        ASSERT_TRUE(k);
        k->SetAttributes(0, "blue", 1, c.marker, c.size, c.name);
        view.AutoScale();
        auto paint = [&](OGwChartSurface& s)
        {
            GwDeviceLock lock(dc);
            dc->set_background("white");
            dc->clear();
            view.Paint(s, false);
        };
        const std::string base = TAM_BIN_DIR "/../tests/chart_markers_" + std::string(c.name);
        OGwChartSurface together(dc);
        paint(together);
        const std::string a = pictureBytes(area, base + ".png");
        EachMarkerInTurn oneByOne(dc);
        paint(oneByOne);
        const std::string b = pictureBytes(area, base + "_one_by_one.png");
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << "the pictures differ: " << base << ".png";
        // every sample's spot, and no other, as the axes place it
        MarkerSpots spots;
        spots.w = 700, spots.h = 460;
        view.Paint(spots, false);
        std::set<std::pair<int, int>> expected;
        for (int i = 0; i < c.samples; ++i)
            expected.insert(
                {view.XAxis()->ValueToPixel(k->XValue(i)), view.YAxis(0)->ValueToPixel(k->YValue(i))});
        EXPECT_TRUE(expected == spots.spots)
            << expected.size() << " spots of samples, " << spots.spots.size() << " with markers";
    }
    frame->destroy();
}
