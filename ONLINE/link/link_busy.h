// The progress window of the transfers as the controller layer drives it. The window is one of
// the link's views, which install its operations (OnlineSetBusyOps); without them a transfer
// runs with no window and every operation does nothing.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwstring.h"

class GwVwLadenStatusDlg;

class OLinkBusyOps
{
public:
    virtual ~OLinkBusyOps() = default;
    virtual GwVwLadenStatusDlg* Create(GwCore* parent);
    // deletes the window and its kit window
    virtual void Destroy(GwVwLadenStatusDlg* w);
    virtual GwCore* Window(GwVwLadenStatusDlg* w);
    // the progress operations answer the stop code once the user stopped the transfer
    virtual int SetStatusText(GwVwLadenStatusDlg* w, const GwString& text);
    virtual int SetStandardTexts(GwVwLadenStatusDlg* w, int ok);
    virtual int SetGesamtRange(GwVwLadenStatusDlg* w, double start, double end);
    virtual int SetDateiRange(GwVwLadenStatusDlg* w, double start, double end);
    virtual int SetGesamtValue(GwVwLadenStatusDlg* w, double value);
    virtual int SetDateiValue(GwVwLadenStatusDlg* w, double value);
    virtual int StepDatei(GwVwLadenStatusDlg* w, double step);
    virtual int AdvanceGesamt(GwVwLadenStatusDlg* w);
    virtual double GesamtEnd(GwVwLadenStatusDlg* w);
    virtual double DateiEnd(GwVwLadenStatusDlg* w);
    virtual void ShowCloseButton(GwVwLadenStatusDlg* w);
    // the stop button of a transfer the user may end (the firmware downloads)
    virtual void ShowCancelButton(GwVwLadenStatusDlg* w);
};

// Null restores the operations that do nothing.
void OnlineSetBusyOps(OLinkBusyOps* ops);
OLinkBusyOps& OnlineBusyOps();

// One progress window as the transfers use it (the window may be null: then nothing happens).
class OBusyHandle
{
public:
    explicit OBusyHandle(GwVwLadenStatusDlg* w);
    GwCore* Window() const;
    GwCore* Core() const { return Window(); }
    int SetStatusText(const GwString& text);
    int SetStandardTexts(int ok);
    int SetGesamtRange(double start, double end);
    int SetDateiRange(double start, double end);
    int SetGesamtValue(double value);
    int SetDateiValue(double value);
    int StepDatei(double step);
    int AdvanceGesamt();
    double GesamtEnd();
    double DateiEnd();
    void ShowCloseButton();
    void ShowCancelButton();

private:
    GwVwLadenStatusDlg* m_w;
    OLinkBusyOps& m_ops;
};
inline OBusyHandle OnlineBusy(GwVwLadenStatusDlg* w)
{
    return OBusyHandle(w);
}
