// File and text helpers of the compiler: whole-file reads, replace-by-rename writes, paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xlate
{

std::optional<std::string> readFile(const std::string& path);

// Writes to a temporary file beside path and renames it over path; the old file stays when
// anything fails, and no temporary file is left behind.
bool writeFileReplacing(const std::string& path, std::string_view data);

bool isRegularFile(const std::string& path);
void removeFile(const std::string& path);

// Folder of a path including its trailing '/', or "" for a bare name.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// Every CR LF becomes one LF.
std::string toLf(std::string_view text);

// Lines separated by LF; a final LF does not start another line. CRs at line ends are dropped.
std::vector<std::string> splitLines(std::string_view text);

std::string_view trimBlanks(std::string_view s);

// Text saved or pasted from UTF-8 editors may start with a byte-order mark; it is no part of the
// first line.
std::string_view withoutByteOrderMark(std::string_view text);
bool endsWithNoCase(std::string_view s, std::string_view tail);

} // namespace xlate
