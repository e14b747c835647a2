// Firmware images: the block image of the master and the slave unit and the HEX image of a
// fieldbus module. The first byte picks the target. What the check passes is exactly what the
// download sends: the records hold every data byte of the text, and their sum is the check's.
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const FirmwareTarget targets[] = {FirmwareTarget::Master, FirmwareTarget::Slave,
                                             FirmwareTarget::CanOpen, FirmwareTarget::DeviceNet};
    const FirmwareTarget target = targets[data[0] % 4];
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const std::string text(bytes.begin(), bytes.end());
    if (target == FirmwareTarget::Master || target == FirmwareTarget::Slave)
    {
        const FirmwareCheck c = CheckBlockImage(bytes, target);
        if (c.ok() && (c.blocks < 1 || static_cast<std::size_t>(c.blocks) * 16 > bytes.size()))
            std::abort();
        (void)FirmwareFaultText(c);
        return 0;
    }
    const FieldbusImage image = ReadFieldbusImage(text, target);
    if (CheckFieldbusImage(text, target).fault != image.check.fault)
        std::abort();
    (void)FirmwareFaultText(image.check);
    if (!image.check.ok())
    {
        if (!image.records.empty())
            std::abort();
        return 0;
    }
    // every data record of the text is sent, in order, byte for byte
    long bytesSent = 0;
    std::uint32_t sum = 0;
    std::size_t next = 0, pos = 0;
    while (pos < text.size())
    {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() < 11 || line.compare(7, 2, "00") != 0)
            continue;
        if (next >= image.records.size())
            break; // the data records end at the kind record
        const FieldbusRecord& r = image.records[next++];
        if (r.address != line.substr(3, 4))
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
    return 0;
}
