// The DIN program compiler: program text in, object lines and messages out.
#pragma once

#include "objline.h"
#include "poslist.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace xlate
{

struct Environment
{
    // Axis travels X, Y, Z, U in millimetres, when the compiler list gave all four.
    std::optional<std::array<double, 4>> travel;
    // Input and output masks of the I/O groups, when the compiler list has its header.
    std::optional<std::array<uint32_t, 14>> inputMasks, outputMasks;

    enum class Positions
    {
        None,
        Unreadable,
        Loaded
    } positionState = Positions::None;
    const PositionList* positions = nullptr;
};

struct Diagnostic
{
    int line; // line of the program text from 1; 0 for the whole program
    int message;
};

struct CompiledProgram
{
    std::vector<Line> lines;
    std::vector<Diagnostic> diagnostics; // in line order
    int sourceLines = 0;
    bool cancelled = false;
};

// progress(lines so far, errors so far) is called after every line and once at the end; when
// it answers false the compile stops and the result is marked cancelled.
using Progress = std::function<bool(int lines, int errors)>;

CompiledProgram compileProgram(std::string_view code, const Environment& env, const Progress& progress);

} // namespace xlate
