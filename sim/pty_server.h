// Serves the simulated controller on a pseudo-terminal. The tool opens device_path() like a
// serial port; the line settings it sets there (baud rate, parity) are read back from the
// terminal and compared with the controller's own.
#pragma once

#include <memory>
#include <string>

#include "sim/controller.h"
#include "sim/line_server.h"

namespace sim
{

class PtyServer
{
public:
    explicit PtyServer(Model model = Model{}, LineSettings line = {});
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    bool start(); // false when the terminal cannot be made; error() tells why
    // The line goes dead as a pulled cable does: the tool's end hangs up and the device name is
    // gone. Its number stays taken until the server starts again or goes, so that no other
    // pseudo-terminal of this machine comes back under the name the tool still has set.
    void stop();
    bool running() const;
    const std::string& device_path() const { return path_; }
    const std::string& error() const { return error_; }

    // False where the kernel cannot keep PARENB on a pseudo-terminal (Linux clears it): then
    // only odd parity (PARODD survives) is told apart, and even and no parity both count as
    // the controller's own setting.
    bool parity_detectable() const;

    Controller& controller() { return controller_; }
    void inject(const Fault& f) { controller_.inject(f); }
    std::vector<LogEntry> log() const { return controller_.log(); }

private:
    class Pty;
    Controller controller_;
    std::unique_ptr<Pty> pty_;
    std::unique_ptr<Pty> dead_; // the stopped terminal, hung up, its number held
    std::unique_ptr<LineServer> server_;
    std::string path_;
    std::string error_;
};

// Maps a termios speed constant to its rate (0 when unknown) and back.
int speed_to_baud(unsigned speed);
unsigned baud_to_speed(int baud);

} // namespace sim
