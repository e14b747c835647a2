// Threads and critical sections.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "platform/thread.h"

namespace
{

// A gate that the test opens for the thread (no sleeping to wait).
struct Gate
{
    // Guards open.
    std::mutex m;
    std::condition_variable cv;
    // Never goes back to false, so one gate serves for one release.
    bool open = false;
    void release()
    {
        {
            std::lock_guard<std::mutex> l(m);
            open = true;
        }
        // Notifies after the lock is gone, so that a woken thread does not run straight into it.
        cv.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> l(m);
        // The condition covers wake-ups without cause and a release that came before the wait.
        cv.wait(l, [&] { return open; });
    }
};

TEST(PfThread, IdsTellTheThreadsApart)
{
    pf::Thread t;
    // 0 stands for no thread.
    EXPECT_EQ(t.id(), 0u);
    std::atomic<pf::ThreadId> inside{0};
    std::atomic<bool> current_inside{false};
    Gate gate;
    ASSERT_TRUE(t.start(
        [&]
        {
            inside = pf::current_thread_id();
            current_inside = t.is_current();
            // Keeps the thread alive while the test looks at it; without the gate it could end
            // before running() is asked.
            gate.wait();
        }));
    EXPECT_TRUE(t.running());
    EXPECT_NE(t.id(), 0u);
    EXPECT_NE(t.id(), pf::current_thread_id());
    EXPECT_FALSE(t.is_current());
    EXPECT_FALSE(t.start([] {})); // one thread at a time
    gate.release();
    ASSERT_TRUE(t.join());
    // Read only after the join, when the thread has surely stored its values.
    EXPECT_NE(inside.load(), 0u);
    EXPECT_TRUE(current_inside);
    EXPECT_FALSE(t.running());
    EXPECT_EQ(pf::current_thread_id(), pf::current_thread_id());
    // The id is the kernel's thread number, not the pthread handle.
    EXPECT_EQ(pf::current_thread_id(), static_cast<pf::ThreadId>(gettid()));
}

TEST(PfThread, JoinWithTimeoutAndRestart)
{
    pf::Thread t;
    Gate gate;
    ASSERT_TRUE(t.start([&] { gate.wait(); }));
    // A join that times out leaves the thread running and still to be joined, as the second join
    // shows.
    EXPECT_FALSE(t.join(10)); // still blocked
    EXPECT_TRUE(t.running());
    gate.release();
    EXPECT_TRUE(t.join(10000));
    std::atomic<int> runs{0};
    // The same object can start again once its thread is joined.
    ASSERT_TRUE(t.start([&] { ++runs; }));
    EXPECT_TRUE(t.join());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(t.join()); // nothing to wait for
}

TEST(PfThread, BelowNormalPriorityLowersTheWorker)
{
    pf::Thread t;
    // Outside the range of nice values (-20 to 19), so a worker that never stored its value is
    // noticed.
    std::atomic<int> nice_inside{-100};
    const int base = getpriority(PRIO_PROCESS, 0);
    // Linux keeps the nice value per thread, so the worker asks for its own thread number.
    ASSERT_TRUE(
        t.start([&] { nice_inside = getpriority(PRIO_PROCESS, id_t(gettid())); }, pf::PRIORITY_BELOW_NORMAL));
    ASSERT_TRUE(t.join());
    EXPECT_TRUE(t.priority_applied());
    EXPECT_EQ(t.priority(), pf::PRIORITY_BELOW_NORMAL);
    // Below normal adds 5 and stops at 19, the weakest priority: a base of 0 gives 5, a base of 16
    // gives 19.
    EXPECT_EQ(nice_inside.load(), base + 5 > 19 ? 19 : base + 5);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), base); // the caller keeps its own
}

TEST(PfThread, CriticalSectionIsRecursiveAndExcludesOthers)
{
    pf::CriticalSection cs;
    cs.enter();
    cs.enter(); // the owner may enter again
    // Starts as true so that the false expected below must come from try_enter.
    bool other_got_it = true;
    // Needs another thread, as the owner would be let in again. Joining at once makes the plain
    // bool enough.
    std::thread([&] { other_got_it = cs.try_enter(); }).join();
    EXPECT_FALSE(other_got_it);
    cs.leave();
    std::thread([&] { other_got_it = cs.try_enter(); }).join();
    EXPECT_FALSE(other_got_it); // still held once
    cs.leave();
    std::thread(
        [&]
        {
            // Whoever entered has to leave on the same thread, before it ends.
            other_got_it = cs.try_enter();
            if (other_got_it)
                cs.leave();
        })
        .join();
    EXPECT_TRUE(other_got_it);
}

TEST(PfThread, GuardSerialisesWork)
{
    pf::CriticalSection cs;
    long counter = 0;
    auto work = [&]
    {
        for (int i = 0; i < 100000; ++i)
        {
            pf::CsGuard g(cs);
            // A second guard on the same thread would hang here if the section were not recursive.
            pf::CsGuard again(cs);
            ++counter;
        }
    };
    pf::Thread a, b;
    ASSERT_TRUE(a.start(work));
    ASSERT_TRUE(b.start(work));
    ASSERT_TRUE(a.join());
    ASSERT_TRUE(b.join());
    // The counter is a plain long, so two threads adding without the lock could lose steps and end
    // below 2 x 100000.
    EXPECT_EQ(counter, 200000);
    EXPECT_TRUE(cs.try_enter()); // every guard let go
    cs.leave();
}

} // namespace
