// The file patterns of the kit's file selectors.
#pragma once

#include <string>

// The patterns a selector offers, in Qt's form: a pattern in the system's form
// ("description|pattern|description|pattern", or a bare "*.MDA") becomes one entry per pair, each
// extension matching without regard to case.
std::string gw_file_filter(const char* pattern);

// The selector's mode (its last argument) that opens several existing files; its file() joins
// them with "|".
inline constexpr int kGwFileSelectorOpenSeveral = 2;
