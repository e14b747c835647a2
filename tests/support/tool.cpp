/*
 * Starts the application object inside a test process and, through ToolOnSim, connects it to a
 * simulated controller. StartTool sets the program path and the argument vector, switches the kit
 * to test mode and only then runs Init. ToolOnSim starts the simulator first and the tool second,
 * then writes the simulator's device path into the settings file whose location the main window
 * supplies.
 */
#include "tests/support/tool.h"
#include "tests/support/xserver.h"

#include <cstdio>

#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "gw/gwcore.h"
#include "gw/gwprofile.h"
#include "gw/gwtest.h"
#include "platform/program.h"
#include "tests/support/child.h"

namespace tamtest
{
KATamsio* StartTool(const ProgramDir& dir, const std::vector<std::string>& args, bool show)
{
    // A static initializer runs once, so later calls in the same process do not register the dump
    // again.
    static const int dump = AddFailureDump(DumpShown);
    (void)dump;
    pf::set_program_path(dir.program().string());
    // the arguments live as long as the application object
    static std::vector<std::string> keep;
    static std::vector<char*> argv;
    // The list is filled before argv takes pointers into it, since a later insert could move the
    // strings. One extra argument gives argc 2 and three argv slots, the last one null.
    keep = args;
    keep.insert(keep.begin(), dir.program().string());
    argv.clear();
    for (auto& a : keep)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    gwtest::enable();
    auto* app = new KATamsio(static_cast<int>(keep.size()), argv.data());
    if (!app->Init())
        return nullptr;
    if (show)
    {
        if (!app->MainWindow() || !app->MainWindow()->Core())
            return nullptr;
        app->MainWindow()->Core()->show();
        gw_process_events();
    }
    return app;
}

bool RestartKitOn(const XServer& x)
{
    if (!x.ok())
    {
        std::fprintf(stderr, "no X server: %s\n", x.error().c_str());
        return false;
    }
    GwCleanupApplication();
    static char arg0[] = "tamsio";
    // Static storage keeps the argument strings valid after this function returns.
    static char* argv[] = {arg0, nullptr};
    return GwInitApplication(1, argv) != 0;
}

bool SetPort(KATamsio* app, const std::string& port)
{
    // Needs a started tool, because the settings path is asked of its main window.
    GwProfile ini(app->MainWindow()->SettingsPath().c_str());
    ini.set_section("ONLINE", 1);
    ini.set_value("port", port.c_str());
    return ini.save();
}

void DumpShown()
{
    for (const auto& s : gwtest::log())
        std::fprintf(stderr, "shown %s [%s] -> %d%s\n", s.resource.c_str(), s.text.c_str(), s.result,
                     s.answered ? "" : " (unanswered)");
}

ToolOnSim::ToolOnSim(const std::string& name, sim::Model model, sim::LineSettings line)
    : sim(std::move(model), line), dir(name)
{
    m_dump = AddFailureDump(
        [this]
        {
            const auto log = sim.log();
            // At most the last 60 entries are printed: with 75 in the log, printing starts at
            // index 15. The comparison keeps the unsigned subtraction from wrapping on a short
            // log.
            const std::size_t from = log.size() > 60 ? log.size() - 60 : 0;
            for (std::size_t i = from; i < log.size(); ++i)
                std::fprintf(stderr, "  %s -> %s %s\n", log[i].text.c_str(), log[i].reply.c_str(),
                             log[i].note.c_str());
        });
}

ToolOnSim::~ToolOnSim()
{
    // The dump captures `this` and reads `sim`, so it is removed before either goes away.
    RemoveFailureDump(m_dump);
    sim.stop();
}

bool ToolOnSim::Start(const Options& options)
{
    if (!sim.start())
    {
        std::fprintf(stderr, "the simulator did not start: %s\n", sim.error().c_str());
        return false;
    }
    app = StartTool(dir);
    // the compiler library comes after the start, as in the program's run
    if (!app || (options.compiler && !app->LoadCompilerDll()))
    {
        std::fprintf(stderr, "the tool did not start\n");
        return false;
    }
    mw = app->MainWindow();
    GwProfile ini(mw->SettingsPath().c_str());
    ini.set_section("ONLINE", 1);
    ini.set_value("port", sim.device_path().c_str());
    ini.set_value("baud", options.baud);
    if (options.comview)
        ini.set_value("comview", options.comview);
    if (!ini.save())
    {
        std::fprintf(stderr, "the settings file could not be written\n");
        return false;
    }
    return true;
}
} // namespace tamtest
