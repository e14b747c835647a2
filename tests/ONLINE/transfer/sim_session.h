// The tool's connection object online with the simulated controller on a pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/pty_server.h"
#include "tests/support/program_object.h"

class OOnline;
class GwCore;

class SimSession
{
public:
    // Starts the controller and brings the connection online at `baud`. ok() tells whether it did.
    explicit SimSession(int baud = 38400, sim::Model model = sim::Model{}, GwCore* parent = nullptr);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    bool ok() const { return m_ok; }
    OOnline* online() const { return m_online; }
    sim::Controller& controller() { return m_server.controller(); }
    const std::string& dir() const { return m_dir; }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }

private:
    sim::PtyServer m_server;
    OOnline* m_online = nullptr;
    std::string m_dir;
    bool m_ok = false;
};

// The cases of a suite share one session; the controller restarts within 100 ms.
class SessionSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSession(sim::Model{}); }
    static void StartSession(sim::Model m)
    {
        m.restart_ms = 100;
        s_session = new SimSession(38400, std::move(m));
    }
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
    }
    sim::Controller& sim() { return s_session->controller(); }
    OOnline* o() { return s_session->online(); }

    static inline SimSession* s_session = nullptr;
};

// The parameter service the configuration dialogs take their lists from, made once.
void UseParameterService(GwCore* frame);
// A press of a dialog's transfer button as the user makes it: true once the worker has finished
// the transfer (its jobs of table B or A done) and the dialog's OK is enabled again.
bool PressTransfer(GwCore* button, GwCore* dialog, bool tableB);

using tamtest::MakeProgramObject;
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
// Makes the compiler library's line reader available to the uploads.
bool LoadRecompiler();

class GwCore;
// The test program's main frame and its MDI area (env.cpp).
GwCore*& TestFrame();
// The folder the link takes as the program directory (its firmware files); empty: the real one.
std::string& TestProgramDir();
GwCore*& TestMdi();
