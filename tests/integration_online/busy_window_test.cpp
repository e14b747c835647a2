// The transfer window as the user reads it when a transfer fails: the whole failure text stands
// in it, however long the step's name and the reason are. The case runs in a process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/user_input.h"

namespace
{
namespace fs = std::filesystem;

GwCore* item(const char* name)
{
    return G_op_MenuBar->HasItem(name, "SU_ONLINE");
}

int failure_text_stands_whole()
{
    sim::Model m;
    m.programs[1] = {0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (auto& pos : m.positions)
        pos = {0x10000000, 0x10000000, 0x10000000, 0x10000000};
    tamtest::ToolOnSim tool("integ_busy_text", m);
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    fs::create_directories(tool.dir / "projects");
    if (G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE") != 1)
        gwtest::choose(item("TI_ONLINE_MODUS"));
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    // a project to work on: what the controller holds
    gwtest::respond_file((tool.dir / "projects" / "b.prj").string());
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        tamtest::Type(w->child("EB_PROJEKT_TITEL"), "Busy");
                        tamtest::Click(w->child("PB_OK"));
                    });
    CHILD_CHECK(3, gwtest::choose(item("MI_PROJEKT_UPLOAD")));
    gw_process_events();
    // the controller turns every command down as busy: the position list's download fails
    gwtest::reset();
    tool.sim.controller().inject(sim::Fault::status_digit(1, {}, -1));
    std::string status;
    bool whole = false;
    gwtest::respond("DF_DOWNLOAD",
                    [&](GwCore* w)
                    {
                        GwCore* label = w->child("LB_STATUS");
                        status = label->text().str();
                        whole = gwtest::text_fits(label);
                        if (const char* dir = std::getenv("TAM_SCREENSHOTS"))
                            gwtest::grab_window(w, (std::string(dir) + "/busy_failure.png").c_str());
                        tamtest::Click(w->child("PB_OK"));
                    });
    gwtest::respond_result("MX_I_109", 8);
    CHILD_CHECK(4, gwtest::choose(G_op_MenuBar->HasItem("MI_POSITIONSLISTE_DOWNLOAD", "SU_ONLINE")));
    gw_process_events();
    tool.sim.controller().clear_faults();
    // the step, the reason the controller gave and what to do: all of it stands in the window
    CHILD_CHECK(10, status.find(OnlineText(110).c_str()) != std::string::npos);
    CHILD_CHECK(11, status.size() > 100);
    CHILD_CHECK(12, whole);
    return 0;
}

TEST(BusyWindow, AFailureTextStandsWholeInTheTransferWindow)
{
    TAM_IN_CHILD(failure_text_stands_whole);
}
} // namespace
