#include "ONLINE/observation/beob_fenster.h"

#include <map>

#include "gw/gwrcmgr.h"
#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/observation/beobachten.h"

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

template <int (GwVwBeobachtenFenster::*M)(GwCore*, GwEvent*, const GwUD&)>
int tramp(GwCore* c, GwEvent* e, const GwUD& ud)
{
    auto* w = dynamic_cast<GwVwBeobachtenFenster*>(GwView::ViewFromCore(c));
    return w ? (w->*M)(c, e, ud) : 1;
}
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
    bindFrame();
}

void GwVwBeobachtenFenster::bindFrame()
{
    GwCore* f = Core();
    if (!f)
        return;
    m_created = 1;
    f->hide();
    f->set_close_mode(0);
    f->set_callback(GwCB_SHOW, GwCallback(tramp<&GwVwBeobachtenFenster::Show>), GwUD());
    f->set_callback(GwCB_CLOSE, GwCallback(tramp<&GwVwBeobachtenFenster::Close>), GwUD());
    f->set_callback(GwCB_FRAME_ACTIVATE, GwCallback(tramp<&GwVwBeobachtenFenster::Activate>), GwUD());
    f->set_callback(GwCB_RESIZE, GwCallback(tramp<&GwVwBeobachtenFenster::FrameStateChanged>), GwUD());
    m_iconic.store(false);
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
    if (m_jobRegistered)
        OThreadManager::RemovePollJob(ObservationPollJob, f);
    m_jobRegistered = false;
    m_iconic.store(false);
    OThreadManager::ResumePolling();
    m_domain->UpdateMenus(2);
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
    if (m_domain && m_domain->TestMode())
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
