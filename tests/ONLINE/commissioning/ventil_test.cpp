// The valve test against the simulated controller: the start and its warning, the steps, the
// movement check, and every way out of the test leaving the valve at rest and the test outputs
// off.
#include <gtest/gtest.h>

#include "comm_fixture.h"
#include "valve_fixture.h"
#include "tests/support/online_dialog_fixture.h"
#include "ONLINE/commissioning/ventil_lauf.h"

namespace
{
using commtest::joined;

// Each test works on its own simulated axis. commands() shows what went over the link,
// with_model() reads or changes the simulator's state, and boxes collects the message boxes in the
// order they were asked.
class ValveTest : public commtest::ValveAxis<onlinetest::IdentifiedLink>
{
protected:
    // g_boxOpen is a global, so a test that stops on a failed ASSERT while it is set would pass it
    // on to the next test. It is cleared before the base class tears down.
    void TearDown() override
    {
        onlinetest::g_boxOpen = 0;
        ValveAxis::TearDown();
    }
    // Builds the valve test with both of its hooks replaced, so no test waits in real time or
    // opens a real box. The same answer goes to every question: 8 lets Start() go on, 15 declines.
    // The ask hook holds the fixture's this pointer, so the returned object must not outlive the
    // fixture.
    std::unique_ptr<KVentilLauf> make(bool testMode = false, int answer = 8)
    {
        auto r = std::make_unique<KVentilLauf>(online, 0, testMode, false);
        r->SetWait([](unsigned) {});
        r->SetAsk(
            [this, answer](const char* id)
            {
                boxes.push_back(id);
                return answer;
            });
        return r;
    }
    // True as soon as one of the two test outputs is on: bit 0 of record 13 or bit 9 (0x200) of
    // record 12. A false result therefore proves that both are off.
    bool outputs_on()
    {
        return with_model([](sim::Model& m)
                          { return (m.io_records[13] & 0x1) || (m.io_records[12] & 0x200); });
    }
    std::vector<std::string> boxes;
};

TEST_F(ValveTest, TheStartReadsTheAxisWarnsAndStepsToRest)
{
    auto r = make();
    EXPECT_TRUE(r->Start());
    // The whole log is compared, so an extra, missing or reordered command fails here. 158 is the
    // command that puts the valve to 5.00 V; the later tests look for it as the sign of a return
    // to rest.
    EXPECT_EQ(commands(), (std::vector<std::string>{"197", "118", "148", "14C", "15F", "158", "110"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"MX_W_010"}));
    EXPECT_DOUBLE_EQ(r->Stroke(), 200.0);
    EXPECT_EQ(r->SetValueText(), "5.00  V");
    EXPECT_TRUE(r->IsReady());
}

TEST_F(ValveTest, ADeclinedWarningFinishesAtOnce)
{
    struct Case
    {
        bool testMode;
        const char* warning;
        const char* finish;
    } cases[] = {{false, "MX_W_010", "MX_I_045"}, {true, "MX_W_011", "MX_I_049"}};
    for (const auto& c : cases)
    {
        boxes.clear();
        sim.controller().clear_log();
        // One output is switched on by hand before the start. Otherwise the last check of the loop
        // could not tell an output that was left alone from one that was switched off.
        with_model([](sim::Model& m) { m.io_records[13] = 0x1; });
        auto r = make(c.testMode, 15);
        EXPECT_FALSE(r->Start());
        EXPECT_FALSE(r->IsReady());
        EXPECT_EQ(boxes, (std::vector<std::string>{c.warning, c.finish}));
        const auto cmds = commands();
        // Even a declined start sends 1C0 and 160, each exactly once; a second one would mean that
        // the finish ran twice.
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "1C0"), 1);
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "160"), 1);
        EXPECT_TRUE(at_rest());
        EXPECT_EQ(outputs_on(), !c.testMode) << "only the test mode switches the test outputs off";
    }
}

TEST_F(ValveTest, StepsAreRefusedOutsideTheirRangeExceptTowardRest)
{
    auto r = make();
    ASSERT_TRUE(r->Start());
    sim.controller().clear_log();
    // A step in a new direction does not move on from the present voltage but only returns to 5.00
    // V, with one command. The next step in the same direction sends two and reaches 5.04 V, which
    // makes three in the log.
    r->Step(true); // new direction: back to 5.00 V
    EXPECT_EQ(commands(), (std::vector<std::string>{"158"}));
    r->Step(true);
    EXPECT_EQ(commands().size(), 3u);
    EXPECT_EQ(r->SetValueText(), "5.04  V");
    // The step starts from the set value held by the controller, so changing the model moves the
    // starting point. The limit is tested before the step: 6.48 V is still below 6.5 V, so the
    // step is allowed and ends at 6.52 V. Only the following one is refused, without a command
    // being sent.
    with_model([](sim::Model& m) { m.axes[0].setpoint = 6.48; });
    r->Step(true);
    EXPECT_DOUBLE_EQ(r->SetValue(), 6.52);
    const auto n = commands().size();
    r->Step(true);
    EXPECT_EQ(commands().size(), n) << "above 6.5 V no further step up";
    r->Step(false);
    EXPECT_EQ(commands().back(), "158") << "a step back changes the direction first";
    EXPECT_EQ(r->SetValueText(), "5.00  V");
}

TEST_F(ValveTest, TheMovementCheckPutsTheValveBackToRest)
{
    // The strong drift makes the axis move enough per volt for the movement check to respond
    // within the 500 ticks that bound the loop below.
    with_model([](sim::Model& m) { m.commissioning.axes[0].drift_per_volt = 2000; });
    auto r = make();
    ASSERT_TRUE(r->Start());
    r->Hold(true, true);
    int ticks = 0;
    while (r->LastMessage() != "MX_I_096" && ticks < 500)
    {
        ASSERT_TRUE(r->Tick());
        ++ticks;
    }
    EXPECT_EQ(r->LastMessage(), "MX_I_096");
    EXPECT_GT(ticks, 10) << "the reference follows the axis during the first ten ticks";
    EXPECT_EQ(r->Direction(), 0);
    EXPECT_DOUBLE_EQ(setpoint(), 5.0);
    EXPECT_EQ(commands().back(), "158");
}

// Every way out of a running test, with the valve driven away from rest and the test outputs on.
TEST_F(ValveTest, EveryWayOutLeavesTheValveAtRestAndTheOutputsOff)
{
    struct Case
    {
        const char* name;
        // Takes the owning pointer by reference, because closing the dialog is imitated by
        // destroying the object. After out() has run, r may be empty and must not be dereferenced.
        std::function<void(std::unique_ptr<KVentilLauf>&)> out;
    } cases[] = {
        {"end button", [](auto& r) { r->Finish(true); }},
        {"closing the dialog", [](auto& r) { r.reset(); }},
        {"an error of the controller",
         [this](auto& r)
         {
             sim.controller().raise_error(0x3005);
             EXPECT_FALSE(r->Tick());
         }},
        {"a link failure",
         [this](auto& r)
         {
             // The fault hits command D1, so it is the next Tick() that loses the link. The valve
             // must still come to rest, although the test itself already counts as finished.
             sim.controller().inject(sim::Fault::no_answer({0xD1, 1}));
             EXPECT_FALSE(r->Tick());
             EXPECT_TRUE(r->Finished());
         }},
        {"a box open during a tick",
         [this](auto& r)
         {
             onlinetest::g_boxOpen = 1;
             EXPECT_FALSE(r->Tick());
             EXPECT_TRUE(r->FinishPending()) << "nothing reaches the controller while the box is open";
             EXPECT_FALSE(at_rest());
             // With the box closed again, Close() carries out the finish that was left pending.
             // Until then the valve stays where the steps had driven it.
             onlinetest::g_boxOpen = 0;
             r->Close();
         }},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto r = make(true);
        ASSERT_TRUE(r->Start());
        ASSERT_TRUE(outputs_on());
        // Two steps are needed to leave rest: the first only sets the direction and stays at 5.00
        // V, the second goes to 5.04 V.
        r->Step(true);
        r->Step(true);
        ASSERT_NE(setpoint(), 5.0);
        ASSERT_TRUE(r->Tick());
        c.out(r);
        EXPECT_TRUE(at_rest());
        EXPECT_FALSE(outputs_on());
        r.reset();
        // The cases share one simulator, so a leftover fault or pending error would otherwise
        // strike during the next case's Start().
        sim.controller().clear_faults();
        with_model([](sim::Model& m) { m.pending_error = 0; });
    }
}

TEST_F(ValveTest, AnOutputRecordThatCouldNotBeReadIsNotWritten)
{
    with_model([](sim::Model& m) { m.io_records[13] = 0x30; });
    // the read of record 13 (the second read) is answered with a controller status
    sim.controller().inject(sim::Fault{sim::FaultKind::Status, {0x5B, 1}, 1, 1, {}, 4});
    auto r = make(true);
    ASSERT_TRUE(r->Start());
    // The comparison with position 0 tests for a prefix: no command may begin with 15C13, the
    // write of record 13. Its bits 0x30 therefore survive, while record 12, which could be read,
    // still gets its output bit.
    for (const auto& c : commands())
        EXPECT_NE(c.rfind("15C13,", 0), 0u) << c;
    EXPECT_EQ(with_model([](sim::Model& m) { return m.io_records[13]; }), 0x30u);
    EXPECT_EQ(with_model([](sim::Model& m) { return m.io_records[12] & 0x200; }), 0x200u);
}
// The voltage goes as four hex digits: a 16-bit word of volts / 10 * 1024 * 4, its bytes swapped.
TEST_F(ValveTest, TheDirectChannelWritesTheVoltageAsASwappedWord)
{
    struct Case
    {
        // The product with 1024 is cut to a whole number before the factor 4. For 4.98 V, 0.498 *
        // 1024 = 509.95 becomes 509, times 4 is 2036 = 0x07F4, and swapped F407. For 5.02 V, 514 *
        // 4 = 2056 = 0x0808, which looks the same after the swap.
        double volts;
        const char* text;
    } cases[] = {{5.00, "1F55003870008,600"},
                 {5.02, "1F55003870808,600"},
                 {4.98, "1F5500387F407,600"},
                 {0.0, "1F55003870000,600"}};
    long b = 500387, c600 = 600, a = 50028201;
    for (const auto& c : cases)
    {
        sim.controller().clear_log();
        online->SendPairWithFactor(1, 0xF5, &b, &c600, c.volts, 1);
        EXPECT_EQ(commands(), (std::vector<std::string>{c.text})) << c.volts;
    }
    sim.controller().clear_log();
    // The last argument decides whether the voltage digits are sent, not the value: with 1, 0.0 V
    // goes out as 0000, with 0 nothing stands between the number and the comma.
    online->SendPairWithFactor(1, 0xF5, &a, &c600, 0.0, 0);
    EXPECT_EQ(commands(), (std::vector<std::string>{"1F550028201,600"}));
}

// The controller refuses the valve commands with a valve error: while the button is held, each
// tick writes the voltage itself, and the finish still puts the valve back to rest.
TEST_F(ValveTest, ARefusedValveIsDrivenThroughTheDirectChannel)
{
    auto r = make();
    ASSERT_TRUE(r->Start());
    // Set only after Start(), whose own valve commands must still be accepted.
    with_model([](sim::Model& m) { m.commissioning.axes[0].refuse_valve = 0x3104; });
    sim.controller().clear_log();
    r->Hold(true, true);
    ASSERT_TRUE(r->Tick());
    EXPECT_TRUE(r->DirectChannel());
    ASSERT_TRUE(r->Tick());
    ASSERT_TRUE(r->Tick());
    const auto cmds = commands();
    const std::vector<std::string> writes = [&]
    {
        std::vector<std::string> w;
        for (const auto& c : cmds)
            if (c.rfind("1F5", 0) == 0)
                w.push_back(c);
        return w;
    }();
    // Each tick writes a pair, first 50028201 without a voltage, then 500387 with it. The three
    // voltage words 0008, 0808 and 1008 are 5.00, 5.02 and 5.04 V, so the first tick repeats the
    // rest voltage and each later one adds 0.02 V.
    EXPECT_EQ(writes, (std::vector<std::string>{"1F550028201,600", "1F55003870008,600", "1F550028201,600",
                                                "1F55003870808,600", "1F550028201,600", "1F55003871008,600"}))
        << joined(cmds);
    EXPECT_EQ(r->SetValueText(), "5.04  V");
    EXPECT_DOUBLE_EQ(setpoint(), 5.04) << "the direct write reached the valve";
    r->Hold(true, false);
    EXPECT_FALSE(r->Tick()) << "without a step the refused valve ends the test";
    EXPECT_TRUE(at_rest());
    with_model([](sim::Model& m) { m.commissioning.axes[0].refuse_valve = 0; });
}

// A pending error that is not the valve's own ends the test without the direct channel.
TEST_F(ValveTest, AnotherPendingErrorEndsTheTestWithoutTheDirectChannel)
{
    auto r = make();
    ASSERT_TRUE(r->Start());
    r->Hold(true, true);
    ASSERT_TRUE(r->Tick());
    sim.controller().clear_log();
    // Only the number differs from the refused valve above, 0x3105 instead of 0x3104. It is raised
    // after a good tick, so the test is ended by this error and not by its start.
    sim.controller().raise_error(0x3105);
    EXPECT_FALSE(r->Tick());
    EXPECT_FALSE(r->DirectChannel());
    for (const auto& c : commands())
        EXPECT_NE(c.rfind("1F5", 0), 0u) << c;
    EXPECT_TRUE(at_rest());
    with_model([](sim::Model& m) { m.pending_error = 0; });
}
} // namespace
