// Everything the system takes from the operating system, in portable form.
#pragma once

#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/program.h"
#include "platform/thread.h"
#include "platform/timing.h"
#include "platform/ui.h"
