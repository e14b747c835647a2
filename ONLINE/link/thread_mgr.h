// The polling worker: one thread that runs the registered poll jobs of the online windows over
// and over. Code on the GUI thread that talks to the controller suspends it around its exchange.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwud.h"

// A poll job's callback: (owner window, the job's event, the job's user data) -> ignored.
using PollCallback = int (*)(GwCore* owner, GwEvent* event, GwUD* data);

struct PollJob
{
    PollJob() = default;
    PollJob(PollCallback cb, GwCore* ow, const GwEvent& ev, const GwUD& ud, bool kp)
        : callback(cb), owner(ow), event(ev), userData(ud), keep(kp)
    {
    }
    PollCallback callback = nullptr; // null: a free slot
    GwCore* owner = nullptr;
    GwEvent event;
    GwUD userData;
    bool keep = false;        // false: removed after it ran once
    unsigned long serial = 0; // given when registered: a one-shot job drops itself, not a twin
};

class OThreadManager
{
public:
    static constexpr int kSlots = 50;

    // Starts the worker with empty tables.
    OThreadManager();
    // Ends the worker.
    virtual ~OThreadManager();
    OThreadManager(const OThreadManager&) = delete;
    OThreadManager& operator=(const OThreadManager&) = delete;

    static void StartPolling();
    static void StopPolling();

    // Into the first free slot of table A (tableB false) or B; a job whose owner is "DF_STATUS"
    // takes slot 0 of table A. 1 registered, 0 table full.
    static int RegisterPollJob(PollCallback cb, GwCore* owner, GwEvent* event, GwUD* data, bool keep,
                               bool tableB = false);
    static int AddPollJob(PollCallback cb, GwCore* owner, GwEvent* event, GwUD* data, bool keep,
                          bool tableB = false);
    // Frees the first job of cb and owner, or with a null owner every job of cb in both tables.
    static void UnregisterPollJob(PollCallback cb, GwCore* owner);
    static void RemovePollJob(PollCallback cb, GwCore* owner);
    // Frees every job whose owner's frame is `frame`.
    static void UnregisterFrameJobs(GwCore* frame);

    // Suspending nests: each SuspendPolling needs its ResumePolling. On any thread but the worker
    // it returns once the worker runs no job (the job running at the call finishes first).
    static void SuspendPolling();
    static void ResumePolling();
    // True while no suspend is in force, the worker runs and the caller is not the worker.
    static bool IsPollingActive();

    // State for the link and for tests.
    static bool Exists();
    static bool IsWorkerThread();
    // True on the worker while it runs a one-shot job: work a user's press handed over, not a poll.
    static bool InOneShotJob();
    static int SuspendCount();
    static bool PauseAcknowledged();
    static PollJob JobAt(bool tableB, int slot);
    static int JobCount(bool tableB);
    // Passes the worker has finished since it started (tests wait on it).
    static unsigned long Passes();

    // Settings a job off the GUI thread made for itself (-1: none); the worker drops them when the
    // job ends.
    struct JobSettings
    {
        int reportErrors = -1;
        int reportTimeouts = -1;
    };
    static JobSettings& ThisJob();

private:
    static void Worker();
    static void RunTableB();
    static bool RunSlot(PollJob* table, int slot);
};
