/*
 * Supplies tick counts, sleeps, deadline waits, a nanosecond counter and UTC time. The first four
 * read or wait on the steady clock, so a change of the system date does not move them; only
 * system_time reads the real-time clock. One atomic offset, shared by the threads, shifts the tick
 * count and nothing else.
 */
#include "platform/timing.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include <sys/prctl.h>

namespace pf
{
namespace
{

std::atomic<std::uint32_t> g_tick_offset{0};

std::uint32_t raw_ticks()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

std::uint32_t tick_count()
{
    return raw_ticks() + g_tick_offset.load(std::memory_order_relaxed);
}

void set_tick_count(std::uint32_t value)
{
    // The unsigned subtraction may wrap: raw 1000 and value 0xFFFFFFF0 store 0xFFFFFC08, and
    // adding 1000 gives 0xFFFFFFF0 again.
    g_tick_offset.store(value - raw_ticks(), std::memory_order_relaxed);
}

void sleep_ms(std::uint32_t ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void precise_timers()
{
    // Timer slack belongs to a thread, so the flag does too.
    static thread_local bool done = false;
    if (done)
        return;
    done = true;
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

void wait_until(std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    precise_timers();
    // With less than kSpinTail left the sleep is skipped; a deadline already past returns at once.
    const auto wake = deadline - kSpinTail;
    if (wake > Clock::now())
        std::this_thread::sleep_until(wake);
    while (Clock::now() < deadline)
    {
    }
}

std::int64_t perf_counter()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t perf_frequency()
{
    return 1000000000;
}

SystemTime system_time()
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm;
    gmtime_r(&ts.tv_sec, &tm);
    SystemTime t;
    t.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
    t.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
    t.day_of_week = static_cast<std::uint16_t>(tm.tm_wday);
    t.day = static_cast<std::uint16_t>(tm.tm_mday);
    t.hour = static_cast<std::uint16_t>(tm.tm_hour);
    t.minute = static_cast<std::uint16_t>(tm.tm_min);
    // A leap second, 60, is reported as 59.
    t.second = static_cast<std::uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    t.milliseconds = static_cast<std::uint16_t>(ts.tv_nsec / 1000000);
    return t;
}

} // namespace pf
