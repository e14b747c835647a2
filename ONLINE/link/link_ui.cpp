/*
 * Routes boxes, texts and status lines to the installed hooks, or to the listener and built-in
 * defaults where a hook is null. A box call is packed into a BoxCall, run on the GUI thread by
 * run_box and waited for; a status text is posted there without waiting. Two atomic counters track
 * boxes shown through the listener, and a transfer count together with the busy nesting tells
 * whether a transfer is running.
 */
#include "ONLINE/link/link_ui.h"

#include <atomic>
#include <string>

#include "framework/globals.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/oonline.h"
#include "platform/program.h"

namespace
{
OnlineUiHooks g_hooks;
// Counts instead of flags, because boxes can nest: with two open, closing one leaves 1 and a
// message still counts as shown. Atomic, since any thread may ask.
std::atomic<int> g_shown{0};
std::atomic<int> g_modal{0};

// Without the shell's text service the link's own views show the box; the counts tell the
// poll and the senders that a box is open meanwhile.
int listener_show(const char* id, const GwString* text, GwCore* parent, int buttons)
{
    g_shown.fetch_add(1);
    g_modal.fetch_add(1);
    const int r = OnlineLinkListener().ShowBox(id, text, parent, buttons);
    g_modal.fetch_sub(1);
    g_shown.fetch_sub(1);
    return r;
}

// Counts like listener_show; both counters have to come down again after the box closes, or
// OnlineIsMessageShown would answer 1 for good.
int listener_show_line(const char* id, const GwString& line, GwCore* parent)
{
    g_shown.fetch_add(1);
    g_modal.fetch_add(1);
    const int r = OnlineLinkListener().ShowBoxLine(id, line, parent);
    g_modal.fetch_sub(1);
    g_shown.fetch_sub(1);
    return r;
}

// One box request with room for its answer. It lives on the caller's stack and points at the
// caller's strings, which holds only because OnlineRunOnGui waits until run_box is done.
struct BoxCall
{
    const char* id;
    const GwString* text;
    GwCore* parent;
    int buttons;
    int result;
    bool fromWorker;
    // When set, it selects the box with an added line, and text and buttons are ignored.
    const GwString* line = nullptr;
};

// Runs on the GUI thread and chooses among four ways: with or without a line, each through its
// hook or the listener. A service that installs only showMessage still leaves the line boxes to
// the listener.
void run_box(void* p)
{
    auto* c = static_cast<BoxCall*>(p);
    // A box the worker asked for stands over the busy window when that is up now; the worker
    // itself never looks at the window.
    if (c->fromWorker)
        if (GwCore* busy = OOnline::BusyFrame())
            c->parent = busy;
    if (c->line)
        c->result = g_hooks.showMessageLine ? g_hooks.showMessageLine(c->id, *c->line, c->parent)
                                            : listener_show_line(c->id, *c->line, c->parent);
    else if (g_hooks.showMessage)
        c->result = g_hooks.showMessage(c->id, c->text, c->parent, c->buttons);
    else
        c->result = listener_show(c->id, c->text, c->parent, c->buttons);
}

int show(const char* id, const GwString* text, GwCore* parent, int buttons)
{
    // The thread is tested here, because inside run_box it is always the GUI thread.
    BoxCall c{id, text, parent, buttons, 0, !gw_is_gui_thread()};
    OnlineRunOnGui(run_box, &c);
    return c.result;
}
} // namespace

void OnlineSetUiHooks(const OnlineUiHooks& hooks)
{
    g_hooks = hooks;
}

int OnlineShowMessage(const char* id, GwCore* parent)
{
    return show(id, nullptr, parent, 0);
}

int OnlineShowMessageText(const char* id, const GwString& text, GwCore* parent, int buttons)
{
    return show(id, &text, parent, buttons);
}

int OnlineShowMessageLine(const char* id, const GwString& line, GwCore* parent)
{
    if (line.is_empty())
        return OnlineShowMessage(id, parent);
    BoxCall c{id, nullptr, parent, 0, 0, !gw_is_gui_thread(), &line};
    OnlineRunOnGui(run_box, &c);
    return c.result;
}

int OnlineShowLinkBroken(int testModeWasOn, GwCore* parent)
{
    constexpr int kTextTestModeCountsOff = 662;
    return OnlineShowMessageLine("MX_I_001", testModeWasOn ? OnlineText(kTextTestModeCountsOff) : GwString(),
                                 parent);
}

// The own count is used only without a hook; an installed isMessageShown has to know of its boxes
// itself.
int OnlineIsMessageShown()
{
    return g_hooks.isMessageShown ? g_hooks.isMessageShown() : (g_shown > 0 ? 1 : 0);
}
int OnlineIsScrolling()
{
    return g_hooks.isScrolling ? g_hooks.isScrolling() : 0;
}

// Without a hook the calls nest: on, on, off leaves the count at 1. An off at 0 changes nothing,
// so a surplus call cannot drive the count negative.
void OnlineSetModal(int on)
{
    if (g_hooks.setModal)
        g_hooks.setModal(on);
    else if (on)
        g_modal.fetch_add(1);
    else if (g_modal > 0)
        g_modal.fetch_sub(1);
}

GwString OnlineText(int number)
{
    return g_hooks.text ? g_hooks.text(number) : PText(number);
}
GwString OnlineErrorText(int number)
{
    return g_hooks.errorText ? g_hooks.errorText(number) : GwString();
}

GwString OnlineControllerErrorText(unsigned long number)
{
    return g_hooks.controllerErrorText ? g_hooks.controllerErrorText(number) : GwString();
}

GwString OnlineWrapText(const GwString& text, int width)
{
    return g_hooks.wrapText ? g_hooks.wrapText(text, width) : OnlineWrapPlain(text, width);
}

GwString OnlineProgramDir()
{
    return g_hooks.programDir ? g_hooks.programDir() : GwString(pf::program_dir().c_str());
}

GwString OnlineModuleName(int code)
{
    if (g_hooks.moduleName)
        return g_hooks.moduleName(code);
    return GwString::format("Module %d", code);
}

GwString OnlineRtModuleName(int code)
{
    return g_hooks.rtModuleName ? g_hooks.rtModuleName(code) : GwString();
}

GwString OnlineValueName(int axis, int key)
{
    if (g_hooks.valueName)
        return g_hooks.valueName(axis, key);
    return GwString(key);
}

// Without a hook the command is dropped, not kept for later.
void OnlineDeferCommand(int command)
{
    if (g_hooks.deferCommand)
        g_hooks.deferCommand(command);
}

namespace
{
int g_transfers = 0; // GUI thread only
}

OnlineTransferScope::OnlineTransferScope()
{
    ++g_transfers;
}

OnlineTransferScope::~OnlineTransferScope()
{
    --g_transfers;
}

// True while a scope is alive or the busy window is nested at least once, so work that shows the
// window without a scope counts too.
bool OnlineTransferRunning()
{
    return g_transfers > 0 || OOnline::BusyNesting() > 0;
}

namespace
{
// Owns a copy of the text, because the posting thread goes on at once and its string may be gone
// when the GUI thread gets here.
struct StatusCall
{
    void (*fn)(const GwString&);
    GwString text;
};
// Calls the public status function again, now on the GUI thread, then frees the request; it must
// run exactly once per request.
void run_status(void* p)
{
    auto* c = static_cast<StatusCall*>(p);
    c->fn(c->text);
    delete c;
}

// A status text goes to the shell's hook, or to the link's listener while there is none; from
// another thread `self` runs again on the GUI thread, where the hook is read.
void show_status(void (*self)(const GwString&), void (*OnlineUiHooks::*hook)(const GwString&),
                 void (OLinkListener::*fallback)(const GwString&), const GwString& text)
{
    if (!gw_is_gui_thread())
    {
        // The last argument false means no waiting, unlike in OnlineRunOnGui, hence the heap
        // object instead of one on the stack.
        gw_run_on_gui(run_status, new StatusCall{self, text}, false);
        return;
    }
    if (g_hooks.*hook)
        (g_hooks.*hook)(text);
    else
        (OnlineLinkListener().*fallback)(text);
}
} // namespace

void OnlineStatusText1(const GwString& text)
{
    show_status(&OnlineStatusText1, &OnlineUiHooks::statusText1, &OLinkListener::StatusText1, text);
}

void OnlineStatusTip4(const GwString& text)
{
    show_status(&OnlineStatusTip4, &OnlineUiHooks::statusTip4, &OLinkListener::StatusTip4, text);
}

// Collects words and fills lines greedily. With width 10, "the quick brown fox" gives "the quick"
// and "brown fox", as "brown" would need 15 characters. Runs of blanks shrink to one. Lengths are
// counted in bytes.
GwString OnlineWrapPlain(const GwString& text, int width)
{
    // A width of 0 would cut nothing off a word and loop forever.
    if (width < 1)
        return text;
    const std::string in = text.c_str();
    std::string out;
    std::string line;
    auto flush_word = [&](std::string word)
    {
        while (!word.empty())
        {
            // On a full line this subtraction wraps round to a huge unsigned value; the second
            // condition below then still rejects the word.
            const std::size_t room = line.empty() ? width : width - line.size() - 1;
            if (word.size() <= room &&
                (line.size() + (line.empty() ? 0 : 1) + word.size()) <= (std::size_t)width)
            {
                if (!line.empty())
                    line += ' ';
                line += word;
                return;
            }
            // The word does not fit behind what is there: the line is closed and the word tried
            // again on an empty one.
            if (!line.empty())
            {
                out += line + "\n";
                line.clear();
                continue;
            }
            // Only a word longer than the width gets here: with width 5, "abcdefghijkl" gives
            // "abcde", "fghij" and the rest "kl", which stays open for the next word.
            out += word.substr(0, width) + "\n";
            word.erase(0, width);
        }
    };
    std::string word;
    for (char ch : in)
    {
        if (ch == '\n')
        {
            if (!word.empty())
                flush_word(word);
            word.clear();
            // Written even when the line is empty, so blank lines survive.
            out += line + "\n";
            line.clear();
        }
        else if (ch == ' ')
        {
            if (!word.empty())
                flush_word(word);
            word.clear();
        }
        else
            word += ch;
    }
    if (!word.empty())
        flush_word(word);
    out += line;
    return GwString(out.c_str());
}
