// The whole program used as a user uses it against the simulated controller on a
// pseudo-terminal: the online switch of the Online menu, then the project's transfers through
// their menu items. Every case runs in a process of its own with the shipped description files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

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
#include "ONLINE/link/views/comport.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/views/onlinestatusbar.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "project/oprojektlader.h"
#include "project/pdckprojekt.h"
#include "sim/pty_server.h"
#include "tests/integration_online/walk_support.h"

namespace fs = std::filesystem;

namespace
{
class Env : public ::testing::Environment
{
public:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        static char arg0[] = "integration_online_tests";
        static char* argv[] = {arg0, nullptr};
        GwInitApplication(1, argv);
        pf::set_box_responder([](const std::string& title, const std::string& text) {
            std::fprintf(stderr, "box: %s: %s\n", title.c_str(), text.c_str());
            return pf::IDOK;
        });
        pf::set_help_responder([](const std::string&) {});
        pf::set_beep_hook([](unsigned, unsigned) {});
    }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new Env);

using walk::dump;
using walk::g_sim;


bool wait_until(const std::function<bool()>& done, int ms = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        gw_process_events();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A program directory of its own beside the shipped files; the tool started there with its
// port setting on the simulator's device.
fs::path make_program_dir()
{
    fs::path dir = fs::temp_directory_path() / ("tam_integ_online_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "projects");
    const fs::path bin = TAM_BIN_DIR;
    for (const auto& e : fs::directory_iterator(bin))
    {
        const std::string ext = e.path().extension().string();
        if (ext == ".cgw" || ext == ".cgwi" || ext == ".so")
            fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    for (const char* sub : {"bitmaps", "help"})
        if (fs::exists(bin / sub))
            fs::copy(bin / sub, dir / sub, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    pf::set_program_path((dir / "tamsio").string());
    return dir;
}

KMVTamsio* start_tool(const fs::path& dir, int baud)
{
    static std::string arg0;
    static char* argv[2];
    arg0 = (dir / "tamsio").string();
    argv[0] = arg0.data();
    argv[1] = nullptr;
    gwtest::enable();
    auto* app = new KATamsio(1, argv);
    if (!app->Init() || !app->MainWindow())
        return nullptr;
    KMVTamsio* mw = app->MainWindow();
    mw->Core()->show();
    gw_process_events();
    GwProfile ini(mw->SettingsPath().c_str());
    ini.set_section("ONLINE", 1);
    ini.set_value("port", g_sim->device_path().c_str());
    ini.set_value("baud", baud);
    ini.set_value("comview", 4000);
    if (!ini.save())
        return nullptr;
    return mw;
}

GwCore* item(const char* name, const char* sub = "SU_ONLINE") { return G_op_MenuBar->HasItem(name, sub); }

// A click on the toggle: the kit turns its value and reports it.
void toggle_online(int on)
{
    G_op_MenuBar->SetItemValue("TI_ONLINE_MODUS", on, "SU_ONLINE", 0);
    GwEvent a(GwCB_VALUE);
    a.set_value(on);
    item("TI_ONLINE_MODUS")->fire(a);
    gw_process_events();
}

std::size_t index_of(const std::vector<std::string>& v, const std::string& s, std::size_t from = 0)
{
    for (std::size_t i = from; i < v.size(); ++i)
        if (v[i] == s)
            return i;
    return v.size();
}

// ---- going online and back ---------------------------------------------------------------------
int online_through_the_menu()
{
    sim::PtyServer sim;
    g_sim = &sim;
    CHECK(1, sim.start());
    const fs::path dir = make_program_dir();
    KMVTamsio* mw = start_tool(dir, 38400);
    CHECK(2, mw);
    CHECK(3, item("TI_ONLINE_MODUS") && item("TI_ONLINE_MODUS")->is_enabled());
    CHECK(4, G_op_OnlineStatusBar && !G_op_OnlineStatusBar->PollRegistered());

    toggle_online(1);
    CHECK(10, G_op_Online && G_op_Online->IsOnline());
    CHECK(11, G_op_Online->Driver().LGETBAUDRATE() == 38400 && sim.controller().line().baud == 38400);
    const auto c = sim.controller().commands();
    const std::size_t fa = index_of(c, "1FA2");
    CHECK(12, !c.empty() && c[0] == "102" && fa < c.size()); // 9600 first, then the setting
    CHECK(13, index_of(c, "102", fa) < c.size());            // asked again at the new rate
    CHECK(14, G_op_Online->Info().valid == 1);
    CHECK(15, G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE") == 1);
    CHECK(16, G_op_OnlineStatusBar->PollRegistered());
    CHECK(17, sim.controller().wait_for(
                  [](const std::vector<sim::LogEntry>& l) {
                      for (const auto& e : l)
                          if (e.text == "1D50")
                              return true;
                      return false;
                  },
                  std::chrono::milliseconds(3000)));
    CHECK(18, G_op_ComPort && G_op_ComPort->TextControl());
    CHECK(19, wait_until([] {
              const std::string t = G_op_ComPort->TextControl()->text().c_str();
              return t.find("\t102") != std::string::npos && std::isdigit(static_cast<unsigned char>(t[0]));
          }));
    // online, the transfer entries of a project without hardware stay off; the upload into a
    // new project is there
    CHECK(20, item("MI_PROJEKT_UPLOAD")->is_enabled());

    sim.controller().clear_log();
    toggle_online(0);
    CHECK(30, G_op_Online == nullptr);
    CHECK(31, !G_op_OnlineStatusBar->PollRegistered());
    CHECK(32, sim.controller().line().baud == 9600);
    CHECK(33, index_of(sim.controller().commands(), "1FA0") < sim.controller().commands().size());
    CHECK(34, gwtest::unanswered().empty());
    sim.stop();
    g_sim = nullptr;
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}

TEST(OnlineProgram, TheOnlineSwitchGoesOnlinePollsAndGoesOffline)
{
    IN_CHILD(online_through_the_menu);
}

// A controller that answers only at 38400: the tool set to 19200 tries 9600, 19200, then 38400.
int online_falls_back_to_38400()
{
    sim::PtyServer sim(sim::Model{}, {38400, 'e'});
    g_sim = &sim;
    CHECK(1, sim.start());
    const fs::path dir = make_program_dir();
    KMVTamsio* mw = start_tool(dir, 19200);
    CHECK(2, mw);
    toggle_online(1);
    CHECK(3, G_op_Online && G_op_Online->IsOnline());
    CHECK(4, G_op_Online->Driver().LGETBAUDRATE() == 38400);
    CHECK(5, G_op_OnlineStatusBar->PollRegistered());
    toggle_online(0);
    CHECK(6, G_op_Online == nullptr);
    sim.stop();
    g_sim = nullptr;
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}

TEST(OnlineProgram, ARateThatDoesNotAnswerFallsBackTo38400)
{
    IN_CHILD(online_falls_back_to_38400);
}
} // namespace
