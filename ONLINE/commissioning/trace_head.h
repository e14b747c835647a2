// The trace heads: one text line per axis in the settings ("tracehead0".."tracehead3") that says
// which variables the controller records and how often. Here the reading, rewriting and turning
// into the 15 configuration words the controller takes; no windows, so the rules can be tested as
// tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trace_head
{
// Variables 1 to 9, mode 0, multiplier 1, traced.
inline constexpr const char* kDefaultHead = "1,2,3,4,5,6,7,8,9,0x00010000,0,0.0";
// What a head without a configuration word becomes when it is stored again: its variables, or
// these nine when it has none, then this configuration word and trigger.
inline constexpr const char* kEmptyHead = "1,2,3,4,5,6,7,8,9,0x00000000,0,0.0";
inline constexpr const char* kEmptyTail = "0x00000000,0,0.0";
inline constexpr int kWords = 15;
inline constexpr int kMaxVariables = 10;

using Words = std::array<std::int32_t, kWords>;

// The sample-time code of a sample index (-1 not traced, 0..3) as two hex digits.
const char* SampleCode(int index);
// The sample index a head stands for: -1 when it is not traced or has no configuration word.
int SampleIndex(const std::string& head);
// The variable ids in front of the configuration word, at most ten, as written.
std::vector<std::string> VariableFields(const std::string& head);

// Which fields may reach the controller: what the options and the firmware allow.
struct Limits
{
    int firmware = 0; // low 12 bits of the version word
    bool pfControl = false;
    bool allTrace = false;
};
// Fills the words of one axis from its head (an empty head counts as the default one, and
// becomes it); true when the axis is traced. Words past the end mark keep what they held.
bool Apply(std::string& head, Words& w, const Limits& limits);

// The head stored after the dialog: the ids of the axis list in front, the configuration word
// and what followed it kept, the sample code replaced.
std::string Rebuild(const std::string& head, const std::vector<int>& ids, int sampleIndex);

// "traceinfo": four sample indices and the all-axes flag; missing numbers keep their values.
void ReadInfo(const std::string& text, std::array<int, 4>& sample, bool& allAxes);
std::string WriteInfo(const std::array<int, 4>& sample, bool allAxes);
} // namespace trace_head
