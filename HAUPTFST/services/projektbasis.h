// What the folders below the project (the hardware tree, the program management, the message
// window) reach of the open project. The project derives from it; they hold it by this base.
#pragma once

#include <string>
#include <vector>

#include "framework/pintfobj.h"
#include "gw/gwstring.h"
#include "gw/gwtree.h"

class PDCcKEditor;
class PCcVKPositionsListeQMC400;
class TEData;

class PDCcKProjektBasis : public PDCcKorvan
{
public:
    using PDCcKorvan::PDCcKorvan;

    // ---- tree
    // kind 0 folder, 1 leaf; null when nothing was made
    virtual TEData* opErzeugeTreeEntry(int kind, GwTreeEntry* parent, PDCcKorvan* cnpt, PDCcKorvan* owner,
                                       const GwString& id, const GwString& text, int type, long position,
                                       int unused1, int unused2, GwBitmap* bitmap) = 0;
    virtual void SelectTreeEntry(GwTreeEntry* entry) = 0;
    virtual void FitFirstControl(int unused) = 0;
    // the software folder's entry in the project window's tree; null without a window
    virtual GwTreeEntry* SoftwareFolderEntry() = 0;

    // ---- state and the project file
    virtual void SetModified(int value) = 0;
    virtual int SaveProject(int mode, const char* newPath) = 0;
    virtual int WriteProjectFile(int mode, const char* newPath, unsigned char programsOnly) = 0;
    virtual int IsEditorActive() = 0;

    // ---- menus and windows
    virtual void UpdateCompileMenuItems() = 0;
    virtual void ManageAxisParamMenuItems() = 0;
    virtual int ShowMessageWindow(int mode) = 0;
    virtual int ShowProgramPosition(int program, int line, int column) = 0;
    // a compiler message's line shown in its program's editor; 1 when an editor showed it
    virtual int ShowCompilerMessage(int program, int line) = 0;

    // ---- compiling: 1 when it compiled without errors
    virtual int CompileProgramNumbers(const std::vector<int>& numbers, int quiet, GwCore* dialogParent) = 0;
    virtual int CompileProgramFile(const std::string& programPath, int quiet, GwCore* dialogParent) = 0;

    // ---- printing through the project's print concept: 1 printed, 0 cancelled, failed or none
    virtual int PrintProgram(const GwString& number, const GwString& title, const GwString& description,
                             const GwString& path, const GwString& text)
    {
        (void)number, (void)title, (void)description, (void)path, (void)text;
        return 0;
    }
    virtual int PrintPositionList(const GwString& path, const GwString& table)
    {
        (void)path, (void)table;
        return 0;
    }
    // whether the project has its print concept (the print entries of the editors are offered)
    virtual int CanPrint() { return 0; }
    // A hardware item is going: nothing of the project may keep a hold on it.
    virtual void HardwareItemGoing(PDCcKorvan*) {}

    GwString folder; // the project folder: the project file without ".prj"
    PDCcKEditor* editor = nullptr;
    PCcVKPositionsListeQMC400* positionListWindow = nullptr;
    int messageWindowActive = 0;
    int directDownloadProgram = -1;
};
