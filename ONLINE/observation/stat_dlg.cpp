#include "ONLINE/observation/stat_dlg.h"

#include <string>

#include "framework/globals.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/obs_quiet.h"
#include "ONLINE/observation/obs_rules.h"

namespace
{
constexpr int kOpAxisKind = 0x10;
constexpr int kOpActualPosition = 0xD1;
constexpr int kOpAxisStatusWord = 0xDA;
constexpr int kFieldbusAddress = 0xF;
constexpr int kClearError = 1;
const char* const kAxisToggle[4] = {"TB_X", "TB_Y", "TB_Z", "TB_U"};

template <int (GwVwStatusFenster::*M)(GwCore*, GwEvent*, const GwUD&)>
int tramp(GwCore* c, GwEvent* e, const GwUD& ud)
{
    auto* w = dynamic_cast<GwVwStatusFenster*>(GwView::ViewFromCore(c));
    return w ? (w->*M)(c, e, ud) : 1;
}

int axisKind(const ControllerInfo& info, int axis)
{
    return (info.axisCodeWord >> (8 * axis)) & 0xF;
}

// What a pass read, handed to the GUI thread as label texts.
struct LabelText
{
    int page, row, col;
    GwString text;
};
} // namespace

GwVwStatusFenster::GwVwStatusFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea,
                                     int kind)
    : GwVwBeobachtenFenster(domain, resource, parentArea, kind)
{
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&m_info);
}

bool GwVwStatusFenster::HasPage(int page, const ControllerInfo& info)
{
    switch (page)
    {
    case kPageAxis:
        for (int i = 0; i < 4; ++i)
            if (axisKind(info, i) != 0)
                return true;
        return false;
    case kPageErrors:
    case kPageVersions:
        return true;
    case kPageFieldbus:
        return (info.presenceWord & 0x100) != 0;
    default:
        return false;
    }
}

GwCore* GwVwStatusFenster::Label(int p, int row, int col) const
{
    return p >= 0 && p < kPageCount && row >= 0 && row < 9 && col >= 0 && col < 2 ? m_labels[p][row][col]
                                                                                  : nullptr;
}

void GwVwStatusFenster::setLabel(int p, int row, int col, const GwString& text)
{
    if (GwCore* l = Label(p, row, col))
        if (l->text() != text)
            l->set_text(text.c_str());
}

int GwVwStatusFenster::Layout()
{
    GwCore* f = Frame();
    if (!f)
        return 1;
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&m_info);
    m_tabs = f->child("TC_STATUS");
    for (int p = 0; p < kPageCount; ++p)
    {
        m_pages[p] = f->child(GwString::format("TP_0%d", p).c_str());
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 2; ++c)
                m_labels[p][r][c] =
                    m_pages[p] ? m_pages[p]->child(GwString::format("LB_%d%d%d", p, r, c).c_str()) : nullptr;
        if (m_pages[p])
            m_pages[p]->set_callback(GwCB_SHOW, GwCallback(tramp<&GwVwStatusFenster::PageShown>), GwUD());
    }
    for (int i = 0; i < 4; ++i)
    {
        m_axisToggles[i] = m_pages[kPageAxis] ? m_pages[kPageAxis]->child(kAxisToggle[i]) : nullptr;
        if (m_axisToggles[i])
            m_axisToggles[i]->set_callback(GwCB_VALUE, GwCallback(tramp<&GwVwStatusFenster::AxisChanged>),
                                           GwUD());
    }
    m_errorList = f->child("SO_FEHLER");
    m_errorText = f->child("LB_FEHLER");
    m_errorWhich = f->child("CN_FEHLER");
    if (m_errorList)
    {
        m_errorList->delete_all_items();
        const GwString pending = OnlineText(365);
        for (int i = 0; i < kErrorRows; ++i)
            m_errorList->add_item(i == 0 ? (pending.is_empty() ? "0" : pending.c_str())
                                         : GwString::format("%d", i).c_str());
        m_errorList->select_item(0, 0);
        m_errorList->set_callback(GwCB_SELECT, GwCallback(tramp<&GwVwStatusFenster::ErrorSelected>), GwUD());
    }
    if (GwCore* b = f->child("PB_LOESCHEN"))
        b->set_callback(GwCB_ACTIVATE, GwCallback(tramp<&GwVwStatusFenster::ClearPressed>), GwUD());
    UpdatePages();
    if (m_first && m_tabs && m_pages[kPageErrors])
        ActivatePage(m_pages[kPageErrors]);
    m_first = false;
    syncActive();
    return 1;
}

void GwVwStatusFenster::UpdatePages()
{
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&m_info);
    for (int p : {kPageAxis, kPageFieldbus})
        if (m_pages[p])
            m_pages[p]->set_considered(HasPage(p, m_info) ? 1 : 0);
    int first = -1;
    for (int i = 0; i < 4; ++i)
        if (GwCore* t = m_axisToggles[i])
        {
            const bool present = axisKind(m_info, i) != 0;
            present ? t->enable() : t->disable();
            if (present && first < 0)
                first = i;
        }
    // the selected axis stays when it is still there
    int bit = m_axisBit.load();
    int sel = bit == 1 ? 0 : bit == 2 ? 1 : bit == 4 ? 2 : 3;
    if (axisKind(m_info, sel) == 0 && first >= 0)
        sel = first;
    m_axisBit.store(1 << sel);
    for (int i = 0; i < 4; ++i)
        if (GwCore* t = m_axisToggles[i])
            t->set_value(i == sel ? 1 : 0, 0);
    fillVersions(m_info);
}

void GwVwStatusFenster::fillVersions(const ControllerInfo& info)
{
    for (int s = 0; s < 6; ++s)
    {
        const int code = info.slotModule[s];
        GwString name = code ? OnlineModuleName(code) : GwString("");
        if (code && name.is_empty())
            name = GwString::format("%d", code);
        setLabel(kPageVersions, s, 0, name.is_empty() ? GwString("-") : name);
        setLabel(kPageVersions, s, 1,
                 code ? GwString(obs::VersionText(static_cast<std::uint32_t>(info.slotVersion[s])).c_str())
                      : GwString(""));
    }
}

void GwVwStatusFenster::syncActive()
{
    GwCore* a = m_tabs ? m_tabs->active_page() : nullptr;
    for (int p = 0; p < kPageCount; ++p)
        if (a && a == m_pages[p])
            m_active.store(p);
}

int GwVwStatusFenster::PageShown(GwCore* c, GwEvent*, const GwUD&)
{
    for (int p = 0; p < kPageCount; ++p)
        if (c && c == m_pages[p])
            m_active.store(p);
    return 1;
}

int GwVwStatusFenster::AxisChanged(GwCore* c, GwEvent*, const GwUD&)
{
    for (int i = 0; i < 4; ++i)
        if (c == m_axisToggles[i])
        {
            m_axisBit.store(1 << i);
            // one axis at a time: the toggles read as a choice
            for (int j = 0; j < 4; ++j)
                if (m_axisToggles[j])
                    m_axisToggles[j]->set_value(j == i ? 1 : 0, 0);
        }
    return 1;
}

int GwVwStatusFenster::ErrorSelected(GwCore*, GwEvent*, const GwUD&)
{
    if (m_errorList && m_errorList->selected_item() >= 0)
        m_errorIndex.store(m_errorList->selected_item());
    return 1;
}

int GwVwStatusFenster::ClearPressed(GwCore*, GwEvent*, const GwUD&)
{
    Defer(kClearError, 0);
    return 1;
}

int GwVwStatusFenster::Request(int action, long)
{
    if (action != kClearError || !G_op_Online)
        return 0;
    ObsQuietLink quiet;
    return G_op_Online->SendCommand(1, kOpAcknowledgeError, nullptr, nullptr);
}

// ---- the pass (worker) --------------------------------------------------------------------------

int GwVwStatusFenster::Pass()
{
    ObsQuietLink quiet;
    ControllerInfo info{};
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&info);
    int st = 0;
    switch (m_active.load())
    {
    case kPageAxis:
        st = HasPage(kPageAxis, info) ? passAxis(info) : 0;
        break;
    case kPageErrors:
        st = passErrors();
        break;
    case kPageFieldbus:
        // the same test that put the page there
        st = HasPage(kPageFieldbus, info) ? passFieldbus() : 0;
        break;
    default:
        break;
    }
    PostToGui([](GwVwBeobachtenFenster* w) { static_cast<GwVwStatusFenster*>(w)->syncActive(); });
    return st;
}

int GwVwStatusFenster::passAxis(ControllerInfo&)
{
    if (!G_op_Online)
        return -1;
    const int a = m_axisBit.load();
    long kind = 0;
    int st = G_op_Online->SendCommand(a, kOpAxisKind, nullptr, &kind);
    if (st == -1)
        return -1;
    double pos = 0;
    st = G_op_Online->SendCommandGetDouble(a, kOpActualPosition, nullptr, &pos);
    if (st == -1)
        return -1;
    unsigned long status = 0;
    const int ss = G_op_Online->QueryValues(kOpAxisStatusWord, nullptr, &status, 1, a, 1, 0);
    if (ss == -1)
        return -1;
    const bool rotary = kind == 2;
    const GwString unit = rotary ? GwString("\xB0") : GwString("mm");
    const GwString p = GwString::format("%.2f ", pos) + unit;
    const GwString s = GwString::format("%04lX", status);
    PostToGui(
        [p, s](GwVwBeobachtenFenster* w)
        {
            auto* sw = static_cast<GwVwStatusFenster*>(w);
            sw->setLabel(kPageAxis, 0, 1, p);
            sw->setLabel(kPageAxis, 1, 1, s);
        });
    return 0;
}

int GwVwStatusFenster::passErrors()
{
    if (!G_op_Online)
        return -1;
    const int idx = m_errorIndex.load();
    unsigned long err = 0;
    long n = idx - 1;
    const int st = G_op_Online->QueryValues(kOpPendingError, idx == 0 ? nullptr : &n, &err, 1, 1, 0, 0);
    if (st == -1)
        return -1;
    if (!obs::Answered(st))
        return st;
    PostToGui(
        [err, idx](GwVwBeobachtenFenster* w)
        {
            auto* sw = static_cast<GwVwStatusFenster*>(w);
            GwString text = err ? OnlineControllerErrorText(err) : GwString("");
            if (err && text.is_empty())
                text = GwString::format("%lX", err);
            if (sw->m_errorText && sw->m_errorText->text() != text)
                sw->m_errorText->set_text(text.c_str());
            if (sw->m_errorWhich)
            {
                const GwString which = GwString::format("%lX", err);
                if (sw->m_errorWhich->text() != which)
                    sw->m_errorWhich->set_text(which.c_str());
            }
            (void)idx;
        });
    return 0;
}

int GwVwStatusFenster::passFieldbus()
{
    if (!G_op_Online)
        return -1;
    unsigned long version = 0, state = 0;
    int st = G_op_Online->QueryValues(kOpVersion, nullptr, &version, 1, kFieldbusAddress, 1, 0);
    if (st == -1)
        return -1;
    st = G_op_Online->QueryValues(kOpModuleState, nullptr, &state, 1, kFieldbusAddress, 1, 0);
    if (st == -1)
        return -1;
    const GwString v(obs::VersionText(static_cast<std::uint32_t>(version)).c_str());
    const GwString s = GwString::format("%04lX", state);
    PostToGui(
        [v, s](GwVwBeobachtenFenster* w)
        {
            auto* sw = static_cast<GwVwStatusFenster*>(w);
            sw->setLabel(kPageFieldbus, 0, 1, v);
            sw->setLabel(kPageFieldbus, 1, 1, s);
        });
    return 0;
}
