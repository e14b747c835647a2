// The resource manager: loads the description files (".cgw") and builds kit objects by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gw/gwcore.h"
#include "gw/gwanswers.h"

struct GwRcNode;
struct GwRcFile;

class GwRcMgr
{
public:
    GwRcMgr();
    ~GwRcMgr();

    // Loads a description file; 1 on success, 0 when it is missing or malformed (see last_error).
    int use(const char* file);
    // Registers a callback table; names the files use are resolved through all tables.
    int use_func_desc(const GwFuncDesc* table);
    int set_language(int lang);
    int language() const;
    // Builds the named resource under parent; null when there is no such resource.
    GwCore* load(GwCore* parent, const char* name, int flag = 1);
    GwCore* load(GwCore* parent, const GwString& name, int flag = 1)
    {
        return load(parent, name.c_str(), flag);
    }
    int free(GwCore* obj);
    // Values of the resource database ("TestTool" ...); empty when unset.
    GwString database_value(const char* key) const;
    void set_database_value(const char* key, const char* value);

    int has_resource(const char* name) const;
    // The kind of a resource: "dialog", "frame", "msgbox", "menubar", "popup", "toolbar", "bitmap" ...
    std::string resource_kind(const char* name) const;
    std::vector<std::string> resource_names() const;
    // Every control name inside a resource (for checks of the shipped files).
    std::vector<std::string> control_names(const char* resource) const;
    // The text a control of a resource carries in the current language (empty when none).
    std::string control_text(const char* resource, const char* control) const;
    // Languages in which a resource exists (0: neutral).
    std::vector<int> resource_languages(const char* name) const;

    // Named bitmaps, icons, fonts and colours.
    std::string bitmap_file(const char* name) const;
    std::string font_form(const char* name) const;
    std::string color_spec(const char* name) const;

    GwCallbackFunc find_callback(const std::string& name) const;
    // The last error of use() and load(): "file:line: reason".
    const std::string& last_error() const { return lastError; }
    // Callback names that a loaded file uses and no registered table holds.
    std::vector<std::string> unresolved_callbacks() const;

private:
    friend struct GwRcLoader;
    int parse(const std::string& path, int depth, std::string& err);
    const GwRcNode* find(const std::string& name) const;
    GwCore* build(const GwRcNode& n, GwCore* parent);
    void bind_callbacks(const GwRcNode& n, GwCore* obj);

    std::vector<std::unique_ptr<GwRcFile>> files;
    std::multimap<std::string, const GwRcNode*> byName;
    std::vector<const GwFuncDesc*> tables;
    std::map<std::string, GwCallbackFunc> callbacks;
    std::map<std::string, std::string> database;
    std::map<std::string, std::string> bitmaps, fonts, colors;
    std::vector<std::pair<std::string, std::string>> usedCallbacks; // name, where
    int lang = 0;
    std::string lastError;
};

// The kit's default resource manager.
GwRcMgr* gw_def_mgr();

struct GwButtonInfo
{
    int bit;
    const char* text; // the label where the description files give none
    int result;
    const char* label; // the control of "DF_BOX_BUTTONS" that holds the label of the chosen language
};
const std::vector<GwButtonInfo>& gw_button_table();
int gw_button_result(int bit);

// Fills a description-file text used as a printf format: each conversion must match the argument
// kinds given ('s' string, 'd' integer, 'f' double); a text that does not fit is returned as it is.
struct GwFmtArg
{
    char kind;
    std::string s;
    long long i = 0;
    double f = 0;
    GwFmtArg(const char* v) : kind('s'), s(v ? v : "") {}
    GwFmtArg(const std::string& v) : kind('s'), s(v) {}
    GwFmtArg(const GwString& v) : kind('s'), s(v.c_str()) {}
    GwFmtArg(int v) : kind('d'), i(v) {}
    GwFmtArg(long v) : kind('d'), i(v) {}
    GwFmtArg(long long v) : kind('d'), i(v) {}
    GwFmtArg(unsigned v) : kind('d'), i(v) {}
    GwFmtArg(unsigned long v) : kind('d'), i((long long)v) {}
    GwFmtArg(double v) : kind('f'), f(v) {}
};
std::string gw_format(const std::string& fmt, const std::vector<GwFmtArg>& args, bool* ok = nullptr);
