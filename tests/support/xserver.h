// A real X server (Xvfb) with a window manager (twm) for the cases that offscreen cannot show:
// minimising and restoring, key bindings that follow the platform, modal blocking. Meant for a
// case in a child process: construct it before the tool starts, so that the kit connects to it.
#pragma once

#include <string>
#include <sys/types.h>

namespace tamtest
{
class XServer
{
public:
    // Starts Xvfb on a free display and twm on it, and points DISPLAY and QT_QPA_PLATFORM at it.
    // `window_manager` false: the bare server, no window manager.
    explicit XServer(bool window_manager = true);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False, with the reason in `error()`, when the server or the window manager did not come up.
    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    const std::string& display() const { return m_display; }
    pid_t server_pid() const { return m_server; }
    pid_t wm_pid() const { return m_wm; }

private:
    bool m_ok = false;
    std::string m_error;
    std::string m_display;
    std::string m_rc;
    pid_t m_server = -1;
    pid_t m_wm = -1;
};
} // namespace tamtest
