// The connection object: the one link to the controller while online mode is on. It owns the
// serial driver library's entry points, the axis-control pair that performs every transaction,
// the identification record, the last-command record and the polling worker.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwstring.h"
#include "gw/gwud.h"
#include "ONLINE/link/controller_info.h"
#include "platform/library.h"
#include "platform/thread.h"

class OAchsenSteuern;
class OThreadManager;
class PDCcKAchsenSteuern;
class GwVwLadenStatusDlg;

// The 13 entry points of "LNKDRV32.DLL", in their order.
struct OLinkDriver
{
    void (*ISETPARAMETER)(const char*, long, char, int, int, long, long, int (*)(const char*)) = nullptr;
    int (*IOPENPORT)() = nullptr;
    int (*ICLOSEPORT)() = nullptr;
    int (*IWRITEBYTE)(char) = nullptr;
    int (*IWRITESTRING)(const char*, int) = nullptr;
    int (*IREADSTRINGANZAHL)(char*, int) = nullptr;
    int (*IREADSTRINGENDE)(char*, int, char) = nullptr;
    void (*SETTIMEOUTCHAR)(long) = nullptr;
    void (*SETTIMEOUTSTRING)(long) = nullptr;
    void (*SETBAUDRATE)(long) = nullptr;
    long (*LGETTIMEOUTCHAR)() = nullptr;
    long (*LGETTIMEOUTSTRING)() = nullptr;
    long (*LGETBAUDRATE)() = nullptr;
};

// The last sender call, for RepeatLastCommand.
struct OLastCommand
{
    static constexpr int kNoIndex = -999;
    static constexpr long kNoValue = -999999999L;
    static constexpr double kNoDouble = -99999.999;
    int status = 0;
    int code = 0; // address * 256 + opcode
    int index = kNoIndex;
    long value = kNoValue;
    double dvalue = kNoDouble;
    int hex = 0;
};

// The log hook handed to the driver while the communication monitor exists.
int ComMonitorHook(const char* line);
int (*GetComMonitorHook())(const char*);

class OOnline
{
public:
    // parent: the main window's kit window (frame of the link's windows); settingsPath: the
    // settings file whose section "ONLINE" configures the line.
    OOnline(GwCore* parent, const GwString& settingsPath);
    virtual ~OOnline();
    OOnline(const OOnline&) = delete;
    OOnline& operator=(const OOnline&) = delete;

    // ---- the driver library
    int LoadSerialDriver();
    int UnloadSerialDriver();
    OLinkDriver& Driver() { return m_drv; }
    int DriverLoaded() const { return m_driverLoaded; }
    // Held for one exchange on the wire (command out, reply in; or a whole block transfer).
    pf::CriticalSection& LineLock() { return m_lineLock; }

    // ---- online mode
    int GoOnline(GwCore* control, GwEvent* event, const GwUD& ud);
    int GoOffline(GwCore* control, GwEvent* event, const GwUD& ud);
    int IsOnline() const { return m_online; }
    static void WaitMilliseconds(unsigned ms);
    // Takes the place of every wait on the line (null: the waits are real). A line that answers
    // at once, as the fuzz targets' does, has nothing to wait for.
    using WaitHook = void (*)(unsigned ms);
    static void SetWaitHook(WaitHook hook);

    // ---- senders (address, opcode ...): each returns the transaction status
    int SendCommand(int address, int opcode, long* value, long* reply);
    int SendCommandGetDouble(int address, int opcode, long* value, double* reply);
    int SendIndexedValue(int address, int opcode, int* index, long* value, int hex);
    int SendIndexedDouble(int address, int opcode, int* index, double* value);
    int SendDouble(int address, int opcode, double* value, double* reply);
    int SendPairWithFactor(int address, int opcode, long* a, long* b, double factor, int withFactor);
    int QueryValues(int opcode, long* value, unsigned long* replies, int count, int address, int hex,
                    int index);

    // ---- identification
    int IdentifyController();
    ControllerInfo* GetControllerInfo(ControllerInfo* out) const;
    const ControllerInfo& Info() const { return m_info; }
    int ReadModuleSerial(unsigned unit, unsigned part);
    void CheckModuleFirmware();
    // A controller of the QMC400 family answered the identification.
    int IsQmc400() const { return m_info.valid; }
    int IsVdr700() const { return 0; }

    // ---- the configured and the found hardware, side by side
    int FormatHardwareText();
    const GwString& ConfiguredHardwareText() const { return m_configuredText; }
    const GwString& FoundHardwareText() const { return m_foundText; }

    // ---- forwarders to the axis-control domain
    PDCcKAchsenSteuern* Domain() const;
    OAchsenSteuern* Pair() const { return m_pair; }
    PDCcKAchsenSteuern* SetReportErrors(int v);
    PDCcKAchsenSteuern* SetReportTimeouts(int v);
    int GetReportErrors() const;
    int GetReportTimeouts() const;
    int RepeatLastCommand(GwCore* owner);
    int ReadPendingError(GwCore* owner, int context, int report);
    int ReadAxisValue6B(unsigned long* first, unsigned long* second, int address);
    int IsTestMode();
    void EnableOnlineWindows(int enable);
    int IsProgramRunning() const;
    int IsDebugWindowOpen() const;

    // ---- busy window: the load-progress window of the transfers, made and driven through the
    // views' progress operations (link_busy.h); shows and hides nest
    GwVwLadenStatusDlg* ShowBusyWindow(int show, GwCore* parent, int waitForClose);
    // GUI thread: the busy window is made, shown and destroyed there.
    GwVwLadenStatusDlg* BusyWindow() const { return m_busy; }
    static int BusyNesting();
    // The busy window's kit window while it is up; null off the GUI thread.
    static GwCore* BusyFrame();

    OThreadManager* PollingManager() const { return m_polling; }
    GwCore* ParentWindow() const { return m_parent; }
    const GwString& SettingsPath() const { return m_name; }
    int IdentTimeout() const { return m_identTimeout; }
    void SetIdentTimeout(int ms) { m_identTimeout = ms < 200 ? 200 : ms; }

    // The user's last command (the polls on the worker never write it); GUI thread.
    OLastCommand& LastCommand() { return m_last; }
    int AbortRequest() const { return m_abort; }
    void ClearAbortRequest() { m_abort = 0; }
    int ConfigChanged() const { return m_configChanged; }

private:
    int send(char* cmd, long* value);
    // A command with at most one decimal value (`plain`: the value written whatever the opcode),
    // sent and recorded; the reply's value in hundredths goes to `hundredths` when one came.
    int sendOneValue(bool plain, int address, int opcode, long* value, long* hundredths);
    void record(int status, int address, int opcode, int index, long value, double dvalue, bool hasArg,
                int hex);
    int direct_exchange(const char* cmd, char* reply, int max);

    ControllerInfo m_info{};
    OAchsenSteuern* m_pair = nullptr;
    GwCore* m_parent = nullptr;
    int m_abort = 0;
    int m_configChanged = 0;
    int m_driverLoaded = 0;
    int m_online = 0;
    GwString m_name;
    OLastCommand m_last;
    int m_identTimeout = 200;
    OThreadManager* m_polling = nullptr;
    pf::LibHandle m_lib = nullptr;
    OLinkDriver m_drv;
    GwVwLadenStatusDlg* m_busy = nullptr;
    GwString m_configuredText;
    GwString m_foundText;
    pf::CriticalSection m_lineLock;

public:
    // transfers (lists, axis parameters, the project download's controller steps)
    int DownloadAxisParameters(class ODynQMCParameterPtrArray* set, signed char group, int address, int read);
    int TransferParameterRecord(class QMCParameter* record, int address, int read);
    int UploadList(int kind, GwString& result);
    int DownloadList(int kind, const char* path);
    GwString ReadProgramStatusFile(GwScrolledList* list);
    int CheckConfigChanged();
    int IsConfigChanged() const { return m_configChanged; }
    int ClearControllerPrograms();
    int ReinitController();
    int ResetControllerError();
    int SendProgramStatus();
    void FinishBusyStep();
    int UploadDefaultList(int** directory);
    int AbortRun();
    int Reconnect(GwCore* control, GwCore* owner, GwEvent* event, int full);
    // the project folder whose "PROG.STS" the download reads (the open project's when empty)
    void SetProgramStatusFolder(const GwString& folder) { m_statusFolder = folder; }
    GwString ProgramStatusPath() const;

private:
    GwString m_statusFolder;
};
