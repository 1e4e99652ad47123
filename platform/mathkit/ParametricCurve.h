#pragma once
// The common face of the kit's parametric curves: evaluation of position and derivatives on a parameter
// domain cut into segments (the curve is smooth inside each), and arc length by Romberg integration.
// Instantiated for 2 and 3 dimensions over double.
#include "platform/mathkit/Vector.h"

#include <utility>
#include <vector>

namespace mathkit
{

template <int N, typename Real> class ParametricCurve
{
public:
    // The highest derivative order that Evaluate computes.
    static constexpr unsigned int kMaxOrder = 3;

    virtual ~ParametricCurve() = default;

    // Position and derivatives at t: jet[0] the position, jet[k] the k-th derivative, for k = 0 .. order.
    // t outside the domain (or NaN) is clamped to it. Throws std::invalid_argument for order > kMaxOrder.
    virtual void Evaluate(Real t, unsigned int order, Vector<N, Real>* jet) const = 0;

    Real GetTMin() const { return m_times.front(); }
    Real GetTMax() const { return m_times.back(); }
    // The segment boundaries, increasing: GetNumSegments() + 1 values from GetTMin() to GetTMax().
    std::vector<Real> const& GetTimes() const { return m_times; }
    int GetNumSegments() const { return static_cast<int>(m_times.size()) - 1; }

    Vector<N, Real> GetPosition(Real t) const;
    // The unit tangent; zero where the curve does not move.
    Vector<N, Real> GetTangent(Real t) const;
    Real GetSpeed(Real t) const;

    // Arc length between two parameters (in either order, clamped to the domain), integrated segment by
    // segment.
    Real GetLength(Real t0, Real t1) const;
    // Arc length of the whole curve.
    Real GetTotalLength() const;

    // Rows of the Romberg table per segment (default 8: 129 speed evaluations a segment).
    void SetRombergOrder(int order);
    int GetRombergOrder() const { return m_rombergOrder; }

protected:
    // times: at least one value, non-decreasing (checked by the derived classes).
    explicit ParametricCurve(std::vector<Real> times) : m_times(std::move(times)) {}

    Real ClampTime(Real t) const
    {
        if (!(t > m_times.front()))
            return m_times.front();
        if (t > m_times.back())
            return m_times.back();
        return t;
    }
    // The segment holding t (already clamped): times[i] <= t < times[i + 1], the last segment for t at the
    // end.
    int FindSegment(Real t) const;

    std::vector<Real> m_times;
    int m_rombergOrder = 8;
};

extern template class ParametricCurve<2, double>;
extern template class ParametricCurve<3, double>;

} // namespace mathkit
