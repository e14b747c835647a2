// The project file, the project window with its tree and menus, saving and closing, and the project
// and hardware dialogs, driven through the kit's test responder.
#include "tests/project/prj_fixture.h"

#include <sys/stat.h>

#include "HAUPTFST/services/meldungsfenster.h"
#include "HAUPTFST/services/shell_globals.h"
#include "platform/ui.h"
#include "project/projektinfodlg.h"

using namespace prjtest;

namespace
{
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new Env);

GwCore* editItem(const char* name)
{
    return G_op_MenuBar->HasItem(name, "SU_BEARBEITEN_PROJEKT");
}
bool enabled(const char* name)
{
    GwCore* c = editItem(name);
    return c && c->is_enabled();
}

int countShown(const std::string& resource)
{
    int n = 0;
    for (const auto& s : gwtest::log())
        if (s.resource == resource)
            ++n;
    return n;
}

class ProjectTest : public ::testing::Test
{
protected:
    TempDir dir;
    Open o;
    GwEvent act{GwCB_ACTIVATE};
    void SetUp() override
    {
        gwtest::reset();
        G_nControllerFamily = 1;
        // what an earlier suite copied stays on the clipboard, as it does for a user; the paste
        // states here start from an empty one
        pf::clipboard_set_text("");
    }
    std::string prj() const { return dir.file("demo.prj"); }
    void cmd(int id) { o.p()->ControlAktiviert(id, MenuItem(), &act, GwUD()); }
    void select(GwTreeEntry* e) { o.tree()->select_entry(e, 1); }
    // a full hardware tree built through the items
    PDCcKQMC400* buildHardware()
    {
        PDCcKQMC400* c = o.p()->hardware->CreateController(1);
        int list[6] = {15, 11, 12, 14, 0, 0};
        c->SetzeCPUTyp(1, list);
        c->strands[0]->AddAxis(GwString());
        c->strands[1]->AddAxis(GwString());
        c->strands[1]->AddRTModule(35);
        c->strands[1]->AddRTModule(36);
        c->strands[2]->AddAxis(GwString());
        return c;
    }
};

TEST_F(ProjectTest, NewProjectShowsItsTreeAndIsNew)
{
    o.createNew(prj(), "Demo", "line one\nline two");
    EXPECT_EQ(0, o.loader->state);
    EXPECT_EQ(3, o.p()->modified);
    EXPECT_EQ(GwString(dir.path + "/demo"), o.p()->folder);
    EXPECT_EQ(GwString("demo.prj"), o.p()->fileName);
    std::string t = TreeText(o.tree());
    EXPECT_EQ(0u, t.find("TF_ROOT|Project: Demo\n  TF_SOFTWARE|Software\n")) << t;
    EXPECT_NE(std::string::npos, t.find("  TE_HARDWARE|Hardware\n")) << t;
    EXPECT_EQ(GwString("Project: " + prj()), o.w()->Core()->title());
    // the root is selected: only configure is on
    EXPECT_TRUE(enabled("MI_KONFIGURIEREN"));
    EXPECT_FALSE(enabled("MI_OBJEKT_EINFUEGEN"));
    EXPECT_FALSE(enabled("MI_KOPIEREN"));
}

TEST_F(ProjectTest, SaveCloseReopenGivesTheSameTreeAndFile)
{
    o.createNew(prj(), "Demo", "two\nlines");
    buildHardware();
    cmd(4);
    ASSERT_EQ(0, o.p()->modified);
    std::string first = ReadFile(prj());
    ASSERT_FALSE(first.empty());
    // CR LF on disk, the description with its marker, the copy in the folder
    EXPECT_NE(std::string::npos, first.find("Info=two[#]lines\r\n"));
    EXPECT_NE(std::string::npos, first.find("[CONTROLLER_0]\r\nTyp=QMC400-CPU-6\r\n"));
    EXPECT_EQ(first, ReadFile(dir.file("demo/demo.prj")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("demo/achse_x.dat")));
    std::string tree = TreeText(o.tree());
    ASSERT_EQ(1, o.loader->Schliessen()); // nothing unsaved: no question
    EXPECT_EQ(0, countShown("MX_I_114"));
    o.close();

    ASSERT_EQ(1, o.open(prj()));
    EXPECT_EQ(0, o.p()->modified);
    EXPECT_EQ(GwString("Demo"), o.p()->title);
    EXPECT_EQ(GwString("two\nlines"), o.p()->description);
    EXPECT_EQ(tree, TreeText(o.tree()));
    PDCcKQMC400* c = o.p()->hardware->controller;
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(3, c->AxisCount());
    EXPECT_EQ(2, c->AnzahlRTModule());
    cmd(6);
    EXPECT_EQ(first, ReadFile(prj()));
    std::string shown;
    for (const auto& s : gwtest::log())
        shown += s.resource + " ";
    EXPECT_EQ("", shown); // no box on the whole way
}

TEST_F(ProjectTest, ReaderResultCodes)
{
    struct Case
    {
        const char* text;
        int state;
        const char* box;
    } cases[] = {
        {nullptr, 5, "MX_I_044"},
        {"[HARDWARE]\r\nController=0\r\n", 1, "MX_I_011"},
        {"[PROJEKT]\r\nTitel=T\r\n[POSLIST]\r\nDatei=poslist.pst\r\n", 6, "MX_I_011"},
        {"[PROJEKT]\r\nTitel=T\r\n[PROGRAMME]\r\nAnzahl=0\r\n", 7, "MX_I_011"},
        {"[PROJEKT]\nTitel=T\nInfo=a[#]b\nqmcprg=0\n[POSLIST]\nDatei=poslist.pst\n[PROGRAMME]\nAnzahl=0\n", 0,
         nullptr},
    };
    for (const Case& c : cases)
    {
        gwtest::reset();
        std::string f = dir.file("r.prj");
        std::filesystem::remove(f);
        if (c.text)
            WriteFile(f, c.text);
        G_nControllerFamily = 0;
        int r = o.open(f);
        EXPECT_EQ(c.state, o.loader->state) << (c.text ? c.text : "missing");
        EXPECT_EQ(c.state == 0 ? 1 : 0, r);
        EXPECT_EQ(0, o.p()->loading);
        if (c.box)
        {
            EXPECT_EQ(1, countShown(c.box)) << c.box;
        }
        if (c.state == 0)
        {
            EXPECT_EQ(GwString("a\nb"), o.p()->description);
            EXPECT_EQ(1, G_nControllerFamily); // whatever qmcprg says
            EXPECT_EQ(0, o.p()->modified);
            EXPECT_EQ(GwString("Project: T"), o.w()->rootData->entry->text());
        }
        o.close();
    }
}

TEST_F(ProjectTest, NamesOutsideTheFolderAreRefusedAndTheRestOpens)
{
    std::filesystem::create_directories(dir.file("demo"));
    WriteFile(dir.file("demo.prj"),
              "[PROJEKT]\nTitel=T\n[POSLIST]\nDatei=../../../tmp/evil.pst\n"
              "[PROGRAMME]\nAnzahl=3\nProg_0=/etc/passwd\nProg_1=../x.din\n" +
                  // the system opens this name as ".."
                  std::string("Prog_2=..\0x.din\n", 16) +
                  "[HARDWARE]\nController=1\n[CONTROLLER_0]\nTyp=QMC400-CPU-4\nModule=11, 0, 0\n");
    ASSERT_EQ(1, o.open(prj()));
    EXPECT_EQ(4, countShown("MX_I_079"));
    ASSERT_NE(nullptr, o.p()->hardware->controller);
    EXPECT_NE(nullptr, o.p()->hardware->controller->strands[1]);
}

TEST_F(ProjectTest, CloseQuestionsWithEachAnswer)
{
    struct Case
    {
        int answer;
        int result;
        bool fileAfter;
    } cases[] = {{15, 0, false}, {-1, 0, false}, {10, 1, true}, {17, 1, false}};
    for (const Case& c : cases)
    {
        gwtest::reset();
        std::filesystem::remove_all(dir.file("demo"));
        std::filesystem::remove(prj());
        o.createNew(prj());
        o.p()->hardware->CreateController(0);
        if (c.answer >= 0)
            gwtest::respond_result("MX_I_114", c.answer);
        int r = o.loader->Schliessen();
        EXPECT_EQ(c.result, r) << c.answer;
        EXPECT_EQ(1, countShown("MX_I_114"));
        EXPECT_EQ(c.fileAfter, std::filesystem::exists(prj())) << c.answer;
        if (!r)
        {
            // nothing was closed or saved
            EXPECT_NE(nullptr, o.p()->hardware);
            EXPECT_NE(0, o.p()->modified);
        }
        else
            EXPECT_EQ(nullptr, o.p()->hardware);
        o.close();
    }
    // a new project left without saving is written all the same and named for removal
    gwtest::reset();
    o.createNew(prj());
    o.p()->newProjectMark = 1;
    gwtest::respond_result("MX_I_114", 17);
    ASSERT_EQ(1, o.p()->CloseProject());
    EXPECT_TRUE(std::filesystem::exists(prj()));
    EXPECT_EQ(GwString(prj()), o.loader->fileName);
    o.close();
}

TEST_F(ProjectTest, FailedSaveKeepsTheProjectChangedAndTheFolderCopy)
{
    o.createNew(prj(), "First");
    cmd(4);
    ASSERT_EQ(0, o.p()->modified);
    std::string good = ReadFile(dir.file("demo/demo.prj"));
    // the project file cannot be replaced: a folder stands in its place
    o.p()->title = "Second";
    o.p()->SetModified(1);
    std::filesystem::remove(prj());
    std::filesystem::create_directories(prj() + "/x");
    EXPECT_EQ(0, o.p()->SaveProject(0, nullptr));
    EXPECT_EQ(3, o.p()->modified);
    EXPECT_EQ(1, countShown("MX_I_043"));
    EXPECT_EQ(good, ReadFile(dir.file("demo/demo.prj")));
    // closing asks again, since the project is still changed
    gwtest::respond_result("MX_I_114", 15);
    EXPECT_EQ(0, o.loader->Schliessen());
    EXPECT_EQ(1, countShown("MX_I_114"));
}

TEST_F(ProjectTest, FailedSaveOfAParameterFileIsAFailedSave)
{
    o.createNew(prj());
    PDCcKQMC400* c = o.p()->hardware->CreateController(0);
    c->strands[0]->AddAxis(GwString());
    std::filesystem::create_directories(dir.file("demo/achse_x.dat")); // a folder in its place
    EXPECT_EQ(0, o.p()->SaveProject(0, nullptr));
    EXPECT_EQ(3, o.p()->modified);
    EXPECT_EQ(1, countShown("MX_I_080"));
}

TEST_F(ProjectTest, MenuStatesFollowTheSelection)
{
    FakeDialogs dialogs;
    o.createNew(prj());
    PDCcKQMC400* c = buildHardware();
    struct Case
    {
        GwTreeEntry* entry;
        bool insert, del, configure, copy, paste, cut;
    } cases[] = {
        {o.w()->rootData->entry, false, false, true, false, false, false},
        {o.p()->hardware->Entry(), false, false, false, false, false, false},
        {c->Entry(), false, true, true, false, false, false},
        {c->strands[0]->Entry(), true, false, false, false, false, false}, // built-in strand, one axis free
        {c->strands[1]->Entry(), true, true, false, false, false, false},  // an axis place free
        {c->strands[0]->axes[0]->Entry(), false, true, true, true, false, true},
        {c->strands[1]->rtModules[0]->Entry(), false, true, true, true, false, true},
    };
    for (const Case& k : cases)
    {
        select(k.entry);
        std::string n = k.entry->id().str();
        EXPECT_EQ(k.insert, enabled("MI_OBJEKT_EINFUEGEN")) << n;
        EXPECT_EQ(k.del, enabled("MI_OBJEKT_LOESCHEN")) << n;
        EXPECT_EQ(k.configure, enabled("MI_KONFIGURIEREN")) << n;
        EXPECT_EQ(k.copy, enabled("MI_KOPIEREN")) << n;
        EXPECT_EQ(k.paste, enabled("MI_EINFUEGEN")) << n;
        EXPECT_EQ(k.cut, enabled("MI_AUSSCHNEIDEN")) << n;
    }
    // with an axis on the clipboard the built-in strand offers paste
    select(c->strands[0]->axes[0]->Entry());
    cmd(203);
    select(c->strands[0]->Entry());
    EXPECT_TRUE(enabled("MI_EINFUEGEN"));
    // the axis-parameter transfers follow the axes
    EXPECT_TRUE(G_op_MenuBar->HasItem("MI_ACHSPARAMETER_DOWNLOAD", "SU_ONLINE")->is_enabled());
}

TEST_F(ProjectTest, EditCommandsOnTheTree)
{
    o.createNew(prj());
    PDCcKQMC400* c = o.p()->hardware->CreateController(0);
    PDCcKStrang* s = c->strands[0];
    s->AddAxis(GwString());
    // copy and paste an axis through the project's commands
    select(s->axes[0]->Entry());
    cmd(203);
    select(s->Entry());
    cmd(204);
    ASSERT_NE(nullptr, s->axes[1]);
    EXPECT_EQ(2, c->AxisCount());
    // cut the second axis: it goes, the entry above it is selected
    GwTreeEntry* above = s->axes[1]->Entry()->prev_entry();
    select(s->axes[1]->Entry());
    gwtest::respond_result("MX_A_015", 10);
    cmd(202);
    EXPECT_EQ(nullptr, s->axes[1]);
    EXPECT_EQ(above, o.tree()->selected_entry());
    // delete the first through the menu
    select(s->axes[0]->Entry());
    gwtest::respond_result("MX_A_015", 10);
    cmd(211);
    EXPECT_EQ(0, c->AxisCount());
    // copy on the root or the controller is no case
    select(o.w()->rootData->entry);
    cmd(203);
    select(c->Entry());
    cmd(203);
    EXPECT_EQ(2, countShown("MX_I_099"));
    // deleting the hardware root's entry removes the controller; the root selects what stands above it
    select(o.p()->hardware->Entry());
    GwTreeEntry* aboveRoot = o.p()->hardware->Entry()->prev_entry();
    gwtest::respond_result("MX_A_015", 10);
    cmd(211);
    EXPECT_EQ(nullptr, o.p()->hardware->controller);
    EXPECT_EQ(aboveRoot, o.tree()->selected_entry());
    EXPECT_NE(0, o.p()->modified & 1);
}

TEST_F(ProjectTest, InsertDialogAndRtModuleDialog)
{
    o.createNew(prj());
    // without the controller dialog the root offers nothing: OK keeps the dialog open
    gwtest::respond("DF_HARDWARE_EINFUEGEN",
                    [](GwCore* w)
                    {
                        EXPECT_FALSE(w->child("TB_QMC")->is_enabled());
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        EXPECT_TRUE(w->is_visible());
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    select(o.p()->hardware->Entry());
    cmd(210);
    EXPECT_EQ(nullptr, o.p()->hardware->controller);
    // with it: the controller choice, pressed; OK runs the controller dialog, which makes it
    FakeDialogs dialogs;
    gwtest::respond("DF_HARDWARE_EINFUEGEN",
                    [](GwCore* w)
                    {
                        EXPECT_TRUE(w->child("TB_QMC")->is_enabled());
                        EXPECT_EQ(1, w->child("TB_QMC")->value());
                        EXPECT_FALSE(w->child("TB_ACHSE")->is_enabled());
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    select(o.p()->hardware->Entry());
    cmd(210);
    EXPECT_EQ(2, countShown("DF_HARDWARE_EINFUEGEN"));
    EXPECT_EQ(1, dialogs.controllerRuns);
    PDCcKQMC400* c = o.p()->hardware->controller;
    ASSERT_NE(nullptr, c);
    PDCcKStrang* s = c->strands[0];
    s->AddAxis(GwString());
    s->AddRTModule(35);
    // room for one more of each: the axis wins the preselection
    gwtest::respond("DF_HARDWARE_EINFUEGEN",
                    [](GwCore* w)
                    {
                        EXPECT_TRUE(w->child("TB_RT_MODUL")->is_enabled());
                        EXPECT_EQ(1, w->child("TB_ACHSE")->value());
                        EXPECT_EQ(0, w->child("TB_RT_MODUL")->value());
                        // one choice only: taking the RT module lets go of the axis
                        w->child("TB_RT_MODUL")->set_value(1);
                        EXPECT_EQ(0, w->child("TB_ACHSE")->value());
                        w->child("TB_ACHSE")->set_value(0);
                        w->child("TB_RT_MODUL")->set_value(1);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    // the RT module dialog offers only types without inputs (the strand has 16 inputs)
    gwtest::respond("DF_RTMODUL",
                    [](GwCore* w)
                    {
                        GwCore* combo = w->child("CX_RTMODULE");
                        ASSERT_EQ(2, combo->item_count());
                        EXPECT_EQ(GwString("RTV 16A"), combo->item_text(0));
                        EXPECT_EQ(GwString("16"), w->child("LB_AUSGANG")->text());
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    select(s->Entry());
    cmd(210);
    ASSERT_NE(nullptr, s->rtModules[1]);
    EXPECT_EQ(36, s->rtModules[1]->GetModelCode());
    // editing the first module: its own counts do not count, the other module's outputs do
    gwtest::respond("DF_RTMODUL",
                    [](GwCore* w)
                    {
                        GwCore* combo = w->child("CX_RTMODULE");
                        EXPECT_EQ(1, combo->item_count());
                        EXPECT_EQ(GwString("RTV 16E"), combo->item_text(combo->selected_item()));
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    select(s->rtModules[0]->Entry());
    cmd(212);
    EXPECT_EQ(35, s->rtModules[0]->GetModelCode());
    // alone on the strand it may become any type
    s->DeleteRTModule(1, 0);
    gwtest::respond("DF_RTMODUL",
                    [](GwCore* w)
                    {
                        GwCore* combo = w->child("CX_RTMODULE");
                        ASSERT_EQ(4, combo->item_count());
                        combo->select_item(3, 1);
                        EXPECT_EQ(GwString("4"), w->child("LB_AUSGANG")->text());
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    select(s->rtModules[0]->Entry());
    cmd(212);
    EXPECT_EQ(40, s->rtModules[0]->GetModelCode());
    EXPECT_EQ(GwString("RT 4A"), s->rtModules[0]->Entry()->text());
    EXPECT_EQ(4, s->OutputCount());
}

TEST_F(ProjectTest, ProjectInfoDialogOnTheRoot)
{
    o.createNew(prj(), "Old");
    o.p()->modified = 0;
    gwtest::respond("DF_PROJEKT_INFO", [](GwCore* w) { w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE); });
    o.tree()->activate_entry(o.w()->rootData->entry); // a double click configures the root
    EXPECT_EQ(GwString("Project: Old"), o.w()->rootData->entry->text());
    EXPECT_EQ(0, o.p()->modified);
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        EXPECT_EQ(GwString("Old"), w->child("EB_PROJEKT_TITEL")->text());
                        w->child("EB_PROJEKT_TITEL")->set_text("New title");
                        w->child("TX_PROJEKT_BESCHREIBUNG")->set_text("a\nb");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    select(o.w()->rootData->entry);
    cmd(212);
    EXPECT_EQ(GwString("Project: New title"), o.w()->rootData->entry->text());
    // the line-break marker of the file is refused at entry; the dialog stays open
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        w->child("TX_PROJEKT_BESCHREIBUNG")->set_text("x[#]y");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        EXPECT_TRUE(w->is_visible());
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    cmd(212);
    EXPECT_EQ(1, countShown("MX_I_130"));
    EXPECT_EQ(GwString("a\nb"), o.p()->description);
    EXPECT_EQ(2, o.p()->modified);
}

TEST_F(ProjectTest, DoubleClickTogglesFoldersAndOpensNothingElse)
{
    o.createNew(prj());
    PDCcKQMC400* c = o.p()->hardware->CreateController(0);
    GwTreeEntry* e = c->Entry();
    int shown = e->is_shown();
    o.tree()->activate_entry(e); // the controller dialog is not there: only the folder toggles
    EXPECT_NE(shown, e->is_shown());
    EXPECT_EQ(0, countShown("MX_I_099"));
}

TEST_F(ProjectTest, SaveAsCopiesIntoTheNewFolder)
{
    o.createNew(prj());
    o.p()->hardware->CreateController(0)->strands[0]->AddAxis(GwString());
    cmd(4);
    std::string other = dir.file("copy/other.prj");
    std::filesystem::create_directories(dir.file("copy"));
    ASSERT_EQ(1, o.p()->SaveProject(1, other.c_str()));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(dir.file("copy/other/other.prj")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("copy/other/achse_x.dat")));
    EXPECT_EQ(0, o.p()->SaveProject(1, (dir.path + "/.prj").c_str()));
    EXPECT_EQ(1, countShown("MX_I_041"));
}
TEST_F(ProjectTest, SaveAsCommandRefusesItsOwnFileAndAsksBeforeReplacing)
{
    o.createNew(prj());
    cmd(4);
    // the project's own file
    gwtest::respond_file(prj());
    cmd(7);
    EXPECT_EQ(1, countShown("MX_A_003"));
    // another project of that name: "No" keeps it
    std::string other = dir.file("other.prj");
    WriteFile(other, "[PROJEKT]\r\nTitel=Other\r\n");
    gwtest::respond_file(other);
    gwtest::respond_result("MX_A_002", 17);
    cmd(7);
    EXPECT_NE(std::string::npos, ReadFile(other).find("Titel=Other"));
    // a new name: written with its folder copy; the project stays on its own file
    std::string fresh = dir.file("fresh.PRJ");
    gwtest::respond_file(fresh);
    cmd(7);
    EXPECT_TRUE(std::filesystem::exists(dir.file("fresh.prj")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("fresh/fresh.prj")));
    EXPECT_EQ(GwString(prj()), o.p()->path);
}
TEST_F(ProjectTest, MessageWindowIsShownClosedAndGoesWithTheProject)
{
    o.createNew(prj());
    cmd(505);
    ASSERT_NE(nullptr, o.p()->messageWindow);
    GwCore* mw = o.p()->messageWindow->Core();
    ASSERT_NE(nullptr, mw);
    EXPECT_TRUE(mw->is_visible());
    o.p()->ShowMessageWindow(4);
    EXPECT_EQ(1, o.p()->messageWindowActive);
    cmd(5); // close goes to the message window while it is the active one
    EXPECT_FALSE(mw->is_visible());
    EXPECT_EQ(0, o.p()->messageWindowActive);
    EXPECT_NE(nullptr, o.p()->hardware);
    cmd(505);
    EXPECT_TRUE(mw->is_visible());
    o.p()->DeleteSubObjects();
    EXPECT_EQ(nullptr, o.p()->messageWindow);
}
TEST_F(ProjectTest, ActivationTargetsTheFileItemsAndLeavesOthersTheirs)
{
    // the main window's file items, as it registers them
    for (const char* it : {"MI_SCHLIESSEN", "MI_SPEICHERN", "MI_SPEICHERN_UNTER"})
        if (!G_op_MenuBar->GetItemOwner(it, "SU_DATEI"))
            G_op_MenuBar->AddItem(nullptr, it, "SU_DATEI", 0, 5, 141, -1);
    o.createNew(prj());
    GwEvent on(GwCB_FRAME_ACTIVATE), off(GwCB_FRAME_ACTIVATE);
    on.set_value(1);
    off.set_value(0);
    GwCore* w = o.w()->Core();
    w->fire(on);
    EXPECT_EQ(o.p(), G_op_MenuBar->GetItemOwner("MI_SPEICHERN", "SU_DATEI"));
    EXPECT_TRUE(G_op_MenuBar->HasItem("MI_SPEICHERN", "SU_DATEI")->is_enabled());
    EXPECT_TRUE(enabled("MI_KONFIGURIEREN")); // the root is selected
    w->fire(off);
    EXPECT_EQ(nullptr, G_op_MenuBar->GetItemOwner("MI_SPEICHERN", "SU_DATEI"));
    EXPECT_FALSE(G_op_MenuBar->HasItem("MI_SPEICHERN", "SU_DATEI")->is_enabled());
    // another window took the items before this one lost the activation
    w->fire(on);
    FrameConcept other;
    G_op_MenuBar->SetItemOwner("MI_SPEICHERN", &other, "SU_DATEI");
    w->fire(off);
    EXPECT_EQ(&other, G_op_MenuBar->GetItemOwner("MI_SPEICHERN", "SU_DATEI"));
    G_op_MenuBar->SetItemOwner("MI_SPEICHERN", nullptr, "SU_DATEI");
    // a bad mode of the menu management is reported
    o.w()->VerwalteMenuItems(4);
    EXPECT_EQ(1, countShown("MX_I_099"));
}
} // namespace
