/*
 * Builds list announcements and parses the argument forms the opcode handlers share. A parser
 * reports a malformed argument by an empty optional or false, which the handlers turn into a NAK.
 */
#include "sim/opcode_rows.h"

namespace sim::rows
{

Reply upload(ListKind kind, std::vector<std::uint8_t> bytes, int target)
{
    Reply rep;
    rep.upload = kind;
    rep.upload_bytes = std::move(bytes);
    rep.list_target = target;
    return rep;
}

Reply download(ListKind kind, int target)
{
    Reply rep;
    rep.download = kind;
    rep.list_target = target;
    return rep;
}

std::vector<std::uint8_t> words_to_bytes(const std::vector<std::uint32_t>& w)
{
    std::vector<std::uint8_t> b;
    // 0x12345678 becomes 78 56 34 12, whatever the byte order of the host.
    for (std::uint32_t x : w)
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    return b;
}

namespace
{
template <class T, bool (*Parse)(const std::string&, T&)> std::optional<T> one(const Request& r)
{
    // The whole argument goes to the parser, which is fixed at compile time together with its
    // result type.
    T v = 0;
    if (!Parse(r.arg, v))
        return std::nullopt;
    return v;
}
} // namespace

std::optional<long> one_dec(const Request& r)
{
    return one<long, parse_dec>(r);
}

std::optional<long> opt_dec(const Request& r, long dflt)
{
    // The default replaces only an empty argument; malformed text still gives std::nullopt.
    return r.arg.empty() ? std::optional<long>(dflt) : one_dec(r);
}

std::optional<std::uint32_t> one_hex(const Request& r)
{
    return one<std::uint32_t, parse_hex>(r);
}

std::optional<double> one_number(const Request& r)
{
    return one<double, parse_number>(r);
}

bool index_value(const Request& r, long& index, std::string& value)
{
    const auto parts = split_args(r.arg);
    if (parts.size() != 2)
        return false;
    // The index may already be set when index_dec then fails on the value.
    if (!parse_dec(parts[0], index))
        return false;
    value = parts[1];
    return true;
}

bool index_dec(const Request& r, long& index, long& value)
{
    std::string text;
    return index_value(r, index, text) && parse_dec(text, value);
}

} // namespace sim::rows
