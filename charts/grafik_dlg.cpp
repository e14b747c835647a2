/*
 * Lets the user put a chart together from measured values: each data slot has a page listing its
 * variables, from which values go to the X entry or to one of two Y lists. The chosen curves exist
 * only as texts naming axis, slot and variable; ValueText writes them and OK parses them back into
 * a chart configuration. Files opened or closed here change the dialog's own set of data, while
 * the curves shown at the start are looked up in the application's live data. The current slot,
 * current axis and bound page controls are shared by nearly every handler, so they have to follow
 * the visible page before a handler uses them.
 */
#include "charts/grafik_dlg.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/diagramm.h"
#include "charts/grafik_app.h"
#include "charts/grafik_dlg_app.h"
#include "charts/grafik_vw.h"
#include "framework/callbacks.h"
#include "charts/mda_info.h"
#include "charts/messdaten.h"
#include "charts/offset_dlg.h"
#include "framework/globals.h"
#include "gw/gwfield.h"
#include "gw/gwfilter.h"

namespace
{
const char* const kToggleNames[4] = {"TB_X", "TB_Y", "TB_Z", "TB_U"};
const char* const kLetters = "XYZU";

// A control copied with its children, for a control that the kit copies alone.
void copyChildren(GwCore* src, GwCore* copy)
{
    // Goes down a level only where the kit's copy came without children; otherwise the controls
    // below would exist twice.
    for (int i = 0; i < src->child_count(); ++i)
    {
        GwCore* from = src->child_at(i);
        GwCore* c = from->copy(copy, nullptr);
        if (from->is_subclass(GwGROUP_CLASS))
            c->set_title(from->title().c_str());
        c->set_value(from->value());
        if (c->child_count() == 0)
            copyChildren(from, c);
    }
}

// The label's and the list's mouse gestures reach the dialog that owns their window; a page's
// copies take the handler with them.
int buttonCb(GwCore* c, GwEvent* e, const GwUD&)
{
    auto* d = dynamic_cast<PCcVKDGrafik*>(GwView::ViewFromCore(c));
    return d ? d->Button(c, e) : 1;
}
const GwFuncDesc kRows[] = {{"PCcVKDGrafik::Button_CB", buttonCb}, {nullptr, nullptr}};
// The value itself is not used; initialising it enters the handler in the graphics callback table
// during static initialisation.
[[maybe_unused]] const bool kRowsJoined = (AddCallbackRows(GraphicsCallbackTable, kRows), true);

// The slot number is part of the page's id: "TP_02" gives 2. No page, or an id of three characters
// or fewer, gives 0, the slot of the online data.
int slotOfPage(GwCore* page)
{
    const std::string id = page ? page->id().str() : std::string();
    return id.size() > 3 ? GwString(id.substr(3)).to_int() : 0;
}

// The number after the first two characters of a value text.
int slotOfText(const GwString& t)
{
    // In "Y[2]: name" the number starts at the third character. A text as short as the "-" of a
    // cleared X entry gives -1 and so matches no slot.
    return t.length() > 2 ? GwString(t.str().substr(2)).to_int() : -1;
}
} // namespace

PCcVKDGrafik::PCcVKDGrafik(OGrafikEigene* o, const char* name, GwCore* parent, PCcVKGrafik* c,
                           ODynAchsMessDatenPtrArray* w)
    : PCcVKDGrafikListen(o->App(), name, parent), owner(o), chart(c), copy(w)
{
    if (HasCore())
        BindControls();
}

PCcVKDGrafik::~PCcVKDGrafik()
{
    if (infoWindow)
    {
        // The core has to be fetched while the view still exists, because it is destroyed only
        // after the view was deleted.
        GwCore* w = infoWindow->Core();
        delete infoWindow;
        if (w)
            w->destroy();
    }
}

int PCcVKDGrafik::BindControls()
{
    GwCore* w = Core();
    tabs = w->child("TC_GRAFIK");
    page0 = w->child("TP_00");
    xEntry = w->child("TB_X_ACHSE");
    timeToggle = w->child("TB_ZEIT");
    y1 = w->child("SL_Y1_ACHSE");
    y2 = w->child("SL_Y2_ACHSE");
    toX = w->child("PB_X");
    toY1 = w->child("PB_Y1");
    toY2 = w->child("PB_Y2");
    deleteCurve = w->child("PB_KURVE_LOESCHEN");
    openButton = w->child("PB_OEFFNEN");
    closeButton = w->child("PB_SCHLIESSEN");
    rebind(page0);
    return 1;
}

// The value list, info label and axis toggles point to one page at a time. Code that reads them
// for another page must rebind first, and they are stale once their page is destroyed.
void PCcVKDGrafik::rebind(GwCore* page)
{
    if (!page)
        return;
    values = page->child("SL_MESSWERTE");
    info = page->child("LB_INFO_TEXT");
    for (int a = 0; a < 4; ++a)
        axisToggles[a] = page->child(kToggleNames[a]);
}

OTraceDaten* PCcVKDGrafik::trace(int slot, int axis) const
{
    OAchsMessDaten* d = copy ? copy->At(slot) : nullptr;
    return d ? d->Trace(axis) : nullptr;
}

// Slot 2, axis 1 and id 17 give "Y[2]: v17" when there is no catalogue. These texts are the only
// record of the user's choice, so the format may change only together with ParseValueText and
// slotOfText.
GwString PCcVKDGrafik::ValueText(int slot, int axis, std::uint32_t id) const
{
    OTraceKatalog* k = owner->App()->Halter().Katalog();
    const GwString name = k ? k->VariableName(id) : GwString("v") + GwString(static_cast<unsigned long>(id));
    const char letter = axis >= 0 && axis < 4 ? kLetters[axis] : '?';
    return GwString(std::string(1, letter) + "[" + std::to_string(slot) + "]: " + name.str());
}

// The name after the first blank is compared with the variables the slot's trace holds, so a text
// whose data are gone from the dialog's set is refused. On failure axis and slot may already be
// overwritten; id is set only on success. If two variables share a name, the first one is taken.
bool PCcVKDGrafik::ParseValueText(const GwString& t, int& slot, int& axis, std::uint32_t& id) const
{
    const std::string s = t.str();
    if (s.empty())
        return false;
    const char* p = std::strchr(kLetters, s[0]);
    // strchr also finds the terminating zero of the letters, so a text that starts with a zero
    // character has to be refused separately.
    if (!p || s[0] == '\0')
        return false;
    axis = static_cast<int>(p - kLetters);
    slot = slotOfText(t);
    const std::size_t blank = s.find(' ');
    const std::string name = blank == std::string::npos ? std::string() : s.substr(blank + 1);
    const OTraceDaten* tr = trace(slot, axis);
    OTraceKatalog* k = owner->App()->Halter().Katalog();
    if (!tr)
        return false;
    for (std::uint32_t i = 0; i < tr->ulTraceVariablenAnzahl && i < kMaxTraceVariablen; ++i)
    {
        const std::uint32_t v = tr->ids[i];
        const GwString n = k ? k->VariableName(v) : GwString("v") + GwString(static_cast<unsigned long>(v));
        if (n.str() == name)
        {
            id = v;
            return true;
        }
    }
    return false;
}

int PCcVKDGrafik::Show(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c)
        return 1;
    if (c == Core())
    {
        fillFromChart();
        UpdateButtons();
        // Marking the page as pending makes PageShown set up its axis toggles from the data
        // instead of only refreshing the list.
        pending = page0;
        PageShown(page0);
        for (int s = 1; copy && s < copy->Size(); ++s)
            if (copy->At(s))
                AddFilePage(s);
    }
    else if (c->is_subclass(GwTABPAGE_CLASS) && Core() && Core()->is_visible())
        PageShown(c);
    return 1;
}

// Channels are looked up in the live data, because the chart's curves point there, but the
// resulting texts are later parsed against the dialog's own set. Slot numbers must therefore mean
// the same in both. Without a curve that has a known X channel, the entry stays disabled and the
// time toggle stays on.
void PCcVKDGrafik::fillFromChart()
{
    if (y1)
        y1->delete_all_items();
    if (y2)
        y2->delete_all_items();
    if (xEntry)
    {
        xEntry->set_value(0, 0);
        xEntry->disable();
    }
    if (timeToggle)
        timeToggle->set_value(1, 0);
    if (!chart)
        return;
    const ODynAchsMessDatenPtrArray& live = owner->App()->Halter().Daten();
    for (int k = 0; k < 2; ++k)
    {
        OYAchse* y = chart->YAxis(k);
        GwCore* list = k == 0 ? y1 : y2;
        bool first = true;
        for (int j = 0; y && j < y->CurveCount(); ++j)
        {
            OKurve* c = y->CurveAt(j);
            int slot, axis;
            std::uint32_t id;
            if (!c)
                continue;
            if (first && c->XChannel() && live.FindChannel(c->XChannel(), slot, axis, id) && xEntry)
            {
                xEntry->set_text(ValueText(slot, axis, id));
                xEntry->set_value(1, 0);
                xEntry->enable();
                first = false;
            }
            if (c->YChannel() && live.FindChannel(c->YChannel(), slot, axis, id) && list)
                list->add_item(ValueText(slot, axis, id).c_str());
        }
    }
}

void PCcVKDGrafik::AddFilePage(int slot)
{
    if (!tabs || !page0)
        return;
    char id[16];
    // Two digits in the id, such as "TP_03" for slot 3, are what slotOfPage later reads to find
    // the page's data.
    std::snprintf(id, sizeof id, "TP_%02d", slot);
    // a page of the description comes with its own controls; a page the kit copies alone gets
    // copies of them
    GwCore* page = page0->copy(tabs, id);
    if (!page)
        return;
    if (page->child_count() == 0)
        copyChildren(page0, page);
    page->set_text(("[" + std::to_string(slot) + "]").c_str());
    // Has to be set before the page is activated: if that already leads to PageShown, the page is
    // filled there and the mark cleared, and the check at the end does not fill it a second time.
    pending = page;
    if (GwCore* label = page->child("LB_INFO_TEXT"); label && copy && copy->At(slot))
        label->set_text(G_op_TextMgr ? G_op_TextMgr->ShortenPath(copy->At(slot)->name.c_str(), label)
                                     : copy->At(slot)->name);
    ActivatePage(page);
    // a page shown before the dialog is up is filled here
    if (pending == page)
        PageShown(page);
}

// Makes a page the current one. A pending page gets its toggles enabled for axes with recorded
// blocks, and the first of them is switched on; with data for Y and U only, that is Y. A page seen
// before keeps its toggle, and its value list is filled again from that axis.
void PCcVKDGrafik::PageShown(GwCore* page)
{
    if (!page)
        return;
    currentSlot = slotOfPage(page);
    rebind(page);
    if (page == pending)
    {
        pending = nullptr;
        if (values)
            values->delete_all_items();
        if (copy && copy->At(currentSlot))
        {
            int firstOn = -1;
            for (int a = 0; a < 4; ++a)
            {
                const OTraceDaten* t = trace(currentSlot, a);
                const bool on = t && t->ulTraceBloecke > 0;
                gw_enable(axisToggles[a], on);
                if (on && firstOn < 0)
                    firstOn = a;
            }
            if (firstOn >= 0 && axisToggles[firstOn])
            {
                axisToggles[firstOn]->set_value(1, 0);
                axisToggled(axisToggles[firstOn]);
            }
        }
    }
    else
    {
        for (int a = 0; a < 4; ++a)
            if (axisToggles[a] && axisToggles[a]->value())
            {
                axisToggled(axisToggles[a]);
                break;
            }
    }
    UpdateButtons();
    // the information window on screen shows the page's data
    if (infoWindow && infoWindow->Core() && infoWindow->Core()->is_visible())
    {
        OAchsMessDaten* d = copy ? copy->At(currentSlot) : nullptr;
        infoWindow->SetData(d);
        if (info)
            infoWindow->Core()->set_title(info->text().c_str());
        infoWindow->Core()->show();
    }
}

void PCcVKDGrafik::axisToggled(GwCore* toggle)
{
    int axis = -1;
    // The id is compared as well as the pointer, because the toggle may sit on a page that is not
    // the bound one. The climb to its tab page then moves slot and bindings there before the list
    // is filled.
    for (int a = 0; a < 4; ++a)
        if (toggle == axisToggles[a] || toggle->id().str() == kToggleNames[a])
            axis = a;
    if (axis < 0)
        return;
    GwCore* page = toggle->parent();
    while (page && !page->is_subclass(GwTABPAGE_CLASS))
        page = page->parent();
    if (page)
    {
        currentSlot = slotOfPage(page);
        rebind(page);
    }
    currentAxis = axis;
    const OTraceDaten* t = trace(currentSlot, axis);
    if (t && values)
    {
        values->delete_all_items();
        variableCount = static_cast<int>(t->ulTraceVariablenAnzahl);
        OTraceKatalog* k = owner->App()->Halter().Katalog();
        // List positions must equal positions in ids: addSelectedValues and EditOffsets use a
        // selected row directly as index into the trace's arrays. Sorting or filtering this list
        // would make them hit the wrong variables.
        for (int i = 0; i < variableCount && i < kMaxTraceVariablen; ++i)
        {
            const std::uint32_t id = t->ids[static_cast<std::size_t>(i)];
            values->add_item(k ? k->VariableName(id).c_str()
                               : (GwString("v") + GwString(static_cast<unsigned long>(id))).c_str());
        }
    }
    // the toggles of a page stand for one axis at a time
    for (int a = 0; a < 4; ++a)
        if (axisToggles[a] && a != axis)
            axisToggles[a]->set_value(0, 0);
    UpdateButtons();
}

// Has to run after any change of selection, list content or page. The online data in slot 0 cannot
// be closed, so the close button is off on their page.
void PCcVKDGrafik::UpdateButtons()
{
    gw_enable(deleteCurve, (y1 && y1->selected_item_count() > 0) || (y2 && y2->selected_item_count() > 0));
    const bool any = values && values->selected_item_count() > 0;
    gw_enable(toX, any);
    gw_enable(toY1, any);
    gw_enable(toY2, any);
    gw_enable(closeButton, currentSlot != 0);
}

void PCcVKDGrafik::addSelectedValues(GwCore* target)
{
    const OTraceDaten* t = trace(currentSlot, currentAxis);
    if (!t || !values || !target)
        return;
    for (int i : values->selected_item_list())
    {
        if (i < 0 || i >= static_cast<int>(t->ulTraceVariablenAnzahl) || i >= kMaxTraceVariablen)
            continue;
        const GwString text = ValueText(currentSlot, currentAxis, t->ids[static_cast<std::size_t>(i)]);
        // The X axis takes a single value, so the first selected one wins; a Y list gets an entry
        // for each.
        if (target == xEntry)
        {
            xEntry->set_text(text);
            break;
        }
        target->add_item(text.c_str());
    }
    UpdateButtons();
}

void PCcVKDGrafik::deleteSelectedEntries(GwCore* list)
{
    if (!list || !list->is_subclass(GwSCROLLEDLIST_CLASS))
        return;
    std::vector<int> sel = list->selected_item_list();
    // Deletes from the back so that the remaining positions stay valid: with rows 1 and 3
    // selected, deleting row 1 first would turn row 3 into row 2.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        list->delete_item(*it);
    if (!sel.empty())
        UpdateButtons();
}

void PCcVKDGrafik::removeSlotEntries(GwCore* list, int slot)
{
    if (!list || !list->is_subclass(GwSCROLLEDLIST_CLASS))
        return;
    for (int i = list->item_count() - 1; i >= 0; --i)
        if (slotOfText(list->item_text(i)) == slot)
            list->delete_item(i);
}

void PCcVKDGrafik::openFiles()
{
    if (!copy)
        return;
    const GwString title = G_op_TextMgr ? G_op_TextMgr->GetText(251) : GwString("Load measurement data");
    GwFileSelector sel(Core(), title.c_str(), "(*.mda)|*.mda", G_sMeasureDir().c_str(),
                       kGwFileSelectorOpenSeveral);
    Core()->disable();
    const int chosen = sel.go();
    // the pages come after the dialog is usable again, so that they are not born greyed
    Core()->enable();
    if (chosen == 1 && !sel.file().is_empty())
    {
        const std::string all = sel.file().str();
        std::size_t from = 0;
        bool first = true;
        // Several chosen files arrive as one text with '|' between the paths: "a.mda|b.mda" is
        // read as two. After the last path, from is set beyond the end, which stops the loop.
        while (from <= all.size())
        {
            const std::size_t bar = all.find('|', from);
            const std::string path =
                all.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            from = bar == std::string::npos ? all.size() + 1 : bar + 1;
            if (path.empty())
                continue;
            if (first)
            {
                const std::size_t slash = path.rfind('/');
                // The first path sets the directory the next file selection starts in, with its
                // final slash: "/data/run/a.mda" leaves "/data/run/".
                if (slash != std::string::npos)
                    G_sMeasureDir() = GwString(path.substr(0, slash + 1));
                first = false;
            }
            // The slot is taken before the file is read, since the data object in it does the
            // reading. A file that fails gives the slot back and gets no page, and the loop goes
            // on with the next one.
            const int slot = copy->Add(GwString(path));
            if (slot < 0)
                continue;
            OOneQuestionForUnknownVariables once;
            if (copy->At(slot)->ReadFile(GwString(path), Core()))
                AddFilePage(slot);
            else
                copy->Remove(slot);
        }
    }
    Core()->set_focus();
}

void PCcVKDGrafik::closeFile()
{
    if (!copy || currentSlot == 0)
        return;
    // Kept in a local because PageShown moves currentSlot to another page, while the entries to be
    // removed belong to the closed slot. Only the dialog's own set loses the data here.
    const int closed = currentSlot;
    copy->Remove(closed);
    GwCore* page = tabs ? tabs->active_page() : nullptr;
    if (!page)
        return;
    removeSlotEntries(y1, closed);
    removeSlotEntries(y2, closed);
    if (xEntry && !xEntry->text().is_empty() && slotOfText(xEntry->text()) == closed)
    {
        xEntry->set_text("-");
        if (timeToggle)
            timeToggle->set_value(1, 1);
        xEntry->set_value(0, 0);
        xEntry->disable();
    }
    // Runs while the page still exists, because it reads the value list bound to that page. Once
    // the page is destroyed, PageShown binds the controls of the page now in front.
    UpdateButtons();
    page->destroy();
    if (tabs && tabs->active_page())
        PageShown(tabs->active_page());
}

// Leaves one of three results. With at least one Y entry, built holds a configuration; with both
// lists empty, cleared is set if the dialog was opened for a chart; without a chart neither is
// set. An X entry that is off or cannot be parsed leaves the configuration without an X index.
void PCcVKDGrafik::buildGraphConfig()
{
    built.reset();
    cleared = false;
    if ((!y1 || y1->item_count() == 0) && (!y2 || y2->item_count() == 0))
    {
        cleared = chart != nullptr;
        return;
    }
    built = std::make_unique<OGrafikKonfig>();
    built->SetMenuEntry(kOwnGraphEntry);
    int colour = 0;
    int slot, axis;
    std::uint32_t id;
    if (xEntry && xEntry->value() && ParseValueText(xEntry->text(), slot, axis, id))
        built->SetXIndex(slot, axis, id);
    for (int k = 0; k < 2; ++k)
    {
        GwCore* list = k == 0 ? y1 : y2;
        for (int i = 0; list && i < list->item_count(); ++i)
        {
            if (!ParseValueText(list->item_text(i), slot, axis, id))
                continue;
            if (k == 0)
                built->AddY1Index(slot, axis, id, 0, 1, 0, CurveColourCycle[colour]);
            else
                built->AddY2Index(slot, axis, id, 0, 1, 0, CurveColourCycle[colour]);
            // The colour runs on across both lists: after two curves on Y1 the first on Y2 gets
            // the third colour, and the eleventh curve starts over. Entries that were skipped use
            // up no colour.
            colour = (colour + 1) % 10;
        }
    }
}

int PCcVKDGrafik::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c)
        return 1;
    // a second press while the first is being handled (the file selector is up) is not delivered
    const GwCallback cb = c->lookup_callback(GwCB_ACTIVATE);
    c->remove_callback(GwCB_ACTIVATE, cb);
    if (c == toX)
    {
        addSelectedValues(xEntry);
        if (xEntry)
        {
            xEntry->enable();
            xEntry->set_value(1, 0);
        }
    }
    else if (c == toY1)
        addSelectedValues(y1);
    else if (c == toY2)
        addSelectedValues(y2);
    else if (c == deleteCurve)
    {
        deleteSelectedEntries(y1);
        deleteSelectedEntries(y2);
    }
    else if (c == openButton)
        openFiles();
    else if (c == closeButton)
        closeFile();
    if (cb)
        c->set_callback(GwCB_ACTIVATE, cb, GwUD());
    return 1;
}

int PCcVKDGrafik::Ok(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // The lists are read before the base class handles OK, so that built and cleared already hold
    // the result by then.
    buildGraphConfig();
    return PCcVKDialog::Ok(c, e, ud);
}

void PCcVKDGrafik::DeleteInList(GwCore* list)
{
    // only the Y lists hold entries of the user's; the value list is the data's
    if (list == y1 || list == y2)
        deleteSelectedEntries(list);
}

int PCcVKDGrafik::DefaultEvent(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || !e)
        return 1;
    // the tab control tells of the page it brings up
    if (c == tabs && e->reason() == GwCB_SELECT)
    {
        if (GwCore* p = tabs->active_page(); p && p->is_subclass(GwTABPAGE_CLASS))
            PageShown(p);
        return 1;
    }
    // a control of a page that is not the bound one: that page was brought up without a show
    if (c->is_subclass(GwSCROLLEDLIST_CLASS) && c->id().str() == "SL_MESSWERTE" && c != values)
        for (GwCore* p = c->parent(); p; p = p->parent())
            if (p->is_subclass(GwTABPAGE_CLASS))
            {
                // Slot, bindings and axis must move together; otherwise the selected rows would be
                // looked up in the trace of the page bound before.
                currentSlot = slotOfPage(p);
                rebind(p);
                for (int a = 0; a < 4; ++a)
                    if (axisToggles[a] && axisToggles[a]->value())
                        currentAxis = a;
                break;
            }
    if (e->reason() == GwCB_VALUE && c->is_subclass(GwTOGGLEBUTTON_CLASS))
    {
        if (c->value())
            axisToggled(c);
        else
            UpdateButtons();
    }
    else if (e->reason() == GwCB_SELECT)
    {
        // Only one Y list keeps a selection at a time. The delete button works on both lists, so a
        // selection left in the other would be deleted along with it.
        if (c == y1 && y2 && y1->selected_item_count() > 0)
            y2->deselect_all_items();
        else if (c == y2 && y1 && y2->selected_item_count() > 0)
            y1->deselect_all_items();
        UpdateButtons();
    }
    return 1;
}

int PCcVKDGrafik::Button(GwCore* c, GwEvent* e)
{
    if (!c || !e || e->value() != 2)
        return 1;
    const unsigned st = e->state();
    // Demands all bits of the mask, while further bits do not matter. A gesture with more keys
    // than one branch asks for can therefore match that branch too, and the order of the branches
    // decides.
    auto has = [st](unsigned bits) { return (st & bits) == bits; };
    OAchsMessDaten* data = copy ? copy->At(currentSlot) : nullptr;
    if (currentSlot == 0 && c == info && has(GwSTATE_CONTEXT | GwSTATE_CONTEXT_CONTROL))
    {
        // recorded dumps stand in for an upload: X first, Y only after it
        PDCcKGTamsioGrafik* app = owner->App();
        if (!app->LoadTraceFile(GwString("ONLINE1.SIM"), nullptr, 1, Core()))
            return 1;
        app->LoadTraceFile(GwString("ONLINE2.SIM"), nullptr, 2, Core());
        if (copy)
        {
            // The dumps were loaded into the live data, so the dialog's slot 0 gets a full copy of
            // them. Offsets edited later in the dialog then do not touch the live data.
            OAchsMessDaten* online = app->Halter().Daten().At(0);
            copy->Put(0, online ? std::make_unique<OAchsMessDaten>(*online) : nullptr);
        }
        pending = page0;
        PageShown(page0);
        return 1;
    }
    if (data && c == info && has(GwSTATE_CONTEXT_SHIFT | GwSTATE_CONTEXT))
    {
        // Created on first use and then kept for the dialog's lifetime; PageShown switches its
        // data along with the page, and the destructor frees it.
        if (!infoWindow)
            infoWindow = new GwVwMDA("DF_MDA_WATCH", Core(), data);
        infoWindow->SetData(data);
        if (GwCore* w = infoWindow->Core())
        {
            w->set_title(info->text().c_str());
            w->show();
        }
        return 1;
    }
    if (data && c == info && has(GwSTATE_CONTEXT_SHIFT | GwSTATE_SHIFT))
    {
        owner->App()->ExportMessDaten(Core(), data);
        return 1;
    }
    if (data && c == values && has(GwSTATE_CONTEXT))
        if (OTraceDaten* t = trace(currentSlot, currentAxis))
            EditOffsets(t);
    return 1;
}

// The X offset belongs to the whole trace; Y offset, factor and mask belong to single variables.
// They are preset from the trace only when exactly one row is selected. With rows 2 and 5
// selected, a factor of 0.5 is written to both, and with none selected only the X offset changes.
// Nothing is written unless go returns 6.
void PCcVKDGrafik::EditOffsets(OTraceDaten* t)
{
    if (!t)
        return;
    auto* dlg = new GwVwDOffset("DF_OFFSET", Core());
    GwCore* w = dlg->Core();
    dlg->xOffset = t->xOffset;
    const std::vector<int> sel = values ? values->selected_item_list() : std::vector<int>();
    if (sel.size() == 1 && sel[0] >= 0 && sel[0] < kMaxTraceVariablen)
    {
        const auto i = static_cast<std::size_t>(sel[0]);
        dlg->yOffset = t->yOffsets[i];
        dlg->yFactor = t->yFactors[i];
        dlg->mask = t->masks[i];
    }
    if (w && w->go() == 6)
    {
        t->xOffset = dlg->xOffset;
        for (int s : sel)
            if (s >= 0 && s < kMaxTraceVariablen)
            {
                const auto i = static_cast<std::size_t>(s);
                t->yOffsets[i] = dlg->yOffset;
                t->yFactors[i] = dlg->yFactor;
                t->masks[i] = dlg->mask;
            }
    }
    delete dlg;
    if (w)
        w->destroy();
}
