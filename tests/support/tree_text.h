// A kit tree as text, for comparing what a tree shows: one line per entry, "id|text", indented by
// two blanks per level (header only: the project tests use it without the support library).
#pragma once

#include <functional>
#include <string>

#include "gw/gwtree.h"

namespace tamtest
{
inline std::string TreeText(GwTree* t)
{
    std::string out;
    std::function<void(GwTreeEntry*, int)> walk = [&](GwTreeEntry* e, int depth)
    {
        out += std::string((size_t)depth * 2, ' ') + e->id().str() + "|" + e->text().str() + "\n";
        for (int i = 0; i < e->child_count(); ++i)
            walk(e->child(i), depth + 1);
    };
    for (int i = 0; i < t->top_count(); ++i)
        walk(t->top(i), 0);
    return out;
}
} // namespace tamtest
