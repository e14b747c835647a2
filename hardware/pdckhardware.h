// The items of the hardware tree: the root (and the "HARDWARE" section), the controller (and
// "CONTROLLER_0"), the strands, the axes and the RT modules.
#pragma once

#include <vector>

#include "hardware/hwbasis.h"
#include "hardware/qmcparameter.h"

class GwProfile;
class PDCcKQMC400;
class PDCcKStrang;
class PDCcKAchse;
class PDCcKRTModul;

// ---- root ---------------------------------------------------------------------------------------------
class PDCcKHardware : public PDCcKHardwareBasis
{
public:
    PDCcKHardware(GwCore* frame, TEData* parentEntry, const GwString& projectFolder,
                  PDCcKProjektBasis* project);
    ~PDCcKHardware() override;

    void ControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    void ExternControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    int AxisCount() override;
    int InputCount() override { return 0; }
    int OutputCount() override { return 0; }
    int CanInsert(int type) override;
    int CanDelete() override { return 0; }
    int CanConfigure() override { return 0; }
    void RemoveChild(PDCcKHardwareBasis* child) override;
    void FillInsertPopup(GwVwPopupMenu* popup) override;

    // model 0 (four slots) or 1 (six slots); the existing controller when there is one
    PDCcKQMC400* CreateController(int model);
    void DeleteController(int index, int ask);
    void DeleteAll(int ask);
    // 1 when written (the parameter files of the axes included)
    int WriteHardwareSection(GwProfile* profile, const GwString& folder);
    int ReadHardwareSection(GwProfile* profile, const GwString& folder);
    GwString KanalMaskenText1();
    GwString KanalMaskenText2();
    int CountModulesOfKind(int code);
    int AchsParameterWert(int axisBit, long number, double* out, ODynQMCParameterPtrArray* set, long index);
    int AchsTyp(int axisBit);

    PDCcKQMC400* controller = nullptr;
    int controllerCount = 0;
    int rtModuleCount = 0;
    int operatingMode = 0;
    int startProgramA = 0;
    int startProgramB = -1;
    GwString projectFolder;
    // names read from the project file that were refused (outside the project folder)
    int refusedNames = 0;

    // transfers (the hardware configuration with the connected controller)
    int HandleOnlineCommand(int id);
    int UploadHardware();
    int CheckHardwareAgainstController(ODynQMCParameterPtrArray* set, int axisMask, GwCore* parent);
    int TransferFieldbus(int direction);
    int TransferOperatingMode(int direction);
    int TransferFieldbusSettings(int direction, int moduleCode, int* address, long* baudCode,
                                 unsigned char* profile, unsigned char* protocol, unsigned char* noDiagnosis,
                                 int* ioImage, GwCore* page);
    int TransferOperatingModeSettings(int direction, int* mode, int* startA, int* startB);
    int HasAxisMismatch() const { return axisMismatch; }
    int axisMismatch = 0;
};

// ---- controller -----------------------------------------------------------------------------------------
class PDCcKQMC400 : public PDCcKHardwareBasis
{
public:
    PDCcKQMC400(GwCore* frame, GwTreeEntry* parentEntry, PDCcKProjektBasis* project, PDCcKHardware* root,
                int variant);
    ~PDCcKQMC400() override;

    void ControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    void ExternControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    int AxisBitOf(PDCcKStrang* strand) override;
    void RenumberAxesFrom(PDCcKStrang* strand, int includeGiven) override;
    int AxisCount() override;
    int InputCount() override;
    int OutputCount() override;
    int CanInsert(int) override { return 0; }
    int CanConfigure() override { return HwControllerDialogAvailable() ? 1 : 0; }
    void RemoveChild(PDCcKHardwareBasis* child) override;
    void AttachTreeEntry(TEData* data) override;
    void FillInsertPopup(GwVwPopupMenu* popup) override;

    void SetzeCPUTyp(int variant, const int* modules);
    PDCcKStrang* ErzeugeStrang(int slot, int code);
    int StrangPosition(int slot);
    int LoescheStrang(int slot, int ask);
    PDCcKAchse* FuegeAchseEin(int slot, const GwString& source);
    PDCcKRTModul* FuegeRTModulEin(int slot, int value);
    PDCcKRTModul* RTModul(int slot, int j);
    int AnzahlRTModule();
    int AnzahlModuleVomTyp(int code);
    int FeldbusModulTyp();
    int AchsParameterWert(int axisBit, long number, double* out, ODynQMCParameterPtrArray* set, long index);
    int FindeAchse(int axisBit);
    int IstAchseVorhanden(int axisBit);
    PDCcKAchse* AchseVonBit(int axisBit);
    // The axes in the controller's order: slot 0 to 5, each strand's places in order.
    std::vector<PDCcKAchse*> AxesInOrder();
    // The axis after `axis` in that order; null for the last.
    PDCcKAchse* AxisAfter(const PDCcKAchse* axis);
    // The letters the axes hold now become theirs to keep: each remembers the letters left free
    // before it (an axis out of order takes the next letter), then the axes are renumbered.
    void KeepAxisLetters();
    void BerechneKanalMasken();
    GwString KanalMaskenText1();
    GwString KanalMaskenText2();
    GwString FeldbusText(int moduleCode);
    int SchreibeControllerSektion(GwProfile* profile, const GwString& folder);
    int SlotCount() const { return modelCode == 1 ? 6 : 4; }

    int modules[6] = {15, 1, 0, 0, 0, 0};
    PDCcKStrang* strands[6] = {};
    int channelMasks[14][2] = {};
    int fieldbusAddress = 255;
    long fieldbusBaudRate = 4;
    unsigned char fieldbusProfile = 0;
    unsigned char fieldbusProtocol = 0;
    unsigned char fieldbusNoDiagnosis = 0;
    int userDefinedIO = 0;
    int ioImage[6] = {};

    // transfers: every axis's parameter set with the controller (direction 0 down, 1 up)
    int VergleicheAchsenMitController(signed char group, int direction);
};

// The one controller of the open project, or null.
extern PDCcKQMC400* theController;

// ---- strands ---------------------------------------------------------------------------------------------
class PDCcKStrang : public PDCcKHardwareBasis
{
public:
    PDCcKStrang(GwCore* frame, GwTreeEntry* parentEntry, PDCcKProjektBasis* project, PDCcKQMC400* controller,
                int position, int moduleCode);
    ~PDCcKStrang() override;

    void ControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    void ExternControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    int AxisCount() override;
    int CanInsert(int) override { return 0; }
    int CanDelete() override { return 1; }
    int CanConfigure() override { return 0; }
    int CanPaste() override { return 1; }
    void RemoveChild(PDCcKHardwareBasis* child) override;
    void AttachTreeEntry(TEData* data) override;
    void FillInsertPopup(GwVwPopupMenu* popup) override;

    virtual void RenumberAxes();
    virtual int ChooseAxisFromFile(GwCore* parent);
    virtual PDCcKAchse* AddAxis(const GwString& source);
    virtual int DeleteAxis(int index, int ask);
    virtual PDCcKRTModul* AddRTModule(int value);
    virtual int DeleteRTModule(int index, int ask);

    int RTModuleCount() const;
    PDCcKQMC400* Controller() const;

    PDCcKAchse* axes[4] = {};
    PDCcKRTModul* rtModules[2] = {};
    int maxAxes = 0;
    int position;

protected:
    // What a strand kind sets before its entry goes into the tree; the bitmap shown may differ
    // from the one named in the file.
    void AddKindEntry(int axisLimit, int type, const char* text, const char* bitmapFile,
                      const char* bitmapShown, const GwString& title);
};

class PDCcKZqfStrang : public PDCcKStrang
{
public:
    PDCcKZqfStrang(GwCore* frame, GwTreeEntry* parentEntry, PDCcKProjektBasis* project,
                   PDCcKQMC400* controller, int position, int moduleCode);
    ~PDCcKZqfStrang() override;
    int InputCount() override;
    int OutputCount() override;
    int CanInsert(int type) override;
    int CanDelete() override { return modelCode == 15 ? 0 : 1; }
    int CanPaste() override;
    void Paste() override;
    int ChooseAxisFromFile(GwCore* parent) override;
    PDCcKAchse* AddAxis(const GwString& source) override;
    PDCcKRTModul* AddRTModule(int value) override;
};

class PDCcKSmStrang : public PDCcKStrang
{
public:
    PDCcKSmStrang(GwCore* frame, GwTreeEntry* parentEntry, PDCcKProjektBasis* project,
                  PDCcKQMC400* controller, int position, int moduleCode);
    ~PDCcKSmStrang() override;
    int CanInsert(int type) override;
    int CanPaste() override;
    void Paste() override;
    int ChooseAxisFromFile(GwCore* parent) override;
    PDCcKAchse* AddAxis(const GwString& source) override;
};

// ---- axes ------------------------------------------------------------------------------------------------
class PDCcKAchse : public PDCcKHardwareBasis
{
public:
    PDCcKAchse(GwCore* frame, GwTreeEntry* parentEntry, PDCcKProjektBasis* project, PDCcKStrang* strand,
               const GwString& source, int axisBit, int modelCode);
    ~PDCcKAchse() override;

    void ControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    void ExternControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    int TransferParameters(signed char group, int read, ODynQMCParameterPtrArray* set) override;
    int Download(int kind, int upload, ODynQMCParameterPtrArray* set) override;
    int CanCopy() override { return 1; }
    int CanCut() override { return 1; }
    int CanConfigure() override { return HwAxisDialogAvailable() ? 1 : 0; }
    void Copy() override;
    void AttachTreeEntry(TEData* data) override;
    void FillInsertPopup(GwVwPopupMenu* popup) override;

    virtual int OpenParameterDialog(GwCore* parent);
    virtual int WriteParameterFile(const GwString& prefix);
    virtual GwString ParameterText();
    virtual void SetAxisLetter(int axisBit);

    void LoadAxisParameters(int axisBit);
    void AssignAxisLetter(int axisBit);
    // 'X', 'Y', 'Z' or 'U' by the axis bit
    char AxisLetter() const;

    ODynQMCParameterPtrArray* parameterSet = nullptr;
    GwString parameterSource;
    int axisBit;
    // The letters a controller leaves free before this axis (a rack without X): renumbering keeps
    // them free while the axes after it still find a letter.
    int lettersSkipped = 0;

protected:
    // What a kind's constructor adds: its type code and text id, its kind's default parameter set
    // (0 pneumatic, 1 stepper), then the parameters read and the axis named.
    void BecomeKind(int type, const char* text, int setKind);
};

class PDCcKPAchse : public PDCcKAchse
{
public:
    PDCcKPAchse(GwCore* frame, GwTreeEntry* parentEntry, PDCcKProjektBasis* project, PDCcKStrang* strand,
                const GwString& source, int axisBit, int modelCode);
    ~PDCcKPAchse() override;
};

class PDCcKSchrittAchse : public PDCcKAchse
{
public:
    PDCcKSchrittAchse(GwCore* frame, GwTreeEntry* parentEntry, PDCcKProjektBasis* project,
                      PDCcKStrang* strand, const GwString& source, int axisBit, int modelCode);
    ~PDCcKSchrittAchse() override;
};

// ---- RT module -------------------------------------------------------------------------------------------
class PDCcKRTModul : public PDCcKHardwareBasis
{
public:
    // value: the module number, bit 0x8000 inputs, bit 0x4000 outputs (for numbers not in the table)
    PDCcKRTModul(GwCore* frame, GwTreeEntry* parentEntry, PDCcKProjektBasis* project,
                 PDCcKHardwareBasis* parent, int value);
    ~PDCcKRTModul() override;

    void ControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    void ExternControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud) override;
    int CanCopy() override { return 1; }
    int CanCut() override { return 1; }
    void Copy() override;
    void FillInsertPopup(GwVwPopupMenu* popup) override;

    void SetModule(int number, const GwString& typeName, int inputs, int outputs);

    int inputCount = 0;
    int outputCount = 0;

private:
    GwBitmap* ownBitmap = nullptr;
};

// The RT module type table of the parameter-list service, and its lookups.
GwCore* HwRTModuleTable();
// A table to use while there is no parameter-list service (tests, tools).
void HwSetRTModuleTable(GwCore* table);
int HwFindRow(GwCore* table, const GwString& text, int column);
GwString HwCell(GwCore* table, int row, int column);
