// Pure helpers of the serial driver: names and settings as the line takes them (termios included),
// the decoder of the kernel's error marks, and the texts of the log lines. No I/O here, so the
// tests can reach them.
#pragma once

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <termios.h>

#include "lnkdrv.h"

namespace lnkdrv
{

// One received byte; error is set for a byte the line marked as damaged (parity, framing, break).
struct RxByte
{
    std::uint8_t value = 0;
    bool error = false;
};

// "COMn" (any case, optional trailing ':') is the old name of "/dev/ttyS" followed by n - 1.
inline std::string devicePathFor(std::string_view name)
{
    std::string_view n = name;
    if (!n.empty() && n.back() == ':')
        n.remove_suffix(1);
    if (n.size() > 3 && n.size() <= 6 && std::toupper(static_cast<unsigned char>(n[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(n[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(n[2])) == 'M')
    {
        unsigned long number = 0;
        bool digits = true;
        for (char c : n.substr(3))
        {
            if (c < '0' || c > '9')
            {
                digits = false;
                break;
            }
            number = number * 10 + static_cast<unsigned long>(c - '0');
        }
        if (digits && number >= 1)
            return "/dev/ttyS" + std::to_string(number - 1);
    }
    return std::string(name);
}

// The result of IOPENPORT for the system's error of a failed open (or lock): the tool tells the
// user what to do about each.
inline int openResultFor(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return LNK_OPEN_NO_DEVICE;
    case EACCES:
    case EPERM:
        return LNK_OPEN_NO_PERMISSION;
    case EBUSY:
    case EWOULDBLOCK:
        return LNK_OPEN_IN_USE;
    case ENOTTY:
    case EISDIR:
        return LNK_OPEN_NOT_A_SERIAL_LINE;
    default:
        return LNK_OPEN_FAILED;
    }
}

inline char normalParity(char parity)
{
    const char p = static_cast<char>(std::tolower(static_cast<unsigned char>(parity)));
    return (p == 'n' || p == 'e' || p == 'o') ? p : 'e';
}

inline int normalDataBits(int bits)
{
    return (bits >= 5 && bits <= 8) ? bits : 8;
}

inline int normalStopBits(int bits)
{
    return (bits == 1 || bits == 2) ? bits : 2;
}

// The rates the line can run, with their termios speeds.
inline bool speedFor(long baud, speed_t& speed)
{
    struct Entry
    {
        long baud;
        speed_t speed;
    };
    static constexpr Entry table[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const Entry& e : table)
    {
        if (e.baud == baud)
        {
            speed = e.speed;
            return true;
        }
    }
    return false;
}

// Any other rate runs at 9600, as the controller's own rate code does.
inline long normalBaud(long baud)
{
    speed_t speed;
    return speedFor(baud, speed) ? baud : 9600;
}

// A day is far beyond any wait the tool asks for and keeps the clock arithmetic clear of overflow.
inline long normalTimeout(long ms)
{
    constexpr long maximum = 24L * 3600L * 1000L;
    return ms < 0 ? 0 : (ms > maximum ? maximum : ms);
}

struct LineSettings
{
    long baud = 9600;
    char parity = 'n';
    int dataBits = 8;
    int stopBits = 2;
};

// The termios of the line for these settings, built on what the device reported. False when the
// baud rate has no termios speed (normalBaud never gives such a rate).
inline bool buildTermios(const LineSettings& settings, termios& t)
{
    speed_t speed;
    if (!speedFor(settings.baud, speed))
        return false;
    cfmakeraw(&t);
    // Error marks instead of silently damaged bytes; no software flow control on a binary line.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | IGNBRK | BRKINT | ISTRIP | IXON | IXOFF | IXANY);
    t.c_iflag |= INPCK | PARMRK;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
#ifdef CMSPAR
    t.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
    switch (normalDataBits(settings.dataBits))
    {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    default:
        t.c_cflag |= CS8;
        break;
    }
    switch (normalParity(settings.parity))
    {
    case 'e':
        t.c_cflag |= PARENB;
        break;
    case 'o':
        t.c_cflag |= PARENB | PARODD;
        break;
    default:
        break;
    }
    if (normalStopBits(settings.stopBits) == 2)
        t.c_cflag |= CSTOPB;
    // HUPCL off: closing and reopening at another rate must not toggle the modem lines.
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return true;
}

// Milliseconds the line needs for count characters of 12 bits (start, 8 data, parity, 2 stop).
inline long lineMilliseconds(std::size_t count, long baud)
{
    if (baud <= 0)
        baud = 9600;
    return static_cast<long>((static_cast<unsigned long long>(count) * 12ULL * 1000ULL +
                              static_cast<unsigned long long>(baud) - 1) /
                             static_cast<unsigned long long>(baud));
}

// With PARMRK set and ISTRIP clear the kernel delivers a data byte 0xFF as 0xFF 0xFF and a damaged
// byte X as 0xFF 0x00 X (a break as 0xFF 0x00 0x00). The decoder undoes that, across read chunks.
class MarkedInputDecoder
{
public:
    // Feeds one raw byte; returns true and sets out when a received byte is complete.
    bool feed(std::uint8_t raw, RxByte& out)
    {
        switch (state_)
        {
        case State::Plain:
            if (raw == 0xFF)
            {
                state_ = State::Mark;
                return false;
            }
            out = {raw, false};
            return true;
        case State::Mark:
            if (raw == 0xFF)
            {
                state_ = State::Plain;
                out = {0xFF, false};
                return true;
            }
            if (raw == 0x00)
            {
                state_ = State::Damaged;
                return false;
            }
            // Not a sequence the kernel makes; keep the byte rather than lose it, but flag it.
            state_ = State::Plain;
            out = {raw, true};
            return true;
        case State::Damaged:
            state_ = State::Plain;
            out = {raw, true};
            return true;
        }
        return false;
    }

    void reset() { state_ = State::Plain; }
    bool idle() const { return state_ == State::Plain; }

private:
    enum class State
    {
        Plain,
        Mark,
        Damaged
    };
    State state_ = State::Plain;
};

inline void appendHexByte(std::string& out, std::uint8_t b)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[b >> 4];
    out += digits[b & 0x0F];
}

inline std::string hexBytes(const std::uint8_t* data, std::size_t n)
{
    std::string s;
    s.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i)
        appendHexByte(s, data[i]);
    return s;
}

// Text as the monitor can show it: printable ASCII, CR, LF and tab as they are, the rest as <XX>.
inline std::string printableText(const std::uint8_t* data, std::size_t n)
{
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::uint8_t b = data[i];
        if ((b >= 0x20 && b < 0x7F) || b == '\r' || b == '\n' || b == '\t')
        {
            s += static_cast<char>(b);
        }
        else
        {
            s += '<';
            appendHexByte(s, b);
            s += '>';
        }
    }
    return s;
}

// An event line: prefix ("?" or "<?" / ">?"), text without colons, ':' and the value in hex, CR LF.
inline std::string eventLine(std::string_view prefix, std::string_view text, unsigned long value)
{
    std::string s(prefix);
    for (char c : text)
    {
        if (c == ':')
        {
            s += "<3A>";
        }
        else
        {
            const auto b = static_cast<std::uint8_t>(c);
            s += printableText(&b, 1);
        }
    }
    char hex[24];
    std::snprintf(hex, sizeof hex, ":%lX\r\n", value);
    s += hex;
    return s;
}

// The traffic line of a read of count bytes.
inline std::string countReadLine(const std::uint8_t* data, std::size_t n, std::size_t requested)
{
    if (requested == 18 && n == 18)
        return hexBytes(data, n) + "\n";
    if (requested == 1 && n == 1)
        return "<=:" + hexBytes(data, 1) + "\r\n";
    return "<" + hexBytes(data, n) + "\n";
}

} // namespace lnkdrv
