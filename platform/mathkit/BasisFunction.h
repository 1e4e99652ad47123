#pragma once
// B-spline basis functions on a clamped (open) knot vector, with their derivatives.
// Instantiated for double.
#include <array>
#include <vector>

namespace mathkit
{

template <typename Real> struct UniqueKnot
{
    Real t = Real(0);
    int multiplicity = 0;
};

// What defines a basis: the number of control points, the degree and the distinct knots with multiplicities.
template <typename Real> struct BasisFunctionInput
{
    BasisFunctionInput() = default;
    // Uniform clamped knots on [0, 1]: numControls - degree + 1 distinct knots at i / (numControls - degree),
    // the ends of multiplicity degree + 1, the inner ones simple. A degree that is not below numControls is
    // lowered to numControls - 1 (the highest a curve of that many control points can have); a negative
    // degree or no control points is refused by BasisFunction.
    BasisFunctionInput(int inNumControls, int inDegree);

    int numControls = 0;
    int degree = 0;
    std::vector<UniqueKnot<Real>> uniqueKnots;
};

template <typename Real> class BasisFunction
{
public:
    // Highest supported degree; evaluation works in fixed buffers of this size.
    static constexpr int kMaxDegree = 8;
    // Highest derivative order of Evaluate.
    static constexpr int kMaxOrder = 3;

    // The values at one parameter: d[k][j] is the k-th derivative of basis function first + j, j = 0 ..
    // degree; the other functions vanish there.
    struct Values
    {
        int first = 0;
        std::array<std::array<Real, kMaxDegree + 1>, kMaxOrder + 1> d;
    };

    // Throws std::invalid_argument unless 1 <= numControls, 0 <= degree < numControls, degree <= kMaxDegree,
    // the distinct knots are finite and increasing, both end knots have multiplicity degree + 1, inner ones
    // at most degree, and the multiplicities add up to numControls + degree + 1.
    explicit BasisFunction(BasisFunctionInput<Real> const& input);

    int GetNumControls() const { return m_numControls; }
    int GetDegree() const { return m_degree; }
    Real GetMinDomain() const { return m_knots[static_cast<std::size_t>(m_degree)]; }
    Real GetMaxDomain() const { return m_knots[static_cast<std::size_t>(m_numControls)]; }
    // The full knot vector, numControls + degree + 1 values.
    std::vector<Real> const& GetKnots() const { return m_knots; }
    std::vector<UniqueKnot<Real>> const& GetUniqueKnots() const { return m_uniqueKnots; }

    // The knot span holding t: knots[s] <= t < knots[s + 1], with degree <= s < numControls (the last span
    // for t at the end). t is clamped to the domain.
    int GetSpan(Real t) const;

    // The non-zero basis functions and their derivatives up to order (at most kMaxOrder; derivatives above
    // the degree are zero) at t, clamped to the domain. Allocation free.
    void Evaluate(Real t, int order, Values& values) const;

private:
    int m_numControls = 0;
    int m_degree = 0;
    std::vector<UniqueKnot<Real>> m_uniqueKnots;
    std::vector<Real> m_knots;
};

extern template struct BasisFunctionInput<double>;
extern template class BasisFunction<double>;

} // namespace mathkit
