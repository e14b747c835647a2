// Waiting on the GUI thread: the kit's events are processed between looks, so timers, queued
// calls from the polling worker and repaints happen while the test waits.
#pragma once

#include <chrono>
#include <functional>

namespace tamtest
{
bool WaitWithEvents(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
} // namespace tamtest
