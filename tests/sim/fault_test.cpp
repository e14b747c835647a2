// Fault injection on command exchanges: lost commands, garbled echoes, NAK, delays, status
// digits, and a line that goes dead.
#include "sim_fixture.h"

namespace
{

using namespace simtest;

class Faults : public SimLine
{
};

TEST_F(Faults, EachCommandFaultActsOnceThenTheLineIsNormal)
{
    struct Case
    {
        const char* name;
        sim::Fault fault;
        std::string reply; // to "102"; empty = none
    };
    const Case cases[] = {
        {"no answer", sim::Fault::no_answer(), ""},
        {"garbled echo", sim::Fault::garbled_echo(), "1F2010490\r"},
        {"nak", sim::Fault::nak(), nak_cr()},
        {"status", sim::Fault::status_digit(9), "1029\r"},
        {"pending", sim::Fault::status_digit(15), "102F\r"},
    };
    for (const auto& c : cases)
    {
        ctl().inject(c.fault);
        // An expected silence has to run into the timeout, so it gets a short one; the other
        // replies may take up to a second.
        EXPECT_EQ(line.transact("102", c.reply.empty() ? 100ms : 1000ms), c.reply) << c.name;
        EXPECT_EQ(ask("102"), "102010490\r") << c.name;
        // The count must be back to 0 here, or a leftover fault would spoil the next case in the
        // table.
        EXPECT_EQ(ctl().active_faults(), 0u) << c.name;
    }
}

TEST_F(Faults, LostAndRefusedCommandsAreNotExecuted)
{
    // Each exchange writes 5 to a register of its own, 7, 8 and then 9, so the snapshot shows
    // which of the three commands took effect.
    ctl().inject(sim::Fault::no_answer());
    EXPECT_EQ(line.transact("1647,5", 100ms), "");
    ctl().inject(sim::Fault::nak());
    EXPECT_EQ(ask("1648,5"), nak_cr());
    ctl().inject(sim::Fault::garbled_echo());
    EXPECT_EQ(ask("1649,5"), "1F40\r");
    const sim::Model m = ctl().snapshot();
    EXPECT_EQ(m.registers[7], 0);
    EXPECT_EQ(m.registers[8], 0);
    EXPECT_EQ(m.registers[9], 5); // a garbled answer still means the command was done
    // A command that got no answer is still logged, with the fault as its note.
    EXPECT_EQ(ctl().log()[0].note, "fault: no answer");
}

TEST_F(Faults, ACommandCarriedOutCanStillBeAnsweredWithAnyStatus)
{
    // the test mode goes on and off although the answers report 3, 4 and F
    ctl().inject(sim::Fault::done_with_status(3, {0x5D, 1}));
    // The digit after the echoed 15D is the injected status. The snapshot is what proves the
    // command ran, as the reply alone reads like a failure.
    EXPECT_EQ(ask("15D"), "15D3\r");
    EXPECT_TRUE(ctl().snapshot().test_mode);
    EXPECT_EQ(ctl().log().back().note, "fault: carried out, status");
    ctl().inject(sim::Fault::done_with_status(15, {0x5E, 1}));
    EXPECT_EQ(ask("15E"), "15EF\r");
    EXPECT_FALSE(ctl().snapshot().test_mode);
    ctl().inject(sim::Fault::done_with_status(4, {0x64, 1}));
    EXPECT_EQ(ask("1647,5"), "1644\r");
    EXPECT_EQ(ctl().snapshot().registers[7], 5);
    EXPECT_EQ(ctl().active_faults(), 0u);
}

TEST_F(Faults, DelayedAnswerComesLate)
{
    ctl().inject(sim::Fault::delayed(150ms));
    const auto t0 = sim::Clock::now();
    EXPECT_EQ(line.transact("102", 1000ms), "102010490\r");
    // The lower bound shows the delay was really applied; the limit of 100 ms further down is
    // below the delay, so it shows that the next answer is no longer held back.
    EXPECT_GE(sim::Clock::now() - t0, 150ms);
    const auto t1 = sim::Clock::now();
    EXPECT_EQ(ask("102"), "102010490\r");
    EXPECT_LT(sim::Clock::now() - t1, 100ms);
}

TEST_F(Faults, MatchSkipAndTimes)
{
    // Match takes the opcode, then the address; the 2 is how many times the fault acts. With skip
    // at 1, the first matching command passes and the next two get NAK. Commands that don't match
    // use up neither count.
    sim::Fault f = sim::Fault::nak(sim::Match{0x5B, 1}, 2);
    f.skip = 1;
    ctl().inject(f);
    EXPECT_EQ(ask("102"), "102010490\r"); // another opcode
    EXPECT_EQ(ask("15B0"), "15B0200\r");  // skipped once
    EXPECT_EQ(ask("15B0"), nak_cr());
    EXPECT_EQ(ask("25B0"), "25B4\r"); // another address: not matched (and no such unit)
    EXPECT_EQ(ask("15B0"), nak_cr());
    EXPECT_EQ(ask("15B0"), "15B0200\r"); // used up

    // only the command with that argument
    sim::Fault one = sim::Fault::status_digit(3, sim::Match{0x5B, 1}, -1);
    // A count of -1 keeps the fault active until clear_faults(). The argument is what follows the
    // opcode, so 15B2 matches and 15B0 does not.
    one.argument = "2";
    ctl().inject(one);
    EXPECT_EQ(ask("15B0"), "15B0200\r");
    EXPECT_EQ(ask("15B2"), "15B3\r");
    EXPECT_EQ(ask("15B0"), "15B0200\r");
    ctl().clear_faults();

    // An empty match applies to any command, here without a limit.
    ctl().inject(sim::Fault::nak({}, -1));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ask("102"), nak_cr());
    ctl().clear_faults();
    EXPECT_EQ(ask("102"), "102010490\r");
}

TEST_F(Faults, LineDiesInTheMiddleOfAnAnswer)
{
    ctl().inject(sim::Fault::cut_in_answer(sim::Match{0x02}, 3));
    line.flush();
    line.write("102\r");
    // The whole answer is 10 characters with the carriage return, but the line dies after 3, so
    // the read ends by timeout with just the echo.
    EXPECT_EQ(line.read_bytes(10, 150ms), "102");
    EXPECT_TRUE(ctl().line_dead());
    EXPECT_EQ(line.transact("102", 100ms), "");
    ctl().restore_line();
    // A full answer after the restore shows that the cut was used up and does not strike again.
    EXPECT_EQ(ask("102"), "102010490\r");
}

TEST_F(Faults, LineCutAtOnceAndRestored)
{
    ctl().cut_line();
    EXPECT_EQ(line.transact("102", 100ms), "");
    EXPECT_EQ(ctl().log().back().note, "line dead");
    ctl().restore_line();
    EXPECT_EQ(ask("102"), "102010490\r");

    // The fault waits for opcode C0: 102 is still answered in full, and it is 1C0 that leaves the
    // line dead.
    ctl().inject(sim::Fault::cut_in_answer(sim::Match{0xC0}, -1));
    EXPECT_EQ(ask("102"), "102010490\r");
    EXPECT_EQ(line.transact("1C0", 100ms), "");
    EXPECT_TRUE(ctl().line_dead());
}

} // namespace
