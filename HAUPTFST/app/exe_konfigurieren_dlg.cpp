/*
 * Lets the user choose the controller family: mapping sets the radio button that matches
 * G_nControllerFamily, and StoreFamily writes the choice back.
 */
#include "HAUPTFST/app/exe_konfigurieren_dlg.h"

#include "HAUPTFST/services/shell_globals.h"

GwVwEXEKonfigurierenDlg::GwVwEXEKonfigurierenDlg(const char* resourceName, GwCore* parent)
    : GwVwShellDlg(resourceName, parent, "SRC/HAUPTFST/exe_konfigurieren_dlg")
{
}

GwVwEXEKonfigurierenDlg::~GwVwEXEKonfigurierenDlg() = default;

int GwVwEXEKonfigurierenDlg::MapToInterfaceObject()
{
    GwCore* w = Core();
    gwCp_RB_QMC400 = Control(w, "RB_QMC400", "gwCp_RB_QMC400");
    gwCp_RB_VDR700 = Control(w, "RB_VDR700", "gwCp_RB_VDR700");
    if (G_nControllerFamily != 0)
    {
        if (gwCp_RB_QMC400)
            gwCp_RB_QMC400->set_value(1, 0);
    }
    else if (gwCp_RB_VDR700)
        gwCp_RB_VDR700->set_value(1, 0);
    return 1;
}

int GwVwEXEKonfigurierenDlg::StoreFamily()
{
    // Only the QMC400 button is read: when it is unset or was not found the family becomes 0,
    // which mapping shows as VDR700.
    G_nControllerFamily = gwCp_RB_QMC400 && gwCp_RB_QMC400->value() ? 1 : 0;
    return 1;
}
