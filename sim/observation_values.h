// What the observation windows see beyond the plain stores: an axis that follows a set position
// written in test mode, and sample values for the status window's pneumatic, pressure and motion
// pages.
#pragma once

#include <string>

#include "sim/model.h"

namespace sim
{
// After a parameter write of the axis (0..3): in test mode the axis goes to a written set position.
void observation_after_parameter_write(Model& m, int axis, bool drive, int index);

// Fills axis `axis` with values for the status pages: the pneumatic values, a pressure sensor
// (force sensor when `force`), motion values with the extended and limit flags set.
void set_observation_sample(Model& m, int axis, bool force = false);

// The fieldbus module's five-word version reply: one digit a word, in hexadecimal.
std::string fieldbus_module_version_words(const std::array<std::uint32_t, 5>& digits);
} // namespace sim
