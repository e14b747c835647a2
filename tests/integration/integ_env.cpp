/*
 * Prepares controllers and input files for the walks. StandInForControllerDialog stores module
 * codes that controllerStandIn reads only when the tool calls it, so the latest codes apply to
 * each later insert. AxisDump just writes its file, while ImportHardware also takes its file
 * through the menu.
 */
#include "integ_env.h"

#include <algorithm>
#include <fstream>

#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/prjdienste.h"
#include "gw/gwtest.h"
#include "hardware/pdckhardware.h"

namespace
{
std::array<int, 6> g_standInModules{};

// An item of another type is left alone, yet still reported with 1.
int controllerStandIn(PDCcKHardwareBasis* item, GwCore*)
{
    if (auto* root = dynamic_cast<PDCcKHardware*>(item))
    {
        int list[6];
        std::copy(g_standInModules.begin(), g_standInModules.end(), list);
        root->CreateController(1)->SetzeCPUTyp(1, list);
    }
    return 1;
}

[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new tamtest::ToolEnvironment("integration_tests"));
} // namespace

namespace integ
{
std::string AxisDump(const ProgramDir& dir, std::uint32_t samples, std::uint32_t scale, bool asFloat)
{
    std::string raw;
    auto u32 = [&](std::uint32_t v)
    {
        // Low byte first on any host: 0x00010000 becomes 00 00 01 00.
        for (int i = 0; i < 4; ++i)
            raw += char((v >> (8 * i)) & 0xFF);
    };
    for (std::uint32_t v : {3u, 2u, 3u, 4u, 0x00010000u, 0u, 0u})
        u32(v);
    u32(OTextManager::DoubleToControllerFloat(0.01f));
    u32(samples);
    // With scale 1, sample 3 gives 9, 6, 2.
    for (std::uint32_t s = 0; s < samples; ++s)
        for (std::uint32_t v : {scale * s * s, 2 * scale * s, 2u})
            u32(asFloat ? OTextManager::DoubleToControllerFloat(float(v)) : v);
    const std::string p = (dir / "trace0.tmp").string();
    // The temporary stream closes here, so the file is complete before its path is returned.
    std::ofstream(p, std::ios::binary) << raw;
    return p;
}

void StandInForControllerDialog(const std::array<int, 6>& modules)
{
    g_standInModules = modules;
    // Read, change one entry, write back: the other services stay.
    PPrjDienste d = PPrjGetDienste();
    d.controllerDialog = controllerStandIn;
    PPrjSetDienste(d);
}

void ImportHardware(const std::filesystem::path& file, const char* modules)
{
    WriteFile(
        file,
        std::string("[PROJEKT]\r\nTitel=HW\r\n[POSLIST]\r\nDatei=poslist.pst\r\n[PROGRAMME]\r\nAnzahl=0\r\n"
                    "[HARDWARE]\r\nController=1\r\n[CONTROLLER_0]\r\nTyp=QMC400-CPU-4\r\nModule=") +
            modules + "\r\n");
    // Both answers must be queued before Choose starts the import.
    gwtest::respond_file(file.string());
    gwtest::respond_result("MX_I_070", 8);
    Choose("MI_IMPORT_HARDWARE", "SU_DATEI");
}
} // namespace integ
