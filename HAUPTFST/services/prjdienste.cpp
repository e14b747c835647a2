/*
 * Serves the project with texts, message boxes, a modal count, file and path helpers and the
 * clipboard. Texts and boxes go to an installed hook if there is one and otherwise to the kit; the
 * hooks sit in one table that PPrjSetDienste overwrites as a whole. The path helpers work on the
 * string alone or ask the file system. Each clipboard call builds its own short-lived manager.
 */
#include "HAUPTFST/services/prjdienste.h"

#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/ozwamanager.h"
#include "framework/globals.h"
#include "gw/gwrcmgr.h"
#include "platform/program.h"
#include "platform/ui.h"

namespace
{
PPrjDienste g_dienste;
// Dialogs begun and not yet ended. It is kept even when the modal hooks are set, so every begin
// needs its end or PPrjIsModal goes on answering 1.
int g_ownModal = 0;
} // namespace

const PPrjDienste& PPrjGetDienste()
{
    return g_dienste;
}
void PPrjSetDienste(const PPrjDienste& d)
{
    g_dienste = d;
}

GwString PPrjText(int nr)
{
    if (g_dienste.text)
        return g_dienste.text(nr);
    return PText(nr);
}

int PPrjMessage(const char* mxId, const GwString& text, unsigned long buttons, GwCore* parent)
{
    if (g_dienste.message)
        return g_dienste.message(mxId, text, buttons, parent);
    return PPrjKitMessage(mxId, text, buttons, parent);
}

int PPrjKitMessage(const char* mxId, const GwString& text, unsigned long buttons, GwCore* parent)
{
    GwCore* box = gw_def_mgr()->load(parent, mxId, 1);
    if (!box)
        return -1;
    if (!text.is_empty())
    {
        GwString t = box->text();
        // a box without a conversion shows the text after its own
        if (t.contains('%'))
            box->set_text(gw_format(t.str(), {text}).c_str());
        else
            box->set_text((t.is_empty() ? text : t + "\n" + text).c_str());
    }
    if (buttons)
        box->set_buttons((int)buttons);
    // The modal state spans just the run of the box; the answer is kept in r because the box is
    // freed before returning.
    PPrjBeginModal();
    int r = box->go();
    PPrjEndModal();
    gw_def_mgr()->free(box);
    return r;
}

void PPrjBadCase(int n, const char* where)
{
    pf::beep(1000, 100);
    pf::beep(1000, 100);
    GwString t = GwString("\ncase ") + GwString(n) + ":\nin function -> " + (where ? where : "");
    PPrjMessage("MX_I_099", t);
}

// Dialogs of the project count as modal for the whole program: the text service's state when its
// owner installed the hooks, else our own count (read together with the service's).
void PPrjBeginModal()
{
    ++g_ownModal;
    if (g_dienste.beginModal)
        g_dienste.beginModal();
}
void PPrjEndModal()
{
    // An end without a begin leaves the count at 0, so the next begin still counts as modal; the
    // hook is called in either case.
    if (g_ownModal > 0)
        --g_ownModal;
    if (g_dienste.endModal)
        g_dienste.endModal();
}
int PPrjIsModal()
{
    if (g_ownModal > 0)
        return 1;
    return G_op_TextMgr && G_op_TextMgr->IsModal() ? 1 : 0;
}

// ---- files and paths ---------------------------------------------------------------------------------

int PPrjFileExists(const GwString& path)
{
    struct stat st;
    return !path.is_empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int PPrjDirectoryExists(const GwString& path)
{
    struct stat st;
    return !path.is_empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

// Makes one level only: with a missing parent mkdir fails and the answer is 0. A folder that is
// already there counts as success.
int PPrjMakeDirectory(const GwString& path)
{
    if (PPrjDirectoryExists(path))
        return 1;
    return ::mkdir(path.c_str(), 0777) == 0 ? 1 : 0;
}

GwString PPrjFirstMissingFolder(const GwString& path)
{
    std::string p = path.str();
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    std::string missing;
    // Climbs until a level exists, remembering the last one that did not. For "/a/b/c" with only
    // "/a" present, missing becomes "/a/b/c", then "/a/b", and the loop stops at "/a".
    while (!p.empty() && !PPrjDirectoryExists(GwString(p.c_str())))
    {
        missing = p;
        const std::size_t s = p.find_last_of('/');
        // Nothing is left to climb to: a relative name has no parent in the string, and above "/a"
        // there is only the root.
        if (s == std::string::npos || s == 0)
            break;
        p = p.substr(0, s);
    }
    return GwString(missing.c_str());
}

GwString PPrjFolderForMessage(const GwString& path)
{
    GwString missing = PPrjFirstMissingFolder(path);
    std::string p = path.str();
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    // The path stands alone if nothing or just its last folder is missing; otherwise the text
    // reads like "/a/b/c (/a/b does not exist)".
    if (missing.is_empty() || missing.str() == p)
        return path;
    return GwString((p + " (" + missing.str() + " does not exist)").c_str());
}

GwString PPrjProjectsFolder()
{
    OTextManager* t = G_op_TextMgr;
    if (!t || t->projectsDir.is_empty())
        return GwString();
    // The search for "/" starts at 1 to skip the root's own slash. "/x/y" is made as "/x", then
    // "/x/y", where no further slash ends the loop. A level that fails ends it early, as those
    // below would fail too.
    std::string p = t->projectsDir.str();
    // every missing level, as a new installation has none of them
    for (std::size_t s = p.find('/', 1);; s = p.find('/', s + 1))
    {
        const std::string part = s == std::string::npos ? p : p.substr(0, s);
        if (!part.empty() && !PPrjDirectoryExists(GwString(part.c_str())) && ::mkdir(part.c_str(), 0777) != 0)
            break;
        if (s == std::string::npos)
            break;
    }
    return t->projectsDir;
}

int PPrjDeleteFile(const GwString& path)
{
    if (path.is_empty())
        return 0;
    // A file that is already gone counts as deleted; errno is read only after unlink has failed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 1 : 0;
}

int PPrjCopyFile(const GwString& from, const GwString& to)
{
    std::string tmp = to.str() + ".tmp~";
    // The rename comes last and replaces the target in one step, so a copy that breaks off leaves
    // an existing target untouched. Being beside the target keeps the temporary file on the same
    // file system, which rename needs.
    bool ok = pf::copy_file(from.str(), tmp, false) && ::rename(tmp.c_str(), to.c_str()) == 0;
    if (!ok)
    {
        ::unlink(tmp.c_str());
        PPrjMessage("MX_I_037", PPrjBuildPath(1, to));
        return 0;
    }
    return 1;
}

GwString PPrjBuildPath(int mode, const GwString& path)
{
    const std::string& p = path.str();
    size_t slash = p.find_last_of("/\\");
    std::string dir = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    // The dot is sought in the file name alone, so one in a folder name does not count. "p/a.b.nc"
    // gives directory "p/", name "a.b" and extension ".nc"; without a dot the extension is empty.
    size_t dot = file.find_last_of('.');
    std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    switch (mode)
    {
    case 0:
        return GwString(dir);
    case 1:
        return GwString(file);
    case 3:
        return GwString(ext);
    case 4:
        return GwString(name);
    default:
        return GwString();
    }
}

GwString PPrjInsideFolder(const GwString& folder, const GwString& name)
{
    std::string n = name.str();
    for (char& c : n)
        if (c == '\\')
            c = '/'; // names written on Windows
    // a zero byte ends the name where the system opens it ("..\0x" is ".."): no such file name
    if (n.empty() || n[0] == '/' || (n.size() > 1 && n[1] == ':') || n.find('\0') != std::string::npos)
        return GwString();
    // Parts are compared whole: "a/../b" is refused, while "a..b/c" passes. After a closing slash
    // the last part is empty and does no harm.
    size_t start = 0;
    while (start <= n.size())
    {
        size_t end = n.find('/', start);
        std::string part = n.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return GwString();
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string f = folder.str();
    if (!f.empty() && f.back() != '/')
        f += '/';
    return GwString(f + n);
}

GwString PPrjFindNoCase(const GwString& folder, const GwString& name)
{
    std::string f = folder.str();
    if (!f.empty() && f.back() != '/')
        f += '/';
    // The exact spelling is tried first, so it wins over a neighbour that differs only in case,
    // and the folder need not be read.
    if (PPrjFileExists(GwString(f + name.str())))
        return GwString(f + name.str());
    if (DIR* d = ::opendir(f.empty() ? "." : f.c_str()))
    {
        while (dirent* e = ::readdir(d))
        {
            if (name.equals_nocase(e->d_name))
            {
                // The name is copied before closedir, because the entry belongs to the directory
                // stream.
                std::string hit = f + e->d_name;
                ::closedir(d);
                return GwString(hit);
            }
        }
        ::closedir(d);
    }
    return GwString(f + name.str());
}

// ---- clipboard ---------------------------------------------------------------------------------------
// One form for every copy and paste: the manager stores the kind number of the tree type, so that
// another installation pastes what this one copied.

namespace
{
GwCore* clipboardOwner()
{
    return G_op_TextMgr ? G_op_TextMgr->OwnerWindow() : nullptr;
}
} // namespace

// Here kind is the tree type, for example 3505, which the manager stores as 1000; a type it does
// not list gives 0 and leaves the clipboard alone.
int PPrjCopyToClipboard(int kind, const GwString& text)
{
    OZWATamsioManager m(clipboardOwner());
    return m.Copy(kind, text);
}

int PPrjPasteFromClipboard(int* kind, GwString& text)
{
    OZWATamsioManager m(clipboardOwner());
    // Stays 0 when nothing could be pasted, and the caller's kind then receives that 0.
    int type = 0;
    const int r = m.Paste(&type, text);
    if (kind)
        *kind = type;
    return r;
}
