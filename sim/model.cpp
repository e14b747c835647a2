/*
 * Keeps the simulated controller's state and derives from it what a tool reads: hardware words,
 * program memory, directory, positions and trace dumps. Programs are stored as raw bytes;
 * decode_program turns them into checked lines, and execute_line applies one line to the axes, I/O
 * records, registers and debug state. Errors are raised, acknowledged and reset here, and restart
 * clears the run state before it compares the configured with the found hardware. advance moves
 * jogging axes by the time elapsed since its previous call.
 */
#include "sim/model.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "sim/cfloat.h"

namespace sim
{

bool is_fieldbus(int c)
{
    return c == kFieldbusDeviceNet || c == kFieldbusProfibus || c == kFieldbusInterbus ||
           c == kFieldbusDeviceNet2 || c == kFieldbusCanOpen;
}

// One nibble per slot, the first slot lowest, so a code must fit in 4 bits.
std::uint32_t Hardware::module_word_a() const
{
    std::uint32_t a = 0;
    for (int i = 0; i < 5; ++i)
        a |= static_cast<std::uint32_t>(slot[i] & 0xF) << (4 * i);
    return a;
}

// Collects the axes of one module without gaps: the k-th match takes byte k whatever its axis
// number, with the kind in the low nibble and the class in the high one. The default hardware
// gives 0x4704 for the built-in axes, 0x04 from the first and 0x47 from the second.
static std::uint32_t axis_bytes(const Hardware& h, int module)
{
    std::uint32_t w = 0;
    int k = 0;
    for (int i = 0; i < 4 && k < 4; ++i)
    {
        if (h.axis_module[i] != module)
            continue;
        w |= static_cast<std::uint32_t>((h.axis_kind[i] & 0xF) | ((h.axis_class[i] & 0xF) << 4)) << (8 * k);
        ++k;
    }
    return w;
}

std::uint32_t Hardware::module_word_c() const
{
    return axis_bytes(*this, kBuiltInAxes);
}
std::uint32_t Hardware::module_word_d() const
{
    return axis_bytes(*this, kAxisModule);
}

std::uint32_t Hardware::axis_code_word() const
{
    // Unlike in axis_bytes, byte i belongs to axis i here, so an axis without a module leaves a
    // zero byte.
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i)
        w |= static_cast<std::uint32_t>(axis_module[i] & 0xF) << (8 * i);
    return w;
}

// One bit (or bit field) per module, RT module and axis of the built-in interface.
std::uint32_t Hardware::config_word() const
{
    std::uint32_t w = 0;
    static const int kModule2Bits[] = {1, 2, 5, 6};
    static const int kModule3Bits[] = {3, 4};
    static const int kStepperBits[] = {28, 29, 30};
    // Bits are handed out in order of appearance, not by slot: the third module of code 2 gets bit
    // 5 wherever it sits. Modules beyond the end of a table add no bit, and both stepper codes
    // share one count.
    int n2 = 0, n3 = 0, n12 = 0;
    for (int c : slot)
    {
        switch (c)
        {
        case 1:
            w |= 1u;
            break;
        case 2:
            if (n2 < 4)
                w |= 1u << kModule2Bits[n2++];
            break;
        case 3:
            if (n3 < 2)
                w |= 1u << kModule3Bits[n3++];
            break;
        case kFieldbusProfibus:
            // Bits 8..10 form one field, so it is cleared first. With two fieldbus modules the
            // later slot decides, where a plain OR would mix their codes.
            w = (w & ~0x700u) | (1u << 8);
            break;
        case kFieldbusInterbus:
            w = (w & ~0x700u) | (3u << 8);
            break;
        case kFieldbusDeviceNet:
        case kFieldbusDeviceNet2:
        case kFieldbusCanOpen:
            w = (w & ~0x700u) | (5u << 8);
            break;
        case kAxisModule:
            w |= 1u << 22;
            break;
        case kStepperModule:
        case kStepperModule2:
            if (n12 < 3)
                w |= 1u << kStepperBits[n12++];
            break;
        default:
            break;
        }
    }
    if (rt[0])
        w |= 1u << 14;
    if (rt[1])
        w |= 1u << 15;
    if (rt[2])
        w |= 1u << 18;
    if (rt[3])
        w |= 1u << 19;
    for (int i = 0; i < 4; ++i)
        if (axis_module[i] == kBuiltInAxes)
            w |= 0x1000000u << i;
    return w;
}

bool Hardware::has_module(int code) const
{
    return std::find(slot.begin(), slot.end(), code) != slot.end();
}

// Slots are numbered from 1 so that 0 can mean not found; among duplicates the lowest slot counts.
int Hardware::first_slot_with(int code) const
{
    for (int i = 0; i < 5; ++i)
        if (slot[i] == code)
            return i + 1;
    return 0;
}

Hardware default_hardware()
{
    Hardware h;
    h.slot = {kStepperModule, kOperatingModule, 0, 0, 0};
    h.axis_module = {kBuiltInAxes, kBuiltInAxes, kStepperModule, 0};
    h.axis_kind = {4, 7, 0, 0};
    h.axis_class = {0, 4, 0, 0};
    return h;
}

Model::Model()
{
    for (auto& p : positions)
        p.fill(double_to_cfloat(65536.0)); // 65536.0 marks "not set"
    for (auto& a : axes)
    {
        a.params[5404] = Value{0x2000000, true}; // axis ready
        a.params[251] = Value{0, true};          // motion status word
        a.params[5108] = Value{0, true};
        a.params[5110] = Value{0, true};
        a.pairs[0x18][-1] = Value{100.0, false}; // stroke
        a.pairs[0x30][-1] = Value{2.5, false};   // tool load
        a.pairs[0x36][-1] = Value{10.0, false};  // payload
        // A stepper axis's microstep word: a motor other than HZMT at half step, held under
        // index 4 (the tool's own default); index 2 holds 0 for such a motor.
        a.pairs[0xE4][4] = Value{32769.0, false};
        a.drive_params[8] = Value{0.5, false}; // valve voltage
    }
    io_records[0] = 0x200; // controller ready
}

// Code 0 means no error and is ignored. A new code replaces the pending one while the history
// keeps both, newest first; a 33rd entry pushes out the oldest.
void Model::raise_error(std::uint32_t code)
{
    if (code == 0)
        return;
    pending_error = code;
    error_history.push_front(code);
    while (error_history.size() > 32)
        error_history.pop_back();
}

// Errors of class 8 (program memory and run-time faults) survive the acknowledge: they need
// a reset. The configuration mismatch comes back on every restart until it is resolved.
bool Model::acknowledge_error()
{
    if (pending_error == 0)
        return true;
    // The class is the low byte: 0x1208 stays pending, 0x0812 can be acknowledged.
    if ((pending_error & 0xFF) == 0x08)
        return false;
    pending_error = 0;
    return true;
}

// Clears an error of class 8 too, which acknowledge_error refuses, and leaves the history as it
// is. The new ready time lies reset_busy_ms ahead, and jogging stops.
void Model::reset_error(Clock::time_point now)
{
    pending_error = 0;
    ready_at = now + std::chrono::milliseconds(reset_busy_ms);
    for (auto& a : axes)
        a.jog = 0;
}

// The loader's accepted images take effect first. The configuration check has to come after
// pending_error is cleared, or its error would be wiped at once. Programs, positions, registers
// and I/O records are kept.
void Model::restart(Clock::time_point now)
{
    loader_restart();
    pending_error = 0;
    loader = false;
    fieldbus_loader = false;
    debug = ProgramDebug{};
    test_mode = false;
    dialog_mode = false;
    fc_words.clear();
    for (auto& a : axes)
    {
        a.jog = 0;
        a.status = 0x100;
        a.trace.running = false;
        a.param_download = false;
    }
    if (full_restart_armed)
    {
        // A full restart brings the operating mode back to its defaults.
        control_word = 0x00000001;
        start_program_a = start_program_b = 0;
        full_restart_armed = false;
    }
    ready_at = now;
    if (!(configured == found))
        raise_error(kErrorConfigMismatch);
}

std::vector<std::uint32_t> Model::program_words(int n) const
{
    std::vector<std::uint32_t> w;
    auto it = programs.find(n);
    if (it == programs.end())
        return w;
    const auto& b = it->second;
    // Rounded up to whole words with zeros for the missing bytes: 6 bytes give two words, the
    // second filled in its low half.
    w.resize((b.size() + 3) / 4);
    for (std::size_t i = 0; i < b.size(); ++i)
        w[i / 4] |= static_cast<std::uint32_t>(b[i]) << (8 * (i % 4));
    return w;
}

// Program memory starts at 0x1000; the programs follow each other in number order, each line
// five words with its code word first, so base + 5 * line is the code word of that line.
constexpr std::uint32_t kProgramMemory = 0x1000;

// Addresses are not stored but summed from the sizes of the programs before this one, so resizing
// a program moves those after it. If program 0 has 40 bytes, the next one starts at 0x100A. The
// result 0 means there is no such program.
std::uint32_t Model::program_base(int n) const
{
    std::uint32_t addr = kProgramMemory;
    for (const auto& [num, bytes] : programs)
    {
        if (num == n)
            return addr;
        addr += static_cast<std::uint32_t>((bytes.size() + 3) / 4);
    }
    return 0;
}

int Model::program_lines(int n) const
{
    auto it = programs.find(n);
    return it == programs.end() ? 0 : static_cast<int>(it->second.size() / 20);
}

std::uint32_t Model::memory_word(std::uint32_t address) const
{
    // Version bytes of the stepper modules: (0x82C - 4 * slot) << 12 | (0x380 + j).
    const std::uint32_t hi = address >> 12, lo = address & 0xFFF;
    // The upper bound on hi keeps the unsigned subtraction from wrapping, and both bounds together
    // keep the slot within 1..5: 0x828 is slot 1, 0x818 slot 5.
    if (hi <= 0x828 && hi >= 0x818 && (0x82C - hi) % 4 == 0 && lo >= 0x380 && lo <= 0x383)
    {
        const int s = static_cast<int>((0x82C - hi) / 4);
        // The bytes do not follow address order: version 0x11223344 reads as 0x33, 0x44, 0x22,
        // 0x11 from 0x380 on.
        static const int kShift[] = {8, 0, 16, 24};
        return (stepper_version[s - 1] >> kShift[lo - 0x380]) & 0xFF;
    }
    // Walks the same layout as program_base, and the two must agree. An address outside the
    // programs reads as 0.
    std::uint32_t addr = kProgramMemory;
    for (const auto& [num, bytes] : programs)
    {
        (void)num;
        const std::uint32_t words = static_cast<std::uint32_t>((bytes.size() + 3) / 4);
        if (address >= addr && address < addr + words)
        {
            const std::size_t off = (address - addr) * 4;
            std::uint32_t w = 0;
            for (std::size_t i = 0; i < 4 && off + i < bytes.size(); ++i)
                w |= static_cast<std::uint32_t>(bytes[off + i]) << (8 * i);
            return w;
        }
        addr += words;
    }
    return 0;
}

static void put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// 100 entries of three words: base address, number of lines (0 = no program), word sum.
std::vector<std::uint8_t> Model::directory_bytes() const
{
    std::vector<std::uint8_t> b;
    for (int n = 0; n < 100; ++n)
    {
        if (!programs.count(n))
        {
            put32(b, 0);
            put32(b, 0);
            put32(b, 0);
            continue;
        }
        std::uint32_t sum = 0;
        for (std::uint32_t w : program_words(n))
            sum += w;
        put32(b, program_base(n));
        // 0 lines would mark a missing program, so a stored one shorter than a line is reported as
        // 1.
        put32(b, static_cast<std::uint32_t>(std::max(1, program_lines(n))));
        put32(b, sum);
    }
    return b;
}

std::vector<std::uint8_t> Model::position_bytes() const
{
    std::vector<std::uint8_t> b;
    for (const auto& p : positions)
        for (std::uint32_t w : p)
            put32(b, w);
    return b;
}

// Reverses position_bytes: 16 bytes per position, so offset 20 is coordinate 1 of position 1.
// Short input leaves the remaining positions unchanged; an incomplete last word and bytes beyond
// the last position are ignored.
void Model::set_position_bytes(const std::vector<std::uint8_t>& b)
{
    for (std::size_t i = 0; i + 4 <= b.size() && i / 16 < positions.size(); i += 4)
    {
        std::uint32_t w = 0;
        for (int k = 0; k < 4; ++k)
            w |= static_cast<std::uint32_t>(b[i + k]) << (8 * k);
        positions[i / 16][(i / 4) % 4] = w;
    }
}

// Trace dump of one axis: n, the n ids, configuration word, trigger index, trigger threshold,
// sampling time (0.001 s), sample count m, the extension count in mode 1, then m samples of n
// integer words. The samples are a sine of amplitude 1000 per variable, phase-shifted.
void Model::make_trace_dump(int axis)
{
    auto& t = axes[axis].trace;
    std::vector<std::uint32_t> d;
    const std::uint32_t n = t.config.empty() ? 0 : std::min<std::uint32_t>(t.config[0], 64);
    d.push_back(n);
    for (std::uint32_t i = 0; i < n; ++i)
        d.push_back(1 + i < t.config.size() ? t.config[1 + i] : 0);
    // The settings follow the n ids, hence the indexes from 1 + n on. A configuration that ends
    // early gets the defaults.
    auto word = [&](std::size_t i, std::uint32_t dflt) { return i < t.config.size() ? t.config[i] : dflt; };
    const std::uint32_t cfg = word(1 + n, 0x00010000);
    d.push_back(cfg);
    d.push_back(word(2 + n, 0));
    d.push_back(word(3 + n, 0x80000000u));
    d.push_back(double_to_cfloat(0.001));
    // No variables, no samples. With n = 2 and mode 0 the dump has 8 leading words and 400
    // samples.
    const std::uint32_t m = n ? 200 : 0;
    d.push_back(m);
    if ((cfg >> 24) == 1)
        d.push_back(0);
    // Samples are grouped by time, with the n variables of one instant side by side. Variable i is
    // shifted by i radians; sample 50 of 200 is a quarter period, so variable 0 reads 1000 there.
    for (std::uint32_t s = 0; s < m; ++s)
        for (std::uint32_t i = 0; i < n; ++i)
            d.push_back(static_cast<std::uint32_t>(
                static_cast<std::int32_t>(std::lround(1000.0 * std::sin(6.283185307179586 * s / m + i)))));
    t.dump = std::move(d);
}

// Works in two passes, because jump targets can be checked only once the number of lines is known.
// A single bad line rejects the whole program: the list is empty and error tells why. Zero bytes
// also give an empty list, but with error left empty.
std::vector<ProgramLine> decode_program(const std::vector<std::uint8_t>& b, std::string& error)
{
    std::vector<ProgramLine> lines;
    error.clear();
    if (b.size() % 20 != 0)
    {
        error = "size is not a multiple of 20 bytes";
        return {};
    }
    auto word = [&](std::size_t off)
    {
        std::uint32_t w = 0;
        for (int k = 0; k < 4; ++k)
            w |= static_cast<std::uint32_t>(b[off + static_cast<std::size_t>(k)]) << (8 * k);
        return w;
    };
    for (std::size_t off = 0; off < b.size(); off += 20)
    {
        ProgramLine l;
        l.code = word(off);
        for (std::size_t k = 0; k < 4; ++k)
            l.w[k] = word(off + 4 + 4 * k);
        lines.push_back(l);
    }
    const std::size_t n = lines.size();
    if (n > 4096)
    {
        error = "more than 4096 lines";
        return {};
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        const ProgramLine& l = lines[i];
        const int op = l.opcode();
        auto fail = [&](const char* why)
        {
            error = "line " + std::to_string(i) + ": " + why;
            return std::vector<ProgramLine>{};
        };
        if (op > 0x13)
            return fail("unknown opcode");
        if (op != 0x01 && op != 0x05 && (l.axes() || l.refs()))
            return fail("axis bits on a line without axes");
        // A reference bit needs its axis bit as well: axes 0011 with refs 0100 is refused.
        if (op == 0x01 && (l.axes() == 0 || (l.refs() & ~l.axes())))
            return fail("bad axis bits");
        if (op == 0x05 && (l.axes() == 0 || l.refs()))
            return fail("bad axis bits");
        if ((op == 0x08 || op == 0x09 || op == 0x0A || op == 0x0D) && l.w[0] >= n)
            return fail("jump past the end");
        if (op == 0x0E && l.w[0] > 99)
            return fail("program number out of range");
        // execute_line indexes the registers with w[1] directly for 0x0B to 0x0D and relies on
        // this limit.
        if ((op == 0x0B || op == 0x0C || op == 0x0D || op == 0x0F) && l.w[1] > 99)
            return fail("register out of range");
    }
    return lines;
}

namespace
{

// The records that hold a group's inputs and outputs, and the bit at which its 16 bits start in
// them.
struct IoGroup
{
    int input, output, shift;
};

std::optional<IoGroup> io_group(std::uint32_t g)
{
    // Two groups share a pair of records, the odd one in the upper half. Numbers missing here,
    // such as 6, address nothing.
    static const std::map<std::uint32_t, IoGroup> groups = {
        {0, {0, 2, 0}},  {1, {0, 2, 16}},   {2, {1, 3, 0}},     {3, {1, 3, 16}},   {4, {6, 9, 0}},
        {5, {6, 9, 16}}, {10, {13, 16, 0}}, {11, {13, 16, 16}}, {12, {14, 17, 0}}, {13, {14, 17, 16}}};
    auto it = groups.find(g);
    if (it == groups.end())
        return std::nullopt;
    return it->second;
}

// The I/O record and bit of a bit operand: kind 1 input, 2 output, 3 flag.
std::optional<std::pair<int, int>> bit_address(std::uint32_t kind, std::uint32_t group, std::uint32_t bit)
{
    // Flags ignore the group and span two records: flag 40 is bit 8 of record 5. For inputs and
    // outputs the group decides: output bit 3 of group 11 is bit 19 of record 16.
    if (kind == 3)
    {
        if (bit > 63)
            return std::nullopt;
        return std::make_pair(bit < 32 ? 4 : 5, static_cast<int>(bit % 32));
    }
    auto g = io_group(group);
    if (!g || bit > 15)
        return std::nullopt;
    return std::make_pair(kind == 1 ? g->input : g->output, g->shift + static_cast<int>(bit));
}

} // namespace

// Runs one line of debug.program at once and leaves the line to run next in debug.next_line. The
// bytes are decoded anew on each call, so a changed program counts from the next line on. A
// missing or rejected program has no lines and therefore ends, as does a line number out of range.
void Model::execute_line(int line)
{
    std::string error;
    auto it = programs.find(debug.program);
    const auto lines = it == programs.end() ? std::vector<ProgramLine>{} : decode_program(it->second, error);
    debug.ended = false;
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size())
    {
        debug.ended = true;
        debug.next_line = 0;
        return;
    }
    const ProgramLine& l = lines[static_cast<std::size_t>(line)];
    int next = line + 1;
    // An operand that addresses no bit tests as 0: opcode 0x09 then does not jump, and 0x0A does.
    auto test_bit = [&]()
    {
        auto a = bit_address(l.w[1], l.w[2], l.w[3]);
        return a && ((io_records[a->first] >> a->second) & 1u);
    };
    switch (l.opcode())
    {
    case 0x01:
        for (int i = 0; i < 4; ++i)
        {
            if (!(l.axes() & (1u << i)))
                continue;
            double target = 0;
            if (l.refs() & (1u << i))
            {
                // The operand is a position number here, and axis i takes coordinate i of that
                // position.
                target = cfloat_to_double(
                    positions[l.w[static_cast<std::size_t>(i)] % 100][static_cast<std::size_t>(i)]);
                if (target >= 65536.0)
                    continue; // a coordinate that is not set does not move
            }
            else
            {
                // Without a reference the operand is a signed count of hundredths: 0xFFFFFF9C is
                // -100 and gives -1.0.
                target = static_cast<std::int32_t>(l.w[static_cast<std::size_t>(i)]) / 100.0;
            }
            axes[static_cast<std::size_t>(i)].position =
                debug.incremental ? axes[static_cast<std::size_t>(i)].position + target : target;
        }
        break;
    case 0x02:
        // The mode is kept in debug and so holds for the lines that follow; immediates other than
        // 90 and 91 change nothing.
        if (l.immediate() == 90)
            debug.incremental = false;
        if (l.immediate() == 91)
            debug.incremental = true;
        break;
    case 0x05:
        for (int i = 0; i < 4; ++i)
            if (l.axes() & (1u << i))
            {
                axes[static_cast<std::size_t>(i)].position = 0;
                axes[static_cast<std::size_t>(i)].status |= 0x101;
            }
        break;
    case 0x06:
    case 0x07:
        // Kind 1 is an input, which a program can test but not set or clear.
        if (auto a = bit_address(l.w[1], l.w[2], l.w[3]); a && l.w[1] != 1)
        {
            if (l.opcode() == 0x06)
                io_records[a->first] |= 1u << a->second;
            else
                io_records[a->first] &= ~(1u << a->second);
        }
        break;
    case 0x08:
        next = static_cast<int>(l.w[0]);
        break;
    case 0x09:
        if (test_bit())
            next = static_cast<int>(l.w[0]);
        break;
    case 0x0A:
        if (!test_bit())
            next = static_cast<int>(l.w[0]);
        break;
    case 0x0B:
        registers[l.w[1]] = static_cast<std::int32_t>(l.w[2]);
        break;
    case 0x0C:
        // Added as unsigned because signed overflow is undefined: 0x7FFFFFFF plus 1 wraps to the
        // most negative value.
        registers[l.w[1]] = static_cast<std::int32_t>(static_cast<std::uint32_t>(registers[l.w[1]]) + l.w[2]);
        break;
    case 0x0D:
        if (registers[l.w[1]] == static_cast<std::int32_t>(l.w[2]))
            next = static_cast<int>(l.w[0]);
        break;
    case 0x0E:
    case 0x0F:
    {
        const long callee = l.opcode() == 0x0E ? static_cast<long>(l.w[0]) : registers[l.w[1] % 100];
        if (callee >= 0 && callee <= 99 && debug.calls.size() < 8)
        {
            debug.calls.emplace_back(debug.program, line + 1);
            debug.program = static_cast<int>(callee);
            next = 0;
        }
        break;
    }
    case 0x10:
        // With a caller left, execution resumes after the call; in the outermost program the
        // return ends the run.
        if (!debug.calls.empty())
        {
            debug.program = debug.calls.back().first;
            next = debug.calls.back().second;
            debug.calls.pop_back();
        }
        else
        {
            debug.ended = true;
        }
        break;
    case 0x11:
        debug.ended = true;
        next = line;
        break;
    case 0x12:
        debug.ended = true;
        next = 0;
        break;
    // Other opcodes, the dwell 0x04 among them, only move on to the next line; the dwell's time is
    // kept by the opcode handler.
    default:
        break;
    }
    debug.next_line = next;
}

void Model::advance(Clock::time_point now)
{
    // The first call only starts the clock; otherwise the time since the clock's epoch would count
    // as movement.
    if (last_advance == Clock::time_point{})
        last_advance = now;
    const double dt = std::chrono::duration<double>(now - last_advance).count();
    // Updated even when no axis jogs, or a jog begun later would be credited with the idle time
    // before it. A jog of 1 at speed 50 over 0.02 s adds 1.0.
    last_advance = now;
    for (auto& a : axes)
    {
        if (a.jog == 0)
            continue;
        a.position += a.jog * a.jog_speed * dt;
    }
}

} // namespace sim
