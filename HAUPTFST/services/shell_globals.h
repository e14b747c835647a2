// Start-up state of the shell that the whole program reads: start mode, language, splash,
// option flags of the settings file and the controller family.
#pragma once

// 0 normal, 1 after "/e", 2 after "/n"
extern int G_nStartMode;
// 1, 33 or 49
extern int G_nLanguage;
// set when the environment holds "GWLANGUAGE": no splash, three boxes answered at once
extern bool G_bNoSplash;

// keys present in the settings section "OPTIONS"
extern unsigned char G_bMicrowave;
extern unsigned char G_bCanOpen;
extern unsigned char G_bHideOnlineStatusBar;
extern unsigned char G_bPfControl;
extern unsigned char G_bAllTrace;

// 1 the QMC400 family, 0 the servo family (VDR700)
extern unsigned char G_nControllerFamily;

// A missing dialog control: reported with the source and the field, the program goes on.
void ShellAssert(const void* p, const char* source, const char* expression);

class OProjektLader;
// The controller family of the loader's project: 1 QMC400, 0 servo.
unsigned char ProjectFamily(OProjektLader* loader);
#include "gw/gwstring.h"
// The project file of the open project, "" without one.
GwString OpenProjectFile();
