// The application framework: counts, views, callbacks, dialogs, menus, tool bar, status line.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/gwvwdialog.h"
#include "framework/korvanappl.h"
#include "framework/menubar.h"
#include "framework/odynarray.h"
#include "framework/pcontrol.h"
#include "framework/popupmenu.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "gw/gwtest.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "tests/support/kit_environment.h"
#include "tests/support/wait_events.h"

namespace
{
// Runs once for the whole test program, before the first test: it answers message boxes, loads the
// resource file that the windows, menus and dialogs below are loaded from by name, and registers
// the two callback tables. Tests find this state ready and do not set it up again.
class FwEnv : public tamtest::KitEnvironment
{
public:
    FwEnv() : KitEnvironment("framework_tests") {}
    void SetUp() override
    {
        KitEnvironment::SetUp();
        // boxes of the platform (the fatal message) are answered, never shown
        pf::set_box_responder([](const std::string&, const std::string&) { return pf::IDOK; });
        GwRcMgr* m = gw_def_mgr();
        // A fatal failure here leaves SetUp at once, so the callback tables and the text lookup
        // stay unset, and GoogleTest then runs none of the tests.
        ASSERT_EQ(1, m->use(TAM_TEST_DATA "/fw.cgw")) << m->last_error();
        m->use_func_desc(MainCallbackTable);
        m->use_func_desc(HardwareCallbackTable);
        // Turns a help number into a text that can be predicted: 100 becomes "help 100". The
        // status line puts a space in front, which is why the menu tests expect " help 100".
        PSetTextLookup([](int n) { return GwString(("help " + std::to_string(n)).c_str()); });
    }
};
// The initialiser runs before main, so the environment is registered in time without a main of its
// own. GoogleTest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new FwEnv);

// A concept that writes down what reaches it. Both vectors grow together, so the same index in ids
// and reasons belongs to one call; a call without an event is noted with reason -1.
struct Recorder : PDCcKorvan
{
    std::vector<int> ids;
    std::vector<int> reasons;
    void ControlAktiviert(int id, GwCore*, GwEvent* e, const GwUD&) override
    {
        ids.push_back(id);
        reasons.push_back(e ? e->reason() : -1);
    }
};

// Resets the kit's test hooks before each test and switches them on only for its duration, so an
// answer prepared by one test cannot be used up by the next.
class Fw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gwtest::reset();
        gwtest::enable(true);
    }
    void TearDown() override { gwtest::enable(false); }
};

// Fires the event at the control directly, without mouse or keyboard. It does not change the
// control's value, so a toggle fired this way with GwCB_VALUE still holds the value it had.
void activate(GwCore* c, int reason = GwCB_ACTIVATE)
{
    GwEvent e(reason);
    c->fire(e);
}
} // namespace

// ---- counts guard deletion -----------------------------------------------------------------------

TEST(FwCounts, ConceptBasics)
{
    PDCcKorvan c;
    EXPECT_STREQ("?", c.Name().c_str());
    EXPECT_EQ(0x1c0d, c.Flags());
    // AddRef and Release return the count after the change. It has to be back at 0 when c goes out
    // of scope, because destroying a concept that is still referenced ends the process, as the
    // death tests below check.
    EXPECT_EQ(1, c.AddRef());
    EXPECT_EQ(0, c.Release());
    EXPECT_EQ(0, c.IsValid()); // no view, though flag 1 is set
    EXPECT_EQ(0x1c0d, c.Mark());
    EXPECT_EQ(0x1c0d, c.Flags());
    PIntfObj o(0x4d);
    EXPECT_EQ(1, o.IncUseCount());
    EXPECT_EQ(0, o.DecUseCount());
}

TEST(FwCountsDeathTest, DeletingWhatIsStillReferencedEndsTheProcess)
{
    // The threadsafe style starts the test program anew for the child instead of only forking,
    // which is unreliable once other threads run. The global environment is set up again in that
    // child, so the box of the fatal message is answered there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child has to exit by itself with code 3; an abort or a signal would not match. The text
    // is a regular expression matched against stderr, hence the escaped full stop.
    EXPECT_EXIT(
        {
            auto* c = new PDCcKorvan(0x1c0d, "Projekt");
            c->AddRef();
            delete c;
        },
        ::testing::ExitedWithCode(3), "Projekt -> Delete PDomCnpt still referenced\\.");
    // The copy starts with the count of 1 it took from c. Release brings c down to 0, so delete c
    // passes; the copy is destroyed at the closing brace with its count still at 1, and that ends
    // the process. The "?" is the name of a concept created without one.
    EXPECT_EXIT(
        {
            auto* c = new PDCcKorvan;
            c->AddRef();
            PDCcKorvan copy(*c); // carries the count
            c->Release();
            delete c;
        },
        ::testing::ExitedWithCode(3), "\\? -> Delete PDomCnpt still referenced\\.");
    EXPECT_EXIT(
        {
            auto* o = new PIntfObj(0x4d);
            o->IncUseCount();
            delete o;
        },
        ::testing::ExitedWithCode(3), "Delete PIntfObj still referenced\\.");
    // Asking a view without a concept for its application ends the process instead of returning
    // null, so callers get no null pointer to check for.
    EXPECT_EXIT(
        {
            PCcVKorvan v(nullptr);
            v.KorvanApplication();
        },
        ::testing::ExitedWithCode(3), "Premature Reference of KorvanAppl-Object\\.");
}

// ---- application object and main view -------------------------------------------------------------

namespace
{
struct TestMain : KMainVw
{
    TestMain(KorvanAppl* a) : KMainVw(a, GwString("AF_MAIN")) {}
    int menuEvents = 0;
    // Counts the event and then hands it to the base class, whose handling and answer stay as they
    // are.
    int MenuEvent(GwCore* item, GwEvent* e, const GwUD& ud) override
    {
        ++menuEvents;
        return KMainVw::MenuEvent(item, e, ud);
    }
};
} // namespace

TEST(FwAppl, ArgumentsProgramDirectoryAndLink)
{
    // Static and writable: argv needs char* rather than const char*, and the strings outlive the
    // application object even if it keeps the pointers.
    static char a0[] = "/opt/tamsio/tamsio";
    static char a1[] = "demo.prj";
    static char* argv[] = {a0, a1, nullptr};
    {
        // The inner blocks fix the order of destruction, so that what each object undoes can be
        // checked right after it has gone: first the main view, then the application.
        KorvanAppl app(2, argv);
        EXPECT_EQ(&app, KorvanAppl::Instance());
        EXPECT_STREQ("/opt/tamsio/tamsio", app.Argument(0).c_str());
        EXPECT_STREQ("demo.prj", app.Argument(1).c_str());
        // An index equal to the argument count or below zero gives an empty text, so callers may
        // ask for an argument without checking the count first.
        EXPECT_STREQ("", app.Argument(2).c_str());
        EXPECT_STREQ("", app.Argument(-1).c_str());
        pf::set_program_path("/opt/tamsio/tamsio");
        // The directory keeps its closing slash, so a file name can be appended to it directly.
        EXPECT_STREQ("/opt/tamsio/", app.ProgramDirectory().c_str());
        pf::set_program_path("");
        EXPECT_EQ(0, app.IsValid());
        {
            // Creating the main view links both sides: the view takes a reference on the
            // application, the application a use of the view, and flag 0x8 is set. The application
            // counts as valid only while this link stands.
            TestMain main(&app);
            EXPECT_EQ(&main, app.MainView());
            EXPECT_EQ(1, app.RefCount());
            EXPECT_EQ(1, main.UseCount());
            EXPECT_TRUE(app.Flags() & 0x8);
            EXPECT_EQ(1, app.IsValid());
        }
        // The view undoes the link when it is destroyed. The application must therefore outlive
        // its main view; the other way round it would go while its count is still 1.
        EXPECT_EQ(0, app.RefCount());
        EXPECT_FALSE(app.Flags() & 0x8);
        EXPECT_EQ(nullptr, app.MainView());
    }
    EXPECT_EQ(nullptr, KorvanAppl::Instance());
}

TEST(FwApplDeathTest, SecondApplicationObjectAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_DEATH accepts any exit code other than 0 and any signal, unlike the checks for code 3
    // above. The first object has to be alive still when the second one is constructed.
    EXPECT_DEATH(
        {
            KorvanAppl a(0, nullptr);
            KorvanAppl b(0, nullptr);
        },
        "");
}

// ---- views and callbacks ---------------------------------------------------------------------------

namespace
{
// Counts the calls the dialog base makes to Fill and Apply. The test sets applyResult to decide
// what OK does: 1 lets the dialog close, 0 keeps it open.
struct FillDialog : GwVwDialog
{
    FillDialog(GwCore* parent) : GwVwDialog("DF_FW", parent, nullptr) {}
    int fills = 0, applies = 0;
    int applyResult = 1;
    int Fill(int) override
    {
        ++fills;
        return 1;
    }
    int Apply() override
    {
        ++applies;
        return applyResult;
    }
};
} // namespace

TEST_F(Fw, DialogBaseFillsAppliesConfirmsAndCancels)
{
    GwCore* owner = gw_def_mgr()->load(nullptr, "AF_HALB", 1);
    {
        FillDialog none(nullptr);
        EXPECT_EQ(0, none.IsOpen()); // a null parent leaves it unbound
    }
    FillDialog d(owner);
    ASSERT_EQ(1, d.IsOpen());
    // a button's callback finds the dialog's view through the window
    EXPECT_EQ(&d, GwView::ViewFromCore(d.FindControl("PB_OK")));

    // go() does not return until the dialog ends, so the answer has to be prepared before the
    // call. Each run uses up one answer, which is why a new one is set before the next go().
    gwtest::respond_button("DF_FW", "PB_OK");
    // The result tells which button ended the dialog: 6 for OK, 15 for cancel.
    EXPECT_EQ(6, d.Core()->go());
    EXPECT_EQ(1, d.fills);
    EXPECT_EQ(1, d.applies);
    EXPECT_EQ(1, d.Closed());

    gwtest::respond_button("DF_FW", "PB_ABBRUCH");
    EXPECT_EQ(15, d.Core()->go());
    EXPECT_EQ(2, d.fills);   // shown again: filled again
    EXPECT_EQ(1, d.applies); // cancel never applies

    // a refused apply keeps the dialog open
    d.applyResult = 0;
    // Runs while go() is waiting. The first activation is refused by Apply, so the window must
    // still be visible; only the cancel after it ends go(), which would otherwise keep waiting.
    gwtest::respond("DF_FW",
                    [](GwCore* w)
                    {
                        activate(w->child("PB_OK"));
                        EXPECT_EQ(1, w->is_visible());
                        activate(w->child("PB_ABBRUCH"));
                    });
    EXPECT_EQ(15, d.Core()->go());
    // One Apply from the first run and one from the refused OK; the two cancels added none.
    EXPECT_EQ(2, d.applies);
    d.Detach(); // the view lets go of its window before the owner takes the window with it
    delete owner;
}

TEST_F(Fw, NumberFieldsFormatAndRead)
{
    GwView v(GwString("DF_FW"));
    ASSERT_TRUE(v.HasCore());
    GwCore* f = v.FindControl("FB_FLOAT");
    GwCore* i = v.FindControl("FB_INT");
    GwCore* e = v.FindControl("EB_TEXT");
    // The float field rounds to two decimals, the integer field cuts towards zero, so 12.9 gives
    // 12 and -12.9 gives -12. -2.005 gives -2.00 because the nearest double lies slightly closer
    // to zero than -2.005.
    struct Case
    {
        GwCore* field;
        double value;
        const char* text;
    } cases[] = {{f, 1234.5678, "1234.57"},
                 {f, 0.0, "0.00"},
                 {f, -2.005, "-2.00"},
                 {i, 12.9, "12"},
                 {i, -12.9, "-12"}};
    for (auto& c : cases)
    {
        v.SetNumber(c.field, c.value);
        EXPECT_STREQ(c.text, c.field->text().c_str()) << c.value;
    }
    // a text longer than 31 characters leaves the field as it was
    v.SetNumber(f, 1e40);
    // 1e40 with two decimals takes 44 characters: 41 digits, the point and two more. The field
    // therefore still shows the text of the third case, the last one written to it.
    EXPECT_STREQ("-2.00", f->text().c_str());
    // a plain edit field is not written
    e->set_text("keep");
    v.SetNumber(e, 5);
    EXPECT_STREQ("keep", e->text().c_str());
    // A null field must be accepted silently, so the result of a FindControl that found nothing
    // can be passed straight on.
    v.SetNumber(nullptr, 1);

    // Starts at a value the text does not contain, so a call that wrote nothing would show up.
    double d = -1;
    e->set_text("12.5");
    v.GetDouble(e, &d);
    EXPECT_DOUBLE_EQ(12.5, d);
    // An empty edit field is read as 0 and overwrites the -1. That differs from a control that is
    // no edit field, where the variable keeps its value.
    int n = -1;
    e->set_text("");
    v.GetInt(e, &n);
    EXPECT_EQ(0, n);
    n = 7;
    v.GetInt(v.FindControl("TB_SCHALTER"), &n); // not an edit field: unchanged
    EXPECT_EQ(7, n);
}

TEST_F(Fw, ActivatePageStepsToTheTarget)
{
    GwView v(GwString("DF_FW"));
    GwCore* book = v.FindControl("TC_BUCH");
    GwCore* three = v.FindControl("TP_DREI");
    // Only the page is passed; the view finds the notebook it belongs to. The calls go to a later
    // page and then back to an earlier one, so both directions are covered.
    v.ActivatePage(three);
    EXPECT_EQ(three, book->active_page());
    v.ActivatePage(v.FindControl("TP_EINS"));
    EXPECT_EQ(v.FindControl("TP_EINS"), book->active_page());
    v.ActivatePage(v.FindControl("TP_EINS")); // already active: nothing
    EXPECT_EQ(v.FindControl("TP_EINS"), book->active_page());
    v.ActivatePage(nullptr);
}

TEST_F(Fw, ReattachAndViewFromCore)
{
    GwView v;
    EXPECT_EQ(0, v.Reattach(nullptr));
    EXPECT_EQ(0, v.HasCore());
    GwCore* w = gw_def_mgr()->load(nullptr, "DF_FW", 1);
    // The search starts at a child and ends at the view bound to its window, so the same button
    // gives null here and &v once Reattach has bound the window.
    EXPECT_EQ(nullptr, GwView::ViewFromCore(w->child("PB_OK"))); // no view bound
    EXPECT_EQ(1, v.Reattach(w));
    EXPECT_EQ(&v, GwView::ViewFromCore(w->child("PB_OK")));
    // a callback of a window without a view answers 1
    EXPECT_EQ(1, (Trampoline<GwVwDialog, &GwVwDialog::Ok>(w->child("PB_OK"), nullptr, GwUD())));
    // v outlives w, so it is unbound first and does not keep a pointer to a deleted window.
    v.Detach();
    delete w;
}

namespace
{
struct DlgConcept : PDCcKorvan
{
};
struct KonzeptDialog : PCcVKDialog
{
    KonzeptDialog(PDomCnpt* c, GwCore* parent) : PCcVKDialog(c, "DF_KONZEPT", parent) {}
    int mapped = 0;
    int MapControls() override
    {
        ++mapped;
        return 1;
    }
};
} // namespace

TEST_F(Fw, ConceptViewShowsRunsModallyAndEndsWithOkOrCancel)
{
    // Declared before the dialogs so that it is destroyed after them: the views refer to this
    // concept, and a concept must not go while it is still referenced.
    DlgConcept c;
    GwCore* owner = gw_def_mgr()->load(nullptr, "AF_HALB", 1);
    {
        // Without a parent the dialog has no window. Go then returns 0 at once instead of waiting
        // for a button that does not exist, and Ok answers 1 even with a null control.
        KonzeptDialog unbound(&c, nullptr);
        EXPECT_EQ(0, unbound.IsValid());
        EXPECT_EQ(0, unbound.Go(1));
        GwEvent e(GwCB_ACTIVATE);
        EXPECT_EQ(1, unbound.Ok(nullptr, &e, GwUD()));
    }
    KonzeptDialog d(&c, owner);
    ASSERT_EQ(1, d.IsValid());
    EXPECT_EQ(1, d.Show(1));
    EXPECT_EQ(1, d.mapped); // the kit's create event mapped the controls
    // Show left the window on the screen without waiting. It is hidden again so that Go starts
    // from a closed dialog and runs it modally.
    d.Core()->hide();
    gwtest::respond_button("DF_KONZEPT", "PB_OK");
    EXPECT_EQ(6, d.Go(1));
    gwtest::respond_button("DF_KONZEPT", "PB_ABBRUCH");
    EXPECT_EQ(15, d.Go(1));
    // StopTimer answers 0 while no timer runs. StartTimer answers 1 when it starts one and 0 when
    // one is running already, so a second start does not replace the first.
    EXPECT_EQ(0, d.StopTimer());
    EXPECT_EQ(1, d.StartTimer(100));
    EXPECT_EQ(0, d.StartTimer(100)); // runs already
    d.StopTimer();
    EXPECT_EQ(1, d.Cache(0)); // no control name: nothing cached
    EXPECT_EQ(nullptr, d.CachedControl());
    // The Fw fixture creates no status line, and the call answers 0.
    EXPECT_EQ(0, d.ShowStatusText(GwString("x"), 0));
    d.Detach(); // the view lets go of its window before the owner takes the window with it
    delete owner;
}

// ---- arrays ----------------------------------------------------------------------------------------

namespace
{
// Kept outside the class because it is read after the counted objects have been destroyed.
int g_channelDeaths = 0;
struct Channel : ODynArray
{
    Channel() : ODynArray(1, 4, 1) {}
    ~Channel() override { ++g_channelDeaths; }
    int Count() override { return size(); }
};
} // namespace

TEST(FwArrays, CountsAndOwnership)
{
    ODynPtrArray a(3, sizeof(void*), 1);
    // Count gives the number of filled slots, size the number of slots: after one assignment the
    // array has Count 1 and size 3.
    EXPECT_EQ(0, a.Count());
    a[1] = ::operator new(16);
    EXPECT_EQ(1, a.Count());
    EXPECT_EQ(3, a.size());
    {
        ODynObjPtrArray o(2, 1);
        // Set to 0 here rather than relying on the initial value, so the test also holds when it
        // is repeated in the same process.
        g_channelDeaths = 0;
        o.At(0) = new Channel;
        o.At(1) = new Channel;
    }
    // Both elements were destroyed when the array left its block: it owns the objects put into its
    // slots, so nobody else may delete them.
    EXPECT_EQ(2, g_channelDeaths);
}

// ---- menu bar, status line, tool bar, popup ---------------------------------------------------------

class FwMain : public Fw
{
protected:
    // Builds from the inside out: the application, its main view, then the three bars on that
    // view. Each bar also goes into its global pointer, through which the framework reaches it.
    void SetUp() override
    {
        Fw::SetUp();
        static char a0[] = "tamsio";
        static char* argv[] = {a0, nullptr};
        app = new KorvanAppl(1, argv);
        main = new TestMain(app);
        ASSERT_TRUE(main->HasCore());
        G_op_StatusBar = status = new PCtrlStatusBar("CN_STATUS", main);
        G_op_MenuBar = bar = new PCtMenuBar(GwString("MB_MENU"), main);
        G_op_ToolBar = tools = new PCtToolBar(GwString("TOB_TEST"), main, GwRectangle(0, 0, 22, 21));
    }
    // Runs in the reverse order of SetUp. The bars hold uses of the main view and the main view
    // holds a reference on the application, so each has to go before what it refers to.
    void TearDown() override
    {
        delete tools;
        delete bar;
        delete status;
        // The bars are already deleted; without this the globals would point at freed objects in
        // later tests, which may have no bars at all.
        G_op_StatusBar = nullptr;
        G_op_MenuBar = nullptr;
        G_op_ToolBar = nullptr;
        delete main;
        delete app;
        Fw::TearDown();
    }
    // The kit's text is a temporary; copying it into a std::string keeps the characters after it
    // has gone. Fields are numbered from 1 to 4.
    std::string field(int i) { return status->Field(i)->text().c_str(); }
    // The pointers start as null because TearDown also runs after SetUp has stopped at its
    // assertion; deleting a null pointer then does nothing.
    KorvanAppl* app = nullptr;
    TestMain* main = nullptr;
    PCtrlStatusBar* status = nullptr;
    PCtMenuBar* bar = nullptr;
    PCtToolBar* tools = nullptr;
};

TEST_F(FwMain, StatusLineFields)
{
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(" ", field(i));
    // SetText puts one space before the text, and a cleared field holds that space alone. The tip
    // is stored without it, as the next check shows.
    EXPECT_EQ(1, status->SetText2("abc"));
    EXPECT_EQ(" abc", field(2));
    EXPECT_EQ(1, status->SetTip4("abc"));
    EXPECT_STREQ("abc", status->Field(4)->tip_text().c_str());
    EXPECT_EQ(1, status->Show1(2));

    GwCore* half = gw_def_mgr()->load(nullptr, "AF_HALB", 1);
    GwView hv;
    hv.Attach(half);
    struct HalfView : PCncptVw
    {
        HalfView(GwCore* c) : PCncptVw(nullptr) { Attach(c); }
    } view(half);
    {
        // This window has only some of the fields. Calls for a field it lacks answer 0 and do
        // nothing, while field 2 is there and works. The inner block ends the bar before the view
        // it was given is detached.
        PCtrlStatusBar partial("CN_HALB", &view);
        EXPECT_EQ(0, partial.SetText3("x"));
        EXPECT_EQ(0, partial.Show3(1));
        EXPECT_EQ(1, partial.SetText2("y"));
    }
    view.Detach();
    hv.Detach();
    delete half;
}

TEST_F(FwMain, MenuItemsCallTheirOwnerAndShowHelpTexts)
{
    Recorder owner;
    // The same entry name occurs under two submenus, so an entry is identified by name and submenu
    // together. The two registrations of MI_NEU are separate entries with commands 11 and 12.
    GwCore* neu = bar->AddItem(&owner, GwString("MI_NEU"), GwString("SU_DATEI"), 0, 11, 100, -1);
    GwCore* neu2 = bar->AddItem(&owner, GwString("MI_NEU"), GwString("SU_EXTRA"), 0, 12, -1, -1);
    GwCore* test = bar->AddItem(&owner, GwString("TI_TEST"), GwString("SU_DATEI"), 1, 13, 200, 201);
    ASSERT_NE(nullptr, neu);
    ASSERT_NE(nullptr, neu2);
    // An unknown entry and an unknown submenu both give null, and nothing is registered.
    EXPECT_EQ(nullptr, bar->AddItem(&owner, GwString("MI_GIBTSNICHT"), GwString("SU_DATEI"), 0, 14, -1));
    EXPECT_EQ(nullptr, bar->AddItem(&owner, GwString("MI_NEU"), GwString("SU_GIBTSNICHT"), 0, 14, -1));

    // registered again (a second window of the same owner): the command still runs once
    EXPECT_EQ(test, bar->AddItem(&owner, GwString("TI_TEST"), GwString("SU_DATEI"), 1, 13, 200, 201));
    activate(neu);
    activate(neu2);
    // A toggle entry reports through its value event, not through the activate event. TI_TEST was
    // registered twice by now, yet 13 may appear only once in the list.
    activate(test, GwCB_VALUE);
    ASSERT_EQ((std::vector<int>{11, 12, 13}), owner.ids);
    // Each of the three activations passes through the main view as well. The bound is a minimum,
    // so further menu events do not break the test.
    EXPECT_GE(main->menuEvents, 3);

    // the mouse resting on an entry shows its help text in field 1, leaving the menu clears it; a
    // toggle entry shows its second text while it is on, help number -1 shows none
    GwCore* ohne = bar->AddItem(&owner, GwString("MI_OHNE"), GwString("SU_DATEI"), 0, 14, -1, -1);
    ASSERT_NE(nullptr, ohne);
    main->Core()->show();
    ASSERT_TRUE(gwtest::hover(neu));
    EXPECT_EQ(" help 100", field(1));
    ASSERT_TRUE(gwtest::move_off(neu));
    EXPECT_EQ(" ", field(1));
    // The first choice switches the toggle from 0 to 1, so the second help number, 201, counts;
    // the second choice switches it back and 200 counts. Each choice also runs the command, which
    // accounts for the two extra 13s checked below.
    for (const char* shown : {" help 201", " help 200"})
    {
        ASSERT_TRUE(gwtest::choose(test));
        ASSERT_TRUE(gwtest::hover(test));
        EXPECT_EQ(shown, field(1)) << "value " << test->value();
        gwtest::close_menus();
    }
    // Goes straight from an entry with a help text to one without, so the old text has to be
    // cleared by the change of entry and not by leaving the menu.
    ASSERT_TRUE(gwtest::hover(neu));
    ASSERT_TRUE(gwtest::hover(ohne));
    EXPECT_EQ(" ", field(1));
    gwtest::close_menus();
    ASSERT_EQ((std::vector<int>{11, 12, 13, 13, 13}), owner.ids);

    // -1 stands for an entry that has no value, which keeps it apart from a toggle that is off, 0.
    EXPECT_EQ(-1, bar->GetItemValue(GwString("MI_NEU"), GwString("SU_DATEI")));
    bar->SetItemValue(GwString("TI_TEST"), 1, GwString("SU_DATEI"));
    EXPECT_EQ(1, bar->GetItemValue(GwString("TI_TEST"), GwString("SU_DATEI")));
    EXPECT_EQ(neu2, bar->ItemCoreOfCommand(12));
    EXPECT_STREQ("SU_EXTRA", bar->SubmenuOfItem(neu2).c_str());
    EXPECT_EQ(&owner, bar->GetItemOwner(GwString("MI_NEU"), GwString("SU_DATEI")));
    // A null owner is allowed: the entry stays in the menu but its command reaches nobody. The
    // count of 5 below also shows that SetItemValue did not call the owner.
    EXPECT_EQ(1, bar->SetItemOwner(GwString("MI_NEU"), nullptr, GwString("SU_DATEI")));
    activate(neu); // no owner: nothing
    EXPECT_EQ(5u, owner.ids.size());

    // Removing only takes back the registration and greys the entry. The kit's control stays in
    // the menu, which is why neu2 may still be used afterwards.
    EXPECT_EQ(1, bar->RemoveItem(GwString("MI_NEU"), GwString("SU_EXTRA")));
    EXPECT_EQ(0, neu2->is_enabled());
    activate(neu2);
    EXPECT_EQ(5u, owner.ids.size());
    EXPECT_EQ(0, bar->RemoveItem(GwString("MI_GIBTSNICHT"), GwString("SU_EXTRA")));
}

// A concept that goes takes its entries' registrations along: an entry it alone carried out turns
// grey and does nothing, an entry another concept registered too goes on reaching that one, and an
// entry or button handed to it for a while has no owner again.
TEST_F(FwMain, EntriesOfAConceptThatGoesNeverReachIt)
{
    Recorder stays;
    // On the heap so that it can be deleted in the middle of the test while the menu and the tool
    // bar still know it.
    auto* goes = new Recorder;
    GwCore* neu = bar->AddItem(goes, GwString("MI_NEU"), GwString("SU_DATEI"), 0, 11, 100, -1);
    GwCore* test = bar->AddItem(goes, GwString("TI_TEST"), GwString("SU_DATEI"), 1, 13, 200, 201);
    GwCore* shared = bar->AddItem(goes, GwString("MI_NEU"), GwString("SU_EXTRA"), 0, 12, -1, -1);
    ASSERT_EQ(shared, bar->AddItem(&stays, GwString("MI_NEU"), GwString("SU_EXTRA"), 0, 12, -1, -1));
    GwCore* ohne = bar->AddItem(&stays, GwString("MI_OHNE"), GwString("SU_DATEI"), 0, 14, -1, -1);
    // stays registered this entry, but goes is its owner now. Once goes is deleted the entry does
    // not fall back to stays; it is grey and without an owner.
    ASSERT_EQ(1, bar->SetItemOwner(GwString("MI_OHNE"), goes, GwString("SU_DATEI")));
    GwCore* button =
        tools->AddButton(goes, GwString("TBT_KONFIGURIEREN"), GwString("KONFIG"),
                         GwString("MI_KONFIGURIEREN"), 0, 41, GwString("Configure"), GwString(""));
    ASSERT_TRUE(neu && test && shared && ohne && button);
    main->Core()->show();
    // Shows that the command did reach the concept before, so the silence after the deletion is
    // caused by the deletion.
    ASSERT_TRUE(gwtest::choose(neu));
    ASSERT_EQ((std::vector<int>{11}), goes->ids);

    // The process survives this, so no registration may still hold a counted reference when the
    // destructor checks the count.
    delete goes;
    EXPECT_EQ(0, neu->is_enabled());
    EXPECT_EQ(0, test->is_enabled());
    EXPECT_EQ(0, ohne->is_enabled());
    EXPECT_EQ(0, button->is_enabled());
    EXPECT_EQ(nullptr, bar->GetItemOwner(GwString("MI_NEU"), GwString("SU_DATEI")));
    EXPECT_EQ(nullptr, bar->GetItemOwner(GwString("MI_OHNE"), GwString("SU_DATEI")));
    EXPECT_EQ(nullptr, tools->GetButtonOwner(GwString("TBT_KONFIGURIEREN")));
    EXPECT_FALSE(gwtest::choose(neu));
    EXPECT_FALSE(gwtest::choose(ohne));
    // The shared entry stays enabled and now calls the remaining concept, once, with its command
    // 12.
    EXPECT_TRUE(gwtest::choose(shared));
    EXPECT_EQ((std::vector<int>{12}), stays.ids);
    // an entry taken over again works as before
    ASSERT_EQ(1, bar->SetItemOwner(GwString("MI_OHNE"), &stays, GwString("SU_DATEI")));
    // The entry went grey when its owner was deleted, so it is enabled explicitly after the new
    // owner has been set.
    bar->EnableItem(GwString("MI_OHNE"), GwString("SU_DATEI"));
    EXPECT_TRUE(gwtest::choose(ohne));
    EXPECT_EQ((std::vector<int>{12, 14}), stays.ids);
}

// The mouse going from entry to entry of an open menu, grey ones among them: each shows its help
// text while the mouse rests on it, and the text goes when the mouse leaves the menu.
TEST_F(FwMain, GreyEntriesShowTheirHelpTextWhileTheMouseRestsOnThem)
{
    Recorder owner;
    GwCore* neu = bar->AddItem(&owner, GwString("MI_NEU"), GwString("SU_DATEI"), 0, 11, 100, -1);
    GwCore* test = bar->AddItem(&owner, GwString("TI_TEST"), GwString("SU_DATEI"), 1, 13, 200, 201);
    // HasItem returns the kit's entry even when no concept registered it. Such an entry has no
    // help number, so resting on it has to leave the field cleared.
    GwCore* ende = bar->HasItem(GwString("MI_ENDE"), GwString("SU_DATEI")); // never registered
    ASSERT_TRUE(neu && test && ende);
    bar->DisableItem(GwString("MI_NEU"), GwString("SU_DATEI"));
    bar->DisableItem(GwString("MI_ENDE"), GwString("SU_DATEI"));
    main->Core()->show();
    // The order matters, since each step starts from the entry the one before ended on. Together
    // they cover grey to enabled, enabled to grey and both ways past the unregistered entry.
    // TI_TEST stays off throughout, hence 200 and not 201.
    struct Step
    {
        GwCore* item;
        const char* shown;
    } steps[] = {
        {neu, " help 100"},  // grey
        {test, " help 200"}, // enabled, from a grey one
        {neu, " help 100"},  // and back
        {ende, " "},         // grey without a registration
        {test, " help 200"}, // back to the entry Qt still highlights
        {neu, " help 100"},
    };
    for (const Step& s : steps)
    {
        ASSERT_TRUE(gwtest::hover(s.item)) << s.item->id().c_str();
        EXPECT_EQ(s.shown, field(1)) << "resting on " << s.item->id().c_str();
    }
    ASSERT_TRUE(gwtest::move_off(neu));
    EXPECT_EQ(" ", field(1)) << "after the mouse left the menu";
    gwtest::close_menus();
    // choosing the grey entry still does nothing
    EXPECT_FALSE(gwtest::choose(neu));
    // Neither the hovering nor the refused choice may have run a command.
    EXPECT_TRUE(owner.ids.empty());
}

TEST_F(FwMain, ToolBarButtonsFromTheirBitmapsSendTheirIds)
{
    Recorder owner;
    EXPECT_EQ(nullptr, tools->AddButton(&owner, GwString(""), GwString("KONFIG"), GwString(""), 0, 1,
                                        GwString("t"), GwString("")));
    EXPECT_EQ(nullptr, tools->AddButton(&owner, GwString("TBT_X"), GwString(""), GwString(""), 0, 1,
                                        GwString("t"), GwString("")));
    GwCore* b = tools->AddButton(&owner, GwString("TBT_KONFIGURIEREN"), GwString("KONFIG"),
                                 GwString("MI_KONFIGURIEREN"), 0, 41, GwString("Configure"), GwString(""));
    // The argument before the id makes this a toggle, which has two tips: the first applies while
    // it is off, the second while it is on.
    GwCore* t = tools->AddButton(&owner, GwString("TBT_TEST"), GwString("KONFIG"), GwString(""), 1, 42,
                                 GwString("Test off"), GwString("Test on"));
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, t);
    tools->SetButtonOrder(GwString("TBT_TEST"), 0);
    tools->ShowButton(GwString("TBT_TEST"));
    activate(b);
    EXPECT_EQ((std::vector<int>{41}), owner.ids);

    // As with menu entries, -1 means that the button has no value. Setting one on a plain button
    // is ignored.
    EXPECT_EQ(-1, tools->GetButtonValue(GwString("TBT_KONFIGURIEREN")));
    tools->SetButtonValue(GwString("TBT_KONFIGURIEREN"), 1); // plain: nothing
    tools->SetButtonValue(GwString("TBT_TEST"), 1);
    EXPECT_EQ(1, tools->GetButtonValue(GwString("TBT_TEST")));
    EXPECT_STREQ("Test on", t->tip_text().c_str());
    EXPECT_EQ(1u, owner.ids.size()); // setting the value does not call the owner

    // Entering a button copies its current tip to field 1, so the text follows the toggle's state;
    // leaving clears the field to its single space.
    activate(t, GwCB_ENTER);
    EXPECT_EQ(" Test on", field(1));
    activate(t, GwCB_LEAVE);
    EXPECT_EQ(" ", field(1));
    // Sets the value on the kit's control, past the tool bar, and then fires the value event by
    // hand, as a click would. The tip still says "Test on" until that event arrives.
    t->set_value(0, 0);
    activate(t, GwCB_VALUE);
    EXPECT_STREQ("Test off", t->tip_text().c_str()); // the tip follows before the owner is called
    EXPECT_EQ(42, owner.ids.back());
    EXPECT_EQ(GwCB_VALUE, owner.reasons.back());

    // The first call removes the button and its record and answers 1; the second finds nothing and
    // answers 0.
    EXPECT_EQ(1, tools->RemoveButton(GwString("TBT_TEST")));
    EXPECT_EQ(0, tools->RemoveButton(GwString("TBT_TEST")));
    EXPECT_EQ(nullptr, tools->Records()->FindByName(GwString("TBT_TEST")));
}

TEST_F(FwMain, TimedTextClearsItself)
{
    // Binds to the same label that the status line uses as field 3, so the text can be read
    // through the bar.
    PControl c(GwString("LB_3"), main);
    ASSERT_EQ(1, c.IsValid());
    EXPECT_EQ(1, c.SetText(GwString("saved"), 20));
    EXPECT_STREQ("saved", status->Field(3)->text().c_str());
    // the kit's timer clears it; wait for that, bounded
    tamtest::WaitWithEvents([&] { return std::string(status->Field(3)->text().c_str()) != "saved"; },
                            std::chrono::seconds(3));
    // The wait only ends early or gives up, so this check decides. The field is really empty here:
    // PControl writes its text without the space that the status line puts in front.
    EXPECT_STREQ("", status->Field(3)->text().c_str());
    EXPECT_EQ(1, c.SetText(GwString("stays"), 0));
    // With a time of 0 no clearing is due, so the text has to survive a round of event handling.
    gw_process_events();
    EXPECT_STREQ("stays", status->Field(3)->text().c_str());
}

TEST_F(FwMain, ControlsBoundByNameAndUnboundControlsStayInert)
{
    // Two views on one control: the later one takes it over and the earlier one becomes invalid,
    // yet both go on counting as users of the main view.
    PControl first(GwString("LB_2"), main);
    PControl second(GwString("LB_2"), main);
    EXPECT_EQ(0, first.IsValid()); // the second took the kit control over
    EXPECT_EQ(1, second.IsValid());
    {
        PControl missing(GwString("LB_GIBTSNICHT"), main);
        EXPECT_EQ(0, missing.IsValid());
        EXPECT_EQ(0, missing.SetText(GwString("x"), 0));
        EXPECT_STREQ("", missing.ValueText().c_str()); // reported, not fatal
        EXPECT_EQ(-1, missing.SelectedItem(0));
    }
    // the link to the application, the three bars of the fixture, first and second
    EXPECT_EQ(6, main->UseCount());
}

TEST_F(FwMain, ControlValueTexts)
{
    GwView dlg(GwString("DF_FW"));
    GwCtrlVw toggle(dlg.FindControl("TB_SCHALTER"));
    toggle.Core()->set_value(1, 0);
    EXPECT_STREQ("1", toggle.ValueText().c_str());
    toggle.SetValueText(GwString("0"), 0);
    EXPECT_EQ(0, toggle.Core()->value());

    GwCtrlVw list(dlg.FindControl("SL_LISTE"));
    // Below zero and one past the last selected entry are both out of range and give -1.
    EXPECT_EQ(-1, list.SelectedItem(-1));
    EXPECT_EQ(-1, list.SelectedItem(list.SelectedCount()));
    EXPECT_STREQ("", list.ItemText(0).c_str());
    // ItemText counts within the selection, not within the list: its index 0 now means the
    // selected entry "b", although that is not the first one in the list.
    list.Core()->select_item(1);
    EXPECT_STREQ("b", list.ItemText(0).c_str());
    list.SetValueText(GwString("d"), 0); // a list appends
    EXPECT_EQ(4, list.Core()->item_count());

    GwCtrlVw combo(dlg.FindControl("CB_AUSWAHL"));
    // For a combo box the second argument decides: 0 writes the edit text and leaves the list at
    // one entry, 1 adds an entry, which makes two.
    combo.SetValueText(GwString("edit"), 0);
    EXPECT_STREQ("edit", combo.Core()->text().c_str());
    EXPECT_EQ(1, combo.Core()->item_count());
    combo.SetValueText(GwString("y"), 1);
    EXPECT_EQ(2, combo.Core()->item_count());
}

TEST_F(FwMain, PopupMenuNumbersItsItemsFromTheBase)
{
    // Declared outside the block because the menu's items hold references on it; it has to outlive
    // them.
    Recorder owner;
    {
        GwVwPopupMenu pm(&owner, "PM_TEST", main->Core(), 2001);
        ASSERT_TRUE(pm.HasCore());
        EXPECT_EQ(5, pm.ItemCount());
        // The ids run from the base in menu order, 2001 to 2005, and the toggle TI_D takes a
        // number like the plain entries.
        struct
        {
            const char* name;
            int id;
        } expect[] = {{"MI_A", 2001}, {"MI_B", 2002}, {"MI_C", 2003}, {"TI_D", 2004}, {"MI_E", 2005}};
        for (auto& e : expect)
            EXPECT_EQ(pm.Core()->child(e.name), pm.ItemCore(e.id)) << e.name;
        // a popup menu is bound to its own view
        EXPECT_EQ(&pm, GwView::ViewFromCore(pm.Core()));
        // Prepared beforehand because Popup returns only after a choice. It returns the chosen
        // item, and the owner has been called with 2003, the base plus 2, by then.
        gwtest::respond_popup("MI_C");
        EXPECT_EQ(pm.ItemCore(2003), pm.Popup());
        ASSERT_EQ(1u, owner.ids.size());
        EXPECT_EQ(2003, owner.ids[0]);
        pm.RemoveItem(2003);
        EXPECT_EQ(nullptr, pm.ItemCore(2003));
        // Five items held one reference each; removing 2003 gave one back, and the rest are
        // released when the menu is destroyed.
        EXPECT_EQ(4, owner.RefCount()); // each item holds a reference while it lives
    }
    EXPECT_EQ(0, owner.RefCount());
}

namespace
{
// The three functions differ only in what they return, so calling a row tells which function it
// holds.
int RowA(GwCore*, GwEvent*, const GwUD&)
{
    return 11;
}
int RowB(GwCore*, GwEvent*, const GwUD&)
{
    return 12;
}
int RowC(GwCore*, GwEvent*, const GwUD&)
{
    return 13;
}

// A table ends at the row where both name and function are empty; a row with only a function is
// passed over. The result points into the table itself and is null when the name is missing.
const GwCallbackFunc* Lookup(const GwFuncDesc* t, const char* name)
{
    for (; t->name || t->func; ++t)
        if (t->name && std::string(t->name) == name)
            return &t->func;
    return nullptr;
}

TEST(FwCallbackRows, ShellRowsReplaceTheDefaultsOfTheirNameAndKeepTheRest)
{
    static const GwFuncDesc base[] = {{"W::Resize_CB", RowA}, {"W::Show_CB", RowB}, {nullptr, nullptr}};
    static const GwFuncDesc own[] = {{"W::Resize_CB", RowC}, {"W::Close_CB", RowC}, {nullptr, nullptr}};
    // Passed by reference: AddCallbackRows leaves it pointing at a new, merged table. Two rows
    // plus two rows with one name in common make three.
    const GwFuncDesc* table = base;
    AddCallbackRows(table, own);
    ASSERT_NE(table, base);
    int count = 0;
    for (const GwFuncDesc* r = table; r->name || r->func; ++r)
        ++count;
    EXPECT_EQ(3, count); // no name twice
    ASSERT_NE(nullptr, Lookup(table, "W::Resize_CB"));
    EXPECT_EQ(13, (*Lookup(table, "W::Resize_CB"))(nullptr, nullptr, GwUD()));
    EXPECT_EQ(12, (*Lookup(table, "W::Show_CB"))(nullptr, nullptr, GwUD()));
    EXPECT_EQ(13, (*Lookup(table, "W::Close_CB"))(nullptr, nullptr, GwUD()));
    // the table it came from is left as it was
    EXPECT_EQ(11, (*Lookup(base, "W::Resize_CB"))(nullptr, nullptr, GwUD()));
}
} // namespace
