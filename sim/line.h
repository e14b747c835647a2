// Settings of one end of the serial line, as far as they decide whether two ends understand
// each other, and the time one character takes on the wire.
#pragma once

#include <chrono>

namespace sim
{

using Clock = std::chrono::steady_clock;

struct LineSettings
{
    int baud = 9600;
    char parity = 'e'; // 'n', 'e' or 'o'; 8 data bits and 2 stop bits always
    bool operator==(const LineSettings&) const = default;
};

// 1 start bit, 8 data bits, the parity bit when there is one, 2 stop bits.
inline int frame_bits(const LineSettings& s)
{
    return s.parity == 'n' ? 11 : 12;
}

inline Clock::duration char_time(const LineSettings& s)
{
    const int baud = s.baud > 0 ? s.baud : 9600;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(1'000'000'000LL * frame_bits(s) / baud));
}

// Code of the baud-rate switch command, and back.
int baud_code(int baud);
int baud_from_code(int code);

} // namespace sim
