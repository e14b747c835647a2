/*
 * Draws the moving picture of a valve axis onto an abstract surface and remembers in m_drawn where
 * the moving part last stood. SetArea turns the area's size into anchor points and DrawAxis paints
 * the still part. Animate carries a slide or rod in small steps from m_drawn to the new position,
 * and repaints a rotary drive once its marker has moved. Redraw rebuilds both parts after the
 * picture was lost. SetArea has to run before a slide or cylinder is drawn, since their anchors
 * start at zero; a rotary drive is centred on the surface itself.
 */
#include "ONLINE/commissioning/ventil_bild.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "gw/gwdc.h"

namespace
{
constexpr double kPi = 3.1415926535;
constexpr int kRailLeft = 23;    // width of the slide's left end
constexpr int kRailMiddle = 200; // width of its middle part
constexpr double kRodTravel = 110.0;
constexpr double kMarkerRadius = 25.0;
constexpr double kHoleRadius = 19.0;

int trunc_int(double v)
{
    return static_cast<int>(v); // toward zero
}
int sin25(double deg)
{
    return trunc_int(std::sin(kPi * deg / 180.0) * kMarkerRadius);
}
int cos25(double deg)
{
    return trunc_int(std::cos(kPi * deg / 180.0) * kMarkerRadius);
}
} // namespace

// The widths fit together: the rail pieces of 23 + 200 + 23 give the 246 of BM_RICHTUNG below
// them. The heights are used by KVentilKitFlaeche::Picture, so a bitmap of another size needs its
// row changed too.
const KVentilPicture KVentilPictures[] = {
    {"BM_LACHSE", 23, 26},    {"BM_MACHSE", 200, 25},  {"BM_RACHSE", 23, 26},  {"BM_RICHTUNG", 246, 7},
    {"BM_SCHLITTEN", 53, 24}, {"BM_MKSACHS", 130, 25}, {"BM_MKSKOLB", 10, 25}, {"BM_SPANNUNG", 120, 7},
    {"BM_QRDL2", 119, 79},    {nullptr, 0, 0}};

const KVentilPicture* VentilPicture(const char* name)
{
    for (const KVentilPicture* p = KVentilPictures; name && p->name; ++p)
        if (std::strcmp(p->name, name) == 0)
            return p;
    return nullptr;
}

// ---- the kit's surface -------------------------------------------------------------------------------

int KVentilKitFlaeche::Width() const
{
    return m_dc ? m_dc->dev_width() : 0;
}
int KVentilKitFlaeche::Height() const
{
    return m_dc ? m_dc->dev_height() : 0;
}
void KVentilKitFlaeche::Fill(const char* colour)
{
    m_dc->set_foreground(colour);
    m_dc->fill_rectangle(GwRectangle(0, 0, Width(), Height()));
}
void KVentilKitFlaeche::Picture(int x, int y, const char* bitmap)
{
    // the kit places a picture by its top left corner
    const KVentilPicture* p = VentilPicture(bitmap);
    // A picture 26 high asked for at y = 100 gets its top at 74. A name missing from the table
    // counts as height 0, so y is then its top.
    m_dc->draw_bitmap(x, y - (p ? p->height : 0), bitmap);
}
void KVentilKitFlaeche::Colour(const char* colour)
{
    m_dc->set_foreground(colour);
}
void KVentilKitFlaeche::Circle(int cx, int cy, double radius)
{
    const int r = static_cast<int>(std::lround(radius));
    const GwRectangle box(cx - r, cy - r, 2 * r, 2 * r);
    if (m_fill == kFillRing)
        m_dc->draw_ellipse(box);
    else
        m_dc->fill_ellipse(box);
}
void KVentilKitFlaeche::Line(int x1, int y1, int x2, int y2)
{
    m_dc->draw_line(x1, y1, x2, y2);
}

// ---- the picture ---------------------------------------------------------------------------------------

void KVentilBild::SetArea(int width, int height)
{
    // In an area of 400 by 200 the axis line is y = 111, the slide starts at 76 and the cylinder
    // at 194, which leaves 76 pixels free on its right as well. The 10 pixel wide rod starts at
    // 185 and so overlaps the cylinder's edge by one pixel.
    iAchseY = height / 2 + 11;
    iPfeilY = iAchseY + 10;
    iAchseX = width / 2 - 124;
    iZylinderX = width - iAchseX - 130;
    iKolbenX = iZylinderX - 10 + 1;
}

int KVentilBild::CarriageX(double position, double stroke) const
{
    // At full stroke the carriage has moved 147 pixels, and its own width of 53 fills the rest of
    // the 200 pixel rail. Half a stroke with iAchseX = 76 gives 73.5 + 76 + 23 = 172.5, cut to
    // 172. The stroke must not be zero; Animate and Redraw raise it to at least 10.
    return trunc_int(position / stroke * kSchlittenWeg + iAchseX + static_cast<double>(kRailLeft));
}

int KVentilBild::RodX(double position, double length) const
{
    // The rod comes out to the left, so x falls as the position grows: 50 of a length of 200 gives
    // 27.5, cut to 27 pixels left of iKolbenX. The length must not be zero.
    return iKolbenX - trunc_int(position / length * kRodTravel);
}

void KVentilBild::ScaleDrawn(double newStroke, double oldStroke)
{
    // With an old stroke of 0 there is no share to keep, and the drawn position stays as it is.
    if (oldStroke != 0)
        m_drawn = newStroke / oldStroke * m_drawn;
}

void KVentilBild::DrawAxis(KVentilFlaeche& s, int kind)
{
    if (kind == kSlide)
    {
        s.Fill("white");
        s.Picture(iAchseX, iAchseY, "BM_LACHSE");
        s.Picture(iAchseX + kRailLeft, iAchseY, "BM_MACHSE");
        s.Picture(iAchseX + kRailLeft + kRailMiddle, iAchseY, "BM_RACHSE");
        s.Picture(iAchseX, iPfeilY, "BM_RICHTUNG");
    }
    else if (kind == kCylinder)
    {
        s.Fill("white");
        s.Picture(iZylinderX, iAchseY, "BM_MKSACHS");
        s.Picture(iKolbenX, iAchseY, "BM_MKSKOLB");
        s.Picture(iAchseX, iPfeilY, "BM_SPANNUNG");
        // BM_MKSKOLB was just drawn at iKolbenX, the rod's zero, so the next step must draw on
        // from there.
        m_drawn = 0.0;
    }
    else
        m_rotDrawn = false;
}

void KVentilBild::rod(KVentilFlaeche& s, int from, int to)
{
    // A move to the right includes `to`, a move to the left stops one short of it, and equal ends
    // draw nothing. From 185 to 182 the rod is drawn at 185, 184 and 183.
    if (to > from)
        for (int x = from; x <= to; ++x)
            s.Picture(x, iAchseY, "BM_MKSKOLB");
    else
        for (int x = from; x > to; --x)
            s.Picture(x, iAchseY, "BM_MKSKOLB");
}

void KVentilBild::Animate(KVentilFlaeche& s, int kind, double position, double stroke, double length,
                          double offset)
{
    if (stroke < 10.0)
        stroke = 10.0;
    if (position > length)
        position = length;
    if (position < 0.0)
        position = 0.0;
    if (kind == kSlide)
    {
        const int to = CarriageX(position, stroke);
        const int from = CarriageX(m_drawn, stroke);
        // Steps of 2 pixels until 10 or fewer remain, then of 1, so the carriage cannot jump past
        // `to`. From 200 to 180 it is drawn at 200, 198 .. 190, then 189 .. 181.
        auto step = [to](int x) { return std::abs(to - x) > 10 ? 2 : 1; };
        if (to < from)
            for (int x = from; x > to; x -= step(x))
                s.Picture(x, iAchseY - kSchlittenHub, "BM_SCHLITTEN");
        else
            for (int x = from; x <= to; x += step(x))
                s.Picture(x, iAchseY - kSchlittenHub, "BM_SCHLITTEN");
    }
    else if (kind == kCylinder)
    {
        // Length 200, position 50 and offset 10 give 140. This turned value is also what m_drawn
        // keeps, so both ends of the rod's move are in the same measure.
        position = length - (position + offset);
        rod(s, RodX(m_drawn, length), RodX(position, length));
    }
    else
        rotary(s, position, false);
    m_drawn = position;
}

void KVentilBild::rotary(KVentilFlaeche& s, double position, bool whole)
{
    const int cx = s.Width() / 2;
    const int cy = s.Height() / 2;
    // Compares the marker's whole pixel offsets, not the angles: 10 and 11 degrees both give 4 and
    // 24, so nothing is painted. m_drawn still moves on, and a slow turn shows as soon as it
    // crosses a pixel.
    const bool moved = sin25(m_drawn) != sin25(position) || cos25(m_drawn) != cos25(position);
    if (!whole && !moved && m_rotDrawn)
        return;
    s.Picture(cx - 60, cy + 39, "BM_QRDL2");
    m_rotDrawn = true;
    s.FillCode(KVentilFlaeche::kFillDisc);
    // Painted from large to small, each grey disc leaves a black rim of one pixel. In another
    // order a larger disc would cover the smaller ones.
    const std::pair<const char*, double> discs[] = {
        {"black", 28.0}, {"grey", 27.0}, {"black", 10.0}, {"grey", 9.0}};
    for (auto [colour, r] : discs)
    {
        s.Colour(colour);
        s.Circle(cx, cy, r);
    }
    s.Colour("black");
    s.Line(cx - 1, cy, cx, cy);
    s.Line(cx - 1, cy - 1, cx, cy - 1);
    for (int i = 0; i < 8; ++i)
    {
        // Eight holes stand 45 degrees apart, the first half a gap on: at position 0 it is centred
        // at cx + 7, cy + 17. The marker starts straight above the centre, at cy - 25, and turns
        // counter-clockwise with the holes. The ring code is set on each pass because the marker
        // leaves the fill at disc.
        const double th = kPi * position / 180.0 + 2.0 * i * kPi / 8.0 + kPi / 8.0;
        s.Colour("black");
        s.FillCode(KVentilFlaeche::kFillRing);
        s.Circle(trunc_int(std::sin(th) * kHoleRadius) + cx, trunc_int(std::cos(th) * kHoleRadius) + cy, 4.0);
        if (i == 0)
        {
            s.FillCode(KVentilFlaeche::kFillDisc);
            s.Circle(cx - sin25(position), cy - cos25(position), 4.0);
        }
    }
}

void KVentilBild::Redraw(KVentilFlaeche& s, int kind, double stroke, double length)
{
    // DrawAxis sets m_drawn to 0 for a cylinder, so the value is kept here and put back once the
    // rod is drawn out to it.
    const double drawn = m_drawn;
    if (kind == kRotary)
    {
        s.Fill("white");
        rotary(s, drawn, true);
        return;
    }
    DrawAxis(s, kind);
    // The stroke gets the same floor of 10 as in Animate, so the carriage reappears at the x that
    // belongs to its last drawn position.
    if (kind == kSlide)
        s.Picture(CarriageX(drawn, stroke < 10.0 ? 10.0 : stroke), iAchseY - kSchlittenHub, "BM_SCHLITTEN");
    else
    {
        if (length > 0)
            rod(s, iKolbenX, RodX(drawn, length));
        m_drawn = drawn;
    }
}
