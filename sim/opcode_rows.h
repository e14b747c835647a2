// What the rows of the opcode table share: the answers, the forms of arguments, the list
// announcements, and handlers that only change the model. A row then states only what its
// command does. For the files that fill the table (opcodes, commissioning, interpreter, trace).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/opcodes.h"

namespace sim::rows
{

constexpr unsigned C = kUnitController, A = kUnitAxis, S = kUnitSlave, F = kUnitFieldbus;

// Adds or replaces rows of a table: add(opcode, units, name, handler).
class Adder
{
public:
    explicit Adder(OpcodeTable& t) : m_table(t) {}
    void operator()(int op, unsigned units, const char* name, Handler h) const
    {
        m_table.set(OpcodeInfo{op, units, name, std::move(h)});
    }

private:
    OpcodeTable& m_table;
};

// ---- answers
inline Reply ok(std::string v = {})
{
    return Reply::ok(std::move(v));
}
inline Reply bad()
{
    return Reply::bad();
}
inline Reply rejected()
{
    return Reply::status_only(kStatusRejected);
}
inline Reply not_possible()
{
    return Reply::status_only(kStatusNotPossible);
}
inline Reply hex(std::uint32_t v)
{
    return ok(fmt_hex(v));
}
inline Reply num(double v)
{
    return ok(fmt_number(v));
}

// A list the controller sends (upload) or receives (download) after the answer.
Reply upload(ListKind kind, std::vector<std::uint8_t> bytes, int target = 0);
Reply download(ListKind kind, int target);
// Words as the list carries them: four bytes each, low byte first.
std::vector<std::uint8_t> words_to_bytes(const std::vector<std::uint32_t>& w);

// ---- what a command addresses
inline Axis& axis(Context& c, const Request& r)
{
    return c.m.axes[static_cast<std::size_t>(r.axis)];
}

// ---- argument forms; std::nullopt or false: the argument is not in the form
std::optional<long> opt_dec(const Request& r, long dflt); // a decimal, or dflt when empty
std::optional<long> one_dec(const Request& r);            // a decimal, none when empty
std::optional<std::uint32_t> one_hex(const Request& r);
std::optional<double> one_number(const Request& r);
// "index,value" with a decimal index; the value as text.
bool index_value(const Request& r, long& index, std::string& value);
// "index,value" with both decimal.
bool index_dec(const Request& r, long& index, long& value);

// A number of 0..99 (program, register, position register) in `arg`: NAK when it is not a
// decimal, status 3 outside the range, otherwise what f(n) answers.
template <class Fn> Reply numbered(const std::string& arg, Fn&& f)
{
    long n = 0;
    if (!parse_dec(arg, n))
        return bad();
    if (n < 0 || n > 99)
        return rejected();
    return f(static_cast<int>(n));
}

// ---- handlers that only change the model and answer without values
template <class Fn> Handler sets(Fn f)
{
    return [f](Context& c, const Request&)
    {
        f(c.m);
        return ok();
    };
}
// ... the axis the command addresses.
template <class Fn> Handler sets_axis(Fn f)
{
    return [f](Context& c, const Request& r)
    {
        f(axis(c, r));
        return ok();
    };
}
// A command the controller takes without anything to change.
inline Reply acknowledge(Context&, const Request&)
{
    return ok();
}

} // namespace sim::rows
