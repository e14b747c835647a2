// The directories dialog. The folder tree stands in for the drives: the roots are the file-system
// root and the home folder.
#include "HAUPTFST/app/pfaddlg.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "HAUPTFST/services/otextmanager.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "platform/program.h"
#include "platform/ui.h"

// Written only by OnButton when OK is accepted and a text manager exists; cancelling leaves the
// old folder in place.
GwString G_strMessPfad;

namespace
{
// "/a/b/.." -> "/a", "/a/." -> "/" (the last two components go)
std::string dropDots(std::string p)
{
    // A path that does not end in a dot comes back unchanged, so callers can pass any path through
    // here.
    if (p.empty() || p.back() != '.')
        return p;
    for (int k = 0; k < 2; ++k)
    {
        // Each pass cuts one component: "/a/b/.." becomes "/a/b", then "/a". "/.." is empty after
        // the first pass, so the second finds no slash and the result is "/".
        std::size_t s = p.find_last_of('/');
        if (s == std::string::npos)
        {
            p.clear();
            break;
        }
        p.erase(s);
    }
    return p.empty() ? std::string("/") : p;
}

// stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
// examined counts as missing.
bool isDir(const std::string& p)
{
    struct stat st
    {
    };
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The deepest folder of the path that exists ("/" at least).
std::string existingPart(const std::string& path)
{
    std::string p = path;
    // One component is cut per round: with only "/home" present, "/home/x/y" goes to "/home/x" and
    // then "/home". The length test ends the loop at "/". It also returns an empty path as empty,
    // which BindControls tests for.
    while (p.size() > 1 && !isDir(p))
    {
        std::size_t s = p.find_last_of('/');
        p = s == std::string::npos || s == 0 ? std::string("/") : p.substr(0, s);
    }
    return p;
}

// "" when the folder exists; else a sentence naming the folder that is missing in it.
std::string missingFolderText(const std::string& path)
{
    if (path.empty())
        return "No folder is given.";
    if (isDir(path))
        return "";
    std::string have = existingPart(path);
    // The rest starts behind the slash after the existing part. For "/home/a/b" with "/home"
    // present it starts at 6 and gives "a/b", so "a" is named. The root already ends in its slash,
    // so only one character is skipped there.
    std::string rest = path.substr(have == "/" ? 1 : have.size() + 1);
    std::string first = rest.substr(0, rest.find('/'));
    return "The folder " + path + " does not exist: " + have + " has no folder \"" + first + "\".";
}

std::string rootOf(const std::string& path)
{
    std::string best = "/";
    // The longest matching root wins, with "/" as the fallback. Comparing with the slash appended
    // keeps a root "/home/a" from matching the folder "/home/ab".
    for (const std::string& r : pf::drive_roots())
        if (r != "/" && (path == r || path.rfind(r + "/", 0) == 0) && r.size() > best.size())
            best = r;
    return best;
}
} // namespace

GwVwPfadDlg::GwVwPfadDlg(GwString resourceName, GwCore* parent) : GwView(resourceName, parent)
{
    if (HasCore())
        Core()->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
}

GwVwPfadDlg::~GwVwPfadDlg() = default;

int GwVwPfadDlg::Create(GwCore*, GwEvent*, const GwUD&)
{
    BindControls();
    return 1;
}

int GwVwPfadDlg::BindControls()
{
    // The controls are gathered in a local array first, so a missing one leaves all the members
    // untouched instead of half of them set. The order here must match the assignments below.
    GwCore* c[11] = {FindControl("PB_OK"),        FindControl("PB_ABBRUCH"),
                     FindControl("PB_HILFE"),     FindControl("TB_PROJEKT"),
                     FindControl("TB_PTA"),       FindControl("TB_MESSDATEN"),
                     FindControl("EB_PROJEKT"),   FindControl("EB_PTA"),
                     FindControl("EB_MESSDATEN"), FindControl("SL_VERZEICHNISSE"),
                     FindControl("CB_LAUFWERKE")};
    for (GwCore* k : c)
        if (!k)
            return 0;
    gwCp_PB_OK = c[0];
    gwCp_PB_ABBRUCH = c[1];
    gwCp_PB_HILFE = c[2];
    gwCp_TB_PROJEKT = c[3];
    gwCp_TB_PTA = c[4];
    gwCp_TB_MESSDATEN = c[5];
    gwCp_EB_PROJEKT = c[6];
    gwCp_EB_PTA = c[7];
    gwCp_EB_MESSDATEN = c[8];
    gwCp_SL_VERZEICHNISSE = c[9];
    gwCp_CB_LAUFWERKE = c[10];
    GwUD none;
    for (GwCore* b : {gwCp_PB_OK, gwCp_PB_ABBRUCH, gwCp_PB_HILFE})
        b->set_callback(GwCB_ACTIVATE, GwCallback(Button_CB), none);
    for (GwCore* t : {gwCp_TB_PROJEKT, gwCp_TB_PTA, gwCp_TB_MESSDATEN})
        t->set_callback(GwCB_VALUE, GwCallback(Target_CB), none);
    // a double click (or Return) on a folder enters it
    gwCp_SL_VERZEICHNISSE->set_callback(GwCB_DEFAULT, GwCallback(Directory_CB), none);
    gwCp_SL_VERZEICHNISSE->set_callback(GwCB_ACTIVATE, GwCallback(Directory_CB), none);
    gwCp_SL_VERZEICHNISSE->set_visible_items(5);
    gwCp_CB_LAUFWERKE->set_callback(GwCB_SELECT, GwCallback(Drive_CB), none);

    // The project toggle must be on before the first listing, because SetCurrentPath writes into
    // the field whose toggle is on.
    gwCp_TB_PROJEKT->set_value(1, 0);
    gwCp_EB_PROJEKT->enable();
    gwCp_EB_PTA->disable();
    gwCp_EB_MESSDATEN->disable();
    gwCp_SL_VERZEICHNISSE->delete_all_items();

    OTextManager* t = G_op_TextMgr;
    GwString projects = t ? t->projectsDir : GwString("");
    // FillDriveList picks its entry from currentPath, so that is set first. It holds just the root
    // for now; the listing below moves it to the real folder.
    currentPath = projects.is_empty() ? GwString("/") : GwString(rootOf(projects.str()));
    FillDriveList();
    // paths keep their case here: the folders are shown and stored as they are
    gwCp_EB_PROJEKT->set_text(projects);
    gwCp_EB_PTA->set_text(t ? t->pttoolDir : GwString(""));
    gwCp_EB_MESSDATEN->set_text(t ? t->measureDir : GwString(""));
    // The user cannot type here, so after this point the paths change only through the folder
    // list, the drive box and the toggles.
    for (GwCore* e : {gwCp_EB_PROJEKT, gwCp_EB_PTA, gwCp_EB_MESSDATEN})
        e->set_editable(0);
    // a folder that is missing keeps its text in the field; the list shows what of it exists
    if (ListDirectory(gwCp_EB_PROJEKT->text()) == -1)
    {
        std::string have = existingPart(gwCp_EB_PROJEKT->text().str());
        // Passing false keeps SetCurrentPath out of it, so the field still shows the missing
        // folder while the list shows its nearest existing parent. With an empty field the root
        // stored above is listed.
        ListDirectory(have.empty() ? currentPath : GwString(have), false);
    }
    return 1;
}

// Returns 0 when the folder was listed and -1 when the path is empty, the list is not bound or the
// folder cannot be opened. On -1 the list, currentPath and the fields stay as they were, since
// nothing is changed before the folder has been read.
int GwVwPfadDlg::ListDirectory(GwString pathIn, bool intoField)
{
    if (pathIn.is_empty() || !gwCp_SL_VERZEICHNISSE)
        return -1;
    GwWaitObject busy;
    std::string path = dropDots(pathIn.str());
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return -1;
    std::vector<std::string> names;
    bool root = path == "/";
    while (dirent* ent = ::readdir(dir))
    {
        std::string n = ent->d_name;
        if (n == "." || (n == ".." && root))
            continue;
        if (n != ".." && n[0] == '.') // hidden
            continue;
        // The root already ends in a slash, so it gets no second one.
        std::string full = (path == "/" ? "/" : path + "/") + n;
        struct stat st
        {
        };
        // Entries that cannot be examined, such as dangling links, are left out along with plain
        // files.
        if (::stat(full.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        names.push_back(n);
    }
    ::closedir(dir);
    // the folder order of the file system is arbitrary here; the list shows them sorted, ".." first
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b)
              {
                  // ".." comes before every other name but not before itself; std::sort needs such
                  // a strict order.
                  if (a == "..")
                      return b != "..";
                  if (b == "..")
                      return false;
                  return a < b;
              });
    gwCp_SL_VERZEICHNISSE->delete_all_items();
    if (intoField)
        SetCurrentPath(GwString(path));
    else
        currentPath = GwString(path);
    // OnDirectory cuts these two characters at each end off again, so both places must change
    // together.
    for (const std::string& n : names)
        gwCp_SL_VERZEICHNISSE->add_item(("[ " + n + " ]").c_str(), -1);
    return 0;
}

void GwVwPfadDlg::SetCurrentPath(GwString pathIn)
{
    std::string p = dropDots(pathIn.str());
    // The trailing slash goes so that OnDirectory can append "/" and a name; "/" itself is kept.
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();
    currentPath = GwString(p);
    if (gwCp_TB_PROJEKT && gwCp_TB_PROJEKT->value() == 1)
        gwCp_EB_PROJEKT->set_text(currentPath);
    if (gwCp_TB_PTA && gwCp_TB_PTA->value() == 1)
        gwCp_EB_PTA->set_text(currentPath);
    if (gwCp_TB_MESSDATEN && gwCp_TB_MESSDATEN->value() == 1)
        gwCp_EB_MESSDATEN->set_text(currentPath);
}

void GwVwPfadDlg::FillDriveList()
{
    if (!gwCp_CB_LAUFWERKE)
        return;
    gwCp_CB_LAUFWERKE->set_editable(0);
    for (const std::string& r : pf::drive_roots())
        gwCp_CB_LAUFWERKE->add_item(r.c_str(), -1);
    // A root that is not in the box gives a negative position, and the selection is then left
    // alone.
    int pos = gwCp_CB_LAUFWERKE->item_pos(rootOf(currentPath.str()).c_str());
    if (pos >= 0)
        gwCp_CB_LAUFWERKE->select_item(pos, 0);
}

int GwVwPfadDlg::OnTarget(GwCore* c, GwEvent*, const GwUD&)
{
    GwCore* edit = nullptr;
    if (c == gwCp_TB_PROJEKT)
        edit = gwCp_EB_PROJEKT;
    else if (c == gwCp_TB_PTA)
        edit = gwCp_EB_PTA;
    else if (c == gwCp_TB_MESSDATEN)
        edit = gwCp_EB_MESSDATEN;
    if (!edit)
        return 1;
    // the three toggles act as one choice
    for (GwCore* t : {gwCp_TB_PROJEKT, gwCp_TB_PTA, gwCp_TB_MESSDATEN})
        if (t != c)
            t->set_value(0, 0);
    // Clicking the toggle that is already on may have switched it off; this turns it on again, so
    // one target stays chosen.
    c->set_value(1, 0);
    for (GwCore* e : {gwCp_EB_PROJEKT, gwCp_EB_PTA, gwCp_EB_MESSDATEN})
        e == edit ? e->enable() : e->disable();
    // This must follow the toggle changes: the listing writes its path into the field whose toggle
    // is on, which would otherwise still be the previous target's.
    ListDirectory(edit->text());
    int pos = gwCp_CB_LAUFWERKE->item_pos(rootOf(currentPath.str()).c_str());
    if (pos >= 0)
        gwCp_CB_LAUFWERKE->select_item(pos, 0);
    return 1;
}

int GwVwPfadDlg::OnDirectory(GwCore*, GwEvent*, const GwUD&)
{
    int sel = gwCp_SL_VERZEICHNISSE->selected_item();
    if (sel < 0)
        return 1;
    GwString line = gwCp_SL_VERZEICHNISSE->item_text(sel);
    if (line.length() < 4)
        return 1;
    // Takes the name out of its brackets: "[ src ]" has 7 characters, so 3 are taken from position
    // 2. For ".." the joined path is "/a/b/..", which ListDirectory shortens to "/a".
    GwString name = line.sub_string(2, line.length() - 4);
    GwString next = currentPath.compare("/") == 0 ? GwString("/") + name : currentPath + "/" + name;
    ListDirectory(next);
    return 1;
}

int GwVwPfadDlg::OnDrive(GwCore*, GwEvent*, const GwUD&)
{
    int sel = gwCp_CB_LAUFWERKE->selected_item();
    // Without a selected entry the text shown in the box is used as the path.
    ListDirectory(sel >= 0 ? gwCp_CB_LAUFWERKE->item_text(sel) : gwCp_CB_LAUFWERKE->text());
    return 1;
}

int GwVwPfadDlg::OnButton(GwCore* c, GwEvent*, const GwUD&)
{
    if (c == gwCp_PB_OK)
    {
        // a changed folder that does not exist is not taken: the box names the missing part
        OTextManager* tm = G_op_TextMgr;
        // Holds the stored folders for comparison. An unchanged field is not checked, so a stored
        // folder that has since gone missing does not block OK.
        const std::pair<GwCore*, GwString> fields[] = {
            {gwCp_EB_PROJEKT, tm ? tm->projectsDir : GwString("")},
            {gwCp_EB_PTA, tm ? tm->pttoolDir : GwString("")},
            {gwCp_EB_MESSDATEN, tm ? tm->measureDir : GwString("")}};
        for (const auto& [e, before] : fields)
        {
            if (e->text().compare(before.c_str()) == 0)
                continue;
            std::string why = missingFolderText(e->text().str());
            if (!why.empty())
            {
                pf::message_box(why, "Directories");
                // Leaves the dialog open with nothing stored: all three fields are checked before
                // the first one is saved.
                return 1;
            }
        }
        if (OTextManager* t = G_op_TextMgr)
        {
            t->projectsDir = gwCp_EB_PROJEKT->text();
            t->pttoolDir = gwCp_EB_PTA->text();
            t->measureDir = gwCp_EB_MESSDATEN->text();
            G_strMessPfad = t->measureDir;
        }
        // The dialog is hidden, not destroyed, so its fields and currentPath keep their contents.
        Core()->hide();
    }
    else if (c == gwCp_PB_ABBRUCH)
        Core()->hide();
    else if (c == gwCp_PB_HILFE)
        Core()->show_help(2, Core()->help_id().c_str());
    return 1;
}

namespace
{
// The handler is a template argument, so each static callback below is bound to its method at
// compile time and only forwards to it.
template <int (GwVwPfadDlg::*M)(GwCore*, GwEvent*, const GwUD&)>
constexpr auto call = Trampoline<GwVwPfadDlg, M>;
} // namespace

int GwVwPfadDlg::Button_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return call<&GwVwPfadDlg::OnButton>(c, e, ud);
}
int GwVwPfadDlg::Target_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return call<&GwVwPfadDlg::OnTarget>(c, e, ud);
}
int GwVwPfadDlg::Directory_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return call<&GwVwPfadDlg::OnDirectory>(c, e, ud);
}
int GwVwPfadDlg::Drive_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return call<&GwVwPfadDlg::OnDrive>(c, e, ud);
}
