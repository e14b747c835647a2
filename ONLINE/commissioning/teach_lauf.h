// Teaching and optimising positions, apart from the dialog: the coordinate texts the dialog
// writes and reads back, the axis preparation, the actual-position reading, the single step,
// and the entering of a position into the position list or a controller position register.
#pragma once

#include <array>
#include <string>

#include "ONLINE/link/controller_info.h"

class OOnline;
class PDCcKPositionsListe;
struct PositionsSatz;

namespace teach
{
constexpr double kNotSet = 65536.0;
constexpr double kReadingLimit = 9999.9; // an actual position beyond it is no reading

inline char AxisLetter(int index)
{
    return "XYZU"[index & 3];
}
// 0..3 of the axis bit 1, 2, 4, 8 (0 for anything else).
int AxisIndex(int bit);
bool IsSet(double v);
// " &X  12.50", or " &X  -" when not set.
std::string CoordText(int index, double value);
// The value of a coordinate label: 65536 for "-".
double CoordValue(const std::string& text);
// The live display " X  12.50" from a coordinate text.
std::string LiveText(const std::string& coordText);
} // namespace teach

class KTeachLauf
{
public:
    explicit KTeachLauf(OOnline* online);

    // Which axes the dialog offers: the pneumatic and the stepper axes.
    static std::array<bool, 4> OfferedAxes(const ControllerInfo& info);

    // Stop the selected axis and prepare it; false when a transaction failed.
    bool PrepareAxis();
    // Reads the actual position of the selected axis. False when the transaction failed or the
    // reading lies beyond the reading limit: such a reading is not kept. intoLabel: the
    // reading goes into the axis's coordinate label (remembering the zero it is shown against).
    bool ReadActualPosition(bool intoLabel);
    // The labels were written from the list or a register: they hold absolute values.
    void LabelsFromStore() { m_labelZero = {}; }
    double Actual(int index) const { return m_actual[static_cast<std::size_t>(index)]; }
    bool ReadingValid() const { return m_valid; }
    // The coordinate text of the selected axis for the last reading, relative to its zero.
    std::string ActualText() const;
    // Entering: the selected axis's label takes a new reading. False when the reading failed or
    // was refused; nothing may then be entered.
    bool TakeReading(std::array<std::string, 4>& texts);
    // Single step forward (true) or backward, then a new reading.
    bool StepJog(bool forward);

    // Relative display: the last actual positions become the zero of each axis; off: zeros 0.
    void SetRelative(bool on);
    bool Relative() const { return m_relative; }
    double Zero(int index) const { return m_zero[static_cast<std::size_t>(index)]; }

    // The absolute coordinates of four label texts: a label written from a reading in the
    // relative display gets the zero it was shown against added back.
    std::array<double, 4> AbsoluteFromTexts(const std::array<std::string, 4>& texts) const;

    // Teach mode: the record of the list row named `name` with the four label texts taken over.
    // 0 when the list took it, else the list's answer.
    int EnterIntoList(PDCcKPositionsListe* list, const std::string& name,
                      const std::array<std::string, 4>& texts, PositionsSatz* stored);
    // Optimise mode: select register n and read the coordinates of the offered axes.
    bool ReadRegister(int n, const std::array<bool, 4>& offered, std::array<double, 4>& coords);
    bool WriteRegister(int n, const std::array<bool, 4>& offered, const std::array<std::string, 4>& texts);

    int iStatus = 0;
    int iAchse = 1;

private:
    OOnline* m_on;
    std::array<double, 4> m_actual{};
    std::array<double, 4> m_zero{};
    std::array<double, 4> m_labelZero{};
    bool m_relative = false;
    bool m_valid = false;
};
