/*
 * Builds the project window with its tree and connects the shell's menus, toolbar and status bar
 * to the project. The constructor makes the window and links the project, the create event fills
 * the tree, and the show event adds menu items and buttons. Activation then gives the shared
 * controls to the project and deactivation takes them back, until the hide event removes what was
 * added. Two tables drive adding and removing, so both treat the same rows. Kit events arrive at
 * static functions that look up the view and call its method.
 */
#include "project/pccvkprojekt.h"

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "project/pdckprojekt.h"
#include "project/projekt_drucken.h"
#include "HAUPTFST/services/prjdienste.h"
#include "framework/tedata.h"

namespace
{
// Submenu and item together identify an entry for adding, changing and removing it. accelKey is
// read only when accelType is not 0.
struct ItemRow
{
    const char* submenu;
    const char* item;
    int id;
    int help;
    int accelType; // 0 none, 1 character, 2 key
    int accelKey;
    int state; // 0 unchanged, 1 enabled, 2 disabled
};

// A row is enough to have an item added and removed. An item that should also follow the window's
// activation must be named in AttachMenuItems, DetachMenuItems and releaseShellControls too. Rows
// with state 0 keep the state AddItem gives them until one of the attach or state methods changes
// it.
const ItemRow kItems[] = {
    {"SU_DATEI", "MI_PROJEKT_SPEICHERN", 4, 130, 0, 0, 1},
    {"SU_DATEI", "MI_DRUCKEN_PROJEKT", 15, 131, 0, 0, 1},
    {"SU_UEBERSETZEN", "MI_PROJEKT_UEBERSETZEN", 503, 34, 0, 0, 2},
    {"SU_UEBERSETZEN", "MI_PROGRAMME_UEBERSETZEN", 504, 133, 0, 0, 1},
    {"SU_UEBERSETZEN", "MI_MELDUNG_ANZEIGEN", 505, 134, 0, 0, 1},
    {"SU_FENSTER", "MI_EDITOR_SCHLIESSEN", 906, 135, 0, 0, 2},
    {"SU_FENSTER", "MI_MELDUNG_SCHLIESSEN", 909, 136, 0, 0, 2},
    {"SU_FENSTER", "MI_EDITOR_SYMBOLE", 912, 137, 0, 0, 2},
    {"SU_FENSTER", "MI_MELDUNG_SYMBOLE", 915, 138, 0, 0, 2},
    {"SU_FENSTER", "MI_EDITOR_WIEDERHERSTELLEN", 918, 139, 0, 0, 2},
    {"SU_FENSTER", "MI_MELDUNG_WIEDERHERSTELLEN", 921, 140, 0, 0, 2},
    {"SU_DATEI", "SU_IMPORT", 8, -1, 0, 0, 0},
    {"SU_DATEI", "MI_IMPORT_PROGRAMM", 9, 144, 0, 0, 0},
    {"SU_DATEI", "MI_IMPORT_POSLISTE", 10, 145, 0, 0, 0},
    {"SU_DATEI", "MI_IMPORT_HARDWARE", 11, 146, 0, 0, 0},
    {"SU_DATEI", "MI_DRUCKEN_PROJEKTINFO", 16, 288, 0, 0, 0},
    {"SU_DATEI", "MI_DRUCKEN_HARDWARE", 19, 289, 0, 0, 0},
    {"SU_BEARBEITEN_PROJEKT", "MI_KOPIEREN", 203, 168, 1, 'c', 0},
    {"SU_BEARBEITEN_PROJEKT", "MI_EINFUEGEN", 204, 164, 1, 'v', 0},
    {"SU_BEARBEITEN_PROJEKT", "MI_AUSSCHNEIDEN", 202, 165, 1, 'x', 0},
    {"SU_BEARBEITEN_PROJEKT", "MI_OBJEKT_EINFUEGEN", 210, 147, 2, GwKEY_INSERT, 0},
    {"SU_BEARBEITEN_PROJEKT", "MI_OBJEKT_LOESCHEN", 211, 148, 2, GwKEY_DELETE, 0},
    {"SU_BEARBEITEN_PROJEKT", "MI_KONFIGURIEREN", 212, 149, 0, 0, 0},
    {"SU_BEARBEITEN_PROJEKT", "MI_PROGRAMM_OEFFNEN", 213, 149, 2, GwKEY_RETURN, 0},
    {"SU_ONLINE", "MI_PROJEKT_DOWNLOAD", 604, 150, 0, 0, 0},
    {"SU_ONLINE", "MI_PROGRAMM_DOWNLOAD", 605, 151, 0, 0, 0},
    {"SU_ONLINE", "MI_POSITIONSLISTE_DOWNLOAD", 606, 152, 0, 0, 0},
    {"SU_ONLINE", "MI_KONFIGURATION_DOWNLOAD", 607, 364, 0, 0, 0},
    {"SU_ONLINE", "MI_ACHSPARAMETER_DOWNLOAD", 611, 153, 0, 0, 0},
    {"SU_ONLINE", "MI_PROGRAMM_UPLOAD", 614, 156, 0, 0, 0},
    {"SU_ONLINE", "MI_POSITIONSLISTE_UPLOAD", 615, 157, 0, 0, 0},
    {"SU_ONLINE", "MI_KONFIGURATION_UPLOAD", 616, 364, 0, 0, 0},
    {"SU_ONLINE", "MI_ACHSPARAMETER_UPLOAD", 620, 158, 0, 0, 0},
    {"SU_ONLINE", "MI_HARDWARE_UPLOAD", 621, 161, 0, 0, 0},
};

// With target set, the project becomes the button's owner; without it, the button starts with no
// owner and disabled.
struct ButtonRow
{
    const char* name;
    const char* bitmap;
    const char* item;
    int id;
    int tip;
    int gap;
    int position;
    bool target;
};
// The first three rows repeat the item names and ids of kItems (212, 503, 504), so a change there
// must be made here as well. The last two name items that kItems does not add.
const ButtonRow kButtons[] = {
    {"TBT_KONFIGURIEREN", "KONFIG", "MI_KONFIGURIEREN", 212, 113, 1, 4, true},
    {"TBT_PROJEKT_UEBERSETZEN", "COMPPRJ", "MI_PROJEKT_UEBERSETZEN", 503, 34, 1, 5, true},
    {"TBT_PROGRAMME_UEBERSETZEN", "COMPPRE", "MI_PROGRAMME_UEBERSETZEN", 504, 133, 0, 6, true},
    {"TBT_AKT_PROGRAMM_UEBERSETZEN", "COMPPRG", "MI_AKT_PROGRAMM_UEBERSETZEN", 502, 26, 0, 7, false},
    {"TBT_SYNTAX_CHECK", "SYNTAX", "MI_SYNTAX_CHECK", 501, 101, 0, 8, false},
};

// Expects a row whose accelType is not 0; anything other than 1 is treated as a function key.
// Adding and removing both build the accelerator here from the row, so the bar is asked to remove
// exactly what it was given.
GwAccelerator accelOf(const ItemRow& r)
{
    if (r.accelType == 1)
        return GwAccelerator(GwSINGLE_CHAR, r.accelKey, 0x0A00 | GwSTATE_CONTROL,
                             GwCB_ACTIVATE); // Ctrl+letter
    return GwAccelerator(GwFUNCTION_KEY, r.accelKey, 0x0800, GwCB_ACTIVATE);
}

// Climbs from the control that had the event to the first ancestor whose view is of this class. An
// event of the tree thus finds the view through the window above it; views of other classes on the
// way are passed over.
PCcVKProjekt* viewOf(GwCore* c)
{
    for (GwCore* k = c; k; k = k->parent())
        if (auto* v = dynamic_cast<PCcVKProjekt*>(GwView::ViewFromCore(k)))
            return v;
    return nullptr;
}

// the window's events go to the view that owns the control; with none, nothing happens
template <int (PCcVKProjekt::*M)(GwCore*, GwEvent*, const GwUD&)>
int toView(GwCore* c, GwEvent* e, const GwUD& ud)
{
    PCcVKProjekt* v = viewOf(c);
    return v ? (v->*M)(c, e, ud) : 1;
}
// Each is an ordinary function with its method fixed at compile time, which lets FocusIn name the
// same Focus_CB for removal that FrameActivate registered.
constexpr auto Tree_CB = toView<&PCcVKProjekt::TreeEvent>;
constexpr auto Frame_CB = toView<&PCcVKProjekt::FrameActivate>;
constexpr auto Focus_CB = toView<&PCcVKProjekt::FocusIn>;
constexpr auto Close_CB = toView<&PCcVKProjekt::Close>;

// The general edit menu and the project's own take turns: activation hides the first and shows the
// second, deactivation goes the other way.
const char* kEdit = "SU_BEARBEITEN";
const char* kEditProject = "SU_BEARBEITEN_PROJEKT";
} // namespace

// The window comes first, so the project receives a view whose tree has been made when LinkConcept
// calls SetView.
PCcVKProjekt::PCcVKProjekt(PDCcKProjekt* p, GwCore* parent) : PCcVKorvan(p)
{
    CreateWindow(parent);
    LinkConcept(p);
}

// The order matters: releaseShellControls and the popup call need the project pointer, so
// UnlinkConcept, which clears it, comes last. The entry data goes before that, while the project
// is still linked.
PCcVKProjekt::~PCcVKProjekt()
{
    releaseShellControls();
    // the entry popup hangs below the kit window that goes with this object
    if (project)
        project->gwCpPopupMenueBestimmen(nullptr, 0);
    delete softwareData;
    softwareData = nullptr;
    delete rootData;
    rootData = nullptr;
    if (project)
        UnlinkConcept();
    // The tree is a child of the kit window and goes with it, so it is only forgotten here.
    tree = nullptr;
}

int PCcVKProjekt::IsValid()
{
    return project && PCncptVw::IsValid() ? 1 : 0;
}
PDomCnpt* PCcVKProjekt::Concept()
{
    return project;
}
PDomCnpt* PCcVKProjekt::Owner()
{
    return project;
}
int PCcVKProjekt::CanClose()
{
    return IsValid();
}

// Counts in both directions: a reference on the project and a use on this view. UnlinkConcept must
// undo both.
void PCcVKProjekt::LinkConcept(PDCcKProjekt* p)
{
    project = p;
    m_concept = p;
    if (p)
    {
        p->AddRef();
        IncUseCount();
        p->SetView(this);
    }
}

void PCcVKProjekt::UnlinkConcept()
{
    if (!project)
        return;
    // The project is still used after its reference is given back, so something else must keep it
    // alive; OProjektLader does so by deleting the window before the project.
    project->Release();
    DecUseCount();
    project->SetView(nullptr);
    project = nullptr;
}

int PCcVKProjekt::CreateWindow(GwCore* parent)
{
    GwCore* core = gw_create(GwMDICHILD_CLASS, "DF_PROJEKTFENSTER", parent);
    if (!core)
        return 1;
    core->set_position(GwPosition(0, 0));
    // Leaves 81 pixels (3 * 27) of the parent's height free: 700 gives 619. Parents lower than 281
    // get the minimum of 200, and without a parent the height is 400.
    int h = parent ? parent->dimension().height() - 3 * (18 + 2 * 4 + 1) : 400;
    if (h < 200)
        h = 200;
    tree = static_cast<GwTree*>(gw_create(GwTREE_CLASS, "TR_PROJEKT", core));
    tree->set_position(GwPosition(0, 0));
    tree->set_dimension(GwDimension(420, h));
    // Both events share one handler, which tells them apart by the event's reason.
    tree->set_callback(GwCB_SELECT, GwCallback(Tree_CB), GwUD());
    tree->set_callback(GwCB_DEFAULT, GwCallback(Tree_CB), GwUD());
    core->set_help_id("HLP_DF_PROJEKTFENSTER");
    core->set_close_mode(0);
    core->set_icon_bitmap("IC_PROJEKT");
    core->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
    core->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
    core->set_callback(GwCB_HIDE, GwCallback(GwView_Hide_CB), GwUD());
    core->set_callback(GwCB_CLOSE, GwCallback(Close_CB), GwUD());
    core->set_callback(GwCB_FRAME_ACTIVATE, GwCallback(Frame_CB), GwUD());
    Reattach(core);
    return 1;
}

// Each part is made only when it is missing, so a repeated create event doubles nothing. The root
// entry is made first.
int PCcVKProjekt::Create(GwCore*, GwEvent*, const GwUD&)
{
    if (!project)
        return 1;
    // The title is not filled in yet; Show and OProjektLader::Laden complete the text.
    if (tree && !rootData)
        rootData = project->opErzeugeTreeEntry(0, nullptr, project, nullptr, "TF_ROOT", PPrjText(10) + ": ",
                                               TE_ROOT, -1, 0, 0, nullptr);
    if (rootData && rootData->entry)
        rootData->entry->set_shown(1);
    if (!project->editor)
        project->CreateSoftwareFolder();
    if (!project->positionList)
        project->CreatePositionList((project->folder + "/poslist.pst").c_str(), 0);
    if (!project->hardware)
        project->CreateHardwareRoot();
    if (!project->printConcept)
        project->printConcept = new PDCcKProjektDrucken(project, "LOGO");
    return 1;
}

int PCcVKProjekt::Show(GwCore*, GwEvent*, const GwUD&)
{
    if (!rootData || !project)
        return 1;
    if (G_op_MenuBar)
        G_op_MenuBar->HideSubmenu(kEdit);
    // Mode 2 only adds the items; handing the shared ones to the project is left to mode 0 at
    // activation.
    VerwalteMenuItems(2);
    ManageToolBar(2);
    // Codes 2 and 4 disable inserting and deleting an object; SetEditItemState explains the
    // numbering.
    SetEditItemState(2);
    SetEditItemState(4);
    rootData->SetEntryText(PPrjText(10) + ": " + project->title);
    if (Core())
        Core()->set_title((PPrjText(10) + ": " + project->path).c_str());
    // The 1 lets the select event through, unlike the 0 in activateMenus, so TreeEvent sets up the
    // edit menu and the popup.
    if (tree && rootData->entry)
        tree->select_entry(rootData->entry, 1);
    // Must follow the adding above, since it sets the state of items and buttons that were just
    // put in.
    ManageCompileMenuItems();
    // Replaces whatever value was set before: 0 when the file exists, 3 when it does not.
    project->modified = PPrjFileExists(project->path) ? 0 : 3;
    return 1;
}

int PCcVKProjekt::Hide(GwCore*, GwEvent*, const GwUD&)
{
    // a hidden window is a closed project: nothing of the shell may keep calling it
    releaseShellControls();
    // The owners were cleared above while the items were still in the bar; now the items
    // themselves go.
    VerwalteMenuItems(3);
    if (G_op_MenuBar)
        G_op_MenuBar->DisableItem("MI_HARDWARE_UPLOAD", "SU_ONLINE");
    ManageToolBar(3);
    if (G_op_StatusBar)
        G_op_StatusBar->SetText2("");
    if (G_op_MenuBar)
    {
        // The general edit menu returns, since the project's own has no window to act on.
        G_op_MenuBar->ShowSubmenu(kEdit);
        G_op_MenuBar->HideSubmenu(kEditProject);
    }
    if (project && project->messageWindow)
        project->ShowMessageWindow(0);
    return 1;
}

// Gives the shell to this window. FrameActivate passes true to bring the edit menu in line with
// the selection; FocusIn passes false and leaves selection and popup as they are.
void PCcVKProjekt::activateMenus(bool updateEdit)
{
    if (G_op_MenuBar && G_op_MenuBar->Submenu(kEdit) && G_op_MenuBar->Submenu(kEdit)->is_visible())
        G_op_MenuBar->HideSubmenu(kEdit);
    if (G_op_StatusBar)
        G_op_StatusBar->SetText2(PPrjText(10).c_str());
    VerwalteMenuItems(0);
    ManageToolBar(0);
    if (updateEdit && tree && project)
    {
        GwTreeEntry* sel = tree->selected_entry();
        if (!sel && rootData && rootData->entry)
        {
            // The 0 suppresses the select event, so the lines below do by hand what TreeEvent
            // would have done.
            tree->select_entry(rootData->entry, 0);
            sel = rootData->entry;
            // selected again without its select event: it needs its popup all the same
            selectedEntry = sel;
            sel->set_popup(project->gwCpPopupMenueBestimmen(rootData, 1));
        }
        if (sel)
            project->UpdateEditMenu(static_cast<TEData*>(sel->user_data().pointer()));
    }
    if (tree)
        tree->set_focus();
}

// A value of 1 means the window became active; any other value takes the deactivation path. An
// activation of a hidden window is ignored, so it cannot take the menus.
int PCcVKProjekt::FrameActivate(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || !e || !IsValid())
        return 1;
    GwCore* core = Core();
    if (e->value() == 1)
    {
        if (!core->is_visible())
            return 1;
        // In this state the project's menus wait until the window really gets the focus. Until
        // then the general edit menu is shown, and FocusIn completes the switch.
        if (core->framestate() == 2)
        {
            if (G_op_MenuBar && G_op_MenuBar->Submenu(kEdit) && !G_op_MenuBar->Submenu(kEdit)->is_visible())
                G_op_MenuBar->ShowSubmenu(kEdit);
            core->set_callback(GwCB_FOCUSIN, GwCallback(Focus_CB), GwUD());
            return 1;
        }
        activateMenus(true);
        return 1;
    }
    if (G_op_MenuBar)
    {
        GwCore* edit = G_op_MenuBar->Submenu(kEdit);
        GwCore* pos = G_op_MenuBar->Submenu("SU_BEARBEITEN_POSITIONSLISTE");
        // The general edit menu comes back only while the position list's edit menu is hidden, so
        // that the two do not stand side by side.
        if (edit && !edit->is_visible() && pos && !pos->is_visible())
            G_op_MenuBar->ShowSubmenu(kEdit);
    }
    VerwalteMenuItems(1);
    ManageToolBar(1);
    if (G_op_StatusBar)
        G_op_StatusBar->SetText2("");
    return 1;
}

int PCcVKProjekt::FocusIn(GwCore*, GwEvent*, const GwUD&)
{
    // Removes itself, so it runs once per registration; FrameActivate registers it again when
    // needed.
    if (Core())
        Core()->remove_callback(GwCB_FOCUSIN, GwCallback(Focus_CB));
    activateMenus(false);
    return 1;
}

// Does not destroy the window: the request goes to the shell's service, which may be unset. While
// a modal dialog is open the request is dropped.
int PCcVKProjekt::Close(GwCore*, GwEvent*, const GwUD&)
{
    if (!IsValid() || PPrjIsModal())
        return 1;
    const PPrjDienste& d = PPrjGetDienste();
    if (d.projektSchliessen)
        d.projektSchliessen();
    return 1;
}

// Also refreshes the stored selectedEntry, which TreeEvent consults when a selection ends, so the
// call is not a pure query.
GwTreeEntry* PCcVKProjekt::SelectedEntry()
{
    selectedEntry = tree ? tree->selected_entry() : nullptr;
    return selectedEntry;
}

TEData* PCcVKProjekt::SelectedEntryData()
{
    GwTreeEntry* e = SelectedEntry();
    // The entry's user data holds the TEData pointer; the result is null when nothing is selected.
    return e ? static_cast<TEData*>(e->user_data().pointer()) : nullptr;
}

int PCcVKProjekt::TreeEvent(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || !e || !project)
        return 1;
    if (e->reason() == GwCB_SELECT)
    {
        GwTreeEntry* sel = tree ? tree->selected_entry() : nullptr;
        if (sel)
        {
            selectedEntry = sel;
            if (auto* data = static_cast<TEData*>(sel->user_data().pointer()))
            {
                project->UpdateEditMenu(data);
                // The popup is chosen anew at each selection, so it matches the entry's data.
                sel->set_popup(project->gwCpPopupMenueBestimmen(data, 1));
            }
        }
        else
        {
            // The popup is released only if an entry was recorded as selected before.
            if (selectedEntry)
                project->gwCpPopupMenueBestimmen(nullptr, 0);
            selectedEntry = nullptr;
            if (G_op_StatusBar)
                G_op_StatusBar->SetText3("");
        }
        return 1;
    }
    if (e->reason() == GwCB_DEFAULT)
    {
        GwTreeEntry* sel = tree ? tree->selected_entry() : nullptr;
        auto* data = sel ? static_cast<TEData*>(sel->user_data().pointer()) : nullptr;
        if (!data)
            return 1;
        // Entries that can hold others open or close on a double click. The switch does not end
        // the handling: the entry's concept, if it has one, is told in either case.
        switch (data->type)
        {
        case TE_ROOT:
        case TE_SOFTWARE:
        case TE_HARDWARE:
        case TE_CONTROLLER:
        case TE_ZQFSTRANG:
        case TE_SMSTRANG:
        case TE_SVSTRANG:
            sel->toggle_shown();
            break;
        default:
            break;
        }
        if (data->cnpt)
            data->cnpt->ControlAktiviert(data->type, tree, e, GwUD(data));
    }
    return 1;
}

// ---- menus and buttons -----------------------------------------------------------------------------------

void PCcVKProjekt::VerwalteMenuItems(int mode)
{
    // The steps called below use the menu bar without testing it, so this check protects them too.
    if (!IsValid() || !G_op_MenuBar)
        return;
    // Modes 0 to 3 are attach, detach, add and remove. 6 and 7 concern the close item alone, and
    // any other number is reported as a bad case.
    if (RunModeStep(mode, &PCcVKProjekt::AttachMenuItems, &PCcVKProjekt::DetachMenuItems,
                    &PCcVKProjekt::AddMenuItems, &PCcVKProjekt::RemoveMenuItems))
        return;
    switch (mode)
    {
    case 6:
        AttachCloseItem();
        break;
    case 7:
        DetachCloseItem();
        break;
    default:
        PPrjBadCase(mode, "PCcVKProjekt::VerwalteMenuItems()");
        break;
    }
}

// The state is set after the item exists, and so is the accelerator, which is attached by item
// name.
void PCcVKProjekt::AddMenuItems()
{
    for (const ItemRow& r : kItems)
    {
        G_op_MenuBar->AddItem(project, r.item, r.submenu, 0, r.id, r.help, -1);
        if (r.state == 1)
            G_op_MenuBar->EnableItem(r.item, r.submenu);
        else if (r.state == 2)
            G_op_MenuBar->DisableItem(r.item, r.submenu);
        if (r.accelType)
            G_op_MenuBar->SetAccelerator(r.item, r.submenu, accelOf(r));
    }
}

void PCcVKProjekt::RemoveMenuItems()
{
    for (const ItemRow& r : kItems)
    {
        // The accelerator goes first, while the item it belongs to can still be found.
        if (r.accelType)
            G_op_MenuBar->RemoveAccelerator(r.item, r.submenu, accelOf(r));
        G_op_MenuBar->DisableItem(r.item, r.submenu);
        G_op_MenuBar->RemoveItem(r.item, r.submenu);
    }
}

void PCcVKProjekt::AttachMenuItems()
{
    PCtMenuBar* m = G_op_MenuBar;
    m->ShowSubmenu(kEditProject);
    // The project becomes owner in every case. Items passed with false keep their current state,
    // because whether they apply depends on the selected entry; SetEditItemState switches them.
    auto target = [&](const char* item, const char* sub, bool enable)
    {
        m->SetItemOwner(item, project, sub);
        if (enable)
            m->EnableItem(item, sub);
    };
    // These three are not in kItems: the shell has them already, and the project only borrows them
    // while its window is active.
    for (const char* it : {"MI_SCHLIESSEN", "MI_SPEICHERN", "MI_SPEICHERN_UNTER"})
        target(it, "SU_DATEI", true);
    m->EnableItem("SU_IMPORT", "SU_DATEI");
    for (const char* it : {"MI_IMPORT_PROGRAMM", "MI_IMPORT_POSLISTE", "MI_IMPORT_HARDWARE"})
        target(it, "SU_DATEI", true);
    for (const char* it : {"MI_DRUCKEN_PROJEKTINFO", "MI_DRUCKEN_HARDWARE"})
        target(it, "SU_DATEI", true);
    target("MI_KOPIEREN", kEditProject, true);
    target("MI_EINFUEGEN", kEditProject, true);
    for (const char* it : {"MI_AUSSCHNEIDEN", "MI_OBJEKT_EINFUEGEN", "MI_OBJEKT_LOESCHEN"})
        target(it, kEditProject, false);
    target("MI_KONFIGURIEREN", kEditProject, true);
    target("MI_PROGRAMM_OEFFNEN", kEditProject, false);
}

void PCcVKProjekt::DetachMenuItems()
{
    PCtMenuBar* m = G_op_MenuBar;
    m->HideSubmenu(kEditProject);
    // Another window may have taken the shared file items before this one is told that it lost
    // activation. MI_SPEICHERN stands for all three: if its owner is no longer the project, none
    // is touched.
    if (m->GetItemOwner("MI_SPEICHERN", "SU_DATEI") == project)
        for (const char* it : {"MI_SCHLIESSEN", "MI_SPEICHERN", "MI_SPEICHERN_UNTER"})
        {
            m->SetItemOwner(it, nullptr, "SU_DATEI");
            m->DisableItem(it, "SU_DATEI");
        }
    m->DisableItem("SU_IMPORT", "SU_DATEI");
    for (const char* it : {"MI_IMPORT_PROGRAMM", "MI_IMPORT_POSLISTE", "MI_IMPORT_HARDWARE",
                           "MI_DRUCKEN_PROJEKTINFO", "MI_DRUCKEN_HARDWARE"})
    {
        m->SetItemOwner(it, nullptr, "SU_DATEI");
        m->DisableItem(it, "SU_DATEI");
    }
    for (const char* it : {"MI_KOPIEREN", "MI_EINFUEGEN", "MI_AUSSCHNEIDEN", "MI_OBJEKT_EINFUEGEN",
                           "MI_OBJEKT_LOESCHEN", "MI_KONFIGURIEREN", "MI_PROGRAMM_OEFFNEN"})
    {
        m->SetItemOwner(it, nullptr, kEditProject);
        m->DisableItem(it, kEditProject);
    }
}

// Takes back controls that still point to the project, testing each one so that those of other
// owners stay as they are. Hide and the destructor both call it; a second call finds no owner left
// to clear and only empties the status text again.
void PCcVKProjekt::releaseShellControls()
{
    if (!project)
        return;
    if (G_op_MenuBar)
    {
        for (const char* it :
             {"MI_SCHLIESSEN", "MI_SPEICHERN", "MI_SPEICHERN_UNTER", "MI_IMPORT_PROGRAMM",
              "MI_IMPORT_POSLISTE", "MI_IMPORT_HARDWARE", "MI_DRUCKEN_PROJEKTINFO", "MI_DRUCKEN_HARDWARE"})
            if (G_op_MenuBar->GetItemOwner(it, "SU_DATEI") == project)
            {
                G_op_MenuBar->SetItemOwner(it, nullptr, "SU_DATEI");
                G_op_MenuBar->DisableItem(it, "SU_DATEI");
            }
        for (const char* it : {"MI_KOPIEREN", "MI_EINFUEGEN", "MI_AUSSCHNEIDEN", "MI_OBJEKT_EINFUEGEN",
                               "MI_OBJEKT_LOESCHEN", "MI_KONFIGURIEREN", "MI_PROGRAMM_OEFFNEN"})
            if (G_op_MenuBar->GetItemOwner(it, kEditProject) == project)
            {
                G_op_MenuBar->SetItemOwner(it, nullptr, kEditProject);
                G_op_MenuBar->DisableItem(it, kEditProject);
            }
    }
    if (G_op_ToolBar)
        for (const char* b : {"TBT_SPEICHERN", "TBT_KONFIGURIEREN"})
            if (G_op_ToolBar->GetButtonOwner(b) == project)
            {
                G_op_ToolBar->SetButtonOwner(b, nullptr);
                G_op_ToolBar->DisableButton(b);
            }
    if (G_op_StatusBar)
        G_op_StatusBar->SetText2("");
}

// Modes 6 and 7 move the close item alone, leaving saving, importing and printing with their
// owners.
void PCcVKProjekt::AttachCloseItem()
{
    G_op_MenuBar->SetItemOwner("MI_SCHLIESSEN", project, "SU_DATEI");
    G_op_MenuBar->EnableItem("MI_SCHLIESSEN", "SU_DATEI");
}

void PCcVKProjekt::DetachCloseItem()
{
    G_op_MenuBar->SetItemOwner("MI_SCHLIESSEN", nullptr, "SU_DATEI");
    G_op_MenuBar->DisableItem("MI_SCHLIESSEN", "SU_DATEI");
}

void PCcVKProjekt::ManageToolBar(int mode)
{
    if (!IsValid() || !G_op_ToolBar)
        return;
    // The result is ignored: unlike the menu side, the toolbar has no further modes and reports
    // none.
    RunModeStep(mode, &PCcVKProjekt::AttachToolBarButtons, &PCcVKProjekt::DetachToolBarButtons,
                &PCcVKProjekt::AddToolBarButtons, &PCcVKProjekt::RemoveToolBarButtons);
}

// The mode is the index into the four steps, so their order is fixed: 0 attach, 1 detach, 2 add, 3
// remove. The range is tested before the array is read, and false tells the caller that the mode
// is still to be handled.
bool PCcVKProjekt::RunModeStep(int mode, ModeStep attach, ModeStep detach, ModeStep add, ModeStep remove)
{
    const ModeStep steps[] = {attach, detach, add, remove};
    if (mode < 0 || mode > 3)
        return false;
    (this->*steps[mode])();
    return true;
}

// Numbered differently from ManageToolBar for 0 and 1: both make the project the owner, and only
// the enabling differs. State 1 thus leaves a disabled button that still belongs to the project,
// where detaching would clear its owner.
void PCcVKProjekt::SetToolBarState(int state)
{
    if (!G_op_ToolBar)
        return;
    switch (state)
    {
    case 0:
    case 1:
        for (const char* b : {"TBT_SPEICHERN", "TBT_KONFIGURIEREN"})
        {
            G_op_ToolBar->SetButtonOwner(b, project);
            if (state == 0)
                G_op_ToolBar->EnableButton(b);
            else
                G_op_ToolBar->DisableButton(b);
        }
        break;
    case 2:
        AddToolBarButtons();
        break;
    case 3:
        RemoveToolBarButtons();
        break;
    default:
        break;
    }
}

void PCcVKProjekt::AddToolBarButtons()
{
    if (!G_op_ToolBar || !G_op_StatusBar)
        return;
    for (const ButtonRow& b : kButtons)
    {
        G_op_ToolBar->AddButton(b.target ? project : nullptr, b.name, b.bitmap, b.item, 0, b.id,
                                PPrjText(b.tip), GwString(), b.gap);
        G_op_ToolBar->SetButtonOrder(b.name, b.position);
        G_op_ToolBar->ShowButton(b.name);
        // Buttons with an owner are not touched here; ManageCompileMenuItems and SetEditItemState
        // set them later.
        if (!b.target)
            G_op_ToolBar->DisableButton(b.name);
    }
}

void PCcVKProjekt::RemoveToolBarButtons()
{
    if (!G_op_ToolBar)
        return;
    // TBT_SPEICHERN is not in the table, so it stays in the bar when the project's buttons go.
    for (const ButtonRow& b : kButtons)
        G_op_ToolBar->RemoveButton(b.name);
}

void PCcVKProjekt::AttachToolBarButtons()
{
    // The button is enabled only if the toolbar reports that the owner was set.
    for (const char* b : {"TBT_SPEICHERN", "TBT_KONFIGURIEREN"})
        if (G_op_ToolBar->SetButtonOwner(b, project))
            G_op_ToolBar->EnableButton(b);
}

void PCcVKProjekt::DetachToolBarButtons()
{
    for (const char* b : {"TBT_SPEICHERN", "TBT_KONFIGURIEREN"})
        if (G_op_ToolBar->SetButtonOwner(b, nullptr))
            G_op_ToolBar->DisableButton(b);
}

// Codes come in pairs, odd to enable and even to disable, and (code - 1) / 2 picks the item. Code
// 9 gives index 4 and enables MI_EINFUEGEN; code 10 disables the same item. The limit of 14 is
// twice the seven names, so a new name must raise it by two.
void PCcVKProjekt::SetEditItemState(int code)
{
    if (!IsValid() || !G_op_MenuBar || code < 1 || code > 14)
        return;
    static const char* items[] = {"MI_OBJEKT_EINFUEGEN", "MI_OBJEKT_LOESCHEN", "MI_KONFIGURIEREN",
                                  "MI_KOPIEREN",         "MI_EINFUEGEN",       "MI_AUSSCHNEIDEN",
                                  "MI_PROGRAMM_OEFFNEN"};
    const char* item = items[(code - 1) / 2];
    bool enable = code % 2 == 1;
    if (enable)
        G_op_MenuBar->EnableItem(item, kEditProject);
    else
        G_op_MenuBar->DisableItem(item, kEditProject);
    // Configuring also has a toolbar button, which must show the same state as the menu item.
    if (code == 5 || code == 6)
    {
        if (G_op_ToolBar)
        {
            if (enable)
                G_op_ToolBar->EnableButton("TBT_KONFIGURIEREN");
            else
                G_op_ToolBar->DisableButton("TBT_KONFIGURIEREN");
        }
    }
}

void PCcVKProjekt::ManageCompileMenuItems()
{
    if (!G_op_MenuBar || !project)
        return;
    const PPrjDienste& d = PPrjGetDienste();
    // A missing editor or a service that is not set counts as no programs, which disables the
    // items and buttons. This overrides the states that kItems gave the two items.
    bool any = project->editor && d.editorCount && d.editorCount(project->editor) > 0;
    for (const char* it : {"MI_PROJEKT_UEBERSETZEN", "MI_PROGRAMME_UEBERSETZEN"})
    {
        if (any)
            G_op_MenuBar->EnableItem(it, "SU_UEBERSETZEN");
        else
            G_op_MenuBar->DisableItem(it, "SU_UEBERSETZEN");
    }
    for (const char* b : {"TBT_PROJEKT_UEBERSETZEN", "TBT_PROGRAMME_UEBERSETZEN"})
    {
        if (!G_op_ToolBar)
            break;
        if (any)
            G_op_ToolBar->EnableButton(b);
        else
            G_op_ToolBar->DisableButton(b);
    }
}

void PCcVKProjekt::ManageAxisParamMenuItems()
{
    if (!G_op_MenuBar || !project)
        return;
    // The tests run from left to right, so AxisCount is asked only once hardware and controller
    // are known to exist. Without axes both transfer items are disabled.
    bool axes = project->hardware && project->hardware->controller && project->hardware->AxisCount() > 0;
    for (const char* it : {"MI_ACHSPARAMETER_DOWNLOAD", "MI_ACHSPARAMETER_UPLOAD"})
    {
        if (axes)
            G_op_MenuBar->EnableItem(it, "SU_ONLINE");
        else
            G_op_MenuBar->DisableItem(it, "SU_ONLINE");
    }
}
