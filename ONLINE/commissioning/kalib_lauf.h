// The calibration of an axis's position measurement as steps on the controller: reading the
// stored calibration, taking the two points, storing the measured length, each step checked
// against the stroke first. The calibration dialog shows what it returns.
#pragma once

#include <string>

class OOnline;

class KKalibLauf
{
public:
    enum Step
    {
        kFirstPoint = 1,
        kSecondPoint = 2,
        kLength = 3,
    };

    explicit KKalibLauf(OOnline* online);

    // Prepares the axis `iAchse` and reads its stored calibration; back to the first step.
    int ReadCalibration();
    // The current step's work. "" when it was done; else the message that refused it.
    std::string TakeFirstPoint(double position);
    std::string TakeSecondPoint(double position);
    std::string StoreLength(double length);
    // A single step of the axis: stop, standstill, 0x9A forward / 0x9B backward.
    int StepJog(bool forward);
    // Leaving the dialog: the controller leaves its online-dialog mode.
    int Leave();
    int ReadPosition();

    Step CurrentStep() const { return m_step; }
    double Point1() const { return m_p1; }
    double Point2() const { return m_p2; }
    double Length() const { return m_length; }
    double Position() const { return m_position; }
    double Stroke() const { return m_hub; }
    // The length proposed once both points are taken.
    double ProposedLength() const;
    const char* Unit() const { return m_rotary ? "\xB0" : "mm"; }
    // "X  12.50 mm"
    std::string PositionText() const;

    int iStatus = 0;
    int iAchse = 1;

private:
    bool inside_stroke(double p) const;
    // a point taken: kept, sent with `opcode`, and the calibration on at step `next`
    std::string take_point(double position, double& point, int opcode, Step next);
    int firmware() const;

    OOnline* m_on;
    Step m_step = kFirstPoint;
    double m_position = 100.0, m_p1 = 5.0, m_p2 = 220.0, m_length = 215.0, m_hub = 225.0;
    bool m_rotary = false;
};
