/*
 * Holds the position list as a grid of text cells and converts it to and from the file's
 * comma-separated rows. PosFillFromText cuts the text that PosReadListFile delivers into lines and
 * PosFillRow spreads each over a row, while PosRowsText builds the same form again for
 * PosWriteListFile. Row 0 holds the titles, so the default list puts position n in row n + 1. An
 * unset coordinate is "-" in a cell but 65536 in the file and in a record, and every conversion
 * has to keep that pair in step.
 */
#include "DINPROG/poslist.h"

#include <cmath>
#include <cstdio>

#include "DINPROG/dintext.h"
#include "gw/gwconv.h"

void PosGrid::Resize(int rows, int columns)
{
    // Negative sizes count as 0. The old cells are dropped rather than moved to their new places,
    // and each row starts open.
    rows_ = rows < 0 ? 0 : rows;
    columns_ = columns < 0 ? 0 : columns;
    cells_.assign((std::size_t)(rows_ * columns_), GwString());
    editable_.assign((std::size_t)rows_, 1);
}

GwString PosGrid::Cell(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return GwString();
    // Cells lie row after row: with 7 columns, row 2 column 3 is element 2 * 7 + 3 = 17.
    return cells_[(std::size_t)(row * columns_ + column)];
}

void PosGrid::SetCell(int row, int column, const GwString& text)
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return;
    cells_[(std::size_t)(row * columns_ + column)] = text;
}

void PosGrid::SetRowEditable(int editable, int row)
{
    if (row >= 0 && row < rows_)
        editable_[(std::size_t)row] = editable ? 1 : 0;
}

int PosGrid::RowEditable(int row) const
{
    return row >= 0 && row < rows_ ? editable_[(std::size_t)row] : 0;
}

int PosFindName(const PosCells& cells, const GwString& name)
{
    if (cells.Rows() <= 1 || cells.Columns() < 2)
        return -1;
    // Only three spellings are compared, so "pos1" finds "POS1", but "POS1" does not find a cell
    // holding "Pos1". Searching for "-" gives the first row without a name.
    const GwString up = name.upper(), low = name.lower();
    for (int r = 1; r < cells.Rows(); ++r)
    {
        GwString c = cells.Cell(r, 1);
        if (c == name || c == up || c == low)
            return r;
    }
    return -1;
}

int PosCheckName(const PosCells& cells, const GwString& name)
{
    // The duplicate test needs the real cells; a caller that passes an empty grid gets only the
    // rules of form below.
    if (PosFindName(cells, name) != -1)
        return 0;
    if (name.length() > POS_MAX_NAME)
        return 0;
    if (name.is_empty())
        return 0;
    unsigned char c0 = (unsigned char)name[0];
    if (c0 >= '0' && c0 <= '9')
        return 0;
    for (int i = 0; i < name.length(); ++i)
    {
        unsigned char c = (unsigned char)name[i];
        if (c > 127)
            return 0;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return 0;
    }
    return 1;
}

int PosCheckCoordinate(const GwString& text)
{
    // Both forms mean "not set" and need no digits.
    if (text.is_empty() || text == "-")
        return 1;
    if (text.length() > 8)
        return 0;
    for (int i = 0; i < text.length(); ++i)
    {
        unsigned char c = (unsigned char)text[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return 0;
    }
    bool minus = false, point = false;
    int pointPos = 0;
    for (int i = 0; i < text.length(); ++i)
    {
        char c = text[i];
        bool isDigit = c >= '0' && c <= '9';
        if (i == 0)
        {
            if (isDigit)
                continue;
            if (c == '-')
            {
                minus = true;
                continue;
            }
            if (c == '.')
            {
                point = true;
                pointPos = 0;
                continue;
            }
            return 0;
        }
        if (isDigit)
        {
            // The position in the text limits the integer part to four digits, one place later
            // after a minus: "1234" and "-1234" pass, "12345" stops at i = 4. A typed 65536 is
            // therefore refused and cannot be mistaken for the mark of an unset coordinate.
            if (!point && (i <= 3 || (minus && i <= 4)))
                continue;
            // At most two digits after the point: in "12.345" the point is at 2, so the 5 at index
            // 5 is refused.
            if (point && i <= pointPos + 2)
                continue;
            return 0;
        }
        if (c == '.' && !point)
        {
            point = true;
            pointPos = i;
            continue;
        }
        return 0;
    }
    return 1;
}

void PosFillDefault(PosCells& cells)
{
    for (int r = 1; r < cells.Rows(); ++r)
    {
        cells.SetCell(r, 0, GwString(r - 1));
        if (cells.Columns() > 1)
            cells.SetCell(r, 1, GwString::format("POS%d", r - 1));
        for (int c = 2; c < cells.Columns(); ++c)
            cells.SetCell(r, c, "-");
        cells.SetRowEditable(1, r);
    }
}

static bool not_set_text(const std::string& f)
{
    return f == "65536" || f == "65536.00";
}

int PosFillRow(PosCells& cells, const std::string& lineIn, int row)
{
    std::string line = lineIn;
    // every CR at the end belongs to the line's end (files converted twice carry several): a
    // comment that kept one would lose it when written and read again
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Row 0 is the title row and must not be overwritten by file data.
    if (line.empty() || row < 1 || row > 100 || row >= cells.Rows())
        return 0;
    std::size_t p = 0;
    for (int col = 0; col < POS_COLUMNS && col < cells.Columns(); ++col)
    {
        std::string f;
        bool last = false;
        // The text column takes everything that is left, so commas in a comment survive writing
        // and reading.
        if (col == POS_COLUMNS - 1)
        {
            f = line.substr(p);
            last = true;
        }
        else
        {
            std::size_t k = line.find(',', p);
            f = line.substr(p, k == std::string::npos ? std::string::npos : k - p);
            if (k == std::string::npos)
                last = true;
            else
                p = k + 1;
        }
        // For example "3,,65536,1.5" gives 3, "-", "-", "1.5"; the cells after the last field keep
        // what they held before.
        if (col >= 2 && col <= 5 && (not_set_text(f) || f.empty()))
            f = "-";
        if (col == 1 && f.empty())
            f = "-";
        cells.SetCell(row, col, f);
        if (last)
            break;
    }
    GwString name = cells.Columns() > 1 ? cells.Cell(row, 1) : GwString();
    // The lock follows the name just stored; the row of the example above ends up locked.
    cells.SetRowEditable(name.is_empty() || name == "-" ? 0 : 1, row);
    return 1;
}

void PosFillFromText(PosCells& cells, const std::string& text)
{
    int row = 1;
    std::size_t p = 0;
    while (p < text.size())
    {
        std::size_t k = text.find('\n', p);
        std::string line = text.substr(p, k == std::string::npos ? std::string::npos : k - p);
        p = k == std::string::npos ? text.size() : k + 1;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        bool blankLine = line.find_first_not_of(" \t") == std::string::npos;
        if (blankLine)
            continue;
        // The row comes from the order of the lines, not from the number in their first field.
        PosFillRow(cells, line, row);
        ++row;
        if (line.find(',') == std::string::npos)
            break;
    }
}

std::string PosRowsText(const PosCells& cells)
{
    std::string s;
    for (int r = 1; r < cells.Rows(); ++r)
    {
        for (int c = 0; c < cells.Columns(); ++c)
        {
            GwString t = cells.Cell(r, c);
            // Only the coordinate columns are translated; a "-" as name or text is written as it
            // is.
            if (c >= 2 && c <= 5 && (t.is_empty() || t == "-"))
                t = "65536";
            s += t.str();
            if (c + 1 < cells.Columns())
                s += ',';
        }
        s += '\n';
    }
    return s;
}

std::string PosNewListText()
{
    std::string s;
    for (int i = 0; i < 100; ++i)
        s += std::to_string(i) + ",POS" + std::to_string(i) + ",65536,65536,65536,65536,-\n";
    return s;
}

int PosReadListFile(const std::string& path, std::string& listText)
{
    std::string text;
    if (!DinReadTextFile(path, text))
        return 0;
    std::size_t k = text.find("[POSLIST]");
    if (k == std::string::npos)
        return -1;
    // 9 is the length of the tag and 1 its line end. The minimum keeps substr from throwing when
    // the tag ends the file. After a CR LF the LF remains and makes a blank line, which
    // PosFillFromText skips.
    listText = text.substr(std::min(text.size(), k + 9 + 1));
    return 1;
}

bool PosWriteListFile(const std::string& path, const std::string& headerLine, const std::string& rowsText)
{
    return DinWriteTextFile(path, headerLine + "\n[POSLIST]\n" + rowsText);
}

double PosCellToCoordinate(const GwString& cell)
{
    if (cell == "-")
        return POS_NOT_SET;
    return GwAtof(cell.c_str());
}

GwString PosCoordinateToCell(double v)
{
    if (v == POS_NOT_SET)
        return "-";
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", v);
    std::string s = b;
    // The decimal sign of snprintf follows the locale, but the list's form has a point.
    for (char& c : s)
        if (c == ',')
            c = '.';
    // the shortest form: 12.50 -> 12.5, 3.00 -> 3
    if (s.find('.') != std::string::npos)
    {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    // A small negative value such as -0.001 prints as "-0.00" and is cut to "-0".
    if (s == "-0")
        s = "0";
    return s;
}

PositionsSatz PosRowToRecord(const PosCells& cells, int row)
{
    PositionsSatz p;
    // A bad row gives a default record whose coordinates are 0, not 65536.
    if (row < 1 || row >= cells.Rows())
        return p;
    p.iNummer = GwAtoi(cells.Cell(row, 0).c_str());
    p.gwsName = cells.Cell(row, 1);
    p.dX = PosCellToCoordinate(cells.Cell(row, 2));
    p.dY = PosCellToCoordinate(cells.Cell(row, 3));
    p.dZ = PosCellToCoordinate(cells.Cell(row, 4));
    p.dU = PosCellToCoordinate(cells.Cell(row, 5));
    p.gwsText = cells.Cell(row, 6);
    return p;
}

void PosRecordToRow(PosCells& cells, int row, const PositionsSatz& rec, bool withNumber)
{
    // Without the number the row keeps the one it already shows.
    if (withNumber)
        cells.SetCell(row, 0, GwString(rec.iNummer));
    cells.SetCell(row, 1, rec.gwsName);
    cells.SetCell(row, 2, PosCoordinateToCell(rec.dX));
    cells.SetCell(row, 3, PosCoordinateToCell(rec.dY));
    cells.SetCell(row, 4, PosCoordinateToCell(rec.dZ));
    cells.SetCell(row, 5, PosCoordinateToCell(rec.dU));
    cells.SetCell(row, 6, rec.gwsText);
}
