#include "HAUPTFST/services/compiler_message.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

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
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
