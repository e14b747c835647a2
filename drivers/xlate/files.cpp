/*
 * Reads and replaces whole files and supplies the path and text helpers used around them. File
 * system queries take an error_code, so their failures come back as a false or empty result rather
 * than as exceptions. Paths are cut at '/' only. The trimming helpers return views into the
 * caller's text, which must outlive them, while splitLines and toLf return copies.
 */
#include "files.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace xlate
{
namespace fs = std::filesystem;

std::optional<std::string> readFile(const std::string& path)
{
    std::error_code ec;
    // Only regular files are read, so a folder gives nullopt. An empty file is a success and gives
    // an empty string.
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return data;
}

namespace
{
std::string uniqueSuffix()
{
    // The counter is shared by all threads and separates names made within one process; the random
    // part makes a clash with another process unlikely.
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 rng{
        std::random_device{}() ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return ".~" + std::to_string(rng() % 1000000007u) + "." + std::to_string(counter++);
}
} // namespace

bool writeFileReplacing(const std::string& path, std::string_view data)
{
    std::error_code ec;
    std::string tmp;
    // An empty tmp after the loop means that all eight names were taken.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        tmp = path + uniqueSuffix();
        if (!fs::exists(tmp, ec))
            break;
        tmp.clear();
    }
    if (tmp.empty())
        return false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Closing flushes the buffer, so a write error that shows up only then is still seen by
        // the test below.
        out.close();
        if (!out)
        {
            fs::remove(tmp, ec);
            return false;
        }
    }
    // file_size must run before ec is read, and the left operand of || guarantees that.
    if (fs::file_size(tmp, ec) != data.size() || ec)
    {
        fs::remove(tmp, ec);
        return false;
    }
    // The rename comes last, after the size check, so path never receives a partly written file.
    fs::rename(tmp, path, ec);
    if (ec)
    {
        std::error_code ignore;
        fs::remove(tmp, ignore);
        return false;
    }
    return true;
}

bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

void removeFile(const std::string& path)
{
    std::error_code ec;
    // A file that does not exist is no error here, and a failed removal is not reported.
    fs::remove(path, ec);
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // The slash stays with the folder, so folderOf and fileNameOf joined give the path back:
    // "a/b.din" is "a/" and "b.din".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string toLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Only a CR directly before an LF is skipped; a lone CR stays in the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // Stepping past the LF keeps empty lines in the middle: "a", LF, LF, "b" gives three
        // lines. Empty text gives none.
        start = end + 1;
    }
    return lines;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string_view withoutByteOrderMark(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

bool endsWithNoCase(std::string_view s, std::string_view tail)
{
    // Without this test the subtraction below would wrap around for a short s.
    if (s.size() < tail.size())
        return false;
    s = s.substr(s.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i)
    {
        char a = s[i], b = tail[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace xlate
