/*
 * Debugs a controller program line by line from a list window. OpenDebugger picks the program, and
 * LoadDebugList switches the controller to debugging and fills the list. ExecuteStep marks the
 * selected line and sends it through ExecuteLine; a call then goes to LoadSubprogram, which shows
 * the callee, or to StepThroughCall, which runs it unseen. RunContinuous repeats ExecuteStep while
 * m_stepCounter is set. The window lives in two globals, while program, call stack and flags live
 * in the PDCcKAchsenSteuern object. Waiting handles window events, so the list can disappear
 * during a step.
 */
#include "ONLINE/commissioning/debugger.h"
#include "ONLINE/commissioning/trace_dlg.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "gw/gwfield.h"
#include "ONLINE/commissioning/proglist_dlg.h"
#include "ONLINE/commissioning/poll_pause.h"
#include "ONLINE/link/link_busy.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "platform/timing.h"
#include "platform/ui.h"

namespace debugger
{
// Ten minutes for one line of the shown program; a G04 line gets its own limit in ExecuteLine.
unsigned LineTimeoutMs = 600000;
// Half a minute for a line inside a called program, until a dwell there sets another limit.
unsigned CallTimeoutMs = 30000;

namespace
{
constexpr int kTextReadingDirectory = 115; // "Reading the program list of the controller"
constexpr int kOpSelectProgram = 0x82;
constexpr int kOpSelectLine = 0x83;
constexpr int kOpControlWord = 0x06;
constexpr int kOpStartProgramA = 0x0A;
constexpr int kOpRegister = 0x63;
constexpr int kOpDebugProgram = 0xB0;
constexpr int kOpDebugBegin = 0xB2;
constexpr int kOpDebugEnd = 0xB3;
constexpr int kOpExecuteLine = 0xB4;
constexpr int kOpDebugOn = 0xB6;
constexpr int kOpDebugOff = 0xB7;
constexpr int kOpTrace = 0xB9;
constexpr int kOpContinue = 0xC1;
constexpr int kOpStepModeLine = 0xC3;
constexpr int kOpTaskWord = 0xD5;
constexpr int kOpMemoryWord = 0xF0;
constexpr int kOpIndexedQuery = 0xFD;
// Bits 10 and 9 of the control word. The second is copied to m_controllerStepMode when debugging
// begins and decides which opcodes are used from then on.
constexpr unsigned long kDebugModeBit = 0x400;
constexpr unsigned long kStepModeBit = 0x200;
constexpr unsigned long kExecutingBit = 1ul << 24;
constexpr int kAnswerConfirm = 8;
constexpr int kStepCounterWrap = 1000;
const char* const kOnline = "SU_ONLINE";

// Both are null while no window exists. The list can also be null with a window present, so code
// using it tests g_list itself.
GwCore* g_window = nullptr;
GwCore* g_list = nullptr;
int g_menuStep = 0;

OOnline* online()
{
    return G_op_Online;
}

// Without a link *out stays untouched, so callers preset it. With a link it is written even when
// the query fails, and the status tells whether it counts.
int query(int opcode, unsigned long* out, long* value = nullptr, int index = 0)
{
    OOnline* o = online();
    if (!o)
        return -1;
    unsigned long w = 0;
    const int st = o->QueryValues(opcode, value, &w, 1, 1, 1, index);
    if (out)
        *out = w;
    return st;
}

// Returns -1 without a link, the same value that EndDebugging takes as a broken one.
int send(int opcode, long* value = nullptr)
{
    OOnline* o = online();
    return o ? o->SendCommand(1, opcode, value, nullptr) : -1;
}

int sendValue(int opcode, long v)
{
    return send(opcode, &v);
}

// An index outside the list, or a list already gone, gives an empty text, which ExecuteStep and
// ExecuteLine treat as nothing to execute.
std::string lineText(int i)
{
    return g_list && i >= 0 && i < g_list->item_count() ? std::string(g_list->item_text(i).c_str())
                                                        : std::string();
}

// No selection counts as the first line, so a step can start right after loading.
int selectedLine()
{
    if (!g_list)
        return 0;
    const int s = g_list->selected_item();
    return s < 0 ? 0 : s;
}

// An index outside the list is ignored and the old selection stays, so callers may pass the line
// after the last one.
void selectOnly(int i)
{
    if (!g_list || i < 0 || i >= g_list->item_count())
        return;
    g_list->deselect_all_items();
    g_list->select_item(i, 0);
}

// The directory ends at its first negative entry or after 101 numbers.
bool inDirectory(PDCcKAchsenSteuern* d, int program)
{
    for (int i = 0; i < 101 && d->m_programDirectory[i] >= 0; ++i)
        if (d->m_programDirectory[i] == program)
            return true;
    return false;
}

// Reads the number behind the first c: "L12" with 'L' gives 12. A missing letter gives -1, a
// letter without digits 0.
int numberAfter(const std::string& text, char c)
{
    const auto p = text.find(c);
    return p == std::string::npos ? -1 : std::atoi(text.c_str() + p + 1);
}

// Starts the traces of the axes that have one configured, on an axis-interface module.
void startMeasurement(PDCcKAchsenSteuern* d)
{
    OOnline* o = online();
    if (!o)
        return;
    const ControllerInfo& info = o->Info();
    // The statuses are combined by OR, so one failed start is enough to leave m_measurementRunning
    // unset.
    int all = 0;
    bool any = false;
    for (int i = 0; i < 4; ++i)
    {
        if (!info.axisOnAxisInterface[i] || !d->m_traceOn[i])
            continue;
        long one = 1;
        any = true;
        // The axis is addressed by its bit here: index 2 is sent as 4.
        all |= o->SendCommand(1 << i, kOpTrace, &one, nullptr);
    }
    if (any && all == 0)
        d->m_measurementRunning = 1;
}

// Changes only the title, after the list has switched between caller and callee.
void showFrameAgain(PDCcKAchsenSteuern* d)
{
    if (g_window)
        g_window->set_title(Title(d->m_debuggedProgram).c_str());
}

// Hides without destroying: g_window and g_list stay valid and ensureWindow uses them again.
// Called when the list of the current program could not be loaded.
void hideWindow()
{
    if (g_window)
        g_window->hide();
    if (OOnline* o = online(); o && o->Domain())
        UpdateToolbar(o->Domain(), 4);
}

// Waits until the controller finished the line: bit 24 of the task word clear, a failed query
// or the limit. Polling runs in between so the observation windows stay live.
int waitForLine(PDCcKAchsenSteuern* d, unsigned limitMs, bool resumePolling, unsigned long* word)
{
    const std::uint32_t since = pf::tick_count();
    std::uint32_t lastResume = since;
    int st = 0;
    for (;;)
    {
        // Running out of time is not a status of its own: the result is 0 with the executing bit
        // still set in *word, so callers test both.
        st = query(kOpTaskWord, word);
        if (st != 0 || !(*word & kExecutingBit) || pf::ticks_passed(since, limitMs))
            break;
        // While stepping through a call, leaving the debug window ends the wait early, because
        // frameActivate_cb clears m_callPending and sets m_quietStop.
        if (!resumePolling && (d->m_quietStop || !d->m_callPending))
            break;
        // Polling gets about 5 ms after each 250 ms of waiting, and is suspended again before the
        // next query goes out.
        if (resumePolling && pf::ticks_passed(lastResume, 250) && online() && online()->PollingManager())
        {
            OThreadManager::ResumePolling();
            pf::sleep_ms(5);
            OThreadManager::SuspendPolling();
            lastResume = pf::tick_count();
        }
        if (resumePolling)
            pf::sleep_ms(5);
        // Events are handled here, so the window may be closed or deactivated before this function
        // returns.
        gw_process_events();
    }
    return st;
}

// 0 when the controller debugs the shown program; else "MX_I_112", the window closed and -1.
int checkDebugMode(PDCcKAchsenSteuern* d)
{
    OOnline* o = online();
    if (!o)
        return -1;
    // The probe runs with error reports off, and the former setting returns before any result is
    // judged.
    const int kept = d->GetReportErrors();
    d->SetReportErrors(0);
    unsigned long task = 0, control = 0;
    int st = query(kOpTaskWord, &task);
    if (st == 0 && !d->m_controllerStepMode)
        st = query(kOpControlWord, &control);
    d->SetReportErrors(kept);
    // A failed query is no proof of a wrong mode: the window stays, and the next command meets the
    // link's state itself.
    if (st != 0)
        return 0;
    const int program = static_cast<int>((task >> 12) & 0xFF);
    // The debug bit counts only outside step mode, since the control word is not even read in step
    // mode.
    if (program != d->m_debuggedProgram || (!d->m_controllerStepMode && !(control & kDebugModeBit)))
    {
        OnlineShowMessage("MX_I_112", g_window);
        d->CloseDebugWindowIfOpen();
        return -1;
    }
    return 0;
}

void onListFocusOut(PDCcKAchsenSteuern* d)
{
    // a developer's switch: moving between windows leaves the axes alone
    if (std::getenv("NGE"))
        return;
    d->StopAxes(0);
}

int listFocusOut_job(GwCore*, GwEvent*, GwUD*)
{
    // The link is looked up again because the job runs later than the focus change that registered
    // it.
    if (OOnline* o = online(); o && o->Domain())
        onListFocusOut(o->Domain());
    return 1;
}

int listFocusOut_cb(GwCore* list, GwEvent* e, const GwUD&)
{
    OOnline* o = online();
    PDCcKAchsenSteuern* d = o ? o->Domain() : nullptr;
    if (!d)
        return 1;
    // Without a polling manager there is no worker to hand the stop to, so it is sent directly.
    if (!o->PollingManager())
    {
        onListFocusOut(d);
        return 1;
    }
    GwCore* to = e ? e->other() : nullptr;
    const std::string name = to && to->frame() ? to->frame()->id().c_str() : "";
    // Moving to the download or MDI window, or within the debug window, leaves the axes running.
    if (to && (name == "DF_DOWNLOAD" || name == "CN_MDI" || (to->frame() == g_window)))
        return 1;
    if (d->m_stepCounter >= 1)
    {
        // a continuous run holds the worker between its lines until it ends: the stop goes out
        // from here, as the tool bar's Stop does, and the stop ends the run
        onListFocusOut(d);
        return 1;
    }
    GwEvent copy(e ? *e : GwEvent(), GwCB_USER);
    GwUD none;
    // the stop goes out from the worker, between its own transactions
    OThreadManager::RegisterPollJob(&listFocusOut_job, list, &copy, &none, false, true);
    return 1;
}

int listButton_cb(GwCore* list, GwEvent* e, const GwUD&)
{
    OOnline* o = online();
    return o && o->Domain() ? ShowPopupMenu(o->Domain(), list, e) : 1;
}

int windowClose_cb(GwCore*, GwEvent*, const GwUD&)
{
    if (OOnline* o = online(); o && o->Domain())
        CloseDebugWindow(o->Domain());
    return 1;
}

int frameActivate_cb(GwCore*, GwEvent* e, const GwUD&)
{
    OOnline* o = online();
    PDCcKAchsenSteuern* d = o ? o->Domain() : nullptr;
    if (!d || !e)
        return 1;
    if (e->value())
    {
        // Back in the window, failures may show their box again.
        d->m_quietStop = 0;
        UpdateMenus(d, 1);
        UpdateToolbar(d, 1);
        if (g_list)
            g_list->set_focus();
    }
    else
    {
        // another window took over: a run ends after its line, and without a box of its own
        d->m_callPending = 0;
        d->m_quietStop = 1;
        UpdateMenus(d, 2);
        UpdateToolbar(d, 2);
    }
    return 1;
}

bool ensureWindow(PDCcKAchsenSteuern* d)
{
    // An existing window, even a hidden one, is used again. A window without its list also counts
    // as success here; LoadDebugList then refuses it and OpenDebugger destroys it.
    if (g_window)
        return true;
    PCcVKAchsenSteuern* view = d->DebugView();
    GwCore* parent = view ? view->OwnerWindow() : nullptr;
    g_window = gw_def_mgr()->load(parent, "DF_DEBUG", 1);
    if (!g_window)
        return false;
    g_list = g_window->child("DEBUG_LIST");
    g_window->set_close_mode(0);
    g_window->set_callback(GwCB_CLOSE, GwCallback(windowClose_cb), GwUD());
    g_window->set_callback(GwCB_FRAME_ACTIVATE, GwCallback(frameActivate_cb), GwUD());
    if (g_list)
    {
        g_list->set_callback(GwCB_FOCUSOUT, GwCallback(listFocusOut_cb), GwUD());
        g_list->set_callback(GwCB_BUTTON, GwCallback(listButton_cb), GwUD());
    }
    if (view)
        view->Attach(g_window);
    return true;
}

void destroyWindow(PDCcKAchsenSteuern* d)
{
    if (!g_window)
        return;
    // Jobs registered for this window go first, so none of them runs on a destroyed one.
    OThreadManager::UnregisterFrameJobs(g_window);
    if (PCcVKAchsenSteuern* view = d ? d->DebugView() : nullptr; view && view->Core() == g_window)
        view->Detach();
    // The globals are cleared before hiding and destroying, so callbacks fired by either step find
    // no window and cannot close it a second time.
    GwCore* w = g_window;
    g_window = nullptr;
    g_list = nullptr;
    w->hide();
    w->destroy();
}

void command(PDCcKAchsenSteuern* d, int id, GwCore*, GwEvent* e, const GwUD&)
{
    // A missing event matches neither reason below, so nothing runs. Actions answer to an
    // activation, toggles to a value change.
    const int reason = e ? e->reason() : GwCB_DEFAULT;
    const bool activate = reason == GwCB_ACTIVATE;
    const bool value = reason == GwCB_VALUE;
    switch (id)
    {
    case 622:
        if (activate)
            OpenDebugger(d);
        break;
    case 624:
        if (activate && g_window)
        {
            d->SetRunningState(0);
            // Pending events are handled first, so an older deactivation cannot set m_quietStop
            // again after the next line clears it.
            gw_process_events();
            d->m_quietStop = 0;
            d->m_stepInProgress = 1;
            g_menuStep = 1;
            ExecuteStep(d);
            g_menuStep = 0;
            d->m_stepInProgress = 0;
            d->SetRunningState(1);
        }
        break;
    case 625:
        if (value)
            ToggleLoadSubprogram(d);
        break;
    case 626:
        if (activate && g_window)
            RunContinuous(d);
        break;
    case 631:
        if (activate)
            ToggleLineMarker(d, '*');
        break;
    case 632:
        if (activate)
            ToggleLineMarker(d, '>');
        break;
    case 742:
        if (value)
            ToggleSingleStep(d);
        break;
    default:
        break;
    }
}

// The hooks turn the link's view into its domain object. A null view gives a null domain, which
// CloseDebugWindow and destroyWindow accept.
int closeHook(PCcVKAchsenSteuern* view)
{
    return CloseDebugWindow(view ? view->Domain() : nullptr);
}
void menusHook(PCcVKAchsenSteuern* view, int mode)
{
    UpdateMenus(view ? view->Domain() : nullptr, mode);
}
void destroyHook(PCcVKAchsenSteuern* view)
{
    destroyWindow(view ? view->Domain() : nullptr);
}
void toolbarHook(PCcVKAchsenSteuern* view, int mode)
{
    UpdateToolbar(view ? view->Domain() : nullptr, mode);
}
} // namespace

GwCore* Window()
{
    return g_window;
}
GwCore* List()
{
    return g_list;
}

GwString Title(int program)
{
    // The text resource supplies the opening part; program 12 adds " 12 ]".
    return OnlineText(108) + GwString::format(" %d ]", program);
}

void Install()
{
    // Each number needs its case in command(), which ignores the ones it does not know.
    for (int id : {622, 624, 625, 626, 631, 632, 742})
        OnlineRegisterCommand(id, command);
    OnlineSetDebuggerHooks({.close = closeHook,
                            .updateMenus = menusHook,
                            .destroy = destroyHook,
                            .updateToolbar = toolbarHook,
                            .popupItem = PopupItem});
}

// ---- program choice and the list --------------------------------------------------------------------

int LoadProgramDirectory(PDCcKAchsenSteuern* d)
{
    OnlinePollPause pause;
    // the busy window while the controller's program list comes up
    PCcVKAchsenSteuern* view = d->DebugView();
    GwCore* frame = view && view->OwnerWindow() ? view->OwnerWindow()->frame() : nullptr;
    // Without a parent frame or a link there is no busy window, and the upload runs without
    // progress.
    GwVwLadenStatusDlg* busy = frame && online() ? online()->ShowBusyWindow(1, frame, 1) : nullptr;
    if (busy)
    {
        OnlineBusy(busy).SetGesamtRange(0, 1.0);
        OnlineBusy(busy).SetGesamtValue(0);
        OnlineBusy(busy).SetStatusText(OnlineText(kTextReadingDirectory));
    }
    int r = d->UploadDefaultList(busy);
    if (busy)
    {
        OnlineBusy(busy).SetStandardTexts(r == 0 ? 1 : 0);
        online()->ShowBusyWindow(0, nullptr, r != 0 ? 1 : 0);
    }
    if (r != 0)
        d->RepeatLastCommand(nullptr);
    // An empty directory becomes a failure even when the upload itself succeeded, so callers need
    // not tell the two apart.
    if (d->m_programDirectory[0] == -1)
    {
        OnlineShowMessage("MX_I_084", d->GetOwnerWindow());
        r = -1;
    }
    return r;
}

int OpenDebugger(PDCcKAchsenSteuern* d)
{
    OnlinePollPause pause;
    LoadProgramDirectory(d);
    // The first entry decides, not the status of the load. All paths of this function return 1, so
    // the result says nothing about success.
    if (d->m_programDirectory[0] < 0)
        return 1;
    int list[101];
    std::memcpy(list, d->m_programDirectory, sizeof list);
    PCcVKAchsenSteuern* view = d->DebugView();
    GwCore* parent = view && view->OwnerWindow() ? view->OwnerWindow()->frame() : nullptr;
    const int chosen = RunProgramList("DF_DEBUGPRGLIST", parent, list, 622);
    if (chosen < 0)
        return 1;
    if (OnlineShowMessage("MX_I_065", d->GetOwnerWindow()) != kAnswerConfirm || d->StopAxes(1) == -1)
        return 1;
    // The old program is ended while m_debuggedProgram still names it; afterwards the number is
    // overwritten.
    if (g_window && g_window->is_visible() && d->m_debuggedProgram != chosen)
        EndDebugging(d);
    d->m_debuggedProgram = chosen;
    // A pair of -1 marks a free level. The stack and both markers start empty, since they belong
    // to the program debugged before.
    for (auto& p : d->m_callStack)
        p[0] = p[1] = -1;
    d->m_markerProgram = -1;
    d->m_measureStartLine = -1;
    d->m_breakpointLine = -1;
    if (!ensureWindow(d))
        return 1;
    if (LoadDebugList(d, 1) != 0)
    {
        destroyWindow(d);
        return 1;
    }
    // Set only after a successful load, so markers toggled from now on belong to this program.
    d->m_markerProgram = d->m_debuggedProgram;
    g_window->set_title(Title(d->m_debuggedProgram).c_str());
    g_window->show();
    UpdateToolbar(d, 6);
    UpdateMenus(d, 1);
    UpdateToolbar(d, 1);
    if (G_op_MenuBar)
        for (const char* i : {"MI_DEBUG_SCHLIESSEN", "MI_DEBUG_SYMBOLE", "MI_DEBUG_WIEDERHERSTELLEN"})
            G_op_MenuBar->EnableItem(i, "SU_FENSTER");
    g_window->set_focus();
    if (g_list)
        g_list->set_focus();
    return 1;
}

// With start set, debugging is switched on, the program chosen and, outside step mode, begun.
// Without it, the list is merely moving to another program, and a continue is sent only if the
// controller's task word names a different one.
int BeginDebugging(PDCcKAchsenSteuern* d, int start)
{
    OnlinePollPause pause;
    const int keptErrors = d->GetReportErrors(), keptTimeouts = d->GetReportTimeouts();
    d->SetReportErrors(0);
    d->SetReportTimeouts(0);
    unsigned long control = 0;
    int st = query(kOpControlWord, &control);
    // Read anew at each load, because the commands below and the later steps depend on it.
    if (st == 0)
        d->m_controllerStepMode = (control & kStepModeBit) ? 1 : 0;
    if (start)
    {
        if (st == 0)
            st = send(kOpDebugOn);
        if (st == 0)
            st = sendValue(kOpDebugProgram, d->m_debuggedProgram);
        if (st == 0 && !d->m_controllerStepMode)
            st = send(kOpDebugBegin);
    }
    else
    {
        unsigned long task = 0;
        st = query(kOpTaskWord, &task);
        if (st == 0 && static_cast<int>((task >> 12) & 0xFF) != d->m_debuggedProgram)
            st = send(kOpContinue);
    }
    d->SetReportErrors(keptErrors);
    d->SetReportTimeouts(keptTimeouts);
    return st;
}

// Undoes BeginDebugging in reverse: the end command goes out only outside step mode, as the begin
// did. Only -1 breaks the sequence; other statuses let the remaining commands go out.
int EndDebugging(PDCcKAchsenSteuern* d)
{
    OnlinePollPause pause;
    int st = 0;
    if (!d->m_controllerStepMode)
        st = send(kOpDebugEnd);
    if (st != -1)
        st = send(kOpDebugOff);
    if (st != -1 && d->m_controllerStepMode)
    {
        unsigned long a = 0;
        st = query(kOpStartProgramA, &a);
        // In step mode the program selection goes back to the low byte of the answer: 0x0105
        // selects program 5.
        if (st != -1)
            st = sendValue(kOpDebugProgram, static_cast<long>(a & 0xFF));
    }
    if (st == -1)
        OnlineShowLinkBroken(d->ObservationTestMode(), d->GetOwnerWindow());
    return st;
}

int LoadDebugList(PDCcKAchsenSteuern* d, int start)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded() || !g_list)
        return 1;
    d->EnableOnlineWindows(0);
    const int keptTimeouts = d->GetReportTimeouts();
    d->SetReportTimeouts(0);
    // The driver's timeouts are raised for the long upload and put back below. Nothing between may
    // return early, or they and the disabled windows would stay that way.
    const long keptChar = o->Driver().LGETTIMEOUTCHAR();
    const long keptString = o->Driver().LGETTIMEOUTSTRING();
    o->Driver().SETTIMEOUTCHAR(10000);
    o->Driver().SETTIMEOUTSTRING(10000);
    GwString text;
    int result = BeginDebugging(d, start) != 0 ? 1 : 0;
    if (result == 0 && d->UploadList(d->m_debuggedProgram, text, nullptr) != 0)
        result = 1;
    // the traces the settings ask for go down with the program to debug
    if (result == 0 && start && OpenTraceDialog(d, 0, nullptr, 1) != 0)
        result = 1;
    if (result == 0)
    {
        // The old lines go only after the whole load succeeded, so a failure leaves the list as it
        // was.
        g_list->delete_all_items();
        const std::string all = text.c_str();
        std::size_t pos = 0;
        // The list index doubles as the controller's line number, so no line may be skipped or
        // added here.
        int index = 0;
        // A last newline on its own adds no entry: "N1\nN2\n\n" gives two lines.
        while (pos < all.size() && all.substr(pos) != "\n")
        {
            std::size_t end = all.find('\n', pos);
            if (end == std::string::npos)
                end = all.size();
            const bool marked = d->m_markerProgram == d->m_debuggedProgram;
            // The prefix is three characters wide in each case; ExecuteStep, LoadSubprogram and
            // the marker toggle rely on that width.
            const char* prefix = marked && index == d->m_measureStartLine ? ">> "
                                 : marked && index == d->m_breakpointLine ? "** "
                                                                          : "   ";
            g_list->add_item((prefix + all.substr(pos, end - pos)).c_str(), -1);
            pos = end + 1;
            ++index;
        }
        if (g_list->item_count() > 0)
            g_list->select_item(0, 0);
    }
    o->Driver().SETTIMEOUTCHAR(keptChar);
    o->Driver().SETTIMEOUTSTRING(keptString);
    if (result != 0)
        d->RepeatLastCommand(nullptr);
    d->SetReportTimeouts(keptTimeouts);
    d->EnableOnlineWindows(1);
    return result;
}

// ---- stepping ---------------------------------------------------------------------------------------

int ExecuteLine(PDCcKAchsenSteuern* d, int* line, int* endFlag)
{
    unsigned limit = LineTimeoutMs;
    OnlinePollPause pause;
    d->m_callPending = 0;
    int st = checkDebugMode(d);
    // Read after the mode check, which may have closed the window; the text is then empty.
    const std::string text = lineText(*line);
    if (st == 0 && !text.empty())
    {
        // The program end is reported through endFlag, and no continue follows it. ExecuteStep
        // uses the flag to return to a caller.
        if (text.find("M02") != std::string::npos)
        {
            *endFlag = 1;
            if (!d->m_controllerStepMode)
                st = sendValue(kOpExecuteLine, *line);
        }
        else
        {
            // A dwell may outlast the normal limit, so its number sets one: "G04 200" allows 10 *
            // 200 + 5000 = 7000 ms.
            if (auto p = text.find("G04"); p != std::string::npos)
                limit = 10u * static_cast<unsigned>(std::atoi(text.c_str() + p + 3)) + 5000u;
            // The search for the call letter starts behind the three prefix characters; a line
            // with '#' does not count as a call.
            const bool call = text.find('L', 3) != std::string::npos && text.find('#') == std::string::npos;
            if (!call)
            {
                if (d->m_controllerStepMode)
                    st = sendValue(kOpStepModeLine, *line);
                else
                {
                    // Outside step mode a line takes two commands: one sets it, the continue runs
                    // it.
                    st = sendValue(kOpExecuteLine, *line);
                    if (st == 0)
                        st = send(kOpContinue);
                }
            }
            else
            {
                if (!d->m_controllerStepMode)
                    st = sendValue(kOpExecuteLine, *line);
                // The call is set but not continued here. ExecuteStep sees the flag and decides
                // whether the callee is shown or run through.
                d->m_callPending = 1;
            }
        }
    }
    if (st != 0)
        return st;
    unsigned long word = 0;
    const int q = waitForLine(d, limit, true, &word);
    if (word & kExecutingBit)
        pf::beep(1000, 100);
    if (!d->m_controllerStepMode && !d->m_callPending)
        *line = static_cast<int>(word & 0xFFF);
    // A failed query or a line still executing stops the axes. Clearing the counter ends a
    // continuous run; after a quiet stop no box appears.
    if (q != 0 || (word & kExecutingBit))
    {
        d->StopAxes(0);
        st = 1;
        if (!d->m_quietStop)
        {
            OnlineShowMessage("MX_I_088", g_window);
            d->m_stepCounter = 0;
        }
    }
    return st;
}

int StepThroughCall(PDCcKAchsenSteuern* d, int callLine)
{
    if (d->m_controllerStepMode)
        return 0;
    OOnline* o = online();
    if (!o)
        return -1;
    int q = d->m_debuggedProgram, c = callLine, jump = 0;
    unsigned limit = CallTimeoutMs;
    int st = checkDebugMode(d);
    unsigned long word = 0;
    int lastQuery = 0;
    while (!(c == callLine + 1 && q == d->m_debuggedProgram) && st == 0 && d->m_callPending)
    {
        // Firmware below 0x462 takes the program as the value; later ones take it as an index with
        // value 0.
        if (o->Info().Firmware() < 0x462)
            st = sendValue(kOpSelectProgram, q);
        else
        {
            int index = q;
            long zero = 0;
            st = o->SendIndexedValue(1, kOpSelectProgram, &index, &zero, 0);
        }
        unsigned long base = 0;
        if (st == 0)
        {
            long prog = q;
            st = query(kOpIndexedQuery, &base, &prog, 1);
        }
        unsigned long code = 0;
        if (st == 0)
            st = sendValue(kOpSelectLine, c);
        if (st == 0)
        {
            long address = static_cast<long>(base + 5ul * static_cast<unsigned long>(c));
            unsigned long w = 0;
            st = o->QueryValues(kOpMemoryWord, &address, &w, 1, 1, 1, 0);
            code = w;
        }
        if (st != 0)
            break;
        // Remembers that a program change after this line takes a level off the call stack instead
        // of adding one.
        if ((code & 0xFF) == 0x10)
            jump = 1;
        // The same dwell formula as in ExecuteLine, with the number in bits 8 to 23: 0x6404 holds
        // 100 and allows 6000 ms.
        if ((code & 0xFF) == 0x04)
            limit = 10u * static_cast<unsigned>((code >> 8) & 0xFFFF) + 5000u;
        st = sendValue(kOpExecuteLine, c);
        if (st == 0)
            st = send(kOpContinue);
        if (st != 0)
            break;
        lastQuery = waitForLine(d, limit, false, &word);
        // Status 15 leaves st at 0 and is reported by the check after the loop, together with a
        // line that ran out of time.
        if (lastQuery == 15)
            break;
        if (lastQuery != 0)
        {
            st = lastQuery;
            break;
        }
        const int np = static_cast<int>((word >> 12) & 0xFF), nl = static_cast<int>(word & 0xFFF);
        if (np != q)
        {
            if (!jump)
            {
                // Entering a program stores the calling program and line in the first free level.
                for (auto& p : d->m_callStack)
                    if (p[0] == -1)
                    {
                        p[0] = q;
                        p[1] = c;
                        break;
                    }
            }
            else
            {
                // Leaving one frees the deepest used level, which is the last one filled.
                for (int i = 3; i >= 0; --i)
                    if (d->m_callStack[i][0] != -1)
                    {
                        d->m_callStack[i][0] = d->m_callStack[i][1] = -1;
                        break;
                    }
                jump = 0;
            }
        }
        c = nl;
        q = np;
    }
    if ((lastQuery != 0 || (word & kExecutingBit)) && !d->m_quietStop && d->m_callPending)
    {
        st = 15;
        OnlineShowMessage("MX_I_088", g_window);
        d->m_stepCounter = 0;
    }
    // The loop ended inside another program, for example after the user left the window. That
    // program becomes the shown one, and 1 tells ExecuteStep that its old line is no longer in the
    // list.
    if (st != -1 && q != d->m_debuggedProgram)
    {
        d->m_debuggedProgram = q;
        if (LoadDebugList(d, 0) == 0)
        {
            // Sets the controller to the line selected below, so both agree on where the next step
            // starts.
            sendValue(kOpExecuteLine, c);
            showFrameAgain(d);
            selectOnly(c);
            return 1;
        }
        OnlineShowMessage("MX_I_093", g_window);
        hideWindow();
        return 0;
    }
    return st;
}

int LoadSubprogram(PDCcKAchsenSteuern* d)
{
    const int p = selectedLine();
    std::string text = lineText(p);
    const int saved = d->m_debuggedProgram;
    const std::string body = text.size() > 3 ? text.substr(3) : text;
    if (body.find('L') == std::string::npos)
    {
        // the executed line holds no call: take the execution marker off again
        std::string plain = text;
        if (auto gt = plain.find('>'); gt != std::string::npos)
            plain = plain.substr(gt + 1);
        if (auto lt = plain.find('<'); lt != std::string::npos && lt > 0)
            plain = plain.substr(0, lt - 1);
        if (g_list)
            g_list->set_item(p, ("   " + plain).c_str());
        OnlineShowMessage("MX_I_092", g_window);
        return 0;
    }
    int program = -1;
    // "L12" names program 12 directly. With an R, as in "L R5", the number is read from register 5
    // of the controller.
    if (body.find('R') == std::string::npos)
        program = numberAfter(body, 'L');
    else
    {
        long reg = numberAfter(body, 'R'), value = 0;
        OOnline* o = online();
        if (o && o->SendCommand(1, kOpRegister, &reg, &value) == 0)
            program = static_cast<int>(value);
    }
    // A failed register query leaves -1, which is never in the directory, so it ends here too.
    if (!inDirectory(d, program))
    {
        OnlineShowMessage("MX_I_091", g_window);
        return 0;
    }
    // The last of the four levels is taken, so the call is refused before anything changes.
    if (d->m_callStack[3][0] != -1)
    {
        OnlineShowMessage("MX_I_094", g_window);
        return 0;
    }
    d->m_debuggedProgram = program;
    if (LoadDebugList(d, 0) != 0)
    {
        OnlineShowMessage("MX_I_093", g_window);
        hideWindow();
        d->m_debuggedProgram = saved;
        return 0;
    }
    showFrameAgain(d);
    // The return point is stored only once the callee is on screen; a failed load leaves the stack
    // untouched.
    for (auto& pair : d->m_callStack)
        if (pair[0] == -1)
        {
            pair[0] = saved;
            pair[1] = p;
            break;
        }
    return 1;
}

int ExecuteStep(PDCcKAchsenSteuern* d)
{
    if (!g_list)
        return 0;
    int p = selectedLine();
    // ExecuteLine moves p to the next line, so the executed one is kept for restoring its text and
    // finding the list's end.
    const int previous = p;
    const std::string stored = lineText(p);
    int endFlag = 0, st = 0;
    OnlinePollPause pause;
    // the user is in another program: nobody watches the axes
    if (!gw_has_focus())
    {
        d->StopAxes(0);
        return 0;
    }
    if (stored.empty())
        return 0;
    // RunContinuous makes its first step with the counter at 2, so a run started on a breakpoint
    // gets past it; from 3 on the breakpoint stops the axes. A single step, at 0, ignores it.
    if (stored[0] == '*' && d->m_stepCounter > 2)
    {
        d->StopAxes(0);
        return 0;
    }
    // A start marker begins the traces unless they already run. With the single-step option each
    // step begins them, except at the program end.
    if ((stored[0] == '>' && !d->m_measurementRunning) ||
        (d->m_measureOnSingleStep && d->m_stepCounter == 0 && stored.find("M02") == std::string::npos))
        startMeasurement(d);
    // The arrow replaces the prefix: "   G01 X5" becomes "---> G01 X5 <---" until restore() puts
    // the stored text back.
    g_list->set_item(p, ("---> " + stored.substr(stored.size() > 3 ? 3 : stored.size()) + " <---").c_str());
    st = ExecuteLine(d, &p, &endFlag);
    if (!g_list)
        return st; // the window was closed meanwhile
    auto restore = [&]
    {
        if (g_list)
            g_list->set_item(previous, stored.c_str());
    };
    if (d->m_callPending && st == 0)
    {
        if (d->m_loadSubprogram)
        {
            // the marker stays on the caller's line only when the callee could not be shown
            if (LoadSubprogram(d) == 0)
                restore();
            return st;
        }
        // A result of 1 means the list now holds another program, so neither the old text nor the
        // next line may be written into it.
        if (StepThroughCall(d, p) != 1 && g_list)
        {
            restore();
            if (d->m_measurementRunning && d->m_stepCounter == 0)
                d->StopAxes(0);
            if (p + 1 < g_list->item_count())
                selectOnly(p + 1);
        }
        return st;
    }
    restore();
    if (d->m_measurementRunning && d->m_stepCounter == 0)
        d->StopAxes(0);
    if (st == 0 && !d->m_controllerStepMode && g_list)
    {
        const int count = g_list->item_count();
        if (previous == count - 1 || endFlag)
        {
            // The deepest used level is the direct caller of the program that just ended.
            int used = -1;
            for (int i = 3; i >= 0; --i)
                if (d->m_callStack[i][0] != -1)
                {
                    used = i;
                    break;
                }
            if (used >= 0 && endFlag)
            {
                const int program = d->m_callStack[used][0], line = d->m_callStack[used][1];
                d->m_callStack[used][0] = d->m_callStack[used][1] = -1;
                d->m_debuggedProgram = program;
                // The counter is kept across the reload, so returning from a subprogram does not
                // end a continuous run.
                const int counter = d->m_stepCounter;
                const int r = LoadDebugList(d, 0);
                d->m_stepCounter = counter;
                if (r != 0)
                {
                    OnlineShowMessage("MX_I_093", g_window);
                    hideWindow();
                }
                else
                {
                    showFrameAgain(d);
                    // Execution goes on behind the call; a call on the caller's last line leaves
                    // the selection of the reload.
                    selectOnly(line + 1);
                }
            }
            else
            {
                // Without a caller the selection follows the controller's line, or goes to the top
                // when that lies outside the list.
                selectOnly(p < count ? p : 0);
            }
        }
        else
            selectOnly(p < count ? p : previous + 1);
    }
    return st;
}

int RunContinuous(PDCcKAchsenSteuern* d)
{
    d->SetRunningState(0);
    if (g_list)
        g_list->set_focus();
    d->m_stepCounter = 1;
    d->m_noContinuousRun = 0;
    // a stop asked of an earlier run (an exit the user then cancelled) does not end this one
    if (online())
        online()->ClearAbortRequest();
    // The step's status is not looked at: failures end the run by clearing the counter, and a
    // closed window ends it through g_list.
    while ((d->m_stepCounter >= 1 || d->m_callPending) && g_list)
    {
        ++d->m_stepCounter;
        ExecuteStep(d);
        gw_process_events();
        // Restarts at 5, above 0 so the run goes on and above 2 so breakpoints still count.
        if (d->m_stepCounter > kStepCounterWrap)
            d->m_stepCounter = 5;
        if (online() && online()->AbortRequest())
            d->m_stepCounter = 0;
    }
    // Back to 0, which makes later steps count as single ones.
    d->m_stepCounter = 0;
    d->SetRunningState(1);
    d->m_noContinuousRun = 1;
    return 1;
}

// ---- toggles and markers ----------------------------------------------------------------------------

namespace
{
// A debugger option flipped; its menu entry and its tool button show it alike.
void flipOption(int& option, const char* item, const char* button)
{
    option = !option;
    if (G_op_MenuBar)
        G_op_MenuBar->SetItemValue(item, option, kOnline, 0);
    if (G_op_ToolBar)
        G_op_ToolBar->SetButtonValue(button, option);
}
} // namespace

void ToggleSingleStep(PDCcKAchsenSteuern* d)
{
    flipOption(d->m_measureOnSingleStep, "TI_BEI_EINZELSCHRITT", "TBT_EINZELSCHRITT");
}

void ToggleLoadSubprogram(PDCcKAchsenSteuern* d)
{
    flipOption(d->m_loadSubprogram, "TI_UNTERPROGRAMM_LADEN", "TBT_UNTERPROGRAMM_LADEN");
}

void ToggleLineMarker(PDCcKAchsenSteuern* d, char marker)
{
    if (!g_list || g_list->selected_item() < 0)
        return;
    const int i = g_list->selected_item();
    std::string text = lineText(i).substr(0, 80);
    // Short lines are padded so that the two marker characters and the blank behind them exist:
    // '*' turns "   G01" into "** G01".
    while (text.size() < 3)
        text += ' ';
    // The same marker again takes it off; the other one replaces it.
    const bool set = text[0] != marker;
    text[0] = text[1] = set ? marker : ' ';
    // Positions are kept for one program only, so marking a line in another drops both.
    if (d->m_debuggedProgram != d->m_markerProgram)
    {
        d->m_markerProgram = d->m_debuggedProgram;
        d->m_breakpointLine = -1;
        d->m_measureStartLine = -1;
    }
    (marker == '*' ? d->m_breakpointLine : d->m_measureStartLine) = set ? i : -1;
    g_list->set_item(i, text.c_str());
    g_list->select_item(i, 0);
}

int CloseDebugWindow(PDCcKAchsenSteuern* d)
{
    if (!d || !g_window)
        return 1;
    // a modal dialog or a box runs: the window stays
    if (OnlineIsMessageShown())
        return 1;
    OnlinePollPause pause;
    if (G_op_MenuBar)
        for (const char* i : {"MI_DEBUG_SCHLIESSEN", "MI_DEBUG_SYMBOLE", "MI_DEBUG_WIEDERHERSTELLEN"})
            G_op_MenuBar->DisableItem(i, "SU_FENSTER");
    const int keptErrors = d->GetReportErrors(), keptTimeouts = d->GetReportTimeouts();
    d->SetReportErrors(0);
    d->SetReportTimeouts(0);
    // The axes stop while the controller still debugs; ending the mode comes next, and the window
    // goes last because the steps before still refer to it.
    d->StopAxes(0);
    EndDebugging(d);
    d->SetReportErrors(keptErrors);
    d->SetReportTimeouts(keptTimeouts);
    // Set to 1 and then flipped, so the option ends at 0 and the menu entry and button follow.
    d->m_measureOnSingleStep = 1;
    ToggleSingleStep(d);
    UpdateMenus(d, 2);
    UpdateToolbar(d, 4);
    destroyWindow(d);
    return 1;
}

} // namespace debugger
