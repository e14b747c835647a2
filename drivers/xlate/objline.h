// One compiled program line (five little-endian words) and its text form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xlate
{

enum class Op : uint8_t
{
    Nop = 0x00,
    Move = 0x01,
    GFunc = 0x02,
    MFunc = 0x03,
    Dwell = 0x04,
    Reference = 0x05,
    SetBit = 0x06,
    ResetBit = 0x07,
    Jump = 0x08,
    JumpIfSet = 0x09,
    JumpIfClear = 0x0A,
    LoadReg = 0x0B,
    AddReg = 0x0C,
    JumpIfRegEq = 0x0D,
    Call = 0x0E,
    CallReg = 0x0F,
    Return = 0x10,
    End = 0x11,
    EndRewind = 0x12,
    Stop = 0x13,
};

enum BitKind : uint32_t
{
    Input = 1,
    Output = 2,
    Flag = 3
};

constexpr int kIoGroups = 14;
constexpr int kIoBits = 16;
constexpr int kFlags = 64;
constexpr int kRegisters = 100;
constexpr int kPositions = 100;
constexpr int kPrograms = 100;
constexpr int32_t kMaxValue = 999999; // hundredths: 9999.99
constexpr int kMaxLines = 4096;       // the controller numbers lines with 12 bits

struct Line
{
    std::array<uint32_t, 5> w{};

    Op op() const { return static_cast<Op>(w[0] & 0xFF); }
    uint32_t imm() const { return (w[0] >> 8) & 0xFFFF; }
    uint32_t axisMask() const { return (w[0] >> 24) & 0xF; }
    uint32_t refMask() const { return (w[0] >> 28) & 0xF; }

    static Line make(Op op, uint32_t imm = 0, uint32_t axes = 0, uint32_t refs = 0)
    {
        Line l;
        l.w[0] = static_cast<uint32_t>(op) | (imm & 0xFFFF) << 8 | (axes & 0xF) << 24 | (refs & 0xF) << 28;
        return l;
    }
};

// Whether an opcode's w1 is a jump target that the compiler fills in after the last block.
bool hasJumpTarget(Op op);

// The text of a line, or nothing when the line breaks the format.
std::optional<std::string> lineText(const Line& line);

// Hundredths as the shortest exact decimal text: 1050 -> "10.5".
std::string formatHundredths(int32_t v);

// The controller's 32-bit float format.
uint32_t toControllerFloat(float x);

// The bytes of an object file.
std::string objectBytes(const std::vector<Line>& lines);

} // namespace xlate
