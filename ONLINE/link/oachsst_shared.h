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

// The controller's code for a line speed (0: 9600 baud or one it does not know).
inline int baud_code(long baud)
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
} // namespace oachsst
