// Drawing devices: a drawing area's device and (later) the printer's share this interface.
#pragma once

#include <string>

#include "gw/gwgeom.h"

struct GwDCImpl;
class GwCore;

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
    void draw_text(int x, int y, const char* text); // baseline at y
    void draw_bitmap(int x, int y, const char* bitmapName);
    // the bitmap scaled into w x h
    void draw_bitmap(int x, int y, const char* bitmapName, int w, int h);
    int text_width(const char* text) const;
    int text_height() const;
    int text_ascent() const;

    int dev_width() const;
    int dev_height() const;
    void flush();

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
