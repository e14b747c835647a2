// Waiting for something another thread or the event loop brings about, with a time limit.
#pragma once

#include <chrono>
#include <functional>

namespace tamtest
{
// Looks at `done` until it holds or `limit` has passed, running `between` (if any) and a short
// sleep between looks. True when it held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               const std::function<void()>& between = {});
} // namespace tamtest
