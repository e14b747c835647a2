// A trace through the running tool's menus against the simulated controller: the trace variables
// confirmed and sent, axis X moved, the trace uploaded, and the s(t) chart of axis X opened on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "charts/grafik_app.h"
#include "charts/grafik_vw.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "ONLINE/link/oonline.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"
#include "tests/support/wait_events.h"

namespace
{
using tamtest::Item;
using tamtest::SetOnline;

// The controller moves axis X on its own for a while (as a program or the jog keys would).
void move_x(tamtest::ToolOnSim& tool, double speed, int ms)
{
    tool.sim.controller().with_model(
        [&](sim::Model& m)
        {
            m.advance(sim::Clock::now());
            m.axes[0].jog_speed = speed;
            m.axes[0].jog = 1;
        });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    tamtest::WaitWithEvents([&] { return std::chrono::steady_clock::now() > until; });
    tool.sim.controller().with_model(
        [&](sim::Model& m)
        {
            m.advance(sim::Clock::now());
            m.axes[0].jog = 0;
        });
}

int trace_through_the_menus()
{
    tamtest::ToolOnSim tool("integ_trace");
    CHILD_CHECK(1, tool.Start());
    SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(3, Item("MI_KONFIGURIEREN")->is_enabled() && Item("MI_DATEN_LADEN")->is_enabled());

    // position and speed of X every 10 ms; Y off
    gwtest::respond_result("MX_I_109", 8);
    gwtest::respond("DF_TRACEKONFIG",
                    [](GwCore* w)
                    {
                        tamtest::WaitWithEvents([&]
                                                { return w->child("SL_MW_AVAILABLE")->item_count() > 0; });
                        GwCore* x = w->child("SL_MW_SOLL_X");
                        x->select_all_items();
                        GwEvent e(GwCB_ACTIVATE);
                        w->child("PB_REMOVE")->fire(e);
                        GwCore* all = w->child("SL_MW_AVAILABLE");
                        // the first clicked, the others added with Ctrl
                        unsigned mods = 0;
                        for (const char* name : {"Actual position", "Actual speed", "Set speed"})
                        {
                            gwtest::click_row(all, all->item_pos(name), mods);
                            mods = GwSTATE_CONTROL;
                        }
                        w->child("PB_ADD")->fire(e);
                        gwtest::pick(w->child("CB_ABTAST_X"), 3);
                        w->child("TB_Y")->set_value(0, 1);
                        gw_grab_png(w, TAM_BIN_DIR "/../trace-variables-tool.png");
                        w->child("PB_OK")->fire(e);
                    });
    CHILD_CHECK(4, gwtest::choose(Item("MI_KONFIGURIEREN")));
    gw_process_events();
    const auto cfg = tool.sim.controller().with_model([](sim::Model& m) { return m.axes[0].trace.config; });
    CHILD_CHECK(5, (cfg == std::vector<std::uint32_t>{3, 2, 3, 5, 0x000A0000, 0, 0}));

    move_x(tool, 40.0, 600);
    CHILD_CHECK(6, gwtest::choose(Item("MI_DATEN_LADEN")));
    gw_process_events();
    auto* g = dynamic_cast<PDCcKGTamsioGrafik*>(G_op_Grafik);
    CHILD_CHECK(7, g && g->StandardAvailable(StandardGraph::PositionOverTime, 0));
    ODynObjArray* s = g->GetChannel(0, 0, 2);
    CHILD_CHECK(8, s && s->Count() >= 50 && std::abs(s->xStep - 0.01) < 1e-9);
    // 40 mm/s: 0.4 mm from one sample to the next while moving
    CHILD_CHECK(9, std::abs(s->ValueAt(10) - s->ValueAt(9) - 0.4) < 1e-3);

    GwCore* st = Item("MI_GRAFIK_ST_XACHSE", "SU_GRAFIK");
    CHILD_CHECK(10, st && st->is_enabled());
    CHILD_CHECK(11, gwtest::choose(st));
    gw_process_events();
    PCcVKGrafik* v = g->CurrentView();
    CHILD_CHECK(12, v && v->Core() && v->CurveCount() == 1);
    // the samples are 10 ms apart, and the time axis says seconds
    CHILD_CHECK(17, v->XAxis()->Unit() == "[s]");
    v->Core()->set_dimension(GwDimension(640, 400));
    gw_process_events();
    gw_grab_png(v->Core(), TAM_BIN_DIR "/../trace-chart-tool.png");

    // a second upload keeps the chart open and its curve on the new data
    move_x(tool, -20.0, 300);
    CHILD_CHECK(13, gwtest::choose(Item("MI_DATEN_LADEN")));
    gw_process_events();
    ODynObjArray* s2 = g->GetChannel(0, 0, 2);
    CHILD_CHECK(14, g->CountViews() == 1 && g->ViewAt(0) == v && v->Core() && v->Core()->is_visible());
    CHILD_CHECK(15, s2 && v->CurveCount() == 1 && v->YAxis(0)->CurveAt(0)->YChannel() == s2);
    CHILD_CHECK(16, v->Title() == "Chart - s(t)");

    // the variables sent again and nothing moved: the upload says so and the data stay
    gwtest::reset();
    gwtest::respond_result("MX_I_109", 8);
    gwtest::respond("DF_TRACEKONFIG",
                    [](GwCore* w)
                    {
                        tamtest::WaitWithEvents([&] { return w->child("SL_MW_SOLL_X")->item_count() > 0; });
                        GwEvent e(GwCB_ACTIVATE);
                        w->child("PB_OK")->fire(e);
                    });
    CHILD_CHECK(20, gwtest::choose(Item("MI_KONFIGURIEREN")));
    gw_process_events();
    const int before = s2->Count();
    gwtest::respond_result("MX_W_030", 10); // the unsaved data may be replaced
    gwtest::respond_result("MX_TRC_003", 8);
    CHILD_CHECK(21, gwtest::choose(Item("MI_DATEN_LADEN")));
    gw_process_events();
    bool told = false;
    for (const auto& shown : gwtest::log())
        told |= shown.resource == "MX_TRC_003";
    CHILD_CHECK(22, told);
    CHILD_CHECK(23, g->GetChannel(0, 0, 2) == s2 && s2->Count() == before &&
                        v->YAxis(0)->CurveAt(0)->YChannel() == s2);
    CHILD_CHECK(24, gwtest::unanswered().empty());
    return 0;
}

TEST(TraceMenu, ConfiguredUploadedAndShownAsTheStandardChartOfTheAxis)
{
    TAM_IN_CHILD(trace_through_the_menus);
}
} // namespace
