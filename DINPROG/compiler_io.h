// What the compiler library reads and writes: the compiler input list "complist.in" in its
// program and position-list forms, and the message file "complist.out".
#pragma once

#include <string>
#include <vector>

#include "HAUPTFST/services/compiler_message.h"

struct ComplistHeader
{
    bool present = false;          // a project without hardware writes no header
    std::vector<std::string> axes; // one value per axis place (servo axes write none)
    std::string masks1, masks2;    // the two channel-mask lines
    int moduleCount = 0;
};

// The program form: header lines when present, then "path,poslist" per program.
std::string ComplistProgramText(const ComplistHeader& h, const std::vector<std::string>& programPaths,
                                const std::string& positionListPath);
// The position-list form: fixed header values and ",<list path>".
std::string ComplistPositionListText(const std::string& positionListPath);

// The folder of a path with its final '/' and the compiler list and message file beside it.
std::string ComplistInPath(const std::string& projectFolder);
std::string ComplistOutPath(const std::string& listPath);
