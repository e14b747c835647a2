// The main window's side of online mode: switching it on and off, the interface dialog, the
// online status bar, and the text service lent to the controller link.
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/app/plugins.h"

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/shell_globals.h"
#include "framework/callbacks.h"
#include "framework/statusbar.h"
#include "ONLINE/link/views/comdlg.h"
#include "ONLINE/link/views/comport.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/views/onlinestatusbar.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/commissioning/terminal.h"
#include "ONLINE/observation/beobachten.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "platform/program.h"
#include "gw/gwanswers.h"

namespace
{
// ---- the text service, as the link reaches it ------------------------------------------------------
int ui_show(const char* id, const GwString* text, GwCore* parent, int buttons)
{
    if (!G_op_TextMgr)
        return 0;
    // A given text goes out together with the button mask, even when the mask is 0. Without a
    // text, a nonzero mask turns the message into a question whose answer is returned, and mask 0
    // shows the plain message.
    if (text)
        return G_op_TextMgr->ShowMessageText(id, *text, parent, static_cast<unsigned long>(buttons));
    if (buttons)
        return G_op_TextMgr->Ask(id, static_cast<unsigned long>(buttons), parent);
    return G_op_TextMgr->ShowMessage(id, parent);
}
int ui_show_line(const char* id, const GwString& line, GwCore* parent)
{
    return G_op_TextMgr ? G_op_TextMgr->ShowMessageBelow(id, line, parent) : 0;
}
int ui_shown()
{
    return G_op_TextMgr ? G_op_TextMgr->IsMessageShown() : 0;
}
int ui_scrolling()
{
    return G_op_TextMgr ? G_op_TextMgr->IsScrolling() : 0;
}
void ui_modal(int on)
{
    if (!G_op_TextMgr)
        return;
    if (on)
        G_op_TextMgr->BeginModal();
    else
        G_op_TextMgr->EndModal();
}
GwString ui_text(int n)
{
    return G_op_TextMgr ? G_op_TextMgr->GetText(n) : GwString();
}
GwString ui_error_text(int n)
{
    return G_op_TextMgr ? G_op_TextMgr->GetErrorText(n) : GwString();
}
GwString ui_controller_error(unsigned long e)
{
    return G_op_TextMgr ? G_op_TextMgr->ControllerErrorText(static_cast<int>(e)) : GwString();
}
GwString ui_wrap(const GwString& t, int width)
{
    // Wrapping still works without the text service, through the link's own plain wrapper.
    return G_op_TextMgr ? G_op_TextMgr->WrapText(t, static_cast<unsigned>(width)) : OnlineWrapPlain(t, width);
}
GwString ui_module_name(int code)
{
    GwCore* list = G_op_ParaMgr && G_op_ParaMgr->Core() ? G_op_ParaMgr->Core()->child("ST_MODULE") : nullptr;
    // The two misses differ: with no module list the code itself comes back as digits, so 17 gives
    // "17", while a list without that code gives an empty string.
    if (!list)
        return GwString::format("%d", code);
    // The code is searched as text in column 3, and the name is read from column 2 of the row
    // found.
    const int row = list->item_pos(GwString(code).c_str(), 3);
    return row < 0 ? GwString() : list->item_text(row, 2);
}
GwString ui_rt_name(int code)
{
    GwCore* list =
        G_op_ParaMgr && G_op_ParaMgr->Core() ? G_op_ParaMgr->Core()->child("ST_RTMODULE") : nullptr;
    if (!list || !G_op_ParaMgr)
        return GwString();
    const int row = G_op_ParaMgr->FindItem(list, GwString(code), 0);
    return row < 0 ? GwString() : list->item_text(row, 1);
}
// Puts a command off until the caller has returned: the application object holds it and a 50 ms
// timer on the main window brings control back. Without a main window the command is dropped.
void ui_defer(int command)
{
    if (!G_op_MainVw || !G_op_MainVw->Core())
        return;
    G_op_MainVw->Tamsio()->SetPendingCommand(command);
    G_op_MainVw->Core()->set_callback(GwCB_TIMER, GwCallback(GwView_Timer_CB), GwUD());
    G_op_MainVw->Core()->start_timer(50);
}

void lend_text_service()
{
    // The hooks look up the global services at each call instead of keeping pointers, so they may
    // be installed before those services exist and remain callable after they are gone.
    OnlineUiHooks h;
    h.showMessage = ui_show;
    h.showMessageLine = ui_show_line;
    h.isMessageShown = ui_shown;
    h.isScrolling = ui_scrolling;
    h.setModal = ui_modal;
    h.text = ui_text;
    h.errorText = ui_error_text;
    h.controllerErrorText = ui_controller_error;
    h.wrapText = ui_wrap;
    h.moduleName = ui_module_name;
    h.rtModuleName = ui_rt_name;
    h.deferCommand = ui_defer;
    OnlineSetUiHooks(h);
}

// Family 1 has its own online submenu; every other value selects the VDR700 one.
const char* family_menu()
{
    return G_nControllerFamily == 1 ? "SU_ONLINE" : "SU_ONLINE_VDR700";
}
} // namespace

// Switches online on behalf of a command that needs the controller. Returns 0 when online mode is
// on afterwards, including when it already was, and 1 when the connection did not come about.
int KMVTamsio::OnlineCommand(GwCore* window, GwCore* control)
{
    if (G_op_Online)
        return 0;
    // OnlineModus takes its direction from the menu and button marks, so they must be set before
    // the call; with all of them clear it would return without connecting.
    if (G_op_MenuBar)
        G_op_MenuBar->SetItemValue("TI_ONLINE_MODUS", 1, family_menu(), 0);
    if (G_op_ToolBar)
        G_op_ToolBar->SetButtonValue("TBT_ONLINE_MODUS", 1);
    OnlineModus(window, control);
    return G_op_Online ? 0 : 1;
}

// Brings the connection in line with the marks of the menu items and the tool-bar button.
// G_op_Online tells the present state: null means offline, and the object lives exactly as long as
// this code regards the line as online.
void KMVTamsio::OnlineModus(GwCore* window, GwCore* control)
{
    if (!G_op_MenuBar || !G_op_ToolBar)
        return;
    // a switch offline that a dead line asked for waits until this switch is done
    OnlineTransferScope switching;
    GwCore* toggle = G_op_MenuBar->HasItem("TI_ONLINE_MODUS", family_menu());
    const int qmc = G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE");
    const int vdr = G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE_VDR700");
    const int button = G_op_ToolBar->GetButtonValue("TBT_ONLINE_MODUS");
    // compare gives 0 for equal ids, so this is true for a window other than the main one; a null
    // window counts as the main window.
    const bool fromDialog = window && window->id().compare("AF_HAUPTFENSTER") != 0;
    // Shared by the failed connect and the completed disconnect, so both leave the menu, button
    // and status line alike.
    auto show_offline = [&]
    {
        if (toggle && toggle->value())
            toggle->set_value(0, 0);
        if (G_op_ToolBar->GetButtonValue("TBT_ONLINE_MODUS") == 1)
            G_op_ToolBar->SetButtonValue("TBT_ONLINE_MODUS", 0);
        MenuState(6);
        // the connected controller's identification goes with the connection
        if (G_op_StatusBar)
            G_op_StatusBar->SetText1("");
    };
    if (!G_op_Online)
    {
        // One mark at 1 is enough to connect. With qmc 1, vdr -1 and button 0 the switch goes
        // ahead; with 0, -1 and 0 nothing happens.
        if (qmc != 1 && vdr != 1 && button != 1)
            return;
        // The link needs its text hooks before it is built, since connecting may already have to
        // show messages.
        lend_text_service();
        G_op_Online = new OOnline(mdiArea ? mdiArea : Core(), SettingsPath());
        // While connecting, the calling dialog is the owner window; it is taken back below so that
        // the domain keeps no pointer to a dialog that may close.
        if (fromDialog && G_op_Online->Domain())
            G_op_Online->Domain()->SetOwnerWindow(window);
        bool ok = G_op_Online->GoOnline(toggle, nullptr, GwUD()) != 0;
        // The family check runs only on an established connection, and its refusal undoes the
        // connection just as a failed GoOnline does.
        if (ok)
            ok = CheckControllerFamily(window, control);
        if (!ok)
        {
            G_op_Online->GoOffline(toggle, nullptr, GwUD());
            delete G_op_Online;
            G_op_Online = nullptr;
            show_offline();
        }
        else
        {
            if (toggle && !toggle->value())
                toggle->set_value(1, 0);
            if (G_op_ToolBar->GetButtonValue("TBT_ONLINE_MODUS") == 0)
                G_op_ToolBar->SetButtonValue("TBT_ONLINE_MODUS", 1);
            MenuState(5);
        }
        if (G_op_Online && fromDialog && G_op_Online->Domain())
            G_op_Online->Domain()->SetOwnerWindow(nullptr);
        return;
    }
    // Online: any mark cleared switches off (a mark that reads -1 does not count).
    if (qmc != 0 && vdr != 0 && button != 0)
        return;
    if (onlineRunActive())
    {
        // The run stops first; the switch comes back on the timer.
        Core()->set_callback(GwCB_TIMER, GwCallback(GwView_Timer_CB), GwUD());
        // The marks stay cleared on this return, so a repeated call takes the switch-off path
        // again.
        Core()->start_timer(50);
        return;
    }
    // A refused disconnect keeps the object and sets the marks back to on, so that the display
    // matches the line that is still open.
    if (!G_op_Online->GoOffline(toggle, nullptr, GwUD()))
    {
        G_op_ToolBar->SetButtonValue("TBT_ONLINE_MODUS", 1);
        if (toggle)
            toggle->set_value(1, 0);
        return;
    }
    delete G_op_Online;
    G_op_Online = nullptr;
    show_offline();
}

// With modal set, the user works in the dialog. Otherwise the dialog only serves to store the
// given port: its list is filled, the port selected and the settings saved. Both ways end by
// deleting the dialog, so the next call builds a new one.
void KMVTamsio::SchnittstelleDialog(int modal, int port)
{
    if (!interfaceDialog)
        interfaceDialog = new GwVwComDlg("DF_SCHNITTSTELLE", Core(), SettingsPath().c_str());
    if (!interfaceDialog)
        return;
    if (G_op_TextMgr)
        G_op_TextMgr->BeginModal();
    if (modal)
    {
        if (interfaceDialog->Core())
            interfaceDialog->Core()->go();
    }
    else
    {
        interfaceDialog->FillPortList();
        if (GwCore* list = interfaceDialog->PortList())
        {
            // "COMn:" stands for the device it names.
            const std::string wanted = pf::serial_port_path(GwString::format("COM%d:", port).c_str());
            // A port missing from the list falls back to the first row, and that row is what gets
            // saved.
            const int pos = list->item_pos(wanted.c_str());
            list->select_item(pos < 0 ? 0 : pos);
        }
        interfaceDialog->SaveSettings();
    }
    // The window pointer is fetched first because the view is deleted before its window is
    // destroyed.
    GwCore* core = interfaceDialog->Core();
    delete interfaceDialog;
    interfaceDialog = nullptr;
    if (core)
        core->destroy();
    if (G_op_TextMgr)
        G_op_TextMgr->EndModal();
}

void KMVTamsio::EnableOnlineWindows(int on)
{
    if (G_op_Online)
        G_op_Online->EnableOnlineWindows(on);
}

void KMVTamsio::ForwardToAxisControl(int commandId, GwCore* control, GwEvent* e)
{
    if (G_op_Online && G_op_Online->Domain())
        G_op_Online->Domain()->ControlAktiviert(commandId, control, e, GwUD());
}

// Error status (723) and the observation windows go to the observation domain, which exists
// while online mode is on.
void KMVTamsio::ForwardToObservation(int commandId, GwCore* control, GwEvent* e)
{
    if (G_op_Beobachten)
        G_op_Beobachten->ControlAktiviert(commandId, control, e, GwUD());
}

// Ctrl with the context button on the online switch: the terminal of the domain.
void KMVTamsio::OpenTerminal()
{
    if (G_op_Online && G_op_Online->Domain())
        terminal::Open(G_op_Online->Domain());
}

void KMVTamsio::OpenComMonitor()
{
    if (G_op_ComPort && G_op_ComPort->Core())
        G_op_ComPort->Core()->show();
}

// Reads the project out of the controller into a newly created one. It needs online mode, and an
// open project must first be closed.
void KMVTamsio::ProjektUpload()
{
    if (!G_op_Online)
        return;
    // Closing an open project takes the user's OK. Without a text service the question cannot be
    // put, so the upload does not start.
    if (G_op_ProjektLader && (!G_op_TextMgr || G_op_TextMgr->ShowMessage("MX_W_005", nullptr) != kAnswerOk))
        return;
    if (ProjektSchliessen() != 1 || G_op_ProjektLader)
        return;
    ProjektNeu();
    OProjektLader* l = G_op_ProjektLader;
    // Online mode is tested again because closing and creating a project lie between this point
    // and the first test.
    if (!l || !l->window || !l->project || !l->window->HasCore() || !G_op_Online)
        return;
    // the upload holds the line itself; the worker only waits while it runs
    const bool suspended = G_op_Online->PollingManager() && OThreadManager::IsPollingActive();
    if (suspended)
        OThreadManager::SuspendPolling();
    l->project->UploadProject();
    // Polling resumes only if it was suspended here; polling that was already idle stays idle.
    if (suspended)
        OThreadManager::ResumePolling();
}

int KMVTamsio::onlineRunActive()
{
    // a running program is asked to stop, so the switch or the exit that waits for it comes
    return G_op_Online ? G_op_Online->AbortRun() : 0;
}

// Returns 1 when offline at the end, also when there was no connection, and 0 when GoOffline
// refuses; the online object then stays alive.
int KMVTamsio::leaveOnline()
{
    if (!G_op_Online)
        return 1;
    if (!G_op_Online->GoOffline(nullptr, nullptr, GwUD()))
        return 0;
    delete G_op_Online;
    G_op_Online = nullptr;
    return 1;
}

void KMVTamsio::deleteInterfaceDialog()
{
    DeleteViewAndWindow(interfaceDialog);
}

void KMVTamsio::createOnlineStatusBar()
{
    // This comes before the checks, so the hooks are installed even when no status bar is created.
    lend_text_service();
    if (G_op_OnlineStatusBar || !HasCore() || !Core()->child("CN_ONLINE_STATUS"))
        return;
    // The hidden state is static and is set before the bar is constructed.
    PCtrlOnlineStatusBar::SetHidden(G_bHideOnlineStatusBar != 0);
    new PCtrlOnlineStatusBar("CN_ONLINE_STATUS", this);
}

void KMVTamsio::deleteOnlineStatusBar()
{
    delete G_op_OnlineStatusBar;
    G_op_OnlineStatusBar = nullptr;
}

void KMVTamsio::createPlugins()
{
    // Repeated calls keep the existing plugins, and without a main window none are made.
    if (!plugins && HasCore())
        plugins = new PDCcKPlugin(Core());
}

void KMVTamsio::deletePlugins()
{
    delete plugins;
    plugins = nullptr;
}

int KMVTamsio::pluginExecute(long parameter)
{
    return plugins ? plugins->Execute(parameter) : 0;
}
