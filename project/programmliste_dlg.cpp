/*
 * Lets the user pick program numbers and hands them on through the shared list that PrjSortList()
 * returns. The mode decides which of the two lists is live: the project's for compile and
 * download, the controller's for upload. Show fills the lists and installs the selection handlers,
 * ListSelect and Value keep the action button and the select-all toggle in step with the
 * selection, and Activate writes the chosen numbers and stores the result of the mode. A non-zero
 * result hides the dialog, and Run then returns it by way of Confirmed.
 */
#include "project/programmliste_dlg.h"

#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/services/ladendlg.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/oonline.h"
#include "framework/accelerator.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwconv.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"
#include "project/projekt_compile.h"
#include "project/projekt_download_cmd.h"
#include "gw/gwanswers.h"

namespace
{
template <int (GwVwProgrammListeDlg::*M)(GwCore*, GwEvent*, const GwUD&)>
constexpr auto tramp = Trampoline<GwVwProgrammListeDlg, M>;

// The handlers its description names; they join the main table as the program starts. Create and
// the lists' selection stay in code: the selection handler depends on the mode.
const GwFuncDesc kRows[] = {{"GwVwProgrammListeDlg::Show_CB", Trampoline<GwView, &GwView::Show>},
                            {"GwVwProgrammListeDlg::Value_CB", tramp<&GwVwProgrammListeDlg::Value>},
                            {"GwVwProgrammListeDlg::Activate_CB", tramp<&GwVwProgrammListeDlg::Activate>},
                            {nullptr, nullptr}};
// The constant exists only so that its initializer makes the call; the comma expression supplies
// the bool.
[[maybe_unused]] const bool kRowsJoined = (AddCallbackRows(MainCallbackTable, kRows), true);
} // namespace

GwVwProgrammListeDlg::GwVwProgrammListeDlg(PDCcKProjekt* project, const char* resource, GwCore* parent,
                                           int mode)
    : GwView(GwString(resource ? resource : "DF_PROGLIST"), parent), m_project(project), m_mode(mode)
{
    GwCore* core = Core();
    // Without a core the control pointers stay null, which is one reason why the other methods
    // test them before use.
    if (!core)
        return;
    m_list = FindControl("SL_PROGRAMMLISTE");
    m_qmc = FindControl("SL_PROGRAMMLISTE_QMC");
    m_all = FindControl("TB_ALLE");
    m_allQmc = FindControl("TB_ALLEQMC");
    m_action = FindControl("PB_AKTION");
    core->set_callback(GwCB_CREATE, GwCallback(tramp<&GwVwProgrammListeDlg::Create>), GwUD());
}

GwVwProgrammListeDlg::~GwVwProgrammListeDlg()
{
    DestroyCore();
}

// Returns 0 when the list control, the project or its editor window is missing; Show then installs
// no selection handler.
int GwVwProgrammListeDlg::FillProjectList()
{
    if (!m_list || !m_project || !m_project->editor || !m_project->editor->op_EditorFenster)
        return 0;
    m_project->editor->op_EditorFenster->FillProgramList(m_list, 0, 0);
    return 1;
}

// Asks the controller for its program numbers and lists them, returning 0 on failure. The list is
// emptied before the request, so a failed upload leaves it empty instead of showing rows from an
// earlier one.
int GwVwProgrammListeDlg::FillControllerList()
{
    OOnline* o = G_op_Online;
    if (!m_qmc || !o)
        return 0;
    // the directory comes under the busy window; a failure waits there for Close
    GwVwLadenStatusDlg* busy = o->ShowBusyWindow(1, Core(), 1);
    if (busy)
    {
        busy->SetGesamtRange(0.0, 1.0);
        busy->SetGesamtValue(0.0);
        busy->SetStatusText(PPrjText(115));
    }
    m_qmc->delete_all_items();
    int* dir = nullptr;
    // UploadDefaultList reports success with 0; a null directory counts as a failure as well.
    const int ok = o->UploadDefaultList(&dir) == 0 && dir ? 1 : 0;
    // The directory ends at the first negative entry, or after 100 entries. The number must lead
    // the row because chosenToSortList reads it back from there: 7 gives a row starting with "07",
    // GwAtoi makes 7 of it, and the sort list receives "07".
    if (ok)
        for (int i = 0; i < 100 && dir[i] >= 0; ++i)
            m_qmc->add_item((GwString::format("%02d ", dir[i]) + PPrjText(290) + " " + PPrjText(54) + " " +
                             GwString(dir[i]))
                                .c_str());
    if (busy)
        busy->SetStandardTexts(ok);
    o->ShowBusyWindow(0, nullptr, ok ? 0 : 1);
    if (!ok)
        o->RepeatLastCommand(nullptr);
    return ok;
}

int GwVwProgrammListeDlg::Create(GwCore*, GwEvent*, const GwUD&)
{
    if (m_mode == 1 || m_mode == 2)
    {
        if (m_qmc)
            m_qmc->set_colors("default", "default");
        if (GwCore* c = FindControl("CN_II"))
            c->set_colors("default", "col11");
    }
    else if (m_mode == 3 && m_list)
        m_list->set_colors("default", "default");
    return 1;
}

// Installed by Show in mode 3 only. It undoes the click at once and moves the focus to the
// controller's list, where the choice has to be made.
int GwVwProgrammListeDlg::ProjectListSelect(GwCore*, GwEvent*, const GwUD&)
{
    if (m_list)
        m_list->deselect_all_items();
    if (m_qmc)
        m_qmc->set_focus();
    return 1;
}

int GwVwProgrammListeDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* core = Core();
    if (!core)
        return 1;
    AcceleratorFromLabel(FindControl("PB_HILFE"), GwCB_ACTIVATE);
    AcceleratorFromLabel(FindControl("PB_BEENDEN"), GwCB_ACTIVATE);
    AcceleratorFromLabel(m_all, GwCB_KEY);
    AcceleratorFromLabel(m_allQmc, GwCB_KEY);
    // Indexed by the mode; entry 0 is a filler because the modes start at 1, so mode 3 takes text
    // 119. An empty text leaves the button's label as it was.
    static const int labels[4] = {0, 117, 118, 119};
    if (m_action && m_mode >= 1 && m_mode <= 3 && !PPrjText(labels[m_mode]).is_empty())
        m_action->set_text(PPrjText(labels[m_mode]));
    // Has to follow set_text, since the accelerator is taken from the label the button shows now.
    AcceleratorFromLabel(m_action, GwCB_ACTIVATE);
    switch (m_mode)
    {
    case 1:
    case 2:
        if (m_qmc)
        {
            m_qmc->delete_all_items();
            m_qmc->disable();
        }
        if (FillProjectList())
        {
            // Rows remembered from an earlier download are selected again, so the button can be
            // enabled right away. Otherwise it stays disabled until ListSelect finds a selection.
            const bool again = m_mode == 2 && !m_selectedRows.empty();
            if (again && m_list)
                for (int row : m_selectedRows)
                    m_list->select_item(row, 0);
            core->set_help_id(m_mode == 1 ? "HLP_DF_PROGLIST_COMPILE" : "HLP_DF_PROGLIST_DOWNLOAD");
            if (m_all)
                m_all->enable();
            if (m_list)
                m_list->set_callback(GwCB_SELECT, GwCallback(tramp<&GwVwProgrammListeDlg::ListSelect>),
                                     GwUD());
            if (m_allQmc)
                m_allQmc->disable();
            if (m_action)
                again ? m_action->enable() : m_action->disable();
        }
        break;
    case 3:
        // The controller is asked only after the project list could be filled. If either step
        // fails, no handlers are installed here and the buttons keep their state.
        if (FillProjectList() && FillControllerList())
        {
            core->set_help_id("HLP_DF_PROGLIST_UPLOAD");
            if (m_all)
                m_all->disable();
            if (m_list)
            {
                m_list->enable();
                m_list->set_callback(GwCB_SELECT, GwCallback(tramp<&GwVwProgrammListeDlg::ProjectListSelect>),
                                     GwUD());
            }
            if (m_allQmc)
                m_allQmc->enable();
            if (m_qmc)
            {
                m_qmc->set_callback(GwCB_SELECT, GwCallback(tramp<&GwVwProgrammListeDlg::ListSelect>),
                                    GwUD());
                m_qmc->set_focus();
            }
            if (m_action)
                m_action->disable();
        }
        break;
    default:
        break;
    }
    return 1;
}

// Brings the button and the toggle into line with the live list. With 5 rows, selecting 3 enables
// the button and sets the toggle to 0; selecting all 5 sets it to 1.
int GwVwProgrammListeDlg::ListSelect(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* list = m_mode == 3 ? m_qmc : m_list;
    GwCore* all = m_mode == 3 ? m_allQmc : m_all;
    if (!list)
        return 1;
    int n = list->selected_item_count();
    if (m_action)
        n > 0 ? m_action->enable() : m_action->disable();
    if (all)
        all->set_value(n < list->item_count() ? 0 : 1, 0);
    return 1;
}

// Handles both select-all toggles, each acting on its own list; other controls are ignored.
// ListSelect is called directly at the end, so the action button follows whether or not the list
// reports a selection made from code.
int GwVwProgrammListeDlg::Value(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (!c || !e)
        return 1;
    GwCore* list = c == m_all ? m_list : c == m_allQmc ? m_qmc : nullptr;
    if (!list)
        return 1;
    if (e->value() == 1)
        list->select_all_items();
    else
        list->deselect_all_items();
    return ListSelect(list, e, ud);
}

// Replaces the content of the sort list with the numbers of the selected rows and returns how many
// it then holds, or 0 when either list is missing. Two digits keep text order equal to number
// order up to 99; a plain "7" would come after "12".
int GwVwProgrammListeDlg::chosenToSortList(GwCore* list)
{
    GwScrolledList* sort = PrjSortList();
    if (!list || !sort)
        return 0;
    sort->delete_all_items();
    for (int i : list->selected_item_list())
        sort->add_item(GwString::format("%02d", GwAtoi(list->item_text(i).c_str())).c_str());
    return sort->item_count();
}

// Only collects the numbers; no compiler is started here.
int GwVwProgrammListeDlg::CompileSelected()
{
    m_selectedRows = m_list ? m_list->selected_item_list() : std::vector<int>();
    return chosenToSortList(m_list) > 0 ? 1 : 0;
}

int GwVwProgrammListeDlg::DownloadSelected()
{
    m_selectedRows = m_list ? m_list->selected_item_list() : std::vector<int>();
    if (chosenToSortList(m_list) <= 0)
        return 0;
    // saved and compiled first; the download itself is the caller's
    std::vector<int> numbers;
    // Needs no null test: chosenToSortList returned more than 0, which it cannot do without this
    // list. The numbers are copied out because saving and compiling come in between, and the list
    // is rebuilt from the copy afterwards.
    GwScrolledList* sort = PrjSortList();
    for (int i = 0; i < sort->item_count(); ++i)
        numbers.push_back(GwAtoi(sort->item_text(i).c_str()));
    // Only 1 means ready for the download. A result of 15, as when the user declines a question,
    // or any other value makes this return 0, and Activate keeps the dialog open.
    int r = ProjektDownloadPrograms(m_project, numbers, Core());
    if (r != 1)
        return 0;
    sort->delete_all_items();
    for (int n : numbers)
        sort->add_item(GwString::format("%02d", n).c_str());
    return 1;
}

int GwVwProgrammListeDlg::UploadSelected()
{
    // The remembered rows belong to the project's list; rows of the controller's list must not be
    // selected there later.
    m_selectedRows.clear();
    return chosenToSortList(m_qmc) > 0 ? 1 : 0;
}

int GwVwProgrammListeDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    GwCore* core = Core();
    if (!core || !c)
        return 1;
    GwString n = c->id();
    if (n == "PB_BEENDEN")
    {
        // All results are cleared so that Confirmed reports 0 after leaving this way, even if an
        // earlier action had set one.
        compileResult = downloadResult = uploadResult = 0;
        core->hide();
    }
    else if (n == "PB_HILFE")
        core->show_help(2, core->help_id().c_str());
    else if (n == "PB_AKTION")
    {
        if (m_mode == 1 && m_list && m_list->selected_item_count() > 0)
        {
            compileResult = CompileSelected();
            if (compileResult)
                core->hide();
        }
        else if (m_mode == 2 && m_list && m_list->selected_item_count() > 0)
        {
            downloadResult = DownloadSelected();
            if (downloadResult)
                core->hide();
            else if (m_action)
            {
                // The same selection cannot be sent again at once; the next selection change
                // enables the button through ListSelect.
                m_action->disable();
                core->set_focus();
            }
        }
        else if (m_mode == 3 && m_qmc && m_qmc->selected_item_count() > 0)
        {
            // The upload is the only mode that asks here first; any answer but OK leaves the
            // dialog open with the selection intact.
            if (PPrjMessage("MX_W_003", GwString(), 0, core) == kAnswerOk)
            {
                uploadResult = UploadSelected();
                if (uploadResult)
                    core->hide();
            }
        }
    }
    return 1;
}

int GwVwProgrammListeDlg::Run()
{
    if (!Core())
        return 0;
    Core()->go();
    return Confirmed();
}

int GwVwProgrammListeDlg::Confirmed() const
{
    switch (m_mode)
    {
    case 1:
        return compileResult;
    case 2:
        return downloadResult;
    case 3:
        return uploadResult;
    default:
        return 0;
    }
}

// Both project and list must be non-null. The dialog writes its choice to PrjSortList() and not to
// the list argument, so the caller has to pass that same list to receive the numbers.
int GwVwProgrammListeDlg::ChoosePrograms(PDCcKProjekt* project, GwScrolledList* list, GwCore* parent,
                                         int mode)
{
    list->delete_all_items();
    // Program 0 counts as named; only a negative value means that none was. With 7 the list holds
    // just "07" and no dialog opens.
    if (project->directDownloadProgram >= 0)
    {
        // the program popup names its one program: no list to choose from
        list->add_item(GwString::format("%02d", project->directDownloadProgram).c_str());
        return 1;
    }
    GwVwProgrammListeDlg dlg(project, "DF_PROGLIST", parent, mode);
    PPrjBeginModal();
    dlg.Run();
    PPrjEndModal();
    return dlg.Confirmed() == 1 ? 1 : 0;
}
