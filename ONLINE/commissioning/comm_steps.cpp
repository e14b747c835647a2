/*
 * Moves an axis by one step in a fixed order: stop, wait for standstill, step. The link's status
 * runs through the whole chain, and the first non-zero one ends it and is returned.
 */
#include "ONLINE/commissioning/comm_steps.h"

#include <cstdint>

#include "ONLINE/commissioning/comm_opcodes.h"
#include "ONLINE/link/oonline.h"
#include "platform/timing.h"

namespace comm
{
int WaitForStandstill(OOnline* on, int axis, int limitMs)
{
    if (!on)
        return -1;
    const std::uint32_t since = pf::tick_count();
    for (;;)
    {
        // The word is read before the time is checked, so even a limit of 0 gets one query.
        unsigned long word = 0;
        const int status = on->QueryValues(kOpAxisStatusWord, nullptr, &word, 1, axis, 0, 0);
        if (status != 0 || (word & kStandstill))
            return status;
        if (pf::ticks_passed(since, static_cast<std::uint32_t>(limitMs)))
            break;
        pf::sleep_ms(20);
    }
    // the axis keeps moving: it is stopped whatever it does, and nothing may be added to it
    on->SendCommand(axis, kOpJogStop, nullptr, nullptr);
    return kStatusNoStandstill;
}

int StepAfterStandstill(OOnline* on, int axis, bool forward, int status, int limitMs)
{
    if (!on)
        return -1;
    // A caller's earlier failure skips all three parts and comes back unchanged.
    if (status == 0)
        status = on->SendCommand(axis, kOpJogStop, nullptr, nullptr);
    if (status == 0)
        status = WaitForStandstill(on, axis, limitMs);
    if (status == 0)
        status = on->SendCommand(axis, forward ? kOpStepForward : kOpStepBackward, nullptr, nullptr);
    return status;
}
} // namespace comm
