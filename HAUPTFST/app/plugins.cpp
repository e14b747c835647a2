/*
 * Loads the libraries listed in the settings, gives each usable one an entry in the options menu
 * and hands it a table of callbacks into the tool. PDCcKPlugin reads the list once, when it is
 * built: PluginEntry splits a line, and OPlugin then loads the library and runs its
 * initialisation. A menu item carries its plug-in's index in ODynPluginPtrArray, so a click goes
 * from ControlAktiviert through Run to RunPlugin. RunPlugin goes online first if necessary and
 * pauses polling around the plug-in's entry. The callbacks have no context argument and reach the
 * tool through its global pointers.
 */
#include "HAUPTFST/app/plugins.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwprofile.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/services/ladendlg.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/firmware_file.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "project/oprojektlader.h"
#include "project/pdckprojekt.h"

namespace
{
// These numbers are part of the plug-in interface: a plug-in passes them as plain integers, so
// changing one breaks libraries that are already built.
enum FirmwareKind
{
    kKindMaster = 1,
    kKindSlave = 2,
    kKindCanOpen = 3,
    kKindDeviceNet = 4
};

// Fetched anew at each use, because switching the online mode can change the pointer; code that
// has switched must ask again.
OOnline* online()
{
    return G_op_Online;
}

GwCore* main_frame()
{
    return G_op_MainVw && G_op_MainVw->HasCore() ? G_op_MainVw->Core() : nullptr;
}

PDCcKAchsenSteuern* domain()
{
    return online() ? online()->Domain() : nullptr;
}

// ---- host callbacks -------------------------------------------------------------------------------

// A plug-in's call on the serial line: the driver under the line's lock; -1 without a loaded
// driver or without the buffer the call needs.
template <class Call> int onLine(const void* buffer, Call call)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded() || !buffer)
        return -1;
    // The lock is held until the driver call returns, so other users of the same lock cannot mix
    // their bytes into it.
    pf::CsGuard line(o->LineLock());
    return call(o->Driver());
}

int HostWriteByte(char c)
{
    // The address of the local byte only satisfies the buffer test in onLine; the byte itself is
    // captured by value.
    return onLine(&c, [c](auto& d) { return d.IWRITEBYTE(c); });
}

int HostReadByte(char* buffer)
{
    return onLine(buffer, [buffer](auto& d) { return d.IREADSTRINGANZAHL(buffer, 1); });
}

int HostWriteString(char* text)
{
    return onLine(text, [text](auto& d) { return d.IWRITESTRING(text, 0); });
}

int HostReadString(char* buffer, int max, char end)
{
    return onLine(buffer, [=](auto& d) { return d.IREADSTRINGENDE(buffer, max, end); });
}

void HostOpenProject(const char* path)
{
    if (G_op_MainVw && path)
        G_op_MainVw->ProjektOeffnen(path);
}

void HostRelink()
{
    // Nothing here resumes polling. When a plug-in calls this from RunPlugin, polling is already
    // paused and RunPlugin resumes it after the entry returns.
    if (OThreadManager::IsPollingActive())
        OThreadManager::SuspendPolling();
    if (PDCcKAchsenSteuern* d = domain())
        d->ReestablishLink();
}

const char* HostBeepProjectPath()
{
    pf::beep(1000, 300);
    // Paths keep their case on this system, so the path is handed over as it is.
    static std::string s_path;
    PDCcKProjekt* p = G_op_ProjektLader ? G_op_ProjektLader->project : nullptr;
    if (!p)
        return nullptr;
    // The static string keeps the returned pointer valid after the call; the next call with an
    // open project overwrites it, so a plug-in must copy the path to keep it.
    s_path = p->path.c_str();
    return s_path.c_str();
}

int HostDownloadProgram(int number)
{
    OOnline* o = online();
    PDCcKProjekt* p = G_op_ProjektLader ? G_op_ProjektLader->project : nullptr;
    // called after the run or without a project there is nothing to send to nor from
    if (!o || !p || number < 0 || number > 99)
        return 1;
    // May be null; the download then runs without a status window.
    GwVwLadenStatusDlg* busy = o->ShowBusyWindow(1, main_frame(), 0);
    if (busy)
    {
        busy->StartBars(1);
        // the step a failure names
        if (G_op_TextMgr)
            busy->SetStatusText(G_op_TextMgr->GetText(54) + " " + GwString(number));
    }
    char name[16];
    // The range test above keeps the number at two digits: 7 gives "/PRG07.ob5", whose 10
    // characters and end mark fit the buffer.
    std::snprintf(name, sizeof name, "/PRG%02d.ob5", number);
    const GwString path = p->folder + name;
    const int st = o->DownloadList(number, path.c_str());
    if (busy)
        busy->SetStandardTexts(st == 0 ? 1 : 0);
    o->ShowBusyWindow(0, nullptr, st != 0 ? 1 : 0);
    return st;
}

int HostDownloadFirmware(int port, int kind, int mode, const char* file)
{
    // Starts as failure, so each early way out reports 1 unless a download or the shortcut below
    // sets another result.
    int result = 1;
    KMVTamsio* mw = G_op_MainVw;
    GwCore* frame = main_frame();
    if (!mw || !frame)
        return result;
    // a kind the host does not know downloads nothing, so it leaves the port and the link alone
    if (kind != kKindMaster && kind != kKindSlave && kind != kKindCanOpen && kind != kKindDeviceNet)
        return result;
    // Works as a signal in mode 0: if the flag is found cleared after going online, the master
    // firmware was loaded on the way and the download below is skipped.
    if (mode == 0)
        G_bPluginFirmwareDownload = 1;
    GwVwLadenStatusDlg::s_pluginFirmwareDownload = mode == 0;
    // These variables are declared before the first goto, since C++ does not allow a jump past an
    // initialisation into its scope.
    bool suspended = false;
    long baud = 0;
    const char* target = nullptr;
    FirmwareTarget check = FirmwareTarget::Master;
    switch (kind)
    {
    case kKindMaster:
        target = "QMC400.FSH";
        break;
    case kKindSlave:
        target = "QMC400S.FSH";
        check = FirmwareTarget::Slave;
        break;
    case kKindCanOpen:
        target = "CANOPEN.HEX";
        check = FirmwareTarget::CanOpen;
        break;
    case kKindDeviceNet:
        target = "DEVNET.HEX";
        check = FirmwareTarget::DeviceNet;
        break;
    default:
        break;
    }
    // A running link is switched before the port is set; online() is then asked again, because the
    // switch can change it.
    if (online())
        mw->OnlineModus(frame, nullptr);
    mw->SchnittstelleDialog(0, port);
    if (!online() && mw->OnlineCommand(frame, nullptr) != 0)
        goto done;
    if (mode == 0 && !G_bPluginFirmwareDownload)
    {
        // going online met the loader and loaded the master firmware already
        result = 0;
        goto done;
    }
    // Noted only when polling was really running, so that a pause made by someone else, such as
    // RunPlugin, is not ended here.
    if (OThreadManager::IsPollingActive())
    {
        OThreadManager::SuspendPolling();
        suspended = true;
    }
    if (PDCcKAchsenSteuern* d = domain(); d && target && file)
    {
        // The old rate is kept for the way back: a line at 9600 is raised to 115200 and returned
        // to 9600 afterwards, while one already at 115200 is not touched in either place.
        baud = online()->Driver().LGETBAUDRATE();
        if (baud != 115200)
            d->SetBaudRate(115200);
        // the plug-in's file is judged before it replaces the one in the program directory
        const FirmwareCheck c = CheckFirmwareFile(file, check);
        const std::string dest = std::string(G_op_TextMgr->programDir.c_str()) + "/" + target;
        // A file that fails the check is not copied; the result stays 1 and the program directory
        // keeps its firmware file.
        if (!c.ok())
            d->CheckFirmwareBeforeSending(file, static_cast<int>(check));
        else
        {
            // The file is read completely into memory before the copy in the program directory is
            // written; a failed copy shows a message and sends nothing.
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in.bad() || !pf::write_file_atomic(dest, bytes))
                G_op_TextMgr->ShowMessageText("MX_I_079", GwString(dest.c_str()), frame);
            else if (kind == kKindMaster)
                result = d->DownloadMasterFirmware(1, 1);
            else if (kind == kKindSlave)
                result = d->DownloadSlaveFirmware(115200);
            else
                result = d->DownloadFieldbusFirmware(kind == kKindCanOpen ? 1 : 2);
        }
        // The download may have ended the link, so the driver is touched only if there still is
        // one.
        if (baud != 115200 && online())
        {
            pf::CsGuard line(online()->LineLock());
            online()->Driver().SETBAUDRATE(baud);
        }
    }
    mw->OnlineModus(frame, nullptr);
    if (suspended && online())
        OThreadManager::ResumePolling();
done:
    // Both flags are cleared on every way out after they were set; a leftover would make a later
    // download look like one started by a plug-in.
    G_bPluginFirmwareDownload = 0;
    GwVwLadenStatusDlg::s_pluginFirmwareDownload = false;
    return result;
}

TamPluginHost host_table()
{
    // Zeroed first, so an entry added to the structure but forgotten here is null rather than a
    // random address.
    TamPluginHost t{};
    t.HostWriteByte = HostWriteByte;
    t.HostReadByte = HostReadByte;
    t.HostWriteString = HostWriteString;
    t.HostReadString = HostReadString;
    t.HostOpenProject = HostOpenProject;
    t.HostRelink = HostRelink;
    t.HostBeepProjectPath = HostBeepProjectPath;
    t.HostDownloadProgram = HostDownloadProgram;
    t.HostDownloadFirmware = HostDownloadFirmware;
    return t;
}

void say(const char* id, const GwString& path)
{
    if (G_op_TextMgr)
        G_op_TextMgr->ShowMessageFormat(id, path, main_frame());
}
} // namespace

// ---- one library ----------------------------------------------------------------------------------

bool PluginEntry(GwString v, GwString& file, GwString& text, int& type)
{
    // The value is a copy, so cutting tokens off it leaves the caller's text alone. The outputs
    // may be partly filled when false is returned; use them only after true.
    file = text = GwString();
    type = 0;
    if (v.is_empty())
        return false;
    file = v.token('"');
    v.token('"');
    text = v.token('"');
    v.token(',');
    // atoi gives 0 for a missing or non-numeric type, and the test below rejects that.
    type = std::atoi(v.token(',').c_str());
    return !file.is_empty() && !text.is_empty() && type != 0;
}

std::string OPlugin::ResolvePath(const std::string& p)
{
    // A library runs with the tool's rights: it is taken only from a full path that the user
    // wrote into the settings, or from the program directory. Never along a search path, never
    // from the current directory, never climbing out of the program directory.
    if (p.empty())
        return {};
    if (p[0] == '/')
        return p;
    return pf::library_path(p);
}

// The host table is filled before LoadPlugin runs, because the library's initialisation receives
// it at once. Building the object therefore already runs plug-in code; the outcome is read from
// State().
OPlugin::OPlugin(const GwString& p, int t) : path(p), type(t), hostTable(host_table())
{
    LoadPlugin();
}

OPlugin::~OPlugin()
{
    if (moduleHandle)
    {
        pf::free_library(moduleHandle);
        moduleHandle = nullptr;
    }
}

bool OPlugin::LoadPlugin()
{
    fnPlugin1 = nullptr;
    fnPlugin2 = nullptr;
    const std::string file = ResolvePath(path.c_str());
    if (file.empty())
    {
        // An empty path means the location was not accepted, which is reported separately from a
        // library that could not be loaded.
        m_state = Load::Refused;
        return false;
    }
    // A library listed twice is the same loaded library; its first entry keeps its reference
    // (releasing it here would unload it under the entry that holds it).
    previousHandle = pf::loaded_library_file(file);
    moduleHandle = pf::load_library_file(file);
    if (!moduleHandle)
    {
        m_state = Load::Failed;
        return false;
    }
    void* one = pf::library_symbol(moduleHandle, "fnPlugin_1");
    if (!one)
        one = pf::library_symbol(moduleHandle, "_fnPlugin_1");
    fnPlugin1 = reinterpret_cast<TamPluginEntry1>(one);
    fnPlugin2 = reinterpret_cast<TamPluginEntry2>(pf::library_symbol(moduleHandle, "fnPlugin_2"));
    if (!fnPlugin1 && !fnPlugin2)
    {
        // not a plug-in of ours: nothing of it runs, not even its initialisation
        m_state = Load::NoEntryPoint;
        pf::free_library(moduleHandle);
        moduleHandle = nullptr;
        return false;
    }
    m_state = Load::Loaded;
    initDll = reinterpret_cast<TamPluginInit>(pf::library_symbol(moduleHandle, "iInitDLL"));
    if (initDll)
        initDll(hostTable);
    // True only when both entries exist. A library with just one is still Loaded, so ReadPlugins
    // goes by State() and not by this result.
    return fnPlugin1 && fnPlugin2;
}

void OPlugin::RunPlugin()
{
    KMVTamsio* mw = G_op_MainVw;
    if (!online())
    {
        // If going online fails, the plug-in is not started at all.
        if (!mw || !main_frame() || mw->OnlineCommand(main_frame(), nullptr) != 0)
            return;
    }
    bool suspended = false;
    if (online() && online()->PollingManager() && OThreadManager::IsPollingActive())
    {
        OThreadManager::SuspendPolling();
        suspended = true;
    }
    // The type from the settings decides, not what the library offers: one with both entries runs
    // only the listed one.
    if (type == 1 && fnPlugin1)
        fnPlugin1(hostTable);
    else if (type == 2 && fnPlugin2)
        fnPlugin2(hostTable, "NIX");
    // The plug-in may have taken the tool offline, so online() is asked again before polling
    // resumes.
    if (suspended && online())
        OThreadManager::ResumePolling();
}

// True means that the library has the entry and it was called; the entry returns nothing, so its
// success is unknown.
bool OPlugin::Execute(long parameter)
{
    if (!moduleHandle)
        return false;
    auto f = reinterpret_cast<TamPluginExecute>(pf::library_symbol(moduleHandle, "iExecute"));
    if (!f)
        return false;
    f(parameter);
    return true;
}

// ---- the list -------------------------------------------------------------------------------------

void ODynPluginPtrArray::Set(int index, OPlugin* p)
{
    // The list takes ownership with the call, so a plug-in that cannot be stored is deleted here.
    if (index < 0)
    {
        delete p;
        return;
    }
    // Skipped slots stay null: index 3 in an empty list makes four slots, of which 0 to 2 are
    // empty. At returns null for those as well.
    if (index >= Count())
        m_items.resize(static_cast<std::size_t>(index) + 1);
    m_items[static_cast<std::size_t>(index)].reset(p);
}

OPlugin* ODynPluginPtrArray::At(int index) const
{
    return index >= 0 && index < Count() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

void ODynPluginPtrArray::Run(int index)
{
    if (OPlugin* p = At(index))
        p->RunPlugin();
}

// ---- the concept ----------------------------------------------------------------------------------

PDCcKPlugin::PDCcKPlugin(GwCore* f) : PDCcKorvan(0x1C0D, nullptr), frame(f)
{
    ReadPlugins();
}

PDCcKPlugin::~PDCcKPlugin()
{
    delete menuItems;
    menuItems = nullptr;
    delete plugins;
    plugins = nullptr;
}

void PDCcKPlugin::ReadPlugins()
{
    if (!frame || !G_op_MainVw)
        return;
    GwProfile ini(G_op_MainVw->SettingsPath().c_str());
    if (!ini.is_loaded() || !ini.set_section("PLUGINS"))
        return;
    const int n = ini.value_count();
    GwCore* options = frame->frame_child("SU_OPTIONEN");
    // Leaving here creates neither list; ControlAktiviert and Execute test for that and do
    // nothing.
    if (n == 0 || !options || !frame->frame_child("MI_EXE_KONFIG"))
        return;
    menuItems = new GwDynPCtMI(1, 1);
    plugins = new ODynPluginPtrArray;
    // Counts the plug-ins that loaded, while i counts the settings lines. If the second of three
    // lines fails, the third gets index 1, so the list has no gaps.
    int k = 0;
    for (int i = 0; i < n; ++i)
    {
        GwString file, text;
        int type = 0;
        if (!PluginEntry(ini.value_at(i).string(), file, text, type))
            continue;
        auto* plugin = new OPlugin(file, type);
        // a library that is not a plug-in of ours gets no entry: an entry that does nothing
        // would only puzzle; the user learns which library and why
        switch (plugin->State())
        {
        case OPlugin::Load::Refused:
            say("MX_I_166", file);
            break;
        case OPlugin::Load::Failed:
            say("MX_I_167", file);
            break;
        case OPlugin::Load::NoEntryPoint:
            say("MX_I_165", file);
            break;
        case OPlugin::Load::Loaded:
            break;
        }
        if (plugin->State() != OPlugin::Load::Loaded)
        {
            delete plugin;
            continue;
        }
        // The separator comes with the first usable plug-in, so the menu gets none when nothing
        // loads.
        if (k == 0)
        {
            GwCore* sep = gw_create(GwSEPARATORITEM_CLASS, "", options);
            sep->show();
        }
        GwCore* item = gw_create(GwITEM_CLASS, "MI_PLUGIN", options);
        item->set_text(text);
        item->show();
        plugins->Set(k, plugin);
        // The index given here comes back as the id in ControlAktiviert, so it must equal the
        // position used in Set.
        menuItems->Append(new PCtMI(this, item, k, 0, GwString()));
        ++k;
    }
}

void PDCcKPlugin::ControlAktiviert(int id, GwCore*, GwEvent* event, const GwUD&)
{
    // A call without an event counts as an activation; other event reasons are ignored.
    if (event && event->reason() != GwCB_ACTIVATE)
        return;
    if (plugins)
        plugins->Run(id);
}

int PDCcKPlugin::Execute(long parameter)
{
    if (!plugins)
        return 0;
    // The first plug-in that has the entry takes the event and the search ends, so the order in
    // the settings decides who receives it. 0 means that none took it.
    for (int i = 0; i < plugins->Count(); ++i)
        if (OPlugin* p = plugins->At(i); p && p->Execute(parameter))
            return 1;
    return 0;
}
