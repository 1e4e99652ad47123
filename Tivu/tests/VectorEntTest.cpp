/*
 * Pins the numerical contract of VectorEnt and its free helper functions at the places where
 * rounding, overflow or a zero vector would show. Checks with EXPECT_EQ demand an exact double, so
 * they also require the code to snap away rounding residue; EXPECT_NEAR is used where a small
 * error is acceptable. The tests share no state and can run in any order.
 */
#include "Tivu/VectorEnt.h"

#include <gtest/gtest.h>

#include <limits>

using TivuNum::HalfPi;
using TivuNum::Pi;
using TivuNum::TwoPi;

TEST(VectorEnt, PointEqualityAtTheTolerance)
{
    // The pair brackets the equality tolerance between 0.9e-5 and 1.1e-5 on one coordinate.
    VectorEnt a(1, 2, 3);
    EXPECT_TRUE(a == VectorEnt(1 + 0.9e-5, 2, 3));
    EXPECT_FALSE(a == VectorEnt(1 + 1.1e-5, 2, 3));
    for (double d : {0.0, 0.5e-5, 0.9e-5, 1e-5, 1.1e-5, 1.0})
    {
        // At d = 1e-5 rounding may tip == either way, so the loop asks only that != be its exact
        // opposite.
        VectorEnt b(1, 2 + d, 3);
        EXPECT_NE(a == b, a != b) << d;
    }
}

struct AngleCase
{
    double angle;
    bool allowNegative;
    bool keepFullTurn;
    double expected;
};

TEST(VectorEnt, NormalizeAngleTable)
{
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // A full turn folds to 0 unless keepFullTurn is set, in the negative direction too. HalfPi +
    // 5e-7 must come back as HalfPi itself, and 7 * Pi as exactly Pi, so leftovers of the
    // reduction have to be snapped. Infinite and NaN angles give 0.
    AngleCase const cases[] = {
        {-0.5, false, false, TwoPi - 0.5},
        {-0.5, true, false, -0.5},
        {TwoPi, false, false, 0.0},
        {TwoPi, false, true, TwoPi},
        {HalfPi + 5e-7, false, false, HalfPi},
        {7 * Pi, false, false, Pi},
        {-TwoPi, true, true, -TwoPi},
        {-TwoPi, true, false, 0.0},
        {inf, false, false, 0.0},
        {-inf, true, true, 0.0},
        {nan, false, false, 0.0},
        {1.0, false, false, 1.0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(NormalizeAngle(c.angle, c.allowNegative, c.keepFullTurn), c.expected)
            << c.angle << " " << c.allowNegative << " " << c.keepFullTurn;
    // Angles far beyond one turn come back into it instead of stalling the subtraction.
    for (double huge : {1e300, -1e300, 1e17})
    {
        // Near 1e17 neighbouring doubles lie 16 apart, so taking away one turn of about 6.28
        // rounds back to the same number and a plain loop would never end. Only the range is
        // checked, since such an angle has no meaningful remainder.
        double a = NormalizeAngle(huge, false, false);
        EXPECT_GE(a, 0.0) << huge;
        EXPECT_LE(a, TwoPi) << huge;
    }
}

TEST(VectorEnt, ToleranceHelpers)
{
    EXPECT_TRUE(EqualWithinTol(1.0, 1.0 + 0.5e-8, 1e-8));
    EXPECT_FALSE(EqualWithinTol(1.0, 1.0 + 1e-8 * 1.01, 1e-8));
    EXPECT_TRUE(LessOrEqualWithinTol(1.0 + 0.5e-8, 1.0, 1e-8));
    EXPECT_FALSE(LessOrEqualWithinTol(1.1, 1.0, 1e-8));
    EXPECT_TRUE(GreaterOrEqualWithinTol(1.0 - 0.5e-8, 1.0, 1e-8));
    EXPECT_TRUE(ContainsWithinTol(2.0, {1.0, 2.0 + 1e-9}, 1e-8));
    EXPECT_FALSE(ContainsWithinTol(2.0, {1.0, 3.0}, 1e-8));
    // Both 1.0 and 0.999990001 lie within 1e-3 of the input; the earlier entry wins although the
    // later one is nearer.
    EXPECT_EQ(SnapToValues(0.99999, {0.0, 1.0, 0.999990001}, 1e-3), 1.0);
    // With no candidate in reach the input comes back unchanged.
    EXPECT_EQ(SnapToValues(0.5, {0.0, 1.0}, 1e-3), 0.5);
    EXPECT_TRUE(InUnitIntervalWithinTol(-0.5e-8, 1e-8));
    EXPECT_TRUE(InUnitIntervalWithinTol(1.0 + 0.5e-8, 1e-8));
    EXPECT_FALSE(InUnitIntervalWithinTol(-1e-6, 1e-8));
    EXPECT_EQ(SnapToInteger(2.0 + 1e-9, 1e-8), 2.0);
    EXPECT_EQ(SnapToInteger(2.5, 1e-8), 2.5);
    // The plain difference is almost a full turn; the expected 0.2 is the short way across zero.
    EXPECT_NEAR(AngleDifference(0.1, TwoPi - 0.1), 0.2, 1e-12);
}

TEST(VectorEnt, AnglesAndRotation)
{
    // The z of 5 shows that the XY angles ignore height.
    VectorEnt ex(1, 0, 0), ey5(0, 1, 5);
    EXPECT_DOUBLE_EQ(ex.SignedAngleXY(ey5), HalfPi);
    EXPECT_DOUBLE_EQ(ey5.SignedAngleXY(ex), -HalfPi);
    EXPECT_DOUBLE_EQ(VectorEnt(0, -1, 0).AngleXY(), 3 * HalfPi);
    EXPECT_DOUBLE_EQ(ex.AngleBetween(VectorEnt(-1, 0, 0)), Pi);
    // A zero vector has no direction: against a real vector the agreed answer is a right angle,
    // against another zero vector it is 0.
    EXPECT_DOUBLE_EQ(ex.AngleBetween(VectorEnt()), HalfPi);
    EXPECT_DOUBLE_EQ(VectorEnt().AngleBetween(VectorEnt()), 0.0);
    // The cosine of 1e-12 rounds to 1 in a double, so an arccosine of the dot product would return
    // 0 here.
    EXPECT_NEAR(ex.AngleBetween(VectorEnt(1, 1e-12, 0)), 1e-12, 1e-24);
    // The last argument is the axis the sign refers to: x to y is a positive turn about +z and so
    // negative about -z.
    EXPECT_DOUBLE_EQ(ex.SignedAngle(VectorEnt(0, 1, 0), VectorEnt(0, 0, -1)), -HalfPi);
    VectorEnt p(2, 1, 7);
    // The offset from the centre, (1, 0), turns into (0, 1), which gives (1, 2); z is left alone.
    p.RotateXY(HalfPi, VectorEnt(1, 1, 0));
    EXPECT_NEAR(p.x, 1.0, 1e-15);
    EXPECT_NEAR(p.y, 2.0, 1e-15);
    EXPECT_EQ(p.z, 7.0);
}

TEST(VectorEnt, PointOnCircleSnapsWholeCoordinates)
{
    // Starting both at 1 proves that the call writes them. The cosine of HalfPi is about 6e-17 in
    // doubles, so an exact 0 needs snapping.
    double x = 1, y = 1;
    VectorEnt().PointOnCircle(5, HalfPi, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 5.0);
}

TEST(VectorEnt, RoundingLengthAndText)
{
    // 0.125 is exact in binary and thus a true tie; both signs must round away from zero.
    VectorEnt r = VectorEnt(0.125, -0.125, 1).Rounded(2);
    EXPECT_EQ(r.x, 0.13);
    EXPECT_EQ(r.y, -0.13);
    EXPECT_EQ(r.z, 1.0);
    // Squaring 1e200 directly would overflow to infinity, so the length has to be scaled.
    double big = VectorEnt(1e200, 1e200, 0).Length();
    EXPECT_TRUE(std::isfinite(big));
    EXPECT_NEAR(big / 1e200, std::sqrt(2.0), 1e-15);
    EXPECT_EQ(VectorEnt().Length(), 0.0);
    // The square of 1e-310 underflows to 0 and its reciprocal overflows, yet the result must be a
    // unit vector.
    VectorEnt tiny(1e-310, 0, 0);
    tiny.Normalize();
    EXPECT_EQ(tiny.x, 1.0);
    // Normalizing a zero vector leaves it zero instead of dividing by zero.
    VectorEnt zero;
    zero.Normalize();
    EXPECT_EQ(zero.LengthSquared(), 0.0);
    EXPECT_EQ(VectorEnt(1, -2.5, 0).ToString(), L"(1.000000, -2.500000, 0.000000)");
    EXPECT_EQ(VectorEnt(1, 2, 3).Cross(VectorEnt(4, 5, 6)).ToString(), L"(-3.000000, 6.000000, -3.000000)");
}

TEST(VectorEnt, ViewMappingRoundTrip)
{
    double const c = std::cos(0.3), s = std::sin(0.3);
    VectorEnt::Matrix3 m{c, -s, 0, s, c, 0, 0, 0, 1};
    VectorEnt origin(3, -4, 2), p(1.5, 2.5, -3);
    VectorEnt back = p.MapToView(m, origin).MapFromView(m, origin);
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.y, p.y, 1e-12);
    EXPECT_NEAR(back.z, p.z, 1e-12);
    // Same view both sides: unchanged, exactly.
    VectorEnt same = p.MapBetweenViews(m, origin, m, origin);
    EXPECT_EQ(same.x, p.x);
    // M2·(M1ᵀ·p − M1ᵀ·o1 + M2ᵀ·o2) with M1 the identity and o1 zero: M2·p + o2 for an orthonormal M2.
    VectorEnt::Matrix3 id = VectorEnt::Matrix3::Identity();
    VectorEnt viaBetween = p.MapBetweenViews(id, VectorEnt(), m, origin);
    VectorEnt expected = p.MapToView(m, VectorEnt()) + origin;
    EXPECT_NEAR(viaBetween.x, expected.x, 1e-12);
    EXPECT_NEAR(viaBetween.y, expected.y, 1e-12);
    EXPECT_NEAR(viaBetween.z, expected.z, 1e-12);
    // The x unit vector comes out as the first values listed in m, which fixes the side the matrix
    // is applied from.
    VectorEnt t = VectorEnt(1, 0, 0).Transform(m);
    EXPECT_DOUBLE_EQ(t.x, c);
    EXPECT_DOUBLE_EQ(t.y, -s);
}

TEST(VectorEnt, ProjectOnto)
{
    // The target need not be a unit vector: dot 8 over squared length 4 gives the factor 2, hence
    // (0, 4, 0).
    VectorEnt p = VectorEnt(3, 4, 5).ProjectOnto(VectorEnt(0, 2, 0));
    EXPECT_DOUBLE_EQ(p.x, 0.0);
    EXPECT_DOUBLE_EQ(p.y, 4.0);
    EXPECT_DOUBLE_EQ(p.z, 0.0);
    VectorEnt q = VectorEnt(1, 0, 0).ProjectOnto(VectorEnt(1, 1, 1));
    EXPECT_DOUBLE_EQ(q.x, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(q.z, 1.0 / 3.0);
    auto v2 = ToVector2(VectorEnt(7, 8, 9));
    EXPECT_EQ(v2[0], 7.0);
    EXPECT_EQ(v2[1], 8.0);
}
