// What the user's data goes through when something is wrong: a save that fails on the way out, a
// project file that cannot be read, a closed project the tool bar still points at, odd command
// lines and parameter files named in a project file.
#include <unistd.h>

#include "DINPROG/editor.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "framework/globals.h"
#include "framework/toolbar.h"
#include "gw/gwcore.h"
#include "gw/gwprofile.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "HAUPTFST/services/prjdienste.h"
#include "integ_env.h"
#include "tests/support/user_input.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"

namespace fs = std::filesystem;
using namespace integ;

namespace
{
// A folder where the project file was: the save's rename over it fails, also for root.
void blockFile(const fs::path& file)
{
    fs::remove(file);
    fs::create_directories(file);
}

int exitCalls = 0;

// A close or an exit whose save fails keeps the project open and changed until the user retries
// the save or lets the changes go.
int failedSaveOnTheWayOut(const ProgramDir& dir)
{
    fs::path file = dir / "projects" / "plant.prj";
    KATamsio* app = StartWithNewProject(dir, file, "Plant");
    CHILD_CHECK(1, app);
    KMVTamsio::s_exit = [](int) { ++exitCalls; };
    CHILD_CHECK(2, Project() && fs::is_regular_file(file));
    const std::string written = ReadFile(file);
    blockFile(file);

    // File > Close: save, the save fails, the user keeps the project
    gwtest::reset();
    gwtest::enable();
    gwtest::respond_result("MX_I_114", 10);
    gwtest::respond_result("MX_I_043", 8);
    gwtest::respond_result("MX_I_131", 15);
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(3, Shown("MX_I_043") && Shown("MX_I_131"));
    CHILD_CHECK(4, Project() && Project()->modified != 0 && Project()->IsValid());
    CHILD_CHECK(5, Item("MI_SPEICHERN", "SU_DATEI")->is_enabled());

    // File > Exit the same way: the tool stays
    gwtest::respond_result("MX_I_114", 10);
    gwtest::respond_result("MX_I_043", 8);
    gwtest::respond_result("MX_I_131", 15);
    Choose("MI_BEENDEN", "SU_DATEI");
    CHILD_CHECK(6, exitCalls == 0 && Project() && Project()->modified != 0);

    // the user makes room and retries: the project is written, then closed
    gwtest::respond_result("MX_I_114", 10);
    gwtest::respond_result("MX_I_043", 8);
    gwtest::respond("MX_I_131",
                    [&](GwCore* w)
                    {
                        fs::remove(file);
                        w->set_result(10);
                        w->hide();
                    });
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(7, !G_op_ProjektLader && fs::is_regular_file(file));
    CHILD_CHECK(8, ReadFile(file) == written);

    // opened again, changed, the save fails once more: this time the user lets the changes go
    Choose("MI_ALTEPRJ_1", "SU_DATEI");
    CHILD_CHECK(9, Project() && Project()->modified == 0);
    Project()->SetModified(2);
    blockFile(file);
    gwtest::respond_result("MX_I_114", 10);
    gwtest::respond_result("MX_I_043", 8);
    gwtest::respond_result("MX_I_131", 17);
    Choose("MI_BEENDEN", "SU_DATEI");
    CHILD_CHECK(10, exitCalls == 1);
    PrintUnanswered();
    CHILD_CHECK(11, gwtest::unanswered().empty());
    return 0;
}

TEST(DataSafety, FailedSaveOnCloseAndExitKeepsTheProjectUntilRetriedOrDiscarded)
{
    ProgramDir dir("failed_save_out");
    TAM_IN_CHILD([&] { return failedSaveOnTheWayOut(dir); });
}

// A project folder removed while the project is open (by a file manager): File > Save writes back
// every program whose text the project holds, also those the user did not change, and names the
// ones it cannot restore; after a close and an open their text is there.
int saveAfterTheFolderWent(const ProgramDir& dir)
{
    fs::path file = dir / "projects" / "cell.prj";
    KATamsio* app = StartWithNewProject(dir, file, "Cell");
    CHILD_CHECK(1, app && Project() && Project()->editor);
    CHILD_CHECK(2, NewProgram(1, "Typed") && NewProgram(2, "Viewed") && NewProgram(3, "Untouched"));
    PDCcKEditor* ed = Project()->editor;
    // program 1 gets its text by typing and is saved by the project's File > Save
    ProjectTree()->activate_entry(FindEntry("Typed"));
    gw_process_events();
    PCcVKDEditor* typed = ed->op_EditorFenster->FindEditor(1);
    CHILD_CHECK(3, typed && typed->op_TextEditor);
    tamtest::Type(typed->op_TextEditor, "N10 G01 X10");
    Choose("MI_SPEICHERN", "SU_DATEI");
    const std::string prog1 = ed->ProgramPath(1).str();
    CHILD_CHECK(4, ReadFile(prog1).find("N10 G01 X10") != std::string::npos);
    gwtest::respond_result("MX_I_114", 10);
    G_op_ProjektLader->window->Core()->activate();
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(5, !G_op_ProjektLader);

    // opened again: programs 1 and 2 are looked at, program 3 is not
    Choose("MI_ALTEPRJ_1", "SU_DATEI");
    CHILD_CHECK(6, Project() && Project()->editor);
    ed = Project()->editor;
    for (const char* title : {"Typed", "Viewed"})
    {
        ProjectTree()->activate_entry(FindEntry(title));
        gw_process_events();
    }
    const fs::path folder = dir / "projects" / "cell";
    const std::string prog2 = ed->ProgramPath(2).str(), prog3 = ed->ProgramPath(3).str();
    const std::string written2 = ReadFile(prog2);
    CHILD_CHECK(7, fs::exists(prog3) && !written2.empty());
    fs::remove_all(folder);

    gwtest::reset();
    gwtest::enable();
    std::string named;
    gwtest::respond("MX_I_225",
                    [&](GwCore* w)
                    {
                        named = w->text().c_str();
                        w->set_result(8);
                        w->hide();
                    });
    G_op_ProjektLader->window->Core()->activate();
    Choose("MI_SPEICHERN", "SU_DATEI");
    CHILD_CHECK(8, fs::is_regular_file(file));
    CHILD_CHECK(9, ReadFile(prog1).find("N10 G01 X10") != std::string::npos);
    CHILD_CHECK(10, ReadFile(prog2) == written2);
    // the one it could not restore is named, the restored ones are not
    CHILD_CHECK(11, Shown("MX_I_225") && named.find("prog_03.din") != std::string::npos &&
                        named.find("prog_01.din") == std::string::npos &&
                        named.find("prog_02.din") == std::string::npos);
    CHILD_CHECK(12, !fs::exists(prog3));
    PrintUnanswered();
    CHILD_CHECK(13, gwtest::unanswered().empty());
    return 0;
}

TEST(DataSafety, SaveAfterTheProjectFolderWentWritesWhatTheProjectHolds)
{
    ProgramDir dir("folder_gone");
    TAM_IN_CHILD([&] { return saveAfterTheFolderWent(dir); });
}

// After File > Close nothing of the shell calls the closed project: the tool bar's save button
// (clicked as a click does), the menu entries and the status text.
int closedProjectLeavesNoHandle(const ProgramDir& dir)
{
    fs::path file = dir / "projects" / "plant.prj";
    KATamsio* app = StartWithNewProject(dir, file, "Plant");
    CHILD_CHECK(1, app);
    CHILD_CHECK(2, Project());
    GwCore* save = G_op_ToolBar->Button("TBT_SPEICHERN");
    CHILD_CHECK(3, save && save->is_enabled());
    gwtest::respond_result("MX_I_114", 10);
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(4, !G_op_ProjektLader);
    save = G_op_ToolBar->Button("TBT_SPEICHERN");
    CHILD_CHECK(5, !save || !save->is_enabled());
    CHILD_CHECK(6, !save || G_op_ToolBar->GetButtonOwner("TBT_SPEICHERN") == nullptr);
    // a click on it all the same (a queued one) finds no one to call
    if (save)
        save->fire(GwCB_ACTIVATE);
    gw_process_events();
    for (const char* item : {"MI_SPEICHERN", "MI_SPEICHERN_UNTER", "MI_SCHLIESSEN"})
        CHILD_CHECK(7, !Item(item, "SU_DATEI")->is_enabled());
    CHILD_CHECK(8, AllCarriedOut({"SU_DATEI"}, nullptr, "after the close"));
    // a project opened again owns them again
    Choose("MI_ALTEPRJ_1", "SU_DATEI");
    CHILD_CHECK(9, Project() && G_op_ToolBar->Button("TBT_SPEICHERN")->is_enabled());
    return 0;
}

TEST(DataSafety, AfterACloseNoButtonOrMenuEntryCallsTheClosedProject)
{
    ProgramDir dir("closed_handles");
    TAM_IN_CHILD([&] { return closedProjectLeavesNoHandle(dir); });
}

// A file that is not a project file is not opened, and so never saved over.
int invalidFileIsNotOpened(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    fs::path projects = dir / "projects";
    fs::create_directories(projects / "notes");
    struct Case
    {
        const char* name;
        const char* text;
        const char* box;
    } cases[] = {
        {"notes.prj", "[HARDWARE]\r\nController=0\r\nkeep me\r\n", "MX_I_011"},
        {"half.prj", "[PROJEKT]\r\nTitel=Half\r\n[POSLIST]\r\nDatei=poslist.pst\r\n", "MX_I_011"},
        {"gone.prj", nullptr, "MX_I_044"},
    };
    for (const Case& c : cases)
    {
        fs::path file = projects / c.name;
        if (c.text)
            WriteFile(file, c.text);
        gwtest::reset();
        gwtest::enable();
        gwtest::respond_file(file.string());
        gwtest::respond_result(c.box, 8);
        Choose("MI_OEFFNEN", "SU_DATEI");
        CHILD_CHECK(2, Shown(c.box));
        CHILD_CHECK(3, !G_op_ProjektLader);
        CHILD_CHECK(4, !Item("MI_SPEICHERN", "SU_DATEI")->is_enabled());
        GwCore* save = G_op_ToolBar->Button("TBT_SPEICHERN");
        CHILD_CHECK(5, !save || !save->is_enabled());
        if (c.text)
            CHILD_CHECK(6, ReadFile(file) == c.text);
        else
            CHILD_CHECK(6, !fs::exists(file));
    }
    return 0;
}

TEST(DataSafety, AFileThatIsNoProjectIsRefusedAndLeftAsItIs)
{
    ProgramDir dir("invalid_prj");
    TAM_IN_CHILD([&] { return invalidFileIsNotOpened(dir); });
}

// A new program writes the program list into the project file; while that file cannot be read
// the write fails and says so, and neither the file nor its folder copy is replaced.
int programListOverAnUnreadableFile(const ProgramDir& dir)
{
    fs::path file = dir / "projects" / "plant.prj";
    fs::path copy = dir / "projects" / "plant" / "plant.prj";
    KATamsio* app = StartWithNewProject(dir, file, "Plant");
    CHILD_CHECK(1, app);
    CHILD_CHECK(2, Project() && fs::is_regular_file(copy));
    const std::string inFolder = ReadFile(copy);
    fs::rename(file, dir / "projects" / "moved.prj");
    gwtest::reset();
    gwtest::enable();
    gwtest::respond_result("MX_I_043", 8);
    NewProgram(1, "Feed");
    CHILD_CHECK(3, Shown("MX_I_043"));
    CHILD_CHECK(4, !fs::exists(file) && ReadFile(copy) == inFolder);
    CHILD_CHECK(5, Project()->modified != 0);
    // back in its place, the next program's write holds every section and both programs
    fs::rename(dir / "projects" / "moved.prj", file);
    gwtest::reset();
    gwtest::enable();
    NewProgram(2, "Lift");
    CHILD_CHECK(6, !Shown("MX_I_043"));
    std::string text = ReadFile(file);
    CHILD_CHECK(7,
                text.find("[PROJEKT]") != std::string::npos && text.find("[HARDWARE]") != std::string::npos);
    CHILD_CHECK(8, text.find("Anzahl=2") != std::string::npos);
    return 0;
}

TEST(DataSafety, ProgramListIsNotWrittenOverAProjectFileThatCannotBeRead)
{
    ProgramDir dir("unreadable_prj");
    TAM_IN_CHILD([&] { return programListOverAnUnreadableFile(dir); });
}

void selectEntry(GwTreeEntry* e)
{
    gwtest::click_entry(G_op_ProjektLader->window->tree, e);
    gw_process_events();
}

// With a strand selected (its popup built, the strand's controller holding it) the controller goes
// through Edit > Delete object, and the hardware is replaced by File > Import > Hardware; the tool
// goes on, and the new tree offers its popups again.
int hardwareGoesWithAStrandSelected(const ProgramDir& dir)
{
    fs::path file = dir / "projects" / "plant.prj";
    KATamsio* app = StartWithNewProject(dir, file, "Plant");
    CHILD_CHECK(1, app);
    CHILD_CHECK(2, Project() && Project()->hardware);
    StandInForControllerDialog({15, 11, 12, 0, 0, 0});
    GwTree* tree = G_op_ProjektLader->window->tree;
    auto insertController = [&]
    {
        gwtest::respond_popup("MI_PH_CONTROLLER");
        gwtest::click_entry(tree, Project()->hardware->Entry(), 2);
        gw_process_events();
        return Project()->hardware->controller;
    };
    PDCcKQMC400* c = insertController();
    CHILD_CHECK(3, c && c->strands[0] && c->strands[1]);

    // the strand's popup, then the controller selected and deleted from the Edit menu
    selectEntry(c->strands[0]->Entry());
    selectEntry(c->strands[1]->Entry());
    selectEntry(c->Entry());
    gwtest::respond_result("MX_A_015", 10);
    Choose("MI_OBJEKT_LOESCHEN", "SU_BEARBEITEN_PROJEKT");
    CHILD_CHECK(4, Shown("MX_A_015") && !Project()->hardware->controller);

    // again, deleted through the controller's own popup while a strand's popup was built before
    c = insertController();
    CHILD_CHECK(5, c && c->strands[1]);
    selectEntry(c->strands[1]->Entry());
    gwtest::respond_result("MX_A_015", 10);
    gwtest::respond_popup("MI_PH_LOESCHEN");
    gwtest::click_entry(tree, c->Entry(), 2);
    gw_process_events();
    CHILD_CHECK(6, !Project()->hardware->controller);

    // the hardware replaced by the import, with a strand selected: from the Edit menu's neighbour,
    // File > Import > Hardware, and the tree's first entry selected afterwards
    c = insertController();
    CHILD_CHECK(7, c && c->strands[1]);
    Choose("MI_SPEICHERN", "SU_DATEI");
    fs::path other = dir / "projects" / "other.prj";
    fs::copy_file(file, other);
    for (int round = 0; round < 2; ++round)
    {
        selectEntry(Project()->hardware->controller->strands[round]->Entry());
        gwtest::reset();
        gwtest::enable();
        gwtest::respond_file(other.string());
        gwtest::respond_result("MX_I_070", 8);
        Choose("MI_IMPORT_HARDWARE", "SU_DATEI");
        CHILD_CHECK(8, Shown("MX_I_070"));
        PDCcKQMC400* now = Project()->hardware->controller;
        CHILD_CHECK(9, now && now->strands[1] && now->strands[2]);
        CHILD_CHECK(10, tree->selected_entry() == tree->first_entry());
        c = now;
    }
    // the new strands offer their popups
    gwtest::respond_popup("MI_PH_ACHSE");
    gwtest::click_entry(tree, c->strands[2]->Entry(), 2);
    gw_process_events();
    CHILD_CHECK(11, c->strands[2]->axes[0] != nullptr);
    return 0;
}

TEST(DataSafety, HardwareDeletedOrReplacedWhileAStrandIsSelected)
{
    ProgramDir dir("hardware_goes");
    TAM_IN_CHILD([&] { return hardwareGoesWithAStrandSelected(dir); });
}

// "/n /p NAME" without the extension makes NAME.prj.
int newProjectWithoutExtension(const ProgramDir& dir)
{
    fs::path projects = dir / "projects";
    fs::create_directories(projects);
    gwtest::reset();
    gwtest::enable();
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROJEKT_TITEL")->set_text("Line");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    KATamsio* app = StartTool(dir, {"/n", "/p", (projects / "line").string()});
    CHILD_CHECK(1, app);
    CHILD_CHECK(2, !Shown("MX_I_043") && !Shown("MX_I_041"));
    CHILD_CHECK(3, Project() && Project()->path.str() == (projects / "line.prj").string());
    CHILD_CHECK(4, fs::is_regular_file(projects / "line.prj") && fs::is_directory(projects / "line"));
    return 0;
}

TEST(DataSafety, NewProjectNamedOnTheCommandLineWithoutExtension)
{
    ProgramDir dir("cmdline_noext");
    TAM_IN_CHILD([&] { return newProjectWithoutExtension(dir); });
}

} // namespace
