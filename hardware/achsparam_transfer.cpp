// An axis's parameter set to and from the controller, record by record.
#include <cstdint>

#include "framework/globals.h"
#include "hardware/qmcparameter.h"
#include "HAUPTFST/services/ladendlg.h"
#include "HAUPTFST/services/shell_globals.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/link/thread_mgr.h"
#include "platform/timing.h"
#include "ONLINE/link/link_project.h"
#include "ONLINE/link/link_scopes.h"

namespace
{
OOnline* online()
{
    return G_op_Online;
}

using linkscope::PollPause;

// A record's number packs two opcodes: the high byte reads, the low byte writes. For 0x3233 this
// gives 0x32, and write_opcode gives 0x33.
int read_opcode(const QMCParameter* r)
{
    return (r->number >> 8) & 0xFF;
}
int write_opcode(const QMCParameter* r)
{
    return r->number & 0xFF;
}
// Turns a one-bit axis address into an array position: 1, 2, 4, 8 become 0, 1, 2, 3. Any other
// address, such as 3, gives 0.
int axis_position(int address)
{
    for (int i = 0; i < 4; ++i)
        if (address == (1 << i))
            return i;
    return 0;
}
} // namespace

// Moves one record: a read stores the controller's value in rec, a write sends the value rec
// holds. Returns 0 on success, -1 without a connection or record, otherwise the status of the
// exchange. A record that is not TDouble, TInt or TULong sends nothing and returns 0.
int PDCcKAchsenSteuern::TransferParameterRecord(QMCParameter* rec, int address, int read)
{
    OOnline* o = online();
    if (!o || !rec)
        return -1;
    const int fw = o->Info().Firmware();
    PollPause pause;
    // Error reports are off during the exchange and put back at the single exit below. A return
    // added in between would leave them off.
    const int keptErrors = GetReportErrors();
    SetReportErrors(0);
    int status = 0;
    const int rop = read_opcode(rec);
    const int wop = write_opcode(rec);
    int index = rec->index;
    if (read)
    {
        if (rec->type == QMCParameter::TDouble)
        {
            double v = 0;
            // Index -1 marks a record without an index: the opcode goes out alone. Otherwise the
            // index is sent along to select the value.
            if (index == -1)
                status = o->SendDouble(address, rop, nullptr, &v);
            else
            {
                long ix = index;
                status = o->SendCommandGetDouble(address, rop, &ix, &v);
            }
            if (status == 0 || status == 15)
                rec->SetFromDouble(v);
        }
        else if (rec->type == QMCParameter::TInt || rec->type == QMCParameter::TULong)
        {
            long v = 0;
            bool readIt = true;
            if (index == -1)
                status = o->SendCommand(address, rop, nullptr, &v);
            else if (rop == kOpReadAxisPair && index == 2 && fw > 0x460)
            {
                // Newer firmware may hold this value under index 4, marked by bit 0x8000. An
                // answer of 0x8003 is kept; 0x0003 lacks the bit, so index 2 is read instead. The
                // write branch below stores such values the same way.
                long q = 4;
                status = o->SendCommand(address, kOpReadAxisPair, &q, &v);
                if ((v & 0x8000) == 0)
                {
                    q = 2;
                    status = o->SendCommand(address, kOpReadAxisPair, &q, &v);
                }
            }
            else if (rop == kOpReadParameter && index == 534 && fw < 0x493)
            {
                // Firmware before 0x493 is not asked for index 534; the record becomes 0 and the
                // status stays 0.
                v = 0;
                readIt = true;
            }
            else
            {
                long ix = index;
                status = o->SendCommand(address, rop, &ix, &v);
            }
            if (readIt && (status == 0 || status == 15))
                rec->SetFromDouble(static_cast<double>(v));
        }
    }
    else
    {
        if (rec->type == QMCParameter::TInt || rec->type == QMCParameter::TULong)
        {
            // The cast cuts off the fraction: 2.9 is sent as 2.
            long v = static_cast<long>(rec->AsDouble());
            if (index == -1)
                status = o->SendCommand(address, wop, &v, nullptr);
            else if (wop == kOpWriteAxisPair && index == 2 && (v & 0x8000))
            {
                // A value carrying bit 0x8000 belongs under index 4, which is used only above
                // firmware 0x460. Index 2 is set to zero in either case, so on older firmware that
                // zero is all that goes out.
                if (fw > 0x460)
                {
                    int ix = 4;
                    status = o->SendIndexedValue(address, kOpWriteAxisPair, &ix, &v, 0);
                }
                int ix = 2;
                long zero = 0;
                status = o->SendIndexedValue(address, kOpWriteAxisPair, &ix, &zero, 0);
            }
            else if (wop == kOpWriteParameter && index == 7000)
            {
                // Up to firmware 0x481 only values below 5 are sent. With 0x481 and a value of 5
                // nothing goes out and the status stays 0.
                if (fw > 0x481 || v < 5)
                    status = o->SendIndexedValue(address, wop, &index, &v, 0);
            }
            else if (wop == kOpWriteParameter && index == 534)
            {
                // The same firmware limit as for reading: 0x492 skips the write and reports 0,
                // 0x493 sends it.
                if (fw > 0x492)
                    status = o->SendIndexedValue(address, wop, &index, &v, 0);
            }
            else
                status = o->SendIndexedValue(address, wop, &index, &v, 0);
        }
        else if (rec->type == QMCParameter::TDouble)
        {
            double v = rec->AsDouble();
            // This record is kept as a double but written as a whole number, so 12.7 goes out as
            // 12. Reading still takes the double path.
            if (rec->number == 0x3233)
            {
                long whole = static_cast<long>(v);
                status = o->SendCommand(address, wop, &whole, nullptr);
            }
            else if (index == -1)
                status = o->SendDouble(address, wop, &v, nullptr);
            else
                status = o->SendIndexedDouble(address, wop, &index, &v);
        }
        // Holds back the next command for 100 ms after this opcode, whatever its status was.
        if (wop == kOpWriteSlowAxisValue)
            OOnline::WaitMilliseconds(100);
    }
    SetReportErrors(keptErrors);
    // A read that ended with 15 has already stored its value above, so it counts as success. A
    // write hands 15 back to the caller, which stops DownloadAxisParameters.
    if (read && status == 15)
        status = 0;
    return status;
}

// Moves the records of one group, or of all groups when group is -1. A read only runs the record
// loop. A write first stops the controller and opens the download, then sends the records, closes
// the download and waits for the handshake. Each step needs status 0 from the one before; the
// first other status is returned.
int PDCcKAchsenSteuern::DownloadAxisParameters(ODynQMCParameterPtrArray* set, signed char group, int address,
                                               int read)
{
    OOnline* o = online();
    if (!o || !set)
        return -1;
    const ControllerInfo info = o->Info();
    const int fw = info.Firmware();
    const bool newFirmware = fw > 0x3FF;
    const bool rackCheck = OnlineProjectModulesOfKind(3) > 0;

    const int keptErrors = GetReportErrors(), keptTimeouts = GetReportTimeouts();
    // TransferParameterRecord saves and restores the error setting itself; as it finds 0 here,
    // reports stay off between records.
    SetReportErrors(0);
    SetReportTimeouts(0);
    PollPause pause;
    // The lock is held until the function returns, so nobody else who takes it can slip a command
    // in between the records or into the handshake.
    pf::CsGuard line(o->LineLock());
    int status = 0;
    if (!read)
    {
        if (group == 0 || group == 1 || group == -1)
            CloseDebugWindowIfOpen();
        // The stop goes to address 1 whichever axis is being loaded; the begin and end commands
        // use the axis's own address.
        status = o->SendCommand(1, kOpStop, nullptr, nullptr);
        if (status == 0)
        {
            OOnline::WaitMilliseconds(100);
            long zero = 0;
            status = o->QueryValues(kOpWriteFCWord, &zero, nullptr, 0, 1, 1, 0);
        }
        if (status == 0)
            status = o->SendCommand(address, kOpBeginParameterDownload, nullptr, nullptr);
    }
    if (status == 0)
    {
        for (int i = 0; i < set->size() && status == 0; ++i)
        {
            QMCParameter* r = set->At(i);
            if (!r)
                continue;
            if (group != -1 && static_cast<signed char>(r->group) != group)
                continue;
            bool take = true;
            // Both opcodes together name the kind of record: 0x2E2F is read with 0x2E and written
            // with 0x2F. Kinds not tested below are transferred without a condition.
            const long pair = r->number & 0xFFFF;
            if (pair == 0x2E2F)
            {
                // Firmware up to 0x3FF takes no record of this kind, and these three indexes are
                // left out on any firmware, in both directions.
                if (!newFirmware || r->index == 7020 || r->index == 7030 || r->index == 7322)
                    take = false;
                else if (r->index >= 7000 && r->index <= 7003)
                    take = true;
                else if (r->index == 4130)
                {
                    // With firmware 0x463 or older the record is not transferred but set to
                    // 1000000, so the set still holds a defined value. This overwrites what it
                    // held, even on a download.
                    take = fw > 0x463;
                    if (!take)
                        r->SetFromDouble(1000000);
                }
                else if (r->index == 534)
                {
                    take = fw > 0x492;
                    if (!take)
                        r->SetFromDouble(0);
                }
                else
                    take = G_bPfControl && rackCheck;
            }
            else if (pair == 0x4A4B && set->kind == 0)
                take = info.axisClass[axis_position(address)] == 3 && fw >= 0x464;
            else if (pair == 0xE4E5 && set->kind == 0)
                take = fw >= 0x464;
            // A record left out keeps the status at 0, so the loop goes on and the caller sees no
            // error. For pair 0x4A4B in a set of kind 0, address 4 looks at axisClass[2], which
            // must be 3.
            if (take)
                status = TransferParameterRecord(r, address, read);
        }
    }
    if (!read && status == 0)
    {
        status = o->SendCommand(address, kOpEndParameterDownload, nullptr, nullptr);
        OOnline::WaitMilliseconds(100);
        if (status == 0 && fw >= 0x300)
        {
            // The handshake has two halves. First the word is driven to 0, in up to ten rounds of
            // writing 0, waiting 100 ms and reading back. Only then is the handshake command sent
            // without data and the word polled for the answer. Without the zero first, a 0xFFFF
            // left from before could pass for the new answer.
            unsigned long hs = 1;
            bool zeroSeen = false;
            for (int round = 0; round < 10; ++round)
            {
                long zero = 0;
                status = o->SendCommand(address, kOpAxisHandshake, &zero, nullptr);
                if (status != 0)
                    break;
                OOnline::WaitMilliseconds(100);
                status = o->QueryValues(kOpAxisHandshakeWord, nullptr, &hs, 1, address, 1, 0);
                if (status != 0)
                    break;
                if (hs == 0)
                {
                    zeroSeen = true;
                    break;
                }
            }
            // Ten rounds without a zero become status 1, because each command by itself succeeded
            // and would otherwise report 0.
            if (status == 0 && !zeroSeen)
                status = 1;
            if (status == 0)
            {
                status = o->SendCommand(address, kOpAxisHandshake, nullptr, nullptr);
                OOnline::WaitMilliseconds(100);
                const std::uint32_t since = pf::tick_count();
                while (status == 0 && !pf::ticks_passed(since, 2000))
                {
                    status = o->QueryValues(kOpAxisHandshakeWord, nullptr, &hs, 1, address, 1, 0);
                    // The low word must be 0xFFFF and bit 31 clear; bits 16 to 30 are ignored.
                    // 0x0001FFFF ends the wait, 0x8000FFFF does not.
                    if ((hs & 0x8000FFFFUL) == 0xFFFF)
                        break;
                }
            }
        }
    }
    SetReportErrors(keptErrors);
    SetReportTimeouts(keptTimeouts);
    return status;
}

// ---- the connection's wrappers ------------------------------------------------------------------------

namespace
{
// Boxes of the transfer go over the busy window while it is shown.
struct BusyOwner
{
    OOnline* o;
    explicit BusyOwner(OOnline* on) : o(on)
    {
        if (o->Domain() && o->BusyWindow())
            o->Domain()->SetOwnerWindow(o->BusyWindow()->Window());
    }
    // Clears the owner rather than restoring an earlier one, so these objects must not be nested:
    // the inner one would end the outer one's setting.
    ~BusyOwner()
    {
        if (o->Domain() && o->BusyWindow())
            o->Domain()->SetOwnerWindow(nullptr);
    }
};
} // namespace

int OOnline::DownloadAxisParameters(ODynQMCParameterPtrArray* set, signed char group, int address, int read)
{
    // Offline nothing is sent; the callers take 0 as success, so say -1.
    if (!Domain() || !m_online || !m_driverLoaded)
        return -1;
    // A named local, so it lives until the call below has returned and covers the whole transfer.
    // An unnamed temporary would be gone at the end of this line.
    BusyOwner owner(this);
    return Domain()->DownloadAxisParameters(set, group, address, read);
}

// Passes the domain's status through unchanged; without a domain the result is -1, as in the
// function above.
int OOnline::TransferParameterRecord(QMCParameter* record, int address, int read)
{
    if (!Domain())
        return -1;
    BusyOwner owner(this);
    return Domain()->TransferParameterRecord(record, address, read);
}
