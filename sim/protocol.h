// The controller's side of the ASCII command protocol: a parsed command, the handler's answer,
// and the number formats of arguments and replies.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/line.h"

namespace sim
{

// Which part of the controller a command addresses.
enum Unit : unsigned
{
    kUnitController = 1, // address 1
    kUnitAxis = 2,       // addresses 1, 2, 4, 8 (axes X, Y, Z, U)
    kUnitSlave = 4,      // address A, the processor of the axis-interface module
    kUnitFieldbus = 8,   // address F, the fieldbus module
};

struct Request
{
    std::string text; // the command as received, without its end character
    int address = 0;
    int opcode = 0;
    std::string arg; // everything after the opcode digits
    Unit unit = kUnitController;
    int axis = -1; // 0..3 when the command addresses an axis
};

// What the controller does with a list after the answer to the announcing command.
enum class ListKind
{
    None,
    Program,
    PositionList,
    Directory,
    Trace,
    MasterImage,
    SlaveImage
};

struct Reply
{
    int status = 0;                     // status digit; 'F' replaces 0 while an error is pending
    std::string values;                 // text between the status character and the CR
    bool nak = false;                   // the command could not be read: answer NAK
    bool silent = false;                // no answer at all
    std::chrono::milliseconds delay{0}; // the controller's own processing time
    // Follow-ups that take effect once the answer has gone out.
    int switch_baud = 0;  // new rate of the controller's own line
    bool restart = false; // unresponsive for a while, then back at 9600 baud
    // A list transfer announced by this command.
    ListKind upload = ListKind::None;
    std::vector<std::uint8_t> upload_bytes;
    ListKind download = ListKind::None;
    int list_target = 0;  // program number or axis index
    long list_lines = -1; // program download: the announced line count

    static Reply ok(std::string v = {})
    {
        Reply r;
        r.values = std::move(v);
        return r;
    }
    static Reply status_only(int s)
    {
        Reply r;
        r.status = s;
        return r;
    }
    static Reply bad()
    {
        Reply r;
        r.nak = true;
        return r;
    }
};

// Status digits the controller answers.
constexpr int kStatusOk = 0;
constexpr int kStatusRejected = 3;    // value outside its permitted range
constexpr int kStatusNotPossible = 4; // unknown opcode, absent unit, wrong state

// Parses "<address><opcode><argument>"; extended opcodes (above 0xFF) are written with three
// digits and a comma and are recognised only when is_extended says the opcode exists.
std::optional<Request> parse_command(std::string_view text, bool (*is_extended)(int opcode));

// Argument forms.
std::vector<std::string> split_args(const std::string& arg);
bool parse_dec(const std::string& s, long& out);
bool parse_hex(const std::string& s, std::uint32_t& out);
bool parse_number(const std::string& s, double& out); // optional '-', digits, optional '.'

// Reply forms: numbers in decimal (integers plain, others with two decimals), words in hex.
std::string fmt_number(double v);
std::string fmt_hex(std::uint32_t v);
std::string fmt_hex8(std::uint32_t v);

} // namespace sim
