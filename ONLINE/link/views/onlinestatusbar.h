// The online status bar: coloured segments for the controller and for each axis. It shows what
// the link's status poll read (OStatusPoll) and sends no queries of its own.
#pragma once

#include <atomic>

#include "framework/pcontrol.h"
#include "ONLINE/link/controller_info.h"

class PCtrlOnlineStatusBar : public PControl
{
public:
    static constexpr unsigned kGreen = 0x00FF00;
    static constexpr unsigned kRed = 0xFF0000;
    static constexpr unsigned kYellow = 0xFFFF00;
    static constexpr unsigned kLightGray = 0xD3D3D3;

    // controlName: "CN_ONLINE_STATUS" in the main window's view. The control holds five panes
    // (controller, axes X, Y, Z, U); when it comes without them the bar builds them itself.
    PCtrlOnlineStatusBar(const char* controlName, PCncptVw* view);
    ~PCtrlOnlineStatusBar() override;

    // Any thread; the work is done on the GUI thread.
    void ShowOnline();
    void ShowOffline();
    // Paints the status poll's latest readings (GUI thread).
    void ShowReadings();
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;

    bool PollRegistered() const { return m_pollRegistered; }
    // Colour and enabled state of segment `seg` of pane `pane` as the bar shows it.
    unsigned SegmentColour(int pane, int seg) const;
    bool SegmentEnabled(int pane, int seg) const;
    bool PaneLive(int pane) const { return pane >= 0 && pane < 5 && m_paneLive[pane]; }
    GwCore* Segment(int pane, int seg) const;
    GwCore* Caption(int pane) const { return pane >= 0 && pane < 5 ? m_panes[pane].caption : nullptr; }
    int LastStatus() const;
    static int FailureCount();

    // The hidden setting "HideOnlineStatusBar".
    static void SetHidden(bool hidden);

private:
    struct Pane
    {
        GwCore* pane = nullptr;
        GwCore* caption = nullptr;
        GwCore* seg[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    };
    void ResetSegments(bool online);
    void paint(int pane, int seg, unsigned colour, bool enabled);

    Pane m_panes[5];
    unsigned m_colour[5][5];
    bool m_enabled[5][5];
    bool m_paneLive[5] = {false, false, false, false, false};
    ControllerInfo m_info{};
    std::atomic<bool> m_pollRegistered{false}; // written on the GUI thread
    GwEvent* m_activationEvent = nullptr;
};
