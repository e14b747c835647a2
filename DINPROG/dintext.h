// Text files of the programs and the position list: CR LF on disk, LF in memory, and every
// write goes through a temporary file beside the target that is renamed over it.
#pragma once

#include <string>

// Reads the whole file; CR LF becomes LF (a lone LF is taken as it is). False when it does not open.
bool DinReadTextFile(const std::string& path, std::string& text);
// A UTF-8 byte-order mark at the start of text (from files or text pasted out of other editors)
// is dropped: it is not part of the first line. Reading a file does this too.
void DinDropByteOrderMark(std::string& text);
// Writes text (LF line ends) with CR LF line ends. The old file stays when anything fails.
bool DinWriteTextFile(const std::string& path, const std::string& text);
bool DinFileExists(const std::string& path);
// Folder of a path with its final '/', and the name with its extension.
std::string DinDirectoryOf(const std::string& path);
std::string DinFileNameOf(const std::string& path);
