/*
 * Drives one identification run on the controller, with iStatus as the shared gate: a failed
 * transaction leaves it nonzero, and steps that need a working link are then skipped. ReadLoads
 * comes first, because the payload it stores is what later goes back to the axis. Start then stops
 * the axes, checks readiness and sends the start command, after which the owner calls Tick
 * periodically. Tick reads the status word, judges the run and calls Stop itself once the run is
 * finished, stalled or broken. Stop clears iStatus and the run state, so the same object can start
 * again.
 */
#include "ONLINE/commissioning/ident_lauf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ONLINE/commissioning/comm_opcodes.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "platform/thread.h"
#include "platform/timing.h"

using namespace comm;

namespace
{
// One status word carries the whole answer: progress in the low 16 bits, success in bit 16 for
// kind 1 or bit 24 for kinds 2 and 3, an error in bit 31. 0x0001FFFF is thus a kind 1 run that is
// complete and successful.
constexpr std::uint32_t kProgressMask = 0xFFFF;
constexpr std::uint32_t kSuccessKind1 = 0x10000;
constexpr std::uint32_t kSuccessKinds23 = 0x1000000;
constexpr std::uint32_t kErrorBit = 0x80000000;
constexpr double kProgressEnd = 65535.0;
constexpr double kValveUntil = 58981.5; // nine tenths of the progress
// At 500 ms a pass, Stop waits about 20 seconds at most, plus the time of its transactions.
constexpr int kStopPasses = 41;
constexpr long kBaseLoadVariable = 4130;
} // namespace

KIdentLauf::KIdentLauf(OOnline* online) : m_on(online), m_wait(&OOnline::WaitMilliseconds) {}

const char* KIdentLauf::Message(TickResult r)
{
    switch (r)
    {
    case kTickSucceeded:
        return "MX_I_074";
    case kTickFailed:
        return "MX_I_073";
    case kTickBroken:
        return "MX_I_075";
    default:
        return "";
    }
}

int KIdentLauf::firmware() const
{
    ControllerInfo info{};
    m_on->GetControllerInfo(&info);
    return info.Firmware();
}

// Returns the transaction's status and leaves iStatus alone, so each caller decides whether a
// failure counts. After -1 the word is delivered as 0, so no success or error bit is tested on an
// answer that never came.
int KIdentLauf::query(int arg, unsigned long* word)
{
    long v = arg;
    unsigned long r = 0;
    const int st = m_on->QueryValues(kOpIdentStatus, &v, &r, 1, iAchse, 1, 0);
    if (word)
        *word = st == -1 ? 0 : r;
    return st;
}

int KIdentLauf::ReadLoads()
{
    const int fw = firmware();
    if (iStatus == 0)
        iStatus = m_on->SendDouble(iAchse, kOpReadToolLoad, nullptr, &m_tool);
    if (iStatus == 0)
        iStatus = m_on->SendDouble(iAchse, kOpReadPayload, nullptr, &m_payload);
    // The reply counts in millionths: 1500000 makes the base load 1.5 times the payload. Firmware
    // up to 0x463 is not asked, and the preset factor then gives the payload itself.
    double factor = 1000000.0;
    if (fw > 0x463 && iStatus == 0)
    {
        long var = kBaseLoadVariable, reply = 0;
        iStatus = m_on->SendCommand(iAchse, kOpReadParameter, &var, &reply);
        if (iStatus == 0)
            factor = static_cast<double>(reply);
    }
    m_base = factor / 1000000.0 * m_payload;
    long kind = 1;
    int st = -1;
    if (iStatus == 0)
        st = iStatus = m_on->SendCommand(iAchse, kOpAxisKind, nullptr, &kind);
    // The unit changes only when the axis kind was really read; after an earlier failure st is
    // still -1 and the unit stays "kg".
    m_inertia = st == 0 && kind == 2;
    return iStatus;
}

int KIdentLauf::WritePayloadBack()
{
    if (iStatus == 0)
        iStatus = m_on->SendDouble(iAchse, kOpWritePayload, &m_payload, nullptr);
    return iStatus;
}

// The start command with controller errors unreported, so that the dialog sees the raw
// status; a controller error is repeated with reporting on, so the user sees it.
int KIdentLauf::start_commands(int opcode, long* mode, bool kind1)
{
    const int kept = m_on->GetReportErrors();
    m_on->SetReportErrors(0);
    auto send = [&]
    {
        // Kind 1 goes out without a value; kinds 2 and 3 share an opcode and are told apart by
        // mode.
        return kind1 ? m_on->SendDouble(iAchse, opcode, nullptr, nullptr)
                     : m_on->SendCommand(iAchse, opcode, mode, nullptr);
    };
    iStatus = send();
    // 4 and 15 both count as a controller error and leave here as 15. The -1 of a failed
    // transaction passes through unchanged, without a status query.
    if (iStatus == 4 || iStatus == 15)
    {
        m_on->SetReportErrors(1);
        send();
        iStatus = 15;
    }
    else if (iStatus != -1)
    {
        // An accepted start is not yet taken as a running one: the status query can still bring up
        // a controller error, which is handled like a refused start.
        iStatus = query(0, nullptr);
        if (iStatus == 4 || iStatus == 15)
        {
            m_on->SetReportErrors(1);
            query(0, nullptr);
            iStatus = 15;
        }
    }
    m_on->SetReportErrors(kept);
    return iStatus;
}

bool KIdentLauf::Start(Kind kind, double partialPayload, std::string& message)
{
    message.clear();
    const int fw = firmware();
    // nothing moves unless the controller confirmed the stop (the link failure has been reported)
    if (m_on->Domain() && m_on->Domain()->StopAxes(1) != 0)
        return false;
    long mode = 0;
    // The partial payload has to be on the axis before the start command, so it is written here
    // and given a second to settle. Mode 1 marks kind 2; kind 3 keeps 0 and runs with the payload
    // already on the axis.
    if (kind == kKind2)
    {
        if (iStatus == 0)
            iStatus = m_on->SendDouble(iAchse, kOpWritePayload, &partialPayload, nullptr);
        m_wait(1000);
        mode = 1;
    }
    const bool kind1 = kind == kKind1;
    // Firmware above 0x2FF is asked whether it is ready: the opcode goes out with a zero value,
    // then the status word must read 0. A nonzero word gets one more chance 100 ms later; if it is
    // still nonzero, the start is refused with "MX_I_003".
    if (fw > 0x2FF)
    {
        if (iStatus == 0)
        {
            long zero = 0;
            if (kind1)
                iStatus = m_on->SendCommand(iAchse, kOpIdentKind1, &zero, nullptr);
            else
            {
                int index = static_cast<int>(mode);
                iStatus = m_on->SendIndexedValue(iAchse, kOpIdentKinds23, &index, &zero, 0);
            }
        }
        if (iStatus == 0)
        {
            const int arg = kind1 ? 1 : 0;
            unsigned long word = 0;
            m_wait(100);
            int st = query(arg, &word);
            if (st == 0 && word != 0)
            {
                m_wait(100);
                st = query(arg, &word);
            }
            if (st == 0 && word != 0)
            {
                message = "MX_I_003";
                // Any nonzero value would do: it skips the start command and leads into the common
                // failure branch below.
                iStatus = 1;
            }
        }
    }
    if (iStatus == 0)
        start_commands(kind1 ? kOpIdentKind1 : kOpIdentKinds23, &mode, kind1);
    if (iStatus != 0)
    {
        // The reset must precede WritePayloadBack, which sends nothing while iStatus is nonzero.
        // The second reset drops the result of that write, so a later Start is not blocked by it.
        iStatus = 0; // the reason has been reported
        // a partial payload written for a start that did not happen goes back
        if (kind == kKind2)
            WritePayloadBack();
        iStatus = 0;
        return false;
    }
    m_kind = kind;
    m_running = true;
    m_progress = 0;
    m_wait(100);
    m_same = 0;
    m_valve.clear();
    return true;
}

// Talks to the driver directly instead of through OOnline. A failure here does not end the run,
// since Tick overwrites iStatus with the result of its status query.
void KIdentLauf::read_valve()
{
    char cmd[16];
    std::snprintf(cmd, sizeof cmd, "%d%02X%d\n", iAchse, kOpReadDriveValue, 8);
    char reply[80] = {0};
    OLinkDriver& d = m_on->Driver();
    if (!m_on->DriverLoaded() || !d.IWRITESTRING || !d.IREADSTRINGENDE)
    {
        iStatus = -1;
        return;
    }
    // Held over both the write and the read, so that another user of the line cannot slip in
    // between and take the reply.
    pf::CsGuard g(m_on->LineLock());
    iStatus = d.IWRITESTRING(cmd, 0);
    if (iStatus == 0)
        iStatus = d.IREADSTRINGENDE(reply, 79, '\r');
    // The number begins after four leading characters. A value from -1 to 1 maps onto 0 to 10 V,
    // so 0.5 becomes "7.5000 V   ". A short reply or one outside the limits keeps the text read
    // before.
    if (iStatus == 0 && std::strlen(reply) > 4)
    {
        const double x = std::atof(reply + 4);
        if (x >= -1.01 && x <= 1.01)
        {
            char text[40];
            std::snprintf(text, sizeof text, "%2.4lf V   ", 5.0 * x + 5.0);
            m_valve = text;
        }
    }
}

// A controller that did not answer is woken with "*" for up to ten seconds.
void KIdentLauf::probe_silent()
{
    OLinkDriver& d = m_on->Driver();
    if (!m_on->DriverLoaded())
        return;
    // The time-outs belong to the driver, not to this run, so they are kept and put back after the
    // loop.
    const long keptChar = d.LGETTIMEOUTCHAR(), keptString = d.LGETTIMEOUTSTRING();
    d.SETTIMEOUTCHAR(1000);
    d.SETTIMEOUTSTRING(1000);
    const std::uint32_t since = pf::tick_count();
    for (;;)
    {
        char buf[8] = {0};
        int st;
        {
            pf::CsGuard g(m_on->LineLock());
            d.IWRITESTRING("*\r", 0);
            st = iStatus = d.IREADSTRINGENDE(buf, 2, '\r');
        }
        const int q = query(m_kind == kKind1 ? 1 : 0, nullptr);
        // Ends when the status query gets through, when the wake-up itself failed with -1, or
        // after ten seconds. iStatus keeps the result of the last "*" exchange, not of the query,
        // so an answered wake-up lets Tick carry on.
        if (q != -1 || st == -1 || pf::ticks_passed(since, 10000))
            break;
    }
    d.SETTIMEOUTCHAR(keptChar);
    d.SETTIMEOUTSTRING(keptString);
}

KIdentLauf::TickResult KIdentLauf::Tick()
{
    if (!m_running)
        return kTickRunning;
    const int v = m_kind == kKind1 ? 1 : 0;
    unsigned long word = 0;
    if (iStatus == 0)
    {
        // A silent controller is handled here by probe_silent, so neither errors nor time-outs are
        // reported until the queries are done.
        m_on->SetReportErrors(0);
        m_on->SetReportTimeouts(0);
        // Kinds 2 and 3 stop reading the valve in the last tenth of the progress; kind 1 reads it
        // to the end.
        if (m_progress < kValveUntil || m_kind == kKind1)
            read_valve();
        iStatus = query(v, &word);
        if (iStatus == -1)
            probe_silent();
        m_on->SetReportErrors(1);
        m_on->SetReportTimeouts(1);
        if (iStatus != -1)
            m_on->ReadPendingError(nullptr, kOpIdentStatus, 1);
    }
    if (iStatus == 0)
    {
        const double p = static_cast<double>(word & kProgressMask);
        // Counts ticks, not time: with an IdentTimeout of 30, the run is given up after 60 ticks
        // in a row without a change of progress.
        if (p != m_progress)
        {
            m_progress = p;
            m_same = 0;
        }
        else
            ++m_same;
    }
    // A run whose progress stands still for twice the time-out is over as well: judged by its
    // bits like a finished one, it normally failed.
    if (iStatus == 0 && (m_progress >= kProgressEnd || m_same >= 2 * m_on->IdentTimeout()))
    {
        m_wait(500);
        m_on->SetReportErrors(0);
        if (iStatus == 0)
            iStatus = query(v, &word);
        m_on->SetReportErrors(1);
        const std::uint32_t ok = m_kind == kKind1 ? kSuccessKind1 : kSuccessKinds23;
        // The verdict is formed from a fresh word read half a second later, and before Stop, which
        // resets both iStatus and m_kind. A successful run gets no stop command.
        const bool success = iStatus == 0 && (word & ok) && !(word & kErrorBit);
        Stop(!success);
        return success ? kTickSucceeded : kTickFailed;
    }
    if (iStatus != 0)
    {
        Stop(true);
        return kTickBroken;
    }
    return kTickRunning;
}

void KIdentLauf::Stop(bool sendStop)
{
    m_on->SetReportErrors(0);
    // After -1 the link is gone and no stop command is tried; the payload further down is written
    // back even so.
    if (iStatus != -1 && sendStop)
    {
        m_wait(500);
        iStatus = m_on->SendDouble(iAchse, kOpIdentStop, nullptr, nullptr);
    }
    if (m_kind != kKind1)
    {
        unsigned long word = 0;
        for (int pass = 1;; ++pass)
        {
            if (m_pass)
                m_pass();
            if (iStatus != -1)
                iStatus = query(0, &word);
            m_wait(500);
            // Waits until the progress reads full, the link fails, the controller reports 15 or
            // the passes run out. m_pass runs first in each pass, so the dialog stays alive
            // meanwhile.
            if (iStatus == -1 || iStatus == 15 || (word & kProgressMask) == kProgressMask ||
                pass >= kStopPasses)
                break;
        }
        // sent whatever happened before: the axis must not keep a partial payload
        iStatus = m_on->SendDouble(iAchse, kOpWritePayload, &m_payload, nullptr);
    }
    m_on->SetReportErrors(1);
    if (iStatus != -1)
        iStatus = query(0, nullptr);
    iStatus = 0;
    m_running = false;
    // With kind 1 restored, a repeated Stop skips the wait and the payload write.
    m_kind = kKind1;
    m_progress = 0;
}
