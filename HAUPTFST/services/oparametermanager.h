// The parameter-list service: the fixed lists of the description files (module, valve and cylinder
// types, measuring systems, fieldbus profiles, sampling times, trace variables ...) found once.
#pragma once

#include "framework/gwview.h"
#include "gw/gwstring.h"

class OParameterManager : public GwView
{
public:
    OParameterManager(GwString resourceName, GwCore* parent);
    ~OParameterManager() override;

    // first row whose text in `column` equals `text`; -1 for none or a null list
    int FindItem(GwCore* list, GwString text, int column);
    int IsValid() const { return valid; }

    GwCore* gwCp_Advanced = nullptr;    // "ST_ADVANCED"
    GwCore* gwCp_TraceListe = nullptr;  // "ST_TRACELISTE"
    GwCore* gwCp_Module = nullptr;      // "ST_MODULE"
    GwCore* gwCp_FeldEA = nullptr;      // "ST_FELD_EA" of the own resource
    GwCore* gwCp_Abtast = nullptr;      // "SL_ABTAST"
    GwCore* gwCp_ZylinderTyp = nullptr; // "SL_ZYLINDERTYP"
    GwCore* gwCp_MessSystem = nullptr;  // "SL_MESS_SYSTEM" or, with "microwave", "SL_MESS_SYSTEM_MW"
    GwCore* gwCp_FBProfile = nullptr;   // "ST_FB_PROFILE"
    GwCore* gwCp_AnalogKanal = nullptr; // "SL_ANALOG_KANAL" (optional)
    // from "DF_GLOBAL", set by the main window
    GwCore* gwCp_MaxModulListe = nullptr;  // "ST_MAX_MODULE"
    GwCore* gwCp_RTModulTabelle = nullptr; // "ST_RTMODULE"
    GwCore* gwCp_VentilTyp = nullptr;      // "SL_VENTILTYP"
    GwCore* gwCp_FEAAssignListe = nullptr; // "ST_FELD_EA" of "DF_GLOBAL"

    int valid = 0;
};
