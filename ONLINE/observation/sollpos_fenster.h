// The set-position window: the set position of each axis, live, with the axis's unit. In test mode
// a field that gets the focus, or a key that edits it, makes it editable; Return writes the typed
// value, Escape drops it. A field being edited is left alone by the passes.
#pragma once

#include <atomic>

#include "ONLINE/observation/beob_fenster.h"

class GwVwSollPosFenster : public GwVwBeobachtenFenster
{
public:
    static constexpr int kAxes = 4;

    using GwVwBeobachtenFenster::GwVwBeobachtenFenster;

    int Layout() override;
    // kit events (GUI thread)
    int FieldFocus(GwCore* c, GwEvent* e, const GwUD& ud);
    int FieldKey(GwCore* c, GwEvent* e, const GwUD& ud);

    GwCore* Field(int axis) const { return axis >= 0 && axis < kAxes ? m_fields[axis] : nullptr; }
    bool Editing(int axis) const { return axis >= 0 && axis < kAxes && m_editing[axis].load(); }

protected:
    int Pass() override;
    int Request(int action, long arg) override;

private:
    enum Action
    {
        kWrite = 1 // arg: the axis; the value waits in m_entered
    };
    int axisOf(const GwCore* c) const;
    // a press into a field that kept the focus (kit event)
    int FieldPress(GwCore* c, GwEvent* e, const GwUD& ud);
    void startEditing(int axis); // in test mode only
    void stopEditing(int axis);
    void show(int axis, bool withValue, double value, bool withUnit, bool degrees);

    GwCore* m_fields[kAxes] = {};
    bool m_present[kAxes] = {};
    std::atomic<bool> m_editing[kAxes] = {};
    double m_entered[kAxes] = {};
    double m_shownValue[kAxes] = {};
};
