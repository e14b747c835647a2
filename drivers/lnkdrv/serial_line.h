// One POSIX serial line: termios set-up, bounded reads and writes with poll(), input held back
// between reads. Not thread-safe by itself: the entry points serialise every call.
#pragma once

#include "line_codec.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace lnkdrv
{

using Clock = std::chrono::steady_clock;

enum class Wait
{
    Byte,
    TimedOut,
    Lost
};

class SerialLine
{
public:
    SerialLine() = default;
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;
    ~SerialLine();

    // 0 or one of the LNK_OPEN_* results; the system's error number goes to error. The device is
    // locked (flock) while it is open.
    int open(const std::string& path, const LineSettings& settings, int& error);
    // 0, or LNK_OPEN_SETTINGS_REFUSED when the device does not take them as given.
    int apply(const LineSettings& settings);
    // 0, or -1 when the system reported an error; the line is closed afterwards in both cases.
    int close();
    bool isOpen() const { return fd_ >= 0; }

    // Drops everything received so far, in the kernel and held back here; returns how many bytes.
    std::size_t discardInput();

    // Writes all n bytes. The line may stall for at most stall at a time. 0 written, -1 time-out,
    // -2 the device went away (the line is closed then). written tells how far it got.
    int write(const std::uint8_t* data, std::size_t n, Clock::duration stall, std::size_t& written);

    // The next received byte, waiting until deadline at most. Lost closes the line when the device
    // hung up or reported an error.
    Wait next(RxByte& out, Clock::time_point deadline);

    // Gives queued output the time the line needs to send it, then drops the rest.
    void drainOutput();

    // The system's error with which the device went away since the last call (the line was
    // closed then), else 0.
    int takeLost();

private:
    Wait lose(int error);
    int lost_ = 0;
    int fd_ = -1;
    long baud_ = 9600;
    MarkedInputDecoder decoder_;
    std::deque<RxByte> held_;
};

} // namespace lnkdrv
