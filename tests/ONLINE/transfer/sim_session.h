// The tool's connection object online with the simulated controller on a pseudo-terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/pty_server.h"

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

// A program object of `lines` motion lines (G01 X<i*10>) and a closing M30.
std::vector<std::uint8_t> MakeProgramObject(int lines);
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
