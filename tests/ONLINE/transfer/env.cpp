// The test program's environment: the kit with the shipped description files, a main frame with
// an MDI area and menus for the project window, fixed texts, and the transfer commands installed.
#include <gtest/gtest.h>

#include "DINPROG/editor.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/pcncptvw.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "hardware/pdckhardware.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/views/link_views.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "tests/support/program_environment.h"
#include "tests/support/temp_dir.h"
#include "project/prj_link_hooks.h"
#include "project/projekt_download_cmd.h"
#include "sim_session.h"

namespace
{
// Adds nothing to its base; it only supplies the object that the main frame's view is built on.
class FrameConcept : public PDCcKorvan
{
};

// Numbers 47 to 50 give the axis names, so 48 picks entry 1, "Y axis"; any other number gives its
// own text, as 110 gives "T110", so a check can tell texts apart.
GwString texts(int n)
{
    static const char* const axes[4] = {"X axis", "Y axis", "Z axis", "U axis"};
    if (n >= 47 && n <= 50)
        return axes[n - 47];
    return GwString::format("T%d", n);
}

class KitEnvironment : public tamtest::ProgramEnvironment
{
public:
    KitEnvironment() : tamtest::ProgramEnvironment("transfer_tests") {}
    void SetUp() override
    {
        tamtest::ProgramEnvironment::SetUp();
        GwRcMgr* m = gw_def_mgr();
        const std::string bin = TAM_BIN_DIR;
        m->use_func_desc(MainCallbackTable);
        // A failed load leaves SetUp at once, with the kit's own error text, before a frame is
        // built on descriptions that are not there.
        ASSERT_EQ(1, m->use((bin + "/tamsio.cgw").c_str())) << m->last_error();
        ASSERT_EQ(1, m->use((bin + "/tsmsg.cgw").c_str())) << m->last_error();
        m->use_func_desc(HardwareCallbackTable);
        ASSERT_EQ(1, m->use((bin + "/tshardw.cgw").c_str())) << m->last_error();
        ASSERT_EQ(1, m->use(TAM_SOURCE_DIR "/tests/ONLINE/transfer/data/xferframe.cgw")) << m->last_error();
        m->set_language(1);
        PSetTextLookup(texts);
        OnlineUiHooks h;
        h.text = texts;
        // The directory is looked up at each call, so a test can change TestProgramDir() after
        // this setup; while it is empty the real program directory is used.
        h.programDir = []
        {
            const std::string& d = TestProgramDir();
            return GwString(d.empty() ? pf::program_dir().c_str() : d.c_str());
        };
        OnlineSetUiHooks(h);

        // Static because the frame view keeps being used after SetUp returns and is not deleted
        // here.
        static FrameConcept concept_;
        auto* frameView = new PCncptVw(&concept_, GwString("AF_XFERTEST"));
        TestFrame() = frameView->Core();
        ASSERT_NE(nullptr, TestFrame());
        TestMdi() = TestFrame()->child("MD_CLIENT");
        // A frame description without an MDI area gets one made here, so TestMdi() does not depend
        // on the description having it.
        if (!TestMdi())
            TestMdi() = gw_create(GwMDICLIENT_CLASS, "CN_MDI", TestFrame());
        G_op_MenuBar = new PCtMenuBar("MB_MENU", frameView);
        TestFrame()->show();
        gw_process_events();
        GwCore* rt = gw_create(GwTABLELIST_CLASS, "ST_RTMODULE", TestFrame());
        rt->set_columns({"No", "Type", "In", "Out"});
        rt->hide();
        HwSetRTModuleTable(rt);
        DinProgInstallServices();
        PrjInstallTransferCommands();
        PrjInstallLinkHooks();
        OnlineInstallViews();
    }
};
// Runs during static initialisation, which registers the environment before the tests start.
// GoogleTest takes ownership of the object, so nothing here may delete it.
const auto* env = ::testing::AddGlobalTestEnvironment(new KitEnvironment);
} // namespace

// The string is made on the first call, so its use does not depend on the order in which source
// files are initialised; the reference lets a test set it.
std::string& TestProgramDir()
{
    static std::string d;
    return d;
}

// Null until the environment's SetUp has stored the frame through the returned reference.
GwCore*& TestFrame()
{
    static GwCore* f = nullptr;
    return f;
}

GwCore*& TestMdi()
{
    static GwCore* m = nullptr;
    return m;
}
