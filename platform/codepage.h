// Windows-1252 <-> UTF-8: the system's texts are 8-bit Windows-1252, Qt and the
// Linux file system speak UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace pf
{

// Every byte maps to one Unicode character; the five unassigned bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
std::string cp1252_to_utf8(std::string_view text);

// Characters that Windows-1252 cannot hold become '?'; malformed UTF-8 bytes
// are taken as Windows-1252 bytes, so text that was never UTF-8 survives.
std::string utf8_to_cp1252(std::string_view text);

} // namespace pf
