#include "integ_env.h"

namespace
{
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new tamtest::ToolEnvironment("integration_tests"));
} // namespace
