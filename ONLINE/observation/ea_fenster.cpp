/*
 * Ties one I/O group to its place in the controller's 32-bit records and moves its bits both ways
 * between those records and the form. Layout looks up records and shift by window kind and builds
 * a mask for each row; it has to run first, because Pass and Request compute with these values on
 * the worker. Pass reads the records and posts the extracted rows to show on the GUI thread. In
 * the other direction an event handler packs row and value into one number, Defer queues it, and
 * Request changes just the addressed bits of the record.
 */
#include "ONLINE/observation/ea_fenster.h"

#include "framework/globals.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/obs_quiet.h"
#include "ONLINE/observation/obs_rules.h"

GwVwEAFenster::GwVwEAFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea, int kind,
                             int inputs, int outputs)
    : GwVwBeobachtenFenster(domain, resource, parentArea, kind)
{
    // Both counts are held to 0..16, since they bound the loops over the 16 entries of a bit row
    // and the shifts that build its mask.
    m_count[kIn] = inputs > 16 ? 16 : (inputs < 0 ? 0 : inputs);
    m_count[kOut] = outputs > 16 ? 16 : (outputs < 0 ? 0 : outputs);
}

// Looks up the kind's group and binds the form's controls to it. Without a frame or a group it
// leaves records and masks at zero and still returns 1.
int GwVwEAFenster::Layout()
{
    GwCore* f = Frame();
    const obs::IoGroup* g = obs::FindIoGroup(m_kind);
    if (!f || !g)
        return 1;
    m_record[kIn] = g->inRecord;
    m_record[kOut] = g->outRecord;
    m_shift = g->shift;
    const GwString title = OnlineText(g->caption);
    if (!title.is_empty())
        f->set_title(title.c_str());
    const char* groups[2] = {"CN_EINGANG", "CN_AUSGANG"};
    const char* fields[2] = {"EB_EINGANG", "EB_AUSGANG"};
    const int captions[2] = {309, 310};
    for (int row = 0; row < 2; ++row)
    {
        // Mask and pointers start from nothing, so a repeated layout keeps no bit or control of an
        // earlier one.
        m_mask[row] = 0;
        for (GwCore*& b : m_bits[row])
            b = nullptr;
        m_group[row] = f->child(groups[row]);
        if (m_group[row])
        {
            // A group number of -1 means the group has none; its boxes and toggles then keep the
            // texts of the form.
            if (g->group != -1)
                m_group[row]->set_title(
                    (OnlineText(captions[row]) + GwString(g->group) + GwString(".")).c_str());
            int n = 0;
            CollectToggleButton(m_group[row], m_bits[row], n, 16);
        }
        m_hex[row] = f->child(fields[row]);
        if (m_hex[row])
        {
            m_hex[row]->set_text("");
            m_hex[row]->set_callback(GwCB_FOCUSIN, GwCallback(ObsEvent<&GwVwEAFenster::FieldFocus>), GwUD());
            m_hex[row]->set_callback(GwCB_FOCUSOUT, GwCallback(ObsEvent<&GwVwEAFenster::FieldFocus>), GwUD());
            m_hex[row]->set_callback(GwCB_KEY, GwCallback(ObsEvent<&GwVwEAFenster::FieldKey>), GwUD());
            if (m_count[row] == 0)
                m_hex[row]->disable();
        }
        for (int i = 0; i < 16; ++i)
        {
            // A bit the form has no toggle for stays out of the mask, so it is shown as 0 and a
            // row write leaves it alone in the record.
            GwCore* b = m_bits[row][i];
            if (!b)
                continue;
            if (g->group != -1)
                b->set_text(GwString::format("%02d", i).c_str());
            if (i < m_count[row])
            {
                // The mask is kept in record position, not row position: 10 inputs at shift 16
                // give 0x03FF0000.
                m_mask[row] |= 1u << (i + m_shift);
                if (G_op_Online)
                    b->set_callback(GwCB_VALUE, GwCallback(ObsEvent<&GwVwEAFenster::BitChanged>), GwUD());
            }
            else
                b->disable();
        }
    }
    UpdateEditable(true);
    return 1;
}

// Touches the input row alone; the output controls keep the state Layout gave them. Toggles from
// m_count upwards stay disabled in either mode.
void GwVwEAFenster::ApplyTestMode(int tm)
{
    if (m_hex[kIn] && m_count[kIn] > 0)
        tm ? m_hex[kIn]->enable() : m_hex[kIn]->disable();
    for (int i = 0; i < m_count[kIn]; ++i)
        if (GwCore* b = m_bits[kIn][i])
            tm ? b->enable() : b->disable();
}

// ---- the pass (worker) --------------------------------------------------------------------------

int GwVwEAFenster::Pass()
{
    ObsQuietLink quiet;
    BlinkTestMode();
    std::uint32_t in = 0, out = 0;
    const int si = ReadRecord(m_record[kIn], &in);
    if (si == -1)
        return -1;
    int so = 0;
    // A group without outputs skips this read, and so remains 0 and cannot spoil the result of the
    // pass.
    if (m_count[kOut] > 0 && (so = ReadRecord(m_record[kOut], &out)) == -1)
        return -1;
    // a row whose read the controller answered with a status brought no value: it stays as shown,
    // the other row shows what was read
    const bool showIn = si == 0, showOut = m_count[kOut] > 0 && so == 0;
    const std::uint32_t iv = obs::ExtractRow(in, m_mask[kIn], m_shift);
    const std::uint32_t ov = obs::ExtractRow(out, m_mask[kOut], m_shift);
    PostToGui([iv, ov, showIn, showOut](GwVwBeobachtenFenster* w)
              { static_cast<GwVwEAFenster*>(w)->show(iv, ov, showIn, showOut); });
    return si ? si : so;
}

// Runs on the GUI thread with row values already shifted down to bit 0. Controls are set only
// where they differ from the new value.
void GwVwEAFenster::show(std::uint32_t in, std::uint32_t out, bool showIn, bool showOut)
{
    UpdateEditable(false);
    const std::uint32_t v[2] = {in, out};
    const bool shown[2] = {showIn, showOut};
    for (int row = 0; row < 2; ++row)
    {
        if (!shown[row])
            continue;
        // Stored even while the field is being edited, so FieldKey hands TakeHexEntry the last
        // value read and not the one from before the edit.
        m_shown[row] = v[row];
        for (int i = 0; i < m_count[row]; ++i)
            if (GwCore* b = m_bits[row][i])
            {
                const long bit = (v[row] >> i) & 1u;
                if (b->value() != bit)
                    b->set_value(bit, 0);
            }
        // A field with the focus is skipped; otherwise each pass would overwrite the digits being
        // typed.
        if (m_hex[row] && !m_editing[row])
        {
            const GwString t = GwString::format("%04X", static_cast<unsigned>(v[row]));
            if (m_hex[row]->text() != t)
                m_hex[row]->set_text(t.c_str());
        }
    }
}

// ---- the user's writes --------------------------------------------------------------------------

int GwVwEAFenster::FieldFocus(GwCore* c, GwEvent* e, const GwUD&)
{
    for (int row = 0; row < 2; ++row)
        if (c == m_hex[row])
            m_editing[row] = e && e->reason() == GwCB_FOCUSIN;
    return 1;
}

// Filters keys through HexFieldKey first; a result of 0 or more is final, and a negative one lets
// the entry be taken. Inputs are then accepted in test mode only, while outputs need no mode.
int GwVwEAFenster::FieldKey(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || !e || c->class_id() != GwEDITBUTTON_CLASS)
        return 1;
    const int row = c == m_hex[kIn] ? kIn : (c == m_hex[kOut] ? kOut : -1);
    if (row < 0)
        return 1;
    if (const int passed = HexFieldKey(e); passed >= 0)
        return passed;
    if (row == kIn && !InTestMode())
        return 1;
    if (m_count[row] == 0)
        return 1;
    std::uint32_t v = 0;
    if (!TakeHexEntry(c, 0xFFFF, m_shown[row], 4, &v))
        return 0;
    // The entry is limited to 0xFFFF, so it cannot run into the row number above it: 0x00A5 for
    // the outputs becomes 0x100A5, which Request splits into row 1 and 0xA5.
    Defer(kWriteRow, row * 0x10000L + static_cast<long>(v));
    // Cleared before the focus moves on, so the next show may refresh the field.
    m_editing[row] = false;
    if (GwCore* b = m_bits[row][0])
        b->set_focus();
    return 1;
}

int GwVwEAFenster::BitChanged(GwCore* c, GwEvent*, const GwUD&)
{
    int row = 0, bit = 0;
    // The row sits above the low byte: output bit 3 travels as 0x103.
    if (ClickedToggle(m_bits, m_count, c, &row, &bit))
        Defer(kToggleBit, row * 0x100L + bit);
    return 1;
}

// Carries out a queued write on the worker. Row and bit are checked again after unpacking, and an
// argument that does not fit this window returns 0 without any exchange.
int GwVwEAFenster::Request(int action, long arg)
{
    ObsQuietLink quiet;
    if (action == kWriteRow)
    {
        const int row = static_cast<int>(arg >> 16);
        const std::uint32_t entered = static_cast<std::uint32_t>(arg & 0xFFFF);
        if (row < 0 || row > 1 || m_count[row] == 0)
            return 0;
        std::uint32_t cur = 0;
        int st = ReadRecord(m_record[row], &cur);
        // A failed read must stop here: merging into the initial 0 would clear the bits of other
        // groups that share the record.
        if (st != 0)
            return st;
        st = WriteRecord(m_record[row], obs::MergeRow(cur, entered, m_mask[row], m_shift));
        // The mirror follows only a successful input write, and its own outcome does not change
        // the status returned.
        if (st == 0 && row == kIn)
            updateMirror(true, entered, 0, false);
        return st;
    }
    if (action == kToggleBit)
    {
        const int row = static_cast<int>(arg >> 8);
        const int bit = static_cast<int>(arg & 0xFF);
        if (row < 0 || row > 1 || bit >= m_count[row])
            return 0;
        // The flip works on the record's current content and not on the toggle's state, which may
        // be older than the last change in the controller.
        const RecordFlip f = FlipRecordBit(m_record[row], bit + m_shift);
        if (f.read != 0)
            return f.read;
        const int st = f.write;
        if (st == 0 && row == kIn)
            updateMirror(false, 0, bit, (f.after >> (bit + m_shift)) & 1u);
        if (st != -1)
        {
            // the toggle shows what the controller holds now
            const std::uint32_t shown = obs::ExtractRow(f.after, m_mask[row], m_shift);
            PostToGui(
                [row, bit, shown](GwVwBeobachtenFenster* w)
                {
                    auto* ea = static_cast<GwVwEAFenster*>(w);
                    if (GwCore* b = ea->m_bits[row][bit])
                        b->set_value((shown >> bit) & 1u, 0);
                });
        }
        return st;
    }
    return 0;
}

// Copies an input change into the record one below the group's input record, which is record 12
// for kinds 14 and 15. With whole set, value is the full row and bit and on are ignored; otherwise
// only bit and on count. Kind 15 takes part only if the domain reports record windows.
void GwVwEAFenster::updateMirror(bool whole, std::uint32_t value, int bit, bool on)
{
    if (m_kind != 14 && !(m_kind == 15 && m_domain && m_domain->RecordWindows() == 1))
        return;
    const int rec = m_record[kIn] - 1;
    std::uint32_t mirror = 0;
    // Without the current mirror its remaining bits are unknown, so nothing is written.
    if (ReadRecord(rec, &mirror) != 0)
        return;
    std::uint32_t next = mirror;
    if (m_kind == 14)
        next = whole ? obs::MirrorGroup1(mirror, value) : obs::MirrorGroup1Bit(mirror, bit, on);
    else
        next = whole ? obs::MirrorGroup2(mirror, value) : obs::MirrorGroup2Bit(mirror, bit, on);
    // group 1 mirrors only its bits 0 to 4: a click on another bit has nothing to write back, and
    // writing the record read would undo what the controller changed in it meanwhile
    if (m_kind == 14 && !whole && !obs::MirrorsGroup1Bit(bit))
        return;
    WriteRecord(rec, next);
}
