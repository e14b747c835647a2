// The link on a busy computer: at 9600 baud, with the online status bar and two observation windows
// polling, every processor kept busy by other work and the user opening and closing a window
// meanwhile (each a pause of the worker and its end), a controller that answers in time is never
// judged silent: no link-failure question, the line stays at the controller's rate and online.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/observation/merker_fenster.h"
#include "ONLINE/observation/register_fenster.h"
#include "tests/integration_online/observation_steps.h"
#include "tests/support/child.h"

namespace
{
using namespace obstest;

// Busy loops on every processor and one more, as a build beside the tool, ended by the destructor.
struct BusyMachine
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> loops;
    BusyMachine()
    {
        const unsigned n = std::max(2u, std::thread::hardware_concurrency()) + 1;
        for (unsigned i = 0; i < n; ++i)
            loops.emplace_back(
                [this]
                {
                    volatile unsigned long x = 0;
                    while (!stop.load(std::memory_order_relaxed))
                        x = x + 1;
                });
    }
    ~BusyMachine()
    {
        stop = true;
        for (auto& t : loops)
            t.join();
    }
};

int never_silent_while_busy()
{
    tamtest::ToolOnSim tool("busy_9600");
    tamtest::ToolOnSim::Options o;
    o.baud = 9600;
    CHILD_CHECK(1, tool.Start(o));
    toggle("TI_ONLINE_MODUS", 1);
    CHILD_CHECK(2, G_op_Online && G_op_Beobachten);
    CHILD_CHECK(3, open<GwVwMerkerFenster>("MI_MERKER", 6));
    auto* reg = open<GwVwRegisterFenster>("MI_REGISTER", 5);
    CHILD_CHECK(4, reg);
    gwtest::reset();
    gwtest::enable();
    int asked = 0;
    gwtest::respond("MX_I_017",
                    [&](GwCore* w)
                    {
                        ++asked;
                        w->set_result(9);
                        w->hide();
                    });
    const unsigned long from = OThreadManager::Passes();
    {
        BusyMachine busy;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (std::chrono::steady_clock::now() < until)
        {
            // the register window closed by its frame and opened again: its job goes and comes
            gwtest::close_box(reg->Frame());
            choose("MI_REGISTER");
            tamtest::WaitWithEvents([] { return false; }, milliseconds(150));
        }
    }
    CHILD_CHECK(5, OThreadManager::Passes() > from + 3);
    CHILD_CHECK(6, asked == 0);
    CHILD_CHECK(7, G_op_Online && G_op_Online->Driver().LGETBAUDRATE() == 9600);
    CHILD_CHECK(8, tool.sim.controller().line().baud == 9600);
    toggle("TI_ONLINE_MODUS", 0);
    return 0;
}
} // namespace

TEST(BusyMachine, ControllerThatAnswersIsNeverJudgedSilent)
{
    TAM_IN_CHILD(never_silent_while_busy);
}
