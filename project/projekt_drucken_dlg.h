// The print selection dialog "DF_PROJEKT_DRUCK": what of the project goes on paper (project
// information, hardware, position list, all or some of the programs).
#pragma once

#include <vector>

#include "framework/gwvwdialog.h"

class PDCcKProjekt;

class GwVwProjektDruckenDlg : public GwVwDialog
{
public:
    GwVwProjektDruckenDlg(PDCcKProjekt* owner, const char* resource, GwCore* parent);
    ~GwVwProjektDruckenDlg() override;
    int MapToInterfaceObject();
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Value(GwCore* c, GwEvent* e, const GwUD& ud);
    int Select(GwCore* c, GwEvent* e, const GwUD& ud) override;
    void SetAccelerators();
    void InitChoices();

    // after the run: whether a toggle is on, and the program numbers to print in their order
    bool IsOn(const char* toggle);
    std::vector<int> ChosenPrograms();

    PDCcKProjekt* owner = nullptr;
    GwCore* gwCp_SL_PROGRAMMLISTE = nullptr;
    GwCore* gwCp_TB_HARDWARE = nullptr;
    GwCore* gwCp_TB_POSITIONSLISTE = nullptr;
    GwCore* gwCp_TB_PROGRAMME = nullptr;
    GwCore* gwCp_TB_PROJEKTINFO = nullptr;
};
