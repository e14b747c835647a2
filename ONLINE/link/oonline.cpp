/*
 * Runs the link to the controller: it loads the serial driver into a function table, switches the
 * domain object online and offline, sends commands, identifies the fitted modules and keeps the
 * busy window. The senders format a text, pass it through send to the domain, read the reply from
 * the same buffer and note the call in m_last, while direct_exchange talks to the driver itself.
 * m_lineLock guards that exchange, the record and the closing of the port. GoOnline has to load
 * the driver before direct_exchange can work, and IdentifyController fills the m_info that
 * ReadModuleSerial and CheckModuleFirmware start from.
 */
#include "ONLINE/link/oonline.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <type_traits>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "HAUPTFST/services/ladendlg.h"
#include "ONLINE/link/link_busy.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/command.h"
#include "ONLINE/link/wire/opcodes.h"
#include "platform/timing.h"

namespace
{
// Open calls of ShowBusyWindow, shared by the whole program: the first one shows the window, and
// only the close that brings the count back to 0 destroys it.
int g_busyNesting = 0;
// A reply without a value leaves the caller's value as it was.
constexpr long kUnset = std::numeric_limits<long>::min();

} // namespace

// ---- log hook ---------------------------------------------------------------------------------------

int ComMonitorHook(const char* line)
{
    // Asked again here although GetComMonitorHook has tested it: a pointer handed out earlier may
    // still be called after the monitor has closed.
    if (!line || !OnlineLinkListener().MonitorOpen())
        return 0;
    char buf[64];
    if (std::strlen(line) == 37)
    {
        // A record line: its 18 bytes in groups of four.
        int j = 0;
        for (int i = 0; i < 37; ++i)
        {
            buf[j++] = line[i];
            // Two hex digits make a byte, so a gap follows the digits 8, 16, 24 and 32 and five
            // characters remain for the end. 37 characters, 4 gaps and the terminator come to 42,
            // which buf holds.
            if (i == 7 || i == 15 || i == 23 || i == 31)
                buf[j++] = ' ';
        }
        buf[j] = '\0';
        line = buf;
    }
    OnlineLinkListener().LogLine(line);
    return 0;
}

// Gives null while no monitor is open, so a caller has to test the pointer before calling through
// it.
int (*GetComMonitorHook())(const char*)
{
    return OnlineLinkListener().MonitorOpen() ? &ComMonitorHook : nullptr;
}

// ---- construction -----------------------------------------------------------------------------------

OOnline::OOnline(GwCore* parent, const GwString& settingsPath) : m_parent(parent), m_name(settingsPath)
{
    // Zeroes valid as well, so the information counts as absent until IdentifyController has had
    // its answers.
    std::memset(&m_info, 0, sizeof m_info);
    m_identTimeout = 200;
    m_pair = new OAchsenSteuern(parent);
    assert(m_pair && "op_AchsenSteuern");
    // a failed transfer's window gives the reason the link last met
    GwVwLadenStatusDlg::SetLinkStatusSource([]
                                            { return G_op_Online ? G_op_Online->LastCommand().status : 0; });
}

OOnline::~OOnline()
{
    // The polling goes first, while the domain and the driver table still exist; the pair follows,
    // and the library is released last.
    delete m_polling;
    m_polling = nullptr;
    delete m_pair;
    m_pair = nullptr;
    UnloadSerialDriver();
    if (G_op_Online == this)
        G_op_Online = nullptr;
}

// Null when there is no pair or the pair has no domain. Callers test the result and fall back to a
// fixed value.
PDCcKAchsenSteuern* OOnline::Domain() const
{
    return m_pair ? m_pair->pDCcK_AchsenSteuern : nullptr;
}

// Resolves every driver function by name and returns 1 only when the whole table is filled. On
// failure it shows a message over the domain's owner window, returns 0 and leaves m_driverLoaded
// at 0.
int OOnline::LoadSerialDriver()
{
    m_drv = OLinkDriver();
    UnloadSerialDriver();
    if (pf::LibHandle held = pf::loaded_library("LNKDRV32.DLL"))
        pf::free_library(held);
    GwCore* owner = Domain() ? Domain()->GetOwnerWindow() : nullptr;
    m_lib = pf::load_library("LNKDRV32.DLL");
    if (!m_lib)
    {
        OnlineShowMessageText("MX_I_021", "LNKDRV32.DLL konnte nicht geladen werden.", owner);
        return 0;
    }
    bool ok = true;
    // Stores the address even when it is null and only clears ok, so the lookup runs through all
    // names and the table is judged once at the end. The cast takes its type from the table entry,
    // which therefore has to match the library's real signature.
    auto take = [&](auto& fn, const char* name)
    {
        void* p = pf::library_symbol(m_lib, name);
        if (!p)
            ok = false;
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
    };
    take(m_drv.ISETPARAMETER, "ISETPARAMETER");
    take(m_drv.IOPENPORT, "IOPENPORT");
    take(m_drv.ICLOSEPORT, "ICLOSEPORT");
    take(m_drv.IWRITEBYTE, "IWRITEBYTE");
    take(m_drv.IWRITESTRING, "IWRITESTRING");
    take(m_drv.IREADSTRINGANZAHL, "IREADSTRINGANZAHL");
    take(m_drv.IREADSTRINGENDE, "IREADSTRINGENDE");
    take(m_drv.SETTIMEOUTCHAR, "SETTIMEOUTCHAR");
    take(m_drv.SETTIMEOUTSTRING, "SETTIMEOUTSTRING");
    take(m_drv.SETBAUDRATE, "SETBAUDRATE");
    take(m_drv.LGETTIMEOUTCHAR, "LGETTIMEOUTCHAR");
    take(m_drv.LGETTIMEOUTSTRING, "LGETTIMEOUTSTRING");
    take(m_drv.LGETBAUDRATE, "LGETBAUDRATE");
    if (!ok)
    {
        // Never call through a half-resolved table.
        m_drv = OLinkDriver();
        OnlineShowMessageText(
            "MX_I_021", "Funktionszeiger f\xfcr Onlinebetrieb konnten \nnicht initialisiert werden.", owner);
        return 0;
    }
    // Set only after the full check: GoOffline and direct_exchange take this flag as leave to call
    // through m_drv.
    m_driverLoaded = 1;
    return 1;
}

// Can be called with nothing loaded. The table is emptied together with the handle, because its
// pointers lead into the library just released.
int OOnline::UnloadSerialDriver()
{
    if (m_lib)
        pf::free_library(m_lib);
    m_lib = nullptr;
    m_driverLoaded = 0;
    m_drv = OLinkDriver();
    return 1;
}

// ---- online and offline -----------------------------------------------------------------------------

int OOnline::GoOnline(GwCore* control, GwEvent*, const GwUD&)
{
    if (!LoadSerialDriver())
        return 0;
    m_online = 1;
    int r = Domain() ? Domain()->SwitchOnlineMode(control, 1, GwUD()) : 0;
    // The polling object is made only once the domain has switched over; one left from an earlier
    // call is kept, so there are never two.
    if (r && !m_polling)
        m_polling = new OThreadManager;
    if (r)
        OnlineLinkListener().OnlineStateChanged(true);
    return r;
}

// Lets the domain leave online mode first and does the rest only if it agrees. A result of 0 means
// that the polling, the port and m_online stay as they were. The driver library stays loaded even
// after success.
int OOnline::GoOffline(GwCore* control, GwEvent* event, const GwUD& ud)
{
    PDCcKAchsenSteuern* d = Domain();
    if (d)
        d->HourglassOn();
    int r = 0;
    if (m_driverLoaded && m_online && d)
        r = d->LeaveOnlineMode(control, event, ud);
    if (d)
        d->HourglassOff();
    if (r)
        OnlineLinkListener().OnlineStateChanged(false);
    m_abort = r;
    // Comes before the port is closed below, so that the polling is suspended and gone by the time
    // the line goes away.
    if (m_polling && r)
    {
        if (OThreadManager::IsPollingActive())
            OThreadManager::SuspendPolling();
        delete m_polling;
        m_polling = nullptr;
    }
    if (r && m_driverLoaded)
    {
        // Waits for a direct exchange in progress to finish, so the port isn't closed between its
        // write and its read.
        pf::CsGuard g(m_lineLock);
        m_drv.ICLOSEPORT();
        m_online = 0;
    }
    return r;
}

namespace
{
std::atomic<OOnline::WaitHook> g_waitHook{nullptr};
} // namespace

// Puts a function in the place of real waiting; nullptr brings the real wait back. The pointer is
// atomic, so it can be changed while another thread is in WaitMilliseconds.
void OOnline::SetWaitHook(WaitHook hook)
{
    g_waitHook.store(hook);
}

void OOnline::WaitMilliseconds(unsigned ms)
{
    if (const WaitHook hook = g_waitHook.load(std::memory_order_relaxed))
    {
        hook(ms);
        return;
    }
    // Asleep but for the last moment: the pause after every reply (1 ms) and between transfer
    // records (5 ms) must end on time also on a busy computer.
    pf::wait_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

namespace
{
// While the busy window is up the main window's menus and tool bar take no command: a second
// transfer must not start under it.
bool g_barsLocked = false;
// Acts only on a change of state. An unlock without an earlier lock, as when a firmware download
// kept the window hidden, therefore doesn't enable bars that were never disabled here.
void lockMainBars(bool lock)
{
    if (lock == g_barsLocked)
        return;
    g_barsLocked = lock;
    for (GwCore* c :
         {G_op_MenuBar ? G_op_MenuBar->Core() : nullptr, G_op_ToolBar ? G_op_ToolBar->Core() : nullptr})
        if (c)
            lock ? c->disable() : c->enable();
}
} // namespace

// Calls come in pairs and may nest: after two calls with show set, the first close only lowers the
// count and returns the window, and the second destroys it and returns null. Showing, disabling
// the online windows, silencing error reports and locking the bars happen at the outermost level
// only, and not during a plugin firmware download, when the window is made but stays hidden.
GwVwLadenStatusDlg* OOnline::ShowBusyWindow(int show, GwCore* parent, int waitForClose)
{
    if (show)
    {
        OnlineSetModal(1);
        if (!m_busy)
        {
            GwCore* p = parent ? parent : (m_parent ? m_parent->frame() : nullptr);
            m_busy = OnlineBusyOps().Create(p);
        }
        if (m_busy && g_busyNesting == 0 && !G_bPluginFirmwareDownload)
        {
            if (GwCore* w = OnlineBusy(m_busy).Window())
                w->show();
            EnableOnlineWindows(0);
            SetReportErrors(0);
            lockMainBars(true);
        }
        ++g_busyNesting;
        OnlineSetModal(0);
        return m_busy;
    }
    // The test keeps a close without a matching show from driving the count below 0, which would
    // stop the next show from counting as the outermost.
    if (g_busyNesting > 0)
        --g_busyNesting;
    if (m_busy && g_busyNesting == 0)
    {
        // Either the user closes the window, which runs as a modal one meanwhile, or it stays for
        // another half second so that its last state can be read.
        if (waitForClose)
        {
            OnlineBusy(m_busy).ShowCloseButton();
            if (GwCore* w = OnlineBusy(m_busy).Window(); !G_bPluginFirmwareDownload && w)
            {
                OnlineSetModal(1);
                w->go();
                OnlineSetModal(0);
            }
        }
        else
            WaitMilliseconds(500);
        EnableOnlineWindows(1);
        SetReportErrors(1);
        // m_busy is cleared before the window is destroyed, so BusyFrame can't hand out a dying
        // window; the domain's owner is reset for the same reason, as it may point to this window.
        GwVwLadenStatusDlg* w = m_busy;
        m_busy = nullptr;
        if (Domain())
            Domain()->SetOwnerWindow(nullptr);
        OnlineBusyOps().Destroy(w);
        lockMainBars(false);
    }
    return m_busy;
}

int OOnline::BusyNesting()
{
    return g_busyNesting;
}

// Gives null on any thread but the GUI thread, which makes and destroys the window; a worker could
// otherwise hold a pointer to a window that is just going away.
GwCore* OOnline::BusyFrame()
{
    if (!gw_is_gui_thread() || !G_op_Online || !G_op_Online->m_busy)
        return nullptr;
    return OnlineBusy(G_op_Online->m_busy).Window();
}

// ---- senders ----------------------------------------------------------------------------------------

int OOnline::send(char* cmd, long* value)
{
    // A missing domain gives -1, the status after which the senders leave the caller's reply
    // alone. The buffer is used both ways: after the call it holds the reply text, which
    // QueryValues and SendDouble go on to read.
    PDCcKAchsenSteuern* d = Domain();
    if (!d)
        return -1;
    return d->SendAndReceive(cmd, value);
}

void OOnline::record(int status, int address, int opcode, int index, long value, double dvalue, bool hasArg,
                     int hex)
{
    // The record is the user's: the worker's polls leave it alone, so a repeat never replays a
    // poll, while a press the worker carries out for the user is recorded; it is written whole
    // under the line lock.
    if (OThreadManager::IsWorkerThread() && !OThreadManager::InOneShotJob())
        return;
    pf::CsGuard line(m_lineLock);
    m_last.status = status;
    // Address and opcode packed into one number: address 1 with opcode 0x22 gives 0x122.
    m_last.code = address * 256 + opcode;
    // The arguments are kept only for status 3. For any other status the sentinels replace them,
    // so that values of an earlier command never stand beside this command's code.
    if (status == 3 && hasArg)
    {
        m_last.index = index;
        m_last.value = value;
        m_last.dvalue = dvalue;
    }
    else
    {
        m_last.index = OLastCommand::kNoIndex;
        m_last.value = OLastCommand::kNoValue;
        m_last.dvalue = OLastCommand::kNoDouble;
    }
    m_last.hex = hex;
}

namespace
{
// The senders keep the domain's owner window and give it back when done. Only on the GUI
// thread: the busy window is made and destroyed there, and a poll on the worker must not swap
// the owner under the GUI's feet (its boxes find the busy window when they open, run_box).
struct OwnerFrame
{
    // Declared before kept because members are initialised in this order and kept reads d. Off the
    // GUI thread d is null, which turns both constructor and destructor into no-ops.
    PDCcKAchsenSteuern* d;
    GwCore* kept;
    explicit OwnerFrame(PDCcKAchsenSteuern* dom)
        : d(gw_is_gui_thread() ? dom : nullptr), kept(d ? d->GetOwnerWindow() : nullptr)
    {
        // While the busy window is up, the link's boxes stand over it.
        if (GwCore* w = d ? OOnline::BusyFrame() : nullptr)
            d->SetOwnerWindow(w);
    }
    ~OwnerFrame()
    {
        if (d)
            d->SetOwnerWindow(kept);
    }
};
} // namespace

// Common path of SendCommand and SendCommandGetDouble, which differ in the text format and in how
// they scale the result. A null value sends the command without an argument; a null hundredths
// asks for no reply value.
int OOnline::sendOneValue(bool plain, int address, int opcode, long* value, long* hundredths)
{
    OwnerFrame of(Domain());
    char cmd[wire::kTextSize];
    if (plain)
        wire::FormatPlainValue(cmd, address, opcode, value);
    else
        wire::FormatCommand(cmd, address, opcode, value);
    const int st = send(cmd, hundredths);
    record(st, address, opcode, OLastCommand::kNoIndex, value ? *value : OLastCommand::kNoValue,
           OLastCommand::kNoDouble, value != nullptr, 0);
    return st;
}

// The value comes back in hundredths and is cut to a whole number: 1999 gives 19, and -150 gives
// -1. With status -1, or when no value came, *reply keeps what the caller put there.
int OOnline::SendCommand(int address, int opcode, long* value, long* reply)
{
    long dec = kUnset;
    const int st = sendOneValue(false, address, opcode, value, reply ? &dec : nullptr);
    if (reply && st != -1 && dec != kUnset)
        *reply = dec / 100;
    return st;
}

// Uses the plain value format and keeps the fraction: the 1999 that SendCommand turns into 19
// gives 19.99 here.
int OOnline::SendCommandGetDouble(int address, int opcode, long* value, double* reply)
{
    long dec = kUnset;
    const int st = sendOneValue(true, address, opcode, value, reply ? &dec : nullptr);
    if (reply && st != -1 && dec != kUnset)
        *reply = dec / 100.0;
    return st;
}

int OOnline::SendIndexedValue(int address, int opcode, int* index, long* value, int hex)
{
    OwnerFrame of(Domain());
    // Returns before anything is sent or recorded, so m_last still describes the command before.
    if (!index || !value)
        return 0;
    char cmd[wire::kTextSize];
    wire::FormatIndexedValue(cmd, address, opcode, *index, *value, hex != 0);
    int st = send(cmd, nullptr);
    record(st, address, opcode, *index, *value, OLastCommand::kNoDouble, true, hex);
    return st;
}

int OOnline::SendIndexedDouble(int address, int opcode, int* index, double* value)
{
    OwnerFrame of(Domain());
    if (!index || !value)
        return 0;
    char cmd[wire::kTextSize];
    wire::FormatIndexedDouble(cmd, address, opcode, *index, *value);
    int st = send(cmd, nullptr);
    record(st, address, opcode, *index, OLastCommand::kNoValue, *value, true, 0);
    return st;
}

int OOnline::SendDouble(int address, int opcode, double* value, double* reply)
{
    OwnerFrame of(Domain());
    char cmd[wire::kTextSize];
    wire::FormatDouble(cmd, address, opcode, value);
    long dec = kUnset;
    int st = send(cmd, reply ? &dec : nullptr);
    // kOpReadDecimalValue is let through even when dec is unset, because its number is taken from
    // the reply text after the first four characters and not from dec. A text of four characters
    // or fewer leaves *reply alone.
    if (reply && st != -1 && (dec != kUnset || opcode == kOpReadDecimalValue))
    {
        if (opcode == kOpReadDecimalValue)
        {
            if (std::strlen(cmd) > 4)
                *reply = std::strtod(cmd + 4, nullptr);
        }
        else
            *reply = dec / 100.0;
    }
    record(st, address, opcode, OLastCommand::kNoIndex, OLastCommand::kNoValue,
           value ? *value : OLastCommand::kNoDouble, value != nullptr, 0);
    return st;
}

int OOnline::SendPairWithFactor(int address, int opcode, long* a, long* b, double factor, int withFactor)
{
    OwnerFrame of(Domain());
    if (!a || !b)
        return 0;
    char cmd[wire::kTextSize];
    wire::FormatPair(cmd, address, opcode, *a, *b, factor, withFactor != 0);
    int st = send(cmd, nullptr);
    record(st, address, opcode, OLastCommand::kNoIndex, *a, OLastCommand::kNoDouble, true, 0);
    return st;
}

// Sends a query and decodes up to count hex values out of the reply. Callers that only want the
// command carried out, such as ReadModuleSerial, pass null replies and a count of 0.
int OOnline::QueryValues(int opcode, long* value, unsigned long* replies, int count, int address, int hex,
                         int index)
{
    OwnerFrame of(Domain());
    char cmd[wire::kTextSize];
    wire::FormatQuery(cmd, opcode, value, address, hex != 0, index);
    int st = send(cmd, nullptr);
    if (st != -1 && count >= 1 && replies)
        wire::DecodeHexValues(cmd, replies, count);
    // The index is noted only for the one opcode that goes with it; for the others the parameter
    // is just a filler and the record says that there was none.
    record(st, address, opcode, opcode == kOpIndexedQuery ? index : OLastCommand::kNoIndex,
           value ? *value : OLastCommand::kNoValue, OLastCommand::kNoDouble, value != nullptr, hex);
    return st;
}

// ---- identification ---------------------------------------------------------------------------------

// Writes a command straight to the line and reads its reply (at most `max` characters up to CR);
// the read's result.
int OOnline::direct_exchange(const char* cmd, char* reply, int max)
{
    if (!m_driverLoaded)
        return -1;
    // Held over both write and read, so that no other exchange under this lock can slip in and
    // take the reply.
    pf::CsGuard g(m_lineLock);
    // Emptied up front, so a failed write leaves an empty text and not the remains of an earlier
    // reply.
    reply[0] = '\0';
    if (m_drv.IWRITESTRING(cmd, 0) != 0)
        return -1;
    return m_drv.IREADSTRINGENDE(reply, max, '\r');
}

// Asks for the version, module words, found configuration, RT values and axis codes in turn, each
// only if the one before was answered. It unpacks them into m_info, then reads a version for each
// slot and shows the version text. The status returned is that of the last step that set st.
int OOnline::IdentifyController()
{
    auto answered = [](int s) { return s == 0 || s == 15; };
    unsigned long ver = 0, words[5] = {0, 0, 0, 0, 0}, presence = 0, rt[4] = {0, 0, 0, 0}, axisCode = 0;
    int st = QueryValues(kOpVersion, nullptr, &ver, 1, 1, 1, 0);
    if (answered(st))
        st = QueryValues(kOpModuleWords, nullptr, words, 5, 1, 1, 0);
    if (answered(st))
        st = QueryValues(kOpFoundConfiguration, nullptr, &presence, 1, 1, 1, 0);
    if (answered(st))
        st = QueryValues(kOpRtModuleValues, nullptr, rt, 4, 1, 1, 0);
    if (answered(st))
    {
        // Versions below 0x300 aren't asked for axis codes; they are built from bits 24 to 27 of
        // the presence word instead. A presence of 0x05000000 marks axes 0 and 2 and gives
        // 0x000F000F, that is code 15 for both.
        if ((ver & 0xFFF) < 0x300)
        {
            for (int i = 0; i < 4; ++i)
                if (presence & (0x1000000ul << i))
                    axisCode |= 0xFul << (8 * i);
        }
        else
            st = QueryValues(kOpFoundAxisCodes, nullptr, &axisCode, 1, 1, 1, 0);
    }
    ControllerInfo& in = m_info;
    // Cleared whatever the outcome, since the code below only ever sets these to 1 or fills in a
    // serial that was read.
    for (int i = 0; i < 4; ++i)
    {
        in.axisOnAxisInterface[i] = 0;
        in.axisOnStepper[i] = 0;
        in.processorSerial[i] = 0;
    }
    in.anyAxisInterface = in.anyStepper = in.anyClass3 = 0;
    // The words are taken over only if the whole chain was answered. Otherwise valid becomes 0
    // while slotModule and slotVersion keep their earlier contents, so readers have to look at
    // valid first.
    if (answered(st))
    {
        in.valid = 1;
        in.presenceWord = static_cast<std::int32_t>(presence);
        in.moduleWordA = static_cast<std::int32_t>(words[0]);
        in.moduleWordC = static_cast<std::int32_t>(words[2]);
        in.moduleWordD = static_cast<std::int32_t>(words[3]);
        in.axisCodeWord = static_cast<std::int32_t>(axisCode);
        for (int i = 0; i < 4; ++i)
        {
            in.values03[i] = static_cast<std::int32_t>(rt[i]);
            in.rtModule[i] = static_cast<std::int32_t>(rt[i] & 0xFFF);
        }
        // These eight bits are the codes of slots 4 and 5, so the variant is 1 as soon as either
        // slot holds a module.
        in.cpuVariant = (words[0] & 0xFF000ul) ? 1 : 0;
        in.slotModule[0] = 15;
        // One hex digit for each slot, lowest first: a word of 0xB6 puts 6 in slot 1, 11 in slot 2
        // and 0 in the rest. Slot 0 isn't in the word and has the fixed code 15.
        for (int i = 1; i <= 5; ++i)
            in.slotModule[i] = static_cast<std::int32_t>((words[0] >> (4 * (i - 1))) & 0xF);
        // Count the axes met so far with code 11 and code 15. The class words are packed by module
        // and not by axis: with axis codes 15, 11, 11, 15, axes 1 and 2 take bits 4-7 and 12-15 of
        // words[3], and axes 0 and 3 take the same bits of words[2].
        int k11 = 0, k15 = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int code = static_cast<int>((axisCode >> (8 * i)) & 0xF);
            in.axisModule[i] = code;
            int cls = -1;
            if (code == 11)
                cls = static_cast<int>((words[3] >> (8 * k11++ + 4)) & 0xF);
            else if (code == 15)
                cls = static_cast<int>((words[2] >> (8 * k15++ + 4)) & 0xF);
            // Folds the raw class into groups 1 to 4. It stays -1 for a class not listed and for
            // an axis whose code is neither 11 nor 15.
            int c = -1;
            if (cls == 0 || cls == 1)
                c = 1;
            else if (cls == 2 || cls == 3)
                c = 2;
            else if (cls == 4 || cls == 5 || cls == 10)
                c = 3;
            else if (cls == 8)
                c = 4;
            in.axisClass[i] = c;
            if (code == 11 || code == 15)
                in.axisOnAxisInterface[i] = in.anyAxisInterface = 1;
            if (code == 12 || code == 13)
                in.axisOnStepper[i] = in.anyStepper = 1;
            if (c == 3)
                in.anyClass3 = 1;
        }
    }
    else
        in.valid = 0;
    PDCcKAchsenSteuern* d = Domain();
    if (d)
        d->SetObservationMenus(0);
    in.anyModule6 = 0;
    for (int i = 1; i <= 5; ++i)
        if (in.slotModule[i] == 6)
            in.anyModule6 = 1;
    // Ends at the first slot that isn't answered; the slots after it keep the version they had.
    for (int slot = 0; slot < 6 && answered(st); ++slot)
    {
        unsigned long v = 0;
        switch (in.slotModule[slot])
        {
        case 6:
        case 7:
        case 8:
        case 9:
        case 14:
            st = QueryValues(kOpVersion, nullptr, &v, 1, 0xF, 1, 0);
            in.slotVersion[slot] = static_cast<std::int32_t>(v);
            break;
        case 11:
            st = QueryValues(kOpVersion, nullptr, &v, 1, 0xA, 1, 0);
            in.slotVersion[slot] = static_cast<std::int32_t>(v);
            // A serial that can't be read ends the slot loop here, while under code 15 the results
            // are dropped. ReadModuleSerial returns 0 for a part that isn't fitted, so that
            // doesn't stop anything.
            if (answered(st))
                st = ReadModuleSerial(1, 0);
            if (answered(st))
                st = ReadModuleSerial(1, 1);
            break;
        case 12:
        {
            long zero = 0;
            int idx = 0;
            st = QueryValues(kOpWriteFCWord, &zero, nullptr, 0, 1, 1, 0);
            if (st != -1)
                st = SendIndexedValue(1, kOpWriteFCWord, &idx, &zero, 0);
            unsigned long sv = 0;
            // The version is put together from four single bytes at 0x380 to 0x383; the first
            // command field depends on the slot, 0x824 for slot 2. A byte whose read fails stays
            // 0.
            for (int j = 0; j < 4 && answered(st); ++j)
            {
                char cmd[80], reply[80];
                std::snprintf(cmd, sizeof cmd, "1%02X%3X%3X,0\r", kOpReadMemoryWord, 0x82C - 4 * slot,
                              0x380 + j);
                if (direct_exchange(cmd, reply, 79) == 0)
                {
                    const unsigned long b =
                        std::strlen(reply) > 10 ? std::strtoul(reply + 10, nullptr, 16) & 0xFF : 0;
                    // The first two bytes change places and the other two follow in order: 12, 34,
                    // 56, 78 read in turn give 0x78561234.
                    static const int shift[4] = {8, 0, 16, 24};
                    sv |= b << shift[j];
                }
            }
            in.slotVersion[slot] = static_cast<std::int32_t>(sv);
            break;
        }
        case 15:
            st = QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
            in.slotVersion[slot] = static_cast<std::int32_t>(v);
            ReadModuleSerial(0, 0);
            ReadModuleSerial(0, 1);
            break;
        default:
            in.slotVersion[slot] = 0;
            break;
        }
    }
    char reply[80];
    int rr = direct_exchange("1022\r", reply, 79);
    std::memset(in.versionText, 0, sizeof in.versionText);
    const std::size_t n = std::strlen(reply);
    if (rr == 0 && n > 5)
    {
        // Drops the five leading characters and the last one: a reply of 12 characters yields the
        // 6 in the middle.
        std::snprintf(in.versionText, sizeof in.versionText, "%.*s", static_cast<int>(n - 6), reply + 5);
    }
    else
        std::strcpy(in.versionText, " ");
    OnlineStatusTip4(in.versionText);
    // Only versions from 0x463 on get this extra write of 0x450 at index 1, sent in hex form.
    if ((in.slotVersion[0] & 0xFFFF) > 0x462)
    {
        int idx = 1;
        long v450 = 0x450;
        SendIndexedValue(1, kOpWriteFCWord, &idx, &v450, 1);
    }
    OnlineLinkListener().OnlineStateChanged(true);
    return st;
}

// Copies the whole block into the caller's own storage, so later identification runs don't change
// it. A null out is returned as null.
ControllerInfo* OOnline::GetControllerInfo(ControllerInfo* out) const
{
    if (out)
        std::memcpy(out, &m_info, sizeof m_info);
    return out;
}

// Reads one of four processor serials into processorSerial[unit * 2 + part]. Unit 0 uses module
// word C and address 1, unit 1 word D and address 10. It relies on the module words
// IdentifyController has stored. The status returned is that of the preparing commands; if the raw
// read fails, the entry isn't touched.
int OOnline::ReadModuleSerial(unsigned unit, unsigned part)
{
    if (unit >= 2 || part >= 2)
        return 0;
    const std::uint32_t word =
        static_cast<std::uint32_t>(unit == 0 ? m_info.moduleWordC : m_info.moduleWordD);
    // Part 0 is described by the lowest byte, part 1 by the next. Only a low digit of 4 is read
    // further: in 0x0014 part 0 qualifies and part 1 doesn't.
    if (((word >> (8 * part)) & 0xF) != 4)
        return 0;
    const int address = unit == 1 ? 10 : 1;
    const int offset = part == 1 ? 8 : 0;
    long zero = 0;
    int idx = 0;
    int st = QueryValues(kOpWriteFCWord, &zero, nullptr, 0, address, 1, 0);
    if (st == -1)
        return st;
    st = SendIndexedValue(address, kOpWriteFCWord, &idx, &zero, 0);
    if (st == 0 || st == 15)
    {
        char cmd[80], reply[80];
        std::snprintf(cmd, sizeof cmd, "%X%02X5%02X18D,6%02X\r", address, kOpDirectChannel, offset, offset);
        if (direct_exchange(cmd, reply, 79) == 0 && std::strlen(reply) > 12)
            m_info.processorSerial[unit * 2 + part] =
                static_cast<std::int32_t>(std::strtoul(reply + 12, nullptr, 16));
    }
    return st;
}

// Compares the low three hex digits of each code 11 module's version with those of slot 0 and
// reports the first difference only, so several deviating modules give one message.
void OOnline::CheckModuleFirmware()
{
    const int mine = m_info.slotVersion[0] & 0xFFF;
    for (int slot = 1; slot <= 5; ++slot)
    {
        if (m_info.slotModule[slot] != 11)
            continue;
        const int theirs = m_info.slotVersion[slot] & 0xFFF;
        if (theirs == mine)
            continue;
        char a[16], b[16];
        std::snprintf(a, sizeof a, "%3x", mine);
        std::snprintf(b, sizeof b, "%3x", theirs);
        // The hex digits are read as a decimal number: 0x462 becomes "462" and is shown as 4.62.
        const double va = std::atof(a) / 100.0, vb = std::atof(b) / 100.0;
        GwString text = gw_format(OnlineText(424).c_str(), {GwFmtArg(va), GwFmtArg(vb)}).c_str();
        text = OnlineWrapText(text, 66);
        text += "\n\n";
        text += OnlineText(425);
        OnlineShowMessageText("MX_I_012", text, Domain() ? Domain()->GetOwnerWindow() : nullptr);
        return;
    }
}

// ---- forwarders -------------------------------------------------------------------------------------

PDCcKAchsenSteuern* OOnline::SetReportErrors(int v)
{
    return Domain() ? Domain()->SetReportErrors(v) : nullptr;
}
PDCcKAchsenSteuern* OOnline::SetReportTimeouts(int v)
{
    return Domain() ? Domain()->SetReportTimeouts(v) : nullptr;
}
int OOnline::GetReportErrors() const
{
    return Domain() ? Domain()->GetReportErrors() : 0;
}
int OOnline::GetReportTimeouts() const
{
    return Domain() ? Domain()->GetReportTimeouts() : 0;
}
int OOnline::RepeatLastCommand(GwCore* owner)
{
    return Domain() ? Domain()->RepeatLastCommand(owner) : 0;
}
int OOnline::ReadPendingError(GwCore* owner, int context, int report)
{
    return Domain() ? Domain()->ReadPendingError(owner, context, report) : 0;
}
int OOnline::ReadAxisValue6B(unsigned long* first, unsigned long* second, int address)
{
    // Falls back to -1 as send does, because 0 would look like an answered command.
    return Domain() ? Domain()->ReadAxisValue6B(first, second, address) : -1;
}
int OOnline::IsTestMode()
{
    return Domain() ? Domain()->IsTestMode() : 0;
}
void OOnline::EnableOnlineWindows(int enable)
{
    if (Domain())
        Domain()->EnableOnlineWindows(enable);
}
int OOnline::IsProgramRunning() const
{
    return Domain() ? Domain()->IsProgramRunning() : 0;
}
int OOnline::IsDebugWindowOpen() const
{
    return Domain() ? Domain()->IsDebugWindowOpen() : 0;
}
