#include "Baskel/Kernel/OrvexKernel.h"
#include "SurfaceTestSupport.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace OrvexKernel;
using tptest::ExpectNear;

namespace
{
constexpr double KernelDeg = 0.017453292519943295;

VectorEnt KernelAtAngleInXZ(double degrees)
{
    return VectorEnt(std::sin(degrees * KernelDeg), 0.0, std::cos(degrees * KernelDeg));
}

double DegreesBetween(VectorEnt const& a, VectorEnt const& b)
{
    return a.AngleBetween(b) / KernelDeg;
}

AngleLimits const Off{};
} // namespace

TEST(OrvexKernel, RotationMatrixTurnsRowVectorsByMinusTheAngle)
{
    Matrix3 const m = MakeRotationMatrix(TivuNum::HalfPi, VectorEnt(0, 0, 2));
    ExpectNear(VectorEnt(1, 0, 0).Transform(m), VectorEnt(0, -1, 0), 1e-15);
    ExpectNear(VectorEnt(0, 0, 3).Transform(m), VectorEnt(0, 0, 3), 1e-15);
    Matrix3 const zero = MakeRotationMatrix(1.0, VectorEnt());
    ExpectNear(VectorEnt(1, 2, 3).Transform(zero), VectorEnt(1, 2, 3) * std::cos(1.0), 1e-15);
}

TEST(OrvexKernel, LeadLagAndTilt)
{
    VectorEnt const up(0, 0, 1);
    VectorEnt const tool(0.3, -0.1, 2.0);
    // Both below 1e-8: the input, bit for bit.
    VectorEnt const same = AdjustToolVectorForLeadLagTilt(5e-9, -5e-9, up, up, VectorEnt(1, 2, 0),
                                                          VectorEnt(1, 0, 0), tool, false);
    EXPECT_EQ(same.x, tool.x);
    EXPECT_EQ(same.y, tool.y);
    EXPECT_EQ(same.z, tool.z);

    double const a = 20 * KernelDeg, b = 35 * KernelDeg;
    double const length = tool.Length();
    struct Case
    {
        double leadLag, tilt;
        VectorEnt surfaceAxis;
        VectorEnt expected;
    } const cases[] = {
        // Equal axes: the base axis leaned along the travel, or tilted across it, at the tool's length.
        {a, 0.0, up, VectorEnt(std::sin(a), 0, std::cos(a)) * length},
        {0.0, b, up, VectorEnt(0, std::sin(b), std::cos(b)) * length},
        // A wall's axis: the tool vector turned about it, the lean following the travel.
        {a, 0.0, VectorEnt(0, 1, 0),
         VectorEnt(std::sin(a) * 2.0 + std::cos(a) * 0.3, -0.1, std::cos(a) * 2.0 - std::sin(a) * 0.3)},
    };
    for (Case const& c : cases)
    {
        VectorEnt const v = AdjustToolVectorForLeadLagTilt(
            c.leadLag, c.tilt, up, c.surfaceAxis, VectorEnt(5, 5, 0), VectorEnt(3, 0, 0), tool, false);
        ExpectNear(v, c.expected, 1e-12);
    }

    // In the radial frame of a rotary build the radial tool leans towards the travel.
    VectorEnt const radial = AdjustToolVectorForLeadLagTilt(a, 0.0, up, up, VectorEnt(1, 0, 0),
                                                            VectorEnt(0, 1, 0), VectorEnt(1, 0, 0), true);
    ExpectNear(radial, VectorEnt(std::cos(a), std::sin(a), 0), 1e-12);
}

TEST(OrvexKernel, ConicalLimit)
{
    VectorEnt const reference(0, 0, 1);
    AngleLimits const cone{true, 10.0, 30.0};
    struct Case
    {
        double toolAngle, expectedAngle;
    } const cases[] = {{40.0, 30.0}, {5.0, 10.0}, {20.0, 20.0}, {-40.0, -30.0}};
    for (Case const& c : cases)
    {
        VectorEnt const v = ConfineToolVectorToLimits(cone, Off, Off, Off, VectorEnt(), VectorEnt(0, 1, 0),
                                                      KernelAtAngleInXZ(c.toolAngle) * 3.0, reference);
        ExpectNear(v, KernelAtAngleInXZ(c.expectedAngle), 1e-12);
    }

    // Within a degree of the reference the fallback axis decides the plane: the bound on the tool's side.
    VectorEnt const nearUp = ConfineToolVectorToLimits(cone, Off, Off, Off, VectorEnt(), VectorEnt(0, 1, 0),
                                                       KernelAtAngleInXZ(0.5), reference);
    ExpectNear(nearUp, KernelAtAngleInXZ(10.0), 1e-12);
    // A fallback axis along the reference leaves nothing to turn about: the reference, not NaN.
    VectorEnt const alongAxis =
        ConfineToolVectorToLimits(cone, Off, Off, Off, VectorEnt(), reference, KernelAtAngleInXZ(0.5), reference);
    ExpectNear(alongAxis, reference, 0.0);
}

TEST(OrvexKernel, PlaneLimits)
{
    // No limit: the normalised input.
    ExpectNear(ConfineToolVectorToLimits(Off, Off, Off, Off, VectorEnt(), VectorEnt(), VectorEnt(0, 3, 4),
                                         VectorEnt(0, 0, 1)),
               VectorEnt(0, 0.6, 0.8), 1e-15);

    AngleLimits const twenty{true, 20.0, -20.0}; // bounds in either order
    double const c20 = std::cos(20 * KernelDeg), s20 = std::sin(20 * KernelDeg);
    ExpectNear(ConfineToolVectorToLimits(Off, Off, twenty, Off, VectorEnt(), VectorEnt(), VectorEnt(1, 0, 1),
                                         VectorEnt(0, 0, 1)),
               VectorEnt(c20, 0, s20), 1e-12);
    ExpectNear(ConfineToolVectorToLimits(Off, twenty, Off, Off, VectorEnt(), VectorEnt(), VectorEnt(0, 1, 1),
                                         VectorEnt(0, 0, 1)),
               VectorEnt(0, c20, s20), 1e-12);
    ExpectNear(ConfineToolVectorToLimits(Off, Off, Off, AngleLimits{true, 0.0, 30.0}, VectorEnt(),
                                         VectorEnt(), VectorEnt(1, 1, 0), VectorEnt(0, 0, 1)),
               VectorEnt(std::cos(30 * KernelDeg), std::sin(30 * KernelDeg), 0), 1e-12);
    // Inside the bounds nothing changes.
    ExpectNear(ConfineToolVectorToLimits(Off, Off, twenty, Off, VectorEnt(), VectorEnt(),
                                         VectorEnt(1, 0, 0.1), VectorEnt(0, 0, 1)),
               VectorEnt(1, 0, 0.1).Normalized(), 1e-15);

    // XZ and YZ together: the result meets both bounds.
    VectorEnt const both = ConfineToolVectorToLimits(Off, twenty, twenty, Off, VectorEnt(), VectorEnt(),
                                                     VectorEnt(1, 0, 1), VectorEnt(0, 0, 1));
    EXPECT_NEAR(both.Length(), 1.0, 1e-12);
    EXPECT_NEAR(std::atan2(both.z, both.x) / KernelDeg, 20.0, 1e-9);
    EXPECT_NEAR(std::atan2(both.z, both.y) / KernelDeg, 20.0, 1e-9);
}

TEST(OrvexKernel, RotarySideTiltLimit)
{
    VectorEnt const point(1, 0, 0), travel(0, 1, 0);
    // Radial: no side tilt, inside [0, 30].
    VectorEnt const radial(1, 0, 0);
    ExpectNear(ConfineRotaryToolVectorToSideTiltLimit(false, 0.0, 30.0, point, travel, radial), radial, 0.0);
    // Tilted 40 degrees towards +z: brought back to 30.
    VectorEnt const tilted(std::cos(40 * KernelDeg), 0, std::sin(40 * KernelDeg));
    VectorEnt const limited = ConfineRotaryToolVectorToSideTiltLimit(false, 0.0, 30.0, point, travel, tilted);
    ExpectNear(limited, VectorEnt(std::cos(30 * KernelDeg), 0, std::sin(30 * KernelDeg)), 1e-12);
    EXPECT_NEAR(DegreesBetween(limited, VectorEnt(0, 0, 1)), 60.0, 1e-9);
    // Within bounds it is returned as given.
    VectorEnt const inside(std::cos(20 * KernelDeg), 0, std::sin(20 * KernelDeg));
    ExpectNear(ConfineRotaryToolVectorToSideTiltLimit(false, 10.0, 30.0, point, travel, inside), inside, 0.0);
    // The reverse side measures from the other reference: 140 degrees from it, brought to 30.
    VectorEnt const reversed = ConfineRotaryToolVectorToSideTiltLimit(true, 0.0, 30.0, point, travel, tilted);
    ExpectNear(reversed, VectorEnt(-std::sin(60 * KernelDeg), 0, std::cos(60 * KernelDeg)), 1e-12);
}

namespace
{
using surftest::PatchSet;

// A 10 x 10 patch centred on centre, normal du x dv.
std::shared_ptr<surftest::FlatPatch> AddPatch(PatchSet& set, VectorEnt const& centre, VectorEnt const& du,
                                              VectorEnt const& dv)
{
    return set.Add(centre - du.Normalized() * 5.0 - dv.Normalized() * 5.0, du, dv, 10.0, 10.0);
}

struct Tangent
{
    bool found = false;
    SurfacePoint point;
    VectorEnt tangent{7, 7, 7};
};

Tangent FindTangent(VectorEnt const& point, ISurfaces* set, VectorEnt const& travel, bool radial,
                    Matrix3 const& toWorld = Matrix3::Identity(), Matrix3 const& toView = Matrix3::Identity(),
                    double searchDistance = 2.0)
{
    Tangent t;
    t.point.m_code = 99;
    t.found = CalcTangentToolPositionOnSurfaces(point, set, toWorld, toView, searchDistance, travel, radial,
                                                t.point, t.tangent);
    return t;
}

void ExpectUntouched(Tangent const& t)
{
    EXPECT_FALSE(t.found);
    EXPECT_EQ(t.point.m_code, 99);
    EXPECT_EQ(t.point.m_surface, nullptr);
    ExpectNear(t.tangent, VectorEnt(7, 7, 7), 0.0);
}
} // namespace

TEST(OrvexKernel, TangentPositionRunsUpTheWallNextToThePoint)
{
    double const s30 = std::sin(30 * KernelDeg), c30 = std::cos(30 * KernelDeg);
    struct Case
    {
        VectorEnt du, dv; // the wall's normal is du x dv
        VectorEnt foot, tangent;
    } const cases[] = {
        // A vertical wall at x = 0 facing +x.
        {VectorEnt(0, 1, 0), VectorEnt(0, 0, 1), VectorEnt(0, 0, 0.2), VectorEnt(0, 0, 1)},
        // The same wall facing -x: the tangent still points up.
        {VectorEnt(0, 0, 1), VectorEnt(0, 1, 0), VectorEnt(0, 0, 0.2), VectorEnt(0, 0, 1)},
        // Leaning back by 30 degrees: up the slope.
        {VectorEnt(0, 1, 0), VectorEnt(-s30, 0, c30),
         VectorEnt(0.5 * s30 * s30 - 0.2 * s30 * c30, 0, 0.2 * c30 * c30 - 0.5 * c30 * s30),
         VectorEnt(-s30, 0, c30)},
    };
    for (Case const& c : cases)
    {
        PatchSet set;
        set.m_lastUV = UVPoint(0.25, 0.75);
        // The floor is nearer, but it looks along up and never counts.
        auto const floor = AddPatch(set, VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), VectorEnt(0, 1, 0));
        auto const wall = AddPatch(set, VectorEnt(0, 0, 0), c.du, c.dv);
        Tangent const t = FindTangent(VectorEnt(0.5, 0, 0.2), &set, VectorEnt(0, 3, 0), false);
        ASSERT_TRUE(t.found);
        EXPECT_TRUE(floor->m_seen.made);
        EXPECT_EQ(t.point.m_surface, wall.get());
        ExpectNear(t.point.m_point, c.foot, 1e-12);
        ExpectNear(t.point.m_normal, c.du.Cross(c.dv), 1e-12);
        ExpectNear(t.tangent, c.tangent, 1e-12);

        // The projection starts from the set's last parameters, searches the given distance and a tenth
        // of it along the edges.
        surftest::FlatPatch::Call const& seen = wall->m_seen;
        EXPECT_EQ(seen.seedU, 0.25);
        EXPECT_EQ(seen.seedV, 0.75);
        EXPECT_FALSE(seen.flag1);
        EXPECT_TRUE(seen.flag2);
        EXPECT_FALSE(seen.flag3);
        EXPECT_FALSE(seen.flag4);
        EXPECT_EQ(seen.searchDistance, 2.0);
        EXPECT_DOUBLE_EQ(seen.edgeTolerance, 0.2);
    }
}

TEST(OrvexKernel, TangentPositionPicksTheWallSquareToTheTravel)
{
    double const c45 = std::sqrt(0.5);
    VectorEnt const point(0.5, 0, 1);
    PatchSet set;
    auto const square = AddPatch(set, VectorEnt(0, 0, 1), VectorEnt(0, 1, 0), VectorEnt(0, 0, 1));
    // Nearer, its normal at 45 degrees in XY.
    VectorEnt const diagonalNormal(c45, c45, 0);
    auto const diagonal =
        AddPatch(set, point - diagonalNormal * 0.3, VectorEnt(-c45, c45, 0), VectorEnt(0, 0, 1));

    // Along the square wall: it wins over the nearer one at 45 degrees.
    EXPECT_EQ(FindTangent(point, &set, VectorEnt(0, 1, 0), false).point.m_surface, square.get());
    // Into the square wall: its normal lies along the travel and does not qualify.
    EXPECT_EQ(FindTangent(point, &set, VectorEnt(-1, 0, 0), false).point.m_surface, diagonal.get());
    // Along the diagonal wall's normal, the square one lies at 45 degrees.
    EXPECT_EQ(FindTangent(point, &set, diagonalNormal, false).point.m_surface, square.get());

    // With the square wall alone, travel into it finds nothing.
    PatchSet single;
    AddPatch(single, VectorEnt(0, 0, 1), VectorEnt(0, 1, 0), VectorEnt(0, 0, 1));
    ExpectUntouched(FindTangent(point, &single, VectorEnt(1, 0, 0), false));
}

TEST(OrvexKernel, RadialTangentPositionTakesTheNearestSurfaceAcrossTheRadius)
{
    // A point of a rotary build at radius 3: up is the radial direction.
    VectorEnt const point(3, 0, 1);
    PatchSet set;
    // Facing along the radius: the nearest, but never a wall here.
    auto const across = AddPatch(set, VectorEnt(3.2, 0, 1), VectorEnt(0, 0, 1), VectorEnt(0, 1, 0));
    auto const below = AddPatch(set, VectorEnt(3, 0, 0.5), VectorEnt(1, 0, 0), VectorEnt(0, 1, 0));
    AddPatch(set, VectorEnt(3, 0, 1.8), VectorEnt(0, 1, 0), VectorEnt(1, 0, 0));

    Tangent const radial = FindTangent(point, &set, VectorEnt(0, 1, 0), true);
    ASSERT_TRUE(radial.found);
    EXPECT_EQ(radial.point.m_surface, below.get());
    ExpectNear(radial.point.m_point, VectorEnt(3, 0, 0.5), 1e-12);
    ExpectNear(radial.tangent, VectorEnt(1, 0, 0), 1e-12); // outwards along the radius

    // The same surfaces with Z as up: only the one across the radius is a wall.
    Tangent const planar = FindTangent(point, &set, VectorEnt(0, 1, 0), false);
    ASSERT_TRUE(planar.found);
    EXPECT_EQ(planar.point.m_surface, across.get());
    ExpectNear(planar.tangent, VectorEnt(0, 0, 1), 1e-12);
}

TEST(OrvexKernel, TangentPositionMapsIntoTheWorldAndBack)
{
    // The view's x is the world's y, the view's y the world's -x.
    Matrix3 const toWorld{0, 1, 0, -1, 0, 0, 0, 0, 1};
    Matrix3 const toView{0, -1, 0, 1, 0, 0, 0, 0, 1};
    PatchSet set;
    // The world wall y = 0 facing +y is the view's wall x = 0 facing +x.
    auto const wall = AddPatch(set, VectorEnt(-2, 0, 1), VectorEnt(0, 0, 1), VectorEnt(1, 0, 0));
    Tangent const t = FindTangent(VectorEnt(0.5, 2, 1), &set, VectorEnt(0, 1, 0), false, toWorld, toView);
    ASSERT_TRUE(t.found);
    ExpectNear(t.point.m_point, VectorEnt(0, 2, 1), 1e-12);
    ExpectNear(t.point.m_normal, VectorEnt(1, 0, 0), 1e-12);
    ExpectNear(t.tangent, VectorEnt(0, 0, 1), 1e-12);
}

TEST(OrvexKernel, TangentPositionFailsWithoutAUsableWall)
{
    VectorEnt const point(0.5, 0, 1);
    VectorEnt const travel(0, 1, 0);
    ExpectUntouched(FindTangent(point, nullptr, travel, false));
    PatchSet set;
    ExpectUntouched(FindTangent(point, &set, travel, false));
    // Only faces looking along up.
    AddPatch(set, VectorEnt(0, 0, 0.5), VectorEnt(1, 0, 0), VectorEnt(0, 1, 0));
    AddPatch(set, VectorEnt(0, 0, 1.5), VectorEnt(0, 1, 0), VectorEnt(1, 0, 0));
    ExpectUntouched(FindTangent(point, &set, travel, false));
    // A wall beyond the search distance.
    AddPatch(set, VectorEnt(-2, 0, 1), VectorEnt(0, 1, 0), VectorEnt(0, 0, 1));
    ExpectUntouched(FindTangent(point, &set, travel, false));
    // A hit without a normal.
    AddPatch(set, VectorEnt(0, 0, 1), VectorEnt(0, 1, 0), VectorEnt(0, 0, 1))->m_zeroNormal = true;
    ExpectUntouched(FindTangent(point, &set, travel, false));
}
