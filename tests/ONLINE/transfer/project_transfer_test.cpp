// The project's hardware, axis parameters, position list and programs with the simulated
// controller: uploads into a project, the recovery of a failed upload, and the axis download.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "hardware/pdckhardware.h"
#include "hardware/qmcparameter.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/oonline.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "project/projekt_download_cmd.h"
#include "HAUPTFST/services/prjdienste.h"
#include "sim_session.h"
#include "tests/support/hardware_text.h"
#include "tests/support/temp_dir.h"

namespace
{
using tamtest::HardwareText;
using tamtest::ReadFile;
} // namespace

// Case fixture on the suite's shared session. Each case gets its own temporary folder and its own
// projects, but the controller's model carries over: SetUp clears faults and the log, not
// programs, positions or parameters. A case that depends on those therefore has to set them
// itself.
class ProjectTransferSim : public SessionSuite
{
protected:
    // Hides SessionSuite's version, so this one has to start the session itself; the model must be
    // filled in before StartSession, which hands it to the simulated controller.
    static void SetUpTestSuite()
    {
        sim::Model m;
        // Parameter values of axis X that an upload must bring into the project.
        m.axes[0].params[7000] = {3.0, false};
        m.axes[0].params[7001] = {250.0, false};
        StartSession(m);
        LoadRecompiler();
        // "PROG.STS" of the open project
        if (s_session->online())
            s_session->online()->SetProgramStatusFolder(GwString());
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_session && s_session->ok());
        // A case may end with a fault still armed or the line cut, so both are undone before the
        // log is emptied for the new case.
        sim().clear_faults();
        sim().restore_line();
        sim().clear_log();
        // mkdtemp writes the final name over the X's, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/tam_xferprj_XXXXXX";
        m_dir = ::mkdtemp(tmpl);
    }
    void TearDown() override
    {
        // The global still points at one of these loaders, so it is cleared right after they are
        // deleted and before pending events run. The folder goes last, while nothing of the
        // projects is left to use it.
        for (OProjektLader* l : m_loaders)
            delete l;
        G_op_ProjektLader = nullptr;
        gw_process_events();
        std::filesystem::remove_all(m_dir);
    }
    // Opens an empty project whose file is <name>.prj in the case's folder and makes its loader
    // the current one. The returned project belongs to the loader, which the fixture deletes in
    // TearDown; a second call moves G_op_ProjektLader on to the newer project.
    PDCcKProjekt* newProject(const char* name)
    {
        const std::string file = m_dir + "/" + name + ".prj";
        auto* l = new OProjektLader(TestMdi(), name, file.c_str(), "");
        m_loaders.push_back(l);
        G_op_ProjektLader = l;
        l->window->Show(1);
        gw_process_events();
        return l->project;
    }
    std::string m_dir;
    std::vector<OProjektLader*> m_loaders;
};

TEST_F(ProjectTransferSim, HardwareUploadBuildsWhatTheControllerReports)
{
    PDCcKProjekt* p = newProject("hw");
    ASSERT_NE(p->hardware, nullptr);
    const int done = p->hardware->HandleOnlineCommand(621);
    // The line log has to be printed before the ASSERT below, because a failed ASSERT leaves the
    // test at once.
    if (done != 1)
        for (const auto& e : sim().log())
            std::fprintf(stderr, "%s -> %s %s\n", e.text.c_str(), e.reply.c_str(), e.note.c_str());
    ASSERT_EQ(done, 1);
    ASSERT_NE(p->hardware->controller, nullptr);
    const auto axes = tamtest::AxesOf(p->hardware);
    ASSERT_EQ(axes.size(), 3u);
    EXPECT_EQ(axes[0]->GetModelCode(), 15);
    EXPECT_EQ(axes[1]->GetModelCode(), 15);
    EXPECT_EQ(axes[2]->GetModelCode(), 12);
    EXPECT_EQ(p->hardware->controller->modules[1], 12);
    // Static so that the message lambda can write to it without capturing anything; cleared
    // because a static keeps its text if the test runs again in the same process.
    static std::string shown;
    shown.clear();
    PPrjDienste d = PPrjGetDienste();
    // Only the message service is replaced. The copy in kept puts the real one back, since the
    // services are shared by the whole test program.
    const PPrjDienste kept = d;
    d.message = [](const char* id, const GwString& text, unsigned long, GwCore*)
    {
        shown += std::string(id) + " " + text.str();
        return 8;
    };
    PPrjSetDienste(d);
    EXPECT_EQ(p->hardware->CheckHardwareAgainstController(nullptr, 0, nullptr), 1) << shown;
    PPrjSetDienste(kept);
    // the parameters came from the controller
    ASSERT_NE(axes[0]->parameterSet, nullptr);
    if (QMCParameter* r = axes[0]->parameterSet->Find(0x2E2F, 7001))
    {
        // 250.0 is what SetUpTestSuite stored in parameter 7001 of the controller's axis 0.
        EXPECT_DOUBLE_EQ(r->AsDouble(), 250.0);
    }
}

TEST_F(ProjectTransferSim, FailedHardwareUploadLeavesTheProjectAsItWas)
{
    PDCcKProjekt* p = newProject("keep");
    ASSERT_EQ(p->hardware->HandleOnlineCommand(621), 1);
    PDCcKAchse* x = tamtest::AxesOf(p->hardware).at(0);
    ASSERT_TRUE(x->parameterSet && x->parameterSet->size() > 0);
    // Makes the project differ from the controller. Without this change, an upload that overwrote
    // parameters before failing would write the same values and the text comparison would not
    // notice.
    x->parameterSet->At(0)->SetFromDouble(42);
    const std::string before = HardwareText(p->hardware);

    // The line dies while the parameters come up.
    sim().inject(sim::Fault::cut_in_answer(sim::Match{0x2E, -1}, -1));
    EXPECT_EQ(p->hardware->HandleOnlineCommand(621), 0);
    EXPECT_EQ(HardwareText(p->hardware), before);
    // The cut leaves the line dead, so it has to be restored before the parameter upload can get
    // as far as its own cut.
    sim().restore_line();

    // So does a parameter upload that breaks off.
    sim().inject(sim::Fault::cut_in_answer(sim::Match{0x2E, -1}, -1));
    EXPECT_EQ(p->hardware->HandleOnlineCommand(620), 0);
    EXPECT_EQ(HardwareText(p->hardware), before);
    sim().restore_line();
}

TEST_F(ProjectTransferSim, AxisParameterDownloadIsFramed)
{
    PDCcKProjekt* p = newProject("down");
    ASSERT_EQ(p->hardware->HandleOnlineCommand(621), 1);
    // Drops the commands of the upload above, so that the positions compared below belong to the
    // download alone.
    sim().clear_log();
    const int done = p->hardware->HandleOnlineCommand(611);
    if (done != 1)
        for (const auto& e : sim().log())
            std::fprintf(stderr, "%s -> %s %s\n", e.text.c_str(), e.reply.c_str(), e.note.c_str());
    ASSERT_EQ(done, 1);
    const auto cmds = sim().commands();
    // Gives the index of the first command that equals the text in full, so "150" does not match
    // "1500". A command that was not sent gives cmds.size().
    auto at = [&](const std::string& c) { return std::find(cmds.begin(), cmds.end(), c) - cmds.begin(); };
    // Checked first: if this command were absent its index would be cmds.size(), and the
    // comparison with "1C0" below would hold for the wrong reason.
    ASSERT_LT(at("1FC00000000"), static_cast<long>(cmds.size()));
    EXPECT_LT(at("1C0"), at("1FC00000000"));
    EXPECT_LT(at("1FC00000000"), at("152"));
    EXPECT_LT(at("152"), at("153"));
    EXPECT_LT(at("153"), at("1500"));
    EXPECT_LT(at("1500"), at("150"));
}

TEST_F(ProjectTransferSim, WholeProjectUploadIntoANewProject)
{
    sim().with_model(
        [](sim::Model& m)
        {
            m.programs.clear();
            // MakeProgramObject(n) gives n lines and a closing M30, numbered from N000. Program 1
            // with 4 therefore ends in N004 M30, and program 3 with 2 in N002 M30.
            m.programs[1] = MakeProgramObject(4);
            m.programs[3] = MakeProgramObject(2);
            for (auto& pos : m.positions)
                pos = {0x10000000, 0x10000000, 0x10000000, 0x10000000};
        });
    ASSERT_TRUE(LoadRecompiler());
    PDCcKProjekt* p = newProject("whole");
    EXPECT_EQ(p->UploadProject(), 1);
    EXPECT_EQ(tamtest::AxesOf(p->hardware).size(), 3u);
    const std::string prog1 = ReadFile(m_dir + "/whole/prog_01.din");
    EXPECT_NE(prog1.find("N000 G01 X0"), std::string::npos) << prog1;
    EXPECT_NE(prog1.find("N004 M30"), std::string::npos) << prog1;
    EXPECT_NE(ReadFile(m_dir + "/whole/prog_03.din").find("N002 M30"), std::string::npos);
    const std::string prj = ReadFile(m_dir + "/whole.prj");
    EXPECT_NE(prj.find("[CONTROLLER_0]"), std::string::npos) << prj;
}

// Round trip: project A is uploaded, the controller is emptied, A is downloaded, and project B is
// uploaded from the result. Equal hardware text and position files in A and B show that nothing
// was lost in either direction.
TEST_F(ProjectTransferSim, ProjectDownloadedAndUploadedBackIntoANewProject)
{
    ASSERT_TRUE(LoadRecompiler());
    const auto original = MakeProgramObject(6);
    sim().with_model(
        [&](sim::Model& m)
        {
            m.programs.clear();
            m.programs[2] = original;
            for (int i = 0; i < 100; ++i)
                m.positions[static_cast<std::size_t>(i)] = {0x10000000, 0x10000000, 0x10000000, 0x10000000};
            // Only the first value of position 5 differs from the rest; it must come back as 12.50
            // in the row "5,POS5,12.50,".
            m.positions[5] = {OTextManager::DoubleToControllerFloat(12.5f), 0x10000000, 0x10000000,
                              0x10000000};
        });
    // Project A: what the controller holds.
    PDCcKProjekt* a = newProject("a");
    ASSERT_EQ(a->UploadProject(), 1);
    const std::string hwA = HardwareText(a->hardware);
    ASSERT_NE(a->editor, nullptr);
    // PROG.STS: every program ready
    {
        // The reader wants 100 values of four bytes and rejects a shorter file, hence 400 zero
        // bytes.
        std::ofstream f(m_dir + "/a/PROG.STS", std::ios::binary);
        f << std::string(400, '\0');
    }
    // The controller forgets it all.
    sim().with_model(
        [](sim::Model& m)
        {
            m.programs.clear();
            for (auto& pos : m.positions)
                pos = {0, 0, 0, 0};
            // Uploaded as 250.0 and now 1.0 in the controller, so finding 250.0 after the download
            // proves that the project's value was sent.
            m.axes[0].params[7001] = {1.0, false};
        });
    ASSERT_NE(a->positionList, nullptr);
    ASSERT_TRUE(a->positionList->Compile());
    sim().clear_log();
    G_op_ProjektLader = m_loaders.back();
    // The user says yes to saving and compiling before the download.
    static std::string shown;
    shown.clear();
    PPrjDienste d = PPrjGetDienste();
    const PPrjDienste kept = d;
    d.message = [](const char* id, const GwString&, unsigned long, GwCore*)
    {
        shown += std::string(id) + " ";
        return 8;
    };
    PPrjSetDienste(d);
    // The compiler dialog runs as the user sees it: its timer starts the compiler, then it closes.
    gwtest::respond("DF_COMPILER",
                    [](GwCore* w)
                    {
                        // Fires the timer by hand instead of waiting for it. The dialog may have
                        // closed itself by the time this returns, so the button is pressed only if
                        // the window is still visible.
                        w->fire(GwCB_TIMER);
                        if (w->is_visible())
                            w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    ASSERT_EQ(PrjTransferCommand(a, 604, nullptr, nullptr, GwUD()), 1);
    PPrjSetDienste(kept);
    // The return value does not tell a complete download from a stopped one: the blocked run
    // further down also returns 1. The absence of this box does.
    EXPECT_EQ(shown.find("MX_A_017"), std::string::npos) << shown;
    const auto prog = sim().with_model([](sim::Model& m) { return m.programs[2]; });
    EXPECT_EQ(prog, original) << "the uploaded program compiles to the same object";
    const auto p5 = sim().with_model([](sim::Model& m) { return m.positions[5]; });
    EXPECT_EQ(p5[0], OTextManager::DoubleToControllerFloat(12.5f));
    const auto v7001 = sim().with_model([](sim::Model& m) { return m.axes[0].params[7001].number; });
    EXPECT_DOUBLE_EQ(v7001, 250.0);

    // "PROG.STS" naming a program that is not ready stops the next download before anything goes.
    {
        std::string sts(400, '\0');
        // Each program has a four-byte value at 4 * number, low byte first, so byte 8 gives
        // program 2 the status 2.
        sts[4 * 2] = 2;
        std::ofstream f(m_dir + "/a/PROG.STS", std::ios::binary);
        f << sts;
    }
    ControllerInfo& info = const_cast<ControllerInfo&>(o()->Info());
    const int keptVersion = info.slotVersion[0];
    // The meaning of a status depends on the firmware: at 0x465 a program with status 2 is
    // reported, at 0x470 none is. The version is changed in the connection's own info and must be
    // put back before project B is uploaded.
    info.slotVersion[0] = 0x465;
    shown.clear();
    sim().clear_log();
    PPrjSetDienste(d);
    ASSERT_EQ(PrjTransferCommand(a, 604, nullptr, nullptr, GwUD()), 1);
    PPrjSetDienste(kept);
    info.slotVersion[0] = keptVersion;
    EXPECT_NE(shown.find("MX_A_017"), std::string::npos) << shown;
    // 1A5 opens a program download, so none of these may appear once the box has been shown.
    for (const auto& c : sim().commands())
        EXPECT_NE(c.substr(0, 3), "1A5") << c;

    // Project B from the controller again: the same hardware and parameters.
    PDCcKProjekt* b = newProject("b");
    ASSERT_EQ(b->UploadProject(), 1);
    EXPECT_EQ(HardwareText(b->hardware), hwA);
    const std::string posA = ReadFile(m_dir + "/a/poslist.pst");
    EXPECT_NE(posA.find("5,POS5,12.50,"), std::string::npos) << posA;
    EXPECT_EQ(ReadFile(m_dir + "/b/poslist.pst"), posA);
    EXPECT_EQ(ReadFile(m_dir + "/b/prog_02.din").find("N006 M30") != std::string::npos, true);
}
