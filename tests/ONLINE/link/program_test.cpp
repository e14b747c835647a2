// The whole program against the simulated controller: the port setting names the simulator's
// device, the online switch goes online (9600, then the setting), the status bar polls, the
// monitor shows the traffic, and the switch goes offline again. Runs in a process of its own,
// with the shipped description files.
#include <gtest/gtest.h>

#include <string>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "gw/gwtest.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "link_fixture.h"
#include "ONLINE/link/views/comport.h"
#include "ONLINE/link/views/onlinestatusbar.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/wait_events.h"

namespace
{
int online_and_back()
{
    tamtest::ToolOnSim tool("link_prog");
    CHILD_CHECK(1, tool.Start({.baud = 38400, .comview = 4000}));
    sim::PtyServer& sim = tool.sim;
    KMVTamsio* mw = tool.mw;
    CHILD_CHECK(4, G_op_OnlineStatusBar != nullptr);

    // An online command while offline switches online mode on first.
    CHILD_CHECK(10, mw->OnlineCommand(mw->Core(), nullptr) == 0);
    CHILD_CHECK(11, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(12, G_op_Online->Driver().LGETBAUDRATE() == 38400);
    CHILD_CHECK(13, G_op_Online->Info().valid == 1);
    CHILD_CHECK(14, G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE") == 1);
    CHILD_CHECK(15, G_op_OnlineStatusBar->PollRegistered());
    CHILD_CHECK(16, sim.controller().wait_for_command("1D50", std::chrono::milliseconds(3000)));
    // The monitor took the identification's traffic with its times.
    CHILD_CHECK(17, G_op_ComPort && G_op_ComPort->TextControl());
    CHILD_CHECK(18, tamtest::WaitWithEvents(
                        [] {
                            return std::string(G_op_ComPort->TextControl()->text().c_str()).find("\t102") !=
                                   std::string::npos;
                        }));
    // A second command changes nothing.
    OOnline* same = G_op_Online;
    CHILD_CHECK(19, mw->OnlineCommand(mw->Core(), nullptr) == 0 && G_op_Online == same);

    // The switch goes offline: the controller is back at 9600, the bar offline.
    G_op_MenuBar->SetItemValue("TI_ONLINE_MODUS", 0, "SU_ONLINE", 0);
    mw->OnlineModus(mw->Core(), nullptr);
    CHILD_CHECK(20, G_op_Online == nullptr);
    CHILD_CHECK(21, !G_op_OnlineStatusBar->PollRegistered());
    CHILD_CHECK(22, sim.controller().line().baud == 9600);
    CHILD_CHECK(23, G_op_ToolBar->GetButtonValue("TBT_ONLINE_MODUS") != 1);
    return 0;
}

TEST(WholeProgram, GoesOnlineAgainstTheSimulatorAndBack)
{
    TAM_IN_CHILD(online_and_back);
}
} // namespace
