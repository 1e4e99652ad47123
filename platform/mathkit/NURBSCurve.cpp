/*
 * Evaluates a rational B-spline curve and its derivatives by working on the weighted control
 * points and the weights separately, then dividing. The constructor builds the basis, takes the
 * segment boundaries from its distinct knots, and copies and checks controls and weights. Evaluate
 * relies on those checks and repeats none of them.
 */
#include "platform/mathkit/NURBSCurve.h"

#include <cmath>
#include <stdexcept>

namespace mathkit
{
namespace
{

template <typename Real> std::vector<Real> DistinctKnots(BasisFunction<Real> const& basis)
{
    std::vector<Real> times;
    times.reserve(basis.GetUniqueKnots().size());
    for (auto const& knot : basis.GetUniqueKnots())
        times.push_back(knot.t);
    return times;
}

} // namespace

template <int N, typename Real>
NURBSCurve<N, Real>::NURBSCurve(BasisFunctionInput<Real> const& input, Vector<N, Real> const* controls,
                                Real const* weights)
    : ParametricCurve<N, Real>({Real(0)}), m_basis(input)
{
    // The base class is constructed before m_basis exists, so it starts with a placeholder time
    // that is replaced here once the knots are known.
    this->m_times = DistinctKnots(m_basis);
    if (controls == nullptr)
        throw std::invalid_argument("NURBS curve: no control points given");
    std::size_t const count = static_cast<std::size_t>(m_basis.GetNumControls());
    // The length comes from the basis, not from the caller's arrays, so both arrays must hold at
    // least that many elements.
    m_controls.assign(controls, controls + count);
    if (weights == nullptr)
    {
        m_weights.assign(count, Real(1));
        return;
    }
    m_weights.assign(weights, weights + count);
    for (Real w : m_weights)
    {
        // Written as a negated comparison so that NaN is refused too; isfinite then catches
        // infinity.
        if (!(w > Real(0)) || !std::isfinite(w))
            throw std::invalid_argument("NURBS curve: weights must be positive and finite");
    }
}

template <int N, typename Real>
void NURBSCurve<N, Real>::Evaluate(Real t, unsigned int order, Vector<N, Real>* jet) const
{
    if (order > ParametricCurve<N, Real>::kMaxOrder)
        throw std::invalid_argument("NURBS curve: derivative order above 3");

    typename BasisFunction<Real>::Values basis;
    m_basis.Evaluate(this->ClampTime(t), static_cast<int>(order), basis);

    // Derivatives of the weighted numerator A and of the denominator w.
    int const degree = m_basis.GetDegree();
    std::array<Vector<N, Real>, ParametricCurve<N, Real>::kMaxOrder + 1> numerator{};
    std::array<Real, ParametricCurve<N, Real>::kMaxOrder + 1> denominator{};
    for (unsigned int k = 0; k <= order; ++k)
    {
        auto const& row = basis.d[k];
        for (int j = 0; j <= degree; ++j)
        {
            // Only degree + 1 basis functions are read per parameter, so row index j is offset by
            // basis.first to reach the matching control and weight.
            std::size_t const i = static_cast<std::size_t>(basis.first + j);
            Real const nw = row[static_cast<std::size_t>(j)] * m_weights[i];
            denominator[k] += nw;
            numerator[k] += nw * m_controls[i];
        }
    }

    // Leibniz rule on A = w C: C^(k) = (A^(k) - sum_{i=1..k} binom(k, i) w^(i) C^(k-i)) / w.
    static constexpr Real binomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    Real const invW = Real(1) / denominator[0];
    // Orders must be computed upwards, as each one reads the finished lower entries of jet. For k
    // = 2 this is jet[2] = (A'' - 2 w' jet[1] - w'' jet[0]) / w. The caller's array needs order +
    // 1 elements.
    for (unsigned int k = 0; k <= order; ++k)
    {
        Vector<N, Real> value = numerator[k];
        for (unsigned int i = 1; i <= k; ++i)
            value -= (binomial[k][i] * denominator[i]) * jet[k - i];
        jet[k] = value * invW;
    }
}

template class NURBSCurve<2, double>;
template class NURBSCurve<3, double>;

} // namespace mathkit
