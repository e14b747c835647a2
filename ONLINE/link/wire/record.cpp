/*
 * Seals up to 16 data bytes with a CRC that the check recomputes from the same bytes; a header is
 * an ordinary record carrying a word count.
 */
#include "ONLINE/link/wire/record.h"

#include <cstring>

std::uint16_t TransferCrc16(const unsigned char* data, std::size_t n)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        for (int bit = 7; bit >= 0; --bit)
        {
            const bool in = (data[i] >> bit) & 1;
            const bool out = (crc & 0x8000) != 0;
            crc = static_cast<std::uint16_t>(crc << 1);
            // Comparing the incoming bit with the one shifted out saves feeding 16 zero bits at
            // the end.
            if (in != out)
                crc ^= 0xC599;
        }
    }
    return crc;
}

TransferRecord TransferMakeRecord(const unsigned char* data, std::size_t n)
{
    TransferRecord r;
    if (n > kTransferRecordData)
        n = kTransferRecordData;
    if (data && n)
        std::memcpy(r.bytes, data, n);
    // Taken after the copy, so it covers the zero padding; a CRC of 0xC599 is stored as 0x99,
    // 0xC5.
    const std::uint16_t crc = TransferCrc16(r.bytes);
    r.bytes[16] = static_cast<unsigned char>(crc & 0xFF);
    r.bytes[17] = static_cast<unsigned char>(crc >> 8);
    return r;
}

TransferRecord TransferMakeHeader(std::uint32_t words)
{
    unsigned char d[kTransferRecordData] = {};
    // Low byte first: 0x1234 puts 0x34 in byte 8, 0x12 in byte 9.
    for (int i = 0; i < 4; ++i)
        d[8 + i] = static_cast<unsigned char>(words >> (8 * i));
    return TransferMakeRecord(d, sizeof d);
}

std::uint32_t TransferHeaderWords(const unsigned char* rec)
{
    std::uint32_t w = 0;
    for (int i = 3; i >= 0; --i)
        w = (w << 8) | rec[8 + i];
    return w;
}

bool TransferRecordCrcOk(const unsigned char* rec)
{
    const std::uint16_t crc = TransferCrc16(rec);
    return rec[16] == (crc & 0xFF) && rec[17] == (crc >> 8);
}
