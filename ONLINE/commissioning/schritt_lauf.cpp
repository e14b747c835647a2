/*
 * Sends the stepper commands for the axis mask in iAchse and keeps their outcome in iStatus, where
 * -1 means the link failed. The reads, runs and StopRun send nothing after such a failure, so a
 * caller can chain them and test once; ReferenceMode asks regardless. JogStart and JogStop form a
 * pair around the link's report settings, which JogStart saves and switches off and JogStop
 * restores.
 */
#include "ONLINE/commissioning/schritt_lauf.h"

#include "ONLINE/commissioning/comm_opcodes.h"
#include "ONLINE/commissioning/teach_lauf.h"
#include "ONLINE/link/oonline.h"

using namespace comm;

namespace
{
constexpr long kReferenceModeIndex = 3;
constexpr long kSwitchRecordBase = 18;
constexpr unsigned kStepGap = 20;
constexpr long kStillMoving = 2;
} // namespace

KSchrittLauf::KSchrittLauf(OOnline* online) : m_on(online) {}

// An axis of class 3 off the axis interface is offered with firmware 0x482 but not with 0x481; a
// stepper axis is offered with either.
std::array<bool, 4> KSchrittLauf::OfferedAxes(const ControllerInfo& info)
{
    std::array<bool, 4> a{};
    for (int i = 0; i < 4; ++i)
        a[static_cast<std::size_t>(i)] =
            info.axisOnStepper[i] != 0 ||
            (info.axisClass[i] == 3 && info.Firmware() >= 0x482 && info.axisOnAxisInterface[i] == 0);
    return a;
}

bool KSchrittLauf::EmergencyRunAllowed(const ControllerInfo& info, int axisIndex)
{
    // The mask keeps the index within the four axes: 5 reads entry 1.
    return info.axisOnAxisInterface[axisIndex & 3] == 0;
}

int KSchrittLauf::ReferenceMode()
{
    long index = kReferenceModeIndex, mode = -1;
    const int st = m_on->SendCommand(iAchse, kOpReadAxisValue, &index, &mode);
    // A failed read is told only by the returned -1 and leaves iStatus alone, so it does not block
    // later commands.
    if (st != -1)
        iStatus = st;
    return st == 0 ? static_cast<int>(mode) : -1;
}

bool KSchrittLauf::ReadSwitches(Switches& s)
{
    if (iStatus == -1)
        return false;
    // The four axes have consecutive records: axis index 2 reads record 20.
    long record = kSwitchRecordBase + teach::AxisIndex(iAchse);
    unsigned long bits = 0;
    iStatus = m_on->QueryValues(kOpReadIoRecord, &record, &bits, 1, 1, 0, 0);
    if (iStatus == -1)
        return false;
    // One bit per input: 0x5 means positive limit and reference are on.
    s.positiveLimit = bits & 0x1;
    s.negativeLimit = bits & 0x2;
    s.reference = bits & 0x4;
    s.servoReady = bits & 0x8;
    return true;
}

bool KSchrittLauf::ReadPosition(double& position)
{
    if (iStatus == -1)
        return false;
    iStatus = m_on->SendDouble(iAchse, kOpActualPosition, nullptr, &position);
    return iStatus != -1;
}

int KSchrittLauf::StartRun(Run run, bool confirmed)
{
    if (iStatus == -1)
        return iStatus;
    if (run == kReferenceRun)
        iStatus = m_on->SendCommand(iAchse, kOpReferenceRun, nullptr, nullptr);
    else if (confirmed)
    {
        long zero = 0;
        iStatus = m_on->SendCommand(iAchse, kOpStepperRun, &zero, nullptr);
    }
    return iStatus;
}

bool KSchrittLauf::RunEnded()
{
    if (iStatus == -1)
        return false;
    unsigned long word = 0;
    iStatus = m_on->QueryValues(kOpAxisStatusWord, nullptr, &word, 1, iAchse, 1, 0);
    // Both bits must be set; one alone does not end the run.
    return iStatus != -1 && (word & kRunEnded) == kRunEnded;
}

int KSchrittLauf::StopRun()
{
    if (iStatus != -1)
        iStatus = m_on->SendCommand(iAchse, kOpJogStop, nullptr, nullptr);
    return iStatus;
}

void KSchrittLauf::JogStart(bool forward)
{
    // Saved only on the first start. A second start without a stop would otherwise save the zeros
    // set below, and JogStop would leave the reports off.
    if (!m_jogging)
    {
        m_keptErrors = m_on->GetReportErrors();
        m_keptTimeouts = m_on->GetReportTimeouts();
    }
    m_jogging = true;
    m_on->SetReportErrors(0);
    m_on->SetReportTimeouts(0);
    ControllerInfo info{};
    m_on->GetControllerInfo(&info);
    if (iStatus == 0)
        iStatus = m_on->SendCommand(iAchse, kOpJogStop, nullptr, nullptr);
    OOnline::WaitMilliseconds(kStepGap);
    if (info.Firmware() >= 0x470)
    {
        long reply = 0;
        // The stop is repeated, with a pause each time, while the controller answers 2, so the new
        // direction is sent only to an axis that has come to rest. A nonzero status also ends the
        // loop and suppresses the start.
        do
        {
            long zero = 0;
            iStatus = m_on->SendCommand(iAchse, kOpJogStop, &zero, &reply);
            OOnline::WaitMilliseconds(kStepGap);
        } while (iStatus == 0 && reply == kStillMoving);
    }
    long mode = forward ? 1 : 2;
    if (iStatus == 0)
        iStatus = m_on->SendCommand(iAchse, kOpStepperRun, &mode, nullptr);
    OOnline::WaitMilliseconds(kStepGap);
}

void KSchrittLauf::JogStop()
{
    if (iStatus == 0)
        iStatus = m_on->SendCommand(iAchse, kOpJogStop, nullptr, nullptr);
    // The reports come back even when the stop was not sent, so a failed jog does not leave the
    // link silent.
    if (m_jogging)
    {
        m_on->SetReportErrors(m_keptErrors);
        m_on->SetReportTimeouts(m_keptTimeouts);
    }
    m_jogging = false;
}
