// The polling worker: its two tables, the slot rules, one-shot jobs, and suspending it (nested)
// while its jobs talk to the controller.
#include "link_fixture.h"

#include <atomic>

namespace linktest
{
namespace
{
std::atomic<int> g_runs{0};
std::atomic<int> g_runsB{0};
int count_job(GwCore*, GwEvent*, GwUD*)
{
    ++g_runs;
    return 1;
}
int count_job_b(GwCore*, GwEvent*, GwUD*)
{
    ++g_runsB;
    return 1;
}
std::atomic<int> g_suspendReturned{0};
int suspending_job(GwCore*, GwEvent*, GwUD*)
{
    OThreadManager::SuspendPolling(); // on the worker: returns at once
    g_suspendReturned = 1;
    OThreadManager::ResumePolling();
    return 1;
}

class PollingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_runs = 0;
        g_runsB = 0;
        mgr = new OThreadManager;
    }
    void TearDown() override { delete mgr; }
    OThreadManager* mgr = nullptr;
};

TEST_F(PollingTest, TablesSlotsAndOneShotJobs)
{
    OThreadManager::SuspendPolling();
    GwEvent ev;
    GwUD ud;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(OThreadManager::RegisterPollJob(count_job, nullptr, &ev, &ud, true), 1);
    EXPECT_EQ(OThreadManager::RegisterPollJob(count_job, nullptr, &ev, &ud, true), 0); // the 51st
    OThreadManager::UnregisterPollJob(count_job, nullptr);
    EXPECT_EQ(OThreadManager::JobCount(false), 0);

    // The status window's job takes slot 0; the job there moves to the first free slot.
    GwCore* a = gw_create(GwDIALOGFRAME_CLASS, "DF_A", nullptr);
    GwCore* status = gw_create(GwDIALOGFRAME_CLASS, "DF_STATUS", nullptr);
    OThreadManager::RegisterPollJob(count_job, a, &ev, &ud, true);
    OThreadManager::RegisterPollJob(count_job_b, a, &ev, &ud, true);
    OThreadManager::RegisterPollJob(count_job, status, &ev, &ud, true);
    EXPECT_EQ(OThreadManager::JobAt(false, 0).owner, status);
    EXPECT_EQ(OThreadManager::JobAt(false, 1).callback, count_job_b);
    EXPECT_EQ(OThreadManager::JobAt(false, 2).owner, a);
    OThreadManager::UnregisterFrameJobs(a);
    EXPECT_EQ(OThreadManager::JobCount(false), 1);
    OThreadManager::RemovePollJob(count_job, nullptr);
    EXPECT_EQ(OThreadManager::JobCount(false), 0);

    // A one-shot job runs exactly once; a table-B job runs every pass.
    OThreadManager::RegisterPollJob(count_job, nullptr, &ev, &ud, false);
    OThreadManager::RegisterPollJob(count_job_b, nullptr, &ev, &ud, true, true);
    OThreadManager::ResumePolling();
    ASSERT_TRUE(tamtest::WaitWithEvents([] { return g_runsB >= 3; }));
    EXPECT_EQ(g_runs, 1);
    EXPECT_EQ(OThreadManager::JobCount(false), 0);
    a->destroy();
    status->destroy();
}

TEST_F(PollingTest, SuspendFromInsideAJobDoesNotWait)
{
    GwEvent ev;
    GwUD ud;
    OThreadManager::AddPollJob(suspending_job, nullptr, &ev, &ud, false);
    EXPECT_TRUE(tamtest::WaitWithEvents([] { return g_suspendReturned == 1; }));
    EXPECT_TRUE(tamtest::WaitWithEvents([] { return OThreadManager::JobCount(false) == 0; }));
    EXPECT_TRUE(OThreadManager::IsPollingActive());
}

std::atomic<int> g_exchanges{0};
std::atomic<int> g_whilePaused{0};
std::atomic<bool> g_paused{false};
int query_job(GwCore*, GwEvent*, GwUD*)
{
    if (g_paused)
        ++g_whilePaused;
    unsigned long v = 0;
    if (G_op_Online && G_op_Online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0) == 0)
        ++g_exchanges;
    return 1;
}

class PollingUnderLoad : public SimLink
{
};

TEST_F(PollingUnderLoad, NestedSuspendHoldsTheWorkerUntilTheLastResume)
{
    ASSERT_EQ(go_online(), 1);
    quiet();
    GwEvent ev;
    GwUD ud;
    g_exchanges = 0;
    g_whilePaused = 0;
    for (int i = 0; i < 3; ++i)
        OThreadManager::AddPollJob(query_job, nullptr, &ev, &ud, true);
    ASSERT_TRUE(tamtest::WaitWithEvents([] { return g_exchanges >= 6; }));

    OThreadManager::SuspendPolling();
    EXPECT_FALSE(OThreadManager::IsPollingActive());
    OThreadManager::SuspendPolling(); // nested
    g_paused = true;
    EXPECT_TRUE(OThreadManager::PauseAcknowledged());
    // The GUI thread has the line to itself.
    unsigned long v = 0;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0), 0);
    OThreadManager::ResumePolling(); // one of two: still paused
    EXPECT_EQ(OThreadManager::SuspendCount(), 1);
    const int before = g_exchanges;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0), 0);
    EXPECT_EQ(g_exchanges, before);
    g_paused = false;
    OThreadManager::ResumePolling();
    EXPECT_TRUE(OThreadManager::IsPollingActive());
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return g_exchanges >= before + 3; }));
    EXPECT_EQ(g_whilePaused, 0);
    OThreadManager::RemovePollJob(query_job, nullptr);
}
// "Repeat last command" replays what the user sent: the worker's polls never write the record.
TEST_F(PollingUnderLoad, PollsLeaveTheUsersLastCommandAlone)
{
    edit_model(
        [&](sim::Model& m)
        {
            m.axes[0].params[7112] = {1, false};
            m.axes[0].params[7212] = {100, false};
        });
    ASSERT_EQ(go_online(), 1);
    quiet();
    long v = 500;
    int idx = 7012;
    ASSERT_EQ(online->SendIndexedValue(1, 0x2F, &idx, &v, 0), 3); // out of range: rejected
    GwEvent ev;
    GwUD ud;
    g_exchanges = 0;
    g_paused = false;
    OThreadManager::AddPollJob(query_job, nullptr, &ev, &ud, true);
    ASSERT_TRUE(tamtest::WaitWithEvents([] { return g_exchanges >= 3; }));
    OThreadManager::RemovePollJob(query_job, nullptr);
    const OLastCommand last = online->LastCommand();
    EXPECT_EQ(last.status, 3);
    EXPECT_EQ(last.code, 0x12F);
    EXPECT_EQ(last.index, 7012);
    EXPECT_EQ(last.value, 500);
}

// A command of the GUI thread that runs beside the worker's polls (the case that beeps) keeps
// the time-out its opcode takes, and both leave the driver's time-outs as they found them: a
// poll that restores its own over the command's would make a slow answer a link failure.
std::atomic<int> g_polls{0};
int version_job(GwCore*, GwEvent*, GwUD*)
{
    unsigned long v = 0;
    if (G_op_Online)
        G_op_Online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0);
    ++g_polls;
    return 1;
}

TEST_F(PollingUnderLoad, ACommandBesideAPollKeepsItsOwnTimeOut)
{
    ASSERT_EQ(go_online(), 1);
    quiet();
    // the start-up time-outs, which a transaction shortens to 1000 ms for itself
    online->Driver().SETTIMEOUTCHAR(2100);
    online->Driver().SETTIMEOUTSTRING(2100);
    GwEvent ev;
    GwUD ud;
    g_polls = 0;
    OThreadManager::AddPollJob(version_job, nullptr, &ev, &ud, true);
    ASSERT_TRUE(tamtest::WaitWithEvents([] { return g_polls >= 2; }));
    // every poll waits 800 ms for its answer; meanwhile the user's pending-error query (8000 ms
    // for its answer) is sent, and the controller takes 3 s to answer it
    sim.controller().inject(sim::Fault::delayed(800ms, sim::Match{0x02, 1}, -1));
    sim.controller().clear_log();
    ASSERT_TRUE(saw_command("102"));
    sim.controller().inject(sim::Fault::delayed(3000ms, sim::Match{0xDB, 1}));
    unsigned long err = 0;
    EXPECT_EQ(online->QueryValues(0xDB, nullptr, &err, 1, 1, 1, 0), 0);
    OThreadManager::RemovePollJob(version_job, nullptr);
    sim.controller().clear_faults();
    EXPECT_EQ(online->Driver().LGETTIMEOUTCHAR(), 2100);
    EXPECT_EQ(online->Driver().LGETTIMEOUTSTRING(), 2100);
}

} // namespace
} // namespace linktest
