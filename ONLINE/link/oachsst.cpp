/*
 * Carries out the exchanges with the controller and the menu commands built on them.
 * SendAndReceive is the core: it passes one text command through the driver under the line lock,
 * has the wire parser judge the reply, and gives a failure to HandleCommError, whose answer can
 * lead to a reconnect and another try. The larger operations use OOnline's SendCommand and
 * QueryValues and treat a status of -1 as a lost link. Some of them pause polling or quiet the
 * error reports while they run. ControlAktiviert picks the operation for a menu id, after checking
 * that the connected hardware fits it.
 */
#include "ONLINE/link/oachsst.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/commands.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/command.h"
#include "ONLINE/link/wire/opcodes.h"
#include "platform/timing.h"
#include "platform/ui.h"
#include "ONLINE/link/link_scopes.h"
#include "ONLINE/link/oachsst_shared.h"

int G_nOnlineWindowLock = 0;
PDCcKAchsenSteuern::ObservationFactory g_obsFactory = nullptr;
// The hooks start out null, so the code here tests a pointer before calling through it. The link
// therefore works without an observation subsystem.
PDCcKAchsenSteuern::ObservationHooks g_obs{};
int G_bPluginFirmwareDownload = 0;

namespace
{
using linkscope::PollPause;
using linkscope::ReportFlags;
using oachsst::baud_code;
using oachsst::online;
using oachsst::Timeouts;
} // namespace

// ---- construction -----------------------------------------------------------------------------------

PDCcKAchsenSteuern::PDCcKAchsenSteuern() : PDCcKorvan(0x1C0D, nullptr)
{
    // These arrays have no initialisers in the class, so they must be filled here. The directory
    // has 101 slots and the size table 100, which is why their loops have different bounds.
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

// On the GUI thread the shared member counts. On another thread the job's own setting wins if it
// is 0 or more, and a negative one falls back to the shared member: with the member at 1, a job
// value of 0 gives 0 and a job value of -1 gives 1.
int PDCcKAchsenSteuern::GetReportErrors() const
{
    const int job = gw_is_gui_thread() ? -1 : OThreadManager::ThisJob().reportErrors;
    return job >= 0 ? job : m_reportErrors.load();
}

// Follows the same rule as GetReportErrors: the job's own value comes first, then the shared one.
int PDCcKAchsenSteuern::GetReportTimeouts() const
{
    const int job = gw_is_gui_thread() ? -1 : OThreadManager::ThisJob().reportTimeouts;
    return job >= 0 ? job : m_reportTimeouts.load();
}

// Writes to the place GetReportErrors reads first on the same thread, so a worker never changes
// the shared member. Returns this, so that calls can be chained.
PDCcKAchsenSteuern* PDCcKAchsenSteuern::SetReportErrors(int v)
{
    if (gw_is_gui_thread())
        m_reportErrors = v;
    else
        OThreadManager::ThisJob().reportErrors = v;
    return this;
}

PDCcKAchsenSteuern* PDCcKAchsenSteuern::SetReportTimeouts(int v)
{
    if (gw_is_gui_thread())
        m_reportTimeouts = v;
    else
        OThreadManager::ThisJob().reportTimeouts = v;
    return this;
}

PDCcKAchsenSteuern::~PDCcKAchsenSteuern()
{
    OnlineLinkListener().CloseMonitor();
    OnlineLinkListener().CloseConfigMismatch();
    if (OnlineTerminal().destroy)
        OnlineTerminal().destroy();
    // The observation domain goes through the destroy hook of the subsystem that made it and not
    // through delete. The hook needs the live pointer, so the member is cleared only afterwards.
    if (m_beobachten && g_obs.destroy)
        g_obs.destroy(m_beobachten);
    m_beobachten = nullptr;
    delete m_profile;
    m_profile = nullptr;
    delete m_hourglass;
    m_hourglass = nullptr;
}

PIntfObj* PDCcKAchsenSteuern::View()
{
    return m_view;
}
PIntfObj* PDCcKAchsenSteuern::InterfaceObject()
{
    return m_view;
}

int PDCcKAchsenSteuern::ObservationTestMode() const
{
    return m_beobachten && g_obs.testMode ? g_obs.testMode(m_beobachten) : 0;
}

void PDCcKAchsenSteuern::SetObservationFactory(ObservationFactory f)
{
    g_obsFactory = f;
}
// The whole table is replaced, so an entry left null in h switches off a hook that was set before.
void PDCcKAchsenSteuern::SetObservationHooks(const ObservationHooks& h)
{
    g_obs = h;
}

void PDCcKAchsenSteuern::ObservationLinkLost()
{
    if (m_beobachten && g_obs.linkLost)
        g_obs.linkLost(m_beobachten);
}

void PDCcKAchsenSteuern::SetObservationMenus(int mode)
{
    if (m_beobachten && g_obs.updateMenus)
        g_obs.updateMenus(m_beobachten, mode);
}

// There is at most one wait object, so calls do not nest: two calls to HourglassOn are ended by a
// single HourglassOff.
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
    // Returns 0 for success, -1 if there is no buffer or loaded driver or the link fails, 1 if a
    // message box blocks the exchange, and otherwise the status taken from the reply. The buffer
    // must hold at least 80 bytes, because that many are copied back into it on each try.
    OOnline* o = online();
    if (!buffer)
        return -1;
    // The beep is only a signal. The exchange still goes ahead, and the line lock below keeps the
    // two threads apart on the wire.
    if (o && o->PollingManager() && OThreadManager::IsPollingActive())
        pf::beep(1000, 100); // a GUI-thread exchange while the worker polls
    // While the skip flag is set, commands starting with 'F' count as done without being sent. The
    // buffer then still holds the command and not a reply, and the flag stays set because this
    // return bypasses the reset at the end.
    if (m_skipFieldbus && buffer[0] == 'F')
        return 0;
    if (OnlineIsMessageShown())
    {
        // nothing was asked: no reply takes the command's place, so none is decoded from it
        buffer[0] = '\0';
        return 1;
    }
    if (!o || !o->DriverLoaded())
        return -1;
    OLinkDriver& drv = o->Driver();

    // The reply overwrites the caller's buffer, so the command is kept here for repeats, for the
    // parser and for the error handler.
    char command[80];
    std::snprintf(command, sizeof command, "%s", buffer);
    // Each try starts again from the caller's number, so a value decoded from a failed try does
    // not leak into the next one.
    const long keptValue = value ? *value : 0;
    // A negative result from CommandOpcode becomes 0, so the time-out lookup and the comparison
    // below never see a negative opcode.
    const int opcode = std::max(0, wire::CommandOpcode(command));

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
            // The time-outs are the driver's, shared by both threads: they are set and put back
            // under the line lock, so that a transaction of the other thread neither runs with
            // this one's nor keeps them when it restores its own.
            pf::CsGuard line(o->LineLock());
            Timeouts saved;
            // A result of 0 leaves the driver's time-outs as they are. Otherwise the new one holds
            // for this exchange only, until restore puts the saved pair back.
            if (const long t = wire::TransactionTimeout(opcode, saved.ch, saved.str); t != 0)
                Timeouts::set(t);
            // The reply is read only if the write went through. Otherwise rd stays -1 and the
            // reply stays empty, which the parser is told through its third argument.
            if (drv.IWRITESTRING(buffer, 0) == 0)
                rd = drv.IREADSTRINGENDE(reply, 79, '\r');
            saved.restore();
        }
        reply[80] = '\0';
        // The reply takes the command's place in the caller's buffer (both are 80 bytes).
        std::snprintf(buffer, 80, "%s", reply);
        // The wait comes after the lock is released, so the other thread can use the line
        // meanwhile.
        OOnline::WaitMilliseconds(1);
        const wire::Reply parsed = wire::ParseReply(command, buffer, rd == 0, first);
        status = parsed.status;
        if (parsed.hasValue && value)
            *value = parsed.value100;
        // A resend goes straight back to the top without the error handler. From the second try
        // on, first is false, so the parser can tell a repeat from a first attempt.
        const bool resend = parsed.kind == wire::ReplyKind::Resend;
        first = false;
        if (resend)
            continue;
        if (status != 0)
        {
            bool removed = false;
            // the cursor is the GUI thread's: a poll job neither reads nor takes it away
            if (gw_is_gui_thread() && m_hourglass && m_errorsShown &&
                (GetReportErrors() || GetReportTimeouts()))
            {
                HourglassOff();
                removed = true;
            }
            // While m_insideHandler is set, a failure goes back to the caller as it is. This keeps
            // exchanges made during error handling from starting the handler again.
            if (!m_insideHandler)
            {
                // With reports on, a handler result of 0 turns a status such as 5 into 0. Status
                // -1 stays, and so does status 3 for kOpRejectionCheck, so the caller of that
                // check still learns of the rejection.
                const int r = HandleCommError(status, command);
                if (r == kLinkAnswerReconnect)
                {
                    if (removed)
                        HourglassOn();
                    // After the reconnect the loop starts over and sends the same command again
                    // from the kept copy.
                    ReestablishLink();
                    continue;
                }
                // A controller error that was shown counts as handled; a link failure never
                // turns into success.
                if (GetReportErrors() && r == 0 && status != -1 &&
                    !(status == 3 && opcode == kOpRejectionCheck))
                    status = 0;
            }
            if (removed)
                HourglassOn();
        }
        break;
    }
    // The first exchange that really succeeds ends the skipping of 'F' commands.
    if (status == 0)
        m_skipFieldbus = 0;
    return status;
}

namespace
{
// Enables or disables the online windows that exist (GUI thread).
void EnableWindowsNow(bool on)
{
    // The middle slot is for the observation window, which can be reached only through the domain
    // and its hook. Slots left null are passed over in the loop.
    GwCore* windows[3] = {OnlineLinkListener().MonitorWindow(), nullptr,
                          OnlineTerminal().window ? OnlineTerminal().window() : nullptr};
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
    auto each = [](int on)
    {
        if (!gw_is_gui_thread())
        {
            // From the worker the windows are switched on the GUI thread.
            gw_run_on_gui([](void* p) { EnableWindowsNow(p != nullptr); },
                          on ? reinterpret_cast<void*>(1) : nullptr, false);
            return;
        }
        EnableWindowsNow(on != 0);
    };
    // Calls nest. Two disables and two enables take the count through 1, 2, 1 and 0, and only the
    // last one enables the windows again. A surplus enable is clamped to 0, so it cannot cancel a
    // later disable.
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

// ---- link utilities ---------------------------------------------------------------------------------

int PDCcKAchsenSteuern::SetBaudRate(long baud)
{
    // Returns 1 if no driver is loaded or the port does not open again, otherwise the status of
    // the last version query, where -1 means no answer at the new rate.
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return 1;
    const int code = baud_code(baud);
    PollPause pause;
    long zero = 0;
    // This exchange shows whether the controller answers at the old rate. Only then is it told to
    // switch, and that must happen before the port itself changes, or the command would go out at
    // the wrong speed.
    int st = o->QueryValues(kOpWriteFCWord, &zero, nullptr, 0, 1, 1, 0);
    if (st != -1)
    {
        long c = code;
        o->SendCommand(1, kOpSwitchBaudRate, &c, nullptr);
    }
    int closed, opened = -1;
    {
        // Closing, changing the rate and opening form one step under the lock, so the other thread
        // never meets a closed port. If closing fails, opened stays -1 and the method returns 1.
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
    // Up to three tries are made. Any status other than -1 ends them, since even an error reply
    // shows that the controller answers.
    for (int i = 0; i < 3; ++i)
    {
        st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
        if (st != -1)
            break;
    }
    return st;
}

// More than a query: if the menu item is set, it is switched off first and then read again, so 1
// means that test mode stayed on. Off the GUI thread the answer is 0.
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
    // The parameter number depends on the firmware: 5108 above 0x3FF, 5110 up to and including it.
    // Bit 31 of the value decides: 0x80000000 gives false, 0x00000001 gives true.
    long param = o->Info().Firmware() > 0x3FF ? 5108 : 5110;
    unsigned long v = 0;
    const int st = o->QueryValues(kOpReadParameter, &param, &v, 1, 1, 0, 0);
    return st != -1 && !(v & 0x80000000ul);
}

// Handles up to four axes in turn, skipping those that are neither on an axis interface nor on a
// stepper. A status of -1 ends the loop, while other errors let it go on to the next axis.
void PDCcKAchsenSteuern::RecoverAxes()
{
    OOnline* o = online();
    if (!o)
        return;
    const ControllerInfo in = o->Info();
    // The setting is kept and put back at the end, so every way out of the loop must lead there.
    // That is why the loop uses break and not return.
    const int keptErrors = GetReportErrors();
    SetReportErrors(0);
    PollPause pause;
    int st = 0;
    const int fw = in.Firmware();
    for (int i = 0; i < 4 && st != -1; ++i)
    {
        if (!in.axisOnAxisInterface[i] && !in.axisOnStepper[i])
            continue;
        // Each axis has its own address bit: index 0 gives 1, index 2 gives 4.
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
                // Starts at 1 so that the loop runs at least once. Each pass sends 0, waits 100 ms
                // and reads the word back, until it reads 0 or ten passes are used up.
                unsigned long last = 1;
                for (int pass = 0; pass < 10 && st == 0 && last != 0; ++pass)
                {
                    long zero = 0;
                    st = o->SendCommand(addr, kOpAxisHandshake, &zero, nullptr);
                    OOnline::WaitMilliseconds(100);
                    if (st != -1)
                        st = o->QueryValues(kOpAxisHandshakeWord, nullptr, &last, 1, addr, 1, 0);
                }
                // A word that never became 0 is turned into status 1. That skips the second
                // handshake but does not end the loop over the axes.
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
                    // Polls for up to two seconds until the low 16 bits are all set and bit 31 is
                    // clear. Bits 16 to 30 are masked out, so 0x0001FFFF ends the wait and
                    // 0x8000FFFF does not.
                    do
                        st = o->QueryValues(kOpAxisHandshakeWord, nullptr, &h, 1, addr, 1, 0);
                    while (st == 0 && !pf::ticks_passed(since, 2000) && (h & 0x8000FFFFul) != 0xFFFF);
                }
            }
        }
        else
        {
            // With bit 31 clear no handshake is needed: the axis is recovered first and the error
            // reset afterwards.
            st = o->SendCommand(addr, kOpRecoverAxis, nullptr, nullptr);
            if (st != -1)
                st = ResetAfterError();
        }
        if (st != -1)
        {
            // Both branches end here. If bit 23 of parameter 5404 is still clear, the recover
            // command is sent to this axis once more.
            long p5404 = 5404;
            unsigned long w = 0;
            st = o->QueryValues(kOpReadParameter, &p5404, &w, 1, addr, 0, 0);
            if (st != -1 && !(w & 0x800000ul))
                st = o->SendCommand(addr, kOpRecoverAxis, nullptr, nullptr);
        }
    }
    if (st != -1)
        OOnline::WaitMilliseconds(200);
    SetReportErrors(keptErrors);
}

void PDCcKAchsenSteuern::RebuildProgramMemory(int program)
{
    RebuildProgramMemoryFrom(program);
}

// Off the GUI thread nothing is shown and the result is 0. Without a parent window the box gets a
// null frame.
int PDCcKAchsenSteuern::ShowMessageWindow(GwString text)
{
    if (!gw_is_gui_thread())
        return 0;
    GwCore* parent = G_op_Online ? G_op_Online->ParentWindow() : nullptr;
    return OnlineLinkListener().ShowConfigMismatch(text, parent ? parent->frame() : nullptr);
}

int PDCcKAchsenSteuern::WriteFCWord(int unit)
{
    OOnline* o = online();
    if (!o || (unit != 0 && unit != 1))
        return -1;
    const int address = unit == 0 ? 1 : 0xA;
    // the word in its decimal form ("1FC0"), then the same as index 0 ("1FC0,0")
    long zero = 0;
    int st = o->SendCommand(address, kOpWriteFCWord, &zero, nullptr);
    if (st != -1)
    {
        int index = 0;
        // The indexed form is sent unless the first one lost the link, so the result is the status
        // of the last command sent.
        st = o->SendIndexedValue(address, kOpWriteFCWord, &index, &zero, 0);
    }
    return st;
}

int PDCcKAchsenSteuern::StopAxes(int reportLink)
{
    OOnline* o = online();
    if (!o)
        return -1;
    // reportLink replaces the time-out setting for this call only. The caller's own setting is put
    // back before the return.
    const int kept = GetReportTimeouts();
    SetReportTimeouts(reportLink);
    // Cleared before the stop is sent, so IsProgramRunning answers 0 even if the command fails.
    m_callPending = 0;
    m_stepCounter = 0;
    int st = o->SendCommand(1, kOpStop, nullptr, nullptr);
    if (m_measurementRunning && st == 0)
    {
        // the measurement the debugger started ends with the stop, and comes up to the charts
        const ControllerInfo info = o->Info();
        // Only axes on an axis interface whose trace is on are told to stop tracing. The first
        // failure ends the loop and also prevents the upload.
        for (int i = 0; i < 4 && st == 0; ++i)
            if (info.axisOnAxisInterface[i] && m_traceOn[i])
            {
                long stop = 2;
                st = o->SendCommand(1 << i, kOpTrace, &stop, nullptr);
            }
        // the upload opens windows: only the GUI thread takes it
        if (st == 0 && OnlineTraceUploadHook() && gw_is_gui_thread())
            st = OnlineTraceUploadHook()(this, nullptr);
        // Reached only if the stop itself succeeded, and then cleared even if the trace stop or
        // the upload failed.
        m_measurementRunning = 0;
    }
    SetReportTimeouts(kept);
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

void PDCcKAchsenSteuern::ControlAktiviert(int id, GwCore* control, GwEvent* event, const GwUD& ud)
{
    OOnline* o = online();
    // A call without an event counts as GwCB_DEFAULT, so it never passes for an activation.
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
        // Command 908 closes the debug window for any reason, command 5 only when it is activated.
        if (id == 908 || activate)
            CloseDebugWindowIfOpen();
        break;
    case 627:
        // The flag keeps a second press from starting another stop while StopAxes is still at
        // work, which can include opening windows for the upload.
        if ((activate || reason == GwCB_BUTTON) && !m_stopInProgress)
        {
            m_stopInProgress = 1;
            StopAxes(0);
            m_stopInProgress = 0;
        }
        break;
    case 720:
        // The hardware check stops only an activation. Other reasons still reach the registered
        // command, even without a matching axis.
        if (activate && !flagA && !flagB)
            OnlineShowMessage("MX_I_039", owner);
        else
            OnlineRunCommand(this, id, control, event, ud);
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
        else // the dialogs live above the link: their commands are registered there
            OnlineRunCommand(this, id, control, event, ud);
        break;
    case 731:
    case kCmdEmergencyRun:
        if (activate && !flagB && !flagC)
            OnlineShowMessage("MX_I_035", owner);
        else // the stepper dialog lives above the link as well
            OnlineRunCommand(this, id, control, event, ud);
        break;
    case 733:
        // Only answer 8 lets the reset go ahead. The stop runs with both reports off, and they are
        // on again for the acknowledge, which follows a second later.
        if (activate && OnlineShowMessage("MX_I_110", owner) == 8 && o)
        {
            CloseDebugWindowIfOpen();
            PollPause pause;
            HourglassOn();
            SetReportErrors(0);
            SetReportTimeouts(0);
            o->SendCommand(1, kOpStop, nullptr, nullptr);
            SetReportErrors(1);
            SetReportTimeouts(1);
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
        // IsTestMode tries to switch test mode off, so the download is refused only if it stays
        // on.
        if (activate && o && !IsTestMode())
        {
            int answer = 0, full = 0;
            bool readsOk = true;
            if (id == 734)
            {
                if (m_resetRequested)
                {
                    // After a requested reset, the axis codes found are compared with the
                    // configured ones. If they differ, for example 3 against 1, another question
                    // is asked and full becomes 1. If they match or cannot be read, the ordinary
                    // question is asked and full stays 0.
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
                    // The found hardware is adopted before CompleteDownload runs, and only if both
                    // codes were really read.
                    if (answer == 8 && readsOk)
                        o->SendCommand(1, kOpAdoptFoundHardware, nullptr, nullptr);
                }
                else
                    answer = OnlineShowMessage("MX_I_110", owner);
            }
            else
            {
                // Command 735 always asks for the full form, without comparing axis codes.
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
    case 738:
    case 739:
    case 740:
        // Commands 739 and 740 need the anyModule6 flag, and the message appears whatever the
        // reason. Command 738 passes without it.
        if (id != 738 && !flagF)
        {
            OnlineShowMessage("MX_I_024", owner);
            break;
        }
        if (activate && o && !IsTestMode())
            RunFirmwareCommand(id);
        break;
    case 914:
        // Only a visible window is iconified. Command 920 is the way back.
        if (m_view && m_view->Core() && m_view->Core()->is_visible())
            m_view->Core()->iconify();
        break;
    case 920:
        if (m_view && m_view->Core() && m_view->Core()->is_iconic())
            m_view->Core()->deiconify();
        // a window that is only behind another one comes to the front as well
        if (m_view && m_view->Core() && m_view->Core()->is_visible())
            m_view->Core()->activate();
        break;
    default:
        // the debugger, the commissioning dialogs, the traces, the terminal and the program list
        // live above the link: they registered their commands
        OnlineRunCommand(this, id, control, event, ud);
        break;
    }
}
