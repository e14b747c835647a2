/*
 * Turns a failed result of opening the port into one formatted line of text. The result picks a
 * text number, and the path and what the platform layer reports (ports, file group, user name)
 * fill its placeholders.
 */
#include "ONLINE/link/link_port.h"

#include <vector>

#include "gw/gwrcmgr.h"
#include "ONLINE/link/link_ui.h"
#include "platform/program.h"

namespace
{
// Display texts of the reasons.
constexpr int kTextNoDevice = 630;
constexpr int kTextNoDeviceNoPorts = 631;
constexpr int kTextNoPermission = 632;
constexpr int kTextNoPermissionNoGroup = 633;
constexpr int kTextInUse = 634;
constexpr int kTextNotSerial = 635;
constexpr int kTextSettingsRefused = 636;
constexpr int kTextNotOpened = 637;

// The driver's results of IOPENPORT (lnkdrv.h).
constexpr int kOpenFailed = -1;
constexpr int kOpenNotSerial = -2;
constexpr int kOpenSettingsRefused = -3;
constexpr int kOpenNoDevice = -5;
constexpr int kOpenNoPermission = -6;
constexpr int kOpenInUse = -7;

// The arguments fill the text by position, so their order at each call has to match the
// placeholders of that text.
GwString format(int number, const std::vector<GwFmtArg>& args)
{
    return GwString(gw_format(OnlineText(number).str(), args).c_str());
}
} // namespace

GwString OnlinePortOpenReason(int openResult, const std::string& path)
{
    switch (openResult)
    {
    case kOpenNoDevice:
    {
        // Joins the names with a comma: ports a and b give "a, b". An empty result selects the
        // text that takes the path alone.
        std::string ports;
        for (const std::string& p : pf::serial_ports())
            ports += (ports.empty() ? "" : ", ") + p;
        return ports.empty() ? format(kTextNoDeviceNoPorts, {path}) : format(kTextNoDevice, {path, ports});
    }
    case kOpenNoPermission:
    {
        const std::string group = pf::file_group(path);
        if (group.empty())
            return format(kTextNoPermissionNoGroup, {path});
        // Without a known user name the literal $USER goes in, which a shell expands itself. The
        // group is passed twice, as the second and the fourth argument.
        const std::string user = pf::user_name();
        return format(kTextNoPermission, {path, group, user.empty() ? std::string("$USER") : user, group});
    }
    case kOpenInUse:
        return format(kTextInUse, {path});
    case kOpenNotSerial:
        return format(kTextNotSerial, {path});
    case kOpenSettingsRefused:
        return format(kTextSettingsRefused, {path});
    case kOpenFailed:
        return format(kTextNotOpened, {path});
    default:
        return GwString();
    }
}
