// The running tool against the simulated controller: Ctrl with the right mouse button on the
// tool bar's online switch opens the terminal, whose line reaches the controller; the debugger's
// buttons appear on the tool bar with its window and go with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <string>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "ONLINE/commissioning/debugger.h"
#include "ONLINE/commissioning/terminal.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"

namespace
{
QWidget* buttonWidget(const char* name)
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

void rightClick(QWidget* w, Qt::KeyboardModifiers mods)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), w->mapToGlobal(QPointF(4, 4)), Qt::RightButton,
                      Qt::RightButton, mods);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), w->mapToGlobal(QPointF(4, 4)),
                        Qt::RightButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
    gw_process_events();
}

int terminal_and_debugger_in_the_tool()
{
    sim::Model m;
    // one program to debug: G01 X1, M02
    std::vector<std::uint8_t> b;
    for (std::uint32_t w : {0x01u | (1u << 8) | (1u << 24), 100u, 0u, 0u, 0u, 0x11u, 0u, 0u, 0u, 0u})
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    m.programs[4] = b;
    tamtest::ToolOnSim tool("integ_terminal", m);
    CHILD_CHECK(1, tool.Start({.baud = 38400, .compiler = true}));
    G_op_MenuBar->SetItemValue("TI_ONLINE_MODUS", 1, "SU_ONLINE", 0);
    GwEvent on(GwCB_VALUE);
    on.set_value(1);
    G_op_MenuBar->HasItem("TI_ONLINE_MODUS", "SU_ONLINE")->fire(on);
    gw_process_events();
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    QWidget* sw = buttonWidget("TBT_ONLINE_MODUS");
    CHILD_CHECK(3, sw != nullptr);

    // a plain right click does nothing; with Ctrl it opens the terminal
    rightClick(sw, Qt::NoModifier);
    CHILD_CHECK(4, terminal::Current() == nullptr);
    CHILD_CHECK(5, G_op_Online->IsOnline());
    rightClick(sw, Qt::ControlModifier);
    GwVwTerminal* t = terminal::Current();
    CHILD_CHECK(6, t && t->Core() && t->Core()->is_visible());
    tool.sim.controller().clear_log();
    t->gwCp_EB_SENDEN->set_text("102");
    t->SendLine("102");
    CHILD_CHECK(7, std::string(t->gwCp_TX_EMPFANG->text().c_str()) == "102010490");
    const auto sent = tool.sim.controller().commands();
    CHILD_CHECK(8, std::find(sent.begin(), sent.end(), "102") != sent.end());
    t->Core()->hide();

    // the debugger's buttons: there but hidden until its window shows
    const std::array<const char*, 3> some = {"TBT_SCHRITT_AUSFUEHREN", "TBT_ACHSEN_STOPPEN",
                                             "TBT_EINZELSCHRITT"};
    for (const char* n : some)
        CHILD_CHECK(10, G_op_ToolBar->Button(n) && !G_op_ToolBar->Button(n)->is_visible());
    gwtest::respond("DF_DEBUGPRGLIST",
                    [](GwCore* w)
                    {
                        GwCore* l = w->child("SL_PRGLIST");
                        for (int i = 0; i < l->item_count(); ++i)
                            if (std::string(l->item_text(i).c_str()).find(" 4") != std::string::npos)
                                l->select_item(i, 0);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    gwtest::respond_result("MX_I_065", 8);
    CHILD_CHECK(11, gwtest::choose(G_op_MenuBar->HasItem("MI_ACHSEN_STEUERN", "SU_ONLINE")));
    gw_process_events();
    CHILD_CHECK(12, debugger::Window() && debugger::Window()->is_visible());
    for (const char* n : some)
        CHILD_CHECK(13, G_op_ToolBar->Button(n)->is_visible() && G_op_ToolBar->Button(n)->is_enabled());
    gw_grab_png(tool.mw->Core(), TAM_BIN_DIR "/../debugger-with-toolbar.png");
    tool.sim.controller().clear_log();
    static_cast<QWidget*>(buttonWidget("TBT_SCHRITT_AUSFUEHREN"))->setFocus();
    QMetaObject::invokeMethod(buttonWidget("TBT_SCHRITT_AUSFUEHREN"), "click");
    gw_process_events();
    const auto stepped = tool.sim.controller().commands();
    CHILD_CHECK(14, std::find(stepped.begin(), stepped.end(), "1B40") != stepped.end());
    G_op_Online->Domain()->CloseDebugWindowIfOpen();
    for (const char* n : some)
        CHILD_CHECK(15, !G_op_ToolBar->Button(n)->is_visible());
    return 0;
}

TEST(TerminalAndDebuggerBar, TheHiddenGestureOpensTheTerminalAndTheDebuggersButtonsFollowItsWindow)
{
    TAM_IN_CHILD(terminal_and_debugger_in_the_tool);
}
} // namespace
