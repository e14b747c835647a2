// Online commands whose work lives in a folder above the link (the debugger, the commissioning
// dialogs, the trace configuration, the terminal, the controller's program list). That folder
// registers a handler per command id at start-up; the domain's dispatch runs it. Without one
// the command does nothing and its menu entry stays disabled.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwud.h"

class PDCcKAchsenSteuern;

using OnlineCommandHandler = void (*)(PDCcKAchsenSteuern* domain, int commandId, GwCore* control,
                                      GwEvent* event, const GwUD& ud);

// A null handler removes the command's handler.
void OnlineRegisterCommand(int commandId, OnlineCommandHandler handler);
OnlineCommandHandler OnlineCommandHandlerFor(int commandId);
// Runs the registered handler; false when there is none.
bool OnlineRunCommand(PDCcKAchsenSteuern* domain, int commandId, GwCore* control, GwEvent* event,
                      const GwUD& ud);
