// The project-info dialog "DF_PROJEKT_INFO": the project file, title and description. Run modally
// on its kit window: 6 for OK, 15 for Cancel. In edit mode OK writes title and description into the
// project; for a new project the caller reads the two text controls.
#pragma once

#include "framework/gwvwdialog.h"
#include "gw/gwstring.h"

class PDomCnpt;

class GwVwProjektInfoDlg : public GwVwDialog
{
public:
    GwVwProjektInfoDlg(PDomCnpt* owner, const char* resourceName, GwCore* parent, int editMode,
                       const GwString& projectFile);
    ~GwVwProjektInfoDlg() override;

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    using GwView::Show;
    int MapToInterfaceObject();
    int SetAccelerators();
    int InitFields();
    int StoreFields();
    int Apply() override { return StoreFields(); }
    int OnButton(GwCore* c, GwEvent* e, const GwUD& ud);
    static int Button_CB(GwCore* c, GwEvent* e, const GwUD& ud);

    int editMode;
    PDomCnpt* ownerConcept;
    GwString projectFile;
    GwCore* gwCp_LB_PROJEKT_DATEI = nullptr;
    GwCore* gwCp_EB_PROJEKT_TITEL = nullptr;
    GwCore* gwCp_TX_PROJEKT_BESCHREIBUNG = nullptr;
};
