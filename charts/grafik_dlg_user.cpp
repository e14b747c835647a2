/*
 * Edits a working copy of the user graph places and hands it back to the owner on OK. With a
 * candidate, OK adds it under the typed text, and the Delete and Replace buttons stay disabled;
 * without one, entries are deleted or renamed. A list position counts the filled places only, so
 * the way from a list item to its graph skips the empty ones. While the edit field has the focus,
 * a timer keeps calling CheckEntry, which decides whether the typed text may be used.
 */
#include "charts/grafik_dlg_user.h"

#include <algorithm>

#include "charts/grafik_dlg_app.h"
#include "charts/grafik_app.h"
#include "gw/gwfield.h"

PCcVKDUserGrafik::PCcVKDUserGrafik(OGrafikEigene* o, const char* name, GwCore* parent, OGrafikKonfig* cand)
    : PCcVKDGrafikListen(o->App(), name, parent), owner(o), candidate(cand)
{
    if (!HasCore())
        return;
    BindControls();
    // Copies the pointers, not the graphs: places emptied or filled here reach the owner only
    // through apply().
    working = owner->Places();
}

PCcVKDUserGrafik::~PCcVKDUserGrafik() = default;

int PCcVKDUserGrafik::BindControls()
{
    GwCore* w = Core();
    list = w->child("SL_MENUE_EINTRAGE");
    entry = w->child("EB_EINTRAG");
    deleteButton = w->child("PB_LOESCHEN");
    replaceButton = w->child("PB_ERSETZEN");
    okButton = w->child("PB_OK");
    // DeleteSelected and ReplaceSelected take item n for the nth graph in working, so the list
    // must keep the order in which FillList adds the items.
    if (list)
        list->set_sorting_type(0);
    return 1;
}

int PCcVKDUserGrafik::Show(GwCore* c, GwEvent*, const GwUD&)
{
    // Show events of the controls inside the dialog must not fill the list again.
    if (c == Core())
        FillList();
    return 1;
}

void PCcVKDUserGrafik::FillList()
{
    if (!list)
        return;
    list->delete_all_items();
    gw_enable(deleteButton, false);
    gw_enable(replaceButton, false);
    for (OGrafikKonfig* g : working)
        if (g)
            list->add_item(g->MenuEntry().c_str());
    // OK waits for a usable name. With all places taken the edit field is disabled too, and since
    // CheckEntry wants it enabled, OK then stays off.
    if (candidate)
    {
        gw_enable(okButton, false);
        if (list->item_count() >= kUserGraphs)
            gw_enable(entry, false);
        else if (entry)
            entry->set_focus();
    }
}

void PCcVKDUserGrafik::CheckEntry()
{
    if (!entry || !list)
        return;
    GwString t = entry->text();
    const GwString word = GwString(t).token();
    // The text needs at least one token and must not be in the list yet. Replacing also needs a
    // selected item, adding a candidate does not.
    const bool on = entry->is_enabled() && !t.is_empty() && !word.is_empty() && list->item_pos(t.c_str()) < 0;
    gw_enable(candidate ? okButton : replaceButton, on && (candidate || list->selected_item_count() > 0));
}

void PCcVKDUserGrafik::select()
{
    gw_enable(replaceButton, false);
    gw_enable(deleteButton, false);
    const std::vector<int> sel = list->selected_item_list();
    if (sel.empty())
        return;
    if (entry)
        entry->set_text(list->item_text(sel.front()));
    if (!candidate)
    {
        gw_enable(replaceButton, true);
        gw_enable(deleteButton, true);
    }
}

void PCcVKDUserGrafik::DeleteSelected()
{
    std::vector<int> sel = list->selected_item_list();
    // From the last selected item to the first, so that a deletion does not shift the positions
    // still to come.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
    {
        const int pos = *it;
        list->delete_item(pos);
        // the places behind move up; the graph itself goes only with OK
        int place = -1, seen = -1;
        // Finds the place of the pos-th graph. With graphs in places 0 and 2 only, pos 1 passes
        // place 0 (seen 0), skips the empty place 1 and stops at place 2 (seen 1).
        for (int i = 0; i < kUserGraphs && place < 0; ++i)
            if (working[static_cast<std::size_t>(i)] && ++seen == pos)
                place = i;
        if (place < 0)
            continue;
        for (int i = place; i + 1 < kUserGraphs; ++i)
            working[static_cast<std::size_t>(i)] = working[static_cast<std::size_t>(i + 1)];
        working[kUserGraphs - 1] = nullptr;
    }
    gw_enable(deleteButton, false);
    gw_enable(replaceButton, false);
}

void PCcVKDUserGrafik::ReplaceSelected()
{
    const std::vector<int> sel = list->selected_item_list();
    const GwString t = entry ? entry->text() : GwString();
    if (sel.empty() || t.is_empty())
        return;
    const int pos = sel.front();
    list->set_item(pos, t.c_str());
    int seen = -1;
    for (OGrafikKonfig* g : working)
        if (g && ++seen == pos)
        {
            g->SetMenuEntry(t);
            break;
        }
    list->select_item(pos);
    CheckEntry();
}

void PCcVKDUserGrafik::insertCandidate()
{
    if (!candidate || !entry)
        return;
    const GwString t = entry->text();
    // When the list refuses the item, the candidate is not taken and stays with the caller.
    if (list->add_item(t.c_str()) < 0)
        return;
    lastCount = list->item_count();
    candidate->SetMenuEntry(t);
    // packed: the new one goes behind the last graph
    for (OGrafikKonfig*& g : working)
        if (!g)
        {
            g = candidate;
            candidateTaken = true;
            break;
        }
}

void PCcVKDUserGrafik::apply()
{
    OUserGraphPlaces& places = owner->Places();
    for (OGrafikKonfig*& g : places)
    {
        // A graph that is still in working lives on, perhaps in another place. The others lose
        // their windows before they are deleted, because those windows still point to them.
        if (!g || std::find(working.begin(), working.end(), g) != working.end())
            continue;
        owner->CloseViewsOfGraph(g);
        delete g;
        g = nullptr;
    }
    places = working;
}

int PCcVKDUserGrafik::Ok(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // The candidate must be in working before apply() copies working into the owner's places.
    if (candidate)
        insertCandidate();
    apply();
    return PCcVKDialog::Ok(c, e, ud);
}

int PCcVKDUserGrafik::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    if (c && c == deleteButton)
        DeleteSelected();
    else if (c && c == replaceButton)
        ReplaceSelected();
    return 1;
}

int PCcVKDUserGrafik::Timer(GwCore*, GwEvent*, const GwUD&)
{
    CheckEntry();
    return 1;
}

int PCcVKDUserGrafik::DefaultEvent(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || !e)
        return 1;
    switch (e->reason())
    {
    case GwCB_SELECT:
        if (c->is_subclass(GwSCROLLEDLIST_CLASS))
            select();
        break;
    case GwCB_FOCUSIN:
        // The tick is needed only while the field can change by typing, so the timer runs from
        // focus in to focus out.
        if (c == entry && Core())
            Core()->start_timer(200);
        break;
    case GwCB_FOCUSOUT:
        if (c == entry && Core())
            Core()->stop_timer();
        break;
    case GwCB_VALUE:
        // typing is checked at once too, not only on the next tick
        if (c == entry)
            CheckEntry();
        break;
    default:
        break;
    }
    return 1;
}
