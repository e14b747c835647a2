// The parts of a chart: axes with their ranges, ticks and value/pixel mapping, the curves that
// read channels, the grid, and the data cursor.
#pragma once

#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "charts/kanal.h"
#include "charts/surface.h"
#include "gw/gwgeom.h"

// The ten colours handed out in turn to new curves of a Y axis.
extern const char* const CurveColourCycle[10];

class OMathe
{
public:
    virtual ~OMathe() = default;
    static double Max(double a, double b) { return a > b ? a : b; }
    static double Min(double a, double b) { return a < b ? a : b; }
    static bool IsInside(const GwPoint& p, const GwRectangle& r)
    {
        return p.x() >= r.x() && p.y() >= r.y() && p.x() < r.x() + r.width() && p.y() < r.y() + r.height();
    }
};

// Decimals of tick labels for a span (digits 2, limit 10 in every use).
int DecimalsFor(double span, int digits = 2, int limit = 10);

// The marks of a logarithmic range: every mantissa 1 to 9 of every decade from the minimum to the
// maximum; each mark gives its mantissa, its decade and its offset in decades from the minimum.
struct ODekadenMarke
{
    int mantissa;
    int decade;
    double offset;
};
std::vector<ODekadenMarke> DecadeWalk(double minimum, double maximum);

class OKurve;

class OAchse : public OMathe
{
public:
    OAchse(const std::string& unit, const std::string& label, int scaleType, int lineType, int lineWidth,
           const std::string& font, const std::string& colour, double minimum, double maximum);
    virtual void SetRange(double minimum, double maximum);
    virtual void SetAttributes(const std::string& unit, const std::string& label, int scaleType, int lineType,
                               int lineWidth, const std::string& titleFont, const std::string& colour);
    virtual int ValueToPixel(double v) const;
    virtual double PixelToValue(int p) const;
    // The pixel as a double, held well inside the int range so that narrowing is safe.
    virtual double ValueToPixelF(double v) const;

    void SetScaleType(int t);
    bool IsLog() const { return logarithmic; }
    void SetLabel(const std::string& s) { label = s; }
    void SetUnit(const std::string& s) { unit = s; }
    void SetColour(const std::string& c) { colour = c.empty() ? "black" : c; }
    void SetTitleFont(const std::string& f) { titleFont = f.empty() ? "default" : f; }
    void SetLabelFont(const std::string& f) { labelFont = f.empty() ? "default" : f; }
    void SetExponentFont(const std::string& f) { exponentFont = f.empty() ? "default" : f; }
    const std::string& LabelFont() const { return labelFont; }
    const std::string& TitleFont() const { return titleFont; }
    const std::string& ExponentFont() const { return exponentFont; }
    const std::string& Label() const { return label; }
    const std::string& Unit() const { return unit; }
    const std::string& ColourName() const { return colour; }
    double Min() const { return minimum; }
    double Max() const { return maximum; }
    double Magnitude() const { return magnitude; }
    int IntervalCount() const { return intervals; }
    int Decimals() const { return decimals; }
    void SaveRange()
    {
        savedMin = minimum;
        savedMax = maximum;
    }
    void RestoreRange()
    {
        minimum = savedMin;
        maximum = savedMax;
    }
    bool IsAutoscale() const { return autoscale; }
    void PushAutoscale(bool f)
    {
        savedAutoscale = autoscale;
        autoscale = f;
    }
    void PopAutoscale() { autoscale = savedAutoscale; }
    void SetResolution(double x, double y)
    {
        xf = x;
        yf = y;
    }
    void SetScale(int origin, int length);
    int Origin() const { return origin; }
    double Scale() const { return scale; }
    // A pixel offset narrowed to int: held far outside any surface but well inside the int range.
    static int ToPixel(double p)
    {
        constexpr double kPixelLimit = 1.0e7;
        if (p != p)
            return 0;
        return static_cast<int>(p < -kPixelLimit ? -kPixelLimit : p > kPixelLimit ? kPixelLimit : p);
    }

protected:
    bool linear = true, logarithmic = false;
    char letter = 0;
    int maxIntervals = 8, minIntervals = 4;
    std::string titleFont, labelFont, exponentFont;
    std::string colour, background = "white";
    std::string unit, label;
    int decimals = 0, intervals = 1;
    double minimum = 0, maximum = 1, savedMin = 0, savedMax = 1, magnitude = 1;
    double scale = 1.0;
    int origin = 0;
    int lineType = 0, lineWidth = 1;
    double xf = 1.0, yf = 1.0;
    bool autoscale = true, savedAutoscale = true;
};

class OXAchse : public OAchse
{
public:
    using OAchse::OAchse;
    void Paint(OChartSurface& s, const GwRectangle& r);
    char Letter() const { return 'X'; }
};

class OYAchse : public OAchse
{
public:
    OYAchse(OXAchse* x, const std::string& unit, const std::string& label, int scaleType, int lineType,
            int lineWidth, const std::string& font, const std::string& colour, double minimum,
            double maximum);
    ~OYAchse() override;
    int ValueToPixel(double v) const override;
    double PixelToValue(int p) const override;
    double ValueToPixelF(double v) const override;
    void Paint(OChartSurface& s, const GwRectangle& r, int index, int count);

    OKurve* AddCurve(ODynObjArray* xChannel, ODynObjArray* yChannel, int firstSample = 0,
                     int sampleLimit = INT_MAX);
    int RemoveCurve(int slot);
    void RemoveAllCurves();
    int CurveCount() const { return static_cast<int>(curves.size()); }
    OKurve* CurveAt(int slot) const
    {
        return slot >= 0 && slot < CurveCount() ? curves[static_cast<std::size_t>(slot)].get() : nullptr;
    }
    int GetExtents(double& x0, double& x1, double& y0, double& y1) const;
    OXAchse* XAxis() const { return xAxis; }

private:
    OXAchse* xAxis;
    std::vector<std::unique_ptr<OKurve>> curves;
    int colourIndex = 0;
};

// An axis's value-to-pixel mapping taken once for a whole drawing or search: a linear axis maps
// inline, the same as ValueToPixel, without a call per sample.
class OPixelMap
{
public:
    OPixelMap(const OAchse* a, bool downwards)
        : axis(a), inlined(!a->IsLog()), origin(a->Origin()), sign(downwards ? -1 : 1), minimum(a->Min()),
          scale(a->Scale())
    {
    }
    int operator()(double v) const
    {
        return inlined ? origin + sign * OAchse::ToPixel((v - minimum) * scale + 0.5) : axis->ValueToPixel(v);
    }

private:
    const OAchse* axis;
    bool inlined;
    int origin, sign;
    double minimum, scale;
};

class OKurve : public OMathe
{
public:
    OKurve(OXAchse* x, OYAchse* y, ODynObjArray* xChannel, ODynObjArray* yChannel, int firstSample = 0,
           int sampleLimit = INT_MAX);
    void SetAttributes(int lineType, const std::string& colour, int lineWidth, int markerType, int markerSize,
                       const std::string& name);
    void SetColour(const std::string& c) { colour = c.empty() ? "black" : c; }
    void SetName(const std::string& n) { name = n; }
    void SetLineType(int t) { lineType = t; }
    void SetLineWidth(int w) { lineWidth = w; }
    void SetMarkerType(int t) { markerType = t; }
    void PushMarkerSize(int size)
    {
        savedMarkerSize = markerSize;
        markerSize = size < 1 ? 1 : size;
    }
    void PopMarkerSize() { markerSize = savedMarkerSize; }
    const std::string& ColourName() const { return colour; }
    const std::string& Name() const { return name; }
    int LineType() const { return lineType; }
    int LineWidth() const { return lineWidth; }
    int MarkerType() const { return markerType; }
    int MarkerSize() const { return markerSize; }
    ODynObjArray* YChannel() const { return yChannel; }
    ODynObjArray* XChannel() const { return xChannel; }

    int SampleCount() const;
    double XValue(int i) const;
    double YValue(int i) const;
    int GetExtents(double& x0, double& x1, double& y0, double& y1) const;
    // Draws the samples in the axes' window: per pixel column at most the first, lowest, highest
    // and last sample that fall into it, and every segment clipped to the plot.
    void Draw(OChartSurface& s, const GwRectangle& plot);
    // The drawn sample nearest to a pixel (distance in pixels; the earlier sample wins a tie).
    // False when the curve has nothing to offer.
    bool FindNearest(int x, int y, GwPoint& pos, double& xv, double& yv, double& dist) const;
    // The curve's marker centred on a point (the legend shows it too).
    void Marker(OChartSurface& s, int cx, int cy);
    // the marker's lines and fill, its shape at a point, and the curve's own lines back
    void BeginMarkers(OChartSurface& s);
    void MarkerShape(OChartSurface& s, int cx, int cy);
    void EndMarkers(OChartSurface& s);

private:
    // The samples to visit: on a time axis only those in or next to the X window.
    void SampleWindow(double xlo, double xhi, int& first, int& last) const;
    bool IndexedX() const { return !xChannel && yChannel && yChannel->xStep > 0; }
    // The samples of one pixel column as the last drawing found them, for the cursor's search.
    struct Column
    {
        int x, first, last, top, bottom; // samples first to last - 1; pixel rows top to bottom
        double step;                     // the largest step between neighbours' values, when marked
    };
    std::vector<Column> columns;
    // the reduced points of the last drawing, kept so that a paint allocates nothing per curve
    std::vector<GwPoint> points;
    std::vector<GwRun> markerRuns;
    std::array<double, 6> columnKey{};
    std::array<double, 6> ScaleKey() const;

    OXAchse* xAxis;
    OYAchse* yAxis;
    ODynObjArray* xChannel;
    ODynObjArray* yChannel;
    int markerType = 0, markerSize = 6, savedMarkerSize = 6;
    int lineType = 0, lineWidth = 1;
    std::string name, colour = "black", background = "Group";
    int firstSample, sampleLimit;
};

class OGitter
{
public:
    OGitter(OXAchse* x, OYAchse* y, int lineWidth, const std::string& colour)
        : colour(colour), lineWidth(lineWidth), xAxis(x), yAxis(y)
    {
    }
    virtual ~OGitter() = default;
    virtual void Paint(OChartSurface& s, const GwRectangle& plot);
    virtual void PaintFrame(OChartSurface& s, const GwRectangle& plot);
    void SetYAxis(OYAchse* y)
    {
        if (y)
            yAxis = y;
    }
    void SetAttributes(int w, const std::string& c)
    {
        lineWidth = w;
        colour = c;
    }

private:
    std::string colour, background = "white";
    int lineWidth;
    OXAchse* xAxis;
    OYAchse* yAxis;
};
