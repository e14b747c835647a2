/*
 * Keeps 64 toggles and two hexadecimal fields in step with two full 32-bit records. Pass reads
 * both records on the worker and posts them together to show, which updates the controls on the
 * GUI thread. FlagChanged and FieldKey only queue a request through Defer; Request then flips one
 * bit or replaces a whole record. Index 0 stands for the low record and flags 0 to 31, index 1 for
 * the high record and flags 32 to 63, in the editing marks and shown values alike.
 */
#include "ONLINE/observation/merker_fenster.h"

#include "framework/globals.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/obs_quiet.h"
#include "ONLINE/observation/obs_rules.h"

namespace
{
constexpr int kWriteHalf = 1; // arg: half * 0x100000000 + value
constexpr int kToggle = 2;    // arg: flag
} // namespace

int GwVwMerkerFenster::Layout()
{
    GwCore* f = Frame();
    if (!f)
        return 1;
    // Old pointers are dropped first, so a toggle missing from the form is null and is skipped
    // everywhere below.
    for (GwCore*& c : m_flags)
        c = nullptr;
    int n = 0;
    CollectToggleButton(f, m_flags, n, kFlags);
    m_low = f->child("EB_LOW");
    m_high = f->child("EB_HIGH");
    for (GwCore* e : {m_low, m_high})
        if (e)
        {
            e->set_text("");
            e->set_callback(GwCB_FOCUSIN, GwCallback(ObsEvent<&GwVwMerkerFenster::FieldFocus>), GwUD());
            e->set_callback(GwCB_FOCUSOUT, GwCallback(ObsEvent<&GwVwMerkerFenster::FieldFocus>), GwUD());
            e->set_callback(GwCB_KEY, GwCallback(ObsEvent<&GwVwMerkerFenster::FieldKey>), GwUD());
        }
    for (int i = 0; i < kFlags; ++i)
        if (GwCore* c = m_flags[i])
        {
            c->set_text(GwString::format("%02d", i).c_str());
            // Without a link the toggles get no callback, so a click queues nothing.
            if (G_op_Online)
                c->set_callback(GwCB_VALUE, GwCallback(ObsEvent<&GwVwMerkerFenster::FlagChanged>), GwUD());
        }
    return 1;
}

int GwVwMerkerFenster::Pass()
{
    ObsQuietLink quiet;
    BlinkTestMode();
    std::uint32_t low = 0, high = 0;
    int st = ReadRecord(kLowRecord, &low);
    if (st == 0)
        st = ReadRecord(kHighRecord, &high);
    // Both halves or none: if either read fails, nothing is posted and the window keeps its last
    // complete state.
    if (st != 0)
        return st;
    PostToGui([low, high](GwVwBeobachtenFenster* w) { static_cast<GwVwMerkerFenster*>(w)->show(low, high); });
    return 0;
}

void GwVwMerkerFenster::show(std::uint32_t low, std::uint32_t high)
{
    m_shown[0] = low;
    m_shown[1] = high;
    for (int i = 0; i < kFlags; ++i)
        if (GwCore* c = m_flags[i])
        {
            // Flag 37 is taken from the high record at bit 37 % 32 = 5.
            const long bit = ((i < 32 ? low : high) >> (i % 32)) & 1u;
            if (c->value() != bit)
                c->set_value(bit, 0);
        }
    GwCore* fields[2] = {m_low, m_high};
    // The half being edited is left alone so that a pass does not replace the user's digits; its
    // toggles are still refreshed.
    for (int h = 0; h < 2; ++h)
        if (fields[h] && !m_editing[h])
        {
            const GwString t = GwString::format("%08lX", static_cast<unsigned long>(m_shown[h]));
            if (fields[h]->text() != t)
                fields[h]->set_text(t.c_str());
        }
}

// Marks a half as edited from focus-in until focus-out; any other reason, or no event, clears the
// mark.
int GwVwMerkerFenster::FieldFocus(GwCore* c, GwEvent* e, const GwUD&)
{
    const bool in = e && e->reason() == GwCB_FOCUSIN;
    if (c == m_low)
        m_editing[0] = in;
    if (c == m_high)
        m_editing[1] = in;
    return 1;
}

// Ignores keys while a message is shown and those from other controls. HexFieldKey decides next,
// and only its negative result leads to TakeHexEntry, which may take up to 8 digits over the full
// 32-bit range.
int GwVwMerkerFenster::FieldKey(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || !e || OnlineIsMessageShown() || c->class_id() != GwEDITBUTTON_CLASS ||
        (c != m_low && c != m_high))
        return 1;
    const int half = c == m_low ? 0 : 1;
    if (const int passed = HexFieldKey(e); passed >= 0)
        return passed;
    std::uint32_t v = 0;
    if (!TakeHexEntry(c, 0xFFFFFFFFu, m_shown[half], 8, &v))
        return 0;
    Defer(kWriteHalf, static_cast<long>((static_cast<unsigned long long>(half) << 32) | v));
    // Ends the edit before the focus goes to the first flag, so show can write the field again.
    m_editing[half] = false;
    if (m_flags[0])
        m_flags[0]->set_focus();
    return 1;
}

int GwVwMerkerFenster::FlagChanged(GwCore* c, GwEvent*, const GwUD&)
{
    if (OnlineIsMessageShown())
        return 1;
    for (int i = 0; i < kFlags; ++i)
        if (m_flags[i] == c)
            Defer(kToggle, i);
    return 1;
}

// Runs on the worker. An unknown action or a flag outside 0 to 63 returns 0 and sends nothing.
int GwVwMerkerFenster::Request(int action, long arg)
{
    ObsQuietLink quiet;
    if (action == kWriteHalf)
    {
        const int half = static_cast<int>((static_cast<unsigned long long>(arg) >> 32) & 1u);
        // The half fills its record completely, so no read and merge is needed as it is for a row
        // that shares its record.
        return WriteRecord(half ? kHighRecord : kLowRecord, static_cast<std::uint32_t>(arg & 0xFFFFFFFFL));
    }
    if (action != kToggle || arg < 0 || arg >= kFlags)
        return 0;
    const int rec = arg < 32 ? kLowRecord : kHighRecord;
    const int bit = static_cast<int>(arg % 32);
    // Flips against the record as just read, so the other 31 flags go back with their current
    // values.
    const RecordFlip f = FlipRecordBit(rec, bit);
    if (f.read != 0)
        return f.read;
    const int st = f.write;
    // Any status but -1 posts the flag's state after the flip, which corrects a toggle that the
    // click left showing something else.
    if (st != -1)
    {
        const long shown = (f.after >> bit) & 1u;
        const int flag = static_cast<int>(arg);
        PostToGui(
            [flag, shown](GwVwBeobachtenFenster* w)
            {
                if (GwCore* c = static_cast<GwVwMerkerFenster*>(w)->Flag(flag))
                    c->set_value(shown, 0);
            });
    }
    return st;
}
