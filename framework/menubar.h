// The main menu bar, its registered items, and the menu-item control of popup menus.
#pragma once

#include "framework/odynarray.h"
#include "framework/pcontrol.h"

// One menu entry: its texts and help numbers, the concept that owns it and its kit item.
// GwDynMIData holds such records by pointer and its base class deletes them, so a MIData* kept
// past a removal points to freed memory.
struct MIData
{
    int commandId = -1;
    GwString itemName;
    GwString submenuName;
    int helpTextNr = -1;
    int helpTextNr2 = -1;
    // A plain pointer that holds no count. When a concept is destroyed, PDCcKorvan's destructor
    // calls PCtMenuBar::OwnerGone on the global menu bar, and that call is the place to let go of
    // it.
    PDCcKorvan* owner = nullptr;
    GwCore* item = nullptr;
    ~MIData();
};

class GwDynMIData : public ODynRecordArray<MIData>
{
public:
    // Neither number limits the array: Store fills the first null slot and, when there is none,
    // asks access(-1) for a new one at the end.
    GwDynMIData(int count = 1, int grow = 1) : ODynRecordArray<MIData>(count, grow) {}
    void Add(PDCcKorvan* owner, const GwString& item, const GwString& submenu, int commandId, int helpTextNr,
             int helpTextNr2, GwCore* kitItem);
    void RemoveAll(const GwString& item, const GwString& submenu);
    MIData* Find(const GwString& item, const GwString& submenu);
    MIData* FindByItem(const GwString& item, GwCore* kitItem);
    GwCore* ItemOfCommand(int commandId);
    GwString SubmenuOfItem(GwCore* kitItem);
};

class PCtMenuBar : public PControl
{
public:
    PCtMenuBar(const GwString& name, PCncptVw* view);
    ~PCtMenuBar() override;

    GwCore* AddItem(PDCcKorvan* owner, const GwString& item, const GwString& submenu, int isToggle,
                    int commandId, int helpTextNr, int helpTextNr2 = -1);
    int Dispatch(GwCore* item, GwEvent* e, const GwUD& ud);
    void HideSubmenu(const GwString& submenu);
    void ShowSubmenu(const GwString& submenu);
    void DisableSubmenu(const GwString& submenu);
    void EnableSubmenu(const GwString& submenu);
    void HideItem(const GwString& item, const GwString& submenu);
    void ShowItem(const GwString& item, const GwString& submenu);
    void DisableItem(const GwString& item, const GwString& submenu);
    void EnableItem(const GwString& item, const GwString& submenu);
    GwCore* HasItem(const GwString& item, const GwString& submenu);
    void SetItemValue(const GwString& item, int value, const GwString& submenu, int notify = 0);
    int GetItemValue(const GwString& item, const GwString& submenu);
    int RemoveItem(const GwString& item, const GwString& submenu);
    int SetItemOwner(const GwString& item, PDCcKorvan* owner, const GwString& submenu);
    PDCcKorvan* GetItemOwner(const GwString& item, const GwString& submenu);
    GwCore* ItemCoreOfCommand(int commandId);
    GwString SubmenuOfItem(GwCore* kitItem);
    // A concept that goes lets go of its items: none keeps it as owner.
    void OwnerGone(PDCcKorvan* owner);
    int SetAccelerator(const GwString& item, const GwString& submenu, GwAccelerator acc);
    int RemoveAccelerator(const GwString& item, const GwString& submenu, GwAccelerator acc);

    GwCore* Submenu(const GwString& submenu);
    GwDynMIData* Records() { return m_records; }

    // Static, with the same parameters as GwCtrlVw::Timer_CB, because the kit calls a plain
    // function without an object.
    static int Menu_CB(GwCore* item, GwEvent* e, const GwUD& ud);

private:
    GwCore* find(const GwString& item, const GwString& submenu);
    MIData* record(const GwString& item, const GwString& submenu);
    GwDynMIData* m_records = nullptr;
};

// One kit menu item bound to an owner concept and a command id (popup menus, plug-in entries).
class PCtMI : public PControl
{
public:
    PCtMI(PDCcKorvan* owner, GwCore* item, int commandId, int isToggle);
    PCtMI(PDCcKorvan* owner, GwCore* item, int commandId, int isToggle, const GwString& helpText);
    ~PCtMI() override;

    virtual int RegisterCallbacks();
    virtual int RemoveCallbacks();
    virtual int Activate(GwCore* item, GwEvent* e, const GwUD& ud);

    int CommandId() const { return m_commandId; }
    int IsToggle() const { return m_isToggle; }
    static int Item_CB(GwCore* item, GwEvent* e, const GwUD& ud);

private:
    // 1 for a toggle item, 0 for a plain one; GwVwPopupMenu::CollectItems derives it from the kit
    // class of the item.
    int m_isToggle;
    // CollectItems numbers popup items consecutively, so this value depends on their order in the
    // menu: an item inserted earlier shifts the ids of those after it.
    int m_commandId;
    GwString m_helpText;
};

class GwDynPCtMI : public ODynRecordArray<PCtMI>
{
public:
    GwDynPCtMI(int count = 1, int grow = 1) : ODynRecordArray<PCtMI>(count, grow) {}
    PCtMI* AddItem(PDCcKorvan* owner, GwCore* menu, const char* name, int commandId);
    // GwVwPopupMenu passes a fresh PCtMI and keeps no pointer of its own. A record in a slot is
    // deleted by the base class, so pass heap objects that belong to nobody else.
    void Append(PCtMI* item);
    // The result can be null; GwVwPopupMenu::ItemCore tests for that before it asks for the kit
    // item.
    PCtMI* Find(int commandId);
    void EnableItem(int commandId);
    void DisableItem(int commandId);
    void ShowItem(int commandId);
    void HideItem(int commandId);
    int SetItemText(int commandId, const GwString& text);
    void RemoveItem(int commandId);
};
