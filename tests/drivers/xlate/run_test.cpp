// A compile run: the compiler list, progress and cancel, the position list, run results.
#include "xlate_fixture.h"

#include <cstring>

namespace xlate_test
{
namespace
{

std::string lines(int n, const std::string& line)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line + "\n";
    return s;
}

const char* const kNoAxes = "9999.99";
const char* const kNoIo = "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0";

using RunTest = XlateTest;

TEST_F(RunTest, ProgressCountsLinesAndErrorsPerFile)
{
    const std::string a = writeProgram(1, lines(15, "M10"));
    const std::string b = writeProgram(2, "M10\nF1\nM10\nE05 77\nM10\nM10\nM10\n");
    ASSERT_EQ(compile({a + ",", b + ","}), 0);

    std::vector<ProgressCall> ofA, ofB;
    for (const auto& c : recorder_.calls)
        (c.file == a ? ofA : ofB).push_back(c);
    ASSERT_EQ(ofA.size() + ofB.size(), recorder_.calls.size());
    for (const auto& c : ofB)
        EXPECT_EQ(c.file, b);
    // All calls of a file come before those of the next; the counts never go down.
    EXPECT_EQ(recorder_.calls.front().file, a);
    EXPECT_EQ(recorder_.calls.back().file, b);
    ASSERT_FALSE(ofA.empty());
    ASSERT_FALSE(ofB.empty());
    EXPECT_EQ(ofA.front().lines, 0);
    EXPECT_EQ(ofA.back().lines, 15);
    EXPECT_EQ(ofA.back().errors, 0);
    for (size_t i = 1; i < ofB.size(); ++i)
    {
        EXPECT_GE(ofB[i].lines, ofB[i - 1].lines);
        EXPECT_GE(ofB[i].errors, ofB[i - 1].errors);
    }
    EXPECT_EQ(ofB.back().lines, 7);
    EXPECT_EQ(ofB.back().errors, 2); // the jump to a missing block counts after the last line
    EXPECT_TRUE(exists("prg01.ob5"));
    EXPECT_FALSE(exists("prg02.ob5"));
}

TEST_F(RunTest, CancelStopsTheRunAndWritesNoObject)
{
    const std::string a = writeProgram(1, lines(50, "M10"));
    const std::string b = writeProgram(2, "M02\n");
    writeFile("prg01.ob5", "old"); // an earlier compile of the saved program
    recorder_.cancelAtLine = 20;
    ASSERT_EQ(compile({a + ",", b + ","}), 0);

    ASSERT_FALSE(recorder_.calls.empty());
    EXPECT_EQ(recorder_.calls.back().lines, 20); // no call after the cancel
    for (const auto& c : recorder_.calls)
        EXPECT_EQ(c.file, a);
    EXPECT_EQ(readFile("prg01.ob5"), "old");
    EXPECT_FALSE(exists("prg02.ob5"));
    EXPECT_EQ(messages(), (std::vector<Msg>{{1, 20, XLATE_MSG_CANCELLED}}));
}

TEST_F(RunTest, CancelBeforeTheFirstLine)
{
    const std::string a = writeProgram(1, "M02\n");
    recorder_.cancelAtLine = 0;
    ASSERT_EQ(compile({a + ","}), 0);
    EXPECT_EQ(recorder_.calls.size(), 1u);
    EXPECT_FALSE(exists("prg01.ob5"));
    EXPECT_EQ(messages(), (std::vector<Msg>{{1, 0, XLATE_MSG_CANCELLED}}));
}

TEST_F(RunTest, RunsWithoutCallback)
{
    const std::string a = writeProgram(1, "M02\n");
    ASSERT_EQ(compile({a + ","}, false), 0);
    EXPECT_TRUE(exists("prg01.ob5"));
}

TEST_F(RunTest, HeaderTravelsAndMasksAreChecked)
{
    const std::string prog =
        writeProgram(1, "N1 X100 Y100.01\nY-100\n#SQ0.7\n#SQ0.8\n#TI1.2 1\n#TI2.0 1\n#SF63\n");
    // Masks: outputs 0..7 of group 0, input 2 of group 1.
    ASSERT_EQ(compile({"100.00", "100", kNoAxes, kNoAxes, "0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0",
                       "255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0", "1", prog + ","}),
              0);
    EXPECT_EQ(messages(), (std::vector<Msg>{{1, 1, XLATE_MSG_BEYOND_TRAVEL},
                                            {1, 4, XLATE_MSG_NO_SUCH_IO},
                                            {1, 6, XLATE_MSG_NO_SUCH_IO},
                                            {1, 0, XLATE_MSG_FAILED}}));

    // A servo axis writes no travel line: the places are unknown and the travels unchecked.
    const std::string ok = writeProgram(2, "X100 Y100.01\n");
    ASSERT_EQ(compile({"100.00", "100", kNoAxes, kNoIo, kNoIo, "0", ok + ","}), 0);
    EXPECT_EQ(messages(), (std::vector<Msg>{{2, 0, XLATE_MSG_COMPILED}}));

    // An axis without its parameters reports a travel of 0, which says nothing.
    const std::string unset = writeProgram(4, "X100\n");
    ASSERT_EQ(compile({"0", kNoAxes, kNoAxes, kNoAxes, kNoIo, kNoIo, "0", unset + ","}), 0);
    EXPECT_EQ(messages(), (std::vector<Msg>{{4, 0, XLATE_MSG_COMPILED}}));

    // Without a header nothing of the hardware is known.
    ASSERT_EQ(compile({writeProgram(3, "#SQ5.5\nX9999\n") + ","}), 0);
    EXPECT_EQ(messages(), (std::vector<Msg>{{3, 0, XLATE_MSG_COMPILED}}));
}

TEST_F(RunTest, ProjectFolderWithACommaInItsName)
{
    fs::create_directory(dir_ / "Line 3, left");
    const std::string folder = path("Line 3, left") + "/";
    std::ofstream(folder + "prog_04.din", std::ios::binary) << din(4, "X=HOME\n");
    std::ofstream(folder + "poslist.pst", std::ios::binary) << "h\r\n[POSLIST]\r\n0,HOME,1,2,3,4,\r\n";
    const std::string list = folder + "complist.in";
    std::ofstream(list, std::ios::binary) << folder + "prog_04.din," + folder + "poslist.pst\r\n";
    ASSERT_EQ(ICOMPILE(list.c_str(), nullptr), 0);
    EXPECT_TRUE(fs::exists(folder + "prg04.ob5"));
    EXPECT_TRUE(fs::exists(folder + "complist.out"));
}

TEST_F(RunTest, PositionListCompilesToControllerFloats)
{
    writeFile("poslist.pst",
              "Tamsio position list\r\n[POSLIST]\r\n"
              "0,HOME,1,2,-1.5,65536,start\r\n"
              "\r\n" // blank lines are no rows
              "1,P1,0.5,,65536.00,-,\r\n");
    ASSERT_EQ(compile({"225.00", kNoAxes, kNoAxes, kNoAxes, "0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                       "0,0,0,0,0,0,0,0,0,0,0,0,0,0", "0", "," + path("poslist.pst")},
                      false),
              0);
    const std::string bytes = readFile("poslist.ob5");
    ASSERT_EQ(bytes.size(), 1600u);
    auto word = [&](int pos, int axis)
    {
        uint32_t w;
        std::memcpy(&w, bytes.data() + 16 * pos + 4 * axis, 4);
        return w;
    };
    EXPECT_EQ(word(0, 0), 0x00000000u); // 1.0
    EXPECT_EQ(word(0, 1), 0x01000000u); // 2.0
    EXPECT_EQ(word(0, 2), 0x00C00000u); // -1.5
    EXPECT_EQ(word(0, 3), 0x10000000u); // not set: 65536.0
    EXPECT_EQ(word(1, 0), 0xFF000000u); // 0.5
    EXPECT_EQ(word(1, 1), 0x10000000u); // empty field
    EXPECT_EQ(word(1, 2), 0x10000000u);
    EXPECT_EQ(word(1, 3), 0x10000000u);
    EXPECT_EQ(word(99, 0), 0x10000000u); // rows the file lacks hold no coordinates
}

TEST_F(RunTest, PositionListFailuresAreTheResult)
{
    writeFile("poslist.ob5", "old");
    writeFile("poslist.pst", "[POSLIST]\r\n0,HOME,1,abc,3,4,\r\n");
    EXPECT_EQ(compile({"," + path("poslist.pst")}, false), XLATE_MSG_POSLIST_INVALID);
    EXPECT_FALSE(exists("poslist.ob5"));

    writeFile("poslist.pst", "no list here\r\n");
    EXPECT_EQ(compile({"," + path("poslist.pst")}, false), XLATE_MSG_POSLIST_UNREADABLE);
    EXPECT_EQ(compile({"," + path("missing.pst")}, false), XLATE_MSG_POSLIST_UNREADABLE);
}

// A project compile names the list beside every program: the list's object comes with it, once,
// and a syntax check leaves it alone.
TEST_F(RunTest, PositionListNamedBesideProgramsIsCompiled)
{
    writeFile("poslist.pst", "[POSLIST]\r\n0,HOME,1,2,3,4,\r\n");
    const std::string a = writeProgram(1, "M02\n");
    const std::string b = writeProgram(2, "X=HOME\n");
    ASSERT_EQ(compile({a + "," + path("poslist.pst"), b + "," + path("poslist.pst")}), 0);
    const std::string bytes = readFile("poslist.ob5");
    ASSERT_EQ(bytes.size(), 1600u);
    EXPECT_EQ(messages(), (std::vector<Msg>{{1, 0, XLATE_MSG_COMPILED}, {2, 0, XLATE_MSG_COMPILED}}));

    // a changed list is compiled anew
    writeFile("poslist.pst", "[POSLIST]\r\n0,HOME,2,2,3,4,\r\n");
    ASSERT_EQ(compile({a + "," + path("poslist.pst")}), 0);
    EXPECT_NE(readFile("poslist.ob5"), bytes);

    // the editor's syntax check writes no object, not even the list's
    fs::remove(dir_ / "poslist.ob5");
    writeFile("01.tmp", din(1, "M02\n"));
    ASSERT_EQ(compile({path("01.tmp") + "," + path("poslist.pst")}), 0);
    EXPECT_FALSE(exists("poslist.ob5"));

    // a bad coordinate: the first program says so, the old object goes, the programs compile
    writeFile("poslist.ob5", "old");
    writeFile("poslist.pst", "[POSLIST]\r\n0,HOME,1,abc,3,4,\r\n");
    ASSERT_EQ(compile({a + "," + path("poslist.pst"), b + "," + path("poslist.pst")}), 0);
    EXPECT_FALSE(exists("poslist.ob5"));
    EXPECT_EQ(messages(), (std::vector<Msg>{{1, 0, XLATE_MSG_POSLIST_INVALID},
                                            {1, 0, XLATE_MSG_COMPILED},
                                            {2, 0, XLATE_MSG_COMPILED}}));
}

TEST_F(RunTest, UnreadablePositionListIsAProgramError)
{
    const std::string prog = writeProgram(1, "X=HOME\nX@4\n");
    ASSERT_EQ(compile({prog + "," + path("missing.pst")}), 0);
    EXPECT_EQ(messages(), (std::vector<Msg>{{1, 1, XLATE_MSG_POSLIST_UNREADABLE}, {1, 0, XLATE_MSG_FAILED}}));
}

TEST_F(RunTest, RunFailuresAreMessageNumbers)
{
    EXPECT_EQ(ICOMPILE(nullptr, nullptr), XLATE_MSG_LIST_UNREADABLE);
    EXPECT_EQ(ICOMPILE(path("nothing.in").c_str(), nullptr), XLATE_MSG_LIST_UNREADABLE);
    EXPECT_EQ(compile({"225.00", kNoAxes, kNoAxes, kNoAxes, kNoIo, kNoIo, "0"}), XLATE_MSG_LIST_EMPTY);
    EXPECT_FALSE(exists("complist.out"));

    fs::create_directory(dir_ / "complist.out");
    fs::create_directory(dir_ / "complist.out" / "in the way");
    EXPECT_EQ(compile({writeProgram(1, "M02\n") + ","}), XLATE_MSG_OUTPUT_UNWRITABLE);
}

TEST_F(RunTest, ObjectThatCannotBeWrittenIsAnError)
{
    fs::create_directories(dir_ / "prg01.ob5" / "in the way");
    ASSERT_EQ(compile({writeProgram(1, "M02\n") + ","}), 0);
    EXPECT_EQ(messages(), (std::vector<Msg>{{1, 0, XLATE_MSG_OBJECT_UNWRITABLE}}));
    ASSERT_FALSE(recorder_.calls.empty());
    EXPECT_EQ(recorder_.calls.back().errors, 1); // the dialog counts the run as failed
}

TEST_F(RunTest, NoTemporaryFilesAreLeft)
{
    writeFile("poslist.pst", "[POSLIST]\r\n0,HOME,1,2,3,4,\r\n");
    const std::string a = writeProgram(1, "X=HOME\nM02\n");
    const std::string b = writeProgram(2, "F1\n");
    ASSERT_EQ(compile({a + "," + path("poslist.pst"), b + ",", "," + path("poslist.pst")}), 0);
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"PROG.STS", "complist.in", "complist.out", "poslist.ob5",
                                        "poslist.pst", "prg01.ob5", "prog_01.din", "prog_02.din"}));
}

// The project download reads the program states the compiler leaves: without them a download
// whose every record went through fails at its last step.
TEST_F(RunTest, ProgramStatesAreWrittenForTheProgramsCompiled)
{
    auto state = [&](int n)
    {
        const std::string b = readFile("PROG.STS");
        if (b.size() != 400)
            return -100;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[4 * n + k])) << (8 * k);
        return static_cast<int>(v);
    };
    // a syntax check writes none
    writeFile("prog_05.tmp", din(5, "M02\n"));
    ASSERT_EQ(compile({path("prog_05.tmp") + ","}), 0);
    EXPECT_FALSE(exists("PROG.STS"));

    ASSERT_EQ(compile({writeProgram(1, "M02\n") + ",", writeProgram(2, "F1\n") + ","}), 0);
    EXPECT_EQ(state(1), 0);
    EXPECT_EQ(state(2), 2);
    EXPECT_EQ(state(99), 0);
    // a later run of one program keeps the others' states
    ASSERT_EQ(compile({writeProgram(1, "F1\n") + ","}), 0);
    EXPECT_EQ(state(1), 2);
    EXPECT_EQ(state(2), 2);
    ASSERT_EQ(compile({writeProgram(2, "M02\n") + ","}), 0);
    EXPECT_EQ(state(1), 2);
    EXPECT_EQ(state(2), 0);
}

} // namespace
} // namespace xlate_test
