// The controller configuration dialog "DF_QMC400": module rack and CPU variant, operating mode with
// its start programs, fieldbus settings and the fieldbus I/O assignment, each page with its upload
// and download. The dialog edits its own copy of the settings; only OK writes them back into the
// controller item and the hardware root.
#pragma once

#include "framework/pcncptvw.h"
#include "gw/gwgeom.h"

class PDCcKHardwareBasis;
class PDCcKHardware;
class PDCcKQMC400;

class PCcVKDQMC400 : public PCcVKDialog
{
public:
    PCcVKDQMC400(PDCcKHardwareBasis* item, const char* resourceName, GwCore* parent, int summary);
    ~PCcVKDQMC400() override;

    int FindControls();
    int Ok(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Cancel(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Help(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Create(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    // the description file's row-fill, selection and value callbacks arrive here
    int DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud) override;
    using PCncptVw::Show;

    int RowFill(int row);
    int Select(GwCore* c, GwEvent* e, const GwUD& ud);
    int Value(GwCore* c, GwEvent* e, const GwUD& ud);

    int ArrangeRack();
    int Apply();
    bool IsModified();
    void EnableCloseButtons(bool on);
    void PrepareClose();
    // the records that change (written only with apply)
    int ResetAxisIoParameters(bool apply);
    // what an OK with these module codes takes away, as the question names it ("" nothing)
    GwString WhatOkRemoves(const int* codes, bool hasIo);

    // operating mode page
    void FillOperatingModePage();
    int TakeOperatingModePage();
    // fieldbus pages
    void FillFieldbusPage();
    int TakeFieldbusPage();
    void FillIoAssignmentPage();
    int TakeIoAssignmentPage();
    void ShowBaudRate();
    GwString FieldbusSummaryText();
    // module rack
    void SetSlotModule(GwCore* button, const GwString& bitmap);
    void FillModuleChoice();
    void UpdateFieldbusPages();
    int FindModuleRow(const GwString& text, int column);
    int ModuleTableValue(const GwString& bitmap, int column);
    int CountModulesOfKind(const GwString& bitmap);
    int RackRows() const { return cpuVariant == 1 ? 6 : 4; }
    GwCore* SlotButton(int slot) const { return slot >= 0 && slot < 6 ? slots[slot] : nullptr; }
    void SelectSlot(GwCore* button);

    // transfers with the connected controller (upload 1, download 0)
    int TransferOperatingMode(int direction);
    int TransferFieldbus(int direction, GwCore* page);
    bool CheckConnectedFieldbus();
    int UploadRack();
    int RunTransfer(GwCore* button);

    PDCcKHardware* Root();

    GwCore* tabs = nullptr;
    GwCore* modulePage = nullptr;
    GwCore* modePage = nullptr;
    GwCore* fieldbusPage = nullptr;
    GwCore* ioPage = nullptr;
    GwCore* currentPage = nullptr;
    GwCore* moduleTable = nullptr;
    GwCore* maxTable = nullptr;
    GwCore* ioSignals = nullptr;
    GwCore* ioAssignTable = nullptr;
    GwCore* selectedSlot = nullptr;
    GwCore* moduleChoice = nullptr;
    GwCore* rack = nullptr;
    GwCore* slotButton = nullptr;
    GwCore* leftEnd = nullptr;
    GwCore* rightEnd = nullptr;
    GwCore* cpu4 = nullptr;
    GwCore* cpu6 = nullptr;
    GwCore* okButton = nullptr;
    GwCore* uploadButton = nullptr;
    GwCore* downloadButton = nullptr;
    GwCore* startStop = nullptr;
    GwCore* recordSelection = nullptr;
    GwCore* comboA = nullptr;
    GwCore* comboB = nullptr;
    GwCore* modeLabel = nullptr;
    GwCore* addressField = nullptr;
    GwCore* baudCombo = nullptr;
    GwCore* baudMaster = nullptr;
    GwCore* profileCombo = nullptr;
    GwCore* protocolCombo = nullptr;
    GwCore* protocolList = nullptr;
    GwCore* assign[6] = {};
    GwCore* diagnosis = nullptr;
    PDCcKQMC400* controller = nullptr;
    GwPosition leftHome, rightHome, rackHome;
    int cpuVariant = 0;
    int fieldbusCode = 0;
    int operatingMode = 0;
    int startA = 0;
    int startB = -1;
    int ioImage[6] = {};
    int modules[6] = {};
    int selectedIndex = -1;
    int summary = 0;
    int changedByTransfer = 0;
    int address = 255;
    long baudIndex = 4;
    unsigned char profile = 0;
    // The list holds no profile 0 (none set): it shows its first entry then, and that entry,
    // left as it is, takes nothing from the state.
    GwString profileShownForNone;
    unsigned char protocol = 0;
    unsigned char noDiagnosis = 0;
    unsigned char closing = 0;

private:
    GwCore* slots[6] = {};
    GwString slotBitmaps[6];
    GwCore* ctl(const char* name) const;
    void showGroup(const char* name, bool on);
    void pageShown(GwCore* page);
    void pageLeft(GwCore* page);
};

// Installs the dialog as the project's controller dialog (the tree's Configure entry, the root's
// Insert > Controller and the insert-hardware dialog).
void HwInstallControllerDialog();
// Runs the dialog modally on a root or controller item; 1 when it ran.
int HwRunControllerDialog(PDCcKHardwareBasis* item, GwCore* parent);
// The firmware lines of a slot's tip while online ("" offline or for another module).
GwString HwControllerSlotVersions(int slot, int code);
// A closing dialog takes its pending transfer jobs off the polling worker.
void HwControllerDialogClosing(PCcVKDQMC400* dlg);
