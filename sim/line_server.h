// The physical side of the simulated controller: a thread that moves bytes between a port and
// sim::Controller, clocks received characters in and sends the controller's output paced at
// its line rate, and delivers bytes only while both ends use the same settings.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "sim/controller.h"
#include "sim/line.h"

namespace sim
{

class Port
{
public:
    virtual ~Port() = default;
    // Waits until bytes arrive, `deadline` passes or wake() is called. Returns the number of
    // bytes read, 0 when none, -1 when the port failed.
    virtual long read(std::uint8_t* buf, std::size_t cap, Clock::time_point deadline) = 0;
    virtual void write(const std::uint8_t* buf, std::size_t n) = 0;
    // The settings the tool's end of the line uses at this moment.
    virtual LineSettings peer() = 0;
    virtual void wake() = 0;
};

class LineServer
{
public:
    LineServer(Controller& controller, Port& port);
    ~LineServer();
    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    void start();
    void stop(); // prompt: wakes the thread and joins it
    bool running() const { return thread_.joinable(); }

private:
    void run();

    Controller& controller_;
    Port& port_;
    std::atomic<bool> stop_{false};
    std::atomic<std::thread::id> own_id_{};
    std::thread thread_;
};

} // namespace sim
