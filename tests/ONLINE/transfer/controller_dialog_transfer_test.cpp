// The controller dialog's page transfers against the simulated controller: the press goes to the
// polling worker, the pages are filled on the GUI thread, and a link that dies in the middle of
// an upload leaves the dialog's values as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/opcodes.h"
#include "framework/globals.h"
#include "gw/gwtest.h"
#include "hardware/pccvkdqmc400.h"
#include "hardware/pdckhardware.h"
#include "sim_session.h"
#include "tests/support/wait_events.h"
#include <thread>

namespace
{
using namespace std::chrono_literals;

class ControllerDialogSim : public SessionSuite
{
protected:
    static void SetUpTestSuite()
    {
        SessionSuite::SetUpTestSuite();
        UseParameterService(TestFrame());
        // another suite may have made the service without the lists of the global dialog
        if (!G_op_ParaMgr->gwCp_FEAAssignListe || !G_op_ParaMgr->gwCp_MaxModulListe)
        {
            auto* global = new GwView(GwString("DF_GLOBAL"), TestFrame());
            global->Core()->hide();
            G_op_ParaMgr->gwCp_MaxModulListe = global->FindControl("ST_MAX_MODULE");
            G_op_ParaMgr->gwCp_FEAAssignListe = global->FindControl("ST_FELD_EA");
        }
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_session && s_session->ok()) << "online with the simulated controller";
        sim().clear_faults();
        sim().restore_line();
        sim().clear_log();
        gwtest::reset();
        root = new PDCcKHardware(TestFrame(), nullptr, GwString(s_session->dir().c_str()), nullptr);
        controller = root->CreateController(0);
        ASSERT_NE(nullptr, controller);
        int codes[6] = {15, 1, 3, 0, 0, 0};
        controller->SetzeCPUTyp(0, codes);
        root->operatingMode = 0;
        root->startProgramA = 1;
        root->startProgramB = -1;
        dlg = new PCcVKDQMC400(controller, "DF_QMC400", TestFrame(), 0);
        ASSERT_TRUE(dlg->Core());
        dlg->Core()->show();
        // the module page comes to the front when the dialog's timer ends, 100 ms after the show
        // and later on a loaded machine: a page chosen before that would be taken away again
        ASSERT_TRUE(tamtest::WaitWithEvents([&] { return dlg->Core()->timer_period() == 0; }, 10s));
        ASSERT_EQ(dlg->Core()->child("TP_BAUGRUPPEN"), dlg->currentPage);
    }
    void TearDown() override
    {
        delete dlg;
        delete root;
        gw_process_events();
        sim().clear_faults();
        sim().restore_line();
        // a line that died is brought back for the next case
        if (!o()->IsOnline())
            o()->GoOnline(nullptr, nullptr, GwUD());
        if (otherHardware)
        {
            sim().with_model(
                [](sim::Model& m)
                {
                    m.found = sim::default_hardware();
                    m.configured = m.found;
                });
            OThreadManager::SuspendPolling();
            o()->IdentifyController();
            OThreadManager::ResumePolling();
        }
    }
    void showPage(const char* name)
    {
        dlg->Core()->child(name)->activate();
        // the page changes when the kit delivers the activation, which a loaded machine may delay
        ASSERT_TRUE(tamtest::WaitWithEvents([&] { return dlg->Core()->child(name) == dlg->currentPage; }));
    }
    // the operating-mode page in front, the controller holding start programs a and b
    void showStartPrograms(std::uint32_t a, std::uint32_t b)
    {
        showPage("TP_BETRIEBSART");
        sim().with_model(
            [a, b](sim::Model& m)
            {
                m.start_program_a = a;
                m.start_program_b = b;
            });
    }
    // the dialog's close box pressed while a transfer's busy window shows, then the busy window
    // dismissed; true when the dialog stayed
    bool closeBoxDuringTransfer(GwCore* busy)
    {
        gwtest::close_box(dlg->Core());
        gw_process_events();
        const bool stayed = dlg->Core()->is_visible() != 0;
        busy->set_result(8);
        busy->hide();
        return stayed;
    }
    // a press of the page's button as the user makes it; true once the worker's transfer ended
    bool press(GwCore* button)
    {
        EXPECT_NE(nullptr, button);
        return PressTransfer(button, dlg->Core(), false);
    }
    PDCcKHardware* root = nullptr;
    PDCcKQMC400* controller = nullptr;
    PCcVKDQMC400* dlg = nullptr;
    bool otherHardware = false;
};

TEST_F(ControllerDialogSim, OperatingModeGoesDownAndComesBackUp)
{
    ASSERT_TRUE(OThreadManager::Exists());
    showPage("TP_BETRIEBSART");
    dlg->Core()->child("TB_SATZSELEKTION")->set_value(1, 1);
    ASSERT_TRUE(gwtest::pick(dlg->Core()->child("CB_A"), 12));
    ASSERT_TRUE(gwtest::pick(dlg->Core()->child("CB_B"), 6));
    gwtest::respond_result("MX_I_110", kAnswerOk);
    ASSERT_TRUE(press(dlg->downloadButton));
    auto model = sim().with_model(
        [](sim::Model& m) { return std::make_tuple(m.start_program_a, m.start_program_b, m.control_word); });
    EXPECT_EQ(12u, std::get<0>(model));
    EXPECT_EQ(5u, std::get<1>(model));
    EXPECT_EQ(0x200u, std::get<2>(model) & 0x200u);
    // the download changed the dialog against the project: Cancel now asks
    EXPECT_EQ(1, dlg->changedByTransfer);

    sim().with_model(
        [](sim::Model& m)
        {
            m.start_program_a = 33;
            m.start_program_b = 44;
            m.control_word = (m.control_word & ~0x2FFu) | 2u;
        });
    ASSERT_TRUE(press(dlg->uploadButton));
    EXPECT_EQ(33, dlg->startA);
    EXPECT_EQ(44, dlg->startB);
    EXPECT_EQ(0, dlg->operatingMode);
    EXPECT_EQ(GwString("33"),
              dlg->Core()->child("CB_A")->item_text(dlg->Core()->child("CB_A")->selected_item()));
    EXPECT_EQ(1, dlg->Core()->child("TB_STARTSTOP")->value());
    // nothing of it reached the project
    EXPECT_EQ(1, root->startProgramA);
}

TEST_F(ControllerDialogSim, RackUploadTakesTheControllersModules)
{
    showPage("TP_BAUGRUPPEN");
    EXPECT_FALSE(dlg->downloadButton->is_enabled());
    sim().with_model(
        [](sim::Model& m)
        {
            m.found.slot = {1, 11, 3, 12, 0};
            m.configured = m.found;
        });
    ASSERT_TRUE(press(dlg->uploadButton));
    // a module in slot 4 makes the rack six slots wide
    const int expected[6] = {15, 1, 11, 3, 12, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], dlg->modules[i]) << i;
    EXPECT_EQ(1, dlg->cpuVariant);
    EXPECT_TRUE(dlg->SlotButton(4)->is_visible());
}

TEST_F(ControllerDialogSim, LinkDeadInTheMiddleOfAnUploadKeepsTheValues)
{
    showStartPrograms(55, 66);
    // the first two answers come, then the line dies
    sim::Match m;
    m.opcode = kOpReadControlWord;
    sim().inject(sim::Fault::cut_in_answer(m, 3));
    // the busy window waits for the user with what failed; the dialog's close box does nothing
    // while the transfer runs
    std::string status;
    bool stayed = false;
    bool textShown = false;
    gwtest::respond("DF_DOWNLOAD",
                    [&](GwCore* busy)
                    {
                        status = busy->child("LB_STATUS")->text().str();
                        // the whole failure text stands in the window
                        textShown = gwtest::text_fits(busy->child("LB_STATUS"));
                        if (const char* dir = std::getenv("TAM_SCREENSHOTS"))
                            gwtest::grab_window(busy, (std::string(dir) + "/busy_failure.png").c_str());
                        stayed = closeBoxDuringTransfer(busy);
                    });
    ASSERT_TRUE(press(dlg->uploadButton));
    EXPECT_TRUE(stayed);
    EXPECT_NE(std::string::npos, status.find(PPrjText(364).str())) << status;
    EXPECT_NE(std::string::npos, status.find(PPrjText(110).str())) << status;
    EXPECT_TRUE(textShown) << status;
    // after the transfer the close box closes again
    gwtest::close_box(dlg->Core());
    gw_process_events();
    EXPECT_FALSE(dlg->Core()->is_visible());
    EXPECT_EQ(1, dlg->startA);
    EXPECT_EQ(-1, dlg->startB);
    EXPECT_EQ(0, dlg->operatingMode);
    EXPECT_EQ(GwString("1"),
              dlg->Core()->child("CB_A")->item_text(dlg->Core()->child("CB_A")->selected_item()));
    EXPECT_EQ(0, dlg->changedByTransfer);
    // and says so: the busy window stayed for the user to close it
    bool busyWaited = false;
    for (const gwtest::Shown& s : gwtest::log())
        busyWaited = busyWaited || s.resource == "DF_DOWNLOAD";
    EXPECT_TRUE(busyWaited);
}

// The close box and Esc end the dialog as Cancel does: after an upload changed the dialog they
// ask first, and keeping the values keeps the dialog.
TEST_F(ControllerDialogSim, CloseBoxAndEscapeAskLikeCancelAfterAnUpload)
{
    showStartPrograms(33, 44);
    ASSERT_TRUE(press(dlg->uploadButton));
    ASSERT_EQ(33, dlg->startA);
    const auto asked = []
    {
        int n = 0;
        for (const gwtest::Shown& s : gwtest::log())
            n += s.resource == "MX_W_002";
        return n;
    };
    gwtest::respond_result("MX_W_002", kAnswerCancel);
    gwtest::close_box(dlg->Core());
    EXPECT_EQ(1, asked());
    EXPECT_TRUE(dlg->Core()->is_visible());
    gwtest::respond_result("MX_W_002", kAnswerCancel);
    gwtest::key(dlg->Core()->child("CB_A"), GwKEY_ESCAPE);
    EXPECT_EQ(2, asked());
    EXPECT_TRUE(dlg->Core()->is_visible());
    EXPECT_EQ(33, dlg->startA);
    gwtest::respond_result("MX_W_002", kAnswerOk);
    gwtest::close_box(dlg->Core());
    EXPECT_EQ(3, asked());
    EXPECT_FALSE(dlg->Core()->is_visible());
    // nothing of the upload reached the project
    EXPECT_EQ(1, root->startProgramA);
    EXPECT_TRUE(gwtest::unanswered().empty());
}

TEST_F(ControllerDialogSim, FieldbusPagesGoDownAndComeBackUp)
{
    // a controller with a PROFIBUS module in slot 2, identified again
    otherHardware = true;
    sim().with_model(
        [](sim::Model& m)
        {
            m.found.slot = {1, 7, 3, 0, 0};
            m.configured = m.found;
        });
    OThreadManager::SuspendPolling();
    o()->IdentifyController();
    OThreadManager::ResumePolling();
    delete dlg;
    int codes[6] = {15, 1, 7, 3, 0, 0};
    controller->SetzeCPUTyp(0, codes);
    controller->fieldbusAddress = 9;
    dlg = new PCcVKDQMC400(controller, "DF_QMC400", TestFrame(), 0);
    dlg->Core()->show();
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until)
    {
        gw_process_events();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(7, dlg->fieldbusCode);

    showPage("TP_FELDBUS");
    dlg->Core()->child("FB_ADRESSE")->set_text("17");
    gwtest::respond_result("MX_I_110", kAnswerOk);
    ASSERT_TRUE(press(dlg->downloadButton));
    EXPECT_EQ(17, sim().with_model([](sim::Model& m) { return m.station[0xE0][0]; }));
    sim().with_model([](sim::Model& m) { m.station[0xE0][0] = 23; });
    ASSERT_TRUE(press(dlg->uploadButton));
    EXPECT_EQ(23, dlg->address);
    EXPECT_EQ(GwString("23"), dlg->Core()->child("FB_ADRESSE")->text());

    showPage("TP_FELDBUS_EA");
    GwCore* fq1 = dlg->Core()->child("CB_FQ1");
    ASSERT_GE(fq1->item_pos("Program running"), 0);
    ASSERT_TRUE(gwtest::pick(fq1, fq1->item_pos("Program running")));
    gwtest::respond_result("MX_I_110", kAnswerOk);
    ASSERT_TRUE(press(dlg->downloadButton));
    EXPECT_EQ(8, sim().with_model([](sim::Model& m) { return m.io_image[0x205 + 3]; }));
    sim().with_model([](sim::Model& m) { m.io_image[0x205 + 0] = 4; });
    ASSERT_TRUE(press(dlg->uploadButton));
    EXPECT_EQ(4, dlg->ioImage[0]);
    GwCore* fi1 = dlg->Core()->child("CB_FI1");
    EXPECT_EQ(GwString("Reset error"), fi1->item_text(fi1->selected_item()));
}

// A controller whose fieldbus has no profile set (0, which the profile list never holds): its
// pages go down as they were, so closing the dialog afterwards asks about no change; a profile the
// user chooses goes down, and then closing asks.
TEST_F(ControllerDialogSim, FieldbusWithoutProfileGoesDownUnchangedAndClosesWithoutAQuestion)
{
    otherHardware = true;
    sim().with_model(
        [](sim::Model& m)
        {
            m.found.slot = {1, 7, 3, 0, 0};
            m.configured = m.found;
            m.control_word = 0x00000001;
        });
    OThreadManager::SuspendPolling();
    o()->IdentifyController();
    OThreadManager::ResumePolling();
    delete dlg;
    int codes[6] = {15, 1, 7, 3, 0, 0};
    controller->SetzeCPUTyp(0, codes);
    ASSERT_EQ(0, controller->fieldbusProfile);
    dlg = new PCcVKDQMC400(controller, "DF_QMC400", TestFrame(), 0);
    dlg->Core()->show();
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return dlg->Core()->timer_period() == 0; }, 10s));
    ASSERT_EQ(7, dlg->fieldbusCode);
    auto asked = []
    {
        int n = 0;
        for (const gwtest::Shown& s : gwtest::log())
            n += s.resource == "MX_W_002";
        return n;
    };

    for (const char* page : {"TP_FELDBUS", "TP_BETRIEBSART"})
    {
        SCOPED_TRACE(page);
        showPage(page);
        gwtest::respond_result("MX_I_110", kAnswerOk);
        ASSERT_TRUE(press(dlg->downloadButton));
        EXPECT_EQ(0u, sim().with_model([](sim::Model& m) { return (m.control_word >> 16) & 0xFF; }));
        EXPECT_EQ(0, dlg->profile);
        EXPECT_EQ(0, dlg->changedByTransfer);
    }

    // a profile chosen: it goes down, and the dialog now differs from the project
    showPage("TP_FELDBUS");
    GwCore* profiles = dlg->Core()->child("CB_PROFIL");
    ASSERT_GE(profiles->item_count(), 2);
    ASSERT_TRUE(gwtest::pick(profiles, 1));
    gwtest::respond_result("MX_I_110", kAnswerOk);
    ASSERT_TRUE(press(dlg->downloadButton));
    EXPECT_NE(0u, sim().with_model([](sim::Model& m) { return (m.control_word >> 16) & 0xFF; }));
    EXPECT_EQ(1, dlg->changedByTransfer);
    gwtest::respond_result("MX_W_002", kAnswerOk);
    gwtest::close_box(dlg->Core());
    gw_process_events();
    EXPECT_EQ(1, asked());
    EXPECT_FALSE(dlg->Core()->is_visible());
}

// The same dialog closed right after downloads that changed nothing: no question.
TEST_F(ControllerDialogSim, FieldbusWithoutProfileClosesAfterADownloadWithoutAQuestion)
{
    otherHardware = true;
    sim().with_model(
        [](sim::Model& m)
        {
            m.found.slot = {1, 7, 3, 0, 0};
            m.configured = m.found;
        });
    OThreadManager::SuspendPolling();
    o()->IdentifyController();
    OThreadManager::ResumePolling();
    delete dlg;
    int codes[6] = {15, 1, 7, 3, 0, 0};
    controller->SetzeCPUTyp(0, codes);
    dlg = new PCcVKDQMC400(controller, "DF_QMC400", TestFrame(), 0);
    dlg->Core()->show();
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return dlg->Core()->timer_period() == 0; }, 10s));
    showPage("TP_BETRIEBSART");
    gwtest::respond_result("MX_I_110", kAnswerOk);
    ASSERT_TRUE(press(dlg->downloadButton));
    gwtest::close_box(dlg->Core());
    gw_process_events();
    for (const gwtest::Shown& s : gwtest::log())
        EXPECT_NE("MX_W_002", s.resource);
    EXPECT_FALSE(dlg->Core()->is_visible());
    EXPECT_TRUE(gwtest::unanswered().empty());
}

TEST_F(ControllerDialogSim, APressWhileOfflineSwitchesOnlineFirst)
{
    static int switches = 0;
    switches = 0;
    PPrjDienste saved = PPrjGetDienste();
    PPrjDienste d = saved;
    d.goOnline = [](GwCore*)
    {
        ++switches;
        return G_op_Online->GoOnline(nullptr, nullptr, GwUD()) ? 0 : 1;
    };
    PPrjSetDienste(d);
    showPage("TP_BETRIEBSART");
    sim().with_model([](sim::Model& m) { m.start_program_a = 21; });
    o()->GoOffline(nullptr, nullptr, GwUD());
    ASSERT_FALSE(o()->IsOnline());
    const bool done = press(dlg->uploadButton);
    // the switch runs first and the upload after it, so the press may look done before the upload
    // has begun: the test waits for what the upload brings
    const bool uploaded = tamtest::WaitWithEvents([&] { return dlg->startA == 21; }, 20s);
    PPrjSetDienste(saved);
    ASSERT_TRUE(done);
    EXPECT_EQ(1, switches);
    EXPECT_TRUE(o()->IsOnline());
    EXPECT_TRUE(uploaded) << "start program A after the upload: " << dlg->startA;
}

// The controller refuses the first start program once: the busy window says the transfer failed and
// waits for the user; once it is closed the refused command goes out again and the controller takes
// it, while the dialog's close box stays shut for the whole transfer.
TEST_F(ControllerDialogSim, ARefusedCommandOfADownloadIsRepeatedAfterTheUserSawTheFailure)
{
    showPage("TP_BETRIEBSART");
    ASSERT_TRUE(gwtest::pick(dlg->Core()->child("CB_A"), 12));
    sim::Match m;
    m.opcode = kOpWriteStartProgramA;
    sim().inject(sim::Fault::status_digit(3, m, 1));
    gwtest::respond_result("MX_I_110", kAnswerOk);
    std::string status;
    std::size_t sentBeforeClose = 0;
    bool stayed = false;
    gwtest::respond("DF_DOWNLOAD",
                    [&](GwCore* busy)
                    {
                        status = busy->child("LB_STATUS")->text().str();
                        sentBeforeClose = sim().commands().size();
                        stayed = closeBoxDuringTransfer(busy);
                    });
    ASSERT_TRUE(press(dlg->downloadButton));
    EXPECT_TRUE(stayed) << "the close box does nothing while the transfer runs";
    EXPECT_NE(std::string::npos, status.find(PPrjText(110).str())) << status;
    // start program A goes to address 1 as "10B" and its value
    const std::vector<std::string> sent = sim().commands();
    auto startA = [](const std::string& c) { return c.rfind("10B", 0) == 0; };
    ASSERT_GE(sent.size(), sentBeforeClose);
    const auto boxAt = sent.begin() + static_cast<long>(sentBeforeClose);
    EXPECT_EQ(1, std::count_if(sent.begin(), boxAt, startA)) << "the download stops at the refused command";
    EXPECT_EQ(1, std::count_if(boxAt, sent.end(), startA)) << "after the box the command goes out once more";
    EXPECT_EQ(12u, sim().with_model([](sim::Model& md) { return md.start_program_a; }));
}
} // namespace

namespace
{
class RackLayout : public ControllerDialogSim
{
protected:
    void checkRack()
    {
        EXPECT_EQ(0, dlg->cpuVariant);
        EXPECT_FALSE(dlg->SlotButton(4)->is_visible());
        gw_grab_png(dlg->Core(), "controller_rack_upload_4.png");
        auto overlap = [](const GwRectangle& a, const GwRectangle& b)
        {
            return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height() &&
                   b.y() < a.y() + a.height();
        };
        const GwRectangle left = gwtest::screen_rect(dlg->Core()->child("CN_CPU_L"));
        const GwRectangle right = gwtest::screen_rect(dlg->Core()->child("CN_CPU_R"));
        for (const char* t : {"TB_QMC400_CPU_4", "TB_QMC400_CPU_6"})
        {
            const GwRectangle toggle = gwtest::screen_rect(dlg->Core()->child(t));
            for (int i = 0; i < 4; ++i)
            {
                const GwRectangle slot = gwtest::screen_rect(dlg->SlotButton(i));
                EXPECT_FALSE(overlap(slot, toggle)) << "slot " << i << " and " << t;
                EXPECT_GE(slot.x(), left.x() + left.width()) << "slot " << i;
                EXPECT_LE(slot.x() + slot.width(), right.x()) << "slot " << i;
            }
        }
    }
};

// A rack upload that keeps four slots lays the rack out for four: the slot buttons stand between
// the two ends and clear of the CPU-variant toggles.
TEST_F(RackLayout, RackUploadWithFourSlotsKeepsTheRackClearOfTheToggles)
{
    showPage("TP_BAUGRUPPEN");
    // a slot chosen, as a user may have done
    gwtest::mouse(dlg->SlotButton(1), gwtest::kMousePress, 1, 5, 5);
    gwtest::mouse(dlg->SlotButton(1), gwtest::kMouseRelease, 1, 5, 5);
    ASSERT_EQ(1, dlg->selectedIndex);
    gw_grab_png(dlg->Core(), "controller_rack_before.png");
    sim().with_model(
        [](sim::Model& m)
        {
            m.found.slot = {1, 11, 3, 0, 0};
            m.configured = m.found;
        });
    // four slots stay four; six go back to four
    ASSERT_TRUE(press(dlg->uploadButton));
    gw_process_events();
    gw_grab_png(dlg->Core(), "controller_rack_upload_4_from_4.png");
    checkRack();
    dlg->Core()->child("TB_QMC400_CPU_6")->set_value(1, 1);
    gw_process_events();
    ASSERT_TRUE(press(dlg->uploadButton));
    gw_process_events();
    checkRack();
}
} // namespace
