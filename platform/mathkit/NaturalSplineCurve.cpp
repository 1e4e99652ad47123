/*
 * Turns points and times into one cubic per segment by solving for the second derivatives at the
 * points, then evaluates those cubics. Both constructors go through Build, which fills the base
 * class's times and the coefficients together so that segment i of one matches entry i of the
 * other. Evaluate depends on that match: it clamps the parameter, finds the segment and works in
 * the offset from its start.
 */
#include "platform/mathkit/NaturalSplineCurve.h"

#include <cmath>
#include <stdexcept>

namespace mathkit
{

template <int N, typename Real>
NaturalSplineCurve<N, Real>::NaturalSplineCurve(int numPoints, Vector<N, Real> const* points,
                                                Real const* times)
    : ParametricCurve<N, Real>({Real(0)})
{
    // A default EndCondition has clamped false, which selects the free ends.
    Build(numPoints, points, times, EndCondition{});
}

template <int N, typename Real>
NaturalSplineCurve<N, Real>::NaturalSplineCurve(int numPoints, Vector<N, Real> const* points,
                                                Real const* times, Vector<N, Real> const& derivative0,
                                                Vector<N, Real> const& derivative1)
    : ParametricCurve<N, Real>({Real(0)})
{
    Build(numPoints, points, times, EndCondition{true, derivative0, derivative1});
}

template <int N, typename Real>
void NaturalSplineCurve<N, Real>::Build(int numPoints, Vector<N, Real> const* points, Real const* times,
                                        EndCondition const& ends)
{
    if (numPoints < 1 || points == nullptr || times == nullptr)
        throw std::invalid_argument("natural spline: no points");
    for (int i = 0; i < numPoints; ++i)
    {
        // Equal neighbours pass this test and are merged below; only a decrease or a non-finite
        // time is refused.
        if (!std::isfinite(times[i]) || (i > 0 && times[i] < times[i - 1]))
            throw std::invalid_argument("natural spline: times are not finite and non-decreasing");
    }

    // Distinct times only: a repeated time would make a segment of zero width.
    std::vector<Real>& t = this->m_times;
    std::vector<Vector<N, Real>> y;
    t.clear();
    t.reserve(static_cast<std::size_t>(numPoints));
    y.reserve(static_cast<std::size_t>(numPoints));
    for (int i = 0; i < numPoints; ++i)
    {
        // The first point of a repeated time is kept. Times 0, 1, 1, 2 keep points 0, 1 and 3, so
        // every h below is positive and can be divided by.
        if (i == 0 || times[i] > t.back())
        {
            t.push_back(times[i]);
            y.push_back(points[i]);
        }
    }

    std::size_t const n = t.size();
    m_coefficients.clear();
    if (n == 1)
    {
        // A single point: one empty segment holding the constant.
        m_coefficients.push_back({y[0], Vector<N, Real>(), Vector<N, Real>(), Vector<N, Real>()});
        return;
    }

    // Second derivatives M_i at the points from the tridiagonal system
    //   h_{i-1} M_{i-1} + 2 (h_{i-1} + h_i) M_i + h_i M_{i+1} = 6 (s_i - s_{i-1}),  s_i = (y_{i+1} - y_i) /
    //   h_i,
    // closed by M = 0 at free ends, or by 2 h_0 M_0 + h_0 M_1 = 6 (s_0 - D0) and
    // h_{n-2} M_{n-2} + 2 h_{n-2} M_{n-1} = 6 (D1 - s_{n-2}) at clamped ones. The system is strictly
    // diagonally dominant, so elimination without pivoting (Thomas) is stable.
    std::vector<Real> h(n - 1);
    std::vector<Vector<N, Real>> slope(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        h[i] = t[i + 1] - t[i];
        slope[i] = (y[i + 1] - y[i]) * (Real(1) / h[i]);
    }
    // These defaults make the first and last rows read M = 0, so free ends need no further setup;
    // only clamped ends overwrite them.
    std::vector<Real> lower(n, Real(0)), diag(n, Real(1)), upper(n, Real(0));
    std::vector<Vector<N, Real>> rhs(n);
    if (ends.clamped)
    {
        diag[0] = Real(2) * h[0];
        upper[0] = h[0];
        rhs[0] = Real(6) * (slope[0] - ends.derivative0);
        lower[n - 1] = h[n - 2];
        diag[n - 1] = Real(2) * h[n - 2];
        rhs[n - 1] = Real(6) * (ends.derivative1 - slope[n - 2]);
    }
    // Inner points only; with two distinct times the loop does not run and the end rows make up
    // the whole system.
    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        lower[i] = h[i - 1];
        diag[i] = Real(2) * (h[i - 1] + h[i]);
        upper[i] = h[i];
        rhs[i] = Real(6) * (slope[i] - slope[i - 1]);
    }
    // Forward elimination: each row subtracts a multiple of the row above, whose diagonal is
    // already reduced, so the order must be ascending. The lower entries are not cleared because
    // nothing reads them again.
    for (std::size_t i = 1; i < n; ++i)
    {
        Real const factor = lower[i] / diag[i - 1];
        diag[i] -= factor * upper[i - 1];
        rhs[i] -= factor * rhs[i - 1];
    }
    std::vector<Vector<N, Real>> moment(n);
    moment[n - 1] = rhs[n - 1] * (Real(1) / diag[n - 1]);
    // The index is unsigned, so it is tested before the decrement: the body runs for n - 2 down to
    // 0 without wrapping below zero.
    for (std::size_t i = n - 1; i-- > 0;)
        moment[i] = (rhs[i] - upper[i] * moment[i + 1]) * (Real(1) / diag[i]);

    m_coefficients.resize(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        // Free ends with times 0, 1, 2 and values 0, 1, 0 give slopes 1 and -1, hence 4 M_1 = -12
        // and M_1 = -3. The first segment becomes 1.5 u - 0.5 u^3, which reaches 1 at u = 1.
        auto& c = m_coefficients[i];
        c[0] = y[i];
        c[1] = slope[i] - (h[i] / Real(6)) * (Real(2) * moment[i] + moment[i + 1]);
        c[2] = Real(0.5) * moment[i];
        c[3] = (moment[i + 1] - moment[i]) * (Real(1) / (Real(6) * h[i]));
    }
}

template <int N, typename Real>
void NaturalSplineCurve<N, Real>::Evaluate(Real t, unsigned int order, Vector<N, Real>* jet) const
{
    if (order > ParametricCurve<N, Real>::kMaxOrder)
        throw std::invalid_argument("natural spline: derivative order above 3");
    // Clamping comes first because FindSegment expects a parameter inside the domain, and it also
    // keeps the end cubics from being extrapolated.
    t = this->ClampTime(t);
    std::size_t const segment = static_cast<std::size_t>(this->FindSegment(t));
    auto const& c = m_coefficients[segment];
    Real const u = t - this->m_times[segment];
    jet[0] = c[0] + u * (c[1] + u * (c[2] + u * c[3]));
    if (order >= 1)
        jet[1] = c[1] + u * (Real(2) * c[2] + (Real(3) * u) * c[3]);
    if (order >= 2)
        jet[2] = Real(2) * c[2] + (Real(6) * u) * c[3];
    // The third derivative is constant within a segment and can jump between them; at an inner
    // boundary the value belongs to the segment that starts there.
    if (order >= 3)
        jet[3] = Real(6) * c[3];
}

template class NaturalSplineCurve<2, double>;
template class NaturalSplineCurve<3, double>;

} // namespace mathkit
