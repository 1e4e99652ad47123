#pragma once
// Non-uniform rational B-spline curves on a clamped knot vector: C(t) = sum N_i(t) w_i P_i / sum N_i(t) w_i.
// Instantiated for 2 and 3 dimensions over double.
#include "platform/mathkit/BasisFunction.h"
#include "platform/mathkit/ParametricCurve.h"

#include <vector>

namespace mathkit
{

template <int N, typename Real> class NURBSCurve : public ParametricCurve<N, Real>
{
public:
    // input.numControls control points and weights are copied; weights == nullptr gives weight 1 everywhere
    // (a polynomial B-spline). Throws std::invalid_argument for a basis that BasisFunction refuses, for
    // controls == nullptr, or for a weight that is not positive and finite (the curve would have poles).
    // The parameter runs over the knot range; the segments are the spans between distinct knots.
    NURBSCurve(BasisFunctionInput<Real> const& input, Vector<N, Real> const* controls, Real const* weights);

    void Evaluate(Real t, unsigned int order, Vector<N, Real>* jet) const override;

    BasisFunction<Real> const& GetBasisFunction() const { return m_basis; }
    int GetNumControls() const { return m_basis.GetNumControls(); }
    int GetDegree() const { return m_basis.GetDegree(); }
    std::vector<Vector<N, Real>> const& GetControls() const { return m_controls; }
    std::vector<Real> const& GetWeights() const { return m_weights; }
    Vector<N, Real> const& GetControl(int i) const { return m_controls[static_cast<std::size_t>(i)]; }
    Real GetWeight(int i) const { return m_weights[static_cast<std::size_t>(i)]; }

private:
    BasisFunction<Real> m_basis;
    std::vector<Vector<N, Real>> m_controls;
    std::vector<Real> m_weights;
};

extern template class NURBSCurve<2, double>;
extern template class NURBSCurve<3, double>;

} // namespace mathkit
