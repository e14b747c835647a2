// The test program's environment: the kit, the description files, the link's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "comm_fixture.h"
#include "framework/callbacks.h"
#include "gw/gwcore.h"
#include "gw/gwpost.h"
#include "gw/gwrcmgr.h"
#include "HAUPTFST/services/xlate_lib.h"
#include "ONLINE/commissioning/commissioning.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/views/link_views.h"
#include "platform/program.h"
#include "platform/timing.h"
#include "platform/ui.h"
#include "tests/support/program_environment.h"
#include "tests/support/online_dialog_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_events.h"

namespace commtest
{
// Loads once per process, however many fixtures ask. The flag is set before the work and a failed
// ASSERT leaves the function, so a failure is reported once and later calls return without another
// try.
void use_files()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    CommissioningInstall();
    // the program upload reads the compiled lines back through the compiler library
    ASSERT_EQ(1, LoadCompilerLibrary());
    gw_def_mgr()->use_func_desc(OnlineCallbackTable);
    ASSERT_EQ(gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/tsonline.cgw"), 1) << gw_def_mgr()->last_error();
    ASSERT_EQ(gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/tsmsg.cgw"), 1) << gw_def_mgr()->last_error();
    ASSERT_EQ(gw_def_mgr()->use(TAM_TEST_DATA "/commissioning_test.cgw"), 1) << gw_def_mgr()->last_error();
}

// Counts from the moment of the call: with 40 passes behind it and n = 2, it waits for 42. False
// means the wait ran out first.
bool SimOnline::worker_passes(unsigned long n)
{
    const unsigned long start = OThreadManager::Passes();
    return tamtest::WaitWithEvents([&] { return OThreadManager::Passes() >= start + n; });
}

// Keeps everything in the object and queues only its address, so the object has to live until the
// job has run, and a second Post before then would replace the first one's data.
void WhenSent::Post(sim::Controller& controller, std::string command, int times, std::function<void()> then)
{
    m_controller = &controller;
    m_command = std::move(command);
    m_times = times;
    m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    m_then = std::move(then);
    gw_post_on_gui(&WhenSent::Job, this);
}

void WhenSent::Job(void* p)
{
    auto* w = static_cast<WhenSent*>(p);
    const auto c = w->m_controller->commands();
    // Queues itself again until the count is reached, which lets the run's other events through in
    // between. After 30 seconds the action is called regardless, so a run that never sends the
    // command is still stopped instead of hanging the test.
    if (std::count(c.begin(), c.end(), w->m_command) < w->m_times &&
        std::chrono::steady_clock::now() < w->m_deadline)
    {
        gw_post_on_gui(&WhenSent::Job, p);
        return;
    }
    w->m_then();
}

std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& c : v)
        s += (s.empty() ? "" : " ") + c;
    return s;
}
} // namespace commtest

void onlinetest::UseTestFiles()
{
    commtest::use_files();
}

namespace
{
// The variable exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment and deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(
    new tamtest::ProgramEnvironment("commissioning_tests", OnlineInstallViews));
} // namespace
