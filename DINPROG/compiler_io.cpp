/*
 * Builds the compiler's input list as text and derives the paths of the list and the message file;
 * no file is opened here.
 */
#include "DINPROG/compiler_io.h"

#include <cstdlib>

#include "DINPROG/dintext.h"

std::string ComplistProgramText(const ComplistHeader& h, const std::vector<std::string>& programPaths,
                                const std::string& positionListPath)
{
    std::string s;
    if (h.present)
    {
        for (const std::string& a : h.axes)
            s += a + "\n";
        s += h.masks1 + "\n" + h.masks2 + "\n" + std::to_string(h.moduleCount) + "\n";
    }
    // The position list path is repeated for each program: "a.din" and "b.din" with list "p" give
    // "a.din,p" and "b.din,p".
    for (const std::string& p : programPaths)
        s += p + "," + positionListPath + "\n";
    return s;
}

std::string ComplistPositionListText(const std::string& positionListPath)
{
    std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    return "225.00\n9999.99\n9999.99\n9999.99\n" + zeros + "\n" + zeros + "\n0\n," + positionListPath + "\n";
}

std::string ComplistInPath(const std::string& projectFolder)
{
    if (projectFolder.empty())
        return "complist.in";
    // back() needs a non-empty string, which the return above ensures. "proj" and "proj/" both
    // give "proj/complist.in".
    return projectFolder + (projectFolder.back() == '/' ? "" : "/") + "complist.in";
}

std::string ComplistOutPath(const std::string& listPath)
{
    return DinDirectoryOf(listPath) + "complist.out";
}
