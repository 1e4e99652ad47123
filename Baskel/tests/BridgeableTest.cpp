#include "Baskel/Features/Bridgeable.h"
#include "Baskel/Features/ExtensionBridgeable.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"

#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using strategytest::Polyline;
using strategytest::Rectangle;
using xmltest::Imported;

namespace
{
void ExpectBridgePoint(VectorEnt const& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// One letter per entity: L line, B bridge line, A bridge arc, T toolpath line, ? anything else.
std::string Kinds(Profile const& profile)
{
    std::string kinds;
    for (auto const& ent : profile.Entities())
    {
        if (dynamic_cast<BridgeLineEnt const*>(ent.get()))
            kinds += 'B';
        else if (dynamic_cast<BridgeArcEnt const*>(ent.get()))
            kinds += 'A';
        else if (dynamic_cast<TpLineEntity const*>(ent.get()))
            kinds += 'T';
        else if (dynamic_cast<LineEnt const*>(ent.get()))
            kinds += 'L';
        else
            kinds += '?';
    }
    return kinds;
}

// Every entity starts where the one before it ends.
void ExpectContinuous(Profile const& profile)
{
    auto const& ents = profile.Entities();
    for (std::size_t i = 1; i < ents.size(); ++i)
        EXPECT_LT(ents[i - 1]->EndPt().Distance(ents[i]->StartPt()), 1e-9) << "gap before entity " << i;
}

ProfileList Passes(std::initializer_list<Profile> profiles)
{
    ProfileList list;
    for (auto const& p : profiles)
        list.Add(std::make_shared<Profile>(p));
    return list;
}

// Lines that carry a pass number, as the strategies' passes do.
Profile NumberedPolyline(std::initializer_list<VectorEnt> points, int64_t passNumber)
{
    Profile lines = Polyline(points);
    Profile numbered;
    for (auto const& ent : lines.Entities())
        numbered.Add(std::make_shared<TpLineEntity>(ent->StartPt(), ent->EndPt(), 6, 1111, passNumber));
    return numbered;
}

struct BridgeFixture
{
    BridgeableParams params{true};
    double beadWidth = 1.0;
    double spacing = 1.0;
    Bridgeable bridges{params, beadWidth, spacing};
};
} // namespace

TEST(Bridgeable, PassesAreJoinedOnlyWhenCloserThanTheMaximumDistance)
{
    struct Case
    {
        double gap;
        bool joined;
    };
    BridgeFixture f;
    double const limit = f.bridges.GetMaximumBridgeDistance();
    EXPECT_DOUBLE_EQ(limit, 1.01);
    for (Case c : {Case{limit, false}, Case{limit - 1e-9, true}, Case{0.5, true}, Case{2.0, false}})
    {
        ProfileList passes =
            Passes({Polyline({{0, 0, 0}, {10, 0, 0}}), Polyline({{10, c.gap, 0}, {0, c.gap, 0}})});
        f.bridges.BridgePasses(passes);
        ASSERT_EQ(passes.Size(), c.joined ? 1 : 2) << c.gap;
        if (c.joined)
        {
            Profile const& joined = *passes.GetAt(0);
            EXPECT_EQ(Kinds(joined), "LBL");
            ExpectContinuous(joined);
            auto const* bridge = dynamic_cast<BridgeLineEnt const*>(joined.Entities()[1].get());
            // Stored as its clone: kind 0, so the moves made from it are told apart as bridge moves.
            EXPECT_EQ(bridge->BridgeValue(), 0.0);
            EXPECT_EQ(bridge->Kind(), 0);
        }
    }
}

TEST(Bridgeable, ClosedAndOutOfReachPassesStayInOrder)
{
    BridgeFixture f;
    // A closed first pass: nothing is bridged, even though the later passes could be.
    ProfileList closedFirst = Passes(
        {Rectangle(0, 0, 10, 5), Polyline({{0, 6, 0}, {10, 6, 0}}), Polyline({{10, 6.5, 0}, {0, 6.5, 0}})});
    f.bridges.BridgePasses(closedFirst);
    EXPECT_EQ(closedFirst.Size(), 3);

    // A (open), B (closed), C (open, near A's end), D (open, out of reach), E (near A's end once C is
    // joined).
    auto a = std::make_shared<Profile>(Polyline({{0, 0, 0}, {10, 0, 0}}));
    auto b = std::make_shared<Profile>(Rectangle(20, 0, 30, 5));
    auto c = std::make_shared<Profile>(Polyline({{10, 1, 0}, {0, 1, 0}}));
    auto d = std::make_shared<Profile>(Polyline({{50, 0, 0}, {60, 0, 0}}));
    auto e = std::make_shared<Profile>(Polyline({{0, 1.5, 0}, {10, 1.5, 0}}));
    ProfileList passes;
    for (auto const& p : {a, b, c, d, e})
        passes.Add(p);
    f.bridges.BridgePasses(passes);
    ASSERT_EQ(passes.Size(), 3);
    EXPECT_EQ(passes.GetAt(0), a);
    EXPECT_EQ(passes.GetAt(1), b);
    EXPECT_EQ(passes.GetAt(2), d);
    EXPECT_EQ(Kinds(*a), "LBLBL");
    ExpectContinuous(*a);
    ExpectBridgePoint(a->EndPt(), 10, 1.5);
}

TEST(Bridgeable, RightAngledBridgeGetsFilletsAndTrimmedPassEnds)
{
    BridgeFixture f;
    f.params.SetBridgeRadius(0.2);
    ProfileList passes = Passes({Polyline({{0, 0, 0}, {10, 0, 0}}), Polyline({{10, 1, 0}, {0, 1, 0}})});
    f.bridges.BridgePasses(passes);
    ASSERT_EQ(passes.Size(), 1);
    Profile const& joined = *passes.GetAt(0);
    ASSERT_EQ(Kinds(joined), "LABAL");
    ExpectContinuous(joined);
    auto const& ents = joined.Entities();
    ExpectBridgePoint(ents[0]->EndPt(), 9.8, 0);
    ExpectBridgePoint(ents[2]->StartPt(), 10, 0.2);
    ExpectBridgePoint(ents[2]->EndPt(), 10, 0.8);
    ExpectBridgePoint(ents[4]->StartPt(), 9.8, 1);
    EXPECT_NEAR(dynamic_cast<ArcEnt const&>(*ents[1]).Radius(), 0.2, 1e-9);
}

TEST(Bridgeable, BridgesStayStraightWhereNoFilletIsMade)
{
    struct Case
    {
        char const* what;
        char const* ratio; // as a document holds it: an import skips the setter's check
        Profile first;
        std::string kinds;
    };
    Case const cases[] = {
        // A ratio above 0 but at most 0.01 makes no fillets; the passes are still joined.
        {"tiny ratio", "0.005", Polyline({{0, 0, 0}, {10, 0, 0}}), "LBL"},
        {"negative ratio", "-0.5", Polyline({{0, 0, 0}, {10, 0, 0}}), "LBL"},
        // A last chord shorter than a tenth of the bead width leaves no room for a fillet.
        {"short chord", "0.2", Polyline({{0, 0, 0}, {9.95, 0, 0}, {10, 0, 0}}), "LLBL"},
    };
    for (Case const& c : cases)
    {
        BridgeableParams params(true);
        Imported(params, std::string("<BridgeableParams bridgeRadius=\"") + c.ratio + "\"/>");
        Bridgeable bridges(params, 1.0, 1.0);
        ProfileList passes = Passes({c.first, Polyline({{10, 1, 0}, {0, 1, 0}})});
        bridges.BridgePasses(passes);
        ASSERT_EQ(passes.Size(), 1) << c.what;
        Profile const& joined = *passes.GetAt(0);
        EXPECT_EQ(Kinds(joined), c.kinds) << c.what;
        ExpectContinuous(joined);
        ExpectBridgePoint(joined.Entities()[c.kinds.size() - 2]->StartPt(), 10, 0);
        ExpectBridgePoint(joined.Entities()[c.kinds.size() - 2]->EndPt(), 10, 1);
    }
}

TEST(Bridgeable, FilletRadiusIsHalvedToFitAShortChord)
{
    // Bridge of length 4 and ratio 0.25: radius 1, halved to 0.15 beside a last chord of 0.3.
    BridgeableParams params(true);
    params.SetBridgeRadius(0.25);
    Bridgeable bridges(params, 1.0, 5.0);
    ProfileList passes =
        Passes({Polyline({{0, 0, 0}, {9.7, 0, 0}, {10, 0, 0}}), Polyline({{10, 4, 0}, {0, 4, 0}})});
    bridges.BridgePasses(passes);
    ASSERT_EQ(passes.Size(), 1);
    Profile const& joined = *passes.GetAt(0);
    ASSERT_EQ(Kinds(joined), "LLABAL");
    ExpectContinuous(joined);
    EXPECT_NEAR(dynamic_cast<ArcEnt const&>(*joined.Entities()[2]).Radius(), 0.15, 1e-9);
    EXPECT_NEAR(dynamic_cast<ArcEnt const&>(*joined.Entities()[4]).Radius(), 1.0, 1e-9);
    ExpectBridgePoint(joined.Entities()[1]->EndPt(), 9.85, 0);
}

TEST(Bridgeable, FilletSwallowingAWholeEndEntity)
{
    // Radius 1 beside a last entity of length 1: the fillet starts at that entity's start.
    BridgeableParams params(true);
    params.SetBridgeRadius(0.25);
    Bridgeable bridges(params, 1.0, 5.0);

    // With an entity before it, the swallowed entity is deleted.
    ProfileList passes =
        Passes({Polyline({{0, 0, 0}, {9, 0, 0}, {10, 0, 0}}), Polyline({{10, 4, 0}, {0, 4, 0}})});
    bridges.BridgePasses(passes);
    ASSERT_EQ(passes.Size(), 1);
    EXPECT_EQ(Kinds(*passes.GetAt(0)), "LABAL");
    ExpectContinuous(*passes.GetAt(0));
    ExpectBridgePoint(passes.GetAt(0)->Entities()[0]->EndPt(), 9, 0);

    // A pass of that one entity keeps it; its fillet is left out and the bridge reaches back to its end.
    ProfileList single = Passes({Polyline({{9, 0, 0}, {10, 0, 0}}), Polyline({{10, 4, 0}, {0, 4, 0}})});
    bridges.BridgePasses(single);
    ASSERT_EQ(single.Size(), 1);
    Profile const& joined = *single.GetAt(0);
    EXPECT_EQ(Kinds(joined), "LBAL");
    ExpectContinuous(joined);
    ExpectBridgePoint(joined.Entities()[0]->EndPt(), 10, 0);
    ExpectBridgePoint(joined.Entities()[1]->StartPt(), 10, 0);
    ExpectBridgePoint(joined.Entities()[1]->EndPt(), 10, 3);
}

TEST(Bridgeable, CreateFilletsToBridgeRefusals)
{
    BridgeableParams params(true);
    Bridgeable bridges(params, 1.0, 1.0);
    LineEnt incoming(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 6, 1111);
    LineEnt bridge(VectorEnt(10, 0, 0), VectorEnt(10, 2, 0), 6, 1111);
    LineEnt outgoing(VectorEnt(10, 2, 0), VectorEnt(0.05, 2, 0), 6, 1111);
    ArcEnt first;
    ArcEnt second;
    // No ratio worth a fillet.
    EXPECT_EQ(bridges.CreateFilletsToBridge(1e-5, incoming, first, bridge, second, outgoing),
              std::make_pair(false, false));
    // A neighbour shorter than a tenth of the bead width.
    LineEnt shortOut(VectorEnt(10, 2, 0), VectorEnt(9.95, 2, 0), 6, 1111);
    EXPECT_EQ(bridges.CreateFilletsToBridge(0.2, incoming, first, bridge, second, shortOut),
              std::make_pair(false, false));
    ExpectBridgePoint(bridge.StartPt(), 10, 0);
    ExpectBridgePoint(bridge.EndPt(), 10, 2);
    EXPECT_EQ(first.Radius(), 0.0);
    EXPECT_EQ(bridges.CreateFilletsToBridge(0.2, incoming, first, bridge, second, outgoing),
              std::make_pair(true, true));
    ExpectBridgePoint(bridge.StartPt(), 10, 0.4);
    ExpectBridgePoint(bridge.EndPt(), 10, 1.6);
}

TEST(ExtensionBridgeable, ExtensionLengthIsValidated)
{
    ExtensionBridgeableParams params(true);
    EXPECT_FALSE(params.SetBridgeExtension(-1.0));
    EXPECT_TRUE(params.SetBridgeExtension(0.0));
    ExtensionBridgeable bridges(params, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(bridges.GetMaximumBridgeDistance(), 2.02);
    EXPECT_EQ(bridges.GetExtensionBridgeLength(), 0.0);
}

TEST(ExtensionBridgeable, WithoutExtensionAPassOutOfReachStartsANewChain)
{
    ExtensionBridgeableParams params(true);
    ExtensionBridgeable bridges(params, 1.0, 1.0);
    auto a = std::make_shared<Profile>(Polyline({{0, 0, 0}, {10, 0, 0}}));
    auto b = std::make_shared<Profile>(Polyline({{0, 5, 0}, {10, 5, 0}}));
    auto c = std::make_shared<Profile>(Polyline({{10, 5.5, 0}, {0, 5.5, 0}}));
    ProfileList passes;
    for (auto const& p : {a, b, c})
        passes.Add(p);
    bridges.BridgePasses(passes);
    ASSERT_EQ(passes.Size(), 2);
    EXPECT_EQ(passes.GetAt(0), a);
    EXPECT_EQ(passes.GetAt(1), b);
    EXPECT_EQ(Kinds(*a), "L");
    EXPECT_EQ(Kinds(*b), "LBL");
    ExpectContinuous(*b);
    // Nothing was extended.
    ExpectBridgePoint(a->StartPt(), 0, 0);
    ExpectBridgePoint(b->StartPt(), 0, 5);
    ExpectBridgePoint(b->EndPt(), 0, 5.5);
}

TEST(ExtensionBridgeable, AntiparallelPassesAreExtendedAtTheBridgeAndAtTheOuterEnds)
{
    ExtensionBridgeableParams params(true);
    params.SetBridgeExtension(0.5);
    ExtensionBridgeable bridges(params, 1.0, 1.0);
    ProfileList passes =
        Passes({NumberedPolyline({{0, 0, 0}, {10, 0, 0}}, 3), NumberedPolyline({{10, 1, 0}, {0, 1, 0}}, 4)});
    bridges.BridgePasses(passes);
    ASSERT_EQ(passes.Size(), 1);
    Profile const& joined = *passes.GetAt(0);
    ASSERT_EQ(Kinds(joined), "TTBTT");
    ExpectContinuous(joined);
    auto const& ents = joined.Entities();
    // The extension lines continue the passes they belong to.
    ExpectBridgePoint(ents[1]->StartPt(), 10, 0);
    ExpectBridgePoint(ents[1]->EndPt(), 10.5, 0);
    EXPECT_EQ(dynamic_cast<TpLineEntity const&>(*ents[1]).PassNumber(), 3);
    EXPECT_EQ(ents[1]->GetLevel(), 1111);
    EXPECT_EQ(ents[1]->GetColor(), 6);
    ExpectBridgePoint(ents[2]->StartPt(), 10.5, 0);
    ExpectBridgePoint(ents[2]->EndPt(), 10.5, 1);
    ExpectBridgePoint(ents[3]->EndPt(), 10, 1);
    EXPECT_EQ(dynamic_cast<TpLineEntity const&>(*ents[3]).PassNumber(), 4);
    // The chain's outer ends reach out by the same length.
    ExpectBridgePoint(joined.StartPt(), -0.5, 0);
    ExpectBridgePoint(joined.EndPt(), -0.5, 1);
}

TEST(ExtensionBridgeable, PassesThatAreNotAntiparallelAreBridgedWithoutExtensions)
{
    ExtensionBridgeableParams params(true);
    params.SetBridgeExtension(0.5);
    ExtensionBridgeable bridges(params, 1.0, 1.0);
    struct Case
    {
        char const* what;
        Profile next;
    };
    Case const cases[] = {
        // Turned 90 degrees clockwise: the signed angle is +90 degrees.
        {"clockwise", Polyline({{10.5, 0.5, 0}, {10.5, -5, 0}})},
        // Turned the other way: refused by the lower bound.
        {"counter-clockwise", Polyline({{10.5, 0.5, 0}, {10.5, 5, 0}})},
        // 3 degrees off antiparallel.
        {"3 degrees", Polyline({{10, 1, 0}, {10 - 10 * std::cos(0.05236), 1 - 10 * std::sin(0.05236), 0}})},
    };
    for (Case const& c : cases)
    {
        ProfileList passes = Passes({Polyline({{0, 0, 0}, {10, 0, 0}}), c.next});
        bridges.BridgePasses(passes);
        ASSERT_EQ(passes.Size(), 1) << c.what;
        EXPECT_EQ(Kinds(*passes.GetAt(0)), "LBL") << c.what;
        ExpectBridgePoint(passes.GetAt(0)->StartPt(), 0, 0);
    }

    int64_t previousNumber = 7;
    int64_t nextNumber = 8;
    LineEnt bridge(VectorEnt(10, 0, 0), VectorEnt(10, 1, 0), 6, 1111);
    Profile previous = NumberedPolyline({{0, 0, 0}, {10, 0, 0}}, 3);
    Profile next = Polyline({{10, 1, 0}, {10, 5, 0}});
    EXPECT_FALSE(bridges.AddExtensionsToBridge(bridge, previous, next, previousNumber, nextNumber));
    // The numbers are taken before the angle is tested; a plain line leaves its out-argument alone.
    EXPECT_EQ(previousNumber, 3);
    EXPECT_EQ(nextNumber, 8);
    ExpectBridgePoint(bridge.StartPt(), 10, 0);
}

TEST(ExtensionBridgeable, FilletsJoinTheExtensionLinesAndTheBridge)
{
    ExtensionBridgeableParams params(true);
    params.SetBridgeExtension(0.5);
    params.SetBridgeRadius(0.2);
    ExtensionBridgeable bridges(params, 1.0, 1.0);
    ProfileList passes =
        Passes({NumberedPolyline({{0, 0, 0}, {10, 0, 0}}, 1), NumberedPolyline({{10, 1, 0}, {0, 1, 0}}, 2)});
    bridges.BridgePasses(passes);
    ASSERT_EQ(passes.Size(), 1);
    Profile const& joined = *passes.GetAt(0);
    ASSERT_EQ(Kinds(joined), "TTABATT");
    ExpectContinuous(joined);
    // Ratio 0.2 of the bridge's length 1: the extension lines end 0.2 before the turn.
    ExpectBridgePoint(joined.Entities()[1]->EndPt(), 10.3, 0);
    ExpectBridgePoint(joined.Entities()[3]->StartPt(), 10.5, 0.2);
    ExpectBridgePoint(joined.Entities()[5]->StartPt(), 10.3, 1);
}
