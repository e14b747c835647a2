// The firmware entries of the Online menu in the running tool against the simulated controller:
// the master and the slave image, then the DeviceNet image, each after its question; the
// controller restarts and the tool is online again with the new version in its status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/statusbar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "ONLINE/link/oonline.h"
#include "tests/support/busy_pictures.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
using tamtest::Item;
using tamtest::SetOnline;
using tamtest::Shown;
int firmware_through_the_menu()
{
    sim::Model m;
    m.restart_ms = 200;
    m.found.slot[1] = sim::kAxisModule;        // a slave unit
    m.found.slot[2] = sim::kFieldbusDeviceNet; // a fieldbus module
    m.configured = m.found;
    tamtest::ToolOnSim tool("integ_firmware", m);
    for (const char* f : {"QMC400.FSH", "QMC400S.FSH", "DEVNET.HEX"})
        fs::copy_file(std::string(TAM_SOURCE_DIR "/tests/data/firmware/") + f, tool.dir / f);
    CHILD_CHECK(1, tool.Start({.baud = 38400}));
    SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->Info().Firmware() == 0x490);
    CHILD_CHECK(3, Item("MI_FIRMWARE_DOWNLOAD_GESAMT")->is_enabled());

    tamtest::PictureTakingBusyOps pictures(OnlineBusyOps(), TAM_BIN_DIR "/../firmware-download-tool.png");
    OLinkBusyOps& views = OnlineBusyOps();
    OnlineSetBusyOps(&pictures);
    gwtest::respond_result("MX_I_066", 8);
    CHILD_CHECK(4, gwtest::choose(Item("MI_FIRMWARE_DOWNLOAD_GESAMT")));
    gw_process_events();
    OnlineSetBusyOps(&views);
    CHILD_CHECK(5, Shown("MX_I_066"));
    CHILD_CHECK(6, pictures.taken);
    sim::Model after = tool.sim.controller().snapshot();
    CHILD_CHECK(7, (after.version & 0xFFF) == 0x491);
    CHILD_CHECK(8, (after.slave_version & 0xFFF) == 0x491);
    CHILD_CHECK(9, after.images_received == 2);
    // online again, identified anew, the version in the status line
    CHILD_CHECK(10, G_op_Online && G_op_Online->IsOnline() && G_op_Online->Info().Firmware() == 0x491);
    CHILD_CHECK(11,
                G_op_StatusBar && G_op_StatusBar->Field(1) &&
                    std::string(G_op_StatusBar->Field(1)->text().c_str()).find("V4.91") != std::string::npos);
    CHILD_CHECK(12, !Shown("MX_I_162"));

    tool.sim.controller().clear_log();
    gwtest::respond_result("MX_I_032", 8);
    CHILD_CHECK(20, Item("MI_FIRMWARE_DEVICENET")->is_enabled());
    CHILD_CHECK(21, gwtest::choose(Item("MI_FIRMWARE_DEVICENET")));
    gw_process_events();
    const auto c = tool.sim.controller().commands();
    CHILD_CHECK(22, std::find(c.begin(), c.end(), "F172") != c.end());
    CHILD_CHECK(23, std::find(c.begin(), c.end(), "F1D") != c.end());
    CHILD_CHECK(24, !Shown("MX_I_033"));
    CHILD_CHECK(25, G_op_Online && G_op_Online->IsOnline());
    return 0;
}

TEST(FirmwareMenu, MasterSlaveAndFieldbusImagesGoDownAndTheToolIsOnlineWithTheNewVersion)
{
    TAM_IN_CHILD(firmware_through_the_menu);
}

// The entries take their state from the images found at the start; the fieldbus submenu is offered
// before and after online mode alike. An image that went missing since is named by its box, and
// nothing goes to the controller.
int missing_image_named()
{
    tamtest::ToolOnSim tool("integ_firmware_missing");
    fs::copy_file(std::string(TAM_SOURCE_DIR "/tests/data/firmware/QMC400.FSH"), tool.dir / "QMC400.FSH");
    CHILD_CHECK(1, tool.Start());
    CHILD_CHECK(2, Item("MI_FIRMWARE_DOWNLOAD_GESAMT")->is_enabled());
    CHILD_CHECK(3, Item("SU_FIRMWARE_CANBUS")->is_enabled() && !Item("MI_FIRMWARE_DEVICENET")->is_enabled());
    SetOnline(1);
    CHILD_CHECK(4, G_op_Online && G_op_Online->IsOnline());
    SetOnline(0);
    CHILD_CHECK(5, Item("SU_FIRMWARE_CANBUS")->is_enabled());

    fs::remove(tool.dir / "QMC400.FSH");
    tool.sim.controller().clear_log();
    gwtest::reset();
    gwtest::respond_result("MX_I_079", 8);
    CHILD_CHECK(10, tamtest::Choose("MI_FIRMWARE_DOWNLOAD_GESAMT", "SU_ONLINE"));
    gw_process_events();
    std::string told;
    for (const auto& s : gwtest::log())
        if (s.resource == "MX_I_079")
            told = s.text;
    CHILD_CHECK(11, told.find((tool.dir / "QMC400.FSH").string()) != std::string::npos);
    CHILD_CHECK(12, !Shown("MX_I_066"));
    for (const auto& c : tool.sim.controller().commands())
        CHILD_CHECK(13, c != "1F4" && c != "1FE");
    return 0;
}

TEST(FirmwareMenu, AnImageMissingSinceTheStartIsNamedAndNothingIsSent)
{
    TAM_IN_CHILD(missing_image_named);
}
} // namespace
