// Scopes that a link operation holds for its whole run.
#pragma once

#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/thread_mgr.h"

namespace linkscope
{
// Polling is paused while the scope lives, when it was active; only what was paused is resumed.
struct PollPause
{
    bool active;
    PollPause() : active(OThreadManager::IsPollingActive())
    {
        if (active)
            OThreadManager::SuspendPolling();
    }
    ~PollPause()
    {
        if (active)
            OThreadManager::ResumePolling();
    }
    PollPause(const PollPause&) = delete;
    PollPause& operator=(const PollPause&) = delete;
};

// The domain's error and time-out reports come back as they were.
struct ReportFlags
{
    PDCcKAchsenSteuern* d;
    int errors, timeouts;
    explicit ReportFlags(PDCcKAchsenSteuern* dom)
        : d(dom), errors(dom->GetReportErrors()), timeouts(dom->GetReportTimeouts())
    {
    }
    // Kept as above, and set to these for the scope's length.
    ReportFlags(PDCcKAchsenSteuern* dom, int errorsNow, int timeoutsNow) : ReportFlags(dom)
    {
        d->SetReportErrors(errorsNow);
        d->SetReportTimeouts(timeoutsNow);
    }
    ~ReportFlags()
    {
        d->SetReportErrors(errors);
        d->SetReportTimeouts(timeouts);
    }
    ReportFlags(const ReportFlags&) = delete;
    ReportFlags& operator=(const ReportFlags&) = delete;
};
} // namespace linkscope
