/*
 * Leads an axis through first point, second point and length, with the position in that sequence
 * kept in m_step. A value that fails its check returns a message and leaves the step unchanged; an
 * accepted one is sent if iStatus is 0 and the step moves on even when the transaction fails, so
 * callers look at iStatus as well as at the text. ReadCalibration comes first, as it loads the
 * stroke for the checks and resets the step.
 */
#include "ONLINE/commissioning/kalib_lauf.h"

#include <cmath>
#include <cstdio>

#include "ONLINE/commissioning/comm_opcodes.h"
#include "ONLINE/commissioning/comm_steps.h"
#include "ONLINE/commissioning/teach_lauf.h"
#include "ONLINE/link/oonline.h"

using namespace comm;

namespace
{
constexpr double kMinDistance = 10.0;
constexpr double kLengthTolerance = 0.1; // 10 % of the points' distance
} // namespace

KKalibLauf::KKalibLauf(OOnline* online) : m_on(online) {}

int KKalibLauf::firmware() const
{
    ControllerInfo info{};
    m_on->GetControllerInfo(&info);
    return info.Firmware();
}

int KKalibLauf::ReadCalibration()
{
    ControllerInfo info{};
    m_on->GetControllerInfo(&info);
    m_on->SetReportErrors(1);
    if (iStatus == 0)
        iStatus = m_on->SendDouble(iAchse, kOpJogStop, nullptr, nullptr);
    // The mode exists from firmware 0x482 on and is sent to axis 1, whichever axis is being
    // calibrated; Leave switches it off under the same condition.
    if (iStatus == 0 && info.Firmware() >= 0x482)
    {
        long on = 1;
        iStatus = m_on->SendCommand(1, kOpOnlineDialogMode, &on, nullptr);
    }
    // Read in this order until one fails; the members after it keep their former values.
    for (auto [op, target] : {std::pair{kOpReadFirstPoint, &m_p1}, std::pair{kOpReadSecondPoint, &m_p2},
                              std::pair{kOpReadLength, &m_length}, std::pair{kOpActualPosition, &m_position},
                              std::pair{kOpReadStroke, &m_hub}})
        if (iStatus == 0)
            iStatus = m_on->SendDouble(iAchse, op, nullptr, target);
    const int i = teach::AxisIndex(iAchse);
    if (iStatus == 0 && info.axisClass[i] != 3)
    {
        double v = 0.1;
        iStatus = m_on->SendDouble(iAchse, kOpPrepareAxis, &v, nullptr);
    }
    long kind = 1;
    // A failed query of the kind does not spoil iStatus: the axis then counts as linear and is
    // shown in mm.
    if (iStatus == 0 && m_on->SendCommand(iAchse, kOpAxisKind, nullptr, &kind) != 0)
        kind = 1;
    m_rotary = kind == 2;
    m_step = kFirstPoint;
    return iStatus;
}

int KKalibLauf::ReadPosition()
{
    if (iStatus == 0)
        iStatus = m_on->SendDouble(iAchse, kOpActualPosition, nullptr, &m_position);
    return iStatus;
}

std::string KKalibLauf::PositionText() const
{
    char buf[48];
    // The dialog cuts off the letter and two blanks and parses the rest, so this format and its
    // kAxisPrefix must change together.
    std::snprintf(buf, sizeof buf, "%c  %1.2f %s", teach::AxisLetter(teach::AxisIndex(iAchse)), m_position,
                  Unit());
    return buf;
}

bool KKalibLauf::inside_stroke(double p) const
{
    // Leaves half a percent free at both ends: with a stroke of 200 the point must lie strictly
    // between 1 and 199.
    return p > 0.005 * m_hub && p < 0.995 * m_hub;
}

double KKalibLauf::ProposedLength() const
{
    return std::fabs(m_p1 - m_p2);
}

std::string KKalibLauf::take_point(double position, double& point, int opcode, Step next)
{
    point = position;
    // The command carries no position, so the controller is told only that a point is taken; the
    // value kept here serves the checks and the proposed length.
    if (iStatus == 0)
        iStatus = m_on->SendDouble(iAchse, opcode, nullptr, nullptr);
    m_step = next;
    return "";
}

std::string KKalibLauf::TakeFirstPoint(double position)
{
    if (!inside_stroke(position))
        return "MX_I_083";
    return take_point(position, m_p1, kOpTakeFirstPoint, kSecondPoint);
}

std::string KKalibLauf::TakeSecondPoint(double position)
{
    if (!inside_stroke(position))
        return "MX_I_083";
    // With the first point at 50, a second at 58 is refused and one at 60 is accepted.
    if (std::fabs(m_p1 - position) < kMinDistance)
        return "MX_I_081";
    return take_point(position, m_p2, kOpTakeSecondPoint, kLength);
}

std::string KKalibLauf::StoreLength(double length)
{
    const double d = ProposedLength();
    // Points 100 apart allow lengths from 90 to 110. The minimum below still matters: 9.5 for
    // points 10 apart passes here and fails there.
    if (length < (1.0 - kLengthTolerance) * d || length > (1.0 + kLengthTolerance) * d)
        return "MX_I_082";
    if (length < kMinDistance)
        return "MX_I_081";
    m_length = length;
    if (iStatus == 0)
        iStatus = m_on->SendDouble(iAchse, kOpStoreLength, &m_length, nullptr);
    // The length has to be stored before the controller is told to compute with it; if storing
    // fails, the calibration is not started.
    if (iStatus == 0)
        iStatus = m_on->SendDouble(iAchse, kOpCalibrate, nullptr, nullptr);
    m_step = kFirstPoint;
    // Success has a text of its own, while a failed transaction returns "" and shows in iStatus
    // alone.
    return iStatus == 0 ? "MX_I_097" : "";
}

int KKalibLauf::StepJog(bool forward)
{
    iStatus = comm::StepAfterStandstill(m_on, iAchse, forward, iStatus);
    return iStatus;
}

int KKalibLauf::Leave()
{
    if (iStatus == 0 && firmware() >= 0x482)
    {
        long off = 0;
        iStatus = m_on->SendCommand(1, kOpOnlineDialogMode, &off, nullptr);
    }
    return iStatus;
}
