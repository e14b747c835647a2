// An in-process serial cable: the simulated controller on one end, the caller (a test acting
// as the tool) on the other. Same pacing and settings rules as on the pseudo-terminal.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "sim/controller.h"
#include "sim/line_server.h"

namespace sim
{

class Loopback
{
public:
    explicit Loopback(Model model = Model{}, LineSettings controller_line = {});
    ~Loopback();
    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    void start();
    void stop();
    Controller& controller() { return controller_; }

    // ---- the tool's end of the cable
    void set_line(LineSettings s); // the tool's settings (default 9600, 'e')
    LineSettings line() const;
    void write(std::string_view bytes);
    // Bytes up to and including `end`; what arrived so far when the time-out passes first.
    std::string read_until(char end, std::chrono::milliseconds timeout, std::size_t max = 256);
    // Exactly n bytes, or fewer when the time-out passes first.
    std::string read_bytes(std::size_t n, std::chrono::milliseconds timeout);
    void flush(); // drops what has arrived but was not read
    // Writes the command with a CR and reads the answer up to CR.
    std::string transact(std::string_view command,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

private:
    class Cable;
    Controller controller_;
    std::unique_ptr<Cable> cable_;
    std::unique_ptr<LineServer> server_;
};

} // namespace sim
