// Block transfers: records with CRC, ACK and NAK, the lists the controller keeps, and faults in
// the middle of a transfer.
#include <cstring>

#include "sim/cfloat.h"
#include "sim_fixture.h"

namespace
{

using namespace simtest;

// The example of the object format: G90, G01 X10.5 Y@3, #TI0.3 0, M02.
std::vector<std::uint8_t> example_program()
{
    // Four lines of 20 bytes each, 80 in all, with the opcode in the first byte of a line and
    // words low byte first. The tests for damaged objects count on these offsets: byte 20 is the
    // opcode of the second line and byte 44 the jump target of the third.
    return {0x02, 0x5A, 0, 0,    0,    0,    0, 0, 0,    0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0,
            0x01, 0x01, 0, 0x23, 0x1A, 0x04, 0, 0, 0x03, 0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0,
            0x09, 0,    0, 0,    0,    0,    0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x03, 0, 0, 0,
            0x11, 0,    0, 0,    0,    0,    0, 0, 0,    0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0};
}

// A single 20-byte line, different from the example in length and content, so that a slot filled
// with it beforehand shows whether a failed download touched it.
std::vector<std::uint8_t> other_program()
{
    std::vector<std::uint8_t> p(20, 0);
    p[0] = 0x11; // M02
    return p;
}

// The helpers look at the model and the log directly instead of asking over the line, so a check
// in the middle of a transfer does not disturb it.
class Transfers : public SimLine
{
protected:
    // Works on a copy of the model. A slot that does not exist and one that holds no bytes both
    // come back empty, which is why the delete check below accepts either.
    std::vector<std::uint8_t> program(int n)
    {
        const sim::Model m = ctl().snapshot();
        auto it = m.programs.find(n);
        return it == m.programs.end() ? std::vector<std::uint8_t>{} : it->second;
    }
    // Searches the whole log, not just its last entry, so later commands do not hide a note. A
    // match may also come from an earlier step of the same test.
    bool log_has(const std::string& note_part)
    {
        for (const auto& e : ctl().log())
            if (e.note.find(note_part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(Transfers, ProgramDownloadAndUploadRoundTrip)
{
    const auto prog = example_program();
    // The announcement names the program and its line count: program 5, 4 lines. The records may
    // follow only after this answer.
    ASSERT_EQ(ask("1A55,4"), "1A50\r");
    ASSERT_TRUE(send_list(prog));
    // Checked right after the last ACK without waiting, so the program has to be stored by then.
    // Its 80 bytes fill five records of 16 exactly.
    EXPECT_EQ(program(5), prog);

    ASSERT_EQ(ask("1A45"), "1A40\r");
    bool ok = false;
    EXPECT_EQ(receive_list(&ok), prog);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ask("102"), "102010490\r"); // back in command mode

    // The directory: 100 entries of base address, line count, word sum.
    ASSERT_EQ(ask("1A8"), "1A80\r");
    // 100 entries of three 4-byte words make the 1200 bytes expected here.
    const auto dir = receive_list(&ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(dir.size(), 1200u);
    // Copies the word out because the byte buffer is not guaranteed to be aligned for a 32-bit
    // read.
    auto word = [&](std::size_t i)
    {
        std::uint32_t w;
        std::memcpy(&w, dir.data() + 4 * i, 4);
        return w;
    };
    // Entry n starts at word 3 * n, so program 5 has its base at word 15 and its line count at
    // word 16. Word 13 is the line count of the unused program 4.
    EXPECT_EQ(word(3 * 5), 0x1000u);
    EXPECT_EQ(word(3 * 5 + 1), 4u);
    EXPECT_EQ(word(3 * 4 + 1), 0u);
    // An empty program slot uploads as an empty list.
    ASSERT_EQ(ask("1A47"), "1A40\r");
    // The header announces zero words, so no record follows it. Only the flag tells this empty
    // list from a failed transfer, which may also return no data.
    EXPECT_TRUE(receive_list(&ok).empty());
    EXPECT_TRUE(ok);
    // Deleting.
    EXPECT_EQ(ask("1815"), "1810\r");
    EXPECT_TRUE(program(5).empty());
}

TEST_F(Transfers, BadCrcAndInjectedNakAreRefusedAndResent)
{
    // Element 0 is the header and elements 1 to 5 carry the 80 bytes of the program. Fault indices
    // count the same way, from the header as 0.
    const auto recs = sim::make_list_records(example_program());
    ctl().inject(sim::Fault::record_nak(0));
    ASSERT_EQ(ask("1A55,4"), "1A50\r");
    EXPECT_EQ(send_record(recs[0]), sim::kNak); // injected
    // The injected fault strikes once, so the same header passes at the second try.
    EXPECT_EQ(send_record(recs[0]), sim::kAck);
    EXPECT_EQ(send_record(recs[1]), sim::kAck);
    sim::Record damaged = recs[2];
    // Flips one bit of the payload and leaves the CRC as it was, so the two no longer agree.
    damaged[5] ^= 0x40;
    EXPECT_EQ(send_record(damaged), sim::kNak); // CRC
    // A refused record does not advance the transfer: the controller still expects this one, and
    // the finished program has neither a gap nor a double.
    EXPECT_EQ(send_record(recs[2]), sim::kAck);
    for (std::size_t i = 3; i < recs.size(); ++i)
        EXPECT_EQ(send_record(recs[i]), sim::kAck);
    EXPECT_EQ(program(5), example_program());
    EXPECT_TRUE(log_has("CRC error"));
}

TEST_F(Transfers, UploadRecordWithBadCrcIsResentAfterNak)
{
    ctl().with_model([](sim::Model& m) { m.programs[3] = example_program(); });
    ctl().inject(sim::Fault::record_bad_crc(2));
    ASSERT_EQ(ask("1A43"), "1A40\r");
    std::string h = line.read_bytes(18, 1000ms);
    ASSERT_TRUE(sim::record_crc_ok(reinterpret_cast<const std::uint8_t*>(h.data())));
    // The upload moves on only when the tool answers: an ACK brings the next record, a NAK the
    // same one again.
    line.write(std::string(1, sim::kAck));
    std::string r1 = line.read_bytes(18, 1000ms);
    line.write(std::string(1, sim::kAck));
    std::string r2 = line.read_bytes(18, 1000ms);
    EXPECT_FALSE(sim::record_crc_ok(reinterpret_cast<const std::uint8_t*>(r2.data())));
    line.write(std::string(1, sim::kNak));
    std::string again = line.read_bytes(18, 1000ms);
    ASSERT_TRUE(sim::record_crc_ok(reinterpret_cast<const std::uint8_t*>(again.data())));
    // Compares the 16 payload bytes only. The two CRC bytes behind them are what the fault
    // damaged, so they differ between the tries.
    EXPECT_EQ(again.substr(0, 16), r2.substr(0, 16));
    const auto prog = example_program();
    // Record 2 is the second data record and therefore holds bytes 16 to 31 of the program.
    EXPECT_EQ(std::memcmp(again.data(), prog.data() + 16, 16), 0);
}

TEST_F(Transfers, CancelledUploadEndsWithTheResetCommand)
{
    ctl().with_model([](sim::Model& m) { m.programs[3] = example_program(); });
    ASSERT_EQ(ask("1A43"), "1A40\r");
    ASSERT_EQ(line.read_bytes(18, 1000ms).size(), 18u);
    // Repeated NAKs do not make the controller give up. It keeps offering the record until the
    // tool accepts it or sends a command.
    for (int i = 0; i < 4; ++i)
    {
        line.write(std::string(1, sim::kNak));
        ASSERT_EQ(line.read_bytes(18, 1000ms).size(), 18u); // the header again
    }
    // Sent where the controller waits for ACK or NAK. It has to be taken as a command and end the
    // upload, after which ordinary commands work again.
    EXPECT_EQ(ask("1C6"), "1C60\r");
    EXPECT_TRUE(log_has("abandoned: interrupted by a command"));
    EXPECT_EQ(ask("102"), "102010490\r");
}

TEST_F(Transfers, LineDeadInTheMiddleOfADownloadKeepsTheOldProgram)
{
    ctl().with_model([](sim::Model& m) { m.programs[5] = other_program(); });
    const auto recs = sim::make_list_records(example_program());
    ctl().inject(sim::Fault::cut_at_record(2));
    ASSERT_EQ(ask("1A55,4"), "1A50\r");
    EXPECT_EQ(send_record(recs[0]), sim::kAck);
    EXPECT_EQ(send_record(recs[1]), sim::kAck);
    // The wait is short because silence is the expected result, and send_record reports it as 0.
    EXPECT_EQ(send_record(recs[2], 150ms), 0); // no answer any more
    EXPECT_TRUE(ctl().line_dead());
    // The header and one data record were already accepted, yet the slot is unchanged: a download
    // replaces the program only once it is complete.
    EXPECT_EQ(program(5), other_program());
    // The line stays dead until it is restored. The next command must then be read as a command
    // and not as the rest of the record.
    ctl().restore_line();
    EXPECT_EQ(ask("102"), "102010490\r");
}

TEST_F(Transfers, LineDeadInTheMiddleOfAnUploadRecord)
{
    ctl().with_model([](sim::Model& m) { m.programs[3] = example_program(); });
    ctl().inject(sim::Fault::cut_at_record(1));
    ASSERT_EQ(ask("1A43"), "1A40\r");
    ASSERT_EQ(line.read_bytes(18, 1000ms).size(), 18u);
    line.write(std::string(1, sim::kAck));
    // The cut comes halfway through the record, so 9 of its 18 bytes arrive and the read ends by
    // its timeout.
    EXPECT_EQ(line.read_bytes(18, 150ms).size(), 9u);
    EXPECT_TRUE(ctl().line_dead());
}

TEST_F(Transfers, AbandonedDownloadTimesOutAndChangesNothing)
{
    ctl().with_model(
        [](sim::Model& m)
        {
            // The short record timeout lets the controller give up quickly. It must stay well
            // below the 1000 ms that the wait for the log entry allows.
            m.programs[5] = other_program();
            m.record_timeout_ms = 100;
        });
    const auto recs = sim::make_list_records(example_program());
    ASSERT_EQ(ask("1A55,4"), "1A50\r");
    EXPECT_EQ(send_record(recs[0]), sim::kAck);
    EXPECT_EQ(send_record(recs[1]), sim::kAck);
    // From here the tool sends nothing, and the silence alone has to end the transfer. The test
    // for an empty log must come first, since back() needs an entry.
    ASSERT_TRUE(ctl().wait_for([](const std::vector<sim::LogEntry>& l)
                               { return !l.empty() && l.back().note.find("abandoned") != std::string::npos; },
                               1000ms));
    EXPECT_EQ(program(5), other_program());
    EXPECT_EQ(ask("102"), "102010490\r");
}

TEST_F(Transfers, DamagedObjectIsRefusedWithAProgramFault)
{
    ctl().with_model([](sim::Model& m) { m.programs[5] = other_program(); });
    struct Case
    {
        const char* name;
        std::string announce;
        std::vector<std::uint8_t> bytes;
    };
    auto bad_opcode = example_program();
    bad_opcode[20] = 0x14;
    auto far_jump = example_program();
    const auto whole = example_program();
    // 76 bytes are 19 whole words but not a whole number of 20-byte lines, so the list can be sent
    // and only the check of the object can refuse it.
    const std::vector<std::uint8_t> short_object(whole.begin(), whole.end() - 4);
    far_jump[44] = 9; // jump target beyond the last line
    const Case cases[] = {
        {"lines differ from the announcement", "1A55,3", example_program()},
        {"not whole lines", "1A55,4", short_object},
        {"unknown opcode", "1A55,4", bad_opcode},
        {"jump past the end", "1A55,4", far_jump},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(ask(c.announce), "1A50\r") << c.name;
        // Every record is acknowledged even for a bad object, because the records themselves are
        // sound. The fault shows only when the list is complete.
        ASSERT_TRUE(send_list(c.bytes)) << c.name;
        EXPECT_EQ(ctl().pending_error(), sim::program_fault(5)) << c.name;
        // The literal pins the error number itself, so a change in program_fault cannot pass
        // unnoticed by altering both sides of the check above.
        EXPECT_EQ(ctl().pending_error(), 0x502008u) << c.name;
        EXPECT_EQ(program(5), other_program()) << c.name;
        // Clears the program fault before the next case, which would otherwise get its
        // announcement answered with the error status. An acknowledge would not be enough for this
        // kind of error.
        EXPECT_EQ(ask("1C6"), "1C60\r");
    }
}

TEST_F(Transfers, PositionListDownloadUploadAndRegisters)
{
    // 100 positions of four axes with 4 bytes each. Position 3 of the second axis, for example,
    // lies at byte 16 * 3 + 4 * 1 = 52.
    std::vector<std::uint8_t> list(1600);
    auto put = [&](int pos, int axis, double v)
    {
        const std::uint32_t w = sim::double_to_cfloat(v);
        std::memcpy(list.data() + 16 * pos + 4 * axis, &w, 4);
    };
    for (int p = 0; p < 100; ++p)
        for (int a = 0; a < 4; ++a)
            put(p, a, 65536.0);
    put(0, 0, 12.5);
    put(3, 1, -40.25);
    ASSERT_EQ(ask("1A7"), "1A70\r");
    ASSERT_TRUE(send_list(list));
    // Selects position 0, and the reads that follow refer to the selected position. The same holds
    // for the write of 17.5 below, which changes position 3 on the second axis.
    EXPECT_EQ(ask("1900"), "1900\r");
    EXPECT_EQ(ask("191"), "191012.50\r");
    EXPECT_EQ(ask("1903"), "1900\r");
    EXPECT_EQ(ask("291"), "2910-40.25\r");
    EXPECT_EQ(ask("29217.5"), "2920\r");
    ASSERT_EQ(ask("1A6"), "1A60\r");
    bool ok = false;
    const auto up = receive_list(&ok);
    ASSERT_TRUE(ok);
    // Brings the expected list in line with the value written by command, so that the comparison
    // also proves the other 399 values unchanged.
    put(3, 1, 17.5);
    EXPECT_EQ(up, list);
}

TEST_F(Transfers, TraceConfigurationThenMeasurementDump)
{
    // n = 2 variables (ids 100, 101), configuration word mode 0 interval 1, trigger 0, threshold 0.
    const std::uint32_t cfg[] = {2, 100, 101, 0x00010000, 0, 0x80000000};
    std::vector<std::uint8_t> bytes(sizeof cfg);
    std::memcpy(bytes.data(), cfg, sizeof cfg);
    ASSERT_EQ(ask("1B80"), "1B80\r");
    ASSERT_TRUE(send_list(bytes));
    EXPECT_EQ(ask("1B90"), "1B90\r");
    // Start and stop follow each other directly, so the number of samples depends on timing and
    // the checks below take it from the dump.
    EXPECT_EQ(ask("1B91"), "1B90\r");
    EXPECT_EQ(ask("1B92"), "1B90\r");
    ASSERT_EQ(ask("1B81"), "1B80\r");
    bool ok = false;
    const auto dump = receive_list(&ok);
    ASSERT_TRUE(ok);
    std::vector<std::uint32_t> w(dump.size() / 4);
    std::memcpy(w.data(), dump.data(), w.size() * 4);
    ASSERT_GE(w.size(), 7u);
    EXPECT_EQ(w[0], 2u);
    EXPECT_EQ(w[1], 100u);
    EXPECT_EQ(w[2], 101u);
    EXPECT_EQ(w[3], 0x00010000u);
    // The interval 1 in the upper half of the configuration word comes back as 1 ms, in the
    // controller's own float format.
    EXPECT_EQ(w[6], sim::double_to_cfloat(0.001)); // sampling time in seconds
    // started and stopped at once: the samples of that moment
    EXPECT_GE(w[7], 1u);
    // Eight words come before the samples when there are two variables, and each sample adds one
    // word per variable.
    EXPECT_EQ(w.size(), 8u + w[7] * 2);
    // Axis U does not exist.
    EXPECT_EQ(ask("8B81"), "8B84\r");
}

TEST_F(Transfers, MasterFirmwareBlocksThenRestart)
{
    ctl().with_model([](sim::Model& m) { m.restart_ms = 20; });
    // Status 4 refuses the block while the loader is closed. The same command is accepted after
    // the sequence below.
    EXPECT_EQ(ask("1A1"), "1A14\r"); // no loader yet
    ASSERT_EQ(ask("1FC00000000"), "1FC0\r");
    ASSERT_EQ(ask("1F4"), "1F40\r");
    ASSERT_EQ(ask("1FC0,0"), "1FC0\r");
    ASSERT_EQ(ask("1FE"), "1FE0\r");
    // Two blocks: 5 words (two records), then the last block with 3 words and the image sum.
    std::vector<std::uint8_t> p1(20), p2(12);
    // The image sum adds up the payload bytes of both blocks, not their headers: 1330 for the
    // first and 2466 for the second, 3796 together.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < p1.size(); ++i)
        sum += p1[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < p2.size(); ++i)
        sum += p2[i] = static_cast<std::uint8_t>(200 + i);
    // Every block needs its own announcement and header. The sum is captured by reference and goes
    // only into the last header, so it must be complete before that block is sent.
    auto block = [&](const std::vector<std::uint8_t>& payload, bool last)
    {
        std::uint8_t h[16] = {};
        const std::uint32_t words = static_cast<std::uint32_t>(payload.size() / 4);
        const std::uint32_t end = last ? 1 : 0;
        std::memcpy(h + 4, &end, 4);
        std::memcpy(h + 8, &words, 4);
        if (last)
            std::memcpy(h + 12, &sum, 4);
        ASSERT_EQ(ask("1A1"), "1A10\r");
        ASSERT_EQ(send_record(sim::make_record(h, 16)), sim::kAck);
        // The last record of a block may be short: the 20 bytes of the first block go out as 16
        // and 4.
        for (std::size_t off = 0; off < payload.size(); off += 16)
            ASSERT_EQ(send_record(sim::make_record(payload.data() + off,
                                                   std::min<std::size_t>(16, payload.size() - off))),
                      sim::kAck);
    };
    block(p1, false);
    block(p2, true);
    const sim::Model m = ctl().snapshot();
    EXPECT_TRUE(m.image_sum_ok);
    // 20 bytes take two records and 12 take one, so three times 16 bytes are kept.
    EXPECT_EQ(m.master_image.size(), 48u) << "whole records, padding included";
    EXPECT_TRUE(log_has("image complete, sum correct"));
    // The new firmware boots: silent for a moment, then answering at 9600 without the loader.
    line.set_line({9600, 'e'});
    // The refusal shows that the restart closed the loader which the commands above had opened.
    EXPECT_EQ(ask_after_restart("1A1"), "1A14\r");
}

TEST_F(Transfers, FieldbusLoaderChecksum)
{
    ctl().with_model(
        [](sim::Model& m)
        {
            m.found.slot[1] = sim::kFieldbusCanOpen;
            // Keeps the configured rack equal to the one found, as a difference between them
            // raises an error at a restart.
            m.configured = m.found;
        });
    EXPECT_EQ(ask("F200010"), "F204\r"); // before the loader starts
    ASSERT_EQ(ask("F171"), "F170\r");
    ASSERT_EQ(ask("F19"), "F190\r");
    ASSERT_EQ(ask("F200010"), "F200\r");
    // The checksum runs over 0x7FFF bytes, where those not written count as 0xFF. Only four are
    // written here, so the rest enter the sum in one product.
    unsigned sum = 0xFF * (0x7FFF - 4);
    for (const char* b : {"12", "34", "56", "78"})
    {
        ASSERT_EQ(ask(std::string("F22") + b), "F220\r");
        sum += static_cast<unsigned>(std::stoul(b, nullptr, 16));
    }
    char expect[16];
    // The answer is the two's complement of the sum's low byte. Here the unwritten bytes give 0x05
    // and the four written ones 0x14, so the sum ends in 0x19 and the answer is E7.
    std::snprintf(expect, sizeof expect, "F1D0%X\r", (0u - sum) & 0xFF);
    EXPECT_EQ(ask("F1D"), expect);
}

} // namespace

// The loader of a controller without usable firmware: it takes blocks without being opened,
// keeps answering 0x50 after an image with a wrong sum, and boots a sound image with its version.
TEST_F(Transfers, LoaderBootsOnlyASoundImage)
{
    ctl().with_model(
        [](sim::Model& m)
        {
            m.restart_ms = 20;
            m.no_firmware = true;
        });
    // Sends a complete image as one block of 16 bytes, marked as the last. The stated sum is a
    // parameter so that the same image can be sent with a wrong and with a correct one.
    auto image = [&](std::uint32_t statedSum)
    {
        std::vector<std::uint8_t> p(16);
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] = static_cast<std::uint8_t>(3 * i + 1);
        // The version stands low byte first and comes back as the final 0493 of the answer to 102
        // once the image has booted.
        std::uint8_t h[16] = {0x93, 0x04, 'M', 'Q'}; // version word 0x0493
        const std::uint32_t last = 1, words = 4;
        std::memcpy(h + 4, &last, 4);
        std::memcpy(h + 8, &words, 4);
        std::memcpy(h + 12, &statedSum, 4);
        ASSERT_EQ(ask("1A1"), "1A10\r") << "the loader takes blocks without 0xF4";
        ASSERT_EQ(send_record(sim::make_record(h, 16)), sim::kAck);
        ASSERT_EQ(send_record(sim::make_record(p.data(), 16)), sim::kAck);
    };
    auto answer_after_restart = [&](const char* cmd)
    {
        // A restart brings the controller back at 9600 while the fixture began at 115200. The
        // second image is therefore sent at 9600 as well.
        line.set_line({9600, 'e'});
        return ask_after_restart(cmd);
    };
    EXPECT_EQ(ask("102"), "102050\r");
    // The bytes 1, 4, 7 up to 46 add up to 376, so 12345 is certain to be wrong.
    image(12345);
    EXPECT_TRUE(log_has("sum WRONG"));
    EXPECT_EQ(answer_after_restart("102"), "102050\r") << "still the loader";
    // the loader switches its rate, as the download needs
    EXPECT_EQ(ask("1FA0"), "1FA0\r");

    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 16; ++i)
        sum += static_cast<std::uint32_t>(3 * i + 1);
    image(sum);
    EXPECT_EQ(answer_after_restart("102"), "102010493\r") << "booted with the image's version";
    const sim::Model m = ctl().snapshot();
    EXPECT_FALSE(m.no_firmware);
    // The count includes the image that was refused for its sum.
    EXPECT_EQ(m.images_received, 2);
}
