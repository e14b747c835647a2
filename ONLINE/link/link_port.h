// Why the serial port did not open, told the way the user can act on it.
#pragma once

#include <string>

#include "gw/gwstring.h"

// The line that names the port at `path` and the reason for the result `openResult` of
// IOPENPORT (-1 .. -7): not there (with the serial ports there are now), no permission (with the
// group to join and the new login that joining needs), in use by another program, not a serial
// line. Empty for a result that is no failure to open.
GwString OnlinePortOpenReason(int openResult, const std::string& path);
