/*
 * Takes the actual position of an axis and stores it, either in a named entry of a position list
 * or in a numbered register of the controller; TeachMode() selects which. The constructor finds
 * the controls, offers the axes and fills the display, Show loads the first entry and starts the
 * timer, and each tick refreshes the live position. Choosing an entry loads its coordinates into
 * the four labels. Enter replaces the selected axis's label by the reading and stores all four, so
 * the labels are the working copy of the position.
 */
#include "ONLINE/commissioning/teach_dlg.h"

#include <cstdio>

#include "DINPROG/poslistwnd.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwrcmgr.h"
#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"

using namespace teach;

namespace
{
constexpr int kCmdOptimise = 720;
constexpr int kCmdTeachFromList = 223;
constexpr int kTextOptimiseTitle = 95;
constexpr int kTextRegisterSymbol = 191;

// Stands in the live field until the first reading of a newly selected axis arrives.
std::string live_placeholder(int index)
{
    return std::string(" ") + AxisLetter(index) + "  -";
}
} // namespace

unsigned GwVwTeachDlg::RefreshMs = 500;

// The list may be null, as it is for the optimise command; m_list is used only where TeachMode()
// holds.
GwVwTeachDlg::GwVwTeachDlg(const GwString& resourceName, GwCore* parent, PDCcKPositionsListe* list)
    : GwVwOnlineDlg(resourceName, parent), m_run(G_op_Online), m_list(list)
{
    MapToInterfaceObject();
}

GwVwTeachDlg::~GwVwTeachDlg() = default;

int GwVwTeachDlg::MapToInterfaceObject()
{
    if (!MapOnlineControls())
        return 1;
    GwCore* w = Core();
    w->set_help_id(TeachMode() ? "HLP_DF_TEACHEN" : "HLP_DF_OPTIMIEREN");
    // The relative toggle is optional, so its absence sets no error and InitDisplay tests the
    // pointer. The labels, the combo box and the live field are required.
    gwCp_TB_RELATIV = Find("TB_RELATIV");
    gwCp_LB_POSITION = Find("LB_POSITION");
    gwCp_CB_COMBOBOX = Find("CB_COMBOBOX");
    const char* labels[] = {"LB_X", "LB_Y", "LB_Z", "LB_U"};
    for (std::size_t i = 0; i < 4; ++i)
    {
        gwCp_LB[i] = Find(labels[i]);
        if (!gwCp_LB[i])
            iStatus = 1;
    }
    if (!gwCp_CB_COMBOBOX || !gwCp_LB_POSITION)
        iStatus = 1;
    if (!TeachMode())
    {
        const GwString title = OnlineText(kTextOptimiseTitle);
        if (!title.empty())
            w->set_title(title.c_str());
    }
    if (iStatus != 0)
        return 1;
    // Runs before the stepper toggles are enabled, so an axis it selects keeps precedence over the
    // ones added below.
    SelectFirstAvailableAxis();
    // the stepper axes are taught as well as the pneumatic ones
    ControllerInfo info{};
    G_op_Online->GetControllerInfo(&info);
    m_offered = KTeachLauf::OfferedAxes(info);
    bool anySelected = false;
    for (int i = 0; i < 4; ++i)
    {
        if (m_offered[static_cast<std::size_t>(i)] && Toggle(i))
            Toggle(i)->enable();
        anySelected = anySelected || ToggleOn(Toggle(i));
    }
    // without a pneumatic axis the first stepper axis is the one selected and shown
    for (int i = 0; i < 4 && !anySelected; ++i)
        if (m_offered[static_cast<std::size_t>(i)] && Toggle(i))
        {
            Toggle(i)->set_value(1, 0);
            // The mask must follow the toggle, or commands would go to another axis than the one
            // shown: index 2 gives 4.
            iAchse = 1 << i;
            anySelected = true;
        }
    InitDisplay();
    return 1;
}

void GwVwTeachDlg::InitDisplay()
{
    for (int i = 0; i < 4; ++i)
        SetLabel(i, CoordText(i, kNotSet));
    if (gwCp_TB_RELATIV)
        gwCp_TB_RELATIV->set_value(0, 0);
    if (gwCp_LB_POSITION)
        gwCp_LB_POSITION->set_text(live_placeholder(AxisIndex(iAchse)).c_str());
    // the last positions of every offered axis, the zeros of a relative display
    m_run.iStatus = iStatus;
    // Each offered axis is read in turn, and the first failure ends the loop, so a dead link is
    // not asked four times.
    for (int i = 0; i < 4 && m_run.iStatus == 0; ++i)
        if (m_offered[static_cast<std::size_t>(i)])
        {
            m_run.iAchse = 1 << i;
            m_run.ReadActualPosition(false);
        }
    // The loop leaves m_run on the last axis it read, so the selected one is put back before
    // PrepareAxis uses it.
    m_run.iAchse = iAchse;
    iStatus = m_run.iStatus;
    FillPositionChoice();
    PrepareAxis();
}

void GwVwTeachDlg::FillPositionChoice()
{
    GwCore* cb = gwCp_CB_COMBOBOX;
    if (!cb)
        return;
    cb->delete_all_items();
    cb->set_visible_items(7);
    if (TeachMode())
    {
        for (int i = 0; i < 100; ++i)
        {
            oPositionsSatz = m_list->GetPosition(i, GwString());
            // Slots named "-" are skipped, so a row in the combo box does not tell the slot number
            // in the list; ShowChosenPosition therefore looks positions up by name.
            if (oPositionsSatz.gwsName != "-")
                cb->add_item(oPositionsSatz.gwsName.c_str());
        }
    }
    else
    {
        if (GwCore* symbol = Find("CN_SYMBOL"))
        {
            const GwString t = OnlineText(kTextRegisterSymbol);
            if (!t.empty())
                symbol->set_text((" " + std::string(t.c_str()) + " ").c_str());
        }
        // Here row and register number agree: row 7 is "@7". The longest entry, "@99", fits the
        // buffer easily.
        for (int i = 0; i < 100; ++i)
        {
            char entry[8];
            std::snprintf(entry, sizeof entry, "@%d", i);
            cb->add_item(entry);
        }
    }
    cb->set_editable(0);
    cb->select_item(0, 0);
}

// False means the axis cannot be used; Failed has then already dealt with the error.
bool GwVwTeachDlg::PrepareAxis()
{
    OnRun(m_run, [this] { return m_run.PrepareAxis(); });
    return !Failed();
}

// Brings the focus back to this dialog before the base class handles the error.
bool GwVwTeachDlg::Failed()
{
    if (iStatus != 0 && Core())
        Core()->set_focus();
    return GwVwOnlineDlg::Failed();
}

void GwVwTeachDlg::SetLabel(int index, const std::string& text)
{
    if (GwCore* l = gwCp_LB[static_cast<std::size_t>(index)])
        l->set_text(text.c_str());
}

// Yields one text per axis even if a label is missing; that axis then counts as not set.
std::array<std::string, 4> GwVwTeachDlg::LabelTexts() const
{
    std::array<std::string, 4> t;
    for (std::size_t i = 0; i < 4; ++i)
        t[i] = gwCp_LB[i] ? std::string(gwCp_LB[i]->text().c_str()) : CoordText(static_cast<int>(i), kNotSet);
    return t;
}

void GwVwTeachDlg::ShowLive()
{
    if (gwCp_LB_POSITION)
        gwCp_LB_POSITION->set_text(LiveText(m_run.ActualText()).c_str());
}

int GwVwTeachDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    // the opener rests the polling around the whole dialog
    bBeendet = 0;
    if (gwCp_CB_COMBOBOX && gwCp_CB_COMBOBOX->item_count() > 0)
    {
        gwCp_CB_COMBOBOX->select_item(0, 0);
        ShowChosenPosition();
    }
    // Loading the first entry can fail and end the dialog, in which case no timer may be started
    // for it.
    if (Core() && !bBeendet)
        Core()->start_timer(RefreshMs);
    return 1;
}

int GwVwTeachDlg::Hide(GwCore*, GwEvent*, const GwUD&)
{
    if (Core())
        Core()->stop_timer();
    return 1;
}

// The live field is refreshed even after a failed read; only then does Failed decide whether the
// ticking goes on.
int GwVwTeachDlg::Timer(GwCore*, GwEvent*, const GwUD&)
{
    return LiveTick(RefreshMs,
                    [this]
                    {
                        OnRun(m_run, [this] { return m_run.ReadActualPosition(false); });
                        ShowLive();
                        return !Failed();
                    });
}

void GwVwTeachDlg::ShowChosenPosition()
{
    GwCore* cb = gwCp_CB_COMBOBOX;
    const int index = cb ? cb->selected_item() : -1;
    if (index < 0)
        return;
    if (TeachMode())
    {
        const std::string name = std::string(cb->item_text(index).c_str()).substr(0, 38);
        // Index -1 makes this a search by name, as the row number is no slot number. The name is
        // cut to 38 characters first.
        oPositionsSatz = m_list->GetPosition(-1, GwString(name.c_str()));
        const double v[] = {oPositionsSatz.dX, oPositionsSatz.dY, oPositionsSatz.dZ, oPositionsSatz.dU};
        for (int i = 0; i < 4; ++i)
            SetLabel(i, CoordText(i, v[i]));
        m_run.LabelsFromStore();
        return;
    }
    iPositionsNummer = index;
    // Preset to not set, so an axis the read leaves out is not shown with a made-up zero. Labels
    // of axes that are not offered stay as they are.
    std::array<double, 4> coords{kNotSet, kNotSet, kNotSet, kNotSet};
    OnRun(m_run, [&] { m_run.ReadRegister(index, m_offered, coords); });
    for (int i = 0; i < 4; ++i)
        if (m_offered[static_cast<std::size_t>(i)])
            SetLabel(i, CoordText(i, coords[static_cast<std::size_t>(i)]));
    Failed();
}

int GwVwTeachDlg::Select(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || c != gwCp_CB_COMBOBOX || bBeendet)
        return 1;
    TimerPause pause(this);
    ShowChosenPosition();
    return 1;
}

// Works on a copy of the label texts, so a failed or unusable reading leaves the display and the
// stored position unchanged.
void GwVwTeachDlg::Enter()
{
    std::array<std::string, 4> texts = LabelTexts();
    const bool taken = OnRun(m_run, [this, &texts] { return m_run.TakeReading(texts); });
    if (Failed())
        return;
    ShowLive();
    if (!taken)
    {
        // no usable reading: nothing is taught rather than a made-up position
        OnlineShowMessage("MX_IBN_003", Core());
        return;
    }
    // Only the selected axis gets a new text. The other three go into the store as their labels
    // show them, which keeps their coordinates.
    SetLabel(AxisIndex(iAchse), texts[static_cast<std::size_t>(AxisIndex(iAchse))]);
    if (TeachMode())
    {
        const int chosen = gwCp_CB_COMBOBOX ? gwCp_CB_COMBOBOX->selected_item() : -1;
        const GwString name = chosen >= 0 ? gwCp_CB_COMBOBOX->item_text(chosen) : GwString();
        // With nothing chosen there is no name to store under; the reading then stays in the label
        // only.
        if (name.empty())
            return;
        PositionsSatz stored;
        const int r = m_run.EnterIntoList(m_list, name.c_str(), texts, &stored);
        oPositionsSatz = stored;
        if (stored.iNummer == -1 && r == 1)
        {
            // Refilling selects the first row again, so the entry just stored is looked up by name
            // and reselected without reloading its labels.
            FillPositionChoice();
            const int pos = gwCp_CB_COMBOBOX->item_pos(stored.gwsName.c_str());
            if (pos >= 0)
                gwCp_CB_COMBOBOX->select_item(pos, 0);
        }
        return;
    }
    // The register number comes from the last ShowChosenPosition, so an entry must have been
    // loaded before.
    OnRun(m_run, [&] { m_run.WriteRegister(iPositionsNummer, m_offered, texts); });
    Failed();
}

int GwVwTeachDlg::Activate(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (Ended(c))
        return 1;
    const GwString name = c->id();
    TimerPause pause(this);
    if (name == "PB_EINTRAGEN")
        Enter();
    else if (name == "PB_HILFE")
        ShowHelp();
    else
    {
        GwVwOnlineDlg::Activate(c, e, ud);
        if (name == "PB_VOR1" || name == "PB_RUECK1")
        {
            // A single step is followed by its own reading, so the new position appears at once
            // and not only with the next tick.
            StepJog(name == "PB_VOR1");
            OnRun(m_run, [this] { return m_run.ReadActualPosition(false); });
            ShowLive();
            Failed();
        }
    }
    return 1;
}

int GwVwTeachDlg::Value(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || bBeendet)
        return 1;
    TimerPause pause(this);
    if (c == gwCp_TB_RELATIV)
    {
        m_run.SetRelative(ToggleOn(c));
        // The labels are reloaded only when relative display is switched off; switching it on
        // leaves them.
        if (!ToggleOn(c))
            ShowChosenPosition(); // the stored coordinates again
        ShowLive();
        return 1;
    }
    // The order matters: ChooseAxis sets iAchse, PrepareAxis then works on that axis, and only
    // after success does the placeholder replace the old axis's position.
    if (ChooseAxis(c) && PrepareAxis() && gwCp_LB_POSITION)
        gwCp_LB_POSITION->set_text(live_placeholder(AxisIndex(iAchse)).c_str());
    return 1;
}

void GwVwTeachDlg::Open(GwCore* parent, PDCcKPositionsListe* list)
{
    OpenOnlineDialog(parent, "MX_I_065",
                     [parent, list] { return new GwVwTeachDlg("DF_TEACHEN", parent, list); });
}

const GwFuncDesc* GwVwTeachDlg::Callbacks()
{
    using D = GwVwTeachDlg;
    // Adds the combo box's Select callback to the rows the online dialogs share.
    static const OnlineDialogCallbacks rows("GwVwTeachDlg",
                                            {{"GwVwTeachDlg::Select_CB", Trampoline<D, &D::Select>}});
    return rows.Table();
}

// ---- the openers
// -------------------------------------------------------------------------------------------

namespace
{
// The handler that was installed before this one; project_command passes on every command but its
// own.
int (*g_nextProjectCommand)(PDCcKProjektBasis*, int, GwCore*, GwEvent*, const GwUD&) = nullptr;

// The position list's teach entry: online mode on when needed, then the dialog on that list.
int project_command(PDCcKProjektBasis* p, int id, GwCore* c, GwEvent* e, const GwUD& ud)
{
    // Returns 0 for a foreign command when there is no earlier handler to ask.
    if (id != kCmdTeachFromList)
        return g_nextProjectCommand ? g_nextProjectCommand(p, id, c, e, ud) : 0;
    // Events other than an activation are reported as handled but do nothing, so one click opens
    // one dialog.
    if (e && e->reason() != GwCB_ACTIVATE)
        return 1;
    auto* list = ud.as<PDCcKPositionsListeQMC400>();
    if (!list)
        return 1;
    const PPrjDienste& d = PPrjGetDienste();
    if (d.goOnline && d.goOnline(nullptr) != 0)
        return 1;
    // Asked again although goOnline succeeded, because that service may be unset and the link
    // still offline.
    if (G_op_Online && G_op_Online->IsOnline())
        GwVwTeachDlg::Open(OnlineDialogParent(c), list);
    return 1;
}

int can_teach()
{
    return 1;
}
} // namespace

void CommissioningInstallTeach()
{
    gw_def_mgr()->use_func_desc(GwVwTeachDlg::Callbacks());
    RegisterOnlineDialogCommand<[](GwCore* parent, int) { GwVwTeachDlg::Open(parent, nullptr); }>(
        kCmdOptimise);
    PPrjDienste d = PPrjGetDienste();
    // Guards against a second installation: the saved handler would then be project_command
    // itself, and a foreign command would call it without end.
    if (d.projectCommand != &project_command)
    {
        g_nextProjectCommand = d.projectCommand;
        d.projectCommand = &project_command;
    }
    d.canTeachPositions = &can_teach;
    // The changes were made on a copy and take effect only with this call; services not touched
    // here are kept.
    PPrjSetDienste(d);
}
