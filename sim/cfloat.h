// The controller's 32-bit floating-point word: exponent (two's complement) in bits 31..24,
// sign in bit 23, 23-bit fraction. 0x80000000 is zero, 0 is 1.0.
#pragma once

#include <cstdint>

namespace sim
{

double cfloat_to_double(std::uint32_t w);
std::uint32_t double_to_cfloat(double x);

} // namespace sim
