/*
 * Keeps track of open charts and the configuration each one draws, and carries out the chart
 * menu's commands. A configuration comes from a dialog or a user graph place and goes through
 * ShowGraph to ApplyConfiguration, which records it in `shown` and turns its data indices into
 * curves on the application's channels. Configurations whose menu entry is kOwnGraphEntry belong
 * to `shown` and are deleted with their chart; others listed there are only borrowed. An entry can
 * outlast its window, so prune has to run before a view in `shown` is dereferenced.
 */
#include "charts/grafik_dlg_app.h"

#include <algorithm>
#include <memory>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_app.h"
#include "charts/grafik_dlg.h"
#include "charts/grafik_dlg_user.h"
#include "charts/grafik_vw.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "platform/program.h"

namespace
{
// Indexed by trace axis number, valid for 0 to 3; ApplyConfiguration checks the range and shows
// '?' for other values.
const char* const kAxisLetters = "XYZU";

// Item names count from 1 while `places` counts from 0, so userItem(1) gives MI_GRAFIK_USER_1,
// which stands for places[0].
GwString userItem(int i)
{
    return GwString("MI_GRAFIK_USER_") + GwString(i);
}

// The fallback covers only a missing text manager; when there is one, its answer is used as it
// comes.
GwString text(int nr, const char* fallback)
{
    return G_op_TextMgr ? G_op_TextMgr->GetText(nr) : GwString(fallback);
}

struct Item
{
    const char* name;
    int command;
    int help;
};
// RegisterMenus and DisableMenus both walk this table, so an entry put in here is also taken out
// again.
const Item kItems[] = {{"MI_GRAFIK_FREI", kCmdGrafikFrei, 230},
                       {"MI_GRAFIK_USER_DEF_BEARBEITEN", kCmdGrafikUserDefBearbeiten, 235},
                       {"MI_GRAFIK_CHANGE_DATA", kCmdGrafikChangeData, 237},
                       {"MI_GRAFIK_USER_DEF", kCmdGrafikUserDef, 238}};
const char* const kButtons[] = {"TBT_GRAFIK_NEU", "TBT_GRAFIK_USER_DEF"};
} // namespace

OGrafikEigene::OGrafikEigene(PDCcKGTamsioGrafik* a, GwCore* mdiArea, PCtMenuBar* mb, PCtToolBar* tb,
                             const GwString& iniPath)
    : app(a), mdi(mdiArea), menuBar(mb), toolBar(tb), datei(iniPath.is_empty() ? DefaultIniPath() : iniPath)
{
    // A failed load is reported without a parent window and does not stop the construction.
    LoadUserGraphs(nullptr);
}

OGrafikEigene::~OGrafikEigene()
{
    // the windows go with the concept; what they owned goes here
    for (Shown& s : shown)
        if (s.graph && s.graph->MenuEntry() == kOwnGraphEntry)
            delete s.graph;
    shown.clear();
    // User graphs are deleted through `places` alone. The loop above passes over them because
    // their menu entry is not kOwnGraphEntry, so a graph that a chart still shows is not deleted
    // twice.
    for (OGrafikKonfig*& g : places)
    {
        delete g;
        g = nullptr;
    }
}

GwString OGrafikEigene::DefaultIniPath()
{
    // beside the program, whatever the working directory
    const std::string dir = G_op_TextMgr && !G_op_TextMgr->programDir.is_empty()
                                ? G_op_TextMgr->programDir.str()
                                : pf::program_dir();
    return GwString(dir + "/GRAFIK.INI");
}

GwCore* OGrafikEigene::Frame() const
{
    return mdi ? mdi->frame() : nullptr;
}

void OGrafikEigene::RegisterMenus()
{
    if (menuBar)
    {
        for (const Item& i : kItems)
            menuBar->AddItem(app, i.name, "SU_GRAFIK", 0, i.command, i.help);
        // Entry i carries the id kCmdGrafikUserFirst + i - 1: entry 3 sends kCmdGrafikUserFirst +
        // 2, which Command maps back to places[2].
        for (int i = 1; i <= kUserGraphs; ++i)
            menuBar->AddItem(app, userItem(i), "SU_GRAFIK", 0, kCmdGrafikUserFirst + i - 1, 236);
    }
    if (toolBar)
        for (const char* b : kButtons)
            toolBar->SetButtonOwner(b, app);
}

void OGrafikEigene::DisableMenus()
{
    if (menuBar)
    {
        for (const Item& i : kItems)
            menuBar->RemoveItem(i.name, "SU_GRAFIK");
        for (int i = 1; i <= kUserGraphs; ++i)
            menuBar->RemoveItem(userItem(i), "SU_GRAFIK");
    }
    if (toolBar)
        for (const char* b : kButtons)
        {
            toolBar->DisableButton(b);
            toolBar->SetButtonOwner(b, nullptr);
        }
}

// Returns true when the id belongs here, even if nothing was opened, for example because no chart
// is current; false leaves the id to the caller. A call without an event counts as an activation.
bool OGrafikEigene::Command(int id, GwEvent* e)
{
    const bool activate = !e || e->reason() == GwCB_ACTIVATE;
    switch (id)
    {
    case kCmdGrafikFrei:
        if (activate)
            OpenGraphConfigDialog(Frame(), nullptr);
        return true;
    case kCmdGrafikUserDefBearbeiten:
        OpenUserGraphDialog(Frame(), nullptr);
        return true;
    case kCmdGrafikUserDef:
        if (activate && app->CurrentView())
            OpenUserGraphDialog(Frame(), app->CurrentView());
        return true;
    case kCmdGrafikChangeData:
        if (PCcVKGrafik* v = app->CurrentView())
        {
            if (v->Cursor())
                v->CursorCommand(843);
            OpenGraphConfigDialog(Frame(), v);
        }
        return true;
    default:
        break;
    }
    if (id >= kCmdGrafikUserFirst && id < kCmdGrafikUserFirst + kUserGraphs)
    {
        // Availability is checked again at the time of the command, so an entry enabled by an
        // earlier UpdateMenus does nothing once its place is empty or its data is gone.
        if (OGrafikKonfig* g = places[static_cast<std::size_t>(id - kCmdGrafikUserFirst)];
            g && g->IsAvailable(*app))
            ShowGraph(g, nullptr);
        return true;
    }
    return false;
}

void OGrafikEigene::UpdateMenus()
{
    // Comes before the menu bar check, so configurations of closed charts are freed even when
    // there is no menu to update.
    prune();
    if (!menuBar || !menuBar->Core())
        return;
    auto set = [&](const char* item, bool on)
    {
        if (on)
            menuBar->EnableItem(item, "SU_GRAFIK");
        else
            menuBar->DisableItem(item, "SU_GRAFIK");
    };
    set("MI_GRAFIK_FREI", true);
    set("MI_GRAFIK_USER_DEF_BEARBEITEN",
        std::any_of(places.begin(), places.end(), [](auto* g) { return g; }));
    const bool current = app->CurrentView() != nullptr;
    set("MI_GRAFIK_USER_DEF", current);
    set("MI_GRAFIK_CHANGE_DATA", current);
    bool anyOn = false;
    // Each place has three states: empty hides the entry, filled without the needed data shows it
    // by name but disabled, and filled with the data enables it.
    for (int i = 1; i <= kUserGraphs; ++i)
    {
        const GwString item = userItem(i);
        GwCore* c = menuBar->HasItem(item, "SU_GRAFIK");
        if (!c)
            continue;
        OGrafikKonfig* g = places[static_cast<std::size_t>(i - 1)];
        if (!g)
        {
            menuBar->HideItem(item, "SU_GRAFIK");
            continue;
        }
        menuBar->ShowItem(item, "SU_GRAFIK");
        c->set_text(g->MenuEntry());
        const bool on = g->IsAvailable(*app);
        set(item.c_str(), on);
        anyOn = anyOn || on;
    }
    // the submenu holds the dialogs' entries too: it opens while any of its entries does something
    if (anyOn || current || std::any_of(places.begin(), places.end(), [](auto* g) { return g; }))
        menuBar->EnableSubmenu("SU_GRAFIK_EIGENE");
    else
        menuBar->DisableSubmenu("SU_GRAFIK_EIGENE");
    if (toolBar)
    {
        toolBar->EnableButton("TBT_GRAFIK_NEU");
        if (current)
            toolBar->EnableButton("TBT_GRAFIK_USER_DEF");
        else
            toolBar->DisableButton("TBT_GRAFIK_USER_DEF");
    }
}

namespace
{
// A load or save of the user graphs' file: a failure is shown in `box` with its reason.
bool reported(bool done, const char* box, const std::string& why, GwCore* parent)
{
    // Without a text manager a failure shows nothing; the caller still gets it as the return
    // value.
    if (!done && G_op_TextMgr)
        G_op_TextMgr->ShowMessageText(box, GwString(why), parent);
    return done;
}
} // namespace

bool OGrafikEigene::LoadUserGraphs(GwCore* parent)
{
    std::string why;
    const bool done = datei.Load(places, why);
    return reported(done, "MX_I_157", why, parent);
}

bool OGrafikEigene::SaveUserGraphs(GwCore* parent)
{
    std::string why;
    const bool done = datei.Save(places, why);
    return reported(done, "MX_I_158", why, parent);
}

bool OGrafikEigene::IsUserGraph(const OGrafikKonfig* g) const
{
    return g && std::find(places.begin(), places.end(), g) != places.end();
}

// Compares addresses and never dereferences `v`, so it can be asked about a window that no longer
// exists. ViewAt may return null, so the loop counts views found, not indices: with two views at 0
// and 3 it runs up to index 3.
bool OGrafikEigene::isLive(PCcVKGrafik* v) const
{
    const int n = app->CountViews();
    for (int i = 0, found = 0; found < n; ++i)
        if (PCcVKGrafik* w = app->ViewAt(i))
        {
            if (w == v)
                return true;
            ++found;
        }
    return false;
}

void OGrafikEigene::prune()
{
    for (auto it = shown.begin(); it != shown.end();)
    {
        if (isLive(it->view))
        {
            ++it;
            continue;
        }
        if (it->graph && it->graph->MenuEntry() == kOwnGraphEntry)
            delete it->graph;
        // erase returns the following entry, so the iterator is advanced by hand only for live
        // views.
        it = shown.erase(it);
    }
}

OGrafikKonfig* OGrafikEigene::ConfigOf(PCcVKGrafik* v)
{
    for (Shown& s : shown)
        if (s.view == v)
            return s.graph;
    return nullptr;
}

// The chart's former own configuration is deleted here, so a caller must not use the old pointer
// afterwards. Passing the configuration already recorded deletes nothing.
void OGrafikEigene::setOwned(PCcVKGrafik* v, OGrafikKonfig* g)
{
    for (Shown& s : shown)
        if (s.view == v)
        {
            if (s.graph != g && s.graph && s.graph->MenuEntry() == kOwnGraphEntry)
                delete s.graph;
            s.graph = g;
            return;
        }
    shown.push_back({v, g});
}

// With a null `g` the chart keeps its recorded configuration and only gets the curves for it; a
// chart without one is left alone. Curves are added to those present, so a caller refilling a
// chart first clears them or replaces the Y axes.
void OGrafikEigene::ApplyConfiguration(PCcVKGrafik* v, OGrafikKonfig* g)
{
    if (!v)
        return;
    if (g)
        setOwned(v, g);
    g = ConfigOf(v);
    if (!g)
        return;
    // Guards the axis texts below: a chart showing a stored user graph keeps its labels and units,
    // while other charts take theirs from the channels.
    const bool user = IsUserGraph(g);
    ODynObjArray* xChannel = nullptr;
    if (const ODatenIndex* xi = g->XIndex())
    {
        // An X variable missing from the loaded data leaves xChannel null, as for a chart over
        // time, but the axis texts then stay unchanged.
        xChannel = app->GetChannel(xi->slot, xi->traceAxis, xi->variableId);
        if (xChannel && !user && v->XAxis() && !xChannel->name.empty())
        {
            v->XAxis()->SetLabel(xChannel->name);
            v->XAxis()->SetUnit("[" + xChannel->unit + "]");
        }
    }
    else if (!user && v->XAxis())
    {
        // the controller gives its sampling time in seconds
        v->XAxis()->SetUnit("[s]");
        v->XAxis()->SetLabel(text(282, "Time").str());
    }
    int added = 0;
    for (int k = 0; k < 2; ++k)
    {
        const ODynDatenIndexPtrArray* list = g->YIndices(k);
        // The second list uses the second axis only if the first list produced a curve. With no Y1
        // list, `added` is still 0 and Y2 lands on axis 0, the only one ShowGraph creates for a
        // single list.
        const int target = added > 0 ? 1 : 0;
        if (!list)
            continue;
        std::string names, units = "[";
        for (int m = 0; m < list->Size(); ++m)
        {
            const ODatenIndex* d = list->At(m);
            ODynObjArray* ch = d ? app->GetChannel(d->slot, d->traceAxis, d->variableId) : nullptr;
            // An entry whose channel is not found is skipped, so a chart may show fewer curves
            // than its configuration lists.
            OKurve* c = ch ? v->AddCurve(target, xChannel, ch, 0, 2147483647) : nullptr;
            if (!c)
                continue;
            if (const OKurvenAttribute* a = d->attributes.get())
            {
                c->SetLineType(a->lineType);
                c->SetLineWidth(a->lineWidth);
                c->SetMarkerType(a->markerType);
                c->SetColour(a->colour.str());
            }
            const char letter = d->traceAxis >= 0 && d->traceAxis < 4 ? kAxisLetters[d->traceAxis] : '?';
            // Trace axis 1 in slot 2 with a channel named Speed gives "Y(2) Speed"; titleOf later
            // builds window titles from these names.
            c->SetName(std::string(1, letter) + "(" + std::to_string(d->slot) + ") " + ch->name);
            if (!names.empty())
            {
                names += ", ";
                units += ", ";
            }
            names += ch->name;
            units += ch->unit;
            ++added;
        }
        // Names and units are collected in the same order: Speed in rpm and Torque in Nm give the
        // label "Speed, Torque" and the unit "[rpm, Nm]".
        units += "]";
        // channels without a catalogue name leave the axis titled as it was
        if (!user && v->YAxis(target) && !names.empty())
        {
            v->YAxis(target)->SetUnit(units);
            v->YAxis(target)->SetLabel(names);
        }
    }
}

void OGrafikEigene::StoreCurveAttributes(PCcVKGrafik* v)
{
    OGrafikKonfig* g = ConfigOf(v);
    // the standard charts share their configuration: theirs is never changed
    if (!g || app->IsStandardGraph(g))
        return;
    for (int k = 0; k < 2; ++k)
    {
        ODynDatenIndexPtrArray* list = g->YIndices(k);
        OYAchse* y = v->YAxis(k);
        // Entry j is paired with curve j by position alone, relying on curves being added in list
        // order; the loop ends with the shorter of the two.
        for (int j = 0; list && y && j < list->Size() && j < y->CurveCount(); ++j)
            if (ODatenIndex* d = list->At(j))
                d->TakeAttributesFrom(y->CurveAt(j));
    }
}

std::string OGrafikEigene::titleOf(const OGrafikKonfig* g, PCcVKGrafik* v) const
{
    // a chart of the configuration dialog has no name of its own: its curves name it
    std::string what = g->MenuEntry().str();
    // Reads the curve names, so the title is only right after ApplyConfiguration has added the
    // curves. Two curves give, for example, "Chart - Y(0) Speed, Y(0) Torque".
    if (what == kOwnGraphEntry)
    {
        what.clear();
        for (int k = 0; k < 2; ++k)
            for (int j = 0; v->YAxis(k) && j < v->YAxis(k)->CurveCount(); ++j)
                if (OKurve* c = v->YAxis(k)->CurveAt(j))
                    what += (what.empty() ? "" : ", ") + c->Name();
    }
    const std::string chart = text(224, "Chart").str();
    return what.empty() ? chart : chart + " - " + what;
}

PCcVKGrafik* OGrafikEigene::ShowGraph(OGrafikKonfig* g, PCcVKGrafik* window)
{
    prune();
    // Counts the lists present, not their entries, which gives the number of Y axes needed. With
    // neither list nothing is opened and the result is null.
    const int yCount = (g && g->Y1Indices() ? 1 : 0) + (g && g->Y2Indices() ? 1 : 0);
    if (!g || yCount == 0)
        return nullptr;
    if (window)
    {
        // A reused window gets fresh Y axes before ApplyConfiguration looks them up by index. The
        // configuration's stored axis settings are applied only to newly created windows.
        window->RemoveAllYAxes();
        for (int i = 0; i < yCount; ++i)
            window->AddYAxis(i, "", "Y");
        ApplyConfiguration(window, g);
        if (g->MenuEntry() == kOwnGraphEntry)
            window->SetTitle(titleOf(g, window));
        window->AutoScale();
        window->Refresh();
        app->UpdateMenus();
        return window;
    }
    const std::string name = " GRAFIK- " + std::to_string(app->CountViews());
    const std::string title = text(224, "Chart").str() + " - " + g->MenuEntry().str();
    PCcVKGrafik* v = app->CreateView(mdi, name, title, yCount);
    if (!v)
        return nullptr;
    // Axis configuration 0 is the X axis, 1 and 2 are the Y axes. They are applied before
    // ApplyConfiguration, so channel names can still replace the labels of a chart that is not a
    // user graph.
    if (OAchsenKonfig* a = g->AxisConfig(0))
        a->ApplyTo(v->XAxis());
    for (int i = 0; i < 2; ++i)
    {
        if (v->YAxis(i))
        {
            if (OAchsenKonfig* a = g->AxisConfig(i + 1))
                a->ApplyTo(v->YAxis(i));
        }
        else if (g->MenuEntry() == kOwnGraphEntry)
            g->RemoveAxisConfig(i + 1);
    }
    ApplyConfiguration(v, g);
    if (g->MenuEntry() == kOwnGraphEntry)
        v->SetTitle(titleOf(g, v));
    app->ShowView(v);
    app->SetCurrentView(v);
    return v;
}

void OGrafikEigene::ReattachAllViews()
{
    prune();
    for (Shown& s : shown)
    {
        // The old curves go first, otherwise ApplyConfiguration would add a second set beside
        // them; its null argument keeps each chart's recorded configuration.
        s.view->ClearCurves();
        ApplyConfiguration(s.view, nullptr);
        s.view->AutoScale();
        s.view->Refresh();
    }
}

void OGrafikEigene::CloseViewsOfGraph(const OGrafikKonfig* g)
{
    prune();
    // The views are gathered before the first one closes, so that `shown` is not walked while
    // windows are being closed.
    std::vector<PCcVKGrafik*> close;
    for (Shown& s : shown)
        if (s.graph == g)
            close.push_back(s.view);
    for (PCcVKGrafik* v : close)
        app->CloseView(v);
    prune();
}

std::unique_ptr<OGrafikKonfig> OGrafikEigene::graphOfCurves(PCcVKGrafik* v)
{
    // a standard chart shows no configuration of its own: its curves say what it shows
    auto g = std::make_unique<OGrafikKonfig>();
    const ODynAchsMessDatenPtrArray& live = app->Halter().Daten();
    int slot, axis;
    std::uint32_t id;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; v->YAxis(k) && j < v->YAxis(k)->CurveCount(); ++j)
        {
            OKurve* c = v->YAxis(k)->CurveAt(j);
            if (!c || !c->YChannel())
                continue;
            // The X variable comes from the first curve whose X channel is found in the live data;
            // later curves do not change it. slot, axis and id are used only after FindChannel
            // succeeds.
            if (c->XChannel() && !g->XIndex() && live.FindChannel(c->XChannel(), slot, axis, id))
                g->SetXIndex(slot, axis, id);
            if (!live.FindChannel(c->YChannel(), slot, axis, id))
                continue;
            ODatenIndex* d = k == 0 ? g->AddY1Index(slot, axis, id) : g->AddY2Index(slot, axis, id);
            d->TakeAttributesFrom(c);
        }
    return g;
}

int OGrafikEigene::OpenUserGraphDialog(GwCore* frame, PCcVKGrafik* window)
{
    prune();
    std::unique_ptr<OGrafikKonfig> candidate;
    if (window)
    {
        // Has to precede the copy below, so that the candidate also carries the line styles the
        // curves have now.
        StoreCurveAttributes(window);
        // the chart as it stands: its configuration with the axes as the user left them
        OGrafikKonfig* shownGraph = ConfigOf(window);
        candidate = shownGraph ? std::make_unique<OGrafikKonfig>(*shownGraph) : graphOfCurves(window);
        if (window->XAxis())
            candidate->EnsureAxisConfig(0)->TakeFrom(window->XAxis());
        for (int k = 0; k < 2; ++k)
            if (window->YAxis(k))
                candidate->EnsureAxisConfig(k + 1)->TakeFrom(window->YAxis(k));
            else
                candidate->RemoveAxisConfig(k + 1);
    }
    auto* dlg = new PCcVKDUserGrafik(this, "DF_GRAFIK_BENUTZER", frame, candidate.get());
    if (!dlg->Core())
    {
        delete dlg;
        return 0;
    }
    int result;
    {
        // The modal scope covers only the dialog's run and ends before its result is handled.
        OModalScope modal;
        result = dlg->Go(1);
    }
    if (result == 6)
    {
        // Once the dialog has taken the candidate, this pointer must let go of it, or it would be
        // deleted on return. An untaken candidate is freed here.
        if (dlg->CandidateTaken())
            candidate.release();
        UpdateMenus();
        SaveUserGraphs(frame);
        app->UpdateMenus();
    }
    delete dlg;
    return 1;
}

int OGrafikEigene::OpenGraphConfigDialog(GwCore* frame, PCcVKGrafik* window)
{
    prune();
    ODynAchsMessDatenPtrArray& live = app->Halter().Daten();
    // The dialog edits this copy, so the live data stays as it is unless the result is 6.
    auto copy = std::make_unique<ODynAchsMessDatenPtrArray>(live);
    auto* dlg = new PCcVKDGrafik(this, "DF_GRAFIK_KONFIG", frame, window, copy.get());
    if (!dlg->Core())
    {
        delete dlg;
        return 0;
    }
    int result;
    {
        OModalScope modal;
        result = dlg->Core()->go();
    }
    if (result == 6)
    {
        std::unique_ptr<OGrafikKonfig> built(dlg->TakeBuiltConfig());
        bool changed = false;
        OOneQuestionForUnknownVariables once;
        // Loads the file of a copy slot into the live data and returns the slot it got there, or a
        // negative value on failure. A file that cannot be read gives its slot back, so no empty
        // entry stays behind.
        auto load = [&](int from) -> int
        {
            const GwString file = copy->At(from)->name;
            const int j = live.Add(file);
            if (j >= 0 && !live.At(j)->ReadFile(file, nullptr))
            {
                live.Remove(j);
                return -1;
            }
            return j;
        };
        // Taken before loading, because Add may lengthen the live array; files beyond this size
        // are handled by the second loop.
        const int liveSize = live.Size();
        std::vector<int> closed;
        // Starts at 1 because slot 0 holds the online data, which is never closed or loaded here.
        for (int i = 1; i < liveSize; ++i)
        {
            OAchsMessDaten* l = live.At(i);
            OAchsMessDaten* w = copy->At(i);
            if (l && w && l->name.str() != w->name.str())
            {
                // The old file leaves its slot before the new one is added. If the new file from
                // slot 3 then lands in slot 2, the new configuration's indices are renamed from 3
                // to 2.
                live.Remove(i);
                closed.push_back(i);
                const int j = load(i);
                if (j >= 0 && built && j != i)
                    built->RenameDataSlot(i, j);
                changed = true;
            }
            else if (l && !w)
            {
                live.Remove(i);
                closed.push_back(i);
                changed = true;
            }
            else if (!l && w)
                load(i);
        }
        // The lower bound of 1 keeps slot 0 out even when the live array was empty.
        for (int i = std::max(liveSize, 1); i < copy->Size(); ++i)
            if (copy->At(i))
            {
                const int j = load(i);
                if (j >= 0 && built && j != i)
                    built->RenameDataSlot(i, j);
            }
        // Runs whether or not files changed, so an edit of the scaling alone also reaches the live
        // data.
        live.CopyScalingFrom(*copy);
        live.ApplyScaling();
        // the charts' own configurations lose exactly the curves of the files closed, so that
        // another file taking the same slot does not slip into them
        prune();
        for (Shown& sh : shown)
            if (sh.graph && sh.graph->MenuEntry() == kOwnGraphEntry && sh.graph != built.get())
                for (int slot : closed)
                    sh.graph->RemoveDataSlot(slot);
        // Comes after the closed slots were removed from the configurations, since the curves are
        // rebuilt from what those still list.
        if (changed)
            ReattachAllViews();
        // release hands the configuration to ShowGraph, which records it for the reused or new
        // window.
        if (built)
            ShowGraph(built.release(), window);
        else if (window && dlg->ClearedChart())
        {
            // an own configuration loses its curves; a user graph stays as it is stored
            if (OGrafikKonfig* g = ConfigOf(window); g && g->MenuEntry() == kOwnGraphEntry)
                g->ClearDataIndices();
            else
                std::erase_if(shown, [window](const Shown& s) { return s.view == window; });
            window->ClearCurves();
        }
        // the information window lets go of the files closed, the menus follow
        app->MessDatenChanged();
    }
    delete dlg;
    // The dialog holds a plain pointer to the copy, so the copy is freed only after the dialog is
    // deleted.
    copy.reset();
    // Rescales and redraws the chart after the dialog whatever its result was.
    if (window)
    {
        window->AutoScale();
        window->Refresh();
    }
    return 1;
}
