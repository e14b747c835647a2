// The project's transfer commands in the whole program against the simulated controller: before
// anything goes on the line the tool is online, free of a pending controller error, and the user
// has agreed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/tedata.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/oonline.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
using tamtest::SetOnline;
using tamtest::Shown;
// Commands that write a program or the position list into the controller.
bool wrote_anything(sim::PtyServer& sim)
{
    for (const auto& c : sim.controller().commands())
        if (c.substr(0, 3) == "1A5" || c.substr(0, 3) == "1A7")
            return true;
    return false;
}

int stages_before_a_transfer()
{
    sim::Model m;
    m.restart_ms = 100;
    m.programs[1] = {0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (auto& pos : m.positions)
        pos = {0x10000000, 0x10000000, 0x10000000, 0x10000000};
    m.positions[5] = {OTextManager::DoubleToControllerFloat(12.5f), 0x10000000, 0x10000000, 0x10000000};
    tamtest::ToolOnSim tool("integ_dispatch", m);
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    sim::PtyServer& sim = tool.sim;
    fs::create_directories(tool.dir / "projects");
    SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    // a project to work on: what the controller holds
    gwtest::respond_file((tool.dir / "projects" / "d.prj").string());
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROJEKT_TITEL")->set_text("Dispatch");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    CHILD_CHECK(3, tamtest::Choose("MI_PROJEKT_UPLOAD", "SU_ONLINE"));
    PDCcKProjekt* p = G_op_ProjektLader ? G_op_ProjektLader->project : nullptr;
    CHILD_CHECK(4, p && p->window && p->window->rootData && p->hardware);
    CHILD_CHECK(5, p->positionList != nullptr);

    // offline, the root entry's download switches online mode on, then asks; a refusal sends nothing
    SetOnline(0);
    CHILD_CHECK(10, G_op_Online == nullptr);
    gwtest::reset();
    gwtest::respond_popup("MI_PS_DOWNLOAD");
    gwtest::respond_result("MX_I_110", 15);
    gwtest::click_entry(p->window->tree, p->window->rootData->entry, 2);
    gw_process_events();
    CHILD_CHECK(11, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(12, Shown("MX_I_110"));
    CHILD_CHECK(13, !wrote_anything(sim));

    // a pending controller error stops the position list before its question
    gwtest::reset();
    sim.controller().clear_log();
    sim.controller().raise_error(0x13001);
    CHILD_CHECK(30, tamtest::Choose("MI_POSITIONSLISTE_DOWNLOAD", "SU_ONLINE"));
    CHILD_CHECK(31, !Shown("MX_I_109"));
    CHILD_CHECK(32, !wrote_anything(sim));
    sim.controller().with_model([](sim::Model& s) { s.pending_error = 0; });

    // agreed: whatever the transfer made of them, the controller's reports are on again afterwards
    gwtest::reset();
    sim.controller().clear_log();
    G_op_Online->SetReportErrors(0);
    G_op_Online->SetReportTimeouts(0);
    gwtest::respond_result("MX_I_109", 8);
    CHILD_CHECK(40, tamtest::Choose("MI_POSITIONSLISTE_DOWNLOAD", "SU_ONLINE"));
    CHILD_CHECK(41, Shown("MX_I_109"));
    CHILD_CHECK(43, G_op_Online->GetReportErrors() == 1 && G_op_Online->GetReportTimeouts() == 1);

    SetOnline(0);
    return 0;
}

TEST(ProjectDispatch, TransfersGoOnlineAskAndStopOnAPendingError)
{
    TAM_IN_CHILD([] { return stages_before_a_transfer(); });
}
} // namespace
