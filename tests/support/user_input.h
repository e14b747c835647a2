// What a user's hand does to a window's controls, delivered as the window system delivers it
// (the kit's mouse and key events), so a test reaches a control's callbacks the user's way.
#pragma once

#include <string>

class GwCore;

namespace tamtest
{
// A click with the primary button: a toggle button turns (on its box), a push button activates.
void Click(GwCore* control);
// A field's text replaced by typing: what it held selected and deleted, the characters typed one
// by one (those the field refuses stay out, as for the user).
void Type(GwCore* field, const std::string& text);
// Typing, then Return in the field.
void TypeAndReturn(GwCore* field, const std::string& text);
} // namespace tamtest
