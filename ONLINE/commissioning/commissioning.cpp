/*
 * Connects the commissioning dialogs to the program at start-up. CommissioningInstall registers
 * the callback table, then lets each part add its own callbacks and commands, which the online
 * link later runs by number. Two commands are defined here: 732 deletes programs and 730 opens the
 * identification dialog.
 */
#include "ONLINE/commissioning/commissioning.h"

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwrcmgr.h"
#include "ONLINE/commissioning/debugger.h"
#include "ONLINE/commissioning/ident_dlg.h"
#include "ONLINE/commissioning/kalib_dlg.h"
#include "ONLINE/commissioning/online_dlg.h"
#include "ONLINE/commissioning/poll_pause.h"
#include "ONLINE/commissioning/proglist_dlg.h"
#include "ONLINE/commissioning/schritt_dlg.h"
#include "ONLINE/commissioning/teach_dlg.h"
#include "ONLINE/commissioning/ventil_dlg.h"
#include "ONLINE/commissioning/trace_dlg.h"
#include "ONLINE/commissioning/terminal.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "framework/globals.h"

namespace
{
const OnlineDialogCallbacks kRows("GwVwOnlineDlg");

// Online > Delete programs: after the confirmation and a stop, the controller's list.
void deletePrograms(PDCcKAchsenSteuern* d, int, GwCore*, GwEvent* e, const GwUD&)
{
    if (!e || e->reason() != GwCB_ACTIVATE || !G_op_Online)
        return;
    OnlinePollPause pause;
    // The answer 8 confirms; the axes are stopped only after it, and a stop that fails keeps the
    // list from opening.
    if (OnlineShowMessage("MX_I_110", d->GetOwnerWindow()) == 8 && d->StopAxes(1) == 0)
    {
        d->CloseDebugWindowIfOpen();
        // A negative first entry means an empty directory, so there is nothing to choose from.
        if (debugger::LoadProgramDirectory(d) == 0 && d->m_programDirectory[0] >= 0)
        {
            // The dialog works on a copy, so changes it makes to the array do not reach
            // m_programDirectory.
            int list[101];
            for (int i = 0; i < 101; ++i)
                list[i] = d->m_programDirectory[i];
            GwCore* parent = d->DebugView() && d->DebugView()->OwnerWindow()
                                 ? d->DebugView()->OwnerWindow()->frame()
                                 : nullptr;
            RunProgramList("DF_DELETEPRGLIST", parent, list, 732);
        }
    }
}
} // namespace

const GwFuncDesc* CommissioningCallbackTable = kRows.Table();

void CommissioningInstall()
{
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so a call made from within them returns at once.
    done = true;
    gw_def_mgr()->use_func_desc(CommissioningCallbackTable);
    debugger::Install();
    terminal::Install();
    OnlineRegisterCommand(732, deletePrograms);
    CommissioningInstallRuns();
    CommissioningInstallTeach();
    CommissioningInstallCalibration();
    CommissioningInstallStepper();
    GwVwVentiltestDlg::Install();
    CommissioningInstallTrace();
}

// The identification: the confirmation, the axes stopped and the dialog, from the online menu.
void CommissioningInstallRuns()
{
    gw_def_mgr()->use_func_desc(GwVwIdentDlg::Callbacks());
    // The lambda drops the second argument, which Open does not take.
    RegisterOnlineDialogCommand<[](GwCore* parent, int) { GwVwIdentDlg::Open(parent); }>(kCmdIdentification);
}
