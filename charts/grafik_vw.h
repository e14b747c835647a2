// The chart view: one chart window with its X axis, up to three Y axes with their curves, the
// grid and the data cursor; its layout, painting and automatic scaling.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "charts/diagramm.h"
#include "framework/gwview.h"
#include "framework/pintfobj.h"

class PCcVKGrafik;
class PDCcKGrafik;
class PDCcKorvan;
class GwVwPopupMenu;
class GwVwGrafikAchsenDlg;
class GwVwKurvenAttributeDlg;
struct GwOverlayItem;

// Ids of the chart popup's entries, numbered from the first in the order of the menu resource.
inline constexpr int kCmdGrafikPopupErster = 834;
inline constexpr int kCmdGrafikUserDef = 837;
inline constexpr int kCmdGrafikChangeData = 838;
inline constexpr int kCmdGrafikAchsen = 839;
inline constexpr int kCmdGrafikKurven = 840;
inline constexpr int kCmdGrafikLegende = 841;

// The kit's rubber band on a drawing area: an outline laid over the picture, so that starting,
// moving and ending it never repaints the curves.
class OEcho
{
public:
    OEcho(GwCore* area, int layer) : area(area), layer(layer) {}
    ~OEcho() { Hide(); }
    OEcho(const OEcho&) = delete;
    OEcho& operator=(const OEcho&) = delete;
    // A rectangle that grows from p with the mouse.
    void StartRect(const GwPoint& p);
    // A box of its own size dragged from the point p where it was taken; it stays inside bounds.
    void StartBox(const GwRectangle& box, const GwPoint& p, const GwRectangle& bounds);
    void Move(const GwPoint& p);
    // left, top, width, height; a rectangle's width and height are negative when drawn up or left
    GwRectangle Rect() const { return rect; }
    bool Visible() const { return visible; }
    void Hide();

private:
    void draw();
    GwCore* area;
    int layer;
    bool box = false, visible = false;
    GwRectangle rect, bounds;
    GwPoint from;
    GwRectangle start;
};

// Where the data cursor draws its crosshairs: over the chart's picture, not into it.
class OCursorSink
{
public:
    virtual ~OCursorSink() = default;
    // layer 0 the cursor, 1 the reference; an empty list takes the crosshair away
    virtual void Crosshair(int layer, bool shown, int x, int y, const GwRectangle& plot) = 0;
    virtual void Readout(const std::string& text) = 0;
};

// The data cursor is a view of its own ("DF_CURSOR", never shown) under the chart's window; its
// crosshairs go over the chart's picture and its readout into the chart's info line.
class ODatenCursor : public GwView
{
public:
    ODatenCursor(PCcVKGrafik* view, OCursorSink* sink);
    ~ODatenCursor() override;
    void Update(const GwPoint& mouse, bool show);
    void NextCurve();
    void SetReference();
    void ClearReference();
    // After a paint: the plot the crosshairs span, and both drawn again where they belong.
    void SetPlotArea(const GwRectangle& plot);
    void Redraw();

    OKurve* Curve() const { return curve; }
    GwPoint Position() const { return pos; }
    bool Shown() const { return shown; }
    bool HasReference() const { return reference; }
    const std::string& ReadoutText() const { return readout; }

private:
    void show(int layer, bool on, const GwPoint& p);
    PCcVKGrafik* view;
    OCursorSink* sink;
    OXAchse* xAxis = nullptr;
    OYAchse* yAxis = nullptr;
    OKurve* curve = nullptr;
    GwRectangle plot;
    double xv = 0, yv = 0, refX = 0, refY = 0;
    GwPoint pos, last{-999, -999};
    bool shown = false, reference = false;
    int yIndex = 0, curveIndex = -1;
    std::string readout;
};

class PCcVKGrafik : public GwView, public OMathe, public OCursorSink
{
public:
    // With a parent area the view opens its chart window ("DF_GRAFIK") in it; without one it
    // lays out as a 420 x 260 drawing area and paints on any surface it is handed.
    PCcVKGrafik(GwCore* parentArea, const std::string& windowName, const std::string& title, int yAxisCount);
    ~PCcVKGrafik() override;

    void Layout(int width, int height);
    // Paints the chart on a surface: the screen's drawing area, or a page when printing.
    void Paint(OChartSurface& s, bool printing);
    virtual void PaintDecoration(OChartSurface&, bool) {}
    int AutoScale();
    void Refresh();

    int AddYAxis(int index, const std::string& unit, const std::string& label);
    int RemoveYAxis(int index);
    void RemoveAllYAxes();
    OKurve* AddCurve(int yIndex, ODynObjArray* xChannel, ODynObjArray* yChannel, int firstSample = 0,
                     int sampleLimit = INT_MAX);
    int RemoveCurve(int yIndex, int slot);
    void ClearCurves();
    int CurveCount() const;
    void SetAxisScales(OYAchse* y);

    // A rubber band in drawing-area pixels (width and height may be negative): 1 when it was large
    // enough to zoom into. The first zoom keeps the ranges and autoscaling that Unzoom brings back.
    int ZoomTo(const GwRectangle& band);
    void Unzoom();
    bool Zoomed() const { return zoomed; }
    // A zoom that reached a span too small to divide starts no further rubber band until Unzoom.
    bool ZoomLocked() const { return zoomLock; }

    // The data cursor on or off, and its commands (on/off, next curve, set and clear reference).
    void CursorOn(bool on);
    void CursorCommand(int commandId);
    void SetConcept(PDCcKGrafik* c) { m_concept = c; }
    PDCcKGrafik* Concept() const { return m_concept; }
    ODatenCursor* Cursor() const { return cursor.get(); }
    void MouseMove(const GwPoint& p);

    OXAchse* XAxis() const { return xAxis.get(); }
    OYAchse* YAxis(int i) const
    {
        return i >= 0 && i < 3 ? yAxes[static_cast<std::size_t>(i)].get() : nullptr;
    }
    int YAxisCount() const { return yCount; }
    const GwRectangle& PlotRect() const { return plot; }
    const GwRectangle& XAxisRect() const { return xRect; }
    const GwRectangle& YAxisRect(int i) const { return yRects[static_cast<std::size_t>(i)]; }
    GwRectangle& LegendBox() { return legendBox; }
    bool LegendShown() const { return legendShown; }
    GwCore* DrawingArea() const { return drawingArea; }
    GwCore* Info() const { return info; }
    const std::string& Title() const { return title; }
    void SetTitle(const std::string& t);
    int ChooseAxisFonts(OChartSurface& s);

    // OCursorSink: the crosshairs over the drawing area, the readout in the info line
    void Crosshair(int layer, bool shown, int x, int y, const GwRectangle& plot) override;
    void Readout(const std::string& text) override;

    // ---- the user at the chart: mouse, scroll bars, popup and the chart's own dialogs ----------
    int Button(GwCore* area, GwEvent* e);
    // The scroll bars show the zoomed window in the whole range of the last paint without zoom.
    void ScrollPosition(GwCore* bar, double position);
    // The dialogs run modally over the parent's window; 0 when one of the kind is open already.
    int OpenLegendDialog(GwCore* parent);
    virtual int OpenAxesDialog(GwCore* parent, OAchse* axis);
    virtual int OpenCurveDialog(GwCore* parent, OKurve* curve);
    virtual int CreatePopup(GwCore* parent);
    // the description of the chart's popup menu
    virtual const char* PopupResource() const { return "PM_GRAFIK_STANDARD"; }
    virtual void UpdatePopup();
    int ShowPopup(GwCore* window);
    void ClosePopup();
    // What a popup entry does for this chart; the entries whose work lies with the application
    // (printing, user graphs, the graph configuration) go to the concept.
    void PopupCommand(int commandId, GwCore* item, GwEvent* e);
    GwVwPopupMenu* Popup() const { return popup; }
    // The curve whose drawn samples come nearest to a pixel; the first of equally near ones.
    OKurve* CurveAt(const GwPoint& p) const;
    void SaveAxisRanges();
    void RestoreAxisRanges();
    void PushAxesAutoscale(bool on);
    void PopAxesAutoscale();
    const std::string& LegendText() const { return legendText; }
    void SetLegendText(const std::string& t) { legendText = t; }
    void SetLegendShown(bool on) { legendShown = on; }
    const OEcho* ZoomEcho() const { return zoomEcho.get(); }
    const OEcho* LegendEcho() const { return legendEcho.get(); }
    GwCore* HScroll() const { return hScroll; }
    GwCore* VScroll() const { return vScroll; }
    // Whether the concept does the work of a popup entry (user graphs, graph configuration);
    // the application registers it, and until then those entries stay disabled.
    using PopupHook = bool (*)(PDCcKGrafik* owner, int commandId);
    static void SetPopupHook(PopupHook hook);

    int Expose(GwCore* c, GwEvent* e, const GwUD& ud);
    int ButtonCb(GwCore* c, GwEvent* e, const GwUD& ud);
    int ScrollCb(GwCore* c, GwEvent* e, const GwUD& ud);
    int MouseMoveCb(GwCore* c, GwEvent* e, const GwUD& ud);
    int LeaveCb(GwCore* c, GwEvent* e, const GwUD& ud);
    int CloseCb(GwCore* c, GwEvent* e, const GwUD& ud);
    int ActivateCb(GwCore* c, GwEvent* e, const GwUD& ud);

private:
    void createAxes();
    // the x axis and every y axis there is, in that order
    template <class F> void forEachAxis(F f)
    {
        if (xAxis)
            f(static_cast<OAchse&>(*xAxis));
        for (int i = 0; i < yCount; ++i)
            if (OYAchse* y = YAxis(i))
                f(static_cast<OAchse&>(*y));
    }
    void updateScrollBars();
    GwCore* dialogParent();
    std::unique_ptr<OEcho> zoomEcho, legendEcho;
    std::string legendText;
    GwVwPopupMenu* popup = nullptr;
    std::unique_ptr<PDCcKorvan> popupOwner;
    GwVwGrafikAchsenDlg* axesDialog = nullptr;
    GwVwKurvenAttributeDlg* curveDialog = nullptr;
    GwCore* hScroll = nullptr;
    GwCore* vScroll = nullptr;
    double lastH = 0, lastV = 0;
    std::array<double, 3> scrollStart{}, scrollEnd{};
    bool inMouseMove = false;
    int fitFont(OChartSurface& s, int boxW, int boxH, const std::string& text);

    std::unique_ptr<OXAchse> xAxis;
    std::array<std::unique_ptr<OYAchse>, 3> yAxes;
    std::unique_ptr<OGitter> grid;
    std::unique_ptr<ODatenCursor> cursor;
    std::string windowName, title;
    int yCount;
    bool zoomed = false;
    bool zoomLock = false;
    bool legendShown = true;
    GwRectangle legendBox{-9999, 0, 0, 0};
    GwRectangle plot, xRect;
    std::array<GwRectangle, 3> yRects;
    double xRes = 1.0, yRes = 1.0;
    int screenMetricX = 96, screenMetricY = 96;
    GwCore* drawingArea = nullptr;
    GwCore* info = nullptr;
    int areaW = 420, areaH = 260;
    PDCcKGrafik* m_concept = nullptr;
};
