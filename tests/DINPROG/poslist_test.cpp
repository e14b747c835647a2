// The position list apart from its window: entry rules, rows from and to the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DINPROG/poslist.h"

namespace fs = std::filesystem;

namespace
{
// Checks the position list on a bare grid: which names and coordinates are allowed, how a line of
// the file becomes a row, and how rows become text again. fresh() supplies a grid of default rows,
// so a row that a read did not reach still shows its default name. Grid rows count from 1 but
// position numbers from 0, and the columns are number, name, four coordinates and comment. A
// coordinate that is not set is "-" in the grid and 65536 in the file, and the save test follows
// it both ways.
PosGrid fresh()
{
    PosGrid g(POS_ROWS, POS_COLUMNS);
    PosFillDefault(g);
    return g;
}
std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(PosRules, Names)
{
    PosGrid g = fresh();
    // The two stored names show how duplicates are found. A typed name is refused if it equals a
    // stored one as typed or in upper case: "home" meets HOME, but "mixed" becomes MIXED, which is
    // not the stored Mixed. "pos7" meets the default name of row 8. Twelve characters fit and
    // thirteen do not.
    g.SetCell(5, 1, "HOME");
    g.SetCell(6, 1, "Mixed");
    struct Case
    {
        const char* name;
        int ok;
    } cases[] = {
        {"_START", 1}, {"A1_B2", 1}, {"ABCDEFGHIJKL", 1}, {"ABCDEFGHIJKLM", 0},
        {"1ST", 0},    {"A-B", 0},   {"A B", 0},          {"caf\xe9", 0},
        {"", 0},       {"HOME", 0},  {"home", 0},         {"Home", 0},
        {"Mixed", 0},  {"MIXED", 1}, {"mixed", 1},        {"pos7", 0},
        {"-", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosCheckName(g, c.name), c.ok) << c.name;
    // The result is the grid row, not the position number, which is one less.
    EXPECT_EQ(PosFindName(g, "home"), 5);
    EXPECT_EQ(PosFindName(g, "POS0"), 1);
    EXPECT_EQ(PosFindName(g, "NONE"), -1);
}

TEST(PosRules, Coordinates)
{
    // Unfinished entries such as "", "-" and "-." pass. Otherwise the limits are 9999.99 either
    // way and two decimals, with no plus sign, blank or exponent. A comma is refused too; in the
    // file it separates the fields.
    struct Case
    {
        const char* text;
        int ok;
    } cases[] = {
        {"9999.99", 1}, {"-9999.99", 1}, {"0", 1},         {"12.5", 1},   {".", 1},     {"-.", 1},
        {"", 1},        {"-", 1},        {"10000", 0},     {"-10000", 0}, {"1.234", 0}, {"1.2.3", 0},
        {"--1", 0},     {"+1", 0},       {" 1", 0},        {"1,5", 0},    {"1e3", 0},   {"12345678", 0},
        {".55", 1},     {"-0.01", 1},    {"123456789", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosCheckCoordinate(c.text), c.ok) << c.text;
}

TEST(PosFile, FillRowKeepsEmptyFieldsInTheirColumns)
{
    // The first six commas separate fields and the rest is the comment, commas included. Without a
    // sixth comma the comment is "-", with nothing after it the comment is empty. 65536 and
    // 65536.00 turn into "-" while 65536.0 stays, so the match is on the text, not the value. A
    // row without a name is not editable. CRs are dropped at the end of the line but kept inside
    // the comment.
    struct Case
    {
        const char* line;
        const char* cells[7];
        int editable;
    } cases[] = {
        {"7,P7,1.5,2,3,4,a,b,c", {"7", "P7", "1.5", "2", "3", "4", "a,b,c"}, 1},
        {"7,P7,1.5,2,3,4", {"7", "P7", "1.5", "2", "3", "4", "-"}, 1},
        {"7,P7,1.5,2,3,4,", {"7", "P7", "1.5", "2", "3", "4", ""}, 1},
        {"7,,1,2,3,4,x", {"7", "-", "1", "2", "3", "4", "x"}, 0},
        {"7,P7,,2,,4,x", {"7", "P7", "-", "2", "-", "4", "x"}, 1},
        {"7,P7,65536,65536.00,65536.0,65536.000,", {"7", "P7", "-", "-", "65536.0", "65536.000", ""}, 1},
        {"7,-,1,2,3,4,t", {"7", "-", "1", "2", "3", "4", "t"}, 0},
        {"7,P7,1,2,3,4,,lead", {"7", "P7", "1", "2", "3", "4", ",lead"}, 1},
        {"7,P7,1,2,3,4,x\r", {"7", "P7", "1", "2", "3", "4", "x"}, 1},
        {"7,P7,1,2,3,4,x\r\r\r", {"7", "P7", "1", "2", "3", "4", "x"}, 1},
        {"7,P7,1,2,3,4,a\rb", {"7", "P7", "1", "2", "3", "4", "a\rb"}, 1},
    };
    for (const Case& c : cases)
    {
        PosGrid g = fresh();
        ASSERT_EQ(PosFillRow(g, c.line, 8), 1) << c.line;
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(g.Cell(8, col), c.cells[col]) << c.line << " column " << col;
        EXPECT_EQ(g.RowEditable(8), c.editable) << c.line;
    }
    PosGrid g = fresh();
    // An empty line, or a row outside 1 to 100, is refused with 0.
    EXPECT_EQ(PosFillRow(g, "", 3), 0);
    EXPECT_EQ(PosFillRow(g, "1,A", 0), 0);
    EXPECT_EQ(PosFillRow(g, "1,A", 101), 0);
}

TEST(PosFile, FillFromText)
{
    PosGrid g = fresh();
    PosFillFromText(g, "0,A,1,2,3,4,x\n\n  \n1,B,65536.00,2,3,4,\n2,C,1,1,1,1,y\n");
    EXPECT_EQ(g.Cell(1, 1), "A");
    EXPECT_EQ(g.Cell(2, 1), "B"); // blank lines skipped
    EXPECT_EQ(g.Cell(2, 2), "-");
    EXPECT_EQ(g.Cell(3, 1), "C");
    // The text ended before row 4, so the default name remains.
    EXPECT_EQ(g.Cell(4, 1), "POS3");
    EXPECT_EQ(g.Cell(100, 1), "POS99");

    // a line without a comma goes into the number cell and ends the reading
    PosGrid h = fresh();
    PosFillFromText(h, "0,A,1,2,3,4,x\nstop\n2,C,1,1,1,1,y\n");
    EXPECT_EQ(h.Cell(2, 0), "stop");
    // The line after "stop" was not read, so row 3 keeps its default.
    EXPECT_EQ(h.Cell(3, 1), "POS2");

    // more than 100 rows fill 100
    std::string many;
    for (int i = 0; i < 120; ++i)
        many += std::to_string(i) + ",N" + std::to_string(i) + ",1,2,3,4,t\n";
    PosGrid m = fresh();
    PosFillFromText(m, many);
    EXPECT_EQ(m.Cell(100, 1), "N99");
}

// Rows written and read again are the rows that were read, whatever CRs the comments held.
TEST(PosFile, RowsTextReadsBackTheSame)
{
    for (const char* text :
         {"0,A,1,2,3,4,x\r\r\r\n1,B,1,2,3,4,a\rb\r\n", "0,A,1,2,3,4,\r\r\n", "0,\r,1,2,3,4,c\n"})
    {
        PosGrid g = fresh();
        PosFillFromText(g, text);
        // The first output is the reference, not the input, because reading already drops the CRs
        // at line ends. From then on, writing and reading must change nothing.
        const std::string rows = PosRowsText(g);
        PosGrid again = fresh();
        PosFillFromText(again, rows);
        EXPECT_EQ(PosRowsText(again), rows) << ::testing::PrintToString(std::string(text));
    }
}

TEST(PosFile, SaveAndReadBack)
{
    fs::path dir = fs::temp_directory_path() / ("poslist_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "poslist.pst").string();

    PosGrid g = fresh();
    g.SetCell(1, 1, "HOME");
    g.SetCell(1, 2, "12.5");
    g.SetCell(1, 3, "");
    g.SetCell(1, 6, "a, b");
    g.SetCell(2, 1, "-");
    // The flag is the first argument and the row the second.
    g.SetRowEditable(0, 2);
    ASSERT_TRUE(PosWriteListFile(path, "Position list", PosRowsText(g)));
    std::string disk = file_bytes(path);
    EXPECT_EQ(disk.rfind("Position list\r\n[POSLIST]\r\n0,HOME,12.5,", 0), 0u);
    EXPECT_NE(disk.find("0,HOME,12.5,65536,65536,65536,a, b\r\n1,-,65536,65536,65536,65536,-\r\n"),
              std::string::npos);
    // A header line, the marker line and 100 rows.
    EXPECT_EQ(std::count(disk.begin(), disk.end(), '\n'), 102);

    std::string list;
    ASSERT_EQ(PosReadListFile(path, list), 1);
    PosGrid r = fresh();
    PosFillFromText(r, list);
    for (int row = 1; row <= 100; ++row)
        for (int col = 0; col < 7; ++col)
        {
            // An empty coordinate is saved as 65536 and so returns as "-", which is why the
            // expected value is adjusted. An empty name or comment gets no such treatment.
            GwString want = g.Cell(row, col);
            if (col >= 2 && col <= 5 && want.is_empty())
                want = "-";
            EXPECT_EQ(r.Cell(row, col), want) << row << "," << col;
        }
    // The file has no field for this flag; row 2 is locked again because its name reads "-".
    EXPECT_EQ(r.RowEditable(2), 0);
    EXPECT_EQ(r.RowEditable(1), 1);

    // a new list
    ASSERT_TRUE(PosWriteListFile(path, "h", PosNewListText()));
    ASSERT_EQ(PosReadListFile(path, list), 1);
    // This grid gets no default rows first, so the names checked below come from the list text.
    PosGrid n(POS_ROWS, POS_COLUMNS);
    PosFillFromText(n, list);
    EXPECT_EQ(n.Cell(1, 1), "POS0");
    EXPECT_EQ(n.Cell(100, 1), "POS99");
    EXPECT_EQ(n.Cell(50, 3), "-");
    EXPECT_EQ(n.Cell(50, 6), "-");

    // no "[POSLIST]" / no file; LF only is read too; text before the marker on its line is ignored
    std::ofstream(path, std::ios::binary) << "header\nno list here\n";
    EXPECT_EQ(PosReadListFile(path, list), -1);
    EXPECT_EQ(PosReadListFile((dir / "none.pst").string(), list), 0);
    std::ofstream(path, std::ios::binary) << "junk [POSLIST]\n0,A,1,2,3,4,x\n";
    ASSERT_EQ(PosReadListFile(path, list), 1);
    EXPECT_EQ(list, "0,A,1,2,3,4,x\n");
    fs::remove_all(dir);
}

TEST(PosRecord, Conversions)
{
    PosGrid g = fresh();
    g.SetCell(6, 1, "P1");
    g.SetCell(6, 2, "-");
    g.SetCell(6, 3, "65536.00");
    g.SetCell(6, 4, "");
    g.SetCell(6, 5, "-12.25");
    PositionsSatz p = PosRowToRecord(g, 6);
    // Row 6 holds number 5. Both "-" and "65536.00" give 65536.0, but an empty cell gives 0.0,
    // whereas saving writes an empty cell as 65536.
    EXPECT_EQ(p.iNummer, 5);
    EXPECT_EQ(p.gwsName, "P1");
    EXPECT_EQ(p.dX, 65536.0);
    EXPECT_EQ(p.dY, 65536.0);
    EXPECT_EQ(p.dZ, 0.0);
    EXPECT_EQ(p.dU, -12.25);
    EXPECT_EQ(PosCoordinateToCell(65536.0), "-");
    EXPECT_EQ(PosCoordinateToCell(12.5), "12.5");
    // Nothing of -0.001 is left at two decimals, and the zero must not keep its minus sign.
    EXPECT_EQ(PosCoordinateToCell(-0.001), "0");
    EXPECT_EQ(PosCoordinateToCell(3), "3");
    PositionsSatz d;
    EXPECT_EQ(d.iNummer, 0);
    EXPECT_EQ(d.dX, 0.0);
    EXPECT_TRUE(d.gwsName.is_empty());
}
