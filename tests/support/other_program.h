// Another program of the user talking to the tool's request channel: a second process that
// connects to the socket the tool names in TAMSIO_EVENTS, as any program the user runs would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace tamtest
{
// The channel the tool opened, "" when none.
std::string RequestChannel();

// A second process that sends `count` requests of `line` (its newline included), one after
// another, each on a connection of its own: connect, write, read the answer.
class RequestSender
{
public:
    RequestSender(const std::string& channel, const std::string& line, int count);
    ~RequestSender();
    RequestSender(const RequestSender&) = delete;
    RequestSender& operator=(const RequestSender&) = delete;
    // The process has ended; the counts below hold from then on.
    bool Finished();
    int taken() const { return m_taken; }
    int refused() const { return m_refused; }
    int unanswered() const { return m_unanswered; }

private:
    pid_t m_pid = -1;
    int m_pipe = -1;
    int m_taken = 0, m_refused = 0, m_unanswered = 0;
};

// One request from another program while `pump` runs the tool's events: 1 taken, 0 refused, -1
// when no answer came within 10 s.
int SendRequest(const std::string& line, const std::function<void()>& pump);

// A second process that opens `count` connections, says nothing on any and waits up to `limit`
// for the tool to close each.
class SilentConnections
{
public:
    SilentConnections(const std::string& channel, int count, std::chrono::milliseconds limit);
    ~SilentConnections();
    SilentConnections(const SilentConnections&) = delete;
    SilentConnections& operator=(const SilentConnections&) = delete;
    // All connections are open (the tool has taken each off its queue).
    bool Opened();
    bool Finished();
    // Connections the tool closed within the limit.
    int closed() const { return m_closed; }

private:
    pid_t m_pid = -1;
    int m_pipe = -1;
    bool m_opened = false;
    int m_closed = -1;
};
} // namespace tamtest
