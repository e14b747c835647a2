// Settings and project files are profiles: whatever a profile reads, it must write back in a form
// that reads to the same sections, keys and values.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gw/gwgeom.h"
#include "gw/gwprofile.h"

namespace
{
struct Entry
{
    std::string section, key, value;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> contents(GwProfile& p)
{
    std::vector<Entry> all;
    for (int s = 0; s < p.section_count(); ++s)
    {
        const GwString name = p.section_name(s);
        if (!p.set_section(name.c_str()))
            continue;
        for (int k = 0; k < p.value_count(); ++k)
        {
            const GwProfileValue v = p.value_at(k);
            GwRectangle r;
            (void)v.to_rectangle(r);
            (void)v.to_int();
            all.push_back({name.c_str(), p.key(k).c_str(), v.string().c_str()});
        }
    }
    return all;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string in = fuzz::put("in.ini", data, size);
    GwProfile p;
    if (!p.load(in.c_str()))
        return 0;
    const std::vector<Entry> first = contents(p);
    const std::string out = fuzz::scratch() + "/out.ini";
    if (!p.save(out.c_str()))
        std::abort();
    GwProfile again;
    if (!again.load(out.c_str()) || contents(again) != first)
        std::abort();
    return 0;
}
