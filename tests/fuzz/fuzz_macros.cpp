// The terminal's section "MAKROS" of the settings: each value a macro text and its popup label.
// A macro read has a text without blanks, tabs or ';' and a label without blanks at either end.
#include <cstdlib>
#include <string>

#include "ONLINE/commissioning/terminal.h"
#include "fuzz_support.h"
#include "gw/gwprofile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::put("tamsio.ini", data, size);
    GwProfile profile;
    if (!profile.load(path.c_str()) || !profile.set_section("MAKROS", 0))
        return 0;
    for (int i = 0; i < profile.value_count(); ++i)
    {
        std::string text, label;
        if (!terminal::ParseMacro(profile.value_at(i).c_str(), text, label))
            continue;
        if (text.empty() || text.find_first_of("\t ;") != std::string::npos || label.empty() ||
            label.front() == ' ' || label.front() == '\t' || label.back() == ' ' || label.back() == '\t')
            std::abort();
        // the lines it sends: each up to a "^M", the rest stays in the field
        std::string rest = text;
        for (int guard = 0; !rest.empty(); ++guard)
        {
            if (guard > static_cast<int>(text.size()))
                std::abort();
            const std::size_t mark = rest.find("^M");
            rest = mark == std::string::npos ? std::string() : rest.substr(mark + 2);
        }
    }
    return 0;
}
