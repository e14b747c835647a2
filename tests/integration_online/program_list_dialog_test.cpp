// The program-list dialog as each of its menu entries opens it against the simulated controller:
// the side the mode does not take from is set off in colour, the rows the user clicks show
// selected (in the upload the project's rows cannot be), and the action works on those rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "DINPROG/dinfile.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "ONLINE/link/oonline.h"
#include "project/pdckprojekt.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/program_object.h"
#include "tests/support/tool.h"
#include "tests/support/user_input.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
using tamtest::Project;

// the description files' colour "col11"
constexpr const char* kSetOff = "#c0c000";

struct Case
{
    const char* item;
    const char* submenu;
    int mode;
    const char* takenFrom; // the list whose rows the action takes
    const char* other;
};

// What the dialog showed, read while it was open.
struct Seen
{
    bool ran = false;
    std::string container, window, otherList;
    bool rowsShown = false;     // the clicked rows show selected, the others not
    bool projectRowsOff = true; // upload: a click into the project's list selected nothing
    bool focusMoved = true;     // ... and sent the focus to the controller's list
    bool actionOffered = false;
};

bool selected(GwCore* list, int row)
{
    return gwtest::shown_colors(list, row).background != gwtest::shown_colors(list).background;
}

Seen run_dialog(const Case& c)
{
    Seen s;
    gwtest::respond("DF_PROGLIST",
                    [&](GwCore* w)
                    {
                        s.ran = true;
                        s.container = gwtest::shown_colors(w->child("CN_II")).background;
                        s.window = gwtest::shown_colors(w).background;
                        s.otherList = gwtest::shown_colors(w->child(c.other)).background;
                        GwCore* list = w->child(c.takenFrom);
                        if (c.mode == 3)
                        {
                            GwCore* project = w->child("SL_PROGRAMMLISTE");
                            gwtest::click_row(project, 0);
                            gw_process_events();
                            s.projectRowsOff = !selected(project, 0);
                            s.focusMoved = gwtest::focused() == list;
                        }
                        // the first and the last row: a click, then one with Ctrl held
                        const int last = list->item_count() - 1;
                        gwtest::click_row(list, 0);
                        gwtest::click_row(list, last, GwSTATE_CONTROL);
                        gw_process_events();
                        s.rowsShown =
                            last == 2 && selected(list, 0) && !selected(list, 1) && selected(list, 2);
                        s.actionOffered = w->child("PB_AKTION")->is_enabled();
                        tamtest::Click(w->child("PB_AKTION"));
                        if (w->is_visible())
                            tamtest::Click(w->child("PB_BEENDEN"));
                    });
    return s;
}

std::set<int> controller_programs(sim::PtyServer& sim)
{
    return sim.controller().with_model(
        [](sim::Model& m)
        {
            std::set<int> n;
            for (const auto& p : m.programs)
                n.insert(p.first);
            return n;
        });
}

int every_mode_from_its_menu()
{
    sim::Model m;
    m.restart_ms = 100;
    m.version = 0x00010465;
    m.programs[1] = tamtest::MakeProgramObject(4);
    m.programs[3] = tamtest::MakeProgramObject(7);
    m.programs[5] = tamtest::MakeProgramObject(5);
    tamtest::ToolOnSim tool("integ_proglist", m);
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    fs::create_directories(tool.dir / "projects");
    tamtest::SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    // the controller's programs in a new project
    gwtest::respond_file((tool.dir / "projects" / "list.prj").string());
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROJEKT_TITEL")->set_text("List");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    CHILD_CHECK(3, tamtest::Choose("MI_PROJEKT_UPLOAD", "SU_ONLINE") && Project());
    const fs::path folder = Project()->folder.c_str();
    for (int n : {1, 3, 5})
        fs::remove(folder / DinObjectFileName(n));

    const Case cases[] = {
        {"MI_PROGRAMME_UEBERSETZEN", "SU_UEBERSETZEN", 1, "SL_PROGRAMMLISTE", "SL_PROGRAMMLISTE_QMC"},
        {"MI_PROGRAMM_DOWNLOAD", "SU_ONLINE", 2, "SL_PROGRAMMLISTE", "SL_PROGRAMMLISTE_QMC"},
        {"MI_PROGRAMM_UPLOAD", "SU_ONLINE", 3, "SL_PROGRAMMLISTE_QMC", "SL_PROGRAMMLISTE"},
    };
    for (const Case& c : cases)
    {
        std::fprintf(stderr, "mode %d: %s\n", c.mode, c.item);
        gwtest::reset();
        gwtest::enable();
        tamtest::AnswerCompiler();
        for (const char* q :
             {"MX_I_106", "MX_I_107", "MX_I_108", "MX_A_018", "MX_A_019", "MX_I_111", "MX_W_003", "MX_W_005"})
            gwtest::respond_result(q, kAnswerOk);
        // the download goes to an empty controller; the upload offers three programs again
        tool.sim.controller().with_model(
            [&](sim::Model& s)
            {
                s.programs.clear();
                if (c.mode == 3)
                    for (int n : {1, 3, 5})
                        s.programs[n] = tamtest::MakeProgramObject(n + 2);
            });
        tool.sim.controller().clear_log();
        const Seen s = run_dialog(c);
        CHILD_CHECK(10, tamtest::Choose(c.item, c.submenu) && s.ran);
        if (s.container != (c.mode == 3 ? s.window : kSetOff) || s.otherList == kSetOff)
            std::fprintf(stderr, "container %s, window %s, other list %s\n", s.container.c_str(),
                         s.window.c_str(), s.otherList.c_str());
        // compile and download set the controller's side off; the upload leaves it all as it is
        CHILD_CHECK(11, s.container == (c.mode == 3 ? s.window : std::string(kSetOff)));
        // a list keeps its own colours inside the coloured container
        CHILD_CHECK(12, s.otherList != kSetOff);
        CHILD_CHECK(13, s.rowsShown && s.actionOffered);
        CHILD_CHECK(14, s.projectRowsOff && s.focusMoved);
        switch (c.mode)
        {
        case 1:
            CHILD_CHECK(20, fs::exists(folder / DinObjectFileName(1)) &&
                                fs::exists(folder / DinObjectFileName(5)) &&
                                !fs::exists(folder / DinObjectFileName(3)));
            break;
        case 2:
            CHILD_CHECK(21, controller_programs(tool.sim) == (std::set<int>{1, 5}));
            break;
        default:
            CHILD_CHECK(22, tamtest::Shown("MX_W_003") && !tool.sim.controller().commands().empty());
            break;
        }
        tamtest::PrintUnanswered();
        CHILD_CHECK(30, gwtest::unanswered().empty());
    }
    return 0;
}
} // namespace

TEST(ProgramListDialog, EachMenuEntryOpensItsModeColouredAndActsOnTheClickedRows)
{
    TAM_IN_CHILD(every_mode_from_its_menu);
}
