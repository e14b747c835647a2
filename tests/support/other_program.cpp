/*
 * Forks child processes that act as clients of the tool's Unix socket while the test process goes
 * on running its event loop. A child writes its results to a pipe and exits; the parent keeps the
 * pid and the pipe's read end. Finished() can be polled: it first collects the ended child, then
 * reads the results, which the getters hold from then on. Destroying the object earlier kills the
 * child.
 */
#include "tests/support/other_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/wait.h"

namespace tamtest
{
namespace
{
// Only plain calls from here on: the child of a threaded process.
int connectTo(const char* path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // a tool that takes no connection does not hold the sender for ever
    timeval t{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path, sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeAll(int fd, const void* data, size_t n)
{
    (void)!::write(fd, data, n);
}

// True once the child is collected or when there was none; waitpid gives 0 while it still runs.
// The pid then becomes -1, so that a later stop() cannot signal a process that has been given the
// same number.
bool reap(pid_t& pid)
{
    if (pid <= 0)
        return true;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid)
        return false;
    pid = -1;
    return true;
}

void stop(pid_t& pid, int& pipe)
{
    if (pid > 0)
    {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
    if (pipe >= 0)
        ::close(pipe);
    pipe = -1;
}
} // namespace

std::string RequestChannel()
{
    const char* p = std::getenv("TAMSIO_EVENTS");
    return p ? p : "";
}

RequestSender::RequestSender(const std::string& channel, const std::string& line, int count)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0)
    {
        ::close(fds[0]);
        // Taken, refused and unanswered, in the order in which Finished() reads them. Replies '1'
        // and '0' and one failed connection give {1, 1, 1}.
        int counts[3] = {0, 0, 0};
        for (int i = 0; i < count; ++i)
        {
            const int fd = connectTo(channel.c_str());
            char reply = 0;
            if (fd >= 0 && ::write(fd, line.data(), line.size()) == (ssize_t)line.size() &&
                ::read(fd, &reply, 1) == 1 && (reply == '1' || reply == '0'))
                ++counts[reply == '1' ? 0 : 1];
            else
                ++counts[2];
            if (fd >= 0)
                ::close(fd);
        }
        writeAll(fds[1], counts, sizeof counts);
        ::_exit(0);
    }
    ::close(fds[1]);
    m_pipe = fds[0];
}

RequestSender::~RequestSender()
{
    stop(m_pid, m_pipe);
}

bool RequestSender::Finished()
{
    if (m_pipe < 0)
        return true;
    // The child writes before it ends, so after this the read finds the counts or the end of the
    // pipe and does not block. A child that died early leaves the counts at 0.
    if (!reap(m_pid))
        return false;
    int counts[3] = {0, 0, 0};
    if (::read(m_pipe, counts, sizeof counts) == (ssize_t)sizeof counts)
    {
        m_taken = counts[0];
        m_refused = counts[1];
        m_unanswered = counts[2];
    }
    ::close(m_pipe);
    m_pipe = -1;
    return true;
}

int SendRequest(const std::string& line, const std::function<void()>& pump)
{
    const std::string channel = RequestChannel();
    if (channel.empty())
        return -1;
    RequestSender s(channel, line, 1);
    if (!WaitUntil([&] { return s.Finished(); }, std::chrono::seconds(10), pump))
        return -1;
    // the request taken is carried out from the event loop
    if (pump)
        pump();
    // An unanswered request and a child that never reported both leave taken and refused at 0,
    // which gives -1.
    return s.taken() == 1 ? 1 : s.refused() == 1 ? 0 : -1;
}

SilentConnections::SilentConnections(const std::string& channel, int count, std::chrono::milliseconds limit)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0)
    {
        ::close(fds[0]);
        std::vector<pollfd> open;
        for (int i = 0; i < count; ++i)
        {
            const int fd = connectTo(channel.c_str());
            if (fd >= 0)
                open.push_back({fd, POLLIN, 0});
        }
        // This byte precedes the count in the pipe, and the parent has to read the two in that
        // order.
        writeAll(fds[1], "o", 1);
        const auto end = std::chrono::steady_clock::now() + limit;
        int closed = 0;
        while (!open.empty() && std::chrono::steady_clock::now() < end)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            // At least 1 ms, since the limit may pass after the loop's check and a negative
            // timeout would let poll wait without end.
            if (::poll(open.data(), open.size(), (int)std::max<long long>(1, left.count())) <= 0)
                continue;
            for (size_t i = 0; i < open.size();)
            {
                char buf[16];
                // a refusal ("0") or nothing, then the end of the connection
                if (open[i].revents && ::recv(open[i].fd, buf, sizeof buf, MSG_DONTWAIT) <= 0)
                {
                    ::close(open[i].fd);
                    // The last entry takes the freed place with its revents intact, and i stays so
                    // that it is looked at next: closing a in {a, b, c} leaves {c, b} with c due.
                    open[i] = open.back();
                    open.pop_back();
                    ++closed;
                    continue;
                }
                open[i].revents = 0;
                ++i;
            }
        }
        writeAll(fds[1], &closed, sizeof closed);
        ::_exit(0);
    }
    ::close(fds[1]);
    m_pipe = fds[0];
}

SilentConnections::~SilentConnections()
{
    stop(m_pid, m_pipe);
}

bool SilentConnections::Opened()
{
    if (m_opened || m_pipe < 0)
        return m_opened;
    pollfd p{m_pipe, POLLIN, 0};
    char c = 0;
    if (::poll(&p, 1, 0) == 1 && ::read(m_pipe, &c, 1) == 1 && c == 'o')
        m_opened = true;
    return m_opened;
}

bool SilentConnections::Finished()
{
    if (m_pipe < 0)
        return true;
    if (!reap(m_pid))
        return false;
    char c = 0;
    // When Opened() has not read the 'o', it still lies ahead of the count and would otherwise be
    // taken as the first byte of the int.
    if (!m_opened && ::read(m_pipe, &c, 1) == 1)
        m_opened = c == 'o';
    int closed = -1;
    if (::read(m_pipe, &closed, sizeof closed) == (ssize_t)sizeof closed)
        m_closed = closed;
    ::close(m_pipe);
    m_pipe = -1;
    return true;
}
} // namespace tamtest
