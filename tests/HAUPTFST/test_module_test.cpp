// The process entry's test module: named in the kit's resource database under "TestTool", loaded
// from the program directory and its init_test_func called; a zero result lets it go at once, any
// other keeps it loaded for the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HAUPTFST/app/katamsio.h"
#include "gw/gwrcmgr.h"
#include "platform/library.h"
#include "platform/program.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{
int runModuleAnswering(const tamtest::TempDir& dir, const char* result)
{
    fs::copy_file(TAM_TEST_MODULE, dir / "libtamtestmodule.so", fs::copy_options::overwrite_existing);
    pf::set_program_path((dir / "tamsio").string());
    ::setenv("TAM_TEST_MODULE_RESULT", result, 1);
    gw_def_mgr()->set_database_value("TestTool", "TAMTESTMODULE.DLL");
    RunTestModule();
    const bool loaded = pf::loaded_library("TAMTESTMODULE.DLL") != nullptr;
    const bool zero = std::atoi(result) == 0;
    CHILD_CHECK(1, loaded != zero);
    return 0;
}
} // namespace

TEST(ProcessEntry, TestModuleReturningZeroIsUnloaded)
{
    tamtest::TempDir dir("test_module");
    TAM_IN_CHILD([&] { return runModuleAnswering(dir, "0"); });
}

TEST(ProcessEntry, TestModuleReturningNonZeroStaysLoaded)
{
    tamtest::TempDir dir("test_module_kept");
    TAM_IN_CHILD([&] { return runModuleAnswering(dir, "1"); });
}

TEST(ProcessEntry, NoTestModuleNamedLoadsNothing)
{
    tamtest::TempDir dir("test_module_none");
    TAM_IN_CHILD(
        [&]
        {
            fs::copy_file(TAM_TEST_MODULE, dir / "libtamtestmodule.so");
            pf::set_program_path((dir / "tamsio").string());
            gw_def_mgr()->set_database_value("TestTool", "");
            RunTestModule();
            CHILD_CHECK(1, pf::loaded_library("TAMTESTMODULE.DLL") == nullptr);
            return 0;
        });
}
