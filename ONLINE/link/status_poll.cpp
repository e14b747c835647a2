#include "ONLINE/link/status_poll.h"

#include <mutex>

#include "framework/globals.h"
#include "ONLINE/link/controller_info.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/opcodes.h"

namespace
{
int g_failures = 0; // worker thread only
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
    if (!o || OnlineIsMessageShown() || OnlineIsScrolling())
        return 1;
    OLinkListener& views = OnlineLinkListener();
    // the poll's own traffic stays out of the monitor
    views.SetMonitorLogging(false);
    const int keptErrors = o->GetReportErrors();
    o->SetReportErrors(0);
    OnlineStatusReadings r;
    r.extendedIo = g_extendedIo;
    long q = g_ioArgA;
    int st = o->QueryValues(kOpReadIoRecord, &q, &r.ioA, 1, 1, 0, 0);
    if (st != -1)
    {
        q = g_ioArgB;
        st = o->QueryValues(kOpReadIoRecord, &q, &r.ioB, 1, 1, 0, 0);
    }
    o->SetReportErrors(0);
    if (st != -1)
    {
        q = 0;
        st = o->QueryValues(kOpTaskWord, &q, &r.status, 1, 1, 1, 0);
    }
    o->SetReportErrors(0);
    for (int i = 0; i < 4; ++i)
    {
        r.axisCode[i] = g_info.axisModule[i];
        const int addr = 1 << i;
        unsigned long v = 0;
        if (st != -1 && g_info.axisOnAxisInterface[i])
        {
            q = 1;
            st = o->QueryValues(kOpAxisStatus, &q, &v, 1, addr, 1, 0);
            if (st != -1)
                r.w1[i] = static_cast<long>(v);
            if (st != -1)
            {
                q = 0;
                st = o->QueryValues(kOpAxisStatus, &q, &v, 1, addr, 1, 0);
                if (st != -1)
                    r.w0[i] = static_cast<long>(v);
            }
            if (st != -1 && g_info.axisClass[i] == 3)
            {
                q = 5404;
                st = o->QueryValues(kOpReadParameter, &q, &v, 1, addr, 0, 0);
                if (st != -1)
                    r.var[i] = static_cast<long>(v);
            }
        }
        else if (st != -1 && g_info.axisOnStepper[i])
        {
            q = 5404;
            st = o->QueryValues(kOpReadParameter, &q, &v, 1, addr, 0, 0);
            if (st != -1)
                r.var[i] = static_cast<long>(v);
        }
        o->SetReportErrors(0);
    }
    r.lastStatus = st;
    views.SetMonitorLogging(true);
    o->SetReportErrors(keptErrors);
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_latest = r;
    }
    if (gw_is_gui_thread())
        readings_changed(nullptr);
    else
        gw_run_on_gui(readings_changed, nullptr, false);
    if (st == -1 && g_failures > 5)
    {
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
