/*
 * Tests surfaces, sets of surfaces and surface point lists on flat patches whose answers can be
 * worked out by hand. A patch puts the parameters (u, v) at the point (u, v, u/2), so a step of 1
 * in u is sqrt(1.25), about 1.118, long in space, and a step of 1 in v is 1 long. Edge list 0 is
 * the outer boundary and list 1 the hole, which spans u 4 to 6 around v 5. Each test builds its
 * own patches, but within a test the order of calls matters, because view matrices, seam marks and
 * result objects carry over between steps.
 */
#include "PlanePatch.h"

#include "Tivu/ArcEnt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{

using Matrix3 = VectorEnt::Matrix3;
// Stands for "nothing found" in distances and minima; its negative does the same for maxima.
constexpr double kLargest = std::numeric_limits<double>::max();

// Compares each coordinate separately within tol, so the points may lie a little further apart
// than tol in space. A tol of 0 demands equal values and still works for kLargest, since the
// difference is then 0.
void ExpectSurfacePoint(VectorEnt const& p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// A quarter turn about z: view x is world y, view y is minus world x.
Matrix3 QuarterTurn()
{
    return Matrix3{0, 1, 0, -1, 0, 0, 0, 0, 1};
}

} // namespace

// m_boundingBoxes counts how often the boxes were computed, which makes a needless or a missing
// recomputation visible. The steps build on each other: identity again (count stays 1), quarter
// turn (2), then a skewed matrix (3).
TEST(ISurface, ViewMatrixUpdatesMapTheViewDataOncePerChange)
{
    // With the fourth argument false the patch starts outside world coordinates and with no box
    // computed, so a request for view data must return the view list, not the world list.
    PlanePatch fresh(0, 10, true, false);
    EXPECT_FALSE(fresh.IsInWorldCoordinates());
    EXPECT_EQ(&fresh.GetPointCloud(false), &fresh.m_viewPointCloud);
    EXPECT_EQ(&fresh.GetPointCloud(true), &fresh.m_pointCloud);
    EXPECT_EQ(fresh.m_boundingBoxes, 0);

    PlanePatch patch(0, 10, true);
    ASSERT_TRUE(patch.IsInWorldCoordinates());
    EXPECT_EQ(patch.m_boundingBoxes, 1);
    patch.UpdateViewMatrix(Matrix3::Identity());
    EXPECT_EQ(patch.m_boundingBoxes, 1) << "the stored matrix again must not recompute";
    // In world coordinates a request for the view edges returns the world list itself, not a copy.
    // After the quarter turn the same call returns m_viewEdges, so a caller must not keep the
    // reference across a view change.
    EXPECT_EQ(&patch.GetSurfaceEdges(false), &patch.m_edges);

    patch.UpdateViewMatrix(QuarterTurn());
    EXPECT_EQ(patch.m_boundingBoxes, 2);
    EXPECT_FALSE(patch.IsInWorldCoordinates());
    EXPECT_EQ(&patch.GetSurfaceEdges(false), &patch.m_viewEdges);
    ASSERT_EQ(patch.m_viewEdges.size(), 2u);
    for (std::size_t j = 0; j < patch.m_edges.size(); ++j)
    {
        ASSERT_EQ(patch.m_viewEdges[j].size(), patch.m_edges[j].size());
        for (std::size_t k = 0; k < patch.m_edges[j].size(); ++k)
        {
            SurfacePoint const& w = patch.m_edges[j][k];
            SurfacePoint const& v = patch.m_viewEdges[j][k];
            ExpectSurfacePoint(v.m_point, w.m_point.y, -w.m_point.x, w.m_point.z);
            // Normals turn with the view just as points do.
            ExpectSurfacePoint(v.m_normal, w.m_normal.y, -w.m_normal.x, w.m_normal.z);
            // The parameters belong to the surface, not to the view, so they must come through the
            // turn unchanged.
            EXPECT_EQ(v.m_uv.u, w.m_uv.u);
        }
    }
    ExpectSurfacePoint(patch.m_viewPointCloud[30].m_point, patch.m_pointCloud[30].m_point.y,
                -patch.m_pointCloud[30].m_point.x, patch.m_pointCloud[30].m_point.z);
    // Extremes of the view lists are found again in the view frame.
    EXPECT_EQ(patch.m_viewEdges[0].m_minPts[1].m_point.y, -10.0);
    // View x is world y, so its largest value is 10; view y is minus world x, so its smallest
    // value above is -10.
    EXPECT_EQ(patch.m_viewEdges[0].m_maxPts[0].m_point.x, 10.0);
    // The minimum is taken for each coordinate on its own and need not be a point of the patch:
    // view y = -10 belongs to world x = 10, where z is 5, yet the z here is 0.
    ExpectSurfacePoint(patch.MinPt(false).m_point, 0, -10, 0);
    ExpectSurfacePoint(patch.MaxPt(true).m_point, 10, 10, 5);
    EXPECT_EQ(patch.MinPt(false).m_surface, &patch);

    // A unit diagonal counts as the world whatever the other entries: plain copies.
    Matrix3 skewed{1, 0.5, 0, 0, 1, 0.5, 0.5, 0, 1};
    // Its entries off the diagonal would shift the points if they were applied. The matrix differs
    // from the stored one, so the boxes are still computed a third time.
    patch.UpdateViewMatrix(skewed);
    EXPECT_TRUE(patch.IsInWorldCoordinates());
    EXPECT_EQ(patch.m_boundingBoxes, 3);
    // Tolerance 0: the view points must be exact copies, not the product of a multiplication.
    ExpectSurfacePoint(patch.m_viewEdges[0][7].m_point, patch.m_edges[0][7].m_point.x, patch.m_edges[0][7].m_point.y,
                patch.m_edges[0][7].m_point.z, 0.0);
    // The extremes are searched again as well; the -10 left from the quarter turn would be wrong
    // here.
    EXPECT_EQ(patch.m_viewEdges[0].m_minPts[1].m_point.y, 0.0);
}

// Both the evaluation and the outer boundary test must widen the limits by the same 1e-8, or a
// point accepted by one would be refused by the other.
TEST(ISurface, ParameterLimitsAdmitValuesWithin1e8)
{
    // Limits narrower than the boundary, so that only the range test decides.
    struct Case
    {
        double lo, hi, u;
        bool inside;
    };
    // For limits 0 to 5, u = 5 + 5e-9 passes and 5 + 2e-8 does not. Limits given in reverse (5, 0)
    // act like (0, 5), and equal limits (3, 3) still admit 3 and its close neighbours.
    Case const cases[] = {
        {0, 5, 5 + 5e-9, true}, {0, 5, 5 + 2e-8, false}, {0, 5, -5e-9, true}, {0, 5, -2e-8, false},
        {5, 0, 5 + 5e-9, true}, {5, 0, 5 + 2e-8, false}, {5, 0, 2.5, true},   {3, 3, 3 + 5e-9, true},
        {3, 3, 3.1, false},     {3, 3, 3, true},
    };
    for (Case const& c : cases)
    {
        // The boundary runs from u = -1 to 11, so each u in the table lies inside it and a refusal
        // can come from the limits alone.
        PlanePatch patch(-1, 12, false);
        patch.m_minUV.u = c.lo;
        patch.m_maxUV.u = c.hi;
        SurfacePoint result;
        EXPECT_EQ(patch.EvaluateAtUV(c.u, 2.0, true, result), c.inside) << c.lo << " " << c.hi << " " << c.u;
        EXPECT_EQ(patch.UVIsInsideOuterBoundary(c.u, 2.0), c.inside);
    }
    PlanePatch patch(0, 10, false);
    // The v limit follows the same rule as u, here 4 with the slack of 1e-8.
    patch.m_maxUV.v = 4;
    EXPECT_TRUE(patch.UVIsInsideOuterBoundary(1, 4 + 5e-9));
    EXPECT_FALSE(patch.UVIsInsideOuterBoundary(1, 4 + 2e-8));
}

TEST(ISurface, EvaluationOnAndInsideBoundaries)
{
    PlanePatch patch(0, 10, true);
    struct Case
    {
        double u, v;
        bool checkInside, found;
    };
    // A point on a boundary counts as inside, on the hole's side u = 4 as on the outer side u = 0,
    // while 4.001 already lies in the hole. Without the check even (-3, 40) is evaluated, because
    // the plane extends beyond its boundaries.
    Case const cases[] = {
        {2, 3, true, true},       {5, 5, true, false}, // inside the hole
        {4, 5, true, true},                            // on the hole's boundary
        {4.001, 5, true, false},  {0, 5, true, true},  // on the outer boundary
        {10.001, 5, true, false}, {5, 5, false, true}, {-3, 40, false, true},
    };
    for (Case const& c : cases)
    {
        SurfacePoint result;
        // A marker value: evaluation must leave m_code alone, whether it succeeds or not.
        result.m_code = 7;
        bool found = patch.EvaluateAtUV(c.u, c.v, c.checkInside, result);
        EXPECT_EQ(found, c.found) << c.u << ", " << c.v;
        // The surface is set even when the point is refused, so a non-null m_surface is no sign of
        // success; callers have to look at the return value.
        EXPECT_EQ(result.m_surface, &patch);
        EXPECT_EQ(result.m_code, 7);
        if (found)
        {
            ExpectSurfacePoint(result.m_point, c.u, c.v, c.u / 2);
            EXPECT_EQ(result.m_uv.u, c.u);
            EXPECT_EQ(result.m_uv.v, c.v);
            ExpectSurfacePoint(result.m_normal, PlanePatch::Normal().x, 0, PlanePatch::Normal().z);
        }
        else
        {
            // A refused point keeps the zero position of a fresh SurfacePoint.
            ExpectSurfacePoint(result.m_point, 0, 0, 0, 0);
        }
    }
    // Holes do not count for the outer-boundary test.
    EXPECT_TRUE(patch.UVIsInsideOuterBoundary(5, 5));
    EXPECT_FALSE(patch.UVIsInsideOuterBoundary(11, 5));
    VectorEnt normal;
    EXPECT_TRUE(patch.CalcNormalAtCenter(normal));
    ExpectSurfacePoint(normal, PlanePatch::Normal().x, 0, PlanePatch::Normal().z);

    ProfileList boundaries = patch.GetParametricBoundaries();
    ASSERT_EQ(boundaries.Size(), 2);
    // The returned list holds the same profile objects as the patch, so changing a profile through
    // it would change the patch too.
    EXPECT_EQ(boundaries[0].get(), patch.m_paraBoundaries[0].get());
    EXPECT_EQ(boundaries[0]->Size(), 40);
    EXPECT_EQ(boundaries[1]->Size(), 16);

    // The inside check needs the outer boundary and throws when there is none; evaluation without
    // the check does not need it and still works.
    patch.m_paraBoundaries.RemoveAll();
    SurfacePoint result;
    EXPECT_THROW(patch.EvaluateAtUV(2, 3, true, result), std::out_of_range);
    EXPECT_TRUE(patch.EvaluateAtUV(2, 3, false, result));
}

TEST(ISurface, ClosestEdgePoints)
{
    PlanePatch patch(0, 10, true);
    // The probe is (4.2, 5, 2.15) and the nearest hole point is (4, 5, 2), so the distance is
    // sqrt(0.04 + 0.0225) = 0.25. That is within the first tolerance of 10 but not within the 0.1
    // used further down.
    VectorEnt const probe = PlanePatch::Position(4.2, 5) + VectorEnt(0, 0, 0.05);

    // In 3-D the nearest over all lists: the hole's side u = 4.
    SurfacePoint result;
    double distance = 0;
    ASSERT_TRUE(patch.CalcClosestEdgePoint3D(probe, AnyEdgePoint, result, distance, 10.0));
    EXPECT_EQ(result.GetBdryIndex(), 1);
    EXPECT_NEAR(result.m_uv.u, 4, 1e-3);
    EXPECT_NEAR(result.m_uv.v, 5, 1e-3);
    EXPECT_NEAR(distance, probe.Distance(PlanePatch::Position(4, 5)), 1e-3);
    EXPECT_EQ(result.m_surface, &patch);

    // The 2-D search ends with the first list that has a hit: the outer side u = 0.
    SurfacePoint first;
    ASSERT_TRUE(patch.CalcClosestEdgePoint2D(probe, first, 10.0));
    // The outer side u = 0 is 4.2 away in x and the hole's side only 0.2, yet the outer list is
    // searched first and its hit ends the search. The 2-D result is therefore not the nearest
    // point over all lists.
    EXPECT_EQ(first.GetBdryIndex(), 0);
    ExpectSurfacePoint(first.m_point, 0, 5, 0, 1e-3);

    // Nothing within the tolerance: false, and the distance is the tolerance.
    EXPECT_FALSE(patch.CalcClosestEdgePoint3D(probe, AnyEdgePoint, result, distance, 0.1));
    // After a miss, distance holds the tolerance and not a measured value, so it must not be read
    // without checking the return value.
    EXPECT_EQ(distance, 0.1);

    // No edge is a seam yet.
    EXPECT_FALSE(patch.CalcClosestEdgePoint3D(probe, SeamEdgePoint, result, distance, 10.0));
    // Edge points without a seam mark count as free. A status outside the known values, like the 5
    // below, matches nothing instead of being taken for any point.
    EXPECT_TRUE(patch.CalcClosestEdgePoint3D(probe, FreeEdgePoint, result, distance, 10.0));
    EXPECT_FALSE(
        patch.CalcClosestEdgePoint3D(probe, static_cast<EdgePointStatus>(5), result, distance, 10.0));

    // The edge search in view uses the surface's own tolerance (0.01).
    VectorEnt closest(-1, -1, -1);
    // The point is 0.5 from the side v = 0, beyond the 0.01, so the distance is kLargest and
    // closest keeps the -1 values set before the call. At v = 0.005 the side is found and closest
    // becomes (3, 0, 1.5).
    EXPECT_EQ(patch.Min2DDistToBdrysInView(PlanePatch::Position(3, 0.5), closest), kLargest);
    ExpectSurfacePoint(closest, -1, -1, -1, 0);
    EXPECT_NEAR(patch.Min2DDistToBdrysInView(PlanePatch::Position(3, 0.005), closest), 0.005, 1e-6);
    ExpectSurfacePoint(closest, 3, 0, 1.5, 1e-5);
}

// Covers a segment's reach past its ends, lists that cannot be searched, and how extremes are
// chosen. The fraction c runs from 0 at the first point to 1 at the second.
TEST(SurfacePointList, EdgeSegmentsCountWithin1e5OfTheirEnds)
{
    PlanePatch patch(0, 10, false);
    SurfacePointList list(&patch, 2);
    list.push_back(patch.Make(2, 2));
    list.push_back(patch.Make(6, 2));
    // Copies the list's own boundary index, 2, into its points. Cloud points belong to no boundary
    // and carry -1.
    list.SetPointListInPoints();
    EXPECT_EQ(list[0].GetBdryIndex(), 2);
    EXPECT_EQ(patch.m_pointCloud[0].GetBdryIndex(), -1);

    VectorEnt const a = list[0].m_point, b = list[1].m_point;
    // Lifting the probe along the unit normal keeps its foot on the segment at fraction c, so the
    // expected distance is 0.1 for each hit.
    VectorEnt const lift = PlanePatch::Normal() * 0.1;
    struct Case
    {
        double c;
        bool found;
    };
    // An overshoot of 1e-6 is accepted and one of 1e-4 or 1e-3 refused.
    for (Case c :
         {Case{-1e-6, true}, Case{-1e-4, false}, Case{0.5, true}, Case{1 + 1e-6, true}, Case{1.001, false}})
    {
        VectorEnt probe = a + (b - a) * c.c + lift;
        SurfacePoint result;
        double distance = 0;
        EXPECT_EQ(list.CalcClosestEdgePoint3D(probe, AnyEdgePoint, 1.0, result, distance), c.found) << c.c;
        if (c.found)
        {
            EXPECT_NEAR(distance, 0.1, 1e-5);
            // The clamp allows for a hit slightly past an end: c = 1 + 1e-6 gives u = 6.000004,
            // which is expected at the end point 6.
            EXPECT_NEAR(result.m_uv.u, std::clamp(2 + 4 * c.c, 2.0, 6.0), 1e-3);
        }
    }
    // A list without a surface, or of one point, finds nothing.
    SurfacePointList orphan;
    orphan.push_back(list[0]);
    orphan.push_back(list[1]);
    SurfacePoint result;
    // The points still name their surface, but the list has none, and the list's own surface is
    // what the search needs.
    EXPECT_FALSE(orphan.CalcClosestEdgePoint3D(a + lift, AnyEdgePoint, 1.0, result));
    list.pop_back();
    EXPECT_FALSE(list.CalcClosestEdgePoint3D(a + lift, AnyEdgePoint, 1.0, result));

    // Extremes: an empty list leaves them at the largest magnitudes; the first of equal points wins.
    SurfacePointList empty;
    empty.FindMinMaxPts();
    EXPECT_EQ(empty.m_minPts[2].m_point.z, kLargest);
    EXPECT_EQ(empty.m_maxPts[0].m_point.x, -kLargest);
    SurfacePointList square = patch.m_edges[0];
    square.FindMinMaxPts();
    // The outer list starts at (0, 0) and goes on to (10, 0), (10, 10) and (0, 10). The smallest x
    // is shared by the whole side u = 0, and its first point (0, 0) is kept; the largest y goes to
    // (10, 10) and the largest z to (10, 0) for the same reason.
    EXPECT_EQ(square.m_minPts[0].m_uv.v, 0.0);
    EXPECT_EQ(square.m_maxPts[1].m_uv.u, 10.0);
    EXPECT_EQ(square.m_maxPts[2].m_uv.v, 0.0);
}

TEST(ISurface, CloudSearchFollowsTheViewOnlyOutsideTheWorld)
{
    PlanePatch patch(0, 10, false);
    for (SurfacePoint& p : patch.m_viewPointCloud)
        p.m_point = p.m_point + VectorEnt(100, 0, 0);
    VectorEnt const probe = PlanePatch::Position(100, 5);
    // In world coordinates the world cloud answers even when the view is asked for.
    EXPECT_NEAR(patch.FindClosestCloudPointTo(probe, true).m_uv.u, 10, 1e-9);
    // The turn rebuilds the view cloud from the world cloud, which also removes the shift of 100
    // made above.
    patch.UpdateViewMatrix(QuarterTurn());
    // The world point (70/24, 5, 70/48) of the cloud, seen in the view.
    VectorEnt const seen(5, -70.0 / 24, 70.0 / 48);
    SurfacePoint found = patch.FindClosestCloudPointTo(seen, true);
    EXPECT_NEAR(found.m_uv.u, 70.0 / 24, 1e-9);
    EXPECT_NEAR(found.m_uv.v, 5, 1e-9);
    // The same coordinates searched in the world cloud give another answer: the best u on the
    // plane is (5 + 70/96) / 1.25 = 110/24, which is itself a cloud column. This shows that the
    // flag chooses the cloud once the view differs from the world.
    EXPECT_NEAR(patch.FindClosestCloudPointTo(seen, false).m_uv.u, 110.0 / 24, 1e-9);
}

TEST(ISurface, ExtremesThroughTheColumnsOfAMatrix)
{
    PlanePatch patch(0, 10, true);
    // Rows (1, 0, 0), (-1, 1, 0), (0, 0, 1): by columns x' = x - y and y' = y.
    Matrix3 m{1, 0, 0, -1, 1, 0, 0, 0, 1};
    // With x' = x - y over 0 to 10, the smallest x' is 0 - 10 = -10 and the largest 10 - 0 = 10.
    // Reading the matrix by rows would give a smallest y' of -10 instead of 0. The quarter turn
    // above is applied by rows, so the two uses of a matrix must not be mixed up.
    ExpectSurfacePoint(patch.CalcMinXY(m), -10, 0, 0);
    ExpectSurfacePoint(patch.CalcMaxXY(m), 10, 10, 0);
    auto z = patch.CalcMinMaxZ(Matrix3::Identity());
    EXPECT_EQ(z.first, 0.0);
    EXPECT_EQ(z.second, 5.0);

    // Without edges the minima stay at kLargest and the maxima at -kLargest, so such a result can
    // be merged with others without changing them.
    patch.m_edges.clear();
    ExpectSurfacePoint(patch.CalcMinXY(m), kLargest, kLargest, 0, 0);
    ExpectSurfacePoint(patch.CalcMaxXY(m), -kLargest, -kLargest, 0, 0);
    z = patch.CalcMinMaxZ(m);
    EXPECT_EQ(z.first, kLargest);
    EXPECT_EQ(z.second, -kLargest);
}

// The two patches meet at u = 10, where both report the crossing. Dropping duplicates removes both
// hits and not just one, so that just the outline of the joined patches and the hole remain.
TEST(ISurfaces, LineBoundaryCrossingsDropSharedEdges)
{
    PatchSet set;
    set.push_back(std::make_shared<PlanePatch>(0, 10, true));
    set.push_back(std::make_shared<PlanePatch>(10, 10, false));
    struct Case
    {
        double y;
        bool removeDuplicates;
        std::vector<double> xs;
    };
    // At y = 2 the raw crossings are 0, 10, 10 and 20, and the shared pair goes when duplicates
    // are removed. At y = 5 the hole adds 4 and 6, which belong to one patch and therefore stay.
    Case const cases[] = {
        {2, false, {0, 10, 10, 20}},
        {2, true, {0, 20}},
        {5, true, {0, 4, 6, 20}},
        {2.5, true, {0, 20}},
    };
    for (Case const& c : cases)
    {
        // The line falls from z = 3 to -3 and does not follow the tilted patches, so the hits
        // depend on x and y alone. It starts at x = -1 and is 22 long in x, which gives the
        // parameter (x + 1) / 22 checked below.
        LineEnt line(VectorEnt(-1, c.y, 3), VectorEnt(21, c.y, -3), 10, 1);
        IntersectionPointList result;
        // A leftover entry: the call must empty the list first, or the sizes would be one too
        // large.
        result.Add(VectorEnt(99, 99, 0), 0.5, 0.5, Crossing);
        set.IntersectLineBdry(line, result, c.removeDuplicates);
        ASSERT_EQ(result.size(), static_cast<int64_t>(c.xs.size())) << c.y << " " << c.removeDuplicates;
        for (std::size_t i = 0; i < c.xs.size(); ++i)
        {
            EXPECT_NEAR(result[static_cast<int64_t>(i)].Point().x, c.xs[i], 1e-9);
            EXPECT_NEAR(result[static_cast<int64_t>(i)].Param1(), (c.xs[i] + 1) / 22, 1e-9);
        }
    }

    // One member alone, and a profile of two lines with an arc between them skipped.
    IntersectionPointList own;
    set[0]->IntersectLineBdrys2D(LineEnt(VectorEnt(-1, 5, 0), VectorEnt(5, 5, 0), 10, 1), own);
    // The line ends at x = 5, inside the hole, so it crosses u = 0 and u = 4 but does not reach u
    // = 6.
    ASSERT_EQ(own.size(), 2);
    auto profile = std::make_shared<Profile>();
    profile->Add(LineEnt(VectorEnt(-1, 1, 0), VectorEnt(1, 1, 0), 6, 1111));
    ArcEnt arc;
    arc.Set(1, VectorEnt(1, 2, 0), -M_PI / 2, M_PI);
    profile->Add(arc);
    profile->Add(LineEnt(VectorEnt(1, 3, 0), VectorEnt(-1, 3, 0), 6, 1111));
    set[0]->IntersectProfileBdry2D(profile, own);
    // Still 2 and not 4: the profile's crossings replace the two hits found before.
    ASSERT_EQ(own.size(), 2);
    ExpectSurfacePoint(own[0].Point(), 0, 1, 0);
    ExpectSurfacePoint(own[1].Point(), 0, 3, 0);
    // A null profile is accepted and leaves an empty list, not the earlier hits.
    set[0]->IntersectProfileBdry2D(nullptr, own);
    EXPECT_EQ(own.size(), 0);

    PatchSet empty;
    EXPECT_EQ(empty.MinDistToEdges(VectorEnt()), kLargest);
    // The second patch answers here: its side v = 0 is 0.004 from the probe.
    EXPECT_NEAR(set.MinDistToEdges(PlanePatch::Position(15, 0.004)), 0.004, 1e-6);
}

TEST(ISurfaces, LineCrossingsInThreeDimensions)
{
    PatchSet set;
    auto patch = std::make_shared<PlanePatch>(0, 10, true);
    set.push_back(patch);

    // In the plane across the outer side u = 0, and across the hole's side u = 4 only.
    LineEnt outer(PlanePatch::Position(-1, 5), PlanePatch::Position(1, 5), 10, 1);
    LineEnt hole(PlanePatch::Position(3.5, 5.2), PlanePatch::Position(4.5, 5.2), 10, 1);
    SurfacePoint result;
    ASSERT_TRUE(set.IntersectLineBdry3D(outer, AnyEdgePoint, 0.01, true, result));
    EXPECT_NEAR(result.m_uv.u, 0, 1e-9);
    EXPECT_NEAR(result.m_uv.v, 5, 1e-9);
    // Reset so that the miss below can show that it leaves the result untouched.
    result = SurfacePoint();
    // With the fourth argument true, only the outer boundary is tried, and this line crosses just
    // the hole. With false the same line hits the hole's side at u = 4.
    EXPECT_FALSE(set.IntersectLineBdry3D(hole, AnyEdgePoint, 0.01, true, result));
    EXPECT_EQ(result.m_surface, nullptr);
    ASSERT_TRUE(set.IntersectLineBdry3D(hole, AnyEdgePoint, 0.01, false, result));
    EXPECT_NEAR(result.m_uv.u, 4, 1e-9);
    EXPECT_NEAR(result.m_uv.v, 5.2, 1e-9);
    // No seams have been flagged in this set, so a search for seam points finds nothing even on a
    // line that crosses an edge.
    EXPECT_FALSE(set.IntersectLineBdry3D(hole, SeamEdgePoint, 0.01, false, result));

    // Segments within 5 degrees of parallel or opposite to the line are left out.
    SurfacePointList list(patch.get(), 0);
    list.push_back(patch->Make(2, 2));
    list.push_back(patch->Make(6, 2));
    struct Case
    {
        double degrees;
        bool found;
    };
    // The angles are measured in (u, v); the tilt makes those in space slightly smaller, so 3 and
    // 183 degrees are about 2.7 from parallel or opposite. All cases stay well clear of the limit
    // of 5.
    for (Case c : {Case{3, false}, Case{30, true}, Case{150, true}, Case{183, false}, Case{-90, true}})
    {
        double a = c.degrees * M_PI / 180;
        VectorEnt mid = PlanePatch::Position(4, 2);
        // Position is used as a direction here, which works because it maps (0, 0) to the origin.
        VectorEnt d = PlanePatch::Position(std::cos(a), std::sin(a));
        LineEnt line(mid - d, mid + d, 10, 1);
        EXPECT_EQ(list.IntersectWithLineSegment(line, AnyEdgePoint, 0.01, result), c.found) << c.degrees;
    }
    SurfacePointList orphan;
    orphan.push_back(list[0]);
    orphan.push_back(list[1]);
    // LineIntersect reports a miss as a negative number, not as false.
    EXPECT_LT(orphan.LineIntersect(LineEnt(PlanePatch::Position(4, 1), PlanePatch::Position(4, 3), 10, 1),
                                   AnyEdgePoint, 0.01, result),
              0);
}

TEST(ISurfaces, SeamsBetweenNeighbouringSurfaces)
{
    PatchSet set;
    auto left = std::make_shared<PlanePatch>(0, 10, false);
    auto right = std::make_shared<PlanePatch>(10, 10, false);
    set.push_back(left);
    set.push_back(right);
    set.FlagEdgeSeamPoints(0.01);

    int seams = 0;
    for (SurfacePoint const& p : left->m_edges[0])
    {
        bool shared = std::fabs(p.m_uv.u - 10) < 1e-12;
        // A point on the shared side gets exactly one mark, the neighbour, and the other points
        // get none.
        ASSERT_EQ(p.m_seamSurfaces.size(), shared ? 1u : 0u) << p.m_uv.u << ", " << p.m_uv.v;
        if (shared)
        {
            EXPECT_EQ(p.m_seamSurfaces[0], right.get());
            ++seams;
        }
    }
    // The side u = 10 has 11 points, as both corners count.
    EXPECT_EQ(seams, 11);
    // The view points take the marks with the next view change.
    EXPECT_TRUE(left->m_viewEdges[0][12].m_seamSurfaces.empty());
    // Flagging touches the world points; the view points are rebuilt from them when the matrix
    // changes. Code that reads marks from the view lists must therefore flag first and change the
    // view afterwards.
    set.UpdateViewMatrix(QuarterTurn());
    EXPECT_EQ(left->m_viewEdges[0][12].m_seamSurfaces.size(), 1u);
    // The set passes the matrix on to its members and keeps its own m_viewMatrix as it was, so the
    // current view has to be read from a member.
    EXPECT_EQ(set.m_viewMatrix, Matrix3::Identity());
    set.UpdateViewMatrix(Matrix3::Identity());

    SurfacePoint result;
    double distance = 0;
    VectorEnt const nearSeam = PlanePatch::Position(9.9, 5);
    // The probe is 0.1 in u from the seam, about 0.11 in space. The free sides v = 0 and v = 10
    // are 5 away, beyond the tolerance of 0.5, so the search for free points fails.
    EXPECT_TRUE(left->CalcClosestEdgePoint3D(nearSeam, SeamEdgePoint, result, distance, 0.5));
    EXPECT_FALSE(left->CalcClosestEdgePoint3D(nearSeam, FreeEdgePoint, result, distance, 0.5));
    EXPECT_FALSE(
        left->CalcClosestEdgePoint3D(PlanePatch::Position(0.1, 5), SeamEdgePoint, result, distance, 0.5));

    // Marking again lists the neighbour again.
    set.FlagEdgeSeamPoints(0.01);
    // Marks are appended without a check for duplicates, so the size of m_seamSurfaces is not the
    // number of different neighbours.
    EXPECT_EQ(left->m_edges[0][12].m_seamSurfaces.size(), 2u);

    // Copies share their members.
    std::unique_ptr<ISurfaces> copy = set.CopySurfaces({1});
    // The argument lists positions in the set: 1 picks the right patch, and the copy holds the
    // same object.
    ASSERT_EQ(copy->size(), 1u);
    EXPECT_EQ((*copy)[0].get(), right.get());
}

TEST(SurfacePointList, AddNonSelfIntersectingPointCutsLoops)
{
    PlanePatch patch(0, 10, false);
    auto path = [&patch](std::vector<UVPoint> const& uvs)
    {
        SurfacePointList list(&patch, -1);
        for (UVPoint const& uv : uvs)
            list.push_back(patch.Make(uv.u, uv.v));
        return list;
    };
    auto uvs = [](SurfacePointList const& list)
    {
        std::vector<std::pair<double, double>> out;
        // Rounding to three decimals lets whole lists be compared with ==; a crossing at u =
        // 2.3333 becomes 2.333.
        for (SurfacePoint const& p : list)
            out.emplace_back(std::round(p.m_uv.u * 1000) / 1000, std::round(p.m_uv.v * 1000) / 1000);
        return out;
    };
    using Expected = std::vector<std::pair<double, double>>;

    // Two points: appended untested.
    SurfacePointList two = path({{1, 1}, {3, 1}});
    two.AddNonSelfIntersectingPoint(0.01, 0.05, patch.Make(2, 0));
    EXPECT_EQ(two.size(), 3u);

    // No crossing: appended.
    SurfacePointList open = path({{1, 1}, {3, 1}, {3, 3}});
    open.AddNonSelfIntersectingPoint(0.01, 0.05, patch.Make(1, 3));
    EXPECT_EQ(uvs(open), (Expected{{1, 1}, {3, 1}, {3, 3}, {1, 3}}));

    // Crossing the first segment next to the start closes the path on its start.
    SurfacePointList closing = path({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    // The new segment from (1, 3) crosses v = 1 at u = 1.019, about 0.021 in space from the start:
    // more than 0.01 but less than 0.05. The path therefore ends on (1, 1) itself, and neither the
    // crossing nor the new point is added.
    closing.AddNonSelfIntersectingPoint(0.01, 0.05, patch.Make(1.02, 0.9));
    EXPECT_EQ(uvs(closing), (Expected{{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}));

    // A short loop is cut off behind the crossed segment.
    SurfacePointList shortLoop = path({{1, 1}, {2, 1}, {3, 1}, {3, 2}, {2, 2}});
    // The segment from (2, 2) to (2.5, 0.5) reaches v = 1 after two thirds of its length, at u =
    // 2.333. The points (3, 1), (3, 2) and (2, 2) go, then the crossing and the new point are
    // added.
    shortLoop.AddNonSelfIntersectingPoint(0.01, 0.05, patch.Make(2.5, 0.5));
    EXPECT_EQ(uvs(shortLoop), (Expected{{1, 1}, {2, 1}, {2.333, 1}, {2.5, 0.5}}));
    // The crossing is a full surface point with a normal, not just a position.
    EXPECT_NEAR(shortLoop[2].m_normal.z, PlanePatch::Normal().z, 1e-12);

    // A long loop becomes the path, closed at the crossing.
    SurfacePointList longLoop = path({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 3}, {3, 3}, {2.5, 3}, {2.5, 2}});
    // Six points lie behind the crossed segment here, against three in the short loop. The
    // crossing is (2.5, 1), and the new point (2.5, 0.5) is not kept.
    longLoop.AddNonSelfIntersectingPoint(0.01, 0.05, patch.Make(2.5, 0.5));
    EXPECT_EQ(uvs(longLoop),
              (Expected{{2.5, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 3}, {3, 3}, {2.5, 3}, {2.5, 2}, {2.5, 1}}));

    // Points without a surface are never tested.
    SurfacePointList loose = path({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    // The same point closed the path in the case above; without a surface it is simply appended.
    SurfacePoint bare = patch.Make(1.02, 0.9);
    bare.m_surface = nullptr;
    loose.AddNonSelfIntersectingPoint(0.01, 0.05, bare);
    EXPECT_EQ(loose.size(), 5u);
    EXPECT_NEAR(loose.back().m_uv.u, 1.02, 1e-12);
}

TEST(SurfacePointList, SimplifyCollinearAndReversals)
{
    PlanePatch patch(0, 10, false);
    auto path = [&patch](std::vector<UVPoint> const& uvs)
    {
        SurfacePointList list(&patch, -1);
        for (UVPoint const& uv : uvs)
            list.push_back(patch.Make(uv.u, uv.v));
        return list;
    };
    // The second point is 0.001 off the line, within the 0.01 used below. The corner (3, 0) must
    // survive whenever the range covers it.
    std::vector<UVPoint> const bent = {{0, 0}, {1, 0.001}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};
    struct Case
    {
        int64_t first, last;
        std::vector<double> keptV;
    };
    // The range limits what may be dropped, and -1 stands for an open end. From 0 to the end, (0,
    // 0), (3, 0) and (3, 2) remain; {3, -1} drops just (3, 1), and {0, 2} just the slightly raised
    // point. With both ends at -1 nothing is simplified.
    Case const cases[] = {
        {0, -1, {0, 0, 2}},           {-1, 5, {0, 0, 2}},      {-1, -1, {0, 0.001, 0, 0, 1, 2}},
        {3, -1, {0, 0.001, 0, 0, 2}}, {0, 2, {0, 0, 0, 1, 2}},
    };
    for (Case const& c : cases)
    {
        SurfacePointList list = path(bent);
        list.SimplifyCollinear(0.01, c.first, c.last);
        ASSERT_EQ(list.size(), c.keptV.size()) << c.first << " " << c.last;
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].m_uv.v, c.keptV[i]);
    }

    // Travel turning back against the point's direction drops toolpath points (code 21, sub-code 0) only.
    SurfacePointList travel;
    // The step from 2 to 1.5 runs against the direction +x, so the fourth point is the reversal;
    // without it the travel goes straight on to 3.
    double const xs[] = {0, 1, 2, 1.5, 3};
    int16_t const codes[] = {21, 21, 21, 21, 21};
    for (int i = 0; i < 5; ++i)
    {
        SurfacePoint p;
        p.m_pathPoint = VectorEnt(xs[i], 0, 0);
        p.m_direction = VectorEnt(1, 0, 0);
        p.m_code = codes[i];
        travel.push_back(p);
    }
    SurfacePointList kept = travel;
    kept[3].m_code = 20;
    SurfacePointList other = travel;
    other[3].m_subCode = 1;
    travel.FilterToolpathReversals();
    kept.FilterToolpathReversals();
    other.FilterToolpathReversals();
    ASSERT_EQ(travel.size(), 4u);
    EXPECT_EQ(travel[3].m_pathPoint.x, 3);
    EXPECT_EQ(kept.size(), 5u);
    EXPECT_EQ(other.size(), 5u);
}

TEST(ISurface, SolveForOffsetPoint)
{
    PlanePatch patch(0, 10, false);
    SurfacePoint const start = patch.Make(2, 5);
    // Length in space of a step of 1 in u, sqrt(1 + 0.25). An offset of 1 from u = 2 thus ends at
    // u = 2 + 1 / 1.118, about 2.894.
    double const slope = std::sqrt(1.25);
    SurfacePoint result;

    // Inside: from a first guess that falls short, the 3-D distance reaches the offset.
    double reached = patch.SolveForOffsetPoint(start, UVPoint(0.1, 0), 1.0, result);
    EXPECT_NEAR(reached, 1.0, 2e-4);
    EXPECT_NEAR(result.m_uv.u, 2 + 1 / slope, 1e-3);
    EXPECT_NEAR(result.m_uv.v, 5, 1e-12);
    EXPECT_NEAR(result.m_point.Distance(start.m_point), reached, 1e-12);
    // A first guess beyond the offset asks for a step back, which ends the walk there: the answer is the
    // distance of that guess (u 2 + 5).
    reached = patch.SolveForOffsetPoint(start, UVPoint(1, 0), 1.0, result);
    // The return value is the distance reached, here about 5.59 for a requested offset of 1, so a
    // caller who needs the exact offset has to compare the two.
    EXPECT_NEAR(reached, 5 * slope, 1e-9);
    EXPECT_NEAR(result.m_uv.u, 7, 1e-12);
    EXPECT_NEAR(result.m_point.Distance(start.m_point), reached, 1e-12);

    // The ray leaves the outer boundary: the crossing, nearer than the offset.
    reached = patch.SolveForOffsetPoint(patch.Make(9, 5.5), UVPoint(0.1, 0), 5.0, result);
    // From u = 9 the side u = 10 is 1.118 away in space, less than the 5 asked for, so the walk
    // stops on the boundary.
    EXPECT_NEAR(reached, slope, 1e-9);
    EXPECT_NEAR(result.m_uv.u, 10, 1e-9);
    EXPECT_NEAR(result.m_uv.v, 5.5, 1e-9);

    // No surface, or one without parametric boundaries: the start itself.
    SurfacePoint lost = start;
    lost.m_surface = nullptr;
    // The surface is taken from the start point: with none there the call returns 0 and hands back
    // the start, although the patch it is called on is complete.
    EXPECT_EQ(patch.SolveForOffsetPoint(lost, UVPoint(1, 0), 1.0, result), 0.0);
    EXPECT_EQ(result.m_uv.u, 2.0);
    PlanePatch bare(0, 10, false);
    bare.m_paraBoundaries.RemoveAll();
    EXPECT_EQ(bare.SolveForOffsetPoint(bare.Make(2, 5), UVPoint(1, 0), 1.0, result), 0.0);
    EXPECT_EQ(result.m_uv.u, 2.0);
}

// A copy shares the profile objects, and its points go on naming the original patch. The original
// must therefore outlive any use of m_surface from the copy's points.
TEST(ISurface, CopiesShareBoundariesAndKeepPointSurfaces)
{
    PlanePatch patch(0, 10, true);
    PlanePatch copy(patch);
    EXPECT_EQ(copy.m_paraBoundaries[1].get(), patch.m_paraBoundaries[1].get());
    EXPECT_EQ(copy.m_edges[0][3].m_surface, &patch);
    EXPECT_EQ(copy.m_minPts[0].m_surface, &patch);
    EXPECT_EQ(copy.m_tolerance, 0.01);
    EXPECT_EQ(copy.m_cloudResolution, 25u);
    // 25 points in each direction, 25 * 25 = 625.
    EXPECT_EQ(copy.m_pointCloud.size(), 625u);
}
