// The stepper-motor dialog as the online menu opens it, against the simulated controller: the axes
// offered, the inputs, position and reference mode shown, the reference and emergency runs to
// their end, jogging with the mouse, the space key and the pointer leaving, and the end of the
// dialog with the axis stopped whichever way it comes.
#include <gtest/gtest.h>

#include <functional>

#include "comm_fixture.h"
#include "tests/support/online_dialog_fixture.h"
#include "ONLINE/commissioning/schritt_dlg.h"
#include "tests/support/wait_events.h"

namespace
{
using namespace dialogtest;

constexpr int kCmdStepperMenu = 731;

// "XYZU" with a letter for each axis toggle: '+' chosen, 'o' offered, '-' not offered
std::string axes(GwCore* w)
{
    std::string s;
    for (const char* t : {"TB_X", "TB_Y", "TB_Z", "TB_U"})
        s += w->child(t)->value() ? '+' : w->child(t)->is_enabled() ? 'o' : '-';
    return s;
}
// the four input displays, "1" on: positive limit, negative limit, reference, drive ready
std::string inputs(GwCore* w)
{
    std::string s;
    for (const char* t :
         {"TB_POS_ENDSCHALTER", "TB_NEG_ENDSCHALTER", "TB_REFERENZSCHALTER", "TB_SERVO_READY"})
        s += w->child(t)->value() ? '1' : '0';
    return s;
}

class StepperDialog : public onlinetest::OnlineDialogTest
{
protected:
    explicit StepperDialog(sim::Model m = onlinetest::model()) : OnlineDialogTest(std::move(m)) {}
    void SetUp() override
    {
        OnlineDialogTest::SetUp();
        GwVwSchrittmotorDlg::RefreshMs = 60000; // the display runs when a test fires the timer
    }
    void open(std::function<void(GwCore*)> inside)
    {
        OnlineDialogTest::open(kCmdStepperMenu, "MX_I_065", "DF_SCHRITTMOTOR", std::move(inside));
    }
    static GwCore* start(GwCore* w) { return w->child("PB_START"); }
    static bool running(GwCore* w) { return w->child("PB_START")->text() == "T107"; }
    int stepper_run(int axis)
    {
        return with_model([&](sim::Model& m) { return m.commissioning.axes[axis].stepper.kind; });
    }
};

TEST_F(StepperDialog, AReferenceRunOnTheFirstOfferedAxisEndsWhenTheControllerReportsIt)
{
    with_model(
        [](sim::Model& m)
        {
            m.axes[2].pairs[0xE4][3].number = 2;
            m.io_records[20] = 0x1 | 0x8;
            m.axes[2].position = 12.5;
            m.axes[2].status = 0x100;
        });
    bool ran = false;
    open(
        [&](GwCore* w)
        {
            ran = true;
            // only the stepper axis Z: Y, of kind 3, is a pneumatic axis and no stepper axis
            EXPECT_EQ(axes(w), "--+-");
            EXPECT_EQ(w->child("CB_REF_MODE")->text(), "T351");
            EXPECT_TRUE(w->child("TB_NOTFAHRT")->is_enabled()) << "Z may make the emergency run";
            EXPECT_TRUE(w->child("TB_REFERENZFAHRT")->value());
            EXPECT_EQ(start(w)->text(), "T106");
            w->fire(GwCB_TIMER);
            EXPECT_EQ(inputs(w), "1001");
            EXPECT_EQ(w->child("LB_POSITION")->text(), "12.50 mm");
            gw_grab_png(w, (shots() + "/stepper_idle.png").c_str());
            fire(start(w), GwCB_ACTIVATE);
            EXPECT_TRUE(running(w));
            EXPECT_EQ(stepper_run(2), 1);
            for (const char* c : {"TB_REFERENZFAHRT", "TB_NOTFAHRT", "PB_POSITIV", "PB_NEGATIV", "TB_Z"})
                EXPECT_FALSE(w->child(c)->is_enabled()) << c << " rests while the run lasts";
            gw_grab_png(w, (shots() + "/stepper_running.png").c_str());
            int passes = 0;
            while (running(w) && passes < 10)
            {
                w->fire(GwCB_TIMER);
                ++passes;
            }
            EXPECT_EQ(passes, 3) << "the simulated run takes three status queries";
            EXPECT_EQ(start(w)->text(), "T106");
            for (const char* c : {"TB_REFERENZFAHRT", "TB_NOTFAHRT", "PB_POSITIV", "PB_NEGATIV", "TB_Z"})
                EXPECT_TRUE(w->child(c)->is_enabled()) << c;
            EXPECT_FALSE(w->child("TB_Y")->is_enabled()) << "the axes not offered stay off";
            w->fire(GwCB_TIMER);
            EXPECT_EQ(inputs(w), "1011") << "at 0 the reference switch is on";
            EXPECT_EQ(w->child("LB_POSITION")->text(), "0.00 mm");
            gw_grab_png(w, (shots() + "/stepper_referenced.png").c_str());
            fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
        });
    ASSERT_TRUE(ran);
    EXPECT_FALSE(shown("MX_I_077")) << "no run was stopped by the end";
    EXPECT_EQ(joined(from(commands(), "4E43")),
              "4E43 1F71 15B20 4D1 4CB 15B20 4D1 4DA 15B20 4D1 4DA 15B20 4D1 4DA "
              "497 15B20 4D1 1F70");
}

TEST_F(StepperDialog, TheEmergencyRunIsAskedForAndEndingTheDialogStopsIt)
{
    with_model([](sim::Model& m) { m.axes[2].position = 40.0; });
    open(
        [&](GwCore* w)
        {
            w->child("TB_Z")->set_value(1, 1);
            EXPECT_EQ(axes(w), "--+-");
            ASSERT_TRUE(w->child("TB_NOTFAHRT")->is_enabled()) << "Z is a stepper axis";
            w->child("TB_NOTFAHRT")->set_value(1, 1);
            EXPECT_FALSE(w->child("TB_REFERENZFAHRT")->value()) << "one run at a time";
            // declined: nothing moves and nothing runs
            gwtest::respond_result("MX_I_030", 15);
            sim.controller().clear_log();
            fire(start(w), GwCB_ACTIVATE);
            EXPECT_FALSE(running(w));
            EXPECT_TRUE(commands().empty()) << joined(commands());
            gwtest::respond_result("MX_I_030", 8);
            fire(start(w), GwCB_ACTIVATE);
            EXPECT_EQ(joined(commands()), "4CC0");
            EXPECT_TRUE(running(w));
            EXPECT_EQ(stepper_run(2), 2);
            gwtest::respond_result("MX_I_077", 0);
            sim.controller().clear_log();
            fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
        });
    EXPECT_TRUE(shown("MX_I_077"));
    EXPECT_EQ(joined(commands()), "497 1F70");
    EXPECT_EQ(stepper_run(2), 0) << "the axis was stopped";
}

TEST_F(StepperDialog, TheReferenceModeOfTheStepperAxisIsShownByItsText)
{
    // a stepper axis has texts for the modes 0 to 4; the rest as numbers
    struct Case
    {
        int mode;
        const char* shown;
    } cases[] = {{0, "T349"}, {2, "T351"}, {4, "T353"}, {6, "6"}, {9, "9"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode));
        with_model([&](sim::Model& m) { m.axes[2].pairs[0xE4][3].number = c.mode; });
        std::string shownMode;
        open(
            [&](GwCore* w)
            {
                shownMode = w->child("CB_REF_MODE")->text().c_str();
                fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
            });
        EXPECT_EQ(shownMode, c.shown);
    }
}

// A refused query is the controller's error, shown by the link, and the run goes on; a reply
// that no longer comes ends the dialog, with one stop tried for the moving axis.
TEST_F(StepperDialog, AMissingAnswerDuringARunStopsTheAxisAndEndsTheDialog)
{
    struct Case
    {
        const char* name;
        sim::Fault fault;
        const char* box;
        const char* sent; // by the display pass that meets the fault
        bool ends;
        int runAfter; // the simulated run afterwards: 0 stopped, 1 still going
    } cases[] = {
        {"the status word refused", sim::Fault::status_digit(3, {0xDA, 4}), "MX_I_021", "15B20 4D1 4DA",
         false, 1},
        {"the position unanswered", sim::Fault::no_answer({0xD1, 4}, -1), "MX_I_017", "15B20 4D1 497", true,
         0},
        // the line is gone: the stop is tried, and the controller never hears it
        {"no answer any more", sim::Fault::no_answer({-1, -1}, -1), "MX_I_017", "15B20 497", true, 1},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gwtest::reset();
        bool closed = false;
        std::vector<std::string> sent;
        open(
            [&](GwCore* w)
            {
                fire(start(w), GwCB_ACTIVATE);
                ASSERT_TRUE(running(w));
                sim.controller().clear_log();
                sim.controller().inject(c.fault);
                w->fire(GwCB_TIMER);
                sent = commands();
                closed = !w->is_visible();
                if (!closed)
                {
                    EXPECT_TRUE(running(w)) << "the run goes on";
                    gwtest::respond_result("MX_I_077", 0);
                    fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
                }
            });
        EXPECT_TRUE(shown(c.box));
        EXPECT_EQ(joined(sent), c.sent);
        EXPECT_EQ(closed, c.ends);
        if (c.ends)
        {
            EXPECT_EQ(joined(commands()), c.sent) << "nothing more, not even the end of the dialog mode";
            EXPECT_EQ(stepper_run(2), c.runAfter);
        }
        else
            EXPECT_EQ(stepper_run(2), 0) << "ended by the user";
        sim.controller().clear_faults();
        sim.controller().clear_log();
        with_model([](sim::Model& m) { m.commissioning.axes[2].stepper = {}; });
    }
}

class StepperDialogOldFirmware : public StepperDialog
{
protected:
    StepperDialogOldFirmware() : StepperDialog(onlinetest::model(0x470)) {}
};

TEST_F(StepperDialogOldFirmware, JoggingStopsWhatMovesFirstAndKeepsTheReportsOffWhileItRuns)
{
    domain()->SetReportErrors(1);
    domain()->SetReportTimeouts(1);
    open(
        [&](GwCore* w)
        {
            // before 0x482 the kind-3 axis is not offered, and the controller has no dialog mode
            EXPECT_EQ(axes(w), "--+-");
            EXPECT_EQ(joined(commands()).find("F7"), std::string::npos);
            GwCore* neg = w->child("PB_NEGATIV");
            GwCore* pos = w->child("PB_POSITIV");
            struct Step
            {
                std::function<void()> act;
                const char* sent;
                int jog;    // where the simulated axis goes afterwards
                bool quiet; // the link's reports off
            } steps[] = {
                {[&] { mouse(neg, GwSTATE_PRESSED); }, "497 4970 4CC2", -1, true},
                {[&] { mouse(neg, GwSTATE_RELEASED); }, "497", 0, false},
                {[&] { key(pos, GwKEY_SPACE); }, "497 4970 4CC1", 1, true},
                {[&] { key(pos, GwKEY_SPACE); }, "", 1, true}, // held: the repeat sends nothing
                {[&] { key(pos, 'A'); }, "497", 0, false},
                {[&] { mouse(pos, GwSTATE_PRESSED); }, "497 4970 4CC1", 1, true},
                {[&] { fire(pos, GwCB_LEAVE); }, "497", 0, true},
                {[&] { mouse(pos, GwSTATE_RELEASED); }, "497", 0, false},
            };
            for (std::size_t i = 0; i < std::size(steps); ++i)
            {
                SCOPED_TRACE(i);
                sim.controller().clear_log();
                steps[i].act();
                EXPECT_EQ(joined(commands()), steps[i].sent);
                EXPECT_EQ(with_model([](sim::Model& m) { return m.axes[2].jog; }), steps[i].jog);
                EXPECT_EQ(domain()->GetReportErrors(), steps[i].quiet ? 0 : 1);
                EXPECT_EQ(domain()->GetReportTimeouts(), steps[i].quiet ? 0 : 1);
            }
            fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
        });
    EXPECT_EQ(joined(commands()).find("F7"), std::string::npos);
}
} // namespace
