// The 18-byte record of every block transfer: 16 data bytes, then the CRC-16 low byte and high byte.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kTransferRecordData = 16;
constexpr int kTransferRecordSize = 18;
constexpr unsigned char kTransferAck = 0x06;
constexpr unsigned char kTransferNak = 0x15;
// A record is sent at most this often when the controller keeps answering NAK.
constexpr int kTransferSendLimit = 10;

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
inline long TransferRecordCount(long bytes)
{
    return (bytes + kTransferRecordData - 1) / kTransferRecordData;
}
inline long TransferWordCount(long bytes)
{
    return (bytes + 3) / 4;
}
