// Tick counts, waits, the performance counter and the system clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace pf
{

// Milliseconds since an arbitrary start, as a 32-bit count that wraps after
// about 49.7 days (GetTickCount).
std::uint32_t tick_count();

// Milliseconds from `since` to `now`, correct across one wrap of the count.
inline std::uint32_t ticks_elapsed(std::uint32_t since, std::uint32_t now)
{
    return now - since;
}
inline std::uint32_t ticks_elapsed(std::uint32_t since)
{
    return ticks_elapsed(since, tick_count());
}
// True once timeout_ms have passed since `since`.
inline bool ticks_passed(std::uint32_t since, std::uint32_t timeout_ms, std::uint32_t now)
{
    return ticks_elapsed(since, now) >= timeout_ms;
}
inline bool ticks_passed(std::uint32_t since, std::uint32_t timeout_ms)
{
    return ticks_passed(since, timeout_ms, tick_count());
}

// Makes tick_count() return `value` now and count on from there; lets tests
// put the count just before its wrap.
void set_tick_count(std::uint32_t value);

// Suspends the calling thread (Sleep).
void sleep_ms(std::uint32_t ms);

// Waits until `deadline`, asleep but for its last kSpinTail, which is spun: the link's pauses end
// on time without keeping a processor busy. A thread that spins its whole pause is taken for a
// processor hog on a busy computer and loses it in the middle of the pause, for longer than a
// sleeper waits for its wake-up.
constexpr std::chrono::microseconds kSpinTail{150};
void wait_until(std::chrono::steady_clock::time_point deadline);
// Lets the calling thread's timed waits end within a microsecond of their time, instead of the
// system's default slack of 50 us (wait_until does it for its own thread).
void precise_timers();

// High-resolution counter and its counts per second (QueryPerformanceCounter,
// QueryPerformanceFrequency).
std::int64_t perf_counter();
std::int64_t perf_frequency();

// The current date and time in UTC with the fields of GetSystemTime:
// month 1..12, day_of_week 0 (Sunday) .. 6, day 1..31.
struct SystemTime
{
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day_of_week = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};
SystemTime system_time();

} // namespace pf
