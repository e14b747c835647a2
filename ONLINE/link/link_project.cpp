/*
 * Keeps the two hook sets and wraps each call with a null test. A missing hook answers with an
 * empty folder, 0 or null, so callers need no test of their own.
 */
#include "ONLINE/link/link_project.h"

namespace
{
OnlineProjectHooks g_project;
OnlineMainWindowHooks g_main;
} // namespace

// Replaces the whole set: a member left null in the new one drops the hook installed before.
void OnlineSetProjectHooks(const OnlineProjectHooks& hooks)
{
    g_project = hooks;
}
void OnlineSetMainWindowHooks(const OnlineMainWindowHooks& hooks)
{
    g_main = hooks;
}

GwString OnlineProjectFolder()
{
    return g_project.folder ? g_project.folder() : GwString();
}

void OnlineProjectBusyWindow(GwVwLadenStatusDlg* busy)
{
    if (g_project.setBusyWindow)
        g_project.setBusyWindow(busy);
}

int OnlineProjectFieldbusModule()
{
    return g_project.fieldbusModule ? g_project.fieldbusModule() : 0;
}
int OnlineProjectModulesOfKind(int kind)
{
    return g_project.modulesOfKind ? g_project.modulesOfKind(kind) : 0;
}
GwCore* OnlineMainWindow()
{
    return g_main.window ? g_main.window() : nullptr;
}
GwCore* OnlineMainWindowControl(const char* name)
{
    return g_main.control ? g_main.control(name) : nullptr;
}
