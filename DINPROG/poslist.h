// The position list's record, its cells and its ".pst" file, apart from any window: the rules
// of names and coordinates, filling rows from the file's text and writing them back.
#pragma once

#include <string>
#include <vector>

#include "gw/gwstring.h"

// One position of the position list. A coordinate of exactly 65536 is not set.
struct PositionsSatz
{
    int iNummer = 0;
    GwString gwsName;
    double dX = 0, dY = 0, dZ = 0, dU = 0;
    GwString gwsText;
};

constexpr double POS_NOT_SET = 65536.0;
constexpr int POS_ROWS = 101;  // the title row and the 100 positions
constexpr int POS_COLUMNS = 7; // number, name, X, Y, Z, U, text
constexpr int POS_MAX_NAME = 12;

// The cells the list lives in (the editor's spreadsheet, or a plain table in tests).
class PosCells
{
public:
    virtual ~PosCells() = default;
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    virtual GwString Cell(int row, int column) const = 0;
    virtual void SetCell(int row, int column, const GwString& text) = 0;
    // Columns 2 to 6 of the row open (a named position) or locked (no name).
    virtual void SetRowEditable(int editable, int row) = 0;
};

// A plain table of cells.
class PosGrid : public PosCells
{
public:
    PosGrid(int rows = 0, int columns = 0) { Resize(rows, columns); }
    void Resize(int rows, int columns);
    int Rows() const override { return rows_; }
    int Columns() const override { return columns_; }
    GwString Cell(int row, int column) const override;
    void SetCell(int row, int column, const GwString& text) override;
    void SetRowEditable(int editable, int row) override;
    int RowEditable(int row) const;

private:
    int rows_ = 0, columns_ = 0;
    std::vector<GwString> cells_;
    std::vector<int> editable_;
};

// Row (1 ..) whose name cell holds the name as given, in capitals or in small letters; -1 if none.
int PosFindName(const PosCells& cells, const GwString& name);
// 1 when the name may be taken: not held by any row (in the forms above), at most 12 characters,
// not starting with a digit, only 7-bit letters, digits and '_', not empty.
int PosCheckName(const PosCells& cells, const GwString& name);
// 1 when the text is a coordinate the list takes: "", "-", or up to four integer digits, an
// optional leading minus and at most two decimals after a point; at most 8 characters.
int PosCheckCoordinate(const GwString& text);

// Every row as a new sheet shows it: numbers 0 .. 99, names POS0 .. POS99, "-" elsewhere.
void PosFillDefault(PosCells& cells);
// One line of the file into row (1 .. 100). Fields are separated by single commas and an empty
// field stays in its column; the seventh field is the rest of the line, commas included.
// "65536" and "65536.00" read as "-". 0 for an empty line or a row outside 1 .. 100.
int PosFillRow(PosCells& cells, const std::string& line, int row);
// The part of the file after "[POSLIST]" into the rows: blank lines are skipped, and a line
// without a comma is the last one read.
void PosFillFromText(PosCells& cells, const std::string& text);
// The rows in the file's form, each ending with a line feed; "-" or empty coordinates as "65536".
std::string PosRowsText(const PosCells& cells);
// The 100 rows of a new list.
std::string PosNewListText();

// The part after "[POSLIST]" and its line end: 1 read, 0 the file does not open, -1 no "[POSLIST]".
int PosReadListFile(const std::string& path, std::string& listText);
// Header line, "[POSLIST]" and the rows, through a temporary file; false when it cannot be written.
bool PosWriteListFile(const std::string& path, const std::string& headerLine, const std::string& rowsText);

// A coordinate cell as a number (65536 for "-") and a number as a cell ("-" for 65536).
double PosCellToCoordinate(const GwString& cell);
GwString PosCoordinateToCell(double v);
// A row of the cells as a record, and a record into a row.
PositionsSatz PosRowToRecord(const PosCells& cells, int row);
void PosRecordToRow(PosCells& cells, int row, const PositionsSatz& rec, bool withNumber);
