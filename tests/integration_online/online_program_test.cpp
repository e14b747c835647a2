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
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"
#include "tests/support/wait_events.h"

namespace fs = std::filesystem;

namespace
{
using tamtest::Item;
using tamtest::SetOnline;
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new tamtest::ToolEnvironment("integration_online_tests"));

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
    tamtest::ToolOnSim tool("integ_online");
    CHILD_CHECK(1, tool.Start({.baud = 38400, .comview = 4000}));
    sim::PtyServer& sim = tool.sim;
    CHILD_CHECK(3, Item("TI_ONLINE_MODUS") && Item("TI_ONLINE_MODUS")->is_enabled());
    CHILD_CHECK(4, G_op_OnlineStatusBar && !G_op_OnlineStatusBar->PollRegistered());

    SetOnline(1);
    CHILD_CHECK(10, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(11, G_op_Online->Driver().LGETBAUDRATE() == 38400 && sim.controller().line().baud == 38400);
    const auto c = sim.controller().commands();
    const std::size_t fa = index_of(c, "1FA2");
    CHILD_CHECK(12, !c.empty() && c[0] == "102" && fa < c.size()); // 9600 first, then the setting
    CHILD_CHECK(13, index_of(c, "102", fa) < c.size());            // asked again at the new rate
    CHILD_CHECK(14, G_op_Online->Info().valid == 1);
    CHILD_CHECK(15, G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE") == 1);
    CHILD_CHECK(16, G_op_OnlineStatusBar->PollRegistered());
    CHILD_CHECK(17, sim.controller().wait_for_command("1D50", std::chrono::milliseconds(3000)));
    CHILD_CHECK(18, G_op_ComPort && G_op_ComPort->TextControl());
    CHILD_CHECK(19, tamtest::WaitWithEvents(
                        []
                        {
                            const std::string t = G_op_ComPort->TextControl()->text().c_str();
                            return t.find("\t102") != std::string::npos &&
                                   std::isdigit(static_cast<unsigned char>(t[0]));
                        },
                        std::chrono::milliseconds(3000)));
    // online, the transfer entries of a project without hardware stay off; the upload into a
    // new project is there
    CHILD_CHECK(20, Item("MI_PROJEKT_UPLOAD")->is_enabled());

    sim.controller().clear_log();
    SetOnline(0);
    CHILD_CHECK(30, G_op_Online == nullptr);
    CHILD_CHECK(31, !G_op_OnlineStatusBar->PollRegistered());
    CHILD_CHECK(32, sim.controller().line().baud == 9600);
    CHILD_CHECK(33, index_of(sim.controller().commands(), "1FA0") < sim.controller().commands().size());
    CHILD_CHECK(34, gwtest::unanswered().empty());
    return 0;
}

TEST(OnlineProgram, TheOnlineSwitchGoesOnlinePollsAndGoesOffline)
{
    TAM_IN_CHILD(online_through_the_menu);
}

// A controller that answers only at 38400: the tool set to 19200 tries 9600, 19200, then 38400.
int online_falls_back_to_38400()
{
    tamtest::ToolOnSim tool("integ_online", sim::Model{}, {38400, 'e'});
    CHILD_CHECK(1, tool.Start({.baud = 19200, .comview = 4000}));
    SetOnline(1);
    CHILD_CHECK(3, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(4, G_op_Online->Driver().LGETBAUDRATE() == 38400);
    CHILD_CHECK(5, G_op_OnlineStatusBar->PollRegistered());
    SetOnline(0);
    CHILD_CHECK(6, G_op_Online == nullptr);
    return 0;
}

TEST(OnlineProgram, ARateThatDoesNotAnswerFallsBackTo38400)
{
    TAM_IN_CHILD(online_falls_back_to_38400);
}
} // namespace
