// The identification run against the simulated controller: the start's commands for each kind
// and firmware, the readiness check, the end of a run that succeeds, fails, stalls or breaks
// off, and the payload the axis holds afterwards.
#include <gtest/gtest.h>

#include "tests/support/online_dialog_fixture.h"
#include "ONLINE/commissioning/ident_lauf.h"

namespace
{
using onlinetest::SimLink;

// Each test shapes the simulated controller through with_model, drives a KIdentLauf through
// ReadLoads, Start and Tick, and compares the recorded commands and the model with what it
// expects. Tests with a table of cases build a run of their own for each case; the others use the
// fixture's run. The model counts axes from 0, while iAchse holds the axis's bit (1, 2, 4), which
// is also the first digit of the axis's commands. Where the payload must come back, ReadLoads goes
// before Start, because it fetches the value to restore.
class IdentRun : public SimLink
{
protected:
    void SetUp() override
    {
        SimLink::SetUp();
        run = std::make_unique<KIdentLauf>(online);
        // The empty function makes each wait the run asks for return at once, so a test lasts only
        // as long as its ticks.
        run->SetWait([](unsigned) {});
    }
    void set_payload(int axis, double v)
    {
        with_model([&](sim::Model& m) { m.axes[axis].pairs[0x36][-1].number = v; });
    }
    double payload(int axis)
    {
        return with_model([&](sim::Model& m) { return m.axes[axis].pairs[0x36][-1].number; });
    }
    void outcome(int axis, sim::IdentOutcome o)
    {
        with_model([&](sim::Model& m) { m.commissioning.axes[axis].ident.outcome = o; });
    }
    // Ticks until the run is over; the number of ticks it took.
    int run_out(KIdentLauf::TickResult& last, int limit = 2000)
    {
        int n = 0;
        // The loop body runs before the condition is tested, so last is assigned even if the first
        // tick ends the run. The limit keeps a run that never ends from hanging the test.
        do
        {
            last = run->Tick();
            ++n;
        } while (run->Running() && n < limit);
        return n;
    }
    // Whole commands are compared, not prefixes: "1681" does not match a logged "1681,0".
    bool sent(const std::string& c)
    {
        auto v = commands();
        return std::find(v.begin(), v.end(), c) != v.end();
    }
    std::unique_ptr<KIdentLauf> run;
};

TEST_F(IdentRun, LoadsAndTheirUnitFollowFirmwareAndAxisKind)
{
    // At 0x464 and above the base load comes from parameter 4130, and 500000 there reads as 5.0.
    // At 0x463 the parameter is not queried and the base load equals the payload of 10.0.
    struct Case
    {
        std::uint32_t firmware;
        int kind;
        double base;
        bool inertia;
    } cases[] = {{0x463, 1, 10.0, false}, {0x464, 1, 5.0, false}, {0x490, 2, 5.0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.firmware);
        with_model(
            [&](sim::Model& m)
            {
                m.version = 0x00010000 | c.firmware;
                m.axes[1].kind = c.kind;
                m.axes[1].params[4130].number = 500000;
                m.axes[1].pairs[0x30][-1].number = 2.5;
            });
        // The link has to identify the controller again after the model's version and axis kind
        // change; otherwise the case would run with what it learned before.
        ASSERT_EQ(online->IdentifyController(), 0);
        set_payload(1, 10.0);
        // Cleared after the identification, so the check for "22E4130" sees only what ReadLoads
        // sends.
        sim.controller().clear_log();
        KIdentLauf r(online);
        // Bit 2 stands for axes[1], the axis prepared above.
        r.iAchse = 2;
        EXPECT_EQ(r.ReadLoads(), 0);
        EXPECT_DOUBLE_EQ(r.ToolLoad(), 2.5);
        EXPECT_DOUBLE_EQ(r.Payload(), 10.0);
        EXPECT_DOUBLE_EQ(r.BaseLoad(), c.base);
        EXPECT_EQ(r.InertiaUnit(), c.inertia);
        EXPECT_EQ(sent("22E4130"), c.firmware > 0x463);
    }
}

TEST_F(IdentRun, StartSendsTheCommandsOfItsKindAndFirmware)
{
    // In "4375.0" the 4 is the axis, 37 the payload command and 5.0 the value given to Start; only
    // kind 2 sends it. From 0x300 on, kinds 2 and 3 send their start first with ",0" and query
    // 6B0, then send it again without. At 0x2FF kind 3 goes straight to the plain start, and kind
    // 1 sends neither "690" nor "6B1".
    struct Case
    {
        std::uint32_t firmware;
        KIdentLauf::Kind kind;
        int axis;
        std::vector<std::string> expected;
    } cases[] = {
        {0x300, KIdentLauf::kKind2, 4, {"1C0", "4375.0", "4681,0", "46B0", "4681", "46B0"}},
        {0x300, KIdentLauf::kKind3, 1, {"1C0", "1680,0", "16B0", "1680", "16B0"}},
        {0x300, KIdentLauf::kKind1, 2, {"1C0", "2690", "26B1", "269", "26B0"}},
        {0x2FF, KIdentLauf::kKind1, 1, {"1C0", "169", "16B0"}},
        {0x2FF, KIdentLauf::kKind3, 1, {"1C0", "1680", "16B0"}},
    };
    for (const auto& c : cases)
    {
        // The second command differs in every case, so it is enough to name the failing one.
        SCOPED_TRACE(c.expected[1]);
        with_model([&](sim::Model& m) { m.version = 0x00010000 | c.firmware; });
        ASSERT_EQ(online->IdentifyController(), 0);
        sim.controller().clear_log();
        KIdentLauf r(online);
        r.SetWait([](unsigned) {});
        r.iAchse = c.axis;
        std::string msg;
        EXPECT_TRUE(r.Start(c.kind, 5.0, msg));
        EXPECT_EQ(msg, "");
        EXPECT_EQ(commands(), c.expected);
        EXPECT_TRUE(r.Running());
        // Ends the run before the next case changes the firmware under it.
        r.Stop(true);
    }
}

TEST_F(IdentRun, AnAxisThatIsNotReadyIsRefusedAndKeepsItsPayload)
{
    set_payload(0, 10.0);
    // A busy axis fails the readiness check that Start makes after it has already written the
    // partial payload of 4.0.
    with_model([](sim::Model& m) { m.commissioning.axes[0].ident.busy = true; });
    ASSERT_EQ(run->ReadLoads(), 0);
    sim.controller().clear_log();
    std::string msg;
    EXPECT_FALSE(run->Start(KIdentLauf::kKind2, 4.0, msg));
    EXPECT_EQ(msg, "MX_I_003");
    EXPECT_FALSE(run->Running());
    EXPECT_EQ(run->iStatus, 0);
    EXPECT_FALSE(sent("1681")) << "no start after a refused readiness check";
    EXPECT_DOUBLE_EQ(payload(0), 10.0) << "the partial payload of a refused start goes back";
}

// Every way a run of kind 2 ends: the message, whether the controller was told to stop, and
// the axis's payload back at the value read before the start.
TEST_F(IdentRun, EveryEndOfARunReportsAndRestoresThePayload)
{
    struct Case
    {
        const char* name;
        sim::IdentOutcome outcome;
        KIdentLauf::TickResult result;
        bool stopSent;
        int minTicks;
    } cases[] = {
        {"succeeds", sim::IdentOutcome::Succeed, KIdentLauf::kTickSucceeded, false, 15},
        {"fails", sim::IdentOutcome::Fail, KIdentLauf::kTickFailed, true, 15},
        // stands at 0x8000 after 8 queries; then twice the time-out (200) of unchanged ticks
        {"stalls", sim::IdentOutcome::Stall, KIdentLauf::kTickFailed, true, 400},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so one that failed to restore the payload does not upset the
        // next.
        set_payload(0, 10.0);
        outcome(0, c.outcome);
        KIdentLauf r(online);
        r.SetWait([](unsigned) {});
        ASSERT_EQ(r.ReadLoads(), 0);
        std::string msg;
        ASSERT_TRUE(r.Start(KIdentLauf::kKind2, 3.0, msg));
        // While the run lasts the axis holds the partial payload, which shows that the 10.0 found
        // at the end was really written back.
        EXPECT_DOUBLE_EQ(payload(0), 3.0);
        // Cleared after Start, so a "16D" found later was sent by a tick.
        sim.controller().clear_log();
        int n = 0;
        KIdentLauf::TickResult last = KIdentLauf::kTickRunning;
        do
        {
            last = r.Tick();
            ++n;
        } while (r.Running() && n < 2000);
        EXPECT_FALSE(r.Running());
        EXPECT_EQ(last, c.result);
        EXPECT_STREQ(KIdentLauf::Message(last),
                     c.result == KIdentLauf::kTickSucceeded ? "MX_I_074" : "MX_I_073");
        // Together with the next check this gives a window: 15 to 74 ticks for a run that ends by
        // itself, 400 to 459 for one that stalls.
        EXPECT_GE(n, c.minTicks);
        // a tick whose query a busy machine let time out brings no new reading, so the margin
        // allows for some of them
        EXPECT_LT(n, c.minTicks + 60) << "a stalled run ends after its time-out, not later";
        EXPECT_EQ(sent("16D"), c.stopSent);
        EXPECT_DOUBLE_EQ(payload(0), 10.0);
        EXPECT_EQ(r.iStatus, 0);
    }
}

TEST_F(IdentRun, AFailedTickBreaksTheRunOffAndRestoresThePayload)
{
    set_payload(0, 10.0);
    ASSERT_EQ(run->ReadLoads(), 0);
    std::string msg;
    ASSERT_TRUE(run->Start(KIdentLauf::kKind2, 3.0, msg));
    EXPECT_EQ(run->Tick(), KIdentLauf::kTickRunning);
    // Only the next 6B command of axis 1 gets the bad status digit. The stop and the payload write
    // that follow use other commands and still reach the controller.
    sim.controller().inject(sim::Fault::status_digit(4, {0x6B, 1}, 1));
    EXPECT_EQ(run->Tick(), KIdentLauf::kTickBroken);
    EXPECT_STREQ(KIdentLauf::Message(KIdentLauf::kTickBroken), "MX_I_075");
    EXPECT_FALSE(run->Running());
    EXPECT_TRUE(sent("16D"));
    EXPECT_DOUBLE_EQ(payload(0), 10.0);
}

TEST_F(IdentRun, KindOneNeitherWaitsNorWritesThePayload)
{
    set_payload(0, 10.0);
    ASSERT_EQ(run->ReadLoads(), 0);
    std::string msg;
    ASSERT_TRUE(run->Start(KIdentLauf::kKind1, 0, msg));
    KIdentLauf::TickResult last;
    run_out(last);
    EXPECT_EQ(last, KIdentLauf::kTickSucceeded);
    // A command starting with "137" would write axis 1's payload; rfind with position 0 matches
    // only at the start. The log has not been cleared since ReadLoads, so the check covers the
    // whole sequence.
    for (const auto& c : commands())
        EXPECT_NE(c.rfind("137", 0), 0u) << c;
}

TEST_F(IdentRun, TheValveVoltageIsShownOnlyInsideItsRange)
{
    // The two texts shown fit (answer + 1) * 5: 0.5 gives 7.5 and -1.0 gives 0. An answer of 1.2
    // would give 11 and leaves the text empty.
    struct Case
    {
        double answer;
        const char* shown;
    } cases[] = {{0.5, "7.5000 V   "}, {-1.0, "0.0000 V   "}, {1.2, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        with_model([&](sim::Model& m) { m.commissioning.axes[0].ident.valve = c.answer; });
        KIdentLauf r(online);
        r.SetWait([](unsigned) {});
        std::string msg;
        ASSERT_TRUE(r.Start(KIdentLauf::kKind3, 0, msg));
        // The valve reading arrives with a tick, so one is needed before the text is compared.
        r.Tick();
        EXPECT_EQ(r.ValveText(), c.shown);
        r.Stop(true);
    }
}
} // namespace
