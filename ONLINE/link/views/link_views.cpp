/*
 * Puts the link's messages, dialogs, monitor and status displays on screen when the controller
 * layer calls its listener. OnlineInstallViews registers the listener together with the busy
 * operations. Message boxes are loaded, run and destroyed within one call, with the online windows
 * disabled while they run. The mismatch dialog and the monitor are reached through global pointers
 * instead, so separate calls can open, query and close them. A change of the online state is
 * passed to the GUI thread before it touches the status bar.
 */
#include "ONLINE/link/views/link_views.h"

#include "framework/globals.h"
#include "framework/statusbar.h"
#include "gw/gwrcmgr.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/views/busy_view.h"
#include "ONLINE/link/views/comport.h"
#include "ONLINE/link/views/konfigfehler_dlg.h"
#include "ONLINE/link/views/onlinestatusbar.h"

namespace
{
GwVwKonfigFehlerDlg* g_mismatch = nullptr;

void destroy_view(GwView* v)
{
    if (!v)
        return;
    // The window is fetched first because the view can't be asked for it once deleted. It is
    // destroyed last, when no view refers to it any more.
    GwCore* core = v->Core();
    delete v;
    if (core)
        core->destroy();
}
} // namespace

int OLinkViews::ShowBox(const char* id, const GwString* text, GwCore* parent, int buttons)
{
    // A box that can't be loaded gives 0, the same as a box whose go() answers 0.
    GwCore* box = gw_def_mgr()->load(parent, id, 1);
    if (!box)
        return 0;
    // The loaded text serves as the format and the caller's text as its one argument. Without a
    // text the box appears as loaded.
    if (text)
        box->set_text(gw_format(box->text().c_str(), {GwFmtArg(*text)}).c_str());
    if (buttons)
        box->set_buttons(buttons);
    if (G_op_Online)
        G_op_Online->EnableOnlineWindows(0);
    const int r = box->go();
    if (G_op_Online)
        G_op_Online->EnableOnlineWindows(1);
    box->destroy();
    return r;
}

int OLinkViews::ShowBoxLine(const char* id, const GwString& line, GwCore* parent)
{
    GwCore* box = gw_def_mgr()->load(parent, id, 1);
    if (!box)
        return 0;
    box->set_text((box->text() + "\n" + line).c_str());
    if (G_op_Online)
        G_op_Online->EnableOnlineWindows(0);
    const int r = box->go();
    if (G_op_Online)
        G_op_Online->EnableOnlineWindows(1);
    box->destroy();
    return r;
}

bool OLinkViews::LinkFailed(GwCore* owner)
{
    return OnlineShowMessage("MX_I_017", owner) == kLinkAnswerReconnect;
}

int OLinkViews::ShowConfigMismatch(const GwString& text, GwCore* parent)
{
    if (!g_mismatch)
    {
        g_mismatch = new GwVwKonfigFehlerDlg("DF_MELDUNG", parent);
        if (!g_mismatch->Core())
        {
            // A view without a window can't ask anything. It is dropped so that the next call
            // tries afresh, and the caller gets 0, as after No.
            delete g_mismatch;
            g_mismatch = nullptr;
            return 0;
        }
    }
    PDCcKAchsenSteuern* d = G_op_Online ? G_op_Online->Domain() : nullptr;
    OnlineSetModal(1);
    // the link's boxes stand over the dialog while it is open
    if (d)
        d->SetOwnerWindow(g_mismatch->Core());
    g_mismatch->SetText(text);
    g_mismatch->Core()->go();
    const int r = g_mismatch->Answer();
    OnlineSetModal(0);
    if (d)
        d->SetOwnerWindow(nullptr);
    // The view goes last: its answer has been read and the domain no longer has its window as
    // owner.
    CloseConfigMismatch();
    return r;
}

void OLinkViews::CloseConfigMismatch()
{
    GwVwKonfigFehlerDlg* v = g_mismatch;
    // Cleared before the teardown, so code reached from there finds no dialog and a second close
    // has nothing to delete.
    g_mismatch = nullptr;
    destroy_view(v);
}

void OLinkViews::OpenMonitor(int maximum)
{
    // A maximum of 0 creates no monitor but still shows one that exists.
    if (!G_op_ComPort && maximum != 0)
        new GwVwComPort("DF_COM_WATCH", nullptr, maximum);
    if (G_op_ComPort && G_op_ComPort->Core())
        G_op_ComPort->Core()->show();
}

void OLinkViews::CloseMonitor()
{
    if (G_op_ComPort)
        destroy_view(G_op_ComPort);
}

bool OLinkViews::MonitorOpen() const
{
    return G_op_ComPort != nullptr;
}

void OLinkViews::LogLine(const char* line)
{
    GwVwComPort::LogToMonitor(line);
}

GwCore* OLinkViews::MonitorWindow() const
{
    return G_op_ComPort ? G_op_ComPort->Core() : nullptr;
}

void OLinkViews::SetMonitorLogging(bool on)
{
    GwVwComPort::SetMonitorLogging(on);
}

void OLinkViews::StatusText1(const GwString& text)
{
    if (G_op_StatusBar)
    {
        G_op_StatusBar->SetText1(text.c_str());
        G_op_StatusBar->Show1(1);
    }
}

void OLinkViews::StatusTip4(const GwString& text)
{
    if (G_op_StatusBar)
        G_op_StatusBar->SetTip4(text.c_str());
}

namespace
{
void state_changed(void* online)
{
    if (!G_op_OnlineStatusBar)
        return;
    if (online)
        G_op_OnlineStatusBar->ShowOnline();
    else
        G_op_OnlineStatusBar->ShowOffline();
}
} // namespace

void OLinkViews::OnlineStateChanged(bool online)
{
    // The bar is a kit window and its poll job is registered from it: the worker's watchdog and
    // relink switch it on the GUI thread, so the running job never removes itself.
    if (!gw_is_gui_thread())
    {
        // The flag travels as the pointer itself, 1 for online and null for offline, so there is
        // nothing to allocate or free.
        gw_run_on_gui(state_changed, online ? reinterpret_cast<void*>(1) : nullptr, false);
        return;
    }
    state_changed(online ? reinterpret_cast<void*>(1) : nullptr);
}

void OLinkViews::StatusReadingsChanged()
{
    if (G_op_OnlineStatusBar)
        G_op_OnlineStatusBar->ShowReadings();
}

void OnlineInstallViews()
{
    // Both objects live until the program ends, which keeps the registered pointers valid. A
    // repeated call registers the same two again.
    static OLinkViews views;
    static OBusyViews busy;
    OnlineSetLinkListener(&views);
    OnlineSetBusyOps(&busy);
}
