// The main window: construction, first show, settings, menus, tool bar and shut-down.
#include "HAUPTFST/app/tamsio_vw.h"
#include "ONLINE/link/link_commands.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/shell_globals.h"
#include "framework/callbacks.h"
#include "framework/commands.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "gw/gwanswers.h"
#include "gw/gwdc.h"
#include "gw/gwprinter.h"
#include "gw/gwprofile.h"
#include "gw/gwrcmgr.h"
#include "platform/user_events.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "hardware/pdckhardware.h"
#include "project/oprojektlader.h"
#include "project/pdckprojekt.h"
#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"

namespace
{
const char kSrc[] = "SRC/HAUPTFST/tamsio_vw";
constexpr int kTextNeedsImage = 520; // the tip of a firmware entry whose image is missing

void errorBox(const char* text)
{
    pf::message_box(text, "Error");
}

// Builds the resource name of a language's description: DF_TEXTMANAGER and 49 give
// DF_TEXTMANAGER_49, without padding.
GwString langName(const char* base, int lang)
{
    return GwString(base) + "_" + GwString(lang);
}

GwString programDirNoSep()
{
    std::string d = pf::program_dir();
    // Trailing slashes go because callers add "/" and a file name themselves: "/opt/tamsio/"
    // becomes "/opt/tamsio". The size test keeps a lone "/" from becoming an empty string.
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return GwString(d);
}
} // namespace

// UserEvent and Beenden end the process through this pointer rather than by calling std::exit
// directly. A function put in its place may return, which is why both methods have a return after
// the call.
void (*KMVTamsio::s_exit)(int) = std::exit;
namespace
{
// the first private window-message number: the code of the requests from outside
constexpr long kUserMessage = 1024;
} // namespace

KMVTamsio::KMVTamsio(KATamsio* app) : KMainVw(app, "AF_HAUPTFENSTER")
{
    // Icon and controls need a valid window, while the user event below needs no more than a core.
    // A window with missing controls therefore still takes requests from outside.
    if (IsValid())
    {
        Core()->set_icon_bitmap("IC_");
        MapControls();
    }
    if (HasCore())
    {
        Core()->set_callback(GwCB_USER, GwCallback(User_CB), GwUD());
        // other programs of the user reach the window through the platform's channel
        pf::open_user_event_channel(
            [](long event)
            {
                // The lambda captures nothing and looks the window up for every event, so one that
                // arrives before MapControls has set the global or after the destructor has
                // cleared it is dropped.
                if (!G_op_MainVw || !G_op_MainVw->HasCore())
                    return;
                // Packs the request the way UserEvent unpacks it: the first value is the message
                // code, the second the number that selects the action.
                GwEvent user(GwCB_USER);
                user.set_value(kUserMessage);
                user.set_value2(event);
                G_op_MainVw->Core()->fire(user);
            });
    }
}

// The channel is closed first so that no request from outside reaches a window that is half taken
// down. The text and parameter managers are each taken out of their global before they are
// deleted, so code that runs during the deletion finds null instead of a dying object.
KMVTamsio::~KMVTamsio()
{
    pf::close_user_event_channel();
    Cache(1);
    G_op_StatusBar = nullptr;
    deleteOnlineStatusBar();
    // globalView was created inside the text manager's core, so it has to go before the text
    // manager does.
    DeleteViewAndWindow(globalView);
    GwView* t = G_op_TextMgr;
    G_op_TextMgr = nullptr;
    DeleteViewAndWindow(t);
    GwView* p = G_op_ParaMgr;
    G_op_ParaMgr = nullptr;
    DeleteViewAndWindow(p);
    // The lookup may stay registered while the managers are deleted, because textLookup answers
    // with an empty string once G_op_TextMgr is null.
    PSetTextLookup(nullptr);
    deletePlugins();
    // The globals are cleared only by the window that is registered in them; deleting another
    // instance leaves them alone.
    if (G_op_MainVw == this)
    {
        G_op_MainVw = nullptr;
        PSetMainWindowCore(nullptr);
    }
}

KATamsio* KMVTamsio::Tamsio() const
{
    // The cast holds because the constructor accepts nothing but a KATamsio as application.
    return static_cast<KATamsio*>(m_app);
}

const GwString& KMVTamsio::SettingsPath() const
{
    return Tamsio()->SettingsPath();
}

// Registers this window globally as soon as it is valid, even if one of the two controls is
// missing; the result is 1 only when both the MDI area and the status line were found.
int KMVTamsio::MapControls()
{
    if (!IsValid())
        return 0;
    mdiArea = FindControl("CN_MDI");
    G_op_MainVw = this;
    PSetMainWindowCore(Core());
    GwCore* status = FindControl("CN_STATUSZEILE");
    if (mdiArea && status)
    {
        // The name has to be stored before Cache(0), since CreateControl gets it through
        // ControlName and gives up with null while it is empty.
        statusLineName = status->id();
        Cache(0);
        return 1;
    }
    return 0;
}

GwString KMVTamsio::ControlName()
{
    return IsValid() && !statusLineName.is_empty() ? statusLineName : GwString("");
}

// Builds the status line anew on each call. An empty name, from an invalid window or a missing
// CN_STATUSZEILE, yields null and leaves an existing status line untouched.
PControl* KMVTamsio::CreateControl()
{
    createOnlineStatusBar();
    GwString name = ControlName();
    if (name.is_empty())
        return nullptr;
    // There is one status line at a time, so the old one is deleted before the new one is made.
    // m_cached is cleared first if it points to the same object; otherwise it would be left
    // dangling.
    if (G_op_StatusBar)
    {
        // the cached control is the status line itself
        if (m_cached == G_op_StatusBar)
            m_cached = nullptr;
        delete G_op_StatusBar;
        G_op_StatusBar = nullptr;
    }
    G_op_StatusBar = new PCtrlStatusBar(name.c_str(), this);
    return G_op_StatusBar;
}

namespace
{
GwString textLookup(int nr)
{
    return G_op_TextMgr ? G_op_TextMgr->GetText(nr) : GwString("");
}
} // namespace

// Sets the window up step by step, and the steps build on each other: bars, text manager,
// parameter manager, settings, menu entries and buttons, window size, start project, plug-ins.
// MenuBar(1) and ToolBar(1) return 0 when their bar exists already, so a repeated call leaves here
// and sets nothing up twice.
int KMVTamsio::Show(GwCore*, GwEvent*, const GwUD&)
{
    if (!MenuBar(1))
        return 1;
    if (!ToolBar(1))
        return 1;
    KATamsio* app = Tamsio();
    const int lang = app->Language();
    GwCore* main = Core();
    if (!G_op_TextMgr)
    {
        G_op_TextMgr = new OTextManager(langName("DF_TEXTMANAGER", lang), main);
        // a box locks the online windows while it is up
        G_op_TextMgr->SetOnlineWindowsHook(
            [](int enable)
            {
                if (G_op_MainVw)
                    G_op_MainVw->EnableOnlineWindows(enable);
            });
        // printing into a PDF file that is there already asks first
        GwPrinterDC::set_overwrite_question(
            [](const char* path, GwCore* parent)
            {
                // The printer expects three answers: 1 to overwrite, 0 for no, and -1 for any
                // other way of leaving the box. Without a text manager the question cannot be put,
                // and the answer is 1.
                if (!G_op_TextMgr)
                    return 1;
                const int a = G_op_TextMgr->ShowMessageText("MX_W_007", GwString(path), parent);
                return a == kAnswerYes || a == kAnswerYes2 ? 1 : a == kAnswerNo || a == kAnswerNo2 ? 0 : -1;
            });
        if (G_op_TextMgr->IsValid())
        {
            PSetTextLookup(textLookup);
            G_op_TextMgr->Core()->hide();
            // globalView is a hidden view whose controls serve as lists. The text manager takes
            // its error texts from it here, and the parameter manager takes four more further
            // down.
            if (!globalView)
            {
                globalView = new GwView(GwString("DF_GLOBAL"), G_op_TextMgr->Core());
                if (globalView->HasCore())
                    globalView->Core()->hide();
            }
            G_op_TextMgr->gwCp_STFehlerText = globalView->FindControl("ST_FEHLERTEXTE");
            ShellAssert(G_op_TextMgr->gwCp_STFehlerText, kSrc, "G_op_TextMgr->gwCp_STFehlerText");
        }
    }
    if (!G_op_ParaMgr)
    {
        G_op_ParaMgr = new OParameterManager(langName("DF_PARAMANAGER", lang), main);
        if (G_op_ParaMgr->IsValid())
        {
            G_op_ParaMgr->Core()->hide();
            // These lists live in globalView, which exists only if the text manager was valid;
            // this is why the text manager comes first. Without globalView the four pointers are
            // not set here.
            if (globalView)
            {
                OParameterManager* pm = G_op_ParaMgr;
                pm->gwCp_MaxModulListe = globalView->FindControl("ST_MAX_MODULE");
                ShellAssert(pm->gwCp_MaxModulListe, kSrc, "G_op_ParaMgr->gwCp_MaxModulListe");
                pm->gwCp_RTModulTabelle = globalView->FindControl("ST_RTMODULE");
                ShellAssert(pm->gwCp_RTModulTabelle, kSrc, "G_op_ParaMgr->gwCp_RTModulTabelle");
                pm->gwCp_VentilTyp = globalView->FindControl("SL_VENTILTYP");
                ShellAssert(pm->gwCp_VentilTyp, kSrc, "G_op_ParaMgr->gwCp_VentilTyp");
                pm->gwCp_FEAAssignListe = globalView->FindControl("ST_FELD_EA");
                ShellAssert(pm->gwCp_FEAAssignListe, kSrc, "G_op_ParaMgr->gwCp_FEAAssignListe");
            }
        }
        // the help pages lie beside the program: help/<language>/
        char help[64];
        // The language number is padded to three digits here, unlike in langName: 49 gives
        // help/049/TAMSIO.hlp. The result is appended directly to ProgramDirectory(), so that path
        // has to end with a separator.
        std::snprintf(help, sizeof help, "help/%03d/TAMSIO.hlp", gw_def_mgr()->language());
        main->set_help_file((app->ProgramDirectory() + help).c_str());
    }
    if (app->MissingLanguage())
        errorBox("Language in tamsio.ini not supported\nTamsio starts in English.");
    const bool supported = G_op_TextMgr->IsValid() && G_op_ParaMgr->IsValid();
    // A manager that is not valid means that the description for the chosen language could not be
    // used. Set-up goes on all the same, but hiding the bars also makes RegisterMenuItems and
    // CreateToolButtons return early, as both want a visible bar.
    if (!supported)
    {
        if (G_op_MenuBar && G_op_MenuBar->Core())
            G_op_MenuBar->Core()->hide();
        if (G_op_ToolBar && G_op_ToolBar->Core())
            G_op_ToolBar->Core()->hide();
        errorBox("Language in tamsio.ini not supported\nPlease close the application.");
    }
    if (G_op_MenuBar)
    {
        G_op_MenuBar->HideSubmenu("SU_BEARBEITEN_PROJEKT");
        G_op_MenuBar->HideSubmenu("SU_BEARBEITEN_DIN_EDITOR");
        G_op_MenuBar->HideSubmenu("SU_BEARBEITEN_POSITIONSLISTE");
        G_op_MenuBar->ShowSubmenu("SU_BEARBEITEN");
        // The separator and the four project entries start hidden; UpdateLastProjectsMenu shows
        // them again for the slots that are filled.
        G_op_MenuBar->HideItem("SI_LASTPROJEKTS", "SU_DATEI");
        for (int n = 1; n <= 4; ++n)
            G_op_MenuBar->HideItem(GwString("MI_ALTEPRJ_") + GwString(n), "SU_DATEI");
        app->ExeKonfigDialog(false, true);
    }
    // The settings come before the menu: they set programDir, and SetFirmwareItems, called while
    // the entries are registered, looks for the firmware images in that directory.
    ReadSettings();
    MenuState(1);
    ButtonState(1);
    // Has to follow ButtonState(1), which adds these buttons. Saving and the graphics commands
    // have nothing to work on yet.
    if (G_op_ToolBar)
        for (const char* b : {"TBT_SPEICHERN", "TBT_GRAFIK_NEU", "TBT_GRAFIK_USER_DEF",
                              "TBT_GRAFIK_ACHSENATTRIBUTE", "TBT_GRAFIK_KURVENATTRIBUTE",
                              "TBT_GRAFIK_LEGENDE", "TBT_GRAFIK_ZOOM_AUS", "TBT_GRAFIK_DATENCURSOR"})
            G_op_ToolBar->DisableButton(b);
    // The list is read first and then shown; the menu entries take their captions from
    // lastProjects.
    ReadLastProjects();
    UpdateLastProjectsMenu();
    CreateGrafik();
    // A rectangle without area means that no usable one was stored, and the window is maximized
    // instead.
    if (windowRect.width() > 0 && windowRect.height() > 0)
    {
        // the stored rectangle is the outer one, frame included: the window comes back with it,
        // on the screen (the kit's layouts size the inner container from the window)
        main->set_rect(windowRect);
        Resize(nullptr, nullptr, GwUD());
    }
    else
        main->maximize();
    OTextManager* t = G_op_TextMgr;
    // The most recent project becomes the start project when the user has switched auto-load on,
    // the start mode is 0 and the first slot is filled. It is opened by the code below, not here.
    if (t->projectAutoLoad && G_nStartMode == 0 && !lastProjects[0].is_empty())
        app->SetStartProject(lastProjects[0]);
    // Start mode 2 creates a new project and ignores a start project, whether it was given at the
    // start or came from the list.
    if (G_nStartMode == 2)
        ProjektNeu();
    else if (!app->StartProject().is_empty())
        ProjektOeffnen(app->StartProjectFile().c_str());
    createPlugins();
    GwToolTip::set_delay(100, 5000, 100);
    return 1;
}

// Stretches the tool bar to the width of its container and keeps its height. The parameters are
// not used, so Show can call it with null pointers after it has set the window's rectangle.
int KMVTamsio::Resize(GwCore*, GwEvent*, const GwUD&)
{
    if (!G_op_ToolBar || !HasCore())
        return 1;
    GwCore* bar = Core()->frame_child("CN_BAR_I");
    GwCore* tb = G_op_ToolBar->Core();
    if (!bar || !tb)
        return 1;
    int w = bar->dimension().width();
    tb->set_dimension(GwDimension(w, tb->dimension().height()));
    // a logo inside the bar's container is placed by hand; beside it the layout places it
    if (GwCore* logo = bar->child("DA_LOGO"))
        logo->set_position(GwPosition(w - 74, 9));
    return 1;
}

// Delivers a command that had to wait, as if the user had chosen its menu entry. Beenden uses it
// to try again while an online run is active; a wait for the end of a transfer comes back here
// too.
int KMVTamsio::Timer(GwCore*, GwEvent*, const GwUD&)
{
    if (!HasCore())
        return 1;
    // The timer works as a single shot: it is stopped and unbound first, and whoever needs another
    // round binds and starts it again, as the branch for 601 does.
    Core()->stop_timer();
    Core()->remove_callback(GwCB_TIMER, GwCallback(GwView_Timer_CB));
    KATamsio* app = Tamsio();
    GwEvent* e = nullptr;
    GwCore* item = nullptr;
    int cmd = app->PendingCommand();
    // offline only once the transfer that met the dead line has closed its windows
    if (cmd == 601 && OnlineTransferRunning())
    {
        Core()->set_callback(GwCB_TIMER, GwCallback(GwView_Timer_CB), GwUD());
        Core()->start_timer(50);
        return 1;
    }
    // The event has to match the kind of entry: 22 is a plain item and gets an activate event,
    // while 601 is a toggle and gets a value event. The item stays null if there is no menu bar.
    if (cmd == 22)
    {
        item = G_op_MenuBar ? G_op_MenuBar->HasItem("MI_BEENDEN", "SU_DATEI") : nullptr;
        e = new GwEvent(GwCB_ACTIVATE);
    }
    else if (cmd == 601)
    {
        // TI_ONLINE_MODUS exists in both online submenus, so the one that belongs to the current
        // controller family is used.
        item = G_op_MenuBar
                   ? G_op_MenuBar->HasItem("TI_ONLINE_MODUS",
                                           G_nControllerFamily == 1 ? "SU_ONLINE" : "SU_ONLINE_VDR700")
                   : nullptr;
        e = new GwEvent(GwCB_VALUE);
    }
    // Pending commands other than 22 and 601 create no event and end here without effect.
    if (e)
    {
        app->ControlAktiviert(cmd, item, e, GwUD());
        delete e;
    }
    return 1;
}

int KMVTamsio::DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // The logo area is drawn by hand; events from other controls, or without one, are treated as a
    // change of size.
    if (c && c->id().compare("DA_LOGO") == 0)
        return Logo_CB(c, e, ud);
    return Resize(c, e, ud);
}

int KMVTamsio::Logo_CB(GwCore* c, GwEvent*, const GwUD&)
{
    GwBaseDC* dc = c ? c->device() : nullptr;
    if (!dc)
        return 1;
    GwDeviceLock lock(dc);
    // the area is as high as the bar: the logo sits in its middle on the window's colour
    dc->set_background("#efefef");
    dc->clear();
    // The 20 stands for the height of the bitmap: in an area 30 high the logo starts at 5, which
    // leaves 5 below it as well.
    dc->draw_bitmap(0, (c->dimension().height() - 20) / 2, "TAMSIOLOGO");
    return 1;
}

int KMVTamsio::User_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return Trampoline<KMVTamsio, &KMVTamsio::UserEvent>(c, e, ud);
}

// Handles two message codes. 1024 carries a request number in the second value, and 2 ends the
// process with exit status 1. Other codes are ignored.
int KMVTamsio::UserEvent(GwCore*, GwEvent* e, const GwUD&)
{
    if (!e)
        return 1;
    const long code = e->value();
    const long param = e->value2();
    if (code == kUserMessage)
    {
        // Reaching into the project's hardware and editors is the project subsystem's: without
        // an open project each request reports what is missing.
        const char* missing = nullptr;
        // Each pointer falls back to null when the one before it is missing, so the cases below
        // test just the last link they need.
        PDCcKProjekt* p = G_op_ProjektLader ? G_op_ProjektLader->project : nullptr;
        PDCcKQMC400* controller = p && p->hardware ? p->hardware->controller : nullptr;
        switch (param)
        {
        case 32768:
        {
            PDCcKStrang* strand = nullptr;
            // Takes the first strand present among the six slots, then its first axis. If slots 0
            // and 1 are empty and 2 is filled, the dialog opens for axis 0 of strand 2.
            for (int i = 0; controller && i < 6 && !strand; ++i)
                strand = controller->strands[i];
            PDCcKAchse* axis = strand ? strand->axes[0] : nullptr;
            if (axis)
                axis->OpenParameterDialog(Core());
            else
                missing = "Achse oder Projekt nicht vorhanden!";
            break;
        }
        case 32769:
            if (controller)
                controller->OpenControllerDialog(Core());
            else
                missing = "QMC400 oder Projekt nicht vorhanden!";
            break;
        case 32770:
            if (p && p->positionListWindow)
                p->positionListWindow->Show(1);
            else
                missing = "Positionsliste oder Projekt nicht vorhanden!";
            break;
        case 32771:
        case 32772:
        {
            // The two requests differ in the program number alone: 32771 means program 0 and 32772
            // program 1.
            const int number = param == 32771 ? 0 : 1;
            GwDAREditorFenster* editors = p && p->editor ? p->editor->op_EditorFenster : nullptr;
            // ShowEditor is reached only for an editor that is already there; the request does not
            // open a program by itself.
            if (editors && editors->FindEditor(number))
                editors->ShowEditor(number);
            else
                missing = number == 0 ? "Programm 0 oder Projekt nicht vorhanden!"
                                      : "Programm 1 oder Projekt nicht vorhanden!";
            break;
        }
        // Numbers outside 32768 to 32772 belong to the plug-ins. The window is iconified first,
        // then the number is handed on unchanged.
        default:
            if (HasCore())
                Core()->iconify();
            pluginExecute(param);
            break;
        }
        if (missing)
            pf::message_box(missing, "Fehler");
    }
    if (code == 2)
        s_exit(1);
    return 1;
}

// ---- settings and the last-projects list ----------------------------------------------------------------

void KMVTamsio::ReadSettings()
{
    OTextManager* t = G_op_TextMgr;
    if (!t)
        return;
    GwProfile p;
    if (!p.load(SettingsPath().c_str()))
    {
        errorBox("No tamsio.ini found!");
        return;
    }
    if (!p.set_section("TAMSIO"))
    {
        errorBox("tamsio.ini invalid!");
        return;
    }
    // The program directory comes from the running program, not from the "bin" key that
    // SaveSettings writes.
    t->programDir = programDirNoSep();
    struct
    {
        const char* key;
        GwString* field;
        const char* missing;
    } folders[] = {{"projects", &t->projectsDir, "tamsio.ini invalid! no section projects"},
                   {"pttool", &t->pttoolDir, "tamsio.ini invalid! no section pttool"},
                   {"graphics", &t->graphicsDir, "tamsio.ini invalid! no section graphics"},
                   {"measure", &t->measureDir, "tamsio.ini invalid! no section measure"}};
    // A folder that is missing is reported and keeps its previous value. The other folders are
    // still read, so several boxes can follow each other.
    for (auto& f : folders)
    {
        GwProfileValue v = p.value(f.key);
        if (!v.is_empty())
            *f.field = v.string();
        else
            errorBox(f.missing);
    }
    struct
    {
        const char* key;
        int* field;
    } flags[] = {{"projectexitsave", &t->projectExitSave},
                 {"projectcompilesave", &t->projectCompileSave},
                 {"projectautoload", &t->projectAutoLoad},
                 {"programexitsave", &t->programExitSave},
                 {"programcompilesave", &t->programCompileSave}};
    // Unlike the folders, a missing flag is not reported and counts as 0, which switches the
    // option off.
    for (auto& f : flags)
    {
        GwProfileValue v = p.value(f.key);
        *f.field = v.is_empty() ? 0 : v.to_int();
    }
    // If the key is missing windowRect keeps its value; Show maximizes the window when that has no
    // area.
    GwProfileValue r = p.value("window_rect");
    if (r.exists())
        windowRect = r.to_rectangle();
}

// Reads the keys "1" to "4" into slots 0 to 3, the most recent project first.
void KMVTamsio::ReadLastProjects()
{
    GwProfile p;
    if (!p.load(SettingsPath().c_str()))
    {
        errorBox("No tamsio.ini found!");
        return;
    }
    if (!p.set_section("LASTPROJECTS"))
    {
        errorBox("tamsio.ini invalid!");
        return;
    }
    int next = 0;
    for (const char* key : {"1", "2", "3", "4"})
    {
        GwProfileValue v = p.value(key);
        // The first empty value ends the list, so it has no gaps: with "1" and "3" filled and "2"
        // empty, only "1" is taken over.
        if (v.is_empty())
            break;
        lastProjects[next++] = v.string();
    }
}

// Loads the file again and changes the values in it before saving, instead of writing a new file.
// If it cannot be loaded, nothing is saved. Beenden calls this while the window and the text
// manager still exist, since the values come from both.
void KMVTamsio::SaveSettings()
{
    OTextManager* t = G_op_TextMgr;
    GwProfile p;
    if (!p.load(SettingsPath().c_str()))
    {
        errorBox("No tamsio.ini found!");
        return;
    }
    p.set_section("TAMSIO", 1);
    if (t)
    {
        p.set_value("bin", t->programDir);
        p.set_value("projects", t->projectsDir);
        p.set_value("pttool", t->pttoolDir);
        p.set_value("graphics", t->graphicsDir);
        p.set_value("measure", t->measureDir);
        p.set_value("projectexitsave", t->projectExitSave);
        p.set_value("projectcompilesave", t->projectCompileSave);
        p.set_value("projectautoload", t->projectAutoLoad);
        p.set_value("programexitsave", t->programExitSave);
        p.set_value("programcompilesave", t->programCompileSave);
    }
    // Stores the rectangle that Show hands back to set_rect at the next start. Beenden restores an
    // iconified window beforehand, so it is the size of the open window that gets stored.
    if (HasCore())
        p.set_value("window_rect", Core()->rect());
    p.set_section("STATISTICS", 1);
    // Each save raises the counter by one: 41 becomes 42.
    p.set_value("calls", p.value("calls").to_int() + 1);
    p.set_section("OPTIONS", 1);
    // Reduces the controller family to two values: "1" for family 1 and "0" for anything else.
    p.set_value("qmcprg", G_nControllerFamily == 1 ? "1" : "0");
    if (!p.set_section("LASTPROJECTS", 1))
        errorBox("tamsio.ini invalid!");
    else
        for (int i = 0; i < 4; ++i)
            p.set_value(std::to_string(i + 1).c_str(), lastProjects[i]);
    if (!p.save())
        errorBox((std::string("tamsio.ini cannot be saved:\n") + p.error().c_str()).c_str());
}

// Compares without regard to case and skips empty slots, so an empty path is not found. The result
// is the slot from 0 to 3, or -1.
int KMVTamsio::FindLastProject(GwString path)
{
    for (int i = 0; i < 4; ++i)
        if (!lastProjects[i].is_empty() && lastProjects[i].equals_nocase(path.c_str()))
            return i;
    return -1;
}

// Moves a known project to the front, or puts a new one there and drops the oldest. From A, B, C,
// D, adding C gives C, A, B, D, and adding E gives E, A, B, C. The path is passed by value, so a
// caller may hand in one of the slots although the loop overwrites them.
void KMVTamsio::AddLastProject(GwString path)
{
    int idx = FindLastProject(path);
    // Only the slots up to the old position move, which keeps a known path from appearing twice.
    // An unknown one shifts all of them.
    int from = idx == -1 ? 3 : idx;
    for (int i = from; i > 0; --i)
        lastProjects[i] = lastProjects[i - 1];
    lastProjects[0] = path;
    UpdateLastProjectsMenu();
}

// Closes the gap by moving later entries forward: removing B from A, B, C, D leaves A, C, D and an
// empty last slot. The list thus stays without gaps, as ReadLastProjects needs it. An unknown path
// changes nothing.
void KMVTamsio::RemoveLastProject(GwString path)
{
    int idx = FindLastProject(path);
    if (idx < 0)
        return;
    for (int i = idx; i < 3; ++i)
        lastProjects[i] = lastProjects[i + 1];
    lastProjects[3].clear();
    UpdateLastProjectsMenu();
}

// Brings the four menu entries in line with lastProjects; entry n shows slot n - 1. AddLastProject
// and RemoveLastProject call it after each change.
void KMVTamsio::UpdateLastProjectsMenu()
{
    if (!G_op_MenuBar)
        return;
    for (int n = 1; n <= 4; ++n)
    {
        GwString item = GwString("MI_ALTEPRJ_") + GwString(n);
        GwCore* k = G_op_MenuBar->HasItem(item, "SU_DATEI");
        const GwString& entry = lastProjects[n - 1];
        if (!entry.is_empty())
        {
            if (n == 1)
                G_op_MenuBar->ShowItem("SI_LASTPROJEKTS", "SU_DATEI");
            G_op_MenuBar->ShowItem(item, "SU_DATEI");
            // The caption is a shortened form of the path, so the full path has to be taken from
            // lastProjects and not from the menu.
            if (k && G_op_TextMgr)
                k->set_text(G_op_TextMgr->ShortenPathToLength(entry.c_str(), 30));
        }
        else
        {
            if (k)
                k->set_text("");
            G_op_MenuBar->HideItem(item, "SU_DATEI");
        }
    }
}

// ---- menu bar ---------------------------------------------------------------------------------------------

namespace
{
// One entry of the main menu. Submenu and item identify it together, because some items, such as
// TI_ONLINE_MODUS, appear in more than one submenu. helpOn is a second help number for the pressed
// state of a toggle, and -1 means that there is none.
struct MainMenuItem
{
    const char* submenu;
    const char* item;
    int toggle;
    int id;
    int help;
    int helpOn;
    char first; // 'E' enable, 'D' disable, '-' left for the steps after the table
    // True passes the application to AddItem; false, used for the download and upload submenus,
    // passes null.
    bool owned;
};

// The id is the command number that the rest of the class works with: 22 and 601 come back in
// Timer, 603 and 612 in MenuCallback. RegisterMenuItems and RemoveMenuItems both walk this table,
// so a row added here is also taken out at shut-down.
const MainMenuItem kMenuItems[] = {
    {"SU_DATEI", "MI_NEU", 0, 2, 6, -1, 'E', true},
    {"SU_DATEI", "MI_OEFFNEN", 0, 3, 13, -1, 'E', true},
    {"SU_DATEI", "MI_SCHLIESSEN", 0, 5, 141, -1, 'D', true},
    {"SU_DATEI", "MI_SPEICHERN", 0, 6, 142, -1, 'D', true},
    {"SU_DATEI", "MI_SPEICHERN_UNTER", 0, 7, 143, -1, 'D', true},
    {"SU_DATEI", "MI_LOESCHEN_PROJEKT", 0, 12, 120, -1, 'E', true},
    {"SU_DATEI", "MI_BEENDEN", 0, 22, 121, -1, 'E', true},
    {"SU_DATEI", "MI_ALTEPRJ_1", 0, 23, 13, -1, 'E', true},
    {"SU_DATEI", "MI_ALTEPRJ_2", 0, 24, 13, -1, 'E', true},
    {"SU_DATEI", "MI_ALTEPRJ_3", 0, 25, 13, -1, 'E', true},
    {"SU_DATEI", "MI_ALTEPRJ_4", 0, 26, 13, -1, 'E', true},
    {"SU_ONLINE", "TI_ONLINE_MODUS", 1, 601, 112, 56, 'E', true},
    {"SU_ONLINE_VDR700", "TI_ONLINE_MODUS", 1, 601, 112, 56, 'E', true},
    {"SU_ONLINE", "MI_DATENUEBERTRAGUNG", 0, 741, 122, -1, 'E', true},
    {"SU_ONLINE_VDR700", "MI_DATENUEBERTRAGUNG", 0, 741, 122, -1, 'E', true},
    {"SU_HILFE", "MI_INHALT", 0, 1001, 123, -1, 'E', true},
    {"SU_OPTIONEN", "MI_VERZEICHNISSE", 0, 1101, 337, -1, 'E', true},
    {"SU_OPTIONEN", "MI_EXE_KONFIG", 0, 1102, 337, -1, 'E', true},
    {"SU_OPTIONEN", "MI_EINSTELLUNGEN", 0, 1103, 384, -1, 'E', true},
    {"SU_OPTIONEN", "MI_049", 1, 1153, 337, -1, 'E', true},
    {"SU_OPTIONEN", "MI_001", 1, 1105, 337, -1, 'E', true},
    {"SU_OPTIONEN", "MI_033", 1, 1137, 337, -1, 'E', true},
    {"SU_HILFE", "MI_HILFE_SUCHEN", 0, 1002, 123, -1, 'E', true},
    {"SU_HILFE", "MI_ARBEITEN_MIT_TAMSIO", 0, 1003, 123, -1, 'E', true},
    {"SU_HILFE", "MI_BEFEHLS_REFERENZ", 0, 1004, 123, -1, 'E', true},
    {"SU_HILFE", "MI_INFO", 0, 1005, 124, -1, 'E', true},
    {"SU_FENSTER", "MI_NEBENEINANDER", 0, 901, 125, -1, 'E', true},
    {"SU_FENSTER", "MI_UNTEREINANDER", 0, 902, 126, -1, 'E', true},
    {"SU_FENSTER", "MI_UEBERLAPPEND", 0, 903, 127, -1, 'E', true},
    {"SU_FENSTER", "MI_SYMBOLE_ANORDNEN", 0, 904, 128, -1, 'E', true},
    {"SU_ONLINE", "SU_DOWNLOAD", 0, 603, -1, -1, 'E', false},
    {"SU_ONLINE", "SU_UPLOAD", 0, 612, -1, -1, 'E', false},
    {"SU_ONLINE", "MI_PROJEKT_UPLOAD", 0, 613, 129, -1, 'E', true},
    {"SU_ONLINE", "MI_ACHSEN_STEUERN", 0, 622, 197, -1, '-', true},
    {"SU_ONLINE", "MI_STARTPUNKT_MESSUNG", 0, 632, 204, -1, '-', true},
    {"SU_ONLINE", "MI_HALTEPUNKT_TOGGELN", 0, 631, 205, -1, '-', true},
    {"SU_ONLINE", "TI_BEI_EINZELSCHRITT", 1, 742, 206, -1, '-', true},
    {"SU_ONLINE", "MI_DATEN_SPEICHERN", 0, 629, 207, -1, '-', true},
    {"SU_ONLINE", "MI_DATEN_LADEN", 0, 630, 251, -1, '-', true},
    {"SU_ONLINE", "MI_KONFIGURIEREN", 0, 743, 208, -1, '-', true},
    {"SU_ONLINE", "MI_POSITION_OPTIMIEREN", 0, 720, 210, -1, '-', true},
    {"SU_ONLINE", "MI_BEDIENGERAET", 0, 721, 211, -1, '-', true},
    {"SU_ONLINE", "SU_DIAGNOSE", 0, 722, 212, -1, '-', true},
    {"SU_ONLINE", "MI_FEHLERSTATUS", 0, 723, 249, -1, '-', true},
    {"SU_ONLINE", "MI_AUSWAHL", 0, 633, 355, -1, '-', true},
    {"SU_ONLINE", "MI_VENTILTEST1", 0, 724, 216, -1, '-', true},
    {"SU_ONLINE", "MI_VENTILTEST2", 0, 725, 216, -1, '-', true},
    {"SU_ONLINE", "MI_VENTILTEST3", 0, 726, 216, -1, '-', true},
    {"SU_ONLINE", "MI_VENTILTEST4", 0, 727, 216, -1, '-', true},
    {"SU_ONLINE", "SU_INBETRIEBNAHME", 0, 728, 213, -1, '-', true},
    {"SU_ONLINE", "MI_IDENTIFIKATION", 0, 730, 217, -1, '-', true},
    {"SU_ONLINE", "MI_SCHRITTMOTOR", 0, 731, 320, -1, '-', true},
    {"SU_ONLINE", "MI_NOTFAHRT", 0, kCmdEmergencyRun, 320, -1, '-', true},
    {"SU_ONLINE", "MI_KALIBRIEREN", 0, 729, 218, -1, '-', true},
    {"SU_ONLINE", "MI_PROGRAMME_LOESCHEN", 0, 732, 219, -1, '-', true},
    {"SU_ONLINE", "MI_PROGRAMM_RESET", 0, 733, 296, -1, '-', true},
    {"SU_ONLINE", "MI_SYSTEM_RESET", 0, 734, 297, -1, '-', true},
    {"SU_ONLINE", "MI_URSTART", 0, 735, 343, -1, '-', true},
    {"SU_ONLINE", "MI_FIRMWARE_DOWNLOAD_GESAMT", 0, 738, 214, -1, '-', true},
    {"SU_ONLINE", "MI_FIRMWARE_CANOPEN", 0, 739, 376, -1, '-', true},
    {"SU_ONLINE", "MI_FIRMWARE_DEVICENET", 0, 740, 378, -1, '-', true},
    {"SU_ONLINE", "MI_SCHRITT_AUSFUEHREN", 0, 624, 199, -1, '-', true},
    {"SU_ONLINE", "TI_UNTERPROGRAMM_LADEN", 1, 625, 200, -1, '-', true},
    {"SU_ONLINE", "MI_DAUERLAUF_STARTEN", 0, 626, 201, -1, '-', true},
    {"SU_ONLINE", "MI_ACHSEN_STOPPEN", 0, 627, 202, -1, '-', true},
    {"SU_FENSTER", "MI_DEBUG_SCHLIESSEN", 0, 908, 114, -1, '-', true},
    {"SU_FENSTER", "MI_DEBUG_SYMBOLE", 0, 914, 132, -1, '-', true},
    {"SU_FENSTER", "MI_DEBUG_WIEDERHERSTELLEN", 0, 920, 252, -1, '-', true},
    {"SU_ONLINE", "SU_MESSUNG", 0, 628, 203, -1, '-', true},
    {"SU_ONLINE_VDR700", "SU_DOWNLOAD", 0, 603, -1, -1, 'E', false},
    {"SU_ONLINE_VDR700", "SU_UPLOAD", 0, 612, -1, -1, 'E', false},
    {"SU_ONLINE_VDR700", "MI_PROJEKT_UPLOAD_VDR700", 0, 613, 129, -1, 'E', true},
    {"SU_ONLINE_VDR700", "MI_STATUS", 0, 640, 249, -1, '-', true},
    {"SU_ONLINE_VDR700", "MI_ISTWERT", 0, 639, 249, -1, '-', true},
    {"SU_ONLINE_VDR700", "MI_FEHLER", 0, 641, 249, -1, '-', true},
    {"SU_ONLINE_VDR700", "MI_OSZILLOSKOP", 0, 642, 249, -1, '-', true},
    {"SU_ONLINE_VDR700", "MI_REFERENZFAHRT", 0, 638, 249, -1, '-', true},
};
// Stops the build when a row is added or lost without the count being adjusted.
static_assert(sizeof kMenuItems / sizeof kMenuItems[0] == 77);
} // namespace

// Mode 1 creates the menu bar and any other mode deletes it. The result is 1 if something was done
// and 0 if the bar was already in the wanted state or its control is missing; Show relies on that
// to notice a second call.
int KMVTamsio::MenuBar(int mode)
{
    GwCore* k = HasCore() ? Core()->frame_child("MB_MENU") : nullptr;
    if (mode == 1)
    {
        if (G_op_MenuBar || !k)
            return 0;
        G_op_MenuBar = new PCtMenuBar("MB_MENU", this);
        // At first only the QMC400 online menu is to be seen; the one for the servo family starts
        // hidden.
        G_op_MenuBar->HideSubmenu("SU_ONLINE_VDR700");
        return 1;
    }
    if (!G_op_MenuBar)
        return 0;
    delete G_op_MenuBar;
    G_op_MenuBar = nullptr;
    return 1;
}

// Registers the table's entries and then corrects their state. The steps after the table overrule
// it and partly each other: entries are first disabled as a group and then enabled again one by
// one where a handler is registered, so their order matters.
void KMVTamsio::RegisterMenuItems()
{
    PCtMenuBar* mb = G_op_MenuBar;
    // The text manager is needed for the firmware tips. An invisible bar, as Show leaves it for an
    // unusable language, gets no entries.
    if (!IsValid() || !G_op_TextMgr || !mb || !mb->Core() || !mb->Core()->is_visible())
        return;
    for (const MainMenuItem& r : kMenuItems)
    {
        mb->AddItem(r.owned ? m_app : nullptr, r.item, r.submenu, r.toggle, r.id, r.help, r.helpOn);
        if (r.first == 'E')
            mb->EnableItem(r.item, r.submenu);
        else if (r.first == 'D')
            mb->DisableItem(r.item, r.submenu);
        // The table enables this entry, but it is hidden together with its separator. MenuState(5)
        // and MenuState(6) change whether it is enabled, not whether it is shown.
        if (r.id == 1102)
        {
            mb->HideItem("MI_EXE_KONFIG", "SU_OPTIONEN");
            mb->HideItem("MI_SEPARATOR", "SU_OPTIONEN");
        }
    }
    // a language whose description files are missing cannot be chosen
    for (int l : {1, 33, 49})
        if (!KATamsio::LanguageAvailable(l))
        {
            // The entries are named after the language number in three digits: 1 gives MI_001 and
            // 49 gives MI_049. With the final zero that is 7 characters, so the buffer of 8 is
            // enough for up to four digits.
            char item[8];
            std::snprintf(item, sizeof item, "MI_%03d", l);
            mb->DisableItem(item, "SU_OPTIONEN");
        }
    const char* on = "SU_ONLINE";
    // What the tool can carry out online is enabled; the debugger, the terminal, the trace, teaching,
    // commissioning and deleting the controller's programs stay disabled (with the menus that hold
    // only them) until their work exists. The observation windows enable their own entries online.
    for (const char* i : {"MI_ACHSEN_STEUERN", "MI_KONFIGURIEREN", "MI_DATEN_LADEN", "MI_POSITION_OPTIMIEREN",
                          "MI_VENTILTEST", "MI_IDENTIFIKATION", "MI_KALIBRIEREN", "MI_SCHRITTMOTOR",
                          "MI_PROGRAMME_LOESCHEN", "SU_INBETRIEBNAHME"})
        mb->DisableItem(i, on);
    // those whose work a folder above the link has registered come back
    for (auto [id, item] : {std::pair<int, const char*>{622, "MI_ACHSEN_STEUERN"},
                            {732, "MI_PROGRAMME_LOESCHEN"},
                            {743, "MI_KONFIGURIEREN"},
                            {630, "MI_DATEN_LADEN"}})
        if (OnlineCommandHandlerFor(id))
            mb->EnableItem(item, on);
    // the operating panel's answer is a box of the link's own
    for (const char* i : {"SU_DIAGNOSE", "MI_FEHLERSTATUS", "MI_AUSWAHL", "MI_BEDIENGERAET"})
        mb->EnableItem(i, on);
    // the emergency run offline as online: choosing it goes online first
    if (OnlineCommandHandlerFor(kCmdEmergencyRun))
        mb->EnableItem("MI_NOTFAHRT", on);
    else
        mb->DisableItem("MI_NOTFAHRT", on);
    // the commissioning menu once one of its dialogs is registered; going online sets its entries
    for (int id : {724, 725, 726, 727, 729, 730, 731, kCmdEmergencyRun})
        if (OnlineCommandHandlerFor(id))
        {
            // One registered dialog is enough to open the menu, so the search ends at the first
            // hit.
            mb->EnableItem("SU_INBETRIEBNAHME", on);
            break;
        }
    for (const char* i : {"MI_PROGRAMM_RESET", "MI_SYSTEM_RESET", "MI_URSTART"})
        mb->EnableItem(i, on);
    // These submenus are closed as a whole; the measuring one opens again just below if command
    // 630 has a handler.
    for (const char* s : {"SU_MESSUNG", "SU_POSREGISTER", "SU_EA_GRUPPE", "SU_FELDBUS", "SU_SCHRITTMOTOR"})
        mb->DisableSubmenu(s);
    if (OnlineCommandHandlerFor(630))
        mb->EnableSubmenu("SU_MESSUNG"); // the trace upload is there
    mb->EnableSubmenu("SU_BEOBACHTEN");
    // the servo family's windows come with their own part
    for (const char* i : {"MI_STATUS", "MI_ISTWERT", "MI_FEHLER", "MI_OSZILLOSKOP", "MI_REFERENZFAHRT"})
        mb->DisableItem(i, "SU_ONLINE_VDR700");
    // Looks for the image files on the disk, so it needs the programDir that ReadSettings has set.
    SetFirmwareItems();
    // Hiding comes on top of the enabled state: without CANopen the entry is not shown even if its
    // image is there.
    if (!G_bCanOpen)
        mb->HideItem("MI_FIRMWARE_CANOPEN", on);
    mb->DisableItem("SU_GRAFIK_EIGENE", "SU_GRAFIK");
    for (const char* i : {"MI_DEBUG_SCHLIESSEN", "MI_DEBUG_SYMBOLE", "MI_DEBUG_WIEDERHERSTELLEN"})
        mb->DisableItem(i, "SU_FENSTER");
    mb->DisableItem("MI_STARTPUNKT_MESSUNG", on);
    mb->DisableItem("MI_HALTEPUNKT_TOGGELN", on);
    // The toggle is set to 0 before it is disabled, so that it does not stay grey and ticked at
    // once. The same goes for TI_BEI_EINZELSCHRITT below.
    mb->SetItemValue("TI_UNTERPROGRAMM_LADEN", 0, on, 0);
    mb->DisableItem("TI_UNTERPROGRAMM_LADEN", on);
    mb->DisableItem("MI_DAUERLAUF_STARTEN", on);
    mb->SetItemValue("TI_BEI_EINZELSCHRITT", 0, on, 0);
    mb->DisableItem("TI_BEI_EINZELSCHRITT", on);
    // The language entries are toggles, and the one for the current language gets its mark once
    // all of them are registered.
    Tamsio()->MarkLanguage(Tamsio()->Language());
}

// Takes out the table's entries and nothing else; the menu bar itself stays until MenuBar(0).
void KMVTamsio::RemoveMenuItems()
{
    if (!G_op_MenuBar)
        return;
    for (const MainMenuItem& r : kMenuItems)
        G_op_MenuBar->RemoveItem(r.item, r.submenu);
}

// Mode 1 registers the entries and 2 removes them; 5 disables the configuration entry and 6
// enables it again. Other numbers have no effect.
void KMVTamsio::MenuState(int mode)
{
    switch (mode)
    {
    case 1:
        RegisterMenuItems();
        break;
    case 2:
        RemoveMenuItems();
        break;
    case 5:
        if (G_op_MenuBar)
            G_op_MenuBar->DisableItem("MI_EXE_KONFIG", "SU_OPTIONEN");
        break;
    case 6:
        if (G_op_MenuBar)
            G_op_MenuBar->EnableItem("MI_EXE_KONFIG", "SU_OPTIONEN");
        break;
    default:
        break;
    }
}

// The entries follow the images found at the start; one that went missing since is told by the
// download, which names the file. A grey entry names the file it lacks.
void KMVTamsio::SetFirmwareItems()
{
    PCtMenuBar* mb = G_op_MenuBar;
    OTextManager* t = G_op_TextMgr;
    if (!mb || !t)
        return;
    const struct
    {
        const char* file;
        const char* item;
    } images[] = {{"QMC400.FSH", "MI_FIRMWARE_DOWNLOAD_GESAMT"},
                  {"CANOPEN.HEX", "MI_FIRMWARE_CANOPEN"},
                  {"DEVNET.HEX", "MI_FIRMWARE_DEVICENET"}};
    for (const auto& f : images)
    {
        const GwString path = t->programDir + "/" + f.file;
        // The file is looked for on every call, so calling this again after an image was copied or
        // deleted brings entry and tip up to date.
        const bool there = t->FileExists(path);
        there ? mb->EnableItem(f.item, "SU_ONLINE") : mb->DisableItem(f.item, "SU_ONLINE");
        // An entry whose image is there gets an empty tip, which clears the one from an earlier
        // call.
        if (GwCore* i = mb->HasItem(f.item, "SU_ONLINE"))
            i->set_tip_text(there ? "" : (t->GetText(kTextNeedsImage) + " " + path).c_str());
    }
}

// Gets the events of the menu entries. A show event is answered here by adjusting the entries of
// the submenu that is about to open; everything else goes to the menu bar's Dispatch.
int KMVTamsio::MenuCallback(GwCore* item, GwEvent* e, const GwUD& ud)
{
    PCtMenuBar* mb = G_op_MenuBar;
    if (!mb)
        return 1;
    if (!e || e->reason() != GwCB_SHOW)
        return mb->Dispatch(item, e, ud);
    // The record supplies the command number of the submenu being opened. An item without a record
    // needs no adjustment.
    MIData* r = mb->Records() && item ? mb->Records()->FindByItem(item->id(), item) : nullptr;
    if (!r)
        return 1;
    const char* on = "SU_ONLINE";
    PDCcKProjekt* prj = G_op_ProjektLader ? G_op_ProjektLader->project : nullptr;
    PDCcKHardware* hw = prj ? prj->hardware : nullptr;
    switch (r->commandId)
    {
    case 8:
        mb->EnableItem("MI_IMPORT_PROGRAMM", "SU_DATEI");
        break;
    // 603 is the download submenu. Its four entries need a controller in the project to send
    // anything from.
    case 603:
        // a project without hardware root leaves the entries as they are
        if (G_op_ProjektLader && hw)
            for (const char* i : {"MI_PROJEKT_DOWNLOAD", "MI_PROGRAMM_DOWNLOAD", "MI_KONFIGURATION_DOWNLOAD",
                                  "MI_POSITIONSLISTE_DOWNLOAD"})
                hw->controller ? mb->EnableItem(i, on) : mb->DisableItem(i, on);
        break;
    // 612 is the upload submenu. The hardware upload needs no more than a loader, since the
    // hardware is what it fetches; the other three need a controller in the project. Without a
    // loader all four are disabled.
    case 612:
        if (G_op_ProjektLader)
        {
            // offline an upload switches online mode on first, as the downloads do
            mb->EnableItem("MI_HARDWARE_UPLOAD", on);
            if (hw)
                for (const char* i :
                     {"MI_KONFIGURATION_UPLOAD", "MI_POSITIONSLISTE_UPLOAD", "MI_PROGRAMM_UPLOAD"})
                    hw->controller ? mb->EnableItem(i, on) : mb->DisableItem(i, on);
        }
        else
            for (const char* i : {"MI_HARDWARE_UPLOAD", "MI_POSITIONSLISTE_UPLOAD", "MI_PROGRAMM_UPLOAD",
                                  "MI_KONFIGURATION_UPLOAD"})
                mb->DisableItem(i, on);
        break;
    default:
        break;
    }
    return 1;
}

// Decides whether a command chosen at `control` suits the connected controller, and adapts the
// program to that controller if needed. False tells the caller not to carry the command out.
bool KMVTamsio::CheckControllerFamily(GwCore*, GwCore* control)
{
    KATamsio* app = Tamsio();
    if (!G_op_Online)
    {
        // offline the family is the QMC400 family
        G_nControllerFamily = 1;
        app->ExeKonfigDialog(false, true);
        return true;
    }
    const bool servo = G_op_Online->IsVdr700() != 0;
    const bool qmc = G_op_Online->IsQmc400() != 0;
    // True when the connected controller contradicts the mode: a VDR700 while the family is not 0,
    // or a QMC400 while it is 0. A controller that reports neither contradicts nothing.
    const bool wrongFamily = (servo && G_nControllerFamily != 0) || (qmc && G_nControllerFamily == 0);
    // 0 lets the command pass, 1 means it came from the online menu of the other family, and 2
    // means it does not exist for this controller.
    int verdict = 0;
    if (control)
    {
        const int cls = control->class_id();
        GwCore* parent = control->parent();
        // An entry of a popup menu or a push button does not tell which family it belongs to, so
        // the current mode decides. An entry of the menu bar is judged by its submenu instead.
        if (cls == GwITEM_CLASS && parent && parent->class_id() == GwPOPUPMENU_CLASS)
            verdict = wrongFamily ? 2 : 0;
        else if (cls == GwITEM_CLASS && G_op_MenuBar)
        {
            GwString su = G_op_MenuBar->SubmenuOfItem(control);
            if ((servo && su.compare("SU_ONLINE") == 0) || (qmc && su.compare("SU_ONLINE_VDR700") == 0))
                verdict = 1;
        }
        else if (cls == GwPUSHBUTTON_CLASS)
            verdict = wrongFamily ? 2 : 0;
    }
    bool result = true;
    // Returns before the family is changed, so a refused command leaves the mode as it was.
    if (verdict == 2)
    {
        pf::message_box("Kommando ist f\xfcr den angeschlossenen Controller ung\xfcltig!", "Fehler");
        return false;
    }
    if (verdict == 1)
    {
        pf::message_box("Falscher Betriebsmodus!\nTamsio wird umkonfiguriert!", "Fehler");
        result = false;
    }
    // Reached for verdicts 0 and 1: the mode now follows the connected controller. After verdict 1
    // the result is still false, because the command came from the wrong menu and has to be chosen
    // again in the right one.
    G_nControllerFamily = qmc ? 1 : 0;
    app->ExeKonfigDialog(false, true);
    return result;
}

// ---- tool bar ---------------------------------------------------------------------------------------------

int KMVTamsio::ToolBar(int mode)
{
    GwCore* bar = HasCore() ? Core()->frame_child("CN_BAR_I") : nullptr;
    if (mode == 1)
    {
        if (G_op_ToolBar || !bar)
            return 0;
        GwCore* tb = gw_def_mgr()->load(bar, "TOB_TAMSIO", 1);
        // If the resources have no tool bar, an empty one of the same name is created, so the
        // buttons can still be added.
        if (!tb)
            tb = gw_create(GwTOOLBAR_CLASS, "TOB_TAMSIO", bar);
        if (!tb)
            return 0;
        tb->set_position(GwPosition(0, 0));
        tb->set_dimension(GwDimension(638, 30));
        // The wrapper is given the bar's name, so the kit object has to exist before this line.
        G_op_ToolBar = new PCtToolBar("TOB_TAMSIO", this, GwRectangle(0, 0, 22, 21));
        tb->set_shadow_style(2);
        tb->set_border(1);
        tb->set_position(GwPosition(0, 0));
        tb->show();
        return 1;
    }
    if (!G_op_ToolBar)
        return 0;
    // The core is fetched before the wrapper is deleted, as it cannot be asked for afterwards. The
    // kit object is then destroyed separately.
    GwCore* tb = G_op_ToolBar->Core();
    delete G_op_ToolBar;
    G_op_ToolBar = nullptr;
    if (tb)
        tb->destroy();
    return 1;
}

namespace
{
// One button of the main tool bar, with the menu item it stands for. tipPressed is the text number
// for the pressed state of a toggle, or -1 if there is none.
struct MainButton
{
    const char* name;
    const char* bitmap;
    const char* item;
    int toggle;
    int id;
    int tip;
    int tipPressed;
    int gap;
    bool owned;
    int position;
};
// The first four rows carry the same command and text numbers as their entries in kMenuItems, for
// example 601 with 112 and 56 for the online mode, so button and menu lead to the same command. A
// change in one table has to be made in the other.
const MainButton kButtons[] = {
    {"TBT_NEU", "NEW", "MI_NEU", 0, 2, 6, -1, 0, true, 0},
    {"TBT_OEFFNEN", "OPEN", "MI_OEFFNEN", 0, 3, 13, -1, 0, true, 1},
    {"TBT_SPEICHERN", "SAVE", "MI_SPEICHERN", 0, 6, 142, -1, 1, true, 2},
    {"TBT_ONLINE_MODUS", "ONLINE", "TI_ONLINE_MODUS", 1, 601, 112, 56, 1, true, 3},
    {"TBT_GRAFIK_NEU", "BM_GRAFIK", "MI_GRAFIK_FREI", 0, 802, 230, -1, 1, false, -1},
    {"TBT_GRAFIK_USER_DEF", "BM_STANDARD", "MI_GRAFIK_USER_DEF", 0, 837, 238, -1, 0, false, -1},
    {"TBT_GRAFIK_ACHSENATTRIBUTE", "BM_ACHSEN", "MI_GRAFIK_ACHSENATTRIBUTE", 0, 839, 239, -1, 0, false, -1},
    {"TBT_GRAFIK_KURVENATTRIBUTE", "BM_KURVEN", "MI_GRAFIK_KURVENATTRIBUTE", 0, 840, 240, -1, 0, false, -1},
    {"TBT_GRAFIK_LEGENDE", "BM_LEGENDE", "TI_GRAFIK_LEGENDE", 1, 841, 241, 242, 0, false, -1},
    {"TBT_GRAFIK_ZOOM_AUS", "BM_ZOOM", "MI_GRAFIK_ZOOM_AUS", 0, 842, 248, -1, 0, false, -1},
    {"TBT_GRAFIK_DATENCURSOR", "BM_CURSOR", "TI_GRAFIK_DATENCURSOR", 1, 843, 243, 244, 0, false, -1},
};
} // namespace

// Needs the text manager for the tips and a visible tool bar, so it does nothing after Show has
// hidden the bar for an unusable language.
void KMVTamsio::CreateToolButtons()
{
    PCtToolBar* tb = G_op_ToolBar;
    OTextManager* t = G_op_TextMgr;
    if (!IsValid() || !t || !tb || !tb->Core() || !tb->Core()->is_visible())
        return;
    for (const MainButton& b : kButtons)
    {
        GwString tip = t->GetText(b.tip);
        // The -1 for "no second tip" must not reach GetText as a text number, so it becomes an
        // empty string.
        GwString tipPressed = b.tipPressed >= 0 ? t->GetText(b.tipPressed) : GwString("");
        tb->AddButton(b.owned ? m_app : nullptr, b.name, b.bitmap, b.item, b.toggle, b.id, tip, tipPressed,
                      b.gap, b.position);
        tb->ShowButton(b.name);
    }
}

// Walks the same table as CreateToolButtons and has to run while the tool bar still exists.
void KMVTamsio::RemoveToolButtons()
{
    if (!IsValid() || !G_op_ToolBar)
        return;
    for (const MainButton& b : kButtons)
        G_op_ToolBar->RemoveButton(b.name);
}

void KMVTamsio::EnableSaveButton()
{
    if (IsValid() && G_op_TextMgr && G_op_ToolBar)
        G_op_ToolBar->EnableButton("TBT_SPEICHERN");
}

void KMVTamsio::DisableSaveButton()
{
    if (IsValid() && G_op_TextMgr && G_op_ToolBar)
        G_op_ToolBar->DisableButton("TBT_SPEICHERN");
}

// Mode 1 creates the buttons and 2 removes them; 3 enables the save button and 4 disables it. The
// numbers are not those of MenuState beyond the first two.
void KMVTamsio::ButtonState(int mode)
{
    switch (mode)
    {
    case 1:
        CreateToolButtons();
        break;
    case 2:
        RemoveToolButtons();
        break;
    case 3:
        EnableSaveButton();
        break;
    case 4:
        DisableSaveButton();
        break;
    default:
        break;
    }
}

int KMVTamsio::ToolbarCallback(GwCore* control, GwEvent* e, const GwUD& ud)
{
    // The controller field in the tool bar is no button of the table. A click on it runs 723, the
    // command of the menu entry MI_FEHLERSTATUS.
    if (control && control->id().compare("ST_CONTROLLER") == 0)
    {
        m_app->ControlAktiviert(723, control, e, ud);
        return 1;
    }
    return G_op_ToolBar ? G_op_ToolBar->Dispatch(control, e, ud) : 1;
}

// ---- shut-down
// ------------------------------------------------------------------------------------------------

void KMVTamsio::deleteTemporaryFiles()
{
    OTextManager* t = G_op_TextMgr;
    if (!t)
        return;
    // The names start with a slash because programDir is kept without one at its end.
    for (const char* f : {"/TMP0.TMP", "/TMP1.TMP", "/TMP2.TMP", "/TMP3.TMP", "/LISTE.TMP", "/LISTEX.TMP",
                          "/LISTEY.TMP", "/LISTEZ.TMP", "/LISTEU.TMP"})
        t->DeleteFile(t->programDir + f);
}

// Closes the program in an order in which the steps that can still refuse come first: an open box,
// a running online job, the project and the online connection. Taking the window apart starts only
// after leaveOnline has agreed, so up to that point the user can go on working.
int KMVTamsio::Beenden(GwCore*, GwEvent*, const GwUD&)
{
    if (G_op_TextMgr && G_op_TextMgr->IsModal())
        return 1;
    if (!HasCore())
        return 1;
    if (Core()->is_iconic())
        Core()->restore();
    // Timer reads this number and chooses MI_BEENDEN again for it, which is how the request
    // survives the wait below.
    Tamsio()->SetPendingCommand(22);
    // A job that is still running is not cut off. The timer tries again after 50 ms, and this
    // repeats until the job has ended.
    if (onlineRunActive())
    {
        Core()->set_callback(GwCB_TIMER, GwCallback(GwView_Timer_CB), GwUD());
        Core()->start_timer(50);
        return 1;
    }
    // A result of 0 means that the project stays open, and the program with it.
    if (!ProjektSchliessen())
        return 1;
    // Has to run while the window exists, because the rectangle is read from it, and before the
    // text manager with the folders and flags goes away.
    SaveSettings();
    if (!leaveOnline())
        return 1;
    deleteInterfaceDialog();
    DeleteGrafik();
    // Entries and buttons are removed through their bars, so this comes before MenuBar(0) and
    // ToolBar(0) delete them.
    MenuState(2);
    MenuState(4);
    MenuState(6);
    ButtonState(2);
    MenuBar(0);
    ToolBar(0);
    deleteTemporaryFiles();
    Core()->hide();
    Core()->destroy();
    // the process ends here; the view and the services go with it
    s_exit(0);
    return 1;
}
