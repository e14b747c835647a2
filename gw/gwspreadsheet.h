// The kit's spreadsheet: a grid of text cells whose first row and column are title cells, with
// per-cell attributes, selection, a focus cell and an in-place edit field whose begin, cancel and
// end reach the control's spreadsheet callback.
#pragma once

#include <string>

#include "gw/gwcore.h"

// Adjustment codes of a cell's text.
enum GwCellAdjust : int
{
    GwADJUST_LEFT = 1,
    GwADJUST_CENTER = 2,
    GwADJUST_RIGHT = 4
};

struct GwCellAttribute
{
    int editable = 1;
    int selectable = 1;
    int adjust = GwADJUST_LEFT;
    int type = 1;      // 1: text
    std::string color; // a colour resource name ("col00") or a colour; empty: the sheet's own
};

// Spreadsheet callbacks (reason GwCB_SPREADSHEET) carry the row in value(), the column in
// value2() and what happened in the sub-reason: GwCB_DEFAULT an edit begins, GwCB_CANCEL it is
// cancelled, GwCB_ACTIVATE it ends (result 0 refuses the end: the field stays open), GwCB_BUTTON a
// mouse press on a cell (button() 1 left, 2 right). The edit field is the child control
// "GwINTERNAL_EDITBUTTON"; rewriting its text before returning 1 changes what the cell takes.
class GwSpreadSheet : public GwControl
{
public:
    GwSpreadSheet(int cls, const std::string& name, GwCore* parent);
    ~GwSpreadSheet() override;

    static int sub_reason(const GwEvent& e) { return e.key_char(); }

    int set_dimensions(int rows, int columns);
    int add_rows(int n);
    int add_columns(int n);
    int remove_all(); // every row and column
    int rows() const;
    int columns() const;
    int set_title_rows(int n);
    int set_title_columns(int n);

    GwString cell_text(int row, int column) const;
    int set_cell_text(int row, int column, const char* text);
    int set_cell_text(int row, int column, const GwString& t)
    {
        return set_cell_text(row, column, t.c_str());
    }
    GwCellAttribute cell_attribute(int row, int column) const;
    int set_cell_attribute(int row, int column, const GwCellAttribute& a);
    GwCellAttribute default_attribute() const { return GwCellAttribute(); }

    int set_column_width(int column, int width);
    int column_width(int column) const;
    int column_left(int column) const; // left edge of the column in the sheet's own coordinates
    int vertical_scrollbar_width() const;
    int frame_width() const; // the border around the cells, on each side

    int select_cell(int row, int column, int on);
    int is_cell_selected(int row, int column) const;
    // Every selectable cell of the row is selected (and it has one).
    int is_row_selected(int row) const;
    int select_all(int on);
    int select_row(int row);

    int set_cell_focus(int row, int column);
    int focus_cell(int* row, int* column) const;

    int set_auto_eval(int on);
    int set_column_moving(int on);
    int set_column_resizing(int on);
    int set_row_moving(int on);
    int set_row_resizing(int on);
    int set_arrow_ends_edit(int on);

    // The in-place edit: begin (1 when the cell is editable and the callback let it begin),
    // end with accept 1 (1 when the cell took the text) or 0 (cancel), and its state.
    int begin_edit(int row, int column);
    int end_edit(int accept);
    int is_editing() const;
    GwCore* edit_field() const;
    // A mouse press on a cell, as the kit reports it (tests drive the sheet through it).
    int press_cell(int row, int column, int button);
};
