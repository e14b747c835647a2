/*
 * Turns the events of the calibration dialog into steps of a KKalibLauf and shows what comes back.
 * The set-up finds the controls, chooses an axis and reads its calibration; from then on the timer
 * refreshes the position, the calibrate button carries out the current step, and a change of axis
 * starts over at the first point. The step lives in m_run, and ShowStep paints toggles, length
 * field and button text from it. After controller work Failed is asked, which closes the dialog on
 * a nonzero iStatus.
 */
#include "ONLINE/commissioning/kalib_dlg.h"

#include <cstdio>
#include <string>

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwrcmgr.h"
#include "gw/gwconv.h"
#include "ONLINE/commissioning/comm_opcodes.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"

namespace
{
constexpr int kTextTakePoint = 89, kTextStoreLength = 90;
// "X  " before the number of the position label
constexpr std::size_t kAxisPrefix = 3;

std::string point_text(double v, const char* unit)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%1.2f %s", v, unit);
    return buf;
}
} // namespace

unsigned GwVwKalibDlg::RefreshMs = 300;

GwVwKalibDlg::GwVwKalibDlg(const GwString& resourceName, GwCore* parent)
    : GwVwOnlineDlg(resourceName, parent), m_run(G_op_Online)
{
    // The controller is already queried here, before the window is shown. A failure stays in
    // iStatus, where Show finds it through Failed.
    MapToInterfaceObject();
}

GwVwKalibDlg::~GwVwKalibDlg() = default;

int GwVwKalibDlg::MapToInterfaceObject()
{
    if (!MapOnlineControls())
        return 1;
    FindAll({{&gwCp_TB_1, "TB_1"},
             {&gwCp_TB_2, "TB_2"},
             {&gwCp_TB_L, "TB_L"},
             {&gwCp_LB_1, "LB_1"},
             {&gwCp_LB_2, "LB_2"},
             {&gwCp_FB_L, "FB_L"},
             {&gwCp_LB_POSITION, "LB_POSITION"},
             {&gwCp_PB_KALIBRIEREN, "PB_KALIBRIEREN"}});
    // Covers both look-ups, the axis toggles of the base class and the controls above. The display
    // methods use these pointers without a null test, so nothing may be shown after a miss.
    if (iStatus != 0)
        return 1;
    // Must come before ReadCalibration, which works on the axis chosen here.
    SelectFirstAvailableAxis();
    SetOnlineText(gwCp_PB_KALIBRIEREN, kTextTakePoint);
    ReadCalibration();
    return 1;
}

void GwVwKalibDlg::ReadCalibration()
{
    OnRun(m_run, [this] { return m_run.ReadCalibration(); });
    ShowCalibration();
    ShowStep();
}

void GwVwKalibDlg::ShowCalibration()
{
    const char* unit = m_run.Unit();
    gwCp_LB_1->set_text(point_text(m_run.Point1(), unit).c_str());
    gwCp_LB_2->set_text(point_text(m_run.Point2(), unit).c_str());
    SetNumber(gwCp_FB_L, m_run.Length());
    gwCp_FB_L->set_suffix(unit);
    ShowPosition();
}

void GwVwKalibDlg::ShowPosition()
{
    gwCp_LB_POSITION->set_text(m_run.PositionText().c_str());
}

// The current step's toggle on and the only one enabled; the length is entered in its own step.
void GwVwKalibDlg::ShowStep()
{
    const KKalibLauf::Step step = m_run.CurrentStep();
    const std::pair<GwCore*, KKalibLauf::Step> toggles[] = {{gwCp_TB_1, KKalibLauf::kFirstPoint},
                                                            {gwCp_TB_2, KKalibLauf::kSecondPoint},
                                                            {gwCp_TB_L, KKalibLauf::kLength}};
    for (auto [t, s] : toggles)
    {
        t->set_value(s == step ? 1 : 0, 0);
        s == step ? t->enable() : t->disable();
    }
    step == KKalibLauf::kLength ? gwCp_FB_L->enable() : gwCp_FB_L->disable();
    SetOnlineText(gwCp_PB_KALIBRIEREN, step == KKalibLauf::kLength ? kTextStoreLength : kTextTakePoint);
}

std::string GwVwKalibDlg::TakeStep(const std::string& shown, double p)
{
    std::string refused;
    const KKalibLauf::Step step = m_run.CurrentStep();
    if (step == KKalibLauf::kFirstPoint)
    {
        refused = m_run.TakeFirstPoint(p);
        // The label changes only for an accepted point, so a refused one leaves the former value
        // on display.
        if (refused.empty())
            gwCp_LB_1->set_text(shown.c_str());
    }
    else if (step == KKalibLauf::kSecondPoint)
    {
        refused = m_run.TakeSecondPoint(p);
        if (refused.empty())
        {
            gwCp_LB_2->set_text(shown.c_str());
            // Proposes the distance of the two points as the length: 20.00 and 180.00 give 160,
            // which the user then replaces by the measured value.
            SetNumber(gwCp_FB_L, m_run.ProposedLength());
        }
    }
    else
    {
        double length = 0;
        GetDouble(gwCp_FB_L, &length);
        refused = m_run.StoreLength(length);
        // StoreLength returns a text for a refusal and for success alike, so acceptance is
        // recognised by the step having gone back to the first point. A refused entry stays in the
        // field as typed.
        if (m_run.CurrentStep() == KKalibLauf::kFirstPoint)
            SetNumber(gwCp_FB_L, length);
    }
    return refused;
}

void GwVwKalibDlg::PerformStep()
{
    // what the label shows is what is taken: "X  12.50 mm" gives "12.50 mm" and 12.5
    const std::string shown = gwCp_LB_POSITION->text().c_str();
    // A text shorter than the prefix would make substr throw, hence the size test. The value has
    // the label's two decimals: a position of 12.504 is taken as 12.5.
    const std::string s = shown.size() > kAxisPrefix ? shown.substr(kAxisPrefix) : std::string();
    const double p = GwAtof(s.c_str());
    const std::string message = OnRun(m_run, [&] { return TakeStep(s, p); });
    ShowStep();
    // On a failure the dialog is already closing, so no step message follows.
    if (Failed())
        return;
    // a refused step stays where it was; the stored calibration is confirmed
    if (!message.empty())
        OnlineShowMessage(message.c_str(), Core());
}

int GwVwKalibDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    // Cleared before Failed is asked, because Failed sets it again when the set-up went wrong; the
    // timer then never starts.
    bBeendet = 0;
    if (Core() && !Failed())
        Core()->start_timer(RefreshMs);
    return 1;
}

int GwVwKalibDlg::Hide(GwCore*, GwEvent*, const GwUD&)
{
    // The timer goes first, so no position query follows once the controller has been told to
    // leave its online-dialog mode.
    if (Core())
        Core()->stop_timer();
    OnRun(m_run, [this] { m_run.Leave(); });
    return 1;
}

int GwVwKalibDlg::Timer(GwCore*, GwEvent*, const GwUD&)
{
    return LiveTick(RefreshMs,
                    [this]
                    {
                        OnRun(m_run, [this] { return m_run.ReadPosition(); });
                        ShowPosition();
                        // False keeps LiveTick from starting the timer again, so a failed query is
                        // not repeated.
                        return !Failed();
                    });
}

int GwVwKalibDlg::Activate(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (Ended(c))
        return 1;
    const GwString name = c->id();
    // Keeps the position refresh out of the step's transactions; the timer resumes when the
    // function returns.
    TimerPause pause(this);
    G_op_Online->SetReportErrors(1);
    // Returns before the jog handling, as PerformStep has already asked Failed.
    if (c == gwCp_PB_KALIBRIEREN)
    {
        PerformStep();
        return 1;
    }
    if (name == "PB_HILFE")
        ShowHelp();
    // The base class sends the stop for the jog buttons; the single-step buttons are handled
    // below, and Failed then judges both.
    GwVwOnlineDlg::Activate(c, e, ud);
    if (name == "PB_VOR1" || name == "PB_RUECK1")
        StepJog(name == "PB_VOR1");
    Failed();
    return 1;
}

int GwVwKalibDlg::Value(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || bBeendet)
        return 1;
    TimerPause pause(this);
    if (c == gwCp_TB_1 || c == gwCp_TB_2 || c == gwCp_TB_L)
    {
        // the step is the controller's progress, not a choice: a click leaves it as it is
        ShowStep();
        return 1;
    }
    // False for other controls and for a toggle being switched off; neither needs a new
    // calibration read.
    if (!ChooseAxis(c))
        return 1;
    SetOnlineText(gwCp_PB_KALIBRIEREN, kTextTakePoint);
    G_op_Online->SetReportErrors(1);
    // Goes back to the first step: points taken on the former axis do not carry over.
    ReadCalibration();
    Failed();
    return 1;
}

void GwVwKalibDlg::Open(GwCore* parent)
{
    OpenOnlineDialog(parent, "MX_I_065", [parent] { return new GwVwKalibDlg("DF_KALIBRIEREN", parent); });
}

const GwFuncDesc* GwVwKalibDlg::Callbacks()
{
    // Static because the table handed out points into this object.
    static const OnlineDialogCallbacks rows("GwVwKalibDlg");
    return rows.Table();
}

void CommissioningInstallCalibration()
{
    gw_def_mgr()->use_func_desc(GwVwKalibDlg::Callbacks());
    RegisterOnlineDialogCommand<[](GwCore* parent, int) { GwVwKalibDlg::Open(parent); }>(kCmdCalibration);
}
