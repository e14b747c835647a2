/*
 * Runs the valve test of one axis as a dialog: button, key, timer and toggle events become calls
 * on m_run, which talks to the controller, and on m_bild, which draws the axis. The constructor
 * already starts the test through MapToInterfaceObject, InitDrawingAreas and StartValveTest, and
 * iStatus = -1 marks a dialog that cannot run. Show then starts the timer, and a tick reads the
 * axis, shows the set voltage and moves the picture. Once Hide has set bBeendet, later input
 * events do nothing. Ending the test or changing the axis stops the timer first.
 */
#include "ONLINE/commissioning/ventil_dlg.h"

#include <cstring>

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwdc.h"
#include "gw/gwrcmgr.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/observation/beobachten.h"

namespace
{
constexpr int kCmdValveTestFirst = 724; // axis X; 725 .. 727 for Y, Z, U
constexpr int kTextAxisX = 47;          // 48 .. 50 for Y, Z, U

bool is(GwCore* c, const char* name)
{
    return c && c->id() == name;
}
// Without a link, a domain or an observation the answer is no. The constructor asks once and hands
// the result to m_run, so a later change of mode does not reach a running test.
bool test_mode()
{
    PDCcKAchsenSteuern* d = G_op_Online ? G_op_Online->Domain() : nullptr;
    return d && d->Observation() && d->Observation()->TestMode() != 0;
}
bool valve_control()
{
    PDCcKAchsenSteuern* d = G_op_Online ? G_op_Online->Domain() : nullptr;
    return d && d->ValveControl() != 0;
}
} // namespace

unsigned GwVwVentiltestDlg::TickMs = 100;
unsigned GwVwVentiltestDlg::StartWaitMs = 200;

GwVwVentiltestDlg::GwVwVentiltestDlg(const GwString& resourceName, GwCore* parent, int axisIndex)
    : GwVwOnlineDlg(resourceName, parent), m_run(G_op_Online, axisIndex, test_mode(), valve_control())
{
    // An axis is held as one bit: index 2 gives 4. m_run masks the index in the same way, so both
    // start with the same axis.
    iAchse = 1 << (axisIndex & 3);
    // the warnings stand alone; what ends or stops the test speaks from the dialog
    m_run.SetAsk([this](const char* id)
                 { return OnlineShowMessage(id, std::strncmp(id, "MX_W_", 5) == 0 ? nullptr : Core()); });
    if (GwCore* w = Core())
    {
        const GwString axis = OnlineText(kTextAxisX + (axisIndex & 3));
        if (!axis.empty())
            w->set_title((std::string(w->title().c_str()) + "  " + axis.c_str()).c_str());
    }
    // This already starts the test and may show its warning, so the callback above has to be set
    // before it.
    MapToInterfaceObject();
}

GwVwVentiltestDlg::~GwVwVentiltestDlg()
{
    // the test never outlives its dialog, whichever way the dialog went
    m_run.Close();
    // The callback holds a pointer to this dialog, while m_run's own destructor calls Close once
    // more after this body.
    m_run.SetAsk(nullptr);
}

// The return value is 1 on each path; only iStatus tells whether the dialog can run. With no link
// it returns before StartValveTest, so no command is tried.
int GwVwVentiltestDlg::MapToInterfaceObject()
{
    GwCore* w = Core();
    if (!w || !G_op_Online)
    {
        iStatus = -1;
        return 1;
    }
    if (GwVwOnlineDlg::MapToInterfaceObject() != 0)
        iStatus = -1;
    gwCp_CN_LINEAR = w->child("CN_LINEAR");
    gwCp_CN_ROT = w->child("CN_ROT");
    gwCp_DA_LINEAR = gwCp_CN_LINEAR ? gwCp_CN_LINEAR->child("DA_ACHSE") : nullptr;
    gwCp_DA_ROT = gwCp_CN_ROT ? gwCp_CN_ROT->child("DA_DREHACHSE") : nullptr;
    gwCp_LB_SOLLWERT = w->child("LB_SOLLWERT");
    // A failed base mapping ends here, before anything is asked of the controller.
    if (iStatus == -1)
        return 1;
    // the axes the valve test can drive stay to choose; the one the command named is chosen
    ControllerInfo info{};
    G_op_Online->GetControllerInfo(&info);
    for (int i = 0; i < 4; ++i)
    {
        GwCore* t = Toggle(i);
        if (t && !AxisUsable(info, i) && (1 << i) != iAchse)
            t->disable();
        if (t)
            t->set_value((1 << i) == iAchse ? 1 : 0, 0);
    }
    InitDrawingAreas();
    return 1;
}

void GwVwVentiltestDlg::InitDrawingAreas()
{
    // Both areas are required whatever the axis, because a toggle can later switch between a
    // linear and a rotary one.
    if (!gwCp_DA_LINEAR || !gwCp_DA_ROT || !gwCp_LB_SOLLWERT)
    {
        // a layout without its picture or its display cannot run the test
        iStatus = -1;
        return;
    }
    const GwDimension d = gwCp_DA_LINEAR->dimension();
    m_bild.SetArea(d.width(), d.height());
    StartValveTest();
}

void GwVwVentiltestDlg::StartValveTest()
{
    // The old stroke is read first because Start overwrites it. If the start fails, the containers
    // and the display stay as they were, and the caller finds out through IsReady.
    const double oldStroke = m_run.Stroke();
    m_run.iAchse = iAchse;
    m_run.Start();
    iStatus = m_run.iStatus;
    if (!m_run.IsReady())
        return;
    m_bild.ScaleDrawn(m_run.Stroke(), oldStroke);
    if (m_run.AxisKind() == KVentilBild::kRotary)
        m_bild.ForgetRotary();
    // A space key still down from the previous axis counts as a new press on this one.
    m_keyHold = 0;
    PlaceContainers();
    ShowSetValue();
}

void GwVwVentiltestDlg::PlaceContainers()
{
    // the one that goes first, so the window never holds both
    const bool rotary = m_run.AxisKind() == KVentilBild::kRotary;
    GwCore* shown = rotary ? gwCp_CN_ROT : gwCp_CN_LINEAR;
    GwCore* hidden = rotary ? gwCp_CN_LINEAR : gwCp_CN_ROT;
    if (hidden)
        hidden->hide();
    if (shown)
        shown->show();
}

GwCore* GwVwVentiltestDlg::MovingArea() const
{
    return m_run.AxisKind() == KVentilBild::kRotary ? gwCp_DA_ROT : gwCp_DA_LINEAR;
}

void GwVwVentiltestDlg::ShowSetValue()
{
    if (gwCp_LB_SOLLWERT)
        gwCp_LB_SOLLWERT->set_text(m_run.SetValueText().c_str());
}

void GwVwVentiltestDlg::End(bool withMessage)
{
    // The timer stops first: Finish waits and may show a message, and a tick let in meanwhile
    // would find the test unfinished and send commands of its own.
    if (Core())
        Core()->stop_timer();
    m_run.Finish(withMessage);
    ShowSetValue();
    AfterCommand();
}

void GwVwVentiltestDlg::StopHolding()
{
    // With the second argument false Hold drops both directions, so the first has no effect.
    // Clearing m_keyHold lets the next space key count as a fresh press.
    m_run.Hold(true, false);
    m_keyHold = 0;
}

// ---- drawing --------------------------------------------------------------------------------------------

int GwVwVentiltestDlg::DrawAxis(GwCore* c, GwEvent*, const GwUD&)
{
    GwBaseDC* dc = c ? c->device() : nullptr;
    if (!dc)
        return 1;
    GwDeviceLock lock(dc);
    KVentilKitFlaeche s(dc);
    const bool rotary = m_run.AxisKind() == KVentilBild::kRotary;
    // The linear picture's anchors depend on the area's size, which may have changed since the
    // last drawing. The rotary one is centred from the surface whenever it is painted.
    if (c == gwCp_DA_LINEAR)
        m_bild.SetArea(s.Width(), s.Height());
    // The area of the other kind is only blanked, so no picture of an earlier axis stays in it.
    if (c != MovingArea())
    {
        s.Fill("white");
        return 1;
    }
    // before the first reading only the still part: the moving part then appears where it stands
    if (bErsteAnzeige && !rotary)
        m_bild.DrawAxis(s, m_run.AxisKind());
    else if (!bErsteAnzeige)
        m_bild.Redraw(s, m_run.AxisKind(), m_run.Stroke(), m_run.DisplayLength());
    else
        s.Fill("white");
    return 1;
}

void GwVwVentiltestDlg::Animate()
{
    GwCore* area = MovingArea();
    GwBaseDC* dc = area ? area->device() : nullptr;
    // Without a device m_bild is not called and keeps its last drawn place, so a later tick draws
    // the whole way from there.
    if (!dc)
        return;
    GwDeviceLock lock(dc);
    KVentilKitFlaeche s(dc);
    m_bild.Animate(s, m_run.AxisKind(), m_run.Position(), m_run.Stroke(), m_run.DisplayLength(),
                   m_run.Offset());
}

// ---- event operations -----------------------------------------------------------------------------------

int GwVwVentiltestDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    bBeendet = 0;
    // A dialog that is not ready gets no timer, so no tick reaches its run.
    if (Core() && IsReady())
        Core()->start_timer(StartWaitMs);
    return 1;
}

int GwVwVentiltestDlg::Hide(GwCore*, GwEvent*, const GwUD&)
{
    // Stopped before the run is closed, so that no tick falls between the finishing commands.
    if (Core())
        Core()->stop_timer();
    // however the window went, the valve goes back to rest with it
    m_run.Close();
    bBeendet = 1;
    return 1;
}

int GwVwVentiltestDlg::Timer(GwCore*, GwEvent*, const GwUD&)
{
    return LiveTick(TickMs,
                    [this]
                    {
                        // iStatus and the voltage are taken over before the result is looked at,
                        // so a tick that ended the test still leaves both up to date for
                        // AfterCommand.
                        const bool going = m_run.Tick();
                        iStatus = m_run.iStatus;
                        ShowSetValue();
                        if (!going)
                        {
                            AfterCommand();
                            return false;
                        }
                        if (bErsteAnzeige)
                        {
                            // The first reading sets where the movement starts. A cylinder begins
                            // at 0, where its rod is already drawn, and runs out to its position.
                            // The others begin at their real position, so a slide at 60 does not
                            // sweep in from the initial 112.
                            m_bild.SetDrawn(m_run.AxisKind() == KVentilBild::kCylinder ? 0.0
                                                                                       : m_run.Position());
                            bErsteAnzeige = false;
                        }
                        Animate();
                        return !bBeendet;
                    });
}

int GwVwVentiltestDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || bBeendet)
        return 1;
    if (is(c, "PB_HILFE"))
    {
        ShowHelp();
        return 1;
    }
    if (is(c, "PB_BEENDEN"))
    {
        End(true);
        return 1;
    }
    // Activating a jog button only ends the hold: its steps are made by the ticks while it is
    // down.
    if (IsJogButton(c))
    {
        StopHolding();
        return 1;
    }
    if (is(c, "PB_VOR1") || is(c, "PB_RUECK1"))
    {
        // The pause lasts to the end of this block, so that no tick sends commands between those
        // of the step. A failed step is not ended here: the next Tick finds the status -1 and
        // finishes the test.
        TimerPause pause(this);
        m_run.Step(is(c, "PB_VOR1"));
        iStatus = m_run.iStatus;
        ShowSetValue();
    }
    return 1;
}

int GwVwVentiltestDlg::Close(GwCore*, GwEvent*, const GwUD&)
{
    // After Hide the run is already closed, and a second finish with its message is left out.
    if (!bBeendet)
        End(true);
    return 1;
}

int GwVwVentiltestDlg::Button(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!e || bBeendet || e->button() != 1)
        return 1;
    // A press only notes the direction; the steps follow with the ticks. A release ends the hold
    // whichever button it is reported for.
    if (e->state() & GwSTATE_PRESSED)
    {
        if (c == gwCp_PB_VOR2)
            m_run.Hold(true, true);
        if (c == gwCp_PB_RUECK2)
            m_run.Hold(false, true);
    }
    if (e->state() & GwSTATE_RELEASED)
        StopHolding();
    return 1;
}

int GwVwVentiltestDlg::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!e || bBeendet)
        return 1;
    // -1 raises the voltage and 1 lowers it, the same signs m_run uses for its direction. Space on
    // another control gives 0, and that, like any other key, ends a hold.
    const int dir = c == gwCp_PB_VOR2 ? -1 : c == gwCp_PB_RUECK2 ? 1 : 0;
    if (e->key() != GwKEY_SPACE || dir == 0)
    {
        StopHolding();
        return 1;
    }
    // a held key repeats: the reference of the movement check is taken once
    if (m_keyHold != dir)
    {
        // Hold sets the reference to the current position. Called on each repeat it would follow a
        // moving axis, and the check could miss its limit.
        m_run.Hold(dir < 0, true);
        m_keyHold = dir;
    }
    return 1;
}

int GwVwVentiltestDlg::Leave(GwCore*, GwEvent*, const GwUD&)
{
    // A button left while pressed may not report its release, so leaving counts as one.
    StopHolding();
    return 1;
}

int GwVwVentiltestDlg::Value(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || bBeendet || !Core() || !ChooseAxis(c))
        return 1;
    Core()->stop_timer();
    // the old axis is finished with its message before the new one starts with its warning
    m_run.Finish(true);
    StartValveTest();
    if (!IsReady())
    {
        AfterCommand();
        return 1;
    }
    // The new axis may be of another kind and use the other container, so both areas are asked to
    // redraw.
    for (GwCore* area : {gwCp_DA_LINEAR, gwCp_DA_ROT})
        if (area)
            area->redraw();
    Core()->start_timer(StartWaitMs);
    return 1;
}

// ---- the opener -------------------------------------------------------------------------------------------

void GwVwVentiltestDlg::Open(GwCore* parent, int axisIndex)
{
    // The dialog is built inside the function handed over, not before the call, because building
    // it already starts the test.
    OpenOnlineDialog(parent, "MX_I_064",
                     [parent, axisIndex]
                     { return new GwVwVentiltestDlg("DF_VENTILTEST", parent, axisIndex); });
}

const GwFuncDesc* GwVwVentiltestDlg::Callbacks()
{
    using D = GwVwVentiltestDlg;
    // Built on the first call and kept for the program's life, so the returned table stays valid
    // after it was registered.
    static const OnlineDialogCallbacks rows("GwVwVentiltestDlg",
                                            {{"GwVwVentiltestDlg::Expose_CB", Trampoline<D, &D::DrawAxis>}});
    return rows.Table();
}

void GwVwVentiltestDlg::Install()
{
    gw_def_mgr()->use_func_desc(Callbacks());
    // The handler is a template argument and cannot capture the loop's axis, so it works it out
    // from the command: 726 gives axis 2.
    for (int axis = 0; axis < 4; ++axis)
        RegisterOnlineDialogCommand<[](GwCore* parent, int id) { Open(parent, id - kCmdValveTestFirst); }>(
            kCmdValveTestFirst + axis);
}
