// The library as the tool meets it: loaded by file name, entry points resolved by name.
#include "lnkdrv.h"
#include "pty_peer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include <dlfcn.h>

namespace
{

// Used in both directions: every name must resolve, and the library's dynamic symbols must equal
// this set. A new entry point therefore has to be added here too.
const std::set<std::string> entryPoints = {
    "ISETPARAMETER",     "IOPENPORT",         "ICLOSEPORT",     "IWRITEBYTE",       "IWRITESTRING",
    "IREADSTRINGANZAHL", "IREADSTRINGENDE",   "SETTIMEOUTCHAR", "SETTIMEOUTSTRING", "SETBAUDRATE",
    "LGETTIMEOUTCHAR",   "LGETTIMEOUTSTRING", "LGETBAUDRATE",
};

// The cast checks nothing, so Fn must be the type that belongs to the name; a wrong pair would
// compile and fail only when called.
template <typename Fn> Fn resolve(void* library, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(library, name));
}

TEST(DriverLibrary, ResolvesByNameAndWorksThroughThePointers)
{
    // RTLD_NOW resolves all functions at loading, so a missing dependency shows here and not at
    // the first call through a pointer.
    void* library = dlopen(LNKDRV_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const std::string& name : entryPoints)
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;

    auto setParameter = resolve<PFN_ISETPARAMETER>(library, "ISETPARAMETER");
    auto openPort = resolve<PFN_IOPENPORT>(library, "IOPENPORT");
    auto closePort = resolve<PFN_ICLOSEPORT>(library, "ICLOSEPORT");
    auto writeString = resolve<PFN_IWRITESTRING>(library, "IWRITESTRING");
    auto readUntil = resolve<PFN_IREADSTRINGENDE>(library, "IREADSTRINGENDE");
    auto getBaud = resolve<PFN_LGETBAUDRATE>(library, "LGETBAUDRATE");
    auto getCharTimeout = resolve<PFN_LGETTIMEOUTCHAR>(library, "LGETTIMEOUTCHAR");
    ASSERT_TRUE(setParameter && openPort && closePort && writeString && readUntil && getBaud &&
                getCharTimeout);

    PtyPeer peer;
    setParameter(peer.path().c_str(), 38400, 'e', 8, 2, 2100, 2100, nullptr);
    EXPECT_EQ(getBaud(), 38400);
    EXPECT_EQ(getCharTimeout(), 2100);
    ASSERT_EQ(openPort(), 0);
    ASSERT_EQ(writeString("102\r", 0), 0);
    EXPECT_EQ(peer.receive(4), "102\r");
    ASSERT_TRUE(peer.send("1020\r"));
    char reply[80];
    // The limit of 79 leaves the last of the 80 bytes for the terminator.
    EXPECT_EQ(readUntil(reply, 79, '\r'), 0);
    EXPECT_STREQ(reply, "1020\r");
    EXPECT_EQ(closePort(), 0);
    // The pointers resolved above are dead after this, so the port is closed first.
    dlclose(library);
}

TEST(DriverLibrary, ExportsNothingButTheEntryPoints)
{
    FILE* nm = popen("nm -D --defined-only '" LNKDRV_LIBRARY_PATH "' 2>/dev/null", "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof line, nm) != nullptr)
    {
        char address[64], type[8], name[400];
        // The widths are one less than the arrays, which leaves room for the terminators. Only
        // lines with address, type and name count.
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3)
            exported.insert(name);
    }
    const int status = pclose(nm);
    // Skips only if nothing was listed and the command failed. If nm ran and listed nothing, the
    // comparison below must fail.
    if (exported.empty() && status != 0)
        GTEST_SKIP() << "nm is not available";
    EXPECT_EQ(exported, entryPoints);
}

} // namespace
