/*
 * Holds the one installed listener and falls back to a silent base-class object, so callers always
 * get a reference and need no null test.
 */
#include "ONLINE/link/link_events.h"

namespace
{
OLinkListener g_silent;
OLinkListener* g_listener = nullptr;
} // namespace

int OLinkListener::ShowBox(const char*, const GwString*, GwCore*, int)
{
    return 0;
}
// Drops the line and goes through ShowBox, so a listener that overrides only ShowBox still
// receives these boxes.
int OLinkListener::ShowBoxLine(const char* id, const GwString&, GwCore* parent)
{
    return ShowBox(id, nullptr, parent, 0);
}
bool OLinkListener::LinkFailed(GwCore*)
{
    return false;
}
int OLinkListener::ShowConfigMismatch(const GwString&, GwCore*)
{
    return 0;
}

void OnlineSetLinkListener(OLinkListener* listener)
{
    g_listener = listener;
}
OLinkListener& OnlineLinkListener()
{
    return g_listener ? *g_listener : g_silent;
}

void OnlineRunOnGui(void (*fn)(void*), void* arg)
{
    if (gw_is_gui_thread())
        fn(arg);
    else
        gw_run_on_gui(fn, arg, true);
}
