#include "platform/user_events.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <deque>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

namespace pf
{
namespace
{

// A request is a handful of digits; a sender that writes more is cut off.
constexpr size_t kMaxRequest = 16;
// how often silent connections are looked for while any is open
constexpr int kSweepMs = 200;
// how long the socket rests when the process has no descriptor left for a new connection
constexpr int kAcceptPauseMs = 200;
// connections taken per wake-up: the rest wait for the next turn of the event loop
constexpr int kAcceptsPerTurn = 8;

using Clock = std::chrono::steady_clock;

struct Client
{
    int fd = -1;
    std::string line;
    Clock::time_point since;
    std::unique_ptr<QSocketNotifier> notifier;
};

struct Channel
{
    int fd = -1;
    std::string path;
    UserEventHandler handler;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> sweeper;
    std::map<int, std::unique_ptr<Client>> clients;
    // notifiers of finished requests, deleted at the next call from another notifier
    std::vector<std::unique_ptr<QSocketNotifier>> retired;
    // requests taken and not yet handed over
    std::deque<long> pending;
};

Channel* g_channel = nullptr;
// the handler runs (a request's box or dialog may be open in it)
bool g_delivering = false;
bool g_drainQueued = false;

// A folder that only this user can enter: owned by the user, no rights for group or others,
// and not a link.
bool private_folder(const std::string& dir)
{
    struct stat st;
    return !dir.empty() && ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

std::string runtime_folder()
{
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && private_folder(x))
        return x;
    // no runtime folder of the session: one of our own under /tmp, made private
    const std::string own = "/tmp/tamsio-" + std::to_string(::getuid());
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return private_folder(own) ? own : std::string();
}

bool same_user(int fd)
{
    struct ucred cred;
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

// The parameter a request names: a decimal number of 32 bits, a minus sign allowed.
std::optional<long> parse(const std::string& line)
{
    std::string t = line;
    while (!t.empty() && (t.back() == '\r' || t.back() == ' '))
        t.pop_back();
    size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (negative)
        i = 1;
    if (i == t.size() || t.size() - i > 10)
        return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i)
    {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<long>(v);
}

void reply(int fd, bool taken)
{
    (void)!::send(fd, taken ? "1\n" : "0\n", 2, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void drop(int fd)
{
    if (!g_channel)
        return;
    auto it = g_channel->clients.find(fd);
    if (it == g_channel->clients.end())
        return;
    // the notifier may be the one calling: it goes once the call is over
    it->second->notifier->setEnabled(false);
    g_channel->retired.push_back(std::move(it->second->notifier));
    ::close(fd);
    g_channel->clients.erase(it);
    if (g_channel->clients.empty() && g_channel->sweeper)
        g_channel->sweeper->stop();
}

// Hands the waiting requests over one by one. A request that comes while the handler is still
// busy with the one before (its box or dialog runs an event loop of its own) is not handed over
// inside it: it waits until the handler has returned.
void drain()
{
    g_drainQueued = false;
    if (g_delivering)
        return;
    g_delivering = true;
    struct Done
    {
        ~Done() { g_delivering = false; }
    } done;
    while (g_channel && !g_channel->pending.empty())
    {
        const long event = g_channel->pending.front();
        g_channel->pending.pop_front();
        if (UserEventHandler h = g_channel->handler)
            h(event);
    }
}

void answer(int fd, const std::string& line)
{
    const std::optional<long> event = parse(line);
    const bool taken = event && g_channel && g_channel->handler &&
                       g_channel->pending.size() < static_cast<size_t>(USER_EVENT_QUEUE);
    reply(fd, taken);
    drop(fd);
    if (!taken)
        return;
    g_channel->pending.push_back(*event);
    // delivered from the event loop, not from inside the notifier: the request may open a
    // modal dialog
    if (!g_drainQueued)
    {
        g_drainQueued = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { drain(); }, Qt::QueuedConnection);
    }
}

void readable(int fd)
{
    if (!g_channel || !g_channel->clients.count(fd))
        return;
    g_channel->retired.clear();
    Client& c = *g_channel->clients[fd];
    char buf[64];
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n <= 0)
    {
        // the sender is done: what it wrote is its request
        if (c.line.empty())
            drop(fd);
        else
            answer(fd, c.line);
        return;
    }
    for (ssize_t i = 0; i < n; ++i)
    {
        if (buf[i] == '\n')
        {
            answer(fd, c.line);
            return;
        }
        c.line += buf[i];
        if (c.line.size() > kMaxRequest)
        {
            reply(fd, false);
            drop(fd);
            return;
        }
    }
}

// Connections that said nothing for too long are closed with a refusal.
void sweep_silent()
{
    if (!g_channel)
        return;
    const Clock::time_point limit = Clock::now() - std::chrono::milliseconds(USER_EVENT_SILENCE_MS);
    std::vector<int> silent;
    for (const auto& [fd, c] : g_channel->clients)
        if (c->since <= limit)
            silent.push_back(fd);
    for (int fd : silent)
    {
        reply(fd, false);
        drop(fd);
    }
}

// The connection held longest is closed with a refusal (a sender writes its line at once, so the
// oldest is the one most likely to be idle).
void drop_oldest()
{
    if (!g_channel || g_channel->clients.empty())
        return;
    auto oldest = g_channel->clients.begin();
    for (auto it = g_channel->clients.begin(); it != g_channel->clients.end(); ++it)
        if (it->second->since < oldest->second->since)
            oldest = it;
    const int fd = oldest->first;
    reply(fd, false);
    drop(fd);
}

void incoming()
{
    if (!g_channel)
        return;
    g_channel->retired.clear();
    for (int turn = 0; turn < kAcceptsPerTurn && g_channel; ++turn)
    {
        const int fd = ::accept4(g_channel->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            {
                // no descriptor left: one of ours makes room, or, holding none, the socket rests a
                // while (the connection stays queued and would wake us again at once)
                if (!g_channel->clients.empty())
                {
                    drop_oldest();
                    continue;
                }
                g_channel->notifier->setEnabled(false);
                QTimer::singleShot(kAcceptPauseMs, g_channel->notifier.get(),
                                   []
                                   {
                                       if (g_channel)
                                           g_channel->notifier->setEnabled(true);
                                   });
            }
            return;
        }
        if (!same_user(fd))
        {
            ::close(fd);
            continue;
        }
        if (g_channel->clients.size() >= static_cast<size_t>(USER_EVENT_CONNECTIONS))
            drop_oldest();
        auto c = std::make_unique<Client>();
        c->fd = fd;
        c->since = Clock::now();
        c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(c->notifier.get(), &QSocketNotifier::activated, [fd] { readable(fd); });
        g_channel->clients[fd] = std::move(c);
        if (!g_channel->sweeper->isActive())
            g_channel->sweeper->start();
        // what the sender wrote before we took it is answered now
        readable(fd);
    }
}

// Sockets that processes which ended without closing theirs left in the folder.
void sweep(const std::string& dir)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* e = ::readdir(d))
    {
        const std::string name = e->d_name;
        const std::string head = "tamsio-", tail = ".events";
        if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        const pid_t pid = (pid_t)std::atol(digits.c_str());
        struct stat st;
        const std::string path = dir + "/" + name;
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH && ::lstat(path.c_str(), &st) == 0 &&
            S_ISSOCK(st.st_mode) && st.st_uid == ::getuid())
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

} // namespace

std::string open_user_event_channel(UserEventHandler handler)
{
    if (g_channel)
    {
        g_channel->handler = std::move(handler);
        return g_channel->path;
    }
    if (!QCoreApplication::instance())
        return {};
    const std::string dir = runtime_folder();
    if (dir.empty())
        return {};
    sweep(dir);
    const std::string path = dir + "/tamsio-" + std::to_string(::getpid()) + ".events";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return {};
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    // a socket left behind by an earlier process of the same number
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0)
    {
        std::fprintf(stderr, "user events: %s: %s\n", path.c_str(), std::strerror(errno));
        ::close(fd);
        ::unlink(path.c_str());
        return {};
    }
    g_channel = new Channel;
    g_channel->fd = fd;
    g_channel->path = path;
    g_channel->handler = std::move(handler);
    g_channel->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(g_channel->notifier.get(), &QSocketNotifier::activated, [] { incoming(); });
    g_channel->sweeper = std::make_unique<QTimer>();
    g_channel->sweeper->setInterval(kSweepMs);
    QObject::connect(g_channel->sweeper.get(), &QTimer::timeout, [] { sweep_silent(); });
    ::setenv("TAMSIO_EVENTS", path.c_str(), 1);
    // an ordinary exit takes the socket away too (the kit may be gone by then: only the file)
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        std::atexit(
            []
            {
                if (g_channel)
                    ::unlink(g_channel->path.c_str());
            });
    }
    return path;
}

void close_user_event_channel()
{
    Channel* c = g_channel;
    if (!c)
        return;
    g_channel = nullptr;
    for (auto& [fd, client] : c->clients)
    {
        client->notifier.reset();
        ::close(fd);
    }
    c->sweeper.reset();
    c->notifier.reset();
    ::close(c->fd);
    ::unlink(c->path.c_str());
    ::unsetenv("TAMSIO_EVENTS");
    delete c;
}

std::string user_event_channel_path()
{
    return g_channel ? g_channel->path : std::string();
}

} // namespace pf
