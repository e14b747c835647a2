// The axis identification as a run the controller carries out: reading the loads, the start
// with its readiness check, one tick of the run, its end and the payload written back. No
// window: the identification dialog shows what it returns, and tests drive it against the
// simulated controller.
#pragma once

#include <functional>
#include <string>

class OOnline;

class KIdentLauf
{
public:
    enum Kind
    {
        kKind1 = 1,
        kKind2 = 2, // with a partial payload
        kKind3 = 3,
    };
    // What a tick found.
    enum TickResult
    {
        kTickRunning,
        kTickSucceeded, // run over, "MX_I_074"
        kTickFailed,    // run over without success or stalled, "MX_I_073"
        kTickBroken,    // a transaction failed, run broken off, "MX_I_075"
    };

    using Wait = std::function<void(unsigned ms)>;
    // Called once per pass while the stop waits for the controller (the dialog blinks and
    // handles one event there).
    using Pass = std::function<void()>;

    explicit KIdentLauf(OOnline* online);

    void SetWait(Wait w) { m_wait = std::move(w); }
    void SetPass(Pass p) { m_pass = std::move(p); }

    // ---- loads of the axis `iAchse`
    int ReadLoads();
    double ToolLoad() const { return m_tool; }
    double Payload() const { return m_payload; }
    double BaseLoad() const { return m_base; }
    bool InertiaUnit() const { return m_inertia; } // "1e-4 kgm²" in place of "kg"
    // Before another axis is chosen: the payload goes back to the axis chosen so far.
    int WritePayloadBack();

    // ---- the run
    // Starts; true when the run began. Otherwise the message to show (empty when the link has
    // reported it already) is in `message`.
    bool Start(Kind kind, double partialPayload, std::string& message);
    TickResult Tick();
    // Ends the run (sendStop: tell the controller to stop); kinds 2 and 3 wait for the
    // controller and write the payload back.
    void Stop(bool sendStop);
    bool Running() const { return m_running; }
    Kind RunKind() const { return m_kind; }
    double Progress() const { return m_progress; }
    int TicksUnchanged() const { return m_same; }
    // The valve voltage last read during a tick, "%2.4lf V   "; empty when none was read.
    const std::string& ValveText() const { return m_valve; }
    static const char* Message(TickResult r);

    // The partial payload must lie in 0 .. payload.
    bool PartialPayloadAllowed(double v) const { return v >= 0 && v <= m_payload; }

    int iStatus = 0;
    int iAchse = 1;

private:
    int firmware() const;
    int query(int arg, unsigned long* word);
    int start_commands(int opcode, long* mode, bool kind1);
    void read_valve();
    void probe_silent();

    OOnline* m_on;
    Wait m_wait;
    Pass m_pass;
    double m_tool = 0, m_payload = 0, m_base = 0;
    bool m_inertia = false;
    bool m_running = false;
    Kind m_kind = kKind1;
    double m_progress = 0;
    int m_same = 0;
    std::string m_valve;
};
