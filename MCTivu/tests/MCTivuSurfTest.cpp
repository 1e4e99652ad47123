/*
 * Checks a surface object built from a database record, which holds a cloud of points, boundary
 * lists and a bounding box besides the record itself. Projection goes through a box test, the
 * kernel's distance limit and, if that fails, the nearest boundary point. Boundaries are split
 * until they meet the tolerance, with limits on depth and on number of points. The points hold
 * pointers back to their surface and list, so copying and moving have to renew them. The fixture
 * supplies a flat patch and a half cylinder, and tests read the database again to see what a call
 * changed there.
 */
#include "MCTivu/MCTivuSurf.h"
#include "MCTivu/tests/MCTivuTestSupport.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace
{
double const kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns a copy of the record as it is now, so a test has to call it again to see later changes.
ent Record(int32_t id)
{
    return hostsdk::FindEntity(id)->e;
}

// A kernel that goes wild near u = 1/3, where no halving of [0, 1] ever lands: each midpoint of an interval
// holding 1/3 lies one higher than the interval's ends (its height is the number of halvings that made it), so
// the boundary there never comes within any tolerance of its chords. Elsewhere the surface is flat.
class WildSurf : public MCTivuSurf
{
public:
    using MCTivuSurf::AddBdrySegment;
    using MCTivuSurf::MCTivuSurf;

    // Takes the base class's point and lifts it by the number of halvings needed to reach u.
    bool CalcPoint(double u, double v, VectorEnt& point) const override
    {
        if (!MCTivuSurf::CalcPoint(u, v, point))
            return false;
        // u = odd / 2^level.
        int level = 0;
        double scaled = u;
        // Doubles u until it is whole and counts the steps: 0.25 becomes 0.5 and then 1, so its
        // level is 2. The limit of 60 ends the loop for values with a longer binary fraction.
        while (scaled != std::floor(scaled) && level < 60)
        {
            scaled *= 2.0;
            ++level;
        }
        // A midpoint made at this level is no more than 2^-level from the ends of its interval. So
        // 1/4, which is 0.083 from 1/3, is raised by 2, while 3/4, which is 0.417 away, stays
        // flat. Level 0 leaves the ends 0 and 1 flat.
        if (level > 0 && std::fabs(u - 1.0 / 3.0) < std::ldexp(1.0, -level))
            point.z += level;
        return true;
    }
};

class MCTivuSurfTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // On the plane u and v equal x and y; on the cylinder u is the angle from 0 to pi and v
        // the height.
        m_plane = hostsdk::AddPlanePatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 0, 10, 0, 5);
        m_cylinder = hostsdk::AddCylinderPatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 5.0, 0, kPi, 0, 10);
    }

    // Fixes the arguments that do not vary in these tests and returns the point, with the status
    // through the last parameter.
    SurfacePoint Project(MCTivuSurf const& surface, VectorEnt const& point, bool loose, bool useBase,
                         double maxDistance, double edgeDistance, ProjectionStatus& status) const
    {
        SurfacePoint result;
        status = surface.CalcProjectedPoint(point, UVPoint(), false, loose, false, useBase, maxDistance, edgeDistance,
                                            result);
        return result;
    }

    int32_t m_plane = 0;
    int32_t m_cylinder = 0;
};
} // namespace

TEST_F(MCTivuSurfTest, AnEntityThatIsNoSurfaceGivesAnUndefinedSurface)
{
    MCTivuSurf const point(Record(hostsdk::AddPoint(P3D{})), 0.01, 1);
    EXPECT_FALSE(point.Defined());
    EXPECT_FALSE(point.Trimmed());
    EXPECT_FALSE(point.OuterTrimmed());
    EXPECT_FALSE(point.Flat());
    EXPECT_EQ(point.EntId(), 0);
    // Starts away from zero so that the clearing of the point by the failed call can be seen.
    VectorEnt p(1, 1, 1);
    EXPECT_FALSE(point.CalcPoint(0, 0, p));
    ExpectNear(p, VectorEnt());
    SurfacePoint result;
    EXPECT_EQ(point.CalcProjectedPoint(VectorEnt(), UVPoint(), false, true, false, false, 1.0, 1.0, result),
              NoProjection);
    // What is thrown is a C string, which a handler for std::exception would not catch.
    EXPECT_THROW(point.GetBaseSurf(), char const*);
}

TEST_F(MCTivuSurfTest, APlanePatchHasItsCloudBoundaryAndBox)
{
    MCTivuSurf const plane(Record(m_plane), 0.01, 1);
    EXPECT_TRUE(plane.Defined());
    EXPECT_FALSE(plane.Trimmed());
    EXPECT_TRUE(plane.Flat());
    EXPECT_EQ(plane.EntId(), m_plane);
    EXPECT_EQ(plane.ViewNumber(), 1);
    EXPECT_TRUE(plane.IsInWorldCoordinates());

    // The cloud is 25 by 25 points. The u step is 10 / 25 = 0.4 and the v step 5 / 25 = 0.2, so
    // the last point is at 24 steps: 9.6 and 4.8.
    ASSERT_EQ(plane.m_pointCloud.size(), 625u);
    // The last row and column lie one step short of the maximum edges.
    EXPECT_DOUBLE_EQ(plane.m_pointCloud[624].m_uv.u, 9.6);
    EXPECT_DOUBLE_EQ(plane.m_pointCloud[624].m_uv.v, 4.8);
    EXPECT_EQ(plane.m_pointCloud[624].m_surface, &plane);

    ASSERT_EQ(plane.m_edges.size(), 1u);
    SurfacePointList const& outer = plane.m_edges[0];
    EXPECT_EQ(outer.Index(), 0);
    // Four sides of 100 steps make 400 points, and one more closes the loop on its start. Corners
    // are therefore at multiples of 100.
    EXPECT_EQ(outer.size(), 401u);
    ExpectNear(outer[0].m_point, VectorEnt(0, 0, 0));
    ExpectNear(outer[100].m_point, VectorEnt(10, 0, 0));
    ExpectNear(outer[200].m_point, VectorEnt(10, 5, 0));
    ExpectNear(outer[400].m_point, VectorEnt(0, 0, 0));
    // Each point refers to the list that holds it, so a list that is copied or moved must set
    // these pointers anew.
    EXPECT_EQ(outer[7].m_pointList, &outer);
    EXPECT_EQ(plane.GetParametricBoundaries().Size(), 1);

    ExpectNear(plane.MinPt(false).m_point, VectorEnt(0, 0, 0));
    ExpectNear(plane.MaxPt(false).m_point, VectorEnt(10, 5, 0));

    VectorEnt p, n;
    // Parameters outside the patch are neither clamped nor refused; the plane is simply continued.
    ASSERT_TRUE(plane.CalcPoint(20, -1, p));
    ExpectNear(p, VectorEnt(20, -1, 0));
    ASSERT_TRUE(plane.CalcNormal(1, 1, n));
    ExpectNear(n, VectorEnt(0, 0, 1));
    int32_t const flipped = hostsdk::AddPlanePatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 0, 1, 0, 1, 4);
    ASSERT_TRUE(MCTivuSurf(Record(flipped), 0.01, 1).CalcNormal(0.5, 0.5, n));
    ExpectNear(n, VectorEnt(0, 0, -1));
}

TEST_F(MCTivuSurfTest, ACylinderFindsItsExtremesAndSplitsItsCurvedEdges)
{
    MCTivuSurf cylinder(Record(m_cylinder), 0.01, 1);
    EXPECT_FALSE(cylinder.Flat());
    ExpectNear(cylinder.MinPt(false).m_point, VectorEnt(-5, 0, 0), 1e-6);
    // The box corner is put together from the separate extremes of x, y and z, so it need not lie
    // on the surface: no point of the cylinder has both x = 5 and y = 5.
    ExpectNear(cylinder.MaxPt(false).m_point, VectorEnt(5, 5, 10), 1e-6);
    // Axis 1 is y. The search refines the largest y to the top of the arc, at u = pi / 2, closer
    // than the points of the cloud would give it.
    cylinder.FindMinMaxPoint(1, Max);
    EXPECT_NEAR(cylinder.m_maxPts[1].m_point.y, 5.0, 1e-12);
    EXPECT_NEAR(cylinder.m_maxPts[1].m_uv.u, kPi / 2, 1e-12);
    // The half circles of the first and third edges deviate from the chord of each of their 100 steps by about
    // 0.0006, so they need no more at 0.01; at 0.0005 every step of them is split once.
    EXPECT_EQ(cylinder.m_edges[0].size(), 401u);
    MCTivuSurf const fine(Record(m_cylinder), 0.0005, 1);
    // Halving a step cuts its deviation to about a quarter, 0.00015, which is below 0.0005. One
    // split for each of the 200 curved steps is enough, and the straight sides need none.
    EXPECT_EQ(fine.m_edges[0].size(), 401u + 200u);
}

TEST_F(MCTivuSurfTest, TrimmedSurfacesTakeTheirLoopsAsBoundaries)
{
    std::vector<p_2d> const square{{2, 1}, {8, 1}, {8, 4}, {2, 4}};
    std::vector<p_2d> const hole{{4, 2}, {6, 2}, {6, 3}, {4, 3}};
    // The flag makes the first loop the outer boundary, and the second is then a hole in it.
    MCTivuSurf const outer(Record(hostsdk::AddTrimmedSurface(m_plane, {square, hole}, true)), 0.01, 1);
    EXPECT_TRUE(outer.Trimmed());
    EXPECT_TRUE(outer.OuterTrimmed());
    ASSERT_EQ(outer.m_edges.size(), 2u);
    EXPECT_EQ(outer.m_edges[0].Index(), 0);
    EXPECT_EQ(outer.m_edges[1].Index(), 1);
    // Each loop is closed with a copy of its first point.
    ASSERT_EQ(outer.m_edges[0].size(), 5u);
    ExpectNear(outer.m_edges[0][4].m_point, VectorEnt(2, 1, 0));

    MCTivuSurf const inner(Record(hostsdk::AddTrimmedSurface(m_plane, {hole}, false)), 0.01, 1);
    EXPECT_FALSE(inner.OuterTrimmed());
    ASSERT_EQ(inner.m_edges.size(), 2u);
    EXPECT_EQ(inner.m_edges[0].Index(), 0);
    // Without an outer loop the natural edge of the patch, with its 401 points, takes the first
    // place.
    EXPECT_EQ(inner.m_edges[0].size(), 401u);
    // The index counts the trim loops and not the places in m_edges, so the hole is loop 0
    // although it comes second in the list.
    EXPECT_EQ(inner.m_edges[1].Index(), 0);

    // A loop of which no point evaluates adds no boundary.
    MCTivuSurf const lost(Record(hostsdk::AddTrimmedSurface(m_plane, {{{kNaN, 1}, {kNaN, 2}, {kNaN, 3}}}, false)), 0.01,
                          1);
    // What remains is the natural edge alone; the NaN loop is dropped instead of leaving an empty
    // list behind.
    EXPECT_EQ(lost.m_edges.size(), 1u);

    MCTivuSurf const base = outer.GetBaseSurf();
    EXPECT_EQ(base.EntId(), m_plane);
    // The base is built with the host's chord deviation and does not inherit the 0.01 of the
    // trimmed surface.
    EXPECT_EQ(base.m_tolerance, curve_chord_dev);
    EXPECT_FALSE(base.Trimmed());
    try
    {
        (void)base.GetBaseSurf();
        ADD_FAILURE() << "an untrimmed surface has no base";
    }
    catch (char const* text)
    {
        EXPECT_STREQ(text, "Cannot find base surface");
    }

    // In the hole the kernel projects onto the base only.
    ProjectionStatus status = NoProjection;
    // The point is over the middle of the hole, so the trimmed face cannot take it, and only the
    // call that allows the base succeeds.
    SurfacePoint const onBase = Project(outer, VectorEnt(5, 2.5, 1), true, true, 10.0, 0.0, status);
    EXPECT_EQ(status, Projected);
    EXPECT_TRUE(onBase.m_onBaseSurface);
    Project(outer, VectorEnt(5, 2.5, 1), true, false, 10.0, 0.0, status);
    EXPECT_EQ(status, NoProjection);
    // The hole's sides at y = 2 and y = 3 are both 0.5 away, and the one that comes first in the
    // loop is expected. An x of 5 lies between the corners at 4 and 6, so the answer is not just
    // the nearest corner.
    SurfacePoint const edge = Project(outer, VectorEnt(5, 2.5, 0), true, false, 10.0, 1.0, status);
    EXPECT_EQ(status, EdgePoint);
    // The nearest boundary is the hole's lower side.
    EXPECT_NEAR(edge.m_point.x, 5.0, 1e-3);
    EXPECT_NEAR(edge.m_point.y, 2.0, 1e-3);
}

TEST_F(MCTivuSurfTest, TheBoxTestWidensByTheUnitsMarginAndTheKernelDistanceIsInclusive)
{
    MCTivuSurf const plane(Record(m_plane), 0.01, 1);
    struct Case
    {
        bool metric;
        double above;
        bool loose;
        ProjectionStatus status;
    };
    // The strict margin lies between 0.01 and 0.03 in metric and below 0.01 in inches; the loose
    // one takes in both heights. The distance limit of 1.0 is wide enough that a refusal can only
    // come from the box.
    Case const cases[] = {
        {true, 0.01, false, Projected}, {true, 0.03, false, NoProjection}, {true, 0.03, true, Projected},
        {false, 0.01, false, NoProjection}, {false, 0.01, true, Projected},
    };
    for (Case const& c : cases)
    {
        hostsdk::SetMetric(c.metric);
        ProjectionStatus status = NoProjection;
        SurfacePoint const result = Project(plane, VectorEnt(5, 2, c.above), c.loose, false, 1.0, 0.0, status);
        EXPECT_EQ(status, c.status) << c.metric << " " << c.above << " " << c.loose;
        if (status == Projected)
        {
            ExpectNear(result.m_point, VectorEnt(5, 2, 0));
            EXPECT_EQ(result.m_uv.u, 5.0);
            EXPECT_EQ(result.m_surface, &plane);
            EXPECT_FALSE(result.m_onBaseSurface);
        }
    }
    // The cases end in inches, where a height of 0.01 would already fail the box test below.
    hostsdk::SetMetric(true);

    ProjectionStatus status = NoProjection;
    // The limit is 5e-9 less than the true distance and still passes, so the comparison allows a
    // little rounding; 0.0099 is clearly too short.
    Project(plane, VectorEnt(5, 2, 0.01), false, false, 0.01 - 5e-9, 0.0, status);
    EXPECT_EQ(status, Projected);
    Project(plane, VectorEnt(5, 2, 0.01), false, false, 0.0099, 0.0, status);
    EXPECT_EQ(status, NoProjection);
    // Beyond the kernel's distance the nearest boundary point is taken within the edge distance.
    SurfacePoint const edge = Project(plane, VectorEnt(0.005, 2, 0.01), false, false, 0.001, 1.0, status);
    // The kernel's point is 0.01 away, over the limit of 0.001, but the edge at x = 0 is only
    // about 0.011 away and the edge distance allows 1.0.
    EXPECT_EQ(status, EdgePoint);
    EXPECT_NEAR(edge.m_point.x, 0.0, 1e-9);
    // On an untrimmed surface the base is the surface itself.
    SurfacePoint const base = Project(plane, VectorEnt(5, 2, 0.01), false, true, 1.0, 0.0, status);
    EXPECT_EQ(status, Projected);
    EXPECT_TRUE(base.m_onBaseSurface);
}

TEST_F(MCTivuSurfTest, ConstantParameterEdgesOfADegenerateRange)
{
    // The u range runs from 3 to 3, so the two edges along u have no length.
    int32_t const strip = hostsdk::AddPlanePatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 3, 3, 0, 5);
    MCTivuSurf const surface(Record(strip), 0.01, 1);
    std::vector<SurfacePointList> edges;
    surface.GetUVConstSurfaceEdges(edges);
    // The four places are kept even when an edge is empty, so an index always means the same side.
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0].size(), 0u);
    EXPECT_EQ(edges[1].size(), 101u);
    EXPECT_EQ(edges[2].size(), 0u);
    EXPECT_EQ(edges[3].size(), 101u);
    // The last edge runs from the largest v back to the smallest, as the sides follow one another
    // around the patch.
    ExpectNear(edges[3][0].m_point, VectorEnt(3, 5, 0));
    EXPECT_EQ(edges[3][0].m_pointList, &edges[3]);
}

TEST_F(MCTivuSurfTest, ABoundaryThatNeverMeetsItsChordStopsAfterTwentyHalvings)
{
    // While the base class's constructor runs, the override is not yet in effect, so the wild
    // heights appear only in the call made below.
    WildSurf const wild(Record(m_plane), 0.01, 1);
    SurfacePointList list(const_cast<WildSurf*>(&wild), 0);
    wild.AddBdrySegment(0.0, 1.0, 0.0, UMinVMin, 0.01, list);
    // Twenty halvings toward 1/3, each leaving a few flat pieces beside it, and the end point last.
    EXPECT_GT(list.size(), 21u);
    EXPECT_LT(list.size(), 5000u);
    ExpectNear(list.back().m_point, VectorEnt(1, 0, 0));
    double highest = 0.0;
    for (SurfacePoint const& p : list)
        highest = std::max(highest, p.m_point.z);
    // A point's height is the number of halvings that made it, so a highest value of 20 means that
    // the splitting stopped exactly at its depth limit.
    EXPECT_EQ(highest, 20.0);
}

TEST_F(MCTivuSurfTest, ASurfaceToleranceIsAPositiveNumberAndBoundariesHaveAStatedMostPoints)
{
    // A plain check for zero or less would let NaN and infinity through, so both are tried as
    // well.
    for (double tolerance : {0.0, -0.01, kNaN, std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(tolerance);
        EXPECT_THROW(MCTivuSurf(Record(m_cylinder), tolerance, 1), std::invalid_argument);
    }
    // The base surface takes the host's chord deviation.
    MCTivuSurf const trimmed(Record(hostsdk::AddTrimmedSurface(m_plane, {{{2, 1}, {8, 1}, {8, 4}}}, true)), 0.01, 1);
    // The trimmed surface already exists, so the zero affects only the base surface about to be
    // built.
    curve_chord_dev = 0.0;
    EXPECT_THROW((void)trimmed.GetBaseSurf(), std::invalid_argument);

    // A tolerance no chord of the kernel's points ever meets: the curved edges stop at the bound, for the
    // whole boundary, not for each of its 400 steps.
    MCTivuSurf const finest(Record(m_cylinder), 1e-300, 1);
    ASSERT_EQ(finest.m_edges.size(), 1u);
    EXPECT_GE(finest.m_edges[0].size(), MCTivuSurf::kMaxSplitBoundaryPoints);
    // The bound stops further splitting but not the edge itself: the points of the 400 ordinary
    // steps, and up to 21 of a split under way, may still be added.
    EXPECT_LE(finest.m_edges[0].size(), MCTivuSurf::kMaxSplitBoundaryPoints + 400u + 21u);
    SurfacePointList const& boundary = finest.m_edges[0];
    // Even when cut short by the bound, the boundary must still end where it began.
    ExpectNear(boundary[boundary.size() - 1].m_point, boundary[0].m_point, 1e-9);
}

TEST_F(MCTivuSurfTest, MovingRebuildsTheBoundariesOnceAndCopiesAreNewEntities)
{
    MCTivuSurf plane(Record(m_plane), 0.01, 1);
    DB_LIST_ENT* const newest = Cnc::Globals::Database::DbEnd();
    // Equal places and equal views mean no movement: the call succeeds without storing anything,
    // so the newest entity stays the same.
    EXPECT_TRUE(plane.AsTransformed(P3D{1, 1, 1}, P3D{1, 1, 1}, 1, 1));
    EXPECT_EQ(Cnc::Globals::Database::DbEnd(), newest);

    // The shift is the second point less the first, (0, 0, 2). The surface keeps its entity id,
    // while its points and boundaries are computed again.
    ASSERT_TRUE(plane.AsTransformed(P3D{}, P3D{0, 0, 2}, 1, 1));
    EXPECT_EQ(plane.EntId(), m_plane);
    VectorEnt p;
    ASSERT_TRUE(plane.CalcPoint(0, 0, p));
    ExpectNear(p, VectorEnt(0, 0, 2));
    ExpectNear(plane.m_edges[0][0].m_point, VectorEnt(0, 0, 2));
    // One and not two: the rebuilt boundary replaces the earlier one instead of being added to it.
    EXPECT_EQ(plane.GetParametricBoundaries().Size(), 1);
    SurfacePoint inside;
    EXPECT_TRUE(plane.EvaluateAtUV(5, 2, true, inside));

    bool ok = false;
    // Unlike AsTransformed, this leaves the surface alone and stores a new entity with the given
    // colour 3 and level 8.
    MCTivuSurf const moved = plane.Transform(P3D{}, P3D{1, 0, 0}, 1, 1, 3, 8, true, ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(moved.EntId(), m_plane);
    ent const e = Record(moved.EntId());
    EXPECT_EQ(e.color, 3);
    EXPECT_EQ(e.level, 8);
    EXPECT_TRUE(sel_bit_is_on(e, 1 | 0x100));
    ASSERT_TRUE(moved.CalcPoint(0, 0, p));
    // The new shift of 1 in x comes on top of the earlier 2 in z.
    ExpectNear(p, VectorEnt(1, 0, 2));
    ASSERT_TRUE(plane.CalcPoint(0, 0, p));
    ExpectNear(p, VectorEnt(0, 0, 2));

    MCTivuSurf const copy = plane.Copy();
    EXPECT_TRUE(copy.Defined());
    EXPECT_NE(copy.EntId(), plane.EntId());
    EXPECT_EQ(Record(copy.EntId()).color, Record(m_plane).color);
    EXPECT_FALSE(sel_bit_is_on(Record(copy.EntId()), 0x100));

    MCTivuSurf const none(Record(hostsdk::AddPoint(P3D{})), 0.01, 1);
    MCTivuSurf const failed = none.Transform(P3D{}, P3D{1, 0, 0}, 1, 1, 3, 8, false, ok);
    EXPECT_FALSE(ok);
    // On failure an undefined surface is still returned, so a caller has to look at the flag or at
    // Defined before using it.
    EXPECT_FALSE(failed.Defined());
}

TEST_F(MCTivuSurfTest, ACopyNamesItselfInItsPointsAndOutlivesItsOriginal)
{
    auto original = std::make_unique<MCTivuSurf>(Record(m_cylinder), 0.01, 1);
    MCTivuSurf const copy(*original);
    // From here on, a pointer still aimed at the first object would dangle, so the checks below
    // also show that the copy points to itself.
    original.reset();
    EXPECT_EQ(copy.EntId(), m_cylinder);
    EXPECT_EQ(copy.m_edges[0].m_surface, &copy);
    SurfacePoint edgePoint = copy.m_edges[0][50];
    EXPECT_EQ(edgePoint.m_surface, &copy);
    // Gets the normal through the point's own surface pointer, which works only if the copy has
    // renewed it.
    edgePoint.UpdateNormalFromSurface();
    EXPECT_NEAR(edgePoint.m_normal.Length(), 1.0, 1e-12);
    EXPECT_EQ(copy.FindClosestCloudPointTo(VectorEnt(0, 5, 5), false).m_surface, &copy);
    EXPECT_EQ(copy.MinPt(false).m_surface, &copy);
}

TEST_F(MCTivuSurfTest, SelectionBlankingDeletionAndDrawing)
{
    MCTivuSurf plane(Record(m_plane), 0.01, 1);
    plane.SetEntitySelBit();
    EXPECT_TRUE(sel_bit_is_on(Record(m_plane), 4));
    plane.ClearEntitySelBit();
    EXPECT_FALSE(sel_bit_is_on(Record(m_plane), 4));
    plane.SetEntitySelBit();
    plane.ClearSelBit();
    EXPECT_FALSE(sel_bit_is_on(Record(m_plane), 4));

    std::size_t const before = hostsdk::LiveEntities().size();
    plane.DrawPolyLine(4, 9);
    // The 401 boundary points are joined by 400 lines, each an entity of its own.
    EXPECT_EQ(hostsdk::LiveEntities().size(), before + 400);
    EXPECT_EQ(hostsdk::LiveEntities().back().level, 9);

    plane.UpdateViewNumber(2);
    EXPECT_EQ(plane.ViewNumber(), 2);
    EXPECT_FALSE(plane.IsInWorldCoordinates());
    // View number 0 is ignored, and the earlier one stays.
    plane.UpdateViewNumber(0);
    EXPECT_EQ(plane.ViewNumber(), 2);

    // With true the entity is only blanked, by status bit 0x100, and the surface remains usable.
    plane.DeleteOrBlankSurfaceEnt(true);
    EXPECT_TRUE(plane.Defined());
    EXPECT_TRUE(sel_bit_is_on(Record(m_plane), 0x100));
    // With false the entity is deleted, and the object lets go of it: it becomes undefined and its
    // pointer null.
    plane.DeleteOrBlankSurfaceEnt(false);
    EXPECT_FALSE(plane.Defined());
    EXPECT_EQ(plane.EntPtr(), nullptr);
    // The host keeps the deleted entry and marks it, so it can still be looked up by id.
    EXPECT_TRUE(hostsdk::FindEntity(m_plane)->deleted);
}
