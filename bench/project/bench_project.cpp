// Opening and saving a project with a full hardware tree (six-slot controller, four axes, four RT
// modules, a fieldbus) and 100 programs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DINPROG/dinfile.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/pcncptvw.h"
#include "gw/gwcore.h"
#include "gw/gwprofile.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "hardware/pdckhardware.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"

namespace
{
// Everything the three benchmarks share, built in one go by the constructor: toolkit and resources
// first, then a project with its hardware, then the program files. The destructor deletes the
// whole temporary directory, so the project must not be used after it.
struct Setup
{
    // Parent window for every project loader created here, both in the constructor and in
    // openProject().
    GwCore* mdi = nullptr;
    std::string dir;
    std::string prj;

    Setup()
    {
        // Static storage keeps the argument strings valid for the whole run, even if the toolkit
        // holds on to the pointers.
        static char arg0[] = "bench_project";
        static char* argv[] = {arg0, nullptr};
        GwInitApplication(1, argv);
        GwRcMgr* m = gw_def_mgr();
        std::string bin = TAM_BIN_DIR;
        m->use_func_desc(MainCallbackTable);
        m->use((bin + "/tamsio.cgw").c_str());
        m->use((bin + "/tsmsg.cgw").c_str());
        m->use_func_desc(HardwareCallbackTable);
        m->use((bin + "/tshardw.cgw").c_str());
        m->set_language(1);
        gwtest::enable(); // a box that comes up anyway must not stop the run
        GwCore* frame = gw_create(GwFRAME_CLASS, "AF_BENCH", nullptr);
        mdi = gw_create(GwMDICLIENT_CLASS, "CN_MDI", frame);
        frame->show();

        // mkdtemp replaces the X's in place, so the template has to be a writable array; each run
        // gets a directory of its own.
        char tmpl[] = "/tmp/prjbenchXXXXXX";
        dir = mkdtemp(tmpl);
        prj = dir + "/bench.prj";
        auto* l = new OProjektLader(mdi, "Bench", prj.c_str(), "A project\nfor timing");
        l->window->Show(1);
        PDCcKHardware* h = l->project->hardware;
        PDCcKQMC400* c = h->CreateController(1);
        int list[6] = {15, 11, 12, 14, 2, 4};
        c->SetzeCPUTyp(1, list);
        c->strands[0]->AddAxis(GwString());
        c->strands[0]->AddAxis(GwString());
        c->strands[1]->AddAxis(GwString());
        c->strands[2]->AddAxis(GwString());
        c->strands[0]->AddRTModule(35);
        c->strands[0]->AddRTModule(36);
        c->strands[1]->AddRTModule(35);
        c->strands[1]->AddRTModule(36);
        // The save has to come before the profile below is loaded, because that profile reads the
        // file back and adds the program list to what the project wrote.
        l->project->SaveProject(0, nullptr);
        delete l;
        // 100 programs in the folder and in the file
        GwProfile p;
        p.load(prj.c_str());
        p.set_section("PROGRAMME", 1);
        // The count must agree with the entries Prog_0 to Prog_99 written in the loop.
        p.set_value("Anzahl", 100, 1);
        for (int i = 0; i < 100; ++i)
        {
            // The list stores the bare file name; the folder is added only for writing the file.
            std::string name = DinProgramFileName(i);
            std::string code;
            // Blocks N10 to N400: n = 40 gives "N400 G01 X40 F100", and the end block N999
            // follows.
            for (int n = 1; n <= 40; ++n)
                code += "N" + std::to_string(n * 10) + " G01 X" + std::to_string(n) + " F100\n";
            code += "N999 M30\n";
            DinWriteProgramFile(dir + "/bench/" + name, "TAMSIO", 1, i, 0, "Program " + std::to_string(i),
                                "timing", code);
            p.set_value((std::string("Prog_") + std::to_string(i)).c_str(), name.c_str(), 1);
        }
        p.save(prj.c_str());
    }
    ~Setup() { std::filesystem::remove_all(dir); }
};

// The first call builds the fixture and later calls return the same one, so each benchmark calls
// it before its loop to keep the building out of the timing.
Setup& setup()
{
    static Setup s;
    return s;
}

// The caller owns the loader and must delete it.
OProjektLader* openProject()
{
    auto* l = new OProjektLader(setup().mdi, setup().prj.c_str());
    l->window->Show(1);
    l->Laden();
    return l;
}

void BM_OpenProject(benchmark::State& state)
{
    setup();
    for (auto _ : state)
    {
        OProjektLader* l = openProject();
        benchmark::DoNotOptimize(l->project->hardware);
        // Counting and tearing down are kept out of the time for opening.
        state.PauseTiming();
        const PPrjDienste& d = PPrjGetDienste();
        // Reports 0 when the project has no editor or the service table has no counting function.
        state.counters["programs"] =
            l->project->editor && d.editorCount ? d.editorCount(l->project->editor) : 0;
        state.counters["axes"] = l->project->hardware->AxisCount();
        delete l;
        // Handles the events left by the deletion now, so that they don't fall into the next timed
        // opening.
        gw_process_events();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

void BM_SaveProject(benchmark::State& state)
{
    setup();
    OProjektLader* l = openProject();
    for (auto _ : state)
    {
        // Set before each save, so no pass depends on the state the previous save left behind.
        l->project->SetModified(1);
        benchmark::DoNotOptimize(l->project->SaveProject(0, nullptr));
    }
    delete l;
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_OpenSaveClose(benchmark::State& state)
{
    setup();
    // Unlike BM_OpenProject, this times the teardown and the remaining events as well.
    for (auto _ : state)
    {
        OProjektLader* l = openProject();
        l->project->SaveProject(0, nullptr);
        l->Schliessen();
        delete l;
        gw_process_events();
    }
}
BENCHMARK(BM_OpenSaveClose)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
