/*
 * Keeps the open chart views and routes the chart commands to the current one. Adopt ties a view
 * to this object and lists it; from then on CloseView is what deletes it. Closing leaves an empty
 * place instead of moving the others up, so an index for ViewAt stays good while its view is open.
 * Printing paints the views onto a printer surface, one page each.
 */
#include "charts/pdckgrafik.h"

#include <algorithm>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_vw.h"
#include "framework/globals.h"
#include "gw/gwprinter.h"

PDCcKGrafik::PDCcKGrafik() : PDCcKorvan(7181, nullptr) {}

PDCcKGrafik::~PDCcKGrafik()
{
    // A derived class's part is already gone here, so this reaches only the ViewClosing and
    // UpdateMenus of this class. A derived class that needs its own overrides must call CloseAll
    // in its own destructor.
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
    case kCmdGrafikDrucken:
        if (current)
        {
            GwPrinterDC dc;
            if (dc.dialog(current->Core()))
            {
                const GwString title = G_op_TextMgr ? G_op_TextMgr->GetText(224) : GwString("Chart");
                PrintViews(dc, {current}, title.c_str());
            }
        }
        break;
    case kCmdGrafikZoomAus:
        if (current)
        {
            current->Unzoom();
            UpdateMenus();
        }
        break;
    default:
        break;
    }
}

PCcVKGrafik* PDCcKGrafik::CreateView(GwCore* parentArea, const std::string& name, const std::string& title,
                                     int yAxisCount)
{
    return Adopt(new PCcVKGrafik(parentArea, name, title, yAxisCount));
}

PCcVKGrafik* PDCcKGrafik::Adopt(PCcVKGrafik* v)
{
    if (!v)
        return nullptr;
    v->SetConcept(this);
    // With the places A, empty, C the new view lands at index 1.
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
    // The pointer is looked up before it is used: null or a view that is not listed gives 0.
    auto it = v ? std::find(views.begin(), views.end(), v) : views.end();
    if (it == views.end())
        return 0;
    *it = nullptr;
    // The place is already empty, but the view still lives and may still be the current one, so an
    // override can read it.
    ViewClosing(v);
    delete v;
    if (current == v)
        current = nullptr;
    UpdateMenus();
    return 1;
}

void PDCcKGrafik::CloseAll()
{
    // CloseView empties a place without erasing it, which keeps this loop's iterators valid; the
    // places themselves go afterwards.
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

int PDCcKGrafik::PrintViews(GwPrinterDC& dc, const std::vector<PCcVKGrafik*>& charts, const char* jobName)
{
    // a job that cannot be started, a page the device refuses or a file that is not written is
    // said, as the project's printing says it
    auto failed = [&dc]
    {
        if (G_op_TextMgr)
            G_op_TextMgr->ShowMessageText("MX_I_133", GwString(dc.error()), nullptr);
        return 0;
    };
    if (!dc.start_job(jobName ? jobName : ""))
        return failed();
    for (PCcVKGrafik* v : charts)
    {
        if (!v)
            continue;
        if (!dc.start_page())
        {
            // the pages so far are incomplete: nothing goes out
            const std::string why = dc.error();
            // The reason is copied beforehand, so the message does not depend on what the device
            // reports after the abort.
            dc.abort_job();
            if (G_op_TextMgr)
                G_op_TextMgr->ShowMessageText("MX_I_133", GwString(why), nullptr);
            return 0;
        }
        {
            // The inner block ends the lock and the surface before the page is ended.
            GwDeviceLock lock(&dc);
            OGwChartSurface s(&dc);
            v->Paint(s, true);
        }
        dc.end_page();
    }
    if (!dc.end_job())
        return failed();
    return 1;
}
