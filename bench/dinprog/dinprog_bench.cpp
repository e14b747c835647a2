// Highlighting and loading a 5,000-line and a 169,221-line program (the part in view at once, the
// rest of the highlighting while the event loop is idle), and compiling a project of 100 programs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "DINPROG/compiler_io.h"
#include "DINPROG/dinfile.h"
#include "DINPROG/dinsyntax.h"
#include "DINPROG/dintext.h"
#include "DINPROG/renumber.h"
#include "drivers/xlate/xlate.h"
#include "gw/gwcore.h"
#include "gw/gwtexteditor.h"
#include "platform/library.h"
#include "platform/program.h"

namespace fs = std::filesystem;

namespace
{
std::string program_text(int lines)
{
    std::string s;
    for (int i = 1; i <= lines; ++i)
    {
        switch (i % 5)
        {
        case 0:
            s += "N" + std::to_string(i * 10) + " G01 X" + std::to_string(i % 900) + ".5 Y-12.25 ; move\n";
            break;
        case 1:
            s += "N" + std::to_string(i * 10) + " #TI0.3 " + std::to_string(i * 10) + "\n";
            break;
        case 2:
            s += "N" + std::to_string(i * 10) + " #LR5 = 100\n";
            break;
        case 3:
            s += "N" + std::to_string(i * 10) + " G04 300\n";
            break;
        default:
            s += "N" + std::to_string(i * 10) + " M10\n";
            break;
        }
    }
    return s;
}

fs::path scratch()
{
    // The process id keeps two runs at the same time apart. Within one run the callers share the
    // directory, and each removes it when done.
    fs::path d = fs::temp_directory_path() / ("dinprog_bench_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}
} // namespace

static void BM_TokeniseProgram(benchmark::State& state)
{
    const std::string text = program_text(5000);
    DinSyntax s;
    for (auto _ : state)
    {
        std::size_t tokens = 0, p = 0;
        while (p < text.size())
        {
            // The find always succeeds here because the text ends in a newline. Without one, k
            // would be npos and k + 1 would wrap to 0, starting the text over.
            std::size_t k = text.find('\n', p);
            std::string line = text.substr(p, k - p);
            tokens += s.Tokens(line.c_str()).size();
            p = k + 1;
        }
        benchmark::DoNotOptimize(tokens);
    }
}
BENCHMARK(BM_TokeniseProgram)->Unit(benchmark::kMillisecond);

static void BM_LoadAndHighlightInEditor(benchmark::State& state)
{
    static char name[] = "dinprog_bench";
    static char* argv[] = {name, nullptr};
    // BENCHMARK_MAIN does not start the kit, so it is done here. The function is entered again for
    // each length and for repeated timing runs, and the static makes the start happen once. Name
    // and argv are static too, so they stay valid afterwards.
    static int init = GwInitApplication(1, argv);
    (void)init;
    DinSyntaxRegister();
    fs::path d = scratch();
    std::string path = (d / "prog_01.din").string();
    // The length also scales the us_per_line counter, which is the time of one iteration divided
    // by lines * 1e-6: 50 ms for 5,000 lines gives 0.05 / 0.005 = 10.
    const int lines = static_cast<int>(state.range(0));
    // Written once before the loop; each iteration reads it back, so the time covers reading the
    // file, setting the text and handling the events that follow.
    DinWriteProgramFile(path, "bench", 1, 1, 0, "T", "D", program_text(lines));
    GwCore* frame = gw_create(GwFRAME_CLASS, "F", nullptr);
    auto* ed = static_cast<GwTextEditor*>(gw_create(GwTEXTEDITOR_CLASS, "TX_EDITOR", frame));
    ed->set_syntax("DinSyntax");
    for (auto _ : state)
    {
        DinProgramRecord r;
        DinReadProgramHeader(path, r);
        ed->set_text(r.code);
        gw_process_events();
        benchmark::DoNotOptimize(ed->line_kinds(lines - 1).size());
    }
    // per line, so that the two lengths can be set side by side: linear when they match
    state.counters["us_per_line"] =
        benchmark::Counter(static_cast<double>(lines) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    frame->destroy();
    fs::remove_all(d);
}
// 5,000 lines, and 169,221 (about 3.2 MB): "us_per_line" stays the same when the time is linear.
BENCHMARK(BM_LoadAndHighlightInEditor)->Arg(5000)->Arg(169221)->Unit(benchmark::kMillisecond);

static void BM_RenumberProgram(benchmark::State& state)
{
    const std::string text = program_text(5000);
    for (auto _ : state)
    {
        std::string out;
        // The input stays unchanged and out starts empty, so each iteration does the same work on
        // lines numbered N10 to N50000.
        DinRenumber(text, 10, 99999, 10, 10, out);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_RenumberProgram)->Unit(benchmark::kMillisecond);

static void BM_CompileProjectOf100Programs(benchmark::State& state)
{
    // Set before the library is loaded, since load_library gets a bare file name without a
    // directory.
    pf::set_program_path(std::string(TAM_BIN_DIR) + "/tamsio");
    pf::LibHandle lib = pf::load_library("XLATE58.DLL");
    // A missing library and a missing symbol both end as null, so one check covers them. It stands
    // before scratch(), so the early return leaves no directory behind.
    auto compile = lib ? (XlateCompileFn)pf::library_symbol(lib, XLATE_COMPILE_NAME) : nullptr;
    if (!compile)
    {
        state.SkipWithError("compiler library not found");
        return;
    }
    fs::path d = scratch();
    std::vector<std::string> paths;
    for (int n = 0; n < 100; ++n)
    {
        // 100 programs of 50 lines make 5,000 lines in all, the same amount that the tokenising
        // and renumbering benchmarks handle as one program.
        std::string p = (d / DinProgramFileName(n)).string();
        DinWriteProgramFile(p, "bench", 1, n, 0, "T", "D", program_text(50));
        paths.push_back(p);
    }
    // The compiler is handed only this list, so the programs and the list must all be on disk
    // before the loop, which then times nothing but the compile call.
    std::string list = ComplistInPath(d.string());
    DinWriteTextFile(list, ComplistProgramText(ComplistHeader(), paths, ""));
    for (auto _ : state)
        benchmark::DoNotOptimize(compile(list.c_str(), nullptr));
    fs::remove_all(d);
}
BENCHMARK(BM_CompileProjectOf100Programs)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
