// The description-file loader and the resource manager.
#include "gw/gwrcmgr.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <cstdio>
#include <map>
#include <set>

#include "gw/gwcore_p.h"
#include "platform/platform.h"

// Reads XML description files into trees of GwRcNode and builds windows, menus and controls from
// them on request. GwRcMgr::use parses a file with its includes, checks it and registers its
// names, bitmaps, fonts, colours and settings. load then picks a tree by name and language, and
// build creates the objects with the help of GwRcLoader. Callback tables have to be registered
// before load, because callback names are resolved while building. The manager keeps owning the
// trees, since its lookup tables and built tab pages point into them. Icon caching, message box
// content and a type-checked printf sit beside this.
struct GwRcNode
{
    std::string element;
    std::map<std::string, std::string> attr;
    // Character data directly inside the element, joined across child elements and still holding
    // the file's own line breaks and indentation.
    std::string text;
    std::vector<std::unique_ptr<GwRcNode>> children;
    // File and line are kept for messages, also long after parsing: unresolved callbacks are
    // reported with them when a window is built.
    std::string file;
    int line = 0;
    // 0 means language-neutral: find falls back to such a node when none matches the current
    // language.
    int lang = 0;

    // The default stands in only for an absent attribute; one written as "" comes back empty.
    // Callers that must tell the two apart use has.
    std::string get(const char* k, const char* def = "") const
    {
        auto it = attr.find(k);
        return it == attr.end() ? def : it->second;
    }
    bool has(const char* k) const { return attr.count(k) != 0; }
};

// Owns one parsed tree. byName and the rcNode of tab pages hold plain pointers into it, so it has
// to live as long as they are used.
struct GwRcFile
{
    std::string path;
    std::unique_ptr<GwRcNode> root;
};

// ---- kinds -----------------------------------------------------------------------------------------------

static const std::map<std::string, int>& kind_names()
{
    // Words accepted in the kind attribute. node_class looks here first, so an explicit kind
    // overrides whatever the control's name suggests.
    static const std::map<std::string, int> m = {{"label", GwLABEL_CLASS},
                                                 {"push", GwPUSHBUTTON_CLASS},
                                                 {"toggle", GwTOGGLEBUTTON_CLASS},
                                                 {"radio", GwRADIOBUTTON_CLASS},
                                                 {"edit", GwEDITBUTTON_CLASS},
                                                 {"number", GwFMTEDITBUTTON_CLASS},
                                                 {"textarea", GwTEXTAREA_CLASS},
                                                 {"combo", GwCOMBOBOX_CLASS},
                                                 {"list", GwSCROLLEDLIST_CLASS},
                                                 {"table", GwTABLELIST_CLASS},
                                                 {"tabs", GwTABCONTROL_CLASS},
                                                 {"page", GwTABPAGE_CLASS},
                                                 {"progress", GwPROGRESSBAR_CLASS},
                                                 {"container", GwCONTAINER_CLASS},
                                                 {"group", GwGROUP_CLASS},
                                                 {"drawing", GwDRAWINGAREA_CLASS},
                                                 {"bitmap", GwBITMAPLABEL_CLASS},
                                                 {"scrollbar", GwSCROLLBAR_CLASS},
                                                 {"slider", GwSLIDER_CLASS},
                                                 {"menubar", GwMENUBAR_CLASS},
                                                 {"submenu", GwSUBITEM_CLASS},
                                                 {"item", GwITEM_CLASS},
                                                 {"toggleitem", GwTOGGLEITEM_CLASS},
                                                 {"separator", GwSEPARATORITEM_CLASS},
                                                 {"toolbar", GwTOOLBAR_CLASS},
                                                 {"toolbutton", GwTOOLBUTTON_CLASS},
                                                 {"tree", GwTREE_CLASS},
                                                 {"spreadsheet", GwSPREADSHEET_CLASS},
                                                 {"editor", GwTEXTEDITOR_CLASS},
                                                 {"mdi", GwMDICLIENT_CLASS},
                                                 {"valueset", GwVALUESET_CLASS}};
    return m;
}

// The control-name prefix gives the kind.
static int kind_from_prefix(const std::string& name)
{
    static const std::vector<std::pair<std::string, int>> p = {
        {"TBT_", GwTOOLBUTTON_CLASS},   {"TOB_", GwTOOLBAR_CLASS},      {"PSU_", GwSUBITEM_CLASS},
        {"STL_", GwTABLELIST_CLASS},    {"PB_", GwPUSHBUTTON_CLASS},    {"TB_", GwTOGGLEBUTTON_CLASS},
        {"RB_", GwRADIOBUTTON_CLASS},   {"FB_", GwFMTEDITBUTTON_CLASS}, {"EB_", GwEDITBUTTON_CLASS},
        {"CB_", GwCOMBOBOX_CLASS},      {"CX_", GwCOMBOBOX_CLASS},      {"LB_", GwLABEL_CLASS},
        {"SL_", GwSCROLLEDLIST_CLASS},  {"ST_", GwTABLELIST_CLASS},     {"TX_", GwTEXTAREA_CLASS},
        {"TC_", GwTABCONTROL_CLASS},    {"TP_", GwTABPAGE_CLASS},       {"DA_", GwDRAWINGAREA_CLASS},
        {"SS_", GwSPREADSHEET_CLASS},   {"TR_", GwTREE_CLASS},          {"CN_", GwCONTAINER_CLASS},
        {"SO_", GwCONTAINER_CLASS},     {"RC_", GwGROUP_CLASS},         {"PI_", GwPROGRESSBAR_CLASS},
        {"SB_", GwSCROLLBAR_CLASS},     {"BM_", GwBITMAPLABEL_CLASS},   {"IC_", GwBITMAPLABEL_CLASS},
        {"MB_", GwMENUBAR_CLASS},       {"MI_", GwITEM_CLASS},          {"TI_", GwTOGGLEITEM_CLASS},
        {"SI_", GwSEPARATORITEM_CLASS}, {"SU_", GwSUBITEM_CLASS},       {"MD_", GwMDICLIENT_CLASS},
        {"ED_", GwTEXTEDITOR_CLASS},    {"VS_", GwVALUESET_CLASS},      {"SC_", GwSLIDER_CLASS}};
    // Each prefix ends in '_', so none is the beginning of another and the order of the list does
    // not matter: "TBT_X" cannot match "TB_". A name shorter than the prefix simply compares
    // unequal.
    for (auto& e : p)
        if (name.compare(0, e.first.size(), e.first) == 0)
            return e.second;
    return -1;
}

// Elements that may stand directly below the root as loadable resources. Some of them, such as
// menubar and toolbar, are also accepted inside a window.
static const std::set<std::string>& window_elements()
{
    static const std::set<std::string> s = {"dialog",  "frame", "form",   "msgbox",
                                            "menubar", "popup", "toolbar"};
    return s;
}
// Elements that only arrange others. They get no class, so node_class answers -1 and
// GwRcLoader::fill turns them into layouts or gaps.
static const std::set<std::string>& layout_elements()
{
    static const std::set<std::string> s = {"row", "column", "grid", "stretch", "space"};
    return s;
}
// Elements that carry content or handlers for the node around them. "item" is a list row in a list
// or combo but an entry in a menu, which is why fill_menu and common treat it differently.
static const std::set<std::string>& data_elements()
{
    static const std::set<std::string> s = {"on", "item", "r", "c", "col", "text"};
    return s;
}

// Which class a node builds (controls and windows); -1 for layout and data nodes.
static int node_class(const GwRcNode& n, std::string* err)
{
    // the elements that always build one class
    static const std::map<std::string, int> fixed = {
        {"dialog", GwDIALOGFRAME_CLASS}, {"frame", GwFRAME_CLASS},     {"form", GwMDICHILD_CLASS},
        {"msgbox", GwMESSAGEBOX_CLASS},  {"popup", GwPOPUPMENU_CLASS}, {"menubar", GwMENUBAR_CLASS},
        {"toolbar", GwTOOLBAR_CLASS},    {"submenu", GwSUBITEM_CLASS}, {"separator", GwSEPARATORITEM_CLASS},
        {"button", GwTOOLBUTTON_CLASS},  {"tabs", GwTABCONTROL_CLASS}, {"page", GwTABPAGE_CLASS},
        {"group", GwGROUP_CLASS}};
    // The result is a class, -1 for a node that builds nothing by itself, or -2 for a control
    // whose kind cannot be told. parse refuses the file on -2, while the builders only test for a
    // negative value.
    const std::string& e = n.element;
    if (auto it = fixed.find(e); it != fixed.end())
        return it->second;
    if (e == "menuitem")
        return n.get("toggle") == "1" ? GwTOGGLEITEM_CLASS : GwITEM_CLASS;
    if (e == "control" || e == "list" || e == "table")
    {
        // The kind attribute comes first, then the name prefix, then the element itself. <list
        // name="CB_X"> is therefore a combo box, and <list name="X"> a scrolled list.
        std::string k = n.get("kind");
        if (!k.empty())
        {
            auto it = kind_names().find(k);
            if (it == kind_names().end())
            {
                // err is null when called from the builders; only parse wants the reason.
                if (err)
                    *err = "unknown control kind \"" + k + "\"";
                return -2;
            }
            return it->second;
        }
        int c = kind_from_prefix(n.get("name"));
        if (c < 0)
        {
            // list and table have a natural class to fall back on. A plain <control> has none, so
            // its name must carry a known prefix when kind is missing.
            if (e == "list")
                return GwSCROLLEDLIST_CLASS;
            if (e == "table")
                return GwTABLELIST_CLASS;
            if (err)
                *err = "unknown control kind for the name \"" + n.get("name") + "\"";
            return -2;
        }
        return c;
    }
    return -1;
}

// ---- parsing -------------------------------------------------------------------------------------------

static std::string U(const QString& s) // description files are UTF-8; the system's texts are Windows-1252
{
    return gw_qs(s);
}

GwRcMgr::GwRcMgr() = default;
// Defined here rather than inline because destroying the owned files needs the complete GwRcFile,
// which only this source file defines.
GwRcMgr::~GwRcMgr() = default;

static std::string resolve_path(const std::string& file)
{
    // A relative name that exists from the current directory wins over one in the program
    // directory. The path built below is not tested for existence; parse reports it when it cannot
    // be opened.
    QFileInfo fi(QString::fromLocal8Bit(file.c_str()));
    if (fi.isAbsolute() || fi.exists())
        return file;
    // Relative names are looked for in the program directory.
    std::string p = pf::program_dir();
    if (!p.empty() && p.back() != '/')
        p += '/';
    return p + file;
}

// Returns 1 on success and 0 on failure, with the reason in lastError. The error is cleared first,
// so an old message does not outlast a good call.
int GwRcMgr::use(const char* file)
{
    lastError.clear();
    if (!file || !*file)
    {
        lastError = "no description file named";
        return 0;
    }
    std::string err;
    int ok = parse(resolve_path(file), 0, err);
    if (!ok)
    {
        lastError = err;
        std::fprintf(stderr, "description file refused: %s\n", err.c_str());
    }
    return ok;
}

// Nesting of elements below <cgw> that a description file may use; real dialogs stay far below it.
static constexpr size_t kMaxNesting = 64;

// Parses one file, checks it, registers its contents and then does the same for its includes.
// depth counts the includes above this file: use passes 0, each include one more. On failure err
// holds path, usually line, and reason.
int GwRcMgr::parse(const std::string& path, int depth, std::string& err)
{
    // Also what ends a circle of includes when the files hold no named windows that would clash
    // earlier. Depths 0 to 8 are accepted, so a chain may be nine files long.
    if (depth > 8)
    {
        err = path + ": includes nest too deep";
        return 0;
    }
    QFile f(QString::fromLocal8Bit(path.c_str()));
    if (!f.open(QIODevice::ReadOnly))
    {
        err = path + ": cannot be read";
        return 0;
    }
    QXmlStreamReader x(&f);
    auto file = std::make_unique<GwRcFile>();
    file->path = path;
    // The currently open elements, outermost first. The pointers stay good while the tree grows,
    // since each node is a heap object held by its parent's unique_ptr.
    std::vector<GwRcNode*> stack;
    // Collected during reading and followed only after this file has been checked and registered.
    std::vector<std::string> includes;
    // Fills err with "path:line: reason" and yields 0, so that a check can leave with a single
    // return statement.
    auto fail = [&](int line, const std::string& why)
    {
        err = path + ":" + std::to_string(line) + ": " + why;
        return 0;
    };
    while (!x.atEnd())
    {
        x.readNext();
        if (x.isStartElement())
        {
            auto n = std::make_unique<GwRcNode>();
            n->element = U(x.name().toString());
            n->file = path;
            n->line = (int)x.lineNumber();
            for (const QXmlStreamAttribute& a : x.attributes())
                n->attr[U(a.name().toString())] = U(a.value().toString());
            // An empty stack means that this is the document's root. It becomes the owner of
            // everything below and gets none of the checks meant for ordinary elements.
            if (stack.empty())
            {
                if (n->element != "cgw")
                    return fail(n->line, "the root element must be <cgw>");
                file->root = std::move(n);
                stack.push_back(file->root.get());
                continue;
            }
            GwRcNode* parent = stack.back();
            const std::string& e = n->element;
            // Unknown elements are refused instead of skipped, so a misspelt tag shows up when the
            // file is read and not as a control missing from a window.
            bool known = window_elements().count(e) || layout_elements().count(e) ||
                         data_elements().count(e) || e == "control" || e == "list" || e == "table" ||
                         e == "tabs" || e == "page" || e == "group" || e == "submenu" || e == "menuitem" ||
                         e == "separator" || e == "button" || e == "bitmap" || e == "font" || e == "color" ||
                         e == "include" || e == "database";
            if (!known)
                return fail(n->line, "unknown element <" + e + ">");
            std::string why;
            // Classifying the node now brings out an unknown kind or prefix with its line number;
            // when building, the same node would just be left out.
            if (node_class(*n, &why) == -2)
                return fail(n->line, why);
            // Only windows, shared resources and includes may be children of the root. A control
            // there would have no window to belong to.
            if (parent == file->root.get() && !window_elements().count(e) && e != "bitmap" && e != "font" &&
                e != "color" && e != "include" && e != "database")
                return fail(n->line, "<" + e + "> cannot stand at the top of a file");
            // a resource this deep is a mistake in the file, and building it would only exhaust the stack
            if (stack.size() > kMaxNesting)
                return fail(n->line, "elements nest deeper than " + std::to_string(kMaxNesting) + " levels");
            if (e == "grid" && n->has("columns"))
            {
                // Binding the returned temporary to a const reference keeps it alive to the end of
                // the block, which cs.c_str() and end depend on.
                const std::string& cs = n->get("columns");
                char* end = nullptr;
                long cols = strtol(cs.c_str(), &end, 10);
                // Refuses an empty value, trailing characters as in "3x", numbers below 1 and
                // numbers above 1000. A grid without the attribute is not checked here and gets 2
                // columns in fill.
                if (cs.empty() || *end || cols < 1 || cols > 1000)
                    return fail(n->line, "<grid> needs a positive number of columns, not \"" + cs + "\"");
            }
            if (e == "include")
                includes.push_back(n->get("file"));
            // atoi yields 0 for text that is no number, which makes the node language-neutral.
            if (n->has("lang"))
                n->lang = atoi(n->get("lang").c_str());
            // The plain pointer is taken before the move, because n is empty afterwards while the
            // node itself stays where it is.
            GwRcNode* raw = n.get();
            parent->children.push_back(std::move(n));
            stack.push_back(raw);
        }
        else if (x.isEndElement())
        {
            if (!stack.empty())
                stack.pop_back();
        }
        else if (x.isCharacters() && !stack.empty())
        {
            // Appended, not assigned: child elements split the text into several pieces, so a<c/>b
            // arrives here twice and ends as "ab".
            stack.back()->text += U(x.text().toString());
        }
    }
    // The reader also counts as being at its end after a syntax error, so this test has to follow
    // the loop. The partial tree is dropped and nothing of it has been registered.
    if (x.hasError())
        return fail((int)x.lineNumber(), U(x.errorString()));
    if (!file->root)
        return fail(1, "empty description file");

    // Names: unique among the resources of one language, and unique inside each resource.
    std::string dir =
        QFileInfo(QString::fromLocal8Bit(path.c_str())).absolutePath().toLocal8Bit().constData();
    // New entries gather in local tables first. If any check below refuses this file, the
    // manager's own tables have not received a part of it.
    std::multimap<std::string, const GwRcNode*> newNames;
    std::map<std::string, std::string> newBitmaps, newFonts, newColors, newDb;
    for (auto& c : file->root->children)
    {
        const GwRcNode& n = *c;
        if (n.element == "include")
            continue;
        // Database entries are named by key, everything else by name. Neither may be empty, as the
        // name is the only way to look the entry up.
        std::string name = n.get(n.element == "database" ? "key" : "name");
        if (name.empty())
            return fail(n.line, "<" + n.element + "> without a name");
        if (n.element == "bitmap")
        {
            std::string f2 = n.get("file");
            // Three cases: an absolute file stays as it is, a relative one is taken from the
            // folder of this description file, and without a file the theme name is stored as
            // "theme:...". For example, "img/a.png" in a file under /opt/x becomes
            // "/opt/x/img/a.png". gw_icon tells them apart by the "theme:" prefix.
            newBitmaps[name] = f2.empty() ? "theme:" + n.get("theme") : (f2[0] == '/' ? f2 : dir + "/" + f2);
            continue;
        }
        if (n.element == "font")
        {
            // Stored in the form gw_font_of takes: a font with no attributes but its name becomes
            // "Sans,9", and one with family Mono, size 10 and bold="1" becomes "Mono,10,bold".
            newFonts[name] =
                n.get("family", "Sans") + "," + n.get("size", "9") + (n.get("bold") == "1" ? ",bold" : "");
            continue;
        }
        if (n.element == "color")
        {
            newColors[name] = n.get("value");
            continue;
        }
        if (n.element == "database")
        {
            newDb[name] = n.get("value");
            continue;
        }
        // Looks for a resource with the same name and the same language. Equal names in different
        // languages are the normal way to translate a window, so these do not clash.
        auto clash = [&](const std::multimap<std::string, const GwRcNode*>& m) -> const GwRcNode*
        {
            auto r = m.equal_range(name);
            for (auto it = r.first; it != r.second; ++it)
                if (it->second->lang == n.lang)
                    return it->second;
            return nullptr;
        };
        // Tested against earlier files first and then against this one, because the entries of
        // this file are not in byName yet.
        if (const GwRcNode* o = clash(byName))
            return fail(n.line, "duplicate resource name \"" + name + "\" (also " + o->file + ":" +
                                    std::to_string(o->line) + ")");
        if (const GwRcNode* o = clash(newNames))
            return fail(n.line, "duplicate resource name \"" + name + "\" (also line " +
                                    std::to_string(o->line) + ")");
        // control names inside one resource
        std::map<std::string, int> seen;
        std::string dup;
        int dupLine = 0;
        // Menu entries need only differ from their siblings (one item name may stand in several
        // submenus); every other control name is unique in its resource.
        std::function<void(const GwRcNode&)> walk = [&](const GwRcNode& k)
        {
            // Made anew for each parent, so two submenus may both hold an entry "MI_OPEN" while
            // one submenu may not hold it twice.
            std::set<std::string> siblings;
            for (auto& ch : k.children)
            {
                std::string cn = ch->get("name");
                if (!cn.empty() && ch->element != "on")
                {
                    bool menuEntry = ch->element == "menuitem" || ch->element == "separator" ||
                                     ch->element == "submenu" || ch->element == "button";
                    bool clash = menuEntry ? siblings.count(cn) != 0 : seen.count(cn) != 0;
                    // Only the first clash is kept; the walk runs on, but the message names the
                    // one met first in the file.
                    if (clash && dup.empty())
                    {
                        dup = cn;
                        dupLine = ch->line;
                    }
                    siblings.insert(cn);
                    if (!menuEntry)
                        seen[cn] = ch->line;
                }
                walk(*ch);
            }
        };
        walk(n);
        if (!dup.empty())
            return fail(dupLine, "duplicate control name \"" + dup + "\" in \"" + name + "\"");
        newNames.emplace(name, &n);
    }
    // All checks have passed, so registering starts here. The node pointers remain valid because
    // moving the file into files below moves only the owner, not the nodes.
    for (auto& e : newNames)
        byName.insert(e);
    // Bitmaps, fonts, colours and database values may be defined again: the later definition
    // replaces the earlier one, where a second window of the same name and language is refused.
    for (auto& e : newBitmaps)
        bitmaps[e.first] = e.second;
    for (auto& e : newFonts)
        fonts[e.first] = e.second;
    for (auto& e : newColors)
        colors[e.first] = e.second;
    for (auto& e : newDb)
        database[e.first] = e.second;
    files.push_back(std::move(file));
    // Includes come after this file's own names are in byName, so an included file that repeats
    // one of them is refused with both places in the message.
    for (const std::string& inc : includes)
    {
        // Relative includes start from the folder of the including file, not from the current
        // directory, so a set of files can be moved together.
        std::string ip = inc.empty() || inc[0] == '/' ? inc : dir + "/" + inc;
        if (inc.find("..") != std::string::npos)
        {
            err = path + ": include \"" + inc + "\" leaves the folder";
            return 0;
        }
        if (!parse(ip, depth + 1, err))
            return 0;
    }
    return 1;
}

// Registers a table of callback names for use by bind_callbacks. Names from a later table replace
// equal ones from an earlier table, but windows already built keep the function they were given.
int GwRcMgr::use_func_desc(const GwFuncDesc* table)
{
    if (!table)
        return 0;
    tables.push_back(table);
    // The table ends at a row in which both name and function are null. A row with only one of the
    // two is passed over without ending the table.
    for (const GwFuncDesc* r = table; r->name || r->func; ++r)
        if (r->name && r->func)
            callbacks[r->name] = r->func;
    return 1;
}

GwCallbackFunc GwRcMgr::find_callback(const std::string& name) const
{
    auto it = callbacks.find(name);
    return it == callbacks.end() ? nullptr : it->second;
}

// Walks every loaded file, whether or not its windows were ever built, so missing handlers can be
// found before a user opens the window. The set sorts the result; as each entry holds file and
// line, one name missing in two places is listed twice.
std::vector<std::string> GwRcMgr::unresolved_callbacks() const
{
    std::set<std::string> out;
    std::function<void(const GwRcNode&)> walk = [&](const GwRcNode& n)
    {
        if (n.element == "on" && !find_callback(n.get("call")))
            out.insert(n.get("call") + " (" + n.file + ":" + std::to_string(n.line) + ")");
        for (auto& c : n.children)
            walk(*c);
    };
    for (auto& f : files)
        walk(*f->root);
    return std::vector<std::string>(out.begin(), out.end());
}

// Changes which variant find picks from now on. Only the default manager also switches Qt's own
// language, since that belongs to the whole application.
int GwRcMgr::set_language(int l)
{
    lang = l;
    if (this == gw_def_mgr())
        gw_use_qt_language(l);
    return 1;
}
int GwRcMgr::language() const
{
    return lang;
}

// An exact language match wins, then the neutral variant, then nothing. With variants 0 and 2
// loaded, language 2 gives variant 2 and language 3 gives variant 0; with only variant 2 loaded,
// language 3 gives null.
const GwRcNode* GwRcMgr::find(const std::string& name) const
{
    auto r = byName.equal_range(name);
    const GwRcNode* neutral = nullptr;
    for (auto it = r.first; it != r.second; ++it)
    {
        if (it->second->lang == lang)
            return it->second;
        if (it->second->lang == 0)
            neutral = it->second;
    }
    return neutral;
}

// Covers windows and menus only. Bitmaps are held in their own table, so a bitmap name answers 0
// here although resource_names lists it.
int GwRcMgr::has_resource(const char* name) const
{
    return name && find(name) ? 1 : 0;
}
std::string GwRcMgr::resource_kind(const char* name) const
{
    const GwRcNode* n = name ? find(name) : nullptr;
    return n ? n->element : "";
}
// Windows, menus and bitmaps in sorted order. Going through a set lists a resource once, however
// many languages it has; fonts, colours and database keys are not part of it.
std::vector<std::string> GwRcMgr::resource_names() const
{
    std::set<std::string> s;
    for (auto& e : byName)
        s.insert(e.first);
    for (auto& e : bitmaps)
        s.insert(e.first);
    return std::vector<std::string>(s.begin(), s.end());
}
// Names in file order, each parent before its children, taken from the variant for the current
// language. Handler elements are left out; an unknown resource gives an empty list.
std::vector<std::string> GwRcMgr::control_names(const char* resource) const
{
    std::vector<std::string> out;
    const GwRcNode* n = resource ? find(resource) : nullptr;
    if (!n)
        return out;
    std::function<void(const GwRcNode&)> walk = [&](const GwRcNode& k)
    {
        for (auto& c : k.children)
        {
            if (c->element != "on" && c->has("name"))
                out.push_back(c->get("name"));
            walk(*c);
        }
    };
    walk(*n);
    return out;
}
// Returns the text attribute of the first control of that name, searching depth first; character
// data inside the element is not considered. An unknown resource or control gives "", which
// gw_build_box takes as a sign to use its built-in label.
std::string GwRcMgr::control_text(const char* resource, const char* control) const
{
    const GwRcNode* n = resource && control ? find(resource) : nullptr;
    if (!n)
        return "";
    std::function<const GwRcNode*(const GwRcNode&)> walk = [&](const GwRcNode& k) -> const GwRcNode*
    {
        for (auto& c : k.children)
        {
            if (c->element != "on" && c->get("name") == control)
                return c.get();
            if (const GwRcNode* f = walk(*c))
                return f;
        }
        return nullptr;
    };
    const GwRcNode* c = walk(*n);
    return c ? c->get("text") : "";
}
// One entry for each variant of the name, 0 standing for the neutral one. The current language
// plays no part.
std::vector<int> GwRcMgr::resource_languages(const char* name) const
{
    std::vector<int> out;
    if (!name)
        return out;
    auto r = byName.equal_range(name);
    for (auto it = r.first; it != r.second; ++it)
        out.push_back(it->second->lang);
    return out;
}
// Returns either a path or "theme:" followed by a theme icon name, as parse stored it. Callers
// have to handle both forms; gw_icon does.
std::string GwRcMgr::bitmap_file(const char* name) const
{
    if (!name)
        return "";
    auto it = bitmaps.find(name);
    return it == bitmaps.end() ? "" : it->second;
}
// A null name takes the same way as an unknown one and gives an empty string, which common reads
// as "leave the font alone".
std::string GwRcMgr::font_form(const char* name) const
{
    auto it = name ? fonts.find(name) : fonts.end();
    return it == fonts.end() ? "" : it->second;
}
std::string GwRcMgr::color_spec(const char* name) const
{
    auto it = name ? colors.find(name) : colors.end();
    return it == colors.end() ? "" : it->second;
}
GwString GwRcMgr::database_value(const char* key) const
{
    auto it = key ? database.find(key) : database.end();
    return GwString(it == database.end() ? "" : it->second.c_str());
}
// Overrides a value read from the files, or adds a new one. A null value is stored as an empty
// string; a null key is ignored.
void GwRcMgr::set_database_value(const char* key, const char* value)
{
    if (key)
        database[key] = value ? value : "";
}

QIcon gw_theme_icon(const std::string& themeName, int fallback)
{
    // Looking an icon up reads and decodes its image files each time: a tree of a hundred
    // entries with one bitmap would do it a hundred times. Icons are shared values, so one each.
    // never destroyed, so no icon is freed after the application object at exit
    static auto* cache = new std::map<std::pair<std::string, int>, QIcon>;
    // The fallback belongs to the key: the same missing theme name asked for with two fallbacks
    // must give two different icons.
    auto key = std::make_pair(themeName, fallback);
    if (auto it = cache->find(key); it != cache->end())
        return it->second;
    QIcon ic = QIcon::fromTheme(QString::fromLatin1(themeName.c_str()));
    // The style is reached through the application object, so without one a missing theme icon
    // stays null.
    if (ic.isNull() && qApp)
        ic = qApp->style()->standardIcon((QStyle::StandardPixmap)fallback);
    // Nothing is cached before the application exists. A null icon stored now would be handed out
    // for the rest of the run.
    if (!qApp)
        return ic;
    return cache->emplace(key, ic).first->second;
}

// Resolves a bitmap name from the description files through the default manager. Empty and unknown
// names give a null icon, and theme icons go to their own cache.
QIcon gw_icon(const std::string& name)
{
    if (name.empty())
        return QIcon();
    std::string f = gw_def_mgr()->bitmap_file(name.c_str());
    if (f.rfind("theme:", 0) == 0)
        return gw_theme_icon(f.substr(6), QStyle::SP_FileIcon);
    if (f.empty())
        return QIcon();
    // one icon per file: every new icon is new to Qt's pixmap cache too, so a window or button
    // built again and again would grow it each time
    static auto* cache = new std::map<std::string, QIcon>;
    // The key is the file and not the bitmap name, so two names for one file share an icon, and a
    // name that is redefined finds its new file.
    if (auto it = cache->find(f); it != cache->end())
        return it->second;
    QIcon ic(QString::fromLocal8Bit(f.c_str()));
    if (!qApp)
        return ic;
    return cache->emplace(f, ic).first->second;
}

// ---- building --------------------------------------------------------------------------------------

static int parse_int(const std::string& s, int def = 0)
{
    // Only an empty string gives the default; text that is no number gives 0. Base 0 lets the
    // files use prefixes: "0x10" is 16 and "010" is 8.
    if (s.empty())
        return def;
    return (int)strtol(s.c_str(), nullptr, 0);
}

static int format_from_name(const std::string& f)
{
    if (f == "float")
        return GwFMT_FLOAT;
    if (f == "integer")
        return GwFMT_INTEGER;
    if (f == "hex")
        return GwFMT_HEX;
    // Any other word, including a misspelt one, means plain text.
    return GwFMT_TEXT;
}

// Carries the manager through the recursive building of one resource. It keeps no other state, so
// build and gw_rc_copy_page can make one on the stack for each call.
struct GwRcLoader
{
    GwRcMgr* mgr;

    // Adds children of node n into container c, into layout l.
    void fill(const GwRcNode& n, GwCore* c, QLayout* l)
    {
        for (auto& chp : n.children)
        {
            const GwRcNode& ch = *chp;
            const std::string& e = ch.element;
            // These are dealt with elsewhere: handlers in bind_callbacks, text in common, and a
            // window's menu bar in build, which makes it before the body.
            if (e == "on" || e == "text" || e == "menubar")
                continue;
            if (e == "row" || e == "column" || e == "grid")
            {
                QLayout* sub;
                if (e == "row")
                    sub = new QHBoxLayout;
                else if (e == "column")
                    sub = new QVBoxLayout;
                else
                    sub = new QGridLayout;
                // The new layout is hooked in before it is filled, so rows and columns appear in
                // the order of the file.
                add_layout(l, sub);
                if (e == "grid")
                    fill_grid(ch, c, static_cast<QGridLayout*>(sub), parse_int(ch.get("columns"), 2));
                else
                    fill(ch, c, sub);
                continue;
            }
            if (e == "stretch")
            {
                // Stretch and space mean something only along a row or column; under any other
                // layout they are ignored.
                if (auto* b = qobject_cast<QBoxLayout*>(l))
                    b->addStretch(1);
                continue;
            }
            if (e == "space")
            {
                if (auto* b = qobject_cast<QBoxLayout*>(l))
                    b->addSpacing(parse_int(ch.get("size"), 8));
                continue;
            }
            QWidget* w = build_child(ch, c);
            // Null comes back for tab pages, menu entries and data elements, which are placed by
            // their parent or have no widget at all.
            if (w && l)
                l->addWidget(w);
        }
    }
    void fill_grid(const GwRcNode& n, GwCore* c, QGridLayout* g, int cols)
    {
        // i counts cells from left to right and top to bottom: i / cols is the row and i % cols
        // the column. With 3 columns and spans 1, 2, 1 the entries land at (0,0), at (0,1) across
        // two columns, and at (1,0).
        int i = 0;
        for (auto& chp : n.children)
        {
            const GwRcNode& ch = *chp;
            if (ch.element == "on" || ch.element == "text")
                continue;
            int span = parse_int(ch.get("span"), 1);
            QWidget* w = nullptr;
            QLayout* sub = nullptr;
            if (ch.element == "row" || ch.element == "column")
            {
                sub = ch.element == "row" ? (QLayout*)new QHBoxLayout : (QLayout*)new QVBoxLayout;
                fill(ch, c, sub);
            }
            else if (ch.element == "stretch" || ch.element == "space")
            {
                // In a grid, a stretch or space just leaves one cell empty.
                ++i;
                continue;
            }
            else
                w = build_child(ch, c);
            if (w)
                g->addWidget(w, i / cols, i % cols, 1, span);
            else if (sub)
                g->addLayout(sub, i / cols, i % cols, 1, span);
            // Advances by the span even when no widget was made, so later entries keep their
            // columns.
            i += span;
        }
    }
    static void add_layout(QLayout* l, QLayout* sub)
    {
        if (auto* b = qobject_cast<QBoxLayout*>(l))
            b->addLayout(sub);
        else if (auto* g = qobject_cast<QGridLayout*>(l))
            g->addLayout(sub, g->rowCount(), 0);
    }

    // Applies the attributes and list contents that are shared by many kinds. It runs before the
    // node's own callbacks are bound, so setting a text, value or row here cannot trigger a
    // handler from the description file.
    void common(const GwRcNode& n, GwCore* k)
    {
        GwCoreImpl* d = k->impl();
        // Set ahead of set_text and set_title, so the object already knows whether its text
        // carries a mnemonic when it gets it.
        d->mnemonic = n.get("mnemonic") == "1";
        if (n.has("text"))
            k->set_text(n.get("text").c_str());
        if (n.has("title"))
            k->set_title(n.get("title").c_str());
        if (n.has("tip"))
            k->set_tip_text(n.get("tip").c_str());
        if (n.has("help"))
            k->set_help_id(n.get("help").c_str());
        // Format and precision are in place before set_value below, which may have to show the
        // value with them.
        if (n.has("format"))
            d->formatType = format_from_name(n.get("format"));
        if (n.has("precision"))
            d->precision = parse_int(n.get("precision"), 2);
        if (n.has("bitmap") && d->cls != GwTOOLBUTTON_CLASS)
            k->set_bitmap(n.get("bitmap").c_str());
        // For a message box, icon is a word such as "warning" that build turns into a number, so
        // it must not be looked up as a bitmap.
        if (n.has("icon") && d->cls != GwMESSAGEBOX_CLASS)
            k->set_icon_bitmap(n.get("icon").c_str());
        if (n.get("disabled") == "1")
            k->disable();
        // Unlike most flags, this one acts on both values: readonly="0" explicitly makes the
        // control editable, and leaving it out keeps the control's own default.
        if (n.has("readonly"))
            k->set_editable(n.get("readonly") != "1");
        if (n.has("value"))
            k->set_value(parse_int(n.get("value")), 0);
        // Only marks the object. The tab control takes such pages out once all its pages exist;
        // see build_child.
        if (n.has("considered") && n.get("considered") == "0")
            d->considered = false;
        QWidget* w = d->w;
        // For controls, width and height are minimum sizes that the layout may exceed. For windows
        // build uses them as the starting size instead.
        if (w && !is_top(d->cls))
        {
            if (n.has("width"))
                w->setMinimumWidth(parse_int(n.get("width")));
            if (n.has("height"))
                w->setMinimumHeight(parse_int(n.get("height")));
            if (n.get("hidden") == "1")
                w->setVisible(false);
            // a control that takes the room its window gains (a chart's drawing area)
            if (n.get("stretch") == "1")
                w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        }
        // a control may show its text in one of the files' fonts, named as the painters name them
        // ("family,points[,bold]"): the compiler's messages line up in a fixed-width one
        if (w && n.has("font"))
        {
            const std::string form = mgr->font_form(n.get("font").c_str());
            // A name that no file defines leaves the widget with the font it has.
            if (!form.empty())
                w->setFont(gw_font_of(form));
        }
        // Runs for every combo box, so one without the attribute is explicitly made non-editable.
        if (auto* cb = qobject_cast<QComboBox*>(w))
            gw_combo_set_editable(cb, n.get("editable") == "1");
        if (auto* pb = qobject_cast<QPushButton*>(w))
            if (n.get("default") == "1")
                pb->setDefault(true);
        // a label whose text can be longer than a line (a failure text) breaks it at words
        if (auto* lb = qobject_cast<QLabel*>(w))
            if (n.get("wrap") == "1")
                lb->setWordWrap(true);
        if (auto* l = qobject_cast<QListWidget*>(w))
            if (n.get("multi") == "1")
                l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        if (n.get("sorted") == "1")
            k->set_sorting_type(1);
        if (auto* sl = qobject_cast<QAbstractSlider*>(w))
            if (n.get("vertical") == "1")
                sl->setOrientation(Qt::Vertical);
        // items of lists, combos and tables
        std::vector<std::string> cols;
        for (auto& ch : n.children)
        {
            // Below a menu, item elements are entries that fill_menu creates; only in other
            // classes are they rows of a list.
            if (ch->element == "item" && d->cls != GwMENUBAR_CLASS && d->cls != GwPOPUPMENU_CLASS &&
                d->cls != GwSUBITEM_CLASS)
                k->add_item(ch->text.c_str(), -1);
            else if (ch->element == "col")
                cols.push_back(ch->get("title", ch->text.c_str()));
            else if (ch->element == "r")
            {
                // A table row is passed on as one string with tabs between the cells, so
                // <c>a</c><c>b</c> becomes "a\tb".
                std::string row;
                bool first = true;
                for (auto& cell : ch->children)
                    if (cell->element == "c")
                    {
                        if (!first)
                            row += '\t';
                        row += cell->text;
                        first = false;
                    }
                // Still true only if the row had no <c> element at all, so its cells are in the
                // row's own text.
                if (first)
                {
                    // "a|b|c" rows
                    row = ch->text;
                    for (char& x : row)
                        if (x == '|')
                            x = '\t';
                }
                k->add_item(row.c_str(), -1);
            }
            else if (ch->element == "text" && d->cls == GwMESSAGEBOX_CLASS)
                d->text = ch->text;
        }
        // Column titles are collected over the whole element and handed over in one call, so they
        // may stand before or after the rows in the file.
        if (!cols.empty())
            k->set_columns(cols);
    }
    static bool is_top(int cls)
    {
        // Classes with a window of their own. common leaves their size and visibility alone,
        // because build handles the size.
        return cls == GwFRAME_CLASS || cls == GwDIALOGFRAME_CLASS || cls == GwMESSAGEBOX_CLASS ||
               cls == GwMDICHILD_CLASS || cls == GwPOPUPMENU_CLASS;
    }

    // Builds one control node as a child of c; returns the widget to lay out (or null).
    QWidget* build_child(const GwRcNode& n, GwCore* c, const char* newName = nullptr, GwCore** made = nullptr)
    {
        // Creates the object, applies its attributes, binds its callbacks and then builds what is
        // inside it, so this method and fill call each other down the tree. The kMaxNesting limit
        // in parse bounds that recursion.
        int cls = node_class(n, nullptr);
        if (cls < 0)
            return nullptr;
        // newName replaces the name from the file when a page is copied; only the outermost object
        // is renamed, and its children keep theirs.
        std::string name = newName ? newName : n.get("name");
        GwCore* k = gw_create(cls, name, c);
        // Handed out separately because the return value is the widget to lay out, which is null
        // for a tab page even though the page was made.
        if (made)
            *made = k;
        common(n, k);
        mgr->bind_callbacks(n, k);
        GwCoreImpl* d = k->impl();
        switch (cls)
        {
        case GwTABCONTROL_CLASS:
            // Pages become children of the control and bring their own content; there is nothing
            // to add to a layout here.
            for (auto& ch : n.children)
                if (ch->element == "page")
                {
                    QWidget* pw = build_child(*ch, k);
                    (void)pw;
                }
            // pages marked considered="0" start out of the control
            for (GwCore* p : d->children)
                if (!p->impl()->considered)
                {
                    // The flag goes back to true first, so that set_considered(0) starts from a
                    // page that counts as present and really takes it out.
                    p->impl()->considered = true;
                    p->set_considered(0);
                }
            break;
        case GwCONTAINER_CLASS:
            // layout="row" lines the container's children (also those added later) up side by side
            if (n.get("layout") == "row" && d->content)
            {
                // A Qt widget holds only one layout at a time, so the old one has to go before a
                // new one can be installed.
                delete d->layout;
                auto* h = new QHBoxLayout(d->content);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(0);
                d->layout = h;
            }
            fill(n, k, d->layout);
            break;
        case GwTABPAGE_CLASS:
            // Remembers the description so that gw_rc_copy_page can build the page again. The node
            // belongs to the manager's files, not to the page.
            d->rcNode = &n;
            fill(n, k, d->layout);
            break;
        case GwGROUP_CLASS:
            fill(n, k, d->layout);
            break;
        case GwSUBITEM_CLASS:
        case GwMENUBAR_CLASS:
        case GwTOOLBAR_CLASS:
            fill_menu(n, k);
            break;
        default:
            break;
        }
        if (cls == GwTABPAGE_CLASS || is_item_class(cls))
            return nullptr; // placed by its parent
        QWidget* w = d->w;
        if (!w)
            return nullptr;
        // a field with a prompt or suffix: [prompt] field [suffix]
        if (n.has("prompt") || n.has("suffix"))
        {
            // The field is wrapped with its labels in a box, and the box is what gets laid out,
            // while d->w remains the field itself. With only a suffix, an empty prompt label still
            // stands in front.
            auto* box = new QWidget;
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            auto* pl = new QLabel(gw_qs(n.get("prompt")));
            pl->setMinimumWidth(parse_int(n.get("promptwidth"), 0));
            h->addWidget(pl);
            // The field has the only stretch factor in the row, so it takes the spare width and
            // the labels keep their size.
            h->addWidget(w, 1);
            // The labels are stored on the field as plain pointers, so code holding the field can
            // reach them. Whoever reads the property must cast back to QLabel.
            w->setProperty("gwprompt", QVariant::fromValue((void*)pl));
            d->prompt = n.get("prompt");
            if (n.has("suffix"))
            {
                auto* sl = new QLabel(gw_qs(n.get("suffix")));
                h->addWidget(sl);
                w->setProperty("gwsuffix", QVariant::fromValue((void*)sl));
                d->suffix = n.get("suffix");
            }
            return box;
        }
        return w;
    }
    void fill_menu(const GwRcNode& n, GwCore* m)
    {
        for (auto& chp : n.children)
        {
            const GwRcNode& ch = *chp;
            int cls;
            // In a menu, an item with the prefix "TI_" becomes a toggle entry and any other a
            // plain one. node_class gives no class for this element, so it has to be decided here.
            if (ch.element == "item" && m->impl()->cls != GwTOOLBAR_CLASS)
                cls = kind_from_prefix(ch.get("name")) == GwTOGGLEITEM_CLASS ? GwTOGGLEITEM_CLASS
                                                                             : GwITEM_CLASS;
            else
                cls = node_class(ch, nullptr);
            // Handlers and other data elements among the entries end here.
            if (cls < 0)
                continue;
            if (cls == GwTOOLBUTTON_CLASS)
            {
                auto* tb = static_cast<GwToolBar*>(m);
                // The toolbar makes its own buttons from the bitmap names for the different
                // states, so common is not run for them; text and callbacks are added by hand.
                GwCore* b =
                    tb->add_button(ch.get("name").c_str(), ch.get("bitmap").c_str(), ch.get("down").c_str(),
                                   ch.get("disabled").c_str(), ch.get("tip").c_str());
                if (ch.has("text"))
                    b->set_text(ch.get("text").c_str());
                mgr->bind_callbacks(ch, b);
                continue;
            }
            // In a toolbar a separator is just a gap made by the toolbar; in a menu it goes on
            // below and becomes an object with a name.
            if (cls == GwSEPARATORITEM_CLASS && m->impl()->cls == GwTOOLBAR_CLASS)
            {
                static_cast<GwToolBar*>(m)->add_separator();
                continue;
            }
            // Menu entries do not pass through common. Of the attributes, only those read here
            // take effect, so a new one for entries has to be added in this block.
            GwCore* k = gw_create(cls, ch.get("name"), m, ch.get("text"));
            if (ch.get("disabled") == "1")
                k->disable();
            if (ch.has("help"))
                k->set_help_id(ch.get("help").c_str());
            if (ch.has("value"))
                k->set_value(parse_int(ch.get("value")), 0);
            if (ch.has("shortcut") && k->impl()->action)
                k->impl()->action->setShortcut(QKeySequence(QString::fromLatin1(ch.get("shortcut").c_str())));
            mgr->bind_callbacks(ch, k);
            // A submenu is filled after its own callbacks are bound, by the same method and to any
            // depth parse let through.
            if (cls == GwSUBITEM_CLASS)
                fill_menu(ch, k);
        }
    }
};

// Builds a second copy of a tab page from its description, not from its present state: texts and
// values changed since loading are not carried over. Pages that did not come from a description
// file have no node and give null. Fonts and callbacks come from the default manager. The copy
// remembers the same node, so it can be copied in turn.
GwCore* gw_rc_copy_page(GwCore* page, GwCore* newParent, const char* newName)
{
    const GwRcNode* n = page ? page->impl()->rcNode : nullptr;
    if (!n || !newParent)
        return nullptr;
    GwRcLoader L{gw_def_mgr()};
    GwCore* made = nullptr;
    L.build_child(*n, newParent, newName, &made);
    return made;
}

// Connects each <on> child of the node to its function. An unknown reason or callback is reported
// on stderr and skipped, so the remaining handlers still work and the window still opens.
// lastError then holds the last such problem.
void GwRcMgr::bind_callbacks(const GwRcNode& n, GwCore* obj)
{
    for (auto& ch : n.children)
    {
        if (ch->element != "on")
            continue;
        std::string call = ch->get("call");
        int reason = gw_reason_from_name(ch->get("reason"));
        std::string where = ch->file + ":" + std::to_string(ch->line);
        if (reason < 0)
        {
            lastError = where + ": unknown callback reason \"" + ch->get("reason") + "\"";
            std::fprintf(stderr, "%s\n", lastError.c_str());
            continue;
        }
        GwCallbackFunc f = find_callback(call);
        if (!f)
        {
            lastError = where + ": unknown callback \"" + call + "\"";
            std::fprintf(stderr, "%s\n", lastError.c_str());
            continue;
        }
        // Handlers from description files are bound with an empty GwUD, so they cannot expect user
        // data.
        obj->set_callback(reason, GwCallback(f), GwUD());
    }
}

// Creates a complete top-level resource. Menus and toolbars leave early through fill_menu; windows
// go on to get their parent, size, menu bars and body.
GwCore* GwRcMgr::build(const GwRcNode& n, GwCore* parent)
{
    GwRcLoader L{this};
    int cls = node_class(n, nullptr);
    if (cls < 0)
        return nullptr;
    std::string name = n.get("name");
    GwCore* k = nullptr;
    switch (cls)
    {
    case GwMENUBAR_CLASS:
    case GwTOOLBAR_CLASS:
    {
        k = gw_create(cls, name, parent);
        L.common(n, k);
        bind_callbacks(n, k);
        // fill_menu and not fill, because the entries are made by their menu or toolbar and not
        // placed in a layout.
        L.fill_menu(n, k);
        return k;
    }
    case GwPOPUPMENU_CLASS:
    {
        k = new GwPopupMenu(cls, name, parent);
        L.common(n, k);
        bind_callbacks(n, k);
        L.fill_menu(n, k);
        return k;
    }
    default:
        break;
    }
    // Only an MDI child gets its parent as the owning object. Other windows are created without
    // one and attached to the parent's window at Qt level just below.
    k = gw_create(cls, name, (cls == GwMDICHILD_CLASS) ? parent : nullptr);
    GwCoreImpl* d = k->impl();
    if (parent && cls != GwMDICHILD_CLASS)
    {
        // a window under a parent window stays on top of it
        if (QWidget* pw = parent->impl()->w)
        {
            // The parent may be a control deep inside a window, so the window around it is the one
            // to stay on top of.
            QWidget* top = pw->window();
            if (d->w && top)
            {
                Qt::WindowFlags fl = d->w->windowFlags();
                // Changing a widget's parent would otherwise turn it into an embedded child.
                // Passing the old flags along with Qt::Window keeps it a window of its own.
                d->w->setParent(top, fl | Qt::Window);
            }
        }
    }
    L.common(n, k);
    if (cls == GwMESSAGEBOX_CLASS)
    {
        // Read with parse_int, so the mask may be written in decimal or as 0x hexadecimal; without
        // the attribute the box has just an OK button.
        d->buttons = parse_int(n.get("buttons"), GwBT_OK);
        std::string ic = n.get("icon");
        // The numbers are those gw_build_box maps to standard pictures; 0, also for an unknown
        // word, shows none.
        d->icon = ic == "information" ? 1 : ic == "warning" ? 2 : ic == "question" ? 3 : ic == "stop" ? 4 : 0;
        std::string t = n.text;
        // trim the indentation of the file, keep inner line breaks ("\n" escapes too)
        size_t a = t.find_first_not_of(" \t\r\n"), b = t.find_last_not_of(" \t\r\n");
        // If the text is nothing but white space, a is npos and the result is empty. Otherwise "\n
        // Save?\n  " becomes "Save?".
        t = a == std::string::npos ? "" : t.substr(a, b - a + 1);
        std::string out;
        for (size_t i = 0; i < t.size(); ++i)
        {
            // Only a backslash followed by n is replaced. Any other backslash, including one at
            // the very end, is copied as it stands.
            if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n')
            {
                out += '\n';
                ++i;
            }
            else
                out += t[i];
        }
        d->text = out;
        // Without a title, the fourth character of the name chooses it: "MB_W1" gives "Warning",
        // "MB_A1" gives "Question". The length test comes first so that short names fall through
        // to "Information".
        if (!n.has("title"))
            k->set_title(name.size() > 3 && name[3] == 'A'   ? "Question"
                         : name.size() > 3 && name[3] == 'W' ? "Warning"
                                                             : "Information");
    }
    if (d->w && (n.has("width") || n.has("height")))
    {
        // If only one of the two is given, the other falls back to 300 wide or 200 high.
        d->w->resize(parse_int(n.get("width"), 300), parse_int(n.get("height"), 200));
        d->sized = true;
    }
    // a window that stays open while the user works in it: Esc is no way of closing it
    if (d->w && cls == GwDIALOGFRAME_CLASS && n.get("escape") == "keep")
        d->w->setProperty("gwKeepOnEscape", true);
    // a window whose close box leaves it open: Esc is a click on its own end button
    else if (d->w && cls == GwDIALOGFRAME_CLASS && n.has("escape"))
        d->w->setProperty("gwEscapeButton", gw_qs(n.get("escape")));
    if (cls == GwDIALOGFRAME_CLASS || cls == GwFRAME_CLASS || cls == GwMDICHILD_CLASS)
    {
        if (n.has("margin") && d->layout)
        {
            int m = parse_int(n.get("margin"));
            d->layout->setContentsMargins(m, m, m, m);
        }
        // menubar children of a frame go in front of the body
        for (auto& ch : n.children)
            if (ch->element == "menubar")
            {
                // fill skips menubar elements, so the bar is not built a second time with the
                // body.
                GwCore* mb = gw_create(GwMENUBAR_CLASS, ch->get("name"), k);
                bind_callbacks(*ch, mb);
                L.fill_menu(*ch, mb);
            }
        L.fill(n, k, d->layout);
    }
    // The window's own handlers are bound last, so filling the window cannot trigger them.
    bind_callbacks(n, k);
    return k;
}

// Builds a new object on every call, in the language set at that moment; a later set_language does
// not change it. Returns null when the name is empty, unknown, or has no variant for the language
// and no neutral one.
GwCore* GwRcMgr::load(GwCore* parent, const char* name, int flag)
{
    (void)flag;
    if (!name || !*name)
        return nullptr;
    const GwRcNode* n = find(name);
    if (!n || n->element == "bitmap")
        return nullptr;
    return build(*n, parent);
}

// Destroys an object made by load, so the pointer must not be used afterwards. Null is accepted
// and answered with 0.
int GwRcMgr::free(GwCore* obj)
{
    if (!obj)
        return 0;
    delete obj;
    return 1;
}

// Created on first use and shared by the icon, page copy and message box functions, so resources
// they need must be loaded into this manager.
GwRcMgr* gw_def_mgr()
{
    static GwRcMgr m;
    return &m;
}

// ---- message boxes -------------------------------------------------------------------------------------

const std::vector<GwButtonInfo>& gw_button_table()
{
    // OK and Continue return the same answer, so each label has a name of its own in "DF_BOX_BUTTONS"
    static const std::vector<GwButtonInfo> t = {{GwBT_YES, "&Yes", kAnswerYes2, "PB_10"},
                                                {GwBT_YES1, "&Yes", kAnswerYes, "PB_1"},
                                                {GwBT_OK, "OK", kAnswerOk, "PB_8"},
                                                {GwBT_CONTINUE, "&Continue", kAnswerContinue, "PB_CONTINUE"},
                                                {GwBT_RETRY, "&Retry", kAnswerRetry, "PB_9"},
                                                {GwBT_IGNORE, "&Ignore", kAnswerIgnore, "PB_11"},
                                                {GwBT_NO, "&No", kAnswerNo2, "PB_17"},
                                                {GwBT_NO2, "&No", kAnswerNo, "PB_2"},
                                                {GwBT_CANCEL, "Cancel", kAnswerCancel, "PB_15"},
                                                {GwBT_HELP, "&Help", kAnswerHelp, "PB_18"}};
    // The order of rows matters: gw_build_box shows the buttons in this order and makes the first
    // one present the default.
    return t;
}
// Compares for equality, so it wants a single bit and not a mask of several. An unknown bit gives
// 0.
int gw_button_result(int bit)
{
    for (auto& b : gw_button_table())
        if (b.bit == bit)
            return b.result;
    return 0;
}

// Shared by all message box buttons; the user data tells them apart by carrying the answer. The
// result is stored before the box is hidden, so it is ready when the box goes away.
static int g_buttonResultCallback(GwCore* c, GwEvent*, const GwUD& ud)
{
    GwCore* box = c->frame();
    if (box)
    {
        box->set_result((int)ud.to_int());
        box->hide();
    }
    return 1;
}

void gw_build_box(GwCore* box)
{
    GwCoreImpl* d = box->impl();
    auto* dlg = qobject_cast<QDialog*>(d->w.data());
    // Only objects whose widget is a QDialog can be filled this way; others are left untouched.
    if (!dlg)
        return;
    // rebuild the content: text and buttons may have changed since the last show
    std::vector<GwCore*> kids = d->children;
    // The loop runs over a copy of the list, so it does not depend on d->children staying
    // unchanged while its members are being destroyed.
    for (GwCore* k : kids)
        delete k;
    // everything of the box lives in one body widget, made anew each time
    QVariant oldBody = dlg->property("gwboxbody");
    if (oldBody.isValid())
        delete (QWidget*)oldBody.value<void*>();
    auto* body = new QWidget(dlg);
    // The dialog itself remembers its current body, which is how the next call finds the one to
    // remove.
    dlg->setProperty("gwboxbody", QVariant::fromValue((void*)body));
    d->layout->addWidget(body);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    if (d->icon)
    {
        QStyle::StandardPixmap sp = d->icon == 1   ? QStyle::SP_MessageBoxInformation
                                    : d->icon == 2 ? QStyle::SP_MessageBoxWarning
                                    : d->icon == 3 ? QStyle::SP_MessageBoxQuestion
                                                   : QStyle::SP_MessageBoxCritical;
        auto* il = new QLabel;
        il->setPixmap(dlg->style()->standardIcon(sp).pixmap(32, 32));
        il->setAlignment(Qt::AlignTop);
        row->addWidget(il);
    }
    auto* tl = new QLabel(gw_qs(d->text));
    // Plain text keeps characters such as "<" in a message visible; by default QLabel may take
    // them for markup.
    tl->setTextFormat(Qt::PlainText);
    tl->setWordWrap(false);
    tl->setObjectName("LB_TEXT");
    row->addWidget(tl, 1);
    bodyLayout->addLayout(row);
    auto* br = new QHBoxLayout;
    br->addStretch(1);
    // A mask of 0 would leave a box without any button, so it is treated as OK alone.
    int mask = d->buttons ? d->buttons : GwBT_OK;
    bool first = true;
    for (const GwButtonInfo& b : gw_button_table())
    {
        if (!(mask & b.bit))
            continue;
        // The control's name comes from the answer and not from the label: an answer of 8 gives
        // "PB_8". Only the label lookup below uses the separate name from the table.
        const std::string name = std::string("PB_") + std::to_string(b.result);
        GwCore* pb = new GwControl(GwPUSHBUTTON_CLASS, name, box);
        // the description files give each button its label in the chosen language
        const std::string label = gw_def_mgr()->control_text("DF_BOX_BUTTONS", b.label);
        // The built-in English text serves when the resource is not loaded or has no label for
        // this button.
        pb->set_text(label.empty() ? b.text : label.c_str());
        pb->set_callback(GwCB_ACTIVATE, GwCallback(g_buttonResultCallback), GwUDInt(b.result));
        gw_wire(pb);
        auto* qb = static_cast<QPushButton*>(pb->impl()->w.data());
        if (first)
        {
            qb->setDefault(true);
            first = false;
        }
        br->addWidget(qb);
    }
    bodyLayout->addLayout(br);
    // Escape and the close box end the box with its cancelling button.
    int esc = mask & GwBT_CANCEL ? 15 : mask & GwBT_NO ? 17 : mask & GwBT_NO2 ? 2 : mask & GwBT_OK ? 8 : 0;
    d->result = esc;
    dlg->setWindowTitle(gw_qs(d->title));
}

// ---- checked printf substitution ---------------------------------------------------------------------

std::string gw_format(const std::string& fmt, const std::vector<GwFmtArg>& args, bool* okOut)
{
    // Each conversion is taken apart, its argument checked against the conversion letter, and a
    // fresh specification given to snprintf. A format that does not fit its arguments is therefore
    // detected and not printed with the wrong type.
    std::string out;
    size_t ai = 0;
    bool ok = true;
    for (size_t i = 0; i < fmt.size() && ok; ++i)
    {
        char c = fmt[i];
        if (c != '%')
        {
            out += c;
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%')
        {
            out += '%';
            ++i;
            continue;
        }
        // %[flags][width][.precision][length]conv
        size_t j = i + 1;
        std::string fmtSpec = "%";
        while (j < fmt.size() && strchr("-+ #0", fmt[j]))
            fmtSpec += fmt[j++];
        int digits = 0;
        // At most three digits are taken for width or precision. In "%1234d" the 4 is then read as
        // the conversion letter and the format is refused.
        while (j < fmt.size() && isdigit((unsigned char)fmt[j]) && digits < 3)
        {
            fmtSpec += fmt[j++];
            ++digits;
        }
        if (j < fmt.size() && fmt[j] == '.')
        {
            fmtSpec += fmt[j++];
            digits = 0;
            while (j < fmt.size() && isdigit((unsigned char)fmt[j]) && digits < 3)
            {
                fmtSpec += fmt[j++];
                ++digits;
            }
        }
        // Length letters are dropped and the matching one is added later: "%hd" and "%ld" both end
        // up as "%lld", which is the type a.i is passed as.
        while (j < fmt.size() && strchr("hlLqjzt", fmt[j]))
            ++j; // lengths are ours to choose
        // The format ended inside a conversion, as in "50%".
        if (j >= fmt.size())
        {
            ok = false;
            break;
        }
        char conv = fmt[j];
        if (ai >= args.size())
        {
            ok = false;
            break;
        }
        // Arguments are used strictly in order, one for each conversion. Any left over at the end
        // are ignored and do not count as an error.
        const GwFmtArg& a = args[ai++];
        char buf[512];
        switch (conv)
        {
        case 'd':
        case 'i':
            if (a.kind != 'd')
                ok = false;
            else
                snprintf(buf, sizeof buf, (fmtSpec + "lld").c_str(), a.i);
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (a.kind != 'd')
                ok = false;
            else
                snprintf(buf, sizeof buf, (fmtSpec + "ll" + conv).c_str(), (unsigned long long)a.i);
            break;
        case 'c':
            if (a.kind != 'd')
                ok = false;
            else
                snprintf(buf, sizeof buf, (fmtSpec + "c").c_str(), (int)a.i);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            // Whole numbers are accepted here and widened, so "%.2f" with the integer 3 gives
            // "3.00". The reverse, a real number for %d, is refused.
            if (a.kind == 'f')
                snprintf(buf, sizeof buf, (fmtSpec + conv).c_str(), a.f);
            else if (a.kind == 'd')
                snprintf(buf, sizeof buf, (fmtSpec + conv).c_str(), (double)a.i);
            else
                ok = false;
            break;
        case 's':
            if (a.kind != 's')
                ok = false;
            else
            {
                // a string may be longer than the buffer: print it without the buffer
                if (fmtSpec == "%")
                {
                    out += a.s;
                    // The text has gone straight to out, so buf is emptied and the common append
                    // below adds nothing. A string with a width or precision does use the buffer
                    // and is cut at 511 characters.
                    buf[0] = 0;
                }
                else
                    snprintf(buf, sizeof buf, (fmtSpec + "s").c_str(), a.s.c_str());
            }
            break;
        default:
            // Whatever is not listed above is refused, including %n, %p and a width given as '*'.
            ok = false;
            break;
        }
        if (!ok)
            break;
        out += buf;
        // Continues at the conversion letter; the loop's own step then moves past it.
        i = j;
    }
    if (okOut)
        *okOut = ok;
    // On failure the format comes back unchanged and the part already built is dropped: "%d of %d"
    // with one argument returns "%d of %d", and okOut receives false.
    return ok ? out : fmt;
}
