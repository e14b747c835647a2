// Installs the axis parameter dialogs, their print texts and the axis selection as the hardware
// tree's hooks (Configure and double click of an axis, an axis inserted from a file, printing).
#pragma once

void AxInstallAxisDialogs();
