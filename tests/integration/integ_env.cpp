#include "integ_env.h"

#include <fstream>

#include "HAUPTFST/services/otextmanager.h"

namespace
{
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
        for (int i = 0; i < 4; ++i)
            raw += char((v >> (8 * i)) & 0xFF);
    };
    for (std::uint32_t v : {3u, 2u, 3u, 4u, 0x00010000u, 0u, 0u})
        u32(v);
    u32(OTextManager::DoubleToControllerFloat(0.01f));
    u32(samples);
    for (std::uint32_t s = 0; s < samples; ++s)
        for (std::uint32_t v : {scale * s * s, 2 * scale * s, 2u})
            u32(asFloat ? OTextManager::DoubleToControllerFloat(float(v)) : v);
    const std::string p = (dir / "trace0.tmp").string();
    std::ofstream(p, std::ios::binary) << raw;
    return p;
}
} // namespace integ
