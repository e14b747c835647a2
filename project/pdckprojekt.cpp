/*
 * Loads, saves, copies and closes a project, builds its tree entries and carries menu commands to
 * whatever handles them. Programs and the position list are reached through the function table
 * behind D(), whose slots may be empty and are tested before use. Loading creates the sub-objects
 * in the order software folder, position list, hardware, which needs the window to be set first.
 * Closing asks about unsaved work and ends in DeleteSubObjects, which the destructor runs too. A
 * command enters at ControlAktiviert, passes the online check and reaches dispatchCommand; edit
 * commands go on to editCommand, which decides by the type of the selected tree entry.
 */
#include "project/pdckprojekt.h"
#include "project/projekt_drucken.h"

#include <memory>

#include "HAUPTFST/services/meldungsfenster.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/shell_globals.h"
#include "framework/globals.h"
#include "framework/popupmenu.h"
#include "framework/statusbar.h"
#include "gw/gwprofile.h"
#include "gw/gwrcmgr.h"
#include "hardware/pdckhardware.h"
#include "ONLINE/link/oonline.h"
#include "platform/ui.h"
#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "HAUPTFST/services/prjdienste.h"
#include "project/projekt_compile.h"
#include "project/projektinfodlg.h"
#include "framework/tedata.h"
#include "gw/gwanswers.h"
#include "framework/commands.h"

namespace
{
// The table is fetched again at each use and not kept, so a slot filled later takes effect at
// once. A caller must test the slot it wants, as a subsystem need not be installed.
const PPrjDienste& D()
{
    return PPrjGetDienste();
}

// A project holds at most 100 programs; a larger count in a file is damage.
constexpr int kMaxPrograms = 100;

// "a/b" becomes "a/b/" and "a/b/" stays as it is. An empty folder stays empty too, because a lone
// slash would turn a relative file name into one at the root.
GwString withSlash(const GwString& dir)
{
    if (dir.is_empty() || dir.ends_with("/"))
        return dir;
    return dir + "/";
}

// Gives null both for a missing editor and for an empty slot, so the result can go straight into a
// tree entry as its concept.
PDCcKorvan* editorConcept(PDCcKEditor* e)
{
    return e && D().editorAsConcept ? D().editorAsConcept(e) : nullptr;
}
} // namespace

// Null arguments become empty strings, so the members can be used without further null tests.
PDCcKProjekt::PDCcKProjekt(const char* t, const char* p, const char* d)
    : PDCcKProjektBasis(kConceptFlags, nullptr), title(t ? t : ""), path(p ? p : ""), description(d ? d : "")
{
    HwInstallPopupFill();
    PPrjInstallServices();
    // For "C:/p/demo.prj" part 0 is "C:/p/", part 1 "demo.prj" and part 4 "demo", which makes the
    // project folder "C:/p/demo". The programs and the position list live in that folder, beside
    // the project file. It carries no closing slash, hence the withSlash calls further down.
    directory = PPrjBuildPath(0, path);
    fileName = PPrjBuildPath(1, path);
    folder = directory + PPrjBuildPath(4, path);
}

// The print concept is released here and not in DeleteSubObjects, because closing a project runs
// that method while the object itself lives on. The window is not deleted here.
PDCcKProjekt::~PDCcKProjekt()
{
    DeleteSubObjects();
    delete printConcept;
    printConcept = nullptr;
}

// Without a print concept nothing is printed and the answer is 0; the position list below follows
// the same rule.
int PDCcKProjekt::PrintProgram(const GwString& number, const GwString& title, const GwString& description,
                               const GwString& path, const GwString& text)
{
    return printConcept ? printConcept->PrintProgram(number, title, description, path, text) : 0;
}

int PDCcKProjekt::PrintPositionList(const GwString& path, const GwString& table)
{
    return printConcept ? printConcept->PrintPositionList(path, table) : 0;
}

// A project counts as valid only while a valid window is attached. Saving and command handling
// test this first, so both do nothing once the view has been taken away.
int PDCcKProjekt::IsValid()
{
    return window && window->IsValid() ? 1 : 0;
}
PIntfObj* PDCcKProjekt::View()
{
    return window;
}
PIntfObj* PDCcKProjekt::InterfaceObject()
{
    return window;
}

// Flag 0x8 mirrors whether a view is attached, so the pointer must be changed through this method
// and not directly. The former view is not deleted here.
void PDCcKProjekt::SetView(PCcVKProjekt* view)
{
    window = view;
    if (view)
        SetFlags(0x8);
    else
        ClearFlags(0x8);
}

int PDCcKProjekt::ShowProgramPosition(int, int, int)
{
    return 0;
}

// The editor gets the first chance to show the line. Without one the call falls back to
// ShowProgramPosition above, which shows nothing and answers 0.
int PDCcKProjekt::ShowCompilerMessage(int program, int line)
{
    if (editor)
        return editor->ShowProgramPosition(program, line, 1);
    return ShowProgramPosition(program, line, 1);
}

// Positive values are collected as bits: 1 followed by 2 leaves 3. Zero or a negative value clears
// them all. Bit 1 has an effect beyond "unsaved", since SaveProject then deletes the compiled
// object files.
void PDCcKProjekt::SetModified(int value)
{
    if (value < 1)
        modified = 0;
    else
        modified |= value;
}

GwTree* PDCcKProjekt::Tree()
{
    return window ? window->tree : nullptr;
}

// ---- reading ---------------------------------------------------------------------------------------------

int PDCcKProjekt::LoadProjectFile()
{
    // Answers 0 on success, 5 when the file cannot be loaded, and 1, 6 or 7 when the section
    // PROJEKT, PROGRAMME or POSLIST is missing. A failure does not undo earlier steps: after a 7
    // the title is set and the programs are already inserted.
    GwWaitObject busy;
    if (!profile)
        profile = new GwProfile;
    if (!profile->load(path.c_str()))
    {
        delete profile;
        profile = nullptr;
        return 5;
    }
    // The profile is needed only during the load, so each exit after a successful load goes
    // through here; the code is handed back unchanged to allow a one-line return.
    auto drop = [this](int r)
    {
        delete profile;
        profile = nullptr;
        return r;
    };
    if (!profile->set_section("PROJEKT", 0))
        return drop(1);
    title = profile->value("Titel").string();
    GwString info = profile->value("Info").string();
    // The file holds the text with "[#]" in place of line breaks, so "a[#]b" becomes two lines.
    // Each pass removes one mark and adds none, which ends the loop. WriteProjectFile does the
    // reverse.
    while (info.contains("[#]"))
        info.replace_first("[#]", "\n");
    description = info;
    (void)profile->value("qmcprg");
    // This has to be set before the position list is created below, because CreatePositionList
    // makes no list while the family is 0.
    G_nControllerFamily = 1;
    familyFlag = 1;

    // The editor must exist before the program loop; without it the names would be checked but not
    // inserted.
    if (!editor)
        CreateSoftwareFolder();
    if (!profile->set_section("PROGRAMME", 0))
        return drop(6);
    int n = profile->value("Anzahl").to_int();
    // A count of 250 is cut to 100, so Prog_0 to Prog_99 are read. A negative count needs no test,
    // as the loop then makes no pass.
    if (n > kMaxPrograms)
        n = kMaxPrograms;
    for (int i = 0; i < n; ++i)
    {
        GwString name = profile->value((GwString("Prog_") + GwString(i)).c_str()).string();
        // A gap in the numbering is skipped without ending the loop, so the entries after it are
        // still read.
        if (name.is_empty())
            continue;
        // The result is empty for a name that does not lie in the project folder. Such a program
        // is reported and left out, and the load goes on with the next one.
        GwString full = PPrjInsideFolder(folder, name);
        if (full.is_empty())
        {
            // only files of the project folder belong to the project
            PPrjMessage("MX_I_079", name);
            continue;
        }
        if (editor && D().editorInsertProgram)
            D().editorInsertProgram(editor, full, 1);
    }
    if (editor && D().editorSortEntries)
        D().editorSortEntries(editor);

    if (!profile->set_section("POSLIST", 0))
        return drop(7);
    GwString pos = profile->value("Datei").string();
    GwString posPath = PPrjInsideFolder(folder, pos);
    if (posPath.is_empty())
    {
        // A name that was given but refused is reported. An empty name falls back without a
        // message to poslist.pst, the name that WriteProjectFile enters.
        if (!pos.is_empty())
            PPrjMessage("MX_I_079", pos);
        posPath = withSlash(folder) + "poslist.pst";
    }
    CreatePositionList(posPath.c_str(), 1);

    if (!hardware)
        CreateHardwareRoot();
    // The hardware reads from the still open profile, so the profile may be dropped only after
    // this call.
    if (hardware)
        hardware->ReadHardwareSection(profile, GwString());
    // Called for its effect alone: the profile goes before the selection below can set off other
    // work in the window.
    drop(0);
    if (GwTree* t = Tree())
        SelectTreeEntry(t->first_entry());
    return 0;
}

// ---- writing ---------------------------------------------------------------------------------------------

int PDCcKProjekt::WriteProjectFile(int mode, const char* newPath, unsigned char programsOnly)
{
    // Mode 0 writes the project's own file; mode 1 with a path writes a new one. With programsOnly
    // just the section PROGRAMME is replaced and the others are kept as read from disk. The answer
    // is 1 only when both the file and the hardware section were written.
    GwWaitObject busy;
    // Local copies, so that a save under a new name leaves the path and folder of the open project
    // as they are.
    GwString target = path, targetFolder = folder;
    if (programsOnly)
    {
        // the other sections come from the file on disk: one that cannot be read now is not
        // replaced by the few sections held here
        delete profile;
        profile = new GwProfile;
        if (!profile->load((mode == 1 && newPath ? GwString(newPath) : path).c_str()) ||
            !profile->set_section("PROJEKT", 0))
        {
            delete profile;
            profile = nullptr;
            return 0;
        }
    }
    if (mode == 1 && newPath)
    {
        target = newPath;
        targetFolder = PPrjBuildPath(0, target) + PPrjBuildPath(4, target);
        fileName = PPrjBuildPath(1, target);
    }
    else
    {
        // deletions and creations of programs become final with this save
        if (D().deleteListedFiles)
            D().deleteListedFiles(1);
        if (D().deleteNewPrograms)
            D().deleteNewPrograms(0);
    }
    // After the programsOnly branch the profile is already loaded and must not be read again.
    // Otherwise the result of the load does not matter: a new project has no file yet, and a full
    // save clears the contents anyway.
    if (!profile)
    {
        profile = new GwProfile;
        profile->load(target.c_str());
    }
    if (!programsOnly)
    {
        // A full save starts from nothing. A section that is not written again below, or by the
        // hardware, is gone from the file afterwards.
        profile->clear();
        profile->set_section("PROJEKT", 1);
        profile->set_value("Datei", target, 1);
        profile->set_value("Titel", title, 1);
        GwString info = description;
        // The text must fit on one line of the file: "a\r\nb" is stored as "a[#]b". Carriage
        // returns are dropped and do not come back on loading.
        info.replace("\r", "");
        info.replace("\n", "[#]");
        profile->set_value("Info", info, 1);
        profile->set_value("qmcprg", G_nControllerFamily == 1 ? "1" : "0", 1);
        profile->set_section("POSLIST", 1);
        profile->set_value("Datei", "poslist.pst", 1);
    }
    profile->set_section("PROGRAMME", 1);
    // Three programs give Anzahl 3 and the entries Prog_0 to Prog_2, the numbering LoadProjectFile
    // counts through. Without an editor the count is 0, so the section then lists no programs.
    int count = editor && D().editorCount ? D().editorCount(editor) : 0;
    profile->set_value("Anzahl", count, 1);
    for (int i = 0; i < count; ++i)
        profile->set_value((GwString("Prog_") + GwString(i)).c_str(),
                           D().editorFileName ? D().editorFileName(editor, i) : GwString(), 1);
    // Starts as success so that a project without hardware, or a save of the programs alone, is
    // not reported as failed.
    int hwOk = 1;
    if (!programsOnly && hardware)
        hwOk = hardware->WriteHardwareSection(profile, withSlash(targetFolder));
    int ok = profile->save(target.c_str());
    // the copy in the folder follows only a file that was written
    if (ok)
    {
        // Cutting four characters removes ".prj": "C:/p/demo.prj" gives "C:/p/demo/", and the copy
        // becomes "C:/p/demo/demo.prj". So the target must end in a dot and three letters, and the
        // folder must exist, which SaveProject sees to. A failed copy does not change the answer.
        GwString copy = withSlash(target.left(target.length() - 4)) + fileName;
        PPrjCopyFile(target, copy);
    }
    return ok && hwOk ? 1 : 0;
}

// ---- saving and closing
// ------------------------------------------------------------------------------------

int PDCcKProjekt::SaveProject(int mode, const char* newPath)
{
    // Mode 0 saves in place and mode 1 under newPath; another mode does nothing and answers 0. A
    // project without a valid window is not saved either, so saving has to come before the view is
    // taken away.
    if (!IsValid())
        return 0;
    if (mode == 0)
    {
        // The folder is made before the file is written, because the copy of the project file goes
        // into it.
        if (!PPrjDirectoryExists(folder) && !PPrjMakeDirectory(folder))
        {
            PPrjMessage("MX_I_042", PPrjFolderForMessage(folder));
            // Both bits are set, so the project still counts as unsaved and the next successful
            // save also deletes the object files.
            modified = 3;
            return 0;
        }
        int r = WriteProjectFile(0, nullptr, 0);
        if (!r)
        {
            modified = 3;
            PPrjMessage("MX_I_043", PPrjText(10));
            return 0;
        }
        // Cleared only after the file was written. From then on CloseProject no longer treats the
        // project as a new one that may be dropped when the user answers "No".
        newProjectMark = 0;
        // A folder removed behind the project's back takes the program files with it: what the
        // project still holds goes back to disk, and what it cannot restore is named.
        GwString unwritten;
        if (editor && D().editorWriteVanished && D().editorWriteVanished(editor, unwritten) > 0)
            PPrjMessage("MX_I_225", unwritten);
        // The list is written here only when its file is missing. Edits in a list whose file still
        // exists are left to the list's own save.
        if (positionList && positionListWindow && D().posFilePath && D().posSave &&
            !PPrjFileExists(D().posFilePath(positionList)))
            D().posSave(positionListWindow);
        // compiled objects depend on the project data
        if ((modified & 1) && editor && D().editorDeleteObjectFiles)
            D().editorDeleteObjectFiles(editor);
        // Must follow the test of bit 1 above, which decides about the object files.
        modified = 0;
        return r;
    }
    if (mode == 1)
    {
        if (!newPath)
            return 0;
        GwString np(newPath);
        // Without a name in front of the extension there would be no folder name for the new
        // project, so the path is refused before anything is created.
        if (PPrjBuildPath(4, np).is_empty())
        {
            PPrjMessage("MX_I_041", np);
            return 0;
        }
        GwString nf = PPrjBuildPath(0, np) + PPrjBuildPath(4, np);
        if (!PPrjDirectoryExists(nf) && !PPrjMakeDirectory(nf))
        {
            PPrjMessage("MX_I_042", PPrjFolderForMessage(nf));
            modified = 3;
            return 0;
        }
        // The programs and the list are copied only once the new project file stands. The flag
        // modified is not cleared on success, because the open project's own file was not written.
        int r = WriteProjectFile(1, newPath, 0);
        if (r)
            CopyProjectFiles(1, newPath);
        else
            PPrjMessage("MX_I_043", PPrjText(10));
        return r;
    }
    return 0;
}

// Copies what is on disk, not what the editors hold, which is why saveAsCommand offers to save
// first. Mode 1 with a path aims at the folder of the new project, otherwise the target is the
// project's own folder. Missing source files are passed over and the answer stays 0.
int PDCcKProjekt::CopyProjectFiles(int mode, const char* newPath)
{
    GwString target = withSlash(folder);
    if (mode == 1 && newPath)
    {
        GwString np(newPath);
        target = withSlash(PPrjBuildPath(0, np) + PPrjBuildPath(4, np));
    }
    int n = editor && D().editorCount ? D().editorCount(editor) : 0;
    for (int i = 0; i < n; ++i)
    {
        GwString src = D().editorFilePath ? D().editorFilePath(editor, i) : GwString();
        GwString name = D().editorFileName ? D().editorFileName(editor, i) : GwString();
        if (!name.is_empty() && PPrjFileExists(src))
            PPrjCopyFile(src, target + name);
    }
    if (positionList && D().posFilePath)
    {
        GwString src = D().posFilePath(positionList);
        if (PPrjFileExists(src))
            PPrjCopyFile(src, target + PPrjBuildPath(1, src));
    }
    return 0;
}

// Collects the programs that have a file on disk, each as a line break followed by number and
// title. An empty result tells CloseProject that no saved program would be lost. The loop ends at
// the first null from At.
GwString PDCcKProjekt::SavedProgramList()
{
    GwString list;
    PCcVKDEditor* e = nullptr;
    for (int i = 0; editor && editor->op_EditorFenster && (e = editor->op_EditorFenster->At(i)); ++i)
    {
        if (!PPrjFileExists(e->gwsPfad))
            continue;
        list += GwString::format("\n%d %s", e->iProgrammNr, e->gwsTitel.c_str());
    }
    return list;
}

// Both low bits of the list's state must be set. A state of 1, which CloseProject reads as shown,
// gives 0 here; a state of 3 gives 1.
int PDCcKProjekt::IsPositionListModified()
{
    return positionListWindow && D().posState ? ((D().posState(positionListWindow) & 3) == 3 ? 1 : 0) : 0;
}
// Answers whether the position list has unsaved changes, not whether an editor has the focus.
// saveCommand uses it to decide about saving the list.
int PDCcKProjekt::IsEditorActive()
{
    return positionList ? IsPositionListModified() : 0;
}

// Answers 1 when the project was closed, 15 when it stays open because of the user's answer or a
// failed save of the list, and 0 for an answer that fits no branch.
int PDCcKProjekt::CloseProject()
{
    int editorsModified = editor && D().editorCountModified ? D().editorCountModified(editor) : 0;
    bool unsaved = modified != 0 || editorsModified > 0 || IsPositionListModified();
    // Taken once at the start, before any question or save can change the state of the list. The
    // branches below close the list by this value.
    bool posShown = positionListWindow && D().posState && (D().posState(positionListWindow) & 1);
    // The sub-objects go before the window is hidden. The window itself is not deleted here, so
    // the project can still reach it afterwards.
    auto finish = [this]()
    {
        DeleteSubObjects();
        if (window && window->Core())
            window->Core()->hide();
        return 1;
    };
    if (!unsaved)
    {
        if (editor && D().editorCloseAll)
            D().editorCloseAll(editor);
        if (posShown && D().posClose)
            D().posClose(positionListWindow, TE_CLOSE_ASK);
        // also without a program management: a project must always be closable
        return finish();
    }
    // With the option for saving on exit set, the question is left out and the close runs as if
    // the user had agreed to save.
    int answer = G_op_TextMgr && G_op_TextMgr->projectExitSave ? kAnswerYes2
                                                               : PPrjMessage("MX_I_114", GwString(), 0x14200);
    if (answer == kAnswerCancel)
        return 15;
    if (answer == kAnswerNo2)
    {
        // "No" is about the project; the changed position list and modified programs are asked
        // about before their edits go. The list's answer waits until the programs' questions are
        // through, so that a cancel there saves nothing.
        int listAnswer = kAnswerNo2;
        if (IsPositionListModified())
        {
            listAnswer = G_op_TextMgr && G_op_TextMgr->programExitSave
                             ? kAnswerYes2
                             : PPrjMessage("MX_I_010", PPrjText(8), 0x34200);
            // Whatever is neither yes nor no counts as a cancel. At this point nothing has been
            // saved or discarded, so going back leaves the project as it was.
            if (listAnswer != kAnswerYes2 && listAnswer != kAnswerNo2)
                return 15;
        }
        if (editorsModified > 0 && editor && editor->op_EditorFenster &&
            editor->op_EditorFenster->AskAboutModified() == kAnswerCancel)
            return 15;
        if (listAnswer == kAnswerYes2 && D().posSave)
        {
            D().posSave(positionListWindow);
            // a save that failed (it said so) keeps the project open with the list's edits
            if (IsPositionListModified())
                return 15;
        }
        // The mark is still 1 only if no save of the project has succeeded since it was set, as
        // SaveProject clears it.
        bool dropNewProject = newProjectMark == 1;
        if (dropNewProject)
        {
            // a new project goes with its folder; programs the user saved into it go only when
            // the user agrees to their going by name
            GwString saved = SavedProgramList();
            if (!saved.is_empty())
            {
                int drop = PPrjMessage("MX_I_172", saved, 0x34200);
                // A negative answer is treated like a cancel, so programs do not go without a
                // clear yes. A plain no keeps them and closes the project all the same.
                if (drop == kAnswerCancel || drop < 0)
                    return 15;
                dropNewProject = drop == kAnswerYes2;
            }
        }
        if (dropNewProject)
        {
            // Command 4 acts only on an activation event, so one is made up for the call.
            GwEvent ev(GwCB_ACTIVATE);
            ControlAktiviert(4, nullptr, &ev, GwUD());
            if (G_op_ProjektLader && G_op_ProjektLader->project == this)
                G_op_ProjektLader->fileName = path;
        }
        if (editor && D().editorDiscardAll)
            D().editorDiscardAll(editor);
        // The question about the list has been answered above, so it is closed without asking a
        // second time.
        if (posShown && D().posClose)
            D().posClose(positionListWindow, TE_CLOSE_NOASK);
        return finish();
    }
    if (answer == kAnswerYes2)
    {
        // Programs and the list are saved before the project file. Only a failure of the project
        // file itself leads to the retry loop below.
        if (editor && D().editorSaveAllModified)
            D().editorSaveAllModified(editor);
        if (editor && D().editorCloseAll)
            D().editorCloseAll(editor);
        if (IsPositionListModified() && D().posSave)
            D().posSave(positionListWindow);
        if (posShown && D().posClose)
            D().posClose(positionListWindow, TE_CLOSE_ASK);
        // a save that failed keeps the project and its changes until the user lets them go
        while (!SaveProject(0, nullptr))
        {
            // Yes tries the save again, no discards the program edits and closes, and anything
            // else keeps the project open with 15.
            int again = PPrjMessage("MX_I_131", GwString(), 0x34200);
            if (again == kAnswerYes2)
                continue;
            if (again != kAnswerNo2)
                return 15;
            if (editor && D().editorDiscardAll)
                D().editorDiscardAll(editor);
            break;
        }
        return finish();
    }
    // Reached for an answer such as a negative value: nothing has been saved, discarded or closed.
    return 0;
}

// May run twice, once from CloseProject and again from the destructor, so each part tests its
// pointer and the members deleted directly are set to null. The popups go first, because they may
// belong to the objects deleted after them.
int PDCcKProjekt::DeleteSubObjects()
{
    DeleteViewAndWindow(retiredPopup);
    DeleteViewAndWindow(entryPopup);
    if (messageWindow)
    {
        // Closing first hides a visible window and resets messageWindowActive, which would
        // otherwise still send command 5 to the message window.
        ShowMessageWindow(0);
        delete messageWindow; // takes its kit window along
        messageWindow = nullptr;
    }
    if (editor)
    {
        if (D().editorDelete)
            D().editorDelete(editor);
        editor = nullptr;
    }
    if (positionListWindow || positionList)
    {
        if (D().posDelete)
            D().posDelete(positionList, positionListWindow);
        positionListWindow = nullptr;
        positionList = nullptr;
    }
    if (hardware)
    {
        // The member is cleared before the delete, so code that the destructor calls back into the
        // project finds no hardware instead of one half taken down.
        PDCcKHardware* h = hardware;
        hardware = nullptr;
        delete h;
    }
    delete profile;
    profile = nullptr;
    delete importProfile;
    importProfile = nullptr;
    return 1;
}

// Mode 0 closes, 1 opens or brings back, 2 makes an icon, 3 restores, and 4 and 5 record that the
// message window became active or inactive. An unknown mode is ignored, and the answer is 1 in
// each case.
int PDCcKProjekt::ShowMessageWindow(int mode)
{
    // The state is read once before the switch. Without a window core, visible is false, which
    // guards the uses of core in modes 0, 2 and 3.
    GwCore* core = messageWindow ? messageWindow->Core() : nullptr;
    bool visible = core && core->is_visible();
    switch (mode)
    {
    case 0:
        if (visible)
            messageWindow->Close(core, nullptr, GwUD());
        // The object is kept when its window closes, so mode 1 can show the same one again.
        // DeleteSubObjects is what finally deletes it.
        messageWindowActive = 0;
        break;
    case 1:
        if (!messageWindow)
        {
            // The parent is the one that holds the project window, so the message window stands
            // beside the project window and not inside it.
            GwCore* parent = window && window->Core() ? window->Core()->parent() : nullptr;
            messageWindow = new GwVwMeldungsFenster(parent);
            messageWindow->SetOwner(this);
            if (messageWindow->Core())
                messageWindow->Core()->show();
            messageWindow->KeepInside();
        }
        else if (visible && core->is_iconic())
            core->deiconify();
        else if (core && !visible)
            core->show();
        break;
    case 2:
        if (visible)
            core->iconify();
        break;
    case 3:
        if (visible && core->is_iconic())
            core->deiconify();
        break;
    case 4:
    case 5:
        if (visible && window)
        {
            // This value decides what command 5 closes: the message window while it is 1,
            // otherwise the project window. The menus are switched along with it.
            messageWindowActive = mode == 4 ? 1 : 0;
            window->VerwalteMenuItems(mode == 4 ? 6 : 7);
        }
        break;
    default:
        break;
    }
    return 1;
}

// ---- tree ------------------------------------------------------------------------------------------------

TEData* PDCcKProjekt::opErzeugeTreeEntry(int kind, GwTreeEntry* parent, PDCcKorvan* cnpt, PDCcKorvan* owner,
                                         const GwString& id, const GwString& text, int type, long position,
                                         int, int, GwBitmap* bm)
{
    // Kind 0 makes a folder entry, kind 1 a leaf with a bitmap, and another kind gives null. On
    // success the returned data ties concept, owner and entry together. On failure the entry is
    // deleted here and null comes back, so the caller has nothing to clean up.
    GwTree* tree = nullptr;
    if (window && window->rootData && window->rootData->entry)
        tree = window->rootData->entry->owner();
    // While no root entry exists yet, as when the root itself is being made, the tree is looked up
    // by its name among the window's children. The stored pointer is the last resort.
    if (!tree && window && window->Core())
        tree = dynamic_cast<GwTree*>(window->Core()->child("TR_PROJEKT"));
    if (!tree)
        tree = Tree();
    if (kind == 0)
    {
        GwTreeEntry* e = nullptr;
        GwUDInt ud(type);
        switch (type)
        {
        case TE_ROOT:
        case TE_SOFTWARE:
        case TE_HARDWARE:
            e = new GwTreeFolderEntry(ud, text, 1);
            break;
        case TE_CONTROLLER:
            e = new GwTreeFolderEntryController(ud, text, 1);
            break;
        case TE_ZQFSTRANG:
            e = new GwTreeFolderEntryZQFStrang(ud, text, 1);
            break;
        case TE_SMSTRANG:
            e = new GwTreeFolderEntrySMStrang(ud, text, 1);
            break;
        case TE_SVSTRANG:
            e = new GwTreeFolderEntrySVStrang(ud, text, 1);
            break;
        default:
            PPrjBadCase(type, "PDCcKProjekt::opErzeugeTreeEntry");
            return nullptr;
        }
        if (!tree || !e->set_id(id))
        {
            delete e;
            return nullptr;
        }
        int added = 0;
        // The root goes in through set_entries. A folder without a parent then needs that root: if
        // it is missing, added stays 0 and the new entry is deleted.
        if (type == TE_ROOT)
            added = tree->set_entries(e);
        else if (!parent)
            // below the root, 0 stands for the end: the hardware root follows the software folder
            added = window && window->rootData && window->rootData->entry
                        ? window->rootData->entry->add_child(e, position == 0 ? -1 : position)
                        : 0;
        else
            added = tree->add_entry(e, parent, position);
        if (!added)
        {
            delete e;
            return nullptr;
        }
        // Created only once the entry is in the tree, so the failing paths above have no data to
        // free. It replaces the plain type number the entry was built with as its user data.
        auto* data = new TEData(cnpt, owner, e, id, type);
        e->set_font("propfont");
        e->set_owner(tree);
        e->set_user_data(GwUD(data));
        return data;
    }
    if (kind == 1)
    {
        auto* e = new GwTreeEntry(GwUDInt(type), text, 1);
        // A leaf without a bitmap is refused like one that cannot be added. The tests stop at the
        // first failure, so nothing is in the tree when the entry is deleted.
        if (!tree || !e->set_id(id) || !bm || !tree->add_entry(e, parent, position))
        {
            delete e;
            return nullptr;
        }
        auto* data = new TEData(cnpt, owner, e, id, type);
        e->set_font("propfont");
        e->set_bitmap(bm);
        e->set_owner(tree);
        e->set_user_data(GwUD(data));
        return data;
    }
    return nullptr;
}

int PDCcKProjekt::CreateSoftwareFolder()
{
    // With an editor already present this only reports whether the folder stands as well. A second
    // call therefore makes neither a second editor nor a second folder.
    if (!window || editor)
        return editor && window && window->softwareData ? 1 : 0;
    GwCore* parentCore = window->Core() ? window->Core()->parent() : nullptr;
    if (D().editorCreate)
        editor = D().editorCreate(parentCore, this);
    // the folder stands in the tree also while no program management is installed
    if (!window->softwareData)
        window->softwareData = opErzeugeTreeEntry(0, nullptr, editorConcept(editor), this, "TF_SOFTWARE",
                                                  PPrjText(268), TE_SOFTWARE, 1, 0, 0, nullptr);
    return editor && window->softwareData ? 1 : 0;
}

// Replaces an existing list. The answer is 1 even when no new list could be made, so a caller has
// to look at positionList to know.
int PDCcKProjekt::CreatePositionList(const char* p, unsigned char flag)
{
    if (positionListWindow || positionList)
    {
        if (D().posDelete)
            D().posDelete(positionList, positionListWindow);
        positionListWindow = nullptr;
        positionList = nullptr;
    }
    // Tested after the old list has been deleted: when one of these conditions fails, the project
    // is left without a list.
    if (!window || !window->IsValid() || !G_nControllerFamily || !D().posCreate)
        return 1;
    positionList = D().posCreate(GwString(p ? p : ""), this, flag);
    if (positionList && D().posWindowCreate)
        positionListWindow =
            D().posWindowCreate(positionList, window->Core() ? window->Core()->parent() : nullptr);
    if (window->softwareData && window->softwareData->entry && positionListWindow && positionList)
    {
        // One bitmap serves all calls and lives until the program ends, because the tree entries
        // are given a pointer to it.
        static GwBitmap bm("BM_POSLISTE");
        PDCcKorvan* c = D().posAsConcept ? D().posAsConcept(positionList) : nullptr;
        TEData* data = opErzeugeTreeEntry(1, window->softwareData->entry, c, this, "TF_POSITION", PPrjText(8),
                                          TE_POSITIONSLISTE, 0, 0, 0, &bm);
        if (D().posSetEntry)
            D().posSetEntry(positionListWindow, data);
        else
            delete data;
    }
    return 1;
}

int PDCcKProjekt::CreateHardwareRoot()
{
    // Made at most once, and only with a window, since the frame and the root entry both come from
    // there. The frame is taken from the parent if there is one, else from the window itself.
    if (window && !hardware)
    {
        GwCore* parentCore = window->Core() ? window->Core()->parent() : nullptr;
        GwCore* fr = parentCore ? parentCore->frame() : (window->Core() ? window->Core()->frame() : nullptr);
        hardware = new PDCcKHardware(fr, window->rootData, folder, this);
    }
    return hardware ? 1 : 0;
}

// Builds the menu for a tree entry and returns its core, or null when there is none. The previous
// menu is not deleted at once: it moves to retiredPopup and goes with the next call, so a menu
// survives one further call. With no data and show 0 both are dropped; with data and show 0 the
// current one is only retired.
GwCore* PDCcKProjekt::gwCpPopupMenueBestimmen(TEData* data, int show)
{
    TEData* arg = show ? data : nullptr;
    dropPopup(retiredPopup);
    if (data || show)
        retiredPopup = entryPopup;
    else
        dropPopup(entryPopup); // the window goes: nothing may stay behind
    entryPopup = nullptr;
    GwVwPopupMenu* popup = nullptr;
    if (arg)
    {
        switch (arg->type)
        {
        case TE_ROOT:
            popup = RootPopupMenu(arg);
            break;
        case TE_SOFTWARE:
        case TE_PROGRAMM:
            if (editor && arg->entry && D().editorPopup)
                popup = D().editorPopup(editor, arg);
            break;
        case TE_POSITIONSLISTE:
            if (positionList && arg->entry && D().posPopup)
                popup = D().posPopup(positionList, arg);
            break;
        default:
            // The hardware types form one unbroken range, and the cast relies on each concept in
            // it being a PDCcKHardwareBasis. A new type placed between the two limits must keep to
            // that.
            if (arg->type >= TE_HARDWARE && arg->type <= TE_SERVOACHSE)
            {
                if (hardware && arg->entry && arg->cnpt)
                    popup = static_cast<PDCcKHardwareBasis*>(arg->cnpt)->PopupMenu(arg);
            }
            else
                PPrjBadCase(arg->type, "PDCcKProjekt::gwCpPopupMenueBestimmen(TEData *_op_TEData)");
            break;
        }
    }
    entryPopup = popup;
    return popup && show ? popup->Core() : nullptr;
}

// Tree entries that refer to this menu are cleared before it is deleted, otherwise they would keep
// a pointer to a window that no longer exists.
void PDCcKProjekt::dropPopup(GwVwPopupMenu*& popup)
{
    if (!popup)
        return;
    if (GwTree* tree = Tree())
        for (GwTreeEntry* e : tree->all_entries())
            if (e->popup() == popup->Core())
                e->set_popup(nullptr);
    DeleteViewAndWindow(popup);
}

void PDCcKProjekt::HardwareItemGoing(PDCcKorvan* item)
{
    // a popup built for an entry keeps its owner referenced
    for (GwVwPopupMenu** p : {&entryPopup, &retiredPopup})
        if (*p && (*p)->MenuOwner() == item)
            dropPopup(*p);
}

// Drops both menus at once, without the delay of one call that gwCpPopupMenueBestimmen gives the
// previous one.
void PDCcKProjekt::DropEntryPopups()
{
    dropPopup(entryPopup);
    dropPopup(retiredPopup);
}

GwVwPopupMenu* PDCcKProjekt::RootPopupMenu(TEData* data)
{
    if (!data)
        return nullptr;
    // The new menu belongs to the caller, which keeps it in entryPopup until it is retired and
    // dropped.
    auto* p = new GwVwPopupMenu(this, "PM_SOFTWARE", window ? window->Core() : nullptr, 2001);
    // only what the project itself handles stays: configure (2006) and the download (2008)
    for (int id : {2001, 2002, 2003, 2004, 2005, 2007, 2009, 2010})
        p->RemoveItem(id);
    return p;
}

// The codes come in pairs, odd for allowed and even for not: 1/2 insert, 3/4 delete, 5/6
// configure, 7/8 copy, 9/10 paste, 11/12 cut. A program sends 2, 3, 5, 7, 10, 11 and 13, so it can
// be deleted, configured, copied and cut, but nothing can be inserted or pasted at it.
int PDCcKProjekt::UpdateEditMenu(TEData* data)
{
    if (!data || !window)
        return 1;
    auto send = [this](std::initializer_list<int> codes)
    {
        for (int c : codes)
            window->SetEditItemState(c);
    };
    int t = data->type;
    if (t == TE_SOFTWARE)
    {
        // Leaving early sends no codes at all, so the items keep the state of the previous
        // selection.
        if (!editor || !data->entry)
            return 1;
        send({8, 12});
        window->SetEditItemState(D().editorCanOpen && D().editorCanOpen(editor) ? 1 : 2);
        window->SetEditItemState(D().editorCanPaste && D().editorCanPaste(editor) ? 9 : 10);
        send({4, 6, 14});
    }
    else if (t == TE_POSITIONSLISTE)
        send({12, 2, 4, 6, 8, 13});
    else if (t == TE_PROGRAMM)
        send({2, 3, 5, 13, 7, 11, 10});
    else if (t >= TE_HARDWARE && t <= TE_SERVOACHSE)
    {
        // The hardware object itself is asked what it allows, so without a concept nothing can be
        // decided and the items stay as they were.
        if (!hardware || !data->entry || !data->cnpt)
            return 1;
        auto* it = static_cast<PDCcKHardwareBasis*>(data->cnpt);
        window->SetEditItemState(it->CanConfigure() ? 5 : 6);
        window->SetEditItemState(it->CanInsert(-1) ? 1 : 2);
        window->SetEditItemState(it->CanDelete() ? 3 : 4);
        window->SetEditItemState(it->CanCopy() ? 7 : 8);
        window->SetEditItemState(it->CanPaste() ? 9 : 10);
        window->SetEditItemState(it->CanCut() ? 11 : 12);
        window->SetEditItemState(14);
    }
    else
        send({12, 10, 8, 2, 4, 5, 14});
    return 1;
}

void PDCcKProjekt::SelectTreeEntry(GwTreeEntry* entry)
{
    GwTree* t = Tree();
    if (!t)
        return;
    // With null the selection stays and the tree only gets the focus back. editCommand uses that
    // after commands that leave the selected entry in place.
    if (entry)
        t->select_entry(entry, 1);
    else
        t->set_focus();
}

void PDCcKProjekt::FitFirstControl(int)
{
    if (!IsValid() || loading || !window->Core() || !window->Core()->is_visible())
        return;
    GwCore* first = window->Core()->first_control();
    if (!first)
        return;
    GwDimension d = first->dimension();
    // The control is made larger for a moment and then set back, for example from 300 by 200 to
    // 302 by 202 and back, so that it handles a change of size although the final size is the
    // same. This is skipped while loading or hidden.
    first->set_dimension(GwDimension(d.width() + 2, d.height() + 2));
    first->set_dimension(d);
}

void PDCcKProjekt::HardwareChildRemoved(PDCcKHardwareBasis*) {}

void PDCcKProjekt::UpdateCompileMenuItems()
{
    if (window)
        window->ManageCompileMenuItems();
}

void PDCcKProjekt::UpdateAxisParamMenuItems()
{
    if (window)
        window->ManageAxisParamMenuItems();
}

// ---- commands --------------------------------------------------------------------------------------------

namespace
{
bool inRange(int id, int lo, int hi)
{
    return id >= lo && id <= hi;
}

// Before a transfer the controller must be reachable, out of test mode where the command changes
// its data, free of a pending error, and the user must agree. False stops the command.
bool onlineStage(int id, GwCore* control)
{
    // Commands outside these numbers pass without any online access. Number 612 is left out on
    // purpose of the two ranges and passes as well.
    const bool transfer =
        inRange(id, 604, 611) || inRange(id, 613, 621) || id == 2008 || id == 2510 || id == 2511;
    if (!transfer)
        return true;
    // the chosen entry goes along: one of the other controller family is refused with its message
    if (D().goOnlineFor && D().goOnlineFor(PMainWindowCore(), control) != 0)
        return false;
    // The simpler call is used only when the one that takes the chosen entry is not installed.
    if (!D().goOnlineFor && D().goOnline && D().goOnline(nullptr) != 0)
        return false;
    OOnline* o = G_op_Online;
    // These three are refused in test mode. The other transfers are instead stopped by a missing
    // online object or a pending error.
    const bool changesController = id == 604 || id == 607 || id == 2008;
    if (changesController && o && o->IsTestMode())
        return false;
    if (!changesController)
    {
        if (!o)
            return false;
        if (o->ReadPendingError(PMainWindowCore(), id, 1) != 0)
            return false;
    }
    // Number 607 is caught by the first branch, so it asks MX_I_110 and not the question of its
    // neighbours 608 to 611. A number such as 614 matches no branch, asks nothing and goes ahead.
    const char* question = nullptr;
    if (changesController)
        question = "MX_I_110";
    else if (id == 605)
        question = "MX_I_111";
    else if (id == 606 || inRange(id, 608, 611) || id == 2510)
        question = "MX_I_109";
    return !question || PPrjMessage(question) == kAnswerOk;
}
} // namespace

// The online check comes before the dispatch, so a refused transfer has no effect at all.
void PDCcKProjekt::ControlAktiviert(int id, GwCore* control, GwEvent* event, const GwUD& ud)
{
    if (!IsValid())
        return;
    if (!onlineStage(id, control))
        return;
    if (!dispatchCommand(id, control, event, ud))
        return;
    // a transfer may have switched the controller's error and time-out reports off
    if (G_op_Online)
    {
        G_op_Online->SetReportErrors(1);
        G_op_Online->SetReportTimeouts(1);
    }
}

// The answer is false only when saveCommand fails; ControlAktiviert then leaves the report
// switches alone. An unknown number is reported but still counts as handled.
bool PDCcKProjekt::dispatchCommand(int id, GwCore* control, GwEvent* event, const GwUD& ud)
{
    // The same command can arrive with other event reasons. Commands that test this act only on a
    // real activation, while those without the test run for whatever event brings them.
    bool activation = event && event->reason() == GwCB_ACTIVATE;
    switch (id)
    {
    case 4:
        return !activation || saveCommand();
    case 5:
        if (!activation)
            return true;
        // The message window is closed first while it is the active one; the project window gets
        // the request only otherwise.
        if (messageWindowActive)
            ShowMessageWindow(0);
        else if (window)
            window->RequestClose(control, event, ud);
        return true;
    case 6:
        if (activation)
            SaveProject(0, nullptr);
        return true;
    case 7:
        saveAsCommand();
        return true;
    case kCmdCut:
    case kCmdCopy:
    case kCmdPaste:
    case kCmdInsertObject:
    case kCmdDeleteObject:
    case kCmdConfigure:
    case kCmdOpenProgram:
    case kCmdSwNew:
    case kCmdSwPaste:
    case kCmdSwInfo:
    case 3500:
        editCommand(id, control, event, ud);
        return true;
    case kCmdPrintProject:
        if (printConcept)
            printConcept->PrintProject();
        return true;
    case kCmdPrintProjectInfo:
        if (printConcept)
            printConcept->PrintProjectInfo(this);
        return true;
    case kCmdPrintHardware:
        if (printConcept)
            printConcept->PrintHardware(this);
        return true;
    case kCmdShowCompilerMessages:
        ShowMessageWindow(1);
        return true;
    case kCmdCloseMessages:
        ShowMessageWindow(0);
        return true;
    case kCmdMinimizeMessages:
        ShowMessageWindow(2);
        return true;
    case kCmdRestoreMessages:
        ShowMessageWindow(3);
        return true;
    case kCmdCloseEditors:
        // A cancel while the editors are closing also leaves the position list open.
        if (editor && D().editorCloseAll && D().editorCloseAll(editor) == kAnswerCancel)
            return true;
        if (positionListWindow && D().posClose && D().posState && (D().posState(positionListWindow) & 1))
            D().posClose(positionListWindow, TE_CLOSE_ASK);
        return true;
    case kCmdMinimizeEditors:
    case kCmdRestoreEditors:
    {
        if (editor && editor->op_EditorFenster)
        {
            if (id == kCmdMinimizeEditors)
                editor->op_EditorFenster->IconifyAll();
            else
                editor->op_EditorFenster->RestoreAll();
        }
        GwCore* list =
            positionListWindow && positionListWindow->HasCore() ? positionListWindow->Core() : nullptr;
        // A hidden list is left alone. Restoring acts only on a list that is an icon, so one shown
        // at normal size is not touched.
        if (list && list->is_visible())
        {
            if (id == kCmdMinimizeEditors)
                list->iconify();
            else if (list->is_iconic())
                list->deiconify();
        }
        return true;
    }
    default:
        break;
    }
    // imports, compiling and the controller transfers come with their own subsystems
    static const int later[] = {9,   10,  11,  503, 504, 604, 605, 606, 607, 608,  609,  610,
                                611, 614, 615, 616, 617, 618, 619, 620, 621, 2008, 2510, 2511};
    // Numbers in the table are handed to the installed handler, and without one they end here
    // silently. A number outside the table goes on to the report of an unknown command.
    for (int l : later)
        if (l == id)
        {
            if (D().projectCommand)
                D().projectCommand(this, id, control, event, ud);
            return true;
        }
    PPrjBadCase(id, "PDCcKProjekt::ControlAktiviert");
    return true;
}

// Only an event from a tree control gets an answer, three beeps; others are ignored.
void PDCcKProjekt::ExternControlAktiviert(int, GwCore* control, GwEvent*, const GwUD&)
{
    if (IsValid() && control && control->class_id() == GwTREE_CLASS)
        for (int i = 0; i < 3; ++i)
            pf::beep(1000, 100);
}

// The project file comes first, because that save also makes the project folder the other files go
// into. If it fails, the programs and the list are not saved and the answer is false.
bool PDCcKProjekt::saveCommand()
{
    GwCore* mdi = window && window->Core() ? window->Core()->parent() : nullptr;
    // The active child is remembered before the save, as messages and saves can move the focus,
    // and gets it back at the end.
    GwCore* child = mdi ? mdi->active_mdi_child() : nullptr;
    if (SaveProject(0, nullptr) != 1)
        return false;
    if (editor && D().editorSaveAllModified)
        D().editorSaveAllModified(editor);
    if (IsEditorActive() && D().posSave)
        D().posSave(positionListWindow);
    if (child)
        child->set_focus();
    return true;
}

void PDCcKProjekt::saveAsCommand()
{
    GwString start = PPrjProjectsFolder();
    GwString caption = PPrjText(10) + " " + PPrjText(12);
    GwFileSelector sel(window ? window->Core() : nullptr, caption.c_str(), "*.prj", start.c_str(), 1);
    if (sel.go() != 1)
        return;
    GwString chosen = sel.file();
    // Whatever extension was chosen is replaced: "C:/p/neu.txt" becomes "C:/p/neu.prj". The
    // comparison with the own path and the test for an existing file both rely on this form.
    GwString np = PPrjBuildPath(0, chosen) + PPrjBuildPath(4, chosen) + ".prj";
    if (np == path)
    {
        PPrjMessage("MX_A_003", GwString(), 0x20020);
        return;
    }
    if (PPrjFileExists(np))
    {
        int a = PPrjMessage("MX_A_002", GwString(), 0x14200);
        // A negative answer counts as a no, so the files of an existing project are deleted only
        // after consent.
        if (a == kAnswerNo2 || a == kAnswerCancel || a < 0)
            return;
        if (D().projektDateienLoeschen)
            D().projektDateienLoeschen(np);
    }
    if (!editor || !positionListWindow)
        return;
    bool modifiedEditors = D().editorCountModified && D().editorCountModified(editor) > 0;
    bool posShown = D().posState && (D().posState(positionListWindow) & 1);
    // The copy is made from the files on disk. Yes saves the open edits first so that they are
    // included; no copies the last saved state; cancel ends the command.
    if (modifiedEditors || posShown)
    {
        int a = PPrjMessage("MX_I_036", GwString(), 0x14200);
        if (a == kAnswerCancel || a < 0)
            return;
        if (a == kAnswerYes2)
        {
            if (D().editorSaveAllModified)
                D().editorSaveAllModified(editor);
            if (posShown && D().posSave)
                D().posSave(positionListWindow);
        }
    }
    if (SaveProject(1, np.c_str()) && D().projektWiederOeffnen)
    {
        // The new project is opened before the old one is closed. Nothing of this object is used
        // after the closing call.
        D().projektWiederOeffnen(np);
        if (D().projektSchliessen)
            D().projektSchliessen();
    }
}

void PDCcKProjekt::configureRoot()
{
    GwCore* parent = PMainWindowCore();
    if (!parent && window && window->Core())
        parent = window->Core()->frame();
    auto* dlg = new GwVwProjektInfoDlg(this, "DF_PROJEKT_INFO", parent, 1, path);
    // Fetched before the dialog object is deleted, because the window is destroyed separately
    // after it and could not be reached through dlg by then.
    GwCore* core = dlg->Core();
    if (core)
    {
        // The begin and end calls enclose the dialog run and must stay paired.
        PPrjBeginModal();
        int r = core->go();
        PPrjEndModal();
        // Only this result refreshes the tree text and the status bar, with the title as it stands
        // after the dialog.
        if (r == 6)
        {
            if (window && window->rootData)
                window->rootData->SetEntryText(PPrjText(10) + ": " + title);
            if (G_op_StatusBar)
                G_op_StatusBar->SetText2(PPrjText(10).c_str());
        }
    }
    delete dlg;
    if (core)
        core->destroy();
}

// Works on the selected tree entry: the command says what to do, the entry's type says who does
// it. Program commands go to the editor, hardware commands to the item or its owner. Types that do
// not fit cut, copy, paste, insert or delete are reported.
void PDCcKProjekt::editCommand(int id, GwCore* control, GwEvent* event, const GwUD& ud)
{
    TEData* data = window ? window->SelectedEntryData() : nullptr;
    bool activation = event && event->reason() == GwCB_ACTIVATE;
    if (id == kCmdSwInfo)
    {
        if (activation)
            editCommand(212, control, event, GwUD());
        return;
    }
    // This command runs this method again as 212 with an activation event of its own, so the
    // activation tests further down hold whatever event brought it.
    if (id == 3500)
    {
        GwEvent ev(GwCB_ACTIVATE);
        editCommand(212, control, &ev, ud);
        return;
    }
    if (!data)
        return;
    int t = data->type;
    bool hw = t >= TE_HARDWARE && t <= TE_SERVOACHSE;
    // These hardware types can be cut and copied. Strands and the controller are in the hardware
    // range but not here, so for them both commands end in a report.
    bool leafHw = t == TE_RTMODUL || (t >= TE_PNEUACHSE && t <= TE_SERVOACHSE);
    auto* item = hw ? static_cast<PDCcKHardwareBasis*>(data->cnpt) : nullptr;
    // The owner may be something other than hardware, and the dynamic cast then gives null. The
    // item needs no such test because its type has already been checked.
    auto* owner = hw ? dynamic_cast<PDCcKHardwareBasis*>(data->owner) : nullptr;
    GwUD itemUd(static_cast<PDCcKorvan*>(item));
    auto editorReq = [&](int req)
    {
        if (editor && D().editorCommand)
            D().editorCommand(editor, req, control, event, data);
    };
    auto select = [this](GwTreeEntry* e) { SelectTreeEntry(e); };

    switch (id)
    {
    case kCmdCut:
    {
        // The neighbour is looked up before the cut, since the entry may no longer exist
        // afterwards. It becomes the new selection.
        GwTreeEntry* prev = data->entry ? data->entry->prev_entry() : nullptr;
        if (t == TE_PROGRAMM)
            editorReq(218);
        else if (leafHw)
        {
            // Cutting changes the owner's list of children, so the owner is asked and gets the
            // item as user data. Copying leaves the list alone and goes to the item itself.
            if (owner)
                owner->ExternControlAktiviert(kCmdCut, control, event, itemUd);
        }
        else
        {
            PPrjBadCase(id, "PDCcKProjekt::ControlAktiviert, MI_AUSSCHNEIDEN");
            break;
        }
        select(prev);
        break;
    }
    case kCmdCopy:
        if (t == TE_PROGRAMM)
            editorReq(217);
        else if (leafHw && item)
            item->ExternControlAktiviert(kCmdCopy, control, event, itemUd);
        else
            PPrjBadCase(id, "PDCcKProjekt::ControlAktiviert bei MI_KOPIEREN");
        break;
    case kCmdPaste:
        if (t == TE_SOFTWARE)
        {
            editorReq(216);
            select(nullptr);
        }
        else if (item && (t == TE_RTMODUL || (t >= TE_ZQFSTRANG && t <= TE_SVSTRANG)))
        {
            item->ExternControlAktiviert(kCmdPaste, control, event, itemUd);
            select(nullptr);
            // What may be inserted or pasted can differ after this step although the selection is
            // the same, so the edit items are worked out again.
            UpdateEditMenu(data);
        }
        else
            PPrjBadCase(id, "PDCcKProjekt::ControlAktiviert, MI_EINFUEGEN");
        break;
    case kCmdInsertObject:
        if (t == TE_SOFTWARE)
            editorReq(210);
        else if (item && (t == TE_HARDWARE || (t >= TE_ZQFSTRANG && t <= TE_SVSTRANG)))
        {
            item->ExternControlAktiviert(kCmdInsertObject, control, event, itemUd);
            select(nullptr);
            UpdateEditMenu(data);
        }
        else
            PPrjBadCase(id, "PDCcKProjekt::ControlAktiviert");
        break;
    case kCmdDeleteObject:
    {
        GwTreeEntry* prev = data->entry ? data->entry->prev_entry() : nullptr;
        if (t == TE_PROGRAMM)
        {
            editorReq(211);
            // The window needs no test here, because data could only come from an existing window.
            window->VerwalteMenuItems(0);
            window->SetToolBarState(0);
            select(prev);
        }
        else if (t == TE_HARDWARE)
        {
            // The hardware root handles its own deletion and is passed as the item too. Other
            // hardware entries are deleted through their owner.
            if (hardware)
                hardware->ExternControlAktiviert(kCmdDeleteObject, control, event,
                                                 GwUD(static_cast<PDCcKorvan*>(hardware)));
        }
        else if (hw)
        {
            if (owner)
                owner->ExternControlAktiviert(kCmdDeleteObject, control, event, itemUd);
            select(prev);
        }
        else
            PPrjBadCase(id, "PDCcKProjekt::ControlAktiviert");
        break;
    }
    case kCmdConfigure:
        // This case and those after it leave with return, so the update of the axis parameter
        // items at the end runs only after cut, copy, paste, insert and delete.
        if (!activation)
            return;
        if (t == TE_ROOT)
            configureRoot();
        else if (t == TE_PROGRAMM)
        {
            if (data->cnpt)
                data->cnpt->ControlAktiviert(kCmdSwInfo, control, event, GwUD(data->cnpt));
        }
        else if (item && t != TE_ZQFSTRANG && t != TE_SMSTRANG)
        {
            item->ExternControlAktiviert(kCmdConfigure, control, event, itemUd);
            select(nullptr);
        }
        return;
    case kCmdOpenProgram:
        if (!activation)
            return;
        if (t == TE_POSITIONSLISTE)
        {
            // The position list opens itself through its concept, with the entry's data passed
            // along; a program is opened by the editor.
            if (data->cnpt)
                data->cnpt->ExternControlAktiviert(kCmdSwOpen, control, event, GwUD(data));
        }
        else if (t == TE_PROGRAMM)
            editorReq(2007);
        return;
    case kCmdSwNew:
        if (activation && t == TE_SOFTWARE)
        {
            editorReq(210);
            modified = 2;
        }
        return;
    case kCmdSwPaste:
        if (activation && t == TE_SOFTWARE)
        {
            editorReq(216);
            modified = 2;
            select(nullptr);
        }
        return;
    default:
        return;
    }
    if (window)
        window->ManageAxisParamMenuItems();
}

// Null until CreateSoftwareFolder has put the folder into the tree, so callers must test the
// result.
GwTreeEntry* PDCcKProjekt::SoftwareFolderEntry()
{
    return window && window->softwareData ? window->softwareData->entry : nullptr;
}

void PDCcKProjekt::ManageAxisParamMenuItems()
{
    if (window)
        window->ManageAxisParamMenuItems();
}

// Compiles by program number, while the method below takes a single file path. Both run outside
// this class on this project and hand the result back unchanged.
int PDCcKProjekt::CompileProgramNumbers(const std::vector<int>& numbers, int quiet, GwCore* dialogParent)
{
    return ProjektCompileNumbers(this, numbers, quiet, dialogParent);
}

int PDCcKProjekt::CompileProgramFile(const std::string& programPath, int quiet, GwCore* dialogParent)
{
    return ProjektCompileSingle(this, programPath, quiet, dialogParent);
}
