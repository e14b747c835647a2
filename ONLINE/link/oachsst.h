// The axis-control domain: every transaction with the controller runs through it, and it is the
// command target of the online menu. With its debug view it forms the pair the connection owns.
#pragma once

#include <atomic>
#include <string>

#include "framework/pcncptvw.h"
#include "gw/gwcore.h"
#include "gw/gwprofile.h"
#include "gw/gwstring.h"
#include "ONLINE/link/wire/record.h"

class PCcVKAchsenSteuern;
struct FirmwareCheck;
class PDCcKBeobachten;
class GwView;

// Global nesting count of EnableOnlineWindows.
extern int G_nOnlineWindowLock;
// Set while a plug-in has the firmware downloaded (no boxes, answers as if confirmed).
extern int G_bPluginFirmwareDownload;

class PDCcKAchsenSteuern : public PDCcKorvan
{
public:
    PDCcKAchsenSteuern();
    ~PDCcKAchsenSteuern() override;

    PIntfObj* View() override;
    PIntfObj* InterfaceObject() override;
    void SetView(PCcVKAchsenSteuern* v) { SetConceptView(this, m_view, v); }
    PCcVKAchsenSteuern* DebugView() const { return m_view; }

    void ControlAktiviert(int commandId, GwCore* control, GwEvent* event, const GwUD& ud) override;
    int IsProgramRunning() const { return m_stepCounter != 0 ? 1 : 0; }

    // ---- the transaction: command in `buffer` on entry, reply on return (80 bytes)
    int SendAndReceive(char* buffer, long* value);

    // ---- error handling
    int HandleCommError(int status, const char* command);
    int ShowControllerError(unsigned long error, GwString* outText);
    int ReadValueRange(int address, int minSource, int maxSource, int kind, int readOpcode, char* minText,
                       char* maxText);
    void ReestablishLink();
    int ResetAfterError();
    void EnableOnlineWindows(int enable);

    // ---- repeating and reading
    int RepeatLastCommand(GwCore* owner);
    int ReadPendingError(GwCore* owner, int context, int report);
    int ReadAxisValue6B(unsigned long* first, unsigned long* second, int address);

    // ---- flags and owner window
    void SetOwnerWindow(GwCore* w) { m_owner = w; }
    GwCore* GetOwnerWindow() const { return m_owner; }
    // What the GUI thread set; a job on another thread keeps its own settings for the job's length,
    // so a poll that quiets the link for a while never puts back what the GUI thread has changed
    // meanwhile.
    int GetReportErrors() const;
    int GetReportTimeouts() const;
    PDCcKAchsenSteuern* SetReportErrors(int v);
    PDCcKAchsenSteuern* SetReportTimeouts(int v);
    int SkipFieldbus() const { return m_skipFieldbus; }
    void SetSkipFieldbus(int on) { m_skipFieldbus = on; }
    int InsideHandler() const { return m_insideHandler; }
    void SetInsideHandler(int on) { m_insideHandler = on; }
    const GwString& PendingErrorText() const { return m_pendingErrorText; }

    // ---- link utilities
    int SetBaudRate(long baud);
    int IsTestMode();
    bool CanRecoverAxes();
    void RecoverAxes();
    void RebuildProgramMemory(int program);
    int ShowMessageWindow(GwString text);
    // unit 0 the master (address 1), 1 the slave (address A); -1 without sending for another
    int WriteFCWord(int unit = 0);
    int StopAxes(int reportLink);
    int IsDebugWindowOpen() const;
    void CloseDebugWindowIfOpen();

    // ---- going online and offline
    int ReadOnlineSettings();
    int SwitchOnlineMode(GwCore* control, int first, const GwUD& ud);
    int LeaveOnlineMode(GwCore* control, GwEvent* event, const GwUD& ud);
    void SetRunningState(int state);
    int ReadOperatingMode(int* mode0A, int* mode0C, int* mode06);
    void UpdateSaveDataItem();
    long ConfiguredBaudRate() const { return m_baud; }
    int ValveControl() const { return m_valveControl; }
    GwCore* OnlineModeControl() const { return m_onlineControl; }
    PDCcKBeobachten* Observation() const { return m_beobachten; }
    // the observation domain's test-mode flag; 0 without a domain
    int ObservationTestMode() const;
    // The observation domain is made by its subsystem; until it exists, the link works without.
    using ObservationFactory = PDCcKBeobachten* (*)(GwCore* frame);
    static void SetObservationFactory(ObservationFactory f);
    struct ObservationHooks
    {
        int (*testMode)(PDCcKBeobachten*);
        int (*setTestMode)(PDCcKBeobachten*, int on, int answer);
        void (*updateMenus)(PDCcKBeobachten*, int mode);
        void (*destroy)(PDCcKBeobachten*);
        GwCore* (*window)(PDCcKBeobachten*);
        // the link is gone: every observation window closes without a question (GUI thread)
        void (*linkLost)(PDCcKBeobachten*);
    };
    static void SetObservationHooks(const ObservationHooks& h);
    void SetObservationMenus(int mode);
    void ObservationLinkLost();

    // Busy cursor of the online switch; owned.
    void HourglassOn();
    void HourglassOff();
    bool HasHourglass() const { return m_hourglass != nullptr; }

    // ---- fields other parts of the link read
    // the two below are also written by a stop on the polling worker while the GUI reads them
    std::atomic<int> m_stepCounter{0};
    int m_debuggedProgram = -1;
    int m_programDirectory[101];
    int m_programSizes[100];
    int m_callStack[4][2];
    int m_markerProgram = -1;
    int m_measureStartLine = -1;
    int m_breakpointLine = -1;
    int m_traceConfig[4][15];
    int m_traceOn[4] = {0, 0, 0, 0};
    int m_controllerStepMode = 0;
    int m_measurementRunning = 0;
    int m_measureOnSingleStep = 0;
    int m_loadSubprogram = 0;
    int m_quietStop = 0;
    int m_stepInProgress = 0;
    int m_errorsShown = 1;
    int m_pendingErrorFlag = 0;
    std::atomic<int> m_callPending{0};
    int m_stopInProgress = 0;
    int m_resetRequested = 0;
    int m_noContinuousRun = 1;
    int m_firmwareLoadedGoingOnline = 0; // a bare loader took the image while the link came up

private:
    PCcVKAchsenSteuern* m_view = nullptr;
    std::atomic<int> m_reportErrors{1};
    std::atomic<int> m_reportTimeouts{1};
    std::atomic<GwCore*> m_owner{nullptr};
    std::atomic<int> m_insideHandler{0};
    std::atomic<int> m_skipFieldbus{0};
    long m_baud = 9600;
    int m_valveControl = 0;
    // The device the settings name (what a failed open is reported about).
    std::string m_openedPort;
    GwString m_pendingErrorText;
    GwWaitObject* m_hourglass = nullptr;
    GwCore* m_onlineControl = nullptr;
    PDCcKBeobachten* m_beobachten = nullptr;
    GwProfile* m_profile = nullptr;

    int explain_rejection(const char* command);
    int read_pending(int status, const char* command);

public:
    // transfers (block transfers, axis parameters, restart after a download)
    unsigned ComputeRecordCrc() const;
    // Sends the record (the file's next 16 bytes, or what m_record holds) until it is not
    // answered NAK, at most `sends` times; 0 for an ACK.
    int SendRecord(int fromFile, int noPause, int sends = kTransferSendLimit);
    int ReadListBlock(const char* path, class GwVwLadenStatusDlg* busy);
    int UploadList(int kind, GwString& result, class GwVwLadenStatusDlg* busy);
    int DownloadList(int kind, const char* path, class GwVwLadenStatusDlg* busy);
    void CompleteDownload(GwCore* owner, int full);
    int OpenTransferFile(const char* path, const char* mode);
    void CloseTransferFile();
    int SumFileBytes(const char* path, long& sum, long& count);
    int TransferParameterRecord(class QMCParameter* record, int address, int read);
    int DownloadAxisParameters(class ODynQMCParameterPtrArray* set, signed char group, int address, int read);
    int UploadDefaultList(class GwVwLadenStatusDlg* busy);
    int FinishTransfer(GwCore* owner, GwUD& ud, class GwVwLadenStatusDlg* busy, int full);
    int WaitForController(class GwVwLadenStatusDlg* busy);
    int RebuildProgramMemoryFrom(int program);

    // firmware downloads (firmware.cpp): each file is read whole and checked before anything is sent
    int DownloadControllerFirmware(int announce);
    int DownloadMasterFirmware(int announce, int withSlave);
    int DownloadSlaveFirmware(long baud);
    int DownloadFirmwareFile(const char* path, int unit, long baud);
    int SendFirmwareBlocks(const char* path, class GwVwLadenStatusDlg* busy, int unit);
    int DownloadFieldbusFirmware(int kind);
    // 1 when the file is there and sound; otherwise says why (with its name) and answers 0
    int CheckFirmwareBeforeSending(const char* path, int unit);
    // true (after the box that says why) when the judged file must not be sent
    bool RefuseFirmware(const char* path, const FirmwareCheck& check, GwCore* owner);
    // the Online menu's firmware entries (738 controller, 739 CANopen, 740 DeviceNet)
    void RunFirmwareCommand(int id);
    int RestartAndReconnect(class GwVwLadenStatusDlg* busy);
    // the record being sent or received, one byte value per slot
    int m_record[18] = {};
    void* m_transferFile = nullptr; // std::FILE* of the current transfer
    int m_programCount = 0;         // directory entries of the last directory upload
};

// The debug view of the domain. The debugger window itself comes with the commissioning
// subsystem; the link needs its online-menu update and its close operation.
class PCcVKAchsenSteuern : public PCcVKorvan
{
public:
    PCcVKAchsenSteuern(PDCcKAchsenSteuern* domain, GwCore* parent);
    ~PCcVKAchsenSteuern() override;

    void UpdateOnlineMenus();
    void UpdateToolbar(int mode);
    void UpdateMenus(int mode);
    int CloseDebugWindow(int action, GwCore* c, const GwUD& ud);
    // An item of the debugger list's context menu ("PCcVKAchsenSteuern::ActivatePopupItem_CB");
    // the menu carries this view so that its items find it.
    int OnPopupItem(GwCore* item, GwEvent* e, const GwUD& ud);
    GwCore* OwnerWindow() const { return m_ownerWindow; }
    PDCcKAchsenSteuern* Domain() const { return m_domain; }

private:
    PDCcKAchsenSteuern* m_domain = nullptr;
    GwCore* m_ownerWindow = nullptr;
};

class OAchsenSteuern
{
public:
    explicit OAchsenSteuern(GwCore* parent);
    virtual ~OAchsenSteuern();
    OAchsenSteuern(const OAchsenSteuern&) = delete;
    OAchsenSteuern& operator=(const OAchsenSteuern&) = delete;

    PCcVKAchsenSteuern* pCcVK_AchsenSteuern = nullptr;
    PDCcKAchsenSteuern* pDCcK_AchsenSteuern = nullptr;
};
