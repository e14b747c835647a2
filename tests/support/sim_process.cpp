/*
 * Spawns the simulator and owns its process until the destructor has ended and collected it. A
 * failed start leaves the pid at -1, which makes Up() false and the other calls do nothing.
 */
#include "tests/support/sim_process.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/support/wait.h"

extern char** environ;

namespace tamtest
{
SimProcess::SimProcess(const std::string& link, const std::vector<std::string>& args) : m_link(link)
{
    std::vector<std::string> all = {TAM_BIN_DIR "/tamsim", "--link", link};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, which must stay unchanged until the spawn.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
}

SimProcess::~SimProcess()
{
    if (m_pid <= 0)
        return;
    // a frozen simulator takes its SIGTERM only once it runs again
    ::kill(m_pid, SIGCONT);
    ::kill(m_pid, SIGTERM);
    if (!WaitUntil([&] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; }, std::chrono::seconds(3)))
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool SimProcess::Up() const
{
    return m_pid > 0 && WaitUntil([&] { return std::filesystem::exists(m_link); }, std::chrono::seconds(10));
}

// A process ended by the signal is collected only in the destructor, so its pid stays reserved
// until then.
void SimProcess::Signal(int sig) const
{
    if (m_pid > 0)
        ::kill(m_pid, sig);
}
} // namespace tamtest
