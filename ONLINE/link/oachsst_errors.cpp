// The domain's error handling: the link-failure and rejection reports, the controller's pending
// error, re-establishing the link, and repeating or reading back the last command.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "ONLINE/link/error_table.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/link_scopes.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oachsst_shared.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/command.h"
#include "ONLINE/link/wire/opcodes.h"
#include "platform/timing.h"

namespace
{
using linkscope::PollPause;
using linkscope::ReportFlags;
using oachsst::online;
using oachsst::Timeouts;

GwString wrap56(const GwString& t)
{
    return OnlineWrapText(t, 56);
}
} // namespace

// ---- error handling ---------------------------------------------------------------------------------

int PDCcKAchsenSteuern::HandleCommError(int status, const char* command)
{
    char cmd[80];
    std::snprintf(cmd, sizeof cmd, "%s", command ? command : "");
    if (std::size_t n = std::strlen(cmd); n > 0 && cmd[n - 1] == '\r')
        cmd[n - 1] = '\0';
    if ((GetReportTimeouts() && status == -1) || (GetReportErrors() && status != -1))
    {
        if (m_view && m_view->Core() && gw_is_gui_thread())
            if (GwCore* f = m_view->Core()->frame(); f && f->is_iconic())
                f->deiconify();
    }
    int result = 0;
    // A status of -1 is a timeout and asks the views, 3 is a rejection explained from the command
    // text, and 4, 9 and 15 go to read_pending. With the matching report flag off these branches
    // do nothing and give 0. Status 255 is shown whatever the flags say. The result is otherwise 0
    // unless the views choose to reconnect or read_pending returns 1.
    switch (status)
    {
    case -1:
        if (GetReportTimeouts())
        {
            OOnline::WaitMilliseconds(500);
            // the views ask; on their answer the transaction re-establishes the link and sends again
            result = OnlineLinkListener().LinkFailed(GetOwnerWindow()) ? kLinkAnswerReconnect : 0;
            if (m_stepCounter != 0)
                StopAxes(0);
        }
        break;
    case 0:
        break;
    case 1:
        if (GetReportErrors())
            OnlineShowMessage("MX_I_018", GetOwnerWindow());
        break;
    case 2:
        if (GetReportErrors())
            OnlineShowMessage("MX_I_019", GetOwnerWindow());
        break;
    case 3:
        if (GetReportErrors())
        {
            // The stop goes ahead of explain_rejection, because that method reads limits over the
            // link and then waits on a message box.
            if (m_stepCounter != 0)
                StopAxes(0);
            explain_rejection(cmd);
        }
        break;
    case 4:
    case 9:
    case 15:
        if (GetReportErrors())
            result = read_pending(status, cmd);
        break;
    case 255:
    {
        m_callPending = 0;
        GwString t = OnlineErrorText(60);
        t += "\n";
        t += OnlineText(222);
        t += cmd;
        OnlineShowMessageText("MX_I_021", t, GetOwnerWindow());
        break;
    }
    default:
        break;
    }
    return result;
}

int PDCcKAchsenSteuern::explain_rejection(const char* cmd)
{
    char keyText[16] = "";
    const std::size_t n = std::strlen(cmd);
    if (n >= 3)
    {
        // The table key depends on the opcode, the second and third characters. For 2F, 2E, 4F and
        // 4E it is the decimal number that follows, so "12F4205,17" gives 4205. For E5 the next
        // digit joins in, so "1E53" gives 0xE530. Other opcodes stand alone: "106" gives 6. A
        // command under three characters leaves the key at 0.
        const char a = cmd[1], b = cmd[2];
        if ((a == '2' || a == '4') && (b == 'F' || b == 'E'))
            std::snprintf(keyText, sizeof keyText, "%.4s", cmd + 3);
        else if (a == 'E' && b == '5')
            std::snprintf(keyText, sizeof keyText, "0xE5%c0", n > 3 ? cmd[3] : '0');
        else
            std::snprintf(keyText, sizeof keyText, "0x%c%c", a, b);
    }
    int key = 0;
    if (std::strncmp(keyText, "0x", 2) == 0)
        key = static_cast<int>(std::strtol(keyText + 2, nullptr, 16));
    else
        key = static_cast<int>(std::strtol(keyText, nullptr, 10));
    const ControllerErrorRow* row = FindControllerErrorRow(key);
    if (!row)
    {
        GwString t = OnlineErrorText(76);
        t += "\n";
        t += OnlineText(220);
        t += "\n";
        t += OnlineText(222);
        t += cmd;
        t += "\n";
        t += OnlineText(221);
        OnlineShowMessageText("MX_I_021", t, GetOwnerWindow());
        return 0;
    }
    // The address digit is a bit mask, and its lowest set bit names the axis: "4" gives axis 2,
    // "3" gives axis 0. Without a positive number the axis stays 0.
    const int addr = n > 0 ? wire::HexDigit(cmd[0]) : 1;
    int axis = 0;
    for (int i = 0; i < 4; ++i)
        if (addr > 0 && (addr & (1 << i)))
        {
            axis = i;
            break;
        }
    GwString name;
    if (row->kind == 0)
        name = OnlineValueName(axis, row->nameKey ? row->nameKey : row->minSource);
    else
        name = wrap56(OnlineErrorText(122));
    int minSrc = row->minSource, maxSrc = row->maxSource;
    OOnline* o = online();
    // From firmware 0x400 on the limits come from the row's second pair of sources, provided both
    // of them are filled in.
    if (row->minSource400 && row->maxSource400 && o && o->Info().Firmware() > 0x3FF)
    {
        minSrc = row->minSource400;
        maxSrc = row->maxSource400;
    }
    char minText[40], maxText[40];
    if (ReadValueRange(addr < 0 ? 1 : addr, minSrc, maxSrc, row->kind, row->readOpcode, minText, maxText) !=
        0)
        return 0;
    GwString t;
    if (row->kind == 0)
    {
        t += OnlineText(47 + axis);
        t += ":\n";
    }
    t += wrap56(OnlineErrorText(76));
    t += "\n";
    GwString nl = name;
    nl += " ";
    nl += OnlineErrorText(77);
    t += wrap56(nl);
    t += "\n";
    t += wrap56(
        GwString(gw_format(OnlineErrorText(64).c_str(), {GwFmtArg(minText), GwFmtArg(maxText)}).c_str()));
    OnlineShowMessageText("MX_I_021", t, GetOwnerWindow());
    return 0;
}

// Fetches two limits over the link and formats them with matching decimals, the lower one in
// minText. For kind 0 the sources are parameter numbers for readOpcode; for other kinds each
// source packs a whole query, and address and readOpcode go unused. A null pointer or a failed
// exchange gives -1 and leaves the buffers untouched. Each buffer must hold 40 characters.
int PDCcKAchsenSteuern::ReadValueRange(int address, int minSource, int maxSource, int kind, int readOpcode,
                                       char* minText, char* maxText)
{
    OOnline* o = online();
    if (!o || !minText || !maxText)
        return -1;
    double mn = 0, mx = 0;
    if (kind == 0)
    {
        long a = minSource, b = maxSource;
        if (o->SendCommandGetDouble(address, readOpcode, &a, &mn) == -1)
            return -1;
        if (o->SendCommandGetDouble(address, readOpcode, &b, &mx) == -1)
            return -1;
    }
    else
    {
        long r1 = 0, r2 = 0;
        // A packed source holds the address in bits 12 to 15, the opcode in bits 4 to 11 and the
        // value in bits 0 to 3: 0x1E53 sends opcode 0xE5 to address 1 with the value 3.
        long v1 = minSource & 0xF, v2 = maxSource & 0xF;
        if (o->SendCommand((minSource >> 12) & 0xF, (minSource >> 4) & 0xFF, &v1, &r1) == -1)
            return -1;
        if (o->SendCommand((maxSource >> 12) & 0xF, (maxSource >> 4) & 0xFF, &v2, &r2) == -1)
            return -1;
        mn = r1;
        mx = r2;
    }
    if (mn > mx)
        std::swap(mn, mx);
    auto ends0 = [](const char* s)
    {
        const std::size_t k = std::strlen(s);
        return k > 0 && s[k - 1] == '0';
    };
    auto cut = [](char* s, std::size_t k)
    {
        const std::size_t n = std::strlen(s);
        s[n > k ? n - k : 0] = '\0';
    };
    // A small lower limit would vanish with one decimal, as 0.04 prints as 0.0, so both limits get
    // two. The last digit goes if it is zero in both.
    if (mn > 0 && mn < 0.09)
    {
        std::snprintf(minText, 40, "%0.2lf", mn);
        std::snprintf(maxText, 40, "%0.2lf", mx);
        if (ends0(minText) && ends0(maxText))
        {
            cut(minText, 1);
            cut(maxText, 1);
        }
    }
    else
    {
        std::snprintf(minText, 40, "%0.1lf", mn);
        std::snprintf(maxText, 40, "%0.1lf", mx);
    }
    // A zero at both ends now means one decimal in each, so two characters take away the point and
    // the zero: 0.0 and 100.0 become 0 and 100, while 0.5 and 10.0 stay.
    if (ends0(minText) && ends0(maxText))
    {
        cut(minText, 2);
        cut(maxText, 2);
    }
    return 0;
}

// Asks the controller for its pending error and passes it to ShowControllerError. Timeout reports
// are off meanwhile, so a lost link does not raise the reconnect question from inside the handler.
// The result is 1 if the error belongs to an axis status, valve start or valve step command, or if
// the last query ended with 15.
int PDCcKAchsenSteuern::read_pending(int status, const char* cmd)
{
    OOnline* o = online();
    int result = 0;
    const int keptTimeouts = GetReportTimeouts();
    SetReportTimeouts(0);
    m_insideHandler = 1;
    unsigned long e = 0;
    int st = o ? o->QueryValues(kOpPendingError, nullptr, &e, 1, 1, 1, 0) : -1;
    if (wire::IsAnswered(st) && e != 0)
    {
        // While m_errorsShown is 0, as SwitchOnlineMode sets it for one read, 0x209004 passes
        // without being shown.
        if (e != 0x209004 || m_errorsShown)
        {
            const int answer = ShowControllerError(e, nullptr);
            if (answer == 10)
            {
                ResetAfterError();
                e = 0;
                st = o->QueryValues(kOpPendingError, nullptr, &e, 1, 1, 1, 0);
            }
        }
        const int op = wire::CommandOpcode(cmd);
        if (op == kOpAxisStatus || op == kOpValveStart || op == kOpValveStep)
            result = 1;
    }
    // Status 4 with nothing pending, or nothing left after the reset, is reported as 255 with the
    // command. The caller's timeout setting is put back for that nested call; then the quiet state
    // returns for stopping the axes.
    if (e == 0 && status == 4)
    {
        m_insideHandler = 0;
        SetReportTimeouts(keptTimeouts);
        HandleCommError(255, cmd);
        SetReportTimeouts(0);
        m_insideHandler = 1;
    }
    if (st == 15)
        result = 1;
    if (m_stepCounter != 0)
        StopAxes(0);
    SetReportTimeouts(keptTimeouts);
    m_insideHandler = 0;
    return result;
}

// Builds the text for an error code and, when outText is null, shows it and starts the matching
// recovery. With outText set it delivers the text without a box and returns 15. A result of 10
// makes read_pending and RepeatLastCommand call ResetAfterError.
int PDCcKAchsenSteuern::ShowControllerError(unsigned long e, GwString* outText)
{
    OOnline* o = online();
    // The class sits in bits 0 to 7, the axis number, counted from 1, in bits 8 to 11 and the
    // group in bits 12 to 19. 0x209004 gives class 4, axis 0 and group 9.
    const int cls = static_cast<int>(e & 0xFF);
    const int axisNr = static_cast<int>((e >> 8) & 0xF);
    const int group = static_cast<int>((e >> 12) & 0xFF);
    GwString text;
    if (m_pendingErrorFlag)
        text += m_pendingErrorText;
    text += OnlineControllerErrorText(e);
    // This text needs the sums of two limits, read from the axis concerned; addresses are masks,
    // so axis 3 is address 4. If a read fails, the extra lines are left out.
    if (cls == 7 && group == 2 && !outText && axisNr >= 1)
    {
        char a1[40], b1[40], a2[40], b2[40];
        const int addr = 1 << (axisNr - 1);
        if (ReadValueRange(addr, 4205, 4305, 0, kOpReadDriveParameter, a1, b1) == 0 &&
            ReadValueRange(addr, 4206, 4306, 0, kOpReadDriveParameter, a2, b2) == 0)
        {
            // The text's conversions take the two sums as numbers ("%.1f").
            const double lo = std::atof(a1) + std::atof(a2), hi = std::atof(b1) + std::atof(b2);
            text += "\n";
            text += gw_format(wrap56(OnlineErrorText(78)).c_str(), {GwFmtArg(lo), GwFmtArg(hi)}).c_str();
        }
    }
    text += "\n";
    text += OnlineErrorText(61);
    text += GwString::format("  %08lX", e);
    PollPause pause;
    int result = 15;
    if (outText)
    {
        *outText = text;
    }
    else
    {
        HourglassOff();
        // 0x209004 gets no box at all: it skips this one and takes result 10 further down, so the
        // reset follows without a question.
        if (e != 0x209004)
        {
            GwString t = text;
            t += "\n\n";
            t += OnlineText(421);
            OnlineShowMessageText("MX_I_012", t, GetOwnerWindow());
        }
        if (cls == 1 && group == 4)
        {
            int ans = 1;
            if (!G_bPluginFirmwareDownload)
            {
                if (o)
                    o->FormatHardwareText();
                ans = ShowMessageWindow(text);
            }
            if (ans == 1)
            {
                m_resetRequested = 1;
                GwEvent ev(GwCB_ACTIVATE);
                ControlAktiviert(734, nullptr, &ev, GwUD());
                m_resetRequested = 0;
            }
        }
        else if ((cls == 6 || cls == 8) && group == 0x10)
        {
            text += "\n";
            text += wrap56(OnlineErrorText(120));
            text += "\n\n";
            text += wrap56(OnlineErrorText(121));
            if (CanRecoverAxes())
            {
                int ans = 10;
                if (!G_bPluginFirmwareDownload)
                    ans = OnlineShowMessageText("MX_A_021", text, GetOwnerWindow());
                if (ans == 10)
                    RecoverAxes();
            }
        }
        else
        {
            text += "\n\n";
            text += wrap56(OnlineText(362));
            // The mask drops the axis number, so 0x12308 compares as 0x12008 and one test serves
            // the same error on different axes.
            const unsigned long k = e & 0xFF00F;
            if (e == 0x209004 || k == 0x12008 || k == 0x13008 || k == 0x14008)
                result = 10;
            else if (G_bPluginFirmwareDownload)
                result = 10;
            else
                result = OnlineShowMessageText("MX_A_021", text, GetOwnerWindow(), 0x4000 | 0x200);
            if (k == 0x2008 && result == 10)
                RebuildProgramMemory(static_cast<int>((e >> 20) & 0xFF));
        }
    }
    m_skipFieldbus = e == 0x6001 ? 1 : 0;
    return result;
}

// Tries to revive the link, mildest step first: two version queries, then a change to 9600 and
// back to the rate in use. Once the controller answers, the FC word is written, the test mode
// compared and the controller identified, the last even if the FC word failed.
void PDCcKAchsenSteuern::ReestablishLink()
{
    OOnline* o = online();
    if (!o)
        return;
    Timeouts saved;
    Timeouts::set(1000);
    ReportFlags flags(this, 0, 0);
    unsigned long v = 0;
    int st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
    if (st == -1)
        st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
    if (st == -1)
    {
        const long baud = o->Driver().LGETBAUDRATE();
        SetBaudRate(9600);
        st = SetBaudRate(baud);
    }
    if (st != -1)
    {
        st = WriteFCWord();
        if (st != -1)
        {
            // reply starts at -1, so an exchange that delivers no value is not mistaken for a 0. A
            // 0 while the view still holds test mode makes the view and its menu item leave it.
            long zero = 0, reply = -1;
            st = o->SendCommand(1, kOpIndexedQuery, &zero, &reply);
            if (st != -1 && m_beobachten && g_obs.testMode && g_obs.testMode(m_beobachten) && reply == 0)
            {
                OnlineShowMessage("MX_I_002", GetOwnerWindow());
                if (g_obs.setTestMode)
                    g_obs.setTestMode(m_beobachten, 0, 0);
                if (G_op_MenuBar && gw_is_gui_thread())
                    G_op_MenuBar->SetItemValue("TI_TESTMODUS", 0, "SU_ONLINE");
            }
        }
        o->IdentifyController();
    }
    saved.restore();
}

// Sends the reset and gives the controller time to finish it. The result is the status of the
// reset command, not of the wait. A failed version query leaves fw at 0.
int PDCcKAchsenSteuern::ResetAfterError()
{
    OOnline* o = online();
    if (!o)
        return -1;
    Timeouts saved;
    unsigned long v = 0;
    int st = o->QueryValues(kOpVersion, nullptr, &v, 1, 1, 1, 0);
    const int fw = static_cast<int>(v & 0xFFF);
    if (st != -1)
        st = o->SendCommand(1, kOpResetAfterError, nullptr, nullptr);
    if (st == -1)
    {
        // Short timeouts let the attempts follow each other quickly for up to 10 seconds. Each
        // pass sends a raw "*" line before the next reset; if neither gets an answer, the loop
        // gives up early.
        Timeouts::set(100);
        const std::uint32_t since = pf::tick_count();
        while (!pf::ticks_passed(since, 10000))
        {
            char reply[8];
            int rd;
            {
                pf::CsGuard line(o->LineLock());
                o->Driver().IWRITESTRING("*\r", 0);
                rd = o->Driver().IREADSTRINGENDE(reply, 2, '\r');
            }
            st = o->SendCommand(1, kOpResetAfterError, nullptr, nullptr);
            if (st != -1)
                break;
            if (rd == -1)
            {
                st = rd;
                break;
            }
        }
    }
    // A failed reset or firmware below 0x300 gets a fixed 200 ms. Later firmware is polled until
    // bit 0x10000 of the first value clears, a query fails or 15 seconds have passed.
    if (st == -1 || fw < 0x300)
        OOnline::WaitMilliseconds(200);
    else
    {
        Timeouts::set(2000);
        WriteFCWord();
        const std::uint32_t since = pf::tick_count();
        while (!pf::ticks_passed(since, 15000))
        {
            long zero = 0;
            unsigned long r[2] = {0, 0};
            const int q = o->QueryValues(kOpIndexedQuery, &zero, r, 1, 1, 1, 0);
            if (q == -1 || !(r[0] & 0x10000))
                break;
        }
    }
    saved.restore();
    return st;
}

// ---- repeating and reading --------------------------------------------------------------------------

int PDCcKAchsenSteuern::RepeatLastCommand(GwCore* owner)
{
    OOnline* o = online();
    if (!o)
        return 0;
    PollPause pause;
    ReportFlags flags(this, 1, 0);
    SetOwnerWindow(owner);
    // a copy: the repeat's own exchanges write the record anew
    const OLastCommand last = o->LastCommand();
    int st = 1;
    // The recorded status decides what is repeated: a rejected command is rebuilt and sent, a
    // controller error is read and shown again, and a timeout is announced once.
    switch (last.status)
    {
    case 3:
    {
        char cmd[80];
        const bool hasValue = last.value != OLastCommand::kNoValue;
        const bool hasDouble = last.dvalue != OLastCommand::kNoDouble;
        // Exactly one of the two values must be set, or the break leaves with nothing sent. Code
        // 0x12F with index 4205 and value 17 gives "12F4205,17"; code 0x106 with value 26 and no
        // index gives "10626", or "1061A" in hex.
        if (hasValue && !hasDouble)
        {
            if (last.index == OLastCommand::kNoIndex)
                std::snprintf(cmd, sizeof cmd, last.hex ? "%03X%lX\r" : "%03X%ld\r", last.code, last.value);
            else
                std::snprintf(cmd, sizeof cmd, "%03X%d,%ld\r", last.code, last.index, last.value);
        }
        else if (hasDouble && !hasValue)
        {
            char num[40];
            // A locale may print a decimal comma, but in a command the comma separates index from
            // value, so it becomes a point. One trailing zero goes: 12.50 is sent as 12.5, 12.00
            // as 12.0.
            std::snprintf(num, sizeof num, "%0.2lf", last.dvalue);
            if (char* c = std::strchr(num, ','))
                *c = '.';
            if (std::size_t n = std::strlen(num); n > 0 && num[n - 1] == '0')
                num[n - 1] = '\0';
            if (last.index == OLastCommand::kNoIndex)
                std::snprintf(cmd, sizeof cmd, "%03X%s\r", last.code, num);
            else
                std::snprintf(cmd, sizeof cmd, "%03X%d,%s\r", last.code, last.index, num);
        }
        else
            break;
        st = SendAndReceive(cmd, nullptr);
        break;
    }
    case 4:
    {
        char code[16];
        std::snprintf(code, sizeof code, "%03X", last.code);
        st = HandleCommError(4, code);
        break;
    }
    case 15:
    {
        SetReportErrors(0);
        unsigned long e = 0;
        st = o->QueryValues(kOpPendingError, nullptr, &e, 1, 1, 1, 0);
        if (e != 0 && ShowControllerError(e, nullptr) == 10)
            ResetAfterError();
        break;
    }
    case -1:
        OnlineShowMessage("MX_I_113", owner);
        // The live record is cleared, not the copy, so the next repeat finds status 0 and sends
        // nothing.
        o->LastCommand().status = 0;
        break;
    default:
        break;
    }
    SetOwnerWindow(nullptr);
    return st;
}

// Reads a pending error and lets context decide whether it is ignored, reported at the level given
// by report, or reset quietly. It returns the error code while the error stands, and 0 if nothing
// is pending, the query fails, the context ignores the error or it was reset here.
int PDCcKAchsenSteuern::ReadPendingError(GwCore* owner, int context, int report)
{
    OOnline* o = online();
    if (!o)
        return 0;
    PollPause pause;
    ReportFlags flags(this, 0, 0);
    GwCore* keptOwner = GetOwnerWindow();
    SetOwnerWindow(owner);
    unsigned long e = 0;
    int st = o->QueryValues(kOpPendingError, nullptr, &e, 1, 1, 1, 0);
    int result = 0;
    if (st == 15)
    {
        bool reset = false;
        result = 15;
        auto both = [&](const GwString& text)
        {
            SetReportErrors(report);
            SetReportTimeouts(report);
            m_pendingErrorText = text;
        };
        auto standard = [&]
        {
            // The masks leave out the axis number, so 0x3104 compares as 0x3004. Errors outside
            // this list are marked for a reset.
            const unsigned long low = e & 0xF, k = e & 0xF00F;
            if (low == 1 || low == 2 || low == 9 || k == 0x2004 || k == 0x3004 || k == 0x6004)
            {
                GwString t = OnlineText(300);
                t += "\n\n";
                both(t);
            }
            else
                reset = true;
        };
        if ((context >= 0 && context <= 5) || (context >= 605 && context <= 611))
            standard();
        else if (context == kOpAxisStatus)
        {
            if ((e & 0xF00F) == 0x1005)
                reset = true;
            else
                both("\n");
        }
        else if (context == 604)
        {
            if ((e & 0xF00F) == 0x4001)
                result = 0;
            else
                standard();
        }
        else if (context >= 613 && context <= 621)
            result = 0;
        else if (context == 720)
            SetReportErrors(report);
        else if (context >= 724 && context <= 727)
        {
            if ((e & 0xF00F) == 0x3004)
                both("\n");
            else
                result = 0;
        }
        if (result != 0)
        {
            // With reports on, a second query sends the error down the usual path, and
            // m_pendingErrorFlag makes ShowControllerError put the prepared text in front. With
            // reports off, an error marked for reset is cleared here and the caller gets 0.
            if (GetReportErrors() == 1)
            {
                m_pendingErrorFlag = 1;
                unsigned long again = 0;
                o->QueryValues(kOpPendingError, nullptr, &again, 1, 1, 1, 0);
                m_pendingErrorFlag = 0;
            }
            else if (reset)
            {
                ResetAfterError();
                unsigned long again = 0;
                o->QueryValues(kOpPendingError, nullptr, &again, 1, 1, 1, 0);
                result = 0;
            }
        }
        if (result == 15)
            result = static_cast<int>(e);
    }
    SetOwnerWindow(keptOwner);
    return result;
}

// Reads the axis status with selector 1 into first, then with selector 0 into second, which stays
// untouched if the first query fails. The last command's record is put back, so RepeatLastCommand
// still finds what ran before.
int PDCcKAchsenSteuern::ReadAxisValue6B(unsigned long* first, unsigned long* second, int address)
{
    OOnline* o = online();
    if (!first || !second || !o)
        return -1;
    PollPause pause;
    ReportFlags flags(this, 0, 0);
    const OLastCommand kept = o->LastCommand();
    long one = 1, zero = 0;
    int st = o->QueryValues(kOpAxisStatus, &one, first, 1, address, 1, 0);
    if (st != -1)
        st = o->QueryValues(kOpAxisStatus, &zero, second, 1, address, 1, 0);
    o->LastCommand() = kept;
    return st;
}
