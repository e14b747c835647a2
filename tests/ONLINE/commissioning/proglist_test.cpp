// Deleting programs from the controller's list: what is sent, what leaves the list, and what
// the user is told when the controller refuses one or the line dies partway.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "comm_fixture.h"
#include "ONLINE/commissioning/proglist_dlg.h"

namespace
{
using namespace commtest;

// The numbers have gaps, so a program's number never equals its row: program 5 stands in row 1.
// Mixing up the two would delete the wrong program and show in the tests.
sim::Model four_programs()
{
    sim::Model m;
    for (int n : {3, 5, 7, 9})
        m.programs[n] = std::vector<std::uint8_t>(20, 0); // one empty line each
    return m;
}

std::string shot(const char* name)
{
    std::filesystem::create_directories("shots");
    return std::string("shots/") + name;
}

class DeletePrograms : public SimOnline
{
protected:
    DeletePrograms() : SimOnline(four_programs()) {}
    void SetUp() override
    {
        SimOnline::SetUp();
        ASSERT_TRUE(go_online());
    }

    // Online > Delete programs, selecting the lines of `chosen` and pressing Delete; `left`
    // receives the lines the list still shows afterwards.
    void delete_through_the_menu(std::vector<int> chosen, std::vector<std::string>* left,
                                 const char* picture = nullptr)
    {
        gwtest::respond_result("MX_I_110", 8);
        // The handler is only registered here and runs when the dialog opens during the menu call
        // below. It copies chosen and the pointer left, so the caller's vector must live until
        // that call returns.
        gwtest::respond("DF_DELETEPRGLIST",
                        [=](GwCore* w)
                        {
                            GwCore* l = w->child("SL_PRGLIST");
                            // the first line clicked, the others added with Ctrl
                            unsigned mods = 0;
                            // Rows are clicked in list order, whatever the order in chosen. The
                            // first click has no modifier and starts a new selection; from then on
                            // Ctrl keeps the earlier rows selected.
                            for (int i = 0; i < l->item_count(); ++i)
                                for (int n : chosen)
                                    if (PCcVKDProgListenDlg::LineProgram(l->item_text(i)) == n)
                                    {
                                        gwtest::click_row(l, i, mods);
                                        mods = GwSTATE_CONTROL;
                                    }
                            if (picture)
                                gw_grab_png(w, shot(picture).c_str());
                            gwtest::respond_result("MX_A_015", 10);
                            w->child("PB_LOESCHEN")->fire(GwCB_ACTIVATE);
                            // The remaining lines are read before the closing button is fired,
                            // while the list control still exists.
                            for (int i = 0; i < l->item_count(); ++i)
                                left->push_back(l->item_text(i).c_str());
                            w->child("PB_BEENDEN")->fire(GwCB_ACTIVATE);
                        });
        // Drops earlier traffic, so the log holds only what the menu command and its dialog send.
        clear();
        GwEvent a(GwCB_ACTIVATE);
        domain()->ControlAktiviert(732, nullptr, &a, GwUD());
    }
    std::vector<int> stored()
    {
        // Looks into the simulated controller itself, so a test can compare what is really stored
        // with what the dialog still lists.
        return sim.controller().with_model(
            [](sim::Model& m)
            {
                std::vector<int> v;
                for (auto& [n, b] : m.programs)
                    v.push_back(n);
                return v;
            });
    }
    std::vector<int> listed(const std::vector<std::string>& lines)
    {
        std::vector<int> v;
        for (const auto& l : lines)
            v.push_back(PCcVKDProgListenDlg::LineProgram(GwString(l.c_str())));
        return v;
    }
    // Returns the first logged box of this name, or null if it was not shown; tests use the null
    // to prove that no message appeared.
    const gwtest::Shown* box(const char* name)
    {
        for (const auto& s : gwtest::log())
            if (s.resource == name)
                return &s;
        return nullptr;
    }
    // Keeps the delete commands and the 1C2 that follows them, leaving out the other traffic of
    // the dialog. A delete carries the program number after 181, so 1815 is program 5; rfind with
    // position 0 matches only at the start.
    std::string deletes()
    {
        std::vector<std::string> v;
        for (const auto& c : commands())
            if (c.rfind("181", 0) == 0 || c == "1C2")
                v.push_back(c);
        return joined(v);
    }
};

TEST_F(DeletePrograms, TheChosenProgramsAreDeletedAndLeaveTheList)
{
    std::vector<std::string> left;
    delete_through_the_menu({5, 7}, &left, "delete_programs.png");
    EXPECT_EQ("1815 1817 1C2", deletes());
    EXPECT_EQ((std::vector<int>{3, 9}), stored());
    EXPECT_EQ((std::vector<int>{3, 9}), listed(left));
    EXPECT_EQ(nullptr, box("MX_IBN_002"));
}

TEST_F(DeletePrograms, ARefusedProgramStaysListedAndTheUserHearsWhichWereDeleted)
{
    // The refusal meets the first delete, which is program 5. The run goes on: 7 is still deleted
    // and 1C2 still sent, so one refusal does not hold up the rest.
    sim.inject(sim::Fault::status_digit(3, {0x81, 1}, 1));
    std::vector<std::string> left;
    delete_through_the_menu({5, 7}, &left);
    EXPECT_EQ("1815 1817 1C2", deletes());
    EXPECT_EQ((std::vector<int>{3, 5, 9}), stored());
    EXPECT_EQ((std::vector<int>{3, 5, 9}), listed(left)) << "the refused one stays, the deleted one goes";
    ASSERT_NE(nullptr, box("MX_IBN_002"));
    EXPECT_NE(std::string::npos, box("MX_IBN_002")->text.find("Deleted: 7")) << box("MX_IBN_002")->text;
}

TEST_F(DeletePrograms, ADeadLinePartwayStopsTheDeletionAndKeepsWhatWasNotConfirmed)
{
    domain()->SetReportTimeouts(0);
    std::vector<std::string> left;
    // the first program goes; the line dies on the second
    sim::Fault f = sim::Fault::cut_in_answer({0x81, 1}, -1);
    // Lets the first matching delete pass, so 3 is answered normally and the cut falls on 5.
    f.skip = 1;
    sim.inject(f);
    delete_through_the_menu({3, 5, 7}, &left);
    EXPECT_EQ(std::string::npos, deletes().find("1C2")) << deletes();
    EXPECT_EQ(std::string::npos, deletes().find("1817")) << deletes();
    // Program 5 was sent but never confirmed, so it stays listed together with 7, which was not
    // sent at all. Only 3 is reported as deleted.
    EXPECT_EQ((std::vector<int>{5, 7, 9}), listed(left));
    ASSERT_NE(nullptr, box("MX_IBN_002"));
    EXPECT_NE(std::string::npos, box("MX_IBN_002")->text.find("Deleted: 3")) << box("MX_IBN_002")->text;
}

TEST_F(DeletePrograms, ARefusedConfirmationOrQuestionSendsNothing)
{
    // The answer 9 declines the first question, so nothing at all may be sent. The second half
    // accepts it with 8 and declines the confirmation inside the dialog instead.
    gwtest::respond_result("MX_I_110", 9);
    clear();
    GwEvent a(GwCB_ACTIVATE);
    domain()->ControlAktiviert(732, nullptr, &a, GwUD());
    EXPECT_TRUE(commands().empty()) << joined(commands());

    gwtest::respond_result("MX_I_110", 8);
    gwtest::respond("DF_DELETEPRGLIST",
                    [](GwCore* w)
                    {
                        gwtest::respond_result("MX_A_015", 9);
                        w->child("PB_LOESCHEN")->fire(GwCB_ACTIVATE);
                        w->child("PB_BEENDEN")->fire(GwCB_ACTIVATE);
                    });
    domain()->ControlAktiviert(732, nullptr, &a, GwUD());
    // Opening the dialog may cause traffic of its own, so here only the delete commands are
    // required to be missing.
    EXPECT_EQ("", deletes());
    EXPECT_EQ(4u, stored().size());
}

TEST(ProgramListLine, NumberIsReadBackFromTheLastTwoCharacters)
{
    use_files();
    // Covers both ends of the two-character range and both widths: 0 and 7 need one digit, 42 and
    // 99 fill both places.
    for (int n : {0, 7, 42, 99})
        EXPECT_EQ(n, PCcVKDProgListenDlg::LineProgram(PCcVKDProgListenDlg::LineText(n))) << n;
}
} // namespace
