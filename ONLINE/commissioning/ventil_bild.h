// The moving picture of the valve test: a slide with its carriage, a piston-rod cylinder or a rotary
// drive. The picture is drawn once and then only its moving part is drawn on, one or two pixels a
// step, each step over the one before (the pictures carry the background at their edges). Where
// the picture lands is all integer geometry of the drawing area's size, so a recording surface
// shows it exactly.
#pragma once

class GwBaseDC;

// The pictures of the valve test and their sizes in pixels: the geometry rests on them.
struct KVentilPicture
{
    const char* name;
    int width;
    int height;
};
// Ends with a row whose name is null.
extern const KVentilPicture KVentilPictures[];
const KVentilPicture* VentilPicture(const char* name);

// What the picture draws on. Device pixels, y growing downwards; a picture stands with its lower
// left corner at the point given.
class KVentilFlaeche
{
public:
    virtual ~KVentilFlaeche() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // the whole area in one colour
    virtual void Fill(const char* colour) = 0;
    virtual void Picture(int x, int y, const char* bitmap) = 0;
    virtual void Colour(const char* colour) = 0;
    // kFillDisc: circles are filled; kFillRing: only their outline
    virtual void FillCode(int code) = 0;
    virtual void Circle(int cx, int cy, double radius) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;

    static constexpr int kFillDisc = 6;
    static constexpr int kFillRing = 7;
};

// A drawing area's device as the surface.
class KVentilKitFlaeche : public KVentilFlaeche
{
public:
    explicit KVentilKitFlaeche(GwBaseDC* dc) : m_dc(dc) {}
    int Width() const override;
    int Height() const override;
    void Fill(const char* colour) override;
    void Picture(int x, int y, const char* bitmap) override;
    void Colour(const char* colour) override;
    void FillCode(int code) override { m_fill = code; }
    void Circle(int cx, int cy, double radius) override;
    void Line(int x1, int y1, int x2, int y2) override;

private:
    GwBaseDC* m_dc;
    int m_fill = kFillDisc;
};

class KVentilBild
{
public:
    enum Kind
    {
        kCylinder = 0,
        kSlide = 1,
        kRotary = 2
    };

    // The geometry of the slide and the cylinder, from the size of their drawing area.
    void SetArea(int width, int height);

    // The still part of the picture (the slide's rail, the cylinder's body); a rotary drive is only
    // marked to be drawn whole by the next step.
    void DrawAxis(KVentilFlaeche& s, int kind);
    // One step of the moving part from where it was last drawn to `position` (clamped to 0 ..
    // `length`; the cylinder takes it from the far end and without the offset).
    void Animate(KVentilFlaeche& s, int kind, double position, double stroke, double length, double offset);
    // The whole picture as it stands, after the kit lost it: the still part and the moving part
    // where it was last drawn.
    void Redraw(KVentilFlaeche& s, int kind, double stroke, double length);

    // Where the moving part was last drawn (0 is where the cylinder's picture starts).
    double Drawn() const { return m_drawn; }
    void SetDrawn(double p) { m_drawn = p; }
    // A new stroke keeps the moving part at the same share of it.
    void ScaleDrawn(double newStroke, double oldStroke);
    void ForgetRotary() { m_rotDrawn = false; }
    bool RotaryDrawn() const { return m_rotDrawn; }

    int AchseX() const { return iAchseX; }
    int AchseY() const { return iAchseY; }
    int PfeilY() const { return iPfeilY; }
    int ZylinderX() const { return iZylinderX; }
    int KolbenX() const { return iKolbenX; }
    // x of the carriage at a position of a stroke
    int CarriageX(double position, double stroke) const;
    // x of the rod end at a position of the displayed length
    int RodX(double position, double length) const;

    static constexpr int kSchlittenWeg = 147;
    static constexpr int kSchlittenHub = 6;

private:
    void rotary(KVentilFlaeche& s, double position, bool whole);
    void rod(KVentilFlaeche& s, int from, int to);

    int iAchseX = 0, iAchseY = 0, iPfeilY = 0, iZylinderX = 0, iKolbenX = 0;
    double m_drawn = 112.0;
    bool m_rotDrawn = false;
};
