// The hardware configuration with the connected controller: the comparison with what the
// controller reports, the hardware upload, fieldbus and operating-mode settings, and the axes'
// parameter sets. The operations are members of PDCcKHardware and PDCcKQMC400.
#pragma once

#include "hardware/pdckhardware.h"

// Directions of a transfer.
constexpr int kHwDownload = 0;
constexpr int kHwUpload = 1;
