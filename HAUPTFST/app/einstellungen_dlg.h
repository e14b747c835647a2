// The settings dialog: five yes/no switches of the text service (save before exit or compile,
// load the last project at start-up).
#pragma once

#include "framework/gwview.h"

class GwVwEinstellungenDlg : public GwView
{
public:
    GwVwEinstellungenDlg(const char* resourceName, GwCore* parent);
    ~GwVwEinstellungenDlg() override;
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int MapToInterfaceObject();
    static int Button_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    int OnButton(GwCore* c, GwEvent* e, const GwUD& ud);
    int StoreSettings();

    GwCore* gwCp_PBOk = nullptr;
    GwCore* gwCp_PBAbbruch = nullptr;
    GwCore* gwCp_PBHilfe = nullptr;
    GwCore* gwCp_RCProjekt = nullptr;
    GwCore* gwCp_TBProjectExitSave = nullptr;
    GwCore* gwCp_TBProjectCompileSave = nullptr;
    GwCore* gwCp_TBProjectAutoLoad = nullptr;
    GwCore* gwCp_PCProgramme = nullptr;
    GwCore* gwCp_TBProgramCompileSave = nullptr;
    GwCore* gwCp_TBProgramExitSave = nullptr;
};
