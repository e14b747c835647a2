// The controller layer on its own: what it reports to its listener, what it does on the
// listener's answer, and the readings the status poll keeps for whoever shows them.
#include "link_fixture.h"

#include <algorithm>

#include "gw/gwtest.h"
#include "tests/support/wait_events.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/status_poll.h"
#include "ONLINE/link/views/link_views.h"

namespace linktest
{
namespace
{
// Answers the link failure from a script and counts what it heard; shows nothing.
struct RecordingListener : OLinkListener
{
    std::vector<bool> answers;
    int failures = 0;
    std::atomic<int> readings{0};
    std::vector<bool> states;
    bool LinkFailed(GwCore*) override
    {
        const bool a = failures < static_cast<int>(answers.size()) && answers[failures];
        ++failures;
        return a;
    }
    void StatusReadingsChanged() override { ++readings; }
    void OnlineStateChanged(bool on) override { states.push_back(on); }
};

class ListenerLink : public ScriptedLink
{
protected:
    void SetUp() override
    {
        ScriptedLink::SetUp();
        OnlineSetLinkListener(&listener);
    }
    void TearDown() override
    {
        OnlineInstallViews();
        ScriptedLink::TearDown();
    }
    int sent(const std::string& cmd)
    {
        const auto& w = ScriptedLine::written();
        return static_cast<int>(std::count(w.begin(), w.end(), cmd));
    }
    RecordingListener listener;
};

TEST_F(ListenerLink, LinkFailureIsAnEventAndItsAnswerDecidesTheReconnect)
{
    // declined: one failure, one command, no box of its own
    EXPECT_EQ(transact("1C0\r"), -1);
    EXPECT_EQ(listener.failures, 1);
    EXPECT_EQ(sent("1C0\r"), 1);
    EXPECT_TRUE(gwtest::log().empty());

    // accepted: the controller layer re-establishes the link and sends the command again
    ScriptedLine::install(online);
    listener.failures = 0;
    listener.answers = {true};
    ScriptedLine::reply("", -1);             // the command: nothing
    ScriptedLine::reply("10200010490\r", 0); // relink: version answered
    ScriptedLine::reply("1FC0\r", 0);        // FC word
    ScriptedLine::reply("1FC0\r", 0);        // FC word as index 0
    ScriptedLine::reply("1FD00\r", 0);       // test-mode query
    for (int i = 0; i < 40; ++i)             // identification
        ScriptedLine::reply("1000\r", 0);
    transact("1C0\r");
    // the resent command meets a reply left over from the identification: the second failure
    // is declined, so the command went out exactly twice
    EXPECT_EQ(listener.failures, 2);
    EXPECT_EQ(sent("1C0\r"), 2);
    EXPECT_GT(sent("102\r"), 0); // the relink asked for the version
    EXPECT_TRUE(gwtest::log().empty());
}

TEST_F(ListenerLink, UnreportedTimeoutsRaiseNoEvent)
{
    online->Domain()->SetReportTimeouts(0);
    EXPECT_EQ(transact("1C0\r"), -1);
    EXPECT_EQ(listener.failures, 0);
}

TEST_F(ListenerLink, WithoutAnyListenerTheLinkRunsSilent)
{
    OnlineSetLinkListener(nullptr);
    EXPECT_EQ(transact("1C0\r"), -1);
    EXPECT_EQ(sent("1C0\r"), 1);
    EXPECT_TRUE(gwtest::log().empty());
}

class StatusPollTest : public SimLink
{
protected:
    void SetUp() override
    {
        SimLink::SetUp();
        OnlineSetLinkListener(&listener);
    }
    void TearDown() override
    {
        OStatusPoll::Stop(nullptr);
        go_offline();
        OnlineInstallViews();
        SimLink::TearDown();
    }
    RecordingListener listener;
};

TEST_F(StatusPollTest, KeepsItsReadingsForTheViewsWithoutABar)
{
    ASSERT_EQ(go_online(), 1);
    ASSERT_FALSE(listener.states.empty());
    EXPECT_TRUE(listener.states.back()); // identified: the views may show the link online
    GwEvent activation(GwCB_ACTIVATE);
    OStatusPoll::Start(nullptr, &activation);
    sim.controller().raise_error(0x13005);
    ASSERT_TRUE(tamtest::WaitWithEvents(
        [&] { return listener.readings > 0 && OStatusPoll::Latest().lastStatus == 15; }));
    const OnlineStatusReadings r = OStatusPoll::Latest();
    EXPECT_FALSE(r.extendedIo);
    EXPECT_NE(r.axisCode[0], 0); // X on the built-in interface
    EXPECT_NE(r.w1[0], -1);
    EXPECT_EQ(r.axisCode[3], 0); // no U: nothing read for it
    EXPECT_EQ(r.w1[3], -1);
    const auto c = commands();
    for (const char* q : {"15B0", "15B2", "1D50"})
        EXPECT_NE(std::find(c.begin(), c.end(), q), c.end()) << q;
    OStatusPoll::Stop(nullptr);
    EXPECT_EQ(OThreadManager::JobCount(false), 0);
}
} // namespace
} // namespace linktest
