// Project files (".prj"): the profile and the sections the project reads from it. A name that
// the file gives for a program or the position list must never lead outside the project folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DINPROG/poslist.h"
#include "HAUPTFST/services/prjdienste.h"
#include "fuzz_support.h"
#include "gw/gwprofile.h"

namespace
{
// Passes when PPrjInsideFolder gives an empty path; any other result must be the folder itself or
// lie below it, or the run aborts.
void check_inside(const GwString& folder, const GwString& name)
{
    const GwString full = PPrjInsideFolder(folder, name);
    if (full.is_empty())
        return;
    // Normalising resolves "." and ".." in the text alone, without following links on disk, so
    // "demo/../x" can't pass the prefix test below.
    const std::filesystem::path f = std::filesystem::path(full.c_str()).lexically_normal();
    const std::filesystem::path base = std::filesystem::path(folder.c_str()).lexically_normal();
    const std::string fs = f.string(), bs = base.string();
    if (fs.compare(0, bs.size(), bs) != 0)
        std::abort();
    // A shared prefix is not enough: with a base ending in "/demo", a path ending in "/demo2/a"
    // also starts with it, but has '2' where a '/' must follow.
    if (fs.size() > bs.size() && bs.back() != '/' && fs[bs.size()] != '/')
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::put("demo.prj", data, size);
    const GwString folder = (fuzz::scratch() + "/demo").c_str();
    std::filesystem::create_directory(folder.c_str());
    GwProfile p;
    if (!p.load(path.c_str()) || !p.set_section("PROJEKT", 0))
        return 0;
    GwString info = p.value("Info").string();
    // The guard ends the loop even if a mark were to remain after each replacement.
    for (int guard = 0; info.contains("[#]") && guard < 100000; ++guard)
        info.replace_first("[#]", "\n");
    if (p.set_section("PROGRAMME", 0))
    {
        const int n = p.value("Anzahl").to_int();
        // The count comes from the input, so it is capped at 100 names; zero or a negative count
        // checks none.
        for (int i = 0; i < n && i < 100; ++i)
            check_inside(folder, p.value((GwString("Prog_") + GwString(i)).c_str()).string());
    }
    if (p.set_section("POSLIST", 0))
    {
        const GwString pos = p.value("Datei").string();
        check_inside(folder, pos);
        const GwString posPath = PPrjInsideFolder(folder, pos);
        std::string listText;
        if (!posPath.is_empty())
            (void)PosReadListFile(posPath.c_str(), listText);
    }
    return 0;
}
