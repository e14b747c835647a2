// The settings dialog: five yes/no switches of the text service (save before exit or compile,
// load the last project at start-up).
#pragma once

#include "HAUPTFST/app/shell_dlg.h"

class GwVwEinstellungenDlg : public GwVwShellDlg
{
public:
    GwVwEinstellungenDlg(const char* resourceName, GwCore* parent);
    ~GwVwEinstellungenDlg() override;
    int MapToInterfaceObject() override;
    int StoreSettings();

    GwCore* gwCp_RCProjekt = nullptr;
    GwCore* gwCp_TBProjectExitSave = nullptr;
    GwCore* gwCp_TBProjectCompileSave = nullptr;
    GwCore* gwCp_TBProjectAutoLoad = nullptr;
    GwCore* gwCp_PCProgramme = nullptr;
    GwCore* gwCp_TBProgramCompileSave = nullptr;
    GwCore* gwCp_TBProgramExitSave = nullptr;

protected:
    int Store() override { return StoreSettings(); }
};
