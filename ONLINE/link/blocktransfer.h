// Block transfers: the 18-byte records (16 data bytes and a CRC-16) in which programs, the
// position list, the program directory and the per-axis lists move between files and the
// controller, the growing byte buffer of an upload, and the program status file "PROG.STS".
#pragma once

#include <cstddef>
#include <cstdint>

#include "gw/gwstring.h"

constexpr int kTransferRecordData = 16;
constexpr int kTransferRecordSize = 18;
constexpr unsigned char kTransferAck = 0x06;
constexpr unsigned char kTransferNak = 0x15;
// A record is sent at most this often when the controller keeps answering NAK.
constexpr int kTransferSendLimit = 10;

// One record as it goes on the wire: data, then the CRC low byte and high byte.
struct TransferRecord
{
    unsigned char bytes[kTransferRecordSize] = {};
};

// Generator 0xC599, initial value 0, most significant bit first, no reflection, no final XOR.
std::uint16_t TransferCrc16(const unsigned char* data, std::size_t n = kTransferRecordData);
// Up to 16 data bytes (missing bytes are 0) and their CRC.
TransferRecord TransferMakeRecord(const unsigned char* data, std::size_t n);
// The first record of a list: all zero but bytes 8..11, the number of 32-bit words that follow.
TransferRecord TransferMakeHeader(std::uint32_t words);
std::uint32_t TransferHeaderWords(const unsigned char* record);
bool TransferRecordCrcOk(const unsigned char* record);
// Records a file of `bytes` bytes needs after its header, and the words the header announces.
inline long TransferRecordCount(long bytes) { return (bytes + kTransferRecordData - 1) / kTransferRecordData; }
inline long TransferWordCount(long bytes) { return (bytes + 3) / 4; }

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
