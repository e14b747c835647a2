// The hardware fetched again from the simulated controller while a strand of the old hardware is
// selected in the project tree (its popup built for it): the tool goes on, the new strands offer
// their popups, and the project then goes down to the controller.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "ONLINE/link/oonline.h"
#include "hardware/pdckhardware.h"
#include "project/pdckprojekt.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
using tamtest::Project;
using tamtest::ProjectTree;

bool failure_shown()
{
    bool failed = false;
    for (const auto& s : gwtest::log())
        if (s.resource.rfind("MX_I_04", 0) == 0 || s.resource.rfind("MX_I_05", 0) == 0 ||
            s.resource == "MX_I_017" || s.resource == "MX_A_017")
        {
            std::fprintf(stderr, "box %s: %s\n", s.resource.c_str(), s.text.c_str());
            failed = true;
        }
    return failed;
}

int upload_with_a_strand_selected()
{
    tamtest::ToolOnSim tool("integ_hw_strand");
    CHILD_CHECK(1, tool.Start());
    const fs::path file = tool.dir / "projects" / "strand.prj";
    if (const int failed = tamtest::NewProjectWithUploadedHardware(file, "Strand", 2))
        return failed;
    PDCcKQMC400* c = Project()->hardware->controller;
    CHILD_CHECK(5, c && c->strands[0] && c->strands[0]->Entry());

    for (int round = 0; round < 2; ++round)
    {
        GwTreeEntry* strand = Project()->hardware->controller->strands[0]->Entry();
        CHILD_CHECK(6, gwtest::click_entry(ProjectTree(), strand));
        gw_process_events();
        CHILD_CHECK(7, ProjectTree()->selected_entry() == strand);
        gwtest::reset();
        gwtest::enable();
        gwtest::respond_result("MX_I_070", kAnswerOk);
        CHILD_CHECK(8, tamtest::Choose("MI_HARDWARE_UPLOAD", "SU_ONLINE"));
        CHILD_CHECK(9, tamtest::Shown("MX_I_070") && !failure_shown());
        c = Project()->hardware->controller;
        CHILD_CHECK(10, c && c->strands[0] && c->strands[0]->Entry());
    }
    // the new strand offers its popup
    GwTreeEntry* strand = c->strands[0]->Entry();
    gwtest::reset();
    gwtest::enable();
    gwtest::respond_popup("");
    CHILD_CHECK(11, gwtest::click_entry(ProjectTree(), strand, 2));
    gw_process_events();
    CHILD_CHECK(12, tamtest::Shown("PM_HARDWARE"));

    // and the project goes down
    gwtest::reset();
    gwtest::enable();
    for (const char* q : {"MX_I_107", "MX_I_110", "MX_I_027", "MX_I_132"})
        gwtest::respond_result(q, kAnswerOk);
    tool.sim.controller().clear_log();
    CHILD_CHECK(13, tamtest::Choose("MI_PROJEKT_DOWNLOAD", "SU_ONLINE"));
    CHILD_CHECK(14, tamtest::Shown("MX_I_110") && !failure_shown());
    CHILD_CHECK(15, !tool.sim.controller().commands().empty());
    tamtest::PrintUnanswered();
    CHILD_CHECK(16, gwtest::unanswered().empty());
    return 0;
}

// Offline with a project open, Online > Upload > Hardware is offered; choosing it switches online
// mode on and fetches the controller's hardware. Without a project it stays grey.
int upload_offline_goes_online()
{
    tamtest::ToolOnSim tool("integ_hw_offline");
    CHILD_CHECK(1, tool.Start());
    CHILD_CHECK(2, !G_op_Online);
    CHILD_CHECK(3, !tamtest::Offered("MI_HARDWARE_UPLOAD"));
    gwtest::close_menus();
    CHILD_CHECK(4, tamtest::NewProject(tool.dir / "projects" / "offline.prj", "Offline") && Project());
    CHILD_CHECK(5, !G_op_Online && !Project()->hardware->controller);
    gwtest::respond_result("MX_I_070", kAnswerOk);
    CHILD_CHECK(6, tamtest::Choose("MI_HARDWARE_UPLOAD", "SU_ONLINE"));
    CHILD_CHECK(7, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(8, tamtest::Shown("MX_I_070") && !failure_shown());
    PDCcKQMC400* c = Project()->hardware->controller;
    CHILD_CHECK(9, c && c->strands[0]);
    return 0;
}
} // namespace

TEST(HardwareUploadSelection, UploadOfHardwareOfflineSwitchesOnlineFirst)
{
    TAM_IN_CHILD(upload_offline_goes_online);
}

TEST(HardwareUploadSelection, HardwareUploadedWhileAStrandIsSelectedAndTheProjectGoesDown)
{
    TAM_IN_CHILD(upload_with_a_strand_selected);
}
