#pragma once
// The corners of a grid torus (radii 10 and 3) in single precision, as a mesh file holds them: point (i, j)
// of `around` points about the axis and `tube` about the tube, the indices taken round, so that neighbouring
// quads share their corners bit for bit.
#include <cmath>
#include <cstddef>

namespace gridtorus
{
inline void Corner(std::size_t i, std::size_t j, std::size_t around, std::size_t tube, float* out)
{
    double const u = 6.283185307179586 * static_cast<double>(i % around) / static_cast<double>(around);
    double const v = 6.283185307179586 * static_cast<double>(j % tube) / static_cast<double>(tube);
    out[0] = static_cast<float>((10.0 + 3.0 * std::cos(v)) * std::cos(u));
    out[1] = static_cast<float>((10.0 + 3.0 * std::cos(v)) * std::sin(u));
    out[2] = static_cast<float>(3.0 * std::sin(v));
}
} // namespace gridtorus
