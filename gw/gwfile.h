// The kit's binary file helpers.  Files are always opened in binary mode,
// numbers are little-endian whatever the machine, and a string is a 16-bit
// length followed by that many bytes (no terminating zero).
//
// Writers and readers answer 1 on success and 0 on failure (no file, short
// read, a write the system refused, a string longer than 65535 bytes).  A
// failed read leaves the value unchanged.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gw/gwstring.h"

// fopen with "b" added to the mode when it lacks one; null on failure.
FILE* GwFopen(const char* path, const char* mode);
// 0 on success, EOF on failure (and for a null file).
int GwFclose(FILE* f);
// fread/fwrite: the number of whole elements moved; 0 for a null file.
std::size_t GwFread(void* buffer, std::size_t size, std::size_t count, FILE* f);
std::size_t GwFwrite(const void* buffer, std::size_t size, std::size_t count, FILE* f);

int gw_write_ubyte(FILE* f, std::uint8_t v);
int gw_write_uword(FILE* f, std::uint16_t v);
// The low 32 bits of the value: the files hold 32-bit words.
int gw_write_ulong(FILE* f, unsigned long v);
int gw_write_word(FILE* f, std::int16_t v);
int gw_write_long(FILE* f, long v);
int gw_write_float(FILE* f, float v);
int gw_write_double(FILE* f, double v);
int gw_write_str(FILE* f, const char* s);
int gw_write_str(FILE* f, const GwString& s);

int gw_read_ubyte(FILE* f, std::uint8_t& v);
int gw_read_uword(FILE* f, std::uint16_t& v);
int gw_read_ulong(FILE* f, unsigned long& v);
int gw_read_word(FILE* f, std::int16_t& v);
// Sign-extends the 32-bit word.
int gw_read_long(FILE* f, long& v);
int gw_read_float(FILE* f, float& v);
int gw_read_double(FILE* f, double& v);
int gw_read_str(FILE* f, GwString& s);
