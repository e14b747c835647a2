// The project's position list as the compiler reads it: names for position references, and
// the coordinates of the compiled list.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace xlate
{

struct Position
{
    std::string name;
    std::array<std::string, 4> coord; // X, Y, Z, U as the file holds them
};

struct PositionList
{
    std::array<Position, 100> rows;

    // Row of the name as the list editor finds it: the name as written, in capitals or in
    // small letters; the first row wins. -1 when no row has it.
    int find(std::string_view name) const;
};

enum class Coord
{
    NotSet,
    Value,
    Invalid
};

// A coordinate cell: "-", empty or 65536 is not set; otherwise a decimal number below 65536 in
// magnitude.
Coord parseCoordinate(std::string_view cell, double* value);

// Reads a ".pst" file; nothing when it cannot be read or holds no "[POSLIST]".
std::optional<PositionList> readPositionList(const std::string& path);

// The 1600 bytes of the compiled list, or nothing when a coordinate is invalid (its row, from
// 0, in *badRow).
std::optional<std::string> positionListObject(const PositionList& list, int* badRow);

} // namespace xlate
