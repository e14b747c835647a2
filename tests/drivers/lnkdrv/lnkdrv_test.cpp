// The driver library through its entry points, against a pseudo-terminal peer.
#include "lnkdrv.h"
#include "pty_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

// Whole milliseconds, cut off. The steady clock keeps a change of the system time out of the
// measured spans.
long msSince(Clock::time_point t0)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
}

// What the log hook received; the hook also notes whether two calls ever overlapped.
std::mutex g_logMutex;
// Guarded by g_logMutex, since the hook may be called from several threads of a test.
std::vector<std::string> g_log;
std::atomic<int> g_inHook{0};
std::atomic<int> g_overlaps{0};

// The counter goes up before the mutex is taken and down after it is released. A second call that
// is still waiting for the mutex is thus seen as an overlap; counted inside the lock, none would
// ever show. The text is copied, so the pointer need only hold during the call.
int captureHook(const char* line)
{
    if (g_inHook.fetch_add(1) != 0)
        ++g_overlaps;
    {
        std::lock_guard lock(g_logMutex);
        g_log.emplace_back(line);
    }
    g_inHook.fetch_sub(1);
    return 0;
}

// Empties the log as it hands it over, so each call returns only the lines written since the one
// before.
std::vector<std::string> takeLog()
{
    std::lock_guard lock(g_logMutex);
    std::vector<std::string> lines;
    lines.swap(g_log);
    return lines;
}

// The monitor's reading of an event line: the decimal value of the hex number after the colon.
long monitorValue(const std::string& line)
{
    const auto colon = line.find(':');
    // strtol stops at the first character that is no hex digit, so the two end characters do no
    // harm: "?baud:4B00\r\n" gives 19200. A line without a colon gives -1.
    return colon == std::string::npos ? -1 : std::strtol(line.c_str() + colon + 1, nullptr, 16);
}

// The steps of 37 wrap at a byte: seed 7 gives 7, 44, 81 and so on, and the eighth value, 266, is
// stored as 10. As 37 is odd, no value repeats within the 18 bytes, so a shifted or swapped record
// is noticed.
std::string record18(int seed)
{
    std::string r(18, '\0');
    for (int i = 0; i < 18; ++i)
        r[static_cast<std::size_t>(i)] = static_cast<char>((seed + i * 37) & 0xFF);
    return r;
}

// The entry points take no handle: port, settings and hook belong to the process and outlast a
// test. Each test therefore begins with a close and fresh settings, and ends with an empty port
// name and no hook.
class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ICLOSEPORT();
        ISETPARAMETER(peer.path().c_str(), 9600, 'n', 8, 2, 500, 500, captureHook);
        ASSERT_EQ(IOPENPORT(), 0);
        // Drops what closing and opening logged, so a test that compares the log sees its own
        // calls only.
        takeLog();
        g_overlaps = 0;
    }
    void TearDown() override
    {
        ICLOSEPORT();
        ISETPARAMETER("", 9600, 'n', 8, 2, 2100, 2100, nullptr);
    }

    // Reads a reply up to CR, as the command transaction does.
    int readReply(std::string& reply, int maximum = 79, char end = '\r')
    {
        // One byte more than the limit, for the terminator. The filling with 'x' makes the text
        // end where the library put its NUL and not at a zero that was there before. A reply that
        // itself holds a NUL would be cut here, so such replies are read straight from the buffer.
        std::vector<char> buf(static_cast<std::size_t>(maximum) + 1, 'x');
        const int r = IREADSTRINGENDE(buf.data(), maximum, end);
        reply.assign(buf.data(), std::find(buf.begin(), buf.end(), '\0') - buf.begin());
        return r;
    }

    // A member is built before SetUp and destroyed after TearDown, so the terminal exists when the
    // port is opened, and the port is closed before the terminal's owner goes.
    PtyPeer peer;
};

TEST_F(LinkTest, OpenAndCloseReportTheirResults)
{
    EXPECT_EQ(ICLOSEPORT(), 0);
    EXPECT_EQ(ICLOSEPORT(), 0) << "closing a closed port";
    char buf[80];
    // With the port closed, the two writers answer -1 while the two readers answer LNK_LINK_LOST.
    EXPECT_EQ(IWRITESTRING("102\r", 0), -1);
    EXPECT_EQ(IWRITEBYTE(0x06), -1);
    EXPECT_EQ(IREADSTRINGENDE(buf, 79, '\r'), LNK_LINK_LOST);
    EXPECT_EQ(IREADSTRINGANZAHL(buf, 18), LNK_LINK_LOST);

    EXPECT_EQ(IOPENPORT(), 0) << "reopening after a close";
    EXPECT_EQ(IOPENPORT(), 0) << "opening an open port applies its settings again";
    EXPECT_EQ(IWRITESTRING("102\r", 0), 0);
    EXPECT_EQ(peer.receive(4), "102\r");
    EXPECT_EQ(ICLOSEPORT(), 0);

    struct Case
    {
        const char* port;
        int result;
        // The number after the colon is hexadecimal: 19 stands for 25, which is ENOTTY on Linux,
        // and 2 is ENOENT.
        const char* logged;
    } cases[] = {
        {"/no/such/device", LNK_OPEN_NO_DEVICE, "?open /no/such/device failed, errno:2\r\n"},
        {"/dev/null", LNK_OPEN_NOT_A_SERIAL_LINE, "?open /dev/null failed, errno:19\r\n"},
        {"", LNK_OPEN_NO_PORT, "?open, no port set:0\r\n"},
    };
    for (const Case& c : cases)
    {
        // Each case is compared with exactly one log line, so whatever earlier calls wrote has to
        // go first.
        takeLog();
        ISETPARAMETER(c.port, 9600, 'n', 8, 2, 100, 100, captureHook);
        EXPECT_EQ(IOPENPORT(), c.result) << c.port;
        EXPECT_EQ(takeLog(), std::vector<std::string>{c.logged}) << c.port;
        EXPECT_EQ(IWRITESTRING("102\r", 0), -1) << c.port;
    }
}

TEST_F(LinkTest, LineSettingsReachTheDevice)
{
    struct Case
    {
        long baud;
        char parity;
        int dataBits, stopBits;
        // The rate the line is expected to run at, which differs from baud where the driver falls
        // back: the last case asks for 0 and gets 9600.
        long runs;
        speed_t speed;
        bool odd, twoStops;
        // Shows the parity in use and not the letter passed in: 'E' is taken like 'e', and the
        // unknown 'x' becomes even parity too.
        const char* frame;
    } cases[] = {
        {9600, 'n', 8, 2, 9600, B9600, false, true, "8N2"},
        {19200, 'e', 8, 2, 19200, B19200, false, true, "8E2"},
        {38400, 'o', 8, 2, 38400, B38400, true, true, "8O2"},
        {57600, 'E', 8, 1, 57600, B57600, false, false, "8E1"},
        {115200, 'x', 8, 2, 115200, B115200, false, true, "8E2"},
        {0, 'n', 8, 2, 9600, B9600, false, true, "8N2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.baud);
        // The close logs a line of its own, so the log is emptied after it; otherwise the check
        // for a single line below would fail.
        ICLOSEPORT();
        takeLog();
        ISETPARAMETER(peer.path().c_str(), c.baud, c.parity, c.dataBits, c.stopBits, 500, 500, captureHook);
        ASSERT_EQ(IOPENPORT(), 0);
        EXPECT_EQ(LGETBAUDRATE(), c.runs);
        // The master reports the slave's settings. (A pseudo-terminal clears PARENB and forces CS8;
        // the frame bits themselves are checked where the driver builds them.)
        termios t{};
        ASSERT_EQ(tcgetattr(peer.master(), &t), 0);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
        const auto log = takeLog();
        ASSERT_EQ(log.size(), 1u);
        char hex[16];
        // Event lines carry their value in hexadecimal without leading zeros, so 9600 is expected
        // as 2580.
        std::snprintf(hex, sizeof hex, "%lX", c.runs);
        EXPECT_EQ(log[0], "?open " + peer.path() + " " + c.frame + " baud:" + hex + "\r\n");
        EXPECT_EQ(monitorValue(log[0]), c.runs);
    }

    // A rate change on the open line takes effect at once.
    SETBAUDRATE(57600);
    termios t{};
    ASSERT_EQ(tcgetattr(peer.master(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B57600);
    EXPECT_EQ(LGETBAUDRATE(), 57600);
    // An unsupported rate does not leave the 57600 in force but falls back to 9600.
    SETBAUDRATE(14400);
    EXPECT_EQ(LGETBAUDRATE(), 9600) << "a rate the line cannot run";
}

TEST_F(LinkTest, TimeOutsAreKeptAsAPair)
{
    SETTIMEOUTCHAR(1234);
    SETTIMEOUTSTRING(8000);
    EXPECT_EQ(LGETTIMEOUTCHAR(), 1234);
    EXPECT_EQ(LGETTIMEOUTSTRING(), 8000);
    // A negative time-out is stored as 0, and the other one of the pair keeps its value.
    SETTIMEOUTCHAR(-5);
    EXPECT_EQ(LGETTIMEOUTCHAR(), 0);
    EXPECT_EQ(LGETTIMEOUTSTRING(), 8000);
    // Setting the parameters replaces both time-outs at once, whatever the single setters had
    // stored.
    ISETPARAMETER(peer.path().c_str(), 9600, 'n', 8, 2, 2100, 2100, nullptr);
    EXPECT_EQ(LGETTIMEOUTCHAR(), 2100);
    EXPECT_EQ(LGETTIMEOUTSTRING(), 2100);
}

TEST_F(LinkTest, CommandAndReplyRoundTrip)
{
    ASSERT_EQ(IWRITESTRING("102\r", 0), 0);
    EXPECT_EQ(peer.receive(4), "102\r");
    // The reply and the first record arrive together: the reply read must leave the record.
    const std::string record = record18(7);
    ASSERT_TRUE(peer.send("1020\r" + record));
    std::string reply;
    EXPECT_EQ(readReply(reply), 0);
    EXPECT_EQ(reply, "1020\r");
    char got[18];
    // These 18 bytes came in behind the CR. A reply read that threw away what it had taken in too
    // much would make this one time out.
    EXPECT_EQ(IREADSTRINGANZAHL(got, 18), 0);
    EXPECT_EQ(std::string(got, 18), record);
}

TEST_F(LinkTest, ReadsEndOnTimeOutOrLimit)
{
    struct Case
    {
        const char* name;
        std::string peerSends;
        long charMs, stringMs;
        // The limit counts the end character: "1234\r" just fits into 5, while "1234567\r" stops
        // after "12345" with LNK_TOO_LONG and leaves the rest unread.
        int maximum;
        char end;
        int result;
        std::string buffer;
        // The lower bound of 75 lies a little under the 80 ms time-out. For cases that end on data
        // the upper bound of 400 lies under their 500 ms time-outs, which shows that the read did
        // not wait one out.
        long atLeastMs, atMostMs;
    } cases[] = {
        {"silence", "", 80, 80, 79, '\r', LNK_TIMEOUT, "", 75, 1000},
        // A reply cut short ends after one character time-out, long before the string time-out.
        {"cut short", "10", 80, 5000, 79, '\r', LNK_TIMEOUT, "10", 75, 2000},
        {"too long", "1234567\r", 500, 500, 5, '\r', LNK_TOO_LONG, "12345", 0, 400},
        {"exact fit", "1234\r", 500, 500, 5, '\r', LNK_OK, "1234\r", 0, 400},
        {"one byte up to NAK", "\x15", 500, 500, 1, '\x15', LNK_OK, "\x15", 0, 400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(IWRITESTRING("1\r", 0), 0); // also clears what the case before left
        peer.receive(2);
        SETTIMEOUTCHAR(c.charMs);
        SETTIMEOUTSTRING(c.stringMs);
        ASSERT_TRUE(peer.send(c.peerSends));
        // With all input in place before the clock starts, the time measured is that of the read
        // and not of the transfer.
        ASSERT_TRUE(peer.waitInput(c.peerSends.size()));
        const auto t0 = Clock::now();
        std::string reply;
        EXPECT_EQ(readReply(reply, c.maximum, c.end), c.result);
        const long ms = msSince(t0);
        EXPECT_EQ(reply, c.buffer);
        EXPECT_GE(ms, c.atLeastMs);
        EXPECT_LE(ms, c.atMostMs);
    }

    // A count read that gets too little times out with what did arrive.
    ASSERT_TRUE(peer.send("abc"));
    ASSERT_TRUE(peer.waitInput(3));
    // No write clears the input here, and none is needed: the last case consumed its only byte.
    SETTIMEOUTCHAR(80);
    char got[18] = {};
    const auto t0 = Clock::now();
    EXPECT_EQ(IREADSTRINGANZAHL(got, 18), LNK_TIMEOUT);
    EXPECT_LE(msSince(t0), 1000);
    EXPECT_EQ(std::string(got, 3), "abc");
}

TEST_F(LinkTest, StringTimeOutBoundsAPeerThatTrickles)
{
    SETTIMEOUTCHAR(500);
    SETTIMEOUTSTRING(200);
    std::atomic<bool> stop{false};
    // The peer keeps the character time-out from ever running out; only the string time-out ends
    // the read. (The pauses pace the peer; nothing is awaited by them.)
    std::thread trickle(
        [&]
        {
            // Up to 100 bytes with pauses of 20 ms make about two seconds, far longer than the 200
            // ms after which the read must end. The flag lets the thread finish early.
            for (int i = 0; i < 100 && !stop; ++i)
            {
                peer.send("A");
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    const auto t0 = Clock::now();
    std::string reply;
    const int r = readReply(reply);
    const long ms = msSince(t0);
    stop = true;
    // Joined before the checks, because a thread still joinable when it is destroyed ends the
    // whole program.
    trickle.join();
    EXPECT_EQ(r, LNK_TIMEOUT);
    // Slightly below 200 to allow for rounding. The upper bound only shows that the read did not
    // go on for as long as the peer kept sending.
    EXPECT_GE(ms, 195);
    EXPECT_LE(ms, 1000);
    EXPECT_FALSE(reply.empty());
    EXPECT_EQ(reply.find_first_not_of('A'), std::string::npos);
}

TEST_F(LinkTest, EveryByteValuePassesBothWays)
{
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<char>(i);

    // The length has to be given: with 0 the text runs up to its first NUL, which here is the very
    // first byte.
    ASSERT_EQ(IWRITESTRING(all.data(), 256), 0);
    EXPECT_EQ(peer.receive(256), all);

    ASSERT_TRUE(peer.send(all));
    std::string got(256, 'x');
    // A read by count has no end character, so the CR among the 256 values does not cut it short.
    EXPECT_EQ(IREADSTRINGANZAHL(got.data(), 256), 0);
    EXPECT_EQ(got, all);

    // NUL, 0xFF and the flow-control characters inside a reply are data; CR ends it.
    const std::string reply("\x00\xFF\x11\x13\x03\r", 6);
    ASSERT_TRUE(peer.send(reply));
    char buf[80];
    // The filling proves that the NUL found at index 6 was written by the read.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(IREADSTRINGENDE(buf, 79, '\r'), 0);
    EXPECT_EQ(std::string(buf, 6), reply);
    EXPECT_EQ(buf[6], '\0');

    // 0xFF must go out once. The doubling that marks it as data exists only on the input side.
    for (char b : {'\x00', '\x06', '\x15', '\xFF'})
        EXPECT_EQ(IWRITEBYTE(b), 0);
    EXPECT_EQ(peer.receive(4), std::string("\x00\x06\x15\xFF", 4));
}

TEST_F(LinkTest, CommandDiscardsStaleInput)
{
    // Input still in the kernel.
    ASSERT_TRUE(peer.send("junk\r"));
    // The write can discard only what has already arrived. Without the wait the junk could come in
    // after it and be read as the reply.
    ASSERT_TRUE(peer.waitInput(5));
    ASSERT_EQ(IWRITESTRING("102\r", 0), 0);
    EXPECT_EQ(peer.receive(4), "102\r");
    ASSERT_TRUE(peer.send("1020\r"));
    std::string reply;
    EXPECT_EQ(readReply(reply), 0);
    EXPECT_EQ(reply, "1020\r");
    const auto log = takeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "?stale input discarded, bytes:5\r\n"), log.end());

    // Input the library had already taken in behind a reply.
    ASSERT_TRUE(peer.send("1030\rGARBAGE"));
    // Five bytes of reply and seven of garbage: all twelve must be there, so that the reply read
    // can take in the garbage as well.
    ASSERT_TRUE(peer.waitInput(12));
    EXPECT_EQ(readReply(reply), 0);
    EXPECT_EQ(reply, "1030\r");
    ASSERT_EQ(IWRITESTRING("104\r", 0), 0);
    EXPECT_EQ(peer.receive(4), "104\r");
    ASSERT_TRUE(peer.send("1040\r"));
    EXPECT_EQ(readReply(reply), 0);
    EXPECT_EQ(reply, "1040\r");

    // The byte that answers a record keeps the input: the next record may already be there.
    const std::string record = record18(3);
    ASSERT_TRUE(peer.send(record));
    ASSERT_TRUE(peer.waitInput(18));
    // Unlike IWRITESTRING, a single byte must leave waiting input alone, or the record sent above
    // would be lost.
    EXPECT_EQ(IWRITEBYTE(0x06), 0);
    char got[18];
    EXPECT_EQ(IREADSTRINGANZAHL(got, 18), 0);
    EXPECT_EQ(std::string(got, 18), record);
}

TEST_F(LinkTest, ConcurrentWritersKeepTheirBytesTogether)
{
    // Lines longer than the terminal layer writes at once, so unguarded writers would interleave.
    constexpr int threads = 6, perThread = 8, length = 5000;
    std::set<std::string> expected;
    std::vector<std::vector<std::string>> lines(threads);
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < perThread; ++i)
        {
            const std::string head = "T" + std::to_string(t) + "L" + std::to_string(i) + ":";
            // Head, filler and CR make exactly 5000 bytes, so the stream can be cut at multiples
            // of 5000. If two writers mixed their bytes, a piece would hold foreign letters and
            // match no expected line.
            const std::string line =
                head + std::string(length - 1 - head.size(), static_cast<char>('a' + t)) + '\r';
            lines[static_cast<std::size_t>(t)].push_back(line);
            expected.insert(line);
        }
    // The string time-out also limits a write. The 48 lines add up to 240000 bytes, so the 500 ms
    // of the fixture are raised to 5000.
    SETTIMEOUTSTRING(5000);
    std::string received;
    // The peer must read while the writers run, since a line nobody reads from stalls once its
    // buffers are full.
    std::thread reader([&] { received = peer.receive(std::size_t(threads) * perThread * length, 10000); });
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int t = 0; t < threads; ++t)
        writers.emplace_back(
            [&, t]
            {
                for (const std::string& line : lines[static_cast<std::size_t>(t)])
                    if (IWRITESTRING(line.c_str(), 0) != 0)
                        ++failures;
            });
    for (auto& w : writers)
        w.join();
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    ASSERT_EQ(received.size(), std::size_t(threads) * perThread * length);
    std::multiset<std::string> got;
    for (std::size_t at = 0; at < received.size(); at += length)
        got.insert(received.substr(at, length));
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_EQ(g_overlaps.load(), 0) << "log hook calls overlapped";
}

TEST_F(LinkTest, ConcurrentReadersEachGetWholeReplies)
{
    constexpr int replies = 400, threads = 4;
    std::string all;
    std::set<std::string> expected;
    for (int i = 0; i < replies; ++i)
    {
        char line[16];
        // Each reply is unique and its second number is seven times the first, as in
        // "R012,00084\r". Parts of two replies joined together would not be found in the expected
        // set.
        std::snprintf(line, sizeof line, "R%03d,%05d\r", i, i * 7);
        all += line;
        expected.insert(line);
    }
    // The readers start before anything is sent, so their time-outs must also cover the wait for
    // the first byte.
    SETTIMEOUTCHAR(1000);
    SETTIMEOUTSTRING(1000);
    std::mutex gotMutex;
    std::vector<std::string> got;
    std::atomic<int> failures{0};
    // Each number below 400 goes to one reader. At the end every reader draws one more to learn
    // that it is done, so the count stops at 404.
    std::atomic<int> claimed{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t)
        readers.emplace_back(
            [&]
            {
                // Together the readers make exactly one read per reply.
                while (claimed.fetch_add(1) < replies)
                {
                    char buf[80];
                    const int r = IREADSTRINGENDE(buf, 79, '\r');
                    // Taken only after the read, so that the reads themselves really run side by
                    // side; it guards nothing but the list of results.
                    std::lock_guard lock(gotMutex);
                    if (r == 0)
                        got.emplace_back(buf);
                    else
                        ++failures;
                }
            });
    ASSERT_TRUE(peer.send(all, 5000));
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(got.size(), std::size_t(replies));
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected);
    EXPECT_EQ(g_overlaps.load(), 0) << "log hook calls overlapped";
}

TEST_F(LinkTest, LogHookLinesFollowTheMonitorForms)
{
    const std::string record = record18(1);
    char buf[80];

    ASSERT_EQ(IWRITESTRING("102\r", 0), 0);
    peer.receive(4);
    ASSERT_TRUE(peer.send("1020\r"));
    ASSERT_EQ(IREADSTRINGENDE(buf, 79, '\r'), 0);
    ASSERT_EQ(IWRITESTRING(record.data(), 18), 0); // the record sender logs its own records
    peer.receive(18);
    ASSERT_TRUE(peer.send(record));
    ASSERT_EQ(IREADSTRINGANZAHL(buf, 18), 0);
    ASSERT_EQ(IWRITEBYTE(0x06), 0);
    ASSERT_TRUE(peer.send("\x15"));
    ASSERT_EQ(IREADSTRINGANZAHL(buf, 1), 0);
    // The length is given because the text would otherwise end at its embedded NUL and go out
    // without the CR.
    ASSERT_TRUE(peer.send(std::string("1\0\r", 3)));
    ASSERT_EQ(IREADSTRINGENDE(buf, 79, '\r'), 0);
    SETTIMEOUTCHAR(50);
    ASSERT_TRUE(peer.send("10"));
    ASSERT_EQ(IREADSTRINGENDE(buf, 79, '\r'), LNK_TIMEOUT);
    SETBAUDRATE(19200);
    ASSERT_EQ(ICLOSEPORT(), 0);

    std::string recordHex;
    for (char c : record)
    {
        char h[3];
        // Without the cast a byte above 7F could be negative and print as eight digits, of which
        // the three-byte buffer keeps only the first two, "FF".
        std::snprintf(h, sizeof h, "%02X", static_cast<unsigned char>(c));
        recordHex += h;
    }
    // One entry for each logged call, in the order made above. The read that timed out gives two
    // lines, first the text that did arrive and then the event with its count. The 18 bytes sent
    // with IWRITESTRING have no entry.
    const std::vector<std::string> expected = {
        "102\r",
        "1020\r",
        recordHex + "\n",
        ">=:06\r\n",
        "<=:15\r\n",
        "1<00>\r",
        "10",
        "<?time-out, bytes received:2\r\n",
        "?baud:4B00\r\n",
        "?close " + peer.path() + " result:0\r\n",
    };
    const auto log = takeLog();
    EXPECT_EQ(log, expected);
    // The check before it prints both lists if they differ; this one stops the test before the
    // fixed indices below could run past the end.
    ASSERT_EQ(log.size(), expected.size());
    // 18 bytes with two digits each and the line end make 37.
    EXPECT_EQ(log[2].size(), 37u);
    // Event and byte lines, as the monitor reads them: a value after the colon, two end characters.
    EXPECT_EQ(monitorValue(log[3]), 6);
    // Hexadecimal 15 is 21.
    EXPECT_EQ(monitorValue(log[4]), 21);
    EXPECT_EQ(monitorValue(log[7]), 2);
    EXPECT_EQ(monitorValue(log[8]), 19200);

    // Without a hook nothing is logged and nothing breaks.
    ISETPARAMETER(peer.path().c_str(), 9600, 'n', 8, 2, 100, 100, nullptr);
    ASSERT_EQ(IOPENPORT(), 0);
    ASSERT_EQ(IWRITESTRING("102\r", 0), 0);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(LinkTest, PeerThatGoesAwayGivesAnErrorNotAHang)
{
    // Far above the 1000 ms allowed below, so a call that waits for its time-out instead of
    // noticing the hang-up fails the test.
    SETTIMEOUTCHAR(5000);
    SETTIMEOUTSTRING(5000);
    // The hang-up drops what the kernel still holds; what the library already took in stays.
    ASSERT_TRUE(peer.send("1020\r10"));
    // All seven bytes have to be there before the read, so that it takes in the "10" behind the
    // CR. Only those two bytes can still be handed out after the hang-up.
    ASSERT_TRUE(peer.waitInput(7));
    std::string reply;
    ASSERT_EQ(readReply(reply), 0);
    peer.closeMaster();

    auto t0 = Clock::now();
    EXPECT_EQ(readReply(reply), LNK_LINK_LOST);
    // A read that ends with a lost link still hands over what it had.
    EXPECT_EQ(reply, "10");
    char got[18];
    EXPECT_EQ(IREADSTRINGANZAHL(got, 18), LNK_LINK_LOST);
    EXPECT_EQ(IWRITESTRING("102\r", 0), -1);
    EXPECT_EQ(IWRITEBYTE(0x06), -1);
    EXPECT_LE(msSince(t0), 1000) << "none of them may wait for the time-outs";

    t0 = Clock::now();
    ICLOSEPORT();
    // Failed opens give negative results. Which reason applies to the vanished terminal is left
    // open here.
    EXPECT_LT(IOPENPORT(), 0);
    EXPECT_LE(msSince(t0), 1000);
    const auto log = takeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "<?link lost, bytes received:2\r\n"), log.end());
}

// Why a port does not open, as IOPENPORT tells it: the device is not there, it is no serial line,
// or another program holds it (its lock; the exclusive mode too, for a user other than root).
TEST_F(LinkTest, APortThatDoesNotOpenSaysWhy)
{
    char dir[] = "/tmp/lnkdrv_open_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string plain = std::string(dir) + "/plain";
    {
        const int fd = ::open(plain.c_str(), O_CREAT | O_WRONLY, 0666);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    PtyPeer held;
    const int other = ::open(held.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // The lock belongs to this one opening of the device and not to the process, so the driver's
    // own opening collides with it even though both run in the same program.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    ioctl(other, TIOCEXCL);
    struct Case
    {
        // A path below the plain file fails because the file stands where a directory is needed,
        // and this counts as a missing device too.
        std::string port;
        int result;
    } cases[] = {
        {std::string(dir) + "/ttyUSB9", LNK_OPEN_NO_DEVICE},
        {plain + "/below", LNK_OPEN_NO_DEVICE},
        {plain, LNK_OPEN_NOT_A_SERIAL_LINE},
        {dir, LNK_OPEN_NOT_A_SERIAL_LINE},
        {held.path(), LNK_OPEN_IN_USE},
    };
    for (const Case& c : cases)
    {
        ICLOSEPORT();
        ISETPARAMETER(c.port.c_str(), 9600, 'n', 8, 2, 100, 100, captureHook);
        EXPECT_EQ(IOPENPORT(), c.result) << c.port;
        EXPECT_EQ(IWRITESTRING("102\r", 0), -1) << c.port;
    }
    // once the other program let go, the port is ours, and locked against the next one
    ::close(other);
    // Uses the settings of the last case again, so held.path() has to stay at the end of the list.
    ASSERT_EQ(IOPENPORT(), 0);
    const int third = ::open(held.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(third, 0);
    // The device can be opened a third time, but its lock is refused as long as the driver holds
    // the port.
    EXPECT_NE(flock(third, LOCK_EX | LOCK_NB), 0);
    ::close(third);
    ICLOSEPORT();
    ::unlink(plain.c_str());
    ::rmdir(dir);
}

// A device that hangs up (a USB adapter pulled) closes the port at once: the next IOPENPORT opens
// whatever the name stands for now (the adapter plugged in again), without a close first.
TEST_F(LinkTest, AHangUpLetsGoOfTheDeviceAndTheNextOpenFindsItsSuccessor)
{
    char dir[] = "/tmp/lnkdrv_replug_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // The driver is given the link and not the terminal itself, so that the same name can later
    // lead to another device.
    const std::string link = std::string(dir) + "/adapter";
    ASSERT_EQ(::symlink(peer.path().c_str(), link.c_str()), 0);
    ICLOSEPORT();
    ISETPARAMETER(link.c_str(), 9600, 'n', 8, 2, 2000, 2000, captureHook);
    ASSERT_EQ(IOPENPORT(), 0);
    // Removes the lines of the close and the open, so the first line left is the one about the
    // hang-up.
    takeLog();
    // descriptors of this process on the terminal: the peer's own watch and the driver's
    const auto holders = [&]
    {
        int n = 0;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            // An entry can vanish while the directory is walked. With the error code such a link
            // gives an empty path, which matches nothing, instead of an exception.
            std::error_code ec;
            const std::string to = std::filesystem::read_symlink(fd.path(), ec).string();
            n += to == peer.path() || to == peer.path() + " (deleted)"; // the node goes with the master
        }
        return n;
    };
    ASSERT_EQ(holders(), 2);
    peer.closeMaster();
    const auto t0 = Clock::now();
    std::string reply;
    EXPECT_EQ(readReply(reply), LNK_LINK_LOST);
    EXPECT_EQ(IWRITESTRING("102\r", 0), -1);
    EXPECT_LE(msSince(t0), 1000);
    const auto log = takeLog();
    ASSERT_FALSE(log.empty());
    // rfind with position 0 tests only the beginning of the line, which leaves the error number
    // open. The line names the link, as it was set, and not the terminal behind it.
    EXPECT_EQ(log.front().rfind("?device gone, port closed " + link + ", errno:", 0), 0u) << log.front();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("?device gone", 0) == 0; }),
              1)
        << "said once";
    // What remains is the peer's own descriptor on the terminal.
    EXPECT_EQ(holders(), 1) << "the driver let go of the device";

    PtyPeer replugged;
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::symlink(replugged.path().c_str(), link.c_str()), 0);
    // Neither a close nor new parameters come before this: the hang-up has already closed the
    // port, and the name kept is looked up anew, which now leads to the second terminal.
    ASSERT_EQ(IOPENPORT(), 0);
    ASSERT_EQ(IWRITESTRING("102\r", 0), 0);
    EXPECT_EQ(replugged.receive(4), "102\r");
    ICLOSEPORT();
    ::unlink(link.c_str());
    ::rmdir(dir);
}

TEST_F(LinkTest, PeerThatStopsReadingMakesTheWriteFail)
{
    // For a write the string time-out is the one that counts; the fixture's 500 ms are shortened
    // to keep the test quick.
    SETTIMEOUTSTRING(100);
    // Far more than the terminal buffers hold, so the line stalls while nobody reads.
    const std::string big(1 << 20, 'Z');
    const auto t0 = Clock::now();
    EXPECT_EQ(IWRITESTRING(big.data(), static_cast<int>(big.size())), -1);
    EXPECT_LE(msSince(t0), 2000);
    const auto log = takeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind(">?write time-out, bytes written:", 0), 0u) << log.back();
    // The bytes that still fitted into the buffers before the line stalled are reported, so the
    // count is above zero although the write failed.
    EXPECT_GT(monitorValue(log.back()), 0);
}

TEST_F(LinkTest, BadArgumentsAreRefused)
{
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(IWRITESTRING(nullptr, 0), -1);
    // A negative length is refused, whereas 0 means up to the terminator; so an empty text with 0
    // succeeds with nothing sent.
    EXPECT_EQ(IWRITESTRING("1", -1), -1);
    EXPECT_EQ(IWRITESTRING("", 0), 0) << "nothing to write";
    EXPECT_EQ(IREADSTRINGANZAHL(nullptr, 1), LNK_BAD_ARGUMENT);
    EXPECT_EQ(IREADSTRINGANZAHL(buf, -1), LNK_BAD_ARGUMENT);
    // A count of 0 is a valid request that is met at once, without waiting for input.
    EXPECT_EQ(IREADSTRINGANZAHL(buf, 0), LNK_OK);
    EXPECT_EQ(IREADSTRINGENDE(nullptr, 79, '\r'), LNK_BAD_ARGUMENT);
    EXPECT_EQ(IREADSTRINGENDE(buf, -1, '\r'), LNK_BAD_ARGUMENT);
    // Even the terminator needs a place, so a maximum of 0 is refused. The buffer still ends up as
    // an empty string after the refused calls, and a caller that ignores the result reads no old
    // text.
    EXPECT_EQ(IREADSTRINGENDE(buf, 0, '\r'), LNK_BAD_ARGUMENT);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], 'x') << "nothing written past the terminator";
}

} // namespace
