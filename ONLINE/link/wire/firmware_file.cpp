#include "ONLINE/link/wire/firmware_file.h"

#include <cstdio>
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

FirmwareCheck ReadFieldbusLines(const std::string& text, FirmwareTarget target,
                                std::vector<FieldbusRecord>& out);
} // namespace

FirmwareCheck CheckBlockImage(const std::vector<std::uint8_t>& file, FirmwareTarget target)
{
    if (target != FirmwareTarget::Master && target != FirmwareTarget::Slave)
        return fail(FirmwareFault::WrongUnit);
    if (file.empty())
        return fail(FirmwareFault::Empty);
    FirmwareCheck c;
    std::size_t pos = 0;
    std::uint32_t sum = 0;
    bool last = false;
    while (!last)
    {
        if (pos == file.size())
            return fail(FirmwareFault::NoLastBlock);
        if (file.size() - pos < 16)
            return fail(FirmwareFault::Truncated);
        const std::size_t header = pos;
        if (header == 0)
        {
            if (file[3] != kFirmwareFamily)
                return fail(FirmwareFault::NotThisFamily);
            const unsigned char want =
                target == FirmwareTarget::Master ? kFirmwareUnitMaster : kFirmwareUnitSlave;
            if (file[2] != want)
                return fail(file[2] == kFirmwareUnitMaster || file[2] == kFirmwareUnitSlave
                                ? FirmwareFault::WrongUnit
                                : FirmwareFault::NotThisFamily);
            c.version = static_cast<unsigned>(file[0]) | static_cast<unsigned>(file[1]) << 8;
        }
        last = le32(file, header + 4) != 0;
        const std::uint64_t words = le32(file, header + 8);
        const std::uint64_t records = (words + 3) / 4;
        pos += 16;
        if (records * 16 > file.size() - pos)
            return fail(FirmwareFault::Truncated);
        const std::size_t used = static_cast<std::size_t>(words * 4);
        const std::size_t room = static_cast<std::size_t>(records * 16);
        for (std::size_t i = 0; i < room; ++i)
        {
            const std::uint8_t b = file[pos + i];
            // the controller keeps only the announced words: anything else would spoil its sum
            if (i >= used && b != 0)
                return fail(FirmwareFault::BadPadding);
            sum += b;
        }
        pos += room;
        ++c.blocks;
        if (last)
        {
            if (pos != file.size())
                return fail(FirmwareFault::TrailingBytes);
            if (le32(file, header + 12) != sum)
                return fail(FirmwareFault::BadSum);
        }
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

FieldbusImage ReadFieldbusImage(const std::string& text, FirmwareTarget target)
{
    FieldbusImage image;
    image.check = ReadFieldbusLines(text, target, image.records);
    if (!image.check.ok())
    {
        image.records.clear();
        return image;
    }
    for (const FieldbusRecord& r : image.records)
        for (const std::string& b : r.bytes)
        {
            image.byteSum += static_cast<std::uint32_t>(wire::HexDigit(b[0]) * 16 + wire::HexDigit(b[1]));
            ++image.bytes;
        }
    return image;
}

FirmwareCheck CheckFieldbusImage(const std::string& text, FirmwareTarget target)
{
    return ReadFieldbusImage(text, target).check;
}

FieldbusImage ReadFieldbusImageFile(const std::string& path, FirmwareTarget target)
{
    FieldbusImage image;
    std::ifstream f(path, std::ios::binary);
    if (!f)
    {
        image.check = fail(FirmwareFault::Unreadable);
        return image;
    }
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad())
    {
        image.check = fail(FirmwareFault::Unreadable);
        return image;
    }
    return ReadFieldbusImage(text, target);
}

namespace
{
FirmwareCheck ReadFieldbusLines(const std::string& text, FirmwareTarget target,
                                std::vector<FieldbusRecord>& out)
{
    if (target != FirmwareTarget::CanOpen && target != FirmwareTarget::DeviceNet)
        return fail(FirmwareFault::WrongKind);
    FirmwareCheck c;
    enum
    {
        Data,
        Kind,
        End,
        Done
    } stage = Data;
    std::uint32_t sent = 0;
    long bytes = 0;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        std::size_t eol = text.find('\n', pos);
        const bool lastLine = eol == std::string::npos;
        if (lastLine)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = lastLine ? eol : eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (stage == Done)
            return fail(FirmwareFault::BadLine, lineNo);
        // a last line that stops before its announced bytes: the file was cut
        if (lastLine && line[0] == ':')
        {
            const int hi = line.size() > 2 ? wire::HexDigit(line[1]) : -1,
                      lo = line.size() > 2 ? wire::HexDigit(line[2]) : -1;
            if (line.size() < 11 ||
                (hi >= 0 && lo >= 0 && line.size() < 11 + 2 * static_cast<std::size_t>(hi * 16 + lo)))
                return fail(FirmwareFault::Truncated, lineNo);
        }
        // the sender takes lines of at most 254 characters
        if (line.size() > 254 || line[0] != ':' || line.size() < 11 || (line.size() - 1) % 2 != 0)
            return fail(FirmwareFault::BadLine, lineNo);
        std::vector<int> rec;
        for (std::size_t i = 1; i < line.size(); i += 2)
        {
            const int hi = wire::HexDigit(line[i]), lo = wire::HexDigit(line[i + 1]);
            if (hi < 0 || lo < 0)
                return fail(FirmwareFault::BadLine, lineNo);
            rec.push_back(hi * 16 + lo);
        }
        const int count = rec[0];
        if (static_cast<std::size_t>(count) + 5 != rec.size())
            return fail(FirmwareFault::BadLine, lineNo);
        int s = 0;
        for (int v : rec)
            s += v;
        if ((s & 0xFF) != 0)
            return fail(FirmwareFault::BadLineSum, lineNo);
        const int address = rec[1] * 256 + rec[2];
        const int type = rec[3];
        if (type == 0 && stage == Data)
        {
            if (address + count > kFieldbusImageBytes)
                return fail(FirmwareFault::AddressRange, lineNo);
            FieldbusRecord r;
            r.address = line.substr(3, 4);
            for (int i = 0; i < count; ++i)
            {
                sent += static_cast<std::uint32_t>(rec[static_cast<std::size_t>(4 + i)]);
                r.bytes.push_back(line.substr(9 + 2 * static_cast<std::size_t>(i), 2));
            }
            out.push_back(std::move(r));
            bytes += count;
            ++c.blocks;
            continue;
        }
        if (stage == Data)
            stage = Kind;
        if (stage == Kind)
        {
            if (type != 5 || count != 4 || rec[4] != 'F' || rec[5] != 'B')
                return fail(FirmwareFault::NoKind, lineNo);
            const int want = target == FirmwareTarget::CanOpen ? 1 : 2;
            if (rec[6] != want)
                return fail(FirmwareFault::WrongKind, lineNo);
            stage = End;
            continue;
        }
        if (type != 1 || count != 0)
            return fail(FirmwareFault::NoEnd, lineNo);
        stage = Done;
    }
    if (c.blocks == 0 && stage == Data)
        return fail(FirmwareFault::Empty);
    if (stage == Data || stage == Kind)
        return fail(FirmwareFault::NoKind, lineNo);
    if (stage != Done)
        return fail(FirmwareFault::NoEnd, lineNo);
    if (c.blocks == 0)
        return fail(FirmwareFault::Empty);
    c.sum = FieldbusImageChecksum(sent, bytes);
    return c;
}
} // namespace

FirmwareCheck CheckFirmwareFile(const std::string& path, FirmwareTarget target)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return fail(FirmwareFault::Unreadable);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad())
        return fail(FirmwareFault::Unreadable);
    if (target == FirmwareTarget::Master || target == FirmwareTarget::Slave)
        return CheckBlockImage(bytes, target);
    return ReadFieldbusImage(std::string(bytes.begin(), bytes.end()), target).check;
}

std::string FirmwareFaultText(const FirmwareCheck& c)
{
    const char* why = "";
    switch (c.fault)
    {
    case FirmwareFault::None:
        return "";
    case FirmwareFault::Unreadable:
        why = "it cannot be read";
        break;
    case FirmwareFault::Truncated:
        why = "it is cut short";
        break;
    case FirmwareFault::NoLastBlock:
        why = "its last block is missing";
        break;
    case FirmwareFault::TrailingBytes:
        why = "bytes follow its last block";
        break;
    case FirmwareFault::BadPadding:
        why = "a block holds bytes past its announced length";
        break;
    case FirmwareFault::BadSum:
        why = "its checksum does not match its contents";
        break;
    case FirmwareFault::WrongUnit:
        why = "it is meant for the other unit of the controller";
        break;
    case FirmwareFault::NotThisFamily:
        why = "it is not a QMC400 firmware image";
        break;
    case FirmwareFault::BadLine:
        why = "a line is not a valid record";
        break;
    case FirmwareFault::BadLineSum:
        why = "a line's checksum is wrong";
        break;
    case FirmwareFault::AddressRange:
        why = "a line lies outside the module's memory";
        break;
    case FirmwareFault::NoKind:
        why = "it does not say which fieldbus it is for";
        break;
    case FirmwareFault::WrongKind:
        why = "it is meant for the other fieldbus";
        break;
    case FirmwareFault::NoEnd:
        why = "its end record is missing";
        break;
    case FirmwareFault::Empty:
        why = "it holds no firmware";
        break;
    }
    std::string s = why;
    if (c.line > 0)
        s += " (line " + std::to_string(c.line) + ")";
    return s;
}
