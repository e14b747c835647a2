/*
 * Shows one live position per axis and lets the user overwrite it in test mode. Pass reads value
 * and unit for each axis that is present and posts them to show, which records the value in
 * m_shownValue so that a dropped or refused entry can be undone. Focus, key and press events open
 * and close a field through startEditing and stopEditing, and the atomic m_editing flag tells the
 * worker to leave an open field's value alone. Return puts the number into m_entered under
 * g_entered, and Request sends it from the worker.
 */
#include "ONLINE/observation/sollpos_fenster.h"

#include <mutex>

#include "framework/globals.h"
#include "ONLINE/link/controller_info.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/obs_quiet.h"
#include "ONLINE/observation/obs_rules.h"

namespace
{
// The order is the axis index: entry i belongs to controller address 1 << i.
const char* const kFieldNames[GwVwSollPosFenster::kAxes] = {"FB_X_SOLL", "FB_Y_SOLL", "FB_Z_SOLL",
                                                            "FB_U_SOLL"};
// the entered values are written on the GUI thread and read by the worker's job
std::mutex g_entered;

} // namespace

int GwVwSollPosFenster::Layout()
{
    GwCore* f = Frame();
    if (!f)
        return 1;
    GwWaitObject busy;
    // Zeroed first, so without a link every axis code is 0 and all fields end up disabled.
    ControllerInfo info{};
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&info);
    m_testCopy = m_domain ? m_domain->TestMode() : 0;
    for (int i = 0; i < kAxes; ++i)
    {
        m_editing[i].store(false);
        m_fields[i] = f->child(kFieldNames[i]);
        GwCore* fld = m_fields[i];
        // Each axis owns one byte of the word and its low four bits are tested: 0x00020001 makes
        // axes 0 and 2 present, 1 and 3 absent.
        m_present[i] = ((info.axisCodeWord >> (8 * i)) & 0xF) != 0;
        if (!fld)
            continue;
        fld->set_text("");
        fld->set_editable(0);
        if (!m_present[i])
        {
            fld->disable();
            continue;
        }
        fld->enable();
        fld->set_callback(GwCB_FOCUSIN, GwCallback(ObsEvent<&GwVwSollPosFenster::FieldFocus>), GwUD());
        fld->set_callback(GwCB_FOCUSOUT, GwCallback(ObsEvent<&GwVwSollPosFenster::FieldFocus>), GwUD());
        fld->set_callback(GwCB_KEY, GwCallback(ObsEvent<&GwVwSollPosFenster::FieldKey>), GwUD());
        fld->set_callback(GwCB_BUTTON, GwCallback(ObsEvent<&GwVwSollPosFenster::FieldPress>), GwUD());
    }
    // leaving the test mode asks whether the set positions should stay
    if (m_domain && m_testCopy)
        m_domain->SetSetPositionFlag();
    return 1;
}

int GwVwSollPosFenster::axisOf(const GwCore* c) const
{
    for (int i = 0; i < kAxes; ++i)
        if (c && c == m_fields[i])
            return i;
    return -1;
}

// Clears the flag and locks the field but leaves its text, so callers that drop an entry put
// m_shownValue back themselves.
void GwVwSollPosFenster::stopEditing(int axis)
{
    if (axis < 0 || axis >= kAxes)
        return;
    m_editing[axis].store(false);
    if (m_fields[axis])
        m_fields[axis]->set_editable(0);
}

// The one place that opens a field. Outside test mode, or for an axis that is absent and so
// disabled, the call does nothing.
void GwVwSollPosFenster::startEditing(int axis)
{
    GwCore* c = axis >= 0 && axis < kAxes ? m_fields[axis] : nullptr;
    if (!c || !InTestMode() || !c->is_enabled())
        return;
    c->set_editable(1);
    m_editing[axis].store(true);
}

int GwVwSollPosFenster::FieldFocus(GwCore* c, GwEvent* e, const GwUD&)
{
    const int i = axisOf(c);
    if (i < 0 || !e)
        return 1;
    if (e->reason() == GwCB_FOCUSIN)
        startEditing(i);
    else
    {
        stopEditing(i);
        SetNumber(c, m_shownValue[i]); // what the controller holds, until the next pass
    }
    return 1;
}

// A click into a field closed by Return or Escape opens it again: it kept the focus, so no
// focus event does.
int GwVwSollPosFenster::FieldPress(GwCore* c, GwEvent*, const GwUD&)
{
    const int i = axisOf(c);
    if (i >= 0 && !m_editing[i].load() && c->focus())
        startEditing(i);
    return 1;
}

int GwVwSollPosFenster::FieldKey(GwCore* c, GwEvent* e, const GwUD&)
{
    const int i = axisOf(c);
    if (i < 0 || !e || !InTestMode())
        return 1;
    if (!m_editing[i].load())
    {
        // A field closed by Return or Escape keeps the focus, so no focus event opens it again:
        // the first key that edits does, and goes into the field.
        const int ch = e->key_char();
        // Return is not among these keys, so a second Return on a closed field does not send the
        // value again.
        if (ch >= 0x20 || e->key() == GwKEY_BACKSPACE || e->key() == GwKEY_DELETE)
            startEditing(i);
        return 1;
    }
    if (e->key() == GwKEY_ESCAPE)
    {
        stopEditing(i);
        SetNumber(c, m_shownValue[i]);
        return 1;
    }
    if (e->key() != GwKEY_RETURN)
        return 1;
    double v = 0;
    // Parsed before anything is stored, so m_entered receives only numbers.
    if (!obs::ParseNumberEntry(c->text().c_str(), &v))
    {
        // nothing goes to the controller: the field shows what it held and stays open
        GwSound::beep(1000, 100);
        SetNumber(c, m_shownValue[i]);
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(g_entered);
        m_entered[i] = v;
    }
    // The job carries just the axis. If a second entry for it arrives before the worker runs, both
    // jobs send the newer value.
    Defer(kWrite, i);
    stopEditing(i);
    return 1;
}

// ---- the worker ---------------------------------------------------------------------------------

int GwVwSollPosFenster::Pass()
{
    if (!G_op_Online)
        return -1;
    ObsQuietLink quiet;
    BlinkTestMode();
    const int tm = m_domain ? m_domain->TestMode() : 0;
    // m_testCopy holds the mode last seen, so the steps below run once per change and not in every
    // pass.
    if (tm != m_testCopy)
    {
        m_testCopy = tm;
        if (tm && m_domain)
            m_domain->SetSetPositionFlag();
        // Fields still open when the test mode ends are closed on the GUI thread, and their unsent
        // text gives way to the last reading.
        if (!tm)
            PostToGui(
                [](GwVwBeobachtenFenster* w)
                {
                    auto* sw = static_cast<GwVwSollPosFenster*>(w);
                    for (int i = 0; i < kAxes; ++i)
                        if (sw->m_editing[i].load())
                        {
                            sw->stopEditing(i);
                            sw->SetNumber(sw->m_fields[i], sw->m_shownValue[i]);
                        }
                });
    }
    for (int i = 0; i < kAxes; ++i)
    {
        if (!m_fields[i] || !m_present[i])
            continue;
        const int a = 1 << i;
        double pos = 0;
        bool withValue = false;
        // An open field skips the position query, but its unit is still read below.
        if (!m_editing[i].load())
        {
            long p = obs::kSetPositionParameter;
            const int st = G_op_Online->SendCommandGetDouble(a, obs::kOpReadParameter, &p, &pos);
            if (st == -1)
                return -1;
            // Without an answer pos is still 0; show must not take that for a position.
            withValue = obs::Answered(st);
        }
        long kind = 0;
        const int su = G_op_Online->SendCommand(a, obs::kOpAxisKind, nullptr, &kind);
        if (su == -1)
            return -1;
        const bool withUnit = obs::Answered(su);
        const bool degrees = kind == 2;
        PostToGui([i, withValue, pos, withUnit, degrees](GwVwBeobachtenFenster* w)
                  { static_cast<GwVwSollPosFenster*>(w)->show(i, withValue, pos, withUnit, degrees); });
    }
    return 0;
}

void GwVwSollPosFenster::show(int axis, bool withValue, double value, bool withUnit, bool degrees)
{
    GwCore* f = m_fields[axis];
    if (!f)
        return;
    // Tested again because the user may have opened the field between the worker's reading and
    // this call. m_shownValue then keeps the reading that Escape restores.
    if (withValue && !m_editing[axis].load())
    {
        m_shownValue[axis] = value;
        SetNumber(f, value);
    }
    if (withUnit)
    {
        // The byte 0xB0 is the degree sign in Latin-1.
        const char* unit = degrees ? "\xB0" : "mm";
        if (f->suffix() != unit)
            f->set_suffix(unit);
    }
}

int GwVwSollPosFenster::Request(int action, long arg)
{
    if (action != kWrite || arg < 0 || arg >= kAxes || !G_op_Online)
        return 0;
    const int i = static_cast<int>(arg);
    double v = 0;
    {
        std::lock_guard<std::mutex> lock(g_entered);
        // Copied under the lock, which is released before the link is used, so the GUI thread does
        // not wait for the controller.
        v = m_entered[i];
    }
    ObsQuietLink quiet;
    int p = obs::kSetPositionParameter;
    // Axis 3 is written at address 1 << 3 = 8.
    const int st = G_op_Online->SendIndexedDouble(1 << i, obs::kOpWriteParameter, &p, &v);
    return st == -1 ? -1 : 0;
}
