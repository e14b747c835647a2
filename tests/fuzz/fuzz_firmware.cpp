// Firmware images: the block image of the master and the slave unit and the HEX image of a
// fieldbus module. The first byte picks the form (0, 1 block image; 2, 3 HEX image). What the check passes is
// exactly what the download sends to its end: the block image's headers are walked again as the sender reads
// them, and the HEX records are the leading data lines of the text, byte for byte.
#include <cstdlib>
#include <string>
#include <vector>

#include "ONLINE/link/wire/firmware_file.h"
#include "fuzz_support.h"

namespace
{
int digit(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | b[at + static_cast<std::size_t>(k)];
    return v;
}

// The sender's walk: a header, its payload records skipped, until a header carries the end marker.
void walk_block_image(const std::vector<std::uint8_t>& bytes)
{
    const FirmwareCheck c = CheckBlockImage(bytes);
    std::uint32_t sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    std::uint64_t pos = 0;
    long blocks = 0;
    bool ended = false;
    while (pos + 16 <= bytes.size())
    {
        const auto at = static_cast<std::size_t>(pos);
        for (std::size_t i = 0; i < 16; ++i)
            sum -= bytes[at + i];
        ++blocks;
        if (le32(bytes, at + 4) != 0)
        {
            ended = true;
            break;
        }
        pos += 16 + (static_cast<std::uint64_t>(le32(bytes, at + 8)) + 3) / 4 * 16;
    }
    if (c.ok() != ended || (c.ok() && (c.blocks != blocks || c.sum != sum)))
        std::abort();
    if (!c.ok() && FirmwareFaultTextNumber(c.fault) == 0)
        std::abort();
}

void read_fieldbus_image(const std::string& text)
{
    const FieldbusImage image = ReadFieldbusImage(text);
    if (!image.check.ok())
    {
        if (!image.records.empty() || FirmwareFaultTextNumber(image.check.fault) == 0)
            std::abort();
        return;
    }
    long bytesSent = 0;
    std::uint32_t sum = 0;
    std::size_t next = 0, pos = 0;
    bool ended = false;
    while (pos < text.size())
    {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const bool data = line.size() > 8 && line[8] == '0';
        if (!data)
        {
            ended = true;
            continue;
        }
        // a data line behind the end of the image would not be sent: the check must refuse it
        if (ended || next >= image.records.size() || line.size() > kFieldbusLineMax)
            std::abort();
        const FieldbusRecord& r = image.records[next++];
        if (r.address.size() != 4)
            std::abort();
        for (std::size_t k = 0; k < 4; ++k)
            if (digit(r.address[k]) != digit(line[3 + k]))
                std::abort();
        const std::size_t n = static_cast<std::size_t>(digit(line[1]) * 16 + digit(line[2]));
        if (r.bytes.size() != n)
            std::abort();
        for (std::size_t i = 0; i < n; ++i)
        {
            if (r.bytes[i] != line.substr(9 + 2 * i, 2))
                std::abort();
            sum += static_cast<std::uint32_t>(digit(r.bytes[i][0]) * 16 + digit(r.bytes[i][1]));
            ++bytesSent;
        }
    }
    if (next != image.records.size() || bytesSent != image.bytes || sum != image.byteSum ||
        FieldbusImageChecksum(sum, bytesSent) != image.check.sum ||
        static_cast<long>(image.records.size()) != image.check.blocks)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    // 0 and 1: a master or slave image, 2 and 3: a CANopen or DeviceNet image
    if (data[0] % 4 < 2)
        walk_block_image(bytes);
    else
        read_fieldbus_image(std::string(bytes.begin(), bytes.end()));
    return 0;
}
