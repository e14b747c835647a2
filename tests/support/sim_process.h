// `tamsim` started as a user starts it, in a process of its own with its link name; it ends when
// this goes.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tamtest
{
class SimProcess
{
public:
    SimProcess(const std::string& link, const std::vector<std::string>& args = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The link is there once the simulator serves its device.
    bool Up() const;
    // SIGKILL ends it as a crash does, SIGSTOP freezes it with its terminal open.
    void Signal(int sig) const;

private:
    pid_t m_pid = -1;
    std::string m_link;
};
} // namespace tamtest
