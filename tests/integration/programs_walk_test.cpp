// A user's way through the programs and the position list of a project: a new program typed,
// saved, renumbered, searched, replaced, compiled, closed and opened again; imports and pastes and
// the numbers they propose; the editor's dialogs; the position list edited, saved, closed and
// opened again, its window maximised and laid down, its file gone missing, printed and asked
// about on the way out.
#include <unistd.h>

#include <chrono>
#include <functional>

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

#include "DINPROG/dinfile.h"
#include "DINPROG/editor.h"
#include "DINPROG/poslist.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/services/meldungsfenster.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwspreadsheet.h"
#include "gw/gwtest.h"
#include "gw/gwtexteditor.h"
#include "gw/gwtree.h"
#include "alt_keys.h"
#include "integ_env.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "tests/support/pdf_text.h"
#include "tests/support/sheet_cell.h"
#include "tests/support/user_input.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"
#include "HAUPTFST/services/prjdienste.h"

namespace fs = std::filesystem;
using namespace integ;

namespace
{
int programWalk(const ProgramDir& dir)
{
    fs::path file = dir / "projects" / "cell.prj";
    KATamsio* app = StartWithNewProject(dir, file, "Cell");
    CHILD_CHECK(1, app);
    KMVTamsio* mw = app->MainWindow();
    PDCcKEditor* ed = Project()->editor;
    CHILD_CHECK(3, ed);

    // Software > New program: the info dialog
    CHILD_CHECK(4, NewProgram(3, "Pick", "first try"));
    PCcVKDEditor* e = ed->op_EditorFenster->FindEditor(3);
    std::string path = ed->ProgramPath(3).str();
    CHILD_CHECK(5, fs::exists(path));
    GwTreeEntry* entry = FindEntry("Pick");
    CHILD_CHECK(6, entry);
    // a double click opens it
    ProjectTree()->activate_entry(entry);
    gw_process_events();
    CHILD_CHECK(7, e->Core()->is_visible() && ed->GetActiveEditor() == e);
    CHILD_CHECK(8, e->op_TextEditor->syntax_name() == GwString("DinSyntax"));
    e->op_TextEditor->set_text("N10 G01 X10\nN20 G01 X20\nN30 M02\n");
    e->op_TextEditor->set_cursor(0, 0);
    gw_process_events();
    mw->Core()->set_dimension(GwDimension(1000, 640));
    gw_process_events();
    CHILD_CHECK(9, gw_grab_png(mw->Core(), TAM_TEST_OUT "/integ_program_editor.png"));
    // with an editor active every entry of its Edit menu has someone to carry it out
    CHILD_CHECK(40, AllCarriedOut({"SU_DATEI", "SU_UEBERSETZEN", "SU_FENSTER", "SU_BEARBEITEN_DIN_EDITOR"},
                                  "SU_BEARBEITEN_DIN_EDITOR", "with an editor"));
    // File > Save saves the active program
    Choose("MI_SPEICHERN", "SU_DATEI");
    CHILD_CHECK(10, ReadFile(path).find("[CODE]\r\nN10 G01 X10\r\nN20 G01 X20\r\nN30 M02\r\n") !=
                        std::string::npos);

    // Edit > Renumber: the whole program from 100 in steps of 5
    gwtest::respond("DF_NUMMERIERUNG",
                    [](GwCore* w)
                    {
                        w->child("FB_VONSATZNUMMER")->set_text("10");
                        w->child("FB_BISSATZNUMMER")->set_text("30");
                        w->child("FB_BEGINN")->set_text("100");
                        w->child("FB_SCHRITTWEITE")->set_text("5");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    CHILD_CHECK(11, Item("MI_NUMMERIEREN", "SU_BEARBEITEN_DIN_EDITOR")->is_enabled());
    Choose("MI_NUMMERIEREN", "SU_BEARBEITEN_DIN_EDITOR");
    CHILD_CHECK(12, e->Text() == GwString("N100 G01 X10\nN105 G01 X20\nN110 M02\n"));
    // Edit > Find, Edit > Replace all
    gwtest::respond("DF_SUCHEN",
                    [](GwCore* w)
                    {
                        w->child("EB_SUCHEN")->set_text("x20");
                        w->child("PB_SUCHEN")->fire(GwCB_ACTIVATE);
                    });
    e->op_TextEditor->set_cursor(0, 0);
    Choose("MI_SUCHEN", "SU_BEARBEITEN_DIN_EDITOR");
    CHILD_CHECK(13, e->op_TextEditor->selected_text() == GwString("X20"));
    gwtest::respond("DF_ERSETZEN",
                    [](GwCore* w)
                    {
                        w->child("EB_SUCHEN")->set_text("G01");
                        w->child("EB_ERSETZEN")->set_text("G00");
                        w->child("PB_ALLESERSETZEN")->fire(GwCB_ACTIVATE);
                    });
    Choose("MI_ERSETZEN", "SU_BEARBEITEN_DIN_EDITOR");
    CHILD_CHECK(14, e->Text() == GwString("N100 G00 X10\nN105 G00 X20\nN110 M02\n"));

    // Compile > Current program with an error in line 2: its message, a double click goes there
    e->op_TextEditor->set_text("N100 G00 X10\nN105 FOO\nN110 M02\n");
    AnswerCompiler();
    gwtest::respond_result("MX_I_106", 8); // OK: saved before it is compiled
    CHILD_CHECK(15, Item("MI_AKT_PROGRAMM_UEBERSETZEN", "SU_UEBERSETZEN")->is_enabled());
    Choose("MI_AKT_PROGRAMM_UEBERSETZEN", "SU_UEBERSETZEN");
    CHILD_CHECK(16, Shown("DF_COMPILER"));
    CHILD_CHECK(17, Project()->messageWindow && Project()->messageWindow->Core());
    const auto& msgs = Project()->messageWindow->Messages();
    int row = -1;
    for (size_t i = 0; i < msgs.size(); ++i)
        if (msgs[i].line == 2)
            row = (int)i;
    CHILD_CHECK(18, row >= 0);
    GwCore* list = Project()->messageWindow->Core()->child("SL_MELDUNGS_LIST");
    CHILD_CHECK(19, list && list->item_count() == (int)msgs.size());
    // one text line per message, as the text service words it
    CHILD_CHECK(19, list->item_text(row).str().rfind("Program 3,line 2 : ", 0) == 0);
    // in a fixed-width font, so that the lines' numbers stand under each other
    CHILD_CHECK(19, gwtest::fixed_pitch(list));
    e->op_TextEditor->set_cursor(0, 0);
    // a click on the line opens the program there
    gwtest::click_row(list, row);
    gw_process_events();
    int line = -1;
    e->op_TextEditor->cursor(&line, nullptr);
    CHILD_CHECK(20, e->Core()->is_visible() && line == 1);

    // closing asks to save: yes writes the text
    e->op_TextEditor->set_text("N100 G00 X10\nN110 M02\n");
    gwtest::respond_result("MX_I_010", 10);
    GwEvent close(GwCB_CLOSE);
    e->OnClose(e->Core(), &close, GwUDInt(0));
    gw_process_events();
    CHILD_CHECK(21, Shown("MX_I_010") && !e->Core()->is_visible());
    CHILD_CHECK(22, ReadFile(path).find("[CODE]\r\nN100 G00 X10\r\nN110 M02\r\n") != std::string::npos);
    ProjectTree()->activate_entry(FindEntry("Pick"));
    gw_process_events();
    CHILD_CHECK(23, e->Core()->is_visible() && e->Text() == GwString("N100 G00 X10\nN110 M02\n"));

    // File > Import > Program: a file from elsewhere under the number given
    fs::path outside = dir / "other.din";
    CHILD_CHECK(24, DinWriteProgramFile(outside.string(), "h", 1, 1, 0, "Imported", "x", "N1 M02\n"));
    // the import belongs to the project: its window is clicked first
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    gwtest::respond_file(outside.string());
    gwtest::respond("DF_PROGRAMM_INFO",
                    [](GwCore* w)
                    {
                        w->child("FB_PROGRAMM_NR")->set_text("12");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    Choose("MI_IMPORT_PROGRAMM", "SU_DATEI");
    CHILD_CHECK(25, gwtest::log().size() >= 2 &&
                        gwtest::log()[gwtest::log().size() - 2].resource == "IDD_FILESELECTOR");
    // the selector offers program files under their pattern, whatever the extension's case
    CHILD_CHECK(32, gwtest::log()[gwtest::log().size() - 2].filter == "(*.din) (*.[dD][iI][nN])");
    CHILD_CHECK(26, ed->op_EditorFenster->FindEditor(12) && FindEntry("Imported"));
    Choose("MI_SPEICHERN", "SU_DATEI");
    CHILD_CHECK(27, Project()->modified == 0);

    // several files in one choice: one that is no program file says so and does not stop the
    // others
    fs::path second = dir / "second.din", third = dir / "third.din", bad = dir / "bad.din";
    CHILD_CHECK(28, DinWriteProgramFile(second.string(), "h", 1, 2, 0, "Second", "x", "N1 M02\n") &&
                        DinWriteProgramFile(third.string(), "h", 1, 3, 0, "Third", "x", "N1 M02\n"));
    WriteFile(bad, std::string("no program\0\r\n", 13));
    gwtest::respond_result("MX_I_236", 8);
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    gwtest::respond_file(second.string() + "|" + bad.string() + "||" + third.string());
    for (const char* number : {"13", "14"})
        gwtest::respond("DF_PROGRAMM_INFO",
                        [number](GwCore* w)
                        {
                            w->child("FB_PROGRAMM_NR")->set_text(number);
                            w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        });
    Choose("MI_IMPORT_PROGRAMM", "SU_DATEI");
    CHILD_CHECK(29, ed->op_EditorFenster->FindEditor(13) && FindEntry("Second"));
    CHILD_CHECK(30, ed->op_EditorFenster->FindEditor(14) && FindEntry("Third"));
    CHILD_CHECK(31, Project()->modified == 2 && Shown("MX_I_236") == 1);
    Choose("MI_SPEICHERN", "SU_DATEI");
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, ProgramTypedRenumberedCompiledAndImported)
{
    ProgramDir dir("programs");
    TAM_IN_CHILD([&] { return programWalk(dir); });
}

// Compile > Project of a program with a short jump and a jump to a missing block, the compiler
// dialog ended with Esc: the message window opens with both refusals on their lines, and no
// object is written.
int escapedCompileShowsTheErrors(const ProgramDir& dir)
{
    CHILD_CHECK(1, StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell"));
    PDCcKEditor* ed = Project()->editor;
    CHILD_CHECK(2, NewProgram(5, "Jumps"));
    PCcVKDEditor* e = ed->op_EditorFenster->FindEditor(5);
    CHILD_CHECK(3, e && e->op_TextEditor);
    e->op_TextEditor->set_text("N10 M10\nE5 100\nN20 E05 200\n");
    Choose("MI_SPEICHERN", "SU_DATEI");
    gwtest::respond_result("MX_I_106", 8);
    bool escaped = false;
    gwtest::respond("DF_COMPILER",
                    [&escaped](GwCore* w)
                    {
                        w->fire(GwCB_TIMER);
                        gwtest::key(w, GwKEY_ESCAPE);
                        escaped = !w->is_visible();
                    });
    CHILD_CHECK(4, Choose("MI_PROJEKT_UEBERSETZEN", "SU_UEBERSETZEN"));
    CHILD_CHECK(5, escaped);
    GwVwMeldungsFenster* mw = Project()->messageWindow;
    CHILD_CHECK(6, mw && mw->Core() && mw->Core()->is_visible());
    bool shortJump = false, missingBlock = false;
    for (const auto& m : mw->Messages())
    {
        shortJump |= m.program == 5 && m.line == 2 && m.number == 22;
        missingBlock |= m.program == 5 && m.line == 3 && m.number == 20;
    }
    CHILD_CHECK(7, shortJump && missingBlock);
    GwCore* list = mw->Core()->child("SL_MELDUNGS_LIST");
    bool worded = false;
    for (int i = 0; list && i < list->item_count(); ++i)
        worded |= list->item_text(i).str() == "Program 5,line 2 : Write the jump as E05.";
    CHILD_CHECK(8, worded);
    CHILD_CHECK(9, !fs::exists(fs::path(Project()->folder.c_str()) / "prg05.ob5"));
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, CompileEndedWithEscapeShowsTheRefusedJumps)
{
    ProgramDir dir("compile_escape");
    TAM_IN_CHILD([&] { return escapedCompileShowsTheErrors(dir); });
}

// Programs typed and not saved, the editors laid down as icons and restored: each keeps what was
// typed, and Ctrl+S writes it.
int iconsKeepTheTypedText(const ProgramDir& dir)
{
    CHILD_CHECK(1, StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell"));
    PDCcKEditor* ed = Project()->editor;
    struct Prog
    {
        const char* number;
        const char* title;
        const char* typed;
        PCcVKDEditor* e = nullptr;
    } progs[] = {{"3", "Pick", "N10 G01 X10\nN20 M02\n"}, {"4", "Place", "N10 G01 Y5\n"}};
    for (Prog& p : progs)
    {
        NewProgram(std::atoi(p.number), p.title);
        p.e = ed->op_EditorFenster->FindEditor(std::atoi(p.number));
        CHILD_CHECK(3, p.e);
        ProjectTree()->activate_entry(FindEntry(p.title));
        gw_process_events();
        CHILD_CHECK(4, p.e->Core()->is_visible());
        TypeInto(p.e->op_TextEditor, p.typed);
        CHILD_CHECK(5, p.e->op_TextEditor->text().str().find(std::string(p.typed).substr(0, 8)) !=
                           std::string::npos);
    }
    std::string typed[2] = {progs[0].e->op_TextEditor->text().str(), progs[1].e->op_TextEditor->text().str()};
    Choose("MI_EDITOR_SYMBOLE", "SU_FENSTER");
    CHILD_CHECK(6, progs[0].e->Core()->is_iconic() && progs[1].e->Core()->is_iconic());
    Choose("MI_EDITOR_WIEDERHERSTELLEN", "SU_FENSTER");
    CHILD_CHECK(7, !progs[0].e->Core()->is_iconic() && !progs[1].e->Core()->is_iconic());
    for (int i = 0; i < 2; ++i)
        CHILD_CHECK(8, progs[i].e->op_TextEditor->text().str() == typed[i]);
    // Ctrl+S in the active editor writes what was typed
    PCcVKDEditor* active = ed->GetActiveEditor();
    CHILD_CHECK(9, active == progs[0].e || active == progs[1].e);
    TypeInto(active->op_TextEditor, "");
    PressCtrl('s');
    std::string file = ReadFile(ed->ProgramPath(active->iProgrammNr).str());
    std::string expected = active == progs[0].e ? "N10 G01 X10\r\nN20 M02\r\n" : "N10 G01 Y5\r\n";
    CHILD_CHECK(10, file.find("[CODE]\r\n" + expected) != std::string::npos);
    return 0;
}

TEST(UserWalk, EditorsLaidDownAsIconsAndRestoredKeepTheTypedText)
{
    ProgramDir dir("editor_icons");
    TAM_IN_CHILD([&] { return iconsKeepTheTypedText(dir); });
}

int positionWalk(const ProgramDir& dir)
{
    fs::path file = dir / "projects" / "cell.prj";
    KATamsio* app = StartWithNewProject(dir, file, "Cell");
    CHILD_CHECK(1, app);
    KMVTamsio* mw = app->MainWindow();
    // a double click on the position list opens its window
    ProjectTree()->activate_entry(FindEntry("TF_POSITION"));
    gw_process_events();
    PCcVKPositionsListeQMC400* w = Project()->positionListWindow;
    CHILD_CHECK(3, w && w->Core()->is_visible() && w->op_Sheet);
    GwSpreadSheet* s = w->op_Sheet;
    CHILD_CHECK(4, s->rows() == 101 && s->cell_text(1, 1) == GwString("POS0"));
    CHILD_CHECK(5, tamtest::EnterCell(s, 1, 1, "start") == 1 && s->cell_text(1, 1) == GwString("START"));
    CHILD_CHECK(6, tamtest::EnterCell(s, 1, 2, "12.5") == 1);
    gwtest::respond_result("MX_I_028", 8);
    CHILD_CHECK(7, tamtest::EnterCell(s, 2, 1, "START") == 0 && Shown("MX_I_028")); // a name twice
    gwtest::respond_result("MX_I_029", 8);
    CHILD_CHECK(8, tamtest::EnterCell(s, 2, 3, "10000") == 0); // outside the coordinate range
    // no enabled entry that no one carries out
    CHILD_CHECK(40,
                AllCarriedOut({"SU_DATEI", "SU_UEBERSETZEN", "SU_FENSTER", "SU_BEARBEITEN_POSITIONSLISTE"},
                              "SU_BEARBEITEN_POSITIONSLISTE", "with the list"));
    CHILD_CHECK(9, tamtest::EnterCell(s, 3, 1, "") == 1 && s->cell_text(3, 1) == GwString("-") &&
                       !s->cell_attribute(3, 2).editable);
    mw->Core()->set_dimension(GwDimension(1000, 640));
    gw_process_events();
    CHILD_CHECK(10, gw_grab_png(mw->Core(), TAM_TEST_OUT "/integ_position_list.png"));
    // the text column fills the sheet: no empty strip beside it, no sideways scrolling
    CHILD_CHECK(10, s->column_left(6) + s->column_width(6) + 2 * s->frame_width() +
                            s->vertical_scrollbar_width() ==
                        s->dimension().width());
    // File > Save with the list's window active
    Choose("MI_SPEICHERN", "SU_DATEI");
    GwString listPath =
        PPrjGetDienste().posFilePath ? PPrjGetDienste().posFilePath(Project()->positionList) : GwString();
    std::string disk = ReadFile(listPath.str());
    CHILD_CHECK(11, disk.find("\r\n0,START,12500") != std::string::npos ||
                        disk.find("\r\n0,START,") != std::string::npos);
    CHILD_CHECK(12, w->iGeaendert == 0);
    Choose("MI_SPEICHERN", "SU_DATEI");
    // Close goes to the active window first (the list), then to the project
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(13, !w->Core()->is_visible());
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    gwtest::respond_result("MX_I_114", 10); // the new project is saved on the way
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(13, !G_op_ProjektLader);
    Choose("MI_ALTEPRJ_1", "SU_DATEI");
    CHILD_CHECK(14, G_op_ProjektLader && G_op_ProjektLader->state == 0);
    ProjectTree()->activate_entry(FindEntry("TF_POSITION"));
    gw_process_events();
    w = Project()->positionListWindow;
    CHILD_CHECK(15, w && w->op_Sheet);
    s = w->op_Sheet;
    CHILD_CHECK(16, s->cell_text(1, 1) == GwString("START") && s->cell_text(1, 2) == GwString("12.5") &&
                        s->cell_text(3, 1) == GwString("-") && s->cell_text(2, 1) == GwString("POS1"));

    // File > Import > Position list replaces the list with the file's
    fs::path other = dir / "other.pst";
    std::string text = PosNewListText();
    CHILD_CHECK(17, PosWriteListFile(other.string(), "h", text));
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    gwtest::respond_file(other.string());
    gwtest::respond_result("MX_W_006", 8); // Continue
    Choose("MI_IMPORT_POSLISTE", "SU_DATEI");
    w = Project()->positionListWindow;
    CHILD_CHECK(19, w && w->op_Sheet && w->op_Sheet->cell_text(1, 1) == GwString("POS0"));
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, PositionListEditedSavedAndReopened)
{
    ProgramDir dir("positions");
    TAM_IN_CHILD([&] { return positionWalk(dir); });
}

// A cell typed as the keyboard types it: the cursor moved there, the characters, then Return.
void typeCell(GwSpreadSheet* s, int row, int column, const std::string& text)
{
    s->set_cell_focus(row, column);
    gwtest::key(s, text[0]);
    for (char ch : text.substr(1))
        gwtest::key(s->edit_field(), ch);
    gwtest::key(s->edit_field(), GwKEY_RETURN);
}

// An entry of an MDI window's window menu (the one its icon opens: Restore, Minimize, Maximize
// ...) chosen as a click chooses it.
bool chooseWindowMenu(GwCore* frame, const char* entry)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(frame->window()));
    if (!sub || !sub->systemMenu())
        return false;
    for (QAction* a : sub->systemMenu()->actions())
        if (a->text().remove('&') == entry && a->isEnabled() && a->isVisible())
        {
            a->trigger();
            gw_process_events();
            return true;
        }
    std::fprintf(stderr, "no enabled entry \"%s\" in the window menu\n", entry);
    return false;
}

// Values typed into the list, then its window maximised, restored, laid down as an icon and
// restored by its window menu on a real X server: the values stay, and File > Save writes them.
int listKeepsWhatWasTyped(const ProgramDir& dir)
{
    using namespace std::chrono_literals;
    tamtest::XServer x;
    CHILD_CHECK(1, tamtest::RestartKitOn(x));
    CHILD_CHECK(2, StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell"));
    ProjectTree()->activate_entry(FindEntry("TF_POSITION"));
    gw_process_events();
    PCcVKPositionsListeQMC400* w = Project()->positionListWindow;
    CHILD_CHECK(3, w && w->Core()->is_visible() && w->op_Sheet);
    GwSpreadSheet* s = w->op_Sheet;
    auto* sub = qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(w->Core()->window()));
    CHILD_CHECK(4, sub);
    // saved once, so that the list has its file
    Choose("MI_SPEICHERN", "SU_DATEI");
    const std::string listPath = PPrjGetDienste().posFilePath(Project()->positionList).str();
    CHILD_CHECK(5, ReadFile(listPath).find("\r\n0,POS0,") != std::string::npos);
    typeCell(s, 1, 1, "start");
    typeCell(s, 1, 2, "12.5");
    typeCell(s, 2, 1, "home");
    auto typed = [s]
    {
        return s->cell_text(1, 1) == GwString("START") && s->cell_text(1, 2) == GwString("12.5") &&
               s->cell_text(2, 1) == GwString("HOME");
    };
    CHILD_CHECK(6, typed());
    auto pump = [] { gw_process_events(); };
    struct Step
    {
        const char* entry;
        std::function<bool()> done;
    } steps[] = {{"Maximize", [sub] { return sub->isMaximized(); }},
                 {"Restore", [sub] { return !sub->isMaximized() && !sub->isMinimized(); }},
                 {"Minimize", [sub] { return sub->isMinimized(); }},
                 {"Restore", [sub] { return !sub->isMinimized() && sub->isVisible(); }}};
    int check = 10;
    for (const Step& st : steps)
    {
        CHILD_CHECK(check, chooseWindowMenu(w->Core(), st.entry));
        CHILD_CHECK(check + 1, tamtest::WaitUntil(st.done, 10s, pump));
        if (!typed())
            std::fprintf(stderr, "after %s: \"%s\" \"%s\" \"%s\"\n", st.entry, s->cell_text(1, 1).c_str(),
                         s->cell_text(1, 2).c_str(), s->cell_text(2, 1).c_str());
        CHILD_CHECK(check + 2, typed());
        check += 3;
    }
    // still counted as changed: File > Save writes what was typed
    w->Core()->activate();
    gw_process_events();
    Choose("MI_SPEICHERN", "SU_DATEI");
    const std::string disk = ReadFile(listPath);
    CHILD_CHECK(30, disk.find("\r\n0,START,12.5,65536,65536,65536,-\r\n1,HOME,") != std::string::npos);
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, PositionListMaximisedRestoredAndIconifiedKeepsWhatWasTyped)
{
    ProgramDir dir("positions_maximised");
    TAM_IN_CHILD([&] { return listKeepsWhatWasTyped(dir); });
}

// A project whose list file went missing (deleted beside the tool): the list opens without a
// word, with the default positions, and counts as changed, so that saving the project writes it.
int missingListIsWrittenOnSave(const ProgramDir& dir)
{
    CHILD_CHECK(1, StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell"));
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    Choose("MI_SPEICHERN", "SU_DATEI");
    const std::string listPath = PPrjGetDienste().posFilePath(Project()->positionList).str();
    CHILD_CHECK(2, fs::exists(listPath));
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(3, !G_op_ProjektLader);
    fs::remove(listPath);
    Choose("MI_ALTEPRJ_1", "SU_DATEI");
    CHILD_CHECK(4, G_op_ProjektLader && G_op_ProjektLader->state == 0);
    gwtest::reset();
    for (int open = 0; open < 2; ++open)
    {
        ProjectTree()->activate_entry(FindEntry("TF_POSITION"));
        gw_process_events();
        PCcVKPositionsListeQMC400* w = Project()->positionListWindow;
        CHILD_CHECK(5, w && w->Core()->is_visible() && w->op_Sheet);
        CHILD_CHECK(6, !Shown("MX_I_098") && w->op_Sheet->cell_text(1, 1) == GwString("POS0"));
        if (open == 0)
        {
            // closing it asks, as for any changed list; No leaves the file missing
            gwtest::respond_result("MX_I_010", 17);
            CHILD_CHECK(7, gwtest::close_box(w->Core()) && Shown("MX_I_010") && !w->Core()->is_visible());
            CHILD_CHECK(8, !fs::exists(listPath));
        }
    }
    // File > Save project writes the changed list with the project
    CHILD_CHECK(9, Choose("MI_PROJEKT_SPEICHERN", "SU_DATEI"));
    CHILD_CHECK(10, ReadFile(listPath).find("[POSLIST]\r\n0,POS0,65536,65536,65536,65536,-\r\n") !=
                        std::string::npos);
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, MissingPositionListOpensQuietlyAndIsWrittenOnTheNextSave)
{
    ProgramDir dir("positions_missing");
    TAM_IN_CHILD([&] { return missingListIsWrittenOnSave(dir); });
}

// A dialog's button clicked; when the dialog is still open after it, Cancel ends it, so that a
// dialog that refuses (or keeps itself open) cannot hang the walk. True when the button closed it.
bool clickClosing(GwCore* dialog, const char* button, const char* cancel = "PB_ABBRUCH")
{
    tamtest::Click(dialog->child(button));
    if (!dialog->is_visible())
        return true;
    std::fprintf(stderr, "%s stayed open after %s\n", dialog->id().c_str(), button);
    tamtest::Click(dialog->child(cancel));
    return false;
}

// The result the kit's log holds for the last run of a dialog; 0 when it did not run.
int lastResult(const char* resource)
{
    int r = 0;
    for (const auto& shown : gwtest::log())
        if (shown.resource == resource && shown.answered)
            r = shown.result;
    return r;
}

// The editor's dialogs as the user meets them: a description typed on two lines is taken and
// read back after the project is opened again; a renumbering of a block that is not there says
// so and closes, keeping start and step; Find stays enabled when its field is emptied again.
int programDialogs(const ProgramDir& dir)
{
    CHILD_CHECK(1, StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell"));
    PDCcKEditor* ed = Project()->editor;
    gwtest::reset();
    bool closed = false;
    gwtest::respond("DF_PROGRAMM_INFO",
                    [&closed](GwCore* w)
                    {
                        tamtest::Type(w->child("FB_PROGRAMM_NR"), "5");
                        tamtest::Type(w->child("EB_PROGRAMM_TITEL"), "Two");
                        GwCore* d = w->child("TX_PROGRAMM_BESCHREIBUNG");
                        tamtest::Type(d, "first line");
                        gwtest::key(d, GwKEY_RETURN);
                        for (char ch : std::string("second, line"))
                            gwtest::key(d, ch);
                        closed = clickClosing(w, "PB_OK");
                    });
    TreePopup(FindEntry("TF_SOFTWARE"), "MI_PS_NEU");
    CHILD_CHECK(2, closed && !Shown("MX_I_118") && ed->op_EditorFenster->FindEditor(5));
    const std::string path = ed->ProgramPath(5).str();
    CHILD_CHECK(3, ReadFile(path).find("\r\n[PROG]\r\n1,5,0,Two,first line\r\nsecond, line\r\n[VAR]\r\n") !=
                       std::string::npos);
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    gwtest::respond_result("MX_I_114", 10);
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(4, !G_op_ProjektLader);
    Choose("MI_ALTEPRJ_1", "SU_DATEI");
    CHILD_CHECK(5, G_op_ProjektLader && (ed = Project()->editor) && ed->op_EditorFenster->FindEditor(5));
    std::string described;
    gwtest::respond("DF_PROGRAMM_INFO",
                    [&described](GwCore* w)
                    {
                        described = w->child("TX_PROGRAMM_BESCHREIBUNG")->text().str();
                        tamtest::Click(w->child("PB_ABBRUCH"));
                    });
    TreePopup(FindEntry("Two"), "MI_PS_INFO");
    CHILD_CHECK(6, described == "first line\nsecond, line");

    // the program opened and typed into
    ProjectTree()->activate_entry(FindEntry("Two"));
    gw_process_events();
    PCcVKDEditor* e = ed->op_EditorFenster->FindEditor(5);
    CHILD_CHECK(7, e && e->Core()->is_visible());
    TypeInto(e->op_TextEditor, "N10 G01 X10\nN20 M02\n");
    const GwString text = e->Text();

    // Edit > Renumber from a block that is not there: the message, then the dialog closes with
    // OK's result; the next opening proposes the start and step given
    gwtest::reset();
    bool renumberClosed = false;
    gwtest::respond("DF_NUMMERIERUNG",
                    [&renumberClosed](GwCore* w)
                    {
                        tamtest::Type(w->child("FB_VONSATZNUMMER"), "15");
                        tamtest::Type(w->child("FB_BEGINN"), "100");
                        tamtest::Type(w->child("FB_SCHRITTWEITE"), "5");
                        renumberClosed = clickClosing(w, "PB_OK");
                    });
    gwtest::respond_result("MX_I_062", 8);
    CHILD_CHECK(10, Choose("MI_NUMMERIEREN", "SU_BEARBEITEN_DIN_EDITOR"));
    CHILD_CHECK(11, Shown("MX_I_062") && renumberClosed && lastResult("DF_NUMMERIERUNG") == 6);
    CHILD_CHECK(12, e->Text() == text);
    std::string start, step;
    gwtest::respond("DF_NUMMERIERUNG",
                    [&](GwCore* w)
                    {
                        start = w->child("FB_BEGINN")->text().str();
                        step = w->child("FB_SCHRITTWEITE")->text().str();
                        tamtest::Click(w->child("PB_ABBRUCH"));
                    });
    CHILD_CHECK(13, Choose("MI_NUMMERIEREN", "SU_BEARBEITEN_DIN_EDITOR"));
    CHILD_CHECK(14, start == "100" && step == "5");

    // Edit > Find: one character typed enables Find; emptied again, Find stays enabled (and does
    // nothing while the field is empty)
    int afterTyping = -1, afterEmptying = -1;
    gwtest::respond("DF_SUCHEN",
                    [&](GwCore* w)
                    {
                        GwCore* find = w->child("PB_SUCHEN");
                        GwCore* field = w->child("EB_SUCHEN");
                        tamtest::Type(field, "x");
                        afterTyping = find->is_enabled();
                        gwtest::key(field, GwKEY_BACKSPACE);
                        afterEmptying = field->text().is_empty() && find->is_enabled();
                        tamtest::Click(find);
                        if (w->is_visible())
                            tamtest::Click(w->child("PB_SCHLIESSEN"));
                    });
    CHILD_CHECK(15, Choose("MI_SUCHEN", "SU_BEARBEITEN_DIN_EDITOR"));
    CHILD_CHECK(16, afterTyping == 1 && afterEmptying == 1 && !Shown("MX_I_095"));
    // Edit > Replace: the buttons follow both fields as they stand after each key
    std::vector<int> replaceButtons;
    gwtest::respond("DF_ERSETZEN",
                    [&](GwCore* w)
                    {
                        GwCore* replace = w->child("EB_ERSETZEN");
                        auto note = [&]
                        {
                            replaceButtons.push_back(w->child("PB_ERSETZEN")->is_enabled() +
                                                     2 * w->child("PB_ALLESERSETZEN")->is_enabled());
                        };
                        tamtest::Type(w->child("EB_SUCHEN"), "x1");
                        note();
                        tamtest::Type(replace, "y");
                        note();
                        gwtest::key(replace, GwKEY_BACKSPACE);
                        note();
                        tamtest::Click(w->child("PB_SCHLIESSEN"));
                    });
    CHILD_CHECK(17, Choose("MI_ERSETZEN", "SU_BEARBEITEN_DIN_EDITOR"));
    CHILD_CHECK(18, replaceButtons == std::vector<int>({0, 3, 0}));
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, ProgramDialogsTakeTwoLineDescriptionsCloseOnARefusedRenumberingAndKeepFind)
{
    ProgramDir dir("program_dialogs");
    TAM_IN_CHILD([&] { return programDialogs(dir); });
}

// Paste and import show the program's own number, also one an open program holds: OK refuses a
// taken number with its message until the user gives another; a free number in the file is taken
// as it stands.
int ownNumberShownTakenRefused(const ProgramDir& dir)
{
    CHILD_CHECK(1, StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell"));
    PDCcKEditor* ed = Project()->editor;
    CHILD_CHECK(2, NewProgram(0, "Zero") && NewProgram(1, "One") && NewProgram(3, "Three"));
    std::vector<std::string> proposed;
    std::vector<bool> refused;
    // what the dialog shows, then OK; when OK is refused, the number typed instead
    auto answer = [&proposed, &refused](const char* instead)
    {
        return [&proposed, &refused, instead](GwCore* w)
        {
            proposed.push_back(w->child("FB_PROGRAMM_NR")->text().str() + " " +
                               w->child("LB_DATEINAME")->text().str());
            tamtest::Click(w->child("PB_OK"));
            refused.push_back(w->is_visible());
            if (w->is_visible())
            {
                tamtest::Type(w->child("FB_PROGRAMM_NR"), instead);
                clickClosing(w, "PB_OK");
            }
        };
    };
    // copied and pasted from the project's own program 3
    TreePopup(FindEntry("Three"), "MI_PS_KOPIEREN");
    gwtest::respond_result("MX_I_006", 8);
    gwtest::respond("DF_PROGRAMM_INFO", answer("2"));
    TreePopup(FindEntry("TF_SOFTWARE"), "MI_PS_EINFUEGEN");
    CHILD_CHECK(3, ed->op_EditorFenster->FindEditor(2));
    // files from elsewhere: number 3 is taken, 7 is free
    fs::path taken = dir / "taken.din", free = dir / "free.din";
    CHILD_CHECK(4, DinWriteProgramFile(taken.string(), "h", 1, 3, 0, "Taken", "x", "N1 M02\n") &&
                       DinWriteProgramFile(free.string(), "h", 1, 7, 0, "Free", "x", "N1 M02\n"));
    for (const fs::path& f : {taken, free})
    {
        G_op_ProjektLader->window->Core()->activate();
        gw_process_events();
        gwtest::respond_file(f.string());
        if (f == taken)
            gwtest::respond_result("MX_I_006", 8);
        gwtest::respond("DF_PROGRAMM_INFO", answer("4"));
        Choose("MI_IMPORT_PROGRAMM", "SU_DATEI");
    }
    CHILD_CHECK(5, proposed.size() == 3);
    CHILD_CHECK(6, proposed[0] == "3 prog_03.din" && proposed[1] == "3 prog_03.din" &&
                       proposed[2] == "7 prog_07.din");
    int takenBoxes = 0;
    for (const auto& b : gwtest::log())
        takenBoxes += b.resource == "MX_I_006" ? 1 : 0;
    CHILD_CHECK(7, (refused == std::vector<bool>{true, true, false}) && takenBoxes == 2);
    CHILD_CHECK(8, ed->op_EditorFenster->FindEditor(2) && ed->op_EditorFenster->FindEditor(4) &&
                       ed->op_EditorFenster->FindEditor(7));
    // the program that held the number keeps its own text
    CHILD_CHECK(9, ed->op_EditorFenster->FindEditor(3)->gwsTitel.stripped() == GwString("Three"));
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, PasteAndImportShowTheProgramsOwnNumberAndRefuseATakenOne)
{
    ProgramDir dir("program_numbers");
    TAM_IN_CHILD([&] { return ownNumberShownTakenRefused(dir); });
}

// File > Import > Program of plain DIN files, as other tools write them (no sections): each comes
// in as a program's code under the first free number, titled by its file's name; a file that is
// no text, or a damaged program file, says so and brings nothing in.
int plainFilesImported(const ProgramDir& dir)
{
    CHILD_CHECK(1, StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell"));
    PDCcKEditor* ed = Project()->editor;
    CHILD_CHECK(2, NewProgram(0, "Zero"));
    fs::path small = dir / "small.din", large = dir / "large.din", binary = dir / "binary.din";
    WriteFile(small, "N10 G01 X20\r\nN20 G01 Y5\r\nN30 M02\r\n");
    std::string many;
    for (int i = 1; i <= 50000; ++i)
        many += "N" + std::to_string(i) + " G01 X" + std::to_string(i % 100) + "\r\n";
    WriteFile(large, many);
    WriteFile(binary, std::string("N10 G01\0\x01\x02", 10));
    // a program file that lost its [CODE] section is no plain file
    fs::path damaged = dir / "damaged.din";
    WriteFile(damaged, "h\r\n[PROG]\r\n1,5,0,Title,Text\r\n[VAR]\r\nN10 G01 X20\r\n");
    std::vector<std::string> proposed;
    for (int i = 0; i < 2; ++i)
        gwtest::respond("DF_PROGRAMM_INFO",
                        [&proposed](GwCore* w)
                        {
                            proposed.push_back(w->child("FB_PROGRAMM_NR")->text().str() + " " +
                                               w->child("EB_PROGRAMM_TITEL")->text().str());
                            if (proposed.size() == 1)
                                gw_grab_png(w, TAM_TEST_OUT "/integ_plain_import.png");
                            clickClosing(w, "PB_OK");
                        });
    gwtest::respond_result("MX_I_236", 8);
    gwtest::respond_result("MX_I_236", 8);
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    gwtest::respond_file(small.string() + "|" + binary.string() + "|" + damaged.string() + "|" +
                         large.string());
    const auto started = std::chrono::steady_clock::now();
    CHILD_CHECK(3, Choose("MI_IMPORT_PROGRAMM", "SU_DATEI"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    CHILD_CHECK(4, (proposed == std::vector<std::string>{"1 small", "2 large"}));
    std::vector<std::string> refused;
    for (const auto& b : gwtest::log())
        if (b.resource == "MX_I_236")
            refused.push_back(fs::path(b.text.substr(0, b.text.find(" cannot"))).filename().string());
    CHILD_CHECK(6, (refused == std::vector<std::string>{"binary.din", "damaged.din"}));
    PCcVKDEditor* a = ed->op_EditorFenster->FindEditor(1);
    PCcVKDEditor* b = ed->op_EditorFenster->FindEditor(2);
    CHILD_CHECK(7, a && b && !ed->op_EditorFenster->FindEditor(3));
    // each program file holds the lines as they were, under its own header
    DinProgramRecord r;
    CHILD_CHECK(8, DinReadProgramHeader(ed->ProgramPath(1).str(), r) == 1 && r.number == 1 &&
                       r.code == "N10 G01 X20\nN20 G01 Y5\nN30 M02\n");
    CHILD_CHECK(9, DinReadProgramHeader(ed->ProgramPath(2).str(), r) == 1 && r.number == 2 &&
                       static_cast<std::size_t>(r.code.length()) + 50000 == many.size());
    std::fprintf(stderr, "three files imported in %.2f s\n", seconds);
    CHILD_CHECK(10, seconds < 30);
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, PlainProgramFilesImportedAsTheirCode)
{
    ProgramDir dir("plain_import");
    TAM_IN_CHILD([&] { return plainFilesImported(dir); });
}

// A position typed into the list and not saved: the project printout shows it as the window
// does; File > Exit with "No" for the project asks about the list as about a changed program,
// Cancel there keeps the tool, Yes writes the list.
int unsavedListPrintedAndAskedAboutOnExit(const ProgramDir& dir)
{
    static int exits = 0;
    CHILD_CHECK(1, StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell"));
    KMVTamsio::s_exit = [](int) { ++exits; };
    CHILD_CHECK(2, NewProgram(3, "Pick"));
    CHILD_CHECK(3, Choose("MI_PROJEKT_SPEICHERN", "SU_DATEI") && Project()->modified == 0);
    ProjectTree()->activate_entry(FindEntry("TF_POSITION"));
    gw_process_events();
    PCcVKPositionsListeQMC400* w = Project()->positionListWindow;
    CHILD_CHECK(4, w && w->Core()->is_visible() && w->op_Sheet);
    const std::string listPath = PPrjGetDienste().posFilePath(Project()->positionList).str();
    const std::string saved = ReadFile(listPath);
    typeCell(w->op_Sheet, 1, 1, "gripper");
    typeCell(w->op_Sheet, 1, 2, "42.5");

    // File > Print project with the position list chosen
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    gwtest::respond("DF_PROJEKT_DRUCK",
                    [](GwCore* d)
                    {
                        if (!d->child("TB_POSITIONSLISTE")->value())
                            tamtest::Click(d->child("TB_POSITIONSLISTE"));
                        tamtest::Click(d->child("PB_OK"));
                    });
    const std::string pdf = (dir / "project.pdf").string();
    gwtest::respond_print(pdf);
    CHILD_CHECK(5, Choose("MI_DRUCKEN_PROJEKT", "SU_DATEI") && fs::exists(pdf));
    std::string printed;
    for (const std::string& page : tamtest::pdf_pages(pdf))
        printed += page;
    CHILD_CHECK(6, printed.find("GRIPPER") != std::string::npos && printed.find("42.5") != std::string::npos);
    CHILD_CHECK(7, ReadFile(listPath) == saved); // printing saved nothing

    // the program changed too; File > Exit, No for the project: the list and the program are
    // asked about, Cancel at the list keeps everything
    PCcVKDEditor* e = Project()->editor->op_EditorFenster->FindEditor(3);
    const std::string programFile = Project()->editor->ProgramPath(3).str();
    ProjectTree()->activate_entry(FindEntry("Pick"));
    gw_process_events();
    CHILD_CHECK(8, e && e->Core()->is_visible());
    TypeInto(e->op_TextEditor, "N10 M02\n");
    gwtest::reset();
    gwtest::respond_result("MX_I_114", 17);
    gwtest::respond_result("MX_I_010", 15);
    Choose("MI_BEENDEN", "SU_DATEI");
    CHILD_CHECK(9, exits == 0 && Project() && w->Core()->is_visible() &&
                       w->op_Sheet->cell_text(1, 1) == GwString("GRIPPER"));
    CHILD_CHECK(10, ReadFile(listPath) == saved);
    int asked = 0;
    for (const auto& shown : gwtest::log())
        asked += shown.resource == "MX_I_010";
    CHILD_CHECK(11, asked == 1);
    // again: Yes for the list, No for the program
    gwtest::reset();
    gwtest::respond_result("MX_I_114", 17);
    gwtest::respond_result("MX_I_010", 10);
    gwtest::respond_result("MX_I_010", 17);
    Choose("MI_BEENDEN", "SU_DATEI");
    asked = 0;
    for (const auto& shown : gwtest::log())
        asked += shown.resource == "MX_I_010";
    CHILD_CHECK(12, exits == 1 && asked == 2);
    CHILD_CHECK(13, ReadFile(listPath).find("\r\n0,GRIPPER,42.5,") != std::string::npos);
    CHILD_CHECK(14, ReadFile(programFile).find("N10 M02") == std::string::npos);
    PrintUnanswered();
    return 0;
}

TEST(UserWalk, UnsavedPositionListIsPrintedAsShownAndAskedAboutOnExit)
{
    ProgramDir dir("positions_exit");
    TAM_IN_CHILD([&] { return unsavedListPrintedAndAskedAboutOnExit(dir); });
}
} // namespace
