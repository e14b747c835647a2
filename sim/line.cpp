#include "sim/line.h"

namespace sim
{

int baud_code(int baud)
{
    switch (baud)
    {
    case 19200:
        return 1;
    case 38400:
        return 2;
    case 57600:
        return 3;
    case 115200:
        return 4;
    default:
        return 0;
    }
}

int baud_from_code(int code)
{
    static const int kRates[] = {9600, 19200, 38400, 57600, 115200};
    return code >= 0 && code <= 4 ? kRates[code] : 9600;
}

} // namespace sim
