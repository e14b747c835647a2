// CRC-16 of the transfer records, the record layout and the controller float.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/cfloat.h"
#include "sim/crc16.h"

namespace
{

TEST(Crc16, CheckValues)
{
    // An all-zero block gives 0, which a function that just returns 0 would pass too; the two
    // inputs below rule that out.
    std::uint8_t zeros[16] = {};
    EXPECT_EQ(sim::crc16(zeros, 16), 0x0000);
    const char* ascii = "0123456789ABCDEF";
    EXPECT_EQ(sim::crc16(reinterpret_cast<const std::uint8_t*>(ascii), 16), 0x149A);
    std::uint8_t counting[16];
    for (int i = 0; i < 16; ++i)
        counting[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(sim::crc16(counting, 16), 0xBC90);
}

TEST(Crc16, RecordCarriesCrcLowByteFirstAndDetectsDamage)
{
    const char* ascii = "0123456789ABCDEF";
    sim::Record r = sim::make_record(reinterpret_cast<const std::uint8_t*>(ascii), 16);
    EXPECT_EQ(r[16], 0x9A);
    EXPECT_EQ(r[17], 0x14);
    EXPECT_TRUE(sim::record_crc_ok(r.data()));
    // Covers the first, a middle and the last data byte, then both CRC bytes. Each pass damages a
    // fresh copy, so exactly one bit is wrong.
    for (std::size_t i : {0u, 7u, 15u, 16u, 17u})
    {
        sim::Record bad = r;
        bad[i] ^= 0x01;
        EXPECT_FALSE(sim::record_crc_ok(bad.data())) << "byte " << i;
    }
}

TEST(Crc16, ListOf33BytesIsHeaderWithNineWordsAndThreePaddedRecords)
{
    std::vector<std::uint8_t> bytes(33);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    // 33 bytes fill two 16-byte blocks and start a third, so with the header there are four
    // records. The header counts 4-byte words rounded up: 33 / 4 gives 9.
    const auto recs = sim::make_list_records(bytes);
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(sim::header_words(recs[0].data()), 9u);
    for (std::size_t i = 0; i < 16; ++i)
    {
        // Bytes 8 to 11 are left out because the word count is there.
        if (i < 8 || i > 11)
        {
            EXPECT_EQ(recs[0][i], 0) << "header byte " << i;
        }
    }
    EXPECT_EQ(recs[3][0], 0xA0 + 32);
    for (std::size_t i = 1; i < 16; ++i)
        EXPECT_EQ(recs[3][i], 0) << "padding byte " << i;
    for (const auto& r : recs)
        EXPECT_TRUE(sim::record_crc_ok(r.data()));
}

struct FloatCase
{
    std::uint32_t word;
    double value;
};

TEST(ControllerFloat, KnownWordsBothWays)
{
    // The top byte is a signed exponent, bit 23 the sign and the low 23 bits the fraction. A
    // negative mantissa is -2 plus the fraction: 0x00C00000 has fraction 0.5 and exponent 0, so
    // -1.5. Exponent -128 stands for zero.
    const FloatCase cases[] = {{0x00000000, 1.0},  {0x80000000, 0.0},  {0x01000000, 2.0},
                               {0xFF000000, 0.5},  {0x00400000, 1.5},  {0x00800000, -2.0},
                               {0x00C00000, -1.5}, {0xFF800000, -1.0}, {0x10000000, 65536.0}};
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(sim::cfloat_to_double(c.word), c.value) << std::hex << c.word;
        EXPECT_EQ(sim::double_to_cfloat(c.value), c.word) << c.value;
    }
}

TEST(ControllerFloat, SinglePrecisionValuesSurviveTheRoundTrip)
{
    for (double v : {12.5, -0.05, 1234.75, -999.99, 3.0e-5, 1.0e20})
    {
        // Rounding to float first makes the exact comparison fair, since -0.05 has no exact binary
        // form.
        const float f = static_cast<float>(v);
        EXPECT_EQ(static_cast<float>(sim::cfloat_to_double(sim::double_to_cfloat(f))), f) << v;
    }
}

} // namespace
