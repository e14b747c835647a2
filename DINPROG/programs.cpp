/*
 * Carries a program between the editor and the clipboard as the full text of a program file,
 * builds the popup for software entries, and connects the editor and the position list to the
 * project through a table of function pointers. Copying and pasting meet in object kind 3503,
 * which one writes and the other insists on. The functions in the unnamed namespace are thin
 * adapters that forward to the editor concept, the list or its window, many of them after a null
 * test. DinProgInstallServices enters them in the table, so the project can reach them through it
 * only after that call.
 */
#include "DINPROG/programs.h"

#include <cstdio>
#include <unistd.h>

#include "DINPROG/dinfile.h"
#include "DINPROG/dintext.h"
#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/services/otextmanager.h"
#include "framework/globals.h"
#include "framework/popupmenu.h"
#include "gw/gwconv.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/projektbasis.h"
#include "framework/tedata.h"
#include "framework/commands.h"

int DinCopyProgramToClipboard(PDCcKEditor* cnpt, int number)
{
    PCcVKDEditor* e = cnpt && cnpt->op_EditorFenster ? cnpt->op_EditorFenster->FindEditor(number) : nullptr;
    if (!e)
        return 0;
    std::string text;
    // With the window shown or a save pending, the || chain stops before the file is read, so the
    // text comes from memory. A failed read ends in the same branch.
    const bool shown = e->HasCore() && e->Core()->is_visible();
    // a closed window's file goes as it is; a text still waiting for its save goes from memory
    if (shown || e->iSpeichernNoetig || !DinReadTextFile(e->gwsPfad.str(), text))
    {
        const GwString version = G_op_TextMgr ? G_op_TextMgr->VersionTexts(1) : GwString();
        // Rebuilds the file layout: header line, [PROG], one comma-separated record, then [CODE]
        // and the text. Format 1, number 12, third number 0, title A and description B give
        // "1,12,0,A,B,[VAR]".
        text = (PPrjText(53) + PPrjText(52) + version + PPrjText(51)).str() + "\n[PROG]\n" +
               std::to_string(e->iFormat) + "," + std::to_string(e->iProgrammNr) + "," +
               std::to_string(e->iDritteNr) + "," + e->gwsTitel.str() + "," + e->gwsBeschreibung.str() +
               ",[VAR]\n[CODE]\n" + e->Text().str();
    }
    // Only a file that was read and had no content gets here empty, since the rebuilt form
    // contains at least its section tags.
    if (text.empty())
        return 0;
    return PPrjCopyToClipboard(3503, text);
}

int DinCanPasteProgram(PDCcKEditor* cnpt)
{
    if (!cnpt || !cnpt->CanOpenEditor())
        return 0;
    int kind = 0;
    GwString text;
    // Fetches the whole clipboard text just to learn its kind; the text itself is dropped.
    return PPrjPasteFromClipboard(&kind, text) == 1 && kind == 3503 ? 1 : 0;
}

int DinPasteProgram(PDCcKEditor* cnpt)
{
    if (!cnpt)
        return 0;
    int kind = 0;
    GwString text;
    // The kind is tested again because the clipboard may have changed since the menu was built.
    if (PPrjPasteFromClipboard(&kind, text) != 1 || kind != 3503)
        return 0;
    GwString tmp = G_op_TextMgr ? G_op_TextMgr->TempFileName() : GwString();
    // The import takes a path, so the text has to pass through a file. Without a name from the
    // text manager, the process id keeps two running instances apart: process 4711 uses
    // paste_4711.tmp in the project folder.
    if (tmp.is_empty())
        tmp = cnpt->gwsProjektOrdner + "/paste_" + GwString((long)::getpid()) + ".tmp";
    int result = 0;
    if (DinWriteTextFile(tmp.str(), text.str()))
        result = cnpt->bNeuesProgrammEinfuegen(2, tmp.c_str()) ? 1 : 0;
    // Runs after a failed write too, so that a half-written file does not stay behind. The import
    // must be finished with the file by this point.
    PPrjDeleteFile(tmp);
    return result;
}

GwVwPopupMenu* DinSoftwareMenu(PDCcKEditor* cnpt, TEData* entry)
{
    if (!cnpt)
        return nullptr;
    if (!entry)
    {
        // A call without an entry also drops the remembered selection, so that no later command
        // finds a stale program there.
        cnpt->opTE_SelektProgramm = nullptr;
        return nullptr;
    }
    GwCore* parent = cnpt->gwCp_Parent ? cnpt->gwCp_Parent->frame() : nullptr;
    if (entry->type == 3501)
    {
        // Both entry types start from the same PM_SOFTWARE menu and remove what does not apply.
        // The folder keeps at most 2001 and 2005, each under its own condition; a program entry
        // loses exactly these two.
        auto* m = new GwVwPopupMenu(cnpt->op_Projekt, "PM_SOFTWARE", parent, 2001);
        for (int id : {2006, 2002, 2003, 2004, 2008, 2009, 2010})
            m->RemoveItem(id);
        if (!cnpt->CanOpenEditor())
            m->RemoveItem(2001);
        if (!DinCanPasteProgram(cnpt))
            m->RemoveItem(2005);
        m->RemoveItem(2007);
        return m;
    }
    if (entry->type == 3503)
    {
        auto* m = new GwVwPopupMenu(cnpt, "PM_SOFTWARE", parent, 2001);
        // Remembers which program the popup was opened on. The folder branch leaves this field as
        // it was.
        cnpt->opTE_SelektProgramm = entry;
        m->RemoveItem(2001);
        m->RemoveItem(2005);
        // "Properties" has no work behind it yet
        if (GwDynPCtMI* items = m->Items())
            items->DisableItem(2010);
        return m;
    }
    return nullptr;
}

// ---- the project's hooks ------------------------------------------------------------------------

namespace
{
PDCcKEditor* editor_create(GwCore* parent, PDCcKProjektBasis* p)
{
    return new PDCcKEditor(parent, p);
}
void editor_delete(PDCcKEditor* e)
{
    delete e;
}
int editor_insert(PDCcKEditor* e, const GwString& path, int mode)
{
    // The hook takes path before mode, the method mode before path.
    return e ? e->bNeuesProgrammEinfuegen(mode, path.c_str()) : 0;
}
void editor_sort(PDCcKEditor* e)
{
    if (e)
        e->SortProgramEntries();
}
int editor_count(PDCcKEditor* e)
{
    return e && e->op_EditorFenster ? e->op_EditorFenster->Count() : 0;
}
GwString editor_file_name(PDCcKEditor* e, int i)
{
    PCcVKDEditor* w = e && e->op_EditorFenster ? e->op_EditorFenster->At(i) : nullptr;
    // An index for which At gives no editor yields an empty string, as does a missing editor
    // window.
    return w ? w->gwsDateiname : GwString();
}
GwString editor_file_path(PDCcKEditor* e, int i)
{
    PCcVKDEditor* w = e && e->op_EditorFenster ? e->op_EditorFenster->At(i) : nullptr;
    return w ? w->gwsPfad : GwString();
}
int editor_count_modified(PDCcKEditor* e)
{
    return e && e->op_EditorFenster ? e->op_EditorFenster->CountModifiedEditors() : 0;
}
void editor_save_all(PDCcKEditor* e)
{
    if (e && e->op_EditorFenster)
        e->op_EditorFenster->SaveAllModified();
}
int editor_write_vanished(PDCcKEditor* e, GwString& unwritten)
{
    return e && e->op_EditorFenster ? e->op_EditorFenster->WriteVanishedFiles(unwritten) : 0;
}
void editor_discard_all(PDCcKEditor* e)
{
    if (e && e->op_EditorFenster)
        e->op_EditorFenster->DiscardAll();
}
int editor_close_all(PDCcKEditor* e)
{
    // Without an editor window the answer is 6, not the 0 that the counting hooks give.
    return e && e->op_EditorFenster ? e->op_EditorFenster->CloseAllEditors() : 6;
}
void editor_delete_objects(PDCcKEditor* e)
{
    if (e)
        e->DeleteObjectFiles(1, 0);
}
int editor_can_open(PDCcKEditor* e)
{
    return e ? e->CanOpenEditor() : 0;
}
int editor_can_paste(PDCcKEditor* e)
{
    return DinCanPasteProgram(e);
}
GwVwPopupMenu* editor_popup(PDCcKEditor* e, TEData* d)
{
    return DinSoftwareMenu(e, d);
}
void editor_command(PDCcKEditor* e, int id, GwCore* c, GwEvent* ev, TEData* d)
{
    if (!e)
        return;
    // Only these two menu commands are translated, to 210 and 216; every other id is passed on
    // unchanged.
    if (id == kCmdSwNew)
        id = 210;
    else if (id == kCmdSwPaste)
        id = 216;
    e->ExternControlAktiviert(id, c, ev, GwUD(d));
}

PDCcKPositionsListeQMC400* pos_create(const GwString& path, PDCcKProjektBasis* p, unsigned char flag)
{
    return new PDCcKPositionsListeQMC400(path.c_str(), p, flag);
}
PCcVKPositionsListeQMC400* pos_window_create(PDCcKPositionsListeQMC400* l, GwCore* parent)
{
    return new PCcVKPositionsListeQMC400(l, parent);
}
void pos_delete(PDCcKPositionsListeQMC400* l, PCcVKPositionsListeQMC400* w)
{
    // The window goes first because it holds a pointer to the list in op_Konzept.
    delete w;
    delete l;
}
int pos_state(PCcVKPositionsListeQMC400* w)
{
    // The state is 0 for a window that is absent or not visible, 1 for a visible one and 3 for a
    // visible one with changes. Changes in a hidden window are therefore not reported here.
    if (!w || !w->HasCore() || !w->Core()->is_visible())
        return 0;
    return w->iGeaendert ? 3 : 1;
}
void pos_save(PCcVKPositionsListeQMC400* w)
{
    if (w)
        w->Save(0, nullptr);
}
void pos_write_new(PCcVKPositionsListeQMC400* w)
{
    if (w)
        w->Save(2, nullptr);
}
void pos_close(PCcVKPositionsListeQMC400* w, int reason)
{
    if (!w || !w->HasCore())
        return;
    // Closes the window through its own event handler with a made-up close event. The event lives
    // on the stack, so it is valid only during the call; the reason travels as user data.
    GwEvent ev(GwCB_CLOSE);
    w->Close(w->Core(), &ev, GwUDInt(reason));
}
GwString pos_path(PDCcKPositionsListeQMC400* l)
{
    return l ? l->gwsPfad : GwString();
}
void pos_set_entry(PCcVKPositionsListeQMC400* w, TEData* d)
{
    if (w)
        w->opTE_Data = d;
}
GwVwPopupMenu* pos_popup(PDCcKPositionsListeQMC400* l, TEData* d)
{
    return l ? l->PopupMenu(d) : nullptr;
}
} // namespace

void DinProgInstallServices()
{
    // Starts from the table already installed and overwrites only the entries below, so hooks set
    // elsewhere survive. Nothing takes effect until the changed copy is handed back at the end.
    PPrjDienste d = PPrjGetDienste();
    d.editorCreate = editor_create;
    d.editorDelete = editor_delete;
    d.editorInsertProgram = editor_insert;
    d.editorSortEntries = editor_sort;
    d.editorCount = editor_count;
    d.editorFileName = editor_file_name;
    d.editorFilePath = editor_file_path;
    d.editorCountModified = editor_count_modified;
    d.editorSaveAllModified = editor_save_all;
    d.editorWriteVanished = editor_write_vanished;
    d.editorDiscardAll = editor_discard_all;
    d.editorCloseAll = editor_close_all;
    d.editorDeleteObjectFiles = editor_delete_objects;
    d.editorCanOpen = editor_can_open;
    d.editorCanPaste = editor_can_paste;
    d.editorPopup = editor_popup;
    d.editorCommand = editor_command;
    d.posCreate = pos_create;
    d.posWindowCreate = pos_window_create;
    d.posDelete = pos_delete;
    d.posState = pos_state;
    d.posSave = pos_save;
    d.posWriteNew = pos_write_new;
    d.posClose = pos_close;
    d.posFilePath = pos_path;
    d.posSetEntry = pos_set_entry;
    d.posPopup = pos_popup;
    PPrjSetDienste(d);
}
