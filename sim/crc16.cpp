/*
 * Computes a bitwise CRC-16 and uses it to seal and check 18-byte records: 16 data bytes, then the
 * CRC, low byte first. A list is sent as a header holding its word count and then data records of
 * 16 bytes. Both kinds are built by make_record, so the CRC layout lives there and in
 * record_crc_ok, and the two must agree.
 */
#include "sim/crc16.h"

#include <algorithm>
#include <cstring>

namespace sim
{

std::uint16_t crc16(const std::uint8_t* data, std::size_t n)
{
    std::uint16_t reg = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        for (int bit = 7; bit >= 0; --bit)
        {
            const unsigned in = (data[i] >> bit) & 1u;
            const unsigned out = (reg >> 15) & 1u;
            reg = static_cast<std::uint16_t>(reg << 1);
            // The data bit is compared with the bit shifted out, so no zero bits have to follow
            // the data. The single byte 0x01 gives 0xC599.
            if (in != out)
                reg ^= 0xC599;
        }
    }
    return reg;
}

Record make_record(const std::uint8_t* data, std::size_t n)
{
    Record r{};
    std::memcpy(r.data(), data, std::min(n, kRecordData));
    const std::uint16_t c = crc16(r.data(), kRecordData);
    r[16] = static_cast<std::uint8_t>(c & 0xFF);
    r[17] = static_cast<std::uint8_t>(c >> 8);
    return r;
}

bool record_crc_ok(const std::uint8_t* rec)
{
    const std::uint16_t c = crc16(rec, kRecordData);
    return rec[16] == (c & 0xFF) && rec[17] == (c >> 8);
}

Record make_header(std::uint32_t words)
{
    std::uint8_t d[kRecordData] = {};
    for (int i = 0; i < 4; ++i)
        d[8 + i] = static_cast<std::uint8_t>(words >> (8 * i));
    return make_record(d, kRecordData);
}

std::uint32_t header_words(const std::uint8_t* rec)
{
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i)
        w |= static_cast<std::uint32_t>(rec[8 + i]) << (8 * i);
    return w;
}

std::vector<Record> make_list_records(const std::vector<std::uint8_t>& bytes)
{
    std::vector<Record> out;
    // Rounded up to whole words: 17 bytes give 5 words and two data records, an empty list the
    // header alone.
    out.push_back(make_header(static_cast<std::uint32_t>((bytes.size() + 3) / 4)));
    for (std::size_t off = 0; off < bytes.size(); off += kRecordData)
        out.push_back(make_record(bytes.data() + off, std::min(kRecordData, bytes.size() - off)));
    return out;
}

} // namespace sim
