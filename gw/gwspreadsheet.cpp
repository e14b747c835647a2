/*
 * Puts a spreadsheet control on top of a QTableWidget. Mouse and key events reach the widget,
 * which hands them to press_cell, begin_edit and end_edit of the control; these report to the
 * program through fire_sheet, and for a press or an accepted entry the result decides whether the
 * sheet goes on. One line editor serves the whole sheet: it is laid over the cell being edited,
 * and editRow tells whether an edit is open. gw_wire_spreadsheet must have run on the made widget
 * before presses or edits work, since it links widget and control and creates that editor.
 */
#include "gw/gwspreadsheet.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QCoreApplication>
#include <QTableWidget>

#include "gw/gwcore_p.h"
#include "gw/gwrcmgr.h"

namespace
{
// A cell's attributes are kept on its item under this role, as a list of five strings that
// apply_attr writes and attr_of reads; both must agree on the order.
const int kAttrRole = Qt::UserRole + 1;

class GwSheetWidget : public QTableWidget
{
public:
    GwSheetWidget()
    {
        // the title row shows in the header, where columns are resized
        verticalHeader()->hide();
        horizontalHeader()->setHighlightSections(false);
        // Several cells can be selected at once without a modifier key.
        setSelectionMode(QAbstractItemView::MultiSelection);
        setSelectionBehavior(QAbstractItemView::SelectItems);
        // Qt's own cell editors stay closed; edits go through the shared line editor, so that the
        // callbacks can refuse an entry.
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }
    // Null until gw_wire_spreadsheet runs; the event handlers test it before they call the
    // control.
    GwCore* core = nullptr;
    QLineEdit* editor = nullptr;
    GwCore* editCore = nullptr;
    // Both are -1 while no edit is open. begin_edit sets them and end_edit resets them, so save
    // them before calling end_edit if they are needed afterwards.
    int editRow = -1, editColumn = -1;
    // Set while end_edit runs its callback, so that a callback which calls end_edit again gets 0
    // instead of recursing.
    bool ending = false;
    bool arrowEnds = true;
    // A cell is a title when its row is below titleRows or its column is below titleColumns; with
    // 1 and 1, row 0 and column 0 are titles.
    int titleRows = 1, titleColumns = 1;
    // the focus cell when a key arrived, before the control's key callback saw it
    int keyRow = -1, keyColumn = -1;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// Gives null for a null control and for one whose widget is not a sheet, so callers must test the
// result.
GwSheetWidget* S(const GwCore* c)
{
    return c ? dynamic_cast<GwSheetWidget*>(c->impl()->w.data()) : nullptr;
}

// The resource manager's colours come first, so a description file can redefine "col00" and
// "col07"; the values here apply when it has none. Other names go to Qt as they are. An empty name
// gives an invalid colour, which apply_attr takes as no background of its own.
QColor color_of(const std::string& name)
{
    if (name.empty())
        return QColor();
    std::string named = gw_def_mgr()->color_spec(name.c_str());
    if (!named.empty())
        return QColor(gw_qs(named));
    if (name == "col00")
        return QColor("#ffffff");
    if (name == "col07")
        return QColor("#d8d8d8");
    return QColor(gw_qs(name));
}

Qt::Alignment align_of(int adjust)
{
    switch (adjust)
    {
    case GwADJUST_CENTER:
        return Qt::AlignCenter;
    case GwADJUST_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Creates the item on first use and gives it to the table, which then owns it. Outside the table
// it returns null, which the setters turn into a result of 0.
QTableWidgetItem* item_at(QTableWidget* w, int r, int c)
{
    if (r < 0 || c < 0 || r >= w->rowCount() || c >= w->columnCount())
        return nullptr;
    QTableWidgetItem* it = w->item(r, c);
    if (!it)
    {
        it = new QTableWidgetItem;
        // The flags leave out Qt::ItemIsEditable; whether a cell may be edited is held in its
        // attribute and checked by begin_edit.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        w->setItem(r, c, it);
    }
    return it;
}

// A missing item, or one without the list of five, yields the default attributes.
GwCellAttribute attr_of(QTableWidgetItem* it)
{
    GwCellAttribute a;
    if (!it)
        return a;
    QVariant v = it->data(kAttrRole);
    if (v.isValid())
    {
        QStringList l = v.toStringList();
        if (l.size() == 5)
        {
            a.editable = l[0].toInt();
            a.selectable = l[1].toInt();
            a.adjust = l[2].toInt();
            a.type = l[3].toInt();
            a.color = gw_qs(l[4]);
        }
    }
    return a;
}

// Stores the attributes and shows them at once. The position is needed because title cells take
// the button colour whatever colour the attribute names.
void apply_attr(GwSheetWidget* w, QTableWidgetItem* it, int r, int c, const GwCellAttribute& a)
{
    it->setData(kAttrRole, QStringList{QString::number(a.editable), QString::number(a.selectable),
                                       QString::number(a.adjust), QString::number(a.type), gw_qs(a.color)});
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (a.selectable)
        f |= Qt::ItemIsSelectable;
    it->setFlags(f);
    it->setTextAlignment(align_of(a.adjust));
    bool title = r < w->titleRows || c < w->titleColumns;
    QColor col = color_of(a.color);
    if (title)
        it->setBackground(QApplication::palette().button());
    else if (col.isValid())
        it->setBackground(col);
    else
        it->setBackground(QBrush());
}

// The kind of sheet event travels as the key character, the row as value and the column as value2.
// A button of 0 means no mouse is involved and leaves the state unset; button 2 adds the context
// flag. The result is that of the callbacks, where end_edit and press_cell read 0 as a refusal.
int fire_sheet(GwCore* c, int sub, int row, int column, int button = 0)
{
    GwEvent ev(GwCB_SPREADSHEET);
    ev.set_key_char(sub);
    ev.set_value(row);
    ev.set_value2(column);
    ev.set_button(button);
    if (button)
        ev.set_state(GwSTATE_PRESSED | (button == 2 ? (unsigned)GwSTATE_CONTEXT : 0u));
    return c->fire(ev);
}

// Installed after the kit's filter, so it runs before it: notes the focus cell as a key arrives.
class KeyNote : public QObject
{
public:
    // owned by the sheet: the filter goes with the widget it watches
    explicit KeyNote(GwSheetWidget* s) : QObject(s), sheet(s) {}
    // Returns false in every case, so the key still reaches the control's filter and the widget;
    // keyPressEvent later compares the noted cell with the current one.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
        {
            sheet->keyRow = sheet->currentRow();
            sheet->keyColumn = sheet->currentColumn();
        }
        return false;
    }
    GwSheetWidget* sheet;
};

// Watches the line editor and takes the keys that end an edit before the editor sees them. The
// sheet owns it.
class EditKeys : public QObject
{
public:
    explicit EditKeys(GwSheetWidget* s) : QObject(s), sheet(s) {}
    bool eventFilter(QObject* o, QEvent* e) override;
    GwSheetWidget* sheet;
};
} // namespace

// The cast is unchecked: the wired control must be a GwSpreadSheet.
static GwSpreadSheet* sheet_core(GwSheetWidget* w)
{
    return static_cast<GwSpreadSheet*>(w->core);
}

bool EditKeys::eventFilter(QObject*, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !sheet->core)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    {
        // Return takes the entry and goes on to the next row, so a column is typed in one go;
        // a refused entry keeps its edit open
        int r = sheet->editRow + 1, c = sheet->editColumn;
        // The target row was worked out beforehand, because end_edit resets editRow. In the last
        // row the entry is taken but the focus stays: with 5 rows and an edit in row 4, the target
        // 5 is out of range.
        if (sheet_core(sheet)->end_edit(1) && r >= sheet->titleRows && r < sheet->rowCount())
            sheet->setCurrentCell(r, c, QItemSelectionModel::NoUpdate);
        return true;
    }
    // Escape closes the edit and leaves the cell's text as it was.
    case Qt::Key_Escape:
        sheet_core(sheet)->end_edit(0);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    {
        // Tab takes the entry, then moves on as it does outside an edit, so that what is typed
        // next goes to the cell the focus went to, not on the end of the old one
        if (!sheet_core(sheet)->end_edit(1))
            return true;
        // The editor is hidden by now, so keyPressEvent handles the new event as a key outside an
        // edit. Sending it, rather than calling the handler, also passes it through KeyNote, which
        // notes the focus cell afresh.
        QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
        QCoreApplication::sendEvent(sheet, &again);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (sheet->arrowEnds)
        {
            int r = sheet->editRow + (k->key() == Qt::Key_Up ? -1 : 1), c = sheet->editColumn;
            // The lower bound keeps the focus out of the title rows: with one title row, Up from
            // row 1 aims at row 0, so the entry is taken and the focus stays.
            if (sheet_core(sheet)->end_edit(1) && r >= sheet->titleRows && r < sheet->rowCount())
                sheet->setCurrentCell(r, c, QItemSelectionModel::NoUpdate);
            return true;
        }
        // The arrow goes on to the line editor and the edit stays open.
        return false;
    default:
        return false;
    }
}

// For a press on a cell the base class is not called, so Qt's own toggling of the selection does
// not happen; press_cell decides what a press does.
void GwSheetWidget::mousePressEvent(QMouseEvent* e)
{
    QModelIndex idx = indexAt(e->position().toPoint());
    if (!core || !idx.isValid())
    {
        QTableWidget::mousePressEvent(e);
        return;
    }
    // Buttons are numbered 1 for left, 2 for right and 3 for any other.
    int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 3;
    static_cast<GwSpreadSheet*>(core)->press_cell(idx.row(), idx.column(), button);
}

void GwSheetWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    QModelIndex idx = indexAt(e->position().toPoint());
    if (core && idx.isValid() && e->button() == Qt::LeftButton)
        static_cast<GwSpreadSheet*>(core)->begin_edit(idx.row(), idx.column());
}

// Keys outside an edit: F2 and Return open the focus cell, a printable character opens it and
// replaces its text, and Tab moves one column right. Other keys get Qt's usual handling.
void GwSheetWidget::keyPressEvent(QKeyEvent* e)
{
    if (core && !editor->isVisible())
    {
        int r = currentRow(), c = currentColumn();
        if ((e->key() == Qt::Key_F2 || e->key() == Qt::Key_Return) && r >= 0 && c >= 0)
        {
            static_cast<GwSpreadSheet*>(core)->begin_edit(r, c);
            return;
        }
        QString t = e->text();
        if (!t.isEmpty() && t.at(0).isPrint() && r >= 0 && c >= 0)
        {
            // begin_edit loads the old text, so the typed character must be set after it. The key
            // is used up even when the cell cannot be edited.
            if (static_cast<GwSpreadSheet*>(core)->begin_edit(r, c))
                editor->setText(t);
            return;
        }
        if (e->key() == Qt::Key_Tab)
        {
            // a key callback that moved the focus cell has used the key
            if (r == keyRow && c == keyColumn && r >= 0 && c + 1 < columnCount())
                setCurrentCell(r, c + 1, QItemSelectionModel::NoUpdate);
            // Tab is used up here even in the last column, where the focus stays put.
            return;
        }
    }
    QTableWidget::keyPressEvent(e);
}

QWidget* gw_make_spreadsheet(GwCore*)
{
    return new GwSheetWidget;
}

// A second call finds core set and does nothing, so the editor and the filters are not installed
// twice.
void gw_wire_spreadsheet(GwCore* c)
{
    auto* w = S(c);
    if (!w || w->core)
        return;
    w->core = c;
    // a click on the header is a press on the title cell of that column
    QObject::connect(w->horizontalHeader(), &QHeaderView::sectionPressed, w,
                     [c](int col) { static_cast<GwSpreadSheet*>(c)->press_cell(0, col, 1); });
    // The editor is a kit control of its own, so that edit_field can hand it out.
    auto* ec = new GwControl(GwEDITBUTTON_CLASS, "GwINTERNAL_EDITBUTTON", c);
    w->editCore = ec;
    w->editor = static_cast<QLineEdit*>(ec->impl()->w.data());
    // As a child of the viewport it shares the coordinates of visualItemRect, which begin_edit
    // uses to place it.
    w->editor->setParent(w->viewport());
    w->editor->hide();
    w->editor->installEventFilter(new EditKeys(w));
    w->installEventFilter(new KeyNote(w));
}

// ---- GwSpreadSheet ----------------------------------------------------------------------------------

GwSpreadSheet::GwSpreadSheet(int cls, const std::string& name, GwCore* parent) : GwControl(cls, name, parent)
{
}
GwSpreadSheet::~GwSpreadSheet() = default;

// Negative sizes are refused. Cells that remain keep their text and attributes, and new ones start
// with the defaults.
int GwSpreadSheet::set_dimensions(int r, int c)
{
    auto* w = S(this);
    if (!w || r < 0 || c < 0)
        return 0;
    // An open edit is cancelled first, as its cell may be about to go.
    if (w->editor && w->editor->isVisible())
        end_edit(0);
    w->setRowCount(r);
    w->setColumnCount(c);
    // Row 0 is hidden when there are title rows, because the header shows its text; further title
    // rows stay visible. The other rows are shown again.
    for (int i = 0; i < r; ++i)
        w->setRowHidden(i, i < w->titleRows && i == 0);
    for (int j = 0; j < c; ++j)
        if (!w->horizontalHeaderItem(j))
            w->setHorizontalHeaderItem(j, new QTableWidgetItem(QString()));
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j)
            if (!w->item(i, j))
                apply_attr(w, item_at(w, i, j), i, j, GwCellAttribute());
    return 1;
}

// A negative count adds nothing; it does not remove rows.
int GwSpreadSheet::add_rows(int n)
{
    return set_dimensions(rows() + (n < 0 ? 0 : n), columns());
}
int GwSpreadSheet::add_columns(int n)
{
    return set_dimensions(rows(), columns() + (n < 0 ? 0 : n));
}
int GwSpreadSheet::remove_all()
{
    auto* w = S(this);
    if (!w)
        return 0;
    if (w->editor && w->editor->isVisible())
        end_edit(0);
    w->clear();
    w->setRowCount(0);
    w->setColumnCount(0);
    return 1;
}
int GwSpreadSheet::rows() const
{
    auto* w = S(this);
    return w ? w->rowCount() : 0;
}
int GwSpreadSheet::columns() const
{
    auto* w = S(this);
    return w ? w->columnCount() : 0;
}
// Stores the count and no more. Row 0 is hidden or shown at the next set_dimensions, and a cell's
// title background is chosen when its attributes are next applied.
int GwSpreadSheet::set_title_rows(int n)
{
    auto* w = S(this);
    if (!w)
        return 0;
    w->titleRows = n < 0 ? 0 : n;
    return 1;
}
int GwSpreadSheet::set_title_columns(int n)
{
    auto* w = S(this);
    if (!w)
        return 0;
    w->titleColumns = n < 0 ? 0 : n;
    return 1;
}

// An empty result can mean an empty cell or a position outside the sheet.
GwString GwSpreadSheet::cell_text(int r, int c) const
{
    auto* w = S(this);
    if (!w || r < 0 || c < 0 || r >= w->rowCount() || c >= w->columnCount())
        return GwString();
    QTableWidgetItem* it = w->item(r, c);
    return it ? GwString(gw_qs(it->text())) : GwString();
}

int GwSpreadSheet::set_cell_text(int r, int c, const char* t)
{
    auto* w = S(this);
    QTableWidgetItem* it = w ? item_at(w, r, c) : nullptr;
    if (!it)
        return 0;
    it->setText(gw_qs(std::string(t ? t : "")));
    // Row 0 is hidden while there are title rows, so its text is copied to the column header.
    if (r == 0 && w->titleRows > 0)
    {
        if (QTableWidgetItem* h = w->horizontalHeaderItem(c))
            h->setText(it->text());
        else
            w->setHorizontalHeaderItem(c, new QTableWidgetItem(it->text()));
    }
    return 1;
}

GwCellAttribute GwSpreadSheet::cell_attribute(int r, int c) const
{
    auto* w = S(this);
    if (!w || r < 0 || c < 0 || r >= w->rowCount() || c >= w->columnCount())
        return GwCellAttribute();
    return attr_of(w->item(r, c));
}

int GwSpreadSheet::set_cell_attribute(int r, int c, const GwCellAttribute& a)
{
    auto* w = S(this);
    QTableWidgetItem* it = w ? item_at(w, r, c) : nullptr;
    if (!it)
        return 0;
    // Read before the flags change, since whether Qt reports a cell as selected can depend on
    // them.
    bool wasSelected = it->isSelected();
    apply_attr(w, it, r, c, a);
    if (!a.selectable && wasSelected)
        it->setSelected(false);
    return 1;
}

int GwSpreadSheet::set_column_width(int c, int width)
{
    auto* w = S(this);
    if (!w || c < 0 || c >= w->columnCount())
        return 0;
    w->setColumnWidth(c, width);
    return 1;
}
int GwSpreadSheet::column_width(int c) const
{
    auto* w = S(this);
    return w && c >= 0 && c < w->columnCount() ? w->columnWidth(c) : 0;
}
// Adds up the widths of the columns with a lower index, without regard to scrolling: with widths
// 40, 60 and 80, column 2 starts at 100. An index past the end gives the full width.
int GwSpreadSheet::column_left(int c) const
{
    auto* w = S(this);
    if (!w)
        return 0;
    int x = 0;
    for (int i = 0; i < c && i < w->columnCount(); ++i)
        x += w->columnWidth(i);
    return x;
}
// This is the width the style gives to scroll bars, whether or not one is showing.
int GwSpreadSheet::vertical_scrollbar_width() const
{
    auto* w = S(this);
    return w ? w->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
}

int GwSpreadSheet::frame_width() const
{
    auto* w = S(this);
    return w ? w->frameWidth() : 0;
}

int GwSpreadSheet::select_cell(int r, int c, int on)
{
    auto* w = S(this);
    QTableWidgetItem* it = w ? item_at(w, r, c) : nullptr;
    if (!it)
        return 0;
    // A cell that is not selectable refuses to be selected, but deselecting it is accepted.
    if (on && !(it->flags() & Qt::ItemIsSelectable))
        return 0;
    it->setSelected(on != 0);
    return 1;
}
int GwSpreadSheet::is_cell_selected(int r, int c) const
{
    auto* w = S(this);
    if (!w || r < 0 || c < 0 || r >= w->rowCount() || c >= w->columnCount())
        return 0;
    QTableWidgetItem* it = w->item(r, c);
    return it && it->isSelected() ? 1 : 0;
}
// Cells that are not selectable are left out of the test: in a row of 5 with 2 such cells, the
// other 3 must be selected. A row with no selectable cell counts as not selected.
int GwSpreadSheet::is_row_selected(int r) const
{
    auto* w = S(this);
    if (!w || r < 0 || r >= w->rowCount())
        return 0;
    int selectable = 0;
    for (int c = 0; c < w->columnCount(); ++c)
    {
        QTableWidgetItem* it = w->item(r, c);
        if (!it || !(it->flags() & Qt::ItemIsSelectable))
            continue;
        ++selectable;
        if (!it->isSelected())
            return 0;
    }
    return selectable > 0 ? 1 : 0;
}
int GwSpreadSheet::select_all(int on)
{
    auto* w = S(this);
    if (!w)
        return 0;
    if (on)
        w->selectAll();
    else
        w->clearSelection();
    return 1;
}
// Adds the row to the selection without clearing the rest; cells that refuse are passed over and
// the result is still 1.
int GwSpreadSheet::select_row(int r)
{
    auto* w = S(this);
    if (!w || r < 0 || r >= w->rowCount())
        return 0;
    for (int c = 0; c < w->columnCount(); ++c)
        select_cell(r, c, 1);
    return 1;
}

int GwSpreadSheet::set_cell_focus(int r, int c)
{
    auto* w = S(this);
    if (!w || r < 0 || c < 0 || r >= w->rowCount() || c >= w->columnCount())
        return 0;
    // NoUpdate moves the focus cell without touching the selection.
    w->setCurrentCell(r, c, QItemSelectionModel::NoUpdate);
    w->scrollToItem(item_at(w, r, c));
    return 1;
}
// Either pointer may be null. Without a focus cell the positions are -1.
int GwSpreadSheet::focus_cell(int* r, int* c) const
{
    auto* w = S(this);
    if (!w)
        return 0;
    if (r)
        *r = w->currentRow();
    if (c)
        *c = w->currentColumn();
    return 1;
}

int GwSpreadSheet::set_auto_eval(int)
{
    return 1; // cells are text; nothing is ever evaluated
}
namespace
{
// the column or the row header of a sheet: its sections move, and are sized by the user or fixed
int set_movable(QHeaderView* h, int on)
{
    if (!h)
        return 0;
    h->setSectionsMovable(on != 0);
    return 1;
}
int set_resizable(QHeaderView* h, int on)
{
    if (!h)
        return 0;
    // Fixed stops the user from dragging; widths can still be set through set_column_width.
    h->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
    return 1;
}
} // namespace

int GwSpreadSheet::set_column_moving(int on)
{
    auto* w = S(this);
    return set_movable(w ? w->horizontalHeader() : nullptr, on);
}
int GwSpreadSheet::set_column_resizing(int on)
{
    auto* w = S(this);
    return set_resizable(w ? w->horizontalHeader() : nullptr, on);
}
int GwSpreadSheet::set_row_moving(int on)
{
    auto* w = S(this);
    return set_movable(w ? w->verticalHeader() : nullptr, on);
}
int GwSpreadSheet::set_row_resizing(int on)
{
    auto* w = S(this);
    return set_resizable(w ? w->verticalHeader() : nullptr, on);
}
int GwSpreadSheet::set_arrow_ends_edit(int on)
{
    auto* w = S(this);
    if (!w)
        return 0;
    w->arrowEnds = on != 0;
    return 1;
}

// Opens the editor over a cell that is editable and not a title. An edit already open is accepted
// first, and if that is refused it stays open and this returns 0.
int GwSpreadSheet::begin_edit(int r, int c)
{
    auto* w = S(this);
    if (!w || !w->editor || r < w->titleRows || c < w->titleColumns || r >= w->rowCount() ||
        c >= w->columnCount())
        return 0;
    if (w->editor->isVisible() && !end_edit(1))
        return 0;
    GwCellAttribute a = cell_attribute(r, c);
    if (!a.editable)
        return 0;
    // Set before the callback, so is_editing already answers 1 inside it.
    w->editRow = r;
    w->editColumn = c;
    // the cell still holds its old text while the callback looks at it
    fire_sheet(this, GwCB_DEFAULT, r, c);
    // The text is read after the callback, so a text that the callback put into the cell is what
    // the editor starts with.
    w->editor->setText(gw_qs(cell_text(r, c).str()));
    QRect rect = w->visualItemRect(item_at(w, r, c));
    w->editor->setGeometry(rect);
    w->editor->show();
    w->editor->selectAll();
    w->editor->setFocus();
    return 1;
}

// Returns 1 when the edit was closed, and 0 when none was open, when called from its own callback,
// or when the entry was refused. The result of the callback counts for an accept but not for a
// cancel.
int GwSpreadSheet::end_edit(int accept)
{
    auto* w = S(this);
    if (!w || !w->editor || w->editRow < 0 || w->ending)
        return 0;
    int r = w->editRow, c = w->editColumn;
    w->ending = true;
    if (!accept)
    {
        fire_sheet(this, GwCB_CANCEL, r, c);
        // the focus leaves the editor first: hiding the focused editor would pass the focus on,
        // which the sheet takes as a Tab to the next cell
        w->setFocus();
        w->editor->hide();
        w->editRow = w->editColumn = -1;
        w->ending = false;
        return 1;
    }
    int ok = fire_sheet(this, GwCB_ACTIVATE, r, c);
    w->ending = false;
    // A refusal leaves the editor, its text and editRow as they are, so the user can correct the
    // entry.
    if (!ok)
        return 0;
    // Written after the callback agreed: during it the cell holds the old text and the editor the
    // new one.
    set_cell_text(r, c, gw_qs(w->editor->text()).c_str());
    w->setFocus();
    w->editor->hide();
    w->editRow = w->editColumn = -1;
    return 1;
}

int GwSpreadSheet::is_editing() const
{
    auto* w = S(this);
    return w && w->editRow >= 0 ? 1 : 0;
}

GwCore* GwSpreadSheet::edit_field() const
{
    auto* w = S(this);
    return w ? w->editCore : nullptr;
}

int GwSpreadSheet::press_cell(int r, int c, int button)
{
    auto* w = S(this);
    if (!w)
        return 0;
    // A press on another cell accepts the open edit first; if the entry is refused, the press is
    // dropped without any event. A press on the edited cell leaves the edit open.
    if (w->editRow >= 0 && (r != w->editRow || c != w->editColumn))
    {
        if (!end_edit(1))
            return 0;
    }
    // A press is reported twice, as a sheet event and then as a plain button event. The result of
    // the first decides whether the sheet acts on the press.
    int res = fire_sheet(this, GwCB_BUTTON, r, c, button);
    {
        GwEvent ev(GwCB_BUTTON);
        ev.set_value(r);
        ev.set_value2(c);
        ev.set_button(button);
        ev.set_state(GwSTATE_PRESSED | (button == 2 ? (unsigned)GwSTATE_CONTEXT : 0u));
        fire(ev);
    }
    // the sheet's own handling: a press moves the focus cell; a title cell selects its row or column
    if (res && button == 1 && r >= 0 && c >= 0 && r < w->rowCount() && c < w->columnCount())
    {
        w->setCurrentCell(r, c, QItemSelectionModel::NoUpdate);
        // With one title row and one title column, a press on (3, 0) selects row 3, and one on (0,
        // 2) selects column 2 from row 1 down. The corner (0, 0) meets neither test and just takes
        // the focus.
        if (c < w->titleColumns && r >= w->titleRows)
            select_row(r);
        else if (r < w->titleRows && c >= w->titleColumns)
            for (int i = w->titleRows; i < w->rowCount(); ++i)
                select_cell(i, c, 1);
    }
    return res;
}
