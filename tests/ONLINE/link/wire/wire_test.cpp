// Command texts, reply parsing, time-outs and the transfer record, as tables.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ONLINE/link/wire/command.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/link/wire/record.h"

namespace
{
// Runs one formatter into a local buffer and returns a std::string copy, so the text outlives the
// buffer. The parameter is a plain function pointer, so the lambdas in the tables can't capture
// anything.
std::string text(void (*build)(char*))
{
    char out[wire::kTextSize];
    // The filler makes a missing terminator show up: in a zeroed buffer the text would end
    // correctly by luck, here stray x characters would follow it.
    std::memset(out, 'x', sizeof out);
    build(out);
    return out;
}
} // namespace

// ---- commands -----------------------------------------------------------------------------------------

TEST(WireCommandTest, TextsOfEverySenderForm)
{
    // Static because the captureless lambdas below take the addresses of these values; ordinary
    // locals would need a capture, and the lambdas would no longer convert to function pointers.
    // The -1 shows that a negative value goes out in hex as eight digits, FFFFFFFF, although long
    // is wider than 32 bits here.
    static long v7 = 7, vm12 = -12, v3 = 3, v255 = 255, vfc = -1, v0x450 = 0x450;
    static double d25 = 2.5, d3 = 3, dfine = 1.25, dneg = -0.5;
    struct Case
    {
        const char* name;
        void (*build)(char*);
        // The whole text including the closing CR: one digit for the unit, the opcode in hex, then
        // the value. In "250-12\r" that is unit 2, opcode 50, value -12. Opcode 0x120 takes three
        // digits, giving "1120,3\r".
        const char* expected;
    } cases[] = {
        {"plain", [](char* o) { wire::FormatCommand(o, 1, kOpStop, nullptr); }, "1C0\r"},
        {"value", [](char* o) { wire::FormatCommand(o, 2, kOpAxisHandshake, &vm12); }, "250-12\r"},
        {"indexed query form 5", [](char* o) { wire::FormatCommand(o, 1, kOpIndexedQuery, &v7); },
         "1FD5,7\r"},
        {"get double keeps FD plain", [](char* o) { wire::FormatPlainValue(o, 1, kOpIndexedQuery, &v7); },
         "1FD7\r"},
        {"get double", [](char* o) { wire::FormatPlainValue(o, 4, kOpReadDriveParameter, &v3); }, "44E3\r"},
        {"indexed decimal",
         [](char* o) { wire::FormatIndexedValue(o, 1, kOpWriteIndexedValue, 2, 255, false); }, "1D82,255\r"},
        {"indexed hex", [](char* o) { wire::FormatIndexedValue(o, 1, kOpWriteFCWord, 1, 0x450, true); },
         "1FC1,450\r"},
        {"indexed double cut", [](char* o) { wire::FormatIndexedDouble(o, 8, kOpWriteParameter, 534, 2.5); },
         "82F534,2.5\r"},
        {"double keeps one decimal", [](char* o) { wire::FormatDouble(o, 1, 0x30, &d3); }, "1303.0\r"},
        {"double cut", [](char* o) { wire::FormatDouble(o, 1, 0x30, &d25); }, "1302.5\r"},
        {"double negative", [](char* o) { wire::FormatDouble(o, 1, 0x30, &dneg); }, "130-0.5\r"},
        {"fine value five decimals", [](char* o) { wire::FormatDouble(o, 1, kOpWriteFineValue, &dfine); },
         "11B1.25000\r"},
        {"double without value", [](char* o) { wire::FormatDouble(o, 1, kOpReadDecimalValue, nullptr); },
         "11A\r"},
        {"pair", [](char* o) { wire::FormatPair(o, 1, 0x42, 12, 3, 0, false); }, "14212,3\r"},
        // 5.0 / 10 * 1024 * 4 = 2048 = 0x0800, bytes swapped: 0x0008
        {"pair with factor", [](char* o) { wire::FormatPair(o, 1, 0x42, 12, 3, 5.0, true); },
         "142120008,3\r"},
        {"query plain", [](char* o) { wire::FormatQuery(o, kOpVersion, nullptr, 0xF, true, 0); }, "F02\r"},
        {"query extended", [](char* o) { wire::FormatQuery(o, 0x120, &v3, 1, false, 0); }, "1120,3\r"},
        {"query FC word", [](char* o) { wire::FormatQuery(o, kOpWriteFCWord, &vfc, 1, true, 0); },
         "1FCFFFFFFFF\r"},
        {"query indexed", [](char* o) { wire::FormatQuery(o, kOpIndexedQuery, &v7, 1, true, 5); },
         "1FD5,7\r"},
        {"query memory word", [](char* o) { wire::FormatQuery(o, kOpReadMemoryWord, &v0x450, 1, true, 0); },
         "1F0450,0\r"},
        {"query hex", [](char* o) { wire::FormatQuery(o, kOpAxisStatus, &v255, 2, true, 0); }, "26BFF\r"},
        {"query decimal", [](char* o) { wire::FormatQuery(o, kOpReadParameter, &v255, 2, false, 0); },
         "22E255\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.build), c.expected) << c.name;
}

// The text starts out with two decimals and loses at most one closing zero: 3.00 becomes 3.0 and
// not 3, while 1.25 has no zero to lose. Without the cut, 2.5 stays 2.50.
TEST(WireCommandTest, DecimalTextCutsOnlyTheLastZero)
{
    struct Case
    {
        double v;
        bool cut;
        const char* expected;
    } cases[] = {{2.5, true, "2.5"},
                 {3, true, "3.0"},
                 {1.25, true, "1.25"},
                 {2.5, false, "2.50"},
                 {-0.1, true, "-0.1"}};
    for (const Case& c : cases)
    {
        char out[40];
        wire::DecimalText(out, sizeof out, c.v, c.cut);
        EXPECT_STREQ(out, c.expected) << c.v;
    }
}

TEST(WireCommandTest, OpcodeOfACommandText)
{
    // The opcode is the two hex digits after the unit digit, in either case: "42e5" gives 0x2E,
    // and the 5 already belongs to the value.
    EXPECT_EQ(wire::CommandOpcode("1DB\r"), kOpPendingError);
    EXPECT_EQ(wire::CommandOpcode("42e5\r"), kOpReadParameter);
    EXPECT_EQ(wire::CommandOpcode("1G0\r"), -1);
    // Texts too short to hold an opcode give -1, the same answer as a digit that is not hex.
    EXPECT_EQ(wire::CommandOpcode("1"), -1);
    EXPECT_EQ(wire::CommandOpcode(""), -1);
}

// ---- replies ------------------------------------------------------------------------------------------

TEST(WireReplyTest, Classification)
{
    using K = wire::ReplyKind;
    // 79 characters without a CR, paired below with a read that did not succeed.
    const std::string tooLong(79, '1');
    struct Case
    {
        const char* name;
        const char* command;
        std::string reply;
        // firstTry decides what an early CR means: a CR before the status digit asks for one
        // resend, and the same reply on a later try is a failure, so the exchange can't repeat
        // without end.
        bool readOk, firstTry;
        K kind;
        // The hex digit after the three echoed characters, so "102F\r" gives 15. A nonzero status
        // still counts as Answered; -1 is kept for replies that failed.
        int status;
        bool hasValue;
        // Value times 100: "10201049\r" is echo 102, status 0 and value 1049, hence 104900. A NAK
        // reports a value too, which is 0.
        long value100;
    } cases[] = {
        {"status only", "1C0\r", "1C00\r", true, true, K::Answered, 0, false, 0},
        {"status and value", "102\r", "10201049\r", true, true, K::Answered, 0, true, 104900},
        {"pending error", "102\r", "102F\r", true, true, K::Answered, 15, false, 0},
        {"rejected", "12F534,9\r", "12F3\r", true, true, K::Answered, 3, false, 0},
        {"nak", "1C0\r", "\x15", true, true, K::Nak, 0, true, 0},
        {"nak without a read", "1C0\r", "\x15", false, true, K::Nak, 0, true, 0},
        {"early CR, first try", "1C0\r", "\r", true, true, K::Resend, 0, false, 0},
        {"CR at the third place", "1C0\r", "1C\r", true, true, K::Resend, 0, false, 0},
        {"early CR again", "1C0\r", "\r", true, false, K::Failed, -1, false, 0},
        {"nothing", "1C0\r", "", false, true, K::Failed, -1, false, 0},
        {"cut short", "1C0\r", "1C0", true, true, K::Failed, -1, false, 0},
        {"too long (no CR read)", "102\r", tooLong, false, true, K::Failed, -1, false, 0},
        {"garbled echo", "102\r", "1030\r", true, true, K::Failed, -1, false, 0},
        {"garbled status", "102\r", "102X\r", true, true, K::Failed, -1, false, 0},
    };
    for (const Case& c : cases)
    {
        const wire::Reply r = wire::ParseReply(c.command, c.reply.c_str(), c.readOk, c.firstTry);
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.hasValue, c.hasValue) << c.name;
        // The failures in this table come from the read, the framing, the echo or the status
        // digit, so the range flag has to stay clear for them.
        EXPECT_FALSE(r.outOfRange) << c.name;
        if (c.hasValue)
        {
            EXPECT_EQ(r.value100, c.value100) << c.name;
        }
    }
}

TEST(WireReplyTest, DecimalValuesTimesHundred)
{
    // Hundredths are cut rather than rounded to the nearest: 1.258 gives 125, and 1.259 is what
    // carries to 126. Text that is no number decodes to 0, not to an empty result.
    struct Case
    {
        const char* reply;
        long expected;
    } cases[] = {
        {"1D1012\r", 1200},   {"1D10-12\r", -1200},  {"1D101.5\r", 150},
        {"1D101.25\r", 125},  {"1D10-1.25\r", -125}, {"1D101.259\r", 126},
        {"1D101.258\r", 125}, {"1D10-0.5\r", -50},   {"1D10abc\r", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wire::DecodeValue(c.reply), std::optional<long>(c.expected)) << c.reply;
    // the largest whole part that leaves room for two decimals and the rounding
    EXPECT_EQ(wire::DecodeValue("1D1092233720368547757.999\r"), std::optional<long>(9223372036854775800));
    // 92233720368547758 times 100 would still fit a 64-bit long, but with decimals such as .99 it
    // would not, so the limit is set on the whole part alone. The negative side has the same
    // limit.
    EXPECT_EQ(wire::DecodeValue("1D1092233720368547758\r"), std::nullopt);
    EXPECT_EQ(wire::DecodeValue("1D10-92233720368547758\r"), std::nullopt);
}

// A value whose hundredths do not fit a long makes the reply a failure, not a wrapped number.
TEST(WireReplyTest, ValueTooLongForItsTypeIsAFailure)
{
    struct Case
    {
        const char* reply;
        std::optional<long> value100; // nothing: out of range
    } cases[] = {
        {"12E012345678901234567\r", 1234567890123456700},
        {"12E000000000000000000000042\r", 4200}, // leading zeros are no length
        {"12E0123456789012345678\r", std::nullopt},
        {"12E0-123456789012345678\r", std::nullopt},
        {"12E099999999999999999\r", std::nullopt},
        {"12E012345678901234567890123.5\r", std::nullopt}, // beyond what strtol reads
        {"12EF12345678901234567890123\r", std::nullopt},   // with a pending error too
    };
    for (const auto& c : cases)
    {
        // The command borrows the reply's first three characters, so the echo matches in each row
        // and a failure can only come from the value.
        const std::string cmd = std::string(c.reply, 3) + "5404\r";
        const wire::Reply r = wire::ParseReply(cmd.c_str(), c.reply, true, true);
        EXPECT_EQ(r.outOfRange, !c.value100) << c.reply;
        if (c.value100)
        {
            EXPECT_EQ(r.kind, wire::ReplyKind::Answered) << c.reply;
            EXPECT_EQ(r.value100, *c.value100) << c.reply;
        }
        else
        {
            EXPECT_EQ(r.kind, wire::ReplyKind::Failed) << c.reply;
            // The status is -1 even for the row whose reply carries F: a value out of range
            // discards the status along with the number.
            EXPECT_EQ(r.status, -1) << c.reply;
            EXPECT_FALSE(r.hasValue) << c.reply;
        }
    }
}

TEST(WireReplyTest, HexValues)
{
    // Filled with 9 so that an element the decoder does not write can be told from one it sets to
    // 0.
    unsigned long v[4] = {9, 9, 9, 9};
    // Values start after the echo and the status digit: 104, 0, then A, FF and 1. The result is
    // the number of values found, not the size of the array.
    EXPECT_EQ(wire::DecodeHexValues("1040A,FF,1\r", v, 4), 3);
    EXPECT_EQ(v[0], 0xAu);
    EXPECT_EQ(v[1], 0xFFu);
    EXPECT_EQ(v[2], 1u);
    EXPECT_EQ(v[3], 9u); // not in the reply: left alone

    unsigned long one = 0;
    // A lone NAK has no echo or status to skip; its own code, 0x15, comes back as the single
    // value.
    EXPECT_EQ(wire::DecodeHexValues("\x15", &one, 1), 1);
    EXPECT_EQ(one, 0x15u);
    one = 7;
    EXPECT_EQ(wire::DecodeHexValues("1DB0\r", &one, 1), 0); // status alone: no value
    EXPECT_EQ(one, 7u);
    EXPECT_EQ(wire::DecodeHexValues("1DB0209004\r", &one, 1), 1);
    EXPECT_EQ(one, 0x209004u);
}

// The opcode is looked at first: the control word and error commands get 8000 whatever the two
// current settings are, and deleting a program gets 0. The other commands listed get 1000 only
// while both settings still hold the startup value; if one or both differ, as with 500 or 3000,
// the result is 0.
TEST(WireTimeoutTest, ByOpcode)
{
    const long s = wire::kStartupTimeout;
    struct Case
    {
        int opcode;
        long ch, str;
        long expected;
    } cases[] = {
        {kOpReadControlWord, 500, 500, 8000},
        {kOpWriteControlWord, s, s, 8000},
        {kOpAcknowledgeError, 0, 0, 8000},
        {kOpPendingError, s, s, 8000},
        {kOpDeleteProgram, s, s, 0},
        {kOpVersion, s, s, 1000},
        {kOpVersion, s, 500, 0},
        {kOpVersion, 3000, 3000, 0},
        {kOpStop, s, s, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wire::TransactionTimeout(c.opcode, c.ch, c.str), c.expected) << std::hex << c.opcode;
}

// ---- the transfer record ------------------------------------------------------------------------------

TEST(WireRecordTest, CrcCheckValues)
{
    struct Case
    {
        // Exactly 16 bytes in each row, because TransferCrc16 takes a pointer without a length.
        std::vector<unsigned char> data;
        std::uint16_t crc;
    } cases[] = {
        {std::vector<unsigned char>(16, 0), 0x0000},
        {{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'}, 0x149A},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0xBC90},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TransferCrc16(c.data.data()), c.crc);
        // the record carries it low byte first
        const TransferRecord r = TransferMakeRecord(c.data.data(), c.data.size());
        // For 0x149A, byte 16 holds 9A and byte 17 holds 14. Sixteen zero bytes have the check
        // value 0, so a record of nothing but zeros passes the check.
        EXPECT_EQ(r.bytes[16], c.crc & 0xFF);
        EXPECT_EQ(r.bytes[17], c.crc >> 8);
        EXPECT_TRUE(TransferRecordCrcOk(r.bytes));
    }
    // a single bit flips the check value
    std::vector<unsigned char> one(16, 0);
    // The lowest bit of the last byte, which shows that the check value reaches to the end of the
    // data.
    one[15] = 1;
    EXPECT_EQ(TransferCrc16(one.data()), 0xC599);
}

TEST(WireRecordTest, Layout)
{
    static_assert(kTransferRecordSize == kTransferRecordData + 2);
    // The four 99s lie past the record's data. The expected check value BC90 is the one for 1 to
    // 16 alone, so they must not enter it.
    const unsigned char data[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 99, 99, 99, 99};
    const TransferRecord r = TransferMakeRecord(data, sizeof data); // only 16 data bytes count
    EXPECT_EQ(std::memcmp(r.bytes, data, 16), 0);
    EXPECT_EQ(r.bytes[16], 0x90); // CRC low byte first
    EXPECT_EQ(r.bytes[17], 0xBC);
    EXPECT_TRUE(TransferRecordCrcOk(r.bytes));
    for (int i = 0; i < kTransferRecordSize; ++i)
    {
        // A fresh copy for each position, so that one flipped bit is tested at a time. The loop
        // covers the two check bytes as well as the data.
        TransferRecord broken = r;
        broken.bytes[i] ^= 0x01;
        EXPECT_FALSE(TransferRecordCrcOk(broken.bytes)) << i;
    }

    // Four different bytes, so that any mix-up in their order would show. The rest of the header's
    // 16 data bytes must be zero.
    const TransferRecord h = TransferMakeHeader(0x01020309);
    const unsigned char words[4] = {0x09, 0x03, 0x02, 0x01}; // little-endian at bytes 8..11
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(h.bytes[i], i >= 8 && i < 12 ? words[i - 8] : 0) << i;
    EXPECT_EQ(TransferHeaderWords(h.bytes), 0x01020309u);

    struct Count
    {
        // Both counts round up, with 16 bytes to a record and 4 to a word: 17 bytes need 2 records
        // and 5 words. Zero bytes need none of either.
        long bytes, records, words;
    } counts[] = {{0, 0, 0}, {1, 1, 1}, {16, 1, 4}, {17, 2, 5}, {33, 3, 9}};
    for (const Count& c : counts)
    {
        EXPECT_EQ(TransferRecordCount(c.bytes), c.records) << c.bytes;
        EXPECT_EQ(TransferWordCount(c.bytes), c.words) << c.bytes;
    }
}
