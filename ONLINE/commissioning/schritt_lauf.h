// Stepper-motor commissioning as commands on the controller: the axes offered, the reference
// mode, the switches and the position of the display, the reference and emergency runs, and the
// jog of the stepper dialog with the link's reports switched off while it runs.
#pragma once

#include <array>

#include "ONLINE/link/controller_info.h"

class OOnline;

class KSchrittLauf
{
public:
    struct Switches
    {
        bool positiveLimit = false, negativeLimit = false, reference = false, servoReady = false;
    };
    enum Run
    {
        kReferenceRun,
        kEmergencyRun,
    };

    explicit KSchrittLauf(OOnline* online);

    // The stepper axes and, from firmware 0x482 on, the axes of kind 3 that are no pneumatic axes.
    static std::array<bool, 4> OfferedAxes(const ControllerInfo& info);
    // The emergency run is for axes without the pneumatic-axis flag.
    static bool EmergencyRunAllowed(const ControllerInfo& info, int axisIndex);

    int ReferenceMode(); // -1 when it could not be read
    bool ReadSwitches(Switches& s);
    bool ReadPosition(double& position);
    // Starts the run; the emergency run only when `confirmed`.
    int StartRun(Run run, bool confirmed);
    // True when the status word shows the run has ended (bits 0x100 and 0x001).
    bool RunEnded();
    int StopRun();
    // Jog start (forward: mode 1, backward: mode 2) and stop, reports off in between.
    void JogStart(bool forward);
    void JogStop();

    int iStatus = 0;
    int iAchse = 1;

private:
    OOnline* m_on;
    int m_keptErrors = 1, m_keptTimeouts = 1;
    bool m_jogging = false;
};
