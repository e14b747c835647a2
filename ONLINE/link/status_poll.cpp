#include "ONLINE/link/status_poll.h"

#include <atomic>
#include <mutex>

#include "framework/globals.h"
#include "ONLINE/link/controller_info.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/opcodes.h"

namespace
{
std::atomic<int> g_failures{0}; // written by the worker, read by the views
// Set when the watchdog took the display offline: the job is removed on the GUI thread and
// runs no further cycle meanwhile. Cleared by Start.
std::atomic<bool> g_wentOffline{false};
// What a reply holds before its query answered: a query skipped while a box is open writes nothing.
constexpr unsigned long kNoAnswer = static_cast<unsigned long>(-1);
std::mutex g_lock;
OnlineStatusReadings g_latest;
// Set up by Start while the worker rests; read by the cycles.
ControllerInfo g_info{};
bool g_extendedIo = false;
long g_ioArgA = 0, g_ioArgB = 2;

int job(GwCore*, GwEvent*, GwUD*)
{
    return OStatusPoll::Cycle();
}

void readings_changed(void*)
{
    OnlineLinkListener().StatusReadingsChanged();
}
void defer_601(void*)
{
    OnlineDeferCommand(601);
}

// The link failed in a cycle that may ask (GUI thread, the poll resting): the observation windows
// go first, then one question; a new attempt starts the cycles again, anything else goes offline.
void link_lost(void*)
{
    OOnline* o = G_op_Online;
    PDCcKAchsenSteuern* d = o ? o->Domain() : nullptr;
    if (!o || !d || !g_wentOffline)
        return;
    d->ObservationLinkLost();
    OLinkListener& views = OnlineLinkListener();
    if (views.LinkFailed(d->GetOwnerWindow()))
    {
        const bool pause = OThreadManager::IsPollingActive();
        if (pause)
            OThreadManager::SuspendPolling();
        d->ReestablishLink();
        g_failures = 0;
        g_wentOffline = false;
        if (pause)
            OThreadManager::ResumePolling();
        return;
    }
    views.OnlineStateChanged(false);
    OnlineDeferCommand(601);
}
} // namespace

void OStatusPoll::Start(GwCore* owner, GwEvent* activation)
{
    OOnline* o = G_op_Online;
    if (!o || !o->PollingManager())
        return;
    // The job reads what is set here: it rests meanwhile.
    const bool pause = OThreadManager::IsPollingActive();
    if (pause)
        OThreadManager::SuspendPolling();
    o->GetControllerInfo(&g_info);
    g_extendedIo = (g_info.presenceWord & 0x100) != 0;
    g_ioArgA = g_extendedIo ? 13 : 0;
    g_ioArgB = g_extendedIo ? 16 : 2;
    g_wentOffline = false;
    {
        // a new session starts from nothing read
        std::lock_guard<std::mutex> g(g_lock);
        g_latest = OnlineStatusReadings{};
    }
    if (pause)
        OThreadManager::ResumePolling();
    GwUDInt zero(0);
    OThreadManager::AddPollJob(job, owner, activation, &zero, true, false);
}

void OStatusPoll::Stop(GwCore* owner)
{
    if (G_op_Online && G_op_Online->PollingManager())
        OThreadManager::RemovePollJob(job, owner);
}

int OStatusPoll::Cycle()
{
    OOnline* o = G_op_Online;
    if (!o || g_wentOffline || OnlineIsMessageShown() || OnlineIsScrolling())
        return 1;
    OLinkListener& views = OnlineLinkListener();
    // the poll's own traffic stays out of the monitor
    views.SetMonitorLogging(false);
    const int keptErrors = o->GetReportErrors();
    // A failure is asked about once, after the cycle, when the link's reports are on; the
    // cycle's own exchanges never ask.
    const int keptTimeouts = o->GetReportTimeouts();
    o->SetReportTimeouts(0);
    o->SetReportErrors(0);
    // The controller's words keep what the last cycle read when this one is cut short before
    // their query; the axes' words are read anew every cycle.
    OnlineStatusReadings r;
    {
        std::lock_guard<std::mutex> g(g_lock);
        r.ioA = g_latest.ioA;
        r.ioB = g_latest.ioB;
        r.status = g_latest.status;
    }
    r.extendedIo = g_extendedIo;
    long q = 0;
    auto word = [&](int opcode, long arg, int hex, unsigned long& into)
    {
        unsigned long v = kNoAnswer;
        q = arg;
        const int got = o->QueryValues(opcode, &q, &v, 1, 1, hex, 0);
        if (got != -1 && v != kNoAnswer)
            into = v;
        return got;
    };
    int st = word(kOpReadIoRecord, g_ioArgA, 0, r.ioA);
    if (st != -1)
        st = word(kOpReadIoRecord, g_ioArgB, 0, r.ioB);
    o->SetReportErrors(0);
    if (st != -1)
        st = word(kOpTaskWord, 0, 1, r.status);
    o->SetReportErrors(0);
    for (int i = 0; i < 4; ++i)
    {
        r.axisCode[i] = g_info.axisModule[i];
        const int addr = 1 << i;
        // A reply counts only when it came: one that starts as 0 would paint a fault.
        auto read = [&](int opcode, long arg, int hex, long& into)
        {
            unsigned long v = kNoAnswer;
            q = arg;
            st = o->QueryValues(opcode, &q, &v, 1, addr, hex, 0);
            if (st != -1 && v != kNoAnswer)
                into = static_cast<long>(v);
        };
        if (st != -1 && g_info.axisOnAxisInterface[i])
        {
            read(kOpAxisStatus, 1, 1, r.w1[i]);
            if (st != -1)
                read(kOpAxisStatus, 0, 1, r.w0[i]);
            if (st != -1 && g_info.axisClass[i] == 3)
                read(kOpReadParameter, 5404, 0, r.var[i]);
        }
        else if (st != -1 && g_info.axisOnStepper[i])
            read(kOpReadParameter, 5404, 0, r.var[i]);
        o->SetReportErrors(0);
    }
    r.lastStatus = st;
    views.SetMonitorLogging(true);
    o->SetReportErrors(keptErrors);
    o->SetReportTimeouts(keptTimeouts);
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_latest = r;
    }
    if (gw_is_gui_thread())
        readings_changed(nullptr);
    else
        gw_run_on_gui(readings_changed, nullptr, false);
    if (st == -1 && keptTimeouts)
    {
        // stays quiet until the question is answered
        g_wentOffline = true;
        ++g_failures;
        gw_run_on_gui(link_lost, nullptr, false);
        return 1;
    }
    if (st == -1 && g_failures > 5)
    {
        g_wentOffline = true;
        views.OnlineStateChanged(false);
        gw_run_on_gui(defer_601, nullptr, false);
    }
    if (st == -1)
        ++g_failures;
    else
        g_failures = 0;
    return 1;
}

OnlineStatusReadings OStatusPoll::Latest()
{
    std::lock_guard<std::mutex> g(g_lock);
    return g_latest;
}

int OStatusPoll::FailureCount()
{
    return g_failures;
}
