// The tool against the simulated controller on a real X server with a window manager: what the
// status line says when the link goes, and the terminal iconified and given back.
#include <QApplication>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ONLINE/commissioning/terminal.h"
#include "ONLINE/link/oonline.h"
#include "framework/globals.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "gw/gwcore.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/wait.h"
#include "tests/support/walk.h"
#include "tests/support/xserver.h"

using namespace std::chrono_literals;

namespace
{
void settle(std::chrono::milliseconds t = 300ms)
{
    tamtest::WaitUntil([] { return false; }, t, [] { gw_process_events(); });
}

// The tool-bar button's widget.
QWidget* toolButton(const char* name)
{
    GwCore* b = G_op_ToolBar ? G_op_ToolBar->Button(name) : nullptr;
    auto* bar = G_op_ToolBar ? static_cast<QToolBar*>(G_op_ToolBar->Core()->window()) : nullptr;
    if (!b || !bar)
        return nullptr;
    for (QAction* a : bar->actions())
        if (a->property("gwcore").value<void*>() == b)
            return bar->widgetForAction(a);
    return nullptr;
}

// A click of the X server's pointer on the middle of `w` with this button, Ctrl held when asked.
void clickOn(QWidget* w, int button = 1, bool ctrl = false)
{
    const QPoint g = w->mapToGlobal(w->rect().center());
    std::string cmd = "xdotool mousemove --sync " + std::to_string(g.x()) + " " + std::to_string(g.y());
    cmd += ctrl ? " keydown ctrl click " + std::to_string(button) + " keyup ctrl"
                : " click " + std::to_string(button);
    std::system((cmd + " >/dev/null 2>&1").c_str());
    settle();
}

std::string statusField1()
{
    GwCore* f = G_op_StatusBar ? G_op_StatusBar->Field(1) : nullptr;
    return f ? f->text().c_str() : "";
}

bool online()
{
    return G_op_Online && G_op_Online->IsOnline();
}

int statusWhenOffline()
{
    tamtest::XServer x;
    CHILD_CHECK(1, tamtest::RestartKitOn(x));
    tamtest::ToolOnSim tool("xserver_offline_status");
    CHILD_CHECK(2, tool.Start());
    QWidget* sw = toolButton("TBT_ONLINE_MODUS");
    CHILD_CHECK(3, sw);
    auto pump = [] { gw_process_events(); };
    CHILD_CHECK(4, tamtest::WaitUntil([&] { return sw->window()->windowHandle()->isExposed(); }, 10s, pump));
    // the tool-bar switch clicked on, then off, the pointer resting on it
    clickOn(sw);
    CHILD_CHECK(5, tamtest::WaitUntil(online, 10s, pump));
    std::fprintf(stderr, "online: [%s]\n", statusField1().c_str());
    CHILD_CHECK(6, statusField1().find("QMC400") != std::string::npos);
    clickOn(sw);
    CHILD_CHECK(7, tamtest::WaitUntil([] { return !G_op_Online; }, 10s, pump));
    std::fprintf(stderr, "offline: [%s]\n", statusField1().c_str());
    CHILD_CHECK(8, statusField1().find("QMC400") == std::string::npos);
    return 0;
}

// The terminal iconified and given back by the window manager: its repetition runs on, as the
// user left it.
int terminalIconified()
{
    tamtest::XServer x;
    CHILD_CHECK(1, tamtest::RestartKitOn(x));
    tamtest::ToolOnSim tool("xserver_terminal_iconify");
    CHILD_CHECK(2, tool.Start());
    tamtest::SetOnline(1);
    CHILD_CHECK(3, online());
    QWidget* sw = toolButton("TBT_ONLINE_MODUS");
    CHILD_CHECK(4, sw);
    auto pump = [] { gw_process_events(); };
    CHILD_CHECK(5, tamtest::WaitUntil([&] { return sw->window()->windowHandle()->isExposed(); }, 10s, pump));
    clickOn(sw, 3, true);
    GwVwTerminal* t = terminal::Current();
    CHILD_CHECK(6, t && t->Core() && t->Core()->is_visible());
    auto* w = static_cast<QWidget*>(t->Core()->window())->window();
    CHILD_CHECK(7, tamtest::WaitUntil([&] { return w->windowHandle() && w->windowHandle()->isExposed(); },
                                      10s, pump));
    t->gwCp_EB_SENDEN->set_text("102");
    clickOn(static_cast<QWidget*>(t->gwCp_TB_AUTOSEND->window()));
    CHILD_CHECK(8, t->gwCp_TB_AUTOSEND->value() == 1);
    const std::string id = std::to_string(w->winId());
    std::system(("xdotool windowminimize " + id + " >/dev/null 2>&1").c_str());
    CHILD_CHECK(9, tamtest::WaitUntil([&] { return w->isMinimized(); }, 10s, pump));
    settle();
    std::system(("xdotool windowmap " + id + " >/dev/null 2>&1").c_str());
    CHILD_CHECK(10, tamtest::WaitUntil([&] { return !w->isMinimized() && w->windowHandle()->isExposed(); },
                                       10s, pump));
    CHILD_CHECK(11, terminal::Current() == t && t->Core()->is_visible());
    CHILD_CHECK(12, t->gwCp_TB_AUTOSEND->value() == 1);
    clickOn(static_cast<QWidget*>(t->gwCp_TB_AUTOSEND->window()));
    return 0;
}
} // namespace

// Going offline takes the connected controller's identification from the status line.
TEST(RealXServerOnline, StatusLineForgetsTheControllerOffline)
{
    TAM_IN_CHILD([] { return statusWhenOffline(); });
}

TEST(RealXServerOnline, TerminalIconifiedAndRestored)
{
    TAM_IN_CHILD([] { return terminalIconified(); });
}
