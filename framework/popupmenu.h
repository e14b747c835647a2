// A context menu from the description files; its items carry consecutive command ids.
#pragma once

#include "framework/gwview.h"
#include "framework/menubar.h"

class GwVwPopupMenu : public GwView
{
public:
    GwVwPopupMenu(PDCcKorvan* owner, const char* resourceName, GwCore* parent, int firstCommandId);
    ~GwVwPopupMenu() override;

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;

    void RemoveItem(int commandId);
    void HideItem(int commandId);
    GwCore* ItemCore(int commandId);
    GwDynPCtMI* Items() { return m_items; }
    PDCcKorvan* MenuOwner() const { return m_owner; }
    int ItemCount() const { return m_itemCounter; }
    // Opens the menu at the mouse (or a screen position); returns the chosen kit item or null.
    GwCore* Popup(const GwPosition* at = nullptr);

    // Called on the Show event for the hardware items that fill their own entries in.
    using FillHook = void (*)(PDCcKorvan* owner, GwVwPopupMenu* menu);
    static void SetFillHook(FillHook hook);

private:
    void CollectItems(GwCore* menu);
    int m_itemCounter = 0;
    int m_firstCommandId;
    PDCcKorvan* m_owner;
    GwDynPCtMI* m_items = nullptr;
};
