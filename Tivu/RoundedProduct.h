#pragma once
// The digits of a double from its product by a power of ten, for the writers of fixed-point texts.
#include <cstdint>

namespace tivu
{
// The whole number nearest `scaled`, a value's product by an exact power of ten rounded once, below 2^52: a
// whole number and a half is a double there and rounding keeps order, so unless the product came out a half
// exactly it lies on the same side of every half as the exact product, and its nearest whole number is the
// exact product's. False for a half, which the exact product alone settles.
inline bool NearestWholeOfProduct(double scaled, uint64_t& whole)
{
    uint64_t const below = static_cast<uint64_t>(scaled);
    double const rest = scaled - static_cast<double>(below);
    whole = below + (rest > 0.5 ? 1 : 0);
    return rest != 0.5;
}
} // namespace tivu
