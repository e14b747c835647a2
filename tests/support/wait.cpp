/*
 * Polls a condition about once a millisecond against a steady-clock deadline, which changes to the
 * system time do not move.
 */
#include "tests/support/wait.h"

#include <thread>

namespace tamtest
{
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               const std::function<void()>& between)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        // Checked after the condition, so even a zero limit gives it one look.
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (between)
            between();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace tamtest
