// The link against the simulated controller on a pseudo-terminal, and a scripted line for the
// reply forms the controller never sends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "gw/gwtest.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "sim/pty_server.h"
#include "tests/support/sim_link.h"
#include "tests/support/wait_events.h"

namespace linktest
{
using namespace std::chrono_literals;

inline std::string write_ini(const std::string& name, const std::string& body)
{
    // named after the process too: cases of this program run side by side
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << body;
    return path;
}

// The description files of the link's tests (loaded once, on first use).
void use_link_files();
// Texts of the link by their numbers, so tests can find them in the boxes.
// isMessageShown: stands in for the text service's "a box is open" (null: the link's own count).
void install_texts(int (*isMessageShown)() = nullptr);
// The last command the link handed to the main window to run later (0: none).
extern std::atomic<int> g_deferred;

class SimLink : public ::testing::Test
{
protected:
    explicit SimLink(sim::Model m = sim::Model{}, sim::LineSettings line = {9600, 'e'})
        : sim(std::move(m), line)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.error();
        gwtest::reset();
        install_texts();
    }
    void TearDown() override
    {
        go_offline();
        sim.stop();
        gwtest::reset();
    }

    std::string ini(long baud = 38400, const std::string& extra = "")
    {
        return write_ini("link_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".ini",
                         "[ONLINE]\r\nport=" + sim.device_path() + "\r\nbaud=" + std::to_string(baud) +
                             "\r\nparity=e\r\n" + extra);
    }

    // Goes online with the given settings; the driver's time-outs are then short.
    int go_online(long baud = 38400, const std::string& extra = "")
    {
        return simlink::goOnline(online, ini(baud, extra));
    }

    void short_timeouts(long ms = 150) { simlink::shortTimeouts(online, ms); }

    void go_offline() { simlink::goOffline(online); }

    PDCcKAchsenSteuern* domain() { return online->Domain(); }
    std::vector<std::string> commands() { return sim.controller().commands(); }
    std::string last_command()
    {
        auto c = commands();
        return c.empty() ? std::string() : c.back();
    }
    // The controller's model changed as the case needs it.
    template <class F> void edit_model(F change)
    {
        sim.controller().with_model(
            [&](sim::Model& m)
            {
                change(m);
                return 0;
            });
    }
    // A command of exactly this text reached the controller within the limit.
    bool saw_command(const std::string& text, std::chrono::milliseconds limit = 2000ms)
    {
        return sim.controller().wait_for_command(text, limit);
    }
    void quiet()
    {
        domain()->SetReportErrors(0);
        domain()->SetReportTimeouts(0);
    }

    sim::PtyServer sim;
    OOnline* online = nullptr;
};

// A line whose replies the test writes: every command is kept, every read takes the next reply.
struct ScriptedLine
{
    struct Reply
    {
        std::string text;
        int result = 0;
    };
    static std::deque<Reply>& replies()
    {
        static std::deque<Reply> r;
        return r;
    }
    static std::vector<std::string>& written()
    {
        static std::vector<std::string> w;
        return w;
    }
    static int write(const char* b, int n)
    {
        written().push_back(n ? std::string(b, n) : std::string(b));
        return 0;
    }
    static int read(char* buf, int max, char)
    {
        if (replies().empty())
        {
            buf[0] = '\0';
            return -1;
        }
        Reply r = replies().front();
        replies().pop_front();
        std::snprintf(buf, max + 1, "%s", r.text.c_str());
        return r.result;
    }
    static void install(OOnline* o)
    {
        replies().clear();
        written().clear();
        o->Driver().IWRITESTRING = write;
        o->Driver().IREADSTRINGENDE = read;
    }
    static void reply(const std::string& text, int result = 0) { replies().push_back({text, result}); }
};

class ScriptedLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gwtest::reset();
        install_texts();
        online = new OOnline(nullptr, GwString(""));
        G_op_Online = online;
        ASSERT_EQ(online->LoadSerialDriver(), 1);
        simlink::shortTimeouts(online, 100);
        ScriptedLine::install(online);
    }
    void TearDown() override
    {
        delete online;
        online = nullptr;
        G_op_Online = nullptr;
        gwtest::reset();
    }
    int transact(const std::string& cmd, long* value = nullptr)
    {
        char buf[80];
        std::snprintf(buf, sizeof buf, "%s", cmd.c_str());
        int st = online->Domain()->SendAndReceive(buf, value);
        lastReply = buf;
        return st;
    }
    OOnline* online = nullptr;
    std::string lastReply;
};
} // namespace linktest
