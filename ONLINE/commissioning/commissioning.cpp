#include "ONLINE/commissioning/commissioning.h"

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwrcmgr.h"
#include "ONLINE/commissioning/ident_dlg.h"
#include "ONLINE/commissioning/online_dlg.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/oonline.h"

namespace
{
using OD = GwVwOnlineDlg;

const GwFuncDesc kTable[] = {{"GwVwOnlineDlg::Show_CB", Trampoline<OD, &OD::Show>},
                             {"GwVwOnlineDlg::Hide_CB", Trampoline<OD, &OD::Hide>},
                             {"GwVwOnlineDlg::Create_CB", Trampoline<OD, &OD::Create>},
                             {"GwVwOnlineDlg::Timer_CB", Trampoline<OD, &OD::Timer>},
                             {"GwVwOnlineDlg::Key_CB", Trampoline<OD, &OD::Key>},
                             {"GwVwOnlineDlg::Button_CB", Trampoline<OD, &OD::Button>},
                             {"GwVwOnlineDlg::Activate_CB", Trampoline<OD, &OD::Activate>},
                             {"GwVwOnlineDlg::Close_CB", Trampoline<OD, &OD::Close>},
                             {"GwVwOnlineDlg::Value_CB", Trampoline<OD, &OD::Value>},
                             {nullptr, nullptr}};
} // namespace

const GwFuncDesc* CommissioningCallbackTable = kTable;

void CommissioningInstall()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    gw_def_mgr()->use_func_desc(CommissioningCallbackTable);
    CommissioningInstallRuns();
}

// The identification: the confirmation, the axes stopped and the dialog, from the online menu.
void CommissioningInstallRuns()
{
    gw_def_mgr()->use_func_desc(GwVwIdentDlg::Callbacks());
    OnlineRegisterCommand(kCmdIdentification,
                          [](PDCcKAchsenSteuern*, int, GwCore* control, GwEvent* event, const GwUD&)
                          {
                              if (event && event->reason() != GwCB_ACTIVATE)
                                  return;
                              GwCore* parent = G_op_Online ? G_op_Online->ParentWindow() : nullptr;
                              GwVwIdentDlg::Open(parent ? parent : (control ? control->frame() : nullptr));
                          });
}
