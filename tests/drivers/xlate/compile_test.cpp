// Programs in, object lines and messages out.
#include "xlate_fixture.h"

#include "drivers/xlate/keywords.h"

#include <algorithm>
#include <ctime>
#include <iterator>

namespace xlate_test
{
namespace
{

// Position list of these tests: HOME has X and Y, P2 keeps an empty X in its column.
const char* const kPositions = "Tamsio position list\r\n[POSLIST]\r\n"
                               "0,HOME,10,20,-,65536,start\r\n"
                               "1,-,1,2,3,4,\r\n"
                               "2,P2,,5,6,7,x\r\n";

// Shared steps for tests that compile one program. Tests that need several jobs in one run, their
// own file names or an older object file left in place call the fixture's compile directly.
class CompileTest : public XlateTest
{
protected:
    // What one compile left behind, copied out of the work directory at once, because the next
    // compileCode call removes the object file and writes program 1 again.
    struct Outcome
    {
        int result;
        std::vector<std::string> texts;
        std::vector<Msg> messages;
        // Kept apart from texts: an empty program compiles to an empty object file, so an empty
        // texts alone does not say that the compile failed.
        bool object;
    };
    // Compiles code as program 1 and collects the results. The job string is the program path, a
    // comma and the position list path; without a list the part after the comma stays empty, but
    // the comma is still there.
    Outcome compileCode(const std::string& code, bool withPositions = false)
    {
        // Must come before the compile: an object file left by an earlier table row would
        // otherwise make o.object true for a program that gave none.
        removeObjects();
        const std::string prog = writeProgram(1, code);
        std::string pst;
        if (withPositions)
        {
            writeFile("poslist.pst", kPositions);
            pst = path("poslist.pst");
        }
        Outcome o;
        o.result = compile({prog + "," + pst});
        o.object = exists(objectName(1));
        if (o.object)
            o.texts = texts(objectName(1));
        o.messages = messages();
        return o;
    }
    // fs::remove only returns false when the file is not there, so this may also run before the
    // first compile.
    void removeObjects() { fs::remove(path(objectName(1))); }
};

// Pins the object format byte for byte, which the other tests see only through texts(). Four
// source lines give 80 bytes. The jump in N30 names block N10, the first line, so its text ends in
// 0 instead of 10.
TEST_F(CompileTest, SmallProgramGivesTheDocumentedBytes)
{
    const std::string prog = writeProgram(5, "N10 G90\nN20 G01 X10.5 Y@3\nN30 #TI0.3 10\nN40 M02\n");
    ASSERT_EQ(compile({prog + ","}), 0);
    const std::string bytes = readFile("prg05.ob5");
    const unsigned char expected[] = {
        0x02, 0x5A, 0, 0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x01, 0x01, 0, 0x23, 0x1A, 0x04, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x09, 0,    0, 0,    0,    0,    0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,
        0x11, 0,    0, 0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    // Has to stop the test on a mismatch: std::equal below takes its length from bytes alone and
    // would read past expected if the file were longer.
    ASSERT_EQ(bytes.size(), sizeof expected);
    // Plain char may be signed, and then a byte of 0x80 or more would compare as a negative number
    // and never match; the cast makes both sides unsigned.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected,
                           [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }));
    EXPECT_EQ(texts("prg05.ob5"), (std::vector<std::string>{"G90", "G01 X10.5 Y@3", "#TI0.3 0", "M02"}));
    EXPECT_EQ(messages(), (std::vector<Msg>{{5, 0, XLATE_MSG_COMPILED}}));
}

// Each row gives source and the texts expected back. Short and lower-case spellings come out in
// one form (G8 as G08, m30 as M30), signs and zeros are normalized (Z+3 as Z3, U.5 as U0.5), and
// block numbers vanish from the text.
TEST_F(CompileTest, GoodProgramsCompileToTheirLines)
{
    struct Case
    {
        const char* code;
        std::vector<std::string> texts;
        bool positions = false;
    };
    // Comment and blank lines give no object line, but a bare N10 or G00 gives an empty one. One
    // source line can give several: "G90 G01 X1 M10" gives three. Jump targets become zero-based
    // positions: in "E05 20" followed by "N20 M02", block 20 is the second line, so the text is
    // "E05 1". This target lies ahead of its jump, so it cannot be resolved while reading the
    // jump. HOME becomes @0, its number in kPositions.
    const Case cases[] = {
        {"N10 G01 X10.5 Y-0.05", {"G01 X10.5 Y-0.05"}},
        {"X10", {"G01 X10"}}, // motion type G01 until one is written
        {"G00\nX5 Z+3", {"", "G00 X5 Z3"}},
        {"G02 X-9999.99 Y9999.99 Z0.5 U.5", {"G02 X-9999.99 Y9999.99 Z0.5 U0.5"}},
        {"N1 g04 300", {"G04 300"}},
        {"N1 G04 10 X0.1", {"G04 10", "G01 X0.1"}},
        {"G74", {"G74 X Y Z U"}},
        {"G74 U x", {"G74 X U"}},
        {"G90 G01 X1 M10", {"G90", "G01 X1", "M10"}},
        {"G8 G09 G25 G28 G29 G60 G61 G62 G91",
         {"G08", "G09", "G25", "G28", "G29", "G60", "G61", "G62", "G91"}},
        {"M10 M16 M18 M22 M24 M25 M37 M41", {"M10", "M16", "M18", "M22", "M24", "M25", "M37", "M41"}},
        {"L7\nLR4\nl99\nM17\nM2\nm30\nM0", {"L7", "LR4", "L99", "M17", "M02", "M30", "M00"}},
        {"#SF10\n# sQ2.5\n#RQ13.15", {"#SF10", "#SQ2.5", "#RQ13.15"}},
        {"N5 M00\nN6 E05 5", {"M00", "E05 0"}},
        {"E05 20\nN20 M02", {"E05 1", "M02"}},
        {"N10 M10\ne05 10\nN20 #TNI0.3 20\nN30 #TR5 = 3 30", {"M10", "E05 0", "#TNI0.3 2", "#TR5 = 3 3"}},
        {"N10 G1 X1\nN20 #TI0.3 10 ; wait\nN30 #tnf63 20", {"G01 X1", "#TI0.3 0", "#TNF63 1"}},
        {"#LR5 = 100\n#lr5=100\n#AR99 = -2147483648\n#AR0 =7",
         {"#LR5 = 100", "#LR5 = 100", "#AR99 = -2147483648", "#AR0 = 7"}},
        {"N1 #TR5 = 3 1\nN2 #TR5=3 1\nN3 #TR5 =-3 2", {"#TR5 = 3 0", "#TR5 = 3 0", "#TR5 = -3 1"}},
        {"N10", {""}},
        {"; comment\n\n   \n\tN1 M02 ;end", {"M02"}},
        {"N1 E05 1;jump", {"E05 0"}},
        {"X=HOME Y=home U@99", {"G01 X@0 Y@0 U@99"}, true},
    };
    for (const Case& c : cases)
    {
        // Names the source in a failure report, since all rows share the same expectations.
        SCOPED_TRACE(c.code);
        const Outcome o = compileCode(c.code, c.positions);
        EXPECT_EQ(o.result, 0);
        EXPECT_TRUE(o.object);
        EXPECT_EQ(o.texts, c.texts);
        EXPECT_EQ(o.messages, (std::vector<Msg>{{1, 0, XLATE_MSG_COMPILED}}));
    }
}

// Errors are expected in full and in order, so a missing, extra or misplaced message fails the
// row. compile still returns 0: faults in a program show in the messages and the missing object
// file, not in the result.
TEST_F(CompileTest, BadProgramsAreReportedWithTheirLines)
{
    struct Case
    {
        const char* code;
        std::vector<std::pair<int, int>> errors; // line, message
        bool positions = false;
    };
    // Lines are counted in the source, with blank lines and comments: in "M10, ; note, F1, blank,
    // G03" the errors are on 3 and 5. A kind of error appears once per line, so the five bad words
    // of the second row give one message. Jump operands name N blocks, not positions: "#TF1 0"
    // after a plain M10 fails, although a line at position 0 exists.
    const Case cases[] = {
        {"F100", {{1, XLATE_MSG_UNKNOWN_WORD}}},
        {"S500 G03 G010 M3 M010", {{1, XLATE_MSG_UNKNOWN_WORD}}},
        {"M10\n; note\nF1\n\nG03", {{3, XLATE_MSG_UNKNOWN_WORD}, {5, XLATE_MSG_UNKNOWN_WORD}}},
        {"X1.234", {{1, XLATE_MSG_BAD_NUMBER}}},
        {"X1.2.3", {{1, XLATE_MSG_BAD_NUMBER}}},
        {"X-", {{1, XLATE_MSG_BAD_NUMBER}}},
        {"XG1", {{1, XLATE_MSG_BAD_NUMBER}}},
        {"X12345", {{1, XLATE_MSG_OUT_OF_RANGE}}},
        {"X@100", {{1, XLATE_MSG_OUT_OF_RANGE}}},
        {"X@a", {{1, XLATE_MSG_BAD_NUMBER}}},
        {"N1a G1", {{1, XLATE_MSG_BAD_BLOCK_NUMBER}}},
        {"N10 M10\nN10 M11", {{2, XLATE_MSG_DUPLICATE_BLOCK}}},
        {"G01 X1\n\nE05 99", {{3, XLATE_MSG_NO_SUCH_BLOCK}}},
        {"N10 #TF1 11", {{1, XLATE_MSG_NO_SUCH_BLOCK}}},
        // "E5" is no jump: renumbering would leave its target behind
        {"N10 M10\nE5 10\ne5 10", {{2, XLATE_MSG_WRITE_E05}, {3, XLATE_MSG_WRITE_E05}}},
        {"E5 100", {{1, XLATE_MSG_WRITE_E05}}},
        {"N10 M10\nE5", {{2, XLATE_MSG_WRITE_E05}}},
        // a jump to a block the program lacks, in every form
        {"N10 M10\nE05 100", {{2, XLATE_MSG_NO_SUCH_BLOCK}}},
        {"N1 M10\n#TNI0.3 7", {{2, XLATE_MSG_NO_SUCH_BLOCK}}},
        {"N1 M10\n#TR5 = 3 0", {{2, XLATE_MSG_NO_SUCH_BLOCK}}},
        {"M10\n#TF1 0", {{2, XLATE_MSG_NO_SUCH_BLOCK}}},
        {"E05", {{1, XLATE_MSG_MISSING_OPERAND}}},
        {"N20 M10\nE05 20X", {{2, XLATE_MSG_BAD_NUMBER}}},
        {"N10 M10\nE05 10 E05 10", {{2, XLATE_MSG_TWO_JUMPS}}},
        {"N1 M10\n#TF1 1 E05 1", {{2, XLATE_MSG_TWO_JUMPS}}},
        {"G01 G00 X1", {{1, XLATE_MSG_TWO_MOTIONS}}},
        {"G74 G01", {{1, XLATE_MSG_TWO_MOTIONS}}},
        {"X1 Y2 X2", {{1, XLATE_MSG_AXIS_TWICE}}},
        {"G74 X10", {{1, XLATE_MSG_REFERENCE_VALUE}}},
        {"G01 X", {{1, XLATE_MSG_AXIS_WITHOUT_VALUE}}},
        {"G04", {{1, XLATE_MSG_MISSING_OPERAND}}},
        {"G04 3.5", {{1, XLATE_MSG_BAD_NUMBER}}},
        {"G04 70000", {{1, XLATE_MSG_OUT_OF_RANGE}}},
        {"L100\nLR100", {{1, XLATE_MSG_OUT_OF_RANGE}, {2, XLATE_MSG_OUT_OF_RANGE}}},
        {"L", {{1, XLATE_MSG_MISSING_OPERAND}}},
        {"L5x", {{1, XLATE_MSG_BAD_NUMBER}}},
        {"X=HOME", {{1, XLATE_MSG_NO_POSITION_LIST}}},
        {"X=NOPE", {{1, XLATE_MSG_UNKNOWN_POSITION}}, true},
        {"X=P2", {{1, XLATE_MSG_POSITION_NOT_SET}}, true}, // its X field is empty
        {"Z=HOME\nU=HOME", {{1, XLATE_MSG_POSITION_NOT_SET}, {2, XLATE_MSG_POSITION_NOT_SET}}, true},
        {"N1 M10\nX=LINE05 E05 1", {{2, XLATE_MSG_NAME_LOOKS_LIKE_JUMP}}, true},
        {"#SI0.1", {{1, XLATE_MSG_SET_INPUT}}},
        {"N10 M10\n# TF1 10", {{2, XLATE_MSG_BLANK_AFTER_HASH}}},
        {"#Q1\n#XY\n#\n#Tn1 1",
         {{1, XLATE_MSG_UNKNOWN_DIRECTIVE},
          {2, XLATE_MSG_UNKNOWN_DIRECTIVE},
          {3, XLATE_MSG_UNKNOWN_DIRECTIVE},
          {4, XLATE_MSG_UNKNOWN_DIRECTIVE}}},
        {"#SQ14.0\n#SQ1.16\n#SF64",
         {{1, XLATE_MSG_OUT_OF_RANGE}, {2, XLATE_MSG_OUT_OF_RANGE}, {3, XLATE_MSG_OUT_OF_RANGE}}},
        {"#SQ1\n#SI", {{1, XLATE_MSG_BAD_ADDRESS}, {2, XLATE_MSG_BAD_ADDRESS}}},
        {"#S Q1.0", {{1, XLATE_MSG_MISSING_OPERAND}}},
        {"#LR1\n#LR1 =", {{1, XLATE_MSG_MISSING_OPERAND}, {2, XLATE_MSG_MISSING_OPERAND}}},
        {"#LR100 = 1\n#LR1 = 2147483648", {{1, XLATE_MSG_OUT_OF_RANGE}, {2, XLATE_MSG_OUT_OF_RANGE}}},
        {"#LR1 = 1x", {{1, XLATE_MSG_BAD_NUMBER}}},
        // Renumbering would take the 5 for the target here.
        {"N10 M10\n#TR1= 5 10", {{2, XLATE_MSG_MISSING_OPERAND}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        const Outcome o = compileCode(c.code, c.positions);
        EXPECT_EQ(o.result, 0);
        EXPECT_FALSE(o.object);
        std::vector<Msg> expected;
        for (const auto& [line, msg] : c.errors)
            expected.push_back({1, line, msg});
        // The closing message follows the line errors and is not one of them, so the rows leave it
        // out.
        expected.push_back({1, 0, XLATE_MSG_FAILED});
        EXPECT_EQ(o.messages, expected);
    }
}

// Checks the raw file, and with it the message numbers that the other tests use only by name.
// Columns are program (two digits), line (eight digits) and message (two digits), with two blanks
// between and CR LF at the end. Zero padding makes text order equal numeric order.
TEST_F(CompileTest, MessageFileHoldsSortableFixedColumnLines)
{
    const std::string a = writeProgram(7, "N10 G01 X1\nN20 F5\n; note\nN30 E05 99\n");
    const std::string b = writeProgram(3, "M02\n");
    // Two jobs in one run: the errors in program 7 must not keep program 3 from compiling.
    // Messages keep the order of the jobs, so 07 stands before 03.
    ASSERT_EQ(compile({a + ",", b + ","}), 0);
    EXPECT_EQ(readFile("complist.out"), "07  00000002  15\r\n"
                                        "07  00000004  20\r\n"
                                        "07  00000000  08\r\n"
                                        "03  00000000  07\r\n");
    EXPECT_FALSE(exists("prg07.ob5"));
    EXPECT_TRUE(exists("prg03.ob5"));
}

TEST_F(CompileTest, ProgramWithErrorsLosesItsOldObjectFile)
{
    const std::string prog = writeProgram(4, "M02\n");
    ASSERT_EQ(compile({prog + ","}), 0);
    // Without this the last check would prove nothing, as the file could be missing because it was
    // never written.
    ASSERT_TRUE(exists("prg04.ob5"));
    // Overwrites the same file, so prog still names it and the second compile sees the bad
    // version.
    writeProgram(4, "M99\n");
    ASSERT_EQ(compile({prog + ","}), 0);
    EXPECT_FALSE(exists("prg04.ob5")); // a download must not send the old code
}

// A file named 12.tmp is checked only: success ends in XLATE_MSG_CHECKED instead of
// XLATE_MSG_COMPILED, and the object file of program 12 is left alone either way. This is the
// opposite of a failed compile of the program itself, which removes the object.
TEST_F(CompileTest, SyntaxCheckWritesNoObjectFile)
{
    const std::string prog = writeProgram(12, "M02\n");
    ASSERT_EQ(compile({prog + ","}), 0);
    const std::string saved = readFile("prg12.ob5");
    // The code differs from the saved M02, so an object file written by mistake would change the
    // bytes compared below.
    writeFile("12.tmp", din(12, "G01 X5\nM02\n"));
    ASSERT_EQ(compile({path("12.tmp") + ","}), 0);
    EXPECT_EQ(messages(), (std::vector<Msg>{{12, 0, XLATE_MSG_CHECKED}}));
    EXPECT_EQ(readFile("prg12.ob5"), saved);

    writeFile("12.tmp", din(12, "G01 X\n"));
    ASSERT_EQ(compile({path("12.tmp") + ","}), 0);
    EXPECT_EQ(messages(),
              (std::vector<Msg>{{12, 1, XLATE_MSG_AXIS_WITHOUT_VALUE}, {12, 0, XLATE_MSG_FAILED}}));
    EXPECT_EQ(readFile("prg12.ob5"), saved); // the saved program's object stays
}

TEST_F(CompileTest, DamagedProgramFilesAreReported)
{
    struct Case
    {
        const char* name;
        std::string content;
        int program, message;
    };
    // The rows have, in turn, a stray first line and no [CODE], four header fields instead of
    // five, a first field of 2, no program number, and number 100. In the fourth row the header
    // has no number, so the 8 in the messages can only come from the name prog_08.din; other.din
    // offers none, which gives -1.
    const Case cases[] = {
        {"prog_08.din", crlf("x\n[PROG]\n1,8,0,t,d\n[VAR]\nM02\n"), 8, XLATE_MSG_PROGRAM_DAMAGED},
        {"prog_08.din", crlf("[PROG]\n1,8,0,t\n[VAR]\n[CODE]\nM02\n"), 8, XLATE_MSG_PROGRAM_DAMAGED},
        {"prog_08.din", crlf("[PROG]\n2,8,0,t,d\n[VAR]\n[CODE]\nM02\n"), 8, XLATE_MSG_PROGRAM_DAMAGED},
        {"prog_08.din", crlf("[PROG]\n1,,0,t,d\n[VAR]\n[CODE]\nM02\n"), 8, XLATE_MSG_PROGRAM_NUMBER},
        {"other.din", crlf("[PROG]\n1,100,0,t,d\n[VAR]\n[CODE]\nM02\n"), -1, XLATE_MSG_PROGRAM_NUMBER},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        writeFile(c.name, c.content);
        ASSERT_EQ(compile({path(c.name) + ","}), 0);
        EXPECT_EQ(messages(),
                  (std::vector<Msg>{{c.program, 0, c.message}, {c.program, 0, XLATE_MSG_FAILED}}));
        // Guards back(), which is undefined on an empty container.
        ASSERT_FALSE(recorder_.calls.empty());
        // The closing message is not counted as an error, so two messages make one error.
        EXPECT_EQ(recorder_.calls.back().errors, 1);
        fs::remove(path(c.name));
    }
    // This file was never written. The number 9 is taken from its name, and even an unreadable
    // program leaves the result at 0.
    ASSERT_EQ(compile({path("prog_09.din") + ","}), 0);
    EXPECT_EQ(messages(), (std::vector<Msg>{{9, 0, XLATE_MSG_PROGRAM_UNREADABLE}, {9, 0, XLATE_MSG_FAILED}}));
}

// An empty first header field is accepted, while a 2 there counts as damage. The code also ends
// without a line end, and its last line must still be compiled.
TEST_F(CompileTest, EmptyTitleAndLfOnlyFilesAreRead)
{
    // An empty format field, blanks for title and description, LF line ends.
    writeFile("prog_02.din", "[PROG]\n,2,0, , \n[VAR]\n[CODE]\nN1 M02");
    ASSERT_EQ(compile({path("prog_02.din") + ","}), 0);
    EXPECT_EQ(texts("prg02.ob5"), (std::vector<std::string>{"M02"}));
}

// No code is no error. The object file must exist with zero bytes, because a missing one is the
// sign of a failed compile.
TEST_F(CompileTest, EmptyProgramGivesAnEmptyObjectFile)
{
    const std::string prog = writeProgram(6, "");
    ASSERT_EQ(compile({prog + ","}), 0);
    ASSERT_TRUE(exists("prg06.ob5"));
    EXPECT_EQ(readFile("prg06.ob5"), "");
}

// Tests both sides of the limit: 4096 lines pass, one more is refused. Each M10 gives exactly one
// object line, so source and object counts agree here.
TEST_F(CompileTest, ProgramLongerThanTheControllerCanNumberIsRefused)
{
    std::string code;
    for (int i = 0; i < 4096; ++i)
        code += "M10\n";
    const std::string prog = writeProgram(1, code);
    ASSERT_EQ(compile({prog + ","}, false), 0);
    EXPECT_EQ(objectLines(objectName(1)).size(), 4096u);

    writeProgram(1, code + "M02\n");
    ASSERT_EQ(compile({prog + ","}, false), 0);
    // The message names the first line over the limit, 4097, and the object file of the good
    // compile before it is removed.
    EXPECT_EQ(messages(), (std::vector<Msg>{{1, 4097, XLATE_MSG_TOO_LONG}, {1, 0, XLATE_MSG_FAILED}}));
    EXPECT_FALSE(exists(objectName(1)));
}

// The editor highlights the words of the shared table; each of them, in both spellings, must
// compile, and words next to them must not.
TEST_F(CompileTest, EveryHighlightedWordCompiles)
{
    namespace w = xlate::words;
    auto lowered = [](std::string_view word)
    {
        std::string s(word);
        for (char& c : s)
            c = w::lower(c);
        return s;
    };
    // Block 1 is the target of all the jumps added below; without it they would fail for want of a
    // block, not because of their word.
    std::string code = "N1 M00\n";
    // Appends two lines, the word as the table spells it and in lower case, both with the same
    // operand. Everything goes into one program, so a single compile covers the tables.
    auto both = [&](std::string_view word, const std::string& operand)
    { code += std::string(word) + operand + "\n" + lowered(word) + operand + "\n"; };
    // G4 and G04 are errors without a number; the other G words may stand alone, G74 then meaning
    // all axes.
    for (std::string_view g : w::kG)
        both(g, g.substr(1) == "4" || g.substr(1) == "04" ? " 10" : "");
    for (std::string_view m : w::kM)
        both(m, "");
    both(w::kCall, "5");
    both(w::kJump, " 1");
    // Matched to kDirectives by index, so a directive added or moved there needs the same change
    // here. A final 1 after a blank is the jump target, block 1.
    const std::string operands[] = {"F1", "F1", "F1 1", "F1 1", "5 = 1", "5 = 1", "5 = 1 1"};
    for (size_t i = 0; i < std::size(w::kDirectives); ++i)
        both("#" + std::string(w::kDirectives[i]), operands[i]);
    const Outcome o = compileCode(code);
    // One closing message means no word was refused; on failure the whole source is printed, so
    // the reported line number can be looked up.
    EXPECT_EQ(o.messages, (std::vector<Msg>{{1, 0, XLATE_MSG_COMPILED}})) << code;

    for (const char* bad : {"E005 10", "E50 1", "G03", "M23", "G010", "#Tn F1 1", "E005 1"})
    {
        SCOPED_TRACE(bad);
        // bad + 1 skips the first character, so that a directive is looked up without its #.
        EXPECT_FALSE(w::isKeyword(bad) || w::directive(bad + 1) >= 0);
        // The leading block 1 gives the operands that end in 1 a valid target, leaving the
        // misspelled word as the reason for the failure.
        const Outcome b = compileCode(std::string("N1 M00\n") + bad);
        ASSERT_FALSE(b.messages.empty());
        EXPECT_EQ(b.messages.back(), (Msg{1, 0, XLATE_MSG_FAILED}));
    }
}

// Files saved by UTF-8 editors start with a byte-order mark, before the header or before the
// code; it must not make the first block number unreadable.
TEST_F(CompileTest, ByteOrderMarkIsNoPartOfTheFirstLine)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string plain = din(1, "N10 G90\nN20 E05 10\n");
    // Cuts the file at the first block number, puts the mark there and adds the code again, so the
    // header stays unmarked.
    const std::string atCode = plain.substr(0, plain.find("N10")) + bom + crlf("N10 G90\nN20 E05 10\n");
    for (const std::string& bytes : {bom + plain, atCode})
    {
        writeFile("prog_01.din", bytes);
        // Both passes use program 1, so the object of the first must not stand in for that of the
        // second.
        removeObjects();
        ASSERT_EQ(compile({path("prog_01.din") + ","}), 0);
        EXPECT_EQ(messages(), (std::vector<Msg>{{1, 0, XLATE_MSG_COMPILED}}));
        // "E05 0" is the real proof: the jump resolves only if N10 on the marked line was read as
        // a block number.
        EXPECT_EQ(texts(objectName(1)), (std::vector<std::string>{"G90", "E05 0"}));
    }
    // A mark anywhere else is a character of its line.
    writeFile("prog_01.din", plain + bom + "M02\r\n");
    ASSERT_EQ(compile({path("prog_01.din") + ","}), 0);
    EXPECT_EQ(messages(), (std::vector<Msg>{{1, 3, XLATE_MSG_UNKNOWN_WORD}, {1, 0, XLATE_MSG_FAILED}}));
}

// A pasted log or a wrong file: every line an error, far past what the controller holds. The
// compiler stops at the limit, says so once, and is quick about it.
TEST_F(CompileTest, HugeBadProgramIsRefusedAtTheLimitQuickly)
{
    std::string code;
    // About 2.2 million characters. Every line has an unknown word and a jump to block 77, which
    // does not exist, so work that grows with the messages already stored would show in the time.
    for (int i = 0; i < 169000; ++i)
        code += "Q1 N5 E05 77\n";
    const std::string prog = writeProgram(1, code);
    // The processor time the compile takes, not the wall time: on a busy machine the wall clock
    // also counts the other processes' turns.
    const std::clock_t start = std::clock();
    ASSERT_EQ(compile({prog + ","}), 0);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
#ifdef TAM_SANITIZED
    // the sanitizer pass checks the memory, the plain build the speed: checking every access
    // costs several times over, a scan over all earlier messages still far more
    EXPECT_LT(seconds, 10.0);
#else
    EXPECT_LT(seconds, 1.0);
#endif

    const std::vector<Msg> m = messages();
    // Must hold before the next line, where size() - 2 is unsigned and would wrap around for a
    // shorter list.
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[m.size() - 2], (Msg{1, 4097, XLATE_MSG_TOO_LONG}));
    EXPECT_EQ(m.back(), (Msg{1, 0, XLATE_MSG_FAILED}));
    // One message per word kind and line, nothing after the limit, no unresolved-jump noise.
    EXPECT_EQ(
        std::count_if(m.begin(), m.end(), [](const Msg& x) { return x.number == XLATE_MSG_UNKNOWN_WORD; }),
        4097);
    // The missing block 77 must go unreported: once the limit is passed, jumps are no longer
    // resolved. In a short program the same jump would be an error beside the unknown word.
    EXPECT_TRUE(std::all_of(m.begin(), m.end(),
                            [](const Msg& x)
                            { return x.line <= 4097 && x.number != XLATE_MSG_NO_SUCH_BLOCK; }));
    EXPECT_FALSE(exists(objectName(1)));
    ASSERT_FALSE(recorder_.calls.empty());
    // The count includes the line that broke the limit, but none of those after it, which shows
    // that reading stopped there.
    EXPECT_EQ(recorder_.calls.back().lines, 4097);
}

} // namespace
} // namespace xlate_test
