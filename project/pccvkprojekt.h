// The project window: an MDI child with the project tree "TR_PROJEKT"; it turns tree selections
// into menu states and popup menus, double-clicks into commands, and puts the project's menu items
// and tool-bar buttons into the main window while it is shown and active.
#pragma once

#include "framework/pcncptvw.h"

class PDCcKProjekt;
class TEData;
class GwTree;
class GwTreeEntry;

class PCcVKProjekt : public PCcVKorvan
{
public:
    PCcVKProjekt(PDCcKProjekt* project, GwCore* parent);
    ~PCcVKProjekt() override;

    int IsValid() override;
    PDomCnpt* Concept() override;
    PDomCnpt* Owner() override;
    virtual int CanClose();

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    using PCncptVw::Show;

    int CreateWindow(GwCore* parent);
    void LinkConcept(PDCcKProjekt* project);
    void UnlinkConcept();

    GwTreeEntry* SelectedEntry();
    TEData* SelectedEntryData();
    TEData* SelectedTEData() { return SelectedEntryData(); }

    // kit events
    int TreeEvent(GwCore* c, GwEvent* e, const GwUD& ud);
    int FrameActivate(GwCore* c, GwEvent* e, const GwUD& ud);
    int FocusIn(GwCore* c, GwEvent* e, const GwUD& ud);
    int Close(GwCore* c, GwEvent* e, const GwUD& ud);
    int RequestClose(GwCore* c, GwEvent* e, const GwUD& ud) { return Close(c, e, ud); }

    // menus and tool bar
    void VerwalteMenuItems(int mode);
    void ManageToolBar(int mode);
    void SetToolBarState(int state);
    void SetEditItemState(int code);
    void ManageCompileMenuItems();
    void ManageAxisParamMenuItems();

    PDCcKProjekt* project = nullptr;
    TEData* rootData = nullptr;
    TEData* softwareData = nullptr;
    GwTree* tree = nullptr;
    GwTreeEntry* selectedEntry = nullptr;

private:
    void AddMenuItems();
    void RemoveMenuItems();
    void AttachMenuItems();
    void DetachMenuItems();
    void AttachCloseItem();
    void DetachCloseItem();
    void AddToolBarButtons();
    void RemoveToolBarButtons();
    void AttachToolBarButtons();
    void DetachToolBarButtons();
    using ModeStep = void (PCcVKProjekt::*)();
    // Runs the step for modes 0 to 3 (attach, detach, add, remove); false for any other mode.
    bool RunModeStep(int mode, ModeStep attach, ModeStep detach, ModeStep add, ModeStep remove);
    void activateMenus(bool updateEdit);
    // takes the project off every shell menu entry, tool button and status text it owns
    void releaseShellControls();
};
