// A position list of the project open in its window inside a main frame, with two rows the teach
// tests work on: HOME (1, 2, -, -, "start") and PICK (10, 20, 30, -). The project's boxes are
// answered OK while it is open.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HAUPTFST/services/prjdienste.h"

class GwCore;
class PDCcKPositionsListeQMC400;
class PCcVKPositionsListeQMC400;

namespace commtest
{
class OpenPositionList
{
public:
    // The list file in a fresh folder of this name under the temporary directory.
    void Open(const std::string& folder);
    void Close();

    GwCore* frame = nullptr;
    PDCcKPositionsListeQMC400* list = nullptr;
    PCcVKPositionsListeQMC400* window = nullptr;

private:
    PPrjDienste m_saved;
    std::filesystem::path m_dir;
    GwCore* m_mdi = nullptr;
};
} // namespace commtest
