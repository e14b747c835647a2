// The calibration dialog as the online menu opens it, against the simulated controller: the three
// steps with what reaches the controller and what it keeps, the checks that refuse a step, the
// single step of the axis, the axis change, and the end of the dialog when the controller is gone.
#include <gtest/gtest.h>

#include <functional>

#include "comm_fixture.h"
#include "tests/support/online_dialog_fixture.h"
#include "ONLINE/commissioning/kalib_dlg.h"
#include "tests/support/wait_events.h"

namespace
{
using namespace dialogtest;

constexpr int kCmdCalibrationMenu = 729;

// Which of the three step toggles is enabled, "1", "2" or "L"; "" when not exactly one.
std::string current_step(GwCore* w)
{
    std::string s;
    for (const char* t : {"TB_1", "TB_2", "TB_L"})
        if (w->child(t)->is_enabled() && w->child(t)->value())
            s += t + 3;
        else if (w->child(t)->is_enabled() || w->child(t)->value())
            return "?";
    return s;
}

class CalibrationDialog : public onlinetest::OnlineDialogTest
{
protected:
    void SetUp() override
    {
        OnlineDialogTest::SetUp();
        with_model([](sim::Model& m) { m.axes[0].pairs[0x18][-1].number = 225; });
        sim.controller().clear_log();
        GwVwKalibDlg::RefreshMs = 60000; // the position is refreshed when a test fires the timer
        GwVwOnlineDlg::StandstillTimeoutMs = 2000;
    }
    void TearDown() override
    {
        GwVwOnlineDlg::StandstillTimeoutMs = 10000;
        OnlineDialogTest::TearDown();
    }
    // The menu command; `inside` drives the open dialog.
    void open(std::function<void(GwCore*)> inside)
    {
        OnlineDialogTest::open(kCmdCalibrationMenu, "MX_I_065", "DF_KALIBRIEREN", std::move(inside));
    }
    // The axis moves; the dialog's refresh shows it.
    void move_to(GwCore* w, int axis, double p)
    {
        with_model([&](sim::Model& m) { m.axes[axis].position = p; });
        w->fire(GwCB_TIMER);
    }
    void take(GwCore* w) { fire(w->child("PB_KALIBRIEREN"), GwCB_ACTIVATE); }
};

TEST_F(CalibrationDialog, TheMenuCommandTakesBothPointsAndStoresTheMeasuredLength)
{
    gwtest::respond_result("MX_I_097", 0);
    bool ran = false;
    open(
        [&](GwCore* w)
        {
            ran = true;
            EXPECT_EQ(current_step(w), "1");
            EXPECT_EQ(w->child("PB_KALIBRIEREN")->text(), "T89");
            EXPECT_EQ(w->child("FB_L")->suffix(), "mm");
            EXPECT_TRUE(w->child("TB_X")->value()) << "the first pneumatic axis";
            EXPECT_FALSE(w->child("TB_Z")->is_enabled()) << "the stepper axis is not calibrated here";
            move_to(w, 0, 50.0);
            EXPECT_EQ(w->child("LB_POSITION")->text(), "X  50.00 mm");
            take(w);
            EXPECT_EQ(w->child("LB_1")->text(), "50.00 mm");
            EXPECT_EQ(current_step(w), "2");
            move_to(w, 0, 150.0);
            take(w);
            EXPECT_EQ(w->child("LB_2")->text(), "150.00 mm");
            EXPECT_EQ(current_step(w), "L");
            EXPECT_EQ(w->child("PB_KALIBRIEREN")->text(), "T90");
            EXPECT_EQ(w->child("FB_L")->text(), "100.00") << "the distance is proposed";
            w->child("FB_L")->set_text("102");
            gw_grab_png(w, (shots() + "/kalib_length.png").c_str());
            take(w);
            EXPECT_EQ(current_step(w), "1");
            EXPECT_EQ(w->child("PB_KALIBRIEREN")->text(), "T89");
            EXPECT_EQ(w->child("FB_L")->text(), "102.00");
            gw_grab_png(w, (shots() + "/kalib_stored.png").c_str());
            fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
        });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(shown("MX_I_097"));
    EXPECT_TRUE(gwtest::unanswered().empty());
    const auto all = commands();
    EXPECT_EQ(joined(from(all, "197")),
              "197 1F71 171 173 175 1D1 118 14B0.1 110 1D1 170 1D1 172 174102.0 176 1F70");
    EXPECT_NE(joined(all).find("1C0"), std::string::npos) << "the axes are stopped first";
    with_model(
        [](sim::Model& m)
        {
            EXPECT_DOUBLE_EQ(m.axes[0].first_point, 50.0);
            EXPECT_DOUBLE_EQ(m.commissioning.axes[0].second_point, 150.0);
            EXPECT_DOUBLE_EQ(m.commissioning.axes[0].cal_factor, 1.02);
        });
}

TEST_F(CalibrationDialog, AStepOutsideTheRulesIsRefusedAndStaysWhereItWas)
{
    // stroke 225: the points lie strictly between 1.125 and 223.875, 10 apart at least; the
    // length within 10 % of their distance and at least 10
    struct Case
    {
        double p1, p2;
        const char* length; // entered in step 3
        const char* message;
        const char* refusedIn;
    } cases[] = {
        {1.12, 0, nullptr, "MX_I_083", "1"},    {223.88, 0, nullptr, "MX_I_083", "1"},
        {1.2, 225.0, nullptr, "MX_I_083", "2"}, {100.0, 105.0, nullptr, "MX_I_081", "2"},
        {50.0, 150.0, "89.9", "MX_I_082", "L"}, {50.0, 150.0, "110.1", "MX_I_082", "L"},
        {100.0, 110.5, "9.5", "MX_I_081", "L"}, {50.0, 150.0, "90", "MX_I_097", ""},
        {50.0, 150.0, "110", "MX_I_097", ""},   {100.0, 110.0, "10", "MX_I_097", ""},
        {1.2, 223.8, "222.6", "MX_I_097", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.p1) + " " + std::to_string(c.p2) + " " + (c.length ? c.length : "-"));
        gwtest::reset();
        gwtest::respond_result(c.message, 0);
        std::string stepAfter, lengthAfter;
        std::vector<std::string> before, after;
        open(
            [&](GwCore* w)
            {
                move_to(w, 0, c.p1);
                take(w);
                if (current_step(w) == "2")
                {
                    move_to(w, 0, c.p2);
                    take(w);
                }
                if (current_step(w) == "L" && c.length)
                {
                    w->child("FB_L")->set_text(c.length);
                    take(w);
                }
                stepAfter = current_step(w);
                lengthAfter = w->child("FB_L")->text().c_str();
                if (*c.refusedIn)
                {
                    // trying the same step again is refused before the controller hears of it
                    before = commands();
                    gwtest::respond_result(c.message, 0);
                    take(w);
                    after = commands();
                    EXPECT_EQ(current_step(w), c.refusedIn);
                }
                fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
            });
        EXPECT_TRUE(shown(c.message));
        EXPECT_EQ(stepAfter, *c.refusedIn ? c.refusedIn : "1");
        if (std::string(c.refusedIn) == "L")
        {
            EXPECT_EQ(lengthAfter, c.length) << "the entry stays for a correction";
        }
        EXPECT_EQ(before, after);
        const auto cmds = commands();
        const bool stored = std::string(c.message) == "MX_I_097";
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "176"), stored ? 1 : 0);
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "170"), std::string(c.refusedIn) == "1" ? 0 : 1);
        sim.controller().clear_log();
    }
}

TEST_F(CalibrationDialog, AnotherAxisStartsAgainAtTheFirstStepAndASingleStepWaitsForStandstill)
{
    with_model([](sim::Model& m) { m.axes[1].kind = 2; });
    open(
        [&](GwCore* w)
        {
            move_to(w, 0, 50.0);
            take(w);
            ASSERT_EQ(current_step(w), "2");
            sim.controller().clear_log();
            w->child("TB_Y")->set_value(1, 1);
            // Y is of kind 3 in the rack: no preparation
            EXPECT_EQ(joined(commands()), "297 1F71 271 273 275 2D1 218 210");
            EXPECT_EQ(current_step(w), "1");
            EXPECT_FALSE(w->child("TB_X")->value());
            EXPECT_EQ(w->child("LB_POSITION")->text(), "Y  0.00 \xB0") << "a rotary axis in degrees";
            EXPECT_EQ(w->child("FB_L")->suffix(), "\xB0");
            w->child("TB_Y")->set_value(0, 1);
            EXPECT_TRUE(w->child("TB_Y")->value()) << "one axis stays chosen";
            with_model([](sim::Model& m) { m.axes[1].jog = 1; });
            sim.controller().clear_log();
            fire(w->child("PB_VOR1"), GwCB_ACTIVATE);
            EXPECT_EQ(joined(commands()), "297 2DA 29A");
            sim.controller().clear_log();
            fire(w->child("PB_RUECK1"), GwCB_ACTIVATE);
            EXPECT_EQ(joined(commands()), "297 2DA 29B");
            // held jog: the pointer leaving the button stops the axis at once
            gwtest::mouse(w->child("PB_VOR2"), gwtest::kMousePress, 1, 5, 5);
            EXPECT_EQ(with_model([](sim::Model& m) { return m.axes[1].jog; }), 1);
            sim.controller().clear_log();
            fire(w->child("PB_VOR2"), GwCB_LEAVE);
            EXPECT_EQ(joined(commands()), "297");
            EXPECT_EQ(with_model([](sim::Model& m) { return m.axes[1].jog; }), 0);
            fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
        });
    EXPECT_EQ(commands().back(), "1F70");
}

// A refused command is the controller's error, shown by the link, and the dialog goes on; a
// controller that no longer answers ends it.
TEST_F(CalibrationDialog, AMissingAnswerEndsTheDialogWithTheAxisStopped)
{
    struct Case
    {
        const char* name;
        int opcode;       // that goes unanswered from then on
        bool jogging;     // the axis is moving with the jog button held
        const char* tail; // what is sent from the failed command on
    } cases[] = {
        {"the refresh", 0xD1, false, "1D1"},
        {"taking the first point", 0x70, false, "170"},
        // one stop is tried for the moving axis, and it reaches the controller
        {"the refresh while jogging", 0xD1, true, "1D1 197"},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gwtest::reset();
        bool closed = false;
        open(
            [&](GwCore* w)
            {
                move_to(w, 0, 50.0);
                if (c.jogging)
                {
                    gwtest::mouse(w->child("PB_VOR2"), gwtest::kMousePress, 1, 5, 5);
                    ASSERT_EQ(with_model([](sim::Model& m) { return m.axes[0].jog; }), 1);
                }
                sim.controller().clear_log();
                sim.controller().inject(sim::Fault::no_answer({c.opcode, 1}, -1));
                if (c.opcode == 0x70)
                    take(w);
                else
                    w->fire(GwCB_TIMER);
                closed = !w->is_visible();
                if (!closed)
                    fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
            });
        EXPECT_TRUE(closed) << "the dialog ends by itself";
        EXPECT_TRUE(shown("MX_I_017")) << "the link reports the controller gone";
        EXPECT_EQ(joined(commands()), c.tail) << "nothing more, not even the end of the dialog mode";
        EXPECT_EQ(with_model([](sim::Model& m) { return m.axes[0].jog; }), 0) << "the axis stands";
        sim.controller().clear_faults();
        sim.controller().clear_log();
    }
}
} // namespace
