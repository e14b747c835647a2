// The whole program against the simulated controller: the port setting names the simulator's
// device, the online switch goes online (9600, then the setting), the status bar polls, the
// monitor shows the traffic, and the switch goes offline again. Runs in a process of its own,
// with the shipped description files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "gw/gwprofile.h"
#include "gw/gwtest.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "link_fixture.h"
#include "ONLINE/link/views/comport.h"
#include "ONLINE/link/views/onlinestatusbar.h"
#include "platform/program.h"

namespace fs = std::filesystem;

namespace
{
#define CHECK(n, cond)                                                                               \
    do                                                                                               \
    {                                                                                                \
        if (!(cond))                                                                                 \
        {                                                                                            \
            std::fprintf(stderr, "check %d failed: %s\n", n, #cond);                                 \
            return n;                                                                                \
        }                                                                                            \
    } while (0)

fs::path program_dir()
{
    fs::path dir = fs::temp_directory_path() / ("tam_link_prog_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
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

int online_and_back()
{
    sim::PtyServer sim;
    CHECK(1, sim.start());
    const fs::path dir = program_dir();
    static std::string arg0 = (dir / "tamsio").string();
    static char* argv[] = {arg0.data(), nullptr};
    gwtest::enable();
    auto* app = new KATamsio(1, argv);
    CHECK(2, app->Init());
    KMVTamsio* mw = app->MainWindow();
    CHECK(3, mw && mw->Core());
    mw->Core()->show();
    gw_process_events();
    CHECK(4, G_op_OnlineStatusBar != nullptr);
    {
        GwProfile ini(mw->SettingsPath().c_str());
        ini.set_section("ONLINE", 1);
        ini.set_value("port", sim.device_path().c_str());
        ini.set_value("baud", 38400);
        ini.set_value("comview", 4000);
        CHECK(5, ini.save());
    }

    // An online command while offline switches online mode on first.
    CHECK(10, mw->OnlineCommand(mw->Core(), nullptr) == 0);
    CHECK(11, G_op_Online && G_op_Online->IsOnline());
    CHECK(12, G_op_Online->Driver().LGETBAUDRATE() == 38400);
    CHECK(13, G_op_Online->Info().valid == 1);
    CHECK(14, G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE") == 1);
    CHECK(15, G_op_OnlineStatusBar->PollRegistered());
    CHECK(16, sim.controller().wait_for(
                  [](const std::vector<sim::LogEntry>& l) {
                      for (const auto& e : l)
                          if (e.text == "1D50")
                              return true;
                      return false;
                  },
                  std::chrono::milliseconds(3000)));
    // The monitor took the identification's traffic with its times.
    CHECK(17, G_op_ComPort && G_op_ComPort->TextControl());
    CHECK(18, linktest::wait_until(
                  [] { return std::string(G_op_ComPort->TextControl()->text().c_str()).find("\t102") != std::string::npos; }));
    // A second command changes nothing.
    OOnline* same = G_op_Online;
    CHECK(19, mw->OnlineCommand(mw->Core(), nullptr) == 0 && G_op_Online == same);

    // The switch goes offline: the controller is back at 9600, the bar offline.
    G_op_MenuBar->SetItemValue("TI_ONLINE_MODUS", 0, "SU_ONLINE", 0);
    mw->OnlineModus(mw->Core(), nullptr);
    CHECK(20, G_op_Online == nullptr);
    CHECK(21, !G_op_OnlineStatusBar->PollRegistered());
    CHECK(22, sim.controller().line().baud == 9600);
    CHECK(23, G_op_ToolBar->GetButtonValue("TBT_ONLINE_MODUS") != 1);
    sim.stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}

TEST(WholeProgram, GoesOnlineAgainstTheSimulatorAndBack)
{
    EXPECT_EXIT(
        {
            const int rc = online_and_back();
            std::fflush(stderr);
            std::_Exit(rc);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
