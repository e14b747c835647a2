// The project's transfers in the whole program against the simulated controller, chosen from the
// Online menu as a user chooses them: the project uploaded into a new project, downloaded whole,
// uploaded back into another; single programs, the position list and the configuration on their
// own; a program status file that stops the download.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwprofile.h"
#include "gw/gwtest.h"
#include "hardware/pdckhardware.h"
#include "hardware/qmcparameter.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "ONLINE/link/oonline.h"
#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "gw/gwspreadsheet.h"
#include "gw/gwtree.h"
#include "sim/cfloat.h"
#include "platform/program.h"
#include "project/oprojektlader.h"
#include "project/pdckprojekt.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/hardware_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/program_object.h"
#include "tests/support/sheet_cell.h"
#include "tests/support/user_input.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
using tamtest::SetOnline;

// The new-project questions of the upload: the file, the project's title.
void answer_the_new_project(const fs::path& file)
{
    gwtest::respond_file(file.string());
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROJEKT_TITEL")->set_text("From the controller");
                        GwEvent a(GwCB_ACTIVATE);
                        w->child("PB_OK")->fire(a);
                    });
}
// The program-list dialog: every program of the list picked, then its action.
void answer_program_list(const char* list)
{
    gwtest::respond("DF_PROGLIST",
                    [list](GwCore* w)
                    {
                        GwCore* l = w->child(list);
                        if (!l)
                            return;
                        l->select_all_items();
                        GwEvent s(GwCB_SELECT);
                        l->fire(s);
                        GwEvent a(GwCB_ACTIVATE);
                        w->child("PB_AKTION")->fire(a);
                        // a refused action leaves the dialog open: the user closes it
                        if (w->is_visible())
                            w->child("PB_BEENDEN")->fire(a);
                    });
}

// A download of programs without objects: yes to compiling them (one question for several,
// else one for the program), and the compiler dialog runs as the user sees it (its timer starts
// the compiler, then it is closed).
void answer_compile(int programs)
{
    if (programs > 1)
        gwtest::respond_result("MX_A_018", 8);
    else if (programs == 1)
        gwtest::respond_result("MX_I_108", 8);
    gwtest::respond("DF_COMPILER",
                    [](GwCore* w)
                    {
                        w->fire(GwCB_TIMER);
                        if (w->is_visible())
                            w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
}

void write_status(const fs::path& folder, int notReady)
{
    std::string sts(400, '\0');
    sts[static_cast<std::size_t>(4 * notReady)] = 2;
    std::ofstream(folder / "PROG.STS", std::ios::binary) << sts;
}

PDCcKProjekt* open_project()
{
    return G_op_ProjektLader ? G_op_ProjektLader->project : nullptr;
}

// `parts`: the single transfers on the one project uploaded first; else the whole project down
// and back up into a second project.
int transfers_through_the_menu(bool parts)
{
    sim::Model m;
    m.restart_ms = 100;
    m.version = 0x00010465; // a firmware that takes the program status file
    m.axes[0].params[7000] = {3.0, false};
    m.axes[0].params[7001] = {250.0, false};
    const auto obj1 = tamtest::MakeProgramObject(4), obj3 = tamtest::MakeProgramObject(7);
    m.programs[1] = obj1;
    m.programs[3] = obj3;
    for (auto& pos : m.positions)
        pos = {0x10000000, 0x10000000, 0x10000000, 0x10000000};
    m.positions[5] = {OTextManager::DoubleToControllerFloat(12.5f), 0x10000000, 0x10000000, 0x10000000};
    tamtest::ToolOnSim tool("integ_xfer", m);
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    sim::PtyServer& sim = tool.sim;
    const fs::path& dir = tool.dir;
    fs::create_directories(dir / "projects");
    SetOnline(1);
    CHILD_CHECK(3, G_op_Online && G_op_Online->IsOnline());

    // ---- A: what the controller holds, uploaded into a new project
    answer_the_new_project(dir / "projects" / "a.prj");
    CHILD_CHECK(10, tamtest::Choose("MI_PROJEKT_UPLOAD", "SU_ONLINE"));
    PDCcKProjekt* a = open_project();
    CHILD_CHECK(11, a && a->hardware && a->hardware->controller);
    const fs::path fa = a->folder.c_str();
    CHILD_CHECK(12, fs::exists(fa / "prog_01.din") && fs::exists(fa / "prog_03.din"));
    CHILD_CHECK(13, tamtest::ReadFile(fa / "poslist.pst").find("5,POS5,12.50,") != std::string::npos);
    const std::string hwA = tamtest::HardwareText(a->hardware);
    CHILD_CHECK(14, hwA.find("250") != std::string::npos);
    CHILD_CHECK(15, gwtest::unanswered().empty());

    if (!parts)
    {
        // ---- the controller forgets it all; A goes down whole
        sim.controller().with_model(
            [](sim::Model& s)
            {
                s.programs.clear();
                for (auto& pos : s.positions)
                    pos = {0, 0, 0, 0};
                s.axes[0].params[7001] = {1.0, false};
            });
        // the programs compiled for the whole download bring the position list's object with them
        if (a->positionList)
            fs::remove(a->positionList->gwsObjektPfad.c_str());
        gwtest::reset();
        answer_compile(2);
        gwtest::respond_result("MX_I_110", 8); // the controller's data change: the user agrees
        CHILD_CHECK(25, tamtest::Choose("MI_PROJEKT_DOWNLOAD", "SU_ONLINE"));
        CHILD_CHECK(26, !tamtest::Shown("MX_I_132") && a->positionList &&
                            fs::exists(a->positionList->gwsObjektPfad.c_str()));
        CHILD_CHECK(27, sim.controller().with_model([](sim::Model& s) { return s.positions[5][0]; }) ==
                            OTextManager::DoubleToControllerFloat(12.5f));
        // with nothing to compile, a list without its object is not sent, and the user hears so
        sim.controller().with_model(
            [](sim::Model& s)
            {
                for (auto& pos : s.positions)
                    pos = {0, 0, 0, 0};
            });
        fs::remove(a->positionList->gwsObjektPfad.c_str());
        gwtest::reset();
        gwtest::respond_result("MX_I_132", 8);
        gwtest::respond_result("MX_I_110", 8);
        CHILD_CHECK(16, tamtest::Choose("MI_PROJEKT_DOWNLOAD", "SU_ONLINE"));
        bool told = false;
        for (const auto& shown : gwtest::log())
            told |= shown.resource == "MX_I_132";
        CHILD_CHECK(17, told && !tamtest::Shown("DF_COMPILER"));
        CHILD_CHECK(18, sim.controller().with_model([](sim::Model& s) { return s.positions[5][0]; }) == 0);
        CHILD_CHECK(19, a->positionList && a->positionList->Compile());
        gwtest::reset();
        sim.controller().clear_log();
        gwtest::respond_result("MX_I_110", 8);
        answer_compile(2);
        CHILD_CHECK(20, tamtest::Choose("MI_PROJEKT_DOWNLOAD", "SU_ONLINE"));
        CHILD_CHECK(21, sim.controller().with_model(
                            [&](sim::Model& s) {
                                return s.programs.size() == 2 && s.programs[1] == obj1 &&
                                       s.programs[3] == obj3;
                            }));
        CHILD_CHECK(22, sim.controller().with_model([](sim::Model& s) { return s.positions[5][0]; }) ==
                            OTextManager::DoubleToControllerFloat(12.5f));
        CHILD_CHECK(23, sim.controller().with_model([](sim::Model& s)
                                                    { return s.axes[0].params[7001].number; }) == 250.0);
        CHILD_CHECK(24, gwtest::unanswered().empty());

        // ---- B: uploaded back into a new project, equal to A
        gwtest::reset();
        gwtest::respond_result("MX_W_005", 8);
        answer_the_new_project(dir / "projects" / "b.prj");
        CHILD_CHECK(30, tamtest::Choose("MI_PROJEKT_UPLOAD", "SU_ONLINE"));
        PDCcKProjekt* b = open_project();
        CHILD_CHECK(31, b && b->hardware && std::string(b->folder.c_str()) != fa.string());
        const fs::path fb = b->folder.c_str();
        CHILD_CHECK(32, tamtest::HardwareText(b->hardware) == hwA);
        CHILD_CHECK(33, tamtest::ReadFile(fb / "poslist.pst") == tamtest::ReadFile(fa / "poslist.pst"));
        CHILD_CHECK(34, tamtest::ReadFile(fb / "prog_01.din") == tamtest::ReadFile(fa / "prog_01.din"));
        CHILD_CHECK(35, gwtest::unanswered().empty());

        SetOnline(0);
        CHILD_CHECK(36, G_op_Online == nullptr);
        return 0;
    }
    PDCcKProjekt* b = a;
    const fs::path fb = fa;

    // ---- single programs go down on their own and compile to the same objects
    sim.controller().with_model([](sim::Model& s) { s.programs.clear(); });
    gwtest::reset();
    gwtest::respond_result("MX_I_111", 8);
    answer_program_list("SL_PROGRAMMLISTE");
    answer_compile(2);
    CHILD_CHECK(40, tamtest::Choose("MI_PROGRAMM_DOWNLOAD", "SU_ONLINE"));
    CHILD_CHECK(41, sim.controller().with_model(
                        [&](sim::Model& s) {
                            return s.programs.size() == 2 && s.programs[1] == obj1 && s.programs[3] == obj3;
                        }));
    // two programs to compile: one question names both, none asks for each
    bool together = false, each = false;
    for (const auto& shown : gwtest::log())
    {
        together |= shown.resource == "MX_A_018" && shown.text.find('2') != std::string::npos;
        each |= shown.resource == "MX_I_108";
    }
    CHILD_CHECK(42, together && !each);
    // ---- a program that a status file written outside the tool marks as not ready stops the
    // download before anything goes (the objects are fresh: nothing is compiled again)
    write_status(fb, 3);
    gwtest::reset();
    gwtest::respond_result("MX_I_110", 8);
    answer_compile(0);
    gwtest::respond_result("MX_A_017", 8);
    sim.controller().clear_log();
    CHILD_CHECK(70, tamtest::Choose("MI_PROJEKT_DOWNLOAD", "SU_ONLINE"));
    bool stopped = false;
    for (const auto& s : gwtest::log())
        if (s.resource == "MX_A_017" && s.text.find('3') != std::string::npos)
            stopped = true;
    CHILD_CHECK(71, stopped);
    for (const auto& c : sim.controller().commands())
        CHILD_CHECK(72, c.substr(0, 3) != "1A5");

    // ---- the position list down and up on its own
    sim.controller().with_model(
        [](sim::Model& s)
        {
            for (auto& pos : s.positions)
                pos = {0, 0, 0, 0};
        });
    gwtest::reset();
    gwtest::respond_result("MX_I_109", 8);
    CHILD_CHECK(50, tamtest::Choose("MI_POSITIONSLISTE_DOWNLOAD", "SU_ONLINE"));
    CHILD_CHECK(51, sim.controller().with_model([](sim::Model& s) { return s.positions[5][0]; }) ==
                        OTextManager::DoubleToControllerFloat(12.5f));
    sim.controller().with_model(
        [](sim::Model& s) {
            s.positions[7] = {OTextManager::DoubleToControllerFloat(-3.25f), 0x10000000, 0x10000000,
                              0x10000000};
        });
    gwtest::respond_result("MX_W_004", 8);
    CHILD_CHECK(52, tamtest::Choose("MI_POSITIONSLISTE_UPLOAD", "SU_ONLINE"));
    // the list came into its window; saving writes the file
    CHILD_CHECK(55, b->positionListWindow);
    b->positionListWindow->Save(0, nullptr);
    CHILD_CHECK(53, tamtest::ReadFile(fb / "poslist.pst").find("7,POS7,-3.25,") != std::string::npos);
    CHILD_CHECK(54, gwtest::unanswered().empty());

    // ---- the configuration down and up on its own
    sim.controller().clear_log();
    gwtest::respond_result("MX_I_110", 8);
    CHILD_CHECK(60, tamtest::Choose("MI_KONFIGURATION_DOWNLOAD", "SU_ONLINE"));
    CHILD_CHECK(61, !sim.controller().commands().empty());
    sim.controller().clear_log();
    CHILD_CHECK(62, tamtest::Choose("MI_KONFIGURATION_UPLOAD", "SU_ONLINE"));
    CHILD_CHECK(63, !sim.controller().commands().empty());
    CHILD_CHECK(64, tamtest::HardwareText(b->hardware) == hwA);
    CHILD_CHECK(65, gwtest::unanswered().empty());

    SetOnline(0);
    CHILD_CHECK(80, G_op_Online == nullptr);
    return 0;
}

// A new project with one program compiled, then a position typed: the project's download saves
// and compiles what changed, and the controller holds the new position.
int typed_position_goes_down_with_the_project()
{
    tamtest::ToolOnSim tool("integ_xfer_pos");
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    sim::PtyServer& sim = tool.sim;
    CHILD_CHECK(2,
                tamtest::NewProjectWithUploadedHardware(tool.dir / "projects" / "cell.prj", "Cell", 10) == 0);
    CHILD_CHECK(3, tamtest::NewProgram(0, "First"));
    PCcVKDEditor* e = tamtest::Project()->editor->op_EditorFenster->FindEditor(0);
    CHILD_CHECK(8, e && e->op_TextEditor);
    // the README's example program
    e->op_TextEditor->set_text("N10 G01 X20\nN20 M02\n");
    for (int i = 0; i < 3; ++i)
        gwtest::respond_result("MX_I_106", 8);
    tamtest::AnswerCompiler();
    CHILD_CHECK(4, tamtest::Choose("MI_PROJEKT_UEBERSETZEN", "SU_UEBERSETZEN"));
    PDCcKProjekt* p = tamtest::Project();
    const fs::path folder = p->folder.c_str();
    CHILD_CHECK(5, fs::exists(folder / "prg00.ob5"));

    tamtest::ProjectTree()->activate_entry(tamtest::FindEntry("TF_POSITION"));
    gw_process_events();
    PCcVKPositionsListeQMC400* pw = p->positionList ? p->positionList->op_Fenster : nullptr;
    CHILD_CHECK(6, pw && pw->op_Sheet && pw->Core()->is_visible());
    CHILD_CHECK(7, tamtest::EnterCell(pw->op_Sheet, 1, 1, "P0") &&
                       tamtest::EnterCell(pw->op_Sheet, 1, 2, "42.5"));

    sim.controller().with_model(
        [](sim::Model& s)
        {
            for (auto& pos : s.positions)
                pos = {0, 0, 0, 0};
        });
    gwtest::reset();
    for (int i = 0; i < 2; ++i)
        gwtest::respond_result("MX_I_107", 8); // save the project and the list, and compile
    tamtest::AnswerCompiler();
    gwtest::respond_result("MX_I_110", 8);
    CHILD_CHECK(10, tamtest::Choose("MI_PROJEKT_DOWNLOAD", "SU_ONLINE"));
    CHILD_CHECK(11, tamtest::Shown("MX_I_107") >= 1 && tamtest::Shown("MX_I_132") == 0);
    CHILD_CHECK(12, fs::exists(folder / "poslist.ob5"));
    CHILD_CHECK(13, sim.controller().with_model(
                        [](sim::Model& s) { return sim::cfloat_to_double(s.positions[0][0]); }) == 42.5);
    CHILD_CHECK(14, sim.controller().with_model([](sim::Model& s)
                                                { return s.programs.count(0) ? s.programs[0].size() : 0; }) ==
                        2 * 20);
    CHILD_CHECK(15, gwtest::unanswered().empty());
    SetOnline(0);
    return 0;
}

TEST(TransferProgram, TypedPositionGoesDownWithTheProject)
{
    TAM_IN_CHILD(typed_position_goes_down_with_the_project);
}

TEST(TransferProgram, ProjectDownloadedWholeAndUploadedBackIntoANewProject)
{
    TAM_IN_CHILD([] { return transfers_through_the_menu(false); });
}

TEST(TransferProgram, ProgramsPositionListAndConfigurationOnTheirOwn)
{
    TAM_IN_CHILD([] { return transfers_through_the_menu(true); });
}
} // namespace
