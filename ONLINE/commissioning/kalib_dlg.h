// The calibration dialog "DF_KALIBRIEREN": the user takes a first and a second point of the axis
// on the controller and enters the distance between them as measured outside; the controller
// computes the calibration from them. Three toggles show the step, only the current one enabled;
// the live position is refreshed by the dialog's timer. Its controller traffic runs on the GUI
// thread with polling suspended; the steps themselves are a KKalibLauf.
#pragma once

#include <string>

#include "ONLINE/commissioning/kalib_lauf.h"
#include "ONLINE/commissioning/online_dlg.h"

class GwVwKalibDlg : public GwVwOnlineDlg
{
public:
    GwVwKalibDlg(const GwString& resourceName, GwCore* parent);
    ~GwVwKalibDlg() override;

    // Ready when the set-up found its controls and read the calibration.
    int MapToInterfaceObject();
    // Prepares the axis iAchse, reads its calibration and shows it; back to the first step.
    void ReadCalibration();

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Value(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Leave(GwCore* c, GwEvent*, const GwUD&) override { return LeaveAtOnce(c); }

    // Runs the calibration command: confirmation, axes stopped, the dialog modal.
    static void Open(GwCore* parent);

    KKalibLauf& Run() { return m_run; }
    static const GwFuncDesc* Callbacks();

    // Period of the live position display.
    static unsigned RefreshMs;

private:
    void ShowCalibration();
    void ShowStep();
    void ShowPosition();
    void PerformStep();
    // The current step taken with the point `p` (its text `shown`); what refused it, else "".
    std::string TakeStep(const std::string& shown, double p);

    KKalibLauf m_run;
    GwCore* gwCp_TB_1 = nullptr;
    GwCore* gwCp_TB_2 = nullptr;
    GwCore* gwCp_TB_L = nullptr;
    GwCore* gwCp_LB_1 = nullptr;
    GwCore* gwCp_LB_2 = nullptr;
    GwCore* gwCp_FB_L = nullptr;
    GwCore* gwCp_LB_POSITION = nullptr;
    GwCore* gwCp_PB_KALIBRIEREN = nullptr;
};

// The calibration command (729) of the online menu and the callbacks of its dialog; part of
// CommissioningInstall.
constexpr int kCmdCalibration = 729;
void CommissioningInstallCalibration();
