// A control's keyboard accelerator taken from its label.
#pragma once

#include "gw/gwcore.h"

// The key after the first '&' of the control's label fires `reason` on the control; a label
// without '&' gets no accelerator.
void AcceleratorFromLabel(GwCore* control, int reason = GwCB_ACTIVATE);
