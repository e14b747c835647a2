// The load-progress dialog of every transfer: status label, a bar for the whole transfer, a bar
// for the current file, and one button that becomes cancel (text 104) or close (text 105).
#pragma once

#include "framework/gwview.h"
#include "gw/gwstring.h"

class GwVwLadenStatusDlg : public GwView
{
public:
    GwVwLadenStatusDlg(const char* resourceName, GwCore* parent);
    ~GwVwLadenStatusDlg() override;

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* button, GwEvent* e, const GwUD& ud);
    // the button's named callback arrives here
    int DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud) override { return Activate(c, e, ud); }

    int SetStatusText(GwString text);
    // Success, or a failure that names the step the status line showed, the link's reason and
    // what the user can do: "Transfer failed." never stands alone.
    int SetStandardTexts(int ok);
    // The failure text for a step and a link status (-1 no answer, 1 busy, 2 not carried out,
    // 3 refused, 4/9/15 a controller error; other values give `advice`, the caller's general advice).
    static GwString FailureText(const GwString& step, int status, int advice = 521);
    // Where the failure text takes the link's last status from; the controller link registers it.
    static void SetLinkStatusSource(int (*source)());
    int SetGesamtRange(double start, double end);
    int SetDateiRange(double start, double end);
    int SetGesamtValue(double value);
    int SetDateiValue(double value);
    // Both bars back at their start, as a transfer of `total` steps begins: the total bar over 0 to
    // `total`, the file bar over 0 to 1.
    void StartBars(double total);
    int StepDatei(double step);
    int AdvanceGesamt();
    double GesamtEnd();
    double DateiEnd();
    double GesamtValue();
    double DateiValue();
    int StepGesamt(double step);
    void ShowCloseButton();
    void ShowCancelButton();

    int StopCode() const { return stopCode; }
    // closing the window by its frame: a cancel while the button offers one, a close once it
    // offers that, nothing while the transfer cannot be stopped
    int OnClose();
    static int Close_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    GwCore* Window() { return Core(); }

    // set by the controller link while a plug-in's firmware download runs: the dialog stays hidden
    static bool s_pluginFirmwareDownload;

private:
    void reset();
    void process();
    void showButton(int textNr);

    GwCore* gwCp_PIGesamt = nullptr;
    GwCore* gwCp_PIDatei = nullptr;
    GwCore* gwCp_LBStatus = nullptr;
    GwCore* gwCp_PBOk = nullptr;
    int stopCode = 0;
};
