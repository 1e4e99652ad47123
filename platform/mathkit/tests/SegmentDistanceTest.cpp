#include "platform/mathkit/DistSegment3Segment3.h"

#include <gtest/gtest.h>

namespace
{
using Seg = mathkit::Segment3<double>;
using V3 = mathkit::Vector<3, double>;

double SegDistance(Seg const& a, Seg const& b)
{
    return mathkit::DCPQuery<double, Seg, Seg>()(a, b).distance;
}
} // namespace

TEST(SegmentSegmentQuery, DistanceOverCrossingParallelSkewAndDegenerateSegments)
{
    struct Case
    {
        Seg a, b;
        double distance;
    } const cases[] = {
        // Crossing in one plane.
        {{V3{0, 0, 0}, V3{2, 0, 0}}, {V3{1, -1, 0}, V3{1, 1, 0}}, 0.0},
        // Skew, closest inside both.
        {{V3{0, 0, 0}, V3{2, 0, 0}}, {V3{1, -1, 3}, V3{1, 1, 3}}, 3.0},
        // Parallel and overlapping.
        {{V3{0, 0, 0}, V3{10, 0, 0}}, {V3{2, 1, 0}, V3{12, 1, 0}}, 1.0},
        // Parallel, end to end apart: the ends are nearest.
        {{V3{0, 0, 0}, V3{1, 0, 0}}, {V3{4, 4, 0}, V3{6, 4, 0}}, 5.0},
        // Lines would cross, the segments stop short.
        {{V3{0, 0, 0}, V3{1, 0, 0}}, {V3{4, -1, 0}, V3{4, 1, 0}}, 3.0},
        // A point against a segment and a point against a point.
        {{V3{0, 2, 0}, V3{0, 2, 0}}, {V3{-1, 0, 0}, V3{1, 0, 0}}, 2.0},
        {{V3{0, 0, 0}, V3{0, 0, 0}}, {V3{3, 4, 0}, V3{3, 4, 0}}, 5.0},
    };
    for (auto const& c : cases)
    {
        EXPECT_NEAR(SegDistance(c.a, c.b), c.distance, 1e-12);
        EXPECT_NEAR(SegDistance(c.b, c.a), c.distance, 1e-12);
    }
}

TEST(SegmentSegmentQuery, ParametersAndPointsOfTheClosestPair)
{
    auto const r =
        mathkit::DCPQuery<double, Seg, Seg>()(Seg(V3{0, 0, 0}, V3{4, 0, 0}), Seg(V3{1, 2, 0}, V3{1, 6, 0}));
    EXPECT_DOUBLE_EQ(r.parameter[0], 0.25);
    EXPECT_DOUBLE_EQ(r.parameter[1], 0.0);
    EXPECT_DOUBLE_EQ(r.closestPoint[0][0], 1.0);
    EXPECT_DOUBLE_EQ(r.closestPoint[1][1], 2.0);
    EXPECT_DOUBLE_EQ(r.sqrDistance, 4.0);
}
