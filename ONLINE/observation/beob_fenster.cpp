#include "ONLINE/observation/beob_fenster.h"

#include <map>

#include "gw/gwcursor.h"
#include "gw/gwrcmgr.h"
#include "framework/globals.h"
#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/obs_rules.h"

namespace
{
// The windows alive, by address, with a serial so that a reused address is not taken for the old
// window. Touched on the GUI thread only.
std::map<const GwVwBeobachtenFenster*, std::uint64_t>& liveWindows()
{
    static std::map<const GwVwBeobachtenFenster*, std::uint64_t> m;
    return m;
}
std::atomic<std::uint64_t> g_serial{1};
// The cursor that stood when the last window was made; a mouse move over a window brings it back
// (a busy cursor left standing by a box or a transfer goes then).
int g_savedCursor = -1;

struct GuiCall
{
    GwVwBeobachtenFenster* window;
    std::uint64_t serial;
    std::function<void(GwVwBeobachtenFenster*)> fn;
};

void runGuiCall(void* arg)
{
    auto* c = static_cast<GuiCall*>(arg);
    auto it = liveWindows().find(c->window);
    if (it != liveWindows().end() && it->second == c->serial)
        c->fn(c->window);
    delete c;
}

constexpr int kAddress = 1;
} // namespace

int ObservationPollJob(GwCore*, GwEvent*, GwUD* data)
{
    auto* w = data ? data->as<GwVwBeobachtenFenster>() : nullptr;
    return w ? w->RunPass() : 1;
}

int ObservationRequestJob(GwCore*, GwEvent* event, GwUD* data)
{
    auto* w = data ? data->as<GwVwBeobachtenFenster>() : nullptr;
    return w && event ? w->RunRequest(static_cast<int>(event->value()), event->value2()) : 1;
}

GwVwBeobachtenFenster::GwVwBeobachtenFenster(PDCcKBeobachten* domain, const char* resource,
                                             GwCore* parentArea, int kind)
    : GwView(resource, parentArea), m_domain(domain), m_kind(kind), m_serial(g_serial.fetch_add(1))
{
    liveWindows()[this] = m_serial;
    g_savedCursor = GwCursor::current();
    bindFrame();
}

void GwVwBeobachtenFenster::HookMouseMove(GwCore* parent)
{
    for (int i = 0; parent && i < parent->child_count(); ++i)
    {
        GwCore* c = parent->child_at(i);
        c->set_callback(GwCB_MOUSEMOVE, GwCallback(ObsEvent<&GwVwBeobachtenFenster::MouseMove>), GwUD());
        HookMouseMove(c);
    }
}

void GwVwBeobachtenFenster::RestoreCursor()
{
    if (g_savedCursor >= 0)
        GwCursor::set(g_savedCursor);
}

int GwVwBeobachtenFenster::MouseMove(GwCore*, GwEvent*, const GwUD&)
{
    RestoreCursor();
    return 1;
}

void GwVwBeobachtenFenster::bindFrame()
{
    GwCore* f = Core();
    if (!f)
        return;
    m_created = 1;
    f->hide();
    f->set_close_mode(0);
    f->set_callback(GwCB_SHOW, GwCallback(ObsEvent<&GwVwBeobachtenFenster::Show>), GwUD());
    f->set_callback(GwCB_CLOSE, GwCallback(ObsEvent<&GwVwBeobachtenFenster::Close>), GwUD());
    f->set_callback(GwCB_FRAME_ACTIVATE, GwCallback(ObsEvent<&GwVwBeobachtenFenster::Activate>), GwUD());
    f->set_callback(GwCB_RESIZE, GwCallback(ObsEvent<&GwVwBeobachtenFenster::FrameStateChanged>), GwUD());
    m_iconic.store(false);
    HookMouseMove(f);
    if ((m_info = f->child("LB_INFO")) != nullptr)
    {
        m_infoText = m_info->text();
        m_info->set_text("");
    }
}

bool GwVwBeobachtenFenster::ReplaceForm(const char* resource)
{
    GwCore* old = Core();
    GwCore* area = m_domain ? m_domain->MdiArea() : nullptr;
    GwCore* fresh = old && area && resource && *resource ? gw_def_mgr()->load(area, resource, 1) : nullptr;
    if (!fresh)
        return false; // the old form stays
    const GwPosition at = old->position();
    const bool visible = old->is_visible();
    if (m_jobRegistered)
        OThreadManager::RemovePollJob(ObservationPollJob, old);
    m_jobRegistered = false;
    // writes queued for the old form's controls go with it
    OThreadManager::UnregisterFrameJobs(old);
    if (m_domain && m_domain->CurrentWindow() == this)
        m_domain->SetCurrentWindow(nullptr);
    Reattach(fresh);
    old->destroy();
    m_info = nullptr;
    m_infoText = GwString("");
    m_infoLit = false;
    bindFrame();
    fresh->set_position(at);
    m_shown = 0; // laid out again for the new controls
    if (visible)
    {
        fresh->show();
        fresh->activate();
    }
    return true;
}

GwVwBeobachtenFenster::~GwVwBeobachtenFenster()
{
    liveWindows().erase(this);
    GwCore* f = Core();
    if (f)
    {
        // no job of this window may run once it is gone
        OThreadManager::UnregisterFrameJobs(f);
        Detach();
        f->destroy();
    }
}

int GwVwBeobachtenFenster::Show(GwCore* c, GwEvent*, const GwUD&)
{
    GwCore* f = Core();
    if (!f || (c && c != f))
        return 1;
    // Laid out once: a window shown again keeps its controls' last values, and the worker's
    // jobs read what Layout set without it changing under them.
    if (!m_shown)
        Layout();
    m_shown = 1;
    m_iconic.store(f->is_iconic() != 0);
    // a frame shown again while it closes (its de-iconifying) gets no new job
    if (!m_jobRegistered && !m_closing)
    {
        GwEvent ev(GwCB_TIMER);
        GwUD ud(static_cast<void*>(this));
        m_jobRegistered = OThreadManager::RegisterPollJob(ObservationPollJob, f, &ev, &ud, true, false) == 1;
    }
    return 1;
}

int GwVwBeobachtenFenster::FrameStateChanged(GwCore* c, GwEvent*, const GwUD&)
{
    GwCore* f = Core();
    if (f && (!c || c == f))
        m_iconic.store(f->is_iconic() != 0);
    return 1;
}

int GwVwBeobachtenFenster::Activate(GwCore*, GwEvent* e, const GwUD&)
{
    if (!m_domain)
        return 1;
    if (e && e->value())
    {
        m_domain->SetCurrentWindow(this);
        m_domain->UpdateMenus(1);
    }
    else
    {
        if (m_domain->CurrentWindow() == this)
            m_domain->SetCurrentWindow(nullptr);
        m_domain->UpdateMenus(2);
    }
    return 1;
}

int GwVwBeobachtenFenster::Close(GwCore*, GwEvent*, const GwUD& ud)
{
    GwCore* f = Core();
    if (PPrjIsModal() || !f || !f->is_visible() || !m_domain)
        return 1;
    const int answer = static_cast<int>(ud.to_int());
    // The question and the test-mode command run here on the GUI thread; the worker waits.
    OThreadManager::SuspendPolling();
    if (m_domain->CountOtherVisibleWindows(this) == 0 && m_domain->TestMode() &&
        m_domain->SetTestMode(0, answer) == 0)
    {
        OThreadManager::ResumePolling();
        return 1;
    }
    if (m_domain->CurrentWindow() == this)
        m_domain->SetCurrentWindow(nullptr);
    // De-iconified and hidden before its job goes: the show event of the de-iconifying must not
    // find the window without a job and register a new one.
    m_closing = true;
    if (f->is_iconic())
        f->deiconify();
    f->hide();
    m_closing = false;
    // Its poll job goes, and with it every write still queued from the window: what the user
    // typed into a window he closed does not go out after it.
    OThreadManager::UnregisterFrameJobs(f);
    DropRequests();
    m_jobRegistered = false;
    m_iconic.store(false);
    OThreadManager::ResumePolling();
    // hiding may have handed the activation to another observation window already: its menu
    // entries stay
    m_domain->UpdateMenus(m_domain->CurrentWindow() ? 1 : 2);
    return 1;
}

void GwVwBeobachtenFenster::Defer(int action, long arg)
{
    GwCore* f = Core();
    if (!f)
        return;
    GwEvent ev(GwCB_USER);
    ev.set_value(action);
    ev.set_value2(arg);
    GwUD ud(static_cast<void*>(this));
    OThreadManager::RegisterPollJob(ObservationRequestJob, f, &ev, &ud, false, true);
}

void GwVwBeobachtenFenster::PostToGui(std::function<void(GwVwBeobachtenFenster*)> fn)
{
    auto* c = new GuiCall{this, m_serial, std::move(fn)};
    gw_run_on_gui(runGuiCall, c, false);
}

void GwVwBeobachtenFenster::BlinkTestMode()
{
    if (!m_info)
        return;
    bool lit = m_infoLit;
    if (InTestMode())
        lit = !lit;
    else if (lit)
        lit = false;
    else
        return; // an empty label stays as it is: nothing to hand over
    m_infoLit = lit;
    GwString text = lit ? m_infoText : GwString("");
    PostToGui(
        [text](GwVwBeobachtenFenster* w)
        {
            if (w->m_info)
                w->m_info->set_text(text);
        });
}

int GwVwBeobachtenFenster::RunPass()
{
    // an iconic window sends nothing
    if (!m_created || !m_domain || m_domain->LinkLostPending() || OnlineIsMessageShown() || m_iconic.load())
        return 1;
    const int st = Pass();
    m_passes.fetch_add(1);
    if (st == -1)
        m_domain->ReportLinkLost();
    return 1;
}

int GwVwBeobachtenFenster::RunRequest(int action, long arg)
{
    if (!m_created || !m_domain || m_domain->LinkLostPending())
        return 1;
    if (Request(action, arg) == -1)
        m_domain->ReportLinkLost();
    return 1;
}

// ---- what the I/O, flag and record windows share ---------------------------------------------------

void GwVwBeobachtenFenster::CollectToggleButton(GwCore* parent, GwCore** out, int& n, int max)
{
    for (int i = 0; parent && i < parent->child_count() && n < max; ++i)
    {
        GwCore* c = parent->child_at(i);
        if (c->class_id() == GwTOGGLEBUTTON_CLASS)
        {
            c->set_value(0, 0);
            out[n++] = c;
        }
        else
            CollectToggleButton(c, out, n, max);
    }
}

void GwVwBeobachtenFenster::UpdateEditable(bool force)
{
    const int tm = m_domain ? m_domain->TestMode() : 0;
    if (tm == m_testCopy && !force)
        return;
    m_testCopy = tm;
    ApplyTestMode(tm);
}

int GwVwBeobachtenFenster::HexFieldKey(const GwEvent* e)
{
    if (e->key() == GwKEY_RETURN)
        return -1;
    const int ch = e->key_char();
    if (ch >= 0x20 && ch < 0x7F && !obs::IsHexDigit(ch))
    {
        GwSound::beep(1000, 100);
        return 0;
    }
    return 1;
}

bool GwVwBeobachtenFenster::TakeHexEntry(GwCore* field, std::uint32_t max, std::uint32_t shown, int digits,
                                         std::uint32_t* value)
{
    if (obs::ParseHexEntry(field->text().c_str(), value) && *value <= max)
        return true;
    GwSound::beep(1000, 100);
    field->set_text(GwString::format("%0*lX", digits, static_cast<unsigned long>(shown)).c_str());
    return false;
}

int GwVwBeobachtenFenster::ReadRecord(int record, std::uint32_t* value)
{
    if (!G_op_Online)
        return -1;
    long r = record;
    unsigned long v = 0;
    const int st = G_op_Online->QueryValues(obs::kOpReadRecord, &r, &v, 1, kAddress, 0, 0);
    if (obs::Answered(st) && value)
        *value = static_cast<std::uint32_t>(v);
    return obs::Answered(st) ? 0 : st;
}

int GwVwBeobachtenFenster::WriteRecord(int record, std::uint32_t value)
{
    if (!G_op_Online)
        return -1;
    int r = record;
    long v = static_cast<long>(value);
    return G_op_Online->SendIndexedValue(kAddress, obs::kOpWriteRecord, &r, &v, 1);
}

int GwVwBeobachtenFenster::ReadRecords(int inRecord, std::uint32_t* in, int outRecord, std::uint32_t* out)
{
    const int st = ReadRecord(inRecord, in);
    if (st == -1 || outRecord < 0)
        return st;
    const int so = ReadRecord(outRecord, out);
    if (so == -1)
        return -1;
    return st ? st : so;
}

bool GwVwBeobachtenFenster::InTestMode() const
{
    return m_domain && m_domain->TestMode();
}

GwVwBeobachtenFenster::RecordFlip GwVwBeobachtenFenster::FlipRecordBit(int record, int bit)
{
    RecordFlip f;
    f.read = ReadRecord(record, &f.before);
    f.after = f.before;
    if (f.read != 0)
        return f;
    f.write = WriteRecord(record, f.before ^ (1u << bit));
    if (f.write == 0)
        f.after = f.before ^ (1u << bit);
    return f;
}
