// The online commissioning subsystem's start-up: its callback names for the description files
// and its online commands, which the controller link runs from its dispatch.
#pragma once

#include "gw/gwcore.h"

// The callback names of the online dialogs ("GwVwOnlineDlg::Button_CB" ...).
extern const GwFuncDesc* CommissioningCallbackTable;

// Registers the callback table with the kit's resource manager (before the dialogs load) and
// the subsystem's online commands with the link. Once per program; later calls do nothing.
void CommissioningInstall();

// The identification command (730) of the online menu and the callbacks of its dialog; part of
// CommissioningInstall.
constexpr int kCmdIdentification = 730;
void CommissioningInstallRuns();
