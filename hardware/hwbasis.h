// The base of every item of the hardware tree: its tree entry, name and bitmap, what may be done
// with it (insert, delete, configure, copy, cut, paste), its context menu and its edit commands.
#pragma once

#include <functional>

#include "framework/pintfobj.h"
#include "gw/gwstring.h"
#include "gw/gwtree.h"

class PDCcKProjektBasis;
class TEData;
class GwVwPopupMenu;
class PDCcKStrang;
class ODynQMCParameterPtrArray;

// Popup ids of "PM_HARDWARE" (numbered from 2501 in resource order).
enum HwPopupId : int
{
    HW_PM_CONTROLLER = 2501,
    HW_PM_SERVO = 2502,
    HW_PM_ACHSE = 2503,
    HW_PM_RTMODUL = 2504,
    HW_PM_LOESCHEN = 2505,
    HW_PM_AUSSCHNEIDEN = 2506,
    HW_PM_KOPIEREN = 2507,
    HW_PM_EINFUEGEN = 2508,
    HW_PM_KONFIGURIEREN = 2509,
    HW_PM_DOWNLOAD = 2510,
    HW_PM_UPLOAD = 2511
};

class PDCcKHardwareBasis : public PDCcKorvan
{
public:
    PDCcKHardwareBasis(GwCore* frame, GwTreeEntry* parentEntry, PDCcKProjektBasis* project,
                       PDCcKorvan* parent, int modelCode);
    ~PDCcKHardwareBasis() override;

    void* Related() override { return nullptr; }
    PIntfObj* View() override { return nullptr; }

    void ControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    void ExternControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    // what the base answers where an item has nothing of its own
    virtual int TransferParameters(signed char /*group*/, int /*direction*/,
                                   ODynQMCParameterPtrArray* /*set*/)
    {
        return 1;
    }
    virtual int AxisBitOf(PDCcKStrang*) { return 0; }
    virtual void RenumberAxesFrom(PDCcKStrang* /*strand*/, int /*includeGiven*/) {}
    virtual int AxisCount() { return 0; }
    virtual int InputCount() { return 0; }
    virtual int OutputCount() { return 0; }
    virtual GwVwPopupMenu* PopupMenu(TEData* data);
    virtual int CanInsert(int) { return 0; }
    virtual int CanDelete() { return 1; }
    virtual int CanConfigure() { return 1; }
    virtual int CanCopy() { return 0; }
    virtual int CanCut() { return 0; }
    virtual int CanPaste() { return 0; }
    virtual void Copy() {}
    virtual void Reserved() {}
    virtual void Paste() {}
    virtual void RemoveChild(PDCcKHardwareBasis*) {}
    virtual void AttachTreeEntry(TEData*) {}
    virtual void FillInsertPopup(GwVwPopupMenu*) {}
    // the transfer of the item with the controller (kind -1 from the project); 0 on success
    virtual int Download(int /*kind*/, int /*upload*/, ODynQMCParameterPtrArray* /*set*/) { return 1; }

    int AddTreeEntry();
    int OpenInsertHardwareDialog(GwCore* parent);
    int OpenControllerDialog(GwCore* parent);
    int OpenRTModuleDialog(GwCore* parent);
    void SelectEntry(GwTreeEntry* entry);
    void RefreshTreeEntry();
    void SetPopupChild(PDCcKHardwareBasis* child) { popupChild = child; }
    void FillPopupMenu(GwVwPopupMenu* popup);
    // the project is told of a change (modified flag bit 0)
    void MarkChanged();

    GwString GetName() const { return name; }
    int GetModelCode() const { return modelCode; }
    int GetTypeId() const { return typeId; }
    PDCcKorvan* GetParentItem() const { return parent; }
    PDCcKProjektBasis* GetProject() const { return project; }
    TEData* EntryData() const { return entryData; }
    GwTreeEntry* Entry() const;
    GwCore* Frame() const { return frame; }

    PDCcKProjektBasis* project;
    PDCcKorvan* parent;
    PDCcKHardwareBasis* popupChild = nullptr;
    GwTreeEntry* parentEntry;
    TEData* entryData = nullptr;
    GwBitmap* bitmap = nullptr;
    GwString bitmapName;
    GwString name;
    GwString textId;
    int typeId = 0;
    int modelCode;
    GwCore* frame;

protected:
    // the menu-item test of the edit commands
    static bool fromMenu(GwCore* source, GwEvent* event, bool toolButtonToo = false);
    static PDCcKHardwareBasis* itemOf(const GwUD& ud);
    // the tree's default action (double click, Return) on this item's own entry
    bool ownEntryOpened(GwCore* source, GwEvent* event, const GwUD& ud) const;
    // An item with a dialog of its own (controller, axis, RT module) opens it on the tree's default
    // action on its entry (a command of the item's own type) and on Configure from a menu, the
    // popup or the tool bar. Each answers whether the command was that one.
    bool ownEntryCommand(bool ownType, GwCore* source, GwEvent* event, const GwUD& ud,
                         const std::function<void()>& open) const;
    static bool configureCommand(int id, GwCore* source, GwEvent* event, const std::function<void()>& open);
};

// Installs the popup fill step of the hardware items (the kit's popup view calls it on show).
void HwInstallPopupFill();
// Whether the controller configuration dialog and the axis parameter dialogs are there (they come
// with their own subsystems); the commands that open them stay disabled until then.
bool HwControllerDialogAvailable();
bool HwAxisDialogAvailable();
