// The kit's geometry values, in pixels.
#pragma once

// A pair of coordinates that serves as a place and as an offset: sums and differences work on each
// coordinate by itself, with no check for int overflow.
class GwPoint
{
public:
    constexpr GwPoint() = default;
    constexpr GwPoint(int x, int y) : x_(x), y_(y) {}

    constexpr int x() const { return x_; }
    constexpr int y() const { return y_; }
    void set_x(int x) { x_ = x; }
    void set_y(int y) { y_ = y; }
    void set(int x, int y)
    {
        x_ = x;
        y_ = y;
    }
    // The straight-line distance: from (0, 0) to (3, 4) it is 5.
    double distance(const GwPoint& o) const;
    GwPoint& operator+=(const GwPoint& o)
    {
        x_ += o.x_;
        y_ += o.y_;
        return *this;
    }
    GwPoint& operator-=(const GwPoint& o)
    {
        x_ -= o.x_;
        y_ -= o.y_;
        return *this;
    }
    friend constexpr GwPoint operator+(GwPoint a, GwPoint b) { return {a.x_ + b.x_, a.y_ + b.y_}; }
    friend constexpr GwPoint operator-(GwPoint a, GwPoint b) { return {a.x_ - b.x_, a.y_ - b.y_}; }
    friend constexpr bool operator==(GwPoint a, GwPoint b) { return a.x_ == b.x_ && a.y_ == b.y_; }
    friend constexpr bool operator!=(GwPoint a, GwPoint b) { return !(a == b); }

private:
    int x_ = 0;
    int y_ = 0;
};

// Where a window stands (its top-left corner).
class GwPosition
{
public:
    constexpr GwPosition() = default;
    constexpr GwPosition(int x, int y) : x_(x), y_(y) {}
    // Not explicit, so a GwPoint can be passed wherever a GwPosition is expected; the way back has
    // to be asked for with point().
    constexpr GwPosition(const GwPoint& p) : x_(p.x()), y_(p.y()) {}

    constexpr int x() const { return x_; }
    constexpr int y() const { return y_; }
    void set_x(int x) { x_ = x; }
    void set_y(int y) { y_ = y; }
    void set(int x, int y)
    {
        x_ = x;
        y_ = y;
    }
    constexpr GwPoint point() const { return {x_, y_}; }
    friend constexpr bool operator==(GwPosition a, GwPosition b) { return a.x_ == b.x_ && a.y_ == b.y_; }
    friend constexpr bool operator!=(GwPosition a, GwPosition b) { return !(a == b); }

private:
    int x_ = 0;
    int y_ = 0;
};

// A size without a place. Zero and negative values are stored as given; whether they make an empty
// area is decided by GwRectangle::is_empty().
class GwDimension
{
public:
    constexpr GwDimension() = default;
    constexpr GwDimension(int width, int height) : w_(width), h_(height) {}

    constexpr int width() const { return w_; }
    constexpr int height() const { return h_; }
    void set_width(int w) { w_ = w; }
    void set_height(int h) { h_ = h; }
    friend constexpr bool operator==(GwDimension a, GwDimension b) { return a.w_ == b.w_ && a.h_ == b.h_; }
    friend constexpr bool operator!=(GwDimension a, GwDimension b) { return !(a == b); }

private:
    int w_ = 0;
    int h_ = 0;
};

// Left, top, width, height.  Left and top are inside, right (left + width)
// and bottom (top + height) are outside.
class GwRectangle
{
public:
    // The default rectangle lies at the origin and is empty.
    constexpr GwRectangle() = default;
    // The last two numbers are a size, not the opposite corner, and a negative size is kept as it
    // is.
    constexpr GwRectangle(int x, int y, int width, int height) : x_(x), y_(y), w_(width), h_(height) {}
    constexpr GwRectangle(const GwPosition& p, const GwDimension& d)
        : x_(p.x()), y_(p.y()), w_(d.width()), h_(d.height())
    {
    }
    // The rectangle spanned by two corners, in either order.
    constexpr GwRectangle(const GwPoint& a, const GwPoint& b)
        : x_(a.x() < b.x() ? a.x() : b.x()), y_(a.y() < b.y() ? a.y() : b.y()),
          w_(a.x() < b.x() ? b.x() - a.x() : a.x() - b.x()), h_(a.y() < b.y() ? b.y() - a.y() : a.y() - b.y())
    {
    }

    constexpr int x() const { return x_; }
    constexpr int y() const { return y_; }
    constexpr int left() const { return x_; }
    constexpr int top() const { return y_; }
    constexpr int width() const { return w_; }
    constexpr int height() const { return h_; }
    // Computed from the left edge and the width: x 10 and width 5 give 15, while the last column
    // inside is 14.
    constexpr int right() const { return x_ + w_; }
    constexpr int bottom() const { return y_ + h_; }
    constexpr GwPosition position() const { return {x_, y_}; }
    constexpr GwDimension dimension() const { return {w_, h_}; }
    // One side of zero or less is enough, whatever the other side is.
    constexpr bool is_empty() const { return w_ <= 0 || h_ <= 0; }
    constexpr bool contains(const GwPoint& p) const
    {
        // An empty rectangle contains no point, since no x or y can pass both of its tests. Of a
        // rectangle spanned by (10, 3) and (12, 8) the corner (12, 8) is outside.
        return p.x() >= x_ && p.x() < x_ + w_ && p.y() >= y_ && p.y() < y_ + h_;
    }
    // Moves the whole rectangle: the width stays, so the right edge shifts along.
    void set_x(int x) { x_ = x; }
    void set_y(int y) { y_ = y; }
    // The left edge stays and the right one moves.
    void set_width(int w) { w_ = w; }
    void set_height(int h) { h_ = h; }
    void set(int x, int y, int w, int h)
    {
        x_ = x;
        y_ = y;
        w_ = w;
        h_ = h;
    }
    // Keeps the size; resize() is the counterpart that keeps the top-left corner.
    void move_to(const GwPosition& p)
    {
        x_ = p.x();
        y_ = p.y();
    }
    void resize(const GwDimension& d)
    {
        w_ = d.width();
        h_ = d.height();
    }
    // Compares the four stored numbers, so two empty rectangles at different places are not equal.
    friend constexpr bool operator==(const GwRectangle& a, const GwRectangle& b)
    {
        return a.x_ == b.x_ && a.y_ == b.y_ && a.w_ == b.w_ && a.h_ == b.h_;
    }
    friend constexpr bool operator!=(const GwRectangle& a, const GwRectangle& b) { return !(a == b); }

private:
    // Only place and size are stored; right and bottom are worked out on request and so cannot
    // disagree with them.
    int x_ = 0;
    int y_ = 0;
    int w_ = 0;
    int h_ = 0;
};

// A column of points: x, and every y from y0 to y1.
struct GwRun
{
    int x = 0, y0 = 0, y1 = 0;
};
