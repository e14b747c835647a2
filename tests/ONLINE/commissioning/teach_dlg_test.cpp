// The teach dialog as its openers run it against the simulated controller: the online menu's
// command on the controller's position registers, and the position list's teach entry writing the
// reached positions into the list; readings beyond the limit are refused with a message.
#include <gtest/gtest.h>

#include "comm_fixture.h"
#include "position_list.h"
#include "tests/support/online_dialog_fixture.h"
#include "DINPROG/poslist.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/commissioning/teach_dlg.h"
#include "tests/support/wait_events.h"

namespace
{
using namespace dialogtest;

constexpr int kCmdOptimiseMenu = 720;

class TeachDialog : public onlinetest::OnlineDialogTest
{
protected:
    void SetUp() override
    {
        OnlineDialogTest::SetUp();
        GwVwTeachDlg::RefreshMs = 60000; // the live display only when a test asks
    }
    void set_position(int axis, double v)
    {
        with_model([&](sim::Model& m) { m.axes[axis].position = v; });
    }
};

TEST_F(TeachDialog, TheMenuCommandTeachesTheControllersPositionRegisters)
{
    gwtest::respond_result("MX_I_065", 8);
    set_position(0, 42.5);
    bool ran = false;
    gwtest::respond(
        "DF_TEACHEN",
        [&](GwCore* w)
        {
            ran = true;
            GwCore* cb = w->child("CB_COMBOBOX");
            ASSERT_EQ(cb->item_count(), 100);
            EXPECT_EQ(cb->item_text(7), "@7");
            EXPECT_EQ(w->help_id(), "HLP_DF_OPTIMIEREN");
            // X, Y pneumatic, Z the stepper: all three offered, U not
            EXPECT_TRUE(w->child("TB_Z")->is_enabled());
            EXPECT_FALSE(w->child("TB_U")->is_enabled());

            std::size_t mark = commands().size();
            ASSERT_TRUE(gwtest::pick(cb, 7));
            EXPECT_EQ(since(commands(), mark), (std::vector<std::string>{"1907", "191", "291", "491"}));

            mark = commands().size();
            fire(w->child("PB_EINTRAGEN"), GwCB_ACTIVATE);
            EXPECT_EQ(w->child("LB_X")->text(), " &X  42.50");
            const auto entered = joined(since(commands(), mark));
            EXPECT_EQ(entered.rfind("1D1 1907 19242.5", 0), 0u) << entered;
            EXPECT_NE(entered.find("1907 492"), std::string::npos) << entered;

            // a single step of the stepper axis changes only the live display
            w->child("TB_Z")->set_value(1, 1);
            EXPECT_FALSE(w->child("TB_X")->value());
            mark = commands().size();
            fire(w->child("PB_VOR1"), GwCB_ACTIVATE);
            const auto step = since(commands(), mark);
            ASSERT_GE(step.size(), 4u);
            EXPECT_EQ(step.front(), "497");
            EXPECT_EQ(step[step.size() - 2], "49A");
            EXPECT_EQ(step.back(), "4D1");
            EXPECT_EQ(w->child("LB_POSITION")->text().c_str()[1], 'Z');
            EXPECT_EQ(w->child("LB_X")->text(), " &X  42.50");
            gw_grab_png(w, (shots() + "/teach_registers.png").c_str());

            mark = commands().size();
            fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
            EXPECT_TRUE(since(commands(), mark).empty()) << "closing sends nothing";
        });
    choose(kCmdOptimiseMenu);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(gwtest::unanswered().empty());
    // the register holds what was entered
    sim.controller().clear_log();
    KTeachLauf t(online);
    std::array<double, 4> back{};
    ASSERT_TRUE(t.ReadRegister(7, {true, false, false, false}, back));
    EXPECT_DOUBLE_EQ(back[0], 42.5);
}

TEST_F(TeachDialog, DecliningTheWarningOpensNothing)
{
    gwtest::respond_result("MX_I_065", 15);
    choose(kCmdOptimiseMenu);
    EXPECT_FALSE(shown("DF_TEACHEN"));
    EXPECT_TRUE(commands().empty());
}

// The axis jogs while the user holds the button; when the controller stops answering then, the
// dialog ends and the axis is not left running.
TEST_F(TeachDialog, AFailedReadingWhileAJogButtonIsHeldStopsTheAxisAndEndsTheDialog)
{
    gwtest::respond_result("MX_I_065", 8);
    GwVwTeachDlg::RefreshMs = 20;
    bool closed = false;
    gwtest::respond("DF_TEACHEN",
                    [&](GwCore* w)
                    {
                        gwtest::mouse(w->child("PB_VOR2"), gwtest::kMousePress, 1, 5, 5);
                        ASSERT_EQ(with_model([](sim::Model& m) { return m.axes[0].jog; }), 1);
                        sim.controller().inject(sim::Fault::no_answer({0xD1, 1}, -1));
                        closed = tamtest::WaitWithEvents([&] { return !w->is_visible(); },
                                                         std::chrono::milliseconds(10000));
                    });
    choose(kCmdOptimiseMenu);
    EXPECT_TRUE(closed) << "a failed reading ends the dialog";
    EXPECT_TRUE(shown("MX_I_017")) << "the link reports the controller gone";
    ASSERT_FALSE(commands().empty());
    EXPECT_EQ(commands().back(), "197") << joined(commands());
    EXPECT_EQ(with_model([](sim::Model& m) { return m.axes[0].jog; }), 0) << "the axis stands";
    sim.controller().clear_faults();
}

// The project's position list open in its window, taught through its teach entry.
class TeachListDialog : public TeachDialog
{
protected:
    void SetUp() override
    {
        TeachDialog::SetUp();
        ASSERT_NO_FATAL_FAILURE(positions.Open("teachdlg"));
        list = positions.list;
    }
    void TearDown() override
    {
        positions.Close();
        TeachDialog::TearDown();
    }
    // the list's teach entry: the concept hands itself to the project's command hook
    void teach_entry()
    {
        ASSERT_TRUE(PPrjGetDienste().projectCommand);
        ASSERT_TRUE(PPrjGetDienste().canTeachPositions && PPrjGetDienste().canTeachPositions());
        GwEvent e(GwCB_ACTIVATE);
        PPrjGetDienste().projectCommand(nullptr, 223, positions.frame, &e, GwUD(list));
    }

    commtest::OpenPositionList positions;
    PDCcKPositionsListeQMC400* list = nullptr;
};

TEST_F(TeachListDialog, TheListsEntryTeachesReachedPositionsIntoTheChosenRow)
{
    gwtest::respond_result("MX_I_065", 8);
    set_position(1, 55.25);
    set_position(0, 50.0);
    gwtest::respond("DF_TEACHEN",
                    [&](GwCore* w)
                    {
                        GwCore* cb = w->child("CB_COMBOBOX");
                        // the list's rows in order, without the free rows named "-"
                        EXPECT_EQ(cb->item_text(0), "POS0");
                        const int home = cb->item_pos("HOME"), pick = cb->item_pos("PICK");
                        EXPECT_EQ(home, 1);
                        EXPECT_EQ(pick, 2);
                        EXPECT_EQ(cb->item_pos("-"), -1);
                        EXPECT_EQ(w->help_id(), "HLP_DF_TEACHEN");
                        ASSERT_TRUE(gwtest::pick(cb, home));
                        EXPECT_EQ(w->child("LB_X")->text(), " &X  1.00");
                        EXPECT_EQ(w->child("LB_Z")->text(), " &Z  -");

                        // Y of HOME: the reached position goes in, X stays as the list has it
                        w->child("TB_Y")->set_value(1, 1);
                        fire(w->child("PB_EINTRAGEN"), GwCB_ACTIVATE);
                        EXPECT_EQ(w->child("LB_Y")->text(), " &Y  55.25");

                        // X of PICK in the relative display: shown from the zero, entered absolute
                        ASSERT_TRUE(gwtest::pick(cb, pick));
                        EXPECT_EQ(w->child("LB_Y")->text(), " &Y  20.00");
                        w->child("TB_X")->set_value(1, 1);
                        w->child("TB_RELATIV")->set_value(1, 1);
                        set_position(0, 62.5);
                        fire(w->child("PB_EINTRAGEN"), GwCB_ACTIVATE);
                        EXPECT_EQ(w->child("LB_X")->text(), " &X  12.50");
                        // the "&" marks the access key and is not shown
                        EXPECT_EQ(gwtest::shown_text(w->child("LB_X")), " X  12.50");
                        EXPECT_EQ(gwtest::shown_text(w->child("LB_Z")), " Z  30.00");
                        gw_grab_png(w, (shots() + "/teach_list.png").c_str());
                        w->child("TB_RELATIV")->set_value(0, 1);
                        EXPECT_EQ(w->child("LB_X")->text(), " &X  62.50") << "the stored position again";

                        // a reading beyond the limit is refused, with a message, and the row stays
                        gwtest::respond_result("MX_IBN_003", 8);
                        set_position(0, 12345.67);
                        fire(w->child("PB_EINTRAGEN"), GwCB_ACTIVATE);
                        EXPECT_TRUE(shown("MX_IBN_003"));
                        EXPECT_EQ(w->child("LB_X")->text(), " &X  62.50");
                        fire(w->child("PB_BEENDEN"), GwCB_ACTIVATE);
                    });
    teach_entry();
    EXPECT_TRUE(shown("DF_TEACHEN"));
    EXPECT_TRUE(gwtest::unanswered().empty());
    const PositionsSatz home = list->GetPosition(-1, "HOME");
    EXPECT_DOUBLE_EQ(home.dX, 1.0);
    EXPECT_DOUBLE_EQ(home.dY, 55.25);
    EXPECT_DOUBLE_EQ(home.dZ, teach::kNotSet);
    EXPECT_EQ(home.gwsText, "start");
    const PositionsSatz pick = list->GetPosition(-1, "PICK");
    EXPECT_DOUBLE_EQ(pick.dX, 62.5);
    EXPECT_DOUBLE_EQ(pick.dY, 20.0);
    EXPECT_DOUBLE_EQ(pick.dZ, 30.0);
}

TEST_F(TeachListDialog, TheLiveDisplayFollowsTheAxisAndALostLinkEndsTheDialog)
{
    gwtest::respond_result("MX_I_065", 8);
    GwVwTeachDlg::RefreshMs = 20;
    gwtest::respond("DF_TEACHEN",
                    [&](GwCore* w)
                    {
                        set_position(0, 33.0);
                        EXPECT_TRUE(tamtest::WaitWithEvents(
                            [&] { return w->child("LB_POSITION")->text() == " X  33.00"; }))
                            << w->child("LB_POSITION")->text().c_str();
                        sim.stop();
                        EXPECT_TRUE(tamtest::WaitWithEvents([&] { return !w->is_visible(); },
                                                            std::chrono::milliseconds(10000)))
                            << "a failed reading ends the dialog";
                    });
    teach_entry();
    EXPECT_TRUE(shown("DF_TEACHEN"));
}
} // namespace
