// The less travelled commands of a project with programs: the program entry's popup, the tool
// bar's save, Compile > Project, the Window menu, copy and paste of a program, Save as and the
// hardware import.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <functional>

#include "DINPROG/dinfile.h"
#include "DINPROG/editor.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/services/meldungsfenster.h"
#include "HAUPTFST/services/shell_globals.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "framework/globals.h"
#include "framework/toolbar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtexteditor.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "integ_env.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"
#include "DINPROG/poslistwnd.h"
#include "platform/ui.h"
#include "tests/support/other_program.h"
#include "tests/support/wait.h"

namespace fs = std::filesystem;
using namespace integ;

namespace
{
int commandsWalk(const ProgramDir& dir)
{
    fs::path file = dir / "projects" / "line.prj";
    KATamsio* app = StartWithNewProject(dir, file, "Line");
    CHILD_CHECK(1, app);
    CHILD_CHECK(2, G_op_ProjektLader);
    PDCcKEditor* ed = Project()->editor;
    CHILD_CHECK(3, NewProgram(1, "Feed") && NewProgram(2, "Lift"));
    PCcVKDEditor* e1 = ed->op_EditorFenster->FindEditor(1);
    ProjectTree()->activate_entry(FindEntry("Feed"));
    gw_process_events();
    CHILD_CHECK(4, e1->Core()->is_visible());
    e1->op_TextEditor->set_text("N1 G01 X5\nN2 M02\n");
    // the tool bar's save button saves the active program
    GwCore* save = G_op_ToolBar->Button("TBT_SPEICHERN");
    CHILD_CHECK(5, save && save->is_enabled());
    save->fire(GwCB_ACTIVATE);
    gw_process_events();
    CHILD_CHECK(6, !e1->IsModified() &&
                       ReadFile(ed->ProgramPath(1).str()).find("N1 G01 X5\r\n") != std::string::npos);

    // the editor's own popup (a right click in the text): renumber the whole program at once
    gwtest::respond_popup("MI_PP_NUMMERIEREN");
    GwEvent right(GwCB_BUTTON);
    right.set_button(2);
    e1->op_TextEditor->fire(right);
    gw_process_events();
    CHILD_CHECK(7, Shown("PM_PROGRAMM") && !Shown("DF_NUMMERIERUNG") &&
                       e1->Text() == GwString("N000 G01 X5\nN001 M02\n"));
    // the entry's popup: program information
    gwtest::respond("DF_PROGRAMM_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROGRAMM_TITEL")->set_text("Feeder");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    TreePopup(FindEntry("Feed"), "MI_PS_INFO");
    CHILD_CHECK(8, FindEntry("Feeder") != nullptr);

    // a popup holds only what its entry offers: what was taken out is gone, not greyed; a
    // program's "Properties" has no work yet and is disabled
    TreePopup(FindEntry("TF_SOFTWARE"), "");
    GwCore* menu = FindEntry("TF_SOFTWARE")->popup();
    CHILD_CHECK(30, menu && menu->child("MI_PS_NEU"));
    for (const char* gone : {"MI_PS_LOESCHEN", "MI_PS_KOPIEREN", "MI_PS_OEFFNEN", "MI_PS_EIGENSCHAFTEN"})
        CHILD_CHECK(31, menu->child(gone) == nullptr);
    TreePopup(FindEntry("Feeder"), "");
    menu = FindEntry("Feeder")->popup();
    CHILD_CHECK(32, menu && !menu->child("MI_PS_NEU") && menu->child("MI_PS_LOESCHEN"));
    CHILD_CHECK(33, menu->child("MI_PS_EIGENSCHAFTEN") && !menu->child("MI_PS_EIGENSCHAFTEN")->is_enabled());
    TreePopup(FindEntry("TF_POSITION"), "");
    menu = FindEntry("TF_POSITION")->popup();
    CHILD_CHECK(34, menu && menu->child("MI_PS_OEFFNEN") && !menu->child("MI_PS_NEU"));

    // Compile > Project: both programs, no errors; the object files stand in the folder
    PCcVKDEditor* e2 = ed->op_EditorFenster->FindEditor(2);
    ProjectTree()->activate_entry(FindEntry("Lift"));
    gw_process_events();
    e2->op_TextEditor->set_text("N1 M30\n");
    gwtest::reset();
    gwtest::enable();
    gwtest::respond_result("*", 8);
    AnswerCompiler();
    Choose("MI_PROJEKT_UEBERSETZEN", "SU_UEBERSETZEN");
    CHILD_CHECK(9, Shown("DF_COMPILER"));
    std::string folder = Project()->folder.str();
    CHILD_CHECK(10, fs::exists(folder + "/prg01.ob5") && fs::exists(folder + "/prg02.ob5"));

    // Compile > Syntax check on the active program
    ProjectTree()->activate_entry(FindEntry("Lift"));
    gw_process_events();
    AnswerCompiler();
    Choose("MI_SYNTAX_CHECK", "SU_UEBERSETZEN");
    CHILD_CHECK(11, gwtest::log().back().resource == "DF_COMPILER");
    // Compile > Programs...: the program list, all ticked, compiled
    gwtest::respond("DF_PROGLIST",
                    [](GwCore* w)
                    {
                        // a click on "All" as the kit reports it: the new state with the value event
                        w->child("TB_ALLE")->set_value(1);
                        GwEvent v(GwCB_VALUE);
                        v.set_value(1);
                        w->child("TB_ALLE")->fire(v);
                        w->child("PB_AKTION")->fire(GwCB_ACTIVATE);
                        if (w->is_visible())
                            w->child("PB_BEENDEN")->fire(GwCB_ACTIVATE);
                    });
    AnswerCompiler();
    fs::remove(folder + "/prg01.ob5");
    Choose("MI_PROGRAMME_UEBERSETZEN", "SU_UEBERSETZEN");
    CHILD_CHECK(11, Shown("DF_PROGLIST") && fs::exists(folder + "/prg01.ob5"));
    // Window > Tile side by side keeps every window on screen
    Choose("MI_NEBENEINANDER", "SU_FENSTER");
    CHILD_CHECK(11, e1->Core()->is_visible() && e2->Core()->is_visible());

    // Window > Editors as icons, then Restore editors
    Choose("MI_EDITOR_SYMBOLE", "SU_FENSTER");
    CHILD_CHECK(11, e1->Core()->is_iconic() && e2->Core()->is_iconic() && !Shown("MX_I_099"));
    Choose("MI_EDITOR_WIEDERHERSTELLEN", "SU_FENSTER");
    CHILD_CHECK(11, !e1->Core()->is_iconic() && !e2->Core()->is_iconic() && !Shown("MX_I_099"));

    // Window > Close all editors: one question counts both modified programs; cancel closes none
    e1->op_TextEditor->set_text("N000 G01 X6\nN001 M02\n");
    e2->op_TextEditor->set_text("N000 G01 X7\nN001 M02\n");
    CHILD_CHECK(11, Item("MI_EDITOR_SCHLIESSEN", "SU_FENSTER")->is_enabled());
    gwtest::reset();
    gwtest::respond_result("MX_A_020", 15);
    Choose("MI_EDITOR_SCHLIESSEN", "SU_FENSTER");
    CHILD_CHECK(12, gwtest::log().size() == 1 && gwtest::log()[0].text.find('2') != std::string::npos);
    CHILD_CHECK(12, e1->Core()->is_visible() && e2->Core()->is_visible());
    // agreed: both saved, both closed, nothing else asked
    gwtest::reset();
    gwtest::respond_result("MX_A_020", 8);
    Choose("MI_EDITOR_SCHLIESSEN", "SU_FENSTER");
    CHILD_CHECK(12, gwtest::log().size() == 1 && gwtest::log()[0].resource == "MX_A_020");
    CHILD_CHECK(12, !e1->Core()->is_visible() && !e2->Core()->is_visible());
    CHILD_CHECK(12, ReadFile(e1->gwsPfad.str()).find("X6") != std::string::npos);

    // copy a program and paste it into the software folder: the info dialog gives its number
    TreePopup(FindEntry("Lift"), "MI_PS_KOPIEREN");
    gwtest::respond("DF_PROGRAMM_INFO",
                    [](GwCore* w)
                    {
                        w->child("FB_PROGRAMM_NR")->set_text("7");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    TreePopup(FindEntry("TF_SOFTWARE"), "MI_PS_EINFUEGEN");
    CHILD_CHECK(13, ed->op_EditorFenster->FindEditor(7) != nullptr);
    // and delete it again through its popup
    gwtest::respond_result("*", 10);
    GwTreeEntry* seven = nullptr;
    for (int i = 0; i < FindEntry("TF_SOFTWARE")->child_count(); ++i)
        if (FindEntry("TF_SOFTWARE")->child(i)->text().str().rfind("7 :", 0) == 0)
            seven = FindEntry("TF_SOFTWARE")->child(i);
    CHILD_CHECK(14, seven);
    TreePopup(seven, "MI_PS_LOESCHEN");
    CHILD_CHECK(15, ed->op_EditorFenster->FindEditor(7) == nullptr);

    // File > Save as: the project and its programs in a new folder
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    fs::path copy = dir / "projects" / "line2.prj";
    gwtest::respond_file(copy.string());
    // the old project closes (its changes are in the copy: not saved again), the copy opens
    gwtest::respond_result("MX_I_114", 17);
    gwtest::respond_result("MX_I_172", 10); // its programs went into the copy
    Choose("MI_SPEICHERN_UNTER", "SU_DATEI");
    CHILD_CHECK(16, fs::exists(copy) && fs::exists(dir / "projects" / "line2" / "prog_01.din"));
    CHILD_CHECK(16, G_op_ProjektLader && OpenProjectFile().compare(copy.string().c_str()) == 0);
    CHILD_CHECK(16, Project()->editor->op_EditorFenster->FindEditor(1) &&
                        Project()->editor->op_EditorFenster->FindEditor(2));

    // File > Import > Hardware from a project with a controller
    fs::path other = dir / "projects" / "hw.prj";
    ImportHardware(other, "15, 11, 0, 0");
    CHILD_CHECK(17, Project()->hardware && Project()->hardware->controller);
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, LessTravelledCommands)
{
    ProgramDir dir("commands");
    TAM_IN_CHILD([&] { return commandsWalk(dir); });
}

// Requests sent to the main window from outside open what they name in the open project, or say in
// a box what is missing; any other number iconifies the main window (and goes to a plug-in); what
// is no number reaches nothing.
int userEventsReachTheProject(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    KMVTamsio* mw = app->MainWindow();
    // the channel is the user's alone
    struct stat st;
    const char* path = std::getenv("TAMSIO_EVENTS");
    CHILD_CHECK(12, path && ::stat(path, &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid() &&
                        (st.st_mode & 0777) == 0600);
    std::vector<std::string> boxes;
    pf::set_box_responder(
        [&](const std::string& title, const std::string& text)
        {
            boxes.push_back(title + ": " + text);
            return pf::IDOK;
        });
    int answer = -1;
    auto pump = [] { gw_process_events(); };
    auto send = [&](long param)
    {
        boxes.clear();
        gwtest::reset();
        gwtest::enable();
        answer = tamtest::SendRequest(std::to_string(param) + "\n", pump);
    };
    for (const char* refused : {"3277O\n", "\n", "-\n", "+5\n", " 12\n", "2147483648\n", "-2147483649\n",
                                "327700000000000000000000\n"})
    {
        boxes.clear();
        const int a = tamtest::SendRequest(refused, pump);
        if (a != 0 || !boxes.empty() || mw->Core()->is_iconic())
            std::fprintf(stderr, "request %s answered %d\n", refused, a);
        CHILD_CHECK(13, a == 0 && boxes.empty() && !mw->Core()->is_iconic());
    }
    // a number the window has no action of its own for: the window goes to an icon
    for (long other : {40000L, 1024L, 2L, 0L, 32767L, 32773L, -32770L, 2147483647L, -2147483648L})
    {
        send(other);
        if (answer != 1 || !boxes.empty() || !mw->Core()->is_iconic())
            std::fprintf(stderr, "request %ld answered %d\n", other, answer);
        CHILD_CHECK(14, answer == 1 && boxes.empty() && mw->Core()->is_iconic());
        mw->Core()->deiconify();
        gw_process_events();
        CHILD_CHECK(15, !mw->Core()->is_iconic());
    }
    const std::pair<long, const char*> missing[] = {
        {32768, "Fehler: Achse oder Projekt nicht vorhanden!"},
        {32769, "Fehler: QMC400 oder Projekt nicht vorhanden!"},
        {32770, "Fehler: Positionsliste oder Projekt nicht vorhanden!"},
        {32771, "Fehler: Programm 0 oder Projekt nicht vorhanden!"},
        {32772, "Fehler: Programm 1 oder Projekt nicht vorhanden!"},
    };
    for (const auto& [param, box] : missing)
    {
        send(param);
        CHILD_CHECK(2, answer == 1 && boxes.size() == 1 && boxes[0] == box);
    }

    // a project with a controller, an axis on its first strand and program 1
    fs::path file = dir / "projects" / "remote.prj";
    NewProject(file, "Remote");
    CHILD_CHECK(3, G_op_ProjektLader && Project());
    fs::path hw = dir / "projects" / "hw.prj";
    ImportHardware(hw, "11, 0, 0, 0");
    PDCcKQMC400* c = Project()->hardware ? Project()->hardware->controller : nullptr;
    CHILD_CHECK(4, c && c->strands[0]);
    gwtest::respond_button("DF_HARDWARE_EINFUEGEN", "PB_OK");
    gwtest::click_entry(ProjectTree(), c->strands[0]->Entry());
    Choose("MI_OBJEKT_EINFUEGEN", "SU_BEARBEITEN_PROJEKT");
    CHILD_CHECK(5, c->strands[0]->axes[0] != nullptr);
    NewProgram(1, "Remote one");
    GwDAREditorFenster* editors = Project()->editor->op_EditorFenster;
    CHILD_CHECK(6, editors->FindEditor(1) && !editors->FindEditor(0));

    // each request now opens its window; program 0 is still missing
    auto opened = [](const char* resource) { gwtest::respond(resource, [](GwCore* w) { w->hide(); }); };
    opened("DF_PACHSPARAMETER");
    send(32768);
    CHILD_CHECK(7, boxes.empty() && Shown("DF_PACHSPARAMETER"));
    opened("DF_QMC400");
    send(32769);
    CHILD_CHECK(8, boxes.empty() && Shown("DF_QMC400"));
    send(32770);
    CHILD_CHECK(9, boxes.empty() && Project()->positionListWindow->Core() &&
                       Project()->positionListWindow->Core()->is_visible());
    send(32772);
    PCcVKDEditor* one = editors->FindEditor(1);
    CHILD_CHECK(10, boxes.empty() && one->Core() && one->Core()->is_visible());
    send(32771);
    CHILD_CHECK(11, boxes.size() == 1 && boxes[0] == "Fehler: Programm 0 oder Projekt nicht vorhanden!");
    pf::set_box_responder(nullptr);
    return 0;
}

TEST(UserWalk, RequestsFromOutsideOpenWhatTheyName)
{
    ProgramDir dir("user_events");
    TAM_IN_CHILD([&] { return userEventsReachTheProject(dir); });
}

} // namespace
