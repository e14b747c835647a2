// "GRAFIK.INI", the user's own charts: whatever the file gives is written back to a file that
// reads to the same charts, and that file, read and written again, comes out byte for byte the same.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "charts/grafik_konfig.h"
#include "fuzz_support.h"

namespace
{
std::string slurp(const std::string& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

struct Places
{
    OUserGraphPlaces g{};
    ~Places()
    {
        for (OGrafikKonfig* c : g)
            delete c;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::start_kit();
    const std::string in = fuzz::put("GRAFIK.INI", data, size);
    Places first;
    std::string error;
    OUserGrafikDatei file(in.c_str());
    if (!file.Load(first.g, error))
        return 0;
    const std::string once = fuzz::scratch() + "/once.ini", twice = fuzz::scratch() + "/twice.ini";
    std::remove(once.c_str());
    std::remove(twice.c_str());
    OUserGrafikDatei a(once.c_str());
    if (!a.Save(first.g, error))
        std::abort();
    Places second;
    OUserGrafikDatei b(once.c_str());
    if (!b.Load(second.g, error))
        std::abort();
    OUserGrafikDatei c(twice.c_str());
    if (!c.Save(second.g, error) || slurp(once) != slurp(twice))
        std::abort();
    return 0;
}
