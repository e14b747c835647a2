// The link against the simulated controller on a pseudo-terminal, for the commissioning runs
// (online at once, without polling; the link's texts by number).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "gw/gwtest.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/link_ui.h"
#include "comm_fixture.h"
#include "sim/pty_server.h"

namespace runtest
{
// Stands in for the text service's "a box is open": the link then sends nothing.
inline std::atomic<int> g_boxOpen{0};

// The model of the default rack with a firmware of our choice.
inline sim::Model model(std::uint32_t firmware = 0x490)
{
    sim::Model m;
    m.version = 0x00010000 | firmware;
    return m;
}

class SimRun : public ::testing::Test
{
protected:
    explicit SimRun(sim::Model m = model()) : sim(std::move(m), {9600, 'e'}) {}

    void SetUp() override
    {
        commtest::use_files();
        ASSERT_TRUE(sim.start()) << sim.error();
        gwtest::reset();
        OnlineUiHooks h;
        h.isMessageShown = [] { return g_boxOpen.load(); };
        h.text = [](int n) { return GwString::format("T%d", n); };
        h.errorText = [](int n) { return GwString::format("E%d", n); };
        h.controllerErrorText = [](unsigned long e) { return GwString::format("controller error %lX", e); };
        OnlineSetUiHooks(h);
        const std::string path = ::testing::TempDir() + "comm_" + std::to_string(::getpid()) + ".ini";
        {
            std::ofstream f(path, std::ios::binary | std::ios::trunc);
            f << "[ONLINE]\r\nport=" << sim.device_path() << "\r\nbaud=38400\r\nparity=e\r\n" << extra_ini;
        }
        online = new OOnline(nullptr, GwString(path.c_str()));
        G_op_Online = online;
        ASSERT_EQ(online->GoOnline(nullptr, nullptr, GwUD()), 1);
        ASSERT_TRUE(online->DriverLoaded());
        online->Driver().SETTIMEOUTCHAR(150);
        online->Driver().SETTIMEOUTSTRING(150);
        sim.controller().clear_log();
    }
    void TearDown() override
    {
        if (online)
        {
            online->GoOffline(nullptr, nullptr, GwUD());
            delete online;
        }
        online = nullptr;
        G_op_Online = nullptr;
        sim.stop();
        g_boxOpen = 0;
        OnlineSetUiHooks(OnlineUiHooks{});
        gwtest::reset();
    }

    std::vector<std::string> commands() { return sim.controller().commands(); }
    PDCcKAchsenSteuern* domain() { return online->Domain(); }
    template <class F> auto with_model(F&& f) { return sim.controller().with_model(std::forward<F>(f)); }

    std::string extra_ini;
    sim::PtyServer sim;
    OOnline* online = nullptr;
};

} // namespace runtest
