/*
 * Builds the command table of the simulated controller and holds the handlers that answer from the
 * Model. OpcodeTable::standard calls build() for the rows below and then lets the commissioning,
 * valve, interpreter and trace code add theirs. A handler gets a Context with the model and the
 * current time and a Request with unit, axis and argument text. Its Reply carries values or a
 * status and, where needed, a list transfer, a delay, a new baud rate or a restart. Writes of axis
 * values are checked by write_limits, which finds the bounds among the parameters of the same
 * axis.
 */
#include "sim/opcodes.h"

#include <algorithm>
#include <cmath>

#include "sim/cfloat.h"
#include "sim/observation_values.h"
#include "sim/opcode_rows.h"
#include "sim/commissioning.h"
#include "sim/interpreter.h"
#include "sim/trace.h"

namespace sim
{

void OpcodeTable::set(OpcodeInfo info)
{
    // A second row for an opcode replaces the first one whole, with units, name and handler.
    // build() relies on this where a row with a fieldbus meaning follows the generic axis row.
    rows_[info.opcode] = std::move(info);
}

const OpcodeInfo* OpcodeTable::find(int opcode) const
{
    // The pointer leads into the table itself, so it must not outlive the table. An opcode without
    // a row gives nullptr.
    auto it = rows_.find(opcode);
    return it == rows_.end() ? nullptr : &it->second;
}

std::vector<const OpcodeInfo*> OpcodeTable::rows() const
{
    std::vector<const OpcodeInfo*> v;
    for (const auto& [op, info] : rows_)
        v.push_back(&info);
    return v;
}

bool is_extended_opcode(int)
{
    return false;
}

namespace
{

using namespace rows;

std::string format_value(const Value& v)
{
    // The detour over long long keeps negative numbers defined: -1 becomes 0xFFFFFFFF, while a
    // direct conversion of a negative double to an unsigned type is undefined.
    return v.hex ? fmt_hex(static_cast<std::uint32_t>(static_cast<long long>(v.number)))
                 : fmt_number(v.number);
}

bool read_value_text(const std::string& s, bool as_hex, double& out)
{
    // The slot being written decides the form, so a status word is written back in the same
    // notation in which it was read. A 32-bit word fits into a double without loss.
    if (as_hex)
    {
        std::uint32_t h = 0;
        if (!parse_hex(s, h))
            return false;
        out = h;
        return true;
    }
    return parse_number(s, out);
}

Reply check_limits(const Model& m, int axis_index, int key, double v)
{
    // Without limits for the key the value passes. The slack of 1e-9 lets a value equal to a bound
    // pass in spite of rounding: with a maximum of 10, 10.0000000001 is taken and 10.001 is
    // rejected. Callers test the status of the reply and go on when it is zero.
    if (auto lim = write_limits(m, axis_index, key))
    {
        if (v < lim->min - 1e-9 || v > lim->max + 1e-9)
            return rejected();
    }
    return ok();
}

double measuring_system(const Hardware& h, int axis)
{
    // An axis out of range or on a module other than 11 and 15 gives 0, which differs from the -1
    // for a class code without an entry, such as 6 or 9.
    if (axis < 0 || axis >= static_cast<int>(h.axis_module.size()))
        return 0;
    const int module = h.axis_module[static_cast<std::size_t>(axis)];
    if (module != kAxisModule && module != kBuiltInAxes)
        return 0;
    // The controller reports the measuring system the identification derives from the class
    // code, not the code itself: codes 0, 1 -> 1; 2, 3 -> 2; 4, 5, 10 -> 3; 8 -> 4.
    switch (h.axis_class[static_cast<std::size_t>(axis)])
    {
    case 0:
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    case 4:
    case 5:
    case 10:
        return 3;
    case 8:
        return 4;
    default:
        return -1;
    }
}

// --- generic read/write pairs: the even opcode reads, the odd one writes. An argument of the
// read is the index; the write takes "index,value" or just the value (index -1).
Reply pair_read(Context& c, const Request& r)
{
    // An empty argument becomes index -1, the same slot that a write without an index fills.
    auto idx = opt_dec(r, -1);
    if (!idx)
        return bad();
    auto& store = axis(c, r).pairs[r.opcode];
    // Uses find and not operator[], so that reading creates no entry. The 0x16 case below takes a
    // present entry as a written value and would lose its default after the first read.
    auto it = store.find(static_cast<int>(*idx));
    Value v = it == store.end() ? Value{} : it->second;
    // The measuring system (0x16) of an axis on module 11 or 15 is the one its identification
    // reports, until someone writes it: an uploaded hardware then passes the check before its
    // own download.
    if (r.opcode == 0x16 && *idx == -1 && it == store.end())
        v = Value{measuring_system(c.m.found, r.axis), false};
    if (r.opcode == 0x1A)
    { // read as a plain floating-point text, five decimals
        // Works in whole hundred-thousandths and sets the sign by hand: -0.5 gives s = -50000, and
        // -50000 / 100000 is 0, which would lose the minus. With mag the text is "-0.50000".
        const long long s = std::llround(v.number * 100000.0), mag = s < 0 ? -s : s;
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%lld.%05lld", s < 0 ? "-" : "", mag / 100000, mag % 100000);
        return ok(buf);
    }
    return ok(format_value(v));
}

Reply pair_write(Context& c, const Request& r)
{
    long index = -1;
    std::string text = r.arg;
    // Without a comma the whole argument is the value and the index stays -1. With a comma it must
    // split into exactly two parts.
    if (r.arg.find(',') != std::string::npos && !index_value(r, index, text))
        return bad();
    // Values are kept under the read opcode: a write with 0x13 goes to pairs[0x12], where
    // pair_read finds it.
    auto& store = axis(c, r).pairs[r.opcode - 1];
    // The slot is needed before the text is parsed, because its hex flag selects the notation.
    Value& slot = store[static_cast<int>(index)];
    double v = 0;
    if (!read_value_text(text, slot.hex, v))
        return bad();
    // Keys of the limits: the opcode, for 0xE5 0xE5 with the first index digit and 0.
    int key = r.opcode;
    // Only the first character of the index counts: "2,5" gives 0xE520, and so does index 21.
    // Without an index the key stays 0xE5, which has no limit row, so such a write is not bounded.
    if (r.opcode == 0xE5 && index >= 0)
        key = 0xE500 + static_cast<int>((r.arg[0] - '0') & 0xF) * 0x10;
    if (Reply lim = check_limits(c.m, r.axis, key, v); lim.status)
        return lim;
    // Cut to a whole number towards zero only after the limit check: with a maximum of 7, a value
    // of 7.9 is rejected and not stored as 7.
    if (r.opcode == 0x33)
        v = std::trunc(v);
    slot.number = v;
    return ok();
}

// --- parameters (0x2E/0x2F) and drive parameters (0x4E/0x4F)
std::map<int, Value>& param_store(Context& c, const Request& r, bool drive)
{
    return drive ? axis(c, r).drive_params : axis(c, r).params;
}

Reply param_read(Context& c, const Request& r, bool drive)
{
    auto idx = opt_dec(r, -1);
    if (!idx)
        return bad();
    // The same read serves both stores. A parameter that was never written answers a decimal 0 and
    // not an error.
    auto& store = param_store(c, r, drive);
    auto it = store.find(static_cast<int>(*idx));
    return ok(format_value(it == store.end() ? Value{} : it->second));
}

Reply param_write(Context& c, const Request& r, bool drive)
{
    long index = -1;
    std::string text = r.arg;
    if (r.arg.find(',') != std::string::npos && !index_value(r, index, text))
        return bad();
    // The slot keeps its hex flag through the write; only the number changes, so a later read
    // answers in the same notation.
    Value& slot = param_store(c, r, drive)[static_cast<int>(index)];
    double v = 0;
    if (!read_value_text(text, slot.hex, v))
        return bad();
    // Here the parameter number itself is the limit key, for example 7012 with its bounds in 7112
    // and 7212.
    if (Reply lim = check_limits(c.m, r.axis, static_cast<int>(index), v); lim.status)
        return lim;
    // Must come before the observation call, which takes the new set position from the store and
    // not from an argument.
    slot.number = v;
    observation_after_parameter_write(c.m, r.axis, drive, static_cast<int>(index));
    return ok();
}

Reply read_param_or_pair(Context& c, const Request& r)
{
    // At the slave address only index 503 has a value, the slave's version; other indexes answer
    // 0. At an axis address the command reads the drive parameters.
    if (r.unit == kUnitSlave)
    { // the slave's own version parameters
        auto idx = opt_dec(r, -1);
        if (!idx)
            return bad();
        return hex(*idx == 503 ? c.m.slave_version : 0);
    }
    return param_read(c, r, true);
}

// --- identification
Reply op_axis_codes(Context& c, const Request& r)
{
    if (r.unit == kUnitFieldbus)
        return hex(c.m.fieldbus_profile);
    return hex(c.m.found.axis_code_word());
}

Reply op_version(Context& c, const Request& r)
{
    if (r.unit == kUnitSlave)
        return hex(c.m.slave_version);
    if (r.unit == kUnitFieldbus)
        return hex(c.m.fieldbus_version);
    // Tested before no_firmware, so the version text is still answered when the version word is
    // already 0x50.
    if (r.arg == "2")
        return ok(" " + c.m.version_text); // the version text from the sixth char
    return hex(c.m.no_firmware ? 0x50 : c.m.version);
}

Reply op_rt_values(Context& c, const Request&)
{
    const auto& rt = c.m.found.rt;
    return ok(fmt_hex(rt[0]) + "," + fmt_hex(rt[1]) + "," + fmt_hex(rt[2]) + "," + fmt_hex(rt[3]));
}

Reply op_module_words(Context& c, const Request& r)
{
    if (r.unit == kUnitFieldbus)
    {
        const auto& d = c.m.fieldbus_module_version;
        if (r.arg == "1")
            return ok(fieldbus_module_version_words(d));
        // The first two digits share one byte: 2 and 1 give 0x21. The form with argument 1 sends
        // the five digits as separate words instead.
        return hex(((d[0] & 0xF) << 4) | (d[1] & 0xF));
    }
    const auto& h = c.m.found;
    // The second and fifth words are fixed zeros that keep the others in their places, since the
    // reply is read by position.
    return ok(fmt_hex(h.module_word_a()) + ",0," + fmt_hex(h.module_word_c()) + "," +
              fmt_hex(h.module_word_d()) + ",0");
}

// --- operating mode
std::uint32_t control_word(const Model& m)
{
    // Bit 0x400 is taken from debug_mode, whatever was written to it with 0x07. A stored word of 1
    // reads as 0x401 in debug mode, and a stored 0x401 reads as 1 outside it.
    return (m.control_word & ~0x400u) | (m.debug.debug_mode ? 0x400u : 0u);
}

Reply write_hex_word(std::uint32_t& dest, const Request& r)
{
    // The destination is changed only after the text has parsed, so a NAK leaves the old word in
    // place.
    auto v = one_hex(r);
    if (!v)
        return bad();
    dest = *v;
    return ok();
}

// --- fieldbus
int fieldbus_read_opcode(const Model& m)
{
    // The first fieldbus module in slot order decides, and other modules are passed over. Without
    // one the result is -1, which equals no opcode, so the station commands answer that they are
    // not possible.
    for (int code : m.found.slot)
    {
        if (code == kFieldbusProfibus)
            return 0xE0;
        if (code == kFieldbusInterbus)
            return 0xE2;
        if (code == kFieldbusDeviceNet || code == kFieldbusDeviceNet2 || code == kFieldbusCanOpen)
            return 0xE8;
    }
    return -1;
}

Reply station_read(Context& c, const Request& r)
{
    // Only the opcode pair of the module in the rack answers: with a PROFIBUS module 0xE0 works,
    // while 0xE2 and 0xE8 are refused before their argument is looked at.
    if (fieldbus_read_opcode(c.m) != r.opcode)
        return not_possible();
    auto idx = opt_dec(r, 0);
    if (!idx)
        return bad();
    return num(static_cast<double>(c.m.station[r.opcode][static_cast<int>(*idx)]));
}

Reply station_write(Context& c, const Request& r)
{
    if (fieldbus_read_opcode(c.m) != r.opcode - 1)
        return not_possible();
    long idx = 0, v = 0;
    if (!index_dec(r, idx, v))
        return bad();
    // Only the PROFIBUS station address, index 0, is bounded, by the same 1 and 125 that 0x0C
    // reports at the fieldbus address. The other entries are stored as they come.
    if (r.opcode == 0xE1 && idx == 0 && (v < 1 || v > 125))
        return rejected(); // limits via F0C0/F0C1
    c.m.station[r.opcode - 1][static_cast<int>(idx)] = v;
    return ok();
}

bool io_image_hex(long index)
{
    return index >= 0x200 && index <= 0x203;
}

OpcodeTable build()
{
    OpcodeTable t;
    const Adder add(t);

    // Identification and configuration.
    add(0x00, C | F, "found axis codes (F: fieldbus profile)", op_axis_codes);
    add(0x01, C, "configured axis codes",
        [](Context& c, const Request&) { return hex(c.m.configured.axis_code_word()); });
    add(0x02, C | S | F, "version word; with 2 the version text", op_version);
    add(0x03, C, "RT module values (4)", op_rt_values);
    add(0x04, C | F, "module words A, B, C, D, E (F: module version)", op_module_words);
    // The extra bits go into the answer and not into the found hardware, so 0x09 does not copy
    // them to the configured side.
    add(0x05, C, "found configuration word",
        [](Context& c, const Request&) { return hex(c.m.found.config_word() | c.m.extra_presence_bits); });
    add(0x06, C, "control word", [](Context& c, const Request&) { return hex(control_word(c.m)); });
    add(0x07, C, "write control word (hex)",
        [](Context& c, const Request& r) { return write_hex_word(c.m.control_word, r); });
    add(0x08, C | F, "configured configuration word (F: baud rate)",
        [](Context& c, const Request& r)
        {
            if (r.unit == kUnitFieldbus)
                return num(c.m.fieldbus_baud);
            return hex(c.m.configured.config_word());
        });
    // Copies the whole Hardware, RT modules and axis classes included, so found and configured
    // compare equal afterwards.
    add(0x09, C, "adopt the found hardware as configuration", sets([](Model& m) { m.configured = m.found; }));
    add(0x0A, C | F, "start program A (F: module state)",
        [](Context& c, const Request& r)
        { return hex(r.unit == kUnitFieldbus ? c.m.fieldbus_state : c.m.start_program_a); });
    add(0x0B, C, "write start program A (hex)",
        [](Context& c, const Request& r) { return write_hex_word(c.m.start_program_a, r); });
    add(0x0C, C | F, "start program B (F: station address limits)",
        [](Context& c, const Request& r)
        {
            if (r.unit == kUnitFieldbus)
                return num(r.arg == "1" ? 125 : 1);
            return hex(c.m.start_program_b);
        });
    add(0x0D, C, "write start program B (hex)",
        [](Context& c, const Request& r) { return write_hex_word(c.m.start_program_b, r); });

    // Axis kind, then the generic read/write pairs of axis values.
    add(0x10, A, "axis kind (2 = rotary)", [](Context& c, const Request& r) { return num(axis(c, r).kind); });
    add(0x11, A, "write axis kind",
        [](Context& c, const Request& r)
        {
            auto v = one_number(r);
            if (!v)
                return bad();
            // Checked before the fraction is dropped: with bounds of 1 and 2, a value of 2.5 is
            // rejected rather than stored as 2.
            if (Reply lim = check_limits(c.m, r.axis, 0x11, *v); lim.status)
                return lim;
            axis(c, r).kind = static_cast<int>(*v);
            return ok();
        });
    // Each even opcode gets the read handler and the next odd one the write handler. 0x2E and 0x2F
    // are left out because they work on the parameter store. This loop has to stay above the rows
    // for 0x17, 0x19, 0x1D, 0x20 and 0x22, which replace its entries; placed after them, it would
    // remove the fieldbus loader.
    for (int op = 0x12; op <= 0x4C; op += 2)
    {
        if (op == 0x2E)
            continue;
        add(op, A, "read axis value", pair_read);
        add(op + 1, A, "write axis value", pair_write);
    }
    add(0xE4, A, "read axis value (reference mode ...)", pair_read);
    add(0xE5, A, "write axis value", pair_write);

    // Fieldbus loader; the same opcodes are axis values at the axis addresses.
    add(0x17, A | F, "write axis value (F: fieldbus loader start, 1 CANopen, 2 DeviceNet)",
        [](Context& c, const Request& r)
        {
            if (r.unit != kUnitFieldbus)
                return pair_write(c, r);
            // Starting again drops an earlier transfer: the image is refilled with 0xFF and the
            // address returns to 0. The erase, address and data commands are refused until this
            // has run.
            c.m.fieldbus_loader = true;
            c.m.fieldbus_image.assign(0x7FFF, 0xFF);
            c.m.fieldbus_address = 0;
            return ok();
        });
    add(0x19, A | F, "write axis value (F: fieldbus loader erase)",
        [](Context& c, const Request& r)
        {
            if (r.unit != kUnitFieldbus)
                return pair_write(c, r);
            if (!c.m.fieldbus_loader)
                return not_possible();
            // The image already holds 0xFF since the loader started, so the erase changes no byte.
            // The reply only carries the time the command takes, 200 ms by default.
            Reply rep = ok();
            rep.delay = std::chrono::milliseconds(c.m.slow_command_ms);
            return rep;
        });
    add(0x1D, A | F, "write axis value (F: fieldbus image checksum)",
        [](Context& c, const Request& r)
        {
            if (r.unit != kUnitFieldbus)
                return pair_write(c, r);
            // Two's complement of the byte sum, so sum and answer add up to 0 in the low byte. An
            // image left at 0xFF sums to 0x7FFF times 0xFF, whose low byte is 1, and the answer is
            // 0xFF.
            unsigned sum = 0;
            for (std::uint8_t b : c.m.fieldbus_image)
                sum += b;
            // The checksum closes the loader; the image stays, but more data needs a new start
            // with 0x17.
            c.m.fieldbus_loader = false;
            return hex((0u - sum) & 0xFF);
        });
    add(0x20, A | F, "read axis value (F: fieldbus loader address)",
        [](Context& c, const Request& r)
        {
            if (r.unit != kUnitFieldbus)
                return pair_read(c, r);
            auto a = one_hex(r);
            if (!a)
                return bad();
            // The last valid address is 0x7FFE, as the image has 0x7FFF bytes.
            if (!c.m.fieldbus_loader || *a >= 0x7FFF)
                return not_possible();
            c.m.fieldbus_address = static_cast<int>(*a);
            return ok();
        });
    add(0x22, A | F, "read axis value (F: fieldbus loader data byte)",
        [](Context& c, const Request& r)
        {
            if (r.unit != kUnitFieldbus)
                return pair_read(c, r);
            auto b = one_hex(r);
            // The byte must be written with two characters: "05" is taken, "5" is not.
            if (!b || r.arg.size() != 2)
                return bad();
            if (!c.m.fieldbus_loader || c.m.fieldbus_address >= 0x7FFF)
                return not_possible();
            // The address moves on by itself, so a block needs one 0x20 and then only data bytes.
            // After the byte at 0x7FFE it stands at 0x7FFF, and further bytes are refused until
            // 0x20 sets it again.
            c.m.fieldbus_image[static_cast<std::size_t>(c.m.fieldbus_address++)] =
                static_cast<std::uint8_t>(*b);
            return ok();
        });

    // Parameters.
    add(0x2E, A, "read parameter", [](Context& c, const Request& r) { return param_read(c, r, false); });
    add(0x2F, A, "write parameter (index,value)",
        [](Context& c, const Request& r) { return param_write(c, r, false); });
    add(0x4E, A | S, "read drive parameter", read_param_or_pair);
    add(0x4F, A, "write drive parameter (index,value)",
        [](Context& c, const Request& r) { return param_write(c, r, true); });

    // Parameter download frame and the axis handshakes.
    add(0x50, A, "start axis handshake (0) or recovery run",
        [](Context& c, const Request& r)
        {
            // The result is there at once, with no running time: without an argument 0x51 reads
            // 0xFFFF next, and with one it reads 0, whatever the argument says.
            axis(c, r).handshake = r.arg.empty() ? 0xFFFF : 0;
            return ok();
        });
    add(0x51, A, "axis handshake word",
        [](Context& c, const Request& r) { return hex(axis(c, r).handshake); });
    add(0x52, A, "begin parameter download", sets_axis([](Axis& a) { a.param_download = true; }));
    add(0x53, A, "end parameter download", sets_axis([](Axis& a) { a.param_download = false; }));
    add(0x54, A, "recover axis", sets_axis([](Axis& a) { a.status |= 0x100; }));

    // I/O records (their reads are the commissioning rows'), test mode, registers.
    add(0x5C, C, "write I/O record (number,hex value)",
        [](Context& c, const Request& r)
        {
            long n = 0;
            std::string text;
            std::uint32_t v = 0;
            // Number and value are both parsed before the record is touched, so a malformed value
            // leaves it as it was.
            if (!index_value(r, n, text) || !parse_hex(text, v))
                return bad();
            c.m.io_records[static_cast<int>(n)] = v;
            return ok();
        });
    // While this is on, a written set position also moves the axis, see
    // observation_after_parameter_write.
    add(0x5D, C, "test mode on", sets([](Model& m) { m.test_mode = true; }));
    add(0x5E, C, "test mode off", sets([](Model& m) { m.test_mode = false; }));
    add(0x63, C, "read register",
        [](Context& c, const Request& r)
        {
            // numbered() lets only 0 to 99 through, which is exactly the size of the array, so the
            // index needs no further check.
            return numbered(r.arg, [&](int n)
                            { return num(static_cast<double>(c.m.registers[static_cast<std::size_t>(n)])); });
        });
    add(0x64, C, "write register (number,value)",
        [](Context& c, const Request& r)
        {
            long n = 0, v = 0;
            if (!index_dec(r, n, v))
                return bad();
            // Checks the range itself because numbered() takes an argument with a single number.
            // The order of answers is the same: NAK for bad text, then status 3.
            if (n < 0 || n > 99)
                return rejected();
            c.m.registers[static_cast<std::size_t>(n)] = v;
            return ok();
        });

    // Calibration: the first point and the measured length; the rest are the commissioning rows.
    add(0x70, A, "take position as first point", sets_axis([](Axis& a) { a.first_point = a.position; }));
    add(0x71, A, "read first point",
        [](Context& c, const Request& r) { return num(axis(c, r).first_point); });
    add(0x74, A, "store measured length",
        [](Context& c, const Request& r)
        {
            auto v = one_number(r);
            if (!v)
                return bad();
            axis(c, r).cal_length = *v;
            return ok();
        });

    // Programs.
    add(0x81, C, "delete program",
        [](Context& c, const Request& r)
        {
            return numbered(r.arg,
                            [&](int n)
                            {
                                // Deleting a program that does not exist is no error and is
                                // answered like any other deletion.
                                c.m.programs.erase(n);
                                return ok();
                            });
        });
    add(0x82, C, "select program (n or n,0)",
        [](Context& c, const Request& r)
        {
            const auto parts = split_args(r.arg);
            // Only the part before the comma is used. An empty argument reaches numbered() as an
            // empty string and ends in a NAK instead of an access to a missing element. The
            // program need not exist to be selected.
            return numbered(parts.empty() ? std::string() : parts[0],
                            [&](int n)
                            {
                                c.m.selected_program = n;
                                return ok();
                            });
        });
    add(0x83, C, "select line",
        [](Context& c, const Request& r)
        {
            const auto line = one_dec(r);
            if (!line)
                return bad();
            c.m.debug.selected_line = static_cast<int>(*line);
            return ok();
        });
    add(0xA4, C, "upload program",
        [](Context& c, const Request& r)
        {
            return numbered(r.arg,
                            [&](int n)
                            {
                                // A missing program is sent as an empty list, not refused.
                                auto it = c.m.programs.find(n);
                                return upload(
                                    ListKind::Program,
                                    it == c.m.programs.end() ? std::vector<std::uint8_t>{} : it->second, n);
                            });
        });
    add(0xA5, C, "download program (number,lines)",
        [](Context&, const Request& r)
        {
            long n = 0, lines = 0;
            if (!index_dec(r, n, lines))
                return bad();
            // Only announces the transfer; the stored program is not touched here. The 4096 lines
            // allowed come to 81920 bytes at 20 bytes a line.
            if (n < 0 || n > 99 || lines < 0 || lines > 4096)
                return rejected();
            Reply rep = download(ListKind::Program, static_cast<int>(n));
            rep.list_lines = lines;
            return rep;
        });
    add(0xA6, C, "upload position list",
        [](Context& c, const Request&) { return upload(ListKind::PositionList, c.m.position_bytes()); });
    add(0xA7, C, "download position list",
        [](Context&, const Request&) { return download(ListKind::PositionList, 0); });
    add(0xA8, C, "upload program directory",
        [](Context& c, const Request&) { return upload(ListKind::Directory, c.m.directory_bytes()); });
    add(0xF0, C, "read program memory word (hex address,0)",
        [](Context& c, const Request& r)
        {
            const auto parts = split_args(r.arg);
            std::uint32_t a = 0;
            if (parts.empty() || !parse_hex(parts[0], a))
                return bad();
            return ok(fmt_hex8(c.m.memory_word(a)));
        });

    // Position registers.
    add(0x90, C, "select position register",
        [](Context& c, const Request& r)
        {
            // One selection serves the whole controller. 0x91 and 0x92 combine it with the axis
            // they address, so 0x90 has to come first, and its range check keeps their array
            // access within bounds.
            return numbered(r.arg,
                            [&](int n)
                            {
                                c.m.selected_position = n;
                                return ok();
                            });
        });
    add(0x91, A, "read coordinate of the selected register",
        [](Context& c, const Request& r)
        {
            return num(cfloat_to_double(c.m.positions[static_cast<std::size_t>(c.m.selected_position)]
                                                     [static_cast<std::size_t>(r.axis)]));
        });
    add(0x92, A, "write coordinate of the selected register",
        [](Context& c, const Request& r)
        {
            auto v = one_number(r);
            if (!v)
                return bad();
            c.m.positions[static_cast<std::size_t>(c.m.selected_position)][static_cast<std::size_t>(r.axis)] =
                double_to_cfloat(*v);
            return ok();
        });

    // Jogging and moves.
    auto jog = [](int dir)
    {
        return [dir](Context& c, const Request& r)
        {
            auto& a = axis(c, r);
            // Brings moving axes up to the present before the direction changes. Otherwise the
            // time since the last update would be counted in the new direction.
            c.m.advance(c.now);
            a.jog = dir;
            // Clears the standstill bit, since the axis now moves.
            a.status &= ~0x100u;
            return ok();
        };
    };
    add(0x95, A, "jog forward", jog(1));
    add(0x96, A, "jog backward", jog(-1));
    // A step is done at once and leaves the jog direction and the standstill bit as they are.
    add(0x9A, A, "one step forward", sets_axis([](Axis& a) { a.position += 1.0; }));
    add(0x9B, A, "one step backward", sets_axis([](Axis& a) { a.position -= 1.0; }));
    // operator[] creates a zero entry when there is none, so a value nobody has set reads as 0. An
    // argument is not looked at.
    add(0xD0, A, "read axis value D0",
        [](Context& c, const Request& r) { return num(axis(c, r).pairs[0xD0][-1].number); });
    add(0xD4, A, "read axis value D4",
        [](Context& c, const Request& r) { return num(axis(c, r).pairs[0xD4][-1].number); });

    // Debugger.
    add(0xB0, C, "debug: program",
        [](Context& c, const Request& r)
        {
            return numbered(r.arg,
                            [&](int n)
                            {
                                // Choosing a program also sets the next line to 0, so a return to
                                // the same program starts at its beginning.
                                c.m.debug.program = n;
                                c.m.debug.next_line = 0;
                                return ok();
                            });
        });
    // Begin and end are only acknowledged. The mode is switched by 0xB6 and 0xB7 and shows as bit
    // 0x400 of the control word.
    add(0xB2, C, "debug: begin", acknowledge);
    add(0xB3, C, "debug: end", acknowledge);
    add(0xB6, C, "debug mode on", sets([](Model& m) { m.debug.debug_mode = true; }));
    add(0xB7, C, "debug mode off", sets([](Model& m) { m.debug.debug_mode = false; }));
    // Executing lines, continue, the task word and the traces are the interpreter's and the
    // trace recorder's rows.

    // Errors.
    add(0xC2, C, "acknowledge error", sets([](Model& m) { m.acknowledge_error(); }));
    add(0xC6, C, "reset after error",
        [](Context& c, const Request&)
        {
            c.m.reset_error(c.now);
            return ok();
        });
    add(0xDB, C, "pending error; with n the n-th of the history",
        [](Context& c, const Request& r)
        {
            // An empty argument and "0" differ: the first reads the pending error, the second the
            // newest entry of the history.
            if (r.arg.empty())
                return hex(c.m.pending_error);
            long n = 0;
            if (!parse_dec(r.arg, n))
                return bad();
            const auto& h = c.m.error_history;
            // Past the end of the history, or for a negative n, the answer is 0 and not a status.
            return hex(n >= 0 && static_cast<std::size_t>(n) < h.size() ? h[static_cast<std::size_t>(n)] : 0);
        });

    // Indexed values: program status mask, module rows, fieldbus image.
    add(0xD7, C, "read indexed value",
        [](Context& c, const Request& r)
        {
            long idx = 0;
            if (!parse_dec(r.arg, idx))
                return bad();
            // The module rows come straight from the hardware: 0x20D is the configured module of
            // rack slot 2, and 0x212 the one found there.
            if (idx >= 0x20C && idx <= 0x210)
                return num(c.m.configured.slot[static_cast<std::size_t>(idx - 0x20C)]);
            if (idx >= 0x211 && idx <= 0x215)
                return num(c.m.found.slot[static_cast<std::size_t>(idx - 0x211)]);
            // An index that was never written reads as 0.
            const long v = c.m.io_image[static_cast<int>(idx)];
            if (io_image_hex(idx))
                return hex(static_cast<std::uint32_t>(v));
            return num(static_cast<double>(v));
        });
    add(0xD8, C, "write indexed value (index,value)",
        [](Context& c, const Request& r)
        {
            long idx = 0;
            std::string text;
            if (!index_value(r, idx, text))
                return bad();
            long v = 0;
            if (idx >= 0x200 && idx <= 0x204)
            {
                std::uint32_t h = 0;
                if (!parse_hex(text, h))
                    return bad();
                v = static_cast<long>(h);
            }
            else if (!parse_dec(text, v))
            {
                return bad();
            }
            // 0xD7 answers these rows from the hardware, so a stored value would never be read
            // back. The value is parsed first, so malformed text gives a NAK here too.
            if (idx >= 0x20C && idx <= 0x215)
                return rejected();
            c.m.io_image[static_cast<int>(idx)] = v;
            return ok();
        });
    add(0xE0, C, "PROFIBUS-DP station data (0 address, 1 baud code)", station_read);
    add(0xE1, C, "write PROFIBUS-DP station data", station_write);
    add(0xE2, C, "INTERBUS station data", station_read);
    add(0xE3, C, "write INTERBUS station data", station_write);
    add(0xE8, C, "DeviceNet/CANopen station data", station_read);
    add(0xE9, C, "write DeviceNet/CANopen station data", station_write);

    // Firmware, restart, line.
    add(0xF4, C | S, "enter the loader",
        [](Context& c, const Request& r)
        {
            // For the slave this only arms the loader, which starts with the next restart, while
            // the controller's own loader is on at once. Both drop the image received before, so
            // the next blocks start from an empty one.
            if (r.unit == kUnitSlave)
            {
                c.m.slave_loader_armed = true;
                c.m.slave_image.clear();
                c.m.slave_started = false;
            }
            else
            {
                c.m.loader = true;
                c.m.master_image.clear();
                c.m.master_started = false;
            }
            return ok();
        });
    add(0xFE, C, "prepare the loader",
        [](Context& c, const Request&)
        {
            // Differs from 0xF4 by no_firmware: the version query now answers 0x50, and 0xA1
            // accepts master blocks on this flag alone.
            c.m.loader = true;
            c.m.no_firmware = true; // the old firmware is erased: only the loader is left
            c.m.master_image.clear();
            c.m.master_started = false;
            return ok();
        });
    add(0xA1, C | S, "firmware block follows (1: for the slave)",
        [](Context& c, const Request& r)
        {
            const bool slave = r.unit == kUnitSlave || r.arg == "1";
            // At the slave address the command is only acknowledged. The transfer itself is opened
            // by the same command at the controller address, where argument 1 selects the slave
            // image.
            if (r.unit == kUnitSlave)
                return slave && c.m.slave_loader ? ok() : not_possible();
            // A slave block needs the running slave loader. A master block needs either the loader
            // or a controller without firmware.
            if (slave ? !c.m.slave_loader : !c.m.loader && !c.m.no_firmware)
                return not_possible();
            return download(slave ? ListKind::SlaveImage : ListKind::MasterImage, 0);
        });
    add(0xF5, C | A, "direct channel (valve; processor serial read)",
        [](Context& c, const Request& r)
        {
            // "5<off>18D,6<off>" reads a processor serial word: eight digits of the channel, then it.
            if (r.arg.size() == 10 && r.arg[0] == '5' && r.arg.compare(3, 5, "18D,6") == 0)
            {
                std::uint32_t off = 0;
                if (!parse_hex(r.arg.substr(1, 2), off))
                    return bad();
                // Address A selects the second pair of words, and a nonzero offset the second word
                // of a pair. "50418D,604" sent to A gives index 1 * 2 + 1 = 3, by default
                // 0x51A0004.
                const std::size_t unit = r.address == 0xA ? 1 : 0;
                return ok(fmt_hex8(0x18D) + fmt_hex(c.m.processor_serial[unit * 2 + (off ? 1 : 0)]));
            }
            return ok();
        });
    add(0xF7, C, "online-dialog mode (1 on, 0 off)",
        [](Context& c, const Request& r)
        {
            // An empty argument counts as 0 and switches the mode off.
            auto n = opt_dec(r, 0);
            if (!n)
                return bad();
            c.m.dialog_mode = *n != 0;
            return ok();
        });
    // Only sets the flag; the restart itself is asked for with 0xFF.
    add(0xF9, C | S, "arm a full restart", sets([](Model& m) { m.full_restart_armed = true; }));
    add(0xFA, C, "switch baud rate (code 0..4)",
        [](Context&, const Request& r)
        {
            long code = 0;
            if (!parse_dec(r.arg, code))
                return bad();
            if (code < 0 || code > 4)
                return rejected();
            // The new rate is only noted in the reply; the handler does not touch the line itself.
            Reply rep = ok();
            rep.switch_baud = baud_from_code(static_cast<int>(code));
            return rep;
        });
    add(0xFB, C, "confirm baud rate", acknowledge);
    add(0xFC, C | S, "write FC word (value, or index,value)",
        [](Context& c, const Request& r)
        {
            const auto parts = split_args(r.arg);
            std::uint32_t v = 0;
            long idx = 0;
            // A single value goes to word 0. The index is decimal and the value hexadecimal, so
            // "10,10" stores 0x10 in word 10.
            if (parts.size() == 1 && parse_hex(parts[0], v))
            {
                c.m.fc_words[0] = v;
            }
            else if (parts.size() == 2 && parse_dec(parts[0], idx) && parse_hex(parts[1], v))
            {
                c.m.fc_words[static_cast<int>(idx)] = v;
            }
            else
            {
                return bad();
            }
            return ok();
        });
    add(0xFD, C, "indexed query: 0 ready, 1 program base and lines, 5 test mode",
        [](Context& c, const Request& r)
        {
            long idx = 0, v = 0;
            // Both numbers are required even where the second is not used, so the ready query is
            // sent as "0,0".
            if (!index_dec(r, idx, v))
                return bad();
            switch (idx)
            {
            case 0:
                // Compares with the time of this request, so the busy bit disappears by itself
                // once ready_at is reached.
                return hex(c.now < c.m.ready_at ? 0x10000u : 0u);
            case 1:
                return ok(fmt_hex(c.m.program_base(static_cast<int>(v))) + "," +
                          fmt_hex(static_cast<std::uint32_t>(c.m.program_lines(static_cast<int>(v)))));
            case 5:
                return num(c.m.test_mode ? 1 : 0);
            default:
                // An index without a meaning answers 0 and is not refused.
                return hex(0);
            }
        });
    add(0xFF, C, "restart",
        [](Context&, const Request&)
        {
            // Only requests the restart; the model is not changed by the handler.
            Reply rep = ok();
            rep.restart = true;
            return rep;
        });
    return t;
}

// Limits of written values: the key is the write opcode, the parameter number of a parameter
// write, or 0xE5n0 for 0xE5 with index n. The limits are axis parameters (min, max).
struct LimitRow
{
    // The columns are parameter numbers, not bounds. min4 and max4 replace min and max for
    // firmware above 0x3FF; zeros mean that the first pair holds for both.
    int key, min, max, min4, max4;
};

const std::vector<LimitRow>& limit_rows()
{
    // Built once, at the first call, and shared from then on.
    static const std::vector<LimitRow> rows = []
    {
        // For 0x13 the bounds are in 3203 and 3303, or in 3205 and 3305 with the default version,
        // whose firmware part is 0x490.
        std::vector<LimitRow> v = {
            {0x11, 3201, 3301, 0, 0},       {0x13, 3203, 3303, 3205, 3305}, {0x15, 3204, 3304, 3206, 3306},
            {0x17, 3205, 3305, 3202, 3302}, {0x19, 3206, 3306, 3207, 3307}, {0x1B, 3207, 3307, 3208, 3308},
            {0x1D, 3208, 3308, 3203, 3303}, {0x1F, 3209, 3309, 0, 0},       {0x31, 4200, 4300, 4205, 4305},
            {0x37, 4201, 4301, 4206, 4306}, {0x39, 4202, 4302, 4207, 4307}, {0x33, 4203, 4303, 4208, 4308},
            {0x35, 4204, 4304, 4209, 4309}, {0x49, 4206, 4306, 4211, 4311}, {0x3B, 4207, 4307, 4212, 4312},
            {0x3D, 4208, 4308, 4213, 4313}, {0x3F, 4209, 4309, 4214, 4314}, {0x41, 4210, 4310, 4200, 4300},
            {0x43, 4211, 4311, 4215, 4315}, {0x45, 4212, 4312, 4216, 4316}, {0x4B, 4213, 4313, 4217, 4317},
            {0x21, 4219, 4319, 4218, 4318}, {0x29, 5200, 5300, 0, 0},       {0x2B, 5201, 5301, 0, 0},
            {0x2D, 5202, 5302, 0, 0},
        };
        // For these parameters the bounds lie 100 and 200 above the number: 7023 has its minimum
        // in 7123 and its maximum in 7223. The second list follows the same pattern with gaps;
        // 7310, for example, has no row and is written without a check.
        for (int base : {7000, 7010, 7020, 7030})
            for (int k = 0; k < 4; ++k)
                v.push_back({base + k, base + k + 100, base + k + 200, 0, 0});
        for (int k :
             {7302, 7303, 7304, 7305, 7306, 7307, 7308, 7309, 7311, 7312, 7313, 7314, 7315, 7320, 7321, 7322})
            v.push_back({k, k + 100, k + 200, 0, 0});
        v.push_back({0xE500, 4220, 4320, 4219, 4319});
        v.push_back({0xE510, 4221, 4321, 4220, 4320});
        v.push_back({0xE520, 4217, 4317, 4203, 4303});
        v.push_back({0xE530, 4218, 4318, 4204, 4304});
        return v;
    }();
    return rows;
}

} // namespace

OpcodeTable OpcodeTable::standard()
{
    // build() has to come first: the calls after it may replace its rows, and it would overwrite
    // theirs if it could run later.
    OpcodeTable t = build();
    add_commissioning_opcodes(t);
    add_valve_channel_opcodes(t);
    add_interpreter_opcodes(t);
    add_trace_opcodes(t);
    return t;
}

std::optional<Limits> write_limits(const Model& m, int axis_index, int key)
{
    if (axis_index < 0 || axis_index > 3)
        return std::nullopt;
    for (const auto& row : limit_rows())
    {
        if (row.key != key)
            continue;
        int lo = row.min, hi = row.max;
        // The default version 0x00010490 has firmware 0x490, which is above 0x3FF, so a model left
        // at its defaults uses the second pair where there is one.
        if (row.min4 && row.max4 && m.firmware() > 0x3FF)
        {
            lo = row.min4;
            hi = row.max4;
        }
        const auto& p = m.axes[static_cast<std::size_t>(axis_index)].params;
        auto a = p.find(lo), b = p.find(hi);
        // Both bounds must be present. With only one of them set the write is not limited at all,
        // and a fresh axis without these parameters takes any value.
        if (a == p.end() || b == p.end())
            return std::nullopt;
        Limits l{a->second.number, b->second.number};
        // Accepts bounds stored the wrong way round: 10 and -10 limit to -10..10, where the
        // unsorted pair would reject every value.
        if (l.min > l.max)
            std::swap(l.min, l.max);
        return l;
    }
    return std::nullopt;
}

} // namespace sim
