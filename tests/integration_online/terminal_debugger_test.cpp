// The running tool against the simulated controller: Ctrl with the right mouse button on the
// tool bar's online switch opens the terminal, whose line reaches the controller; the debugger's
// buttons appear on the tool bar with its window and go with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "gw/gwanswers.h"
#include "gw/gwcore.h"
#include "gw/gwfield.h"
#include "gw/gwpost.h"
#include "gw/gwprofile.h"
#include "gw/gwtest.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "ONLINE/commissioning/debugger.h"
#include "ONLINE/commissioning/terminal.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "tests/support/qt_keys.h"
#include "tests/support/answers.h"
#include "tests/support/child.h"
#include "tests/support/program_object.h"
#include "tests/support/tool.h"
#include "tests/support/wait_events.h"
#include "tests/support/walk.h"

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
    m.programs[4] = tamtest::ObjectBytes({0x01u | (1u << 8) | (1u << 24), 100u, 0, 0, 0, 0x11u, 0, 0, 0, 0});
    tamtest::ToolOnSim tool("integ_terminal", m);
    CHILD_CHECK(1, tool.Start({.baud = 38400, .compiler = true}));
    tamtest::SetOnline(1);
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
    tamtest::AnswerDebuggerProgram(4);
    CHILD_CHECK(11, gwtest::choose(G_op_MenuBar->HasItem("MI_ACHSEN_STEUERN", "SU_ONLINE")));
    gw_process_events();
    CHILD_CHECK(12, debugger::Window() && debugger::Window()->is_visible());
    for (const char* n : some)
        CHILD_CHECK(13, G_op_ToolBar->Button(n)->is_visible() && G_op_ToolBar->Button(n)->is_enabled());
    gw_grab_png(tool.mw->Core(), TAM_BIN_DIR "/../debugger-with-toolbar.png");
    tool.sim.controller().clear_log();
    static_cast<QWidget*>(buttonWidget("TBT_SCHRITT_AUSFUEHREN"))->setFocus();
    // a step is taken only while a window of the tool has the focus: a slow machine gets time for
    // the window's activation to land
    CHILD_CHECK(16, tamtest::WaitWithEvents([] { return gw_has_focus(); }, std::chrono::milliseconds(10000)));
    QMetaObject::invokeMethod(buttonWidget("TBT_SCHRITT_AUSFUEHREN"), "click");
    gw_process_events();
    const auto stepped = tool.sim.controller().commands();
    CHILD_CHECK(14, std::find(stepped.begin(), stepped.end(), "1B40") != stepped.end());
    G_op_Online->Domain()->CloseDebugWindowIfOpen();
    for (const char* n : some)
        CHILD_CHECK(15, !G_op_ToolBar->Button(n)->is_visible());
    return 0;
}

GwCore* online_item(const char* name)
{
    return G_op_MenuBar->HasItem(name, "SU_ONLINE");
}

std::size_t count_of(const std::vector<std::string>& v, const std::string& what)
{
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), what));
}

// The stop chosen from the Online menu while a continuous run goes on: posted into the run's own
// event processing once the run has passed the program's end twice.
struct StopDuringRun
{
    tamtest::ToolOnSim* tool = nullptr;
    bool chosen = false;
    bool sentAtOnce = false;
    int passes = 0;
};

void stop_when_ready(void* p)
{
    auto* s = static_cast<StopDuringRun*>(p);
    const auto c = s->tool->sim.controller().commands();
    if (count_of(c, "1B42") < 2 && ++s->passes < 200000)
    {
        gw_post_on_gui(stop_when_ready, p);
        return;
    }
    s->chosen = gwtest::choose(online_item("MI_ACHSEN_STOPPEN"));
    const auto after = s->tool->sim.controller().commands();
    s->sentAtOnce = !after.empty() && after.back() == "1C0";
    // should the entry not have stopped it, the tool bar's stop ends the run so the case can fail
    if (!s->sentAtOnce && G_op_Online && G_op_Online->Domain())
        G_op_Online->Domain()->StopAxes(0);
}

// The first status line the busy window shows, read from inside the command's own event
// processing.
struct BusyText
{
    std::string text;
    bool done = false;
};

void read_busy_text(void* p)
{
    auto* b = static_cast<BusyText*>(p);
    if (b->done)
        return;
    if (GwCore* w = OOnline::BusyFrame())
        b->text = w->child("LB_STATUS")->text().c_str();
    if (b->text.empty())
        gw_post_on_gui(read_busy_text, p);
}

int continuous_run_and_the_menus_stop()
{
    sim::Model m;
    // G01 X1, G04 for 0.3 s, M02
    m.programs[4] = tamtest::ObjectBytes({0x01u | (1u << 8) | (1u << 24), 100u, 0u, 0u, 0u,
                                          0x04u | (30u << 8), 0u, 0u, 0u, 0u, 0x11u, 0u, 0u, 0u, 0u});
    tamtest::ToolOnSim tool("integ_continuous_run", m);
    CHILD_CHECK(1, tool.Start({.baud = 38400, .compiler = true}));
    tamtest::SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    tamtest::AnswerDebuggerProgram(4);
    // the controller's program list comes up under the busy window: failing, it says so and waits
    std::string status;
    gwtest::respond("DF_DOWNLOAD",
                    [&](GwCore* w)
                    {
                        status = w->child("LB_STATUS")->text().c_str();
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    tool.sim.controller().inject(sim::Fault::record_bad_crc(-1, 10));
    CHILD_CHECK(20, gwtest::choose(online_item("MI_ACHSEN_STEUERN")));
    gw_process_events();
    tool.sim.controller().clear_faults();
    // "failed" never alone: the step it failed in and what to do follow
    CHILD_CHECK(21, status.rfind(OnlineText(110).c_str(), 0) == 0 &&
                        status.find(OnlineText(464).c_str()) != std::string::npos &&
                        status.size() > static_cast<std::size_t>(OnlineText(110).length()) + 40);
    CHILD_CHECK(22, !debugger::Window() || !debugger::Window()->is_visible());
    gwtest::reset();
    tamtest::AnswerDebuggerProgram(4);
    // while the list comes up, the busy window says what it waits for
    BusyText reading;
    gw_post_on_gui(read_busy_text, &reading);
    CHILD_CHECK(3, gwtest::choose(online_item("MI_ACHSEN_STEUERN")));
    gw_process_events();
    reading.done = true;
    CHILD_CHECK(4, debugger::Window() && debugger::Window()->is_visible());
    CHILD_CHECK(23, reading.text == OnlineText(115).c_str());
    tool.sim.controller().clear_log();
    StopDuringRun stop;
    stop.tool = &tool;
    gw_post_on_gui(stop_when_ready, &stop);
    CHILD_CHECK(5, gwtest::choose(online_item("MI_DAUERLAUF_STARTEN")));
    // the run went past the program's end (M02 does not end it) until the menu's stop came
    CHILD_CHECK(6, stop.chosen);
    CHILD_CHECK(7, stop.sentAtOnce);
    const auto c = tool.sim.controller().commands();
    CHILD_CHECK(8, count_of(c, "1B40") == 1 && count_of(c, "1B41") == 1 && count_of(c, "1B42") >= 2);
    // nothing was executed after the stop, and the run is over
    const auto last = std::find(c.rbegin(), c.rend(), "1C0");
    CHILD_CHECK(9,
                std::none_of(c.rbegin(), last, [](const std::string& s) { return s.rfind("1B4", 0) == 0; }));
    CHILD_CHECK(10,
                G_op_Online->Domain()->m_stepCounter == 0 && G_op_Online->Domain()->m_noContinuousRun == 1);
    CHILD_CHECK(11, online_item("MI_DAUERLAUF_STARTEN")->is_enabled());

    // another window taken (the flags window of the observation): the debugger's window is
    // inactive, a run would end without a box; activated again, it offers its commands again
    PDCcKAchsenSteuern* d = G_op_Online->Domain();
    CHILD_CHECK(30, d->m_quietStop == 0);
    CHILD_CHECK(31, gwtest::choose(online_item("MI_MERKER")));
    gw_process_events();
    CHILD_CHECK(32, d->m_quietStop == 1 && d->m_callPending == 0);
    CHILD_CHECK(33, !online_item("MI_DAUERLAUF_STARTEN")->is_enabled());
    debugger::Window()->activate();
    gw_process_events();
    CHILD_CHECK(34, d->m_quietStop == 0);
    CHILD_CHECK(35, online_item("MI_DAUERLAUF_STARTEN")->is_enabled());
    return 0;
}

// The command field holds the focus: the combo or the line it edits.
bool focus_in_field()
{
    GwVwTerminal* t = terminal::Current();
    auto* combo = t ? static_cast<QComboBox*>(t->gwCp_EB_SENDEN->window()) : nullptr;
    QWidget* f = combo ? static_cast<QWidget*>(combo->window())->focusWidget() : nullptr;
    return f && (f == combo || f == combo->lineEdit());
}

// What holds the focus in the terminal's window: the control its keys go to while it is active.
QWidget* terminal_focus()
{
    GwVwTerminal* t = terminal::Current();
    auto* w = t && t->Core() ? static_cast<QWidget*>(t->Core()->window()) : nullptr;
    return w ? w->focusWidget() : nullptr;
}

// Keys typed as the window system delivers them to the active terminal: to its focus control.
void type(const std::string& text)
{
    for (char ch : text)
    {
        QWidget* f = terminal_focus();
        if (!f)
            return;
        tamtest::SendKey(f, 0, QString(QChar(ch)));
    }
}
void key(Qt::Key k)
{
    QWidget* f = terminal_focus();
    if (!f)
        return;
    tamtest::SendKey(f, k);
    gw_process_events();
}

bool terminal_shown()
{
    GwVwTerminal* t = terminal::Current();
    return t && t->Core() && t->Core()->is_visible();
}

void open_terminal()
{
    rightClick(buttonWidget("TBT_ONLINE_MODUS"), Qt::ControlModifier);
}

// File > Exit chosen during a continuous run (online mode cannot be switched off while one runs):
// the run is asked to stop, and the exit follows once it has.
struct ExitDuringRun
{
    tamtest::ToolOnSim* tool = nullptr;
    bool chosen = false;
    bool forced = false;
    int passes = 0;
    std::chrono::steady_clock::time_point at;
};

void end_if_still_running(void* p)
{
    auto* s = static_cast<ExitDuringRun*>(p);
    if (!G_op_Online || !G_op_Online->IsProgramRunning())
        return;
    if (std::chrono::steady_clock::now() - s->at < std::chrono::seconds(10))
    {
        gw_post_on_gui(end_if_still_running, p);
        return;
    }
    // the exit did not end the run: the tool bar's stop does, so the case fails instead of hanging
    s->forced = true;
    G_op_Online->Domain()->StopAxes(0);
}

void exit_when_running(void* p)
{
    auto* s = static_cast<ExitDuringRun*>(p);
    if (count_of(s->tool->sim.controller().commands(), "1B42") < 2 && ++s->passes < 200000)
    {
        gw_post_on_gui(exit_when_running, p);
        return;
    }
    s->chosen = gwtest::choose(G_op_MenuBar->HasItem("MI_BEENDEN", "SU_DATEI"));
    s->at = std::chrono::steady_clock::now();
    gw_post_on_gui(end_if_still_running, p);
}

// The online object's stop request as a run sees it at its first turn of the event loop.
struct RequestInRun
{
    bool taken = false;
    int request = -1;
};

void read_request_in_run(void* p)
{
    auto* r = static_cast<RequestInRun*>(p);
    if (!G_op_Online || !G_op_Online->IsProgramRunning())
    {
        gw_post_on_gui(read_request_in_run, p);
        return;
    }
    r->taken = true;
    r->request = G_op_Online->AbortRequest();
}

// A click on the debugger's first line, then the window's activation awaited.
bool list_has_focus()
{
    GwCore* list = debugger::List();
    if (!list || !gwtest::click_row(list, 0))
        return false;
    return tamtest::WaitWithEvents([list] { return gwtest::focused() == list; }, std::chrono::seconds(10));
}

// `cancel`: the exit's project question is answered Cancel, else No.
int exit_during_a_continuous_run(int cancel)
{
    sim::Model m;
    // G01 X1, G04 for 0.3 s, M02
    m.programs[4] = tamtest::ObjectBytes({0x01u | (1u << 8) | (1u << 24), 100u, 0u, 0u, 0u,
                                          0x04u | (30u << 8), 0u, 0u, 0u, 0u, 0x11u, 0u, 0u, 0u, 0u});
    tamtest::ToolOnSim tool("integ_run_exit", m);
    CHILD_CHECK(1, tool.Start({.baud = 38400, .compiler = true}));
    static int exits = 0;
    KMVTamsio::s_exit = [](int) { ++exits; };
    // a new project asks before it closes, so the exit can be cancelled there
    std::filesystem::create_directories(tool.dir / "projects");
    CHILD_CHECK(2, tamtest::NewProject(tool.dir / "projects" / "run.prj", "Run"));
    tamtest::SetOnline(1);
    CHILD_CHECK(3, G_op_Online && G_op_Online->IsOnline());
    tamtest::AnswerDebuggerProgram(4);
    CHILD_CHECK(4, gwtest::choose(online_item("MI_ACHSEN_STEUERN")));
    gw_process_events();
    CHILD_CHECK(5, debugger::Window() && debugger::Window()->is_visible());
    gwtest::respond_result("MX_I_114", cancel ? kAnswerCancel : kAnswerNo2);
    tool.sim.controller().clear_log();
    // the run stops when its list loses the focus: the user clicks into it first
    CHILD_CHECK(6, list_has_focus());
    ExitDuringRun run;
    run.tool = &tool;
    gw_post_on_gui(exit_when_running, &run);
    CHILD_CHECK(7, gwtest::choose(online_item("MI_DAUERLAUF_STARTEN")));
    CHILD_CHECK(8, run.chosen);
    CHILD_CHECK(9, !run.forced);
    // the exit waited for the run's end on its timer, then asked about the project
    CHILD_CHECK(10, tamtest::WaitWithEvents([] { return tamtest::Shown("MX_I_114") != 0; },
                                            std::chrono::seconds(10)));
    if (!cancel)
    {
        CHILD_CHECK(11, tamtest::WaitWithEvents([] { return exits == 1; }, std::chrono::seconds(10)));
        CHILD_CHECK(12, !G_op_Online);
        // the controller was taken out of debug mode before the line closed, and nothing spoke
        // of a broken link
        CHILD_CHECK(13, !tool.sim.controller().with_model([](sim::Model& m) { return m.debug.debug_mode; }));
        CHILD_CHECK(14, !tamtest::Shown("MX_I_001"));
        return 0;
    }
    // the user kept the tool: a new run is not ended by the stop asked of the old one
    CHILD_CHECK(15, exits == 0 && G_op_Online && G_op_Online->IsOnline());
    tool.sim.controller().clear_log();
    CHILD_CHECK(16, list_has_focus());
    static StopDuringRun stop;
    stop.tool = &tool;
    gw_post_on_gui(stop_when_ready, &stop);
    static RequestInRun seen;
    gw_post_on_gui(read_request_in_run, &seen);
    CHILD_CHECK(17, gwtest::choose(online_item("MI_DAUERLAUF_STARTEN")));
    CHILD_CHECK(18, seen.taken && seen.request == 0);
    return 0;
}

int terminal_keys_close_and_macros()
{
    tamtest::ToolOnSim tool("integ_terminal_keys");
    CHILD_CHECK(1, tool.Start({.baud = 38400}));
    tamtest::SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    open_terminal();
    CHILD_CHECK(3, terminal_shown());
    GwVwTerminal* t = terminal::Current();

    // two lines typed one after the other: the field keeps the focus, the sent line is selected
    // so that the next one replaces it
    tool.sim.controller().clear_log();
    CHILD_CHECK(4, focus_in_field());
    type("102");
    key(Qt::Key_Return);
    CHILD_CHECK(5, std::string(t->gwCp_TX_EMPFANG->text().c_str()) == "102010490");
    CHILD_CHECK(6, focus_in_field());
    CHILD_CHECK(7, std::string(gw_selected_field_text(t->gwCp_EB_SENDEN).c_str()) == "102");
    type("103");
    key(Qt::Key_Return);
    const auto sent = tool.sim.controller().commands();
    CHILD_CHECK(8, count_of(sent, "102") == 1 && count_of(sent, "103") == 1);
    CHILD_CHECK(9, std::string(t->gwCp_EB_SENDEN->text().c_str()) == "103");

    // Esc does not close it; the title-bar button does, and the gesture opens it again
    key(Qt::Key_Escape);
    CHILD_CHECK(10, terminal_shown());
    auto* w = static_cast<QWidget*>(t->Core()->window());
    QWidget* top = w;
    while (top->parentWidget() && !top->isWindow() && !qobject_cast<QMdiSubWindow*>(top))
        top = top->parentWidget();
    top->close();
    gw_process_events();
    CHILD_CHECK(11, !terminal_shown());
    open_terminal();
    CHILD_CHECK(12, terminal_shown());
    CHILD_CHECK(13, focus_in_field());

    // without macros the context button on the field opens nothing that could take the next click
    gwtest::reset();
    GwCore* field = t->gwCp_EB_SENDEN;
    gwtest::mouse(field, gwtest::kMousePress, 2, 10, 5);
    gwtest::mouse(field, gwtest::kMouseRelease, 2, 10, 5);
    gw_process_events();
    CHILD_CHECK(20, gwtest::log().empty());
    CHILD_CHECK(21, QApplication::activePopupWidget() == nullptr);

    // with macros it opens their popup, and the chosen macro goes out line by line
    {
        GwProfile ini(tool.mw->SettingsPath().c_str());
        ini.set_section("MAKROS", 1);
        ini.set_value("m1", "102^M103^M ;Both");
        CHILD_CHECK(22, ini.save());
    }
    t->Core()->hide();
    open_terminal();
    tool.sim.controller().clear_log();
    gwtest::respond_popup("PMI");
    gwtest::mouse(field, gwtest::kMousePress, 2, 10, 5);
    gwtest::mouse(field, gwtest::kMouseRelease, 2, 10, 5);
    gw_process_events();
    CHILD_CHECK(23, gwtest::log().size() == 1 && gwtest::log()[0].resource == "PM_MAKROS");
    const auto macro = tool.sim.controller().commands();
    CHILD_CHECK(24, count_of(macro, "102") == 1 && count_of(macro, "103") == 1);
    return 0;
}

TEST(TerminalAndDebuggerBar, AStopFromTheMenuEndsAContinuousRunAtOnceAndOnlyItEndsIt)
{
    TAM_IN_CHILD(continuous_run_and_the_menus_stop);
}

TEST(TerminalAndDebuggerBar, ExitDuringAContinuousRunStopsTheRunFirst)
{
    TAM_IN_CHILD([] { return exit_during_a_continuous_run(0); });
}

TEST(TerminalAndDebuggerBar, AnExitCancelledDuringARunLeavesTheNextRunAlone)
{
    TAM_IN_CHILD([] { return exit_during_a_continuous_run(1); });
}

TEST(TerminalAndDebuggerBar, TheTerminalKeepsItsFieldReopensAfterItsCloseButtonAndOpensMacrosFromTheField)
{
    TAM_IN_CHILD(terminal_keys_close_and_macros);
}

TEST(TerminalAndDebuggerBar, TheHiddenGestureOpensTheTerminalAndTheDebuggersButtonsFollowItsWindow)
{
    TAM_IN_CHILD(terminal_and_debugger_in_the_tool);
}
} // namespace
