// The test program's environment: the kit in test mode, the link's views and texts.
#include <gtest/gtest.h>

#include "framework/callbacks.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/views/link_views.h"
#include "platform/program.h"
#include "platform/ui.h"

#include "comm_fixture.h"

// Prepares the process once, before the first test: it starts the toolkit in test mode, loads
// views and resources, and hooks up the link's texts. Text hooks return the number itself, so an
// expected "T89" means text 89. g_boxOpen tells the link whether a message is showing.
std::atomic<int> commtest::g_boxOpen{0};

namespace
{
class KitEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Static, so the argument list outlives SetUp in case the toolkit keeps the pointers.
        static char arg0[] = "commissioning_tests";
        static char* argv[] = {arg0, nullptr};
        GwInitApplication(1, argv);
        pf::set_program_path(TAM_BIN_DIR "/tamsio");
        pf::set_beep_hook([](unsigned, unsigned) {});
        gwtest::enable(true);
        OnlineInstallViews();
        gw_def_mgr()->use_func_desc(OnlineCallbackTable);
        gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/tsonline.cgw");
        OnlineUiHooks h;
        h.isMessageShown = [] { return commtest::g_boxOpen.load(); };
        h.text = [](int n) { return GwString::format("T%d", n); };
        h.errorText = [](int n) { return GwString::format("E%d", n); };
        h.controllerErrorText = [](unsigned long e) { return GwString::format("controller error %lX", e); };
        OnlineSetUiHooks(h);
    }
};
// Initialising this variable registers the environment before main runs; googletest owns and
// deletes the object.
const auto* env = ::testing::AddGlobalTestEnvironment(new KitEnvironment);
} // namespace
