// The error handler against the controller: the retry dialog, a pending error read and shown
// with its text, the permitted range of a rejected command, the window lock.
#include "link_fixture.h"

#include "gw/gwtest.h"
#include "HAUPTFST/services/ladendlg.h"
#include "ONLINE/link/error_table.h"

namespace linktest
{
namespace
{
// Every test here starts with the link already online and with an empty log of message boxes, so
// the boxes counted are the test's own.
class ErrorsTest : public SimLink
{
protected:
    void SetUp() override
    {
        SimLink::SetUp();
        ASSERT_EQ(go_online(), 1);
        gwtest::reset();
    }
    // Returns the text of the first box with this id. If none was shown, the result is a marker
    // beginning with "<no", so a missing box makes a text search fail with a readable message and
    // can itself be tested for.
    std::string box_text(const char* id)
    {
        for (const auto& s : gwtest::log())
            if (s.resource == id)
                return s.text;
        return "<no " + std::string(id) + ">";
    }
};

TEST_F(ErrorsTest, LinkFailureRetrySucceedsOnceTheLineIsBack)
{
    domain()->SetReportErrors(0);
    // The fault is used up by one transmission. Button PB_9 sends the command again, the second
    // attempt is answered and the caller gets 0; the log then holds 1C0 twice.
    sim.inject(sim::Fault::no_answer({0xC0, 1}));
    gwtest::respond_button("MX_I_017", "PB_9");
    EXPECT_EQ(online->SendCommand(1, 0xC0, nullptr, nullptr), 0);
    ASSERT_EQ(gwtest::log().size(), 1u);
    EXPECT_EQ(gwtest::log()[0].resource, "MX_I_017");
    int c0 = 0;
    for (const auto& c : commands())
        if (c == "1C0")
            ++c0;
    EXPECT_EQ(c0, 2);

    // Not retried: the failure is the caller's.
    gwtest::reset();
    // A new fault is needed because the first is spent. With answer 15 there is no second attempt
    // and the caller gets -1.
    sim.inject(sim::Fault::no_answer({0xC0, 1}));
    gwtest::respond_result("MX_I_017", 15);
    EXPECT_EQ(online->SendCommand(1, 0xC0, nullptr, nullptr), -1);
}

TEST_F(ErrorsTest, PendingErrorIsReadAndShownWithItsText)
{
    sim.controller().raise_error(0x13005);
    gwtest::respond_result("MX_I_012", 8);
    gwtest::respond_result("MX_A_021", 17); // no reset
    unsigned long v = 0;
    // The query itself reports 15 once it runs into the pending error. On the way the error is
    // read with 1DB and shown, and then the reset question comes up, which is declined here.
    EXPECT_EQ(online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0), 15);
    const std::string t = box_text("MX_I_012");
    EXPECT_NE(t.find("controller error 13005"), std::string::npos) << t;
    EXPECT_NE(t.find("E61  00013005"), std::string::npos) << t;
    EXPECT_NE(box_text("MX_A_021").find("T362"), std::string::npos);
    bool read = false;
    for (const auto& c : commands())
        read = read || c == "1DB";
    EXPECT_TRUE(read);
}

TEST_F(ErrorsTest, ErrorThatNeedsNoQuestionResetsAtOnce)
{
    sim.controller().raise_error(0x12008);
    gwtest::respond_result("MX_I_012", 8);
    unsigned long v = 0;
    online->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0);
    // The marker of box_text() stands at position 0 only when the question was not shown. The
    // reset 1C6 must have gone out without it and have cleared the error in the controller.
    EXPECT_EQ(box_text("MX_A_021").rfind("<no", 0), 0u); // not asked
    bool reset = false;
    for (const auto& c : commands())
        reset = reset || c == "1C6";
    EXPECT_TRUE(reset);
    EXPECT_EQ(sim.controller().pending_error(), 0u);
}

// The value 500 lies above all three ranges, so each write is rejected. The limits are not known
// beforehand: for parameter 7012 they are read from the controller as 7112 and 7212, which the two
// commands at the end prove.
TEST_F(ErrorsTest, RejectedParameterWriteShowsItsPermittedRange)
{
    struct Case
    {
        double min, max;
        const char* shown;
    } cases[] = {
        {10, 100, "from 10 to 100"}, {0.05, 1.2, "from 0.05 to 1.20"}, {2.5, 7.5, "from 2.5 to 7.5"}};
    for (const auto& c : cases)
    {
        edit_model(
            [&](sim::Model& m)
            {
                m.axes[0].params[7112] = {c.min, false};
                m.axes[0].params[7212] = {c.max, false};
            });
        gwtest::reset();
        sim.controller().clear_log();
        long v = 500;
        int idx = 7012;
        // Reported to the user, the rejection counts as handled.
        EXPECT_EQ(online->SendIndexedValue(1, 0x2F, &idx, &v, 0), 0);
        const std::string t = box_text("MX_I_021");
        EXPECT_NE(t.find(c.shown), std::string::npos) << t;
        EXPECT_NE(t.find("T47:"), std::string::npos) << t;
        const auto cmds = commands();
        EXPECT_NE(std::find(cmds.begin(), cmds.end(), "12E7112"), cmds.end());
        EXPECT_NE(std::find(cmds.begin(), cmds.end(), "12E7212"), cmds.end());
    }
}

TEST(ErrorTable, RowsAndKeys)
{
    int rows = 0;
    // The table has no stored length; a row with key -1 ends it and is not counted among the 62. A
    // new row must go before that one.
    for (const ControllerErrorRow* r = ControllerErrorTable; r->key != -1; ++r)
        ++rows;
    EXPECT_EQ(rows, 62);
    ASSERT_NE(FindControllerErrorRow(7012), nullptr);
    EXPECT_EQ(FindControllerErrorRow(7012)->minSource, 7112);
    // A key without a row gives a null pointer, so a result must be tested before it is used.
    EXPECT_EQ(FindControllerErrorRow(7310), nullptr);
    ASSERT_NE(FindControllerErrorRow(0xE520), nullptr);
    EXPECT_EQ(FindControllerErrorRow(0xE520)->minSource400, 4203);
    EXPECT_EQ(FindControllerErrorRow(0xE1)->kind, 1);
}

// The lock is a counter: 0 raises it and 1 lowers it. Here it goes 1, 2, 1, 0, and the surplus
// release leaves it at 0 instead of making it negative, which would swallow the next lock.
TEST_F(ErrorsTest, OnlineWindowLockNests)
{
    domain()->EnableOnlineWindows(0);
    domain()->EnableOnlineWindows(0);
    domain()->EnableOnlineWindows(1);
    EXPECT_EQ(G_nOnlineWindowLock, 1);
    domain()->EnableOnlineWindows(1);
    EXPECT_EQ(G_nOnlineWindowLock, 0);
    domain()->EnableOnlineWindows(1);
    EXPECT_EQ(G_nOnlineWindowLock, 0);
}

TEST_F(ErrorsTest, PreconditionsAreReportedBeforeAnythingIsSent)
{
    // The default rack has axis interfaces and a stepper but no fieldbus module.
    sim.controller().clear_log();
    GwEvent act(GwCB_ACTIVATE);
    domain()->ControlAktiviert(739, nullptr, &act, GwUD());
    domain()->ControlAktiviert(721, nullptr, &act, GwUD());
    GwEvent val(GwCB_VALUE);
    domain()->ControlAktiviert(721, nullptr, &val, GwUD()); // wrong reason: nothing
    // An id that is not handled shows no box either, so four calls leave exactly two entries in
    // the log.
    domain()->ControlAktiviert(4711, nullptr, &act, GwUD());
    ASSERT_EQ(gwtest::log().size(), 2u);
    EXPECT_EQ(gwtest::log()[0].resource, "MX_I_024");
    EXPECT_EQ(gwtest::log()[1].resource, "MX_I_023");
    EXPECT_TRUE(commands().empty());
}

TEST_F(ErrorsTest, StopIsNotSentTwice)
{
    sim.controller().clear_log();
    GwEvent act(GwCB_ACTIVATE);
    // The flag is set by hand to imitate a stop that is still running; the same call sends 1C0
    // once the flag is down.
    domain()->m_stopInProgress = 1;
    domain()->ControlAktiviert(627, nullptr, &act, GwUD());
    EXPECT_TRUE(commands().empty());
    domain()->m_stopInProgress = 0;
    domain()->ControlAktiviert(627, nullptr, &act, GwUD());
    EXPECT_EQ(last_command(), "1C0");
}
} // namespace
} // namespace linktest

namespace linktest
{
namespace
{
// Shows and hides must be paired. The second show returns the same window and does not raise the
// window lock again; only the last hide removes the window, turns error reporting back on and
// frees the lock.
TEST_F(ErrorsTest, BusyWindowNestsAndSilencesControllerErrors)
{
    GwVwLadenStatusDlg* first = online->ShowBusyWindow(1, nullptr, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(online->ShowBusyWindow(1, nullptr, 0), first);
    EXPECT_EQ(domain()->GetReportErrors(), 0);
    EXPECT_EQ(G_nOnlineWindowLock, 1);
    EXPECT_EQ(online->ShowBusyWindow(0, nullptr, 0), first); // the inner hide keeps it
    EXPECT_EQ(online->ShowBusyWindow(0, nullptr, 0), nullptr);
    EXPECT_EQ(online->BusyWindow(), nullptr);
    EXPECT_EQ(domain()->GetReportErrors(), 1);
    EXPECT_EQ(G_nOnlineWindowLock, 0);
}
} // namespace
} // namespace linktest

namespace linktest
{
namespace
{
// Cuts the simulated restart to 100 ms so the reset tests need not wait long. It is a function
// because the finished model has to be handed to the base class constructor.
sim::Model quick_restart()
{
    sim::Model m;
    m.restart_ms = 100;
    return m;
}

class SystemResetTest : public SimLink
{
protected:
    SystemResetTest() : SimLink(quick_restart()) {}
    void SetUp() override
    {
        SimLink::SetUp();
        ASSERT_EQ(go_online(), 1);
        gwtest::reset();
    }
    // Compares the complete command text, so "100" does not match a longer command that only
    // begins with it. The search covers the log since it was last cleared.
    bool sent(const std::string& c)
    {
        const auto cmds = commands();
        return std::find(cmds.begin(), cmds.end(), c) != cmds.end();
    }
};

TEST_F(SystemResetTest, WithoutARequestAsksAndResetsWithoutAdopting)
{
    sim.controller().clear_log();
    gwtest::respond_result("MX_I_110", 8);
    GwEvent act(GwCB_ACTIVATE);
    domain()->ControlAktiviert(734, nullptr, &act, GwUD());
    ASSERT_FALSE(gwtest::log().empty());
    EXPECT_EQ(gwtest::log()[0].resource, "MX_I_110");
    EXPECT_FALSE(sent("109"));
    EXPECT_FALSE(sent("1F9")); // a plain restart, not a full one
}

TEST_F(SystemResetTest, RequestedWithDifferentAxesAdoptsTheFoundHardware)
{
    // Only the configured side is changed, so it no longer agrees with the axes the controller
    // finds. This difference, together with the request flag, leads to a different question than
    // the plain reset and to the adoption.
    edit_model([&](sim::Model& m) { m.configured.axis_module[3] = 12; });
    sim.controller().clear_log();
    gwtest::respond_result("MX_I_026", 8);
    domain()->m_resetRequested = 1;
    GwEvent act(GwCB_ACTIVATE);
    domain()->ControlAktiviert(734, nullptr, &act, GwUD());
    domain()->m_resetRequested = 0;
    ASSERT_FALSE(gwtest::log().empty());
    EXPECT_EQ(gwtest::log()[0].resource, "MX_I_026");
    EXPECT_TRUE(sent("100"));
    EXPECT_TRUE(sent("101"));
    EXPECT_TRUE(sent("109"));
    EXPECT_TRUE(sent("1F9")); // completed with a full restart
    // the FC word of master and slave in their two commands before the restart
    const auto c = commands();
    // Gives the position of the first match, or the size of the log if there is none. A missing
    // command thus counts as last and breaks the comparison in which it stands on the left; the
    // final line does this for AF9. So the chain proves presence as well as order, with the 1
    // commands complete before the A ones begin.
    const auto at = [&](const std::string& t) { return std::find(c.begin(), c.end(), t) - c.begin(); };
    EXPECT_LT(at("1FC0"), at("1FC0,0"));
    EXPECT_LT(at("1FC0,0"), at("1F9"));
    EXPECT_LT(at("1F9"), at("AFC0"));
    EXPECT_LT(at("AFC0"), at("AFC0,0"));
    EXPECT_LT(at("AFC0,0"), at("AF9"));
    EXPECT_LT(at("AF9"), static_cast<long>(c.size()));
}

TEST_F(SystemResetTest, RefusedConfirmationSendsNothing)
{
    sim.controller().clear_log();
    // With 17 as the answer, not even a preparing command may leave before the question is
    // settled.
    gwtest::respond_result("MX_I_015", 17);
    GwEvent act(GwCB_ACTIVATE);
    domain()->ControlAktiviert(735, nullptr, &act, GwUD());
    EXPECT_TRUE(commands().empty());
}
} // namespace
} // namespace linktest

namespace linktest
{
namespace
{
// One calling context with the error waiting in the controller and what reading it must yield.
struct PendingCase
{
    int context;
    std::uint32_t error;
    int result; // -1: the error number
    bool shown; // "MX_I_012" came up
    const char* name;
};

// Takes the parameter through WithParamInterface because SimLink is already a test fixture;
// TestWithParam would bring in the test base class a second time.
class PendingErrorTest : public SimLink, public ::testing::WithParamInterface<PendingCase>
{
};

TEST_P(PendingErrorTest, ByCallingContext)
{
    ASSERT_EQ(go_online(), 1);
    const PendingCase& c = GetParam();
    // Raised only after going online, so that ReadPendingError() is what finds it. The answers
    // below are prepared for all cases, including those where no box may appear.
    sim.controller().raise_error(c.error);
    gwtest::reset();
    gwtest::respond_result("MX_I_012", 8);
    gwtest::respond_result("MX_A_021", 17);
    const int r = online->ReadPendingError(nullptr, c.context, 1);
    // A result of -1 in the case stands for the error number itself, so 0x13001 is expected back
    // as 77825; a context that ignores the error gives 0.
    EXPECT_EQ(r, c.result == -1 ? static_cast<int>(c.error) : c.result);
    bool shown = false;
    std::string text;
    for (const auto& s : gwtest::log())
        if (s.resource == "MX_I_012")
        {
            shown = true;
            text = s.text;
        }
    EXPECT_EQ(shown, c.shown);
    if (c.shown && c.context <= 5)
    {
        EXPECT_EQ(text.rfind("T300\n\n", 0), 0u) << text; // the pending text goes first
    }
    // The flags are back as they were.
    EXPECT_EQ(domain()->GetReportErrors(), 1);
    EXPECT_EQ(domain()->GetReportTimeouts(), 1);
}

// The name comes from the case itself, so rows can be moved freely; each must stay unique and
// consist of letters, digits or underscores, as the test framework demands.
std::string pending_name(const ::testing::TestParamInfo<PendingCase>& i)
{
    return i.param.name;
}

// The last two rows separate results that look alike on screen: neither shows a box, but 725
// reports 0 while 9999 passes the error number on to its caller.
INSTANTIATE_TEST_SUITE_P(Contexts, PendingErrorTest,
                         ::testing::Values(PendingCase{0, 0x13001, -1, true, "FileCommandShows"},
                                           PendingCase{604, 0x4001, 0, false, "DownloadIgnoresMismatch"},
                                           PendingCase{613, 0x13001, 0, false, "UploadIgnores"},
                                           PendingCase{725, 0x13002, 0, false, "ValveTestIgnoresOthers"},
                                           PendingCase{9999, 0x13001, -1, false, "OtherContextOnlyReads"}),
                         pending_name);
} // namespace
} // namespace linktest
