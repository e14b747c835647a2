// The arithmetic of the observation windows, kept apart from the kit so that it can be checked as
// tables: which I/O group a window kind shows, how a row's bits sit in a 32-bit I/O record, how an
// entry is parsed, and how the fieldbus windows mirror their inputs into the record below.
#pragma once

#include <cstdint>
#include <string>

namespace obs
{
// The controller's commands the observation windows send, by name.
constexpr int kOpControlWord = 0x06;
constexpr int kOpAxisKind = 0x10;
constexpr int kOpPressureA = 0x28;
constexpr int kOpPressureB = 0x2A;
constexpr int kOpReadParameter = 0x2E;
constexpr int kOpWriteParameter = 0x2F;
constexpr int kOpDeviationBefore400 = 0x3E;
constexpr int kOpReadRecord = 0x5B;
constexpr int kOpWriteRecord = 0x5C;
constexpr int kOpTestModeOn = 0x5D;
constexpr int kOpTestModeOff = 0x5E;
constexpr int kOpReadRegister = 0x63;
constexpr int kOpWriteRegister = 0x64;
constexpr int kOpSelectPosition = 0x90;
constexpr int kOpReadPosition = 0x91;
constexpr int kOpWritePosition = 0x92;
constexpr int kOpSetPosition = 0xD0;
constexpr int kOpActualPosition = 0xD1;
constexpr int kOpTargetPosition = 0xD4;

constexpr int kKindCount = 24;
constexpr int kKindStatus = 0;
constexpr int kKindRegister = 5;
constexpr int kKindFlags = 6;
constexpr int kKindIoRecord = 11;
constexpr int kKindFieldbusRecord = 18;
constexpr int kKindSetPositions = 19;

// One row of the I/O group table: caption text, group number (-1: none), the input and output
// record and where bit 0 of the group sits in them.
struct IoGroup
{
    int kind, caption, group, inRecord, outRecord, shift;
};
// Null for a kind without a group (status, registers, flags, set positions).
const IoGroup* FindIoGroup(int kind);

// The window kind a menu command opens; -1 for a command of no kind.
int KindOfCommand(int commandId);
int CommandOfKind(int kind);
// The menu item of a kind ("MI_POS2" ...) and its help text.
const char* ItemOfKind(int kind);
int HelpTextOfKind(int kind);
// The form a kind is built from (empty for a kind that has no window yet).
const char* ResourceOfKind(int kind, bool recordForm);
// The inputs and outputs an I/O window of a kind shows (kinds 12 and 13 count their modules).
void DefaultIoCounts(int kind, int* inputs, int* outputs);

// Bits 0 .. count-1 of a row (count at most 16) placed at `shift` in its record.
std::uint32_t RowMask(int count, int shift);
// The row as the window shows it: the used bits of the record moved down to bit 0.
std::uint32_t ExtractRow(std::uint32_t record, std::uint32_t mask, int shift);
// The record after writing `entered` into the row: unused and foreign bits keep their value.
std::uint32_t MergeRow(std::uint32_t record, std::uint32_t entered, std::uint32_t mask, int shift);
// The record with bit b of the row switched.
std::uint32_t ToggleRowBit(std::uint32_t record, int bit, int shift);

// A hexadecimal entry of at most 8 digits, 0 when empty; false for an unparsable text (nothing is
// sent).
bool ParseHexEntry(const std::string& text, std::uint32_t* value);
// A decimal entry (registers), 0 when empty; false for an unparsable text.
bool ParseDecimalEntry(const std::string& text, long* value);
bool IsHexDigit(int c);

// The record below the inputs of fieldbus groups 1 and 2 mirrors some of their bits.
// Group 1: bit i of the entry (i < 5) goes to bit 9 - i.
std::uint32_t MirrorGroup1(std::uint32_t mirror, std::uint32_t entered);
std::uint32_t MirrorGroup1Bit(std::uint32_t mirror, int bit, bool on);
// Whether bit `bit` of group 1 has a place in the mirror (bits 0 to 4).
bool MirrorsGroup1Bit(int bit);
// Group 2 (record form only): the mapped value replaces all but bits 5..9.
std::uint32_t MirrorMap2(std::uint32_t v);
std::uint32_t MirrorGroup2(std::uint32_t mirror, std::uint32_t entered);
std::uint32_t MirrorGroup2Bit(std::uint32_t mirror, int bit, bool on);

// A transaction whose reply carries its value: done, or done while a controller error is pending.
inline bool Answered(int status)
{
    return status == 0 || status == 15;
}

// ---- the record windows (kinds 11 and 18)
// Kind 11 keeps its record number in bits 0..4 of input record 0; kind 18 in bits 16..31 of
// input record 13 with the two bytes swapped (bits 16..23 are the high byte).
unsigned RecordNumber(int kind, std::uint32_t in);
// The numbers a kind's record can hold: 0..31 for kind 11, 0..65535 for kind 18.
bool RecordNumberFits(int kind, long n);
// The input record with the number replaced; the other bits keep their value.
std::uint32_t WithRecordNumber(int kind, std::uint32_t in, long n);
// Where the window's five input and five output bits sit in their records.
int RecordInputBit(int kind, int i);
int RecordOutputBit(int kind, int i);
// Record 12 mirrors a fieldbus record number: bits 0..4 of the number stay at 0..4, bits 5..9
// go to 10..14; bits 5..9 (the inputs, reversed) are kept, all others cleared.
std::uint32_t RecordMirror(std::uint32_t mirror, long n);
// Input bit i is mirrored at bit 9 - i.
std::uint32_t RecordMirrorBit(std::uint32_t mirror, int i, bool on);

// ---- the set-position window (kind 19)
// The axis parameter that holds an axis's set position.
constexpr int kSetPositionParameter = 235;
// A decimal entry such as "100.5" or "-3", 0 when empty; false for an unparsable text.
bool ParseNumberEntry(const std::string& text, double* value);

// A version word as the windows show it: bits 8..11 and 0..7 ("V 4.90" for 0x490).
std::string VersionText(std::uint32_t word);
} // namespace obs
