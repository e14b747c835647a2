// Alt with a letter pressed in the main window as the keyboard sends it (through the shortcut
// handling, as a real key press goes).
#pragma once

#include <string>

class GwCore;

namespace integ
{
// Presses Alt+letter in the active main window; returns the title of the menu that opened
// ("" for none) and closes it again.
std::string PressAlt(char letter);
// The shortcut a menu entry shows beside its text, as the kit shows it ("Ctrl+C"); "" for none.
std::string ShownShortcut(const std::string& submenuTitle, const std::string& itemTitle);
// Presses Ctrl+letter in the widget that has the keyboard focus.
void PressCtrl(char letter);
// Gives the control the keyboard focus and types the text into it key by key ("\n" is Return).
void TypeInto(GwCore* control, const std::string& text);
} // namespace integ
