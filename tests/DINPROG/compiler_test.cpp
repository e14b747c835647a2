// Programs written by the editor's writer, compiled through the loaded compiler library, and
// compiled lines turned back into text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DINPROG/compiler_io.h"
#include "DINPROG/dinfile.h"
#include "DINPROG/dintext.h"
#include "DINPROG/poslist.h"
#include "drivers/xlate/xlate.h"
#include "platform/library.h"
#include "platform/program.h"

namespace fs = std::filesystem;

namespace
{
// Sends program texts through the entry points of a compiler library loaded once for the suite,
// and checks what it leaves on disk. program() writes a numbered program file into a per-process
// folder, run() lists such files for the compiler, calls it and loads its messages, and bytes()
// with text_of_line() turn an object file back into text. SetUp empties the folder before each
// test, so the object files a test finds come from its own runs. The last test uses neither
// library nor folder and checks only the list texts and the parsing of message lines.
class CompilerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The program path is set only around the load. If the load fails, both function pointers
        // stay null.
        pf::set_program_path(std::string(TAM_BIN_DIR) + "/tamsio");
        lib = pf::load_library("XLATE58.DLL");
        pf::set_program_path("");
        if (lib)
        {
            compile = (XlateCompileFn)pf::library_symbol(lib, XLATE_COMPILE_NAME);
            recompile = (XlateRecompileFn)pf::library_symbol(lib, XLATE_RECOMPILE_NAME);
        }
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test calls
        // through a null pointer.
        ASSERT_NE(compile, nullptr) << "libxlate58.so in " << TAM_BIN_DIR;
        ASSERT_NE(recompile, nullptr);
        dir = fs::temp_directory_path() / ("dinprog_compile_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& n) const { return (dir / n).string(); }
    std::string program(int number, const std::string& code)
    {
        std::string p = file(DinProgramFileName(number));
        EXPECT_TRUE(DinWriteProgramFile(p, "test", 1, number, 0, "T", "D", code));
        return p;
    }
    // The result is the compiler's own return value, not a verdict on the programs: a program with
    // errors still gives 0, and its errors are found only in messages.
    int run(const std::vector<std::string>& programs, const std::string& poslist = "")
    {
        std::string list = ComplistInPath(dir.string());
        EXPECT_TRUE(DinWriteTextFile(list, ComplistProgramText(ComplistHeader(), programs, poslist)));
        int r = compile(list.c_str(), nullptr);
        EXPECT_TRUE(ReadCompilerMessages(ComplistOutPath(list), messages));
        return r;
    }
    std::vector<unsigned char> bytes(const std::string& n) const
    {
        std::ifstream in(file(n), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    std::string text_of_line(const std::vector<unsigned char>& obj, int i)
    {
        uint32_t w[5];
        for (int k = 0; k < 5; ++k)
            w[k] = (uint32_t)obj[(size_t)(20 * i + 4 * k)] |
                   (uint32_t)obj[(size_t)(20 * i + 4 * k + 1)] << 8 |
                   (uint32_t)obj[(size_t)(20 * i + 4 * k + 2)] << 16 |
                   (uint32_t)obj[(size_t)(20 * i + 4 * k + 3)] << 24;
        // The filler shows a call that returns 0 without writing a text.
        char text[XLATE_TEXT_SIZE] = "untouched";
        EXPECT_EQ(recompile((int)w[0], w + 1, text), 0) << "line " << i;
        return text;
    }

    // These three are shared by the whole suite, while dir and messages are new for each test.
    static inline pf::LibHandle lib = nullptr;
    static inline XlateCompileFn compile = nullptr;
    static inline XlateRecompileFn recompile = nullptr;
    fs::path dir;
    std::vector<CompilerMessage> messages;
};
} // namespace

TEST_F(CompilerTest, GoodProgramCompilesAndReadsBack)
{
    std::string p =
        program(3, "N10 G90\nN20 G01 X10.5 Y-2\n; a comment\nN30 #TI0.3 10\nN40 E05 20\nN50 M02\n");
    ASSERT_EQ(run({p}), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].program, 3);
    EXPECT_EQ(messages[0].line, 0);
    EXPECT_EQ(messages[0].number, XLATE_MSG_COMPILED);
    std::vector<unsigned char> obj = bytes("prg03.ob5");
    ASSERT_EQ(obj.size(), 5u * XLATE_LINE_BYTES);
    // The comment line yields no compiled line, so six source lines give five. Block numbers come
    // back as zero-based positions of compiled lines: the jump to N10 reads 0 and the one to N20
    // reads 1.
    const char* texts[] = {"G90", "G01 X10.5 Y-2", "#TI0.3 0", "E05 1", "M02"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(text_of_line(obj, i), texts[i]);
    // a compiled line that breaks the format is refused and leaves the text alone
    uint32_t words[4] = {0, 0, 0, 0};
    char text[XLATE_TEXT_SIZE] = "kept";
    EXPECT_NE(recompile(0xFF, words, text), 0);
    EXPECT_STREQ(text, "kept");
}

TEST_F(CompilerTest, BadProgramReportsItsLinesAndWritesNoObject)
{
    std::string good = program(1, "N10 M02\n");
    std::string bad = program(2, "N10 G01 X10\nN20 FOO\nN30 X1.234\nN40 E05 99\n");
    ASSERT_EQ(run({good, bad}), 0);
    // The failure of program 2 does not cost program 1 its object file, although both are in one
    // list.
    EXPECT_TRUE(fs::exists(file("prg01.ob5")));
    EXPECT_FALSE(fs::exists(file("prg02.ob5")));
    auto has = [this](int prog, int line, int number)
    {
        for (const CompilerMessage& m : messages)
            if (m.program == prog && m.line == line && m.number == number)
                return true;
        return false;
    };
    EXPECT_TRUE(has(1, 0, XLATE_MSG_COMPILED));
    EXPECT_TRUE(has(2, 2, XLATE_MSG_UNKNOWN_WORD));
    EXPECT_TRUE(has(2, 3, XLATE_MSG_BAD_NUMBER));
    EXPECT_TRUE(has(2, 4, XLATE_MSG_NO_SUCH_BLOCK));
    EXPECT_TRUE(has(2, 0, XLATE_MSG_FAILED));
}

TEST_F(CompilerTest, SyntaxCheckOfATemporaryCopyWritesNoObject)
{
    // The copy goes through run() like any other program. What sets it apart is its file name, and
    // its last message is then "checked" instead of "compiled".
    std::string tmp = file("4.tmp");
    ASSERT_TRUE(DinWriteProgramFile(tmp, "test", 1, 4, 0, "T", "D", "N10 G01 X1\n"));
    ASSERT_EQ(run({tmp}), 0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().number, XLATE_MSG_CHECKED);
    EXPECT_FALSE(fs::exists(file("prg04.ob5")));
}

TEST_F(CompilerTest, PositionListFormAndNamedPositions)
{
    PosGrid g(POS_ROWS, POS_COLUMNS);
    PosFillDefault(g);
    g.SetCell(4, 1, "HOME");
    g.SetCell(4, 2, "12.5");
    std::string pst = file("poslist.pst");
    ASSERT_TRUE(PosWriteListFile(pst, "list", PosRowsText(g)));
    std::string list = ComplistInPath(dir.string());
    ASSERT_TRUE(DinWriteTextFile(list, ComplistPositionListText(pst)));
    ASSERT_EQ(compile(list.c_str(), nullptr), 0);
    // 16 bytes for each of the 100 positions.
    EXPECT_EQ(bytes("poslist.ob5").size(), 1600u);

    std::string p = program(5, "N10 G01 X=HOME\nN20 G01 Y=HOME\n");
    ASSERT_EQ(run({p}, pst), 0);
    bool notSet = false;
    for (const CompilerMessage& m : messages)
        notSet |= m.line == 2 && m.number == XLATE_MSG_POSITION_NOT_SET;
    EXPECT_TRUE(notSet);
}

TEST(CompilerIo, ListTextsAndMessageLines)
{
    ComplistHeader h;
    h.present = true;
    h.axes = {"210", "9999.99", "9999.99", "9999.99"};
    h.masks1 = "1,2";
    h.masks2 = "3,4";
    h.moduleCount = 1;
    // A present header puts seven lines first: four axes, two masks and the module count. The
    // comma after the program stays even when no position list follows it.
    EXPECT_EQ(ComplistProgramText(h, {"/p/prog_01.din"}, ""),
              "210\n9999.99\n9999.99\n9999.99\n1,2\n3,4\n1\n/p/prog_01.din,\n");
    EXPECT_EQ(ComplistProgramText(ComplistHeader(), {"/a", "/b"}, "/p.pst"), "/a,/p.pst\n/b,/p.pst\n");
    std::string pl = ComplistPositionListText("/x/poslist.pst");
    EXPECT_EQ(std::count(pl.begin(), pl.end(), '\n'), 8);
    // The search starts before the final line end, so it finds the start of the last line. That
    // line has nothing before its comma, because this form names no program.
    EXPECT_EQ(pl.substr(pl.rfind('\n', pl.size() - 2) + 1), ",/x/poslist.pst\n");
    bool ok = false;
    // The zero-padded fields are read as decimal, and a CR at the end does no harm.
    CompilerMessage m = ParseCompilerMessage("03  00000012  15\r", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(m.program, 3);
    EXPECT_EQ(m.line, 12);
    EXPECT_EQ(m.number, 15);
    m = ParseCompilerMessage("-1  00000000  02", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(m.program, -1);
    ParseCompilerMessage("garbage", &ok);
    EXPECT_FALSE(ok);
}
