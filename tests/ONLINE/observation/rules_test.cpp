// The arithmetic of the observation windows: which records a window kind reads, which bits of
// them a row owns, what a write leaves alone, which entries are refused and how the fieldbus
// groups mirror their inputs.
#include <gtest/gtest.h>

#include <cstdint>

#include "ONLINE/observation/obs_rules.h"

namespace
{
TEST(ObservationKinds, MenuCommandsMapToKindsAndBack)
{
    struct Row
    {
        int command, kind;
        const char* item;
    } rows[] = {{723, 0, "MI_FEHLERSTATUS"},      {635, 2, "MI_POS2"},          {700, 5, "MI_REGISTER"},
                {702, 7, "MI_KOMMUNIKATIONS_EA"}, {705, 10, "MI_SPS_EA3"},      {713, 12, "MI_FELD_EA1"},
                {707, 14, "MI_FELDBUS_1"},        {712, 19, "MI_FB_SOLLWERTE"}, {718, 23, "MI_SCHRITT_4"}};
    for (const Row& r : rows)
    {
        EXPECT_EQ(obs::KindOfCommand(r.command), r.kind) << r.command;
        EXPECT_EQ(obs::CommandOfKind(r.kind), r.command);
        EXPECT_STREQ(obs::ItemOfKind(r.kind), r.item);
    }
    EXPECT_EQ(obs::KindOfCommand(719), -1); // the test mode is no window
    EXPECT_EQ(obs::KindOfCommand(5), -1);
}

TEST(ObservationKinds, IoGroupsGiveRecordsAndHalves)
{
    struct Row
    {
        int kind, in, out, shift, group;
    } rows[] = {{7, 0, 2, 0, 0},     {8, 1, 3, 0, 2},      {10, 6, 9, 16, 5},   {12, 0, 2, 16, 1},
                {14, 13, 16, 0, 10}, {17, 14, 17, 16, 13}, {20, 18, 18, 0, -1}, {23, 21, 21, 0, -1}};
    for (const Row& r : rows)
    {
        const obs::IoGroup* g = obs::FindIoGroup(r.kind);
        ASSERT_NE(g, nullptr) << r.kind;
        EXPECT_EQ(g->inRecord, r.in) << r.kind;
        EXPECT_EQ(g->outRecord, r.out) << r.kind;
        EXPECT_EQ(g->shift, r.shift) << r.kind;
        EXPECT_EQ(g->group, r.group) << r.kind;
    }
    for (int kind : {0, 1, 4, 5, 6, 19, 24, -1})
        EXPECT_EQ(obs::FindIoGroup(kind), nullptr) << kind;
}

TEST(ObservationKinds, WindowsGetTheirCountsAndForms)
{
    int in = -1, out = -1;
    obs::DefaultIoCounts(7, &in, &out);
    EXPECT_EQ(in * 100 + out, 1008);
    obs::DefaultIoCounts(15, &in, &out);
    EXPECT_EQ(in * 100 + out, 1616);
    obs::DefaultIoCounts(21, &in, &out);
    EXPECT_EQ(in * 100 + out, 400);
    EXPECT_STREQ(obs::ResourceOfKind(0, false), "DF_STATUS");
    EXPECT_STREQ(obs::ResourceOfKind(3, false), "DF_POS_REGISTER");
    EXPECT_STREQ(obs::ResourceOfKind(9, false), "DF_SEA_ANZEIGE");
    EXPECT_STREQ(obs::ResourceOfKind(22, false), "DF_SM_ANZEIGE");
}

TEST(ObservationRows, MasksCoverOnlyTheUsedBitsOfTheHalf)
{
    EXPECT_EQ(obs::RowMask(10, 0), 0x3FFu);
    EXPECT_EQ(obs::RowMask(8, 16), 0xFF0000u);
    EXPECT_EQ(obs::RowMask(16, 16), 0xFFFF0000u);
    EXPECT_EQ(obs::RowMask(40, 0), 0xFFFFu); // two modules' worth is still one row of 16
    EXPECT_EQ(obs::RowMask(0, 16), 0u);
}

TEST(ObservationRows, AWriteChangesOnlyTheRowsUsedBits)
{
    struct Row
    {
        std::uint32_t record, entered;
        int count, shift;
        std::uint32_t written;
    } rows[] = {
        // communication inputs: FFFF lands in bits 0-9 only
        {0x00000000u, 0xFFFF, 10, 0, 0x000003FFu},
        // PLC group 3 outputs in the high half: bit 16 set, 17-23 cleared, the rest as read
        {0xA5FEFFFFu, 0x0001, 8, 16, 0xA501FFFFu},
        // an entry of 0 clears the used bits, nothing else
        {0xFFFFFFFFu, 0x0000, 8, 0, 0xFFFFFF00u},
        {0x12345678u, 0xBEEF, 16, 16, 0xBEEF5678u},
    };
    for (const Row& r : rows)
    {
        const std::uint32_t mask = obs::RowMask(r.count, r.shift);
        EXPECT_EQ(obs::MergeRow(r.record, r.entered, mask, r.shift), r.written) << std::hex << r.record;
        EXPECT_EQ(obs::ExtractRow(r.written, mask, r.shift), r.entered & (mask >> r.shift));
    }
    EXPECT_EQ(obs::ToggleRowBit(0x00010000u, 0, 16), 0u);
    EXPECT_EQ(obs::ToggleRowBit(0u, 3, 0), 8u);
}

TEST(ObservationEntries, EmptyTextIsZeroAndForeignTextIsRefused)
{
    std::uint32_t v = 77;
    for (const char* bad : {"g", "12G", "0x12", "-1", "123456789"})
    {
        EXPECT_FALSE(obs::ParseHexEntry(bad, &v)) << '"' << bad << '"';
        EXPECT_EQ(v, 77u) << "a refused entry leaves the value alone";
    }
    ASSERT_TRUE(obs::ParseHexEntry(" 3ff ", &v));
    EXPECT_EQ(v, 0x3FFu);
    for (const char* empty : {"", "   "})
    {
        v = 77;
        ASSERT_TRUE(obs::ParseHexEntry(empty, &v)) << '"' << empty << '"';
        EXPECT_EQ(v, 0u);
    }
    long d = 5;
    ASSERT_TRUE(obs::ParseDecimalEntry(" ", &d));
    EXPECT_EQ(d, 0);
    d = 5;
    EXPECT_FALSE(obs::ParseDecimalEntry("1.5", &d));
    EXPECT_FALSE(obs::ParseDecimalEntry("-", &d));
    EXPECT_EQ(d, 5);
    ASSERT_TRUE(obs::ParseDecimalEntry("-250", &d));
    EXPECT_EQ(d, -250);
    EXPECT_TRUE(obs::IsHexDigit('a'));
    EXPECT_FALSE(obs::IsHexDigit('g'));
}

TEST(ObservationMirror, FieldbusGroup1ReversesItsFirstFiveBits)
{
    // entered 0x15 = bits 0, 2, 4: bits 9, 7, 5 set and 8, 6 cleared; the rest stays
    EXPECT_EQ(obs::MirrorGroup1(0xF1540u, 0x15), 0xF16A0u);
    EXPECT_EQ(obs::MirrorGroup1Bit(0u, 1, true), 0x100u);
    EXPECT_EQ(obs::MirrorGroup1Bit(0x200u, 0, false), 0u);
    EXPECT_EQ(obs::MirrorGroup1Bit(0u, 5, true), 0u); // only the first five bits mirror
}

TEST(ObservationMirror, FieldbusGroup2MapsItsBitsAndKeeps5To9)
{
    EXPECT_EQ(obs::MirrorMap2(0x0003), 0x6000u);
    EXPECT_EQ(obs::MirrorMap2(0x1F00), 0x001Fu);
    EXPECT_EQ(obs::MirrorMap2(0xE000), 0x1C00u);
    EXPECT_EQ(obs::MirrorMap2(0x0004), 0x8000u);
    EXPECT_EQ(obs::MirrorMap2(0x0080), 0x8000u);
    EXPECT_EQ(obs::MirrorGroup2(0xFFFFu, 0), 0x3E0u);
    // one of bits 2-7 switched off clears bit 15 although another stays on
    EXPECT_EQ(obs::MirrorGroup2Bit(0x8000u, 3, false), 0u);
    EXPECT_EQ(obs::MirrorGroup2Bit(0u, 13, true), 0x400u);
}

TEST(ObservationVersions, VersionWordsReadAsMajorAndHexMinor)
{
    EXPECT_EQ(obs::VersionText(0x490), "V 4.90");
    EXPECT_EQ(obs::VersionText(0x0001040A), "V 4.0A");
    EXPECT_EQ(obs::VersionText(0x210), "V 2.10");
}
} // namespace
