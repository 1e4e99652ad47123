#pragma once
// Romberg integration: trapezoid sums on 1, 2, 4, ... 2^(order-1) intervals, extrapolated by Richardson's
// rule.
#include <algorithm>
#include <array>
#include <cstddef>

namespace mathkit
{

inline constexpr int kMaxRombergOrder = 20;

// Integral of f over [a, b] with `order` rows of the Romberg table (clamped to 1 .. kMaxRombergOrder); f is
// evaluated 2^(order-1) + 1 times. Exact for polynomials of degree below 2 * order; for a smooth integrand
// the error falls like h^(2 * order). Allocation free.
template <typename Real, typename Function> Real Romberg(int order, Real a, Real b, Function const& f)
{
    order = std::clamp(order, 1, kMaxRombergOrder);
    Real const width = b - a;
    if (width == Real(0))
        return Real(0);

    // Two rows of the table are kept: the previous row and the one being built.
    std::array<Real, kMaxRombergOrder> previous{};
    std::array<Real, kMaxRombergOrder> current{};
    Real h = width;
    previous[0] = Real(0.5) * h * (f(a) + f(b));
    long long intervals = 1;
    for (int i = 1; i < order; ++i)
    {
        // Refine the trapezoid sum by the midpoints of the current intervals.
        Real sum = Real(0);
        for (long long k = 0; k < intervals; ++k)
            sum += f(a + (Real(k) + Real(0.5)) * h);
        current[0] = Real(0.5) * (previous[0] + h * sum);
        h *= Real(0.5);
        intervals *= 2;

        Real factor = Real(4);
        for (int j = 1; j <= i; ++j)
        {
            std::size_t const uj = static_cast<std::size_t>(j);
            current[uj] = current[uj - 1] + (current[uj - 1] - previous[uj - 1]) / (factor - Real(1));
            factor *= Real(4);
        }
        std::swap(previous, current);
    }
    return previous[static_cast<std::size_t>(order - 1)];
}

} // namespace mathkit
