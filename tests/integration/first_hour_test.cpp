// What a new user meets in the first hour, walked through the running tool: a printout into a PDF
// file that is there already, and the menus that have nothing to offer.
#include <filesystem>
#include <initializer_list>
#include <string>

#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "integ_env.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "tests/support/user_input.h"

namespace fs = std::filesystem;
using namespace integ;

namespace
{
int shownCount(const std::string& resource)
{
    int n = 0;
    for (const gwtest::Shown& s : gwtest::log())
        n += s.resource == resource ? 1 : 0;
    return n;
}
// File > Print project with the project information chosen; the print dialog answers each of
// `files` in turn ("" cancels).
bool printProject(std::initializer_list<std::string> files)
{
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    gwtest::respond("DF_PROJEKT_DRUCK",
                    [](GwCore* w)
                    {
                        if (GwCore* c = w->child("TB_PROJEKTINFO"); c && !c->value())
                            tamtest::Click(c);
                        tamtest::Click(w->child("PB_OK"));
                    });
    for (const std::string& f : files)
        gwtest::respond_print(f);
    return Choose("MI_DRUCKEN_PROJEKT", "SU_DATEI");
}
} // namespace

// A PDF file that exists is replaced only when the user says so; "No" brings the print dialog back
// to name another file, and a file that is not there yet is written without a question.
TEST(FirstHour, PrintingOverAnExistingPdfFileAsksFirst)
{
    TAM_IN_CHILD(
        []
        {
            ProgramDir dir("pdf_overwrite");
            CHILD_CHECK(1, StartWithNewProject(dir, dir / "pdf.prj", "Printed"));
            const std::string pdf = (dir / "out.pdf").string();

            gwtest::reset();
            CHILD_CHECK(2, printProject({pdf}));
            CHILD_CHECK(3, fs::exists(pdf) && !Shown("MX_W_007"));

            WriteFile(pdf, "kept");
            gwtest::reset();
            gwtest::respond_result("MX_W_007", kAnswerNo2);
            CHILD_CHECK(4, printProject({pdf, ""})); // the dialog again: cancelled
            CHILD_CHECK(5, Shown("MX_W_007") && shownCount("IDD_PRINTDIALOG") == 2);
            CHILD_CHECK(6, ReadFile(pdf) == "kept");

            gwtest::reset();
            gwtest::respond_result("MX_W_007", kAnswerNo2);
            const std::string other = (dir / "other.pdf").string();
            CHILD_CHECK(7, printProject({pdf, other})); // the dialog again: another file
            CHILD_CHECK(8, ReadFile(pdf) == "kept" && fs::exists(other));

            gwtest::reset();
            gwtest::respond_result("MX_W_007", kAnswerYes2);
            CHILD_CHECK(9, printProject({pdf}));
            CHILD_CHECK(10, Shown("MX_W_007") && ReadFile(pdf).rfind("%PDF", 0) == 0);
            return 0;
        });
}

// File > Import is grey while no project is open (all its entries are), and offered with one.
TEST(FirstHour, ImportIsGreyWithoutAProject)
{
    TAM_IN_CHILD(
        []
        {
            ProgramDir dir("import_grey");
            CHILD_CHECK(1, StartTool(dir));
            CHILD_CHECK(2, Item("SU_IMPORT", "SU_DATEI") && !tamtest::Offered("SU_IMPORT", "SU_DATEI"));
            gwtest::close_menus();
            CHILD_CHECK(3, NewProject(dir / "import.prj", "Import"));
            CHILD_CHECK(4, tamtest::Offered("SU_IMPORT", "SU_DATEI") &&
                               tamtest::Offered("MI_IMPORT_PROGRAMM", "SU_DATEI"));
            gwtest::close_menus();
            return 0;
        });
}
