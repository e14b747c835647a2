// The tool's link made the program's link over a settings file, taken online and back, as the
// online fixtures do it.
#pragma once

#include <string>

#include "framework/globals.h"
#include "ONLINE/link/oonline.h"

namespace simlink
{
// The driver's waits for a character and for a string.
inline void shortTimeouts(OOnline* online, long ms)
{
    online->Driver().SETTIMEOUTCHAR(ms);
    online->Driver().SETTIMEOUTSTRING(ms);
}

// The link of the settings file `ini` goes online from `control` (the online switch or none); once
// its driver is loaded its waits are `ms`. Returns what GoOnline returns.
inline int goOnline(OOnline*& online, const std::string& ini, GwCore* control = nullptr, long ms = 150)
{
    online = new OOnline(nullptr, GwString(ini.c_str()));
    G_op_Online = online;
    const int r = online->GoOnline(control, nullptr, GwUD());
    if (online->DriverLoaded())
        shortTimeouts(online, ms);
    return r;
}

// Offline and gone; nothing when there is no link.
inline void goOffline(OOnline*& online)
{
    if (!online)
        return;
    online->GoOffline(nullptr, nullptr, GwUD());
    delete online;
    online = nullptr;
    G_op_Online = nullptr;
}
} // namespace simlink
