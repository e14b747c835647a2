// GwString: the kit's string.  Every text, name and path of the system is one.
// Characters are 8-bit, Windows-1252 for non-ASCII text; positions count from
// 0 and a search that finds nothing answers -1.
//
// GwAtom: an interned name (event reasons, resource keys); two atoms of the
// same name are the same atom and compare in constant time.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

class GwString
{
public:
    static constexpr const char* BLANKS = " \t\r\n";

    GwString() = default;
    GwString(const char* s) : s_(s ? s : "") {}
    GwString(const char* s, std::size_t n) : s_(s ? std::string(s, n) : std::string()) {}
    GwString(const std::string& s) : s_(s) {}
    GwString(std::string&& s) : s_(std::move(s)) {}
    explicit GwString(std::string_view s) : s_(s) {}
    GwString(std::size_t count, char c) : s_(count, c) {}
    // Decimal text of a number; a double keeps its significant digits
    // ("%.15g": 2.5 -> "2.5", 9999.99 -> "9999.99", -0.0 -> "0").
    explicit GwString(int v);
    explicit GwString(unsigned v);
    explicit GwString(long v);
    explicit GwString(unsigned long v);
    explicit GwString(long long v);
    explicit GwString(unsigned long long v);
    explicit GwString(double v);

    // printf into a new string (C locale for numbers).
    static GwString format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    // Windows-1252 <-> UTF-8, for the GUI and the file system.
    static GwString from_utf8(std::string_view utf8);
    std::string to_utf8() const;

    // Access.
    const char* c_str() const { return s_.c_str(); }
    const char* data() const { return s_.c_str(); }
    operator const char*() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    std::string& str() { return s_; }
    explicit operator std::string() const { return s_; }
    int length() const { return static_cast<int>(s_.size()); }
    int size() const { return length(); }
    bool is_empty() const { return s_.empty(); }
    bool empty() const { return s_.empty(); }
    // Unchecked, like a char array; at() answers '\0' outside the text.
    template <std::integral I> char& operator[](I i) { return s_[static_cast<std::size_t>(i)]; }
    template <std::integral I> char operator[](I i) const { return s_[static_cast<std::size_t>(i)]; }
    char at(int i) const { return i >= 0 && i < length() ? s_[static_cast<std::size_t>(i)] : '\0'; }

    // Building.
    GwString& operator=(const char* s)
    {
        s_ = s ? s : "";
        return *this;
    }
    GwString& operator=(const std::string& s)
    {
        s_ = s;
        return *this;
    }
    GwString& operator+=(const GwString& s)
    {
        s_ += s.s_;
        return *this;
    }
    GwString& operator+=(const char* s)
    {
        if (s)
            s_ += s;
        return *this;
    }
    GwString& operator+=(const std::string& s)
    {
        s_ += s;
        return *this;
    }
    GwString& operator+=(char c)
    {
        s_ += c;
        return *this;
    }
    // Numbers are appended as text only on purpose: GwString(n).
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char>) GwString& operator+=(T) = delete;
    GwString& append(const char* s) { return *this += s; }
    GwString& append(const char* s, int n);
    GwString& append(char c)
    {
        s_ += c;
        return *this;
    }
    GwString& assign(const char* s) { return *this = s; }
    GwString& sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void clear() { s_.clear(); }

    // Searching (case-sensitive; start is where the search begins).
    int index(const char* sub, int start = 0) const;
    int index(char c, int start = 0) const;
    // Last occurrence starting at or before `start` (-1: from the end).
    int rindex(const char* sub, int start = -1) const;
    int rindex(char c, int start = -1) const;
    bool contains(const char* sub) const { return index(sub) >= 0; }
    bool contains(char c) const { return index(c) >= 0; }
    int count(char c) const;
    bool starts_with(const char* s) const;
    bool ends_with(const char* s) const;
    // Case-insensitive (Windows-1252 letters) forms.
    int index_nocase(const char* sub, int start = 0) const;
    bool ends_with_nocase(const char* s) const;

    // Pieces (copies; positions are clamped to the text).
    GwString sub_string(int start, int count = -1) const;
    GwString left(int n) const { return sub_string(0, n); }
    GwString right(int n) const;
    GwString from(int start) const { return sub_string(start); }

    // Changes in place; each returns the string itself.
    // Removes the characters from `start` up to, not including, `end`
    // (end -1: to the end).
    GwString& remove(int start, int end = -1);
    GwString& remove_first(int n) { return remove(0, n); }
    GwString& remove_last(int n) { return remove(length() - n); }
    GwString& insert(int pos, const char* s);
    GwString& truncate(int n);
    // Replaces every occurrence; `count`, when given, receives how many.
    GwString& replace(const char* what, const char* with, int* count = nullptr);
    GwString& replace(char what, char with);
    GwString& replace_first(const char* what, const char* with);
    GwString& to_upper();
    GwString& to_lower();
    GwString& strip(const char* chars = BLANKS);
    GwString& strip_leading(const char* chars = BLANKS);
    GwString& strip_trailing(const char* chars = BLANKS);
    GwString& make_reverse();
    GwString upper() const { return GwString(*this).to_upper(); }
    GwString lower() const { return GwString(*this).to_lower(); }
    GwString stripped() const { return GwString(*this).strip(); }

    // Takes the next token off the front: delimiters at the start are
    // skipped and dropped, the token up to the next delimiter is removed and
    // returned, and that delimiter stays at the front of the rest.  An empty
    // result means the text held nothing but delimiters.
    GwString token(const char* delimiters = BLANKS);
    // Same with one delimiter character.
    GwString token(char delimiter);

    // Comparing: <0, 0, >0 as strcmp; nocase folds Windows-1252 letters.
    int compare(const GwString& other) const;
    int compare(const char* other) const;
    int compare_nocase(const char* other) const;
    bool equals_nocase(const char* other) const { return compare_nocase(other) == 0; }

    // Numbers as GwAtoi / GwAtof read them: leading blanks, an optional sign,
    // digits up to the first character that does not fit; 0 when none.
    int to_int() const;
    long to_long() const;
    unsigned long to_ulong() const;
    double to_double() const;

    std::size_t hash() const { return std::hash<std::string>()(s_); }

private:
    std::string s_;
};

GwString operator+(const GwString& a, const GwString& b);
GwString operator+(const GwString& a, const char* b);
GwString operator+(const char* a, const GwString& b);
GwString operator+(const GwString& a, const std::string& b);
GwString operator+(const std::string& a, const GwString& b);
GwString operator+(const GwString& a, char b);
GwString operator+(char a, const GwString& b);
// The implicit const char* would otherwise make these pointer arithmetic.
template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char>) GwString operator+(const GwString&, T) = delete;
template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char>) GwString operator+(T, const GwString&) = delete;
template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char>) GwString operator-(const GwString&, T) = delete;

inline bool operator==(const GwString& a, const GwString& b)
{
    return a.str() == b.str();
}
inline bool operator==(const GwString& a, const char* b)
{
    return a.compare(b) == 0;
}
inline bool operator==(const char* a, const GwString& b)
{
    return b.compare(a) == 0;
}
inline bool operator==(const GwString& a, const std::string& b)
{
    return a.str() == b;
}
inline bool operator==(const std::string& a, const GwString& b)
{
    return a == b.str();
}
inline bool operator!=(const GwString& a, const GwString& b)
{
    return !(a == b);
}
inline bool operator!=(const GwString& a, const char* b)
{
    return !(a == b);
}
inline bool operator!=(const char* a, const GwString& b)
{
    return !(a == b);
}
inline bool operator!=(const GwString& a, const std::string& b)
{
    return !(a == b);
}
inline bool operator!=(const std::string& a, const GwString& b)
{
    return !(a == b);
}
inline bool operator<(const GwString& a, const GwString& b)
{
    return a.str() < b.str();
}
inline bool operator>(const GwString& a, const GwString& b)
{
    return b < a;
}
inline bool operator<=(const GwString& a, const GwString& b)
{
    return !(b < a);
}
inline bool operator>=(const GwString& a, const GwString& b)
{
    return !(a < b);
}
inline bool operator<(const GwString& a, const char* b)
{
    return a.compare(b) < 0;
}
inline bool operator<(const char* a, const GwString& b)
{
    return b.compare(a) > 0;
}
inline bool operator>(const GwString& a, const char* b)
{
    return a.compare(b) > 0;
}
inline bool operator>(const char* a, const GwString& b)
{
    return b.compare(a) < 0;
}
inline bool operator<=(const GwString& a, const char* b)
{
    return a.compare(b) <= 0;
}
inline bool operator<=(const char* a, const GwString& b)
{
    return b.compare(a) >= 0;
}
inline bool operator>=(const GwString& a, const char* b)
{
    return a.compare(b) >= 0;
}
inline bool operator>=(const char* a, const GwString& b)
{
    return b.compare(a) <= 0;
}

std::ostream& operator<<(std::ostream& os, const GwString& s);

template <> struct std::hash<GwString>
{
    std::size_t operator()(const GwString& s) const noexcept { return s.hash(); }
};

class GwAtom
{
public:
    GwAtom() = default; // the null atom; an empty or null name gives it too
    GwAtom(const char* name);
    GwAtom(const GwString& name) : GwAtom(name.c_str()) {}
    GwAtom(const std::string& name) : GwAtom(name.c_str()) {}

    // The atom of that name when one was made already, else the null atom.
    static GwAtom find(const char* name);

    const char* name() const { return name_ ? name_ : ""; }
    GwString string() const { return GwString(name()); }
    bool is_null() const { return name_ == nullptr; }
    explicit operator bool() const { return name_ != nullptr; }
    // Stable for the life of the process; 0 for the null atom.
    std::uintptr_t id() const { return reinterpret_cast<std::uintptr_t>(name_); }

    friend bool operator==(GwAtom a, GwAtom b) { return a.name_ == b.name_; }
    friend bool operator!=(GwAtom a, GwAtom b) { return a.name_ != b.name_; }
    friend bool operator<(GwAtom a, GwAtom b) { return a.id() < b.id(); }

private:
    const char* name_ = nullptr; // interned, never freed
};

template <> struct std::hash<GwAtom>
{
    std::size_t operator()(GwAtom a) const noexcept { return std::hash<std::uintptr_t>()(a.id()); }
};
