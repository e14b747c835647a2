// The status window: the connected controller's state on tab pages. The axis page shows the
// selected axis, the pneumatic page the values of a pneumatic axis, the error page the pending or
// a stored controller error, the version page the operating mode and the versions and flags of the
// unit that drives the selected axis, the fieldbus page the
// fieldbus module when there is one, the pressure page the pressures or forces of an axis with a
// sensor and the motion page the set and limited motion values of the selected axis.
#pragma once

#include <atomic>
#include <vector>

#include "ONLINE/link/controller_info.h"
#include "ONLINE/observation/beob_fenster.h"

class GwVwStatusFenster : public GwVwBeobachtenFenster
{
public:
    enum Page
    {
        kPageAxis = 0,
        kPagePneumatic = 1,
        kPageErrors = 2,
        kPageVersions = 3,
        kPageFieldbus = 4,
        kPagePressure = 5,
        kPageMotion = 6,
        kPageCount = 7
    };
    static constexpr int kErrorRows = 16;

    GwVwStatusFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea, int kind);

    int Layout() override;
    // The pages and axis toggles that the identified hardware has (GUI thread).
    void UpdatePages();
    int AxisChanged(GwCore* c, GwEvent* e, const GwUD& ud);
    int ErrorSelected(GwCore* c, GwEvent* e, const GwUD& ud);
    // The caption of the error shown: the pending error, or entry n of the history as "... [n]".
    static GwString ErrorCaption(int index);
    int ClearPressed(GwCore* c, GwEvent* e, const GwUD& ud);
    int ClearKey(GwCore* c, GwEvent* e, const GwUD& ud);
    int PageShown(GwCore* c, GwEvent* e, const GwUD& ud);

    int AxisBit() const { return m_axisBit.load(); }
    int ErrorIndex() const { return m_errorIndex.load(); }
    GwCore* Page(int p) const { return p >= 0 && p < kPageCount ? m_pages[p] : nullptr; }
    GwCore* Label(int p, int row, int col) const;

    // One test for each page: it decides whether the page is there and whether a pass serves it.
    // The pressure page needs a sensor besides (found by the passes).
    static bool HasPage(int page, const ControllerInfo& info);
    static bool IsPneumatic(const ControllerInfo& info, int axis);
    static bool IsStepper(const ControllerInfo& info, int axis);
    // The rack slot whose module drives a stepper axis: the n-th stepper module for the n-th
    // stepper axis; -1 when there is none.
    static int StepperSlot(const ControllerInfo& info, int axis);
    GwCore* AxisToggle(int page, int axis) const
    {
        return page >= 0 && page < kPageCount && axis >= 0 && axis < 4 ? m_axisToggles[page][axis] : nullptr;
    }
    // The fieldbus module's version: five words (a PROFIBUS-DP module from version 2.00) or one.
    static GwString FieldbusVersionText(const unsigned long* q, int count, bool interbus);
    // the axes whose pressure sensor the last check found (bit i: axis i)
    int SensorAxes() const { return m_sensors.load(); }

protected:
    int Pass() override;
    int Request(int action, long arg) override;

private:
    struct Text
    {
        int page, row, col;
        GwString text;
    };
    int passAxis(ControllerInfo& info);
    int passPneumatic(const ControllerInfo& info);
    int passMotion();
    int passPressure(const ControllerInfo& info, bool serve);
    int readUnits(int address);
    void postTexts(std::vector<Text> texts);
    void selectAxis(int axis);
    void applyAxisRules();
    // an axis chosen with a toggle since the last layout (GUI thread)
    bool m_axisChosen = false;
    int passErrors();
    int passFieldbus();
    int passVersions(const ControllerInfo& info);
    // the page a pass serves: the one the tab control shows (GUI thread)
    void syncActive();
    void setLabel(int p, int row, int col, const GwString& text);

    GwCore* m_tabs = nullptr;
    GwCore* m_pages[kPageCount] = {};
    GwCore* m_labels[kPageCount][9][2] = {};
    GwCore* m_axisToggles[kPageCount][4] = {};
    GwCore* m_errorList = nullptr;
    GwCore* m_errorText = nullptr;
    GwCore* m_errorWhich = nullptr;
    void showErrorIndex(int index);
    ControllerInfo m_info{};
    std::atomic<int> m_active{kPageErrors};
    std::atomic<int> m_axisBit{1};
    std::atomic<int> m_errorIndex{0};
    bool m_first = true;
    std::atomic<int> m_sensors{0};
    // the unit set, chosen by the pass from the axis kind
    bool m_rotary = false;
    // the captions of the version page's flag rows as laid out; a stepper axis overwrites them
    GwString m_flagCaptions[2];
    // the motion page's values kept from pass to pass
    double m_motion[8] = {};
    struct MotionState
    {
        int line = 0, program = 0, letter = 0, mode = 0;
        bool extended = false, limit = false;
    } m_motionState;
};
