// A project opened with many programs builds no editor window until one is shown; a program that
// was never shown saves, compiles and goes down to the controller with its own text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DINPROG/dinfile.h"
#include "DINPROG/editor.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwprofile.h"
#include "gw/gwtest.h"
#include "ONLINE/link/oonline.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/meldungsfenster.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
using tamtest::AnswerCompiler;
using tamtest::SetOnline;

PDCcKProjekt* current()
{
    return G_op_ProjektLader ? G_op_ProjektLader->project : nullptr;
}
GwDAREditorFenster* programs()
{
    return current() && current()->editor ? current()->editor->op_EditorFenster : nullptr;
}

int windows_built()
{
    int n = 0;
    for (int i = 0; programs() && i < programs()->Count(); ++i)
        n += programs()->At(i)->HasCore() ? 1 : 0;
    return n;
}

std::string code_of(int n)
{
    std::string code;
    for (int k = 1; k <= 2 + n % 4; ++k)
        code += "N" + std::to_string(k * 10) + " G01 X" + std::to_string(n * 10 + k) + "\n";
    return code + "N90 M02\n";
}

constexpr int kPrograms = 40;

int open_many_and_send_unshown()
{
    sim::Model m;
    m.restart_ms = 100;
    m.version = 0x00010465; // a firmware that takes the program status file
    tamtest::ToolOnSim tool("integ_progwin", m);
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    sim::PtyServer& sim = tool.sim;
    const fs::path file = tool.dir / "projects" / "many.prj";
    fs::create_directories(file.parent_path());
    SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());

    // a project with the controller's hardware, saved and closed; then many programs in it
    gwtest::respond_file(file.string());
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROJEKT_TITEL")->set_text("Many");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    CHILD_CHECK(3, tamtest::Choose("MI_PROJEKT_UPLOAD", "SU_ONLINE"));
    CHILD_CHECK(4, current() && current()->hardware);
    const fs::path folder = current()->folder.c_str();
    CHILD_CHECK(5, tamtest::Choose("MI_SPEICHERN", "SU_DATEI"));
    SetOnline(0);
    G_op_ProjektLader->window->Core()->activate(); // File > Close is the project window's
    gw_process_events();
    CHILD_CHECK(6, tamtest::Choose("MI_SCHLIESSEN", "SU_DATEI") && !G_op_ProjektLader);
    GwProfile p;
    p.load(file.c_str());
    p.set_section("PROGRAMME", 1);
    p.set_value("Anzahl", kPrograms, 1);
    for (int n = 0; n < kPrograms; ++n)
    {
        CHILD_CHECK(7, DinWriteProgramFile((folder / DinProgramFileName(n)).string(), "TAMSIO", 1, n, 0,
                                           "P" + std::to_string(n), "d", code_of(n)));
        p.set_value(("Prog_" + std::to_string(n)).c_str(), DinProgramFileName(n).c_str(), 1);
    }
    p.save(file.c_str());

    // opened again from the last-projects entry: every program there, no window built
    gwtest::reset();
    CHILD_CHECK(10, tamtest::Choose("MI_ALTEPRJ_1", "SU_DATEI") && current());
    CHILD_CHECK(11, programs() && programs()->Count() == kPrograms);
    CHILD_CHECK(12, windows_built() == 0);
    SetOnline(1);
    CHILD_CHECK(13, G_op_Online && G_op_Online->IsOnline());

    // saved without its window: the file keeps the program's text
    PCcVKDEditor* e = programs()->FindEditor(7);
    CHILD_CHECK(16, e && e->Text() == GwString(code_of(7)));
    e->Speichern(0, nullptr);
    DinProgramRecord r;
    CHILD_CHECK(14, DinReadProgramHeader((folder / DinProgramFileName(7)).string(), r) == 1 &&
                        r.code == code_of(7));
    CHILD_CHECK(15, r.title == "P7" && windows_built() == 0);

    // Compile > Project: the objects of texts never shown
    AnswerCompiler();
    CHILD_CHECK(20, tamtest::Choose("MI_PROJEKT_UEBERSETZEN", "SU_UEBERSETZEN"));
    for (int n = 0; n < kPrograms; ++n)
        CHILD_CHECK(21, fs::exists(folder / DinObjectFileName(n)));
    CHILD_CHECK(22, windows_built() == 0);

    // every program down on its own: the controller holds the compiled objects
    // the compiler left the program status file the download reads
    CHILD_CHECK(23, fs::exists(folder / "PROG.STS"));
    sim.controller().with_model([](sim::Model& s) { s.programs.clear(); });
    gwtest::respond("DF_PROGLIST",
                    [](GwCore* w)
                    {
                        GwCore* l = w->child("SL_PROGRAMMLISTE");
                        l->select_all_items();
                        GwEvent select(GwCB_SELECT);
                        l->fire(select);
                        w->child("PB_AKTION")->fire(GwCB_ACTIVATE);
                        if (w->is_visible())
                            w->child("PB_BEENDEN")->fire(GwCB_ACTIVATE);
                    });
    gwtest::respond_result("MX_I_111", 8); // the programs change on the controller: the user agrees
    CHILD_CHECK(30, tamtest::Choose("MI_PROGRAMM_DOWNLOAD", "SU_ONLINE"));
    const std::string obj = tamtest::ReadFile(folder / DinObjectFileName(7));
    CHILD_CHECK(31, sim.controller().with_model(
                        [&](sim::Model& s)
                        {
                            return s.programs.size() == (size_t)kPrograms &&
                                   std::string(s.programs[7].begin(), s.programs[7].end()) == obj;
                        }));
    CHILD_CHECK(32, windows_built() == 0);

    // shown at last: the one window, holding the text
    CHILD_CHECK(40, programs()->ShowEditor(7));
    gw_process_events();
    CHILD_CHECK(41, windows_built() == 1 && e->Core()->is_visible() && e->op_TextEditor);
    CHILD_CHECK(42, e->Text() == GwString(code_of(7)) && !e->IsModified());
    tamtest::PrintUnanswered();
    return 0;
}

TEST(ProgramWindows, ManyProgramsOpenWithoutWindowsAndUnshownOnesSaveCompileAndGoDown)
{
    TAM_IN_CHILD([] { return open_many_and_send_unshown(); });
}
} // namespace
