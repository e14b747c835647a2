// Compiled program objects as the controller stores them and the tool's object files hold them:
// lines of five words, each word four bytes with the low byte first (docs/object-format.md).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tamtest
{
inline std::vector<std::uint8_t> ObjectBytes(std::initializer_list<std::uint32_t> words)
{
    std::vector<std::uint8_t> b;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    return b;
}

// `lines` motion lines (G01 X to 0, 10, 20 ...) and a closing M30.
inline std::vector<std::uint8_t> MakeProgramObject(int lines)
{
    std::vector<std::uint8_t> b;
    for (int i = 0; i < lines; ++i)
    {
        const auto line =
            ObjectBytes({0x01u | (1u << 8) | (1u << 24), static_cast<std::uint32_t>(i * 10), 0, 0, 0});
        b.insert(b.end(), line.begin(), line.end());
    }
    const auto end = ObjectBytes({0x12, 0, 0, 0, 0});
    b.insert(b.end(), end.begin(), end.end());
    return b;
}
} // namespace tamtest
