/*
 * Takes the accelerator key from a control's label; a null control or trailing '&' registers
 * nothing.
 */
#include "framework/accelerator.h"

#include "gw/gwstring.h"

void AcceleratorFromLabel(GwCore* control, int reason)
{
    if (!control)
        return;
    GwString t = control->text();
    int k = t.index('&');
    if (k >= 0 && k + 1 < t.length())
        control->append_accelerator((unsigned char)t[k + 1], 0xC00, reason, control);
}
