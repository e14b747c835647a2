// Firmware files judged before anything is sent: every image the download can send to its end
// passes, whatever its headers' first bytes and sum fields hold; only the images it could not
// finish are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ONLINE/link/wire/firmware_file.h"

namespace
{
std::string fixture(const char* name)
{
    return std::string(TAM_SOURCE_DIR "/tests/data/firmware/") + name;
}

struct FileCase
{
    const char* file;
    FirmwareTarget target;
    FirmwareFault fault;
    int line = 0;
};

class FirmwareFiles : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(FirmwareFiles, AreJudgedWhole)
{
    const FileCase& c = GetParam();
    const FirmwareCheck r = CheckFirmwareFile(fixture(c.file), c.target);
    EXPECT_EQ(r.fault, c.fault) << c.file;
    EXPECT_EQ(r.line, c.line) << c.file;
    // every refusal but the unreadable file (its own box) has a reason to show
    EXPECT_EQ(FirmwareFaultTextNumber(r.fault) != 0,
              c.fault != FirmwareFault::None && c.fault != FirmwareFault::Unreadable);
}

using T = FirmwareTarget;
using F = FirmwareFault;
INSTANTIATE_TEST_SUITE_P(
    GoodAndDamaged, FirmwareFiles,
    ::testing::Values(
        FileCase{"QMC400.FSH", T::Master, F::None}, FileCase{"QMC400S.FSH", T::Slave, F::None},
        FileCase{"single-block.FSH", T::Master, F::None},
        // the last block's payload ends early: the rest goes out as zeros
        FileCase{"short-last-payload.FSH", T::Master, F::None}, FileCase{"CANOPEN.HEX", T::CanOpen, F::None},
        FileCase{"DEVNET.HEX", T::DeviceNet, F::None}, FileCase{"lf-only.HEX", T::CanOpen, F::None},
        FileCase{"no-last-block.FSH", T::Master, F::NoLastBlock}, FileCase{"empty.FSH", T::Master, F::Empty},
        FileCase{"empty.FSH", T::CanOpen, F::Empty}, FileCase{"missing.FSH", T::Master, F::Unreadable},
        // an empty line before the last data lines would end the image there
        FileCase{"blank-lines.HEX", T::CanOpen, F::DataCutShort, 2},
        FileCase{"not-hex.HEX", T::CanOpen, F::BadDataLine, 1},
        FileCase{"cut-short.HEX", T::CanOpen, F::BadDataLine, 2}),
    [](const ::testing::TestParamInfo<FileCase>& i)
    {
        std::string n = std::string(i.param.file) + "_" + std::to_string(static_cast<int>(i.param.target));
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

std::vector<std::uint8_t> header(std::uint32_t end, std::uint32_t words,
                                 std::initializer_list<int> first = {})
{
    std::vector<std::uint8_t> h(16, 0);
    std::size_t i = 0;
    for (int b : first)
        h[i++] = static_cast<std::uint8_t>(b);
    for (int k = 0; k < 4; ++k)
    {
        h[4 + k] = static_cast<std::uint8_t>(end >> (8 * k));
        h[8 + k] = static_cast<std::uint8_t>(words >> (8 * k));
    }
    return h;
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FirmwareImages, BlockImagesThatTheDownloadSendsWhole)
{
    const std::vector<std::uint8_t> payload(16, 3);
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> file;
        FirmwareFault fault;
        long blocks;
        std::uint32_t sum;
    } cases[] = {
        // no unit or family marks, a zero sum field: sent as it stands, the sum put in
        {"plain first bytes", header(1, 1, {0x95, 0x04, 0, 0}) + payload, F::None, 1, 48},
        {"marks and a wrong sum field",
         header(1, 4, {0x91, 0x04, 'M', 'Q', 0, 0, 0, 0, 0, 0, 0, 0, 9, 9}) + payload, F::None, 1, 48},
        // n = 5: two payload records, the second cut by the end of the file (zeros go out)
        {"payload past the end", header(1, 5) + payload, F::None, 1, 48},
        // n = 0: only the header, then the last block
        {"empty block first", header(0, 0) + header(1, 4) + payload, F::None, 2, 48},
        // padding past the announced words and bytes after the last block count in the sum
        {"padding and a tail", header(1, 1) + payload + std::vector<std::uint8_t>{5, 5}, F::None, 1, 58},
        {"no block ends it", header(0, 4) + payload, F::NoLastBlock, 0, 0},
        {"a header cut short", header(0, 4) + payload + std::vector<std::uint8_t>(8, 1), F::NoLastBlock, 0,
         0},
        {"a block that runs past the end", header(0, 0x7FFFFFFF) + payload, F::NoLastBlock, 0, 0},
    };
    for (const Case& c : cases)
    {
        const FirmwareCheck r = CheckBlockImage(c.file);
        EXPECT_EQ(r.fault, c.fault) << c.what;
        if (r.ok())
        {
            EXPECT_EQ(r.blocks, c.blocks) << c.what;
            EXPECT_EQ(r.sum, c.sum) << c.what;
        }
    }
}

TEST(FirmwareImages, FieldbusImagesSendTheirLeadingDataLines)
{
    struct Case
    {
        const char* what;
        const char* text;
        FirmwareFault fault;
        int line;
        std::vector<std::string> addresses;
        long bytes;
    } cases[] = {
        {"data, then anything",
         ":0400100012345678D8\r\n:0400000546420100FF\r\n:00000001FF\r\n",
         F::None,
         0,
         {"0010"},
         4},
        // line checksums are not sent, so they are not judged; no kind or end record is needed
        {"no checksum, no end", ":0400100012345678\n:02001400ABCD", F::None, 0, {"0010", "0014"}, 6},
        {"lower-case address", ":01abcd0011", F::None, 0, {"ABCD"}, 1},
        // an extended-address line first: nothing is sent, the module's checksum still counts
        {"nothing to send", ":020000040000FA\r\n:0400100012345678D8\r\n", F::DataCutShort, 1, {}, 0},
        {"only an end record", ":00000001FF\r\n", F::None, 0, {}, 0},
        {"an empty line inside", ":0400100012345678D8\r\n\r\n:0100200011CE\r\n", F::DataCutShort, 2, {}, 0},
        {"blank lines only", "\r\n\n", F::Empty, 0, {}, 0},
        {"fewer bytes than counted", ":04001000123456", F::BadDataLine, 1, {}, 0},
        {"no hex count", ":ZZ001000", F::BadDataLine, 1, {}, 0},
        {"a data byte not hex", ":0200100012G4", F::BadDataLine, 1, {}, 0},
        {"longer than the download reads", nullptr, F::BadDataLine, 1, {}, 0},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text ? c.text : ":7F001000" + std::string(2 * 0x7F, 'A') + "00";
        const FieldbusImage image = ReadFieldbusImage(text);
        EXPECT_EQ(image.check.fault, c.fault) << c.what;
        EXPECT_EQ(image.check.line, c.line) << c.what;
        std::vector<std::string> addresses;
        for (const FieldbusRecord& r : image.records)
            addresses.push_back(r.address);
        EXPECT_EQ(addresses, c.addresses) << c.what;
        EXPECT_EQ(image.bytes, c.bytes) << c.what;
        if (image.check.ok())
        {
            EXPECT_EQ(image.check.sum, FieldbusImageChecksum(image.byteSum, image.bytes)) << c.what;
        }
    }
    // the bytes go out as the line writes them, and sum as their values
    const FieldbusImage four = ReadFieldbusImage(":04001000123456789A\r\n");
    ASSERT_EQ(four.records.size(), 1u);
    EXPECT_EQ(four.records[0].bytes, (std::vector<std::string>{"12", "34", "56", "78"}));
    EXPECT_EQ(four.byteSum, 0x12u + 0x34 + 0x56 + 0x78);
}

TEST(FirmwareImages, FieldbusChecksumCountsUnsentBytesAsFF)
{
    // nothing sent: 0x7FFF bytes of 0xFF
    EXPECT_EQ(FieldbusImageChecksum(0, 0), (0u - 0xFFu * 0x7FFFu) & 0xFFu);
    // the four bytes 12 34 56 78 at the start, the rest 0xFF
    const unsigned four = 0x12 + 0x34 + 0x56 + 0x78;
    EXPECT_EQ(FieldbusImageChecksum(four, 4), (0u - (four + 0xFFu * (0x7FFFu - 4))) & 0xFFu);
    // more sent than the module holds: nothing added
    EXPECT_EQ(FieldbusImageChecksum(5, 0x8000), (0u - 5u) & 0xFFu);
}
} // namespace
