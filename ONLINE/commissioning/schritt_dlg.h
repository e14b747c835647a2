// The stepper-motor commissioning dialog "DF_SCHRITTMOTOR": the limit, reference and drive-ready
// inputs of a stepper axis and its position shown live, its reference mode, jogging in both
// directions, and a reference or emergency run started and stopped. The stepper axes are offered,
// and from firmware 0x482 on the axes of kind 3 that are no pneumatic axes. Its controller traffic runs on
// the GUI thread with polling suspended, the display on the dialog's timer; the commands are a KSchrittLauf.
#pragma once

#include <array>

#include "ONLINE/commissioning/online_dlg.h"
#include "ONLINE/commissioning/schritt_lauf.h"
#include "ONLINE/link/controller_info.h"

class GwVwSchrittmotorDlg : public GwVwOnlineDlg
{
public:
    GwVwSchrittmotorDlg(const GwString& resourceName, GwCore* parent);
    ~GwVwSchrittmotorDlg() override;

    // Ready when the set-up found its controls and an axis to offer.
    int MapToInterfaceObject();
    // True between the start of a run and its end (the start button then stops).
    bool RunActive() const { return m_runActive; }

    void ShowReferenceMode();
    void StartRun();
    void StopRun();
    void UpdateEmergencyRun();

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Button(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Value(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Leave(GwCore* c, GwEvent* e, const GwUD& ud) override;

    // Runs the stepper command: confirmation, axes stopped, the dialog modal; for the emergency run
    // with that run chosen on the first axis that may make it.
    static void Open(GwCore* parent, bool emergencyRun = false);

    KSchrittLauf& Run() { return m_run; }
    static const GwFuncDesc* Callbacks();
    // The text number of a reference mode, 0 where the mode is shown as its number.
    static int ReferenceModeText(int mode, bool stepperAxis);

    // Period of the live display.
    static unsigned RefreshMs;

private:
    bool IsStepperJog(GwCore* c) const { return c && (c == gwCp_PB_POSITIV || c == gwCp_PB_NEGATIV); }
    void EnableRunChoice(bool on);
    // Start stays grey while the reference run is chosen and the axis has none to run (mode 0)
    void UpdateStartButton();
    int AxisIndex() const;
    // The limit, reference and drive-ready inputs and the position shown; true when a run that
    // was active has ended.
    bool ShowInputs();

    KSchrittLauf m_run;
    ControllerInfo oControllerInfo{};
    std::array<bool, 4> m_offered{};
    bool m_runActive = false;
    int m_referenceMode = -1;
    bool m_emergencyFirst = false;
    GwCore* gwCp_PB_STARTSTOP = nullptr;
    GwCore* gwCp_TB_POS_ENDSCHALTER = nullptr;
    GwCore* gwCp_TB_NEG_ENDSCHALTER = nullptr;
    GwCore* gwCp_TB_REFERENZSCHALTER = nullptr;
    GwCore* gwCp_TB_SERVO_READY = nullptr;
    GwCore* gwCp_TB_REFERENZFAHRT = nullptr;
    GwCore* gwCp_LB_REF_MODE = nullptr;
    GwCore* gwCp_CB_REF_MODE = nullptr;
    GwCore* gwCp_TB_NOTFAHRT = nullptr;
    GwCore* gwCp_PB_POSITIV = nullptr;
    GwCore* gwCp_PB_NEGATIV = nullptr;
    GwCore* gwCp_LB_POSITION = nullptr;
};

// The stepper-motor command (731) of the online menu and the callbacks of its dialog; part of
// CommissioningInstall.
constexpr int kCmdStepperMotor = 731;
void CommissioningInstallStepper();
