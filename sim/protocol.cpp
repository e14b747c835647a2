/*
 * Turns a command's text into a Request and its argument strings into numbers, and formats numbers
 * back into text. parse_command splits off the address and opcode and leaves the rest as one raw
 * string, which split_args can cut at commas for the number parsers. Those parsers must consume
 * the whole string, and on failure they return false with the output argument untouched. Nothing
 * here keeps state between calls.
 */
#include "sim/protocol.h"

#include <cmath>
#include <cstdio>

namespace sim
{

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1; // the protocol uses upper-case digits only
}

std::optional<Request> parse_command(std::string_view text, bool (*is_extended)(int))
{
    if (text.size() < 3)
        return std::nullopt;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return std::nullopt;
    const int a = hex_digit(text[0]), o1 = hex_digit(text[1]), o2 = hex_digit(text[2]);
    if (a < 0 || o1 < 0 || o2 < 0)
        return std::nullopt;
    Request r;
    r.text = std::string(text);
    r.address = a;
    r.opcode = o1 * 16 + o2;
    std::size_t argpos = 3;
    // A third opcode digit counts only when a comma follows it and the callback knows the result.
    // "1234,5" becomes opcode 0x234 with argument "5" if 0x234 is known, otherwise opcode 0x23
    // with argument "4,5".
    if (text.size() >= 5 && text[4] == ',' && hex_digit(text[3]) >= 0 && is_extended)
    {
        const int ext = r.opcode * 16 + hex_digit(text[3]);
        if (is_extended(ext))
        {
            r.opcode = ext;
            argpos = 5;
        }
    }
    r.arg = std::string(text.substr(argpos));
    return r;
}

// Empty fields keep their position: "1,,2" gives three strings and "1," gives two, the last one
// empty. Only an empty argument gives no fields.
std::vector<std::string> split_args(const std::string& arg)
{
    std::vector<std::string> out;
    if (arg.empty())
        return out;
    std::string cur;
    for (char c : arg)
    {
        if (c == ',')
        {
            out.push_back(cur);
            cur.clear();
        }
        else
        {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Where the digits of a non-empty number begin: after its '-' or '+', if any.
static std::size_t skip_sign(const std::string& s, bool& negative)
{
    negative = s[0] == '-';
    return s[0] == '-' || s[0] == '+' ? 1 : 0;
}

bool parse_dec(const std::string& s, long& out)
{
    if (s.empty())
        return false;
    bool neg = false;
    std::size_t i = skip_sign(s, neg);
    // Rejects a lone sign, and the ten-digit cap, which counts leading zeros, keeps v from
    // overflowing in the loop.
    if (i >= s.size() || s.size() - i > 10)
        return false;
    long long v = 0;
    for (; i < s.size(); ++i)
    {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    if (v > 0xFFFFFFFFLL)
        return false;
    out = static_cast<long>(neg ? -v : v);
    return true;
}

bool parse_hex(const std::string& s, std::uint32_t& out)
{
    // Eight hex digits exactly fill 32 bits, so the shift-and-add below cannot lose high digits.
    if (s.empty() || s.size() > 8)
        return false;
    std::uint32_t v = 0;
    for (char c : s)
    {
        const int d = hex_digit(c);
        if (d < 0)
            return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    out = v;
    return true;
}

bool parse_number(const std::string& s, double& out)
{
    if (s.empty() || s.size() > 24)
        return false;
    bool neg = false;
    std::size_t i = skip_sign(s, neg);
    double v = 0;
    bool digits = false, point = false;
    double scale = 1;
    for (; i < s.size(); ++i)
    {
        const char c = s[i];
        if (c == '.' && !point)
        {
            point = true;
        }
        else if (c >= '0' && c <= '9')
        {
            digits = true;
            if (point)
            {
                // For "2.75" the scale goes 0.1, then 0.01, adding 0.7 and 0.05 to 2.
                scale /= 10;
                v += (c - '0') * scale;
            }
            else
            {
                v = v * 10 + (c - '0');
            }
        }
        else
        {
            return false;
        }
    }
    // Refuses "-" and ".", while "5." and ".5" pass.
    if (!digits)
        return false;
    out = neg ? -v : v;
    return true;
}

// Built from integers so that the process locale cannot turn the point into a comma.
std::string fmt_number(double v)
{
    char buf[48];
    // Rounds to hundredths: 2.5 becomes 250 and prints "2.50", 3.0 prints "3", and -0.001 rounds
    // to 0 and prints without a minus.
    const long long c = std::llround(v * 100.0);
    const long long mag = c < 0 ? -c : c;
    if (mag % 100 == 0)
        std::snprintf(buf, sizeof buf, "%s%lld", c < 0 ? "-" : "", mag / 100);
    else
        std::snprintf(buf, sizeof buf, "%s%lld.%02lld", c < 0 ? "-" : "", mag / 100, mag % 100);
    return buf;
}

std::string fmt_hex(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
    return buf;
}

std::string fmt_hex8(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(v));
    return buf;
}

} // namespace sim
