// Plug-in libraries named in the settings: each one loaded becomes an entry at the end of the
// Options menu; choosing it makes sure the tool is online, pauses the polling and calls the
// library with the host callbacks (plugin_api.h).
#pragma once

#include <memory>
#include <vector>

#include "framework/pintfobj.h"
#include "gw/gwcore.h"
#include "gw/gwstring.h"
#include "HAUPTFST/app/plugin_api.h"
#include "platform/library.h"

class GwDynPCtMI;

// A value of the settings' section "PLUGINS": "file" "menu text",type. False for a value that
// names no library, no text or no type.
bool PluginEntry(GwString value, GwString& file, GwString& text, int& type);

class OPlugin
{
public:
    enum class Load
    {
        Loaded,
        Refused,     // not from the program directory nor a full path
        Failed,      // the library did not load
        NoEntryPoint // neither fnPlugin_1 nor fnPlugin_2
    };

    OPlugin(const GwString& path, int type);
    virtual ~OPlugin();
    OPlugin(const OPlugin&) = delete;
    OPlugin& operator=(const OPlugin&) = delete;

    bool LoadPlugin();
    void RunPlugin();
    // the execute entry, for events sent to the main window from outside
    bool Execute(long parameter);
    Load State() const { return m_state; }
    const GwString& Path() const { return path; }
    // where the library is taken from; empty when the path is not allowed
    static std::string ResolvePath(const std::string& path);

    GwString path;
    int type = 0;
    TamPluginHost hostTable{};
    pf::LibHandle moduleHandle = nullptr;
    pf::LibHandle previousHandle = nullptr;
    TamPluginEntry1 fnPlugin1 = nullptr;
    TamPluginEntry2 fnPlugin2 = nullptr;
    TamPluginInit initDll = nullptr;

private:
    Load m_state = Load::Failed;
};

class ODynPluginPtrArray
{
public:
    void Set(int index, OPlugin* p);
    OPlugin* At(int index) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    void Run(int index);

private:
    std::vector<std::unique_ptr<OPlugin>> m_items;
};

class PDCcKPlugin : public PDCcKorvan
{
public:
    explicit PDCcKPlugin(GwCore* frame);
    ~PDCcKPlugin() override;

    void ReadPlugins();
    void ControlAktiviert(int id, GwCore* control, GwEvent* event, const GwUD& ud) override;
    int Execute(long parameter);
    ODynPluginPtrArray* Plugins() const { return plugins; }

    GwCore* frame = nullptr;
    GwDynPCtMI* menuItems = nullptr;
    ODynPluginPtrArray* plugins = nullptr;
};
