/*
 * Lets the user choose the traced variables and the sample time of each axis, keeps the choice in
 * the settings file and sends it to the controller. gwsTraceHead holds the stored form:
 * LoadSettings reads it, FillDialog spreads it over the controls, SaveSettings rebuilds it from
 * them, and ApplyTraceHeads turns it into the domain's words for DownloadTraceConfig.
 * gwCp_SL_AKTUELL is the variable list in front; Show sets it, and Select keeps the Add and Remove
 * buttons in step with it. OpenTraceDialog either runs the dialog or applies the stored heads
 * without showing it.
 */
#include "ONLINE/commissioning/trace_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "charts/trace_vars.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwrcmgr.h"
#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/shell_globals.h"
#include "ONLINE/commissioning/comm_controls.h"
#include "ONLINE/commissioning/trace_head.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"

namespace
{
constexpr int kAxes = 4;
constexpr unsigned kFillDelayMs = 100;
constexpr const char* kSection = "ONLINE";
constexpr const char* kAxisLetter[kAxes] = {"X", "Y", "Z", "U"};

std::string headKey(int axis)
{
    return "tracehead" + std::to_string(axis);
}

void fireValue(GwCore* toggle, long v)
{
    // the same road as a click: the toggle's value handling runs
    if (toggle)
        toggle->set_value(v, 1);
}
} // namespace

// Static, so the choice outlives the dialog: a new one starts from these values unless the entry
// "traceinfo" replaces them.
std::array<int, 4> GwVwTraceDlg::iAbtastIndex = {1, 1, 1, 1};
bool GwVwTraceDlg::bAlleAchsen = false;

GwVwTraceDlg::GwVwTraceDlg(const GwString& resourceName, GwCore* parent, GwCore* catalogueTable)
    : op_TraceListe(catalogueTable ? std::make_unique<OTraceListe>(catalogueTable)
                                   : std::make_unique<OTraceListe>())
{
    Attach(gw_def_mgr()->load(parent, resourceName.c_str(), 1));
    // Needs no window, so OpenTraceDialog can apply the heads even when the layout was not loaded;
    // FindControls returns at once then.
    LoadSettings();
    FindControls();
}

GwVwTraceDlg::~GwVwTraceDlg() = default;

ControllerInfo GwVwTraceDlg::Info() const
{
    ControllerInfo info{};
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&info);
    return info;
}

int GwVwTraceDlg::LoadSettings()
{
    if (!op_Profil)
        op_Profil = std::make_unique<GwProfile>();
    const GwString path = G_op_Online ? G_op_Online->SettingsPath() : GwString();
    // On failure the heads stay empty, and FillDialog puts the default head in. The profile object
    // is kept, so SaveSettings still has something to write through.
    if (path.is_empty() || !op_Profil->load(path.c_str()) || !op_Profil->set_section(kSection, 1))
        return 0;
    const GwProfileValue info = op_Profil->value("traceinfo");
    if (!info.is_empty())
        trace_head::ReadInfo(info.c_str(), iAbtastIndex, bAlleAchsen);
    for (int a = 0; a < kAxes; ++a)
    {
        const GwProfileValue v = op_Profil->value(headKey(a).c_str());
        gwsTraceHead[static_cast<std::size_t>(a)] = v.exists() ? v.c_str() : "";
    }
    return 1;
}

int GwVwTraceDlg::FindControls()
{
    GwCore* w = Core();
    if (!w)
        return 1;
    LookUpControls(w, {{&gwCp_PB_DEFAULT, "PB_DEFAULT"},
                       {&gwCp_PB_ADD, "PB_ADD"},
                       {&gwCp_PB_REMOVE, "PB_REMOVE"},
                       {&gwCp_TB_ALLE, "TB_ALLE"},
                       {&gwCp_SL_MWA, "SL_MW_AVAILABLE"},
                       {&gwCp_TC_ACHSEN, "TC_ACHSEN"}});
    for (int a = 0; a < kAxes; ++a)
    {
        gwCp_TB_ACHSE[static_cast<std::size_t>(a)] = w->child((std::string("TB_") + kAxisLetter[a]).c_str());
        gwCp_SL_MWS[static_cast<std::size_t>(a)] =
            w->child((std::string("SL_MW_SOLL_") + kAxisLetter[a]).c_str());
        gwCp_CB_ABT[static_cast<std::size_t>(a)] =
            w->child((std::string("CB_ABTAST_") + kAxisLetter[a]).c_str());
    }
    using D = GwVwTraceDlg;
    // Value is connected here because Callbacks() does not name it. The same holds for Timer,
    // which Show connects.
    if (gwCp_TB_ALLE)
        gwCp_TB_ALLE->set_callback(GwCB_VALUE, GwCallback(Trampoline<D, &D::Value>), GwUD());
    GwCore* samples = G_op_ParaMgr ? G_op_ParaMgr->gwCp_Abtast : nullptr;
    for (int a = 0; a < kAxes; ++a)
    {
        if (GwCore* t = gwCp_TB_ACHSE[static_cast<std::size_t>(a)])
            t->set_callback(GwCB_VALUE, GwCallback(Trampoline<D, &D::Value>), GwUD());
        // the sample times are the parameter-list service's; without it the layout's own stand
        GwCore* cb = gwCp_CB_ABT[static_cast<std::size_t>(a)];
        if (cb && samples)
        {
            // The layout's entries are replaced as a whole, so an index in iAbtastIndex counts the
            // service's entries.
            cb->delete_all_items();
            for (int i = 0; i < samples->item_count(); ++i)
                cb->add_item(samples->item_text(i).c_str());
        }
    }
    return 1;
}

int GwVwTraceDlg::AxisOfList(GwCore* list) const
{
    if (!list || !list->parent())
        return -1;
    for (int a = 0; a < kAxes; ++a)
        if (gwCp_SL_MWS[static_cast<std::size_t>(a)] == list)
            return list->parent()->is_subclass(GwTABPAGE_CLASS) ? list->parent()->order() : a;
    return -1;
}

int GwVwTraceDlg::Show(GwCore* c, GwEvent*, const GwUD&)
{
    // Called for a variable list as well as for the window. A list becomes the current one, and
    // both selects follow because Remove depends on its selection and Add on its length.
    if (c && c->is_subclass(GwSCROLLEDLIST_CLASS))
    {
        gwCp_SL_AKTUELL = c;
        Select(c, nullptr, GwUD());
        Select(gwCp_SL_MWA, nullptr, GwUD());
        return 1;
    }
    if (GwCore* w = Core())
    {
        w->set_callback(GwCB_TIMER, GwCallback(Trampoline<GwVwTraceDlg, &GwVwTraceDlg::Timer>), GwUD());
        // The controls are filled once, 100 ms after the window is shown: Timer stops the timer
        // before it calls FillDialog.
        w->start_timer(kFillDelayMs);
    }
    return 1;
}

int GwVwTraceDlg::Hide(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}

int GwVwTraceDlg::Timer(GwCore*, GwEvent*, const GwUD&)
{
    if (GwCore* w = Core())
        w->stop_timer();
    FillDialog();
    return 1;
}

int GwVwTraceDlg::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    if (c && e && c == gwCp_SL_AKTUELL && e->key() == GwKEY_DELETE && (e->state() & GwSTATE_PRESSED))
        RemoveSelected(c);
    return 1;
}

void GwVwTraceDlg::SelectSample(int axis, int index)
{
    GwCore* cb = gwCp_CB_ABT[static_cast<std::size_t>(axis)];
    // An index outside the entries leaves the combo as it is; iAbtastIndex is not corrected.
    if (cb && index >= 0 && index < cb->item_count())
        cb->select_item(index, 0);
}

int GwVwTraceDlg::FillDialog()
{
    const ControllerInfo info = Info();
    // All three start disabled. The toggle changes below run Value, which enables Default and lets
    // Select decide on the others.
    for (GwCore* b : {gwCp_PB_ADD, gwCp_PB_REMOVE, gwCp_PB_DEFAULT})
        if (b)
            b->disable();
    if (gwCp_SL_MWA)
        op_TraceListe->FillList(gwCp_SL_MWA, info.Firmware(), G_bPfControl != 0);
    // from U down to X, so that the page of the lowest axis switched on ends in front
    for (int a = kAxes - 1; a >= 0; --a)
    {
        const auto i = static_cast<std::size_t>(a);
        GwCore* toggle = gwCp_TB_ACHSE[i];
        // Off first, and on again only if the head has a sample time, so a repeated fill starts
        // from the same state.
        fireValue(toggle, 0);
        const bool traceable = info.axisOnAxisInterface[a] != 0;
        if (toggle && !traceable)
            toggle->disable();
        // A reference, so the default put in for an empty head stays in gwsTraceHead, and
        // SaveSettings later rebuilds from it.
        std::string& head = gwsTraceHead[i];
        if (head.empty())
            head = trace_head::kDefaultHead;
        // A negative index stands for an axis switched off: the toggle stays off and the combo
        // shows the index already in iAbtastIndex. An axis not on the axis interface takes over
        // the sample, but its toggle stays off.
        if (const int sample = trace_head::SampleIndex(head); sample >= 0)
        {
            if (traceable)
                fireValue(toggle, 1);
            iAbtastIndex[i] = sample;
        }
        SelectSample(a, iAbtastIndex[i]);
        if (GwCore* list = gwCp_SL_MWS[i])
        {
            list->delete_all_items();
            // The head holds variable numbers as text, the list only names. SaveSettings gets the
            // numbers back through IndexOfName, so a name has to lead back to its number.
            for (const std::string& f : trace_head::VariableFields(head))
                list->add_item(
                    op_TraceListe->VariableName(static_cast<std::uint32_t>(std::atol(f.c_str()))).c_str());
        }
    }
    // the page in front did not change when it was in front already: its list is the current one
    if (!gwCp_SL_AKTUELL)
        Select(gwCp_TC_ACHSEN, nullptr, GwUD());
    // Comes last because switching it on copies the current list over the other three, which needs
    // filled lists and a current one.
    fireValue(gwCp_TB_ALLE, bAlleAchsen ? 1 : 0);
    return 1;
}

int GwVwTraceDlg::Value(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c)
        return 1;
    if (c == gwCp_TB_ALLE)
    {
        // Switching on overwrites the other axes' lists at once. Switching off restores nothing;
        // the lists just go separate ways from then on.
        if (c->value() && gwCp_SL_AKTUELL)
        {
            for (GwCore* l : gwCp_SL_MWS)
                CopyCurrentList(l);
            const int axis = AxisOfList(gwCp_SL_AKTUELL);
            if (axis >= 0)
            {
                // A made-up event takes the current axis's index through the same code as a user's
                // choice. As the toggle is on, Select spreads it: index 2 on Y ends as 2 on all
                // four axes.
                GwEvent e(GwCB_SELECT);
                e.set_value(iAbtastIndex[static_cast<std::size_t>(axis)]);
                Select(gwCp_CB_ABT[static_cast<std::size_t>(axis)], &e, GwUD());
            }
        }
        return 1;
    }
    for (int a = 0; a < kAxes; ++a)
    {
        const auto i = static_cast<std::size_t>(a);
        if (c != gwCp_TB_ACHSE[i])
            continue;
        // Counted anew over all four toggles: it stays true while at least one axis is on. It must
        // be up to date before the Select calls below, which use it for the Add button.
        bAchseEin = false;
        for (GwCore* t : gwCp_TB_ACHSE)
            bAchseEin = bAchseEin || (t && t->value());
        GwCore* cb = gwCp_CB_ABT[i];
        GwCore* box = cb ? cb->parent() : nullptr;
        if (c->value())
        {
            if (cb && cb->text().is_empty() && cb->item_count() > 0)
                cb->select_item(0, 0);
            if (box)
                box->enable();
            if (gwCp_SL_MWS[i] && gwCp_SL_MWS[i]->parent())
                ActivatePage(gwCp_SL_MWS[i]->parent());
        }
        else
        {
            // Nothing stays marked in the list of an axis switched off, so the Select below
            // disables Remove if that list is the current one.
            if (gwCp_SL_MWS[i])
                gwCp_SL_MWS[i]->deselect_all_items();
            if (box)
                box->disable();
        }
        Select(gwCp_SL_AKTUELL, nullptr, GwUD());
        Select(gwCp_SL_MWA, nullptr, GwUD());
        for (GwCore* b : {gwCp_PB_DEFAULT, gwCp_TB_ALLE})
            if (b)
                bAchseEin ? b->enable() : b->disable();
    }
    return 1;
}

int GwVwTraceDlg::Select(GwCore* c, GwEvent* e, const GwUD&)
{
    // Callers pass controls that may be missing, such as the current list before a page has come
    // to the front.
    if (!c)
        return 1;
    if (c == gwCp_TC_ACHSEN)
    {
        // the list of the page in front becomes the current one
        GwCore* page = c->active_page();
        // Show makes the list current and calls Select again with the list itself, so this branch
        // is not entered a second time.
        for (GwCore* l : gwCp_SL_MWS)
            if (l && page && l->parent() == page)
                Show(l, nullptr, GwUD());
        return 1;
    }
    if (c == gwCp_SL_MWA)
    {
        // Add needs a marked variable, a current list with room for one more, and an axis switched
        // on.
        const bool on = c->selected_item_count() > 0 && gwCp_SL_AKTUELL &&
                        gwCp_SL_AKTUELL->item_count() < trace_head::kMaxVariables && bAchseEin;
        if (gwCp_PB_ADD)
            on ? gwCp_PB_ADD->enable() : gwCp_PB_ADD->disable();
        return 1;
    }
    if (c == gwCp_SL_AKTUELL)
    {
        if (gwCp_PB_REMOVE)
            c->selected_item_count() > 0 ? gwCp_PB_REMOVE->enable() : gwCp_PB_REMOVE->disable();
        return 1;
    }
    for (int a = 0; a < kAxes; ++a)
    {
        if (c != gwCp_CB_ABT[static_cast<std::size_t>(a)])
            continue;
        // An event's value goes before the combo's own choice; Value relies on this to pass an
        // index in.
        const int index = e ? static_cast<int>(e->value()) : c->selected_item();
        iAbtastIndex[static_cast<std::size_t>(a)] = index;
        if (gwCp_TB_ALLE && gwCp_TB_ALLE->value())
            for (int o = 0; o < kAxes; ++o)
                if (o != a)
                {
                    iAbtastIndex[static_cast<std::size_t>(o)] = index;
                    SelectSample(o, index);
                }
        return 1;
    }
    return 1;
}

void GwVwTraceDlg::AddVariables(bool defaults)
{
    GwCore* cur = gwCp_SL_AKTUELL;
    GwCore* all = gwCp_SL_MWA;
    if (!cur || !all)
        return;
    int take = all->selected_item_count();
    if (defaults)
    {
        // The defaults replace the current list. They are the first nine variables, or all of them
        // if there are fewer, and are marked so that they take the same path below as a user's
        // selection.
        all->deselect_all_items();
        cur->delete_all_items();
        take = std::min(9, all->item_count());
        for (int i = 0; i < take; ++i)
            all->select_item(i, 0);
    }
    const std::vector<int> rows = all->selected_item_list();
    for (int k = 0; k < take && k < static_cast<int>(rows.size()); ++k)
    {
        // The Add button only checks that one more fits. With several rows marked the limit can be
        // reached on the way, and the remaining rows are dropped.
        if (cur->item_count() >= trace_head::kMaxVariables)
            break;
        const GwString text = all->item_text(rows[static_cast<std::size_t>(k)]);
        // A variable already in the list is passed over and takes up no room.
        if (cur->item_pos(text.c_str()) < 0)
            cur->add_item(text.c_str());
    }
    if (gwCp_TB_ALLE && gwCp_TB_ALLE->value())
        for (GwCore* l : gwCp_SL_MWS)
            CopyCurrentList(l);
    Select(gwCp_SL_MWA, nullptr, GwUD());
}

void GwVwTraceDlg::RemoveSelected(GwCore* list)
{
    if (!list || !list->is_subclass(GwSCROLLEDLIST_CLASS))
        return;
    const std::vector<int> rows = list->selected_item_list();
    // From the last row up, since a deletion moves the rows below it: with rows 2 and 5 marked,
    // deleting 2 first would turn 5 into 4. This relies on the rows coming in ascending order.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        list->delete_item(*r);
    if (gwCp_TB_ALLE && gwCp_TB_ALLE->value())
        for (GwCore* l : gwCp_SL_MWS)
            CopyCurrentList(l);
    Select(gwCp_SL_MWA, nullptr, GwUD());
}

void GwVwTraceDlg::CopyCurrentList(GwCore* list)
{
    // The current list must not be its own target: it would be emptied before anything was copied.
    if (!gwCp_SL_AKTUELL || !list || list == gwCp_SL_AKTUELL)
        return;
    list->delete_all_items();
    for (int i = 0; i < gwCp_SL_AKTUELL->item_count(); ++i)
        list->add_item(gwCp_SL_AKTUELL->item_text(i).c_str());
}

int GwVwTraceDlg::SaveSettings()
{
    const ControllerInfo info = Info();
    if (!op_Profil || !op_Profil->set_section(kSection, 1))
        return 0;
    const bool all = gwCp_TB_ALLE && gwCp_TB_ALLE->value();
    op_Profil->set_value("traceinfo", trace_head::WriteInfo(iAbtastIndex, all).c_str());
    for (int a = 0; a < kAxes; ++a)
    {
        const auto i = static_cast<std::size_t>(a);
        std::vector<int> ids;
        if (GwCore* l = gwCp_SL_MWS[i])
            for (int r = 0; r < l->item_count(); ++r)
                ids.push_back(op_TraceListe->IndexOfName(l->item_text(r).c_str()));
        int sample = -1;
        GwCore* toggle = gwCp_TB_ACHSE[i];
        GwCore* cb = gwCp_CB_ABT[i];
        // An axis switched off is written with -1. One not on the axis interface is the exception:
        // its toggle is disabled, so the combo's sample is written without asking the toggle.
        if ((toggle && toggle->value()) || !info.axisOnAxisInterface[a])
            sample = cb ? cb->item_pos(cb->text().c_str()) : -1;
        gwsTraceHead[i] = trace_head::Rebuild(gwsTraceHead[i], ids, sample);
        op_Profil->set_value(headKey(a).c_str(), gwsTraceHead[i].c_str());
    }
    bAlleAchsen = all;
    const GwString path = G_op_Online ? G_op_Online->SettingsPath() : GwString();
    // By now the heads in memory are rebuilt, so a failed save does not keep Activate from
    // applying the new choice.
    return !path.is_empty() && op_Profil->save(path.c_str()) ? 1 : 0;
}

void GwVwTraceDlg::ApplyTraceHeads(PDCcKAchsenSteuern* d)
{
    if (!d)
        return;
    trace_head::Limits limits;
    limits.firmware = Info().Firmware();
    limits.pfControl = G_bPfControl != 0;
    limits.allTrace = G_bAllTrace != 0;
    for (int a = 0; a < kAxes; ++a)
    {
        trace_head::Words w;
        // The domain's present words go in and come back, so words that Apply does not change keep
        // their values.
        for (int k = 0; k < trace_head::kWords; ++k)
            w[static_cast<std::size_t>(k)] = d->m_traceConfig[a][k];
        const bool on = trace_head::Apply(gwsTraceHead[static_cast<std::size_t>(a)], w, limits);
        for (int k = 0; k < trace_head::kWords; ++k)
            d->m_traceConfig[a][k] = w[static_cast<std::size_t>(k)];
        // DownloadTraceConfig passes over an axis whose flag is 0.
        d->m_traceOn[a] = on ? 1 : 0;
    }
}

int GwVwTraceDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    GwCore* w = Core();
    if (!c || !w)
        return 1;
    if (c == gwCp_PB_DEFAULT)
    {
        AddVariables(true);
        // AddVariables leaves the default rows marked. Unmarking them and selecting again turns
        // the Add button off.
        if (gwCp_SL_MWA)
            gwCp_SL_MWA->deselect_all_items();
        Select(gwCp_SL_MWA, nullptr, GwUD());
        return 1;
    }
    if (c == gwCp_PB_ADD)
    {
        AddVariables(false);
        return 1;
    }
    if (c == gwCp_PB_REMOVE)
    {
        if (gwCp_SL_AKTUELL)
        {
            RemoveSelected(gwCp_SL_AKTUELL);
            Select(gwCp_SL_AKTUELL, nullptr, GwUD());
        }
        return 1;
    }
    const GwString id = c->id();
    if (id == "PB_OK")
    {
        if (OnlineShowMessage("MX_I_109", w) != kAnswerOk)
            return 1;
        // Has to come before ApplyTraceHeads: it rebuilds gwsTraceHead from the lists, and
        // applying first would send the previous choice.
        SaveSettings();
        PDCcKAchsenSteuern* d = G_op_Online ? G_op_Online->Domain() : nullptr;
        ApplyTraceHeads(d);
        if (d)
            DownloadTraceConfig(d);
        w->hide();
    }
    else if (id == "PB_ABBRECHEN")
        w->hide();
    else if (id == "PB_HILFE")
        w->show_help(2, w->help_id().c_str());
    return 1;
}

const GwFuncDesc* GwVwTraceDlg::Callbacks()
{
    using D = GwVwTraceDlg;
    static const GwFuncDesc table[] = {{"GwVwTraceDlg::Show_CB", Trampoline<D, &D::Show>},
                                       {"GwVwTraceDlg::Hide_CB", Trampoline<D, &D::Hide>},
                                       {"GwVwTraceDlg::Activate_CB", Trampoline<D, &D::Activate>},
                                       {"GwVwTraceDlg::Select_CB", Trampoline<D, &D::Select>},
                                       {"GwVwTraceDlg::Key_CB", Trampoline<D, &D::Key>},
                                       {nullptr, nullptr}};
    return table;
}

// ---- the domain's side ------------------------------------------------------------------------------

int DownloadTraceConfig(PDCcKAchsenSteuern* d)
{
    // Sends the lists from X to U and stops at the first failure. The result is 0 when all went
    // well and also when no axis had anything to send.
    OOnline* o = G_op_Online;
    if (!d || !o)
        return 1;
    const ControllerInfo info = o->Info();
    int result = 0;
    int refused = -1; // the axis whose list the controller did not take, the link itself alive
    // The loop changes this setting for each download. Its exits all lead to the line after it
    // that puts the kept value back.
    const int keptReports = d->GetReportTimeouts();
    for (int i = 0; i < kAxes && result == 0; ++i)
    {
        if (!info.axisOnAxisInterface[i] || !d->m_traceOn[i])
            continue;
        const int n = d->m_traceConfig[i][0];
        // Word 0 gives the length: with n = 9 the list is 13 words or 52 bytes. A count that is
        // negative or runs past the array ends the download before anything is read.
        if (n < 0 || n + 4 > trace_head::kWords)
        {
            result = 1;
            break;
        }
        // the trace list of the axis: words 0 .. n + 3, little-endian
        std::string bytes;
        for (int k = 0; k < n + 4; ++k)
        {
            const auto v = static_cast<std::uint32_t>(d->m_traceConfig[i][k]);
            // Shifting the unsigned copy makes the order independent of the machine: 0x12345678
            // goes out as 78 56 34 12.
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
        }
        const GwString path = OnlineProgramDir() + GwString::format("/TMP%d.TMP", i);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
        {
            result = 1;
            break;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Closed in either case and checked as well, because buffered bytes may fail to reach the
        // disk only now. A short file must not be sent.
        const bool closed = std::fclose(f) == 0;
        if (!written || !closed)
        {
            std::remove(path.c_str());
            result = 1;
            break;
        }
        d->SetReportTimeouts(0);
        // The list numbers run from -6 for X to -3 for U.
        const int st = d->DownloadList(i - 6, path.c_str(), nullptr);
        if (st != 0)
            result = 1;
        // a refused record (every send answered NAK) has no box of the link's own
        if (st == 1)
            refused = i;
        d->SetReportTimeouts(1);
        std::remove(path.c_str());
    }
    d->SetReportTimeouts(keptReports);
    // A refusal sets result to 1 as well, so it is tested first; otherwise the box naming the axis
    // would not appear.
    if (refused >= 0)
        OnlineShowMessageText("MX_TRC_002", GwString(std::string(1, "XYZU"[refused]).c_str()),
                              d->GetOwnerWindow());
    else if (result == 1)
        d->RepeatLastCommand(d->GetOwnerWindow());
    return result;
}

int OpenTraceDialog(PDCcKAchsenSteuern* d, int show, GwCore* busyWindow, int download)
{
    // Only a download without the dialog changes this. After a shown dialog, or with download 0,
    // the answer stays 1.
    int result = 1;
    GwCore* parent = G_op_Online ? G_op_Online->ParentWindow() : nullptr;
    auto* dlg = new GwVwTraceDlg("DF_TRACEKONFIG", parent);
    GwCore* w = dlg->Core();
    if (show)
    {
        // DownloadTraceConfig takes this window as the parent of its messages, so they belong to
        // the dialog while it is open.
        if (d)
            d->SetOwnerWindow(w);
        if (w)
        {
            OnlineSetModal(1);
            w->go();
            OnlineSetModal(0);
        }
    }
    else
    {
        if (d && busyWindow)
            d->SetOwnerWindow(busyWindow);
        // The constructor has already read the heads from the settings file, so they can be
        // applied without filling the controls.
        dlg->ApplyTraceHeads(d);
        if (download)
            result = DownloadTraceConfig(d);
    }
    // Reset before the window is destroyed, so the domain keeps no pointer to it.
    if (d)
        d->SetOwnerWindow(nullptr);
    delete dlg;
    // The object goes first, then its window; w was fetched earlier because dlg can no longer be
    // asked.
    if (w)
        w->destroy();
    return result;
}
