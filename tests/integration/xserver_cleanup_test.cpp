// The X server and the window manager of a case go with it, however the test executable ends: a
// case that passes or fails, one that leaves without its destructors (_Exit, abort), and the whole
// executable killed as CTest kills it at its time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/child.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

using namespace std::chrono_literals;

namespace
{
const char* kEndVar = "TAM_XSERVER_END";
const char* kPidsVar = "TAM_XSERVER_PIDS";

// Running, not a zombie waiting for init to reap it.
bool running(pid_t pid)
{
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}
} // namespace

// Run only from the case below, in an executable of its own: it holds a server with its window
// manager and ends as TAM_XSERVER_END says.
TEST(DISABLED_XServerHeld, EndsAsItIsTold)
{
    TAM_IN_CHILD(
        []
        {
            tamtest::XServer x;
            CHILD_CHECK(1, x.ok());
            const char* pids = std::getenv(kPidsVar);
            CHILD_CHECK(2, pids != nullptr);
            {
                std::ofstream out(std::string(pids) + ".part");
                out << x.server_pid() << ' ' << x.wm_pid() << ' ' << x.display().substr(1) << '\n';
            }
            std::rename((std::string(pids) + ".part").c_str(), pids);
            // the case below takes the file away once it has seen both running
            CHILD_CHECK(3, tamtest::WaitUntil([&] { return ::access(pids, F_OK) != 0; }, 30s));
            const std::string end = std::getenv(kEndVar) ? std::getenv(kEndVar) : "";
            if (end == "exit")
                std::_Exit(0);
            if (end == "abort")
                std::abort();
            if (end == "hold")
                std::this_thread::sleep_for(60s);
            CHILD_CHECK(4, end != "fail");
            return 0;
        });
}

TEST(XServerCleanup, NoServerOrWindowManagerOutlivesTheTestExecutable)
{
    if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::access("/usr/bin/twm", X_OK) != 0)
        GTEST_SKIP() << "Xvfb or twm is not installed (bash scripts/setup deps installs them)";
    for (const char* end : {"return", "fail", "exit", "abort", "hold"})
    {
        SCOPED_TRACE(end);
        const std::string pids = "/tmp/tam_xserver_pids_" + std::to_string(::getpid());
        ::unlink(pids.c_str());
        const pid_t exe = ::fork();
        if (exe == 0)
        {
            ::setenv(kEndVar, end, 1);
            ::setenv(kPidsVar, pids.c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl("/proc/self/exe", "integration_tests", "--gtest_also_run_disabled_tests",
                    "--gtest_filter=DISABLED_XServerHeld.EndsAsItIsTold", nullptr);
            ::_exit(127);
        }
        ASSERT_GT(exe, 0);
        pid_t server = -1, wm = -1;
        std::string display;
        ASSERT_TRUE(tamtest::WaitUntil(
            [&]
            {
                std::ifstream in(pids);
                return static_cast<bool>(in >> server >> wm >> display);
            },
            30s))
            << "the held case never had its server";
        EXPECT_TRUE(running(server));
        EXPECT_TRUE(running(wm));
        ::unlink(pids.c_str());
        if (std::string(end) == "hold")
            ::kill(exe, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(exe, &status, 0), exe);
        EXPECT_TRUE(tamtest::WaitUntil([&] { return !running(server) && !running(wm); }, 15s))
            << "Xvfb " << server << " or twm " << wm << " is still running";
        // ended by SIGTERM, the server took its display's lock with it
        EXPECT_TRUE(tamtest::WaitUntil(
            [&] { return ::access(("/tmp/.X" + display + "-lock").c_str(), F_OK) != 0; }, 5s));
    }
}
