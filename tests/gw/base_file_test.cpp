// The binary file helpers: byte order, string form, short reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "gw/gwfile.h"
#include "tests/support/folder_test.h"

namespace fs = std::filesystem;

namespace
{
class BaseFile : public tamtest::FolderTest
{
protected:
    BaseFile() : FolderTest("tam_file", "data.MDA") {}
    std::vector<unsigned char> bytes()
    {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(BaseFile, NumbersAreLittleEndianOfFixedWidth)
{
    FILE* f = GwFopen(path_.c_str(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(gw_write_ubyte(f, 0xAB), 1);
    EXPECT_EQ(gw_write_uword(f, 0x1234), 1);
    EXPECT_EQ(gw_write_ulong(f, 0x11223344ul), 1);
    EXPECT_EQ(gw_write_ulong(f, 0x1FFFFFFFFul), 1); // only the low 32 bits fit
    EXPECT_EQ(gw_write_word(f, -2), 1);
    EXPECT_EQ(gw_write_long(f, -2), 1);
    EXPECT_EQ(gw_write_float(f, 1.0f), 1);
    EXPECT_EQ(GwFclose(f), 0);
    // The fields lie end to end without padding or type marks, 21 bytes in all. 0x1234 becomes 34
    // 12, -2 becomes FE FF as a word and FE FF FF FF as a long, and 1.0f is 0x3F800000, stored as
    // 00 00 80 3F.
    const std::vector<unsigned char> expected = {
        0xAB, 0x34, 0x12, 0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F,
    };
    EXPECT_EQ(bytes(), expected);
}

TEST_F(BaseFile, EverythingReadsBack)
{
    FILE* f = GwFopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    gw_write_str(f, "@MDAV 1.0 Tamsio");
    gw_write_str(f, GwString(""));
    gw_write_str(f, GwString("a\0b\xFC", 4)); // written by length, zero byte and all
    gw_write_uword(f, 65535);
    gw_write_ulong(f, 4000000000ul);
    gw_write_long(f, -123456);
    gw_write_word(f, -32768);
    gw_write_double(f, -1.0 / 3.0);
    gw_write_float(f, 2.5f);
    const char raw[3] = {1, 2, 3};
    EXPECT_EQ(GwFwrite(raw, 1, 3, f), 3u);
    GwFclose(f);

    // Nothing in the file names a field's type, so the reads must follow the writes in order and
    // width.
    f = GwFopen(path_.c_str(), "r");
    ASSERT_NE(f, nullptr);
    GwString a, b, c;
    std::uint16_t w;
    unsigned long ul;
    long l;
    std::int16_t sw;
    double d;
    float fl;
    char back[3];
    EXPECT_EQ(gw_read_str(f, a), 1);
    EXPECT_EQ(gw_read_str(f, b), 1);
    EXPECT_EQ(gw_read_str(f, c), 1);
    EXPECT_EQ(gw_read_uword(f, w), 1);
    EXPECT_EQ(gw_read_ulong(f, ul), 1);
    EXPECT_EQ(gw_read_long(f, l), 1);
    EXPECT_EQ(gw_read_word(f, sw), 1);
    EXPECT_EQ(gw_read_double(f, d), 1);
    EXPECT_EQ(gw_read_float(f, fl), 1);
    EXPECT_EQ(GwFread(back, 1, 3, f), 3u);
    GwFclose(f);
    EXPECT_EQ(a, "@MDAV 1.0 Tamsio");
    EXPECT_TRUE(b.is_empty());
    // Compared as a std::string with its length given, since a plain literal would end at the zero
    // byte.
    EXPECT_EQ(c.str(), std::string("a\0b\xFC", 4));
    EXPECT_EQ(w, 65535);
    EXPECT_EQ(ul, 4000000000ul);
    EXPECT_EQ(l, -123456);
    EXPECT_EQ(sw, -32768);
    EXPECT_DOUBLE_EQ(d, -1.0 / 3.0);
    EXPECT_EQ(fl, 2.5f);
    EXPECT_EQ(std::string(back, 3), std::string(raw, 3));
}

TEST_F(BaseFile, StringFormIsALengthAndTheBytes)
{
    FILE* f = GwFopen(path_.c_str(), "w");
    gw_write_str(f, "@PTLV");
    GwFclose(f);
    // Two length bytes, low byte first, then the text without a closing zero.
    EXPECT_EQ(bytes(), (std::vector<unsigned char>{5, 0, '@', 'P', 'T', 'L', 'V'}));

    f = GwFopen(path_.c_str(), "w");
    // 70000 is above 65535, the most that two length bytes can hold. The write must be refused
    // before it puts out a single byte, which the empty file below proves.
    EXPECT_EQ(gw_write_str(f, std::string(70000, 'x').c_str()), 0); // would not read back
    GwFclose(f);
    EXPECT_TRUE(bytes().empty());
}

TEST_F(BaseFile, ShortReadsFailAndLeaveTheValue)
{
    FILE* f = GwFopen(path_.c_str(), "w");
    const unsigned char partial[] = {10, 0, 'a', 'b', 'c'}; // a string of 10 with 3 bytes
    GwFwrite(partial, 1, sizeof partial, f);
    GwFclose(f);

    f = GwFopen(path_.c_str(), "r");
    GwString s("before");
    // A reader may change the caller's string only once all the promised bytes are in.
    EXPECT_EQ(gw_read_str(f, s), 0);
    EXPECT_EQ(s, "before");
    unsigned long ul = 7;
    // The failed read does not take the file back to its start: all 5 bytes would be enough for a
    // four-byte value, the 3 or fewer left behind the length are not.
    EXPECT_EQ(gw_read_ulong(f, ul), 0);
    EXPECT_EQ(ul, 7ul);
    GwFclose(f);

    // A failed open gives a null pointer. The helpers tried below accept that pointer and report
    // failure in their usual way, 0 or EOF, instead of crashing.
    EXPECT_EQ(GwFopen((dir_ + "/missing.MDA").c_str(), "r"), nullptr);
    EXPECT_EQ(GwFopen("", "r"), nullptr);
    EXPECT_EQ(gw_write_uword(nullptr, 1), 0);
    EXPECT_EQ(gw_read_str(nullptr, s), 0);
    EXPECT_EQ(GwFread(&ul, 4, 1, nullptr), 0u);
    EXPECT_EQ(GwFclose(nullptr), EOF);
}

} // namespace
