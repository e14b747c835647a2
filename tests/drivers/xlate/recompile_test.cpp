// Compiled lines back into text, and the library as the tool loads it.
#include "xlate_fixture.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace xlate_test
{
namespace
{

using RecompileTest = XlateTest;

// Every kind of line the language has.
const char* const kEveryLine = "N10 G90\n"
                               "N20 G00 X1 Y-2.5 Z0.05 U9999.99\n"
                               "N30 G01 X@0 U@99\n"
                               "N40 G02 Y=HOME\n"
                               "N50 G04 300\n"
                               "N60 G74 Y U\n"
                               "N70 G91 G08 M10 M41\n"
                               "N80 #SQ13.15\n"
                               "N90 #RF0\n"
                               "N100 #TI0.0 10\n"
                               "N110 #TNQ3.4 100\n"
                               "N120 #TF63 200\n"
                               "N130 #LR0 = -2147483648\n"
                               "N140 #AR99 = 2147483647\n"
                               "N150 #TR7 = 12 10\n"
                               "N160 E05 160\n"
                               "N170 L0\n"
                               "N180 LR99\n"
                               "N190\n"
                               "N200 M00\n"
                               "N210 M17\n"
                               "N220 M30\n"
                               "N230 M02\n";

// Compiles, turns each record back into text, compiles that text and compares the object bytes.
// The text may differ from the source: "E05 160" names the label N160, which is line index 15, and
// comes back as "E05 15".
TEST_F(RecompileTest, UploadedTextCompilesToTheSameLines)
{
    // HOME sits in row 1, after A. The second compile below gets no list, so the text has to carry
    // the position without its name.
    writeFile("poslist.pst", "[POSLIST]\r\n0,A,1,1,1,1,\r\n1,HOME,1,2,3,4,\r\n");
    const std::string prog = writeProgram(1, kEveryLine);
    ASSERT_EQ(compile({prog + "," + path("poslist.pst")}), 0);
    ASSERT_EQ(messages(), (std::vector<Msg>{{1, 0, XLATE_MSG_COMPILED}}));
    // Keep the bytes now: the second compile uses program number 1 again and writes to the same
    // object name.
    const std::string first = readFile("prg01.ob5");

    // What the upload makes of the object: "N%03d %s" with the line index.
    std::string uploaded;
    // Counts from 0 because jump targets in the object are zero-based line indexes; index 15 is
    // written as "N015", which "E05 15" then finds.
    int n = 0;
    for (const std::string& t : texts("prg01.ob5"))
    {
        ASSERT_NE(t, "<refused>");
        char buf[16];
        std::snprintf(buf, sizeof buf, "N%03d ", n++);
        uploaded += buf + t + "\n";
    }
    writeProgram(1, uploaded);
    ASSERT_EQ(compile({prog + ","}), 0);
    EXPECT_EQ(messages(), (std::vector<Msg>{{1, 0, XLATE_MSG_COMPILED}}));
    EXPECT_EQ(readFile("prg01.ob5"), first);
}

TEST_F(RecompileTest, TextsKeepWhatTheDebuggerLooksFor)
{
    const std::string prog = writeProgram(1, kEveryLine);
    writeFile("poslist.pst", "[POSLIST]\r\n0,HOME,1,2,3,4,\r\n");
    ASSERT_EQ(compile({prog + "," + path("poslist.pst")}), 0);
    const auto lines = objectLines("prg01.ob5");
    for (const auto& w : lines)
    {
        const std::string t = text(w);
        SCOPED_TRACE(t);
        // The low byte of the first word is the opcode. For "G04 300" that is 0x04, with 0x012C =
        // 300 in the sixteen bits above it.
        const uint32_t op = w[0] & 0xFF;
        // Program end, dwell and calls are recognised by their text.
        EXPECT_EQ(t.find("M02") != std::string::npos, op == 0x11);
        EXPECT_EQ(t.find("G04") != std::string::npos, op == 0x04);
        // An L alone does not make a call, since the register line "#LR0 = ..." has one too; the #
        // rules that out. What remains is "L0" (by number, 0x0E) and "LR99" (through a register,
        // 0x0F).
        const bool call = t.find('L') != std::string::npos && t.find('#') == std::string::npos;
        EXPECT_EQ(call, op == 0x0E || op == 0x0F);
        if (op == 0x0F)
        {
            EXPECT_NE(t.find('R'), std::string::npos);
        }
        if (op == 0x0E)
        {
            EXPECT_EQ(t.find('R'), std::string::npos);
        }
        if (op == 0x04)
        {
            EXPECT_EQ((w[0] >> 8) & 0xFFFF, 300u);
        }
    }
}

TEST_F(RecompileTest, RecordsOutsideTheFormatAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> w;
    };
    // In a motion record the second byte is the motion type and the top byte describes the axes:
    // its low four bits say which of X, Y, Z, U are present, its high four bits which are
    // references. So 0x21000101 names X but marks Y as a reference. Coordinates are in hundredths,
    // so 1000000 is 10000.00, one step past the limit.
    const Case cases[] = {
        {"unused opcode", {0x14, 0, 0, 0, 0}},
        {"word after an end", {0x11, 1, 0, 0, 0}},
        {"immediate on an end", {0x0111, 0, 0, 0, 0}},
        {"motion without axes", {0x0101, 0, 0, 0, 0}},
        {"motion type 3", {0x01000301, 1, 0, 0, 0}},
        {"reference without its axis", {0x21000101, 1, 0, 0, 0}},
        {"word of an axis not named", {0x01000101, 1, 5, 0, 0}},
        {"value beyond 9999.99", {0x01000101, 1000000, 0, 0, 0}},
        {"position register 100", {0x11000101, 100, 0, 0, 0}},
        {"jump beyond 4095", {0x08, 4096, 0, 0, 0}},
        {"set an input", {0x06, 0, 1, 0, 0}},
        {"I/O group 14", {0x06, 0, 2, 14, 0}},
        {"flag 64", {0x06, 0, 3, 0, 64}},
        {"bit kind 4", {0x09, 0, 4, 0, 0}},
        {"register 100", {0x0B, 0, 100, 5, 0}},
        {"program 100", {0x0E, 100, 0, 0, 0}},
        {"G function 3", {0x0302, 0, 0, 0, 0}},
        {"M function 17 as auxiliary", {0x1103, 0, 0, 0, 0}},
        {"reference travel without axes", {0x05, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        char buf[XLATE_TEXT_SIZE];
        std::memset(buf, 0, sizeof buf);
        EXPECT_NE(ISATZRECOMPILE(static_cast<int>(c.w[0]), c.w.data() + 1, buf), 0);
        EXPECT_EQ(buf[0], 0); // left as the caller cleared it
    }
    char buf[XLATE_TEXT_SIZE] = {};
    const uint32_t words[4] = {};
    // Opcode 0x11 with zero operands is valid, as the third call shows, so the first two are
    // refused for the null pointer alone.
    EXPECT_NE(ISATZRECOMPILE(0x11, nullptr, buf), 0);
    EXPECT_NE(ISATZRECOMPILE(0x11, words, nullptr), 0);
    EXPECT_EQ(ISATZRECOMPILE(0x11, words, buf), 0);
    EXPECT_STREQ(buf, "M02");
}

TEST_F(RecompileTest, LongestTextFitsTheBuffer)
{
    // -999999 hundredths print as -9999.99, the widest coordinate. With four of them the text has
    // 43 characters and needs 44 bytes with its terminator.
    const uint32_t w[4] = {static_cast<uint32_t>(-999999), static_cast<uint32_t>(-999999),
                           static_cast<uint32_t>(-999999), static_cast<uint32_t>(-999999)};
    char buf[XLATE_TEXT_SIZE + 8];
    // With no zero byte in the buffer beforehand, the string comparison holds only if the call
    // writes the terminator itself.
    std::memset(buf, 'x', sizeof buf);
    ASSERT_EQ(ISATZRECOMPILE(0x0F000201, w, buf), 0);
    EXPECT_STREQ(buf, "G02 X-9999.99 Y-9999.99 Z-9999.99 U-9999.99");
    // The second operand is the register number and the third the value. The lowest int is written
    // as a subtraction because 2147483648 does not fit an int.
    const uint32_t r[4] = {0, 7, static_cast<uint32_t>(-2147483647 - 1), 0};
    ASSERT_EQ(ISATZRECOMPILE(0x0D, r, buf), 0);
    EXPECT_STREQ(buf, "#TR7 = -2147483648 0");
}

std::string libraryPath()
{
    return XLATE_LIBRARY_PATH;
}

TEST_F(RecompileTest, LoadsByItsExportedNames)
{
    void* lib = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto compileFn = reinterpret_cast<XlateCompileFn>(dlsym(lib, XLATE_COMPILE_NAME));
    auto recompileFn = reinterpret_cast<XlateRecompileFn>(dlsym(lib, XLATE_RECOMPILE_NAME));
    ASSERT_NE(compileFn, nullptr);
    ASSERT_NE(recompileFn, nullptr);

    // The jump names label N1, the first line, so its record holds index 0 and the text below
    // reads "E05 0".
    const std::string prog = writeProgram(3, "N1 G04 300\nN2 E05 1\n");
    const std::string list = writeList({prog + ","});
    EXPECT_EQ(compileFn(list.c_str(), recordProgress), 0);
    EXPECT_FALSE(recorder_.calls.empty());
    const auto lines = objectLines("prg03.ob5");
    ASSERT_EQ(lines.size(), 2u);
    char buf[XLATE_TEXT_SIZE] = {};
    ASSERT_EQ(recompileFn(static_cast<int>(lines[1][0]), lines[1].data() + 1, buf), 0);
    EXPECT_STREQ(buf, "E05 0");
    EXPECT_EQ(compileFn(path("missing.in").c_str(), nullptr), XLATE_MSG_LIST_UNREADABLE);
    dlclose(lib);
}

TEST_F(RecompileTest, ExportsOnlyTheEntryPoints)
{
    FILE* p = popen(("nm -D --defined-only '" + libraryPath() + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, p))
    {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // The name is the last field of an nm line such as "00001139 T ICOMPILE"; a line without
        // spaces is taken whole.
        const auto sp = s.find_last_of(' ');
        names.insert(sp == std::string::npos ? s : s.substr(sp + 1));
    }
    // Skips only when nm failed and gave no names; if it failed after printing some, the
    // comparison still runs.
    if (pclose(p) != 0 && names.empty())
        GTEST_SKIP() << "nm is not available";
    EXPECT_EQ(names, (std::set<std::string>{"ICOMPILE", "ISATZRECOMPILE"}));
}

} // namespace
} // namespace xlate_test
