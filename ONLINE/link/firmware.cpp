// Firmware downloads into the controller's master unit, its slave unit and its fieldbus module.
// Every file is read whole and checked first: one that the download could not send to its end is
// refused before a single command goes out, because once the loader runs the controller has no
// usable firmware left.
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/globals.h"
#include "gw/gwud.h"
#include "ONLINE/link/link_busy.h"
#include "ONLINE/link/link_scopes.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/firmware_file.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/link/wire/record.h"

namespace
{
using linkscope::PollPause;
using linkscope::ReportFlags;

constexpr int kOpFirmwareBlock = 0xA1;
constexpr int kOpEnterLoader = 0xF4;
constexpr int kOpPrepareLoader = 0xFE;
constexpr int kOpFieldbusLoaderStart = 0x17;
constexpr int kOpFieldbusLoaderErase = 0x19;
constexpr int kOpFieldbusChecksum = 0x1D;
// Bit 15 of the control word. DownloadFieldbusFirmware sets it and restarts the controller before
// it talks to the module's loader, and clears it afterwards unless the line broke.
constexpr unsigned long kControlWordFieldbusLoader = 0x8000;
constexpr int kSlaveModuleCode = 11;

// May be null. Once image_ready has answered 0 the pointer is known to be set, which is why the
// download methods use it without a further test after that call.
OOnline* online()
{
    return G_op_Online;
}

GwString firmware_path(const char* name)
{
    return OnlineProgramDir() + "/" + name;
}

const char* kMasterFile = "QMC400.FSH";
const char* kSlaveFile = "QMC400S.FSH";

// 0 with `file` set when the link is up and the unit's image passed its checks; otherwise what the
// download answers: -1 without a link, 1 for an image refused (the user was told why).
int image_ready(PDCcKAchsenSteuern& domain, const char* name, int unit, GwString& file)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return -1;
    file = firmware_path(name);
    return domain.CheckFirmwareBeforeSending(file.c_str(), unit) ? 0 : 1;
}

// Holds the driver's character and string timeouts for a scope. The destructor writes the saved
// values back, so an early return cannot leave a long timeout behind. restore() may be called
// several times, since it only rewrites what the constructor read.
struct SavedTimeouts
{
    long ch = 0, str = 0;
    OOnline* o;
    explicit SavedTimeouts(OOnline* on) : o(on)
    {
        ch = o->Driver().LGETTIMEOUTCHAR();
        str = o->Driver().LGETTIMEOUTSTRING();
    }
    void set(long ms)
    {
        o->Driver().SETTIMEOUTCHAR(ms);
        o->Driver().SETTIMEOUTSTRING(ms);
    }
    void restore()
    {
        o->Driver().SETTIMEOUTCHAR(ch);
        o->Driver().SETTIMEOUTSTRING(str);
    }
    ~SavedTimeouts() { restore(); }
};

// Builds the value byte by byte, lowest byte first, so the result does not depend on the byte
// order of the PC: 10 02 00 00 gives 0x210, or 528.
long read_le32(const unsigned char* p)
{
    return static_cast<long>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                             static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// Waits `passes` times `ms`, stepping the file bar; -5 once the user pressed stop.
int wait_with_bar(GwVwLadenStatusDlg* busy, int passes, unsigned ms, double step)
{
    // The stop button is looked at once per pass, so a stop takes effect up to `ms` late; without
    // a window the full time is waited. Ten passes of 250 ms with a step of 0.1 wait 2.5 seconds
    // and fill a file bar that runs from 0 to 1.
    for (int i = 0; i < passes; ++i)
    {
        OOnline::WaitMilliseconds(ms);
        if (busy)
        {
            if (OnlineBusy(busy).StepDatei(step) == -5)
                return -5;
            OnlineBusy(busy).AdvanceGesamt();
        }
    }
    return 0;
}

bool has_slave_module(const ControllerInfo& info)
{
    // Slot 0 is left out: it carries code 15 and so cannot match.
    for (int slot = 1; slot <= 5; ++slot)
        if (info.slotModule[slot] == kSlaveModuleCode)
            return true;
    return false;
}
} // namespace

// Answers 1 when the image may be sent and 0 when it was refused or there is no online object.
// Units 1, 2 and 3 choose slave, CANopen and DeviceNet; any other number is checked as a master
// image.
int PDCcKAchsenSteuern::CheckFirmwareBeforeSending(const char* path, int unit)
{
    GwCore* owner = GetOwnerWindow();
    if (!online())
        return 0;
    if (!owner)
        owner = online()->ParentWindow();
    FirmwareTarget target = FirmwareTarget::Master;
    switch (unit)
    {
    case 1:
        target = FirmwareTarget::Slave;
        break;
    case 2:
        target = FirmwareTarget::CanOpen;
        break;
    case 3:
        target = FirmwareTarget::DeviceNet;
        break;
    default:
        break;
    }
    return RefuseFirmware(path, CheckFirmwareFile(path, target), owner) ? 0 : 1;
}

// True means refused, and the user has then been told. An unreadable file gets its own message
// with just the path; the other faults show the path, then the line number if the check found one,
// then the reason.
bool PDCcKAchsenSteuern::RefuseFirmware(const char* path, const FirmwareCheck& c, GwCore* owner)
{
    if (c.ok())
        return false;
    if (c.fault == FirmwareFault::Unreadable)
        OnlineShowMessageText("MX_I_079", GwString(path), owner);
    else
    {
        GwString why = GwString(path) + "\n";
        if (c.line > 0)
            why += OnlineText(kFirmwareLineText) + " " + GwString(c.line) + ": ";
        why += OnlineText(FirmwareFaultTextNumber(c.fault));
        OnlineShowMessageText("MX_I_161", why, owner);
    }
    return true;
}

int PDCcKAchsenSteuern::DownloadControllerFirmware(int announce)
{
    // Both images are checked before the master's loader starts: a bad slave image found after
    // the master was replaced would leave the two units with firmware that does not belong together.
    GwString master;
    if (const int refused = image_ready(*this, kMasterFile, 0, master))
        return refused;
    OOnline* o = online();
    ControllerInfo info{};
    o->GetControllerInfo(&info);
    const GwString slave = firmware_path(kSlaveFile);
    if (info.valid && has_slave_module(info) && !CheckFirmwareBeforeSending(slave.c_str(), 1))
        return 1;

    // Taken before the master download, which can leave the link at another rate; the comparison
    // at the end needs the rate from before.
    const long baud = o->Driver().LGETBAUDRATE();
    int st = DownloadMasterFirmware(announce, 1);
    if (st != -1 && st != -5)
    {
        // The controller now runs other firmware, so the slots are read again before deciding on
        // the slave. A broken line (-1) or a stop by the user (-5) does not get this far.
        o->GetControllerInfo(&info);
        if (has_slave_module(info))
            st = DownloadSlaveFirmware(baud);
    }
    if (o->Driver().LGETBAUDRATE() != baud)
    {
        // Going back to the old rate may fail after an interrupted download, so errors are not
        // reported meanwhile, nor timeouts if the user stopped. Both flags then get the values
        // they had.
        const int errors = GetReportErrors(), timeouts = GetReportTimeouts();
        SetReportErrors(0);
        if (st == -5)
            SetReportTimeouts(0);
        SetBaudRate(baud);
        SetReportErrors(errors);
        SetReportTimeouts(timeouts);
    }
    return st;
}

int PDCcKAchsenSteuern::DownloadMasterFirmware(int announce, int withSlave)
{
    GwString file;
    if (const int refused = image_ready(*this, kMasterFile, 0, file))
        return refused;
    OOnline* o = online();
    ReportFlags flags(this);
    const long baud = o->Driver().LGETBAUDRATE();
    SetReportErrors(0);
    int st = 0;
    if (baud != 38400)
        st = SetBaudRate(38400);
    if (st == 1)
        st = -1; // the port did not reopen
    if (announce)
    {
        st = 0;
        long zero = 0;
        // The FC word is zeroed before the loader is entered, first in unit 1 and then, if wanted,
        // in unit 0xA. The prepare command comes last, when both units have had theirs. Only -1
        // breaks the chain; other answers let the next step run.
        st = o->QueryValues(kOpWriteFCWord, &zero, nullptr, 0, 1, 1, 0);
        if (st != -1)
            st = o->SendCommand(1, kOpEnterLoader, nullptr, nullptr);
        if (withSlave && st != -1)
        {
            st = o->QueryValues(kOpWriteFCWord, &zero, nullptr, 0, 0xA, 1, 0);
            if (st != -1)
                st = o->SendCommand(0xA, kOpEnterLoader, nullptr, nullptr);
        }
        if (st != -1)
        {
            int index = 0;
            st = o->SendIndexedValue(1, kOpWriteFCWord, &index, &zero, 0);
        }
        if (st != -1)
            st = o->SendCommand(1, kOpPrepareLoader, nullptr, nullptr);
        SetReportErrors(1);
    }
    // From here the link's own reports stay off; DownloadFirmwareFile shows a failure itself, by
    // the closing texts of the progress window and a message.
    SetReportErrors(0);
    SetReportTimeouts(0);
    if (st != -1)
        st = DownloadFirmwareFile(file.c_str(), 0, baud);
    return st;
}

int PDCcKAchsenSteuern::DownloadSlaveFirmware(long baud)
{
    GwString file;
    if (const int refused = image_ready(*this, kSlaveFile, 1, file))
        return refused;
    OOnline* o = online();
    SetReportErrors(0);
    int st = WriteFCWord(0);
    if (st != -1)
    {
        // This answer is not looked at: the loader command that follows sets the status, and it is
        // this status that decides whether the file is sent.
        WriteFCWord(1);
        st = o->SendCommand(0xA, kOpEnterLoader, nullptr, nullptr);
    }
    SetReportTimeouts(0);
    if (st != -1)
        st = DownloadFirmwareFile(file.c_str(), 1, baud);
    // Both reports are switched on whatever they were before. The refusal above returns before
    // either has been changed.
    SetReportErrors(1);
    SetReportTimeouts(1);
    return st;
}

// Runs in three phases: get the loader ready, send the blocks, wait for the unit to come back.
// Each phase starts only if the one before ended with neither -1 nor -5. Answers 0 when done, -1
// for a failure and -5 for a stop by the user.
int PDCcKAchsenSteuern::DownloadFirmwareFile(const char* path, int unit, long baud)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return -1;
    // For the master and the slave a refused image counts as -1, so DownloadControllerFirmware
    // does not go on to the slave when the master's image is turned down here.
    if (!CheckFirmwareBeforeSending(path, unit))
        return unit == 0 || unit == 1 ? -1 : 1;
    PollPause pause;
    GwVwLadenStatusDlg* busy = o->ShowBusyWindow(1, o->ParentWindow(), 0);
    // `busy` may be null; the handle then ignores its calls and the download runs without a
    // display.
    OBusyHandle bar(busy);
    if (busy)
        SetOwnerWindow(bar.Window());
    const bool master = unit == 0;
    bar.SetGesamtRange(0, master ? 59 : 111);
    bar.SetGesamtValue(0);
    bar.SetDateiRange(0, 1);
    bar.SetDateiValue(0);
    bar.SetStatusText(OnlineText(297));
    bar.ShowCancelButton();

    int st = 0;
    if (master)
    {
        // the loader needs a moment after its start before it listens
        st = wait_with_bar(busy, 10, 250, 0.1);
        if (st != -5)
        {
            // The link goes to 9600 first and then to the rate it ran at. Only when that answers
            // -1 is 38400 tried, and the result of that attempt decides whether blocks are sent.
            SetBaudRate(9600);
            if (SetBaudRate(baud) == -1)
                st = SetBaudRate(38400);
            else
                st = 0;
        }
    }
    else
    {
        GwUD none;
        st = FinishTransfer(nullptr, none, busy, 0);
        if (st != -1 && st != -5)
        {
            GwUDInt quiet(1);
            // An answer of 0 means the link did not come up again. It becomes -1, so no block is
            // sent.
            if (SwitchOnlineMode(m_onlineControl, 0, quiet) == 0)
                st = -1;
        }
        SetReportErrors(0);
        SetReportTimeouts(0);
    }
    bool blocksSent = false;
    if (st != -1 && st != -5)
    {
        // The total bar is rescaled for each phase, which counts from 0 to 1, without a visible
        // jump. For the master the first phase ends at 1/59, or 1.7 percent; in the new range 0
        // lies at 0.0191/1.1274, again 1.7 percent. Changing one range therefore means changing
        // its neighbours.
        bar.SetGesamtValue(1.0);
        bar.SetStatusText(OnlineText(master ? 253 : 311));
        if (master)
            bar.SetGesamtRange(-0.0191, 1.1083);
        else
            bar.SetGesamtRange(-0.01034, 1.1379);
        bar.SetGesamtValue(0);
        st = SendFirmwareBlocks(path, busy, unit);
        if (st == 1)
            st = -1; // a refused record: the loader is left waiting, as after a broken line
        // Set even if sending failed: from here on the unit may be without usable firmware, and
        // the message at the end depends on it.
        blocksSent = true;
    }
    if (st != -1 && st != -5)
    {
        // The same rescaling as before: the master's blocks ended at 1.0191/1.1274, or 90.4
        // percent, and 0 in the new range lies at 9.4118/10.4118, also 90.4 percent.
        bar.SetStatusText(OnlineText(111) + (master ? " (Master)" : " (Slave)"));
        if (master)
            bar.SetGesamtRange(-9.4118, 1.0);
        else
            bar.SetGesamtRange(-14.65, 2.0);
        bar.SetGesamtValue(0);
        bar.SetDateiRange(0, 1);
        bar.SetDateiValue(0);
        if (master)
            st = WaitForController(busy);
        else
        {
            // The slave gets a fixed wait of 25 passes of one second, while the master is waited
            // for through WaitForController.
            st = wait_with_bar(busy, 25, 1000, 0.04);
            if (st != -5)
            {
                bar.SetGesamtRange(-15.65, 1.0);
                bar.SetGesamtValue(0);
                bar.SetDateiRange(0, 1);
                bar.SetDateiValue(0);
                GwUD none;
                FinishTransfer(nullptr, none, busy, 1);
                // The rate is set directly on the driver, not through SetBaudRate, so the line
                // lock has to be taken here.
                pf::CsGuard line(o->LineLock());
                o->Driver().SETBAUDRATE(baud);
            }
        }
        if (st != -1 && st != -5)
        {
            GwUD none;
            if (SwitchOnlineMode(m_onlineControl, 0, none) == 0)
                st = -1;
        }
    }
    if (st != -5)
        bar.SetStandardTexts(st != -1);
    o->ShowBusyWindow(0, nullptr, st == -1 ? 1 : 0);
    SetOwnerWindow(nullptr);
    if (st == -1 && blocksSent)
        OnlineShowMessage("MX_I_162", o->ParentWindow());
    return st;
}

// Sends the file block by block. A block is a 16-byte header followed by its data records; bytes 4
// to 7 of the header are nonzero in the last block and bytes 8 to 11 hold the number of 32-bit
// data words. Answers 0, 1 for a file or record failure, -1 for a broken line and -5 for a stop.
int PDCcKAchsenSteuern::SendFirmwareBlocks(const char* path, GwVwLadenStatusDlg* busy, int unit)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return -1;
    long sum = 0, size = 0;
    if (SumFileBytes(path, sum, size) != 0 || OpenTransferFile(path, "rb") != 0)
        return 1;
    auto* f = static_cast<std::FILE*>(m_transferFile);
    OBusyHandle bar(busy);
    // with fewer than 200 records the bar moves on every record
    long step = (size / 16) / 200;
    // 64000 bytes are 4000 records, which gives a step of 20; 1600 bytes are 100 records, where
    // the division gives 0. A step of 0 would make the remainder test in the loop divide by zero.
    if (step < 1)
        step = 1;
    if (busy)
    {
        bar.SetDateiRange(0, static_cast<double>(size) / 16);
        bar.SetDateiValue(0);
        bar.StepDatei(static_cast<double>(step));
        bar.AdvanceGesamt();
    }
    OLinkDriver& drv = o->Driver();
    int st = 0;
    bool last = false;
    while (!last && st == 0)
    {
        unsigned char header[16] = {};
        if (std::fread(header, 1, sizeof header, f) != sizeof header)
        {
            st = 1;
            break;
        }
        // Headers are taken out of the file's byte sum as they pass, so after the last one only
        // the sum of the data bytes is left.
        for (unsigned char b : header)
            sum -= b;
        last = read_le32(header + 4) != 0;
        const long words = read_le32(header + 8);
        if (last)
        {
            // The last header carries that sum to the unit, lowest byte first: 0x12345 goes out as
            // 45 23 01 00. It is filled in after the subtraction above, which must see the header
            // bytes as they stand in the file.
            const auto s = static_cast<std::uint32_t>(sum);
            for (int k = 0; k < 4; ++k)
                header[12 + k] = static_cast<unsigned char>(s >> (8 * k));
        }
        char command[16];
        if (unit == 0)
        {
            // A bare carriage return goes out and whatever comes back is thrown away. Neither
            // result is checked; a dead line shows in the command exchange below.
            pf::CsGuard line(o->LineLock());
            char ignored[2] = {};
            drv.IWRITESTRING("\r", 0);
            drv.IREADSTRINGENDE(ignored, 1, static_cast<char>(kTransferNak));
            std::snprintf(command, sizeof command, "1%02X\r", kOpFirmwareBlock);
        }
        else
        {
            // Unit 0xA is given the block command first, then unit 1 gets it with the value 1. The
            // text is unit, opcode and value in hex, here "1A11"; for the master it is "1A1"
            // without a value.
            OOnline::WaitMilliseconds(20);
            st = o->SendCommand(0xA, kOpFirmwareBlock, nullptr, nullptr);
            std::snprintf(command, sizeof command, "1%02X1\r", kOpFirmwareBlock);
        }
        if (st == -1)
            break;
        {
            // The lock covers both the command and its answer, so no other thread holding to it
            // can put a command in between.
            pf::CsGuard line(o->LineLock());
            char answer[80] = {};
            if (drv.IWRITESTRING(command, 0) != 0)
                st = -1;
            else if (drv.IREADSTRINGENDE(answer, 79, '\r') < 0)
                st = -1;
        }
        if (st != 0)
            break;
        // The header goes out from m_record, with the checksum in it. For the data records the
        // loop fills nothing itself; SendRecord takes them from the open transfer file.
        for (int k = 0; k < 16; ++k)
            m_record[k] = header[k];
        st = SendRecord(0, 1);
        // Four words fill a record, rounded up: 10 words need 3 records. The next header is read
        // right behind them, so the file must hold its blocks in whole records.
        const long records = (words + 3) / 4;
        for (long i = 0; i < records && st == 0; ++i)
        {
            st = SendRecord(1, 1);
            // The user's stop is noticed only when the bar moves, so up to `step` records may
            // still go out after the button was pressed.
            if (busy && st == 0 && i != 0 && i % step == 0)
            {
                if (bar.StepDatei(static_cast<double>(step)) == -5)
                    st = -5;
                bar.AdvanceGesamt();
            }
        }
    }
    // The breaks in the loop lead here as well, so the file is closed on success, failure and stop
    // alike.
    CloseTransferFile();
    if (busy && st == 0)
    {
        // Headers and the records left over between two steps were not counted, so the bar is set
        // to its end.
        bar.SetDateiValue(static_cast<double>(size) / 16);
        bar.AdvanceGesamt();
    }
    return st;
}

// The controller comes back from a restart at 9600 baud: the link follows it there and back to
// the rate it ran at, as after any restart, before the next command.
int PDCcKAchsenSteuern::RestartAndReconnect(GwVwLadenStatusDlg* busy)
{
    GwUD none;
    int st = FinishTransfer(nullptr, none, busy, 0);
    if (st != -1 && st != -5)
    {
        GwUDInt quiet(1);
        if (SwitchOnlineMode(m_onlineControl, 0, quiet) == 0)
            st = -1;
    }
    // The answer 15 is taken as success, which lets callers test for 0.
    return st == 15 ? 0 : st;
}

// Sets the loader bit and restarts the controller, sends the image byte by byte to unit 0xF, asks
// for the module's checksum, clears the bit and restarts again. Kind 1 is CANopen; any other value
// takes the DeviceNet file.
int PDCcKAchsenSteuern::DownloadFieldbusFirmware(int kind)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return -1;
    const GwString path = firmware_path(kind == 1 ? "CANOPEN.HEX" : "DEVNET.HEX");
    // the records judged are the records sent: the file is read once, here
    const FieldbusImage image = ReadFieldbusImageFile(path.str());
    if (RefuseFirmware(path.c_str(), image.check, GetOwnerWindow() ? GetOwnerWindow() : o->ParentWindow()))
        return 1;
    SavedTimeouts timeouts(o);
    PollPause pause;
    GwVwLadenStatusDlg* busy = o->ShowBusyWindow(1, o->ParentWindow(), 0);
    OBusyHandle bar(busy);
    if (busy)
        SetOwnerWindow(bar.Window());
    bar.SetGesamtRange(0, 3);
    bar.SetGesamtValue(0);
    bar.SetDateiRange(0, 1);
    bar.SetDateiValue(0);
    bar.ShowCancelButton();

    GwString lastCommand;
    unsigned long control = 0;
    int st = o->QueryValues(kOpReadControlWord, nullptr, &control, 1, 1, 1, 0);
    if (st != -1)
    {
        // The other bits are kept: 0x0012 is written as 0x8012. `control` keeps the value read,
        // from which the bit is cleared at the end.
        long v = static_cast<long>(control | kControlWordFieldbusLoader);
        st = o->QueryValues(kOpWriteControlWord, &v, nullptr, 0, 1, 1, 0);
    }
    if (st != -1)
        st = RestartAndReconnect(busy);
    bar.SetStatusText(OnlineText(kind == 1 ? 377 : 379));
    if (st == 0)
    {
        long k = kind == 1 ? 1 : 2;
        st = o->SendCommand(0xF, kOpFieldbusLoaderStart, &k, nullptr);
        // The text of the command just sent, kept so that HandleCommError can name it: unit F,
        // opcode 17, value 1 or 2.
        lastCommand = kind == 1 ? "F171" : "F172";
        if (st == 0)
        {
            // erasing the module's memory takes a while
            timeouts.set(5000);
            st = o->SendCommand(0xF, kOpFieldbusLoaderErase, nullptr, nullptr);
            lastCommand = "F19";
            // Put back at once, so that the many short exchanges below fail quickly on a dead
            // line.
            timeouts.restore();
        }
    }
    const long count = static_cast<long>(image.records.size());
    const long step = count / 200 < 1 ? 1 : count / 200;
    if (st == 0)
        bar.SetDateiRange(0, static_cast<double>(count));
    std::uint32_t checksum = 0;
    long sentBytes = 0, sentRecords = 0;
    long remaining = count;
    OLinkDriver& drv = o->Driver();
    // One command and its answer under the line lock: -1 for a broken line, 255 when the fourth
    // character of the answer is '4', otherwise 0. The buffer starts zeroed, so a shorter answer
    // counts as 0.
    auto exchange = [&](const std::string& cmd) -> int
    {
        pf::CsGuard guard(o->LineLock());
        char answer[81] = {};
        lastCommand = cmd.c_str();
        if (drv.IWRITESTRING(cmd.c_str(), 0) != 0)
            return -1;
        if (drv.IREADSTRINGENDE(answer, 80, '\r') < 0)
            return -1;
        return answer[3] == '4' ? 255 : 0;
    };
    for (long n = 0; n < count && st == 0; ++n)
    {
        const FieldbusRecord& r = image.records[static_cast<std::size_t>(n)];
        // The address is sent once per record, then each byte in a command of its own: the byte
        // text "3A" goes out as "F223A" and adds 58 to the checksum. Only bytes that were accepted
        // are counted.
        st = exchange("F20" + r.address + "\r");
        for (std::size_t b = 0; b < r.bytes.size() && st == 0; ++b)
        {
            st = exchange("F22" + r.bytes[b] + "\r");
            if (st == 0)
            {
                checksum += static_cast<std::uint32_t>(std::strtol(r.bytes[b].c_str(), nullptr, 16));
                ++sentBytes;
            }
        }
        if (st == 0)
            ++sentRecords;
        // Counts down, so the bar moves on multiples of `step`: with 1003 records and a step of 5
        // it moves 200 times, and the step after the loop covers the last 3.
        if (st == 0 && remaining % step == 0)
        {
            if (bar.StepDatei(static_cast<double>(step)) == -5)
                st = -5;
            bar.AdvanceGesamt();
        }
        --remaining;
    }
    bar.StepDatei(static_cast<double>(step));
    bar.AdvanceGesamt();
    // a run that stopped short of the image must not pass because both sides sum the same part
    const bool whole = sentRecords == count && sentBytes == image.bytes && checksum == image.byteSum;
    if (st == 0 && !whole)
        st = 1;
    unsigned long moduleSum = 0xFF;
    if (st == 0)
    {
        timeouts.set(5000);
        st = o->QueryValues(kOpFieldbusChecksum, nullptr, &moduleSum, 1, 0xF, 1, 0);
        lastCommand = "F1D";
        timeouts.restore();
    }
    // Runs after a refusal or a stop too, so the loader bit does not stay set; with a broken line
    // nothing more is sent. The first failure is kept over the result of this write, and the
    // restart follows only when everything succeeded.
    if (st != -1)
    {
        long v = static_cast<long>(control & ~kControlWordFieldbusLoader);
        const int w = o->QueryValues(kOpWriteControlWord, &v, nullptr, 0, 1, 1, 0);
        if (st == 0)
            st = w;
        if (st == 0)
            st = RestartAndReconnect(busy);
    }
    if (st != -5)
        bar.SetStandardTexts(st == 0);
    o->ShowBusyWindow(0, nullptr, st != 0 ? 1 : 0);
    SetOwnerWindow(nullptr);
    if (st != 0 && st != -5)
        HandleCommError(st, lastCommand.c_str());
    else if ((FieldbusImageChecksum(checksum, sentBytes) & 0xFF) != (moduleSum & 0xFF))
    {
        OnlineShowMessage("MX_I_033", o->ParentWindow());
        st = 1;
    }
    return st;
}

// Command 738 updates the controller, 739 the CANopen module and any other number the DeviceNet
// module.
void PDCcKAchsenSteuern::RunFirmwareCommand(int id)
{
    OOnline* o = online();
    if (!o)
        return;
    GwCore* owner = GetOwnerWindow();
    // the file is judged before the question, so a refused file costs the controller nothing
    const bool controller = id == 738;
    const GwString path = firmware_path(controller ? kMasterFile : id == 739 ? "CANOPEN.HEX" : "DEVNET.HEX");
    if (!CheckFirmwareBeforeSending(path.c_str(), controller ? 0 : id == 739 ? 2 : 3))
        return;
    PollPause pause;
    // Only the answer 8 goes ahead. The axes are stopped after that, and if the stop finds the
    // line broken no download is started.
    if (OnlineShowMessage(controller ? "MX_I_066" : "MX_I_032", owner) != 8)
        return;
    if (StopAxes(0) == -1)
        return;
    if (controller)
        DownloadControllerFirmware(1);
    else
        DownloadFieldbusFirmware(id == 739 ? 1 : 2);
}
