#include "ONLINE/link/thread_mgr.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/thread.h"
#include "platform/timing.h"

namespace
{
PollJob g_tableA[OThreadManager::kSlots];
PollJob g_tableB[OThreadManager::kSlots];
pf::CriticalSection g_pauseLock;
pf::CriticalSection g_tableLock;
std::atomic<int> g_suspend{0};
std::atomic<bool> g_ack{false};
std::atomic<bool> g_running{false};
std::atomic<bool> g_stop{false};
std::atomic<bool> g_exists{false};
std::atomic<unsigned long> g_passes{0};
std::atomic<pf::ThreadId> g_workerId{0};
// set by the worker around a one-shot job
std::atomic<bool> g_oneShot{false};
unsigned long g_jobSerial = 0; // under g_tableLock
pf::Thread* g_thread = nullptr;
// Wakes the worker out of its pause between passes when a suspend, resume or stop comes.
std::mutex g_wakeMutex;
std::condition_variable g_wake;
int g_resumeSlot = 0;
// Held by the worker while it runs a job (see RunSlot).
std::mutex g_jobMutex;

// Longest a suspend waits for the worker to finish its job; the line lock keeps the wire safe
// even if a job overruns it.
constexpr std::uint32_t kSuspendBoundMs = 15000;
constexpr std::uint32_t kResumeBoundMs = 1000;
// The worker waits on the line nearly all its time. Windows lifts a thread that a serial read
// wakes above its base priority; Linux has no such boost, and a nice level below the process's
// costs the worker its wake-ups against a build running beside it (5 to 15 ms late instead of
// well under one), so the worker keeps the process's priority.
constexpr int kWorkerPriority = pf::PRIORITY_NORMAL;

// True when no job runs: the job lock was free (it is released at once).
bool ownJobLock()
{
    if (!g_jobMutex.try_lock())
        return false;
    g_jobMutex.unlock();
    return true;
}

void wake()
{
    std::lock_guard<std::mutex> l(g_wakeMutex);
    g_wake.notify_all();
}

void pump()
{
    if (gw_is_gui_thread())
        gw_process_events();
}

// Waits a little for the worker; events keep flowing on the GUI thread meanwhile.
void wait_step()
{
    pump();
    pf::sleep_ms(1);
}
} // namespace

OThreadManager::OThreadManager()
{
    {
        pf::CsGuard g(g_tableLock);
        for (int i = 0; i < kSlots; ++i)
        {
            g_tableA[i] = PollJob();
            g_tableB[i] = PollJob();
        }
    }
    g_running = false;
    g_ack = false;
    g_suspend = 0;
    g_resumeSlot = 0;
    g_exists = true;
    StartPolling();
}

OThreadManager::~OThreadManager()
{
    StopPolling();
    pf::CsGuard g(g_tableLock);
    for (int i = 0; i < kSlots; ++i)
    {
        g_tableA[i] = PollJob();
        g_tableB[i] = PollJob();
    }
    g_exists = false;
    g_suspend = 0;
}

void OThreadManager::StartPolling()
{
    if (g_running)
        return;
    g_running = true;
    g_stop = false;
    {
        pf::CsGuard g(g_pauseLock);
        g_suspend = 0;
    }
    g_passes = 0;
    delete g_thread;
    g_thread = new pf::Thread;
    if (!g_thread->start(&OThreadManager::Worker, kWorkerPriority))
        g_running = false;
}

void OThreadManager::StopPolling()
{
    g_stop = true;
    {
        pf::CsGuard g(g_pauseLock);
        g_suspend.fetch_add(1);
    }
    wake();
    if (!g_thread)
        return;
    if (g_thread->is_current())
        return; // a job cannot wait for its own thread
    while (g_running)
    {
        pump();
        if (g_thread->join(5))
            break;
    }
    g_thread->join();
    delete g_thread;
    g_thread = nullptr;
    g_running = false;
    g_ack = false;
    g_workerId = 0;
}

int OThreadManager::RegisterPollJob(PollCallback cb, GwCore* owner, GwEvent* event, GwUD* data, bool keep,
                                    bool tableB)
{
    PollJob job(cb, owner, event ? *event : GwEvent(), data ? *data : GwUD(), keep);
    pf::CsGuard g(g_tableLock);
    job.serial = ++g_jobSerial;
    PollJob* t = tableB ? g_tableB : g_tableA;
    int free = -1;
    for (int i = 0; i < kSlots; ++i)
        if (!t[i].callback)
        {
            free = i;
            break;
        }
    if (free < 0)
        return 0;
    // The status window's job always comes first in a pass.
    if (!tableB && owner && owner->id() == "DF_STATUS" && free != 0)
    {
        t[free] = t[0];
        free = 0;
    }
    t[free] = job;
    return 1;
}

int OThreadManager::AddPollJob(PollCallback cb, GwCore* owner, GwEvent* event, GwUD* data, bool keep,
                               bool tableB)
{
    SuspendPolling();
    int r = RegisterPollJob(cb, owner, event, data, keep, tableB);
    ResumePolling();
    return r;
}

void OThreadManager::UnregisterPollJob(PollCallback cb, GwCore* owner)
{
    pf::CsGuard g(g_tableLock);
    for (int i = 0; i < kSlots; ++i)
    {
        for (PollJob* t : {g_tableA, g_tableB})
        {
            if (t[i].callback == cb && (!owner || t[i].owner == owner))
            {
                t[i] = PollJob();
                if (owner)
                    return;
            }
        }
    }
}

void OThreadManager::RemovePollJob(PollCallback cb, GwCore* owner)
{
    SuspendPolling();
    UnregisterPollJob(cb, owner);
    ResumePolling();
}

void OThreadManager::UnregisterFrameJobs(GwCore* frame)
{
    SuspendPolling();
    {
        pf::CsGuard g(g_tableLock);
        for (PollJob* t : {g_tableA, g_tableB})
            for (int i = 0; i < kSlots; ++i)
                if (t[i].callback && t[i].owner && t[i].owner->frame() == frame)
                    t[i] = PollJob();
    }
    ResumePolling();
}

void OThreadManager::SuspendPolling()
{
    {
        pf::CsGuard g(g_pauseLock);
        g_suspend.fetch_add(1);
    }
    wake();
    if (IsWorkerThread())
        return;
    const std::uint32_t since = pf::tick_count();
    while (!g_ack && g_running && g_suspend > 0 && !pf::ticks_passed(since, kSuspendBoundMs))
        wait_step();
    // The acknowledgment can be an old one: after a resume that the worker had not yet seen when
    // the next pass began, it still shows while a job runs. A job running now ends first (it
    // may ask the GUI thread for a box meanwhile, hence no blocking wait).
    while (g_running && !ownJobLock() && !pf::ticks_passed(since, kSuspendBoundMs))
        wait_step();
}

void OThreadManager::ResumePolling()
{
    if (g_stop)
        return;
    {
        pf::CsGuard g(g_pauseLock);
        if (g_suspend > 0)
            g_suspend.fetch_sub(1);
    }
    wake();
    if (IsWorkerThread() || g_suspend > 0)
        return;
    const std::uint32_t since = pf::tick_count();
    while (g_ack && g_running && g_suspend == 0 && !pf::ticks_passed(since, kResumeBoundMs))
        wait_step();
}

bool OThreadManager::IsPollingActive()
{
    return g_exists && g_running && g_suspend == 0 && !IsWorkerThread();
}

bool OThreadManager::Exists()
{
    return g_exists;
}
bool OThreadManager::IsWorkerThread()
{
    return g_workerId != 0 && g_workerId == pf::current_thread_id();
}
bool OThreadManager::InOneShotJob()
{
    return g_oneShot && IsWorkerThread();
}
int OThreadManager::SuspendCount()
{
    return g_suspend;
}
bool OThreadManager::PauseAcknowledged()
{
    return g_ack;
}
unsigned long OThreadManager::Passes()
{
    return g_passes;
}

PollJob OThreadManager::JobAt(bool tableB, int slot)
{
    if (slot < 0 || slot >= kSlots)
        return PollJob();
    pf::CsGuard g(g_tableLock);
    return (tableB ? g_tableB : g_tableA)[slot];
}

int OThreadManager::JobCount(bool tableB)
{
    pf::CsGuard g(g_tableLock);
    int n = 0;
    for (int i = 0; i < kSlots; ++i)
        if ((tableB ? g_tableB : g_tableA)[i].callback)
            ++n;
    return n;
}

// Runs one slot; true when a job ran.
OThreadManager::JobSettings& OThreadManager::ThisJob()
{
    thread_local JobSettings settings;
    return settings;
}

bool OThreadManager::RunSlot(PollJob* table, int slot)
{
    PollJob job;
    {
        pf::CsGuard g(g_tableLock);
        job = table[slot];
    }
    if (!job.callback)
        return false;
    // The check for a pause and the job go under one lock, which a suspend takes after raising
    // its request: so a suspend returns only when no job runs, whatever the acknowledgment says.
    std::unique_lock<std::mutex> running(g_jobMutex);
    if (g_suspend > 0)
        return false;
    // The job works on copies, so a slot freed or refilled meanwhile cannot pull them away.
    g_oneShot = !job.keep;
    job.callback(job.owner, &job.event, &job.userData);
    g_oneShot = false;
    running.unlock();
    ThisJob() = JobSettings{};
    if (!job.keep)
    {
        // Only this job goes: a second one of the same callback and owner, registered while
        // this one ran, waits for its own turn.
        pf::CsGuard g(g_tableLock);
        for (PollJob* t : {g_tableA, g_tableB})
            for (int i = 0; i < kSlots; ++i)
                if (t[i].callback && t[i].serial == job.serial)
                    t[i] = PollJob(); // found where it lies now: the status window's job moves
    }
    return true;
}

void OThreadManager::RunTableB()
{
    if (g_suspend > 0)
    {
        g_ack = true;
        return;
    }
    g_ack = false;
    for (int i = 0; i < kSlots && g_suspend == 0; ++i)
        RunSlot(g_tableB, i);
}

void OThreadManager::Worker()
{
    g_workerId = pf::current_thread_id();
    pf::precise_timers();
    g_resumeSlot = 0;
    for (;;)
    {
        if (g_stop)
        {
            g_ack = false;
            g_running = false;
            return;
        }
        {
            // The pause between passes; a suspend or stop cuts it short. Its last moment is
            // spun, so that the pass starts on time (pf::wait_until).
            using namespace std::chrono;
            const auto until = steady_clock::now() + milliseconds(50);
            {
                std::unique_lock<std::mutex> l(g_wakeMutex);
                g_wake.wait_until(l, until - pf::kSpinTail, [] { return g_stop.load() || g_suspend > 0; });
            }
            while (!g_stop && g_suspend == 0 && steady_clock::now() < until)
            {
            }
        }
        if (g_stop)
            continue;
        if (g_suspend > 0)
        {
            g_ack = true;
            // Asleep until the pause is lifted.
            std::unique_lock<std::mutex> l(g_wakeMutex);
            g_wake.wait_for(l, std::chrono::milliseconds(50), [] { return g_stop.load() || g_suspend == 0; });
            if (g_suspend == 0 && !g_stop)
                g_ack = false; // running again: the resume need not wait for the next pass
            continue;
        }
        g_ack = false;
        bool ranA = false;
        for (int r = g_resumeSlot; r < kSlots; ++r)
        {
            if (g_suspend > 0)
            {
                g_resumeSlot = r;
                g_ack = true;
                break;
            }
            g_resumeSlot = 0;
            if (RunSlot(g_tableA, r))
            {
                ranA = true;
                RunTableB();
            }
        }
        if (!ranA && g_suspend == 0)
            RunTableB();
        g_passes.fetch_add(1);
    }
}
