/*
 * Converts between double and the controller's 32-bit float word, whose negative numbers are
 * stored in two's-complement style.
 */
#include "sim/cfloat.h"

#include <cmath>
#include <cstring>

namespace sim
{

double cfloat_to_double(std::uint32_t w)
{
    if (w == 0x80000000u)
        return 0.0;
    const int e = static_cast<std::int8_t>(w >> 24);
    const double f = static_cast<double>(w & 0x7FFFFF) / 8388608.0;
    const double scale = std::ldexp(1.0, e);
    return (w & 0x800000u) ? -(2.0 - f) * scale : (1.0 + f) * scale;
}

std::uint32_t double_to_cfloat(double x)
{
    const float v = static_cast<float>(x);
    // Infinity and NaN, which the format lacks, become zero.
    if (v == 0.0f || !std::isfinite(v))
        return 0x80000000u;
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    std::uint32_t f = b & 0x7FFFFF;
    int e = static_cast<int>((b & 0x7F800000u) >> 23) - 127;
    // Values the format cannot hold are clamped to its range instead of wrapping the exponent.
    if (e < -127)
        return 0x80000000u;
    if (e > 126)
    {
        e = 126;
        f = 0x7FFFFF;
    }
    // A negative mantissa counts back from 2, so -1.0 is held as exponent -1 with fraction 0:
    // 0xFF800000, read back as -(2.0 - 0) * 0.5.
    if (f == 0 && v < 0)
        --e;
    std::uint32_t r = static_cast<std::uint32_t>(e & 0xFF) << 24;
    if (v < 0)
    {
        r |= 0x800000u;
        f = 0x800000u - f;
    }
    return r | f;
}

} // namespace sim
