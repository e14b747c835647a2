// The base of the modal dialogs that act on one axis of the connected controller (identification,
// calibration, teach, stepper-motor commissioning, valve test): the axis choice through the
// toggles "TB_X" .. "TB_U", jogging with "PB_VOR2" / "PB_RUECK2" (held with the mouse or the
// space key), the status of the last transaction and the common end of the dialog.
// The description file binds the dialog's controls to the callback names of
// CommissioningCallbackTable ("GwVwOnlineDlg::Button_CB" ...); a subclass override is reached
// through them.
//
// A member dialog provides its own controls (its MapToInterfaceObject calls the base's first), its
// event operations, its readiness (IsReady), its callback table (OnlineDialogCallbacks) and an Open
// that passes its question and its construction to OpenOnlineDialog; its menu command is
// registered with RegisterOnlineDialogCommand.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/gwview.h"
#include "gw/gwcore.h"
#include "ONLINE/commissioning/comm_controls.h"
#include "ONLINE/commissioning/comm_steps.h"
#include "ONLINE/link/controller_info.h"
#include "ONLINE/link/link_commands.h"

class GwVwOnlineDlg : public GwView
{
public:
    GwVwOnlineDlg(const GwString& resourceName, GwCore* parent);
    ~GwVwOnlineDlg() override;

    // Looks the six controls up and binds the jog buttons' leave event; 1 when an axis toggle is
    // missing (also kept in iStatus), else iStatus.
    int MapToInterfaceObject();
    // The start of a member's look-up: without a window or a link iStatus is 1 and the answer false;
    // otherwise the six controls are looked up as above and the answer is true.
    bool MapOnlineControls();
    // Disables the toggles of axes the online dialogs cannot drive and switches the first enabled
    // one on; returns iStatus.
    int SelectFirstAvailableAxis();
    // Axis bit of the toggle that is on (a later one wins); 1 when none is.
    int GetSelectedAxis();
    // Ends the dialog: finished flag, window disabled, its poll jobs removed, window hidden.
    void AfterCommand();
    // True when the set-up found what the dialog needs; the opener runs it only then.
    virtual bool IsReady() const { return iStatus == 0; }
    // An axis toggle's change of value: switching the chosen axis off keeps it on; switching another
    // on makes it the only one on and the chosen axis iAchse. True when the axis was chosen anew.
    bool ChooseAxis(GwCore* toggle);
    // The dialog's help page.
    void ShowHelp();
    // One tick of the live display, the body of a member's Timer: the window's timer stops, unless
    // the dialog has ended the controller's errors are reported again and `tick` runs, and the timer
    // starts again after `periodMs` when it answers true. Returns 1 as the event operations do.
    int LiveTick(unsigned periodMs, const std::function<bool()>& tick);
    // After a failed transaction (iStatus not 0) the dialog ends: its timer stops, a jog the mouse
    // holds is stopped quietly, then AfterCommand. False while the last transaction succeeded.
    virtual bool Failed();
    // The head of a member's Activate: true when `c` is none, the dialog has ended or `c` is the end
    // button "PB_BEENDEN", which then ends the dialog; the member then does nothing more.
    bool Ended(GwCore* c);
    // A jog button's leave while polling rests (the dialog's own traffic runs on the GUI thread):
    // the stop goes out at once and a failure ends the dialog. Returns 1.
    int LeaveAtOnce(GwCore* c);
    // The controller's online-dialog mode on or off, from firmware 0x482 on and only while the last
    // transaction succeeded.
    void SetOnlineDialogMode(bool on);
    // An axis the online dialogs can drive: on the axis interface, and of kind 3 only from
    // firmware 0x482 on.
    static bool AxisUsable(const ControllerInfo& info, int index);

    // ---- event operations (1 = handled); Show, Hide, Create and Timer are the view's own. Button and
    // Key jog with "PB_VOR2" / "PB_RUECK2" and keep m_jogging; like Key they do nothing once the
    // dialog has ended.
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    virtual int Button(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Close(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Value(GwCore* c, GwEvent* e, const GwUD& ud);
    // The pointer left a jog button: queued for the worker, which then sends the stop.
    virtual int Leave(GwCore* c, GwEvent* e, const GwUD& ud);

    // Kit callback of the jog buttons' leave event and poll job callback of its second pass.
    static int Leave_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    static int LeaveJob_CB(GwCore* owner, GwEvent* e, GwUD* ud);

    // ---- jogging, addressed to iAchse; each keeps its transaction status in iStatus
    // Stop what runs, wait for standstill, then start the direction (0x95 forward, 0x96 back)
    // unless the stop or the wait failed.
    void JogStart(int directionOpcode);
    // Sent whatever the last status was.
    void JogStop();
    // 0xDA until bit 0x100 is set or a transaction fails; bounded by StandstillTimeoutMs, after
    // which the axis is stopped, the user told and iStatus set to kStatusNoStandstill.
    void WaitForStandstill();
    // One stop with the link's reports off, whatever went before: the axis may still be moving and
    // no second box comes up; iStatus stays as it was.
    void QuietStop();
    // A single step (0x9A forward, 0x9B back) after a stop and the standstill, each only while the
    // one before succeeded.
    void StepJog(bool forward);

    // The dialog's status and axis into its run, `step` on the run, the run's status back; returns
    // what `step` returns.
    template <class Run, class Step> decltype(auto) OnRun(Run& run, Step&& step)
    {
        run.iStatus = iStatus;
        run.iAchse = iAchse;
        if constexpr (std::is_void_v<decltype(step())>)
        {
            step();
            iStatus = run.iStatus;
        }
        else
        {
            auto result = step();
            iStatus = run.iStatus;
            return result;
        }
    }

    static constexpr int kStatusNoStandstill = comm::kStatusNoStandstill;
    // Limit of one standstill wait (tests shorten it).
    static int StandstillTimeoutMs;

    // The dialog window's kit timer is paused around a handler's commands.
    class TimerPause
    {
    public:
        explicit TimerPause(GwVwOnlineDlg* d);
        ~TimerPause();
        TimerPause(const TimerPause&) = delete;
        TimerPause& operator=(const TimerPause&) = delete;

    private:
        GwCore* m_window = nullptr;
        unsigned m_period = 0;
    };

    GwCore* gwCp_TB_X = nullptr;
    GwCore* gwCp_TB_Y = nullptr;
    GwCore* gwCp_TB_Z = nullptr;
    GwCore* gwCp_TB_U = nullptr;
    GwCore* gwCp_PB_RUECK2 = nullptr;
    GwCore* gwCp_PB_VOR2 = nullptr;
    int iStatus = 0;
    int iAchse = 1;
    int bTastenFahrt = 0;
    unsigned char bBeendet = 0;

protected:
    bool IsJogButton(GwCore* c) const { return c && (c == gwCp_PB_VOR2 || c == gwCp_PB_RUECK2); }
    // A jog the mouse or the space key started and nothing stopped yet: Failed stops it.
    bool m_jogging = false;
    GwCore* Toggle(int index) const;
    // A control of the dialog window by name.
    GwCore* Find(const char* name);
    // Each control into its member; iStatus 1 and false when one of them is missing.
    bool FindAll(NamedControls controls);
};

// Runs an online dialog modally the way every opener does: owner window of the online exchange,
// the text service's modal flag, the kit's modal loop, then the dialog deleted with its window.
// `run` false skips the loop (an opener whose readiness test failed). Returns the loop's result
// (0 when it did not run).
int RunOnlineDialog(GwVwOnlineDlg* dialog, bool run = true);

// The window an online dialog opens over: the online exchange's owner window, else the frame of
// the control that was chosen.
GwCore* OnlineDialogParent(GwCore* control);

// The opener of a dialog that moves an axis: polling rests, the user confirms `question`, the
// axes are stopped, and only on a stop the controller confirmed `make` builds the dialog, which then
// runs modally when it is ready.
void OpenOnlineDialog(GwCore* parent, const char* question, const std::function<GwVwOnlineDlg*()>& make);

// The online menu's command `id` calls open(the dialog's parent window, id) when it is chosen.
template <auto Open> void RegisterOnlineDialogCommand(int id)
{
    OnlineRegisterCommand(id,
                          [](PDCcKAchsenSteuern*, int command, GwCore* control, GwEvent* event, const GwUD&)
                          {
                              if (event && event->reason() != GwCB_ACTIVATE)
                                  return;
                              Open(OnlineDialogParent(control), command);
                          });
}

// A member's callback table: the rows "<className>::Show_CB", Hide, Create, Timer, Key, Button,
// Activate, Close and Value reach the base's event operations, so a member's override answers them;
// `own` adds the member's other rows.
class OnlineDialogCallbacks
{
public:
    explicit OnlineDialogCallbacks(const char* className, std::initializer_list<GwFuncDesc> own = {});
    OnlineDialogCallbacks(const OnlineDialogCallbacks&) = delete;
    OnlineDialogCallbacks& operator=(const OnlineDialogCallbacks&) = delete;
    const GwFuncDesc* Table() const { return m_rows.data(); }

private:
    std::deque<std::string> m_names;
    std::vector<GwFuncDesc> m_rows;
};

// A toggle that is there and set.
bool ToggleOn(GwCore* toggle);
// The text service's display text into a control; where the service has none, the control keeps
// its own.
void SetOnlineText(GwCore* control, int number);
