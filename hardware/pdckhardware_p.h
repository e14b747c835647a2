// Tree helpers that every hardware source file uses.
#pragma once

#include <functional>
#include <initializer_list>

#include "gw/gwstring.h"

class GwBitmap;
class GwVwPopupMenu;
class PDCcKHardwareBasis;

namespace hwtree
{
// one bitmap object per name for the whole run
GwBitmap* sharedBitmap(const char* name);
void removeItems(GwVwPopupMenu* popup, std::initializer_list<int> ids);
// enables or disables the popup's insert submenu
void insertSubmenu(GwVwPopupMenu* popup, bool enable);
// The user's yes to deleting `what` of the item ("MX_A_015"), its entry drawn again after the box;
// without `ask` the answer is yes.
bool deleteConfirmed(PDCcKHardwareBasis& item, int ask, const GwString& what);

// A count summed over the children an item holds (empty places hold none).
template <class Items, class Count> int sumOf(const Items& items, Count count)
{
    int n = 0;
    for (auto* it : items)
        if (it)
            n += std::invoke(count, *it);
    return n;
}
} // namespace hwtree
