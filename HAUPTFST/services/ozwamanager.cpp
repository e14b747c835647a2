/*
 * Turns tree type codes into the kind numbers of the clipboard and back, and carries an object's
 * text in a marked block. Copy builds the block; Paste fetches it and lets Parse check marker and
 * number before the text is handed out. Both directions read one table, so a type without a row
 * there can be neither copied nor pasted.
 */
#include "HAUPTFST/services/ozwamanager.h"

#include "gw/gwconv.h"
#include "platform/ui.h"

namespace
{
const struct
{
    int kind, type;
} kKinds[] = {{1000, 3505}, {1001, 3507}, {1002, 3508}, {1003, 3509},
              {1004, 3510}, {1005, 3511}, {1006, 3512}, {1007, 3503}};
const char kMarker[] = "%KORVAN%";
} // namespace

int OZWATamsioManager::TypeFromCode(int kind)
{
    for (const auto& k : kKinds)
        if (k.kind == kind)
            return k.type;
    return -1;
}

int OZWATamsioManager::CodeFromType(int type)
{
    for (const auto& k : kKinds)
        if (k.type == type)
            return k.kind;
    return -1;
}

int OZWAManager::Copy(int type, GwString text)
{
    int kind = CodeFromType(type);
    if (kind == -1)
        return 0;
    std::string block = std::string(kMarker) + "\n" + std::to_string(kind) + "\n" + text.str();
    // a clipboard held by another program stores nothing; the copy still counts as done
    pf::clipboard_set(kFormat, block);
    return 1;
}

int OZWAManager::Paste(int* type, GwString& text)
{
    auto got = pf::clipboard_get(kFormat);
    // Both results are cleared before the first exit, so a failed paste leaves type 0 and an empty
    // text.
    if (type)
        *type = 0;
    text = "";
    if (!got)
        return 0;
    GwString block(*got);
    int t = 0;
    GwString rest;
    if (!block.is_empty() && block.contains(kMarker) && Parse(block, &t, rest))
    {
        if (type)
            *type = t;
        text = rest;
        return 1;
    }
    return 0;
}

int OZWAManager::Parse(GwString block, int* type, GwString& text)
{
    const std::string& s = block.str();
    std::size_t lf1 = s.find('\n');
    if (lf1 == std::string::npos || s.substr(0, lf1) != kMarker)
        return 0;
    std::size_t lf2 = s.find('\n', lf1 + 1);
    if (lf2 == std::string::npos)
        return 0;
    // A block copied from type 3508 carries "1002", which becomes 3508 again here.
    int t = TypeFromCode(GwAtoi(s.substr(lf1 + 1, lf2 - lf1 - 1).c_str()));
    if (t == -1)
        return 0;
    if (type)
        *type = t;
    // Line feeds inside the object's text survive, since only the first two separate fields.
    text = GwString(s.substr(lf2 + 1));
    return 1;
}
