// The page transfer of both axis dialogs. The link work runs on the caller's thread (the polling
// worker when polling runs); the boxes, the busy window and the dialog's controls are reached on the
// GUI thread only. The records go through a copy: an upload reaches the dialog only when it is
// complete.
#pragma once

#include <functional>

#include "gw/gwcore.h"
#include "gw/gwstring.h"

class PDCcKAchse;
class ODynQMCParameterPtrArray;

struct AxTransfer
{
    GwCore* window = nullptr; // the dialog window: parent of every box
    PDCcKAchse* axis = nullptr;
    bool download = false;
    signed char group = -1;
    GwString pageText;
    // pneumatic axes: the axis status words before and after a download
    bool statusWords = false;
    // after a successful download: reset the controller's error state
    bool resetError = false;
    // the records to send, or the set to read into (owned by the caller)
    ODynQMCParameterPtrArray* set = nullptr;
    // set once the checks and questions are passed and the exchange begins
    mutable bool started = false;
};

// 0 success; -1 the controller did not answer; 1 stopped by a check or a question; another value a
// failure of the link. Messages and the busy window are shown here.
int AxRunPageTransfer(const AxTransfer& t);

// The page group byte of a tab page's name (pneumatic: all six pages; stepper: no 2 and 4).
signed char AxPageGroup(const GwString& pageName, bool stepper);

// The deferred press: a one-shot job of the polling worker's second table that calls
// job(button, event, dialog) there. 0 when there is no worker (the caller then runs it at once).
int AxQueueTransfer(GwCore* button, int (*job)(GwCore*, GwEvent*, GwUD*), void* dialog);
