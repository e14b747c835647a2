// Loading libraries by their Windows names from the program directory.
#include <gtest/gtest.h>

#include "platform/library.h"
#include "platform/program.h"

namespace
{

// Checks how pf turns Windows library names into shared objects below the program directory, and
// how it loads, searches and frees them. Each test sets the program path first, because names are
// resolved against its folder; the loading tests point it at TAM_TESTLIB_DIR. The path is shared
// by the whole process, so the teardown clears it.
class PfLibrary : public ::testing::Test
{
protected:
    void TearDown() override { pf::set_program_path(""); }
};

TEST_F(PfLibrary, WindowsNamesMapIntoTheProgramDirectory)
{
    pf::set_program_path("/opt/tam/bin/tamsio");
    // The last part is put in lower case and gets lib and .so unless it has them; backslashes
    // count as slashes. Dots are resolved before the folder is checked, so ./a/../B.dll passes and
    // /opt/tam/bin/../X.DLL does not. bin2 shows that a common beginning of the text is not enough
    // to be inside.
    struct Case
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"LNKDRV32.DLL", "/opt/tam/bin/liblnkdrv32.so"},
        {"xlate58.dll", "/opt/tam/bin/libxlate58.so"},
        {"Plugin", "/opt/tam/bin/libplugin.so"},
        {"liblnkdrv32.so", "/opt/tam/bin/liblnkdrv32.so"},
        {"plugins\\Extra.DLL", "/opt/tam/bin/plugins/libextra.so"},
        {"/opt/tam/bin/MY.DLL", "/opt/tam/bin/libmy.so"},
        {"./a/../B.dll", "/opt/tam/bin/libb.so"},
        // Refused: outside the program directory.
        {"../EVIL.DLL", ""},
        {"/etc/EVIL.DLL", ""},
        {"C:\\WINDOWS\\SYSTEM32\\X.DLL", ""},
        {"/opt/tam/bin2/X.DLL", ""},
        {"/opt/tam/bin/../X.DLL", ""},
        {"plugins/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pf::library_path(c.name), c.path) << c.name;
}

TEST_F(PfLibrary, LoadFindFree)
{
    pf::set_program_path(std::string(TAM_TESTLIB_DIR) + "/tamsio");
    // Asking for a loaded library must not load it.
    EXPECT_EQ(pf::loaded_library("TAMTEST.DLL"), nullptr);
    pf::LibHandle h = pf::load_library("TAMTEST.DLL");
    ASSERT_NE(h, nullptr) << pf::last_library_error();
    EXPECT_EQ(pf::loaded_library("tamtest.dll"), h);
    // The function is extern "C", so its plain name is the symbol to look for.
    auto answer = reinterpret_cast<int (*)()>(pf::library_symbol(h, "tamtest_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(pf::library_symbol(h, "ICOMPILE"), nullptr);
    EXPECT_FALSE(pf::last_library_error().empty());
    EXPECT_EQ(pf::library_symbol(nullptr, "tamtest_answer"), nullptr);
    EXPECT_TRUE(pf::free_library(h));
    // Once freed, the name must no longer lead to the stale handle.
    EXPECT_EQ(pf::loaded_library("TAMTEST.DLL"), nullptr);
    EXPECT_FALSE(pf::free_library(nullptr));
}

TEST_F(PfLibrary, FailuresSayWhy)
{
    pf::set_program_path(std::string(TAM_TESTLIB_DIR) + "/tamsio");
    EXPECT_EQ(pf::load_library("MISSING.DLL"), nullptr);
    // The message names the mapped file, not the Windows name that was asked for.
    EXPECT_NE(pf::last_library_error().find("libmissing.so"), std::string::npos) << pf::last_library_error();
    EXPECT_EQ(pf::load_library("../TAMTEST.DLL"), nullptr);
    EXPECT_NE(pf::last_library_error().find("refused"), std::string::npos);
}

} // namespace
