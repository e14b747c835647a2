// One polling pass of each observation window against the simulated controller on a
// pseudo-terminal, beside the most the line allows for the same exchanges.
//
// A pass is a few transactions one after the other; each puts its command and then its reply on
// the wire (12 bit times a character: start, 8 data, parity, 2 stop bits) and waits 1 ms after
// the reply. The bound of one pass is the sum over the commands the controller logged for it:
//   sum ((command + CR + reply + CR characters) * 12 / baud + 1 ms)
// The counters report the measured and the bound passes per second and measured / bound as "ratio";
// "idle_ms" is the mean time between two commands of the measured passes beyond their characters
// and the 1 ms wait: the sleeps' overshoot, the tool's and the simulator's wake-ups.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/observation/beob_fenster.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/ea_fenster.h"
#include "HAUPTFST/services/shell_globals.h"
#include "ONLINE/observation/register_fenster.h"
#include "ONLINE/observation/satz_fenster.h"
#include "ONLINE/observation/sollpos_fenster.h"
#include "ONLINE/observation/stat_dlg.h"
#include "platform/program.h"
#include "sim/observation_values.h"
#include "sim/pty_server.h"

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
    int in = 0, out = 0;
    obs::DefaultIoCounts(kind, &in, &out);
    return std::make_unique<GwVwEAFenster>(d, res, d->MdiArea(), kind, in, out);
}

void BM_ObservationPass(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    // the status window's page: errors unless another is named
    const int page = static_cast<int>(state.range(1));
    const int baud = 38400;
    static bool kit = false;
    if (!kit)
    {
        static char arg0[] = "observation_bench";
        static char* argv[] = {arg0, nullptr};
        GwInitApplication(1, argv);
        pf::set_program_path(TAM_BIN_DIR "/tamsio");
        gw_def_mgr()->use(TAM_BIN_DIR "/tsonline.cgw");
        kit = true;
    }
    sim::Model model;
    model.extra_presence_bits = 0x102; // communication I/O and a fieldbus
    sim::set_observation_sample(model, 0);
    G_bPfControl = page == GwVwStatusFenster::kPagePressure ? 1 : 0;
    sim::PtyServer server(model, {baud, 'e'});
    if (!server.start())
    {
        state.SkipWithError(server.error().c_str());
        return;
    }
    OOnline online(nullptr, GwString(""));
    G_op_Online = &online;
    OLinkDriver& drv = online.Driver();
    if (!online.LoadSerialDriver())
    {
        state.SkipWithError("LNKDRV32.DLL did not load");
        G_op_Online = nullptr;
        return;
    }
    drv.ISETPARAMETER(server.device_path().c_str(), baud, 'e', 8, 2, 500, 500, nullptr);
    if (drv.IOPENPORT() != 0)
    {
        state.SkipWithError("the port did not open");
        G_op_Online = nullptr;
        return;
    }
    online.Domain()->SetReportErrors(0);
    online.Domain()->SetReportTimeouts(0);
    // the pages and fields follow the identified axes and modules
    online.IdentifyController();
    {
        static GwCore* frame = nullptr;
        if (!frame)
        {
            frame = gw_create(GwFRAME_CLASS, "AF_BENCH", nullptr);
            gw_create(GwMDICLIENT_CLASS, "CN_MDI", frame);
        }
        PDCcKBeobachten domain(frame);
        auto w = make(&domain, kind);
        if (!w->Created())
        {
            state.SkipWithError("the window's form did not load");
        }
        else
        {
            w->Layout();
            if (auto* sw = dynamic_cast<GwVwStatusFenster*>(w.get()); sw && page >= 0 && sw->Page(page))
            {
                sw->Page(page)->set_considered(1);
                sw->ActivatePage(sw->Page(page));
                gw_process_events();
                // the pass serves the page the tab control shows
                sw->RunPass();
                gw_process_events();
            }
            // one pass to learn what goes over the line
            server.controller().clear_log();
            w->RunPass();
            gw_process_events();
            double bound = 0;
            for (const sim::LogEntry& e : server.controller().log())
                if (e.kind == sim::LogKind::Command)
                    bound +=
                        static_cast<double>(e.text.size() + 1 + e.reply.size() + 1) * 12.0 / baud + 0.001;
            const auto start = std::chrono::steady_clock::now();
            std::int64_t n = 0;
            for (auto _ : state)
            {
                w->RunPass();
                gw_process_events();
                ++n;
            }
            double idle = 0;
            int gaps = 0;
            const sim::LogEntry* prev = nullptr;
            for (const sim::LogEntry& e : server.controller().log())
            {
                if (e.kind != sim::LogKind::Command)
                    continue;
                if (prev)
                {
                    const double gap = std::chrono::duration<double>(e.time - prev->time).count();
                    idle += gap -
                            static_cast<double>(prev->reply.size() + 1 + e.text.size() + 1) * 12.0 / baud -
                            0.001;
                    ++gaps;
                }
                prev = &e;
            }
            state.counters["idle_ms"] = gaps ? idle / gaps * 1000 : 0;
            const double secs =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double rate = secs > 0 ? n / secs : 0;
            state.counters["pass_per_s"] = rate;
            state.counters["bound_per_s"] = bound > 0 ? 1.0 / bound : 0;
            state.counters["ratio"] = bound > 0 ? rate * bound : 0;
        }
    }
    drv.ICLOSEPORT();
    G_op_Online = nullptr;
}
} // namespace

// {kind, status page}: status on its error, axis, pneumatic, motion and pressure pages,
// registers, position registers X, communication I/O, PLC group 1, fieldbus group 1, stepper I/O
// X, the I/O and fieldbus records and the set positions
BENCHMARK(BM_ObservationPass)
    ->Args({0, -1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 6})
    ->Args({0, 5})
    ->Args({5, -1})
    ->Args({1, -1})
    ->Args({7, -1})
    ->Args({8, -1})
    ->Args({14, -1})
    ->Args({20, -1})
    ->Args({11, -1})
    ->Args({18, -1})
    ->Args({19, -1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
