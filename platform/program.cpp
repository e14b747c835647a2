/*
 * Supplies the program's location, safe replacement of files, serial port lists and the names of
 * users and groups. The program directory is derived from the program path, which a mutex-guarded
 * override can replace at run time. Both file writers fill a uniquely named temporary file beside
 * the target and give it the final name only after every write, the sync and the close have
 * succeeded. The detailed port list starts from the plain one and slots the stable names in beside
 * their devices. Failures come back as false, an empty string or a fallback value.
 */
#include "platform/program.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <QSerialPortInfo>

namespace fs = std::filesystem;

namespace pf
{
namespace
{

// Guards the override below, which one thread may set while another asks for the path.
std::mutex g_path_mutex;
std::string g_path_override;

std::string real_program_path()
{
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, std::size_t(n));
}

// "ttyUSB10" after "ttyUSB9": the digits compare as numbers.
bool natural_less(const std::string& a, const std::string& b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j])))
        {
            std::size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie])))
                ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je])))
                ++je;
            // For "ttyUSB9" and "ttyUSB10" the letters match one by one, then 9 is compared with
            // 10. Equal numbers move both positions past their digits and the comparison goes on.
            unsigned long long x = std::strtoull(a.substr(i, ie - i).c_str(), nullptr, 10);
            unsigned long long y = std::strtoull(b.substr(j, je - j).c_str(), nullptr, 10);
            if (x != y)
                return x < y;
            i = ie;
            j = je;
        }
        else
        {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One of the names has run out here, so the one with less left sorts first: "ttyS" comes
    // before "ttyS0".
    return a.size() - i < b.size() - j;
}

// A ttyS device node exists for every possible UART; only those with a port
// behind them (type not 0 in sysfs) are worth offering.
bool uart_present(const std::string& name)
{
    FILE* f = std::fopen(("/sys/class/tty/" + name + "/type").c_str(), "r");
    if (!f)
        return true; // no sysfs to ask: offer it
    int type = 0;
    int got = std::fscanf(f, "%d", &type);
    std::fclose(f);
    // Only a type that was read and is 0 hides the port; an unreadable value counts as present.
    return got != 1 || type != 0;
}

} // namespace

std::string program_path()
{
    {
        std::lock_guard<std::mutex> lock(g_path_mutex);
        if (!g_path_override.empty())
            return g_path_override;
    }
    // The link is read once, on the first call that finds no override, and the result is kept for
    // the life of the process, even if it is empty.
    static const std::string real = real_program_path();
    return real;
}

std::string program_dir()
{
    std::string p = program_path();
    auto slash = p.rfind('/');
    if (slash == std::string::npos)
        return {};
    // "/opt/app/prog" gives "/opt/app"; "/prog" gives "/", where cutting at the slash would leave
    // nothing.
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}

void set_program_path(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_path_mutex);
    g_path_override = path;
}

bool copy_file(const std::string& from, const std::string& to, bool fail_if_exists)
{
    if (from.empty() || to.empty())
        return false;
    struct stat src_st, dst_st;
    // stat follows symbolic links, so a link to a regular file is accepted, while directories and
    // devices are refused.
    if (::stat(from.c_str(), &src_st) != 0 || !S_ISREG(src_st.st_mode))
        return false;
    if (::stat(to.c_str(), &dst_st) == 0)
    {
        if (fail_if_exists || !S_ISREG(dst_st.st_mode))
            return false;
        // Equal device and inode mean one file reached by two names. With fail_if_exists this
        // point is not reached, so copying a file onto itself then fails.
        if (dst_st.st_dev == src_st.st_dev && dst_st.st_ino == src_st.st_ino)
            return true; // copying a file onto itself leaves it as it is
    }
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    static std::atomic<unsigned> serial{0};
    // The process id separates programs and the counter separates calls within this one. The file
    // has to sit in the target's folder because neither rename nor link works across file systems.
    std::string tmp = to + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    // O_EXCL refuses a name that is already taken instead of writing into that file. The new file
    // gets the source's permission bits, less those the umask removes.
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, src_st.st_mode & 0777);
    if (out < 0)
    {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;)
    {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        ssize_t done = 0;
        // write may accept less than it was given. If 65536 bytes were read and 40000 written, the
        // next round writes the remaining 25536.
        while (done < n)
        {
            ssize_t w = ::write(out, buf + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
            {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    // The data must be on the disk before the file gets its final name, or a crash could leave
    // that name on incomplete contents. The result of close counts too, since some file systems
    // report a write error only there.
    if (ok && ::fsync(out) != 0)
        ok = false;
    if (::close(out) != 0)
        ok = false;
    // rename would silently replace a target, so this mode uses link. On success the file briefly
    // has two names, and removing the temporary one leaves the target. If the copy itself failed,
    // this branch is skipped and the cleanup at the end removes the temporary file.
    if (ok && fail_if_exists)
    {
        // link fails when the target appeared in the meantime.
        ok = ::link(tmp.c_str(), to.c_str()) == 0;
        ::unlink(tmp.c_str());
        return ok;
    }
    if (ok && ::rename(tmp.c_str(), to.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

bool write_file_atomic(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    struct stat old_st;
    // The old file's mode is kept from here for use after the write. A path that cannot be
    // examined is treated as new.
    const bool existed = ::stat(path.c_str(), &old_st) == 0;
    if (existed && !S_ISREG(old_st.st_mode))
        return false;
    static std::atomic<unsigned> serial{0};
    const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    // A new file keeps this mode less the umask; for an existing one it is only provisional until
    // fchmod.
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size())
    {
        ssize_t w = ::write(out, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        // An error or a write of nothing ends the loop; a partial write advances done and the rest
        // follows.
        if (w <= 0)
            ok = false;
        else
            done += std::size_t(w);
    }
    // the mode before the rename: the file must never stand under its name with other rights
    if (ok && existed && ::fchmod(out, old_st.st_mode & 07777) != 0)
        ok = false;
    if (ok && ::fsync(out) != 0)
        ok = false;
    if (::close(out) != 0)
        ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
    {
        ::unlink(tmp.c_str());
        return false;
    }
    // the rename itself reaches the disk with the folder's entry
    std::size_t slash = path.find_last_of('/');
    // The folder for "a.cfg" is ".", for "/a.cfg" it is "/", and for "/etc/a.cfg" it is "/etc".
    std::string dir = slash == std::string::npos ? std::string(".")
                                                 : (slash == 0 ? std::string("/") : path.substr(0, slash));
    // Failure to open or sync the folder is not reported, because the new contents already stand
    // under the final name.
    int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0)
    {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

std::string current_directory()
{
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

bool set_current_directory(const std::string& path)
{
    // The working directory belongs to the whole process, so this changes how relative paths
    // resolve in every thread.
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

std::vector<std::string> drive_roots()
{
    std::vector<std::string> roots{"/"};
    const char* home = std::getenv("HOME");
    // An unset or empty HOME, or one equal to "/", leaves the root as the only entry.
    if (home && *home && std::string(home) != "/")
        roots.emplace_back(home);
    return roots;
}

std::vector<std::string> serial_ports()
{
    std::vector<std::string> ports;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev", ec))
    {
        std::string name = entry.path().filename().string();
        // A bare "ttyS" without a number is not a port. Numbered ttyS names must also pass
        // uart_present; USB and ACM names are taken as they are.
        bool uart = name.starts_with("ttyS") && name.size() > 4;
        if (uart ? uart_present(name) : name.starts_with("ttyUSB") || name.starts_with("ttyACM"))
            ports.push_back("/dev/" + name);
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    {
        std::string loc = info.systemLocation().toStdString();
        if (!loc.empty())
            ports.push_back(loc);
    }
    // A port found both in /dev and by Qt is in the list twice. unique drops only neighbouring
    // duplicates, so the sort must come first.
    std::sort(ports.begin(), ports.end(), natural_less);
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

std::vector<SerialPortEntry> serial_port_list(const std::string& by_id_dir)
{
    std::vector<SerialPortEntry> list;
    for (std::string& p : serial_ports())
        list.push_back({std::move(p), {}});
    std::error_code ec;
    std::vector<std::pair<std::string, std::string>> stable; // name, the device it stands for
    for (const auto& entry : fs::directory_iterator(by_id_dir, ec))
    {
        std::error_code ec2;
        // Resolves the stable name to its device, such as /dev/ttyUSB0. A link whose device is
        // gone fails here and is skipped.
        const fs::path target = fs::canonical(entry.path(), ec2);
        if (!ec2 && fs::exists(target, ec2))
            stable.emplace_back(entry.path().string(), target.string());
    }
    std::sort(stable.begin(), stable.end());
    // Only stable names get a description, so Qt is not asked again when there are none.
    QList<QSerialPortInfo> infos;
    if (!stable.empty())
        infos = QSerialPortInfo::availablePorts();
    auto description = [&](const std::string& name, const std::string& device)
    {
        for (const QSerialPortInfo& info : infos)
            if (info.systemLocation().toStdString() == device && !info.description().isEmpty())
                return info.description().toStdString();
        // What udev made the name of: "usb-" vendor_product_serial "-if00" ["-port0"].
        std::string d = fs::path(name).filename().string();
        // "usb-Maker_Cable_123-if00-port0" loses its prefix, then "-port0", then "-if00", and ends
        // as "Maker Cable 123".
        if (d.starts_with("usb-"))
            d.erase(0, 4);
        if (auto port = d.rfind("-port"); port != std::string::npos)
            d.erase(port);
        if (auto itf = d.rfind("-if"); itf != std::string::npos)
            d.erase(itf);
        std::replace(d.begin(), d.end(), '_', ' ');
        return d;
    };
    for (const auto& link : stable)
    {
        // clang of Debian 12 captures no structured binding
        const std::string& name = link.first;
        const std::string& device = link.second;
        SerialPortEntry e{name, description(name, device)};
        // beside the device it stands for, after its other stable names
        auto at = std::find_if(list.begin(), list.end(),
                               [&](const SerialPortEntry& x) { return x.path == device; });
        if (at == list.end())
        {
            list.push_back(std::move(e));
            continue;
        }
        // The stable names were sorted, and each goes behind those already placed after the
        // device, so their order holds: /dev/ttyUSB0, its first name, its second name.
        ++at;
        while (at != list.end() && at->path.starts_with(by_id_dir))
            ++at;
        list.insert(at, std::move(e));
    }
    return list;
}

std::string file_group(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    struct group gr;
    struct group* found = nullptr;
    // The name found points into this buffer, so it is copied into the returned string before the
    // buffer goes away.
    std::vector<char> buf(16384);
    // A group without an entry is reported by its number, as is one whose lookup fails.
    if (::getgrgid_r(st.st_gid, &gr, buf.data(), buf.size(), &found) != 0 || !found || !found->gr_name)
        return std::to_string(st.st_gid);
    return found->gr_name;
}

std::string user_name()
{
    struct passwd pw;
    struct passwd* found = nullptr;
    std::vector<char> buf(16384);
    // The account database is asked about the effective user first; the USER variable is only a
    // fallback.
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    const char* env = std::getenv("USER");
    return env ? env : "";
}

std::string serial_port_path(const std::string& setting)
{
    std::string s = setting;
    if (s.size() >= 4 && (s[0] == 'C' || s[0] == 'c') && (s[1] == 'O' || s[1] == 'o') &&
        (s[2] == 'M' || s[2] == 'm'))
    {
        std::size_t i = 3, end = s.size();
        if (s.back() == ':')
            --end;
        unsigned long n = 0;
        // False when nothing stands between "COM" and the colon, so "COM:" is returned unchanged.
        bool digits = i < end;
        for (std::size_t k = i; k < end; ++k)
        {
            if (!std::isdigit(static_cast<unsigned char>(s[k])))
            {
                digits = false;
                break;
            }
            n = n * 10 + unsigned(s[k] - '0');
            // Stopping above 1000 keeps a long run of digits from overflowing n.
            if (n > 1000)
            {
                digits = false;
                break;
            }
        }
        // "COM3:" becomes /dev/ttyS2. "COM0" has no counterpart and is returned unchanged.
        if (digits && n >= 1)
            return "/dev/ttyS" + std::to_string(n - 1);
    }
    return setting;
}

} // namespace pf
