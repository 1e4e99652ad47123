/*
 * Checks the outline pass settings, their XML form and the passes that an outline strategy lays
 * beside its seed chains. The fixture builds a new toolpath from its current settings on each
 * call, runs it over the chains and returns the passes, so a test can change settings between
 * calls and compare the results. Positions, directions and pass numbers are then read from the
 * entities of the returned profiles. The last test drives one toolpath directly, because bead
 * paths, instructions and the reset have to follow each other on the same object.
 */
#include "Baskel/Strategies/OutlineToolpathParams.h"

#include "Baskel/Engines/OutlineSeedGeometry.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Baskel/Strategies/TpLineEntity.h"

#include "Baskel/tests/OutlineTestSupport.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

using namespace strategytest;
using xmltest::Exported;
using xmltest::Imported;

namespace
{
struct OutlineFixture
{
    // Must stay declared before params, whose initializer takes it.
    TestController controller;
    TestOutlineParams params{true, controller};

    // Passes of the chains, in the toolpath geometry's order.
    ProfileList Passes(std::vector<Profile> const& chains, bool reverseDirections = false)
    {
        // The settings persist between calls but the toolpath does not, so no geometry of an
        // earlier call can leak into the result.
        TestOutlineToolpath toolpath(params, reverseDirections);
        OutlineSeedGeometry const seed(chains);
        toolpath.MakeBeadPaths(seed);
        // Returned by value, since the toolpath that holds the list ends with this call.
        return *toolpath.GetToolpathGeometry();
    }
};

int64_t OutlinePassOf(Profile const& p)
{
    auto const line = std::dynamic_pointer_cast<TpLineEntity>(p.Entities().front());
    // The value -100 matches no expected pass number, so an entity of another type fails the
    // comparison instead of crashing.
    return line ? line->PassNumber() : -100;
}

// Every vertex at the given y.
bool AlongY(Profile const& p, double y)
{
    for (auto const& e : p.Entities())
    {
        if (std::abs(e->StartPt().y - y) > 1e-6 || std::abs(e->EndPt().y - y) > 1e-6)
            return false;
    }
    // An empty profile has no vertex off the line, yet it must not pass as lying on it.
    return p.Size() > 0;
}
} // namespace

TEST(OutlineToolpathParams, CountAndXmlWords)
{
    TestController controller;
    TestOutlineParams params(true, controller);
    // The setter refuses -1 and leaves the count at its initial 1, while 0 is a valid count.
    EXPECT_FALSE(params.SetNumPasses(-1));
    EXPECT_EQ(params.NumPasses(), 1);
    EXPECT_TRUE(params.SetNumPasses(0));
    EXPECT_EQ(params.NumPasses(), 0);
    // Back to the initial count, so that the export below shows untouched settings.
    params.SetNumPasses(1);

    std::string const fresh = Exported(params);
    // The whole string is searched for in one piece, so the order and spelling of the attributes
    // are part of the check, as is ToolpathParams being the first child.
    EXPECT_NE(
        fresh.find("<OutlineToolpathParams numPasses=\"1\" initialPassOffset=\"0\" alternatePasses=\"false\" "
                   "linkPasses=\"false\" tpDirection=\"clockwise\" closePasses=\"false\" toolComp=\"left\" "
                   "offsetReference=\"center\"><ToolpathParams"),
        std::string::npos)
        << fresh;
    for (char const* child : {"<SmoothableParams", "<StartStopOverlapAdjustableParams",
                              "<ExtensionBridgeableParams", "<BridgeableParams"})
        EXPECT_NE(fresh.find(child), std::string::npos) << child;

    params.SetToolComp(static_cast<ToolComp>(3));
    EXPECT_NE(Exported(params).find("toolComp=\"left\""), std::string::npos);

    // Set to right first: the capitalised "Left" is not recognised and must leave the value alone,
    // which would not show if it were left already. The direction word, in contrast, is accepted
    // in capitals, and "trueish" reads as true.
    params.SetToolComp(ToolComp::right);
    Imported(params,
             "<OutlineToolpathParams toolComp=\"Left\" tpDirection=\"COUNTERCLOCKWISE\" numPasses=\"-4\" "
             "closePasses=\"trueish\"/>");
    EXPECT_EQ(params.GetToolComp(), ToolComp::right);
    EXPECT_EQ(params.ToolpathDirection(), ProfileDirection::CounterClockwise);
    EXPECT_EQ(params.NumPasses(), -4) << "read without the setter's check";
    EXPECT_TRUE(params.closePasses);

    // An element of another name is ignored, so the count keeps the -4 read before.
    Imported(params, "<OutlinePasses numPasses=\"9\"/>");
    EXPECT_EQ(params.NumPasses(), -4);

    TestOutlineParams source(true, controller);
    source.SetNumPasses(3);
    source.SetInitialPassOffset(0.25);
    source.SetToolComp(ToolComp::off);
    source.SetOffsetReference(OffsetReference::edge);
    source.alternatePasses = source.linkPasses = true;
    source.SetBridgeExtension(0.4);
    source.SetBridgeRadius(0.3);
    // A separate object, so the values checked below can only have come through the XML. The
    // suffix has to be the same for export and import.
    TestOutlineParams target(true, controller);
    Imported(target, Exported(source, L"_X"), L"_X");
    EXPECT_EQ(target.NumPasses(), 3);
    EXPECT_DOUBLE_EQ(target.GetInitialPassOffset(), 0.25);
    EXPECT_EQ(target.GetToolComp(), ToolComp::off);
    EXPECT_EQ(target.GetOffsetReference(), OffsetReference::edge);
    EXPECT_TRUE(target.alternatePasses && target.linkPasses);
    EXPECT_DOUBLE_EQ(target.GetBridgeExtension(), 0.4);
    EXPECT_DOUBLE_EQ(target.GetBridgeRadiusRatio(), 0.3);
}

TEST(OutlineToolpath, PassesBesideAnOpenAndAClosedChain)
{
    OutlineFixture f;
    f.params.SetNumPasses(3);
    // Open chain, first pass on the chain itself, then a step of 0.5 to its left each.
    ProfileList passes = f.Passes({Polyline({{0, 0, 0}, {10, 0, 0}})});
    ASSERT_EQ(passes.Size(), 3);
    // Left of a chain running towards +x is +y, so the passes lie at y 0, 0.5 and 1.0 and are
    // numbered from 1.
    for (int64_t k = 0; k < 3; ++k)
    {
        EXPECT_TRUE(AlongY(*passes[k], 0.5 * static_cast<double>(k))) << k;
        EXPECT_EQ(OutlinePassOf(*passes[k]), k + 1);
        EXPECT_NEAR(passes[k]->StartPt().x, 0.0, 1e-6);
        EXPECT_NEAR(passes[k]->EndPt().x, 10.0, 1e-6);
    }

    // Closed counter-clockwise square, edge reference: the first pass half a bead inside, the next 0.5
    // further.
    f.params.SetOffsetReference(OffsetReference::edge);
    f.params.SetNumPasses(2);
    passes = f.Passes({Rectangle(0, 0, 10, 10)});
    ASSERT_EQ(passes.Size(), 2);
    // The left side of a counter-clockwise loop is its inside, so the left edge moves from x 0 to
    // 0.5 and then to 1.0.
    EXPECT_NEAR(passes[0]->XMin(), 0.5, 1e-6);
    EXPECT_NEAR(passes[1]->XMin(), 1.0, 1e-6);
    EXPECT_TRUE(passes[0]->IsClosed(1e-5));

    // Two chains: numbers restart for each.
    f.params.SetOffsetReference(OffsetReference::center);
    f.params.SetNumPasses(3);
    passes = f.Passes({Polyline({{0, 0, 0}, {10, 0, 0}}), Polyline({{0, 20, 0}, {10, 20, 0}})});
    ASSERT_EQ(passes.Size(), 6);
    std::vector<int64_t> numbers;
    for (auto const& p : passes)
        numbers.push_back(OutlinePassOf(*p));
    // All passes of the first chain come before those of the second.
    EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 3, 1, 2, 3}));
}

TEST(OutlineToolpath, SideAndCount)
{
    Profile const chain = Polyline({{0, 0, 0}, {10, 0, 0}});
    struct Case
    {
        ToolComp comp;
        double initial;
        int count;
        // Expected y of each pass in order; an empty list means that no pass is made.
        std::vector<double> ys;
    } const cases[] = {
        {ToolComp::off, 1.0, 2, {}},       {ToolComp::off, 0.0, 3, {0.0}}, {ToolComp::right, -1.0, 1, {1.0}},
        {ToolComp::right, 1.0, 1, {-1.0}}, {ToolComp::left, 1.0, 0, {}},
    };
    // With compensation off only the chain itself can be a pass: an offset of 1.0 gives none, and
    // an offset of 0 gives a single one even for a count of 3. On the right side the offset is
    // measured towards -y, so 1.0 lands at y -1 and -1.0 at y 1.
    for (auto const& c : cases)
    {
        OutlineFixture f;
        f.params.SetToolComp(c.comp);
        f.params.SetInitialPassOffset(c.initial);
        f.params.SetNumPasses(c.count);
        ProfileList const passes = f.Passes({chain});
        ASSERT_EQ(passes.Size(), static_cast<int64_t>(c.ys.size())) << static_cast<int>(c.comp) << c.initial;
        for (size_t k = 0; k < c.ys.size(); ++k)
            EXPECT_TRUE(AlongY(*passes[static_cast<int64_t>(k)], c.ys[k]));
    }
    OutlineFixture off;
    // The count is still 1 here, so the empty result comes from this switch alone.
    off.params.SetDoToolpath(false);
    EXPECT_EQ(off.Passes({chain}).Size(), 0);
}

TEST(OutlineToolpath, AlternationLinkingAndReversal)
{
    Profile const chain = Polyline({{0, 0, 0}, {10, 0, 0}});
    OutlineFixture f;
    f.params.SetNumPasses(3);
    f.params.linkPasses = true;
    ProfileList passes = f.Passes({chain});
    ASSERT_EQ(passes.Size(), 3);
    for (auto const& p : passes)
        EXPECT_LT(p->StartPt().x, p->EndPt().x) << "linking alone neither reverses nor links";

    // Linking is switched off again so that alternation is seen by itself.
    f.params.linkPasses = false;
    f.params.alternatePasses = true;
    passes = f.Passes({chain});
    ASSERT_EQ(passes.Size(), 3);
    EXPECT_LT(passes[0]->StartPt().x, passes[0]->EndPt().x);
    // Only the second of the three passes runs back, from x 10 to 0.
    EXPECT_GT(passes[1]->StartPt().x, passes[1]->EndPt().x);
    EXPECT_LT(passes[2]->StartPt().x, passes[2]->EndPt().x);

    f.params.alternatePasses = false;
    passes = f.Passes({chain}, true);
    for (auto const& p : passes)
        EXPECT_GT(p->StartPt().x, p->EndPt().x);
}

TEST(OutlineToolpath, BridgeArcsBecomeLinesAndTheBackupRestores)
{
    OutlineFixture f;
    TestOutlineToolpath toolpath(f.params);
    Profile profile;
    profile.Add(std::make_shared<TpLineEntity>(VectorEnt(-1, 0, 0), VectorEnt(0, 0, 0), 6, 1111, 2));
    // The arcs form an S of two half circles with radius 1: the first goes from (0, 0) to (0, 2),
    // the second turns the other way from there to (0, 4). The leading line ends where the first
    // arc starts, so the profile is continuous.
    ArcEnt first(1.0, {0, 1, 0}, -TivuNum::HalfPi, TivuNum::Pi);
    ArcEnt second(1.0, {0, 3, 0}, -TivuNum::HalfPi, -TivuNum::Pi);
    for (ArcEnt const* arc : {&first, &second})
    {
        auto bridge = std::make_shared<BridgeArcEnt>(*arc);
        // Pass number and tag are set so that the loop below can check that each chord inherits
        // them from its arc.
        bridge->SetPassNumber(2);
        bridge->SetTag(5);
        profile.Add(std::static_pointer_cast<ProfileEnt>(bridge));
    }
    // Taken now because the conversion changes the profile in place.
    double const length = profile.GetLength();
    toolpath.ConvertBridgeArcsToLines(profile);
    int bridgeLines = 0;
    for (auto const& e : profile.Entities())
    {
        ASSERT_EQ(e->Type(), EntType::Line);
        if (auto const line = std::dynamic_pointer_cast<BridgeLineEnt>(e))
        {
            ++bridgeLines;
            EXPECT_EQ(line->PassNumber(), 2);
            EXPECT_EQ(line->Tag(), 5);
            EXPECT_EQ(line->Kind(), 0);
            EXPECT_DOUBLE_EQ(line->BridgeValue(), 1.0);
        }
    }
    // One chord per arc would also end at the right point, so the number of lines shows that the
    // arcs were really subdivided.
    EXPECT_GT(bridgeLines, 10);
    EXPECT_NEAR(profile.GetLength(), length, 5e-3) << "chords within the chord tolerance";
    EXPECT_EQ(profile.EndPt(), VectorEnt(0, 4, 0));

    f.params.SetNumPasses(1);
    OutlineSeedGeometry const seed({Rectangle(0, 0, 10, 10)});
    toolpath.MakeBeadPaths(seed);
    // Measured between making the bead paths and generating instructions, since the generation
    // shortens the closed pass.
    double const before = toolpath.GetToolpathGeometry()->GetAt(0)->GetLength();
    toolpath.GenerateToolpathInstructions();
    EXPECT_LT(toolpath.GetToolpathGeometry()->GetAt(0)->GetLength(), before) << "start/stop overlap";
    toolpath.ResetToBeforeStartStopOverlap();
    // After the reset the geometry and the backup are the same object, not two equal lists, so a
    // later change to one would show in the other.
    EXPECT_EQ(toolpath.GetToolpathGeometry(), toolpath.GetBackup());
    EXPECT_NEAR(toolpath.GetToolpathGeometry()->GetAt(0)->GetLength(), before, 1e-9);
}
