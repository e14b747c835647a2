// The controller steps of a project download: configuration check, preparing the controller,
// the program status file and mask, and acknowledging the error state after the programs.
#include "ONLINE/link/projekt_download.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "framework/globals.h"
#include "ONLINE/link/link_busy.h"
#include "ONLINE/link/blocktransfer.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/link_project.h"
#include "ONLINE/link/link_scopes.h"

namespace
{
// While this is null, OnlineProjectHasProgram falls back to looking for the program's file on
// disk.
ProjectHasProgramFn g_hasProgram = nullptr;

using linkscope::PollPause;

using linkscope::ReportFlags;

// Both 0 and 15 let a sequence of exchanges go on; -1, 1 and any other status stop it.
bool accepted(int st)
{
    return st == 0 || st == 15;
}

int fieldbus_module()
{
    return OnlineProjectFieldbusModule();
}
} // namespace

// Passing null takes the lookup out again and brings back the file check.
void OnlineSetProjectProgramLookup(ProjectHasProgramFn fn)
{
    g_hasProgram = fn;
}

int OnlineProjectHasProgram(int n)
{
    // The range is checked before the lookup is called, so an installed lookup only sees 0 to 99.
    if (n < 0 || n > 99)
        return 0;
    if (g_hasProgram)
        return g_hasProgram(n);
    GwString folder;
    if (G_op_Online && G_op_Online->ProgramStatusPath().length() > 0)
    {
        folder = G_op_Online->ProgramStatusPath();
        // ProgramStatusPath is either empty or ends in "/PROG.STS", so cutting at the last slash
        // gives back the folder it was built from.
        folder = folder.left(folder.rindex('/'));
    }
    if (folder.is_empty())
        return 0;
    struct stat st;
    // The number is padded to two digits: program 7 is looked for as "prog_07.din".
    const GwString path = GwString::format("%s/prog_%02d.din", folder.c_str(), n);
    return ::stat(path.c_str(), &st) == 0 ? 1 : 0;
}

GwString OOnline::ProgramStatusPath() const
{
    GwString folder = m_statusFolder;
    if (folder.is_empty())
        folder = OnlineProjectFolder();
    // An empty path tells the callers that no folder is known; appending the name here would point
    // at the root directory instead.
    if (folder.is_empty())
        return GwString();
    folder += "/PROG.STS";
    return folder;
}

// Goes through the rows of the list, takes the number each text starts with and joins those whose
// status is marked and whose program exists, for example "3, 12". The result is empty without a
// list, without a readable status file, or from firmware 0x470 on.
GwString OOnline::ReadProgramStatusFile(GwScrolledList* list)
{
    GwString result;
    if (!list)
        return result;
    std::int32_t status[100];
    const int read = ReadProgramStatusValues(ProgramStatusPath(), status);
    const int fw = m_info.Firmware();
    if (!read || fw >= 0x470)
        return result;
    const int rows = list->item_count();
    for (int row = 0; row < rows; ++row)
    {
        const GwString text = list->item_text(row, -1);
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        // Rows that don't start with a number are skipped, and the range check keeps n inside the
        // 100 entries of status.
        if (end == text.c_str() || n < 0 || n > 99)
            continue;
        const std::int32_t s = status[n];
        // The threshold depends on the firmware: a status of 1 marks the program on 0x461 but not
        // on 0x462, where it takes at least 2.
        const bool marked = fw < 0x462 ? s != 0 : s > 1;
        if (!marked || !OnlineProjectHasProgram(static_cast<int>(n)))
            continue;
        if (!result.is_empty())
            result += ", ";
        result += GwString::format("%ld", n);
    }
    return result;
}

// The return value only tells whether both codes could be queried; the outcome of the comparison
// is left in m_configChanged. A failed query clears that flag, so a caller must look at the return
// value before trusting a 0 there.
int OOnline::CheckConfigChanged()
{
    PDCcKAchsenSteuern* d = Domain();
    if (!d)
        return 0;
    PollPause pause;
    ReportFlags flags(d, 0, 1);
    unsigned long found = 0, configured = 0;
    int st = QueryValues(kOpFoundAxisCodes, nullptr, &found, 1, 1, 1, 0);
    if (st != -1)
        st = QueryValues(kOpConfiguredAxisCodes, nullptr, &configured, 1, 1, 1, 0);
    m_configChanged = (st != -1 && found != configured) ? 1 : 0;
    return st != -1 ? 1 : 0;
}

// Adopts the found hardware if it differs from the configured one, reads the program directory,
// stops the controller and deletes the listed programs one by one. Returns 0 when done, -1 or 1 on
// failure.
int OOnline::ClearControllerPrograms()
{
    PDCcKAchsenSteuern* d = Domain();
    // The driver's entry points start as null, so the timeouts below can be read only once the
    // library is loaded.
    if (!d || !m_driverLoaded)
        return -1;
    // The delete loop changes both timeouts, so each exit after this point has to put these values
    // back.
    const long keptCh = m_drv.LGETTIMEOUTCHAR(), keptStr = m_drv.LGETTIMEOUTSTRING();
    int st = 0;
    {
        ReportFlags flags(d, 0, 0);
        GwVwLadenStatusDlg* busy = m_busy;
        if (busy)
        {
            OnlineBusy(busy).SetGesamtRange(0, OnlineBusy(busy).GesamtEnd() + (fieldbus_module() ? 2 : 1));
            OnlineBusy(busy).SetGesamtValue(0);
            OnlineBusy(busy).SetStatusText(OnlineText(115));
        }
        d->CloseDebugWindowIfOpen();
        unsigned long found = 0, configured = 0;
        st = QueryValues(kOpFoundConfiguration, nullptr, &found, 1, 1, 1, 0);
        if (accepted(st))
            st = QueryValues(kOpConfiguredConfiguration, nullptr, &configured, 1, 1, 1, 0);
        if (accepted(st) && found != configured)
        {
            st = SendCommand(1, kOpAdoptFoundHardware, nullptr, nullptr);
            if (accepted(st))
            {
                if (busy)
                {
                    OnlineBusy(busy).SetGesamtRange(0, OnlineBusy(busy).GesamtEnd() + 1);
                    OnlineBusy(busy).SetGesamtValue(0);
                }
                // The adoption is followed by a reconnect before the directory is read.
                Reconnect(nullptr, nullptr, nullptr, 0);
                if (busy)
                    OnlineBusy(busy).SetStatusText(OnlineText(115));
            }
        }
        st = d->UploadDefaultList(busy);
        if (st != 0)
        {
            // Without the directory nothing is deleted: the preparation failed.
            d->SetOwnerWindow(nullptr);
            m_drv.SETTIMEOUTCHAR(keptCh);
            m_drv.SETTIMEOUTSTRING(keptStr);
            return 1;
        }
        int count = 0;
        // The directory ends at its first negative entry, or after 100 entries when it is full.
        while (count < 100 && d->m_programDirectory[count] >= 0)
            ++count;
        if (busy)
        {
            d->SetOwnerWindow(OnlineBusy(busy).Window());
            // An empty directory still gets a range of one, which the single step below fills at
            // once.
            OnlineBusy(busy).SetDateiRange(0, count > 0 ? count : 1);
            OnlineBusy(busy).SetDateiValue(0);
            if (count > 0)
                OnlineBusy(busy).SetStatusText(OnlineText(111));
            else
            {
                OnlineBusy(busy).StepDatei(1);
                OnlineBusy(busy).AdvanceGesamt();
            }
        }
        // The stop comes before the first deletion; if it is not accepted, the loop condition
        // keeps every program in place.
        st = SendCommand(1, kOpStop, nullptr, nullptr);
        for (int i = 0; i < count && accepted(st); ++i)
        {
            // The timeout grows with the program's size but never falls below 3000: size 50 gives
            // 1500 and is raised to 3000, size 200 gives 6000.
            long t = 30L * d->m_programSizes[i];
            if (t < 3000)
                t = 3000;
            m_drv.SETTIMEOUTCHAR(t);
            m_drv.SETTIMEOUTSTRING(t);
            long n = d->m_programDirectory[i];
            st = SendCommand(1, kOpDeleteProgram, &n, nullptr);
            if (busy)
            {
                OnlineBusy(busy).StepDatei(1);
                OnlineBusy(busy).AdvanceGesamt();
            }
        }
        d->SetOwnerWindow(nullptr);
    }
    m_drv.SETTIMEOUTCHAR(keptCh);
    m_drv.SETTIMEOUTSTRING(keptStr);
    // Only -1 and 1 reach the caller as failures; a refusal with 15 ends the deleting but is
    // returned as 0.
    return st == -1 || st == 1 ? st : 0;
}

// Carries the two start programs and the control word across a full reconnect, then deletes
// programs 0 and 1. Each step runs only if the one before did not end in -1; other statuses do not
// stop the sequence.
int OOnline::ReinitController()
{
    PDCcKAchsenSteuern* d = Domain();
    if (!d)
        return -1;
    ReportFlags flags(d, 0, 0);
    d->CloseDebugWindowIfOpen();
    GwVwLadenStatusDlg* busy = m_busy;
    if (fieldbus_module() && busy)
    {
        OnlineBusy(busy).SetGesamtRange(0, OnlineBusy(busy).GesamtEnd() + 1);
        OnlineBusy(busy).SetGesamtValue(0);
    }
    // These must be read before Reconnect, since the same values are written back after it.
    unsigned long a = 0, b = 0, w = 0;
    int st = QueryValues(kOpReadStartProgramA, nullptr, &a, 1, 1, 1, 0);
    if (st != -1)
        st = QueryValues(kOpReadStartProgramB, nullptr, &b, 1, 1, 1, 0);
    if (st != -1)
        st = QueryValues(kOpReadControlWord, nullptr, &w, 1, 1, 1, 0);
    if (st != -1)
        st = Reconnect(nullptr, nullptr, nullptr, 1);
    if (st != -1)
    {
        GwCore* owner = busy ? OnlineBusy(busy).Window() : nullptr;
        // A pending error counts as a failure here: nothing is written back and no program is
        // deleted.
        if (ReadPendingError(owner, 604, 1) != 0)
            st = -1;
    }
    if (st != -1)
    {
        long v = static_cast<long>(a);
        st = QueryValues(kOpWriteStartProgramA, &v, nullptr, 0, 1, 1, 0);
        if (st != -1)
        {
            v = static_cast<long>(b);
            st = QueryValues(kOpWriteStartProgramB, &v, nullptr, 0, 1, 1, 0);
        }
        if (st != -1)
        {
            v = static_cast<long>(w);
            st = QueryValues(kOpWriteControlWord, &v, nullptr, 0, 1, 1, 0);
        }
    }
    if (st != -1)
    {
        long n = 0;
        st = SendCommand(1, kOpDeleteProgram, &n, nullptr);
        if (st != -1)
        {
            n = 1;
            st = SendCommand(1, kOpDeleteProgram, &n, nullptr);
        }
    }
    d->SetOwnerWindow(nullptr);
    return st == -1 || st == 1 ? st : 0;
}

// Returns 1 when the error was acknowledged and 0 when it could not be read, must stay, or the
// link failed on the way.
int OOnline::ResetControllerError()
{
    PDCcKAchsenSteuern* d = Domain();
    if (!d)
        return 0;
    GwCore* debugList = OnlineMainWindowControl("DEBUG_LIST");
    PollPause pause;
    if (d->IsDebugWindowOpen() && d->m_callStack[0][0] != -1)
        d->CloseDebugWindowIfOpen();
    int result = 1;
    {
        ReportFlags flags(d, 0, 0);
        unsigned long err = 0;
        int st = QueryValues(kOpPendingError, nullptr, &err, 1, 1, 1, 0);
        // The mask 0xF00F compares only the highest and lowest of the four hex digits: 0x4128
        // becomes 0x4008 and is left standing, while 0x4129 becomes 0x4009 and is acknowledged.
        if (st == -1)
            result = 0; // the error state cannot be known
        else if ((err & 0xF00F) == 0x4008 || (err & 0xF00F) == 0x2008)
        {
            // A program that the controller refused, or a run fault: never acknowledged here.
            m_last.status = 15;
            result = 0;
        }
        else
            st = SendCommand(1, kOpAcknowledgeError, nullptr, nullptr);
        // While result is still 1, st comes from the acknowledgement, so this 15 is its answer and
        // calls for the further reset.
        if (st == 15 && result != 0)
        {
            st = d->ResetAfterError();
            if (st == -1)
                result = 0;
        }
        else if (st == -1)
            result = 0;
    }
    // The debug list shows the program again from its first line.
    if (d->IsDebugWindowOpen() && debugList)
        debugList->select_item(0);
    return result;
}

// Reads the four mask words, changes the bits of programs 0 to 99 and writes the words back.
// Firmware below 0x460 gets nothing sent and counts as success.
int OOnline::SendProgramStatus()
{
    const int fw = m_info.Firmware();
    if (fw < 0x460)
        return 1;
    std::int32_t status[100];
    if (!ReadProgramStatusValues(ProgramStatusPath(), status))
        return 0;
    unsigned long mask[4] = {0, 0, 0, 0};
    // Four words hold 128 bits but only 100 are used. Reading first preserves bits 4 to 31 of the
    // last word, which the loop below does not touch.
    for (int k = 0; k < 4; ++k)
    {
        long index = 0x200 + k;
        unsigned long v = 0;
        // The index goes out in decimal, the answer comes in hexadecimal.
        const int st = QueryValues(kOpReadIndexedValue, &index, &v, 1, 1, 0, 0);
        // Leaving here is harmless to the mask, because no word is written until all four have
        // been read.
        if (st == -1 || !accepted(st))
            return 0;
        mask[k] = v;
    }
    std::int32_t summary = 0;
    for (int n = 0; n < 100; ++n)
    {
        // Program 37 is bit 5 of word 1, so its bit is 0x20 in the value at index 0x201.
        const unsigned long bit = 1UL << (n % 32);
        const bool has = OnlineProjectHasProgram(n) != 0;
        if (status[n] != 0 && has)
            mask[n / 32] |= bit;
        else
            mask[n / 32] &= ~bit;
        if (has)
            summary |= status[n];
    }
    int st = 0;
    for (int k = 0; k < 4 && st != -1; ++k)
    {
        int index = 0x200 + k;
        // Cuts the word to 32 bits, which matters where long has 64.
        long v = static_cast<long>(mask[k] & 0xFFFFFFFFUL);
        st = SendIndexedValue(1, kOpWriteIndexedValue, &index, &v, 1);
    }
    if (st != -1 && fw >= 0x480)
    {
        int index = 0x204;
        // The summary is the OR of the statuses of the existing programs: statuses 1 and 2 give 3
        // and send 0x440, only ones send 0x431, and none set sends 0.
        long v = summary > 1 ? 0x440 : summary == 1 ? 0x431 : 0;
        st = SendIndexedValue(1, kOpWriteIndexedValue, &index, &v, 1);
    }
    // A refused write leaves the mask unknown: only accepted writes count.
    return accepted(st) ? 1 : 0;
}

void OOnline::FinishBusyStep()
{
    if (!m_busy)
        return;
    // Fills the file bar whatever it had reached, so a step that ended early still shows as
    // complete before the total moves on.
    OnlineBusy(m_busy).SetDateiValue(OnlineBusy(m_busy).DateiEnd());
    OnlineBusy(m_busy).AdvanceGesamt();
}

// Lends the busy window to the domain as owner for the upload and restores the previous owner
// before the status is checked, so a failure restores it too.
int OOnline::UploadDefaultList(int** directory)
{
    PDCcKAchsenSteuern* d = Domain();
    if (!d)
        return 1;
    GwCore* kept = d->GetOwnerWindow();
    if (m_busy)
        d->SetOwnerWindow(OnlineBusy(m_busy).Window());
    const int st = d->UploadDefaultList(m_busy);
    d->SetOwnerWindow(kept);
    if (st != 0)
        return 1;
    // The caller gets a pointer to the domain's own array, not a copy, and must not free it. On
    // failure the pointer is left unchanged.
    if (directory)
        *directory = d->m_programDirectory;
    return 0;
}

// Raises the request flag, which stays set until ClearAbortRequest, and reports whether a program
// is running.
int OOnline::AbortRun()
{
    m_abort = 1;
    return IsProgramRunning();
}
