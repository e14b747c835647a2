/*
 * Exercises the standard charts on real views, from a dump on disk to the curves on screen. Each
 * test writes a small binary trace, loads it through LoadTraceFile with a bit mask of axes, and
 * asks ShowStandard for a chart. The load has to come first, because ShowStandard returns null
 * while there is no data. A view outlives the data it shows: a later load or a removal changes the
 * curves of the same view object, so the tests keep the pointer and look at it again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_app.h"
#include "charts/grafik_vw.h"
#include "tests/charts/charts_env.h"

namespace
{
// A raw dump of one axis with position, speed and acceleration, two samples each.
std::string writeAxisDump()
{
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char t[] = "/tmp/charts_appXXXXXX";
    const std::string p = std::string(mkdtemp(t)) + "/axis.tmp";
    Bytes raw;
    raw.u32(3).u32(2).u32(3).u32(4).u32(0x00010000).u32(0).u32(0);
    // The time between samples, then the sample count. The values follow sample by sample: 1, 2, 3
    // are position, speed and acceleration of the first sample, 4, 5, 6 those of the second.
    raw.u32(OTextManager::DoubleToControllerFloat(0.01f)).u32(2);
    for (std::uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u})
        raw.u32(v);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller opens the path.
    std::ofstream(p, std::ios::binary) << raw.b;
    return p;
}
} // namespace

// The charts of the tool with the catalogue of the test program's owner.
class GrafikApp : public ::testing::Test
{
protected:
    GrafikApp() { app.Halter().SetKatalog(&catalogue.cat); }

    // Declared before app, so it is destroyed after it; app holds a pointer to its catalogue.
    TestOwner catalogue;
    PDCcKGTamsioGrafik app{nullptr, nullptr, nullptr};
};

TEST_F(GrafikApp, AnUploadOfOneAxisOffersOnlyThatAxissStandardCharts)
{
    const StandardGraph all[] = {StandardGraph::PositionOverTime, StandardGraph::SpeedOverTime,
                                 StandardGraph::AccelerationOverTime, StandardGraph::SpeedOverPosition};
    for (StandardGraph g : all)
        for (int a = 0; a < kTraceAchsen; ++a)
            EXPECT_FALSE(app.StandardAvailable(g, a)) << "no data yet";
    EXPECT_EQ(nullptr, app.ShowStandard(StandardGraph::PositionOverTime, 0));
    EXPECT_EQ(0, app.LoadTraceFile(writeAxisDump(), nullptr, 0, nullptr)) << "a mask without an axis bit";

    // Bit 0 of the mask stands for axis 0. The mask 0 above loads nothing and returns 0.
    ASSERT_NE(0, app.LoadTraceFile(writeAxisDump(), nullptr, 1 << 0, nullptr));
    EXPECT_EQ(1, app.HasMessDaten());
    for (StandardGraph g : all)
        for (int a = 0; a < kTraceAchsen; ++a)
            EXPECT_EQ(a == 0, app.StandardAvailable(g, a)) << static_cast<int>(g) << " axis " << a;
}

TEST_F(GrafikApp, AStandardChartPlotsItsChannelsOverTimeOrPosition)
{
    ASSERT_NE(0, app.LoadTraceFile(writeAxisDump(), nullptr, 1, nullptr));

    PCcVKGrafik* st = app.ShowStandard(StandardGraph::PositionOverTime, 0);
    ASSERT_NE(nullptr, st);
    EXPECT_EQ(1, st->CurveCount());
    EXPECT_EQ(st, app.CurrentView());
    PCcVKGrafik* vs = app.ShowStandard(StandardGraph::SpeedOverPosition, 0);
    ASSERT_NE(nullptr, vs);
    EXPECT_NE(st, vs) << "every activation opens a new window";
    EXPECT_EQ(2, app.CountViews());
    EXPECT_NE(std::string::npos, vs->Title().find("v(s)"));
}

TEST_F(GrafikApp, ARubberBandZoomsOnlyWhenLargerThanFivePixelsAndUnzoomRestores)
{
    ASSERT_NE(0, app.LoadTraceFile(writeAxisDump(), nullptr, 1, nullptr));
    PCcVKGrafik* v = app.ShowStandard(StandardGraph::PositionOverTime, 0);
    ASSERT_NE(nullptr, v);
    v->Layout(420, 260);
    // The limits found by autoscaling, kept to compare with after the unzoom.
    const double x0 = v->XAxis()->Min(), x1 = v->XAxis()->Max();
    const GwRectangle p = v->PlotRect();
    // too small to be a zoom: at most 5 pixels one way
    const int bands[][2] = {{6, 5}, {5, 6}, {-6, 5}, {6, -5}, {0, 0}};
    for (auto b : bands)
    {
        EXPECT_EQ(0, v->ZoomTo(GwRectangle(p.x() + 10, p.y() + 10, b[0], b[1]))) << b[0] << "x" << b[1];
        EXPECT_FALSE(v->Zoomed());
    }
    // drawn from the lower right to the upper left, as from the upper left
    ASSERT_EQ(1, v->ZoomTo(GwRectangle(p.x() + p.width() / 2, p.y() + p.height() / 2, -p.width() / 4,
                                       -p.height() / 4)));
    EXPECT_TRUE(v->Zoomed());
    EXPECT_LT(x0, v->XAxis()->Min());
    EXPECT_GT(x1, v->XAxis()->Max());
    EXPECT_FALSE(v->XAxis()->IsAutoscale());
    const double zx0 = v->XAxis()->Min();
    ASSERT_EQ(1, v->ZoomTo(GwRectangle(p.x() + 20, p.y() + 20, 6, 6))) << "zooms on the zoomed range";
    EXPECT_LE(zx0, v->XAxis()->Min());

    // Two zooms lie on top of each other here; the one command takes back both.
    app.ControlAktiviert(kCmdGrafikZoomAus, nullptr, nullptr, GwUD());
    EXPECT_FALSE(v->Zoomed());
    EXPECT_TRUE(v->XAxis()->IsAutoscale());
    EXPECT_DOUBLE_EQ(x0, v->XAxis()->Min());
    EXPECT_DOUBLE_EQ(x1, v->XAxis()->Max());
}

TEST_F(GrafikApp, AStandardChartGetsItsCurveBackWhenLaterDataHaveItsChannel)
{
    ASSERT_NE(0, app.LoadTraceFile(writeAxisDump(), nullptr, 1, nullptr));
    PCcVKGrafik* st = app.ShowStandard(StandardGraph::PositionOverTime, 0);
    ASSERT_NE(nullptr, st);
    ASSERT_EQ(1, st->CurveCount());

    // data of axis X without the position: the chart stays, empty
    char t[] = "/tmp/charts_appXXXXXX";
    const std::string speedOnly = std::string(mkdtemp(t)) + "/speed.tmp";
    Bytes raw;
    raw.u32(1).u32(3).u32(0).u32(0).u32(0x00010000).u32(0).u32(0);
    raw.u32(OTextManager::DoubleToControllerFloat(0.01f)).u32(2).u32(7).u32(8);
    std::ofstream(speedOnly, std::ios::binary) << raw.b;
    ASSERT_NE(0, app.LoadTraceFile(speedOnly, nullptr, 1, nullptr));
    EXPECT_EQ(1, app.CountViews());
    EXPECT_EQ(0, st->CurveCount());

    // data with the position again: the curve is back, on the new channel
    ASSERT_NE(0, app.LoadTraceFile(writeAxisDump(), nullptr, 1, nullptr));
    ASSERT_EQ(1, st->CurveCount());
    // The arguments are slot, axis and channel id: slot 0, axis 0, id 2 for the position.
    EXPECT_EQ(app.GetChannel(0, 0, 2), st->YAxis(0)->CurveAt(0)->YChannel());
    st->YAxis(0)->CurveAt(0)->SetColour("red");

    // the online data removed and loaded again, as an upload does it
    app.RemoveMessDaten(0);
    EXPECT_EQ(0, st->CurveCount());
    ASSERT_NE(0, app.LoadTraceFile(writeAxisDump(), nullptr, 1, nullptr));
    ASSERT_EQ(1, st->CurveCount());
    EXPECT_EQ(app.GetChannel(0, 0, 2), st->YAxis(0)->CurveAt(0)->YChannel());
    // The curve was gone in between, so its colour has to be kept apart from the loaded data.
    EXPECT_EQ("red", st->YAxis(0)->CurveAt(0)->ColourName()) << "the user's colour stays";
    EXPECT_EQ(1, app.CountViews());
}
