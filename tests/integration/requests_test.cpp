// Requests from other programs under load: a flood of requests while the first one's box is open,
// and connections that never say anything. A second process plays the other program; each case
// runs in seconds.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "integ_env.h"
#include "platform/ui.h"
#include "platform/user_events.h"
#include "tests/support/other_program.h"
#include "tests/support/wait.h"

using namespace integ;
using namespace std::chrono_literals;

namespace
{
int openDescriptors()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd"))
    {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                ++n;
        ::closedir(d);
    }
    return n;
}

const auto pump = [] { gw_process_events(); };

// Without a project each request of the first axis's parameters says so in a box. The first box
// stays open (its own event loop runs) until the other program has sent all its requests: those
// that came meanwhile wait their turn, none opens a box inside the open one, and once the queue
// is full the rest are refused. Afterwards the waiting ones come one by one and the channel takes
// requests again.
int floodWhileABoxIsOpen(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app && app->MainWindow());
    const std::string channel = tamtest::RequestChannel();
    CHILD_CHECK(2, !channel.empty());
    constexpr int kRequests = 300;
    int boxes = 0, depth = 0, deepest = 0;
    bool waited = false;
    tamtest::RequestSender* flood = nullptr;
    pf::set_box_responder(
        [&](const std::string& title, const std::string& text)
        {
            ++boxes;
            deepest = std::max(deepest, ++depth);
            if (title != "Fehler" || text != "Achse oder Projekt nicht vorhanden!")
                std::fprintf(stderr, "box %s: %s\n", title.c_str(), text.c_str());
            // the box's own loop runs the tool's events while it is open
            if (flood && !waited)
                waited = tamtest::WaitUntil([&] { return flood->Finished(); }, 30s, pump);
            --depth;
            return pf::IDOK;
        });
    tamtest::RequestSender sender(channel, "32768\n", kRequests);
    flood = &sender;
    CHILD_CHECK(3, tamtest::WaitUntil([&] { return waited || sender.Finished(); }, 30s, pump));
    CHILD_CHECK(4, waited);
    std::fprintf(stderr, "taken %d, refused %d, unanswered %d\n", sender.taken(), sender.refused(),
                 sender.unanswered());
    CHILD_CHECK(5, sender.unanswered() == 0);
    CHILD_CHECK(6,
                sender.taken() == 1 + pf::USER_EVENT_QUEUE && sender.refused() == kRequests - sender.taken());
    CHILD_CHECK(7, tamtest::WaitUntil([&] { return boxes == sender.taken(); }, 10s, pump));
    CHILD_CHECK(8, deepest == 1);
    // the queue is empty again
    CHILD_CHECK(9, tamtest::SendRequest("32768\n", pump) == 1);
    CHILD_CHECK(10, tamtest::WaitUntil([&] { return boxes == sender.taken() + 1; }, 10s, pump));
    pf::set_box_responder(nullptr);
    return 0;
}

// Connections that never send anything: the tool keeps only a few at once and closes each after a
// short silence, its descriptors stay few, and a request that comes meanwhile is answered at once.
int silentConnections(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app && app->MainWindow());
    const std::string channel = tamtest::RequestChannel();
    CHILD_CHECK(2, !channel.empty());
    std::vector<std::string> boxes;
    pf::set_box_responder(
        [&](const std::string& title, const std::string& text)
        {
            boxes.push_back(title + ": " + text);
            return pf::IDOK;
        });
    const int before = openDescriptors();
    constexpr int kSilent = 200;
    const auto start = std::chrono::steady_clock::now();
    tamtest::SilentConnections silent(channel, kSilent, 10s);
    int most = before;
    auto watch = [&]
    {
        gw_process_events();
        most = std::max(most, openDescriptors());
    };
    CHILD_CHECK(3, tamtest::WaitUntil([&] { return silent.Opened(); }, 10s, watch));
    // a real request among them
    CHILD_CHECK(4, tamtest::SendRequest("32770\n", watch) == 1);
    CHILD_CHECK(5, tamtest::WaitUntil([&] { return boxes.size() == 1; }, 5s, watch));
    CHILD_CHECK(6, boxes[0] == "Fehler: Positionsliste oder Projekt nicht vorhanden!");
    CHILD_CHECK(7, tamtest::WaitUntil([&] { return silent.Finished(); }, 15s, watch));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::fprintf(stderr, "descriptors %d, at most %d; all closed after %lld ms\n", before, most,
                 (long long)took.count());
    CHILD_CHECK(8, silent.closed() == kSilent);
    CHILD_CHECK(9, took < std::chrono::milliseconds(pf::USER_EVENT_SILENCE_MS) + 5s);
    // the request's own connection and the sender's pipe beside the bounded ones
    CHILD_CHECK(10, most <= before + pf::USER_EVENT_CONNECTIONS + 4);
    pf::set_box_responder(nullptr);
    return 0;
}
double cpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Connections that come while the tool has no descriptor left cannot be taken: the tool does not
// wake for them again and again (it used to turn at full speed), and takes them once it can.
int noDescriptorLeft(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app && app->MainWindow());
    const std::string channel = tamtest::RequestChannel();
    CHILD_CHECK(2, !channel.empty());
    std::vector<std::string> boxes;
    pf::set_box_responder(
        [&](const std::string& title, const std::string& text)
        {
            boxes.push_back(title + ": " + text);
            return pf::IDOK;
        });
    constexpr int kSilent = 30;
    tamtest::SilentConnections silent(channel, kSilent, 15s);
    // every descriptor below the limit taken
    rlimit old{};
    CHILD_CHECK(3, ::getrlimit(RLIMIT_NOFILE, &old) == 0);
    int highest = 0;
    if (DIR* d = ::opendir("/proc/self/fd"))
    {
        while (dirent* e = ::readdir(d))
            highest = std::max(highest, std::atoi(e->d_name));
        ::closedir(d);
    }
    rlimit tight = old;
    tight.rlim_cur = rlim_t(highest + 1);
    CHILD_CHECK(4, ::setrlimit(RLIMIT_NOFILE, &tight) == 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(fd);
    const double cpu = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    tamtest::WaitUntil([] { return false; }, 1500ms, pump);
    const double busy = (cpuSeconds() - cpu) /
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int fd : fillers)
        ::close(fd);
    CHILD_CHECK(5, ::setrlimit(RLIMIT_NOFILE, &old) == 0);
    std::fprintf(stderr, "busy %.0f %% of the time without descriptors\n", busy * 100);
    CHILD_CHECK(6, busy < 0.5);
    // descriptors again: a request is answered and the silent connections are closed
    CHILD_CHECK(7, tamtest::SendRequest("32770\n", pump) == 1);
    CHILD_CHECK(8, tamtest::WaitUntil([&] { return boxes.size() == 1; }, 5s, pump));
    CHILD_CHECK(9, tamtest::WaitUntil([&] { return silent.Finished(); }, 15s, pump));
    CHILD_CHECK(10, silent.closed() == kSilent);
    pf::set_box_responder(nullptr);
    return 0;
}
} // namespace

TEST(RequestsFromOtherPrograms, WithNoDescriptorLeftTheToolRestsAndTakesThemLater)
{
    ProgramDir dir("requests_no_fd");
    TAM_IN_CHILD([&] { return noDescriptorLeft(dir); });
}

TEST(RequestsFromOtherPrograms, AFloodWaitsItsTurnWithoutNestingBoxes)
{
    ProgramDir dir("requests_flood");
    TAM_IN_CHILD([&] { return floodWhileABoxIsOpen(dir); });
}

TEST(RequestsFromOtherPrograms, SilentConnectionsAreBoundedAndClosed)
{
    ProgramDir dir("requests_silent");
    TAM_IN_CHILD([&] { return silentConnections(dir); });
}
