/*
 * Shows a record number and two sets of toggles taken from an input and an output word of the
 * controller, and writes changes back into those words. Each Pass first checks which of two forms
 * the controller wants; on a change it posts swapForm and leaves the reading to the next pass,
 * otherwise it posts both words to show. Return in the number field and clicks on toggles go
 * through Defer to Request, which reads, changes and writes the word on the worker. m_pending
 * marks a clicked toggle until Request has posted its result.
 */
#include "ONLINE/observation/satz_fenster.h"

#include "framework/globals.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/obs_quiet.h"
#include "ONLINE/observation/obs_rules.h"

namespace
{
constexpr int kAddress = 1;
// For the fieldbus kind, Request repeats number and input changes in this record.
constexpr int kMirrorRecord = 12;
} // namespace

// A kind without an I/O group keeps the records 0 and 2 from the class definition. The form flag
// starts from the domain, so Pass swaps the form only if the control word disagrees with it.
GwVwSatzFenster::GwVwSatzFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea, int kind)
    : GwVwBeobachtenFenster(domain, resource, parentArea, kind)
{
    m_formFlag.store(domain ? domain->RecordWindows() : 0);
    if (const obs::IoGroup* g = obs::FindIoGroup(kind))
    {
        m_record[kIn] = g->inRecord;
        m_record[kOut] = g->outRecord;
    }
}

// Runs again after a form swap, so it clears the toggle pointers and pending marks before it looks
// the controls up afresh.
int GwVwSatzFenster::Layout()
{
    GwCore* f = Frame();
    const obs::IoGroup* g = obs::FindIoGroup(m_kind);
    if (!f || !g)
        return 1;
    m_number = f->child("LB_SATZ_AKTUELL");
    if (m_number)
        m_number->set_text("");
    m_newNumber = f->child("FB_SATZ_NEU");
    if (m_newNumber)
    {
        m_newNumber->set_text("");
        m_newNumber->set_callback(GwCB_KEY, GwCallback(ObsEvent<&GwVwSatzFenster::FieldKey>), GwUD());
    }
    const char* groups[2] = {"CN_EINGANG", "CN_AUSGANG"};
    const int captions[2] = {309, 310};
    for (int side = 0; side < 2; ++side)
    {
        for (int i = 0; i < kBits; ++i)
        {
            m_bits[side][i] = nullptr;
            m_pending[side][i] = false;
        }
        m_group[side] = f->child(groups[side]);
        if (!m_group[side])
            continue;
        if (g->group != -1)
        {
            const GwString caption = OnlineText(captions[side]);
            if (!caption.is_empty())
                m_group[side]->set_title((caption + GwString(g->group) + GwString(".")).c_str());
        }
        // The order in which the toggles are collected fixes the index i that show, BitChanged and
        // Request use. Without a link no callback is set, and a click then sends nothing.
        int n = 0;
        CollectToggleButton(m_group[side], m_bits[side], n, kBits);
        for (int i = 0; i < n && G_op_Online; ++i)
            m_bits[side][i]->set_callback(GwCB_VALUE, GwCallback(ObsEvent<&GwVwSatzFenster::BitChanged>),
                                          GwUD());
    }
    UpdateEditable(true);
    return 1;
}

// The output toggles are left out, so their state does not depend on the test mode.
void GwVwSatzFenster::ApplyTestMode(int tm)
{
    if (m_newNumber)
        tm ? m_newNumber->enable() : m_newNumber->disable();
    for (GwCore* b : m_bits[kIn])
        if (b)
            tm ? b->enable() : b->disable();
}

// ---- the pass (worker) --------------------------------------------------------------------------

int GwVwSatzFenster::Pass()
{
    if (!G_op_Online)
        return -1;
    ObsQuietLink quiet;
    BlinkTestMode();
    // the controller may change its mind about the form while the window is open
    unsigned long word = 0;
    const int sw = G_op_Online->QueryValues(obs::kOpControlWord, nullptr, &word, 1, kAddress, 1, 0);
    if (sw == -1)
        return -1;
    if (obs::Answered(sw))
    {
        // Bit 9 of the control word picks the form. When the query gets no answer, the present
        // form stays.
        const int flag = (word & 0x200) ? 1 : 0;
        if (flag != m_formFlag.load())
        {
            // Stored before the swap is posted, so the next pass sees no difference and does not
            // post a second swap.
            m_formFlag.store(flag);
            PostToGui([flag](GwVwBeobachtenFenster* w) { static_cast<GwVwSatzFenster*>(w)->swapForm(flag); });
            return 0; // the next pass reads for the new form
        }
    }
    std::uint32_t in = 0, out = 0;
    const int st = ReadRecords(m_record[kIn], &in, m_record[kOut], &out);
    if (st != 0)
        return st; // a controller error: the next pass tries again
    PostToGui([in, out](GwVwBeobachtenFenster* w) { static_cast<GwVwSatzFenster*>(w)->show(in, out); });
    return 0;
}

// Both words come from one pass, so the number and the toggles belong to the same reading.
void GwVwSatzFenster::show(std::uint32_t in, std::uint32_t out)
{
    UpdateEditable(false);
    if (m_number)
    {
        const GwString t = GwString::format("%u", obs::RecordNumber(m_kind, in));
        if (m_number->text() != t)
            m_number->set_text(t.c_str());
    }
    for (int i = 0; i < kBits; ++i)
    {
        const long bits[2] = {static_cast<long>((in >> obs::RecordInputBit(m_kind, i)) & 1u),
                              static_cast<long>((out >> obs::RecordOutputBit(m_kind, i)) & 1u)};
        // A pending toggle is skipped: the words may have been read before its click was carried
        // out and would flip it back on screen.
        for (int side = 0; side < 2; ++side)
            if (GwCore* b = m_bits[side][i]; b && !m_pending[side][i] && b->value() != bits[side])
                b->set_value(bits[side], 0);
    }
}

void GwVwSatzFenster::swapForm(int flag)
{
    const char* res = obs::ResourceOfKind(m_kind, flag != 0);
    // the old form's controls go with it: nothing may write them until Layout found the new ones
    m_number = m_newNumber = nullptr;
    for (int side = 0; side < 2; ++side)
    {
        m_group[side] = nullptr;
        for (GwCore*& b : m_bits[side])
            b = nullptr;
    }
    if (!ReplaceForm(res))
        Layout(); // the old form stays: its controls again
}

// ---- the user's writes --------------------------------------------------------------------------

int GwVwSatzFenster::FieldKey(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || c != m_newNumber || !e ||
        (c->class_id() != GwFMTEDITBUTTON_CLASS && c->class_id() != GwEDITBUTTON_CLASS))
        return 1;
    if (e->key() != GwKEY_RETURN)
        return 1;
    // Refused before the text is parsed, so outside test mode the typed number stays in the field.
    if (!InTestMode())
        return 1;
    long n = 0;
    const bool parsed = obs::ParseDecimalEntry(c->text().c_str(), &n);
    c->set_text("");
    if (!parsed || !obs::RecordNumberFits(m_kind, n))
    {
        // nothing goes to the controller
        GwSound::beep(1000, 100);
        return 0;
    }
    Defer(kWriteNumber, n);
    return 1;
}

int GwVwSatzFenster::BitChanged(GwCore* c, GwEvent*, const GwUD&)
{
    constexpr int counts[2] = {kBits, kBits};
    int side = 0, i = 0;
    // a click waiting for the worker takes no further clicks
    if (ClickedToggle(m_bits, counts, c, &side, &i) && !m_pending[side][i])
    {
        m_pending[side][i] = true;
        // Side and index travel in one number: output 3 becomes 0x103, and Request splits it again
        // with a shift by 8 and the mask 0xFF.
        Defer(kToggleBit, side * 0x100L + i);
    }
    return 1;
}

int GwVwSatzFenster::Request(int action, long arg)
{
    ObsQuietLink quiet;
    if (action == kWriteNumber)
    {
        // Asked again here because the test mode may have ended while the job was waiting.
        if (!InTestMode() || !obs::RecordNumberFits(m_kind, arg))
            return 0;
        // The current word is the base for the new one, so the bits beside the number can be
        // carried over. If it cannot be read, nothing is written.
        std::uint32_t cur = 0;
        int st = ReadRecord(m_record[kIn], &cur);
        if (st != 0)
            return st;
        st = WriteRecord(m_record[kIn], obs::WithRecordNumber(m_kind, cur, arg));
        if (st == 0 && m_kind == obs::kKindFieldbusRecord)
        {
            std::uint32_t mirror = 0;
            st = ReadRecord(kMirrorRecord, &mirror);
            if (st == 0)
                st = WriteRecord(kMirrorRecord, obs::RecordMirror(mirror, arg));
        }
        return st == -1 ? -1 : 0;
    }
    if (action != kToggleBit)
        return 0;
    const int side = static_cast<int>(arg >> 8);
    const int i = static_cast<int>(arg & 0xFF);
    // Checked before side and i index m_record, m_bits and m_pending.
    if (side < 0 || side > 1 || i < 0 || i >= kBits)
        return 0;
    const int bit = side == kIn ? obs::RecordInputBit(m_kind, i) : obs::RecordOutputBit(m_kind, i);
    const RecordFlip f = FlipRecordBit(m_record[side], bit);
    int st = f.status();
    const std::uint32_t now = f.after;
    // The mirror gets the bit's value after the flip and is not flipped itself, so both records
    // agree even if they differed before.
    if (st == 0 && side == kIn && m_kind == obs::kKindFieldbusRecord)
    {
        std::uint32_t mirror = 0;
        if (ReadRecord(kMirrorRecord, &mirror) == 0)
            st = WriteRecord(kMirrorRecord, obs::RecordMirrorBit(mirror, i, (now >> bit) & 1u));
    }
    // A failed mirror write makes st -1 although the flip itself went through; f.after then
    // differs from f.before and the new value is still shown. With -1 and no difference the toggle
    // keeps its look.
    const bool known = st != -1 || now != f.before;
    const long shown = static_cast<long>((now >> bit) & 1u);
    // the toggle shows what the controller holds, and takes clicks again
    PostToGui(
        [side, i, shown, known](GwVwBeobachtenFenster* w)
        {
            // The mark is cleared after a failure too, otherwise the toggle would take no further
            // click.
            auto* sw = static_cast<GwVwSatzFenster*>(w);
            sw->m_pending[side][i] = false;
            if (GwCore* b = sw->m_bits[side][i]; b && known)
                b->set_value(shown, 0);
        });
    return st == -1 ? -1 : 0;
}
