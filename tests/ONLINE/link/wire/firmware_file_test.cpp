// Firmware files judged before anything is sent: the shipped-style good files and a damaged copy
// of each kind of fault, for every target they could be offered to.
#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(r.fault, c.fault) << c.file << ": " << FirmwareFaultText(r);
    if (c.line)
    {
        EXPECT_EQ(r.line, c.line) << c.file;
    }
    EXPECT_EQ(r.ok(), c.fault == FirmwareFault::None);
    if (!r.ok())
    {
        EXPECT_FALSE(FirmwareFaultText(r).empty());
    }
}

using T = FirmwareTarget;
using F = FirmwareFault;
INSTANTIATE_TEST_SUITE_P(
    GoodAndDamaged, FirmwareFiles,
    ::testing::Values(
        FileCase{"QMC400.FSH", T::Master, F::None}, FileCase{"QMC400S.FSH", T::Slave, F::None},
        FileCase{"single-block.FSH", T::Master, F::None}, FileCase{"CANOPEN.HEX", T::CanOpen, F::None},
        FileCase{"DEVNET.HEX", T::DeviceNet, F::None}, FileCase{"lf-only.HEX", T::CanOpen, F::None},
        // the right file offered to the wrong unit or bus
        FileCase{"QMC400.FSH", T::Slave, F::WrongUnit},
        FileCase{"slave-for-master.FSH", T::Master, F::WrongUnit},
        FileCase{"devicenet-for-canopen.HEX", T::CanOpen, F::WrongKind},
        FileCase{"CANOPEN.HEX", T::Master, F::NotThisFamily},
        FileCase{"QMC400.FSH", T::CanOpen, F::BadLine, 1},
        // damaged block images
        FileCase{"bad-sum.FSH", T::Master, F::BadSum}, FileCase{"truncated.FSH", T::Master, F::Truncated},
        FileCase{"no-last-block.FSH", T::Master, F::NoLastBlock},
        FileCase{"trailing.FSH", T::Master, F::TrailingBytes},
        FileCase{"bad-padding.FSH", T::Master, F::BadPadding},
        FileCase{"not-qmc.FSH", T::Master, F::NotThisFamily}, FileCase{"empty.FSH", T::Master, F::Empty},
        FileCase{"missing.FSH", T::Master, F::Unreadable},
        // damaged HEX images
        FileCase{"bad-line-sum.HEX", T::CanOpen, F::BadLineSum, 2},
        FileCase{"not-hex.HEX", T::CanOpen, F::BadLine, 1}, FileCase{"no-kind.HEX", T::CanOpen, F::NoKind, 4},
        FileCase{"no-end.HEX", T::CanOpen, F::NoEnd},
        FileCase{"out-of-range.HEX", T::CanOpen, F::AddressRange, 1},
        FileCase{"cut-short.HEX", T::CanOpen, F::Truncated, 2}),
    [](const ::testing::TestParamInfo<FileCase>& i)
    {
        std::string n = std::string(i.param.file) + "_" + std::to_string(static_cast<int>(i.param.target));
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(FirmwareImages, SumAndVersionOfTheGoodBlockImage)
{
    const FirmwareCheck r = CheckFirmwareFile(fixture("QMC400.FSH"), FirmwareTarget::Master);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.version, 0x0491u);
    EXPECT_EQ(r.blocks, 3);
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

// The check and the download take the records from one reader: empty lines between records
// neither end the image nor hide a record behind them.
TEST(FirmwareImages, TheRecordsJudgedAreTheRecordsSent)
{
    for (const char* file : {"CANOPEN.HEX", "blank-lines.HEX", "lf-only.HEX"})
    {
        const FieldbusImage image = ReadFieldbusImageFile(fixture(file), FirmwareTarget::CanOpen);
        ASSERT_TRUE(image.check.ok()) << file << ": " << FirmwareFaultText(image.check);
        EXPECT_EQ(CheckFirmwareFile(fixture(file), FirmwareTarget::CanOpen).sum, image.check.sum) << file;
        EXPECT_EQ(static_cast<long>(image.records.size()), image.check.blocks) << file;
        long bytes = 0;
        for (const FieldbusRecord& r : image.records)
            bytes += static_cast<long>(r.bytes.size());
        EXPECT_EQ(bytes, image.bytes) << file;
        EXPECT_EQ(FieldbusImageChecksum(image.byteSum, image.bytes), image.check.sum) << file;
    }
    const FieldbusImage blank = ReadFieldbusImageFile(fixture("blank-lines.HEX"), FirmwareTarget::CanOpen);
    ASSERT_EQ(blank.records.size(), 3u);
    EXPECT_EQ(blank.records[1].address, "0014");
    EXPECT_EQ(blank.records[1].bytes.size(), 16u);
    EXPECT_EQ(blank.records[2].bytes[0], "AA");
    EXPECT_EQ(blank.bytes, 4 + 16 + 8);
    // a damaged image gives nothing to send
    const FieldbusImage bad = ReadFieldbusImageFile(fixture("bad-line-sum.HEX"), FirmwareTarget::CanOpen);
    EXPECT_FALSE(bad.check.ok());
    EXPECT_TRUE(bad.records.empty());
}

TEST(FirmwareImages, BlockImageEdgeCases)
{
    // one block whose header already ends the image; its sum covers its payload
    std::vector<std::uint8_t> b(16 + 16, 0);
    b[0] = 0x91;
    b[1] = 0x04;
    b[2] = kFirmwareUnitMaster;
    b[3] = kFirmwareFamily;
    b[4] = 1;  // last
    b[8] = 4;  // four words: one record
    b[16] = 7; // payload
    b[31] = 9;
    b[12] = 16;
    EXPECT_TRUE(CheckBlockImage(b, FirmwareTarget::Master).ok());
    // n = 0: only the header
    std::vector<std::uint8_t> h(b.begin(), b.begin() + 16);
    h[8] = 0;
    h[12] = 0;
    EXPECT_TRUE(CheckBlockImage(h, FirmwareTarget::Master).ok());
    // a header announcing more words than the file holds
    h[8] = 0xFF;
    h[11] = 0x7F;
    EXPECT_EQ(CheckBlockImage(h, FirmwareTarget::Master).fault, FirmwareFault::Truncated);
}
} // namespace
