// A transfer that fails, chosen from the menu as the user chooses it: its window names the step
// that failed, the reason and what to do, never "Transfer failed." alone; after a line that did not
// answer, the box that says so follows. Each case runs in a process of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/oonline.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/program_object.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
struct PathCase
{
    const char* name;
    const char* item; // of the Online menu
    sim::Fault fault;
    bool project;          // the path needs an open project
    const char* question;  // answered yes before the transfer starts ("" for none)
    const char* afterward; // the box that follows the window ("" for none)
};

int failure_names_its_step(const PathCase& c)
{
    sim::Model m;
    m.restart_ms = 100;
    m.programs[1] = tamtest::MakeProgramObject(4);
    tamtest::ToolOnSim tool("integ_fail_text", m);
    fs::copy_file(std::string(TAM_SOURCE_DIR "/tests/data/firmware/QMC400.FSH"), tool.dir / "QMC400.FSH");
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    fs::create_directories(tool.dir / "projects");
    tamtest::SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    if (c.project)
    {
        gwtest::respond_file((tool.dir / "projects" / "a.prj").string());
        gwtest::respond("DF_PROJEKT_INFO",
                        [](GwCore* w)
                        {
                            w->child("EB_PROJEKT_TITEL")->set_text("Failures");
                            w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        });
        CHILD_CHECK(3, tamtest::Choose("MI_PROJEKT_UPLOAD", "SU_ONLINE"));
    }
    gwtest::reset();
    if (*c.question)
        gwtest::respond_result(c.question, 8);
    std::string status;
    gwtest::respond("DF_DOWNLOAD",
                    [&status](GwCore* w)
                    {
                        status = w->child("LB_STATUS")->text().str();
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    // the program list that opens after its directory failed: the user closes it
    gwtest::respond_button("DF_PROGLIST", "PB_BEENDEN");
    if (*c.afterward)
        gwtest::respond_result(c.afterward, 8);
    tool.sim.inject(c.fault);
    CHILD_CHECK(10, tamtest::Choose(c.item, "SU_ONLINE"));
    gw_process_events();
    std::printf("status: %s\n", status.c_str());
    const std::string failed = G_op_TextMgr->GetText(110).str();
    CHILD_CHECK(11, status.rfind(failed, 0) == 0);
    // the step and what to do follow
    CHILD_CHECK(12, status.find(G_op_TextMgr->GetText(464).str()) != std::string::npos);
    CHILD_CHECK(13, status.size() > failed.size() + 40);
    if (*c.afterward)
        CHILD_CHECK(14, tamtest::Shown(c.afterward));
    return 0;
}

class TransferFailureText : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(TransferFailureText, NamesTheStepAndWhatToDo)
{
    TAM_IN_CHILD([] { return failure_names_its_step(GetParam()); });
}

INSTANTIATE_TEST_SUITE_P(EachPath, TransferFailureText,
                         ::testing::Values(
                             // the controller's program directory does not come
                             PathCase{"ProgramDirectory", "MI_PROGRAMM_UPLOAD",
                                      sim::Fault::no_answer({0xA8, -1}, -1), true, "", "MX_I_113"},
                             // the line dies in the middle of the master image
                             PathCase{"FirmwareBlocks", "MI_FIRMWARE_DOWNLOAD_GESAMT",
                                      sim::Fault::cut_at_record(2), false, "MX_I_066", "MX_I_162"}),
                         [](const ::testing::TestParamInfo<PathCase>& i)
                         { return std::string(i.param.name); });
} // namespace
