// Program management and the DIN editor windows: a new program, editing, saving, the close
// question, renumbering and search in the window, the program-info dialog, the syntax check
// with its messages and the jump to the line, and the program import.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DINPROG/dinfile.h"
#include "DINPROG/editor.h"
#include "DINPROG/dintext.h"
#include "DINPROG/programs.h"
#include "project/compiler_dlg.h"
#include "HAUPTFST/services/meldungsfenster.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "tests/support/user_input.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"
#include "project/programmliste_dlg.h"
#include "project/projekt_compile.h"
#include "project/projekt_download_cmd.h"
#include "project/projekt_import.h"
#include "HAUPTFST/services/otextmanager.h"
#include "framework/globals.h"

namespace fs = std::filesystem;

namespace
{
std::vector<std::string> g_boxes;
std::vector<std::string> g_boxTexts; // what fills each box's "%s"
int g_answer = 8;
int record_box(const char* id, const GwString& text, unsigned long, GwCore*)
{
    g_boxes.push_back(id ? id : "");
    g_boxTexts.push_back(text.c_str());
    return g_answer;
}

std::string raw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!gw_def_mgr()->has_resource("DF_POSITIONSLISTE"))
        {
            ASSERT_TRUE(gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/programs.cgwi"))
                << gw_def_mgr()->last_error();
        }
        PPrjInstallServices(); // the copy put back must hold every hook the first project installs
        saved = PPrjGetDienste();
        DinProgInstallServices();
        PPrjDienste d = PPrjGetDienste();
        d.message = record_box;
        PPrjSetDienste(d);
        g_boxes.clear();
        g_boxTexts.clear();
        g_answer = 8;
        gwtest::enable();
        gwtest::reset();
        dir = fs::temp_directory_path() / ("dineditor_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "proj");
        frame = gw_create(GwFRAME_CLASS, "AF_TEST", nullptr);
        mdi = gw_create(GwMDICLIENT_CLASS, "MD_CLIENT", frame);
        frame->show();
        project = new PDCcKProjekt("P", (dir / "proj.prj").c_str(), "D");
        project->folder = (dir / "proj").string();
        project->editor = new PDCcKEditor(mdi, project);
        ed = project->editor;
        pf::set_program_path(std::string(TAM_BIN_DIR) + "/tamsio");
        // this project has no tree: making an entry fails and says so in a system box
        pf::set_box_responder(
            [this](const std::string& title, const std::string& text)
            {
                systemBoxes.push_back(title + ": " + text);
                return pf::IDOK;
            });
    }
    void TearDown() override
    {
        pf::set_program_path("");
        pf::set_box_responder(nullptr);
        delete project->messageWindow;
        project->messageWindow = nullptr;
        delete project;
        frame->destroy();
        gw_process_events();
        gwtest::reset(); // the responder stays on: the process's environment switched it on for all
        PPrjSetDienste(saved);
        fs::remove_all(dir);
    }
    PCcVKDEditor* program(int n, const char* code = nullptr)
    {
        std::string path = ed->ProgramPath(n).str();
        if (code)
        {
            EXPECT_TRUE(DinWriteProgramFile(path, "h", 1, n, 0, "T", "D", code));
            ed->bNeuesProgrammEinfuegen(1, path.c_str()); // 0 here: this project has no tree
        }
        else
            ed->bNeuesProgramm(0, 1, n, "Title", "Descr", path.c_str(), 0, 0);
        return ed->op_EditorFenster->FindEditor(n);
    }
    // the compiler dialog runs as the user sees it: its timer starts the compiler, then close
    void answerCompiler()
    {
        gwtest::respond("DF_COMPILER",
                        [](GwCore* w)
                        {
                            w->fire(GwCB_TIMER);
                            if (w->is_visible())
                                w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                        });
    }
    void show(PCcVKDEditor* e)
    {
        ed->op_EditorFenster->ShowEditor(e->iProgrammNr);
        gw_process_events();
    }

    PPrjDienste saved;
    fs::path dir;
    GwCore* frame = nullptr;
    GwCore* mdi = nullptr;
    PDCcKProjekt* project = nullptr;
    PDCcKEditor* ed = nullptr;
    std::vector<std::string> systemBoxes;
    GwEvent activate{GwCB_ACTIVATE};
    GwCore* menuItem = nullptr;
    GwCore* item()
    {
        if (!menuItem)
            menuItem = gw_create(GwITEM_CLASS, "MI_TEST", frame);
        return menuItem;
    }
};
} // namespace

TEST_F(EditorTest, NewProgramIsEditedSavedClosedAndReopened)
{
    PCcVKDEditor* e = program(5);
    ASSERT_NE(e, nullptr);
    std::string path = ed->ProgramPath(5).str();
    EXPECT_EQ(raw(path).substr(raw(path).find("[PROG]")),
              "[PROG]\r\n1,5,0,Title,Descr\r\n[VAR]\r\n[CODE]\r\n");
    EXPECT_EQ(e->gwsObjektDatei, (dir / "proj" / "prg05.ob5").string());
    show(e);
    EXPECT_EQ(e->Core()->id(), "5_Edit");
    EXPECT_TRUE(e->Core()->is_visible());
    EXPECT_EQ(ed->GetActiveEditor(), e);
    EXPECT_EQ(e->op_TextEditor->syntax_name(), "DinSyntax");
    EXPECT_EQ(e->Text(), "");

    e->op_TextEditor->set_text("N10 G01 X10\nN20 E05 10\n");
    EXPECT_TRUE(e->IsModified());
    std::ofstream(dir / "proj" / "prg05.ob5") << "stale";
    e->Speichern(0, nullptr);
    EXPECT_FALSE(e->IsModified());
    EXPECT_FALSE(fs::exists(dir / "proj" / "prg05.ob5"));
    EXPECT_NE(raw(path).find("[CODE]\r\nN10 G01 X10\r\nN20 E05 10\r\n"), std::string::npos);

    // the close question: cancel keeps it open, yes saves
    e->op_TextEditor->set_text("N10 M02\n");
    g_answer = 15;
    GwEvent ev(GwCB_CLOSE);
    e->OnClose(e->Core(), &ev, GwUDInt(0));
    EXPECT_EQ(g_boxes.back(), "MX_I_010");
    EXPECT_TRUE(e->Core()->is_visible());
    g_answer = 10;
    e->OnClose(e->Core(), &ev, GwUDInt(0));
    EXPECT_FALSE(e->Core()->is_visible());
    EXPECT_NE(raw(path).find("[CODE]\r\nN10 M02\r\n"), std::string::npos);
    // reason 3514 discards without a word
    show(e);
    EXPECT_EQ(e->Text(), "N10 M02\n");
    e->op_TextEditor->set_text("changed");
    g_boxes.clear();
    e->OnClose(e->Core(), &ev, GwUDInt(3514));
    EXPECT_TRUE(g_boxes.empty());
    show(e);
    EXPECT_EQ(e->Text(), "N10 M02\n");

    // the header reader sees what the writer wrote
    DinProgramRecord r;
    ASSERT_EQ(DinReadProgramHeader(path, r), 1);
    EXPECT_EQ(r.number, 5);
    EXPECT_EQ(r.title, "Title");
}

TEST_F(EditorTest, RenumberSearchAndReplaceInTheWindow)
{
    PCcVKDEditor* e = program(3, "N10 G1\nN20 E05 10\nN30 M2\n");
    show(e);
    EXPECT_EQ(e->FirstBlockNumber(), 10);
    EXPECT_EQ(e->Renumber(10, 30, 100, 10), 1);
    EXPECT_EQ(e->Text(), "N100 G1\nN110 E05 100\nN120 M2\n");
    EXPECT_EQ(e->iSpeichernNoetig, 1);
    EXPECT_EQ(e->Renumber(55, 99999, 1, 1), -1);

    // the whole program: first block, start 0, step 1
    ed->SetActiveEditor(e);
    ed->RenumberCommand(0);
    EXPECT_EQ(e->Text(), "N000 G1\nN001 E05 0\nN002 M2\n");

    // the dialog: an empty field keeps it open and changes nothing; a start block that no line
    // carries is named in the box, and the dialog closes
    gwtest::respond("DF_NUMMERIERUNG",
                    [e](GwCore* w)
                    {
                        w->child("FB_VONSATZNUMMER")->set_text("1");
                        w->child("FB_BISSATZNUMMER")->set_text("2");
                        w->child("FB_BEGINN")->set_text("");
                        w->child("FB_SCHRITTWEITE")->set_text("5");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        EXPECT_TRUE(w->is_visible());
                        EXPECT_EQ(e->Text(), "N000 G1\nN001 E05 0\nN002 M2\n");
                        w->child("FB_BEGINN")->set_text("10");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        EXPECT_FALSE(w->is_visible());
                    });
    g_boxes.clear();
    g_boxTexts.clear();
    ed->RenumberCommand(1);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(e->Text(), "N000 G1\nN010 E05 0\nN015 M2\n");
    gwtest::respond("DF_NUMMERIERUNG",
                    [](GwCore* w)
                    {
                        w->child("FB_VONSATZNUMMER")->set_text("77");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        EXPECT_FALSE(w->is_visible());
                    });
    ed->RenumberCommand(1);
    EXPECT_EQ(g_boxes, std::vector<std::string>{"MX_I_062"});
    EXPECT_EQ(g_boxTexts, std::vector<std::string>{"77"});
    EXPECT_EQ(e->Text(), "N000 G1\nN010 E05 0\nN015 M2\n");
    e->op_TextEditor->set_text("N000 G1\nN001 E05 0\nN002 M2\n");

    ed->SetSearchTexts("G1", "G01");
    e->op_TextEditor->set_cursor(0, 0);
    EXPECT_EQ(e->FindNext(), 1);
    EXPECT_EQ(e->op_TextEditor->selected_text(), "G1");
    EXPECT_EQ(e->Replace(0), 1);
    EXPECT_EQ(e->Text(), "N000 G01\nN001 E05 0\nN002 M2\n");
    ed->SetSearchTexts("N00", "N");
    EXPECT_EQ(e->Replace(1), 3);
    EXPECT_EQ(e->Text(), "N0 G01\nN1 E05 0\nN2 M2\n");
    ed->SetSearchTexts("nothing", "x");
    EXPECT_EQ(e->FindNext(), 0);
    EXPECT_EQ(g_boxes.back(), "MX_I_095");

    // the replace dialog: an absent text keeps it open, replace-all closes it and replaces throughout
    gwtest::respond("DF_ERSETZEN",
                    [](GwCore* w)
                    {
                        w->child("EB_SUCHEN")->set_text("zzz");
                        w->child("EB_ERSETZEN")->set_text("M30");
                        w->child("PB_ALLESERSETZEN")->fire(GwCB_ACTIVATE);
                        w->child("EB_SUCHEN")->set_text("m2");
                        w->child("PB_ALLESERSETZEN")->fire(GwCB_ACTIVATE);
                    });
    g_boxes.clear();
    ed->ControlAktiviert(208, item(), &activate, GwUD());
    EXPECT_EQ(g_boxes, std::vector<std::string>{"MX_I_095"});
    EXPECT_EQ(e->Text(), "N0 G01\nN1 E05 0\nN2 M30\n");
    EXPECT_EQ(ed->iAllesErsetzen, 1);
    EXPECT_EQ(ed->gwsErsetzText, "M30");
    // search again repeats the replace-all with the remembered texts
    e->op_TextEditor->set_text("m2 M2");
    ed->ControlAktiviert(215, item(), &activate, GwUD());
    EXPECT_EQ(e->Text(), "M30 M30");
    // the search dialog finds and selects
    gwtest::respond("DF_SUCHEN",
                    [](GwCore* w)
                    {
                        w->child("EB_SUCHEN")->set_text("m30");
                        w->child("PB_SUCHEN")->fire(GwCB_ACTIVATE);
                    });
    e->op_TextEditor->set_cursor(0, 0);
    ed->ControlAktiviert(207, item(), &activate, GwUD());
    EXPECT_EQ(e->op_TextEditor->selected_text(), "M30");
    EXPECT_EQ(ed->gwsErsetzText, ""); // searching forgets the replace text
}

TEST_F(EditorTest, ProgramInfoOfANeverShownWindowKeepsTheTextAndMovesTheFileSafely)
{
    PCcVKDEditor* e = program(6, "N10 G01 X5\n");
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->HasCore());
    std::string oldPath = ed->ProgramPath(6).str();
    std::ofstream(dir / "proj" / "prg06.ob5") << "old object";
    ed->opTE_SelektProgramm = nullptr;
    ed->SetActiveEditor(e);

    std::string shown, typed, emptied, help;
    gwtest::respond("DF_PROGRAMM_INFO",
                    [&](GwCore* w)
                    {
                        // the file name follows the number as it is typed and as the field is left
                        GwCore* nr = w->child("FB_PROGRAMM_NR");
                        shown = w->child("LB_DATEINAME")->text().c_str();
                        help = w->help_id().c_str();
                        nr->set_text("");
                        nr->fire(GwCB_TIMER);
                        emptied = w->child("LB_DATEINAME")->text().c_str();
                        nr->set_text("7");
                        nr->fire(GwCB_FOCUSOUT);
                        typed = w->child("LB_DATEINAME")->text().c_str();
                        // a comma in the title is refused at entry, then a good title is taken
                        w->child("FB_PROGRAMM_NR")->set_text("7");
                        w->child("EB_PROGRAMM_TITEL")->set_text("a, b");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        w->child("EB_PROGRAMM_TITEL")->set_text("Moved");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    GwCore* item = gw_create(GwITEM_CLASS, "MI_KONFIGURIEREN", nullptr);
    GwEvent act(GwCB_ACTIVATE);
    ed->ControlAktiviert(212, item, &act, GwUD());
    delete item;
    EXPECT_EQ(shown, DinFileNameOf(oldPath));
    EXPECT_EQ(emptied, "prog_xx.din");
    EXPECT_EQ(typed, "prog_07.din");
    EXPECT_EQ(help, "HLP_DF_PROGRAMM_INFO");
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes.front(), "MX_I_118");
    EXPECT_EQ(e->iProgrammNr, 7);
    EXPECT_EQ(e->gwsTitel, "Moved");
    std::string newPath = ed->ProgramPath(7).str();
    EXPECT_FALSE(fs::exists(oldPath));
    EXPECT_FALSE(fs::exists(dir / "proj" / "prg06.ob5"));
    DinProgramRecord r;
    ASSERT_EQ(DinReadProgramHeader(newPath, r), 1);
    EXPECT_EQ(r.number, 7);
    EXPECT_EQ(r.title, "Moved");
    EXPECT_EQ(r.code, "N10 G01 X5\n"); // not the empty text of a window never shown
}

TEST_F(EditorTest, ProgramInfoNamesTheRefusedFieldAndClearsTheThirdNumber)
{
    const std::string path = ed->ProgramPath(4).str();
    ASSERT_TRUE(DinWriteProgramFile(path, "h", 1, 4, 7, "T", "D", "N10 M02\n"));
    ed->bNeuesProgrammEinfuegen(1, path.c_str());
    PCcVKDEditor* e = ed->op_EditorFenster->FindEditor(4);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->iDritteNr, 7);
    ed->SetActiveEditor(e);
    gwtest::respond("DF_PROGRAMM_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROGRAMM_TITEL")->set_text("a, b");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        w->child("EB_PROGRAMM_TITEL")->set_text("Fine");
                        w->child("TX_PROGRAMM_BESCHREIBUNG")->set_text("see [CODE]");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        w->child("TX_PROGRAMM_BESCHREIBUNG")->set_text("two lines,\nwith a comma");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    ed->ControlAktiviert(212, item(), &activate, GwUD());
    ASSERT_EQ(g_boxes, (std::vector<std::string>{"MX_I_118", "MX_I_118"}));
    // each box names the field as its label does
    EXPECT_EQ(g_boxTexts[0], "Title");
    EXPECT_EQ(g_boxTexts[1], "Description");
    DinProgramRecord r;
    ASSERT_EQ(DinReadProgramHeader(path, r), 1);
    EXPECT_EQ(r.title, "Fine");
    EXPECT_EQ(r.description, "two lines,\nwith a comma");
    EXPECT_EQ(r.third, 0);
    EXPECT_EQ(e->iDritteNr, 0);
    EXPECT_EQ(e->iSpeichernNoetig, 0); // written, so nothing waits
}

TEST_F(EditorTest, RenumberingARangeThatIsNotThereClosesTheDialogAndKeepsItsStepAndStart)
{
    PCcVKDEditor* e = program(4, "N10 G01 X1\nN20 M02\n");
    show(e);
    ed->SetActiveEditor(e);
    std::string label;
    bool stayed = false;
    gwtest::respond("DF_NUMMERIERUNG",
                    [&](GwCore* w)
                    {
                        label = w->child("LB_AKTPROGRAMM")->text().c_str();
                        w->child("FB_VONSATZNUMMER")->set_text("15");
                        w->child("FB_BEGINN")->set_text("100");
                        w->child("FB_SCHRITTWEITE")->set_text("5");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        stayed = w->is_visible();
                        if (stayed)
                            w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    ed->ControlAktiviert(219, item(), &activate, GwUD());
    EXPECT_EQ(label, "4");
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"MX_I_062"}));
    EXPECT_EQ(g_boxTexts.at(0), "15");
    EXPECT_FALSE(stayed);
    EXPECT_EQ(e->Text(), GwString("N10 G01 X1\nN20 M02\n"));
    EXPECT_EQ(ed->lBeginn, 100);
    EXPECT_EQ(ed->lSchrittweite, 5);
    // the next time proposes them
    std::string start, step;
    gwtest::respond("DF_NUMMERIERUNG",
                    [&](GwCore* w)
                    {
                        start = w->child("FB_BEGINN")->text().c_str();
                        step = w->child("FB_SCHRITTWEITE")->text().c_str();
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    ed->ControlAktiviert(219, item(), &activate, GwUD());
    EXPECT_EQ(start, "100");
    EXPECT_EQ(step, "5");
}

TEST_F(EditorTest, ProgramFileChecksBeforeADownload)
{
    PCcVKDEditor* shown = program(1, "N10 M02\n");
    PCcVKDEditor* closed = program(2, "N10 M02\n");
    ASSERT_TRUE(shown && closed);
    GwDAREditorFenster* t = ed->op_EditorFenster;
    std::ofstream(dir / "proj" / "prg02.ob5") << "object";
    std::ofstream(dir / "proj" / "prg01.ob5") << "object";
    show(shown);
    int code = 0;
    EXPECT_EQ(t->CheckProgramFiles(2, &code), 1);
    EXPECT_EQ(t->CheckProgramFiles(1, &code), 1);
    EXPECT_EQ(t->ProgramFileExists(1), 1);
    EXPECT_EQ(t->IsProgramSaved(1), 1);
    EXPECT_EQ(t->CountUnsavedPrograms(nullptr), 0);
    // a shown window with unsaved text fails first, even with both files there
    shown->op_TextEditor->set_text("N10 M00\n");
    EXPECT_EQ(t->CheckProgramFiles(1, &code), 0);
    EXPECT_EQ(code, -4);
    EXPECT_EQ(t->IsProgramSaved(1), 0);
    // a closed window without its object file, then without its program file
    fs::remove(dir / "proj" / "prg02.ob5");
    EXPECT_EQ(t->CheckProgramFiles(2, &code), 0);
    EXPECT_EQ(code, -5);
    fs::remove(ed->ProgramPath(2).str());
    EXPECT_EQ(t->CheckProgramFiles(2, &code), 0);
    EXPECT_EQ(code, -6);
    EXPECT_EQ(t->ProgramFileExists(2), 0);
    EXPECT_EQ(t->IsProgramSaved(2), 0); // saved once, but its file is gone
    // a number without a window leaves the code alone
    code = 99;
    EXPECT_EQ(t->CheckProgramFiles(50, &code), 0);
    EXPECT_EQ(code, 99);
    EXPECT_EQ(t->IsProgramSaved(50), 0);
    EXPECT_EQ(t->CheckAllProgramFiles(nullptr, 0), 2);
    const int one[] = {1};
    EXPECT_EQ(t->CheckAllProgramFiles(one, 1), 1);
    EXPECT_EQ(t->CountUnsavedPrograms(nullptr), 2);
    GwCore* list = gw_create(GwSCROLLEDLIST_CLASS, "SL_TEST", nullptr);
    list->add_item("02 Program T");
    list->add_item("x");
    EXPECT_EQ(t->CountUnsavedPrograms(list), 2); // a row without a number reads as program 0
    list->destroy();
}

TEST_F(EditorTest, SyntaxCheckShowsMessagesAndADoubleClickJumpsToTheLine)
{
    PCcVKDEditor* e = program(4, "N10 M02\n");
    show(e);
    e->op_TextEditor->set_text("N10 G01 X10\nN20 FOO\nN30 M02\n");
    answerCompiler();
    e->WriteTempFile();
    EXPECT_NE(raw((dir / "proj" / "complist.in").string()).find("4.tmp,"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "proj" / "4.tmp")); // the dialog removes the copy when it closes
    EXPECT_TRUE(e->IsModified());                     // the check does not save the program
    ASSERT_NE(project->messageWindow, nullptr);
    ASSERT_NE(project->messageWindow->Core(), nullptr);
    const auto& msgs = project->messageWindow->Messages();
    int row = -1;
    for (size_t i = 0; i < msgs.size(); ++i)
        if (msgs[i].line == 2)
            row = (int)i;
    ASSERT_GE(row, 0);
    GwEvent close(GwCB_CLOSE);
    e->OnClose(e->Core(), &close, GwUDInt(3514));
    EXPECT_FALSE(e->Core()->is_visible());
    GwCore* list = project->messageWindow->Core()->child("SL_MELDUNGS_LIST");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->item_count(), (int)msgs.size());
    // a click on the line opens the program there
    list->select_item(row, 1);
    gw_process_events();
    EXPECT_TRUE(e->Core()->is_visible());
    EXPECT_EQ(e->op_TextEditor->line_mark(), 2);
    int line = -1;
    e->op_TextEditor->cursor(&line, nullptr);
    EXPECT_EQ(line, 1);
}

TEST_F(EditorTest, CompileListedProgramsAndImport)
{
    program(1, "N10 G01 X1\nN20 M02\n");
    program(2, "N10 M30\n");
    answerCompiler();
    EXPECT_EQ(ProjektCompileNumbers(project, {1, 2}, 1, nullptr), 1);
    EXPECT_EQ(project->messageWindow, nullptr); // no errors and closing by itself: no messages
    EXPECT_TRUE(fs::exists(dir / "proj" / "prg01.ob5"));
    EXPECT_TRUE(fs::exists(dir / "proj" / "prg02.ob5"));
    std::string list = raw((dir / "proj" / "complist.in").string());
    EXPECT_NE(list.find("prog_01.din,\r\n"), std::string::npos);

    ASSERT_FALSE(systemBoxes.empty());
    EXPECT_EQ(systemBoxes.back(), "Error: Could not create program instanz number: 2\n in Function: "
                                  "PDCcKEditor::bNeuesProgrammEinfuegen case 1");

    // a program file from elsewhere, imported under the number the user gives it
    std::string outside = (dir / "other.din").string();
    ASSERT_TRUE(DinWriteProgramFile(outside, "h", 1, 1, 9, "Imported", "x,y", "N1 M02\n"));
    gwtest::respond("DF_PROGRAMM_INFO",
                    [](GwCore* w)
                    {
                        w->child("FB_PROGRAMM_NR")->set_text("12");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    ProjektImportPrograms(project, outside);
    PCcVKDEditor* imp = ed->op_EditorFenster->FindEditor(12);
    ASSERT_NE(imp, nullptr);
    DinProgramRecord r;
    ASSERT_EQ(DinReadProgramHeader(ed->ProgramPath(12).str(), r), 1);
    EXPECT_EQ(r.number, 12);
    EXPECT_EQ(r.third, 9);
    EXPECT_EQ(r.title, "Imported");
    EXPECT_EQ(r.description, "x,y");
    EXPECT_EQ(r.code, "N1 M02\n");
    EXPECT_TRUE(fs::exists(outside)); // the imported file itself stays as it was

    // a number already taken is refused until another is given
    gwtest::respond("DF_PROGRAMM_INFO",
                    [](GwCore* w)
                    {
                        w->child("FB_PROGRAMM_NR")->set_text("12");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        w->child("FB_PROGRAMM_NR")->set_text("13");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    g_boxes.clear();
    ProjektImportPrograms(project, outside);
    EXPECT_EQ(g_boxes.front(), "MX_I_006");
    EXPECT_NE(ed->op_EditorFenster->FindEditor(13), nullptr);

    // deleting a program removes its files
    GwCore* item = gw_create(GwITEM_CLASS, "MI_X", nullptr);
    GwEvent act(GwCB_ACTIVATE);
    g_answer = 10;
    TEData* none = nullptr;
    (void)none;
    EXPECT_TRUE(ed->op_EditorFenster->DeleteProgram(1));
    EXPECT_FALSE(fs::exists(ed->ProgramPath(1).str()));
    EXPECT_FALSE(fs::exists(dir / "proj" / "prg01.ob5"));
    delete item;
}

TEST_F(EditorTest, CopyAndPasteAProgramThroughTheClipboard)
{
    PCcVKDEditor* e = program(8, "N10 G01 X1\nN20 M02\n");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(DinCopyProgramToClipboard(ed, 8), 1);
    // the clipboard holds the kind number of a program, the form other installations read
    auto raw = pf::clipboard_get(0x80);
    ASSERT_TRUE(raw.has_value());
    // a closed window sends its file as it is, its own header line first
    EXPECT_EQ(raw->rfind("%KORVAN%\n1007\nh\n[PROG]\n", 0), 0u) << *raw;
    // a shown window builds the form from what it holds, behind the product's header line
    show(e);
    e->op_TextEditor->set_text("N10 G01 X1\nN20 M02\n");
    ASSERT_EQ(DinCopyProgramToClipboard(ed, 8), 1);
    raw = pf::clipboard_get(0x80);
    ASSERT_TRUE(raw.has_value());
    const std::string header = (PPrjText(53) + PPrjText(52) +
                                (G_op_TextMgr ? G_op_TextMgr->VersionTexts(1) : GwString()) + PPrjText(51))
                                   .str();
    EXPECT_EQ(*raw, "%KORVAN%\n1007\n" + header + "\n[PROG]\n1,8,0,T,D,[VAR]\n[CODE]\nN10 G01 X1\nN20 M02\n");
    EXPECT_EQ(DinCanPasteProgram(ed), 1);
    gwtest::respond("DF_PROGRAMM_INFO",
                    [](GwCore* w)
                    {
                        w->child("FB_PROGRAMM_NR")->set_text("9");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    DinPasteProgram(ed);
    PCcVKDEditor* copy = ed->op_EditorFenster->FindEditor(9);
    ASSERT_NE(copy, nullptr);
    DinProgramRecord r;
    ASSERT_EQ(DinReadProgramHeader(ed->ProgramPath(9).str(), r), 1);
    EXPECT_EQ(r.title, "T");
    EXPECT_EQ(r.description, "D");
    EXPECT_EQ(r.code, "N10 G01 X1\nN20 M02\n");
    // a hardware item or a tree code as kind is no program, nor is plain text (left last, so
    // that no later case finds an item to paste)
    for (const char* block : {"%KORVAN%\n1004\naxis", "%KORVAN%\n3503\n[PROG]\n"})
    {
        pf::clipboard_set(0x80, block);
        EXPECT_EQ(DinCanPasteProgram(ed), 0) << block;
    }
    GwTextEditor::set_clipboard_text("just text");
    EXPECT_EQ(DinCanPasteProgram(ed), 0);
}

TEST_F(EditorTest, ProgramListChoosesProgramsToCompile)
{
    program(3, "N10 M02\n");
    program(1, "N10 M02\n");
    GwVwProgrammListeDlg dlg(project, "DF_PROGLIST", frame, 1);
    ASSERT_TRUE(dlg.HasCore());
    gwtest::respond("DF_PROGLIST",
                    [&dlg](GwCore* w)
                    {
                        GwCore* list = w->child("SL_PROGRAMMLISTE");
                        ASSERT_EQ(list->item_count(), 2);
                        EXPECT_EQ(list->item_text(0).left(2), "01");
                        EXPECT_FALSE(w->child("PB_AKTION")->is_enabled());
                        list->select_item(1, 1);
                        dlg.ListSelect(list, nullptr, GwUD());
                        EXPECT_TRUE(w->child("PB_AKTION")->is_enabled());
                        w->child("PB_AKTION")->fire(GwCB_ACTIVATE);
                    });
    EXPECT_EQ(dlg.Run(), 1);
    GwScrolledList* sort = PrjSortList();
    ASSERT_EQ(sort->item_count(), 1);
    EXPECT_EQ(sort->item_text(0), "03");
}

// A download refused on its way (its question declined) leaves the dialog open with the action
// off; the same dialog shown again for the download selects the rows of that action again.
TEST_F(EditorTest, ProgramListShownAgainForTheDownloadSelectsTheRowsOfItsLastAction)
{
    for (int n : {1, 2, 3})
        program(n, "N10 M02\n");
    GwVwProgrammListeDlg dlg(project, "DF_PROGLIST", frame, 2);
    ASSERT_TRUE(dlg.HasCore());
    g_answer = 15;
    auto shown_selected = [](GwCore* list, int row)
    { return gwtest::shown_colors(list, row).background != gwtest::shown_colors(list).background; };
    bool refused = false, again = false;
    gwtest::respond("DF_PROGLIST",
                    [&](GwCore* w)
                    {
                        GwCore* list = w->child("SL_PROGRAMMLISTE");
                        ASSERT_EQ(list->item_count(), 3);
                        EXPECT_FALSE(w->child("PB_AKTION")->is_enabled());
                        gwtest::click_row(list, 0);
                        gwtest::click_row(list, 2, GwSTATE_CONTROL);
                        tamtest::Click(w->child("PB_AKTION"));
                        refused = w->is_visible() && !w->child("PB_AKTION")->is_enabled();
                        tamtest::Click(w->child("PB_BEENDEN"));
                    });
    EXPECT_EQ(dlg.Run(), 0);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(g_boxes.empty()) << "the download asked before it was refused";
    gwtest::respond("DF_PROGLIST",
                    [&](GwCore* w)
                    {
                        GwCore* list = w->child("SL_PROGRAMMLISTE");
                        again = shown_selected(list, 0) && !shown_selected(list, 1) &&
                                shown_selected(list, 2) && w->child("PB_AKTION")->is_enabled();
                        tamtest::Click(w->child("PB_BEENDEN"));
                    });
    EXPECT_EQ(dlg.Run(), 0);
    EXPECT_TRUE(again);
}

namespace
{
// Answers by box in order; a box out of the script fails the test and gets cancel.
std::vector<std::pair<std::string, int>> g_script;
int scripted_box(const char* id, const GwString&, unsigned long, GwCore*)
{
    if (g_script.empty() || g_script.front().first != id)
    {
        ADD_FAILURE() << "unexpected box " << id;
        return 15;
    }
    const int a = g_script.front().second;
    g_script.erase(g_script.begin());
    return a;
}

TEST_F(EditorTest, LeavingAProjectUnsavedAsksAboutEveryModifiedProgramFirst)
{
    PPrjDienste d = PPrjGetDienste();
    d.message = scripted_box;
    PPrjSetDienste(d);
    std::string path[2];
    PCcVKDEditor* e[2] = {program(1, "N10 M02\n"), program(2, "N10 M02\n")};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(e[i], nullptr);
        path[i] = e[i]->gwsPfad.str();
        ed->op_EditorFenster->ShowEditor(i + 1);
        e[i]->op_TextEditor->set_text(i == 0 ? "N10 X1\nN20 M02\n" : "N10 X2\nN20 M02\n");
    }
    const std::string before[2] = {raw(path[0]), raw(path[1])};
    // no to the project, yes to the first program, cancel at the second: nothing is saved or closed
    g_script = {{"MX_I_114", 17}, {"MX_I_010", 10}, {"MX_I_010", 15}};
    EXPECT_EQ(15, project->CloseProject());
    EXPECT_TRUE(g_script.empty());
    EXPECT_TRUE(e[0]->Core()->is_visible() && e[1]->Core()->is_visible());
    EXPECT_EQ(before[0], raw(path[0]));
    // yes to the first, no to the second: the first goes to disk, the second keeps its old file
    g_script = {{"MX_I_114", 17}, {"MX_I_010", 10}, {"MX_I_010", 17}};
    EXPECT_EQ(1, project->CloseProject());
    EXPECT_TRUE(g_script.empty());
    EXPECT_NE(raw(path[0]).find("N10 X1"), std::string::npos);
    EXPECT_EQ(before[1], raw(path[1]));
}
} // namespace

namespace
{
TEST_F(EditorTest, NewProgramOverAFileWithoutAnEditorTakesTheFileOver)
{
    const std::string path = ed->ProgramPath(4).str();
    ASSERT_TRUE(DinWriteProgramFile(path, "h", 1, 4, 0, "Kept", "D", "N10 G01 X3\nN20 M02\n"));
    const std::string before = raw(path);
    std::string title;
    gwtest::respond("DF_PROGRAMM_INFO",
                    [&title](GwCore* w)
                    {
                        title = w->title().str();
                        w->child("FB_PROGRAMM_NR")->set_text("4");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    GwCore* item = gw_create(GwITEM_CLASS, "MI_PS_NEU", nullptr);
    GwEvent act(GwCB_ACTIVATE);
    ed->ExternControlAktiviert(210, item, &act, GwUD());
    delete item;
    ASSERT_NE(ed->op_EditorFenster->FindEditor(4), nullptr);
    EXPECT_EQ(before, raw(path));         // not written over
    EXPECT_EQ(title, PPrjText(24).str()); // the new program's title, not the import's or the info's
    for (const std::string& b : g_boxes)
        EXPECT_NE(b, "MX_W_007");
}
} // namespace

namespace
{
// The download's work list: rows begin with the two-digit number, by number, whatever the order
// the programs came in; a blank title shows as "-".
TEST_F(EditorTest, ProgramListRowsByNumber)
{
    program(12);
    program(3);
    PCcVKDEditor* e = program(7);
    ASSERT_NE(e, nullptr);
    e->gwsTitel = " ";
    GwCore* list = gw_create(GwSCROLLEDLIST_CLASS, "SL_TEST", nullptr);
    list->add_item("old row");
    EXPECT_EQ(ed->op_EditorFenster->FillProgramList(list, 0, 0), 3);
    ASSERT_EQ(list->item_count(), 3);
    const std::string din = PPrjText(290).c_str();
    EXPECT_EQ(std::string(list->item_text(0, -1).c_str()), "03 " + din + " Title");
    EXPECT_EQ(std::string(list->item_text(1, -1).c_str()), "07 " + din + " -");
    EXPECT_EQ(std::string(list->item_text(2, -1).c_str()), "12 " + din + " Title");
    EXPECT_EQ(ed->op_EditorFenster->FillProgramList(list, 1, 1), 3);
    EXPECT_EQ(list->item_count(), 6);
    EXPECT_EQ(std::string(list->item_text(3, -1).c_str()).substr(0, 9), "03,Title,");
    delete list;
}
} // namespace
