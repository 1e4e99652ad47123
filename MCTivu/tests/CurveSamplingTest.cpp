#include "MCTivu/CurveSampling.h"
#include "Tivu/ArcEnt.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "MCTivu/tests/MCTivuTestSupport.h"

#include <cmath>

namespace
{
ent LineRecord(P3D const& a, P3D const& b)
{
    ent e;
    e.kind = EntKind::Line;
    e.u.li = line_geom{a, b};
    return e;
}

ent ArcRecord(double radius, double start, double sweep, ViewNo view, P3D const& centre = {})
{
    ent e;
    e.kind = EntKind::Arc;
    e.u.ar = arc_geom{centre, radius, start, sweep, view};
    return e;
}

using CurveSamplingTest = HostTest;
} // namespace

TEST_F(CurveSamplingTest, LinesTakeTheSegmentCountOfTheirStep)
{
    struct Case
    {
        double length;
        double step;
        int64_t points;
    };
    Case const cases[] = {{10, 3, 5}, {10, 2.5, 5}, {9, 3, 4}, {2, 3, 2}, {3, 3, 2}, {10, 0, 2}, {10, -1, 2}};
    for (Case const& c : cases)
    {
        PointList const points = MCLineEntToPoints(LineRecord(P3D{1, 1, 1}, P3D{1 + c.length, 1, 1}), c.step);
        ASSERT_EQ(points.Size(), c.points) << c.length << " by " << c.step;
        EXPECT_EQ(points.Points().back().x, 1 + c.length);
        EXPECT_DOUBLE_EQ(points.Points()[1].x - points.Points()[0].x, c.length / static_cast<double>(c.points - 1));
    }
}

TEST_F(CurveSamplingTest, ArcsAreSteppedWhenTheToleranceChordIsLongerElseLinearised)
{
    ent const arc = ArcRecord(10.0, 0.0, kPi / 2, 1);
    PointList linearised;
    ArcEnt(10.0, VectorEnt(), 0.0, kPi / 2).Linearise(0.01, linearised);
    // The tolerance chord (about 0.89) is shorter than the step of 25, which the arc length caps at 15.7.
    PointList const coarse = MCArcEntToPoints(arc, 0.01, 25.0);
    EXPECT_EQ(coarse.Size(), linearised.Size());
    EXPECT_EQ(MCArcEntToPoints(arc, 0.01, 0.0).Size(), linearised.Size());

    PointList const fine = MCArcEntToPoints(arc, 0.01, 0.5);
    ASSERT_EQ(fine.Size(), 33);
    EXPECT_EQ(fine.Points().front().x, 10.0);
    EXPECT_EQ(fine.Points().back().x, 0.0);
    EXPECT_EQ(fine.Points().back().y, 10.0);
    for (VectorEnt const& p : fine)
        EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 1e-9);

    // In the back view (3) the arc's x runs along world -x, its y along world z, its depth along world y.
    PointList const back = MCArcEntToPoints(ArcRecord(2.0, 0.0, kPi / 2, 3, P3D{0, 0, 3}), 0.01, 0.5);
    ExpectNear(back.Points().front(), VectorEnt(-2, 3, 0));
    ExpectNear(back.Points().back(), VectorEnt(0, 3, 2));
    // In the top view the arc keeps its coordinates.
    PointList const top = MCArcEntToPoints(ArcRecord(2.0, 0.0, kPi / 2, 1, P3D{0, 0, 3}), 0.01, 0.5);
    ExpectNear(top.Points().front(), VectorEnt(2, 0, 3));
}

TEST_F(CurveSamplingTest, SplinesGetTenSpansAtLeastAndRefineWhereTheyBend)
{
    // A straight metric spline of length 5: ten spans of one step each, nothing to refine.
    int32_t const straight = hostsdk::AddSpline({P3D{0, 0, 0}, P3D{5, 0, 0}}, 2.0, 6.0);
    PointList const points = MCSplineEntToPoints(hostsdk::FindEntity(straight)->e, 0.01, 25.0);
    ASSERT_EQ(points.Size(), 11);
    EXPECT_DOUBLE_EQ(points.Points()[1].x, 0.5);
    EXPECT_DOUBLE_EQ(points.Points().back().x, 5.0);

    // A corner inside a span is refined until the chord height is within the tolerance.
    int32_t const bent = hostsdk::AddSpline({P3D{0, 0, 0}, P3D{2, 1, 0}, P3D{5, 0, 0}});
    PointList const refined = MCSplineEntToPoints(hostsdk::FindEntity(bent)->e, 0.001, 25.0);
    EXPECT_GT(refined.Size(), 11);
    EXPECT_DOUBLE_EQ(refined.Points().back().x, 5.0);
    for (std::size_t i = 1; i < refined.Points().size(); ++i)
        EXPECT_GT(refined.Points()[i].x, refined.Points()[i - 1].x);
}

TEST_F(CurveSamplingTest, ASpanWhoseToleranceIsNeverMetStopsAfterTwentyHalvings)
{
    // The corner lies at a third of the parameter, where no halving ever lands.
    int32_t const id = hostsdk::AddSpline({P3D{0, 0, 0}, P3D{1, 1, 0}, P3D{3, -1, 0}});
    ent const spline = hostsdk::FindEntity(id)->e;
    PointList zero;
    SplitSplineSpan(spline, 0.0, zero, 0.0, 1.0);
    EXPECT_GE(zero.Size(), 21);
    EXPECT_LE(zero.Size(), 1 << 20);
    EXPECT_DOUBLE_EQ(zero.Points().back().x, 3.0);
    // A negative tolerance is never met anywhere: every half is split down to the limit.
    PointList negative;
    SplitSplineSpan(spline, -1.0, negative, 0.0, 1.0);
    EXPECT_EQ(negative.Size(), 1 << 20);
    EXPECT_DOUBLE_EQ(negative.Points().back().x, 3.0);
}
