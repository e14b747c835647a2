/*
 * Holds the shared object pointers and two hooks, a text lookup and a main window core, that lower
 * layers read without knowing who set them.
 */
#include "framework/globals.h"

// All start as null constants, so even code that runs before main reads null.
KMVTamsio* G_op_MainVw = nullptr;
OTextManager* G_op_TextMgr = nullptr;
OParameterManager* G_op_ParaMgr = nullptr;
PCtMenuBar* G_op_MenuBar = nullptr;
PCtToolBar* G_op_ToolBar = nullptr;
PCtrlStatusBar* G_op_StatusBar = nullptr;
PCtrlOnlineStatusBar* G_op_OnlineStatusBar = nullptr;
OProjektLader* G_op_ProjektLader = nullptr;
OOnline* G_op_Online = nullptr;
PDCcKGrafik* G_op_Grafik = nullptr;
PDCcKBeobachten* G_op_Beobachten = nullptr;

namespace
{
PTextLookup g_lookup = nullptr;
}
void PSetTextLookup(PTextLookup lookup)
{
    g_lookup = lookup;
}
GwString PText(int number)
{
    // Callers get an empty string, not a crash, before a lookup is installed.
    return g_lookup ? g_lookup(number) : GwString("");
}

namespace
{
GwCore* g_mainWindowCore = nullptr;
}
GwCore* PMainWindowCore()
{
    return g_mainWindowCore;
}
void PSetMainWindowCore(GwCore* core)
{
    g_mainWindowCore = core;
}
