// The pneumatic axis dialog's page transfers against the simulated controller: the press goes to
// the polling worker, an upload reaches the dialog only when it is complete, a download sends the
// fields as typed, and neither changes the axis's own set.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/wait_events.h"
#include "HAUPTFST/services/oparametermanager.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "axes/pccvkpachse.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwtest.h"
#include "hardware/pdckhardware.h"
#include "sim_session.h"

namespace
{
using namespace std::chrono_literals;
using P = PCcVKPAchse;

// Each case gets its own hardware tree, axis and dialog, while the session and its simulated
// controller are shared, so whatever a case does to the line or to the axis link has to be undone
// before the next one.
class AxisDialogSim : public SessionSuite
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base's one, so the base has to be called by name or the
        // shared session is not set up.
        SessionSuite::SetUpTestSuite();
        UseParameterService(TestFrame());
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_session && s_session->ok()) << "online with the simulated controller";
        sim().clear_faults();
        sim().restore_line();
        gwtest::reset();
        gwtest::enable();
        root = new PDCcKHardware(TestFrame(), nullptr, GwString(s_session->dir().c_str()), nullptr);
        PDCcKQMC400* c = root->CreateController(0);
        int codes[6] = {15, 12, 3, 0, 0, 0};
        c->SetzeCPUTyp(0, codes);
        // The cast gives null for any other kind of axis, so the check below catches a wrong type
        // as well as a missing axis.
        axis = dynamic_cast<PDCcKPAchse*>(c->strands[0]->AddAxis(GwString()));
        ASSERT_NE(nullptr, axis);
        ASSERT_EQ(1, axis->axisBit);
        dlg = new P(axis, GwString("DF_PACHSPARAMETER"), TestFrame());
        ASSERT_TRUE(dlg->HasCore());
        dlg->Core()->show();
        gw_process_events();
        GwCore* page = dlg->Core()->child("TP_ANALOG");
        ASSERT_TRUE(page->considered());
        page->activate();
        // the page's buttons come with the activation, which a loaded machine may deliver late
        ASSERT_TRUE(tamtest::WaitWithEvents(
            [&] { return dlg->pageUpload && dlg->pageUpload->parent()->parent() == page; }));
    }
    void TearDown() override
    {
        // The window is fetched while the dialog object still exists, because it is destroyed only
        // after that object. The hardware tree goes last, since the dialog was built on an axis
        // taken from it.
        GwCore* w = dlg ? dlg->Core() : nullptr;
        delete dlg;
        if (w)
            w->destroy();
        delete root;
        gw_process_events();
        sim().clear_faults();
        sim().restore_line();
        // A case that cut the line leaves the shared session offline. Going online comes after the
        // faults are cleared and the line is restored, otherwise the new connection would meet the
        // same fault.
        if (!s_session->online()->IsOnline())
            s_session->online()->GoOnline(nullptr, nullptr, GwUD());
        gwtest::reset();
    }
    // a press as the user makes it; true once the worker's transfer ended
    bool press(GwCore* button) { return PressTransfer(button, dlg->Core(), true); }
    // Reads the value at the controller's end, which shows whether a download really arrived,
    // apart from the dialog's copy and the project's set.
    double simParam(int index)
    {
        return sim().with_model([index](sim::Model& m) { return m.axes[0].params[index].number; });
    }
    PDCcKHardware* root = nullptr;
    PDCcKPAchse* axis = nullptr;
    P* dlg = nullptr;
};

TEST_F(AxisDialogSim, UploadFillsTheDialogAndDownloadSendsThePage)
{
    sim().with_model([](sim::Model& m) { m.axes[0].params[7001] = sim::Value{250.0, false}; });
    // Taken before any transfer and compared after both directions: 250 coming up and 12.5 going
    // down must each leave this number alone.
    const double own = axis->parameterSet->Find(0x2E2F, 7001)->AsDouble();
    ASSERT_TRUE(press(dlg->pageUpload));
    EXPECT_EQ(GwString("250.00"), dlg->Ctl(P::FB_POS_GAIN)->text());
    EXPECT_DOUBLE_EQ(250.0, dlg->WorkingCopy()->Find(0x2E2F, 7001)->AsDouble());
    EXPECT_DOUBLE_EQ(own, axis->parameterSet->Find(0x2E2F, 7001)->AsDouble());
    EXPECT_EQ(1, dlg->TransferChanged());

    dlg->Ctl(P::FB_POS_GAIN)->set_text("12.5");
    // The answer is queued before the press, because the press returns only when the transfer has
    // ended and the message comes up in between.
    gwtest::respond_result("MX_I_109", kAnswerOk);
    ASSERT_TRUE(press(dlg->pageDownload));
    EXPECT_DOUBLE_EQ(12.5, simParam(7001));
    EXPECT_DOUBLE_EQ(own, axis->parameterSet->Find(0x2E2F, 7001)->AsDouble());

    // Cancel after a transfer that left the copy different asks first
    gwtest::respond_result("MX_W_002", kAnswerCancel);
    // The queued answer to the question is Cancel, so the dialog must still be open afterwards.
    dlg->Cancel(nullptr, nullptr, GwUD());
    EXPECT_EQ(0, dlg->Closed());
}

TEST_F(AxisDialogSim, UploadThatBreaksOffChangesNothing)
{
    sim().with_model(
        [](sim::Model& m)
        {
            m.axes[0].params[7001] = sim::Value{77.0, false};
            m.axes[0].params[7002] = sim::Value{5.0, false};
        });
    const GwString gain = dlg->Ctl(P::FB_POS_GAIN)->text();
    sim().inject(sim::Fault::cut_in_answer(sim::Match{0x2E, -1}, 2));
    // True here means only that the transfer ended, not that it succeeded; the checks below tell
    // the difference.
    ASSERT_TRUE(press(dlg->pageUpload));
    EXPECT_EQ(gain, dlg->Ctl(P::FB_POS_GAIN)->text());
    // The copy still holds 10, the value from before the press; 77 here would mean that a partly
    // received upload had been taken over.
    EXPECT_DOUBLE_EQ(10.0, dlg->WorkingCopy()->Find(0x2E2F, 7001)->AsDouble());
    EXPECT_EQ(0, dlg->TransferChanged());
}

TEST_F(AxisDialogSim, DownloadOfABadNumberSendsNothing)
{
    const double before = simParam(7001);
    dlg->Ctl(P::FB_POS_GAIN)->set_text("12,5,");
    gwtest::respond_button("MX_I_147", "PB_8");
    // Fired directly instead of through press(), which waits for a transfer to end, while here
    // none may start.
    dlg->pageDownload->fire(GwCB_ACTIVATE);
    bool shown = false;
    // Events are handled every 5 ms until the message has been logged, for at most 10 seconds, so
    // a slow machine does not fail the case and a missing message does not hang it.
    for (auto limit = std::chrono::steady_clock::now() + 10s;
         !shown && std::chrono::steady_clock::now() < limit;)
    {
        gw_process_events();
        for (const gwtest::Shown& b : gwtest::log())
            shown = shown || b.resource == "MX_I_147";
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(shown);
    EXPECT_DOUBLE_EQ(before, simParam(7001));
    EXPECT_TRUE(dlg->Core()->child("PB_OK")->is_enabled());
}
} // namespace
