#include "sim_session.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "framework/globals.h"
#include "gw/gwud.h"
#include "HAUPTFST/services/xlate_lib.h"
#include "ONLINE/link/oonline.h"
#include "platform/library.h"

SimSession::SimSession(int baud, sim::Model model, GwCore* parent) : m_server(std::move(model))
{
    char tmpl[] = "/tmp/tam_transfer_XXXXXX";
    if (const char* d = ::mkdtemp(tmpl))
        m_dir = d;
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

std::vector<std::uint8_t> MakeProgramObject(int lines)
{
    std::vector<std::uint8_t> b;
    auto word = [&](std::uint32_t w)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    };
    for (int i = 0; i < lines; ++i)
    {
        word(0x01u | (1u << 8) | (1u << 24)); // G01 X
        word(static_cast<std::uint32_t>(i * 10));
        word(0);
        word(0);
        word(0);
    }
    word(0x12); // M30
    word(0);
    word(0);
    word(0);
    word(0);
    return b;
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
    if (G_pfnISatzRecompile && G_pfnICompile)
        return true;
    pf::LibHandle lib = pf::load_library("XLATE58.DLL");
    if (!lib)
        return false;
    G_pfnISatzRecompile = reinterpret_cast<XlateRecompileFn>(pf::library_symbol(lib, XLATE_RECOMPILE_NAME));
    G_pfnICompile = reinterpret_cast<XlateCompileFn>(pf::library_symbol(lib, XLATE_COMPILE_NAME));
    return G_pfnISatzRecompile != nullptr && G_pfnICompile != nullptr;
}
