// The whole shell with the shipped description files: start, settings, menus, project deletion,
// shut-down and a picture of the main window. Each case runs in a process of its own.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "HAUPTFST/app/infodlg.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/shell_globals.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "charts/pdckgrafik.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "gw/gwprofile.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "platform/program.h"
#include "project/oprojektlader.h"
#include "shell_env.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"

namespace fs = std::filesystem;

namespace
{
using tamtest::ProgramDir;
using tamtest::StartTool;

GwCore* item(const char* name, const char* submenu)
{
    return G_op_MenuBar->HasItem(name, submenu);
}
bool hasBox(const std::string& text)
{
    for (const auto& b : shelltest::Boxes())
        if (b == text)
            return true;
    return false;
}
bool logged(const std::string& resource)
{
    for (const auto& s : gwtest::log())
        if (s.resource == resource)
            return true;
    return false;
}

const char* kTemps[] = {"TMP0.TMP",   "TMP1.TMP",   "TMP2.TMP",   "TMP3.TMP",  "LISTE.TMP",
                        "LISTEX.TMP", "LISTEY.TMP", "LISTEZ.TMP", "LISTEU.TMP"};

int firstStartAndShutDown(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    KMVTamsio* mw = app->MainWindow();
    CHILD_CHECK(2, G_op_MenuBar && G_op_ToolBar && G_op_StatusBar && G_op_TextMgr && G_op_ParaMgr);
    CHILD_CHECK(3, G_op_TextMgr->IsValid() && G_op_ParaMgr->IsValid());
    CHILD_CHECK(4, G_op_ParaMgr->gwCp_RTModulTabelle && G_op_TextMgr->gwCp_STFehlerText);
    // highlighting an item shows its help text in field 1, leaving it clears the field
    GwEvent in(GwCB_FOCUSIN);
    item("MI_NEU", "SU_DATEI")->fire(in);
    std::string shown = G_op_StatusBar->Field(1)->text().c_str();
    CHILD_CHECK(5, !G_op_TextMgr->GetText(6).is_empty() &&
                       shown.find(G_op_TextMgr->GetText(6).c_str()) != std::string::npos);
    GwEvent out(GwCB_FOCUSOUT);
    item("MI_NEU", "SU_DATEI")->fire(out);
    CHILD_CHECK(6, GwString(G_op_StatusBar->Field(1)->text()).stripped().is_empty());
    // the picture of the main window
    mw->Core()->set_dimension(GwDimension(1000, 640));
    gw_process_events();
    mw->Resize(nullptr, nullptr, GwUD());
    item("MI_OEFFNEN", "SU_DATEI")->fire(in);
    G_op_StatusBar->SetText2("Offline");
    gw_process_events();
    CHILD_CHECK(7, gw_grab_png(mw->Core(), TAM_TEST_OUT "/shell_main_window.png"));
    for (const char* t : kTemps)
        tamtest::WriteFile(dir / t, "x");
    mw->AddLastProject((dir / "p1.prj").string().c_str());
    // a shut-down while a modal box runs does nothing
    G_op_TextMgr->BeginModal();
    mw->Beenden(nullptr, nullptr, GwUD());
    CHILD_CHECK(8, fs::exists(dir / "TMP0.TMP"));
    G_op_TextMgr->EndModal();
    // the quit command as the 50 ms timer repeats it
    app->SetPendingCommand(22);
    mw->Timer(mw->Core(), nullptr, GwUD());
    return 20; // not reached: the shut-down ends the process
}

TEST(ShellProgram, FirstStartWritesDefaultsAndShutDownCountsTheCall)
{
    ProgramDir dir("first_start");
    TAM_IN_CHILD([&] { return firstStartAndShutDown(dir); });
    std::string ini = tamtest::ReadFile(dir / "tamsio.ini");
    EXPECT_NE(ini.find("\r\n"), std::string::npos);
    GwProfile p;
    ASSERT_TRUE(p.load((dir / "tamsio.ini").string().c_str()));
    EXPECT_EQ(p.value("STATISTICS", "calls").to_int(), 2);
    EXPECT_STREQ(p.value("TAMSIO", "bin").c_str(), dir.path().string().c_str());
    EXPECT_STREQ(p.value("TAMSIO", "projects").c_str(),
                 (dir.path().parent_path().string() + "/projects").c_str());
    EXPECT_STREQ(p.value("TAMSIO", "measure").c_str(),
                 (dir.path().parent_path().string() + "/measure").c_str());
    EXPECT_EQ(p.value("COUNTRY", "language").to_int(), 1);
    EXPECT_STREQ(p.value("ONLINE", "port").c_str(), "COM1:");
    EXPECT_STREQ(p.value("ONLINE", "baud").c_str(), "9600");
    EXPECT_STREQ(p.value("OPTIONS", "qmcprg").c_str(), "1");
    EXPECT_STREQ(p.value("LASTPROJECTS", "1").c_str(), (dir / "p1.prj").string().c_str());
    EXPECT_TRUE(p.value("LASTPROJECTS", "4").exists());
    EXPECT_TRUE(p.value("TAMSIO", "window_rect").exists());
    EXPECT_TRUE(p.value("TAMSIO", "projectautoload").exists());
    for (const char* t : kTemps)
        EXPECT_FALSE(fs::exists(dir / t)) << t;
    EXPECT_TRUE(fs::exists(TAM_TEST_OUT "/shell_main_window.png"));
}

int settingsAndLastProjects(const ProgramDir& dir)
{
    tamtest::WriteFile(
        dir / "tamsio.ini",
        "[TAMSIO]\r\nprojects=/p\r\npttool=/t\r\ngraphics=\r\nmeasure=/m\r\nprojectautoload=1\r\n"
        "window_rect=10,20,800,600\r\n[COUNTRY]\r\nlanguage=1\r\n[STATISTICS]\r\ncalls=7\r\n"
        "[LASTPROJECTS]\r\n1=/x/A.prj\r\n2=\r\n3=/x/c.prj\r\n[OPTIONS]\r\nmicrowave=0\r\ncanopen=\r\n");
    // with "projectautoload" the last project wins over the lone argument
    KATamsio* app = StartTool(dir, {"/x/other.prj"});
    CHILD_CHECK(1, app);
    KMVTamsio* mw = app->MainWindow();
    CHILD_CHECK(2, G_bMicrowave == 1 && G_bCanOpen == 1 && G_bPfControl == 0 && G_bAllTrace == 0);
    OTextManager* t = G_op_TextMgr;
    CHILD_CHECK(3, t->projectsDir.compare("/p") == 0 && t->pttoolDir.compare("/t") == 0 &&
                       t->measureDir.compare("/m") == 0);
    CHILD_CHECK(4, t->projectAutoLoad == 1 && t->projectExitSave == 0);
    CHILD_CHECK(5, hasBox("Error: tamsio.ini invalid! no section graphics"));
    CHILD_CHECK(6, mw->WindowRect().width() == 800 && mw->WindowRect().x() == 10);
    // where the window comes back with that rectangle: RealXServer.MainWindowKeepsItsPlaceOverRestarts
    // a gap ends the list; the autoload takes the first entry, which cannot be opened here: its
    // file is gone, so the entry goes too
    CHILD_CHECK(7, mw->LastProject(0).is_empty() && mw->LastProject(1).is_empty());
    CHILD_CHECK(8, app->StartProject().compare("/x/A.prj") == 0);
    CHILD_CHECK(9, !item("MI_ALTEPRJ_1", "SU_DATEI")->is_visible() &&
                       !item("MI_ALTEPRJ_2", "SU_DATEI")->is_visible());
    mw->AddLastProject("/x/b.prj");
    mw->AddLastProject("/x/c.prj");
    mw->AddLastProject("/x/a.PRJ"); // the same project: moves up, spelled as now
    CHILD_CHECK(10, mw->LastProject(0).compare("/x/a.PRJ") == 0 &&
                        mw->LastProject(1).compare("/x/c.prj") == 0 &&
                        mw->LastProject(2).compare("/x/b.prj") == 0 && mw->LastProject(3).is_empty());
    mw->AddLastProject("/x/d.prj");
    mw->AddLastProject("/x/e.prj");
    CHILD_CHECK(11,
                mw->LastProject(0).compare("/x/e.prj") == 0 && mw->LastProject(3).compare("/x/c.prj") == 0);
    CHILD_CHECK(12, mw->FindLastProject("/X/B.PRJ") == -1 && mw->FindLastProject("/X/D.PRJ") == 1);
    mw->AddLastProject("/a/very/long/folder/name/for/the/menu/project.prj");
    CHILD_CHECK(13, item("MI_ALTEPRJ_1", "SU_DATEI")->text().compare("/.../for/the/menu/project.prj") == 0);
    // requests from outside: without a project they say what is missing
    GwEvent user(GwCB_USER);
    user.set_value(1024);
    user.set_value2(32770);
    mw->Core()->fire(user);
    CHILD_CHECK(14, hasBox("Fehler: Positionsliste oder Projekt nicht vorhanden!"));
    // a language entry goes to the settings file for the next start and is the one checked
    CHILD_CHECK(15, gwtest::choose(item("MI_049", "SU_OPTIONEN")));
    GwProfile p;
    p.load((dir / "tamsio.ini").string().c_str());
    CHILD_CHECK(15, p.value("COUNTRY", "language").to_int() == 49);
    CHILD_CHECK(16,
                item("MI_049", "SU_OPTIONEN")->value() == 1 && item("MI_001", "SU_OPTIONEN")->value() == 0);
    return 0;
}

TEST(ShellProgram, SettingsOptionsAndLastProjects)
{
    ProgramDir dir("settings");
    TAM_IN_CHILD([&] { return settingsAndLastProjects(dir); });
}

// Runs fn while no file may grow beyond a few bytes, as on a full disk.
template <class Fn> void withFullDisk(Fn fn)
{
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &small);
    fn();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
}

int settingsThatCannotBeWritten(const ProgramDir& dir)
{
    const std::string ini = (dir / "tamsio.ini").string();
    const std::string why = "cannot write " + ini + ": " + std::strerror(EFBIG);
    // the first start cannot write its defaults
    KATamsio* failed = nullptr;
    withFullDisk([&] { failed = StartTool(dir); });
    CHILD_CHECK(1, !failed);
    CHILD_CHECK(2, hasBox("Error: System Error. Tamsio.ini creation failure!\n" + why));
    CHILD_CHECK(3, !fs::exists(ini));
    return 0;
}

int settingsThatCannotBeSaved(const ProgramDir& dir)
{
    const std::string ini = (dir / "tamsio.ini").string();
    const std::string why = "cannot write " + ini + ": " + std::strerror(EFBIG);
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    const std::string before = tamtest::ReadFile(ini);
    // saving at shut-down and choosing a language say what went wrong, and keep the file
    withFullDisk([&] { app->MainWindow()->SaveSettings(); });
    CHILD_CHECK(2, hasBox("Error: tamsio.ini cannot be saved:\n" + why));
    shelltest::Boxes().clear();
    withFullDisk([&] { gwtest::choose(item("MI_049", "SU_OPTIONEN")); });
    CHILD_CHECK(3, hasBox("Error: tamsio.ini cannot be saved:\n" + why));
    CHILD_CHECK(4, !hasBox("Error: tamsio.ini invalid!"));
    CHILD_CHECK(5, tamtest::ReadFile(ini) == before);
    return 0;
}

TEST(ShellProgram, SettingsThatCannotBeWrittenSayWhyAndWhere)
{
    ProgramDir first("ini_full_first");
    TAM_IN_CHILD([&] { return settingsThatCannotBeWritten(first); });
    ProgramDir later("ini_full_later");
    TAM_IN_CHILD([&] { return settingsThatCannotBeSaved(later); });
}

// The main window's own menu entries; the graphics concept registers its chart entries beside them.
int ownRecords(PCtMenuBar* mb)
{
    int own = 0;
    for (int i = 0; i < mb->Records()->size(); ++i)
        if (MIData* r = mb->Records()->Slot(i); r && (!G_op_Grafik || r->owner != G_op_Grafik))
            ++own;
    return own;
}

int menuState(const ProgramDir& dir)
{
    tamtest::WriteFile(dir / "QMC400.FSH", "fw");
    tamtest::WriteFile(dir / "CANOPEN.HEX", "fw");
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    KMVTamsio* mw = app->MainWindow();
    PCtMenuBar* mb = G_op_MenuBar;
    CHILD_CHECK(2, ownRecords(mb) == 77); // with the emergency run
    GwCore* exe = item("MI_EXE_KONFIG", "SU_OPTIONEN");
    // hidden all the time; the kit reports a hidden item as disabled, so it is shown to look
    CHILD_CHECK(3, exe && !exe->is_visible());
    mb->ShowItem("MI_EXE_KONFIG", "SU_OPTIONEN");
    CHILD_CHECK(4, exe->is_enabled());
    mw->MenuState(5);
    CHILD_CHECK(5, !exe->is_enabled());
    mw->MenuState(6);
    CHILD_CHECK(5, exe->is_enabled());
    mb->HideItem("MI_EXE_KONFIG", "SU_OPTIONEN");
    CHILD_CHECK(6,
                !item("MI_SCHLIESSEN", "SU_DATEI")->is_enabled() && item("MI_NEU", "SU_DATEI")->is_enabled());
    CHILD_CHECK(7, item("MI_FIRMWARE_DOWNLOAD_GESAMT", "SU_ONLINE")->is_enabled());
    CHILD_CHECK(8, !item("MI_FIRMWARE_DEVICENET", "SU_ONLINE")->is_enabled());
    // CANopen firmware: the file is there, the option is not
    CHILD_CHECK(9, !item("MI_FIRMWARE_CANOPEN", "SU_ONLINE")->is_visible());
    CHILD_CHECK(10, !item("TI_BEI_EINZELSCHRITT", "SU_ONLINE")->is_enabled());
    // entries of commands that other windows own wait for them; a new chart needs no window
    CHILD_CHECK(10, item("MI_GRAFIK_FREI", "SU_GRAFIK")->is_enabled() &&
                        !item("MI_DRUCKEN_PROJEKT", "SU_DATEI")->is_enabled());
    // the family's menus
    CHILD_CHECK(11, mb->Submenu("SU_ONLINE")->is_visible() && !mb->Submenu("SU_ONLINE_VDR700")->is_visible());
    G_nControllerFamily = 0;
    app->ExeKonfigDialog(false, true);
    CHILD_CHECK(12, !mb->Submenu("SU_ONLINE")->is_visible() && !mb->Submenu("SU_UEBERSETZEN")->is_visible() &&
                        mb->Submenu("SU_ONLINE_VDR700")->is_visible());
    // the family dialog shows the servo family; OK without a change keeps it
    bool vdrShown = false;
    gwtest::respond("DF_EXE_KONFIG",
                    [&](GwCore* w)
                    {
                        vdrShown = w->child("RB_VDR700")->value() == 1;
                        GwEvent a(GwCB_ACTIVATE);
                        w->child("PB_OK")->fire(a);
                    });
    app->ControlAktiviert(1102, exe, new GwEvent(GwCB_ACTIVATE), GwUD());
    CHILD_CHECK(13, vdrShown && G_nControllerFamily == 0 && !G_op_TextMgr->IsModal());
    G_nControllerFamily = 1;
    app->ExeKonfigDialog(false, true);
    CHILD_CHECK(14, mb->Submenu("SU_ONLINE")->is_visible() && !mb->Submenu("SU_ONLINE_VDR700")->is_visible());
    // the toggle's help text follows its state
    GwCore* online = item("TI_ONLINE_MODUS", "SU_ONLINE");
    online->set_value(1, 0);
    GwEvent in(GwCB_FOCUSIN);
    online->fire(in);
    CHILD_CHECK(
        15, std::string(G_op_StatusBar->Field(1)->text().c_str()).find(G_op_TextMgr->GetText(56).c_str()) !=
                std::string::npos);
    online->set_value(0, 0);
    // the settings dialog: Cancel keeps, OK stores
    for (const char* button : {"PB_ABBRUCH", "PB_OK"})
    {
        gwtest::respond("DF_EINSTELLUNGEN",
                        [button](GwCore* w)
                        {
                            w->child("RC_PROJEKT")->child("TB_LETZTES_PROJEKT_LADEN")->set_value(1, 0);
                            w->child("RC_PROGRAMME")->child("TB_PRG_SPEICHERN_VOR_BEENDEN")->set_value(1, 0);
                            GwEvent a(GwCB_ACTIVATE);
                            w->child(button)->fire(a);
                        });
        app->EinstellungenDialog();
        bool ok = std::string(button) == "PB_OK";
        CHILD_CHECK(16, G_op_TextMgr->projectAutoLoad == (ok ? 1 : 0) &&
                            G_op_TextMgr->programExitSave == (ok ? 1 : 0) &&
                            G_op_TextMgr->projectExitSave == 0);
    }
    // commands: the last projects only from menu items, unknown ids reported, the tool bar's
    // save button waits for an owner
    GwEvent act(GwCB_ACTIVATE);
    gwtest::reset();
    gwtest::enable();
    app->ControlAktiviert(23, G_op_ToolBar->Button("TBT_NEU"), &act, GwUD());
    CHILD_CHECK(17, gwtest::log().empty());
    gwtest::respond_result("MX_I_099", 8);
    app->ControlAktiviert(4711, nullptr, nullptr, GwUD());
    CHILD_CHECK(18, logged("MX_I_099"));
    CHILD_CHECK(19, !G_op_ToolBar->Button("TBT_SPEICHERN")->is_enabled() &&
                        G_op_ToolBar->Button("TBT_NEU")->is_enabled());
    mw->ButtonState(3);
    CHILD_CHECK(20, G_op_ToolBar->Button("TBT_SPEICHERN")->is_enabled());
    CHILD_CHECK(21, mw->ToolBar(1) == 0 && mw->MenuBar(1) == 0);
    // a second show builds nothing again
    PCtMenuBar* before = G_op_MenuBar;
    mw->Core()->hide();
    mw->Core()->show();
    gw_process_events();
    CHILD_CHECK(21, G_op_MenuBar == before && ownRecords(mb) == 77);
    // the upload submenu opening without a project disables its entries
    mb->EnableItem("MI_HARDWARE_UPLOAD", "SU_ONLINE");
    GwEvent showEv(GwCB_SHOW);
    item("SU_UPLOAD", "SU_ONLINE")->fire(showEv);
    CHILD_CHECK(21, !item("MI_HARDWARE_UPLOAD", "SU_ONLINE")->is_enabled());
    // the directories dialog: sub-folders only, no hidden ones; a double-click descends
    fs::path tree = dir / "tree";
    fs::create_directories(tree / "a" / "b");
    fs::create_directories(tree / "a" / ".hidden");
    tamtest::WriteFile(tree / "a" / "file.txt", "x");
    G_op_TextMgr->projectsDir = (tree / "a").string().c_str();
    G_op_TextMgr->pttoolDir = (tree / "a" / ".." / "a").string().c_str();
    std::vector<std::string> lines;
    std::string afterDescend, ptaField;
    bool ptaOnly = false;
    gwtest::respond("DF_VERZEICHNISSE",
                    [&](GwCore* w)
                    {
                        GwCore* list = w->child("SL_VERZEICHNISSE");
                        for (int i = 0; i < list->item_count(); ++i)
                            lines.push_back(list->item_text(i).c_str());
                        gwtest::click_row(list, list->item_pos("[ b ]"), 0, true);
                        afterDescend = w->child("EB_PROJEKT")->text().c_str();
                        // the other target: its field is the one that listings now fill
                        w->child("TB_PTA")->set_value(1, 0);
                        GwEvent v(GwCB_VALUE);
                        w->child("TB_PTA")->fire(v);
                        ptaOnly = w->child("EB_PTA")->is_enabled() && !w->child("EB_PROJEKT")->is_enabled();
                        ptaField = w->child("EB_PTA")->text().c_str();
                        GwEvent a(GwCB_ACTIVATE);
                        w->child("PB_OK")->fire(a);
                    });
    CHILD_CHECK(22, gwtest::choose(item("MI_VERZEICHNISSE", "SU_OPTIONEN")));
    CHILD_CHECK(22, lines == (std::vector<std::string>{"[ .. ]", "[ b ]"}));
    CHILD_CHECK(23, afterDescend == (tree / "a" / "b").string());
    CHILD_CHECK(24, ptaOnly && ptaField == (tree / "a" / ".." / "a").string());
    CHILD_CHECK(25, G_op_TextMgr->projectsDir.compare((tree / "a" / "b").string().c_str()) == 0 &&
                        G_op_TextMgr->pttoolDir.compare(ptaField.c_str()) == 0 && !G_op_TextMgr->IsModal());
    // a folder that is gone keeps its text, the list shows what of it exists, a double click
    // enters a folder, and OK refuses a chosen folder that vanished, naming the missing part
    G_op_TextMgr->projectsDir = (tree / "gone" / "deeper").string().c_str();
    std::string keptText, entered;
    std::vector<std::string> goneLines;
    bool stayedOpen = false;
    gwtest::respond("DF_VERZEICHNISSE",
                    [&](GwCore* w)
                    {
                        keptText = w->child("EB_PROJEKT")->text().c_str();
                        GwCore* list = w->child("SL_VERZEICHNISSE");
                        for (int i = 0; i < list->item_count(); ++i)
                            goneLines.push_back(list->item_text(i).c_str());
                        gwtest::click_row(list, list->item_pos("[ a ]"), 0, true);
                        gwtest::click_row(list, list->item_pos("[ b ]"), 0, true);
                        entered = w->child("EB_PROJEKT")->text().c_str();
                        fs::remove(tree / "a" / "b");
                        shelltest::Boxes().clear();
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        stayedOpen = w->is_visible();
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    CHILD_CHECK(30, gwtest::choose(item("MI_VERZEICHNISSE", "SU_OPTIONEN")));
    CHILD_CHECK(30, keptText == (tree / "gone" / "deeper").string());
    CHILD_CHECK(31, goneLines == (std::vector<std::string>{"[ .. ]", "[ a ]"}));
    CHILD_CHECK(32, entered == (tree / "a" / "b").string());
    CHILD_CHECK(33,
                stayedOpen && hasBox("Directories: The folder " + (tree / "a" / "b").string() +
                                     " does not exist: " + (tree / "a").string() + " has no folder \"b\"."));
    CHILD_CHECK(34, G_op_TextMgr->projectsDir.compare((tree / "gone" / "deeper").string().c_str()) == 0);
    // the about box: four lines over the picture and at most eight of the liability text
    std::size_t aboutLines = 0;
    int aboutArea = 0, aboutText = 0, aboutBox = 0;
    gwtest::respond("DF_INFO",
                    [&](GwCore* w)
                    {
                        gw_process_events();
                        GwCore* area = w->child("DA_INFO_BMP");
                        if (auto* v = dynamic_cast<GwVwInfoDlg*>(GwView::ViewFromCore(w)))
                        {
                            aboutLines = v->Lines().size();
                            aboutText = v->TextWidth(area);
                        }
                        aboutArea = area->dimension().width();
                        aboutBox = w->dimension().width();
                        gw_grab_png(w, TAM_TEST_OUT "/shell_about_box.png");
                        GwEvent a(GwCB_ACTIVATE);
                        w->child("PB_OK")->fire(a);
                    });
    CHILD_CHECK(26, gwtest::choose(item("MI_INFO", "SU_HILFE")));
    CHILD_CHECK(26, aboutLines >= 4 && aboutLines <= 12 && !G_op_TextMgr->IsModal());
    // every line fits, with its left margin on both sides, and the box holds the picture
    CHILD_CHECK(27, aboutText > 100 && aboutArea >= aboutText + 2 * 25 && aboutBox >= aboutArea);
    return 0;
}

TEST(ShellProgram, MenuStateByModeAndFamily)
{
    ProgramDir dir("menus");
    TAM_IN_CHILD([&] { return menuState(dir); });
}

// The settings' language at start-up: one with its files speaks it, one without falls back to
// English with a message, and its entry in Options cannot be chosen.
struct LanguageCase
{
    const char* dir;
    int asked;
    const char* removed; // a language folder taken out of the program directory
    int spoken;
    const char* newProject;     // the menu entry
    const char* newProjectHelp; // text 6, its help line, in Windows-1252 as the program holds it
    bool fellBack;
};

int languageCheck(const ProgramDir& dir, const LanguageCase& c)
{
    if (c.removed)
        fs::remove_all(dir / c.removed);
    tamtest::WriteFile(dir / "tamsio.ini",
                       "[TAMSIO]\r\nprojects=/p\r\npttool=/t\r\ngraphics=/g\r\nmeasure=/m\r\n"
                       "[COUNTRY]\r\nlanguage=" +
                           std::to_string(c.asked) + "\r\n[LASTPROJECTS]\r\n[OPTIONS]\r\n");
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    CHILD_CHECK(2, hasBox("Error: Language in tamsio.ini not supported\nTamsio starts in English.") ==
                       c.fellBack);
    CHILD_CHECK(3, G_op_MenuBar->Core()->is_visible() && app->Language() == c.spoken);
    char help[32];
    std::snprintf(help, sizeof help, "help/%03d/TAMSIO.hlp", c.spoken);
    CHILD_CHECK(4, app->MainWindow()->Core()->help_file().ends_with(help));
    CHILD_CHECK(5, std::string(item("MI_NEU", "SU_DATEI")->text().c_str()) == c.newProject);
    CHILD_CHECK(6, std::string(G_op_TextMgr->GetText(6).c_str()) == c.newProjectHelp);
    // the spoken language is the one checked; a language without files cannot be chosen
    CHILD_CHECK(7, item("MI_001", "SU_OPTIONEN")->value() == (c.spoken == 1 ? 1 : 0));
    for (const auto& [entry, folder] : {std::pair{"MI_033", "fr"}, std::pair{"MI_049", "de"}})
    {
        const bool present = fs::exists(dir / folder);
        CHILD_CHECK(8, item(entry, "SU_OPTIONEN")->is_enabled() == (present ? 1 : 0));
    }
    // pictures of the main window and of a large dialog in that language, to look at
    GwCore* main = app->MainWindow()->Core();
    main->set_dimension(GwDimension(1000, 640));
    gw_process_events();
    const std::string pictures = std::string(TAM_TEST_OUT) + "/" + c.dir;
    CHILD_CHECK(10, gw_grab_png(main, (pictures + "_main_window.png").c_str()));
    GwCore* dialog = gw_def_mgr()->load(main, "DF_PACHSPARAMETER", 1);
    CHILD_CHECK(11, dialog);
    dialog->show();
    gw_process_events();
    CHILD_CHECK(12, gw_grab_png(dialog, (pictures + "_axis_dialog.png").c_str()));
    gw_def_mgr()->free(dialog);
    if (c.removed)
    {
        // the grey entry takes no click, and the settings keep the language asked for
        CHILD_CHECK(9, !gwtest::choose(item("MI_049", "SU_OPTIONEN")));
        GwProfile p;
        p.load((dir / "tamsio.ini").string().c_str());
        CHILD_CHECK(9, p.value("COUNTRY", "language").to_int() == c.asked);
    }
    return 0;
}

TEST(ShellProgram, LanguageOfTheSettingsAtStartUp)
{
    const LanguageCase cases[] = {
        {"lang_fr", 33, nullptr, 33, "Nouveau &projet...",
         "Cr\xe9"
         "e un nouveau projet",
         false},
        {"lang_de", 49, nullptr, 49, "&Neues Projekt...", "Legt ein neues Projekt an", false},
        {"lang_de_missing", 49, "de", 1, "&New project...", "Creates a new project", true},
        {"lang_unknown", 39, nullptr, 1, "&New project...", "Creates a new project", true},
    };
    for (const LanguageCase& c : cases)
    {
        SCOPED_TRACE(c.dir);
        ProgramDir dir(c.dir);
        TAM_IN_CHILD([&] { return languageCheck(dir, c); });
    }
}

int missingMessages(const ProgramDir& dir)
{
    pf::set_program_path(dir.program().string());
    fs::remove(dir / "tsmsg.cgw");
    char arg0[] = "tamsio";
    char* argv[] = {arg0, nullptr};
    KATamsio app(1, argv);
    CHILD_CHECK(1, app.Init() == 0);
    CHILD_CHECK(2, hasBox("Error: No tsmsg.cgw found"));
    CHILD_CHECK(3, gw_def_mgr()->has_resource("AF_HAUPTFENSTER"));
    return 0;
}

TEST(ShellProgram, MissingMessageFileStopsTheStart)
{
    ProgramDir dir("no_tsmsg");
    TAM_IN_CHILD([&] { return missingMessages(dir); });
}

// A description file that is there but refused says so, and why; only a missing one reads "No ...
// found".
struct RefusedFileCase
{
    const char* dir;
    const char* content; // null: the file is removed
    std::string box;     // the start of the box's text
    std::string why;     // what the box says further on
};

int refusedFile(const ProgramDir& dir, const RefusedFileCase& c)
{
    pf::set_program_path(dir.program().string());
    const fs::path file = dir / "tsgrafik.cgw";
    if (c.content)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
    }
    else
        fs::remove(file);
    char arg0[] = "tamsio";
    char* argv[] = {arg0, nullptr};
    KATamsio app(1, argv);
    CHILD_CHECK(1, app.Init() == 0);
    bool seen = false;
    for (const auto& b : shelltest::Boxes())
        seen = seen || (b.rfind(c.box, 0) == 0 && b.find(c.why) != std::string::npos);
    CHILD_CHECK(2, seen);
    return 0;
}

TEST(ShellProgram, RefusedDescriptionFileSaysWhy)
{
    std::string deep = "<?xml version=\"1.0\"?>\n<cgw>\n<dialog name=\"DF_DEEP\">";
    for (int i = 0; i < 70; ++i)
        deep += "<row>";
    for (int i = 0; i < 70; ++i)
        deep += "</row>";
    deep += "</dialog>\n</cgw>\n";
    const RefusedFileCase cases[] = {
        {"grafik_missing", nullptr, "Error: No tsgrafik.cgw found", ""},
        {"grafik_deep", deep.c_str(), "Error: tsgrafik.cgw was found but refused:\n",
         "tsgrafik.cgw:3: elements nest deeper than"},
        {"grafik_broken", "<cgw><dialog name=\"DF_X\">", "Error: tsgrafik.cgw was found but refused:\n",
         "tsgrafik.cgw:1: "},
    };
    for (const RefusedFileCase& c : cases)
    {
        SCOPED_TRACE(c.dir);
        ProgramDir dir(c.dir);
        TAM_IN_CHILD([&] { return refusedFile(dir, c); });
    }
}

// A description file that names a handler no callback table holds is reported as the tool starts,
// with the file and line, and the start goes on; the shipped files name none.
int unknownCallback(const ProgramDir& dir, const char* misspelt)
{
    if (misspelt)
    {
        std::string f = tamtest::ReadFile(dir / "programs.cgwi");
        const std::string name = "GwVwCompilerDlg::Activate_CB";
        const size_t at = f.find(name);
        CHILD_CHECK(1, at != std::string::npos);
        f.replace(at, name.size(), misspelt);
        tamtest::WriteFile(dir / "programs.cgwi", f);
    }
    CHILD_CHECK(2, StartTool(dir, {}, false));
    const std::vector<std::string> unknown = gw_def_mgr()->unresolved_callbacks();
    std::string reported;
    for (const auto& b : shelltest::Boxes())
        if (b.find("handlers that the program does not know") != std::string::npos)
            reported += b;
    if (!misspelt)
    {
        for (const auto& u : unknown)
            std::fprintf(stderr, "unresolved: %s\n", u.c_str());
        CHILD_CHECK(3, unknown.empty() && reported.empty());
        return 0;
    }
    CHILD_CHECK(4, unknown.size() == 1 && unknown[0].find(misspelt) == 0);
    CHILD_CHECK(5, reported.find(std::string(misspelt) + " (") != std::string::npos);
    CHILD_CHECK(6, reported.find("programs.cgwi:") != std::string::npos);
    CHILD_CHECK(7, gw_def_mgr()->has_resource("AF_HAUPTFENSTER"));
    return 0;
}

TEST(ShellProgram, AHandlerNameNoTableHoldsIsReportedAtTheStart)
{
    for (const char* misspelt : {static_cast<const char*>(nullptr), "GwVwCompilerDlg::Activte_CB"})
    {
        SCOPED_TRACE(misspelt ? misspelt : "shipped files");
        ProgramDir dir(misspelt ? "cb_unknown" : "cb_shipped");
        TAM_IN_CHILD([&] { return unknownCallback(dir, misspelt); });
    }
}

int deleteProject(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    fs::path projects = dir / "projects";
    fs::create_directories(projects / "demo");
    tamtest::WriteFile(
        projects / "demo.prj",
        "[PROJEKT]\r\n[PROGRAMME]\r\nAnzahl=3\r\nProg_0=prog_00.din\r\nProg_1=../outside.txt\r\n"
        "Prog_2=prog_05.din\r\n[POSLIST]\r\nDatei=poslist.pst\r\n");
    for (const char* f :
         {"prog_00.din", "prg00.ob5", "prog_05.din", "prg05.ob5", "poslist.pst", "poslist.ob5", "complist.in",
          "complist.out", "prog.sts", "achse_x.dat", "ACHSE_Y.DAT", "demo.prj", "mine.txt"})
        tamtest::WriteFile(projects / "demo" / f, "x");
    tamtest::WriteFile(projects / "outside.txt", "keep");
    gwtest::reset();
    gwtest::enable();
    CHILD_CHECK(2, app->ProjektDateienBearbeiten((projects / "demo.prj").string().c_str()) == 1);
    CHILD_CHECK(3, fs::exists(projects / "outside.txt"));
    CHILD_CHECK(4, !fs::exists(projects / "demo.prj") && !fs::exists(projects / "demo" / "prg05.ob5"));
    CHILD_CHECK(5, fs::exists(projects / "demo" / "mine.txt") && logged("MX_I_072"));
    CHILD_CHECK(6, std::distance(fs::directory_iterator(projects / "demo"), fs::directory_iterator()) == 1);
    // without "POSLIST" nothing is deleted
    fs::create_directories(projects / "half");
    tamtest::WriteFile(projects / "half.prj", "[PROGRAMME]\r\nAnzahl=1\r\nProg_0=prog_00.din\r\n");
    tamtest::WriteFile(projects / "half" / "prog_00.din", "x");
    CHILD_CHECK(7, app->ProjektDateienBearbeiten((projects / "half.prj").string().c_str()) == 0);
    CHILD_CHECK(8, logged("MX_I_011") && fs::exists(projects / "half" / "prog_00.din"));
    // a clean project goes with its folder
    fs::remove(projects / "demo" / "mine.txt");
    tamtest::WriteFile(projects / "demo.prj", "[PROGRAMME]\r\n[POSLIST]\r\nDatei=poslist.pst\r\n");
    tamtest::WriteFile(projects / "demo" / "poslist.pst", "x");
    CHILD_CHECK(9, app->ProjektDateienBearbeiten((projects / "demo.prj").string().c_str()) == 1);
    CHILD_CHECK(10, !fs::exists(projects / "demo") && !fs::exists(projects / "demo.prj"));
    return 0;
}

int newProjectAtStartUp(const ProgramDir& dir)
{
    fs::path projects = dir / "projects";
    fs::create_directories(projects / "demo");
    tamtest::WriteFile(projects / "demo.prj", "[PROJEKT]\r\n[PROGRAMME]\r\nAnzahl=1\r\nProg_0=prog_00.din\r\n"
                                              "[POSLIST]\r\nDatei=poslist.pst\r\n");
    tamtest::WriteFile(projects / "demo" / "prog_00.din", "x");
    gwtest::reset();
    gwtest::enable();
    // the project-info dialog is cancelled: the old project is gone all the same, no project is open
    gwtest::respond_result("DF_PROJEKT_INFO", 15);
    KATamsio* app = StartTool(dir, {"/n", "/p", (projects / "demo.prj").string()});
    CHILD_CHECK(1, app && G_nStartMode == 2);
    CHILD_CHECK(2, !fs::exists(projects / "demo.prj") && !fs::exists(projects / "demo"));
    CHILD_CHECK(3, !G_op_ProjektLader);
    CHILD_CHECK(4, !logged("MX_A_002"));
    CHILD_CHECK(5, gwtest::log().size() == 1 && gwtest::log()[0].resource == "DF_PROJEKT_INFO");
    return 0;
}

TEST(ShellProgram, NewProjectAtStartUpReplacesTheOldOneWithoutAsking)
{
    ProgramDir dir("new_at_start");
    TAM_IN_CHILD([&] { return newProjectAtStartUp(dir); });
}

int newOpenClose(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    KMVTamsio* mw = app->MainWindow();
    fs::path projects = dir / "projects";
    fs::create_directories(projects);
    // a new project: the name typed with another extension ends in ".prj"
    gwtest::respond_file((projects / "anlage.txt").string());
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROJEKT_TITEL")->set_text("Plant");
                        GwEvent a(GwCB_ACTIVATE);
                        w->child("PB_OK")->fire(a);
                    });
    CHILD_CHECK(2, gwtest::choose(item("MI_NEU", "SU_DATEI")));
    std::string file = (projects / "anlage.prj").string();
    CHILD_CHECK(2, G_op_ProjektLader && OpenProjectFile().compare(file.c_str()) == 0);
    CHILD_CHECK(3, fs::exists(file));
    CHILD_CHECK(4, mw->LastProject(0).compare(file.c_str()) == 0);
    CHILD_CHECK(5, G_op_ToolBar->Button("TBT_SPEICHERN")->is_enabled());
    // a picture of the main window with the project's tree
    mw->Core()->set_dimension(GwDimension(1000, 640));
    gw_process_events();
    gw_grab_png(mw->Core(), TAM_TEST_OUT "/shell_project_window.png");
    // new and unsaved: the close asks, and keeps the project on cancel
    gwtest::respond_result("MX_I_114", 15);
    CHILD_CHECK(6, mw->ProjektSchliessen() == 0 && G_op_ProjektLader);
    gwtest::respond_result("MX_I_114", 10);
    CHILD_CHECK(6, mw->ProjektSchliessen() == 1 && !G_op_ProjektLader);
    // a close with no project open changes nothing
    CHILD_CHECK(7, mw->ProjektSchliessen() == 1);
    // open it again from the last-projects entry
    CHILD_CHECK(8, gwtest::choose(item("MI_ALTEPRJ_1", "SU_DATEI")));
    CHILD_CHECK(8, G_op_ProjektLader && G_op_ProjektLader->state == 0);
    // the open project cannot be deleted
    gwtest::respond_file(file);
    gwtest::respond_result("MX_A_003", 8);
    CHILD_CHECK(9, gwtest::choose(item("MI_LOESCHEN_PROJEKT", "SU_DATEI")));
    CHILD_CHECK(9, fs::exists(file) && logged("MX_A_003"));
    return 0;
}

TEST(ShellProgram, NewOpenAndCloseTheCurrentProject)
{
    ProgramDir dir("new_open_close");
    TAM_IN_CHILD([&] { return newOpenClose(dir); });
}

TEST(ShellProgram, DeletingAProjectStaysInsideItsFolder)
{
    ProgramDir dir("delete_project");
    TAM_IN_CHILD([&] { return deleteProject(dir); });
}
// Every start form that names a project opens it: a full path, and a bare name (with or without
// ".prj") that stands in the projects folder, after "/p" or alone.
int startWithProject(const ProgramDir& dir, const std::vector<std::string>& args)
{
    const std::string d = dir.path().string();
    fs::path projects = dir / "projects";
    fs::create_directories(projects / "cell");
    tamtest::WriteFile(dir / "tamsio.ini",
                       "[TAMSIO]\r\nbin=" + d + "\r\nprojects=" + projects.string() + "\r\npttool=" + d +
                           "\r\ngraphics=" + d + "\r\nmeasure=" + d +
                           "\r\n[COUNTRY]\r\nlanguage=1\r\n[STATISTICS]\r\ncalls=1\r\n[LASTPROJECTS]\r\n"
                           "[OPTIONS]\r\n[ONLINE]\r\nport=COM1:\r\nbaud=9600\r\n");
    tamtest::WriteFile(projects / "cell.prj", "[PROJEKT]\r\nTitel=Cell\r\n[POSLIST]\r\nDatei=poslist.pst\r\n"
                                              "[PROGRAMME]\r\nAnzahl=0\r\n[HARDWARE]\r\nController=0\r\n");
    std::vector<std::string> a;
    for (const std::string& s : args)
        a.push_back(s == "FULL" ? (projects / "cell.prj").string() : s);
    gwtest::reset();
    gwtest::enable();
    KATamsio* app = StartTool(dir, a);
    CHILD_CHECK(1, app);
    CHILD_CHECK(2, G_op_ProjektLader);
    CHILD_CHECK(3, OpenProjectFile().compare((projects / "cell.prj").string().c_str()) == 0);
    // opened, not asked for or created anew
    CHILD_CHECK(4, !logged("DF_PROJEKT_INFO") && !logged("MX_I_044") && !logged("MX_I_011"));
    return 0;
}

TEST(ShellProgram, EveryStartFormThatNamesAProjectOpensIt)
{
    const std::vector<std::vector<std::string>> forms = {
        {"/p", "cell"}, {"/p", "cell.prj"}, {"/p", "FULL"}, {"FULL"}, {"cell"}, {"/l", "de", "/p", "cell"}};
    int n = 0;
    for (const auto& f : forms)
    {
        std::string shown;
        for (const std::string& s : f)
            shown += s + " ";
        SCOPED_TRACE(shown);
        ProgramDir dir("start_form_" + std::to_string(n++));
        TAM_IN_CHILD([&] { return startWithProject(dir, f); });
    }
}
} // namespace
