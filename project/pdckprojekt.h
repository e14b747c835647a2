// The project: names and paths, title and description, modified state, the project file, and the
// objects the project owns (program management, position list, hardware tree, print concept).
#pragma once

#include "HAUPTFST/services/projektbasis.h"
#include "framework/pintfobj.h"
#include "gw/gwstring.h"
#include "gw/gwtree.h"

class GwProfile;
class GwVwPopupMenu;
class PCcVKProjekt;
class PDCcKEditor;
class PDCcKPositionsListeQMC400;
class PCcVKPositionsListeQMC400;
class PDCcKHardware;
class PDCcKHardwareBasis;
class PDCcKProjektDrucken;
class GwVwMeldungsFenster;
class TEData;

class PDCcKProjekt : public PDCcKProjektBasis
{
public:
    PDCcKProjekt(const char* title, const char* path, const char* description);
    ~PDCcKProjekt() override;

    int IsValid() override;
    PIntfObj* View() override;
    PIntfObj* InterfaceObject() override;
    void ControlAktiviert(int commandId, GwCore* control, GwEvent* event, const GwUD& ud) override;
    void ExternControlAktiviert(int request, GwCore* control, GwEvent* event, const GwUD& ud) override;
    int ShowProgramPosition(int program, int line, int column) override;
    int ShowCompilerMessage(int program, int line) override;

    // ---- project file ------------------------------------------------------------------------
    // 0 read; 1 no "PROJEKT"; 5 unreadable; 6 no "PROGRAMME"; 7 no "POSLIST"
    int LoadProjectFile();
    // mode 0: the own path; mode 1: a copy under newPath. Non-zero when written.
    int WriteProjectFile(int mode, const char* newPath, unsigned char programsOnly) override;
    void SetModified(int value) override;

    // ---- saving and closing ------------------------------------------------------------------
    int SaveProject(int mode, const char* newPath) override;
    int CopyProjectFiles(int mode, const char* newPath);
    // 1 closed, 15 the user cancelled, 0 not closed
    int CloseProject();
    int DeleteSubObjects();
    int IsEditorActive() override;
    int IsPositionListModified();
    int ShowMessageWindow(int mode) override;

    // ---- tree ------------------------------------------------------------------------------------
    // kind 0 folder, 1 leaf; null when nothing was made
    TEData* opErzeugeTreeEntry(int kind, GwTreeEntry* parent, PDCcKorvan* cnpt, PDCcKorvan* owner,
                               const GwString& id, const GwString& text, int type, long position, int unused1,
                               int unused2, GwBitmap* bitmap) override;
    GwTreeEntry* SoftwareFolderEntry() override;
    int CreateSoftwareFolder();
    int CreatePositionList(const char* path, unsigned char flag);
    int CreateHardwareRoot();
    GwCore* gwCpPopupMenueBestimmen(TEData* data, int show);
    GwVwPopupMenu* RootPopupMenu(TEData* data);
    int UpdateEditMenu(TEData* data);
    void SelectTreeEntry(GwTreeEntry* entry) override;
    void FitFirstControl(int unused) override;
    void HardwareChildRemoved(PDCcKHardwareBasis* item);
    GwTree* Tree();

    // ---- menus -----------------------------------------------------------------------------------
    void UpdateCompileMenuItems() override;
    void ManageAxisParamMenuItems() override;
    int CompileProgramNumbers(const std::vector<int>& numbers, int quiet, GwCore* dialogParent) override;
    int CompileProgramFile(const std::string& programPath, int quiet, GwCore* dialogParent) override;
    int PrintProgram(const GwString& number, const GwString& title, const GwString& description,
                     const GwString& path, const GwString& text) override;
    int PrintPositionList(const GwString& path, const GwString& table) override;
    int CanPrint() override { return printConcept ? 1 : 0; }
    void HardwareItemGoing(PDCcKorvan* item) override;
    // Deletes the popups built for tree entries (the entries that offered them forget them).
    void DropEntryPopups();
    // The programs whose files are in the project folder, one "number title" a line; "" for none.
    GwString SavedProgramList();
    void UpdateAxisParamMenuItems();

    // the window links and unlinks itself here
    void SetView(PCcVKProjekt* view);

    // ---- state (read and written by the project's windows, dialogs and commands) -----------------
    GwProfile* profile = nullptr;
    GwProfile* importProfile = nullptr; // the project file the last hardware import read
    GwVwPopupMenu* entryPopup = nullptr;
    unsigned char onlineState[32] = {};
    PCcVKProjekt* window = nullptr;
    GwString title;
    GwString path;      // the project file
    GwString directory; // directory of the project file, with its "/"
    GwString fileName;  // name and extension of the project file
    GwString description;
    int newProjectMark = 0;
    int modified = 1;
    int sequenceRunning = 0;
    int sequenceMayContinue = 1;
    PDCcKHardware* hardware = nullptr;
    PDCcKPositionsListeQMC400* positionList = nullptr;
    PDCcKProjektDrucken* printConcept = nullptr;
    void* busyWindow = nullptr;
    GwVwMeldungsFenster* messageWindow = nullptr;
    int loading = 0;
    unsigned char familyFlag = 1;

    // transfers (downloads to and uploads from the controller)
    // 1 when the step succeeded, 0 when it failed or did not run
    int DownloadToController(GwScrolledList* list, int id);
    int UploadFromController(GwScrolledList* list, int id);
    int UploadProject();
    // the online object's last-command record, kept over a project transfer
    struct KeptCommand
    {
        int status = 0, code = 0, index = -999;
        long value = -999999999L;
        double dvalue = -99999.999;
        int hex = 0;
    } lastCommand;
    int uploadActive = 0;
    int uploadOk = 0;

private:
    // the popup replaced last: it may still be running the command that replaced it
    GwVwPopupMenu* retiredPopup = nullptr;
    void dropPopup(GwVwPopupMenu*& popup);
    void editCommand(int id, GwCore* control, GwEvent* event, const GwUD& ud);
    // the command by the table; false when the common end (error reports on again) is skipped
    bool dispatchCommand(int id, GwCore* control, GwEvent* event, const GwUD& ud);
    void configureRoot();
    // false when the project could not be saved
    bool saveCommand();
    void saveAsCommand();
};
