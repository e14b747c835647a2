// The simulator on a pseudo-terminal, talked to by a plain termios client.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    int fd() const { return fd_; }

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

// A stopped controller is a pulled cable: the tool's end hangs up and the name is gone. While the
// stopped server lives, no other pseudo-terminal comes back under that name, so a tool that still
// tries it cannot reach a controller that is not its own (tests run side by side).
TEST(Pty, AStoppedTerminalHangsUpAndItsNameIsNotGivenOutAgain)
{
    sim::PtyServer first;
    ASSERT_TRUE(first.start()) << first.error();
    const std::string name = first.device_path();
    {
        // the tool's end lets go once it sees the hang-up, as the driver does
        Client tool(name);
        ASSERT_TRUE(tool.ok());
        first.stop();
        pollfd p{tool.fd(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 1000), 1);
        EXPECT_TRUE(p.revents & POLLHUP);
    }
    struct stat st
    {
    };
    EXPECT_NE(::stat(name.c_str(), &st), 0) << name << " is still there";

    std::vector<std::unique_ptr<sim::PtyServer>> others;
    for (int i = 0; i < 4; ++i)
    {
        others.push_back(std::make_unique<sim::PtyServer>());
        ASSERT_TRUE(others.back()->start()) << others.back()->error();
        EXPECT_NE(others.back()->device_path(), name);
    }
    // started again, it has a terminal of its own
    ASSERT_TRUE(first.start()) << first.error();
    Client again(first.device_path());
    again.configure(B9600, false);
    EXPECT_EQ(again.transact("102", 1000ms), "102010490\r");
}

// `tamsim --line-faults` as a long run against the tool starts it: the faults come one by one,
// each named, and the controller answers again after each, also after its line was dead.
TEST(Pty, TheProgramsLineFaultsComeNamedAndTheControllerAnswersBetweenThem)
{
    char dir[] = "/tmp/tamsim_faults_XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/qmc400", err = std::string(dir) + "/err";
    std::vector<std::string> args{
        TAM_BIN_DIR "/tamsim", "--link", link, "--line-faults", "0.3", "--seed", "7"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    struct stat st
    {
    };
    for (int i = 0; i < 200 && ::stat(link.c_str(), &st) != 0; ++i)
        ::usleep(20'000);

    int right = 0, wrong = 0, right_after_dead = 0;
    bool dead_seen = false;
    {
        Client c(link);
        ASSERT_TRUE(c.ok());
        c.configure(B9600, true);
        const auto until = std::chrono::steady_clock::now() + 8s;
        while (std::chrono::steady_clock::now() < until)
        {
            const bool ok = c.transact("102", 400ms) == "102010490\r";
            ok ? ++right : ++wrong;
            std::ifstream in(err);
            std::stringstream text;
            text << in.rdbuf();
            dead_seen |= text.str().find("the line is alive again") != std::string::npos;
            if (ok && dead_seen)
                ++right_after_dead;
        }
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    std::filesystem::remove_all(dir);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(log.find("tamsim: a line fault about every 0.3 s, seed 7\n"), std::string::npos) << log;
    int named = 0;
    for (std::size_t p = log.find("tamsim: line fault: "); p != std::string::npos;
         p = log.find("tamsim: line fault: ", p + 1))
        ++named;
    EXPECT_GE(named, 5) << log;
    EXPECT_GT(wrong, 0) << log;
    EXPECT_GT(right, wrong / 4) << log;
    EXPECT_TRUE(dead_seen) << log;
    EXPECT_GT(right_after_dead, 0) << log;
}

} // namespace
