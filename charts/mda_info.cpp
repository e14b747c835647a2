/*
 * Shows the parameters and trace settings of one data slot as text lines, and lets a choice switch
 * between slots. SetSlots fills the choice and then goes through SetData to Show, which alone
 * writes the list; a pick in the choice comes back through viewEvent and DefaultEvent to SetData.
 * The view doesn't own its data: the weak pointer alive tells whether they still exist, and Show
 * asks it before it follows the data pointer.
 */
#include "charts/mda_info.h"

#include <charconv>
#include <sstream>
#include <string>

#include "charts/messdaten.h"
#include "framework/callbacks.h"

namespace
{
// A float as its own shortest decimal text: the sampling time 0.01 reads 0.01, not the digits
// that its binary value carries as a double.
std::string floatText(float v)
{
    // The shortest text of a float is far below 32 characters, so the error code needs no check.
    // to_chars writes no end mark, hence the string is cut at r.ptr.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

int viewEvent(GwCore* c, GwEvent* e, const GwUD& ud)
{
    GwView* v = GwView::ViewFromCore(c);
    return v ? v->DefaultEvent(c, e, ud) : 1;
}
} // namespace

GwVwMDA::GwVwMDA(const char* name, GwCore* parent, OAchsMessDaten* d)
    : GwView(GwString(name), parent), data(d), alive(d ? d->Alive() : std::weak_ptr<void>())
{
    if (!HasCore())
        return;
    Core()->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
    if (GwCore* choice = FindControl("CB_MDA_DATEN"))
        choice->set_callback(GwCB_SELECT, GwCallback(viewEvent), GwUD());
    if (GwCore* close = FindControl("PB_SCHLIESSEN"))
        close->set_callback(GwCB_ACTIVATE, GwCallback(viewEvent), GwUD());
}

GwVwMDA::~GwVwMDA()
{
    if (HasCore())
        Core()->remove_callback(GwCB_SHOW, GwCallback(GwView_Show_CB));
}

void GwVwMDA::SetData(OAchsMessDaten* d)
{
    data = d;
    // An empty weak pointer counts as expired, so no data and vanished data take the same path in
    // Show.
    alive = d ? d->Alive() : std::weak_ptr<void>();
    Show(Core(), nullptr, GwUD());
}

void GwVwMDA::SetSlots(ODynAchsMessDatenPtrArray* all, int slot)
{
    // The array is kept by pointer and read again at each pick, so it must outlive the use of the
    // choice.
    slots = all;
    slotOfEntry.clear();
    GwCore* choice = FindControl("CB_MDA_DATEN");
    if (choice)
        choice->delete_all_items();
    // without the slot asked for, the first one present is the one chosen and shown
    int entry = -1;
    for (int s = 0; all && s < all->Size(); ++s)
        if (OAchsMessDaten* d = all->At(s))
        {
            // With slots 1 and 3 present and 3 asked for, slotOfEntry becomes {1, 3} and entry
            // ends at 1. Asked for the absent slot 2, entry stays 0 and slot 1 is shown.
            if (s == slot || entry < 0)
                entry = static_cast<int>(slotOfEntry.size());
            slotOfEntry.push_back(s);
            if (choice)
                choice->add_item(("[" + std::to_string(s) + "] " + d->name.str()).c_str());
        }
    if (choice && entry >= 0)
        choice->select_item(entry);
    SetData(entry >= 0 ? all->At(slotOfEntry[static_cast<std::size_t>(entry)]) : nullptr);
}

int GwVwMDA::DefaultEvent(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || !e)
        return 1;
    if (c->id().str() == "PB_SCHLIESSEN" && e->reason() == GwCB_ACTIVATE && HasCore())
        Core()->hide();
    else if (c->id().str() == "CB_MDA_DATEN" && e->reason() == GwCB_SELECT && slots)
    {
        const int i = c->selected_item();
        if (i >= 0 && i < static_cast<int>(slotOfEntry.size()))
            SetData(slots->At(slotOfEntry[static_cast<std::size_t>(i)]));
    }
    return 1;
}

int GwVwMDA::Show(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* list = FindControl("SL_MDA_INFO");
    if (!list)
        return 1;
    list->delete_all_items();
    const int tabs[2] = {35, 45};
    list->set_tab_width(2, tabs);
    // This test must come before the first use of data. The list is already empty by then, so
    // nothing of the vanished data stays visible.
    if (alive.expired())
        data = nullptr;
    if (!data)
        return 1;
    auto add = [&](const std::string& s) { list->add_item(s.c_str()); };
    for (int a = 0; a < kTraceAchsen; ++a)
    {
        const OTraceDaten* t = data->Trace(a);
        if (!t || !t->axisParameters)
            continue;
        add(">>>>> Achse:\t" + std::to_string(a));
        if (data->owner)
        {
            std::istringstream lines(data->owner->ParameterText(*t->axisParameters).str());
            for (std::string line; std::getline(lines, line);)
            {
                // getline splits at the line feed alone, so text with CR LF ends would keep a
                // carriage return on each line.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                add(line);
            }
        }
        add(" ");
        add("ulTraceVariablenAnzahl\t" + std::to_string(t->ulTraceVariablenAnzahl));
        add("ulTraceBloecke\t" + std::to_string(t->ulTraceBloecke));
        add("ulTraceKonfiguration\t" + std::to_string(t->ulTraceKonfiguration));
        add("Triggerschwelle\t" + floatText(t->triggerThreshold));
        add("Abtastzeit\t" + floatText(t->samplingTime));
        add(" ");
        add(" ");
    }
    return 1;
}
