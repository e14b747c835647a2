// The kit's text editor with the DIN syntax class, and the spreadsheet's edit notifications.
#include <gtest/gtest.h>

#include "DINPROG/dinsyntax.h"
#include "gw/gwcore.h"
#include "gw/gwspreadsheet.h"
#include "gw/gwtexteditor.h"
#include "gw/gwtest.h"
#include "tests/support/kit_environment.h"

namespace
{
// The initializer runs before main, so the environment is registered before the tests start. The
// pointer itself is never read, and googletest owns and deletes the object.
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new tamtest::KitEnvironment("dinprog_tests"));

// One entry for each call of the sheet's callback, with the edit field's text as it was on entry,
// before the callback rewrites it.
struct Recorded
{
    int sub, row, column;
    std::string fieldText;
};
std::vector<Recorded> g_events;
// Nonzero makes the callback turn down an entry, which must leave the edit open.
int g_refuse = 0;

// Stands in for a window that checks entries. GwCB_ACTIVATE asks whether the typed text may be
// taken: 0 refuses it, 1 accepts it. The sheet reads the field after the call, so text changed
// here is what ends up in the cell.
int sheet_cb(GwCore* c, GwEvent* e, const GwUD&)
{
    auto* s = static_cast<GwSpreadSheet*>(c);
    GwCore* f = s->edit_field();
    g_events.push_back({GwSpreadSheet::sub_reason(*e), (int)e->value(), (int)e->value2(),
                        f ? f->text().str() : std::string()});
    if (GwSpreadSheet::sub_reason(*e) == GwCB_ACTIVATE)
    {
        if (g_refuse)
            return 0;
        f->set_text(f->text().upper());
    }
    return 1;
}
} // namespace

TEST(TextEditor, DinHighlightingAndEditing)
{
    // The class must be registered first, because set_syntax looks it up by name.
    DinSyntaxRegister();
    GwCore* frame = gw_create(GwFRAME_CLASS, "F", nullptr);
    auto* ed = static_cast<GwTextEditor*>(gw_create(GwTEXTEDITOR_CLASS, "TX_EDITOR", frame));
    ASSERT_TRUE(ed->set_syntax("DinSyntax"));
    EXPECT_EQ(ed->syntax_name(), "DinSyntax");
    ed->set_text("N10 G01 X10 ; fast\n#TN5 E05 10\n");
    gw_process_events();
    std::vector<int> k0 = ed->line_kinds(0);
    // There is one kind for each character: "N10 G01 X10 ; fast" has 18. Index 4 is the G and 6
    // the 1 of G01, 8 is the X and 12 the semicolon.
    ASSERT_EQ(k0.size(), 18u);
    EXPECT_EQ(k0[4], GwTOKEN_KEYWORD);
    EXPECT_EQ(k0[6], GwTOKEN_KEYWORD);
    EXPECT_EQ(k0[8], GwTOKEN_PLAIN);
    EXPECT_EQ(k0[12], GwTOKEN_COMMENT);
    std::vector<int> k1 = ed->line_kinds(1);
    EXPECT_EQ(k1[0], GwTOKEN_DIRECTIVE);
    EXPECT_EQ(k1[2], GwTOKEN_DIRECTIVE);
    EXPECT_EQ(k1[3], GwTOKEN_PLAIN);
    EXPECT_EQ(k1[5], GwTOKEN_KEYWORD);
    EXPECT_EQ(k1[9], GwTOKEN_NUMBER);
    EXPECT_FALSE(ed->is_modified());

    // find, replace the selection, undo
    ed->set_cursor(0, 0);
    // A hit is left selected, so the insert_text that follows replaces it instead of adding to it.
    ASSERT_TRUE(ed->find_text("E05"));
    EXPECT_EQ(ed->selected_text(), "E05");
    ed->insert_text("e05");
    EXPECT_EQ(ed->text(), "N10 G01 X10 ; fast\n#TN5 e05 10\n");
    EXPECT_TRUE(ed->is_modified());
    // The search respects case: the e05 just put in is no hit.
    EXPECT_FALSE(ed->find_text("E05"));
    // One undo takes back the whole replacement, the removed text as well as the inserted one.
    ed->undo(1);
    EXPECT_EQ(ed->text(), "N10 G01 X10 ; fast\n#TN5 E05 10\n");
    // the marked line and the cursor
    ed->set_line_mark(2);
    EXPECT_EQ(ed->line_mark(), 2);
    ed->set_cursor(1, 3);
    int line = -1, col = -1;
    ed->cursor(&line, &col);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(col, 3);
    ed->select_all(1);
    ed->insert_text("G1");
    EXPECT_EQ(ed->text(), "G1");
    // the text reaches GwCore's text too
    EXPECT_EQ(static_cast<GwCore*>(ed)->text(), "G1");
    EXPECT_FALSE(ed->set_syntax("NoSuchSyntax"));
    frame->destroy();
}

TEST(SpreadSheet, EditBeginEndCancelAndRefusal)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "F", nullptr);
    auto* s = static_cast<GwSpreadSheet*>(gw_create(GwSPREADSHEET_CLASS, "SS_TEST", frame));
    s->set_callback(GwCB_SPREADSHEET, GwCallback(sheet_cb), GwUD());
    // Row 0 and column 0 are titles, so 4 by 3 leaves rows 1 to 3 and columns 1 and 2 for data.
    ASSERT_TRUE(s->set_dimensions(4, 3));
    EXPECT_EQ(s->rows(), 4);
    EXPECT_EQ(s->columns(), 3);
    ASSERT_NE(s->edit_field(), nullptr);
    EXPECT_EQ(s->edit_field()->id(), "GwINTERNAL_EDITBUTTON");
    s->set_cell_text(1, 1, "old");
    // Cleared after the setup, so that the count of 1 below belongs to begin_edit alone.
    g_events.clear();
    g_refuse = 0;

    ASSERT_TRUE(s->begin_edit(1, 1));
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].sub, GwCB_DEFAULT);
    EXPECT_EQ(g_events[0].row, 1);
    EXPECT_EQ(g_events[0].column, 1);
    EXPECT_EQ(s->cell_text(1, 1), "old"); // still the old text while the edit is open
    s->edit_field()->set_text("new");
    g_refuse = 1;
    // end_edit(1) tries to take the entry. The callback refuses, so the edit stays open with "new"
    // in the field while the cell keeps "old".
    EXPECT_FALSE(s->end_edit(1));
    EXPECT_TRUE(s->is_editing());
    EXPECT_EQ(s->cell_text(1, 1), "old");
    g_refuse = 0;
    EXPECT_TRUE(s->end_edit(1));
    EXPECT_FALSE(s->is_editing());
    EXPECT_EQ(s->cell_text(1, 1), "NEW"); // the callback's rewrite is what the cell takes

    ASSERT_TRUE(s->begin_edit(2, 2));
    s->edit_field()->set_text("zzz");
    // end_edit(0) drops the text and reports GwCB_CANCEL; the cell stays empty.
    EXPECT_TRUE(s->end_edit(0));
    EXPECT_EQ(g_events.back().sub, GwCB_CANCEL);
    EXPECT_EQ(s->cell_text(2, 2), "");

    // locked and title cells do not open
    GwCellAttribute a = s->cell_attribute(3, 1);
    // The attribute was read from the cell first, so the values not set here stay as they were.
    a.editable = 0;
    a.color = "col07";
    s->set_cell_attribute(3, 1, a);
    EXPECT_EQ(s->cell_attribute(3, 1).color, "col07");
    EXPECT_FALSE(s->begin_edit(3, 1));
    EXPECT_FALSE(s->begin_edit(0, 1));

    // selection: title-column press selects the row's selectable cells
    GwCellAttribute ns;
    ns.selectable = 0;
    // With both data cells of row 2 barred from selection, the title press must still make the row
    // count as selected.
    s->set_cell_attribute(2, 1, ns);
    s->set_cell_attribute(2, 2, ns);
    s->press_cell(2, 0, 1);
    EXPECT_EQ(g_events.back().sub, GwCB_BUTTON);
    EXPECT_TRUE(s->is_row_selected(2));
    EXPECT_FALSE(s->is_row_selected(1));
    s->select_all(0);
    EXPECT_FALSE(s->is_row_selected(2));
    s->select_all(1);
    EXPECT_TRUE(s->is_row_selected(1));
    EXPECT_TRUE(s->set_cell_focus(3, 2));
    // Starting at -1 shows that focus_cell really fills in both values.
    int r = -1, c = -1;
    s->focus_cell(&r, &c);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(c, 2);
    s->remove_all();
    EXPECT_EQ(s->rows(), 0);
    frame->destroy();
}
