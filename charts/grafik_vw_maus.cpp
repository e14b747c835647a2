// The chart view and its user: the mouse on the drawing area (rubber-band zoom, legend drag,
// double clicks that open the chart's dialogs, the popup), the two scroll bars and the popup's
// entries.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "framework/gwview.h"
#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_vw.h"
#include "charts/grafik_vw_dlg.h"
#include "charts/pdckgrafik.h"
#include "framework/globals.h"
#include "framework/popupmenu.h"
#include "gw/gwdc.h"

namespace
{
// overlay layers of the drawing area: 0 and 1 are the data cursor's crosshairs
constexpr int kLayerZoom = 2, kLayerLegend = 3;
// a release this close to where the legend was taken leaves it in its place
constexpr int kLegendSlack = 2;
// Upper end of the ids that PopupCommand passes on to the concept.
constexpr int kCmdPopupLast = 846;

// One hook for all charts. While it is null, UpdatePopup disables the two entries that depend on
// it.
PCcVKGrafik::PopupHook g_popupHook = nullptr;

// The popup's entries reach the chart they were opened on.
class OGrafikPopupOwner : public PDCcKorvan
{
public:
    // The view keeps this object in popupOwner and passes itself in, so the pointer leads back to
    // the object's own holder.
    explicit OGrafikPopupOwner(PCcVKGrafik* v) : view(v) {}
    void ControlAktiviert(int id, GwCore* item, GwEvent* e, const GwUD&) override
    {
        view->PopupCommand(id, item, e);
    }

private:
    PCcVKGrafik* view;
};

// A dialog of the chart runs modally; the chart window's close waits for it.
int runModal(GwCore* w)
{
    OModalScope modal;
    // The modal scope lasts until go() has returned. Without a window nothing runs and the result
    // is 0.
    return w ? w->go() : 0;
}

// A dialog of the chart, run modally over it while `open` holds it (the view deletes an open one
// when it goes); then the dialog and its window go, and the chart is active again and drawn anew.
template <class Dialog> void runChartDialog(PCcVKGrafik& view, Dialog*& open, Dialog* dlg, bool rescale)
{
    // Set before the modal run and cleared after the delete: in between, OpenAxesDialog and
    // OpenCurveDialog see the pointer and refuse a second dialog.
    open = dlg;
    // Fetched now because the dialog object is gone by the time its window is destroyed.
    GwCore* w = dlg->Core();
    runModal(w);
    delete dlg;
    open = nullptr;
    if (w)
        w->destroy();
    if (rescale)
        view.AutoScale();
    if (view.Core() && view.Core()->is_visible())
        view.Core()->activate();
    view.Refresh();
}
} // namespace

// ---- rubber band ------------------------------------------------------------------------------------

void OEcho::StartRect(const GwPoint& p)
{
    // The rectangle starts with no size at the press point, which stays its fixed corner while
    // Move stretches it.
    box = false;
    rect = GwRectangle(p.x(), p.y(), 0, 0);
    visible = true;
    draw();
}

void OEcho::StartBox(const GwRectangle& b, const GwPoint& p, const GwRectangle& within)
{
    // start and from keep the box and pointer as they were at the press. Move works from these
    // two, so a long drag adds up no errors and a box held back at the border finds the pointer
    // again.
    box = true;
    start = rect = b;
    from = p;
    bounds = within;
    visible = true;
    draw();
}

// A box is shifted, a rectangle is stretched from its first corner; dragging left or up of that
// corner makes the computed width or height negative.
void OEcho::Move(const GwPoint& p)
{
    if (!visible)
        return;
    if (box)
    {
        // A box of 100 by 40 at (50, 50), taken at (60, 60) and dragged to (5, 70), would go to
        // (-5, 60); with bounds from 0 it stops at (0, 60). If the box is larger than the bounds,
        // the outer max wins and its top left corner stays at theirs.
        int x = start.x() + p.x() - from.x(), y = start.y() + p.y() - from.y();
        x = std::max(bounds.x(), std::min(x, bounds.x() + bounds.width() - start.width()));
        y = std::max(bounds.y(), std::min(y, bounds.y() + bounds.height() - start.height()));
        rect = GwRectangle(x, y, start.width(), start.height());
    }
    else
        rect = GwRectangle(rect.x(), rect.y(), p.x() - rect.x(), p.y() - rect.y());
    draw();
}

void OEcho::Hide()
{
    if (!visible)
        return;
    // Cleared before drawing, so that draw sends an empty list and the frame goes.
    visible = false;
    draw();
}

void OEcho::draw()
{
    GwBaseDC* dc = area ? area->device() : nullptr;
    if (!dc)
        return;
    // The layer's content is handed over whole: one frame, or nothing once hidden. The item takes
    // two corners, so a rectangle at (10, 20) of 30 by 40 goes out as 10, 20, 40, 60.
    std::vector<GwOverlayItem> items;
    if (visible)
        items.push_back({GwOverlayItem::Frame, rect.x(), rect.y(), rect.x() + rect.width(),
                         rect.y() + rect.height(), 0x000000, 1});
    dc->set_overlay(layer, items);
}

// ---- mouse ------------------------------------------------------------------------------------------

int PCcVKGrafik::ButtonCb(GwCore* c, GwEvent* e, const GwUD&)
{
    return Button(c, e);
}

int PCcVKGrafik::Button(GwCore* area, GwEvent* e)
{
    if (!area || !e || area != drawingArea)
        return 1;
    if (GwCore* w = Core(); w && !w->focus())
        w->activate();
    const unsigned st = e->state();
    const bool press = st & GwSTATE_PRESSED, release = st & GwSTATE_RELEASED;
    const GwPoint p = e->point();
    // Handled before the test for button 1 below, which would drop it. The menu opens on the
    // press; the release of button 2 does nothing.
    if (press && (e->button() == 2 || (st & GwSTATE_CONTEXT)))
    {
        ShowPopup(area);
        return 1;
    }
    if (e->button() != 1)
        return 1;
    // The legend is asked first in what follows, so it wins where it lies over the plot or an
    // axis.
    const bool inLegend = legendShown && IsInside(p, legendBox);
    if (press && e->value() == 2)
    {
        if (inLegend)
            OpenLegendDialog(dialogParent());
        else if (IsInside(p, plot))
        {
            // A double click in the plot with no curve found opens nothing.
            if (OKurve* k = CurveAt(p))
                OpenCurveDialog(dialogParent(), k);
        }
        else if (IsInside(p, xRect))
            OpenAxesDialog(dialogParent(), xAxis.get());
        else
            for (int i = 0; i < 3; ++i)
                if (IsInside(p, yRects[static_cast<std::size_t>(i)]))
                {
                    OpenAxesDialog(dialogParent(), YAxis(i));
                    // The dialog has run and the chart has been refreshed by now, so the click is
                    // not tested against further rectangles.
                    break;
                }
        return 1;
    }
    // Shift with a click sets the cursor's reference, Ctrl with a click clears it
    if (st & (GwSTATE_SHIFT | GwSTATE_CONTROL))
    {
        if (press)
        {
            // Shift wins when both keys are down.
            CursorCommand((st & GwSTATE_SHIFT) ? kCmdGrafikBezugSetzen : kCmdGrafikBezugLoeschen);
            if (m_concept)
                m_concept->UpdateMenus();
        }
        return 1;
    }
    if (press)
    {
        if (inLegend)
        {
            if (!legendEcho)
                legendEcho = std::make_unique<OEcho>(drawingArea, kLayerLegend);
            // The bounds are the whole drawing area, so the legend can leave the plot but not the
            // window.
            legendEcho->StartBox(legendBox, p, GwRectangle(0, 0, areaW, areaH));
        }
        else if (!zoomLock)
        {
            if (!zoomEcho)
                zoomEcho = std::make_unique<OEcho>(drawingArea, kLayerZoom);
            zoomEcho->StartRect(p);
        }
    }
    else if (release)
    {
        // Which echo exists tells what the press began, wherever the pointer is at the release.
        if (legendEcho)
        {
            // Copied first, since the reset destroys the echo that holds it.
            const GwRectangle r = legendEcho->Rect();
            legendEcho.reset();
            // Either direction is enough. With the legend at x = 100, a release that puts it at
            // 102 changes nothing, while 103 moves it. This keeps a plain click from shifting the
            // legend.
            if (std::abs(r.x() - legendBox.x()) > kLegendSlack ||
                std::abs(r.y() - legendBox.y()) > kLegendSlack)
            {
                legendBox = r;
                drawingArea->redraw();
            }
        }
        else if (zoomEcho && zoomEcho->Visible())
        {
            const GwRectangle r = zoomEcho->Rect();
            zoomEcho.reset();
            // A press and release without movement gets here too, with a rectangle of 0 by 0.
            ZoomTo(r);
        }
        else
            zoomEcho.reset();
    }
    return 1;
}

OKurve* PCcVKGrafik::CurveAt(const GwPoint& p) const
{
    double best = DBL_MAX;
    OKurve* found = nullptr;
    for (int i = 0; i < yCount; ++i)
    {
        const OYAchse* y = YAxis(i);
        for (int k = 0; y && k < y->CurveCount(); ++k)
        {
            OKurve* c = y->CurveAt(k);
            GwPoint pos;
            double xv, yv, dist;
            // dist is compared after FindNearest has reported success, as it isn't initialised
            // here. The strict comparison lets the first curve win a tie; if no curve reports a
            // point, the result is null.
            if (c && c->YChannel() && c->FindNearest(p.x(), p.y(), pos, xv, yv, dist) && dist < best)
            {
                best = dist;
                found = c;
            }
        }
    }
    return found;
}

GwCore* PCcVKGrafik::dialogParent()
{
    return Core() ? Core() : drawingArea;
}

// ---- zoom -------------------------------------------------------------------------------------------

void PCcVKGrafik::SaveAxisRanges()
{
    forEachAxis([](OAchse& a) { a.SaveRange(); });
}

void PCcVKGrafik::RestoreAxisRanges()
{
    forEachAxis([](OAchse& a) { a.RestoreRange(); });
}

void PCcVKGrafik::PushAxesAutoscale(bool on)
{
    forEachAxis([on](OAchse& a) { a.PushAutoscale(on); });
}

void PCcVKGrafik::PopAxesAutoscale()
{
    forEachAxis([](OAchse& a) { a.PopAutoscale(); });
}

// ---- scroll bars ------------------------------------------------------------------------------------

void PCcVKGrafik::updateScrollBars()
{
    if (hScroll && xAxis)
    {
        const double span = xAxis->Max() - xAxis->Min();
        // Zoomed, the bar's ends stay at the full range set while unzoomed, so the thumb shows
        // which part is visible. Full range 0 to 100, zoomed to 20 to 30 with 5 intervals: page
        // 10, increment 2, value 20, ends still 0 and 100.
        if (zoomed)
        {
            hScroll->set_page(span);
            // At least one interval, so that an axis without any doesn't divide by zero.
            hScroll->set_increment(span / std::max(1, xAxis->IntervalCount()));
            hScroll->set_dvalue(xAxis->Min());
        }
        else
        {
            hScroll->set_start(xAxis->Min());
            hScroll->set_end(xAxis->Max());
            hScroll->set_page(span);
            hScroll->set_dvalue(xAxis->Min());
        }
        // Read back from the bar, not taken from the axis, because ScrollPosition compares for
        // exact equality to ignore a report of the position set here.
        lastH = hScroll->dvalue();
    }
    for (int i = 0; i < yCount; ++i)
    {
        const OYAchse* y = YAxis(i);
        if (!y)
            continue;
        const double span = y->Max() - y->Min();
        if (i == 0 && vScroll)
        {
            // the bar runs on negated values, so that its thumb goes down to lower values
            if (zoomed)
            {
                // For a visible range of 20 to 60 the value is -60 and the page 40, so the top of
                // the thumb stands for 60.
                vScroll->set_page(span);
                vScroll->set_increment(span / std::max(1, y->IntervalCount()));
                vScroll->set_dvalue(-y->Max());
            }
            else
            {
                vScroll->set_start(-y->Max());
                vScroll->set_end(-y->Min());
                vScroll->set_page(span);
                vScroll->set_dvalue(-y->Max());
            }
            lastV = vScroll->dvalue();
        }
        else if (i > 0 && !zoomed)
        {
            // The bar carries the first Y axis alone. The others' full ranges are kept here,
            // negated in the same way, and are left untouched during a zoom so that ScrollPosition
            // can scale by them.
            scrollStart[static_cast<std::size_t>(i)] = -y->Max();
            scrollEnd[static_cast<std::size_t>(i)] = -y->Min();
        }
    }
}

int PCcVKGrafik::ScrollCb(GwCore* c, GwEvent*, const GwUD&)
{
    if (c)
        ScrollPosition(c, c->dvalue());
    return 1;
}

void PCcVKGrafik::ScrollPosition(GwCore* bar, double pos)
{
    if (!bar || !xAxis)
        return;
    const double page = bar->page();
    if (bar == hScroll)
    {
        if (pos == lastH)
            return;
        xAxis->SetRange(pos, pos + page);
    }
    else if (bar == vScroll)
    {
        OYAchse* y0 = YAxis(0);
        if (pos == lastV || !y0)
            return;
        // Undoes the negation, which also swaps the ends: position -60 with page 10 gives the
        // range 50 to 60.
        y0->SetRange(-(pos + page), -pos);
        const double S = bar->start(), E = bar->end();
        // E equal to S would divide by zero, so the other axes then stay where they are.
        for (int i = 1; i < yCount && E != S; ++i)
            if (OYAchse* y = YAxis(i))
            {
                // The other axes move by the same share of their own range. With the bar from -100
                // to 0 and a second axis of 0 to 10 (s = -10, e = 0), position -60 and page 20
                // show 40 to 60 on the first axis and 4 to 6 on the second.
                const double s = scrollStart[static_cast<std::size_t>(i)],
                             e = scrollEnd[static_cast<std::size_t>(i)];
                y->SetRange(-((e - s) * (pos + page - S) / (E - S) + s),
                            -((e - s) * (pos - S) / (E - S) + s));
            }
    }
    else
        return;
    if (drawingArea)
        drawingArea->redraw();
}

// ---- popup ------------------------------------------------------------------------------------------

void PCcVKGrafik::SetPopupHook(PopupHook hook)
{
    g_popupHook = hook;
}

int PCcVKGrafik::CreatePopup(GwCore* parent)
{
    // A menu that is still up makes ShowPopup give up, so there is one at a time.
    if (popup)
        return 0;
    if (!popupOwner)
        popupOwner = std::make_unique<OGrafikPopupOwner>(this);
    popup = new GwVwPopupMenu(popupOwner.get(), PopupResource(), parent, kCmdGrafikPopupErster);
    if (!popup->Core())
    {
        // Deleted and set to null at once; a pointer left behind would make the test at the top
        // refuse later attempts.
        delete popup;
        popup = nullptr;
        return 0;
    }
    return 1;
}

void PCcVKGrafik::UpdatePopup()
{
    if (!popup)
        return;
    // a removed entry is gone from this menu only: the next one is loaded whole again
    auto remove = [this](int id)
    {
        popup->HideItem(id);
        popup->RemoveItem(id);
    };
    remove(kCmdGrafikPopupErster);
    remove(kCmdGrafikPopupErster + 1);
    if (!zoomed)
        remove(kCmdGrafikZoomAus);
    if (GwCore* c = popup->ItemCore(kCmdGrafikDatenCursor))
        c->set_value(cursor ? 1 : 0);
    if (cursor)
    {
        if (!cursor->HasReference())
            remove(kCmdGrafikBezugLoeschen);
        // Going to the next curve needs at least two.
        if (CurveCount() < 2)
            remove(kCmdGrafikNaechsteKurve);
    }
    else
        for (int id : {kCmdGrafikBezugSetzen, kCmdGrafikBezugLoeschen, kCmdGrafikNaechsteKurve})
            remove(id);
    if (GwCore* c = popup->ItemCore(kCmdGrafikLegende))
        c->set_value(legendShown ? 1 : 0);
    // printing and the graph dialogs are the concept's work
    GwDynPCtMI* items = popup->Items();
    if (items && !m_concept)
        items->DisableItem(kCmdGrafikDrucken);
    // Both entries stay enabled only with a concept and a hook that answers yes for the id; the
    // order of the tests keeps a null hook from being called.
    for (int id : {kCmdGrafikUserDef, kCmdGrafikChangeData})
        if (items && (!m_concept || !g_popupHook || !g_popupHook(m_concept, id)))
            items->DisableItem(id);
}

int PCcVKGrafik::ShowPopup(GwCore* window)
{
    if (!CreatePopup(window))
        return 0;
    // Has to follow the creation, since it strips the new menu down to what fits the chart's
    // present state.
    UpdatePopup();
    popup->Popup();
    ClosePopup();
    return 1;
}

void PCcVKGrafik::ClosePopup()
{
    // CreatePopup refuses while popup is set, so the menu has to go before the next one can open.
    DeleteViewAndWindow(popup);
}

void PCcVKGrafik::PopupCommand(int id, GwCore* item, GwEvent* e)
{
    switch (id)
    {
    case kCmdGrafikAchsen:
        // Null preselects no axis, so the dialog opens on the X page; a double click on an axis
        // passes that axis instead.
        OpenAxesDialog(dialogParent(), nullptr);
        return;
    case kCmdGrafikKurven:
        OpenCurveDialog(dialogParent(), nullptr);
        return;
    case kCmdGrafikLegende:
        // With an event the entry's new state is taken over; without one the legend is toggled.
        legendShown = e ? e->value() != 0 : !legendShown;
        Refresh();
        // the Charts menu and the tool bar show the active chart's legend
        if (m_concept)
            m_concept->UpdateMenus();
        break;
    case kCmdGrafikZoomAus:
        Unzoom();
        break;
    case kCmdGrafikDatenCursor:
    case kCmdGrafikNaechsteKurve:
    case kCmdGrafikBezugSetzen:
    case kCmdGrafikBezugLoeschen:
        CursorCommand(id);
        break;
    // Ids outside the popup's range, or a chart without a concept, are ignored.
    default:
        // the application's commands act on the current chart: this one
        if (m_concept && id >= kCmdGrafikPopupErster && id <= kCmdPopupLast)
        {
            if (m_concept->CurrentView() != this)
                m_concept->SetCurrentView(this);
            m_concept->ControlAktiviert(id, item, e, GwUD());
        }
        return;
    }
    if (m_concept)
        m_concept->UpdateMenus();
}

// ---- the chart's dialogs ----------------------------------------------------------------------------

int PCcVKGrafik::OpenLegendDialog(GwCore* parent)
{
    auto* dlg = new GwVwDLegende("DF_LEGENDEN_TEXT", parent, this);
    // Without a window there is nothing to run, so the object is deleted here and the caller gets
    // 0.
    if (!dlg->Core())
    {
        delete dlg;
        return 0;
    }
    // runChartDialog needs a pointer to hold the open dialog; a local one does here, so the view
    // itself keeps none.
    GwVwDLegende* open = nullptr;
    runChartDialog(*this, open, dlg, false);
    return 1;
}

int PCcVKGrafik::OpenAxesDialog(GwCore* parent, OAchse* axis)
{
    if (axesDialog)
        return 0;
    // The last argument asks for AutoScale afterwards, since OK may have changed ranges and
    // autoscale settings. It runs after Cancel as well.
    runChartDialog(*this, axesDialog, new GwVwGrafikAchsenDlg("DF_ACHSEN_ATTRIBUTE", parent, this, axis),
                   true);
    return 1;
}

int PCcVKGrafik::OpenCurveDialog(GwCore* parent, OKurve* curve)
{
    if (curveDialog)
        return 0;
    // Colours, line types, widths and markers don't touch the axis ranges, so a refresh without
    // AutoScale is enough.
    runChartDialog(*this, curveDialog, new GwVwKurvenAttributeDlg("DF_KURVEN_ATTRIBUTE", parent, this, curve),
                   false);
    return 1;
}
