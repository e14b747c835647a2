// The calibration, stepper-motor and register-optimising entries of the Online menu in the running
// tool against the simulated controller: offered as the rack allows, each dialog run through from
// its entry with its Help, and a rack without a stepper axis leaves the stepper entry off.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "ONLINE/link/oonline.h"
#include "platform/ui.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/user_input.h"
#include "tests/support/walk.h"

namespace
{
using tamtest::Item;
using tamtest::Offered;
using tamtest::SetOnline;
using tamtest::Shown;

bool sent(tamtest::ToolOnSim& tool, const char* command)
{
    const auto c = tool.sim.controller().commands();
    return std::find(c.begin(), c.end(), command) != c.end();
}

void activate(GwCore* c)
{
    GwEvent e(GwCB_ACTIVATE);
    c->fire(e);
}

// The page the dialog's help button shows.
std::string help_of(GwCore* w)
{
    std::string page;
    pf::set_help_responder([&](const std::string& p) { page = p; });
    activate(w->child("PB_HILFE"));
    pf::set_help_responder(nullptr);
    return page;
}
// The same, the button clicked as the user clicks it.
std::string help_clicked(GwCore* w)
{
    std::string page;
    pf::set_help_responder([&](const std::string& p) { page = p; });
    tamtest::Click(w->child("PB_HILFE"));
    pf::set_help_responder(nullptr);
    return page;
}

int both_dialogs_from_the_menu()
{
    tamtest::ToolOnSim tool("integ_kalib_stepper");
    CHILD_CHECK(1, tool.Start());
    SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(3, Offered("MI_KALIBRIEREN"));
    CHILD_CHECK(4, Offered("MI_SCHRITTMOTOR"));
    CHILD_CHECK(5, Offered("MI_NOTFAHRT"));
    gwtest::close_menus();

    // calibration of X: both points taken where the axis stands, the distance stored
    tool.sim.controller().with_model([](sim::Model& m) { m.axes[0].pairs[0x18][-1].number = 225; });
    tool.sim.controller().clear_log();
    bool calibrated = false;
    std::string calibrationHelp, stepperHelp;
    gwtest::respond_result("MX_I_065", 8);
    gwtest::respond_result("MX_I_097", 0);
    gwtest::respond("DF_KALIBRIEREN",
                    [&](GwCore* w)
                    {
                        for (double p : {50.0, 150.0})
                        {
                            tool.sim.controller().with_model([&](sim::Model& m) { m.axes[0].position = p; });
                            w->fire(GwCB_TIMER);
                            activate(w->child("PB_KALIBRIEREN"));
                        }
                        gw_grab_png(w, TAM_BIN_DIR "/../screens/kalib_tool.png");
                        activate(w->child("PB_KALIBRIEREN"));
                        calibrated = w->child("TB_1")->value() != 0;
                        calibrationHelp = help_of(w);
                        activate(w->child("PB_BEENDEN"));
                    });
    CHILD_CHECK(10, gwtest::choose(Item("MI_KALIBRIEREN")));
    gw_process_events();
    CHILD_CHECK(11, calibrated && Shown("MX_I_097"));
    CHILD_CHECK(12, sent(tool, "170") && sent(tool, "172") && sent(tool, "174100.0") && sent(tool, "176"));
    CHILD_CHECK(13, sent(tool, "1F70"));

    // a reference run on the first offered axis to its end
    tool.sim.controller().clear_log();
    bool ended = false;
    gwtest::respond_result("MX_I_065", 8);
    gwtest::respond("DF_SCHRITTMOTOR",
                    [&](GwCore* w)
                    {
                        w->fire(GwCB_TIMER);
                        activate(w->child("PB_START"));
                        gw_grab_png(w, TAM_BIN_DIR "/../screens/stepper_tool.png");
                        for (int i = 0; i < 10 && !w->child("TB_REFERENZFAHRT")->is_enabled(); ++i)
                            w->fire(GwCB_TIMER);
                        ended = w->child("TB_REFERENZFAHRT")->is_enabled() != 0;
                        stepperHelp = help_of(w);
                        activate(w->child("PB_BEENDEN"));
                    });
    CHILD_CHECK(20, gwtest::choose(Item("MI_SCHRITTMOTOR")));
    gw_process_events();
    CHILD_CHECK(21, ended);
    // the stepper axis Z, not the pneumatic axis Y
    CHILD_CHECK(22, sent(tool, "4E43") && sent(tool, "4CB") && sent(tool, "1F70"));
    CHILD_CHECK(24, !sent(tool, "2E43") && !sent(tool, "2CB"));
    CHILD_CHECK(23, gwtest::unanswered().empty());

    // the registers' optimising: its Help shows its own page, not the list's teaching
    std::string optimiseHelp;
    gwtest::respond_result("MX_I_065", 8);
    gwtest::respond("DF_TEACHEN",
                    [&](GwCore* w)
                    {
                        optimiseHelp = help_clicked(w);
                        tamtest::Click(w->child("PB_BEENDEN"));
                    });
    CHILD_CHECK(25, gwtest::choose(Item("MI_POSITION_OPTIMIEREN")));
    gw_process_events();
    CHILD_CHECK(26, Shown("DF_TEACHEN") && gwtest::unanswered().empty());
    for (const auto& [page, name] : {std::pair{calibrationHelp, "HLP_DF_KALIBRIEREN"},
                                     {stepperHelp, "HLP_DF_SCHRITTMOTOR"},
                                     {optimiseHelp, "HLP_DF_OPTIMIEREN"}})
        if (page.find(name) == std::string::npos || !std::filesystem::exists(page))
        {
            std::fprintf(stderr, "help shown: '%s'\n", page.c_str());
            return 30;
        }
    return 0;
}

int no_stepper_axis()
{
    sim::Model m;
    m.version = 0x00010470; // the kind-3 axis Y is not a stepper before 0x482
    m.found.slot = {0, 0, 0, 0, 0};
    m.found.axis_module = {sim::kBuiltInAxes, sim::kBuiltInAxes, 0, 0};
    m.configured = m.found;
    tamtest::ToolOnSim tool("integ_no_stepper", m);
    CHILD_CHECK(1, tool.Start());
    SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(3, Offered("MI_KALIBRIEREN"));
    CHILD_CHECK(4, !Offered("MI_SCHRITTMOTOR"));
    gwtest::close_menus();
    return 0;
}

// What each rack and firmware offers: "1234" the valve tests of X..U, then identification,
// calibration, stepper motor, emergency run and teaching, '+' enabled and '-' not.
std::string offers()
{
    std::string s;
    for (const char* n :
         {"MI_VENTILTEST1", "MI_VENTILTEST2", "MI_VENTILTEST3", "MI_VENTILTEST4", "MI_IDENTIFIKATION",
          "MI_KALIBRIEREN", "MI_SCHRITTMOTOR", "MI_NOTFAHRT", "MI_POSITION_OPTIMIEREN"})
        s += Item(n) && Item(n)->is_enabled() ? '+' : '-';
    return s;
}

int entries_by_rack()
{
    struct Rack
    {
        const char* what;
        std::uint32_t firmware;
        std::array<int, 5> slot;
        std::array<int, 4> module, kind, cls;
        const char* expected;
    };
    using namespace sim;
    const Rack racks[] = {
        // X, Y pneumatic on the built-in interface (Y of kind 3), Z on the stepper module in slot 1:
        // the valve test of Y goes by its axis, not by the stepper module in slot 1
        {"default",
         0x490,
         {kStepperModule, 0, 0, 0, 0},
         {kBuiltInAxes, kBuiltInAxes, kStepperModule, 0},
         {4, 7, 0, 0},
         {0, 4, 0, 0},
         "++--+++++"},
        // only the kind-3 axis Y: before 0x482 nothing but its valve test
        {"kind 3 old",
         0x481,
         {0, 0, 0, 0, 0},
         {0, kBuiltInAxes, 0, 0},
         {0, 7, 0, 0},
         {0, 4, 0, 0},
         "-+-------"},
        {"kind 3", 0x482, {0, 0, 0, 0, 0}, {0, kBuiltInAxes, 0, 0}, {0, 7, 0, 0}, {0, 4, 0, 0}, "-+--+++++"},
        // a stepper axis alone: no pneumatic axis to identify or calibrate
        {"stepper only",
         0x490,
         {kStepperModule, 0, 0, 0, 0},
         {0, 0, kStepperModule, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         "------+++"},
        // the axis-interface module in slot 2 drives Z and U
        {"axis module",
         0x490,
         {0, kAxisModule, 0, 0, 0},
         {0, 0, kAxisModule, kAxisModule},
         {0, 0, 4, 4},
         {0, 0, 0, 0},
         "--++++--+"},
    };
    tamtest::ToolOnSim tool("integ_rack_entries");
    CHILD_CHECK(1, tool.Start());
    int n = 10;
    for (const Rack& r : racks)
    {
        tool.sim.controller().with_model(
            [&](sim::Model& m)
            {
                m.version = 0x00010000 | r.firmware;
                m.found.slot = r.slot;
                m.found.axis_module = r.module;
                m.found.axis_kind = r.kind;
                m.found.axis_class = r.cls;
                m.configured = m.found;
            });
        SetOnline(1);
        CHILD_CHECK(n, G_op_Online && G_op_Online->IsOnline());
        const std::string got = offers();
        if (got != r.expected)
        {
            const ControllerInfo& in = G_op_Online->Info();
            std::fprintf(stderr, "%s: %s, expected %s (firmware %X", r.what, got.c_str(), r.expected,
                         in.Firmware());
            for (int i = 0; i < 4; ++i)
                std::fprintf(stderr, ", %d/%d/%d", in.axisModule[i], in.axisClass[i],
                             in.axisOnAxisInterface[i]);
            std::fprintf(stderr, ")\n");
            return n + 1;
        }
        SetOnline(0);
        CHILD_CHECK(n + 2, !G_op_Online || !G_op_Online->IsOnline());
        n += 10;
    }
    return 0;
}

// Offline, "Emergency run..." goes online and opens the stepper dialog on the stepper axis with the
// emergency run chosen; "Operating panel..." answers with its box.
int emergency_run_and_operating_panel()
{
    tamtest::ToolOnSim tool("integ_emergency_run");
    CHILD_CHECK(1, tool.Start());
    CHILD_CHECK(2, !G_op_Online || !G_op_Online->IsOnline());
    CHILD_CHECK(3, Offered("MI_NOTFAHRT"));
    CHILD_CHECK(4, Offered("MI_BEDIENGERAET"));
    gwtest::close_menus();
    std::string axes;
    bool emergency = false, reference = true;
    gwtest::respond_result("MX_I_065", 8);
    gwtest::respond_result("MX_I_030", 8);
    gwtest::respond("DF_SCHRITTMOTOR",
                    [&](GwCore* w)
                    {
                        for (const char* t : {"TB_X", "TB_Y", "TB_Z", "TB_U"})
                            axes += w->child(t)->value() ? '+' : w->child(t)->is_enabled() ? 'o' : '-';
                        emergency = w->child("TB_NOTFAHRT")->value() != 0;
                        reference = w->child("TB_REFERENZFAHRT")->value() != 0;
                        tool.sim.controller().clear_log();
                        activate(w->child("PB_START"));
                        gwtest::respond_result("MX_I_077", 0);
                        activate(w->child("PB_BEENDEN"));
                    });
    CHILD_CHECK(10, gwtest::choose(Item("MI_NOTFAHRT")));
    gw_process_events();
    CHILD_CHECK(11, G_op_Online && G_op_Online->IsOnline());
    if (axes != "--+-")
    {
        std::fprintf(stderr, "axes %s\n", axes.c_str());
        return 12;
    }
    CHILD_CHECK(13, emergency && !reference);
    CHILD_CHECK(14, Shown("MX_I_030") && sent(tool, "4CC0"));

    SetOnline(0);
    gwtest::reset();
    CHILD_CHECK(20, gwtest::choose(Item("MI_BEDIENGERAET")));
    gw_process_events();
    CHILD_CHECK(21, Shown("MX_I_023"));
    return 0;
}

TEST(CommissioningMenu, EntriesFollowTheAxesOfTheRackAndTheFirmware)
{
    TAM_IN_CHILD(entries_by_rack);
}

TEST(CommissioningMenu, EmergencyRunAndOperatingPanelFromTheirEntries)
{
    TAM_IN_CHILD(emergency_run_and_operating_panel);
}

TEST(CommissioningMenu, CalibrationAndStepperDialogsRunFromTheirEntries)
{
    TAM_IN_CHILD(both_dialogs_from_the_menu);
}

TEST(CommissioningMenu, WithoutAStepperAxisItsEntryStaysOff)
{
    TAM_IN_CHILD(no_stepper_axis);
}
} // namespace
