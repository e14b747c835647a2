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
} // namespace oachsst
