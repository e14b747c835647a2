/*
 * Lets the link code drive a progress window without depending on a user interface. Calls go
 * through an OBusyHandle, which pairs a window pointer with the installed set of operations and
 * does nothing when the pointer is null. Until OnlineSetBusyOps installs a set, the base class
 * stands in, and its methods do nothing and return null or 0.
 */
#include "ONLINE/link/link_busy.h"

namespace
{
OLinkBusyOps g_none;
OLinkBusyOps* g_ops = nullptr;
OLinkBusyOps& ops()
{
    return g_ops ? *g_ops : g_none;
}
} // namespace

GwVwLadenStatusDlg* OLinkBusyOps::Create(GwCore*)
{
    return nullptr;
}
void OLinkBusyOps::Destroy(GwVwLadenStatusDlg*) {}
GwCore* OLinkBusyOps::Window(GwVwLadenStatusDlg*)
{
    return nullptr;
}
int OLinkBusyOps::SetStatusText(GwVwLadenStatusDlg*, const GwString&)
{
    return 0;
}
int OLinkBusyOps::SetStandardTexts(GwVwLadenStatusDlg*, int)
{
    return 0;
}
int OLinkBusyOps::SetGesamtRange(GwVwLadenStatusDlg*, double, double)
{
    return 0;
}
int OLinkBusyOps::SetDateiRange(GwVwLadenStatusDlg*, double, double)
{
    return 0;
}
int OLinkBusyOps::SetGesamtValue(GwVwLadenStatusDlg*, double)
{
    return 0;
}
int OLinkBusyOps::SetDateiValue(GwVwLadenStatusDlg*, double)
{
    return 0;
}
int OLinkBusyOps::StepDatei(GwVwLadenStatusDlg*, double)
{
    return 0;
}
int OLinkBusyOps::AdvanceGesamt(GwVwLadenStatusDlg*)
{
    return 0;
}
double OLinkBusyOps::GesamtEnd(GwVwLadenStatusDlg*)
{
    return 0;
}
double OLinkBusyOps::DateiEnd(GwVwLadenStatusDlg*)
{
    return 0;
}
void OLinkBusyOps::ShowCloseButton(GwVwLadenStatusDlg*) {}
void OLinkBusyOps::ShowCancelButton(GwVwLadenStatusDlg*) {}

void OnlineSetBusyOps(OLinkBusyOps* o)
{
    // Only the pointer is kept, so the object must live as long as it is installed; null brings
    // back the operations that do nothing.
    g_ops = o;
}
OLinkBusyOps& OnlineBusyOps()
{
    return ops();
}

// The operations are chosen when the handle is made; installing others later does not make it look
// them up again.
OBusyHandle::OBusyHandle(GwVwLadenStatusDlg* w) : m_w(w), m_ops(ops()) {}
GwCore* OBusyHandle::Window() const
{
    return m_w ? m_ops.Window(m_w) : nullptr;
}
int OBusyHandle::SetStatusText(const GwString& t)
{
    return m_w ? m_ops.SetStatusText(m_w, t) : 0;
}
int OBusyHandle::SetStandardTexts(int ok)
{
    return m_w ? m_ops.SetStandardTexts(m_w, ok) : 0;
}
int OBusyHandle::SetGesamtRange(double a, double b)
{
    return m_w ? m_ops.SetGesamtRange(m_w, a, b) : 0;
}
int OBusyHandle::SetDateiRange(double a, double b)
{
    return m_w ? m_ops.SetDateiRange(m_w, a, b) : 0;
}
int OBusyHandle::SetGesamtValue(double v)
{
    return m_w ? m_ops.SetGesamtValue(m_w, v) : 0;
}
int OBusyHandle::SetDateiValue(double v)
{
    return m_w ? m_ops.SetDateiValue(m_w, v) : 0;
}
int OBusyHandle::StepDatei(double s)
{
    // Without a window the answer is 0, never the -5 that callers take as a stop by the user.
    return m_w ? m_ops.StepDatei(m_w, s) : 0;
}
int OBusyHandle::AdvanceGesamt()
{
    return m_w ? m_ops.AdvanceGesamt(m_w) : 0;
}
double OBusyHandle::GesamtEnd()
{
    return m_w ? m_ops.GesamtEnd(m_w) : 0;
}
double OBusyHandle::DateiEnd()
{
    return m_w ? m_ops.DateiEnd(m_w) : 0;
}
void OBusyHandle::ShowCloseButton()
{
    if (m_w)
        m_ops.ShowCloseButton(m_w);
}
void OBusyHandle::ShowCancelButton()
{
    if (m_w)
        m_ops.ShowCancelButton(m_w);
}
