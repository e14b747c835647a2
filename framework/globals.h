// Process-wide objects of the application, set while they exist.
#pragma once

class KMVTamsio;
class OTextManager;
class OParameterManager;
class PCtMenuBar;
class PCtToolBar;
class PCtrlStatusBar;
class PCtrlOnlineStatusBar;
class OProjektLader;
class OOnline;
class PDCcKGrafik;
class PDCcKBeobachten;

extern KMVTamsio* G_op_MainVw;
extern OTextManager* G_op_TextMgr;
extern OParameterManager* G_op_ParaMgr;
extern PCtMenuBar* G_op_MenuBar;
extern PCtToolBar* G_op_ToolBar;
extern PCtrlStatusBar* G_op_StatusBar;
extern PCtrlOnlineStatusBar* G_op_OnlineStatusBar;
extern OProjektLader* G_op_ProjektLader;
extern OOnline* G_op_Online;
extern PDCcKGrafik* G_op_Grafik;
extern PDCcKBeobachten* G_op_Beobachten;

class GwCore;
// The main window's kit window, for the dialogs and boxes of the folders below the shell; null
// while there is no main window. The main window sets it.
GwCore* PMainWindowCore();
void PSetMainWindowCore(GwCore* core);

#include "gw/gwstring.h"

// The text of a text number from the text service; the shell installs the lookup when its text
// service exists. Without one every text is empty.
using PTextLookup = GwString (*)(int number);
void PSetTextLookup(PTextLookup lookup);
GwString PText(int number);
