/*
 * Connects the real link code to a simulated controller over a pseudo-terminal and supplies the
 * helpers the transfer suites share. A session makes a temporary folder, starts the server, writes
 * an ini file naming its device, and goes online; the destructor undoes this in reverse. The
 * connection is also published in G_op_Online, so only one session can be current at a time.
 */
#include "sim_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwud.h"
#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/xlate_lib.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "platform/library.h"

SimSession::SimSession(int baud, sim::Model model, GwCore* parent) : m_server(std::move(model))
{
    char tmpl[] = "/tmp/tam_transfer_XXXXXX";
    if (const char* d = ::mkdtemp(tmpl))
        m_dir = d;
    // Leaving here keeps m_online null and m_ok false; ok() then reports the failure and the
    // destructor skips the connection.
    if (m_dir.empty() || !m_server.start())
        return;
    const std::string ini = path("tamsio.ini");
    {
        std::ofstream f(ini);
        f << "[ONLINE]\r\nport=" << m_server.device_path() << "\r\nbaud=" << baud << "\r\nparity=e\r\n";
    }
    m_online = new OOnline(parent, GwString(ini.c_str()));
    G_op_Online = m_online;
    m_online->SetProgramStatusFolder(GwString(m_dir.c_str()));
    m_ok = m_online->GoOnline(nullptr, nullptr, GwUD()) != 0;
}

SimSession::~SimSession()
{
    if (m_online)
    {
        // Goes offline while the server still runs, so the link has a partner to talk to until it
        // is deleted.
        m_online->GoOffline(nullptr, nullptr, GwUD());
        delete m_online;
    }
    G_op_Online = nullptr;
    m_server.stop();
    if (!m_dir.empty())
    {
        const std::string cmd = "rm -rf '" + m_dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", m_dir.c_str());
    }
}

void UseParameterService(GwCore* frame)
{
    if (G_op_ParaMgr)
        return;
    auto* pm = new OParameterManager(GwString("DF_PARAMANAGER_1"), frame);
    pm->Core()->hide();
    G_op_ParaMgr = pm;
}

bool PressTransfer(GwCore* button, GwCore* dialog, bool tableB)
{
    using namespace std::chrono_literals;
    if (!button)
        return false;
    // Counted before the press, because the press itself may add the job that is waited for.
    const int jobsBefore = OThreadManager::JobCount(tableB);
    button->fire(GwCB_ACTIVATE);
    const unsigned long before = OThreadManager::Passes();
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < limit)
    {
        gw_process_events();
        // Asks for two further passes of the worker, as one may already have been under way at the
        // press: from 10, the count must reach 12. Events are processed in each round so that the
        // dialog can enable its button.
        if (OThreadManager::Passes() > before + 1 && OThreadManager::JobCount(tableB) <= jobsBefore &&
            dialog->child("PB_OK")->is_enabled())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool LoadRecompiler()
{
    // The function pointers are global, so the library is loaded once and later calls return here.
    if (G_pfnISatzRecompile && G_pfnICompile)
        return true;
    pf::LibHandle lib = pf::load_library("XLATE58.DLL");
    if (!lib)
        return false;
    G_pfnISatzRecompile = reinterpret_cast<XlateRecompileFn>(pf::library_symbol(lib, XLATE_RECOMPILE_NAME));
    G_pfnICompile = reinterpret_cast<XlateCompileFn>(pf::library_symbol(lib, XLATE_COMPILE_NAME));
    return G_pfnISatzRecompile != nullptr && G_pfnICompile != nullptr;
}
