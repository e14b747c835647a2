// The observation windows used as a user uses them against the simulated controller: opened from
// the Online menu, live from the controller's I/O records, registers and errors, written through
// their bits and fields, the test mode switched, and every window closed when the link fails.
// Each case runs in a process of its own; the controller's command log shows what went out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwcursor.h"
#include "gw/gwtest.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "framework/statusbar.h"
#include "ONLINE/observation/beob_fenster.h"
#include "ONLINE/observation/beob_konfig.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/ea_fenster.h"
#include "ONLINE/observation/merker_fenster.h"
#include "ONLINE/observation/register_fenster.h"
#include "ONLINE/observation/stat_dlg.h"
#include "sim/cfloat.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/user_input.h"
#include "tests/support/wait_events.h"
#include "tests/support/xserver.h"
#include "tests/integration_online/observation_steps.h"

namespace
{
using namespace obstest;

int was_shown(const char* resource)
{
    int n = 0;
    for (const auto& s : gwtest::log())
        n += s.resource == resource;
    return n;
}

// The user's hand on a window's controls: a click, or typing into a field and Return.
using tamtest::Click;
void enter(GwCore* field, const char* text)
{
    tamtest::TypeAndReturn(field, text);
}

sim::Model ioModel()
{
    sim::Model m;
    m.extra_presence_bits = 0x2; // communication I/O
    m.io_records[0] = 0x0155;
    m.io_records[2] = 0xFF000005;
    return m;
}

// ---- the I/O window ---------------------------------------------------------------------------
int io_window_shows_and_writes()
{
    tamtest::ToolOnSim tool("obs_io", ioModel());
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    CHILD_CHECK(2, G_op_Online && G_op_Beobachten);
    CHILD_CHECK(3, item("MI_KOMMUNIKATIONS_EA")->is_enabled());
    CHILD_CHECK(4, !item("MI_SPS_EA1")->is_enabled()); // no PLC I/O on this controller
    choose("MI_KOMMUNIKATIONS_EA");
    auto* w = dynamic_cast<GwVwEAFenster*>(G_op_Beobachten->Window(7));
    CHILD_CHECK(5, w && w->Frame()->is_visible());
    CHILD_CHECK(6, waitPasses(w));
    CHILD_CHECK(7, has(sim.controller().commands(), "15B0") && has(sim.controller().commands(), "15B2"));
    // 10 inputs and 8 outputs in the low halves of records 0 and 2
    CHILD_CHECK(8, w->Mask(GwVwEAFenster::kIn) == 0x3FF && w->Mask(GwVwEAFenster::kOut) == 0xFF);
    CHILD_CHECK(9, w->HexField(GwVwEAFenster::kIn)->text() == "0155");
    CHILD_CHECK(10, w->HexField(GwVwEAFenster::kOut)->text() == "0005");
    CHILD_CHECK(11, w->BitControl(0, 0)->value() == 1 && w->BitControl(0, 1)->value() == 0 &&
                        w->BitControl(0, 8)->value() == 1);
    CHILD_CHECK(12, !w->BitControl(0, 10)->is_enabled() && !w->BitControl(1, 8)->is_enabled());
    // outside test mode the inputs are not writable, the outputs are
    CHILD_CHECK(13, !w->HexField(GwVwEAFenster::kIn)->is_enabled() && !w->BitControl(0, 0)->is_enabled());
    CHILD_CHECK(14, w->BitControl(1, 3)->is_enabled());

    // a click on output bit 3: read, switch the bit, write back with the foreign bits kept
    sim.controller().clear_log();
    Click(w->BitControl(1, 3));
    CHILD_CHECK(20, waitCommand(sim, "15C2,FF00000D"));
    CHILD_CHECK(21, record(sim, 2) == 0xFF00000D);
    CHILD_CHECK(
        22, tamtest::WaitWithEvents([&] { return w->BitControl(1, 3)->value() == 1; }, milliseconds(2000)));

    // Return in the output field writes the row
    sim.controller().clear_log();
    enter(w->HexField(GwVwEAFenster::kOut), "a1");
    CHILD_CHECK(30, waitCommand(sim, "15C2,FF0000A1"));
    CHILD_CHECK(31,
                tamtest::WaitWithEvents([&] { return w->HexField(GwVwEAFenster::kOut)->text() == "00A1"; },
                                        milliseconds(2000)));

    // foreign entries send nothing and show the old value again
    for (const char* bad : {"12345"})
    {
        sim.controller().clear_log();
        enter(w->HexField(GwVwEAFenster::kOut), bad);
        CHILD_CHECK(40, w->HexField(GwVwEAFenster::kOut)->text() == "00A1");
        CHILD_CHECK(41, waitPasses(w, 3));
        for (const std::string& c : sim.controller().commands())
            CHILD_CHECK(42, c.rfind("15C", 0) != 0);
        CHILD_CHECK(43, record(sim, 2) == 0xFF0000A1);
    }
    // an empty entry writes 0 into the row's bits and keeps the others
    enter(w->HexField(GwVwEAFenster::kOut), "");
    CHILD_CHECK(44, waitCommand(sim, "15C2,FF000000"));
    CHILD_CHECK(44,
                tamtest::WaitWithEvents([&] { return w->HexField(GwVwEAFenster::kOut)->text() == "0000"; },
                                        milliseconds(3000)));

    // the output record answered with a status: the inputs read still show, the outputs stay
    sim::Fault refused = sim::Fault::status_digit(3, {0x5B, 1}, -1);
    refused.argument = "2";
    sim.controller().inject(refused);
    setRecord(sim, 0, 0x0077);
    setRecord(sim, 2, 0xFF000011);
    CHILD_CHECK(45, tamtest::WaitWithEvents([&] { return w->HexField(GwVwEAFenster::kIn)->text() == "0077"; },
                                            milliseconds(3000)));
    CHILD_CHECK(46, waitPasses(w, 2) && w->HexField(GwVwEAFenster::kOut)->text() == "0000");
    sim.controller().clear_faults();

    // closed, the window stops polling; opened again it is the same window
    gwtest::close_box(w->Frame());
    CHILD_CHECK(50, !w->Frame()->is_visible());
    const unsigned long passes = w->PassCount();
    tamtest::WaitWithEvents([] { return false; }, milliseconds(300));
    CHILD_CHECK(51, w->PassCount() == passes);
    choose("MI_KOMMUNIKATIONS_EA");
    CHILD_CHECK(52, G_op_Beobachten->Window(7) == w && w->Frame()->is_visible());
    CHILD_CHECK(53, waitCommand(sim, "15B0"));
    // a busy cursor left standing goes when the mouse moves over the window's controls
    {
        GwWaitObject leftBusy;
        CHILD_CHECK(55, GwCursor::current() == GwCursor::kBusy);
        gwtest::mouse(w->HexField(GwVwEAFenster::kOut), gwtest::kMouseMove, 0, 4, 4);
        CHILD_CHECK(56, GwCursor::current() == GwCursor::kArrow);
    }
    toggle("TI_ONLINE_MODUS", 0);
    CHILD_CHECK(60, !G_op_Online && !G_op_Beobachten);
    return 0;
}

TEST(ObservationWindows, TheIoWindowShowsTheRecordsAndWritesOutputs)
{
    TAM_IN_CHILD(io_window_shows_and_writes);
}

// ---- test mode --------------------------------------------------------------------------------
// The controller carries 5D and 5E out whatever status it answers: the tool follows it, tells the
// status, and leaves nothing behind for going offline.
int test_mode_follows_a_controller_that_answers_with_a_status()
{
    tamtest::ToolOnSim tool("obs_test_status", ioModel());
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    choose("MI_KOMMUNIKATIONS_EA");
    auto* w = dynamic_cast<GwVwEAFenster*>(G_op_Beobachten->Window(7));
    CHILD_CHECK(2, w && item("TI_TESTMODUS")->is_enabled());
    const std::string testMode = OnlineText(298).c_str();
    auto shownOn = [&]
    { return std::string(G_op_StatusBar->Field(4)->text().c_str()).find(testMode) != std::string::npos; };
    // the status is told, unless it is F: done with an error pending
    for (int status : {1, 2, 3, 4, 9, 15})
    {
        const int told = status == 15 ? 0 : 1;
        const int on = was_shown("MX_I_210"), off = was_shown("MX_I_211");
        sim.controller().inject(sim::Fault::done_with_status(status, {0x5D, 1}));
        if (told)
            gwtest::respond_result("MX_I_210", 1);
        CHILD_CHECK(10 + status, testModeOn() && sim.controller().snapshot().test_mode);
        CHILD_CHECK(30 + status, shownOn());
        CHILD_CHECK(120 + status, was_shown("MX_I_210") == on + told);
        CHILD_CHECK(50 + status, G_op_MenuBar->GetItemValue("TI_TESTMODUS", "SU_ONLINE") == 1);
        sim.controller().inject(sim::Fault::done_with_status(status, {0x5E, 1}));
        gwtest::respond_result("MX_W_012", 2);
        if (told)
            gwtest::respond_result("MX_I_211", 1);
        toggle("TI_TESTMODUS", 0);
        CHILD_CHECK(70 + status, G_op_Beobachten->TestMode() == 0 && !sim.controller().snapshot().test_mode);
        CHILD_CHECK(90 + status, !shownOn() && was_shown("MX_I_211") == off + told);
        if (status == 9)
            CHILD_CHECK(110, gwtest::log().back().text.find("status 9.") != std::string::npos);
    }

    // on once more, then the last window closed with 5E answered 4: nothing is left on
    sim.controller().inject(sim::Fault::done_with_status(4, {0x5E, 1}));
    CHILD_CHECK(140, testModeOn());
    gwtest::respond_result("MX_W_012", 2);
    gwtest::respond_result("MX_I_211", 1);
    gwtest::close_box(w->Frame());
    CHILD_CHECK(141, !w->Frame()->is_visible() && G_op_Beobachten->TestMode() == 0 && !shownOn());
    CHILD_CHECK(142, !item("TI_TESTMODUS")->is_enabled());
    const int asked = was_shown("MX_W_012");
    sim.controller().clear_log();
    CHILD_CHECK(143, offline());
    CHILD_CHECK(144, was_shown("MX_W_012") == asked && !has(sim.controller().commands(), "15E"));
    return 0;
}

TEST(ObservationWindows, TheTestModeFollowsAControllerThatAnswersWithAStatus)
{
    TAM_IN_CHILD(test_mode_follows_a_controller_that_answers_with_a_status);
}

int test_mode_makes_inputs_writable()
{
    tamtest::ToolOnSim tool("obs_test", ioModel());
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    CHILD_CHECK(2, G_op_Beobachten && !item("TI_TESTMODUS")->is_enabled()); // no window open yet
    choose("MI_KOMMUNIKATIONS_EA");
    auto* w = dynamic_cast<GwVwEAFenster*>(G_op_Beobachten->Window(7));
    CHILD_CHECK(3, w && item("TI_TESTMODUS")->is_enabled());

    // a 5D that never reached the controller leaves the test mode off
    sim.controller().inject(sim::Fault::no_answer({0x5D, 1}, -1));
    gwtest::respond_result("MX_I_067", 8);
    gwtest::respond_result("MX_I_017", 8);
    toggle("TI_TESTMODUS", 1);
    CHILD_CHECK(10, G_op_Beobachten->TestMode() == 0);
    CHILD_CHECK(11, G_op_MenuBar->GetItemValue("TI_TESTMODUS", "SU_ONLINE") == 0);
    CHILD_CHECK(12, !sim.controller().snapshot().test_mode && was_shown("MX_I_210") == 0);
    sim.controller().clear_faults();

    // declined: nothing sent
    sim.controller().clear_log();
    gwtest::respond_result("MX_I_067", 15);
    toggle("TI_TESTMODUS", 1);
    CHILD_CHECK(15, G_op_Beobachten->TestMode() == 0 && !has(sim.controller().commands(), "15D"));

    CHILD_CHECK(20, testModeOn() && sim.controller().snapshot().test_mode);
    CHILD_CHECK(21, tamtest::WaitWithEvents([&] { return w->HexField(GwVwEAFenster::kIn)->is_enabled(); },
                                            milliseconds(3000)));
    CHILD_CHECK(22, w->BitControl(0, 9)->is_enabled() && !w->BitControl(0, 10)->is_enabled());

    // FFFF into the inputs changes bits 0-9 of record 0 only
    sim.controller().with_model(
        [](sim::Model& m)
        {
            m.io_records[0] = 0xFFFF0000;
            return 0;
        });
    sim.controller().clear_log();
    enter(w->HexField(GwVwEAFenster::kIn), "FFFF");
    CHILD_CHECK(30, waitCommand(sim, "15C0,FFFF03FF"));
    Click(w->BitControl(0, 9));
    CHILD_CHECK(31, waitCommand(sim, "15C0,FFFF01FF"));

    // closing the last window asks; keeping the test mode keeps the window
    gwtest::respond_result("MX_W_012", 15);
    gwtest::close_box(w->Frame());
    CHILD_CHECK(40, w->Frame()->is_visible() && G_op_Beobachten->TestMode() == 1);
    sim.controller().clear_log();
    gwtest::respond_result("MX_W_012", 2);
    gwtest::close_box(w->Frame());
    CHILD_CHECK(41, !w->Frame()->is_visible() && G_op_Beobachten->TestMode() == 0);
    CHILD_CHECK(42, has(sim.controller().commands(), "15E") && !sim.controller().snapshot().test_mode);
    CHILD_CHECK(43, !has(sim.controller().commands(), "1C0")); // "No": the axes were not stopped
    CHILD_CHECK(50, offline());
    return 0;
}

TEST(ObservationWindows, TestModeFollowsTheControllerAndOpensTheInputs)
{
    TAM_IN_CHILD(test_mode_makes_inputs_writable);
}

// Fieldbus 1's inputs 0 to 4 have a mirror in record 12 (bit 9 - i); a click on one of them
// writes it there, a click on another input leaves record 12 as the controller holds it.
int fieldbus_inputs_and_their_mirror()
{
    sim::Model m;
    m.extra_presence_bits = 0x100; // a fieldbus module
    m.io_records[13] = 0x0;
    m.io_records[12] = 0x5000000;
    tamtest::ToolOnSim tool("obs_fb_mirror", m);
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    auto* w = open<GwVwEAFenster>("MI_FELDBUS_1", 14);
    CHILD_CHECK(2, w && testModeOn());
    CHILD_CHECK(
        3, tamtest::WaitWithEvents([&] { return w->BitControl(0, 7)->is_enabled(); }, milliseconds(3000)));
    const auto wrote12 = [&]
    {
        for (const std::string& c : sim.controller().commands())
            if (c.rfind("15C12,", 0) == 0)
                return true;
        return false;
    };
    // input 7: record 13 written, record 12 read and left alone
    sim.controller().clear_log();
    Click(w->BitControl(0, 7));
    CHILD_CHECK(10, waitCommand(sim, "15C13,80") && waitCommand(sim, "15B12"));
    CHILD_CHECK(11, sentNothing(sim, w, "15C12,") && record(sim, 12) == 0x5000000);
    // what the controller changes in record 12 stays, click after click
    setRecord(sim, 12, 0x5000001);
    sim.controller().clear_log();
    Click(w->BitControl(0, 15));
    CHILD_CHECK(12, waitCommand(sim, "15C13,8080") && waitCommand(sim, "15B12"));
    CHILD_CHECK(13, !wrote12() && record(sim, 12) == 0x5000001);
    // input 2: its mirror bit 7 goes to record 12 with the controller's bits kept
    sim.controller().clear_log();
    Click(w->BitControl(0, 2));
    CHILD_CHECK(20, waitCommand(sim, "15C13,8084") && waitCommand(sim, "15C12,5000081"));
    CHILD_CHECK(21, record(sim, 12) == 0x5000081);
    gwtest::respond_result("MX_W_012", 2);
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationWindows, FieldbusInputsWriteRecord12OnlyForTheirMirroredBits)
{
    TAM_IN_CHILD(fieldbus_inputs_and_their_mirror);
}

// ---- registers --------------------------------------------------------------------------------
int registers_read_and_write()
{
    sim::Model m;
    m.registers[3] = 42;
    tamtest::ToolOnSim tool("obs_reg", m);
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    auto* w = open<GwVwRegisterFenster>("MI_REGISTER", 5);
    CHILD_CHECK(2, w);
    GwCore* list = w->Frame()->child("SL_REGISTER");
    CHILD_CHECK(3, list && list->item_count() == 100);
    CHILD_CHECK(4, list->item_text(3) == GwVwRegisterFenster::RegisterRow(3, 42));
    // the rows the list shows are read, and only those
    const auto reads = [&](int first, int count)
    {
        sim.controller().clear_log();
        if (!waitPasses(w, 3))
            return false;
        const auto c = sim.controller().commands();
        for (int r = 0; r < GwVwRegisterFenster::kRows; ++r)
            if (has(c, "163" + std::to_string(r)) != (r >= first && r < first + count))
                return false;
        return true;
    };
    const int shownRows = w->ShownRowCount();
    CHILD_CHECK(5, shownRows > 3 && shownRows < 40 && w->FirstShownRow() == 0 && reads(0, shownRows));
    // scrolled down, the rows now shown; at the end nothing beyond 99
    list->set_top_item(40);
    CHILD_CHECK(5, tamtest::WaitWithEvents([&] { return w->FirstShownRow() == 40; }, milliseconds(4000)) &&
                       reads(40, shownRows));
    list->set_top_item(99);
    CHILD_CHECK(5, tamtest::WaitWithEvents([&] { return w->FirstShownRow() > 80; }, milliseconds(4000)) &&
                       reads(w->FirstShownRow(), 100 - w->FirstShownRow()));
    list->set_top_item(0);
    CHILD_CHECK(5, tamtest::WaitWithEvents([&] { return w->FirstShownRow() == 0; }, milliseconds(4000)));
    list->select_item(7, 1);
    GwCore* field = w->Frame()->child("FB_REGISTER");
    CHILD_CHECK(6, field->is_enabled() && field->prompt() == "R07:");
    sim.controller().clear_log();
    enter(field, "-250");
    CHILD_CHECK(10, waitCommand(sim, "1647,-250"));
    CHILD_CHECK(11, sim.controller().snapshot().registers[7] == -250);
    // an empty entry writes 0
    sim.controller().clear_log();
    list->select_item(7, 1);
    enter(field, "");
    CHILD_CHECK(12, waitCommand(sim, "1647,0") && sim.controller().snapshot().registers[7] == 0);
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationWindows, RegistersAreReadAndWrittenByNumber)
{
    TAM_IN_CHILD(registers_read_and_write);
}

// A value entered and the window closed at once, while the worker still sits in a slow answer of
// the window's pass: the write stays behind with the window, also once it is opened again.
int register_write_goes_with_its_window()
{
    tamtest::ToolOnSim tool("obs_reg_close", sim::Model{});
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    auto* w = open<GwVwRegisterFenster>("MI_REGISTER", 5);
    CHILD_CHECK(2, w);
    GwCore* list = w->Frame()->child("SL_REGISTER");
    GwCore* field = w->Frame()->child("FB_REGISTER");
    CHILD_CHECK(3, gwtest::click_row(list, 7) && field->is_enabled() && field->prompt() == "R07:");
    sim.controller().clear_log();
    // well inside the link's 1 s wait for a reply, and long enough for a hand on the keys
    sim.controller().inject(sim::Fault::delayed(milliseconds(600), {0x63, 1}));
    const auto slowAnswerDue = [&]
    {
        for (const auto& e : sim.controller().log())
            if (e.note.find("delayed") != std::string::npos)
                return true;
        return false;
    };
    CHILD_CHECK(4, tamtest::WaitWithEvents(slowAnswerDue, milliseconds(4000)));
    enter(field, "1234");
    gwtest::close_box(w->Frame());
    CHILD_CHECK(5, !w->Frame()->is_visible());
    const unsigned long from = OThreadManager::Passes();
    CHILD_CHECK(
        6, tamtest::WaitWithEvents([&] { return OThreadManager::Passes() >= from + 5; }, milliseconds(5000)));
    for (const std::string& c : sim.controller().commands())
        CHILD_CHECK(7, c.rfind("164", 0) != 0);
    CHILD_CHECK(8, sim.controller().snapshot().registers[7] == 0);
    choose("MI_REGISTER");
    CHILD_CHECK(10, G_op_Beobachten->Window(5) == w && waitPasses(w));
    CHILD_CHECK(11, gwtest::click_row(list, 3));
    enter(field, "5");
    CHILD_CHECK(12, waitCommand(sim, "1643,5") && !has(sim.controller().commands(), "1647,1234"));
    CHILD_CHECK(13, offline());
    return 0;
}

TEST(ObservationWindows, AWriteEnteredIntoAClosedRegisterWindowStaysBehind)
{
    TAM_IN_CHILD(register_write_goes_with_its_window);
}

// ---- flags ------------------------------------------------------------------------------------
int flags_read_and_write()
{
    sim::Model m;
    m.io_records[4] = 0x80000001;
    m.io_records[5] = 0x00000001;
    tamtest::ToolOnSim tool("obs_flags", m);
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    CHILD_CHECK(2, item("MI_MERKER")->is_enabled());
    auto* w = open<GwVwMerkerFenster>("MI_MERKER", 6);
    CHILD_CHECK(3, w);
    CHILD_CHECK(4, has(sim.controller().commands(), "15B4") && has(sim.controller().commands(), "15B5"));
    CHILD_CHECK(5, w->HexField(0)->text() == "80000001" && w->HexField(1)->text() == "00000001");
    CHILD_CHECK(6, w->Flag(0)->value() == 1 && w->Flag(31)->value() == 1 && w->Flag(32)->value() == 1 &&
                       w->Flag(33)->value() == 0);
    // outside test mode too: a flag click switches the one bit, a field writes all 32; each entry
    // made while the one before is still on the line goes out once, in order
    sim.controller().clear_log();
    sim.controller().inject(sim::Fault::delayed(milliseconds(300), {0x5C, 1}, -1));
    Click(w->Flag(33));
    CHILD_CHECK(10, waitCommand(sim, "15C5,3"));
    enter(w->HexField(0), "deadbeef");
    CHILD_CHECK(11, waitCommand(sim, "15C4,DEADBEEF"));
    // an empty field writes 0 as the whole record
    Click(w->HexField(0));
    enter(w->HexField(0), "");
    CHILD_CHECK(12, waitCommand(sim, "15C4,0") && waitPasses(w, 3));
    std::vector<std::string> writes;
    for (const std::string& c : sim.controller().commands())
        if (c.rfind("15C", 0) == 0)
            writes.push_back(c);
    CHILD_CHECK(13, writes == std::vector<std::string>({"15C5,3", "15C4,DEADBEEF", "15C4,0"}));
    CHILD_CHECK(14, record(sim, 4) == 0 && record(sim, 5) == 3);
    sim.controller().clear_faults();
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationWindows, FlagsAreReadAndWrittenAsTwoRecords)
{
    TAM_IN_CHILD(flags_read_and_write);
}

// ---- position registers -----------------------------------------------------------------------
int position_registers_of_an_axis()
{
    sim::Model m;
    m.positions[1][1] = sim::double_to_cfloat(-3.25);
    tamtest::ToolOnSim tool("obs_pos", m);
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    // the default controller has axes X and Y
    CHILD_CHECK(2, item("MI_POS1")->is_enabled() && item("MI_POS2")->is_enabled() &&
                       !item("MI_POS4")->is_enabled());
    auto* w = open<GwVwRegisterFenster>("MI_POS2", 2);
    CHILD_CHECK(3, w && w->AxisAddress() == 2);
    // the axis names the list's group; the window keeps its title
    const std::string axis = OnlineText(48).c_str();
    CHILD_CHECK(3, w->Frame()->child("RC_POS_REGISTER")->text().c_str() == axis &&
                       w->Frame()->title().c_str() != axis);
    GwCore* list = w->Frame()->child("SL_REGISTER");
    CHILD_CHECK(4, list->item_text(1) == GwVwRegisterFenster::PositionRow(1, -3.25));
    CHILD_CHECK(5, list->item_text(0) == "@0\t   -"); // 65536 is "not set"
    CHILD_CHECK(6, has(sim.controller().commands(), "1901") && has(sim.controller().commands(), "291"));
    list->select_item(4, 1);
    GwCore* field = w->Frame()->child("FB_REGISTER");
    CHILD_CHECK(7, field->prompt() == "@4:" && field->text() == "-");
    enter(field, "12.5");
    CHILD_CHECK(
        10, tamtest::WaitWithEvents(
                [&] { return sim.controller().snapshot().positions[4][1] == sim::double_to_cfloat(12.5); },
                milliseconds(3000)));
    list->select_item(4, 1);
    enter(field, "-");
    CHILD_CHECK(
        11, tamtest::WaitWithEvents(
                [&] { return sim.controller().snapshot().positions[4][1] == sim::double_to_cfloat(65536.0); },
                milliseconds(3000)));
    // iconified with the window menu, its own entry brings the window back
    choose("MI_BEOBACHTEN_SYMBOLE", "SU_FENSTER");
    CHILD_CHECK(12,
                tamtest::WaitWithEvents([&] { return w->Frame()->is_iconic() != 0; }, milliseconds(3000)));
    choose("MI_POS2");
    CHILD_CHECK(13,
                tamtest::WaitWithEvents([&] { return w->Frame()->is_iconic() == 0; }, milliseconds(3000)) &&
                    G_op_Beobachten->Window(2) == w && w->Frame()->is_visible());
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationWindows, PositionRegistersOfTheChosenAxis)
{
    TAM_IN_CHILD(position_registers_of_an_axis);
}

// ---- the status window ------------------------------------------------------------------------
int status_pages_follow_the_hardware(bool fieldbus)
{
    sim::Model m;
    if (fieldbus)
        m.extra_presence_bits = 0x100;
    m.error_history = {0x2008};
    tamtest::ToolOnSim tool("obs_status", m);
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    auto* w = open<GwVwStatusFenster>("MI_FEHLERSTATUS", 0);
    CHILD_CHECK(2, w && w->Frame()->is_visible());
    // opens on the error page and reads the pending error
    CHILD_CHECK(3, has(sim.controller().commands(), "1DB"));
    CHILD_CHECK(4, w->Page(GwVwStatusFenster::kPageFieldbus)->considered() == (fieldbus ? 1 : 0));
    // the fieldbus control words have no window: disabled, and hidden with a fieldbus
    for (const char* cw : {"MI_FB_STW1_ZSW1", "MI_FB_STW2_ZSW2"})
        CHILD_CHECK(4, item(cw) && !item(cw)->is_enabled() && item(cw)->is_visible() == (fieldbus ? 0 : 1));
    CHILD_CHECK(4, item("MI_FB_SSS")->is_enabled() == (fieldbus ? 1 : 0));
    CHILD_CHECK(5, w->Frame()->child("TB_X")->is_enabled() && !w->Frame()->child("TB_U")->is_enabled());
    // a stored error by its number in the history
    w->Frame()->child("SO_FEHLER")->select_item(1, 1);
    CHILD_CHECK(7, waitCommand(sim, "1DB0"));
    CHILD_CHECK(
        8, tamtest::WaitWithEvents(
               [&] { return w->Frame()->child("CN_FEHLER")->text() == GwVwStatusFenster::ErrorCaption(1); },
               milliseconds(3000)));
    CHILD_CHECK(8, GwVwStatusFenster::ErrorCaption(1) == OnlineText(366) + " [1]" &&
                       GwVwStatusFenster::ErrorCaption(0) == OnlineText(365));
    using S = GwVwStatusFenster;
    const auto text = [&](int page, int row, int col) { return w->Label(page, row, col)->text(); };
    const auto shows = [&](int page, int row, int col, const GwString& t)
    { return tamtest::WaitWithEvents([&] { return text(page, row, col) == t; }, milliseconds(3000)); };
    // the version page: the mode, the versions of the unit driving the selected axis and its flags
    sim.controller().clear_log();
    w->ActivatePage(w->Page(S::kPageVersions));
    for (const char* c : {"106", "100", "102", "14E503", "10A", "10C", "16B1", "16B0"})
        CHILD_CHECK(6, waitCommand(sim, c));
    CHILD_CHECK(6, shows(S::kPageVersions, 1, 1, "V 4.90"));
    // start/stop mode (no second task: no start program B), no second version, X identified
    CHILD_CHECK(6, text(S::kPageVersions, 0, 1) == OnlineText(87) && text(S::kPageVersions, 2, 1) == " " &&
                       text(S::kPageVersions, 3, 1) == "0" && text(S::kPageVersions, 4, 1) == " " &&
                       text(S::kPageVersions, 5, 0) == "Identified" &&
                       text(S::kPageVersions, 6, 1) == OnlineText(279) &&
                       text(S::kPageVersions, 7, 1) == " ");
    shot(w->Frame(), fieldbus ? "status_versions_pneumatic_fb" : "status_versions_pneumatic");
    // Z runs on the stepper module of slot 1: its version from the rack, its ready flag
    Click(w->AxisToggle(S::kPageVersions, 2));
    CHILD_CHECK(9, w->AxisBit() == 4 && waitCommand(sim, "42E5404"));
    CHILD_CHECK(9, shows(S::kPageVersions, 1, 1, "V 1.12"));
    CHILD_CHECK(9, shows(S::kPageVersions, 5, 1, OnlineText(278)));
    CHILD_CHECK(9, text(S::kPageVersions, 5, 0) == GwString(" ") + OnlineText(354) &&
                       text(S::kPageVersions, 6, 0) == " " && text(S::kPageVersions, 6, 1) == " ");
    shot(w->Frame(), "status_versions_stepper");
    // back on a pneumatic axis the flag captions return
    Click(w->AxisToggle(S::kPageVersions, 0));
    CHILD_CHECK(9, shows(S::kPageVersions, 5, 0, "Identified") &&
                       shows(S::kPageVersions, 6, 0, "Axis status flag"));
    // the axis page: four positions of the selected axis and the tasks' program and line
    sim.controller().clear_log();
    w->ActivatePage(w->Page(S::kPageAxis));
    Click(w->Frame()->child("TB_Y"));
    CHILD_CHECK(10, w->AxisBit() == 2);
    for (const char* c : {"2D0", "2D1", "2D4", "22E214", "1D50", "106", "1D51"})
        CHILD_CHECK(10, waitCommand(sim, c));
    CHILD_CHECK(10, shows(S::kPageAxis, 6, 1, " ") && shows(S::kPageAxis, 4, 1, "0"));
    CHILD_CHECK(10,
                text(S::kPageAxis, 1, 1).ends_with(" mm ") && !w->Label(S::kPageAxis, 4, 1)->is_enabled());
    shot(w->Frame(), "status_axis");
    if (fieldbus)
    {
        sim.controller().clear_log();
        w->ActivatePage(w->Page(GwVwStatusFenster::kPageFieldbus));
        CHILD_CHECK(20, waitCommand(sim, "F02"));
    }
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

int status_without_fieldbus()
{
    return status_pages_follow_the_hardware(false);
}
int status_with_fieldbus()
{
    return status_pages_follow_the_hardware(true);
}

TEST(ObservationWindows, StatusPagesFollowTheControllersModules)
{
    TAM_IN_CHILD(status_without_fieldbus);
    TAM_IN_CHILD(status_with_fieldbus);
}

// ---- the selection dialog ---------------------------------------------------------------------
int selection_dialog_opens_and_closes_windows()
{
    tamtest::ToolOnSim tool("obs_sel", ioModel());
    CHILD_CHECK(1, tool.Start());
    toggle("TI_ONLINE_MODUS", 1);
    choose("MI_AUSWAHL");
    PCcVKDBeobachtenDialog* d = G_op_Beobachten->ConfigDialog();
    CHILD_CHECK(2, d && d->Core()->is_visible());
    const int n = G_op_Beobachten->AvailableCount();
    // one toggle per available kind, all in the list "SO_FENSTER"
    GwCore* list = d->Core()->child("SO_FENSTER");
    CHILD_CHECK(3, n > 2 && d->RowCount() == n && list);
    int visibleRows = 0;
    for (int i = 0; i < list->child_count(); ++i)
        visibleRows += list->child_at(i)->id() == "TB_FENSTER" && list->child_at(i)->is_visible();
    CHILD_CHECK(3, visibleRows == n);
    const auto rowOf = [&](int kind)
    {
        for (int i = 0; i < n; ++i)
            if (G_op_Beobachten->AvailableKind(i) == kind)
                return i;
        return -1;
    };
    const int io = rowOf(7), reg = rowOf(5), flags = rowOf(6);
    CHILD_CHECK(4, io >= 0 && reg >= 0 && flags >= 0 &&
                       d->Row(io)->text() == PCcVKDBeobachtenDialog::RowText(7));
    CHILD_CHECK(4, d->Row(reg)->text() == PCcVKDBeobachtenDialog::RowText(5));
    CHILD_CHECK(5, !d->Core()->child("TB_TESTMODUS")->is_enabled());
    Click(d->Row(io));
    CHILD_CHECK(6, G_op_Beobachten->IsWindowVisible(7) == 1 && d->Row(io)->value() == 1);
    CHILD_CHECK(7, d->Core()->child("TB_TESTMODUS")->is_enabled());
    // one click on another row opens that window and closes none
    Click(d->Row(reg));
    CHILD_CHECK(8, G_op_Beobachten->IsWindowVisible(5) == 1 && G_op_Beobachten->IsWindowVisible(7) == 1);
    choose("MI_MERKER");
    CHILD_CHECK(8, d->Row(flags)->value() == 1); // opened from the menu, the row follows
    // switched off, only that window goes
    Click(d->Row(io));
    CHILD_CHECK(9, G_op_Beobachten->IsWindowVisible(7) == 0 && G_op_Beobachten->IsWindowVisible(5) == 1 &&
                       G_op_Beobachten->IsWindowVisible(6) == 1 && d->Row(io)->value() == 0);
    Click(d->Core()->child("TB_ALLE"));
    for (int i = 0; i < n; ++i)
        CHILD_CHECK(10, G_op_Beobachten->IsWindowVisible(G_op_Beobachten->AvailableKind(i)) == 1 &&
                            d->Row(i)->value() == 1);
    Click(d->Core()->child("TB_ALLE"));
    CHILD_CHECK(11, G_op_Beobachten->CountVisibleWindows() == 0);
    shot(d->Core(), "observation_selection");
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationWindows, TheSelectionDialogOpensAndClosesWindows)
{
    TAM_IN_CHILD(selection_dialog_opens_and_closes_windows);
}

// ---- test mode with an error pending ----------------------------------------------------------
// Every answer carries F while the error is pending: the controller did switch, and so does the
// tool; the user's own switch-off leaves the test mode with 15E and reports no broken link.
int test_mode_with_an_error_pending()
{
    sim::Model m = ioModel();
    m.pending_error = 0x2008;
    tamtest::ToolOnSim tool("obs_tm_err", m);
    CHILD_CHECK(1, tool.Start());
    sim::PtyServer& sim = tool.sim;
    // the link reports the pending error on the way online; the user leaves it
    gwtest::respond_result("MX_I_012", 8);
    gwtest::respond_result("MX_A_021", 2);
    toggle("TI_ONLINE_MODUS", 1);
    choose("MI_KOMMUNIKATIONS_EA");
    choose("MI_REGISTER");
    auto* w = dynamic_cast<GwVwEAFenster*>(G_op_Beobachten->Window(7));
    CHILD_CHECK(2, w && waitPasses(w));
    sim.controller().clear_log();
    gwtest::respond_result("MX_I_067", 8);
    toggle("TI_TESTMODUS", 1);
    CHILD_CHECK(3, has(sim.controller().commands(), "15D") && sim.controller().snapshot().test_mode);
    CHILD_CHECK(4, G_op_Beobachten->TestMode() == 1 &&
                       G_op_MenuBar->GetItemValue("TI_TESTMODUS", "SU_ONLINE") == 1);
    CHILD_CHECK(5, G_op_StatusBar->Field(4) &&
                       std::string(G_op_StatusBar->Field(4)->text().c_str()).find(OnlineText(298).c_str()) !=
                           std::string::npos);
    CHILD_CHECK(6, tamtest::WaitWithEvents([&] { return w->HexField(GwVwEAFenster::kIn)->is_enabled(); },
                                           milliseconds(3000)));
    // switched off by the user while the controller answers: 15E, its F taken as done
    sim.controller().clear_log();
    gwtest::respond_result("MX_W_012", 2);
    toggle("TI_ONLINE_MODUS", 0);
    CHILD_CHECK(10, !G_op_Online && !G_op_Beobachten);
    CHILD_CHECK(11, has(sim.controller().commands(), "15E") && !sim.controller().snapshot().test_mode);
    CHILD_CHECK(12, was_shown("MX_W_012") == 1 && was_shown("MX_I_001") == 0 && was_shown("MX_I_017") == 0);
    CHILD_CHECK(13, gwtest::unanswered().empty());
    return 0;
}

// Without the test mode the switch-off asks nothing at all.
int switch_off_with_windows_open()
{
    tamtest::ToolOnSim tool("obs_off", ioModel());
    CHILD_CHECK(1, tool.Start());
    toggle("TI_ONLINE_MODUS", 1);
    choose("MI_KOMMUNIKATIONS_EA");
    choose("MI_REGISTER");
    choose("MI_FEHLERSTATUS");
    CHILD_CHECK(2, waitPasses(G_op_Beobachten->Window(5)));
    // the repaint timer runs while the domain exists
    GwCore* area = G_op_Beobachten->MdiArea();
    CHILD_CHECK(3, area && area->timer_period() == 1000);
    toggle("TI_ONLINE_MODUS", 0);
    CHILD_CHECK(4, !G_op_Online && gwtest::log().empty());
    CHILD_CHECK(5, area->timer_period() == 0);
    return 0;
}

TEST(ObservationWindows, TestModeWithAnErrorPendingIsShownAndLeft)
{
    TAM_IN_CHILD(test_mode_with_an_error_pending);
    TAM_IN_CHILD(switch_off_with_windows_open);
}

// ---- the error page's clear --------------------------------------------------------------------
// A class-8 error stays after an acknowledge: the clear is the link's reset after an error, and
// the selector goes back to the pending error. An entry the error table does not know still shows
// its number; Return on the focused button clears as a click does.
int error_page_clears_with_the_reset()
{
    sim::Model m;
    m.pending_error = 0x2008;
    m.error_history = {0x2008, 0x00ABC0FE};
    tamtest::ToolOnSim tool("obs_clear", m);
    CHILD_CHECK(1, tool.Start());
    sim::PtyServer& sim = tool.sim;
    gwtest::respond_result("MX_I_012", 8);
    gwtest::respond_result("MX_A_021", 2);
    toggle("TI_ONLINE_MODUS", 1);
    auto* w = open<GwVwStatusFenster>("MI_FEHLERSTATUS", 0);
    CHILD_CHECK(2, w);
    GwCore* which = w->Frame()->child("CN_FEHLER");
    CHILD_CHECK(3, which->text() == GwVwStatusFenster::ErrorCaption(0));
    w->Frame()->child("SO_FEHLER")->select_item(2, 1);
    CHILD_CHECK(4, which->text() == GwVwStatusFenster::ErrorCaption(2) && waitCommand(sim, "1DB1"));
    GwCore* text = w->Frame()->child("LB_FEHLER");
    CHILD_CHECK(5,
                tamtest::WaitWithEvents(
                    [&] { return std::string(text->text().c_str()).find("00ABC0FE") != std::string::npos; },
                    milliseconds(3000)));
    sim.controller().clear_log();
    GwCore* clear = w->Frame()->child("PB_LOESCHEN");
    gwtest::key(clear, GwKEY_RETURN);
    CHILD_CHECK(10,
                waitCommand(sim, "1C6", 5000) &&
                    tamtest::WaitWithEvents([&] { return sim.controller().snapshot().pending_error == 0; },
                                            milliseconds(5000)));
    CHILD_CHECK(11, tamtest::WaitWithEvents(
                        [&]
                        {
                            return w->Frame()->child("SO_FEHLER")->selected_item() == 0 &&
                                   which->text() == GwVwStatusFenster::ErrorCaption(0);
                        },
                        milliseconds(5000)));
    const auto c = sim.controller().commands();
    const auto at = [&](const char* t) { return std::find(c.begin(), c.end(), std::string(t)) - c.begin(); };
    CHILD_CHECK(12, at("102") < at("1C6") && at("1C6") < at("1FD0,0") &&
                        at("1FD0,0") < static_cast<long>(c.size()));
    CHILD_CHECK(13, !has(c, "1C2"));
    CHILD_CHECK(14, waitCommand(sim, "1DB")); // the pending error read again
    CHILD_CHECK(15, offline());
    return 0;
}

TEST(ObservationWindows, TheErrorPageClearsWithTheLinksReset)
{
    TAM_IN_CHILD(error_page_clears_with_the_reset);
}

// A long error text shows whole on the error page, in the lines the text service made; with the
// Acknowledge button focused the arrow keys and Ctrl+Home/End move the error selector.
int error_page_shows_a_long_text_whole(int language)
{
    // the focus and the keys as the window system delivers them
    tamtest::XServer x;
    CHILD_CHECK(90, tamtest::RestartKitOn(x));
    sim::Model m;
    m.pending_error = 0x6001; // the fieldbus module does not answer: two long lines
    m.error_history = {0x6001, 0x2008, 0x6001};
    tamtest::ToolOnSim tool("obs_long_error", m);
    tamtest::WriteFile(tool.dir / "tamsio.ini",
                       "[TAMSIO]\r\nprojects=/p\r\npttool=/t\r\ngraphics=/g\r\nmeasure=/m\r\n"
                       "[COUNTRY]\r\nlanguage=" +
                           std::to_string(language) + "\r\n[LASTPROJECTS]\r\n[OPTIONS]\r\n");
    CHILD_CHECK(1, tool.Start());
    sim::PtyServer& sim = tool.sim;
    gwtest::respond_result("MX_I_012", 8);
    gwtest::respond_result("MX_A_021", 2);
    toggle("TI_ONLINE_MODUS", 1);
    auto* w = open<GwVwStatusFenster>("MI_FEHLERSTATUS", 0);
    CHILD_CHECK(2, w);
    GwCore* text = w->Frame()->child("LB_FEHLER");
    const std::string last = OnlineErrorText(7).c_str();
    const std::string tail = last.substr(last.rfind(' ') + 1);
    CHILD_CHECK(3, tamtest::WaitWithEvents(
                       [&] { return std::string(text->text().c_str()).find(tail) != std::string::npos; },
                       milliseconds(5000)));
    gw_process_events();
    shot(w->Frame(), ("status_long_error_" + std::to_string(language)).c_str());
    CHILD_CHECK(4, gwtest::text_fits(text));
    // the window shows the label whole: it lies inside the window's own area
    const GwRectangle lr = gwtest::screen_rect(text), fr = gwtest::screen_rect(w->Frame());
    CHILD_CHECK(5, lr.left() >= fr.left() && lr.top() >= fr.top() &&
                       lr.left() + lr.width() <= fr.left() + fr.width() &&
                       lr.top() + lr.height() <= fr.top() + fr.height());

    // the keys on the focused button
    GwCore* list = w->Frame()->child("SO_FEHLER");
    GwCore* clear = w->Frame()->child("PB_LOESCHEN");
    clear->set_focus();
    CHILD_CHECK(10, tamtest::WaitWithEvents([&] { return gwtest::focused() == clear; }, milliseconds(2000)));
    const struct
    {
        int key;
        unsigned mods;
        int row;
    } steps[] = {{GwKEY_DOWN, 0, 1},
                 {GwKEY_DOWN, 0, 2},
                 {GwKEY_UP, 0, 1},
                 {GwKEY_END, GwSTATE_CONTROL, GwVwStatusFenster::kErrorRows - 1},
                 {GwKEY_DOWN, 0, GwVwStatusFenster::kErrorRows - 1},
                 {GwKEY_HOME, GwSTATE_CONTROL, 0},
                 {GwKEY_UP, 0, 0}};
    for (const auto& s : steps)
    {
        gwtest::key(clear, s.key, s.mods);
        CHILD_CHECK(11, list->selected_item() == s.row &&
                            w->Frame()->child("CN_FEHLER")->text() == GwVwStatusFenster::ErrorCaption(s.row));
        if (gwtest::focused() != clear)
            std::printf("key %d: focus on %s\n", s.key,
                        gwtest::focused() ? gwtest::focused()->id().c_str() : "-");
        CHILD_CHECK(12, gwtest::focused() == clear);
    }
    gwtest::key(clear, GwKEY_DOWN);
    gwtest::key(clear, GwKEY_DOWN);
    sim.controller().clear_log();
    CHILD_CHECK(13, waitCommand(sim, "1DB1")); // the history's second entry is read
    CHILD_CHECK(14, offline());
    return 0;
}

TEST(ObservationWindows, TheErrorPageShowsALongTextWholeAndTheButtonMovesTheSelector)
{
    for (int language : {1, 49})
        TAM_IN_CHILD([language] { return error_page_shows_a_long_text_whole(language); });
}

// ---- iconified windows ------------------------------------------------------------------------
// An iconic window sends nothing; closed, by its close box or by the window menu, it leaves no
// job behind, and opened again it polls with one job.
int iconified_windows_rest_and_close()
{
    sim::Model m;
    m.registers[3] = 42;
    tamtest::ToolOnSim tool("obs_icon", m);
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    auto* w = open<GwVwRegisterFenster>("MI_REGISTER", 5);
    CHILD_CHECK(2, w);
    const int jobs = OThreadManager::JobCount(false);
    const auto registerReads = [&]
    {
        int n = 0;
        for (const std::string& c : sim.controller().commands())
            n += c.rfind("163", 0) == 0;
        return n;
    };
    const auto rests = [&]
    {
        // a pass that began before the window rested may still end with its reads
        const unsigned long began = OThreadManager::Passes();
        tamtest::WaitWithEvents([&] { return OThreadManager::Passes() >= began + 2; }, milliseconds(4000));
        sim.controller().clear_log();
        // several status-poll cycles go by, none with a register read
        const unsigned long from = OThreadManager::Passes();
        tamtest::WaitWithEvents([&] { return OThreadManager::Passes() >= from + 5; }, milliseconds(4000));
        return OThreadManager::Passes() >= from + 5 && registerReads() == 0;
    };
    for (int how = 0; how < 2; ++how)
    {
        choose("MI_BEOBACHTEN_SYMBOLE", "SU_FENSTER");
        CHILD_CHECK(10, tamtest::WaitWithEvents([&] { return w->Frame()->is_iconic() && w->IsIconic(); }));
        CHILD_CHECK(11, rests());
        if (how == 0)
            gwtest::close_box(w->Frame());
        else
            choose("MI_BEOBACHTEN_SCHLIESSEN", "SU_FENSTER");
        CHILD_CHECK(12, !w->Frame()->is_visible() && OThreadManager::JobCount(false) == jobs - 1);
        CHILD_CHECK(13, rests());
        choose("MI_REGISTER");
        CHILD_CHECK(14, w->Frame()->is_visible() && !w->Frame()->is_iconic() && waitPasses(w));
        CHILD_CHECK(15, OThreadManager::JobCount(false) == jobs && registerReads() > 0);
    }
    // restored from the icon, it polls again
    choose("MI_BEOBACHTEN_SYMBOLE", "SU_FENSTER");
    CHILD_CHECK(20, tamtest::WaitWithEvents([&] { return w->IsIconic(); }) && rests());
    choose("MI_BEOBACHTEN_WIEDERHERSTELLEN", "SU_FENSTER");
    CHILD_CHECK(21, waitPasses(w) && registerReads() > 0);
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationWindows, IconifiedWindowsSendNothingAndCloseForGood)
{
    TAM_IN_CHILD(iconified_windows_rest_and_close);
}

// Windows the user closed stay closed when the others go to icons and come back: only opening
// their kind again shows them.
int closed_windows_stay_closed()
{
    tamtest::ToolOnSim tool("obs_closed_icons", sim::Model{});
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    auto* flags = open<GwVwMerkerFenster>("MI_MERKER", 6);
    auto* registers = open<GwVwRegisterFenster>("MI_REGISTER", 5);
    auto* status = open<GwVwStatusFenster>("MI_FEHLERSTATUS", 0);
    CHILD_CHECK(2, flags && registers && status);
    const int jobs = OThreadManager::JobCount(false);
    gwtest::close_box(flags->Frame());
    gwtest::close_box(registers->Frame());
    CHILD_CHECK(3, tamtest::WaitWithEvents(
                       [&] { return !flags->Frame()->is_visible() && !registers->Frame()->is_visible(); },
                       milliseconds(5000)));
    CHILD_CHECK(4, OThreadManager::JobCount(false) == jobs - 2);
    const auto closedStayClosed = [&]
    {
        // register reads, and the flags' records 4 and 5
        const bool quiet = sentNothing(sim, status, "163") && sentNothing(sim, status, "15B4") &&
                           sentNothing(sim, status, "15B5");
        return !flags->Frame()->is_visible() && !registers->Frame()->is_visible() &&
               OThreadManager::JobCount(false) == jobs - 2 && quiet;
    };
    choose("MI_BEOBACHTEN_SYMBOLE", "SU_FENSTER");
    CHILD_CHECK(10, tamtest::WaitWithEvents([&] { return status->Frame()->is_iconic(); }));
    sim.controller().clear_log();
    CHILD_CHECK(11, closedStayClosed());
    choose("MI_BEOBACHTEN_WIEDERHERSTELLEN", "SU_FENSTER");
    CHILD_CHECK(12, tamtest::WaitWithEvents(
                        [&] { return status->Frame()->is_visible() && !status->Frame()->is_iconic(); }));
    sim.controller().clear_log();
    CHILD_CHECK(13, closedStayClosed());
    // its own entry brings a closed window back, as a window and polling
    choose("MI_REGISTER");
    CHILD_CHECK(20, registers->Frame()->is_visible() && !registers->Frame()->is_iconic() &&
                        waitPasses(registers));
    CHILD_CHECK(21, !flags->Frame()->is_visible() && OThreadManager::JobCount(false) == jobs - 1);
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationWindows, ClosedWindowsStayClosedThroughIconifyAndRestore)
{
    TAM_IN_CHILD(closed_windows_stay_closed);
}

// The field I/O groups' entries carry the name their windows show, in every language.
int field_io_entries_name_their_windows(int language)
{
    sim::Model m;
    m.extra_presence_bits = 0x4000 | 0x40000; // field I/O groups 1 and 2
    tamtest::ToolOnSim tool("obs_field_names", m);
    tamtest::WriteFile(tool.dir / "tamsio.ini",
                       "[TAMSIO]\r\nprojects=/p\r\npttool=/t\r\ngraphics=/g\r\nmeasure=/m\r\n"
                       "[COUNTRY]\r\nlanguage=" +
                           std::to_string(language) + "\r\n[LASTPROJECTS]\r\n[OPTIONS]\r\n");
    CHILD_CHECK(1, startOnline(tool));
    int kind = 12;
    for (const char* entry : {"MI_FELD_EA1", "MI_FELD_EA2"})
    {
        GwCore* i = item(entry);
        CHILD_CHECK(2, i && i->is_enabled());
        std::string shown;
        for (char c : std::string(i->text().c_str()))
            if (c != '&')
                shown += c;
        auto* w = open<GwVwEAFenster>(entry, kind++);
        CHILD_CHECK(3, w);
        if (shown != w->Frame()->text().c_str())
            std::printf("entry \"%s\", window \"%s\"\n", shown.c_str(), w->Frame()->text().c_str());
        CHILD_CHECK(4, shown == w->Frame()->text().c_str());
    }
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationWindows, FieldIoEntriesNameTheirWindowsInEveryLanguage)
{
    for (int language : {1, 33, 49})
        TAM_IN_CHILD([language] { return field_io_entries_name_their_windows(language); });
}

// ---- File > Close --------------------------------------------------------------------------------
// A window that is not the active one closed by its close box: the active window keeps the file
// menu's Close, and Close then closes it.
int file_close_follows_the_active_window()
{
    tamtest::ToolOnSim tool("obs_file_close", sim::Model{});
    CHILD_CHECK(1, startOnline(tool));
    auto* flags = open<GwVwMerkerFenster>("MI_MERKER", 6);
    auto* registers = open<GwVwRegisterFenster>("MI_REGISTER", 5);
    CHILD_CHECK(2, registers && flags);
    CHILD_CHECK(3, tamtest::WaitWithEvents([&] { return G_op_Beobachten->CurrentWindow() == registers; },
                                           milliseconds(5000)));
    gwtest::close_box(flags->Frame());
    CHILD_CHECK(4,
                tamtest::WaitWithEvents([&] { return !flags->Frame()->is_visible(); }, milliseconds(5000)));
    CHILD_CHECK(5, G_op_Beobachten->CurrentWindow() == registers &&
                       item("MI_SCHLIESSEN", "SU_DATEI")->is_enabled());
    choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(
        6, tamtest::WaitWithEvents([&] { return !registers->Frame()->is_visible(); }, milliseconds(5000)));
    CHILD_CHECK(7, offline());
    return 0;
}

TEST(ObservationWindows, FileCloseFollowsTheActiveWindow)
{
    TAM_IN_CHILD(file_close_follows_the_active_window);
}

// ---- a link failure ---------------------------------------------------------------------------
// The windows read with the link's boxes shut; the link's own status poll asks about the failure.
int link_failure_closes_every_window(bool testMode)
{
    tamtest::ToolOnSim tool("obs_fail", ioModel());
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    choose("MI_KOMMUNIKATIONS_EA");
    choose("MI_REGISTER");
    choose("MI_FEHLERSTATUS");
    for (int k : {0, 5, 7})
        CHILD_CHECK(2, G_op_Beobachten->IsWindowVisible(k) && waitPasses(G_op_Beobachten->Window(k)));
    if (testMode)
    {
        CHILD_CHECK(3, testModeOn());
    }
    // the box stands over no observation window; its Cancel ends the attempts
    bool windowsOpenUnderTheBox = true;
    gwtest::respond("MX_I_017",
                    [&](GwCore* box)
                    {
                        windowsOpenUnderTheBox =
                            G_op_Beobachten && G_op_Beobachten->CountVisibleWindows() > 0;
                        box->set_result(15);
                        box->hide();
                    });
    for (int i = 0; i < 10; ++i)
        gwtest::respond_result("MX_I_017", 15); // further boxes, should any come
    gwtest::respond_result("MX_I_001", 8);
    sim.controller().cut_line();
    // all the way offline, as the running tool goes
    CHILD_CHECK(10, tamtest::WaitWithEvents([] { return !G_op_Online; }, milliseconds(30000)));
    CHILD_CHECK(11, was_shown("MX_I_017") == 1 && !windowsOpenUnderTheBox);
    CHILD_CHECK(12, !G_op_Beobachten && G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE") == 0);
    // the test mode counts as left without a question about it and without a command into the
    // dead line; only a test mode that was on is said to count as off
    CHILD_CHECK(13, was_shown("MX_W_012") == 0 && was_shown("MX_I_001") == (testMode ? 1 : 0));
    for (const auto& b : gwtest::log())
        if (b.resource == "MX_I_001")
            CHILD_CHECK(14, b.text.find(OnlineText(662).c_str()) != std::string::npos);
    for (const auto& e : sim.controller().log())
        CHILD_CHECK(15, e.text.find("3135450D") == std::string::npos && e.text != "15E");
    return 0;
}

int link_failure_plain()
{
    return link_failure_closes_every_window(false);
}
int link_failure_in_test_mode()
{
    return link_failure_closes_every_window(true);
}

TEST(ObservationWindows, ALinkFailureClosesEveryWindowWithOneMessage)
{
    TAM_IN_CHILD(link_failure_plain);
    TAM_IN_CHILD(link_failure_in_test_mode);
}
} // namespace
