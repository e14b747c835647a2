// The position list's window and concept: showing, entry rules in the sheet, records for the
// teach dialog, saving, a list that cannot be read, closing with the save question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "DINPROG/dintext.h"
#include "DINPROG/poslistwnd.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "platform/program.h"
#include "HAUPTFST/services/prjdienste.h"
#include "tests/support/sheet_cell.h"

namespace fs = std::filesystem;

namespace
{
std::vector<std::string> g_boxes;
int g_answer = 8;
int record_box(const char* id, const GwString&, unsigned long, GwCore*)
{
    g_boxes.push_back(id ? id : "");
    return g_answer;
}

class PosListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!gw_def_mgr()->has_resource("DF_POSITIONSLISTE"))
        {
            ASSERT_TRUE(gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/programs.cgwi"))
                << gw_def_mgr()->last_error();
        }
        PPrjDienste d = PPrjGetDienste();
        saved = d;
        d.message = record_box;
        PPrjSetDienste(d);
        g_boxes.clear();
        g_answer = 8;
        dir = fs::temp_directory_path() / ("poslistwnd_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "poslist.pst").string();
        frame = gw_create(GwFRAME_CLASS, "AF_TEST", nullptr);
        mdi = gw_create(GwMDICLIENT_CLASS, "MD_CLIENT", frame);
        frame->show();
    }
    void TearDown() override
    {
        delete window;
        delete concept_;
        frame->destroy();
        gw_process_events();
        PPrjSetDienste(saved);
        fs::remove_all(dir);
    }
    void open(bool filePresent)
    {
        concept_ = new PDCcKPositionsListeQMC400(path.c_str(), nullptr, filePresent ? 1 : 0);
        window = new PCcVKPositionsListeQMC400(concept_, mdi);
        ASSERT_TRUE(window->IsValid());
        ASSERT_NE(window->op_Sheet, nullptr);
        window->Show(1);
        gw_process_events();
    }
    // types text into a cell as the user does; 1 when the sheet took it
    int enter(int row, int column, const char* text)
    {
        return tamtest::EnterCell(window->op_Sheet, row, column, text);
    }
    std::string raw() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    PPrjDienste saved;
    fs::path dir;
    std::string path;
    GwCore* frame = nullptr;
    GwCore* mdi = nullptr;
    PDCcKPositionsListeQMC400* concept_ = nullptr;
    PCcVKPositionsListeQMC400* window = nullptr;
};
} // namespace

TEST_F(PosListWindowTest, ShowsTheFileAndEditsUnderTheRules)
{
    ASSERT_TRUE(PosWriteListFile(path, "h", PosNewListText()));
    open(true);
    GwSpreadSheet* s = window->op_Sheet;
    EXPECT_EQ(s->rows(), 101);
    EXPECT_EQ(s->columns(), 7);
    EXPECT_EQ(s->cell_text(1, 1), "POS0");
    EXPECT_EQ(s->cell_text(100, 0), "99");
    EXPECT_EQ(window->iGeaendert, 0);

    // names
    EXPECT_EQ(enter(2, 1, "home_1"), 1);
    EXPECT_EQ(s->cell_text(2, 1), "HOME_1");
    EXPECT_EQ(window->iGeaendert, 1);
    EXPECT_EQ(enter(3, 1, "home_1"), 0);
    EXPECT_EQ(g_boxes.back(), "MX_I_028");
    EXPECT_EQ(s->cell_text(3, 1), "POS2");
    EXPECT_EQ(enter(2, 1, "home_1"), 0); // its own name in small letters is found through the capitals
    EXPECT_EQ(enter(2, 1, "HOME_1"), 1); // unchanged: no check
    EXPECT_EQ(enter(4, 1, "1ABC"), 0);
    // clearing a name locks the row; a new name opens it again with its old contents
    EXPECT_EQ(enter(5, 2, "12.5"), 1);
    EXPECT_EQ(enter(5, 1, ""), 1);
    EXPECT_EQ(s->cell_text(5, 1), "-");
    EXPECT_FALSE(s->cell_attribute(5, 2).editable);
    EXPECT_EQ(s->cell_attribute(5, 2).color, "col07");
    EXPECT_EQ(enter(5, 1, "P5"), 1);
    EXPECT_TRUE(s->cell_attribute(5, 2).editable);
    EXPECT_EQ(s->cell_text(5, 2), "12.5");
    // coordinates
    EXPECT_EQ(enter(6, 3, "10000"), 0);
    EXPECT_EQ(g_boxes.back(), "MX_I_029");
    EXPECT_EQ(enter(6, 3, ""), 1);
    EXPECT_EQ(s->cell_text(6, 3), "-");
    EXPECT_EQ(enter(6, 6, "any, text"), 1);
}

TEST_F(PosListWindowTest, RecordsForTheTeachDialog)
{
    ASSERT_TRUE(PosWriteListFile(path, "h", PosNewListText()));
    open(true);
    GwSpreadSheet* s = window->op_Sheet;
    s->set_cell_text(6, 1, "P1");
    s->set_cell_text(6, 2, "1.5");
    PositionsSatz p = concept_->GetPosition(5, "");
    EXPECT_EQ(p.iNummer, 5);
    EXPECT_EQ(p.gwsName, "P1");
    EXPECT_EQ(p.dX, 1.5);
    EXPECT_EQ(p.dY, 65536.0);
    EXPECT_EQ(concept_->GetPosition(-1, "p1").iNummer, 5);
    EXPECT_EQ(concept_->GetPosition(-1, "NONE").gwsName, "");

    // a new position goes to the first free row
    window->ClearRow(10);
    PositionsSatz n;
    n.gwsName = "NEW";
    n.dX = 12.5;
    n.dY = 65536;
    n.dZ = 0;
    n.dU = -1;
    EXPECT_EQ(concept_->PutPosition(-1, n), 1);
    EXPECT_EQ(s->cell_text(10, 1), "NEW");
    EXPECT_EQ(s->cell_text(10, 0), "9");
    EXPECT_EQ(s->cell_text(10, 2), "12.5");
    EXPECT_EQ(s->cell_text(10, 3), "-");
    EXPECT_TRUE(s->cell_attribute(10, 2).editable);
    EXPECT_EQ(concept_->PutPosition(-1, n), 0);
    EXPECT_EQ(g_boxes.back(), "MX_I_028");
    n.gwsName = "OTHER";
    EXPECT_EQ(concept_->PutPosition(-1, n), 0); // no free row left
    EXPECT_EQ(g_boxes.back(), "MX_I_026");
    // an existing position is found by its name, not by the index
    PositionsSatz e = concept_->GetPosition(19, "");
    e.dZ = 7;
    e.iNummer = 19;
    EXPECT_EQ(concept_->PutPosition(7, e), 1);
    EXPECT_EQ(s->cell_text(20, 4), "7");
    EXPECT_EQ(s->cell_text(8, 4), "-");
    window->iGeaendert = 0;
    EXPECT_EQ(concept_->PutPosition(100, e), 0);
    EXPECT_EQ(window->iGeaendert, 0);
    EXPECT_EQ(concept_->PutPosition(-2, e), 0);
    EXPECT_EQ(window->iGeaendert, 1);
}

TEST_F(PosListWindowTest, SaveSelectDeleteAndClose)
{
    ASSERT_TRUE(PosWriteListFile(path, "h", PosNewListText()));
    open(true);
    GwSpreadSheet* s = window->op_Sheet;
    std::ofstream(dir / "poslist.ob5") << "old object";
    EXPECT_EQ(enter(1, 1, "START"), 1);
    window->Save(0, nullptr);
    EXPECT_EQ(window->iGeaendert, 0);
    EXPECT_FALSE(fs::exists(dir / "poslist.ob5"));
    std::string disk = raw();
    EXPECT_NE(disk.find("\r\n[POSLIST]\r\n0,START,65536,65536,65536,65536,-\r\n"), std::string::npos);

    // title cells: corner toggles, a row's title selects that row
    s->press_cell(0, 0, 1);
    EXPECT_EQ(window->iAllesMarkiert, 1);
    s->press_cell(0, 0, 1);
    EXPECT_EQ(window->iAllesMarkiert, 0);
    s->press_cell(3, 0, 1);
    EXPECT_TRUE(s->is_row_selected(3));
    window->DeleteSelectedRows();
    EXPECT_EQ(s->cell_text(3, 1), "-");
    EXPECT_EQ(s->cell_text(3, 0), "2");
    EXPECT_EQ(window->iGeaendert, 1);

    // the close question: cancel keeps the window, no closes without saving
    g_answer = 15;
    GwEvent ev(GwCB_CLOSE);
    EXPECT_EQ(window->Close(window->Core(), &ev, GwUDInt(0)), 0);
    EXPECT_TRUE(window->Core()->is_visible());
    g_answer = 17;
    EXPECT_EQ(window->Close(window->Core(), &ev, GwUDInt(0)), 1);
    EXPECT_FALSE(window->Core()->is_visible());
    EXPECT_EQ(raw(), disk);
    // opened again: the file as saved
    window->Show(1);
    gw_process_events();
    EXPECT_EQ(s->cell_text(1, 1), "START");
    EXPECT_EQ(s->cell_text(3, 1), "POS2");
}

TEST_F(PosListWindowTest, UnreadableListIsReportedAndNotOverwritten)
{
    std::ofstream(path, std::ios::binary) << "not a position list\r\n";
    open(true);
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes.back(), "MX_I_098");
    EXPECT_EQ(window->iGeaendert, 0);
    window->Save(0, nullptr); // the project's save: nothing replaces the file
    EXPECT_EQ(raw(), "not a position list\r\n");
    GwEvent ev(GwCB_CLOSE);
    g_boxes.clear();
    EXPECT_EQ(window->Close(window->Core(), &ev, GwUDInt(3513)), 1);
    EXPECT_TRUE(g_boxes.empty()); // nothing to ask
    EXPECT_EQ(raw(), "not a position list\r\n");
}

TEST_F(PosListWindowTest, CompileWritesTheListFormAndTheObject)
{
    open(false);
    EXPECT_FALSE(concept_->Compile()); // no file: nothing written
    EXPECT_FALSE(fs::exists(dir / "complist.in"));
    window->Save(2, nullptr);
    ASSERT_TRUE(fs::exists(path));
    pf::set_program_path(std::string(TAM_BIN_DIR) + "/tamsio");
    bool have = DinCompiler() != nullptr;
    pf::set_program_path("");
    ASSERT_TRUE(have) << "libxlate58.so in " << TAM_BIN_DIR;
    EXPECT_TRUE(concept_->Compile());
    EXPECT_TRUE(fs::exists(dir / "poslist.ob5"));
}

TEST_F(PosListWindowTest, TabInTheTextColumnGoesToTheNextName)
{
    ASSERT_TRUE(PosWriteListFile(path, "h", PosNewListText()));
    open(true);
    GwSpreadSheet* s = window->op_Sheet;
    GwEvent tab(GwCB_KEY);
    tab.set_key(GwKEY_TAB);
    s->set_cell_focus(4, 6);
    EXPECT_EQ(window->Key(s, &tab, GwUD()), 0);
    int r = -1, c = -1;
    s->focus_cell(&r, &c);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(c, 1);
    s->set_cell_focus(4, 2); // another column: the kit's
    EXPECT_EQ(window->Key(s, &tab, GwUD()), 1);
    s->set_cell_focus(100, 6); // the last row: the kit's
    EXPECT_EQ(window->Key(s, &tab, GwUD()), 1);
}

// Keys as the keyboard sends them: to the line edit while a cell is edited, else to the sheet.
static void type(GwSpreadSheet* s, int key, const QString& text = QString())
{
    auto* to = static_cast<QWidget*>(s->is_editing() ? s->edit_field()->window() : s->window());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}
static void typeText(GwSpreadSheet* s, const char* text)
{
    for (const char* p = text; *p; ++p)
        type(s, *p >= 'a' && *p <= 'z' ? Qt::Key_A + (*p - 'a') : (int)*p, QString(QChar(*p)));
}

TEST_F(PosListWindowTest, TabWhileEditingTakesTheEntryAndTheNextTypingGoesToTheNextCell)
{
    ASSERT_TRUE(PosWriteListFile(path, "h", PosNewListText()));
    open(true);
    GwSpreadSheet* s = window->op_Sheet;
    ASSERT_EQ(enter(4, 1, "P1"), 1);
    s->set_cell_focus(4, 2);
    typeText(s, "25.5");
    ASSERT_TRUE(s->is_editing());
    type(s, Qt::Key_Tab);
    EXPECT_FALSE(s->is_editing());
    int r = -1, c = -1;
    s->focus_cell(&r, &c);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(c, 3);
    typeText(s, "10");
    type(s, Qt::Key_Return);
    // Return takes the entry and goes down the column: the next typing fills the row below
    EXPECT_FALSE(s->is_editing());
    s->focus_cell(&r, &c);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(c, 3);
    typeText(s, "11");
    type(s, Qt::Key_Return);
    s->focus_cell(&r, &c);
    EXPECT_EQ(r, 6);
    EXPECT_EQ(std::string(s->cell_text(4, 2).c_str()), "25.5");
    EXPECT_EQ(std::string(s->cell_text(4, 3).c_str()), "10");
    EXPECT_EQ(std::string(s->cell_text(5, 3).c_str()), "11");
    // in the last row it stays there
    s->set_cell_focus(100, 2);
    typeText(s, "7");
    type(s, Qt::Key_Return);
    s->focus_cell(&r, &c);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(std::string(s->cell_text(100, 2).c_str()), "7");
    // an entry the list refuses keeps the edit where it is
    s->set_cell_focus(4, 4);
    typeText(s, "x");
    type(s, Qt::Key_Tab);
    EXPECT_TRUE(s->is_editing());
    type(s, Qt::Key_Return);
    EXPECT_TRUE(s->is_editing());
    s->focus_cell(&r, &c);
    EXPECT_EQ(r, 4);
    s->end_edit(0);
}
