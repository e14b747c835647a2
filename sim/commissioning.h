// What the commissioning dialogs drive in the simulated controller: the identification run, the
// calibration store, the stepper's switches and runs, and the valve set value that moves the axis.
// Plain data inside sim::Model; the opcode rows of sim/commissioning.cpp read and change it.
#pragma once

#include <array>
#include <cstdint>

#include "sim/line.h"

namespace sim
{

class OpcodeTable;
struct Context;

// How the next identification runs. Tests choose it before the start.
enum class IdentOutcome
{
    Succeed, // the progress climbs to 0xFFFF and the success bit of the kind is set
    Stall,   // the progress climbs to `stall_at` and stays there until 0x6D
    Fail,    // the progress climbs to 0xFFFF with the error bit 0x80000000
};

struct IdentRun
{
    IdentOutcome outcome = IdentOutcome::Succeed;
    std::uint32_t step = 0x1000;     // progress added by each status query (0x6B) of a run
    std::uint32_t stall_at = 0x8000; // where a stalling run stops
    bool busy = false;               // the status word is not 0 before a start: not ready
    int kind = 0;                    // 0 idle, 1 kind 1, 2 kinds 2 and 3
    std::uint32_t progress = 0;
    double valve = 0.5; // read by a4E8 while a run lasts (the drive value 8); 0 when idle
};

struct StepperRun
{
    int kind = 0;         // 0 none, 1 reference run (0xCB), 2 emergency run (0xCC 0)
    int queries_left = 0; // status queries (0xDA) until the run ends
};

struct AxisCommissioning
{
    IdentRun ident;
    double second_point = 0; // 0x72 takes, 0x73 reads
    double cal_factor = 1.0; // set by 0x76: measured length / distance of the points
    int cal_count = 0;       // calibrations computed
    StepperRun stepper;
    int run_queries = 3;          // status queries a reference or emergency run takes
    bool valve_test = false;      // between 0x5F and 0x60 (or 0xC0)
    double drift_per_volt = 20.0; // units per second and volt away from 5.00 V
    Clock::time_point valve_last{};
    // Not 0: the valve commands (0x58, 0x59, 0x5A) are refused with this error and leave the
    // set value, and the error is raised again at every position read of the running test.
    std::uint32_t refuse_valve = 0;
};

struct Commissioning
{
    std::array<AxisCommissioning, 4> axes{};
};

// Adds and replaces the rows of the commissioning commands.
void add_commissioning_opcodes(OpcodeTable& t);
// The direct valve channel's writes on 0xF5 (sim/valve_channel.cpp).
void add_valve_channel_opcodes(OpcodeTable& t);
// Brings the drift of axis i's valve test up to date.
void valve_drift(Context& c, int i);

} // namespace sim
