/*
 * Lets the user pick an axis, shows its loads and conducts an identification run on it, with the
 * work itself done by m_run. A start arms a timer; each tick advances the run, updates progress
 * and text and arms the timer again. The run ends either by a tick's own result or by
 * StopIdentification, called from the buttons or on hiding, and both ways return to the display
 * through ShowIdle. The dialog and m_run each keep an axis and a status, which are copied between
 * them by hand, so a change of axis must be passed on before m_run is used.
 */
#include "ONLINE/commissioning/ident_dlg.h"

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "ONLINE/commissioning/comm_opcodes.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"

namespace
{
constexpr int kTextIdle = 91, kTextRunning = 92, kTextStart = 106, kTextStop = 107;
constexpr unsigned kTickMs = 500;

GwCore* child(GwCore* w, const char* name)
{
    return w ? w->child(name) : nullptr;
}
} // namespace

GwVwIdentDlg::GwVwIdentDlg(const GwString& resourceName, GwCore* parent)
    : GwVwOnlineDlg(resourceName, parent), m_run(G_op_Online)
{
    MapToInterfaceObject();
}

GwVwIdentDlg::~GwVwIdentDlg() = default;

// The order matters: the controls are looked up first, then an axis is selected, then it is handed
// to m_run, because InitDisplay reads the loads through m_run.
int GwVwIdentDlg::MapToInterfaceObject()
{
    GwVwOnlineDlg::MapToInterfaceObject();
    GwCore* w = Core();
    if (!w)
        return 1;
    // a missing control only leaves its part of the dialog out
    LookUpControls(w, {{&gwCp_FB_WERKZEUGLAST, "FB_WERKZEUGLAST"},
                       {&gwCp_FB_NUTZLAST, "FB_NUTZLAST"},
                       {&gwCp_FB_GRUNDLAST, "FB_GRUNDLAST"},
                       {&gwCp_TB_1, "TB_1"},
                       {&gwCp_TB_2, "TB_2"},
                       {&gwCp_TB_3, "TB_3"},
                       {&gwCp_FB_1, "FB_1"},
                       {&gwCp_PB_STARTSTOP, "PB_STARTSTOP"},
                       {&gwCp_LB_1, "LB_1"}});
    SelectFirstAvailableAxis();
    // Remembers which axis toggles exist and are enabled at opening. EnableInputs relies on this
    // both to leave unavailable axes disabled after a run and to use Toggle(i) without a null
    // check.
    for (int i = 0; i < 4; ++i)
        m_offered[i] = Toggle(i) && Toggle(i)->is_enabled();
    m_run.iAchse = iAchse;
    InitDisplay();
    gwPI_PI_1 = child(w, "PI_IDENT");
    if (gwPI_PI_1)
        gwPI_PI_1->hide();
    if (gwCp_FB_1)
        gwCp_FB_1->set_callback(GwCB_FOCUSOUT, GwCallback(&GwVwIdentDlg::FocusOut_CB), GwUD());
    return 1;
}

void GwVwIdentDlg::SetState(int textNumber, const char*)
{
    SetOnlineText(gwCp_LB_1, textNumber);
}

void GwVwIdentDlg::InitDisplay()
{
    GwCore* w = Core();
    if (GwCore* l = child(w, "LB_3"))
        l->set_text("");
    if (GwCore* l = child(w, "LB_2"))
        l->hide();
    if (gwCp_TB_1)
        gwCp_TB_1->set_value(1);
    SetState(kTextIdle, "black");
    SetOnlineText(gwCp_PB_STARTSTOP, kTextStart);
    OnRun(m_run, [this] { m_run.ReadLoads(); });
    ShowLoads();
}

// The payload appears twice: as a load of the axis and as the starting value of FB_1, the entry
// for a partial payload. All four fields share the unit that m_run reports.
void GwVwIdentDlg::ShowLoads()
{
    const char* unit = m_run.InertiaUnit() ? "1e-4 kgm\xB2" : "kg";
    const std::pair<GwCore*, double> fields[] = {{gwCp_FB_WERKZEUGLAST, m_run.ToolLoad()},
                                                 {gwCp_FB_NUTZLAST, m_run.Payload()},
                                                 {gwCp_FB_GRUNDLAST, m_run.BaseLoad()},
                                                 {gwCp_FB_1, m_run.Payload()}};
    for (auto [f, v] : fields)
        if (f)
        {
            SetNumber(f, v);
            f->set_suffix(unit);
        }
    if (iStatus == -1 && Core())
        Core()->hide(); // the link is gone: the dialog ends
}

int GwVwIdentDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    // the opener rests the polling around the whole dialog
    SetOnlineDialogMode(true);
    return 1;
}

int GwVwIdentDlg::Hide(GwCore*, GwEvent*, const GwUD&)
{
    // Catches a hide that did not come through PB_BEENDEN, which stops the run itself beforehand.
    // The run is stopped before the online dialog mode is switched off.
    if (m_run.Running())
        StopIdentification(true, nullptr);
    SetOnlineDialogMode(false);
    return 1;
}

void GwVwIdentDlg::EnableInputs(bool enable)
{
    for (int i = 0; i < 4; ++i)
        if (m_offered[i])
            enable ? Toggle(i)->enable() : Toggle(i)->disable();
    for (GwCore* c : {gwCp_TB_1, gwCp_TB_2, gwCp_TB_3, gwCp_FB_1})
        if (c)
            enable ? c->enable() : c->disable();
}

// TB_2 is looked at first, then TB_3; with neither on, the first kind is run. Only the second kind
// reads FB_1, the others pass a partial payload of 0.
void GwVwIdentDlg::StartIdentification()
{
    KIdentLauf::Kind kind = KIdentLauf::kKind1;
    double partial = 0;
    if (ToggleOn(gwCp_TB_2))
    {
        kind = KIdentLauf::kKind2;
        GetDouble(gwCp_FB_1, &partial);
    }
    else if (ToggleOn(gwCp_TB_3))
        kind = KIdentLauf::kKind3;
    m_run.iAchse = iAchse;
    std::string message;
    const bool started = m_run.Start(kind, partial, message);
    // The message does not depend on the result: Start may leave one whether or not the run began.
    if (!message.empty())
        OnlineShowMessage(message.c_str(), Core());
    if (started)
    {
        SetState(kTextRunning, "red");
        SetOnlineText(gwCp_PB_STARTSTOP, kTextStop);
        EnableInputs(false);
        if (gwPI_PI_1)
        {
            gwPI_PI_1->set_start(0);
            // Progress() is put into this control unscaled, so its range has to fit 0 to 65535.
            gwPI_PI_1->set_end(65535);
            gwPI_PI_1->set_dvalue(0);
            gwPI_PI_1->show();
        }
        Core()->start_timer(kTickMs);
    }
    if (GwCore* l = child(Core(), "LB_2"))
        l->show();
}

// Changes only the display. The callers have already stopped the timer, and the run must be over
// before the inputs are enabled again.
void GwVwIdentDlg::ShowIdle()
{
    if (gwPI_PI_1)
        gwPI_PI_1->hide();
    EnableInputs(true);
    SetState(kTextIdle, "black");
    SetOnlineText(gwCp_PB_STARTSTOP, kTextStart);
    if (GwCore* l = child(Core(), "LB_3"))
        l->set_text("");
    if (GwCore* l = child(Core(), "LB_2"))
        l->hide();
}

// The text itself holds the blink state: empty becomes the running text, anything else becomes
// empty. At one call per 500 ms tick, a full cycle takes one second.
void GwVwIdentDlg::Blink()
{
    if (gwCp_LB_1)
        gwCp_LB_1->set_text(gwCp_LB_1->text().empty() ? OnlineText(kTextRunning) : GwString(""));
}

// The timer is stopped and both buttons are disabled first, because the pass set below looks at
// events while Stop is still working; a tick or a second press could otherwise come in between. A
// null message ends the run without a box.
void GwVwIdentDlg::StopIdentification(bool sendStop, const char* message)
{
    if (Core())
        Core()->stop_timer();
    GwCore* end = child(Core(), "PB_BEENDEN");
    for (GwCore* b : {end, gwCp_PB_STARTSTOP})
        if (b)
            b->disable();
    m_run.SetPass(
        [this]
        {
            Blink();
            if (Core())
                Core()->peek_event();
        });
    m_run.Stop(sendStop);
    // The pass captures this dialog and is meant for the stop alone, so it is removed before m_run
    // is used for anything else.
    m_run.SetPass(nullptr);
    for (GwCore* b : {end, gwCp_PB_STARTSTOP})
        if (b)
            b->enable();
    ShowIdle();
    if (message)
        OnlineShowMessage(message, Core());
}

int GwVwIdentDlg::Timer(GwCore*, GwEvent*, const GwUD&)
{
    if (!Core())
        return 1;
    // Each tick is a single shot: the timer is armed again only after Tick has returned and
    // reported the run as going on, so a slow tick is not overtaken by the next.
    Core()->stop_timer();
    if (!m_run.Running())
        return 1;
    const KIdentLauf::TickResult r = m_run.Tick();
    // An empty valve text leaves the last one standing; ShowIdle clears it at the end.
    if (GwCore* l = child(Core(), "LB_3"); l && !m_run.ValveText().empty())
        l->set_text(m_run.ValveText().c_str());
    if (r == KIdentLauf::kTickRunning)
    {
        if (gwPI_PI_1)
            gwPI_PI_1->set_dvalue(m_run.Progress());
        Blink();
        Core()->start_timer(kTickMs);
        return 1;
    }
    // the run has stopped itself (payload back, controller told): show the idle state and why
    ShowIdle();
    OnlineShowMessage(KIdentLauf::Message(r), Core());
    return 1;
}

int GwVwIdentDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c)
        return 1;
    const GwString name = c->id();
    if (name == "PB_STARTSTOP")
    {
        // One button serves both purposes; the run's state decides, not the button's text.
        if (m_run.Running())
            StopIdentification(true, nullptr);
        else
            StartIdentification();
    }
    else if (name == "PB_BEENDEN")
    {
        if (m_run.Running())
            StopIdentification(true, "MX_I_075");
        Core()->hide();
    }
    else if (name == "PB_HILFE")
        ShowHelp();
    return 1;
}

int GwVwIdentDlg::Value(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || !Core())
        return 1;
    Core()->stop_timer();
    if (ChooseAxis(c))
    {
        // the payload goes back to the axis chosen so far, then the new one's loads are shown
        m_run.iStatus = iStatus;
        // m_run still holds the previous axis here. When changing from axis 0 to 2, the payload is
        // written back for 0, and only then is m_run set to 2 and read; assigning the axis earlier
        // would write the old payload to the new axis.
        m_run.WritePayloadBack();
        m_run.iAchse = iAchse;
        iStatus = m_run.ReadLoads();
        ShowLoads();
    }
    else if (c == gwCp_FB_1)
    {
        // A changed partial payload selects the second kind, the only one for which
        // StartIdentification reads this field.
        if (gwCp_TB_2)
            gwCp_TB_2->set_value(1, 1);
    }
    else if (c == gwCp_TB_1 || c == gwCp_TB_2 || c == gwCp_TB_3)
    {
        // one kind at a time
        if (ToggleOn(c))
            for (GwCore* t : {gwCp_TB_1, gwCp_TB_2, gwCp_TB_3})
                if (t && t != c)
                    t->set_value(0);
    }
    return 1;
}

// Runs when FB_1 loses the focus, so a half-typed number is not judged. A value m_run does not
// allow is answered with a beep and replaced by the current payload.
int GwVwIdentDlg::CheckLoadEntry(GwCore* c)
{
    if (c != gwCp_FB_1)
        return 1;
    double v = 0;
    GetDouble(c, &v);
    if (!m_run.PartialPayloadAllowed(v))
    {
        GwSound::beep();
        SetNumber(c, m_run.Payload());
    }
    return 1;
}

// Registered as a plain callback without an object, so the dialog is found from the control; a
// control in another kind of view is ignored.
int GwVwIdentDlg::FocusOut_CB(GwCore* c, GwEvent*, const GwUD&)
{
    auto* d = dynamic_cast<GwVwIdentDlg*>(GwView::ViewFromCore(c));
    return d ? d->CheckLoadEntry(c) : 1;
}

void GwVwIdentDlg::Open(GwCore* parent)
{
    OpenOnlineDialog(parent, "MX_I_063", [parent] { return new GwVwIdentDlg("DF_IDENTIFIKATION", parent); });
}

const GwFuncDesc* GwVwIdentDlg::Callbacks()
{
    // Static, so the table is built on the first call and stays valid after the return.
    static const OnlineDialogCallbacks rows("GwVwIdentDlg");
    return rows.Table();
}
