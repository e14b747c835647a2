// Tree helpers that every hardware source file uses.
#pragma once

#include <initializer_list>

class GwBitmap;
class GwVwPopupMenu;

namespace hwtree
{
// one bitmap object per name for the whole run
GwBitmap* sharedBitmap(const char* name);
void removeItems(GwVwPopupMenu* popup, std::initializer_list<int> ids);
// enables or disables the popup's insert submenu
void insertSubmenu(GwVwPopupMenu* popup, bool enable);
} // namespace hwtree
