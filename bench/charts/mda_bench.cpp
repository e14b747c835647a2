// Opening and closing a 100 MB ".MDA" file the way File > Measurement data > Open does (4 axes x 25
// variables x 250,000 samples), beside reading the same bytes from disk, with the peak memory
// that the open takes. The file is made by the first run in the build tree (bench/mda_100mb.MDA).
// Run it with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "charts/grafik_app.h"
#include "charts/messdaten.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"

namespace
{
// Each axis holds 25 x 250,000 values of 4 bytes, which is 25,000,000 bytes, so four axes come to
// the 100 MB that benchFile tests for.
constexpr int kVariables = 25;
constexpr std::uint32_t kSamples = 250000;

class Catalogue : public OTraceKatalog
{
public:
    int VariableType(std::uint32_t) override { return kTypLong; }
    GwString VariableName(std::uint32_t id) override { return GwString("v" + std::to_string(id)); }
    GwString VariableUnit(std::uint32_t, int) override { return GwString("mm"); }
};

// Lives for the whole process, because both places that build an app hand over its address and not
// a copy.
Catalogue catalogue;

void putU32(std::string& s, std::uint32_t v)
{
    // Shifting puts the lowest byte first on any host: 0x3C23D70A goes out as 0A D7 23 3C.
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The raw dump of one axis as an upload writes it.
std::string rawDump(int axis)
{
    std::string raw;
    putU32(raw, kVariables);
    for (int v = 0; v < kVariables; ++v)
        putU32(raw, 100 + static_cast<std::uint32_t>(v));
    // The sample count comes last of these five words, directly before the samples it counts.
    for (std::uint32_t w : {0x00010000u, 0u, 0u, 0x3C23D70Au, kSamples})
        putU32(raw, w);
    raw.reserve(raw.size() + static_cast<std::size_t>(kSamples) * kVariables * 4);
    // Samples are interleaved: all 25 variables of one instant, then the next instant. With i =
    // 10, v = 2 and axis = 1 the value is 10 * 3 + 1 = 31.
    for (std::uint32_t i = 0; i < kSamples; ++i)
        for (int v = 0; v < kVariables; ++v)
            putU32(raw, i * static_cast<std::uint32_t>(v + 1) + static_cast<std::uint32_t>(axis));
    return raw;
}

std::string benchFile()
{
    // The lambda runs once per process, so both benchmarks share one file and only the first call
    // can be slow.
    static const std::string path = []
    {
        const std::string p = TAM_BENCH_DIR "/mda_100mb.MDA";
        // A file of 100,000,000 bytes or less, such as one cut short by an interrupted run, is
        // made again.
        if (std::filesystem::exists(p) && std::filesystem::file_size(p) > 100'000'000)
            return p;
        PDCcKGTamsioGrafik app(nullptr, nullptr, nullptr);
        app.Halter().SetKatalog(&catalogue);
        const std::string dump = TAM_BENCH_DIR "/mda_bench_axis.tmp";
        for (int a = 0; a < kTraceAchsen; ++a)
        {
            // The unnamed stream closes at the end of this statement, so the whole dump is on file
            // before LoadTraceFile opens it.
            std::ofstream(dump, std::ios::binary) << rawDump(a);
            app.LoadTraceFile(GwString(dump.c_str()), nullptr, 1 << a, nullptr);
        }
        std::remove(dump.c_str());
        app.Halter().SaveMessDaten(GwString(p.c_str()), nullptr);
        return p;
    }();
    return path;
}

// kB from /proc/self/status
long statusKb(const char* key)
{
    std::ifstream f("/proc/self/status");
    std::string k;
    while (f >> k)
    {
        long v = 0;
        if (k == key && f >> v)
            return v;
        // The key is compared with the first word of a line only, so the rest is discarded. Keys
        // therefore carry their colon, as in "VmRSS:".
        std::getline(f, k);
    }
    return -1;
}

// The high-water mark starts again from what the process holds now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_ReadTheSameBytesFromDisk(benchmark::State& state)
{
    // Called before the loop, so that making the file is not timed.
    const std::string path = benchFile();
    for (auto _ : state)
    {
        std::ifstream f(path, std::ios::binary);
        std::string bytes(std::filesystem::file_size(path), '\0');
        f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_ReadTheSameBytesFromDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAndCloseMDA(benchmark::State& state)
{
    const std::string path = benchFile();
    PDCcKGTamsioGrafik app(nullptr, nullptr, nullptr);
    app.Halter().SetKatalog(&catalogue);
    gwtest::enable(true);
    double openMs = 0, closeMs = 0, peakMb = 0;
    for (auto _ : state)
    {
        // The memory held now is read before the peak is reset, so the difference below is what
        // the open adds: 50,000 kB before and a peak of 152,400 kB give 100.
        const long before = statusKb("VmRSS:");
        resetPeak();
        gwtest::respond_file(path);
        const auto t0 = std::chrono::steady_clock::now();
        const int slot = app.OpenMessDaten(nullptr);
        const auto t1 = std::chrono::steady_clock::now();
        // Read after t1, so that parsing the status file stays out of open_ms; the largest value
        // of all iterations is kept.
        peakMb = std::max(peakMb, (statusKb("VmHWM:") - before) / 1024.0);
        if (slot < 1)
        {
            state.SkipWithError("the file did not open");
            break;
        }
        // Closing in every iteration keeps earlier measurements from piling up in memory and
        // raising the next starting value.
        app.RemoveMessDaten(slot);
        const auto t2 = std::chrono::steady_clock::now();
        openMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        closeMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    gwtest::enable(false);
    const double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = openMs / n;
    state.counters["close_ms"] = closeMs / n;
    state.counters["peak_MB"] = peakMb;
}
BENCHMARK(BM_OpenAndCloseMDA)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
