// The driver's pure pieces: port names, the line's termios, the error-mark decoder, log texts.
#include "line_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lnkdrv;

TEST(LineCodec, OldComNamesBecomeDevicePaths)
{
    struct Case
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"com12", "/dev/ttyS11"},
        {"COM2:", "/dev/ttyS1"},
        {"COM0", "COM0"},
        {"COMX", "COMX"},
        {"COM", "COM"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/pts/3", "/dev/pts/3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(devicePathFor(c.name), c.path) << c.name;
}

// The system's error of a failed open, as IOPENPORT reports it (root never sees EACCES, so the
// permission case is only reachable here).
TEST(LineCodec, OpenErrorsBecomeTheReasonsTheToolExplains)
{
    struct Case
    {
        int error;
        int result;
    } cases[] = {
        {ENOENT, LNK_OPEN_NO_DEVICE},  {ENODEV, LNK_OPEN_NO_DEVICE},         {ENXIO, LNK_OPEN_NO_DEVICE},
        {ENOTDIR, LNK_OPEN_NO_DEVICE}, {EACCES, LNK_OPEN_NO_PERMISSION},     {EPERM, LNK_OPEN_NO_PERMISSION},
        {EBUSY, LNK_OPEN_IN_USE},      {ENOTTY, LNK_OPEN_NOT_A_SERIAL_LINE}, {EIO, LNK_OPEN_FAILED},
        {EINVAL, LNK_OPEN_FAILED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openResultFor(c.error), c.result) << c.error;
}

TEST(LineCodec, SettingsOutsideTheLinesRangeFallBack)
{
    EXPECT_EQ(normalBaud(19200), 19200);
    EXPECT_EQ(normalBaud(115200), 115200);
    EXPECT_EQ(normalBaud(0), 9600);
    EXPECT_EQ(normalBaud(-38400), 9600);
    EXPECT_EQ(normalBaud(14400), 9600);
    EXPECT_EQ(normalParity('N'), 'n');
    EXPECT_EQ(normalParity('o'), 'o');
    EXPECT_EQ(normalParity('x'), 'e');
    EXPECT_EQ(normalParity('\0'), 'e');
    EXPECT_EQ(normalDataBits(7), 7);
    EXPECT_EQ(normalDataBits(9), 8);
    EXPECT_EQ(normalStopBits(1), 1);
    EXPECT_EQ(normalStopBits(0), 2);
    EXPECT_EQ(normalTimeout(-1), 0);
    EXPECT_EQ(normalTimeout(2100), 2100);
}

// A pseudo-terminal always runs 8 bits without parity, so the frame is checked here, where the
// driver builds it.
TEST(LineCodec, TermiosCarriesTheFrameAndRawMode)
{
    struct Case
    {
        LineSettings settings;
        tcflag_t size;
        bool parity, odd, twoStops;
        speed_t speed;
    } cases[] = {
        {{9600, 'n', 8, 2}, CS8, false, false, true, B9600},
        {{19200, 'e', 8, 2}, CS8, true, false, true, B19200},
        {{38400, 'o', 8, 2}, CS8, true, true, true, B38400},
        {{57600, 'e', 7, 1}, CS7, true, false, false, B57600},
        {{115200, 'n', 8, 1}, CS8, false, false, false, B115200},
    };
    for (const Case& c : cases)
    {
        termios t{};
        // Start from a cooked terminal so that every flag the driver must clear is set.
        t.c_iflag = ICRNL | IXON | IXOFF | ISTRIP | IGNPAR | BRKINT;
        t.c_oflag = OPOST | ONLCR;
        t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
        t.c_cflag = CS7 | PARENB | CRTSCTS | HUPCL;
        ASSERT_TRUE(buildTermios(c.settings, t));
        SCOPED_TRACE(c.settings.baud);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), tcflag_t(CREAD | CLOCAL));
        EXPECT_EQ(t.c_cflag & (CRTSCTS | HUPCL), 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF | ISTRIP | IGNPAR | BRKINT), 0u);
        EXPECT_EQ(t.c_iflag & (INPCK | PARMRK), tcflag_t(INPCK | PARMRK));
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);
    }
}

// The kernel marks a damaged byte X as FF 00 X and doubles a data byte FF.
TEST(LineCodec, ErrorMarksAreDecodedAcrossChunks)
{
    struct Case
    {
        std::string raw;
        std::vector<RxByte> bytes;
    } cases[] = {
        {"\xFF\xFF", {{0xFF, false}}},
        {std::string("A\xFF\x00"
                     "B",
                     4),
         {{'A', false}, {'B', true}}},
        {std::string("\xFF\x00\x00", 3), {{0x00, true}}},
        {std::string("\x00\r\xFF\xFF\x15", 5), {{0x00, false}, {'\r', false}, {0xFF, false}, {0x15, false}}},
        {"\xFF"
         "A",
         {{'A', true}}},
    };
    for (const Case& c : cases)
    {
        MarkedInputDecoder d;
        std::vector<RxByte> got;
        for (char raw : c.raw)
        {
            RxByte b;
            if (d.feed(static_cast<std::uint8_t>(raw), b))
                got.push_back(b);
        }
        ASSERT_EQ(got.size(), c.bytes.size()) << testing::PrintToString(c.raw);
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].value, c.bytes[i].value) << "byte " << i;
            EXPECT_EQ(got[i].error, c.bytes[i].error) << "byte " << i;
        }
        EXPECT_TRUE(d.idle());
    }
}

TEST(LineCodec, LogTextsKeepTheMonitorsForms)
{
    // Event lines: one colon, then hexadecimal digits and the two end characters the monitor drops.
    EXPECT_EQ(eventLine("?", "open a:b 8E2 baud", 9600), "?open a<3A>b 8E2 baud:2580\r\n");
    EXPECT_EQ(eventLine("<?", "time-out, bytes received", 0), "<?time-out, bytes received:0\r\n");

    const std::uint8_t text[] = {'1', 0x00, 0x15, 0xFF, '\t', '\r', '\n'};
    EXPECT_EQ(printableText(text, sizeof text), "1<00><15><FF>\t\r\n");

    std::uint8_t record[18];
    for (int i = 0; i < 18; ++i)
        record[i] = static_cast<std::uint8_t>(i * 15);
    const std::string line = countReadLine(record, 18, 18);
    EXPECT_EQ(line.size(), 37u); // the length the tool's hook spaces into groups of four bytes
    EXPECT_EQ(line, "000F1E2D3C4B5A69788796A5B4C3D2E1F0FF\n");
    EXPECT_EQ(countReadLine(record + 1, 1, 1), "<=:0F\r\n");
    EXPECT_EQ(countReadLine(record, 3, 18), "<000F1E\n");
}
