// The scaling dialog, the information window and the legend and page header of an application
// chart, each through the path the user's action takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_app.h"
#include "charts/grafik_app_vw.h"
#include "charts/mda_info.h"
#include "charts/offset_dlg.h"
#include "framework/callbacks.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "platform/ui.h"
#include "tests/charts/charts_env.h"

namespace
{
// The frame is created on first use and shared by the tests as parent of their dialogs. The
// handler table goes in before the description file, whose dialogs refer to handlers by name, and
// the file is loaded only if its resources are not there yet.
GwCore* testFrame()
{
    static GwCore* frame = nullptr;
    if (!frame)
    {
        gw_def_mgr()->use_func_desc(GraphicsCallbackTable);
        if (!gw_def_mgr()->has_resource("DF_GRAFIK"))
        {
            // EXPECT is used because ASSERT returns without a value and would not compile in a
            // function that returns a pointer.
            EXPECT_EQ(1, gw_def_mgr()->use(TAM_BIN_DIR "/tsgrafik.cgw")) << gw_def_mgr()->last_error();
        }
        frame = gw_create(GwFRAME_CLASS, "AF_DLGTEST", nullptr);
        frame->set_dimension(GwDimension(600, 400));
        frame->show();
    }
    return frame;
}

// Switches the scripted dialog answers on for one test. The destructor clears them even when an
// ASSERT leaves the test early, so no answer is left waiting for a later test. Declare it first,
// so that it is destroyed after the dialogs.
struct Responder
{
    Responder()
    {
        gwtest::reset();
        gwtest::enable(true);
    }
    ~Responder()
    {
        gwtest::reset();
        gwtest::enable(false);
    }
};

// One trace of three variables as the upload hands it over.
std::string axis_dump_of(std::uint32_t config)
{
    // The words are the variable count 3, the variable ids 2, 3 and 4, the configuration, two
    // zeros, the sampling time in the controller's float format and the block count 2. The samples
    // follow, 2 blocks of 3 values, so a changed count needs matching ids and samples.
    Bytes raw;
    raw.u32(3).u32(2).u32(3).u32(4).u32(config).u32(0).u32(0);
    raw.u32(OTextManager::DoubleToControllerFloat(0.002f)).u32(2);
    for (std::uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u})
        raw.u32(v);
    return raw.b;
}

// A null list gives an empty vector, so a child that was not found shows up as a failed comparison
// instead of a crash.
std::vector<std::string> items(GwCore* list)
{
    std::vector<std::string> out;
    for (int i = 0; list && i < list->item_count(); ++i)
        out.push_back(list->item_text(i).str());
    return out;
}
} // namespace

TEST(OffsetDialog, ShowsTheFourValuesAndTakesTheEditedOnesOnlyOnOk)
{
    Responder r;
    struct Case
    {
        std::uint32_t mask;
        const char* shown;
        const char* typed; // nullptr: confirmed unchanged
        std::uint32_t result;
    };
    // The mask is shown as eight hexadecimal digits but read back by its prefix: "255" is decimal,
    // "0377" octal (3 * 64 + 7 * 8 + 7 = 255) and "0x1F" hexadecimal. An emptied field means no
    // masking, all 32 bits set.
    const Case cases[] = {
        {0xFFFFFFFFu, "0xFFFFFFFF", nullptr, 0xFFFFFFFFu},
        {0x80000001u, "0x80000001", nullptr, 0x80000001u},
        {255u, "0x000000FF", nullptr, 255u},
        {0x0Fu, "0x0000000F", "", 0xFFFFFFFFu},
        {0x0Fu, "0x0000000F", "255", 255u},
        {0x0Fu, "0x0000000F", "0377", 255u},
        {0x0Fu, "0x0000000F", "0x1F", 0x1Fu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown + std::string(" typed ") + (c.typed ? c.typed : "nothing"));
        GwVwDOffset dlg("DF_OFFSET", testFrame());
        ASSERT_TRUE(dlg.Core());
        dlg.xOffset = 1.5, dlg.yOffset = -2.25, dlg.yFactor = 3.0, dlg.mask = c.mask;
        std::string shown, factor;
        // The answer has to be registered before go(), which runs the dialog and calls it. The
        // lambda reads the fields first, to catch what the dialog shows, and edits them
        // afterwards.
        gwtest::respond("DF_OFFSET",
                        [&](GwCore* w)
                        {
                            shown = w->child("FB_Y_MASKE")->text().str();
                            factor = w->child("FB_Y_FAKTOR")->text().str();
                            if (c.typed)
                                w->child("FB_Y_MASKE")->set_text(c.typed);
                            w->child("FB_Y_OFFSET")->set_text("4.5");
                            w->child("FB_Y_FAKTOR")->set_text("");
                            GwEvent ok(GwCB_ACTIVATE);
                            w->child("PB_OK")->fire(ok);
                        });
        // go() returns 6 after the OK button and 15 after the cancel button, as the second half
        // shows.
        EXPECT_EQ(6, dlg.Core()->go());
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ("3.00000", factor);
        EXPECT_EQ(c.result, dlg.mask);
        // The x offset was not touched in the dialog and must come back unchanged beside the
        // edited values.
        EXPECT_DOUBLE_EQ(1.5, dlg.xOffset);
        EXPECT_DOUBLE_EQ(4.5, dlg.yOffset);
        EXPECT_DOUBLE_EQ(0.0, dlg.yFactor) << "an emptied factor reads as 0";
    }

    GwVwDOffset dlg("DF_OFFSET", testFrame());
    dlg.xOffset = 1.0, dlg.yOffset = 2.0, dlg.yFactor = 3.0, dlg.mask = 7;
    gwtest::respond("DF_OFFSET",
                    [](GwCore* w)
                    {
                        // Both fields are edited before cancelling, so the checks below prove that
                        // the edits are dropped and not merely that nothing was entered.
                        w->child("FB_X_OFFSET")->set_text("99");
                        w->child("FB_Y_MASKE")->set_text("0x1");
                        GwEvent cancel(GwCB_ACTIVATE);
                        w->child("PB_ABBRUCH")->fire(cancel);
                    });
    EXPECT_EQ(15, dlg.Core()->go());
    EXPECT_DOUBLE_EQ(1.0, dlg.xOffset) << "Cancel keeps the values";
    EXPECT_EQ(7u, dlg.mask);
    EXPECT_EQ(3.0, dlg.yFactor);
}

TEST(OffsetDialog, TheMaskFieldTakesHexadecimalDigitsOnlyAndBeepsAtTheRest)
{
    Responder r;
    int beeps = 0;
    // The hook replaces the sound by a counter. It refers to a local variable and therefore must
    // be removed before the test ends.
    pf::set_beep_hook([&](unsigned, unsigned) { ++beeps; });
    GwVwDOffset dlg("DF_OFFSET", testFrame());
    std::vector<std::pair<char, int>> answers;
    gwtest::respond("DF_OFFSET",
                    [&](GwCore* w)
                    {
                        GwCore* mask = w->child("FB_Y_MASKE");
                        // Six of the ten characters are hexadecimal digits; g, x, X and - are not,
                        // which gives the four beeps expected below.
                        for (char ch : std::string("09afAFgxX-"))
                        {
                            GwEvent k(GwCB_KEY);
                            k.set_key_char(ch);
                            // The handler's answer tells whether the key was taken: 1 for a digit
                            // the field accepts, 0 for a refused one.
                            answers.emplace_back(ch, mask->fire(k));
                        }
                        GwEvent cancel(GwCB_ACTIVATE);
                        w->child("PB_ABBRUCH")->fire(cancel);
                    });
    dlg.Core()->go();
    // Removed before the ASSERT below, which may leave the function while the hook still refers to
    // beeps.
    pf::set_beep_hook(nullptr);
    ASSERT_EQ(10u, answers.size());
    // isxdigit promises no more than a non-zero value for a match, so it is turned into 1 or 0
    // before comparing. The cast is needed because a negative char is not a valid argument.
    for (auto [ch, taken] : answers)
        EXPECT_EQ(std::isxdigit(static_cast<unsigned char>(ch)) ? 1 : 0, taken) << ch;
    EXPECT_EQ(4, beeps);
}

namespace
{
// Supplies a fixed parameter text for any axis. Its two lines end in carriage return and line feed
// and must appear as two list rows without them.
class ParameterOwner : public TestOwner
{
public:
    GwString ParameterText(const ODynQMCParameterPtrArray&) override { return "Stroke 200\r\nValve 3\r\n"; }
};
} // namespace

TEST(InfoWindow, ListsEachTracedAxisWithItsParametersAndConfiguration)
{
    ParameterOwner o;
    OAchsMessDaten d(&o);
    // Axis 2 is loaded before axis 0 on purpose, so that the list has to order the blocks by axis
    // and not by loading.
    ASSERT_EQ(1, d.LoadRawTrace(axis_dump_of(0x00050000), nullptr, 2));
    ASSERT_EQ(1, d.LoadRawTrace(axis_dump_of(0x00010000), nullptr, 0));
    GwVwMDA info("DF_MDA_WATCH", testFrame(), &d);
    ASSERT_TRUE(info.Core());
    info.Core()->show();
    GwCore* list = info.Core()->child("SL_MDA_INFO");
    const std::vector<std::string> got = items(list);
    // The configuration is listed in decimal: 0x00050000 is 5 * 65536 = 327680.
    const std::vector<std::string> block2 = {">>>>> Achse:\t2",
                                             "Stroke 200",
                                             "Valve 3",
                                             " ",
                                             "ulTraceVariablenAnzahl\t3",
                                             "ulTraceBloecke\t2",
                                             "ulTraceKonfiguration\t327680",
                                             "Triggerschwelle\t1",
                                             "Abtastzeit\t0.002",
                                             " ",
                                             " "};
    // Two axes with 11 rows each. The size must hold before the second block is cut out from row
    // 11 onwards.
    ASSERT_EQ(22u, got.size());
    EXPECT_EQ(">>>>> Achse:\t0", got[0]) << "axis 0 first";
    EXPECT_EQ(std::vector<std::string>(got.begin() + 11, got.end()), block2);
    EXPECT_EQ((std::vector<int>{35, 45}), list->tab_stops());
    gw_grab_png(info.Core(), TAM_BIN_DIR "/../tests/charts_info_window.png");

    info.SetData(nullptr);
    EXPECT_EQ(0, list->item_count()) << "no data empty the list";

    // the choice offers every open slot and shows the one chosen
    ODynAchsMessDatenPtrArray all(&o);
    // The online data are slot 0 and the added file becomes slot 1. Each holds a different axis, 1
    // or 3, so the first list row tells which slot is shown.
    all.Online()->LoadRawTrace(axis_dump_of(0x00010000), nullptr, 1);
    const int file = all.Add("/data/run.MDA");
    all.At(file)->LoadRawTrace(axis_dump_of(0x00010000), nullptr, 3);
    info.SetSlots(&all, 0);
    GwCore* choice = info.Core()->child("CB_MDA_DATEN");
    ASSERT_EQ(2, choice->item_count());
    EXPECT_EQ("[1] /data/run.MDA", choice->item_text(1).str());
    EXPECT_EQ(">>>>> Achse:\t1", items(list).at(0));
    ASSERT_TRUE(gwtest::pick(choice, 1));
    EXPECT_EQ(">>>>> Achse:\t3", items(list).at(0));
    // all was declared after info and is destroyed before it, so the window has to let go of the
    // slots here.
    info.SetSlots(nullptr, 0);
}

TEST(ChartLegend, NamesEveryCurveWithDataAndOnPaperAddsThePageHeader)
{
    std::vector<std::unique_ptr<ODynFloatObjArray>> keep;
    // A count of 0 gives a channel without samples, which is how the curve named empty is made;
    // its name must not reach the legend.
    auto channel = [&](int n)
    {
        keep.push_back(std::make_unique<ODynFloatObjArray>());
        for (int i = 0; i < n; ++i)
            keep.back()->values.push_back(static_cast<float>(i * i));
        return keep.back().get();
    };
    PCcVKGTamsioGrafik v(nullptr, "g", "t", 2);
    v.AddCurve(0, nullptr, channel(10))->SetName("X(0) pos");
    v.AddCurve(0, nullptr, channel(0))->SetName("X(0) empty");
    v.AddCurve(1, nullptr, channel(5))->SetName("Y(0) speed");
    struct Case
    {
        std::string legend;
        bool printing;
        std::vector<std::string> texts; // the legend's texts in drawing order
    };
    // A line break in the legend text starts a new line, and the text stands before the curve
    // names. The names follow axis by axis in the order the curves were added.
    const Case cases[] = {
        {"", false, {"X(0) pos", "Y(0) speed"}},
        {"Run 7\nafter tuning", false, {"Run 7", "after tuning", "X(0) pos", "Y(0) speed"}},
        {"", true, {"X(0) pos", "Y(0) speed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.legend + (c.printing ? " printed" : " on screen"));
        v.SetLegendText(c.legend);
        // Marks the legend as unplaced, so that each case has it placed anew instead of keeping
        // the place from the case before.
        v.LegendBox() = GwRectangle(-9999, 0, 0, 0);
        RecordingSurface s;
        if (c.printing)
            s.w = 4960, s.h = 3508, s.mx = s.my = 600;
        v.Paint(s, c.printing);
        std::vector<std::string> texts;
        std::vector<int> ys;
        std::string header;
        for (const Drawn& d : s.of("text"))
        {
            // The header is recognised by its beginning because the rest of it varies. Comparing
            // with the known names below keeps axis titles and tick labels out of the result.
            if (d.text.rfind("Tamsio / ", 0) == 0)
                header = d.text;
            for (const char* known : {"Run 7", "after tuning", "X(0) pos", "X(0) empty", "Y(0) speed"})
                if (d.text == known)
                {
                    texts.push_back(d.text);
                    ys.push_back(d.pts[0].y());
                }
        }
        EXPECT_EQ(c.texts, texts);
        for (std::size_t i = 1; i < ys.size(); ++i)
            EXPECT_GT(ys[i], ys[i - 1]) << "one line each";
        EXPECT_EQ(c.printing, !header.empty()) << "the page header only on paper";
        // The placement checks below hold for the screen layout, so the printed case stops here.
        if (c.printing)
            continue;
        // on the screen the legend stands in the plot's upper right corner
        const GwRectangle box = v.LegendBox(), plot = v.PlotRect();
        EXPECT_LE(box.x() + box.width(), plot.x() + plot.width());
        EXPECT_GE(box.y(), plot.y());
        EXPECT_GT(box.x(), plot.x() + plot.width() / 2);
    }
    // Day and month come before the year, and single digits are padded to two, so 9, 5, 1 becomes
    // 09:05:01.
    EXPECT_EQ("Tamsio /   - \t07.03.2026   09:05:01", PCcVKGTamsioGrafik::HeaderText(7, 3, 2026, 9, 5, 1));
}

TEST(StandardCharts, AxesAndCurvesAreTitledFromTheirChannels)
{
    TestOwner catalogue;
    PDCcKGTamsioGrafik app(nullptr, nullptr, nullptr);
    // The catalogue names variable 2 "v2" and so on. It has to be set before the file is loaded
    // for the channels to carry those names.
    app.Halter().SetKatalog(&catalogue.cat);
    const std::string dump = std::string(TAM_BIN_DIR) + "/../tests/charts_titles_axis.tmp";
    {
        // Binary mode keeps bytes that look like line ends unchanged on platforms that translate
        // them, and closing the file puts the buffered data on disk before it is loaded.
        std::FILE* f = std::fopen(dump.c_str(), "wb");
        ASSERT_TRUE(f);
        const std::string raw = axis_dump_of(0x00010000);
        std::fwrite(raw.data(), 1, raw.size(), f);
        std::fclose(f);
    }
    // The axes to load are given as a bit mask: 1 << 2 selects axis 2, which the curve names show
    // as Z.
    ASSERT_NE(0, app.LoadTraceFile(dump, nullptr, 1 << 2, nullptr)) << "axis Z";
    // The expected units are read from the loaded channels, since the variant in them is not
    // chosen by this test. The brackets are added by the axis titles.
    const std::string unit2 = "[" + app.GetChannel(0, 2, 2)->unit + "]",
                      unit3 = "[" + app.GetChannel(0, 2, 3)->unit + "]";
    struct Case
    {
        StandardGraph g;
        const char *title, *xLabel, *yLabel, *curve;
        std::string xUnit, yUnit;
    };
    // Against time the x axis is titled Time in seconds and the variable goes on y. In the last
    // row both axes are variables: v2, the position, gives the x axis its label and unit, and v3,
    // the speed, gives those of y and the curve's name.
    const Case cases[] = {
        {StandardGraph::PositionOverTime, "Chart - s(t)", "Time", "v2", "Z(0) v2", "[s]", unit2},
        {StandardGraph::AccelerationOverTime, "Chart - a(t)", "Time", "v4", "Z(0) v4", "[s]",
         "[" + app.GetChannel(0, 2, 4)->unit + "]"},
        {StandardGraph::SpeedOverPosition, "Chart - v(s)", "v2", "v3", "Z(0) v3", unit2, unit3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        PCcVKGrafik* v = app.ShowStandard(c.g, 2);
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(c.title, v->Title());
        EXPECT_EQ(c.xLabel, v->XAxis()->Label());
        EXPECT_EQ(c.xUnit, v->XAxis()->Unit());
        EXPECT_EQ(c.yLabel, v->YAxis(0)->Label());
        EXPECT_EQ(c.yUnit, v->YAxis(0)->Unit());
        EXPECT_EQ(c.curve, v->YAxis(0)->CurveAt(0)->Name());
    }
    std::remove(dump.c_str());
}
