// A continuous debugger run owns the controller: the program popup's download and upload do
// nothing while it lasts, and work again once it has ended; a click into another window ends it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DINPROG/editor.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "ONLINE/commissioning/debugger.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "tests/support/answers.h"
#include "tests/support/child.h"
#include "tests/support/program_object.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
// boxes and dialogs shown so far, the popups that choose the commands left out
size_t shownCount()
{
    size_t n = 0;
    for (const auto& s : gwtest::log())
        n += s.resource != "PM_SOFTWARE";
    return n;
}

// A click with the left button in the middle of a tool button of the main tool bar; false when it
// is not offered.
bool clickToolButton(const char* name)
{
    GwCore* b = G_op_ToolBar ? G_op_ToolBar->Button(name) : nullptr;
    auto* bar = G_op_ToolBar ? static_cast<QToolBar*>(G_op_ToolBar->Core()->window()) : nullptr;
    if (!b || !bar || !b->is_enabled())
        return false;
    for (QAction* a : bar->actions())
        if (QWidget* w = a->property("gwcore").value<void*>() == b ? bar->widgetForAction(a) : nullptr)
        {
            const QPointF at(w->width() / 2.0, w->height() / 2.0);
            QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(w, &down);
            QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
            QApplication::sendEvent(w, &up);
            gw_process_events();
            return true;
        }
    return false;
}

int guard_in_the_tool()
{
    // program 4 in the controller: three dwell lines, so that a run lasts a while
    sim::Model m;
    m.programs[4] = tamtest::ObjectBytes({0x04u | (20u << 8),
                                          0,
                                          0,
                                          0,
                                          0,
                                          0x04u | (20u << 8),
                                          0,
                                          0,
                                          0,
                                          0,
                                          0x04u | (20u << 8),
                                          0,
                                          0,
                                          0,
                                          0,
                                          0x11u,
                                          0,
                                          0,
                                          0,
                                          0});
    tamtest::ToolOnSim tool("integ_run_guard", m);
    CHILD_CHECK(1, tool.Start({.baud = 38400, .compiler = true}));

    // a project with program 4 of its own
    const fs::path file = tool.dir / "projects" / "cell.prj";
    CHILD_CHECK(2, tamtest::NewProject(file, "Cell"));
    CHILD_CHECK(3, tamtest::NewProgram(4, "Pick"));
    GwTreeEntry* pick = tamtest::FindEntry("Pick");
    CHILD_CHECK(4, pick != nullptr);

    // online, the debugger on the controller's program 4
    CHILD_CHECK(13, gwtest::choose(G_op_MenuBar->HasItem("TI_ONLINE_MODUS", "SU_ONLINE")));
    gw_process_events();
    CHILD_CHECK(5, G_op_Online && G_op_Online->IsOnline());
    tamtest::AnswerDebuggerProgram(4);
    CHILD_CHECK(6, gwtest::choose(G_op_MenuBar->HasItem("MI_ACHSEN_STEUERN", "SU_ONLINE")));
    gw_process_events();
    CHILD_CHECK(7, debugger::Window() && debugger::Window()->is_visible());

    // while the run goes on, the popup's download and upload are chosen; then the user stops it
    // with the tool bar's Stop (the run goes on past the program's end until stopped)
    size_t before = 0, after = 0;
    bool running = false, stopped = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         if (G_op_Online->Domain()->m_noContinuousRun != 0)
                             return;
                         watch.stop();
                         running = true;
                         before = shownCount();
                         for (const char* item : {"MI_PS_DOWNLOAD", "MI_PS_UPLOAD"})
                         {
                             gwtest::respond_popup(item);
                             gwtest::click_entry(G_op_ProjektLader->window->tree, pick, 2);
                         }
                         after = shownCount();
                         // the click in the tree took the activation from the debugger's window,
                         // whose menu entries rest meanwhile; the tool bar's Stop stays offered
                         stopped = clickToolButton("TBT_ACHSEN_STOPPEN");
                     });
    watch.start();
    CHILD_CHECK(8, gwtest::choose(G_op_MenuBar->HasItem("MI_DAUERLAUF_STARTEN", "SU_ONLINE")));
    gw_process_events();
    watch.stop();
    CHILD_CHECK(9, running && stopped);
    CHILD_CHECK(10, before == after); // no box, no dialog: nothing started
    CHILD_CHECK(11, G_op_Online->Domain()->m_noContinuousRun == 1);

    // after the run the upload asks its question again
    gwtest::respond_result("MX_W_003", 15);
    gwtest::respond_popup("MI_PS_UPLOAD");
    gwtest::click_entry(G_op_ProjektLader->window->tree, pick, 2);
    gw_process_events();
    bool asked = false;
    for (const auto& s : gwtest::log())
        asked = asked || s.resource == "MX_W_003";
    CHILD_CHECK(12, asked);
    G_op_Online->Domain()->CloseDebugWindowIfOpen();
    return 0;
}

TEST(DebuggerRunGuard, ProgramTransfersWaitForTheEndOfAContinuousRun)
{
    TAM_IN_CHILD(guard_in_the_tool);
}

int run_ends_when_the_user_leaves()
{
    sim::Model m;
    m.programs[4] = tamtest::MakeProgramObject(3);
    tamtest::ToolOnSim tool("integ_run_leave", m);
    CHILD_CHECK(1, tool.Start({.baud = 38400, .compiler = true}));
    CHILD_CHECK(2, tamtest::NewProject(tool.dir / "projects" / "cell.prj", "Cell"));
    CHILD_CHECK(3, tamtest::NewProgram(4, "Pick"));
    GwTreeEntry* pick = tamtest::FindEntry("Pick");
    CHILD_CHECK(4, pick != nullptr);
    CHILD_CHECK(5, gwtest::choose(G_op_MenuBar->HasItem("TI_ONLINE_MODUS", "SU_ONLINE")));
    gw_process_events();
    CHILD_CHECK(6, G_op_Online && G_op_Online->IsOnline());
    tamtest::AnswerDebuggerProgram(4);
    CHILD_CHECK(7, gwtest::choose(G_op_MenuBar->HasItem("MI_ACHSEN_STEUERN", "SU_ONLINE")));
    gw_process_events();
    CHILD_CHECK(8, debugger::Window() && debugger::Window()->is_visible());

    // once the run has executed a few lines the user clicks the program's entry in the project
    // tree; should the run go on regardless, the tool bar's Stop ends it after 10 s
    sim::Controller& ctl = tool.sim.controller();
    auto lines = [&]
    {
        int n = 0;
        for (const std::string& c : ctl.commands())
            n += c.rfind("1B4", 0) == 0;
        return n;
    };
    bool clicked = false, stoppedByHand = false;
    std::size_t atClick = 0;
    int linesAtClick = 0;
    QElapsedTimer since;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         if (G_op_Online->Domain()->m_noContinuousRun != 0)
                             return;
                         if (!clicked && lines() >= 3)
                         {
                             clicked = true;
                             atClick = ctl.commands().size();
                             linesAtClick = lines();
                             since.start();
                             gwtest::click_entry(G_op_ProjektLader->window->tree, pick, 1);
                         }
                         else if (clicked && since.elapsed() > 10000)
                         {
                             watch.stop();
                             stoppedByHand = clickToolButton("TBT_ACHSEN_STOPPEN");
                         }
                     });
    watch.start();
    CHILD_CHECK(9, gwtest::choose(G_op_MenuBar->HasItem("MI_DAUERLAUF_STARTEN", "SU_ONLINE")));
    gw_process_events();
    watch.stop();
    CHILD_CHECK(10, clicked && !stoppedByHand);
    CHILD_CHECK(11, G_op_Online->Domain()->m_noContinuousRun == 1);
    // the stop went out after the click, and at most the line under way finished afterwards
    const std::vector<std::string> all = ctl.commands();
    CHILD_CHECK(12,
                std::find(all.begin() + static_cast<std::ptrdiff_t>(atClick), all.end(), "1C0") != all.end());
    CHILD_CHECK(13, lines() <= linesAtClick + 1);
    G_op_Online->Domain()->CloseDebugWindowIfOpen();
    return 0;
}

TEST(DebuggerRunGuard, AClickIntoAnotherWindowEndsAContinuousRun)
{
    TAM_IN_CHILD(run_ends_when_the_user_leaves);
}
} // namespace
