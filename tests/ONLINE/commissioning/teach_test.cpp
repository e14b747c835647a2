// Teaching against the simulated controller: the axis preparation, the single step, the
// optimise mode's register traffic, and positions written into a real position list, relative
// readings as absolute positions and readings beyond the limit refused.
#include <gtest/gtest.h>

#include "position_list.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "tests/support/online_dialog_fixture.h"
#include "DINPROG/poslist.h"
#include "DINPROG/poslistwnd.h"
#include "gw/gwspreadsheet.h"
#include "gw/gwrcmgr.h"
#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/commissioning/comm_steps.h"
#include "ONLINE/commissioning/kalib_lauf.h"
#include "ONLINE/commissioning/teach_lauf.h"

namespace
{

// Runs each value to its label and back. A value the labels can't show becomes "-" and comes back
// as kNotSet, so 65536 and -70000 both end there. The other cases have two decimals at most, so
// nothing is lost: 12.5 gives "12.50" and reads back as 12.5.
TEST(TeachTexts, CoordinateLabelsReadBackWhatTheyShow)
{
    struct Case
    {
        int axis;
        double value;
        const char* text;
    } cases[] = {
        {0, 12.5, " &X  12.50"}, {3, -0.25, " &U  -0.25"}, {1, 65536.0, " &Y  -"}, {2, -70000, " &Z  -"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(teach::CoordText(c.axis, c.value), c.text);
        const double back = teach::CoordValue(c.text);
        EXPECT_DOUBLE_EQ(back, teach::IsSet(c.value) ? c.value : teach::kNotSet);
    }
    // The live display has no access key, so the "&" of the label is dropped.
    EXPECT_EQ(teach::LiveText(" &Z  3.00"), " Z  3.00");
}

class TeachRun : public onlinetest::IdentifiedLink
{
protected:
    // Moves the axis in the model itself, so no command enters the log. The index counts from 0,
    // while iAchse is a bit: axis 2 here is iAchse 4.
    void set_position(int axis, double v)
    {
        with_model([&](sim::Model& m) { m.axes[axis].position = v; });
    }
};

TEST_F(TeachRun, ThePneumaticAndTheStepperAxesAreOfferedAndPrepared)
{
    // default rack: X, Y pneumatic on the built-in interface, Z on the stepper module
    const auto offered = KTeachLauf::OfferedAxes(online->Info());
    EXPECT_EQ(offered, (std::array<bool, 4>{true, true, true, false}));
    // Both kinds of axis are stopped first. The pneumatic one then gets one command more than the
    // stepper.
    struct Case
    {
        int bit;
        std::vector<std::string> expected;
    } cases[] = {{1, {"197", "142", "14B0.1"}}, {4, {"497", "442"}}};
    for (const auto& c : cases)
    {
        sim.controller().clear_log();
        KTeachLauf t(online);
        t.iAchse = c.bit;
        EXPECT_TRUE(t.PrepareAxis());
        EXPECT_EQ(commands(), c.expected);
    }
}

TEST_F(TeachRun, ASingleStepWaitsForStandstillAndReadsThePosition)
{
    set_position(2, 10.0);
    // The axis is already jogging when the step is asked for, so StepJog has to stop it and poll
    // until it stands before stepping.
    with_model([](sim::Model& m) { m.axes[2].jog = 1; });
    KTeachLauf t(online);
    t.iAchse = 4;
    EXPECT_TRUE(t.StepJog(true));
    const auto c = commands();
    // How often 4DA is polled depends on timing, so only both ends of the log are compared. Four
    // is the minimum: stop, one poll, step, read.
    ASSERT_GE(c.size(), 4u);
    EXPECT_EQ(c.front(), "497");
    EXPECT_EQ(c[1], "4DA");
    EXPECT_EQ(c[c.size() - 2], "49A");
    EXPECT_EQ(c.back(), "4D1");
    EXPECT_GT(t.Actual(2), 10.0);
}

// The single step of the teach and the calibration runs: an axis that keeps moving is stopped
// again after the standstill wait runs out, and no step is added to its movement.
TEST_F(TeachRun, ASingleStepOfAnAxisThatNeverStandsStillStopsItInsteadOfWaitingOnAndAddsNoStep)
{
    sim.controller().set_opcode({0xDA, sim::kUnitAxis, "axis status word (always moving)",
                                 [](sim::Context&, const sim::Request&) { return sim::Reply::ok("0"); }});
    // The limit is a global that both runs share. The destructor puts it back even when an ASSERT
    // leaves the test early; otherwise later tests would wait only 300 ms.
    struct ShortWait
    {
        int kept = comm::StepStandstillLimitMs;
        ShortWait() { comm::StepStandstillLimitMs = 300; }
        ~ShortWait() { comm::StepStandstillLimitMs = kept; }
    } shortWait;
    KTeachLauf teachRun(online);
    KKalibLauf calibrationRun(online);
    // The teach run returns a bool and leaves its code in iStatus, while the calibration run
    // returns the code itself. The lambdas turn both into one int, with 0 for a step that was
    // made.
    const std::pair<const char*, std::function<int()>> runs[] = {
        {"teach", [&] { return teachRun.StepJog(true) ? 0 : teachRun.iStatus; }},
        {"calibration", [&] { return calibrationRun.StepJog(false); }}};
    for (const auto& [name, step] : runs)
    {
        SCOPED_TRACE(name);
        teachRun.iAchse = calibrationRun.iAchse = 1;
        sim.controller().clear_log();
        EXPECT_EQ(step(), comm::kStatusNoStandstill);
        const auto c = commands();
        // At least the stop, one poll and the second stop after the wait has run out.
        ASSERT_GE(c.size(), 3u);
        EXPECT_EQ(c.front(), "197");
        EXPECT_EQ(c[1], "1DA");
        EXPECT_EQ(c.back(), "197");
        // The two runs are called with opposite directions, so both step commands are ruled out.
        for (const auto& s : c)
            EXPECT_TRUE(s != "19A" && s != "19B") << s;
    }
}

TEST_F(TeachRun, OptimiseModeReadsAndWritesTheRegisterOfTheOfferedAxes)
{
    // Y and U are left out, so neither may appear in the traffic below, even though Y has a text
    // of its own.
    const std::array<bool, 4> offered{true, false, true, false};
    KTeachLauf t(online);
    std::array<double, 4> coords{teach::kNotSet, teach::kNotSet, teach::kNotSet, teach::kNotSet};
    // The register is selected once, then each offered axis is read.
    EXPECT_TRUE(t.ReadRegister(7, offered, coords));
    EXPECT_EQ(commands(), (std::vector<std::string>{"1907", "191", "491"}));

    set_position(0, 42.5);
    sim.controller().clear_log();
    std::array<std::string, 4> texts{teach::CoordText(0, 1), teach::CoordText(1, 2),
                                     teach::CoordText(2, 17.25), teach::CoordText(3, teach::kNotSet)};
    // iAchse was not set, so the reading goes to X, where a run starts. Only the X text changes,
    // from 1.00 to 42.50; Z keeps its 17.25.
    ASSERT_TRUE(t.TakeReading(texts));
    EXPECT_TRUE(t.WriteRegister(7, offered, texts));
    // Unlike reading, writing selects the register again before each axis. "19242.5" is axis 1,
    // command 92 and the value 42.5.
    EXPECT_EQ(commands(), (std::vector<std::string>{"1D1", "1907", "19242.5", "1907", "49217.25"}));

    std::array<double, 4> back{};
    EXPECT_TRUE(t.ReadRegister(7, offered, back));
    EXPECT_DOUBLE_EQ(back[0], 42.5);
    EXPECT_DOUBLE_EQ(back[2], 17.25);
}

// The real position list of the project, open in its window.
class TeachIntoList : public TeachRun
{
protected:
    void SetUp() override
    {
        IdentifiedLink::SetUp();
        // A fatal failure inside Open would only leave Open. The macro ends SetUp as well, before
        // the list pointer is taken.
        ASSERT_NO_FATAL_FAILURE(positions.Open("teach"));
        list = positions.list;
        // Gives the list a free row for the test that teaches a new name.
        positions.window->ClearRow(10);
    }
    // The window closes while the link still exists, the reverse of the order in SetUp.
    void TearDown() override
    {
        positions.Close();
        IdentifiedLink::TearDown();
    }
    // Gives the row as the label texts the dialog would hold. A coordinate that is not set becomes
    // "-", which is how it stays unset on its way back into the list.
    std::array<std::string, 4> texts_of(const PositionsSatz& p)
    {
        return {teach::CoordText(0, p.dX), teach::CoordText(1, p.dY), teach::CoordText(2, p.dZ),
                teach::CoordText(3, p.dU)};
    }

    commtest::OpenPositionList positions;
    // Borrowed from `positions`, which opens and closes the list.
    PDCcKPositionsListeQMC400* list = nullptr;
};

// All four texts go back into the row, but only the one of the chosen axis was replaced by a
// reading. The others must survive the trip through text, as must the row's comment.
TEST_F(TeachIntoList, AReadingIsTaughtIntoItsRowAndTheOthersStay)
{
    KTeachLauf t(online);
    t.iAchse = 2;
    set_position(1, 55.25);
    auto texts = texts_of(list->GetPosition(-1, "HOME"));
    ASSERT_TRUE(t.TakeReading(texts));
    EXPECT_EQ(texts[1], " &Y  55.25");
    EXPECT_EQ(t.EnterIntoList(list, "HOME", texts, nullptr), 1);
    const PositionsSatz p = list->GetPosition(-1, "HOME");
    EXPECT_DOUBLE_EQ(p.dX, 1.0);
    EXPECT_DOUBLE_EQ(p.dY, 55.25);
    EXPECT_DOUBLE_EQ(p.dZ, teach::kNotSet) << "a coordinate not set stays not set";
    EXPECT_EQ(p.gwsText, "start");
}

TEST_F(TeachIntoList, ARelativeReadingIsTaughtAsTheAbsolutePosition)
{
    KTeachLauf t(online);
    t.iAchse = 1;
    set_position(0, 50.0);
    // This reading at 50.0 becomes the zero once SetRelative is called, so it has to come first.
    // At 62.5 the label then shows 12.50, and entering adds the 50 back.
    ASSERT_TRUE(t.ReadActualPosition(false));
    t.SetRelative(true);
    set_position(0, 62.5);
    auto texts = texts_of(list->GetPosition(-1, "PICK"));
    ASSERT_TRUE(t.TakeReading(texts));
    EXPECT_EQ(texts[0], " &X  12.50") << "the display is relative";
    EXPECT_EQ(t.EnterIntoList(list, "PICK", texts, nullptr), 1);
    const PositionsSatz p = list->GetPosition(-1, "PICK");
    EXPECT_DOUBLE_EQ(p.dX, 62.5);
    // Only the coordinate that was read carries the shift. Adding the zero to Y as well would
    // store 70.
    EXPECT_DOUBLE_EQ(p.dY, 20.0) << "a coordinate from the list is not shifted by the zero";
    EXPECT_DOUBLE_EQ(p.dZ, 30.0);
}

TEST_F(TeachIntoList, AReadingBeyondTheLimitIsRefusedAndNothingIsTaught)
{
    // The second value shows that -10000 itself is already out of range.
    for (double bad : {12345.67, -10000.0})
    {
        KTeachLauf t(online);
        t.iAchse = 1;
        set_position(0, bad);
        auto texts = texts_of(list->GetPosition(-1, "PICK"));
        EXPECT_FALSE(t.TakeReading(texts));
        // A refused reading and a failed link both return false; iStatus tells them apart.
        EXPECT_EQ(t.iStatus, 0) << "the link is fine; the reading is not";
        EXPECT_EQ(texts[0], " &X  10.00");
        EXPECT_DOUBLE_EQ(list->GetPosition(-1, "PICK").dX, 10.0);
    }
}

TEST_F(TeachIntoList, ANameTheListDoesNotHoldTakesTheFirstFreeRow)
{
    KTeachLauf t(online);
    set_position(0, 7.0);
    // With all four unset at first, the X stored in the new row can only come from the reading.
    std::array<std::string, 4> texts{teach::CoordText(0, teach::kNotSet), teach::CoordText(1, teach::kNotSet),
                                     teach::CoordText(2, teach::kNotSet),
                                     teach::CoordText(3, teach::kNotSet)};
    ASSERT_TRUE(t.TakeReading(texts));
    PositionsSatz stored;
    EXPECT_EQ(t.EnterIntoList(list, "PLACE", texts, &stored), 1);
    const PositionsSatz p = list->GetPosition(-1, "PLACE");
    EXPECT_EQ(p.gwsName, "PLACE");
    EXPECT_DOUBLE_EQ(p.dX, 7.0);
}
} // namespace
