/*
 * Text is held as Windows-1252 bytes in one std::string, and the methods here format, search, cut,
 * edit, compare and tokenize it. Numbers and printf output bypass the process locale, through
 * to_chars or vformat. Case-insensitive work shares one byte-for-byte fold, so folding never
 * changes a length or a position. Out-of-range positions are clamped or answered with -1, and null
 * text counts as empty or as no match. Atoms are pointers into one mutex-guarded set, which makes
 * equal names equal pointers.
 */
#include "gw/gwstring.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <ostream>
#include <unordered_set>

#include "gw/gwconv.h"
#include "platform/codepage.h"

namespace
{

// Built once on first use and kept for the whole process, so callers never free it.
locale_t c_locale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

// vsnprintf under the C locale, whatever the process locale is.
std::string vformat(const char* fmt, va_list ap)
{
    if (!fmt)
        return {};
    // uselocale switches the calling thread only, so other threads keep their locale; the old one
    // must be put back before returning.
    locale_t old = uselocale(c_locale());
    char buf[256];
    va_list copy;
    // A vsnprintf call uses up its va_list. The first try therefore runs on a copy, leaving ap
    // fresh for a second pass.
    va_copy(copy, ap);
    int n = std::vsnprintf(buf, sizeof buf, fmt, copy);
    va_end(copy);
    std::string out;
    // n excludes the terminator: 255 characters still fit the buffer, 256 need the second pass. A
    // negative n is a formatting error and leaves the result empty.
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof buf)
    {
        out.assign(buf, static_cast<std::size_t>(n));
    }
    else if (n >= 0)
    {
        // One extra byte makes room for the terminator and is cut off again: n = 300 sizes to 301,
        // then back to 300.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, ap);
        out.resize(static_cast<std::size_t>(n));
    }
    uselocale(old);
    return out;
}

// The longest 64-bit value takes 20 characters, so the buffer cannot overflow. to_chars writes no
// terminator; r.ptr marks the end.
template <class T> std::string int_text(T v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

unsigned char fold_lower(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    // Accented capitals sit 32 below their small letters (0xC9 becomes 0xE9); 0xD7 is the
    // multiplication sign and stays.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    // These letters lie outside the regular ranges, so their pairs are listed one by one.
    switch (c)
    {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

// Inverse of fold_lower. 0xF7, the division sign, is left alone, and so is 0xDF, which has no
// capital in this code page. 0xFF is kept out of the range because its capital is 0x9F, not 0xDF.
unsigned char fold_upper(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    switch (c)
    {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

// A result equal to len is valid and means the end of the text, which lets insert append.
int clamp_pos(int pos, int len)
{
    return pos < 0 ? 0 : (pos > len ? len : pos);
}

} // namespace

GwString::GwString(int v) : s_(int_text(v)) {}
GwString::GwString(unsigned v) : s_(int_text(v)) {}
GwString::GwString(long v) : s_(int_text(v)) {}
GwString::GwString(unsigned long v) : s_(int_text(v)) {}
GwString::GwString(long long v) : s_(int_text(v)) {}
GwString::GwString(unsigned long long v) : s_(int_text(v)) {}

GwString::GwString(double v)
{
    if (v == 0.0)
        v = 0.0; // no "-0"
    char buf[64];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    s_.assign(buf, r.ptr);
}

GwString GwString::format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    GwString s(vformat(fmt, ap));
    va_end(ap);
    return s;
}

GwString& GwString::sprintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // The new text is complete before s_ is assigned, so arguments may point into this same
    // string.
    s_ = vformat(fmt, ap);
    va_end(ap);
    return *this;
}

GwString GwString::from_utf8(std::string_view utf8)
{
    return GwString(pf::utf8_to_cp1252(utf8));
}

std::string GwString::to_utf8() const
{
    return pf::cp1252_to_utf8(s_);
}

GwString& GwString::append(const char* s, int n)
{
    // strnlen stops at n or at a NUL, whichever comes first, so s needs no terminator within its
    // first n bytes.
    if (s && n > 0)
        s_.append(s, strnlen(s, static_cast<std::size_t>(n)));
    return *this;
}

int GwString::index(const char* sub, int start) const
{
    // start equal to the length is allowed, since an empty sub matches there; the char overload
    // rejects it.
    if (!sub || start > length())
        return -1;
    auto p = s_.find(sub, static_cast<std::size_t>(start < 0 ? 0 : start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int GwString::index(char c, int start) const
{
    if (start >= length())
        return -1;
    auto p = s_.find(c, static_cast<std::size_t>(start < 0 ? 0 : start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int GwString::rindex(const char* sub, int start) const
{
    if (!sub)
        return -1;
    auto from = start < 0 ? std::string::npos : static_cast<std::size_t>(start);
    auto p = s_.rfind(sub, from);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int GwString::rindex(char c, int start) const
{
    auto from = start < 0 ? std::string::npos : static_cast<std::size_t>(start);
    auto p = s_.rfind(c, from);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int GwString::count(char c) const
{
    int n = 0;
    for (char x : s_)
        n += x == c;
    return n;
}

bool GwString::starts_with(const char* s) const
{
    return s && s_.starts_with(s);
}
bool GwString::ends_with(const char* s) const
{
    return s && s_.ends_with(s);
}

int GwString::index_nocase(const char* sub, int start) const
{
    if (!sub || start > length())
        return -1;
    // Both sides are folded into copies, and the position found in the copy holds for the
    // original.
    GwString a = lower();
    GwString b = GwString(sub).to_lower();
    return a.index(b.c_str(), start);
}

bool GwString::ends_with_nocase(const char* s) const
{
    if (!s)
        return false;
    int n = static_cast<int>(std::strlen(s));
    return n <= length() && right(n).compare_nocase(s) == 0;
}

GwString GwString::sub_string(int start, int count) const
{
    int len = length();
    start = clamp_pos(start, len);
    // count is compared with what remains, never added to start, so a huge count cannot overflow.
    // On "abcdef", (4, 10) leaves n = 2 and gives "ef".
    int n = count < 0 ? len - start : (count > len - start ? len - start : count);
    return GwString(s_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(n)));
}

GwString GwString::right(int n) const
{
    if (n <= 0)
        return GwString();
    return n >= length() ? *this : sub_string(length() - n);
}

GwString& GwString::remove(int start, int end)
{
    int len = length();
    start = clamp_pos(start, len);
    // A range that is empty or reversed after clamping changes nothing.
    end = end < 0 ? len : clamp_pos(end, len);
    if (start < end)
        s_.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    return *this;
}

GwString& GwString::insert(int pos, const char* s)
{
    if (s)
        s_.insert(static_cast<std::size_t>(clamp_pos(pos, length())), s);
    return *this;
}

GwString& GwString::truncate(int n)
{
    if (n < 0)
        n = 0;
    if (n < length())
        s_.resize(static_cast<std::size_t>(n));
    return *this;
}

// Builds the result in one left-to-right pass and never searches inserted text, so replacing "a"
// with "aa" ends. Matches do not overlap: "aaa" with "aa" to "b" gives "ba" and a count of 1. An
// empty or null what replaces nothing.
GwString& GwString::replace(const char* what, const char* with, int* count)
{
    int n = 0;
    if (what && *what)
    {
        const std::size_t wl = std::strlen(what);
        const std::string w = with ? with : "";
        std::string out;
        std::size_t pos = 0;
        for (;;)
        {
            std::size_t hit = s_.find(what, pos, wl);
            if (hit == std::string::npos)
                break;
            out.append(s_, pos, hit - pos);
            out += w;
            pos = hit + wl;
            ++n;
        }
        if (n)
        {
            out.append(s_, pos, std::string::npos);
            s_.swap(out);
        }
    }
    if (count)
        *count = n;
    return *this;
}

GwString& GwString::replace(char what, char with)
{
    for (char& c : s_)
        if (c == what)
            c = with;
    return *this;
}

GwString& GwString::replace_first(const char* what, const char* with)
{
    if (what && *what)
    {
        std::size_t hit = s_.find(what);
        if (hit != std::string::npos)
            s_.replace(hit, std::strlen(what), with ? with : "");
    }
    return *this;
}

GwString& GwString::to_upper()
{
    for (char& c : s_)
        c = static_cast<char>(fold_upper(static_cast<unsigned char>(c)));
    return *this;
}

GwString& GwString::to_lower()
{
    for (char& c : s_)
        c = static_cast<char>(fold_lower(static_cast<unsigned char>(c)));
    return *this;
}

GwString& GwString::strip(const char* chars)
{
    // Cutting the tail first leaves fewer bytes to shift when the front is erased.
    return strip_trailing(chars).strip_leading(chars);
}

GwString& GwString::strip_leading(const char* chars)
{
    if (chars)
    {
        auto p = s_.find_first_not_of(chars);
        s_.erase(0, p == std::string::npos ? s_.size() : p);
    }
    return *this;
}

GwString& GwString::strip_trailing(const char* chars)
{
    if (chars)
    {
        auto p = s_.find_last_not_of(chars);
        s_.erase(p == std::string::npos ? 0 : p + 1);
    }
    return *this;
}

GwString& GwString::make_reverse()
{
    std::reverse(s_.begin(), s_.end());
    return *this;
}

GwString GwString::token(const char* delimiters)
{
    if (!delimiters || !*delimiters)
    {
        GwString all(std::move(s_));
        // A moved-from std::string has unspecified content, so it is emptied explicitly.
        s_.clear();
        return all;
    }
    auto begin = s_.find_first_not_of(delimiters);
    if (begin == std::string::npos)
    {
        s_.clear();
        return GwString();
    }
    auto end = s_.find_first_of(delimiters, begin);
    if (end == std::string::npos)
        end = s_.size();
    GwString tok(s_.substr(begin, end - begin));
    // Erasing from 0 drops the skipped delimiters with the token: "  ab, cd" with " ," returns
    // "ab" and leaves ", cd".
    s_.erase(0, end);
    return tok;
}

GwString GwString::token(char delimiter)
{
    // A '\0' delimiter makes an empty set, so the whole text is taken.
    const char d[2] = {delimiter, '\0'};
    return token(d);
}

int GwString::compare(const GwString& other) const
{
    // Bytes compare as unsigned, so accented letters sort after 'z'.
    int r = s_.compare(other.s_);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int GwString::compare(const char* other) const
{
    int r = s_.compare(other ? other : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// This text ends by its length, other by its NUL. If other ends first, y is 0 and the answer is 1,
// as for "abc" against "AB"; returning there also keeps b from running past its terminator.
int GwString::compare_nocase(const char* other) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(s_.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
    const unsigned char* a_end = a + s_.size();
    for (;; ++a, ++b)
    {
        if (a == a_end)
            return *b ? -1 : 0;
        unsigned char x = fold_lower(*a), y = fold_lower(*b);
        if (!*b || x != y)
            return x < y ? -1 : 1;
    }
}

int GwString::to_int() const
{
    return GwAtoi(s_.c_str());
}
long GwString::to_long() const
{
    return GwAtol(s_.c_str());
}
unsigned long GwString::to_ulong() const
{
    return GwAtoul(s_.c_str());
}
double GwString::to_double() const
{
    return GwAtof(s_.c_str());
}

GwString operator+(const GwString& a, const GwString& b)
{
    return GwString(a.str() + b.str());
}
GwString operator+(const GwString& a, const char* b)
{
    return GwString(a.str() + (b ? b : ""));
}
GwString operator+(const char* a, const GwString& b)
{
    return GwString((a ? a : "") + b.str());
}
GwString operator+(const GwString& a, const std::string& b)
{
    return GwString(a.str() + b);
}
GwString operator+(const std::string& a, const GwString& b)
{
    return GwString(a + b.str());
}
GwString operator+(const GwString& a, char b)
{
    return GwString(a.str() + b);
}
GwString operator+(char a, const GwString& b)
{
    return GwString(a + b.str());
}

std::ostream& operator<<(std::ostream& os, const GwString& s)
{
    return os << s.str();
}

namespace
{

// Set elements keep their address when the table rehashes, and no name is erased, so the pointers
// held by atoms stay valid.
struct AtomTable
{
    std::mutex m;
    std::unordered_set<std::string> names;
};

AtomTable& atoms()
{
    static AtomTable* table = new AtomTable; // lives to the very end of the process
    return *table;
}

} // namespace

GwAtom::GwAtom(const char* name)
{
    if (!name || !*name)
        return;
    AtomTable& t = atoms();
    std::lock_guard<std::mutex> lock(t.m);
    // emplace returns the existing element when the name is already there, which gives both atoms
    // the same pointer.
    name_ = t.names.emplace(name).first->c_str();
}

GwAtom GwAtom::find(const char* name)
{
    GwAtom a;
    if (!name || !*name)
        return a;
    AtomTable& t = atoms();
    std::lock_guard<std::mutex> lock(t.m);
    // Looking up without inserting keeps unknown names from growing the table.
    auto it = t.names.find(name);
    if (it != t.names.end())
        a.name_ = it->c_str();
    return a;
}
