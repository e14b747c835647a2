// The main window's side of online mode. Online mode cannot be switched on yet: the controller
// link brings the online object, the interface dialog, the online status bar and the plug-ins.
#include "HAUPTFST/tamsio_vw.h"

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "HAUPTFST/shell_globals.h"

int KMVTamsio::OnlineCommand(GwCore* window, GwCore* control)
{
    if (G_op_Online)
        return 0;
    OnlineModus(window, control);
    return G_op_Online ? 0 : 1;
}

void KMVTamsio::OnlineModus(GwCore*, GwCore*)
{
    if (!G_op_MenuBar || !G_op_ToolBar)
        return;
    // offline stays offline: the marks go back to off
    for (const char* su : {"SU_ONLINE", "SU_ONLINE_VDR700"})
        if (G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", su) == 1)
            G_op_MenuBar->SetItemValue("TI_ONLINE_MODUS", 0, su, 0);
    if (G_op_ToolBar->GetButtonValue("TBT_ONLINE_MODUS") == 1)
        G_op_ToolBar->SetButtonValue("TBT_ONLINE_MODUS", 0);
    MenuState(6);
}

void KMVTamsio::SchnittstelleDialog(int, int) {}

void KMVTamsio::EnableOnlineWindows(int) {}

void KMVTamsio::ForwardToAxisControl(int, GwCore*, GwEvent*) {}

void KMVTamsio::ForwardToObservation(int, GwCore*, GwEvent*) {}

void KMVTamsio::OpenTerminal() {}

void KMVTamsio::OpenComMonitor() {}

void KMVTamsio::ProjektUpload()
{
    if (!G_op_Online)
        return;
}

int KMVTamsio::onlineRunActive() { return 0; }

int KMVTamsio::leaveOnline() { return 1; }

void KMVTamsio::deleteInterfaceDialog() { interfaceDialog = nullptr; }

void KMVTamsio::createOnlineStatusBar() {}

void KMVTamsio::deleteOnlineStatusBar() { G_op_OnlineStatusBar = nullptr; }

void KMVTamsio::createPlugins() {}

void KMVTamsio::deletePlugins() { plugins = nullptr; }

int KMVTamsio::pluginExecute(long) { return 0; }
