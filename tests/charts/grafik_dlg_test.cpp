// The graph configuration dialog and the user graph dialog, run modally as the menu runs them and
// answered by clicks on their controls: what OK builds, what Cancel leaves, closing a file, and the
// user graphs through "GRAFIK.INI" and back after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_app.h"
#include "charts/grafik_dlg.h"
#include "charts/mda_info.h"
#include "charts/messdaten.h"
#include "charts/grafik_dlg_app.h"
#include "charts/grafik_vw.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "platform/program.h"
#include "tests/charts/charts_env.h"

namespace fs = std::filesystem;

namespace
{
// One axis X trace with position, speed and acceleration (ids 2, 3, 4), 20 samples.
std::string axisDump(const std::string& dir)
{
    // The values go in sample by sample and belong together: position s * s, speed 2 * s,
    // acceleration 2, so sample 3 is 9, 6, 2. The order of the ids is also the order of the rows
    // in a page's list: row 0 is v2, row 1 is v3, row 2 is v4.
    Bytes raw;
    raw.u32(3).u32(2).u32(3).u32(4).u32(0x00010000).u32(0).u32(0);
    raw.u32(OTextManager::DoubleToControllerFloat(0.01f)).u32(20);
    for (std::uint32_t s = 0; s < 20; ++s)
        raw.u32(s * s).u32(2 * s).u32(2);
    const std::string p = dir + "/axis.tmp";
    std::ofstream(p, std::ios::binary) << raw.b;
    return p;
}

// Gives the dialogs a real frame, a text service and a temporary program directory, with one
// online trace in slot 0. The dialogs are modal, so a test registers its answer with
// gwtest::respond first and opens the dialog afterwards. The answer runs inside the opening call
// and ends with the press of a button that closes the dialog; what the test checks after the call
// is the state that OK or Cancel left behind.
class GraphDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resource manager is shared by the tests of the process, so a resource file is loaded
        // only when its resource is not there yet.
        GwRcMgr* m = gw_def_mgr();
        if (!m->has_resource("DF_GRAFIK_KONFIG"))
        {
            m->use_func_desc(GraphicsCallbackTable);
            ASSERT_EQ(1, m->use(TAM_BIN_DIR "/tsgrafik.cgw")) << m->last_error();
        }
        // the text service, so that every box the dialogs show is one the test must answer
        if (!m->has_resource("DF_TEXTMANAGER_1"))
        {
            ASSERT_EQ(1, m->use(TAM_BIN_DIR "/texts.cgwi")) << m->last_error();
        }
        if (!m->has_resource("MX_I_102"))
        {
            ASSERT_EQ(1, m->use(TAM_BIN_DIR "/tsmsg.cgw")) << m->last_error();
        }
        char t[] = "/tmp/grafik_dlgXXXXXX";
        dir = mkdtemp(t);
        // Has to be set before start(), because the user graphs are read from and written to
        // "GRAFIK.INI" in the directory of this path. Each test thus begins without one.
        pf::set_program_path(dir + "/charts_tests");
        frame = gw_create(GwFRAME_CLASS, "AF_TEST", nullptr);
        mdi = gw_create(GwMDICLIENT_CLASS, "CN_MDI", frame);
        frame->set_dimension(GwDimension(800, 560));
        frame->show();
        G_op_TextMgr = new OTextManager("DF_TEXTMANAGER_1", frame);
        start();
        ASSERT_NE(0, app->LoadTraceFile(axisDump(dir), nullptr, 1, nullptr));
        // Clears what the setup itself may have recorded, so that the log and the answers belong
        // to the test alone.
        gwtest::reset();
        gwtest::enable();
    }
    void TearDown() override
    {
        // The order counts: the application goes first, while the frame, the text service and the
        // program path still exist, and the directory is removed last.
        gwtest::enable(false);
        gwtest::reset();
        app.reset();
        GwView* texts = G_op_TextMgr;
        // The global is cleared before the service is deleted, so that nothing can reach it
        // through the pointer while it is being taken down. The service was created on the frame
        // and goes before it.
        G_op_TextMgr = nullptr;
        DeleteViewAndWindow(texts);
        frame->destroy();
        pf::set_program_path("");
        fs::remove_all(dir);
    }
    // The tool's start: the concept reads "GRAFIK.INI" from the program directory.
    void start()
    {
        // The assignment builds the new object before it deletes an old one. A test that plays a
        // restart therefore calls app.reset() first, so that the old application is finished
        // before the new one reads the file.
        app = std::make_unique<PDCcKGTamsioGrafik>(mdi, nullptr, nullptr);
        app->Halter().SetKatalog(&catalogue.cat);
    }
    OGrafikEigene& eigene() { return *app->Eigene(); }

    // A press of a button the user can press.
    static void press(GwCore* w, const char* button)
    {
        // A failed ASSERT leaves only this function, not the test or the dialog's answer that
        // called it.
        GwCore* b = w->child(button);
        ASSERT_TRUE(b) << button;
        ASSERT_TRUE(b->is_enabled()) << button;
        b->fire(GwCB_ACTIVATE);
    }
    // Chooses measured values of a page (by row) and moves them with a button.
    static void move(GwCore* w, const char* page, std::vector<int> rows, const char* button)
    {
        GwCore* p = w->child(page);
        ASSERT_TRUE(p) << page;
        GwCore* tabs = w->child("TC_GRAFIK");
        if (tabs->active_page() != p)
            tabs->activate_page(p);
        // Looked up below the page and not below the dialog, since each page has a list of this
        // name. The move buttons, in contrast, belong to the dialog and are shared by the pages.
        GwCore* list = p->child("SL_MESSWERTE");
        // the first row clicked, the others added with Ctrl
        unsigned mods = 0;
        // For the rows {0, 2} the plain click on 0 drops what was selected before, and the click
        // on 2 with Ctrl adds to it.
        for (int r : rows)
        {
            ASSERT_TRUE(gwtest::click_row(list, r, mods)) << r;
            mods = GwSTATE_CONTROL;
        }
        GwCore* b = w->child(button);
        ASSERT_TRUE(b->is_enabled()) << button;
        b->fire(GwCB_ACTIVATE);
    }
    // Runs the configuration dialog for a chart (none: a new one) and answers it.
    PCcVKGrafik* configure(PCcVKGrafik* chart, std::function<void(GwCore*)> answer)
    {
        // Registered before the dialog opens, since the next call returns only when the dialog has
        // ended. For the same reason the answer may hold references to locals of the test. After a
        // Cancel no new chart exists, so the tests that cancel ignore the returned view.
        gwtest::respond("DF_GRAFIK_KONFIG", [answer](GwCore* w) { answer(w); });
        EXPECT_EQ(1, eigene().OpenGraphConfigDialog(frame, chart));
        // A further box that came up without a registered answer makes the test fail here.
        EXPECT_TRUE(gwtest::unanswered().empty());
        return app->CurrentView();
    }
    // The entries in display order. A text such as "X[0]: v3" names the axis, the slot of the data
    // and the channel id.
    static std::vector<std::string> items(GwCore* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->item_count(); ++i)
            out.push_back(list->item_text(i).c_str());
        return out;
    }

    std::string dir;
    GwCore* frame = nullptr;
    GwCore* mdi = nullptr;
    // Stands outside the application, so the same catalogue serves it again after a restart.
    TestOwner catalogue;
    std::unique_ptr<PDCcKGTamsioGrafik> app;
};
} // namespace

TEST_F(GraphDialogs, NewChartPlotsTheChosenValuesAndCancelLeavesACurvesAsTheyWere)
{
    PCcVKGrafik* v = configure(nullptr,
                               [](GwCore* w)
                               {
                                   EXPECT_EQ(1, w->child("TP_00")->child("TB_X")->value())
                                       << "first axis chosen";
                                   // The first page shows the online data, which is no file that
                                   // could be closed.
                                   EXPECT_FALSE(w->child("PB_SCHLIESSEN")->is_enabled());
                                   move(w, "TP_00", {1}, "PB_Y1");
                                   // Rows 0 and 2 are selected, but the X axis takes a single
                                   // value: row 0, the position, which appears as v2.
                                   move(w, "TP_00", {0, 2}, "PB_X"); // only the first of several
                                   EXPECT_STREQ("X[0]: v2", w->child("TB_X_ACHSE")->text().c_str());
                                   press(w, "PB_OK");
                               });
    ASSERT_TRUE(v);
    EXPECT_EQ(1, app->CountViews());
    ASSERT_EQ(1, v->CurveCount());
    // Kept to show after the Cancel below that the chart still holds this object and not an equal
    // one built anew.
    OKurve* k = v->YAxis(0)->CurveAt(0);
    EXPECT_EQ(app->GetChannel(0, 0, 3), k->YChannel());
    EXPECT_EQ(app->GetChannel(0, 0, 2), k->XChannel());
    EXPECT_EQ(CurveColourCycle[0], k->ColourName());
    EXPECT_TRUE(v->Core() && v->Core()->is_visible());
    // the chart is named by what it shows
    EXPECT_EQ("Chart - X(0) v3", v->Title());
    EXPECT_EQ("Chart - X(0) v3", v->Core()->title().str());
    // Lets the pending drawing happen before the picture is taken.
    gw_process_events();
    gw_grab_png(v->Core(), TAM_BIN_DIR "/../tests/chart_configured.png");

    // Cancel after adding a second axis with a curve: the chart stays as it was
    configure(v,
              [](GwCore* w)
              {
                  EXPECT_EQ((std::vector<std::string>{"X[0]: v3"}), items(w->child("SL_Y1_ACHSE")));
                  EXPECT_EQ(1, w->child("TB_X_ACHSE")->value()) << "the chart's X came back";
                  move(w, "TP_00", {2}, "PB_Y2");
                  // The same value a second time is a second entry. Y2 now holds v4 twice, which
                  // is why one entry is left after the deletion below.
                  move(w, "TP_00", {2}, "PB_Y2");
                  move(w, "TP_00", {0}, "PB_Y1");
                  gw_grab_png(w, TAM_BIN_DIR "/../tests/dialog_graph_config.png");
                  // one list's selection at a time, and Delete curve takes only that list's
                  GwCore* y1 = w->child("SL_Y1_ACHSE");
                  GwCore* y2 = w->child("SL_Y2_ACHSE");
                  // The click in Y2 takes the selection away from Y1, so Delete curve finds a
                  // single list to work on: Y2 goes from two entries to one and Y1 keeps its two.
                  gwtest::click_row(y1, 1);
                  gwtest::click_row(y2, 0);
                  EXPECT_EQ(0, y1->selected_item_count());
                  press(w, "PB_KURVE_LOESCHEN");
                  EXPECT_EQ(2, y1->item_count());
                  EXPECT_EQ(1, y2->item_count());
                  // the Delete key in a list does the same
                  gwtest::click_row(y1, 1);
                  gwtest::key(y1, GwKEY_DELETE);
                  EXPECT_EQ((std::vector<std::string>{"X[0]: v3"}), items(y1));
                  press(w, "PB_ABBRUCH");
              });
    EXPECT_EQ(1, app->CountViews());
    EXPECT_EQ(1, v->CurveCount());
    EXPECT_EQ(1, v->YAxisCount());
    // Compares pointers: a Cancel that rebuilt the chart from its entries would show the same
    // curve and still fail here.
    EXPECT_EQ(k, v->YAxis(0)->CurveAt(0)) << "the very same curve";

    // OK: the chart shows Y1 and Y2 now, over time since the X entry went back to time
    configure(v,
              [](GwCore* w)
              {
                  move(w, "TP_00", {2}, "PB_Y2");
                  w->child("TB_ZEIT")->set_value(1, 1);
                  press(w, "PB_OK");
              });
    EXPECT_EQ(1, app->CountViews());
    ASSERT_EQ(2, v->YAxisCount());
    ASSERT_EQ(1, v->YAxis(1)->CurveCount());
    EXPECT_EQ(app->GetChannel(0, 0, 4), v->YAxis(1)->CurveAt(0)->YChannel());
    // A null X channel means that the curve is plotted over time.
    EXPECT_EQ(nullptr, v->YAxis(0)->CurveAt(0)->XChannel());
    // The one curve on Y1 has colour 0 of the cycle, so the first on Y2 gets colour 1. The count
    // runs over both axes.
    EXPECT_EQ(CurveColourCycle[1], v->YAxis(1)->CurveAt(0)->ColourName()) << "Y2 goes on with the colours";
    EXPECT_EQ("Chart - X(0) v3, X(0) v4", v->Core()->title().str()) << "the title follows the curves";
}

TEST_F(GraphDialogs, ClosingAFileRemovesExactlyItsCurvesFromEveryChart)
{
    const std::string mda = dir + "/zwei.MDA";
    // The online data are saved and opened again as a file, so slots 0 and 1 hold the same values.
    // Curves of the two differ only by their slot, and a mix-up of slots cannot hide behind
    // different data.
    ASSERT_EQ(1, app->Halter().SaveMessDaten(mda, nullptr));
    ASSERT_EQ(1, app->Halter().OpenFile(mda, nullptr));
    // Builds the answer for one row. The inner lambda copies the row, since it runs after this
    // call has returned. Row 1 gives both charts' slots v3, row 2 gives them v4.
    auto both = [](int row)
    {
        return [row](GwCore* w)
        {
            ASSERT_TRUE(w->child("TP_01")) << "a page per file";
            EXPECT_STREQ("[1]", w->child("TP_01")->text().c_str());
            move(w, "TP_00", {row}, "PB_Y1");
            move(w, "TP_01", {row}, "PB_Y1");
            press(w, "PB_OK");
        };
    };
    PCcVKGrafik* a = configure(nullptr, both(1));
    PCcVKGrafik* b = configure(nullptr, both(2));
    ASSERT_TRUE(a && b && a != b);
    ASSERT_EQ(2, a->CurveCount());
    ASSERT_EQ(2, b->CurveCount());

    // Filled while the dialog is still open, to show that closing the file clears the list at once
    // and not only with OK.
    std::vector<std::string> left;
    configure(a,
              [&](GwCore* w)
              {
                  GwCore* y1 = w->child("SL_Y1_ACHSE");
                  EXPECT_EQ((std::vector<std::string>{"X[0]: v3", "X[1]: v3"}), items(y1));
                  // The file to close is that of the active page, so its page is brought to the
                  // front first.
                  w->child("TC_GRAFIK")->activate_page(w->child("TP_01"));
                  // Makes the position of the file the X of the chart. The curve that stays
                  // belongs to slot 0 but would be plotted over data that are gone, so its X has
                  // to be reset as well.
                  move(w, "TP_01", {0}, "PB_X");
                  gw_grab_png(w, TAM_BIN_DIR "/../tests/dialog_graph_config_file.png");
                  ASSERT_TRUE(w->child("PB_SCHLIESSEN")->is_enabled());
                  press(w, "PB_SCHLIESSEN");
                  left = items(y1);
                  press(w, "PB_OK");
              });
    EXPECT_EQ((std::vector<std::string>{"X[0]: v3"}), left);
    EXPECT_EQ(nullptr, a->YAxis(0)->CurveAt(0)->XChannel()) << "an X of the closed file goes back to time";
    EXPECT_EQ(nullptr, app->Halter().Daten().At(1)) << "the file is closed";
    ASSERT_EQ(1, a->CurveCount());
    EXPECT_EQ(app->GetChannel(0, 0, 3), a->YAxis(0)->CurveAt(0)->YChannel());
    // Chart b was not the one being configured. It loses its curve because its data went away, and
    // keeps v4 of slot 0.
    ASSERT_EQ(1, b->CurveCount()) << "the other chart lost only the closed file's curve";
    EXPECT_EQ(app->GetChannel(0, 0, 4), b->YAxis(0)->CurveAt(0)->YChannel());
}

TEST_F(GraphDialogs, AChartBecomesAUserGraphThatComesBackAfterARestart)
{
    PCcVKGrafik* v = configure(nullptr,
                               [](GwCore* w)
                               {
                                   move(w, "TP_00", {0, 1}, "PB_Y1");
                                   press(w, "PB_OK");
                               });
    ASSERT_TRUE(v);
    // a name that is there already, or only blanks, is no name
    gwtest::respond("DF_GRAFIK_BENUTZER",
                    [](GwCore* w)
                    {
                        // With an empty entry OK is off, and blanks do not turn it on. The test
                        // sets the text by program and fires the value callback itself, as typing
                        // would.
                        GwCore* ok = w->child("PB_OK");
                        GwCore* e = w->child("EB_EINTRAG");
                        EXPECT_FALSE(ok->is_enabled());
                        e->set_text("   ");
                        e->fire(GwCB_VALUE);
                        EXPECT_FALSE(ok->is_enabled());
                        e->set_text("Weg und Tempo");
                        e->fire(GwCB_VALUE);
                        EXPECT_TRUE(ok->is_enabled());
                        gw_grab_png(w, TAM_BIN_DIR "/../tests/dialog_user_graphs.png");
                        press(w, "PB_OK");
                    });
    EXPECT_EQ(1, eigene().OpenUserGraphDialog(frame, v));
    // The new graph goes to the first free place.
    ASSERT_TRUE(eigene().Places()[0]);
    EXPECT_STREQ("Weg und Tempo", eigene().Places()[0]->MenuEntry().c_str());
    // Checked while the application still runs: the file is written by OK in the dialog and does
    // not wait for the end of the program.
    const std::string ini = dir + "/GRAFIK.INI";
    ASSERT_TRUE(fs::exists(ini)) << "beside the program";

    // the restart: the user graph is there and plots the same curves
    app.reset();
    start();
    // A restarted application has no data. The stored graph names its channels by slot, axis and
    // id, so the same trace has to be loaded before it can be available.
    ASSERT_NE(0, app->LoadTraceFile(axisDump(dir), nullptr, 1, nullptr));
    OGrafikKonfig* g = eigene().Places()[0];
    ASSERT_TRUE(g);
    EXPECT_STREQ("Weg und Tempo", g->MenuEntry().c_str());
    EXPECT_TRUE(g->IsAvailable(*app));
    // The commands of the user graphs start at this number, so the first one opens the graph in
    // place 0.
    app->ControlAktiviert(kCmdGrafikUserFirst, nullptr, nullptr, GwUD());
    PCcVKGrafik* shown = app->CurrentView();
    ASSERT_TRUE(shown);
    EXPECT_EQ(2, shown->CurveCount());
    EXPECT_NE(std::string::npos, shown->Title().find("Weg und Tempo"));

    // rename, then delete, then Cancel: the name holds at once, the graph stays
    gwtest::respond("DF_GRAFIK_BENUTZER",
                    [](GwCore* w)
                    {
                        GwCore* list = w->child("SL_MENUE_EINTRAGE");
                        gwtest::click_row(list, 0);
                        // Choosing an entry puts its name into the edit field, from where it can
                        // be changed and written back.
                        EXPECT_STREQ("Weg und Tempo", w->child("EB_EINTRAG")->text().c_str());
                        ASSERT_TRUE(w->child("PB_ERSETZEN")->is_enabled());
                        w->child("EB_EINTRAG")->set_text("Neu");
                        press(w, "PB_ERSETZEN");
                        // Chosen again after the rename, so that Delete has an entry to work on.
                        // The deletion affects the dialog's list and reaches the places only with
                        // OK, while the rename is already done.
                        gwtest::click_row(list, 0);
                        press(w, "PB_LOESCHEN");
                        EXPECT_EQ(0, list->item_count());
                        press(w, "PB_ABBRUCH");
                    });
    EXPECT_EQ(1, eigene().OpenUserGraphDialog(frame, nullptr));
    // The same object in the same place, now under the new name.
    ASSERT_EQ(g, eigene().Places()[0]);
    EXPECT_STREQ("Neu", g->MenuEntry().c_str());
    EXPECT_EQ(1, app->CountViews()) << "its chart stays open";

    // delete and OK: the graph, its chart and its section go
    gwtest::respond("DF_GRAFIK_BENUTZER",
                    [](GwCore* w)
                    {
                        // The same steps as before, ended with OK: now the place is emptied and
                        // the open chart of the graph is closed.
                        gwtest::click_row(w->child("SL_MENUE_EINTRAGE"), 0);
                        press(w, "PB_LOESCHEN");
                        press(w, "PB_OK");
                    });
    EXPECT_EQ(1, eigene().OpenUserGraphDialog(frame, nullptr));
    EXPECT_EQ(nullptr, eigene().Places()[0]);
    EXPECT_EQ(0, app->CountViews());
    app.reset();
    start();
    // The restart reads the file again. An entry left in it would bring the deleted graph back
    // here.
    EXPECT_EQ(nullptr, eigene().Places()[0]);
}

TEST_F(GraphDialogs, AStandardChartIsKeptByWhatItsCurvesShow)
{
    PCcVKGrafik* vs = app->ShowStandard(StandardGraph::SpeedOverPosition, 0);
    ASSERT_TRUE(vs);
    gwtest::respond("DF_GRAFIK_BENUTZER",
                    [](GwCore* w)
                    {
                        w->child("EB_EINTRAG")->set_text("v(s) X");
                        w->child("EB_EINTRAG")->fire(GwCB_VALUE);
                        press(w, "PB_OK");
                    });
    EXPECT_EQ(1, eigene().OpenUserGraphDialog(frame, vs));
    OGrafikKonfig* g = eigene().Places()[0];
    ASSERT_TRUE(g);
    ASSERT_TRUE(g->XIndex());
    // The text begins with slot, axis and channel id, here 0, 0, 2 for the position, and ends with
    // the colour. The Y entry below differs in the id 3, the speed.
    EXPECT_STREQ("0,0,2,0,1,0,black", g->XIndex()->ToText().c_str());
    ASSERT_TRUE(g->Y1Indices());
    EXPECT_STREQ("0,0,3,0,1,0,black", g->Y1Indices()->At(0)->ToText().c_str());
    // An axis without curves has no list at all, so a caller has to test for null before it reads
    // entries.
    EXPECT_EQ(nullptr, g->Y2Indices());

    // the list shows it; with a chart to add, choosing an entry offers neither rename nor delete
    gwtest::respond("DF_GRAFIK_BENUTZER",
                    [](GwCore* w)
                    {
                        GwCore* list = w->child("SL_MENUE_EINTRAGE");
                        EXPECT_EQ(1, list->item_count());
                        // With a chart handed over the dialog is there to add it. The click still
                        // selects the entry, but the buttons that change entries stay off.
                        gwtest::click_row(list, 0);
                        EXPECT_FALSE(w->child("PB_ERSETZEN")->is_enabled());
                        EXPECT_FALSE(w->child("PB_LOESCHEN")->is_enabled());
                        // The name the first run stored. OK is refused for it, although the same
                        // chart is being offered again.
                        w->child("EB_EINTRAG")->set_text("v(s) X");
                        w->child("EB_EINTRAG")->fire(GwCB_VALUE);
                        EXPECT_FALSE(w->child("PB_OK")->is_enabled()) << "a name that is taken";
                        gw_grab_png(w, TAM_BIN_DIR "/../tests/dialog_user_graphs_list.png");
                        press(w, "PB_ABBRUCH");
                    });
    EXPECT_EQ(1, eigene().OpenUserGraphDialog(frame, vs));
    EXPECT_EQ(nullptr, eigene().Places()[1]) << "Cancel adds no chart";
}

TEST_F(GraphDialogs, WithTenUserGraphsAChartCanOnlyBeCancelled)
{
    // The places are filled directly and not through the dialog, so no file is written on the way.
    // The names are g0, g1 and so on, which lets the check at the end recognise place 3 by g3.
    for (int i = 0; i < kUserGraphs; ++i)
    {
        eigene().Places()[static_cast<std::size_t>(i)] = new OGrafikKonfig;
        eigene().Places()[static_cast<std::size_t>(i)]->SetMenuEntry(GwString("g") + GwString(i));
        eigene().Places()[static_cast<std::size_t>(i)]->AddY1Index(0, 0, 2);
    }
    PCcVKGrafik* v = app->ShowStandard(StandardGraph::PositionOverTime, 0);
    ASSERT_TRUE(v);
    gwtest::respond("DF_GRAFIK_BENUTZER",
                    [](GwCore* w)
                    {
                        GwCore* list = w->child("SL_MENUE_EINTRAGE");
                        EXPECT_EQ(kUserGraphs, list->item_count());
                        // No place is free, so there is nothing to type a name for.
                        EXPECT_FALSE(w->child("EB_EINTRAG")->is_enabled());
                        EXPECT_FALSE(w->child("PB_OK")->is_enabled());
                        gwtest::click_row(list, 3);
                        // Takes g3 out of the list, but its place is emptied only by OK. Were the
                        // edit field switched on now, a name could be accepted for which no place
                        // is free yet.
                        gwtest::key(list, GwKEY_DELETE);
                        EXPECT_EQ(kUserGraphs - 1, list->item_count());
                        // Handles pending events first, so that a control switched on late would
                        // be noticed.
                        gw_process_events();
                        EXPECT_FALSE(w->child("EB_EINTRAG")->is_enabled()) << "no name can be typed";
                        EXPECT_FALSE(w->child("PB_OK")->is_enabled())
                            << "deleting frees no place in this run";
                        press(w, "PB_ABBRUCH");
                    });
    EXPECT_EQ(1, eigene().OpenUserGraphDialog(frame, v));
    ASSERT_TRUE(eigene().Places()[3]);
    EXPECT_STREQ("g3", eigene().Places()[3]->MenuEntry().c_str()) << "Cancel keeps the deleted ones";
    EXPECT_FALSE(fs::exists(dir + "/GRAFIK.INI")) << "nothing written";
}

TEST_F(GraphDialogs, AFileOpenedInTheDialogTakesTheFirstFreeSlotAndTheChartFollowsIt)
{
    // slots 1 and 2 hold files; the dialog closes 2 and opens a third file, which it puts in 3
    const std::string a = dir + "/a.MDA", b = dir + "/b.MDA", c = dir + "/c.MDA";
    // The three files have the same content and differ only by name, so the checks below tell them
    // apart by name and slot.
    for (const std::string& f : {a, b, c})
        ASSERT_EQ(1, app->Halter().SaveMessDaten(f, nullptr));
    // OpenFile returns the slot it filled. Slot 0 belongs to the online data, so the first file
    // gets 1 and the second 2.
    ASSERT_EQ(1, app->Halter().OpenFile(a, nullptr));
    ASSERT_EQ(2, app->Halter().OpenFile(b, nullptr));
    PCcVKGrafik* v = configure(nullptr,
                               [&](GwCore* w)
                               {
                                   w->child("TC_GRAFIK")->activate_page(w->child("TP_02"));
                                   // Closes b in the working copy. Its page disappears at once,
                                   // and slot 2 of the copy is free for the next file.
                                   press(w, "PB_SCHLIESSEN");
                                   EXPECT_EQ(nullptr, w->child("TP_02"));
                                   // The file selector is modal too, so its answer is set before
                                   // the button that opens it is pressed.
                                   gwtest::respond_file(c);
                                   press(w, "PB_OEFFNEN");
                                   ASSERT_TRUE(w->child("TP_02")) << "the first free place of the copy";
                                   // The order of the moves is the order of the curves: first v3
                                   // of file c in slot 2, then v4 of file a in slot 1.
                                   move(w, "TP_02", {1}, "PB_Y1");
                                   move(w, "TP_01", {2}, "PB_Y1");
                                   press(w, "PB_OK");
                               });
    ASSERT_TRUE(v);
    // A reference to the application's own array and not a copy, so the checks after the second
    // dialog see the new state through it.
    ODynAchsMessDatenPtrArray& live = app->Halter().Daten();
    ASSERT_TRUE(live.At(2));
    EXPECT_EQ(c, live.At(2)->name.str()) << "the closed file's slot holds the new one";
    ASSERT_TRUE(live.At(1));
    EXPECT_EQ(a, live.At(1)->name.str());
    ASSERT_EQ(2, v->CurveCount());
    EXPECT_EQ(app->GetChannel(2, 0, 3), v->YAxis(0)->CurveAt(0)->YChannel());
    EXPECT_EQ(app->GetChannel(1, 0, 4), v->YAxis(0)->CurveAt(1)->YChannel());

    // a file opened beyond the last slot lands in the slot that the closing freed below it, and the
    // new chart names that slot
    PCcVKGrafik* n = configure(nullptr,
                               [&](GwCore* w)
                               {
                                   // Slots 1 and 2 are taken by a and c, so b first appears on
                                   // page 3. Closing page 1 afterwards frees a lower slot. With
                                   // OK, b goes into slot 1, and the curve chosen on page 3 has to
                                   // be moved along with it, or the chart would point to the empty
                                   // slot 3.
                                   gwtest::respond_file(b);
                                   press(w, "PB_OEFFNEN");
                                   ASSERT_TRUE(w->child("TP_03"));
                                   move(w, "TP_03", {0}, "PB_Y1");
                                   w->child("TC_GRAFIK")->activate_page(w->child("TP_01"));
                                   press(w, "PB_SCHLIESSEN");
                                   press(w, "PB_OK");
                               });
    ASSERT_TRUE(n && n != v);
    ASSERT_TRUE(live.At(1));
    EXPECT_EQ(b, live.At(1)->name.str());
    EXPECT_EQ(nullptr, live.At(3));
    ASSERT_EQ(1, n->CurveCount());
    EXPECT_EQ(app->GetChannel(1, 0, 2), n->YAxis(0)->CurveAt(0)->YChannel());
    // It had v3 of c and v4 of a. The curve of a must not pass to b, although b now sits in the
    // slot that a had and holds the same channels.
    ASSERT_EQ(1, v->CurveCount()) << "the first chart lost the curve of the closed file";
    EXPECT_EQ(app->GetChannel(2, 0, 3), v->YAxis(0)->CurveAt(0)->YChannel());
}

namespace
{
// Counts the controls of this name in the whole subtree, the start included. A lookup with child()
// returns one control and would not show that a page was built twice.
int countNamed(GwCore* c, const char* name)
{
    int n = c->id().str() == name ? 1 : 0;
    for (int i = 0; i < c->child_count(); ++i)
        n += countNamed(c->child_at(i), name);
    return n;
}
} // namespace

TEST_F(GraphDialogs, OpenFileTakesSeveralFilesEachOnALivePageOfItsOwn)
{
    fs::create_directory(dir + "/runs");
    // One ending is in capitals and one in small letters; both files have to open.
    const std::string a = dir + "/runs/a.MDA", b = dir + "/runs/b.mda";
    for (const std::string& f : {a, b})
        ASSERT_EQ(1, app->Halter().SaveMessDaten(f, nullptr));
    // Set to the directory above the files, so that the check at the end can tell whether opening
    // them moved it.
    G_sMeasureDir() = GwString(dir + "/");
    std::vector<std::string> y1;
    PCcVKGrafik* v = configure(nullptr,
                               [&](GwCore* w)
                               {
                                   // Several chosen files are handed over in one text, separated
                                   // by "|".
                                   gwtest::respond_file(a + "|" + b);
                                   press(w, "PB_OEFFNEN");
                                   EXPECT_TRUE(w->is_enabled());
                                   for (const char* page : {"TP_00", "TP_01", "TP_02"})
                                   {
                                       GwCore* p = w->child(page);
                                       ASSERT_TRUE(p) << page;
                                       // Each page has to have a single set of controls. With two
                                       // sets on one page, a click could land on controls that are
                                       // hidden or dead.
                                       EXPECT_EQ(1, countNamed(p, "SL_MESSWERTE")) << page;
                                       EXPECT_EQ(1, countNamed(p, "TB_X")) << page;
                                   }
                                   // the last page opened is shown, and usable
                                   GwCore* p2 = w->child("TP_02");
                                   EXPECT_EQ(p2, w->child("TC_GRAFIK")->active_page());
                                   EXPECT_TRUE(p2->child("SL_MESSWERTE")->is_enabled());
                                   EXPECT_TRUE(p2->child("TB_X")->is_enabled());
                                   EXPECT_EQ(1, p2->child("TB_X")->value());
                                   gw_process_events();
                                   gw_grab_png(w, TAM_BIN_DIR "/../tests/graph_dialog_two_files.png");
                                   move(w, "TP_02", {1}, "PB_Y1");
                                   // Copied while the dialog exists, since the list goes away with
                                   // it.
                                   y1 = items(w->child("SL_Y1_ACHSE"));
                                   press(w, "PB_OK");
                               });
    EXPECT_EQ((std::vector<std::string>{"X[2]: v3"}), y1) << "only the selection of the page shown";
    const std::vector<gwtest::Shown>& log = gwtest::log();
    // The log also holds the other windows of this run, so the selector is searched for by its
    // resource and title.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const gwtest::Shown& s) {
                                return s.resource == "IDD_FILESELECTOR" && s.text == "Load measurement data";
                            }));
    ODynAchsMessDatenPtrArray& live = app->Halter().Daten();
    ASSERT_TRUE(live.At(1) && live.At(2));
    EXPECT_EQ(a, live.At(1)->name.str());
    EXPECT_EQ(b, live.At(2)->name.str());
    EXPECT_EQ(dir + "/runs/", G_sMeasureDir().str()) << "the next selector starts where these were";
    ASSERT_TRUE(v);
    ASSERT_EQ(1, v->CurveCount());
    EXPECT_EQ(app->GetChannel(2, 0, 3), v->YAxis(0)->CurveAt(0)->YChannel());
}

namespace
{
// A double press of a mouse button on a control, with keys held, as the window system delivers it.
void doublePress(GwCore* c, int button, unsigned keys = 0)
{
    for (gwtest::MouseKind k :
         {gwtest::kMousePress, gwtest::kMouseRelease, gwtest::kMouseDoubleClick, gwtest::kMouseRelease})
        gwtest::mouse(c, k, button, 6, 6, keys);
}
void singlePress(GwCore* c, int button, unsigned keys = 0)
{
    gwtest::mouse(c, gwtest::kMousePress, button, 6, 6, keys);
    gwtest::mouse(c, gwtest::kMouseRelease, button, 6, 6, keys);
}
} // namespace

TEST_F(GraphDialogs, TheHiddenGesturesScaleOnlyTheWorkingCopyAndOpenInfoAndExport)
{
    // Points into the application's live data and is read after each dialog. Reading it after the
    // last OK relies on the scaling being written into this same trace.
    OTraceDaten* online = app->Halter().Daten().At(0)->Trace(0);
    // Selects the speed and opens the offset dialog over the configuration dialog with a double
    // press of button 2. The answer is set first, because the double press returns only when the
    // offset dialog has ended.
    auto scaleRow1 = [](GwCore* w, const char* button)
    {
        GwCore* list = w->child("TP_00")->child("SL_MESSWERTE");
        gwtest::click_row(list, 1);
        gwtest::respond("DF_OFFSET",
                        [button](GwCore* d)
                        {
                            d->child("FB_X_OFFSET")->set_text("0.5");
                            d->child("FB_Y_OFFSET")->set_text("1.5");
                            d->child("FB_Y_FAKTOR")->set_text("2");
                            press(d, button);
                        });
        doublePress(list, 2); // the context button, twice
    };
    // a single press, or the gestures' keys on the wrong control, open nothing
    const std::size_t shownBefore = gwtest::log().size(); // a loop is logged when it ends
    configure(nullptr,
              [&](GwCore* w)
              {
                  GwCore* list = w->child("TP_00")->child("SL_MESSWERTE");
                  gwtest::click_row(list, 1);
                  singlePress(list, 2);
                  // The wrong button on the list, and below it button 1 with Ctrl on the label:
                  // neither combination belongs to a gesture.
                  doublePress(list, 1);
                  doublePress(w->child("TP_00")->child("LB_INFO_TEXT"), 1, GwSTATE_CONTROL);
                  EXPECT_EQ(shownBefore, gwtest::log().size()) << "no window opened";
                  scaleRow1(w, "PB_ABBRUCH");
                  EXPECT_EQ(shownBefore + 1, gwtest::log().size()) << "the offset dialog ran";
                  press(w, "PB_ABBRUCH");
              });
    EXPECT_DOUBLE_EQ(0.0, online->xOffset)
        << "the offset dialog's Cancel and the dialog's Cancel change nothing";

    // OK in the offset dialog changes the working copy; Cancel of the configuration drops it
    configure(nullptr,
              [&](GwCore* w)
              {
                  scaleRow1(w, "PB_OK");
                  // The scaling is already accepted in the offset dialog, yet the live trace keeps
                  // 0 until the configuration dialog is left with OK.
                  EXPECT_DOUBLE_EQ(0.0, online->xOffset) << "only the working copy";
                  press(w, "PB_ABBRUCH");
              });
    EXPECT_DOUBLE_EQ(0.0, online->xOffset);
    EXPECT_DOUBLE_EQ(0.0, online->yOffsets[1]);
    // and OK of both takes the scaling over
    configure(nullptr,
              [&](GwCore* w)
              {
                  scaleRow1(w, "PB_OK");
                  move(w, "TP_00", {1}, "PB_Y1");
                  press(w, "PB_OK");
              });
    EXPECT_DOUBLE_EQ(0.5, online->xOffset);
    // The X offset is one value for the whole trace, while offsets and factors in Y are kept per
    // channel. Index 1 is the row that was selected, the speed.
    EXPECT_DOUBLE_EQ(1.5, online->yOffsets[1]);
    EXPECT_DOUBLE_EQ(2.0, online->yFactors[1]);
    EXPECT_DOUBLE_EQ(0.0, online->yOffsets[0]) << "only the selected value";

    // the information window and the text export of the page's data
    const std::string exported = dir + "/slot0.DAT";
    configure(nullptr,
              [&](GwCore* w)
              {
                  GwCore* label = w->child("TP_00")->child("LB_INFO_TEXT");
                  // The information window belongs to the dialog's view object, so the view is
                  // fetched from the window that the answer is given.
                  auto* d = dynamic_cast<PCcVKDGrafik*>(GwView::ViewFromCore(w));
                  ASSERT_TRUE(d);
                  // Shift with button 2 on the label opens the information window. It is not
                  // modal, so the answer goes on while it is open; its title repeats the text of
                  // the label.
                  doublePress(label, 2, GwSTATE_SHIFT);
                  ASSERT_TRUE(d->InfoWindow() && d->InfoWindow()->Core());
                  EXPECT_TRUE(d->InfoWindow()->Core()->is_visible());
                  EXPECT_EQ(label->text().str(), d->InfoWindow()->Core()->title().str());
                  // Shift with button 1 exports through a file selector, which needs its answer
                  // first. The file is there although the dialog is then left with Cancel.
                  gwtest::respond_file(exported);
                  doublePress(label, 1, GwSTATE_SHIFT);
                  press(w, "PB_ABBRUCH");
              });
    EXPECT_TRUE(fs::exists(exported));
    EXPECT_GT(fs::file_size(exported), 0u);
}

TEST_F(GraphDialogs, TheSimulationFilesReplaceTheOnlineDataOnlyWhenTheFirstIsThere)
{
    // The simulation files are looked for in the current directory. It is a setting of the whole
    // process, so the old one is kept and put back at the end.
    const fs::path was = fs::current_path();
    fs::current_path(dir);
    bool simToggleY = false;
    auto loadSim = [&]
    {
        // Empties the log, so that the search for boxes below covers this run alone.
        gwtest::reset();
        configure(nullptr,
                  [&](GwCore* w)
                  {
                      doublePress(w->child("TP_00")->child("LB_INFO_TEXT"), 2, GwSTATE_CONTROL);
                      // Has to be read while the dialog is open, right after the gesture, because
                      // the page must follow the new data at once.
                      simToggleY = w->child("TP_00")->child("TB_Y")->is_enabled();
                      // Ends with Cancel on purpose: the checks after loadSim() find the new
                      // traces all the same, so the gesture replaces the live data and not the
                      // working copy.
                      press(w, "PB_ABBRUCH");
                  });
        // a file that is not there is no error: no box (configure fails on an unanswered one)
        const std::vector<gwtest::Shown>& log = gwtest::log();
        // rfind with start 0 tests for a prefix: the resource names of the message boxes begin
        // with "MX_".
        EXPECT_TRUE(std::none_of(log.begin(), log.end(),
                                 [](const gwtest::Shown& s) { return s.resource.rfind("MX_", 0) == 0; }));
    };
    // without "ONLINE1.SIM" even a present "ONLINE2.SIM" is not read
    fs::copy_file(axisDump(dir), dir + "/ONLINE2.SIM");
    loadSim();
    EXPECT_FALSE(app->Halter().Daten().At(0)->Trace(1)) << "nothing changed";
    EXPECT_FALSE(simToggleY);
    // "ONLINE1.SIM" alone: axis X from it, and the missing second file is passed over silently
    fs::rename(dir + "/ONLINE2.SIM", dir + "/later.SIM");
    // One channel with three samples. The online trace has 20, so a block count of 3 proves that
    // the data came from this file.
    Bytes other;
    other.u32(1).u32(2).u32(0x00010000).u32(0).u32(0);
    other.u32(OTextManager::DoubleToControllerFloat(0.001f)).u32(3).u32(7).u32(8).u32(9);
    std::ofstream(dir + "/ONLINE1.SIM", std::ios::binary) << other.b;
    loadSim();
    ASSERT_TRUE(app->Halter().Daten().At(0)->Trace(0));
    EXPECT_EQ(3u, app->Halter().Daten().At(0)->Trace(0)->ulTraceBloecke) << "X from the first file";
    // Without the second file there is no trace for axis Y, and the Y button of the page stays
    // off.
    EXPECT_FALSE(app->Halter().Daten().At(0)->Trace(1));
    EXPECT_FALSE(simToggleY);
    // Now both files are there: the first supplies Trace(0), the second Trace(1), which switches
    // the Y button on.
    fs::rename(dir + "/later.SIM", dir + "/ONLINE2.SIM");
    loadSim();
    EXPECT_TRUE(app->Halter().Daten().At(0)->Trace(1)) << "Y from the second file";
    EXPECT_TRUE(simToggleY) << "the dialog's page shows the new data";
    // Leaves the temporary directory before TearDown removes it.
    fs::current_path(was);
}
