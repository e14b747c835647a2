/*
 * Turns object lines back into program text and into bytes. lineText is also a strict check: each
 * operation names the fields it uses, and a line with a value out of range or a nonzero word it
 * does not use gets no text. Operands sit in words 1 to 4, and their meaning depends on the
 * operation. toControllerFloat stands apart and converts one float into another bit layout.
 */
#include "objline.h"

#include <cstdio>
#include <cstring>

namespace xlate
{
namespace
{

constexpr const char* kAxisLetters = "XYZU";

bool isPreparatory(uint32_t g)
{
    // G00 to G02, G04 and G74 are absent because they have operations of their own in lineText.
    switch (g)
    {
    case 8:
    case 9:
    case 25:
    case 28:
    case 29:
    case 60:
    case 61:
    case 62:
    case 90:
    case 91:
        return true;
    default:
        return false;
    }
}

bool isAuxiliary(uint32_t m)
{
    // M00, M02, M17 and M30 are left out because they are separate operations, not MFunc values.
    return (m >= 10 && m <= 16) || (m >= 18 && m <= 22) || m == 24 || m == 25 || (m >= 37 && m <= 41);
}

// kind, group, bit in w2..w4 as "I0.3", "Q2.5" or "F10".
std::optional<std::string> bitText(const Line& l, bool inputAllowed)
{
    const uint32_t kind = l.w[2], group = l.w[3], bit = l.w[4];
    char buf[24];
    if (kind == Flag)
    {
        // Flags have no groups, so a nonzero group is refused rather than dropped from the text.
        if (group != 0 || bit >= kFlags)
            return std::nullopt;
        std::snprintf(buf, sizeof buf, "F%u", bit);
        return buf;
    }
    // Inputs can be tested but not set or reset, so the caller says whether one may appear.
    if ((kind != Input && kind != Output) || (kind == Input && !inputAllowed))
        return std::nullopt;
    if (group >= kIoGroups || bit >= kIoBits)
        return std::nullopt;
    std::snprintf(buf, sizeof buf, "%c%u.%u", kind == Input ? 'I' : 'Q', group, bit);
    return buf;
}

bool inValueRange(uint32_t w)
{
    // Coordinates are stored as signed values in unsigned words, so 0xFFFFFFFF has to be compared
    // as -1.
    const auto v = static_cast<int32_t>(w);
    return v >= -kMaxValue && v <= kMaxValue;
}

} // namespace

bool hasJumpTarget(Op op)
{
    // These are the operations whose word 1 is a target line in lineText; a new jump has to be
    // added in both places.
    return op == Op::Jump || op == Op::JumpIfSet || op == Op::JumpIfClear || op == Op::JumpIfRegEq;
}

std::string formatHundredths(int32_t v)
{
    // The wider type lets the lowest int32_t be negated without overflow. The sign is printed
    // apart because the whole part may be 0: -5 becomes "-0.05". Trailing zeros go, so 1250 gives
    // "12.5" and 1200 gives "12".
    const int64_t a = v < 0 ? -static_cast<int64_t>(v) : v;
    char buf[32];
    const long long whole = a / 100, frac = a % 100;
    if (frac == 0)
        std::snprintf(buf, sizeof buf, "%s%lld", v < 0 ? "-" : "", whole);
    else if (frac % 10 == 0)
        std::snprintf(buf, sizeof buf, "%s%lld.%lld", v < 0 ? "-" : "", whole, frac / 10);
    else
        std::snprintf(buf, sizeof buf, "%s%lld.%02lld", v < 0 ? "-" : "", whole, frac);
    return buf;
}

std::optional<std::string> lineText(const Line& l)
{
    const uint32_t imm = l.imm(), axes = l.axisMask(), refs = l.refMask();
    const bool noMasks = axes == 0 && refs == 0;
    auto unused = [&](int from)
    {
        for (int i = from; i < 5; ++i)
            if (l.w[i] != 0)
                return false;
        return true;
    };
    auto target = [&]() -> std::optional<std::string>
    {
        if (l.w[1] >= static_cast<uint32_t>(kMaxLines))
            return std::nullopt;
        return std::to_string(l.w[1]);
    };
    char buf[96];
    switch (l.op())
    {
    case Op::Nop:
        // An empty string is the valid text of a Nop, so callers must tell it apart from nullopt.
        if (imm || !noMasks || !unused(1))
            return std::nullopt;
        return std::string();
    case Op::Move:
    {
        // A position reference on an axis that is not in the axis mask is refused. With imm 1,
        // axes 5, refs 4, word 1 at 1250 and word 3 at 7, the text is "G01 X12.5 Z@7", provided
        // both values are in range.
        if (imm > 2 || axes == 0 || (refs & ~axes) != 0)
            return std::nullopt;
        std::snprintf(buf, sizeof buf, "G%02u", imm);
        std::string s = buf;
        for (int a = 0; a < 4; ++a)
        {
            // Bit a of the masks, letter a and word 1 + a belong to the same axis, so their order
            // must stay in step.
            const uint32_t word = l.w[1 + a];
            if (!(axes & (1u << a)))
            {
                if (word != 0)
                    return std::nullopt;
                continue;
            }
            s += ' ';
            s += kAxisLetters[a];
            if (refs & (1u << a))
            {
                if (word >= kPositions)
                    return std::nullopt;
                s += '@' + std::to_string(word);
            }
            else
            {
                if (!inValueRange(word))
                    return std::nullopt;
                s += formatHundredths(static_cast<int32_t>(word));
            }
        }
        return s;
    }
    case Op::GFunc:
        if (!isPreparatory(imm) || !noMasks || !unused(1))
            return std::nullopt;
        std::snprintf(buf, sizeof buf, "G%02u", imm);
        return buf;
    case Op::MFunc:
        if (!isAuxiliary(imm) || !noMasks || !unused(1))
            return std::nullopt;
        std::snprintf(buf, sizeof buf, "M%02u", imm);
        return buf;
    case Op::Dwell:
        if (!noMasks || !unused(1))
            return std::nullopt;
        return "G04 " + std::to_string(imm);
    case Op::Reference:
    {
        // The axes come from the mask alone, without coordinates, so the operand words must be
        // zero.
        if (imm || axes == 0 || refs || !unused(1))
            return std::nullopt;
        std::string s = "G74";
        for (int a = 0; a < 4; ++a)
            if (axes & (1u << a))
            {
                s += ' ';
                s += kAxisLetters[a];
            }
        return s;
    }
    case Op::SetBit:
    case Op::ResetBit:
    {
        // The bit address starts at word 2; word 1 is the jump target's place and has to be empty
        // here.
        if (imm || !noMasks || l.w[1] != 0)
            return std::nullopt;
        auto b = bitText(l, false);
        if (!b)
            return std::nullopt;
        return std::string(l.op() == Op::SetBit ? "#S" : "#R") + *b;
    }
    case Op::Jump:
    {
        if (imm || !noMasks || !unused(2))
            return std::nullopt;
        auto t = target();
        if (!t)
            return std::nullopt;
        return "E05 " + *t;
    }
    case Op::JumpIfSet:
    case Op::JumpIfClear:
    {
        if (imm || !noMasks)
            return std::nullopt;
        // Input 0.3 with target 12 gives "#TI0.3 12", or "#TNI0.3 12" for the jump on a clear bit.
        auto b = bitText(l, true);
        auto t = target();
        if (!b || !t)
            return std::nullopt;
        return std::string(l.op() == Op::JumpIfSet ? "#T" : "#TN") + *b + " " + *t;
    }
    case Op::LoadReg:
    case Op::AddReg:
        // The register number is limited, but word 3 may hold any signed 32-bit value.
        if (imm || !noMasks || l.w[1] != 0 || l.w[2] >= kRegisters || l.w[4] != 0)
            return std::nullopt;
        std::snprintf(buf, sizeof buf, "%s%u = %d", l.op() == Op::LoadReg ? "#LR" : "#AR", l.w[2],
                      static_cast<int32_t>(l.w[3]));
        return buf;
    case Op::JumpIfRegEq:
    {
        if (imm || !noMasks || l.w[2] >= kRegisters || l.w[4] != 0)
            return std::nullopt;
        auto t = target();
        if (!t)
            return std::nullopt;
        std::snprintf(buf, sizeof buf, "#TR%u = %d %s", l.w[2], static_cast<int32_t>(l.w[3]), t->c_str());
        return buf;
    }
    case Op::Call:
        if (imm || !noMasks || l.w[1] >= kPrograms || !unused(2))
            return std::nullopt;
        return "L" + std::to_string(l.w[1]);
    case Op::CallReg:
        if (imm || !noMasks || l.w[1] != 0 || l.w[2] >= kRegisters || !unused(3))
            return std::nullopt;
        return "LR" + std::to_string(l.w[2]);
    case Op::Return:
    case Op::End:
    case Op::EndRewind:
    case Op::Stop:
    {
        if (imm || !noMasks || !unused(1))
            return std::nullopt;
        static const char* const names[] = {"M17", "M02", "M30", "M00"};
        // The index relies on Return, End, EndRewind and Stop being consecutive in Op and in the
        // order of the names.
        return names[static_cast<int>(l.op()) - static_cast<int>(Op::Return)];
    }
    }
    return std::nullopt;
}

uint32_t toControllerFloat(float x)
{
    // Zero needs its own pattern, because 1.0 has exponent 0 and fraction 0 and so comes out as
    // all zero bits.
    if (x == 0.0f)
        return 0x80000000u;
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    uint32_t f = b & 0x7FFFFF;
    int e = static_cast<int>((b & 0x7F800000u) >> 23) - 127;
    // A negative mantissa counts up from -2, so -1.0 is held as -2 times 2 to the power -1. Its
    // exponent drops from 0 to -1 and the result is 0xFF800000.
    if (f == 0 && x < 0)
        e -= 1;
    uint32_t r = static_cast<uint32_t>(e & 0xFF) << 24;
    if (x < 0)
    {
        r |= 0x800000u;
        // The fraction becomes its two's complement: -1.5 has 0x400000, which stays 0x400000, and
        // gives 0x00C00000. For a power of two the difference is 0x800000, which falls on the sign
        // bit already set.
        f = 0x800000u - f;
    }
    return r | f;
}

std::string objectBytes(const std::vector<Line>& lines)
{
    std::string out;
    // Five words of four bytes make 20 bytes a line.
    out.reserve(lines.size() * 20);
    for (const Line& l : lines)
        for (uint32_t w : l.w)
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
    return out;
}

} // namespace xlate
