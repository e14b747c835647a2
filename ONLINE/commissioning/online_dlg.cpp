/*
 * Holds what the online dialogs share: the axis toggles, jogging by button or space key, the live
 * timer and the way a dialog opens and ends. The chosen axis is one bit in iAchse, and controller
 * results land in iStatus. Failed turns a nonzero iStatus into a stopped axis and a closed dialog,
 * after which bBeendet makes the handlers that test it return at once. A jog starts only after a
 * confirmed stop and standstill, while the stop goes out whatever iStatus says. OpenOnlineDialog
 * brackets a dialog's life with polling suspended, and RunOnlineDialog runs and deletes it.
 */
#include "ONLINE/commissioning/online_dlg.h"

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "ONLINE/commissioning/comm_opcodes.h"
#include "ONLINE/commissioning/comm_steps.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "platform/timing.h"

namespace
{
constexpr int kOpJogForward = 0x95;
constexpr int kOpJogBackward = 0x96;
constexpr int kOpJogStop = 0x97;
// Also the firmware from which SetOnlineDialogMode sends its command.
constexpr int kFirmwareForKind3 = 0x482;
constexpr int kAxisKind3 = 3;
constexpr int kHelpContext = 2;
const char* const kToggleNames[4] = {"TB_X", "TB_Y", "TB_Z", "TB_U"};

// The kit's meaning of the button event: the left button, pressed or released.
bool leftButton(const GwEvent* e)
{
    return e && e->button() == 1;
}

bool isEnabled(GwCore* c)
{
    return c && (c->state() & 0x1u) != 0;
}
} // namespace

int GwVwOnlineDlg::StandstillTimeoutMs = 10000;

GwVwOnlineDlg::GwVwOnlineDlg(const GwString& resourceName, GwCore* parent) : GwView(resourceName, parent) {}

GwVwOnlineDlg::~GwVwOnlineDlg() = default;

GwCore* GwVwOnlineDlg::Toggle(int index) const
{
    GwCore* const toggles[4] = {gwCp_TB_X, gwCp_TB_Y, gwCp_TB_Z, gwCp_TB_U};
    // Any index outside 0 to 3 gives null, so callers test the pointer and not the index.
    return index >= 0 && index < 4 ? toggles[index] : nullptr;
}

int GwVwOnlineDlg::MapToInterfaceObject()
{
    GwCore* w = Core();
    auto find = [w](const char* name) { return w ? w->child(name) : nullptr; };
    GwCore** const toggles[4] = {&gwCp_TB_X, &gwCp_TB_Y, &gwCp_TB_Z, &gwCp_TB_U};
    for (int i = 0; i < 4; ++i)
        *toggles[i] = find(kToggleNames[i]);
    gwCp_PB_RUECK2 = find("PB_RUECK2");
    gwCp_PB_VOR2 = find("PB_VOR2");
    // A held jog must also stop when the pointer leaves its button, which needs this extra
    // callback.
    for (GwCore* jog : {gwCp_PB_RUECK2, gwCp_PB_VOR2})
        if (jog)
            jog->set_callback(GwCB_LEAVE, GwCallback(&GwVwOnlineDlg::Leave_CB), GwUD());
    // The four toggles are required, even for axes the controller lacks; a missing jog button is
    // not an error.
    if (!gwCp_TB_X || !gwCp_TB_Y || !gwCp_TB_Z || !gwCp_TB_U)
        iStatus = 1;
    return iStatus;
}

// False means there is no window or no link. A missing toggle still returns true and shows in
// iStatus, so callers test that as well.
bool GwVwOnlineDlg::MapOnlineControls()
{
    if (!Core() || !G_op_Online)
    {
        iStatus = 1;
        return false;
    }
    GwVwOnlineDlg::MapToInterfaceObject();
    return true;
}

int GwVwOnlineDlg::SelectFirstAvailableAxis()
{
    ControllerInfo info{};
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&info);
    if (iStatus != 0)
        return iStatus;
    // Unusable axes are disabled first, so the second loop only has to find a toggle still
    // enabled. Without a link the info is all zero and every toggle found is disabled.
    for (int i = 0; i < 4; ++i)
    {
        GwCore* t = Toggle(i);
        if (t && !AxisUsable(info, i))
            t->disable();
    }
    for (int i = 0; i < 4; ++i)
    {
        GwCore* t = Toggle(i);
        if (isEnabled(t))
        {
            t->set_value(1, 0);
            // X, Y, Z and U give 1, 2, 4 and 8. If no toggle is enabled, iAchse keeps its former
            // value.
            iAchse = 1 << i;
            break;
        }
    }
    return iStatus;
}

bool GwVwOnlineDlg::AxisUsable(const ControllerInfo& info, int index)
{
    // An axis of kind 3 counts as absent below firmware 0x482. The index goes straight into the
    // arrays and must be 0 to 3.
    return info.axisOnAxisInterface[index] != 0 &&
           !(info.axisClass[index] == kAxisKind3 && info.Firmware() < kFirmwareForKind3);
}

int GwVwOnlineDlg::GetSelectedAxis()
{
    // Falls back to 1 when no toggle is on; with several on, the last one wins, which is why
    // ChooseAxis clears the others before asking.
    int axis = 1;
    for (int i = 0; i < 4; ++i)
    {
        GwCore* t = Toggle(i);
        if (t && t->value() != 0)
            axis = 1 << i;
    }
    return axis;
}

GwCore* GwVwOnlineDlg::Find(const char* name)
{
    GwCore* w = Core();
    return w ? w->frame_child(name) : nullptr;
}

bool GwVwOnlineDlg::FindAll(NamedControls controls)
{
    GwCore* w = Core();
    const bool all = LookUpControls(w && w->frame() ? w->frame() : w, controls);
    if (!all)
        iStatus = 1;
    return all;
}

// Returns true only when a toggle was switched on, the one case in which callers have to read the
// new axis.
bool GwVwOnlineDlg::ChooseAxis(GwCore* toggle)
{
    int chosen = -1;
    for (int i = 0; i < 4; ++i)
        if (toggle && toggle == Toggle(i))
            chosen = i;
    if (chosen < 0)
        return false;
    if (!ToggleOn(toggle))
    {
        // one axis is always chosen
        if ((1 << chosen) == iAchse)
            toggle->set_value(1, 0);
        return false;
    }
    for (int i = 0; i < 4; ++i)
        if (Toggle(i) && i != chosen)
            Toggle(i)->set_value(0, 0);
    iAchse = GetSelectedAxis();
    return true;
}

int GwVwOnlineDlg::LiveTick(unsigned periodMs, const std::function<bool()>& tick)
{
    GwCore* w = Core();
    if (!w)
        return 1;
    // Stopped for the length of the tick, so the period counts from the end of the work and a slow
    // query cannot pile up ticks.
    w->stop_timer();
    // Also ends a timer that a TimerPause started again after the dialog had closed.
    if (bBeendet)
        return 1;
    // every pass of the display reports the controller's errors, whatever a jog switched off
    if (G_op_Online)
        G_op_Online->SetReportErrors(1);
    if (tick())
        w->start_timer(periodMs);
    return 1;
}

bool GwVwOnlineDlg::Failed()
{
    if (iStatus == 0)
        return false;
    if (Core())
        Core()->stop_timer();
    // The axis is stopped before the dialog goes away. Clearing m_jogging keeps a second call with
    // the same iStatus from sending another stop.
    if (m_jogging)
    {
        QuietStop();
        m_jogging = false;
    }
    AfterCommand();
    return true;
}

// True tells the caller to do nothing more, either because the dialog was over already or because
// "PB_BEENDEN" has just closed it.
bool GwVwOnlineDlg::Ended(GwCore* c)
{
    if (!c || bBeendet)
        return true;
    if (c->id() != "PB_BEENDEN")
        return false;
    AfterCommand();
    return true;
}

// Sends the stop directly within the event, where Leave hands it to a poll job; this suits a
// dialog that runs with polling suspended.
int GwVwOnlineDlg::LeaveAtOnce(GwCore* c)
{
    if (!IsJogButton(c) || bBeendet)
        return 1;
    TimerPause pause(this);
    JogStop();
    bTastenFahrt = 0;
    m_jogging = false;
    Failed();
    return 1;
}

void GwVwOnlineDlg::SetOnlineDialogMode(bool on)
{
    if (!G_op_Online)
        return;
    ControllerInfo info{};
    G_op_Online->GetControllerInfo(&info);
    if (iStatus == 0 && info.Firmware() >= kFirmwareForKind3)
    {
        long mode = on ? 1 : 0;
        iStatus = G_op_Online->SendCommand(1, comm::kOpOnlineDialogMode, &mode, nullptr);
    }
}

void GwVwOnlineDlg::ShowHelp()
{
    if (GwCore* w = Core())
        w->show_help(kHelpContext, w->help_id().c_str());
}

void GwVwOnlineDlg::AfterCommand()
{
    // Set before the window is touched, so an event raised by disabling or hiding it already finds
    // the dialog ended.
    bBeendet = 1;
    GwCore* w = Core();
    if (w)
        w->disable();
    // no poll job may outlive the dialog it points at
    if (G_op_Online && G_op_Online->PollingManager() && w)
        OThreadManager::UnregisterFrameJobs(w->frame());
    if (w)
        w->hide();
}

// ---- jogging --------------------------------------------------------------------------------------------

void GwVwOnlineDlg::WaitForStandstill()
{
    // Replaces iStatus, so JogStart saves the result of its stop first. On another thread no
    // message appears and the status alone tells of the missing standstill.
    iStatus = comm::WaitForStandstill(G_op_Online, iAchse, StandstillTimeoutMs);
    // no jog may start now; the user is told why
    if (iStatus == kStatusNoStandstill && gw_is_gui_thread())
        OnlineShowMessage("MX_IBN_001", Core());
}

// Used when something has failed already: no second message appears, and the result is dropped so
// that iStatus keeps the first failure. Both report settings return to what they were.
void GwVwOnlineDlg::QuietStop()
{
    if (!G_op_Online)
        return;
    const int errors = G_op_Online->GetReportErrors(), timeouts = G_op_Online->GetReportTimeouts();
    G_op_Online->SetReportErrors(0);
    G_op_Online->SetReportTimeouts(0);
    G_op_Online->SendCommand(iAchse, kOpJogStop, nullptr, nullptr);
    G_op_Online->SetReportErrors(errors);
    G_op_Online->SetReportTimeouts(timeouts);
}

void GwVwOnlineDlg::StepJog(bool forward)
{
    // The former iStatus goes in and the new one comes out, so the step itself decides what an
    // earlier failure means.
    iStatus = comm::StepAfterStandstill(G_op_Online, iAchse, forward, iStatus, StandstillTimeoutMs);
    if (iStatus == kStatusNoStandstill && gw_is_gui_thread())
        OnlineShowMessage("MX_IBN_001", Core());
}

void GwVwOnlineDlg::JogStart(int directionOpcode)
{
    if (!G_op_Online)
    {
        iStatus = -1;
        return;
    }
    // The stop of whatever runs goes out whatever went before, and a jog never starts after it
    // failed, even when the standstill query that follows succeeds.
    iStatus = G_op_Online->SendCommand(iAchse, kOpJogStop, nullptr, nullptr);
    const int stopStatus = iStatus;
    WaitForStandstill();
    // If the stop gave -1 and the standstill query 0, iStatus becomes -1 again and the direction
    // command below is not sent.
    if (stopStatus != 0 && iStatus == 0)
        iStatus = stopStatus;
    if (iStatus == 0)
        iStatus = G_op_Online->SendCommand(iAchse, directionOpcode, nullptr, nullptr);
}

void GwVwOnlineDlg::JogStop()
{
    if (!G_op_Online)
    {
        iStatus = -1;
        return;
    }
    // a stop is never skipped: after a failed transaction the axis may still be moving
    iStatus = G_op_Online->SendCommand(iAchse, kOpJogStop, nullptr, nullptr);
}

GwVwOnlineDlg::TimerPause::TimerPause(GwVwOnlineDlg* d)
{
    // Qt timers belong to the GUI thread: the worker's pass leaves the timer alone
    m_window = d && gw_is_gui_thread() ? d->Core() : nullptr;
    if (!m_window)
        return;
    // The period must be read while the timer still runs; the destructor takes 0 as no timer to
    // restart.
    m_period = m_window->timer_period();
    m_window->stop_timer();
}

GwVwOnlineDlg::TimerPause::~TimerPause()
{
    if (m_window && m_period != 0)
        m_window->start_timer(m_period);
}

// ---- event operations -----------------------------------------------------------------------------------

int GwVwOnlineDlg::Show(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return GwView::Show(c, e, ud);
}
int GwVwOnlineDlg::Hide(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return GwView::Hide(c, e, ud);
}
int GwVwOnlineDlg::Create(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return GwView::Create(c, e, ud);
}
int GwVwOnlineDlg::Timer(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return GwView::Timer(c, e, ud);
}

// Pressing starts the jog and releasing stops it. The stop is sent for a release on whatever
// control called, not just on a jog button.
int GwVwOnlineDlg::Button(GwCore* c, GwEvent* e, const GwUD&)
{
    if (bBeendet || !leftButton(e))
        return 1;
    TimerPause pause(this);
    if (e->state() & GwSTATE_PRESSED)
    {
        if (c == gwCp_PB_VOR2)
            JogStart(kOpJogForward);
        if (c == gwCp_PB_RUECK2)
            JogStart(kOpJogBackward);
        // a failure while the button is held ends the dialog with the axis stopped
        m_jogging = m_jogging || IsJogButton(c);
    }
    if (e->state() & GwSTATE_RELEASED)
    {
        JogStop();
        m_jogging = false;
    }
    return 1;
}

int GwVwOnlineDlg::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    if (bBeendet)
        return 1;
    TimerPause pause(this);
    const int key = e ? e->key() : 0;
    if (key == GwKEY_SPACE)
    {
        // A held space key repeats its event; the flag lets the first one start the jog and
        // ignores the rest, which would otherwise stop and restart the axis.
        if (bTastenFahrt == 0)
        {
            if (c && c == gwCp_PB_VOR2)
            {
                JogStart(kOpJogForward);
                bTastenFahrt = 1;
            }
            if (c && c == gwCp_PB_RUECK2)
            {
                JogStart(kOpJogBackward);
                bTastenFahrt = 1;
            }
        }
    }
    else
    {
        // Another key, or a missing event, stops the jog and makes the space key ready to start a
        // new one.
        JogStop();
        bTastenFahrt = 0;
    }
    // Failed looks at m_jogging alone, so a jog by key has to be entered there too.
    m_jogging = bTastenFahrt != 0;
    return 1;
}

int GwVwOnlineDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    if (!IsJogButton(c))
        return 1;
    TimerPause pause(this);
    // Activating a jog button ends the movement, and both flags are cleared so that neither the
    // space key nor Failed still sees a jog. Other controls are left to the derived dialog.
    JogStop();
    bTastenFahrt = 0;
    m_jogging = false;
    return 1;
}

int GwVwOnlineDlg::Close(GwCore*, GwEvent*, const GwUD&)
{
    // The event is not handed on to GwView as Show and Hide do; the dialog ends through
    // AfterCommand.
    return 1;
}

int GwVwOnlineDlg::Value(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}

int GwVwOnlineDlg::Leave(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!e)
        return 1;
    // Runs twice for one leave event: the first call registers a poll job with a copy marked
    // GwCB_USER, and the job comes back through LeaveJob_CB and Leave_CB to send the stop below.
    if (e->reason() != GwCB_USER)
    {
        // on the GUI thread: the stop goes out between the worker's own transactions
        GwEvent copy(*e, GwCB_USER);
        GwUD none;
        OThreadManager::RegisterPollJob(&GwVwOnlineDlg::LeaveJob_CB, c, &copy, &none, false, true);
        return 1;
    }
    TimerPause pause(this);
    // sent even after a failure: the pointer left the button, whatever went before
    iStatus = G_op_Online ? G_op_Online->SendCommand(iAchse, kOpJogStop, nullptr, nullptr) : -1;
    return 1;
}

int GwVwOnlineDlg::Leave_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    auto* d = dynamic_cast<GwVwOnlineDlg*>(GwView::ViewFromCore(c));
    // A control without a view of this class gives null here and the event is ignored.
    return d ? d->Leave(c, e, ud) : 1;
}

int GwVwOnlineDlg::LeaveJob_CB(GwCore* owner, GwEvent* e, GwUD* ud)
{
    return Leave_CB(owner, e, ud ? *ud : GwUD());
}

// ---- the openers' common part ----------------------------------------------------------------------------

int RunOnlineDialog(GwVwOnlineDlg* dialog, bool run)
{
    if (!dialog)
        return 0;
    // Fetched now because the window is destroyed after the dialog object that leads to it is
    // deleted.
    GwCore* window = dialog->Core();
    PDCcKAchsenSteuern* domain = G_op_Online ? G_op_Online->Domain() : nullptr;
    if (domain)
        domain->SetOwnerWindow(window);
    OnlineSetModal(1);
    int result = 0;
    // A dialog that is not to run is never shown, yet passes through the same clean-up below.
    if (run && window)
        result = window->go();
    OnlineSetModal(0);
    // Taken back before the window is destroyed, so the domain does not keep a pointer to it.
    if (domain)
        domain->SetOwnerWindow(nullptr);
    delete dialog;
    if (window)
        window->destroy();
    return result;
}

void OpenOnlineDialog(GwCore* parent, const char* question, const std::function<GwVwOnlineDlg*()>& make)
{
    OOnline* o = G_op_Online;
    if (!o)
        return;
    // From here each path that returns reaches ResumePolling at the end, a refused question
    // included.
    OThreadManager::SuspendPolling();
    // The axes are stopped only after the user agreed, and the dialog, whose constructor may
    // already talk to the controller, is built only once that stop succeeded.
    if (OnlineShowMessage(question, parent) == kAnswerOk && (!o->Domain() || o->Domain()->StopAxes(1) == 0))
    {
        GwVwOnlineDlg* d = make();
        RunOnlineDialog(d, d && d->Core() != nullptr && d->IsReady());
    }
    OThreadManager::ResumePolling();
}

GwCore* OnlineDialogParent(GwCore* control)
{
    GwCore* parent = G_op_Online ? G_op_Online->ParentWindow() : nullptr;
    // The link's own parent window has priority; the control's frame is the fallback, and without
    // a control the result is null.
    return parent ? parent : (control ? control->frame() : nullptr);
}

OnlineDialogCallbacks::OnlineDialogCallbacks(const char* className, std::initializer_list<GwFuncDesc> own)
{
    using D = GwVwOnlineDlg;
    const std::pair<const char*, GwCallbackFunc> base[] = {
        {"Show", Trampoline<D, &D::Show>},         {"Hide", Trampoline<D, &D::Hide>},
        {"Create", Trampoline<D, &D::Create>},     {"Timer", Trampoline<D, &D::Timer>},
        {"Key", Trampoline<D, &D::Key>},           {"Button", Trampoline<D, &D::Button>},
        {"Activate", Trampoline<D, &D::Activate>}, {"Close", Trampoline<D, &D::Close>},
        {"Value", Trampoline<D, &D::Value>}};
    for (auto [operation, func] : base)
    {
        // Builds names such as "GwVwKalibDlg::Show_CB". The rows point into these strings, so they
        // must stay in place as long as the table is used.
        m_names.push_back(std::string(className) + "::" + operation + "_CB");
        m_rows.push_back({m_names.back().c_str(), func});
    }
    // The dialog's own rows follow the common ones, and the null row must stay last as the end
    // mark.
    m_rows.insert(m_rows.end(), own.begin(), own.end());
    m_rows.push_back({nullptr, nullptr});
}

bool ToggleOn(GwCore* toggle)
{
    return toggle && toggle->value() != 0;
}

void SetOnlineText(GwCore* control, int number)
{
    if (!control)
        return;
    const GwString t = OnlineText(number);
    // A number without a text leaves the control with the label it already has.
    if (!t.empty())
        control->set_text(t);
}
