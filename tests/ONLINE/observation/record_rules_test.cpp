// The record windows' layouts in the I/O records and the set-position window's entries, as tables.
#include <gtest/gtest.h>

#include "ONLINE/observation/obs_rules.h"
#include "ONLINE/observation/stat_dlg.h"

namespace
{
constexpr int kIo = obs::kKindIoRecord;
constexpr int kFb = obs::kKindFieldbusRecord;

TEST(RecordLayout, TheRecordNumberSitsWhereEachKindKeepsIt)
{
    const struct
    {
        int kind;
        std::uint32_t record;
        unsigned number;
    } rows[] = {
        {kIo, 0x2A5, 5},           // bits 0..4 only: the inputs above do not count
        {kIo, 0xFFFFFFFF, 31},     //
        {kFb, 0x03010000, 259},    // bits 16..23 are the high byte, 24..31 the low one
        {kFb, 0x0000FFFF, 0},      // the low half holds the bits, not the number
        {kFb, 0xFF000000, 255},    //
        {kFb, 0x00FF1234, 0xFF00}, //
    };
    for (const auto& r : rows)
        EXPECT_EQ(obs::RecordNumber(r.kind, r.record), r.number) << r.kind << " " << std::hex << r.record;
}

TEST(RecordLayout, WritingANumberKeepsTheOtherBitsAndSwapsTheFieldbusBytes)
{
    const struct
    {
        int kind;
        std::uint32_t before;
        long n;
        std::uint32_t after;
    } rows[] = {
        {kIo, 0xFFFFFFE0, 5, 0xFFFFFFE5},      {kIo, 0x000002BF, 0, 0x000002A0},
        {kFb, 0x00001234, 259, 0x03011234},    {kFb, 0xFFFFFFFF, 0, 0x0000FFFF},
        {kFb, 0x00000000, 0xABCD, 0xCDAB0000},
    };
    for (const auto& r : rows)
    {
        const std::uint32_t got = obs::WithRecordNumber(r.kind, r.before, r.n);
        EXPECT_EQ(got, r.after) << r.kind << " " << r.n;
        EXPECT_EQ(obs::RecordNumber(r.kind, got), static_cast<unsigned>(r.n)); // reads back as written
    }
}

TEST(RecordLayout, OnlyNumbersTheRecordCanHoldAreWritten)
{
    const struct
    {
        int kind;
        long n;
        bool fits;
    } rows[] = {{kIo, -1, false}, {kIo, 0, true},     {kIo, 31, true},     {kIo, 32, false},
                {kFb, -1, false}, {kFb, 65535, true}, {kFb, 65536, false}, {kFb, 259, true}};
    for (const auto& r : rows)
        EXPECT_EQ(obs::RecordNumberFits(r.kind, r.n), r.fits) << r.kind << " " << r.n;
}

TEST(RecordLayout, TheFiveBitsOfEachSide)
{
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(obs::RecordInputBit(kIo, i), 5 + i);
        EXPECT_EQ(obs::RecordOutputBit(kIo, i), 3 + i); // output bit 0 is bit 3 of record 2
        EXPECT_EQ(obs::RecordInputBit(kFb, i), i);
        EXPECT_EQ(obs::RecordOutputBit(kFb, i), i);
    }
}

TEST(RecordMirror, RecordTwelveTakesTheNumberAndKeepsTheMirroredInputs)
{
    // 259: bits 0, 1 stay, bit 8 of the number goes to bit 13; bits 5..9 kept, all else cleared
    EXPECT_EQ(obs::RecordMirror(0xFFFFFFFF, 259), 0x23E3u);
    EXPECT_EQ(obs::RecordMirror(0x00000000, 259), 0x2003u);
    EXPECT_EQ(obs::RecordMirror(0x0000001F, 0x3E0), 0x7C00u);
    // an input bit i lands at bit 9 - i
    EXPECT_EQ(obs::RecordMirrorBit(0u, 0, true), 0x200u);
    EXPECT_EQ(obs::RecordMirrorBit(0u, 4, true), 0x020u);
    EXPECT_EQ(obs::RecordMirrorBit(0x3E0u, 4, false), 0x3C0u);
    EXPECT_EQ(obs::RecordMirrorBit(0x3E0u, 5, false), 0x3E0u); // only five inputs mirror
}

TEST(RecordForms, EachKindHasOneFormPerControllerMode)
{
    EXPECT_STREQ(obs::ResourceOfKind(kIo, true), "DF_EA_SATZ");
    EXPECT_STREQ(obs::ResourceOfKind(kIo, false), "DF_EA_SS");
    EXPECT_STREQ(obs::ResourceOfKind(kFb, true), "DF_FB_SATZ");
    EXPECT_STREQ(obs::ResourceOfKind(kFb, false), "DF_FB_SS");
    EXPECT_STREQ(obs::ResourceOfKind(obs::kKindSetPositions, false), "DF_FB_SOLLWERT");
    // the record windows read the records of the group table
    EXPECT_EQ(obs::FindIoGroup(kIo)->inRecord * 100 + obs::FindIoGroup(kIo)->outRecord, 2);
    EXPECT_EQ(obs::FindIoGroup(kFb)->inRecord * 100 + obs::FindIoGroup(kFb)->outRecord, 1316);
}

TEST(SetPositionEntry, NumbersAndEmptyFieldsAreTakenAndEverythingElseIsRefused)
{
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } rows[] = {
        {"100.5", true, 100.5}, {" -3 ", true, -3.0}, {"+2", true, 2.0}, {"1,25", true, 1.25},
        {".5", true, 0.5},      {"", true, 0},        {"  ", true, 0},   {"-", false, 0},
        {"abc", false, 0},      {"0x10", false, 0},   {"1e5", false, 0}, {"1.2.3", false, 0},
        {"5-", false, 0},       {"inf", false, 0},
    };
    for (const auto& r : rows)
    {
        double v = -99;
        EXPECT_EQ(obs::ParseNumberEntry(r.text, &v), r.ok) << '"' << r.text << '"';
        if (r.ok)
        {
            EXPECT_DOUBLE_EQ(v, r.value) << r.text;
        }
    }
}
TEST(FieldbusVersion, FiveWordsMakeTwoVersionsAndTheSecondLosesItsZeros)
{
    const struct
    {
        unsigned long q[5];
        int count;
        bool interbus;
        const char* text;
    } rows[] = {
        {{2, 1, 0, 1, 0}, 5, false, "V 2.10 / 1"},
        {{1, 2, 3, 4, 5}, 5, false, "V 1.23 / 4.5"},
        {{0x21}, 1, false, "V 2.1"},
        {{0x21}, 1, true, "Rev. 2.1"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GwVwStatusFenster::FieldbusVersionText(r.q, r.count, r.interbus), r.text) << r.text;
}

// The version of a stepper axis is that of the n-th stepper module for the n-th stepper axis; an
// axis on no stepper module gets the controller's own (slot 0).
TEST(StatusVersions, AStepperAxisFindsItsModulesSlot)
{
    const struct
    {
        int axisModules[4]; // the module driving X, Y, Z, U (12: stepper)
        int slots[6];
        int axis, slot;
    } rows[] = {
        {{15, 15, 12, 0}, {15, 12, 0, 0, 0, 0}, 2, 1},  {{12, 15, 12, 0}, {15, 0, 12, 0, 12, 0}, 2, 4},
        {{12, 15, 12, 0}, {15, 0, 12, 0, 12, 0}, 0, 2}, {{15, 15, 12, 0}, {15, 12, 0, 0, 0, 0}, 1, 0},
        {{12, 12, 0, 0}, {15, 12, 0, 0, 0, 0}, 1, -1}, // a second stepper axis without a module
    };
    for (const auto& r : rows)
    {
        ControllerInfo info{};
        for (int i = 0; i < 4; ++i)
            info.axisCodeWord |= r.axisModules[i] << (8 * i);
        for (int s = 0; s < 6; ++s)
            info.slotModule[s] = r.slots[s];
        EXPECT_EQ(GwVwStatusFenster::StepperSlot(info, r.axis), r.slot) << "axis " << r.axis;
    }
}
} // namespace
