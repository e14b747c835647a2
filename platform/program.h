// The program's own file and directory, and file helpers of the Windows API.
#pragma once

#include <string>
#include <vector>

namespace pf
{

// The executable's full path (from /proc/self/exe) and its directory without
// a trailing '/'.  Both are "" when the path cannot be found.
std::string program_path();
std::string program_dir();
// Replaces the executable's path (tests point the program directory at a
// scratch folder); an empty path goes back to the real one.
void set_program_path(const std::string& path);

// CopyFileA: copies through a temporary file beside the target and renames
// it, so the target is never left half written.  With fail_if_exists an
// existing target is kept and the copy fails.
bool copy_file(const std::string& from, const std::string& to, bool fail_if_exists = false);

// Writes `bytes` to a temporary file beside `path`, syncs it to the disk and renames it over
// `path`: the old file stays whole until the new one is complete, and a file that existed keeps
// its permissions (a new one gets those the umask leaves). Nothing is left behind on failure.
bool write_file_atomic(const std::string& path, const std::string& bytes);

// GetCurrentDirectoryA / SetCurrentDirectoryA.
std::string current_directory();
bool set_current_directory(const std::string& path);

// What stands in for the drive letters: the file-system root and the home
// folder, when there is one.
std::vector<std::string> drive_roots();

// The serial ports of the machine (/dev/ttyS* with a UART behind it,
// /dev/ttyUSB*, /dev/ttyACM* and what Qt's port list adds), sorted by name
// with numbers in numeric order.
std::vector<std::string> serial_ports();

// A port as the port list offers it: its path and, for a stable name, the adapter's description
// (its product name as the system knows it, else vendor, product and serial number from the name).
struct SerialPortEntry
{
    std::string path;
    std::string description;
};
// serial_ports(), each followed by the stable names in by_id_dir that stand for it (udev's
// /dev/serial/by-id names a USB adapter by vendor, product and serial number, so the name survives
// a replug that gives the adapter another ttyUSB number). A stable name whose device is gone is
// left out; one for a device serial_ports() does not list comes at the end.
std::vector<SerialPortEntry> serial_port_list(const std::string& by_id_dir = "/dev/serial/by-id");
// The name of the group that owns the file at path; "" when it cannot be told.
std::string file_group(const std::string& path);
// The login name of the user the program runs as; "" when unknown.
std::string user_name();
// A port setting as a device path: "COMn:" (or "COMn") reads as
// "/dev/ttyS<n-1>"; anything else is returned unchanged.
std::string serial_port_path(const std::string& setting);

} // namespace pf
