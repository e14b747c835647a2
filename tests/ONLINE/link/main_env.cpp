// The test program's environment: the kit, the description files the link loads, its texts.
#include <gtest/gtest.h>

#include "framework/callbacks.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "link_fixture.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/views/link_views.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "tests/support/program_environment.h"
#include "tests/support/temp_dir.h"

namespace linktest
{
namespace
{
// Each number maps to a distinct string, so a test can tell from a box or listing which text was
// asked for: 47 becomes "T47".
GwString text(int n)
{
    return GwString::format("T%d", n);
}
GwString error_text(int n)
{
    // Entry 64 keeps two open %s places for the caller to fill; the other numbers give finished
    // text such as "E5".
    if (n == 64)
        return "permitted from %s to %s";
    return GwString::format("E%d", n);
}
GwString controller_error(unsigned long e)
{
    return GwString::format("controller error %lX", e);
}
GwString module_name(int code)
{
    return GwString::format("M%d", code);
}
GwString rt_name(int code)
{
    // Code 7 alone has a name. The rest get an empty string, so both outcomes of the lookup can
    // occur.
    return code == 7 ? GwString("RT7") : GwString();
}
void defer(int command)
{
    // The command is only recorded, never run. Tests read the number here and reset it themselves,
    // because it outlives a case.
    g_deferred = command;
}
} // namespace

std::atomic<int> g_deferred{0};

void use_link_files()
{
    static bool done = false;
    if (done)
        return;
    // Set before the loads, so a failed ASSERT, which merely returns from this function, is
    // reported once and not retried by later cases.
    done = true;
    gw_def_mgr()->use_func_desc(OnlineCallbackTable);
    ASSERT_EQ(gw_def_mgr()->use(TAM_TEST_DATA "/link_test.cgw"), 1) << gw_def_mgr()->last_error();
    ASSERT_EQ(gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/tsonline.cgw"), 1) << gw_def_mgr()->last_error();
}

void install_texts(int (*isMessageShown)())
{
    use_link_files();
    OnlineSetUiHooks({.isMessageShown = isMessageShown,
                      .text = text,
                      .errorText = error_text,
                      .controllerErrorText = controller_error,
                      .moduleName = module_name,
                      .rtModuleName = rt_name,
                      .deferCommand = defer});
}
} // namespace linktest

namespace
{
// Registration happens during static initialisation, before the tests run, and GoogleTest takes
// ownership of the object.
const auto* env =
    ::testing::AddGlobalTestEnvironment(new tamtest::ProgramEnvironment("link_tests", OnlineInstallViews));
} // namespace
