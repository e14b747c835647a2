// What the compiler library reads and writes: the compiler input list "complist.in" in its
// program and position-list forms, and the message file "complist.out".
#pragma once

#include <string>
#include <vector>

struct ComplistHeader
{
    bool present = false;           // a project without hardware writes no header
    std::vector<std::string> axes;  // one value per axis place (servo axes write none)
    std::string masks1, masks2;     // the two channel-mask lines
    int moduleCount = 0;
};

// The program form: header lines when present, then "path,poslist" per program.
std::string ComplistProgramText(const ComplistHeader& h, const std::vector<std::string>& programPaths,
                                const std::string& positionListPath);
// The position-list form: fixed header values and ",<list path>".
std::string ComplistPositionListText(const std::string& positionListPath);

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
// The folder of a path with its final '/' and the compiler list and message file beside it.
std::string ComplistInPath(const std::string& projectFolder);
std::string ComplistOutPath(const std::string& listPath);
