// The compiler list: its header (axis travels, I/O masks) and the items to compile.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xlate
{

struct CompileItem
{
    std::string program;   // empty: compile the position list itself
    std::string positions; // the project's position list, or empty
};

struct CompileList
{
    std::optional<std::array<double, 4>> travel;
    std::optional<std::array<uint32_t, 14>> inputMasks, outputMasks;
    std::vector<CompileItem> items;
};

CompileList parseCompileList(std::string_view text);

// The program number a file name stands for ("prog_05.din", "5.tmp"), or -1.
int programNumberFromName(const std::string& path);

} // namespace xlate
