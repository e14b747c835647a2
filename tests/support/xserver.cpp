#include "tests/support/xserver.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tamtest
{
namespace
{
pid_t spawn(const char* prog, char* const argv[], int keep_fd = -1)
{
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // the server and the window manager end with the case, not with its terminal; and they end
        // when the case's process ends on a path where no destructor runs (an abort, _Exit, a
        // signal, CTest's time-out kill): SIGTERM lets Xvfb take its lock file and socket away
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0)
        {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keep_fd)
                ::close(fd);
        ::execvp(prog, argv);
        ::_exit(127);
    }
    return pid;
}

void stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i)
    {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
        {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

bool installed(const char* prog)
{
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size())
    {
        const size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + prog).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}
} // namespace

XServer::XServer(bool window_manager)
{
    // The case that holds the server ends with the test executable: CTest's time-out kills only
    // that, and a case left running would keep the server (and its display) for ever.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!installed("Xvfb") || (window_manager && !installed("twm")))
    {
        m_error = "Xvfb or twm is not installed (bash scripts/setup deps installs them)";
        return;
    }
    // Xvfb picks a free display itself and writes its number to the pipe once it accepts clients
    int fds[2];
    if (::pipe(fds) != 0)
    {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const std::string fd = std::to_string(fds[1]);
    char* server_argv[] = {const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"),
                           const_cast<char*>(fd.c_str()),  const_cast<char*>("-screen"),
                           const_cast<char*>("0"),         const_cast<char*>("1280x1024x24"),
                           const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),
                           const_cast<char*>("-noreset"),  nullptr};
    m_server = spawn("Xvfb", server_argv, fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until)
    {
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char c;
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty())
    {
        m_error = "Xvfb did not start";
        return;
    }
    m_display = ":" + number;
    ::setenv("DISPLAY", m_display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (window_manager)
    {
        // without RandomPlacement twm waits for a click to place each new window; its default
        // fonts ("variable") come from a package Xvfb does not bring, and without them it exits
        m_rc = "/tmp/tam_twmrc_" + std::to_string(::getpid());
        if (FILE* f = std::fopen(m_rc.c_str(), "w"))
        {
            std::fputs("RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\nDecorateTransients\n", f);
            std::fputs("TitleFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\nResizeFont \"fixed\"\n"
                       "IconManagerFont \"fixed\"\n",
                       f);
            std::fclose(f);
        }
        char* wm_argv[] = {const_cast<char*>("twm"), const_cast<char*>("-f"), const_cast<char*>(m_rc.c_str()),
                           nullptr};
        m_wm = spawn("twm", wm_argv);
        // twm places new windows without asking once it owns the root window's redirection; a
        // short wait for it to take over is enough: it starts in a few milliseconds
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // twm has read its file by now: nothing of it stays in /tmp, whatever way the case ends
        ::unlink(m_rc.c_str());
        m_rc.clear();
        if (::waitpid(m_wm, nullptr, WNOHANG) == m_wm)
        {
            m_wm = -1;
            m_error = "twm did not start";
            return;
        }
    }
    m_ok = true;
}

XServer::~XServer()
{
    stop(m_wm);
    stop(m_server);
    if (!m_rc.empty())
        ::unlink(m_rc.c_str());
}
} // namespace tamtest
