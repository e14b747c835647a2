// The command text of every sender as the controller receives it, what the replies turn into,
// and the last-command record with its repeat.
#include "link_fixture.h"

#include "gw/gwtest.h"

namespace linktest
{
namespace
{
// Every test here starts with the link online and quiet. gtest skips the test body when an ASSERT
// in SetUp fails, so no test goes on with an offline link.
class SendersTest : public SimLink
{
protected:
    void SetUp() override
    {
        SimLink::SetUp();
        ASSERT_EQ(go_online(), 1);
        quiet();
    }
};

TEST_F(SendersTest, CommandFormats)
{
    // 0x1F is 31 in decimal, so a value sent in the wrong base shows up in the text.
    long v7 = 7, v3 = 3, big = 0x1F, zero = 0, a = 12, b = 34;
    int idx2 = 2, idx0 = 0;
    double d25 = 2.5, d3 = 3.0, d5 = 1.234567, dm = -0.05;
    unsigned long r[4] = {0, 0, 0, 0};
    // Each expected text is the unit digit, the opcode in hex, then the arguments. For unit 1,
    // opcode 0xD8, index 2 and value 0x1F, a last argument of 1 gives "1D82,1F" and 0 gives
    // "1D82,31". Doubles keep at least one decimal (3.0) and at most six significant digits
    // (1.234567 becomes 1.23457).
    const struct
    {
        std::function<void()> send;
        const char* expected;
    } cases[] = {
        {[&] { online->SendCommand(1, 0xFD, &v7, nullptr); }, "1FD5,7"},
        {[&] { online->SendCommand(2, 0x50, nullptr, nullptr); }, "250"},
        {[&] { online->SendCommand(1, 0x82, &v3, nullptr); }, "1823"},
        {[&] { online->SendCommandGetDouble(1, 0x2E, &v7, nullptr); }, "12E7"},
        {[&] { online->SendIndexedValue(1, 0xD8, &idx2, &big, 1); }, "1D82,1F"},
        {[&] { online->SendIndexedValue(1, 0xD8, &idx2, &big, 0); }, "1D82,31"},
        {[&] { online->SendIndexedDouble(1, 0x2F, &idx2, &d25); }, "12F2,2.5"},
        {[&] { online->SendIndexedDouble(1, 0x2F, &idx2, &d3); }, "12F2,3.0"},
        {[&] { online->SendDouble(1, 0x13, &dm, nullptr); }, "113-0.05"},
        {[&] { online->SendDouble(1, 0x1B, &d5, nullptr); }, "11B1.23457"},
        {[&] { online->SendPairWithFactor(1, 0x59, &a, &b, 5.0, 1); }, "159120008,34"},
        {[&] { online->SendPairWithFactor(1, 0x59, &a, &b, 0, 0); }, "15912,34"},
        {[&] { online->QueryValues(0x120, &v3, r, 1, 1, 0, 0); }, "1120,3"},
        {[&] { online->QueryValues(0xFC, &zero, nullptr, 0, 1, 1, 0); }, "1FC00000000"},
        {[&] { online->QueryValues(0xFD, &zero, r, 2, 1, 1, idx0); }, "1FD0,0"},
        {[&] { online->QueryValues(0xF0, &big, r, 1, 1, 1, 0); }, "1F01F,0"},
        {[&] { online->QueryValues(0x5B, &big, r, 1, 1, 1, 0); }, "15B1F"},
        {[&] { online->QueryValues(0x5B, &big, r, 1, 1, 0, 0); }, "15B31"},
        {[&] { online->QueryValues(0x02, nullptr, r, 1, 0xA, 1, 0); }, "A02"},
    };
    for (const auto& c : cases)
    {
        // Without an empty log the wait below would be satisfied by the previous case's command.
        sim.controller().clear_log();
        c.send();
        ASSERT_TRUE(sim.controller().wait_for_commands(1, 1000ms)) << c.expected;
        EXPECT_EQ(last_command(), c.expected);
    }
    // Nothing goes out for a missing index or value.
    sim.controller().clear_log();
    // The result 0 is also what an accepted command returns, so only the empty log shows that
    // nothing was sent.
    EXPECT_EQ(online->SendIndexedValue(1, 0xD8, nullptr, &big, 0), 0);
    EXPECT_EQ(online->SendPairWithFactor(1, 0x59, &a, nullptr, 1, 1), 0);
    EXPECT_TRUE(commands().empty());
}

TEST_F(SendersTest, RepliesAreConverted)
{
    edit_model(
        [&](sim::Model& m)
        {
            m.axes[0].params[7012] = {12.34, false};
            m.axes[0].params[5404] = {0x2A00001, true};
        });
    long p = 7012, reply = 0;
    double dreply = 0;
    EXPECT_EQ(online->SendCommand(1, 0x2E, &p, &reply), 0);
    EXPECT_EQ(reply, 12); // hundredths cut off
    // The same parameter read as a double keeps its fraction.
    EXPECT_EQ(online->SendCommandGetDouble(1, 0x2E, &p, &dreply), 0);
    EXPECT_DOUBLE_EQ(dreply, 12.34);
    // A reply without a value leaves the caller's value alone.
    reply = 5;
    // Status 0 does not mean that the output was written, so a caller has to initialise it.
    EXPECT_EQ(online->SendCommand(1, 0xC0, nullptr, &reply), 0);
    EXPECT_EQ(reply, 5);
    // Hexadecimal replies, one value per comma.
    unsigned long words[5] = {0, 0, 0, 0, 0};
    // The array has to hold as many values as the fourth argument asks for, here five.
    EXPECT_EQ(online->QueryValues(0x04, nullptr, words, 5, 1, 1, 0), 0);
    const sim::Hardware hw = sim.controller().snapshot().found;
    EXPECT_EQ(words[0], hw.module_word_a());
    EXPECT_EQ(words[2], hw.module_word_c());
    EXPECT_EQ(words[3], hw.module_word_d());
    long v5404 = 5404;
    unsigned long w = 0;
    // With 0 as the sixth argument the parameter number goes out in decimal, as in the "15B31"
    // case above.
    EXPECT_EQ(online->QueryValues(0x2E, &v5404, &w, 1, 1, 0, 0), 0);
    EXPECT_EQ(w, 0x2A00001ul);
}

TEST_F(SendersTest, LastCommandRecordAndRepeat)
{
    edit_model(
        [&](sim::Model& m)
        {
            // These two set the limits for 7012 to 1 and 100, so the 500 sent below is refused
            // with status 3.
            m.axes[0].params[7112] = {1, false};
            m.axes[0].params[7212] = {100, false};
        });
    long v = 500;
    int idx = 7012;
    EXPECT_EQ(online->SendIndexedValue(1, 0x2F, &idx, &v, 0), 3);
    // A copy, because the repeat and the later success change the live record. The code 0x12F is
    // unit 1 in front of opcode 0x2F.
    const OLastCommand last = online->LastCommand();
    EXPECT_EQ(last.status, 3);
    EXPECT_EQ(last.code, 0x12F);
    EXPECT_EQ(last.index, 7012);
    EXPECT_EQ(last.value, 500);
    EXPECT_EQ(last.hex, 0);

    // The repeat sends the same text again and explains the range; an explained rejection
    // counts as handled.
    sim.controller().clear_log();
    // Empties the message log, so that its last entry below comes from the repeat.
    gwtest::reset();
    EXPECT_EQ(online->RepeatLastCommand(nullptr), 0);
    const auto cmds = commands();
    ASSERT_FALSE(cmds.empty());
    // Only the first command is compared; others may follow it.
    EXPECT_EQ(cmds.front(), "12F7012,500");
    ASSERT_FALSE(gwtest::log().empty());
    EXPECT_EQ(gwtest::log().back().resource, "MX_I_021");

    // A success leaves the markers.
    long zero = 0;
    // The command carries the value 0, yet the record afterwards holds kNoValue and not 0.
    EXPECT_EQ(online->SendCommand(1, 0x82, &zero, nullptr), 0);
    EXPECT_EQ(online->LastCommand().index, OLastCommand::kNoIndex);
    EXPECT_EQ(online->LastCommand().value, OLastCommand::kNoValue);
    EXPECT_EQ(online->LastCommand().dvalue, OLastCommand::kNoDouble);
}

TEST_F(SendersTest, RepeatAfterALinkFailureTellsTheUser)
{
    // LastCommand() gives access to the live record, so writing -1, the status of a link failure,
    // sets up the case without breaking the line.
    online->LastCommand().status = -1;
    sim.controller().clear_log();
    online->RepeatLastCommand(nullptr);
    ASSERT_EQ(gwtest::log().size(), 1u);
    EXPECT_EQ(gwtest::log()[0].resource, "MX_I_113");
    // Reporting the failure also resets the status.
    EXPECT_EQ(online->LastCommand().status, 0);
    EXPECT_TRUE(commands().empty());
}

TEST_F(SendersTest, NoAnswerGarbledEchoAndNakFromTheController)
{
    // Short time-outs make the unanswered query fail quickly; a transaction keeps a time-out that
    // is already below its own 1000 ms.
    online->Driver().SETTIMEOUTCHAR(100);
    online->Driver().SETTIMEOUTSTRING(100);
    unsigned long v = 0;
    // Each injected fault is used up by one query, which is why the last query below gets a normal
    // answer.
    sim.inject(sim::Fault::no_answer({0x02, 1}));
    EXPECT_EQ(online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0), -1);
    sim.inject(sim::Fault::garbled_echo({0x02, 1}));
    EXPECT_EQ(online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0), -1);
    // A NAK comes back as status 0 with its own character code, 0x15, as the value, so the status
    // alone does not tell it from a real answer.
    sim.inject(sim::Fault::nak({0x02, 1}));
    EXPECT_EQ(online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0), 0);
    EXPECT_EQ(v, 0x15ul);
    // And the line works again afterwards.
    EXPECT_EQ(online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0), 0);
    EXPECT_EQ(v, 0x10490ul);
}
} // namespace
} // namespace linktest
