// What the link needs of the folders above it: the open project and the main window. They
// register their side at start-up; without it the link works as if no project were open and no
// main window existed.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwstring.h"

class GwVwLadenStatusDlg;

struct OnlineProjectHooks
{
    // the open project's folder; empty without a project
    GwString (*folder)() = nullptr;
    // the progress window that the open project's transfer shows (null when it closes)
    void (*setBusyWindow)(GwVwLadenStatusDlg* busy) = nullptr;
    // the fieldbus module code of the project's controller; 0 without one
    int (*fieldbusModule)() = nullptr;
    // how many modules of a kind the project's hardware holds
    int (*modulesOfKind)(int kind) = nullptr;
};
void OnlineSetProjectHooks(const OnlineProjectHooks& hooks);

struct OnlineMainWindowHooks
{
    GwCore* (*window)() = nullptr;
    // a control of the main window by name, null when it has none
    GwCore* (*control)(const char* name) = nullptr;
};
void OnlineSetMainWindowHooks(const OnlineMainWindowHooks& hooks);

GwString OnlineProjectFolder();
void OnlineProjectBusyWindow(GwVwLadenStatusDlg* busy);
int OnlineProjectFieldbusModule();
int OnlineProjectModulesOfKind(int kind);
GwCore* OnlineMainWindow();
GwCore* OnlineMainWindowControl(const char* name);
