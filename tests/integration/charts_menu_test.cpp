// The Charts menu in the running tool: the standard charts of an uploaded axis open from it.
#include <fstream>

#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_app.h"
#include "charts/grafik_vw.h"
#include "framework/globals.h"
#include "gw/gwcore.h"
#include "integ_env.h"

using namespace integ;

namespace
{
// Runs in the child process that TAM_IN_CHILD starts and returns 0 once it reaches the end. It
// checks the menu before and after loading one axis, then opens two charts from it.
int chartsWalk(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app && G_op_Grafik);
    auto* grafik = static_cast<PDCcKGTamsioGrafik*>(G_op_Grafik);
    // Row f must match submenus[f], because the loops use the same index for both. Column 0 holds
    // the X entries, which the check after the upload relies on.
    const char* items[4][4] = {
        {"MI_GRAFIK_ST_XACHSE", "MI_GRAFIK_ST_YACHSE", "MI_GRAFIK_ST_ZACHSE", "MI_GRAFIK_ST_UACHSE"},
        {"MI_GRAFIK_VT_XACHSE", "MI_GRAFIK_VT_YACHSE", "MI_GRAFIK_VT_ZACHSE", "MI_GRAFIK_VT_UACHSE"},
        {"MI_GRAFIK_AT_XACHSE", "MI_GRAFIK_AT_YACHSE", "MI_GRAFIK_AT_ZACHSE", "MI_GRAFIK_AT_UACHSE"},
        {"MI_GRAFIK_VS_XACHSE", "MI_GRAFIK_VS_YACHSE", "MI_GRAFIK_VS_ZACHSE", "MI_GRAFIK_VS_UACHSE"}};
    const char* submenus[4] = {"SU_GRAFIK_ST", "SU_GRAFIK_VT", "SU_GRAFIK_AT", "SU_GRAFIK_VS"};
    for (int f = 0; f < 4; ++f)
    {
        // Checked before the upload, so that the enabled state found later can only come from
        // loading the trace.
        CHILD_CHECK(2, !Item(submenus[f], "SU_GRAFIK")->is_enabled());
        for (int a = 0; a < 4; ++a)
            CHILD_CHECK(3, !Item(items[f][a], "SU_GRAFIK")->is_enabled());
    }
    // the upload of axis X
    CHILD_CHECK(4, grafik->LoadTraceFile(AxisDump(dir, 50), nullptr, 1 << 0, nullptr));
    for (int f = 0; f < 4; ++f)
    {
        CHILD_CHECK(5, Item(submenus[f], "SU_GRAFIK")->is_enabled());
        // The comparison tests both directions: for f = 1, MI_GRAFIK_VT_XACHSE must be enabled (a
        // = 0), while the Y, Z and U entries must stay disabled although their submenu is open.
        for (int a = 0; a < 4; ++a)
            CHILD_CHECK(6, Item(items[f][a], "SU_GRAFIK")->is_enabled() == (a == 0));
    }
    CHILD_CHECK(7, Dead("SU_GRAFIK").empty());

    Choose("MI_GRAFIK_ST_XACHSE", "SU_GRAFIK");
    Choose("MI_GRAFIK_VS_XACHSE", "SU_GRAFIK");
    // Two different charts give two views, so the second choice must not replace the first.
    CHILD_CHECK(8, grafik->CountViews() == 2);
    PCcVKGrafik* v = grafik->CurrentView();
    CHILD_CHECK(9, v && v->CurveCount() == 1 && v->Core() && v->Core()->is_visible());
    CHILD_CHECK(10, Item("TI_GRAFIK_DATENCURSOR", "SU_GRAFIK")->is_enabled());
    CHILD_CHECK(11, Dead("SU_GRAFIK").empty());
    app->MainWindow()->Core()->set_dimension(GwDimension(1000, 700));
    gw_process_events();
    CHILD_CHECK(12, gw_grab_png(app->MainWindow()->Core(), TAM_TEST_OUT "/integ_charts_menu.png"));
    return 0;
}
} // namespace

TEST(ChartsWalk, AnUploadOfAxisXOpensItsStandardChartsFromTheMenu)
{
    ProgramDir dir("charts");
    TAM_IN_CHILD([&] { return chartsWalk(dir); });
}
