// The online dialog base: axis choice, jogging by button, key and pointer, and the stop paths
// when the controller fails, read from the simulated controller's command log.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cctype>
#include <memory>

#include "comm_fixture.h"
#include "ONLINE/commissioning/online_dlg.h"
#include "tests/support/wait_events.h"

namespace
{
using namespace commtest;

// Lets a test create the dialog base by itself from any layout. The constructor runs
// MapToInterfaceObject, so the control pointers and iStatus hold the result of the look-up as soon
// as the object exists.
class JogDialog : public GwVwOnlineDlg
{
public:
    JogDialog(const char* resource, GwCore* parent) : GwVwOnlineDlg(resource, parent)
    {
        MapToInterfaceObject();
    }
};

// The frame is created on the first call and shared by all later ones. Tests destroy only their
// own dialog windows, so the static pointer stays usable from one test to the next.
GwCore* parent_frame()
{
    static GwCore* f = gw_create(GwFRAME_CLASS, "TEST_PARENT", nullptr);
    return f;
}

// A mouse event on a jog button the way the kit delivers it.
void mouse(GwCore* button, unsigned state, int which = 1)
{
    GwEvent e(GwCB_BUTTON);
    e.set_button(which);
    e.set_state(state);
    button->fire(e);
}
// Sends presses only. Calling it twice with the same code therefore looks like a held key
// repeating, and the release of a key has to be fired separately as the button's activation.
void key(GwCore* control, int code)
{
    GwEvent e(GwCB_KEY);
    e.set_key(code);
    e.set_state(GwSTATE_PRESSED);
    control->fire(e);
}

// The axis status word answers "moving" for the first `moving` reads, then standstill.
void status_reads_moving(sim::Controller& c, int moving)
{
    // The handler outlives this function, so it shares ownership of the counter. fetch_sub returns
    // the value before the decrement: with moving = 2 the reads see 2, 1, 0 and answer "0", "0",
    // "100", which makes three queries until standstill. Later reads go below zero and keep
    // answering "100".
    auto left = std::make_shared<std::atomic<int>>(moving);
    c.set_opcode({0xDA, sim::kUnitAxis, "axis status word (scripted)",
                  [left](sim::Context&, const sim::Request&)
                  { return sim::Reply::ok(left->fetch_sub(1) > 0 ? "0" : "100"); }});
}

class OnlineDialogBase : public SimOnline
{
protected:
    void SetUp() override
    {
        SimOnline::SetUp();
        ASSERT_TRUE(go_online());
        dlg = new JogDialog("DF_JOG_TEST", parent_frame());
        ASSERT_TRUE(dlg->HasCore());
        // Going online and building the dialog may leave commands in the log; clearing it last
        // lets each test compare the whole log with exactly what its own events caused.
        clear();
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and dlg is still null if going
        // online was what failed.
        if (dlg)
        {
            // The window pointer has to be fetched while the dialog object still exists, because
            // the window is destroyed only after the object is deleted.
            GwCore* w = dlg->Core();
            delete dlg;
            if (w)
                w->destroy();
        }
        SimOnline::TearDown();
    }
    GwCore* ctl(const char* name) { return dlg->Core()->child(name); }

    JogDialog* dlg = nullptr;
};

TEST_F(OnlineDialogBase, SelectedAxisIsTheLastToggleThatIsOn)
{
    struct Case
    {
        // The expected axis is a bit value: X 1, Y 2, Z 4, U 8. With X and Z both on the answer is
        // 4, because the later toggle wins, and with no toggle on it falls back to 1.
        int x, y, z, u, axis;
    } cases[] = {{0, 0, 0, 0, 1}, {1, 0, 1, 0, 4}, {0, 1, 0, 0, 2}, {1, 1, 1, 1, 8}, {0, 0, 0, 1, 8}};
    for (const auto& c : cases)
    {
        ctl("TB_X")->set_value(c.x);
        ctl("TB_Y")->set_value(c.y);
        ctl("TB_Z")->set_value(c.z);
        ctl("TB_U")->set_value(c.u);
        EXPECT_EQ(c.axis, dlg->GetSelectedAxis()) << c.x << c.y << c.z << c.u;
    }
}

TEST_F(OnlineDialogBase, PressingForwardWithAxisYStopsWaitsForStandstillThenJogsAndReleaseStops)
{
    // The axis is set in the field, not through a toggle. It becomes the first digit of each
    // command, so the stop reads 297 here and 197 in the tests that leave the axis at 1.
    dlg->iAchse = 2;
    status_reads_moving(sim.controller(), 2);
    mouse(ctl("PB_VOR2"), GwSTATE_PRESSED);
    // The stop comes first, then the status word is asked until it reports standstill: two
    // scripted "moving" answers and a third that ends the wait. Only then does 295 start the jog.
    EXPECT_EQ("297 2DA 2DA 2DA 295", joined(commands()));
    EXPECT_EQ(0, dlg->iStatus);
    clear();
    mouse(ctl("PB_VOR2"), GwSTATE_RELEASED);
    EXPECT_EQ("297", joined(commands()));
}

TEST_F(OnlineDialogBase, MouseEventsThatAreNotTheLeftButtonSendNothing)
{
    mouse(ctl("PB_VOR2"), GwSTATE_PRESSED, 2);
    mouse(ctl("PB_RUECK2"), GwSTATE_RELEASED, 3);
    EXPECT_TRUE(commands().empty()) << joined(commands());
}

// bTastenFahrt separates the first press from its repeats. The first space sets it to 1 after the
// stop, query and jog; while it is 1 further spaces are ignored, and a different key sends the
// stop and sets it back to 0.
TEST_F(OnlineDialogBase, SpaceStartsTheJogOnceRepeatsSendNothingAnotherKeyStops)
{
    key(ctl("PB_RUECK2"), GwKEY_SPACE);
    EXPECT_EQ("197 1DA 196", joined(commands()));
    EXPECT_EQ(1, dlg->bTastenFahrt);
    clear();
    key(ctl("PB_RUECK2"), GwKEY_SPACE);
    key(ctl("PB_RUECK2"), GwKEY_SPACE);
    EXPECT_TRUE(commands().empty()) << joined(commands());
    key(ctl("PB_RUECK2"), GwKEY_RETURN);
    EXPECT_EQ("197", joined(commands()));
    EXPECT_EQ(0, dlg->bTastenFahrt);
}

TEST_F(OnlineDialogBase, SpaceOnAnotherControlDoesNothingAndActivatingAJogButtonStops)
{
    // The same key on the dialog window itself must not jog, since no direction belongs to it.
    key(dlg->Core(), GwKEY_SPACE);
    EXPECT_TRUE(commands().empty()) << joined(commands());
    key(ctl("PB_VOR2"), GwKEY_SPACE);
    clear();
    // the space key's release reaches the button as its activation
    ctl("PB_VOR2")->fire(GwCB_ACTIVATE);
    EXPECT_EQ("197", joined(commands()));
    EXPECT_EQ(0, dlg->bTastenFahrt);
    clear();
    // Shows that the stop belongs to the activation of a jog button and not to activation in
    // general.
    ctl("PB_OK")->fire(GwCB_ACTIVATE);
    EXPECT_TRUE(commands().empty()) << joined(commands());
}

TEST_F(OnlineDialogBase, LeavingAJogButtonSendsOneStopFromTheWorkerEvenAfterAFailure)
{
    // A leftover failure status must not suppress the stop. The worker's successful stop also sets
    // the status back to 0, as checked at the end.
    dlg->iStatus = 3; // an earlier transaction failed
    ctl("PB_VOR2")->fire(GwCB_LEAVE);
    ASSERT_TRUE(sim.controller().wait_for_commands(1, std::chrono::milliseconds(2000)));
    // The stop is sent from the worker, so the test first waits for one command. Two more passes
    // then give a job that wrongly stayed queued the chance to send a second stop, which the exact
    // comparison would catch.
    ASSERT_TRUE(worker_passes(2));
    EXPECT_EQ("197", joined(commands()));
    EXPECT_EQ(0, dlg->iStatus);
}

TEST_F(OnlineDialogBase, ALeaveWhilePollingRestsWaitsForTheNextPass)
{
    // With polling suspended the leave can only queue its job, so the count of 1 and the empty log
    // can be checked without racing the worker. After resuming, the job runs once and removes
    // itself.
    OThreadManager::SuspendPolling();
    ctl("PB_RUECK2")->fire(GwCB_LEAVE);
    EXPECT_EQ(1, OThreadManager::JobCount(true));
    EXPECT_TRUE(commands().empty());
    OThreadManager::ResumePolling();
    ASSERT_TRUE(sim.controller().wait_for_commands(1, std::chrono::milliseconds(2000)));
    ASSERT_TRUE(worker_passes(2));
    EXPECT_EQ("197", joined(commands()));
    EXPECT_EQ(0, OThreadManager::JobCount(true));
}

TEST_F(OnlineDialogBase, AnAxisThatNeverStandsStillIsStoppedAndReportedWithoutAJog)
{
    // The timeout is static and so shared by all dialogs. It is put back straight after the press,
    // before any assertion can leave the test early.
    const int kept = GwVwOnlineDlg::StandstillTimeoutMs;
    GwVwOnlineDlg::StandstillTimeoutMs = 300;
    status_reads_moving(sim.controller(), 1000000);
    mouse(ctl("PB_VOR2"), GwSTATE_PRESSED);
    GwVwOnlineDlg::StandstillTimeoutMs = kept;
    const auto c = commands();
    // At least three commands are needed: the first stop, one or more status queries, and the stop
    // sent when the wait gives up. The number of queries depends on timing, so only the first and
    // last entries are compared exactly.
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ("197", c.front());
    EXPECT_EQ("197", c.back());
    for (const auto& s : c)
        EXPECT_NE("195", s);
    EXPECT_EQ(GwVwOnlineDlg::kStatusNoStandstill, dlg->iStatus);
    bool told = false;
    for (const auto& s : gwtest::log())
        told |= s.resource == "MX_IBN_001";
    EXPECT_TRUE(told);
}

// A failed stop or standstill query never lets the jog start; the query is still sent, and
// the next press stops and asks again.
TEST_F(OnlineDialogBase, AFailedStopOrQueryKeepsTheJogFromStarting)
{
    // With reporting off, the provoked failures show up only in iStatus and in the command log.
    domain()->SetReportErrors(0);
    domain()->SetReportTimeouts(0);
    struct Case
    {
        const char* name;
        sim::Fault fault;
    } cases[] = {
        {"no answer to the stop", sim::Fault::no_answer({0x97, 1})},
        {"stop refused", sim::Fault::status_digit(3, {0x97, 1})},
        {"no answer to the query", sim::Fault::no_answer({0xDA, 1})},
        {"query refused", sim::Fault::status_digit(4, {0xDA, 1})},
    };
    for (auto& c : cases)
    {
        // Each case starts from status 0, so the nonzero value checked after the press comes from
        // its own fault.
        dlg->iStatus = 0;
        sim.inject(c.fault);
        mouse(ctl("PB_VOR2"), GwSTATE_PRESSED);
        EXPECT_EQ("197 1DA", joined(commands())) << c.name;
        EXPECT_NE(0, dlg->iStatus) << c.name;
        clear();
        // The fault has been used up by the first press, although clear_faults comes later, so
        // this press runs through to 195. It also shows that the failure status left behind does
        // not block a new attempt.
        mouse(ctl("PB_VOR2"), GwSTATE_PRESSED);
        EXPECT_EQ("197 1DA 195", joined(commands())) << c.name;
        mouse(ctl("PB_VOR2"), GwSTATE_RELEASED);
        sim.controller().clear_faults();
        clear();
    }
}

TEST_F(OnlineDialogBase, WithAPendingErrorTheJogDoesNotStart)
{
    domain()->SetReportErrors(0);
    sim.controller().raise_error(0x1234);
    mouse(ctl("PB_VOR2"), GwSTATE_PRESSED);
    // Only the absence of the jog command is required; which stop or query commands go out beside
    // it is left open.
    for (const auto& s : commands())
        EXPECT_NE("195", s);
}

// The release stops the axis even when the transaction before it failed.
TEST_F(OnlineDialogBase, TheReleaseStopIsSentAfterADeadLine)
{
    domain()->SetReportErrors(0);
    domain()->SetReportTimeouts(0);
    sim.controller().cut_line();
    mouse(ctl("PB_VOR2"), GwSTATE_PRESSED);
    EXPECT_EQ(-1, dlg->iStatus);
    // The line is restored but iStatus is still -1. The release has to send its stop regardless,
    // and its success brings the status back to 0.
    sim.controller().restore_line();
    clear();
    mouse(ctl("PB_VOR2"), GwSTATE_RELEASED);
    EXPECT_EQ("197", joined(commands()));
    EXPECT_EQ(0, dlg->iStatus);
    dlg->iStatus = 4;
    clear();
    // No space key jog is running here, yet both the other key and the button's activation send a
    // stop, one 197 each, despite the preset failure.
    key(ctl("PB_VOR2"), GwKEY_ESCAPE);
    ctl("PB_RUECK2")->fire(GwCB_ACTIVATE);
    EXPECT_EQ("197 197", joined(commands()));
}

TEST_F(OnlineDialogBase, AfterCommandHidesTheWindowAndDropsItsPollJobs)
{
    dlg->Core()->show();
    // Keeps the leave job in the queue, so that AfterCommand is what removes it. The two passes
    // after resuming then prove that no stop is sent late.
    OThreadManager::SuspendPolling();
    ctl("PB_VOR2")->fire(GwCB_LEAVE);
    ASSERT_EQ(1, OThreadManager::JobCount(true));
    dlg->AfterCommand();
    EXPECT_EQ(1, dlg->bBeendet);
    EXPECT_EQ(0, OThreadManager::JobCount(true));
    EXPECT_FALSE(dlg->Core()->is_visible());
    EXPECT_FALSE(dlg->Core()->is_enabled());
    OThreadManager::ResumePolling();
    ASSERT_TRUE(worker_passes(2));
    EXPECT_TRUE(commands().empty()) << joined(commands());
}

TEST_F(OnlineDialogBase, HandlersPauseTheWindowTimerAndRestartItWithItsPeriod)
{
    dlg->Core()->start_timer(250);
    mouse(ctl("PB_VOR2"), GwSTATE_PRESSED);
    EXPECT_EQ(250u, dlg->Core()->timer_period());
    // With the timer stopped beforehand the handler must leave it stopped: it restores the period
    // it found, 250 in the first half and 0 here, and does not start a timer of its own.
    dlg->Core()->stop_timer();
    mouse(ctl("PB_VOR2"), GwSTATE_RELEASED);
    EXPECT_EQ(0u, dlg->Core()->timer_period());
}

// The axis toggles follow what the connected controller can drive in an online dialog.
struct AxisCase
{
    const char* name;
    std::uint32_t version;
    std::array<int, 4> axes; // module of X, Y, Z, U
    std::array<int, 4> classCode;
    std::array<int, 4> enabled;
    // The bit value of the axis, as in GetSelectedAxis; 1 is also expected when no axis is
    // enabled.
    int chosen;
};

class AxisAvailability : public SimOnline, public ::testing::WithParamInterface<AxisCase>
{
protected:
    // Static because the model is needed as an argument for the base class, before this object is
    // built. The configured rack is copied from the found one, so the two agree.
    static sim::Model model(const AxisCase& c)
    {
        sim::Model m;
        m.version = c.version;
        m.found.axis_module = c.axes;
        m.found.axis_class = c.classCode;
        m.found.axis_kind = {4, 7, 4, 4};
        m.configured = m.found;
        return m;
    }
    AxisAvailability() : SimOnline(model(GetParam())) {}
};

TEST_P(AxisAvailability, DisablesWhatCannotBeDrivenAndChoosesTheFirstLeft)
{
    const AxisCase& c = GetParam();
    ASSERT_TRUE(go_online());
    auto* dlg = new JogDialog("DF_JOG_TEST", parent_frame());
    EXPECT_EQ(0, dlg->SelectFirstAvailableAxis());
    const char* names[4] = {"TB_X", "TB_Y", "TB_Z", "TB_U"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.enabled[i], dlg->Core()->child(names[i])->is_enabled()) << names[i];
    // The field and the toggles are checked separately, since jogging uses iAchse while
    // GetSelectedAxis reads the toggles.
    EXPECT_EQ(c.chosen, dlg->iAchse);
    EXPECT_EQ(c.chosen, dlg->GetSelectedAxis());
    GwCore* w = dlg->Core();
    delete dlg;
    w->destroy();
}

// The two middle cases differ in nothing but the version, one step apart: Y is enabled at 0x10482
// and chosen as 2, while at 0x10481 it is disabled and the choice moves on to Z, 4.
INSTANTIATE_TEST_SUITE_P(
    Controllers, AxisAvailability,
    ::testing::Values(AxisCase{"default rack", 0x10490, {15, 15, 12, 0}, {0, 4, 0, 0}, {1, 1, 0, 0}, 1},
                      AxisCase{"kind 3 from 0x482", 0x10482, {0, 15, 15, 0}, {0, 4, 0, 0}, {0, 1, 1, 0}, 2},
                      AxisCase{"kind 3 below 0x482", 0x10481, {0, 15, 15, 0}, {0, 4, 0, 0}, {0, 0, 1, 0}, 4},
                      AxisCase{"nothing drivable", 0x10481, {12, 15, 13, 0}, {0, 4, 0, 0}, {0, 0, 0, 0}, 1}),
    [](const auto& info)
    {
        // Test names may hold only letters, digits and underscores, so "nothing drivable" becomes
        // "nothing_drivable". The results must stay distinct.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(OnlineDialogLayout, AMissingAxisToggleIsStatusOneAndAMissingJogButtonIsNot)
{
    use_files();
    auto noU = std::make_unique<JogDialog>("DF_JOG_NO_U", parent_frame());
    EXPECT_EQ(1, noU->iStatus);
    EXPECT_EQ(nullptr, noU->gwCp_TB_U);
    EXPECT_EQ(nullptr, noU->gwCp_PB_RUECK2);
    // One failed look-up does not end the mapping: controls that the layout does have are still
    // found.
    EXPECT_NE(nullptr, noU->gwCp_PB_VOR2);
    // with a failed look-up the axis choice does nothing
    EXPECT_EQ(1, noU->SelectFirstAvailableAxis());
    EXPECT_EQ(1, noU->iAchse);
    // the view goes before its window: its end detaches from the window
    GwCore* w = noU->Core();
    noU.reset();
    w->destroy();
}
} // namespace
