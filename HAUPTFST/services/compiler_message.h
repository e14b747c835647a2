// One message of the compiler library's message file: program, line and message number.
#pragma once

#include <string>
#include <vector>

struct CompilerMessage
{
    int program = -1;
    int line = 0;
    int number = 0;
};

// Reads "complist.out" (16 characters a line: program, line, message number); false when the
// file does not open. Lines that do not fit the form are skipped.
bool ReadCompilerMessages(const std::string& path, std::vector<CompilerMessage>& out);
CompilerMessage ParseCompilerMessage(const std::string& line, bool* ok = nullptr);
