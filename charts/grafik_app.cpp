/*
 * Runs the charts of the measuring part of the program: it adds their menu entries, builds one
 * fixed configuration per chart family and trace axis, and opens, prints and closes charts.
 * Commands enter through ControlAktiviert, which tries the user-defined graphs first, then the
 * standard charts, then its own commands, then the base class. Curves hold raw pointers into the
 * measurement data, so a change of data runs as captureBindings, change, rebind, dataChanged. Slot
 * 0 holds the online data and the higher slots hold opened files. UpdateMenus derives the state of
 * menus and buttons anew from data and active chart, so it follows whatever changes either.
 */
#include "charts/grafik_app.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_dlg_app.h"
#include "charts/grafik_app_vw.h"
#include "charts/grafik_vw.h"
#include "charts/mda_info.h"
#include "framework/commands.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "gw/gwanswers.h"
#include "gw/gwprinter.h"

namespace
{
// The tables here are indexed by the family number, which the code also casts to StandardGraph.
// Their rows must therefore stay in the order of the enumerators.
const char* const kFamilySubmenu[kStandardFamilies] = {"SU_GRAFIK_ST", "SU_GRAFIK_VT", "SU_GRAFIK_AT",
                                                       "SU_GRAFIK_VS"};
// Only the front part of an item name; itemName adds the axis suffix.
const char* const kFamilyItem[kStandardFamilies] = {"MI_GRAFIK_ST_", "MI_GRAFIK_VT_", "MI_GRAFIK_AT_",
                                                    "MI_GRAFIK_VS_"};
const char* const kFamilyEntry[kStandardFamilies] = {"s(t)", "v(t)", "a(t)", "v(s)"};
// Indexed by trace axis, 0 to kTraceAchsen - 1.
const char* const kAxisSuffix[kTraceAchsen] = {"XACHSE", "YACHSE", "ZACHSE", "UACHSE"};
constexpr int kFamilyHelpText[kStandardFamilies] = {231, 232, 233, 234};

// The trace variables of the catalogue that the standard charts plot.
constexpr std::uint32_t kVarPosition = 2, kVarSpeed = 3, kVarAcceleration = 4;

// The variable ids a chart family plots, both to be looked up on the same trace axis.
struct Channels
{
    std::uint32_t x; // 0: over time
    std::uint32_t y;
};
// The last family leaves the switch and shares the final return, so the function returns a value
// on every path. Speed over position gives {2, 3}, speed over time {0, 3}.
Channels channelsOf(StandardGraph g)
{
    switch (g)
    {
    case StandardGraph::PositionOverTime:
        return {0, kVarPosition};
    case StandardGraph::SpeedOverTime:
        return {0, kVarSpeed};
    case StandardGraph::AccelerationOverTime:
        return {0, kVarAcceleration};
    case StandardGraph::SpeedOverPosition:
        break;
    }
    return {kVarPosition, kVarSpeed};
}

// itemName(1, 2) gives "MI_GRAFIK_VT_ZACHSE". Neither index is checked, so callers stay within the
// table sizes.
GwString itemName(int family, int axis)
{
    return GwString(std::string(kFamilyItem[family]) + kAxisSuffix[axis]);
}

// One menu entry outside the Charts menu. registerMenus and disableMenus walk the same table, so a
// row added here is also taken out again.
struct MenuRow
{
    const char* submenu;
    const char* item;
    int command;
    int help;
};
// The entries beside the Charts menu: printing, the Window menu's chart entries and the
// measurement-data files.
const MenuRow kOtherItems[] = {
    {"SU_DATEI", "MI_DRUCKEN_GRAFIK", kCmdGrafikDruckenAktiv, 228},
    {"SU_DATEI", "MI_DRUCKEN_ALLEGRAFIKEN", kCmdGrafikDruckenAlle, 229},
    {"SU_FENSTER", "MI_GRAFIK_SCHLIESSEN", kCmdGrafikAlleSchliessen, 257},
    {"SU_FENSTER", "MI_GRAFIK_SYMBOLE", kCmdGrafikSymbole, 258},
    {"SU_FENSTER", "MI_GRAFIK_WIEDERHERSTELLEN", kCmdGrafikWiederherstellen, 259},
    {"SU_DATEI", "MI_MESSDATEN_OEFFNEN", kCmdMessDatenOeffnen, 251},
    {"SU_DATEI", "MI_MESSDATEN_SPEICHERN", kCmdMessDatenSpeichern, 250},
    {"SU_DATEI", "MI_MESSDATEN_SPEICHERN_UNTER", kCmdMessDatenSpeichernUnter, 250},
    {"SU_DATEI", "MI_MESSDATEN_EXPORT", kCmdMessDatenExport, -1},
    {"SU_DATEI", "MI_MESSDATEN_INFO", kCmdMessDatenInfo, -1},
};
// registerMenus makes this object the owner of these buttons, and disableMenus takes the ownership
// back before the object is gone.
const char* const kOwnButtons[] = {"TBT_GRAFIK_ACHSENATTRIBUTE", "TBT_GRAFIK_KURVENATTRIBUTE",
                                   "TBT_GRAFIK_ZOOM_AUS", "TBT_GRAFIK_DATENCURSOR", "TBT_GRAFIK_LEGENDE"};
// The File menu's entries that the active chart takes over from the project and the editors.
const char* const kBorrowedItems[] = {"MI_SPEICHERN", "MI_SPEICHERN_UNTER", "MI_SCHLIESSEN"};

// The path with the extension ext (without the dot) in place of its own or added.
std::string withExtension(const std::string& path, const char* ext)
{
    // A dot counts only behind the last slash, so a dot in a folder name is left alone: with
    // "MDA", "/a.b/run" becomes "/a.b/run.MDA" and "/a/run.txt" becomes "/a/run.MDA".
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return stem + "." + ext;
}

// The result keeps its closing slash, "/m/run.MDA" giving "/m/"; a bare file name gives an empty
// string.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The fallback serves only when there is no text manager.
GwString text(int nr, const char* fallback)
{
    return G_op_TextMgr ? G_op_TextMgr->GetText(nr) : GwString(fallback);
}

// The file the user chooses for writing, with the extension ext; asks before an existing file
// is replaced (No chooses again). Empty when the user gives up.
std::string chooseFileToWrite(GwCore* parent, const char* pattern, const char* ext,
                              const std::string& proposal)
{
    // Only the answer No leads to another round; every other path returns.
    for (;;)
    {
        GwFileSelector fs(parent, text(250, "Save measurement data").c_str(), pattern,
                          G_sMeasureDir().c_str(), 1);
        if (!proposal.empty())
            fs.set_file(proposal.c_str());
        if (fs.go() != 1)
            return std::string();
        // The extension is set before the test for an existing file, so the question concerns the
        // very name that will be written.
        const std::string path = withExtension(fs.file().str(), ext);
        std::ifstream exists(path);
        if (!exists)
            return path;
        // Without a text manager nobody can be asked, and the answer counts as Yes: an existing
        // file is then accepted for replacement.
        const int a = G_op_TextMgr
                          ? G_op_TextMgr->ShowMessageText("MX_W_007", GwString(path.c_str()), nullptr)
                          : kAnswerYes2;
        if (a == kAnswerYes2 || a == kAnswerYes)
            return path;
        // Neither Yes nor No, such as a closed or cancelled question, gives up the whole choice.
        if (a != kAnswerNo2 && a != kAnswerNo)
            return std::string();
    }
}
} // namespace

// The standard configurations are filled before any menu entry can ask for them, and UpdateMenus
// comes last because it also passes through eigene.
PDCcKGTamsioGrafik::PDCcKGTamsioGrafik(GwCore* mdiArea, PCtMenuBar* mb, PCtToolBar* tb)
    : mdi(mdiArea), menuBar(mb), toolBar(tb)
{
    if (G_op_TextMgr && !G_op_TextMgr->measureDir.is_empty())
        G_sMeasureDir() = G_op_TextMgr->measureDir;
    for (int f = 0; f < kStandardFamilies; ++f)
        for (int a = 0; a < kTraceAchsen; ++a)
        {
            // The configurations are members filled once and handed out by address. That address
            // is their identity for IsStandardGraph, so they must not move while a chart uses one.
            OGrafikKonfig& g = standard[static_cast<std::size_t>(f)][static_cast<std::size_t>(a)];
            const Channels c = channelsOf(static_cast<StandardGraph>(f));
            g.SetMenuEntry(kFamilyEntry[f]);
            // Only speed over position has an X variable; the other families get no X index and
            // run over time. Slot 0 ties all standard charts to the online data.
            if (c.x)
                g.SetXIndex(0, a, c.x);
            g.AddY1Index(0, a, c.y);
        }
    registerMenus();
    // the chart popup's entries for user graphs and the graph configuration are this concept's
    PCcVKGrafik::SetPopupHook(
        [](PDCcKGrafik* owner, int id)
        {
            return dynamic_cast<PDCcKGTamsioGrafik*>(owner) != nullptr &&
                   (id == kCmdGrafikUserDef || id == kCmdGrafikChangeData);
        });
    eigene = std::make_unique<OGrafikEigene>(this, mdi, menuBar, toolBar);
    eigene->RegisterMenus();
    UpdateMenus();
}

// Charts close first, while the configurations and eigene still exist, and eigene goes last
// because its own menu entries are switched off through it.
PDCcKGTamsioGrafik::~PDCcKGTamsioGrafik()
{
    CloseAll();
    if (info)
    {
        // The window is fetched before info is deleted, as it can be reached only through info,
        // and is destroyed afterwards.
        GwCore* w = info->Core();
        delete info;
        info = nullptr;
        if (w)
            w->destroy();
    }
    disableMenus();
    eigene->DisableMenus();
    eigene.reset();
}

// Null without an MDI area; the dialogs then get a null parent.
GwCore* PDCcKGTamsioGrafik::frame() const
{
    return mdi ? mdi->frame() : nullptr;
}

// Without a menu bar the method ends at once, and the tool bar buttons get no owner either.
void PDCcKGTamsioGrafik::registerMenus()
{
    if (!menuBar)
        return;
    // The command number is the family's first number plus the axis, and ControlAktiviert
    // subtracts it again to find the axis. Each family therefore needs kTraceAchsen consecutive
    // numbers that no other command uses.
    for (int f = 0; f < kStandardFamilies; ++f)
        for (int a = 0; a < kTraceAchsen; ++a)
            menuBar->AddItem(this, itemName(f, a), "SU_GRAFIK", 0, kCmdGrafikStandardFirst[f] + a,
                             kFamilyHelpText[f]);
    menuBar->AddItem(this, "MI_GRAFIK_ACHSENATTRIBUTE", "SU_GRAFIK", 0, kCmdGrafikAchsen, 239);
    menuBar->AddItem(this, "MI_GRAFIK_KURVENATTRIBUTE", "SU_GRAFIK", 0, kCmdGrafikKurven, 240);
    menuBar->AddItem(this, "MI_GRAFIK_ZOOM_AUS", "SU_GRAFIK", 0, kCmdGrafikZoomAus, 248);
    // The entries added with 1 here, cursor and legend, carry an on/off value that UpdateMenus
    // sets from the active chart.
    menuBar->AddItem(this, "TI_GRAFIK_DATENCURSOR", "SU_GRAFIK", 1, kCmdGrafikDatenCursor, 243, 244);
    menuBar->AddItem(this, "MI_GRAFIK_NAECHSTE_KURVE", "SU_GRAFIK", 0, kCmdGrafikNaechsteKurve, 245);
    menuBar->AddItem(this, "MI_GRAFIK_BEZUGS_CURSOR_SETZEN", "SU_GRAFIK", 0, kCmdGrafikBezugSetzen, 246);
    menuBar->AddItem(this, "MI_GRAFIK_BEZUGS_CURSOR_LOESCHEN", "SU_GRAFIK", 0, kCmdGrafikBezugLoeschen, 247);
    menuBar->AddItem(this, "TI_GRAFIK_LEGENDE", "SU_GRAFIK", 1, kCmdGrafikLegende, 241, 242);
    for (const MenuRow& r : kOtherItems)
        menuBar->AddItem(this, r.item, r.submenu, 0, r.command, r.help);
    if (toolBar)
        for (const char* b : kOwnButtons)
            toolBar->SetButtonOwner(b, this);
}

// Takes back what registerMenus added and what updateFileMenu borrowed. Menu bar and tool bar are
// handled independently, since either may be absent.
void PDCcKGTamsioGrafik::disableMenus()
{
    if (menuBar)
    {
        for (int f = 0; f < kStandardFamilies; ++f)
            for (int a = 0; a < kTraceAchsen; ++a)
                menuBar->RemoveItem(itemName(f, a), "SU_GRAFIK");
        for (const char* i :
             {"MI_GRAFIK_ACHSENATTRIBUTE", "MI_GRAFIK_KURVENATTRIBUTE", "MI_GRAFIK_ZOOM_AUS",
              "TI_GRAFIK_DATENCURSOR", "MI_GRAFIK_NAECHSTE_KURVE", "MI_GRAFIK_BEZUGS_CURSOR_SETZEN",
              "MI_GRAFIK_BEZUGS_CURSOR_LOESCHEN", "TI_GRAFIK_LEGENDE"})
            menuBar->RemoveItem(i, "SU_GRAFIK");
        for (const MenuRow& r : kOtherItems)
            menuBar->RemoveItem(r.item, r.submenu);
        // The three borrowed entries change hands together, so the owner of one stands for all. If
        // another window has taken them meanwhile, they are left to it.
        if (menuBar->GetItemOwner("MI_SPEICHERN", "SU_DATEI") == this)
            for (const char* i : kBorrowedItems)
            {
                menuBar->SetItemOwner(i, nullptr, "SU_DATEI");
                menuBar->DisableItem(i, "SU_DATEI");
            }
    }
    if (toolBar)
    {
        for (const char* b : kOwnButtons)
        {
            toolBar->DisableButton(b);
            toolBar->SetButtonOwner(b, nullptr);
        }
    }
}

// Reads a trace file into the online data for one axis: the lowest set bit of the mask below
// kTraceAchsen decides. A mask of 6, binary 110, loads axis 1 and ignores axis 2.
int PDCcKGTamsioGrafik::LoadTraceFile(const GwString& path, const ODynQMCParameterPtrArray* params, int mask,
                                      GwCore* parent)
{
    int axis = -1;
    for (int a = 0; a < kTraceAchsen && axis < 0; ++a)
        if (mask & (1 << a))
            axis = a;
    if (axis < 0)
    {
        UpdateMenus();
        return 0;
    }
    // Loading may replace the channels the curves point to, so the curves are recorded and removed
    // first. rebind must follow even after a failed load, because the charts are empty by then.
    const std::vector<CurveBinding> bindings = captureBindings();
    const int ok = halter.LoadTraceFile(path, params, axis, parent);
    if (ok)
        onlineFile.clear(); // the online data are an upload now, not a file's copy
    rebind(bindings);
    dataChanged();
    return ok;
}

// Tells of slot 0 only; data in opened files do not count here.
int PDCcKGTamsioGrafik::HasMessDaten()
{
    OAchsMessDaten* online = halter.Daten().At(0);
    return online ? online->HasData() : 0;
}

// The pointer leads into the data held by halter and is valid only until these change. Keep slot,
// axis and id instead and look the channel up again, as the bindings do.
ODynObjArray* PDCcKGTamsioGrafik::GetChannel(int slot, int axis, std::uint32_t id)
{
    OAchsMessDaten* d = halter.Daten().At(slot);
    return d ? d->ChannelOf(axis, id) : nullptr;
}

// An X id of 0 needs no channel, so a chart over time asks only for its Y variable, while speed
// over position needs both position and speed in the online data.
bool PDCcKGTamsioGrafik::StandardAvailable(StandardGraph g, int axis)
{
    const Channels c = channelsOf(g);
    return (c.x == 0 || GetChannel(0, axis, c.x)) && GetChannel(0, axis, c.y);
}

// Both numbers are checked before they index the array, so a value outside the families or axes
// gives null.
OGrafikKonfig* PDCcKGTamsioGrafik::StandardConfig(StandardGraph g, int axis)
{
    const int f = static_cast<int>(g);
    if (f < 0 || f >= kStandardFamilies || axis < 0 || axis >= kTraceAchsen)
        return nullptr;
    return &standard[static_cast<std::size_t>(f)][static_cast<std::size_t>(axis)];
}

// Compares addresses, not contents: a copy of a standard configuration is not one.
bool PDCcKGTamsioGrafik::IsStandardGraph(const OGrafikKonfig* g) const
{
    for (const auto& family : standard)
        for (const OGrafikKonfig& s : family)
            if (&s == g)
                return true;
    return false;
}

// Null when the online data lack a needed channel, so no empty standard chart is opened from here.
PCcVKGrafik* PDCcKGTamsioGrafik::ShowStandard(StandardGraph g, int axis)
{
    if (!StandardAvailable(g, axis) || !eigene)
        return nullptr;
    return eigene->ShowGraph(StandardConfig(g, axis), nullptr);
}

// The curves are off the charts while the slot is removed. Those of unconfigured charts that read
// this slot do not return, since rebind finds no channel for them.
void PDCcKGTamsioGrafik::RemoveMessDaten(int slot)
{
    const std::vector<CurveBinding> bindings = captureBindings();
    halter.Daten().Remove(slot);
    rebind(bindings);
    dataChanged();
}

// The order matters: eigene sees each command first and can consume it, and what nothing here
// handles ends in the base class.
void PDCcKGTamsioGrafik::ControlAktiviert(int id, GwCore* control, GwEvent* event, const GwUD& ud)
{
    if (eigene && eigene->Command(id, event))
        return;
    for (int f = 0; f < kStandardFamilies; ++f)
        if (id >= kCmdGrafikStandardFirst[f] && id < kCmdGrafikStandardFirst[f] + kTraceAchsen)
        {
            ShowStandard(static_cast<StandardGraph>(f), id - kCmdGrafikStandardFirst[f]);
            return;
        }
    // A call without an event counts as an activation. For the commands that test this flag, an
    // event with another reason does nothing, so a dialog opens only on the actual choice.
    const bool activate = !event || event->reason() == GwCB_ACTIVATE;
    switch (id)
    {
    // Close arrives here because updateFileMenu makes this object its owner while a chart is
    // active.
    case kCmdClose:
        if (activate)
            CloseCurrentView();
        return;
    case kCmdSave:
    case kCmdSaveAs:
        return; // a chart is not saved through the file menu
    case kCmdGrafikDruckenAktiv:
    case kCmdGrafikDrucken:
        Print(false);
        return;
    case kCmdGrafikDruckenAlle:
        Print(true);
        return;
    case kCmdGrafikAlleSchliessen:
        CloseAll();
        UpdateMenus();
        return;
    case kCmdGrafikSymbole:
    case kCmdGrafikWiederherstellen:
        for (int i = 0; i < ViewPlaces(); ++i)
            if (PCcVKGrafik* v = ViewAt(i); v && v->Core())
            {
                if (id == kCmdGrafikSymbole)
                    v->Core()->iconify();
                else
                    v->Core()->restore();
            }
        return;
    case kCmdMessDatenOeffnen:
        if (activate)
            OpenMessDaten(frame());
        return;
    case kCmdMessDatenSpeichern:
    case kCmdMessDatenSpeichernUnter:
        if (activate)
            SaveMessDaten(frame(), id == kCmdMessDatenSpeichernUnter);
        return;
    case kCmdMessDatenExport:
        if (activate)
            ExportMessDaten(frame());
        return;
    case kCmdMessDatenInfo:
        if (activate)
            ShowInfo();
        return;
    case kCmdGrafikAchsen:
        if (activate && CurrentView())
            CurrentView()->OpenAxesDialog(frame(), nullptr);
        return;
    case kCmdGrafikKurven:
        if (activate && CurrentView())
            CurrentView()->OpenCurveDialog(frame(), nullptr);
        return;
    // The new state is the reverse of the chart's own, not the value of the menu entry;
    // UpdateMenus then brings entry and button in line with the chart.
    case kCmdGrafikLegende:
        if (PCcVKGrafik* v = CurrentView())
        {
            v->SetLegendShown(!v->LegendShown());
            v->Refresh();
            UpdateMenus();
        }
        return;
    default:
        break;
    }
    PDCcKGrafik::ControlAktiviert(id, control, event, ud);
}

PCcVKGrafik* PDCcKGTamsioGrafik::CreateView(GwCore* parentArea, const std::string& name,
                                            const std::string& title, int yAxisCount)
{
    return Adopt(new PCcVKGTamsioGrafik(parentArea, name, title, yAxisCount));
}

// Describes every curve by slot, axis and variable id in place of its channel pointer, then
// removes the curves from the charts. It is thus no mere query: each call has to be followed by
// rebind, or the charts stay empty.
std::vector<PDCcKGTamsioGrafik::CurveBinding> PDCcKGTamsioGrafik::captureBindings()
{
    std::vector<CurveBinding> out;
    const ODynAchsMessDatenPtrArray& d = halter.Daten();
    for (int i = 0; i < ViewPlaces(); ++i)
    {
        PCcVKGrafik* v = ViewAt(i);
        for (int y = 0; v && y < v->YAxisCount(); ++y)
            for (int k = 0; v->YAxis(y) && k < v->YAxis(y)->CurveCount(); ++k)
            {
                const OKurve* c = v->YAxis(y)->CurveAt(k);
                if (!c)
                    continue;
                // The X fields keep -1, -1 and 0 for a curve over time, which has no X channel;
                // the third field marks this case, so rebind does not look for one.
                CurveBinding b{v,
                               y,
                               c->XChannel() == nullptr,
                               -1,
                               -1,
                               0,
                               -1,
                               -1,
                               0,
                               c->LineType(),
                               c->LineWidth(),
                               c->MarkerType(),
                               c->ColourName(),
                               c->Name()};
                if (c->XChannel())
                    d.FindChannel(c->XChannel(), b.xSlot, b.xAxis, b.xId);
                d.FindChannel(c->YChannel(), b.ySlot, b.yAxis, b.yId);
                out.push_back(b);
            }
    }
    // a configured chart's curves may be away for a while: what the user gave them is kept
    for (const CurveBinding& b : out)
        if (eigene && eigene->ConfigOf(b.view))
            std::erase_if(keptAttributes,
                          [&b](const CurveBinding& k)
                          {
                              return k.view == b.view && k.yIndex == b.yIndex && k.ySlot == b.ySlot &&
                                     k.yAxis == b.yAxis && k.yId == b.yId;
                          });
    // Adding is a pass of its own, after all erasing. In a single pass, the second of two curves
    // with the same chart, Y axis and channel would erase the entry just kept for the first.
    for (const CurveBinding& b : out)
        if (eigene && eigene->ConfigOf(b.view))
            keptAttributes.push_back(b);
    // the curves go before the data under them change: none of them reads a channel that is gone
    std::vector<PCcVKGrafik*> done;
    // A chart appears once per curve in the list, so done lets it be cleared only once.
    for (const CurveBinding& b : out)
        if (std::find(done.begin(), done.end(), b.view) == done.end())
        {
            // The cursor goes before the curves it stands on.
            if (b.view->Cursor())
                b.view->CursorOn(false);
            b.view->ClearCurves();
            done.push_back(b.view);
        }
    return out;
}

// Kept attributes are keyed by the chart's address. Left behind, they could be applied to a later
// chart created at the same address.
void PDCcKGTamsioGrafik::ViewClosing(PCcVKGrafik* v)
{
    std::erase_if(keptAttributes, [v](const CurveBinding& k) { return k.view == v; });
}

// Puts curves back after the data changed, in two halves: charts with a configuration are rebuilt
// from it, all others from the recorded bindings.
void PDCcKGTamsioGrafik::rebind(const std::vector<CurveBinding>& bindings)
{
    // Compares slot, axis and variable id, which outlast a change of data, and accepts a null
    // index as no match.
    auto sameChannel = [](const CurveBinding& b, const ODatenIndex* d)
    { return d && b.ySlot == d->slot && b.yAxis == d->traceAxis && b.yId == d->variableId; };
    // a chart with a configuration takes its curves from it: what is missing now comes back
    // with the next data that have it
    for (int i = 0; eigene && i < ViewPlaces(); ++i)
    {
        // All open charts are visited, not just those in the bindings: a configured chart that had
        // lost all its curves has no binding, yet may now find its channels.
        PCcVKGrafik* v = ViewAt(i);
        OGrafikKonfig* g = v ? eigene->ConfigOf(v) : nullptr;
        if (!g)
            continue;
        if (v->Cursor())
            v->CursorOn(false);
        v->ClearCurves();
        eigene->ApplyConfiguration(v, nullptr);
        // the attributes the user gave the curves stay theirs
        for (int y = 0; y < v->YAxisCount(); ++y)
        {
            const ODynDatenIndexPtrArray* list = g->YIndices(y);
            // k counts the curves present and m the configured entries, of which those without a
            // channel have no curve. With three entries and the second one missing, curve 0
            // belongs to entry 0 and curve 1 to entry 2. The pairing relies on the curves standing
            // in the order of the list.
            for (int k = 0, m = 0; list && v->YAxis(y) && k < v->YAxis(y)->CurveCount(); ++k, ++m)
            {
                OKurve* c = v->YAxis(y)->CurveAt(k);
                while (m < list->Size() && !GetChannel(list->At(m) ? list->At(m)->slot : -1,
                                                       list->At(m) ? list->At(m)->traceAxis : 0,
                                                       list->At(m) ? list->At(m)->variableId : 0))
                    ++m;
                const ODatenIndex* d = list->At(m);
                // The first matching record wins. The name is not set here, so the curve keeps the
                // one it got with the configuration.
                for (const CurveBinding& b : keptAttributes)
                    if (c && b.view == v && b.yIndex == y && sameChannel(b, d))
                    {
                        c->SetLineType(b.lineType);
                        c->SetLineWidth(b.lineWidth);
                        c->SetMarkerType(b.markerType);
                        c->SetColour(b.colour);
                        break;
                    }
            }
        }
        v->Refresh();
    }
    std::vector<PCcVKGrafik*> done;
    // Charts with a configuration are complete by now; adding their bindings too would show their
    // curves twice.
    for (const CurveBinding& b : bindings)
    {
        if (eigene && eigene->ConfigOf(b.view))
            continue;
        // Noted before the channels are looked up, so that a chart which has lost all its curves
        // is redrawn as well.
        if (std::find(done.begin(), done.end(), b.view) == done.end())
            done.push_back(b.view);
        ODynObjArray* x = b.overTime ? nullptr : GetChannel(b.xSlot, b.xAxis, b.xId);
        ODynObjArray* y = GetChannel(b.ySlot, b.yAxis, b.yId);
        // A curve that lacks a needed channel is dropped for good: the next capture sees only
        // curves that exist. Only configured charts get theirs back later.
        if (!y || (!b.overTime && !x))
            continue;
        if (OKurve* c = b.view->AddCurve(b.yIndex, x, y))
        {
            c->SetLineType(b.lineType);
            c->SetLineWidth(b.lineWidth);
            c->SetMarkerType(b.markerType);
            c->SetColour(b.colour);
            c->SetName(b.name);
        }
    }
    for (PCcVKGrafik* v : done)
        v->Refresh();
}

void PDCcKGTamsioGrafik::dataChanged()
{
    // the window keeps no pointer into data that may be gone
    if (info)
        info->SetSlots(&halter.Daten(), 0);
    UpdateMenus();
}

// Returns the slot of the loaded file, or 0 on failure or cancel. The two cannot be confused,
// because slot 0 belongs to the online data.
int PDCcKGTamsioGrafik::OpenMessDaten(GwCore* parent)
{
    ODynAchsMessDatenPtrArray& d = halter.Daten();
    GwFileSelector fs(parent, text(251, "Load measurement data").c_str(), "*.MDA", G_sMeasureDir().c_str(),
                      0);
    if (fs.go() != 1)
        return 0;
    const GwString path = fs.file();
    // An unreadable path is turned away before a slot is taken for it.
    if (!std::ifstream(path.str(), std::ios::binary))
    {
        halter.Message("MX_I_102", parent);
        return 0;
    }
    // the online data stay: a file goes into a slot of its own, and one that does not read
    // whole changes nothing
    OOneQuestionForUnknownVariables once;
    const int slot = d.Add(path);
    if (slot < 1)
        return 0;
    // No curve has been bound to the new slot yet, so it can be removed here without recording and
    // rebinding curves.
    if (!d.At(slot)->ReadFile(path, parent))
    {
        d.Remove(slot);
        return 0;
    }
    if (!d.At(slot)->HasData())
    {
        d.Remove(slot);
        halter.Message("MX_I_102", parent);
        return 0;
    }
    // The folder is remembered only after a successful load, so a failed attempt leaves the next
    // selector where it was.
    G_sMeasureDir() = GwString(folderOf(path.str()).c_str());
    // a chart configured on this slot shows it now
    rebind(captureBindings());
    dataChanged();
    return slot;
}

// Writes straight to the known file, without a question, when askName is false and onlineFile is
// set; otherwise the user chooses a name, with the old one as proposal.
int PDCcKGTamsioGrafik::SaveMessDaten(GwCore* parent, bool askName)
{
    if (!HasMessDaten())
        return 0;
    std::string path = askName ? std::string() : onlineFile;
    if (path.empty())
        path = chooseFileToWrite(parent, "*.MDA", "MDA", onlineFile);
    if (path.empty())
        return 0;
    if (!halter.SaveMessDaten(GwString(path.c_str()), parent))
        return 0;
    // Set only once the file is written, so after a failure the next save still goes to the former
    // name.
    onlineFile = path;
    G_sMeasureDir() = GwString(folderOf(path).c_str());
    UpdateMenus();
    return 1;
}

// Without data given, the online data are exported. The export changes neither onlineFile nor the
// remembered folder.
int PDCcKGTamsioGrafik::ExportMessDaten(GwCore* parent, OAchsMessDaten* data)
{
    OAchsMessDaten* online = data ? data : halter.Daten().At(0);
    if (!online || !online->HasData())
        return 0;
    const std::string from = data ? data->name.str() : onlineFile;
    // the file's own name with ".DAT", in the measurement folder the selector opens
    std::string proposal = from.empty() ? std::string() : withExtension(from.substr(0, 259), "DAT");
    // Drops the folder: "/m/run.MDA" has become "/m/run.DAT" and is proposed as "run.DAT".
    proposal = proposal.substr(proposal.rfind('/') == std::string::npos ? 0 : proposal.rfind('/') + 1);
    const std::string path = chooseFileToWrite(parent, "*.DAT", "DAT", proposal);
    if (path.empty())
        return 0;
    if (!online->ExportText(GwString(path.c_str())))
    {
        halter.Message("MX_I_103", parent);
        return 0;
    }
    return 1;
}

// The window is created on the first call and kept until the destructor. The slots are set on each
// call, before it is shown, so it starts with the present data.
GwVwMDA* PDCcKGTamsioGrafik::ShowInfo()
{
    if (!info)
        info = new GwVwMDA("DF_MDA_WATCH", frame(), nullptr);
    if (!info->Core())
        return info;
    info->SetSlots(&halter.Daten(), 0);
    info->Core()->show();
    return info;
}

// The charts are gathered before the printer dialog, so the user is not asked when there is
// nothing to print. Empty view places are skipped.
int PDCcKGTamsioGrafik::Print(bool all)
{
    std::vector<PCcVKGrafik*> charts;
    if (all)
    {
        for (int i = 0; i < ViewPlaces(); ++i)
            if (PCcVKGrafik* v = ViewAt(i))
                charts.push_back(v);
    }
    else if (CurrentView())
        charts.push_back(CurrentView());
    if (charts.empty())
        return 0;
    GwPrinterDC dc;
    if (!dc.dialog(frame()))
        return 0;
    gw_process_events(); // the dialog goes before the job starts
    return PrintViews(dc, charts, text(224, "Chart").c_str());
}

// Uses menuBar without a test; UpdateMenus calls it only after checking the bar.
void PDCcKGTamsioGrafik::updateFileMenu()
{
    auto set = [&](const char* item, const char* submenu, bool on)
    {
        if (on)
            menuBar->EnableItem(item, submenu);
        else
            menuBar->DisableItem(item, submenu);
    };
    const bool data = HasMessDaten() != 0;
    set("MI_MESSDATEN_OEFFNEN", "SU_DATEI", true);
    set("MI_MESSDATEN_SPEICHERN", "SU_DATEI", data);
    set("MI_MESSDATEN_SPEICHERN_UNTER", "SU_DATEI", data);
    set("MI_MESSDATEN_EXPORT", "SU_DATEI", data);
    set("MI_DATEN_SPEICHERN", "SU_ONLINE", data);
    // The information entry needs data in at least one slot, whereas saving and exporting from the
    // menu need online data.
    bool any = false;
    for (int s = 0; s < halter.Daten().Size(); ++s)
        any = any || (halter.Daten().At(s) && halter.Daten().At(s)->HasData());
    set("MI_MESSDATEN_INFO", "SU_DATEI", any);
    const bool views = CountViews() > 0;
    set("MI_DRUCKEN_ALLEGRAFIKEN", "SU_DATEI", views);
    for (const char* i : {"MI_GRAFIK_SCHLIESSEN", "MI_GRAFIK_SYMBOLE", "MI_GRAFIK_WIEDERHERSTELLEN"})
        set(i, "SU_FENSTER", views);
    set("MI_DRUCKEN_GRAFIK", "SU_DATEI", CurrentView() != nullptr);
    if (CurrentView())
    {
        // the active chart takes Close; Save and Save as have nothing to do for it
        for (const char* i : kBorrowedItems)
            menuBar->SetItemOwner(i, this, "SU_DATEI");
        set("MI_SPEICHERN", "SU_DATEI", false);
        set("MI_SPEICHERN_UNTER", "SU_DATEI", false);
        set("MI_SCHLIESSEN", "SU_DATEI", true);
        // The Save button changes owner along with the Save entry and stays disabled while a chart
        // is active.
        if (toolBar)
        {
            toolBar->SetButtonOwner("TBT_SPEICHERN", this);
            toolBar->DisableButton("TBT_SPEICHERN");
        }
    }
    else if (menuBar->GetItemOwner("MI_SPEICHERN", "SU_DATEI") == this)
    {
        // given back without owner; another window that takes them later keeps them
        for (const char* i : kBorrowedItems)
        {
            menuBar->SetItemOwner(i, nullptr, "SU_DATEI");
            menuBar->DisableItem(i, "SU_DATEI");
        }
        if (toolBar)
        {
            toolBar->SetButtonOwner("TBT_SPEICHERN", nullptr);
            toolBar->DisableButton("TBT_SPEICHERN");
        }
    }
}

// May be called at any time and as often as wanted, since it sets every state from scratch. The
// user-defined graphs update theirs even when there is no menu bar.
void PDCcKGTamsioGrafik::UpdateMenus()
{
    if (eigene)
        eigene->UpdateMenus();
    if (!menuBar || !menuBar->Core())
        return;
    updateFileMenu();
    // the status line names the active chart
    if (G_op_StatusBar && CurrentView() != titled)
    {
        G_op_StatusBar->SetText2(CurrentView() ? CurrentView()->Title().c_str()
                                               : ""); // it puts the blank before
        // Remembers which chart the status line names, so the text is written only when the active
        // chart changes and not on every update.
        titled = CurrentView();
    }
    for (int f = 0; f < kStandardFamilies; ++f)
    {
        bool any = false;
        for (int a = 0; a < kTraceAchsen; ++a)
        {
            const bool on = StandardAvailable(static_cast<StandardGraph>(f), a);
            any = any || on;
            if (on)
                menuBar->EnableItem(itemName(f, a), "SU_GRAFIK");
            else
                menuBar->DisableItem(itemName(f, a), "SU_GRAFIK");
        }
        // A family's submenu opens only if at least one axis has the channels for it.
        if (any)
            menuBar->EnableSubmenu(kFamilySubmenu[f]);
        else
            menuBar->DisableSubmenu(kFamilySubmenu[f]);
    }
    PCcVKGrafik* v = CurrentView();
    // True only with an active chart, which is why the conditions below may use v once cursor has
    // been tested.
    const bool cursor = v && v->Cursor();
    auto set = [&](const char* item, bool on)
    {
        if (on)
            menuBar->EnableItem(item, "SU_GRAFIK");
        else
            menuBar->DisableItem(item, "SU_GRAFIK");
    };
    set("MI_GRAFIK_ACHSENATTRIBUTE", v != nullptr);
    set("MI_GRAFIK_KURVENATTRIBUTE", v != nullptr);
    set("MI_GRAFIK_ZOOM_AUS", v && v->Zoomed());
    set("TI_GRAFIK_DATENCURSOR", v != nullptr);
    // The value comes from the chart itself, so the mark is right even when the cursor was
    // switched elsewhere, as captureBindings does.
    menuBar->SetItemValue("TI_GRAFIK_DATENCURSOR", cursor ? 1 : 0, "SU_GRAFIK", 0);
    set("MI_GRAFIK_BEZUGS_CURSOR_SETZEN", cursor);
    set("MI_GRAFIK_BEZUGS_CURSOR_LOESCHEN", cursor && v->Cursor()->HasReference());
    set("MI_GRAFIK_NAECHSTE_KURVE", cursor && v->CurveCount() >= 2);
    set("TI_GRAFIK_LEGENDE", v != nullptr);
    menuBar->SetItemValue("TI_GRAFIK_LEGENDE", v && v->LegendShown() ? 1 : 0, "SU_GRAFIK", 0);
    // The buttons follow the same conditions as their menu entries, so both ways to a command are
    // open or closed together.
    if (toolBar)
    {
        if (v)
            toolBar->EnableButton("TBT_GRAFIK_DATENCURSOR");
        else
            toolBar->DisableButton("TBT_GRAFIK_DATENCURSOR");
        toolBar->SetButtonValue("TBT_GRAFIK_DATENCURSOR", cursor ? 1 : 0);
        for (const char* b : {"TBT_GRAFIK_ACHSENATTRIBUTE", "TBT_GRAFIK_KURVENATTRIBUTE"})
            if (v)
                toolBar->EnableButton(b);
            else
                toolBar->DisableButton(b);
        if (v && v->Zoomed())
            toolBar->EnableButton("TBT_GRAFIK_ZOOM_AUS");
        else
            toolBar->DisableButton("TBT_GRAFIK_ZOOM_AUS");
        if (v)
            toolBar->EnableButton("TBT_GRAFIK_LEGENDE");
        else
            toolBar->DisableButton("TBT_GRAFIK_LEGENDE");
        toolBar->SetButtonValue("TBT_GRAFIK_LEGENDE", v && v->LegendShown() ? 1 : 0);
    }
}
