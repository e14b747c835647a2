// A poll on the worker quiets the link's reports for its own exchanges; what the GUI thread sets
// meanwhile (a transfer putting the reports back on) outlives the poll.
#include "link_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace linktest
{
namespace
{
PDCcKAchsenSteuern* g_domain = nullptr;
std::atomic<int> g_stage{0};
std::atomic<int> g_seenInside{-1};

bool reach(int stage)
{
    for (int i = 0; i < 20000 && g_stage < stage; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return g_stage >= stage;
}

// the shape of the status poll: keep, quiet, talk, put back
int quiet_poll(GwCore*, GwEvent*, GwUD*)
{
    const int keptErrors = g_domain->GetReportErrors();
    const int keptTimeouts = g_domain->GetReportTimeouts();
    g_domain->SetReportErrors(0)->SetReportTimeouts(0);
    g_stage = 1;
    if (reach(2))
        g_seenInside = g_domain->GetReportErrors() + g_domain->GetReportTimeouts();
    g_domain->SetReportErrors(keptErrors)->SetReportTimeouts(keptTimeouts);
    g_stage = 3;
    return 1;
}

TEST(ReportSettings, APollNeverPutsBackWhatTheGuiThreadChangedMeanwhile)
{
    PDCcKAchsenSteuern domain;
    g_domain = &domain;
    // a transfer on the GUI thread has the reports off when the poll starts
    domain.SetReportErrors(0)->SetReportTimeouts(0);
    OThreadManager mgr;
    GwEvent ev;
    GwUD ud;
    ASSERT_EQ(OThreadManager::RegisterPollJob(quiet_poll, nullptr, &ev, &ud, false), 1);
    ASSERT_TRUE(tamtest::WaitWithEvents([] { return g_stage >= 1; }));
    // the poll's quiet is its own: the GUI thread still reads its own settings
    EXPECT_EQ(domain.GetReportErrors(), 0);
    domain.SetReportErrors(1)->SetReportTimeouts(1); // the transfer has ended
    g_stage = 2;
    ASSERT_TRUE(tamtest::WaitWithEvents([] { return g_stage >= 3; }));
    EXPECT_EQ(g_seenInside, 0);
    EXPECT_EQ(domain.GetReportErrors(), 1);
    EXPECT_EQ(domain.GetReportTimeouts(), 1);
    g_domain = nullptr;
}
} // namespace
} // namespace linktest
