/*
 * Gives a domain concept a window with show, timer, status text and close handling, and gives
 * dialogs event defaults that just return 1. Show and Go first test validity and then, unless
 * forced, ask Security, which refuses in this base class. Status text goes to a control that
 * Cache(0) must have created and that Cache(1) deletes again. KorvanApplication and KorvanMainView
 * end the program when there is no object to return, so their callers need no null test.
 */
#include "framework/pcncptvw.h"

#include "framework/korvanappl.h"
#include "framework/pcontrol.h"
#include "platform/ui.h"

PCncptVw::PCncptVw(PDomCnpt* cnpt) : PIntfObj(kIntfFlags), GwView(), m_concept(cnpt) {}
PCncptVw::PCncptVw(PDomCnpt* cnpt, const GwString& name) : PIntfObj(kIntfFlags), GwView(name), m_concept(cnpt)
{
}
PCncptVw::PCncptVw(PDomCnpt* cnpt, const GwString& name, GwCore* parent)
    : PIntfObj(kIntfFlags), GwView(name, parent), m_concept(cnpt)
{
}

PCncptVw::~PCncptVw()
{
    DestroyCore();
}

int PCncptVw::IsValid()
{
    return (m_flags & 0x01) && m_concept && HasCore() ? 1 : 0;
}

int PCncptVw::Show(int force)
{
    if (!IsValid() || !HasCore())
        return 0;
    if (!force && !Security())
        return 0;
    Core()->show();
    return 1;
}

int PCncptVw::Go(int force)
{
    if (!IsValid() || !HasCore())
        return 0;
    if (!force && !Security())
        return 0;
    return Core()->go();
}

PApplication* PCncptVw::Application()
{
    pf::fatal_exit("Premature Reference of PApplication-Object.");
}
PMainVw* PCncptVw::MainView()
{
    pf::fatal_exit("Premature Reference of PMainVw-Object.");
}
GwCore* PCncptVw::MainViewCore()
{
    return nullptr;
}
GwString PCncptVw::ControlName()
{
    return GwString("");
}

PControl* PCncptVw::CreateControl()
{
    GwString n = ControlName();
    if (n.empty())
        return nullptr;
    // The new control attaches itself to this view and raises the view's use count. It must be
    // deleted before the view, since the destructor of PIntfObj ends the program on a count other
    // than zero.
    return new PControl(n, this);
}

int PCncptVw::Cache(int release)
{
    if (!release)
        m_cached = CreateControl();
    else
    {
        delete m_cached;
        m_cached = nullptr;
    }
    return 1;
}

int PCncptVw::ShowStatusText(const GwString& text, unsigned short ms)
{
    return m_cached ? m_cached->SetText(text, ms) : 0;
}

int PCncptVw::StartTimer(unsigned short ms)
{
    if ((m_state & 0x1) || !HasCore())
        return 0;
    if (Core()->start_timer(ms))
    {
        // Set after the kit has accepted the timer, so a failed start can be tried again.
        m_state |= 0x1;
        return 1;
    }
    return 0;
}

unsigned long PCncptVw::StopTimer()
{
    if (!(m_state & 0x1))
        return 0;
    // Cleared before the window test, so a view that has lost its window does not stay marked as
    // running.
    m_state &= ~0x1;
    if (!HasCore())
        return 0;
    Core()->stop_timer();
    return Core()->tick_count();
}

int PCncptVw::Security()
{
    // Takes 0x40 out of the flags: the initial 0x4d becomes 0x0d.
    m_flags &= ~0x40;
    pf::message_box("Security violated.", "Security Manager", pf::MB_OK | pf::MB_ICONSTOP);
    return 0;
}

int PCncptVw::Ok(GwCore*, GwEvent*, const GwUD&)
{
    if (HasCore())
    {
        Core()->hide();
        Core()->set_result(6);
    }
    return 1;
}

int PCncptVw::Cancel(GwCore*, GwEvent*, const GwUD&)
{
    if (HasCore())
    {
        Core()->hide();
        Core()->set_result(15);
    }
    return 1;
}

int PCncptVw::Hide(GwCore*, GwEvent*, const GwUD&)
{
    if (IsValid() && HasCore())
        Core()->hide();
    return 1;
}

int PCncptVw::Create(GwCore*, GwEvent*, const GwUD&)
{
    MapControls();
    return 1;
}

int PCncptVw::Destroy(GwCore*, GwEvent*, const GwUD&)
{
    if (IsValid())
        Reattach(nullptr);
    return 1;
}

KorvanAppl* PCcVKorvan::KorvanApplicationCopy()
{
    return KorvanApplication();
}

KorvanAppl* PCcVKorvan::KorvanApplication()
{
    KorvanAppl* a = KorvanAppl::Instance();
    if (!a)
        pf::fatal_exit("Premature Reference of KorvanAppl-Object.");
    return a;
}

KMainVw* PCcVKorvan::KorvanMainView()
{
    KMainVw* m = KorvanApplication()->MainView();
    if (!m)
        pf::fatal_exit("Premature Reference of KMainVw-Object.");
    return m;
}

PCcVKDialog::PCcVKDialog(PDomCnpt* cnpt, const char* name, GwCore* parent)
    : PCcVKorvan(cnpt, GwString(name ? name : ""), parent), m_dlgConcept(cnpt), m_parent(parent)
{
}
// The parent is stored in m_parent alone; the base view is built without it, unlike in the
// constructor that takes a name.
PCcVKDialog::PCcVKDialog(PDomCnpt* cnpt, GwCore* parent)
    : PCcVKorvan(cnpt), m_dlgConcept(cnpt), m_parent(parent)
{
}
int PCcVKDialog::CreateWindow(GwCore*)
{
    return 1;
}
int PCcVKDialog::Activate(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}
int PCcVKDialog::Help(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}
int PCcVKDialog::Layout()
{
    return 1;
}
int PCcVKDialog::Validate()
{
    return 1;
}
int PCcVKDialog::Show(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}
// Replaces PCncptVw::Hide, so a hide event that arrives here leaves the kit window as it is. Ok
// and Cancel are not affected, as they call hide on the core themselves.
int PCcVKDialog::Hide(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}
