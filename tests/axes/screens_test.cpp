// Pictures of every page of the axis dialogs for looking at them, into "screens/" beside the tests:
// run with --gtest_also_run_disabled_tests --gtest_filter='AxisScreens.*'.
#include "tests/axes/ax_fixture.h"

#include <filesystem>

using namespace axtest;

namespace
{
// Walks the pneumatic dialog, the stepper dialog and the file selection through their states and
// writes one PNG for each. Nothing compares the pictures; a run fails only where a window is not
// found or a grab does not report 1. The single test works on one controller, and its steps build
// on each other: the extended and rotary pictures come from the same dialog that the page walk has
// just left.
class AxisScreens : public AxisFixture
{
protected:
    void grab(GwCore* window, const std::string& name)
    {
        // The path is relative, so the folder appears in the working directory of the run.
        std::filesystem::create_directories("screens");
        gw_process_events();
        EXPECT_EQ(1, gw_grab_png(window, ("screens/" + name + ".png").c_str())) << name;
    }
    void pages(GwCore* window, const char* tabs, const std::string& prefix)
    {
        // A failed ASSERT leaves only this helper; the test goes on with its next picture.
        GwCore* t = window->child(tabs);
        ASSERT_NE(nullptr, t);
        for (int i = 0; i < t->child_count(); ++i)
        {
            GwCore* p = t->child_at(i);
            // Pages that are switched off get no picture here, which is why the rotary step
            // switches TP_ACHSDATEN on itself.
            if (!p->considered())
                continue;
            p->activate();
            grab(window, prefix + "_" + p->id().str());
        }
    }
};

TEST_F(AxisScreens, DISABLED_EveryPage)
{
    G_bPfControl = 1;
    PDCcKQMC400* c = controller({3, 12, 7});
    PDCcKPAchse* x = pneumaticAxis(c);
    x->parameterSet->Find(0x2E2F, 7023)->SetFromDouble(2);
    x->parameterSet->Find(0x2E2F, 7033)->SetFromDouble(2);
    x->parameterSet->description = "Gripper";
    PCcVKPAchse* d = pneumatic(x);
    pages(d->Core(), "TC_PARAMETER", "pneumatic");
    d->Core()->child("PB_ERWEITERT")->fire(GwCB_ACTIVATE);
    grab(d->Core(), "pneumatic_extended");
    Choose(d->Ctl(PCcVKPAchse::CB_ZYLINDERTYP), 2);
    d->Core()->child("TP_ACHSDATEN")->set_considered(1);
    d->Core()->child("TP_ACHSDATEN")->activate();
    grab(d->Core(), "pneumatic_rotary");
    PCcVKSchrittAchse* s = stepper(stepperAxis(c));
    pages(s->Core(), "TC_PARAMETER", "stepper");

    const std::string folder = dir.file("pta");
    std::filesystem::create_directories(folder);
    for (const char* n : {"Gripper", "Lifter"})
    {
        ODynQMCParameterPtrArray set(0);
        set.description = n;
        set.WriteParameterFileChecked(GwString(folder + "/" + n + ".PTA"));
    }
    // Cut from the finished Gripper.PTA, so it has to follow the loop; the list then meets a
    // truncated file beside two whole ones.
    prjtest::WriteFile(folder + "/Broken.PTA", prjtest::ReadFile(folder + "/Gripper.PTA").substr(0, 60));
    auto* sel = new GwVwDPneuAchsAuswahl("DF_ACHS_AUSWAHL", prjtest::world().frame, nullptr);
    sel->folder = folder.c_str();
    sel->Core()->show();
    sel->ListFiles(nullptr);
    grab(sel->Core(), "selection");
    // Fetched before the delete, because sel can't be asked for its window afterwards.
    GwCore* w = sel->Core();
    delete sel;
    w->destroy();
}
} // namespace
