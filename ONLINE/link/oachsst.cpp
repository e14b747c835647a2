#include "ONLINE/link/oachsst.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/error_table.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/command.h"
#include "ONLINE/link/wire/opcodes.h"
#include "platform/timing.h"
#include "platform/ui.h"
#include "ONLINE/link/link_scopes.h"

int G_nOnlineWindowLock = 0;
PDCcKAchsenSteuern::ObservationFactory g_obsFactory = nullptr;
PDCcKAchsenSteuern::ObservationHooks g_obs{};
int G_bPluginFirmwareDownload = 0;

namespace
{
OOnline* online() { return G_op_Online; }

// Suspends the worker when it runs; resumes on destruction only what it suspended.
using linkscope::PollPause;

// Keeps both report flags and gives each back its own value.
using linkscope::ReportFlags;

// Keeps both driver time-outs.
struct Timeouts
{
    long ch = 0, str = 0;
    Timeouts()
    {
        if (OOnline* o = online(); o && o->DriverLoaded())
        {
            ch = o->Driver().LGETTIMEOUTCHAR();
            str = o->Driver().LGETTIMEOUTSTRING();
        }
    }
    static void set(long ms)
    {
        if (OOnline* o = online(); o && o->DriverLoaded())
        {
            o->Driver().SETTIMEOUTCHAR(ms);
            o->Driver().SETTIMEOUTSTRING(ms);
        }
    }
    void restore() const
    {
        if (OOnline* o = online(); o && o->DriverLoaded())
        {
            o->Driver().SETTIMEOUTCHAR(ch);
            o->Driver().SETTIMEOUTSTRING(str);
        }
    }
};

int hexdigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}


GwString wrap56(const GwString& t) { return OnlineWrapText(t, 56); }
} // namespace

// ---- construction -----------------------------------------------------------------------------------

PDCcKAchsenSteuern::PDCcKAchsenSteuern() : PDCcKorvan(0x1C0D, nullptr)
{
    m_programDirectory[0] = -1;
    for (int i = 1; i < 101; ++i)
        m_programDirectory[i] = -1;
    for (int i = 0; i < 100; ++i)
        m_programSizes[i] = 0;
    for (auto& p : m_callStack)
    {
        p[0] = -1;
        p[1] = -1;
    }
    for (auto& b : m_traceConfig)
        for (int& w : b)
            w = 0;
}

PDCcKAchsenSteuern::~PDCcKAchsenSteuern()
{
    OnlineLinkListener().CloseMonitor();
    OnlineLinkListener().CloseConfigMismatch();
    if (m_beobachten && g_obs.destroy)
        g_obs.destroy(m_beobachten);
    m_beobachten = nullptr;
    delete m_profile;
    m_profile = nullptr;
    delete m_hourglass;
    m_hourglass = nullptr;
}

PIntfObj* PDCcKAchsenSteuern::View() { return m_view; }
PIntfObj* PDCcKAchsenSteuern::InterfaceObject() { return m_view; }

void PDCcKAchsenSteuern::SetObservationFactory(ObservationFactory f) { g_obsFactory = f; }
void PDCcKAchsenSteuern::SetObservationHooks(const ObservationHooks& h) { g_obs = h; }

void PDCcKAchsenSteuern::SetObservationMenus(int mode)
{
    if (m_beobachten && g_obs.updateMenus)
        g_obs.updateMenus(m_beobachten, mode);
}

void PDCcKAchsenSteuern::HourglassOn()
{
    if (!m_hourglass && gw_is_gui_thread())
        m_hourglass = new GwWaitObject;
}

void PDCcKAchsenSteuern::HourglassOff()
{
    // The cursor belongs to the GUI thread; a poll job leaves it alone.
    if (!gw_is_gui_thread())
        return;
    delete m_hourglass;
    m_hourglass = nullptr;
}

// ---- the transaction --------------------------------------------------------------------------------

int PDCcKAchsenSteuern::SendAndReceive(char* buffer, long* value)
{
    OOnline* o = online();
    if (!buffer)
        return -1;
    if (o && o->PollingManager() && OThreadManager::IsPollingActive())
        pf::beep(1000, 100); // a GUI-thread exchange while the worker polls
    if (m_skipFieldbus && buffer[0] == 'F')
        return 0;
    if (OnlineIsMessageShown())
        return 1;
    if (!o || !o->DriverLoaded())
        return -1;
    OLinkDriver& drv = o->Driver();

    char command[80];
    std::snprintf(command, sizeof command, "%s", buffer);
    const long keptValue = value ? *value : 0;
    const int opcode = std::max(0, wire::CommandOpcode(command));
    Timeouts saved;
    if (const long t = wire::TransactionTimeout(opcode, saved.ch, saved.str); t != 0)
        Timeouts::set(t);

    int status = 0;
    bool first = true;
    for (;;)
    {
        std::memcpy(buffer, command, sizeof command);
        if (value)
            *value = keptValue;
        int rd = -1;
        char reply[81];
        reply[0] = '\0';
        {
            pf::CsGuard line(o->LineLock());
            if (drv.IWRITESTRING(buffer, 0) == 0)
                rd = drv.IREADSTRINGENDE(reply, 79, '\r');
        }
        reply[80] = '\0';
        // The reply takes the command's place in the caller's buffer (both are 80 bytes).
        std::snprintf(buffer, 80, "%s", reply);
        OOnline::WaitMilliseconds(1);
        const wire::Reply parsed = wire::ParseReply(command, buffer, rd == 0, first);
        status = parsed.status;
        if (parsed.hasValue && value)
            *value = parsed.value100;
        const bool resend = parsed.kind == wire::ReplyKind::Resend;
        first = false;
        if (resend)
            continue;
        if (status != 0)
        {
            bool removed = false;
            if (m_hourglass && m_errorsShown && (m_reportErrors || m_reportTimeouts))
            {
                HourglassOff();
                removed = true;
            }
            if (!m_insideHandler)
            {
                const int r = HandleCommError(status, command);
                if (r == kLinkAnswerReconnect)
                {
                    if (removed)
                        HourglassOn();
                    ReestablishLink();
                    continue;
                }
                // A controller error that was shown counts as handled; a link failure never
                // turns into success.
                if (m_reportErrors && r == 0 && status != -1 && !(status == 3 && opcode == kOpRejectionCheck))
                    status = 0;
            }
            if (removed)
                HourglassOn();
        }
        break;
    }
    saved.restore();
    if (status == 0)
        m_skipFieldbus = 0;
    return status;
}

// ---- error handling ---------------------------------------------------------------------------------

int PDCcKAchsenSteuern::HandleCommError(int status, const char* command)
{
    char cmd[80];
    std::snprintf(cmd, sizeof cmd, "%s", command ? command : "");
    if (std::size_t n = std::strlen(cmd); n > 0 && cmd[n - 1] == '\r')
        cmd[n - 1] = '\0';
    if ((m_reportTimeouts && status == -1) || (m_reportErrors && status != -1))
    {
        if (m_view && m_view->Core() && gw_is_gui_thread())
            if (GwCore* f = m_view->Core()->frame(); f && f->is_iconic())
                f->deiconify();
    }
    int result = 0;
    switch (status)
    {
    case -1:
        if (m_reportTimeouts)
        {
            OOnline::WaitMilliseconds(500);
            // the views ask; on their answer the transaction re-establishes the link and sends again
            result = OnlineLinkListener().LinkFailed(GetOwnerWindow()) ? kLinkAnswerReconnect : 0;
            if (m_stepCounter != 0)
                StopAxes(0);
        }
        break;
    case 0:
        break;
    case 1:
        if (m_reportErrors)
            OnlineShowMessage("MX_I_018", GetOwnerWindow());
        break;
    case 2:
        if (m_reportErrors)
            OnlineShowMessage("MX_I_019", GetOwnerWindow());
        break;
    case 3:
        if (m_reportErrors)
        {
            if (m_stepCounter != 0)
                StopAxes(0);
            explain_rejection(cmd);
        }
        break;
    case 4:
    case 9:
    case 15:
        if (m_reportErrors)
            result = read_pending(status, cmd);
        break;
    case 255:
    {
        m_callPending = 0;
        GwString t = OnlineErrorText(60);
        t += "\n";
        t += OnlineText(222);
        t += cmd;
        OnlineShowMessageText("MX_I_021", t, GetOwnerWindow());
        break;
    }
    default:
        break;
    }
    return result;
}

int PDCcKAchsenSteuern::explain_rejection(const char* cmd)
{
    char keyText[16] = "";
    const std::size_t n = std::strlen(cmd);
    if (n >= 3)
    {
        const char a = cmd[1], b = cmd[2];
        if ((a == '2' || a == '4') && (b == 'F' || b == 'E'))
            std::snprintf(keyText, sizeof keyText, "%.4s", cmd + 3);
        else if (a == 'E' && b == '5')
            std::snprintf(keyText, sizeof keyText, "0xE5%c0", n > 3 ? cmd[3] : '0');
        else
            std::snprintf(keyText, sizeof keyText, "0x%c%c", a, b);
    }
    int key = 0;
    if (std::strncmp(keyText, "0x", 2) == 0)
        key = static_cast<int>(std::strtol(keyText + 2, nullptr, 16));
    else
        key = static_cast<int>(std::strtol(keyText, nullptr, 10));
    const ControllerErrorRow* row = FindControllerErrorRow(key);
    if (!row)
    {
        GwString t = OnlineErrorText(76);
        t += "\n";
        t += OnlineText(220);
        t += "\n";
        t += OnlineText(222);
        t += cmd;
        t += "\n";
        t += OnlineText(221);
        OnlineShowMessageText("MX_I_021", t, GetOwnerWindow());
        return 0;
    }
    const int addr = n > 0 ? hexdigit(cmd[0]) : 1;
    int axis = 0;
    for (int i = 0; i < 4; ++i)
        if (addr > 0 && (addr & (1 << i)))
        {
            axis = i;
            break;
        }
    GwString name;
    if (row->kind == 0)
        name = OnlineValueName(axis, row->nameKey ? row->nameKey : row->minSource);
    else
        name = wrap56(OnlineErrorText(122));
    int minSrc = row->minSource, maxSrc = row->maxSource;
    OOnline* o = online();
    if (row->minSource400 && row->maxSource400 && o && o->Info().Firmware() > 0x3FF)
    {
        minSrc = row->minSource400;
        maxSrc = row->maxSource400;
    }
    char minText[40], maxText[40];
    if (ReadValueRange(addr < 0 ? 1 : addr, minSrc, maxSrc, row->kind, row->readOpcode, minText, maxText) != 0)
        return 0;
    GwString t;
    if (row->kind == 0)
    {
        t += OnlineText(47 + axis);
        t += ":\n";
    }
    t += wrap56(OnlineErrorText(76));
    t += "\n";
    GwString nl = name;
    nl += " ";
    nl += OnlineErrorText(77);
    t += wrap56(nl);
    t += "\n";
    t += wrap56(GwString(gw_format(OnlineErrorText(64).c_str(), {GwFmtArg(minText), GwFmtArg(maxText)}).c_str()));
    OnlineShowMessageText("MX_I_021", t, GetOwnerWindow());
    return 0;
}

int PDCcKAchsenSteuern::ReadValueRange(int address, int minSource, int maxSource, int kind, int readOpcode,
                                       char* minText, char* maxText)
{
    OOnline* o = online();
    if (!o || !minText || !maxText)
        return -1;
    double mn = 0, mx = 0;
    if (kind == 0)
    {
        long a = minSource, b = maxSource;
        if (o->SendCommandGetDouble(address, readOpcode, &a, &mn) == -1)
            return -1;
        if (o->SendCommandGetDouble(address, readOpcode, &b, &mx) == -1)
            return -1;
    }
    else
    {
        long r1 = 0, r2 = 0;
        long v1 = minSource & 0xF, v2 = maxSource & 0xF;
        if (o->SendCommand((minSource >> 12) & 0xF, (minSource >> 4) & 0xFF, &v1, &r1) == -1)
            return -1;
        if (o->SendCommand((maxSource >> 12) & 0xF, (maxSource >> 4) & 0xFF, &v2, &r2) == -1)
            return -1;
        mn = r1;
        mx = r2;
    }
    if (mn > mx)
        std::swap(mn, mx);
    auto ends0 = [](const char* s) { const std::size_t k = std::strlen(s); return k > 0 && s[k - 1] == '0'; };
    auto cut = [](char* s, std::size_t k) { const std::size_t n = std::strlen(s); s[n > k ? n - k : 0] = '\0'; };
    if (mn > 0 && mn < 0.09)
    {
        std::snprintf(minText, 40, "%0.2lf", mn);
        std::snprintf(maxText, 40, "%0.2lf", mx);
        if (ends0(minText) && ends0(maxText))
        {
            cut(minText, 1);
            cut(maxText, 1);
        }
    }
    else
    {
        std::snprintf(minText, 40, "%0.1lf", mn);
        std::snprintf(maxText, 40, "%0.1lf", mx);
    }
    if (ends0(minText) && ends0(maxText))
    {
        cut(minText, 2);
        cut(maxText, 2);
    }
    return 0;
}

int PDCcKAchsenSteuern::read_pending(int status, const char* cmd)
{
    OOnline* o = online();
    int result = 0;
    const int keptTimeouts = m_reportTimeouts;
    m_reportTimeouts = 0;
    m_insideHandler = 1;
    unsigned long e = 0;
    int st = o ? o->QueryValues(kOpPendingError, nullptr, &e, 1, 1, 1, 0) : -1;
    if (wire::IsAnswered(st) && e != 0)
    {
        if (e != 0x209004 || m_errorsShown)
        {
            const int answer = ShowControllerError(e, nullptr);
            if (answer == 10)
            {
                ResetAfterError();
                e = 0;
                st = o->QueryValues(kOpPendingError, nullptr, &e, 1, 1, 1, 0);
            }
        }
        const int op = wire::CommandOpcode(cmd);
        if (op == kOpAxisStatus || op == kOpValveStart || op == kOpValveStep)
            result = 1;
    }
    if (e == 0 && status == 4)
    {
        m_insideHandler = 0;
        m_reportTimeouts = keptTimeouts;
        HandleCommError(255, cmd);
        m_reportTimeouts = 0;
        m_insideHandler = 1;
    }
    if (st == 15)
        result = 1;
    if (m_stepCounter != 0)
        StopAxes(0);
    m_reportTimeouts = keptTimeouts;
    m_insideHandler = 0;
    return result;
}

int PDCcKAchsenSteuern::ShowControllerError(unsigned long e, GwString* outText)
{
    OOnline* o = online();
    const int cls = static_cast<int>(e & 0xFF);
    const int axisNr = static_cast<int>((e >> 8) & 0xF);
    const int group = static_cast<int>((e >> 12) & 0xFF);
    GwString text;
    if (m_pendingErrorFlag)
        text += m_pendingErrorText;
    text += OnlineControllerErrorText(e);
    if (cls == 7 && group == 2 && !outText && axisNr >= 1)
    {
        char a1[40], b1[40], a2[40], b2[40];
        const int addr = 1 << (axisNr - 1);
        if (ReadValueRange(addr, 4205, 4305, 0, kOpReadDriveParameter, a1, b1) == 0 && ReadValueRange(addr, 4206, 4306, 0, kOpReadDriveParameter, a2, b2) == 0)
        {
            // The text's conversions take the two sums as numbers ("%.1f").
            const double lo = std::atof(a1) + std::atof(a2), hi = std::atof(b1) + std::atof(b2);
            text += "\n";
            text += gw_format(wrap56(OnlineErrorText(78)).c_str(), {GwFmtArg(lo), GwFmtArg(hi)}).c_str();
        }
    }
    text += "\n";
    text += OnlineErrorText(61);
    text += GwString::format("  %08lX", e);
    PollPause pause;
    int result = 15;
    if (outText)
    {
        *outText = text;
    }
    else
    {
        HourglassOff();
        if (e != 0x209004)
        {
            GwString t = text;
            t += "\n\n";
            t += OnlineText(421);
            OnlineShowMessageText("MX_I_012", t, GetOwnerWindow());
        }
        if (cls == 1 && group == 4)
        {
            int ans = 1;
            if (!G_bPluginFirmwareDownload)
            {
                if (o)
                    o->FormatHardwareText();
                ans = ShowMessageWindow(text);
            }
            if (ans == 1)
            {
                m_resetRequested = 1;
                GwEvent ev(GwCB_ACTIVATE);
                ControlAktiviert(734, nullptr, &ev, GwUD());
                m_resetRequested = 0;
            }
        }
        else if ((cls == 6 || cls == 8) && group == 0x10)
        {
            text += "\n";
            text += wrap56(OnlineErrorText(120));
            text += "\n\n";
            text += wrap56(OnlineErrorText(121));
            if (CanRecoverAxes())
            {
                int ans = 10;
                if (!G_bPluginFirmwareDownload)
                    ans = OnlineShowMessageText("MX_A_021", text, GetOwnerWindow());
                if (ans == 10)
                    RecoverAxes();
            }
        }
        else
        {
            text += "\n\n";
            text += wrap56(OnlineText(362));
            const unsigned long k = e & 0xFF00F;
            if (e == 0x209004 || k == 0x12008 || k == 0x13008 || k == 0x14008)
                result = 10;
            else if (G_bPluginFirmwareDownload)
                result = 10;
            else
                result = OnlineShowMessageText("MX_A_021", text, GetOwnerWindow(), 0x4000 | 0x200);
            if (k == 0x2008 && result == 10)
                RebuildProgramMemory(static_cast<int>((e >> 20) & 0xFF));
        }
    }
    m_skipFieldbus = e == 0x6001 ? 1 : 0;
    return result;
}

void PDCcKAchsenSteuern::ReestablishLink()
{
    OOnline* o = online();
    if (!o)
        return;
    Timeouts saved;
    Timeouts::set(1000);
    ReportFlags flags(this);
    m_reportErrors = 0;
    m_reportTimeouts = 0;
    unsigned long v = 0;
    int st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
    if (st == -1)
        st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
    if (st == -1)
    {
        const long baud = o->Driver().LGETBAUDRATE();
        SetBaudRate(9600);
        st = SetBaudRate(baud);
    }
    if (st != -1)
    {
        st = WriteFCWord();
        if (st != -1)
        {
            long zero = 0, reply = -1;
            st = o->SendCommand(1, kOpIndexedQuery, &zero, &reply);
            if (st != -1 && m_beobachten && g_obs.testMode && g_obs.testMode(m_beobachten) && reply == 0)
            {
                OnlineShowMessage("MX_I_002", GetOwnerWindow());
                if (g_obs.setTestMode)
                    g_obs.setTestMode(m_beobachten, 0, 0);
                if (G_op_MenuBar && gw_is_gui_thread())
                    G_op_MenuBar->SetItemValue("TI_TESTMODUS", 0, "SU_ONLINE");
            }
        }
        o->IdentifyController();
    }
    saved.restore();
}

int PDCcKAchsenSteuern::ResetAfterError()
{
    OOnline* o = online();
    if (!o)
        return -1;
    Timeouts saved;
    unsigned long v = 0;
    int st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
    const int fw = static_cast<int>(v & 0xFFF);
    if (st != -1)
        st = o->SendCommand(1, kOpResetAfterError, nullptr, nullptr);
    if (st == -1)
    {
        Timeouts::set(100);
        const std::uint32_t since = pf::tick_count();
        while (!pf::ticks_passed(since, 10000))
        {
            char reply[8];
            int rd;
            {
                pf::CsGuard line(o->LineLock());
                o->Driver().IWRITESTRING("*\r", 0);
                rd = o->Driver().IREADSTRINGENDE(reply, 2, '\r');
            }
            st = o->SendCommand(1, kOpResetAfterError, nullptr, nullptr);
            if (st != -1)
                break;
            if (rd == -1)
            {
                st = rd;
                break;
            }
        }
    }
    if (st == -1 || fw < 0x300)
        OOnline::WaitMilliseconds(200);
    else
    {
        Timeouts::set(2000);
        WriteFCWord();
        const std::uint32_t since = pf::tick_count();
        while (!pf::ticks_passed(since, 15000))
        {
            long zero = 0;
            unsigned long r[2] = {0, 0};
            const int q = o->QueryValues(kOpIndexedQuery, &zero, r, 1, 1, 1, 0);
            if (q == -1 || !(r[0] & 0x10000))
                break;
        }
    }
    saved.restore();
    return st;
}

namespace
{
// Enables or disables the online windows that exist (GUI thread).
void EnableWindowsNow(bool on)
{
    GwCore* windows[2] = {OnlineLinkListener().MonitorWindow(), nullptr};
    if (PDCcKAchsenSteuern* d = G_op_Online ? G_op_Online->Domain() : nullptr)
        if (d->Observation() && g_obs.window)
            windows[1] = g_obs.window(d->Observation());
    for (GwCore* w : windows)
        if (w)
            on ? w->enable() : w->disable();
}
} // namespace

void PDCcKAchsenSteuern::EnableOnlineWindows(int enable)
{
    auto each = [](int on) {
        if (!gw_is_gui_thread())
        {
            // From the worker the windows are switched on the GUI thread.
            gw_run_on_gui([](void* p) { EnableWindowsNow(p != nullptr); }, on ? reinterpret_cast<void*>(1) : nullptr,
                          false);
            return;
        }
        EnableWindowsNow(on != 0);
    };
    if (!enable)
    {
        ++G_nOnlineWindowLock;
        each(0);
    }
    else
    {
        --G_nOnlineWindowLock;
        if (G_nOnlineWindowLock <= 0)
        {
            G_nOnlineWindowLock = 0;
            each(1);
        }
    }
}

// ---- repeating and reading --------------------------------------------------------------------------

int PDCcKAchsenSteuern::RepeatLastCommand(GwCore* owner)
{
    OOnline* o = online();
    if (!o)
        return 0;
    PollPause pause;
    ReportFlags flags(this);
    m_reportErrors = 1;
    m_reportTimeouts = 0;
    SetOwnerWindow(owner);
    OLastCommand& last = o->LastCommand();
    int st = 1;
    switch (last.status)
    {
    case 3:
    {
        char cmd[80];
        const bool hasValue = last.value != OLastCommand::kNoValue;
        const bool hasDouble = last.dvalue != OLastCommand::kNoDouble;
        if (hasValue && !hasDouble)
        {
            if (last.index == OLastCommand::kNoIndex)
                std::snprintf(cmd, sizeof cmd, last.hex ? "%03X%lX\r" : "%03X%ld\r", last.code, last.value);
            else
                std::snprintf(cmd, sizeof cmd, "%03X%d,%ld\r", last.code, last.index, last.value);
        }
        else if (hasDouble && !hasValue)
        {
            char num[40];
            std::snprintf(num, sizeof num, "%0.2lf", last.dvalue);
            if (char* c = std::strchr(num, ','))
                *c = '.';
            if (std::size_t n = std::strlen(num); n > 0 && num[n - 1] == '0')
                num[n - 1] = '\0';
            if (last.index == OLastCommand::kNoIndex)
                std::snprintf(cmd, sizeof cmd, "%03X%s\r", last.code, num);
            else
                std::snprintf(cmd, sizeof cmd, "%03X%d,%s\r", last.code, last.index, num);
        }
        else
            break;
        st = SendAndReceive(cmd, nullptr);
        break;
    }
    case 4:
    {
        char code[16];
        std::snprintf(code, sizeof code, "%03X", last.code);
        st = HandleCommError(4, code);
        break;
    }
    case 15:
    {
        m_reportErrors = 0;
        unsigned long e = 0;
        st = o->QueryValues(kOpPendingError, nullptr, &e, 1, 1, 1, 0);
        if (e != 0 && ShowControllerError(e, nullptr) == 10)
            ResetAfterError();
        break;
    }
    case -1:
        OnlineShowMessage("MX_I_113", owner);
        last.status = 0;
        break;
    default:
        break;
    }
    SetOwnerWindow(nullptr);
    return st;
}

int PDCcKAchsenSteuern::ReadPendingError(GwCore* owner, int context, int report)
{
    OOnline* o = online();
    if (!o)
        return 0;
    PollPause pause;
    ReportFlags flags(this);
    m_reportErrors = 0;
    m_reportTimeouts = 0;
    GwCore* keptOwner = GetOwnerWindow();
    SetOwnerWindow(owner);
    unsigned long e = 0;
    int st = o->QueryValues(kOpPendingError, nullptr, &e, 1, 1, 1, 0);
    int result = 0;
    if (st == 15)
    {
        bool reset = false;
        result = 15;
        auto both = [&](const GwString& text) {
            m_reportErrors = report;
            m_reportTimeouts = report;
            m_pendingErrorText = text;
        };
        auto standard = [&] {
            const unsigned long low = e & 0xF, k = e & 0xF00F;
            if (low == 1 || low == 2 || low == 9 || k == 0x2004 || k == 0x3004 || k == 0x6004)
            {
                GwString t = OnlineText(300);
                t += "\n\n";
                both(t);
            }
            else
                reset = true;
        };
        if ((context >= 0 && context <= 5) || (context >= 605 && context <= 611))
            standard();
        else if (context == kOpAxisStatus)
        {
            if ((e & 0xF00F) == 0x1005)
                reset = true;
            else
                both("\n");
        }
        else if (context == 604)
        {
            if ((e & 0xF00F) == 0x4001)
                result = 0;
            else
                standard();
        }
        else if (context >= 613 && context <= 621)
            result = 0;
        else if (context == 720)
            m_reportErrors = report;
        else if (context >= 724 && context <= 727)
        {
            if ((e & 0xF00F) == 0x3004)
                both("\n");
            else
                result = 0;
        }
        if (result != 0)
        {
            if (m_reportErrors == 1)
            {
                m_pendingErrorFlag = 1;
                unsigned long again = 0;
                o->QueryValues(kOpPendingError, nullptr, &again, 1, 1, 1, 0);
                m_pendingErrorFlag = 0;
            }
            else if (reset)
            {
                ResetAfterError();
                unsigned long again = 0;
                o->QueryValues(kOpPendingError, nullptr, &again, 1, 1, 1, 0);
                result = 0;
            }
        }
        if (result == 15)
            result = static_cast<int>(e);
    }
    SetOwnerWindow(keptOwner);
    return result;
}

int PDCcKAchsenSteuern::ReadAxisValue6B(unsigned long* first, unsigned long* second, int address)
{
    OOnline* o = online();
    if (!first || !second || !o)
        return -1;
    PollPause pause;
    ReportFlags flags(this);
    m_reportErrors = 0;
    m_reportTimeouts = 0;
    const OLastCommand kept = o->LastCommand();
    long one = 1, zero = 0;
    int st = o->QueryValues(kOpAxisStatus, &one, first, 1, address, 1, 0);
    if (st != -1)
        st = o->QueryValues(kOpAxisStatus, &zero, second, 1, address, 1, 0);
    o->LastCommand() = kept;
    return st;
}

// ---- link utilities ---------------------------------------------------------------------------------

static int baud_code(long baud)
{
    switch (baud)
    {
    case 19200: return 1;
    case 38400: return 2;
    case 57600: return 3;
    case 115200: return 4;
    default: return 0;
    }
}

int PDCcKAchsenSteuern::SetBaudRate(long baud)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return 1;
    const int code = baud_code(baud);
    PollPause pause;
    long zero = 0;
    int st = o->QueryValues(kOpWriteFCWord, &zero, nullptr, 0, 1, 1, 0);
    if (st != -1)
    {
        long c = code;
        o->SendCommand(1, kOpSwitchBaudRate, &c, nullptr);
    }
    int closed, opened = -1;
    {
        pf::CsGuard line(o->LineLock());
        closed = o->Driver().ICLOSEPORT();
        o->Driver().SETBAUDRATE(baud);
        if (closed == 0)
            opened = o->Driver().IOPENPORT();
    }
    OOnline::WaitMilliseconds(100);
    if (opened < 0)
        return 1;
    unsigned long v = 0;
    for (int i = 0; i < 3; ++i)
    {
        st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
        if (st != -1)
            break;
    }
    return st;
}

int PDCcKAchsenSteuern::IsTestMode()
{
    if (!G_op_MenuBar || !G_op_MenuBar->Core() || !gw_is_gui_thread())
        return 0;
    GwCore* item = G_op_MenuBar->Core()->child("TI_TESTMODUS");
    if (!item || !item->value())
        return 0;
    G_op_MenuBar->SetItemValue("TI_TESTMODUS", 0, "SU_ONLINE", 1);
    return item->value() ? 1 : 0;
}

bool PDCcKAchsenSteuern::CanRecoverAxes()
{
    OOnline* o = online();
    if (!o)
        return false;
    long param = o->Info().Firmware() > 0x3FF ? 5108 : 5110;
    unsigned long v = 0;
    const int st = o->QueryValues(kOpReadParameter, &param, &v, 1, 1, 0, 0);
    return st != -1 && !(v & 0x80000000ul);
}

void PDCcKAchsenSteuern::RecoverAxes()
{
    OOnline* o = online();
    if (!o)
        return;
    const ControllerInfo in = o->Info();
    const int keptErrors = m_reportErrors;
    m_reportErrors = 0;
    PollPause pause;
    int st = 0;
    const int fw = in.Firmware();
    for (int i = 0; i < 4 && st != -1; ++i)
    {
        if (!in.axisOnAxisInterface[i] && !in.axisOnStepper[i])
            continue;
        const int addr = 1 << i;
        long param = fw > 0x3FF ? 5108 : 5110;
        unsigned long v = 0;
        st = o->QueryValues(kOpReadParameter, &param, &v, 1, addr, 0, 0);
        if (st == -1)
            break;
        if (v & 0x80000000ul)
        {
            st = ResetAfterError();
            if (st == -1)
                break;
            if (fw > 0x2FF && st == 0)
            {
                unsigned long last = 1;
                for (int pass = 0; pass < 10 && st == 0 && last != 0; ++pass)
                {
                    long zero = 0;
                    st = o->SendCommand(addr, kOpAxisHandshake, &zero, nullptr);
                    OOnline::WaitMilliseconds(100);
                    if (st != -1)
                        st = o->QueryValues(kOpAxisHandshakeWord, nullptr, &last, 1, addr, 1, 0);
                }
                if (st == 0 && last != 0)
                    st = 1;
            }
            if (st == 0)
            {
                st = o->SendCommand(addr, kOpAxisHandshake, nullptr, nullptr);
                if (st == 0)
                {
                    OOnline::WaitMilliseconds(100);
                    const std::uint32_t since = pf::tick_count();
                    unsigned long h = 0;
                    do
                        st = o->QueryValues(kOpAxisHandshakeWord, nullptr, &h, 1, addr, 1, 0);
                    while (st == 0 && !pf::ticks_passed(since, 2000) && (h & 0x8000FFFFul) != 0xFFFF);
                }
            }
        }
        else
        {
            st = o->SendCommand(addr, kOpRecoverAxis, nullptr, nullptr);
            if (st != -1)
                st = ResetAfterError();
        }
        if (st != -1)
        {
            long p5404 = 5404;
            unsigned long w = 0;
            st = o->QueryValues(kOpReadParameter, &p5404, &w, 1, addr, 0, 0);
            if (st != -1 && !(w & 0x800000ul))
                st = o->SendCommand(addr, kOpRecoverAxis, nullptr, nullptr);
        }
    }
    if (st != -1)
        OOnline::WaitMilliseconds(200);
    m_reportErrors = keptErrors;
}

void PDCcKAchsenSteuern::RebuildProgramMemory(int program) { RebuildProgramMemoryFrom(program); }

int PDCcKAchsenSteuern::ShowMessageWindow(GwString text)
{
    if (!gw_is_gui_thread())
        return 0;
    GwCore* parent = G_op_Online ? G_op_Online->ParentWindow() : nullptr;
    return OnlineLinkListener().ShowConfigMismatch(text, parent ? parent->frame() : nullptr);
}

int PDCcKAchsenSteuern::WriteFCWord()
{
    OOnline* o = online();
    if (!o)
        return -1;
    long zero = 0;
    return o->QueryValues(kOpWriteFCWord, &zero, nullptr, 0, 1, 1, 0);
}

int PDCcKAchsenSteuern::StopAxes(int reportLink)
{
    OOnline* o = online();
    if (!o)
        return -1;
    const int kept = m_reportTimeouts;
    m_reportTimeouts = reportLink;
    m_callPending = 0;
    m_stepCounter = 0;
    const int st = o->SendCommand(1, kOpStop, nullptr, nullptr);
    m_reportTimeouts = kept;
    return st;
}

int PDCcKAchsenSteuern::IsDebugWindowOpen() const
{
    return m_view && m_view->Core() && m_view->Core()->is_visible() ? 1 : 0;
}

void PDCcKAchsenSteuern::CloseDebugWindowIfOpen()
{
    if (IsDebugWindowOpen())
        m_view->CloseDebugWindow(0, nullptr, GwUD());
}

// ---- the command entry ------------------------------------------------------------------------------

void PDCcKAchsenSteuern::ControlAktiviert(int id, GwCore*, GwEvent* event, const GwUD&)
{
    OOnline* o = online();
    const int reason = event ? event->reason() : GwCB_DEFAULT;
    const bool activate = reason == GwCB_ACTIVATE;
    const ControllerInfo info = o ? o->Info() : ControllerInfo{};
    const bool flagA = info.anyAxisInterface != 0;
    const bool flagB = info.anyStepper != 0;
    const bool flagC = info.anyClass3 != 0;
    const bool flagF = info.anyModule6 != 0;
    GwCore* owner = GetOwnerWindow();
    switch (id)
    {
    case 5:
    case 908:
        if (id == 908 || activate)
            CloseDebugWindowIfOpen();
        break;
    case 627:
        if ((activate || reason == GwCB_BUTTON) && !m_stopInProgress)
        {
            m_stopInProgress = 1;
            StopAxes(0);
            m_stopInProgress = 0;
        }
        break;
    case 720:
        if (activate && !flagA && !flagB)
            OnlineShowMessage("MX_I_039", owner);
        // the teach dialog comes with the commissioning dialogs
        break;
    case 721:
        if (activate)
            OnlineShowMessage("MX_I_023", owner);
        break;
    case 724:
    case 725:
    case 726:
    case 727:
    case 729:
    case 730:
        if (activate && !flagA)
            OnlineShowMessage("MX_I_034", owner);
        // the valve test, calibration and identification dialogs come with commissioning
        break;
    case 731:
        if (activate && !flagB && !flagC)
            OnlineShowMessage("MX_I_035", owner);
        break;
    case 733:
        if (activate && OnlineShowMessage("MX_I_110", owner) == 8 && o)
        {
            CloseDebugWindowIfOpen();
            PollPause pause;
            HourglassOn();
            m_reportErrors = 0;
            m_reportTimeouts = 0;
            o->SendCommand(1, kOpStop, nullptr, nullptr);
            m_reportErrors = 1;
            m_reportTimeouts = 1;
            OOnline::WaitMilliseconds(1000);
            o->SendCommand(1, kOpAcknowledgeError, nullptr, nullptr);
            HourglassOff();
        }
        break;
    case 734:
    case 735:
    {
        // Polling rests for the whole command, whatever the reason.
        const bool pause = o && o->PollingManager() && OThreadManager::IsPollingActive();
        if (pause)
            OThreadManager::SuspendPolling();
        if (activate && o && !IsTestMode())
        {
            int answer = 0, full = 0;
            bool readsOk = true;
            if (id == 734)
            {
                if (m_resetRequested)
                {
                    unsigned long found = 0, configured = 0;
                    int st = o->QueryValues(kOpFoundAxisCodes, nullptr, &found, 1, 1, 1, 0);
                    if (st != -1)
                        st = o->QueryValues(kOpConfiguredAxisCodes, nullptr, &configured, 1, 1, 1, 0);
                    readsOk = st != -1;
                    if (readsOk && found != configured)
                    {
                        answer = OnlineShowMessage("MX_I_026", owner);
                        full = 1;
                    }
                    else
                        answer = OnlineShowMessage("MX_I_110", owner);
                    if (answer == 8 && readsOk)
                        o->SendCommand(1, kOpAdoptFoundHardware, nullptr, nullptr);
                }
                else
                    answer = OnlineShowMessage("MX_I_110", owner);
            }
            else
            {
                answer = OnlineShowMessage("MX_I_015", owner);
                full = 1;
            }
            if (answer == 8)
                CompleteDownload(nullptr, full);
        }
        if (pause)
            OThreadManager::ResumePolling();
        break;
    }
    case 739:
    case 740:
        if (!flagF)
            OnlineShowMessage("MX_I_024", owner);
        // the fieldbus firmware download comes with the firmware transfers
        break;
    case 914:
        if (m_view && m_view->Core() && m_view->Core()->is_visible())
            m_view->Core()->iconify();
        break;
    case 920:
        if (m_view && m_view->Core() && m_view->Core()->is_iconic())
            m_view->Core()->deiconify();
        break;
    default:
        // 622 to 632, 732, 738, 742, 743: the debugger, the firmware download and the
        // commissioning dialogs, which later parts bring; their items stay disabled until then.
        break;
    }
}
