// Uploads from the connected controller into the open project, the upload of a whole project,
// and the entry of the transfer commands through the project's command hook.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "framework/globals.h"
#include "hardware/pdckhardware.h"
#include "HAUPTFST/services/ladendlg.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/projekt_download.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"
#include "project/programmliste_dlg.h"
#include "project/projekt_download_cmd.h"
#include "gw/gwanswers.h"

// Receives the download ids from PrjTransferCommand. Its result does not change what the caller
// answers: a download id counts as handled either way.
int PrjDownloadCommand(PDCcKProjekt* p, int id, const GwUD& ud);

namespace
{
// The cast is unchecked, so busyWindow must hold either null or a GwVwLadenStatusDlg.
GwVwLadenStatusDlg* busy_of(PDCcKProjekt* p)
{
    return static_cast<GwVwLadenStatusDlg*>(p->busyWindow);
}
GwCore* main_core()
{
    return PMainWindowCore();
}

// The step is noted even when no busy window is open; the window text is the optional part.
void status_text(PDCcKProjekt* p, const GwString& t)
{
    PrjNoteTransferStep(t);
    if (GwVwLadenStatusDlg* b = busy_of(p))
        b->SetStatusText(t);
}

// Asks for a loaded driver, which is a different test from is_online further down.
bool connected()
{
    return G_op_Online && G_op_Online->DriverLoaded();
}

// A window the project already holds is kept. G_op_Online is used unchecked here, so callers must
// have tested it; PrjTransferCommand does so for the commands.
void open_busy(PDCcKProjekt* p)
{
    PrjNoteTransferStep(GwString());
    if (!p->busyWindow)
        p->busyWindow = G_op_Online->ShowBusyWindow(1, main_core(), 1);
}

void set_total(PDCcKProjekt* p, double end)
{
    if (GwVwLadenStatusDlg* b = busy_of(p))
    {
        b->SetGesamtRange(0, end);
        b->SetGesamtValue(0);
    }
}

// After an upload: texts by result, close (waiting after a failure), report a failure.
void closing_frame(PDCcKProjekt* p, int r)
{
    if (GwVwLadenStatusDlg* b = busy_of(p))
    {
        b->SetStandardTexts(r);
        if (r == 0)
            b->SetStatusText(PrjTransferFailureText(G_op_Online->LastCommand().status));
    }
    // The answer is stored back because open_busy decides by this pointer whether a window has to
    // be opened. The last argument is 1 after a failure, which makes the window wait.
    p->busyWindow = G_op_Online->ShowBusyWindow(0, nullptr, r == 0 ? 1 : 0);
    if (r == 0)
        G_op_Online->RepeatLastCommand(main_core());
}

// A project without hardware fails the check just like a mismatch.
int hardware_check(PDCcKProjekt* p)
{
    return p->hardware && p->hardware->CheckHardwareAgainstController(nullptr, 0, nullptr) != 0;
}

PCcVKDEditor* find_editor(PDCcKProjekt* p, int n)
{
    return p->editor && p->editor->op_EditorFenster ? p->editor->op_EditorFenster->FindEditor(n) : nullptr;
}

void put_text(PCcVKDEditor* e, const GwString& text)
{
    // Show comes before the test, so the choice between the live text control and the stored text
    // is made on the state after showing.
    e->Show(1);
    if (e->op_TextEditor)
        e->op_TextEditor->set_text(text.c_str());
    else
        e->gwsGespeicherterText = text;
    e->iSpeichernNoetig = 1; // never saved: the text came from the controller
}
} // namespace

// Does the transfer and fills the project, but neither opens nor closes the busy window;
// upload_command does that around it. The result is 1 for success and 0 for a failure, a missing
// part or an unknown id.
int PDCcKProjekt::UploadFromController(GwScrolledList* list, int id)
{
    OOnline* o = G_op_Online;
    if (!o)
        return 0;
    int r = 0;
    switch (id)
    {
    case 614:
    {
        if (!list || !editor)
            break;
        std::vector<int> numbers;
        for (int row = 0; row < list->item_count() && row < 100; ++row)
        {
            // Program numbers run from 0 to 99: "07" becomes 7, while "100" and "-1" are dropped.
            const int n = std::atoi(list->item_text(row, -1).left(29).c_str());
            if (n >= 0 && n <= 99)
                numbers.push_back(n);
        }
        PCcVKDEditor* last = nullptr;
        for (int n : numbers)
        {
            status_text(this, PPrjText(54) + " " + GwString(n));
            GwString text;
            // One failure ends the run with 0, but programs already received stay. With 3, 5 and 8
            // requested and 5 failing, 3 has its new text and 8 is never asked for.
            if (o->UploadList(n, text) != 0)
            {
                r = 0;
                break;
            }
            // An open program is overwritten in its editor. An unknown one is created first,
            // number 7 under prog_07.din in the project folder.
            PCcVKDEditor* e = find_editor(this, n);
            if (!e)
            {
                const GwString path = folder + "/" + GwString::format("prog_%02d.din", n);
                if (!editor->bNeuesProgramm(0, 1, n, " ", " ", path.c_str(), 0, 0))
                {
                    r = 0;
                    break;
                }
                // Set for a newly created program, since the project itself has gained an entry;
                // for an existing one put_text marks just the editor.
                modified = 2;
                e = find_editor(this, n);
                if (!e)
                {
                    r = 0;
                    break;
                }
            }
            put_text(e, text);
            last = e;
            r = 1;
            o->FinishBusyStep();
        }
        if (r == 1 && last && last->HasCore())
            last->Core()->set_focus();
        break;
    }
    case 615:
    {
        if (!connected() || !positionList || !positionListWindow)
            break;
        status_text(this, PPrjText(8));
        GwString text;
        // The number -1 asks for the position list instead of a program.
        if (o->UploadList(-1, text) != 0)
            break;
        // An empty list from the controller counts as success and leaves the sheet as it was.
        if (!text.is_empty())
        {
            positionListWindow->Show(1);
            positionListWindow->FillSheetFromText(text);
        }
        r = 1;
        o->FinishBusyStep();
        break;
    }
    case 616:
    {
        status_text(this, PPrjText(364));
        // Two steps are planned: the operating mode and the fieldbus. Without a fieldbus module
        // the second is finished without a transfer, so the count still comes out at two.
        set_total(this, 2);
        GwVwLadenStatusDlg* b = busy_of(this);
        if (b)
        {
            b->SetDateiRange(0, 1);
            b->SetDateiValue(0);
        }
        // The transfers answer -1 on failure. Leaving here keeps r at 0, and the fieldbus is not
        // tried.
        if (!hardware || hardware->TransferOperatingMode(1) == -1)
            break;
        o->FinishBusyStep();
        if (b)
            b->SetDateiValue(0);
        r = 1;
        if (hardware->controller && hardware->controller->FeldbusModulTyp())
        {
            status_text(this, PPrjText(363));
            if (hardware->TransferFieldbus(1) == -1)
                r = 0;
        }
        if (r)
            o->FinishBusyStep();
        break;
    }
    case 617:
    case 618:
    case 619:
    case 620:
    case 621:
    {
        status_text(this, PPrjText(4));
        set_total(this, 1);
        if (GwVwLadenStatusDlg* b = busy_of(this))
        {
            b->SetDateiRange(0, 1);
            b->SetDateiValue(0);
        }
        // Inside a whole-project upload the hardware receives 613 in place of 621; the other ids
        // pass unchanged.
        const int hid = id == 621 && uploadActive ? 613 : id;
        r = hardware ? hardware->HandleOnlineCommand(hid) : 0;
        if (r)
            o->FinishBusyStep();
        break;
    }
    default:
        break;
    }
    return r;
}

// Runs hardware, position list and programs in this order and stops at the first failure. The
// steps report through uploadOk, as the command's return value does not carry the outcome, and
// uploadActive tells them to skip their questions.
int PDCcKProjekt::UploadProject()
{
    if (!G_op_Online)
        return 0;
    // Has to start at 1, because the loop tests it before the first step.
    uploadOk = 1;
    uploadActive = 1;
    for (int id : {621, 615, 614})
    {
        if (!uploadOk)
            break;
        ControlAktiviert(id, nullptr, nullptr, GwUD());
    }
    // Taken before the flags are cleared; the commands below must no longer see an active upload.
    const int result = uploadOk ? 1 : 0;
    uploadActive = 0;
    uploadOk = 0;
    // The steps from here on also run after a failed upload, so the parts that did arrive are
    // handled the same way.
    modified = 3;
    GwEvent save(GwCB_ACTIVATE);
    ControlAktiviert(4, nullptr, &save, GwUD());
    if (editor && editor->op_EditorFenster)
        editor->op_EditorFenster->CloseAllEditors();
    // posState and posClose are optional services, so both pointers are tested before use. The
    // window is closed only when bit 0 of its state is set.
    if (positionListWindow && PPrjGetDienste().posState &&
        (PPrjGetDienste().posState(positionListWindow) & 1) && PPrjGetDienste().posClose)
        PPrjGetDienste().posClose(positionListWindow, 3513);
    return result;
}

namespace
{
// Answers 1 for an id that belongs here, even when a condition or the user stopped it. The outcome
// of a transfer travels through the busy window and, for 614 in a project upload, 615 and 621,
// through uploadOk.
int upload_command(PDCcKProjekt* p, int id)
{
    OOnline* o = G_op_Online;
    // a transfer never starts under the busy window of another
    if (OOnline::BusyFrame() && (OOnline::BusyNesting() == 0 || !p->busyWindow))
        return 1;
    GwScrolledList* list = PrjSortList();
    switch (id)
    {
    case 614:
    {
        if (!connected() || !p->editor || !p->hardware)
            return 1;
        // In a project upload the controller's own directory decides which programs are fetched;
        // otherwise the user chooses them further down.
        if (p->uploadActive)
        {
            list->delete_all_items();
            open_busy(p);
            set_total(p, 1);
            status_text(p, PPrjText(115));
            int* dir = nullptr;
            if (o->UploadDefaultList(&dir) != 0 || !dir)
            {
                p->uploadOk = 0;
                status_text(p, PrjTransferFailureText(o->LastCommand().status));
                p->busyWindow = o->ShowBusyWindow(0, nullptr, 1);
                o->RepeatLastCommand(main_core());
                return 1;
            }
            // A negative entry ends the directory, and 100 entries are the limit. The entries 3,
            // 12, -1 give the rows "03" and "12".
            for (int i = 0; i < 100 && dir[i] >= 0; ++i)
                list->add_item(GwString::format("%02d", dir[i]).c_str());
            p->busyWindow = o->ShowBusyWindow(0, nullptr, 0);
            o->RepeatLastCommand(main_core());
            // An empty directory is not a failure: nothing is transferred and uploadOk keeps the
            // value UploadProject gave it.
            if (list->item_count() > 0)
            {
                open_busy(p);
                // The window is opened a second time because the total is known only now, one step
                // for each program.
                set_total(p, list->item_count());
                const int r = p->UploadFromController(list, 614);
                p->uploadOk = r;
                closing_frame(p, r);
                p->UpdateCompileMenuItems();
            }
            return 1;
        }
        // The comparison with the controller comes before the choice, so a mismatch never gets as
        // far as the program dialog.
        if (!hardware_check(p))
            return 1;
        const bool confirmed = GwVwProgrammListeDlg::ChoosePrograms(p, list, main_core(), 3) == 1;
        if (confirmed && list->item_count() > 0)
        {
            open_busy(p);
            set_total(p, list->item_count());
            const int r = p->UploadFromController(list, 614);
            closing_frame(p, r);
            p->UpdateCompileMenuItems();
        }
        return 1;
    }
    case 615:
    {
        if (!connected() || !p->hardware || !hardware_check(p))
            return 1;
        // Here anything but OK stops the upload, whereas 621 below stops only on cancel.
        if (!p->uploadActive && PPrjMessage("MX_W_004") != kAnswerOk)
            return 1;
        open_busy(p);
        set_total(p, 1);
        const int r = p->UploadFromController(nullptr, 615);
        p->uploadOk = r;
        closing_frame(p, r);
        return 1;
    }
    case 616:
    case 617:
    case 618:
    case 619:
    case 620:
        if (!p->hardware || !hardware_check(p))
            return 1;
        open_busy(p);
        closing_frame(p, p->UploadFromController(nullptr, id));
        return 1;
    case 621:
    {
        if (!p->uploadActive && PPrjMessage("MX_I_070") == kAnswerCancel)
            return 1;
        if (!p->hardware)
            return 1;
        open_busy(p);
        const int r = p->UploadFromController(nullptr, 621);
        // The tree selection is dropped whatever the result, before the window's menu items are
        // brought up to date.
        p->SelectTreeEntry(nullptr);
        p->uploadOk = r;
        if (GwVwLadenStatusDlg* b = busy_of(p))
            b->SetStandardTexts(r);
        if (p->window)
            p->window->ManageAxisParamMenuItems();
        // Closes as closing_frame does, but without the failure's status text and with the menu
        // update placed before the closing.
        p->busyWindow = o->ShowBusyWindow(0, nullptr, r == 0 ? 1 : 0);
        if (r == 0)
            o->RepeatLastCommand(main_core());
        return 1;
    }
    default:
        return 0;
    }
}

using CommandHook = int (*)(PDCcKProjektBasis*, int, GwCore*, GwEvent*, const GwUD&);
// The command handler that was installed before hook, or null; it receives the ids hook does not
// claim.
CommandHook g_next = nullptr;

int transfer_axis(ODynQMCParameterPtrArray* set, signed char group, int axisBit, int read)
{
    // The axes count a transfer as done (1) only when the controller took or gave all of it.
    return G_op_Online && G_op_Online->DownloadAxisParameters(set, group, axisBit, read) == 0 ? 1 : 0;
}

int is_online()
{
    return G_op_Online && G_op_Online->IsOnline() ? 1 : 0;
}

int hook(PDCcKProjektBasis* p, int id, GwCore* control, GwEvent* event, const GwUD& ud)
{
    // The cast requires that the projects reaching this hook are PDCcKProjekt objects.
    if (PrjTransferCommand(static_cast<PDCcKProjekt*>(p), id, control, event, ud))
        return 1;
    return g_next ? g_next(p, id, control, event, ud) : 0;
}
} // namespace

int PrjTransferCommand(PDCcKProjekt* p, int id, GwCore*, GwEvent*, const GwUD& ud)
{
    // The ids 612 and 613 lie in neither range, so they fall through to the next handler.
    const bool download = (id >= 604 && id <= 611) || id == 2008 || id == 2510 || id == 2511;
    const bool upload = id >= 614 && id <= 621;
    if (!p || (!download && !upload))
        return 0;
    // Offline there is nothing to talk to; the main window switches online mode on first.
    if (!G_op_Online)
        return 1;
    // Lives until the return, so its scope covers the whole download or upload.
    OnlineTransferScope transfer;
    if (download)
        return PrjDownloadCommand(p, id, ud) ? 1 : 1;
    return upload_command(p, id) ? 1 : 1;
}

namespace
{
// The open project has program n when it has its editor window.
int project_has_program(int n)
{
    // The loader is asked on each call, so the answer follows a change of the open project. A
    // missing link in the chain counts as "not there".
    PDCcKProjekt* p = G_op_ProjektLader ? G_op_ProjektLader->project : nullptr;
    return p && p->editor && p->editor->op_EditorFenster && p->editor->op_EditorFenster->IsProgramOpen(n) ? 1
                                                                                                          : 0;
}
} // namespace

void PrjInstallTransferCommands()
{
    OnlineSetProjectProgramLookup(&project_has_program);
    PPrjDienste d = PPrjGetDienste();
    // Guards a repeated installation: without it g_next would become hook itself, and an unclaimed
    // id would recurse without end.
    if (d.projectCommand != &hook)
    {
        g_next = d.projectCommand;
        d.projectCommand = &hook;
    }
    // Services another part has already supplied are kept; these two fill empty slots. The changes
    // are made on a copy, so nothing takes effect before PPrjSetDienste.
    if (!d.isOnline)
        d.isOnline = &is_online;
    if (!d.transferAxis)
        d.transferAxis = &transfer_axis;
    PPrjSetDienste(d);
}
