/*
 * Adds what plain parameter storage does not give: a set position written in test mode moves the
 * axis, and one call loads an axis with sample values. The functions work directly on the Model
 * they get and take no lock. The last one only turns version digits into reply text.
 */
#include "sim/observation_values.h"

#include <cstdio>

namespace sim
{
namespace
{
constexpr int kSetPosition = 235;
constexpr int kMotionStatus = 251;
constexpr int kSensor = 7023;
} // namespace

void observation_after_parameter_write(Model& m, int axis, bool drive, int index)
{
    if (drive || axis < 0 || axis > 3 || index != kSetPosition || !m.test_mode)
        return;
    Axis& a = m.axes[static_cast<std::size_t>(axis)];
    // Reads the value back from the store, so param_write has to store it before it calls this.
    a.position = a.params[kSetPosition].number;
}

void set_observation_sample(Model& m, int axis, bool force)
{
    if (axis < 0 || axis > 3)
        return;
    Axis& a = m.axes[static_cast<std::size_t>(axis)];
    // Index -1 is where pair_read looks when the command has no argument.
    a.pairs[0x28][-1] = Value{5.8, false}; // chamber pressures
    a.pairs[0x2A][-1] = Value{2.1, false};
    a.params[5102] = Value{6.0, false};
    // Equal to the actual position, so the sample shows no deviation.
    a.params[kSetPosition] = Value{a.position, false};
    for (int n : {6000, 6007})
        a.drive_params[n] = Value{0.05, false};
    for (int n : {6001, 6026})
        a.drive_params[n] = Value{0.35, false};
    for (int n : {6011, 6004})
        a.drive_params[n] = Value{3, false};
    for (int n : {6002, 6012})
        a.drive_params[n] = Value{0.20, false};
    a.drive_params[9] = Value{2, false};
    // the sensor and its controller
    a.params[kSensor] = Value{force ? 2.0 : 1.0, false};
    a.drive_params[30] = Value{force ? 3.0 : 4.0, false}; // force or pressure control
    a.drive_params[26] = Value{4.5, false};
    a.drive_params[29] = Value{5.0, false};
    a.drive_params[28] = Value{6.5, false};
    a.drive_params[228] = Value{0.25, false};
    // motion: mode 2 (G01), program 7 line 12, task B, extended values, limits applied
    a.params[kMotionStatus] =
        Value{static_cast<double>(0x30000000u | (2u << 24) | (1u << 20) | (7u << 12) | 12u), true};
    // The first three go to parameters 207 to 209, the other five to 246 to 250: 0.5 lands in 246.
    const double values[] = {0.8, 5.0, 6.0, 0.5, 4.0, 8.0, 1.25, 2.5};
    for (int i = 0; i < 3; ++i)
        a.params[207 + i] = Value{values[i], false};
    for (int i = 0; i < 5; ++i)
        a.params[246 + i] = Value{values[3 + i], false};
}

std::string fieldbus_module_version_words(const std::array<std::uint32_t, 5>& digits)
{
    std::string out;
    for (std::uint32_t d : digits)
    {
        // Masked to one nibble: 12 gives "C", 0x12 gives "2".
        char b[12];
        std::snprintf(b, sizeof b, "%X", static_cast<unsigned>(d & 0xF));
        out += (out.empty() ? "" : ",") + std::string(b);
    }
    return out;
}
} // namespace sim
