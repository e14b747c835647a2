/*
 * Adds the debugger's opcodes to the table: executing a line, continuing after a called program
 * and reading the task word. Their handlers share the model's debug state. Model::execute_line
 * does the work of a line at once, and a dwell's length shows only as busy time in the task word.
 */
#include "sim/interpreter.h"

namespace sim
{
namespace
{
constexpr std::uint32_t kExecuting = 1u << 24;
constexpr int kDwell = 0x04;

std::uint32_t task_word_of(const Model& m, Clock::time_point now)
{
    std::uint32_t w = (static_cast<std::uint32_t>(m.debug.next_line) & 0xFFF) |
                      ((static_cast<std::uint32_t>(m.debug.program) & 0xFF) << 12);
    if (now < m.debug.busy_until)
        w |= kExecuting;
    return w;
}

// Line `line` of the debugged program, when there is one.
std::optional<ProgramLine> line_of(const Model& m, int line)
{
    auto it = m.programs.find(m.debug.program);
    if (it == m.programs.end())
        return std::nullopt;
    std::string error;
    const auto lines = decode_program(it->second, error);
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size())
        return std::nullopt;
    return lines[static_cast<std::size_t>(line)];
}
} // namespace

void add_interpreter_opcodes(OpcodeTable& t)
{
    auto exec = [](Context& c, const Request& r)
    {
        long n = 0;
        if (!parse_dec(r.arg, n))
            return Reply::bad();
        if (!c.m.debug.debug_mode)
            return Reply::status_only(kStatusNotPossible);
        // a dwell takes its time: 10 ms per unit
        if (auto l = line_of(c.m, static_cast<int>(n)); l && l->opcode() == kDwell)
            c.m.debug.busy_until = c.now + std::chrono::milliseconds(10 * l->immediate());
        c.m.execute_line(static_cast<int>(n));
        return Reply::ok();
    };
    t.set({0xB4, kUnitController, "debug: execute line", exec});
    t.set({0xC3, kUnitController, "debug: execute line in step mode", exec});
    t.set({0xC1, kUnitController, "debug: continue (after a called program ended: back to the caller)",
           [](Context& c, const Request&)
           {
               auto& d = c.m.debug;
               // The saved pair already names the line after the call, so execution resumes there.
               // Without a caller nothing changes, and the reply is still ok.
               if (d.ended && !d.calls.empty())
               {
                   d.program = d.calls.back().first;
                   d.next_line = d.calls.back().second;
                   d.calls.pop_back();
                   d.ended = false;
               }
               return Reply::ok();
           }});
    t.set({0xD5, kUnitController, "task word (0 or 1); bit 24 while a line executes",
           [](Context& c, const Request& r)
           {
               std::uint32_t v = 0;
               if (!r.arg.empty() && !parse_hex(r.arg, v))
                   return Reply::bad();
               // A missing argument counts as 0 and selects the task word; a non-zero argument
               // reads as 0.
               return Reply::ok(fmt_hex(v == 0 ? task_word_of(c.m, c.now) : 0));
           }});
}
} // namespace sim
