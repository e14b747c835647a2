// Each commissioning dialog rests the polling while it is open, from its menu command; once it is
// closed the polling runs again as before, however many dialogs came before it.
#include <gtest/gtest.h>

#include "run_fixture.h"
#include "ONLINE/link/thread_mgr.h"

namespace
{
class DialogPolling : public runtest::SimRun
{
protected:
    void SetUp() override
    {
        SimRun::SetUp();
        ASSERT_EQ(online->IdentifyController(), 0);
    }
};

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
        int during = -1;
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
} // namespace
