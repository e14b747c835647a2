// The record windows, the set-position window and the status window's axis pages against the
// simulated controller: opened from the Online menu, the commands they send (the controller's
// log), what they show, what they write, and closing when the link fails. Each case runs in a
// process of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "HAUPTFST/services/shell_globals.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/observation/beob_fenster.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/satz_fenster.h"
#include "ONLINE/observation/sollpos_fenster.h"
#include "ONLINE/observation/stat_dlg.h"
#include "sim/observation_values.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/user_input.h"
#include "tests/support/wait_events.h"
#include "tests/integration_online/observation_steps.h"

namespace
{
using namespace obstest;

using tamtest::Click;

// The keyboard focus taken by a click into the field, as the user takes it.
bool clickInto(GwCore* field)
{
    Click(field);
    return tamtest::WaitWithEvents([&] { return gwtest::focused() == field; }, milliseconds(2000));
}

// ---- the I/O record window --------------------------------------------------------------------
int io_record_window()
{
    sim::Model m;
    m.extra_presence_bits = 0x2; // communication I/O
    m.io_records[0] = 0x2A5;     // record 5, inputs 0, 2 and 4
    m.io_records[2] = 0xF0000000;
    tamtest::ToolOnSim tool("obs_rec", m);
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    CHILD_CHECK(2, item("MI_EA_SSS")->is_enabled() && !item("MI_FB_SSS")->is_enabled());
    auto* w = open<GwVwSatzFenster>("MI_EA_SSS", obs::kKindIoRecord);
    CHILD_CHECK(3, w && w->Frame()->is_visible() && w->Frame()->id() == "DF_EA_SS");
    // a pass: the form question and the two records
    const auto& log = sim.controller().commands();
    CHILD_CHECK(4, has(log, "106") && has(log, "15B0") && has(log, "15B2"));
    CHILD_CHECK(5, w->NumberLabel()->text() == "5");
    shot(w->Frame(), "io_record_list_form");
    for (int i = 0; i < 5; ++i)
        CHILD_CHECK(6, w->Bit(GwVwSatzFenster::kIn, i)->value() == (i % 2 == 0 ? 1 : 0));
    // outside test mode: the number and the inputs are shut, the outputs open
    CHILD_CHECK(7, !w->NewNumberField()->is_enabled() && !w->Bit(GwVwSatzFenster::kIn, 0)->is_enabled());
    CHILD_CHECK(8, w->Bit(GwVwSatzFenster::kOut, 0)->is_enabled());
    sim.controller().clear_log();
    Click(w->Bit(GwVwSatzFenster::kOut, 0));
    CHILD_CHECK(10, waitCommand(sim, "15C2,F0000008")); // output bit 0 is bit 3
    CHILD_CHECK(11, tamtest::WaitWithEvents([&] { return w->Bit(GwVwSatzFenster::kOut, 0)->value() == 1; },
                                            milliseconds(2000)));

    CHILD_CHECK(20, testModeOn());
    CHILD_CHECK(
        21, tamtest::WaitWithEvents([&] { return w->NewNumberField()->is_enabled(); }, milliseconds(3000)));
    // a new number replaces bits 0..4 only
    sim.controller().clear_log();
    tamtest::TypeAndReturn(w->NewNumberField(), "17");
    CHILD_CHECK(22, waitCommand(sim, "15C0,2B1"));
    CHILD_CHECK(23, w->NewNumberField()->text() == "");
    CHILD_CHECK(
        24, tamtest::WaitWithEvents([&] { return w->NumberLabel()->text() == "17"; }, milliseconds(3000)));
    // input bit 4 is bit 9 of record 0
    Click(w->Bit(GwVwSatzFenster::kIn, 4));
    CHILD_CHECK(25, waitCommand(sim, "15C0,B1"));
    // numbers the record cannot hold and foreign entries send nothing
    for (const char* bad : {"32", "-1", "x"})
    {
        sim.controller().clear_log();
        tamtest::TypeAndReturn(w->NewNumberField(), bad);
        CHILD_CHECK(30, w->NewNumberField()->text() == "");
        CHILD_CHECK(31, sentNothing(sim, w, "15C"));
    }
    CHILD_CHECK(32, record(sim, 0) == 0xB1);
    // an empty entry is record number 0
    tamtest::TypeAndReturn(w->NewNumberField(), "");
    CHILD_CHECK(33, waitCommand(sim, "15C0,A0") && record(sim, 0) == 0xA0);

    // the controller switches to the record form: the window swaps its form in place and goes on
    sim.controller().with_model(
        [](sim::Model& md)
        {
            md.control_word |= 0x200;
            return 0;
        });
    CHILD_CHECK(40, tamtest::WaitWithEvents([&] { return w->Frame() && w->Frame()->id() == "DF_EA_SATZ"; },
                                            milliseconds(4000)));
    CHILD_CHECK(41, G_op_Beobachten->Window(obs::kKindIoRecord) == w && w->Frame()->is_visible());
    setRecord(sim, 0, 0x3);
    CHILD_CHECK(42,
                tamtest::WaitWithEvents([&] { return w->NumberLabel() && w->NumberLabel()->text() == "3"; },
                                        milliseconds(4000)));
    CHILD_CHECK(43, w->NewNumberField()->is_enabled()); // still in test mode
    shot(w->Frame(), "io_record_record_form");
    gwtest::respond_result("MX_W_012", 2);
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationRecords, TheIoRecordWindowShowsWritesAndSwapsItsForm)
{
    TAM_IN_CHILD(io_record_window);
}

// ---- the fieldbus record window ---------------------------------------------------------------
int fieldbus_record_window()
{
    sim::Model m;
    m.extra_presence_bits = 0x100;
    m.io_records[13] = 0x03010015; // record 259, inputs 0, 2 and 4
    m.io_records[16] = 0x2;
    tamtest::ToolOnSim tool("obs_fbrec", m);
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    CHILD_CHECK(2, item("MI_FB_SSS")->is_enabled() && item("MI_FB_SOLLWERTE")->is_enabled());
    auto* w = open<GwVwSatzFenster>("MI_FB_SSS", obs::kKindFieldbusRecord);
    CHILD_CHECK(3, w && w->Frame()->id() == "DF_FB_SS");
    CHILD_CHECK(4, has(sim.controller().commands(), "15B13") && has(sim.controller().commands(), "15B16"));
    CHILD_CHECK(5, w->NumberLabel()->text() == "259");
    CHILD_CHECK(6, w->Bit(GwVwSatzFenster::kIn, 0)->value() == 1 &&
                       w->Bit(GwVwSatzFenster::kIn, 1)->value() == 0 &&
                       w->Bit(GwVwSatzFenster::kOut, 1)->value() == 1);
    CHILD_CHECK(7, testModeOn());
    CHILD_CHECK(
        8, tamtest::WaitWithEvents([&] { return w->NewNumberField()->is_enabled(); }, milliseconds(3000)));
    setRecord(sim, 13, 0x0000FFFF);
    setRecord(sim, 12, 0xFFFFFFFF);
    sim.controller().clear_log();
    tamtest::TypeAndReturn(w->NewNumberField(), "258");
    // the bytes swapped into the high half, then record 12 mirrors the number
    CHILD_CHECK(10, waitCommand(sim, "15C13,201FFFF"));
    CHILD_CHECK(11, waitCommand(sim, "15C12,23E2"));
    shot(w->Frame(), "fieldbus_record");
    // an input bit switched off, and its mirror at bit 9 - i with it
    setRecord(sim, 12, 0xFFFFFFFF);
    sim.controller().clear_log();
    Click(w->Bit(GwVwSatzFenster::kIn, 1));
    CHILD_CHECK(20, waitCommand(sim, "15C13,201FFFD"));
    CHILD_CHECK(21, waitCommand(sim, "15C12,FFFFFEFF"));
    gwtest::respond_result("MX_W_012", 2);
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationRecords, TheFieldbusRecordSwapsItsBytesAndMirrorsIntoRecord12)
{
    TAM_IN_CHILD(fieldbus_record_window);
}

// ---- the set-position window ------------------------------------------------------------------
int set_position_window()
{
    sim::Model m;
    m.extra_presence_bits = 0x100;
    m.axes[0].params[235] = {12.34, false};
    m.axes[1].kind = 2; // rotary
    tamtest::ToolOnSim tool("obs_soll", m);
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    auto* w = open<GwVwSollPosFenster>("MI_FB_SOLLWERTE", obs::kKindSetPositions);
    CHILD_CHECK(2, w && w->Frame()->is_visible());
    const auto& log = sim.controller().commands();
    // X, Y and Z are there, U is not: its field is shut and nothing goes to address 8
    CHILD_CHECK(3, has(log, "12E235") && has(log, "110") && has(log, "22E235") && has(log, "42E235"));
    for (const std::string& c : log)
        CHILD_CHECK(4, c.rfind("8", 0) != 0);
    CHILD_CHECK(5, !w->Field(3)->is_enabled() && w->Field(0)->is_enabled());
    CHILD_CHECK(6, w->Field(0)->text() == "12.34");
    CHILD_CHECK(7, w->Field(0)->suffix() == "mm" && w->Field(1)->suffix() == "\xB0");
    // outside test mode a field does not open: what is typed stays out and nothing is sent
    CHILD_CHECK(8, clickInto(w->Field(0)) && !w->Field(0)->editable() && !w->Editing(0));
    sim.controller().clear_log();
    tamtest::TypeAndReturn(w->Field(0), "5");
    CHILD_CHECK(9, sentNothing(sim, w, "12F") && w->Field(0)->text() == "12.34");

    // in test mode the field opens when the focus comes to it (from another field)
    CHILD_CHECK(20, testModeOn());
    CHILD_CHECK(21, clickInto(w->Field(1)) && w->Editing(1) && clickInto(w->Field(0)));
    CHILD_CHECK(22, w->Field(0)->editable() && w->Editing(0) && !w->Editing(1) && !w->Field(1)->editable());
    // a field being edited is not read
    sim.controller().clear_log();
    tamtest::Type(w->Field(0), "100.5");
    CHILD_CHECK(23, waitPasses(w, 2) && !has(sim.controller().commands(), "12E235") &&
                        has(sim.controller().commands(), "22E235"));
    CHILD_CHECK(24, w->Field(0)->text() == "100.5");
    gwtest::key(w->Field(0), GwKEY_RETURN);
    CHILD_CHECK(25, waitCommand(sim, "12F235,100.5"));
    CHILD_CHECK(26, !w->Field(0)->editable() && !w->Editing(0));
    // in test mode the axis goes to its set position; the field shows it read back
    CHILD_CHECK(27,
                tamtest::WaitWithEvents([&] { return w->Field(0)->text() == "100.50"; }, milliseconds(3000)));
    shot(w->Frame(), "set_positions");
    CHILD_CHECK(28, sim.controller().with_model([](sim::Model& md) { return md.axes[0].position; }) == 100.5);
    // the field kept the focus: no focus event comes, the first key that edits it opens it again
    CHILD_CHECK(29, gwtest::focused() == w->Field(0));
    tamtest::Type(w->Field(0), "20.25");
    CHILD_CHECK(29, w->Editing(0) && w->Field(0)->editable() && w->Field(0)->text() == "20.25");
    gwtest::key(w->Field(0), GwKEY_RETURN);
    CHILD_CHECK(29, waitCommand(sim, "12F235,20.25") && !w->Editing(0));
    CHILD_CHECK(29,
                tamtest::WaitWithEvents([&] { return w->Field(0)->text() == "20.25"; }, milliseconds(3000)));
    // Escape drops the entry and leaves the window open; the next pass shows the controller's value
    CHILD_CHECK(30, clickInto(w->Field(1)) && w->Editing(1));
    sim.controller().clear_log();
    tamtest::Type(w->Field(1), "7");
    gwtest::key(w->Field(1), GwKEY_ESCAPE);
    CHILD_CHECK(31, w->Frame()->is_visible() && G_op_Beobachten->Window(obs::kKindSetPositions) == w);
    CHILD_CHECK(32, !w->Field(1)->editable() && w->Field(1)->text() != "7" && sentNothing(sim, w, "22F"));
    CHILD_CHECK(33, w->Field(1)->text() == "0.00");
    // after Escape too, and what is typed goes in
    CHILD_CHECK(33, gwtest::focused() == w->Field(1));
    tamtest::Type(w->Field(1), "8");
    CHILD_CHECK(33, w->Editing(1) && w->Field(1)->editable() && w->Field(1)->text() == "8");
    gwtest::key(w->Field(1), GwKEY_ESCAPE);
    CHILD_CHECK(33, !w->Editing(1) && w->Field(1)->text() == "0.00" && sentNothing(sim, w, "22F"));
    // and a click into the field that kept the focus opens it as well
    CHILD_CHECK(33, gwtest::focused() == w->Field(1));
    Click(w->Field(1));
    CHILD_CHECK(33, tamtest::WaitWithEvents([&] { return w->Editing(1) && w->Field(1)->editable(); },
                                            milliseconds(3000)));
    gwtest::key(w->Field(1), GwKEY_ESCAPE);
    CHILD_CHECK(33, !w->Editing(1) && sentNothing(sim, w, "22F"));
    // an empty entry writes 0
    CHILD_CHECK(34, clickInto(w->Field(0)) && clickInto(w->Field(1)) && w->Editing(1));
    sim.controller().clear_log();
    tamtest::TypeAndReturn(w->Field(1), "");
    CHILD_CHECK(35, waitCommand(sim, "22F235,0.0"));
    // the focus leaving a field being edited drops its entry
    CHILD_CHECK(36, clickInto(w->Field(0)) && clickInto(w->Field(1)) && w->Editing(1));
    tamtest::Type(w->Field(1), "9");
    sim.controller().clear_log();
    CHILD_CHECK(37, clickInto(w->Field(0)) && !w->Editing(1) && !w->Field(1)->editable());
    CHILD_CHECK(38, sentNothing(sim, w, "22F") && w->Field(1)->text() == "0.00");
    // leaving the test mode with set positions asks the second question; its "yes" stops the axes
    sim.controller().clear_log();
    gwtest::respond_result("MX_W_012", 2);
    gwtest::respond_result("MX_W_013", 1);
    toggle("TI_TESTMODUS", 0);
    CHILD_CHECK(40, G_op_Beobachten->TestMode() == 0);
    // the field still being edited closes with the test mode
    CHILD_CHECK(42, tamtest::WaitWithEvents([&] { return !w->Field(0)->editable() && !w->Editing(0); },
                                            milliseconds(3000)));
    bool asked = false;
    for (const auto& s : gwtest::log())
        asked = asked || s.resource == "MX_W_013";
    CHILD_CHECK(41,
                asked && has(sim.controller().commands(), "1C0") && has(sim.controller().commands(), "15E"));
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

TEST(ObservationRecords, SetPositionsAreReadLiveAndWrittenInTestMode)
{
    TAM_IN_CHILD(set_position_window);
}

// ---- the status window's axis pages -----------------------------------------------------------
GwString label(GwVwStatusFenster* w, int page, int row, int col)
{
    GwCore* l = w->Label(page, row, col);
    return l ? l->text() : GwString("?");
}

int status_axis_pages(unsigned firmware)
{
    sim::Model m;
    const bool oldFirmware = firmware < 0x400; // the drive parameters' first numbering
    const bool motionAtLayout = firmware >= 0x490;
    m.version = 0x00010000 | firmware;
    sim::set_observation_sample(m, 0);
    // a PROFIBUS-DP module in slot 2 too
    m.found.slot[1] = 7;
    m.configured.slot[1] = 7;
    m.station[0xE0][0] = 12;
    tamtest::ToolOnSim tool("obs_pages", m);
    CHILD_CHECK(1, tool.Start());
    sim::PtyServer& sim = tool.sim;
    G_bPfControl = 1;
    toggle("TI_ONLINE_MODUS", 1);
    // the set positions need firmware 4.90; the fieldbus record does not
    CHILD_CHECK(9,
                item("MI_FB_SSS")->is_enabled() && item("MI_FB_SOLLWERTE")->is_enabled() == motionAtLayout);
    auto* w = open<GwVwStatusFenster>("MI_FEHLERSTATUS", 0);
    CHILD_CHECK(2, w);
    using S = GwVwStatusFenster;
    // X and Y are pneumatic, Z a stepper: the pneumatic page is there; motion and pressure need 4.90 / 4.00
    // (the motion page's tab stays, switched off)
    CHILD_CHECK(3, w->Page(S::kPagePneumatic)->considered() == 1 && w->Page(S::kPagePneumatic)->is_enabled());
    CHILD_CHECK(4, w->Page(S::kPageMotion)->considered() == 1 &&
                       w->Page(S::kPageMotion)->is_enabled() == (motionAtLayout ? 1 : 0));
    CHILD_CHECK(5, tamtest::WaitWithEvents(
                       [&] { return w->Page(S::kPagePressure)->considered() == (oldFirmware ? 0 : 1); },
                       milliseconds(3000)));
    CHILD_CHECK(6, oldFirmware || (w->SensorAxes() == 1 && has(sim.controller().commands(), "22E7023")));
    CHILD_CHECK(7, w->AxisToggle(S::kPagePneumatic, 0)->is_enabled() &&
                       !w->AxisToggle(S::kPagePneumatic, 2)->is_enabled());

    // the pneumatic page: the drive parameters were renumbered with firmware 4.00
    sim.controller().clear_log();
    w->ActivatePage(w->Page(S::kPagePneumatic));
    const char* numbers[] = {oldFirmware ? "14E6000" : "14E6007", oldFirmware ? "14E6001" : "14E6026",
                             oldFirmware ? "14E6011" : "14E6004", oldFirmware ? "14E6002" : "14E6012"};
    for (const char* n : numbers)
        CHILD_CHECK(10, waitCommand(sim, n));
    CHILD_CHECK(11, has(sim.controller().commands(), "128") && has(sim.controller().commands(), "12E5102") &&
                        has(sim.controller().commands(), "14E9"));
    CHILD_CHECK(12, tamtest::WaitWithEvents([&] { return label(w, S::kPagePneumatic, 5, 1) == "3"; },
                                            milliseconds(3000)));
    shot(w->Frame(), oldFirmware ? "status_pneumatic_fw3ff" : "status_pneumatic");
    CHILD_CHECK(13, label(w, S::kPagePneumatic, 2, 1) == "6.0" &&
                        label(w, S::kPagePneumatic, 7, 1) == "0.20 mm " &&
                        label(w, S::kPagePneumatic, 6, 1) == "2");
    // a stepper axis has no pneumatic or motion page to show, nor rows 2 and 3 of the axis page
    w->ActivatePage(w->Page(S::kPageAxis));
    Click(w->AxisToggle(S::kPageAxis, 2));
    CHILD_CHECK(14, !w->Page(S::kPagePneumatic)->is_enabled() && !w->Page(S::kPageMotion)->is_enabled() &&
                        w->AxisBit() == 4);
    CHILD_CHECK(14, !w->Label(S::kPageAxis, 2, 0)->is_visible() &&
                        !w->Label(S::kPageAxis, 3, 1)->is_visible() &&
                        w->Label(S::kPageAxis, 1, 0)->is_visible());
    Click(w->AxisToggle(S::kPageAxis, 0));
    CHILD_CHECK(15, w->Page(S::kPagePneumatic)->is_enabled() &&
                        w->AxisToggle(S::kPagePneumatic, 0)->value() == 1);
    CHILD_CHECK(15, w->Label(S::kPageAxis, 2, 0)->is_visible());
    // a pneumatic axis chosen with its toggle offers the motion page, also below firmware 4.90,
    // and the page then shows what the controller reads
    CHILD_CHECK(16, w->Page(S::kPageMotion)->is_enabled());

    // the motion page: the status word, the values and the request for the limited ones
    sim.controller().clear_log();
    w->ActivatePage(w->Page(S::kPageMotion));
    CHILD_CHECK(20, waitCommand(sim, "12E251") && waitCommand(sim, "12F252,1"));
    CHILD_CHECK(21, has(sim.controller().commands(), "12E207") && has(sim.controller().commands(), "12E250"));
    CHILD_CHECK(22, tamtest::WaitWithEvents([&] { return label(w, S::kPageMotion, 7, 1) == "G01"; },
                                            milliseconds(3000)));
    CHILD_CHECK(23, label(w, S::kPageMotion, 6, 0) == "B" && label(w, S::kPageMotion, 6, 1) == " 7" &&
                        label(w, S::kPageMotion, 7, 0) == " 12");
    // limits applied: the effective value is the smaller of set value and limit
    CHILD_CHECK(24, label(w, S::kPageMotion, 0, 0) == "0.80" && label(w, S::kPageMotion, 0, 1) == "0.50" &&
                        label(w, S::kPageMotion, 1, 1) == "4.00" &&
                        label(w, S::kPageMotion, 2, 1) == "6.00" && label(w, S::kPageMotion, 5, 0) == "8.00");
    CHILD_CHECK(25, label(w, S::kPageMotion, 3, 1) == "m/s" && label(w, S::kPageMotion, 8, 1) == "2.50");
    shot(w->Frame(), motionAtLayout ? "status_motion" : "status_motion_old_firmware");
    if (oldFirmware)
    {
        toggle("TI_ONLINE_MODUS", 0);
        return 0;
    }

    // the pressure page shows an axis with a sensor: Y has none, so X is taken
    Click(w->AxisToggle(S::kPageAxis, 1));
    CHILD_CHECK(30, w->AxisBit() == 2);
    sim.controller().clear_log();
    w->ActivatePage(w->Page(S::kPagePressure));
    CHILD_CHECK(31, tamtest::WaitWithEvents([&] { return w->AxisBit() == 1; }, milliseconds(3000)));
    CHILD_CHECK(32, waitCommand(sim, "14E30") && waitCommand(sim, "14E228"));
    CHILD_CHECK(33, tamtest::WaitWithEvents([&] { return label(w, S::kPagePressure, 1, 1) == "4.5 bar"; },
                                            milliseconds(3000)));
    CHILD_CHECK(34,
                label(w, S::kPagePressure, 4, 1) == "0.25 bar" && label(w, S::kPagePressure, 5, 1) == "2");
    CHILD_CHECK(35, label(w, S::kPagePressure, 0, 1) != " " && label(w, S::kPagePressure, 0, 1) != "");
    shot(w->Frame(), "status_pressure");
    // the fieldbus page: the bus found in the module word, its station address and its state
    sim.controller().clear_log();
    w->ActivatePage(w->Page(S::kPageFieldbus));
    CHILD_CHECK(40, waitCommand(sim, "1E00") && waitCommand(sim, "F0A"));
    CHILD_CHECK(41, tamtest::WaitWithEvents([&] { return label(w, S::kPageFieldbus, 0, 1) == "PROFIBUS-DP"; },
                                            milliseconds(3000)));
    CHILD_CHECK(42, tamtest::WaitWithEvents([&] { return label(w, S::kPageFieldbus, 2, 1) == "12"; },
                                            milliseconds(3000)));
    CHILD_CHECK(43, label(w, S::kPageFieldbus, 3, 1) == "1500.00 kBit/s" &&
                        label(w, S::kPageFieldbus, 5, 1) == "V 2.10");
    // a PROFIBUS-DP module from 2.00 answers its version one digit a word
    CHILD_CHECK(44, has(sim.controller().commands(), "F041") &&
                        label(w, S::kPageFieldbus, 4, 1) == "V 2.10 / 1.1");
    // the other pages as they look beside the new ones
    for (int p : {S::kPageAxis, S::kPageErrors, S::kPageVersions, S::kPageFieldbus})
    {
        w->ActivatePage(w->Page(p));
        waitPasses(w, 3);
        shot(w->Frame(), ("status_page_" + std::to_string(p)).c_str());
    }
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}

int status_pages_current()
{
    return status_axis_pages(0x490);
}
int status_pages_before_motion()
{
    return status_axis_pages(0x48F);
}
int status_pages_old_firmware()
{
    return status_axis_pages(0x3FF);
}

TEST(ObservationRecords, StatusAxisPagesFollowTheAxesAndTheFirmware)
{
    TAM_IN_CHILD(status_pages_current);
    TAM_IN_CHILD(status_pages_before_motion);
    TAM_IN_CHILD(status_pages_old_firmware);
}

// ---- a link failure ---------------------------------------------------------------------------
int link_failure_closes_the_new_windows()
{
    sim::Model m;
    m.extra_presence_bits = 0x102;
    tamtest::ToolOnSim tool("obs_recfail", m);
    CHILD_CHECK(1, startOnline(tool));
    sim::PtyServer& sim = tool.sim;
    for (const char* i : {"MI_EA_SSS", "MI_FB_SSS", "MI_FB_SOLLWERTE"})
        choose(i);
    for (int k : {11, 18, 19})
        CHILD_CHECK(2, G_op_Beobachten->IsWindowVisible(k) && waitPasses(G_op_Beobachten->Window(k)));
    for (int i = 0; i < 10; ++i)
        gwtest::respond_result("MX_I_017", 15);
    sim.controller().cut_line();
    CHILD_CHECK(3, tamtest::WaitWithEvents(
                       [] { return G_op_Beobachten && G_op_Beobachten->CountVisibleWindows() == 0; },
                       milliseconds(15000)));
    int boxes = 0;
    for (const auto& s : gwtest::log())
        boxes += s.resource == "MX_I_017";
    CHILD_CHECK(4, boxes == 1);
    return 0;
}

TEST(ObservationRecords, ALinkFailureClosesTheRecordAndSetPositionWindows)
{
    TAM_IN_CHILD(link_failure_closes_the_new_windows);
}
} // namespace
