// The settings' section "PLUGINS": each value names a library, its menu text and its type. No
// value may lead to a library along a search path or out of the program directory: a library is
// taken from a full path or from the program directory alone.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "HAUPTFST/app/plugins.h"
#include "fuzz_support.h"
#include "gw/gwprofile.h"
#include "platform/program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool once = []
    {
        pf::set_program_path(TAM_FUZZ_BIN_DIR "/tamfuzz");
        return true;
    }();
    (void)once;
    const std::string path = fuzz::put("tamsio.ini", data, size);
    GwProfile ini(path.c_str());
    if (!ini.is_loaded() || !ini.set_section("PLUGINS"))
        return 0;
    const std::string dir = std::filesystem::path(TAM_FUZZ_BIN_DIR).lexically_normal().string();
    for (int i = 0; i < ini.value_count(); ++i)
    {
        GwString file, text;
        int type = 0;
        if (!PluginEntry(ini.value_at(i).string(), file, text, type))
            continue;
        if (file.is_empty() || text.is_empty() || type == 0)
            std::abort();
        const std::string lib = OPlugin::ResolvePath(file.c_str());
        if (lib.empty() || file.c_str()[0] == '/')
            continue;
        const std::string n = std::filesystem::path(lib).lexically_normal().string();
        if (n.compare(0, dir.size(), dir) != 0 || (n.size() > dir.size() && n[dir.size()] != '/'))
            std::abort();
    }
    return 0;
}
