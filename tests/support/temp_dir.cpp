#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace tamtest
{
namespace
{
// The process that the test run started in. A case in a child process is a new run of the test
// program, which inherits this from its parent.
std::string root_pid()
{
    static const std::string pid = []
    {
        constexpr const char* kVar = "TAM_TEST_ROOT_PID";
        if (const char* p = std::getenv(kVar); p && *p)
            return std::string(p);
        std::string own = std::to_string(::getpid());
        ::setenv(kVar, own.c_str(), 1);
        return own;
    }();
    return pid;
}
} // namespace

TempDir::TempDir(const std::string& name)
    : m_path(fs::temp_directory_path() / ("tam_" + name + "_" + root_pid()))
{
    std::error_code ec;
    fs::remove_all(m_path, ec);
    fs::create_directories(m_path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

ProgramDir::ProgramDir(const std::string& name) : TempDir(name)
{
    const fs::path bin = TAM_BIN_DIR;
    for (const auto& e : fs::directory_iterator(bin))
    {
        const std::string ext = e.path().extension().string();
        if (ext == ".cgw" || ext == ".cgwi" || ext == ".so")
            fs::copy_file(e.path(), path() / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    for (const char* sub : {"bitmaps", "help", "fr", "de"})
        if (fs::exists(bin / sub))
            fs::copy(bin / sub, path() / sub,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string OwnProgramPath(const std::string& name)
{
    static std::unique_ptr<ProgramDir> own;
    static fs::path program;
    if (program.empty())
    {
        if (root_pid() == std::to_string(::getpid()))
        {
            // the run's first process lays it out; its exit removes it
            own = std::make_unique<ProgramDir>(name);
            program = own->program();
        }
        else
        {
            // a case in a child process uses its parent's copy and leaves it in place
            program = fs::temp_directory_path() / ("tam_" + name + "_" + root_pid()) / "tamsio";
        }
    }
    return program.string();
}

std::string ReadFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text)
{
    std::ofstream f(p, std::ios::binary);
    f << text;
}
} // namespace tamtest
