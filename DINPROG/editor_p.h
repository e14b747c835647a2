// What the editor's source files share and nobody else needs.
#pragma once

inline constexpr const char* kDinMenu = "SU_BEARBEITEN_DIN_EDITOR";
