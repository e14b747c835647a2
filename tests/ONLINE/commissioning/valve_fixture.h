// What the valve test's cases share, the run's and the dialog's: axis X with a stroke of 200 and a
// movement check of factor 1 in the simulated controller, and the valve's state read back.
#pragma once

#include "sim/pty_server.h"

namespace commtest
{
template <class Link> class ValveAxis : public Link
{
protected:
    using Link::Link;

    void SetUp() override
    {
        Link::SetUp();
        this->with_model(
            [](sim::Model& m)
            {
                m.axes[0].pairs[0x18][-1].number = 200; // stroke
                m.axes[0].pairs[0x4C][-1].number = 1;   // factor of the movement check
            });
        this->sim.controller().clear_log();
    }
    // No axis in a valve test, every set voltage at rest (5.00 V, or none set).
    bool at_rest()
    {
        return this->with_model(
            [](sim::Model& m)
            {
                for (int i = 0; i < 4; ++i)
                    if (m.commissioning.axes[i].valve_test ||
                        (m.axes[i].setpoint != 5.0 && m.axes[i].setpoint != 0))
                        return false;
                return true;
            });
    }
    double setpoint()
    {
        return this->with_model([](sim::Model& m) { return m.axes[0].setpoint; });
    }
};
} // namespace commtest
