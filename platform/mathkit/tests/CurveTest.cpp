/*
 * Checks rational B-spline curves, cubic splines and Romberg integration mostly against answers
 * known in closed form, such as circles, straight lines, cubics and a helix. The curve tests build
 * an input of control points, knots and weights, or of points and times, and then read positions
 * and derivatives back through a jet, an array whose entry k holds the k-th derivative. UnitCircle
 * and Helix return to serve the length test at the end, which goes through the interface shared by
 * the curves. Tolerances widen with the derivative order, and 0.0 is used where the result must be
 * exact. The tests share no mutable state, so they can run in any order.
 */
#include "platform/mathkit/BasisFunction.h"
#include "platform/mathkit/NURBSCurve.h"
#include "platform/mathkit/NaturalSplineCurve.h"
#include "platform/mathkit/Romberg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace
{

using mathkit::Vector3d;
using Input = mathkit::BasisFunctionInput<double>;
using Nurbs = mathkit::NURBSCurve<3, double>;
using Spline = mathkit::NaturalSplineCurve<3, double>;

double const kPi = std::numbers::pi;
// The cosine of 45 degrees. It is the middle weight that turns a quadratic over a right-angled
// corner into a circular arc, and also both coordinates of that arc's midpoint.
double const kHalfRoot2 = std::sqrt(0.5);

double Distance(Vector3d const& a, Vector3d const& b)
{
    return mathkit::Length(a - b);
}

// A tolerance of 0.0 demands equal points, and a NaN coordinate fails because its distance
// compares false. A failure is reported at the line in this helper, so the printed points are what
// identify the case.
void ExpectNear(Vector3d const& actual, Vector3d const& expected, double tol)
{
    EXPECT_LE(Distance(actual, expected), tol)
        << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") vs (" << expected[0] << ", "
        << expected[1] << ", " << expected[2] << ")";
}

// The unit circle as four rational quadratic quarter arcs on double inner knots.
Nurbs UnitCircle()
{
    Input input;
    input.numControls = 9;
    input.degree = 2;
    // The multiplicities must add up to controls + degree + 1: 3 + 2 + 2 + 2 + 3 = 12 = 9 + 2 + 1.
    // An inner knot as multiple as the degree makes the curve pass through a control point there,
    // which is where one quarter arc ends and the next begins.
    input.uniqueKnots = {{0.0, 3}, {0.25, 2}, {0.5, 2}, {0.75, 2}, {1.0, 3}};
    // Even entries lie on the circle and odd ones are corners of the surrounding square, where the
    // tangents of neighbouring even entries meet. The first point is repeated last to close the
    // curve.
    std::vector<Vector3d> const controls = {{1, 0, 0},   {1, 1, 0},  {0, 1, 0},  {-1, 1, 0}, {-1, 0, 0},
                                            {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
    std::vector<double> const weights = {1, kHalfRoot2, 1, kHalfRoot2, 1, kHalfRoot2, 1, kHalfRoot2, 1};
    return Nurbs(input, controls.data(), weights.data());
}

// A helix of radius 2 and pitch 2 pi over t in [0, 4 pi]: its length is sqrt(5) per unit of t.
class Helix : public mathkit::ParametricCurve<3, double>
{
public:
    // The three times bound two segments, so a length over the full range has to add up pieces
    // across 2 pi.
    Helix() : ParametricCurve({0.0, 2 * kPi, 4 * kPi}) {}
    // Fills the position and first derivative only; entries of a higher order are left untouched.
    // That is enough for lengths, which integrate the speed sqrt(2^2 + 1^2).
    void Evaluate(double t, unsigned int order, Vector3d* jet) const override
    {
        t = ClampTime(t);
        jet[0] = {2 * std::cos(t), 2 * std::sin(t), t};
        if (order >= 1)
            jet[1] = {-2 * std::sin(t), 2 * std::cos(t), 1};
    }
};

TEST(NURBSCurve, RationalQuarterCircleStaysOnTheUnitCircle)
{
    std::vector<Vector3d> const controls = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<double> const weights = {1, kHalfRoot2, 1};
    // Three controls at degree 2 leave no inner knot, so the arc is a single rational piece over
    // [0, 1].
    Nurbs const arc(Input(3, 2), controls.data(), weights.data());
    ASSERT_EQ(arc.GetDegree(), 2);
    for (int i = 0; i <= 100; ++i)
    {
        // A jet needs one entry more than the order asked for, since entry 0 is the position.
        Vector3d jet[3];
        arc.Evaluate(i / 100.0, 2, jet);
        EXPECT_NEAR(mathkit::Length(jet[0]), 1.0, 1e-15);
        // On a circle the velocity is perpendicular to the radius, and d/dt |C|^2 / 2 = 0 gives
        // C . C'' = -|C'|^2.
        EXPECT_NEAR(mathkit::Dot(jet[0], jet[1]), 0.0, 1e-14);
        EXPECT_NEAR(mathkit::Dot(jet[0], jet[2]), -mathkit::Dot(jet[1], jet[1]), 1e-13);
    }
    // At t = 0.5 the basis is 1/4, 1/2, 1/4. With the weights, x = (0.25 + 0.3536) / (0.25 +
    // 0.3536 + 0.25) = 0.7071, and y is the same by symmetry.
    ExpectNear(arc.GetPosition(0.5), {kHalfRoot2, kHalfRoot2, 0}, 1e-15);
    // The curve leaves its first control towards the second, and the tangent has unit length
    // although the derivative there is 2 * 0.7071 long.
    ExpectNear(arc.GetTangent(0.0), {0, 1, 0}, 1e-15);

    Nurbs const circle = UnitCircle();
    for (int i = 0; i <= 400; ++i)
        EXPECT_NEAR(mathkit::Length(circle.GetPosition(i / 400.0)), 1.0, 1e-15);
    EXPECT_EQ(circle.GetNumSegments(), 4);
}

TEST(NURBSCurve, ClampedUniformKnotsAndEndInterpolation)
{
    // Six controls of degree 3 need 10 knots. The clamped ends take 4 each, and the 2 left over
    // split [0, 1] into thirds.
    Input const input(6, 3);
    // An assertion rather than an expectation, because the loop below indexes four entries.
    ASSERT_EQ(input.uniqueKnots.size(), 4u);
    double const expected[] = {0.0, 1.0 / 3, 2.0 / 3, 1.0};
    int const multiplicity[] = {4, 1, 1, 4};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ(input.uniqueKnots[i].t, expected[i]);
        EXPECT_EQ(input.uniqueKnots[i].multiplicity, multiplicity[i]);
    }

    // A degree that the control points cannot carry is lowered to the highest they can.
    EXPECT_EQ(Input(3, 5).degree, 2);
    // At the lowered degree 2, three controls need 3 + 2 + 1 = 6 knots.
    EXPECT_EQ(mathkit::BasisFunction<double>(Input(3, 5)).GetKnots().size(), 6u);

    // The profile smoothing shape: chain vertices as controls, all weights 0.5; the weights cancel, the ends
    // are interpolated and the basis is a partition of unity.
    std::vector<Vector3d> const controls = {{0, 0, 0},   {1, 0.5, 0}, {2, -0.5, 0},
                                            {3, 0.5, 1}, {4, 0, 0},   {5, 1, 0}};
    std::vector<double> const weights(6, 0.5);
    Nurbs const curve(input, controls.data(), weights.data());
    EXPECT_EQ(curve.GetTMin(), 0.0);
    EXPECT_EQ(curve.GetTMax(), 1.0);
    ExpectNear(curve.GetPosition(0.0), controls.front(), 0.0);
    ExpectNear(curve.GetPosition(1.0), controls.back(), 1e-15);
    mathkit::BasisFunction<double>::Values values;
    for (int i = 0; i <= 50; ++i)
    {
        // Only degree + 1 = 4 basis functions can be nonzero at one parameter; they belong to the
        // controls from values.first on. Their sum is constantly 1, so their slopes must cancel,
        // and first + 3 may not pass the last control, 5.
        curve.GetBasisFunction().Evaluate(i / 50.0, 1, values);
        double sum = 0.0, slope = 0.0;
        for (int j = 0; j <= 3; ++j)
        {
            EXPECT_GE(values.d[0][static_cast<std::size_t>(j)], 0.0);
            sum += values.d[0][static_cast<std::size_t>(j)];
            slope += values.d[1][static_cast<std::size_t>(j)];
        }
        EXPECT_NEAR(sum, 1.0, 1e-15);
        EXPECT_NEAR(slope, 0.0, 1e-12);
        EXPECT_GE(values.first, 0);
        EXPECT_LE(values.first + 3, 5);
    }
}

TEST(NURBSCurve, GrevilleControlsReproduceTheParameter)
{
    // With controls at the knot averages (Greville abscissae) a B-spline is the identity: C(t) = t.
    for (int degree : {1, 2, 3, 5})
    {
        Input const input(9, degree);
        mathkit::BasisFunction<double> const basis(input);
        auto const& knots = basis.GetKnots();
        std::vector<Vector3d> controls(9);
        for (std::size_t i = 0; i < 9; ++i)
        {
            double sum = 0.0;
            // Averages the `degree` knots after knot i. At degree 3 the first control averages
            // knots 1 to 3, all 0, and the last one knots 9 to 11, all 1, so the controls span the
            // whole range.
            for (int k = 1; k <= degree; ++k)
                sum += knots[i + static_cast<std::size_t>(k)];
            controls[i] = {sum / degree, 0, 0};
        }
        Nurbs const curve(input, controls.data(), nullptr);
        for (int i = 0; i <= 64; ++i)
        {
            double const t = i / 64.0;
            Vector3d jet[3];
            curve.Evaluate(t, 2, jet);
            EXPECT_NEAR(jet[0][0], t, 1e-14) << "degree " << degree;
            EXPECT_NEAR(jet[1][0], 1.0, 1e-12) << "degree " << degree;
            EXPECT_NEAR(jet[2][0], 0.0, 1e-9) << "degree " << degree;
        }
    }
}

TEST(NURBSCurve, DerivativesMatchFiniteDifferences)
{
    std::vector<Vector3d> const controls = {{0, 0, 0}, {1, 2, 0},  {3, 3, 1}, {4, 1, 2},
                                            {6, 0, 1}, {7, 2, -1}, {9, 3, 0}};
    std::vector<double> const weights = {1.0, 0.5, 2.0, 0.8, 1.5, 0.7, 1.0};
    for (int degree : {2, 3, 4})
    {
        Nurbs const curve(Input(7, degree), controls.data(), weights.data());
        // The central difference errs by about h squared, while rounding grows as 1 / h; this step
        // keeps both well below the 1e-7 allowed.
        double const h = 1e-5;
        // Interior parameters away from the knots, where every derivative is smooth.
        for (double t : {0.07, 0.31, 0.52, 0.77, 0.93})
        {
            Vector3d jet[4], before[4], after[4];
            curve.Evaluate(t, 3, jet);
            curve.Evaluate(t - h, 3, before);
            curve.Evaluate(t + h, 3, after);
            // Differences of order k are held against the analytic order k + 1, so the third
            // derivative is checked too. At degree 2 it need not vanish, because the weights make
            // the curve a quotient.
            for (int k = 0; k < 3; ++k)
            {
                Vector3d const difference = (after[k] - before[k]) * (1.0 / (2 * h));
                // Adding 1 makes the bound relative for large derivatives and absolute for small
                // ones.
                double const scale = 1.0 + mathkit::Length(jet[k + 1]);
                EXPECT_LE(Distance(difference, jet[k + 1]), 1e-7 * scale)
                    << "degree " << degree << " order " << k + 1 << " t " << t;
            }
        }
    }
}

TEST(NURBSCurve, RefusesBadInputAndClampsTheParameter)
{
    std::vector<Vector3d> const controls(4, Vector3d{1, 2, 3});
    std::vector<double> weights(4, 1.0);
    EXPECT_THROW(Nurbs(Input(0, 3), controls.data(), nullptr), std::invalid_argument);
    EXPECT_THROW(Nurbs(Input(4, -1), controls.data(), nullptr), std::invalid_argument);
    EXPECT_THROW(Nurbs(Input(4, 3), nullptr, nullptr), std::invalid_argument);
    for (double bad :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        weights[2] = bad;
        EXPECT_THROW(Nurbs(Input(4, 3), controls.data(), weights.data()), std::invalid_argument) << bad;
    }
    Input broken(4, 2);
    // The valid multiplicities are 3, 1, 3, adding up to 4 + 2 + 1 = 7. Raising the inner one to 3
    // breaks that sum and also exceeds the degree.
    broken.uniqueKnots[1].multiplicity = 3;
    EXPECT_THROW(mathkit::BasisFunction<double>{broken}, std::invalid_argument);
    broken = Input(4, 2);
    // The knot times become 0, 1, 0.5, which no longer increase.
    std::swap(broken.uniqueKnots[1].t, broken.uniqueKnots[2].t);
    EXPECT_THROW(mathkit::BasisFunction<double>{broken}, std::invalid_argument);

    std::vector<Vector3d> const line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    Nurbs const curve(Input(4, 3), line.data(), nullptr);
    Vector3d jet[5];
    // Order 3 is the highest accepted; the array still has room for order 4.
    EXPECT_THROW(curve.Evaluate(0.5, 4, jet), std::invalid_argument);
    ExpectNear(curve.GetPosition(-2.0), line.front(), 0.0);
    ExpectNear(curve.GetPosition(7.0), line.back(), 1e-15);
    // NaN has no nearest end, and the curve settles it to the start.
    ExpectNear(curve.GetPosition(std::numeric_limits<double>::quiet_NaN()), line.front(), 0.0);

    // A single control point is a constant curve of degree 0.
    Nurbs const point(Input(1, 3), line.data(), nullptr);
    EXPECT_EQ(point.GetDegree(), 0);
    ExpectNear(point.GetPosition(0.4), line.front(), 0.0);
    EXPECT_EQ(point.GetTotalLength(), 0.0);
}

TEST(NaturalSplineCurve, CollinearPointsStayOnTheirLine)
{
    Vector3d const origin{1, -2, 3};
    // A unit vector (0.36 + 0.64 = 1), so the length of a cross product with it is the distance
    // from the line.
    Vector3d const direction{0.6, 0.0, 0.8};
    double const along[] = {0.0, 0.3, 1.7, 2.0, 4.5, 5.0};
    double const times[] = {0.0, 0.1, 0.35, 0.4, 0.9, 1.0};
    std::vector<Vector3d> points;
    for (double s : along)
        points.push_back(origin + s * direction);

    Spline const free(6, points.data(), times);
    // The end slope points backwards, so the curve may run past its last point and return, but it
    // must do so along the line.
    Spline const clamped(6, points.data(), times, 2.0 * direction, -1.0 * direction);
    for (Spline const* spline : {&free, &clamped})
    {
        for (int i = 0; i <= 200; ++i)
        {
            Vector3d jet[3];
            spline->Evaluate(i / 200.0, 2, jet);
            EXPECT_LE(mathkit::Length(mathkit::Cross(jet[0] - origin, direction)), 1e-13);
            EXPECT_LE(mathkit::Length(mathkit::Cross(jet[1], direction)), 1e-12);
            EXPECT_LE(mathkit::Length(mathkit::Cross(jet[2], direction)), 1e-10);
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            ExpectNear(spline->GetPosition(times[i]), points[i], 1e-14);
    }
}

TEST(NaturalSplineCurve, EndConditionsAndSmoothness)
{
    std::vector<Vector3d> const points = {{0, 0, 0}, {1, 2, 0}, {2, 1, 1}, {4, 3, 0}, {5, 0, 2}};
    double const times[] = {0.0, 0.2, 0.45, 0.7, 1.0};
    Vector3d const d0{3, -1, 0.5};
    Vector3d const d1{-2, 4, 1};
    Spline const clamped(5, points.data(), times, d0, d1);
    Spline const free(5, points.data(), times);

    Vector3d jet[3];
    clamped.Evaluate(0.0, 1, jet);
    ExpectNear(jet[1], d0, 1e-12);
    clamped.Evaluate(1.0, 1, jet);
    ExpectNear(jet[1], d1, 1e-12);
    free.Evaluate(0.0, 2, jet);
    ExpectNear(jet[2], {0, 0, 0}, 1e-12);
    free.Evaluate(1.0, 2, jet);
    ExpectNear(jet[2], {0, 0, 0}, 1e-12);

    // Position, slope and curvature of the cubic before every inner point, at its end, match those of the
    // cubic after it.
    for (Spline const* spline : {&clamped, &free})
    {
        auto const& coefficients = spline->GetCoefficients();
        ASSERT_EQ(coefficients.size(), 4u);
        for (std::size_t i = 1; i + 1 < points.size(); ++i)
        {
            auto const& c = coefficients[i - 1];
            double const u = times[i] - times[i - 1];
            // Each cubic is in powers of the time since its own start, u. These are its value, c1
            // + 2 c2 u + 3 c3 u^2, and 2 c2 + 6 c3 u.
            Vector3d const left[3] = {c[0] + u * (c[1] + u * (c[2] + u * c[3])),
                                      c[1] + u * (2.0 * c[2] + 3.0 * u * c[3]), 2.0 * c[2] + 6.0 * u * c[3]};
            Vector3d right[3];
            spline->Evaluate(times[i], 2, right);
            for (int k = 0; k < 3; ++k)
                ExpectNear(left[k], right[k], 1e-12 * (1.0 + mathkit::Length(right[k])));
            ExpectNear(right[0], points[i], 1e-14);
        }
    }
}

TEST(NaturalSplineCurve, ClampedReproducesACubic)
{
    // Samples of a cubic with its true end slopes give back that cubic everywhere.
    auto cubic = [](double t) { return Vector3d{t, t * t * t - 2 * t, 0.5 * t * t}; };
    auto slope = [](double t) { return Vector3d{1, 3 * t * t - 2, t}; };
    double const times[] = {-1.0, -0.2, 0.5, 0.6, 2.0};
    std::vector<Vector3d> points;
    for (double t : times)
        points.push_back(cubic(t));
    // Interpolation and the two end slopes determine the spline uniquely, and the cubic itself
    // meets them. Free ends would not do: they force a zero second derivative, while y has 6t = -6
    // at the start.
    Spline const spline(5, points.data(), times, slope(-1.0), slope(2.0));
    for (int i = 0; i <= 60; ++i)
    {
        double const t = -1.0 + 3.0 * i / 60;
        ExpectNear(spline.GetPosition(t), cubic(t), 1e-12);
    }
}

TEST(NaturalSplineCurve, DegenerateInput)
{
    std::vector<Vector3d> const points = {{0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}};
    // Four entries shrink to two points, (0, 0, 0) and (3, 4, 0), one time unit and a distance of
    // 5 apart.
    double const times[] = {0.0, 0.0, 1.0, 1.0};
    // Repeated times collapse; two distinct points with free ends are the straight segment.
    Spline const straight(4, points.data(), times);
    EXPECT_EQ(straight.GetNumSegments(), 1);
    ExpectNear(straight.GetPosition(0.25), {0.75, 1.0, 0}, 1e-15);
    EXPECT_NEAR(straight.GetTotalLength(), 5.0, 1e-14);
    ExpectNear(straight.GetPosition(3.0), {3, 4, 0}, 1e-15);

    // A single distinct time: a curve that stays at its point.
    double const same[] = {0.5, 0.5};
    // With no time span the given end slopes have no effect: the tangent is a zero vector, not NaN
    // from normalizing it.
    Spline const point(2, points.data(), same, Vector3d{1, 0, 0}, Vector3d{0, 1, 0});
    ExpectNear(point.GetPosition(0.0), points[0], 0.0);
    ExpectNear(point.GetTangent(0.9), {0, 0, 0}, 0.0);
    EXPECT_EQ(point.GetTotalLength(), 0.0);

    double const decreasing[] = {0.0, 0.5, 0.4, 1.0};
    EXPECT_THROW(Spline(4, points.data(), decreasing), std::invalid_argument);
    double const notFinite[] = {0.0, std::numeric_limits<double>::quiet_NaN(), 1.0, 2.0};
    EXPECT_THROW(Spline(4, points.data(), notFinite), std::invalid_argument);
    EXPECT_THROW(Spline(0, points.data(), times), std::invalid_argument);
    Vector3d jet[5];
    EXPECT_THROW(straight.Evaluate(0.5, 4, jet), std::invalid_argument);
}

TEST(Romberg, ExactForLowDegreePolynomials)
{
    // Order k integrates polynomials below degree 2k exactly.
    auto poly = [](double x) { return 7 * std::pow(x, 7) - 3 * x * x + 1; };
    // From the antiderivative 7/8 x^8 - x^3 + x between 1 and 2: 223.125 - 7 + 1 = 217.125.
    double const exact = 7.0 / 8 * (std::pow(2.0, 8) - 1) - (8.0 - 1) + 1;
    EXPECT_NEAR(mathkit::Romberg(4, 1.0, 2.0, poly), exact, 1e-11);
    // Order 3 is exact only up to degree 5, so the x^7 term must leave an error. This shows that
    // the order argument takes effect.
    EXPECT_NE(mathkit::Romberg(3, 1.0, 2.0, poly), exact);
    EXPECT_EQ(mathkit::Romberg(8, 1.0, 1.0, poly), 0.0);
    // Swapped bounds change the sign of the integral, unlike the curve lengths below.
    EXPECT_NEAR(mathkit::Romberg(8, 2.0, 1.0, poly), -exact, 1e-11);
}

TEST(ParametricCurve, RombergLengthOfCircleAndHelix)
{
    Nurbs const circle = UnitCircle();
    EXPECT_NEAR(circle.GetTotalLength(), 2 * kPi, 1e-9);
    EXPECT_NEAR(circle.GetLength(0.0, 0.25), kPi / 2, 1e-10);
    // The ends are given in reverse, yet the length stays positive: half the circle, pi.
    EXPECT_NEAR(circle.GetLength(0.75, 0.25), kPi, 1e-9);

    Helix const helix;
    double const rate = std::sqrt(5.0);
    EXPECT_NEAR(helix.GetTotalLength(), 4 * kPi * rate, 1e-9);
    // Across the inner segment boundary, and clamped at the ends.
    EXPECT_NEAR(helix.GetLength(1.0, 8.0), 7.0 * rate, 1e-9);
    // The start is clamped from -5 to 0, leaving one unit of t.
    EXPECT_NEAR(helix.GetLength(-5.0, 1.0), rate, 1e-9);
    EXPECT_EQ(helix.GetLength(3.0, 3.0), 0.0);
}

} // namespace
