// The valve test's picture on a recording surface: where the still parts stand for a size of the
// drawing area, the pixels the carriage, the rod end and the rotary marker are drawn at for a
// position, and when the rotary picture is drawn again. The pictures shipped have the sizes the
// geometry rests on.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "comm_fixture.h"
#include "gw/gwrcmgr.h"
#include "ONLINE/commissioning/ventil_bild.h"

namespace
{
// One drawing call as the recorder saw it. For "fill" the colour is the one passed to the call,
// while for the rest colour and fill are whatever was set last before the call, so a test can
// check the pen state each shape was drawn with.
struct Op
{
    std::string what; // "fill", the picture's name, "circle", "line"
    int x = 0, y = 0;
    double r = 0;
    std::string colour;
    int fill = 0;
};

// Stands in for the drawing area and appends each drawing call to ops in order. Colour and
// FillCode add no entry of their own; they change the state that later calls copy. Of a line only
// the starting point is kept.
class Recorder : public KVentilFlaeche
{
public:
    Recorder(int w, int h) : w(w), h(h) {}
    int Width() const override { return w; }
    int Height() const override { return h; }
    void Fill(const char* c) override { ops.push_back({"fill", 0, 0, 0, c, 0}); }
    void Picture(int x, int y, const char* b) override { ops.push_back({b, x, y, 0, colour, fill}); }
    void Colour(const char* c) override { colour = c; }
    void FillCode(int code) override { fill = code; }
    void Circle(int cx, int cy, double r) override { ops.push_back({"circle", cx, cy, r, colour, fill}); }
    void Line(int x1, int y1, int, int) override { ops.push_back({"line", x1, y1, 0, colour, fill}); }

    // The x values of the calls with this name, in drawing order and with repeats kept, which
    // makes the path of a moving picture comparable as one list.
    std::vector<int> xs(const std::string& what) const
    {
        std::vector<int> v;
        for (const Op& o : ops)
            if (o.what == what)
                v.push_back(o.x);
        return v;
    }
    int w, h;
    std::string colour = "black";
    int fill = 0;
    std::vector<Op> ops;
};

// The expected numbers follow from half the area. For 400x100 the rail starts at 200 - 124 = 76
// and stands at 50 + 11 = 61, with the arrow 10 lower at 71. The odd size 401x101 shows the
// rounding: rail and heights stay as they were, but the cylinder goes from 194 to 195 and the rod
// end, 9 pixels left of it, from 185 to 186. At a width of 200 the rail starts left of the area,
// at -24.
TEST(ValveTestPicture, TheStillPartsStandWhereTheSizeOfTheAreaPutsThem)
{
    struct Case
    {
        int w, h, achseX, achseY, pfeilY, zylinderX, kolbenX;
    } cases[] = {
        {400, 100, 76, 61, 71, 194, 185}, {401, 101, 76, 61, 71, 195, 186}, {200, 60, -24, 41, 51, 94, 85}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        KVentilBild b;
        b.SetArea(c.w, c.h);
        EXPECT_EQ(b.AchseX(), c.achseX);
        EXPECT_EQ(b.AchseY(), c.achseY);
        EXPECT_EQ(b.PfeilY(), c.pfeilY);
        EXPECT_EQ(b.ZylinderX(), c.zylinderX);
        EXPECT_EQ(b.KolbenX(), c.kolbenX);
    }
    KVentilBild b;
    b.SetArea(400, 100);
    Recorder slide(400, 100);
    b.DrawAxis(slide, KVentilBild::kSlide);
    ASSERT_EQ(slide.ops.size(), 5u);
    EXPECT_EQ(slide.ops[0].what, "fill");
    EXPECT_EQ(slide.ops[0].colour, "white");
    const std::pair<const char*, std::pair<int, int>> rail[] = {{"BM_LACHSE", {76, 61}},
                                                                {"BM_MACHSE", {99, 61}},
                                                                {"BM_RACHSE", {299, 61}},
                                                                {"BM_RICHTUNG", {76, 71}}};
    // Entry 0 is the background fill, so the pictures are compared from entry 1 on. The rail's
    // middle part starts 23 pixels after its left end, and the right end follows 200 pixels later.
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(slide.ops[i + 1].what, rail[i].first);
        EXPECT_EQ(slide.ops[i + 1].x, rail[i].second.first);
        EXPECT_EQ(slide.ops[i + 1].y, rail[i].second.second);
    }
    Recorder cylinder(400, 100);
    // A value other than 0 is set first, so that the check for 0 at the end shows that drawing the
    // axis resets it.
    b.SetDrawn(40.0);
    b.DrawAxis(cylinder, KVentilBild::kCylinder);
    ASSERT_EQ(cylinder.ops.size(), 4u);
    EXPECT_EQ(cylinder.ops[1].what, "BM_MKSACHS");
    EXPECT_EQ(cylinder.ops[1].x, 194);
    EXPECT_EQ(cylinder.ops[2].what, "BM_MKSKOLB");
    EXPECT_EQ(cylinder.ops[2].x, 185);
    EXPECT_EQ(cylinder.ops[3].what, "BM_SPANNUNG");
    EXPECT_EQ(cylinder.ops[3].y, 71);
    EXPECT_EQ(b.Drawn(), 0.0) << "the rod is drawn out from its picture at position 0";
}

// A position of 0 to 100 is spread over x 99 to 246, which is 147 pixels. At 235 there are 11
// pixels left, so the step is still 2 and leads to 237; there 9 are left and the steps of 1 begin.
// On the way up both ends are drawn.
TEST(ValveTestPicture, TheCarriageRunsInStepsOfTwoUntilTenPixelsAreLeft)
{
    KVentilBild b;
    b.SetArea(400, 100);
    Recorder s(400, 100);
    b.SetDrawn(0.0);
    b.Animate(s, KVentilBild::kSlide, 100.0, 100.0, 100.0, 0.0);
    std::vector<int> expected;
    for (int x = 99; x <= 246; x += 246 - x > 10 ? 2 : 1)
        expected.push_back(x);
    EXPECT_EQ(s.xs("BM_SCHLITTEN"), expected);
    EXPECT_EQ(expected.front(), 99);
    EXPECT_EQ(expected.back(), 246);
    const std::vector<int> tail(expected.end() - 12, expected.end());
    EXPECT_EQ(tail, (std::vector<int>{233, 235, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246}))
        << "steps of 1 once ten pixels or fewer are left";
    for (const Op& o : s.ops)
        EXPECT_EQ(o.y, 55) << "the carriage stands 6 pixels above the rail's foot";
    EXPECT_EQ(b.Drawn(), 100.0);

    // back again: downward, the target itself is not drawn
    Recorder back(400, 100);
    // The second run starts from the position the first one left in Drawn(), so the same picture
    // object has to be used for both.
    b.Animate(back, KVentilBild::kSlide, 0.0, 100.0, 100.0, 0.0);
    const std::vector<int> xs = back.xs("BM_SCHLITTEN");
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), 246);
    EXPECT_GT(xs.back(), 99);
    EXPECT_EQ(xs.back(), 100);
}

// The position is limited to 0 to 100 before it is compared with the one drawn last. That is why
// 250 with 100 drawn counts as no movement. A carriage without movement is still drawn once, 60
// giving 99 + 88 = 187, but a rod end is not drawn at all.
TEST(ValveTestPicture, PositionsOutsideTheRangeAreDrawnAtItsEnds)
{
    struct Case
    {
        int kind;
        double drawn, position;
        std::vector<int> xs;
    } cases[] = {
        {KVentilBild::kSlide, 60.0, 60.0, {187}},   // equal: drawn once where it stands
        {KVentilBild::kSlide, 100.0, 250.0, {246}}, // beyond the length: at its end
        {KVentilBild::kSlide, 0.0, -30.0, {99}},    // below 0: at 0
        {KVentilBild::kCylinder, 50.0, 50.0, {}},   // equal: nothing at all
        {KVentilBild::kCylinder, 0.0, 100.0, {}},   // the far end of the display is the rod's 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.position));
        KVentilBild b;
        b.SetArea(400, 100);
        b.SetDrawn(c.drawn);
        Recorder s(400, 100);
        b.Animate(s, c.kind, c.position, 100.0, 100.0, 0.0);
        EXPECT_EQ(s.xs(c.kind == KVentilBild::kSlide ? "BM_SCHLITTEN" : "BM_MKSKOLB"), c.xs);
    }
}

// The rod's scale runs against the display: displayed 100 is the rod fully in at x 185, and the
// full way out is 110 pixels. On the way out the target pixel 130 is left out and 131 is the last
// one drawn. On the way back drawing starts at 130 and includes 185.
TEST(ValveTestPicture, TheRodEndGoesOutOnePixelAStepAndBackOverItself)
{
    KVentilBild b;
    b.SetArea(400, 100);
    b.SetDrawn(0.0);
    Recorder out(400, 100);
    // displayed 50 of 100 with an offset of 0 is the rod half out: 55 pixels left of 185
    b.Animate(out, KVentilBild::kCylinder, 50.0, 100.0, 100.0, 0.0);
    std::vector<int> expected;
    for (int x = 185; x > 130; --x)
        expected.push_back(x);
    EXPECT_EQ(out.xs("BM_MKSKOLB"), expected);
    EXPECT_EQ(b.Drawn(), 50.0);
    for (const Op& o : out.ops)
        EXPECT_EQ(o.y, 61);

    Recorder in(400, 100);
    b.Animate(in, KVentilBild::kCylinder, 100.0, 100.0, 100.0, 0.0);
    expected.clear();
    for (int x = 130; x <= 185; ++x)
        expected.push_back(x);
    EXPECT_EQ(in.xs("BM_MKSKOLB"), expected);

    // the offset is taken off the displayed position before it is drawn
    Recorder offset(400, 100);
    b.SetDrawn(0.0);
    // Displayed 80 with an offset of -30 comes to 50, the same rod position as in the first run,
    // so the last x is again 131.
    b.Animate(offset, KVentilBild::kCylinder, 80.0, 100.0, 100.0, -30.0);
    EXPECT_EQ(offset.xs("BM_MKSKOLB").back(), 185 - 55 + 1);
}

TEST(ValveTestPicture, TheRotaryMarkerAndHolesTurnWithThePosition)
{
    KVentilBild b;
    // The picture gets no SetArea here; the expected centre is half the width and half the height
    // of the surface.
    Recorder s(400, 100); // centre (200, 50)
    b.SetDrawn(0.0);
    b.Animate(s, KVentilBild::kRotary, 0.0, 360.0, 360.0, 0.0);
    ASSERT_FALSE(s.ops.empty());
    EXPECT_EQ(s.ops[0].what, "BM_QRDL2");
    EXPECT_EQ(s.ops[0].x, 140);
    EXPECT_EQ(s.ops[0].y, 89);
    std::vector<Op> circles;
    for (const Op& o : s.ops)
        if (o.what == "circle")
            circles.push_back(o);
    // four discs, eight holes and the marker after the first hole
    ASSERT_EQ(circles.size(), 13u);
    // The discs are painted from large to small, each grey one a pixel smaller than the black one
    // under it, which leaves a black rim. In another order the larger disc would cover the
    // smaller.
    const double radii[] = {28.0, 27.0, 10.0, 9.0};
    const char* colours[] = {"black", "grey", "black", "grey"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(circles[i].r, radii[i]);
        EXPECT_EQ(circles[i].colour, colours[i]);
        EXPECT_EQ(circles[i].fill, KVentilFlaeche::kFillDisc);
        EXPECT_EQ(circles[i].x, 200);
        EXPECT_EQ(circles[i].y, 50);
    }
    EXPECT_EQ(circles[4].x, 207);
    EXPECT_EQ(circles[4].y, 67);
    EXPECT_EQ(circles[4].fill, KVentilFlaeche::kFillRing);
    // The marker sits 25 pixels from the centre, straight above it at position 0. It comes right
    // after the first hole, hence index 5 and not 12.
    EXPECT_EQ(circles[5].x, 200) << "the marker";
    EXPECT_EQ(circles[5].y, 25);
    EXPECT_EQ(circles[5].fill, KVentilFlaeche::kFillDisc);
    EXPECT_TRUE(b.RotaryDrawn());

    Recorder quarter(400, 100);
    b.Animate(quarter, KVentilBild::kRotary, 90.0, 360.0, 360.0, 0.0);
    std::vector<Op> c2;
    for (const Op& o : quarter.ops)
        if (o.what == "circle")
            c2.push_back(o);
    ASSERT_EQ(c2.size(), 13u);
    EXPECT_EQ(c2[5].x, 175) << "a quarter turn puts the marker left of the centre";
    EXPECT_EQ(c2[5].y, 50);
}

// With the marker 25 pixels from the centre, 10 degrees puts it at about x 195.7 and 10.5 degrees
// at about 195.4, both pixel 195, so nothing is drawn. From 0 to 0.5 it leaves exactly 200 for
// about 199.8, which is pixel 199, and the picture is drawn again.
TEST(ValveTestPicture, TheRotaryPictureIsDrawnAgainOnlyWhenTheMarkerMovesAPixel)
{
    struct Case
    {
        double from, to;
        bool exposed;
        bool drawn;
    } cases[] = {{10.0, 10.5, false, false}, {10.0, 10.5, true, true}, {0.0, 0.5, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        KVentilBild b;
        Recorder first(400, 100);
        b.SetDrawn(c.from);
        b.Animate(first, KVentilBild::kRotary, c.from, 360.0, 360.0, 0.0);
        if (c.exposed)
        {
            Recorder expose(400, 100);
            // After this mark the next Animate draws even though the marker's pixel stays the
            // same, as the second case expects.
            b.DrawAxis(expose, KVentilBild::kRotary);
            EXPECT_TRUE(expose.ops.empty()) << "an expose only marks the rotary picture";
        }
        Recorder s(400, 100);
        b.Animate(s, KVentilBild::kRotary, c.to, 360.0, 360.0, 0.0);
        EXPECT_EQ(!s.ops.empty(), c.drawn);
        EXPECT_EQ(b.Drawn(), c.to) << "the position counts as drawn also when nothing was";
    }
}

// For the slide, 50 of 100 is 99 + 73 = 172, drawn once. The rod is drawn out again from its
// picture at 0, pixel by pixel to 131. Since drawing the axis sets Drawn() to 0, the redraw has to
// bring it back to 50, or the next step would start from the wrong place.
TEST(ValveTestPicture, AWholeRedrawPutsTheMovingPartWhereItWasLastDrawn)
{
    KVentilBild b;
    b.SetArea(400, 100);
    Recorder slide(400, 100);
    b.SetDrawn(50.0);
    b.Redraw(slide, KVentilBild::kSlide, 100.0, 100.0);
    EXPECT_EQ(slide.xs("BM_SCHLITTEN"), std::vector<int>{172});
    EXPECT_EQ(slide.ops.front().what, "fill");

    Recorder cylinder(400, 100);
    b.SetDrawn(50.0);
    b.Redraw(cylinder, KVentilBild::kCylinder, 100.0, 100.0);
    const std::vector<int> rod = cylinder.xs("BM_MKSKOLB");
    ASSERT_FALSE(rod.empty());
    EXPECT_EQ(rod.back(), 131);
    EXPECT_EQ(b.Drawn(), 50.0) << "the next step goes on from the rod as it stands";
}

// The pictures' sizes are the geometry's: a picture of another size would tear the moving parts.
TEST(ValveTestPicture, TheShippedPicturesHaveTheSizesTheGeometryRestsOn)
{
    commtest::use_files();
    int n = 0;
    // The table ends with an entry whose name is null.
    for (const KVentilPicture* p = KVentilPictures; p->name; ++p, ++n)
    {
        SCOPED_TRACE(p->name);
        const std::string file = gw_def_mgr()->bitmap_file(p->name).c_str();
        std::ifstream f(file, std::ios::binary);
        ASSERT_TRUE(f.good()) << file;
        unsigned char head[24] = {};
        // The first 24 bytes of a PNG reach to the end of the width and height, which stand at
        // bytes 16 and 20 with the highest byte first.
        f.read(reinterpret_cast<char*>(head), sizeof head);
        auto be32 = [&](int at) {
            // The top byte is widened to unsigned before the shift, because shifting it by 24 as
            // an int could run into the sign bit.
            return (std::uint32_t(head[at]) << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) |
                   head[at + 3];
        };
        EXPECT_EQ(be32(16), static_cast<std::uint32_t>(p->width));
        EXPECT_EQ(be32(20), static_cast<std::uint32_t>(p->height));
    }
    // The count makes sure that the loop did not end early and pass with pictures unchecked.
    EXPECT_EQ(n, 9);
}
} // namespace
