// The online dialogs and their runs against the simulated controller on a pseudo-terminal: the link
// online when a case says so or at once, the link's texts by number ("T89"), a box that the link
// takes as open while a test says so, and the online menu's dialogs opened by their commands with
// their question answered. A test program that uses it defines UseTestFiles(): what its kit loads once
// (the callbacks and the description files of its dialogs).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/globals.h"
#include "gw/gwtest.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "sim/pty_server.h"
#include "tests/support/sim_link.h"

namespace onlinetest
{
// Defined by the test program; called at the start of every test.
void UseTestFiles();

// Stands in for the text service's "a box is open": the link then sends nothing.
inline std::atomic<int> g_boxOpen{0};

// The model of the default rack with a firmware of our choice.
inline sim::Model model(std::uint32_t firmware = 0x490)
{
    sim::Model m;
    m.version = 0x00010000 | firmware;
    return m;
}

// ---- what the tests read and give

inline void fire(GwCore* c, int reason)
{
    GwEvent e(reason);
    c->fire(e);
}
// the left button pressed or released on a control, as the kit reports it
inline void mouse(GwCore* c, unsigned state)
{
    GwEvent e(GwCB_BUTTON);
    e.set_button(1);
    e.set_state(state);
    c->fire(e);
}
inline void key(GwCore* c, int code)
{
    GwEvent e(GwCB_KEY);
    e.set_key(code);
    c->fire(e);
}
// the box or window of that resource came up
inline bool shown(const std::string& id)
{
    for (const auto& s : gwtest::log())
        if (s.resource == id)
            return true;
    return false;
}
// the folder of the screenshots, beside the test programs
inline std::string shots()
{
    const std::string d = TAM_BIN_DIR "/../screens";
    std::filesystem::create_directories(d);
    return d;
}
// the commands from the first `first` on
inline std::vector<std::string> from(const std::vector<std::string>& all, const std::string& first)
{
    auto it = std::find(all.begin(), all.end(), first);
    return {it, all.end()};
}
// the commands sent after the first `n` of the log
inline std::vector<std::string> since(const std::vector<std::string>& all, std::size_t n)
{
    return {all.begin() + static_cast<long>(std::min(n, all.size())), all.end()};
}

// ---- the link

// The simulated controller on its pseudo-terminal and the settings file that names its port; the
// tool's link goes online there when the case says so, and polling then runs as in the tool.
class SimController : public ::testing::Test
{
protected:
    explicit SimController(sim::Model m = model()) : sim(std::move(m), {9600, 'e'}) {}

    void SetUp() override
    {
        UseTestFiles();
        ASSERT_TRUE(sim.start()) << sim.error();
        gwtest::reset();
        iniPath = ::testing::TempDir() + "commissioning_" + std::to_string(::getpid()) + "_" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".ini";
        std::ofstream f(iniPath, std::ios::binary | std::ios::trunc);
        f << "[ONLINE]\r\nport=" << sim.device_path() << "\r\nbaud=38400\r\nparity=e\r\n";
    }
    void TearDown() override
    {
        go_offline();
        sim.stop();
        gwtest::reset();
    }

    // True when the link went online; its waits for a character are short.
    bool go_online() { return simlink::goOnline(online, iniPath) != 0; }
    void go_offline() { simlink::goOffline(online); }

    std::vector<std::string> commands() { return sim.controller().commands(); }
    PDCcKAchsenSteuern* domain() { return online->Domain(); }
    template <class F> auto with_model(F&& f) { return sim.controller().with_model(std::forward<F>(f)); }

    sim::PtyServer sim;
    OOnline* online = nullptr;
    std::string iniPath;
};

// Online from the start, with the link's texts by number and the box the test says is open.
class SimLink : public SimController
{
protected:
    using SimController::SimController;

    void SetUp() override
    {
        SimController::SetUp();
        OnlineUiHooks h;
        h.isMessageShown = [] { return g_boxOpen.load(); };
        h.text = [](int n) { return GwString::format("T%d", n); };
        h.errorText = [](int n) { return GwString::format("E%d", n); };
        h.controllerErrorText = [](unsigned long e) { return GwString::format("controller error %lX", e); };
        OnlineSetUiHooks(h);
        ASSERT_TRUE(go_online());
        ASSERT_TRUE(online->DriverLoaded());
        sim.controller().clear_log();
    }
    void TearDown() override
    {
        SimController::TearDown();
        g_boxOpen = 0;
        OnlineSetUiHooks(OnlineUiHooks{});
    }
};

// The controller is identified first, as going online does; the log starts after it.
class IdentifiedLink : public SimLink
{
protected:
    using SimLink::SimLink;

    void SetUp() override
    {
        SimLink::SetUp();
        ASSERT_EQ(online->IdentifyController(), 0);
        sim.controller().clear_log();
    }
};

// ---- a dialog of the online menu

class OnlineDialogTest : public IdentifiedLink
{
protected:
    using IdentifiedLink::IdentifiedLink;
    // the main window the openers put their dialogs over
    static GwCore* frame()
    {
        static GwCore* f = gw_create(GwFRAME_CLASS, "TEST_ONLINE_MAIN", nullptr);
        return f;
    }
    // The online menu's command chosen.
    void choose(int command)
    {
        GwEvent e(GwCB_ACTIVATE);
        domain()->ControlAktiviert(command, frame(), &e, GwUD());
    }
    // The command chosen, its `question` answered OK; `inside` drives the dialog `resource` while it is
    // open.
    void open(int command, const char* question, const char* resource, std::function<void(GwCore*)> inside)
    {
        gwtest::respond_result(question, 8);
        gwtest::respond(resource, [inside](GwCore* w) { inside(w); });
        choose(command);
    }
};
} // namespace onlinetest
