// The link's windows as the controller layer's listener: its message boxes, the box that asks
// whether to re-establish a failed link, the communication monitor, the configuration-mismatch
// dialog, the status line and the online status bar.
#pragma once

#include "ONLINE/link/link_events.h"

class OLinkViews : public OLinkListener
{
public:
    int ShowBox(const char* id, const GwString* text, GwCore* parent, int buttons) override;
    int ShowBoxLine(const char* id, const GwString& line, GwCore* parent) override;
    bool LinkFailed(GwCore* owner) override;
    int ShowConfigMismatch(const GwString& text, GwCore* parent) override;
    void CloseConfigMismatch() override;

    void OpenMonitor(int maximum) override;
    void CloseMonitor() override;
    bool MonitorOpen() const override;
    void LogLine(const char* line) override;
    GwCore* MonitorWindow() const override;
    void SetMonitorLogging(bool on) override;

    void StatusText1(const GwString& text) override;
    void StatusTip4(const GwString& text) override;
    void OnlineStateChanged(bool online) override;
    void StatusReadingsChanged() override;
};

// Installs the link's views as the controller layer's listener (once; later calls do nothing).
void OnlineInstallViews();
