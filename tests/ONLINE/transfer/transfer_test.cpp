// Block transfers, the program status file and the project download's controller steps, against
// the simulated controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "framework/globals.h"
#include "HAUPTFST/services/ladendlg.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/blocktransfer.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/projekt_download.h"
#include "project/projekt_download_cmd.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "sim_session.h"

namespace
{

bool exists(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Takes only the hex digits, so separators in the log text do not matter, and pairs them up; a
// single digit left at the end is dropped.
std::vector<std::uint8_t> hex_bytes(const std::string& hex)
{
    std::vector<std::uint8_t> b;
    std::string digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        b.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return b;
}

// Records the controller received (header first), with the answer it gave.
std::vector<sim::LogEntry> records(const std::vector<sim::LogEntry>& log)
{
    std::vector<sim::LogEntry> r;
    // With empty entries left out, index 0 is the header and index n is the n-th data record sent,
    // repeats included.
    for (const auto& e : log)
        if (e.kind == sim::LogKind::Record && !e.text.empty())
            r.push_back(e);
    return r;
}
} // namespace

// ---- records and their CRC ----------------------------------------------------------------------------

TEST(TransferRecordTest, HeaderAndPadding)
{
    // The word count sits in bytes 8 to 11, low byte first: 0x01020309 puts 0x09 in byte 8 and
    // 0x01 in byte 11. The loop checks that the other twelve bytes are zero.
    const TransferRecord h = TransferMakeHeader(0x01020309);
    for (int i = 0; i < 16; ++i)
    {
        if (i < 8 || i > 11)
        {
            EXPECT_EQ(h.bytes[i], 0) << i;
        }
    }
    EXPECT_EQ(h.bytes[8], 0x09);
    EXPECT_EQ(h.bytes[11], 0x01);
    EXPECT_EQ(TransferHeaderWords(h.bytes), 0x01020309u);
    // Both counts round up: 33 bytes need 9 words of four bytes and 3 records of sixteen.
    EXPECT_EQ(TransferWordCount(33), 9);
    EXPECT_EQ(TransferRecordCount(33), 3);
    const unsigned char one = 0xAB;
    const TransferRecord last = TransferMakeRecord(&one, 1);
    EXPECT_EQ(last.bytes[0], 0xAB);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(last.bytes[i], 0);
    // The copy keeps the CRC made for the original bytes, so changing a single padding byte must
    // make the check fail.
    TransferRecord broken = last;
    broken.bytes[3] = 1;
    EXPECT_FALSE(TransferRecordCrcOk(broken.bytes));
}

TEST(TransferRecordTest, UploadBufferAcrossChunks)
{
    OQMCDaten d;
    // Ten bytes more than one chunk force a second one. The values repeat every 251 bytes, a
    // prime, so the pattern does not line up with a chunk size that is a power of two and a read
    // from the wrong chunk shows.
    for (int i = 0; i < OQMCDaten::kChunk + 10; ++i)
        ASSERT_EQ(d.AppendByte(static_cast<unsigned char>(i % 251)), 0);
    char c = 0;
    ASSERT_EQ(d.GetByte(OQMCDaten::kChunk + 3, c), 0);
    EXPECT_EQ(static_cast<unsigned char>(c), (OQMCDaten::kChunk + 3) % 251);
    // The last valid index is kChunk + 9; the first one past it is reported with 1.
    EXPECT_EQ(d.GetByte(OQMCDaten::kChunk + 10, c), 1);
}

TEST(ProgramStatusFileTest, ReadsFourHundredBytesOrNothing)
{
    char tmpl[] = "/tmp/tam_sts_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string path = std::string(tmpl) + "/PROG.STS";
    std::vector<std::uint8_t> b(404, 0);
    b[4 * 3] = 2;
    // The values are signed with the low byte first, so 0x80 in the fourth byte sets the sign of
    // entry 99.
    b[4 * 99 + 3] = 0x80; // negative
    b[400] = 7;           // beyond 400 bytes: ignored
    ASSERT_TRUE(WriteBytes(path, b));
    std::int32_t st[100];
    ASSERT_EQ(ReadProgramStatusValues(path.c_str(), st), 1);
    EXPECT_EQ(st[3], 2);
    EXPECT_LT(st[99], 0);
    b.resize(399);
    ASSERT_TRUE(WriteBytes(path, b));
    EXPECT_EQ(ReadProgramStatusValues(path.c_str(), st), 0);
    // A file one byte short is not read in part: the entry that held 2 after the first call is
    // zero again, so no old status survives a failed read.
    EXPECT_EQ(st[3], 0);
    EXPECT_EQ(ReadProgramStatusValues((std::string(tmpl) + "/none").c_str(), st), 0);
    // rmdir removes only an empty folder, so the file has to go first.
    std::remove(path.c_str());
    ::rmdir(tmpl);
}

// ---- against the simulated controller ------------------------------------------------------------------

class TransferSim : public SessionSuite
{
protected:
    static void SetUpTestSuite()
    {
        SessionSuite::SetUpTestSuite();
        // No project here: the programs are the files of the session folder.
        OnlineSetProjectProgramLookup(nullptr);
        // Program uploads turn the lines back into text with the compiler library.
        LoadRecompiler();
    }
    // SetUpTestSuite took away the project program lookup, a setting that outlives this suite, so
    // the project's transfer commands are installed again for suites that run later.
    static void TearDownTestSuite()
    {
        SessionSuite::TearDownTestSuite();
        PrjInstallTransferCommands();
    }
    // Brings the shared controller back to a known state: no faults, a live line, no pending error
    // and no programs. The log is cleared last, so a case sees only its own commands. Positions,
    // parameters and the files in the session folder are not reset.
    void SetUp() override
    {
        ASSERT_TRUE(s_session && s_session->ok()) << "online with the simulated controller";
        sim().clear_faults();
        sim().restore_line();
        sim().with_model(
            [](sim::Model& m)
            {
                m.pending_error = 0;
                m.programs.clear();
            });
        sim().clear_log();
    }
    PDCcKAchsenSteuern* d() { return o()->Domain(); }
    std::string file(const std::string& name) { return s_session->path(name); }
    // Returns a copy of what the controller holds under the number, or an empty vector if there is
    // nothing. It uses find because operator[] would create the program just by asking for it.
    std::vector<std::uint8_t> program(int n)
    {
        return sim().with_model(
            [n](sim::Model& m)
            {
                auto it = m.programs.find(n);
                return it == m.programs.end() ? std::vector<std::uint8_t>() : it->second;
            });
    }
};

TEST_F(TransferSim, ListOfThirtyThreeBytesGoesAsHeaderAndThreePaddedRecords)
{
    std::vector<std::uint8_t> bytes(33);
    for (int i = 0; i < 33; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
    ASSERT_TRUE(WriteBytes(file("trace.lst"), bytes));
    ASSERT_EQ(o()->DownloadList(-6, file("trace.lst").c_str()), 0);
    const auto recs = records(sim().log());
    ASSERT_EQ(recs.size(), 4u);
    const auto head = hex_bytes(recs[0].text);
    // Sixteen bytes of data and two of CRC.
    ASSERT_EQ(head.size(), 18u);
    EXPECT_EQ(head[8], 9);
    const auto last = hex_bytes(recs[3].text);
    ASSERT_EQ(last.size(), 18u);
    // The third data record begins at index 32 of the file, which holds 33, the last byte; the
    // other fifteen are padding.
    EXPECT_EQ(last[0], 33);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(last[static_cast<std::size_t>(i)], 0) << i;
    const auto config = sim().with_model([](sim::Model& m) { return m.axes[0].trace.config; });
    ASSERT_EQ(config.size(), 9u);
    // The controller puts the bytes together into nine words. The ninth is made of 33 and three
    // padding zeros, so it reads 33.
    EXPECT_EQ(config[8], 33u);
    const auto cmds = sim().commands();
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), "1B80"), cmds.end());
    EXPECT_EQ(cmds.back(), "1B90");
}

TEST_F(TransferSim, ProgramDownloadAndUploadAgree)
{
    ASSERT_TRUE(LoadRecompiler());
    const auto obj = MakeProgramObject(40);
    ASSERT_TRUE(WriteBytes(file("prg05.ob5"), obj));
    ASSERT_EQ(o()->DownloadList(5, file("prg05.ob5").c_str()), 0);
    EXPECT_EQ(program(5), obj);
    const auto cmds = sim().commands();
    // The command is 1A5, then the program number, a comma and the number of lines: program 5 with
    // 40 lines plus the closing M30 gives "1A55,41".
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), "1A55,41"), cmds.end());

    GwString text;
    ASSERT_EQ(o()->UploadList(5, text), 0);
    EXPECT_TRUE(text.starts_with("N000 G01 X0\n")) << text.c_str();
    EXPECT_TRUE(text.contains("N039 G01 X3.9\n") || text.contains("N039 G01 X390\n")) << text.c_str();
    EXPECT_TRUE(text.ends_with("N040 M30\n")) << text.c_str();
}

// A data record is sent at most ten times in all. Three refusals mean 4 sends and nine mean 10,
// both successful; the tenth refusal uses up the last send, and the download returns 1.
TEST_F(TransferSim, NakMakesTheRecordGoAgainUpToTenSends)
{
    const auto obj = MakeProgramObject(10);
    ASSERT_TRUE(WriteBytes(file("prg07.ob5"), obj));
    struct Case
    {
        int naks;
        int result;
    } cases[] = {{3, 0}, {9, 0}, {10, 1}};
    for (const auto& c : cases)
    {
        // Removes the program stored by the case before, since the check below takes an empty
        // program 7 as the sign of a failed download.
        sim().with_model([](sim::Model& m) { m.programs.clear(); });
        sim().clear_faults();
        sim().clear_log();
        sim().inject(sim::Fault::record_nak(2, c.naks));
        EXPECT_EQ(o()->DownloadList(7, file("prg07.ob5").c_str()), c.result) << c.naks;
        const auto recs = records(sim().log());
        // Index 2 is the first send of the refused record, as the header is 0. A repeat carries
        // the same bytes, so counting equal texts counts the sends.
        const auto sends = std::count_if(recs.begin(), recs.end(),
                                         [&](const sim::LogEntry& e) { return e.text == recs[2].text; });
        EXPECT_EQ(sends, std::min(c.naks + 1, 10)) << c.naks;
        EXPECT_EQ(program(7).empty(), c.result != 0) << c.naks;
        if (c.result != 0)
        {
            EXPECT_EQ(o()->LastCommand().status, c.result);
        }
        // let the controller drop what it still waits for
        sim().restore_line();
    }
}

// Unlike a data record, the header gets no second try: one NAK ends the download with 1.
TEST_F(TransferSim, NakOnTheHeaderEndsTheDownloadWithoutSendingItAgain)
{
    const auto obj = MakeProgramObject(10);
    ASSERT_TRUE(WriteBytes(file("prg07.ob5"), obj));
    sim().with_model([](sim::Model& m) { m.programs.clear(); });
    sim().clear_log();
    sim().inject(sim::Fault::record_nak(0, 1));
    EXPECT_EQ(o()->DownloadList(7, file("prg07.ob5").c_str()), 1);
    const auto recs = records(sim().log());
    ASSERT_EQ(recs.size(), 1u); // the header, once, and no data record
    EXPECT_EQ(recs[0].reply, "NAK");
    EXPECT_TRUE(program(7).empty());
    EXPECT_EQ(o()->LastCommand().status, 1);
    sim().restore_line();
    // the next download goes through
    sim().clear_faults();
    EXPECT_EQ(o()->DownloadList(7, file("prg07.ob5").c_str()), 0);
    EXPECT_EQ(program(7), obj);
}

// The two cases differ in their result: a file that cannot be found is an error, while an empty
// one returns 0 without a 1A5 command reaching the controller.
TEST_F(TransferSim, MissingObjectFileIsAFailureAndEmptyOneSendsNothing)
{
    EXPECT_NE(o()->DownloadList(3, file("nothing.ob5").c_str()), 0);
    ASSERT_TRUE(WriteBytes(file("empty.ob5"), {}));
    sim().clear_log();
    EXPECT_EQ(o()->DownloadList(3, file("empty.ob5").c_str()), 0);
    for (const auto& c : sim().commands())
        EXPECT_NE(c.substr(0, 3), "1A5") << c;
}

TEST_F(TransferSim, LineDeadInTheMiddleOfAProgramDownload)
{
    const auto old = MakeProgramObject(3);
    sim().with_model([&](sim::Model& m) { m.programs[4] = old; });
    ASSERT_TRUE(WriteBytes(file("prg04.ob5"), MakeProgramObject(30)));
    sim().inject(sim::Fault::cut_at_record(3));
    const int st = o()->DownloadList(4, file("prg04.ob5").c_str());
    EXPECT_EQ(st, -1);
    EXPECT_EQ(o()->LastCommand().status, -1) << "kept for the report of the last command";
    // The controller replaces a program only when the new one has arrived whole, so the three-line
    // program is still there after the cut.
    EXPECT_EQ(program(4), old) << "the controller keeps what it held";
}

TEST_F(TransferSim, LineDeadInTheMiddleOfAnUploadLeavesNoFile)
{
    sim().with_model([](sim::Model& m) { m.programs[6] = MakeProgramObject(30); });
    const std::string tmp = TransferTempFile(6).c_str();
    // A file left by an earlier upload would make the checks below fail, so it is removed first.
    std::remove(tmp.c_str());
    sim().inject(sim::Fault::cut_at_record(4));
    // Filled beforehand to show that a failed upload empties the caller's text instead of leaving
    // it alone.
    GwString text = "before";
    EXPECT_NE(o()->UploadList(6, text), 0);
    EXPECT_TRUE(text.is_empty());
    EXPECT_FALSE(exists(tmp));
    EXPECT_FALSE(exists(tmp + ".part"));
}

TEST_F(TransferSim, BadCrcFromTheControllerIsAskedAgain)
{
    const auto obj = MakeProgramObject(12);
    sim().with_model([&](sim::Model& m) { m.programs[8] = obj; });
    sim().inject(sim::Fault::record_bad_crc(2, 2));
    GwString text;
    ASSERT_EQ(o()->UploadList(8, text), 0);
    // After a successful upload the temporary file stays and holds the raw object, so it can be
    // compared byte for byte, which the recompiled text would not allow.
    EXPECT_EQ(ReadBytes(TransferTempFile(8).c_str()), obj);
}

TEST_F(TransferSim, PositionListUploadGivesRows)
{
    sim().with_model(
        [](sim::Model& m)
        {
            for (auto& p : m.positions)
                p = {0x10000000, 0x10000000, 0x10000000, 0x10000000};
        });
    GwString text;
    ASSERT_EQ(o()->UploadList(-1, text), 0);
    // A stored 0x10000000 is written as 65536.00. The list has one row for each of the 100
    // positions, numbered 0 to 99.
    EXPECT_TRUE(text.starts_with("0,POS0,65536.00,65536.00,65536.00,65536.00,\n")) << text.c_str();
    EXPECT_TRUE(text.contains("99,POS99,"));
}

TEST_F(TransferSim, DownloadSequenceInOrder)
{
    // What the project download runs on the controller side, step by step.
    sim().with_model(
        [](sim::Model& m)
        {
            m.programs[2] = MakeProgramObject(5);
            m.programs[11] = MakeProgramObject(50);
        });
    std::vector<std::uint8_t> sts(400, 0);
    sts[4 * 1] = 1;
    ASSERT_TRUE(WriteBytes(file("PROG.STS"), sts));
    // Program 1 counts as part of the project because this file exists; its content plays no role
    // here.
    ASSERT_TRUE(WriteBytes(file("prog_01.din"), {'x'}));
    ASSERT_TRUE(WriteBytes(file("prg01.ob5"), MakeProgramObject(4)));
    // 100 positions with four values of four bytes each make 1600 bytes.
    ASSERT_TRUE(WriteBytes(file("poslist.ob5"), std::vector<std::uint8_t>(1600, 0)));
    sim().clear_log();

    // The steps do not share one success value: the configuration check, the error reset and the
    // status return 1, while clearing the programs and the list downloads return 0.
    ASSERT_EQ(o()->CheckConfigChanged(), 1);
    EXPECT_EQ(o()->IsConfigChanged(), 0);
    ASSERT_EQ(o()->ClearControllerPrograms(), 0);
    ASSERT_EQ(o()->DownloadList(-1, file("poslist.ob5").c_str()), 0);
    ASSERT_EQ(o()->DownloadList(1, file("prg01.ob5").c_str()), 0);
    ASSERT_EQ(o()->ResetControllerError(), 1);
    ASSERT_EQ(o()->SendProgramStatus(), 1);

    std::vector<std::string> cmds;
    // These commands are left out of the comparison, so the test does not fix how often or where
    // they are sent.
    for (const auto& c : sim().commands())
        if (c != "102" && c != "1C0" && c.substr(0, 3) != "1FD")
            cmds.push_back(c);
    // 1812 and 18111 delete programs 2 and 11, and 1A51,5 announces program 1 with its 4 lines
    // plus M30. The 2 in 1D8512,2 has just bit 1 set, and program 1 is the only one that PROG.STS
    // marks.
    const std::vector<std::string> expected = {"100",      "101",      "105",      "108",      "1A8",
                                               "1812",     "18111",    "1A7",      "1A51,5",   "1DB",
                                               "1C2",      "1D7512",   "1D7513",   "1D7514",   "1D7515",
                                               "1D8512,2", "1D8513,0", "1D8514,0", "1D8515,0", "1D8516,431"};
    EXPECT_EQ(cmds, expected);
    EXPECT_EQ(program(1), MakeProgramObject(4));
    EXPECT_TRUE(program(2).empty());
    EXPECT_TRUE(program(11).empty());
}

TEST_F(TransferSim, RefusedProgramStopsBeforeTheStatusMask)
{
    // A program the controller refuses leaves error class 0x2008 pending: never acknowledged.
    std::vector<std::uint8_t> bad(20, 0);
    bad[0] = 0x7F; // no such opcode
    ASSERT_TRUE(WriteBytes(file("prg09.ob5"), bad));
    o()->DownloadList(9, file("prg09.ob5").c_str());
    // The mask drops the digits that vary, such as a program number in the upper bits, and keeps
    // the error class: 0x00402008 & 0xF00F is 0x2008.
    EXPECT_EQ(sim().pending_error() & 0xF00F, 0x2008u);
    sim().clear_log();
    // The result 0 tells the caller to stop; the error stays pending because the acknowledging 1C2
    // is not sent.
    EXPECT_EQ(o()->ResetControllerError(), 0);
    for (const auto& c : sim().commands())
        EXPECT_NE(c, "1C2");
}

TEST_F(TransferSim, ProgramStatusFileMarksOnlyProgramsOfTheProject)
{
    std::vector<std::uint8_t> sts(400, 0);
    sts[4 * 3] = 2;
    sts[4 * 12] = 1;
    sts[4 * 20] = 9; // the project has no program 20
    ASSERT_TRUE(WriteBytes(file("PROG.STS"), sts));
    for (int n : {3, 12})
        ASSERT_TRUE(WriteBytes(file(GwString::format("prog_%02d.din", n).c_str()), {'x'}));
    GwCore* list = gw_create(GwSCROLLEDLIST_CLASS, "SL_SORTIERLISTE", nullptr);
    ASSERT_NE(list, nullptr);
    for (const char* row : {"03", "12", "20"})
        list->add_item(row);
    auto* sl = static_cast<GwScrolledList*>(list);
    struct Case
    {
        // The same file is read under three firmware versions: at 0x461 both status 1 and status 2
        // mark a program, at 0x465 only status 2 does, and at 0x470 neither. Program 20 is left
        // out each time, as it has no prog_20.din.
        int firmware;
        const char* marked;
    } cases[] = {{0x461, "3, 12"}, {0x465, "3"}, {0x470, ""}};
    const ControllerInfo kept = o()->Info();
    for (const auto& c : cases)
    {
        const_cast<ControllerInfo&>(o()->Info()).slotVersion[0] = c.firmware;
        EXPECT_STREQ(o()->ReadProgramStatusFile(sl).c_str(), c.marked) << std::hex << c.firmware;
    }
    // The session is shared by the suite, so the whole info is put back; otherwise later cases
    // would run with the last firmware version tried here.
    const_cast<ControllerInfo&>(o()->Info()) = kept;
    delete list;
}

TEST_F(TransferSim, RebuildProgramMemoryKeepsTheSoundPrograms)
{
    const auto p1 = MakeProgramObject(6), p4 = MakeProgramObject(8), p9 = MakeProgramObject(3);
    sim().with_model(
        [&](sim::Model& m)
        {
            m.programs[1] = p1;
            m.programs[4] = p4;
            m.programs[9] = p9;
        });
    // The program number sits from bit 20 upwards, so this raises 0x00402008: class 0x2008 for
    // program 4.
    sim().raise_error(0x2008 | (4u << 20));
    sim().clear_log();
    EXPECT_EQ(d()->RebuildProgramMemoryFrom(4), 0);
    std::vector<std::string> lists;
    for (const auto& c : sim().commands())
        if (c.substr(0, 3) == "1A4" || c.substr(0, 3) == "1A5" || c.substr(0, 2) == "18")
            lists.push_back(c);
    // Programs 1 and 9 are first read into temporary files, then all three are deleted, then the
    // two are sent back with 6 + 1 and 3 + 1 lines. Program 4, named as the faulty one, is not
    // read at all. Reading must come before deleting, as the controller holds the only copy.
    const std::vector<std::string> expected = {"1A41", "1A49", "1811", "1814", "1819", "1A51,7", "1A59,4"};
    EXPECT_EQ(lists, expected);
    EXPECT_EQ(program(1), p1);
    EXPECT_EQ(program(9), p9);
    EXPECT_TRUE(program(4).empty()) << "the project does not have program 4";
    EXPECT_FALSE(exists(pf::program_dir() + "/LISTE1.TMP"));
}

TEST_F(TransferSim, StopInTheBusyWindowCancelsBothWays)
{
    // The busy window tells its stop button from its close button by their texts.
    G_op_TextMgr = new OTextManager("DF_TEXTMANAGER_1", TestFrame());
    auto* busy = new GwVwLadenStatusDlg("DF_DOWNLOAD", TestFrame());
    ASSERT_TRUE(busy->HasCore());
    busy->Core()->show();
    busy->ShowCancelButton();
    // The stop is pressed before a transfer starts. The window remembers it as -5, and both
    // transfers below return that same code.
    busy->Activate(nullptr, nullptr, GwUD()); // the user presses stop
    ASSERT_EQ(busy->StopCode(), -5);

    const auto old = MakeProgramObject(2);
    sim().with_model([&](sim::Model& m) { m.programs[12] = old; });
    ASSERT_TRUE(WriteBytes(file("prg12.ob5"), MakeProgramObject(60)));
    EXPECT_EQ(d()->DownloadList(12, file("prg12.ob5").c_str(), busy), -5);
    EXPECT_EQ(program(12), old);

    sim().with_model([](sim::Model& m) { m.programs[13] = MakeProgramObject(60); });
    const std::string tmp = TransferTempFile(13).c_str();
    std::remove(tmp.c_str());
    GwString text;
    EXPECT_EQ(d()->UploadList(13, text, busy), -5);
    EXPECT_FALSE(exists(tmp));
    const auto cmds = sim().commands();
    // Only the upload sends 1C6, since there the controller is the sender; the stopped download
    // adds none, so the count for both is one.
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "1C6"), 1) << "the controller was told to stop sending";

    // The line is usable at once.
    unsigned long v = 0;
    // A plain query straight after the cancelled upload would fail if leftover records were still
    // arriving on the line.
    EXPECT_EQ(o()->QueryValues(0x02, nullptr, &v, 1, 1, 1, 0), 0);
    // The window goes before the text manager it takes its button texts from, and the global is
    // cleared so that later cases do not find a deleted object.
    delete busy;
    delete G_op_TextMgr;
    G_op_TextMgr = nullptr;
}
