// The text and message service: every display, message and error text by number, every message
// box by id, the process-wide modal and message-shown states, the settings' folders and switches,
// and the small file, path, clipboard, date and controller-number helpers.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/gwview.h"
#include "gw/gwstring.h"

class OTextManager : public GwView
{
public:
    OTextManager(GwString name, GwCore* parent);
    ~OTextManager() override;

    int IsValid() const { return valid; }

    // The main window locks its online windows while a box is up (0) and frees them after (1);
    // it installs this at start-up.
    void SetOnlineWindowsHook(void (*hook)(int enable)) { m_onlineWindowsHook = hook; }

    // ---- states -------------------------------------------------------------------------------
    // Modal: nests. Whoever runs a modal dialog or box brackets it with BeginModal/EndModal (or an
    // OModalScope); shut-down and the close handlers do nothing while IsModal() is not 0.
    void BeginModal() { ++modal; }
    void EndModal();
    int IsModal() const { return modal.load() > 0 ? 1 : 0; }
    int ModalDialogActive() const { return IsModal(); }
    int ModalDepth() const { return modal.load(); }
    // Message shown: nests too; the polling worker reads it without a lock.
    int IsMessageShown() const { return messageShown.load() > 0 ? 1 : 0; }
    // Set while a scroll bar is being dragged.
    void SetScrolling(int on) { scrolling.store(on ? 1 : 0); }
    int IsScrolling() const { return scrolling.load(); }

    // ---- texts --------------------------------------------------------------------------------
    GwString GetText(int nr);
    GwString GetErrorText(int nr);
    GwString GetMessageText(int nr);
    GwString VersionTexts(int which);
    GwString LiabilityText();

    // ---- message boxes: the result code of the pressed button, -1 when the box cannot be loaded
    int ShowMessage(const char* mxId, GwCore* parent = nullptr);
    int Ask(const char* mxId, unsigned long buttons, GwCore* parent = nullptr);
    int ShowMessageLine(const char* mxId, unsigned long buttons, GwString line, GwCore* parent = nullptr);
    int ShowMessageText(const char* mxId, GwString text, GwCore* parent = nullptr, unsigned long option = 0);
    // The box with `line` added below its own text.
    int ShowMessageBelow(const char* mxId, GwString line, GwCore* parent = nullptr);
    int ShowMessageFormat(const char* mxId, GwString text, GwCore* parent = nullptr,
                          unsigned long buttons = 0);
    int ShowMessageFormat2(const char* mxId, const int* a, const int* b, unsigned long buttons,
                           GwCore* parent = nullptr);
    int ShowMessageText3(const char* mxId, GwString a, GwString b, GwString c, GwCore* parent = nullptr);
    int ShowMessageLine2(const char* mxId, GwString line, GwCore* parent = nullptr);
    int RunModal(GwCore* box);
    int ReportBadCase(int n, GwString function);

    // ---- focus --------------------------------------------------------------------------------
    GwCore* SaveFocus();
    GwCore* RestoreFocus();

    // ---- files and paths ----------------------------------------------------------------------
    GwString TempFileName();
    int FileExists(GwString path);
    int MakeDirectory(GwString path);
    int DirectoryExists(GwString path);
    int RemoveDirectory(GwString path);
    int DeleteFile(GwString path);
    int CopyFile(GwString from, GwString to);
    void AddFileToDelete(GwString path);
    void AddNewProgram(GwString name);
    void DeleteListedFiles(int mode);
    void DeleteNewPrograms(int mode);
    // mode 0 drive + directory (with its separator), 1 name.ext, 2 drive, 3 extension, 4 name
    GwString BuildPath(int mode, const char* path);
    GwString BuildPath(const char* path, int mode) { return BuildPath(mode, path); }
    void ReplaceExtension(char* path, const char* ext);
    GwString ShortenPathToLength(const char* path, int limit);
    GwString ShortenPath(const char* path, GwCore* label);
    const char* ToDay();
    GwString WrapText(GwString text, unsigned width);
    int CopyToClipboard(int kind, GwString text);
    int PasteFromClipboard(int* kind, GwString& text);

    // ---- controller numbers -------------------------------------------------------------------
    static double ControllerFloatToDouble(std::uint32_t w);
    static std::uint32_t DoubleToControllerFloat(float x);
    GwString ControllerErrorText(int err);
    GwString PrintList(unsigned long err) { return ControllerErrorText(static_cast<int>(err)); }

    // ---- lists other parts use ----------------------------------------------------------------
    GwCore* SortList() const { return gwCp_SortList; }
    GwCore* DeleteList() const { return gwCp_DeleteList; }
    GwCore* NewProgramList() const { return gwCp_NewProgramList; }
    GwCore* OwnerWindow() const { return ownerWindow; }

    // the controller error table of "DF_GLOBAL", set by the main window
    GwCore* gwCp_STFehlerText = nullptr;

    // settings held for the whole run (folders without a trailing separator)
    GwString programDir;
    GwString projectsDir;
    GwString pttoolDir;
    GwString graphicsDir;
    GwString measureDir;
    int projectExitSave = 0;
    int projectCompileSave = 0;
    int projectAutoLoad = 0;
    int programExitSave = 0;
    int programCompileSave = 0;

private:
    GwCore* loadBox(const char* mxId, GwCore* parent, bool modality3);
    int runBox(GwCore* box, const char* mxId);
    GwString numberedText(GwCore* list, int nr);
    GwString boxText(GwCore* box);

    GwCore* ownerWindow = nullptr;
    GwCore* gwCp_DisplayTexts = nullptr;
    GwCore* gwCp_MessageTexts = nullptr;
    GwCore* gwCp_ErrorTexts = nullptr;
    GwCore* gwCp_DeleteList = nullptr;
    GwCore* gwCp_NewProgramList = nullptr;
    GwCore* gwCp_Liability = nullptr;
    GwCore* savedFocus = nullptr;
    GwCore* gwCp_SortList = nullptr;
    std::atomic<int> messageShown{0};
    std::atomic<int> modal{0};
    std::atomic<int> scrolling{0};
    int valid = 0;

private:
    void (*m_onlineWindowsHook)(int enable) = nullptr;
};

// Runs a modal section with the text service's modal state set (no-op without a service).
class OModalScope
{
public:
    OModalScope();
    ~OModalScope();
    OModalScope(const OModalScope&) = delete;
    OModalScope& operator=(const OModalScope&) = delete;

private:
    OTextManager* m_mgr;
};
