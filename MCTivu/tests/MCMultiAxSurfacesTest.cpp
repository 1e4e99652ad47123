/*
 * Checks how a collection of surfaces picks the one that answers for a point. One search takes the
 * first surface in order that accepts the point, others the nearest, and all hand back the
 * surface, point and normal in a SurfacePoint. The collection also remembers the index and
 * parameters of its last hit, so that a path of points can go on from there. Copies share the
 * surface objects but carry their own remembered state.
 */
#include "MCTivu/MCMultiAxSurfaces.h"
#include "MCTivu/tests/MCTivuTestSupport.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"

#include <cmath>
#include <memory>

namespace
{
// Hands out shared ownership, as the collection and its copies hold the same object.
std::shared_ptr<MCTivuSurf> Surface(int32_t id)
{
    return std::make_shared<MCTivuSurf>(hostsdk::FindEntity(id)->e, 0.01, 1);
}

int32_t Horizontal(double z)
{
    // The parameters run from 0 to 10 and equal x and y, so expected points can be read off
    // directly.
    return hostsdk::AddPlanePatch(P3D{0, 0, z}, P3D{1, 0, 0}, P3D{0, 1, 0}, 0, 10, 0, 10);
}

using MCMultiAxSurfacesTest = HostTest;
} // namespace

TEST_F(MCMultiAxSurfacesTest, TheFirstSurfaceThatTakesThePointAnswersAndTheBasesOnlyWhenAsked)
{
    // Set before the collection is built, because the constructor takes its tolerance from this
    // global.
    curve_chord_dev = 0.02;
    MCMultiAxSurfaces surfaces;
    EXPECT_EQ(surfaces.m_tolerance, 0.02);
    SurfacePoint result;
    // An empty collection is a normal case and simply finds nothing.
    EXPECT_EQ(surfaces.CalcProjectedPoint(VectorEnt(), false, 1.0, 0.0, result), NoProjection);

    int32_t const base = Horizontal(0.0);
    int32_t const trimmed = hostsdk::AddTrimmedSurface(base, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, true);
    surfaces.push_back(Surface(trimmed));
    surfaces.push_back(Surface(Horizontal(0.5)));
    // Both surfaces are within 1.0, at distances of 0.2 and 0.3, and the one added first answers.
    ASSERT_EQ(surfaces.CalcProjectedPoint(VectorEnt(2, 2, 0.2), false, 1.0, 0.0, result), Projected);
    EXPECT_EQ(result.m_surface, surfaces[uint64_t{0}].get());
    // The normal comes from the surface that took the point.
    ExpectNear(result.m_normal, VectorEnt(0, 0, 1));
    // Outside the trim loop the second surface takes it; far from both only the base does.
    ASSERT_EQ(surfaces.CalcProjectedPoint(VectorEnt(8, 8, 0.2), false, 1.0, 0.0, result), Projected);
    EXPECT_EQ(result.m_surface, surfaces[uint64_t{1}].get());
    // Outside the loop only the second surface is left, and its distance of 0.3 is over 0.25.
    EXPECT_EQ(surfaces.CalcProjectedPoint(VectorEnt(8, 8, 0.2), false, 0.25, 0.0, result), NoProjection);
    // Asking for base surfaces brings in the untrimmed plane under the first surface, 0.2 away.
    ASSERT_EQ(surfaces.CalcProjectedPoint(VectorEnt(8, 8, 0.2), true, 0.25, 0.0, result), Projected);
    EXPECT_TRUE(result.m_onBaseSurface);
    EXPECT_EQ(surfaces.m_lastSurface, 0u);
}

TEST_F(MCMultiAxSurfacesTest, APathContinuesOnTheRememberedSurfaceAndMovesOnToTheNext)
{
    // Two quarters of one cylinder about z: the first from 0 to 90 degrees, the second from 90 to 180.
    MCMultiAxSurfaces surfaces;
    surfaces.push_back(
        Surface(hostsdk::AddCylinderPatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 5.0, 0, kPi / 2, 0, 10)));
    surfaces.push_back(
        Surface(hostsdk::AddCylinderPatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 5.0, kPi / 2, kPi, 0, 10)));
    // The height of 5 is the middle of the patches, and a radius of 5.5 leaves each point 0.5
    // outside the cylinder.
    auto onCircle = [](double degrees, double radius)
    { return VectorEnt(radius * std::cos(degrees * kPi / 180), radius * std::sin(degrees * kPi / 180), 5.0); };

    bool continuing = false;
    SurfacePoint result;
    ASSERT_EQ(surfaces.CalcProjectedPoint(onCircle(30, 5.5), false, 1.0, 0.0, result, continuing), Projected);
    // The first hit turns the flag on, so the next call starts from the remembered surface and
    // parameters.
    EXPECT_TRUE(continuing);
    EXPECT_EQ(surfaces.m_lastSurface, 0u);
    // The parameter u is the angle in radians, so 30 degrees gives pi / 6.
    EXPECT_NEAR(surfaces.m_lastUV.u, kPi / 6, 1e-12);
    ExpectNear(result.m_point, onCircle(30, 5.0));

    ASSERT_EQ(surfaces.CalcProjectedPoint(onCircle(60, 5.5), false, 1.0, 0.0, result, continuing), Projected);
    EXPECT_EQ(surfaces.m_lastSurface, 0u);
    EXPECT_NEAR(surfaces.m_lastUV.u, kPi / 3, 1e-12);

    ASSERT_EQ(surfaces.CalcProjectedPoint(onCircle(135, 5.5), false, 1.0, 0.0, result, continuing), Projected);
    // 135 degrees lies past the first patch's end at 90, so the search moves on to the second one.
    EXPECT_EQ(surfaces.m_lastSurface, 1u);
    EXPECT_NEAR(surfaces.m_lastUV.u, 3 * kPi / 4, 1e-12);
    ExpectNear(result.m_normal, VectorEnt(-std::sqrt(0.5), std::sqrt(0.5), 0), 1e-12);

    // A point no surface takes changes nothing.
    continuing = false;
    // No patch covers 270 degrees. The flag was cleared just before, so a failed call that set it
    // would be noticed.
    EXPECT_EQ(surfaces.CalcProjectedPoint(onCircle(270, 5.5), false, 1.0, 0.0, result, continuing), NoProjection);
    EXPECT_FALSE(continuing);
    EXPECT_EQ(surfaces.m_lastSurface, 1u);
    EXPECT_NEAR(surfaces.m_lastUV.u, 3 * kPi / 4, 1e-12);
}

TEST_F(MCMultiAxSurfacesTest, TheClosestProjectionWinsAndTheFirstOnATie)
{
    MCMultiAxSurfaces surfaces;
    surfaces.push_back(Surface(Horizontal(0.0)));
    surfaces.push_back(Surface(Horizontal(1.0)));
    SurfacePoint result;
    // The distances are 0.7 and 0.3, so the later surface wins, unlike in the search by order.
    ASSERT_EQ(surfaces.CalcClosestPoint(VectorEnt(5, 5, 0.7), false, 10.0, 0.0, result), Projected);
    EXPECT_EQ(result.m_surface, surfaces[uint64_t{1}].get());
    // Both are 0.5 away; a later surface has to be strictly closer to replace an earlier one.
    ASSERT_EQ(surfaces.CalcClosestPoint(VectorEnt(5, 5, 0.5), false, 10.0, 0.0, result), Projected);
    EXPECT_EQ(result.m_surface, surfaces[uint64_t{0}].get());
    EXPECT_EQ(surfaces.m_lastSurface, 0u);
    EXPECT_EQ(surfaces.CalcClosestPoint(VectorEnt(50, 5, 0.5), false, 10.0, 0.0, result), NoProjection);
}

TEST_F(MCMultiAxSurfacesTest, ViewProjectionTakesTheNearestAndRemembersIt)
{
    MCMultiAxSurfaces surfaces;
    surfaces.push_back(Surface(Horizontal(0.0)));
    surfaces.push_back(Surface(Horizontal(0.01)));
    SurfacePoint result;
    bool useStart = false;
    // The planes are 0.015 and 0.005 away. This call takes no distance limit, but the last check
    // shows that a point 2.99 away is still refused.
    ASSERT_EQ(surfaces.CalcViewProjectedPoint(VectorEnt(5, 5, 0.015), result, useStart), Projected);
    EXPECT_EQ(result.m_surface, surfaces[uint64_t{1}].get());
    EXPECT_EQ(surfaces.m_lastSurface, 1u);
    ExpectNear(result.m_point, VectorEnt(5, 5, 0.01));
    EXPECT_FALSE(useStart);
    EXPECT_EQ(surfaces.CalcViewProjectedPoint(VectorEnt(5, 5, 3.0), result, useStart), NoProjection);
}

TEST_F(MCMultiAxSurfacesTest, CopiesShareTheChosenSurfacesAndKeepTheState)
{
    MCMultiAxSurfaces surfaces;
    for (double z : {0.0, 1.0, 2.0})
        surfaces.push_back(Surface(Horizontal(z)));
    surfaces.m_tolerance = 0.3;
    surfaces.m_lastSurface = 2;
    surfaces.m_lastUV = UVPoint(4, 5);
    // The copy follows the order of the indices asked for, and 7, which is past the end, is
    // skipped.
    std::unique_ptr<ISurfaces> const some = surfaces.CopySurfaces(std::vector<uint64_t>{2, 0, 7});
    ASSERT_EQ(some->size(), 2u);
    EXPECT_EQ((*some)[uint64_t{0}], surfaces[uint64_t{2}]);
    EXPECT_EQ((*some)[uint64_t{1}], surfaces[uint64_t{0}]);
    EXPECT_EQ(some->m_tolerance, 0.3);
    // The remembered index is copied as it stands and not renumbered for the chosen subset.
    EXPECT_EQ(some->m_lastSurface, 2u);
    EXPECT_EQ(some->m_lastUV.v, 5.0);
    std::unique_ptr<ISurfaces> const all = surfaces.CopySurfaces();
    EXPECT_EQ(all->size(), 3u);
    EXPECT_NE(dynamic_cast<MCMultiAxSurfaces*>(all.get()), nullptr);

    auto const* first = static_cast<MCTivuSurf const*>(surfaces[uint64_t{0}].get());
    // The collection hands its surfaces out as const; the object itself was not made const, so the
    // cast is allowed.
    const_cast<MCTivuSurf*>(first)->SetEntitySelBit();
    surfaces.ClearSelBits();
    EXPECT_FALSE(sel_bit_is_on(hostsdk::FindEntity(first->EntId())->e, 4));
    // Three surfaces are cleared but the screen is redrawn once, after the last of them.
    EXPECT_EQ(hostsdk::HostCalls(L"RepaintGraphics").size(), 1u);
}
