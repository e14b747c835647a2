// Transactions per second of the controller link against the simulated controller on a
// pseudo-terminal, beside the most the line allows.
//
// One exchange puts the command and the reply on the wire one after the other (the controller
// answers only after the command's last character), each character 12 bit times (start, 8 data,
// parity, 2 stop bits); the transaction adds its own 1 ms wait after every reply. So the bound is
//   1 / ((command + reply characters) * 12 / baud + 1 ms)
// The counters report both, and measured / bound as "ratio"; "ratio_median" sets the bound beside
// the median transaction ("median_ms" against "bound_ms"), which a busy machine moves far less;
// "tool_share" counts only the time the tool takes from a reply to its next command.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "framework/globals.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "platform/program.h"
#include "sim/pty_server.h"
#include "bench/tool_share.h"

namespace
{
// The measured rate is timed by hand over the loop, so that the ratio can be reported with it.
void BM_Transaction(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    pf::set_program_path(TAM_BIN_DIR "/tamsio");
    sim::PtyServer server(sim::Model{}, {baud, 'e'});
    if (!server.start())
    {
        state.SkipWithError(server.error().c_str());
        return;
    }
    OOnline online(nullptr, GwString(""));
    G_op_Online = &online;
    if (!online.LoadSerialDriver())
    {
        state.SkipWithError("LNKDRV32.DLL did not load");
        G_op_Online = nullptr;
        return;
    }
    OLinkDriver& d = online.Driver();
    d.ISETPARAMETER(server.device_path().c_str(), baud, 'e', 8, 2, 500, 500, benchshare::Hook);
    if (d.IOPENPORT() != 0)
    {
        state.SkipWithError("the port did not open");
        G_op_Online = nullptr;
        return;
    }
    online.Domain()->SetReportErrors(0);
    online.Domain()->SetReportTimeouts(0);
    // The exchange measured: the version query, "102" CR out, "102010490" CR back.
    unsigned long v = 0;
    if (online.QueryValues(0x02, nullptr, &v, 1, 1, 1, 0) != 0)
    {
        state.SkipWithError("the controller does not answer");
        d.ICLOSEPORT();
        G_op_Online = nullptr;
        return;
    }
    const std::size_t chars = std::strlen("102\r") + std::strlen("102010490\r");
    int failures = 0;
    const double bound = 1.0 / (static_cast<double>(chars) * 12.0 / baud + 0.001);
    using Clock = std::chrono::steady_clock;
    std::vector<double> each;
    each.reserve(4096);
    benchshare::Clear();
    const auto start = Clock::now();
    auto last = start;
    std::int64_t n = 0;
    for (auto _ : state)
    {
        if (online.QueryValues(0x02, nullptr, &v, 1, 1, 1, 0) != 0)
            ++failures;
        ++n;
        const auto now = Clock::now();
        each.push_back(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    const double rate = secs > 0 ? n / secs : 0;
    state.counters["tx_per_s"] = rate;
    state.counters["bound_per_s"] = bound;
    state.counters["ratio"] = bound > 0 ? rate / bound : 0;
    // The median transaction beside the bound: what the link does when no other program takes
    // the processor away (the mean above counts every such delay of a busy machine).
    if (!each.empty())
    {
        std::nth_element(each.begin(), each.begin() + static_cast<std::ptrdiff_t>(each.size() / 2),
                         each.end());
        const double median = each[each.size() / 2];
        state.counters["bound_ms"] = 1000.0 / bound;
        state.counters["median_ms"] = median * 1000.0;
        state.counters["ratio_median"] = median > 0 ? 1.0 / bound / median : 0;
    }
    state.counters["failures"] = failures;
    state.counters["tool_share"] = benchshare::Share(baud, 0.025);
    d.ICLOSEPORT();
    G_op_Online = nullptr;
}
} // namespace

BENCHMARK(BM_Transaction)->Arg(9600)->Arg(38400)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
