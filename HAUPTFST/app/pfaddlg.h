// The directories dialog: the projects, parameter-file and measurement folders, chosen by walking
// the folder tree in a list.
#pragma once

#include "framework/gwview.h"
#include "gw/gwstring.h"

class GwVwPfadDlg : public GwView
{
public:
    GwVwPfadDlg(GwString resourceName, GwCore* parent);
    ~GwVwPfadDlg() override;
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int BindControls();
    // lists the folders in path; with intoField the chosen target's field takes the path
    int ListDirectory(GwString path, bool intoField = true);
    void SetCurrentPath(GwString path);
    void FillDriveList();
    int OnButton(GwCore* c, GwEvent* e, const GwUD& ud);
    int OnTarget(GwCore* c, GwEvent* e, const GwUD& ud);
    int OnDirectory(GwCore* c, GwEvent* e, const GwUD& ud);
    int OnDrive(GwCore* c, GwEvent* e, const GwUD& ud);
    static int Button_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    static int Target_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    static int Directory_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    static int Drive_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    const GwString& CurrentPath() const { return currentPath; }

    GwCore* gwCp_PB_OK = nullptr;
    GwCore* gwCp_PB_ABBRUCH = nullptr;
    GwCore* gwCp_PB_HILFE = nullptr;
    GwCore* gwCp_TB_PROJEKT = nullptr;
    GwCore* gwCp_TB_PTA = nullptr;
    GwCore* gwCp_TB_MESSDATEN = nullptr;
    GwCore* gwCp_EB_PROJEKT = nullptr;
    GwCore* gwCp_EB_PTA = nullptr;
    GwCore* gwCp_EB_MESSDATEN = nullptr;
    GwCore* gwCp_SL_VERZEICHNISSE = nullptr;
    GwCore* gwCp_CB_LAUFWERKE = nullptr;

private:
    GwString currentPath;
};

// The charts' measurement-data folder; the directories dialog hands a new folder on to it.
extern GwString G_strMessPfad;
