// What the project and the hardware tree need from their neighbours: texts, message boxes, file and
// path helpers, the clipboard, the program management, the position list, and the dialogs and
// transfers of later subsystems.
//
// Texts, boxes, files and the clipboard work on their own (through the kit and the platform), so
// that the project runs and is tested without the shell. The rest are hooks: whoever owns the
// piece installs its function with PPrjSetDienste at start-up; an empty hook makes the project go
// on without that piece (no programs, no position list, the dialog is not offered).
#pragma once

#include "gw/gwcore.h"
#include "gw/gwstring.h"

class PDCcKProjekt;
class PDCcKProjektBasis;
class PDCcKorvan;
class PDCcKEditor;
class PDCcKPositionsListeQMC400;
class PCcVKPositionsListeQMC400;
class PDCcKHardwareBasis;
class PDCcKAchse;
class ODynQMCParameterPtrArray;
class GwVwPopupMenu;
class TEData;

struct PPrjDienste
{
    // ---- shell ---------------------------------------------------------------------------------
    // the main window's project close (1 closed); the main window installs it
    int (*projektSchliessen)() = nullptr;
    // after a save as: the main window opens the new file once the project has closed
    void (*projektWiederOeffnen)(const GwString& projectFile) = nullptr;
    // deletes a project file with its folder
    int (*projektDateienLoeschen)(const GwString& projectFile) = nullptr;
    // the text service's lists of files to delete and of new programs, made final by a save
    void (*deleteListedFiles)(int mode) = nullptr;
    void (*deleteNewPrograms)(int mode) = nullptr;
    // the text service's modal state (BeginModal / EndModal)
    void (*beginModal)() = nullptr;
    void (*endModal)() = nullptr;
    // texts by number, when the text service is there (otherwise PText)
    GwString (*text)(int nr) = nullptr;
    // a message box by id with its text argument; -1 without a box (otherwise built here)
    int (*message)(const char* mxId, const GwString& text, unsigned long buttons, GwCore* parent) = nullptr;

    // ---- program management --------------------------------------------------------------------
    PDCcKEditor* (*editorCreate)(GwCore* parent, PDCcKProjektBasis* project) = nullptr;
    void (*editorDelete)(PDCcKEditor* e) = nullptr;
    // the concept that the software folder and program entries stand for
    PDCcKorvan* (*editorAsConcept)(PDCcKEditor* e) = nullptr;
    // loads a program file into the project (mode 1: an existing file); 1 when loaded
    int (*editorInsertProgram)(PDCcKEditor* e, const GwString& path, int mode) = nullptr;
    void (*editorSortEntries)(PDCcKEditor* e) = nullptr;
    // programs in table order: count, file name (in the folder) and full path of the i-th
    int (*editorCount)(PDCcKEditor* e) = nullptr;
    GwString (*editorFileName)(PDCcKEditor* e, int i) = nullptr;
    GwString (*editorFilePath)(PDCcKEditor* e, int i) = nullptr;
    int (*editorCountModified)(PDCcKEditor* e) = nullptr;
    void (*editorSaveAllModified)(PDCcKEditor* e) = nullptr;
    // writes again the programs whose files vanished; the number not written, named in unwritten
    int (*editorWriteVanished)(PDCcKEditor* e, GwString& unwritten) = nullptr;
    void (*editorDiscardAll)(PDCcKEditor* e) = nullptr;
    int (*editorCloseAll)(PDCcKEditor* e) = nullptr; // 15: the user cancelled
    void (*editorDeleteObjectFiles)(PDCcKEditor* e) = nullptr;
    int (*editorCanOpen)(PDCcKEditor* e) = nullptr;
    int (*editorCanPaste)(PDCcKEditor* e) = nullptr;
    GwVwPopupMenu* (*editorPopup)(PDCcKEditor* e, TEData* data) = nullptr;
    // an edit command (202 ... 213, 2001 ...) on a program entry or the software folder
    void (*editorCommand)(PDCcKEditor* e, int id, GwCore* c, GwEvent* ev, TEData* data) = nullptr;

    // ---- position list -------------------------------------------------------------------------
    PDCcKPositionsListeQMC400* (*posCreate)(const GwString& path, PDCcKProjektBasis* p,
                                            unsigned char flag) = nullptr;
    PCcVKPositionsListeQMC400* (*posWindowCreate)(PDCcKPositionsListeQMC400* l, GwCore* parent) = nullptr;
    void (*posDelete)(PDCcKPositionsListeQMC400* l, PCcVKPositionsListeQMC400* w) = nullptr;
    PDCcKorvan* (*posAsConcept)(PDCcKPositionsListeQMC400* l) = nullptr;
    // the window is visible (1) with unsaved changes (2)
    int (*posState)(PCcVKPositionsListeQMC400* w) = nullptr;
    void (*posSave)(PCcVKPositionsListeQMC400* w) = nullptr;
    // writes the file of a new list (the rows of an empty list) under the list's own path
    void (*posWriteNew)(PCcVKPositionsListeQMC400* w) = nullptr;
    // close the window: 3513 may ask, 3514 does not
    void (*posClose)(PCcVKPositionsListeQMC400* w, int reason) = nullptr;
    GwString (*posFilePath)(PDCcKPositionsListeQMC400* l) = nullptr;
    // the entry data the window keeps (set by the project)
    void (*posSetEntry)(PCcVKPositionsListeQMC400* w, TEData* data) = nullptr;
    GwVwPopupMenu* (*posPopup)(PDCcKPositionsListeQMC400* l, TEData* data) = nullptr;

    // ---- later subsystems ----------------------------------------------------------------------
    // controller configuration dialog on an item (root or controller); 1 when it ran
    int (*controllerDialog)(PDCcKHardwareBasis* item, GwCore* parent) = nullptr;
    // axis parameter dialog; 1 when it ran. Its printable text.
    int (*axisDialog)(PDCcKAchse* axis, GwCore* parent) = nullptr;
    GwString (*axisParameterText)(PDCcKAchse* axis) = nullptr;
    // axis choice from a file: 1 and the chosen file
    int (*axisChooseFile)(int stepper, GwCore* parent, GwString& file) = nullptr;
    // online: 1 while online; transfer of an axis set (group, axis bit, read)
    int (*isOnline)() = nullptr;
    // switches online mode on, as the main window's switch does (window: the dialog asking, or null
    // for the main window); 0 when online
    int (*goOnline)(GwCore* window) = nullptr;
    // the same for a command chosen with `control` (a menu item, popup item or push button), so that
    // a command of the other controller family is refused; 0 when online
    int (*goOnlineFor)(GwCore* window, GwCore* control) = nullptr;
    int (*transferAxis)(ODynQMCParameterPtrArray* set, signed char group, int axisBit, int read) = nullptr;
    // a project command that a later subsystem carries out (downloads, uploads, print, import ...)
    int (*projectCommand)(PDCcKProjektBasis* p, int id, GwCore* c, GwEvent* e, const GwUD& ud) = nullptr;
    // 1 when the position list's teach entry (project command 223) has its dialog
    int (*canTeachPositions)() = nullptr;
};

// The hooks in force; PPrjSetDienste replaces them all (keep a copy of PPrjGetDienste to change one).
const PPrjDienste& PPrjGetDienste();
void PPrjSetDienste(const PPrjDienste& d);
// Installs, once, the hooks of this program's shell and program management where none is set; the
// first project calls it.
void PPrjInstallServices();

// ---- texts and boxes ---------------------------------------------------------------------------------
GwString PPrjText(int nr);
// A box by id; `text` fills its first conversion ("%s") when given; buttons 0 keeps the box's own.
// Answers the code of the pressed button, -1 when there is no such box.
int PPrjMessage(const char* mxId, const GwString& text = GwString(), unsigned long buttons = 0,
                GwCore* parent = nullptr);
// The same box built by the kit alone (when no text service runs).
int PPrjKitMessage(const char* mxId, const GwString& text = GwString(), unsigned long buttons = 0,
                   GwCore* parent = nullptr);
// A case that cannot be: two beeps and "MX_I_099" with the number and the place.
void PPrjBadCase(int n, const char* where);
// The text service's modal state, for dialogs run by the project and the hardware tree.
void PPrjBeginModal();
void PPrjEndModal();
int PPrjIsModal();

// ---- files and paths ---------------------------------------------------------------------------------
int PPrjFileExists(const GwString& path);
int PPrjDirectoryExists(const GwString& path);
int PPrjMakeDirectory(const GwString& path);
// the outermost folder of a path that does not exist ("" when the whole path exists)
GwString PPrjFirstMissingFolder(const GwString& path);
// the folder for a "cannot be created" box: the path, and the part of it that is missing when
// that is not the path's last folder
GwString PPrjFolderForMessage(const GwString& path);
// the projects folder of the settings, created on first use (it may not exist yet after the
// first start); the folder as it stands when it cannot be created
GwString PPrjProjectsFolder();
int PPrjDeleteFile(const GwString& path);
// Copies through a temporary file beside the target; "MX_I_037" with the name when it fails.
int PPrjCopyFile(const GwString& from, const GwString& to);
// mode 0 directory (with its "/"), 1 name.ext, 3 extension (with its "."), 4 name
GwString PPrjBuildPath(int mode, const GwString& path);
// A name read from a project file, joined to the project folder: empty when it is absolute or
// leaves the folder (".." parts), so that a file cannot reach outside the project.
GwString PPrjInsideFolder(const GwString& folder, const GwString& name);
// An existing file of the folder whose name matches without regard to case (names written on
// systems that ignore case); the name as given when none matches.
GwString PPrjFindNoCase(const GwString& folder, const GwString& name);

// ---- clipboard of hardware objects and programs ------------------------------------------------------
// `kind` is the tree type code (TE_PROGRAMM ...); the clipboard holds the manager's kind number for it.
int PPrjCopyToClipboard(int kind, const GwString& text);
// 1 and kind and text when the clipboard holds one of our objects
int PPrjPasteFromClipboard(int* kind, GwString& text);
