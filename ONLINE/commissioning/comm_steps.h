// What several commissioning runs send the same way.
#pragma once

class OOnline;

namespace comm
{
// Status of a standstill wait that ran out: the axis was stopped again.
constexpr int kStatusNoStandstill = 16;
// How long a run's single step waits for the axis to stand still.
inline int StepStandstillLimitMs = 10000;

// Queries the axis status word of `axis` until the standstill bit is set or a transaction fails;
// after `limitMs` the axis is stopped and the answer is kStatusNoStandstill. Returns the status.
int WaitForStandstill(OOnline* on, int axis, int limitMs);
// A single step of `axis` (0x9A forward, 0x9B back) after a stop and its standstill, each only
// while the one before succeeded and `status` was 0. Returns the status.
int StepAfterStandstill(OOnline* on, int axis, bool forward, int status, int limitMs = StepStandstillLimitMs);
} // namespace comm
