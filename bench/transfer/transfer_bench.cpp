// Data rate of a program download against the simulated controller, next to what the line
// allows: per 16 data bytes one 18-byte record out, one answer byte back (12 bit times each)
// and the sender's 5 ms pause; plus header, announcement and the commands around the list. The
// upload the same way, without the pause.
//
// "ratio" is the measured rate over the bound; "tool_share" counts only the time the tool takes
// between the controller's answer and its next record (download), or between a record and its
// answer byte (upload), beside what the line and the 5 ms pause need for each record. The
// records are timed through the communication monitor's log, which the bench keeps open.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "ONLINE/link/blocktransfer.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/views/link_views.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "sim_session.h"

namespace
{
constexpr int kLines = 400; // 8000 bytes: 500 records

using Clock = std::chrono::steady_clock;

// The monitor's lines, timed: a record sent (">" and 36 hex digits), a record read (36 hex
// digits), an answer byte sent (">=:") or read ("<=:").
struct RecordTimes : OLinkListener
{
    enum Kind
    {
        kRecordOut,
        kRecordIn,
        kByteOut,
        kByteIn
    };
    struct Mark
    {
        Clock::time_point time;
        Kind kind;
    };
    std::mutex lock;
    std::vector<Mark> marks;

    bool MonitorOpen() const override { return true; }
    void LogLine(const char* line) override
    {
        const auto now = Clock::now();
        const std::size_t n = std::strlen(line);
        Kind k;
        if (line[0] == '>' && line[1] == '=')
            k = kByteOut;
        else if (line[0] == '<' && line[1] == '=')
            k = kByteIn;
        else if (line[0] == '>' && n >= 40)
            k = kRecordOut;
        else if (n >= 36 && line[0] != '<' && line[0] != '?' && line[1] != '?' &&
                 std::strchr(line, ',') == nullptr)
            k = kRecordIn;
        else
            return;
        std::lock_guard<std::mutex> g(lock);
        marks.push_back({now, k});
    }
    void clear()
    {
        std::lock_guard<std::mutex> g(lock);
        marks.clear();
    }
    // Each `from` mark directly followed by a `to` mark is one of the tool's turns; `pause` of it
    // is the protocol's own, `line` the characters one record and its answer put on the wire.
    double share(Kind from, Kind to, double line, double pause)
    {
        std::lock_guard<std::mutex> g(lock);
        double wire = 0, tool = 0;
        for (std::size_t i = 0; i + 1 < marks.size(); ++i)
        {
            if (marks[i].kind != from || marks[i + 1].kind != to)
                continue;
            const double gap = std::chrono::duration<double>(marks[i + 1].time - marks[i].time).count();
            wire += line + pause;
            tool += std::max(0.0, gap - pause);
        }
        return wire + tool > 0 ? wire / (wire + tool) : 0;
    }
};

// The timed monitor listens for as long as a case runs, whichever way it ends.
struct TimedMonitor
{
    RecordTimes times;
    TimedMonitor() { OnlineSetLinkListener(&times); }
    ~TimedMonitor() { OnlineSetLinkListener(nullptr); }
};

// The counters of a transfer case: `bytes` moved in `secs`, one transfer of `size` bytes bound by
// `bound` seconds, and the tool's share of each record.
void Report(benchmark::State& state, long bytes, std::size_t size, double bound, double secs, double share)
{
    state.counters["bytes_per_s"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsRate);
    state.counters["bound_bytes_per_s"] = static_cast<double>(size) / bound;
    state.counters["bound_s"] = bound;
    state.counters["ratio"] = secs > 0 ? bound * static_cast<double>(state.iterations()) / secs : 0;
    state.counters["tool_share"] = share;
}

double char_seconds(int baud)
{
    return 12.0 / baud;
}

// Seconds the wire and the protocol's own waits need for the download of `bytes` bytes.
double bound_seconds(int baud, long bytes)
{
    const long records = TransferRecordCount(bytes) + 1; // with the header
    const double perRecord = (kTransferRecordSize + 1) * char_seconds(baud);
    const double data = records * perRecord + (records - 1) * 0.005;
    // Around the list: stop (1C0), version (102), program query (1FDn,p), announcement (1A5n,l)
    // with their answers.
    const char* cmds[][2] = {
        {"1C0\r", "1C00\r"}, {"102\r", "1020490\r"}, {"1FD1,5\r", "1FD01000,0\r"}, {"1A55,401\r", "1A50\r"}};
    double around = 0;
    for (auto& c : cmds)
        around += (std::strlen(c[0]) + std::strlen(c[1])) * char_seconds(baud) + 0.001;
    return data + around;
}

void BM_ProgramDownload(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    const bool busy = state.range(1) != 0;
    TimedMonitor monitor;
    SimSession session(baud);
    if (!session.ok())
    {
        state.SkipWithError("not online with the simulated controller");
        return;
    }
    if (busy && !session.online()->ShowBusyWindow(1, nullptr, 0))
    {
        state.SkipWithError("the busy window did not open");
        return;
    }
    const auto obj = MakeProgramObject(kLines - 1);
    const std::string path = session.path("prg05.ob5");
    WriteBytes(path, obj);
    long bytes = 0;
    monitor.times.clear();
    const auto start = Clock::now();
    for (auto _ : state)
    {
        if (session.online()->DownloadList(5, path.c_str()) != 0)
        {
            state.SkipWithError("download failed");
            return;
        }
        bytes += static_cast<long>(obj.size());
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    Report(state, bytes, obj.size(), bound_seconds(baud, static_cast<long>(obj.size())), secs,
           monitor.times.share(RecordTimes::kByteIn, RecordTimes::kRecordOut,
                               (kTransferRecordSize + 1) * char_seconds(baud), 0.005));
    if (busy)
        session.online()->ShowBusyWindow(0, nullptr, 0);
}
BENCHMARK(BM_ProgramDownload)
    ->ArgsProduct({{9600, 38400}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Seconds the wire and the protocol's own waits need for the upload of `bytes` bytes: per record
// 18 bytes in and the answer byte out, back to back (the receiver does not pause); the
// announcement (1A4n) with its answer, and the 50 ms the upload waits before it returns.
double upload_bound_seconds(int baud, long bytes)
{
    const long records = TransferRecordCount(bytes) + 1; // with the header
    const double data = records * (kTransferRecordSize + 1) * char_seconds(baud);
    const double announce = (std::strlen("1A45\r") + std::strlen("1A40\r")) * char_seconds(baud) + 0.001;
    return data + announce + 0.050;
}

// The program the download put there comes back, turned into text by the compiler library.
void BM_ProgramUpload(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    TimedMonitor monitor;
    SimSession session(baud);
    if (!session.ok() || !LoadRecompiler())
    {
        state.SkipWithError("not online with the simulated controller, or no compiler library");
        return;
    }
    const auto obj = MakeProgramObject(kLines - 1);
    const std::string path = session.path("prg05.ob5");
    WriteBytes(path, obj);
    if (session.online()->DownloadList(5, path.c_str()) != 0)
    {
        state.SkipWithError("download failed");
        return;
    }
    long bytes = 0;
    monitor.times.clear();
    const auto start = Clock::now();
    for (auto _ : state)
    {
        GwString text;
        if (session.online()->UploadList(5, text) != 0 || text.is_empty())
        {
            state.SkipWithError("upload failed");
            return;
        }
        bytes += static_cast<long>(obj.size());
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    Report(state, bytes, obj.size(), upload_bound_seconds(baud, static_cast<long>(obj.size())), secs,
           monitor.times.share(RecordTimes::kRecordIn, RecordTimes::kByteOut,
                               (kTransferRecordSize + 1) * char_seconds(baud), 0));
}
BENCHMARK(BM_ProgramUpload)
    ->Arg(9600)
    ->Arg(38400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    static char arg0[] = "transfer_bench";
    static char* kitArgv[] = {arg0, nullptr};
    GwInitApplication(1, kitArgv);
    pf::set_program_path(TAM_BIN_DIR "/tamsio");
    // the busy window's form
    if (gw_def_mgr()->use(TAM_BIN_DIR "/tamsio.cgw") != 1)
        std::fprintf(stderr, "tamsio.cgw: %s\n", gw_def_mgr()->last_error().c_str());
    OnlineInstallViews();
    pf::set_beep_hook([](unsigned, unsigned) {});
    gwtest::enable(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
