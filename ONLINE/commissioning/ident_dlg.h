// The axis identification dialog "DF_IDENTIFIKATION": the axis and its loads, the kind of the
// identification, its start and stop, the progress and the valve voltage while it runs. All of
// it on the GUI thread with polling suspended; the run itself is a KIdentLauf.
#pragma once

#include "ONLINE/commissioning/ident_lauf.h"
#include "ONLINE/commissioning/online_dlg.h"

class GwVwIdentDlg : public GwVwOnlineDlg
{
public:
    GwVwIdentDlg(const GwString& resourceName, GwCore* parent);
    ~GwVwIdentDlg() override;

    int MapToInterfaceObject();
    // The dialog runs whatever its set-up found: a missing control only leaves its part out.
    bool IsReady() const override { return true; }

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Value(GwCore* c, GwEvent* e, const GwUD& ud) override;
    static int FocusOut_CB(GwCore* c, GwEvent* e, const GwUD& ud);

    // Runs the identification command: confirmation, axes stopped, the dialog modal.
    static void Open(GwCore* parent);

    KIdentLauf& Run() { return m_run; }
    static const GwFuncDesc* Callbacks();

private:
    void InitDisplay();
    void ShowLoads();
    void StartIdentification();
    void StopIdentification(bool sendStop, const char* message);
    void EnableInputs(bool on);
    void ShowIdle();
    void Blink();
    int CheckLoadEntry(GwCore* c);
    void SetState(int textNumber, const char* colour);

    KIdentLauf m_run;
    GwCore* gwCp_FB_WERKZEUGLAST = nullptr;
    GwCore* gwCp_FB_NUTZLAST = nullptr;
    GwCore* gwCp_FB_GRUNDLAST = nullptr;
    GwCore* gwPI_PI_1 = nullptr;
    GwCore* gwCp_TB_1 = nullptr;
    GwCore* gwCp_TB_2 = nullptr;
    GwCore* gwCp_TB_3 = nullptr;
    GwCore* gwCp_FB_1 = nullptr;
    GwCore* gwCp_LB_1 = nullptr;
    GwCore* gwCp_PB_STARTSTOP = nullptr;
    bool m_offered[4] = {false, false, false, false};
};
