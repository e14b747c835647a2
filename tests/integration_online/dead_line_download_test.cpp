// A line that dies in the middle of a program download, at each of its steps, and each answer the
// user can give to the box that reports it: the tool goes on running, online after a retry that
// finds the controller again, offline after giving up, with the project and its files as they were.
// Each case runs in a process of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <cstdio>
#include <tuple>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwprofile.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/services/otextmanager.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/views/onlinestatusbar.h"
#include "project/pdckprojekt.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/program_object.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"
#include "tests/support/user_input.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
using tamtest::SetOnline;

enum class Answer
{
    Retry,   // the controller is back (restarted by the user), then Retry
    Cancel,  // the box's Cancel
    Escape,  // the Escape key on the box
    CloseBox // the box's close box
};

// Where the simulator ends: `then` entries after the controller logged the `nth` entry that begins
// with `text` since the download was chosen.
struct Step
{
    const char* name;
    const char* text;
    int nth;
    int then;
};

// Ends the simulator as a user ends it (its terminal goes away) once the step is reached.
class Killer
{
public:
    Killer(sim::PtyServer& sim, const Step& step, std::uint64_t after)
        : m_thread(
              [this, &sim, step, after]
              {
                  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                  while (!m_stop && std::chrono::steady_clock::now() < until)
                  {
                      int seen = 0, then = -1;
                      for (const auto& e : sim.log())
                          if (e.seq > after)
                          {
                              if (seen < step.nth && e.text.rfind(step.text, 0) == 0)
                                  ++seen;
                              if (seen == step.nth)
                                  ++then;
                          }
                      if (seen == step.nth && then >= step.then)
                      {
                          sim.stop();
                          m_killed = true;
                          return;
                      }
                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  }
              })
    {
    }
    ~Killer()
    {
        m_stop = true;
        m_thread.join();
    }
    bool killed() const { return m_killed; }

private:
    std::atomic<bool> m_stop{false}, m_killed{false};
    std::thread m_thread;
};

constexpr int kPrograms = 5;

// Every box and window that follows the end of the simulator, answered as `how`: the link's boxes
// and the transfer window with its failure text. Retry is pressed once where a box offers it (the
// line is still dead, so the box comes again), then the user gives up with Escape.
struct Answers
{
    Answer how = Answer::Cancel;
    bool readsFailure = true; // the user reads the transfer window's failure for a while
    int boxes = 0;
    std::string shown, status;
    void queue()
    {
        for (int i = 0; i < 12; ++i)
            gwtest::respond("*", [this](GwCore* w) { answer(w); });
    }
    void answer(GwCore* w)
    {
        const std::string id = w->id().str();
        shown += id + " ";
        if (id == "DF_DOWNLOAD")
        {
            if (GwCore* label = w->child("LB_STATUS"))
                status = label->text().str();
            // the user reads it for a while: the status poll, running again, finds the dead line
            // and asks over it
            if (readsFailure)
                tamtest::WaitUntil([this] { return boxes > 0; }, std::chrono::seconds(8),
                                   [] { gw_process_events(); });
        }
        else
            ++boxes;
        GwCore* retry = w->child("PB_9");
        GwCore* cancel = w->child("PB_15");
        switch (how)
        {
        case Answer::Retry:
            if (retry && boxes == 1)
                retry->fire(GwCB_ACTIVATE);
            else
                gwtest::key(w, GwKEY_ESCAPE);
            break;
        case Answer::Cancel:
            if (cancel)
                cancel->fire(GwCB_ACTIVATE);
            else if (GwCore* ok = w->child(id == "DF_DOWNLOAD" ? "PB_OK" : "PB_8"))
                ok->fire(GwCB_ACTIVATE);
            else
                gwtest::key(w, GwKEY_ESCAPE);
            break;
        case Answer::Escape:
            gwtest::key(w, GwKEY_ESCAPE);
            break;
        case Answer::CloseBox:
            gwtest::close_box(w);
            break;
        }
    }
};

int download_with_dead_line(const Step& step, Answer how)
{
    sim::Model m;
    m.restart_ms = 100;
    for (int n = 1; n <= kPrograms; ++n)
        m.programs[n] = tamtest::MakeProgramObject(3 + n);
    for (auto& pos : m.positions)
        pos = {0x10000000, 0x10000000, 0x10000000, 0x10000000};
    tamtest::ToolOnSim tool("integ_dead_line", m);
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    sim::PtyServer& sim = tool.sim;
    fs::create_directories(tool.dir / "projects");
    SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());

    // the project: what the controller holds, compiled once
    gwtest::respond_file((tool.dir / "projects" / "a.prj").string());
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROJEKT_TITEL")->set_text("Dead line");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    CHILD_CHECK(3, tamtest::Choose("MI_PROJEKT_UPLOAD", "SU_ONLINE"));
    PDCcKProjekt* p = tamtest::Project();
    CHILD_CHECK(4, p != nullptr);
    const fs::path folder = p->folder.c_str();
    std::vector<std::string> before;
    for (int n = 1; n <= kPrograms; ++n)
        before.push_back(tamtest::ReadFile(folder / ("prog_0" + std::to_string(n) + ".din")));

    gwtest::reset();
    gwtest::respond_result("MX_A_018", 8);
    tamtest::AnswerCompiler();
    gwtest::respond_result("MX_I_111", 8);
    gwtest::respond("DF_PROGLIST",
                    [](GwCore* w)
                    {
                        // All, then Download, as the user clicks them
                        tamtest::Click(w->child("TB_ALLE"));
                        tamtest::Click(w->child("PB_AKTION"));
                        if (w->is_visible())
                            tamtest::Click(w->child("PB_BEENDEN"));
                    });
    Answers answers;
    answers.how = how;
    answers.queue();
    sim.controller().with_model([](sim::Model& s) { s.programs.clear(); });
    {
        Killer killer(sim, step, sim.log().empty() ? 0 : sim.log().back().seq);
        CHILD_CHECK(10, tamtest::Choose("MI_PROGRAMM_DOWNLOAD", "SU_ONLINE"));
        gw_process_events();
        CHILD_CHECK(11, killer.killed());
    }
    std::printf("shown: %s\nstatus: %s\n", answers.shown.c_str(), answers.status.c_str());

    // the user was told which step failed, and the tool still runs
    CHILD_CHECK(12, G_op_MainVw != nullptr);
    CHILD_CHECK(13, answers.boxes + !answers.status.empty() >= 1);
    // the line died: the advice is the cable's, never the project's
    CHILD_CHECK(14, answers.status.find(G_op_TextMgr->GetText(465).str()) != std::string::npos);
    // the status bar's cycle finds the dead line too: it says so or takes the tool offline, and
    // the bar stops showing the controller as it was
    const int boxesBefore = answers.boxes;
    const bool told = tamtest::WaitUntil(
        [&] { return !G_op_Online || !G_op_Online->IsOnline() || answers.boxes > boxesBefore; },
        std::chrono::seconds(10), [] { gw_process_events(); });
    std::printf("after the download: %s, boxes %d -> %d, shown: %s\n",
                G_op_Online && G_op_Online->IsOnline() ? "online" : "offline", boxesBefore, answers.boxes,
                answers.shown.c_str());
    CHILD_CHECK(15, told);
    // nothing of the project was lost
    CHILD_CHECK(20, tamtest::Project() == p);
    for (int n = 1; n <= kPrograms; ++n)
        CHILD_CHECK(21, tamtest::ReadFile(folder / ("prog_0" + std::to_string(n) + ".din")) ==
                            before[static_cast<std::size_t>(n - 1)]);
    // the online switch shows what the tool is, and takes it offline
    CHILD_CHECK(22, (G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE") == 1) ==
                        (G_op_Online && G_op_Online->IsOnline()));
    SetOnline(0);
    CHILD_CHECK(23, G_op_Online == nullptr);
    return 0;
}

// The controller gone before a download (step null) or at a step of it, Retry on the link's
// question, which finds nothing, then Esc on what follows. The tool does not stay online as if
// nothing happened: the status bar's cycle meets the dead line, says so or goes offline.
int download_with_the_controller_gone(const Step* step, const char* menu = "MI_PROJEKT_DOWNLOAD",
                                      bool quick = false)
{
    sim::Model m;
    m.restart_ms = 100;
    m.programs[1] = tamtest::MakeProgramObject(4);
    tamtest::ToolOnSim tool("integ_gone", m);
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    fs::create_directories(tool.dir / "projects");
    SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    gwtest::respond_file((tool.dir / "projects" / "a.prj").string());
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROJEKT_TITEL")->set_text("Gone");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    CHILD_CHECK(3, tamtest::Choose("MI_PROJEKT_UPLOAD", "SU_ONLINE"));
    CHILD_CHECK(4, tamtest::Project() != nullptr);
    // the bar shows the controller as it answered
    CHILD_CHECK(5, tamtest::WaitUntil(
                       []
                       {
                           return PCtrlOnlineStatusBar::FailureCount() == 0 && G_op_OnlineStatusBar &&
                                  G_op_OnlineStatusBar->LastStatus() != -1;
                       },
                       std::chrono::seconds(5), [] { gw_process_events(); }));

    gwtest::reset();
    gwtest::respond_result("MX_I_110", 8); // the controller's data change: the user agrees
    gwtest::respond_result("MX_I_108", 8); // the program compiled first
    tamtest::AnswerCompiler();
    gwtest::respond_result("MX_I_111", 8);
    gwtest::respond("DF_PROGLIST",
                    [](GwCore* w)
                    {
                        tamtest::Click(w->child("TB_ALLE"));
                        tamtest::Click(w->child("PB_AKTION"));
                        if (w->is_visible())
                            tamtest::Click(w->child("PB_BEENDEN"));
                    });
    Answers answers;
    answers.how = Answer::Retry;
    answers.readsFailure = !quick;
    answers.queue();
    if (!step)
        tool.sim.stop();
    {
        std::unique_ptr<Killer> killer;
        if (step)
            killer = std::make_unique<Killer>(tool.sim, *step,
                                              tool.sim.log().empty() ? 0 : tool.sim.log().back().seq);
        CHILD_CHECK(10, tamtest::Choose(menu, "SU_ONLINE"));
        gw_process_events();
        CHILD_CHECK(16, !killer || killer->killed());
    }
    std::printf("shown: %s\nstatus: %s\n", answers.shown.c_str(), answers.status.c_str());
    CHILD_CHECK(11, answers.boxes >= 1);
    const int boxesBefore = answers.boxes;
    const bool told = tamtest::WaitUntil(
        [&] { return !G_op_Online || !G_op_Online->IsOnline() || answers.boxes > boxesBefore; },
        std::chrono::seconds(10), [] { gw_process_events(); });
    std::printf("after the download: %s, boxes %d -> %d, shown: %s\n",
                G_op_Online && G_op_Online->IsOnline() ? "online" : "offline", boxesBefore, answers.boxes,
                answers.shown.c_str());
    CHILD_CHECK(12, told);
    // the switch agrees with the tool, and the bar shows no controller that answered
    CHILD_CHECK(13, (G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE") == 1) ==
                        (G_op_Online && G_op_Online->IsOnline()));
    CHILD_CHECK(14, !G_op_OnlineStatusBar || G_op_OnlineStatusBar->LastStatus() == -1 ||
                        !(G_op_Online && G_op_Online->IsOnline()));
    SetOnline(0);
    return 0;
}

TEST(DeadLine, ProgramDownloadWithTheControllerGoneIsNoticedAfterwards)
{
    TAM_IN_CHILD([] { return download_with_the_controller_gone(nullptr, "MI_PROGRAMM_DOWNLOAD"); });
}

// The steps of a project download of one program: the controller's configuration read, its
// programs deleted, the program's announcement and its records, the operating mode after them.
const Step kProjectSteps[] = {
    {"ConfigurationRead", "101", 1, 0}, {"ProgramsDeleted", "1C0", 1, 0}, {"Announcement", "1A51", 1, 0},
    {"Records", "1A51", 1, 2},          {"ProgramStatus", "1C2", 1, 0},
};

class DeadLineProjectDownload : public ::testing::TestWithParam<int>
{
};

TEST_P(DeadLineProjectDownload, IsNoticedAfterwards)
{
    const Step& s = kProjectSteps[GetParam()];
    TAM_IN_CHILD([&] { return download_with_the_controller_gone(&s); });
}

// The transfer window's failure closed with Esc at once, before the status bar's cycle met the line.
TEST(DeadLine, ProjectDownloadFailureClosedAtOnceIsNoticedAfterwards)
{
    TAM_IN_CHILD(
        [] { return download_with_the_controller_gone(&kProjectSteps[3], "MI_PROJEKT_DOWNLOAD", true); });
}

INSTANTIATE_TEST_SUITE_P(EachStep, DeadLineProjectDownload,
                         ::testing::Range(0,
                                          static_cast<int>(sizeof kProjectSteps / sizeof kProjectSteps[0])),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return std::string(kProjectSteps[info.param].name); });

class DeadLineDownload : public ::testing::TestWithParam<std::tuple<int, Answer>>
{
};

// The steps of a download of five programs: the controller's error reset that opens it; for each
// program a status read, the version query, the program's announcement, its records; the program
// status that closes it.
const Step kSteps[] = {
    {"ErrorReset", "1DB", 1, 0},    {"FirstStatusRead", "1C0", 1, 0}, {"VersionQuery", "102", 2, 0},
    {"Announcement", "1FD1", 3, 0}, {"FourRecordsIn", "1A53", 1, 4},  {"LastProgram", "1A55", 1, 0},
    {"ProgramStatus", "1C2", 1, 0},
};
constexpr int kStepCount = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);

TEST_P(DeadLineDownload, TheToolGoesOnWithNothingLost)
{
    const Step& s = kSteps[std::get<0>(GetParam())];
    const Answer how = std::get<1>(GetParam());
    TAM_IN_CHILD([&] { return download_with_dead_line(s, how); });
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<int, Answer>>& info)
{
    static const char* const answers[] = {"Retry", "Cancel", "Escape", "CloseBox"};
    return std::string(kSteps[std::get<0>(info.param)].name) + "_" +
           answers[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachStepAndAnswer, DeadLineDownload,
                         ::testing::Combine(::testing::Range(0, kStepCount),
                                            ::testing::Values(Answer::Retry, Answer::Cancel, Answer::Escape,
                                                              Answer::CloseBox)),
                         case_name);
} // namespace

namespace
{

enum class Where
{
    ProjectMenu, // Online > Download > Project
    ProgramPopup // the program's popup in the tree: Download to controller
};

// The simulator process ended (SIGKILL) or frozen (SIGSTOP) `afterMs` after the download was
// chosen (before it when negative); Retry on the link's question, Esc on what follows. The status
// bar's cycle meets the dead line afterwards: it asks, or the tool goes offline.
int download_with_the_simulator_process_gone(int sig, Where where, int afterMs)
{
    tamtest::ProgramDir dir("integ_gone_process");
    const std::string link = (dir / "qmc400").string();
    tamtest::SimProcess sim(link);
    CHILD_CHECK(1, sim.Up());
    KATamsio* app = tamtest::StartTool(dir);
    CHILD_CHECK(2, app && app->MainWindow());
    // the port entered as the README says, in tamsio.ini
    CHILD_CHECK(3, tamtest::SetPort(app, link));
    CHILD_CHECK(4, tamtest::NewProjectWithUploadedHardware(dir / "cell.prj", "Cell", 20) == 0);
    CHILD_CHECK(5, tamtest::NewProgram(1, "Pick") == 1);
    CHILD_CHECK(6, tamtest::WaitUntil(
                       []
                       {
                           return PCtrlOnlineStatusBar::FailureCount() == 0 && G_op_OnlineStatusBar &&
                                  G_op_OnlineStatusBar->LastStatus() != -1;
                       },
                       std::chrono::seconds(5), [] { gw_process_events(); }));
    gwtest::reset();
    for (const char* q :
         {"MX_I_106", "MX_I_107", "MX_I_108", "MX_I_109", "MX_I_110", "MX_I_111", "MX_I_027", "MX_I_132"})
        gwtest::respond_result(q, 8);
    tamtest::AnswerCompiler();
    Answers answers;
    answers.how = Answer::Retry;
    answers.queue();
    if (afterMs < 0)
        sim.Signal(sig);
    std::atomic<bool> stop{false};
    std::thread killer(
        [&]
        {
            if (afterMs < 0)
                return;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(afterMs);
            while (!stop && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sim.Signal(sig);
        });
    if (where == Where::ProjectMenu)
        CHILD_CHECK(10, tamtest::Choose("MI_PROJEKT_DOWNLOAD", "SU_ONLINE"));
    else
        tamtest::TreePopup(tamtest::FindEntry("Pick"), "MI_PS_DOWNLOAD");
    gw_process_events();
    stop = true;
    killer.join();
    std::printf("shown: %s\nstatus: %s\n", answers.shown.c_str(), answers.status.c_str());
    const int boxesBefore = answers.boxes;
    const bool told = tamtest::WaitUntil(
        [&] { return !G_op_Online || !G_op_Online->IsOnline() || answers.boxes > boxesBefore; },
        std::chrono::seconds(12), [] { gw_process_events(); });
    std::printf("after the download: %s, boxes %d -> %d, failures %d, last status %d, shown: %s\n",
                G_op_Online && G_op_Online->IsOnline() ? "online" : "offline", boxesBefore, answers.boxes,
                PCtrlOnlineStatusBar::FailureCount(),
                G_op_OnlineStatusBar ? G_op_OnlineStatusBar->LastStatus() : -9, answers.shown.c_str());
    CHILD_CHECK(11, told);
    CHILD_CHECK(12, (G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE") == 1) ==
                        (G_op_Online && G_op_Online->IsOnline()));
    sim.Signal(SIGCONT);
    return 0;
}

struct GoneCase
{
    const char* name;
    int sig;
    Where where;
    int afterMs;
};

// The pseudo-terminal closes with the process (SIGKILL); a frozen one (SIGSTOP) keeps it open and
// reads nothing.
const GoneCase kGoneCases[] = {
    {"KilledDuringProject", SIGKILL, Where::ProjectMenu, 1500},
    {"KilledBeforeProgram", SIGKILL, Where::ProgramPopup, -1},
    {"FrozenDuringProgram", SIGSTOP, Where::ProgramPopup, 400},
};

class DeadLineSimulatorProcess : public ::testing::TestWithParam<int>
{
};

TEST_P(DeadLineSimulatorProcess, IsNoticedAfterwards)
{
    const GoneCase& c = kGoneCases[GetParam()];
    TAM_IN_CHILD([&] { return download_with_the_simulator_process_gone(c.sig, c.where, c.afterMs); });
}

INSTANTIATE_TEST_SUITE_P(EachWay, DeadLineSimulatorProcess,
                         ::testing::Range(0, static_cast<int>(sizeof kGoneCases / sizeof kGoneCases[0])),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return std::string(kGoneCases[info.param].name); });
} // namespace
