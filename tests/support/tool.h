// The whole tool started as a user starts it, and the tool against the simulated controller on a
// pseudo-terminal, in one call each. Meant for cases that run in a process of their own: the
// application object lives until the process ends.
#pragma once

#include <string>
#include <vector>

#include "sim/pty_server.h"
#include "tests/support/temp_dir.h"

class KATamsio;
class KMVTamsio;

namespace tamtest
{
// The program started from `dir` with these arguments after its path; the main window shown when
// `show`. Modal loops go to the kit's test responder. Null when the start failed.
KATamsio* StartTool(const ProgramDir& dir, const std::vector<std::string>& args = {}, bool show = true);

// The kit started again on the display that `x` (tests/support/xserver.h) serves, in place of the
// offscreen one the test program started with; call it before StartTool. False when `x` is not up.
class XServer;
bool RestartKitOn(const XServer& x);

// The port entered as a user enters it in tamsio.ini ([ONLINE] port=); false when it cannot be saved.
bool SetPort(KATamsio* app, const std::string& port);

// Prints the boxes and dialogs run so far (a failed check prints them once the tool started).
void DumpShown();

// The simulated controller on a pseudo-terminal and the tool in a program directory of its own,
// its port setting on the controller's device. The last commands on the line are printed when a
// check fails.
class ToolOnSim
{
public:
    struct Options
    {
        int baud = 38400;
        int comview = 0;       // the monitor's line count; 0 leaves the setting alone
        bool compiler = false; // the compiler library loaded, as the program's run does after the start
    };

    explicit ToolOnSim(const std::string& name, sim::Model model = sim::Model{}, sim::LineSettings line = {});
    ~ToolOnSim();
    ToolOnSim(const ToolOnSim&) = delete;
    ToolOnSim& operator=(const ToolOnSim&) = delete;

    // The controller first, then the tool; false, with the reason printed, when either failed.
    bool Start(const Options& options);
    bool Start() { return Start(Options{}); }

    sim::PtyServer sim;
    ProgramDir dir;
    KATamsio* app = nullptr;
    KMVTamsio* mw = nullptr;

private:
    int m_dump = 0;
};
} // namespace tamtest
