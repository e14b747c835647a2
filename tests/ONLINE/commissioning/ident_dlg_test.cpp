// The identification dialog as the online menu opens it, against the simulated controller: the
// confirmation, the loads shown, a run with its progress and valve voltage to its message, and
// the payload and the controller's dialog mode afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "comm_fixture.h"
#include "ONLINE/commissioning/ident_dlg.h"
#include "tests/support/wait_events.h"

namespace
{
using namespace commtest;

class IdentDialog : public SimOnline
{
protected:
    void SetUp() override
    {
        SimOnline::SetUp();
        sim.controller().with_model(
            [](sim::Model& m)
            {
                m.axes[0].pairs[0x36][-1].number = 10.0;
                m.axes[0].pairs[0x30][-1].number = 1.5;
                m.commissioning.axes[0].ident.step = 0x4000;
            });
        ASSERT_TRUE(go_online());
        clear();
    }
    void open()
    {
        // the menu entry of a main window
        static GwCore* frame = gw_create(GwFRAME_CLASS, "TEST_MAIN", nullptr);
        GwEvent e(GwCB_ACTIVATE);
        domain()->ControlAktiviert(kCmdIdentificationForTest, frame, &e, GwUD());
    }
    bool shown(const std::string& id)
    {
        for (const auto& s : gwtest::log())
            if (s.resource == id)
                return true;
        return false;
    }
    static constexpr int kCmdIdentificationForTest = 730;
};

void fire(GwCore* c, int reason)
{
    GwEvent e(reason);
    c->fire(e);
}

TEST_F(IdentDialog, TheMenuCommandRunsAnIdentificationToItsEndAndRestoresThePayload)
{
    const std::string shots = TAM_BIN_DIR "/../screens";
    std::filesystem::create_directories(shots);
    gwtest::respond_result("MX_I_063", 8);
    gwtest::respond_result("MX_I_074", 0);
    bool sawProgress = false;
    gwtest::respond(
        "DF_IDENTIFIKATION",
        [&](GwCore* w)
        {
            EXPECT_DOUBLE_EQ(w->child("FB_NUTZLAST")->dvalue(), 10.0);
            EXPECT_DOUBLE_EQ(w->child("FB_WERKZEUGLAST")->dvalue(), 1.5);
            EXPECT_EQ(w->child("FB_NUTZLAST")->suffix(), "kg");
            gw_grab_png(w, (shots + "/ident_idle.png").c_str());
            fire(w->child("PB_STARTSTOP"), GwCB_ACTIVATE);
            EXPECT_FALSE(w->child("TB_1")->is_enabled()) << "no choice while it runs";
            EXPECT_TRUE(tamtest::WaitWithEvents([&] { return !w->child("LB_3")->text().empty(); }));
            EXPECT_EQ(w->child("LB_3")->text(), "7.5000 V   ");
            sawProgress = w->child("PI_IDENT")->is_visible() != 0;
            gw_grab_png(w, (shots + "/ident_running.png").c_str());
            EXPECT_TRUE(tamtest::WaitWithEvents([&] { return w->child("TB_1")->is_enabled() != 0; }));
            fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
        });
    open();
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(shown("MX_I_074"));
    EXPECT_TRUE(gwtest::unanswered().empty());
    const auto c = commands();
    const std::string all = joined(c);
    EXPECT_NE(all.find("1C0"), std::string::npos) << "the axes are stopped first";
    EXPECT_NE(all.find("1F71"), std::string::npos);
    EXPECT_NE(all.find("169"), std::string::npos) << all;
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.back(), "1F70");
    EXPECT_DOUBLE_EQ(
        sim.controller().with_model([](sim::Model& m) { return m.axes[0].pairs[0x36][-1].number; }), 10.0);
}

TEST_F(IdentDialog, DecliningTheConfirmationOpensNothing)
{
    gwtest::respond_result("MX_I_063", 15);
    open();
    EXPECT_FALSE(shown("DF_IDENTIFIKATION"));
    EXPECT_TRUE(commands().empty());
}
} // namespace
