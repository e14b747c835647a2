// What the observation windows' cases share: the Online menu chosen as a click chooses it, a
// window opened from it and polled, the controller's command log and I/O records, the test mode
// switched on through its question, and screenshots. For cases that run in a process of their own
// against the simulated controller (tests/support/tool.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "ONLINE/observation/beob_fenster.h"
#include "ONLINE/observation/beobachten.h"
#include "sim/pty_server.h"
#include "tests/support/tool.h"
#include "tests/support/wait_events.h"

namespace obstest
{
using std::chrono::milliseconds;

// With TAM_SCREENSHOTS naming a folder, the window as the user sees it goes there.
inline void shot(GwCore* frame, const char* name)
{
    const char* dir = std::getenv("TAM_SCREENSHOTS");
    if (!dir || !frame)
        return;
    gw_process_events();
    gw_grab_png(frame, (std::string(dir) + "/" + name + ".png").c_str());
}

inline GwCore* item(const char* name, const char* sub = "SU_ONLINE")
{
    return G_op_MenuBar->HasItem(name, sub);
}

// A click on a toggle entry of the online menu, when it does not show `on` yet.
inline void toggle(const char* name, int on)
{
    if (G_op_MenuBar->GetItemValue(name, "SU_ONLINE") != on)
        gwtest::choose(item(name));
}

// A click on a menu entry.
inline void choose(const char* name, const char* sub = "SU_ONLINE")
{
    gwtest::choose(item(name, sub));
}

inline bool has(const std::vector<std::string>& c, const std::string& s)
{
    for (const auto& x : c)
        if (x == s)
            return true;
    return false;
}

inline bool waitCommand(sim::PtyServer& sim, const std::string& text, int ms = 3000)
{
    return tamtest::WaitWithEvents([&] { return has(sim.controller().commands(), text); }, milliseconds(ms));
}

// Passes after the current one, with the GUI thread's share of them done.
inline bool waitPasses(GwVwBeobachtenFenster* w, unsigned long n = 2)
{
    const unsigned long from = w->PassCount();
    return tamtest::WaitWithEvents([&] { return w->PassCount() >= from + n; }, milliseconds(4000));
}

// The window of `kind` that the menu entry opens, once it has polled; null when it did not open.
template <class W> W* open(const char* entry, int kind)
{
    choose(entry);
    auto* w = dynamic_cast<W*>(G_op_Beobachten->Window(kind));
    return w && waitPasses(w) ? w : nullptr;
}

// Nothing that starts with `prefix` went out during a few passes of the window.
inline bool sentNothing(sim::PtyServer& sim, GwVwBeobachtenFenster* w, const std::string& prefix)
{
    waitPasses(w, 3);
    for (const std::string& c : sim.controller().commands())
        if (c.rfind(prefix, 0) == 0)
            return false;
    return true;
}

inline std::uint32_t record(sim::PtyServer& sim, int n)
{
    return sim.controller().with_model([n](sim::Model& m) { return m.io_records[n]; });
}

inline void setRecord(sim::PtyServer& sim, int n, std::uint32_t v)
{
    sim.controller().with_model(
        [n, v](sim::Model& m)
        {
            m.io_records[n] = v;
            return 0;
        });
}

// The test mode switched on, its question answered "yes".
inline bool testModeOn()
{
    gwtest::respond_result("MX_I_067", 8);
    toggle("TI_TESTMODUS", 1);
    return G_op_Beobachten->TestMode() == 1;
}

// The simulated controller and the tool started, then Online mode switched on by its menu entry.
inline bool startOnline(tamtest::ToolOnSim& tool)
{
    if (!tool.Start())
        return false;
    toggle("TI_ONLINE_MODUS", 1);
    return G_op_Online != nullptr;
}

// Online mode switched off by its menu entry, with no box left unanswered.
inline bool offline()
{
    toggle("TI_ONLINE_MODUS", 0);
    return gwtest::unanswered().empty();
}
} // namespace obstest
