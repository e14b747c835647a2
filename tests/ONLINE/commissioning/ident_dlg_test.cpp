// The identification dialog as the online menu opens it, against the simulated controller: the
// confirmation, the loads shown, a run with its progress and valve voltage to its message, and
// the payload and the controller's dialog mode afterwards.
#include <gtest/gtest.h>

#include "comm_fixture.h"
#include "ONLINE/commissioning/ident_dlg.h"
#include "tests/support/online_dialog_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/wait_events.h"

namespace
{
using namespace dialogtest;

constexpr int kCmdIdentificationMenu = 730;

class IdentDialog : public onlinetest::OnlineDialogTest
{
protected:
    void SetUp() override
    {
        OnlineDialogTest::SetUp();
        with_model(
            [](sim::Model& m)
            {
                m.axes[0].pairs[0x36][-1].number = 10.0;
                m.axes[0].pairs[0x30][-1].number = 1.5;
                m.commissioning.axes[0].ident.step = 0x4000;
            });
    }
    // The menu command chosen; the question is the test's to answer.
    void open() { choose(kCmdIdentificationMenu); }
};

TEST_F(IdentDialog, TheMenuCommandRunsAnIdentificationToItsEndAndRestoresThePayload)
{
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
            gw_grab_png(w, (shots() + "/ident_idle.png").c_str());
            fire(w->child("PB_STARTSTOP"), GwCB_ACTIVATE);
            EXPECT_FALSE(w->child("TB_1")->is_enabled()) << "no choice while it runs";
            EXPECT_TRUE(tamtest::WaitWithEvents([&] { return !w->child("LB_3")->text().empty(); }));
            EXPECT_EQ(w->child("LB_3")->text(), "7.5000 V   ");
            sawProgress = w->child("PI_IDENT")->is_visible() != 0;
            gw_grab_png(w, (shots() + "/ident_running.png").c_str());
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
    EXPECT_DOUBLE_EQ(with_model([](sim::Model& m) { return m.axes[0].pairs[0x36][-1].number; }), 10.0);
}

TEST_F(IdentDialog, DecliningTheConfirmationOpensNothing)
{
    gwtest::respond_result("MX_I_063", 15);
    open();
    EXPECT_FALSE(shown("DF_IDENTIFIKATION"));
    EXPECT_TRUE(commands().empty());
}
// Another axis: the payload goes back to the axis chosen so far and the new one's loads are shown;
// clicking the chosen axis again leaves it chosen, as in the other online dialogs.
TEST_F(IdentDialog, AnotherAxisGetsItsOwnLoadsAndOneAxisStaysChosen)
{
    gwtest::respond_result("MX_I_063", 8);
    with_model([](sim::Model& m) { m.axes[1].pairs[0x36][-1].number = 4.0; });
    bool ran = false;
    gwtest::respond("DF_IDENTIFIKATION",
                    [&](GwCore* w)
                    {
                        ran = true;
                        GwCore* x = w->child("TB_X");
                        GwCore* y = w->child("TB_Y");
                        ASSERT_TRUE(x->value());
                        ASSERT_TRUE(y->is_enabled());
                        const std::size_t mark = commands().size();
                        tamtest::Click(y);
                        EXPECT_TRUE(y->value());
                        EXPECT_FALSE(x->value());
                        EXPECT_DOUBLE_EQ(w->child("FB_NUTZLAST")->dvalue(), 4.0);
                        const std::string sent = joined(since(commands(), mark));
                        EXPECT_EQ(sent.rfind("137", 0), 0u) << "X's payload back first: " << sent;
                        EXPECT_NE(sent.find("236"), std::string::npos) << sent;
                        tamtest::Click(y);
                        EXPECT_TRUE(y->value()) << "one axis stays chosen";
                        EXPECT_FALSE(x->value());
                        EXPECT_DOUBLE_EQ(w->child("FB_NUTZLAST")->dvalue(), 4.0);
                        tamtest::Click(w->child("PB_BEENDEN"));
                    });
    open();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(gwtest::unanswered().empty());
}
// A run starts only on a stop the controller confirmed: with the stop unanswered nothing moves,
// neither the dialog mode nor the identification itself is asked for.
TEST_F(IdentDialog, AnUnansweredStopStartsNoRun)
{
    gwtest::respond_result("MX_I_063", 8);
    std::string sent;
    bool ran = false;
    gwtest::respond("DF_IDENTIFIKATION",
                    [&](GwCore* w)
                    {
                        ran = true;
                        sim.controller().clear_log();
                        sim.controller().inject(sim::Fault::no_answer({0xC0, 1}, -1));
                        gwtest::respond_result("MX_I_017", 15);
                        tamtest::Click(w->child("PB_STARTSTOP"));
                        sent = joined(commands());
                        sim.controller().clear_faults();
                        if (w->is_visible())
                            tamtest::Click(w->child("PB_BEENDEN"));
                    });
    open();
    ASSERT_TRUE(ran);
    EXPECT_NE(sent.find("1C0"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("1F71"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("169"), std::string::npos) << sent;
}
} // namespace
