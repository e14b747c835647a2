// The valve test dialog as the online menu opens it, against the simulated controller: its
// confirmation and warning, the steps and the held buttons with the axis drawn moving, and every
// way out of the dialog leaving the simulator's valve at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "comm_fixture.h"
#include "valve_fixture.h"
#include "tests/support/online_dialog_fixture.h"
#include "ONLINE/commissioning/ventil_dlg.h"
#include "ONLINE/observation/beobachten.h"
#include "tests/support/wait_events.h"

namespace
{
using namespace dialogtest;

// The entries of the other axes follow on from this one: adding 1 opens the test for Y.
constexpr int kCmdValveTestX = 724;

// the left button pressed or released on a control, as the kit reports it
void press(GwCore* c, bool down)
{
    GwEvent e(GwCB_BUTTON);
    e.set_button(1);
    e.set_state(down ? GwSTATE_PRESSED : GwSTATE_RELEASED);
    c->fire(e);
}
// Gives null when the window belongs to some other view, so a caller can check for the right
// dialog before using it.
GwVwVentiltestDlg* dialog_of(GwCore* w)
{
    return dynamic_cast<GwVwVentiltestDlg*>(GwView::ViewFromCore(w));
}
std::size_t count(const std::vector<std::string>& v, const std::string& s)
{
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), s));
}

// Opens the dialog through its menu command and scripts what happens inside it. The handler given
// to gwtest::respond runs while open() is still waiting, and open() comes back once the dialog has
// ended. Each test therefore acts and checks inside the handler, and looks at the valve's final
// state after open().
class ValveDialog : public commtest::ValveAxis<onlinetest::OnlineDialogTest>
{
protected:
    void SetUp() override
    {
        // The base class goes first, because it prepares the simulated controller whose model is
        // changed next.
        ValveAxis::SetUp();
        with_model([](sim::Model& m) { m.axes[0].position = 100; });
        // Both times are static members of the dialog, so they hold for every dialog opened
        // afterwards. Short ticks keep the waiting in these tests short.
        GwVwVentiltestDlg::TickMs = 20;
        GwVwVentiltestDlg::StartWaitMs = 20;
    }
    // The menu entry "Valve test axis 1" chosen.
    void open(int command = kCmdValveTestX) { choose(command); }
    // the dialog has read an axis's position this often since now (or it has ended)
    bool ticks(GwCore* w, int n)
    {
        // A position read is a three-character command: the axis's address followed by D1, such as
        // 2D1 for Y. The count is taken over the whole log, so the log must not be cleared between
        // the start of the wait and its end. Reads of any axis count, and a dialog that has ended
        // also gives true, so a caller that needs it open has to check that itself.
        auto reads = [this]
        {
            const auto c = commands();
            return std::count_if(c.begin(), c.end(),
                                 [](const std::string& s) { return s.size() == 3 && s.substr(1) == "D1"; });
        };
        const auto from = reads();
        return tamtest::WaitWithEvents([&] { return reads() >= from + n || !w->is_visible(); });
    }
    // Every way out of a running test, with the valve driven away from rest first: afterwards the
    // valve is at rest and no test output is on.
    void every_way_out(const char* warning, bool outputs)
    {
        struct Case
        {
            const char* name;
            std::function<void(GwCore*)> out;
        } cases[] = {
            {"the end button", [](GwCore* w) { fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE); }},
            {"closing the window", [](GwCore* w) { fire(w, GwCB_CLOSE); }},
            {"the window hidden", [](GwCore* w) { w->hide(); }},
            {"a failed tick",
             [this](GwCore* w)
             {
                 // The error makes the next exchange with the controller fail, and the dialog is
                 // expected to close by itself. It is taken out of the model afterwards so that it
                 // does not reach the steps that follow.
                 sim.controller().raise_error(0x3005);
                 EXPECT_TRUE(tamtest::WaitWithEvents([&] { return !w->is_visible(); }));
                 with_model([](sim::Model& m) { m.pending_error = 0; });
             }},
            {"a box open during a tick",
             [this](GwCore* w)
             {
                 // While the box counts as open the dialog hides but leaves the set voltage where
                 // it was. The flag goes back to 0 before the handler returns, so that the
                 // clean-up after it can still bring the valve to rest, which is checked after
                 // open().
                 onlinetest::g_boxOpen = 1;
                 EXPECT_TRUE(tamtest::WaitWithEvents([&] { return !w->is_visible(); }));
                 EXPECT_FALSE(at_rest()) << "nothing reaches the controller while the box is open";
                 onlinetest::g_boxOpen = 0;
             }},
            {"the line dead",
             [this](GwCore* w)
             {
                 sim.controller().inject(sim::Fault::no_answer({}, -1));
                 // Here the wait is given ten seconds.
                 EXPECT_TRUE(
                     tamtest::WaitWithEvents([&] { return !w->is_visible(); }, std::chrono::seconds(10)));
                 EXPECT_FALSE(at_rest());
                 sim.controller().clear_faults(); // the line comes back before the dialog goes
             }},
        };
        for (auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each case gets fresh answers, so nothing scripted for or shown in the case before
            // can count for this one.
            gwtest::reset();
            gwtest::respond_result("MX_I_064", kAnswerOk);
            gwtest::respond_result(warning, kAnswerOk);
            bool ran = false;
            gwtest::respond("DF_VENTILTEST",
                            [&](GwCore* w)
                            {
                                ran = true;
                                // Two presses are needed. The first one in a new direction only
                                // brings the voltage to 5.00 V, the second steps it away from
                                // there. The two assertions after them make the case meaningful:
                                // with the valve still at rest, the checks at the end would pass
                                // without the way out having done anything.
                                fire(w->child("PB_VOR1"), GwCB_ACTIVATE);
                                fire(w->child("PB_VOR1"), GwCB_ACTIVATE);
                                ASSERT_NE(setpoint(), 5.0);
                                ASSERT_EQ(outputs_on(), outputs);
                                ASSERT_TRUE(ticks(w, 1));
                                c.out(w);
                                EXPECT_FALSE(w->is_visible()) << "the dialog has ended";
                            });
            open();
            // Without this check a dialog that did not open would leave the valve at rest and let
            // the case pass.
            EXPECT_TRUE(ran);
            EXPECT_TRUE(at_rest());
            EXPECT_FALSE(outputs_on());
            sim.controller().clear_faults();
        }
    }

    // True as soon as either of the two test output bits is set in the controller's records, so a
    // false result means both are off.
    bool outputs_on()
    {
        return with_model([](sim::Model& m)
                          { return (m.io_records[13] & 0x1) || (m.io_records[12] & 0x200); });
    }
};

TEST_F(ValveDialog, TheMenuCommandRunsTheTestStepByStepAndDrawsTheAxisMoving)
{
    gwtest::respond_result("MX_I_064", kAnswerOk);
    gwtest::respond_result("MX_W_010", kAnswerOk);
    gwtest::respond_result("MX_I_045", kAnswerOk);
    bool ran = false;
    gwtest::respond("DF_VENTILTEST",
                    [&](GwCore* w)
                    {
                        ran = true;
                        GwVwVentiltestDlg* d = dialog_of(w);
                        ASSERT_NE(d, nullptr);
                        EXPECT_EQ(std::string(w->title().c_str()), "Valve test  T47")
                            << "the axis's name after the title";
                        EXPECT_NE(w->child("TB_X")->value(), 0);
                        EXPECT_TRUE(w->child("CN_LINEAR")->is_visible());
                        EXPECT_FALSE(w->child("CN_ROT")->is_visible());
                        GwCore* label = w->child("LB_SOLLWERT");
                        EXPECT_EQ(label->text(), "5.00  V");
                        ASSERT_TRUE(ticks(w, 2));
                        // the carriage stands where the axis is: 200 - 100 of a stroke of 200
                        EXPECT_EQ(d->Bild().Drawn(), 100.0);
                        // The log is emptied here so that the counts below cover the two presses
                        // alone and not the commands of the start.
                        sim.controller().clear_log();

                        fire(w->child("PB_VOR1"), GwCB_ACTIVATE); // a new direction: back to 5.00 V first
                        fire(w->child("PB_VOR1"), GwCB_ACTIVATE);
                        EXPECT_EQ(label->text(), "5.04  V");
                        const auto c = commands();
                        // Commands begin with the axis's address, here 1. The two presses in one
                        // direction send 158 once and 159 twice, although the voltage shown has
                        // moved by a single step, from 5.00 to 5.04.
                        EXPECT_EQ(count(c, "158"), 1u);
                        EXPECT_EQ(count(c, "159"), 2u);

                        // held: every tick steps on, and the axis drifts away from 5.00 V
                        press(w->child("PB_VOR2"), true);
                        ASSERT_TRUE(ticks(w, 4));
                        press(w->child("PB_VOR2"), false);
                        EXPECT_GT(setpoint(), 5.04);
                        // The button is already released here, but the set voltage stays away from
                        // 5.00 V, so the axis goes on drifting and the picture has to follow.
                        const double drawn = d->Bild().Drawn();
                        ASSERT_TRUE(tamtest::WaitWithEvents([&] { return d->Bild().Drawn() != drawn; }))
                            << "the carriage follows the drifting axis";
                        gw_grab_png(w, (shots() + "/valve_test_slide.png").c_str());
                        // The number of steps is taken after the release and compared two ticks
                        // later; a button still counted as held would have added to it.
                        const std::size_t steps = count(commands(), "159");
                        ASSERT_TRUE(ticks(w, 2));
                        EXPECT_EQ(count(commands(), "159"), steps) << "released: no more steps";

                        fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
                        EXPECT_FALSE(w->is_visible());
                    });
    open();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(shown("MX_I_045"));
    // No box came up that the test had not scripted an answer for.
    EXPECT_TRUE(gwtest::unanswered().empty()) << joined(gwtest::unanswered());
    EXPECT_TRUE(at_rest());
}

// Runs the test on the second axis, to show that title, button, picture and commands all follow
// the axis chosen in the menu. The axis stands at 60 and not in the middle of its stroke of 200,
// so a picture drawn from the wrong end would give 140.
TEST_F(ValveDialog, TheStartReadsTheAxisAfterTheAxesAreStopped)
{
    with_model(
        [](sim::Model& m)
        {
            m.axes[1].kind = 0; // Y is a piston-rod cylinder
            m.axes[1].pairs[0x18][-1].number = 200;
            m.axes[1].position = 60;
        });
    gwtest::respond_result("MX_I_064", kAnswerOk);
    gwtest::respond_result("MX_W_010", kAnswerOk);
    gwtest::respond("DF_VENTILTEST",
                    [&](GwCore* w)
                    {
                        EXPECT_EQ(std::string(w->title().c_str()), "Valve test  T48");
                        EXPECT_NE(w->child("TB_Y")->value(), 0);
                        EXPECT_EQ(w->child("TB_X")->value(), 0);
                        EXPECT_TRUE(w->child("CN_LINEAR")->is_visible());
                        ASSERT_TRUE(ticks(w, 2));
                        // the rod is drawn out from its position 0 to the axis's 60 of 200
                        EXPECT_EQ(dialog_of(w)->Bild().Drawn(), 60.0);
                        gw_grab_png(w, (shots() + "/valve_test_cylinder.png").c_str());
                        fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
                    });
    open(kCmdValveTestX + 1); // axis 2: Y, address 2
    // The commands are joined into one text so that their order can be checked by position. If 1C0
    // were absent, find would give the largest possible value and the comparison with start would
    // fail too.
    const std::string all = joined(commands());
    const auto start = all.find("297 218 248 24C 25F 258 210");
    EXPECT_NE(start, std::string::npos) << all;
    EXPECT_LT(all.find("1C0"), start) << "the axes are stopped first";
    EXPECT_NE(all.find("1C0 260", start), std::string::npos) << "the end finishes the axis it started";
    EXPECT_TRUE(at_rest());
}

// The order of the entry shows in what is sent. With the confirmation declined neither 15F nor 160
// goes out, so the axis was not touched. The warning comes after the axis has been started with
// 15F; declining it must therefore finish the axis with 160 and show the closing message, though
// no dialog was run.
TEST_F(ValveDialog, TheEntryChecksOpenNothingUnlessConfirmed)
{
    struct Case
    {
        const char* name;
        int confirm, warning;
        bool finishes;
        const char* message;
    } cases[] = {
        {"confirmation declined", kAnswerCancel, 0, false, nullptr},
        {"warning declined", kAnswerOk, kAnswerCancel, true, "MX_I_045"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gwtest::reset();
        sim.controller().clear_log();
        gwtest::respond_result("MX_I_064", c.confirm);
        // A 0 means that this case should not get as far as the warning, so no answer is scripted
        // for it.
        if (c.warning)
            gwtest::respond_result("MX_W_010", c.warning);
        open();
        EXPECT_FALSE(shown("DF_VENTILTEST")) << "the dialog is not run";
        const auto cmds = commands();
        EXPECT_EQ(count(cmds, "15F") > 0, c.finishes);
        EXPECT_EQ(count(cmds, "160") > 0, c.finishes);
        if (c.message)
        {
            EXPECT_TRUE(shown(c.message));
        }
        EXPECT_TRUE(at_rest());
    }
}

TEST_F(ValveDialog, WithoutAPneumaticAxisTheCommandOnlySaysSo)
{
    // a rack whose axes are all on stepper modules
    with_model([](sim::Model& m) { m.found.axis_module[0] = m.found.axis_module[1] = 0; });
    // The controller is identified again so that the online side takes over the changed rack. This
    // sends commands itself, so the log is cleared afterwards; the empty log at the end then
    // belongs to the menu command alone.
    ASSERT_EQ(online->IdentifyController(), 0);
    ASSERT_EQ(online->Info().anyAxisInterface, 0);
    sim.controller().clear_log();
    gwtest::respond_result("MX_I_034", kAnswerOk);
    open();
    EXPECT_TRUE(shown("MX_I_034"));
    EXPECT_FALSE(shown("MX_I_064"));
    EXPECT_TRUE(commands().empty());
}

// Without the test mode the warning is MX_W_010, and the test outputs must stay off during the run
// as well.
TEST_F(ValveDialog, EveryWayOutOfTheDialogPutsTheValveBackToRest)
{
    every_way_out("MX_W_010", false);
}

// With the observation's test mode on, the test switches the test outputs on and every way out off.
class ValveDialogInTestMode : public ValveDialog
{
protected:
    void SetUp() override
    {
        // The observation has to be installed before the base class sets up, because the domain
        // created there is expected to have one.
        ObservationInstall();
        ValveDialog::SetUp();
        ASSERT_NE(domain()->Observation(), nullptr);
        // The answer is scripted before the call, since switching the test mode on asks for it.
        // The mode is checked afterwards, as the test would otherwise run with the outputs off.
        gwtest::respond_result("MX_I_067", kAnswerOk);
        domain()->Observation()->SetTestMode(1, 0);
        ASSERT_EQ(domain()->Observation()->TestMode(), 1);
        sim.controller().clear_log();
    }
    void TearDown() override
    {
        // The base class is taken down first, then the factory is removed, so that later tests run
        // without an observation again.
        ValveDialog::TearDown();
        PDCcKAchsenSteuern::SetObservationFactory(nullptr);
    }
};

// The test mode changes the warning to MX_W_011 and expects the outputs on while the dialog runs.
// They must be off again after each way out, including those where the controller could not be
// reached for a while.
TEST_F(ValveDialogInTestMode, EveryWayOutSwitchesTheTestOutputsOffAgain)
{
    every_way_out("MX_W_011", true);
}

// Holding the space key repeats its key event; the movement check still trips once the axis has
// run away in the direction held, and the set voltage is back at 5.00 V.
TEST_F(ValveDialog, TheMovementCheckTripsWhileTheSpaceKeyRepeats)
{
    // slow enough that the axis runs less than the check's limit from one tick to the next
    with_model([](sim::Model& m) { m.commissioning.axes[0].drift_per_volt = 5; });
    gwtest::respond_result("MX_I_064", kAnswerOk);
    gwtest::respond_result("MX_W_010", kAnswerOk);
    gwtest::respond_result("MX_I_096", kAnswerOk);
    gwtest::respond_result("MX_I_045", kAnswerOk);
    gwtest::respond("DF_VENTILTEST",
                    [&](GwCore* w)
                    {
                        GwCore* up = w->child("PB_VOR2");
                        ASSERT_TRUE(ticks(w, 1));
                        // The condition itself fires the key, so each time the wait looks again
                        // one more key event arrives, as with a key held down. It ends as soon as
                        // the message of the movement check has been shown, or fails after ten
                        // seconds.
                        const bool tripped = tamtest::WaitWithEvents(
                            [&]
                            {
                                GwEvent key(GwCB_KEY);
                                key.set_key(GwKEY_SPACE);
                                up->fire(key);
                                return shown("MX_I_096");
                            },
                            std::chrono::seconds(10));
                        EXPECT_TRUE(tripped);
                        // The label and the controller are both checked, since the display could
                        // show 5.00 V while the valve was still driven.
                        EXPECT_EQ(w->child("LB_SOLLWERT")->text(), "5.00  V");
                        EXPECT_EQ(setpoint(), 5.0);
                        fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
                    });
    open();
    EXPECT_TRUE(at_rest());
}

// Changing the axis finishes the old one with its message and starts the new one with its warning.
TEST_F(ValveDialog, AnotherAxisFinishesTheFirstAndWarnsAgain)
{
    with_model([](sim::Model& m) { m.axes[1].kind = 2; }); // Y is a rotary drive
    gwtest::respond_result("MX_I_064", kAnswerOk);
    gwtest::respond_result("MX_W_010", kAnswerOk);
    gwtest::respond_result("MX_I_045", kAnswerOk);
    gwtest::respond_result("MX_W_010", kAnswerOk);
    gwtest::respond_result("MX_I_045", kAnswerOk);
    gwtest::respond("DF_VENTILTEST",
                    [&](GwCore* w)
                    {
                        ASSERT_TRUE(ticks(w, 1));
                        // Emptied just before the change, because the check below wants the
                        // switch-over at the very start of the log.
                        sim.controller().clear_log();
                        GwCore* y = w->child("TB_Y");
                        ASSERT_TRUE(y->is_enabled());
                        EXPECT_FALSE(w->child("TB_Z")->is_enabled()) << "Z is a stepper axis";
                        y->set_value(1, 1);
                        const std::string all = joined(commands());
                        // Searching backwards from position 0 tests for a beginning. The order
                        // matters: 1C0 and 160 finish X before the commands with address 2 start
                        // Y, so the two axes are not under test together. The log is read right
                        // after set_value, which means the whole change runs within that call.
                        EXPECT_EQ(all.rfind("1C0 160 297 218 248 24C 25F 258 210", 0), 0u) << all;
                        EXPECT_EQ(w->child("TB_X")->value(), 0);
                        EXPECT_TRUE(w->child("CN_ROT")->is_visible()) << "a rotary drive is drawn as one";
                        EXPECT_FALSE(w->child("CN_LINEAR")->is_visible());
                        ASSERT_TRUE(ticks(w, 3));
                        // Ticks count reads of either axis, so the address is checked separately
                        // here.
                        EXPECT_NE(count(commands(), "2D1"), 0u) << "the new axis is read";
                        gw_grab_png(w, (shots() + "/valve_test_rotary.png").c_str());
                        fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
                    });
    open();
    EXPECT_TRUE(at_rest());
}
} // namespace
