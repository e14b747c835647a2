#include "shell_env.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "gw/gwrcmgr.h"
#include "platform/program.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace
{
class ShellEnv : public ::testing::Environment
{
public:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        static char arg0[] = "hauptfst_tests";
        static char* argv[] = {arg0, nullptr};
        GwInitApplication(1, argv);
        pf::set_box_responder([](const std::string& title, const std::string& text) {
            shelltest::Boxes().push_back(title + ": " + text);
            return pf::IDOK;
        });
        pf::set_help_responder([](const std::string&) {});
        pf::set_beep_hook([](unsigned, unsigned) {});
    }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnv);
} // namespace

namespace shelltest
{
void UseFixture()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ASSERT_TRUE(gw_def_mgr()->use(TAM_TEST_DATA "/shell_fixture.cgw")) << gw_def_mgr()->last_error();
}

GwCore* Owner()
{
    UseFixture();
    static GwCore* o = gw_def_mgr()->load(nullptr, "AF_OWNER_T", 1);
    return o;
}

fs::path TempDir(const std::string& name)
{
    fs::path d = fs::temp_directory_path() / ("hauptfst_" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

void MakeProgramDir(const fs::path& dir)
{
    fs::path bin = TAM_BIN_DIR;
    for (const auto& e : fs::directory_iterator(bin))
    {
        std::string ext = e.path().extension().string();
        if (ext == ".cgw" || ext == ".cgwi")
            fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    for (const char* sub : {"bitmaps", "help"})
        if (fs::exists(bin / sub))
            fs::copy(bin / sub, dir / sub, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    pf::set_program_path((dir / "tamsio").string());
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

std::vector<std::string>& Boxes()
{
    static std::vector<std::string> b;
    return b;
}
} // namespace shelltest
