// The simulator on a pseudo-terminal, talked to by a plain termios client.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "sim/pty_server.h"

namespace
{

using namespace std::chrono_literals;

class Client
{
public:
    explicit Client(const std::string& path) { fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK); }
    ~Client()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    // A pseudo-terminal may refuse or drop the parity bit; the speed is what must stick.
    void configure(speed_t speed, bool parity, bool odd = false)
    {
        termios t{};
        ASSERT_EQ(::tcgetattr(fd_, &t), 0);
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD | CSTOPB;
        t.c_cflag &= ~(PARENB | PARODD);
        if (parity)
            t.c_cflag |= PARENB | (odd ? PARODD : 0);
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
        ::tcsetattr(fd_, TCSANOW, &t);
        termios back{};
        ASSERT_EQ(::tcgetattr(fd_, &back), 0);
        ASSERT_EQ(::cfgetospeed(&back), speed);
    }

    std::string transact(const std::string& cmd, std::chrono::milliseconds timeout)
    {
        ::tcflush(fd_, TCIFLUSH);
        const std::string out = cmd + "\r";
        if (::write(fd_, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
            return "write failed";
        std::string in;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (in.empty() || in.back() != '\r')
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0ms)
                break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buf[64];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0)
                in.append(buf, static_cast<std::size_t>(n));
        }
        return in;
    }

private:
    int fd_ = -1;
};

TEST(Pty, PlainTermiosClientTalksToTheController)
{
    sim::PtyServer server;
    ASSERT_TRUE(server.start()) << server.error();
    struct stat st
    {
    };
    ASSERT_EQ(::stat(server.device_path().c_str(), &st), 0);
    {
        Client c(server.device_path());
        ASSERT_TRUE(c.ok());
        c.configure(B9600, true);
        EXPECT_EQ(c.transact("102", 1000ms), "102010490\r");

        // Another rate or parity: the controller hears only garbage.
        c.configure(B19200, true);
        EXPECT_EQ(c.transact("102", 150ms), "");
        c.configure(B9600, true, true);
        EXPECT_EQ(c.transact("102", 150ms), "");
        if (server.parity_detectable())
        {
            c.configure(B9600, false);
            EXPECT_EQ(c.transact("102", 150ms), "");
        }

        // Switch to 38400 as the tool does: ask at 9600, reopen the port at the new rate.
        c.configure(B9600, true);
        EXPECT_EQ(c.transact("1FA2", 1000ms), "1FA0\r");
    }
    Client again(server.device_path());
    ASSERT_TRUE(again.ok());
    again.configure(B38400, true);
    EXPECT_EQ(again.transact("102", 1000ms), "102010490\r");

    bool noise = false;
    for (const auto& e : server.log())
        noise |= e.kind == sim::LogKind::Noise && e.note.find("line 9600 o") != std::string::npos;
    EXPECT_TRUE(noise);

    const auto t0 = std::chrono::steady_clock::now();
    server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 200ms);
    EXPECT_FALSE(server.running());
}

} // namespace
