// The commissioning windows rest the polling around their own exchanges with the controller.
#pragma once

#include "framework/globals.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"

// Polling rests for the scope when it ran; nests with the worker's count, and only what this
// scope suspended is resumed.
class OnlinePollPause
{
public:
    OnlinePollPause()
        : m_on(G_op_Online && G_op_Online->PollingManager() && OThreadManager::IsPollingActive())
    {
        if (m_on)
            OThreadManager::SuspendPolling();
    }
    ~OnlinePollPause()
    {
        if (m_on)
            OThreadManager::ResumePolling();
    }
    OnlinePollPause(const OnlinePollPause&) = delete;
    OnlinePollPause& operator=(const OnlinePollPause&) = delete;

private:
    bool m_on;
};
