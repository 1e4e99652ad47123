/*
 * Builds clamped knot vectors and evaluates the B-spline basis functions on them with their
 * derivatives. BasisFunctionInput makes uniform distinct knots with multiplicities; BasisFunction
 * checks such an input, whether made there or by hand, and expands it into the full knot vector.
 * Evaluate asks GetSpan for the knot interval holding the parameter and runs the Cox-de Boor
 * recurrence on the knots around it. The constructor's checks are what keep the buffer indices in
 * range and the divisors above zero, so they must not be loosened on their own.
 */
#include "platform/mathkit/BasisFunction.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mathkit
{

// For 6 controls and degree 3 there are 4 distinct knots, 0, 1/3, 2/3 and 1, with multiplicities
// 4, 1, 1 and 4. These add up to 10 = 6 + 3 + 1, the count BasisFunction demands.
template <typename Real>
BasisFunctionInput<Real>::BasisFunctionInput(int inNumControls, int inDegree)
    : numControls(inNumControls), degree(inDegree)
{
    if (numControls < 1 || degree < 0)
        return;
    // Lowering the degree keeps at least two distinct knots, so the denominator below is at least
    // 1. With 3 controls and degree 5 the degree becomes 2, leaving the knots 0 and 1.
    degree = std::min(degree, numControls - 1);
    int const numUnique = numControls - degree + 1;
    uniqueKnots.resize(static_cast<std::size_t>(numUnique));
    Real const denominator = static_cast<Real>(numUnique - 1);
    for (int i = 0; i < numUnique; ++i)
    {
        auto& knot = uniqueKnots[static_cast<std::size_t>(i)];
        knot.t = static_cast<Real>(i) / denominator;
        knot.multiplicity = 1;
    }
    uniqueKnots.front().t = Real(0);
    uniqueKnots.front().multiplicity = degree + 1;
    uniqueKnots.back().t = Real(1);
    uniqueKnots.back().multiplicity = degree + 1;
}

template <typename Real>
BasisFunction<Real>::BasisFunction(BasisFunctionInput<Real> const& input)
    : m_numControls(input.numControls), m_degree(input.degree), m_uniqueKnots(input.uniqueKnots)
{
    if (m_numControls < 1)
        throw std::invalid_argument("basis function: no control points");
    if (m_degree < 0 || m_degree >= m_numControls || m_degree > kMaxDegree)
        throw std::invalid_argument("basis function: degree out of range for the number of control points");
    if (m_uniqueKnots.size() < 2)
        throw std::invalid_argument("basis function: fewer than two distinct knots");

    int total = 0;
    for (std::size_t i = 0; i < m_uniqueKnots.size(); ++i)
    {
        auto const& knot = m_uniqueKnots[i];
        // The strict comparison refuses equal neighbours too; a repeated knot has to be given
        // through its multiplicity.
        if (!std::isfinite(knot.t) || (i > 0 && !(m_uniqueKnots[i - 1].t < knot.t)))
            throw std::invalid_argument("basis function: knots are not finite and increasing");
        bool const end = i == 0 || i + 1 == m_uniqueKnots.size();
        if (end ? knot.multiplicity != m_degree + 1 : (knot.multiplicity < 1 || knot.multiplicity > m_degree))
            throw std::invalid_argument("basis function: knot multiplicity does not make a clamped basis");
        total += knot.multiplicity;
    }
    if (total != m_numControls + m_degree + 1)
        throw std::invalid_argument("basis function: knot count does not match controls and degree");

    // Repeats each distinct knot by its multiplicity, so the cubic with 6 controls gets 0, 0, 0,
    // 0, 1/3, 2/3, 1, 1, 1, 1.
    m_knots.reserve(static_cast<std::size_t>(total));
    for (auto const& knot : m_uniqueKnots)
        m_knots.insert(m_knots.end(), static_cast<std::size_t>(knot.multiplicity), knot.t);
}

// In that cubic, t = 0.5 has one inner knot at or below it, giving span 3 + 1 = 4. A t equal to an
// inner knot is counted past it and past its repeats, so the span found never has zero length.
template <typename Real> int BasisFunction<Real>::GetSpan(Real t) const
{
    // Inner knots knots[degree + 1 .. numControls - 1]; the span is degree plus how many of them are <= t.
    auto const begin = m_knots.begin() + m_degree + 1;
    auto const end = m_knots.begin() + m_numControls;
    // Written as a negation so that NaN also ends up in the first span.
    if (!(t > GetMinDomain()))
        return m_degree;
    if (!(t < GetMaxDomain()))
        return m_numControls - 1;
    return m_degree + static_cast<int>(std::upper_bound(begin, end, t) - begin);
}

template <typename Real> void BasisFunction<Real>::Evaluate(Real t, int order, Values& values) const
{
    int const p = m_degree;
    order = std::clamp(order, 0, kMaxOrder);
    // NaN is replaced first because std::clamp would pass it through.
    t = std::clamp(std::isnan(t) ? GetMinDomain() : t, GetMinDomain(), GetMaxDomain());
    int const span = GetSpan(t);
    values.first = span - p;
    int const maxDerivative = std::min(order, p);
    // Clears the rows up to order, which leaves derivatives above the degree at zero. Rows beyond
    // order are not touched, so the caller must not read them.
    for (int k = 0; k <= order; ++k)
        values.d[static_cast<std::size_t>(k)].fill(Real(0));

    auto const knot = [this](int i) { return m_knots[static_cast<std::size_t>(i)]; };
    auto const u = [](int i) { return static_cast<std::size_t>(i); };
    std::array<Real, kMaxDegree + 1> left;
    std::array<Real, kMaxDegree + 1> right;

    if (maxDerivative == 0)
    {
        // Positions only, the common case: the Cox-de Boor recurrence in one row.
        auto& n = values.d[0];
        n[0] = Real(1);
        for (int j = 1; j <= p; ++j)
        {
            left[u(j)] = t - knot(span + 1 - j);
            right[u(j)] = knot(span + j) - t;
            Real saved = Real(0);
            for (int r = 0; r < j; ++r)
            {
                // The divisor is the difference of two knots that enclose the whole span, so it is
                // above zero. For degree 1 on the knots 0, 0, 1, 1, t = 0.25 gives the values 0.75
                // and 0.25.
                Real const temp = n[u(r)] / (right[u(r + 1)] + left[u(j - r)]);
                n[u(r)] = saved + right[u(r + 1)] * temp;
                saved = left[u(j - r)] * temp;
            }
            n[u(j)] = saved;
        }
        return;
    }

    // Triangle of the recurrence: ndu[j][r] (r <= j) holds the basis functions of degree j on the span,
    // ndu[r][j] (r < j) the knot differences used to form them and their derivatives.
    std::array<std::array<Real, kMaxDegree + 1>, kMaxDegree + 1> ndu;
    // As the loops index it, ndu[r][j] with r <= j is function r of degree j, and ndu[j][r] with r
    // < j is a knot difference.
    ndu[0][0] = Real(1);
    for (int j = 1; j <= p; ++j)
    {
        left[u(j)] = t - knot(span + 1 - j);
        right[u(j)] = knot(span + j) - t;
        Real saved = Real(0);
        for (int r = 0; r < j; ++r)
        {
            // Lower triangle: knot differences; upper triangle: the functions of degree j.
            ndu[u(j)][u(r)] = right[u(r + 1)] + left[u(j - r)];
            Real const temp = ndu[u(r)][u(j - 1)] / ndu[u(j)][u(r)];
            ndu[u(r)][u(j)] = saved + right[u(r + 1)] * temp;
            saved = left[u(j - r)] * temp;
        }
        ndu[u(j)][u(j)] = saved;
    }
    for (int j = 0; j <= p; ++j)
        values.d[0][u(j)] = ndu[u(j)][u(p)];

    // Derivatives from differences of the lower-degree functions, two alternating rows of coefficients.
    std::array<std::array<Real, kMaxDegree + 1>, 2> a{};
    for (int r = 0; r <= p; ++r)
    {
        int s1 = 0;
        int s2 = 1;
        // Each function starts again from the single coefficient 1; the swaps below have left the
        // previous function's values in this row.
        a[0].fill(Real(0));
        a[0][0] = Real(1);
        for (int k = 1; k <= maxDerivative; ++k)
        {
            Real d = Real(0);
            int const rk = r - k;
            int const pk = p - k;
            if (r >= k)
            {
                a[u(s2)][0] = a[u(s1)][0] / ndu[u(pk + 1)][u(rk)];
                d = a[u(s2)][0] * ndu[u(rk)][u(pk)];
            }
            // These bounds keep rk + j within 0 .. pk, the functions that exist at degree p - k.
            // For p = 3, r = 1, k = 2 they leave just j = 1.
            int const j1 = rk >= -1 ? 1 : -rk;
            int const j2 = r - 1 <= pk ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j)
            {
                a[u(s2)][u(j)] = (a[u(s1)][u(j)] - a[u(s1)][u(j - 1)]) / ndu[u(pk + 1)][u(rk + j)];
                d += a[u(s2)][u(j)] * ndu[u(rk + j)][u(pk)];
            }
            if (r <= pk)
            {
                a[u(s2)][u(k)] = -a[u(s1)][u(k - 1)] / ndu[u(pk + 1)][u(r)];
                d += a[u(s2)][u(k)] * ndu[u(r)][u(pk)];
            }
            values.d[u(k)][u(r)] = d;
            std::swap(s1, s2);
        }
    }
    // The k-th derivative carries the factor p (p - 1) ... (p - k + 1).
    Real factor = static_cast<Real>(p);
    for (int k = 1; k <= maxDerivative; ++k)
    {
        for (int j = 0; j <= p; ++j)
            values.d[u(k)][u(j)] *= factor;
        factor *= static_cast<Real>(p - k);
    }
}

// The template bodies are in this source file, so use with another Real type needs its own
// instantiation here.
template struct BasisFunctionInput<double>;
template class BasisFunction<double>;

} // namespace mathkit
