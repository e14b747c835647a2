// The measurement-data information window on a real X server with a window manager: it follows
// the page of the graph configuration dialog and lets go of a file closed under it, minimised and
// restored by the window manager as the user's clicks on its frame do.
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "HAUPTFST/app/katamsio.h"
#include "charts/grafik_app.h"
#include "charts/grafik_dlg.h"
#include "charts/mda_info.h"
#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "integ_env.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

using namespace integ;
using namespace std::chrono_literals;

namespace
{
void pump()
{
    gw_process_events();
}

// Iconified by the window manager and given back; false when either did not come.
bool minimiseAndRestore(GwCore* window)
{
    auto* w = static_cast<QWidget*>(window->window());
    if (!w || !tamtest::WaitUntil([&] { return w->isVisible(); }, 10s, pump))
        return false;
    w->showMinimized();
    if (!tamtest::WaitUntil([&] { return w->isMinimized(); }, 10s, pump))
        return false;
    w->showNormal();
    return tamtest::WaitUntil([&] { return !w->isMinimized() && w->isVisible(); }, 10s, pump);
}

// A press of a button that the user can press.
bool press(GwCore* button)
{
    if (!button || !button->is_enabled())
        return false;
    button->fire(GwCB_ACTIVATE);
    return true;
}

// Shift and a double press of the secondary button: the information window of the page's data.
void askForInfo(GwCore* label)
{
    for (gwtest::MouseKind k :
         {gwtest::kMousePress, gwtest::kMouseRelease, gwtest::kMouseDoubleClick, gwtest::kMouseRelease})
        gwtest::mouse(label, k, 2, 6, 6, GwSTATE_SHIFT);
}

bool listsTraces(GwCore* window)
{
    GwCore* list = window->child("SL_MDA_INFO");
    return list && list->item_count() > 5 && list->item_text(0).str() == ">>>>> Achse:\t0";
}

// A measurement file written from its layout: one trace of axis X with the actual position and the
// speed (ids 2 and 3, floats), three samples 1 ms apart.
void writeMda(const std::filesystem::path& file)
{
    std::string b;
    auto u16 = [&](std::uint16_t v) { b += char(v & 0xFF), b += char(v >> 8); };
    auto u32 = [&](std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    auto f32 = [&](float f)
    {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    };
    const std::string header = "@MDAV 1.0 test";
    u16(static_cast<std::uint16_t>(header.size()));
    b += header;
    u16(0);                  // trace axis X
    u16(0), u16(0), u16(0);  // no strings, no parameter values, reserved
    u32(2), u32(2), u32(3);  // two variables: 2 and 3
    u32(0x00010000), u32(0); // interval 1, trigger variable
    f32(0.0f), f32(0.001f);  // trigger threshold, sampling time in seconds
    u32(3), u16(1);          // three samples in one block
    for (float v : {1.0f, 2.0f, 3.0f, 10.0f, 10.0f, 10.0f})
        f32(v);
    WriteFile(file, b);
}

int infoWalk(const ProgramDir& dir)
{
    tamtest::XServer x;
    CHILD_CHECK(1, tamtest::RestartKitOn(x));
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(2, app && G_op_Grafik);
    auto* g = static_cast<PDCcKGTamsioGrafik*>(G_op_Grafik);
    // an upload of axis X, saved as a measurement file
    CHILD_CHECK(3, g->LoadTraceFile(AxisDump(dir, 40, 1, true), nullptr, 1 << 0, nullptr));
    const std::string mda = (dir / "run.MDA").string();
    gwtest::respond_file(mda);
    CHILD_CHECK(4, Choose("MI_MESSDATEN_SPEICHERN_UNTER", "SU_DATEI"));

    // Charts > New chart: the file opened there, its information window, then the file closed
    int failed = 0;
    gwtest::respond("DF_GRAFIK_KONFIG",
                    [&](GwCore* w)
                    {
                        auto check = [&](int n, bool ok)
                        {
                            if (!ok && !failed)
                                failed = n;
                        };
                        gwtest::respond_file(mda);
                        check(10, press(w->child("PB_OEFFNEN")));
                        GwCore* tabs = w->child("TC_GRAFIK");
                        GwCore* page0 = w->child("TP_00");
                        GwCore* page1 = w->child("TP_01");
                        check(11, page1 && tabs->active_page() == page1);
                        if (failed)
                            return;
                        askForInfo(page1->child("LB_INFO_TEXT"));
                        auto* d = dynamic_cast<PCcVKDGrafik*>(GwView::ViewFromCore(w));
                        GwCore* info = d && d->InfoWindow() ? d->InfoWindow()->Core() : nullptr;
                        check(12, info && info->is_visible() && listsTraces(info));
                        if (failed)
                            return;
                        const std::string fileTitle = page1->child("LB_INFO_TEXT")->text().str();
                        const std::string onlineTitle = page0->child("LB_INFO_TEXT")->text().str();
                        check(13, info->title().str() == fileTitle && fileTitle != onlineTitle);
                        // the window follows the page shown, there and back
                        tabs->activate_page(page0);
                        check(14, info->title().str() == onlineTitle && listsTraces(info));
                        tabs->activate_page(page1);
                        check(15, info->title().str() == fileTitle);
                        // the file closed under the window: it shows the page left, also after
                        // the window manager gave it back
                        check(16, press(w->child("PB_SCHLIESSEN")));
                        check(17, !w->child("TP_01"));
                        check(18, minimiseAndRestore(info));
                        if (info->title().str() != onlineTitle || !listsTraces(info))
                            std::fprintf(stderr, "after the close: \"%s\", %d lines, data %p\n",
                                         info->title().c_str(), info->child("SL_MDA_INFO")->item_count(),
                                         static_cast<void*>(d->InfoWindow()->Data()));
                        check(19, info->title().str() == onlineTitle && listsTraces(info));
                        check(20, press(w->child("PB_ABBRUCH")));
                    });
    CHILD_CHECK(5, Choose("MI_GRAFIK_FREI", "SU_GRAFIK"));
    CHILD_CHECK(6, Shown("DF_GRAFIK_KONFIG"));
    if (failed)
        std::fprintf(stderr, "the dialog's walk failed at %d\n", failed);
    CHILD_CHECK(7, failed == 0);

    // File > Measurement data > Open and Information on the file; the file closed in a new chart's
    // dialog and OK: the window lets go of it
    gwtest::reset();
    gwtest::respond_file(mda);
    CHILD_CHECK(30, Choose("MI_MESSDATEN_OEFFNEN", "SU_DATEI") && g->Halter().Daten().At(1));
    CHILD_CHECK(31, Choose("MI_MESSDATEN_INFO", "SU_DATEI"));
    GwVwMDA* info = g->Info();
    CHILD_CHECK(32, info && info->Core() && info->Core()->is_visible());
    GwCore* choice = info->Core()->child("CB_MDA_DATEN");
    CHILD_CHECK(33, choice && choice->item_count() == 2 && gwtest::pick(choice, 1));
    CHILD_CHECK(34, info->Data() == g->Halter().Daten().At(1) && listsTraces(info->Core()));
    gwtest::respond("DF_GRAFIK_KONFIG",
                    [&](GwCore* w)
                    {
                        w->child("TC_GRAFIK")->activate_page(w->child("TP_01"));
                        failed = press(w->child("PB_SCHLIESSEN")) && press(w->child("PB_OK")) ? 0 : 35;
                    });
    CHILD_CHECK(36, Choose("MI_GRAFIK_FREI", "SU_GRAFIK") && failed == 0);
    CHILD_CHECK(37, !g->Halter().Daten().At(1));
    CHILD_CHECK(38, minimiseAndRestore(info->Core()));
    CHILD_CHECK(39, choice->item_count() == 1 && info->Data() == g->Halter().Daten().At(0));
    CHILD_CHECK(40, listsTraces(info->Core()));
    return 0;
}
} // namespace

TEST(ChartsInfoWindow, WithoutOnlineDataItShowsTheFirstFileAtOnce)
{
    ProgramDir dir("chartinfofile");
    TAM_IN_CHILD(
        [&]
        {
            KATamsio* app = StartTool(dir);
            CHILD_CHECK(1, app && G_op_Grafik);
            auto* g = static_cast<PDCcKGTamsioGrafik*>(G_op_Grafik);
            writeMda(dir / "run.MDA");
            gwtest::respond_file((dir / "run.MDA").string());
            CHILD_CHECK(2, Choose("MI_MESSDATEN_OEFFNEN", "SU_DATEI") && g->Halter().Daten().At(1));
            CHILD_CHECK(3, !g->Halter().Daten().At(0));
            CHILD_CHECK(4, Choose("MI_MESSDATEN_INFO", "SU_DATEI"));
            GwVwMDA* info = g->Info();
            CHILD_CHECK(5, info && info->Core() && info->Core()->is_visible());
            GwCore* choice = info->Core()->child("CB_MDA_DATEN");
            CHILD_CHECK(6, choice && choice->item_count() == 1 && choice->selected_item() == 0);
            CHILD_CHECK(7, info->Data() == g->Halter().Daten().At(1) && listsTraces(info->Core()));
            return 0;
        });
}

TEST(ChartsInfoWindow, FollowsThePageAndLetsGoOfAFileClosedUnderIt)
{
    ProgramDir dir("chartinfo");
    TAM_IN_CHILD([&] { return infoWalk(dir); });
}
