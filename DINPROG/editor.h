// Program management of a project and its DIN program editor windows: one editor window object
// per program, the commands of the menus, tool bar and popups, the program file, renumbering,
// search and replace, the syntax check, and the program-info and renumbering dialogs.
#pragma once

#include <vector>

#include "DINPROG/dinfile.h"
#include "framework/gwvwdialog.h"
#include "framework/pcncptvw.h"
#include "framework/pintfobj.h"
#include "gw/gwtexteditor.h"

class PDCcKProjektBasis;
class PCcVKDEditor;
class PCcVKDDinEditor;
class TEData;
class GwVwPopupMenu;

// The open-editor collection: the editor windows of the project's programs.
class GwDAREditorFenster
{
public:
    ~GwDAREditorFenster();
    void Append(PCcVKDEditor* e) { m_list.push_back(e); }
    int Count() const { return (int)m_list.size(); }
    PCcVKDEditor* At(int i) const { return i >= 0 && i < Count() ? m_list[(size_t)i] : nullptr; }
    PCcVKDEditor* FindEditor(int number) const;
    int IsProgramOpen(int number) const { return FindEditor(number) ? 1 : 0; }
    int ShowEditor(int number);
    // Closes the window without a question, deletes the program file and object file and the editor.
    int DeleteProgram(int number);
    int DeleteObjectFiles(int all, int number);
    void ClearLineMarkers();
    int CountShownEditors() const;
    // shown windows whose program needs saving
    int CountModifiedEditors() const;
    // 0 without a window, or when its file is missing or its text waits to be saved
    int IsProgramSaved(int number) const;
    // The programs not saved: the numbers leading the list's rows, or every window's without a list.
    int CountUnsavedPrograms(GwCore* list) const;
    int ProgramFileExists(int number) const;
    // Before a download: 0 with code -4 (shown and not saved), -6 (no program file) or -5 (no
    // object file); 0 with the code untouched when there is no such window; 1 when all is there.
    int CheckProgramFiles(int number, int* code) const;
    // The programs failing CheckProgramFiles: the listed ones, or all without a list.
    int CheckAllProgramFiles(const int* numbers, int count) const;
    // Saves every editor that needs it (text changed or a save pending); 1 when all went to disk.
    int SaveAllModified();
    // Writes again every program whose file was on disk and is gone, from the text the project
    // holds; the file names of those it could not write (no text held, or the write failed) are
    // added to unwritten, one per line. The number not written.
    int WriteVanishedFiles(GwString& unwritten);
    // One question for all modified programs ("MX_A_020" with their count): 8 saves them, any
    // other answer closes nothing and gives 15. Then every shown window closes; 6.
    int CloseAllEditors();
    // Closes every shown window without a question; the edits are lost.
    void DiscardAll();
    // Asks about every modified program on its own (save, discard, cancel) before any is closed
    // unsaved; 15 when the user cancelled, with nothing discarded.
    int AskAboutModified();
    void IconifyAll();
    void RestoreAll();
    // The numbers in collection order; 0 when more than `max` windows (the first max written).
    int GetProgramNumbers(int* numbers, int max) const;
    // One row per program, by number: form 0 "NN <program> title" ("-" for a blank title), any
    // other form "NN,title,file"; the list is emptied first unless `keep`. The count of rows added.
    int FillProgramList(GwCore* list, int form, int keep) const;

private:
    std::vector<PCcVKDEditor*> m_list;
};

class PDCcKEditor : public PDCcKorvan
{
public:
    PDCcKEditor(GwCore* parent, PDCcKProjektBasis* project);
    ~PDCcKEditor() override;

    void ControlAktiviert(int commandId, GwCore* control, GwEvent* event, const GwUD& ud) override;
    void ExternControlAktiviert(int request, GwCore* control, GwEvent* event, const GwUD& ud) override;

    void SetEditorMenus(int state);
    void SetSaveButtonState(int state);
    int SetActiveEditor(PCcVKDEditor* e)
    {
        op_AktivesEditorFenster = e;
        return 1;
    }
    PCcVKDEditor* GetActiveEditor() const { return op_AktivesEditorFenster; }
    int CanOpenEditor() const;
    int DeleteObjectFiles(int all, int number);
    int ShowProgramPosition(int program, int line, int column);
    void SetSearchTexts(GwString search, GwString replace);
    int ReadProgramHeader(GwString path);
    // mode 0 new (program-info dialog), 1 load a project's program, 2 import a file
    int bNeuesProgrammEinfuegen(int mode, const char* path);
    int bNeuesProgramm(int mode, int format, int number, const char* title, const char* description,
                       const char* path, int third, int fileExists);
    // Puts the program entries below the software folder in ascending number order, after the
    // position list's entry; 1 when at least one entry was placed.
    int SortProgramEntries();
    // The lowest program number without an editor; -1 when all 100 are used.
    int FreeProgramNumber() const;
    // Renumbering: 219 with the dialog, 220 the whole program.
    void RenumberCommand(int withDialog);
    // The path of a program of this project: folder + "/" + "prog_%02d.din".
    GwString ProgramPath(int number) const;

    // the current program record, filled by ReadProgramHeader
    DinProgramRecord m_rec;
    GwDAREditorFenster* op_EditorFenster = nullptr;
    PCcVKDEditor* op_AktivesEditorFenster = nullptr;
    PCcVKDEditor* op_NeuesEditorFenster = nullptr;
    GwCore* gwCp_Parent = nullptr;
    PDCcKProjektBasis* op_Projekt = nullptr;
    GwString gwsProjektOrdner;
    GwString gwsSuchText, gwsErsetzText;
    int iLetzteSuche = 0;
    int iAllesErsetzen = 0;
    long lSchrittweite = 1;
    long lBeginn = 0;
    TEData* opTE_SelektProgramm = nullptr;
};

class PCcVKDEditor : public PCcVKDialog
{
public:
    PCcVKDEditor(PDCcKEditor* cnpt, int format, int number, const char* title, const char* description,
                 const char* path, int third, GwCore* parent, int fileExists);
    ~PCcVKDEditor() override;

    virtual int CreateEditorWindow(GwCore* parent);
    virtual void Speichern(int mode, const char* name);
    virtual int CreateTreeEntry();
    virtual void DeleteFile(int mode, const char* name);
    virtual long FirstBlockNumber();
    virtual int Renumber(long from, long to, long start, long step);
    virtual void WriteTempFile();
    virtual void ShowEditMenu();
    virtual void HideEditMenu();
    virtual void EnableToolButtons();
    virtual void DisableToolButtons();
    virtual int OnClose(GwCore* frame, GwEvent* event, const GwUD& ud);
    virtual int OnFrameActivate(GwCore* frame, GwEvent* event, const GwUD& ud);
    int OnButton(GwCore* c, GwEvent* e, const GwUD& ud);
    int OnTextEvent(GwCore* c, GwEvent* e, const GwUD& ud);
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // Builds the window first when the program has none yet.
    int Show(int force) override;

    // Builds the window and its text editor when the program has none yet, with the program's
    // text in it; 1 when the text editor is there.
    int EnsureWindow();
    int IsModified();
    int NeedsSaving() { return IsModified() || iSpeichernNoetig; }
    int LoadText();
    void ClearLineMark();
    int GotoPosition(int line, int column);
    void Undo();
    void Cut();
    void Copy();
    void Paste();
    void DeleteSelection();
    void SelectAll();
    int FindNext();
    // Replaces the selected match (or the next one) once, or every match; case is ignored as in
    // the search. The number replaced.
    int Replace(int all);
    int SearchDialog(int kind, int show);
    // The program's text: the text editor's while the window exists, else the file's (or the one
    // still waiting to be saved).
    GwString Text();
    // Prints the program as the window holds it (number, title, description, path, text) through
    // the project's print concept; 0 when cancelled or not printed.
    int Print(PDCcKProjektBasis* project);
    GwCore* Frame() { return Core(); }
    PDCcKEditor* Program() const { return op_Konzept; }

    int iSpeichernNoetig = 0;
    int iDateiVorhanden = 0;
    int iFormat = 1;
    int iProgrammNr = 0;
    int iDritteNr = 0;
    // null until the window is first built (see EnsureWindow)
    GwTextEditor* op_TextEditor = nullptr;
    GwString gwsPfad, gwsTitel, gwsBeschreibung, gwsDateiname, gwsVerzeichnis, gwsObjektDatei;
    TEData* opTE_Programm = nullptr;
    GwString gwsGespeicherterText;
    // the window's text editor has been filled once: before that its empty text is no edit
    bool m_textLoaded = false;
    // the program's text was read from or written to its file in this session, so the project
    // holds it even when the file goes
    bool m_textKnown = false;

protected:
    PDCcKEditor* op_Konzept;
};

class PCcVKDDinEditor : public PCcVKDEditor
{
public:
    PCcVKDDinEditor(PDCcKEditor* cnpt, int format, int number, const char* title, const char* description,
                    const char* path, int third, GwCore* parent, PDCcKProjektBasis* project, int fileExists);
    ~PCcVKDDinEditor() override;

    int CreateEditorWindow(GwCore* parent) override;
    void Speichern(int mode, const char* name) override;
    int CreateTreeEntry() override;
    long FirstBlockNumber() override;
    int Renumber(long from, long to, long start, long step) override;
    void WriteTempFile() override;
    void ShowEditMenu() override;
    void HideEditMenu() override;
    void EnableToolButtons() override;
    void DisableToolButtons() override;
    int OnFrameActivate(GwCore* frame, GwEvent* event, const GwUD& ud) override;
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    using PCcVKDEditor::Show;
    // The window title: number, " : ", text 54, " : ", title.
    void UpdateTitle();

    PDCcKProjektBasis* op_Projekt = nullptr;
};

// The program-info dialog: mode 0 new program, 1 import, 2 information of an open program.
class GwVwProgrammInfoDlg : public GwVwDialog
{
public:
    GwVwProgrammInfoDlg(PDCcKEditor* cnpt, GwCore* parent, PCcVKDEditor* editor, const char* importPath,
                        int importFlag);
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Ok(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Cancel(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // OK, Cancel and Help by the button's name.
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // Runs the dialog modally; 6 confirmed, 15 cancelled.
    int Run();
    int Mode() const { return m_mode; }
    // The checks and the writing of OK, apart from the buttons; 1 when accepted.
    int Accept();
    int FocusIn(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int FocusOut(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;

private:
    // the file name of the typed number; "prog_xx.din" for an empty field when asked
    void ShowFileName(bool emptyAsXX);
    PDCcKEditor* m_cnpt;
    PCcVKDEditor* m_editor;
    GwString m_import;
    int m_mode;
};

class GwVwNummerierungDlg : public GwVwDialog
{
public:
    GwVwNummerierungDlg(PDCcKEditor* cnpt, GwCore* parent);
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Ok(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Cancel(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // OK, Cancel and Help by the button's name.
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // Renumbers with the fields; 1 when done or refused with a message, 0 to stay open.
    int bDialogAuslesen();
    int RenumberProgram();

private:
    PDCcKEditor* m_cnpt;
};

// Search (3515, "DF_SUCHEN") and replace (3516, "DF_ERSETZEN"): takes the texts, checks that the
// program holds the search text (case ignored) and tells the editor what to do.
class GwVwSuchenErsetzenDlg : public GwView
{
public:
    GwVwSuchenErsetzenDlg(PDCcKEditor* cnpt, const char* resource, GwCore* parent, int kind);
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    int Found() const { return m_found; }
    int ReplaceAll() const { return m_replaceAll; }

private:
    void buttons();
    int present(const GwString& text) const;
    PDCcKEditor* m_cnpt;
    int m_found = 0;
    int m_replaceAll = 0;
    int m_kind;
    GwCore* m_search = nullptr;
    GwCore* m_replace = nullptr;
};

// Hooks the program management and the position list into the project's services.
void DinProgInstallServices();
// Trampolines registered in code.
int PCcVKDEditor_Close_CB(GwCore* c, GwEvent* e, const GwUD& ud);
int PCcVKDEditor_FrameActivate_CB(GwCore* c, GwEvent* e, const GwUD& ud);
int PCcVKDEditor_Button_CB(GwCore* c, GwEvent* e, const GwUD& ud);
int PCcVKDEditor_Text_CB(GwCore* c, GwEvent* e, const GwUD& ud);
