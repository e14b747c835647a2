// The common observation window: a form of the description files as an MDI child of the main
// window, a kept poll job that runs the window's pass on the polling worker, one-shot jobs for the
// user's writes, the blinking test-mode label and closing by hiding.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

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
    // Worker (or any thread): runs fn on the GUI thread if the window still exists then.
    void PostToGui(std::function<void(GwVwBeobachtenFenster*)> fn);
    // Worker: the blinking label of the test mode; its text is handed to the GUI thread.
    void BlinkTestMode();
    // GUI thread: the window's form replaced by another resource at the same place; the view, its
    // kind and its slot stay. Shown again (laid out, polled) when the old form was. False when the
    // resource does not load: the old form stays.
    bool ReplaceForm(const char* resource);

    PDCcKBeobachten* m_domain;
    int m_kind;
    int m_created = 0;
    int m_shown = 0;
    GwCore* m_info = nullptr;
    GwString m_infoText;
    bool m_infoLit = false; // worker's idea of the label
    std::atomic<unsigned long> m_passes{0};

private:
    void bindFrame();
    std::uint64_t m_serial;
    bool m_jobRegistered = false;
    bool m_closing = false;
    std::atomic<bool> m_iconic{false}; // set on the GUI thread, read by the worker's passes
};

// The poll job's callback and the request's callback (the link's worker calls them).
int ObservationPollJob(GwCore* owner, GwEvent* event, GwUD* data);
int ObservationRequestJob(GwCore* owner, GwEvent* event, GwUD* data);
