/*
 * Checks how ArcEnt turns points, angles and sweeps into one another. The tests build an arc from
 * angles or from two ends and a centre, change it through its setters, and read back radius,
 * angles, ends, pieces or chords. Angles are in radians and a positive sweep runs
 * counterclockwise. Exact comparisons are used where the arc has to hand back a stored or
 * whole-number value, and small tolerances where the value comes out of sine and cosine.
 */
#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"

#include <gtest/gtest.h>

using TivuNum::HalfPi;
using TivuNum::Pi;
using TivuNum::TwoPi;

namespace
{
// The ends are not passed in, so an arc made here has to derive them from centre, radius and
// angles.
ArcEnt MakeArc(double radius, VectorEnt const& centre, double start, double sweep)
{
    ArcEnt arc;
    arc.Set(radius, centre, start, sweep);
    return arc;
}
} // namespace

TEST(ArcEnt, FromPointsTable)
{
    struct Case
    {
        VectorEnt start, end, centre;
        bool clockwise;
        bool ok;
        double radius, startAngle, sweep;
    };
    // From (10, 0) to (0, 10) the counterclockwise way is a quarter turn; clockwise between the
    // same ends is the long way round, HalfPi - TwoPi = -3 * HalfPi. Equal start and end mean a
    // full turn, with its sign taken from the direction. The point (0, -5) lies straight below its
    // centre, hence the start angle 3 * HalfPi.
    Case const cases[] = {
        {{10, 0, 0}, {0, 10, 0}, {0, 0, 0}, false, true, 10, 0, HalfPi},
        {{10, 0, 0}, {0, 10, 0}, {0, 0, 0}, true, true, 10, 0, -3 * HalfPi},
        {{0, -5, 2}, {0, -5, 2}, {0, 0, 2}, false, true, 5, 3 * HalfPi, TwoPi},
        {{0, -5, 2}, {0, -5, 2}, {0, 0, 2}, true, true, 5, 3 * HalfPi, -TwoPi},
        {{10, 0, 0}, {0, 10, 1}, {0, 0, 0}, false, false, 0, 0, 0},   // ends at two heights
        {{10, 0, 0}, {0, 10.1, 0}, {0, 0, 0}, false, false, 0, 0, 0}, // two radii
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false, false, 0, 0, 0},     // no radius
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        Case const& c = cases[i];
        SCOPED_TRACE(i);
        // A new arc for each row: the zeros expected in the refused rows are the values of an arc
        // that was not changed.
        ArcEnt arc;
        EXPECT_EQ(arc.SetFromPoints(c.start, c.end, c.centre, c.clockwise), c.ok);
        EXPECT_DOUBLE_EQ(arc.Radius(), c.radius);
        EXPECT_DOUBLE_EQ(arc.StartAngle(), c.startAngle);
        EXPECT_DOUBLE_EQ(arc.SweepAngle(), c.sweep);
    }
}

TEST(ArcEnt, EndCachesGiveBackTheExactPoints)
{
    // Points whose angles do not reproduce them bit for bit.
    VectorEnt const start(0.1, 0.7, 0), end(-0.7, -0.1, 0), centre(0, 0, 0);
    ArcEnt arc;
    // Both ends lie at radius sqrt(0.5) from the centre, so the points are accepted. The exact
    // comparisons below hold because the given points are kept, not rebuilt from the angles.
    ASSERT_TRUE(arc.SetFromPoints(start, end, centre, false));
    EXPECT_EQ(arc.StartPt().x, start.x);
    EXPECT_EQ(arc.StartPt().y, start.y);
    EXPECT_EQ(arc.EndPt().x, end.x);
    EXPECT_EQ(arc.EndPt().y, end.y);

    // Translation carries the caches along; a sweep change only renews the end.
    arc.Translate(VectorEnt(1, 0, 0));
    EXPECT_EQ(arc.StartPt().x, start.x + 1);
    // The new sweep moves only the end, so the start still has to be the given point moved by 1,
    // bit for bit, while the end must now agree with the curve at parameter 1.
    arc.SetSweepAngle(Pi);
    EXPECT_EQ(arc.StartPt().x, start.x + 1);
    VectorEnt expectedEnd = arc.PointAtParameter(1.0);
    EXPECT_NEAR(arc.EndPt().x, expectedEnd.x, 1e-15);

    // A refused change of points keeps the arc but drops the caches.
    ArcEnt refused = arc;
    // The two points lie 2 and 3 from the centre, so no single radius fits and the call is
    // refused.
    EXPECT_FALSE(refused.SetFromPoints(VectorEnt(2, 0, 0), VectorEnt(0, 3, 0), VectorEnt(), false));
    EXPECT_EQ(refused.Radius(), arc.Radius());
    // With the cached start gone the point is computed from the angle again. The leading 1 is the
    // centre's x after the earlier translation.
    EXPECT_NEAR(refused.StartPt().x, 1 + std::cos(arc.StartAngle()) * arc.Radius(), 1e-15);

    // A quarter of radius 5: whole-number ends come out exactly.
    ArcEnt quarter = MakeArc(5, VectorEnt(), 0, HalfPi);
    // HalfPi is not exactly a quarter turn in floating point, so a plain 5 * cos(HalfPi) gives a
    // tiny non-zero number; the end has to come out as exactly 0.
    EXPECT_EQ(quarter.EndPt().x, 0.0);
    EXPECT_EQ(quarter.EndPt().y, 5.0);
    VectorEnt mid = quarter.PointAtParameter(0.5);
    EXPECT_NEAR(mid.x, 3.5355339059327378, 1e-15);
    EXPECT_NEAR(mid.y, 3.5355339059327378, 1e-15);
}

TEST(ArcEnt, SetEndsByPointAndByX)
{
    ArcEnt arc = MakeArc(10, VectorEnt(), 0, HalfPi);
    // The point (-10, 0) lies at angle Pi, so the sweep grows from a quarter to a half turn while
    // the start stays.
    arc.SetEndPt(VectorEnt(-10, 0, 0));
    EXPECT_DOUBLE_EQ(arc.SweepAngle(), Pi);
    EXPECT_EQ(arc.EndPt().x, -10.0);
    // Moving the start keeps the other end in place: the sweep becomes Pi - HalfPi.
    arc.SetStartPt(VectorEnt(0, 10, 0));
    EXPECT_DOUBLE_EQ(arc.StartAngle(), HalfPi);
    EXPECT_DOUBLE_EQ(arc.SweepAngle(), HalfPi);
    // Start at (0, 10), end at (-10, 0): the smaller x is the end's.
    EXPECT_TRUE(arc.SetMinXEnd(VectorEnt(0, -10, 0)));
    EXPECT_EQ(arc.EndPt().y, -10.0);
    EXPECT_DOUBLE_EQ(arc.SweepAngle(), Pi);
    // Both ends at x 0: the end is the one replaced.
    EXPECT_TRUE(arc.SetMaxXEnd(VectorEnt(10, 0, 0)));
    EXPECT_EQ(arc.EndPt().x, 10.0);
    EXPECT_DOUBLE_EQ(arc.SweepAngle(), 3 * HalfPi);
    // This point is 20 from the centre of an arc of radius 10, so it is refused.
    EXPECT_FALSE(arc.SetMaxXEnd(VectorEnt(20, 0, 0)));
}

TEST(ArcEnt, ParametersAndClosestPoints)
{
    double const s = std::sqrt(0.5);
    // The arc passes through angle 0. The point at Pi / 4 is 3 * Pi / 4 past the start once the
    // wrap is counted, and that over a sweep of Pi is 0.75.
    EXPECT_NEAR(MakeArc(1, VectorEnt(), 3 * HalfPi, Pi).ParameterOf(VectorEnt(s, s, 0)), 0.75, 1e-15);
    EXPECT_NEAR(MakeArc(1, VectorEnt(), 0, 3 * HalfPi).ParameterOf(VectorEnt(-1, 0, 0)), 2.0 / 3.0, 1e-15);
    // For a clockwise arc offset and sweep are both negative, so their quotient still runs from 0
    // at the start to 1 at the end.
    ArcEnt cw = MakeArc(1, VectorEnt(), HalfPi, -HalfPi);
    EXPECT_NEAR(cw.ParameterOf(VectorEnt(s, s, 0)), 0.5, 1e-15);

    ArcEnt quarter = MakeArc(2, VectorEnt(), 0, HalfPi);
    VectorEnt beyondEnd(-1, 2, 0);
    EXPECT_GT(quarter.ParameterOf(beyondEnd), 1.0);
    double sq = 0;
    // The point lies past the end, at about 117 degrees on a quarter of 90, so the closest point
    // is the end (0, 2), one unit away.
    VectorEnt c = quarter.ClosestPoint(beyondEnd, sq);
    EXPECT_EQ(c.x, 0.0);
    EXPECT_EQ(c.y, 2.0);
    EXPECT_DOUBLE_EQ(sq, 1.0);
    // Just before the start the parameter has to turn negative. Counted the whole way round it
    // would be about 3.7 instead and look like a point past the end.
    EXPECT_LT(quarter.ParameterOf(VectorEnt(2, -1, 0)), 0.0);
    c = quarter.ClosestPoint(VectorEnt(3, 3, 0), sq);
    EXPECT_NEAR(c.x, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(std::sqrt(sq), 3 * std::sqrt(2.0) - 2, 1e-14);
    // From the centre all points of the arc are equally far, so only the squared distance, 2 * 2,
    // is checked and not the point chosen.
    quarter.ClosestPoint(VectorEnt(), sq);
    EXPECT_EQ(sq, 4.0);
    EXPECT_DOUBLE_EQ(quarter.DistanceTo(VectorEnt(0, 0, 0)), 2.0);
}

TEST(ArcEnt, ExtentsDirectionsAndShape)
{
    ArcEnt upper = MakeArc(1, VectorEnt(0, 0, 3), 0, Pi);
    EXPECT_EQ(upper.XMin(), -1.0);
    EXPECT_EQ(upper.YMax(), 1.0);
    // Exact, although sin(Pi) in floating point is slightly above 0.
    EXPECT_EQ(upper.YMin(), 0.0);
    EXPECT_EQ(upper.ZMax(), 3.0);
    PointList candidates;
    upper.ExtremePoints(candidates);
    EXPECT_EQ(candidates.Size(), 3); // two ends and the top; the quadrant points at the ends are not inside
    VectorEnt d = upper.StartDirection();
    EXPECT_NEAR(d.x, 0.0, 1e-15);
    EXPECT_NEAR(d.y, 1.0, 1e-15);
    // Directions follow the travel along the arc: counterclockwise, the curve goes down as it
    // reaches (-1, 0).
    d = upper.EndDirection();
    EXPECT_NEAR(d.y, -1.0, 1e-15);
    EXPECT_DOUBLE_EQ(upper.Length(), Pi);

    ArcEnt r = MakeArc(1, VectorEnt(), 0, HalfPi);
    // Reversing starts at the old end and negates the sweep, so the arc covers the same curve.
    r.Reverse();
    EXPECT_DOUBLE_EQ(r.StartAngle(), HalfPi);
    EXPECT_DOUBLE_EQ(r.SweepAngle(), -HalfPi);
    EXPECT_NEAR(r.StartPt().y, 1.0, 1e-15);

    ArcEnt scaled = MakeArc(2, VectorEnt(1, 1, 0), 0, Pi);
    // The factor applies to the radius only; the centre's x stays 1.
    scaled.Scale(2);
    EXPECT_EQ(scaled.Radius(), 4.0);
    EXPECT_EQ(scaled.Center().x, 1.0);
    EXPECT_TRUE(scaled.IsEqual(*scaled.Clone()));
    EXPECT_EQ(
        MakeArc(1, VectorEnt(), 0, Pi).DebugString(),
        L"Arc:\n\tS: (1.000000, 0.000000, 0.000000)\n\tE: (-1.000000, 0.000000, 0.000000)\n\tD: C(0.000000, "
        L"0.000000, 0.000000), R(1.000000), StA(0.000000), SwA(3.141593)");
}

TEST(ArcEnt, DivideIntoConsecutivePieces)
{
    // Four pieces of a half turn sweep Pi / 4 each. They report level 1 and colour 10, not the
    // colour 4 set on the source.
    ArcEnt half = MakeArc(3, VectorEnt(1, 2, 0), 0, Pi);
    half.SetColor(4);
    auto pieces = half.Divide(4);
    ASSERT_EQ(pieces.size(), 4u);
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        auto const& arc = static_cast<ArcEnt const&>(*pieces[i]);
        EXPECT_NEAR(arc.SweepAngle(), Pi / 4, 1e-12);
        EXPECT_EQ(arc.GetLevel(), 1);
        EXPECT_EQ(arc.GetColor(), 10);
        if (i > 0)
        {
            // Neighbouring pieces have to meet, or the chain would have gaps when the pieces
            // replace the arc.
            EXPECT_EQ(arc.StartPt(), pieces[i - 1]->EndPt());
        }
    }
    EXPECT_EQ(pieces.front()->StartPt(), half.StartPt());
    EXPECT_EQ(pieces.back()->EndPt(), half.EndPt());
}

TEST(ArcEnt, LineariseWithinTheChordTolerance)
{
    ArcEnt arc = MakeArc(10, VectorEnt(0, 0, 1), 0.3, 2.0);
    PointList points;
    // A tolerance this small is refused, and the list stays empty.
    EXPECT_FALSE(arc.Linearise(1e-9, points));
    EXPECT_EQ(points.Size(), 0);
    // With a tolerance larger than the radius a single chord will do, which leaves just the two
    // ends.
    ASSERT_TRUE(arc.Linearise(20, points));
    ASSERT_EQ(points.Size(), 2);
    EXPECT_EQ(points.GetAt(0).x, arc.StartPt().x);
    EXPECT_EQ(points.GetAt(1).x, arc.EndPt().x);

    double const tol = 1e-3;
    // The list still holds the two points of the coarse pass, and they have to be replaced. Left
    // in, their chord spans 2 radians and strays 10 - 10 * cos(1), about 4.6, from the arc.
    ASSERT_TRUE(arc.Linearise(tol, points));
    ASSERT_GT(points.Size(), 2);
    EXPECT_EQ(points.GetAt(0), arc.StartPt());
    EXPECT_EQ(points.GetAt(static_cast<int>(points.Size() - 1)), arc.EndPt());
    for (int64_t i = 1; i < points.Size(); ++i)
    {
        VectorEnt mid = (points.GetAt(static_cast<int>(i - 1)) + points.GetAt(static_cast<int>(i))) * 0.5;
        // A chord is farthest from its arc at its middle, so radius minus the midpoint's distance
        // to the centre is the error to compare. For radius 10 and 1e-3 a chord may span about
        // 0.028 radians, so the sweep of 2 needs at least 71.
        EXPECT_LE(10.0 - mid.Distance(VectorEnt(0, 0, 1)), tol * (1 + 1e-9));
        EXPECT_EQ(points.GetAt(static_cast<int>(i)).z, 1.0);
    }
}

TEST(ArcEnt, LineariseFullCircleToClosedRing)
{
    for (bool keepFullTurn : {false, true})
    {
        ArcEnt circle = MakeArc(4, VectorEnt(2, 0, 0), 0, TwoPi);
        circle.SetLevel(7);
        // The vector starts with an unrelated line. The check on the first element below shows
        // that earlier contents are replaced, not added to.
        std::vector<std::shared_ptr<ProfileEnt>> lines{std::make_shared<LineEnt>()};
        ASSERT_TRUE(circle.LineariseToLines(1e-3, lines, false, keepFullTurn));
        ASSERT_GT(lines.size(), 10u);
        EXPECT_EQ(lines.front()->StartPt(), circle.StartPt());
        EXPECT_TRUE(lines.back()->EndPt().IsWithin(circle.StartPt(), 1e-5));
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i]->StartPt(), lines[i - 1]->EndPt());
        // One chord from inside the ring stands for the rest: the circle's level is passed on to
        // the lines.
        EXPECT_EQ(lines[3]->GetLevel(), 7);
    }
    ArcEnt arc = MakeArc(4, VectorEnt(), 0, HalfPi);
    std::vector<std::shared_ptr<ProfileEnt>> lines;
    EXPECT_FALSE(arc.LineariseToLines(1e-9, lines, false, false));
    EXPECT_TRUE(lines.empty());
    // An angle tolerance of a tenth of a turn: at least three chords to a quarter.
    ASSERT_TRUE(arc.LineariseToLines(TwoPi / 10, lines, true, false));
    // The quarter is 90 degrees and the tolerance 36, so 2.5 chords are rounded up to 3.
    EXPECT_GE(lines.size(), 3u);
}

TEST(ArcEnt, FromRadiusCentreAndAngles)
{
    // The start angle -HalfPi is stored as 3 * HalfPi. From the centre (1, 1) with radius 2 the
    // arc begins at y = -1 and, half a turn later, ends at y = 3.
    ArcEnt arc(2.0, VectorEnt(1, 1, 3), -HalfPi, Pi);
    EXPECT_EQ(arc.GetLevel(), 1);
    EXPECT_EQ(arc.GetColor(), 6);
    EXPECT_DOUBLE_EQ(arc.StartAngle(), 3 * HalfPi);
    EXPECT_DOUBLE_EQ(arc.SweepAngle(), Pi);
    EXPECT_NEAR(arc.StartPt().y, -1.0, 1e-12);
    EXPECT_NEAR(arc.EndPt().y, 3.0, 1e-12);
    EXPECT_NEAR(arc.EndPt().z, 3.0, 1e-12);
    // A full circle keeps its whole sweep; the radius is not checked here.
    ArcEnt circle(1e-9, VectorEnt(), 0.0, TwoPi);
    EXPECT_DOUBLE_EQ(circle.Radius(), 1e-9);
    EXPECT_DOUBLE_EQ(circle.SweepAngle(), TwoPi);
}
