// Online commands whose work lives in a folder above the link (the debugger, the commissioning
// dialogs, the trace configuration, the terminal, the controller's program list). That folder
// registers a handler per command id at start-up; the domain's dispatch runs it. Without one
// the command does nothing and its menu entry stays disabled.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwud.h"

class PDCcKAchsenSteuern;

using OnlineCommandHandler = void (*)(PDCcKAchsenSteuern* domain, int commandId, GwCore* control,
                                      GwEvent* event, const GwUD& ud);

// A null handler removes the command's handler.
void OnlineRegisterCommand(int commandId, OnlineCommandHandler handler);
OnlineCommandHandler OnlineCommandHandlerFor(int commandId);
// Runs the registered handler; false when there is none.
bool OnlineRunCommand(PDCcKAchsenSteuern* domain, int commandId, GwCore* control, GwEvent* event,
                      const GwUD& ud);

class PCcVKAchsenSteuern;

// The debugger window lives above the link; its view here hands on what it is asked to do.
struct OnlineDebuggerHooks
{
    // ends debugging and closes the window; returns 1
    int (*close)(PCcVKAchsenSteuern* view) = nullptr;
    // 1 the window is active: the debugger's menu entries on; 2 off
    void (*updateMenus)(PCcVKAchsenSteuern* view, int mode) = nullptr;
    // the view goes: its window with it
    void (*destroy)(PCcVKAchsenSteuern* view) = nullptr;
    // the debugger's buttons on the main tool bar: 1 on, 2 off, 3 added, 4 hidden, 5 removed,
    // 6 shown
    void (*updateToolbar)(PCcVKAchsenSteuern* view, int mode) = nullptr;
    // an item of the list's context menu was chosen; returns 1
    int (*popupItem)(PCcVKAchsenSteuern* view, GwCore* item) = nullptr;
};
void OnlineSetDebuggerHooks(const OnlineDebuggerHooks& hooks);
const OnlineDebuggerHooks& OnlineDebugger();

// The trace upload lives above the link (it hands the traces to the charts); a stop of the axes
// that ends a running measurement fetches it through this hook. 0 ok, like the transfers.
using OnlineTraceUpload = int (*)(PDCcKAchsenSteuern* domain, GwCore* parent);
void OnlineSetTraceUpload(OnlineTraceUpload upload);
OnlineTraceUpload OnlineTraceUploadHook();
// The terminal window lives above the link too; the domain owns it and disables it while a box
// of the text service is open.
struct OnlineTerminalHooks
{
    // the terminal's window, null while there is none
    GwCore* (*window)() = nullptr;
    // the domain goes: the terminal with it
    void (*destroy)() = nullptr;
};
void OnlineSetTerminalHooks(const OnlineTerminalHooks& hooks);
const OnlineTerminalHooks& OnlineTerminal();
