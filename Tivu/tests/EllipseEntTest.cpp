/*
 * Checks EllipseEnt, whose start and sweep are polar angles measured from the major axis, not from
 * the x axis. The tests build ellipses with radii 2 and 1, mostly through MakeEllipse, and compare
 * points, lengths, parameters, extents and divided pieces with values worked out by hand. Turned
 * ellipses are included because a mix-up between the ellipse's own frame and the drawing's axes
 * does not show while the turn is 0.
 */
#include "Tivu/EllipseEnt.h"

#include <gtest/gtest.h>

using TivuNum::HalfPi;
using TivuNum::Pi;
using TivuNum::TwoPi;

namespace
{
// Here angle is the turn of the major axis, while start and sweep are measured from that axis.
EllipseEnt MakeEllipse(double a, double b, double angle, double start, double sweep,
                       VectorEnt centre = VectorEnt())
{
    EllipseEnt e;
    e.SetCenter(centre);
    e.SetMajorRadius(a);
    e.SetMinorRadius(b);
    e.SetAngle(angle);
    e.SetStartAngle(start);
    e.SetSweepAngle(sweep);
    return e;
}
} // namespace

TEST(EllipseEnt, PointsAtPolarAngles)
{
    EllipseEnt e = MakeEllipse(2, 1, 0, 0, TwoPi, VectorEnt(0, 0, 4));
    VectorEnt p = e.PointAtAngle(0);
    EXPECT_EQ(p.x, 2.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(p.z, 4.0);
    p = e.PointAtAngle(HalfPi);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 1.0);
    p = e.PointAtAngle(Pi);
    EXPECT_EQ(p.x, -2.0);
    EXPECT_EQ(p.y, 0.0);
    // Polar, not eccentric: the point at 45° lies on the diagonal, at r = ab/√(b²cos² + a²sin²).
    p = e.PointAtAngle(Pi / 4);
    // With a = 2 and b = 1 both squares at 45 degrees are 0.5, giving 2 / sqrt(2.5), about 1.265.
    double const r = 2.0 / std::sqrt(0.5 + 2.0);
    EXPECT_NEAR(p.x, r * std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(p.y, r * std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(e.PolarX(3 * Pi / 4), -r * std::sqrt(0.5), 1e-15);

    EllipseEnt turned = MakeEllipse(2, 1, HalfPi, 0, TwoPi);
    // Angle 0 is the tip of the major axis, which a quarter turn carries from (2, 0) to (0, 2).
    p = turned.PointAtAngle(0);
    EXPECT_NEAR(p.x, 0.0, 1e-15);
    EXPECT_NEAR(p.y, 2.0, 1e-15);
}

TEST(EllipseEnt, LengthAndParameters)
{
    EllipseEnt full = MakeEllipse(2, 1, 0, 0, TwoPi);
    // The perimeter of an ellipse has no closed formula in elementary functions, hence a reference
    // number and a wide tolerance.
    EXPECT_NEAR(full.Length(), 9.6884482205, 1e-3);
    EXPECT_NEAR(full.ParameterOf(full.PointAtAngle(Pi)), 0.5, 1e-12);
    EXPECT_NEAR(full.LengthSquared(), full.Length() * full.Length(), 1e-9);
    EXPECT_FALSE(full.IsShorterThan(9.6));
    EllipseEnt upper = MakeEllipse(2, 1, 0, 0, Pi);
    EXPECT_NEAR(upper.Length(), 9.6884482205 / 2, 1e-3);

    EllipseEnt e = MakeEllipse(2, 1, 0, 3 * HalfPi, Pi);
    // The arc starts at 270 degrees and sweeps 180. The point at 45 degrees is 135 past the start,
    // and 135 / 180 = 0.75.
    EXPECT_NEAR(e.ParameterOf(e.PointAtAngle(Pi / 4)), 0.75, 1e-12);
    EXPECT_GT(e.ParameterOf(e.PointAtAngle(Pi)), 1.0);
    // The major axis turned: parameters follow the ellipse's own frame.
    EllipseEnt turned = MakeEllipse(2, 1, 0.5, 0, HalfPi);
    EXPECT_NEAR(turned.ParameterOf(turned.PointAtAngle(Pi / 4)), 0.5, 1e-12);

    PointList points;
    EXPECT_FALSE(full.Linearise(1e-9, points));
    EXPECT_EQ(points.Size(), 0);
    ASSERT_TRUE(full.Linearise(1e-3, points));
    EXPECT_EQ(points.GetAt(0), full.StartPt());
    // A full turn closes on itself: the last point is the start again.
    EXPECT_EQ(points.GetAt(static_cast<int>(points.Size() - 1)), full.StartPt());
}

TEST(EllipseEnt, ClosestPoints)
{
    EllipseEnt full = MakeEllipse(2, 1, 0, 0, TwoPi);
    double sq = 0;
    // Seen from the centre, both tips of the minor axis are equally near; the one at positive y is
    // expected.
    VectorEnt c = full.ClosestPoint(VectorEnt(), sq);
    EXPECT_EQ(c.x, 0.0);
    EXPECT_EQ(c.y, 1.0);
    EXPECT_EQ(sq, 1.0);
    c = full.ClosestPoint(VectorEnt(4, 0, 0), sq);
    EXPECT_EQ(c.x, 2.0);
    EXPECT_DOUBLE_EQ(sq, 4.0);
    // A quarter in the first quadrant: a point below it goes to the nearer end.
    EllipseEnt quarter = MakeEllipse(2, 1, 0, 0, HalfPi);
    // To the end (2, 0) the squared distance is 1 + 9 = 10, to the other end (0, 1) it is 1 + 16 =
    // 17.
    c = quarter.ClosestPoint(VectorEnt(1, -3, 0), sq);
    EXPECT_EQ(c.x, 2.0);
    EXPECT_DOUBLE_EQ(sq, 10.0);
    EXPECT_DOUBLE_EQ(quarter.DistanceTo(VectorEnt(-3, 1, 0)), 3.0);
}

TEST(EllipseEnt, ExtentsOfATurnedEllipseHoldTheCurve)
{
    EllipseEnt plain = MakeEllipse(2, 1, 0, 0, TwoPi, VectorEnt(1, 1, 0));
    EXPECT_DOUBLE_EQ(plain.XMin(), -1.0);
    EXPECT_DOUBLE_EQ(plain.XMax(), 3.0);
    EXPECT_DOUBLE_EQ(plain.YMax(), 2.0);
    EllipseEnt turned = MakeEllipse(2, 1, Pi / 4, 0, TwoPi);
    // At 45 degrees this is sqrt(4 * 0.5 + 1 * 0.5), the same for both axes. It is less than the
    // major radius because the tip lies on the diagonal.
    double const half = std::sqrt(2.5); // √(a²cos²φ + b²sin²φ)
    EXPECT_NEAR(turned.XMax(), half, 1e-12);
    EXPECT_NEAR(turned.XMin(), -half, 1e-12);
    EXPECT_NEAR(turned.YMax(), half, 1e-12);
    PointList points;
    ASSERT_TRUE(turned.Linearise(1e-4, points));
    // Sampled points guard against extents that are too tight.
    for (VectorEnt const& p : points)
    {
        EXPECT_LE(p.x, turned.XMax() + 1e-12);
        EXPECT_GE(p.y, turned.YMin() - 1e-12);
    }
}

TEST(EllipseEnt, MovingEndsAlongTheCurve)
{
    EllipseEnt e = MakeEllipse(2, 1, 0, 0, Pi);
    e.SetStartPt(VectorEnt(5, 5, 0)); // not on the ellipse
    EXPECT_EQ(e.StartAngle(), 0.0);
    EXPECT_EQ(e.SweepAngle(), Pi);
    // The end stays at Pi while the start moves to Pi / 4, leaving a sweep of 3 * Pi / 4.
    e.SetStartPt(e.PointAtAngle(Pi / 4)); // on the curve: shrinks
    EXPECT_NEAR(e.StartAngle(), Pi / 4, 1e-12);
    EXPECT_NEAR(e.SweepAngle(), 3 * Pi / 4, 1e-12);
    // From the start at Pi / 4 to 5 * Pi / 4 is again Pi.
    e.SetEndPt(e.PointAtAngle(5 * Pi / 4)); // beyond the end: grows
    EXPECT_NEAR(e.SweepAngle(), Pi, 1e-12);
    EXPECT_NEAR(e.EndPt().y, e.PointAtAngle(5 * Pi / 4).y, 1e-12);
}

TEST(EllipseEnt, SettersReverseAndDivide)
{
    EllipseEnt e;
    e.SetSweepAngle(-HalfPi);
    EXPECT_EQ(e.SweepAngle(), -HalfPi);
    // A negative start angle is brought into the range of one turn, whereas a negative sweep keeps
    // its sign because it gives the direction.
    e.SetStartAngle(-HalfPi);
    EXPECT_EQ(e.StartAngle(), 3 * HalfPi);
    e.SetMajorRadius(-3);
    EXPECT_EQ(e.MajorRadius(), 3.0);
    // A radius this small is ignored and the earlier one stays.
    e.SetMajorRadius(1e-6);
    EXPECT_EQ(e.MajorRadius(), 3.0);

    EllipseEnt q = MakeEllipse(2, 1, 0.3, 0, HalfPi);
    VectorEnt oldEnd = q.EndPt();
    q.Reverse();
    EXPECT_DOUBLE_EQ(q.StartAngle(), HalfPi);
    EXPECT_DOUBLE_EQ(q.SweepAngle(), -HalfPi);
    EXPECT_TRUE(q.StartPt() == oldEnd);

    EllipseEnt half = MakeEllipse(2, 1, 0, 0, Pi);
    half.SetLevel(5);
    half.SetColor(3);
    auto pieces = half.Divide(2);
    ASSERT_EQ(pieces.size(), 2u);
    auto const& first = static_cast<EllipseEnt const&>(*pieces[0]);
    auto const& second = static_cast<EllipseEnt const&>(*pieces[1]);
    EXPECT_DOUBLE_EQ(first.StartAngle(), 0.0);
    EXPECT_DOUBLE_EQ(first.SweepAngle(), HalfPi);
    EXPECT_DOUBLE_EQ(second.StartAngle(), HalfPi);
    EXPECT_DOUBLE_EQ(second.SweepAngle(), HalfPi);
    // The pieces take level and colour from the ellipse they were cut from.
    EXPECT_EQ(second.GetLevel(), 5);
    EXPECT_EQ(second.GetColor(), 3);
    EXPECT_TRUE(half.IsEqual(*half.Clone()));

    VectorEnt d = half.StartDirection();
    EXPECT_NEAR(d.x, 0.0, 1e-15);
    EXPECT_NEAR(d.y, 1.0, 1e-15);
    d = half.EndDirection();
    EXPECT_NEAR(d.y, -1.0, 1e-15);
}
