// The named callbacks of the description files: each row of a table pairs a name with a
// trampoline that finds the view behind the control and calls one of its operations.
#pragma once

#include "framework/gwview.h"
#include "framework/gwvwdialog.h"

// view = the view bound to the control's window (or to a popup menu itself); the object is that
// view as the target class; no such object: 1.
template <class T, int (T::*M)(GwCore*, GwEvent*, const GwUD&)>
int Trampoline(GwCore* control, GwEvent* event, const GwUD& ud)
{
    T* o = dynamic_cast<T*>(GwView::ViewFromCore(control));
    if (!o)
        return 1;
    return (o->*M)(control, event, ud);
}

// Rows of a folder above the framework (the shell's main window) join a table at start-up, before
// its description file loads; a row of the same name replaces the table's own.
void AddCallbackRows(const GwFuncDesc*& table, const GwFuncDesc* rows);

extern const GwFuncDesc* MainCallbackTable;
extern const GwFuncDesc* OnlineCallbackTable;
extern const GwFuncDesc* HardwareCallbackTable;
extern const GwFuncDesc* GraphicsCallbackTable;

// Trampolines that code registers on controls with GwCore::set_callback.
inline constexpr auto& GwVwDialog_FocusIn_CB = Trampoline<GwVwDialog, &GwVwDialog::FocusIn>;
inline constexpr auto& GwVwDialog_FocusOut_CB = Trampoline<GwVwDialog, &GwVwDialog::FocusOut>;
inline constexpr auto& GwVwDialog_Select_CB = Trampoline<GwVwDialog, &GwVwDialog::Select>;
inline constexpr auto& GwView_Key_CB = Trampoline<GwView, &GwView::Key>;
inline constexpr auto& GwView_Show_CB = Trampoline<GwView, &GwView::Show>;
inline constexpr auto& GwView_Hide_CB = Trampoline<GwView, &GwView::Hide>;
inline constexpr auto& GwView_Create_CB = Trampoline<GwView, &GwView::Create>;
inline constexpr auto& GwView_Timer_CB = Trampoline<GwView, &GwView::Timer>;
