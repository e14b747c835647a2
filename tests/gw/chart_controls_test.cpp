// What charts ask of the kit: double clicks on a drawing area, scroll bars that hold doubles, and
// value sets of colour names that show their colours.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>

#include <vector>

#include "gw/gwcore.h"
#include "gw/gwtest.h"

namespace
{
// Sends simulated mouse and slider input to kit controls and checks what their callbacks receive.
// The callbacks append to the vectors here, which a test clears after setting up its controls and
// before the input, so that only the input is counted. Each test builds a frame of its own and
// destroys it at the end.
std::vector<std::pair<unsigned, long>> g_buttons;
std::vector<double> g_positions;

int button(GwCore*, GwEvent* e, const GwUD&)
{
    // Other state bits are masked off, so the test compares only press or release and the click
    // count.
    g_buttons.push_back({e->state() & (GwSTATE_PRESSED | GwSTATE_RELEASED), e->value()});
    return 1;
}
int moved(GwCore* c, GwEvent*, const GwUD&)
{
    g_positions.push_back(c->dvalue());
    return 1;
}
} // namespace

TEST(ChartControls, ADoubleClickIsAPressWithClickCountTwo)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "AF_DA_CLICKS", nullptr);
    GwCore* area = gw_create(GwDRAWINGAREA_CLASS, "DA_CLICKS", frame);
    area->set_callback(GwCB_BUTTON, GwCallback(button), GwUD());
    frame->show();
    g_buttons.clear();
    for (auto k :
         {gwtest::kMousePress, gwtest::kMouseRelease, gwtest::kMouseDoubleClick, gwtest::kMouseRelease})
        gwtest::mouse(area, k, 1, 5, 5);
    const std::vector<std::pair<unsigned, long>> want{
        {GwSTATE_PRESSED, 1}, {GwSTATE_RELEASED, 1}, {GwSTATE_PRESSED, 2}, {GwSTATE_RELEASED, 1}};
    EXPECT_EQ(want, g_buttons);
    frame->destroy();
}

TEST(ChartControls, ScrollBarPositionsAreDoublesWithinStartAndEndLessThePage)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "AF_SB", nullptr);
    GwCore* bar = gw_create(GwSCROLLBAR_CLASS, "SB_TEST", frame);
    bar->set_callback(GwCB_VALUE, GwCallback(moved), GwUD());
    bar->set_start(-2.0);
    bar->set_end(3.0);
    bar->set_page(0.5);
    bar->set_dvalue(1.0);
    EXPECT_DOUBLE_EQ(1.0, bar->dvalue());
    EXPECT_DOUBLE_EQ(0.5, bar->page());
    g_positions.clear();
    struct Case
    {
        // The range is -2.0 to 3.0 and the page takes 0.5 of it, so a slide to 10.0 stops at 2.5
        // and one to -7.0 at -2.0.
        double to, at;
    } cases[] = {{0.25, 0.25}, {10.0, 2.5}, {-7.0, -2.0}};
    for (const Case& c : cases)
    {
        gwtest::slide(bar, c.to);
        ASSERT_FALSE(g_positions.empty());
        // QScrollBar counts in integers, so a position may come back with a small rounding error.
        EXPECT_NEAR(c.at, g_positions.back(), 1e-9) << c.to;
    }
    auto* sb = static_cast<QScrollBar*>(bar->window());
    // The position can travel 5.0 - 0.5 = 4.5, which is nine pages of 0.5, so the page step is a
    // ninth of Qt's integer range.
    EXPECT_EQ(sb->pageStep(), (sb->maximum() - sb->minimum()) / 9);
    frame->destroy();
}

TEST(ChartControls, AValueSetOfColourNamesShowsEachColour)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "AF_VS", nullptr);
    GwCore* vs = gw_create(GwVALUESET_CLASS, "VS_FARBEN", frame);
    vs->add_item("black");
    vs->add_item("Solid");
    auto* l = static_cast<QListWidget*>(vs->window());
    // Only an item whose text names a colour gets an icon; "Solid" stays plain text.
    EXPECT_FALSE(l->item(0)->icon().isNull());
    EXPECT_TRUE(l->item(1)->icon().isNull());
    frame->destroy();
}
