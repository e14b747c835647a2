// Tick counts, the performance counter and the system clock.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "platform/timing.h"

namespace
{

// Checks the clocks and pauses of pf: the 32-bit tick count, the performance counter, sleeping,
// the exact wait and the system time. The wrap of the tick count is tried first with fixed numbers
// and then on the running count, set shortly before its end. That setting holds for the whole
// process, so the test that changes it sets it back to 0.
TEST(PfTiming, ElapsedIsRightAcrossTheWrap)
{
    struct Case
    {
        std::uint32_t since, now, elapsed;
    } cases[] = {
        {100, 350, 250},
        {0xFFFFFFF0u, 0x10u, 0x20u},
        {0xFFFFFFFFu, 0u, 1u},
        {5, 5, 0},
    };
    for (const auto& c : cases)
    {
        // The difference is taken modulo 2^32: from FFFFFFF0 to 10 it is 20 hex, although now is
        // the smaller number.
        EXPECT_EQ(pf::ticks_elapsed(c.since, c.now), c.elapsed);
        // The time counts as passed on the very tick it is reached, and not one tick earlier.
        EXPECT_TRUE(pf::ticks_passed(c.since, c.elapsed, c.now));
        if (c.elapsed > 0)
        {
            EXPECT_FALSE(pf::ticks_passed(c.since, c.elapsed + 1, c.now));
        }
    }
}

TEST(PfTiming, TheCountWrapsAndWaitsStillMeasure)
{
    // The count reaches 0 after 21 more ticks.
    pf::set_tick_count(0xFFFFFFFFu - 20);
    const std::uint32_t start = pf::tick_count();
    EXPECT_GE(start, 0xFFFFFFFFu - 40);
    // Wait (bounded) until the count has wrapped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A count in the upper half has not wrapped yet. The deadline ends the loop if it never does.
    while (pf::tick_count() >= 0x80000000u && std::chrono::steady_clock::now() < deadline)
        pf::sleep_ms(1);
    const std::uint32_t after = pf::tick_count();
    ASSERT_LT(after, 0x80000000u) << "the count did not wrap";
    const std::uint32_t elapsed = pf::ticks_elapsed(start, after);
    // 20 and not 21, which leaves room for one tick between setting the count and reading start.
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 5000u);
    pf::set_tick_count(0);
}

TEST(PfTiming, PerformanceCounterAndSleep)
{
    EXPECT_EQ(pf::perf_frequency(), 1000000000);
    const std::int64_t a = pf::perf_counter();
    const std::uint32_t t0 = pf::tick_count();
    pf::sleep_ms(20);
    const std::int64_t b = pf::perf_counter();
    // The counter runs in nanoseconds, so 20 ms are 20 x 1000000000 / 1000 = 20000000.
    EXPECT_GE(b - a, 20 * pf::perf_frequency() / 1000);
    // One tick of slack, since the tick count is a coarser clock than the counter.
    EXPECT_GE(pf::ticks_elapsed(t0), 19u);
}

// The link's pauses: never shorter than asked, and asleep for most of their time, so that a busy
// computer does not take the processor away in the middle of one.
TEST(PfTiming, WaitUntilEndsAtItsTimeAndSleepsMostOfIt)
{
    using namespace std::chrono;
    // Processor time of this thread alone, in milliseconds; time spent asleep does not count.
    auto cpu = []
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    for (const auto pause : {microseconds(100), microseconds(1000), microseconds(5000), microseconds(30000)})
    {
        const double cpu0 = cpu();
        const auto start = steady_clock::now();
        pf::wait_until(start + pause);
        const auto took = steady_clock::now() - start;
        const double used = cpu() - cpu0;
        EXPECT_GE(took, pause);
        // The share of processor time is judged only for the longer pauses: 5 ms may use less than
        // 2.5 ms. For the short ones just the lower limit holds.
        if (pause >= microseconds(5000))
        {
            const double half = duration<double, std::milli>(pause).count() / 2;
            EXPECT_LT(used, half) << pause.count() << " us";
        }
    }
    // a time already past returns at once
    const auto start = steady_clock::now();
    pf::wait_until(start - milliseconds(1));
    EXPECT_LT(steady_clock::now() - start, milliseconds(1));
}

TEST(PfTiming, SystemTimeIsUtc)
{
    const std::time_t before = std::time(nullptr);
    const pf::SystemTime t = pf::system_time();
    const std::time_t after = std::time(nullptr);
    bool matches = false;
    // The second may change between the calls, even across an hour or a day, so a match with
    // either reading will do.
    for (std::time_t s : {before, after})
    {
        std::tm tm;
        gmtime_r(&s, &tm);
        // tm counts years from 1900 and months from 0.
        matches = matches || (t.year == tm.tm_year + 1900 && t.month == tm.tm_mon + 1 &&
                              t.day == tm.tm_mday && t.day_of_week == tm.tm_wday && t.hour == tm.tm_hour);
    }
    EXPECT_TRUE(matches);
    EXPECT_LT(t.milliseconds, 1000);
    EXPECT_LT(t.minute, 60);
}

} // namespace
