/*
 * Shows the link's state as coloured segments in five panes, one for the controller and four for
 * the axes. The constructor finds or builds the panes and enters the bar in G_op_OnlineStatusBar,
 * through which callbacks and queued calls reach it. ShowOnline reads the controller's
 * identification, enables the matching panes and starts the status poll; ShowReadings then turns
 * each set of readings into colours, and ShowOffline stops the poll and greys everything. Colours
 * and enabled states are kept in arrays that paint updates and the expose callback draws from.
 */
#include "ONLINE/link/views/onlinestatusbar.h"

#include <atomic>
#include <cstdio>

#include "framework/globals.h"
#include "framework/toolbar.h"
#include "gw/gwdc.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/status_poll.h"
#include "ONLINE/link/thread_mgr.h"

namespace
{
// Read when a bar is built and at each ShowOnline. Changing it neither hides nor shows a bar that
// already exists.
std::atomic<bool> g_hidden{false};

int caption_cb(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return PCtToolBar::Button_CB(c, e, ud);
}

// The callback gets only the window, so the segment is found by comparing it with all 25 places.
// The colour comes from the bar's stored state, so a segment can be redrawn at any time without
// new readings.
int segment_expose(GwCore* c, GwEvent*, const GwUD&)
{
    if (!G_op_OnlineStatusBar)
        return 1;
    for (int p = 0; p < 5; ++p)
        for (int s = 0; s < 5; ++s)
            if (G_op_OnlineStatusBar->Segment(p, s) == c)
            {
                if (GwBaseDC* dc = c->device())
                {
                    dc->set_background(G_op_OnlineStatusBar->SegmentColour(p, s));
                    dc->clear();
                    dc->flush();
                }
            }
    return 1;
}

// The global is read when the queued call runs, not when it was queued, since the bar may have
// been destroyed in between.
void show_online(void*)
{
    if (G_op_OnlineStatusBar)
        G_op_OnlineStatusBar->ShowOnline();
}
void reset_offline(void*)
{
    if (G_op_OnlineStatusBar)
        G_op_OnlineStatusBar->ShowOffline();
}
} // namespace

void PCtrlOnlineStatusBar::SetHidden(bool hidden)
{
    g_hidden = hidden;
}
int PCtrlOnlineStatusBar::FailureCount()
{
    return OStatusPoll::FailureCount();
}
int PCtrlOnlineStatusBar::LastStatus() const
{
    return OStatusPoll::Latest().lastStatus;
}

PCtrlOnlineStatusBar::PCtrlOnlineStatusBar(const char* controlName, PCncptVw* view)
    : PControl(GwString(controlName), view)
{
    m_activationEvent = new GwEvent(GwCB_ACTIVATE);
    // Both arrays need values before ResetSegments runs below, because paint compares against them
    // to decide whether anything changed.
    for (auto& row : m_colour)
        for (unsigned& c : row)
            c = kLightGray;
    for (auto& row : m_enabled)
        for (bool& b : row)
            b = false;
    GwCore* bar = Core();
    if (bar)
    {
        GwCore* made[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
        if (!bar->child("SG_00"))
        {
            // A container without segments: the panes are made here.
            static const char* captions[5] = {"ST_CONTROLLER", "ST_ACHSE_X", "ST_ACHSE_Y", "ST_ACHSE_Z",
                                              "ST_ACHSE_U"};
            static const char* texts[5] = {"QMC", "X", "Y", "Z", "U"};
            for (int p = 0; p < 5; ++p)
            {
                char name[24];
                std::snprintf(name, sizeof name, "CN_PANE_%d", p);
                GwCore* pane = gw_create(GwCONTAINER_CLASS, name, bar);
                GwCore* cap = gw_create(GwLABEL_CLASS, captions[p], pane);
                cap->set_text(texts[p]);
                // The controller pane gets five segments and each axis pane three. The places left
                // over stay null, and paint passes over them.
                for (int s = 0; s < (p == 0 ? 5 : 3); ++s)
                {
                    std::snprintf(name, sizeof name, "SG_%d%d", p, s);
                    GwCore* seg = gw_create(GwDRAWINGAREA_CLASS, name, pane);
                    seg->set_dimension(GwDimension(14, 14));
                }
                pane->show();
                made[p] = pane;
            }
        }
        for (int p = 0; p < 5; ++p)
        {
            Pane& pn = m_panes[p];
            // Panes that came with the container are taken by position, so their order among the
            // children decides which axis each one shows. The first child of a pane counts as its
            // caption.
            pn.pane = made[p] ? made[p] : (p < bar->child_count() ? bar->child_at(p) : nullptr);
            if (!pn.pane)
                continue;
            pn.caption = pn.pane->child_count() > 0 ? pn.pane->child_at(0) : nullptr;
            for (int s = 0; s < 5; ++s)
            {
                char name[16];
                std::snprintf(name, sizeof name, "SG_%d%d", p, s);
                pn.seg[s] = pn.pane->child(name);
                if (pn.seg[s] && pn.seg[s]->class_id() == GwDRAWINGAREA_CLASS)
                    pn.seg[s]->set_callback(GwCB_EXPOSE, GwCallback(segment_expose), GwUD());
            }
        }
        if (m_panes[0].caption)
            m_panes[0].caption->set_callback(GwCB_ACTIVATE, GwCallback(caption_cb), GwUD());
        bar->set_callback(GwCB_SHOW, GwCallback(GwCtrlVw::Show_CB), GwUD());
        bar->set_callback(GwCB_HIDE, GwCallback(GwCtrlVw::Hide_CB), GwUD());
        if (g_hidden)
            bar->hide();
    }
    G_op_OnlineStatusBar = this;
    ResetSegments(false);
}

PCtrlOnlineStatusBar::~PCtrlOnlineStatusBar()
{
    // The poll is stopped before the activation event is deleted, because Start was given that
    // event.
    if (m_pollRegistered && OThreadManager::Exists())
        OStatusPoll::Stop(Core());
    // A newer bar may have entered itself in the meantime; its entry must stay.
    if (G_op_OnlineStatusBar == this)
        G_op_OnlineStatusBar = nullptr;
    delete m_activationEvent;
}

int PCtrlOnlineStatusBar::Show(GwCore*, GwEvent*, const GwUD&)
{
    ResetSegments(false);
    return 1;
}

GwCore* PCtrlOnlineStatusBar::Segment(int pane, int seg) const
{
    if (pane < 0 || pane >= 5 || seg < 0 || seg >= 5)
        return nullptr;
    return m_panes[pane].seg[seg];
}

unsigned PCtrlOnlineStatusBar::SegmentColour(int pane, int seg) const
{
    return pane >= 0 && pane < 5 && seg >= 0 && seg < 5 ? m_colour[pane][seg] : kLightGray;
}

bool PCtrlOnlineStatusBar::SegmentEnabled(int pane, int seg) const
{
    return pane >= 0 && pane < 5 && seg >= 0 && seg < 5 && m_enabled[pane][seg];
}

void PCtrlOnlineStatusBar::paint(int pane, int seg, unsigned colour, bool enabled)
{
    // The indexes are not checked here, so callers must keep both within 0 to 4. For a missing
    // segment nothing is recorded, and its stored state stays light grey and disabled.
    GwCore* c = m_panes[pane].seg[seg];
    if (!c)
        return;
    // Redrawing only on a change keeps repeated polls with equal readings from repainting the bar.
    if (m_colour[pane][seg] != colour)
    {
        m_colour[pane][seg] = colour;
        if (c->class_id() == GwDRAWINGAREA_CLASS)
            c->redraw();
    }
    if (m_enabled[pane][seg] != enabled)
    {
        m_enabled[pane][seg] = enabled;
        enabled ? c->enable() : c->disable();
    }
}

void PCtrlOnlineStatusBar::ResetSegments(bool online)
{
    for (int p = 0; p < 5; ++p)
    {
        // Pane 0 needs only the link; pane p stands for axis p - 1, so pane 2 asks axisModule[1].
        // Testing p == 0 first keeps the index from becoming -1.
        const bool live = online && G_op_Online && (p == 0 || m_info.axisModule[p - 1] != 0);
        m_paneLive[p] = live;
        if (m_panes[p].caption)
            live ? m_panes[p].caption->enable() : m_panes[p].caption->disable();
        for (int s = 0; s < 5; ++s)
        {
            if (live && !m_panes[p].seg[s])
                break;
            paint(p, s, kLightGray, live);
        }
    }
}

void PCtrlOnlineStatusBar::ShowOnline()
{
    if (!gw_is_gui_thread())
    {
        // A relink on the worker: the bar is switched on the GUI thread.
        gw_run_on_gui(show_online, nullptr, false);
        return;
    }
    if (g_hidden || !G_op_Online || !G_op_Online->PollingManager())
        return;
    // the panes follow the identification (read while the worker rests); the poll takes its own copy
    {
        // Polling is resumed only if it was active here, so a poll that someone else had suspended
        // stays suspended.
        const bool pause = OThreadManager::IsPollingActive();
        if (pause)
            OThreadManager::SuspendPolling();
        G_op_Online->GetControllerInfo(&m_info);
        if (pause)
            OThreadManager::ResumePolling();
    }
    ResetSegments(true);
    // A second ShowOnline, after a relink for instance, refreshes the panes without registering
    // the job twice.
    if (!m_pollRegistered)
    {
        OStatusPoll::Start(Core(), m_activationEvent);
        m_pollRegistered = true;
    }
}

void PCtrlOnlineStatusBar::ShowOffline()
{
    // The job is removed and the flag written on the GUI thread only: a job on the worker that
    // removed itself would free the slot it runs from.
    if (!gw_is_gui_thread())
    {
        gw_run_on_gui(reset_offline, nullptr, false);
        return;
    }
    OStatusPoll::Stop(Core());
    m_pollRegistered = false;
    ResetSegments(false);
}

void PCtrlOnlineStatusBar::ShowReadings()
{
    // Readings that arrive after ShowOffline are dropped; otherwise they would colour the bar
    // again.
    if (this != G_op_OnlineStatusBar || !m_pollRegistered)
        return;
    // Working on a copy, the whole pass paints from one set of readings.
    const OnlineStatusReadings u = OStatusPoll::Latest();
    auto bit = [](unsigned long w, int n) { return (w >> n) & 1ul; };
    const bool x = u.extendedIo;
    // The same signals sit at other bits depending on extendedIo. Without it, ioA = 0x200 has bit
    // 9 set and turns the first segment green; with it, bit 0 decides.
    paint(0, 0, bit(u.ioA, x ? 0 : 9) ? kGreen : kLightGray, true);
    paint(0, 1, bit(u.ioA, x ? 2 : 7) ? kGreen : kLightGray, true);
    paint(0, 2, bit(u.ioB, x ? 0 : 7) ? kGreen : kLightGray, true);
    paint(0, 3, u.lastStatus == 15 ? kRed : kLightGray, true);
    // Green when at least one of bits 20 to 23 is set.
    paint(0, 4, (u.status & 0xF00000ul) ? kGreen : kLightGray, true);
    for (int i = 0; i < 4; ++i)
    {
        // An axis with code 0 is left as ResetSegments or an earlier reading painted it.
        if (u.axisCode[i] == 0)
            continue;
        auto seg = [&](int s, long v, unsigned long mask, unsigned otherwise)
        {
            // -1 marks a missing reading and must be tested before the mask: it has all bits set
            // and would otherwise show green.
            if (v == -1)
                paint(i + 1, s, kLightGray, false);
            else
                paint(i + 1, s, (static_cast<unsigned long>(v) & mask) ? kGreen : otherwise, true);
        };
        // Only the first segment turns red when its bit is clear; the other two turn yellow. For
        // example, var = 0x2000000 gives green and var = 0 gives red.
        seg(0, u.var[i], 0x2000000ul, kRed);
        seg(1, u.w1[i], 0x10000ul, kYellow);
        seg(2, u.w0[i], 0x1000000ul, kYellow);
    }
}
