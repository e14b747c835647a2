#include "serial_line.h"

#include "lnkdrv.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lnkdrv
{
namespace
{

// poll() takes an int of milliseconds; round up so that a wait never ends before its deadline.
int pollMilliseconds(Clock::time_point deadline)
{
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

} // namespace

SerialLine::~SerialLine()
{
    close();
}

int SerialLine::open(const std::string& path, const LineSettings& settings, int& error)
{
    close();
    error = 0;
    lost_ = 0;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        error = errno;
        return openResultFor(error);
    }
    if (!isatty(fd))
    {
        error = errno;
        ::close(fd);
        return LNK_OPEN_NOT_A_SERIAL_LINE;
    }
    // Another serial program that locks the device has it: the two would take each other's bytes.
    // (Root passes the exclusive mode below, so the lock is what keeps two programs apart then.)
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    {
        error = EBUSY;
        ::close(fd);
        return LNK_OPEN_IN_USE;
    }
    fd_ = fd;
    decoder_.reset();
    held_.clear();
    const int applied = apply(settings);
    if (applied != 0)
    {
        error = errno;
        ::close(fd_);
        fd_ = -1;
        return applied;
    }
    // Keep other programs off the line while it is ours; raise DTR and RTS for devices that want
    // them (a pseudo-terminal has no modem lines, hence no check).
    ioctl(fd_, TIOCEXCL);
    int modemLines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd_, TIOCMBIS, &modemLines);
    tcflush(fd_, TCIOFLUSH);
    return 0;
}

int SerialLine::apply(const LineSettings& settings)
{
    if (fd_ < 0)
        return LNK_OPEN_SETTINGS_REFUSED;
    termios t{};
    if (tcgetattr(fd_, &t) != 0)
        return LNK_OPEN_SETTINGS_REFUSED;
    if (!buildTermios(settings, t))
        return LNK_OPEN_SETTINGS_REFUSED;
    drainOutput();
    // A pseudo-terminal refuses a change of parity alone (EINVAL): what counts is the check below.
    if (tcsetattr(fd_, TCSANOW, &t) != 0 && errno != EINVAL)
        return LNK_OPEN_SETTINGS_REFUSED;
    // tcsetattr succeeds when any part was taken; the rate at least must be the one asked for.
    // (A pseudo-terminal keeps the rate but always runs 8 bits without parity.)
    termios check{};
    if (tcgetattr(fd_, &check) != 0 || cfgetospeed(&check) != cfgetospeed(&t) ||
        cfgetispeed(&check) != cfgetispeed(&t))
        return LNK_OPEN_SETTINGS_REFUSED;
    baud_ = settings.baud;
    return 0;
}

int SerialLine::close()
{
    if (fd_ < 0)
        return 0;
    drainOutput();
    // Whatever is still queued now would make close() wait up to the driver's closing time.
    tcflush(fd_, TCOFLUSH);
    ioctl(fd_, TIOCNXCL);
    const int result = ::close(fd_);
    fd_ = -1;
    decoder_.reset();
    held_.clear();
    return result == 0 ? 0 : -1;
}

std::size_t SerialLine::discardInput()
{
    std::size_t dropped = held_.size();
    held_.clear();
    if (fd_ < 0)
        return dropped;
    // Read rather than only flush, so the count of stale bytes can be logged.
    std::uint8_t chunk[512];
    bool any = false;
    for (int rounds = 0; rounds < 64; ++rounds)
    {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n <= 0)
            break;
        any = true;
        for (ssize_t i = 0; i < n; ++i)
        {
            RxByte b;
            if (decoder_.feed(chunk[i], b))
                ++dropped;
        }
    }
    // Nothing was there: the flush would cost a system call on every command for nothing.
    if (any)
        tcflush(fd_, TCIFLUSH);
    decoder_.reset();
    return dropped;
}

int SerialLine::write(const std::uint8_t* data, std::size_t n, Clock::duration stall, std::size_t& written)
{
    written = 0;
    if (fd_ < 0)
        return -2;
    while (written < n)
    {
        const ssize_t k = ::write(fd_, data + written, n - written);
        if (k > 0)
        {
            written += static_cast<std::size_t>(k);
            continue;
        }
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        {
            lose(errno);
            return -2;
        }
        // The line takes nothing at the moment: wait until it does, but not longer than stall.
        const auto deadline = Clock::now() + stall;
        for (;;)
        {
            pollfd p{fd_, POLLOUT, 0};
            const int r = ::poll(&p, 1, pollMilliseconds(deadline));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
            {
                lose(errno);
                return -2;
            }
            if (r == 0)
                return -1;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            {
                lose(EIO);
                return -2;
            }
            break;
        }
    }
    return 0;
}

Wait SerialLine::next(RxByte& out, Clock::time_point deadline)
{
    for (;;)
    {
        if (!held_.empty())
        {
            out = held_.front();
            held_.pop_front();
            return Wait::Byte;
        }
        if (fd_ < 0)
            return Wait::Lost;
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, pollMilliseconds(deadline));
        if (r < 0)
        {
            if (errno == EINTR)
                continue;
            return lose(errno);
        }
        if (r == 0)
            return Wait::TimedOut;
        if (!(p.revents & POLLIN))
            return lose(EIO); // hang-up or error without data
        std::uint8_t chunk[512];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0)
        {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return lose(errno);
        }
        if (n == 0)
            return lose(EIO); // end of file: the device or the peer went away
        for (ssize_t i = 0; i < n; ++i)
        {
            RxByte b;
            if (decoder_.feed(chunk[i], b))
                held_.push_back(b);
        }
        // A chunk that ended inside an error mark yields nothing yet: poll again.
    }
}

Wait SerialLine::lose(int error)
{
    // A pulled adapter keeps its device number while anyone holds it open, so its next plug-in
    // would come back under another name: let go at once. Nothing queued can go out any more.
    if (fd_ >= 0)
    {
        tcflush(fd_, TCIOFLUSH);
        ::close(fd_);
        fd_ = -1;
    }
    decoder_.reset();
    held_.clear();
    lost_ = error != 0 ? error : EIO;
    return Wait::Lost;
}

int SerialLine::takeLost()
{
    const int e = lost_;
    lost_ = 0;
    return e;
}

void SerialLine::drainOutput()
{
    if (fd_ < 0)
        return;
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0)
        return;
    // The line needs this long for what is queued; a device that does not send it by then (a
    // stalled or vanished adapter) would otherwise hold close() for half a minute.
    const auto deadline = Clock::now() + std::chrono::milliseconds(
                                             lineMilliseconds(static_cast<std::size_t>(queued), baud_) + 100);
    while (Clock::now() < deadline)
    {
        if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0)
            return;
        ::poll(nullptr, 0, 2);
    }
    tcflush(fd_, TCOFLUSH);
}

} // namespace lnkdrv
