// The transfers' progress window (the load-progress dialog) behind the controller layer's
// progress operations.
#pragma once

#include "ONLINE/link/link_busy.h"

// Implements the link's progress interface with the load-progress dialog, so that the controller
// layer can drive the window through OLinkBusyOps alone. The class has no fields: the dialog
// returned by Create is the handle for all other calls, and the caller keeps it until Destroy. One
// object can therefore serve several dialogs.
class OBusyViews : public OLinkBusyOps
{
public:
    GwVwLadenStatusDlg* Create(GwCore* parent) override;
    void Destroy(GwVwLadenStatusDlg* w) override;
    GwCore* Window(GwVwLadenStatusDlg* w) override;
    int SetStatusText(GwVwLadenStatusDlg* w, const GwString& text) override;
    int SetStandardTexts(GwVwLadenStatusDlg* w, int ok) override;
    int SetGesamtRange(GwVwLadenStatusDlg* w, double start, double end) override;
    int SetDateiRange(GwVwLadenStatusDlg* w, double start, double end) override;
    int SetGesamtValue(GwVwLadenStatusDlg* w, double value) override;
    int SetDateiValue(GwVwLadenStatusDlg* w, double value) override;
    int StepDatei(GwVwLadenStatusDlg* w, double step) override;
    int AdvanceGesamt(GwVwLadenStatusDlg* w) override;
    double GesamtEnd(GwVwLadenStatusDlg* w) override;
    double DateiEnd(GwVwLadenStatusDlg* w) override;
    void ShowCloseButton(GwVwLadenStatusDlg* w) override;
    void ShowCancelButton(GwVwLadenStatusDlg* w) override;
};
