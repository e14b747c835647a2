/*
 * Gives WaitUntil a step that processes the kit's events between looks at the condition.
 */
#include "tests/support/wait_events.h"

#include "gw/gwcore.h"
#include "tests/support/wait.h"

namespace tamtest
{
bool WaitWithEvents(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    return WaitUntil(done, limit, [] { gw_process_events(); });
}
} // namespace tamtest
