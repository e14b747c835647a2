// Going online and offline, the running state and the debug view's share of the link.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "framework/callbacks.h"
#include "framework/commands.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_port.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oachsst_shared.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/link_events.h"
#include "platform/program.h"

// The factory makes the object kept in m_beobachten, and the hooks act on it. Either may be unset,
// so they are tested before use.
extern PDCcKAchsenSteuern::ObservationFactory g_obsFactory;
extern PDCcKAchsenSteuern::ObservationHooks g_obs;

namespace
{
using oachsst::baud_code;
using oachsst::online;
// Status 15 means the controller replied but has an error pending. For finding out whether the
// line works that is as good as 0.
bool answered(int s)
{
    return s == 0 || s == 15;
}

void enable_switch(GwCore* control, bool on)
{
    if (!gw_is_gui_thread())
        return;
    if (control)
        on ? control->enable() : control->disable();
    if (G_op_ToolBar)
        on ? G_op_ToolBar->EnableButton("TBT_ONLINE_MODUS") : G_op_ToolBar->DisableButton("TBT_ONLINE_MODUS");
}
} // namespace

// Loads the profile afresh on each call, so changed settings count from the next time of going
// online, and hands the line parameters to the driver. It returns 0 without a loaded driver or an
// ONLINE section, and the driver then keeps its parameters.
int PDCcKAchsenSteuern::ReadOnlineSettings()
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return 0;
    if (!m_profile)
    {
        m_profile = new GwProfile(o->SettingsPath().c_str());
    }
    else
        m_profile->load(o->SettingsPath().c_str());
    // Without the section the line stays unconfigured and going online fails with its message.
    if (!m_profile->has_section("ONLINE") || !m_profile->set_section("ONLINE", 1))
        return 0;
    GwString port = m_profile->value("port").string();
    // Without a port entry the fixed COM1 setting applies, and the remaining keys, such as baud,
    // parity and comview, are not read.
    if (port.is_empty())
    {
        o->Driver().ISETPARAMETER("COM1", 9600, 'n', 8, 2, 2100, 2100, nullptr);
        m_openedPort = pf::serial_port_path("COM1");
        return 1;
    }
    std::string p = port.c_str();
    // "COM1:" loses its colon; a device path keeps its own (udev's by-path names carry them)
    if (auto c = p.find(':'); c != std::string::npos && !p.starts_with('/'))
        p.erase(c);
    m_openedPort = pf::serial_port_path(p);
    const long baud = m_profile->value("baud").to_long();
    o->SetIdentTimeout(m_profile->value("identtimeout").to_int());
    // The first letter decides, so "none" counts as n. A missing entry or another letter leaves
    // even parity, whereas the COM1 fallback above uses none.
    char parity = 'e';
    const GwString par = m_profile->value("parity").string();
    if (!par.is_empty() && (par[0] == 'n' || par[0] == 'e' || par[0] == 'o'))
        parity = par[0];
    GwProfileValue comview = m_profile->value("comview");
    if (comview.exists())
    {
        // the monitor is made once and shown again on every switch
        OnlineLinkListener().OpenMonitor(comview.to_int());
    }
    // The key's presence is enough; its value is not looked at.
    if (m_profile->has_key("valvecontrol"))
        m_valveControl = 1;
    o->Driver().ISETPARAMETER(p.c_str(), baud, parity, 8, 2, 2100, 2100, GetComMonitorHook());
    return 1;
}

// Opens the port, finds the rate at which the controller answers and sets up the online state. The
// first contact is made at 9600, then at the configured rate, and at 38400 if that brought
// nothing. Polling is suspended throughout so that no poll mixes with the probing, and the report
// flags are put back at the end. The result is 1 when online, otherwise 0.
int PDCcKAchsenSteuern::SwitchOnlineMode(GwCore* control, int first, const GwUD& ud)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return 0;
    OLinkDriver& drv = o->Driver();
    const bool suspended = o->PollingManager() && OThreadManager::IsPollingActive();
    if (suspended)
        OThreadManager::SuspendPolling();
    const int keptErrors = GetReportErrors(), keptTimeouts = GetReportTimeouts();
    SetReportErrors(0);
    if (!(ud.kind() == GwUD::INTEGER && ud.to_int() != 0) && !m_hourglass)
        HourglassOn();
    m_onlineControl = control;
    enable_switch(control, false);

    // r is the port's state: 0 or more means open, -20 that the port opened but no controller
    // answered, and -10 that the settings gave nothing to open. st is the last version query's
    // status. Both are judged after the probing.
    int result = 1;
    int r = -10;
    unsigned long v = 0;
    int st = -1;
    if (ReadOnlineSettings())
    {
        // The configured rate has to be kept before the driver is set to 9600, as the later steps
        // return to it.
        m_baud = drv.LGETBAUDRATE();
        {
            pf::CsGuard line(o->LineLock());
            drv.SETBAUDRATE(9600);
            r = drv.IOPENPORT();
        }
        SetReportTimeouts(0);
        if (r >= 0)
        {
            st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
            if (!answered(st))
                st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
            // The driver gets the new rate between closing and opening, all under the line lock.
            // If closing fails, the port is not opened again and r becomes -1. The wait runs after
            // the lock is released.
            auto reopen = [&](long baud)
            {
                int closed;
                {
                    pf::CsGuard line(o->LineLock());
                    closed = drv.ICLOSEPORT();
                    drv.SETBAUDRATE(baud);
                    if (closed == 0)
                        r = drv.IOPENPORT();
                    else
                        r = -1;
                }
                OOnline::WaitMilliseconds(100);
            };
            if (m_baud != 9600)
            {
                // A controller heard at 9600 is told to change its rate before the port follows.
                // If it was silent, the port is reopened anyway, since it may already be running
                // at the configured rate.
                if (answered(st))
                {
                    long vv = static_cast<long>(v);
                    if (answered(o->QueryValues(kOpWriteFCWord, &vv, nullptr, 0, 1, 1, 0)))
                    {
                        long code = baud_code(m_baud);
                        o->SendCommand(1, kOpSwitchBaudRate, &code, nullptr);
                    }
                }
                reopen(m_baud);
                if (r >= 0)
                {
                    st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
                    if (!answered(st))
                    {
                        // For 38400 there is no further fallback below, so this is the last
                        // attempt and its timeout may be reported. With other rates the probing
                        // stays quiet.
                        if (m_baud == 38400)
                            SetReportTimeouts(1);
                        st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
                    }
                }
                else
                    st = -1;
            }
            else if (answered(st))
            {
                long vv = static_cast<long>(v);
                o->QueryValues(kOpWriteFCWord, &vv, nullptr, 0, 1, 1, 0);
            }
            // This also serves a configured rate of 9600 that brought no answer. m_baud keeps the
            // configured value.
            if (st == -1 && m_baud != 38400)
            {
                reopen(38400);
                if (r >= 0)
                {
                    st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
                    if (!answered(st))
                    {
                        SetReportTimeouts(1);
                        st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
                    }
                }
            }
            if (answered(st) && r >= 0)
            {
                if (v != 0x15 && v != 0x50)
                {
                    char text[80];
                    // The low 16 bits hold the firmware number and the upper two bytes a pair
                    // shown in brackets: 0x01020482 prints as "V4.82   (1/2)".
                    std::snprintf(text, sizeof text, "QMC400   V%d.%02X   (%x/%x)",
                                  static_cast<int>((v >> 8) & 0xFF), static_cast<unsigned>(v & 0xFF),
                                  static_cast<unsigned>((v >> 24) & 0xFF),
                                  static_cast<unsigned>((v >> 16) & 0xFF));
                    OnlineStatusText1(text);
                    if ((v & 0xFFFF) >= 0x463)
                    {
                        int idx = 1;
                        long v450 = 0x450;
                        o->SendIndexedValue(1, kOpWriteFCWord, &idx, &v450, 1);
                    }
                    SetReportErrors(1);
                    // Error reports are on for this read while m_errorsShown is 0, so a pending
                    // 0x209004 is passed over by read_pending and other errors are shown.
                    // Afterwards 0x209004 is dealt with like the rest.
                    m_errorsShown = 0;
                    if (first)
                    {
                        unsigned long again = 0;
                        o->QueryValues(kOpVersion, nullptr, &again, 1, 1, 1, 0);
                    }
                    m_errorsShown = 1;
                    SetReportErrors(0);
                }
            }
            else
                r = -20;
        }
        SetReportTimeouts(1);
        // v is what the controller said at 9600 unless a later rate answered: a loader that
        // cannot leave 9600 is found whatever rate is configured.
        if (v == 0x15 || v == 0x50)
        {
            // A controller with only its loader: the firmware download comes with its own part.
            SetReportErrors(0);
            SetReportTimeouts(0);
            // The loader is asked once more, quietly, before a download is offered. result is
            // already 0 by the next test, so going online succeeds from here just when the
            // download does.
            o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
            SetReportTimeouts(1);
            result = 0;
            if (v == 0x15 || v == 0x50)
            {
                HourglassOff();
                // the download replaces whatever the loader holds: only on the user's word
                const int answer =
                    G_bPluginFirmwareDownload ? 10 : OnlineShowMessage("MX_I_100", GetOwnerWindow());
                if (answer == 10)
                {
                    const GwString path = OnlineProgramDir() + "/QMC400.FSH";
                    // Opening the file only tests that it is there, so a missing one is named
                    // before the controller is touched.
                    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
                    {
                        std::fclose(f);
                        {
                            pf::CsGuard line(o->LineLock());
                            drv.SETBAUDRATE(m_baud);
                        }
                        result = DownloadControllerFirmware(0) == 0 ? 1 : 0;
                        m_firmwareLoadedGoingOnline = result;
                    }
                    else
                        OnlineShowMessageText("MX_I_079", path, GetOwnerWindow());
                }
                G_bPluginFirmwareDownload = 0;
            }
        }
    }
    if (result == 1)
    {
        if (r < 0)
        {
            HourglassOff();
            // the box says which port did not open and why, where the driver could tell
            if (r != -20)
                OnlineShowMessageLine("MX_I_005", OnlineWrapText(OnlinePortOpenReason(r, m_openedPort), 80),
                                      GetOwnerWindow());
            if (control && gw_is_gui_thread())
                control->set_value(0, 0);
            result = 0;
        }
        else
        {
            UpdateSaveDataItem();
            o->IdentifyController();
            if (!m_beobachten && g_obsFactory)
            {
                GwCore* frame = m_view && m_view->OwnerWindow() ? m_view->OwnerWindow()->frame() : nullptr;
                m_beobachten = g_obsFactory(frame);
                if (!m_beobachten)
                    result = 0;
            }
        }
    }
    enable_switch(control, true);
    if (m_view)
        m_view->UpdateOnlineMenus();
    SetReportErrors(keptErrors);
    SetReportTimeouts(keptTimeouts);
    HourglassOff();
    // The check runs after the caller's report flags are back and before polling resumes, and it
    // is left out when going online failed.
    if (result)
        o->CheckModuleFirmware();
    if (suspended)
        OThreadManager::ResumePolling();
    return result;
}

// Takes the link down in a fixed order: end test mode, stop polling, destroy the observation
// object, close the debug window, return the controller to 9600, then disable the menu items. A
// refusal to leave test mode ends it at once with 0 and the link as it was. A port that cannot be
// reopened at 9600 also gives 0.
int PDCcKAchsenSteuern::LeaveOnlineMode(GwCore*, GwEvent*, const GwUD&)
{
    OOnline* o = online();
    int result = 1;
    // No poll may come between the rate switch's commands; the worker goes with online mode.
    const bool paused = OThreadManager::IsPollingActive();
    if (paused)
        OThreadManager::SuspendPolling();
    if (m_beobachten)
    {
        if (g_obs.testMode && g_obs.testMode(m_beobachten) && m_hourglass)
            HourglassOff();
        // A missing hook counts as agreement. On a refusal polling resumes, because the
        // observation object lives on.
        const int ok = g_obs.setTestMode ? g_obs.setTestMode(m_beobachten, 0, 0) : 1;
        if (!ok)
        {
            if (paused)
                OThreadManager::ResumePolling();
            return 0;
        }
        // Polling has to stop before the object is destroyed.
        OThreadManager::StopPolling();
        if (g_obs.destroy)
            g_obs.destroy(m_beobachten);
        m_beobachten = nullptr;
    }
    enable_switch(m_onlineControl, false);
    // The debugger ends its debug mode on the controller when its window closes: that has to go
    // out while the line is still open, not from the domain's end after the port is closed.
    if (o && o->DriverLoaded())
        CloseDebugWindowIfOpen();
    if (o && o->DriverLoaded())
    {
        OLinkDriver& drv = o->Driver();
        SetReportTimeouts(0);
        m_insideHandler = 1;
        if (drv.LGETBAUDRATE() != 9600)
        {
            // SwitchOnlineMode makes its first contact at 9600, so the controller is sent back to
            // that rate. Each step needs the one before: version, FC word, rate code 0, then the
            // port reopened at 9600 and the new rate confirmed, with a second try if the first
            // confirmation does not give 0.
            unsigned long v = 0;
            int st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
            if (st != -1)
            {
                long vv = static_cast<long>(v);
                st = o->QueryValues(kOpWriteFCWord, &vv, nullptr, 0, 1, 1, 0);
            }
            if (st != -1)
            {
                long zero = 0;
                st = o->SendCommand(1, kOpSwitchBaudRate, &zero, nullptr);
            }
            if (st != -1)
            {
                int opened = -1;
                {
                    pf::CsGuard line(o->LineLock());
                    const int closed = drv.ICLOSEPORT();
                    drv.SETBAUDRATE(9600);
                    if (closed == 0)
                        opened = drv.IOPENPORT();
                }
                OOnline::WaitMilliseconds(100);
                if (opened >= 0)
                {
                    long zero = 0;
                    if (o->SendCommand(1, kOpConfirmBaudRate, &zero, nullptr) != 0)
                        o->SendCommand(1, kOpConfirmBaudRate, &zero, nullptr);
                }
                else
                    result = 0;
            }
        }
        SetReportTimeouts(1);
        m_insideHandler = 0;
    }
    enable_switch(m_onlineControl, true);
    if (G_op_MenuBar && gw_is_gui_thread())
    {
        G_op_MenuBar->DisableItem("MI_SCHRITTMOTOR", "SU_ONLINE");
        for (const char* item :
             {"MI_VENTILTEST", "MI_IDENTIFIKATION", "MI_KALIBRIEREN", "MI_POSITION_OPTIMIEREN",
              "MI_VENTILTEST1", "MI_VENTILTEST2", "MI_VENTILTEST3", "MI_VENTILTEST4"})
            G_op_MenuBar->DisableItem(item, "SU_ONLINE");
        // the emergency run stays offered offline: choosing it goes online first
        const bool emergency = OnlineCommandHandlerFor(kCmdEmergencyRun) != nullptr;
        emergency ? G_op_MenuBar->EnableItem("MI_NOTFAHRT", "SU_ONLINE")
                  : G_op_MenuBar->DisableItem("MI_NOTFAHRT", "SU_ONLINE");
        emergency ? G_op_MenuBar->EnableItem("SU_INBETRIEBNAHME", "SU_ONLINE")
                  : G_op_MenuBar->DisableItem("SU_INBETRIEBNAHME", "SU_ONLINE");
        G_op_MenuBar->EnableItem("SU_FIRMWARE_CANBUS", "SU_ONLINE");
    }
    // After a success polling stays down; only a leave that failed brings it back.
    if (!result && paused)
        OThreadManager::ResumePolling();
    return result;
}

// State 0 locks the online switch and puts menus and toolbar into mode 2; another state unlocks
// the switch and returns them to mode 1. Nothing happens off the GUI thread, without a toolbar or
// before SwitchOnlineMode has stored its control.
void PDCcKAchsenSteuern::SetRunningState(int state)
{
    if (!G_op_ToolBar || !m_onlineControl || !gw_is_gui_thread())
        return;
    if (state == 0)
    {
        enable_switch(m_onlineControl, false);
        if (m_view)
        {
            m_view->UpdateToolbar(2);
            m_view->UpdateMenus(2);
        }
        if (IsDebugWindowOpen())
        {
            // This must follow the mode 2 updates above, because it enables stop entries again
            // that the running mode may have disabled.
            G_op_ToolBar->EnableButton("TBT_ACHSEN_STOPPEN");
            if (G_op_MenuBar)
            {
                G_op_MenuBar->EnableItem("SU_STEUERBEFEHLE", "SU_ONLINE");
                // the running mode took the entries' owner away: the stop must still reach us at once
                G_op_MenuBar->SetItemOwner("MI_ACHSEN_STOPPEN", this, "SU_ONLINE");
                G_op_MenuBar->EnableItem("MI_ACHSEN_STOPPEN", "SU_ONLINE");
            }
        }
    }
    else
    {
        enable_switch(m_onlineControl, true);
        // m_quietStop holds for one stop: the display updates are skipped and the flag is cleared,
        // so the next stop shows normally.
        if (!m_quietStop)
        {
            if (m_view)
            {
                m_view->UpdateToolbar(1);
                m_view->UpdateMenus(1);
            }
        }
        else
            m_quietStop = 0;
    }
}

// Reads three mode values with polling suspended, so they come from neighbouring exchanges. Each
// output may be null. After a failure the values not yet read are given as 0, so the returned
// status has to be checked first. The first two are cut to their low byte.
int PDCcKAchsenSteuern::ReadOperatingMode(int* mode0A, int* mode0C, int* mode06)
{
    OOnline* o = online();
    if (!o)
        return -1;
    const bool active = OThreadManager::IsPollingActive();
    if (active)
        OThreadManager::SuspendPolling();
    unsigned long a = 0, c = 0, s = 0;
    int st = o->QueryValues(kOpReadStartProgramA, nullptr, &a, 1, 1, 1, 0);
    if (st != -1)
        st = o->QueryValues(kOpReadStartProgramB, nullptr, &c, 1, 1, 1, 0);
    if (st != -1)
        st = o->QueryValues(kOpReadControlWord, nullptr, &s, 1, 1, 1, 0);
    if (mode0A)
        *mode0A = static_cast<int>(a & 0xFF);
    if (mode0C)
        *mode0C = static_cast<int>(c & 0xFF);
    if (mode06)
        *mode06 = static_cast<int>(s);
    if (active)
        OThreadManager::ResumePolling();
    return st;
}

void PDCcKAchsenSteuern::UpdateSaveDataItem()
{
    // Measurement data come with the charts; until they exist there is nothing to save.
}

// ---- debug view -------------------------------------------------------------------------------------

namespace
{
// the context menu's items name their handler in the description file
const GwFuncDesc kDebugViewRows[] = {{"PCcVKAchsenSteuern::ActivatePopupItem_CB",
                                      Trampoline<PCcVKAchsenSteuern, &PCcVKAchsenSteuern::OnPopupItem>},
                                     {nullptr, nullptr}};
// The comma expression joins the rows to the table during static initialization. The variable
// exists for that effect alone, and nothing reads it.
[[maybe_unused]] const bool kDebugViewRowsJoined =
    (AddCallbackRows(OnlineCallbackTable, kDebugViewRows), true);
} // namespace

// The view takes a reference on the domain and registers itself there, and the destructor undoes
// both. A null domain is allowed and leaves the view unattached.
PCcVKAchsenSteuern::PCcVKAchsenSteuern(PDCcKAchsenSteuern* domain, GwCore* parent)
    : PCcVKorvan(domain), m_domain(domain), m_ownerWindow(parent)
{
    if (domain)
    {
        domain->AddRef();
        IncUseCount();
        domain->SetView(this);
    }
    // the debugger's buttons are there from going online on, hidden until it shows
    UpdateToolbar(3);
    UpdateToolbar(4);
}

PCcVKAchsenSteuern::~PCcVKAchsenSteuern()
{
    // The debugger lets go first, while the view is still whole and attached to its domain.
    if (OnlineDebugger().destroy)
        OnlineDebugger().destroy(this);
    UpdateToolbar(5);
    if (m_domain)
    {
        // The domain's pointer is cleared before the reference is given up, so its tests of m_view
        // find null rather than a destroyed view.
        m_domain->SetView(nullptr);
        m_domain->Release();
        DecUseCount();
        m_domain = nullptr;
    }
}

// Sets the online menu from the identified controller and the registered command handlers. It does
// nothing off the GUI thread, without a menu bar or without a link object. If no valid
// identification exists, one entry is enabled and the others keep their state.
void PCcVKAchsenSteuern::UpdateOnlineMenus()
{
    if (!G_op_MenuBar || !G_op_Online || !gw_is_gui_thread())
        return;
    const ControllerInfo& in = G_op_Online->Info();
    auto set = [](const char* item, bool on)
    { on ? G_op_MenuBar->EnableItem(item, "SU_ONLINE") : G_op_MenuBar->DisableItem(item, "SU_ONLINE"); };
    if (!in.valid)
    {
        set("MI_SCHRITTMOTOR", true);
        return;
    }
    const int fw = in.Firmware();
    // Class 3 axes count as steppers from firmware 0x482 on; before that a stepper has to be
    // reported as such.
    const bool stepper = in.anyStepper || (in.anyClass3 && fw >= 0x482);
    // a pneumatic axis the firmware can commission: kind 3 needs 0x482 or later
    bool pneumatic = false;
    for (int i = 0; i < 4; ++i)
        if (in.axisOnAxisInterface[i] && (in.axisClass[i] != 3 || fw >= 0x482))
            pneumatic = true;
    set("MI_POSITION_OPTIMIEREN", (pneumatic || in.anyStepper) && OnlineCommandHandlerFor(720) != nullptr);
    set("SU_FIRMWARE_CANBUS", in.anyModule6 != 0);
    // The commissioning menu offers what a folder above the link has registered a dialog for: an
    // entry without one stays disabled, and the menu itself opens once one of its entries works.
    // The valve test of an axis goes by the module driving that axis, not by the rack slot.
    auto valveAxis = [&in](int i) { return in.axisModule[i] == 11 || in.axisModule[i] == 15; };
    bool commissioning = false;
    const std::pair<const char*, bool> entries[] = {
        {"MI_VENTILTEST1", valveAxis(0)}, {"MI_VENTILTEST2", valveAxis(1)}, {"MI_VENTILTEST3", valveAxis(2)},
        {"MI_VENTILTEST4", valveAxis(3)}, {"MI_KALIBRIEREN", pneumatic},    {"MI_IDENTIFIKATION", pneumatic},
        {"MI_SCHRITTMOTOR", stepper},     {"MI_NOTFAHRT", stepper}};
    // These numbers run parallel to entries: the handler for ids[k] decides about entries[k]. A
    // new entry needs its number at the same position, or the menu items would go by the wrong
    // handlers.
    const int ids[] = {724, 725, 726, 727, 729, 730, 731, kCmdEmergencyRun};
    for (std::size_t k = 0; k < std::size(ids); ++k)
    {
        const bool works = entries[k].second && OnlineCommandHandlerFor(ids[k]) != nullptr;
        set(entries[k].first, works);
        commissioning = commissioning || works;
    }
    // the heading of the valve tests carries no command of its own
    set("MI_VENTILTEST", false);
    set("SU_INBETRIEBNAHME", commissioning);
}

// Without a debugger this does nothing, so callers need no test of their own. SetRunningState
// passes 1 and 2, the constructor 3 and 4, the destructor 5.
void PCcVKAchsenSteuern::UpdateToolbar(int mode)
{
    if (OnlineDebugger().updateToolbar)
        OnlineDebugger().updateToolbar(this, mode);
}
void PCcVKAchsenSteuern::UpdateMenus(int mode)
{
    if (OnlineDebugger().updateMenus)
        OnlineDebugger().updateMenus(this, mode);
}

int PCcVKAchsenSteuern::OnPopupItem(GwCore* item, GwEvent*, const GwUD&)
{
    return OnlineDebugger().popupItem ? OnlineDebugger().popupItem(this, item) : 1;
}

// A registered debugger closes its window itself and decides the result. Otherwise the window, if
// there is one, is just hidden and the answer is 1.
int PCcVKAchsenSteuern::CloseDebugWindow(int, GwCore*, const GwUD&)
{
    if (OnlineDebugger().close)
        return OnlineDebugger().close(this);
    if (Core())
        Core()->hide();
    return 1;
}

// ---- the pair ---------------------------------------------------------------------------------------

OAchsenSteuern::OAchsenSteuern(GwCore* parent)
{
    // The domain must exist first, because the view's constructor attaches itself to it.
    pDCcK_AchsenSteuern = new PDCcKAchsenSteuern;
    pCcVK_AchsenSteuern = new PCcVKAchsenSteuern(pDCcK_AchsenSteuern, parent);
}

OAchsenSteuern::~OAchsenSteuern()
{
    // A visible window is closed in the regular way while view and domain both still exist. The
    // view is then deleted before the domain, since its destructor still calls SetView and Release
    // on it.
    if (pCcVK_AchsenSteuern && pCcVK_AchsenSteuern->Core() && pCcVK_AchsenSteuern->Core()->is_visible())
        pCcVK_AchsenSteuern->CloseDebugWindow(0, nullptr, GwUD());
    // The view takes its kit window with it.
    delete pCcVK_AchsenSteuern;
    pCcVK_AchsenSteuern = nullptr;
    delete pDCcK_AchsenSteuern;
    pDCcK_AchsenSteuern = nullptr;
}
