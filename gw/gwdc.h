// Drawing devices: a drawing area's device and the printer's share this interface.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gw/gwgeom.h"

// One line or outline drawn over a drawing area's picture (a cursor crosshair, a rubber band).
struct GwOverlayItem
{
    enum Kind
    {
        Line,
        Frame
    };
    Kind kind = Line;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // Frame: the two corners
    unsigned rgb = 0x000000;
    int style = 0; // 0 solid, 1 dash, 2 dot
};

struct GwDCImpl;
class GwCore;

// Text alignment codes: the text's left or right end at the given x, on its baseline.
constexpr int GwALIGN_LEFT = 17;
constexpr int GwALIGN_RIGHT = 18;

class GwBaseDC
{
public:
    GwBaseDC();
    virtual ~GwBaseDC();
    GwBaseDC(const GwBaseDC&) = delete;
    GwBaseDC& operator=(const GwBaseDC&) = delete;

    // Colours by name ("black", "red", "#rrggbb") or as 0xRRGGBB.
    void set_foreground(const char* color);
    void set_foreground(unsigned rgb);
    void set_background(const char* color);
    void set_background(unsigned rgb);
    void set_line_width(int w);
    void set_line_style(int style); // 0 solid, 1 dash, 2 dot
    // Font by name from the description files, or a family with a point size.
    void set_font(const char* name);
    void set_font(const char* family, int points, bool bold = false);

    void clear();
    void draw_line(int x1, int y1, int x2, int y2);
    void draw_rectangle(const GwRectangle& r);
    void fill_rectangle(const GwRectangle& r);
    void draw_ellipse(const GwRectangle& r);
    void fill_ellipse(const GwRectangle& r);
    void draw_polyline(const GwPoint* pts, int n);
    void fill_polygon(const GwPoint* pts, int n);
    // What `figure` draws around the point it is given, drawn at every point of the n runs, as
    // calling it for each point in turn would, for a figure in the foreground colour alone (a
    // chart's markers). On a screen or an image the figure's pixels are taken once and laid down
    // together.
    void draw_at_each(const GwRun* runs, int n, const std::function<void(int x, int y)>& figure);
    void draw_text(int x, int y, const char* text); // baseline at y
    void draw_bitmap(int x, int y, const char* bitmapName);
    // the bitmap scaled into w x h
    void draw_bitmap(int x, int y, const char* bitmapName, int w, int h);
    int text_width(const char* text) const;
    int text_height() const;
    int text_ascent() const;

    // Drawing is cut to the rectangle from now on; none lifts the cut.
    void set_clip(const GwRectangle* r);
    // Dots per inch of the device in each direction.
    int dpi_x() const;
    int dpi_y() const;
    // Lines laid over a drawing area's picture in a layer of their own: changing them shows the
    // picture again without asking for a new one (no expose), so a cursor does not repaint the
    // curves under it. An empty list removes the layer.
    void set_overlay(int layer, const std::vector<GwOverlayItem>& items);
    std::vector<GwOverlayItem> overlay(int layer) const;

    int dev_width() const;
    int dev_height() const;
    void flush();

    // World coordinates: the rectangle (x0, y0)-(x1, y1) maps onto the device, the same scale on
    // both axes, from the device's top left corner. Without one, world units are device units.
    // With y turned, y grows upward from y1 at the top. The int operations above map through it too.
    void set_wc_rect(double x0, double y0, double x1, double y1);
    void set_y_turned(bool on);
    void clear_wc_rect();
    double wc_width() const;
    double wc_height() const;
    // Drawing in world units. Text stands on its baseline at y; the alignment says which end of it
    // is at x.
    void set_text_alignment(int align); // GwALIGN_LEFT or GwALIGN_RIGHT
    int text_alignment() const;
    void wc_text(double x, double y, const char* text);
    void wc_line(double x1, double y1, double x2, double y2);
    void wc_rectangle(double x, double y, double w, double h, bool filled = false);
    // The size of a text in the current font, in world units; false without a device.
    bool wc_text_extent(const char* text, double& width, double& height) const;
    // Name of the font last chosen by name ("" when chosen by family).
    const std::string& font_name() const;

    GwDCImpl* impl() const { return d; }

protected:
    GwDCImpl* d;
};

// Holds a device for the time of one drawing.
class GwDeviceLock
{
public:
    explicit GwDeviceLock(GwBaseDC* dc);
    ~GwDeviceLock();

private:
    GwBaseDC* dc;
};
