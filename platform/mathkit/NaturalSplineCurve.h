#pragma once
// Interpolating cubic splines, C2 through points at given parameter values: with free ends (zero second
// derivative at both ends) or clamped (first derivative given at both ends). One cubic per segment.
// Instantiated for 2 and 3 dimensions over double.
#include "platform/mathkit/ParametricCurve.h"

#include <array>
#include <vector>

namespace mathkit
{

template <int N, typename Real> class NaturalSplineCurve : public ParametricCurve<N, Real>
{
public:
    // Free ends. numPoints >= 1 points at times that are finite and non-decreasing; a point whose time
    // repeats the one before is dropped (with chord-length times it is the same point). Two distinct times
    // give the straight segment, one distinct time a curve that stays at that point. Throws
    // std::invalid_argument for no points, null arrays, or times that are not finite and non-decreasing.
    NaturalSplineCurve(int numPoints, Vector<N, Real> const* points, Real const* times);

    // Clamped: the same, with derivative0 the first derivative at the first time and derivative1 at the last.
    NaturalSplineCurve(int numPoints, Vector<N, Real> const* points, Real const* times,
                       Vector<N, Real> const& derivative0, Vector<N, Real> const& derivative1);

    void Evaluate(Real t, unsigned int order, Vector<N, Real>* jet) const override;

    // Per segment i the cubic c[0] + c[1] u + c[2] u^2 + c[3] u^3 in u = t - times[i].
    std::vector<std::array<Vector<N, Real>, 4>> const& GetCoefficients() const { return m_coefficients; }

private:
    struct EndCondition
    {
        bool clamped = false;
        Vector<N, Real> derivative0;
        Vector<N, Real> derivative1;
    };

    void Build(int numPoints, Vector<N, Real> const* points, Real const* times, EndCondition const& ends);

    std::vector<std::array<Vector<N, Real>, 4>> m_coefficients;
};

extern template class NaturalSplineCurve<2, double>;
extern template class NaturalSplineCurve<3, double>;

} // namespace mathkit
