#include "MCTivu/CurveSampling.h"
#include "Tivu/ArcEnt.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "MCTivu/tests/MCTivuTestSupport.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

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

TEST_F(CurveSamplingTest, AToleranceThatIsNoPositiveNumberIsRefused)
{
    int32_t const id = hostsdk::AddSpline({P3D{0, 0, 0}, P3D{1, 1, 0}, P3D{3, -1, 0}});
    ent const spline = hostsdk::FindEntity(id)->e;
    for (double tolerance : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(tolerance);
        EXPECT_THROW(MCSplineEntToPoints(spline, tolerance, 25.0), std::invalid_argument);
        PointList points;
        EXPECT_THROW(SplitSplineSpan(spline, tolerance, points, 0.0, 1.0), std::invalid_argument);
        EXPECT_EQ(points.Size(), 0);
    }
}

TEST_F(CurveSamplingTest, SamplingMakesAtMostItsStatedNumberOfPoints)
{
    // A tolerance far below what the curve's points can show is never met: the halvings and the spans end
    // at the stated bound, for the whole spline and not for each span.
    double const tiny = 1e-300;
    for (auto const& [name, shape] : std::vector<std::pair<char const*, std::vector<P3D>>>{
             {"a bent spline", {P3D{0, 0, 0}, P3D{1, 1, 0}, P3D{3, -1, 0}}},
             {"a straight two-point spline", {P3D{0, 0, 0}, P3D{5, 0, 0}}}})
    {
        SCOPED_TRACE(name);
        ent const spline = hostsdk::FindEntity(hostsdk::AddSpline(shape))->e;
        PointList const whole = MCSplineEntToPoints(spline, tiny, 25.0);
        EXPECT_LE(whole.Size(), kMaxSplineSamplingPoints);
        EXPECT_DOUBLE_EQ(whole.Points().front().x, 0.0);
        EXPECT_DOUBLE_EQ(whole.Points().back().x, shape.back().x);
        // A step far below the length is held to the same bound.
        PointList const stepped = MCSplineEntToPoints(spline, 0.01, 1e-300);
        EXPECT_LE(stepped.Size(), kMaxSplineSamplingPoints);
        EXPECT_DOUBLE_EQ(stepped.Points().back().x, shape.back().x);
    }

    // One span whose corner lies at a third of the parameter, where no halving lands: refined past 20 points,
    // and appending no more than the bound.
    ent const bent = hostsdk::FindEntity(hostsdk::AddSpline({P3D{0, 0, 0}, P3D{1, 1, 0}, P3D{3, -1, 0}}))->e;
    PointList span;
    span.Add(VectorEnt(0, 0, 0));
    SplitSplineSpan(bent, tiny, span, 0.0, 1.0);
    EXPECT_GE(span.Size(), 21);
    EXPECT_LE(span.Size(), 1 + kMaxSplineSamplingPoints);
    EXPECT_DOUBLE_EQ(span.Points().back().x, 3.0);
}

TEST_F(CurveSamplingTest, AnArcOfNoSweepGivesItsTwoEnds)
{
    ent const arc = ArcRecord(10.0, kPi / 2, 0.0, 1, P3D{0, 0, 3});
    struct Case
    {
        double tolerance, step;
    };
    for (Case const c : {Case{0.01, 25.0}, Case{0.01, 0.0}, Case{0.0, 25.0}, Case{0.0, 0.0}})
    {
        SCOPED_TRACE(testing::Message() << c.tolerance << " " << c.step);
        PointList const points = MCArcEntToPoints(arc, c.tolerance, c.step);
        ASSERT_EQ(points.Size(), 2);
        for (VectorEnt const& p : points)
            ExpectNear(p, VectorEnt(0, 10, 3));
    }
}
