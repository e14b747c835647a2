// The valve test as a run on the controller: the start with its warning, the stepped set
// voltage, one timer tick with the movement check, and the finish. The finish runs on every
// way out, and a finish the controller could not take (a box open, a failed line) is sent
// again when the test is closed, so no set voltage and no test output stays on.
#pragma once

#include <functional>
#include <string>

class OOnline;

class KVentilLauf
{
public:
    // Shows a box by its id and returns the answer (15 cancels the warning).
    using Ask = std::function<int(const char* id)>;
    using Wait = std::function<void(unsigned ms)>;

    KVentilLauf(OOnline* online, int axisIndex, bool testMode, bool valveControl);
    ~KVentilLauf(); // closes the test

    void SetAsk(Ask a) { m_ask = std::move(a); }
    void SetWait(Wait w) { m_wait = std::move(w); }

    // The start procedure; false when it was declined or failed (the test is then finished).
    bool Start();
    bool IsReady() const { return iStatus != -1; }

    // One click on a step button: up (true) or down.
    void Step(bool up);
    bool IsStepAllowed() const;
    // Holding a step button: the ticks step while it is held.
    void Hold(bool up, bool on);

    // One tick of the timer; false when it ended the test.
    bool Tick();
    // The end button, closing the dialog or a change of the axis: finish with its message.
    void Finish(bool withMessage);
    // The test ends for good: a finish that did not reach the controller is sent again.
    void Close();
    bool Finished() const { return m_finished; }
    bool FinishPending() const { return m_finishPending; }

    double SetValue() const { return m_set; }
    std::string SetValueText() const;
    double Position() const { return m_position; }
    double Stroke() const { return m_hub; }
    double DisplayLength() const { return m_length; }
    double Offset() const { return m_offset; }
    int AxisKind() const { return m_kind; }
    int Direction() const { return m_direction; }
    // The last message shown by a tick or a finish ("MX_I_096", "MX_I_045" ...); empty when none.
    const std::string& LastMessage() const { return m_message; }
    bool TestOutputsOn() const { return m_outputsOn; }
    // The valve voltage is written straight to the valve while the controller refuses its valve
    // commands with a valve error.
    bool DirectChannel() const { return m_channel; }

    int iStatus = 0;
    int iAchse = 1;

private:
    int ask(const char* id);
    void say(const char* id);
    void read_start_values();
    int set_test_outputs(bool on);
    void new_direction(int dir, double saved);
    void step_same(int dir, double saved, bool holding);
    void channel_on();
    void channel_write(double volts);
    void channel_reset();
    void pending_error();

    OOnline* m_on;
    Ask m_ask;
    Wait m_wait;
    bool m_testMode;
    bool m_valveControl;
    bool m_started = false;
    bool m_finished = false;
    bool m_finishPending = false;
    bool m_outputsOn = false;
    bool m_up = false, m_down = false;
    bool m_firstTick = true;
    bool m_channel = false;
    long m_channelA = 0, m_channelB = 0, m_channelC = 0;
    int m_channelAddress = 1;
    int m_kind = 1;
    int m_direction = 0;
    int m_ticks = 0;
    double m_hub = 225.0, m_length = 225.0, m_position = 112.0, m_set = 5.0, m_gain = 1.0, m_reference = 0,
           m_offset = 0;
    std::string m_message;
};
