// Downloads of the project, or parts of it, to the connected controller.
#include "project/projekt_download_cmd.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "framework/globals.h"
#include "hardware/pdckhardware.h"
#include "HAUPTFST/services/ladendlg.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/projekt_download.h"
#include "ONLINE/link/thread_mgr.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"
#include "project/programmliste_dlg.h"
#include "project/projekt_compile.h"
#include "gw/gwanswers.h"

namespace
{
GwVwLadenStatusDlg* busy_of(PDCcKProjekt* p)
{
    return static_cast<GwVwLadenStatusDlg*>(p->busyWindow);
}

GwCore* main_core()
{
    return PMainWindowCore();
}

// Copies the link's last command, field by field, into the project. closing_frame works with the
// link again before it repeats the command, so the copy taken here is what restore_last puts back.
void keep_last(PDCcKProjekt* p)
{
    const OLastCommand& l = G_op_Online->LastCommand();
    p->lastCommand = {l.status, l.code, l.index, l.value, l.dvalue, l.hex};
}

// Writes the kept fields back into the link through a reference, so that RepeatLastCommand works
// on the command of the transfer itself.
void restore_last(PDCcKProjekt* p)
{
    OLastCommand& l = G_op_Online->LastCommand();
    l.status = p->lastCommand.status;
    l.code = p->lastCommand.code;
    l.index = p->lastCommand.index;
    l.value = p->lastCommand.value;
    l.dvalue = p->lastCommand.dvalue;
    l.hex = p->lastCommand.hex;
}

// The program number is read from the first nine characters of the row; atoi stops at the first
// character that is no digit, so a row beginning "12   " gives 12, and a row without a leading
// number gives 0.
int row_number(GwScrolledList* list, int row)
{
    const GwString t = list->item_text(row, -1);
    return std::atoi(t.left(9).c_str());
}

// The step is noted even when no busy window is open, because PrjTransferFailureText reads the
// noted step and not the window.
void status_text(PDCcKProjekt* p, const GwString& t)
{
    PrjNoteTransferStep(t);
    if (GwVwLadenStatusDlg* b = busy_of(p))
        b->SetStatusText(t);
}

// Empty without a position list, so callers must test the path before they treat it as a file.
GwString position_object(PDCcKProjekt* p)
{
    return p->positionList ? p->positionList->gwsObjektPfad : GwString();
}
} // namespace

namespace
{
// The text of the step last begun. open_busy clears it, status_text sets it, and the failure text
// is built from it.
GwString g_transferStep;
}

void PrjNoteTransferStep(const GwString& step)
{
    g_transferStep = step;
}

// "Transfer failed." never stands alone: the step that failed, the controller's reason and what
// the user can do about it.
GwString PrjTransferFailureText(int status)
{
    // a project that could not go down is compiled again first
    return GwVwLadenStatusDlg::FailureText(g_transferStep, status, 467);
}

// Every caller shares one list, so its rows hold only until the next command fills it. The
// fallback list is created on the first call that needs it and then kept.
GwScrolledList* PrjSortList()
{
    if (G_op_TextMgr && G_op_TextMgr->SortList())
        return static_cast<GwScrolledList*>(G_op_TextMgr->SortList());
    // Without the text service (tools, tests) a hidden list of our own does.
    static GwCore* own = gw_create(GwSCROLLEDLIST_CLASS, "SL_SORTIERLISTE", nullptr);
    return static_cast<GwScrolledList*>(own);
}

// Empty means no project, no editor window, no such program, or a program without an object path.
// The download loop treats all four alike, as a failure.
GwString PrjProgramObjectFile(PDCcKProjekt* p, int n)
{
    if (!p || !p->editor || !p->editor->op_EditorFenster)
        return GwString();
    PCcVKDEditor* e = p->editor->op_EditorFenster->FindEditor(n);
    return e ? e->gwsObjektDatei : GwString();
}

// Runs one transfer step and returns 1 on success, else 0. r starts at 0 and a case raises it only
// once its work went through, so any early break counts as a failure and still reaches the common
// tail. Mind the two conventions of the calls: DownloadList, ReinitController and
// ClearControllerPrograms give 0 for success, while ResetControllerError and HandleOnlineCommand
// give nonzero.
int PDCcKProjekt::DownloadToController(GwScrolledList* list, int id)
{
    OOnline* o = G_op_Online;
    if (!o)
        return 0;
    int r = 0;
    // Remembers whether this call suspended the polling, so that the tail resumes it only in that
    // case. A return between the two points would leave it suspended.
    const bool suspended = o->PollingManager() && OThreadManager::IsPollingActive();
    if (suspended)
        OThreadManager::SuspendPolling();
    GwVwLadenStatusDlg* busy = busy_of(this);
    switch (id)
    {
    case 604:
    case 2008:
    {
        if (!list)
            break;
        // A text coming back here is an objection: it is shown and the step ends with 0.
        const GwString t = o->ReadProgramStatusFile(list);
        if (!t.is_empty())
        {
            PPrjMessage("MX_A_017", t, 0x20020);
            break;
        }
        // A changed configuration needs the controller set up anew; otherwise clearing its
        // programs is enough. Nonzero from either ends the download before anything is sent.
        const int prep = o->IsConfigChanged() ? o->ReinitController() : o->ClearControllerPrograms();
        if (prep != 0)
        {
            status_text(this, PPrjText(110));
            break;
        }
        status_text(this, PPrjText(109));
        // The position list goes down before the programs. A missing object file only skips this
        // part, whereas a failed transfer ends the whole download.
        const GwString pos = position_object(this);
        if (!pos.is_empty() && PPrjFileExists(pos))
        {
            status_text(this, PPrjText(8));
            if (o->DownloadList(-1, pos.c_str()) != 0)
                break;
            o->FinishBusyStep();
        }
        // Calls itself for the programs with the same list. The nested run writes the kept last
        // command too, and the outer run overwrites it at its end.
        if (list->item_count() > 0 && DownloadToController(list, 605) == 0)
            break;
        status_text(this, PPrjText(4));
        if (busy)
        {
            busy->SetDateiRange(0, 1);
            busy->SetDateiValue(0);
        }
        // The hardware goes last, once the list and the programs are down. Without hardware the
        // result stays 0.
        r = hardware ? hardware->HandleOnlineCommand(604) : 0;
        if (r && busy)
        {
            busy->SetDateiValue(1);
            busy->AdvanceGesamt();
        }
        break;
    }
    case 605:
    {
        if (!list)
            break;
        if (list->item_count() == 0)
        {
            // Nothing to send counts as success.
            r = 1;
            break;
        }
        const GwString t = o->ReadProgramStatusFile(list);
        if (!t.is_empty())
        {
            PPrjMessage("MX_A_017", t, 0x20020);
            break;
        }
        // The loop stops at the first program without an object file or with a failed transfer;
        // the rows after it are not sent.
        bool all = true;
        for (int row = 0; row < list->item_count(); ++row)
        {
            const int n = row_number(list, row);
            const GwString obj = PrjProgramObjectFile(this, n);
            if (obj.is_empty())
            {
                all = false;
                break;
            }
            status_text(this, PPrjText(54) + " " + GwString(n));
            if (o->DownloadList(n, obj.c_str()) != 0)
            {
                all = false;
                break;
            }
            o->FinishBusyStep();
        }
        if (all)
        {
            // The program status is sent only after all rows went down and the controller's error
            // was reset; r ends as the result of the last call made.
            r = o->ResetControllerError();
            if (r)
                r = o->SendProgramStatus();
        }
        break;
    }
    case 606:
        status_text(this, PPrjText(8));
        // -1 stands in the place of a program number and selects the position list. The link's 0
        // for success is turned into this method's 1.
        r = o->DownloadList(-1, position_object(this).c_str()) == 0 ? 1 : 0;
        if (r)
            o->FinishBusyStep();
        break;
    case 607:
    {
        status_text(this, PPrjText(363));
        if (busy)
            busy->StartBars(2);
        // Three outcomes: -2 clears the step text and goes on as a success, -1 fails, and anything
        // else completes the download on the domain first. Missing hardware counts as -2 here but
        // fails at the operating mode below.
        const int f = hardware ? hardware->TransferFieldbus(0) : -2;
        if (f == -2)
        {
            status_text(this, GwString());
            r = 1;
        }
        else if (f == -1)
            r = 0;
        else
        {
            if (o->Domain())
                o->Domain()->CompleteDownload(nullptr, 0);
            r = 1;
        }
        if (r)
        {
            o->FinishBusyStep();
            if (busy)
                busy->SetDateiValue(0);
            status_text(this, PPrjText(364));
            // The operating mode is sent only after the fieldbus part succeeded, and 0 is its
            // success value.
            if (!hardware || hardware->TransferOperatingMode(0) != 0)
                r = 0;
        }
        if (r)
            o->FinishBusyStep();
        break;
    }
    case 608:
    case 609:
    case 610:
    case 611:
        // These four ids differ only in the number handed on to the hardware.
        status_text(this, PPrjText(4));
        if (busy)
            busy->StartBars(1);
        r = hardware ? hardware->HandleOnlineCommand(id) : 0;
        if (r)
            o->FinishBusyStep();
        break;
    default:
        break;
    }
    if (suspended)
        OThreadManager::ResumePolling();
    // Taken at the very end, so that it holds the last command of the whole step, including nested
    // runs.
    keep_last(this);
    return r;
}

namespace
{
// Clears the step first, so that a failure before the first status text does not name a step of an
// earlier transfer. A window already open is used again.
void open_busy(PDCcKProjekt* p)
{
    PrjNoteTransferStep(GwString());
    if (!p->busyWindow)
        p->busyWindow = G_op_Online->ShowBusyWindow(1, main_core(), 1);
}

// After the step: texts by result, close (waiting for the user after a failure), report.
void closing_frame(PDCcKProjekt* p, int id, int r)
{
    if (GwVwLadenStatusDlg* b = busy_of(p))
    {
        b->SetStandardTexts(r);
        // "failed" alone leaves the user nowhere: the link's last word says why
        if (r == 0)
            b->SetStatusText(PrjTransferFailureText(G_op_Online->LastCommand().status));
    }
    p->busyWindow = G_op_Online->ShowBusyWindow(0, nullptr, r == 0 ? 1 : 0);
    // Steps 605, 606 and 2008 are left out: after them an axis mismatch is not reported.
    const bool mismatchStep = id == 604 || (id >= 607 && id <= 611) || id == 2510 || id == 2511;
    if (mismatchStep && p->hardware && p->hardware->HasAxisMismatch())
        PPrjMessage("MX_I_076");
    if (id == 604 || id == 2008)
    {
        // The full downloads repeat the last command whatever the result; the other steps do so
        // only after a failure.
        restore_last(p);
        G_op_Online->RepeatLastCommand(main_core());
    }
    else if (r == 0)
    {
        // 2510 and 2511 do not pass through DownloadToController, so the project's copy would
        // still be that of an earlier transfer; the link's own last command is the right one.
        if (id != 2510 && id != 2511)
            restore_last(p);
        G_op_Online->RepeatLastCommand(main_core());
    }
}

// Gives 0 without hardware, so code behind a passed check may use p->hardware without testing it,
// as 607 does.
int hardware_check(PDCcKProjekt* p)
{
    return p->hardware && p->hardware->CheckHardwareAgainstController(nullptr, 0, nullptr) != 0;
}

// Without an editor window the shared list is emptied, otherwise rows of an earlier command would
// be sent.
void fill_program_list(PDCcKProjekt* p, GwScrolledList* list)
{
    if (p->editor && p->editor->op_EditorFenster)
        p->editor->op_EditorFenster->FillProgramList(list, 0, 0);
    else
        list->delete_all_items();
}
} // namespace

// The result tells whether the command was taken, not whether the transfer went well: refusals,
// cancelled questions and failures also give 1. Only an id without a case gives 0.
int PrjDownloadCommand(PDCcKProjekt* p, int id, const GwUD& ud)
{
    OOnline* o = G_op_Online;
    // a transfer never starts under the busy window of another
    if (!o || (OOnline::BusyFrame() && (OOnline::BusyNesting() == 0 || !p->busyWindow)))
        return 1;
    GwScrolledList* list = PrjSortList();
    switch (id)
    {
    case 604:
    case 2008:
    {
        if (!p->hardware)
            return 1;
        if (p->editor && p->editor->op_EditorFenster && p->editor->op_EditorFenster->Count() > 0)
        {
            // Changed programs are saved and compiled first; only a ready set goes on.
            std::vector<int> numbers;
            for (int i = 0; i < p->editor->op_EditorFenster->Count(); ++i)
                if (PCcVKDEditor* e = p->editor->op_EditorFenster->At(i))
                    numbers.push_back(e->iProgrammNr);
            // Anything but 1 stops here, so errors (0) and a cancelled question (15) both leave
            // the controller's programs untouched by this download.
            if (ProjektDownloadPrograms(p, numbers, main_core()) != 1)
                return 1;
        }
        if (!hardware_check(p))
            return 1;
        fill_program_list(p, list);
        const GwString pos = position_object(p);
        // a list with no object is not sent: the user hears of it before the download
        if (p->positionList && PPrjFileExists(p->positionList->gwsPfad) &&
            (pos.is_empty() || !PPrjFileExists(pos)))
            PPrjMessage("MX_I_132");
        // Two fixed steps, one for each program and one for an existing position list object:
        // three programs with a list give 2 + 3 + 1 = 6.
        const int steps = 2 + list->item_count() + (!pos.is_empty() && PPrjFileExists(pos) ? 1 : 0);
        if (!o->CheckConfigChanged())
            return 1;
        // The user is asked because a changed configuration makes the download reinitialise the
        // controller instead of only clearing its programs.
        if (o->IsConfigChanged() && PPrjMessage("MX_I_027") != kAnswerOk)
            return 1;
        open_busy(p);
        if (GwVwLadenStatusDlg* b = busy_of(p))
        {
            b->SetGesamtRange(0, steps);
            b->SetGesamtValue(0);
        }
        // 2008 runs as 604, but closing_frame gets the original id, which decides about the
        // mismatch message.
        const int r = p->DownloadToController(list, 604);
        closing_frame(p, id, r);
        return 1;
    }
    case 605:
    {
        const bool confirmed = GwVwProgrammListeDlg::ChoosePrograms(p, list, main_core(), 2) == 1;
        // The hardware check stands last, so a cancelled or empty choice does not start it.
        if (confirmed && list->item_count() > 0 && hardware_check(p))
        {
            open_busy(p);
            if (GwVwLadenStatusDlg* b = busy_of(p))
            {
                b->SetGesamtRange(0, list->item_count());
                b->SetGesamtValue(0);
            }
            const int r = p->DownloadToController(list, 605);
            closing_frame(p, 605, r);
        }
        return 1;
    }
    case 606:
    {
        if (!p->positionList || !hardware_check(p))
            return 1;
        if (p->IsEditorActive())
        {
            if (PPrjMessage("MX_I_107", PPrjText(8)) != kAnswerOk)
                return 1;
            if (PPrjGetDienste().posSave)
                PPrjGetDienste().posSave(p->positionListWindow);
        }
        // Tested after the save above, so that a list written just now is found.
        if (!PPrjFileExists(p->positionList->gwsPfad))
        {
            PPrjMessage("MX_I_050");
            return 1;
        }
        if (!PPrjFileExists(position_object(p)) && !p->positionList->Compile())
            return 1;
        open_busy(p);
        if (GwVwLadenStatusDlg* b = busy_of(p))
        {
            b->SetGesamtRange(0, 1);
            b->SetGesamtValue(0);
        }
        closing_frame(p, 606, p->DownloadToController(nullptr, 606));
        return 1;
    }
    case 607:
        if (!hardware_check(p))
            return 1;
        if (p->hardware->startProgramA == p->hardware->startProgramB)
        {
            PPrjMessage("MX_I_086");
            return 1;
        }
        if (o->Domain())
            o->Domain()->CloseDebugWindowIfOpen();
        open_busy(p);
        closing_frame(p, 607, p->DownloadToController(nullptr, 607));
        return 1;
    case 608:
    case 609:
    case 610:
    case 611:
        if (!hardware_check(p))
            return 1;
        open_busy(p);
        closing_frame(p, id, p->DownloadToController(nullptr, id));
        return 1;
    case 2510:
    case 2511:
    {
        // The item travels as a plain pointer in the command's data; the cast cannot check it, so
        // the sender must pass a PDCcKHardwareBasis.
        PDCcKHardwareBasis* item =
            ud.kind() == GwUD::POINTER ? static_cast<PDCcKHardwareBasis*>(ud.pointer()) : nullptr;
        if (!item || !hardware_check(p))
            return 1;
        open_busy(p);
        int r = 0;
        const int type = item->GetTypeId();
        // Items of other types send nothing: r stays 0 and the closing shows a failure.
        if (type >= 3509 && type <= 3512)
        {
            status_text(p, PPrjText(4));
            if (GwVwLadenStatusDlg* b = busy_of(p))
                b->StartBars(1);
            r = item->Download(-1, id == 2511 ? 1 : 0, nullptr) == 0 ? 1 : 0;
            if (id == 2510 && r == 1)
                o->ResetControllerError();
            o->FinishBusyStep();
        }
        closing_frame(p, id, r);
        return 1;
    }
    default:
        return 0;
    }
}
