// The chart as its user works it: mouse drags and double clicks, the scroll bars, the popup and
// the chart's dialogs, each reached through the kit's own events.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "charts/grafik_vw.h"
#include "charts/grafik_vw_dlg.h"
#include "charts/pdckgrafik.h"
#include "framework/menubar.h"
#include "framework/popupmenu.h"
#include "gw/gwcore.h"
#include "gw/gwdc.h"
#include "gw/gwtest.h"
#include "tests/charts/charts_env.h"

namespace
{
// The screenshots go to the tests folder beside the binary directory. TAM_BIN_DIR has to be a
// string literal, because it is joined to the next one by the compiler.
const std::string kShots = TAM_BIN_DIR "/../tests/";

// A chart window with a sine and a ramp on Y axis 0 and, with two axes, a ramp on Y axis 1.
struct Chart
{
    // Owned by this struct and destroyed last in the destructor, after the views inside it are
    // closed. The view g belongs to the domain and is not deleted here.
    GwCore* frame = nullptr;
    PDCcKGrafik domain;
    // The curves are handed plain pointers to these arrays. Each array is allocated on its own, so
    // its address stays the same when the vector grows, and the members outlive CloseAll in the
    // destructor body.
    std::vector<std::unique_ptr<ODynFloatObjArray>> data;
    PCcVKGrafik* g = nullptr;

    explicit Chart(int yAxes = 1)
    {
        EXPECT_TRUE(UseGraphicsResources());
        frame = gw_create(GwFRAME_CLASS, "AF_TEST", nullptr);
        GwCore* mdi = gw_create(GwMDICLIENT_CLASS, "CN_MDI", frame);
        frame->set_dimension(GwDimension(720, 500));
        frame->show();
        g = domain.CreateView(mdi, "GRAFIK_T", "test", yAxes);
        // With a step of 0.01 the 1000 samples cover x from 0 to 9.99. The ramp runs from -50 to
        // just below 0 inside the sine's -100 to 100, so the sine sets the range of Y axis 0.
        add(0, "sine", [](int i) { return static_cast<float>(std::sin(i * 0.01) * 100); });
        add(0, "ramp", [](int i) { return static_cast<float>(i * 0.05 - 50); });
        if (yAxes > 1)
            add(1, "slope", [](int i) { return static_cast<float>(1000 - i); });
        g->Core()->show();
        g->Core()->set_dimension(GwDimension(600, 420));
        // Positions are only meaningful after the layout for the new size, so the chart settles
        // before a test asks for pixels. The reset after it removes what the set-up itself may
        // have logged.
        settle();
        gwtest::reset();
        gwtest::enable(true);
    }
    ~Chart()
    {
        // Event simulation ends before the windows go, and the views close before their parent
        // frame is destroyed.
        gwtest::enable(false);
        gwtest::reset();
        domain.CloseAll();
        frame->destroy();
    }
    template <class F> void add(int axis, const char* name, F f)
    {
        data.push_back(std::make_unique<ODynFloatObjArray>());
        for (int i = 0; i < 1000; ++i)
            data.back()->values.push_back(f(i));
        data.back()->xStep = 0.01;
        g->AddCurve(axis, nullptr, data.back().get())->SetName(name);
    }
    // Pending show and size events are handled before the refresh, and what the refresh causes is
    // handled after it. Tests that change data or the zoom call this before they read ranges or
    // scroll bars.
    void settle()
    {
        gw_process_events();
        g->Refresh();
        gw_process_events();
    }
    GwCore* area() const { return g->DrawingArea(); }
    // The release comes at the point of the last move, so the size judged at the end is the size
    // seen during the drag. Coordinates count in pixels of the drawing area.
    void drag(GwPoint from, GwPoint to)
    {
        gwtest::mouse(area(), gwtest::kMousePress, 1, from.x(), from.y());
        gwtest::mouse(area(), gwtest::kMouseMove, 0, to.x(), to.y());
        gwtest::mouse(area(), gwtest::kMouseRelease, 1, to.x(), to.y());
    }
    // A whole single click comes before the double click, as a window system delivers it. The
    // chart therefore starts and ends a drag of no size first, which must neither zoom nor move
    // the legend.
    void doubleClick(GwPoint p)
    {
        gwtest::mouse(area(), gwtest::kMousePress, 1, p.x(), p.y());
        gwtest::mouse(area(), gwtest::kMouseRelease, 1, p.x(), p.y());
        gwtest::mouse(area(), gwtest::kMouseDoubleClick, 1, p.x(), p.y());
        gwtest::mouse(area(), gwtest::kMouseRelease, 1, p.x(), p.y());
    }
    GwPoint centre() const
    {
        const GwRectangle& r = g->PlotRect();
        return GwPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
    }
    // Covers X and the first Y axis; a second Y axis has to be checked by itself. Tests compare
    // these arrays with ==, so a restored range must be the same double and not a nearly equal
    // one.
    std::array<double, 4> ranges() const
    {
        return {g->XAxis()->Min(), g->XAxis()->Max(), g->YAxis(0)->Min(), g->YAxis(0)->Max()};
    }
};

// Names the loops logged since the last reset, in the order they ran, popups as well as dialogs.
std::vector<std::string> loops()
{
    std::vector<std::string> r;
    for (const auto& s : gwtest::log())
        r.push_back(s.resource);
    return r;
}

void press(GwCore* w, const char* button)
{
    GwEvent e(GwCB_ACTIVATE);
    w->child(button)->fire(e);
}
} // namespace

TEST(ChartInteraction, RubberBandZoomsOnlyWhenLargerThanFivePixelsAndZoomOutRestores)
{
    // Both sides must be larger than five pixels: 6 x 5 fails by its height, 5 x 40 by its width,
    // and 6 x 6 is enough. The negative case drags up and to the left, so the size counts without
    // its sign.
    struct Case
    {
        int w, h;
        bool zooms;
    } cases[] = {{6, 5, false}, {5, 40, false}, {6, 6, true}, {-60, -40, true}};
    for (const Case& c : cases)
    {
        // A new chart for each case, so no zoom is carried over into the next one.
        Chart t;
        const auto before = t.ranges();
        const GwPoint p = t.centre();
        gwtest::mouse(t.area(), gwtest::kMousePress, 1, p.x(), p.y());
        gwtest::mouse(t.area(), gwtest::kMouseMove, 0, p.x() + c.w, p.y() + c.h);
        // while dragged the band lies over the picture as an outline of its own
        ASSERT_TRUE(t.g->ZoomEcho());
        const auto band = t.area()->device()->overlay(2);
        ASSERT_EQ(1u, band.size());
        EXPECT_EQ(GwOverlayItem::Frame, band[0].kind);
        // x2 follows the pointer and is not sorted: in the -60 case it lies to the left of the
        // point where the button went down.
        EXPECT_EQ(p.x() + c.w, band[0].x2);
        gwtest::mouse(t.area(), gwtest::kMouseRelease, 1, p.x() + c.w, p.y() + c.h);
        EXPECT_FALSE(t.g->ZoomEcho());
        EXPECT_TRUE(t.area()->device()->overlay(2).empty());
        EXPECT_EQ(c.zooms, t.g->Zoomed()) << c.w << " x " << c.h;
        EXPECT_EQ(c.zooms, t.ranges() != before);
        if (!c.zooms)
            continue;
        // a second zoom works inside the first; zoom out goes back to the ranges before both
        t.drag(GwPoint(p.x() - 30, p.y() - 30), GwPoint(p.x() + 30, p.y() + 30));
        // The command works without an open popup. One call must undo both zooms, so the ranges
        // from before the first one have to be kept when the second begins.
        t.g->PopupCommand(kCmdGrafikZoomAus, nullptr, nullptr);
        EXPECT_FALSE(t.g->Zoomed());
        EXPECT_EQ(before, t.ranges());
    }
}

TEST(ChartInteraction, AZoomTooNarrowToDivideLocksFurtherBandsUntilZoomOut)
{
    Chart t;
    // the samples span a hundred-thousandth of a second: ten pixels of it cannot be divided
    for (auto& d : t.data)
        d->xStep = 1e-8;
    // The axes must take over the new step first; otherwise the band would still be measured
    // against the range of 0 to 9.99.
    t.settle();
    const GwPoint p = t.centre();
    t.drag(p, GwPoint(p.x() + 10, p.y() + 10));
    ASSERT_TRUE(t.g->Zoomed());
    EXPECT_TRUE(t.g->ZoomLocked());
    // The lock acts on the press: no band is started, so the release that follows has nothing to
    // zoom to.
    gwtest::mouse(t.area(), gwtest::kMousePress, 1, p.x(), p.y());
    EXPECT_FALSE(t.g->ZoomEcho());
    gwtest::mouse(t.area(), gwtest::kMouseRelease, 1, p.x(), p.y());
    t.g->Unzoom();
    EXPECT_FALSE(t.g->ZoomLocked());
    gwtest::mouse(t.area(), gwtest::kMousePress, 1, p.x(), p.y());
    EXPECT_TRUE(t.g->ZoomEcho());
    // Ends the band at its starting point, so the chart is not closed in the middle of a drag.
    gwtest::mouse(t.area(), gwtest::kMouseRelease, 1, p.x(), p.y());
}

TEST(ChartInteraction, ScreenshotOfARubberBandBeingDrawn)
{
    Chart t;
    const GwPoint p = t.centre();
    gwtest::mouse(t.area(), gwtest::kMousePress, 1, p.x() - 80, p.y() - 50);
    gwtest::mouse(t.area(), gwtest::kMouseMove, 0, p.x() + 60, p.y() + 40);
    // Lets the band be painted. The picture has to be taken between press and release, since the
    // outline is gone once the button is up.
    gw_process_events();
    EXPECT_EQ(1, gw_grab_png(t.frame, (kShots + "chart_rubber_band.png").c_str()));
    gwtest::mouse(t.area(), gwtest::kMouseRelease, 1, p.x() + 60, p.y() + 40);
}

TEST(ChartInteraction, ScrollBarsMoveTheZoomedWindowWithinTheFullRange)
{
    Chart t(2);
    GwCore* h = t.g->HScroll();
    GwCore* v = t.g->VScroll();
    ASSERT_TRUE(h && v);
    // The full ranges are read before the drag, as the axes hold only the visible part afterwards.
    const double fullLo = t.g->XAxis()->Min(), fullHi = t.g->XAxis()->Max();
    const double y2Lo = t.g->YAxis(1)->Min(), y2Hi = t.g->YAxis(1)->Max();
    const GwPoint p = t.centre();
    t.drag(GwPoint(p.x() - 40, p.y() - 40), GwPoint(p.x() + 40, p.y() + 40));
    ASSERT_TRUE(t.g->Zoomed());
    t.settle();
    // The bar keeps the full range as its ends while the zoom shows in its page, which becomes the
    // width of the visible part.
    EXPECT_DOUBLE_EQ(fullLo, h->start());
    EXPECT_DOUBLE_EQ(fullHi, h->end());
    const double page = h->page();
    EXPECT_LT(page, fullHi - fullLo);

    // a scroll that reports where the last paint left the bar changes nothing
    const auto before = t.ranges();
    // The comparison is exact, so going from the axis to the bar and back must not shift the range
    // by even a rounding error.
    t.g->ScrollPosition(h, h->dvalue());
    EXPECT_EQ(before, t.ranges());

    // the thumb goes no further than the range's ends
    gwtest::slide(h, fullHi + 100);
    // The bounds are loose on purpose of the comparison: the window may end up to half a page away
    // from the full maximum, but 100 units past it must not be reached.
    EXPECT_NEAR(fullHi, t.g->XAxis()->Max(), page * 0.5);
    EXPECT_LE(t.g->XAxis()->Max(), fullHi + page);
    t.settle();
    gwtest::slide(h, fullLo - 100);
    EXPECT_NEAR(fullLo, t.g->XAxis()->Min(), page * 0.5);

    // the vertical bar at its top shows every Y axis from its full maximum down
    gwtest::slide(v, v->start());
    // The vertical bar counts in negated Y values, since its top is its start while the largest Y
    // is at the top of the plot. Minus its start is therefore the full maximum of Y axis 0.
    EXPECT_GE(t.g->YAxis(0)->Max(), -v->start());
    EXPECT_GE(t.g->YAxis(1)->Max(), y2Hi - 1e-9);
    // The second axis moves along with the same bar and must still be zoomed: its minimum stays
    // above the full one.
    EXPECT_GT(t.g->YAxis(1)->Min(), y2Lo);
}

TEST(ChartInteraction, DoubleClicksOpenTheDialogOfWhatLiesUnderThePointer)
{
    Chart t(2);
    // A known place for the legend, so that (420, 60) is inside it: it spans 400 to 480 across and
    // 40 to 80 down.
    t.g->LegendBox() = GwRectangle(400, 40, 80, 40);
    OKurve* ramp = t.g->YAxis(0)->CurveAt(1);
    // Sample 500 lies at x = 500 * 0.01 = 5.0, where the ramp is 500 * 0.05 - 50 = -25. The point
    // is taken from the axes and so holds for whatever layout the chart has.
    const GwPoint onRamp(t.g->XAxis()->ValueToPixel(5.0), t.g->YAxis(0)->ValueToPixel(ramp->YValue(500)));
    const GwRectangle& x = t.g->XAxisRect();
    const GwRectangle& y1 = t.g->YAxisRect(1);
    struct Case
    {
        GwPoint at;
        const char* dialog;
        int page; // axes dialog: the page shown first; curves: the curve shown
    } cases[] = {{GwPoint(420, 60), "DF_LEGENDEN_TEXT", -1},
                 {onRamp, "DF_KURVEN_ATTRIBUTE", 1},
                 {GwPoint(x.x() + 10, x.y() + 10), "DF_ACHSEN_ATTRIBUTE", 0},
                 {GwPoint(y1.x() + 5, y1.y() + 20), "DF_ACHSEN_ATTRIBUTE", 2}};
    for (const Case& c : cases)
    {
        gwtest::reset();
        // -9 means that the handler never ran; the legend dialog gives -1, so the two cannot be
        // mixed up.
        int shown = -9;
        // Must be registered before the double click, because the dialog runs its own event loop
        // and the click returns only when that loop ends.
        gwtest::respond(c.dialog,
                        [&](GwCore* w)
                        {
                            // One handler serves the three dialogs and tells them apart by a
                            // control they contain: the tabs for the axes, the curve list for the
                            // curves, neither for the legend.
                            if (GwCore* tabs = w->child("TC_ACHSEN"))
                            {
                                shown = tabs->active_page()->order();
                                EXPECT_EQ(3, tabs->page_count());
                                EXPECT_EQ("2. y axis", tabs->child_at(2)->text().str());
                            }
                            else if (GwCore* list = w->child("CX_KURVEN"))
                                shown = list->selected_item();
                            else
                                shown = -1;
                            press(w, "PB_ABBRUCH");
                        });
        t.doubleClick(c.at);
        // Exactly one loop: the single click that goes before the double click must open nothing
        // of its own.
        EXPECT_EQ(std::vector<std::string>{c.dialog}, loops()) << c.dialog;
        EXPECT_EQ(c.page, shown) << c.dialog;
    }
    // where no curve has data, a double click in the plot opens nothing
    Chart empty;
    // The second chart's constructor has reset the log, so the check below sees just what this
    // double click opens.
    empty.g->ClearCurves();
    empty.doubleClick(empty.centre());
    EXPECT_TRUE(loops().empty());
}

TEST(ChartInteraction, LegendDragMovesOnlyBeyondTwoPixelsAndStaysInTheArea)
{
    Chart t;
    // Two pixels each way leave the box at (200, 50). Three pixels in one direction are enough,
    // and then the whole distance counts, giving 203 and not 201. A drag of -500 stops at the left
    // edge.
    struct Case
    {
        int dx, dy, left, top;
    } cases[] = {{2, 2, 200, 50}, {3, 0, 203, 50}, {-500, 0, 0, 50}};
    for (const Case& c : cases)
    {
        t.g->LegendBox() = GwRectangle(200, 50, 60, 30);
        // The press at (210, 60) is inside the box, so the chart has to move the legend and must
        // not start a rubber band.
        t.drag(GwPoint(210, 60), GwPoint(210 + c.dx, 60 + c.dy));
        EXPECT_EQ(c.left, t.g->LegendBox().x()) << c.dx;
        EXPECT_EQ(c.top, t.g->LegendBox().y());
        EXPECT_FALSE(t.g->Zoomed());
    }
}

TEST(ChartInteraction, PopupShowsOnlyTheEntriesThatApply)
{
    Chart t;
    std::set<int> all;
    for (int id = 834; id <= 846; ++id)
        all.insert(id);
    // The cases run on one chart and build on each other: the cursor brings 844 and 845, and zoom
    // together with a reference brings 842 and 846. Entries 834 and 835 stay away in all three.
    struct Case
    {
        bool cursor, zoom, reference;
        std::set<int> gone;
    } cases[] = {{false, false, false, {834, 835, 842, 844, 845, 846}},
                 {true, false, false, {834, 835, 842, 846}},
                 {true, true, true, {834, 835}}};
    for (const Case& c : cases)
    {
        t.g->CursorOn(c.cursor);
        if (c.zoom && !t.g->Zoomed())
            t.drag(t.centre(), GwPoint(t.centre().x() + 40, t.centre().y() + 40));
        // The reference is set by a cursor command, so it comes after CursorOn in the same round.
        if (c.reference)
            t.g->CursorCommand(kCmdGrafikBezugSetzen);
        ASSERT_EQ(1, t.g->CreatePopup(t.area()));
        t.g->UpdatePopup();
        GwVwPopupMenu* m = t.g->Popup();
        // Goes through the whole range of ids, so an entry that is there but should be gone fails
        // as well as one that is missing.
        for (int id : all)
            EXPECT_EQ(c.gone.count(id) == 0, m->Items()->Find(id) != nullptr) << id;
        EXPECT_EQ(c.cursor ? 1 : 0, m->ItemCore(kCmdGrafikDatenCursor)->value());
        // the graph dialogs stay disabled until the application does their work
        EXPECT_FALSE(m->ItemCore(kCmdGrafikUserDef)->is_enabled());
        EXPECT_TRUE(m->ItemCore(kCmdGrafikAchsen)->is_enabled());
        EXPECT_EQ(0, t.g->CreatePopup(t.area())); // one at a time
        if (c.reference)
        {
            EXPECT_TRUE(gwtest::grab_menu(m->Core(), (kShots + "chart_popup.png").c_str()));
        }
        // Without this the next round's CreatePopup would return 0, as the second call just above
        // does.
        t.g->ClosePopup();
    }
}

TEST(ChartInteraction, PopupEntriesChosenWithTheMouseActOnTheChart)
{
    Chart t;
    const auto before = t.ranges();
    t.drag(t.centre(), GwPoint(t.centre().x() + 50, t.centre().y() + 50));
    ASSERT_TRUE(t.g->Zoomed());
    // The popup runs its own loop inside this press, so the entry to choose must be given to
    // respond_popup before each call.
    auto rightClick = [&]() { gwtest::mouse(t.area(), gwtest::kMousePress, 2, 100, 100); };

    gwtest::respond_popup("MI_GRAFIK_P_ZOOM_AUS");
    rightClick();
    EXPECT_FALSE(t.g->Zoomed());
    EXPECT_EQ(before, t.ranges());

    gwtest::respond_popup("TI_GRAFIK_P_DATENCURSOR");
    rightClick();
    ASSERT_TRUE(t.g->Cursor());
    // the cursor's own window from the description files, under the chart's and never shown
    ASSERT_TRUE(t.g->Cursor()->Core());
    EXPECT_EQ("DF_CURSOR", t.g->Cursor()->Core()->id().str());
    EXPECT_FALSE(t.g->Cursor()->Core()->is_visible());

    gwtest::respond_popup("TI_GRAFIK_P_LEGENDE");
    rightClick();
    EXPECT_FALSE(t.g->LegendShown());

    // The dialog opens from within the popup's command, so its answer has to be waiting before the
    // right click too.
    gwtest::respond_button("DF_ACHSEN_ATTRIBUTE", "PB_ABBRUCH");
    gwtest::respond_popup("MI_GRAFIK_P_ACHSEN");
    rightClick();
    // Four right clicks give four popup loops; the dialog comes last and shows that it opened
    // after its popup was logged.
    EXPECT_EQ((std::vector<std::string>{"PM_GRAFIK_STANDARD", "PM_GRAFIK_STANDARD", "PM_GRAFIK_STANDARD",
                                        "PM_GRAFIK_STANDARD", "DF_ACHSEN_ATTRIBUTE"}),
              loops());
    EXPECT_FALSE(t.g->Popup());
}

TEST(ChartDialogs, AxesDialogAppliesEveryPageOnOkAndNothingOnCancel)
{
    // Both rounds make the same entries and differ in the button alone, so what changes in the
    // chart is due to OK.
    for (bool ok : {true, false})
    {
        Chart t(2);
        const double x0 = t.g->XAxis()->Min(), x1 = t.g->XAxis()->Max();
        const double y1 = t.g->YAxis(0)->Max();
        const std::string y2Label = t.g->YAxis(1)->Label();
        gwtest::respond("DF_ACHSEN_ATTRIBUTE",
                        [&](GwCore* w)
                        {
                            GwCore* tabs = w->child("TC_ACHSEN");
                            // X page: a minimum that is not below the maximum leaves the axis alone
                            GwCore* xp = tabs->child_at(0);
                            // Minimum and maximum are both 10, so the page is refused as a whole:
                            // its label "never" must not reach the axis either, which keeps "X"
                            // below.
                            xp->child("FB_MIN")->set_text("10");
                            xp->child("FB_MAX")->set_text("10");
                            xp->child("FB_LABEL")->set_text("never");
                            // first Y page: logarithmic from 0 becomes two decades below the maximum
                            tabs->child_at(1)->activate();
                            GwCore* yp = tabs->child_at(1);
                            yp->child("FB_MIN")->set_text("0");
                            yp->child("FB_MAX")->set_text("1000");
                            // set_text puts the number in without a key press. The key event
                            // stands for the user typing, which is what has to switch autoscaling
                            // off.
                            GwEvent key(GwCB_KEY);
                            key.set_key('7');
                            key.set_state(GwSTATE_PRESSED);
                            yp->child("FB_MAX")->fire(key);
                            EXPECT_EQ(0, yp->child("TB_AUTOSKALIERUNG")->value());
                            // The two radio buttons are set by hand as a pair, so that exactly one
                            // of them is on when the page is read.
                            yp->child("RB_LOGARITHMISCH")->set_value(1, 1);
                            yp->child("RB_LINEAR")->set_value(0, 1);
                            yp->child("FB_LABEL")->set_text("force");
                            gwtest::click_row(yp->child("VS_FARBEN"), 2);
                            if (ok)
                            {
                                EXPECT_EQ(1, gw_grab_png(w, (kShots + "chart_axes_dialog.png").c_str()));
                            }
                            press(w, ok ? "PB_OK" : "PB_ABBRUCH");
                        });
        // Returns after the dialog has closed, so the axes can be checked straight away.
        t.g->PopupCommand(kCmdGrafikAchsen, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(x0, t.g->XAxis()->Min());
        EXPECT_DOUBLE_EQ(x1, t.g->XAxis()->Max());
        EXPECT_EQ("X", t.g->XAxis()->Label());
        // the page never shown went back into its axis unchanged
        EXPECT_EQ(y2Label, t.g->YAxis(1)->Label());
        if (ok)
        {
            EXPECT_TRUE(t.g->YAxis(0)->IsLog());
            // A logarithmic axis cannot start at 0. Two decades below the maximum is 1000 / 100 =
            // 10.
            EXPECT_DOUBLE_EQ(10, t.g->YAxis(0)->Min());
            EXPECT_DOUBLE_EQ(1000, t.g->YAxis(0)->Max());
            EXPECT_EQ("force", t.g->YAxis(0)->Label());
            EXPECT_EQ("col01", t.g->YAxis(0)->ColourName());
            EXPECT_FALSE(t.g->YAxis(0)->IsAutoscale());
        }
        else
        {
            EXPECT_FALSE(t.g->YAxis(0)->IsLog());
            EXPECT_DOUBLE_EQ(y1, t.g->YAxis(0)->Max());
            EXPECT_EQ("Y1", t.g->YAxis(0)->Label());
        }
    }
}

TEST(ChartDialogs, AxesDialogWritesNoNumberTooSmallForTheFieldsDecimals)
{
    Chart t;
    GwCore* w = nullptr;
    {
        // The dialog object is built without running its loop, so SetNumber can be called
        // directly. The inner block ends its life while the window w still exists.
        GwVwGrafikAchsenDlg d("DF_ACHSEN_ATTRIBUTE", t.g->Core(), t.g, nullptr);
        w = d.Core();
        GwCore* f = w->child("FB_MIN");
        // With one decimal 0.00001 would show as 0.0 and the value would be lost, so the field
        // keeps its old text. -0.04 also rounds to zero but is large enough to be written.
        f->set_precision(1);
        f->set_text("old");
        d.SetNumber(f, 0.00001);
        EXPECT_EQ("old", f->text().str());
        d.SetNumber(f, 2.25);
        // 2.25 is exact in binary and lies halfway between 2.2 and 2.3; the tie goes to the even
        // digit.
        EXPECT_EQ("2.2", f->text().str().substr(0, 3));
        d.SetNumber(f, -0.04); // rounds to zero: no minus before it
        EXPECT_EQ("0.0", f->text().str());
    }
    // the view lets go of its window before the window goes
    w->destroy();
}

TEST(ChartDialogs, CurveDialogKeepsChoicesUntilOkAndCancelLeavesEveryCurve)
{
    for (bool ok : {true, false})
    {
        Chart t;
        // CurveAt counts in the order the curves were added: the sine is 0 and the ramp 1, as in
        // the dialog's list.
        OKurve* sine = t.g->YAxis(0)->CurveAt(0);
        OKurve* ramp = t.g->YAxis(0)->CurveAt(1);
        sine->SetColour("nocolour"); // no item of the list: shown as the first, stored as it
        const std::string rampColour = ramp->ColourName();
        gwtest::respond("DF_KURVEN_ATTRIBUTE",
                        [&](GwCore* w)
                        {
                            GwCore* list = w->child("CX_KURVEN");
                            EXPECT_EQ(2, list->item_count());
                            EXPECT_EQ(0, list->selected_item());
                            EXPECT_EQ(0, w->child("VS_FARBEN")->selected_item());
                            // sine: dashed, then over to the ramp: width 4 from the slider
                            gwtest::click_row(w->child("VS_LINIEN_TYP"), 1);
                            // Picking the other curve must keep the sine's dashed line in the
                            // dialog: no button has been pressed yet, and the sine is not shown
                            // again before OK.
                            gwtest::pick(list, 1);
                            gwtest::slide(w->child("SD_LINIE"), 4);
                            EXPECT_EQ("4", w->child("LB_LINIE")->text().str());
                            EXPECT_EQ(1, ramp->LineWidth()); // the curve waits for OK
                            gwtest::click_row(w->child("VS_MARKER_TYP"), 3);
                            gw_process_events();
                            if (ok)
                            {
                                EXPECT_EQ(1, gw_grab_png(w, (kShots + "chart_curve_dialog.png").c_str()));
                            }
                            press(w, ok ? "PB_OK" : "PB_ABBRUCH");
                        });
        t.g->PopupCommand(kCmdGrafikKurven, nullptr, nullptr);
        ASSERT_EQ(std::vector<std::string>{"DF_KURVEN_ATTRIBUTE"}, loops());
        EXPECT_EQ(ok ? 1 : 0, sine->LineType());
        // The dialog shows the first colour for an unknown name, and OK stores what is shown, so
        // "nocolour" turns into "black" although nobody chose a colour. Cancel leaves the name as
        // it was.
        EXPECT_EQ(ok ? "black" : "nocolour", sine->ColourName());
        EXPECT_EQ(ok ? 4 : 1, ramp->LineWidth());
        EXPECT_EQ(ok ? 3 : 0, ramp->MarkerType());
        // Colour and line type were not touched for the ramp. Were the sine's choices still in the
        // controls after the switch, they would turn up here.
        EXPECT_EQ(rampColour, ramp->ColourName());
        EXPECT_EQ(0, ramp->LineType());
    }
}

TEST(ChartDialogs, LegendDialogWritesItsTextOnOkOnly)
{
    Chart t;
    t.g->SetLegendText("before");
    // The double click at (310, 50) below has to hit this box, which spans 300 to 380 across and
    // 40 to 80 down.
    t.g->LegendBox() = GwRectangle(300, 40, 80, 40);
    // Cancel goes first on the same chart: the OK round still expects "before" in the field, so a
    // text that slipped through on Cancel would show there again.
    for (bool ok : {false, true})
    {
        gwtest::respond("DF_LEGENDEN_TEXT",
                        [&](GwCore* w)
                        {
                            EXPECT_EQ("before", w->child("TX_LEGENDE")->text().str());
                            w->child("TX_LEGENDE")->set_text("Run 3\nload 20 kg");
                            if (ok)
                            {
                                EXPECT_EQ(1, gw_grab_png(w, (kShots + "chart_legend_dialog.png").c_str()));
                            }
                            press(w, ok ? "PB_OK" : "PB_ABBRUCH");
                        });
        t.doubleClick(GwPoint(310, 50));
        EXPECT_EQ(ok ? "Run 3\nload 20 kg" : "before", t.g->LegendText());
    }
}
