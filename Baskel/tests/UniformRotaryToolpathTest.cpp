/*
 * Exercises the rotary strategy, which winds a bead round the x axis as rings and a helix over a
 * contour seed, checking its geometry, tool vectors, leads and XML settings. Most tests set the
 * shared params first, build a TestRotary from them, then run MakeBeadPaths or a single step such
 * as CreateRingPiece. Tool vectors are kept apart from the path, in a map looked up by the path's
 * own entities, so a test walks the profile and looks each entity up. Lengths and angles are
 * compared with values worked out from the radius and the chord tolerance.
 */
#include "Baskel/Strategies/UniformRotaryToolpath.h"
#include "Baskel/Engines/ContourSeedGeometry.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Baskel/Toolpath/TpSegment.h"

#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using strategytest::Polyline;
using strategytest::TestController;

namespace
{
constexpr double RotaryDeg = TivuNum::Pi / 180.0;

// Makes the strategy usable alone: the instruction step hands back m_toolpath as it stands, the
// fixed tool vector is a constant +y, and the using declarations let tests call single steps
// directly.
class TestRotary : public UniformRotaryToolpath
{
public:
    using UniformRotaryToolpath::UniformRotaryToolpath;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override { return m_toolpath; }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestRotary>(*this); }
    VectorEnt GetFixedToolVector() override { return {0, 1, 0}; }
    using UniformRotaryToolpath::AddLeadIn;
    using UniformRotaryToolpath::AddLeadOut;
    using UniformRotaryToolpath::CreateRingPiece;
    using UniformRotaryToolpath::MapFixedToolVectorToBuildPlane;
};

struct RotaryFixture : ::testing::Test
{
    // Must stay above params: members are initialised in declaration order, and params takes the
    // controller in its initialiser. Each test gets its own fixture, so changed settings do not
    // carry over.
    TestController controller;
    UniformRotaryToolpathParams params{true, controller};
};

// The radial direction at a helix point: (0, y, z) normalised.
VectorEnt Radial(VectorEnt const& p)
{
    // The rotary axis is x, so dropping x leaves the vector from the axis to the point: (5, 0, 10)
    // gives (0, 0, 1). The point must lie off the axis, or there is no direction to normalise.
    return VectorEnt(0, p.y, p.z).Normalized();
}
} // namespace

TEST(UniformRotaryToolpathParams, NestingAndWords)
{
    TestController controller;
    UniformRotaryToolpathParams params(true, controller);
    std::string const xml = xmltest::Exported(params);
    // rfind from position 0 can match only at the very start, so this is a "begins with" test; it
    // fixes the attribute order and the nesting of the elements.
    EXPECT_EQ(xml.rfind("<UniformRotaryToolpathParams concentricPasses=\"true\" reverseDir=\"false\" "
                        "doIDDeposition=\"false\"><HelixToolpathParams><ToolpathParams ",
                        0),
              0u)
        << xml;
    xmltest::Imported(params,
                      "<UniformRotaryToolpathParams reverseDirection=\"true\" doIDDeposition=\"True\">"
                      "<ToolpathParams doToolpath=\"false\"/></UniformRotaryToolpathParams>");
    // The export writes this setting as reverseDir, so the reverseDirection attribute in the
    // document is not picked up and the flag stays false.
    EXPECT_FALSE(params.ReverseDirection());
    EXPECT_TRUE(params.DoIDDeposition());
    // Not nested in the helix element, so the base part is not read.
    EXPECT_TRUE(params.DoToolpath());

    // Each value now differs from that of a fresh set, so the copy read back can match only if
    // every one of the four was written and read. The suffix goes to both calls so that the names
    // agree.
    params.SetConcentricPasses(false);
    params.SetReverseDirection(true);
    params.SetDoToolpath(false);
    UniformRotaryToolpathParams read(true, controller);
    xmltest::Imported(read, xmltest::Exported(params, L"1"), L"1");
    EXPECT_FALSE(read.ConcentricPasses());
    EXPECT_TRUE(read.ReverseDirection());
    EXPECT_TRUE(read.DoIDDeposition());
    EXPECT_FALSE(read.DoToolpath());
}

TEST_F(RotaryFixture, RingStepsFollowTheChordTolerance)
{
    struct Case
    {
        double tolerance, stepDegrees;
        int lines;
    };
    // A chord strays from a circle of radius r by the tolerance t when it spans 2 acos(1 - t / r).
    // For t 0.01 and r 10 that is 5.125 degrees; 360 / 5.125 is 70.2, rounded up to 71 lines. For
    // t 0.05 it is 11.464 degrees and 31.4, so 32.
    for (Case c : {Case{0.01, 5.125117, 71}, Case{0.05, 11.4639, 32}})
    {
        TestRotary rotary(params, c.tolerance, RotaryAxisType::axis0, false, 30 * RotaryDeg);
        Profile const ring = rotary.CreateRingPiece(0, 360, 0, 10, {1, 0, 0});
        ASSERT_EQ(ring.Size(), c.lines);
        VectorEnt const p = ring.Entities().front()->EndPt();
        // The ring starts at +z and turns towards -y, so this expression is 0 at the start and
        // equals the angle of the first step at the end of the first line.
        EXPECT_NEAR(90.0 - std::atan2(p.z, -p.y) / RotaryDeg, c.stepDegrees, 1e-4);
        EXPECT_EQ(ring.EndPt(), VectorEnt(0, 0, 10));
    }
    TestRotary rotary(params, 0.01, RotaryAxisType::axis0, false, 30 * RotaryDeg);
    EXPECT_EQ(rotary.CreateRingPiece(0, 360, 0, 0, {1, 0, 0}).Size(), 0);
    // A tolerance beyond twice the radius gives no step.
    EXPECT_EQ(rotary.CreateRingPiece(0, 360, 0, 0.004, {1, 0, 0}).Size(), 0);
}

TEST_F(RotaryFixture, HelixWithRingsOverAStraightContour)
{
    TestRotary rotary(params, 0.05, RotaryAxisType::axis0, false, 30 * RotaryDeg);
    // Drawn towards -x: reversed first.
    ContourSeedGeometry const seed(Polyline({{5, 10, 0}, {0, 10, 0}}));
    rotary.MakeBeadPaths(seed);
    ASSERT_EQ(rotary.GetToolpathGeometry()->Size(), 1);
    EXPECT_EQ(rotary.StartPoint(), VectorEnt(0, 10, 0));
    // Rings are on by default in the fixture, so ring, helix and ring come out joined as a single
    // profile.
    Profile const& path = *rotary.GetToolpathGeometry()->GetAt(0);
    // Ring at x 0, then the helix, then the closing ring at x 5.
    EXPECT_EQ(path.StartPt(), VectorEnt(0, 0, 10));
    EXPECT_NEAR(path.EndPt().x, 5.0, 1e-9);
    EXPECT_NEAR(VectorEnt(0, path.EndPt().y, path.EndPt().z).Length(), 10.0, 1e-9);
    EXPECT_LT(rotary.HelixEndAngle(), 360.0);
    int checked = 0;
    for (auto const& ent : path.Entities())
    {
        // The key is the entity pointer itself, so the lookup works only with entities taken from
        // this path, not with equal copies. The assertion guards the dereference below.
        auto const [first, last] = rotary.ToolVectors().equal_range(ent);
        ASSERT_NE(first, last);
        // Radially outward everywhere.
        EXPECT_NEAR(first->second.Dot(Radial(ent->EndPt())), 1.0, 1e-6);
        ++checked;
    }
    // Without this an empty path would pass, since the loop would have checked nothing.
    EXPECT_GT(checked, 0);

    // Inner-diameter deposition points the vectors inward.
    params.SetDoIDDeposition(true);
    params.SetConcentricPasses(false);
    TestRotary inward(params, 0.05, RotaryAxisType::axis0, false, 30 * RotaryDeg);
    inward.MakeBeadPaths(seed);
    Profile const& helix = *inward.GetToolpathGeometry()->GetAt(0);
    EXPECT_NEAR(helix.StartPt().x, 0.0, 0.2);
    // An entity a few steps into the helix is sampled; a dot product of -1 with the outward radial
    // means the vector points straight at the axis.
    auto const tv = inward.ToolVectors().find(helix.Entities()[3]);
    ASSERT_NE(tv, inward.ToolVectors().end());
    EXPECT_NEAR(tv->second.Dot(Radial(helix.Entities()[3]->EndPt())), -1.0, 1e-6);
}

TEST_F(RotaryFixture, HelixOverA45DegreeContourKeepsTheTiltLimit)
{
    params.SetConcentricPasses(true);
    TestRotary rotary(params, 0.05, RotaryAxisType::axis0, false, 30 * RotaryDeg);
    // The contour climbs from radius 10 to 15 over 5 in x, so its normal leans 45 degrees from the
    // radial direction. That is more than the limit of 30, and the vectors are held at 30.
    rotary.MakeBeadPaths(ContourSeedGeometry(Polyline({{0, 10, 0}, {5, 15, 0}})));
    Profile const& path = *rotary.GetToolpathGeometry()->GetAt(0);
    EXPECT_NEAR(path.EndPt().x, 5.0, 1e-9);
    for (auto const& ent : path.Entities())
    {
        auto const tv = rotary.ToolVectors().find(ent)->second;
        // 30 degrees off the radial direction, leaning back towards -x as the contour normal does.
        EXPECT_NEAR(tv.AngleBetween(Radial(ent->EndPt())), 30 * RotaryDeg, 1e-6);
        EXPECT_LT(tv.x, 0.0);
    }

    // Switched off, or a seed of another kind: nothing.
    params.SetDoToolpath(false);
    TestRotary off(params, 0.05, RotaryAxisType::axis0, false, 30 * RotaryDeg);
    off.MakeBeadPaths(ContourSeedGeometry(Polyline({{0, 10, 0}, {5, 10, 0}})));
    EXPECT_EQ(off.GetToolpathGeometry()->Size(), 0);
    EXPECT_EQ(off.SimulatedBeadSurface(true)->Size(), 0);
}

TEST_F(RotaryFixture, NoHelixWithoutAStepover)
{
    // The helix advances by a stepover derived from the bead width, so zero width gives no
    // advance. Rings are turned off to leave the helix as the only possible source of geometry.
    params.Bead().width = 0.0;
    params.SetConcentricPasses(false);
    TestRotary rotary(params, 0.05, RotaryAxisType::axis0, false, 30 * RotaryDeg);
    rotary.MakeBeadPaths(ContourSeedGeometry(Polyline({{0, 10, 0}, {5, 10, 0}})));
    EXPECT_EQ(rotary.GetToolpathGeometry()->Size(), 0);
    // With zero tolerance the chord angle is 2 acos(1), which is 0, so no number of steps would
    // close the ring and none is made.
    TestRotary flat(params, 0.0, RotaryAxisType::axis0, false, 30 * RotaryDeg);
    EXPECT_EQ(flat.CreateRingPiece(0, 360, 0, 10, {1, 0, 0}).Size(), 0);
}

TEST_F(RotaryFixture, FixedVectorsMappingAndCoplanarity)
{
    TestRotary two(params, 0.05, RotaryAxisType::axis2, true, 30 * RotaryDeg);
    // On this axis x and z change places, and the flag decides the sign: (1, 2, 3) becomes (-3,
    // -2, -1) without it and (3, 2, 1) with it.
    EXPECT_EQ(two.MapFixedToolVectorToBuildPlane({1, 2, 3}, false), VectorEnt(-3, -2, -1));
    EXPECT_EQ(two.MapFixedToolVectorToBuildPlane({1, 2, 3}, true), VectorEnt(3, 2, 1));
    // The x axis and (0, 0, 5) span the xz plane. (1, 0, 1) lies in it, while (0, 1, 0) stands
    // square to it.
    EXPECT_TRUE(UniformRotaryToolpath::CheckToolVectorIsCoplanarToRotaryAxis({1, 0, 1}, {0, 0, 5}));
    EXPECT_FALSE(UniformRotaryToolpath::CheckToolVectorIsCoplanarToRotaryAxis({0, 1, 0}, {0, 0, 5}));
    Profile const ring = two.CreateRingPiece(0, 90, 0, 10, {1, 0, 0});
    for (auto const& ent : ring.Entities())
        EXPECT_NEAR(two.ToolVectors().find(ent)->second.Length(), 1.0, 1e-12);
}

TEST_F(RotaryFixture, LeadsContinueTheEndMovesButNotFromAPoint)
{
    TestRotary rotary(params, 0.05, RotaryAxisType::axis0, false, 30 * RotaryDeg);
    TpSegment segment(nullptr, PassTypeFlag::boundaryPass);
    // A segment without contour moves has no end to continue, so the call must return without
    // adding anything.
    rotary.AddLeadIn(segment, nullptr, PassTypeFlag::boundaryPass);
    EXPECT_TRUE(segment.leadIns.empty());
    // This move runs along +x from the origin, so its lead-in lies straight behind it, starting at
    // minus the lead-in length and carrying the same tool vector.
    segment.contourMoves.push_back(std::make_shared<TpLinearMove>(LineEnt({0, 0, 0}, {1, 0, 0}, 6, 1111),
                                                                  VectorEnt(0, 0, 1), nullptr, true));
    segment.contourMoves.push_back(std::make_shared<TpLinearMove>(LineEnt({1, 0, 0}, {1, 0, 0}, 6, 1111),
                                                                  VectorEnt(0, 0, 1), nullptr, true));
    rotary.AddLeadIn(segment, nullptr, PassTypeFlag::boundaryPass);
    rotary.AddLeadOut(segment, nullptr, PassTypeFlag::boundaryPass);
    ASSERT_EQ(segment.leadIns.size(), 1u);
    EXPECT_EQ(segment.leadIns[0]->Geometry().StartPt(), VectorEnt(-params.LeadInLength(), 0, 0));
    EXPECT_EQ(segment.leadIns[0]->secondaryToolVector, VectorEnt(0, 0, 1));
    // The last move has no length, so no direction: no lead-out, and no coordinates that are not numbers.
    EXPECT_TRUE(segment.leadOuts.empty());
}
