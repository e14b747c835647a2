// The commissioning windows rest the polling around their own exchanges with the controller.
#pragma once

#include <optional>

#include "framework/globals.h"
#include "ONLINE/link/link_scopes.h"
#include "ONLINE/link/oonline.h"

// Polling rests for the scope when the link has a polling worker and it ran; nests with the
// worker's count, and only what this scope suspended is resumed.
class OnlinePollPause
{
public:
    OnlinePollPause()
    {
        if (G_op_Online && G_op_Online->PollingManager())
            m_pause.emplace();
    }

private:
    std::optional<linkscope::PollPause> m_pause;
};
