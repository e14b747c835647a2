// Online > Upload > Programs against the simulated controller: the program-list dialog fetches the
// controller's directory under the transfer window, and while that window waits for Close after a
// failure, the main window's menus and tool bar take no command (a second transfer cannot start
// under it). In the upload, the project's list only shows; the controller's list is the one to
// choose from. Each case runs in a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "framework/toolbar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/link/oonline.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/user_input.h"
#include "tests/support/walk.h"

namespace
{
// The tool online with a new project of two programs and the controller's hardware uploaded.
int start(tamtest::ToolOnSim& tool)
{
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    CHILD_CHECK(2, tamtest::NewProject(tool.dir / "projects" / "up.prj", "Up"));
    CHILD_CHECK(3, tamtest::NewProgram(3, "Three") && tamtest::NewProgram(5, "Five"));
    tamtest::SetOnline(1);
    CHILD_CHECK(4, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(5, tamtest::Choose("MI_HARDWARE_UPLOAD", "SU_ONLINE"));
    CHILD_CHECK(6, tamtest::Offered("MI_PROJEKT_DOWNLOAD"));
    return 0;
}

sim::Model controllerWith(const std::vector<int>& numbers)
{
    sim::Model m;
    for (int n : numbers)
        m.programs[n] = std::vector<std::uint8_t>(20, 0);
    m.programs[numbers.front()][0] = 0x12;
    return m;
}

std::vector<std::string> rows(GwCore* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->item_count(); ++i)
        out.push_back(list->item_text(i).str());
    return out;
}

// A query of the status line's poll: its I/O records, task word, axis words and axis variable.
bool polled(const std::string& command)
{
    if (command.size() < 3)
        return false;
    const int opcode = std::stoi(command.substr(1, 2), nullptr, 16);
    return opcode == kOpReadIoRecord || opcode == kOpTaskWord || opcode == kOpAxisStatus ||
           opcode == kOpReadParameter;
}

int failed_directory_waits_and_locks_the_main_window()
{
    tamtest::ToolOnSim tool("integ_busy_lock", controllerWith({1, 7}));
    if (int r = start(tool))
        return r;
    // the controller turns every command down as busy: its directory does not come
    tool.sim.controller().inject(sim::Fault::status_digit(1, {}, -1));
    bool waited = false, menuTaken = true, stillOnline = false;
    std::string sentUnder;
    gwtest::respond("DF_DOWNLOAD",
                    [&](GwCore* w)
                    {
                        waited = true;
                        tool.sim.controller().clear_log();
                        const size_t boxes = gwtest::log().size();
                        menuTaken = gwtest::choose(tamtest::Item("MI_PROJEKT_DOWNLOAD"));
                        tamtest::Click(G_op_ToolBar->Button("TBT_ONLINE_MODUS"));
                        stillOnline = G_op_Online->IsOnline() && gwtest::log().size() == boxes;
                        // the status line's poll goes on under the window; nothing else may go out
                        for (const std::string& c : tool.sim.controller().commands())
                            if (!polled(c))
                                sentUnder += c + " ";
                        tamtest::Click(w->child("PB_OK"));
                    });
    int qmcRows = -1;
    gwtest::respond("DF_PROGLIST",
                    [&](GwCore* w)
                    {
                        qmcRows = w->child("SL_PROGRAMMLISTE_QMC")->item_count();
                        tamtest::Click(w->child("PB_BEENDEN"));
                    });
    CHILD_CHECK(10, tamtest::Choose("MI_PROGRAMM_UPLOAD", "SU_ONLINE"));
    tool.sim.controller().clear_faults();
    CHILD_CHECK(11, waited);
    CHILD_CHECK(12, !menuTaken);
    CHILD_CHECK(13, stillOnline);
    if (!sentUnder.empty())
        std::fprintf(stderr, "sent under the transfer window: %s\n", sentUnder.c_str());
    CHILD_CHECK(14, sentUnder.empty());
    CHILD_CHECK(15, qmcRows == 0);
    // Close gave the menus back
    CHILD_CHECK(16, tamtest::Offered("MI_PROJEKT_DOWNLOAD"));
    return 0;
}

int upload_chooses_from_the_controllers_list()
{
    tamtest::ToolOnSim tool("integ_prog_list", controllerWith({1, 7, 12}));
    if (int r = start(tool))
        return r;
    std::vector<std::string> qmc;
    bool projectKeepsNoSelection = false, actionOffFirst = false, actionOnAfterAll = false;
    gwtest::respond("DF_PROGLIST",
                    [&](GwCore* w)
                    {
                        GwCore* list = w->child("SL_PROGRAMMLISTE");
                        GwCore* controller = w->child("SL_PROGRAMMLISTE_QMC");
                        qmc = rows(controller);
                        actionOffFirst =
                            !w->child("PB_AKTION")->is_enabled() && !w->child("TB_ALLE")->is_enabled();
                        // a click into the project's list selects nothing there
                        tamtest::Click(list);
                        gwtest::key(list, GwKEY_DOWN);
                        projectKeepsNoSelection = list->selected_item_count() == 0;
                        tamtest::Click(w->child("TB_ALLEQMC"));
                        actionOnAfterAll =
                            controller->selected_item_count() == 3 && w->child("PB_AKTION")->is_enabled();
                        tamtest::Click(w->child("PB_BEENDEN"));
                    });
    CHILD_CHECK(10, tamtest::Choose("MI_PROGRAMM_UPLOAD", "SU_ONLINE"));
    CHILD_CHECK(11, qmc.size() == 3);
    CHILD_CHECK(12,
                qmc[0].rfind("01 ", 0) == 0 && qmc[1].rfind("07 ", 0) == 0 && qmc[2].rfind("12 ", 0) == 0);
    CHILD_CHECK(13, actionOffFirst);
    CHILD_CHECK(14, projectKeepsNoSelection);
    CHILD_CHECK(16, actionOnAfterAll);
    // the directory came under the transfer window, which closed by itself
    CHILD_CHECK(17, !tamtest::Shown("DF_DOWNLOAD") && !OOnline::BusyFrame());
    return 0;
}

TEST(ProgramListUpload, AFailedDirectoryWaitsForCloseAndTheMainWindowTakesNoCommandMeanwhile)
{
    TAM_IN_CHILD(failed_directory_waits_and_locks_the_main_window);
}

TEST(ProgramListUpload, TheControllersProgramsAreChosenAndTheProjectsOnlyShow)
{
    TAM_IN_CHILD(upload_chooses_from_the_controllers_list);
}
} // namespace
