/*
 * Converts text between Windows-1252 and UTF-8 by passing each character through its Unicode code
 * point. One 32-entry table covers the range where byte value and code point differ, and both
 * directions use it: by index on the way to Unicode, by search on the way back. Neither direction
 * reports an error, since every input byte or character has a fallback.
 */
#include "platform/codepage.h"

#include <cstdint>

namespace pf
{
namespace
{

// 0x80..0x9F of Windows-1252; 0 marks the unassigned bytes.
constexpr std::uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::uint32_t to_unicode(unsigned char b)
{
    // Byte 0x80 reads entry 0 and becomes 0x20AC; byte 0x81 finds a 0 there and falls through to
    // its own value.
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
        return kHigh[b - 0x80];
    return b;
}

void put_utf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80)
    {
        out += char(cp);
    }
    else if (cp < 0x800)
    {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    }
    else
    {
        // Three bytes are enough because the largest value in the table is 0x2122. 0x20AC becomes
        // E2 82 AC.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

char from_unicode(std::uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return char(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return char(0x80 + i);
    // U+0081 returns as byte 0x81, but U+0080 ends as '?', because byte 0x80 already stands for
    // U+20AC.
    if (cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0)
        return char(cp); // the unassigned bytes come back as themselves
    return '?';
}

} // namespace

std::string cp1252_to_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (unsigned char b : text)
        put_utf8(out, to_unicode(b));
    return out;
}

std::string utf8_to_cp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n)
    {
        unsigned char b = static_cast<unsigned char>(text[i]);
        int len = 0;
        std::uint32_t cp = 0;
        if (b < 0x80)
        {
            out += char(b);
            ++i;
            continue;
        }
        else if ((b & 0xE0) == 0xC0)
        {
            len = 2;
            cp = b & 0x1F;
        }
        else if ((b & 0xF0) == 0xE0)
        {
            len = 3;
            cp = b & 0x0F;
        }
        else if ((b & 0xF8) == 0xF0)
        {
            len = 4;
            cp = b & 0x07;
        }
        // A stray continuation byte leaves len at 0, and a sequence cut off by the end of the text
        // fails the length test before its missing bytes are read.
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k)
        {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms are not UTF-8 either.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)))
            ok = false;
        if (!ok)
        {
            // Only the first byte is used up, so the next one gets a fresh start: C3 41 gives C3
            // and then 'A'.
            out += char(b);
            ++i;
            continue;
        }
        out += from_unicode(cp);
        i += len;
    }
    return out;
}

} // namespace pf
