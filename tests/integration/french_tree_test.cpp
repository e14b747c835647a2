// The project tree in French: axes inserted one after another stand in the order of their letters,
// as in the other languages.
#include "HAUPTFST/app/katamsio.h"
#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "integ_env.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "tests/support/tree_text.h"

using namespace integ;

namespace
{
int axesInOrder(const ProgramDir& dir, int language)
{
    // the language as Options chose it at the last run
    tamtest::WriteFile(dir / "tamsio.ini", "[COUNTRY]\r\nlanguage=" + std::to_string(language) + "\r\n");
    KATamsio* app = tamtest::StartTool(dir);
    CHILD_CHECK(1, app && NewProject(dir / "projects" / "cell.prj", "Cell"));
    StandInForControllerDialog({15, 11, 12, 0, 0, 0});
    GwTree* tree = G_op_ProjektLader->window->tree;
    gwtest::respond_popup("MI_PH_CONTROLLER");
    gwtest::click_entry(tree, Project()->hardware->Entry(), 2);
    gw_process_events();
    PDCcKQMC400* c = Project()->hardware->controller;
    CHILD_CHECK(2, c && c->strands[0]);
    for (int n = 0; n < 2; ++n)
    {
        gwtest::respond_button("DF_HARDWARE_EINFUEGEN", "PB_OK");
        gwtest::click_entry(tree, c->strands[0]->Entry());
        Choose("MI_OBJEKT_EINFUEGEN", "SU_BEARBEITEN_PROJEKT");
    }
    GwTreeEntry* strand = c->strands[0]->Entry();
    std::string order;
    for (int i = 0; i < strand->child_count(); ++i)
        order += strand->child(i)->text().str() + "\n";
    std::fprintf(stderr, "%d:\n%s", language, order.c_str());
    CHILD_CHECK(3, strand->child_count() == 2);
    // each label holds its letter: X, then Y
    const size_t x = order.find('X'), y = order.find('Y');
    CHILD_CHECK(4, x != std::string::npos && y != std::string::npos && x < y);
    return 0;
}
} // namespace

TEST(ProjectTree, AxesStandInTheOrderOfTheirLettersInEveryLanguage)
{
    for (int language : {33, 49, 1})
    {
        SCOPED_TRACE(language);
        ProgramDir dir("tree_axes_" + std::to_string(language));
        TAM_IN_CHILD([&] { return axesInOrder(dir, language); });
    }
}
