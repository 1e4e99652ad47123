/*
 * Checks the quarter-turned line from MakePerpendicularLine and the corner arc from MakeFilletArc.
 * A successful fillet call changes all three of its objects: the arc is filled in, and both lines
 * are trimmed or lengthened to the points where the arc touches them. A failed one returns false
 * and leaves them as they were. The tests therefore build fresh lines for each call and check arc
 * and lines together.
 */
#include "Baskel/Strategies/Fill/FilletArc.h"
#include "Baskel/Strategies/ThinWall/PerpendicularLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using TivuNum::HalfPi;
using TivuNum::Pi;

void ExpectFilletPoint(VectorEnt const& p, double x, double y, double z = 0.0, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// XY distance from p to the infinite line through a and b.
double DistanceToLine(VectorEnt const& p, VectorEnt const& a, VectorEnt const& b)
{
    // The cross product divided by the length of the base gives the height of p above the line.
    // The points a and b must differ in XY, or this becomes zero over zero.
    VectorEnt const d = b - a;
    return std::fabs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / std::hypot(d.x, d.y);
}
} // namespace

TEST(PerpendicularLine, QuarterTurnAboutTheMidpoint)
{
    LineEnt line(VectorEnt(0, 0, 5), VectorEnt(2, 0, 5), 4, 77);
    LineEnt left = MakePerpendicularLine(line, true);
    ExpectFilletPoint(left.StartPt(), 1, -1, 5);
    ExpectFilletPoint(left.EndPt(), 1, 1, 5);
    EXPECT_EQ(left.GetLevel(), 77);
    EXPECT_EQ(left.GetColor(), 4);
    LineEnt right = MakePerpendicularLine(line, false);
    ExpectFilletPoint(right.StartPt(), 1, 1, 5);
    ExpectFilletPoint(right.EndPt(), 1, -1, 5);

    // The climb of 3 in z shows that the turn is made in XY: the dot and cross products below
    // leave z out, and a positive cross product means a turn to the left.
    LineEnt slanted(VectorEnt(1, 2, 0), VectorEnt(4, 6, 3), 10, 1);
    LineEnt turned = MakePerpendicularLine(slanted, true);
    EXPECT_NEAR(turned.Length(), slanted.Length(), 1e-12);
    VectorEnt const d = slanted.EndPt() - slanted.StartPt();
    VectorEnt const e = turned.EndPt() - turned.StartPt();
    EXPECT_NEAR(d.x * e.x + d.y * e.y, 0.0, 1e-12);
    EXPECT_GT(d.x * e.y - d.y * e.x, 0.0);
    ExpectFilletPoint(turned.PointAtParameter(0.5), 2.5, 4, 1.5);

    // A zero-length line has no direction to turn and comes back as the same point.
    LineEnt point(VectorEnt(3, 3, 1), VectorEnt(3, 3, 1), 10, 1);
    LineEnt same = MakePerpendicularLine(point, false);
    ExpectFilletPoint(same.StartPt(), 3, 3, 1);
    ExpectFilletPoint(same.EndPt(), 3, 3, 1);
}

TEST(FilletArc, RightAngleCornerGetsAQuarterCircle)
{
    LineEnt first(VectorEnt(0, 0, 2), VectorEnt(10, 0, 2), 6, 1111);
    LineEnt second(VectorEnt(10, 0, 2), VectorEnt(10, 10, 2), 6, 1111);
    ArcEnt fillet;
    // The true flag says that first meets the corner at its end. The corner (10, 0) is cut back by
    // 1 on both lines, to (9, 0) and (10, 1). Seen from the centre (9, 1) the arc starts straight
    // down, at 270 degrees, and sweeps 90.
    ASSERT_TRUE(MakeFilletArc(fillet, first, second, 1.0, true, false));
    EXPECT_DOUBLE_EQ(fillet.Radius(), 1.0);
    ExpectFilletPoint(fillet.Center(), 9, 1, 2);
    EXPECT_NEAR(fillet.SweepAngle(), HalfPi, 1e-12);
    EXPECT_NEAR(fillet.StartAngle(), 3 * HalfPi, 1e-12);
    ExpectFilletPoint(first.EndPt(), 9, 0, 2);
    ExpectFilletPoint(second.StartPt(), 10, 1, 2);
    // The stored ends are the tangent points themselves.
    EXPECT_EQ(fillet.StartPt().x, first.EndPt().x);
    EXPECT_EQ(fillet.EndPt().y, second.StartPt().y);
    ExpectFilletPoint(first.StartPt(), 0, 0, 2);
    ExpectFilletPoint(second.EndPt(), 10, 10, 2);
}

TEST(FilletArc, TangentToBothLinesAtSeveralTurns)
{
    // Turns from heading +x onto a line leaving the corner at the angle; the sweep equals the turn.
    double const degrees[] = {30, 60, 90, 135, 170, -45, -120};
    for (double deg : degrees)
    {
        SCOPED_TRACE(deg);
        double const a = deg * Pi / 180.0;
        VectorEnt const farEnd(10 * std::cos(a), 10 * std::sin(a), 0);
        LineEnt first(VectorEnt(-10, 0, 0), VectorEnt(0, 0, 0), 6, 1111);
        LineEnt second(VectorEnt(0, 0, 0), farEnd, 6, 1111);
        // The radius has to suit the sharpest turn: at 170 degrees the cut is 0.5·tan(85°), about
        // 5.7, which still fits on lines of length 10.
        double const radius = 0.5;
        ArcEnt fillet;
        ASSERT_TRUE(MakeFilletArc(fillet, first, second, radius, true, false));
        VectorEnt const c = fillet.Center();
        EXPECT_NEAR(DistanceToLine(c, VectorEnt(-10, 0, 0), VectorEnt()), radius, 1e-9);
        EXPECT_NEAR(DistanceToLine(c, VectorEnt(), farEnd), radius, 1e-9);
        // The sweep carries the sign of the turn, so -45 degrees must give a clockwise arc.
        EXPECT_NEAR(fillet.SweepAngle(), a, 1e-9);
        // Tangent points lie on the lines, each line shortened by r·tan(turn / 2) at the corner.
        double const cut = radius * std::tan(std::fabs(a) / 2);
        ExpectFilletPoint(first.EndPt(), -cut, 0, 0, 1e-9);
        ExpectFilletPoint(second.StartPt(), cut * std::cos(a), cut * std::sin(a), 0, 1e-9);
        EXPECT_NEAR(fillet.StartPt().Distance(first.EndPt()), 0.0, 1e-12);
        EXPECT_NEAR(fillet.EndPt().Distance(second.StartPt()), 0.0, 1e-12);
        // The arc's own angles lead to the same ends.
        VectorEnt const start =
            c + VectorEnt(std::cos(fillet.StartAngle()), std::sin(fillet.StartAngle()), 0) * radius;
        EXPECT_NEAR(start.Distance(first.EndPt()), 0.0, 1e-9);
    }
}

// The extensions cross at (10, 0). The end of first grows from x 8 to 9 and the start of second
// moves down from y 2 to 1.
TEST(FilletArc, LinesApartMeetWhereTheirExtensionsCross)
{
    LineEnt first(VectorEnt(0, 0, 0), VectorEnt(8, 0, 0), 6, 1111);
    LineEnt second(VectorEnt(10, 2, 0), VectorEnt(10, 10, 0), 6, 1111);
    ArcEnt fillet;
    ASSERT_TRUE(MakeFilletArc(fillet, first, second, 1.0, true, false));
    ExpectFilletPoint(fillet.Center(), 9, 1);
    ExpectFilletPoint(first.EndPt(), 9, 0);
    ExpectFilletPoint(second.StartPt(), 10, 1);
}

TEST(FilletArc, CornerAtTheStartOfFirstTurningClockwise)
{
    // Travelling along first towards its start, then up along second: a right-hand turn.
    LineEnt first(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 6, 1111);
    LineEnt second(VectorEnt(0, 0, 0), VectorEnt(0, 10, 0), 6, 1111);
    ArcEnt fillet;
    // Just the joined end of first moves, to (1, 0), where the arc begins. The line keeps its
    // stored direction and its other end, although the arc is travelled as if first ran backwards.
    ASSERT_TRUE(MakeFilletArc(fillet, first, second, 1.0, false, false));
    ExpectFilletPoint(fillet.Center(), 1, 1);
    EXPECT_NEAR(fillet.SweepAngle(), -HalfPi, 1e-12);
    ExpectFilletPoint(fillet.StartPt(), 1, 0);
    ExpectFilletPoint(first.StartPt(), 1, 0);
    ExpectFilletPoint(first.EndPt(), 10, 0);
    ExpectFilletPoint(second.StartPt(), 0, 1);
}

TEST(FilletArc, FailuresLeaveLinesAndArcAlone)
{
    struct Case
    {
        char const* what;
        LineEnt first, second;
        double radius;
        bool firstJoinsAtEnd;
    };
    // The collinear lines share a point but make no turn. In the fourth case first is said to join
    // at its start, while its end lies on the corner. In the last one the lines are 0.01 long and
    // the crossing at (5, 0) is 4.99 beyond first.
    Case const cases[] = {
        {"parallel", LineEnt(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 6, 1111),
         LineEnt(VectorEnt(12, 1, 0), VectorEnt(20, 1, 0), 6, 1111), 1.0, true},
        {"collinear", LineEnt(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 6, 1111),
         LineEnt(VectorEnt(10, 0, 0), VectorEnt(20, 0, 0), 6, 1111), 1.0, true},
        {"radius 1e-5", LineEnt(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 6, 1111),
         LineEnt(VectorEnt(10, 0, 0), VectorEnt(10, 10, 0), 6, 1111), 1e-5, true},
        {"free end on the corner", LineEnt(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 6, 1111),
         LineEnt(VectorEnt(10, 0, 0), VectorEnt(10, 10, 0), 6, 1111), 1.0, false},
        {"extensions meet too far away", LineEnt(VectorEnt(0, 0, 0), VectorEnt(0.01, 0, 0), 6, 1111),
         LineEnt(VectorEnt(5, 1, 0), VectorEnt(5, 1.01, 0), 6, 1111), 1.0, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Working copies, because the call may change its arguments and c serves as the reference.
        LineEnt first = c.first, second = c.second;
        // Filled with values that differ from the radii asked for, so that a partly written arc
        // would show.
        ArcEnt fillet(3.0, VectorEnt(7, 7, 7), 0.5, 1.0);
        EXPECT_FALSE(MakeFilletArc(fillet, first, second, c.radius, c.firstJoinsAtEnd, false));
        EXPECT_EQ(first.StartPt(), c.first.StartPt());
        EXPECT_EQ(first.EndPt(), c.first.EndPt());
        EXPECT_EQ(second.StartPt(), c.second.StartPt());
        EXPECT_EQ(second.EndPt(), c.second.EndPt());
        EXPECT_DOUBLE_EQ(fillet.Radius(), 3.0);
        EXPECT_DOUBLE_EQ(fillet.StartAngle(), 0.5);
    }
}
