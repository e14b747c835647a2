// Restarting the controller after a download and waiting for it, reconnecting, the list
// wrappers of the connection, and the rebuild of the controller's program memory.
#include <cstdio>
#include <cstdlib>
#include <vector>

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
OOnline* online()
{
    return G_op_Online;
}

using linkscope::PollPause;

using linkscope::ReportFlags;

// Answer 15 comes from a controller that is there but has an error pending, so it counts as
// reached, like 0.
bool accepted(int st)
{
    return st == 0 || st == 15;
}
} // namespace

// ---- restart after a download -------------------------------------------------------------------------

int PDCcKAchsenSteuern::FinishTransfer(GwCore*, GwUD&, GwVwLadenStatusDlg* busy, int full)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return -1;
    // Keeps the poll off the line while the controller restarts; polling resumes on every return
    // below.
    PollPause pause;
    if (busy)
    {
        OnlineBusy(busy).SetStatusText(OnlineText(full ? 343 : 297));
        OnlineBusy(busy).SetDateiRange(0, 1);
        OnlineBusy(busy).SetDateiValue(0);
    }
    // Created after the pause and therefore destroyed before it: the report settings are back
    // before polling resumes. It also undoes the SetReportTimeouts(0) of WaitForController.
    ReportFlags flags(this, 0, 0);
    int st = WriteFCWord();
    if (full && st != -1)
    {
        // A full restart has to be armed before the restart command is sent. The slave's answers
        // do not enter st, so a controller without a slave does not fail here.
        st = o->SendCommand(1, kOpArmRestart, nullptr, nullptr);
        if (st != -1)
        {
            // The slave unit restarts with the master; a controller without one says so (4).
            if (WriteFCWord(1) != -1)
                o->SendCommand(0xA, kOpArmRestart, nullptr, nullptr);
        }
    }
    // Only -1 stops the sequence; any other answer, 15 included, lets the restart go ahead.
    if (st != -1)
        st = o->SendCommand(1, kOpRestart, nullptr, nullptr);
    if (st != -1)
        st = WaitForController(busy);
    return st;
}

// Reopens the port at 9600 and asks for the version until the controller answers, at most 60
// times. Returns -1 without an answer, -5 when the user stopped it, otherwise the status of the
// query that was answered.
int PDCcKAchsenSteuern::WaitForController(GwVwLadenStatusDlg* busy)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return -1;
    OLinkDriver& drv = o->Driver();
    long baud;
    {
        // Closing, changing the rate and reopening happen under one lock, so no other holder of it
        // meets a closed port or a half-changed setting.
        pf::CsGuard line(o->LineLock());
        drv.ICLOSEPORT();
        baud = drv.LGETBAUDRATE();
        drv.SETBAUDRATE(9600);
        if (drv.IOPENPORT() < 0)
            return -1;
    }
    SetReportTimeouts(0);
    int st = -1;
    bool answered = false;
    // Each unanswered pass waits 500 ms, so the waits alone come to 30 seconds at most, plus the
    // time of the queries.
    for (int pass = 0; pass < 60; ++pass)
    {
        if (!answered)
        {
            unsigned long v = 0;
            st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
            answered = st != -1;
            if (!answered)
                OOnline::WaitMilliseconds(500);
        }
        // With a window the loop runs on after the answer without querying or waiting, so 60 steps
        // of 1/60 fill the range 0 to 1. Without one it ends at the first answer.
        if (busy)
        {
            if (OnlineBusy(busy).StepDatei(1.0 / 60) == -5)
            {
                st = -5;
                break;
            }
            OnlineBusy(busy).AdvanceGesamt();
        }
        else if (answered)
            break;
    }
    // Asked only when the controller answered and the user did not stop; error 0x6001 makes the
    // link skip the fieldbus.
    if (st != -5 && st != -1)
    {
        const int err = ReadPendingError(o->ParentWindow(), 738, 0);
        if (err == 0x6001)
            SetSkipFieldbus(1);
    }
    {
        // Puts back the rate remembered above without reopening the port; Reconnect goes on with
        // SwitchOnlineMode and IdentifyController.
        pf::CsGuard line(o->LineLock());
        drv.SETBAUDRATE(baud);
    }
    return st;
}

// Passes on a failed or stopped restart unchanged, answers 1 when the mode switch fails, and
// otherwise gives the result of the identification.
int OOnline::Reconnect(GwCore*, GwCore* owner, GwEvent*, int full)
{
    PDCcKAchsenSteuern* d = Domain();
    if (!d)
        return -1;
    GwUD ud;
    const int st = d->FinishTransfer(owner, ud, m_busy, full);
    // A controller that came back with an error pending (15) is back all the same: the link
    // must be brought to its rate again, or every later command is lost.
    if (!accepted(st))
        return st;
    if (!d->SwitchOnlineMode(d->OnlineModeControl(), 0, GwUD()))
        return 1;
    return IdentifyController();
}

// ---- lists through the connection -------------------------------------------------------------------

int OOnline::UploadList(int kind, GwString& result)
{
    // The list wrappers lend the connection's own busy window to the domain and answer -1 without
    // a domain.
    PDCcKAchsenSteuern* d = Domain();
    return d ? d->UploadList(kind, result, m_busy) : -1;
}

int OOnline::DownloadList(int kind, const char* path)
{
    PDCcKAchsenSteuern* d = Domain();
    return d ? d->DownloadList(kind, path, m_busy) : -1;
}

// ---- rebuilding the program memory --------------------------------------------------------------------

int PDCcKAchsenSteuern::RebuildProgramMemoryFrom(int faulty)
{
    OOnline* o = online();
    if (!o)
        return -1;
    PollPause pause;
    int st = ResetAfterError();
    if (st == 0)
        st = UploadDefaultList(o->BusyWindow());
    std::vector<int> dir, sizes, rows;
    if (st == 0)
    {
        // A negative entry ends the directory, which holds at most 100. The faulty program goes
        // last: 3, 7, 12 with 7 faulty gives dir 3, 7, 12 but rows 3, 12, 7.
        for (int i = 0; i < 100 && m_programDirectory[i] >= 0; ++i)
        {
            dir.push_back(m_programDirectory[i]);
            sizes.push_back(m_programSizes[i]);
            if (m_programDirectory[i] != faulty)
                rows.push_back(m_programDirectory[i]);
        }
        rows.push_back(faulty);
    }
    // Opened even when a step above failed, so that the closing call at the end always has its
    // counterpart; the loops are then skipped through st.
    GwVwLadenStatusDlg* busy = o->ShowBusyWindow(1, nullptr, 0);
    const GwString projectFolder = OnlineProjectFolder();
    OnlineProjectBusyWindow(busy);
    if (busy)
    {
        // Three rows give a range of 0 to 7: two steps per program and one more.
        OnlineBusy(busy).SetGesamtRange(0, 2.0 * static_cast<double>(rows.size()) + 1);
        OnlineBusy(busy).SetGesamtValue(0);
        OnlineBusy(busy).SetDateiRange(0, 1);
        OnlineBusy(busy).SetDateiValue(0);
    }
    const GwString dirPath = OnlineProgramDir();
    auto own_file = [&](int n) { return GwString::format("%s/LISTE%d.TMP", dirPath.c_str(), n); };
    // Upload every program but the faulty one into a file of its own.
    for (std::size_t i = 0; st == 0 && i < dir.size(); ++i)
    {
        if (busy)
            OnlineBusy(busy).SetStatusText(OnlineText(54) + GwString::format(" %d", dir[i]));
        if (dir[i] == faulty)
            continue;
        GwString ignored;
        st = UploadList(dir[i], ignored, busy);
        if (st == 0)
        {
            const GwString target = own_file(dir[i]);
            // On Windows rename fails when the target exists, so a file left from an earlier run
            // has to go first.
            std::remove(target.c_str());
            // A program that could not be put aside ends the run here, before anything is deleted
            // on the controller.
            if (std::rename(TransferTempFile(dir[i]).c_str(), target.c_str()) != 0)
                st = 1;
        }
    }
    // Delete them all on the controller.
    if (st == 0)
    {
        OLinkDriver& drv = o->Driver();
        // The time-outs are remembered because the loop sets them per program; they are put back
        // after it, also when a deletion failed.
        const long ch = drv.LGETTIMEOUTCHAR(), str = drv.LGETTIMEOUTSTRING();
        if (busy)
        {
            OnlineBusy(busy).SetDateiRange(0, rows.size() > 1 ? static_cast<double>(rows.size() - 1) : 1.0);
            OnlineBusy(busy).SetDateiValue(0);
            OnlineBusy(busy).SetStatusText(OnlineText(111));
        }
        for (std::size_t i = 0; st == 0 && i < dir.size(); ++i)
        {
            // The time-out grows with the program: size 200 gives 6000, while size 50 would give
            // 1500 and is raised to 3000.
            long t = 30L * sizes[i];
            if (t < 3000)
                t = 3000;
            drv.SETTIMEOUTCHAR(t);
            drv.SETTIMEOUTSTRING(t);
            long n = dir[i];
            st = o->SendCommand(1, kOpDeleteProgram, &n, nullptr);
            // A pending error does not stop the deletion; left at 15, st would end this loop and
            // skip the download.
            if (st == 15)
                st = 0;
            if (busy)
            {
                OnlineBusy(busy).StepDatei(1);
                OnlineBusy(busy).AdvanceGesamt();
            }
        }
        drv.SETTIMEOUTCHAR(ch);
        drv.SETTIMEOUTSTRING(str);
    }
    // Download again: the faulty one from the project, the others from their files.
    for (std::size_t i = 0; st == 0 && i < rows.size(); ++i)
    {
        const int n = rows[i];
        if (busy)
            OnlineBusy(busy).SetStatusText(OnlineText(54) + GwString::format(" %d", n));
        if (n == faulty)
        {
            GwString object;
            if (!projectFolder.is_empty())
                object = GwString::format("%s/prg%02d.ob5", projectFolder.c_str(), n);
            // Opened only to see whether the file exists; DownloadList gets the path. Program 7 is
            // looked for as prg07.ob5.
            FILE* f = object.is_empty() ? nullptr : std::fopen(object.c_str(), "rb");
            if (!f)
                continue; // the project does not have it: nothing is sent
            std::fclose(f);
            st = DownloadList(n, object.c_str(), busy);
        }
        else
        {
            const GwString file = own_file(n);
            st = DownloadList(n, file.c_str(), busy);
            std::remove(file.c_str());
        }
    }
    if (busy)
        OnlineBusy(busy).SetStandardTexts(st == 0 ? 1 : 0);
    // Closes the window and hands the project whatever window remains, so it does not keep the old
    // pointer.
    busy = o->ShowBusyWindow(0, nullptr, st == 0 ? 0 : 1);
    OnlineProjectBusyWindow(busy);
    // The interrupted command is sent again only once the whole memory is rebuilt.
    if (st == 0)
        o->RepeatLastCommand(OnlineMainWindow());
    return st;
}
