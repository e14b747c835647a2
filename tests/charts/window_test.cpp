#include <gtest/gtest.h>

#include <cmath>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_vw.h"
#include "charts/pdckgrafik.h"
#include "gw/gwprinter.h"
#include "gw/gwcore.h"
#include "gw/gwdc.h"
#include "gw/gwrcmgr.h"
#include "tests/charts/charts_env.h"

namespace
{
class GuiEnv : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static char name[] = "charts_tests";
        static char* argv[] = {name, nullptr};
        GwInitApplication(1, argv);
    }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new GuiEnv);
} // namespace

TEST(ChartWindow, ShowsTraceWithCursorOverlayAndScreenshot)
{
    // the dialog tests of the same run may have loaded it already
    if (!gw_def_mgr()->has_resource("DF_GRAFIK"))
    {
        ASSERT_EQ(1, gw_def_mgr()->use(TAM_BIN_DIR "/tsgrafik.cgw")) << gw_def_mgr()->last_error();
    }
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
