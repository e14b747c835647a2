// The status poll: one job of the polling worker that reads the controller's I/O words, its task
// word and the status words of each axis, and keeps what it read for the online status bar. It is
// also the watchdog of the connection: after six failed cycles in a row the next failure takes
// the display offline and asks the main window for command 601.
#pragma once

#include "gw/gwcore.h"

struct OnlineStatusReadings
{
    unsigned long ioA = 0, ioB = 0, status = 0;
    int lastStatus = 0;
    bool extendedIo = false;
    // per axis; -1 where the cycle did not read the word
    long var[4] = {-1, -1, -1, -1};
    long w1[4] = {-1, -1, -1, -1};
    long w0[4] = {-1, -1, -1, -1};
    int axisCode[4] = {0, 0, 0, 0};
};

class OStatusPoll
{
public:
    // Reads the identification and registers the job once; owner and activation go with the job.
    static void Start(GwCore* owner, GwEvent* activation);
    static void Stop(GwCore* owner);
    // One cycle (the job, on the worker). Listeners hear of new readings on the GUI thread.
    static int Cycle();
    // What the last cycle read (any thread).
    static OnlineStatusReadings Latest();
    static int FailureCount();
};
