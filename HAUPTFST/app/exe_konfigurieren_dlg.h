// The controller-family dialog: QMC400 family or the VDR700 servo family.
#pragma once

#include "HAUPTFST/app/shell_dlg.h"

class GwVwEXEKonfigurierenDlg : public GwVwShellDlg
{
public:
    GwVwEXEKonfigurierenDlg(const char* resourceName, GwCore* parent);
    ~GwVwEXEKonfigurierenDlg() override;
    int MapToInterfaceObject() override;
    int StoreFamily();

    GwCore* gwCp_RB_QMC400 = nullptr;
    GwCore* gwCp_RB_VDR700 = nullptr;

protected:
    int Store() override { return StoreFamily(); }
};
