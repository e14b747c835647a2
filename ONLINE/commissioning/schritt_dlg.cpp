/*
 * Turns the events of a modal dialog into KSchrittLauf commands for one axis and shows that axis
 * live on a timer. Show picks the axis, hands it to m_run and starts the timer; buttons, keys and
 * toggles then act on it through OnRun, and Hide stops whatever still moves. iAchse is a one-bit
 * mask, while tables and toggles use the index 0 to 3 that AxisIndex derives from it. m_runActive
 * decides whether the start button starts or stops and whether the other controls are locked. An
 * iStatus of -1 means the link failed, and the stop is then sent by QuietStop instead of m_run.
 */
#include "ONLINE/commissioning/schritt_dlg.h"

#include <cstdio>

#include "framework/callbacks.h"
#include "framework/commands.h"
#include "framework/globals.h"
#include "gw/gwfield.h"
#include "gw/gwanswers.h"
#include "gw/gwrcmgr.h"
#include "ONLINE/commissioning/comm_opcodes.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"

namespace
{
constexpr int kTextStart = 106, kTextStop = 107;
} // namespace

unsigned GwVwSchrittmotorDlg::RefreshMs = 250;

// m_run is bound to G_op_Online and the set-up below dereferences that pointer, so the link object
// must exist first; Open checks it.
GwVwSchrittmotorDlg::GwVwSchrittmotorDlg(const GwString& resourceName, GwCore* parent)
    : GwVwOnlineDlg(resourceName, parent), m_run(G_op_Online)
{
    MapToInterfaceObject();
    bBeendet = 0;
}

GwVwSchrittmotorDlg::~GwVwSchrittmotorDlg() = default;

// Returns 1 on every path, so the result has to be read from iStatus: nonzero means a control is
// missing or no axis can be offered.
int GwVwSchrittmotorDlg::MapToInterfaceObject()
{
    if (!MapOnlineControls())
        return 1;
    FindAll({{&gwCp_PB_STARTSTOP, "PB_START"},
             {&gwCp_TB_POS_ENDSCHALTER, "TB_POS_ENDSCHALTER"},
             {&gwCp_TB_NEG_ENDSCHALTER, "TB_NEG_ENDSCHALTER"},
             {&gwCp_TB_REFERENZSCHALTER, "TB_REFERENZSCHALTER"},
             {&gwCp_TB_SERVO_READY, "TB_SERVO_READY"},
             {&gwCp_TB_REFERENZFAHRT, "TB_REFERENZFAHRT"},
             {&gwCp_LB_REF_MODE, "LB_REF_MODE"},
             {&gwCp_CB_REF_MODE, "CB_REF_MODE"},
             {&gwCp_TB_NOTFAHRT, "TB_NOTFAHRT"},
             {&gwCp_PB_POSITIV, "PB_POSITIV"},
             {&gwCp_PB_NEGATIV, "PB_NEGATIV"},
             {&gwCp_LB_POSITION, "LB_POSITION"}});
    // The control pointers are used without null checks from here on, so an incomplete set-up must
    // end at this point.
    if (iStatus != 0)
        return 1;
    // Both jog buttons also report the pointer leaving them, which Leave answers with a stop.
    for (GwCore* jog : {gwCp_PB_POSITIV, gwCp_PB_NEGATIV})
        jog->set_callback(GwCB_LEAVE, GwCallback(&GwVwOnlineDlg::Leave_CB), GwUD());
    gwCp_LB_POSITION->set_text(" ");
    // One of the two run toggles is on at any time; the reference run is the starting choice, and
    // Value and UpdateEmergencyRun keep the pair that way.
    gwCp_TB_REFERENZFAHRT->set_value(1, 0);
    gwCp_TB_NOTFAHRT->set_value(0, 0);
    // the inputs are shown, not set
    for (GwCore* t :
         {gwCp_TB_POS_ENDSCHALTER, gwCp_TB_NEG_ENDSCHALTER, gwCp_TB_REFERENZSCHALTER, gwCp_TB_SERVO_READY})
    {
        t->set_value(0, 0);
        t->disable();
    }
    // This copy is taken once. The offered axes, the emergency-run permission and the choice of
    // mode text all rest on it while the dialog lives.
    G_op_Online->GetControllerInfo(&oControllerInfo);
    m_offered = KSchrittLauf::OfferedAxes(oControllerInfo);
    bool any = false;
    for (int i = 0; i < 4; ++i)
    {
        // Toggles are only greyed here, never enabled: an offered axis keeps the state its toggle
        // already has.
        if (!m_offered[static_cast<std::size_t>(i)] && Toggle(i))
            Toggle(i)->disable();
        any = any || m_offered[static_cast<std::size_t>(i)];
    }
    if (!any)
        iStatus = 1;
    SetOnlineText(gwCp_PB_STARTSTOP, kTextStart);
    return 1;
}

// Turns the axis mask back into an index: iAchse 4 gives 2. A value that is not exactly one of 1,
// 2, 4 or 8 gives 0, so the result can always index the four-element tables.
int GwVwSchrittmotorDlg::AxisIndex() const
{
    for (int i = 0; i < 4; ++i)
        if (iAchse == 1 << i)
            return i;
    return 0;
}

// Picks the text by mode and axis type. Mode 5 gives 430 on another axis but 0 on a stepper axis,
// where the caller then shows "5"; modes outside 0 to 7 also give 0 and never reach the tables.
int GwVwSchrittmotorDlg::ReferenceModeText(int mode, bool stepperAxis)
{
    static const int stepper[8] = {349, 350, 351, 352, 353, 0, 0, 0};
    static const int other[8] = {349, 0, 0, 0, 0, 430, 431, 435};
    if (mode < 0 || mode > 7)
        return 0;
    return (stepperAxis ? stepper : other)[mode];
}

void GwVwSchrittmotorDlg::ShowReferenceMode()
{
    // A failed read yields -1. It is stored before UpdateStartButton because that method tests it;
    // -1 does not grey the start button, only mode 0 does, and the mode text shown before stays in
    // place.
    const int mode = OnRun(m_run, [this] { return m_run.ReferenceMode(); });
    m_referenceMode = mode;
    UpdateStartButton();
    if (mode < 0)
        return;
    const int number = ReferenceModeText(mode, oControllerInfo.axisOnStepper[AxisIndex()] != 0);
    // Both a mode without a text number and a text that comes back empty end up shown as the plain
    // number.
    GwString text = number ? OnlineText(number) : GwString();
    if (text.empty())
        text = GwString::format("%d", mode);
    gwCp_CB_REF_MODE->set_text(text);
}

// Must run again whenever the axis changes, because the permission belongs to the axis. It ends in
// UpdateStartButton on both paths, as it may have changed the chosen run.
void GwVwSchrittmotorDlg::UpdateEmergencyRun()
{
    if (KSchrittLauf::EmergencyRunAllowed(oControllerInfo, AxisIndex()))
    {
        gwCp_TB_NOTFAHRT->enable();
        UpdateStartButton();
        return;
    }
    gwCp_TB_NOTFAHRT->disable();
    // A greyed toggle must not stay chosen, or StartRun would still begin the emergency run; the
    // choice falls back to the reference run.
    if (ToggleOn(gwCp_TB_NOTFAHRT))
    {
        gwCp_TB_NOTFAHRT->set_value(0, 0);
        gwCp_TB_REFERENZFAHRT->set_value(1, 0);
    }
    UpdateStartButton();
}

// Reads the reference toggle and m_referenceMode, so it has to be called after either of them
// changes.
void GwVwSchrittmotorDlg::UpdateStartButton()
{
    if (m_runActive)
        return; // Stop is always offered
    gw_enable(gwCp_PB_STARTSTOP, !(ToggleOn(gwCp_TB_REFERENZFAHRT) && m_referenceMode == 0));
}

// The run choice, the jog buttons and the offered axes rest while a run lasts.
void GwVwSchrittmotorDlg::EnableRunChoice(bool yes)
{
    for (GwCore* c : {gwCp_TB_REFERENZFAHRT, gwCp_PB_POSITIV, gwCp_PB_NEGATIV})
        gw_enable(c, yes);
    // The emergency toggle cannot simply follow the flag: on release it comes back only if the
    // current axis permits that run.
    if (!yes)
        gwCp_TB_NOTFAHRT->disable();
    else
        UpdateEmergencyRun();
    for (int i = 0; i < 4; ++i)
        if (m_offered[static_cast<std::size_t>(i)])
            gw_enable(Toggle(i), yes);
}

// The lambda's result tells whether a run counts as begun; a declined confirmation or no chosen
// run leaves button and controls untouched.
void GwVwSchrittmotorDlg::StartRun()
{
    const bool started = OnRun(m_run,
                               [this]
                               {
                                   // With the link already failed no command is sent, yet the run
                                   // counts as begun, so the way out leads through StopRun and its
                                   // quiet stop.
                                   if (m_run.iStatus == -1)
                                       return true;
                                   if (ToggleOn(gwCp_TB_REFERENZFAHRT))
                                       m_run.StartRun(KSchrittLauf::kReferenceRun, false);
                                   else if (ToggleOn(gwCp_TB_NOTFAHRT))
                                   {
                                       // declined: nothing moves, so nothing runs either
                                       if (OnlineShowMessage("MX_I_030", Core()) != kAnswerOk)
                                           return false;
                                       m_run.StartRun(KSchrittLauf::kEmergencyRun, true);
                                   }
                                   else
                                       return false;
                                   return true;
                               });
    if (!started)
        return;
    m_runActive = true;
    SetOnlineText(gwCp_PB_STARTSTOP, kTextStop);
    // After a link failure the controls are not locked, since StopRun would return before
    // unlocking them.
    if (iStatus != -1)
        EnableRunChoice(false);
}

void GwVwSchrittmotorDlg::StopRun()
{
    // Cleared before EnableRunChoice(true), which reaches UpdateStartButton; with the flag still
    // set that method would return early and leave the start button's state stale.
    m_runActive = false;
    SetOnlineText(gwCp_PB_STARTSTOP, kTextStart);
    if (iStatus == -1)
    {
        // the link failed, perhaps for one command only: the moving axis is worth one more try
        QuietStop();
        return;
    }
    OnRun(m_run, [this] { m_run.StopRun(); });
    if (iStatus != -1)
        EnableRunChoice(true);
}

int GwVwSchrittmotorDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    bBeendet = 0;
    // Leaves exactly one toggle on, the first enabled one. With axis 0 greyed and axis 1 enabled,
    // the else branch clears 0, then 1 is set and the inner loop clears 2 and 3.
    for (int i = 0; i < 4; ++i)
        if (Toggle(i) && Toggle(i)->is_enabled())
        {
            Toggle(i)->set_value(1, 0);
            for (int j = i + 1; j < 4; ++j)
                if (Toggle(j))
                    Toggle(j)->set_value(0, 0);
            break;
        }
        else if (Toggle(i))
            Toggle(i)->set_value(0, 0);
    // Opened for the emergency run, the choice moves to the first offered axis that permits it. If
    // none does, the axis chosen above stays and so does the reference run.
    if (m_emergencyFirst)
        for (int i = 0; i < 4; ++i)
            if (m_offered[static_cast<std::size_t>(i)] &&
                KSchrittLauf::EmergencyRunAllowed(oControllerInfo, i))
            {
                for (int j = 0; j < 4; ++j)
                    if (Toggle(j))
                        Toggle(j)->set_value(j == i ? 1 : 0, 0);
                break;
            }
    // The toggles are final only now. m_run needs the axis before ShowReferenceMode, which asks
    // the controller for that axis's mode.
    iAchse = GetSelectedAxis();
    m_run.iAchse = iAchse;
    ShowReferenceMode();
    UpdateEmergencyRun();
    // The enabled state tested here was set by UpdateEmergencyRun just above, so the two steps
    // cannot be swapped.
    if (m_emergencyFirst && gwCp_TB_NOTFAHRT->is_enabled())
    {
        gwCp_TB_NOTFAHRT->set_value(1, 0);
        gwCp_TB_REFERENZFAHRT->set_value(0, 0);
    }
    UpdateStartButton();
    SetOnlineDialogMode(true);
    // Started last, so that no tick reads inputs before the axis is chosen.
    if (Core())
        Core()->start_timer(RefreshMs);
    return 1;
}

int GwVwSchrittmotorDlg::Hide(GwCore*, GwEvent*, const GwUD&)
{
    // The timer stops first, so that no tick mixes its queries with the stop commands below.
    if (Core())
        Core()->stop_timer();
    // whichever way the window goes, the axis is left standing
    if (m_runActive)
        StopRun();
    if (bTastenFahrt)
    {
        // JogStop sends its command only at status 0 but puts the link's report settings back in
        // any case; after a failed link QuietStop makes the further attempt to stop.
        OnRun(m_run, [this] { m_run.JogStop(); });
        if (iStatus == -1)
            QuietStop();
        bTastenFahrt = 0;
    }
    SetOnlineDialogMode(false);
    return 1;
}

// A failed read leaves the last shown values standing. Once the link has failed, the later reads
// return at once without sending, so one failure costs one command and not three.
bool GwVwSchrittmotorDlg::ShowInputs()
{
    KSchrittLauf::Switches sw;
    if (m_run.ReadSwitches(sw))
    {
        gwCp_TB_POS_ENDSCHALTER->set_value(sw.positiveLimit, 0);
        gwCp_TB_NEG_ENDSCHALTER->set_value(sw.negativeLimit, 0);
        gwCp_TB_REFERENZSCHALTER->set_value(sw.reference, 0);
        gwCp_TB_SERVO_READY->set_value(sw.servoReady, 0);
    }
    double position = 0;
    if (m_run.ReadPosition(position))
    {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.2f mm", position);
        gwCp_LB_POSITION->set_text(buf);
    }
    // The status word is queried only while a run is active; otherwise the tick saves that
    // command.
    return m_runActive && m_run.RunEnded();
}

int GwVwSchrittmotorDlg::Timer(GwCore*, GwEvent*, const GwUD&)
{
    return LiveTick(RefreshMs,
                    [this]
                    {
                        // a failed action of the user is followed up first: sent again or its error reported
                        if (iStatus != 0)
                            G_op_Online->RepeatLastCommand(Core());
                        const bool ended = OnRun(m_run, [this] { return ShowInputs(); });
                        // The controller ended the run by itself; StopRun brings the start text
                        // and the locked controls back, and its own result counts in the status
                        // test that follows.
                        if (ended)
                            StopRun();
                        if (iStatus == 0)
                            return true;
                        // Reached with any nonzero status, run or no run: the axis gets a stop
                        // before AfterCommand deals with the error.
                        StopRun();
                        AfterCommand();
                        return false;
                    });
}

// Space on a jog button starts the jog and any other key stops it, whichever control has the
// focus.
int GwVwSchrittmotorDlg::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    if (bBeendet || !e)
        return 1;
    TimerPause pause(this);
    OnRun(m_run,
          [&]
          {
              if (e->key() != GwKEY_SPACE)
              {
                  m_run.JogStop();
                  bTastenFahrt = 0;
              }
              else if (bTastenFahrt == 0 && IsStepperJog(c))
              {
                  m_run.JogStart(c == gwCp_PB_POSITIV);
                  bTastenFahrt = 1;
              }
          });
    return 1;
}

// Jogs only while mouse button 1 is held: the pressed state starts, the released state stops.
// Other buttons and controls are ignored.
int GwVwSchrittmotorDlg::Button(GwCore* c, GwEvent* e, const GwUD&)
{
    if (bBeendet || !e || e->button() != 1 || !IsStepperJog(c))
        return 1;
    TimerPause pause(this);
    OnRun(m_run,
          [&]
          {
              if (e->state() & GwSTATE_PRESSED)
                  m_run.JogStart(c == gwCp_PB_POSITIV);
              if (e->state() & GwSTATE_RELEASED)
                  m_run.JogStop();
          });
    return 1;
}

int GwVwSchrittmotorDlg::Leave(GwCore* c, GwEvent*, const GwUD&)
{
    if (bBeendet || !IsStepperJog(c))
        return 1;
    TimerPause pause(this);
    // sent whatever went before: the pointer left the button; no box while the axis may move
    QuietStop();
    return 1;
}

int GwVwSchrittmotorDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || bBeendet)
        return 1;
    TimerPause pause(this);
    // A jog switches error reports off, so they are switched on again for a command the user
    // clicks.
    G_op_Online->SetReportErrors(1);
    const GwString name = c->id();
    if (c == gwCp_PB_STARTSTOP)
        m_runActive ? StopRun() : StartRun();
    else if (name == "PB_BEENDEN")
    {
        if (m_runActive)
        {
            // The run is stopped before the message box opens, so the axis does not travel on
            // while the box waits for an answer.
            StopRun();
            OnlineShowMessage("MX_I_077", Core());
        }
        AfterCommand();
        return 1;
    }
    else if (name == "PB_HILFE")
        ShowHelp();
    else if (IsStepperJog(c))
    {
        // Activation of a jog button marks the end of a press, so it stops the axis and clears the
        // keyboard jog as well.
        OnRun(m_run, [this] { m_run.JogStop(); });
        bTastenFahrt = 0;
    }
    if (iStatus == -1)
        AfterCommand();
    return 1;
}

int GwVwSchrittmotorDlg::Value(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || bBeendet)
        return 1;
    TimerPause pause(this);
    if (c == gwCp_TB_REFERENZFAHRT || c == gwCp_TB_NOTFAHRT)
    {
        // one of the two runs is chosen
        GwCore* other = c == gwCp_TB_REFERENZFAHRT ? gwCp_TB_NOTFAHRT : gwCp_TB_REFERENZFAHRT;
        // Switching one run on switches the other off, and switching it off selects the other. If
        // the other is greyed, the toggle goes back on: the reference run cannot be switched off
        // on an axis without emergency run.
        if (ToggleOn(c))
            other->set_value(0, 0);
        else if (other->is_enabled())
            other->set_value(1, 0);
        else
            c->set_value(1, 0);
        UpdateStartButton();
        return 1;
    }
    if (!ChooseAxis(c))
        return 1;
    G_op_Online->SetReportErrors(1);
    // Mode and emergency permission belong to the axis just chosen, so both are determined anew.
    ShowReferenceMode();
    UpdateEmergencyRun();
    return 1;
}

void GwVwSchrittmotorDlg::Open(GwCore* parent, bool emergencyRun)
{
    OOnline* o = G_op_Online;
    if (!o)
        return;
    ControllerInfo info{};
    o->GetControllerInfo(&info);
    const auto offered = KSchrittLauf::OfferedAxes(info);
    // Checked before anything is stopped or confirmed, so that a controller without a suitable
    // axis only brings a message.
    if (!offered[0] && !offered[1] && !offered[2] && !offered[3])
    {
        OnlineShowMessage("MX_I_035", parent);
        return;
    }
    OpenOnlineDialog(parent, "MX_I_065",
                     [parent, emergencyRun]
                     {
                         auto* d = new GwVwSchrittmotorDlg("DF_SCHRITTMOTOR", parent);
                         // Set after construction, which is early enough because only Show reads
                         // it.
                         d->m_emergencyFirst = emergencyRun;
                         return d;
                     });
}

const GwFuncDesc* GwVwSchrittmotorDlg::Callbacks()
{
    // Static, so the table is built once and outlives the call.
    static const OnlineDialogCallbacks rows("GwVwSchrittmotorDlg");
    return rows.Table();
}

void CommissioningInstallStepper()
{
    gw_def_mgr()->use_func_desc(GwVwSchrittmotorDlg::Callbacks());
    RegisterOnlineDialogCommand<[](GwCore* parent, int) { GwVwSchrittmotorDlg::Open(parent); }>(
        kCmdStepperMotor);
    // Both commands open the same dialog; they differ only in the flag that preselects the
    // emergency run.
    RegisterOnlineDialogCommand<[](GwCore* parent, int) { GwVwSchrittmotorDlg::Open(parent, true); }>(
        kCmdEmergencyRun);
}
