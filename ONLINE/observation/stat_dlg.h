// The status window: the connected controller's state on tab pages. The axis page shows the
// selected axis, the error page the pending or a stored controller error, the version page what
// sits in each rack slot, and the fieldbus page the fieldbus module when there is one.
#pragma once

#include <atomic>

#include "ONLINE/link/controller_info.h"
#include "ONLINE/observation/beob_fenster.h"

class GwVwStatusFenster : public GwVwBeobachtenFenster
{
public:
    enum Page
    {
        kPageAxis = 0,
        kPageErrors = 2,
        kPageVersions = 3,
        kPageFieldbus = 4,
        kPageCount = 7
    };
    static constexpr int kErrorRows = 16;

    GwVwStatusFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea, int kind);

    int Layout() override;
    // The pages and axis toggles that the identified hardware has (GUI thread).
    void UpdatePages();
    int AxisChanged(GwCore* c, GwEvent* e, const GwUD& ud);
    int ErrorSelected(GwCore* c, GwEvent* e, const GwUD& ud);
    int ClearPressed(GwCore* c, GwEvent* e, const GwUD& ud);
    int PageShown(GwCore* c, GwEvent* e, const GwUD& ud);

    int AxisBit() const { return m_axisBit.load(); }
    int ErrorIndex() const { return m_errorIndex.load(); }
    GwCore* Page(int p) const { return p >= 0 && p < kPageCount ? m_pages[p] : nullptr; }
    GwCore* Label(int p, int row, int col) const;

    // One test for each page: it decides whether the page is there and whether a pass serves it.
    static bool HasPage(int page, const ControllerInfo& info);

protected:
    int Pass() override;
    int Request(int action, long arg) override;

private:
    int passAxis(ControllerInfo& info);
    int passErrors();
    int passFieldbus();
    void fillVersions(const ControllerInfo& info);
    // the page a pass serves: the one the tab control shows (GUI thread)
    void syncActive();
    void setLabel(int p, int row, int col, const GwString& text);

    GwCore* m_tabs = nullptr;
    GwCore* m_pages[kPageCount] = {};
    GwCore* m_labels[kPageCount][9][2] = {};
    GwCore* m_axisToggles[4] = {};
    GwCore* m_errorList = nullptr;
    GwCore* m_errorText = nullptr;
    GwCore* m_errorWhich = nullptr;
    ControllerInfo m_info{};
    std::atomic<int> m_active{kPageErrors};
    std::atomic<int> m_axisBit{1};
    std::atomic<int> m_errorIndex{0};
    bool m_first = true;
};
