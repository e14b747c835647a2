// Calibration and stepper commissioning against the simulated controller: the commands of each
// step, the checks that refuse a step, and what the controller holds or reports afterwards.
#include <gtest/gtest.h>

#include <cmath>

#include "ONLINE/commissioning/kalib_lauf.h"
#include "ONLINE/commissioning/schritt_lauf.h"
#include "tests/support/online_dialog_fixture.h"

namespace
{

// These tests call KKalibLauf and KSchrittLauf directly, without a dialog. A calibration goes
// through ReadCalibration, TakeFirstPoint, TakeSecondPoint and StoreLength in that order; a
// refused step leaves CurrentStep where it was, and a stored length returns it to the first point.
// A stepper run is begun by StartRun and then polled with RunEnded. The model counts axes from 0,
// but iAchse holds the axis's bit, so 2 is axes[1] and 4 is axes[2], and the same digit leads the
// axis's commands.
class Calibration : public onlinetest::IdentifiedLink
{
protected:
    void SetUp() override
    {
        IdentifiedLink::SetUp();
        with_model([](sim::Model& m) { m.axes[1].pairs[0x18][-1].number = 225; });
        // The tests compare whole command lists, so the log must start empty.
        sim.controller().clear_log();
    }
    void move(int axis, double p)
    {
        with_model([&](sim::Model& m) { m.axes[axis].position = p; });
    }
};

TEST_F(Calibration, ReadingPreparesTheAxisAndEntersTheDialogMode)
{
    KKalibLauf k(online);
    k.iAchse = 2;
    EXPECT_EQ(k.ReadCalibration(), 0);
    // axis Y of the default rack is of kind 3: no preparation
    EXPECT_EQ(commands(),
              (std::vector<std::string>{"297", "1F71", "271", "273", "275", "2D1", "218", "210"}));
    EXPECT_DOUBLE_EQ(k.Stroke(), 225.0);
    EXPECT_EQ(k.CurrentStep(), KKalibLauf::kFirstPoint);
    EXPECT_EQ(k.PositionText(), "Y  0.00 mm");
    // iAchse is left alone here; the leading 1 in the commands shows that it starts as the first
    // axis. That axis gets the additional "14B0.1", the preparation that axis Y goes without.
    KKalibLauf x(online);
    sim.controller().clear_log();
    EXPECT_EQ(x.ReadCalibration(), 0);
    EXPECT_EQ(commands(),
              (std::vector<std::string>{"197", "1F71", "171", "173", "175", "1D1", "118", "14B0.1", "110"}));
}

TEST_F(Calibration, EachStepIsCheckedAgainstTheStrokeAndTheOtherPoint)
{
    // With a stroke of 225 the points must lie strictly between 1.125 and 223.875, so 1.2 passes.
    // Points 50 and 150 are 100 apart and allow a length of 90 to 110, with 110.0 itself accepted.
    // Points 100 and 110.5 would allow 9.45 by that rule, but 9.5 is still refused because it is
    // below 10.
    struct Case
    {
        double p1, p2, length;
        const char* refused1;
        const char* refused2;
        const char* result3;
    } cases[] = {
        {1.125, 100, 0, "MX_I_083", "", ""},   // at 0.5 % of the stroke
        {223.875, 100, 0, "MX_I_083", "", ""}, // at 99.5 %
        {100.0, 105.0, 0, "", "MX_I_081", ""}, // points too close
        {50.0, 150.0, 89.9, "", "", "MX_I_082"},  {50.0, 150.0, 110.1, "", "", "MX_I_082"},
        {100.0, 110.5, 9.5, "", "", "MX_I_081"}, // within 10 %, below the minimum
        {50.0, 150.0, 110.0, "", "", "MX_I_097"}, {1.2, 150.0, 148.8, "", "", "MX_I_097"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.p1) + " " + std::to_string(c.p2) + " " + std::to_string(c.length));
        // A new object per case starts at the first point, whatever step the case before ended in.
        KKalibLauf k(online);
        k.iAchse = 2;
        ASSERT_EQ(k.ReadCalibration(), 0);
        sim.controller().clear_log();
        EXPECT_EQ(k.TakeFirstPoint(c.p1), c.refused1);
        if (*c.refused1)
        {
            EXPECT_EQ(k.CurrentStep(), KKalibLauf::kFirstPoint);
            EXPECT_TRUE(commands().empty()) << "a refused step sends nothing";
            // The later steps build on an accepted point, so the case ends here.
            continue;
        }
        EXPECT_EQ(k.TakeSecondPoint(c.p2), c.refused2);
        if (*c.refused2)
        {
            EXPECT_EQ(k.CurrentStep(), KKalibLauf::kSecondPoint);
            continue;
        }
        // The proposal is the distance between the points, taken without its sign.
        EXPECT_DOUBLE_EQ(k.ProposedLength(), std::fabs(c.p2 - c.p1));
        const std::string r = k.StoreLength(c.length);
        EXPECT_EQ(r, c.result3);
        const bool stored = r == "MX_I_097";
        EXPECT_EQ(k.CurrentStep(), stored ? KKalibLauf::kFirstPoint : KKalibLauf::kLength);
        const auto cmds = commands();
        // "276" completes the storing, so it must be missing after a refused length.
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "276"), stored ? 1 : 0);
    }
}

TEST_F(Calibration, TheControllerKeepsThePointsAndComputesFromTheMeasuredLength)
{
    KKalibLauf k(online);
    k.iAchse = 2;
    ASSERT_EQ(k.ReadCalibration(), 0);
    // The command that takes a point carries no value: the controller records its own position.
    // The model therefore has to be moved, while the argument serves the checks on this side.
    move(1, 50.0);
    EXPECT_EQ(k.TakeFirstPoint(50.0), "");
    move(1, 150.0);
    EXPECT_EQ(k.TakeSecondPoint(150.0), "");
    EXPECT_EQ(k.StoreLength(102.0), "MX_I_097");
    with_model(
        [](sim::Model& m)
        {
            EXPECT_DOUBLE_EQ(m.axes[1].first_point, 50.0);
            EXPECT_DOUBLE_EQ(m.commissioning.axes[1].second_point, 150.0);
            // Measured length over distance of the points: 102 / 100 = 1.02.
            EXPECT_DOUBLE_EQ(m.commissioning.axes[1].cal_factor, 1.02);
        });
    // A second object has nothing from the first, so its values must come from the controller.
    KKalibLauf again(online);
    again.iAchse = 2;
    ASSERT_EQ(again.ReadCalibration(), 0);
    EXPECT_DOUBLE_EQ(again.Point1(), 50.0);
    EXPECT_DOUBLE_EQ(again.Point2(), 150.0);
    EXPECT_DOUBLE_EQ(again.Length(), 102.0);
}

TEST_F(Calibration, ASingleStepWaitsForStandstillAndLeavingEndsTheDialogMode)
{
    // The axis is already moving, so the step must first stop it with "297" and query it with
    // "2DA" until it stands.
    with_model([](sim::Model& m) { m.axes[1].jog = 1; });
    KKalibLauf k(online);
    k.iAchse = 2;
    EXPECT_EQ(k.StepJog(true), 0);
    const auto c = commands();
    // Only the first two commands and the last are fixed, since the number of standstill queries
    // may vary.
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c.front(), "297");
    EXPECT_EQ(c[1], "2DA");
    EXPECT_EQ(c.back(), "29A");
    sim.controller().clear_log();
    EXPECT_EQ(k.Leave(), 0);
    // The dialog mode belongs to the controller, not to an axis: the command starts with 1
    // although axis 2 is chosen.
    EXPECT_EQ(commands(), (std::vector<std::string>{"1F70"}));
}

using Stepper = onlinetest::IdentifiedLink;

TEST_F(Stepper, TheStepperAxesAreOfferedAndTheEmergencyRunOnlyWithoutValve)
{
    const ControllerInfo& in = online->Info();
    // Z on the stepper module; Y is of kind 3, but a pneumatic axis, so never a stepper axis
    EXPECT_EQ(KSchrittLauf::OfferedAxes(in), (std::array<bool, 4>{false, false, true, false}));
    // The axis argument here is an index from 0, not the bit that iAchse takes: 2 is Z and 0 is X.
    EXPECT_TRUE(KSchrittLauf::EmergencyRunAllowed(in, 2));
    EXPECT_FALSE(KSchrittLauf::EmergencyRunAllowed(in, 0));
}

TEST_F(Stepper, TheDisplayReadsModeSwitchesAndPosition)
{
    with_model(
        [](sim::Model& m)
        {
            m.axes[2].pairs[0xE4][3].number = 6;
            // The two bits set appear below as the positive limit and servo ready. The reference
            // switch has no bit here; it follows from the position 0.
            m.io_records[20] = 0x1 | 0x8;
            m.axes[2].position = 0;
        });
    KSchrittLauf s(online);
    s.iAchse = 4;
    EXPECT_EQ(s.ReferenceMode(), 6);
    KSchrittLauf::Switches sw;
    ASSERT_TRUE(s.ReadSwitches(sw));
    EXPECT_TRUE(sw.positiveLimit);
    EXPECT_FALSE(sw.negativeLimit);
    EXPECT_TRUE(sw.reference) << "the axis stands at 0";
    EXPECT_TRUE(sw.servoReady);
    double p = -1;
    ASSERT_TRUE(s.ReadPosition(p));
    EXPECT_DOUBLE_EQ(p, 0.0);
    EXPECT_EQ(commands(), (std::vector<std::string>{"4E43", "15B20", "4D1"}));
}

TEST_F(Stepper, RunsEndWhenTheStatusWordShowsBothBits)
{
    // The reference run starts although confirmed is false; only the emergency run depends on it.
    // Declined, it sends nothing and leaves the axis at 33.
    struct Case
    {
        KSchrittLauf::Run run;
        bool confirmed;
        const char* start;
        double endPosition;
    } cases[] = {{KSchrittLauf::kReferenceRun, false, "4CB", 0.0},
                 {KSchrittLauf::kEmergencyRun, true, "4CC0", 33.0},
                 {KSchrittLauf::kEmergencyRun, false, nullptr, 33.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start ? c.start : "declined");
        // Set for each case, because the reference run leaves the axis at 0.
        with_model([](sim::Model& m) { m.axes[2].position = 33.0; });
        sim.controller().clear_log();
        KSchrittLauf s(online);
        s.iAchse = 4;
        EXPECT_EQ(s.StartRun(c.run, c.confirmed), 0);
        if (c.start)
            EXPECT_EQ(commands(), (std::vector<std::string>{c.start}));
        else
            EXPECT_TRUE(commands().empty());
        // Counting starts at 1 because the loop condition makes the first query itself. A started
        // run answers false, false, true and gives 3; a declined one has ended at the first query
        // and gives 1.
        int queries = 1;
        while (!s.RunEnded() && queries < 10)
            ++queries;
        EXPECT_EQ(queries, c.start ? 3 : 1);
        EXPECT_DOUBLE_EQ(with_model([](sim::Model& m) { return m.axes[2].position; }), c.endPosition);
    }
}

TEST_F(Stepper, AJogStopsWhatMovesFirstAndRestoresTheReports)
{
    with_model([](sim::Model& m) { m.axes[2].jog = 1; });
    // Both reports start at 1, so switching them off for the jog and restoring them afterwards can
    // be told apart.
    domain()->SetReportErrors(1);
    domain()->SetReportTimeouts(1);
    KSchrittLauf s(online);
    s.iAchse = 4;
    s.JogStart(false);
    EXPECT_EQ(domain()->GetReportErrors(), 0);
    EXPECT_EQ(domain()->GetReportTimeouts(), 0);
    EXPECT_EQ(commands(), (std::vector<std::string>{"497", "4970", "4CC2"}));
    // The axis was jogging with 1; false reverses it to -1 after the stop "497".
    EXPECT_EQ(with_model([](sim::Model& m) { return m.axes[2].jog; }), -1);
    // Besides stopping the axis this puts the report settings back, so each JogStart needs its
    // JogStop.
    s.JogStop();
    EXPECT_EQ(commands().back(), "497");
    EXPECT_EQ(domain()->GetReportErrors(), 1);
    EXPECT_EQ(domain()->GetReportTimeouts(), 1);
}
} // namespace
