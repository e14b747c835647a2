// One polling pass of each observation window against the simulated controller on a
// pseudo-terminal, beside the most the line allows for the same exchanges, at 9600 and 38400 baud.
//
// A pass is a few transactions one after the other; each puts its command and then its reply on
// the wire (12 bit times a character: start, 8 data, parity, 2 stop bits) and waits 1 ms after
// the reply. The bound of one pass is the sum over the commands the controller logged for it:
//   sum ((command + CR + reply + CR characters) * 12 / baud + 1 ms)
// BM_ObservationPass runs the passes one after the other on the bench's thread, the window's
// hand-overs to the GUI thread carried out after each; BM_ObservationWorker lets the polling
// worker run them as in the tool (the window shown, its job registered, 50 ms between passes),
// with the GUI thread handling the hand-overs beside it: its bound is 50 ms + the pass's bound.
// The counters report the measured and the bound passes per second and measured / bound as
// "ratio"; "ratio_median" sets the bound beside the median pass, which a busy machine moves far
// less than the mean; "idle_ms" is the median time between two commands of one pass beyond their
// characters and the 1 ms wait: the tool's and the simulator's wake-ups and the work between.
// BM_StatusBarWorker takes the tool online through its settings file, so that the main window's
// online status bar polls on the worker and repaints from its readings; alone, and with the
// flags, registers and position registers X windows open beside it. Its bound is 50 ms + what one
// worker pass puts on the line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/globals.h"
#include "framework/pcncptvw.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/observation/beob_fenster.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/link/views/onlinestatusbar.h"
#include "ONLINE/observation/ea_fenster.h"
#include "ONLINE/observation/merker_fenster.h"
#include "HAUPTFST/services/shell_globals.h"
#include "ONLINE/observation/register_fenster.h"
#include "ONLINE/observation/satz_fenster.h"
#include "ONLINE/observation/sollpos_fenster.h"
#include "ONLINE/observation/stat_dlg.h"
#include "platform/program.h"
#include "sim/observation_values.h"
#include "sim/pty_server.h"
#include "bench/tool_share.h"

namespace
{
// A window as the domain makes it, outside the program: the forms from the shipped files.
std::unique_ptr<GwVwBeobachtenFenster> make(PDCcKBeobachten* d, int kind)
{
    const char* res = obs::ResourceOfKind(kind, false);
    if (kind == 0)
        return std::make_unique<GwVwStatusFenster>(d, res, d->MdiArea(), kind);
    if (kind == 5 || (kind >= 1 && kind <= 4))
        return std::make_unique<GwVwRegisterFenster>(d, res, d->MdiArea(), kind);
    if (kind == obs::kKindIoRecord || kind == obs::kKindFieldbusRecord)
        return std::make_unique<GwVwSatzFenster>(d, res, d->MdiArea(), kind);
    if (kind == obs::kKindSetPositions)
        return std::make_unique<GwVwSollPosFenster>(d, res, d->MdiArea(), kind);
    if (kind == obs::kKindFlags)
        return std::make_unique<GwVwMerkerFenster>(d, res, d->MdiArea(), kind);
    int in = 0, out = 0;
    obs::DefaultIoCounts(kind, &in, &out);
    return std::make_unique<GwVwEAFenster>(d, res, d->MdiArea(), kind, in, out);
}

// What one command takes on the line, its 1 ms wait included, in seconds.
double LineTime(const sim::LogEntry& e, int baud)
{
    return static_cast<double>(e.text.size() + 1 + e.reply.size() + 1) * 12.0 / baud + 0.001;
}

// The bound of the commands the controller logged, in seconds.
double PassBound(const std::vector<sim::LogEntry>& log, int baud)
{
    double bound = 0;
    for (const sim::LogEntry& e : log)
        if (e.kind == sim::LogKind::Command)
            bound += LineTime(e, baud);
    return bound;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The time between two logged commands (each logged when its end was on the wire) beyond the
// previous reply, this command and the 1 ms wait, in seconds.
double Idle(const sim::LogEntry& prev, const sim::LogEntry& e, int baud)
{
    const double gap = std::chrono::duration<double>(e.time - prev.time).count();
    return gap - static_cast<double>(prev.reply.size() + 1 + e.text.size() + 1) * 12.0 / baud - 0.001;
}

// The median idle time between two commands of one pass, in ms. An idle time longer than
// `between` (seconds) lies between two passes.
double MedianIdle(const std::vector<sim::LogEntry>& log, int baud, double between)
{
    std::vector<double> idle;
    const sim::LogEntry* prev = nullptr;
    for (const sim::LogEntry& e : log)
    {
        if (e.kind != sim::LogKind::Command)
            continue;
        if (prev && Idle(*prev, e, baud) < between)
            idle.push_back(Idle(*prev, e, baud) * 1000);
        prev = &e;
    }
    return Median(idle);
}

// The share of the time between the passes' commands that the line and the 1 ms wait take:
// the rest is the wake-ups and the work of the tool (and of the simulator, which this view from
// the controller's side counts in too). Gaps longer than `between` lie between passes.
double ToolShare(const std::vector<sim::LogEntry>& log, int baud, double between)
{
    double line = 0, idle = 0;
    const sim::LogEntry* prev = nullptr;
    for (const sim::LogEntry& e : log)
    {
        if (e.kind != sim::LogKind::Command)
            continue;
        if (prev)
        {
            const double gap = Idle(*prev, e, baud);
            if (gap < between)
            {
                line += LineTime(e, baud);
                idle += std::max(0.0, gap);
            }
        }
        prev = &e;
    }
    return line + idle > 0 ? line / (line + idle) : 0;
}

void Report(benchmark::State& state, const std::vector<double>& passes, double secs, double bound,
            double idleMs)
{
    const double rate = secs > 0 ? static_cast<double>(passes.size()) / secs : 0;
    const double median = Median(passes);
    state.counters["pass_per_s"] = rate;
    state.counters["bound_per_s"] = bound > 0 ? 1.0 / bound : 0;
    state.counters["ratio"] = bound > 0 ? rate * bound : 0;
    state.counters["bound_ms"] = bound * 1000;
    state.counters["median_ms"] = median * 1000;
    state.counters["ratio_median"] = median > 0 ? bound / median : 0;
    state.counters["idle_ms"] = idleMs;
}

void StartKit()
{
    static bool kit = false;
    if (kit)
        return;
    static char arg0[] = "observation_bench";
    static char* argv[] = {arg0, nullptr};
    GwInitApplication(1, argv);
    pf::set_program_path(TAM_BIN_DIR "/tamsio");
    gw_def_mgr()->use(TAM_BIN_DIR "/tsonline.cgw");
    kit = true;
}

sim::Model BenchModel()
{
    sim::Model model;
    model.extra_presence_bits = 0x102; // communication I/O and a fieldbus
    sim::set_observation_sample(model, 0);
    return model;
}

// The main window as far as the cases need it: the MDI area and the online status bar's place.
GwCore* MainFrame()
{
    static GwCore* frame = nullptr;
    if (!frame)
    {
        frame = gw_create(GwFRAME_CLASS, "AF_BENCH", nullptr);
        gw_create(GwMDICLIENT_CLASS, "CN_MDI", frame);
        gw_create(GwCONTAINER_CLASS, "CN_ONLINE_STATUS", frame);
    }
    return frame;
}

// The line, the identified controller and the window of one case; null window when the case
// cannot run (the reason is given to the state).
struct Setup
{
    sim::PtyServer server;
    OOnline online{nullptr, GwString("")};
    std::unique_ptr<PDCcKBeobachten> domain;
    std::unique_ptr<GwVwBeobachtenFenster> window;
    int baud;
    Setup(const sim::Model& m, int b) : server(m, {b, 'e'}), baud(b) {}
    ~Setup()
    {
        window.reset();
        domain.reset();
        if (online.DriverLoaded())
            online.Driver().ICLOSEPORT();
        G_op_Online = nullptr;
    }
};

// The case of the benchmark's arguments: the window kind, the status window's page (errors unless
// another is named) and the baud rate.
std::unique_ptr<Setup> Prepare(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int page = static_cast<int>(state.range(1));
    const int baud = static_cast<int>(state.range(2));
    StartKit();
    const sim::Model model = BenchModel();
    G_bPfControl = page == GwVwStatusFenster::kPagePressure ? 1 : 0;
    auto s = std::make_unique<Setup>(model, baud);
    if (!s->server.start())
    {
        state.SkipWithError(s->server.error().c_str());
        return nullptr;
    }
    G_op_Online = &s->online;
    if (!s->online.LoadSerialDriver())
    {
        state.SkipWithError("LNKDRV32.DLL did not load");
        return nullptr;
    }
    OLinkDriver& drv = s->online.Driver();
    drv.ISETPARAMETER(s->server.device_path().c_str(), baud, 'e', 8, 2, 500, 500, nullptr);
    if (drv.IOPENPORT() != 0)
    {
        state.SkipWithError("the port did not open");
        return nullptr;
    }
    s->online.Domain()->SetReportErrors(0);
    s->online.Domain()->SetReportTimeouts(0);
    // the pages and fields follow the identified axes and modules
    s->online.IdentifyController();
    s->domain = std::make_unique<PDCcKBeobachten>(MainFrame());
    s->window = make(s->domain.get(), kind);
    if (!s->window->Created())
    {
        state.SkipWithError("the window's form did not load");
        return nullptr;
    }
    s->window->Layout();
    if (auto* sw = dynamic_cast<GwVwStatusFenster*>(s->window.get()); sw && page >= 0 && sw->Page(page))
    {
        sw->Page(page)->set_considered(1);
        sw->ActivatePage(sw->Page(page));
        gw_process_events();
        // the pass serves the page the tab control shows
        sw->RunPass();
        gw_process_events();
    }
    return s;
}

// One pass to learn what goes over the line: its bound in seconds.
double LearnPass(Setup& s, int baud)
{
    s.server.controller().clear_log();
    s.window->RunPass();
    gw_process_events();
    const double bound = PassBound(s.server.controller().log(), baud);
    s.server.controller().clear_log();
    return bound;
}

// The bound of one pass of the worker: 50 ms + the median of what its passes put on the line,
// told apart by the 50 ms between them.
// What one worker pass puts on the line, from the commands logged over `passes` passes, plus the
// worker's 50 ms pause. Counted over all passes, not split at gaps: on a busy computer a pass has
// gaps as long as a pause.
double WorkerBound(const std::vector<sim::LogEntry>& log, int baud, std::size_t passes)
{
    if (passes == 0)
        return 0;
    double line = 0;
    for (const sim::LogEntry& e : log)
        if (e.kind == sim::LogKind::Command)
            line += LineTime(e, baud);
    return line / static_cast<double>(passes) + 0.050;
}

void BM_ObservationPass(benchmark::State& state)
{
    auto s = Prepare(state);
    if (!s)
        return;
    const int baud = s->baud;
    const double bound = LearnPass(*s, baud);
    using Clock = std::chrono::steady_clock;
    std::vector<double> passes;
    const auto start = Clock::now();
    auto last = start;
    for (auto _ : state)
    {
        s->window->RunPass();
        gw_process_events();
        const auto now = Clock::now();
        passes.push_back(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    Report(state, passes, secs, bound, MedianIdle(s->server.controller().log(), baud, bound));
}

// The window shown as the tool shows it: its job on the polling worker, which sleeps 50 ms between
// passes; the bench's thread is the GUI thread and handles the window's hand-overs meanwhile.
void BM_ObservationWorker(benchmark::State& state)
{
    auto s = Prepare(state);
    if (!s)
        return;
    const int baud = s->baud;
    using Clock = std::chrono::steady_clock;
    std::vector<double> passes;
    double secs = 0;
    {
        OThreadManager worker;
        GwVwBeobachtenFenster& w = *s->window;
        if (GwCore* area = s->domain->MdiArea(); area && area->frame())
            area->frame()->show();
        w.Frame()->show();
        // the first pass after the show starts the clock
        auto waitPass = [&w](unsigned long after)
        {
            const auto limit = Clock::now() + std::chrono::seconds(5);
            while (w.PassCount() <= after && Clock::now() < limit)
            {
                gw_process_events();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            return w.PassCount() > after;
        };
        unsigned long seen = w.PassCount();
        if (!waitPass(seen))
        {
            state.SkipWithError("the worker runs no pass");
            return;
        }
        seen = w.PassCount();
        s->server.controller().clear_log();
        const auto start = Clock::now();
        auto last = start;
        for (auto _ : state)
        {
            if (!waitPass(seen))
            {
                state.SkipWithError("the worker stopped its passes");
                break;
            }
            seen = w.PassCount();
            const auto now = Clock::now();
            passes.push_back(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        secs = std::chrono::duration<double>(Clock::now() - start).count();
        w.Frame()->hide();
    }
    // The shown window's passes may read more than a hidden one's (a list shows more rows): the
    // bound is that of the passes the worker ran.
    const std::vector<sim::LogEntry> log = s->server.controller().log();
    Report(state, passes, secs, WorkerBound(log, baud, passes.size()), MedianIdle(log, baud, 0.025));
    state.counters["line_share"] = ToolShare(log, baud, 0.025);
}

// The link's notices reach the status bar as the tool's views pass them on; no box opens.
struct BarListener : OLinkListener
{
    void OnlineStateChanged(bool online) override
    {
        if (G_op_OnlineStatusBar)
            online ? G_op_OnlineStatusBar->ShowOnline() : G_op_OnlineStatusBar->ShowOffline();
    }
    void StatusReadingsChanged() override
    {
        if (G_op_OnlineStatusBar)
            G_op_OnlineStatusBar->ShowReadings();
    }
    // a controller that answers is never to be judged silent: each time it is counts, and the
    // user's answer is a new attempt
    bool LinkFailed(GwCore*) override
    {
        ++failures;
        return true;
    }
    int failures = 0;
};

struct MainView : PCncptVw
{
    explicit MainView(GwCore* f) : PCncptVw(nullptr) { Attach(f); }
};

PCtrlOnlineStatusBar* StatusBar()
{
    static MainView* view = nullptr;
    static PCtrlOnlineStatusBar* bar = nullptr;
    if (!bar)
    {
        view = new MainView(MainFrame());
        bar = new PCtrlOnlineStatusBar("CN_ONLINE_STATUS", view);
    }
    return bar;
}

// The tool online through its settings file, with the status bar and the windows of the case.
struct OnlineSetup
{
    sim::PtyServer server;
    BarListener listener;
    std::string ini;
    OOnline* online = nullptr;
    std::unique_ptr<PDCcKBeobachten> domain;
    std::vector<std::unique_ptr<GwVwBeobachtenFenster>> windows;
    explicit OnlineSetup(const sim::Model& m) : server(m, {9600, 'e'}) {}
    ~OnlineSetup()
    {
        windows.clear();
        domain.reset();
        if (online)
        {
            online->GoOffline(nullptr, nullptr, GwUD());
            delete online;
        }
        G_op_Online = nullptr;
        OnlineSetLinkListener(nullptr);
        if (!ini.empty())
            std::remove(ini.c_str());
    }
};

// {with the windows, baud}
void BM_StatusBarWorker(benchmark::State& state)
{
    const bool withWindows = state.range(0) != 0;
    const int baud = static_cast<int>(state.range(1));
    StartKit();
    G_bPfControl = 0;
    PCtrlOnlineStatusBar* bar = StatusBar();
    auto s = std::make_unique<OnlineSetup>(BenchModel());
    if (!s->server.start())
    {
        state.SkipWithError(s->server.error().c_str());
        return;
    }
    // the controller starts at 9600; going online switches it to the configured rate
    s->ini = "/tmp/observation_bench_" + std::to_string(reinterpret_cast<std::uintptr_t>(s.get())) + ".ini";
    std::ofstream(s->ini) << "[ONLINE]\r\nport=" << s->server.device_path() << "\r\nbaud=" << baud
                          << "\r\nparity=e\r\n";
    OnlineSetLinkListener(&s->listener);
    s->online = new OOnline(MainFrame(), GwString(s->ini.c_str()));
    G_op_Online = s->online;
    if (!s->online->GoOnline(nullptr, nullptr, GwUD()) || !bar->PollRegistered())
    {
        state.SkipWithError("the tool did not go online with its status bar");
        return;
    }
    {
        // the driver's log hook marks each command and reply for the tool's own share
        OThreadManager::SuspendPolling();
        OLinkDriver& drv = s->online->Driver();
        drv.ISETPARAMETER(s->server.device_path().c_str(), drv.LGETBAUDRATE(), 'e', 8, 2,
                          drv.LGETTIMEOUTCHAR(), drv.LGETTIMEOUTSTRING(), benchshare::Hook);
        OThreadManager::ResumePolling();
    }
    if (withWindows)
    {
        s->domain = std::make_unique<PDCcKBeobachten>(MainFrame());
        if (GwCore* area = s->domain->MdiArea(); area && area->frame())
            area->frame()->show();
        for (int kind : {obs::kKindFlags, obs::kKindRegister, 1})
        {
            s->windows.push_back(make(s->domain.get(), kind));
            if (!s->windows.back()->Created())
            {
                state.SkipWithError("a window's form did not load");
                return;
            }
            s->windows.back()->Frame()->show();
        }
    }
    using Clock = std::chrono::steady_clock;
    // a pass of the worker with the GUI thread's share (the bar's repaint, the windows' rows)
    // handled beside it
    auto waitPass = [](unsigned long after)
    {
        const auto limit = Clock::now() + std::chrono::seconds(5);
        while (OThreadManager::Passes() <= after && Clock::now() < limit)
        {
            gw_process_events();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return OThreadManager::Passes() > after;
    };
    unsigned long seen = OThreadManager::Passes();
    // the windows' first passes lie behind the clock's start
    for (int i = 0; i < 2; ++i)
    {
        if (!waitPass(seen))
        {
            state.SkipWithError("the worker runs no pass");
            return;
        }
        seen = OThreadManager::Passes();
    }
    s->server.controller().clear_log();
    benchshare::Clear();
    const unsigned long firstPass = OThreadManager::Passes();
    std::vector<double> passes;
    const auto start = Clock::now();
    auto last = start;
    for (auto _ : state)
    {
        if (!waitPass(seen))
        {
            state.SkipWithError("the worker stopped its passes");
            break;
        }
        seen = OThreadManager::Passes();
        const auto now = Clock::now();
        passes.push_back(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    // the pass under way ends, and no other starts, before the log is read
    OThreadManager::SuspendPolling();
    const unsigned long ran = OThreadManager::Passes() - firstPass;
    const std::vector<sim::LogEntry> log = s->server.controller().log();
    OThreadManager::ResumePolling();
    const double bound = WorkerBound(log, baud, ran);
    Report(state, passes, secs, bound, MedianIdle(log, baud, 0.025));
    state.counters["link_failures"] = s->listener.failures;
    // between the commands of a pass: from the controller's side (the simulator's delays counted
    // in) and the tool's own
    state.counters["line_share"] = ToolShare(log, baud, 0.025);
    state.counters["tool_share"] = benchshare::Share(baud, 0.025);
}

// {kind, status page}: status on its error, axis, pneumatic, motion and pressure pages,
// registers, position registers X, communication I/O, PLC group 1, fieldbus group 1, stepper I/O
// X, the I/O and fieldbus records and the set positions; each at both rates
void Cases(benchmark::internal::Benchmark* b)
{
    const int kinds[][2] = {{0, -1}, {0, 0},  {0, 1},   {0, 6},   {0, 5},   {5, -1},  {1, -1},
                            {7, -1}, {8, -1}, {14, -1}, {20, -1}, {11, -1}, {18, -1}, {19, -1}};
    for (int baud : {9600, 38400})
        for (const auto& k : kinds)
            b->Args({k[0], k[1], baud});
}
} // namespace

BENCHMARK(BM_ObservationPass)->Apply(Cases)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObservationWorker)->Apply(Cases)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_StatusBarWorker)
    ->ArgsProduct({{0, 1}, {9600, 38400}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(4.0); // a pass with the windows takes most of a second at 9600
// TAM_SOAK_SECONDS=1200 adds a long run of the status bar with the three windows at 9600 baud,
// which counts the link failures of a long session (a pass takes about 0.7 s).
const bool g_soak = []
{
    const char* s = std::getenv("TAM_SOAK_SECONDS");
    const double seconds = s ? std::atof(s) : 0;
    if (seconds > 0)
        benchmark::RegisterBenchmark("BM_StatusBarSoak", BM_StatusBarWorker)
            ->Args({1, 9600})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(static_cast<benchmark::IterationCount>(seconds / 0.7) + 1);
    return seconds > 0;
}();
BENCHMARK_MAIN();
