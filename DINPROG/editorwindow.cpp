// The editor window of one program: the base window and the DIN editor, and their callbacks.
#include "DINPROG/editor.h"

#include <algorithm>
#include <cstdio>

#include "DINPROG/dinsyntax.h"
#include "DINPROG/dintext.h"
#include "DINPROG/poslistwnd.h"
#include "DINPROG/renumber.h"
#include "DINPROG/programs.h"
#include "HAUPTFST/services/otextmanager.h"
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

namespace
{
// Nonzero makes OnClose save changed programs without asking. Without a text manager the user is
// asked.
int program_exit_save()
{
    return G_op_TextMgr ? G_op_TextMgr->programExitSave : 0;
}

// Builds the heading line that Speichern hands to DinWriteProgramFile with every program. Without
// a text manager the version part is empty and the texts around it remain.
GwString header_line()
{
    GwString version = G_op_TextMgr ? G_op_TextMgr->VersionTexts(1) : GwString();
    return PPrjText(53) + " " + PPrjText(52) + " " + version + " " + PPrjText(51);
}

// ShowEditMenu enables these items and HideEditMenu disables them. A command that makes sense only
// with a DIN program in front belongs in this list, so that both sides treat it alike.
const char* kDinItems[] = {"MI_RUECKGAENGIG",   "MI_EINFUEGEN",     "MI_AUSSCHNEIDEN",
                           "MI_SUCHEN",         "MI_ERSETZEN",      "MI_SUCHE_WIEDERHOLEN",
                           "MI_KOPIEREN",       "MI_LOESCHEN",      "MI_ALLES_MARKIEREN",
                           "MI_VERFAHR_BEFEHL", "MI_BREMS_BEFEHL",  "MI_REGISTER_BEFEHL",
                           "MI_HALT_BEFEHL",    "MI_ANALOG_BEFEHL", "MI_PROGRAMM_BEFEHL",
                           "MI_SPRUNG_BEFEHL",  "MI_KRAFT_BEFEHL",  "MI_BIT_BEFEHL",
                           "MI_BYTE_BEFEHL",    "MI_NUMMERIEREN",   "MI_PRG_NUMMERIEREN"};
} // namespace

// ---- editor window base -------------------------------------------------------------------------

PCcVKDEditor::PCcVKDEditor(PDCcKEditor* cnpt, int format, int number, const char* title,
                           const char* description, const char* path, int third, GwCore* parent,
                           int fileExists)
    : PCcVKDialog(cnpt, parent), iDateiVorhanden(fileExists), iFormat(format), iProgrammNr(number),
      iDritteNr(third), gwsPfad(path ? path : ""), gwsTitel(title ? title : ""),
      gwsBeschreibung(description ? description : ""), op_Konzept(cnpt)
{
    // paths keep their spelling: file names are case-sensitive here
    gwsVerzeichnis = DinDirectoryOf(gwsPfad.str());
    gwsDateiname = DinFileNameOf(gwsPfad.str());
    // No separator is put between folder and name, here or in WriteTempFile, so gwsVerzeichnis has
    // to end with one.
    gwsObjektDatei = gwsVerzeichnis + DinObjectFileName(number);
}

// The window is destroyed while the members its handlers use still exist.
PCcVKDEditor::~PCcVKDEditor()
{
    DestroyCore();
}

// Builds the MDI child and the text editor in it, still without the program's text, which LoadText
// brings. Returns 0 if the parent is not an MDI client, if a window cannot be created or if the
// frame already has children.
int PCcVKDEditor::CreateEditorWindow(GwCore* parent)
{
    if (!parent || !parent->is_subclass(GwMDICLIENT_CLASS))
        return 0;
    GwCore* frame = gw_create(GwMDICHILD_CLASS, std::to_string(iProgrammNr) + "_Edit", parent);
    if (!frame)
        return 0;
    frame->set_help_id("HLP_DF_EDITOR");
    Reattach(frame);
    if (frame->child_count() > 0)
        return 0;
    frame->set_close_mode(0);
    frame->set_icon_bitmap("IC_PROGRAMM");
    frame->set_dimension(GwDimension(560, 380));
    frame->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
    frame->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
    frame->set_callback(GwCB_CLOSE, GwCallback(PCcVKDEditor_Close_CB), GwUD());
    frame->set_callback(GwCB_FRAME_ACTIVATE, GwCallback(PCcVKDEditor_FrameActivate_CB), GwUD());
    op_TextEditor = static_cast<GwTextEditor*>(gw_create(GwTEXTEDITOR_CLASS, "TX_EDITOR", frame));
    // The new text editor is empty while gwsGespeicherterText may already hold the program, so
    // IsModified would report a change. The cleared flag tells LoadText not to take that emptiness
    // for something the user typed.
    m_textLoaded = false;
    if (!op_TextEditor)
        return 0;
    op_TextEditor->load_parameters((pf::program_dir() + "/ED.SET").c_str());
    // The syntax is registered before the next call asks for it by name.
    DinSyntaxRegister();
    op_TextEditor->set_syntax("DinSyntax");
    op_TextEditor->set_font("fixfont2");
    op_TextEditor->set_word_wrap(0);
    op_TextEditor->set_editable(1);
    op_TextEditor->set_scroll_bars(1);
    op_TextEditor->set_selection_margin(1, 1);
    op_TextEditor->set_background("white");
    // Cursor moves arrive in OnTextEvent, which shows line and column in the status bar.
    op_TextEditor->set_callback(GwCB_POSITION, GwCallback(PCcVKDEditor_Text_CB), GwUD());
    op_TextEditor->set_callback(GwCB_BUTTON, GwCallback(PCcVKDEditor_Button_CB), GwUD());
    return 1;
}

// The base class knows no file format: saving, block numbers, renumbering and the temporary file
// do nothing or return a neutral value here, and PCcVKDDinEditor brings its own versions.
void PCcVKDEditor::Speichern(int, const char*) {}
int PCcVKDEditor::CreateTreeEntry()
{
    opTE_Programm = nullptr;
    return 1;
}
// Mode 2 removes the object file and leaves the program file alone; other modes do nothing here.
// Speichern calls it after a successful save, so that no object file of the former text remains.
void PCcVKDEditor::DeleteFile(int mode, const char*)
{
    if (mode == 2)
        PPrjDeleteFile(gwsObjektDatei);
}
long PCcVKDEditor::FirstBlockNumber()
{
    return 0;
}
// Reports success without doing anything, so the renumbering dialog simply closes.
int PCcVKDEditor::Renumber(long, long, long, long)
{
    return 1;
}
void PCcVKDEditor::WriteTempFile() {}

// The counterpart of HideEditMenu: the submenu appears and SetEditorMenus gets 0, there it
// disappears and the value is 1. The two have to be changed together.
void PCcVKDEditor::ShowEditMenu()
{
    if (G_op_MenuBar)
        G_op_MenuBar->ShowSubmenu(kDinMenu);
    op_Konzept->SetEditorMenus(0);
}
void PCcVKDEditor::HideEditMenu()
{
    if (G_op_MenuBar)
        G_op_MenuBar->HideSubmenu(kDinMenu);
    op_Konzept->SetEditorMenus(1);
}
void PCcVKDEditor::EnableToolButtons()
{
    op_Konzept->SetSaveButtonState(0);
}
void PCcVKDEditor::DisableToolButtons()
{
    op_Konzept->SetSaveButtonState(1);
}

// Compares the texts instead of relying on a flag, so a change that is typed and then taken back
// does not count. Without a text editor the answer is 0, even when iSpeichernNoetig is set.
int PCcVKDEditor::IsModified()
{
    return op_TextEditor && op_TextEditor->text() != gwsGespeicherterText ? 1 : 0;
}

// Makes sure there is a text editor to work in, without showing the window. Returns 1 when
// op_TextEditor can be used; a window that exists without its text editor gives 0.
int PCcVKDEditor::EnsureWindow()
{
    if (HasCore())
        return op_TextEditor ? 1 : 0;
    if (!CreateEditorWindow(Parent()) || !op_TextEditor)
        return 0;
    // a window built for work other than showing holds the program's text like one shown before
    LoadText();
    return 1;
}

int PCcVKDEditor::Show(int force)
{
    EnsureWindow();
    return PCcVKDialog::Show(force);
}

// The text as the user sees it, unsaved edits included. Without a text editor the held text is
// returned, read again from the file unless a change is still waiting to be saved.
GwString PCcVKDEditor::Text()
{
    if (op_TextEditor)
        return op_TextEditor->text();
    LoadText();
    return gwsGespeicherterText;
}

// Takes the content from Text(), so unsaved edits are printed as well.
int PCcVKDEditor::Print(PDCcKProjektBasis* project)
{
    if (!project)
        return 0;
    return project->PrintProgram(GwString(iProgrammNr), gwsTitel, gwsBeschreibung, gwsPfad, Text());
}

// Brings the program's text from its file into gwsGespeicherterText and, if there is one, into the
// text editor. Returns 1 when the text was read or a newer one was kept, and 0 when there is no
// file or it cannot be read or decoded.
int PCcVKDEditor::LoadText()
{
    // Without a window the held text stands in for the text editor's: a text that has not
    // reached the disk yet stays, and so does the last one read when the file cannot be read
    // (the path has just moved to a new number).
    const bool windowless = !op_TextEditor;
    if (windowless && iSpeichernNoetig)
        return 1;
    // what the user typed is newer than the file: showing or saving the window never replaces it
    if (!windowless && HasCore() && m_textLoaded && IsModified())
        return 1;
    if (!windowless)
        gwsGespeicherterText.clear();
    if (!windowless && !HasCore())
        return 0;
    // A program without a file starts out empty. The text editor counts as loaded all the same, so
    // that what is typed into it from now on is kept.
    if (!iDateiVorhanden)
    {
        gwsGespeicherterText.clear();
        if (!windowless)
        {
            op_TextEditor->set_text("");
            m_textLoaded = true;
        }
        return 0;
    }
    std::string text, code;
    // An empty file counts as unreadable, like one whose code cannot be extracted.
    if (!DinReadTextFile(gwsPfad.str(), text) || text.empty() || !DinCodeOfFileText(text, code))
        return 0;
    gwsGespeicherterText = code;
    m_textKnown = true;
    if (!windowless)
    {
        // Text editor and held text now agree, and that agreement is what IsModified measures
        // against.
        op_TextEditor->set_text(gwsGespeicherterText);
        m_textLoaded = true;
    }
    return 1;
}

void PCcVKDEditor::ClearLineMark()
{
    if (op_TextEditor)
        op_TextEditor->set_line_mark(0);
}

int PCcVKDEditor::GotoPosition(int line, int column)
{
    if (!HasCore())
        CreateEditorWindow(Parent());
    if (!HasCore() || !op_TextEditor)
        return 0;
    // The window comes up before mark and cursor are set, because its show handler loads the text
    // they refer to.
    if (!Core()->is_visible())
        Core()->show();
    else if (Core()->is_iconic())
        Core()->deiconify();
    op_TextEditor->set_line_mark(line);
    op_TextEditor->set_cursor(line > 0 ? line - 1 : 0, column > 0 ? column - 1 : 0);
    op_TextEditor->set_focus();
    return 1;
}

// Undoing can bring back carriage returns that Paste keeps out. In that case the whole text is
// selected and inserted again without them.
void PCcVKDEditor::Undo()
{
    if (!op_TextEditor)
        return;
    op_TextEditor->undo(1);
    GwString t = op_TextEditor->text();
    if (t.contains('\r'))
    {
        t.replace("\r", "");
        op_TextEditor->select_all(1);
        op_TextEditor->insert_text(t.c_str());
    }
}
void PCcVKDEditor::Cut()
{
    if (op_TextEditor)
        op_TextEditor->cut();
}
void PCcVKDEditor::Copy()
{
    if (op_TextEditor)
        op_TextEditor->copy();
}
void PCcVKDEditor::Paste()
{
    if (!op_TextEditor)
        return;
    GwString t = GwTextEditor::clipboard_text();
    // Windows line ends become plain line feeds: "a\r\nb" goes in as "a\nb".
    t.replace("\r", "");
    // Leaving here keeps the current selection, which inserting an empty text would otherwise
    // replace.
    if (t.is_empty())
        return;
    op_TextEditor->insert_text(t.c_str());
}
void PCcVKDEditor::DeleteSelection()
{
    if (op_TextEditor)
        op_TextEditor->delete_selection();
}
void PCcVKDEditor::SelectAll()
{
    if (op_TextEditor)
        op_TextEditor->select_all(1);
}

// Searches for the text remembered in op_Konzept, so it also serves as the repeat of an earlier
// search. Returns 1 for a hit and 0 otherwise, with a message unless there was no search text at
// all.
int PCcVKDEditor::FindNext()
{
    if (!op_TextEditor || op_Konzept->gwsSuchText.is_empty())
        return 0;
    if (op_TextEditor->find_text(op_Konzept->gwsSuchText.c_str(), 0, 1))
        return 1;
    PPrjMessage("MX_I_095", op_Konzept->gwsSuchText, 0x20);
    return 0;
}

// Replaces every occurrence and returns their number, or replaces a single one and returns 1.
// Returns 0 if nothing was found. The test for an empty search text is essential: in the loop
// below an empty match would not move the position on.
int PCcVKDEditor::Replace(int all)
{
    if (!op_TextEditor || op_Konzept->gwsSuchText.is_empty())
        return 0;
    const GwString& what = op_Konzept->gwsSuchText;
    const GwString& with = op_Konzept->gwsErsetzText;
    if (all)
    {
        GwString t = op_TextEditor->text();
        GwString out;
        int count = 0, p = 0;
        // Copies the text before each hit and then the replacement. With "G1 g1 X", searching "G1"
        // and replacing by "G01", the hits are at 0 and 3, p moves to 2 and then 5, and the rest "
        // X" completes "G01 G01 X" with count 2. Replacements are not searched again, so "G1" to
        // "G11" ends as well.
        for (int k; (k = t.index_nocase(what.c_str(), p)) >= 0; p = k + what.length(), ++count)
            out += t.sub_string(p, k - p) + with;
        out += t.from(p);
        // Without a hit the text editor is left untouched and only the message appears.
        if (count > 0)
        {
            op_TextEditor->select_all(1);
            op_TextEditor->insert_text(out.c_str());
        }
        else
            PPrjMessage("MX_I_095", what, 0x20);
        return count;
    }
    // A selection that already matches is replaced directly; otherwise the next hit is looked up
    // first. This fits the search at the end of the method, which selects the following hit, so
    // repeated calls walk through the program.
    if (!op_TextEditor->selected_text().equals_nocase(what.c_str()) &&
        !op_TextEditor->find_text(what.c_str(), 0, 1))
    {
        PPrjMessage("MX_I_095", what, 0x20);
        return 0;
    }
    op_TextEditor->insert_text(with.c_str());
    // The outcome is ignored: having no further hit does not make the replacement just done a
    // failure.
    op_TextEditor->find_text(what.c_str(), 0, 1);
    return 1;
}

// Runs the search or replace dialog and then does what was chosen there. Returns the result of
// FindNext or Replace, or 0 if the dialog could not be built or was closed without a hit. The
// focus is noted before the dialog takes it.
int PCcVKDEditor::SearchDialog(int kind, int)
{
    GwCore* focus = G_op_TextMgr ? G_op_TextMgr->SaveFocus() : nullptr;
    GwVwSuchenErsetzenDlg dlg(op_Konzept, kind == 3516 ? "DF_ERSETZEN" : "DF_SUCHEN", Core(), kind);
    if (!dlg.HasCore())
        return 0;
    {
        // The modal scope ends with this block, before the search runs and perhaps shows its own
        // message.
        OModalScope modal;
        dlg.Core()->go();
    }
    // Nothing to search for, so the focus goes back to where it was. After a hit the search itself
    // takes over.
    if (!dlg.Found())
    {
        if (focus && G_op_TextMgr)
            G_op_TextMgr->RestoreFocus();
        return 0;
    }
    if (kind == 3515)
        return FindNext();
    op_Konzept->iAllesErsetzen = dlg.ReplaceAll();
    return Replace(dlg.ReplaceAll());
}

int PCcVKDEditor::OnButton(GwCore* c, GwEvent* e, const GwUD&)
{
    // Only button 2 opens the program's popup menu.
    if (!c || !e || e->button() != 2)
        return 1;
    GwVwPopupMenu menu(op_Konzept, "PM_PROGRAMM", c, 2100);
    OModalScope modal;
    menu.Popup();
    return 1;
}

int PCcVKDEditor::OnTextEvent(GwCore*, GwEvent* e, const GwUD&)
{
    // The event counts line and column from 0 and the display from 1: values 11 and 0 appear as
    // "12 : 1".
    if (e && G_op_StatusBar)
        G_op_StatusBar->SetText3(GwString::format("%ld : %ld", e->value() + 1, e->value2() + 1).c_str());
    return 1;
}

// Handler of the window's show event. The editor becomes the active one, which the dialogs then
// work on, and LoadText refreshes the text without replacing unsaved typing.
int PCcVKDEditor::Show(GwCore*, GwEvent*, const GwUD&)
{
    op_Konzept->SetActiveEditor(this);
    LoadText();
    op_Konzept->SetEditorMenus(4);
    return 1;
}

// Value 1 means the frame came to the front: the general edit menu gives way to the DIN menu and
// this editor becomes the active one. Value 0 reverses the menus and tool buttons but does not
// reset the active editor. Other values are ignored.
int PCcVKDEditor::OnFrameActivate(GwCore* frame, GwEvent* event, const GwUD&)
{
    if (!frame || !event)
        return 1;
    if (event->value() == 1)
    {
        if (G_op_MenuBar)
            G_op_MenuBar->HideSubmenu("SU_BEARBEITEN");
        if (G_op_StatusBar)
            G_op_StatusBar->SetText2((PPrjText(54) + " " + GwString(iProgrammNr)).c_str());
        op_Konzept->SetActiveEditor(this);
        ShowEditMenu();
        EnableToolButtons();
    }
    else if (event->value() == 0)
    {
        if (G_op_MenuBar)
            G_op_MenuBar->ShowSubmenu("SU_BEARBEITEN");
        HideEditMenu();
        DisableToolButtons();
        // the line and column are this editor's too
        if (G_op_StatusBar)
        {
            G_op_StatusBar->SetText2("");
            G_op_StatusBar->SetText3("");
        }
    }
    return 1;
}

// Closing only hides the window; object and text editor stay for the next show. A frame that is
// already hidden is left alone, and so is every frame while a modal dialog is open.
int PCcVKDEditor::OnClose(GwCore* frame, GwEvent* event, const GwUD& ud)
{
    if (!frame || !event || !frame->is_visible())
        return 1;
    if (PPrjIsModal())
        return 1;
    GwString question = PPrjText(54) + " " + GwString(iProgrammNr);
    long reason = ud.to_int();
    // The callback's user data carries the reason. 3514 closes without a question. 3513 asks with
    // a different set of buttons and does not let a cancel answer keep the window open. For any
    // other reason, cancel returns to the text.
    if (reason != 3514 && IsModified())
    {
        unsigned long buttons = reason == 3513 ? 0x24200 : 0x34200;
        // With saving on program exit switched on, the answer is yes without a message box.
        int answer = program_exit_save() ? kAnswerYes2 : PPrjMessage("MX_I_010", question, buttons);
        if (reason != 3513 && answer == kAnswerCancel)
        {
            if (op_TextEditor)
                op_TextEditor->set_focus();
            return 1;
        }
        if (answer == kAnswerYes2)
            Speichern(0, gwsPfad.c_str());
    }
    // closed without saving: the edits go, the next show reads the file again
    if (op_TextEditor && IsModified())
        op_TextEditor->set_text(gwsGespeicherterText);
    // Restored before hiding, so that the next show does not bring up an icon.
    if (frame->is_iconic())
        frame->deiconify();
    if (op_TextEditor)
        op_TextEditor->set_cursor(0, 0);
    frame->hide();
    op_Konzept->SetEditorMenus(4);
    return 1;
}

// ---- the DIN editor ---------------------------------------------------------------------------

PCcVKDDinEditor::PCcVKDDinEditor(PDCcKEditor* cnpt, int format, int number, const char* title,
                                 const char* description, const char* path, int third, GwCore* parent,
                                 PDCcKProjektBasis* project, int fileExists)
    : PCcVKDEditor(cnpt, format, number, title, description, path, third, parent, fileExists),
      op_Projekt(project)
{
    // the window and its text editor come when the program is first shown: a project opens with
    // up to 100 programs, and most of them are never looked at
}

// The tree entry belongs to this object and goes with it.
PCcVKDDinEditor::~PCcVKDDinEditor()
{
    delete opTE_Programm;
    opTE_Programm = nullptr;
}

// Title and number can change before a window exists; CreateEditorWindow calls this again once
// there is one.
void PCcVKDDinEditor::UpdateTitle()
{
    if (HasCore())
        Core()->set_title((GwString(iProgrammNr) + " : " + PPrjText(54) + " : " + gwsTitel).c_str());
}

// Returns 1 even when the base method gives 0, so callers have to look at the window or
// op_TextEditor, as EnsureWindow and GotoPosition do.
int PCcVKDDinEditor::CreateEditorWindow(GwCore* parent)
{
    if (PCcVKDEditor::CreateEditorWindow(parent))
        UpdateTitle();
    return 1;
}

// Hangs the program below the project's software folder. The key is built from the number, 12
// giving "12_PROG". Returns 0 without a project, without that folder or if the entry could not be
// made.
int PCcVKDDinEditor::CreateTreeEntry()
{
    opTE_Programm = nullptr;
    if (!op_Projekt || !op_Projekt->SoftwareFolderEntry())
        return 0;
    // one bitmap for every program entry, kept for the program's run
    static GwBitmap* bitmap = new GwBitmap("BM_PROGRAMM");
    GwString key = GwString::format("%d_PROG", iProgrammNr);
    GwString label = GwString(iProgrammNr) + " : " + PPrjText(290) + " : " + gwsTitel;
    opTE_Programm = op_Projekt->opErzeugeTreeEntry(1, op_Projekt->SoftwareFolderEntry(), op_Konzept,
                                                   op_Projekt, key, label, 3503, 1, 0, 0, bitmap);
    return opTE_Programm ? 1 : 0;
}

// Mode 0 saves the program's text to its own path, mode 1 writes a copy to the given name, mode 3
// writes the header with empty code and mode 4 writes the code held in m_rec. Other modes are
// reported and nothing is written. The name matters only in mode 1, which does nothing without
// one.
void PCcVKDDinEditor::Speichern(int mode, const char* name)
{
    if (mode != 0 && mode != 1 && mode != 3 && mode != 4)
    {
        PPrjBadCase(mode, "PCcVKDDinEditor::Speichern");
        return;
    }
    if (mode == 1 && (!name || !*name))
        return;
    // a program whose window is not up is saved with its own text, not an empty control
    if (!(HasCore() && Core()->is_visible()) && (mode == 0 || mode == 1))
        LoadText();
    std::string code;
    // Mode 3 matches neither branch, so its code stays empty.
    if (mode == 0 || mode == 1)
        code = op_TextEditor ? op_TextEditor->text().str() : gwsGespeicherterText.str();
    else if (mode == 4)
        code = op_Konzept->m_rec.code.str();
    if (gwsTitel.is_empty())
        gwsTitel = " ";
    if (gwsBeschreibung.is_empty())
        gwsBeschreibung = " ";
    std::string target = mode == 1 ? std::string(name) : gwsPfad.str();
    bool ok;
    {
        GwWaitObject busy;
        ok = DinWriteProgramFile(target, header_line().str(), iFormat, iProgrammNr, iDritteNr, gwsTitel.str(),
                                 gwsBeschreibung.str(), code);
    }
    // The program is marked as unsaved, and without a text editor that mark makes LoadText keep
    // the held text instead of reading the file. The status updates below are reached only after a
    // successful write.
    if (!ok)
    {
        iSpeichernNoetig = 1;
        PPrjMessage("MX_I_043", PPrjText(54) + " " + GwString(iProgrammNr));
        return;
    }
    switch (mode)
    {
    case 0:
        if (op_TextEditor)
            op_TextEditor->set_modified(0);
        iDateiVorhanden = 1;
        iSpeichernNoetig = 0;
        // The text just written becomes the one IsModified compares with, so the program counts as
        // unchanged again.
        gwsGespeicherterText = code;
        m_textKnown = true;
        DeleteFile(2, nullptr);
        break;
    case 3:
    case 4:
        // The file exists now, so the next LoadText reads the text from there;
        // gwsGespeicherterText is not updated here.
        iDateiVorhanden = 1;
        iSpeichernNoetig = 0;
        break;
    // A copy under another name changes nothing about the program itself: unsaved edits stay
    // unsaved.
    default:
        break;
    }
}

long PCcVKDDinEditor::FirstBlockNumber()
{
    return DinFirstBlockNumber(Text().str());
}

// Returns 1 on success, -2 when there is no window to work in, or the code from DinRenumber.
// Unless that code is 1, the text stays as it was.
int PCcVKDDinEditor::Renumber(long from, long to, long start, long step)
{
    // the new numbers go into the window's text editor, where they can be undone
    if (!EnsureWindow())
        return -2;
    std::string out;
    int r = DinRenumber(Text().str(), from, to, start, step, out);
    if (r != 1)
        return r;
    // Selecting everything first makes the insertion replace the old text instead of adding to it.
    op_TextEditor->select_all(1);
    op_TextEditor->insert_text(out.c_str(), 1, 1, 1);
    if (HasCore())
        Core()->set_focus();
    iSpeichernNoetig = 1;
    return 1;
}

// Hands the program to CompileProgramFile as it stands in the editor, by way of a temporary copy.
// The program file is not overwritten and unsaved edits are included.
void PCcVKDDinEditor::WriteTempFile()
{
    if (!op_Projekt)
        return;
    // An open position list may hold changes of its own, so the user can have it saved before the
    // program is processed. Any answer other than yes goes on without saving it.
    if (op_Projekt->IsEditorActive() && op_Projekt->positionListWindow)
    {
        if (PPrjMessage("MX_I_104") == kAnswerYes2)
            op_Projekt->positionListWindow->Save(0, nullptr);
    }
    // Program 12 is written as 12.tmp in the folder of its program file.
    GwString tmp = gwsVerzeichnis + GwString(iProgrammNr) + ".tmp";
    Speichern(1, tmp.c_str());
    op_Projekt->CompileProgramFile(tmp.str(), 0, Parent() ? Parent()->frame() : nullptr);
}

// The base method brings up the submenu first; the items in it and in the translate menu are then
// enabled one by one.
void PCcVKDDinEditor::ShowEditMenu()
{
    PCcVKDEditor::ShowEditMenu();
    if (!G_op_MenuBar)
        return;
    for (const char* it : kDinItems)
        G_op_MenuBar->EnableItem(it, kDinMenu);
    // Find next repeats a search: before the first there is none to repeat
    if (!op_Konzept || op_Konzept->gwsSuchText.is_empty())
        G_op_MenuBar->DisableItem("MI_SUCHE_WIEDERHOLEN", kDinMenu);
    G_op_MenuBar->EnableItem("MI_KONFIGURIEREN", kDinMenu);
    G_op_MenuBar->EnableItem("MI_SYNTAX_CHECK", "SU_UEBERSETZEN");
    G_op_MenuBar->EnableItem("MI_AKT_PROGRAMM_UEBERSETZEN", "SU_UEBERSETZEN");
}

void PCcVKDDinEditor::HideEditMenu()
{
    PCcVKDEditor::HideEditMenu();
    if (!G_op_MenuBar)
        return;
    for (const char* it : kDinItems)
        G_op_MenuBar->DisableItem(it, kDinMenu);
    G_op_MenuBar->DisableItem("MI_SYNTAX_CHECK", "SU_UEBERSETZEN");
    G_op_MenuBar->DisableItem("MI_AKT_PROGRAMM_UEBERSETZEN", "SU_UEBERSETZEN");
}

void PCcVKDDinEditor::EnableToolButtons()
{
    PCcVKDEditor::EnableToolButtons();
    if (!G_op_ToolBar)
        return;
    // Each button gets op_Konzept as its owner and is enabled only if that worked.
    // DisableToolButtons goes through the same three names and takes the owner away again, so both
    // lists have to match.
    for (const char* b : {"TBT_SYNTAX_CHECK", "TBT_AKT_PROGRAMM_UEBERSETZEN", "TBT_KONFIGURIEREN"})
        if (G_op_ToolBar->SetButtonOwner(b, op_Konzept))
            G_op_ToolBar->EnableButton(b);
}

void PCcVKDDinEditor::DisableToolButtons()
{
    PCcVKDEditor::DisableToolButtons();
    if (!G_op_ToolBar)
        return;
    for (const char* b : {"TBT_SYNTAX_CHECK", "TBT_AKT_PROGRAMM_UEBERSETZEN", "TBT_KONFIGURIEREN"})
        if (G_op_ToolBar->SetButtonOwner(b, nullptr))
            G_op_ToolBar->DisableButton(b);
}

int PCcVKDDinEditor::OnFrameActivate(GwCore* frame, GwEvent* event, const GwUD& ud)
{
    // Activation events are dropped once the concept is no longer valid, because the base handler
    // works on it straight away.
    if (frame && event && PCncptVw::IsValid())
        PCcVKDEditor::OnFrameActivate(frame, event, ud);
    return 1;
}

int PCcVKDDinEditor::Show(GwCore* c, GwEvent* e, const GwUD& ud)
{
    PCcVKDEditor::Show(c, e, ud);
    // The focus comes last, after the base handler has loaded the text, so the user can type at
    // once.
    if (op_TextEditor)
        op_TextEditor->set_focus();
    return 1;
}

// ---- trampolines --------------------------------------------------------------------------------

int PCcVKDEditor_Close_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // The window library takes plain functions, and Trampoline turns such a call into one on the
    // editor that belongs to the window. The functions below do the same for the other events that
    // CreateEditorWindow registers.
    return Trampoline<PCcVKDEditor, &PCcVKDEditor::OnClose>(c, e, ud);
}
int PCcVKDEditor_FrameActivate_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return Trampoline<PCcVKDEditor, &PCcVKDEditor::OnFrameActivate>(c, e, ud);
}
int PCcVKDEditor_Button_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return Trampoline<PCcVKDEditor, &PCcVKDEditor::OnButton>(c, e, ud);
}
int PCcVKDEditor_Text_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return Trampoline<PCcVKDEditor, &PCcVKDEditor::OnTextEvent>(c, e, ud);
}
