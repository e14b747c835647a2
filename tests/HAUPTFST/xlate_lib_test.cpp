// Loading the compiler library at start-up.
#include "HAUPTFST/services/xlate_lib.h"
#include "platform/program.h"
#include "shell_env.h"
#include "tests/support/temp_dir.h"

namespace
{
TEST(ShellCompilerLibrary, LoadsBothEntriesOrSaysWhatIsMissing)
{
    // The library is looked for beside the program path, which is shared by the whole process, so
    // the old path is kept and put back at the end.
    std::string before = pf::program_path();
    pf::set_program_path(std::string(TAM_BIN_DIR) + "/tamsio");
    ASSERT_EQ(LoadCompilerLibrary(), 1);
    EXPECT_NE(G_pfnICompile, nullptr);
    EXPECT_NE(G_pfnISatzRecompile, nullptr);
    // a second load frees the first
    EXPECT_EQ(LoadCompilerLibrary(), 1);
    UnloadCompilerLibrary();

    // A fresh directory holds no library, so the load must fail, leave the entry null and show one
    // box.
    tamtest::TempDir dir("no_xlate");
    pf::set_program_path((dir / "tamsio").string());
    // The list collects boxes of the whole run; without this the count below would include earlier
    // ones.
    shelltest::Boxes().clear();
    EXPECT_EQ(LoadCompilerLibrary(), 0);
    EXPECT_EQ(G_pfnICompile, nullptr);
    ASSERT_EQ(shelltest::Boxes().size(), 1u);
    EXPECT_EQ(shelltest::Boxes()[0], "Error: XLATE58.DLL konnte nicht geladen werden.");
    pf::set_program_path(before);
}
} // namespace
