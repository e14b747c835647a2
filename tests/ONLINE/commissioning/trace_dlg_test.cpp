// The trace configuration as the online menu opens it against the simulated controller: the
// heads in the settings, what reaches the controller on OK, and the upload of the recorded trace
// into the charts' online data (refused whole when it arrives damaged or cut).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "charts/grafik_app.h"
#include "charts/trace_vars.h"
#include "framework/globals.h"
#include "gw/gwprofile.h"
#include "gw/gwrcmgr.h"
#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/otextmanager.h"
#include "framework/callbacks.h"
#include "comm_fixture.h"
#include "ONLINE/commissioning/trace_dlg.h"
#include "tests/support/online_dialog_fixture.h"
#include "sim/cfloat.h"
#include "tests/support/wait_events.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kOpJogForward = 0x95, kOpJogStop = 0x97;

// Fires the event a user's click would, so the control's own callback does the work.
void activate(GwCore* c)
{
    GwEvent e(GwCB_ACTIVATE);
    c->fire(e);
}
// The toggle's reaction has to run along with the new value: TB_ALLE, for one, copies the lists at
// once.
void toggle(GwCore* t, long v)
{
    t->set_value(v, 1);
}
std::vector<std::string> items(GwCore* l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l->item_count(); ++i)
        v.push_back(l->item_text(i).c_str());
    return v;
}
using onlinetest::shots;
using onlinetest::shown;

// The parameter-list service of the shipped texts: the catalogue and the sample times.
void useParameterService()
{
    // The definition manager is shared by the whole test program, so the resource is loaded once,
    // not for each test.
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        ASSERT_EQ(gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/texts.cgwi"), 1) << gw_def_mgr()->last_error();
    }
    // The parameter service stays for all tests; TearDown leaves it alone, unlike the text service
    // and the charts.
    if (!G_op_ParaMgr)
    {
        static GwCore* frame = gw_create(GwFRAME_CLASS, "TEST_TRACE_MAIN", nullptr);
        G_op_ParaMgr = new OParameterManager("DF_PARAMANAGER_1", frame);
    }
    ASSERT_TRUE(G_op_ParaMgr->gwCp_TraceListe);
}

// The text service, for the charts' own boxes ("MX_W_030", "MX_I_102").
void useTextService()
{
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        // The callback table goes in before the resource that is loaded against it.
        gw_def_mgr()->use_func_desc(GraphicsCallbackTable);
        ASSERT_EQ(gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/tsgrafik.cgw"), 1)
            << gw_def_mgr()->last_error();
    }
    // The frame is kept, but the manager is new on each call and replaces the global pointer
    // without deleting the old one. Call this once per SetUp, with TearDown deleting in between.
    static GwCore* frame = gw_create(GwFRAME_CLASS, "TEST_TRACE_TEXTS", nullptr);
    G_op_TextMgr = new OTextManager("DF_TEXTMANAGER_1", frame);
}

// Most tests store trace heads, arm the controller, jog an axis and upload, then check the command
// log, the settings file and the charts' data.
class TraceConfig : public onlinetest::SimLink
{
protected:
    void SetUp() override
    {
        SimLink::SetUp();
        useParameterService();
        useTextService();
        ASSERT_EQ(online->IdentifyController(), 0);
        // These are static and outlive a dialog, so a test would otherwise start with the choices
        // of the one before.
        GwVwTraceDlg::iAbtastIndex = {1, 1, 1, 1};
        GwVwTraceDlg::bAlleAchsen = false;
        // Comes last, so that the traffic of the identification is not counted as the test's own.
        sim.controller().clear_log();
    }
    void TearDown() override
    {
        // The pointer is cleared as well as deleted, because charts() builds a new object only
        // when it finds null.
        delete G_op_Grafik;
        G_op_Grafik = nullptr;
        delete G_op_TextMgr;
        G_op_TextMgr = nullptr;
        SimLink::TearDown();
    }
    // Opens the file anew on each call, so a test sees what was really saved.
    GwProfile settings() { return GwProfile(online->SettingsPath().c_str()); }
    // The index in `heads` is the axis. A head lists the variable numbers, then a word whose upper
    // half is the sample time in ms, then two more fields. "2,3,0x00020000,0,0.0" traces variables
    // 2 and 3 every 2 ms; an upper half of 0 means the axis is not traced.
    void set_heads(const std::vector<std::string>& heads)
    {
        GwProfile p(online->SettingsPath().c_str());
        p.set_section("ONLINE", 1);
        for (std::size_t a = 0; a < heads.size(); ++a)
            p.set_value(("tracehead" + std::to_string(a)).c_str(), heads[a].c_str());
        ASSERT_EQ(p.save(), 1);
    }
    // Runs command 743; `edit` works the dialog once it is filled.
    void configure(const std::function<void(GwCore*)>& edit)
    {
        // The answer is registered before the command is given, because the dialog is worked while
        // ControlAktiviert is still running.
        gwtest::respond("DF_TRACEKONFIG",
                        [&](GwCore* w)
                        {
                            // The list of available variables is filled only after the dialog is
                            // up, so events are processed until it has rows.
                            ASSERT_TRUE(tamtest::WaitWithEvents(
                                [&] { return w->child("SL_MW_AVAILABLE")->item_count() > 0; }));
                            edit(w);
                        });
        GwEvent a(GwCB_ACTIVATE);
        domain()->ControlAktiviert(743, nullptr, &a, GwUD());
    }
    // Creates the charts on first use. Tests call it before an upload, since that is where the
    // data go.
    PDCcKGTamsioGrafik* charts()
    {
        if (!G_op_Grafik)
        {
            auto* g = new PDCcKGTamsioGrafik(nullptr, nullptr, nullptr);
            // The charts are given its address, so it is static and outlives every charts object
            // the tests create and delete.
            static OTraceListe catalogue;
            g->Halter().SetKatalog(&catalogue);
            G_op_Grafik = g;
        }
        return static_cast<PDCcKGTamsioGrafik*>(G_op_Grafik);
    }
    // Runs axis X for that much real time. The number of samples follows from it: 60 ms at one
    // sample every 5 ms gives about 12.
    void jog(int ms)
    {
        ASSERT_EQ(online->SendCommand(1, kOpJogForward, nullptr, nullptr), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ASSERT_EQ(online->SendCommand(1, kOpJogStop, nullptr, nullptr), 0);
    }
    void upload()
    {
        GwEvent a(GwCB_ACTIVATE);
        domain()->ControlAktiviert(630, nullptr, &a, GwUD());
    }
    // Null when there are no online data or the axis was not traced. The pointer belongs to the
    // charts and should be fetched again after an upload, which may replace the data.
    OTraceDaten* onlineTrace(int axis)
    {
        OAchsMessDaten* d = charts()->Halter().Daten().At(0);
        return d ? d->Trace(axis) : nullptr;
    }
};

TEST_F(TraceConfig, OkStoresTheHeadsAndSendsTheListOfEachTracedAxis)
{
    gwtest::respond_result("MX_I_109", 8);
    // The edits on X end with variables 1 to 8 at 5 ms, and Y is switched off. The stored heads
    // and the list sent to the controller are both checked against that.
    configure(
        [&](GwCore* w)
        {
            // no heads stored: both pneumatic axes on with the default variables; Z (stepper)
            // and U (none) cannot be traced
            EXPECT_EQ(w->child("TB_X")->value(), 1);
            EXPECT_EQ(w->child("TB_Y")->value(), 1);
            EXPECT_FALSE(w->child("TB_Z")->is_enabled());
            EXPECT_FALSE(w->child("TB_U")->is_enabled());
            GwCore* x = w->child("SL_MW_SOLL_X");
            ASSERT_EQ(x->item_count(), 9);
            EXPECT_EQ(items(x)[0], "Set position");
            EXPECT_EQ(w->child("CB_ABTAST_X")->text(), "1 ms"); // the default head's multiplier
            // the defaults are the catalogue's first nine (time first); then the time goes again
            activate(w->child("PB_DEFAULT"));
            EXPECT_EQ(items(x)[0], "Time");
            ASSERT_TRUE(gwtest::click_row(x, 0));
            gwtest::key(x, GwKEY_DELETE);
            EXPECT_EQ(items(x).size(), 8u);
            // a variable held already is not added twice; the tenth is the last one
            GwCore* all = w->child("SL_MW_AVAILABLE");
            // Selects the whole catalogue. X holds eight variables and ten is the limit, so only
            // the first two it lacks go in: Time at row 8 and one more at row 9.
            ASSERT_TRUE(gwtest::click_row(all, 0));
            ASSERT_TRUE(gwtest::click_row(all, all->item_count() - 1, GwSTATE_SHIFT));
            activate(w->child("PB_ADD"));
            EXPECT_EQ(x->item_count(), 10);
            EXPECT_EQ(items(x)[8], "Time");
            EXPECT_FALSE(w->child("PB_ADD")->is_enabled());
            // Takes the two added rows out again, which leaves variables 1 to 8 for the stored
            // head.
            ASSERT_TRUE(gwtest::click_row(x, 8));
            ASSERT_TRUE(gwtest::click_row(x, 9, GwSTATE_CONTROL));
            activate(w->child("PB_REMOVE"));
            ASSERT_TRUE(gwtest::pick(w->child("CB_ABTAST_X"), 2)); // 5 ms
            toggle(w->child("TB_Y"), 0);
            gw_grab_png(w, (shots() + "/trace_config.png").c_str());
            activate(w->child("PB_OK"));
        });
    EXPECT_TRUE(gwtest::unanswered().empty());
    GwProfile p = settings();
    p.set_section("ONLINE");
    // The 5 ms picked above stand in the upper half of the hex word: 0x0005.
    EXPECT_EQ(std::string(p.value("tracehead0").c_str()), "1,2,3,4,5,6,7,8,0x00050000,0,0.0");
    // Y is off, so its sample time is 0, but its variables are kept for the next time.
    EXPECT_EQ(std::string(p.value("tracehead1").c_str()), "1,2,3,4,5,6,7,8,9,0x00000000,0,0.0");
    // Z cannot be traced: it keeps its sample box's choice but is never sent
    EXPECT_EQ(std::string(p.value("tracehead2").c_str()), "1,2,3,4,5,6,7,8,9,0x00010000,0,0.0");
    // The chosen row of each of the four sample boxes, then the switch for all axes alike. X has
    // row 2, the 5 ms.
    EXPECT_EQ(std::string(p.value("traceinfo").c_str()), "2,0,0,0,0");
    // only X is traced: its list (n = 8: 12 words) after a stop, then armed
    EXPECT_EQ(commtest::joined(commands()), "1C0 1B80 1B90");
    const auto cfg = with_model([](sim::Model& m) { return m.axes[0].trace.config; });
    // The count, the eight variables and three closing words make the 12.
    EXPECT_EQ(cfg, (std::vector<std::uint32_t>{8, 1, 2, 3, 4, 5, 6, 7, 8, 0x00050000, 0, 0}));
    EXPECT_EQ(domain()->m_traceOn[0], 1);
    EXPECT_EQ(domain()->m_traceOn[1], 0);

    // the next dialog shows what was stored; cancel changes nothing
    sim.controller().clear_log();
    // The time stamp also catches a file that was written again with the same content.
    const auto before = fs::last_write_time(online->SettingsPath().c_str());
    configure(
        [&](GwCore* w)
        {
            EXPECT_EQ(items(w->child("SL_MW_SOLL_X")).size(), 8u);
            EXPECT_EQ(w->child("CB_ABTAST_X")->text(), "5 ms");
            EXPECT_EQ(w->child("TB_Y")->value(), 0);
            activate(w->child("PB_ABBRECHEN"));
        });
    EXPECT_EQ(fs::last_write_time(online->SettingsPath().c_str()), before);
    EXPECT_TRUE(commands().empty()) << commtest::joined(commands());
}

TEST_F(TraceConfig, AListTheControllerRefusesRecordByRecordIsToldWithItsAxis)
{
    // every send of the list's first record is answered NAK: nothing is stored in the controller
    sim.controller().inject(sim::Fault::record_nak(1, 10));
    // Two boxes come up one after the other: the one before sending, then the refusal. Both need
    // an answer in advance.
    gwtest::respond_result("MX_I_109", 8);
    gwtest::respond_result("MX_TRC_002", 8);
    configure([&](GwCore* w) { activate(w->child("PB_OK")); });
    EXPECT_TRUE(shown("MX_TRC_002"));
    std::string text;
    for (const auto& b : gwtest::log())
        if (b.resource == "MX_TRC_002")
            text = b.text;
    EXPECT_NE(text.find("axis X"), std::string::npos) << text;
    EXPECT_TRUE(with_model([](sim::Model& m) { return m.axes[0].trace.config.empty(); }));
    EXPECT_TRUE(gwtest::unanswered().empty());
}

TEST_F(TraceConfig, AllAxesAlikeGivesEveryAxisTheVariablesAndSampleTimeOfThePageInFront)
{
    // X and Y start with different variables and sample times, so the copying below can be seen.
    set_heads({"2,3,0x00020000,0,0.0", "5,0x00050000,0,0.0"});
    gwtest::respond_result("MX_I_109", 8);
    configure(
        [&](GwCore* w)
        {
            GwCore* x = w->child("SL_MW_SOLL_X");
            EXPECT_EQ(items(x), (std::vector<std::string>{"Actual position", "Actual speed"}));
            EXPECT_EQ(items(w->child("SL_MW_SOLL_Y")), std::vector<std::string>{"Set speed"});
            EXPECT_EQ(w->child("CB_ABTAST_Y")->text(), "5 ms");
            // X is the page in front, so its two variables and its 2 ms go to the other three,
            // including Z and U, which cannot be traced.
            toggle(w->child("TB_ALLE"), 1);
            for (const char* l : {"SL_MW_SOLL_Y", "SL_MW_SOLL_Z", "SL_MW_SOLL_U"})
                EXPECT_EQ(items(w->child(l)), items(x)) << l;
            for (const char* b : {"CB_ABTAST_Y", "CB_ABTAST_Z", "CB_ABTAST_U"})
                EXPECT_EQ(w->child(b)->text(), "2 ms") << b;
            // adding and a sample time act on all four as well
            GwCore* all = w->child("SL_MW_AVAILABLE");
            ASSERT_TRUE(gwtest::click_row(all, all->item_pos("Position error")));
            activate(w->child("PB_ADD"));
            ASSERT_TRUE(gwtest::pick(w->child("CB_ABTAST_X"), 3));
            EXPECT_EQ(items(w->child("SL_MW_SOLL_Y")).back(), "Position error");
            EXPECT_EQ(w->child("CB_ABTAST_Y")->text(), "10 ms");
            activate(w->child("PB_OK"));
        });
    GwProfile p = settings();
    p.set_section("ONLINE");
    // "Position error" is variable 6, added behind 2 and 3, and row 3 of the sample box is 10 ms,
    // 0x000a.
    EXPECT_EQ(std::string(p.value("tracehead1").c_str()), "2,3,6,0x000a0000,0,0.0");
    EXPECT_EQ(std::string(p.value("traceinfo").c_str()), "3,3,3,3,1");
    // both traced axes sent, each with its three variables
    EXPECT_EQ(commtest::joined(commands()), "1C0 1B80 1B90 1C0 2B80 2B90");
}

TEST_F(TraceConfig, TheUploadHandsTheRecordedMotionToTheCharts)
{
    // X records position and speed every 2 ms; Y is not traced
    set_heads({"2,3,0x00020000,0,0.0", "2,3,0x00000000,0,0.0"});
    with_model(
        [](sim::Model& m)
        {
            // Set before the trace is armed, so that the first sample is taken at 12 mm.
            m.axes[0].position = 12.0;
            m.axes[0].jog_speed = 25.0;
        });
    // No dialog is worked here: called this way, it arms the controller from the stored heads.
    ASSERT_EQ(OpenTraceDialog(domain(), 0, nullptr, 1), 0);
    // At one sample every 2 ms this gives about 75 samples, enough for the 60 compared below.
    jog(150);
    charts();
    sim.controller().clear_log();
    upload();
    const std::string sent = commtest::joined(commands());
    EXPECT_EQ(sent.rfind("1B92 1B81", 0), 0u) << sent; // stop, then the dump of X only
    EXPECT_EQ(sent.find("2B8"), std::string::npos) << sent;
    OTraceDaten* t = onlineTrace(0);
    ASSERT_TRUE(t);
    // Y has a head but a sample time of 0, so it gets no trace at all.
    EXPECT_FALSE(onlineTrace(1));
    // Channels are found by the variable number used in the head: 2 is the position, 3 the speed.
    ODynObjArray* s = t->ChannelById(2);
    ODynObjArray* v = t->ChannelById(3);
    ASSERT_TRUE(s && v);
    ASSERT_GE(s->Count(), 60);
    EXPECT_NEAR(s->xStep, 0.002, 1e-9); // two sampling periods of 1 ms, in seconds
    // 25 mm/s from 12 mm on: 0.05 mm a sample while moving
    for (int i = 0; i < 60; ++i)
    {
        EXPECT_NEAR(s->ValueAt(i), 12.0 + 0.05 * i, 1e-4) << i;
        EXPECT_NEAR(v->ValueAt(i), 25.0, 1e-3) << i;
    }
    // The axis stands by now, so the last sample must match where it came to rest: the recording
    // covers the motion to its end.
    const double end = with_model([](sim::Model& m) { return m.axes[0].position; });
    EXPECT_NEAR(s->ValueAt(s->Count() - 1), end, 1e-4);
    EXPECT_TRUE(charts()->StandardAvailable(StandardGraph::PositionOverTime, 0));
    EXPECT_FALSE(charts()->StandardAvailable(StandardGraph::PositionOverTime, 1));
    // Marks data that would be lost; the next upload asks before replacing them.
    EXPECT_TRUE(charts()->Halter().Daten().At(0)->unsaved);
}

TEST_F(TraceConfig, StoppingTheAxesEndsARunningMeasurementAndUploadsIt)
{
    set_heads({"2,0x00050000,0,0.0", "2,0x00000000,0,0.0"});
    ASSERT_EQ(OpenTraceDialog(domain(), 0, nullptr, 1), 0);
    charts();
    // as the debugger starts it at the marked line
    long start = 1;
    ASSERT_EQ(online->SendCommand(1, 0xB9, &start, nullptr), 0);
    // Set by hand, as no debugger runs here. StopAxes goes by this flag and clears it.
    domain()->m_measurementRunning = 1;
    jog(60);
    sim.controller().clear_log();
    ASSERT_EQ(domain()->StopAxes(0), 0);
    EXPECT_EQ(domain()->m_measurementRunning, 0);
    // The axes stop first; only then is the recording ended and fetched, so the upload never
    // delays the stop.
    EXPECT_EQ(commtest::joined(commands()).rfind("1C0 1B92 1B81", 0), 0u) << commtest::joined(commands());
    ASSERT_TRUE(onlineTrace(0));
    EXPECT_GE(onlineTrace(0)->ChannelById(2)->Count(), 10);
    // without a measurement a stop is the stop alone
    sim.controller().clear_log();
    // The flag is 0 now, so nothing is fetched a second time.
    ASSERT_EQ(domain()->StopAxes(0), 0);
    EXPECT_EQ(commtest::joined(commands()), "1C0");
}

// A good upload comes first. Each case then records a new motion and spoils its upload; the first
// data must still be there, and a message must have been shown.
TEST_F(TraceConfig, ADamagedOrCutUploadLeavesTheDataHeldBefore)
{
    set_heads({"2,3,0x00010000,0,0.0", "2,3,0x00000000,0,0.0"});
    ASSERT_EQ(OpenTraceDialog(domain(), 0, nullptr, 1), 0);
    jog(40);
    charts();
    upload();
    ASSERT_TRUE(onlineTrace(0));
    // Later motions last 30 ms instead of 40, so the count would change if a spoilt upload were
    // taken over.
    const int held = onlineTrace(0)->ChannelById(2)->Count();
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        const char* box;
    } cases[] = {
        {"a dump that claims more samples than it carries",
         [&]
         {
             with_model(
                 [](sim::Model& m)
                 {
                     auto& tr = m.axes[0].trace;
                     // With recording off, the model leaves the dump planted below as it is.
                     tr.running = tr.armed = false;
                     // The dump claims 500 samples, but only the values 1, 2 and 3 follow.
                     tr.dump = {2, 2, 3, 0x00010000, 0, 0x80000000u, 0, 500, 1, 2, 3};
                 });
         },
         "MX_I_102"},
        {"a line cut in the middle of the dump",
         [&]
         {
             sim::Fault f;
             f.kind = sim::FaultKind::CutLine;
             f.record = 2;
             sim.controller().inject(f);
         },
         "MX_TRC_001"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(OpenTraceDialog(domain(), 0, nullptr, 1), 0);
        jog(30);
        // Clears the boxes of the case before, so that shown() below can only find one from this
        // upload. It must come before the answer is registered.
        gwtest::reset();
        gwtest::enable();
        gwtest::respond_result("MX_W_030", 10); // replace the unsaved data: yes
        c.spoil();
        upload();
        // A damaged dump is reported by the charts, a broken transfer by the trace upload, hence a
        // box for each case.
        EXPECT_TRUE(shown(c.box));
        ASSERT_TRUE(onlineTrace(0));
        EXPECT_EQ(onlineTrace(0)->ChannelById(2)->Count(), held);
        // The next case arms over the same link, so the line and the faults are put right after
        // each one.
        sim.controller().restore_line();
        sim.controller().clear_faults();
    }
}
} // namespace
