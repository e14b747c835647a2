/*
 * Keeps one slot per kind of observation window and ties the windows to the menus, the selection
 * dialog and the controller link. ObservationInstall gives the link a factory and hooks; the
 * domain object made there registers its menu items and derives the available kinds from the
 * controller's data. Menu commands arrive in ControlAktiviert and open, close or arrange windows,
 * while SetTestMode asks the user, sends the command and shows the outcome. Windows are built on
 * first opening and reused afterwards. Test mode changes and link loss reported from other threads
 * are handed to the GUI thread.
 */
#include "ONLINE/observation/beobachten.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/statusbar.h"
#include "gw/gwanswers.h"
#include "HAUPTFST/services/oparametermanager.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/observation/beob_fenster.h"
#include "ONLINE/observation/beob_konfig.h"
#include "ONLINE/observation/ea_fenster.h"
#include "ONLINE/observation/obs_quiet.h"
#include "ONLINE/observation/obs_rules.h"
#include "ONLINE/observation/merker_fenster.h"
#include "ONLINE/observation/register_fenster.h"
#include "ONLINE/observation/satz_fenster.h"
#include "ONLINE/observation/sollpos_fenster.h"
#include "ONLINE/observation/stat_dlg.h"

namespace
{
constexpr const char* kOnline = "SU_ONLINE";
constexpr const char* kWindowMenu = "SU_FENSTER";
constexpr int kCmdTestMode = 719;
constexpr int kCmdConfigDialog = 633;
constexpr int kCmdCloseAll = 910;
constexpr int kCmdIconifyAll = 916;
constexpr int kCmdRestoreAll = 922;
constexpr int kCmdFileClose = 5;

const char* const kSubmenus[] = {"SU_POSREGISTER", "SU_EA_GRUPPE", "SU_FELDBUS", "SU_SCHRITTMOTOR"};
// the fieldbus control and status words: no window of their own; hidden once a fieldbus is there
const char* const kControlWordItems[] = {"MI_FB_STW1_ZSW1", "MI_FB_STW2_ZSW2"};

// The link's error reports off for a while, as they were afterwards.
class QuietReports
{
public:
    // The setting found here is put back by the destructor, so guards may nest: an outer one keeps
    // 1, an inner one keeps 0 and restores 0, and the outer one then restores 1.
    QuietReports() : m_kept(G_op_Online ? G_op_Online->GetReportErrors() : 0)
    {
        if (G_op_Online)
            G_op_Online->SetReportErrors(0);
    }
    ~QuietReports()
    {
        if (G_op_Online)
            G_op_Online->SetReportErrors(m_kept);
    }
    // Not copyable, because a copy would restore the setting a second time, at the end of its own
    // life.
    QuietReports(const QuietReports&) = delete;
    QuietReports& operator=(const QuietReports&) = delete;

private:
    int m_kept;
};

// Polling paused for a while, when it ran and the caller is not the worker.
class PausePolling
{
public:
    // The decision is stored, so the destructor resumes only what this object suspended; polling
    // that was not running stays that way.
    PausePolling()
        : m_paused(G_op_Online && G_op_Online->PollingManager() && OThreadManager::IsPollingActive())
    {
        if (m_paused)
            OThreadManager::SuspendPolling();
    }
    ~PausePolling()
    {
        if (m_paused)
            OThreadManager::ResumePolling();
    }
    PausePolling(const PausePolling&) = delete;
    PausePolling& operator=(const PausePolling&) = delete;

private:
    bool m_paused;
};

void enableItem(const char* item, bool on, const char* sub = kOnline)
{
    if (!G_op_MenuBar)
        return;
    on ? G_op_MenuBar->EnableItem(item, sub) : G_op_MenuBar->DisableItem(item, sub);
}
} // namespace

namespace
{
constexpr unsigned kRepaintMs = 1000;

// Once a second the current window is repainted: the worker writes its values.
int repaintTimer(GwCore*, GwEvent*, const GwUD&)
{
    // The callback is a plain function with no object of its own, so it finds the domain through
    // the global and has to accept null.
    PDCcKBeobachten* d = G_op_Beobachten;
    GwVwBeobachtenFenster* w = d ? d->CurrentWindow() : nullptr;
    GwCore* f = w ? w->Frame() : nullptr;
    if (!f)
    {
        if (GwCore* area = d ? d->MdiArea() : nullptr)
            area->peek_event();
        return 1;
    }
    GwCore* c = f->child("CN_EINGANG");
    if (!c)
        c = f->child("TP_00");
    // Setting the text to itself leaves the content alone and only makes the widget draw again.
    if (c)
        c->set_text(c->text());
    return 1;
}
} // namespace

PDCcKBeobachten::PDCcKBeobachten(GwCore* ownerFrame) : PDCcKorvan(kConceptFlags, nullptr), m_owner(ownerFrame)
{
    for (int& k : m_available)
        k = -1;
    // Set before the timer starts, since repaintTimer finds the domain through this pointer.
    G_op_Beobachten = this;
    RegisterMenus();
    UpdateMenus(0);
    // the MDI area's own timer: the main window's serves its deferred commands
    if (GwCore* area = MdiArea(); area && area != m_owner)
    {
        area->set_callback(GwCB_TIMER, GwCallback(repaintTimer), GwUD());
        area->start_timer(kRepaintMs);
    }
}

PDCcKBeobachten::~PDCcKBeobachten()
{
    // The same test as in the constructor: without a "CN_MDI" child MdiArea returns the owner
    // frame, whose timer was not started here and must keep running.
    if (GwCore* area = MdiArea(); area && area != m_owner)
    {
        area->stop_timer();
        area->remove_callback(GwCB_TIMER, GwCallback(repaintTimer));
    }
    RemoveMenus();
    delete m_dialog;
    // Cleared at once, because UpdateMenus and SetTestMode refresh the dialog whenever this
    // pointer is set.
    m_dialog = nullptr;
    // the windows go without a question: online mode ends or the link is gone
    for (int k = 0; k < obs::kKindCount; ++k)
    {
        delete m_windows[k];
        m_windows[k] = nullptr;
    }
    // Cleared only while it still names this object, so a domain created in the meantime keeps its
    // place.
    if (G_op_Beobachten == this)
        G_op_Beobachten = nullptr;
}

GwCore* PDCcKBeobachten::MdiArea() const
{
    GwCore* mdi = m_owner ? m_owner->child("CN_MDI") : nullptr;
    return mdi ? mdi : m_owner;
}

void PDCcKBeobachten::ControlAktiviert(int id, GwCore*, GwEvent* e, const GwUD&)
{
    // A call without an event counts as an activation. The test mode item is a toggle and reacts
    // to value events, which is why it is handled before the other commands, which accept
    // activations only.
    const int reason = e ? e->reason() : GwCB_ACTIVATE;
    if (id == kCmdTestMode)
    {
        if (reason == GwCB_VALUE && G_op_Online)
            SetTestMode(e ? static_cast<int>(e->value()) : 0, 0);
        return;
    }
    if (reason != GwCB_ACTIVATE)
        return;
    switch (id)
    {
    case kCmdFileClose:
        if (m_current && m_current->Frame())
            m_current->Close(m_current->Frame(), nullptr, GwUD());
        return;
    case kCmdConfigDialog:
        OpenConfigDialog(m_owner);
        return;
    case kCmdCloseAll:
        CloseAll();
        return;
    case kCmdIconifyAll:
        IconifyAll();
        return;
    case kCmdRestoreAll:
        RestoreAll();
        return;
    default:
        // KindOfCommand gives a negative number for a command that belongs to no kind, and such a
        // command is ignored.
        if (const int kind = obs::KindOfCommand(id); kind >= 0)
            OpenWindow(kind);
        return;
    }
}

// ---- windows ------------------------------------------------------------------------------------

int PDCcKBeobachten::OpenWindow(int kind)
{
    if (kind < 0 || kind >= obs::kKindCount)
        return 0;
    // The counts start from the kind's defaults. Only kinds 12 and 13 replace them with what the
    // controller reports, as groups 0 and 1; if that information cannot be had, no window is
    // opened.
    int in = 0, out = 0;
    obs::DefaultIoCounts(kind, &in, &out);
    if (kind == 12 || kind == 13)
    {
        if (FieldIoCounts(kind - 12, &in, &out) == -1)
            return 0;
    }
    // An existing window is reused, even when hidden. The resource, and with it the record or list
    // form, is therefore fixed when the window is built; a later change of m_recordWindows does
    // not alter it.
    if (!m_windows[kind])
    {
        const char* res = obs::ResourceOfKind(kind, m_recordWindows.load() != 0);
        GwVwBeobachtenFenster* w = nullptr;
        if (kind == obs::kKindStatus)
            w = new GwVwStatusFenster(this, res, MdiArea(), kind);
        else if (obs::FindIoGroup(kind) && kind != obs::kKindIoRecord && kind != obs::kKindFieldbusRecord)
            w = new GwVwEAFenster(this, res, MdiArea(), kind, in, out);
        else if (kind == obs::kKindRegister || (kind >= 1 && kind <= 4))
            w = new GwVwRegisterFenster(this, res, MdiArea(), kind);
        else if (kind == obs::kKindFlags)
            w = new GwVwMerkerFenster(this, res, MdiArea(), kind);
        else if (kind == obs::kKindIoRecord || kind == obs::kKindFieldbusRecord)
            w = new GwVwSatzFenster(this, res, MdiArea(), kind);
        else if (kind == obs::kKindSetPositions)
            w = new GwVwSollPosFenster(this, res, MdiArea(), kind);
        // A window whose creation failed is dropped and the slot stays null, so the next call
        // tries again.
        if (w && !w->Created())
        {
            delete w;
            w = nullptr;
        }
        m_windows[kind] = w;
    }
    GwVwBeobachtenFenster* w = m_windows[kind];
    if (!w || !w->Frame())
        return 0;
    w->Frame()->show();
    // an iconified window comes back as a window, not as its icon
    if (w->Frame()->is_iconic())
        w->Frame()->deiconify();
    w->Frame()->activate();
    // A window that has just become visible can enable the window menu's items and the test mode,
    // so the menus are brought up to date here.
    UpdateMenus(1);
    return 1;
}

void PDCcKBeobachten::CloseWindow(int kind)
{
    // The window may refuse to close, and nothing is returned about it; a caller that needs to
    // know checks IsWindowVisible afterwards.
    if (GwVwBeobachtenFenster* w = Window(kind))
        w->Close(w->Frame(), nullptr, GwUD());
}

void PDCcKBeobachten::DestroyWindow(int kind)
{
    GwVwBeobachtenFenster* w = Window(kind);
    if (!w)
        return;
    // Close comes first because it may ask the user. A window still visible afterwards was refused
    // and must not be deleted, so its slot stays filled.
    w->Close(w->Frame(), nullptr, GwUD());
    if (w->Frame() && w->Frame()->is_visible())
        return; // the user kept the test mode
    // Both references are cleared before the delete, so nothing reached from the window's
    // destructor finds it through CurrentWindow or its slot.
    if (m_current == w)
        m_current = nullptr;
    m_windows[kind] = nullptr;
    delete w;
}

void PDCcKBeobachten::DestroyAllWindows()
{
    for (int k = 0; k < obs::kKindCount; ++k)
        DestroyWindow(k);
}

void PDCcKBeobachten::CloseAll(int answer)
{
    // The answer travels in the user data to each window's Close; the link-loss paths pass -1, for
    // which SetTestMode asks no question. The slots themselves are left as they are.
    for (int k = 0; k < obs::kKindCount; ++k)
        if (GwVwBeobachtenFenster* w = m_windows[k])
            w->Close(w->Frame(), nullptr, GwUDInt(answer));
}

// A window the user closed stays closed until its kind is opened again: the kit shows a window
// it iconifies or restores, so the hidden ones are left alone.
void PDCcKBeobachten::IconifyAll()
{
    for (GwVwBeobachtenFenster* w : m_windows)
        if (w && w->Frame() && w->Frame()->is_visible())
            w->Frame()->iconify();
}

void PDCcKBeobachten::RestoreAll()
{
    for (GwVwBeobachtenFenster* w : m_windows)
        if (w && w->Frame() && w->Frame()->is_visible() && w->Frame()->framestate() != 0)
            w->Frame()->restore();
}

GwVwBeobachtenFenster* PDCcKBeobachten::Window(int kind) const
{
    // An index out of range gives null, so callers can pass a kind without testing it first.
    return kind >= 0 && kind < obs::kKindCount ? m_windows[kind] : nullptr;
}

int PDCcKBeobachten::IsWindowVisible(int kind) const
{
    GwVwBeobachtenFenster* w = Window(kind);
    return w && w->Frame() && w->Frame()->is_visible() ? 1 : 0;
}

int PDCcKBeobachten::CountVisibleWindows() const
{
    int n = 0;
    for (int k = 0; k < obs::kKindCount; ++k)
        n += IsWindowVisible(k);
    return n;
}

int PDCcKBeobachten::CountOtherVisibleWindows(const GwVwBeobachtenFenster* except) const
{
    int n = 0;
    // Counting starts at kind 1, so a window of kind 0 does not count. With kinds 0 and 5 visible,
    // CountVisibleWindows gives 2 and this gives 1 for a null argument; test mode can be switched
    // only while that number is above 0.
    for (int k = 1; k < obs::kKindCount; ++k)
        if (m_windows[k] != except)
            n += IsWindowVisible(k);
    return n;
}

// ---- the selection dialog ----------------------------------------------------------------------

int PDCcKBeobachten::OpenConfigDialog(GwCore* owner)
{
    // The dialog is built once and kept, so the owner passed in matters only for the first call.
    // If its frame could not be made, Core() is null and 0 is returned.
    if (!m_dialog)
        m_dialog = new PCcVKDBeobachtenDialog(this, owner);
    if (!m_dialog->Core())
        return 0;
    m_dialog->Refresh();
    m_dialog->Core()->show();
    return 1;
}

GwCore* PDCcKBeobachten::ConfigDialogCore() const
{
    return m_dialog ? m_dialog->Core() : nullptr;
}

// ---- link failure -------------------------------------------------------------------------------

void PDCcKBeobachten::ReportLinkLost()
{
    // exchange returns the previous value: the first caller gets false and goes on, later ones get
    // true and leave until linkLostOnGui clears the flag.
    if (m_linkLost.exchange(true))
        return; // one report per failure, however many windows saw it
    gw_run_on_gui(linkLostOnGui, this, false);
}

void PDCcKBeobachten::linkLostOnGui(void* arg)
{
    auto* d = static_cast<PDCcKBeobachten*>(arg);
    // Until this test has passed, d is only compared and not dereferenced, because the object may
    // have been deleted between the report and this call.
    if (G_op_Beobachten != d)
        return; // the domain went with online mode meanwhile
    d->CloseAll(-1);
    // Cleared only after the windows are closed, so reports that come in while they close are
    // still absorbed.
    d->m_linkLost.store(false);
}

// ---- test mode ----------------------------------------------------------------------------------

namespace
{
struct TestModeCall
{
    PDCcKBeobachten* d;
    int on, answer, result;
};
void testModeOnGui(void* arg)
{
    auto* c = static_cast<TestModeCall*>(arg);
    c->result = c->d->SetTestMode(c->on, c->answer);
}
} // namespace

int PDCcKBeobachten::SetTestMode(int on, int answer)
{
    if (!gw_is_gui_thread())
    {
        // the questions and the menu live on the GUI thread
        TestModeCall c{this, on, answer, 1};
        // The record lies on this thread's stack and its result is read on the next line, so
        // OnlineRunOnGui has to return only after testModeOnGui has finished.
        OnlineRunOnGui(testModeOnGui, &c);
        return c.result;
    }
    // The guards last until the function returns and so cover the questions as well as the
    // command. They end in reverse order: error reports are restored before polling resumes.
    PausePolling paused;
    QuietReports quiet;
    // with the link already gone, the attempt to leave asks nothing more
    std::optional<ObsQuietLink> silent;
    if (answer == -1)
        silent.emplace();
    enum Outcome
    {
        kUnchanged,
        kDeclined,
        kSent,
        kLost
    } outcome = kUnchanged;
    int status = 0;
    const int was = m_testMode.load();
    PDCcKAchsenSteuern* link = G_op_Online ? G_op_Online->Domain() : nullptr;
    // Switching on while already on, or with answer -1, sends nothing and stays kUnchanged. A
    // missing link object counts as declined.
    if (on == 1)
    {
        if (!was && answer != -1)
        {
            if (link)
                link->SetOwnerWindow(nullptr);
            if (OnlineShowMessage("MX_I_067", nullptr) == kAnswerOk && G_op_Online)
            {
                status = G_op_Online->SendCommand(1, obs::kOpTestModeOn, nullptr, nullptr);
                outcome = kSent;
            }
            else
                outcome = kDeclined;
        }
    }
    else if (was)
    {
        // Only -1 is taken over from the caller; for anything else the user is asked. After a No
        // with m_setPositions set, the reply to a second question replaces the first. Yes stops
        // the axes before the mode is left, No leaves it without stopping them, and any other
        // reply keeps the mode.
        int a = answer;
        if (a != -1)
        {
            if (link)
                link->SetOwnerWindow(nullptr);
            a = OnlineShowMessage("MX_W_012", nullptr);
            if (a == kAnswerNo && m_setPositions)
                a = OnlineShowMessage("MX_W_013", nullptr);
        }
        if (a == kAnswerYes || a == kAnswerNo || a == -1)
        {
            if (a == kAnswerYes && link)
                link->StopAxes(1);
            // with the link already gone nothing goes into the dead line
            if (a != -1)
                status =
                    G_op_Online ? G_op_Online->SendCommand(1, obs::kOpTestModeOff, nullptr, nullptr) : -1;
            m_setPositions = false;
            // A -1 from the caller and a -1 from the send end the same way: the mode is taken as
            // off, because the controller can no longer be asked.
            outcome = (a == -1 || status == -1) ? kLost : kSent;
        }
        else
        {
            outcome = kDeclined;
            if (G_op_Online)
                G_op_Online->ClearAbortRequest();
        }
    }
    // Only a declined question gives 0. A lost link or an error status still returns 1, so the
    // result does not tell whether the controller obeyed.
    int result = 1;
    switch (outcome)
    {
    case kUnchanged:
        break;
    case kDeclined:
        result = 0;
        break;
    case kLost:
        if (link)
            link->SetOwnerWindow(nullptr);
        if (was)
            OnlineShowLinkBroken(1, nullptr);
        m_testMode.store(0);
        ShowTestModeStatus();
        break;
    case kSent:
        // Whatever status came back, the controller may have carried the command out: the tool
        // counts the mode as asked and says what the controller answered (F is done with an
        // error pending). Only a 5D that never reached the controller leaves the mode off.
        if (status != -1 || on != 1)
            m_testMode.store(on == 1 ? 1 : 0);
        ShowTestModeStatus();
        if (status != -1 && !obs::Answered(status))
            OnlineShowMessageText(on == 1 ? "MX_I_210" : "MX_I_211", GwString::format("%X", status), nullptr);
        break;
    }
    // The menu toggle is set from the stored mode and not from the request, so a declined switch
    // flips back.
    if (G_op_MenuBar)
        G_op_MenuBar->SetItemValue("TI_TESTMODUS", m_testMode.load(), kOnline, 0);
    if (m_dialog)
        m_dialog->Refresh();
    return result;
}

void PDCcKBeobachten::ShowTestModeStatus()
{
    if (!G_op_StatusBar)
        return;
    const GwString t = m_testMode.load() ? OnlineText(298) : GwString("");
    G_op_StatusBar->SetText4(t.c_str());
}

// ---- hardware -----------------------------------------------------------------------------------

int PDCcKBeobachten::UsesRecordWindows()
{
    if (!G_op_Online)
        return 0;
    PausePolling paused;
    QuietReports quiet;
    unsigned long v = 0;
    // a failed query counts as the list form
    if (G_op_Online->QueryValues(obs::kOpControlWord, nullptr, &v, 1, 1, 1, 0) != 0)
        return 0;
    // Bit 9 decides: 0x0300 gives 1 and 0x0100 gives 0.
    return (v & 0x200) ? 1 : 0;
}

// Returns the number of modules found, or -1 when the group is invalid or there is no valid
// controller information. Zero modules is not a failure, and OpenWindow accepts it. Either pointer
// may be null; the others are set to 0 before anything can fail.
int PDCcKBeobachten::FieldIoCounts(int group, int* inputs, int* outputs)
{
    if (inputs)
        *inputs = 0;
    if (outputs)
        *outputs = 0;
    if (!G_op_Online || group < 0 || group > 1)
        return -1;
    ControllerInfo info{};
    G_op_Online->GetControllerInfo(&info);
    if (!info.valid)
        return -1;
    const std::int32_t flags = group == 0 ? info.moduleWordC : info.moduleWordD;
    int modules = 0;
    for (int m = 0; m < 2; ++m)
    {
        // Each group owns two neighbouring entries, so group 1 reads entries 2 and 3. Only the low
        // 12 bits form the code: 0x3012 becomes 0x012.
        const int code = info.rtModule[2 * group + m] & 0xFFF;
        if (code == 0)
            continue;
        ++modules;
        int row = -1;
        // Row stays -1 if the table is missing or does not list the code. A listed module takes
        // its input and output counts from columns 2 and 3; the others use the flag bits.
        if (G_op_ParaMgr && G_op_ParaMgr->gwCp_RTModulTabelle)
            row = G_op_ParaMgr->FindItem(G_op_ParaMgr->gwCp_RTModulTabelle, GwString(code), 0);
        if (row >= 0)
        {
            GwCore* t = G_op_ParaMgr->gwCp_RTModulTabelle;
            if (inputs)
                *inputs += std::atoi(t->item_text(row, 2).c_str());
            if (outputs)
                *outputs += std::atoi(t->item_text(row, 3).c_str());
        }
        else
        {
            // The first module has inputs at bit 17 and outputs at bit 16, the second at 25 and
            // 24, each worth 16 points. With two unlisted modules and flags 0x01030000, the first
            // adds 16 inputs and 16 outputs and the second 16 outputs, giving 16 and 32.
            const int inBit = m == 0 ? 17 : 25;
            if (inputs && (flags >> inBit) & 1)
                *inputs += 16;
            if (outputs && (flags >> (inBit - 1)) & 1)
                *outputs += 16;
        }
    }
    return modules;
}

// ---- menus --------------------------------------------------------------------------------------

void PDCcKBeobachten::RegisterMenus()
{
    if (!G_op_MenuBar)
        return;
    for (const char* s : kSubmenus)
        G_op_MenuBar->EnableSubmenu(s);
    for (int k = 1; k < obs::kKindCount; ++k)
        G_op_MenuBar->AddItem(this, obs::ItemOfKind(k), kOnline, 0, obs::CommandOfKind(k),
                              obs::HelpTextOfKind(k));
    G_op_MenuBar->AddItem(this, "TI_TESTMODUS", kOnline, 1, kCmdTestMode, 280, 281);
    G_op_MenuBar->AddItem(this, "MI_BEOBACHTEN_SCHLIESSEN", kWindowMenu, 0, kCmdCloseAll, 323);
    G_op_MenuBar->AddItem(this, "MI_BEOBACHTEN_SYMBOLE", kWindowMenu, 0, kCmdIconifyAll, 324);
    G_op_MenuBar->AddItem(this, "MI_BEOBACHTEN_WIEDERHERSTELLEN", kWindowMenu, 0, kCmdRestoreAll, 325);
}

void PDCcKBeobachten::RemoveMenus()
{
    if (!G_op_MenuBar)
        return;
    for (const char* s : kSubmenus)
        G_op_MenuBar->DisableSubmenu(s);
    for (int k = 1; k < obs::kKindCount; ++k)
        G_op_MenuBar->RemoveItem(obs::ItemOfKind(k), kOnline);
    for (const char* it : kControlWordItems)
        G_op_MenuBar->RemoveItem(it, kOnline);
    G_op_MenuBar->RemoveItem("TI_TESTMODUS", kOnline);
    G_op_MenuBar->RemoveItem("MI_BEOBACHTEN_SCHLIESSEN", kWindowMenu);
    G_op_MenuBar->RemoveItem("MI_BEOBACHTEN_SYMBOLE", kWindowMenu);
    G_op_MenuBar->RemoveItem("MI_BEOBACHTEN_WIEDERHERSTELLEN", kWindowMenu);
}

void PDCcKBeobachten::UpdateMenus(int mode)
{
    if (!G_op_MenuBar || !G_op_Online)
        return;
    ControllerInfo info{};
    G_op_Online->GetControllerInfo(&info);
    // Mode 0 works out the available kinds anew, and only while online. Modes 1 and 2 just give
    // the file menu's close item to this object or take it away. The window menu, the test mode
    // item and the dialog are updated in every mode.
    if (mode == 0 && G_op_Online->IsOnline())
    {
        enableItem("TI_TESTMODUS", true);
        G_op_MenuBar->SetItemValue("TI_TESTMODUS", m_testMode.load(), kOnline, 0);
        ShowTestModeStatus();
        enableItem("MI_REGISTER", true);
        enableItem("MI_MERKER", true);
        // Everything is switched off first and then enabled from the controller's data, so a kind
        // that no test below enables stays off. The enabled state matters beyond the menu:
        // rebuildAvailableList reads it to build the list.
        for (int k = 1; k < obs::kKindCount; ++k)
            if (k != obs::kKindRegister && k != obs::kKindFlags)
                enableItem(obs::ItemOfKind(k), false);
        G_op_MenuBar->DisableSubmenu("SU_FELDBUS");
        for (const char* it : kControlWordItems)
            enableItem(it, false);
        G_op_MenuBar->DisableSubmenu("SU_SCHRITTMOTOR");
        G_op_MenuBar->DisableSubmenu("SU_POSREGISTER");
        bool positions = false;
        for (int i = 0; i < 4; ++i)
        {
            // Each axis has one byte of the word, and its low four bits count. 0x00010201 gives 1,
            // 2, 1 and 0, so kinds 1 to 3 are enabled and kind 4 is not.
            const bool axis = ((info.axisCodeWord >> (8 * i)) & 0xF) != 0;
            enableItem(obs::ItemOfKind(1 + i), axis);
            positions = positions || axis;
        }
        if (positions)
            G_op_MenuBar->EnableSubmenu("SU_POSREGISTER");
        // The masks below test single bits or groups of them. For 0x4106 the communication items,
        // "MI_SPS_EA1", the fieldbus and "MI_FELD_EA1" come on; the last needs just one bit of
        // 0xC000.
        const std::uint32_t f = static_cast<std::uint32_t>(info.presenceWord);
        enableItem("MI_KOMMUNIKATIONS_EA", f & 0x2);
        enableItem("MI_EA_SSS", f & 0x2);
        // Queried before the fieldbus branch, which uses it to choose between two and four
        // windows; OpenWindow later picks the resource by it.
        m_recordWindows.store(UsesRecordWindows());
        enableItem("MI_SPS_EA1", f & 0x4);
        enableItem("MI_SPS_EA2", f & 0x20);
        enableItem("MI_SPS_EA3", f & 0x40);
        if (f & 0x100)
        {
            G_op_MenuBar->EnableSubmenu("SU_FELDBUS");
            for (const char* it : kControlWordItems)
            {
                enableItem(it, false);
                G_op_MenuBar->HideItem(it, kOnline);
            }
            enableItem("MI_FELDBUS_1", true);
            enableItem("MI_FELDBUS_2", true);
            enableItem("MI_FB_SSS", true);
            enableItem("MI_FB_SOLLWERTE", info.Firmware() >= 0x490);
            const bool four = m_recordWindows.load() == 0;
            enableItem("MI_FELDBUS_3", four);
            enableItem("MI_FELDBUS_4", four);
            if (!four)
            {
                DestroyWindow(16);
                DestroyWindow(17);
            }
        }
        enableItem("MI_FELD_EA1", f & 0xC000);
        enableItem("MI_FELD_EA2", f & 0xC0000);
        bool stepper = false;
        for (int i = 0; i < 4; ++i)
        {
            const bool s = info.axisOnStepper[i] != 0;
            enableItem(obs::ItemOfKind(20 + i), s);
            stepper = stepper || s;
        }
        if (stepper)
            G_op_MenuBar->EnableSubmenu("SU_SCHRITTMOTOR");
        // Has to come after all the enabling above, since it takes the kinds from the menu items'
        // state.
        rebuildAvailableList();
        if (auto* s = dynamic_cast<GwVwStatusFenster*>(m_windows[obs::kKindStatus]))
            s->UpdatePages();
    }
    if (mode == 1 || mode == 2)
    {
        G_op_MenuBar->SetItemOwner("MI_SCHLIESSEN", mode == 1 ? this : nullptr, "SU_DATEI");
        enableItem("MI_SCHLIESSEN", mode == 1 && m_current, "SU_DATEI");
    }
    const bool any = CountVisibleWindows() > 0;
    for (const char* it :
         {"MI_BEOBACHTEN_SCHLIESSEN", "MI_BEOBACHTEN_WIEDERHERSTELLEN", "MI_BEOBACHTEN_SYMBOLE"})
        enableItem(it, any, kWindowMenu);
    // Runs last and so overrides the enabling done in mode 0: without a visible window of kind 1
    // or higher the item is off.
    enableItem("TI_TESTMODUS", CountOtherVisibleWindows(nullptr) > 0);
    if (m_dialog)
        m_dialog->Refresh();
}

// Packs the enabled kinds to the front in ascending order; the dialog uses the position as its row
// number. If only kinds 5 and 9 are enabled, the list is 5, 9, -1 and so on, with a count of 2.
// Windows of kinds that dropped out are destroyed, except the status window.
void PDCcKBeobachten::rebuildAvailableList()
{
    m_availableCount = 0;
    for (int& k : m_available)
        k = -1;
    for (int k = 0; k < obs::kKindCount; ++k)
    {
        GwCore* item = G_op_MenuBar ? G_op_MenuBar->HasItem(obs::ItemOfKind(k), kOnline) : nullptr;
        if (item && item->is_enabled())
            m_available[m_availableCount++] = k;
        else if (k != obs::kKindStatus)
            DestroyWindow(k);
    }
}

// ---- the link's hooks ---------------------------------------------------------------------------

namespace
{
PDCcKBeobachten* makeDomain(GwCore* frame)
{
    return new PDCcKBeobachten(frame);
}
int hookTestMode(PDCcKBeobachten* d)
{
    return d ? d->TestMode() : 0;
}
int hookSetTestMode(PDCcKBeobachten* d, int on, int answer)
{
    // Without a domain the answer is 1, the same as for a change that was not declined, so the
    // caller can carry on.
    return d ? d->SetTestMode(on, answer) : 1;
}
void hookUpdateMenus(PDCcKBeobachten* d, int mode)
{
    if (d)
        d->UpdateMenus(mode);
}
void hookDestroy(PDCcKBeobachten* d)
{
    delete d;
}
GwCore* hookWindow(PDCcKBeobachten*)
{
    return nullptr;
}
void hookLinkLost(PDCcKBeobachten* d)
{
    // Closes on the calling thread, whereas ReportLinkLost first hands over to the GUI thread.
    if (d)
        d->CloseAll(-1);
}
} // namespace

void ObservationInstall()
{
    PDCcKAchsenSteuern::SetObservationFactory(makeDomain);
    // Value-initialised, so a hook added to the structure but not assigned here is null.
    PDCcKAchsenSteuern::ObservationHooks h{};
    h.testMode = hookTestMode;
    h.setTestMode = hookSetTestMode;
    h.updateMenus = hookUpdateMenus;
    h.destroy = hookDestroy;
    h.window = hookWindow;
    h.linkLost = hookLinkLost;
    PDCcKAchsenSteuern::SetObservationHooks(h);
}
