// The commissioning windows against the simulated controller on a pseudo-terminal: the tool's
// link goes online there, and each test reads what reached the controller from its log.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "gw/gwtest.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "sim/pty_server.h"
#include "tests/support/online_dialog_fixture.h"

namespace commtest
{
// Loads the shipped online file and the tests' layouts once, with the subsystem's callbacks.
void use_files();

// Online when the case says so (go_online), polling running as in the tool.
class SimOnline : public onlinetest::SimController
{
protected:
    using SimController::SimController;

    // Commands logged since the last clear, without the worker's and the identification's.
    void clear() { sim.controller().clear_log(); }
    // Waits until the worker finished `n` more passes.
    static bool worker_passes(unsigned long n);
};

// `then` done from inside a run's event processing once `command` went out `times` times (or after a
// generous while, so that a run that does not stop fails the case). Lives as long as the case.
class WhenSent
{
public:
    void Post(sim::Controller& controller, std::string command, int times, std::function<void()> then);

private:
    static void Job(void* p);

    sim::Controller* m_controller = nullptr;
    std::string m_command;
    int m_times = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::function<void()> m_then;
};

// Joins the commands to one text: "297 2DA 295".
std::string joined(const std::vector<std::string>& v);
} // namespace commtest

// What a dialog's cases read and give, by their short names (`using namespace dialogtest;`).
namespace dialogtest
{
using commtest::joined;
using onlinetest::fire;
using onlinetest::from;
using onlinetest::key;
using onlinetest::mouse;
using onlinetest::shots;
using onlinetest::shown;
using onlinetest::since;
} // namespace dialogtest
