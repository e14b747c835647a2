/*
 * Gives the items of the hardware tree their shared behaviour: context menu, commands, tree entry
 * and dialogs. A popup menu is opened for one item but handed to its owner, which remembers that
 * item in popupChild. ControlAktiviert on the owner then acts on the child or passes the command
 * to the child's ExternControlAktiviert. Tree entries are created, selected and refreshed through
 * the project, which may be absent.
 */
#include "hardware/hwbasis.h"

#include "framework/popupmenu.h"
#include "hardware/hwdialogs.h"
#include "hardware/pdckhardware.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/projektbasis.h"
#include "framework/tedata.h"
#include "framework/commands.h"

// Only stores its arguments. The tree entry comes later from AddTreeEntry, and until then Entry
// returns null.
PDCcKHardwareBasis::PDCcKHardwareBasis(GwCore* fr, GwTreeEntry* pe, PDCcKProjektBasis* pr, PDCcKorvan* pa,
                                       int mc)
    : PDCcKorvan(kConceptFlags, nullptr), project(pr), parent(pa), parentEntry(pe), modelCode(mc), frame(fr)
{
}

PDCcKHardwareBasis::~PDCcKHardwareBasis()
{
    // A menu owner may still point here through popupChild, and clearing that keeps a later
    // command from reaching a dead item. A parent that is set must still be alive at this point,
    // since the cast reads it.
    if (auto* p = dynamic_cast<PDCcKHardwareBasis*>(parent); p && p->popupChild == this)
        p->popupChild = nullptr;
    if (project)
        project->HardwareItemGoing(this);
    delete entryData;
    entryData = nullptr;
}

GwTreeEntry* PDCcKHardwareBasis::Entry() const
{
    return entryData ? entryData->entry : nullptr;
}

// True for the activation of a menu item, and of a tool button only when the caller allows it.
// Null arguments and other event reasons give false.
bool PDCcKHardwareBasis::fromMenu(GwCore* source, GwEvent* event, bool toolButtonToo)
{
    if (!source || !event || event->reason() != GwCB_ACTIVATE)
        return false;
    if (source->is_subclass(GwITEM_CLASS))
        return true;
    return toolButtonToo && source->is_subclass(GwTOOLBUTTON_CLASS);
}

// Here ud must carry a TEData, not an item pointer as itemOf expects. The comparison with cnpt
// limits the answer to a double-click or the like on this item's own entry.
bool PDCcKHardwareBasis::ownEntryOpened(GwCore* source, GwEvent* event, const GwUD& ud) const
{
    auto* data = static_cast<TEData*>(ud.pointer());
    return source && event && source->is_subclass(GwTREE_CLASS) && event->reason() == GwCB_DEFAULT && data &&
           data->cnpt == this;
}

// The result says whether the command belonged to this item, not whether open ran: an event of
// another kind is still consumed. configureCommand follows the same rule.
bool PDCcKHardwareBasis::ownEntryCommand(bool ownType, GwCore* source, GwEvent* event, const GwUD& ud,
                                         const std::function<void()>& open) const
{
    if (!ownType)
        return false;
    if (ownEntryOpened(source, event, ud))
        open();
    return true;
}

bool PDCcKHardwareBasis::configureCommand(int id, GwCore* source, GwEvent* event,
                                          const std::function<void()>& open)
{
    if (id != kCmdConfigure && id != HW_PM_KONFIGURIEREN)
        return false;
    if (fromMenu(source, event, true))
        open();
    return true;
}

PDCcKHardwareBasis* PDCcKHardwareBasis::itemOf(const GwUD& ud)
{
    // The pointer must have been stored as a PDCcKorvan*, as ControlAktiviert does, because a
    // void* has to be cast back to the type it came from. A null pointer stays null.
    return static_cast<PDCcKHardwareBasis*>(static_cast<PDCcKorvan*>(ud.pointer()));
}

void PDCcKHardwareBasis::MarkChanged()
{
    if (project)
        project->SetModified(1);
}

// ---- context menu ----------------------------------------------------------------------------------------

GwVwPopupMenu* PDCcKHardwareBasis::PopupMenu(TEData* data)
{
    if (!data || !data->entry)
        return nullptr;
    GwTree* tree = data->entry->owner();
    GwCore* fr = tree ? tree->frame() : frame;
    // The hardware root owns its own menu, while another entry's menu goes to the owner named in
    // its data.
    PDCcKorvan* owner = data->type == TE_HARDWARE ? data->cnpt : data->owner;
    if (!owner)
        return nullptr;
    auto* menu = new GwVwPopupMenu(owner, "PM_HARDWARE", fr, HW_PM_CONTROLLER);
    // Without this link the owner would not know which child the chosen command is meant for.
    if (auto* o = dynamic_cast<PDCcKHardwareBasis*>(owner))
        o->SetPopupChild(this);
    FillInsertPopup(menu);
    return menu;
}

void PDCcKHardwareBasis::FillPopupMenu(GwVwPopupMenu* popup)
{
    if (popupChild)
        popupChild->FillInsertPopup(popup);
}

namespace
{

void fillHardwarePopup(PDCcKorvan* owner, GwVwPopupMenu* menu)
{
    if (auto* h = dynamic_cast<PDCcKHardwareBasis*>(owner))
    {
        // Other item types get nothing added to their menu by the hook.
        if (dynamic_cast<PDCcKHardware*>(h) || dynamic_cast<PDCcKQMC400*>(h) || dynamic_cast<PDCcKStrang*>(h))
            h->FillPopupMenu(menu);
    }
    (void)menu;
}
} // namespace

bool HwControllerDialogAvailable()
{
    return PPrjGetDienste().controllerDialog != nullptr;
}
bool HwAxisDialogAvailable()
{
    return PPrjGetDienste().axisDialog != nullptr;
}

void HwInstallPopupFill()
{
    // The flag makes repeated calls harmless: the hook is set once.
    static bool done = false;
    if (done)
        return;
    done = true;
    GwVwPopupMenu::SetFillHook(fillHardwarePopup);
}

// ---- commands --------------------------------------------------------------------------------------------

void PDCcKHardwareBasis::ControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD&)
{
    if (!source || !event)
        return;
    switch (id)
    {
    case HW_PM_CONTROLLER:
    case HW_PM_SERVO:
    case HW_PM_ACHSE:
    case HW_PM_RTMODUL:
    case HW_PM_EINFUEGEN:
    case HW_PM_KONFIGURIEREN:
    case HW_PM_DOWNLOAD:
    case HW_PM_UPLOAD:
        if (popupChild)
            popupChild->ExternControlAktiviert(id, source, event, GwUD(static_cast<PDCcKorvan*>(popupChild)));
        break;
    case HW_PM_LOESCHEN:
    {
        // Taken before the removal, while the tree is unchanged. It is null when this item has no
        // entry.
        GwTreeEntry* prev = Entry() ? Entry()->prev_entry() : nullptr;
        if (popupChild)
            RemoveChild(popupChild);
        SelectEntry(prev);
        break;
    }
    case HW_PM_AUSSCHNEIDEN:
        if (popupChild)
        {
            // The copy has to come first, while the child is still in the tree.
            popupChild->Copy();
            RemoveChild(popupChild);
        }
        break;
    case HW_PM_KOPIEREN:
        if (popupChild)
            popupChild->Copy();
        break;
    default:
        PPrjBadCase(id, "PDCcKHardwareBasis::ControlAktiviert");
        break;
    }
}

void PDCcKHardwareBasis::ExternControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud)
{
    if (!source && !event)
        return;
    // Tool buttons do not count here, so cut, copy, paste, insert and delete act only on a menu
    // item. Cut and delete take the child from ud, while copy acts on this item itself.
    bool menu = fromMenu(source, event);
    switch (id)
    {
    case kCmdCut:
        if (menu)
            if (PDCcKHardwareBasis* it = itemOf(ud))
            {
                it->Copy();
                RemoveChild(it);
            }
        break;
    case kCmdCopy:
        if (menu)
            Copy();
        break;
    case kCmdPaste:
    case HW_PM_EINFUEGEN:
        if (menu)
            Paste();
        break;
    case kCmdInsertObject:
        if (menu)
            OpenInsertHardwareDialog(frame);
        break;
    case kCmdDeleteObject:
        if (menu)
        {
            GwTreeEntry* prev = Entry() ? Entry()->prev_entry() : nullptr;
            if (PDCcKHardwareBasis* it = itemOf(ud))
                RemoveChild(it);
            SelectEntry(prev);
        }
        break;
    // Taken up without action, so that it does not fall through to the bad-case report in
    // ControlAktiviert.
    case kCmdConfigure:
        break;
    default:
        // The qualified call stays in this class even when a derived class overrides
        // ControlAktiviert.
        PDCcKHardwareBasis::ControlAktiviert(id, source, event, ud);
        break;
    }
}

// ---- tree entry ------------------------------------------------------------------------------------------

int PDCcKHardwareBasis::AddTreeEntry()
{
    auto* pItem = dynamic_cast<PDCcKHardwareBasis*>(parent);
    TEData* pData = pItem ? pItem->entryData : nullptr;
    // The parent's entry must exist first, so entries have to be added from the root downwards.
    if (!project || !pData || !pData->entry)
        return 0;
    // The range test depends on the order of the TE_ constants: a type placed between these two
    // becomes a folder, without a bitmap.
    bool folder = typeId >= TE_CONTROLLER && typeId <= TE_SVSTRANG;
    entryData = project->opErzeugeTreeEntry(folder ? 0 : 1, pData->entry, this, parent, textId, name, typeId,
                                            -1, 0, 0, folder ? nullptr : bitmap);
    // Leaves are attached wherever they hang, folders only when their parent is not the hardware
    // root.
    if (entryData && (!folder || pItem->typeId != TE_HARDWARE))
        AttachTreeEntry(entryData);
    return 1;
}

// ---- dialogs ---------------------------------------------------------------------------------------------

int PDCcKHardwareBasis::OpenInsertHardwareDialog(GwCore* parentWindow)
{
    if (!HwRunModal(
            new PCcVKDHardwareEinfuegen(this, "DF_HARDWARE_EINFUEGEN", parentWindow ? parentWindow : frame)))
        return 0;
    RefreshTreeEntry();
    return 1;
}

int PDCcKHardwareBasis::OpenControllerDialog(GwCore* parentWindow)
{
    // the configuration dialog comes with its own subsystem
    const PPrjDienste& d = PPrjGetDienste();
    if (!d.controllerDialog)
        return 0;
    int r = d.controllerDialog(this, parentWindow ? parentWindow : frame);
    // The entry is refreshed whatever the dialog returned, unlike in the insert and RT module
    // dialogs, which refresh only after a nonzero result.
    RefreshTreeEntry();
    return r;
}

int PDCcKHardwareBasis::OpenRTModuleDialog(GwCore* parentWindow)
{
    if (!HwRunModal(new PCcVKDRTModul(this, "DF_RTMODUL", parentWindow ? parentWindow : frame)))
        return 0;
    RefreshTreeEntry();
    return 1;
}

void PDCcKHardwareBasis::SelectEntry(GwTreeEntry* entry)
{
    if (project)
        project->SelectTreeEntry(entry);
}

void PDCcKHardwareBasis::RefreshTreeEntry()
{
    if (project)
        project->FitFirstControl(0);
}
