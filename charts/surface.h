// What a chart draws with: the screen's drawing area, a printer page or, in tests, a recorder.
// Coordinates are device pixels, y growing downwards.
#pragma once

#include <functional>
#include <string>

#include "gw/gwgeom.h"

class GwBaseDC;

// Where a text's anchor point lies on the text.
enum class OAnker
{
    CentreTop,
    CentreBottom,
    LeftTop,
    LeftBottom,
    RightMiddle,
};

class OChartSurface
{
public:
    virtual ~OChartSurface() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Resolution per direction (dots per inch): the printer's divided by the screen's gives the
    // factors that keep a printed chart's proportions.
    virtual int MetricX() const = 0;
    virtual int MetricY() const = 0;
    virtual void SetOrigin(int x, int y) = 0;
    virtual void SetClip(const GwRectangle& r) = 0;
    virtual void SetForeground(const std::string& colour) = 0;
    virtual void SetBackground(const std::string& colour) = 0;
    virtual void SetLineType(int type) = 0;
    virtual void SetLineWidth(int width) = 0;
    virtual void SetFill(bool fill) = 0;
    virtual void SetFont(const std::string& font) = 0;
    virtual void SetAnchor(OAnker a) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // A polyline through n points.
    virtual void Polyline(const GwPoint* pts, int n) = 0;
    // Between two corner points, filled with the foreground colour when fill is on.
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void Polygon(const GwPoint* pts, int n) = 0;
    virtual void Circle(int cx, int cy, int r) = 0;
    virtual void Text(double x, double y, const std::string& text) = 0;
    virtual void Bitmap(int x, int y, const std::string& name, int w, int h) = 0;
    // Size of a text in a font, and the font's line height.
    virtual int TextWidth(const std::string& font, const std::string& text) = 0;
    virtual int FontHeight(const std::string& font) = 0;
    // What `figure` draws around a point (in the foreground colour alone), at every point of n runs.
    virtual void Figures(const GwRun* runs, int n, const std::function<void(int x, int y)>& figure)
    {
        for (int i = 0; i < n; ++i)
            for (int y = runs[i].y0; y <= runs[i].y1; ++y)
                figure(runs[i].x, y);
    }
};

// The kit's drawing surface (a drawing area or a printer page) as a chart surface.
class OGwChartSurface : public OChartSurface
{
public:
    explicit OGwChartSurface(GwBaseDC* dc) : dc(dc) {}
    int Width() const override;
    int Height() const override;
    int MetricX() const override;
    int MetricY() const override;
    void SetOrigin(int x, int y) override;
    void SetClip(const GwRectangle& r) override;
    void SetForeground(const std::string& colour) override;
    void SetBackground(const std::string& colour) override;
    void SetLineType(int type) override;
    void SetLineWidth(int width) override;
    void SetFill(bool f) override { fill = f; }
    void SetFont(const std::string& font) override;
    void SetAnchor(OAnker a) override { anchor = a; }
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(const GwPoint* pts, int n) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Polygon(const GwPoint* pts, int n) override;
    void Circle(int cx, int cy, int r) override;
    void Text(double x, double y, const std::string& text) override;
    void Bitmap(int x, int y, const std::string& name, int w, int h) override;
    int TextWidth(const std::string& font, const std::string& text) override;
    int FontHeight(const std::string& font) override;
    void Figures(const GwRun* runs, int n, const std::function<void(int x, int y)>& figure) override;

private:
    GwBaseDC* dc;
    bool fill = false;
    OAnker anchor = OAnker::LeftTop;
    int ox = 0, oy = 0;
    std::string font = "default";
};
