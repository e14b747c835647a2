/*
 * Keeps a list of controller values on screen and writes back a value typed for the selected row.
 * Layout fills the list with placeholder rows and hooks the events; Pass then reads just the rows
 * in view on the worker and posts their texts to the GUI thread. Return in the edit field stores
 * the value in m_pending under a fresh number and hands that number to Defer; Request later takes
 * the entry out and sends it. Two atomics carry the visible range between the threads, and
 * m_pendingLock guards the waiting entries.
 */
#include "ONLINE/observation/register_fenster.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/globals.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/obs_quiet.h"
#include "ONLINE/observation/obs_rules.h"

namespace
{
// Lies above the 65535.0 limit in PositionRow, so a position holding it is shown as a dash.
constexpr double kNotSet = 65536.0;
constexpr int kWrite = 1; // arg: the entry's number in the window's pending writes

} // namespace

// The axis address is a single bit: kind 3 gives 1 << 2 = 4. Other kinds keep 1, and the register
// path does not use m_address.
GwVwRegisterFenster::GwVwRegisterFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea,
                                         int kind)
    : GwVwBeobachtenFenster(domain, resource, parentArea, kind),
      m_address(kind >= 1 && kind <= 4 ? 1 << (kind - 1) : 1)
{
}

// The tab splits name from value, and SelectRow cuts the row there again. Register 7 holding 42
// becomes "R07", a tab and "    42".
GwString GwVwRegisterFenster::RegisterRow(int r, long value)
{
    return GwString::format("R%02d\t%6ld", r, value);
}

GwString GwVwRegisterFenster::PositionRow(int r, double position)
{
    return position <= 65535.0 ? GwString::format("@%d\t%8.2f", r, position)
                               : GwString::format("@%d\t   -", r);
}

int GwVwRegisterFenster::Layout()
{
    GwCore* f = Frame();
    if (!f)
        return 1;
    GwWaitObject busy;
    m_list = f->child("SL_REGISTER");
    m_field = f->child("FB_REGISTER");
    // With no row selected FieldKey ignores Return, so nothing can be written before SelectRow has
    // run.
    m_selected = -1;
    if (m_field)
    {
        m_field->set_prompt(isPosition() ? "@--:" : "R--:");
        m_field->set_text("");
        m_field->disable();
        m_field->set_callback(GwCB_KEY, GwCallback(ObsEvent<&GwVwRegisterFenster::FieldKey>), GwUD());
    }
    // the axis names the list's group; the window keeps its own title
    if (isPosition() && m_list && m_list->parent())
    {
        // Kinds 1 to 4 fetch the texts 47 to 50.
        const GwString t = OnlineText(m_kind + 46);
        if (!t.is_empty())
            m_list->parent()->set_text(t.c_str());
    }
    if (m_list)
    {
        // Emptied first because the item index doubles as the register number; rows added to an
        // old list would break that match in Pass and SelectRow.
        m_list->delete_all_items();
        m_list->set_callback(GwCB_SELECT, GwCallback(ObsEvent<&GwVwRegisterFenster::SelectRow>), GwUD());
        for (int r = 0; r < kRows; ++r)
            m_list->add_item(
                (isPosition() ? GwString::format("@%d\t   -", r) : GwString::format("R%02d\t     0", r))
                    .c_str());
        noteShownRows();
    }
    return 1;
}

// First and count are separate atomics, so a pass may pair a new first row with an old count; its
// r < kRows bound still keeps the reads inside the list.
void GwVwRegisterFenster::noteShownRows()
{
    if (!m_list)
        return;
    const int first = m_list->first_visible_item();
    const int n = m_list->shown_item_count();
    m_first.store(first < 0 ? 0 : first);
    m_count.store(n > 0 ? n : kBlock);
}

// Takes the value from the row's text without asking the controller. FieldKey also calls it, with
// no event, to put the old value back after a refused entry.
int GwVwRegisterFenster::SelectRow(GwCore*, GwEvent*, const GwUD&)
{
    if (!m_list || m_list->selected_item() < 0)
        return 1;
    m_selected = m_list->selected_item();
    if (!m_field)
        return 1;
    m_field->enable();
    const std::string row = m_list->item_text(m_selected).c_str();
    const std::size_t tab = row.find('\t');
    std::string name = row.substr(0, tab), value = tab == std::string::npos ? "" : row.substr(tab + 1);
    // For a value of blanks alone the search gives npos, and erase then empties the whole string.
    value.erase(0, value.find_first_not_of(' '));
    m_field->set_prompt((name + ":").c_str());
    m_field->set_text(value.c_str());
    return 1;
}

int GwVwRegisterFenster::FieldKey(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || c != m_field || !e || e->key() != GwKEY_RETURN || m_selected < 0)
        return 1;
    std::string text = c->text().c_str();
    text.erase(0, text.find_first_not_of(' '));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    double value = 0;
    if (isPosition())
    {
        // strtod must consume the entire text: "12.5x" stops at the x and turns into -1e300, the
        // marker for a refused entry.
        char* end = nullptr;
        if (text.empty() || text == "-")
            value = kNotSet; // clears the register
        else if ((value = std::strtod(text.c_str(), &end)), !end || *end || end == text.c_str())
            value = -1e300;
    }
    else
    {
        long v = 0;
        value = obs::ParseDecimalEntry(text, &v) ? static_cast<double>(v) : -1e300;
    }
    if (value == -1e300)
    {
        // an entry that is no number sends nothing; the row keeps its value
        GwSound::beep(1000, 100);
        SelectRow(m_list, nullptr, GwUD());
        return 0;
    }
    long id = 0;
    {
        // the window owns the entry until the worker takes it; dropped jobs leave it to the window
        std::lock_guard<std::mutex> g(m_pendingLock);
        // Each entry gets its own number, so two quick entries for one row stay two separate
        // writes.
        id = ++m_lastWrite;
        m_pending[id] = PendingWrite{m_selected, value};
    }
    // The entry is already in the map here, so Request finds it however soon the worker starts.
    Defer(kWrite, id);
    if (m_list)
        m_list->set_focus();
    return 1;
}

int GwVwRegisterFenster::Request(int action, long arg)
{
    if (action != kWrite)
        return 0;
    PendingWrite w{};
    {
        std::lock_guard<std::mutex> g(m_pendingLock);
        auto it = m_pending.find(arg);
        if (it == m_pending.end())
            return 0;
        w = it->second;
        // Taken out before the link is checked: a write that meets no link is discarded and not
        // repeated.
        m_pending.erase(it);
    }
    if (!G_op_Online)
        return -1;
    ObsQuietLink quiet;
    int r = w.row;
    if (!isPosition())
    {
        long v = static_cast<long>(w.value);
        return G_op_Online->SendIndexedValue(1, obs::kOpWriteRegister, &r, &v, 0);
    }
    // A position is written in two steps: address 1 selects the number, then the axis address
    // receives the value. Stopping on -1 keeps the value from reaching a number selected earlier.
    long sel = r;
    int st = G_op_Online->SendCommand(1, obs::kOpSelectPosition, &sel, nullptr);
    if (st == -1)
        return st;
    double v = w.value, reply = 0;
    return G_op_Online->SendDouble(m_address, obs::kOpWritePosition, &v, &reply);
}

void GwVwRegisterFenster::DropRequests()
{
    // m_lastWrite keeps counting, so a number from before the drop cannot match a later entry.
    std::lock_guard<std::mutex> g(m_pendingLock);
    m_pending.clear();
}

int GwVwRegisterFenster::read(int r, GwString* row)
{
    if (!G_op_Online)
        return -1;
    if (!isPosition())
    {
        long n = r, v = 0;
        const int st = G_op_Online->SendCommand(1, obs::kOpReadRegister, &n, &v);
        if (st != -1)
            *row = RegisterRow(r, v);
        return st;
    }
    long n = r;
    int st = G_op_Online->SendCommand(1, obs::kOpSelectPosition, &n, nullptr);
    if (st == -1)
        return st;
    // Preset so that a reply that leaves it untouched shows a dash and not a position of 0.
    double pos = kNotSet;
    st = G_op_Online->SendCommandGetDouble(m_address, obs::kOpReadPosition, nullptr, &pos);
    if (st != -1)
        *row = PositionRow(r, pos);
    return st;
}

int GwVwRegisterFenster::Pass()
{
    ObsQuietLink quiet;
    BlinkTestMode();
    // the rows the list shows, as the GUI thread saw them after the last pass
    const int first = m_first.load();
    const int count = m_count.load();
    std::vector<std::pair<int, GwString>> rows;
    int st = 0;
    // With first 95 and count 10 this reads rows 95 to 99. After a -1 the rows read so far are
    // still posted.
    for (int r = first; r < first + count && r < kRows; ++r)
    {
        GwString row;
        st = read(r, &row);
        if (st == -1)
            break;
        rows.emplace_back(r, row);
    }
    const int tm = m_domain ? m_domain->TestMode() : 0;
    PostToGui(
        [rows = std::move(rows), tm](GwVwBeobachtenFenster* w)
        {
            auto* rw = static_cast<GwVwRegisterFenster*>(w);
            if (!rw->m_list)
                return;
            for (const auto& [r, text] : rows)
                if (rw->m_list->item_text(r) != text)
                    rw->m_list->set_item(r, text.c_str());
            if (tm && rw->m_field)
                rw->m_field->enable();
            // a scrolled list is read from its new rows on the next pass
            rw->noteShownRows();
        });
    return st == -1 ? -1 : 0;
}
