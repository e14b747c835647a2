// The far end of the line in the driver tests: a pseudo-terminal whose slave the driver opens and
// whose master the test reads and writes. Every wait is bounded.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

class PtyPeer
{
public:
    PtyPeer()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        char name[128];
        if (ptsname_r(master_, name, sizeof name) != 0)
            throw std::runtime_error("no pseudo-terminal name");
        path_ = name;
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        // A slave descriptor of our own, opened before the driver's: it shows when input has
        // reached the line, without taking it away from the driver.
        watch_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (watch_ < 0)
            throw std::runtime_error("no pseudo-terminal slave");
    }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;
    ~PtyPeer()
    {
        closeMaster();
        if (watch_ >= 0)
            ::close(watch_);
    }

    const std::string& path() const { return path_; }
    int master() const { return master_; }

    void closeMaster()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    // Writes everything to the driver's side; false when the line did not take it in time.
    bool send(std::string_view data, int timeoutMs = 2000)
    {
        const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
        std::size_t done = 0;
        while (done < data.size())
        {
            const ssize_t n = ::write(master_, data.data() + done, data.size() - done);
            if (n > 0)
            {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (!waitFor(master_, POLLOUT, deadline))
                return false;
        }
        return true;
    }

    // Reads what the driver wrote until count bytes are there or the time is up.
    std::string receive(std::size_t count, int timeoutMs = 2000)
    {
        const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string got;
        while (got.size() < count)
        {
            char chunk[4096];
            const std::size_t want = std::min(sizeof chunk, count - got.size());
            const ssize_t n = ::read(master_, chunk, want);
            if (n > 0)
            {
                got.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
            if (!waitFor(master_, POLLIN, deadline))
                break;
        }
        return got;
    }

    // Waits until at least count bytes wait on the driver's side of the line.
    bool waitInput(std::size_t count, int timeoutMs = 2000)
    {
        const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            int queued = 0;
            if (ioctl(watch_, FIONREAD, &queued) == 0 && queued >= static_cast<int>(count))
                return true;
            if (clock::now() >= deadline)
                return false;
            // The bytes travel from master to slave on a kernel work queue; poll says when the
            // first arrive, the loop covers the rest.
            pollfd p{watch_, POLLIN, 0};
            ::poll(&p, 1, 1);
        }
    }

private:
    using clock = std::chrono::steady_clock;

    static bool waitFor(int fd, short events, clock::time_point deadline)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        return ::poll(&p, 1, static_cast<int>(left)) > 0 && (p.revents & events);
    }

    int master_ = -1;
    int watch_ = -1;
    std::string path_;
};
