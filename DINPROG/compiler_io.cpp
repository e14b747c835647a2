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
    for (const std::string& p : programPaths)
        s += p + "," + positionListPath + "\n";
    return s;
}

std::string ComplistPositionListText(const std::string& positionListPath)
{
    std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    return "225.00\n9999.99\n9999.99\n9999.99\n" + zeros + "\n" + zeros + "\n0\n," + positionListPath + "\n";
}

CompilerMessage ParseCompilerMessage(const std::string& lineIn, bool* ok)
{
    CompilerMessage m;
    std::string line = lineIn;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    bool good = line.size() >= 15;
    if (good)
    {
        char* end = nullptr;
        m.program = (int)std::strtol(line.substr(0, 4).c_str(), &end, 10);
        m.line = (int)std::strtol(line.substr(4, 10).c_str(), &end, 10);
        m.number = (int)std::strtol(line.substr(14).c_str(), &end, 10);
        good = line.find_first_not_of("0123456789- ") == std::string::npos;
    }
    if (ok)
        *ok = good;
    return m;
}

bool ReadCompilerMessages(const std::string& path, std::vector<CompilerMessage>& out)
{
    std::string text;
    out.clear();
    if (!DinReadTextFile(path, text))
        return false;
    std::size_t p = 0;
    while (p < text.size())
    {
        std::size_t k = text.find('\n', p);
        std::string line = text.substr(p, k == std::string::npos ? std::string::npos : k - p);
        p = k == std::string::npos ? text.size() : k + 1;
        bool ok = false;
        CompilerMessage m = ParseCompilerMessage(line, &ok);
        if (ok)
            out.push_back(m);
    }
    return true;
}

std::string ComplistInPath(const std::string& projectFolder)
{
    if (projectFolder.empty())
        return "complist.in";
    return projectFolder + (projectFolder.back() == '/' ? "" : "/") + "complist.in";
}

std::string ComplistOutPath(const std::string& listPath)
{
    return DinDirectoryOf(listPath) + "complist.out";
}
