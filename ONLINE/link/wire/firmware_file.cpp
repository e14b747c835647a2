#include "ONLINE/link/wire/firmware_file.h"

#include <fstream>
#include <iterator>

#include "ONLINE/link/wire/command.h"

namespace
{
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t off)
{
    return static_cast<std::uint32_t>(b[off]) | static_cast<std::uint32_t>(b[off + 1]) << 8 |
           static_cast<std::uint32_t>(b[off + 2]) << 16 | static_cast<std::uint32_t>(b[off + 3]) << 24;
}

FirmwareCheck fail(FirmwareFault f, int line = 0)
{
    FirmwareCheck c;
    c.fault = f;
    c.line = line;
    return c;
}

bool read_all(const std::string& path, std::string& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

int hex_value(const std::string& s, std::size_t at, std::size_t digits)
{
    int v = 0;
    for (std::size_t i = 0; i < digits; ++i)
    {
        const int d = wire::HexDigit(s[at + i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}
} // namespace

// The download reads header after header until one carries the end marker; a payload that runs
// past the end of the file goes out padded with zeros, and what follows the last block stays.
FirmwareCheck CheckBlockImage(const std::vector<std::uint8_t>& file)
{
    if (file.empty())
        return fail(FirmwareFault::Empty);
    FirmwareCheck c;
    std::uint32_t sum = 0;
    for (std::uint8_t b : file)
        sum += b;
    std::uint64_t pos = 0;
    for (;;)
    {
        if (file.size() - pos < 16)
            return fail(FirmwareFault::NoLastBlock);
        const auto header = static_cast<std::size_t>(pos);
        for (std::size_t i = 0; i < 16; ++i)
            sum -= file[header + i];
        ++c.blocks;
        const bool last = le32(file, header + 4) != 0;
        const std::uint64_t records = (static_cast<std::uint64_t>(le32(file, header + 8)) + 3) / 4;
        if (last)
            break;
        pos += 16 + records * 16;
        if (pos >= file.size())
            return fail(FirmwareFault::NoLastBlock);
    }
    c.sum = sum;
    return c;
}

unsigned FieldbusImageChecksum(std::uint32_t sentSum, long sentBytes)
{
    std::uint32_t s = sentSum;
    if (sentBytes < kFieldbusImageBytes)
        s += 0xFFu * static_cast<std::uint32_t>(kFieldbusImageBytes - sentBytes);
    return (0u - s) & 0xFFu;
}

// The image is the leading lines whose character 8 is '0' (the low digit of the record type); the
// first other line ends it. A data line goes out as its address and its data bytes; its own
// checksum is not sent. A line the download could not send whole (longer than the 254 characters
// it reads, a byte count or an address that is no hex number, data bytes short of the count or not
// hex, so that the image checksum has no value for them) is refused, as is a data line behind the
// end of the image: the download would stop short of it and leave the module half loaded.
FieldbusImage ReadFieldbusImage(const std::string& text)
{
    FieldbusImage image;
    bool ended = false, any = false;
    int endLine = 0, lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        any = any || !line.empty();
        const bool data = line.size() > 8 && line[8] == '0';
        if (!data)
        {
            if (!ended)
                endLine = lineNo;
            ended = true;
            continue;
        }
        if (ended)
        {
            image = FieldbusImage{};
            image.check = fail(FirmwareFault::DataCutShort, endLine);
            return image;
        }
        const int count = hex_value(line, 1, 2), address = hex_value(line, 3, 4);
        const std::size_t need = 9 + 2 * static_cast<std::size_t>(count < 0 ? 0 : count);
        bool good = line.size() <= kFieldbusLineMax && count >= 0 && address >= 0 && line.size() >= need;
        FieldbusRecord r;
        static const char digits[] = "0123456789ABCDEF";
        for (int k = 12; k >= 0 && good; k -= 4)
            r.address += digits[(address >> k) & 0xF];
        for (int i = 0; i < count && good; ++i)
        {
            const std::size_t at = 9 + 2 * static_cast<std::size_t>(i);
            const int v = hex_value(line, at, 2);
            good = v >= 0;
            if (good)
            {
                r.bytes.push_back(line.substr(at, 2));
                image.byteSum += static_cast<std::uint32_t>(v);
                ++image.bytes;
            }
        }
        if (!good)
        {
            image = FieldbusImage{};
            image.check = fail(FirmwareFault::BadDataLine, lineNo);
            return image;
        }
        image.records.push_back(std::move(r));
    }
    if (!any)
    {
        image.check = fail(FirmwareFault::Empty);
        return image;
    }
    image.check.blocks = static_cast<long>(image.records.size());
    image.check.sum = FieldbusImageChecksum(image.byteSum, image.bytes);
    return image;
}

FieldbusImage ReadFieldbusImageFile(const std::string& path)
{
    std::string text;
    if (!read_all(path, text))
    {
        FieldbusImage image;
        image.check = fail(FirmwareFault::Unreadable);
        return image;
    }
    return ReadFieldbusImage(text);
}

FirmwareCheck CheckFirmwareFile(const std::string& path, FirmwareTarget target)
{
    std::string bytes;
    if (!read_all(path, bytes))
        return fail(FirmwareFault::Unreadable);
    if (target == FirmwareTarget::Master || target == FirmwareTarget::Slave)
        return CheckBlockImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return ReadFieldbusImage(bytes).check;
}

int FirmwareFaultTextNumber(FirmwareFault f)
{
    switch (f)
    {
    case FirmwareFault::None:
        return 0;
    case FirmwareFault::Unreadable:
        return 0; // told by its own box, which names the file
    case FirmwareFault::Empty:
        return 515;
    case FirmwareFault::NoLastBlock:
        return 516;
    case FirmwareFault::BadDataLine:
        return 517;
    case FirmwareFault::DataCutShort:
        return 518;
    }
    return 0;
}
