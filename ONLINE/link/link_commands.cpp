/*
 * Keeps what the folders above the link install: a map from command id to handler, and one slot
 * each for the debugger, the trace upload and the terminal. OnlineRunCommand looks the handler up
 * and calls it; the slots are only handed out, so a caller has to test a pointer for null before
 * calling through it.
 */
#include "ONLINE/link/link_commands.h"

#include <map>

namespace
{
// Built on first use, so a registration made during static initialisation finds a constructed map.
std::map<int, OnlineCommandHandler>& handlers()
{
    static std::map<int, OnlineCommandHandler> h;
    return h;
}
} // namespace

void OnlineRegisterCommand(int commandId, OnlineCommandHandler handler)
{
    if (handler)
        handlers()[commandId] = handler;
    else
        handlers().erase(commandId);
}

OnlineCommandHandler OnlineCommandHandlerFor(int commandId)
{
    auto it = handlers().find(commandId);
    return it == handlers().end() ? nullptr : it->second;
}

bool OnlineRunCommand(PDCcKAchsenSteuern* domain, int commandId, GwCore* control, GwEvent* event,
                      const GwUD& ud)
{
    OnlineCommandHandler h = OnlineCommandHandlerFor(commandId);
    if (!h)
        return false;
    h(domain, commandId, control, event, ud);
    return true;
}

namespace
{
OnlineDebuggerHooks g_debugger;
}

void OnlineSetDebuggerHooks(const OnlineDebuggerHooks& hooks)
{
    g_debugger = hooks;
}

const OnlineDebuggerHooks& OnlineDebugger()
{
    return g_debugger;
}

namespace
{
OnlineTraceUpload g_traceUpload = nullptr;
}

void OnlineSetTraceUpload(OnlineTraceUpload upload)
{
    g_traceUpload = upload;
}

OnlineTraceUpload OnlineTraceUploadHook()
{
    return g_traceUpload;
}

namespace
{
OnlineTerminalHooks g_terminal;
}

void OnlineSetTerminalHooks(const OnlineTerminalHooks& hooks)
{
    g_terminal = hooks;
}

const OnlineTerminalHooks& OnlineTerminal()
{
    return g_terminal;
}
