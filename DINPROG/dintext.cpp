/*
 * Reads and writes whole text files, converting the line ends on the way, and takes paths apart.
 * Reading replaces the caller's text only once the file was read completely; writing builds the
 * full disk text before it is handed to write_file_atomic.
 */
#include "DINPROG/dintext.h"

#include "platform/program.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

bool DinReadTextFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return false;
    const std::string raw = ss.str();
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        // Only a CR directly before an LF is dropped; a lone CR stays in the text.
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        out += raw[i];
    }
    DinDropByteOrderMark(out);
    text.swap(out);
    return true;
}

void DinDropByteOrderMark(std::string& text)
{
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
}

bool DinWriteTextFile(const std::string& path, const std::string& text)
{
    if (path.empty())
        return false;
    std::string disk;
    disk.reserve(text.size() + text.size() / 16 + 2);
    for (char c : text)
    {
        // Each LF gets a CR, so text must hold bare LF line ends: a CR LF would become CR CR LF.
        if (c == '\n')
            disk += '\r';
        disk += c;
    }
    return pf::write_file_atomic(path, disk);
}

bool DinFileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DinDirectoryOf(const std::string& path)
{
    // Both slashes separate; a bare name gives an empty folder.
    std::size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string DinFileNameOf(const std::string& path)
{
    std::size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}
