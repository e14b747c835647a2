/*
 * Turns axis readings into coordinate texts and back, and enters them in a position list row or a
 * controller position register. The SendCommand and SendDouble calls run only while iStatus is 0,
 * so the first failure ends a chain. iAchse names the axis by its bit; AxisIndex makes it the
 * index of the arrays. A reading fills m_actual, ActualText subtracts m_zero from it, and
 * AbsoluteFromTexts adds m_labelZero back, which keeps a label right after the zero has changed.
 */
#include "ONLINE/commissioning/teach_lauf.h"

#include <cstdio>
#include <cstdlib>

#include "DINPROG/poslist.h"
#include "DINPROG/poslistwnd.h"
#include "ONLINE/commissioning/comm_opcodes.h"
#include "ONLINE/commissioning/comm_steps.h"
#include "ONLINE/link/oonline.h"

using namespace comm;

namespace teach
{
int AxisIndex(int bit)
{
    switch (bit)
    {
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return 0;
    }
}

bool IsSet(double v)
{
    // A range rather than a comparison with kNotSet: 65536 lies outside it, and NaN fails both
    // tests and counts as not set too.
    return v <= 65535.0 && v >= -65535.0;
}

std::string CoordText(int index, double value)
{
    // The letter stands at index 2, the number after it. CoordValue and LiveText cut at these
    // places, so a new format must change them too.
    char buf[64];
    if (IsSet(value))
        std::snprintf(buf, sizeof buf, " &%c  %2.2f", AxisLetter(index), value);
    else
        std::snprintf(buf, sizeof buf, " &%c  -", AxisLetter(index));
    return buf;
}

double CoordValue(const std::string& text)
{
    // " &X  -" has six characters; " &X  -5.00" has ten, so a negative number is not taken for the
    // dash.
    if (text.size() == 6 && text[5] == '-')
        return kNotSet;
    if (text.size() < 4)
        return kNotSet;
    return std::atof(text.c_str() + 3);
}

std::string LiveText(const std::string& coordText)
{
    return " " + (coordText.size() > 2 ? coordText.substr(2) : std::string());
}
} // namespace teach

using namespace teach;

KTeachLauf::KTeachLauf(OOnline* online) : m_on(online) {}

std::array<bool, 4> KTeachLauf::OfferedAxes(const ControllerInfo& info)
{
    std::array<bool, 4> a{};
    for (int i = 0; i < 4; ++i)
    {
        const bool pneumatic =
            info.axisOnAxisInterface[i] != 0 && !(info.axisClass[i] == 3 && info.Firmware() < 0x482);
        a[static_cast<std::size_t>(i)] = pneumatic || info.axisOnStepper[i] != 0;
    }
    return a;
}

bool KTeachLauf::PrepareAxis()
{
    const int i = AxisIndex(iAchse);
    if (iStatus == 0)
        iStatus = m_on->SendCommand(iAchse, kOpJogStop, nullptr, nullptr);
    double unused = 0;
    if (iStatus == 0)
        iStatus = m_on->SendDouble(iAchse, kOpChooseAxis, nullptr, &unused);
    ControllerInfo info{};
    m_on->GetControllerInfo(&info);
    if (iStatus == 0 && info.axisOnAxisInterface[i] && info.axisClass[i] != 3)
    {
        double v = 0.1;
        iStatus = m_on->SendDouble(iAchse, kOpPrepareAxis, &v, nullptr);
    }
    return iStatus == 0;
}

bool KTeachLauf::ReadActualPosition(bool intoLabel)
{
    const int i = AxisIndex(iAchse);
    double pos = 0;
    if (iStatus == 0)
        iStatus = m_on->SendDouble(iAchse, kOpActualPosition, nullptr, &pos);
    // A reading beyond the limit is no position: it is refused, not replaced by another value.
    m_valid = iStatus == 0 && pos >= -kReadingLimit && pos <= kReadingLimit;
    if (m_valid)
    {
        m_actual[static_cast<std::size_t>(i)] = pos;
        // Keeps the zero the label is shown against. With zero 100 and position 112.5 the label
        // reads 12.50, and entering gives 112.5 even after the relative display is off.
        if (intoLabel)
            m_labelZero[static_cast<std::size_t>(i)] = m_zero[static_cast<std::size_t>(i)];
    }
    return m_valid;
}

std::string KTeachLauf::ActualText() const
{
    const int i = AxisIndex(iAchse);
    if (!m_valid)
        return CoordText(i, kNotSet);
    return CoordText(i, m_actual[static_cast<std::size_t>(i)] - m_zero[static_cast<std::size_t>(i)]);
}

bool KTeachLauf::TakeReading(std::array<std::string, 4>& texts)
{
    if (!ReadActualPosition(true))
        return false;
    texts[static_cast<std::size_t>(AxisIndex(iAchse))] = ActualText();
    return true;
}

bool KTeachLauf::StepJog(bool forward)
{
    iStatus = comm::StepAfterStandstill(m_on, iAchse, forward, iStatus);
    // A reading beyond the limit leaves iStatus at 0, so the step still returns true; ReadingValid
    // tells the difference. The label's zero stays untouched.
    ReadActualPosition(false);
    return iStatus == 0;
}

void KTeachLauf::SetRelative(bool on)
{
    m_relative = on;
    m_zero = on ? m_actual : std::array<double, 4>{};
}

std::array<double, 4> KTeachLauf::AbsoluteFromTexts(const std::array<std::string, 4>& texts) const
{
    std::array<double, 4> v{};
    for (std::size_t i = 0; i < 4; ++i)
    {
        v[i] = CoordValue(texts[i]);
        // An unset value must not be shifted: 65536 with a zero of -1000 would become 64536 and
        // pass as a real coordinate.
        if (IsSet(v[i]))
            v[i] += m_labelZero[i];
    }
    return v;
}

int KTeachLauf::EnterIntoList(PDCcKPositionsListe* list, const std::string& name,
                              const std::array<std::string, 4>& texts, PositionsSatz* stored)
{
    if (!list || name.empty())
        return 0;
    // Starting from the list's own record keeps its other fields; an empty name in it means there
    // is no such row.
    PositionsSatz rec = list->GetPosition(-1, GwString(name.c_str()));
    if (rec.gwsName.empty())
    {
        rec.iNummer = -1;
        rec.gwsName = GwString(name.c_str());
    }
    const auto v = AbsoluteFromTexts(texts);
    rec.dX = v[0];
    rec.dY = v[1];
    rec.dZ = v[2];
    rec.dU = v[3];
    const int r = list->PutPosition(rec.iNummer, rec);
    if (stored)
        *stored = rec;
    return r;
}

bool KTeachLauf::ReadRegister(int n, const std::array<bool, 4>& offered, std::array<double, 4>& coords)
{
    long reg = n;
    if (iStatus == 0)
        iStatus = m_on->SendCommand(1, kOpSelectRegister, &reg, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        if (!offered[static_cast<std::size_t>(i)] || iStatus != 0)
            continue;
        double v = kNotSet;
        iStatus = m_on->SendCommandGetDouble(1 << i, kOpReadRegisterCoord, nullptr, &v);
        if (iStatus == 0)
            coords[static_cast<std::size_t>(i)] = v;
    }
    // Register values are absolute. A zero left from an earlier reading would be added to them on
    // entering.
    LabelsFromStore();
    return iStatus == 0;
}

bool KTeachLauf::WriteRegister(int n, const std::array<bool, 4>& offered,
                               const std::array<std::string, 4>& texts)
{
    const auto v = AbsoluteFromTexts(texts);
    for (int i = 0; i < 4; ++i)
    {
        if (!offered[static_cast<std::size_t>(i)])
            continue;
        long reg = n;
        double value = IsSet(v[static_cast<std::size_t>(i)]) ? v[static_cast<std::size_t>(i)] : kNotSet;
        if (iStatus == 0)
            iStatus = m_on->SendCommand(1, kOpSelectRegister, &reg, nullptr);
        if (iStatus == 0)
            iStatus = m_on->SendDouble(1 << i, kOpWriteRegisterCoord, &value, nullptr);
    }
    return iStatus == 0;
}
