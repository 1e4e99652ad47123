/*
 * Derives position, unit tangent, speed and arc length from the virtual Evaluate, so a derived
 * curve supplies only that and its segment boundaries. Arc length integrates the speed one segment
 * at a time, since the integrand is smooth only inside a segment.
 */
#include "platform/mathkit/ParametricCurve.h"

#include "platform/mathkit/Romberg.h"

#include <algorithm>
#include <utility>

namespace mathkit
{

template <int N, typename Real> Vector<N, Real> ParametricCurve<N, Real>::GetPosition(Real t) const
{
    Vector<N, Real> jet[1];
    Evaluate(t, 0, jet);
    return jet[0];
}

template <int N, typename Real> Vector<N, Real> ParametricCurve<N, Real>::GetTangent(Real t) const
{
    // Evaluate writes every order up to the one asked for, so the position needs a slot too.
    Vector<N, Real> jet[2];
    Evaluate(t, 1, jet);
    Normalize(jet[1]);
    return jet[1];
}

template <int N, typename Real> Real ParametricCurve<N, Real>::GetSpeed(Real t) const
{
    Vector<N, Real> jet[2];
    Evaluate(t, 1, jet);
    return Length(jet[1]);
}

template <int N, typename Real> Real ParametricCurve<N, Real>::GetLength(Real t0, Real t1) const
{
    t0 = ClampTime(t0);
    t1 = ClampTime(t1);
    if (t1 < t0)
        std::swap(t0, t1);
    if (!(t0 < t1))
        return Real(0);

    auto speed = [this](Real t) { return GetSpeed(t); };
    int const first = FindSegment(t0);
    int const last = FindSegment(t1);
    Real length = Real(0);
    for (int i = first; i <= last; ++i)
    {
        // With boundaries 0, 1, 2, the length from 0.5 to 1.5 is summed over [0.5, 1] and [1,
        // 1.5]. When t1 falls on an inner boundary, the last piece is empty and is skipped.
        Real const a = std::max(t0, m_times[static_cast<std::size_t>(i)]);
        Real const b = std::min(t1, m_times[static_cast<std::size_t>(i) + 1]);
        if (a < b)
            length += Romberg(m_rombergOrder, a, b, speed);
    }
    return length;
}

template <int N, typename Real> Real ParametricCurve<N, Real>::GetTotalLength() const
{
    return GetLength(GetTMin(), GetTMax());
}

template <int N, typename Real> void ParametricCurve<N, Real>::SetRombergOrder(int order)
{
    m_rombergOrder = std::clamp(order, 1, kMaxRombergOrder);
}

template <int N, typename Real> int ParametricCurve<N, Real>::FindSegment(Real t) const
{
    int const numSegments = GetNumSegments();
    // A single stored time has no inner boundaries, and the iterators below would cross.
    if (numSegments <= 1)
        return 0;
    // First boundary above t among the inner ones; the segment ends there.
    auto const begin = m_times.begin() + 1;
    // Leaving out the final boundary keeps the end parameter in the last segment. For times 0, 1,
    // 2, 3, t = 1 gives segment 1 and t = 3 gives segment 2.
    auto const end = m_times.end() - 1;
    return static_cast<int>(std::upper_bound(begin, end, t) - begin);
}

template class ParametricCurve<2, double>;
template class ParametricCurve<3, double>;

} // namespace mathkit
