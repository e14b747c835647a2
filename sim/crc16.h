// CRC-16 and the 18-byte transfer record of the block transfers, the controller's side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim
{

constexpr std::size_t kRecordData = 16;
constexpr std::size_t kRecordSize = 18;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;

using Record = std::array<std::uint8_t, kRecordSize>;

// Generator 0xC599, initial 0, most significant bit first, no reflection, no final XOR.
std::uint16_t crc16(const std::uint8_t* data, std::size_t n);

// Builds a record from up to 16 data bytes (missing bytes are zero); CRC low byte first.
Record make_record(const std::uint8_t* data, std::size_t n);
bool record_crc_ok(const std::uint8_t* rec);

// Header record of a list transfer: the number of 32-bit words that follow, in bytes 8..11.
Record make_header(std::uint32_t words);
std::uint32_t header_words(const std::uint8_t* rec);

// Splits a byte list into a header record and data records (the last one padded with zeros).
std::vector<Record> make_list_records(const std::vector<std::uint8_t>& bytes);

} // namespace sim
