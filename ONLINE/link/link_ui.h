// What the controller link takes from the text and message service: message boxes by id, texts
// by number, the message-shown state and the modal flag. The shell installs its text service
// here (OnlineSetUiHooks); until it does, boxes go to the link's views (link_events.h) and
// texts through the framework's text lookup. Every call may come from the polling worker: boxes
// are then run on the GUI thread and the worker waits for the answer.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwstring.h"

struct OnlineUiHooks
{
    // Runs the message box `id` (its text used as a format for `text` when text is not null);
    // answers the pressed button's code. Called on the GUI thread.
    int (*showMessage)(const char* id, const GwString* text, GwCore* parent, int buttons) = nullptr;
    // Runs the message box `id` with `line` added below its text. Called on the GUI thread.
    int (*showMessageLine)(const char* id, const GwString& line, GwCore* parent) = nullptr;
    // 1 while one of the service's message boxes is open (read from any thread).
    int (*isMessageShown)() = nullptr;
    // 1 while a scroll bar is being dragged (the status bar skips its cycle meanwhile).
    int (*isScrolling)() = nullptr;
    void (*setModal)(int on) = nullptr;
    GwString (*text)(int number) = nullptr;
    GwString (*errorText)(int number) = nullptr;
    // The controller error text of an error number.
    GwString (*controllerErrorText)(unsigned long number) = nullptr;
    GwString (*wrapText)(const GwString& text, int width) = nullptr;
    // Directory of the program's own files, without trailing separator.
    GwString (*programDir)() = nullptr;
    // Names of module codes and RT module codes (parameter lists "ST_MODULE", "ST_RTMODULE");
    // an empty name for a code the lists do not hold.
    GwString (*moduleName)(int code) = nullptr;
    GwString (*rtModuleName)(int code) = nullptr;
    // The name of a value in the value-text table, for an axis (0..3) and a key.
    GwString (*valueName)(int axis, int key) = nullptr;
    // The main frame hands a deferred command to itself (the status bar's watchdog asks for 601).
    void (*deferCommand)(int command) = nullptr;
    // The status line's fields (version text and its tip).
    void (*statusText1)(const GwString& text) = nullptr;
    void (*statusTip4)(const GwString& text) = nullptr;
};
// Replaces the hooks; a null member keeps the built-in behaviour for that call.
void OnlineSetUiHooks(const OnlineUiHooks& hooks);

int OnlineShowMessage(const char* id, GwCore* parent);
int OnlineShowMessageText(const char* id, const GwString& text, GwCore* parent, int buttons = 0);
// The box with one more line below its own text (the box alone when the line is empty).
int OnlineShowMessageLine(const char* id, const GwString& line, GwCore* parent);
// "MX_I_001": the link is broken; that the test mode counts as off is said only when it was on.
int OnlineShowLinkBroken(int testModeWasOn, GwCore* parent);
int OnlineIsMessageShown();
int OnlineIsScrolling();
void OnlineSetModal(int on);
GwString OnlineText(int number);
GwString OnlineErrorText(int number);
GwString OnlineControllerErrorText(unsigned long number);
GwString OnlineWrapText(const GwString& text, int width);
GwString OnlineProgramDir();
GwString OnlineModuleName(int code);
GwString OnlineRtModuleName(int code);
GwString OnlineValueName(int axis, int key);
void OnlineDeferCommand(int command);
// While a transfer command or a switch of online mode runs, a deferred switch offline waits for its
// end: the command keeps the online object it works with until it has closed its windows. Scopes
// nest.
struct OnlineTransferScope
{
    OnlineTransferScope();
    ~OnlineTransferScope();
    OnlineTransferScope(const OnlineTransferScope&) = delete;
    OnlineTransferScope& operator=(const OnlineTransferScope&) = delete;
};
bool OnlineTransferRunning();
void OnlineStatusText1(const GwString& text);
void OnlineStatusTip4(const GwString& text);

// Splits a text into lines of at most `width` characters at blanks (a word longer than the width
// is cut); existing line breaks stay.
GwString OnlineWrapPlain(const GwString& text, int width);
