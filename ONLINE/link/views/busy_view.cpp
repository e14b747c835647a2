/*
 * Passes the controller layer's progress operations straight on to the load-progress dialog.
 * Create makes a dialog, and every later call is handed it back as w, so nothing is remembered
 * here between calls. Destroy ends both the dialog object and its window. Apart from Destroy,
 * which accepts null, the operations on w use it unchecked and need a live dialog.
 */
#include "ONLINE/link/views/busy_view.h"

#include "HAUPTFST/services/ladendlg.h"

GwVwLadenStatusDlg* OBusyViews::Create(GwCore* parent)
{
    return new GwVwLadenStatusDlg("DF_DOWNLOAD", parent);
}

void OBusyViews::Destroy(GwVwLadenStatusDlg* w)
{
    if (!w)
        return;
    // The window is fetched first, because w cannot be asked for it once deleted; it is destroyed
    // after the dialog object.
    GwCore* core = w->Core();
    delete w;
    if (core)
        core->destroy();
}

GwCore* OBusyViews::Window(GwVwLadenStatusDlg* w)
{
    return w->Window();
}
int OBusyViews::SetStatusText(GwVwLadenStatusDlg* w, const GwString& text)
{
    return w->SetStatusText(text);
}
int OBusyViews::SetStandardTexts(GwVwLadenStatusDlg* w, int ok)
{
    return w->SetStandardTexts(ok);
}
int OBusyViews::SetGesamtRange(GwVwLadenStatusDlg* w, double a, double b)
{
    return w->SetGesamtRange(a, b);
}
int OBusyViews::SetDateiRange(GwVwLadenStatusDlg* w, double a, double b)
{
    return w->SetDateiRange(a, b);
}
int OBusyViews::SetGesamtValue(GwVwLadenStatusDlg* w, double v)
{
    return w->SetGesamtValue(v);
}
int OBusyViews::SetDateiValue(GwVwLadenStatusDlg* w, double v)
{
    return w->SetDateiValue(v);
}
int OBusyViews::StepDatei(GwVwLadenStatusDlg* w, double step)
{
    return w->StepDatei(step);
}
int OBusyViews::AdvanceGesamt(GwVwLadenStatusDlg* w)
{
    return w->AdvanceGesamt();
}
double OBusyViews::GesamtEnd(GwVwLadenStatusDlg* w)
{
    return w->GesamtEnd();
}
double OBusyViews::DateiEnd(GwVwLadenStatusDlg* w)
{
    return w->DateiEnd();
}
void OBusyViews::ShowCloseButton(GwVwLadenStatusDlg* w)
{
    w->ShowCloseButton();
}
void OBusyViews::ShowCancelButton(GwVwLadenStatusDlg* w)
{
    w->ShowCancelButton();
}
