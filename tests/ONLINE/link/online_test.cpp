// Going online and offline against the simulated controller: the rate sequence, the
// identification record, the monitor, the status bar, the configuration-mismatch dialog.
#include "link_fixture.h"

#include <algorithm>

#include <QTest>
#include <QWidget>

#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/views/konfigfehler_dlg.h"
#include "ONLINE/link/views/comport.h"
#include "ONLINE/link/views/onlinestatusbar.h"

namespace linktest
{
namespace
{
using OnlineTest = SimLink;

// The kit's text area keeps line ends as LF.
std::string text_of(GwCore* c)
{
    std::string t = c->text().c_str(), out;
    // A CR is dropped only when an LF follows, so "a\r\nb" becomes "a\nb" while a lone CR survives
    // for the test to see.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n'))
            out += t[i];
    return out;
}

// Returns v.size() when the text is absent. Callers therefore write "less than size" for a command
// that was sent and "equal to size" for one that was not. Passing from skips earlier occurrences.
std::size_t index_of(const std::vector<std::string>& v, const std::string& s, std::size_t from = 0)
{
    for (std::size_t i = from; i < v.size(); ++i)
        if (v[i] == s)
            return i;
    return v.size();
}

// One full round trip: the link starts at 9600, switches with 1FA2, identifies the controller and
// returns to 9600. The order of the logged commands is checked along with the final record.
TEST_F(OnlineTest, ComesUpAt9600MovesTo38400AndIdentifies)
{
    ASSERT_EQ(go_online(38400), 1);
    EXPECT_EQ(online->Driver().LGETBAUDRATE(), 38400);
    EXPECT_EQ(sim.controller().line().baud, 38400);
    const auto c = commands();
    const std::size_t fa = index_of(c, "1FA2");
    // This has to be an ASSERT: the next lines index the log relative to fa, and with 1FA2 absent
    // fa would equal c.size().
    ASSERT_LT(fa, c.size());
    EXPECT_EQ(c[0], "102");
    EXPECT_EQ(c[fa - 1].rfind("1FC", 0), 0u);     // the version word goes first
    // The search starts at fa, because the 102 at position 0 would otherwise satisfy it without
    // any query after the switch.
    EXPECT_LT(index_of(c, "102", fa), c.size());  // asked again at the new rate
    EXPECT_LT(index_of(c, "1FC1,450"), c.size()); // firmware 0x490 > 0x462

    ControllerInfo info;
    online->GetControllerInfo(&info);
    // A copy of the simulator's model supplies the expected values, so the checks follow the
    // model's defaults instead of repeating them here.
    const sim::Model m = sim.controller().snapshot();
    EXPECT_EQ(info.valid, 1);
    EXPECT_EQ(info.Firmware(), 0x490);
    EXPECT_EQ(info.slotModule[0], 15);
    EXPECT_EQ(info.slotModule[1], m.found.slot[0]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(info.axisModule[i], m.found.axis_module[i]) << i;
    EXPECT_EQ(info.axisClass[0], 1); // class code 0
    EXPECT_EQ(info.axisClass[1], 3); // class code 4
    EXPECT_EQ(info.anyAxisInterface, 1);
    EXPECT_EQ(info.anyStepper, 1);
    EXPECT_EQ(info.anyClass3, 1);
    // The record holds signed words and the model unsigned ones; the cast lets a word with its top
    // bit set compare equal.
    EXPECT_EQ(info.moduleWordA, static_cast<std::int32_t>(m.found.module_word_a()));
    EXPECT_STREQ(info.versionText, m.version_text.c_str());
    EXPECT_EQ(info.processorSerial[0], static_cast<std::int32_t>(m.processor_serial[0]));
    EXPECT_NE(online->PollingManager(), nullptr);

    // Offline: back to 9600 on both sides, no worker.
    sim.controller().clear_log();
    EXPECT_EQ(online->GoOffline(nullptr, nullptr, GwUD()), 1);
    EXPECT_EQ(online->PollingManager(), nullptr);
    const auto off = commands();
    EXPECT_LT(index_of(off, "1FA0"), off.size());
    EXPECT_LT(index_of(off, "1FB0"), off.size());
    EXPECT_EQ(sim.controller().line().baud, 9600);
}

TEST_F(OnlineTest, At9600NothingIsSwitched)
{
    // The configured rate equals the one the simulator starts at, so going online must succeed
    // without the switch command appearing anywhere in the log.
    ASSERT_EQ(go_online(9600), 1);
    const auto c = commands();
    EXPECT_EQ(index_of(c, "1FA2"), c.size());
    sim.controller().clear_log();
    EXPECT_EQ(online->GoOffline(nullptr, nullptr, GwUD()), 1);
    EXPECT_TRUE(commands().empty()); // leaving at 9600 sends nothing
}

class Online38400Controller : public SimLink
{
protected:
    // Here the simulated line starts at 38400 instead of 9600, so the link's opening attempt at
    // 9600 cannot be understood.
    Online38400Controller() : SimLink(sim::Model{}, {38400, 'e'}) {}
};

TEST_F(Online38400Controller, ARateThatDoesNotAnswerFallsBackTo38400)
{
    // Configured 19200: nothing at 9600, nothing at 19200, then 38400 answers.
    ASSERT_EQ(go_online(19200), 1);
    // The driver's working rate and the configured one now differ: the fallback changes the first
    // to 38400 and leaves the setting at 19200.
    EXPECT_EQ(online->Driver().LGETBAUDRATE(), 38400);
    EXPECT_EQ(domain()->ConfiguredBaudRate(), 19200);
    EXPECT_TRUE(gwtest::log().empty()); // the controller answered at the last try
}

class LoaderOnlyController : public SimLink
{
protected:
    static sim::Model loader_only()
    {
        // Only the firmware flag departs from the default model; the line settings stay at the
        // fixture's 9600 with even parity.
        sim::Model m;
        m.no_firmware = true;
        return m;
    }
    LoaderOnlyController() : SimLink(loader_only()) {}
};

TEST_F(LoaderOnlyController, IsOfferedTheFirmwareAtEveryConfiguredRate)
{
    // The loader answers at 9600 only; the configured rate must not hide it.
    for (const long baud : {9600L, 19200L, 38400L})
    {
        // Clears the boxes of the previous round. Without it a MX_I_100 logged at 9600 would make
        // the checks for 19200 and 38400 pass by themselves.
        gwtest::reset();
        EXPECT_EQ(go_online(baud), 0) << baud;
        const auto& log = gwtest::log();
        EXPECT_TRUE(
            std::any_of(log.begin(), log.end(), [](const auto& e) { return e.resource == "MX_I_100"; }))
            << baud;
        EXPECT_TRUE(
            std::none_of(log.begin(), log.end(), [](const auto& e) { return e.resource == "MX_I_005"; }))
            << baud;
        EXPECT_EQ(online->PollingManager(), nullptr) << baud;
        // Every round must begin with the link closed and the line restored, since all three rates
        // share one simulator.
        go_offline();
        sim.controller().restore_line();
    }
}

TEST_F(OnlineTest, NoSectionMeansNoPortAndNoOnline)
{
    // Built by hand because the usual helper writes an [ONLINE] section, and this file must not
    // have one. Storing the object in the fixture's member lets TearDown pass it to go_offline.
    online = new OOnline(nullptr, GwString(write_ini("link_empty.ini", "[TAMSIO]\r\n").c_str()));
    G_op_Online = online;
    EXPECT_EQ(online->GoOnline(nullptr, nullptr, GwUD()), 0);
    ASSERT_EQ(gwtest::log().size(), 1u);
    EXPECT_EQ(gwtest::log()[0].resource, "MX_I_005");
    EXPECT_EQ(online->PollingManager(), nullptr);
}

TEST_F(OnlineTest, MonitorShowsTheTrafficWithTimes)
{
    // The comview entry both creates the monitor and sets its length limit, here 5000 characters.
    ASSERT_EQ(go_online(38400, "comview=5000\r\n"), 1);
    ASSERT_NE(G_op_ComPort, nullptr);
    EXPECT_EQ(G_op_ComPort->MaximumLength(), 5000);
    G_op_ComPort->Show(nullptr, nullptr, GwUD());
    ASSERT_NE(G_op_ComPort->TextControl(), nullptr);
    unsigned long v = 0;
    // Sends one version query whose traffic is easy to recognise: command 102, answer 102010490.
    online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0);
    ASSERT_TRUE(tamtest::WaitWithEvents(
        [] { return text_of(G_op_ComPort->TextControl()).find("102010490") != std::string::npos; }))
        << text_of(G_op_ComPort->TextControl());
    const std::string t = text_of(G_op_ComPort->TextControl());
    // Newest first: the answer above its command, each after its time column.
    const std::size_t answer = t.find("102010490\n"), command = t.find("102\n");
    ASSERT_NE(answer, std::string::npos);
    ASSERT_NE(command, std::string::npos);
    EXPECT_LT(answer, command);
    // A tab right before the answer shows that the time column precedes it, and the digit at
    // position 0 shows that the newest line starts with its time.
    EXPECT_EQ(t[answer - 1], '\t');
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(t[0])));
    EXPECT_LE(static_cast<int>(t.size()), 5000);
}

TEST(ComPort, LineForms)
{
    install_texts();
    gwtest::reset();
    // A length of 1 is requested, but the monitor reports 100, which acts as the lower limit. The
    // trimming check further down relies on this small size.
    auto* m = new GwVwComPort("DF_COM_WATCH", nullptr, 1);
    EXPECT_EQ(m->MaximumLength(), 100);
    m->Show(nullptr, nullptr, GwUD());
    ASSERT_NE(m->TextControl(), nullptr);
    // the time, the line and its value stand in columns
    EXPECT_EQ(m->TextControl()->tab_stops(), (std::vector<int>{25, 33}));
    // The hexadecimal digits after the colon are repeated in decimal in a third column: FF gives
    // 255. The CR and LF are not shown as text.
    m->LogComLine("?baud:FF\r\n");
    std::string t = text_of(m->TextControl());
    EXPECT_NE(t.find("\t?baud:FF\t255\n"), std::string::npos) << t;
    // A line consisting of nothing but CR would look empty, so the monitor names the character
    // instead.
    m->LogComLine("\r");
    t = text_of(m->TextControl());
    EXPECT_NE(t.find("\t'CR'\n"), std::string::npos) << t;
    // Without a line end the text must still appear as it is; no line break after it is required.
    m->LogComLine("x=y");
    t = text_of(m->TextControl());
    EXPECT_NE(t.find("\tx=y"), std::string::npos) << t;
    // Twenty lines of ten digits and a line end make 220 characters even without the times, well
    // over the limit of 100, so older text has to be dropped while a complete line remains.
    for (int i = 0; i < 20; ++i)
        m->LogComLine("1020123456\r");
    t = text_of(m->TextControl());
    EXPECT_LE(t.size(), 100u);
    EXPECT_NE(t.find("1020123456\n"), std::string::npos);
    // Logging off drops lines.
    m->DisableLogging();
    m->LogComLine("lost\r");
    EXPECT_EQ(std::string(m->TextControl()->text().c_str()).find("lost"), std::string::npos);
    // the Delete key pressed in the list clears it; another key does nothing
    auto* list = static_cast<QWidget*>(m->TextControl()->window());
    ASSERT_NE(list, nullptr);
    list->setFocus();
    // The End key is pressed first, while there is text, to prove that not just any key empties
    // the list.
    QTest::keyClick(list, Qt::Key_End);
    gw_process_events();
    EXPECT_FALSE(m->TextControl()->text().is_empty());
    QTest::keyClick(list, Qt::Key_Delete);
    gw_process_events();
    EXPECT_TRUE(m->TextControl()->text().is_empty());
    // Fetched while the view still exists, because the core is destroyed separately after the view
    // is deleted. The global pointer must be null afterwards, or later traffic would reach a
    // deleted monitor.
    GwCore* core = m->Core();
    delete m;
    core->destroy();
    EXPECT_EQ(G_op_ComPort, nullptr);
}

TEST(ComPort, RecordLinesAreSpacedInGroupsOfFourBytes)
{
    install_texts();
    auto* m = new GwVwComPort("DF_COM_WATCH", nullptr, 1000);
    m->Show(nullptr, nullptr, GwUD());
    // Thirty-six digits plus the line end are 37 characters. Eight hexadecimal digits make four
    // bytes, so the text splits into four groups of eight and a rest of four.
    const std::string rec = std::string(36, 'A') + "\n";
    ComMonitorHook(rec.c_str());
    const std::string t = text_of(m->TextControl());
    EXPECT_NE(t.find("AAAAAAAA AAAAAAAA AAAAAAAA AAAAAAAA AAAA\n"), std::string::npos) << t;
    ComMonitorHook((std::string(36, 'B') + "\n\n").c_str()); // 38: unchanged
    EXPECT_NE(std::string(m->TextControl()->text().c_str()).find(std::string(36, 'B')), std::string::npos);
    GwCore* core = m->Core();
    delete m;
    core->destroy();
}

class StatusBarTest : public SimLink
{
protected:
    // The bar is created before any test goes online, so it is already there when the link's state
    // changes and can start its poll from that change.
    void SetUp() override
    {
        SimLink::SetUp();
        frame = gw_def_mgr()->load(nullptr, "AF_LINKTEST", 1);
        ASSERT_NE(frame, nullptr);
        view = new FrameView(frame);
        bar = new PCtrlOnlineStatusBar("CN_ONLINE_STATUS", view);
    }
    void TearDown() override
    {
        // The link is closed first, while the bar still exists, so the poll has ended before the
        // bar and its view are deleted. The base TearDown closes the link again, so go_offline has
        // to accept a link that is already closed.
        go_offline();
        delete bar;
        delete view;
        SimLink::TearDown();
    }
    struct FrameView : public PCncptVw
    {
        // The base is constructed without a core and then attached to the loaded frame, which
        // gives the bar a parent view to sit in.
        explicit FrameView(GwCore* f) : PCncptVw(nullptr) { Attach(f); }
    };
    GwCore* frame = nullptr;
    FrameView* view = nullptr;
    PCtrlOnlineStatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, PollsWhileOnlineAndShowsThePendingError)
{
    // Before the link is up all five segments of the controller pane are light gray; the same loop
    // at the end checks that going offline brings this back.
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(bar->SegmentColour(0, s), PCtrlOnlineStatusBar::kLightGray);
    ASSERT_EQ(go_online(), 1);
    EXPECT_TRUE(bar->PollRegistered());
    EXPECT_TRUE(bar->PaneLive(1));  // X on the built-in interface
    EXPECT_FALSE(bar->PaneLive(4)); // no axis U
    // The error is raised only after the poll has been seen asking, so the red segment results
    // from a running poll and not from the start-up.
    ASSERT_TRUE(saw_command("1D50"));
    sim.controller().raise_error(0x13005);
    EXPECT_TRUE(
        tamtest::WaitWithEvents([&] { return bar->SegmentColour(0, 3) == PCtrlOnlineStatusBar::kRed; }));
    EXPECT_TRUE(gwtest::log().empty()); // no dialog from the bar's own queries
    online->GoOffline(nullptr, nullptr, GwUD());
    EXPECT_FALSE(bar->PollRegistered());
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(bar->SegmentColour(0, s), PCtrlOnlineStatusBar::kLightGray);
}

TEST_F(StatusBarTest, HiddenBarDoesNotPoll)
{
    // The flag is static and outlives the test, so it is reset at once. Resetting it after
    // go_online also shows that it counts at the moment of going online: the poll does not start
    // later by itself.
    PCtrlOnlineStatusBar::SetHidden(true);
    ASSERT_EQ(go_online(), 1);
    PCtrlOnlineStatusBar::SetHidden(false);
    EXPECT_FALSE(bar->PollRegistered());
    EXPECT_EQ(OThreadManager::JobCount(false), 0);
}

class ExtendedIoBar : public StatusBarTest
{
protected:
    static sim::Model extended()
    {
        sim::Model m;
        m.extra_presence_bits = 0x100;
        return m;
    }
    ExtendedIoBar()
    {
        // Replaces the whole model in the constructor, which runs before SetUp starts the
        // simulator, so the first identification already sees the extra presence bit.
        edit_model([&](sim::Model& m) { m = extended(); });
    }
};

TEST_F(StatusBarTest, IoQueriesWithoutExtendedIo)
{
    ASSERT_EQ(go_online(), 1);
    // Waiting for 15B2 lets the poll get far enough before the log is copied; 15B0 is then looked
    // up in that copy without a wait of its own.
    ASSERT_TRUE(saw_command("15B2"));
    const auto c = commands();
    EXPECT_NE(std::find(c.begin(), c.end(), "15B0"), c.end());
}

TEST_F(ExtendedIoBar, IoQueriesWithExtendedIo)
{
    ASSERT_EQ(go_online(), 1);
    // The counterpart of the case above: with the presence bit set, 15B13 and 15B16 are asked in
    // place of 15B0 and 15B2.
    ASSERT_TRUE(saw_command("15B16"));
    const auto c = commands();
    EXPECT_NE(std::find(c.begin(), c.end(), "15B13"), c.end());
}

TEST_F(StatusBarTest, ACycleCutShortByAMessageBoxShowsNoFaultColours)
{
    ASSERT_EQ(go_online(), 1);
    // Starts from a good cycle with X's segment enabled, so that finding it disabled at the end is
    // a real change.
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return bar->LastStatus() == 0 && bar->SegmentEnabled(1, 1); }));
    // The box opens right after a cycle began: every query of it is skipped, none answers.
    static std::atomic<int> asked;
    asked = 0;
    // the hooks change while the worker rests
    auto hooks = [](int (*shown)())
    {
        // The worker calls the hooks while it polls, so polling is suspended around the exchange
        // and resumed when all of them are in place.
        OThreadManager::SuspendPolling();
        install_texts(shown);
        OThreadManager::ResumePolling();
    };
    // The first call answers 0, which lets the cycle begin, and every later call answers 1, as if
    // a box were open. The hook is a plain function pointer and cannot capture, hence the static
    // counter.
    hooks([] { return asked++ == 0 ? 0 : 1; });
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return bar->LastStatus() == 1; }));
    // The condition is never true, so this simply runs events for 200 ms; its result is ignored on
    // purpose.
    tamtest::WaitWithEvents([] { return false; }, 200ms); // the bar paints what the cycle kept
    for (int p = 0; p < 5; ++p)
        for (int s = 0; s < 5; ++s)
        {
            EXPECT_NE(bar->SegmentColour(p, s), PCtrlOnlineStatusBar::kRed) << p << s;
            EXPECT_NE(bar->SegmentColour(p, s), PCtrlOnlineStatusBar::kYellow) << p << s;
        }
    EXPECT_FALSE(bar->SegmentEnabled(1, 1)); // X's words were not read
    // Puts back the link's own count, since otherwise the link would still believe a box is open
    // while TearDown goes offline.
    hooks(nullptr);
}

TEST_F(StatusBarTest, ACycleCutShortByAMissingReplyKeepsTheControllerPanesLastColours)
{
    ASSERT_EQ(go_online(), 1);
    // With reports off an unanswered query counts as a failure without opening a box, which would
    // hold up the poll.
    quiet();
    short_timeouts(60);
    // the controller is ready: segment 0 green; then the first query of three cycles gets no answer
    ASSERT_TRUE(
        tamtest::WaitWithEvents([&] { return bar->SegmentColour(0, 0) == PCtrlOnlineStatusBar::kGreen; }));
    // Three answers are withheld but the wait ends at two failures, so the colours are checked
    // during the disturbance, before the poll has recovered. Afterwards the status must return to
    // 0 on its own.
    sim.controller().inject(sim::Fault::no_answer({0x5B, 1}, 3));
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return PCtrlOnlineStatusBar::FailureCount() >= 2; }, 5000ms));
    EXPECT_EQ(bar->SegmentColour(0, 0), PCtrlOnlineStatusBar::kGreen) << "what was not read keeps its colour";
    EXPECT_FALSE(bar->SegmentEnabled(1, 1)) << "the axes' words are read anew every cycle";
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return bar->LastStatus() == 0; }, 5000ms));
    EXPECT_EQ(bar->SegmentColour(0, 0), PCtrlOnlineStatusBar::kGreen);
}

TEST_F(StatusBarTest, WatchdogTakesTheDisplayOfflineOnTheSeventhFailedCycle)
{
    ASSERT_EQ(go_online(), 1);
    quiet();
    short_timeouts(60);
    // The recorded command is shared by all cases of the program; a 601 left by an earlier one
    // would end the wait below too soon.
    g_deferred = 0;
    // A completed, successful cycle is the starting point. The failures counted later then all
    // come from the cut line.
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return bar->FailureCount() == 0 && bar->LastStatus() != -1; }));
    sim.controller().cut_line();
    // 601 is the command by which the poll asks the main window to go offline. It is only recorded
    // here, so the link object stays as the watchdog left it.
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return g_deferred == 601; }, 5000ms));
    EXPECT_FALSE(bar->PollRegistered());
    // Seven failed cycles in a row, and no cycle after the seventh.
    EXPECT_EQ(PCtrlOnlineStatusBar::FailureCount(), 7);
    EXPECT_EQ(OThreadManager::JobCount(false), 0);
    // Restored before TearDown, so that closing the link finds a line that answers.
    sim.controller().restore_line();
}

// With the link's reports on, a lost line is asked about once; its Cancel goes offline at once
// instead of asking again on every cycle. A new attempt that finds the line back polls on.
TEST_F(StatusBarTest, ALostLineIsAskedAboutOnceAndThenGoesOffline)
{
    ASSERT_EQ(go_online(), 1);
    short_timeouts(60);
    g_deferred = 0;
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return bar->FailureCount() == 0 && bar->LastStatus() != -1; }));
    // Counts the reconnect questions logged so far. The count runs through the whole test, so the
    // second part expects 2: one box for each cut.
    const auto boxes = []
    {
        int n = 0;
        for (const auto& s : gwtest::log())
            n += s.resource == "MX_I_017";
        return n;
    };
    // a new attempt while the line is back: the poll goes on
    gwtest::respond("MX_I_017",
                    [&](GwCore* box)
                    {
                        // The line is repaired inside the answer, before the result is set, so the
                        // new attempt that follows already meets a controller that replies.
                        sim.controller().restore_line();
                        box->set_result(kLinkAnswerReconnect);
                        box->hide();
                    });
    sim.controller().cut_line();
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return boxes() == 1 && bar->LastStatus() == 0; }, 5000ms));
    // Still 0: a successful new attempt must not ask the main window to go offline.
    EXPECT_EQ(g_deferred, 0);
    EXPECT_TRUE(bar->PollRegistered());
    // Cancel: offline, no second box
    for (int i = 0; i < 5; ++i)
        gwtest::respond_result("MX_I_017", 15);
    // Five Cancel answers are waiting although one should be used. If the question came up again
    // it would be answered and counted, and the final count of 2 would fail.
    sim.controller().cut_line();
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return g_deferred == 601; }, 5000ms));
    tamtest::WaitWithEvents([] { return false; }, 500ms); // no further cycle asks
    EXPECT_EQ(boxes(), 2);
    EXPECT_FALSE(bar->PollRegistered());
    sim.controller().restore_line();
}

TEST_F(OnlineTest, ConfigurationMismatchDialogListsBothSides)
{
    edit_model(
        [&](sim::Model& m)
        {
            // Module 2 sits in the second slot on the configured side and in the third on the
            // found side, where module 3 comes before it. The configured listing therefore needs a
            // gap row opposite M3.
            m.configured.slot = {12, 2, 0, 0, 0};
            m.found.slot = {12, 3, 2, 0, 0};
        });
    ASSERT_EQ(go_online(), 1);
    quiet();
    online->FormatHardwareText();
    const std::string left = online->ConfiguredHardwareText().c_str();
    const std::string right = online->FoundHardwareText().c_str();
    EXPECT_EQ(left.rfind("M15\n", 0), 0u) << left;
    EXPECT_NE(left.find("M12\n"), std::string::npos) << left;
    EXPECT_NE(left.find("M16\n"), std::string::npos) << left; // the gap lines the 2s up
    EXPECT_NE(right.find("M3\n"), std::string::npos) << right;

    int answer = -1;
    std::vector<int> rows;
    gwtest::respond("DF_MELDUNG",
                    [&](GwCore* w)
                    {
                        auto* dlg = dynamic_cast<GwVwKonfigFehlerDlg*>(GwView::ViewFromCore(w));
                        // A failed ASSERT inside the lambda leaves only the lambda, not the test.
                        ASSERT_NE(dlg, nullptr);
                        rows = dlg->HighlightedRows();
                        w->child("PB_YES")->fire(GwCB_ACTIVATE);
                    });
    // The responder has to be registered before this call, because the call returns only with the
    // dialog's answer: Yes gives 1.
    answer = domain()->ShowMessageWindow("Configuration differs. See below.");
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), 0), rows.end()); // the blank first row is equal
}

TEST(KonfigFehler, TextLayout)
{
    install_texts();
    // A sentence end becomes a line break and a line break in the input becomes a blank. The colon
    // followed by a blank stays inside its line, whereas the text ends with a break after "10:"
    // and the x is not shown.
    const GwString t = GwVwKonfigFehlerDlg::LayoutText("First. Second\nline: 10:x");
    EXPECT_STREQ(t.c_str(), "First.\nSecond line: 10:\n");
}
} // namespace
} // namespace linktest

namespace linktest
{
namespace
{
// Keeps the module rows of a listing and leaves out those indented by ten blanks, which carry axes
// or dashes. An empty row is kept, and a last line without a line end is still returned.
std::vector<std::string> module_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        if (line.rfind("          ", 0) != 0)
            out.push_back(line);
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

// One firmware version and the two commands that depend on it: whether the axis codes are asked
// for with 100 and whether 1FC1,450 is sent.
struct IdentCase
{
    std::uint32_t version;
    bool asksAxisCodes;
    bool sends450;
};

class IdentificationTest : public SimLink, public ::testing::WithParamInterface<IdentCase>
{
protected:
    static sim::Model model(std::uint32_t version)
    {
        sim::Model m;
        m.version = version;
        m.slave_version = version;
        return m;
    }
    // GetParam is already valid in the constructor, so the simulator is built with the version
    // under test.
    IdentificationTest() : SimLink(model(GetParam().version)) {}
};

TEST_P(IdentificationTest, ByFirmware)
{
    ASSERT_EQ(go_online(), 1);
    const auto c = commands();
    const std::size_t fa = index_of(c, "1FA2");
    // Comparing the presence of the command with the expected flag checks both directions: it must
    // be sent where expected and must not be where it is not.
    EXPECT_EQ(index_of(c, "100", fa) < c.size(), GetParam().asksAxisCodes);
    EXPECT_EQ(index_of(c, "1FC1,450", fa) < c.size(), GetParam().sends450);
    const ControllerInfo& in = online->Info();
    EXPECT_EQ(in.valid, 1);
    // The low twelve bits are the firmware number, so 0x00010462 gives 0x462.
    EXPECT_EQ(in.Firmware(), static_cast<int>(GetParam().version & 0xFFF));
    if (!GetParam().asksAxisCodes)
    {
        // Old firmware: the axes on the built-in interface come from the presence word.
        EXPECT_EQ(in.axisModule[0], 15);
        EXPECT_EQ(in.axisModule[1], 15);
        EXPECT_EQ(in.axisModule[2], 0);
    }
}

// 0x462 and 0x463 lie on either side of the limit for 1FC1,450, and 0x2FF is old enough that
// neither command is sent.
INSTANTIATE_TEST_SUITE_P(Firmware, IdentificationTest,
                         ::testing::Values(IdentCase{0x000102FF, false, false},
                                           IdentCase{0x00010462, true, false},
                                           IdentCase{0x00010463, true, true}),
                         [](const ::testing::TestParamInfo<IdentCase>& i)
                         {
                             // Test names may hold only letters, digits and underscores; this
                             // builds Fw2FF, Fw462 and Fw463.
                             char name[16];
                             std::snprintf(name, sizeof name, "Fw%X",
                                           static_cast<unsigned>(i.param.version & 0xFFF));
                             return std::string(name);
                         });

TEST_F(OnlineTest, NoAnswerToTheFirstQueryLeavesTheRecordInvalid)
{
    ASSERT_EQ(go_online(), 1);
    quiet();
    // The link is already up, so the one withheld answer hits the version query of the
    // identification started below. The log is cleared first because the earlier, successful
    // identification is in it too.
    sim.inject(sim::Fault::no_answer({0x02, 1}, 1));
    sim.controller().clear_log();
    online->IdentifyController();
    EXPECT_EQ(online->Info().valid, 0);
    // No slot was asked for its version.
    const auto c = commands();
    EXPECT_EQ(index_of(c, "A02"), c.size());
}

TEST_F(OnlineTest, OldFirmwareConfiguredModulesFromTheConfigurationWord)
{
    edit_model(
        [&](sim::Model& m)
        {
            m.version = 0x00010480;
            m.slave_version = 0x00010480;
            m.configured.slot = {1, 3, 0, 0, 0};
            m.found.slot = {1, 3, 0, 0, 0};
        });
    ASSERT_EQ(go_online(), 1);
    quiet();
    online->FormatHardwareText();
    const auto rows = module_lines(online->ConfiguredHardwareText().c_str());
    // Must stop the test if it fails, because the rows are read by index below.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "M15");
    EXPECT_EQ(rows[1], "M1");
    EXPECT_EQ(rows[2], "M3");
}
} // namespace
} // namespace linktest

namespace linktest
{
namespace
{
TEST_F(OnlineTest, AxesAreListedUnderTheModulesThatDriveThem)
{
    edit_model(
        [&](sim::Model& m)
        {
            // The configured side drives the first two axes from module 15 and the third from 12;
            // the found side has the second on 12 as well. Axes appear as T47, T48 and T49, and
            // the fourth, with module 0, is not listed.
            m.configured.axis_module = {15, 15, 12, 0};
            m.found.axis_module = {15, 12, 12, 0};
        });
    ASSERT_EQ(go_online(), 1);
    quiet();
    online->FormatHardwareText();
    const std::string sub = "          ";
    const std::string dash = sub + "- - - - - -";
    // the operating and diagnosis module of slot 2 drives no axis
    EXPECT_EQ(std::string(online->ConfiguredHardwareText().c_str()),
              "M15\n" + sub + "T47\n" + sub + "T48\nM12\n" + sub + "T49\nM1\n");
    EXPECT_EQ(std::string(online->FoundHardwareText().c_str()),
              "M15\n" + sub + "T47\n" + dash + "\nM12\n" + sub + "T48\n" + sub + "T49\nM1\n");
}
} // namespace
} // namespace linktest

namespace linktest
{
namespace
{
TEST_F(OnlineTest, EqualListingsHighlightNothingAndNoAnswersZero)
{
    ASSERT_EQ(go_online(), 1);
    quiet();
    online->FormatHardwareText();
    ASSERT_EQ(online->ConfiguredHardwareText(), online->FoundHardwareText());
    // The start values are ones the dialog cannot produce. If the responder never ran, rows would
    // still hold -1 and the check for an empty list would fail.
    std::vector<int> rows{-1};
    int count = -1;
    gwtest::respond("DF_MELDUNG",
                    [&](GwCore* w)
                    {
                        auto* dlg = dynamic_cast<GwVwKonfigFehlerDlg*>(GwView::ViewFromCore(w));
                        ASSERT_NE(dlg, nullptr);
                        rows = dlg->HighlightedRows();
                        count = w->child("STL_KONFIG")->item_count();
                        w->child("PB_NO")->fire(GwCB_ACTIVATE);
                    });
    EXPECT_EQ(domain()->ShowMessageWindow("Configuration differs."), 0);
    EXPECT_TRUE(rows.empty());
    // The list is filled even though nothing is highlighted, so the empty result above comes from
    // equal rows and not from an empty list.
    EXPECT_GT(count, 2);
}
} // namespace
} // namespace linktest
