// A user's way through a project: new through the File menu, the hardware inserted through the
// tree's popup and the Edit menu, copy, cut, paste and delete, saved, closed and opened again.
#include <unistd.h>

#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "integ_env.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"

namespace fs = std::filesystem;
using namespace integ;

namespace
{
void select(GwTreeEntry* e)
{
    gwtest::click_entry(ProjectTree(), e);
}

int projectWalk(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    KMVTamsio* mw = app->MainWindow();
    fs::path projects = dir / "projects";
    fs::create_directories(projects);
    fs::path file = projects / "plant.prj";

    // File > New project: the file selector, then the project-info dialog
    NewProject(file, "Plant");
    CHILD_CHECK(2, G_op_ProjektLader && G_op_ProjektLader->window && fs::exists(file));
    std::string t = TreeText(ProjectTree());
    CHILD_CHECK(3, t.find("TF_ROOT|Project: Plant\n") == 0);
    CHILD_CHECK(4, t.find("  TF_SOFTWARE|") != std::string::npos);
    CHILD_CHECK(5, t.find("TF_POSITION|Position list\n") != std::string::npos);
    CHILD_CHECK(6, t.find("  TE_HARDWARE|") != std::string::npos);
    PDCcKProjekt* p = G_op_ProjektLader->project;
    CHILD_CHECK(7, p && p->hardware);
    // with the project window active every entry of its Edit menu has someone to carry it out
    CHILD_CHECK(40, AllCarriedOut({"SU_DATEI", "SU_UEBERSETZEN", "SU_FENSTER", "SU_BEARBEITEN_PROJEKT"},
                                  "SU_BEARBEITEN_PROJEKT", "with the project"));

    // the six-slot controller with the built-in axis interface, an axis interface, a stepper module
    // and another axis interface
    StandInForControllerDialog({15, 11, 12, 11, 0, 0});

    // the controller through the hardware entry's popup: Insert > Controller
    TreePopup(p->hardware->Entry(), "MI_PH_CONTROLLER");
    PDCcKQMC400* c = p->hardware->controller;
    CHILD_CHECK(8, c && c->strands[0] && c->strands[1] && c->strands[3]);

    // a pneumatic axis on an axis interface through Edit > Insert object
    PDCcKStrang* zqf = c->strands[1];
    gwtest::respond_button("DF_HARDWARE_EINFUEGEN", "PB_OK");
    select(zqf->Entry());
    CHILD_CHECK(9, Item("MI_OBJEKT_EINFUEGEN", "SU_BEARBEITEN_PROJEKT")->is_enabled());
    Choose("MI_OBJEKT_EINFUEGEN", "SU_BEARBEITEN_PROJEKT");
    CHILD_CHECK(10, zqf->axes[0] && dynamic_cast<PDCcKPAchse*>(zqf->axes[0]));
    // a stepper axis on the stepper module through the popup
    PDCcKStrang* sm = c->strands[2];
    TreePopup(sm->Entry(), "MI_PH_ACHSE");
    CHILD_CHECK(11, sm->axes[0] && dynamic_cast<PDCcKSchrittAchse*>(sm->axes[0]));
    // an RT module on the axis interface: the popup, then the RT module dialog
    gwtest::respond("DF_HARDWARE_EINFUEGEN",
                    [](GwCore* w)
                    {
                        w->child("TB_ACHSE")->set_value(0);
                        w->child("TB_RT_MODUL")->set_value(1);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    gwtest::respond("DF_RTMODUL",
                    [](GwCore* w)
                    {
                        GwCore* combo = w->child("CX_RTMODULE");
                        if (combo->item_count() > 0)
                            gwtest::pick(combo, 0);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    TreePopup(zqf->Entry(), "MI_PH_RTMODUL");
    CHILD_CHECK(12, zqf->rtModules[0] != nullptr);
    gwtest::reset();
    gwtest::enable();

    // copy the pneumatic axis, paste it on the same strand; cut the copy; delete through the popup
    select(zqf->axes[0]->Entry());
    Choose("MI_KOPIEREN", "SU_BEARBEITEN_PROJEKT");
    select(zqf->Entry());
    CHILD_CHECK(13, Item("MI_EINFUEGEN", "SU_BEARBEITEN_PROJEKT")->is_enabled());
    Choose("MI_EINFUEGEN", "SU_BEARBEITEN_PROJEKT");
    CHILD_CHECK(14, zqf->axes[1] != nullptr && c->AxisCount() == 3);
    select(zqf->axes[1]->Entry());
    gwtest::respond_result("MX_A_015", 10);
    Choose("MI_AUSSCHNEIDEN", "SU_BEARBEITEN_PROJEKT");
    CHILD_CHECK(15, zqf->axes[1] == nullptr && c->AxisCount() == 2);
    // the cut axis goes onto the second axis interface
    PDCcKStrang* other = c->strands[3];
    select(other->Entry());
    Choose("MI_EINFUEGEN", "SU_BEARBEITEN_PROJEKT");
    CHILD_CHECK(16, other->axes[0] != nullptr && c->AxisCount() == 3);
    gwtest::respond_result("MX_A_015", 10);
    TreePopup(other->axes[0]->Entry(), "MI_PH_LOESCHEN");
    CHILD_CHECK(17, other->axes[0] == nullptr && c->AxisCount() == 2);

    // File > Save, close, open again from the last-projects entry: the same tree and file
    Choose("MI_SPEICHERN", "SU_DATEI");
    CHILD_CHECK(18, G_op_ProjektLader->project->modified == 0);
    std::string before = TreeText(ProjectTree());
    std::string text = ReadFile(file);
    CHILD_CHECK(19, text.find("[HARDWARE]\r\n") != std::string::npos);
    mw->Core()->set_dimension(GwDimension(1000, 640));
    gw_process_events();
    CHILD_CHECK(20, gw_grab_png(mw->Core(), TAM_TEST_OUT "/integ_project_tree.png"));
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(21, !G_op_ProjektLader);
    Choose("MI_ALTEPRJ_1", "SU_DATEI");
    CHILD_CHECK(22, G_op_ProjektLader && G_op_ProjektLader->state == 0);
    CHILD_CHECK(23, TreeText(ProjectTree()) == before);
    Choose("MI_SPEICHERN", "SU_DATEI");
    CHILD_CHECK(24, ReadFile(file) == text);
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, ProjectWithHardwareTree)
{
    ProgramDir dir("project");
    TAM_IN_CHILD([&] { return projectWalk(dir); });
}
} // namespace
