#include "charts/grafik_vw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/pdckgrafik.h"
#include "framework/globals.h"
#include "gw/gwdc.h"
#include "gw/gwpost.h"

namespace
{
const char* const kFontRow[] = {"KORVAN_6", "KORVAN_5", "KORVAN_4", "KORVAN_3", "KORVAN_2", "KORVAN_1"};
constexpr int kFonts = 6;
// the layout's fractions, single precision as the chart has always computed them
constexpr float kLeft = 0.12f, kRight = 0.04f, kTop = 0.08f, kBottom = 0.12f;

template <int (PCcVKGrafik::*M)(GwCore*, GwEvent*, const GwUD&)>
int tramp(GwCore* c, GwEvent* e, const GwUD& ud)
{
    auto* v = dynamic_cast<PCcVKGrafik*>(GwView::ViewFromCore(c));
    return v ? (v->*M)(c, e, ud) : 1;
}

// The views alive, so that a close that waits for the kit finds its view still there.
std::set<PCcVKGrafik*>& liveViews()
{
    static std::set<PCcVKGrafik*> s;
    return s;
}

std::string formatNumber(int decimals, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%1.*f", decimals, v);
    return buf;
}
} // namespace

// ---- data cursor ------------------------------------------------------------------------------------

ODatenCursor::ODatenCursor(PCcVKGrafik* v, OCursorSink* s)
    : GwView("DF_CURSOR", v ? v->Core() : nullptr), view(v), sink(s)
{
    if (!view)
        return;
    xAxis = view->XAxis();
    yAxis = view->YAxis(0);
    NextCurve();
    SetPlotArea(view->PlotRect());
}

ODatenCursor::~ODatenCursor()
{
    Update(GwPoint(), false);
    if (reference)
        show(1, false, GwPoint());
    if (sink)
        sink->Readout("");
    if (GwCore* w = Core())
    {
        Detach();
        w->destroy();
    }
}

void ODatenCursor::show(int layer, bool on, const GwPoint& p)
{
    if (sink)
        sink->Crosshair(layer, on, p.x(), p.y(), plot);
}

void ODatenCursor::SetPlotArea(const GwRectangle& r)
{
    plot = r;
    shown = false;
}

void ODatenCursor::Redraw()
{
    if (last.x() != -999)
    {
        show(0, true, pos);
        shown = true;
    }
    if (reference && xAxis && yAxis)
        show(1, true, GwPoint(xAxis->ValueToPixel(refX), yAxis->ValueToPixel(refY)));
}

void ODatenCursor::Update(const GwPoint& mouse, bool on)
{
    if (!on)
    {
        if (shown)
            show(0, false, pos);
        shown = false;
        return;
    }
    if (!view || !xAxis || !yAxis || !curve)
        return;
    GwPoint p;
    double dist;
    if (!curve->FindNearest(mouse.x(), mouse.y(), p, xv, yv, dist))
        return;
    if (p.x() == last.x() && p.y() == last.y() && shown)
        return;
    const int left = plot.x(), right = plot.x() + plot.width() - 1;
    const int top = plot.y(), bottom = plot.y() + plot.height() - 1;
    pos = GwPoint(std::clamp(p.x(), left, std::max(left, right)),
                  std::clamp(p.y(), top, std::max(top, bottom)));
    show(0, true, pos);
    shown = true;
    last = p;
    const int xd = xAxis->Decimals() + 1, yd = yAxis->Decimals() + 1;
    std::vector<char> buf(512);
    if (reference)
        std::snprintf(buf.data(), buf.size(), "x: %1.*f  y: %1.*f  dx: %1.*f  dy: %1.*f - %s", xd, xv, yd, yv,
                      xd, xv - refX, yd, yv - refY, curve->Name().c_str());
    else
        std::snprintf(buf.data(), buf.size(), "x: %1.*f  y: %1.*f - %s", xd, xv, yd, yv,
                      curve->Name().c_str());
    readout = buf.data();
    if (sink)
        sink->Readout(readout);
}

void ODatenCursor::NextCurve()
{
    if (!view || view->CurveCount() == 0)
        return;
    int yi = yIndex, ci = curveIndex + 1;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (; yi < view->YAxisCount(); ++yi)
        {
            OYAchse* y = view->YAxis(yi);
            for (; y && ci < y->CurveCount(); ++ci)
            {
                OKurve* k = y->CurveAt(ci);
                if (k && k->YChannel())
                {
                    curve = k;
                    yAxis = y;
                    yIndex = yi;
                    curveIndex = ci;
                    last = GwPoint(-999, -999);
                    return;
                }
            }
            ci = 0;
        }
        yi = 0;
    }
}

void ODatenCursor::SetReference()
{
    refX = xv;
    refY = yv;
    reference = true;
    show(1, true, pos);
}

void ODatenCursor::ClearReference()
{
    if (reference)
        show(1, false, pos);
    reference = false;
}

// ---- chart view -------------------------------------------------------------------------------------

PCcVKGrafik::PCcVKGrafik(GwCore* parentArea, const std::string& name, const std::string& t, int count)
    : GwView(), windowName(name), title(t), yCount(std::clamp(count, 1, 3))
{
    liveViews().insert(this);
    if (parentArea)
    {
        GwCore* w = gw_def_mgr()->load(parentArea, "DF_GRAFIK", 1);
        if (w)
        {
            Attach(w);
            w->set_title(title.c_str());
            w->set_close_mode(0);
            w->set_callback(GwCB_CLOSE, GwCallback(tramp<&PCcVKGrafik::CloseCb>), GwUD());
            w->set_callback(GwCB_FRAME_ACTIVATE, GwCallback(tramp<&PCcVKGrafik::ActivateCb>), GwUD());
            info = w->child("LB_INFO");
            drawingArea = w->child("DA_GRAFIK");
            hScroll = w->child("SB_HORIZONTAL");
            vScroll = w->child("SB_VERTIKAL");
            for (GwCore* bar : {hScroll, vScroll})
                if (bar)
                {
                    bar->set_start(0.0);
                    bar->set_end(1.0);
                    bar->set_increment(1.0);
                    bar->set_callback(GwCB_VALUE, GwCallback(tramp<&PCcVKGrafik::ScrollCb>), GwUD());
                }
            if (hScroll)
                hScroll->set_page(1.0);
            if (info)
                info->set_text("");
            if (drawingArea)
            {
                drawingArea->set_callback(GwCB_EXPOSE, GwCallback(tramp<&PCcVKGrafik::Expose>), GwUD());
                drawingArea->set_callback(GwCB_MOUSEMOVE, GwCallback(tramp<&PCcVKGrafik::MouseMoveCb>),
                                          GwUD());
                drawingArea->set_callback(GwCB_LEAVE, GwCallback(tramp<&PCcVKGrafik::LeaveCb>), GwUD());
                drawingArea->set_callback(GwCB_BUTTON, GwCallback(tramp<&PCcVKGrafik::ButtonCb>), GwUD());
                const GwDimension d = drawingArea->dimension();
                if (d.width() > 0 && d.height() > 0)
                    areaW = d.width(), areaH = d.height();
            }
        }
    }
    createAxes();
    if (yAxes[0])
        yAxes[0]->SetAttributes("", "Y1", 0, 0, 1, "Fixfont12", "black");
    if (yAxes[1])
        yAxes[1]->SetAttributes("", "Y2", 0, 0, 1, "Fixfont12", "blue");
}

void PCcVKGrafik::SetTitle(const std::string& t)
{
    title = t;
    if (HasCore())
        Core()->set_title(title.c_str());
}

PCcVKGrafik::~PCcVKGrafik()
{
    liveViews().erase(this);
    cursor.reset();
    ClosePopup();
    zoomEcho.reset();
    legendEcho.reset();
    GwCore* w = Core();
    if (w)
    {
        Detach();
        w->destroy();
    }
}

void PCcVKGrafik::createAxes()
{
    Layout(areaW, areaH);
    xAxis = std::make_unique<OXAchse>("", "X", 0, 0, 1, "Fixfont12", "black", 0.1, 1.0);
    for (int i = 0; i < yCount; ++i)
        yAxes[static_cast<std::size_t>(i)] =
            std::make_unique<OYAchse>(xAxis.get(), "", "Y", 0, 0, 1, "Fixfont12", "black", 0.1, 1.0);
    grid = std::make_unique<OGitter>(xAxis.get(), yAxes[0].get(), 1, "grey");
    Layout(areaW, areaH);
}

void PCcVKGrafik::Layout(int width, int height)
{
    const int oldW = plot.width(), oldH = plot.height();
    const int n = yCount;
    plot = GwRectangle(static_cast<int>(width * kLeft * n), static_cast<int>(height * kTop * n),
                       static_cast<int>(width * (1 - (n * kLeft + kRight))),
                       static_cast<int>(height * (1 - (n * kTop + kBottom))));
    if (legendShown && legendBox.x() != -9999 && oldW != 0 && oldH != 0)
        legendBox =
            GwRectangle(static_cast<int>(static_cast<long long>(legendBox.x()) * plot.width() / oldW),
                        static_cast<int>(static_cast<long long>(legendBox.y()) * plot.height() / oldH),
                        legendBox.width(), legendBox.height());
    const int xt = plot.y() + plot.height() - 1;
    xRect = GwRectangle(plot.x(), xt, plot.width(), height - xt);
    for (int i = 0; i < n; ++i)
    {
        const int w = plot.x() / n;
        yRects[static_cast<std::size_t>(i)] = GwRectangle(plot.x() - w * (i + 1), plot.y(), w, plot.height());
    }
}

int PCcVKGrafik::fitFont(OChartSurface& s, int boxW, int boxH, const std::string& text)
{
    for (int i = 0; i < kFonts; ++i)
    {
        const int w = s.TextWidth(kFontRow[i], text);
        const int h = s.FontHeight(kFontRow[i]);
        // measured on the surface's own device, like the box
        if (h <= boxH && w <= boxW)
            return i;
    }
    return kFonts - 1;
}

int PCcVKGrafik::ChooseAxisFonts(OChartSurface& s)
{
    if (!xAxis)
        return -1;
    int index =
        fitFont(s, static_cast<int>((xRect.width() / std::max(1, xAxis->IntervalCount())) * 0.8),
                static_cast<int>(xRect.height() * 0.3), formatNumber(xAxis->Decimals(), xAxis->Magnitude()));
    for (int i = 0; i < yCount && yAxes[static_cast<std::size_t>(i)]; ++i)
    {
        const OYAchse* y = yAxes[static_cast<std::size_t>(i)].get();
        const GwRectangle& r = yRects[static_cast<std::size_t>(i)];
        index =
            std::max(index, fitFont(s, static_cast<int>(r.width() * 0.7),
                                    static_cast<int>((r.height() / std::max(1, y->IntervalCount())) * 0.5),
                                    formatNumber(y->Decimals(), y->Magnitude())));
    }
    const char* label = kFontRow[index];
    const char* exponent = kFontRow[index < kFonts - 1 ? index + 1 : index];
    auto each = [&](auto fn)
    {
        fn(static_cast<OAchse*>(xAxis.get()));
        for (auto& y : yAxes)
            if (y)
                fn(static_cast<OAchse*>(y.get()));
    };
    each(
        [&](OAchse* a)
        {
            a->SetLabelFont(label);
            a->SetExponentFont(exponent);
        });
    each([&](OAchse* a) { a->SetTitleFont(label); });
    return index;
}

void PCcVKGrafik::SetAxisScales(OYAchse* y)
{
    if (!xAxis || !y)
        return;
    xAxis->SetScale(xRect.x(), plot.width());
    y->SetScale(xRect.y(), plot.height());
}

void PCcVKGrafik::Paint(OChartSurface& s, bool printing)
{
    int W = s.Width(), H = s.Height();
    if (W == 0 || H == 0)
        return;
    xRes = static_cast<double>(s.MetricX()) / screenMetricX;
    yRes = static_cast<double>(s.MetricY()) / screenMetricY;
    // the surface may still hold the cut of an earlier paint, made for another size
    s.SetClip(GwRectangle(0, 0, W, H));
    if (printing)
    {
        const int R = s.MetricY();
        s.SetOrigin(R / 2, static_cast<int>(R * 1.25));
        W -= R;
        H -= static_cast<int>(R * 1.5);
        Layout(W, H);
        const int marker = std::max(1, s.FontHeight(xAxis ? xAxis->LabelFont() : "default") / 2);
        for (auto& y : yAxes)
            for (int k = 0; y && k < y->CurveCount(); ++k)
                if (OKurve* c = y->CurveAt(k))
                    c->PushMarkerSize(marker);
    }
    else
        Layout(W, H);
    ChooseAxisFonts(s);
    s.SetLineType(0);
    if (xAxis)
    {
        xAxis->SetResolution(xRes, yRes);
        xAxis->Paint(s, xRect);
    }
    for (int i = 0; i < yCount; ++i)
        if (OYAchse* y = yAxes[static_cast<std::size_t>(i)].get())
        {
            y->SetResolution(xRes, yRes);
            y->Paint(s, yRects[static_cast<std::size_t>(i)], i, yCount);
        }
    if (!printing)
        updateScrollBars();
    s.SetClip(plot);
    if (grid)
        grid->Paint(s, plot);
    for (auto& y : yAxes)
    {
        if (!y)
            continue;
        SetAxisScales(y.get());
        for (int k = 0; k < y->CurveCount(); ++k)
            if (OKurve* c = y->CurveAt(k))
                c->Draw(s, plot);
    }
    s.SetClip(GwRectangle(0, 0, s.Width(), s.Height()));
    PaintDecoration(s, printing);
    if (!printing && cursor)
    {
        cursor->SetPlotArea(plot);
        cursor->Redraw();
    }
    if (printing)
    {
        s.SetOrigin(0, 0);
        xRes = yRes = 1.0;
        Layout(areaW, areaH);
        if (xAxis)
            xAxis->SetResolution(1.0, 1.0);
        for (auto& y : yAxes)
        {
            if (!y)
                continue;
            y->SetResolution(1.0, 1.0);
            SetAxisScales(y.get());
            for (int k = 0; k < y->CurveCount(); ++k)
                if (OKurve* c = y->CurveAt(k))
                    c->PopMarkerSize();
        }
    }
}

int PCcVKGrafik::AutoScale()
{
    double x0 = xAxis ? xAxis->Min() : 0.0, x1 = xAxis ? xAxis->Max() : 1.0;
    bool first = true;
    int changed = 0;
    for (int i = 0; i < yCount; ++i)
    {
        OYAchse* y = yAxes[static_cast<std::size_t>(i)].get();
        double a, b, c, d;
        if (!y || !y->GetExtents(a, b, c, d))
            continue;
        if (first)
            x0 = a, x1 = b, first = false;
        else
            x0 = Min(x0, a), x1 = Max(x1, b);
        if (y->IsAutoscale())
        {
            y->SetRange(c, d);
            changed = 1;
        }
    }
    if (xAxis && xAxis->IsAutoscale())
    {
        xAxis->SetRange(x0, x1);
        changed = 1;
    }
    return changed;
}

void PCcVKGrafik::Refresh()
{
    AutoScale();
    if (drawingArea)
        drawingArea->redraw();
}

int PCcVKGrafik::AddYAxis(int index, const std::string& unit, const std::string& label)
{
    if (index < 0 || index >= 3 || index > yCount || !xAxis)
        return 0;
    if (yAxes[static_cast<std::size_t>(index)])
        RemoveYAxis(index);
    yAxes[static_cast<std::size_t>(index)] =
        std::make_unique<OYAchse>(xAxis.get(), unit, label, 0, 0, 1, "Fixfont12", "black", 0.1, 1.0);
    if (index == 0 && grid)
        grid->SetYAxis(yAxes[0].get());
    if (index >= yCount)
        ++yCount;
    return 1;
}

int PCcVKGrafik::RemoveYAxis(int index)
{
    if (index < 0 || index >= yCount || !yAxes[static_cast<std::size_t>(index)])
        return 0;
    cursor.reset();
    yAxes[static_cast<std::size_t>(index)].reset();
    --yCount;
    return 1;
}

void PCcVKGrafik::RemoveAllYAxes()
{
    for (int i = yCount - 1; i >= 0; --i)
        RemoveYAxis(i);
}

OKurve* PCcVKGrafik::AddCurve(int yi, ODynObjArray* xc, ODynObjArray* yc, int first, int limit)
{
    OYAchse* y = yi >= 0 && yi < yCount ? yAxes[static_cast<std::size_t>(yi)].get() : nullptr;
    return y ? y->AddCurve(xc, yc, first, limit) : nullptr;
}

int PCcVKGrafik::RemoveCurve(int yi, int slot)
{
    OYAchse* y = yi >= 0 && yi < yCount ? yAxes[static_cast<std::size_t>(yi)].get() : nullptr;
    if (!y)
        return 0;
    cursor.reset();
    return y->RemoveCurve(slot);
}

void PCcVKGrafik::ClearCurves()
{
    cursor.reset();
    for (auto& y : yAxes)
        if (y)
            y->RemoveAllCurves();
}

int PCcVKGrafik::CurveCount() const
{
    int n = 0;
    for (const auto& y : yAxes)
        if (y)
            n += y->CurveCount();
    return n;
}

void PCcVKGrafik::CursorOn(bool on)
{
    if (on && !cursor)
        cursor = std::make_unique<ODatenCursor>(this, this);
    else if (!on)
        cursor.reset();
}

void PCcVKGrafik::MouseMove(const GwPoint& p)
{
    if (xAxis && yAxes[0])
    {
        if (cursor)
            cursor->Update(p, true);
        else if (info)
        {
            // the coordinates under the pointer, in every Y axis's own scale
            std::vector<char> buf(512);
            int n = std::snprintf(buf.data(), buf.size(), "x: %1.*f  y1: %1.*f", xAxis->Decimals() + 1,
                                  xAxis->PixelToValue(p.x()), yAxes[0]->Decimals() + 1,
                                  yAxes[0]->PixelToValue(p.y()));
            for (int i = 1; i < 3 && n > 0 && n < static_cast<int>(buf.size()); ++i)
                if (const OYAchse* y = yAxes[static_cast<std::size_t>(i)].get())
                    n += std::snprintf(buf.data() + n, buf.size() - static_cast<std::size_t>(n),
                                       "  y%d: %1.*f", i + 1, y->Decimals() + 1, y->PixelToValue(p.y()));
            info->set_text(buf.data());
        }
    }
    if (legendEcho)
        legendEcho->Move(
            GwPoint(std::clamp(p.x(), 0, std::max(0, areaW)), std::clamp(p.y(), 0, std::max(0, areaH))));
    else if (zoomEcho)
        zoomEcho->Move(p);
}

void PCcVKGrafik::Crosshair(int layer, bool on, int x, int y, const GwRectangle& r)
{
    GwBaseDC* dc = drawingArea ? drawingArea->device() : nullptr;
    if (!dc)
        return;
    std::vector<GwOverlayItem> items;
    if (on)
    {
        const unsigned rgb = layer == 0 ? 0x000000 : 0x808080;
        items.push_back({GwOverlayItem::Line, r.x(), y, r.x() + r.width() - 1, y, rgb, 1});
        items.push_back({GwOverlayItem::Line, x, r.y(), x, r.y() + r.height() - 1, rgb, 1});
    }
    dc->set_overlay(layer, items);
}

void PCcVKGrafik::Readout(const std::string& text)
{
    if (info)
        info->set_text(text.c_str());
}

int PCcVKGrafik::Expose(GwCore* c, GwEvent*, const GwUD&)
{
    GwBaseDC* dc = c ? c->device() : nullptr;
    if (!dc)
        return 1;
    GwDeviceLock lock(dc);
    areaW = dc->dev_width();
    areaH = dc->dev_height();
    screenMetricX = std::max(1, dc->dpi_x());
    screenMetricY = std::max(1, dc->dpi_y());
    dc->set_background("white");
    // the whole picture is new: not only what the size of the last paint covered
    dc->set_clip(nullptr);
    dc->clear();
    OGwChartSurface s(dc);
    Paint(s, false);
    return 1;
}

int PCcVKGrafik::MouseMoveCb(GwCore*, GwEvent* e, const GwUD&)
{
    // one move at a time: what a move shows may let the kit deliver the next one
    if (e && !inMouseMove)
    {
        inMouseMove = true;
        MouseMove(e->point());
        inMouseMove = false;
    }
    return 1;
}

int PCcVKGrafik::LeaveCb(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}

namespace
{
void closeLater(void* arg)
{
    auto* v = static_cast<PCcVKGrafik*>(arg);
    if (!liveViews().count(v))
        return;
    if (PDCcKGrafik* c = v->Concept())
        c->CloseView(v);
}
} // namespace

int PCcVKGrafik::CloseCb(GwCore*, GwEvent*, const GwUD&)
{
    // the window stays while a dialog of the program (one of the chart's among them) runs
    if (G_op_TextMgr && G_op_TextMgr->ModalDialogActive())
        return 1;
    if (!m_concept)
    {
        if (GwCore* w = Core())
            w->hide();
        return 1;
    }
    // not inside the window's own callback: the window goes once the kit is done with it
    if (GwCore* w = Core())
        w->hide();
    gw_post_on_gui(closeLater, this);
    return 1;
}

int PCcVKGrafik::ActivateCb(GwCore*, GwEvent* e, const GwUD&)
{
    if (m_concept && e)
    {
        if (e->value())
            m_concept->SetCurrentView(this);
        else if (m_concept->CurrentView() == this)
            m_concept->SetCurrentView(nullptr);
    }
    return 1;
}

void PCcVKGrafik::CursorCommand(int id)
{
    switch (id)
    {
    case kCmdGrafikDatenCursor:
        CursorOn(!cursor);
        break;
    case kCmdGrafikNaechsteKurve:
        if (cursor)
            cursor->NextCurve();
        break;
    case kCmdGrafikBezugSetzen:
        if (cursor)
            cursor->SetReference();
        break;
    case kCmdGrafikBezugLoeschen:
        if (cursor)
            cursor->ClearReference();
        break;
    default:
        break;
    }
}

int PCcVKGrafik::ZoomTo(const GwRectangle& band)
{
    // a band of a few pixels is a click that slipped, not a zoom
    if (std::abs(band.width()) <= 5 || std::abs(band.height()) <= 5 || !xAxis)
        return 0;
    const int left = std::min(band.x(), band.x() + band.width()),
              right = std::max(band.x(), band.x() + band.width());
    const int top = std::min(band.y(), band.y() + band.height()),
              bottom = std::max(band.y(), band.y() + band.height());
    if (!zoomed)
    {
        forEachAxis(
            [](OAchse& a)
            {
                a.SaveRange();
                a.PushAutoscale(false);
            });
    }
    zoomed = true;
    if (OYAchse* y0 = YAxis(0))
        SetAxisScales(y0);
    xAxis->SetRange(xAxis->PixelToValue(left), xAxis->PixelToValue(right));
    if (xAxis->Max() - xAxis->Min() < 1e-6)
        zoomLock = true;
    for (int i = 0; i < yCount; ++i)
        if (OYAchse* y = yAxes[static_cast<std::size_t>(i)].get())
        {
            SetAxisScales(y);
            y->SetRange(y->PixelToValue(bottom), y->PixelToValue(top));
            if (y->Max() - y->Min() < 1e-6)
                zoomLock = true;
        }
    if (m_concept)
        m_concept->UpdateMenus();
    Refresh();
    return 1;
}

void PCcVKGrafik::Unzoom()
{
    if (zoomed)
    {
        forEachAxis(
            [](OAchse& a)
            {
                a.RestoreRange();
                a.PopAutoscale();
            });
    }
    zoomed = false;
    zoomLock = false;
    AutoScale();
    if (OYAchse* y0 = YAxis(0))
        SetAxisScales(y0);
    Refresh();
}
