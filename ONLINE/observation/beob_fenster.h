// The common observation window: a form of the description files as an MDI child of the main
// window, a kept poll job that runs the window's pass on the polling worker, one-shot jobs for the
// user's writes, the blinking test-mode label and closing by hiding; and what the I/O, flag and
// record windows share: their toggle rows, the test mode followed into the controls, hexadecimal
// entries and the controller's I/O records.
//
// A new window derives from it and provides Layout (GUI thread: find its controls, bind their
// events with ObsEvent), Pass (worker: read, hand what it shows to the GUI thread with PostToGui),
// Request (worker: the writes its events queued with Defer) and, when the test mode opens
// controls, ApplyTestMode; the domain makes it for its kind.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "framework/callbacks.h"
#include "framework/gwview.h"
#include "gw/gwstring.h"

class PDCcKBeobachten;

class GwVwBeobachtenFenster : public GwView
{
public:
    GwVwBeobachtenFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea, int kind);
    ~GwVwBeobachtenFenster() override;

    int Kind() const { return m_kind; }
    int Created() const { return m_created; }
    GwCore* Frame() { return Core(); }
    PDCcKBeobachten* Domain() const { return m_domain; }
    // Passes the window has run since it was made (tests wait on it).
    unsigned long PassCount() const { return m_passes.load(); }

    // GUI thread
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override; // opens: Layout, poll job
    virtual int Layout() { return 1; }
    virtual int Close(GwCore* c, GwEvent* e, const GwUD& ud);
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    // The frame iconified or restored (its resize event): the worker's passes follow.
    int FrameStateChanged(GwCore* c, GwEvent* e, const GwUD& ud);
    bool IsIconic() const { return m_iconic.load(); }
    // A mouse move over any of the form's controls sets the cursor saved when the last window
    // was made.
    static void RestoreCursor();
    int MouseMove(GwCore* c, GwEvent* e, const GwUD& ud);

    // The poll job and the one-shot requests run these on the worker.
    int RunPass();
    int RunRequest(int action, long arg);

protected:
    // Worker: one pass of the window. Returns the status of its exchanges (-1: the link failed).
    virtual int Pass() { return 0; }
    // Worker: a write that the GUI thread queued.
    virtual int Request(int action, long arg)
    {
        (void)action;
        (void)arg;
        return 0;
    }
    // GUI thread: queues a write for the worker.
    void Defer(int action, long arg);
    // GUI thread, the worker resting: the window closes, its queued writes are dropped; what a
    // window keeps for them goes too.
    virtual void DropRequests() {}
    // Worker (or any thread): runs fn on the GUI thread if the window still exists then.
    void PostToGui(std::function<void(GwVwBeobachtenFenster*)> fn);
    // Worker: the blinking label of the test mode; its text is handed to the GUI thread.
    void BlinkTestMode();
    // GUI thread: the window's form replaced by another resource at the same place; the view, its
    // kind and its slot stay. Shown again (laid out, polled) when the old form was. False when the
    // resource does not load: the old form stays.
    bool ReplaceForm(const char* resource);

    // What the I/O, flag and record windows share.
    // GUI thread: the toggle buttons below a control, in order and at most max, each switched off
    // without notification.
    static void CollectToggleButton(GwCore* parent, GwCore** out, int& n, int max);
    // GUI thread: follows the domain's test mode into the window's controls (ApplyTestMode) when
    // it differs from the window's copy, or always with force.
    void UpdateEditable(bool force);
    virtual void ApplyTestMode(int testMode) { (void)testMode; }
    // GUI thread: where the clicked `c` stands among a window's two rows of toggle buttons (row 0
    // the inputs, 1 the outputs; the first count[row] of each); false when it is none of them, or
    // an input while the test mode is off (the inputs are the controller's then).
    template <int N>
    bool ClickedToggle(GwCore* const (&bits)[2][N], const int (&count)[2], const GwCore* c, int* row,
                       int* bit) const
    {
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < count[r] && i < N; ++i)
                if (c && bits[r][i] == c)
                {
                    *row = r;
                    *bit = i;
                    return r == 1 || InTestMode();
                }
        return false;
    }
    bool InTestMode() const;
    // GUI thread: a key in a hexadecimal entry field. A typed character that is no hexadecimal
    // digit beeps and stays out (0); Return is the caller's (-1); every other key passes (1).
    static int HexFieldKey(const GwEvent* e);
    // GUI thread: Return in a hexadecimal entry field. Its value when it reads and is at most max;
    // otherwise a beep, and the field shows `shown` again (in that many digits) and sends nothing.
    static bool TakeHexEntry(GwCore* field, std::uint32_t max, std::uint32_t shown, int digits,
                             std::uint32_t* value);
    // Worker: one of the controller's 32-bit I/O records read (0, or the exchange's status:
    // -1 the link failed) and written (the exchange's status).
    static int ReadRecord(int record, std::uint32_t* value);
    static int WriteRecord(int record, std::uint32_t value);
    // Worker: a window's input and output records read (no output record below 0): 0, the first
    // controller error, or -1 as soon as the link failed.
    static int ReadRecords(int inRecord, std::uint32_t* in, int outRecord, std::uint32_t* out);
    // Worker: one bit of an I/O record switched from what the controller holds now; nothing is
    // written when that cannot be read. `after` is what the record holds then (`before` when the
    // write failed or was not made).
    struct RecordFlip
    {
        int read = 0;  // the read's status (0, or the exchange's: -1 the link failed)
        int write = 0; // the write's status; 0 when it was not made
        std::uint32_t before = 0;
        std::uint32_t after = 0;
        int status() const { return read != 0 ? read : write; }
    };
    static RecordFlip FlipRecordBit(int record, int bit);

    PDCcKBeobachten* m_domain;
    int m_kind;
    int m_created = 0;
    int m_shown = 0;
    GwCore* m_info = nullptr;
    GwString m_infoText;
    bool m_infoLit = false; // worker's idea of the label
    std::atomic<unsigned long> m_passes{0};
    int m_testCopy = -1; // the domain's test mode as the window's controls last followed it

private:
    void bindFrame();
    static void HookMouseMove(GwCore* parent);
    std::uint64_t m_serial;
    bool m_jobRegistered = false;
    bool m_closing = false;
    std::atomic<bool> m_iconic{false}; // set on the GUI thread, read by the worker's passes
};

// The poll job's callback and the request's callback (the link's worker calls them).
int ObservationPollJob(GwCore* owner, GwEvent* event, GwUD* data);
int ObservationRequestJob(GwCore* owner, GwEvent* event, GwUD* data);

// The framework's trampoline to a window's own event operation, the window's class taken from the
// operation: ObsEvent<&GwVwEAFenster::BitChanged>.
template <class Op> struct ObsOwnerOf;
template <class W> struct ObsOwnerOf<int (W::*)(GwCore*, GwEvent*, const GwUD&)>
{
    using type = W;
};
template <auto Op> int ObsEvent(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return Trampoline<typename ObsOwnerOf<decltype(Op)>::type, Op>(c, e, ud);
}
