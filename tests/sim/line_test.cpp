// The serial line: settings that must match, baud switching, restart, pacing at the line
// rate, and the command log.
#include <algorithm>

#include "sim_fixture.h"

namespace
{

using namespace simtest;

class SlowLine : public SimLine
{
protected:
    SlowLine() : SimLine(sim::LineSettings{9600, 'e'}) {}
    bool silent(const std::string& cmd, std::chrono::milliseconds wait = 150ms)
    {
        return line.transact(cmd, wait).empty();
    }
};

TEST_F(SlowLine, AnswersOnlyWhenBaudAndParityMatch)
{
    EXPECT_EQ(ask("102"), "102010490\r");
    line.set_line({9600, 'n'});
    EXPECT_TRUE(silent("102"));
    line.set_line({19200, 'e'});
    EXPECT_TRUE(silent("102"));
    line.set_line({9600, 'o'});
    EXPECT_TRUE(silent("102"));
    const auto log = ctl().log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().kind, sim::LogKind::Noise);
    EXPECT_NE(log.back().note.find("settings differ"), std::string::npos);
    line.set_line({9600, 'e'});
    EXPECT_EQ(ask("102"), "102010490\r");
}

TEST_F(SlowLine, BaudSwitchOfGoingOnlineAndBack)
{
    // Going online at 38400: version, FC word, baud code 2, then the tool reopens at 38400.
    ASSERT_EQ(ask("102"), "102010490\r");
    ASSERT_EQ(ask("1FC00010490"), "1FC0\r");
    ASSERT_EQ(ask("1FA2"), "1FA0\r"); // still answered at the old rate
    EXPECT_TRUE(silent("102"));
    line.set_line({38400, 'e'});
    EXPECT_EQ(ask("102"), "102010490\r");
    EXPECT_EQ(ctl().line().baud, 38400);
    // Leaving online mode: back to 9600 and the confirmation there.
    ASSERT_EQ(ask("1FA0"), "1FA0\r");
    line.set_line({9600, 'e'});
    EXPECT_EQ(ask("1FB0"), "1FB0\r");
    EXPECT_EQ(ctl().line().baud, 9600);
}

TEST_F(SlowLine, BaudCodes)
{
    const std::pair<int, int> codes[] = {{1, 19200}, {2, 38400}, {3, 57600}, {4, 115200}, {0, 9600}};
    int current = 9600;
    for (auto [code, rate] : codes)
    {
        line.set_line({current, 'e'});
        ASSERT_EQ(ask("1FA" + std::to_string(code)), "1FA0\r");
        line.set_line({rate, 'e'});
        EXPECT_EQ(ask("102"), "102010490\r") << rate;
        current = rate;
    }
}

TEST_F(SlowLine, RestartIsSilentThenBackAt9600)
{
    // Long enough that a busy machine still asks inside it; a command that straddles its end is
    // cut (a NAK), so the loop asks until the whole answer comes.
    constexpr auto restart = 1500ms;
    ctl().with_model([&](sim::Model& m) { m.restart_ms = static_cast<int>(restart.count()); });
    ASSERT_EQ(ask("1FA2"), "1FA0\r");
    line.set_line({38400, 'e'});
    ASSERT_EQ(ask("1FF"), "1FF0\r");
    const auto restarted = sim::Clock::now();
    line.set_line({9600, 'e'});
    const bool quiet = silent("102", 100ms);
    if (sim::Clock::now() - restarted < restart - 200ms)
    {
        EXPECT_TRUE(quiet);
    }
    const auto deadline = sim::Clock::now() + restart + 10s;
    std::string r;
    while (sim::Clock::now() < deadline && (r = line.transact("102", 300ms)) != "102010490\r")
    {
    }
    EXPECT_EQ(r, "102010490\r");
    EXPECT_GE(sim::Clock::now() - restarted, restart);
}

// Time of one exchange: the command goes out, the answer comes back, each character taking
// its frame time on the line. Measured, not slept.
TEST(Pacing, ExchangeTakesTheCharactersFrameTimes)
{
    struct Rate
    {
        sim::LineSettings s;
        double char_ms;
    };
    const Rate rates[] = {{{9600, 'e'}, 12.0 / 9.6}, {{9600, 'n'}, 11.0 / 9.6}, {{38400, 'e'}, 12.0 / 38.4}};
    const std::string text(70, 'V');
    for (const auto& rate : rates)
    {
        sim::Loopback line(sim::Model{}, rate.s);
        line.controller().with_model([&](sim::Model& m) { m.version_text = text; });
        line.set_line(rate.s);
        line.start();
        ASSERT_EQ(line.transact("102"), "102010490\r");      // warm up
        const std::size_t chars = 5 + (5 + text.size() + 1); // "1022\r" and the answer
        const double expected = chars * rate.char_ms;
        const auto t0 = sim::Clock::now();
        const std::string r = line.transact("1022", 2000ms);
        const double took = std::chrono::duration<double, std::milli>(sim::Clock::now() - t0).count();
        ASSERT_EQ(r.size(), 5 + text.size() + 1);
        EXPECT_GE(took, expected * 0.97) << rate.s.baud << rate.s.parity;
        EXPECT_LE(took, expected * 1.05 + 25.0) << rate.s.baud << rate.s.parity;
    }
}

TEST_F(SimLine, CommandLogKeepsEveryCommandWithItsAnswer)
{
    ctl().clear_log();
    ask("102");
    ask("1FC00000000");
    ask("1EE");
    ask("1G2");
    ASSERT_TRUE(ctl().wait_for_commands(4, 1000ms));
    EXPECT_EQ(ctl().commands(), (std::vector<std::string>{"102", "1FC00000000", "1EE", "1G2"}));
    const auto log = ctl().log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].reply, "102010490");
    EXPECT_EQ(log[0].address, 1);
    EXPECT_EQ(log[0].opcode, 0x02);
    EXPECT_EQ(log[1].opcode, 0xFC);
    EXPECT_EQ(log[1].argument, "00000000");
    EXPECT_EQ(log[2].reply, "1EE4");
    EXPECT_EQ(log[2].note, "unknown opcode");
    EXPECT_EQ(log[3].reply, "NAK CR");
    EXPECT_EQ(log[3].opcode, -1);
    EXPECT_TRUE(std::is_sorted(log.begin(), log.end(),
                               [](const sim::LogEntry& a, const sim::LogEntry& b)
                               { return a.time < b.time; }));
    EXPECT_FALSE(ctl().wait_for_commands(5, 30ms));

    // A limited log keeps the newest entries with their numbers.
    ctl().set_log_limit(2);
    for (int i = 0; i < 3; ++i)
        ask("102");
    const auto trimmed = ctl().log();
    ASSERT_LE(trimmed.size(), 3u);
    EXPECT_EQ(trimmed.back().seq, 7u);
}

} // namespace
