/*
 * Shows the observation windows as a list of toggles and turns each switch into a call on the
 * domain object. Refresh matches the number of toggle widgets to the available kinds, then fires
 * one event per row, which comes back through RowFill to set caption and state. A user's switch
 * arrives in ValueChanged, which picks the operation by widget; the operation calls the domain and
 * ends in Refresh, so the toggles show what really happened. Both directions share m_filling,
 * which keeps the dialog's own settings from being taken for user input.
 */
#include "ONLINE/observation/beob_konfig.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "ONLINE/observation/beob_fenster.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/obs_rules.h"

namespace
{

// Menu captions without their mnemonic marks.
std::string plain(const GwString& t)
{
    std::string s = t.c_str();
    // Every ampersand goes, so "&Register" becomes "Register" and "A&&B" becomes "AB".
    s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
    return s;
}

// its list and toggles name their handlers in the description file
using D = PCcVKDBeobachtenDialog;
const GwFuncDesc kRows[] = {{"PCcVKDBeobachtenDialog::RowFill_CB", ObsEvent<&D::RowFill>},
                            {"PCcVKDBeobachtenDialog::Value_CB", ObsEvent<&D::ValueChanged>},
                            {nullptr, nullptr}};
// The initialiser is there for its side effect: the comma operator joins the rows to the table
// during static initialisation and then yields true.
[[maybe_unused]] const bool kRowsJoined = (AddCallbackRows(OnlineCallbackTable, kRows), true);
} // namespace

PCcVKDBeobachtenDialog::PCcVKDBeobachtenDialog(PDCcKBeobachten* domain, GwCore* owner)
    : GwView("DF_BEOBACHTEN_KONFIG", owner), m_domain(domain)
{
    GwCore* f = Core();
    if (!f)
        return;
    f->set_close_mode(0);
    // The frame's close event and the close button share one handler that only hides, so the rows
    // survive until the next showing.
    f->set_callback(GwCB_CLOSE, GwCallback(ObsEvent<&PCcVKDBeobachtenDialog::Close>), GwUD());
    // the row copies take the template's callback with them
    if ((m_list = f->child("SO_FENSTER")) != nullptr)
        if (GwCore* first = m_list->child("TB_FENSTER"))
            m_rows.push_back(first);
    m_all = f->child("TB_ALLE");
    m_testMode = f->child("TB_TESTMODUS");
    if (GwCore* ok = f->child("PB_SCHLIESSEN"))
        ok->set_callback(GwCB_ACTIVATE, GwCallback(ObsEvent<&PCcVKDBeobachtenDialog::Close>), GwUD());
}

PCcVKDBeobachtenDialog::~PCcVKDBeobachtenDialog()
{
    if (GwCore* f = Core())
    {
        Detach();
        f->destroy();
    }
}

GwString PCcVKDBeobachtenDialog::RowText(int kind)
{
    GwCore* it = G_op_MenuBar ? G_op_MenuBar->HasItem(obs::ItemOfKind(kind), "SU_ONLINE") : nullptr;
    if (!it)
        return GwString("");
    std::string t = plain(it->text());
    const bool grouped = (kind >= 1 && kind <= 4) || (kind >= 7 && kind <= 10) ||
                         (kind >= 14 && kind <= 17) || (kind >= 20 && kind <= 23);
    if (grouped && it->parent())
        t = plain(it->parent()->text()) + "  " + t;
    return GwString(t.c_str());
}

void PCcVKDBeobachtenDialog::Refresh()
{
    if (!m_domain || !Core())
        return;
    m_filling = true;
    const int n = m_domain->AvailableCount();
    if (m_list && !m_rows.empty())
    {
        // as many rows as kinds; the template stays, hidden, when there are none
        while (static_cast<int>(m_rows.size()) < n)
        {
            // Copies go to the end, so a row's position stays its index in the domain's list.
            // Without the break a failed copy would loop forever, as the vector would not grow.
            GwCore* row = m_rows.front()->copy(m_list, "TB_FENSTER");
            if (!row)
                break;
            m_rows.push_back(row);
        }
        while (m_rows.size() > 1 && static_cast<int>(m_rows.size()) > n)
        {
            m_rows.back()->destroy();
            m_rows.pop_back();
        }
        // The loop runs over the rows, not the kinds: with n = 0 the template is still filled
        // once, and RowFill hides it.
        for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        {
            GwEvent e(GwCB_ROWFILL);
            e.set_value(i);
            m_list->fire(e);
        }
    }
    int visible = 0;
    for (int i = 0; i < n; ++i)
        visible += m_domain->IsWindowVisible(m_domain->AvailableKind(i));
    if (m_all && m_all->value() != (visible == n ? 1 : 0))
        m_all->set_value(visible == n ? 1 : 0, 0);
    if (m_testMode)
    {
        m_testMode->set_value(m_domain->TestMode(), 0);
        m_domain->CountOtherVisibleWindows(nullptr) > 0 ? m_testMode->enable() : m_testMode->disable();
    }
    m_filling = false;
}

int PCcVKDBeobachtenDialog::RowFill(GwCore*, GwEvent* e, const GwUD&)
{
    GwCore* row = e ? Row(static_cast<int>(e->value())) : nullptr;
    if (!row || !m_domain)
        return 1;
    if (e->value() >= m_domain->AvailableCount())
    {
        row->hide();
        return 1;
    }
    const int kind = m_domain->AvailableKind(static_cast<int>(e->value()));
    if (row->text() != RowText(kind))
        row->set_text(RowText(kind).c_str());
    const int on = m_domain->IsWindowVisible(kind);
    if (row->value() != on)
        row->set_value(on, 0);
    row->show();
    return 1;
}

int PCcVKDBeobachtenDialog::ValueChanged(GwCore* c, GwEvent*, const GwUD&)
{
    // the dialog's own settings while it fills its rows are no user's
    if (m_filling || !m_domain || !c)
        return 1;
    // Widgets are told apart by address; one that is neither special toggle nor a known row ends
    // in RowToggled without effect.
    if (c == m_all)
        AllChanged(c);
    else if (c == m_testMode)
        TestModeChanged(c);
    else
        RowToggled(c);
    return 1;
}

GwCore* PCcVKDBeobachtenDialog::Row(int r) const
{
    return r >= 0 && r < static_cast<int>(m_rows.size()) ? m_rows[r] : nullptr;
}

void PCcVKDBeobachtenDialog::RowToggled(GwCore* c)
{
    // only the row the user switched: the others stay as they are
    const auto it = std::find(m_rows.begin(), m_rows.end(), c);
    // The row's position is the index into the available kinds: the third row gives r = 2 and so
    // AvailableKind(2).
    const int r = it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
    const int kind = r >= 0 && r < m_domain->AvailableCount() ? m_domain->AvailableKind(r) : -1;
    if (kind < 0)
        return;
    if (c->value() && !m_domain->IsWindowVisible(kind))
        m_domain->OpenWindow(kind);
    else if (!c->value() && m_domain->IsWindowVisible(kind))
        m_domain->CloseWindow(kind);
    // a refused close or an open that made no window shows as it is
    Refresh();
}

void PCcVKDBeobachtenDialog::AllChanged(GwCore* c)
{
    // Read once before the loop: each OpenWindow runs UpdateMenus(1), which refreshes this dialog
    // and can reset this very toggle while only some of the windows are open.
    const bool on = c->value() != 0;
    const int n = m_domain->AvailableCount();
    for (int i = 0; i < n; ++i)
        on ? (void)m_domain->OpenWindow(m_domain->AvailableKind(i))
           : m_domain->CloseWindow(m_domain->AvailableKind(i));
    Refresh();
}

void PCcVKDBeobachtenDialog::TestModeChanged(GwCore* c)
{
    // If the user declines, the mode stays as it was and Refresh sets the toggle back.
    m_domain->SetTestMode(c->value() ? 1 : 0, 0);
    Refresh();
}

int PCcVKDBeobachtenDialog::Close(GwCore*, GwEvent*, const GwUD&)
{
    if (Core())
        Core()->hide();
    return 1;
}
