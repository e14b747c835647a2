// The application object.
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/services/prjdienste.h"
#include "project/projekt_download_cmd.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <typeinfo>
#include <string>
#include <vector>

#include "HAUPTFST/app/einstellungen_dlg.h"
#include "HAUPTFST/app/exe_konfigurieren_dlg.h"
#include "HAUPTFST/app/infodlg.h"
#include "HAUPTFST/services/ladendlg.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/app/pfaddlg.h"
#include "HAUPTFST/services/shell_globals.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/services/xlate_lib.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwprofile.h"
#include "gw/gwrcmgr.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "project/oprojektlader.h"
#include "project/prj_link_hooks.h"
#include "axes/axes_install.h"
#include "charts/grafik_app.h"
#include "hardware/pccvkdqmc400.h"
#include "ONLINE/commissioning/commissioning.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/link/link_project.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/views/link_views.h"
#include "gw/gwanswers.h"
#include "framework/commands.h"

namespace
{
void errorBox(const char* text)
{
    pf::message_box(text, "Error");
}

// A description file is loaded once per process (a second KATamsio, as in tests, reuses it):
// its resource names may stand once only.
std::set<std::string>& loadedFiles()
{
    static std::set<std::string> s;
    return s;
}

// What the services below the shell reach of it: the project close and deletion.
int projektSchliessen()
{
    // With no main window there is nothing to close, and the answer is 1.
    return G_op_MainVw ? G_op_MainVw->ProjektSchliessen() : 1;
}
int projektDateienLoeschen(const GwString& f)
{
    KATamsio* a = KATamsio::Get();
    return a ? a->ProjektDateienBearbeiten(f) : 0;
}
void projektWiederOeffnen(const GwString& f)
{
    if (G_op_MainVw)
        G_op_MainVw->SetReopen(f);
}
// A transfer asked for offline switches online mode on first, as the menu's toggle would.
int goOnline(GwCore* window)
{
    // An answer of 0 lets the command go on, as the tests in ControlAktiviert show; with no main
    // window the 1 stops it.
    return G_op_MainVw ? G_op_MainVw->OnlineCommand(window, nullptr) : 1;
}
int goOnlineFor(GwCore* window, GwCore* control)
{
    return G_op_MainVw ? G_op_MainVw->OnlineCommand(window, control) : 1;
}
void InstallShellHooks()
{
    // Takes the current set, fills only the empty entries and writes the whole set back, so a hook
    // that was installed earlier stays in place.
    PPrjDienste d = PPrjGetDienste();
    if (!d.goOnline)
        d.goOnline = &goOnline;
    if (!d.goOnlineFor)
        d.goOnlineFor = &goOnlineFor;
    if (!d.projektSchliessen)
        d.projektSchliessen = &projektSchliessen;
    if (!d.projektDateienLoeschen)
        d.projektDateienLoeschen = &projektDateienLoeschen;
    if (!d.projektWiederOeffnen)
        d.projektWiederOeffnen = &projektWiederOeffnen;
    PPrjSetDienste(d);
}

// The main window's own rows: its resize and its close reach its own operations; the busy
// window's button reaches its own Activate.
void addShellCallbackRows()
{
    static const GwFuncDesc rows[] = {
        {"KMVTamsio::Resize_CB", Trampoline<KMVTamsio, &KMVTamsio::Resize>},
        {"KMVTamsio::Show_CB", Trampoline<GwView, &GwView::Show>},
        {"KMVTamsio::Hide_CB", Trampoline<GwView, &GwView::Hide>},
        {"KMVTamsio::Close_CB", Trampoline<KMVTamsio, &KMVTamsio::Beenden>},
        {"GwVwLadenStatusDlg::Activate_CB", Trampoline<GwVwLadenStatusDlg, &GwVwLadenStatusDlg::Activate>},
        {nullptr, nullptr}};
    // The table is shared by the whole process: a second KATamsio running Init must not add the
    // same rows again.
    static bool done = false;
    if (!done)
        AddCallbackRows(MainCallbackTable, rows);
    done = true;
}

void reportUnknownCallbacks(const std::vector<std::string>& unknown)
{
    if (unknown.empty())
        return;
    std::string text = "The description files name handlers that the program does not know:";
    for (const std::string& u : unknown)
    {
        std::fprintf(stderr, "unknown callback %s\n", u.c_str());
        text += "\n" + u;
    }
    errorBox(text.c_str());
}

bool isPlainName(const GwString& f)
{
    // "prog_01.din" passes; an empty name, "..", "sub/x.dat" and "sub\x.dat" do not.
    // ProjektDateienBearbeiten joins the names it reads from a project file to the folder only
    // after this test.
    const std::string& s = f.str();
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
           s.find('\\') == std::string::npos;
}
} // namespace

// ---- the controller link's hooks into the project, the main window and its own views
namespace
{
GwCore* mainWindowCore()
{
    // The global is read at each call and not once at installation, because Init installs these
    // hooks before it creates the main window.
    return G_op_MainVw ? G_op_MainVw->Core() : nullptr;
}
GwCore* mainWindowControl(const char* name)
{
    return G_op_MainVw ? G_op_MainVw->FindControl(name) : nullptr;
}
void installLinkHooks()
{
    PrjInstallLinkHooks();
    OnlineMainWindowHooks main;
    main.window = mainWindowCore;
    main.control = mainWindowControl;
    OnlineSetMainWindowHooks(main);
    OnlineInstallViews();
    // the observation windows come with online mode
    ObservationInstall();
}
} // namespace
// ----

KATamsio::KATamsio(int argc, char** argv) : KorvanAppl(argc, argv)
{
    if (argc == 2)
    {
        // no reserved words: a lone argument is always the start-up project
        m_startProject = Argument(1);
        return;
    }
    if (argc == 3 && Argument(1).compare("/p") == 0)
    {
        // "/p NAME" alone opens the project as a lone name does
        m_startProject = Argument(2);
        return;
    }
    // From here on at least three arguments follow the program name; any other pair than "/p NAME"
    // is ignored.
    if (argc <= 3)
        return;
    // The ++i after /n and /e moves on to the next argument, which the tests further down still
    // see: with "/n /p lift", i goes from 1 to 2 and /p takes "lift" at 3. After /l and /p it
    // stands on the value, which the loop then steps over. The order of the four tests is
    // therefore part of the parsing.
    for (int i = 1; i < argc; ++i)
    {
        // Reading past the end gives an empty string, so a switch that stands last gets an empty
        // value.
        auto at = [&](int k) { return k < argc ? Argument(k) : GwString(""); };
        if (at(i).compare("/n") == 0)
        {
            G_nStartMode = 2;
            ++i;
        }
        if (at(i).compare("/e") == 0)
        {
            G_nStartMode = 1;
            ++i;
        }
        if (at(i).compare("/l") == 0)
        {
            // A word other than these three leaves G_nLanguage as it was. Init uses that number
            // only when the start mode is not 0.
            GwString l = at(i + 1);
            if (l.compare("en") == 0)
                G_nLanguage = 1;
            else if (l.compare("fr") == 0)
                G_nLanguage = 33;
            else if (l.compare("de") == 0)
                G_nLanguage = 49;
            ++i;
        }
        if (at(i).compare("/p") == 0)
        {
            m_startProject = at(i + 1);
            ++i;
        }
    }
}

KATamsio::~KATamsio() = default;

GwString KATamsio::StartProjectFile() const
{
    const std::string& s = m_startProject.str();
    if (s.empty())
        return m_startProject;
    // The ending is compared in lower case: "lift.PRJ" is kept as it is and "lift" becomes
    // "lift.prj". A name shorter than four characters cannot have the ending and always gets it.
    std::string ext = s.size() >= 4 ? s.substr(s.size() - 4) : std::string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    GwString file = ext == ".prj" ? m_startProject : m_startProject + ".prj";
    // a bare name is a project of the projects folder, unless it stands where the tool started
    OTextManager* t = G_op_TextMgr;
    if (s.find('/') == std::string::npos && t && !t->FileExists(file) && !t->projectsDir.is_empty())
    {
        // The folder may be set with or without its final slash: "/data" and "/data/" both give
        // "/data/lift.prj".
        GwString dir = t->projectsDir;
        file = (dir.ends_with("/") ? dir : dir + "/") + file;
    }
    return file;
}

KATamsio* KATamsio::Get()
{
    // The cast gives null when the running application is of another class, so callers must test
    // the result.
    return dynamic_cast<KATamsio*>(KorvanAppl::Instance());
}

KMVTamsio* KATamsio::MainWindow()
{
    return dynamic_cast<KMVTamsio*>(m_mainView);
}

int KATamsio::CreateDefaultIni(GwString programDir)
{
    GwProfile p;
    std::string dir = programDir.str();
    // The other folders are placed beside the program folder: "/opt/tool/bin/" is cut to
    // "/opt/tool/bin", the base becomes "/opt/tool/", and projects goes to "/opt/tool/projects". A
    // lone "/" is not cut.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    std::size_t sep = dir.find_last_of('/');
    std::string base = sep == std::string::npos ? dir : dir.substr(0, sep + 1);
    p.set_section("TAMSIO", 1);
    p.set_value("bin", dir.c_str());
    p.set_value("projects", (base + "projects").c_str());
    p.set_value("pttool", (base + "pttool").c_str());
    p.set_value("graphics", (base + "graphics").c_str());
    p.set_value("measure", (base + "measure").c_str());
    p.set_section("COUNTRY", 1);
    p.set_value("language", 1);
    p.set_section("STATISTICS", 1);
    p.set_value("calls", 1);
    p.set_section("LASTPROJECTS", 1);
    p.set_section("OPTIONS", 1);
    p.set_section("ONLINE", 1);
    p.set_value("port", "COM1:");
    p.set_value("baud", "9600");
    if (p.save(m_settingsPath.c_str()))
        return 1;
    // Kept for Init, which adds it to its own message.
    m_settingsError = p.error();
    return 0;
}

int KATamsio::Init()
{
    // The order of the steps counts: the settings give the language wish, the callback tables and
    // description files must be loaded before the language is checked and set, and the services
    // and hooks stand before the main window is created last. The result is 1 only when a main
    // view with a core exists at the end.
    GwString dir = ProgramDirectory();
    if (dir.is_empty())
    {
        errorBox("System Error. Argument 0 = NULL");
        return 0;
    }
    m_settingsPath = dir + "tamsio.ini";
    {
        auto* p = new GwProfile;
        // When the load fails, for whatever reason, a default file is written and read back
        // through a fresh profile. Only a failure of that second round ends the start.
        if (!p->load(m_settingsPath.c_str()))
        {
            delete p;
            if (!CreateDefaultIni(dir))
            {
                errorBox(
                    (std::string("System Error. Tamsio.ini creation failure!\n") + m_settingsError.c_str())
                        .c_str());
                return 0;
            }
            p = new GwProfile;
            if (!p->load(m_settingsPath.c_str()))
            {
                delete p;
                errorBox("No tamsio.ini found");
                return 0;
            }
        }
        // A start mode other than 0, as /n and /e set it, takes the language from the command
        // line; otherwise the settings file decides.
        m_language = G_nStartMode != 0 ? G_nLanguage : p->value("COUNTRY", "language").to_int();
        struct
        {
            const char* key;
            unsigned char* flag;
        } opts[] = {{"microwave", &G_bMicrowave},
                    {"canopen", &G_bCanOpen},
                    {"HideOnlineStatusBar", &G_bHideOnlineStatusBar},
                    {"pfcontrol", &G_bPfControl},
                    {"alltrace", &G_bAllTrace}};
        // The key alone switches an option on and its value is not read, so "canopen=0" counts as
        // well. A key that is absent leaves its flag untouched.
        if (p->set_section("OPTIONS"))
            for (auto& o : opts)
                if (p->has_key(o.key))
                    *o.flag = 1;
        // Each start begins with the QMC400 family, whatever the dialog set before;
        // ExeKonfigDialog changes it later.
        G_nControllerFamily = 1;
        delete p;
    }
    addShellCallbackRows();
    struct
    {
        const char* file;
        const GwFuncDesc* table;
        const char* missing;
    } files[] = {{"tamsio.cgw", MainCallbackTable, "No tamsio.cgw found"},
                 {"tsmsg.cgw", nullptr, "No tsmsg.cgw found"},
                 {"tsonline.cgw", OnlineCallbackTable, "No tsonline.cgw found"},
                 {"tsgrafik.cgw", GraphicsCallbackTable, "No tsgrafik.cgw found"},
                 {"tshardw.cgw", HardwareCallbackTable, "No tshardw.cgw found"}};
    // the commissioning dialogs' callback names, before the online file that names them
    CommissioningInstall();
    GwRcMgr* mgr = gw_def_mgr();
    // All five files are required, and the first one that fails ends Init. A null table means that
    // the file brings no callback table of its own.
    for (auto& f : files)
    {
        std::string path = (dir + f.file).str();
        if (loadedFiles().count(f.file))
            continue;
        // the tables go first, so that the file's callback names resolve while it loads
        if (f.table)
            mgr->use_func_desc(f.table);
        if (!mgr->use(path.c_str()))
        {
            std::fprintf(stderr, "%s\n", mgr->last_error().c_str());
            // a file that is there but refused must not read as a missing one: say why
            if (std::FILE* probe = std::fopen(path.c_str(), "rb"))
            {
                std::fclose(probe);
                const std::string text =
                    std::string(f.file) + " was found but refused:\n" + mgr->last_error();
                errorBox(text.c_str());
            }
            else
                errorBox(f.missing);
            return 0;
        }
        // Entered only after a successful load, so a file that was refused is tried again by the
        // next Init.
        loadedFiles().insert(f.file);
        // the logo is a resource of the first file: the splash can show from here on
        if (f.table == MainCallbackTable && !G_bNoSplash && !m_splash)
            m_splash = new GwSplash("TAMSIOLOGO");
    }
    // French and German stand in files of their own: without them the tool still starts in English
    for (const char* l : {"fr/language.cgw", "de/language.cgw"})
    {
        if (loadedFiles().count(l))
            continue;
        std::string path = (dir + l).str();
        std::FILE* probe = std::fopen(path.c_str(), "rb");
        if (!probe)
            continue;
        std::fclose(probe);
        // A refused language file is reported on stderr only and stays out of the set.
        // LanguageAvailable looks there, so a half-loaded language cannot be chosen.
        if (mgr->use(path.c_str()))
            loadedFiles().insert(l);
        else
            std::fprintf(stderr, "%s\n", mgr->last_error().c_str());
    }
    // a handler name that no table knows leaves its control dead: say so now, not when the control
    // first does nothing
    reportUnknownCallbacks(mgr->unresolved_callbacks());
    // a language without its files would start without menus: English serves instead
    if (!LanguageAvailable(m_language))
    {
        // The wanted number is saved before English overwrites it.
        m_missingLanguage = m_language;
        m_language = 1;
    }
    mgr->set_language(m_language);
    // the project's services, its programs and its transfers with the controller
    PPrjInstallServices();
    InstallShellHooks();
    HwInstallControllerDialog();
    AxInstallAxisDialogs();
    PrjInstallTransferCommands();
    installLinkHooks();
    new KMVTamsio(this); // links itself as the main view
    return m_mainView && m_mainView->HasCore() ? 1 : 0;
}

int KATamsio::Run()
{
    if (!Init())
    {
        Exit();
        return 0;
    }
    // Init comes first because it sets up everything the views need; if the library then fails to
    // load, Exit still has to take down the main view that Init created.
    if (!LoadCompilerDll())
    {
        Exit();
        return 0;
    }
    if (m_mainView)
        m_mainView->Go(1);
    // The library stays loaded for the whole of Go and is released before Exit deletes the view.
    UnloadCompilerDll();
    Exit();
    delete m_splash;
    m_splash = nullptr;
    return 1;
}

int KATamsio::Exit()
{
    if (IsValid())
    {
        KMainVw* v = m_mainView;
        // The core must be fetched while the view still exists, and it is destroyed only after the
        // view is gone. Init keeps no pointer to the window it creates, so this is where the
        // application deletes it, through m_mainView.
        GwCore* core = v->Core();
        delete v;
        if (core)
            core->destroy();
    }
    return 1;
}

int KATamsio::LoadCompilerDll()
{
    return LoadCompilerLibrary();
}
void KATamsio::UnloadCompilerDll()
{
    UnloadCompilerLibrary();
}

// ---- commands ---------------------------------------------------------------------------------------

void KATamsio::ControlAktiviert(int id, GwCore* c, GwEvent* e, const GwUD&)
{
    KMVTamsio* mw = MainWindow();
    GwCore* mainCore = mw ? mw->Core() : nullptr;
    // The event may be null; activate is then false, and the commands that need a real activation
    // do nothing.
    const bool activate = e && e->reason() == GwCB_ACTIVATE;
    auto isItemOrButton = [&]
    {
        return c && (c->is_subclass(GwTOOLBUTTON_CLASS) || c->is_subclass(GwITEM_CLASS) ||
                     c->is_subclass(GwTOGGLEITEM_CLASS));
    };
    // Two gates recur below. The activate flag drops the other events that the same control sends,
    // and OnlineCommand must return 0 before a command that needs the controller goes on. As &&
    // works from left to right, a test placed after OnlineCommand does not keep it from being
    // called.
    switch (id)
    {
    case kCmdNewProject:
        if (c && e && isItemOrButton() && activate && mw)
            mw->ProjektNeu();
        return;
    case kCmdOpenProject:
        if (c && e && isItemOrButton() && activate && mw)
            mw->ProjektOeffnen(nullptr);
        return;
    case kCmdClose:
        return;
    case kCmdDeleteProject:
        deleteProjectCommand();
        return;
    case 13:
    case 14:
        if (G_op_TextMgr)
            G_op_TextMgr->ShowMessage("MX_I_023", nullptr);
        return;
    case kCmdExit:
        if (IsValid() && mw)
        {
            m_pendingCommand = 22;
            mw->Beenden(nullptr, nullptr, GwUD());
        }
        return;
    case kCmdRecentProject1:
    case 24:
    case 25:
    case kCmdRecentProject4:
        if (c && e && c->class_id() == GwITEM_CLASS && activate && IsValid() && mw)
        {
            // The position in the list comes from the command number itself: 24 asks for entry 1
            // and 25 for entry 2, so the numbers of the four entries must stay consecutive.
            GwString p = mw->LastProject(id - 23);
            if (!p.is_empty())
                mw->ProjektOeffnen(p.c_str());
        }
        return;
    case kCmdOnlineMode:
        // onlineSwitch uses c and e without testing them, so both are checked here.
        if (c && e && (c->is_subclass(GwTOOLBUTTON_CLASS) || c->is_subclass(GwTOGGLEITEM_CLASS)))
            onlineSwitch(c, e);
        return;
    case kCmdProjectUpload:
        if (activate && mw && mw->OnlineCommand(mainCore, c) == 0)
            mw->ProjektUpload();
        return;
    case kCmdDataTransfer:
        if (mw)
            mw->SchnittstelleDialog(1, 1);
        return;
    case kCmdTile:
    case kCmdTileHorizontally:
    case kCmdCascade:
    case kCmdArrangeIcons:
        if (mw && mw->MdiArea())
        {
            if (id == kCmdCascade)
                mw->MdiArea()->cascade();
            else if (id == kCmdArrangeIcons)
                mw->MdiArea()->arrange();
            else
                mw->MdiArea()->tile(id == kCmdTileHorizontally ? 2 : 1);
        }
        return;
    case kCmdHelpContents:
    case kCmdHelpSearch:
        // the help window's tab: 0 the contents, 1 the search
        if (activate && mainCore)
            pf::win_help(mainCore->help_file().c_str(), pf::HELP_TAB, "", id == kCmdHelpSearch ? 1 : 0);
        return;
    case kCmdHelpWorkingWith:
        if (activate && mainCore)
            mainCore->show_help(2, "HLP_MI_ARBEITEN_MIT_TAMSIO");
        return;
    case kCmdHelpCommandReference:
        if (activate && mainCore)
            mainCore->show_help(2, "HLP_MI_THEMATISCH_GEORDNETE_BEFEHLSREFERENZ");
        return;
    case kCmdAbout:
        if (activate)
            InfoDialog();
        return;
    case kCmdFolders:
        if (activate)
            VerzeichnisseDialog();
        return;
    case kCmdConfigureExecutables:
        if (activate)
            ExeKonfigDialog(true, true);
        return;
    case kCmdSettings:
        if (activate)
            EinstellungenDialog();
        return;
    case kCmdLanguageEnglish:
    case kCmdLanguageFrench:
    case kCmdLanguageGerman:
        // a language entry: it becomes the settings file's language, used from the next start
        if (e && e->reason() == GwCB_VALUE && LanguageAvailable(id - 1104))
            chooseLanguage(id - 1104);
        return;
    case 629:
        // the measured data are the graphics concept's: saving them needs no axis-control domain
        if (mw && mw->OnlineCommand(mainCore, c) == 0 && activate && G_op_Grafik)
            static_cast<PDCcKGTamsioGrafik*>(G_op_Grafik)->SaveMessDaten(mainCore);
        return;
    case 622:
    case 630:
    case 638:
    case 642:
    case 720:
    case 721:
    case 724:
    case 725:
    case 726:
    case 727:
    case 729:
    case 730:
    case 731:
    case kCmdEmergencyRun:
    case 732:
    case 733:
    case 734:
    case 735:
    case 739:
    case 740:
    case 743:
    case 908:
    case 914:
    case 920:
        // The event is not examined here: c and e are handed on with the number, and what to do
        // with an event other than an activation is left to the receiver.
        if (mw && mw->OnlineCommand(mainCore, c) == 0)
            mw->ForwardToAxisControl(id, c, e);
        return;
    case 738:
    {
        // the entry switches the link on first; a bare loader then offers the image itself, and
        // once that went down the entry would only send it a second time
        const bool wasOnline = G_op_Online != nullptr;
        // wasOnline has to be read before this line, since OnlineCommand may create G_op_Online
        // itself. The later tests rely on its answer 0 for a link that exists. A link that was up
        // before, or one without a domain, forwards the command in any case.
        if (mw && mw->OnlineCommand(mainCore, c) == 0 &&
            (wasOnline || !G_op_Online->Domain() || !G_op_Online->Domain()->m_firmwareLoadedGoingOnline))
            mw->ForwardToAxisControl(id, c, e);
        return;
    }
    case 633:
    case 639:
    case 640:
    case 641:
    case 723:
        if (mw && mw->OnlineCommand(mainCore, c) == 0)
            mw->ForwardToObservation(id, c, e);
        return;
    default:
        if (G_op_TextMgr)
            G_op_TextMgr->ReportBadCase(id, "KATamsio::ControlAktiviert");
        return;
    }
}

bool KATamsio::LanguageAvailable(int lang)
{
    if (lang <= 0)
        return false;
    // a language file that failed part-way leaves some of its resources loaded: not enough
    if ((lang == 33 && !loadedFiles().count("fr/language.cgw")) ||
        (lang == 49 && !loadedFiles().count("de/language.cgw")))
        return false;
    // English has no file of its own to look for, and any other number also ends up here: 7 would
    // need both DF_TEXTMANAGER_7 and DF_PARAMANAGER_7 and is refused without them. This also
    // covers a number from the settings file that stands for no language.
    GwRcMgr* mgr = gw_def_mgr();
    const std::string n = std::to_string(lang);
    return mgr->has_resource(("DF_TEXTMANAGER_" + n).c_str()) &&
           mgr->has_resource(("DF_PARAMANAGER_" + n).c_str());
}

void KATamsio::chooseLanguage(int lang)
{
    // The file is loaded afresh and saved whole, so only the language entry changes and the other
    // settings keep their values.
    GwProfile p;
    if (p.load(m_settingsPath.c_str()) && p.set_section("COUNTRY", 1))
    {
        p.set_value("language", lang);
        if (!p.save())
            errorBox((std::string("tamsio.ini cannot be saved:\n") + p.error().c_str()).c_str());
        // the windows keep the language they were built in until the next start
        else if (lang != gw_def_mgr()->language() && G_op_TextMgr)
            G_op_TextMgr->ShowMessage("MX_I_145", G_op_MainVw ? G_op_MainVw->Core() : nullptr);
    }
    MarkLanguage(lang);
}

void KATamsio::MarkLanguage(int lang)
{
    if (!G_op_MenuBar)
        return;
    // All three marks are set at each call, so the one for lang is on and the other two are off; a
    // lang outside the three clears them all. The name is padded to three digits: 1 gives
    // "MI_001", which with its end mark takes 7 of the 8 bytes.
    for (int l : {1, 33, 49})
    {
        char item[8];
        std::snprintf(item, sizeof item, "MI_%03d", l);
        G_op_MenuBar->SetItemValue(item, l == lang ? 1 : 0, "SU_OPTIONEN", 0);
    }
}

void KATamsio::onlineSwitch(GwCore* c, GwEvent* e)
{
    KMVTamsio* mw = MainWindow();
    // The submenu is disabled until the last step of this method, so a return added in between
    // would leave it disabled.
    if (G_op_MenuBar)
        G_op_MenuBar->DisableSubmenu("SU_ONLINE");
    m_pendingCommand = 601;
    if (e->reason() == GwCB_VALUE && mw)
        mw->OnlineModus(mw->Core(), c);
    // One control serves two events: a change of value switches the mode above, while a button
    // event opens extra windows. That needs the control switched on and bit 0x4 in the event
    // state; bits 0x200 and 0x400 then choose the window, and with both set both are opened.
    if (e->reason() == GwCB_BUTTON && c->value() && (e->state() & 0x4) && mw)
    {
        if (e->state() & 0x200)
            mw->OpenTerminal();
        if (e->state() & 0x400)
            mw->OpenComMonitor();
    }
    if (G_op_MenuBar)
        G_op_MenuBar->EnableSubmenu("SU_ONLINE");
}

void KATamsio::deleteProjectCommand()
{
    KMVTamsio* mw = MainWindow();
    OTextManager* t = G_op_TextMgr;
    if (!mw || !t)
        return;
    GwFileSelector sel(mw->Core(), t->GetText(100).c_str(), "*.prj", PPrjProjectsFolder().c_str(), 0);
    if (sel.go() != 1)
        return;
    // The choice is copied out of the selector once, and the comparison, the question and the
    // deletion all work on that same path.
    GwString chosen = sel.file();
    // paths keep their case: the open project is the one with exactly this file
    if (G_op_ProjektLader && OpenProjectFile().compare(chosen) == 0)
    {
        t->Ask("MX_A_003", 0x20020, nullptr);
        return;
    }
    // Only this one answer leads to the deletion; any other leaves the project as it is.
    if (t->ShowMessageFormat("MX_A_015", chosen, nullptr, 0x4200) == kAnswerYes2)
        ProjektDateienBearbeiten(chosen);
}

int KATamsio::ProjektDateienBearbeiten(GwString P)
{
    // Deletes the files of the project P, then its project file and its folder. All checks stand
    // before the first deletion: 0 means that nothing was touched, 1 that the deletion ran
    // through, even if the folder could not be removed.
    OTextManager* t = G_op_TextMgr;
    if (!IsValid() || P.is_empty() || !t)
        return 0;
    GwString D = t->BuildPath(0, P.c_str());
    GwString N = t->BuildPath(4, P.c_str());
    GwString F = D + N;
    // The project's files lie in a folder named after it beside the project file: "/data/lift.prj"
    // has "/data/lift". With an empty name F would be the parent directory itself, so that is
    // refused.
    if (N.is_empty() || !t->DirectoryExists(F))
    {
        t->ShowMessage("MX_I_071", nullptr);
        return 0;
    }
    GwProfile prj;
    if (!prj.load(P.c_str()))
    {
        t->ShowMessage("MX_I_044", nullptr);
        return 0;
    }
    // Both sections must be there before the file counts as a project; a file that merely loads is
    // not enough.
    if (!prj.has_section("PROGRAMME") || !prj.has_section("POSLIST"))
    {
        t->ShowMessage("MX_I_011", nullptr);
        return 0;
    }
    // Names come from the file: only plain file names inside the folder are deleted.
    auto inFolder = [&](const GwString& f) { return F + "/" + f; };
    int n = prj.value("PROGRAMME", "Anzahl").to_int();
    for (int i = 0; i < n; ++i)
    {
        GwString f = prj.value("PROGRAMME", (std::string("Prog_") + std::to_string(i)).c_str()).string();
        if (!isPlainName(f))
            continue;
        t->DeleteFile(inFolder(f));
        // Seven characters are the least that reach the two digits at positions 5 and 6, counted
        // from 0: "prog_07.din" gives 7, and "prg07.ob5" is deleted along with it.
        if (f.length() >= 7)
        {
            int nr = f.sub_string(5, 2).to_int();
            char obj[32];
            std::snprintf(obj, sizeof obj, "prg%02d%s", nr, ".ob5");
            t->DeleteFile(inFolder(obj));
        }
    }
    GwString pos = prj.value("POSLIST", "Datei").string();
    if (isPlainName(pos))
    {
        t->DeleteFile(inFolder(pos));
        // The object file has the name of the position list with another ending: "pos.dat" takes
        // "pos.ob5" with it.
        GwString base = t->BuildPath(4, pos.c_str());
        if (!base.is_empty())
            t->DeleteFile(inFolder(base + ".ob5"));
    }
    // the parameter files also in the upper-case spelling that older versions wrote
    for (const char* f :
         {"achse_x.dat", "achse_y.dat", "achse_z.dat", "achse_u.dat", "ACHSE_X.DAT", "ACHSE_Y.DAT",
          "ACHSE_Z.DAT", "ACHSE_U.DAT", "complist.in", "complist.out", "prog.sts", "PROG.STS"})
        t->DeleteFile(inFolder(f));
    // the project file itself only when it is one
    if (t->BuildPath(3, P.c_str()).equals_nocase("prj"))
        t->DeleteFile(P);
    t->DeleteFile(inFolder(N + ".prj"));
    // The folder comes last, after the files in it. If it cannot be removed, a message says so and
    // the method still goes on to the list of recent projects.
    if (!t->RemoveDirectory(F))
        t->ShowMessage("MX_I_072", nullptr);
    // The entry leaves the recent list only once the project file is really gone, so a P that was
    // kept or could not be deleted stays listed.
    if (KMVTamsio* mw = MainWindow(); mw && !t->FileExists(P))
        mw->RemoveLastProject(P);
    return 1;
}

// ---- modal dialogs ----------------------------------------------------------------------------------

namespace
{
// Takes a dialog from construction to teardown. The modal scope has a block of its own, so it ends
// when go returns and before the dialog is deleted. As in Exit, the core is fetched first and
// destroyed after its view. A dialog without a core is not run, only deleted.
template <class Dlg, class... A> void runModal(A... args)
{
    auto* d = new Dlg(args...);
    GwCore* core = d->Core();
    {
        OModalScope modal;
        if (core)
            core->go();
    }
    delete d;
    if (core)
        core->destroy();
}
} // namespace

void KATamsio::VerzeichnisseDialog()
{
    if (KMVTamsio* mw = MainWindow())
        runModal<GwVwPfadDlg>(GwString("DF_VERZEICHNISSE"), mw->Core());
}

void KATamsio::EinstellungenDialog()
{
    if (KMVTamsio* mw = MainWindow())
        runModal<GwVwEinstellungenDlg>("DF_EINSTELLUNGEN", mw->Core());
}

void KATamsio::InfoDialog()
{
    KMVTamsio* mw = MainWindow();
    if (mw && G_op_TextMgr)
        runModal<GwVwInfoDlg>("DF_INFO", mw->Core(), G_op_TextMgr->VersionTexts(1));
}

void KATamsio::ExeKonfigDialog(bool showDialog, bool checkProject)
{
    // With showDialog false this only brings the menus in line with the current family and, if
    // asked, checks the open project.
    KMVTamsio* mw = MainWindow();
    if (showDialog && mw)
        runModal<GwVwEXEKonfigurierenDlg>("DF_EXE_KONFIG", mw->Core());
    if (G_op_MenuBar)
    {
        // This has to follow the dialog, which may just have changed the family. Value 1 shows the
        // compile and online menus, any other value the VDR700 menu in their place.
        if (G_nControllerFamily == 1)
        {
            G_op_MenuBar->ShowSubmenu("SU_UEBERSETZEN");
            G_op_MenuBar->ShowSubmenu("SU_ONLINE");
            G_op_MenuBar->HideSubmenu("SU_ONLINE_VDR700");
        }
        else
        {
            G_op_MenuBar->HideSubmenu("SU_UEBERSETZEN");
            G_op_MenuBar->HideSubmenu("SU_ONLINE");
            G_op_MenuBar->ShowSubmenu("SU_ONLINE_VDR700");
        }
    }
    // Also compared after the dialog, so a project that fitted the former family is closed once
    // the user has switched. The loader and its project are tested before ProjectFamily is asked.
    if (checkProject && mw && G_op_ProjektLader && G_op_ProjektLader->project &&
        ProjectFamily(G_op_ProjektLader) != G_nControllerFamily)
    {
        pf::message_box("Falscher Projekttyp.\nProjekt wird wieder geschlossen.", "Fehler");
        mw->ProjektSchliessen();
    }
}

// ---- process entry ------------------------------------------------------------------------------------

int BuildArgv(char** argv, const char* cmd, const char* programPath)
{
    // Splits a command line into words, with the program path as entry 0: /p "my lift" gives the
    // entries /p and my lift, and an argc of 3. The entries come from strdup and belong to the
    // caller, who may release them with free.
    int argc = 0;
    argv[argc++] = strdup(programPath ? programPath : pf::program_path().c_str());
    std::string cur;
    bool inQuote = false;
    // The loop has no condition of its own: the end of the text acts as a separator, even inside
    // an open quote, so the last word is stored before the break.
    for (const char* p = cmd ? cmd : "";; ++p)
    {
        char ch = *p;
        bool end = ch == '\0';
        if (!end && ch == '"')
        {
            inQuote = !inQuote;
            continue;
        }
        if (end || (!inQuote && (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r')))
        {
            // "" alone would be an empty name standing for a switch's value
            if (!cur.empty() && argc < 127)
                argv[argc++] = strdup(cur.c_str());
            cur.clear();
            if (end)
                break;
            continue;
        }
        cur += ch;
    }
    // Words stop being stored at 127 entries, so this null stands at index 127 at the latest and
    // argv must have room for 128 pointers.
    argv[argc] = nullptr;
    return argc;
}

int RunGuarded(const std::function<int()>& body)
{
    // The handler for bad_cast must stand before the general one, which would otherwise take it
    // too. Neither returns a value, so both rely on fatal_exit ending the process.
    try
    {
        return body();
    }
    catch (const std::bad_cast&)
    {
        pf::fatal_exit("Bad pointer cast!");
    }
    catch (...)
    {
        pf::fatal_exit("General exception occurred!");
    }
}

void RunTestModule()
{
    GwString name = gw_def_mgr()->database_value("TestTool");
    if (name.is_empty())
        return;
    GwModule test(name.c_str());
    // the module stays loaded unless it says it is done
    test.set_do_unload(0);
    // The function is optional: a module without it stays loaded. An answer of 0 means that it is
    // done and may be unloaded.
    if (auto fn = reinterpret_cast<int (*)()>(test.func("init_test_func")))
        if (fn() == 0)
            test.set_do_unload(1);
}

int ApplicationMain(int argc, char** argv)
{
    // the splash itself shows as soon as the description file with the logo is loaded
    if (std::getenv("GWLANGUAGE"))
        G_bNoSplash = true;
    // The splash flag has to be settled before Run, because Init reads it while it loads the
    // files.
    KATamsio app(argc, argv);
    // Fixes the decimal point for the C library's number functions, whatever the system's locale:
    // 1.5 is read and written as "1.5" and not as "1,5".
    std::setlocale(LC_NUMERIC, "C");
    // The process returns 0 whatever Run answers; a failed start has shown its message by then.
    app.Run();
    return 0;
}
