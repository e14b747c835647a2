// The project's sections "HARDWARE" and "CONTROLLER_n": the controller, its rack, fieldbus
// values, axes and RT modules. What was read writes back to sections that read to a tree which
// writes the same sections again; no axis may take its parameter file from outside the folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gw/gwprofile.h"
#include "hardware/pdckhardware.h"

namespace
{
std::vector<std::string> sections(GwProfile& p)
{
    std::vector<std::string> all;
    for (const char* s : {"HARDWARE", "CONTROLLER_0"})
    {
        if (!p.set_section(s, 0))
            continue;
        for (int k = 0; k < p.value_count(); ++k)
            all.push_back(std::string(s) + "/" + p.key(k).c_str() + "=" + p.value_at(k).string().c_str());
    }
    return all;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::start_kit();
    const std::string folder = fuzz::scratch() + "/demo/";
    std::filesystem::create_directories(folder);
    const std::string path = fuzz::put("demo.prj", data, size);
    GwProfile in;
    if (!in.load(path.c_str()))
        return 0;
    PDCcKHardware first(nullptr, nullptr, folder.c_str(), nullptr);
    if (!first.ReadHardwareSection(&in, GwString()))
        return 0;
    GwProfile once;
    (void)first.WriteHardwareSection(&once, GwString(folder.c_str()));
    PDCcKHardware second(nullptr, nullptr, folder.c_str(), nullptr);
    if (!second.ReadHardwareSection(&once, GwString()))
        std::abort();
    GwProfile twice;
    (void)second.WriteHardwareSection(&twice, GwString(folder.c_str()));
    if (sections(once) != sections(twice))
        std::abort();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
