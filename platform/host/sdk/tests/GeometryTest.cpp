/*
 * Checks the host's curve, plane geometry and surface functions against results that can be worked
 * out by hand. Curves and patches are stored first and then evaluated through a copied ent or the
 * stored surf_type, while the two-dimensional constructions work on plain values and need no
 * store. The functions report failure through their return value or a flag, so the tests pair good
 * input with degenerate input such as parallel lines, zero lengths and numbers that are not
 * finite. Trimmed surfaces add a dependency: they are evaluated through a separate base entity
 * that has to stay live.
 */
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace
{
// The id must name a stored surface, because the entry found is followed without a check.
surf_type const* SurfaceOf(int32_t id)
{
    return hostsdk::FindEntity(id)->e.u.sf;
}

using GeometryTest = HostTest;
} // namespace

TEST_F(GeometryTest, SplinesRunOverTheirRangeByArcLength)
{
    // Lengths 1 and 3: parameter 2 at the start, 3 at the first corner, 6 at the end.
    int32_t const id = hostsdk::AddSpline({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{1, 3, 0}}, 2.0, 6.0);
    ent const e = hostsdk::FindEntity(id)->e;
    EXPECT_DOUBLE_EQ(length_ent(e), 4.0);
    P3D p;
    ASSERT_TRUE(pt_on_ent_from_t(e, 2.0, p));
    ExpectNear(p, P3D{0, 0, 0});
    ASSERT_TRUE(pt_on_ent_from_t(e, 3.0, p));
    ExpectNear(p, P3D{1, 0, 0});
    // The range 2 to 6 is as long as the path, so one unit of parameter is one unit of length. 4.5
    // lies 2.5 along: 1 uses up the first leg and 1.5 goes up the second.
    ASSERT_TRUE(pt_on_ent_from_t(e, 4.5, p));
    ExpectNear(p, P3D{1, 1.5, 0});
    P3D s, t;
    ASSERT_TRUE(curve_endpoints(e, s, t));
    ExpectNear(t, P3D{1, 3, 0});
    EXPECT_FALSE(pt_on_ent_from_t(e, std::numeric_limits<double>::quiet_NaN(), p));
}

TEST_F(GeometryTest, ArcsAreEvaluatedInTheirViewAndEllipsesBecomeSplines)
{
    // The front view: its x is world x, its y world z.
    int32_t const id = hostsdk::AddArc(P3D{0, 0, 0}, 2.0, 0.0, kPi / 2, 2);
    ent const arc = hostsdk::FindEntity(id)->e;
    P3D s, e;
    ASSERT_TRUE(curve_endpoints(arc, s, e));
    ExpectNear(s, P3D{2, 0, 0});
    ExpectNear(e, P3D{0, 0, 2});
    // Radius 2 times a sweep of pi / 2 gives pi.
    EXPECT_DOUBLE_EQ(length_ent(arc), kPi);

    ent ellipse;
    // Equal start and end angles ask for the whole ellipse. The quarter turn points the half axis
    // of 4 along y, so the curve starts and ends at (1, 1 + 4, 3).
    ASSERT_TRUE(calc_ellipse(4.0, 1.0, 0.0, 0.0, kPi / 2, P3D{1, 1, 3}, ellipse));
    EXPECT_EQ(ellipse.kind, EntKind::Nurbs);
    // The result is only calculated, not stored, hence the zero id.
    EXPECT_EQ(ellipse.id, 0);
    ASSERT_TRUE(curve_endpoints(ellipse, s, e));
    ExpectNear(s, P3D{1, 5, 3});
    ExpectNear(e, s);
    EXPECT_NEAR(length_ent(ellipse), 17.156, 0.01);
    EXPECT_FALSE(calc_ellipse(0.0, 1.0, 0.0, 1.0, 0.0, P3D{}, ellipse));
}

TEST_F(GeometryTest, TwoDimensionalConstructions)
{
    l_2d const x{{0, 0}, {2, 0}};
    l_2d const y{{1, -1}, {1, 1}};
    p_2d p;
    ASSERT_TRUE(l_ints(x, y, p));
    EXPECT_DOUBLE_EQ(p.x, 1.0);
    EXPECT_DOUBLE_EQ(p.y, 0.0);
    EXPECT_FALSE(l_ints(x, l_2d{{0, 1}, {5, 1}}, p));

    l_2d moved;
    // The point chooses the side and not the distance: (7, -3) lies below the line, so it moves to
    // y = -0.5. A point on the line itself chooses no side and is refused.
    ASSERT_TRUE(l_offset(x, 0.5, p_2d{7, -3}, moved));
    EXPECT_DOUBLE_EQ(moved.e1.y, -0.5);
    EXPECT_DOUBLE_EQ(moved.e2.x, 2.0);
    EXPECT_FALSE(l_offset(x, 0.5, p_2d{7, 0}, moved));

    double t = 0.0;
    ASSERT_TRUE(proj_pt_ln(p_2d{3, 4}, x, p, t));
    EXPECT_DOUBLE_EQ(t, 1.5);
    EXPECT_DOUBLE_EQ(p.x, 3.0);
    EXPECT_FALSE(proj_pt_ln(p_2d{3, 4}, l_2d{{1, 1}, {1, 1}}, p, t));

    struct ArcCase
    {
        p_2d start;
        p_2d end;
        bool clockwise;
        double sweep;
    };
    // Counterclockwise sweeps are positive and clockwise ones negative. From (1, 0) to (0, 1) is a
    // quarter turn one way and three quarters the other, and equal ends mean a full circle rather
    // than an empty arc.
    ArcCase const cases[] = {
        {{1, 0}, {0, 1}, false, kPi / 2}, {{1, 0}, {0, 1}, true, -3 * kPi / 2},
        {{1, 0}, {1, 0}, false, 2 * kPi}, {{1, 0}, {1, 0}, true, -2 * kPi},
        {{0, 1}, {1, 0}, true, -kPi / 2},
    };
    for (ArcCase const& c : cases)
    {
        a_2d arc;
        ASSERT_TRUE(constr_ns_arc(c.start, c.end, p_2d{0, 0}, c.clockwise, tol, arc));
        EXPECT_NEAR(arc.sw, c.sweep, 1e-12) << c.start.x << " " << c.clockwise;
        EXPECT_DOUBLE_EQ(arc.r, 1.0);
    }
    a_2d arc;
    // The ends are 1 and 2 away from the centre, so no single radius fits both within the
    // tolerance.
    EXPECT_FALSE(constr_ns_arc(p_2d{1, 0}, p_2d{0, 2}, p_2d{0, 0}, false, tol, arc));
    bool built = false;
    // No direction is passed here and the arc runs counterclockwise: from (0, 1) at pi / 2 round
    // to (1, 0) is 3 * pi / 2.
    constr_arc_new(p_2d{0, 0}, p_2d{0, 1}, p_2d{1, 0}, tol, arc, built);
    ASSERT_TRUE(built);
    EXPECT_NEAR(arc.sa, kPi / 2, 1e-12);
    EXPECT_NEAR(arc.sw, 3 * kPi / 2, 1e-12);
}

TEST_F(GeometryTest, PatchesEvaluateWithDerivativesAndProjectByViewOrClosestPoint)
{
    // The second direction is slanted on purpose. It only fixes the plane and is squared against
    // the first, so dv comes out as (0, 1, 0) and (2, 3) lands on (2, 3, 1) and not on (5, 3, 1).
    int32_t const plane = hostsdk::AddPlanePatch(P3D{0, 0, 1}, P3D{1, 0, 0}, P3D{1, 1, 0}, 0, 10, 0, 5);
    P3D p, du, dv;
    ASSERT_TRUE(eval_surf(SurfaceOf(plane), 1, 2, 3, p, du, dv));
    ExpectNear(p, P3D{2, 3, 1});
    ExpectNear(du, P3D{1, 0, 0});
    ExpectNear(dv, P3D{0, 1, 0});

    // A half cylinder of radius 2 about world z, from angle 0 to pi, height 0 to 4.
    int32_t const cylinder = hostsdk::AddCylinderPatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 2.0, 0, kPi, 0, 4);
    ASSERT_TRUE(eval_surf(SurfaceOf(cylinder), 1, kPi / 2, 1, p, du, dv));
    ExpectNear(p, P3D{0, 2, 1});
    // The derivative is taken by angle, so its length is the radius, 2.
    ExpectNear(du, P3D{-2, 0, 0});
    ExpectNear(dv, P3D{0, 0, 1});
    EXPECT_FALSE(eval_surf(SurfaceOf(cylinder), 0, std::numeric_limits<double>::infinity(), 1, p, du, dv));

    p_2d uv;
    P3D foot;
    // View -1 asks for the closest point; a view number projects along that view's z instead.
    ASSERT_TRUE(project_pt_onto_surf(SurfaceOf(cylinder), -1, false, P3D{0, 5, 2}, p_2d{}, uv, foot));
    EXPECT_NEAR(uv.x, kPi / 2, 1e-12);
    EXPECT_NEAR(uv.y, 2.0, 1e-12);
    ExpectNear(foot, P3D{0, 2, 2});
    // The foot of a point on the missing half lies outside the range.
    EXPECT_FALSE(project_pt_onto_surf(SurfaceOf(cylinder), -1, false, P3D{0, -5, 2}, p_2d{}, uv, foot));
    // Along the front view's z (world -y) the nearer crossing is taken.
    ASSERT_TRUE(project_pt_onto_surf(SurfaceOf(cylinder), 2, false, P3D{1, 5, 2}, p_2d{}, uv, foot));
    // With x = 1 on radius 2, y is the square root of 4 - 1.
    ExpectNear(foot, P3D{1, std::sqrt(3.0), 2});
    // Along the top view's z a plane is crossed below the point.
    ASSERT_TRUE(project_pt_onto_surf(SurfaceOf(plane), 1, false, P3D{2, 3, 7}, p_2d{}, uv, foot));
    ExpectNear(foot, P3D{2, 3, 1});
    // The front view's z runs parallel to this plane, so there is no crossing to find.
    EXPECT_FALSE(project_pt_onto_surf(SurfaceOf(plane), 2, false, P3D{2, 3, 7}, p_2d{}, uv, foot));
}

TEST_F(GeometryTest, TrimmedSurfacesProjectInsideTheirLoopsOverTheirBase)
{
    int32_t const base = hostsdk::AddPlanePatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 0, 10, 0, 10);
    std::vector<p_2d> const square{{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
    std::vector<p_2d> const hole{{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}};
    // With true the first loop is the outer boundary and the second a hole in it. With false the
    // base's own range is the boundary and the loop only cuts a hole.
    int32_t const outer = hostsdk::AddTrimmedSurface(base, {square, hole}, true);
    int32_t const holes = hostsdk::AddTrimmedSurface(base, {hole}, false);
    surf_type const* trimmed = SurfaceOf(outer);
    ASSERT_EQ(trimmed->type, SurfType::Trimmed);
    EXPECT_EQ(trimmed->trim_points, 10);
    EXPECT_EQ(trimmed->trim_loops, 2);
    int32_t descriptor[2];
    // The loop descriptors, two int32 values each, follow the points. Ten points of two doubles
    // take 160 bytes and the first descriptor 8, so the second one starts at byte 168.
    std::memcpy(descriptor, trimmed->trim_data + 10 * 2 * sizeof(double) + sizeof descriptor, sizeof descriptor);
    EXPECT_EQ(descriptor[0], 5);
    EXPECT_EQ(descriptor[1], 4);

    struct Case
    {
        double x;
        double y;
        bool onOuterTrimmed;
        bool onHoled;
    };
    // In turn: between square and hole, inside the hole, on the base but outside the square, and
    // beyond the base's range of 10.
    Case const cases[] = {{3, 3, true, true}, {5, 5, false, false}, {1, 1, false, true}, {11, 1, false, false}};
    for (Case const& c : cases)
    {
        p_2d uv;
        P3D foot;
        EXPECT_EQ(project_pt_onto_surf(SurfaceOf(outer), -1, false, P3D{c.x, c.y, 3}, p_2d{}, uv, foot),
                  c.onOuterTrimmed)
            << c.x << ", " << c.y;
        EXPECT_EQ(project_pt_onto_surf(SurfaceOf(holes), -1, false, P3D{c.x, c.y, 3}, p_2d{}, uv, foot), c.onHoled)
            << c.x << ", " << c.y;
    }

    P3D p, du, dv;
    // (5, 5) lies in the hole and still evaluates, because eval_surf does not look at the loops.
    // Once the base is deleted the same call must fail.
    ASSERT_TRUE(eval_surf(trimmed, 0, 5, 5, p, du, dv));
    bool gone = false;
    delete_ent(hostsdk::FindEntity(base), true, false, false, gone, true);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(eval_surf(trimmed, 0, 5, 5, p, du, dv));
}

TEST_F(GeometryTest, CopiousDataAreasAreZeroedAndHostOwned)
{
    ent e;
    e.kind = EntKind::Copious;
    // A negative size is refused. The area granted next is not released here, as it belongs to the
    // host.
    EXPECT_FALSE(alloc_copious_data_ptr(e, -1));
    ASSERT_TRUE(alloc_copious_data_ptr(e, 32));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(e.u.cd.data[i], 0);
}
