/*
 * Adds the opcode handlers for setting up axes: identification runs, calibration, stepper runs and
 * the valve test. The handlers share the model's axis and the commissioning record of the same
 * index, which hold the state between commands. Identification and stepper runs advance by
 * counting status queries, whereas the valve drift follows the clock. Stepping or stopping a
 * motion therefore first brings the position up to the present, since the time gone by belongs to
 * the old speed.
 */
#include "sim/commissioning.h"

#include <algorithm>
#include <cmath>

#include "sim/model.h"
#include "sim/opcode_rows.h"

namespace sim
{
namespace
{

using namespace rows;

constexpr std::uint32_t kIdentSuccess1 = 0x10000;    // kind 1, word 1
constexpr std::uint32_t kIdentSuccess23 = 0x1000000; // kinds 2 and 3, word 0
constexpr std::uint32_t kIdentError = 0x80000000;
// Full progress, in the low 16 bits. The result bits lie above it: a finished kind 1 reads
// 0x1FFFF, kinds 2 and 3 read 0x100FFFF, a failed run reads 0x8000FFFF.
constexpr std::uint32_t kIdentDone = 0xFFFF;

// The request's axis must already be 0 to 3; Controller::handle_line sets it before a handler
// runs.
AxisCommissioning& cm(Context& c, const Request& r)
{
    return c.m.commissioning.axes[static_cast<std::size_t>(r.axis)];
}

// The axis moves while its valve is driven away from 5.00 V, the faster the further; above
// 5.00 V the actual position falls.
void drift(Context& c, int i)
{
    auto& a = c.m.axes[static_cast<std::size_t>(i)];
    auto& k = c.m.commissioning.axes[static_cast<std::size_t>(i)];
    if (!k.valve_test)
        return;
    // A zero time means that no starting point is known, so only the time is noted. With a set
    // value of 5.02 V and 20 units per second and volt, half a second lowers the position by 0.2.
    if (k.valve_last != Clock::time_point{})
    {
        const double dt = std::chrono::duration<double>(c.now - k.valve_last).count();
        a.position -= (a.setpoint - 5.0) * k.drift_per_volt * dt;
    }
    k.valve_last = c.now;
}

void end_valve_test(Context& c, int i)
{
    // Drift comes first: it needs the old set value and the test flag still set.
    drift(c, i);
    auto& k = c.m.commissioning.axes[static_cast<std::size_t>(i)];
    // A set value of 0 with no test running is left alone.
    if (k.valve_test || c.m.axes[static_cast<std::size_t>(i)].setpoint != 0)
        c.m.axes[static_cast<std::size_t>(i)].setpoint = 5.0;
    k.valve_test = false;
}

// One status query of a running identification moves its progress on.
void ident_query(Axis& a, IdentRun& run)
{
    if (run.kind == 0)
        return;
    const std::size_t w = run.kind == 1 ? 1 : 0;
    const std::uint32_t limit = run.outcome == IdentOutcome::Stall ? run.stall_at : kIdentDone;
    // With the default step of 0x1000 the fifteenth query reads 0xF000 and the sixteenth is capped
    // at 0xFFFF, which ends the run.
    run.progress = std::min<std::uint32_t>(run.progress + run.step, limit);
    std::uint32_t word = run.progress;
    if (run.progress == kIdentDone)
    {
        if (run.outcome == IdentOutcome::Succeed)
            word |= run.kind == 1 ? kIdentSuccess1 : kIdentSuccess23;
        else
            word |= kIdentError;
        // The kind is cleared only after it has picked the success bit, and before the drive value
        // below is derived from it.
        run.kind = 0;
    }
    a.ident[w] = word;
    a.drive_params[8].number = run.kind ? run.valve : 0.0;
}

void ident_start(Axis& a, IdentRun& run, int kind)
{
    run.kind = kind;
    run.progress = 0;
    a.ident[kind == 1 ? 1 : 0] = 0;
    a.drive_params[8].number = run.valve;
}

void ident_prepare(Axis& a, IdentRun& run)
{
    run.kind = 0;
    a.ident = {run.busy ? 1u : 0u, run.busy ? 1u : 0u};
}

// A refusing valve answers its command with the error pending.
bool refused(Context& c, const Request& r)
{
    // Callers still answer ok(): Controller::compose turns status 0 into F while an error is
    // pending.
    if (const std::uint32_t e = cm(c, r).refuse_valve)
    {
        c.m.raise_error(e);
        return true;
    }
    return false;
}

// An identification command: the run is prepared when `prepare` is set, else started as `kind`.
Reply identify(Context& c, const Request& r, bool prepare, int kind)
{
    if (prepare)
        ident_prepare(axis(c, r), cm(c, r).ident);
    else
        ident_start(axis(c, r), cm(c, r).ident, kind);
    return ok();
}
} // namespace

void valve_drift(Context& c, int i)
{
    drift(c, i);
}

void add_commissioning_opcodes(OpcodeTable& t)
{
    const Adder add(t);

    // Identification: the run moves on with each status query, so a test decides how many
    // ticks it takes and nothing depends on the clock.
    add(0x68, A, "identification kinds 2/3: prepare (m,0) or start (m)",
        [](Context& c, const Request& r) { return identify(c, r, r.arg.find(',') != std::string::npos, 2); });
    add(0x69, A, "identification kind 1: prepare (0) or start",
        [](Context& c, const Request& r) { return identify(c, r, !r.arg.empty(), 1); });
    add(0x6B, A, "identification status word (0 or 1)",
        [](Context& c, const Request& r)
        {
            const auto word = opt_dec(r, 0);
            if (!word || *word < 0 || *word > 1)
                return bad();
            const long n = *word;
            auto& run = cm(c, r).ident;
            // Only a query of the running kind's own word moves the run on: word 1 for kind 1,
            // word 0 for kinds 2 and 3. The other word is just read.
            if (run.kind != 0 && (run.kind == 1) == (n == 1))
                ident_query(axis(c, r), run);
            return ok(fmt_hex(axis(c, r).ident[static_cast<std::size_t>(n)]));
        });
    add(0x6D, A, "stop identification",
        [](Context& c, const Request& r)
        {
            auto& a = axis(c, r);
            auto& run = cm(c, r).ident;
            // A stopped run reads as failed, 0x8000FFFF; with none running the last result stays.
            if (run.kind != 0)
                a.ident[run.kind == 1 ? 1 : 0] = kIdentDone | kIdentError;
            run.kind = 0;
            a.drive_params[8].number = 0;
            return ok();
        });

    // Calibration store: first and second point, measured length, the computed factor.
    add(0x72, A, "take position as second point",
        [](Context& c, const Request& r)
        {
            cm(c, r).second_point = axis(c, r).position;
            return ok();
        });
    add(0x73, A, "read second point",
        [](Context& c, const Request& r) { return num(cm(c, r).second_point); });
    add(0x75, A, "read measured length",
        [](Context& c, const Request& r) { return num(axis(c, r).cal_length); });
    add(0x76, A, "compute calibration",
        [](Context& c, const Request& r)
        {
            auto& a = axis(c, r);
            auto& k = cm(c, r);
            // The order of the points does not matter. Points at 10 and 110 with a measured length
            // of 99 give 0.99; coinciding points or a length of 0 are refused before the division.
            const double d = std::fabs(k.second_point - a.first_point);
            if (d < 1e-9 || a.cal_length <= 0)
                return not_possible();
            k.cal_factor = a.cal_length / d;
            ++k.cal_count;
            return ok();
        });

    // Stepper axes: reference and emergency runs end after a few status queries.
    add(0xCB, A, "reference run",
        [](Context& c, const Request& r)
        {
            auto& a = axis(c, r);
            a.status &= ~0x101u;
            cm(c, r).stepper = {1, cm(c, r).run_queries};
            return ok();
        });
    add(0xCC, A, "emergency run (0) or jog (1, 2)",
        [](Context& c, const Request& r)
        {
            const auto kind = opt_dec(r, 0);
            if (!kind)
                return bad();
            const long n = *kind;
            auto& a = axis(c, r);
            // The old jog is settled up to now before its direction changes.
            c.m.advance(c.now);
            if (n == 1 || n == 2)
            {
                a.jog = n == 1 ? 1 : -1;
                // A jog keeps the referenced bit; numbers other than 1 and 2 take the branch
                // below, which drops it.
                a.status &= ~0x100u;
            }
            else
            {
                a.jog = 0;
                a.status &= ~0x101u;
                cm(c, r).stepper = {2, cm(c, r).run_queries};
            }
            return ok();
        });
    add(0xDA, A, "axis status word (0x100 standstill, 0x001 referenced)",
        [](Context& c, const Request& r)
        {
            auto& a = axis(c, r);
            auto& run = cm(c, r).stepper;
            // With 3 queries set, two answers still show the run and the third already reports its
            // end.
            if (run.kind != 0 && --run.queries_left <= 0)
            {
                // Only a reference run defines zero; an emergency run leaves the position.
                if (run.kind == 1)
                    a.position = 0;
                a.status |= 0x101;
                run = {};
            }
            return ok(fmt_hex(a.status));
        });
    add(0x97, A, "stop the jog (0: answers 2 while moving)",
        [](Context& c, const Request& r)
        {
            auto& a = axis(c, r);
            c.m.advance(c.now);
            // Taken before the lines below clear what it tests.
            const bool moving = a.jog != 0 || cm(c, r).stepper.kind != 0;
            a.jog = 0;
            cm(c, r).stepper = {};
            a.status |= 0x100;
            if (!r.arg.empty())
                return num(moving ? 2 : 0);
            return ok();
        });
    // The switches of axis i are I/O record 18 + i: what is stored there, and the reference
    // switch while the axis stands at 0.
    add(0x5B, C, "read I/O record (decimal number)",
        [](Context& c, const Request& r)
        {
            const auto record = one_dec(r);
            if (!record)
                return bad();
            const long n = *record;
            std::uint32_t v = c.m.io_records[static_cast<int>(n)];
            // Records 18 to 21 stand for axes 0 to 3. The bit goes only into the answer, not into
            // the stored record.
            if (n >= 18 && n <= 21 && std::fabs(c.m.axes[static_cast<std::size_t>(n - 18)].position) < 0.005)
                v |= 0x4;
            return ok(fmt_hex(v));
        });

    // Valve test: the set value starts at 5.00 V, and the axis drifts while it is away from it.
    add(0x5F, A, "valve test: start",
        [](Context& c, const Request& r)
        {
            auto& k = cm(c, r);
            k.valve_test = true;
            // Drift counts from here, not from the last moment of an earlier test.
            k.valve_last = c.now;
            axis(c, r).setpoint = 5.0;
            return ok();
        });
    add(0x58, A, "valve test: step (set value back to 5.00 V)",
        [](Context& c, const Request& r)
        {
            // The time passed so far belongs to the old set value, even if the command is then
            // refused.
            drift(c, r.axis);
            if (refused(c, r))
                return ok();
            axis(c, r).setpoint = 5.0;
            return ok();
        });
    // The two opcodes differ only in the sign of the step. `op` is captured by value because the
    // handler runs after the loop has ended.
    for (int op : {0x59, 0x5A})
        add(op, A, op == 0x59 ? "valve test: set value up" : "valve test: set value down",
            [op](Context& c, const Request& r)
            {
                drift(c, r.axis);
                if (refused(c, r))
                    return ok();
                auto& a = axis(c, r);
                // Rounding to hundredths keeps binary error from piling up over many steps of
                // 0.02.
                a.setpoint = std::round((a.setpoint + (op == 0x59 ? 0.02 : -0.02)) * 100.0) / 100.0;
                return num(a.setpoint);
            });
    add(0x60, A, "valve test: finish",
        [](Context& c, const Request& r)
        {
            end_valve_test(c, r.axis);
            return ok();
        });
    add(0xD1, A, "actual position",
        [](Context& c, const Request& r)
        {
            c.m.advance(c.now);
            drift(c, r.axis);
            if (cm(c, r).valve_test)
                refused(c, r);
            return num(axis(c, r).position);
        });
    add(0xC0, C, "stop",
        [](Context& c, const Request&)
        {
            c.m.advance(c.now);
            // Ends the motions of all four axes. The referenced bit is not set here, so a
            // reference run cut short leaves the axis unreferenced.
            for (int i = 0; i < 4; ++i)
            {
                end_valve_test(c, i);
                auto& a = c.m.axes[static_cast<std::size_t>(i)];
                a.jog = 0;
                a.status |= 0x100;
                c.m.commissioning.axes[static_cast<std::size_t>(i)].stepper = {};
            }
            return ok();
        });
}

} // namespace sim
