#include "HAUPTFST/services/prjdienste.h"

#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "HAUPTFST/services/otextmanager.h"
#include "framework/globals.h"
#include "gw/gwrcmgr.h"
#include "platform/program.h"
#include "platform/ui.h"

namespace
{
PPrjDienste g_dienste;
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

int PPrjMakeDirectory(const GwString& path)
{
    if (PPrjDirectoryExists(path))
        return 1;
    return ::mkdir(path.c_str(), 0777) == 0 ? 1 : 0;
}

int PPrjDeleteFile(const GwString& path)
{
    if (path.is_empty())
        return 0;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 1 : 0;
}

int PPrjCopyFile(const GwString& from, const GwString& to)
{
    std::string tmp = to.str() + ".tmp~";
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
    if (PPrjFileExists(GwString(f + name.str())))
        return GwString(f + name.str());
    if (DIR* d = ::opendir(f.empty() ? "." : f.c_str()))
    {
        while (dirent* e = ::readdir(d))
        {
            if (name.equals_nocase(e->d_name))
            {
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
// The tool's own form: "%KORVAN%", LF, the kind, LF, the text, under the private format 0x80.

int PPrjCopyToClipboard(int kind, const GwString& text)
{
    std::string block = "%KORVAN%\n" + std::to_string(kind) + "\n" + text.str();
    return pf::clipboard_set(0x80, block) ? 1 : 0;
}

int PPrjPasteFromClipboard(int* kind, GwString& text)
{
    auto got = pf::clipboard_get(0x80);
    if (!got)
        return 0;
    const std::string& b = *got;
    if (b.rfind("%KORVAN%\n", 0) != 0)
        return 0;
    size_t nl = b.find('\n', 9);
    if (nl == std::string::npos)
        return 0;
    std::string k = b.substr(9, nl - 9);
    if (k.empty() || k.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    if (kind)
        *kind = std::stoi(k);
    text = GwString(b.substr(nl + 1));
    return 1;
}
