// A stepper axis taken from the controller in the running tool: a new project's hardware uploaded
// from the simulated controller with its stepper module, then the stepper axis's dialog opened from
// the tree shows the uploaded motor and its microstep, and the dialog's own upload of the page keeps
// them. Everything goes through the menus, the tree's popup and the dialog's buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/tedata.h"
#include "gw/gwanswers.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "hardware/qmcparameter.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/wait_events.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
// The microstep word the dialog shows: index 2 of the pair 0xE4E5.
long microstep_word(PDCcKAchse* a)
{
    return a && a->parameterSet ? static_cast<long>(a->parameterSet->GetParameterValue(0xE4E5, 2)) : -1;
}

int upload_and_open()
{
    tamtest::ToolOnSim tool("integ_stepper_upload");
    CHILD_CHECK(1, tool.Start());
    const fs::path file = tool.dir / "projects" / "stepper.prj";
    if (const int failed = tamtest::NewProjectWithUploadedHardware(file, "Stepper", 2))
        return failed;
    PDCcKAchse* axis = tamtest::AxisOfType(TE_SCHRITTACHSE);
    CHILD_CHECK(5, axis && axis->EntryData() && axis->EntryData()->entry);
    // the controller's word: a motor other than HZMT at half step
    CHILD_CHECK(6, microstep_word(axis) == 0x8001);
    CHILD_CHECK(7, axis->parameterSet->text2.str().find("HZMT") == std::string::npos);
    // the controller holds no motor name: the user names the motor in the dialog first
    const std::string motor = "VRDM 364";
    gwtest::respond("DF_SMACHSPARAMETER",
                    [&](GwCore* w)
                    {
                        GwCore* name = w->child("EB_MOTOR");
                        gwtest::key(name, GwKEY_HOME);
                        gwtest::key(name, GwKEY_END, GwSTATE_SHIFT);
                        gwtest::key(name, GwKEY_DELETE);
                        for (char ch : motor)
                            gwtest::key(name, static_cast<unsigned char>(ch));
                        gwtest::mouse(w->child("PB_OK"), gwtest::kMousePress, 1, 5, 5);
                        gwtest::mouse(w->child("PB_OK"), gwtest::kMouseRelease, 1, 5, 5);
                    });
    gwtest::respond_popup("MI_PH_KONFIGURIEREN");
    gwtest::click_entry(G_op_ProjektLader->window->tree, axis->EntryData()->entry, 2);
    gw_process_events();
    CHILD_CHECK(8, axis->parameterSet->text2.str() == motor && microstep_word(axis) == 0x8001);

    std::string shownMotor, shownStep, afterUpload, afterUploadStep;
    bool uploaded = false;
    gwtest::respond("DF_SMACHSPARAMETER",
                    [&](GwCore* w)
                    {
                        shownMotor = w->child("EB_MOTOR")->text().str();
                        shownStep = w->child("CB_MIKROSCHRITT")->text().str();
                        // the application page's own upload, carried out by the polling worker
                        GwCore* page = w->child("TP_APPLIKATIONSDATEN");
                        page->activate();
                        gw_process_events();
                        tool.sim.controller().clear_log();
                        page->child("PB_UPLOAD")->fire(GwCB_ACTIVATE);
                        uploaded = tamtest::WaitWithEvents(
                            [&]
                            {
                                return !tool.sim.controller().commands().empty() &&
                                       OThreadManager::JobCount(true) == 0 && w->child("PB_OK")->is_enabled();
                            });
                        afterUpload = w->child("EB_MOTOR")->text().str();
                        afterUploadStep = w->child("CB_MIKROSCHRITT")->text().str();
                        gwtest::respond_result("MX_W_002", kAnswerOk);
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    gwtest::respond_popup("MI_PH_KONFIGURIEREN");
    gwtest::click_entry(G_op_ProjektLader->window->tree, axis->EntryData()->entry, 2);
    gw_process_events();
    if (shownMotor != motor || afterUpload != motor)
        std::fprintf(stderr, "motor '%s', shown '%s', after the page's upload '%s'\n", motor.c_str(),
                     shownMotor.c_str(), afterUpload.c_str());
    CHILD_CHECK(10, shownMotor == motor);
    CHILD_CHECK(11, shownStep == "1/2");
    CHILD_CHECK(12, uploaded);
    CHILD_CHECK(13, afterUpload == motor && afterUpload != "HZMT-?");
    CHILD_CHECK(14, afterUploadStep == "1/2");
    CHILD_CHECK(15, gwtest::unanswered().empty());
    return 0;
}
} // namespace

TEST(StepperUpload, TheUploadedStepperAxisShowsItsMotorAndMicrostepInItsDialog)
{
    TAM_IN_CHILD(upload_and_open);
}
