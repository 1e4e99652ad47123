/*
 * Checks a straight segment: comparing and copying it, dividing it, measuring from points to it
 * and transforming it. Closest-point and distance calls hold the foot to the segment, while
 * ParameterOf and ProjectPoint treat the line as endless. A segment of no length is tried as well,
 * since it has no direction to project on; its start then serves as the closest point.
 */
#include "Tivu/LineEnt.h"
#include "Tivu/ArcEnt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectLinePoint(VectorEnt const& p, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}
} // namespace

TEST(LineEnt, EqualityIgnoresDirectionButNotKind)
{
    LineEnt line(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 10, 1);
    LineEnt reversed(VectorEnt(10, 0, 0), VectorEnt(0, 0, 0), 3, 4);
    EXPECT_TRUE(line.IsEqual(reversed));
    EXPECT_FALSE(line.IsNotEqual(reversed));
    ArcEnt arc;
    // The arc is given the line's own ends as its first two points, so the kind has to tell the
    // two apart.
    ASSERT_TRUE(arc.SetFromPoints(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), VectorEnt(5, 0, 0), false));
    EXPECT_FALSE(line.IsEqual(arc));
    EXPECT_TRUE(line.IsNotEqual(arc));
    EXPECT_FALSE(line.IsEqual(LineEnt(VectorEnt(0, 0, 0), VectorEnt(10, 2e-5, 0), 10, 1)));
}

TEST(LineEnt, CopyFromTakesOnlyValidAttributesAndOnlyLines)
{
    LineEnt line(VectorEnt(1, 1, 1), VectorEnt(2, 2, 2), 3, 5);
    // A level of -1 is not valid, so the copy takes colour 7 and the points but keeps level 5.
    LineEnt source(VectorEnt(7, 8, 9), VectorEnt(0, 0, 0), 7, -1);
    ASSERT_TRUE(line.CopyFrom(source));
    EXPECT_EQ(line.GetLevel(), 5);
    EXPECT_EQ(line.GetColor(), 7);
    ExpectLinePoint(line.StartPt(), 7, 8, 9);

    ArcEnt arc;
    arc.Set(1.0, VectorEnt(), 0.0, 1.0);
    EXPECT_FALSE(line.CopyFrom(arc));
    EXPECT_EQ(line.GetColor(), 7);
    ExpectLinePoint(line.StartPt(), 7, 8, 9);

    line.SetLevel(-4);
    EXPECT_EQ(line.GetLevel(), 5);
    auto clone = line.Clone();
    EXPECT_EQ(clone->Type(), 1);
    EXPECT_EQ(clone->GetColor(), 7);
    EXPECT_TRUE(clone->IsEqual(line));
}

TEST(LineEnt, DivideCountsAndDefaults)
{
    LineEnt line(VectorEnt(0, 0, 0), VectorEnt(4, 8, 0), 3, 9);
    // Counts below 1 give back the whole line as a single piece.
    for (int64_t n : {0, -3})
    {
        auto pieces = line.Divide(n);
        ASSERT_EQ(pieces.size(), 1u) << n;
        EXPECT_TRUE(pieces[0]->IsEqual(line));
    }
    // Steps of 0.25 add up without rounding, so the last end matches exactly; steps of 0.1 do not,
    // as the end of this test shows.
    auto pieces = line.Divide(4);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0]->StartPt(), line.StartPt());
    EXPECT_EQ(pieces[3]->EndPt(), line.EndPt());
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        // Pieces take level 1 and colour 10, not the line's own 9 and 3.
        EXPECT_EQ(pieces[i]->GetLevel(), 1);
        EXPECT_EQ(pieces[i]->GetColor(), 10);
        if (i > 0)
        {
            EXPECT_EQ(pieces[i]->StartPt().x, pieces[i - 1]->EndPt().x);
        }
    }
    // The parameter is accumulated, so ten pieces end a rounding short of the end.
    auto ten = LineEnt(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 10, 1).Divide(10);
    EXPECT_EQ(ten.back()->EndPt().x, 0.9999999999999999);
}

TEST(LineEnt, ClosestPointAndParameters)
{
    LineEnt line(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 10, 1);
    double sq = 0;
    // The foot at x = 13 is pulled back to the end at 10, which leaves 3 * 3 + 4 * 4 = 25. The
    // second argument receives this squared distance.
    ExpectLinePoint(line.ClosestPoint(VectorEnt(13, 4, 0), sq), 10, 0, 0);
    EXPECT_DOUBLE_EQ(sq, 25.0);
    ExpectLinePoint(line.ClosestPoint(VectorEnt(5, 3, 0), sq), 5, 0, 0);
    EXPECT_DOUBLE_EQ(sq, 9.0);
    EXPECT_DOUBLE_EQ(line.DistanceTo(VectorEnt(-3, 4, 0)), 5.0);
    EXPECT_DOUBLE_EQ(line.ParameterOf(VectorEnt(-5, 1, 0)), -0.5);
    double t = 0;
    ExpectLinePoint(line.ProjectPoint(VectorEnt(15, 2, 0), t), 15, 0, 0);
    EXPECT_DOUBLE_EQ(t, 1.5);
    double d = 0;
    // Unlike ClosestPoint, this one hands back the plain distance.
    line.ClosestPointAndDistance(VectorEnt(5, -2, 0), d);
    EXPECT_DOUBLE_EQ(d, 2.0);

    // A line of no length has only its start.
    LineEnt dot(VectorEnt(1, 1, 1), VectorEnt(1, 1, 1), 10, 1);
    ExpectLinePoint(dot.ClosestPoint(VectorEnt(4, 5, 1), sq), 1, 1, 1);
    EXPECT_DOUBLE_EQ(sq, 25.0);
    EXPECT_DOUBLE_EQ(dot.DistanceToPoint(VectorEnt(4, 5, 1)), 5.0);
    ExpectLinePoint(dot.StartDirection(), 0, 0, 0);
}

// The shortcut through the largest coordinate difference answers exactly as the length itself: lines along an
// axis, across the diagonal and around the tolerance, and a tolerance of 0.
TEST(LineEnt, IsShorterThanAnswersAsTheLengthDoes)
{
    double const tols[] = {0.0, 1e-8, 1e-5, 0.45};
    // 0.577 and 0.707 are 1/sqrt(3) and 1/sqrt(2), the share of the length that the largest
    // coordinate difference has on the diagonals. At scale 1.2 along (1, 1, 1) that difference is
    // about 0.69 of the tolerance although the line is longer than it, so the difference alone
    // cannot settle the answer.
    double const scales[] = {0.0, 0.5, 0.577350269189626, 0.5773502691896258, 0.7071067811865476, 1.0, 1.2};
    VectorEnt const directions[] = {VectorEnt(1, 0, 0), VectorEnt(1, 1, 0), VectorEnt(1, 1, 1),
                                    VectorEnt(-3, 2, 0.5), VectorEnt(0, 0, -1)};
    for (double tol : tols)
        for (double scale : scales)
            for (VectorEnt const& d : directions)
            {
                VectorEnt const start(10.0, -4.0, 2.5);
                VectorEnt const end = start + d.Normalized() * (scale * tol);
                LineEnt const line(start, end, 10, 1);
                // The expectation comes from Length() and not from the scale, because adding to
                // the start rounds the end and can tip a line of scale 1.0 either way.
                EXPECT_EQ(std::fabs(line.Length()) < tol, line.IsShorterThan(tol))
                    << "tol " << tol << ", scale " << scale;
            }
}

TEST(LineEnt, TransformsTextAndLength)
{
    LineEnt line(VectorEnt(1, 1, 1), VectorEnt(2, 2, 2), 10, 1);
    line.Scale(2);
    ExpectLinePoint(line.StartPt(), 2, 2, 2);
    ExpectLinePoint(line.EndPt(), 4, 4, 4);
    EXPECT_EQ(LineEnt(VectorEnt(0, 0, 0), VectorEnt(1, 2, 3), 10, 1).DebugString(),
              L"Line:\n\tS: (0.000000, 0.000000, 0.000000)\n\tE: (1.000000, 2.000000, 3.000000)");
    // The comparison is strict: a length equal to the tolerance is not shorter.
    EXPECT_FALSE(LineEnt(VectorEnt(), VectorEnt(1e-5, 0, 0), 10, 1).IsShorterThan(1e-5));
    EXPECT_TRUE(LineEnt(VectorEnt(), VectorEnt(0.9e-5, 0, 0), 10, 1).IsShorterThan(1e-5));
    LineEnt box(VectorEnt(3, -1, 5), VectorEnt(-2, 4, 0), 10, 1);
    ExpectLinePoint(box.MinPt(), -2, -1, 0);
    ExpectLinePoint(box.MaxPt(), 3, 4, 5);
    // A quarter turn about the origin takes (3, -1) to (1, 3) and keeps z. The cosine of the
    // rounded half pi is not quite zero, hence the tolerance of 1e-15.
    box.RotateXY(TivuNum::HalfPi, VectorEnt());
    ExpectLinePoint(box.StartPt(), 1, 3, 5, 1e-15);
    box.Reverse();
    ExpectLinePoint(box.EndPt(), 1, 3, 5, 1e-15);
}

TEST(LineEnt, DistanceSquaredToClampsTheFootToTheSegment)
{
    LineEnt const line({0, 0, 0}, {4, 0, 0}, 6, 1111);
    EXPECT_DOUBLE_EQ(line.DistanceSquaredTo({2, 3, 0}), 9.0);
    // The foot is held at x = 0, giving 9 + 16; for the next point it is held at x = 4 and gives 9
    // + 16 again.
    EXPECT_DOUBLE_EQ(line.DistanceSquaredTo({-3, 4, 0}), 25.0);
    EXPECT_DOUBLE_EQ(line.DistanceSquaredTo({7, 0, 4}), 25.0);
    LineEnt const point({1, 1, 0}, {1, 1, 0}, 6, 1111);
    EXPECT_DOUBLE_EQ(point.DistanceSquaredTo({1, 3, 0}), 4.0);
}
