// What the controller layer tells the windows that show it. The link's views install their
// listener at start-up (OnlineInstallViews); without one the link runs silent: no box opens,
// every question answers 0 and no window is made.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwstring.h"

// The answer of the link-failure box that asks for the link to be re-established.
constexpr int kLinkAnswerReconnect = 9;

class OLinkListener
{
public:
    virtual ~OLinkListener() = default;

    // ---- boxes (GUI thread): the answer is the pressed button's code, 0 when none was shown
    virtual int ShowBox(const char* id, const GwString* text, GwCore* parent, int buttons);
    // The box with `line` added below its own text.
    virtual int ShowBoxLine(const char* id, const GwString& line, GwCore* parent);
    // The line gave no usable answer and time-outs are reported: true when the user wants the
    // link re-established (the controller layer then reconnects and sends again). Any thread.
    virtual bool LinkFailed(GwCore* owner);
    // The configured and the found hardware differ; the answer of the mismatch dialog.
    virtual int ShowConfigMismatch(const GwString& text, GwCore* parent);
    virtual void CloseConfigMismatch() {}

    // ---- the communication monitor
    virtual void OpenMonitor(int maximum) { (void)maximum; }
    virtual void CloseMonitor() {}
    virtual bool MonitorOpen() const { return false; }
    // any thread
    virtual void LogLine(const char* line) { (void)line; }
    virtual GwCore* MonitorWindow() const { return nullptr; }
    // any thread: the status poll keeps its own traffic out of the monitor
    virtual void SetMonitorLogging(bool on) { (void)on; }

    // ---- status line and online status bar
    virtual void StatusText1(const GwString& text) { (void)text; } // GUI thread
    virtual void StatusTip4(const GwString& text) { (void)text; }  // GUI thread
    // The connection went online (identified) or offline; any thread.
    virtual void OnlineStateChanged(bool online) { (void)online; }
    // New readings of the status poll are there (OnlineStatusReadings); GUI thread.
    virtual void StatusReadingsChanged() {}
};

// Null restores the silent listener.
void OnlineSetLinkListener(OLinkListener* listener);
OLinkListener& OnlineLinkListener();

// Runs fn(arg) on the GUI thread and waits for it (at once when already there).
void OnlineRunOnGui(void (*fn)(void*), void* arg);
