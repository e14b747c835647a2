// The tool among what a window manager and the desktop do to it every day: started, left with
// File > Exit and started again, its windows iconified and given back.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gw/gwgeom.h"
#include "gw/gwprofile.h"
#include "integ_env.h"
#include "tests/support/xserver.h"

extern char** environ;

using namespace integ;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{
// What a shell command prints, its last line break taken off.
std::string desktopShell(const std::string& cmd)
{
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r"))
    {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The program of `dir` started as a user starts it, on the display of the environment; left with
// File > Exit chosen by its access keys once its main window is on screen. Its exit code, or -1
// when its window never came or it did not end.
int startAndExit(const ProgramDir& dir)
{
    const std::string program = dir.program().string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    // the main window: the tool's large window named Tamsio (xdotool matches names without regard
    // to case, and a small window of the start-up carries the program's name too)
    const std::string search = "for w in $(xdotool search --onlyvisible --pid " + std::to_string(pid) +
                               " --name '^Tamsio$' 2>/dev/null); do eval $(xdotool getwindowgeometry --shell $w);"
                               " [ \"$WIDTH\" -gt 300 ] && echo $w; done 2>/dev/null";
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i)
    {
        std::this_thread::sleep_for(100ms);
        window = desktopShell(search);
        window = window.substr(0, window.find('\n'));
    }
    int status = 0;
    for (int attempt = 0; !window.empty() && attempt < 5; ++attempt)
    {
        // one call each: a key in a chain of xdotool would go to the window as a sent event
        std::system(("xdotool windowfocus --sync " + window + " >/dev/null 2>&1").c_str());
        std::system("xdotool key alt+f >/dev/null 2>&1");
        std::this_thread::sleep_for(300ms);
        std::system("xdotool key x >/dev/null 2>&1");
        for (int i = 0; i < 30; ++i)
        {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(100ms);
        }
    }
    std::fprintf(stderr, "%s\n", window.empty() ? "the main window did not come" : "File > Exit did not end it");
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

GwRectangle storedRect(const ProgramDir& dir)
{
    GwProfile p((dir / "tamsio.ini").string().c_str());
    p.set_section("TAMSIO");
    return p.value("window_rect").to_rectangle();
}

std::string rectText(const GwRectangle& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The rectangle kept at the exit is the window's outer one, and the next start brings the window
// back with it: start after start the window stays where it was, whole on the screen, also when
// the rectangle came from a larger screen.
int keepsItsPlace(const ProgramDir& dir)
{
            tamtest::XServer x;
            CHILD_CHECK(1, x.ok());
            fs::copy_file(fs::path(TAM_BIN_DIR) / "tamsio", dir.program());
            // the screen of the X server the cases get
            const GwRectangle screen(0, 0, 1280, 1024);
            auto inside = [&](const GwRectangle& r)
            {
                return r.width() > 0 && r.height() > 0 && r.x() >= screen.x() && r.y() >= screen.y() &&
                       r.right() <= screen.right() && r.bottom() <= screen.bottom();
            };
            struct Case
            {
                GwRectangle stored; // as a former run left it
                bool same;          // it fits the screen: the window comes back exactly so
            };
            const Case cases[] = {{GwRectangle(200, 150, 860, 600), true},
                                  {GwRectangle(0, 0, 1000, 700), true},
                                  {GwRectangle(1500, 1100, 900, 700), false},
                                  {GwRectangle(-400, -300, 2560, 1600), false}};
            // the first start writes the settings file the later ones read
            CHILD_CHECK(2, startAndExit(dir) == 0 && fs::exists(dir / "tamsio.ini"));
            int n = 0;
            for (const Case& c : cases)
            {
                ++n;
                {
                    GwProfile p((dir / "tamsio.ini").string().c_str());
                    CHILD_CHECK(10 * n, p.load() && p.set_section("TAMSIO") &&
                                            p.set_value("window_rect", c.stored) && p.save());
                }
                GwRectangle first;
                for (int start = 0; start < 3; ++start)
                {
                    const int rc = startAndExit(dir);
                    const GwRectangle r = storedRect(dir);
                    std::fprintf(stderr, "case %d start %d: exit %d, stored %s\n", n, start, rc, rectText(r).c_str());
                    CHILD_CHECK(10 * n + 1, rc == 0);
                    CHILD_CHECK(10 * n + 2, inside(r));
                    if (start == 0)
                    {
                        first = r;
                        CHILD_CHECK(10 * n + 3, !c.same || rectText(r) == rectText(c.stored));
                    }
                    CHILD_CHECK(10 * n + 4, rectText(r) == rectText(first));
                }
            }
            return 0;
}
} // namespace

TEST(RealXServer, MainWindowKeepsItsPlaceOverRestarts)
{
    ProgramDir dir("xserver_restarts");
    TAM_IN_CHILD([&] { return keepsItsPlace(dir); });
}
