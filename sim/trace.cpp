/*
 * Records samples of an axis while it moves and hands them out as a list of 32-bit words. Opcode
 * B8 announces the download of a configuration or the upload of a recording; B9 arms, starts or
 * stops a trace. trace_sample() turns an armed trace into a running one when the axis moves and
 * adds the samples due by the given time. Stopping, by command, by upload or through full memory,
 * freezes the result in dump, all of it kept in the axis's TraceState.
 */
#include "sim/trace.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "sim/cfloat.h"
#include "sim/opcode_rows.h"

namespace sim
{
namespace
{
constexpr std::uint32_t kCfloatZero = 0x80000000u;

// The variables the recorder knows; every other id records 0.
enum Var : std::uint32_t
{
    kTime = 0,
    kSetPosition = 1,
    kPosition = 2,
    kSpeed = 3,
    kAcceleration = 4,
    kSetSpeed = 5,
    kValveVoltage = 7,
    kSetAcceleration = 10,
    kStatus = 11,
    kOutputs = 13,
    kValve = 14,
    kFilteredSpeed = 16,
    kFilteredAcceleration = 17,
    kProgramLine = 19,
    kProgram = 20,
};

// Integer variables go out as plain words, the others as controller floats.
bool integer_variable(std::uint32_t id)
{
    // Ids such as 12 or 33 have no value in record(), but counting as integers they go out as a
    // plain 0 and not as kCfloatZero.
    return id == kTime || id == kStatus || id == 12 || id == kOutputs || id == kProgramLine ||
           id == kProgram || id > 32;
}

// A configuration shorter than its count promises yields the default instead of a read past its
// end.
std::uint32_t words(const TraceState& t, std::size_t i, std::uint32_t dflt)
{
    return i < t.config.size() ? t.config[i] : dflt;
}
std::uint32_t variable_count(const TraceState& t)
{
    return t.config.empty() ? 0 : std::min<std::uint32_t>(t.config[0], 64);
}
std::uint32_t configuration_word(const TraceState& t)
{
    // The configuration holds the count, then the ids, then this word: with 3 variables it is at
    // index 4.
    return words(t, 1 + variable_count(t), 0);
}
// Milliseconds between two samples; 0 when the axis is not traced.
int interval_ms(const TraceState& t)
{
    // Bits 16 to 23 hold the interval: 0x00050000 means 5 ms.
    return static_cast<int>((configuration_word(t) >> 16) & 0xFF);
}

std::uint32_t as_word(std::uint32_t id, double v)
{
    // The step through a signed integer keeps negative values in two's complement: -2 becomes
    // 0xFFFFFFFE.
    if (integer_variable(id))
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v)));
    return v == 0.0 ? kCfloatZero : double_to_cfloat(v);
}

// One sample of the axis at time `at`: its position follows the jog from the last advance on.
void record(Model& m, Axis& a, Clock::time_point at)
{
    // The interval must not be 0 here, because dt is a divisor below; trace_sample() checks that
    // before it calls.
    TraceState& t = a.trace;
    const double dt = interval_ms(t) / 1000.0;
    const double since = m.last_advance == Clock::time_point{}
                             ? 0.0
                             : std::chrono::duration<double>(at - m.last_advance).count();
    // After a jump the first sample shows the position before it, so the step appears between
    // samples 0 and 1. A sample time before the last advance uses a.position as it is, not a
    // position projected backwards.
    const double position = t.samples == 0 && t.from_jump
                                ? t.armed_position
                                : a.position + a.jog * a.jog_speed * std::max(0.0, since);
    const double setSpeed = a.jog * a.jog_speed;
    // The first sample has no predecessor, so it takes the set speed and no acceleration. Later, a
    // move from 10.0 to 10.5 within 5 ms gives a speed of 100; coming from speed 0, that is an
    // acceleration of 20.
    const double speed = t.samples == 0 ? setSpeed : (position - t.previous_position) / dt;
    const double acceleration = t.samples == 0 ? 0.0 : (speed - t.previous_speed) / dt / 1000.0; // m/s²
    const std::uint32_t n = variable_count(t);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const std::uint32_t id = words(t, 1 + i, 0);
        double v = 0;
        switch (id)
        {
        case kTime:
            v = static_cast<double>(t.samples) * interval_ms(t);
            break;
        case kSetPosition:
        case kPosition:
            v = position;
            break;
        case kSpeed:
        case kFilteredSpeed:
            v = speed;
            break;
        case kAcceleration:
        case kFilteredAcceleration:
        case kSetAcceleration:
            v = acceleration;
            break;
        case kSetSpeed:
            v = setSpeed;
            break;
        case kValveVoltage:
        case kValve:
            v = a.setpoint;
            break;
        case kStatus:
            v = a.status;
            break;
        case kProgramLine:
            v = m.debug.next_line;
            break;
        case kProgram:
            v = m.debug.program;
            break;
        // An unknown id still takes up a word, so each sample stays variable_count() words long.
        default:
            break;
        }
        t.data.push_back(as_word(id, v));
    }
    t.previous_position = position;
    t.previous_speed = speed;
    ++t.samples;
}

void start(TraceState& t, Clock::time_point at)
{
    t.running = true;
    t.armed = false;
    t.from_jump = false;
    t.start = at;
    t.samples = 0;
    t.data.clear();
    t.dump.clear();
}

void stop(Model& m, int axis)
{
    TraceState& t = m.axes[static_cast<std::size_t>(axis)].trace;
    t.running = false;
    t.armed = false;
    t.dump = trace_dump(m, axis);
}
} // namespace

void trace_sample(Model& m, Clock::time_point now)
{
    for (std::size_t i = 0; i < m.axes.size(); ++i)
    {
        Axis& a = m.axes[i];
        TraceState& t = a.trace;
        const int ms = interval_ms(t);
        // A jog or a changed position ends the waiting; an interval of 0 keeps the trace armed.
        if (t.armed && ms > 0 && (a.jog != 0 || a.position != t.armed_position))
        {
            start(t, t.seen == Clock::time_point{} ? now : t.seen); // it began with the last command
            // a program line moves the axis at once: the motion began where it was armed
            t.from_jump = a.jog == 0;
        }
        if (t.running && ms > 0)
        {
            // At least 1, to avoid dividing by zero without variables. With 1000 words of memory
            // and 3 variables there is room for 333 samples.
            const std::size_t n = std::max<std::uint32_t>(variable_count(t), 1);
            const std::size_t room = m.trace_memory_words / n;
            for (;;)
            {
                if (t.samples >= room)
                {
                    // the trace memory is full: the measurement ends by itself
                    stop(m, static_cast<int>(i));
                    break;
                }
                // Each time is reckoned from the start, so late calls cause no drift. At 5 ms and
                // 23 ms after the start, the loop has recorded samples for 0, 5, 10, 15 and 20 ms.
                const Clock::time_point at = t.start + std::chrono::milliseconds(ms) * t.samples;
                if (at > now)
                    break;
                record(m, a, at);
            }
        }
        // Kept for untraced axes too, so that a trace armed later can begin at the previous call.
        t.seen = now;
    }
}

std::vector<std::uint32_t> trace_dump(const Model& m, int axis)
{
    const TraceState& t = m.axes[static_cast<std::size_t>(axis)].trace;
    std::vector<std::uint32_t> d;
    const std::uint32_t n = variable_count(t);
    d.push_back(n);
    for (std::uint32_t i = 0; i < n; ++i)
        d.push_back(words(t, 1 + i, 0));
    const std::uint32_t cfg = configuration_word(t);
    d.push_back(cfg);
    d.push_back(words(t, 2 + n, 0));
    d.push_back(words(t, 3 + n, kCfloatZero));
    d.push_back(double_to_cfloat(0.001)); // sampling time in seconds: 1 ms
    // Without variables the samples were counted but hold no data, so the count goes out as 0.
    // With 2 variables, 8 words up to and including this count precede the data, plus one more if
    // the top byte of cfg is 1.
    const std::uint32_t m_ = n ? t.samples : 0;
    d.push_back(m_);
    if ((cfg >> 24) == 1)
        d.push_back(0);
    if (m_)
        d.insert(d.end(), t.data.begin(), t.data.end());
    return d;
}

void add_trace_opcodes(OpcodeTable& t)
{
    t.set({0xB8, kUnitAxis, "per-axis list: 0 download trace configuration, 1 upload the recorded trace",
           [](Context& c, const Request& r)
           {
               long n = -1;
               if (!parse_dec(r.arg, n))
                   return Reply::bad();
               if (n == 0)
                   return rows::download(ListKind::Trace, r.axis);
               if (n != 1)
                   return rows::rejected();
               TraceState& tr = rows::axis(c, r).trace;
               // An upload ends a running trace. It also ends an armed one, whose dump was emptied
               // on arming, and then sends a list with no samples. A finished trace is sent again
               // unchanged.
               if (tr.running || tr.dump.empty())
                   stop(c.m, r.axis);
               return rows::upload(ListKind::Trace, rows::words_to_bytes(tr.dump), r.axis);
           }});
    t.set({0xB9, kUnitAxis, "trace: 0 configured (armed), 1 start, 2 stop",
           [](Context& c, const Request& r)
           {
               long n = -1;
               if (!parse_dec(r.arg, n))
                   return Reply::bad();
               Axis& a = rows::axis(c, r);
               TraceState& tr = a.trace;
               switch (n)
               {
               case 0:
                   // waits for the axis to move
                   tr.running = false;
                   tr.armed = interval_ms(tr) > 0;
                   tr.armed_position = a.position;
                   tr.samples = 0;
                   tr.data.clear();
                   tr.dump.clear();
                   break;
               case 1:
                   start(tr, c.now);
                   // Takes the sample for the start time within the command itself.
                   trace_sample(c.m, c.now);
                   break;
               case 2:
                   // Stopping an idle trace leaves its finished dump untouched.
                   if (tr.running || tr.armed)
                       stop(c.m, r.axis);
                   break;
               default:
                   return rows::rejected();
               }
               return Reply::ok();
           }});
}
} // namespace sim
