// Description files (".cgw"): the resource manager's loader, then what it builds in each language.
#include <string>

#include "fuzz_support.h"
#include "gw/gwrcmgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::start_kit();
    const std::string path = fuzz::put("in.cgw", data, size);
    GwRcMgr mgr;
    if (!mgr.use(path.c_str()))
    {
        (void)mgr.last_error();
        return 0;
    }
    for (int lang : {1, 49, 0})
    {
        mgr.set_language(lang);
        // build what a window would build from it; message boxes are shown, not built
        int built = 0;
        for (const std::string& name : mgr.resource_names())
        {
            const std::string kind = mgr.resource_kind(name.c_str());
            if (kind == "msgbox" || kind == "bitmap" || ++built > 8)
                continue;
            (void)mgr.control_names(name.c_str());
            mgr.free(mgr.load(nullptr, name.c_str(), 0));
        }
    }
    return 0;
}
