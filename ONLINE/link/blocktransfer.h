// Block transfers: the 18-byte records (16 data bytes and a CRC-16) in which programs, the
// position list, the program directory and the per-axis lists move between files and the
// controller, the growing byte buffer of an upload, and the program status file "PROG.STS".
#pragma once

#include <cstddef>
#include <cstdint>

#include "gw/gwstring.h"
#include "ONLINE/link/wire/record.h"

// The bytes of an upload, in a chain of 16000-byte chunks.
class OQMCDaten
{
public:
    static constexpr int kChunk = 16000;
    OQMCDaten() = default;
    virtual ~OQMCDaten();
    OQMCDaten(const OQMCDaten&) = delete;
    OQMCDaten& operator=(const OQMCDaten&) = delete;

    // 0 stored; 1 when no further chunk could be had (later bytes are not stored either)
    int AppendByte(unsigned char b);
    // 0 and the byte; 1 when the index lies past the bytes held
    int GetByte(int index, char& out) const;
    int Count() const { return m_count; }

private:
    struct Chunk;
    int m_count = 0;
    Chunk* m_first = nullptr;
    Chunk* m_current = nullptr;
    bool m_failed = false;
};

// "PROG.STS": 100 signed 32-bit little-endian program states. 1 when read (at least 400 bytes),
// 0 when the file is missing or short; `status` is then all 0.
int ReadProgramStatusValues(const GwString& path, std::int32_t status[100]);

// The upload's temporary files in the program directory: "LISTE.TMP" for programs, the directory
// and the position list; "LISTEX.TMP" .. "LISTEU.TMP" for the lists of axes X .. U (kind -6 .. -3).
GwString TransferTempFile(int kind);
