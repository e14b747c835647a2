// The program file: reader results, round trips and the on-disk form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DINPROG/dinfile.h"
#include "DINPROG/dintext.h"

namespace fs = std::filesystem;

namespace
{
// Checks the reader and writer of program files against exact bytes on disk. put() plants a file
// for the reader and raw() shows what the writer left, both going around the code under test.
// Tests that touch the disk work in a TempDir, named after the process and the running test, which
// starts empty and is removed at the end. The reader's results recur throughout: 1 for a program
// read, 0 for no file, -1 for a missing section marker and -2 for a program line it does not
// accept.
struct TempDir
{
    fs::path dir;
    TempDir()
    {
        // current_test_info() is null outside a running test, so a TempDir may be built only
        // inside a test body.
        dir = fs::temp_directory_path() / ("dinprog_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempDir() { fs::remove_all(dir); }
    std::string file(const char* n) const { return (dir / n).string(); }
};

// Binary mode keeps each CR visible to the comparisons. A file that cannot be opened gives an
// empty string.
std::string raw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// reader opens the file.
void put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

TEST(DinFile, RoundTripKeepsFieldsAndCodeWithCrLfOnDisk)
{
    TempDir t;
    std::string p = t.file("prog_05.din");
    const std::string code = "N10 G90\nN20 G01 X10.5\n; note, with comma\nN30 M02\n";
    ASSERT_TRUE(DinWriteProgramFile(p, "tamsio program file", 1, 5, 42, "Test", "a, b, c", code));
    std::string disk = raw(p);
    // Line ends are LF in memory and CR LF on disk. The commas of the description need no escape
    // because it is the last field of its line.
    EXPECT_EQ(disk, "tamsio program file\r\n[PROG]\r\n1,5,42,Test,a, b, c\r\n[VAR]\r\n[CODE]\r\n"
                    "N10 G90\r\nN20 G01 X10.5\r\n; note, with comma\r\nN30 M02\r\n");
    DinProgramRecord r;
    ASSERT_EQ(DinReadProgramHeader(p, r), 1);
    EXPECT_EQ(r.format, 1);
    EXPECT_EQ(r.number, 5);
    EXPECT_EQ(r.third, 42);
    EXPECT_EQ(r.title, "Test");
    EXPECT_EQ(r.description, "a, b, c");
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(r.file, p);
    // no temporary file is left beside it
    int files = 0;
    for (auto& e : fs::directory_iterator(t.dir))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(DinFile, DescriptionWithLineEndsReadsBack)
{
    TempDir t;
    std::string p = t.file("prog_06.din");
    // The cases fix only what reads back, not how a line end is stored within the one program
    // line. CR LF must stay distinct from LF, and a line end at either edge must survive.
    for (const char* description :
         {"first line\nsecond, line", "typed\r\non two lines", "ends\n", "\nstarts"})
    {
        ASSERT_TRUE(DinWriteProgramFile(p, "h", 1, 6, 0, "T", description, "N10 M02\n"));
        DinProgramRecord r;
        ASSERT_EQ(DinReadProgramHeader(p, r), 1) << description;
        EXPECT_EQ(r.title, "T");
        EXPECT_EQ(r.description, description);
        EXPECT_EQ(r.code, "N10 M02\n");
    }
}

TEST(DinFile, EmptyFieldsAndTextWithoutFinalLineEnd)
{
    TempDir t;
    std::string p = t.file("prog_01.din");
    ASSERT_TRUE(DinWriteProgramFile(p, "h", 1, 1, 0, "", "", "N10 M02"));
    // An empty title or description is written as one space and reads back as that space, not as
    // empty. The code gets no line end added when it has none.
    EXPECT_EQ(raw(p), "h\r\n[PROG]\r\n1,1,0, , \r\n[VAR]\r\n[CODE]\r\nN10 M02");
    DinProgramRecord r;
    ASSERT_EQ(DinReadProgramHeader(p, r), 1);
    EXPECT_EQ(r.title, " ");
    EXPECT_EQ(r.description, " ");
    EXPECT_EQ(r.code, "N10 M02");
    // a new program: nothing after "[CODE]"
    ASSERT_TRUE(DinWriteProgramFile(p, "h", 1, 1, 0, "T", "D", ""));
    ASSERT_EQ(DinReadProgramHeader(p, r), 1);
    EXPECT_EQ(r.code, "");
}

TEST(DinFile, ReaderCases)
{
    TempDir t;
    // A field that was not taken shows -1 for format and number and 0 for the third. "1,5,0,T" has
    // three commas where four are needed, so the result is -2 and even the 5 is not stored, yet
    // the code is still filled in. Format 2 is stored before it is refused. A title ends at its
    // first comma, so "a, b,c" splits into "a" and " b,c".
    struct Case
    {
        const char* name;
        const char* bytes;
        int result;
        int format, number, third;
        const char* title;
        const char* description;
        const char* code;
    } cases[] = {
        {"no header line", "[PROG]\n1,5,0,T,D\n[VAR]\n[CODE]\nN10\n", 1, 1, 5, 0, "T", "D", "N10\n"},
        {"any header line", "whatever 1,2,3\r\n[PROG]\r\n1,5,0,T,D\r\n[VAR]\r\n[CODE]\r\nX\r\n", 1, 1, 5, 0,
         "T", "D", "X\n"},
        {"description keeps commas", "[PROG]\n1,5,0,T,a,b\n[VAR]\n[CODE]\n", 1, 1, 5, 0, "T", "a,b", ""},
        {"blank title and description", "[PROG]\n1,5,0, , \n[VAR]\n[CODE]\n", 1, 1, 5, 0, " ", " ", ""},
        {"empty third field", "[PROG]\n1,7,,T,D\n[VAR]\n[CODE]\n", 1, 1, 7, 0, "T", "D", ""},
        {"empty format field", "[PROG]\n,7,0,T,D\n[VAR]\n[CODE]\n", 1, -1, 7, 0, "T", "D", ""},
        {"comma in title spills", "[PROG]\n1,5,0,a, b,c\n[VAR]\n[CODE]\n", 1, 1, 5, 0, "a", " b,c", ""},
        {"code keeps later markers", "[PROG]\n1,5,0,T,D\n[VAR]\n[CODE]\n[PROG]\n[CODE]\n\n\n", 1, 1, 5, 0,
         "T", "D", "[PROG]\n[CODE]\n\n\n"},
        {"three commas", "[PROG]\n1,5,0,T\n[VAR]\n[CODE]\nN1\n", -2, -1, -1, 0, "", "", "N1\n"},
        {"format 2", "[PROG]\n2,5,0,T,D\n[VAR]\n[CODE]\n", -2, 2, -1, 0, "", "", ""},
        {"byte-order mark before the file", "\xEF\xBB\xBF[PROG]\r\n,5,0,T,D\r\n[VAR]\r\n[CODE]\r\nN1\r\n", 1,
         -1, 5, 0, "T", "D", "N1\n"},
        {"byte-order mark before the code", "[PROG]\n1,5,0,T,D\n[VAR]\n[CODE]\n\xEF\xBB\xBFN1 G1\n", 1, 1, 5,
         0, "T", "D", "N1 G1\n"},
        {"only the first mark goes", "[PROG]\n1,5,0,T,D\n[VAR]\n[CODE]\nN1\n\xEF\xBB\xBF\n", 1, 1, 5, 0, "T",
         "D", "N1\n\xEF\xBB\xBF\n"},
    };
    for (const Case& c : cases)
    {
        // The checks below are the same lines for every case, so the name tells which one failed.
        SCOPED_TRACE(c.name);
        std::string p = t.file("x.din");
        put(p, c.bytes);
        // A new record for each case keeps the values of the case before from hiding a field that
        // was not set.
        DinProgramRecord r;
        ASSERT_EQ(DinReadProgramHeader(p, r), c.result);
        EXPECT_EQ(r.format, c.format);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.third, c.third);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.description, c.description);
        EXPECT_EQ(r.code, c.code);
    }
}

TEST(DinFile, TextFilesAndPastedTextLoseTheirByteOrderMark)
{
    TempDir t;
    const std::string p = t.file("p.pst");
    put(p, "\xEF\xBB\xBFTamsio position list\r\n[POSLIST]\r\n");
    std::string text;
    ASSERT_TRUE(DinReadTextFile(p, text));
    EXPECT_EQ(text, "Tamsio position list\n[POSLIST]\n");

    // The clipboard form of a program, pasted from a UTF-8 editor.
    DinProgramRecord r;
    ASSERT_EQ(DinParseProgramText("\xEF\xBB\xBF[PROG]\n1,3,0,T,D\n[VAR]\n[CODE]\nN5\n", "", r), 1);
    EXPECT_EQ(r.number, 3);
    std::string code;
    ASSERT_TRUE(DinCodeOfFileText("[CODE]\n\xEF\xBB\xBFN5 M02\n", code));
    EXPECT_EQ(code, "N5 M02\n");

    // Two of the mark's three bytes are not a mark and must stay.
    std::string lone = "\xEF\xBB";
    DinDropByteOrderMark(lone);
    EXPECT_EQ(lone, "\xEF\xBB");
}

TEST(DinFile, MissingFileAndMissingMarkersLeaveTheRecord)
{
    TempDir t;
    DinProgramRecord r;
    // Values set beforehand show whether the reader touched the record. Results 0 and -1 leave it
    // as it was, unlike -2, which can fill part of it.
    r.number = 33;
    r.title = "kept";
    EXPECT_EQ(DinReadProgramHeader(t.file("none.din"), r), 0);
    // Each text lacks one marker: first [CODE], then [PROG], then [VAR].
    for (const char* bytes :
         {"[PROG]\n1,5,0,T,D\n[VAR]\nN10\n", "1,5,0,T,D\n[VAR]\n[CODE]\n", "[PROG]\n1,5,0,T,D\n[CODE]\n"})
    {
        put(t.file("x.din"), bytes);
        EXPECT_EQ(DinReadProgramHeader(t.file("x.din"), r), -1) << bytes;
        EXPECT_EQ(r.number, 33);
        EXPECT_EQ(r.title, "kept");
    }
}

TEST(DinFile, FieldsTheLineCannotHoldAreRefused)
{
    EXPECT_TRUE(DinTitleFits("Gripper cycle"));
    EXPECT_TRUE(DinTitleFits(""));
    // The title is followed by another field, so a comma or line end would cut it short. The
    // description comes last and may hold both. Neither may contain a section marker, even in the
    // middle of the text.
    EXPECT_FALSE(DinTitleFits("a, b"));
    EXPECT_FALSE(DinTitleFits("two\nlines"));
    EXPECT_FALSE(DinTitleFits("x [VAR]"));
    EXPECT_TRUE(DinDescriptionFits("commas, are, fine"));
    EXPECT_TRUE(DinDescriptionFits("line\r\nend"));
    EXPECT_FALSE(DinDescriptionFits("see [CODE]"));
}

TEST(DinFile, FailedWriteKeepsTheOldFile)
{
    TempDir t;
    std::string p = t.file("prog_02.din");
    put(p, "old");
    // a folder that does not exist: nothing written, nothing left behind
    EXPECT_FALSE(DinWriteProgramFile(t.file("missing/prog_02.din"), "h", 1, 2, 0, "T", "D", "X"));
    // The right is taken from the folder, not the file, so no entry can be created or renamed in
    // it, while the old file itself stays writable.
    fs::permissions(t.dir, fs::perms::owner_read | fs::perms::owner_exec);
    bool wrote = DinWriteProgramFile(p, "h", 1, 2, 0, "T", "D", "X");
    // The rights come back before the checks, because TempDir must be able to delete the folder
    // even when one of them fails.
    fs::permissions(t.dir, fs::perms::owner_all);
    if (::geteuid() != 0) // root writes anywhere
    {
        EXPECT_FALSE(wrote);
        EXPECT_EQ(raw(p), "old");
    }
}

TEST(DinFile, SavedProgramKeepsTheFilePermissions)
{
    TempDir t;
    std::string p = t.file("prog_03.din");
    put(p, "old");
    // 0640 differs from the 0644 that the common umask of 022 gives, so a file created anew
    // without the old permissions would be noticed.
    fs::permissions(p, fs::perms(0640));
    ASSERT_TRUE(DinWriteProgramFile(p, "h", 1, 3, 0, "T", "D", "N1 M30\n"));
    EXPECT_EQ(fs::perms(0640), fs::status(p).permissions() & fs::perms::all);
    EXPECT_NE(std::string::npos, raw(p).find("N1 M30\r\n"));
    // One entry in the folder means that the save left no second file behind.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()));
}

TEST(DinFile, Names)
{
    // Numbers are padded to two digits. The program name has an underscore and the object name has
    // none; the compiler tests look for their output under the latter form.
    EXPECT_EQ(DinProgramFileName(5), "prog_05.din");
    EXPECT_EQ(DinProgramFileName(42), "prog_42.din");
    EXPECT_EQ(DinObjectFileName(5), "prg05.ob5");
    std::string code;
    EXPECT_TRUE(DinCodeOfFileText("h\n[PROG]\n1,1,0,a,b\n[VAR]\n[CODE]\nN1\n", code));
    EXPECT_EQ(code, "N1\n");
    EXPECT_FALSE(DinCodeOfFileText("nothing", code));
}
