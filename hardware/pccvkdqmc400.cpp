/*
 * Edits a working copy of the controller's rack, operating mode, fieldbus settings and I/O
 * assignment. The constructor copies the values from the controller or the root and fills the
 * slots. SetSlotModule keeps a slot's bitmap and module code in step and has UpdateFieldbusPages
 * derive fieldbusCode, on which the fieldbus pages depend. Events come in through DefaultEvent,
 * Activate and Key, and the fieldbus pages are filled when they come to the front and taken when
 * they are left. Ok takes the pages once more; Apply then checks the rack, asks before modules go,
 * and stores the copy.
 */
#include "hardware/pccvkdqmc400.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/prjdienste.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/tedata.h"
#include "gw/gwanswers.h"
#include "hardware/hwdialogs.h"
#include "hardware/pdckhardware.h"
#include "gw/gwrcmgr.h"

namespace
{
// A display text with its conversions filled; one that does not fit its arguments shows as it stands.
template <class... A> GwString text_of(int n, A... a)
{
    return GwString(gw_format(PPrjText(n).str(), {GwFmtArg(a)...}).c_str());
}
} // namespace

namespace
{
const char* const kAssignNames[6] = {"CB_FI1", "CB_FI2", "CB_FI3", "CB_FQ1", "CB_FQ2", "CB_FQ3"};
const char* const kBaudGroups[5] = {"CN_BAUDRATE", "CN_CAN_BAUDRATE", "CN_DEV_BAUDRATE", "CN_DN2_BAUDRATE",
                                    "CN_CO2_BAUDRATE"};
// kRaise is what the selected slot button grows by; kShift is how far the rack and its ends move
// when all six slots show.
constexpr int kSlotWidth = 31, kSlotHeight = 180, kRaise = 10, kEndWidth = 34, kShift = 31;

// The codes are those of column 3 of the module table, the same numbers that modules[] holds.
bool isFieldbusModule(int code)
{
    return code == 6 || code == 7 || code == 8 || code == 9 || code == 14;
}

// Answers empty text for a missing table or a row out of range, so the -1 of a failed search can
// be passed straight in. The column is not checked; the combo lists are read with column -1.
GwString cell(GwCore* table, int row, int column)
{
    if (!table || row < 0 || row >= table->item_count())
        return GwString();
    return table->item_text(row, column);
}

// Reads hexadecimal text and keeps the low byte: "50" gives 0x50, "1FF" gives 0xFF, and text
// without hex digits gives 0.
int hexByte(const GwString& s)
{
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 16) & 0xFF);
}

// the combo's chosen text: its selected item, else what it shows
GwString chosenText(GwCore* combo)
{
    if (!combo)
        return GwString();
    int sel = combo->selected_item();
    return sel >= 0 ? combo->item_text(sel) : combo->text();
}

// Changes the height relative to the present one, so each raise by kRaise needs one lowering: 180
// to 190 and back to 180. A button without a height yet counts as 180 high.
void raise(GwCore* button, int by)
{
    if (!button)
        return;
    GwDimension d = button->dimension();
    button->set_dimension(GwDimension(kSlotWidth, (d.height() > 0 ? d.height() : kSlotHeight) + by));
}

// The fieldbuses with baud rates of their own: the combo and group that show them, whether the
// protocol group is shown for them, the protocol they run and the protocol list's entries offered
// (-1 none). Every other fieldbus shares CB_BAUDRATE and runs no protocol.
struct OwnBaud
{
    int code;
    const char* combo;
    const char* group;
    bool protocolGroup;
    unsigned char protocol;
    int entries[2];
};
const OwnBaud kOwnBauds[] = {
    {6, "CB_DEV_BAUDRATE", "CN_DEV_BAUDRATE", false, 2, {1, -1}},
    {9, "CB_DN2_BAUDRATE", "CN_DN2_BAUDRATE", true, 2, {1, 2}},
    {14, "CB_CO2_BAUDRATE", "CN_CO2_BAUDRATE", true, 1, {0, -1}},
};
} // namespace

PCcVKDQMC400::PCcVKDQMC400(PDCcKHardwareBasis* item, const char* resourceName, GwCore* parent,
                           int summaryMode)
    : PCcVKDialog(item, resourceName, parent), leftHome(32, 5), rightHome(192, 5), rackHome(67, 5)
{
    summary = summaryMode;
    // Without a window nothing is read from the item; HwRunModal then deletes the dialog and
    // answers 0.
    if (!IsValid() || !HasCore())
        return;
    closing = 0;
    if (item && item->GetTypeId() == TE_CONTROLLER)
        controller = static_cast<PDCcKQMC400*>(item);
    if (controller)
    {
        cpuVariant = controller->GetModelCode() == 1 ? 1 : 0;
        if (PDCcKHardware* root = Root())
        {
            operatingMode = root->operatingMode;
            startA = root->startProgramA;
            startB = root->startProgramB;
        }
        address = controller->fieldbusAddress & 0xFF;
        baudIndex = controller->fieldbusBaudRate;
        profile = controller->fieldbusProfile;
        protocol = controller->fieldbusProtocol;
        noDiagnosis = controller->fieldbusNoDiagnosis;
        for (int i = 0; i < 6; ++i)
            ioImage[i] = controller->ioImage[i];
    }
    else if (auto* root = dynamic_cast<PDCcKHardware*>(item))
    {
        operatingMode = root->operatingMode;
        startA = root->startProgramA;
        startB = root->startProgramB;
    }
    if (startA < 0 || startA > 100)
        startA = 0;
    FindControls();
    if (G_op_ParaMgr)
    {
        moduleTable = G_op_ParaMgr->gwCp_Module;
        maxTable = G_op_ParaMgr->gwCp_MaxModulListe;
        ioSignals = G_op_ParaMgr->gwCp_FeldEA;
        ioAssignTable = G_op_ParaMgr->gwCp_FEAAssignListe;
    }
    if (controller)
        for (int i = 0; i < 6; ++i)
            modules[i] = controller->modules[i];
    else
    {
        // Without a controller the rack starts from these codes, which RowFill turns into bitmaps
        // below.
        modules[0] = 15;
        if (!summary)
            modules[1] = 1;
    }
    // the rack's rows exist from the start, so that the fieldbus code follows the modules even
    // before the dialog is shown (the summary never shows it)
    if (cpuVariant == 1 && cpu6)
        cpu6->set_value(1);
    for (int r = 0; r < 6; ++r)
        RowFill(r);
}

PCcVKDQMC400::~PCcVKDQMC400() = default;

// Answers null without a window or without such a control, so callers test the result.
GwCore* PCcVKDQMC400::ctl(const char* name) const
{
    GwCore* f = const_cast<PCcVKDQMC400*>(this)->Core();
    return f ? f->child(name) : nullptr;
}

// With a controller the root is its parent; without one the dialog was opened on the root itself.
// Null when that item is of another class.
PDCcKHardware* PCcVKDQMC400::Root()
{
    if (controller)
        return dynamic_cast<PDCcKHardware*>(controller->GetParentItem());
    return dynamic_cast<PDCcKHardware*>(Concept());
}

int PCcVKDQMC400::FindControls()
{
    GwCore* f = Core();
    if (!f)
        return 1;
    tabs = f->frame_child("TC_KONFIGURATOR");
    modulePage = f->frame_child("TP_BAUGRUPPEN");
    modePage = f->frame_child("TP_BETRIEBSART");
    fieldbusPage = f->frame_child("TP_FELDBUS");
    ioPage = f->frame_child("TP_FELDBUS_EA");
    moduleChoice = f->frame_child("CX_MODULE");
    leftEnd = f->frame_child("CN_CPU_L");
    rightEnd = f->frame_child("CN_CPU_R");
    rack = f->frame_child("SO_MODULE");
    slotButton = f->frame_child("PB_MODUL");
    okButton = f->frame_child("PB_OK");
    downloadButton = f->frame_child("PB_DOWNLOAD");
    uploadButton = f->frame_child("PB_UPLOAD");
    cpu4 = f->frame_child("TB_QMC400_CPU_4");
    cpu6 = f->frame_child("TB_QMC400_CPU_6");
    startStop = f->child("TB_STARTSTOP");
    recordSelection = f->child("TB_SATZSELEKTION");
    comboA = f->child("CB_A");
    comboB = f->child("CB_B");
    modeLabel = f->child("LB_BETRIEBSART");
    addressField = f->child("FB_ADRESSE");
    baudCombo = f->child("CB_BAUDRATE");
    baudMaster = baudCombo;
    profileCombo = f->child("CB_PROFIL");
    protocolCombo = f->child("CB_PROTOKOLL");
    diagnosis = f->child("CB_DIAGNOSE");
    for (int i = 0; i < 6; ++i)
        assign[i] = f->child(kAssignNames[i]);
    if (GwCore* drive = f->child("TP_FELDBUS_PROFIDRIVE"))
        drive->set_considered(0);
    if (protocolCombo && protocolCombo->parent())
    {
        // FillFieldbusPage empties the visible combo and adds back just the protocols of the
        // current fieldbus. This hidden copy keeps the full list to take their texts from, so it
        // has to be made before the first fill.
        protocolList = protocolCombo->copy(protocolCombo->parent(), "CB_PROTOKOLL_LISTE");
        protocolList->hide();
    }
    // every page has its own upload and download; the description file gives the module page's
    if (modulePage)
    {
        GwCore* up = modulePage->child("PB_UPLOAD");
        GwCore* down = modulePage->child("PB_DOWNLOAD");
        const std::pair<GwCore*, const char*> pages[] = {
            {modePage, "CN_TRANSFER_2"}, {fieldbusPage, "CN_TRANSFER_3"}, {ioPage, "CN_TRANSFER_4"}};
        for (const auto& [page, row] : pages)
        {
            GwCore* box = page ? page->child(row) : nullptr;
            // A page that already has an upload button is left alone, so it can't end up with a
            // second pair.
            if (!box || page->child("PB_UPLOAD"))
                continue;
            if (up)
                up->copy(box);
            if (down)
                down->copy(box);
        }
    }
    // the rack holds one slot button per slot; the description file gives the first
    if (rack && slotButton)
    {
        // The other methods read a button's slot number from its order(), so the copies are made
        // in slot order.
        slots[0] = slotButton;
        for (int i = 1; i < 6; ++i)
            slots[i] = slotButton->copy(rack);
    }
    return 1;
}

// ---- events -------------------------------------------------------------------------------------------

int PCcVKDQMC400::DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (!e)
        return 1;
    switch (e->reason())
    {
    case GwCB_SELECT:
        return Select(c, e, ud);
    case GwCB_VALUE:
        return Value(c, e, ud);
    case GwCB_ROWFILL:
        return c ? RowFill(c->order()) : 1;
    default:
        return 1;
    }
}

int PCcVKDQMC400::Show(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c)
        return 1;
    // Only the frame's own show sets the dialog up; the shows of other controls pass through here
    // without effect.
    if (c->is_subclass(GwDIALOGFRAME_CLASS))
    {
        closing = 0;
        ArrangeRack();
        FillOperatingModePage();
        FillFieldbusPage();
        // Timer stops the timer on its first tick, so the module page is activated once, shortly
        // after the dialog has come up.
        c->set_callback(GwCB_TIMER, GwCallback(GwView_Timer_CB), GwUD());
        c->start_timer(100);
        // This also sets currentPage, against which Select later tells a real page change from a
        // repeated report.
        if (tabs)
            pageShown(tabs->active_page());
    }
    return 1;
}

int PCcVKDQMC400::Timer(GwCore* c, GwEvent*, const GwUD&)
{
    if (GwCore* f = Core())
        f->stop_timer();
    (void)c;
    if (modulePage)
        modulePage->activate();
    return 1;
}

// A tab page that is hidden hands over its values here; every other hide goes to the base class.
int PCcVKDQMC400::Hide(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (c && c->is_subclass(GwTABPAGE_CLASS))
    {
        pageLeft(c);
        return 1;
    }
    return PCcVKDialog::Hide(c, e, ud);
}

// The tab control reports the page that came to the front; the one before it is left.
void PCcVKDQMC400::pageLeft(GwCore* page)
{
    if (!page)
        return;
    // The operating mode page needs no step here: Value and Select keep its variables current, and
    // Ok reads it again.
    if (page == fieldbusPage)
        TakeFieldbusPage();
    else if (page == ioPage)
        TakeIoAssignmentPage();
}

void PCcVKDQMC400::pageShown(GwCore* page)
{
    if (!page)
        return;
    currentPage = page;
    // Each page has its own pair of transfer buttons, so these pointers follow the page in front.
    uploadButton = page->child("PB_UPLOAD");
    downloadButton = page->child("PB_DOWNLOAD");
    if (uploadButton)
        uploadButton->enable();
    if (downloadButton)
        downloadButton->enable();
    if (page == modulePage)
    {
        if (downloadButton)
            downloadButton->disable();
        // Slot 0 can't be changed, as SelectSlot disables the choice for it, so the focus starts
        // on slot 1.
        if (GwCore* b = SlotButton(1))
            b->set_focus();
    }
    else if (page == fieldbusPage)
        FillFieldbusPage();
    else if (page == ioPage)
        FillIoAssignmentPage();
}

int PCcVKDQMC400::Help(GwCore* c, GwEvent*, const GwUD&)
{
    GwCore* f = c ? c->frame() : Core();
    if (f)
        f->show_help(2, f->help_id().c_str());
    return 1;
}

int PCcVKDQMC400::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    // After PrepareClose, clicks still under way are ignored.
    if (closing || !c)
        return 1;
    const GwString id = c->id();
    if (id == "PB_DOWNLOAD" || id == "PB_UPLOAD")
    {
        // The transfer returns before the close buttons are enabled below, so this method doesn't
        // release them while it runs.
        RunTransfer(c);
        return 1;
    }
    if (id == "PB_MODUL")
        SelectSlot(c);
    else if (id == "PB_DEL_ASSIGNMENTS")
    {
        // This resets the combos alone; ioImage follows when the page is taken.
        for (GwCore* a : assign)
            if (a && a->item_count() > 0)
                a->select_item(0);
    }
    EnableCloseButtons(true);
    return 1;
}

void PCcVKDQMC400::EnableCloseButtons(bool on)
{
    GwCore* f = Core();
    if (!f)
        return;
    GwCore* ok = f->frame_child("PB_OK");
    GwCore* cancel = f->frame_child("PB_ABBRUCH");
    // Both buttons are needed, otherwise nothing changes. Cancel reads the state of PB_ABBRUCH to
    // know whether a transfer runs, so the two buttons must be switched together.
    if (!ok || !cancel)
        return;
    if (on)
    {
        ok->enable();
        cancel->enable();
    }
    else
    {
        ok->disable();
        cancel->disable();
    }
    // the title bar's close box too: a transfer on the worker must not outlive the dialog
    f->set_close_mode(on ? 1 : 0);
}

// Handles the selections: a page change, a module for the selected slot, a start program or a
// protocol.
int PCcVKDQMC400::Select(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c)
        return 1;
    if (c == tabs)
    {
        GwCore* page = tabs->active_page();
        // A second report for the same page must not take and refill it again.
        if (page != currentPage)
        {
            pageLeft(currentPage);
            pageShown(page);
        }
        return 1;
    }
    if (c == moduleChoice)
    {
        GwString text = chosenText(moduleChoice);
        int row = FindModuleRow(text, 2);
        if (row >= 0 && selectedSlot)
        {
            // The slot gets its new bitmap first, because SelectSlot refills the choice from the
            // bitmaps. Selecting the same button again lowers and raises it, so its height stays,
            // while the list follows the new module counts.
            SetSlotModule(selectedSlot, cell(moduleTable, row, 1));
            SelectSlot(selectedSlot);
        }
        return 1;
    }
    if ((c == comboA || c == comboB) && comboA && comboB)
    {
        // The two programs must differ. On a clash the combo just used goes back to the last
        // accepted choice and the other one stays.
        if (chosenText(comboA) == chosenText(comboB))
        {
            GwSound::beep();
            PPrjMessage("MX_I_086", GwString(), 0, Core());
            if (c == comboA)
                comboA->select_item(startA);
            else
                comboB->select_item(startB + 1);
        }
        else
        {
            startA = comboA->item_pos(chosenText(comboA).c_str());
            // Entry 0 of this combo is "***", so startB is the position less one: "***" gives -1
            // and "7", at position 8, gives 7.
            startB = comboB->item_pos(chosenText(comboB).c_str()) - 1;
        }
        return 1;
    }
    if (c == protocolCombo)
    {
        // For code 9 the protocol and the profile go together: the second entry means profile
        // 0x50, and going back to the first gives 0x1F. The profile is set before the refill,
        // since FillFieldbusPage picks protocol and profile list by it.
        if (fieldbusCode == 9)
        {
            int sel = protocolCombo->selected_item();
            bool refill = false;
            if (sel == 1 && profile != 0x50)
            {
                profile = 0x50;
                refill = true;
            }
            else if (sel == 0 && profile == 0x50)
            {
                profile = 0x1F;
                refill = true;
            }
            if (refill)
                FillFieldbusPage();
        }
        ShowBaudRate();
    }
    return 1;
}

// Reacts to toggles that are switched on; a toggle going off reports 0 and is ignored. ArrangeRack
// also calls this with an event of its own to lay out the rack.
int PCcVKDQMC400::Value(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c)
        return 1;
    long v = e ? e->value() : c->value();
    if (!v)
        return 1;
    if (c == startStop || c == recordSelection)
    {
        operatingMode = c == startStop ? 0 : 1;
        // The operating mode chooses the bits by which profiles are offered, so the page is
        // rebuilt.
        FillFieldbusPage();
        return 1;
    }
    if (c == cpu4)
    {
        cpuVariant = 0;
        // Slots 4 and 5 vanish in this layout, so a selection there is given up and the module
        // choice disabled with it.
        if (selectedSlot && selectedSlot->order() > 3)
        {
            raise(selectedSlot, -kRaise);
            selectedSlot = nullptr;
            selectedIndex = -1;
            if (moduleChoice)
                moduleChoice->disable();
        }
        if (leftEnd)
            leftEnd->set_position(leftHome);
        if (rightEnd)
            rightEnd->set_position(rightHome);
        if (rack)
            rack->set_position(rackHome);
        for (int i = 0; i < 6; ++i)
            if (slots[i])
                i < 4 ? slots[i]->show() : slots[i]->hide();
        UpdateFieldbusPages();
        return 1;
    }
    if (c == cpu6)
    {
        cpuVariant = 1;
        GwCore* again = nullptr;
        // The selection is cleared once the button is lowered; otherwise SelectSlot would lower it
        // a second time below.
        if (selectedSlot && selectedSlot->order() == 0)
        {
            again = selectedSlot;
            raise(selectedSlot, -kRaise);
            selectedSlot = nullptr;
        }
        // Positions are worked out from the home positions, not from the current ones, so a
        // repeated call doesn't shift further. The left end goes from x 32 to 1, the rack from 67
        // to 36 and the right end from 192 to 223.
        if (leftEnd)
            leftEnd->set_position(GwPosition(leftHome.x() - kShift, leftHome.y()));
        if (rightEnd)
            rightEnd->set_position(GwPosition(rightHome.x() + kShift, rightHome.y()));
        if (rack)
            rack->set_position(GwPosition(rackHome.x() - kShift, rackHome.y()));
        for (GwCore* s : slots)
            if (s)
                s->show();
        if (again)
            SelectSlot(again);
        UpdateFieldbusPages();
    }
    return 1;
}

// Answers 0 when it moved the focus itself: the kit's own Tab step would take it one control on.
int PCcVKDQMC400::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    // Releases are ignored, so one key stroke moves one step.
    if (!c || !e || !(e->state() & GwSTATE_PRESSED))
        return 1;
    const bool shift = (e->state() & (GwSTATE_SHIFT_TAB | GwSTATE_SHIFT)) != 0;
    const bool tab = e->key() == GwKEY_TAB;
    auto to = [](GwCore* target)
    {
        if (!target)
            return 1;
        target->set_focus();
        return 0;
    };
    if (c == selectedSlot)
    {
        int slot = selectedSlot->order();
        // The arrows stop at both ends of the rack; RackRows() keeps the selection off slots
        // outside the current layout.
        if (e->key() == GwKEY_RIGHT && slot + 1 < RackRows())
            SelectSlot(SlotButton(slot + 1));
        else if (e->key() == GwKEY_LEFT && slot > 0)
            SelectSlot(SlotButton(slot - 1));
        else if (tab && !shift)
            return to(moduleChoice && (moduleChoice->state() & 1) ? moduleChoice : cpu4);
        else if (tab)
            return to(okButton);
        if (selectedSlot)
            selectedSlot->set_focus();
        return 1;
    }
    const GwString id = c->id();
    if ((tab && !shift && id == "PB_OK") || (tab && (id == "PB_ABBRUCH" || id == "PB_HILFE")) ||
        (tab && shift && c == moduleChoice))
    {
        // Coming into the rack by Tab needs a selected slot to land on; without one, slot 1 is
        // selected.
        if (!selectedSlot)
            SelectSlot(SlotButton(1));
        return to(selectedSlot);
    }
    return 1;
}

// ---- OK and Cancel --------------------------------------------------------------------------------------

int PCcVKDQMC400::Ok(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // The page in front has not been left yet, so its values are still in the controls; all three
    // pages are read again. When Apply refuses, the dialog stays open with the working copy as it
    // is.
    TakeOperatingModePage();
    TakeFieldbusPage();
    TakeIoAssignmentPage();
    if (!Apply())
        return 1;
    PrepareClose();
    return PCncptVw::Ok(c, e, ud);
}

int PCcVKDQMC400::Cancel(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // the close box comes here too: while a transfer runs (OK and Cancel off) it does nothing
    if (GwCore* cancel = Core() ? Core()->frame_child("PB_ABBRUCH") : nullptr;
        cancel && !cancel->is_enabled())
        return 1;
    if (changedByTransfer && PPrjMessage("MX_W_002", GwString(), 0, Core()) != kAnswerOk)
        return 1;
    PrepareClose();
    return PCncptVw::Cancel(c, e, ud);
}

void PCcVKDQMC400::PrepareClose()
{
    // Set first, so that Activate ignores clicks while the dialog is being taken down.
    closing = 1;
    if (GwCore* f = Core())
        f->disable();
    HwControllerDialogClosing(this);
}

// Checks the rack, asks about removals, creates a missing controller and then stores the working
// copy. A check that fails or a question not answered with yes returns 0 before anything has been
// written to the items.
int PCcVKDQMC400::Apply()
{
    if (!summary && CountModulesOfKind("BM_QMC400_MMI_DIAG") == 0)
    {
        PPrjMessage("MX_I_068", GwString(), 0, Core());
        return 0;
    }
    PDCcKHardware* root = Root();
    // A module of this kind is required as soon as the root has more than one controller, and in
    // the summary in any case.
    if (((controller && root && root->controllerCount > 1) || summary) &&
        CountModulesOfKind("BM_QMC400_COM_RT") == 0)
    {
        PPrjMessage("MX_I_069", GwString(), 0, Core());
        return 0;
    }
    int codes[6] = {};
    // Slots outside the current layout count as empty, even if modules[] still holds a code from
    // the larger rack. The codes are kept apart until the user has agreed.
    for (int i = 0; i < 6; ++i)
        codes[i] = i < RackRows() && slots[i] ? ModuleTableValue(slotBitmaps[i], 3) : 0;
    bool hasIo = false;
    for (int code : codes)
        hasIo = hasIo || code == 3;
    // modules that leave the rack take their axes with them, and a rack without digital I/O
    // resets the axes' I/O parameters: the user says yes to that first
    if (controller && !summary)
    {
        GwString gone = WhatOkRemoves(codes, hasIo);
        if (!gone.is_empty() && PPrjMessage("MX_A_015", gone, 0, Core()) != kAnswerYes2)
            return 0;
    }
    if (!controller)
    {
        // Creation waits until the checks have passed, so a refused rack leaves no new controller
        // in the tree.
        if (root)
            controller = root->CreateController(0);
        if (!controller)
            return 0;
    }
    for (int i = 0; i < 6; ++i)
        modules[i] = codes[i];
    // Done before SetzeCPUTyp gives the controller its new modules, with the same test that
    // WhatOkRemoves counted with.
    if (!hasIo && ResetAxisIoParameters(true) > 0)
        controller->MarkChanged();
    // IsModified compares the working copy with the controller, so it must run before the
    // assignments below make the two equal.
    if (IsModified())
        controller->MarkChanged();
    controller->SetzeCPUTyp(cpuVariant, modules);
    controller->fieldbusAddress = address & 0xFF;
    controller->fieldbusBaudRate = baudIndex;
    controller->fieldbusProfile = profile;
    controller->fieldbusNoDiagnosis = noDiagnosis;
    for (int i = 0; i < 6; ++i)
        controller->ioImage[i] = ioImage[i];
    if (root)
    {
        root->operatingMode = operatingMode;
        root->startProgramA = startA;
        root->startProgramB = startB;
    }
    return 1;
}

// Without a controller the rack counts as changed.
bool PCcVKDQMC400::IsModified()
{
    if (!controller)
        return true;
    PDCcKHardware* root = Root();
    // The dialog keeps just the low byte of the address, so that byte is compared: a stored 0x103
    // was loaded as 3 and is no change.
    if (address != (controller->fieldbusAddress & 0xFF) || baudIndex != controller->fieldbusBaudRate ||
        profile != controller->fieldbusProfile)
        return true;
    if (root && (operatingMode != root->operatingMode || startA != root->startProgramA ||
                 startB != root->startProgramB))
        return true;
    for (int i = 0; i < 6; ++i)
        if (modules[i] != controller->modules[i] || ioImage[i] != controller->ioImage[i])
            return true;
    return false;
}

// Builds the list for the question in Apply; empty text means there is nothing to ask. It needs a
// controller and must run before the controller gets the new modules, as it compares against the
// old ones.
GwString PCcVKDQMC400::WhatOkRemoves(const int* codes, bool hasIo)
{
    GwString out;
    auto add = [&out](const GwString& part)
    {
        if (!out.is_empty())
            out += ", ";
        out += part;
    };
    auto axisNames = [](PDCcKStrang* s)
    {
        GwString names;
        if (s)
            for (PDCcKAchse* a : s->axes)
                if (a)
                {
                    if (!names.is_empty())
                        names += ", ";
                    names += a->GetName();
                }
        return names;
    };
    for (int i = 1; i < 6; ++i)
    {
        const int old = controller->modules[i];
        // A module that is replaced counts as removed too: old code 3 and new code 6 in the same
        // slot are listed. Slot 0 is not looked at.
        if (old == 0 || old == codes[i])
            continue;
        GwString part = cell(moduleTable, FindModuleRow(GwString(old), 3), 2);
        part = text_of(530, part.c_str(), i); // the module and its slot
        GwString names = axisNames(controller->strands[i]);
        if (!names.is_empty())
            part = text_of(531, part.c_str(), names.c_str()); // with its axes
        add(part);
    }
    // A dry run: it counts the parameters that would change and writes none.
    if (!hasIo && ResetAxisIoParameters(false) > 0)
    {
        GwString names;
        for (PDCcKStrang* s : controller->strands)
        {
            GwString n = axisNames(s);
            // The separator goes in just between two non-empty parts, so strands without axes
            // leave no stray commas.
            if (!n.is_empty() && !names.is_empty())
                names += ", ";
            names += n;
        }
        add(text_of(532, names.c_str())); // the axes' I/O parameters
    }
    return out;
}

// Counts the I/O parameters that differ from their reset values, and writes those values when
// apply is set. Question and change thus rest on the same test. The values depend on fieldbusCode,
// so the rack must be up to date.
int PCcVKDQMC400::ResetAxisIoParameters(bool apply)
{
    int changes = 0;
    if (!controller)
        return 0;
    for (PDCcKStrang* s : controller->strands)
    {
        if (!s)
            continue;
        for (PDCcKAchse* a : s->axes)
        {
            if (!a || !a->parameterSet)
                continue;
            ODynQMCParameterPtrArray* set = a->parameterSet;
            auto put = [&changes, apply](QMCParameter* r, double v)
            {
                // A value that already fits is not counted, so axes at their reset values cause no
                // question and no change mark.
                if (r->AsDouble() == v)
                    return;
                ++changes;
                if (apply)
                    r->SetFromDouble(v);
            };
            for (int p = 0; p < set->size(); ++p)
            {
                QMCParameter* r = set->At(p);
                if (!r || r->number != 0x2E2F)
                    continue;
                switch (r->index)
                {
                case 7000:
                case 7010:
                    // Without a fieldbus module in the rack the value is 1, with one it is 5.
                    put(r, fieldbusCode == 0 ? 1 : 5);
                    break;
                case 7001:
                    put(r, 10);
                    break;
                case 7002:
                case 7011:
                case 7012:
                case 7013:
                    put(r, 0);
                    break;
                case 7003:
                    // With a fieldbus this parameter stays as it is. Without one the value hangs
                    // on the record's position in the set: position 24 gets 2, position 25 gets 0.
                    // The order of the set therefore matters.
                    if (fieldbusCode == 0)
                        put(r, p < 25 ? 2 : 0);
                    break;
                default:
                    break;
                }
            }
        }
    }
    return changes;
}

// ---- operating mode page ---------------------------------------------------------------------------------

void PCcVKDQMC400::FillOperatingModePage()
{
    if (operatingMode == 0 && startStop)
        startStop->set_value(1);
    else if (operatingMode != 0 && recordSelection)
        recordSelection->set_value(1);
    if (!comboA || !comboB)
        return;
    comboA->delete_all_items();
    comboB->delete_all_items();
    comboA->set_visible_items(6);
    comboB->set_visible_items(6);
    comboA->set_editable(0);
    comboB->set_editable(0);
    // This extra first entry stands for no second program and moves the numbers up by one: startB
    // -1 selects entry 0 and startB 7 entry 8. In comboA entry and number are the same.
    comboB->add_item("***");
    for (int n = 0; n < 100; ++n)
    {
        comboA->add_item(GwString(n).c_str());
        comboB->add_item(GwString(n).c_str());
    }
    comboA->select_item(startA);
    comboB->select_item(startB + 1);
}

int PCcVKDQMC400::TakeOperatingModePage()
{
    if (startStop)
        operatingMode = startStop->value() == 0 ? 1 : 0;
    if (comboA && comboB)
    {
        startA = comboA->item_pos(chosenText(comboA).c_str());
        startB = comboB->item_pos(chosenText(comboB).c_str()) - 1;
    }
    return 1;
}

// ---- fieldbus pages ----------------------------------------------------------------------------------

void PCcVKDQMC400::showGroup(const char* name, bool on)
{
    if (GwCore* g = ctl(name))
        on ? g->show() : g->hide();
}

// Rebuilds the page from fieldbusCode, operatingMode and profile, and has to run again when one of
// them changes. The summary also calls it, to read the texts from the controls afterwards.
void PCcVKDQMC400::FillFieldbusPage()
{
    if (!profileCombo || !addressField || !baudCombo || !modeLabel)
        return;
    modeLabel->set_text(PPrjText(operatingMode == 0 ? 87 : 96));
    if (diagnosis)
        diagnosis->set_value(noDiagnosis);
    // An earlier fill for another fieldbus may have disabled these fields, so all are enabled
    // before the cases below disable what doesn't apply.
    addressField->enable();
    baudCombo->enable();
    profileCombo->enable();
    if (protocolCombo)
    {
        protocolCombo->delete_all_items();
        protocolCombo->enable();
    }
    showGroup("CN_CAN_BAUDRATE", false);
    // baudIndex counts in the entries of this full list, whose group stays hidden. A fieldbus with
    // its own combo offers rates found there by text; for the others below, combo and master are
    // the same control.
    baudMaster = ctl("CB_CAN_BAUDRATE");
    auto only = [this](const char* shown)
    {
        for (const char* g : kBaudGroups)
            if (std::string(g) != "CN_CAN_BAUDRATE")
                showGroup(g, std::string(g) == shown);
    };
    auto protocolText = [this](int n) { return cell(protocolList, n, -1); };
    const OwnBaud* own = nullptr;
    for (const OwnBaud& b : kOwnBauds)
        if (b.code == fieldbusCode)
            own = &b;
    if (!own)
    {
        baudCombo = ctl("CB_BAUDRATE");
        baudMaster = baudCombo;
        showGroup("CN_PROTOKOLL", false);
        only("CN_BAUDRATE");
        protocol = 0;
    }
    else
    {
        baudCombo = ctl(own->combo);
        if (own->protocolGroup)
            showGroup("CN_PROTOKOLL", true);
        only(own->group);
        protocol = own->protocol;
        if (protocolCombo)
        {
            for (int entry : own->entries)
                if (entry >= 0)
                    protocolCombo->add_item(protocolText(entry).c_str());
            // with two protocols the user chooses; the second goes with profile 0x50
            if (own->entries[1] >= 0)
                protocolCombo->select_item(profile == 0x50 ? 1 : 0);
            else
            {
                protocolCombo->select_item(0);
                protocolCombo->disable();
            }
        }
        ShowBaudRate();
    }
    if (!baudCombo)
        return;
    // the profiles offered for this fieldbus and operating mode
    profileCombo->delete_all_items();
    GwCore* table = G_op_ParaMgr ? G_op_ParaMgr->gwCp_FBProfile : nullptr;
    GwString remembered;
    const int n = table ? table->item_count() : 0;
    for (int r = 0; r < n; ++r)
    {
        // Each row carries a bit mask of the fieldbuses and modes it is offered for. Codes 7, 8
        // and 6 use bits 0, 1 and 2 in mode 0 and bits 3, 4 and 5 in mode 1. So code 7 in mode 1
        // tests 0x08, and code 6 in mode 1 tests 0x20.
        const long mask = cell(table, r, 3).to_int();
        bool offered = false;
        switch (fieldbusCode)
        {
        case 7:
            offered = mask & (1L << (0 + 3 * operatingMode));
            break;
        case 8:
            offered = mask & (1L << (1 + 3 * operatingMode));
            break;
        case 6:
            offered = mask & (1L << (2 + 3 * operatingMode));
            break;
        case 9:
            // Profile 0x50 takes the rows whose mask is exactly 0x40; otherwise code 9 uses the
            // same bits as code 6.
            offered = profile == 0x50 ? mask == 0x40 : (mask & (1L << (2 + 3 * operatingMode))) != 0;
            break;
        case 14:
            // One bit serves both operating modes here.
            offered = mask & 1;
            break;
        default:
            break;
        }
        if (!offered)
            continue;
        const GwString text = cell(table, r, 1);
        profileCombo->add_item(text.c_str());
        // The top bit of the stored profile is left out of the comparison: 0x9F finds the row
        // "1F".
        if (hexByte(cell(table, r, 0)) == (profile & 0x7F))
            remembered = text;
    }
    int pos = remembered.is_empty() ? -1 : profileCombo->item_pos(remembered.c_str());
    if (profileCombo->item_count() > 0)
        profileCombo->select_item(pos >= 0 ? pos : 0);
    // A stored profile of 0 that matches no row still shows the first entry. Its text is
    // remembered, so that TakeFieldbusPage can tell this display from a choice of the user.
    profileShownForNone =
        profile == 0 && pos < 0 && profileCombo->item_count() > 0 ? profileCombo->item_text(0) : GwString();
    if (profileCombo->item_count() < 2)
        profileCombo->disable();
    switch (fieldbusCode)
    {
    case 6:
    case 9:
    case 14:
        addressField->set_text(GwString(address));
        break;
    case 7:
        addressField->set_text(GwString(address));
        if (baudCombo->item_count() > 0)
            baudCombo->select_item(0);
        baudCombo->disable();
        break;
    case 8:
        // This text marks a fieldbus without an address; TakeFieldbusPage recognises it and keeps
        // the stored one.
        addressField->set_text("-");
        addressField->disable();
        if (baudCombo->item_count() > 0)
            baudCombo->select_item(0);
        baudCombo->disable();
        break;
    default:
        break;
    }
}

// Translates baudIndex into the visible combo by way of the text, since the two lists may have
// different positions: rate 3 of the master can be entry 1 here. A rate the combo doesn't offer
// shows its first entry.
void PCcVKDQMC400::ShowBaudRate()
{
    if (!baudCombo || !baudMaster)
        return;
    GwString text = cell(baudMaster, static_cast<int>(baudIndex), -1);
    int pos = text.is_empty() ? -1 : baudCombo->item_pos(text.c_str());
    if (baudCombo->item_count() > 0)
        baudCombo->select_item(pos >= 0 ? pos : 0);
}

int PCcVKDQMC400::TakeFieldbusPage()
{
    // With no fieldbus module in the rack the page is not considered, and the settings stay as
    // they were.
    if (!fieldbusPage || !fieldbusPage->considered())
        return 1;
    if (addressField)
    {
        // a field that shows "-" has no address for this module: the stored one stays
        const GwString t = addressField->text();
        if (t != "-")
            address = t.to_int() & 0xFF;
    }
    // a module that finds its baud rate itself shows a grey first entry: the stored rate stays
    if (baudCombo && baudMaster && baudCombo->is_enabled())
        baudIndex = baudMaster->item_pos(chosenText(baudCombo).c_str());
    if (diagnosis)
        noDiagnosis = diagnosis->value() ? 1 : 0;
    protocol = (fieldbusCode == 6 || fieldbusCode == 9) ? 2 : fieldbusCode == 14 ? 1 : 0;
    GwCore* table = G_op_ParaMgr ? G_op_ParaMgr->gwCp_FBProfile : nullptr;
    // a controller without a profile keeps none until the user chooses one
    const bool untouched = !profileShownForNone.is_empty() && profile == 0 && profileCombo &&
                           chosenText(profileCombo) == profileShownForNone;
    if (profileCombo && table && !untouched)
    {
        // The combo shows the text of column 1; column 0 of the same row holds the code in
        // hexadecimal.
        int row = G_op_ParaMgr->FindItem(table, chosenText(profileCombo), 1);
        unsigned char code = row >= 0 ? static_cast<unsigned char>(hexByte(cell(table, row, 0))) : 0;
        // For code 9 profile 0x50 belongs to the protocol, and Select sets and clears it, so the
        // combo doesn't overwrite it here.
        if (!(fieldbusCode == 9 && profile == 0x50))
            profile = code;
    }
    return 1;
}

// Offers each of the six combos the signals marked for it: column i + 1 of the assignment table
// says whether a row belongs to combo i, column 0 holds the signal number, and the signal table
// gives the text.
void PCcVKDQMC400::FillIoAssignmentPage()
{
    if (!ioPage || !ioSignals || !ioAssignTable)
        return;
    for (int i = 0; i < 6; ++i)
    {
        GwCore* combo = assign[i];
        if (!combo)
            continue;
        combo->delete_all_items();
        // Both count entries added, not table rows, because rows are skipped. If rows 0 and 2 are
        // left out, row 3 becomes entry 1. Without a match the first entry is selected.
        int chosen = 0, count = 0;
        const int n = ioAssignTable->item_count();
        for (int r = 0; r < n; ++r)
        {
            if (cell(ioAssignTable, r, i + 1).to_int() == 0)
                continue;
            const int s = cell(ioAssignTable, r, 0).to_int();
            if (s == -1)
                continue;
            int row = HwFindRow(ioSignals, GwString(s), 0);
            if (row < 0)
                continue;
            combo->add_item(cell(ioSignals, row, 1).c_str());
            if (s == ioImage[i])
                chosen = count;
            ++count;
        }
        if (combo->item_count() > 0)
            combo->select_item(chosen);
    }
}

int PCcVKDQMC400::TakeIoAssignmentPage()
{
    if (!ioPage || !ioSignals || !ioAssignTable)
        return 1;
    for (int i = 0; i < 6; ++i)
        if (assign[i] && assign[i]->item_count() > 0)
        {
            int row = HwFindRow(ioSignals, chosenText(assign[i]), 1);
            ioImage[i] = row >= 0 ? row : 0;
        }
    return 1;
}

// Returns one line per field, label and value parted by a tab, with "-" for an empty value. The
// values are read back from the controls, which is why the page is filled first.
GwString PCcVKDQMC400::FieldbusSummaryText()
{
    FillFieldbusPage();
    GwString out;
    auto line = [&out](const GwString& label, const GwString& value)
    {
        out += label;
        out += "\t";
        out += value.is_empty() ? GwString("-") : value;
        out += "\n";
    };
    if (fieldbusCode == 6 || fieldbusCode == 14 || fieldbusCode == 9)
        if (GwCore* l = ctl("LB_PROTOKOLL"); l && protocolCombo)
            line(l->text(), chosenText(protocolCombo));
    if (addressField)
    {
        GwString prompt = addressField->prompt();
        if (prompt.is_empty())
            if (GwCore* l = ctl("LB_ADRESSE"))
                prompt = l->text();
        line(prompt, addressField->text());
    }
    if (GwCore* l = ctl("LB_BAUDRATE"); l && baudCombo)
        line(l->text(), chosenText(baudCombo));
    if (GwCore* l = ctl("LB_PROFIL"); l && profileCombo)
        line(l->text(), chosenText(profileCombo));
    return out;
}

// ---- module rack -----------------------------------------------------------------------------------------

int PCcVKDQMC400::FindModuleRow(const GwString& text, int column)
{
    const int n = moduleTable ? moduleTable->item_count() : 0;
    for (int r = 0; r < n; ++r)
        if (text.compare(cell(moduleTable, r, column).c_str()) == 0)
            return r;
    return -1;
}

int PCcVKDQMC400::ModuleTableValue(const GwString& bitmap, int column)
{
    int row = FindModuleRow(bitmap, 1);
    return row < 0 ? -1 : cell(moduleTable, row, column).to_int();
}

int PCcVKDQMC400::CountModulesOfKind(const GwString& bitmap)
{
    // Compares kinds, not bitmaps, so different modules of one kind are counted together.
    const int kind = ModuleTableValue(bitmap, 4);
    int count = 0;
    for (int i = 0; i < RackRows(); ++i)
        if (slots[i] && ModuleTableValue(slotBitmaps[i], 4) == kind)
            ++count;
    return count;
}

int PCcVKDQMC400::ArrangeRack()
{
    if (leftEnd)
    {
        leftEnd->set_dimension(GwDimension(kEndWidth, kSlotHeight));
        leftEnd->set_position(leftHome);
    }
    if (rightEnd)
    {
        rightEnd->set_dimension(GwDimension(kEndWidth, kSlotHeight));
        rightEnd->set_position(rightHome);
    }
    if (rack)
        rack->set_position(rackHome);
    if (moduleChoice)
        moduleChoice->disable();
    if (cpuVariant == 0 && cpu4)
        cpu4->set_value(1, 1);
    else if (cpuVariant == 1 && cpu6)
        cpu6->set_value(1, 1);
    // a toggle already on reports no change: lay the rack out all the same
    GwEvent e(GwCB_VALUE);
    e.set_value(1);
    Value(cpuVariant == 1 ? cpu6 : cpu4, &e, GwUD());
    FillModuleChoice();
    return 1;
}

int PCcVKDQMC400::RowFill(int row)
{
    GwCore* button = SlotButton(row);
    if (!button)
        return 1;
    int r = FindModuleRow(GwString(modules[row]), 3);
    // A code the table doesn't know falls back to row 0, and SetSlotModule then stores that row's
    // code in modules[].
    SetSlotModule(button, cell(moduleTable, r >= 0 ? r : 0, 1));
    // The selected button keeps its raised height; resetting it would make the next lowering
    // shrink it below 180.
    if (button != selectedSlot)
        button->set_dimension(GwDimension(kSlotWidth, kSlotHeight));
    return 1;
}

// Puts a module into a slot and updates what depends on it: bitmap, code, tip and fieldbus pages.
// An empty bitmap or a button outside slots 0 to 5 changes nothing.
void PCcVKDQMC400::SetSlotModule(GwCore* button, const GwString& bitmap)
{
    if (!button || bitmap.is_empty())
        return;
    const int slot = button->order();
    if (slot < 0 || slot >= 6)
        return;
    slotBitmaps[slot] = bitmap;
    button->set_bitmap(bitmap.c_str());
    modules[slot] = ModuleTableValue(bitmap, 3);
    GwString tip = cell(moduleTable, FindModuleRow(bitmap, 1), 2);
    tip += HwControllerSlotVersions(slot, modules[slot]);
    button->set_tip_text(tip.c_str());
    UpdateFieldbusPages();
}

void PCcVKDQMC400::SelectSlot(GwCore* button)
{
    if (!button)
        return;
    // The old button is lowered before the new one is raised, which also works when both are the
    // same: 190, 180, 190.
    if (selectedSlot)
        raise(selectedSlot, -kRaise);
    selectedSlot = button;
    raise(selectedSlot, kRaise);
    selectedIndex = button->order();
    // Reads selectedSlot, so it comes after the new selection is set.
    FillModuleChoice();
    if (moduleChoice)
        selectedIndex == 0 ? moduleChoice->disable() : moduleChoice->enable();
    if (selectedIndex >= 0 && selectedIndex < 6)
        modules[selectedIndex] = ModuleTableValue(slotBitmaps[selectedIndex], 3);
}

void PCcVKDQMC400::FillModuleChoice()
{
    if (!moduleTable || !moduleChoice)
        return;
    const int slot = selectedSlot ? selectedSlot->order() : -1;
    const GwString current = slot >= 0 && slot < 6 ? slotBitmaps[slot] : GwString();
    const int slotKind = ModuleTableValue(current, 4);
    moduleChoice->delete_all_items();
    const int n = moduleTable->item_count();
    for (int r = 0; r < n; ++r)
    {
        const GwString bitmap = cell(moduleTable, r, 1);
        const int kind = ModuleTableValue(bitmap, 4);
        // The limit table has one row per kind, with the limit of the normal dialog in column 1
        // and that of the summary in column 2.
        const int maximum = cell(maxTable, kind, summary ? 2 : 1).to_int();
        const GwString name = cell(moduleTable, r, 2);
        // A kind at its limit is still offered to the slot that holds it, since a swap doesn't
        // raise the count. With a limit of 1 and that module in slot 2, slot 2 may choose the kind
        // again but slot 3 may not.
        if (kind == slotKind || CountModulesOfKind(bitmap) < maximum)
            moduleChoice->add_item(name.c_str());
        if (bitmap == current && !current.is_empty())
        {
            moduleChoice->set_text(name);
            int pos = moduleChoice->item_pos(name.c_str());
            if (pos >= 0)
                moduleChoice->select_item(pos);
        }
    }
}

// The first fieldbus module from slot 1 upwards sets the code and later ones are ignored; 0 means
// none. The pages are then considered or not, which TakeFieldbusPage relies on.
void PCcVKDQMC400::UpdateFieldbusPages()
{
    int code = 0;
    for (int i = 1; i < RackRows() && !code; ++i)
        if (slots[i] && isFieldbusModule(modules[i]))
            code = modules[i];
    fieldbusCode = code;
    if (fieldbusPage)
        fieldbusPage->set_considered(code ? 1 : 0);
    if (ioPage)
        ioPage->set_considered(code ? 1 : 0);
}

// ---- the hook ---------------------------------------------------------------------------------------------

int HwRunControllerDialog(PDCcKHardwareBasis* item, GwCore* parent)
{
    if (!item)
        return 0;
    // The dialog runs in its normal mode, not as the summary, and HwRunModal deletes it
    // afterwards.
    return HwRunModal(new PCcVKDQMC400(item, "DF_QMC400", parent, 0));
}

void HwInstallControllerDialog()
{
    // The service record is read, changed in one field and set again, so the other services
    // installed in it stay.
    PPrjDienste d = PPrjGetDienste();
    d.controllerDialog = &HwRunControllerDialog;
    PPrjSetDienste(d);
}
