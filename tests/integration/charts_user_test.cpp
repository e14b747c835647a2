// New and user-defined charts in the running tool: "New chart" from the tool bar opens the chart
// configured in its dialog, the chart becomes a user-defined chart in "GRAFIK.INI" beside the
// program and comes back in the Charts menu after a restart; a damaged file is reported at start.
#include <filesystem>
#include <fstream>

#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_app.h"
#include "charts/grafik_dlg_app.h"
#include "charts/grafik_vw.h"
#include "framework/globals.h"
#include "framework/toolbar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "integ_env.h"

using namespace integ;

namespace
{
// Each child lays out its program directory afresh: what the tool kept between two runs waits here.
std::filesystem::path kept(const ProgramDir& dir)
{
    // The suffix is appended to the path's text, so a directory ending in charts_user gets a
    // sibling charts_user.kept instead of a subfolder, which a fresh layout of the program
    // directory would affect.
    return dir.path().string() + ".kept";
}

PDCcKGTamsioGrafik* grafik()
{
    // The cast is unchecked and keeps null as null, so each run tests grafik() after StartTool
    // before using it.
    return static_cast<PDCcKGTamsioGrafik*>(G_op_Grafik);
}

// The first run: configures a chart, names it, and leaves the resulting GRAFIK.INI in kept(dir)
// for userChartAfterRestart.
int newChartBecomesUserChart(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app && grafik());
    GwCore* neu = G_op_ToolBar->Button("TBT_GRAFIK_NEU");
    // Both ways to a new chart are open before any trace is loaded, unlike the standard charts.
    CHILD_CHECK(2, neu && neu->is_enabled() && Item("MI_GRAFIK_FREI", "SU_GRAFIK")->is_enabled());
    CHILD_CHECK(3, grafik()->LoadTraceFile(AxisDump(dir, 40), nullptr, 1 << 0, nullptr));
    // the speed over the position, chosen as a user chooses it
    gwtest::respond("DF_GRAFIK_KONFIG",
                    [](GwCore* w)
                    {
                        // A row is selected first and then assigned by its button: row 1 goes to
                        // Y1, row 0 to X. PB_OK comes last because it confirms both choices.
                        GwCore* values = w->child("TP_00")->child("SL_MESSWERTE");
                        gwtest::click_row(values, 1);
                        w->child("PB_Y1")->fire(GwCB_ACTIVATE);
                        gwtest::click_row(values, 0);
                        w->child("PB_X")->fire(GwCB_ACTIVATE);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    // The answer to DF_GRAFIK_KONFIG has to be registered before this, since the button brings up
    // the dialog.
    neu->fire(GwCB_ACTIVATE);
    gw_process_events();
    CHILD_CHECK(4, Shown("DF_GRAFIK_KONFIG"));
    PCcVKGrafik* v = grafik()->CurrentView();
    CHILD_CHECK(5, v && v->CurveCount() == 1 && v->Core() && v->Core()->is_visible());
    // Confirms that the X choice reached the curve; the curve count alone would not show which
    // channel it is drawn over.
    CHILD_CHECK(6, v->YAxis(0)->CurveAt(0)->XChannel() == grafik()->GetChannel(0, 0, 2));
    CHILD_CHECK(7, Item("MI_GRAFIK_USER_DEF", "SU_GRAFIK")->is_enabled());

    gwtest::respond("DF_GRAFIK_BENUTZER",
                    [](GwCore* w)
                    {
                        // The value event is fired by hand after set_text, to stand for the user's
                        // typing, before the dialog is confirmed.
                        GwCore* e = w->child("EB_EINTRAG");
                        e->set_text("Tempo ueber Weg");
                        e->fire(GwCB_VALUE);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    Choose("MI_GRAFIK_USER_DEF", "SU_GRAFIK");
    CHILD_CHECK(8, Shown("DF_GRAFIK_BENUTZER"));
    // Read while the tool is still running, so the chart has to be on disk as soon as the dialog
    // is done, not only when the program ends.
    const std::string ini = ReadFile(dir.path() / "GRAFIK.INI");
    CHILD_CHECK(9, ini.find("[USERGRAFIK_1]") != std::string::npos);
    CHILD_CHECK(10, ini.find("Tempo ueber Weg") != std::string::npos);
    // The slot number links file and menu: section USERGRAFIK_1 belongs to MI_GRAFIK_USER_1.
    GwCore* item = Item("MI_GRAFIK_USER_1", "SU_GRAFIK");
    CHILD_CHECK(11, item && item->is_visible() && item->is_enabled());
    CHILD_CHECK(12, std::string(item->text().c_str()) == "Tempo ueber Weg");
    CHILD_CHECK(13, Dead("SU_GRAFIK").empty());
    std::filesystem::create_directories(kept(dir));
    WriteFile(kept(dir) / "GRAFIK.INI", ini);
    app->MainWindow()->Core()->set_dimension(GwDimension(1000, 700));
    gw_process_events();
    gw_grab_png(app->MainWindow()->Core(), TAM_TEST_OUT "/integ_user_chart.png");
    return 0;
}

int userChartAfterRestart(const ProgramDir& dir)
{
    // The kept file must be in place before StartTool, because the menu entry is expected right
    // after the start.
    WriteFile(dir.path() / "GRAFIK.INI", ReadFile(kept(dir) / "GRAFIK.INI"));
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app && grafik());
    CHILD_CHECK(2, !Shown("MX_I_157"));
    GwCore* item = Item("MI_GRAFIK_USER_1", "SU_GRAFIK");
    // A restored chart shows in the menu at once but stays disabled until a trace is loaded; the
    // unused second slot stays hidden.
    CHILD_CHECK(3, item && item->is_visible() && !item->is_enabled());
    CHILD_CHECK(4, !Item("MI_GRAFIK_USER_2", "SU_GRAFIK")->is_visible());
    CHILD_CHECK(5, grafik()->LoadTraceFile(AxisDump(dir, 40), nullptr, 1 << 0, nullptr));
    // The same item pointer is read again, so loading a trace has to update the existing entry.
    CHILD_CHECK(6, item->is_enabled());
    Choose("MI_GRAFIK_USER_1", "SU_GRAFIK");
    PCcVKGrafik* v = grafik()->CurrentView();
    CHILD_CHECK(7, v && v->CurveCount() == 1);
    // A substring search, so the title may hold more than the user's text.
    CHILD_CHECK(8, v->Title().find("Tempo ueber Weg") != std::string::npos);
    CHILD_CHECK(9, Dead("SU_GRAFIK").empty());
    return 0;
}

// Both sections must survive: the first has an empty piece after its last comma, the second has Q
// where a number belongs. The literals are split after \xFC because the following "e" is a hex
// digit and would otherwise join the escape.
int aBadPieceCostsNoUserChart(const ProgramDir& dir)
{
    // the written form of a curve without attributes, and a trace axis that is no number
    WriteFile(dir.path() / "GRAFIK.INI", "[USERGRAFIK_1]\r\nMen\xFC"
                                         "eintrag=a\r\nY1_0=0,0,2,\r\n[USERGRAFIK_2]\r\nMen\xFC"
                                         "eintrag=b\r\nY1_0=0,Q,2\r\n");
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app && grafik());
    CHILD_CHECK(2, !Shown("MX_I_157"));
    CHILD_CHECK(3, Item("MI_GRAFIK_USER_1", "SU_GRAFIK")->is_visible() &&
                       Item("MI_GRAFIK_USER_2", "SU_GRAFIK")->is_visible());
    // The name is compared as well, so an entry that is merely visible is not enough.
    CHILD_CHECK(4, Item("MI_GRAFIK_USER_1", "SU_GRAFIK")->text().str() == "a");
    return 0;
}
} // namespace

TEST(ChartsUser, NewChartBecomesAUserChartThatComesBackAfterARestart)
{
    ProgramDir dir("charts_user");
    // The order matters: the first child writes the kept file that the second one restores. The
    // kept directory lies outside the program directory and is therefore removed separately
    // afterwards.
    TAM_IN_CHILD([&] { return newChartBecomesUserChart(dir); });
    TAM_IN_CHILD([&] { return userChartAfterRestart(dir); });
    std::filesystem::remove_all(kept(dir));
}

TEST(ChartsUser, APieceOfGrafikIniThatIsNoNumberCostsNoUserChart)
{
    ProgramDir dir("charts_user_pieces");
    TAM_IN_CHILD([&] { return aBadPieceCostsNoUserChart(dir); });
}
