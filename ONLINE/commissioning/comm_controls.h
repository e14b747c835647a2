// The commissioning windows find their controls by name, each into its member.
#pragma once

#include <initializer_list>
#include <utility>

#include "gw/gwcore.h"

// Controls of a window and the members they go into.
using NamedControls = std::initializer_list<std::pair<GwCore**, const char*>>;

// Each named control below `window` into its member (null where there is none); false when one
// is missing.
inline bool LookUpControls(GwCore* window, NamedControls controls)
{
    bool all = true;
    for (auto [field, name] : controls)
    {
        *field = window ? window->child(name) : nullptr;
        all = all && *field != nullptr;
    }
    return all;
}
