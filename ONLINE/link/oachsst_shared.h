// What the source files of the axis-control domain share.
#pragma once

#include "framework/globals.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"

extern PDCcKAchsenSteuern::ObservationHooks g_obs;

namespace oachsst
{
inline OOnline* online()
{
    return G_op_Online;
}

// Keeps both driver time-outs.
struct Timeouts
{
    long ch = 0, str = 0;
    Timeouts()
    {
        if (OOnline* o = online(); o && o->DriverLoaded())
        {
            ch = o->Driver().LGETTIMEOUTCHAR();
            str = o->Driver().LGETTIMEOUTSTRING();
        }
    }
    static void set(long ms)
    {
        if (OOnline* o = online(); o && o->DriverLoaded())
        {
            o->Driver().SETTIMEOUTCHAR(ms);
            o->Driver().SETTIMEOUTSTRING(ms);
        }
    }
    void restore() const
    {
        if (OOnline* o = online(); o && o->DriverLoaded())
        {
            o->Driver().SETTIMEOUTCHAR(ch);
            o->Driver().SETTIMEOUTSTRING(str);
        }
    }
};

// Keeps both driver time-outs and puts them back when it goes.
struct KeptTimeouts : Timeouts
{
    KeptTimeouts() = default;
    KeptTimeouts(const KeptTimeouts&) = delete;
    KeptTimeouts& operator=(const KeptTimeouts&) = delete;
    ~KeptTimeouts() { restore(); }
};

// The controller's code for a line speed: its place among the rates it knows (0: 9600 baud, or
// one it does not know).
inline int baud_code(long baud)
{
    constexpr long kRates[] = {9600, 19200, 38400, 57600, 115200};
    for (int code = 1; code < 5; ++code)
        if (kRates[code] == baud)
            return code;
    return 0;
}
} // namespace oachsst
