/*
 * Shows the controller's program numbers in a modal list and either hands one chosen number back
 * or deletes the selected ones on the controller. RunProgramList builds the dialog and runs it;
 * Show fills the list from the opener's array, and the handlers bound there answer the controls.
 * The array is shared with the opener in both directions: it supplies the lines, and cancel or a
 * deletion writes into it. A line's text is the only record of its number, so the numbers are read
 * back from the text.
 */
#include "ONLINE/commissioning/proglist_dlg.h"

#include <cstdlib>
#include <string>

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "ONLINE/commissioning/comm_controls.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"

namespace
{
constexpr int kOpDeleteProgram = 0x81;
constexpr int kOpAcknowledgeError = 0xC2;
constexpr int kAnswerDelete = 10;

template <int (PCcVKDProgListenDlg::*M)(GwCore*, GwEvent*, const GwUD&)>
constexpr GwCallbackFunc tramp = Trampoline<PCcVKDProgListenDlg, M>;
} // namespace

long PCcVKDProgListenDlg::DeleteTimeoutMs = 20000;

// The array is kept by pointer and written to later, so it must outlive the dialog.
PCcVKDProgListenDlg::PCcVKDProgListenDlg(const char* resourceName, GwCore* parent, int* programs, int command)
    : piProgramme(programs), iKommando(command)
{
    // without the main window (tests, a link of its own) the dialog stands alone
    Attach(gw_def_mgr()->load(parent, resourceName, 1));
    // Only the show event is bound here; the control pointers stay null until Show has looked them
    // up.
    if (Core())
        Core()->set_callback(GwCB_SHOW, GwCallback(tramp<&PCcVKDProgListenDlg::Show>), GwUD());
}

PCcVKDProgListenDlg::~PCcVKDProgListenDlg() = default;

GwString PCcVKDProgListenDlg::LineText(int program)
{
    // The number must stay at the very end, padded to two columns, because LineProgram cuts it off
    // there. Program 7 gives a line ending in "  7", program 42 one ending in " 42".
    return GwString::format(" %s %2d", OnlineText(54).c_str(), program);
}

int PCcVKDProgListenDlg::LineProgram(const GwString& line)
{
    const std::string s = line.c_str();
    if (s.size() < 2)
        return -1;
    // The last two characters hold the number for 0 to 99: from " 7" atoi skips the blank and
    // returns 7, from "42" it returns 42.
    return std::atoi(s.substr(s.size() - 2).c_str());
}

void PCcVKDProgListenDlg::BindCallbacks()
{
    for (GwCore* b : {gwCp_PB_OK, gwCp_PB_ABBRUCH, gwCp_PB_BEENDEN, gwCp_PB_LOESCHEN, gwCp_PB_HILFE})
        if (b)
            b->set_callback(GwCB_ACTIVATE, GwCallback(tramp<&PCcVKDProgListenDlg::Activate>), GwUD());
    if (gwCp_SL_PRGLIST)
    {
        gwCp_SL_PRGLIST->set_callback(GwCB_SELECT, GwCallback(tramp<&PCcVKDProgListenDlg::Select>), GwUD());
        gwCp_SL_PRGLIST->set_callback(GwCB_DEFAULT, GwCallback(tramp<&PCcVKDProgListenDlg::DefaultAction>),
                                      GwUD());
    }
    if (gwCp_TB_ALLE)
        gwCp_TB_ALLE->set_callback(GwCB_VALUE, GwCallback(tramp<&PCcVKDProgListenDlg::Value>), GwUD());
}

int PCcVKDProgListenDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* w = Core();
    if (!w)
        return 1;
    LookUpControls(w, {{&gwCp_SL_PRGLIST, "SL_PRGLIST"},
                       {&gwCp_TB_ALLE, "TB_ALLE"},
                       {&gwCp_PB_OK, "PB_OK"},
                       {&gwCp_PB_ABBRUCH, "PB_ABBRUCH"},
                       {&gwCp_PB_BEENDEN, "PB_BEENDEN"},
                       {&gwCp_PB_LOESCHEN, "PB_LOESCHEN"},
                       {&gwCp_PB_HILFE, "PB_HILFE"}});
    // Must follow the look-up, since a control whose pointer is still null is passed over and
    // would get no handler.
    BindCallbacks();
    if (gwCp_SL_PRGLIST)
    {
        // Clearing first keeps a repeated show from adding the lines twice.
        gwCp_SL_PRGLIST->delete_all_items();
        for (int i = 0; piProgramme && i < 101 && piProgramme[i] >= 0; ++i)
            gwCp_SL_PRGLIST->add_item(LineText(piProgramme[i]).c_str(), -1);
        if (gwCp_SL_PRGLIST->item_count() > 0)
        {
            gwCp_SL_PRGLIST->select_item(0, 0);
            gwCp_SL_PRGLIST->set_focus();
        }
    }
    // Called directly so that the buttons also start in the right state when the list is empty.
    Select(gwCp_SL_PRGLIST, nullptr, GwUD());
    return 1;
}

int PCcVKDProgListenDlg::Select(GwCore*, GwEvent*, const GwUD&)
{
    const int selected = gwCp_SL_PRGLIST ? gwCp_SL_PRGLIST->selected_item_count() : 0;
    for (GwCore* b : {gwCp_PB_OK, gwCp_PB_LOESCHEN})
        if (b)
            selected > 0 ? b->enable() : b->disable();
    // The toggle follows the selection: 3 of 3 lines selected gives 1, 2 of 3 gives 0. An empty
    // list gives 0 as well, because 0 of 0 fails the first test.
    if (gwCp_TB_ALLE && gwCp_SL_PRGLIST)
        gwCp_TB_ALLE->set_value(selected > 0 && selected == gwCp_SL_PRGLIST->item_count() ? 1 : 0, 0);
    return 1;
}

int PCcVKDProgListenDlg::Value(GwCore* c, GwEvent*, const GwUD&)
{
    if (!gwCp_SL_PRGLIST || c != gwCp_TB_ALLE)
        return 1;
    if (c->value())
        gwCp_SL_PRGLIST->select_all_items();
    else
        gwCp_SL_PRGLIST->deselect_all_items();
    Select(gwCp_SL_PRGLIST, nullptr, GwUD());
    return 1;
}

int PCcVKDProgListenDlg::DefaultAction(GwCore*, GwEvent*, const GwUD&)
{
    if (gwCp_PB_OK)
        Activate(gwCp_PB_OK, nullptr, GwUD());
    return 1;
}

int PCcVKDProgListenDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    GwCore* w = Core();
    if (!c || !w)
        return 1;
    if (c == gwCp_PB_OK)
    {
        // With several lines selected only the one selected_item names counts; with none iProgramm
        // keeps its value, initially -1.
        if (gwCp_SL_PRGLIST && gwCp_SL_PRGLIST->selected_item_count() > 0)
            iProgramm = LineProgram(gwCp_SL_PRGLIST->item_text(gwCp_SL_PRGLIST->selected_item()));
        w->hide();
    }
    else if (c == gwCp_PB_BEENDEN)
        w->hide();
    else if (c == gwCp_PB_LOESCHEN)
        DeleteSelected();
    else if (c == gwCp_PB_ABBRUCH)
    {
        // Cancel is signalled twice, through the result and through an array that now reads as
        // empty.
        iProgramm = -1;
        if (piProgramme)
            piProgramme[0] = -1;
        w->hide();
    }
    else if (c == gwCp_PB_HILFE)
        w->show_help(2, w->help_id().c_str());
    return 1;
}

void PCcVKDProgListenDlg::DeleteSelected()
{
    if (!gwCp_SL_PRGLIST || !piProgramme)
        return;
    const std::vector<int> rows = gwCp_SL_PRGLIST->selected_item_list();
    if (rows.empty())
        return;
    int n = 0;
    // From here on piProgramme[i] belongs to rows[i]; the deletion loop, the message text and the
    // removal of lines all rely on this pairing.
    for (int r : rows)
        piProgramme[n++] = LineProgram(gwCp_SL_PRGLIST->item_text(r));
    piProgramme[n] = -1;
    if (OnlineShowMessageText("MX_A_015", OnlineText(9), Core()) != kAnswerDelete)
        return;
    OOnline* o = G_op_Online;
    if (!o || !o->DriverLoaded())
        return;
    GwWaitObject busy;
    // Both driver timeouts are saved before they are replaced, and put back once the loop has
    // ended, also when it broke off.
    const long keptChar = o->Driver().LGETTIMEOUTCHAR();
    const long keptString = o->Driver().LGETTIMEOUTSTRING();
    o->Driver().SETTIMEOUTCHAR(DeleteTimeoutMs);
    o->Driver().SETTIMEOUTSTRING(DeleteTimeoutMs);
    // Only what the controller confirmed leaves the list; a dead line stops the deletion.
    std::vector<bool> deleted(rows.size(), false);
    bool dead = false;
    // the raw status tells whether the controller deleted the program; the box below reports
    PDCcKAchsenSteuern* domain = o->Domain();
    const int keptReports = domain ? domain->GetReportErrors() : 1;
    if (domain)
        domain->SetReportErrors(0);
    // A negative number, as LineProgram gives for a line that is too short, ends the loop early;
    // the rows from there on count as kept.
    for (std::size_t i = 0; i < rows.size() && piProgramme[i] >= 0; ++i)
    {
        long v = piProgramme[i];
        const int st = o->SendCommand(1, kOpDeleteProgram, &v, nullptr);
        // -1 means the exchange itself failed, so this row and those after it stay marked as not
        // deleted. Another nonzero status keeps just its own row and the loop goes on.
        if (st == -1)
        {
            dead = true;
            break;
        }
        deleted[i] = st == 0;
    }
    if (domain)
        domain->SetReportErrors(keptReports);
    o->Driver().SETTIMEOUTCHAR(keptChar);
    o->Driver().SETTIMEOUTSTRING(keptString);
    // Sent after the error reports and timeouts are back as they were, and left out when the line
    // is dead.
    if (!dead && o->SendCommand(1, kOpAcknowledgeError, nullptr, nullptr) == -1)
        dead = true;
    std::string gone;
    bool anyKept = false;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (!deleted[i])
        {
            anyKept = true;
            continue;
        }
        if (!gone.empty())
            gone += ", ";
        gone += std::to_string(piProgramme[i]);
    }
    // Removal runs from the last row to the first, as each removal moves the lines below it up:
    // with rows 1 and 3, taking 1 first would turn 3 into 2. This relies on the row numbers being
    // in ascending order.
    for (std::size_t i = rows.size(); i-- > 0;)
        if (deleted[i])
            gwCp_SL_PRGLIST->delete_item(rows[i]);
    // The box comes up only if something was kept, yet it lists the numbers that were deleted,
    // such as "3, 7", or "-" for none.
    if (anyKept)
        OnlineShowMessageText("MX_IBN_002", GwString(gone.empty() ? "-" : gone.c_str()), Core());
    Select(gwCp_SL_PRGLIST, nullptr, GwUD());
}

int RunProgramList(const char* resourceName, GwCore* parent, int* programs, int command)
{
    auto* d = new PCcVKDProgListenDlg(resourceName, parent, programs, command);
    GwCore* w = d->Core();
    int chosen = -1;
    if (w)
    {
        OnlineSetModal(1);
        w->go();
        OnlineSetModal(0);
        // Read before the delete below, as the number lives in the dialog object.
        chosen = d->Program();
    }
    delete d;
    // The window pointer was taken earlier because the dialog can no longer be asked for it; a
    // window that failed to load leaves the result at -1.
    if (w)
        w->destroy();
    return chosen;
}
