/*
 * Maps window kinds to commands, forms and I/O records, and does the bit arithmetic and text
 * parsing the windows need before they send anything. The functions hold no state: they work on
 * their arguments and on two constant tables. Row functions fit together through one mask and
 * shift, with the mask always in record position. Parsers report failure through their result and
 * leave the output untouched, and they accept a null output when only validity matters.
 */
#include "ONLINE/observation/obs_rules.h"

#include <cstdio>
#include <cstdlib>

namespace obs
{
namespace
{
// kind, caption text, group number, input record, output record, bit shift
constexpr IoGroup kIoGroups[] = {
    {7, 302, 0, 0, 2, 0},      {12, 307, 1, 0, 2, 16},   {13, 308, 3, 1, 3, 16},    {8, 302, 2, 1, 3, 0},
    {9, 302, 4, 6, 9, 0},      {10, 302, 5, 6, 9, 16},   {11, 999, 0, 0, 2, 0},     {14, 306, 10, 13, 16, 0},
    {15, 306, 11, 13, 16, 16}, {16, 306, 12, 14, 17, 0}, {17, 306, 13, 14, 17, 16}, {18, 999, 10, 13, 16, 0},
    {20, 356, -1, 18, 18, 0},  {21, 357, -1, 19, 19, 0}, {22, 358, -1, 20, 20, 0},  {23, 359, -1, 21, 21, 0},
};

// A row's position in kKinds is its window kind, so rows must not be reordered: 701 at index 6
// belongs to kKindFlags. The commands themselves do not rise with the index.
struct KindRow
{
    int command;
    const char* item;
    int help;
};
constexpr KindRow kKinds[kKindCount] = {
    {723, "MI_FEHLERSTATUS", 249}, {634, "MI_POS1", 367},
    {635, "MI_POS2", 368},         {636, "MI_POS3", 369},
    {637, "MI_POS4", 370},         {700, "MI_REGISTER", 273},
    {701, "MI_MERKER", 274},       {702, "MI_KOMMUNIKATIONS_EA", 275},
    {703, "MI_SPS_EA1", 303},      {704, "MI_SPS_EA2", 304},
    {705, "MI_SPS_EA3", 305},      {706, "MI_EA_SSS", 348},
    {713, "MI_FELD_EA1", 276},     {714, "MI_FELD_EA2", 277},
    {707, "MI_FELDBUS_1", 344},    {708, "MI_FELDBUS_2", 345},
    {709, "MI_FELDBUS_3", 346},    {710, "MI_FELDBUS_4", 347},
    {711, "MI_FB_SSS", 348},       {712, "MI_FB_SOLLWERTE", 436},
    {715, "MI_SCHRITT_1", 326},    {716, "MI_SCHRITT_2", 326},
    {717, "MI_SCHRITT_3", 326},    {718, "MI_SCHRITT_4", 326},
};
} // namespace

// Searches by the kind field because the table is not sorted by kind; kind 8 comes after 13. The
// pointer refers to a constant table and stays valid.
const IoGroup* FindIoGroup(int kind)
{
    for (const IoGroup& g : kIoGroups)
        if (g.kind == kind)
            return &g;
    return nullptr;
}

// Searches the table, as the command numbers do not follow the order of kinds: 723 gives 0 and 634
// gives 1.
int KindOfCommand(int commandId)
{
    for (int k = 0; k < kKindCount; ++k)
        if (kKinds[k].command == commandId)
            return k;
    return -1;
}

int CommandOfKind(int kind)
{
    return kind >= 0 && kind < kKindCount ? kKinds[kind].command : -1;
}
const char* ItemOfKind(int kind)
{
    return kind >= 0 && kind < kKindCount ? kKinds[kind].item : "";
}
int HelpTextOfKind(int kind)
{
    return kind >= 0 && kind < kKindCount ? kKinds[kind].help : -1;
}

// The order of tests matters: kinds 11, 18, 19 and 20 to 23 also lie in the last range, so they
// have to be caught before it. What remains there is 7 to 10 and 12 to 17.
const char* ResourceOfKind(int kind, bool recordForm)
{
    if (kind == kKindStatus)
        return "DF_STATUS";
    if (kind >= 1 && kind <= 4)
        return "DF_POS_REGISTER";
    if (kind == kKindRegister)
        return "DF_REGISTER_ANZEIGE";
    if (kind == kKindFlags)
        return "DF_MERKER_ANZEIGE";
    if (kind == kKindIoRecord)
        return recordForm ? "DF_EA_SATZ" : "DF_EA_SS";
    if (kind == kKindFieldbusRecord)
        return recordForm ? "DF_FB_SATZ" : "DF_FB_SS";
    if (kind == kKindSetPositions)
        return "DF_FB_SOLLWERT";
    if (kind >= 20 && kind <= 23)
        return "DF_SM_ANZEIGE";
    // Kinds outside the table fall through to the empty name.
    if (kind >= 7 && kind < kKindCount)
        return "DF_SEA_ANZEIGE";
    return "";
}

// Starts from 10 inputs and 8 outputs, which also applies to kinds without an I/O group, and
// overrides them for two ranges. Either pointer may be null.
void DefaultIoCounts(int kind, int* inputs, int* outputs)
{
    int in = 10, out = 8;
    if (kind >= 14 && kind <= 17)
        in = out = 16;
    else if (kind >= 20 && kind <= 23)
        in = 4, out = 0;
    if (inputs)
        *inputs = in;
    if (outputs)
        *outputs = out;
}

std::uint32_t RowMask(int count, int shift)
{
    if (count <= 0)
        return 0;
    // The cap keeps the row within half a record; 10 bits at shift 16 give 0x03FF0000.
    if (count > 16)
        count = 16;
    return ((1u << count) - 1u) << shift;
}

std::uint32_t ExtractRow(std::uint32_t record, std::uint32_t mask, int shift)
{
    return (record & mask) >> shift;
}

// With mask 0x03FF0000 and shift 16, entering 0x00FF into 0x1234ABCD gives 0x10FFABCD: the low
// half and the top six bits survive. Entered bits outside the mask are dropped.
std::uint32_t MergeRow(std::uint32_t record, std::uint32_t entered, std::uint32_t mask, int shift)
{
    return (record & ~mask) | ((entered << shift) & mask);
}

// Exclusive or changes this one bit, and a second call restores it. The sum of bit and shift must
// stay below 32.
std::uint32_t ToggleRowBit(std::uint32_t record, int bit, int shift)
{
    return record ^ (1u << (bit + shift));
}

namespace
{
// an entry left empty is the number 0, as the controller's users know it
template <class T> bool emptyIsZero(T* value)
{
    if (value)
        *value = 0;
    return true;
}
} // namespace

bool IsHexDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Trims spaces at both ends only; a space inside, a tab or a prefix such as 0x is rejected.
bool ParseHexEntry(const std::string& text, std::uint32_t* value)
{
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos)
        return emptyIsZero(value);
    // Eight digits fill the 32 bits, so the shifts below lose nothing. Leading zeros count as
    // digits.
    if (e - b + 1 > 8)
        return false;
    std::uint32_t v = 0;
    for (std::size_t i = b; i <= e; ++i)
    {
        const int c = static_cast<unsigned char>(text[i]);
        if (!IsHexDigit(c))
            return false;
        // Setting bit 0x20 turns an upper-case letter into lower case, so F and f both give 15;
        // after 1 this makes 0x1F.
        v = (v << 4) | static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    if (value)
        *value = v;
    return true;
}

bool ParseDecimalEntry(const std::string& text, long* value)
{
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos)
        return emptyIsZero(value);
    // The limit counts the sign as well as the digits.
    if (e - b + 1 > 10)
        return false;
    std::size_t i = b;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+')
        negative = text[i++] == '-';
    // A sign with no digit after it is not a number.
    if (i > e)
        return false;
    long v = 0;
    for (; i <= e; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    if (value)
        *value = negative ? -v : v;
    return true;
}

// Places the low five bits one by one, in reverse: 0x03 on an empty mirror sets bits 9 and 8,
// giving 0x300. Higher bits of the entry are ignored, and the rest of the mirror is kept.
std::uint32_t MirrorGroup1(std::uint32_t mirror, std::uint32_t entered)
{
    for (int i = 0; i < 5; ++i)
        mirror = MirrorGroup1Bit(mirror, i, (entered >> i) & 1u);
    return mirror;
}

bool MirrorsGroup1Bit(int bit)
{
    return bit >= 0 && bit < 5;
}

std::uint32_t MirrorGroup1Bit(std::uint32_t mirror, int bit, bool on)
{
    if (!MirrorsGroup1Bit(bit))
        return mirror;
    const std::uint32_t m = 1u << (9 - bit);
    return on ? (mirror | m) : (mirror & ~m);
}

// Bits 0 and 1 go to 13 and 14, bits 8 to 12 to 0 to 4, and bits 13 to 15 to 10 to 12; bits 2 to 7
// share bit 15, set if any of them is. For example, 0x2103 becomes 0x6401. Bits 5 to 9 of the
// result are never set, which lets MirrorGroup2 keep those of the old mirror.
std::uint32_t MirrorMap2(std::uint32_t v)
{
    std::uint32_t m = ((v & 0x3u) << 13) | ((v >> 8) & 0x1Fu) | (((v >> 13) & 0x7u) << 10);
    if (v & 0xFCu)
        m |= 0x8000u;
    return m;
}

std::uint32_t MirrorGroup2(std::uint32_t mirror, std::uint32_t entered)
{
    return (mirror & 0x3E0u) | MirrorMap2(entered);
}

std::uint32_t MirrorGroup2Bit(std::uint32_t mirror, int bit, bool on)
{
    const std::uint32_t m = MirrorMap2(1u << bit);
    return on ? (mirror | m) : (mirror & ~m);
}

// For the fieldbus kind the byte at bits 16 to 23 is the high one, so 0x34120000 holds number
// 0x1234. Other kinds use the low five bits.
unsigned RecordNumber(int kind, std::uint32_t in)
{
    if (kind == kKindFieldbusRecord)
        return ((in >> 16) & 0xFFu) * 256u + ((in >> 24) & 0xFFu);
    return in & 0x1Fu;
}

bool RecordNumberFits(int kind, long n)
{
    return n >= 0 && n <= (kind == kKindFieldbusRecord ? 0xFFFF : 31);
}

// The inverse of RecordNumber: 0x1234 goes back to 0x34120000 with the low half kept. A number too
// large is cut, not refused, so 33 would become 1 in five bits; RecordNumberFits has to be asked
// first.
std::uint32_t WithRecordNumber(int kind, std::uint32_t in, long n)
{
    const auto u = static_cast<std::uint32_t>(n);
    if (kind == kKindFieldbusRecord)
        return (((u & 0xFFu) * 256u + ((u >> 8) & 0xFFu)) << 16) | (in & 0xFFFFu);
    return (u & 0x1Fu) | (in & ~0x1Fu);
}

// The fieldbus number fills the upper half, which leaves bits 0 to 4 free for the inputs; in the
// other form the number occupies these and the inputs follow at 5 to 9.
int RecordInputBit(int kind, int i)
{
    return kind == kKindFieldbusRecord ? i : 5 + i;
}

int RecordOutputBit(int kind, int i)
{
    return kind == kKindFieldbusRecord ? i : 3 + i;
}

// Number 37 (0x25) gives 0x405: its bit 5 moves to bit 10 and the low part 5 stays. The two parts
// never overlap, so the addition cannot carry, and number bits above 9 are dropped.
std::uint32_t RecordMirror(std::uint32_t mirror, long n)
{
    const auto u = static_cast<std::uint32_t>(n);
    return (((u & 0x3E0u) << 5) + (u & 0x1Fu)) | (mirror & 0x3E0u);
}

std::uint32_t RecordMirrorBit(std::uint32_t mirror, int i, bool on)
{
    if (i < 0 || i >= 5)
        return mirror;
    const std::uint32_t m = 1u << (9 - i);
    return on ? (mirror | m) : (mirror & ~m);
}

// Checks every character before converting. Point and comma both count as the separator but only
// one may occur, so "1,000.5" is rejected.
bool ParseNumberEntry(const std::string& text, double* value)
{
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos)
        return emptyIsZero(value);
    const std::string t = text.substr(b, e - b + 1);
    // digits, one point, a sign in front: nothing the C library would also take (hex, inf, exponents)
    bool digit = false, point = false;
    for (std::size_t i = 0; i < t.size(); ++i)
    {
        const char c = t[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if ((c == '.' || c == ',') && !point)
            point = true;
        else if (!((c == '-' || c == '+') && i == 0))
            return false;
    }
    // Catches entries made only of a sign or a separator, such as "-" or ".".
    if (!digit)
        return false;
    std::string d = t;
    for (char& c : d)
        if (c == ',')
            c = '.';
    if (value)
        *value = std::strtod(d.c_str(), nullptr);
    return true;
}

// The low byte is printed as two hexadecimal digits with a leading zero, so 0x305 gives "V 3.05";
// bits above 11 are ignored.
std::string VersionText(std::uint32_t word)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "V %d.%02X", static_cast<int>((word >> 8) & 0xF),
                  static_cast<unsigned>(word & 0xFF));
    return buf;
}
} // namespace obs
