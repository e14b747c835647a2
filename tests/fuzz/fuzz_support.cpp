/*
 * Turns a fuzzer's raw bytes into what a reader takes: a named file in a temporary folder, or the
 * pieces between NUL bytes. The folder belongs to a function-local static, so the first call that
 * needs it makes it and normal process exit removes it. A second write under the same name
 * replaces the first. Targets that need Qt start the kit before they use it, and repeated starts
 * do nothing.
 */
#include "fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "gw/gwcore.h"
#include "gw/gwtest.h"

namespace fuzz
{
namespace
{
struct Scratch
{
    std::string path;
    Scratch()
    {
        // In memory where the machine has it: the writers sync every file they finish, and on a
        // disk that alone takes most of an input's time.
        std::error_code ec;
        std::filesystem::path base = std::getenv("TMPDIR") ? std::filesystem::temp_directory_path(ec)
                                                           : std::filesystem::path("/dev/shm");
        if (ec || access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        std::string t = (base / "tamfuzz.XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so the path is copied only
        // after the call.
        if (!mkdtemp(t.data()))
            std::abort();
        path = t;
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
} // namespace

const std::string& scratch()
{
    static Scratch s;
    return s.path;
}

std::string put(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string p = scratch() + "/" + name;
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p;
}

std::string put(const std::string& name, const std::string& bytes)
{
    return put(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void start_kit()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Qt picks its platform plugin when the application is built, so this must be set before.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char arg0[] = "tamfuzz";
    static char* argv[] = {arg0, nullptr};
    GwInitApplication(1, argv);
    gwtest::enable(true);
}

std::string take_part(const std::uint8_t*& data, std::size_t& size)
{
    const void* nul = std::memchr(data, 0, size);
    const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size;
    std::string part(reinterpret_cast<const char*>(data), n);
    // The NUL is consumed but not returned: from "ab\0cd" (size 5) n is 2 and used is 3, which
    // leaves "cd" with size 2.
    const std::size_t used = nul ? n + 1 : n;
    data += used;
    size -= used;
    return part;
}
} // namespace fuzz
