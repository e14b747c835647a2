/*
 * Builds the command texts of the serial protocol and takes the replies apart, without sending or
 * receiving anything itself. A command is the address as a hexadecimal digit, the opcode in
 * hexadecimal, an optional value and a CR; the Format functions differ in how they write that
 * value. ParseReply holds a reply against the command it answers, sorts it into a kind and leaves
 * the number to DecodeValue, while DecodeHexValues reads replies that carry hexadecimal lists.
 * TransactionTimeout picks the waiting time by opcode.
 */
#include "ONLINE/link/wire/command.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ONLINE/link/wire/opcodes.h"

namespace wire
{
namespace
{
// Opcodes whose exchange takes long on the controller's side.
struct SlowOpcode
{
    int opcode;
    long timeout;
};
constexpr SlowOpcode kSlow[] = {
    {kOpReadControlWord, 8000},
    {kOpWriteControlWord, 8000},
    {kOpAcknowledgeError, 8000},
    {kOpPendingError, 8000},
};
// A shorter wait than the start-up one, for every other opcode but these.
constexpr long kShortTimeout = 1000;
constexpr int kKeepsStartupTimeout[] = {kOpDeleteProgram};
} // namespace

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// With address 1, opcode 0x2B and value 7 the text is "12B7" and a CR. The address must lie within
// 0 to 15: a second digit would shift the opcode, which CommandOpcode and the echo test expect
// right behind the first character.
void FormatCommand(char* out, int address, int opcode, const long* value)
{
    if (!value)
        std::snprintf(out, kTextSize, "%X%02X\r", address, opcode);
    else if (opcode == kOpIndexedQuery)
        std::snprintf(out, kTextSize, "%X%02X5,%ld\r", address, opcode, *value);
    else
        std::snprintf(out, kTextSize, "%X%02X%ld\r", address, opcode, *value);
}

void FormatPlainValue(char* out, int address, int opcode, const long* value)
{
    if (!value)
        std::snprintf(out, kTextSize, "%X%02X\r", address, opcode);
    else
        std::snprintf(out, kTextSize, "%X%02X%ld\r", address, opcode, *value);
}

void FormatIndexedValue(char* out, int address, int opcode, int index, long value, bool hex)
{
    if (hex)
        std::snprintf(out, kTextSize, "%X%02X%d,%lX\r", address, opcode, index, value);
    else
        std::snprintf(out, kTextSize, "%X%02X%d,%ld\r", address, opcode, index, value);
}

void DecimalText(char* out, std::size_t size, double v, bool cut)
{
    std::snprintf(out, size, "%0.2lf", v);
    // The C library writes the decimal character of the current locale. A comma would read as a
    // field separator in the commands, so it becomes a point.
    if (char* c = std::strchr(out, ','))
        *c = '.';
    std::size_t n = std::strlen(out);
    if (cut && n > 0 && out[n - 1] == '0')
        out[n - 1] = '\0';
}

void FormatIndexedDouble(char* out, int address, int opcode, int index, double value)
{
    char num[40];
    DecimalText(num, sizeof num, value, true);
    std::snprintf(out, kTextSize, "%X%02X%d,%s\r", address, opcode, index, num);
}

void FormatDouble(char* out, int address, int opcode, const double* value)
{
    char num[40];
    if (!value)
    {
        std::snprintf(out, kTextSize, "%X%02X\r", address, opcode);
        return;
    }
    // This opcode takes five decimals and keeps its trailing zeros; the others take two, with a
    // last zero cut.
    if (opcode == kOpWriteFineValue)
    {
        std::snprintf(num, sizeof num, "%0.5lf", *value);
        if (char* c = std::strchr(num, ','))
            *c = '.';
    }
    else
        DecimalText(num, sizeof num, *value, true);
    std::snprintf(out, kTextSize, "%X%02X%s\r", address, opcode, num);
}

void FormatPair(char* out, int address, int opcode, long a, long b, double factor, bool withFactor)
{
    if (withFactor)
    {
        // the factor goes as a 16-bit word, its bytes swapped
        long w = static_cast<long>(std::trunc(factor / 10.0 * 1024.0)) * 4;
        // A factor of 2.5 gives 256 * 4 = 1024, or 0x0400, and goes out as 0004. Since the
        // multiplication by 4 follows the truncation, the two lowest bits before the swap are
        // zero.
        unsigned word = static_cast<unsigned>(((w & 0xFF) * 256 + ((w >> 8) & 0xFF)) & 0xFFFF);
        std::snprintf(out, kTextSize, "%X%02X%ld%04X,%d\r", address, opcode, a, word, static_cast<int>(b));
    }
    else
        std::snprintf(out, kTextSize, "%X%02X%ld,%d\r", address, opcode, a, static_cast<int>(b));
}

void FormatQuery(char* out, int opcode, const long* value, int address, bool hex, int index)
{
    // The order of the tests matters: the special opcodes come before the hex flag, which
    // therefore has no effect on them. The FC word is masked to 32 bits so that it stays at eight
    // digits where long is wider; -1 goes out as FFFFFFFF.
    if (!value)
        std::snprintf(out, kTextSize, "%X%02X\r", address, opcode);
    else if (opcode > 0xFF)
        std::snprintf(out, kTextSize, "%X%03X,%ld\r", address, opcode, *value);
    else if (opcode == kOpWriteFCWord)
        std::snprintf(out, kTextSize, "%X%02X%08lX\r", address, opcode,
                      static_cast<unsigned long>(*value) & 0xFFFFFFFFul);
    else if (opcode == kOpIndexedQuery)
        std::snprintf(out, kTextSize, "%X%02X%d,%ld\r", address, opcode, index, *value);
    else if (opcode == kOpReadMemoryWord)
        std::snprintf(out, kTextSize, "%X%02X%lX,0\r", address, opcode, *value);
    else if (hex)
        std::snprintf(out, kTextSize, "%X%02X%lX\r", address, opcode, *value);
    else
        std::snprintf(out, kTextSize, "%X%02X%ld\r", address, opcode, *value);
}

int CommandOpcode(const char* command)
{
    // With two characters present, the third is at worst the terminator, which HexDigit turns
    // down, so nothing behind the text is read.
    if (!command || !command[0] || !command[1])
        return -1;
    const int h1 = HexDigit(command[1]), h2 = HexDigit(command[2]);
    return h1 >= 0 && h2 >= 0 ? h1 * 16 + h2 : -1;
}

std::optional<long> DecodeValue(const char* reply)
{
    // The reply must be at least four characters long. ParseReply calls this only for more than
    // five.
    const char* p = reply + 4;
    // The sign is taken from the text because strtol loses it when the whole part is zero: "-0.50"
    // parses as 0 and still has to give -50.
    const bool negative = *p == '-';
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(p, &end, 10);
    // room for the two decimals and the rounding on top of the whole part
    constexpr long kMaxWhole = (LONG_MAX - 100) / 100;
    if (errno == ERANGE || n > kMaxWhole || n < -kMaxWhole)
        return std::nullopt;
    long magnitude = (n < 0 ? -n : n) * 100;
    if (end && *end == '.')
    {
        const char* d = end + 1;
        if (d[0] >= '0' && d[0] <= '9')
        {
            magnitude += (d[0] - '0') * 10;
            if (d[1] >= '0' && d[1] <= '9')
            {
                magnitude += d[1] - '0';
                // "12.349" becomes 1200 + 30 + 4 + 1 = 1235, while "12.345" gives 1234, as other
                // third digits are simply cut.
                if (d[2] == '9')
                    magnitude += 1;
            }
        }
    }
    return negative ? -magnitude : magnitude;
}

Reply ParseReply(const char* command, const char* reply, bool readOk, bool firstTry)
{
    Reply r;
    const std::size_t len = std::strlen(reply);
    // For the command "1D5", the reply "1D5012.5" and a CR has status 0 and value100 1250. At
    // exactly five characters there is a status but no value.
    if (readOk && len >= 5 && std::strncmp(reply, command, 3) == 0 &&
        (reply[3] == 'F' || (reply[3] >= '0' && reply[3] <= '9')))
    {
        r.kind = ReplyKind::Answered;
        r.status = reply[3] == 'F' ? 15 : reply[3] - '0';
        if (len > 5)
        {
            const std::optional<long> v = DecodeValue(reply);
            if (!v)
            {
                // Starting over with an empty Reply takes back the kind and status set above, so
                // the caller sees a failure and not an answer without a value.
                r = Reply{};
                r.outOfRange = true;
                return r;
            }
            r.hasValue = true;
            r.value100 = *v;
        }
    }
    else if (reply[0] == kWireNak)
    {
        // This branch does not ask for readOk, so a refusal counts even if the driver reported no
        // complete reply.
        r.kind = ReplyKind::Nak;
        r.status = 0;
        r.hasValue = true;
        r.value100 = 0;
    }
    else if (readOk && firstTry &&
             (reply[0] == '\r' || (len > 1 && reply[1] == '\r') || (len > 2 && reply[2] == '\r')))
    {
        // Allowed on the first try only. A second early CR falls through to Failed, which keeps
        // the resending from going on forever.
        r.kind = ReplyKind::Resend;
        r.status = 0;
    }
    return r;
}

int DecodeHexValues(const char* reply, unsigned long* values, int count)
{
    if (!values || count < 1)
        return 0;
    if (reply[0] == kWireNak)
    {
        values[0] = 0x15;
        return 1;
    }
    // Five characters hold the echo, the status and the CR, so there is no value to read.
    if (std::strlen(reply) <= 5)
        return 0;
    values[0] = std::strtoul(reply + 4, nullptr, 16);
    int n = 1;
    const char* p = reply + 4;
    for (int i = 1; i < count; ++i)
    {
        // Each search starts behind the previous comma. "1D500A,FF" with count 3 gives 10 and 255
        // and answers 2; values[2] is left untouched.
        p = std::strchr(p, ',');
        if (!p)
            break;
        ++p;
        values[i] = std::strtoul(p, nullptr, 16);
        ++n;
    }
    return n;
}

long TransactionTimeout(int opcode, long keptChar, long keptString)
{
    for (const SlowOpcode& s : kSlow)
        if (s.opcode == opcode)
            return s.timeout;
    for (int op : kKeepsStartupTimeout)
        if (op == opcode)
            return 0;
    // The short wait applies only while both kept time-outs still have their start-up value. If
    // either was changed, the answer is 0 and the changed setting stays in force.
    if (keptChar == kStartupTimeout && keptString == kStartupTimeout)
        return kShortTimeout;
    return 0;
}
} // namespace wire
