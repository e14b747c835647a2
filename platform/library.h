// Libraries loaded at run time by their Windows names.
//
// "LNKDRV32.DLL" is looked for as "<program dir>/liblnkdrv32.so": the base name
// in lower case, "lib" in front, ".so" for ".dll" (a name without extension
// gets ".so" too; a name that already ends in ".so" is taken as it is).  A name
// with a folder part must lie inside the program directory (relative names are
// taken from there); anything outside it, climbing out with "..", or a
// drive-letter path, is refused.
#pragma once

#include <string>

namespace pf
{

using LibHandle = void*;

// The file that load_library would open, or "" when the name is refused.
std::string library_path(const std::string& windows_name);

// LoadLibraryA: null on failure (see last_library_error).
LibHandle load_library(const std::string& windows_name);
// GetModuleHandleA: the handle of a library this process already loaded under
// that name, or null; it takes no reference of its own.
LibHandle loaded_library(const std::string& windows_name);
// LoadLibraryA on a full path the user named (a plug-in in the settings): that file and no other,
// never looked for along a search path. Null for a relative path or on failure.
LibHandle load_library_file(const std::string& absolute_path);
// GetModuleHandleA for such a path.
LibHandle loaded_library_file(const std::string& absolute_path);
// GetProcAddress: null when the handle is null or the symbol is missing.
void* library_symbol(LibHandle lib, const char* name);
// FreeLibrary: true when the handle was released.
bool free_library(LibHandle lib);

// The reason of the last failure of the calls above on this thread.
std::string last_library_error();

} // namespace pf
