/*
 * Turns Windows library names into paths of shared objects under the program directory, and loads,
 * finds, queries and releases them through the dl functions. Calls that take a Windows name go
 * through library_path first and stop when it returns an empty string; calls that take a full path
 * skip that step and ask only for a leading slash. Failed loads, symbol lookups and releases leave
 * their reason in one string per thread.
 */
#include "platform/library.h"

#include <cctype>
#include <dlfcn.h>
#include <filesystem>

#include "platform/program.h"

namespace fs = std::filesystem;

namespace pf
{
namespace
{

// Success does not clear this text, so it means something only right after a call that failed and
// set it.
thread_local std::string t_error;

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool inside(const fs::path& dir, const fs::path& p)
{
    // Compares whole path components, so /opt/app2 is not inside /opt/app. Both paths must be
    // canonical already, as ".." would count as an ordinary name here.
    auto d = dir.begin(), q = p.begin();
    for (; d != dir.end(); ++d, ++q)
    {
        if (d->empty())
            continue; // a trailing separator
        if (q == p.end() || *d != *q)
            return false;
    }
    return true;
}

} // namespace

std::string library_path(const std::string& windows_name)
{
    std::string name = windows_name;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty() || name.back() == '/')
        return {};
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return {}; // a drive letter: some other machine's folder
    const std::string dir_text = program_dir();
    if (dir_text.empty())
        return {};
    std::error_code ec;
    // The program directory gets the same link resolution as the requested folder below; otherwise
    // a symbolic link in either would spoil the comparison.
    fs::path dir = fs::weakly_canonical(fs::path(dir_text), ec);
    if (ec)
        return {};

    fs::path given(name);
    std::string file = given.filename().string();
    std::string lname = lower(file);
    std::string base;
    if (lname.size() > 3 && lname.ends_with(".so"))
    {
        base = file; // already a library file name
    }
    else
    {
        if (lname.size() > 4 && lname.ends_with(".dll"))
            lname.resize(lname.size() - 4);
        if (lname.empty())
            return {};
        base = "lib" + lname + ".so";
    }
    // With program directory /opt/app, "Sub\X.DLL" gives /opt/app/Sub/libx.so: the file name is
    // lowered, the folder keeps its case. A bare name has an empty folder and lands in the program
    // directory itself.
    fs::path folder = given.parent_path();
    fs::path full = folder.is_absolute() ? folder : dir / folder;
    full = fs::weakly_canonical(full, ec);
    if (ec || !inside(dir, full))
        return {};
    return (full / base).string();
}

namespace
{
LibHandle open_library(const std::string& path)
{
    // RTLD_NOW makes an unresolved function fail here instead of at its first call, and RTLD_LOCAL
    // keeps the library's symbols from serving later loads.
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
    {
        const char* e = ::dlerror();
        t_error = e ? e : ("cannot load " + path);
    }
    return h;
}

// the library when this process holds it already; it is not loaded for the question
LibHandle already_loaded(const std::string& path)
{
    // The handle returned is borrowed: it stays good only while some earlier load holds its
    // reference, so the caller must not free it on the strength of this call.
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (h)
        ::dlclose(h); // the reference the question took
    return h;
}
} // namespace

LibHandle load_library(const std::string& windows_name)
{
    std::string path = library_path(windows_name);
    if (path.empty())
    {
        t_error = "refused library name \"" + windows_name + "\" (outside the program directory)";
        return nullptr;
    }
    return open_library(path);
}

LibHandle loaded_library(const std::string& windows_name)
{
    std::string path = library_path(windows_name);
    if (path.empty())
        return nullptr;
    return already_loaded(path);
}

LibHandle load_library_file(const std::string& absolute_path)
{
    if (absolute_path.empty() || absolute_path[0] != '/')
    {
        t_error = "refused library path \"" + absolute_path + "\" (not a full path)";
        return nullptr;
    }
    return open_library(absolute_path);
}

LibHandle loaded_library_file(const std::string& absolute_path)
{
    if (absolute_path.empty() || absolute_path[0] != '/')
        return nullptr;
    return already_loaded(absolute_path);
}

void* library_symbol(LibHandle lib, const char* name)
{
    if (!lib || !name)
    {
        t_error = "no library or no symbol name";
        return nullptr;
    }
    ::dlerror();
    // Any older message was cleared just before, so text read after a null result belongs to this
    // lookup.
    void* p = ::dlsym(lib, name);
    if (!p)
    {
        const char* e = ::dlerror();
        t_error = e ? e : (std::string("no symbol ") + name);
    }
    return p;
}

bool free_library(LibHandle lib)
{
    if (!lib)
        return false;
    // dlclose gives back one reference; the library stays loaded while others remain.
    if (::dlclose(lib) != 0)
    {
        const char* e = ::dlerror();
        t_error = e ? e : "cannot free library";
        return false;
    }
    return true;
}

std::string last_library_error()
{
    return t_error;
}

} // namespace pf
