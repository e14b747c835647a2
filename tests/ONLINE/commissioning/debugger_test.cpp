// The debugger against the simulated controller's interpreter: choosing a program from the
// controller's list, stepping, calls, the continuous run with a breakpoint, markers and closing,
// read from the controller's command log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "comm_fixture.h"
#include "tests/support/answers.h"
#include "ONLINE/commissioning/debugger.h"
#include "ONLINE/link/link_commands.h"
#include "gw/gwfield.h"
#include "gw/gwpost.h"
#include "tests/support/wait_events.h"

namespace
{
using namespace commtest;

// One compiled line: code word (opcode, immediate, axes) and four operand words.
struct Line
{
    // One entry becomes 20 bytes: the code word and four operands. The opcode takes the low byte
    // of the code word, the immediate starts at bit 8 and the axes at bit 24, so an immediate
    // above 0xFFFF would run into the axes.
    int opcode;
    unsigned immediate = 0;
    unsigned axes = 0;
    std::array<std::uint32_t, 4> w{};
};

// Packs the lines back to back, each word with its low byte first. moveX(100) gives the code word
// 0x01 | 1 << 8 | 1 << 24 = 0x01000101, then 100 and three zeros; the five lines of program 3 make
// 100 bytes.
std::vector<std::uint8_t> object(const std::vector<Line>& lines)
{
    std::vector<std::uint8_t> b;
    auto word = [&](std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (const auto& l : lines)
    {
        word(static_cast<std::uint32_t>(l.opcode) | (l.immediate << 8) | (l.axes << 24));
        for (auto x : l.w)
            word(x);
    }
    return b;
}

// The operand counts hundredths: 100 is listed as X1 and leaves the first axis at 1.0.
Line moveX(int hundredths)
{
    return {0x01, 1, 1, {static_cast<std::uint32_t>(hundredths), 0, 0, 0}};
}
Line call(int program)
{
    return {0x0E, 0, 0, {static_cast<std::uint32_t>(program), 0, 0, 0}};
}
// Unlike a move or a call, a dwell carries its value in the immediate field and leaves the
// operands zero: dwell(30) has the code word 0x1E04.
Line dwell(unsigned tenMs)
{
    return {0x04, tenMs};
}
const Line kEnd{0x11};

sim::Model programs()
{
    sim::Model m;
    m.programs[3] = object({moveX(100), moveX(200), moveX(300), moveX(400), kEnd});
    m.programs[5] = object({moveX(1000), call(7), moveX(2000), kEnd});
    m.programs[7] = object({moveX(500), kEnd});
    m.programs[9] = object({dwell(30), kEnd});
    return m;
}

// Only the debugger's own commands: debug mode, lines, program choice, stops.
std::string debug_commands(const std::vector<std::string>& all)
{
    std::vector<std::string> v;
    // rfind with position 0 matches only at the start of the command, so a code further inside a
    // command does not let it through.
    for (const auto& c : all)
        if (c.rfind("1B", 0) == 0 || c.rfind("1C", 0) == 0 || c.rfind("1D5", 0) == 0)
            v.push_back(c);
    return joined(v);
}

class Debugger : public SimOnline
{
protected:
    Debugger() : SimOnline(programs()) {}
    void SetUp() override
    {
        SimOnline::SetUp();
        ASSERT_TRUE(go_online());
        // Each test starts with calls not shown in the callee; the test that wants them shown
        // switches this on with 625.
        domain()->m_loadSubprogram = 0;
    }
    void TearDown() override
    {
        // Closing sends commands of its own, so it comes before the base fixture's teardown. Some
        // tests have closed the window already or never got one.
        if (debugger::Window())
            domain()->CloseDebugWindowIfOpen();
        SimOnline::TearDown();
    }

    // Online > Debugger, choosing `program` in the controller's list and confirming the stop.
    void open(int program)
    {
        // The answer is laid ready first, because the command returns only when the choice is
        // over.
        tamtest::AnswerDebuggerProgram(program);
        command(622, GwCB_ACTIVATE);
    }
    // The reason decides whether a command acts: the tests send the toggles 625 and 742 as value
    // events and the others as activations. The call returns when the command is finished, so the
    // log and the list can be read right after it.
    void command(int id, int reason)
    {
        GwEvent e(reason);
        domain()->ControlAktiviert(id, nullptr, &e, GwUD());
    }
    // Without a window the result is empty. The first three characters of a row are the marker
    // column: blank, "** " for the breakpoint or ">> " for the measurement start.
    std::vector<std::string> lines()
    {
        std::vector<std::string> v;
        GwCore* l = debugger::List();
        for (int i = 0; l && i < l->item_count(); ++i)
            v.push_back(l->item_text(i).c_str());
        return v;
    }
    // -99 is no row number, so a missing list fails a comparison with any expected row.
    int selected() { return debugger::List() ? debugger::List()->selected_item() : -99; }
    // Compares whole commands, not prefixes as debug_commands does.
    int count(const std::string& command)
    {
        const auto c = commands();
        return static_cast<int>(std::count(c.begin(), c.end(), command));
    }
    // The stop command, given from inside the run's event processing once `command` went out
    // `times` times.
    void stopOnceSent(std::string command, int times)
    {
        m_stop.Post(sim.controller(), std::move(command), times,
                    [this] { this->command(627, GwCB_ACTIVATE); });
    }
    // A member and not a local, because Post hands its address to the GUI queue and returns before
    // the job has run.
    commtest::WhenSent m_stop;
    // Looks through all boxes logged since the last gwtest::reset, not just those of the last
    // command.
    bool shown(const char* box)
    {
        for (const auto& s : gwtest::log())
            if (s.resource == box)
                return true;
        return false;
    }
};

TEST_F(Debugger, OpensOnTheChosenProgramInDebugModeWithItsLines)
{
    open(3);
    // The boxes with + for answered and - for unanswered serve only the failure message below.
    std::string boxes;
    for (const auto& b : gwtest::log())
        boxes += b.resource + (b.answered ? "+ " : "- ");
    ASSERT_NE(nullptr, debugger::Window()) << joined(commands()) << " | " << boxes;
    EXPECT_TRUE(debugger::Window()->is_visible());
    EXPECT_EQ(3, domain()->m_debuggedProgram);
    const std::string sent = debug_commands(commands());
    // The four must follow each other directly among the debugger's commands; whatever else was
    // sent is filtered out beforehand.
    EXPECT_NE(std::string::npos, sent.find("1C0 1B6 1B03 1B2")) << sent;
    const auto l = lines();
    ASSERT_EQ(5u, l.size());
    EXPECT_EQ("   N000 G01 X1", l[0].substr(0, 14)) << l[0];
    EXPECT_EQ(0, selected());
    // The window alone could show the program without the controller following, so the
    // controller's own state is checked as well.
    EXPECT_TRUE(sim.controller().with_model([](sim::Model& m)
                                            { return m.debug.debug_mode && m.debug.program == 3; }));
}

TEST_F(Debugger, NoProgramInTheControllerOrNoChoiceSendsNoDebugCommand)
{
    open(-1); // the list has no such line: OK takes nothing
    EXPECT_EQ(nullptr, debugger::Window());
    // Only 1B6 is ruled out here; other commands that the filter keeps would not fail the test.
    EXPECT_EQ(std::string::npos, debug_commands(commands()).find("1B6"));
    sim.controller().with_model(
        [](sim::Model& m)
        {
            m.programs.clear();
            return 0;
        });
    // The first attempt has logged the program list; without the reset the last check would find
    // that entry.
    gwtest::reset();
    command(622, GwCB_ACTIVATE);
    std::string boxes;
    for (const auto& b : gwtest::log())
        boxes += b.resource + " ";
    EXPECT_TRUE(shown("MX_I_084")) << boxes << joined(commands());
    EXPECT_FALSE(shown("DF_DEBUGPRGLIST"));
}

TEST_F(Debugger, ASingleStepExecutesTheSelectedLineAndMovesOn)
{
    open(3);
    clear();
    command(624, GwCB_ACTIVATE);
    EXPECT_EQ("1D5 1B40 1C1 1D5", debug_commands(commands()));
    EXPECT_EQ(1, selected());
    EXPECT_EQ("   ", lines()[0].substr(0, 3)) << "the execution marker is taken off again";
    EXPECT_DOUBLE_EQ(1.0, sim.controller().with_model([](sim::Model& m) { return m.axes[0].position; }));
    // a value event on the step command does nothing
    clear();
    command(624, GwCB_VALUE);
    EXPECT_TRUE(commands().empty());
}

TEST_F(Debugger, AContinuousRunStopsBeforeTheBreakpointButNotOnItsStartLine)
{
    open(3);
    gwtest::click_row(debugger::List(), 2);
    domain()->ControlAktiviert(631, nullptr, nullptr, GwUD()); // no event: nothing
    GwEvent a(GwCB_ACTIVATE);
    domain()->ControlAktiviert(631, nullptr, &a, GwUD());
    EXPECT_EQ("** ", lines()[2].substr(0, 3));
    EXPECT_EQ(2, domain()->m_breakpointLine);
    std::filesystem::create_directories("shots");
    gw_grab_png(debugger::Window(), "shots/debugger.png");
    // starting on the breakpoint line itself: that line runs, the run goes on to the end and
    // past it (the program's end does not end a run) until the stop comes
    clear();
    // Posted before the run starts, because the run command does not return until something stops
    // it. The log is cleared first, since the job counts every matching command in it.
    stopOnceSent("1B44", 3);
    command(626, GwCB_ACTIVATE);
    std::string sent = debug_commands(commands());
    EXPECT_NE(std::string::npos, sent.find("1B42 1C1")) << sent;
    EXPECT_NE(std::string::npos, sent.find("1B43 1C1")) << sent;
    // The run goes 1B42, 1B43 and then repeats the end line as 1B44. Exactly three means the stop
    // took hold before a fourth was sent.
    EXPECT_EQ(3, count("1B44")) << sent;
    EXPECT_EQ("1C0", commands().back());
    EXPECT_EQ(0, domain()->m_stepCounter);
    // from line 0 the run stops before line 2 with a stop of the axes
    gwtest::click_row(debugger::List(), 0);
    clear();
    command(626, GwCB_ACTIVATE);
    sent = debug_commands(commands());
    EXPECT_NE(std::string::npos, sent.find("1B40 1C1")) << sent;
    EXPECT_NE(std::string::npos, sent.find("1B41 1C1")) << sent;
    EXPECT_EQ(std::string::npos, sent.find("1B42")) << sent;
    EXPECT_EQ("1C0", commands().back());
    EXPECT_EQ(2, selected());
    // the marker goes again
    command(631, GwCB_ACTIVATE);
    EXPECT_EQ("   ", lines()[2].substr(0, 3));
    EXPECT_EQ(-1, domain()->m_breakpointLine);
}

TEST_F(Debugger, MarkersSurviveAReloadOfTheSameProgram)
{
    open(3);
    gwtest::click_row(debugger::List(), 1);
    command(632, GwCB_ACTIVATE);
    EXPECT_EQ(">> ", lines()[1].substr(0, 3));
    // The reload returns 0 on success. Both the text in the row and the stored line number have to
    // outlast it.
    ASSERT_EQ(0, debugger::LoadDebugList(domain(), 0));
    EXPECT_EQ(">> ", lines()[1].substr(0, 3));
    EXPECT_EQ(1, domain()->m_measureStartLine);
}

TEST_F(Debugger, WithLoadSubprogramACallShowsTheCalleeAndItsEndReturnsAfterTheCall)
{
    // Sent before the window is open: the setting belongs to the domain and has to hold when the
    // program is opened afterwards.
    command(625, GwCB_VALUE);
    ASSERT_EQ(1, domain()->m_loadSubprogram);
    open(5);
    gwtest::click_row(debugger::List(), 1);
    command(624, GwCB_ACTIVATE); // L7
    EXPECT_EQ(7, domain()->m_debuggedProgram);
    // The stack keeps the caller's program and the row of the call, here 5 and 1. The return goes
    // to row 1 + 1 = 2 and sets the entry's program back to -1.
    EXPECT_EQ(5, domain()->m_callStack[0][0]);
    EXPECT_EQ(1, domain()->m_callStack[0][1]);
    ASSERT_EQ(2u, lines().size());
    EXPECT_EQ(0, selected());
    command(624, GwCB_ACTIVATE); // G01 X5
    command(624, GwCB_ACTIVATE); // M02: back in program 5 after the call
    EXPECT_EQ(5, domain()->m_debuggedProgram);
    EXPECT_EQ(-1, domain()->m_callStack[0][0]);
    EXPECT_EQ(2, selected());
    // This is the box shown when the controller has left debug mode; changing between caller and
    // callee must not be taken for that.
    EXPECT_FALSE(shown("MX_I_112"));
    // Row 2 of program 5 is moveX(2000), so a position of 20.0 proves that the step ran in the
    // caller and not in program 7, whose move ends at 5.0.
    command(624, GwCB_ACTIVATE);
    EXPECT_DOUBLE_EQ(20.0, sim.controller().with_model([](sim::Model& m) { return m.axes[0].position; }));
}

TEST_F(Debugger, ADwellLineIsWaitedForAndATimedOutLineStopsTheAxes)
{
    open(9);
    clear();
    command(624, GwCB_ACTIVATE);
    const auto c = commands();
    // A line that finishes at once takes two 1D5, as the single step test shows; more than two
    // means the state was asked for again while the dwell ran.
    int waits = 0;
    for (const auto& s : c)
        waits += s == "1D5";
    EXPECT_GT(waits, 2) << joined(c);
    EXPECT_FALSE(shown("MX_I_088"));
    // a line that never finishes within its limit
    const unsigned kept = debugger::LineTimeoutMs;
    debugger::LineTimeoutMs = 200;
    sim.controller().with_model(
        [](sim::Model& m)
        {
            m.programs[9] = object({moveX(1), kEnd});
            return 0;
        });
    sim.controller().set_opcode(
        {0xD5, sim::kUnitController, "busy", [](sim::Context& ctx, const sim::Request&) {
             return sim::Reply::ok(sim::fmt_hex((1u << 24) | (9u << 12) | ctx.m.debug.next_line));
         }});
    gwtest::click_row(debugger::List(), 0);
    clear();
    command(624, GwCB_ACTIVATE);
    debugger::LineTimeoutMs = kept;
    EXPECT_TRUE(shown("MX_I_088"));
    EXPECT_EQ("1C0", commands().back());
}

TEST_F(Debugger, AControllerThatLeftDebugModeClosesTheWindow)
{
    open(3);
    // The mode is dropped in the controller alone, so the debugger learns of it only through the
    // next step.
    sim.controller().with_model(
        [](sim::Model& m)
        {
            m.debug.debug_mode = false;
            return 0;
        });
    command(624, GwCB_ACTIVATE);
    EXPECT_TRUE(shown("MX_I_112"));
    EXPECT_EQ(nullptr, debugger::Window());
}

TEST_F(Debugger, ClosingEndsDebugModeAndSingleStepMode)
{
    open(3);
    command(742, GwCB_VALUE);
    ASSERT_EQ(1, domain()->m_measureOnSingleStep);
    // Drops what opening the window sent, so that the comparison below sees the closing commands
    // alone, in their order.
    clear();
    domain()->CloseDebugWindowIfOpen();
    EXPECT_EQ("1C0 1B3 1B7", debug_commands(commands()));
    EXPECT_EQ(0, domain()->m_measureOnSingleStep);
    EXPECT_EQ(nullptr, debugger::Window());
    EXPECT_FALSE(sim.controller().with_model([](sim::Model& m) { return m.debug.debug_mode; }));
}

TEST_F(Debugger, LeavingTheListForAnotherWindowStopsTheAxesOnceFromTheWorker)
{
    open(3);
    clear();
    GwEvent out(GwCB_FOCUSOUT);
    debugger::List()->fire(out);
    ASSERT_TRUE(sim.controller().wait_for_commands(1, std::chrono::milliseconds(2000)));
    // Two further passes give a repeated stop the time to appear. The whole log is compared, so a
    // single extra command of any kind fails the test.
    ASSERT_TRUE(worker_passes(2));
    EXPECT_EQ("1C0", joined(commands()));
}

TEST_F(Debugger, AStepWhileAnotherProgramHasTheFocusStopsTheAxesInsteadOfExecuting)
{
    open(3);
    ASSERT_TRUE(gw_has_focus());
    // the window's own activation may still be queued on a busy machine: it lands first
    auto* window = static_cast<QWidget*>(debugger::Window()->window());
    // An activation arriving after the focus is taken away below would give it back, and the step
    // would then execute the line.
    ASSERT_TRUE(tamtest::WaitWithEvents(
        [window]
        { return QApplication::activeWindow() == window->window() && debugger::List()->focus() != 0; },
        std::chrono::milliseconds(10000)));
    // the user went over to another program
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    // the list losing the focus stops the axes from the worker: that stop is out before the step
    ASSERT_TRUE(worker_passes(2));
    // Removes the stop caused by the lost focus, so the 1C0 found below can only come from the
    // step itself.
    clear();
    ASSERT_FALSE(gw_has_focus());
    command(624, GwCB_ACTIVATE);
    EXPECT_EQ("1C0", debug_commands(commands()));
    EXPECT_EQ(0, selected()) << "the line was not executed";
}
} // namespace
