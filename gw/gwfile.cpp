/*
 * Reads and writes numbers and strings in a binary form that does not depend on the machine's byte
 * order. The numeric writers pass through put_le and the numeric readers through get_le, lowest
 * byte first, at fixed widths. A string is a 16-bit length followed by its bytes. These calls
 * return 1 on success and 0 on failure and carry no type marks, so a reader must ask for values in
 * the order they were written.
 */
#include "gw/gwfile.h"

#include <cstring>
#include <string>

namespace
{

// Shifting picks the bytes, so the host's own order does not matter: 0x1234 in 2 bytes goes out as
// 34 12. The buffer limits bytes to 8.
int put_le(FILE* f, std::uint64_t v, int bytes)
{
    if (!f)
        return 0;
    unsigned char b[8];
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
    return std::fwrite(b, 1, std::size_t(bytes), f) == std::size_t(bytes) ? 1 : 0;
}

int get_le(FILE* f, std::uint64_t& v, int bytes)
{
    if (!f)
        return 0;
    unsigned char b[8];
    if (std::fread(b, 1, std::size_t(bytes), f) != std::size_t(bytes))
        return 0;
    // Reached only after a full read, so a short one leaves the caller's value as it was.
    v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t(b[i]) << (8 * i);
    return 1;
}

} // namespace

FILE* GwFopen(const char* path, const char* mode)
{
    if (!path || !*path || !mode || !*mode)
        return nullptr;
    std::string m(mode);
    // Text mode could translate line ends on some platforms and so alter binary data; "r+" becomes
    // "r+b".
    if (m.find('b') == std::string::npos)
        m += 'b';
    return std::fopen(path, m.c_str());
}

int GwFclose(FILE* f)
{
    return f ? std::fclose(f) : EOF;
}

std::size_t GwFread(void* buffer, std::size_t size, std::size_t count, FILE* f)
{
    return f && buffer ? std::fread(buffer, size, count, f) : 0;
}

std::size_t GwFwrite(const void* buffer, std::size_t size, std::size_t count, FILE* f)
{
    return f && buffer ? std::fwrite(buffer, size, count, f) : 0;
}

int gw_write_ubyte(FILE* f, std::uint8_t v)
{
    return put_le(f, v, 1);
}
int gw_write_uword(FILE* f, std::uint16_t v)
{
    return put_le(f, v, 2);
}
int gw_write_ulong(FILE* f, unsigned long v)
{
    return put_le(f, v & 0xFFFFFFFFul, 4);
}
int gw_write_word(FILE* f, std::int16_t v)
{
    return put_le(f, std::uint16_t(v), 2);
}
int gw_write_long(FILE* f, long v)
{
    return put_le(f, std::uint32_t(v), 4);
}

int gw_write_float(FILE* f, float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return put_le(f, u, 4);
}

int gw_write_double(FILE* f, double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    return put_le(f, u, 8);
}

// Written by length, so a string that holds a zero byte stays whole.
static int write_counted(FILE* f, const char* p, std::size_t n)
{
    if (!f)
        return 0;
    if (n > 0xFFFF)
        return 0; // would not read back
    if (!put_le(f, n, 2))
        return 0;
    // The empty case comes first, so a null p with length 0 never reaches fwrite.
    return n == 0 || std::fwrite(p, 1, n, f) == n ? 1 : 0;
}

int gw_write_str(FILE* f, const char* s)
{
    return write_counted(f, s, s ? std::strlen(s) : 0);
}

int gw_write_str(FILE* f, const GwString& s)
{
    return write_counted(f, s.str().data(), s.str().size());
}

// A little-endian integer as wide as Raw, taken as Raw (a signed one by its two's complement).
template <class Raw, class T> static int read_int(FILE* f, T& v)
{
    std::uint64_t u;
    if (!get_le(f, u, sizeof(Raw)))
        return 0;
    // Narrowing to Raw first restores the sign: FE FF read as int16_t gives -2, not 65534.
    v = static_cast<T>(static_cast<Raw>(u));
    return 1;
}

int gw_read_ubyte(FILE* f, std::uint8_t& v)
{
    return read_int<std::uint8_t>(f, v);
}

int gw_read_uword(FILE* f, std::uint16_t& v)
{
    return read_int<std::uint16_t>(f, v);
}

int gw_read_ulong(FILE* f, unsigned long& v)
{
    return read_int<std::uint32_t>(f, v);
}

int gw_read_word(FILE* f, std::int16_t& v)
{
    return read_int<std::int16_t>(f, v);
}

int gw_read_long(FILE* f, long& v)
{
    return read_int<std::int32_t>(f, v);
}

int gw_read_float(FILE* f, float& v)
{
    std::uint64_t u;
    if (!get_le(f, u, 4))
        return 0;
    std::uint32_t w = std::uint32_t(u);
    std::memcpy(&v, &w, 4);
    return 1;
}

int gw_read_double(FILE* f, double& v)
{
    std::uint64_t u;
    if (!get_le(f, u, 8))
        return 0;
    std::memcpy(&v, &u, 8);
    return 1;
}

int gw_read_str(FILE* f, GwString& s)
{
    std::uint16_t n;
    if (!gw_read_uword(f, n))
        return 0;
    std::string buf(n, '\0');
    if (n && std::fread(buf.data(), 1, n, f) != n)
        return 0;
    // Assigned only once all n bytes have arrived; a failed read keeps the old string, though the
    // file position may have moved.
    s = GwString(std::move(buf));
    return 1;
}
