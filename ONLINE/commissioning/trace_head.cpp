/*
 * Converts the comma-separated trace head of an axis to controller words and back, with plain
 * string work and no state kept between calls. A head is a run of variable ids, then a hexadecimal
 * configuration word, then trigger fields; the 'x' of that word anchors reading and rewriting the
 * sample code. Apply filters and converts the fields, while Rebuild goes from a list of ids and a
 * sample index back to a head.
 */
#include "ONLINE/commissioning/trace_head.h"

#include <cstdio>
#include <cstdlib>

namespace trace_head
{
namespace
{
constexpr int kOldFirmware = 0x3FF;
constexpr int kMaxPlainVariable = 20;
constexpr int kNewFirmwareVariable = 101;

std::vector<std::string> splitFields(const std::string& head)
{
    std::vector<std::string> out;
    if (head.empty())
        return out;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = head.find(',', start);
        out.push_back(head.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

bool accepted(const std::string& field, const Limits& l)
{
    // Only the decimal start of a field is judged, so "0x00010000" and "0.0" both count as 0 and
    // pass the range test; the id rules never drop them.
    const bool newFirmware = (l.firmware & 0xFFF) > kOldFirmware;
    const long n = std::strtol(field.c_str(), nullptr, 10);
    return (l.pfControl && newFirmware) || n <= kMaxPlainVariable ||
           (n == kNewFirmwareVariable && newFirmware) || l.allTrace;
}
} // namespace

const char* SampleCode(int index)
{
    switch (index)
    {
    case 0:
        return "01";
    case 1:
        return "02";
    case 2:
        return "05";
    case 3:
        return "0a";
    default:
        return "00";
    }
}

int SampleIndex(const std::string& head)
{
    const std::size_t x = head.find('x');
    // The sample digits sit at x + 3 and x + 4, and only the second is read: '1' in "0x00010000"
    // gives index 0.
    if (x == std::string::npos || x + 4 >= head.size() || head[x + 4] == '0')
        return -1;
    switch (head[x + 4])
    {
    case '2':
        return 1;
    case '5':
        return 2;
    case 'a':
        return 3;
    default:
        return 0;
    }
}

std::vector<std::string> VariableFields(const std::string& head)
{
    std::vector<std::string> out;
    for (const std::string& f : splitFields(head))
    {
        if (f.find("0x") != std::string::npos || out.size() == kMaxVariables)
            break;
        out.push_back(f);
    }
    return out;
}

bool Apply(std::string& head, Words& w, const Limits& limits)
{
    if (head.empty())
        head = kDefaultHead;
    const std::vector<std::string> fields = splitFields(head);
    std::size_t next = 0;
    for (int k = 1; k < kWords;)
    {
        if (next == fields.size())
        {
            // The fields ran out, so -1 marks the end. Three fields follow the ids, which makes k
            // - 4 the number of accepted ids: the default head fills 12 words, k is 13 and word 0
            // becomes 9.
            w[k] = -1;
            w[0] = k - 4;
            break;
        }
        const std::string& f = fields[next++];
        if (!accepted(f, limits))
            continue;
        w[k++] = static_cast<std::int32_t>(std::strtoul(f.c_str(), nullptr, 0));
    }
    // A hand-edited head with too many ids leaves word 0 as it was; keep the index inside.
    const int n = w[0] >= 0 && w[0] + 1 < kWords ? w[0] : -1;
    // Word n + 1 is the configuration word right behind the ids; for the default head that is
    // w[10], whose sample byte is 1, so the axis is traced.
    return n >= 0 && ((static_cast<std::uint32_t>(w[n + 1]) >> 16) & 0xFF) != 0;
}

// The default head with ids 3 and 7 and index 2 becomes "3,7,0x00050000,0,0.0"; index -1 writes
// "00", which SampleIndex reads back as not traced.
std::string Rebuild(const std::string& head, const std::vector<int>& ids, int sampleIndex)
{
    std::string rest;
    const std::vector<std::string> fields = splitFields(head);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].find("0x") != std::string::npos)
        {
            for (std::size_t j = i; j < fields.size(); ++j)
                rest += (j == i ? "" : ",") + fields[j];
            break;
        }
    std::string out;
    for (int id : ids)
        out += std::to_string(id) + ",";
    // A head without a configuration word (hand-edited) takes the fallback's word and trigger
    // fields; the variables the list shows stay, as they are what the user confirmed.
    if (rest.find('x') == std::string::npos)
        out = ids.empty() ? std::string(kEmptyHead) : out + kEmptyTail;
    else
        out += rest;
    const std::size_t x = out.find('x');
    const char* code = SampleCode(sampleIndex);
    // A configuration word shorter than its digits (hand-edited) gets them filled in.
    if (out.size() < x + 5)
        out.resize(x + 5, '0');
    out[x + 3] = code[0];
    out[x + 4] = code[1];
    return out;
}

void ReadInfo(const std::string& text, std::array<int, 4>& sample, bool& allAxes)
{
    // Seeded first, because sscanf stops at the first number it cannot read and leaves the later
    // targets alone.
    int all = allAxes ? 1 : 0;
    std::sscanf(text.c_str(), "%d,%d,%d,%d,%d", &sample[0], &sample[1], &sample[2], &sample[3], &all);
    allAxes = all != 0;
}

std::string WriteInfo(const std::array<int, 4>& sample, bool allAxes)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d", sample[0], sample[1], sample[2], sample[3],
                  allAxes ? 1 : 0);
    return buf;
}
} // namespace trace_head
