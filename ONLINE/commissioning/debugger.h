// The debugger: a program stored in the controller, chosen from its list, shown line by line in
// the window "DF_DEBUG" (list "DEBUG_LIST") and executed there one line at a time or in a
// continuous run, with a breakpoint and a measurement start marked in the list. The window is
// the kit window of the axis-control domain's debug view; the work is done through the domain's
// transactions. The online dispatch reaches it through the commands it registers.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwstring.h"

class PDCcKAchsenSteuern;
class PCcVKAchsenSteuern;

namespace debugger
{
// Registers commands 622, 624, 625, 626, 631, 632, 742 and the debug view's hooks.
void Install();

// ---- the operations behind the commands (GUI thread)
int OpenDebugger(PDCcKAchsenSteuern* d);
// 0 ok, -1 the controller holds no program, -2 the directory could not be read.
int LoadProgramDirectory(PDCcKAchsenSteuern* d);
int BeginDebugging(PDCcKAchsenSteuern* d, int start);
int EndDebugging(PDCcKAchsenSteuern* d);
// 0 ok, 1 failed.
int LoadDebugList(PDCcKAchsenSteuern* d, int start);
int ExecuteStep(PDCcKAchsenSteuern* d);
int ExecuteLine(PDCcKAchsenSteuern* d, int* line, int* endFlag);
int StepThroughCall(PDCcKAchsenSteuern* d, int callLine);
int LoadSubprogram(PDCcKAchsenSteuern* d);
int RunContinuous(PDCcKAchsenSteuern* d);
void ToggleSingleStep(PDCcKAchsenSteuern* d);
void ToggleLoadSubprogram(PDCcKAchsenSteuern* d);
// '*' breakpoint, '>' measurement start, on the selected line.
void ToggleLineMarker(PDCcKAchsenSteuern* d, char marker);
int CloseDebugWindow(PDCcKAchsenSteuern* d);
// 1 enables the debugger's menu entries (window active), 2 disables them.
void UpdateMenus(PDCcKAchsenSteuern* d, int mode);
// The debugger's buttons on the main tool bar: 1 on (window active), 2 off but the stop, 3 added,
// 4 hidden, 5 removed, 6 shown.
void UpdateToolbar(PDCcKAchsenSteuern* d, int mode);
// The list's context button: the popup "PM_DF_DEBUGFENSTER". 1 when no step runs, else 0.
int ShowPopupMenu(PDCcKAchsenSteuern* d, GwCore* list, GwEvent* e);
// An item of that popup chosen: the command of its place. Returns 1.
int PopupItem(PCcVKAchsenSteuern* view, GwCore* item);

// The seven commands the debugger offers in the Online menu, on the tool bar and in its popup.
struct Command
{
    int id;
    const char* menuItem;
    const char* button;
    const char* bitmap;
    int tip;
    int tipPressed; // -1: none
    bool toggle;
    int popupPosition;
    bool inControllerStepMode; // offered while the controller steps on its own
};
extern const Command kCommands[7];
// Whether a command is offered: `free` while the window is active and no step runs; the
// controller's own step mode leaves only stepping, stopping and single-step mode.
bool Offered(const Command& c, bool free, int controllerStepMode);

// The window and its list while the debugger is open; null otherwise.
GwCore* Window();
GwCore* List();
// The title: text 108, the program number and " ]".
GwString Title(int program);

// Limits of a line's execution (tests shorten them).
extern unsigned LineTimeoutMs;
extern unsigned CallTimeoutMs;
} // namespace debugger
