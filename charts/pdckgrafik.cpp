#include "charts/pdckgrafik.h"

#include <algorithm>

#include "charts/grafik_vw.h"

PDCcKGrafik::PDCcKGrafik() : PDCcKorvan(7181, nullptr) {}

PDCcKGrafik::~PDCcKGrafik()
{
    CloseAll();
}

void PDCcKGrafik::ControlAktiviert(int id, GwCore*, GwEvent*, const GwUD&)
{
    switch (id)
    {
    case kCmdGrafikDatenCursor:
    case kCmdGrafikNaechsteKurve:
    case kCmdGrafikBezugSetzen:
    case kCmdGrafikBezugLoeschen:
        if (current)
        {
            current->CursorCommand(id);
            UpdateMenus();
        }
        break;
    default:
        break; // zooming out and printing come with the chart interaction and the printer
    }
}

PCcVKGrafik* PDCcKGrafik::CreateView(GwCore* parentArea, const std::string& name, const std::string& title,
                                     int yAxisCount)
{
    auto* v = new PCcVKGrafik(parentArea, name, title, yAxisCount);
    v->SetConcept(this);
    auto free = std::find(views.begin(), views.end(), nullptr);
    if (free != views.end())
        *free = v;
    else
        views.push_back(v);
    return v;
}

void PDCcKGrafik::SetCurrentView(PCcVKGrafik* v)
{
    current = v;
    UpdateMenus();
}

void PDCcKGrafik::CloseCurrentView()
{
    if (current)
        CloseView(current);
}

int PDCcKGrafik::CloseView(PCcVKGrafik* v)
{
    auto it = v ? std::find(views.begin(), views.end(), v) : views.end();
    if (it == views.end())
        return 0;
    *it = nullptr;
    delete v;
    if (current == v)
        current = nullptr;
    UpdateMenus();
    return 1;
}

void PDCcKGrafik::CloseAll()
{
    for (PCcVKGrafik* v : views)
        if (v)
            CloseView(v);
    views.clear();
}

int PDCcKGrafik::ShowView(PCcVKGrafik* v)
{
    if (!v)
        return 0;
    v->AutoScale();
    if (GwCore* w = v->Core())
        w->show();
    return 1;
}

int PDCcKGrafik::CountViews() const
{
    return static_cast<int>(std::count_if(views.begin(), views.end(), [](PCcVKGrafik* v) { return v; }));
}
