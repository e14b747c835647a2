/*
 * Registers a global test environment that answers owner-less boxes with OK and records their
 * title and text, and that silences help and beeps, so no test waits for a user. The fixture file
 * and the owner window are made on first use and then shared; Owner loads the fixture itself, so
 * callers need no order between the two.
 */
#include "shell_env.h"

#include "gw/gwrcmgr.h"
#include "platform/ui.h"
#include "tests/support/kit_environment.h"

namespace
{
class ShellEnv : public tamtest::KitEnvironment
{
public:
    ShellEnv() : KitEnvironment("hauptfst_tests") {}
    void SetUp() override
    {
        KitEnvironment::SetUp();
        pf::set_box_responder(
            [](const std::string& title, const std::string& text)
            {
                shelltest::Boxes().push_back(title + ": " + text);
                return pf::IDOK;
            });
        pf::set_help_responder([](const std::string&) {});
        pf::set_beep_hook([](unsigned, unsigned) {});
    }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnv);
} // namespace

namespace shelltest
{
void UseFixture()
{
    static bool done = false;
    if (done)
        return;
    // Set before the load, so a failed load is reported once and later calls do not try again.
    done = true;
    ASSERT_TRUE(gw_def_mgr()->use(TAM_TEST_DATA "/shell_fixture.cgw")) << gw_def_mgr()->last_error();
}

GwCore* Owner()
{
    UseFixture();
    static GwCore* o = gw_def_mgr()->load(nullptr, "AF_OWNER_T", 1);
    return o;
}

std::vector<std::string>& Boxes()
{
    static std::vector<std::string> b;
    return b;
}
} // namespace shelltest
