// The keyboard focus of the program, the text of a field and a control switched on or off: what a
// window that keeps its field for the next line, or that offers only what may be done, asks of the
// kit.
#pragma once

#include "gw/gwstring.h"

class GwCore;

// Whether some window of the program holds the keyboard focus (false while another program has it).
bool gw_has_focus();

// A line edit's or an editable combo's whole text selected, the cursor at its end, so that the
// next typing replaces it; and what is selected there now.
int gw_select_field_text(GwCore* field);
GwString gw_selected_field_text(GwCore* field);

// A control, where there is one, enabled or disabled.
void gw_enable(GwCore* control, bool on);
