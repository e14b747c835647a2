// The controller-family dialog: QMC400 family or the VDR700 servo family.
#pragma once

#include "framework/gwview.h"

class GwVwEXEKonfigurierenDlg : public GwView
{
public:
    GwVwEXEKonfigurierenDlg(const char* resourceName, GwCore* parent);
    ~GwVwEXEKonfigurierenDlg() override;
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int MapToInterfaceObject();
    static int Button_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    int OnButton(GwCore* c, GwEvent* e, const GwUD& ud);
    int StoreFamily();

    GwCore* gwCp_PBOk = nullptr;
    GwCore* gwCp_PBAbbruch = nullptr;
    GwCore* gwCp_PBHilfe = nullptr;
    GwCore* gwCp_RB_QMC400 = nullptr;
    GwCore* gwCp_RB_VDR700 = nullptr;
};
