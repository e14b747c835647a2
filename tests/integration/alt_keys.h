// Alt with a letter pressed in the main window as the keyboard sends it (through the shortcut
// handling, as a real key press goes).
#pragma once

#include <string>

namespace integ
{
// Presses Alt+letter in the active main window; returns the title of the menu that opened
// ("" for none) and closes it again.
std::string PressAlt(char letter);
// Presses Ctrl+letter in the widget that has the keyboard focus.
void PressCtrl(char letter);
} // namespace integ
