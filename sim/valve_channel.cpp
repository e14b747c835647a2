// The direct valve channel (0xF5): the valve test writes the set voltage straight to the valve
// while the controller refuses its valve commands. Other 0xF5 texts go to the plain row.
#include <cmath>
#include <cstdlib>

#include "sim/commissioning.h"
#include "sim/model.h"
#include "sim/opcodes.h"

namespace sim
{

void add_valve_channel_opcodes(OpcodeTable& t)
{
    const OpcodeInfo* plain = t.find(0xF5);
    if (!plain)
        return;
    OpcodeInfo row = *plain;
    Handler before = row.handler;
    row.handler = [before](Context& c, const Request& r)
    {
        // "500387hhhh,600" (X, Z) or "508387hhhh,608" (Y, U): the voltage as a byte-swapped word
        const std::string& a = r.arg;
        const bool y = a.rfind("508387", 0) == 0 && a.size() == 14 && a.compare(10, 4, ",608") == 0;
        const bool x = a.rfind("500387", 0) == 0 && a.size() == 14 && a.compare(10, 4, ",600") == 0;
        if (!x && !y)
            return before(c, r);
        char* end = nullptr;
        const std::string digits = a.substr(6, 4);
        const unsigned long v = std::strtoul(digits.c_str(), &end, 16);
        if (end != digits.c_str() + 4)
            return Reply::bad();
        const unsigned long w = ((v & 0xFF) << 8) | ((v >> 8) & 0xFF);
        const std::size_t i = (y ? 1 : 0) + (r.address == 0xA ? 2 : 0);
        auto& k = c.m.commissioning.axes[i];
        if (k.valve_test)
        {
            valve_drift(c, static_cast<int>(i));
            c.m.axes[i].setpoint = std::round(static_cast<double>(w) / 4.0 / 1024.0 * 10.0 * 100.0) / 100.0;
        }
        return Reply::ok();
    };
    t.set(std::move(row));
}

} // namespace sim
