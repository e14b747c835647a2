/*
 * Shows the configured hardware beside the hardware found and asks the user a yes or no question
 * about it. Create looks up the controls and fills the table once, selecting the rows that differ;
 * Show sets the message, the question and the title. Activate records a yes in m_answer and hides
 * the window on either button. The selection serves purely as a highlight, so TableButton puts it
 * back from m_highlighted after a click.
 */
#include "ONLINE/link/views/konfigfehler_dlg.h"

#include <cassert>
#include <string>

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"

namespace
{
using K = GwVwKonfigFehlerDlg;
constexpr auto& activate_cb = Trampoline<K, &K::Activate>;
constexpr auto& select_cb = Trampoline<K, &K::TableSelect>;
constexpr auto& button_cb = Trampoline<K, &K::TableButton>;

// The next line of a text (without its break), taken off the front.
std::string next_line(std::string& t)
{
    // Without a break, the whole rest is the line and the text ends up empty. An empty text gives
    // an empty line, which lets the shorter of two lists run on beside the longer one.
    const std::size_t nl = t.find('\n');
    std::string line = t.substr(0, nl);
    t.erase(0, nl == std::string::npos ? t.size() : nl + 1);
    return line;
}
} // namespace

GwVwKonfigFehlerDlg::GwVwKonfigFehlerDlg(const char* resourceName, GwCore* parent)
    : GwView(GwString(resourceName ? resourceName : ""), parent)
{
    if (!Core())
    {
        // Without a parent the resource still loads as a window of its own.
        if (GwCore* c = gw_def_mgr()->load(nullptr, resourceName, 1))
            Attach(c);
    }
    if (Core())
    {
        Core()->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
        Core()->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
    }
}

GwVwKonfigFehlerDlg::~GwVwKonfigFehlerDlg() = default;

int GwVwKonfigFehlerDlg::Create(GwCore*, GwEvent*, const GwUD&)
{
    if (m_created || !Core())
        return 1;
    // Set before the controls are looked up, so a second call, from the callback or from Show,
    // neither fills the table again nor retries after a missing control.
    m_created = true;
    GwCore* w = Core();
    gwCp_PB_YES = w->child("PB_YES");
    gwCp_PB_NO = w->child("PB_NO");
    gwCp_LB_TEXT = w->child("LB_TEXT");
    gwCp_LB_FRAGE = w->child("LB_FRAGE");
    gwCp_SL_SOLL = w->child("SL_SOLL");
    gwCp_SL_IST = w->child("SL_IST");
    gwCp_STL_KONFIG = w->child("STL_KONFIG");
    assert(gwCp_PB_YES && "KonfigFehler_dlg: gwCp_PB_YES");
    assert(gwCp_PB_NO && "KonfigFehler_dlg: gwCp_PB_NO");
    assert(gwCp_LB_TEXT && "KonfigFehler_dlg: gwCp_LB_TEXT");
    assert(gwCp_LB_FRAGE && "KonfigFehler_dlg: gwCp_LB_FRAGE");
    assert(gwCp_STL_KONFIG && "KonfigFehler_dlg: gwCp_STL_KONFIG");
    // The asserts vanish in a build with NDEBUG; this check still guards the controls used below.
    if (!gwCp_PB_YES || !gwCp_PB_NO || !gwCp_STL_KONFIG)
        return 1;
    gwCp_PB_YES->set_callback(GwCB_ACTIVATE, GwCallback(activate_cb), GwUD());
    gwCp_PB_NO->set_callback(GwCB_ACTIVATE, GwCallback(activate_cb), GwUD());
    gwCp_STL_KONFIG->set_callback(GwCB_SELECT, GwCallback(select_cb), GwUD());
    gwCp_STL_KONFIG->set_callback(GwCB_BUTTON, GwCallback(button_cb), GwUD());
    // The table is editable only while it is being filled.
    gwCp_STL_KONFIG->set_editable(1);
    gwCp_STL_KONFIG->delete_all_items();
    // The std::string copies the characters before the temporary text is gone. With no online
    // object both texts are empty and only the blank row appears.
    std::string expected = G_op_Online ? G_op_Online->ConfiguredHardwareText().c_str() : "";
    std::string found = G_op_Online ? G_op_Online->FoundHardwareText().c_str() : "";
    gwCp_STL_KONFIG->add_item(" ");
    // Runs until both texts are used up. Expected lines A, B against found lines A, C, D give the
    // rows A/A, B/C and blank/D, of which the last two are selected.
    while (!expected.empty() || !found.empty())
    {
        const std::string a = next_line(expected);
        const std::string b = next_line(found);
        // The kit's table separates its columns by a tab.
        const int row = gwCp_STL_KONFIG->add_item((a + "\t" + b).c_str());
        if (a != b)
            gwCp_STL_KONFIG->select_item(row);
    }
    gwCp_STL_KONFIG->set_editable(0);
    // Taken after the loop, when all differing rows are selected.
    m_highlighted = gwCp_STL_KONFIG->selected_item_list();
    return 1;
}

GwString GwVwKonfigFehlerDlg::LayoutText(const GwString& text)
{
    std::string t = text.c_str();
    // Old breaks become spaces first, so that the ones set below decide the layout before
    // wrapping.
    for (char& ch : t)
        if (ch == '\n')
            ch = ' ';
    if (t.size() > 999)
        t.resize(999);
    // Breaks after a sentence, and after a colon that follows a 0, where the next character is
    // overwritten. "10: X. Y" becomes the lines "10:", "X." and "Y", while "12: X" keeps its
    // space. Stopping one short of the end keeps t[i + 1] inside the text.
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
    {
        if (t[i] == '.' && t[i + 1] == ' ')
            t[i + 1] = '\n';
        else if (t[i] == ':' && i > 0 && t[i - 1] == '0')
            t[i + 1] = '\n';
    }
    return OnlineWrapText(GwString(t.c_str()), 80);
}

int GwVwKonfigFehlerDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    // Covers a window shown before its create callback has run.
    if (!m_created)
        Create(nullptr, nullptr, GwUD());
    if (gwCp_LB_TEXT)
        gwCp_LB_TEXT->set_text(LayoutText(m_text));
    const GwString q = OnlineErrorText(118);
    if (gwCp_LB_FRAGE)
        gwCp_LB_FRAGE->set_text(q);
    // The question doubles as the window title; an empty one leaves the title alone.
    if (Core() && !q.is_empty())
        Core()->set_title(q.c_str());
    return 1;
}

int GwVwKonfigFehlerDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    // The test of c matters because a button that was not found is null too and would match a null
    // c. PB_NO leaves m_answer untouched.
    if (c && c == gwCp_PB_YES)
    {
        m_answer = 1;
        Core()->hide();
    }
    else if (c && c == gwCp_PB_NO)
        Core()->hide();
    return 1;
}

int GwVwKonfigFehlerDlg::TableSelect(GwCore*, GwEvent*, const GwUD&)
{
    return 0;
}

int GwVwKonfigFehlerDlg::TableButton(GwCore*, GwEvent*, const GwUD&)
{
    if (!gwCp_STL_KONFIG)
        return 1;
    // Drops whatever the click selected and marks the differing rows again, then moves the focus
    // to PB_NO.
    gwCp_STL_KONFIG->deselect_all_items();
    for (int r : m_highlighted)
        gwCp_STL_KONFIG->select_item(r);
    if (gwCp_PB_NO)
        gwCp_PB_NO->set_focus();
    return 1;
}
