// Closing a new project that was never saved, with "No" to saving it: the project goes, but a
// program the user saved into its folder goes only when a question that names it says so.
#include <string>

#include "DINPROG/editor.h"
#include "HAUPTFST/app/katamsio.h"
#include "framework/globals.h"
#include "framework/toolbar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtexteditor.h"
#include "gw/gwtree.h"
#include "integ_env.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"

namespace fs = std::filesystem;
using namespace integ;

namespace
{
// New program through the software folder's popup, typed into and saved with the tool bar's save
bool savedProgram(int n, const char* title)
{
    if (!NewProgram(n, title))
        return false;
    PCcVKDEditor* e = Project()->editor->op_EditorFenster->FindEditor(n);
    ProjectTree()->activate_entry(FindEntry(title));
    gw_process_events();
    e->op_TextEditor->set_text("N1 G01 X5\nN2 M02\n");
    G_op_ToolBar->Button("TBT_SPEICHERN")->fire(GwCB_ACTIVATE);
    gw_process_events();
    return !e->IsModified() && fs::exists(Project()->editor->ProgramPath(n).str());
}
std::string lastProject()
{
    GwCore* i = Item("MI_ALTEPRJ_1", "SU_DATEI");
    return i && i->is_visible() ? i->text().str() : std::string();
}

int closeNewProject(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    fs::create_directories(dir / "projects");
    struct Case
    {
        const char* name;
        bool program;  // a program saved into the new project
        int answer;    // to MX_I_172
        bool closed;   // the project closed
        bool keptFile; // project file, folder and program still there
    } cases[] = {
        {"cancel", true, 15, false, true},
        {"keep", true, 17, true, true},
        {"drop", true, 10, true, false},
        {"empty", false, 0, true, false}, // nothing saved: no question, the project goes
    };
    for (const Case& c : cases)
    {
        fs::path file = dir / "projects" / (std::string(c.name) + ".prj");
        fs::path folder = dir / "projects" / c.name;
        gwtest::reset();
        gwtest::enable();
        NewProject(file, "Cell");
        CHILD_CHECK(2, Project() && fs::exists(file));
        std::string program;
        if (c.program)
        {
            CHILD_CHECK(3, savedProgram(3, "Gripper"));
            program = Project()->editor->ProgramPath(3).str();
        }
        // File > Close with the project window active (the program's editor would take it)
        G_op_ProjektLader->window->Core()->activate();
        gw_process_events();
        gwtest::reset();
        gwtest::enable();
        gwtest::respond_result("MX_I_114", 17);
        if (c.program)
            gwtest::respond_result("MX_I_172", c.answer);
        Choose("MI_SCHLIESSEN", "SU_DATEI");
        CHILD_CHECK(4, Shown("MX_I_114"));
        CHILD_CHECK(5, Shown("MX_I_172") == (c.program ? 1 : 0));
        if (c.program)
        {
            // the question names the saved programs by number and title
            std::string text;
            for (const gwtest::Shown& s : gwtest::log())
                if (s.resource == "MX_I_172")
                    text = s.text;
            CHILD_CHECK(6, text.find("3 Gripper") != std::string::npos);
        }
        CHILD_CHECK(7, (Project() == nullptr) == c.closed);
        CHILD_CHECK(8, fs::exists(file) == c.keptFile && fs::exists(folder) == c.keptFile);
        if (c.program)
            CHILD_CHECK(9, fs::exists(program) == c.keptFile);
        // the last-projects list names only projects whose file is there
        if (c.closed && !c.keptFile)
            CHILD_CHECK(10, lastProject().find(c.name) == std::string::npos);
        if (!c.closed)
        {
            // the project stays as it was: the user closes it for good with its programs kept
            gwtest::respond_result("MX_I_114", 17);
            gwtest::respond_result("MX_I_172", 17);
            G_op_ProjektLader->window->Core()->activate();
            gw_process_events();
            Choose("MI_SCHLIESSEN", "SU_DATEI");
            CHILD_CHECK(11, !Project() && fs::exists(program));
        }
        PrintUnanswered();
        CHILD_CHECK(12, gwtest::unanswered().empty());
    }
    return 0;
}
} // namespace

TEST(CloseNewProject, NoToSavingAsksBeforeSavedProgramsGoAndDoesWhatTheAnswerSays)
{
    ProgramDir dir("close_new_project");
    TAM_IN_CHILD([&] { return closeNewProject(dir); });
}
