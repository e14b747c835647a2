// The controller's trace recorder: per axis the variables of the downloaded trace list, sampled
// every interval (bits 16..23 of the configuration word, in milliseconds) while the axis moves.
// The samples come from the axis's motion between two commands, which is known exactly (a jog
// moves at constant speed), so the recorder only has to look before each command.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/model.h"
#include "sim/opcodes.h"

namespace sim
{
// Records the samples of every running trace up to `now`; called before each command.
void trace_sample(Model& m, Clock::time_point now);
// The dump that 0xB8 with 1 sends for an axis (header and the samples recorded).
std::vector<std::uint32_t> trace_dump(const Model& m, int axis);
// The rows of 0xB8 and 0xB9.
void add_trace_opcodes(OpcodeTable& t);
} // namespace sim
