// The valve test dialog "DF_VENTILTEST": the proportional valve of one axis driven through its set
// voltage, stepped by click or while a button is held, with the axis drawn moving and the movement
// check putting the valve back to 5.00 V. Its controller traffic runs on the GUI thread with
// polling suspended; the commands are a KVentilLauf, the picture a KVentilBild. Every way out of
// the dialog finishes the test, so no set voltage and no test output stays on.
#pragma once

#include "ONLINE/commissioning/online_dlg.h"
#include "ONLINE/commissioning/ventil_bild.h"
#include "ONLINE/commissioning/ventil_lauf.h"

class GwVwVentiltestDlg : public GwVwOnlineDlg
{
public:
    // The start with its warning runs here; the dialog is run only when IsReady says so.
    GwVwVentiltestDlg(const GwString& resourceName, GwCore* parent, int axisIndex);
    ~GwVwVentiltestDlg() override;

    int MapToInterfaceObject();
    bool IsReady() const override { return iStatus != -1; }

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Button(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Close(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Value(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Leave(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // The kit lost a drawing area's picture: it is drawn again as it stands.
    int DrawAxis(GwCore* c, GwEvent* e, const GwUD& ud);

    // The valve test command of an axis (0 .. 3): confirmation, axes stopped, the dialog modal.
    static void Open(GwCore* parent, int axisIndex);
    // Registers the dialog's callbacks and the commands 724 .. 727; part of CommissioningInstall.
    static void Install();

    KVentilLauf& Run() { return m_run; }
    KVentilBild& Bild() { return m_bild; }
    static const GwFuncDesc* Callbacks();

    // Period of the timer that reads the axis and draws it; the first tick after a start waits
    // StartWaitMs.
    static unsigned TickMs;
    static unsigned StartWaitMs;

private:
    void InitDrawingAreas();
    void StartValveTest();
    void End(bool withMessage);
    void ShowSetValue();
    void PlaceContainers();
    void Animate();
    GwCore* MovingArea() const;
    void StopHolding();

    KVentilLauf m_run;
    KVentilBild m_bild;
    GwCore* gwCp_CN_LINEAR = nullptr;
    GwCore* gwCp_CN_ROT = nullptr;
    GwCore* gwCp_DA_LINEAR = nullptr;
    GwCore* gwCp_DA_ROT = nullptr;
    GwCore* gwCp_LB_SOLLWERT = nullptr;
    bool bErsteAnzeige = true;
    // the direction held by the space key (0 none): its repeats do not move the reference
    int m_keyHold = 0;
};
