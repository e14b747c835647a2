// The observation domain: while online, it owns the live observation windows (one per window
// kind), opens them from the Online menu, closes, iconifies and restores them together, and
// switches the controller's test mode. G_op_Beobachten points to it.
//
// Threads: the domain and its windows live on the GUI thread. A window's poll job reads the
// controller on the polling worker and hands what it read to the GUI thread; a user's write is
// queued as a one-shot job of the worker, which then queues the new state back.
#pragma once

#include <atomic>

#include "framework/pintfobj.h"
#include "gw/gwcore.h"
#include "gw/gwud.h"
#include "ONLINE/observation/obs_rules.h"

class GwVwBeobachtenFenster;
class PCcVKDBeobachtenDialog;

class PDCcKBeobachten : public PDCcKorvan
{
public:
    explicit PDCcKBeobachten(GwCore* ownerFrame);
    ~PDCcKBeobachten() override;
    PDCcKBeobachten(const PDCcKBeobachten&) = delete;
    PDCcKBeobachten& operator=(const PDCcKBeobachten&) = delete;

    void ControlAktiviert(int commandId, GwCore* control, GwEvent* event, const GwUD& data) override;

    // ---- windows (GUI thread)
    int OpenWindow(int kind);
    void CloseWindow(int kind);
    void DestroyWindow(int kind);
    void DestroyAllWindows();
    // answer -1: the link is lost, the test mode goes without a question
    void CloseAll(int answer = 0);
    void IconifyAll();
    void RestoreAll();
    int IsWindowVisible(int kind) const;
    int CountVisibleWindows() const;
    // Kinds 1 to 23 only (the status window never counts), leaving out `except`.
    int CountOtherVisibleWindows(const GwVwBeobachtenFenster* except) const;
    GwVwBeobachtenFenster* Window(int kind) const;
    GwVwBeobachtenFenster* CurrentWindow() const { return m_current; }
    void SetCurrentWindow(GwVwBeobachtenFenster* w) { m_current = w; }
    GwCore* OwnerFrame() const { return m_owner; }
    GwCore* MdiArea() const;

    // ---- test mode
    // 1 when the flag has the requested value or nothing had to change, 0 when the user declined.
    int SetTestMode(int on, int answer);
    int TestMode() const { return m_testMode.load(); }
    void ClearTestModeFlag() { m_testMode.store(0); }
    void ShowTestModeStatus();
    void SetSetPositionFlag() { m_setPositions = true; }

    // ---- hardware
    int UsesRecordWindows();
    int RecordWindows() const { return m_recordWindows.load(); }
    // The field I/O modules of group 0 or 1 and their counts; -1 when it cannot count.
    int FieldIoCounts(int group, int* inputs, int* outputs);

    // ---- menus
    void RegisterMenus();
    void RemoveMenus();
    // 0 full update from the identification, 1 a window became active, 2 none is active
    void UpdateMenus(int mode);
    int AvailableCount() const { return m_availableCount; }
    int AvailableKind(int i) const { return i >= 0 && i < m_availableCount ? m_available[i] : -1; }

    // ---- the selection dialog (made on first use, kept until the domain goes)
    int OpenConfigDialog(GwCore* owner);
    PCcVKDBeobachtenDialog* ConfigDialog() const { return m_dialog; }
    GwCore* ConfigDialogCore() const;

    // ---- the link failed in a window's pass (any thread): every window closes once
    void ReportLinkLost();
    bool LinkLostPending() const { return m_linkLost.load(); }

private:
    void rebuildAvailableList();
    static void linkLostOnGui(void* arg);

    GwCore* m_owner = nullptr;
    PCcVKDBeobachtenDialog* m_dialog = nullptr;
    GwVwBeobachtenFenster* m_windows[obs::kKindCount] = {};
    int m_available[obs::kKindCount] = {};
    int m_availableCount = 0;
    std::atomic<int> m_recordWindows{0};
    std::atomic<int> m_testMode{0};
    std::atomic<bool> m_setPositions{false}; // set by the set-position window's pass too
    GwVwBeobachtenFenster* m_current = nullptr;
    std::atomic<bool> m_linkLost{false};
};

// Lets the controller link make and drive the domain (the application calls it at start-up).
void ObservationInstall();
