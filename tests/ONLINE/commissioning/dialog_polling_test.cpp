// Each commissioning dialog rests the polling while it is open, from its menu command; once it is
// closed the polling runs again as before, however many dialogs came before it. What the worker
// would send later must go out at once meanwhile: the stop when the pointer leaves a held jog.
#include <gtest/gtest.h>

#include "tests/support/online_dialog_fixture.h"
#include "ONLINE/commissioning/kalib_dlg.h"
#include "ONLINE/commissioning/teach_dlg.h"
#include "ONLINE/link/thread_mgr.h"
#include "comm_fixture.h"

namespace
{
class DialogPolling : public onlinetest::SimLink
{
protected:
    void SetUp() override
    {
        SimLink::SetUp();
        // The controller is identified before any command, as each test sends its menu commands
        // straight to the domain.
        ASSERT_EQ(online->IdentifyController(), 0);
    }
};

// Suspending is counted, so a dialog that suspends once more than it resumes would leave the
// polling at rest for good. The count is compared with its value just before each dialog, which
// pins a difference on the dialog that caused it.
TEST_F(DialogPolling, ClosingACommissioningDialogLetsThePollingRunAgain)
{
    const struct
    {
        int command;
        const char* question;
        const char* dialog;
    } dialogs[] = {{730, "MX_I_063", "DF_IDENTIFIKATION"},
                   {720, "MX_I_065", "DF_TEACHEN"},
                   {729, "MX_I_065", "DF_KALIBRIEREN"},
                   {731, "MX_I_065", "DF_SCHRITTMOTOR"}};
    static GwCore* frame = gw_create(GwFRAME_CLASS, "TEST_POLLING_MAIN", nullptr);
    for (const auto& d : dialogs)
    {
        SCOPED_TRACE(d.dialog);
        const int before = OThreadManager::SuspendCount();
        // Stays -1 when the dialog never opens, and the comparison after it then fails.
        int during = -1;
        // Both answers are laid ready beforehand, because ControlAktiviert returns only after the
        // dialog has closed. Result 8 accepts the question; the callback reads the count while the
        // dialog is open and then ends it through its own button.
        gwtest::respond_result(d.question, 8);
        gwtest::respond(d.dialog,
                        [&](GwCore* w)
                        {
                            during = OThreadManager::SuspendCount();
                            GwEvent e(GwCB_ACTIVATE);
                            w->child("PB_BEENDEN")->fire(e);
                        });
        GwEvent e(GwCB_ACTIVATE);
        domain()->ControlAktiviert(d.command, frame, &e, GwUD());
        EXPECT_GT(during, before) << "the dialog ran with the polling at rest";
        EXPECT_EQ(OThreadManager::SuspendCount(), before);
    }
}

TEST_F(DialogPolling, ThePointerLeavingAHeldJogButtonStopsTheAxisAtOnce)
{
    // With a refresh only every 60 seconds, no periodic query gets into the log between clearing
    // and reading it; the check accepts nothing but "197".
    GwVwTeachDlg::RefreshMs = 60000;
    GwVwKalibDlg::RefreshMs = 60000;
    const struct
    {
        int command;
        const char* dialog;
    } dialogs[] = {{720, "DF_TEACHEN"}, {729, "DF_KALIBRIEREN"}};
    static GwCore* frame = gw_create(GwFRAME_CLASS, "TEST_LEAVE_MAIN", nullptr);
    for (const auto& d : dialogs)
    {
        SCOPED_TRACE(d.dialog);
        std::string sent;
        // Neither this value nor the empty string is an expected result, so a dialog that never
        // opens fails both checks.
        int jog = -2;
        gwtest::respond_result("MX_I_065", 8);
        gwtest::respond(d.dialog,
                        [&](GwCore* w)
                        {
                            GwEvent press(GwCB_BUTTON);
                            press.set_button(1);
                            press.set_state(GwSTATE_PRESSED);
                            w->child("PB_VOR2")->fire(press);
                            // Takes the commands of the press out of the log. No release follows,
                            // so the stop can only come from the pointer leaving.
                            sim.controller().clear_log();
                            GwEvent leave(GwCB_LEAVE);
                            w->child("PB_VOR2")->fire(leave);
                            sent = commtest::joined(commands());
                            jog = with_model([](sim::Model& m) { return m.axes[0].jog; });
                            GwEvent end(GwCB_ACTIVATE);
                            w->child("PB_BEENDEN")->fire(end);
                        });
        GwEvent e(GwCB_ACTIVATE);
        domain()->ControlAktiviert(d.command, frame, &e, GwUD());
        EXPECT_EQ(sent, "197");
        EXPECT_EQ(jog, 0);
    }
    // The periods are static and outlast the dialogs, so the tests that follow would otherwise run
    // with the 60 seconds.
    GwVwTeachDlg::RefreshMs = 500;
    GwVwKalibDlg::RefreshMs = 300;
}
} // namespace
