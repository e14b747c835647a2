// Program management: the open-editor collection and the commands of the project's programs.
#include "DINPROG/editor.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "DINPROG/dinsyntax.h"
#include "DINPROG/dintext.h"
#include "DINPROG/poslistwnd.h"
#include "DINPROG/renumber.h"
#include "DINPROG/programs.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/popupmenu.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "gw/gwconv.h"
#include "gw/gwrcmgr.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/projektbasis.h"
#include "framework/tedata.h"
#include "DINPROG/editor_p.h"
#include "gw/gwanswers.h"
#include "framework/commands.h"

namespace
{
struct MenuRow
{
    const char* submenu;
    const char* item;
    int id;
    int help;
};
// SetEditorMenus adds these rows in state 2 and removes them in state 3, so a new row is also
// taken out again without further code.
const MenuRow kMenuRows[] = {
    {"SU_DATEI", "MI_DRUCKEN_PROGRAMM", 17, 162},
    {kDinMenu, "MI_RUECKGAENGIG", 201, 163},
    {kDinMenu, "MI_EINFUEGEN", 204, 164},
    {kDinMenu, "MI_AUSSCHNEIDEN", 202, 165},
    {kDinMenu, "MI_SUCHEN", 207, 166},
    {kDinMenu, "MI_ERSETZEN", 208, 167},
    {kDinMenu, "MI_SUCHE_WIEDERHOLEN", 215, 192},
    {kDinMenu, "MI_KOPIEREN", 203, 168},
    {kDinMenu, "MI_LOESCHEN", 205, 169},
    {kDinMenu, "MI_ALLES_MARKIEREN", 206, 170},
    {kDinMenu, "MI_NUMMERIEREN", 219, 181},
    {kDinMenu, "MI_PRG_NUMMERIEREN", 220, 181},
    {kDinMenu, "MI_KONFIGURIEREN", 212, 182},
    {"SU_UEBERSETZEN", "MI_SYNTAX_CHECK", 501, 183},
    {"SU_UEBERSETZEN", "MI_AKT_PROGRAMM_UEBERSETZEN", 502, 184},
};

// True only with an online link that has a domain whose m_noContinuousRun is 0. Without a link
// nothing can be running, so the transfer commands are not held back by it.
bool debuggerRunsContinuously()
{
    PDCcKAchsenSteuern* d = G_op_Online ? G_op_Online->Domain() : nullptr;
    return d && d->m_noContinuousRun == 0;
}

// The program number is read from the entry's name. -1 stands for no entry, and callers that may
// have none test for a negative number.
int entry_number(TEData* d)
{
    return d ? GwAtoi(d->name.c_str()) : -1;
}

// The program list goes into the project file at once; when it cannot, the user hears of it and
// the project stays changed, so that a later save writes it.
void writeProgramList(PDCcKProjektBasis* project)
{
    if (project->WriteProjectFile(0, nullptr, 1))
        return;
    project->SetModified(2);
    PPrjMessage("MX_I_043", PPrjText(10));
}
} // namespace

// Both texts are kept even when no editor is active, since kCmdFindNext reads them later. The menu
// item is only enabled here; an empty search text does not disable it.
void PDCcKEditor::SetSearchTexts(GwString search, GwString replace)
{
    gwsSuchText = search;
    gwsErsetzText = replace;
    // with a search to repeat, Find next of the active editor has something to do
    if (G_op_MenuBar && op_AktivesEditorFenster && !gwsSuchText.is_empty())
        G_op_MenuBar->EnableItem("MI_SUCHE_WIEDERHOLEN", kDinMenu);
}

// ---- collection ---------------------------------------------------------------------------------

GwDAREditorFenster::~GwDAREditorFenster()
{
    // The collection owns its editors: they are deleted here or in DeleteProgram, so other
    // pointers to them must not be kept beyond that.
    for (PCcVKDEditor* e : m_list)
        delete e;
}

// Gives the first editor with the number, or null. Numbers therefore have to be unique: a second
// editor with the same number would not be reached by the methods that look it up here.
PCcVKDEditor* GwDAREditorFenster::FindEditor(int number) const
{
    for (PCcVKDEditor* e : m_list)
        if (e->iProgrammNr == number)
            return e;
    return nullptr;
}

// A program has an editor object from its creation on, but the window may be missing until it is
// first shown. The second HasCore test catches a window that could not be made; that and an
// unknown number give 0.
int GwDAREditorFenster::ShowEditor(int number)
{
    PCcVKDEditor* e = FindEditor(number);
    if (!e)
        return 0;
    if (!e->HasCore())
        e->CreateEditorWindow(e->Parent());
    if (!e->HasCore())
        return 0;
    GwCore* f = e->Core();
    if (f->is_visible() && f->is_iconic())
        f->deiconify();
    else
        f->show();
    // the program opened is the one the menus and the save button work on, even when it stood
    // behind another editor
    f->activate();
    return 1;
}

// Closes the window, deletes the program and object files and then the editor itself. 0 means that
// no program has this number and nothing was touched.
int GwDAREditorFenster::DeleteProgram(int number)
{
    auto it = std::find_if(m_list.begin(), m_list.end(),
                           [number](PCcVKDEditor* e) { return e->iProgrammNr == number; });
    if (it == m_list.end())
        return 0;
    PCcVKDEditor* e = *it;
    if (e->HasCore() && e->Core()->is_visible())
    {
        // The window is closed while the editor still exists, with the same value that DiscardAll
        // passes.
        GwEvent ev(GwCB_CLOSE);
        e->OnClose(e->Core(), &ev, GwUDInt(3514));
    }
    PPrjDeleteFile(e->gwsPfad);
    PPrjDeleteFile(e->gwsObjektDatei);
    // The program management holds a plain pointer to the active editor. It has to be cleared
    // before the delete below, or the next menu command would work on a freed object.
    if (e->Program() && e->Program()->op_AktivesEditorFenster == e)
        e->Program()->op_AktivesEditorFenster = nullptr;
    // The iterator comes from the search at the start, so nothing called in between may add to or
    // remove from m_list.
    m_list.erase(it);
    delete e;
    return 1;
}

// With all set, number is ignored. The result counts the editors handled, not the files that were
// really there.
int GwDAREditorFenster::DeleteObjectFiles(int all, int number)
{
    int n = 0;
    for (PCcVKDEditor* e : m_list)
        if (all || e->iProgrammNr == number)
        {
            e->DeleteFile(2, nullptr);
            ++n;
        }
    return n;
}

void GwDAREditorFenster::ClearLineMarkers()
{
    for (PCcVKDEditor* e : m_list)
        e->ClearLineMark();
}

namespace
{
// HasCore comes first, because an editor without a window has no core to ask. RestoreAll looks for
// iconified windows among the shown ones, so such a window has to count as shown too.
bool shownEditor(PCcVKDEditor* e)
{
    return e->HasCore() && e->Core()->is_visible();
}
} // namespace

int GwDAREditorFenster::CountShownEditors() const
{
    int n = 0;
    for (PCcVKDEditor* e : m_list)
        n += shownEditor(e);
    return n;
}

// Saved means that a shown window has no pending change and that the file is on disk. An unknown
// number counts as not saved.
int GwDAREditorFenster::IsProgramSaved(int number) const
{
    PCcVKDEditor* e = FindEditor(number);
    if (!e)
        return 0;
    if (shownEditor(e) && e->NeedsSaving())
        return 0;
    return DinFileExists(e->gwsPfad.str()) ? 1 : 0;
}

// With a list its rows decide, otherwise the whole collection. A row has to start with the program
// number, as FillProgramList writes it: "07,Title,prog_07.din" stands for program 7. A row whose
// number no program has counts as unsaved.
int GwDAREditorFenster::CountUnsavedPrograms(GwCore* list) const
{
    int n = 0;
    if (list)
    {
        for (int i = 0; i < list->item_count(); ++i)
            n += !IsProgramSaved(GwAtoi(list->item_text(i).c_str()));
        return n;
    }
    for (PCcVKDEditor* e : m_list)
        n += !IsProgramSaved(e->iProgrammNr);
    return n;
}

int GwDAREditorFenster::ProgramFileExists(int number) const
{
    PCcVKDEditor* e = FindEditor(number);
    return e && DinFileExists(e->gwsPfad.str()) ? 1 : 0;
}

// 1 when the program is saved and compiled. Otherwise 0 with the first reason found: -4 a shown
// window has unsaved changes, -6 the program file is missing, -5 the object file is missing. An
// unknown number gives 0 and leaves code as it was, so a caller that reads code sets it
// beforehand.
int GwDAREditorFenster::CheckProgramFiles(int number, int* code) const
{
    PCcVKDEditor* e = FindEditor(number);
    if (!e)
        return 0;
    int c = 0;
    if (shownEditor(e) && e->NeedsSaving())
        c = -4;
    else if (!DinFileExists(e->gwsPfad.str()))
        c = -6;
    else if (!DinFileExists(e->gwsObjektDatei.str()))
        c = -5;
    if (c == 0)
        return 1;
    if (code)
        *code = c;
    return 0;
}

// Counts the programs that fail the check. A null array or a count below 1 means the whole
// collection, so an empty selection is not the same as checking nothing.
int GwDAREditorFenster::CheckAllProgramFiles(const int* numbers, int count) const
{
    int failed = 0;
    int code = 0;
    if (!numbers || count < 1)
    {
        for (PCcVKDEditor* e : m_list)
            failed += !CheckProgramFiles(e->iProgrammNr, &code);
        return failed;
    }
    for (int i = 0; i < count; ++i)
        failed += !CheckProgramFiles(numbers[i], &code);
    return failed;
}

int GwDAREditorFenster::CountModifiedEditors() const
{
    int n = 0;
    for (PCcVKDEditor* e : m_list)
        n += shownEditor(e) && e->NeedsSaving();
    return n;
}

// Tries every modified editor even after one has failed. The result is 1 only when each save
// cleared iSpeichernNoetig; with nothing to save it is 1 as well.
int GwDAREditorFenster::SaveAllModified()
{
    int ok = 1;
    for (PCcVKDEditor* e : m_list)
        if (shownEditor(e) && e->NeedsSaving())
        {
            e->Speichern(0, nullptr);
            ok &= e->iSpeichernNoetig ? 0 : 1;
        }
    return ok;
}

// Writes program files again that were on disk and have disappeared since. Editors without the
// file mark, without a path or with the file still in place are passed over. The result counts the
// files that could not be brought back, and their names are added to unwritten, each on its own
// line.
int GwDAREditorFenster::WriteVanishedFiles(GwString& unwritten)
{
    int failed = 0;
    for (PCcVKDEditor* e : m_list)
    {
        if (!e->iDateiVorhanden || e->gwsPfad.is_empty() || PPrjFileExists(e->gwsPfad))
            continue;
        // the text of a window that was filled, a save still pending, or the last text read
        const bool held = (e->op_TextEditor && e->m_textLoaded) || e->iSpeichernNoetig || e->m_textKnown;
        if (held)
            e->Speichern(0, nullptr);
        // Success is judged by looking for the file again. An editor that holds no text is not
        // saved at all, since that would put an empty program in place of the lost one, and it
        // counts as failed.
        if (!held || !PPrjFileExists(e->gwsPfad))
        {
            ++failed;
            unwritten += "\n" + e->gwsDateiname;
        }
    }
    return failed;
}

// One question covers all modified programs; any answer but OK leaves the windows open and returns
// kAnswerCancel. In the other case the result is 6, as from AskAboutModified.
int GwDAREditorFenster::CloseAllEditors()
{
    const int n = CountModifiedEditors();
    if (n > 0)
    {
        if (PPrjMessage("MX_A_020", GwString(n)) != kAnswerOk)
            return kAnswerCancel;
        SaveAllModified();
    }
    // OnClose runs inside the loop over m_list, so closing a window must not take its editor out
    // of the collection. The editor stays and ShowEditor can open it again.
    for (PCcVKDEditor* e : m_list)
        if (shownEditor(e))
        {
            GwEvent ev(GwCB_CLOSE);
            e->OnClose(e->Core(), &ev, GwUDInt(3513));
        }
    return 6;
}

void GwDAREditorFenster::DiscardAll()
{
    for (PCcVKDEditor* e : m_list)
        if (shownEditor(e))
        {
            GwEvent ev(GwCB_CLOSE);
            e->OnClose(e->Core(), &ev, GwUDInt(3514));
        }
}

int GwDAREditorFenster::AskAboutModified()
{
    // every answer is collected first, so that a cancel at the last program discards nothing
    std::vector<PCcVKDEditor*> save;
    for (PCcVKDEditor* e : m_list)
        if (shownEditor(e) && e->NeedsSaving())
        {
            const int a = PPrjMessage("MX_I_010", PPrjText(54) + " " + GwString(e->iProgrammNr), 0x34200);
            // Yes puts the program on the save list and No passes over it. Any other answer ends
            // the whole question as a cancel, before a single file was written.
            if (a == kAnswerYes2)
                save.push_back(e);
            else if (a != kAnswerNo2)
                return kAnswerCancel;
        }
    for (PCcVKDEditor* e : save)
        e->Speichern(0, e->gwsPfad.c_str());
    return 6;
}

void GwDAREditorFenster::IconifyAll()
{
    for (PCcVKDEditor* e : m_list)
        if (shownEditor(e))
            e->Core()->iconify();
}

void GwDAREditorFenster::RestoreAll()
{
    for (PCcVKDEditor* e : m_list)
        if (shownEditor(e) && e->Core()->is_iconic())
            e->Core()->deiconify();
}

// Fills the list with one row per program in order of number. With keep set the rows are added
// behind those already there. The result counts the rows the list accepted.
int GwDAREditorFenster::FillProgramList(GwCore* list, int form, int keep) const
{
    if (!list)
        return 0;
    if (!keep)
        list->delete_all_items();
    // A copy is sorted, so the order of the collection itself does not change.
    std::vector<PCcVKDEditor*> sorted(m_list.begin(), m_list.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PCcVKDEditor* a, const PCcVKDEditor* b)
                     { return a->iProgrammNr < b->iProgrammNr; });
    int rows = 0;
    for (const PCcVKDEditor* e : sorted)
    {
        // DinProgramFileText writes an empty title as one blank, so the title is stripped before
        // the test and a blank one shows as "-".
        GwString title = e->gwsTitel.stripped();
        if (title.is_empty())
            title = "-";
        // Both forms begin with the number in two digits, which CountUnsavedPrograms reads back.
        // Program 7 titled "Ring" gives "07,Ring,prog_07.din" in the comma form.
        const GwString row = form == 0
                                 ? GwString::format("%02d ", e->iProgrammNr) + PPrjText(290) + " " + title
                                 : GwString::format("%02d,", e->iProgrammNr) + title + "," + e->gwsDateiname;
        if (list->add_item(row.c_str()) >= 0)
            ++rows;
    }
    return rows;
}

// All or nothing: three programs with max 2 give 0, although the first two numbers are already in
// the array. An empty collection gives 0 too, so 0 means that the array is not to be used.
int GwDAREditorFenster::GetProgramNumbers(int* numbers, int max) const
{
    if (!numbers)
        return 0;
    int n = 0;
    for (PCcVKDEditor* e : m_list)
    {
        if (n >= max)
            return 0;
        numbers[n++] = e->iProgrammNr;
    }
    return n;
}

// ---- program management -------------------------------------------------------------------------

PDCcKEditor::PDCcKEditor(GwCore* parent, PDCcKProjektBasis* project)
    : PDCcKorvan(7181, nullptr), gwCp_Parent(parent), op_Projekt(project)
{
    if (project)
        gwsProjektOrdner = project->folder;
    op_EditorFenster = new GwDAREditorFenster;
    // The menu rows belong to this object from here on; the destructor removes them with state 3.
    SetEditorMenus(2);
}

PDCcKEditor::~PDCcKEditor()
{
    delete op_EditorFenster;
    // The methods here take a null collection as having no programs, so the pointer must not stay
    // behind the deleted object.
    op_EditorFenster = nullptr;
    SetEditorMenus(3);
}

// Adds the '/' only where it is missing: folder "/p" or "/p/" and number 7 give "/p/prog_07.din".
// An empty folder gives the bare file name.
GwString PDCcKEditor::ProgramPath(int number) const
{
    std::string folder = gwsProjektOrdner.str();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + DinProgramFileName(number);
}

// The limit of 100 matches the numbers 0 to 99 that FreeProgramNumber hands out.
int PDCcKEditor::CanOpenEditor() const
{
    return op_EditorFenster && op_EditorFenster->Count() >= 100 ? 0 : 1;
}

// Puts the programs' tree entries into the order of their numbers by hanging each one in again.
// Programs 12, 3 and 7 end up as 3 at place 1, 7 at place 2 and 12 at place 3. Editors without a
// tree entry are left out, and 0 means there was nothing to sort.
int PDCcKEditor::SortProgramEntries()
{
    if (!op_Projekt || !op_EditorFenster)
        return 0;
    GwTreeEntry* folder = op_Projekt->SoftwareFolderEntry();
    if (!folder)
        return 0;
    std::vector<PCcVKDEditor*> programs;
    for (int i = 0; i < op_EditorFenster->Count(); ++i)
        if (PCcVKDEditor* e = op_EditorFenster->At(i); e->opTE_Programm && e->opTE_Programm->entry)
            programs.push_back(e);
    if (programs.empty())
        return 0;
    std::stable_sort(programs.begin(), programs.end(),
                     [](PCcVKDEditor* a, PCcVKDEditor* b) { return a->iProgrammNr < b->iProgrammNr; });
    // the position list's entry stays first
    long pos = 1;
    for (PCcVKDEditor* e : programs)
    {
        GwTreeEntry* entry = e->opTE_Programm->entry;
        // An entry already in the folder is taken out before it is added at its new place;
        // otherwise it would be added to a parent it already hangs under.
        if (entry->parent() == folder)
            folder->loose_child(entry);
        folder->add_child(entry, pos++);
    }
    return 1;
}

// Gives the lowest number from 0 to 99 that is not taken: with 0, 1 and 3 in use it is 2. -1 means
// that all hundred are taken, and callers have to expect it.
int PDCcKEditor::FreeProgramNumber() const
{
    for (int n = 0; n < 100; ++n)
        if (!op_EditorFenster || !op_EditorFenster->IsProgramOpen(n))
            return n;
    return -1;
}

int PDCcKEditor::DeleteObjectFiles(int all, int number)
{
    return op_EditorFenster ? op_EditorFenster->DeleteObjectFiles(all, number) : 0;
}

// Line marks are cleared in all editors first, so a mark from an earlier position does not stay in
// another program. This happens even when the program is unknown and the result is 0.
int PDCcKEditor::ShowProgramPosition(int program, int line, int column)
{
    if (!op_EditorFenster)
        return 0;
    op_EditorFenster->ClearLineMarkers();
    PCcVKDEditor* e = op_EditorFenster->FindEditor(program);
    return e ? e->GotoPosition(line, column) : 0;
}

// State 0 takes over the save and close items of the file menu, 1 gives them back, 2 and 3 add and
// remove the rows of kMenuRows, and 4 sets the window items by whether an editor is shown. Other
// states and a missing menu bar do nothing.
void PDCcKEditor::SetEditorMenus(int state)
{
    PCtMenuBar* mb = G_op_MenuBar;
    if (!mb)
        return;
    switch (state)
    {
    case 0:
        for (const char* it : {"MI_SPEICHERN", "MI_SPEICHERN_UNTER", "MI_SCHLIESSEN"})
        {
            mb->SetItemOwner(it, this, "SU_DATEI");
            mb->EnableItem(it, "SU_DATEI");
        }
        // Whether printing is possible is asked only here, so a change in the project shows in the
        // menu at the next state 0.
        if (op_Projekt && op_Projekt->CanPrint())
            mb->EnableItem("MI_DRUCKEN_PROGRAMM", "SU_DATEI");
        else
            mb->DisableItem("MI_DRUCKEN_PROGRAMM", "SU_DATEI");
        break;
    case 1:
        for (const char* it : {"MI_SPEICHERN", "MI_SPEICHERN_UNTER", "MI_SCHLIESSEN"})
        {
            mb->SetItemOwner(it, nullptr, "SU_DATEI");
            mb->DisableItem(it, "SU_DATEI");
        }
        mb->DisableItem("MI_DRUCKEN_PROGRAMM", "SU_DATEI");
        break;
    case 2:
        for (const MenuRow& r : kMenuRows)
            mb->AddItem(this, r.item, r.submenu, 0, r.id, r.help);
        break;
    case 3:
        for (const MenuRow& r : kMenuRows)
        {
            mb->DisableItem(r.item, r.submenu);
            mb->RemoveItem(r.item, r.submenu);
        }
        break;
    case 4:
    {
        bool any = op_EditorFenster && op_EditorFenster->CountShownEditors() > 0;
        for (const char* it : {"MI_EDITOR_SCHLIESSEN", "MI_EDITOR_SYMBOLE", "MI_EDITOR_WIEDERHERSTELLEN"})
        {
            if (any)
                mb->EnableItem(it, "SU_FENSTER");
            else
                mb->DisableItem(it, "SU_FENSTER");
        }
        break;
    }
    default:
        break;
    }
}

// State 0 makes this object the owner of the save button and 1 releases it with a null owner;
// other values change nothing.
void PDCcKEditor::SetSaveButtonState(int state)
{
    PCtToolBar* tb = G_op_ToolBar;
    if (!tb)
        return;
    if (state == 0 || state == 1)
        tb->HandButton("TBT_SPEICHERN", state == 0 ? this : nullptr);
}

// The result lands in m_rec, from which bNeuesProgrammEinfuegen takes number, title and path. The
// next read overwrites it.
int PDCcKEditor::ReadProgramHeader(GwString path)
{
    return DinReadProgramHeader(path.str(), m_rec);
}

// Creates the editor of one program and adds it to the collection and the tree. Only format 1 with
// mode 0 or 1 creates anything: mode 2 returns 0 silently, other modes are reported first. With
// fileExists 0 the program is also written to disk. The result is that of CreateTreeEntry.
int PDCcKEditor::bNeuesProgramm(int mode, int format, int number, const char* title, const char* description,
                                const char* path, int third, int fileExists)
{
    if (!op_EditorFenster || !gwCp_Parent)
        return 0;
    if (mode == 2)
        return 0;
    if (mode != 0 && mode != 1)
    {
        PPrjBadCase(mode, "PDCcKEditor::bNeuesProgramm");
        return 0;
    }
    if (format != 1)
        return 0;
    auto* e = new PCcVKDDinEditor(this, format, number, title, description, path, third, gwCp_Parent,
                                  op_Projekt, fileExists);
    // Hands the new editor to the caller. Mode 0 leaves it set, so that bNeuesProgrammEinfuegen
    // can show the window and then clear it; mode 1 clears it at the end of this method.
    op_NeuesEditorFenster = e;
    op_EditorFenster->Append(e);
    int result = e->CreateTreeEntry();
    if (!fileExists)
    {
        // The file is written before the text manager hears of its path. In mode 1 an object file
        // under this number is deleted afterwards, so that none from an earlier program is taken
        // for the compiled form of the new text.
        e->Speichern(mode == 0 ? 3 : 4, nullptr);
        if (G_op_TextMgr)
            G_op_TextMgr->AddNewProgram(path ? path : "");
        if (mode == 1)
            DeleteObjectFiles(0, number);
    }
    if (mode == 1)
        op_NeuesEditorFenster = nullptr;
    return result;
}

// Mode 0 asks for a new program in the dialog, 1 takes in a program file where it stands, 2
// imports a file under a path of the project. 0 comes from a cancelled dialog or a failed
// creation; an unreadable file still gives 1, so 1 alone does not prove that a program was added.
int PDCcKEditor::bNeuesProgrammEinfuegen(int mode, const char* path)
{
    switch (mode)
    {
    case 0:
    {
        GwVwProgrammInfoDlg dlg(this, gwCp_Parent ? gwCp_Parent->frame() : nullptr, nullptr, nullptr, 0);
        if (!dlg.HasCore())
            return 1;
        int r = dlg.Run();
        if (r == kAnswerCancel)
            return 0;
        if (r == 6)
            SortProgramEntries();
        // Nothing is created directly in this case: when op_NeuesEditorFenster is set after the
        // dialog, it is the editor to show, and it is cleared so that a later call does not show
        // it again.
        if (r == 6 && op_NeuesEditorFenster)
        {
            op_EditorFenster->ShowEditor(op_NeuesEditorFenster->iProgrammNr);
            op_NeuesEditorFenster = nullptr;
        }
        return 1;
    }
    case 1:
    {
        if (ReadProgramHeader(path ? path : "") != 1)
            return 1;
        // The last argument says that the file exists, so nothing is written and the program keeps
        // the path it was read from.
        int r = bNeuesProgramm(0, m_rec.format, m_rec.number, m_rec.title.c_str(), m_rec.description.c_str(),
                               m_rec.file.c_str(), m_rec.third, 1);
        op_NeuesEditorFenster = nullptr;
        if (!r)
            pf::message_box("Could not create program instanz number: " + std::to_string(m_rec.number) +
                                "\n in Function: PDCcKEditor::bNeuesProgrammEinfuegen case 1",
                            "Error");
        return r;
    }
    case 2:
    {
        const int read = ReadProgramHeader(path ? path : "");
        // a file without the sections is a program's text as other tools write it; the first
        // free number stands in for the one it does not carry
        if (read == -1 && DinReadPlainProgram(path ? path : "", m_rec) == 1)
            m_rec.number = FreeProgramNumber();
        else if (read != 1)
        {
            PPrjMessage("MX_I_236", GwString(path ? path : ""));
            return 1;
        }
        GwVwProgrammInfoDlg dlg(this, gwCp_Parent ? gwCp_Parent->frame() : nullptr, nullptr, path, 1);
        if (!dlg.HasCore())
            return 1;
        int r = dlg.Run();
        if (r != 6)
        {
            // The data of the cancelled import must not stay in m_rec for a later command.
            m_rec.Reset();
            return 0;
        }
        // The target is formed after the dialog, so the number that m_rec holds then decides the
        // file name. The last argument of the call below is 0, which makes bNeuesProgramm write
        // the program there.
        GwString target = ProgramPath(m_rec.number);
        int made = bNeuesProgramm(1, m_rec.format, m_rec.number, m_rec.title.c_str(),
                                  m_rec.description.c_str(), target.c_str(), m_rec.third, 0);
        if (!made)
            pf::message_box("Could not create program instanz number: " + std::to_string(m_rec.number) +
                                "\n in Function: PDCcKEditor::bNeuesProgrammEinfuegen case 2",
                            "Error");
        else
            SortProgramEntries();
        return made;
    }
    default:
        return 1;
    }
}

// Both renumber commands work on the active editor through the same dialog class. With withDialog
// the user sees it; otherwise its RenumberProgram runs at once without being shown. An empty
// program only brings a message.
void PDCcKEditor::RenumberCommand(int withDialog)
{
    PCcVKDEditor* e = op_AktivesEditorFenster;
    if (!e)
        return;
    if (e->Text().is_empty())
    {
        PPrjMessage("MX_I_014", GwString(e->iProgrammNr));
        return;
    }
    GwVwNummerierungDlg dlg(this, gwCp_Parent ? gwCp_Parent->frame() : nullptr);
    if (!dlg.HasCore())
        return;
    OModalScope modal;
    if (withDialog)
        dlg.Core()->go();
    else
        dlg.RenumberProgram();
}

// Takes events from the tree, menu items and tool buttons and ignores other controls. Tree events
// can only open a program. Item and button ids go through the two tables first, then through the
// switch, so an id listed in a table never reaches the switch.
void PDCcKEditor::ControlAktiviert(int id, GwCore* control, GwEvent* event, const GwUD& ud)
{
    if (!control || !event || id == 3501)
        return;
    if (control->is_subclass(GwTREE_CLASS))
    {
        // ud carries the tree entry; an entry that belongs to no program finds no editor, and
        // ShowEditor does nothing.
        if (event->reason() == GwCB_DEFAULT && op_EditorFenster && !ud.is_null())
            op_EditorFenster->ShowEditor(entry_number(ud.as<TEData>()));
        return;
    }
    if (!control->is_subclass(GwITEM_CLASS) && !control->is_subclass(GwTOOLBUTTON_CLASS))
        return;
    // The commands that test this run on GwCB_ACTIVATE alone, so another event from the same
    // control does not save, close or compile.
    const bool activate = event->reason() == GwCB_ACTIVATE;
    PCcVKDEditor* e = op_AktivesEditorFenster;
    // True when the popup's entry stands for a program of the collection. The popup works on
    // opTE_SelektProgramm, which need not be the active editor, so its commands must not use e.
    auto popupProgram = [this]() -> bool
    {
        return op_EditorFenster && opTE_SelektProgramm && entry_number(opTE_SelektProgramm) >= 0 &&
               op_EditorFenster->FindEditor(entry_number(opTE_SelektProgramm));
    };
    // the Edit menu's commands that the active editor carries out as they are
    static constexpr std::pair<int, void (PCcVKDEditor::*)()> kEdits[] = {
        {kCmdUndo, &PCcVKDEditor::Undo},
        {kCmdCut, &PCcVKDEditor::Cut},
        {kCmdCopy, &PCcVKDEditor::Copy},
        {kCmdPaste, &PCcVKDEditor::Paste},
        {kCmdDelete, &PCcVKDEditor::DeleteSelection},
        {kCmdSelectAll, &PCcVKDEditor::SelectAll}};
    for (const auto& [command, edit] : kEdits)
        if (id == command)
        {
            if (e)
                (e->*edit)();
            return;
        }
    // the software popup's commands on its program, handed on as the commands they stand for
    static constexpr std::pair<int, int> kOnProgram[] = {{kCmdSwDelete, kCmdDeleteObject},
                                                         {kCmdSwCut, kCmdCutProgram},
                                                         {kCmdSwCopy, kCmdCopyProgram},
                                                         {kCmdSwOpen, kCmdSwOpen}};
    for (const auto& [command, handed] : kOnProgram)
        if (id == command)
        {
            // The popup's entry travels on as ud, which makes ExternControlAktiviert work on that
            // program and not on the active one.
            if (popupProgram())
                ExternControlAktiviert(handed, control, event, GwUD(opTE_SelektProgramm));
            return;
        }
    switch (id)
    {
    case kCmdClose:
        if (e && activate)
        {
            GwEvent ev(GwCB_CLOSE);
            e->OnClose(e->Core(), &ev, GwUDInt(0));
        }
        break;
    case kCmdSave:
    case kCmdPpSave:
        if (e && activate)
        {
            e->Speichern(0, nullptr);
            // Gives the keyboard back to the text after the menu or button was used.
            if (e->op_TextEditor)
                e->op_TextEditor->set_focus();
        }
        break;
    case kCmdSaveAs:
        if (e)
        {
            GwFileSelector fs(e->Core(), (PPrjText(54) + " " + PPrjText(12)).c_str(), "*.din",
                              e->gwsVerzeichnis.c_str(), 1);
            if (fs.go() == 1)
            {
                GwString chosen = fs.file();
                if (DinFileExists(chosen.str()) && PPrjMessage("MX_W_007", chosen) == kAnswerNo2)
                    break;
                e->Speichern(1, chosen.c_str());
            }
            if (e->op_TextEditor)
                e->op_TextEditor->set_focus();
        }
        break;
    case kCmdPrintProgram:
        if (e && op_Projekt && op_Projekt->CanPrint())
            e->Print(op_Projekt);
        break;
    case kCmdFind:
        if (e)
        {
            // iLetzteSuche remembers which dialog came last, 0 for find and 1 for replace, and
            // kCmdFindNext repeats that one. A plain find also drops an earlier replace-all.
            iLetzteSuche = 0;
            iAllesErsetzen = 0;
            e->SearchDialog(3515, 1);
        }
        break;
    case kCmdReplace:
        if (e)
        {
            iLetzteSuche = 1;
            e->SearchDialog(3516, 1);
        }
        break;
    case kCmdFindNext:
        if (e)
        {
            // A replacement is repeated only with both texts filled, so replacing by nothing is
            // not repeated from here. iAllesErsetzen decides between one place and all.
            if (iLetzteSuche == 0)
            {
                if (!gwsSuchText.is_empty())
                    e->FindNext();
            }
            else if (!gwsSuchText.is_empty() && !gwsErsetzText.is_empty())
                e->Replace(iAllesErsetzen ? 1 : 0);
        }
        break;
    case kCmdRenumber:
        RenumberCommand(1);
        break;
    case kCmdRenumberProgram:
    case kCmdPpRenumber:
        RenumberCommand(0);
        break;
    case kCmdConfigure:
    case kCmdPpInfo:
    case kCmdSwInfo:
    {
        if (!activate)
            break;
        // The popup's program is made the active editor first, so the rest of the case handles
        // both ways in alike.
        if (id == kCmdSwInfo)
        {
            if (!popupProgram())
                break;
            SetActiveEditor(op_EditorFenster->FindEditor(entry_number(opTE_SelektProgramm)));
        }
        // Fetched again, because SetActiveEditor may have changed it since the start of the
        // method.
        e = op_AktivesEditorFenster;
        if (!e)
            break;
        // Number and path are kept from before the dialog: they show whether the number was
        // changed, and the old file is deleted by the old path.
        int oldNumber = e->iProgrammNr;
        GwString oldPath = e->gwsPfad;
        GwVwProgrammInfoDlg dlg(this, gwCp_Parent ? gwCp_Parent->frame() : nullptr, e, nullptr, 0);
        if (!dlg.HasCore())
            break;
        // a window that was never shown has its text loaded first, so nothing is lost below
        if (!(e->HasCore() && e->Core()->is_visible()))
            e->LoadText();
        int r = dlg.Run();
        // The format test guards the cast below, which has no check of its own.
        if (e->iFormat == 1 && r == 6)
        {
            auto* din = static_cast<PCcVKDDinEditor*>(e);
            // A new number means new file names. From 5 to 12, "prog_05.din" becomes "prog_12.din"
            // and the object file "prg05.ob5" becomes "prg12.ob5" in the same folder.
            if (e->iProgrammNr != oldNumber)
            {
                // the new file first; the old one goes only once the new one is on disk
                e->gwsPfad = ProgramPath(e->iProgrammNr);
                e->gwsDateiname = DinFileNameOf(e->gwsPfad.str());
                e->gwsVerzeichnis = DinDirectoryOf(e->gwsPfad.str());
                // Has to be taken before the next line overwrites it, or the old object file could
                // not be deleted.
                GwString oldObject = e->gwsObjektDatei;
                e->gwsObjektDatei = e->gwsVerzeichnis + DinObjectFileName(e->iProgrammNr);
                e->Speichern(0, nullptr);
                // A flag still set means the save failed. The old files then stay, because they
                // are the only copy on disk.
                if (!e->iSpeichernNoetig)
                {
                    PPrjDeleteFile(oldPath);
                    PPrjDeleteFile(oldObject);
                }
                if (e->opTE_Programm)
                    e->opTE_Programm->SetEntryId(GwString::format("%d_PROG", e->iProgrammNr));
                // The new number can change the entry's place in the tree. The project is then
                // marked and saved at once, since one of its programs now has another path.
                SortProgramEntries();
                if (op_Projekt)
                {
                    op_Projekt->SetModified(2);
                    op_Projekt->SaveProject(0, nullptr);
                }
            }
            if (e->opTE_Programm)
                e->opTE_Programm->SetEntryText(GwString::format("%d : ", e->iProgrammNr) + PPrjText(290) +
                                               " : " + e->gwsTitel);
            din->UpdateTitle();
            // Saved without a new number too, because title and description stand in the program
            // line of the file.
            e->Speichern(0, nullptr);
        }
        break;
    }
    case kCmdSyntaxCheck:
    case kCmdPpSyntax:
        if (e && activate)
            e->WriteTempFile();
        break;
    case kCmdCompileProgram:
        if (e && activate && op_Projekt)
            op_Projekt->CompileProgramNumbers({e->iProgrammNr}, 0,
                                              gwCp_Parent ? gwCp_Parent->frame() : nullptr);
        break;
    case kCmdSwDownload:
    case kCmdSwUpload:
    case kCmdPpDownload:
    case kCmdPpUpload:
        // a continuous debugger run owns the controller until it ends
        if (op_Projekt && !debuggerRunsContinuously())
        {
            // The two upload commands ask first and go on only with OK; the download commands
            // start without a question.
            if ((id == kCmdSwUpload || id == kCmdPpUpload) && PPrjMessage("MX_W_003") != kAnswerOk)
                break;
            // The popup commands mean the tree entry and the others the active editor. -1 stands
            // for neither, and the command ends.
            int n = (id == kCmdSwDownload || id == kCmdSwUpload) ? entry_number(opTE_SelektProgramm)
                                                                 : (e ? e->iProgrammNr : -1);
            if (n < 0)
                break;
            // Tells the project which single program the command below is for. It goes back to -1
            // directly afterwards, so that a later transfer is not tied to this program; the
            // project therefore has to read it before ControlAktiviert returns.
            op_Projekt->directDownloadProgram = n;
            op_Projekt->ControlAktiviert((id == kCmdSwDownload || id == kCmdPpDownload) ? 605 : 614, control,
                                         event, GwUD());
            op_Projekt->directDownloadProgram = -1;
        }
        break;
    default:
        PPrjBadCase(id, "PDCcKEditor::ControlAktiviert");
        break;
    }
}

// Carries out requests on program entries, both for the popup table above and for other callers.
// ud carries the entry and may be empty: the cases that need an entry test it. A null control or
// event ends the call, even for requests that would not use them.
void PDCcKEditor::ExternControlAktiviert(int request, GwCore* control, GwEvent* event, const GwUD& ud)
{
    if (!control || !event)
        return;
    TEData* entry = ud.as<TEData>();
    switch (request)
    {
    case kCmdInsertObject:
        // The limit is tested before the dialog opens, so the user does not fill it in for a
        // program that cannot be added.
        if (!CanOpenEditor())
            PPrjMessage("MX_I_090");
        else if (bNeuesProgrammEinfuegen(0, nullptr) && op_Projekt)
        {
            op_Projekt->UpdateCompileMenuItems();
            writeProgramList(op_Projekt);
        }
        break;
    case kCmdDeleteObject:
    {
        if (!op_EditorFenster || !entry)
            break;
        int n = entry_number(entry);
        if (PPrjMessage("MX_A_015", PPrjText(54) + " " + GwString(n), 0x24200) != kAnswerYes2)
            break;
        // Taken before DeleteProgram, because the entry may be gone afterwards. Without a tree
        // entry it is null.
        GwTreeEntry* before = entry->entry ? entry->entry->prev_entry() : nullptr;
        op_EditorFenster->DeleteProgram(n);
        if (op_Projekt)
        {
            op_Projekt->UpdateCompileMenuItems();
            writeProgramList(op_Projekt);
            // the project's menus follow the entry that takes the deleted one's place
            op_Projekt->SelectTreeEntry(before);
        }
        break;
    }
    case kCmdCopyProgram:
        if (op_EditorFenster && entry)
            DinCopyProgramToClipboard(this, entry_number(entry));
        break;
    case kCmdCutProgram:
        if (op_EditorFenster && entry)
        {
            // The copy comes first, since the delete removes the program it reads from. The delete
            // still asks; after a No the program stays and the copy is in the clipboard all the
            // same.
            ExternControlAktiviert(kCmdCopyProgram, control, event, ud);
            ExternControlAktiviert(kCmdDeleteObject, control, event, ud);
        }
        break;
    case kCmdPasteProgram:
        if (!CanOpenEditor())
            PPrjMessage("MX_I_090");
        else if (DinPasteProgram(this) == 1 && op_Projekt)
        {
            op_Projekt->UpdateCompileMenuItems();
            op_Projekt->SetModified(2);
        }
        break;
    case kCmdSwOpen:
        if (op_EditorFenster && entry && entry_number(entry) >= 0)
            op_EditorFenster->ShowEditor(entry_number(entry));
        break;
    default:
        PPrjBadCase(request, "PDCcKEditor::ExternControlAktiviert");
        break;
    }
}
