// Push buttons that ask for them hear their own mouse press, release and the pointer leaving
// (the jog buttons of the online dialogs are held, not clicked).
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "tests/gw/heard.h"

namespace
{
using gwheard::g_heard;
using gwheard::note;

// Sends mouse and leave events to two push buttons and checks which callbacks fire, then checks
// the period a frame reports for its timer. The callbacks all go to note, and the tests read what
// was heard from the shared list g_heard, so that list is cleared before each sequence that is
// counted. The order of entries matters, because the checks address them by position.
void mouse(GwCore* button, gwtest::MouseKind kind, int which)
{
    gwtest::mouse(button, kind, which, 3, 3);
}

TEST(PushButtonEvents, PressReleaseAndLeaveReachTheButtonsCallbacks)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "PB_EVENTS_FRAME", nullptr);
    GwCore* held = gw_create(GwPUSHBUTTON_CLASS, "PB_HELD", frame);
    GwCore* plain = gw_create(GwPUSHBUTTON_CLASS, "PB_PLAIN", frame);
    // Only this button registers for button and leave events; the plain one registers for
    // activation alone, which makes it the counterexample below.
    held->set_callback(GwCB_BUTTON, GwCallback(note), GwUD());
    held->set_callback(GwCB_LEAVE, GwCallback(note), GwUD());
    plain->set_callback(GwCB_ACTIVATE, GwCallback(note), GwUD());
    frame->show();
    g_heard.clear();

    auto* w = static_cast<QWidget*>(held->window());
    mouse(held, gwtest::kMousePress, 1);
    mouse(held, gwtest::kMouseRelease, 1);
    // Button 2 is pressed without a release, so the expected list is press 1, release 1, press 2,
    // leave: four entries.
    mouse(held, gwtest::kMousePress, 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);

    // The size is asserted, not just expected, because the lines below index up to entry 3.
    ASSERT_EQ(4u, g_heard.size());
    EXPECT_EQ(GwCB_BUTTON, g_heard[0].reason);
    EXPECT_EQ(1, g_heard[0].button);
    EXPECT_TRUE(g_heard[0].state & GwSTATE_PRESSED);
    EXPECT_TRUE(g_heard[1].state & GwSTATE_RELEASED);
    EXPECT_EQ(1, g_heard[1].button);
    EXPECT_EQ(2, g_heard[2].button);
    EXPECT_EQ(GwCB_LEAVE, g_heard[3].reason);

    // a button without those callbacks keeps its click only
    g_heard.clear();
    auto* p = static_cast<QWidget*>(plain->window());
    // Leave, press and release together must add a single entry, the activation.
    QApplication::sendEvent(p, &leave);
    mouse(plain, gwtest::kMousePress, 1);
    mouse(plain, gwtest::kMouseRelease, 1);
    ASSERT_EQ(1u, g_heard.size());
    EXPECT_EQ(GwCB_ACTIVATE, g_heard[0].reason);
    frame->destroy();
}

// A period of 0 stands for a stopped timer: it reads 0 before the start, 125 while running and 0
// again after the stop. No events are processed in between, so the test never waits for a tick.
TEST(PushButtonEvents, TimerPeriodIsKeptWhileTheTimerRuns)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "TIMER_FRAME", nullptr);
    EXPECT_EQ(0u, frame->timer_period());
    frame->start_timer(125);
    EXPECT_EQ(125u, frame->timer_period());
    frame->stop_timer();
    EXPECT_EQ(0u, frame->timer_period());
    frame->destroy();
}
} // namespace
