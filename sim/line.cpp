#include "sim/line.h"

namespace sim
{

namespace
{
// the codes 0 .. 4 of the line speeds
constexpr int kRates[] = {9600, 19200, 38400, 57600, 115200};
} // namespace

int baud_code(int baud)
{
    for (int code = 1; code < 5; ++code)
        if (kRates[code] == baud)
            return code;
    return 0;
}

int baud_from_code(int code)
{
    return code >= 0 && code <= 4 ? kRates[code] : 9600;
}

} // namespace sim
