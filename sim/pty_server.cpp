/*
 * Creates a pseudo-terminal pair and serves the controller on its master side. start() opens the
 * terminal, lends it to a LineServer as its Port and starts that server, which then moves bytes
 * with read() and write() and learns the tool's line settings from peer(). The slave side is held
 * open here as well, because those settings are read through it. stop() ends the server before the
 * descriptors close, then parks the hung-up terminal in dead_ until the next start or destruction.
 */
#include "sim/pty_server.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace sim
{

int speed_to_baud(unsigned speed)
{
    switch (speed)
    {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

// Not a full inverse of speed_to_baud: a rate missing here becomes B9600, so 14400 comes back as
// 9600, whereas an unknown constant gives 0 there.
unsigned baud_to_speed(int baud)
{
    switch (baud)
    {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        return B9600;
    }
}

class PtyServer::Pty : public Port
{
public:
    ~Pty() override { close_all(); }

    bool open(std::string& path, std::string& error)
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0)
            return fail(error, "posix_openpt");
        if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return fail(error, "grantpt/unlockpt");
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) != 0)
            return fail(error, "ptsname_r");
        path = name;
        // Our own handle on the terminal: keeps it alive while the tool closes and reopens the
        // port, and lets us read the settings the tool made.
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (slave_ < 0)
            return fail(error, "open slave");
        termios t{};
        if (::tcgetattr(slave_, &t) == 0)
        {
            ::cfmakeraw(&t);
            // Set after cfmakeraw, which itself clears PARENB. Raw mode keeps the terminal from
            // echoing or translating protocol bytes.
            t.c_cflag |= CLOCAL | CREAD | CSTOPB | PARENB;
            ::cfsetispeed(&t, B19200);
            ::cfsetospeed(&t, B19200);
            ::tcsetattr(slave_, TCSANOW, &t);
            // tcsetattr reports success even if only part of the request took effect, so only
            // reading the flags back shows whether PARENB was kept.
            termios back{};
            parity_ok_ = ::tcgetattr(slave_, &back) == 0 && (back.c_cflag & PARENB);
            // Start as an untouched port: 9600 baud, no parity.
            t.c_cflag &= ~(PARENB | PARODD);
            ::cfsetispeed(&t, B9600);
            ::cfsetospeed(&t, B9600);
            ::tcsetattr(slave_, TCSANOW, &t);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        // Both ends are non-blocking: the drain loop in read() ends once the pipe is empty, and
        // wake() cannot hang on a full one.
        if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0)
            return fail(error, "pipe2");
        return true;
    }

    // Returns the number of bytes read, 0 for a timeout, a wake-up or an interruption, and -1 only
    // when ppoll itself fails. Callers must not take 0 as the end of the line.
    long read(std::uint8_t* buf, std::size_t cap, Clock::time_point deadline) override
    {
        const auto now = Clock::now();
        const auto left = deadline > now ? deadline - now : Clock::duration::zero();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int r = ::ppoll(fds, 2, &ts, nullptr);
        if (r < 0)
            return errno == EINTR ? 0 : -1;
        // Emptying the pipe merges several wake() calls into one early return; a byte left behind
        // would end the next wait at once.
        if (fds[1].revents & POLLIN)
        {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0)
            {
            }
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            return 0;
        const ssize_t n = ::read(master_, buf, cap);
        if (n < 0)
        {
            if (errno == EAGAIN || errno == EINTR)
                return 0;
            // EIO: nobody has the terminal open just now; do not spin on it.
            const auto wait = std::min<long long>(ns, 5'000'000);
            // The pause is the smaller of 5 ms and the time left on entry: 80 ms left gives 5 ms,
            // 2 ms left gives 2 ms.
            timespec pause{0, static_cast<long>(wait)};
            ::nanosleep(&pause, nullptr);
            return 0;
        }
        return static_cast<long>(n);
    }

    void write(const std::uint8_t* buf, std::size_t n) override
    {
        while (n > 0)
        {
            const ssize_t w = ::write(master_, buf, n);
            if (w <= 0)
                return; // the tool does not read: what does not fit is lost, as on a wire
            buf += w;
            n -= static_cast<std::size_t>(w);
        }
    }

    LineSettings peer() override
    {
        termios t{};
        LineSettings s;
        if (::tcgetattr(slave_, &t) != 0)
            return LineSettings{0, '?'};
        s.baud = speed_to_baud(::cfgetospeed(&t));
        if (parity_ok_)
        {
            s.parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 'o' : 'e') : 'n';
        }
        else
        {
            const char own = own_parity_ ? own_parity_() : 'e';
            // Without PARENB only PARODD can be judged. If the controller uses odd and the flag is
            // clear, 'n' makes the mismatch visible; otherwise the controller's own parity is
            // reported, which counts as a match.
            s.parity = (t.c_cflag & PARODD) ? 'o' : (own == 'o' ? 'n' : own);
        }
        return s;
    }

    // Closes the controller's end: the tool's end hangs up and the name leaves /dev/pts. Our own
    // handle on the tool's end stays open, which keeps the terminal's number from being given out
    // again while the tool may still try the old name.
    void hang_up()
    {
        // The -1 left in each closed descriptor keeps close_all() from closing the same number
        // again later.
        for (int* fd : {&master_, &wake_[0], &wake_[1]})
        {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

    bool parity_ok() const { return parity_ok_; }
    void set_own_parity(std::function<char()> f) { own_parity_ = std::move(f); }

    void wake() override
    {
        // Only the arrival of a byte matters, not its value. A failed write on a full pipe can be
        // ignored, since the reader is going to wake anyway.
        const char c = 1;
        [[maybe_unused]] ssize_t r = ::write(wake_[1], &c, 1);
    }

private:
    bool fail(std::string& error, const char* what)
    {
        // The message is built first because closing descriptors may overwrite errno.
        error = std::string(what) + ": " + std::strerror(errno);
        close_all();
        return false;
    }
    void close_all()
    {
        for (int* fd : {&master_, &slave_, &wake_[0], &wake_[1]})
        {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

    int master_ = -1;
    int slave_ = -1;
    bool parity_ok_ = false;
    std::function<char()> own_parity_;
    int wake_[2] = {-1, -1};
};

PtyServer::PtyServer(Model model, LineSettings line) : controller_(std::move(model), line) {}

bool PtyServer::start()
{
    if (server_)
        return true;
    auto pty = std::make_unique<Pty>();
    if (!pty->open(path_, error_))
        return false;
    pty->set_own_parity([this] { return controller_.line().parity; });
    pty_ = std::move(pty);
    // The new terminal was opened while the old one still held its number, so it has a different
    // name. Callers must ask device_path() again after a restart.
    dead_.reset();
    server_ = std::make_unique<LineServer>(controller_, *pty_);
    server_->start();
    return true;
}

void PtyServer::stop()
{
    // The server goes first because it works on *pty_. A second call finds both pointers null and
    // leaves dead_ as it is.
    if (server_)
        server_->stop();
    server_.reset();
    if (pty_)
    {
        pty_->hang_up();
        dead_ = std::move(pty_);
    }
}

PtyServer::~PtyServer()
{
    stop();
    dead_.reset();
}

bool PtyServer::running() const
{
    return server_ && server_->running();
}

bool PtyServer::parity_detectable() const
{
    return pty_ && pty_->parity_ok();
}

} // namespace sim
