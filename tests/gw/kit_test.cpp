// The GUI kit against a small description file: loading, callbacks, languages, boxes, modal loops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWindow>
#include <QFileDialog>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gw/gwcore.h"
#include "gw/gwfield.h"
#include "gw/gwfilter.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "tests/support/kit_environment.h"

namespace
{
// Acts as the user of dialogs, boxes, menus and windows loaded by name, and checks what the kit
// returns and reports. Fixture tests share one resource manager, while the test of bad files makes
// its own. kTable ties callback names to the functions here, which end a modal loop by setting a
// result and hiding the window. An answer must be queued before go(), because go() runs the loop
// and returns only when it has ended. Kit::SetUp resets language and responder, so no fixture test
// depends on what another left. GoogleTest owns the environment registered here.
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new tamtest::KitEnvironment("gw_tests"));

// These outlive a single test, so a test that checks the counts sets them to zero first.
int g_showCount = 0;
int g_okCount = 0;
std::string g_lastControl;

int DemoShow(GwCore*, GwEvent*, const GwUD&)
{
    ++g_showCount;
    return 1;
}
// Notes which control fired and then ends the dialog's loop. The result is set before hide(), so
// it is in place when the loop ends and go() returns 6.
int DemoOk(GwCore* c, GwEvent*, const GwUD&)
{
    ++g_okCount;
    g_lastControl = c->id().c_str();
    GwCore* f = c->frame();
    f->set_result(6);
    f->hide();
    return 1;
}
// Ends the loop the same way as DemoOk but with 15, and counts nothing, so a test can tell the two
// buttons apart by the result alone.
int DemoCancel(GwCore* c, GwEvent*, const GwUD&)
{
    GwCore* f = c->frame();
    f->set_result(15);
    f->hide();
    return 1;
}
// The names must match those in the description file letter for letter. The pair of nulls closes
// the table, which is handed over without a count.
const GwFuncDesc kTable[] = {{"Demo::Show_CB", DemoShow},
                             {"Demo::Ok_CB", DemoOk},
                             {"Demo::Cancel_CB", DemoCancel},
                             {nullptr, nullptr}};

std::string data(const char* f)
{
    return std::string(TAM_TEST_DATA) + "/" + f;
}

// Gives each test the loaded description, a known language and a responder with nothing queued.
class Kit : public ::testing::Test
{
protected:
    // The static's initialiser runs on first use only, so demo.cgw is read and the callback table
    // registered once for all tests of the fixture. A failure to read it is therefore reported in
    // whichever test comes first.
    static GwRcMgr* mgr()
    {
        static GwRcMgr* m = []
        {
            GwRcMgr* r = gw_def_mgr();
            EXPECT_EQ(1, r->use(data("demo.cgw").c_str())) << r->last_error();
            r->use_func_desc(kTable);
            return r;
        }();
        return m;
    }
    void SetUp() override
    {
        // The language test leaves 33 set. Without this line the tests after it would load their
        // dialogs in that language.
        mgr()->set_language(1);
        gwtest::reset();
        gwtest::enable(true);
    }
    void TearDown() override { gwtest::enable(false); }
};

// The stream is a temporary, so the file is written and closed by the end of that statement and
// the caller can read the path at once. A file of the same name is replaced.
std::string write_temp(const char* name, const std::string& body)
{
    std::string p = std::string("/tmp/gwtest_") + name;
    std::ofstream(p) << body;
    return p;
}
} // namespace

// The expected values restate what demo.cgw says of DF_DEMO, so a change to the dialog there has
// to be made here too.
TEST_F(Kit, DialogLoadsWithItsNamedControls)
{
    GwCore* dlg = mgr()->load(nullptr, "DF_DEMO", 1);
    ASSERT_NE(nullptr, dlg);
    EXPECT_TRUE(dlg->is_subclass(GwDIALOGFRAME_CLASS));
    EXPECT_STREQ("Axis limits", dlg->title().c_str());
    EXPECT_STREQ("HLP_DF_DEMO", dlg->help_id().c_str());
    for (const char* n : {"EB_NAME", "FB_MAX_V", "CB_TYP", "TB_AKTIV", "TC_SEITEN", "TP_ANALOG", "SL_LISTE",
                          "ST_TABELLE", "PB_OK", "PB_ABBRUCH"})
        EXPECT_NE(nullptr, dlg->child(n)) << n;
    // A name that is not in the dialog gives null, so callers can ask for a control that may be
    // absent.
    EXPECT_EQ(nullptr, dlg->child("PB_NOTHERE"));

    GwCore* fb = dlg->child("FB_MAX_V");
    EXPECT_TRUE(fb->is_subclass(GwFMTEDITBUTTON_CLASS));
    EXPECT_EQ(GwFMT_FLOAT, fb->format_type());
    EXPECT_EQ(2, fb->precision());
    EXPECT_STREQ("mm/s", fb->suffix().c_str());
    EXPECT_EQ(1, dlg->child("TB_AKTIV")->value());
    EXPECT_EQ(2, dlg->child("CB_TYP")->item_count());

    GwCore* table = dlg->child("ST_TABELLE");
    char buf[32];
    ASSERT_EQ(1, table->item_string(1, buf, sizeof buf, 1));
    EXPECT_STREQ("two", buf);
    // Positions count from 0, and a text that is not found gives -1.
    EXPECT_EQ(0, table->item_pos("1", 0));
    EXPECT_EQ(-1, table->item_pos("3", 0));
    // the item buffer is never overrun
    ASSERT_EQ(1, table->item_string(0, buf, 3, -1));
    // With a size of 3 the text is cut to two characters and the terminating zero takes the third
    // place.
    EXPECT_EQ(2u, std::string(buf).size());

    // a control finds its window; a page knows its place
    EXPECT_EQ(dlg, dlg->child("SL_LISTE")->frame());
    EXPECT_EQ(1, dlg->child("TP_ANALOG")->order());
    EXPECT_EQ(2, dlg->child("TC_SEITEN")->page_count());
    // A page that is not considered drops out of the count, here from 2 to 1, but stays a child of
    // the dialog: it is found by name again below and put back.
    dlg->child("TP_ANALOG")->set_considered(0);
    EXPECT_EQ(1, dlg->child("TC_SEITEN")->page_count());
    dlg->child("TP_ANALOG")->set_considered(1);
    EXPECT_EQ(2, dlg->child("TC_SEITEN")->page_count());
    mgr()->free(dlg);
}

// The whole path of a named callback: the queued answer presses PB_OK inside go(), the name in the
// description leads to DemoOk, and the result set there is what go() returns.
TEST_F(Kit, NamedCallbackReachesTheRegisteredFunctionAndEndsTheLoop)
{
    GwCore* dlg = mgr()->load(nullptr, "DF_DEMO", 1);
    ASSERT_NE(nullptr, dlg);
    g_showCount = g_okCount = 0;
    gwtest::respond_button("DF_DEMO", "PB_OK");
    EXPECT_EQ(6, dlg->go());
    EXPECT_EQ(1, g_okCount);
    EXPECT_EQ("PB_OK", g_lastControl);
    // Showing may be heard more than once, so only the lower bound is checked.
    EXPECT_GE(g_showCount, 1);

    // The same dialog runs a second time after being hidden, and its new result replaces the
    // earlier 6.
    gwtest::respond_button("DF_DEMO", "PB_ABBRUCH");
    EXPECT_EQ(15, dlg->go());
    mgr()->free(dlg);
}

// With no answer queued, go() gives -1 and the window's name is put on the unanswered list, so a
// forgotten answer cannot hang the test run.
TEST_F(Kit, UnansweredModalLoopEndsAtOnceInTests)
{
    GwCore* dlg = mgr()->load(nullptr, "DF_INNER", 1);
    EXPECT_EQ(-1, dlg->go());
    ASSERT_EQ(1u, gwtest::unanswered().size());
    EXPECT_EQ("DF_INNER", gwtest::unanswered()[0]);
    mgr()->free(dlg);
}

// An unknown callback name does not stop the load. The dialog still comes back, and the name
// appears both in the last error, together with the file, and in the manager's list.
TEST_F(Kit, UnknownCallbackNameIsReportedAtLoad)
{
    GwCore* dlg = mgr()->load(nullptr, "DF_UNKNOWN_CB", 1);
    ASSERT_NE(nullptr, dlg);
    EXPECT_NE(std::string::npos, mgr()->last_error().find("Nobody::Knows_CB")) << mgr()->last_error();
    EXPECT_NE(std::string::npos, mgr()->last_error().find("demo.cgw:")) << mgr()->last_error();
    bool listed = false;
    for (auto& u : mgr()->unresolved_callbacks())
        listed |= u.find("Nobody::Knows_CB") != std::string::npos;
    EXPECT_TRUE(listed);
    mgr()->free(dlg);
}

// Only 49 has a text of its own in DF_SPRACHE; 1 and 33 get the neutral one. The language is set
// before each load because the load picks the variant.
TEST_F(Kit, LanguageVariantIsChosenAndFallsBackToNeutral)
{
    struct Case
    {
        int lang;
        const char* text;
    } cases[] = {{49, "deutsch"}, {1, "neutral"}, {33, "neutral"}};
    for (auto& c : cases)
    {
        mgr()->set_language(c.lang);
        EXPECT_EQ(c.lang, mgr()->language());
        GwCore* d = mgr()->load(nullptr, "DF_SPRACHE", 1);
        ASSERT_NE(nullptr, d);
        EXPECT_STREQ(c.text, d->child("LB_TEXT")->text().c_str()) << c.lang;
        mgr()->free(d);
    }
}

TEST_F(Kit, MessageBoxAnswersWithTheResponderAndKeepsItsDescription)
{
    GwCore* box = mgr()->load(nullptr, "MX_I_017", 1);
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->is_subclass(GwMESSAGEBOX_CLASS));
    // 0x20008 is the bits 0x20000 and 0x8, whose results are 18 and 9 in the button table tested
    // below.
    EXPECT_EQ(0x20008, box->buttons());
    EXPECT_STREQ("HLP_MX_I_017", box->help_id().c_str());
    // The loaded text is a format with a place for the device name. It is filled in first and then
    // put back into the box, which shows it as it stands.
    std::string filled = gw_format(box->text().c_str(), {"/dev/ttyS0"});
    EXPECT_EQ("The controller does not answer on /dev/ttyS0.\nRetry?", filled);
    box->set_text(filled.c_str());
    // the retry button gives 9, as the kit's button table says
    gwtest::respond_button("MX_I_017", "PB_9");
    EXPECT_EQ(9, box->go());
    // The log keeps the text as the box showed it, so this proves that the filled text was used
    // and not the one from the description.
    ASSERT_FALSE(gwtest::log().empty());
    EXPECT_EQ(filled, gwtest::log().back().text);

    // 0x14200 is 0x10000, 0x4000 and 0x200, with the results 15, 17 and 10. PB_17 is thus the
    // button of bit 0x4000: the number in a button's name is its result.
    box->set_buttons(0x14200);
    gwtest::respond_button("MX_I_017", "PB_17");
    EXPECT_EQ(17, box->go());
    gwtest::respond_result("MX_I_017", 15);
    EXPECT_EQ(15, box->go());
    mgr()->free(box);
}

// Events processed until `done` holds or the limit passes.
bool wait_with_events(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before any event is processed, so one that already holds returns at
    // once, whatever the limit.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // The call returns when no event is pending, or after about 5 ms if more keep coming, so
        // the condition and the limit are looked at often.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A box answered at once may be gone before the activation of its showing arrives, or be the
// active window when it goes: either way the activation ends on the window the box belongs to, so
// the keys and the focus stay in the application.
TEST_F(Kit, AnAnsweredBoxLeavesItsWindowActive)
{
    GwCore* owner = mgr()->load(nullptr, "DF_DEMO", 1);
    ASSERT_NE(nullptr, owner);
    owner->show();
    auto* ownerWidget = static_cast<QWidget*>(owner->window());
    // The owner has to be active before a box opens. Otherwise its own late activation could be
    // taken for its return after the box.
    ASSERT_TRUE(wait_with_events([&] { return QApplication::activeWindow() == ownerWidget; },
                                 std::chrono::milliseconds(10000)));
    bool boxActivated = false;
    // Qt passes null when no window of the application has the focus, so null is not counted. Any
    // window other than the owner's is taken to be the box.
    auto seen = QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
                                 [&](QWindow* w) { boxActivated |= w && w != ownerWidget->windowHandle(); });
    struct Case
    {
        // The cases are a box answered at once and kept, one answered at once and freed, and one
        // answered only when active and then freed.
        bool answerOnceActive, freed;
    } cases[] = {{false, false}, {false, true}, {true, true}};
    for (const Case& c : cases)
    {
        boxActivated = false;
        GwCore* box = mgr()->load(owner, "MX_I_017", 1);
        ASSERT_NE(nullptr, box);
        if (c.answerOnceActive)
            gwtest::respond("MX_I_017",
                            [&](GwCore* b)
                            {
                                // This wait runs inside the box's own modal loop, so the box is
                                // the active window by the time its button is pressed.
                                wait_with_events([&] { return boxActivated; },
                                                 std::chrono::milliseconds(10000));
                                b->child("PB_9")->fire(GwCB_ACTIVATE);
                            });
        else
            gwtest::respond_result("MX_I_017", 9);
        EXPECT_EQ(9, box->go());
        // Freeing comes before the wait on purpose: in the second case the activation of the box
        // may still be on its way when the box goes.
        if (c.freed)
            mgr()->free(box);
        // All three conditions are needed. Without boxActivated the wait could end before the
        // box's late activation arrives, while the owner is still active from before.
        EXPECT_TRUE(wait_with_events(
            [&] { return boxActivated && QApplication::activeWindow() == ownerWidget && gw_has_focus(); },
            std::chrono::milliseconds(10000)))
            << "answered " << (c.answerOnceActive ? "once active" : "at once") << ", box "
            << (c.freed ? "freed" : "kept hidden");
        if (!c.freed)
            mgr()->free(box);
    }
    // The connection has no context object and its lambda refers to locals of this test, so it
    // must be cut before they go out of scope.
    QObject::disconnect(seen);
    owner->hide();
    mgr()->free(owner);
}

// Each bit is looked up alone. Results need not be unique: 0x20 and 0x80 both give 8, so a result
// does not always tell which bit was pressed.
TEST(KitButtons, TableGivesEachBitItsResult)
{
    struct Case
    {
        int bit, result;
    } cases[] = {{0x1, 1},  {0x2, 2},    {0x8, 9},     {0x10, 11},    {0x20, 8},
                 {0x80, 8}, {0x200, 10}, {0x4000, 17}, {0x10000, 15}, {0x20000, 18}};
    for (auto& c : cases)
        EXPECT_EQ(c.result, gw_button_result(c.bit)) << std::hex << c.bit;
}

// The conversions are checked for number and type against the arguments. If they do not fit, the
// format comes back unchanged, with no part of it filled in.
TEST(KitFormat, ConversionsAreCheckedAgainstTheArguments)
{
    struct Case
    {
        const char* fmt;
        std::vector<GwFmtArg> args;
        const char* expect;
    } cases[] = {
        {"Program %d of %d", {3, 10}, "Program 3 of 10"},
        {"%1.2f bar", {2.5}, "2.50 bar"},
        {"%s: %5.1f%%", {"Axis", 12.345}, "Axis:  12.3%"},
        {"%s and %s", {"one"}, "%s and %s"}, // too few arguments: the text as it is
        {"%s", {42}, "%s"},                  // a number for a string
        {"%d", {"text"}, "%d"},              // a string for a number
        {"%n", {1}, "%n"},                   // never written through
        {"no conversions", {}, "no conversions"},
        {"100%%", {}, "100%"},
        {"%x", {255}, "ff"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.expect, gw_format(c.fmt, c.args)) << c.fmt;
    // A long argument must come through whole: 5000 characters and the "!" give 5001.
    std::string big(5000, 'a');
    EXPECT_EQ(big + "!", gw_format("%s!", {big}));
}

namespace
{
// Filled by both loops in the order in which they return.
std::vector<std::string> g_order;
}

// The inner loop runs to its end inside the outer one's responder. Its 6 comes from DemoOk and is
// noted before the outer dialog gets its 15.
TEST_F(Kit, NestedModalLoopsReturnInOrder)
{
    GwCore* outer = mgr()->load(nullptr, "DF_DEMO", 1);
    GwCore* inner = mgr()->load(nullptr, "DF_INNER", 1);
    g_order.clear();
    gwtest::respond("DF_DEMO",
                    [inner](GwCore* w)
                    {
                        // Queued here, just before the inner loop starts, since that loop would
                        // otherwise end unanswered with -1.
                        gwtest::respond_button("DF_INNER", "PB_OK");
                        int r = inner->go();
                        g_order.push_back("inner " + std::to_string(r));
                        w->set_result(15);
                        w->hide();
                    });
    int r = outer->go();
    g_order.push_back("outer " + std::to_string(r));
    ASSERT_EQ(2u, g_order.size());
    EXPECT_EQ("inner 6", g_order[0]);
    EXPECT_EQ("outer 15", g_order[1]);
    mgr()->free(inner);
    mgr()->free(outer);
}

TEST_F(Kit, MenusToolBarsAndPopups)
{
    GwCore* frame = mgr()->load(nullptr, "AF_DEMO", 1);
    ASSERT_NE(nullptr, frame);
    GwCore* bar = frame->frame_child("MB_MENU");
    ASSERT_NE(nullptr, bar);
    GwCore* su = bar->child("SU_DATEI");
    ASSERT_NE(nullptr, su);
    GwCore* item = su->child("MI_NEU");
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(item->is_subclass(GwITEM_CLASS));
    GwCore* toggle = su->child("TI_TEST");
    EXPECT_TRUE(toggle->is_subclass(GwTOGGLEITEM_CLASS));
    // A toggle item does not count as a plain item, so code that wants both kinds has to ask for
    // both classes.
    EXPECT_FALSE(toggle->is_subclass(GwITEM_CLASS));
    toggle->set_value(1, 0);
    EXPECT_EQ(1, toggle->value());
    item->disable();
    EXPECT_EQ(0, item->is_enabled());
    EXPECT_NE(nullptr, frame->frame_child("MD_CLIENT"));

    GwCore* tb = mgr()->load(frame->frame_child("CN_BAR_I"), "TOB_DEMO", 1);
    ASSERT_NE(nullptr, tb);
    GwCore* btn = tb->child("TBT_NEU");
    ASSERT_NE(nullptr, btn);
    EXPECT_STREQ("New project", btn->tip_text().c_str());

    auto* pm = static_cast<GwPopupMenu*>(mgr()->load(nullptr, "PM_DEMO", 1));
    ASSERT_NE(nullptr, pm);
    // Static so that the lambda below can use it without a capture. The initialiser runs only
    // once, so the separate assignment clears the count if the test is repeated in one process.
    static int hits = 0;
    hits = 0;
    pm->child("MI_ZWEI")->set_callback(GwCB_ACTIVATE,
                                       GwCallback(
                                           [](GwCore*, GwEvent*, const GwUD&)
                                           {
                                               ++hits;
                                               return 1;
                                           }),
                                       GwUD());
    gwtest::respond_popup("MI_ZWEI");
    // go_at() returns the chosen item, and the item's own callback has run by then.
    EXPECT_EQ(pm->child("MI_ZWEI"), pm->go_at());
    EXPECT_EQ(1, hits);
    // Deleted in the reverse order of loading, the tool bar before the frame that holds it.
    delete pm;
    delete tb;
    delete frame;
}

// Choosing an entry opens the submenus above it from the outside in, and each sends its show event
// before the next step. An entry that is disabled at first can thus be enabled on the way to it.
TEST_F(Kit, OpeningASubmenuAtAnyDepthSendsItsShowEvent)
{
    GwCore* frame = mgr()->load(nullptr, "AF_DEMO", 1);
    ASSERT_NE(nullptr, frame);
    frame->show();
    gw_process_events();
    GwCore* bar = frame->frame_child("MB_MENU");
    GwCore* download = bar->child("SU_DOWNLOAD");
    GwCore* entry = bar->child("MI_PROJEKT_DOWNLOAD");
    ASSERT_NE(nullptr, download);
    ASSERT_NE(nullptr, entry);
    // Static for the lambdas without captures, and cleared by hand because a repeated run keeps
    // the old content.
    static std::vector<std::string> shown;
    static int chosen;
    shown.clear();
    chosen = 0;
    auto onShow = GwCallback(
        [](GwCore* c, GwEvent*, const GwUD&)
        {
            shown.push_back(c->id().c_str());
            // the owner enables the entry when its submenu opens, as the shell does for Download
            if (c->id() == "SU_DOWNLOAD")
                c->child("MI_PROJEKT_DOWNLOAD")->enable();
            return 1;
        });
    for (const char* s : {"SU_ONLINE", "SU_DOWNLOAD", "SU_TIEF", "SU_UPLOAD"})
        bar->child(s)->set_callback(GwCB_SHOW, onShow, GwUD());
    entry->set_callback(GwCB_ACTIVATE,
                        GwCallback(
                            [](GwCore*, GwEvent*, const GwUD&)
                            {
                                ++chosen;
                                return 1;
                            }),
                        GwUD());

    // The entry starts disabled, so the choice below works only because the show callback of
    // SU_DOWNLOAD enables it before it is reached.
    EXPECT_EQ(0, entry->is_enabled());
    EXPECT_TRUE(gwtest::choose(entry));
    EXPECT_EQ((std::vector<std::string>{"SU_ONLINE", "SU_DOWNLOAD"}), shown);
    EXPECT_EQ(1, chosen);

    // three levels down, each opening is heard once
    shown.clear();
    EXPECT_TRUE(gwtest::open_menu(bar->child("SU_TIEF")));
    EXPECT_EQ((std::vector<std::string>{"SU_ONLINE", "SU_DOWNLOAD", "SU_TIEF"}), shown);
    // Closed so that the next opening starts from the bar and its outer menu is heard again.
    gwtest::close_menus();

    // a disabled submenu does not open, and says nothing
    shown.clear();
    // The outer menu SU_ONLINE opens on the way and is heard, although the call as a whole reports
    // failure.
    EXPECT_FALSE(gwtest::open_menu(bar->child("SU_UPLOAD")));
    EXPECT_EQ((std::vector<std::string>{"SU_ONLINE"}), shown);
    gwtest::close_menus();
    delete frame;
}

TEST_F(Kit, TileKeepsEveryWindowInsideTheArea)
{
    GwCore* frame = mgr()->load(nullptr, "AF_DEMO", 1);
    ASSERT_NE(nullptr, frame);
    frame->set_dimension(GwDimension(800, 600));
    frame->show();
    GwCore* client = frame->frame_child("MD_CLIENT");
    ASSERT_NE(nullptr, client);
    // windows whose content wants more room than the area has, one of them maximised
    for (int n : {1, 2, 3, 5})
    {
        std::vector<GwCore*> wins;
        for (int i = 0; i < n; ++i)
        {
            GwCore* w = mgr()->load(client, "MF_GROSS", 1);
            ASSERT_NE(nullptr, w);
            w->show();
            wins.push_back(w);
        }
        // One maximised window would cover the area, so tile() has to bring it back to normal size
        // before placing it.
        wins.back()->maximize();
        gw_process_events();
        ASSERT_EQ(1, frame->tile());
        gw_process_events();
        // Read after the events are processed, when the layout has settled, so that windows and
        // area are compared in the same state.
        GwDimension room = client->dimension();
        long covered = 0;
        for (GwCore* w : wins)
        {
            GwRectangle r(w->position().x(), w->position().y(), w->dimension().width(),
                          w->dimension().height());
            EXPECT_GE(r.x(), 0) << n;
            EXPECT_GE(r.y(), 0) << n;
            EXPECT_LE(r.x() + r.width(), room.width()) << n;
            EXPECT_LE(r.y() + r.height(), room.height()) << n;
            EXPECT_GT(r.width(), 0) << n;
            // The cast comes before the multiplication, so the product is computed as a long.
            covered += (long)r.width() * r.height();
        }
        // the cells share the area without overlapping and leave none of it empty
        EXPECT_GE(covered, (long)room.width() * room.height() * 9 / 10) << n;
        // Every window lies inside the area, so a sum larger than the area would mean an overlap.
        // The lower bound leaves a tenth for borders and rounding: 800 by 600 pixels would need
        // 432000 of 480000 covered.
        EXPECT_LE(covered, (long)room.width() * room.height()) << n;
        for (GwCore* w : wins)
            mgr()->free(w);
    }
    delete frame;
}

TEST_F(Kit, FileSelectorsOpenWideEnoughForTheirNames)
{
    for (int save : {0, 1})
    {
        // Clears the log, so the single entry checked below belongs to this round. The responder
        // stays switched on.
        gwtest::reset();
        gwtest::respond_file("/tmp/x.prj");
        GwFileSelector fs(nullptr, "Open project", "*.prj", "/tmp", save);
        EXPECT_EQ(1, fs.go());
        EXPECT_STREQ("/tmp/x.prj", fs.file().c_str());
        ASSERT_EQ(1u, gwtest::log().size());
        EXPECT_GE(gwtest::log()[0].width, 720) << save;
    }
}

TEST_F(Kit, FileSelectorPatternsBecomeQtFiltersThatListTheFilesWhateverTheirCase)
{
    const struct
    {
        // Labels and patterns alternate between bars, and several patterns under one label are
        // parted by semicolons. A pattern without a label serves as its own. Each letter becomes a
        // bracket with both cases, so "mda" turns into "[mM][dD][aA]", while a bare "*" stays as
        // it is.
        const char* pattern;
        const char* filter;
    } cases[] = {
        {"(*.mda)|*.mda", "(*.mda) (*.[mM][dD][aA])"},
        {"*.MDA", "*.MDA (*.[mM][dD][aA])"},
        {"Text|*.txt;*.dat|All|*", "Text (*.[tT][xX][tT] *.[dD][aA][tT]);;All (*)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filter, gw_file_filter(c.pattern)) << c.pattern;

    char t[] = "/tmp/kit_filterXXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs the writable array above
    // and not a string literal.
    const std::string dir = mkdtemp(t);
    for (const char* f : {"a.mda", "b.MDA", "c.dat"})
        std::ofstream(dir + "/" + f) << "x";
    // the filter as the selector hands it to Qt, read back the way Qt's own list reads it
    QFileDialog dlg(nullptr, "t", QString::fromStdString(dir),
                    QString::fromStdString(gw_file_filter("(*.mda)|*.mda")));
    const QString selected = dlg.selectedNameFilter();
    // The label has brackets of its own, so the patterns start after the last opening one. The
    // closing bracket is cut off and the rest split at the spaces.
    const QStringList globs = selected.mid(selected.lastIndexOf('(') + 1).chopped(1).split(' ');
    const QStringList listed = QDir(QString::fromStdString(dir)).entryList(globs, QDir::Files, QDir::Name);
    EXPECT_EQ((QStringList{"a.mda", "b.MDA"}), listed);

    // several files at once come back joined by "|"
    gwtest::reset();
    gwtest::respond_file(dir + "/a.mda|" + dir + "/b.MDA");
    // The last argument, 2, asks for several files; the test above uses 0 and 1 there.
    GwFileSelector fs(nullptr, "Open", "(*.mda)|*.mda", dir.c_str(), 2);
    EXPECT_EQ(1, fs.go());
    ASSERT_EQ(1u, gwtest::log().size());
    EXPECT_EQ("(*.mda) (*.[mM][dD][aA])", gwtest::log()[0].filter);
    EXPECT_EQ(dir + "/a.mda|" + dir + "/b.MDA", fs.file().str());
}

TEST_F(Kit, EditableChoiceKeepsATextOfItsOwnBesideItsList)
{
    GwCore* dlg = mgr()->load(nullptr, "DF_DEMO", 1);
    ASSERT_NE(nullptr, dlg);
    GwCore* port = dlg->child("CB_PORT");
    ASSERT_NE(nullptr, port);
    // code refills the list, then puts the setting back, which need not be in it
    port->delete_all_items();
    for (const char* p : {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"})
        port->add_item(p);
    // A text that is not in the list becomes the value without being added: the count stays 3 and
    // no item is selected.
    port->set_text("/tmp/qmc400");
    EXPECT_STREQ("/tmp/qmc400", port->text().c_str());
    EXPECT_EQ(3, port->item_count());
    EXPECT_EQ(-1, port->selected_item());
    // choosing from the list gives the item's text
    port->select_item(2);
    EXPECT_STREQ("/dev/ttyUSB0", port->text().c_str());
    EXPECT_EQ(2, port->selected_item());
    // a text typed over a chosen item is the value, and no item counts as chosen
    port->set_text("/dev/ttyACM0");
    EXPECT_STREQ("/dev/ttyACM0", port->text().c_str());
    EXPECT_EQ(-1, port->selected_item());
    // The typed text has not been added to the list either, so a search for it finds nothing.
    EXPECT_EQ(-1, port->item_pos("/dev/ttyACM0"));
    mgr()->free(dlg);
}

TEST_F(Kit, BadDescriptionFilesAreRefusedWithFileLineAndReason)
{
    // a dialog, rows inside it and a button in the innermost: 64 levels below <cgw> load, 65 do not
    auto nested = [](int rows)
    {
        // The dialog and the button count as a level each. 62 rows therefore make 64 levels, which
        // load, and 63 rows make 65, which do not.
        std::string b = "<cgw>\n<dialog name=\"DF_TIEF\">\n";
        for (int i = 0; i < rows; ++i)
            b += "<row>\n";
        b += "<control name=\"PB_A\"/>\n";
        for (int i = 0; i < rows; ++i)
            b += "</row>\n";
        return b + "</dialog>\n</cgw>\n";
    };
    std::string deep = nested(63);
    {
        GwRcMgr m;
        EXPECT_EQ(1, m.use(write_temp("deep64.cgw", nested(62)).c_str())) << m.last_error();
    }
    struct Case
    {
        const char* name;
        const char* body;
        // Left empty for the syntax error, where only the file and the line are checked and not
        // the wording of the message.
        const char* reason;
        int line;
    } cases[] = {
        {"syntax.cgw", "<cgw>\n<dialog name=\"DF_A\">\n<control name=\"PB_A\">\n</dialog>\n</cgw>\n", "", 4},
        {"kind.cgw", "<cgw>\n<dialog name=\"DF_B\">\n<control name=\"QQ_X\"/>\n</dialog>\n</cgw>\n",
         "unknown control kind", 3},
        {"kind2.cgw",
         "<cgw>\n<dialog name=\"DF_C\">\n<control name=\"PB_X\" kind=\"wheel\"/>\n</dialog>\n</cgw>\n",
         "unknown control kind", 3},
        {"dup.cgw", "<cgw>\n<dialog name=\"DF_D\"/>\n<dialog name=\"DF_D\"/>\n</cgw>\n",
         "duplicate resource name", 3},
        {"dupctl.cgw",
         "<cgw>\n<dialog name=\"DF_E\">\n<control name=\"PB_A\"/>\n<control "
         "name=\"PB_A\"/>\n</dialog>\n</cgw>\n",
         "duplicate control name", 4},
        {"elem.cgw", "<cgw>\n<widget name=\"X\"/>\n</cgw>\n", "unknown element", 2},
        {"grid0.cgw",
         "<cgw>\n<dialog name=\"DF_G\">\n<grid columns=\"0\">\n<control "
         "name=\"PB_A\"/>\n</grid>\n</dialog>\n</cgw>\n",
         "<grid> needs a positive number of columns", 3},
        {"gridneg.cgw", "<cgw>\n<dialog name=\"DF_G\">\n<grid columns=\"-3\"/>\n</dialog>\n</cgw>\n",
         "<grid> needs a positive number of columns", 3},
        {"gridtext.cgw", "<cgw>\n<dialog name=\"DF_G\">\n<grid columns=\"two\"/>\n</dialog>\n</cgw>\n",
         "<grid> needs a positive number of columns", 3},
        {"deep.cgw", deep.c_str(), "elements nest deeper than 64 levels", 66},
    };
    for (auto& c : cases)
    {
        // A fresh manager for each file, so that neither the shared one nor the next case sees
        // what this one left.
        GwRcMgr m;
        std::string p = write_temp(c.name, c.body);
        EXPECT_EQ(0, m.use(p.c_str())) << c.name;
        // The message must begin with path, line and reason, for example "/tmp/gwtest_dup.cgw:3:
        // duplicate resource name". Finding it at position 0 makes sure that nothing stands before
        // it.
        std::string want = p + ":" + std::to_string(c.line) + ": " + c.reason;
        EXPECT_EQ(0u, m.last_error().find(want)) << c.name << ": " << m.last_error();
        // A file is taken whole or not at all: in dup.cgw the first dialog is sound, yet it is not
        // kept either.
        EXPECT_EQ(0u, m.resource_names().size()) << c.name;
    }
    GwRcMgr m;
    EXPECT_EQ(0, m.use("/tmp/gwtest_no_such_file.cgw"));
    EXPECT_NE(std::string::npos, m.last_error().find("cannot be read"));
    // An unknown name and a null name both give null, so the caller has to check what load()
    // returns.
    EXPECT_EQ(nullptr, mgr()->load(nullptr, "DF_DOES_NOT_EXIST", 1));
    EXPECT_EQ(nullptr, mgr()->load(nullptr, nullptr, 1));
}

TEST_F(Kit, DatabaseValuesBitmapsAndFonts)
{
    EXPECT_STREQ("", mgr()->database_value("TestTool").c_str());
    // The name is resolved to what the description gives for it, here an icon of the desktop theme
    // and not a path.
    EXPECT_EQ("theme:document-new", mgr()->bitmap_file("BM_NEU"));
    EXPECT_EQ("Sans,8", mgr()->font_form("MS_SANS_SERIF8"));
}

TEST_F(Kit, ScreenshotOfTheDemoDialog)
{
    GwCore* dlg = mgr()->load(nullptr, "DF_DEMO", 1);
    ASSERT_NE(nullptr, dlg);
    dlg->show();
    // Lets the dialog finish its layout and painting before the picture is taken.
    gw_process_events();
    // the tests run in the build tree's tests folder
    std::string out = "demo_dialog.png";
    EXPECT_EQ(1, gw_grab_png(dlg, out.c_str()));
    // Guards against a dialog that collapsed because its layout was not applied.
    EXPECT_GT(dlg->dimension().width(), 100);
    dlg->hide();
    mgr()->free(dlg);
}
