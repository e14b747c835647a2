// The communication monitor: the serial traffic, newest line first, each line after the
// milliseconds since the line before it.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/gwview.h"

class GwVwComPort : public GwView
{
public:
    // maximum: the most characters the list keeps (at least 100).
    GwVwComPort(const char* resourceName, GwCore* parent, int maximum);
    ~GwVwComPort() override;

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;

    void EnableLogging() { m_loggingEnabled = 1; }
    void DisableLogging() { m_loggingEnabled = 0; }
    int LoggingEnabled() const { return m_loggingEnabled; }
    int MaximumLength() const { return m_maximumLength; }
    // From any thread: the line is stamped now and added on the GUI thread.
    void LogComLine(const char* line);
    // Adds a line stamped with a performance-counter value (GUI thread).
    void AddLine(const char* line, std::int64_t counter);
    GwCore* TextControl() const { return m_textControl; }

    // Any thread (the driver's log hook and the status poll on the worker): act on the monitor
    // that exists now, if any; the monitor is made and deleted on the GUI thread meanwhile.
    static void LogToMonitor(const char* line);
    static void SetMonitorLogging(bool on);

private:
    int m_maximumLength;
    std::atomic<int> m_loggingEnabled{1};
    GwCore* m_textControl = nullptr;
};

// The one monitor, null when none exists.
extern GwVwComPort* G_op_ComPort;
