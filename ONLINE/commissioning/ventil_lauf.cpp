/*
 * Drives the valve of one axis through its set voltage and keeps the state of the test. Start
 * reads the axis, asks the warning and leaves the set voltage at 5.00 V. Step changes it at once,
 * while Hold only notes a direction that Tick carries out after reading position and errors.
 * iStatus links the calls: -1 stops the rest of a command sequence, and Tick ends the test on
 * anything but 0. When the controller raises an error against the valve commands, m_channel adds
 * direct voltage writes. Finish sends the stop, and Close repeats it while something is still
 * open.
 */
#include "ONLINE/commissioning/ventil_lauf.h"

#include <cstdio>

#include "ONLINE/commissioning/comm_opcodes.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"

using namespace comm;

namespace
{
constexpr int kStatusNotPossible = 4;
constexpr unsigned long kTolerableError = 0x209004;
constexpr double kRest = 5.0;
constexpr double kMovementLimit = 2.0;
constexpr int kFollowTicks = 10;
constexpr long kRecordReady = 0, kRecordOutputs = 13, kRecordEnable = 12;
constexpr unsigned long kBitReady = 0x200, kBitOutputs = 0x1, kBitEnable = 0x200;
constexpr long kVariableRange = 5404;
constexpr unsigned long kBitSingleRange = 0x2000000;
constexpr int kStatusErrorPending = 15;
constexpr int kValveContext = 724;

// The numbers of the two valve writes by axis; Z and U sit on the slave unit.
struct ValveChannel
{
    long plain, voltage, second;
    int address, unit;
};
// The row is the axis's bit number. Z and U repeat the numbers of X and Y and differ only in
// address and unit, so a write needs the address as well to reach the right axis.
constexpr ValveChannel kChannels[4] = {
    {50028201, 500387, 600, 1, 0},
    {50828201, 508387, 608, 1, 0},
    {50028201, 500387, 600, 0x0A, 1},
    {50828201, 508387, 608, 0x0A, 1},
};
} // namespace

KVentilLauf::KVentilLauf(OOnline* online, int axisIndex, bool testMode, bool valveControl)
    : iAchse(1 << (axisIndex & 3)), m_on(online), m_wait(&OOnline::WaitMilliseconds), m_testMode(testMode),
      m_valveControl(valveControl)
{
}

KVentilLauf::~KVentilLauf()
{
    Close();
}

// The message is noted in m_message even when no callback is set; the answer is then 8 and nothing
// is shown.
int KVentilLauf::ask(const char* id)
{
    m_message = id;
    return m_ask ? m_ask(id) : 8;
}

void KVentilLauf::say(const char* id)
{
    ask(id);
}

std::string KVentilLauf::SetValueText() const
{
    // Two decimals are shown, so 4.996 reads as 5.00 although m_set is not quite at rest.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%1.2lf  V", m_set);
    return buf;
}

void KVentilLauf::read_start_values()
{
    // Only -1 breaks the chain; any other status is overwritten by the next command. Start
    // therefore sees the answer to kOpValveStart, or -1 if a command before it failed.
    if (iStatus != -1)
        iStatus = m_on->SendDouble(iAchse, kOpJogStop, nullptr, nullptr);
    if (iStatus != -1)
        iStatus = m_on->SendDouble(iAchse, kOpReadStroke, nullptr, &m_hub);
    if (iStatus != -1)
        iStatus = m_on->SendDouble(iAchse, kOpReadOffset, nullptr, &m_offset);
    if (iStatus != -1)
        iStatus = m_on->SendDouble(iAchse, kOpReadGain, nullptr, &m_gain);
    if (iStatus != -1)
        iStatus = m_on->SendDouble(iAchse, kOpValveStart, nullptr, nullptr);
}

bool KVentilLauf::Start()
{
    m_finished = false;
    m_channel = false;
    // From here on Close has something to finish, even if the start stops halfway.
    m_started = true;
    read_start_values();
    // The valve start was refused, so the run ends without a message and before the warning is
    // asked.
    if (iStatus == kStatusNotPossible)
    {
        iStatus = -1;
        Finish(false);
        return false;
    }
    for (;;)
    {
        // The warning comes back as long as kOpValveStep answers kStatusNotPossible. In test mode
        // the outputs are switched on before that command goes out, and cancelling runs through
        // Finish(true), which switches them off again.
        const int answer = ask(m_testMode ? "MX_W_011" : "MX_W_010");
        if (m_testMode && answer != kAnswerCancel)
            set_test_outputs(true);
        if (answer == kAnswerCancel)
        {
            iStatus = -1;
            Finish(true);
            return false;
        }
        if (iStatus != -1)
            iStatus = m_on->SendDouble(iAchse, kOpValveStep, nullptr, nullptr);
        if (iStatus != kStatusNotPossible)
            break;
    }
    m_message.clear();
    if (iStatus != -1)
    {
        // The preset 1, the slide, stays if the answer does not fill it in.
        long kind = 1;
        iStatus = m_on->SendCommand(iAchse, kOpAxisKind, nullptr, &kind);
        m_kind = static_cast<int>(kind);
    }
    // The stroke is kept in 10 .. 9999.99, because the picture divides by it and by the length
    // made from it.
    if (m_hub < 10.0)
        m_hub = 10.0;
    if (m_hub > 9999.99)
        m_hub = 9999.99;
    m_length = m_hub;
    ControllerInfo info{};
    m_on->GetControllerInfo(&info);
    // Finds the bit number: iAchse = 4 gives 2. The bound keeps the index at 3 or below whatever
    // iAchse holds.
    int i = 0;
    while ((1 << i) != iAchse && i < 3)
        ++i;
    if (info.axisClass[i] == 3)
    {
        unsigned long reply = 0;
        long var = kVariableRange;
        if (iStatus != -1)
            m_on->QueryValues(kOpReadParameter, &var, &reply, 1, iAchse, 0, 0);
        // Without the bit the displayed length is twice the stroke, 200 for 100. A query that was
        // not sent leaves reply at 0 and so doubles it as well.
        if (!(reply & kBitSingleRange))
            m_length = 2 * m_hub;
    }
    // Direction 0 matches neither way, so the first step goes through new_direction.
    m_set = kRest;
    m_direction = 0;
    m_ticks = 0;
    m_firstTick = true;
    return iStatus != -1;
}

// Only what was read can be written back: an output record whose read failed stays untouched.
int KVentilLauf::set_test_outputs(bool on)
{
    // A record goes with the bit at the same index, and only that bit changes: 0x4 with bit 0x1
    // becomes 0x5 when switched on and 0x4 again when switched off.
    const long records[3] = {kRecordReady, kRecordOutputs, kRecordEnable};
    const unsigned long bits[3] = {kBitReady, kBitOutputs, kBitEnable};
    unsigned long value[3] = {0, 0, 0};
    bool read[3] = {false, false, false};
    int st = 0;
    // raw statuses: a read the link followed up itself still delivered no record
    const int kept = m_on->GetReportErrors();
    m_on->SetReportErrors(0);
    // Reading stops at -1, yet the records already read are still written below.
    for (int k = 0; k < 3 && st != -1; ++k)
    {
        long n = records[k];
        st = m_on->QueryValues(kOpReadIoRecord, &n, &value[k], 1, 1, 0, 0);
        read[k] = st == 0;
    }
    m_on->SetReportErrors(kept);
    for (int k = 0; k < 3; ++k)
    {
        if (!read[k])
            continue;
        int index = static_cast<int>(records[k]);
        long v = static_cast<long>(on ? (value[k] | bits[k]) : (value[k] & ~bits[k]));
        st = m_on->SendIndexedValue(1, kOpWriteIoRecord, &index, &v, 1);
        if (st == -1)
            break;
    }
    // The outputs count as on even if a write failed, so that Finish tries to clear them. They
    // count as off only after all three records were read and the last write answered 0; until
    // then Close runs Finish again.
    if (on)
        m_outputsOn = true;
    else if (st == 0 && read[0] && read[1] && read[2])
        m_outputsOn = false;
    return st;
}

void KVentilLauf::Finish(bool withMessage)
{
    // Both commands go out whatever iStatus says, because a failed test has to stop the axes too.
    // If either was lost, m_finishPending makes the next Close send them again.
    const int a = m_on->SendCommand(1, kOpStopAll, nullptr, nullptr);
    const int b = m_on->SendCommand(iAchse, kOpValveFinish, nullptr, nullptr);
    // -1: no answer; 1: not sent while a box was open. Any other status was carried out.
    auto lost = [](int st) { return st == -1 || st == 1; };
    m_finishPending = lost(a) || lost(b);
    m_wait(100);
    if (withMessage)
        say(m_testMode ? "MX_I_049" : "MX_I_045");
    // A finish with message in test mode clears the outputs even when m_outputsOn is false; a
    // silent one does so only when it is set.
    if ((withMessage && m_testMode) || m_outputsOn)
        set_test_outputs(false);
    m_finished = true;
    m_up = m_down = false;
}

void KVentilLauf::Close()
{
    // A run that was not started sends nothing. A finished one sends again only while a stop was
    // lost or the outputs are still on, so the dialog and the destructor can both call this.
    if (!m_started)
        return;
    if (!m_finished || m_finishPending || m_outputsOn)
    {
        const bool msg = false;
        Finish(msg);
    }
}

bool KVentilLauf::IsStepAllowed() const
{
    // The limits themselves lie outside: at exactly 6.5 this says no unless m_valveControl is set.
    // Step adds the way back towards rest on its own.
    return (m_set > 3.5 && m_set < 6.5) || m_valveControl;
}

void KVentilLauf::new_direction(int dir, double saved)
{
    // A change of direction first takes the voltage back to rest: from 5.40 V the first step down
    // gives 5.00 V, and only the next one goes below.
    if (iStatus != -1)
        iStatus = m_on->SendDouble(iAchse, kOpValveStep, nullptr, nullptr);
    if (iStatus == kStatusNotPossible)
    {
        // After a refusal m_direction stays as it was, so the next try in this direction comes
        // through here again. The holds are dropped, or the following tick would repeat the
        // refused command.
        m_on->RepeatLastCommand(nullptr);
        m_set = saved;
        m_up = m_down = false;
        return;
    }
    if (m_channel)
        channel_write(kRest);
    m_direction = dir;
    m_set = kRest;
    m_ticks = 0;
}

void KVentilLauf::step_same(int dir, double saved, bool holding)
{
    // One step sends the command twice, and the voltage of the second answer counts. A voltage of
    // 0.0 while holding is treated like a refusal: the saved value comes back and the hold ends.
    const int op = dir < 0 ? kOpValveUp : kOpValveDown;
    if (iStatus != -1)
        iStatus = m_on->SendDouble(iAchse, op, nullptr, &m_set);
    if (iStatus != -1)
        iStatus = m_on->SendDouble(iAchse, op, nullptr, &m_set);
    if (iStatus == kStatusNotPossible || (holding && m_set == 0.0))
    {
        m_on->RepeatLastCommand(nullptr);
        m_set = saved;
        m_up = m_down = false;
    }
    if (m_channel)
    {
        // For the direct write the change is worked out here: 5.10 V becomes 5.12 V going up.
        // After a refusal m_set was already put back, so the change starts from the old voltage.
        m_set += dir < 0 ? 0.02 : -0.02;
        channel_write(m_set);
    }
}

void KVentilLauf::channel_on()
{
    int i = 0;
    while ((1 << i) != iAchse && i < 3)
        ++i;
    const ValveChannel& c = kChannels[i];
    // Steps are now also written directly, until a tick finds no pending error or a new start
    // clears the flag.
    m_channel = true;
    m_channelA = c.plain;
    m_channelB = c.voltage;
    m_channelC = c.second;
    m_channelAddress = c.address;
    if (m_on->Domain())
        m_on->Domain()->WriteFCWord(c.unit);
}

// The plain write opens the valve's channel, the second one carries the voltage.
void KVentilLauf::channel_write(double volts)
{
    if (iStatus != -1)
        iStatus =
            m_on->SendPairWithFactor(m_channelAddress, kOpValveChannel, &m_channelA, &m_channelC, 0.0, 0);
    if (iStatus != -1)
        iStatus =
            m_on->SendPairWithFactor(m_channelAddress, kOpValveChannel, &m_channelB, &m_channelC, volts, 1);
}

// After the direct writes the refused command's error is cleared, so the test goes on.
void KVentilLauf::channel_reset()
{
    // Without a domain the error cannot be cleared, and the -1 then ends the test.
    if (iStatus != -1 && m_channel)
        iStatus = m_on->Domain() ? m_on->Domain()->ResetAfterError() : -1;
}

// An error pending at the tick's read: one the controller raised against the valve commands
// lets the test write the voltage directly; any other ends the test.
void KVentilLauf::pending_error()
{
    // With a button still held, channel_reset at the end of the tick can replace this status. With
    // none held it stays, and Tick ends the test on it.
    iStatus = kStatusErrorPending;
    if (m_channel)
        return;
    if (!m_on->Domain())
    {
        iStatus = -1;
        return;
    }
    if (m_on->Domain()->ReadPendingError(nullptr, kValveContext, 1) != 0)
    {
        channel_on();
        return;
    }
    // the error was shown by the link; reset it so the finish can switch the test outputs off
    m_on->Domain()->ResetAfterError();
    m_on->SetReportErrors(1);
    m_on->SendDouble(iAchse, kOpActualPosition, nullptr, &m_position);
    iStatus = -1;
}

void KVentilLauf::Step(bool up)
{
    if (m_finished)
        return;
    // Outside the window only a step towards rest passes: at 6.60 V down is allowed and up is not,
    // unless m_valveControl is set.
    const bool allowed = IsStepAllowed() || (m_set < kRest && up) || (m_set > kRest && !up);
    if (!allowed)
        return;
    const double saved = m_set;
    const int dir = up ? -1 : 1;
    if (m_direction != dir)
        new_direction(dir, saved);
    else
        step_same(dir, saved, false);
    channel_reset();
}

void KVentilLauf::Hold(bool up, bool on)
{
    if (!on)
    {
        m_up = m_down = false;
        return;
    }
    (up ? m_up : m_down) = true;
    // Movement is measured from where the axis stood at the press, unless Tick still lets the
    // reference follow.
    m_reference = m_position;
}

bool KVentilLauf::Tick()
{
    if (m_finished)
        return false;
    const double saved = m_set;
    m_on->SetReportErrors(1);
    if (iStatus != -1)
    {
        double pos = 0;
        iStatus = m_on->SendDouble(iAchse, kOpActualPosition, nullptr, &pos);
        // The reading is turned round to count from the other end of the stroke: stroke 100,
        // reading 30 and offset 5 give 65.
        m_position = m_hub - (pos + m_offset);
        if (iStatus != -1)
        {
            unsigned long err = 0;
            const int st = m_on->QueryValues(kOpPendingError, nullptr, &err, 1, 1, 1, 0);
            // No answer ends the test, and a pending error other than the tolerable one goes to
            // pending_error. An error left after that is reset, and ends the test unless it is the
            // tolerable one. An answer of 0 without an error ends direct writing. Status 1 changes
            // nothing, as the query was not sent.
            if (st == -1)
                iStatus = -1;
            else if (st == kStatusErrorPending && err != kTolerableError)
                pending_error();
            else if (err != 0 && st != 1)
            {
                if (m_on->Domain())
                    m_on->Domain()->ResetAfterError();
                if (err != kTolerableError)
                {
                    if (m_on->Domain())
                        m_on->Domain()->ShowControllerError(err, nullptr);
                    Finish(false);
                    return false;
                }
            }
            else if (st == 0)
                m_channel = false;
        }
    }
    // A held direction gets one step per tick. If both are noted, up goes first, and a refusal
    // there clears both, so down is skipped.
    for (int dir : {-1, 1})
    {
        const bool held = dir < 0 ? m_up : m_down;
        if (iStatus == -1 || !held)
            continue;
        if (m_direction != dir)
            new_direction(dir, saved);
        else if (IsStepAllowed())
            step_same(dir, saved, true);
    }
    // For the first ten ticks after a start or a turn the reference follows the axis, so movement
    // in that time does not count. It also follows while no direction is set.
    if (m_ticks++ < kFollowTicks || m_direction == 0)
        m_reference = m_position;
    // The signs let only movement one way count. With gain 1 and direction 1, a reference of 50
    // and a position of 47.9 give 2.1 and trip the check, while a move to 52.1 gives -2.1 and does
    // not.
    if ((m_reference - m_position) * m_gain * m_direction > kMovementLimit)
    {
        m_direction = 0;
        m_up = m_down = false;
        m_set = kRest;
        m_ticks = 0;
        // Sent before the message, so the valve does not keep its voltage while the box is open.
        // With m_direction at 0 the next step starts again through new_direction.
        m_on->SendDouble(iAchse, kOpValveStep, nullptr, nullptr);
        say("MX_I_096");
    }
    if (m_up || m_down)
        channel_reset();
    if (iStatus != 0)
    {
        // a failed tick ends the test, and the valve goes back to rest with it
        Finish(false);
        return false;
    }
    m_firstTick = false;
    return true;
}
