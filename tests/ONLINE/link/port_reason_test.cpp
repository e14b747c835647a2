// The reason a port did not open, for the result the driver gives a refused permission: the tests
// run as root, who is never refused, so this result is reached through the driver's mapping from
// the system's error (tests/drivers/lnkdrv) and the line is made from it here.
#include "link_fixture.h"

#include <grp.h>
#include <unistd.h>

#include "ONLINE/link/link_port.h"
#include "platform/program.h"
#include "tests/support/temp_dir.h"

namespace linktest
{
namespace
{
// The texts' conversions laid bare: number, then what fills them.
GwString bare_text(int n)
{
    return GwString::format("%d", n) + (n == 632 ? " %s|%s|%s|%s" : " %s");
}

TEST(PortReason, NoPermissionNamesTheOwningGroupToJoin)
{
    OnlineSetUiHooks({.text = bare_text});
    tamtest::TempDir dir("port_reason");
    const std::string device = (dir / "ttyUSB0").string();
    tamtest::WriteFile(device, "");
    // the group Debian gives serial devices, where the machine has it
    const group* g = getgrnam("dialout");
    const gid_t gid = g ? g->gr_gid : getegid();
    ASSERT_EQ(chown(device.c_str(), static_cast<uid_t>(-1), gid), 0);
    const std::string name = g ? "dialout" : getgrgid(gid)->gr_name;
    const std::string user = pf::user_name();
    ASSERT_FALSE(user.empty());
    EXPECT_EQ(std::string(OnlinePortOpenReason(-6, device).c_str()),
              "632 " + device + "|" + name + "|" + user + "|" + name);
    // a device that is gone meanwhile: no group to name
    EXPECT_EQ(std::string(OnlinePortOpenReason(-6, device + "x").c_str()), "633 " + device + "x");
    // a result that is no failure to open says nothing more
    EXPECT_TRUE(OnlinePortOpenReason(0, device).is_empty());
    EXPECT_TRUE(OnlinePortOpenReason(-20, device).is_empty());
    install_texts();
}
} // namespace
} // namespace linktest
