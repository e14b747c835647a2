/*
 * Sends typed lines and macro lines to the controller through the serial driver and shows the
 * answers. SendLine, which SendMacro also uses, and the repeat job both go through exchange, where
 * one line lock covers the write and the read. The repeat job runs on the polling worker: it takes
 * its line from m_repeatLine under m_repeatLock and passes the answer to the GUI thread instead of
 * touching controls. The free callbacks reach the one terminal through g_terminal, which is why
 * Destroy clears that pointer before it deletes the object.
 */
#include "ONLINE/commissioning/terminal.h"

#include <memory>

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwfield.h"
#include "gw/gwprofile.h"
#include "gw/gwrcmgr.h"
#include "ONLINE/commissioning/comm_controls.h"
#include "ONLINE/commissioning/poll_pause.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "platform/thread.h"

namespace
{
constexpr int kCmdLoadTraceData = 630;
constexpr int kHelpContext = 2;
const char* const kMacroSection = "MAKROS";
// Two plain characters, a caret and an M, not a control code. SendMacro steps over them with mark
// + 2, so a marker of another length needs a change there.
const char* const kLineBreak = "^M";

GwVwTerminal* g_terminal = nullptr;

using T = GwVwTerminal;
// The names are those the dialog description refers to, and they need not match the methods:
// Value_CB leads to SetAutoReceive. The null pair ends the table.
const GwFuncDesc kTable[] = {{"GwVwTerminal::Show_CB", Trampoline<T, &T::Show>},
                             {"GwVwTerminal::Key_CB", Trampoline<T, &T::Key>},
                             {"GwVwTerminal::Button_CB", Trampoline<T, &T::OnButton>},
                             {"GwVwTerminal::Value_CB", Trampoline<T, &T::SetAutoReceive>},
                             {"GwVwTerminal::Activate_CB", Trampoline<T, &T::Activate>},
                             {"GwVwTerminal::Timer_CB", Trampoline<T, &T::Timer>},
                             {nullptr, nullptr}};

// The repetition's poll job: the worker calls it every pass while "TB_AUTOSEND" is on.
int repeatJob(GwCore* owner, GwEvent* e, GwUD*)
{
    // Looked up at each pass instead of being bound to the job, so a pass that starts after
    // Destroy has cleared the pointer does nothing.
    if (g_terminal)
        g_terminal->Timer(owner, e, GwUD());
    return 1;
}

// A macro's item in the popup: its position there is the macro's number.
int macroItem_cb(GwCore* item, GwEvent* e, const GwUD& ud)
{
    return g_terminal ? g_terminal->Activate(item, e, ud) : 1;
}

int hide_cb(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // Destroy hides the window after the object is deleted; g_terminal is null by then, so that
    // hide does not reach Hide.
    return g_terminal && g_terminal->Core() == c ? g_terminal->Hide(c, e, ud) : 1;
}

std::string name(GwCore* c)
{
    return c ? std::string(c->id().c_str()) : std::string();
}

} // namespace

GwVwTerminal::GwVwTerminal(const char* resourceName, GwCore* parent) : gwCp_Parent(parent)
{
    Attach(gw_def_mgr()->load(parent, resourceName, 1));
    if (Core())
        FindControls();
}

GwVwTerminal::~GwVwTerminal()
{
    if (gwCp_TB_AUTOSEND)
        OThreadManager::RemovePollJob(repeatJob, gwCp_TB_AUTOSEND);
    dropMacros();
}

const GwFuncDesc* GwVwTerminal::Callbacks()
{
    return kTable;
}

int GwVwTerminal::FindControls()
{
    GwCore* w = Core();
    if (!w)
        return 1;
    LookUpControls(w, {{&gwCp_TB_AUTOSEND, "TB_AUTOSEND"},
                       {&gwCp_EB_SENDEN, "EB_SENDEN"},
                       {&gwCp_TX_EMPFANG, "TX_EMPFANG"},
                       {&gwCp_PB_LADEN, "PB_LADEN"},
                       {&gwCp_PB_MAKROS, "PB_MAKROS"}});
    return 1;
}

int GwVwTerminal::Show(GwCore* c, GwEvent*, const GwUD&)
{
    // Also empties the input and the answer field, so each show starts blank. The history items
    // are not deleted.
    LoadMacros();
    if (gwCp_EB_SENDEN)
        gwCp_EB_SENDEN->set_focus();
    // Without the repeat toggle there is nothing for Hide to end, so the callback is then left
    // out.
    if (gwCp_TB_AUTOSEND && c)
        c->set_callback(GwCB_HIDE, GwCallback(hide_cb), GwUD());
    // the trace data fetch is offered once the trace upload is there
    if (gwCp_PB_LADEN)
        OnlineCommandHandlerFor(kCmdLoadTraceData) ? gwCp_PB_LADEN->enable() : gwCp_PB_LADEN->disable();
    return 1;
}

int GwVwTerminal::Hide(GwCore*, GwEvent*, const GwUD&)
{
    // hiding always ends the repetition
    if (gwCp_TB_AUTOSEND)
    {
        OThreadManager::RemovePollJob(repeatJob, gwCp_TB_AUTOSEND);
        gwCp_TB_AUTOSEND->set_value(0, 0);
    }
    return 1;
}

int GwVwTerminal::Key(GwCore*, GwEvent* e, const GwUD&)
{
    // An event that is not the press of Return clears the flag and so pauses the repetition while
    // a new line is typed. The poll job stays registered and sends again after the next Return.
    if (!e || !(e->state() & GwSTATE_PRESSED) || e->key() != GwKEY_RETURN)
    {
        bReturnGedrueckt = false;
        return 1;
    }
    SendLine(gwCp_EB_SENDEN ? std::string(gwCp_EB_SENDEN->text().c_str()) : std::string());
    return 1;
}

void GwVwTerminal::noteRepeatLine()
{
    // Copies the field's text on the GUI side, so the worker never has to read the control.
    // SendMacro puts its line into the field first, which makes field and sent line agree.
    std::lock_guard<std::mutex> g(m_repeatLock);
    m_repeatLine = gwCp_EB_SENDEN ? gwCp_EB_SENDEN->text().c_str() : "";
}

void GwVwTerminal::SendLine(const std::string& line)
{
    // Flag and repeat line are set before the test for an empty line. Return on an empty field
    // therefore stores an empty line, and Timer stops sending.
    bReturnGedrueckt = true;
    noteRepeatLine();
    if (line.empty() || !gwCp_EB_SENDEN)
        return;
    // A line already in the history keeps its old place; only a new one goes in at the top.
    if (gwCp_EB_SENDEN->item_pos(line.c_str()) < 0)
    {
        gwCp_EB_SENDEN->add_item(line.c_str(), 0);
        // a new first entry may move the combo's choice: the field keeps the line
        gwCp_EB_SENDEN->set_text(line.c_str());
    }
    std::string answer;
    int st = 0;
    {
        // Polling is suspended just for the exchange and resumes at the end of this block, before
        // the answer is shown.
        OnlinePollPause pause;
        st = exchange(line, answer, false);
    }
    showAnswer(st, answer);
    // the next line typed replaces this one
    if (gwCp_EB_SENDEN)
    {
        gwCp_EB_SENDEN->set_focus();
        gw_select_field_text(gwCp_EB_SENDEN);
    }
}

int GwVwTerminal::exchange(const std::string& line, std::string& answer, bool worker)
{
    answer.clear();
    OOnline* o = G_op_Online;
    // Without a loaded driver or one of its two calls the result is -2 and no box appears;
    // showAnswer then clears the answer field.
    if (!o || !o->DriverLoaded() || !o->Driver().IWRITESTRING || !o->Driver().IREADSTRINGENDE)
        return -2;
    const std::string command = line + "\r";
    // One byte more than the read limit keeps room for the closing zero. The buffer is zeroed
    // before each read, so a retry cannot show the rest of an earlier answer.
    std::vector<char> buffer(kAnswerMax + 1);
    for (;;)
    {
        int st = 0;
        {
            // Held over both calls: traffic from another thread between them could take this
            // answer. It is released before the message box, so a waiting user does not block the
            // line.
            pf::CsGuard lock(o->LineLock());
            o->Driver().IWRITESTRING(command.c_str(), 0);
            buffer.assign(buffer.size(), '\0');
            st = o->Driver().IREADSTRINGENDE(buffer.data(), kAnswerMax, '\r');
        }
        if (st < 0)
        {
            // over the main window: a box locks the online windows, the terminal among them, and
            // would lock itself with them; from the worker the terminal may be gone meanwhile
            GwCore* parent = worker ? nullptr : gwCp_Parent;
            if (OnlineShowMessage("MX_I_017", parent) == kAnswerRetry)
                continue;
            return st;
        }
        answer.assign(buffer.data());
        // With status 0 the last character read is the carriage return: "OK\r" becomes "OK". With
        // a positive status the text stays whole, and showAnswer does not display it.
        if (st == 0 && !answer.empty())
            answer.pop_back();
        return st;
    }
}

void GwVwTerminal::showAnswer(int status, const std::string& answer)
{
    if (gwCp_TX_EMPFANG)
        gwCp_TX_EMPFANG->set_text(status == 0 ? answer.c_str() : "");
}

int GwVwTerminal::Timer(GwCore*, GwEvent*, const GwUD&)
{
    std::string line;
    {
        // The lock covers only the copy. The exchange can wait for the line or for a box, and
        // Return on the GUI thread must not wait with it in noteRepeatLine.
        std::lock_guard<std::mutex> g(m_repeatLock);
        line = m_repeatLine;
    }
    if (line.empty() || !bReturnGedrueckt)
        return 1;
    std::string answer;
    const int st = exchange(line, answer, true);
    struct Answer
    {
        int status;
        std::string text;
    };
    // the answer is shown on the GUI thread; a terminal made anew meanwhile shows it too
    gw_run_on_gui(
        [](void* p)
        {
            // Owns the heap copy, so it is freed even when no terminal is left to show it. The
            // lambda uses g_terminal and not this, because the object may be gone when it runs.
            std::unique_ptr<Answer> a(static_cast<Answer*>(p));
            if (g_terminal)
                g_terminal->showAnswer(a->status, a->text);
        },
        new Answer{st, answer}, false);
    return 1;
}

int GwVwTerminal::OnButton(GwCore* c, GwEvent* e, const GwUD&)
{
    // the context button released on the input field, or the macro button: the macros' popup;
    // without macros nothing opens, so no empty popup takes the next click
    const unsigned release = GwSTATE_RELEASED | GwSTATE_CONTEXT;
    // Both bits are required, hence the comparison with the whole mask. A test for nonzero would
    // open the popup at every plain button release too.
    const bool context = e && (e->state() & release) == release;
    if ((c == gwCp_EB_SENDEN && context) || (c && c == gwCp_PB_MAKROS))
        if (gwCp_PM_MAKROS && gwCp_PM_MAKROS->child_count() > 0)
            static_cast<GwPopupMenu*>(gwCp_PM_MAKROS)->go_at();
    return 1;
}

int GwVwTerminal::SetAutoReceive(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || c != gwCp_TB_AUTOSEND)
        return 1;
    // Removed in either case, so switching on again does not leave a second job. A job added
    // before any line was sent runs idle, since Timer finds nothing to repeat.
    OThreadManager::RemovePollJob(repeatJob, c);
    if (c->value())
    {
        GwEvent value(e ? *e : GwEvent(GwCB_VALUE), GwCB_VALUE);
        GwUD zero(0L);
        OThreadManager::AddPollJob(repeatJob, c, &value, &zero, true, false);
    }
    return 1;
}

int GwVwTerminal::Activate(GwCore* c, GwEvent* e, const GwUD& ud)
{
    const std::string n = name(c);
    if (n == "PMI")
    {
        // The macro items share one id, so the item's position in the popup tells which macro is
        // meant.
        if (gwCp_EB_SENDEN)
            SendMacro(c->order());
    }
    else if (n == "PB_BEENDEN")
    {
        if (Core())
            Core()->hide();
    }
    else if (n == "PB_HILFE")
    {
        if (Core())
            Core()->show_help(kHelpContext, Core()->help_id().c_str());
    }
    else if (n == "PB_MAKROS")
        OnButton(c, e, ud);
    else if (n == "PB_LADEN")
    {
        OOnline* o = G_op_Online;
        if (o && o->Domain() && OnlineCommandHandlerFor(kCmdLoadTraceData))
        {
            OnlinePollPause pause;
            GwEvent activate(e ? *e : GwEvent(GwCB_ACTIVATE), GwCB_ACTIVATE);
            o->Domain()->ControlAktiviert(kCmdLoadTraceData, Core(), &activate, ud);
        }
    }
    return 1;
}

void GwVwTerminal::SendMacro(int k)
{
    if (k < 0 || k >= static_cast<int>(m_macros.size()) || !gwCp_EB_SENDEN)
        return;
    // A copy, so a reload of m_macros while a line is out cannot change what is still to be sent.
    std::string text = m_macros[k];
    while (!text.empty())
    {
        // "A^MB^MC" sends A, then B, and leaves C in the field for the user to complete. "A^M"
        // sends A and ends, as nothing follows the marker.
        const std::size_t mark = text.find(kLineBreak);
        const std::string line = text.substr(0, mark);
        text = mark == std::string::npos ? std::string() : text.substr(mark + 2);
        gwCp_EB_SENDEN->set_text(line.c_str());
        gwCp_EB_SENDEN->set_focus();
        // a line followed by the marker goes out as typed; the rest only stands in the field
        if (mark != std::string::npos)
            SendLine(line);
        if (!gwCp_EB_SENDEN)
            return;
    }
}

void GwVwTerminal::dropMacros()
{
    m_macros.clear();
    if (gwCp_PM_MAKROS)
    {
        GwCore* m = gwCp_PM_MAKROS;
        // Cleared before the destroy call, so code that runs during it finds no popup.
        gwCp_PM_MAKROS = nullptr;
        m->destroy();
    }
}

int GwVwTerminal::LoadMacros()
{
    if (gwCp_TX_EMPFANG)
        gwCp_TX_EMPFANG->set_text("");
    if (gwCp_EB_SENDEN)
        gwCp_EB_SENDEN->set_text("");
    dropMacros();
    if (!Core())
        return 1;
    // an empty popup from the description file; the settings file gives its items
    gwCp_PM_MAKROS = gw_def_mgr()->load(Core(), "PM_MAKROS", 1);
    if (!gwCp_PM_MAKROS)
        return 1;
    OOnline* o = G_op_Online;
    // The popup exists but has no items then, and OnButton does not open it.
    if (!o || o->SettingsPath().is_empty())
        return 1;
    GwProfile profile;
    std::string note;
    const char* box = nullptr;
    if (!profile.load(o->SettingsPath().c_str()))
    {
        box = "MX_TRM_001";
        note = profile.error().c_str();
    }
    else if (profile.set_section(kMacroSection, 0))
    {
        std::string skipped;
        for (int i = 0; i < profile.value_count(); ++i)
        {
            std::string text, label;
            if (!terminal::ParseMacro(profile.value_at(i).c_str(), text, label))
            {
                skipped += std::string(skipped.empty() ? "" : ", ") + profile.key(i).c_str();
                continue;
            }
            GwCore* item = gw_create(GwITEM_CLASS, "PMI", gwCp_PM_MAKROS);
            if (!item)
                break;
            item->set_text(label.c_str());
            item->set_callback(GwCB_ACTIVATE, GwCallback(macroItem_cb), GwUD());
            // Item and text are added together, and a skipped value adds neither. The item's
            // position must stay equal to the index here, since SendMacro is called with it.
            m_macros.push_back(text);
        }
        if (!skipped.empty())
        {
            box = "MX_TRM_002";
            note = skipped;
        }
    }
    // the same trouble is told once, not at every show
    if (box && note != m_lastMacroNote)
        OnlineShowMessageText(box, GwString(note.c_str()), gwCp_Parent);
    // Emptied after a load without trouble, so the same trouble is told again if it comes back
    // later.
    m_lastMacroNote = box ? note : std::string();
    return 1;
}

namespace terminal
{
// A value of the section: the macro text up to the first tab, blank or ';', then the label after
// the first ';' of the rest. False for a value that is no macro.
bool ParseMacro(const std::string& value, std::string& text, std::string& label)
{
    // "A^MB ;Start" gives the text "A^MB" and the label "Start"; "A  Start" works without the
    // semicolon. "A;" has no label and takes its text for it, while "A" alone is no macro. A macro
    // text thus cannot contain blanks.
    const std::size_t end = value.find_first_of("\t ;");
    text = value.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : value.substr(end);
    if (text.empty() || rest.empty())
        return false;
    const std::size_t semi = rest.find(';');
    label = semi == std::string::npos ? rest : rest.substr(semi + 1);
    const std::size_t a = label.find_first_not_of("\t ");
    label = a == std::string::npos ? std::string() : label.substr(a, label.find_last_not_of("\t ") - a + 1);
    if (label.empty())
        label = text;
    return true;
}

void Install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    gw_def_mgr()->use_func_desc(GwVwTerminal::Callbacks());
    OnlineTerminalHooks h;
    // Asks for g_terminal at each call, so hooks set once stay right after Destroy and a later
    // Open.
    h.window = [] { return g_terminal ? g_terminal->Core() : nullptr; };
    h.destroy = Destroy;
    OnlineSetTerminalHooks(h);
}

void Open(PDCcKAchsenSteuern* d)
{
    if (!d)
        return;
    if (!g_terminal)
    {
        PCcVKAchsenSteuern* view = d->DebugView();
        GwCore* parent = view && view->OwnerWindow() ? view->OwnerWindow()->frame() : nullptr;
        auto* t = new GwVwTerminal("DF_TERMINAL", parent);
        // g_terminal is set only for an object that has a window; the calls below use Core()
        // without a test.
        if (!t->Core())
        {
            delete t;
            return;
        }
        g_terminal = t;
    }
    g_terminal->Core()->show();
    g_terminal->Core()->activate();
}

GwVwTerminal* Current()
{
    return g_terminal;
}

void Destroy()
{
    GwVwTerminal* t = g_terminal;
    if (!t)
        return;
    // The job goes first, while the object and its toggle still exist, as the toggle is part of
    // the job's key.
    if (t->gwCp_TB_AUTOSEND)
        OThreadManager::RemovePollJob(repeatJob, t->gwCp_TB_AUTOSEND);
    g_terminal = nullptr;
    GwCore* w = t->Core();
    // Detached before the delete, so the window outlives the object and is hidden and destroyed
    // here.
    t->Detach();
    delete t;
    if (w)
    {
        w->hide();
        w->destroy();
    }
}
} // namespace terminal
