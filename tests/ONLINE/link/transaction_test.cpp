// Reply decoding, the resend, the time-out rules and the skip rules of the one transaction.
#include "link_fixture.h"

#include "gw/gwtest.h"

namespace linktest
{
namespace
{
using TransactionTest = ScriptedLink;

struct DecodeCase
{
    const char* reply;
    int status;
    long value; // after the call; 4242 stands for "untouched"
};

TEST_F(TransactionTest, DecodesStatusAndFirstValue)
{
    const DecodeCase cases[] = {
        {"1020\r", 0, 4242},      // no value: the caller's stays
        {"10201\r", 0, 100},      // 1 -> 100
        {"102112.34\r", 1, 1234}, // status 1, then the value
        {"102F-0.50\r", 15, -50}, {"1020-12.349\r", 0, -1235},
        {"1027\r", 7, 4242},      {"1020.5\r", 0, 50}, // one decimal counts as tenths
    };
    online->Domain()->SetReportErrors(0);
    online->Domain()->SetReportTimeouts(0);
    online->Domain()->SetInsideHandler(1);
    for (const auto& c : cases)
    {
        ScriptedLine::reply(c.reply);
        long v = 4242;
        EXPECT_EQ(transact("102\r", &v), c.status) << c.reply;
        EXPECT_EQ(v, c.value) << c.reply;
    }
}

TEST_F(TransactionTest, NakAnswersZeroWithoutTheHandler)
{
    ScriptedLine::reply("\x15\r");
    long v = 99;
    EXPECT_EQ(transact("1FF\r", &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(gwtest::log().empty());
}

TEST_F(TransactionTest, CarriageReturnAloneIsSentOnceMore)
{
    online->Domain()->SetReportTimeouts(0);
    ScriptedLine::reply("\r");
    ScriptedLine::reply("1020\r");
    EXPECT_EQ(transact("102\r"), 0);
    EXPECT_EQ(ScriptedLine::written().size(), 2u);

    // A second short reply in the same call is a failure, not a third try.
    ScriptedLine::written().clear();
    ScriptedLine::reply("\r");
    ScriptedLine::reply("\r");
    EXPECT_EQ(transact("102\r"), -1);
    EXPECT_EQ(ScriptedLine::written().size(), 2u);
}

TEST_F(TransactionTest, BadRepliesAreLinkFailures)
{
    online->Domain()->SetReportTimeouts(0);
    const ScriptedLine::Reply bad[] = {
        {"1030\r", 0},                   // broken echo
        {"102\r", 0},                    // no status
        {"102X5\r", 0},                  // status that is no digit
        {std::string(79, '1'), 1},       // too long: no CR within 79 characters
        {"10", -1},                      // cut short
        {"1020\r", 2},                   // line error while reading
        {"1020123456789012345678\r", 0}, // a value too long for its type
    };
    for (const auto& r : bad)
    {
        ScriptedLine::replies().clear();
        ScriptedLine::reply(r.text, r.result);
        long v = 5;
        EXPECT_EQ(transact("102\r", &v), -1) << r.text;
        EXPECT_EQ(v, 5) << r.text;
    }
}

TEST_F(TransactionTest, LinkFailureShowsTheRetryBoxOnlyWhenReported)
{
    EXPECT_EQ(transact("102\r"), -1);
    ASSERT_EQ(gwtest::log().size(), 1u);
    EXPECT_EQ(gwtest::log()[0].resource, "MX_I_017");
    gwtest::reset();
    online->Domain()->SetReportTimeouts(0);
    online->Domain()->SetReportErrors(1);
    // A link failure stays a failure even while controller errors are reported.
    EXPECT_EQ(transact("102\r"), -1);
    EXPECT_TRUE(gwtest::log().empty());
}

TEST_F(TransactionTest, SkippedWhileAMessageBoxIsOpenOrForFieldbus)
{
    online->Domain()->SetSkipFieldbus(1);
    EXPECT_EQ(transact("F02\r"), 0);
    EXPECT_TRUE(ScriptedLine::written().empty());
    ScriptedLine::reply("1020\r");
    EXPECT_EQ(transact("102\r"), 0);
    EXPECT_EQ(online->Domain()->SkipFieldbus(), 0); // the first success clears it

    // While a box of the link is open every transaction answers 1 without sending.
    ScriptedLine::written().clear();
    int inside = -2;
    gwtest::respond("MX_I_023",
                    [&](GwCore* box)
                    {
                        inside = transact("102\r");
                        box->set_result(8);
                        box->hide();
                    });
    GwEvent ev(GwCB_ACTIVATE);
    online->Domain()->ControlAktiviert(721, nullptr, &ev, GwUD());
    EXPECT_EQ(inside, 1);
    EXPECT_TRUE(ScriptedLine::written().empty());
}

TEST_F(TransactionTest, TimeoutRulesByOpcode)
{
    struct Seen
    {
        static long& ch()
        {
            static long v;
            return v;
        }
        static int read(char* buf, int max, char end)
        {
            ch() = G_op_Online->Driver().LGETTIMEOUTCHAR();
            return ScriptedLine::read(buf, max, end);
        }
    };
    online->Driver().IREADSTRINGENDE = Seen::read;
    const struct
    {
        const char* cmd;
        long before, during;
    } cases[] = {
        {"102\r", 2100, 1000}, {"181\r", 2100, 2100}, {"106\r", 2100, 8000},
        {"1DB\r", 300, 8000},  {"102\r", 300, 300},   {"1C2\r", 2100, 8000},
    };
    for (const auto& c : cases)
    {
        online->Driver().SETTIMEOUTCHAR(c.before);
        online->Driver().SETTIMEOUTSTRING(c.before);
        ScriptedLine::reply(std::string(c.cmd, 3) + "0\r");
        transact(c.cmd);
        EXPECT_EQ(Seen::ch(), c.during) << c.cmd;
        EXPECT_EQ(online->Driver().LGETTIMEOUTCHAR(), c.before) << c.cmd;
        EXPECT_EQ(online->Driver().LGETTIMEOUTSTRING(), c.before) << c.cmd;
    }
}

TEST_F(TransactionTest, RetryReestablishesTheLinkAndSendsAgain)
{
    // The first try gets nothing; retry; the relink queries 0x02 twice (no answer: the rate
    // switch fails too), then the command goes out again and is answered.
    gwtest::respond_button("MX_I_017", "PB_9");
    int calls = 0;
    struct Counter
    {
        static int*& n()
        {
            static int* p;
            return p;
        }
        static int read(char* buf, int max, char end)
        {
            ++*n();
            return ScriptedLine::read(buf, max, end);
        }
    };
    Counter::n() = &calls;
    online->Driver().IREADSTRINGENDE = Counter::read;
    ScriptedLine::reply("", -1);             // the command: nothing
    ScriptedLine::reply("1020", 0);          // relink 0x02: garbled (no CR)
    ScriptedLine::reply("10200010490\r", 0); // relink 0x02 again: answered
    ScriptedLine::reply("1FC0\r", 0);        // FC word
    ScriptedLine::reply("1FC0\r", 0);        // FC word as index 0
    ScriptedLine::reply("1FD00\r", 0);       // 0xFD 5,0
    for (int i = 0; i < 40; ++i)             // identification: whatever it asks
        ScriptedLine::reply("1000\r", 0);
    // What is left for the resent command is read by it; the identification queries above
    // take their own replies, so count the command's second writing instead.
    transact("1C0\r");
    int sent = 0;
    for (const auto& w : ScriptedLine::written())
        if (w == "1C0\r")
            ++sent;
    EXPECT_EQ(sent, 2);
    ASSERT_FALSE(gwtest::log().empty());
    EXPECT_EQ(gwtest::log()[0].resource, "MX_I_017");
}
// The FC word goes in two commands: the word in its decimal form, then the same as index 0;
// the second only when the first got an answer.
TEST_F(TransactionTest, FcWordIsWrittenInTwoCommands)
{
    online->Domain()->SetReportTimeouts(0);
    online->Domain()->SetReportErrors(0);
    struct Case
    {
        int unit;
        std::vector<ScriptedLine::Reply> replies;
        int status;
        std::vector<std::string> written;
    } cases[] = {
        {0, {{"1FC0\r", 0}, {"1FC0\r", 0}}, 0, {"1FC0\r", "1FC0,0\r"}},
        {1, {{"AFC0\r", 0}, {"AFC4\r", 0}}, 4, {"AFC0\r", "AFC0,0\r"}},
        {0, {{"1FC4\r", 0}, {"1FC0\r", 0}}, 0, {"1FC0\r", "1FC0,0\r"}}, // refused: still goes on
        {0, {{"", -1}}, -1, {"1FC0\r"}},                                // no answer: stops
        {2, {}, -1, {}},                                                // no such unit
    };
    for (const auto& c : cases)
    {
        ScriptedLine::install(online);
        for (const auto& r : c.replies)
            ScriptedLine::reply(r.text, r.result);
        EXPECT_EQ(online->Domain()->WriteFCWord(c.unit), c.status) << c.unit;
        EXPECT_EQ(ScriptedLine::written(), c.written) << c.unit;
    }
}
} // namespace
} // namespace linktest
