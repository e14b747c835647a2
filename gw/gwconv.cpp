/*
 * Turns text into numbers in the manner of the C library, with fixed answers for null, empty and
 * oversized input. The integer functions share read_integer(), which skips blanks and stops at the
 * first non-digit, and then clamp to their own type. GwAtof marks out the number itself and has it
 * converted with '.' as the decimal point, whatever the locale.
 */
#include "gw/gwconv.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace
{

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads sign and magnitude; magnitude saturates at ULLONG_MAX.
bool read_integer(const char* s, bool& negative, unsigned long long& magnitude)
{
    negative = false;
    magnitude = 0;
    if (!s)
        return false;
    while (is_blank(*s))
        ++s;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    if (!is_digit(*s))
        return false;
    for (; is_digit(*s); ++s)
    {
        unsigned d = unsigned(*s - '0');
        // Tested before multiplying, since the product would wrap. Once saturated, the value stays
        // so for all further digits.
        if (magnitude > (ULLONG_MAX - d) / 10)
            magnitude = ULLONG_MAX;
        else
            magnitude = magnitude * 10 + d;
    }
    return true;
}

} // namespace

long GwAtol(const char* s)
{
    bool neg;
    unsigned long long m;
    if (!read_integer(s, neg, m))
        return 0;
    // LONG_MIN has no positive counterpart, so it is returned directly and only smaller magnitudes
    // are negated.
    if (neg)
        return m >= static_cast<unsigned long long>(LONG_MAX) + 1 ? LONG_MIN : -static_cast<long>(m);
    return m > static_cast<unsigned long long>(LONG_MAX) ? LONG_MAX : static_cast<long>(m);
}

int GwAtoi(const char* s)
{
    long v = GwAtol(s);
    // "3000000000" gives 2147483647 with a 32-bit int.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

unsigned long GwAtoul(const char* s)
{
    bool neg;
    unsigned long long m;
    if (!read_integer(s, neg, m))
        return 0;
    unsigned long v = m > ULONG_MAX ? ULONG_MAX : static_cast<unsigned long>(m);
    // A minus sign wraps around as in strtoul: "-1" gives ULONG_MAX.
    return neg ? 0UL - v : v;
}

double GwAtof(const char* s)
{
    if (!s)
        return 0.0;
    while (is_blank(*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    const char* start = s;
    const char* p = s;
    int digits = 0;
    while (is_digit(*p))
    {
        ++p;
        ++digits;
    }
    if (*p == '.')
    {
        ++p;
        while (is_digit(*p))
        {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (*p == 'e' || *p == 'E')
    {
        // The exponent counts only with digits behind it: "2e+" gives 2.
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (is_digit(*e))
        {
            while (is_digit(*e))
                ++e;
            p = e;
        }
    }
    double v = 0.0;
    auto [end, ec] = std::from_chars(start, p, v, std::chars_format::general);
    // from_chars leaves v untouched here and does not tell too large from too small.
    if (ec == std::errc::result_out_of_range)
    {
        // Too large gives HUGE_VAL, too small 0, as the C library answers.
        static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        std::string text(start, p);
        v = strtod_l(text.c_str(), nullptr, c_locale);
    }
    else if (ec != std::errc() || end == start)
    {
        v = 0.0;
    }
    return negative ? -v : v;
}
