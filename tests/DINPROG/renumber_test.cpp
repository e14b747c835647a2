// Renumbering of DIN blocks and their jump targets.
#include <gtest/gtest.h>

#include "DINPROG/renumber.h"

namespace
{
// The out text starts as "untouched", so a caller can tell whether DinRenumber wrote a result: the
// failing cases get that word back. The return value is 1 for a renumbered program and -1 when no
// line matches from.
std::string renumber(const std::string& text, long from, long to, long start, long step, int expect = 1)
{
    std::string out = "untouched";
    EXPECT_EQ(DinRenumber(text, from, to, start, step, out), expect) << text;
    return out;
}
} // namespace

TEST(Renumber, Cases)
{
    // New block numbers are padded to three digits, jump targets are not: with start 1 and step 1,
    // N20 becomes N002 while a jump to it becomes E05 2. Jumps outside the range follow too. In
    // "from in the middle" N20 and N30 become N200 and N300, and N10, which keeps its own number,
    // now jumps to 300.
    struct Case
    {
        const char* name;
        const char* before;
        // from and to are old block numbers, both included; 99999 serves as an open end. start is
        // the first new number, step the distance to the next.
        long from, to, start, step;
        const char* after;
    } cases[] = {
        {"range with a jump", "N10 G1\nN20 E05 10\nN30 M2\n", 10, 30, 100, 10,
         "N100 G1\nN110 E05 100\nN120 M2\n"},
        {"unknown target is marked", "N10 E05 99\nN20 M2", 10, 99999, 1, 1, "N001 E05 99 ?\nN002 M2"},
        {"marker is not doubled", "N10 E05 99 ?\n", 10, 99999, 1, 1, "N001 E05 99 ?\n"},
        {"comment and empty lines keep no number", "N10 G1\n; text\n\n   \nN20 G1\n", 10, 99999, 5, 5,
         "N005 G1\n; text\n\n   \nN010 G1\n"},
        {"unnumbered line gets one", "N10 G1\nG1 X10\nN30 M2", 10, 99999, 100, 10,
         "N100 G1\nN110 G1 X10\nN120 M2"},
        {"to ends the range", "N10 G1\nN20 G1\nN30 G1\nN40 E05 20\n", 10, 20, 1, 1,
         "N001 G1\nN002 G1\nN30 G1\nN40 E05 2\n"},
        {"from in the middle", "N10 E05 30\nN20 G1\nN30 G1\n", 20, 99999, 200, 100,
         "N10 E05 300\nN200 G1\nN300 G1\n"},
        {"jump after the range to a block after it", "N10 G1\nN20 G1\nN30 E05 40\nN40 M2\n", 10, 20, 1, 1,
         "N001 G1\nN002 G1\nN30 E05 40\nN40 M2\n"},
        {"jump forms", "N1 #TI0.3 2\nN2 #tnF7 1\nN3 e05 1\nN4 #TR5 = 3 2\nN5 E5 1\nN6 e5 2;x\n", 1, 99999, 10,
         10, "N010 #TI0.3 20\nN020 #tnF7 10\nN030 e05 10\nN040 #TR5 = 3 20\nN050 E5 10\nN060 e5 20;x\n"},
        {"a name holding E5 is no jump", "N1 G01 X=POSE5 1\nN2 E51 1\n", 1, 99999, 10, 10,
         "N010 G01 X=POSE5 1\nN020 E51 1\n"},
        {"only the first jump of a line", "N1 E05 2 E05 2\nN2 M2\n", 1, 99999, 10, 10,
         "N010 E05 20 E05 2\nN020 M2\n"},
        {"characters after the target stay", "N1 E05 2X\nN2 M2\n", 1, 99999, 10, 10,
         "N010 E05 20X\nN020 M2\n"},
        {"comments are left alone", "N1 G1 ; E05 2 and N5\nN2 M2\n", 1, 99999, 10, 10,
         "N010 G1 ; E05 2 and N5\nN020 M2\n"},
        {"comment before a jump", "N1 ; E05 2\nN2 E05 1 ; back\n", 1, 99999, 10, 10,
         "N010 ; E05 2\nN020 E05 10 ; back\n"},
        {"indentation and word glued to the number", "  N10G1\n\tN20   M2\n", 10, 99999, 1, 1,
         "  N001 G1\n\tN002 M2\n"},
        {"four digits", "N1 G1\nN2 G1\n", 1, 99999, 1000, 1, "N1000 G1\nN1001 G1\n"},
        {"from 0 starts at an unnumbered line", "N5 G1\nG1\nN7 G1\n", 0, 99999, 1, 1,
         "N5 G1\nN001 G1\nN002 G1\n"},
        {"a block with only its number", "N10\nN20 E05 10", 10, 99999, 1, 1, "N001\nN002 E05 1"},
        {"carriage returns belong to their line", "N10 G1\r\nN20 E05 10\r\n", 10, 99999, 1, 1,
         "N001 G1\r\nN002 E05 1\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renumber(c.before, c.from, c.to, c.start, c.step), c.after);
    }
}

TEST(Renumber, MissingFromBlockChangesNothing)
{
    // from must name an existing block: 15 lies between N10 and N20, and the search does not slide
    // on to N20.
    EXPECT_EQ(renumber("N10 G1\nN20 M2\n", 15, 99999, 1, 1, -1), "untouched");
    // every line numbered (not 0), comment or empty: from 0 finds nothing
    EXPECT_EQ(renumber("N10 G1\n; c\n\nN20 M2\n", 0, 99999, 1, 1, -1), "untouched");
    EXPECT_EQ(renumber("", 0, 99999, 1, 1, -1), "untouched");
}

TEST(Renumber, LongProgramsAndLongLinesAreHandledWhole)
{
    std::string text, expect;
    const int n = 5000;
    for (int i = 1; i <= n; ++i)
    {
        // Old and new numbers overlap: block 1 becomes 10 while old block 10 becomes 100, so a
        // target must be translated once, from the old numbers. The first line turns from N1 E05 2
        // into N010 E05 20, and the last block jumps back to the first.
        text += "N" + std::to_string(i) + " E05 " + std::to_string(i == n ? 1 : i + 1) + "\n";
        char b[64];
        std::snprintf(b, sizeof b, "N%03d E05 %d\n", i * 10, i == n ? 10 : (i + 1) * 10);
        expect += b;
    }
    EXPECT_EQ(renumber(text, 1, 99999, 10, 10), expect);

    // The tail stands once in a comment and once behind a jump target; both must survive in full
    // while the numbers before them change.
    std::string longTail(1000, 'x');
    EXPECT_EQ(renumber("N1 G1 ; " + longTail + "\nN2 E05 1 " + longTail, 1, 99999, 5, 5),
              "N005 G1 ; " + longTail + "\nN010 E05 5 " + longTail);
}

TEST(Renumber, FirstBlockNumber)
{
    EXPECT_EQ(DinFirstBlockNumber("; N99 first\nN10 G1\n"), 10);
    // A block number need not start its line and may have a small n; the N5 before it is comment
    // text.
    EXPECT_EQ(DinFirstBlockNumber("G1 X10 ; N5\nG1 n7\n"), 7);
    EXPECT_EQ(DinFirstBlockNumber("; only N1 comments\n; N2"), 0);
    EXPECT_EQ(DinFirstBlockNumber(""), 0);
    // Leading zeros do not make the number octal, which would give 34.
    EXPECT_EQ(DinFirstBlockNumber("  N0042 G1"), 42);
}
