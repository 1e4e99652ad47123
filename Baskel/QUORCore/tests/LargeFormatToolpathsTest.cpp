// Each large-format toolpath on a small region: what it adds to the generic strategy it wraps.
#include "Baskel/Engines/OutlineSeedGeometry.h"
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Baskel/QUORCore/Strategies/QUORBoundaryToolpath.h"
#include "Baskel/QUORCore/Strategies/QUORFillToolpath.h"
#include "Baskel/QUORCore/Strategies/QUOROutlineToolpath.h"
#include "Baskel/QUORCore/Strategies/QUORSpiralToolpath.h"
#include "Baskel/QUORCore/Strategies/QUORThinWallToolpath.h"
#include "Baskel/QUORCore/Strategies/QUORVoidFillToolpath.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Baskel/tests/StrategyFixtures.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <set>

using strategytest::Polyline;
using strategytest::Rectangle;

namespace
{
// Bits within the value of TypesOfLeadOut(), so they are tested with & and can occur together:
// 0x20 | 0x08 = 0x28 for a segment that has both kinds.
constexpr int InitialLeadOutKind = 0x20;
constexpr int ZRampKind = 0x08;

// Takes the outline by value and moves it into the shared profile, so a caller can keep and reuse
// its own copy.
Surface RegionOf(Profile outer)
{
    ProfileList profiles;
    profiles.Add(std::make_shared<Profile>(std::move(outer)));
    return GetFirstSurfaceFromProfiles(profiles, false);
}

// Built once and kept until the program ends, so a toolpath may hold the reference or the address
// for as long as it lives. The list of volumes in it is empty.
PullBackSuppressVolumes const& NoVolumes()
{
    static PullBackSuppressVolumes const none({}, 0.001, 0, 0, 1.0, 0.0, 0.0);
    return none;
}

// Joins the contour moves of the segments in order, sharing the move objects with the section.
// Approach moves, lead-ins and lead-outs are left out, so the counts built on this do not see
// instructions attached to those.
std::vector<std::shared_ptr<TpMovement>> MainMoves(TpSection const& section)
{
    std::vector<std::shared_ptr<TpMovement>> out;
    for (auto const& segment : section)
        out.insert(out.end(), segment->contourMoves.begin(), segment->contourMoves.end());
    return out;
}

// Looks at the instructions before and after each contour move. Every instruction of the type
// counts on its own, so the tests compare the result with zero and not with a number of reduced
// passes.
size_t ReductionInstructions(TpSection const& section)
{
    size_t count = 0;
    auto countIn = [&](TpInstructionList const* list)
    {
        if (list)
            for (auto const& i : *list)
                count += i->instructionType == TpInstructionType::outputReductionOnOff;
    };
    for (auto const& move : MainMoves(section))
    {
        countIn(move->PreInstructions());
        countIn(move->PostInstructions());
    }
    return count;
}

// Looks only at the instructions before a move, so a command attached after one would not be
// counted.
size_t TangentialCommands(TpSection const& section)
{
    size_t count = 0;
    for (auto const& move : MainMoves(section))
        if (auto const* list = move->PreInstructions())
            for (auto const& i : *list)
                count += i->instructionType == TpInstructionType::tangentialFollowing;
    return count;
}
} // namespace

// ---- void fill

TEST(QUORVoidFillToolpath, FillsVoidsUpToTwoBeadWidthsWithFillPassSegments)
{
    QUORControllerParams controller(true, nullptr);
    QUORVoidToolpathParams params(true, controller);
    params.SetDoToolpath(true);
    params.doInitialLeadOut = true;
    ProfileList material;
    double const w = params.BeadWidth();
    QUORVoidFillToolpath toolpath(params, material, 0.01);
    EXPECT_DOUBLE_EQ(toolpath.MaximumVoidBreadthWidth(), 2.0 * w);
    EXPECT_DOUBLE_EQ(toolpath.MinimumVoidBreadthWidth(), params.MinVoidWidth() - 0.08);
    EXPECT_DOUBLE_EQ(toolpath.WidthTestSpan(), 2.0 * w);

    // A void one and a half beads across: wider than the generic fill takes.
    toolpath.MakeBeadPaths(Surface2DSeedGeometry(RegionOf(Rectangle(0, 0, 300, 1.5 * w))));
    // 1.5w lies under the limit of 2w, so the void gives exactly one path; the 2.2w void further
    // down lies over it and gives none.
    ASSERT_EQ(toolpath.GetToolpathGeometry()->Size(), 1);
    auto const section = toolpath.GenerateToolpathInstructions();
    // The toolpath keeps the section it returns, so both are the same object.
    EXPECT_EQ(section, toolpath.GetToolpath());
    EXPECT_EQ(section->GetToolpathType(), ToolpathType::voidFill);
    ASSERT_EQ(section->Segments().size(), 1u);
    TpSegment const& segment = *section->Segments()[0];
    EXPECT_EQ(segment.passType, PassTypeFlag::fillPass);
    EXPECT_TRUE(segment.TypesOfLeadOut() & InitialLeadOutKind);
    // Pointer comparison: the moves refer to the toolpath's one settings object, not to copies of
    // it.
    for (auto const& move : segment.contourMoves)
        EXPECT_EQ(move->controllerParams, toolpath.GetControllerParams());

    // Too wide for a void.
    QUORVoidFillToolpath wide(params, material, 0.01);
    wide.MakeBeadPaths(Surface2DSeedGeometry(RegionOf(Rectangle(0, 0, 300, 2.2 * w))));
    EXPECT_EQ(wide.GetToolpathGeometry()->Size(), 0);
}

// ---- fill

namespace
{
// The two travel speeds differ, 3000 for fill and 1000 for bridges, so the speed of a move tells
// which settings it got. Tests change params first and then call Make, which hands them to the
// constructor.
struct FillFixture
{
    FillFixture()
    {
        params.SetDoToolpath(true);
        params.GetFillProcessParams().SetTravelSpeed(3000.0);
        params.GetBridgeProcessParams().SetTravelSpeed(1000.0);
    }
    std::shared_ptr<QUORFillToolpath> Make(double angle = 0.0, int minReducedPassNum = 0,
                                           ProfileList const& boundary = {})
    {
        return std::make_shared<QUORFillToolpath>(params, angle, 0.01, ProfileList(), boundary, 0.8, 0.5,
                                                  minReducedPassNum, std::vector<ProfileList>(), false);
    }
    QUORFillToolpathParams params{true};
};
} // namespace

TEST(QUORFillToolpath, SquareGivesConnectedFillPassesOfLinesWithBridgeSpeeds)
{
    for (bool sameSpeed : {false, true})
    {
        FillFixture f;
        f.params.SetBridgeTravelSpeedEqualToPass(sameSpeed);
        auto const fill = f.Make();
        fill->MakeBeadPaths(Surface2DSeedGeometry(RegionOf(Rectangle(0, 0, 200, 200))));
        ASSERT_GT(fill->GetToolpathGeometry()->Size(), 0);
        auto const section = fill->GenerateToolpathInstructions();
        EXPECT_EQ(section->GetToolpathType(), ToolpathType::fill);
        ASSERT_FALSE(section->Segments().empty());
        std::set<double> bridgeSpeeds;
        size_t fillMoves = 0;
        for (auto const& segment : *section)
        {
            EXPECT_EQ(segment->passType, PassTypeFlag::fillPass);
            for (auto const& move : segment->contourMoves)
            {
                EXPECT_EQ(move->Geometry().Type(), EntType::Line);
                // A lineKind of 1 marks the bridges between fill lines.
                if (move->lineKind == 1)
                {
                    ASSERT_TRUE(move->controllerParams);
                    // Bridges have a settings object of their own even when sameSpeed makes the
                    // speeds equal, so speed alone would not tell them apart.
                    EXPECT_NE(move->controllerParams, fill->GetControllerParams());
                    bridgeSpeeds.insert(move->controllerParams->TravelSpeed());
                }
                else
                {
                    ++fillMoves;
                    EXPECT_EQ(move->controllerParams, fill->GetControllerParams());
                }
            }
        }
        // Without these two counts the checks in the loop would also pass on a path that had no
        // fill moves or no bridges.
        EXPECT_GT(fillMoves, 0u);
        ASSERT_FALSE(bridgeSpeeds.empty()) << "the zig-zag has bridges";
        // A one-element set: the bridges agree on a single speed, the fill's 3000 when it is to be
        // equal and their own 1000 otherwise.
        EXPECT_EQ(bridgeSpeeds, (std::set<double>{sameSpeed ? 3000.0 : 1000.0}));
    }
}

TEST(QUORFillToolpath, PathWithAGapGivesNoSegmentAndIsReported)
{
    FillFixture f;
    auto const fill = f.Make();
    // The paths are added straight to the toolpath's own geometry, with no call of MakeBeadPaths,
    // so the size and place of the gaps are exact.
    auto const geometry = fill->GetToolpathGeometry();
    geometry->Add(std::make_shared<Profile>(Polyline({{0, 0, 0}, {50, 0, 0}, {50, 21, 0}, {0, 21, 0}})));
    // Two gaps: after the first line and after the second.
    Profile gapped;
    // The first line ends at (50, 50) and the second starts at (50, 51); the second ends at (50,
    // 70) and the third starts at (49, 70). Both gaps are 1 wide.
    gapped.Add(std::make_shared<LineEnt>(VectorEnt(0, 50, 0), VectorEnt(50, 50, 0), 6, 1111));
    gapped.Add(std::make_shared<LineEnt>(VectorEnt(50, 51, 0), VectorEnt(50, 70, 0), 6, 1111));
    gapped.Add(std::make_shared<LineEnt>(VectorEnt(49, 70, 0), VectorEnt(0, 70, 0), 6, 1111));
    geometry->Add(std::make_shared<Profile>(gapped));
    geometry->Add(std::make_shared<Profile>(Polyline({{0, 100, 0}, {50, 100, 0}})));

    winstub::DebugOutputCapture capture;
    auto const section = fill->GenerateToolpathInstructions();
    // Three paths went in. The broken one is left out whole, and the path at y = 100 after it
    // still becomes the second segment.
    ASSERT_EQ(section->Segments().size(), 2u);
    EXPECT_NEAR(section->Segments()[1]->contourMoves.front()->Geometry().StartPt().y, 100.0, 1e-9);
    // One message per gap, with the index and start point of the entity after it: entity 1 at (50,
    // 51), then entity 2 at (49, 70). The check thus goes on past the first gap.
    EXPECT_EQ(capture.Calls(),
              (std::vector<std::wstring>{
                  L"discontinuity in toolpath segment at index:1 50.000000 51.000000 0.000000\n",
                  L"discontinuity in toolpath segment at index:2 49.000000 70.000000 0.000000\n"}));
    Profile empty;
    // An empty profile gives a null segment, so callers must test the result before using it.
    EXPECT_EQ(fill->GenerateToolpathInstructions(empty, fill->GetControllerParams(), PassTypeFlag::fillPass,
                                                 0.01, 21.0),
              nullptr);
}

TEST(QUORFillToolpath, BoundaryStepsBelowTheStepToleranceAreFlattenedAway)
{
    FillFixture f;
    // Guards the premise of the test: if the tolerance fell to 0.2 or less, the step would no
    // longer count as too small.
    ASSERT_GT(f.params.FillStepTol(), 0.2);
    auto const fill = f.Make();
    // A step of 0.2 in the bottom edge: its short rise goes, and so does the report of it.
    Profile const outer =
        Polyline({{0, 0, 0}, {100, 0, 0}, {100, 0.2, 0}, {200, 0.2, 0}, {200, 200, 0}, {0, 200, 0}}, true);
    winstub::DebugOutputCapture capture;
    fill->MakeBeadPaths(Surface2DSeedGeometry(RegionOf(outer)));
    auto const calls = capture.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        L"Entities deleted while flattening profile for fill surfaces z = 0.000000 .\n"),
              calls.end());
    EXPECT_GT(fill->GetToolpathGeometry()->Size(), 0);

    // Drops the messages of the stepped outline; without this the search below would find them and
    // fail for the plain square.
    capture.Clear();
    auto const plain = f.Make();
    plain->MakeBeadPaths(Surface2DSeedGeometry(RegionOf(Rectangle(0, 0, 200, 200))));
    for (auto const& call : capture.Calls())
        EXPECT_EQ(call.find(L"flattening"), std::wstring::npos);
}

TEST(QUORFillToolpath, RegionMustExceedTwoBeadWidthsSquaredInBoxAndArea)
{
    FillFixture f;
    auto const fill = f.Make();
    double const w = f.params.BeadWidth();
    struct Case
    {
        char const* name;
        Profile outer;
        bool fills;
    };
    // Set around a limit of (2w)² = 4w². The squares have 9w² and 3.61w². The thin triangle has a
    // box of 7w², which is enough, but an area of 3.5w², which is not; the wide one has 10w² and
    // 5w². The thin triangle is thus the case that only the area refuses.
    std::vector<Case> const cases{
        {"large square", Rectangle(0, 0, 3 * w, 3 * w), true},
        {"small square", Rectangle(0, 0, 1.9 * w, 1.9 * w), false},
        // A long thin triangle: a large box around little area.
        {"thin triangle", Polyline({{0, 0, 0}, {10 * w, 0, 0}, {10 * w, 0.7 * w, 0}}, true), false},
        {"wide triangle", Polyline({{0, 0, 0}, {10 * w, 0, 0}, {10 * w, 1.0 * w, 0}}, true), true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(fill->CanFillRegion(Surface2DSeedGeometry(RegionOf(c.outer))), c.fills) << c.name;
}

TEST(QUORFillToolpath, ReductionOnlyWithAReducedPassNumber)
{
    for (int minReduced : {0, 2})
    {
        FillFixture f;
        auto const fill = f.Make(0.0, minReduced);
        fill->MakeBeadPaths(Surface2DSeedGeometry(RegionOf(Rectangle(0, 0, 200, 200))));
        auto const section = fill->GenerateToolpathInstructions();
        EXPECT_EQ(ReductionInstructions(*section) > 0, minReduced > 0) << minReduced;
    }
}

TEST(QUORFillToolpath, CopiesShareTheSettingsButNotTheTurnedBoundary)
{
    FillFixture f;
    ProfileList boundary;
    boundary.Add(std::make_shared<Profile>(Rectangle(0, 0, 100, 50)));
    auto const fill = f.Make(std::numbers::pi / 2.0, 0, boundary);
    // Turned by minus the fill angle: (100, 0) goes to (0, -100).
    auto const turned = fill->GetRotatedBoundary();
    ASSERT_EQ(turned->Size(), 1);
    EXPECT_NEAR((*turned)[0]->Entities()[1]->StartPt().x, 0.0, 1e-9);
    EXPECT_NEAR((*turned)[0]->Entities()[1]->StartPt().y, -100.0, 1e-9);
    EXPECT_NEAR(boundary[0]->Entities()[1]->StartPt().x, 100.0, 1e-9) << "the source stays";

    auto const copy = std::dynamic_pointer_cast<QUORFillToolpath>(fill->Clone());
    ASSERT_TRUE(copy);
    // The settings are one shared object, so a change made through the copy also reaches the
    // original.
    EXPECT_EQ(copy->GetControllerParams(), fill->GetControllerParams());
    // The clone starts with an empty list here, not with a null pointer.
    EXPECT_EQ(copy->GetRotatedBoundary()->Size(), 0);
    // The copy still fills.
    copy->MakeBeadPaths(Surface2DSeedGeometry(RegionOf(Rectangle(0, 0, 200, 200))));
    EXPECT_GT(copy->GenerateToolpathInstructions()->Segments().size(), 0u);
}

TEST(QUORFillToolpath, LeadOutsFollowTheFillSettings)
{
    FillFixture f;
    f.params.doInitialLeadOut = true;
    f.params.doRamp = true;
    f.params.SetHeight(5.0);
    auto const fill = f.Make();
    fill->MakeBeadPaths(Surface2DSeedGeometry(RegionOf(Rectangle(0, 0, 200, 200))));
    for (auto const& segment : *fill->GenerateToolpathInstructions())
    {
        // Masking with both bits ignores other kinds of lead-out; the result equals 0x28 only if
        // both are present.
        EXPECT_EQ(segment->TypesOfLeadOut() & (InitialLeadOutKind | ZRampKind),
                  InitialLeadOutKind | ZRampKind);
        // The ramp climbs, so the last lead-out ends higher than the contour it follows.
        EXPECT_GT(segment->leadOuts.back()->Geometry().EndPt().z,
                  segment->contourMoves.back()->Geometry().EndPt().z);
    }
}

// ---- outline

namespace
{
// Three linked passes, whose bridges are recognised by the speed of 1234. Run must come before
// toolpath is used, since the pointer is null until then.
struct OutlineFixture
{
    OutlineFixture()
    {
        params.SetDoToolpath(true);
        params.SetNumPasses(3);
        params.alternatePasses = params.linkPasses = true;
        params.GetBridgeProcessParams().SetTravelSpeed(1234.0);
    }
    std::shared_ptr<TpSection> Run(int minReducedPassNum, PullBackSuppressVolumes const* volumes = nullptr)
    {
        toolpath = std::make_shared<QUOROutlineToolpath>(params, false, false, 0.01, 0.01, volumes, 0.8,
                                                         minReducedPassNum);
        toolpath->MakeBeadPaths(OutlineSeedGeometry({Polyline({{0, 0, 0}, {300, 0, 0}})}));
        return toolpath->GenerateToolpathInstructions();
    }
    QUOROutlineToolpathParams params{true};
    std::shared_ptr<QUOROutlineToolpath> toolpath;
};
} // namespace

TEST(QUOROutlineToolpath, LinkedPassesRunTheirBridgesWithTheBridgeSettings)
{
    OutlineFixture f;
    auto const section = f.Run(0);
    EXPECT_EQ(section->GetToolpathType(), ToolpathType::outline);
    ASSERT_FALSE(section->Segments().empty());
    size_t bridges = 0;
    // A set, so a pass made of several moves counts once; bridges are left out, and the size must
    // equal the three passes set in the fixture.
    std::set<int64_t> passes;
    for (auto const& segment : *section)
    {
        EXPECT_EQ(segment->passType, PassTypeFlag::boundaryPass);
        for (auto const& move : segment->contourMoves)
        {
            if (move->lineKind == 1)
            {
                ++bridges;
                ASSERT_TRUE(move->controllerParams);
                EXPECT_DOUBLE_EQ(move->controllerParams->TravelSpeed(), 1234.0);
            }
            else
            {
                passes.insert(move->passNumber);
                EXPECT_EQ(move->controllerParams, f.toolpath->GetControllerParams());
            }
        }
    }
    EXPECT_GT(bridges, 0u);
    EXPECT_EQ(passes.size(), 3u);
    EXPECT_EQ(ReductionInstructions(*section), 0u);
}

TEST(QUOROutlineToolpath, PassesFromTheReducedNumberOnAreReduced)
{
    OutlineFixture f;
    // Here 2 is the reduced pass number, and the volume object is given but has an empty list, so
    // the reductions found do not come from a volume.
    auto const section = f.Run(2, &NoVolumes());
    EXPECT_GT(ReductionInstructions(*section), 0u);
    auto const copy = std::dynamic_pointer_cast<QUOROutlineToolpath>(f.toolpath->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetControllerParams(), f.toolpath->GetControllerParams());
}

// ---- thin wall

TEST(QUORThinWallToolpath, ThinBarGivesOneThinWallSegmentWithLeadOuts)
{
    QUORControllerParams controller(true, nullptr);
    QUORThinWallToolpathParams params(true, controller);
    params.SetDoToolpath(true);
    params.doInitialLeadOut = true;
    std::vector<std::shared_ptr<ThinWallGraphNode>> nodes;
    auto const toolpath = std::make_shared<QUORThinWallToolpath>(params, nodes, 0.0, 0.01, NoVolumes());
    Surface2DSeedGeometry seed(RegionOf(Rectangle(0, 0, 300, 0.8 * params.BeadWidth())));
    // The seed drives the strategy here: adding the toolpath is what makes its bead paths, so the
    // test does not call MakeBeadPaths itself.
    seed.AddToolpathStrategy(toolpath);
    ASSERT_EQ(toolpath->GetToolpathGeometry()->Size(), 1);

    auto const section = toolpath->GenerateToolpathInstructions();
    EXPECT_EQ(section->GetToolpathType(), ToolpathType::thinWall);
    ASSERT_EQ(section->Segments().size(), 1u);
    TpSegment const& segment = *section->Segments()[0];
    EXPECT_EQ(segment.passType, PassTypeFlag::boundaryPass);
    EXPECT_TRUE(segment.TypesOfLeadOut() & InitialLeadOutKind);
    EXPECT_EQ(segment.contourMoves.front()->controllerParams, toolpath->GetControllerParams());

    auto const copy = std::dynamic_pointer_cast<QUORThinWallToolpath>(toolpath->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetControllerParams(), toolpath->GetControllerParams());
}

// ---- spiral

namespace
{
// The spiral wraps a boundary toolpath, and the two have separate settings: the three beads are
// set on the boundary, while the switch that turns the toolpath on is set on the spiral.
struct SpiralFixture
{
    SpiralFixture()
    {
        boundaryParams.SetNumBeads(3);
        spiralParams.SetDoToolpath(true);
    }
    // The large-format boundary, or a generic one with large-format settings.
    std::shared_ptr<QUORSpiralToolpath> Make(double tangentialThreshold, int minReducedPassNum = 0,
                                             bool largeFormatBoundary = false)
    {
        // Both kinds of boundary are built from the same large-format settings, which the spiral's
        // constructor insists on; it accepts either class of boundary.
        std::shared_ptr<BoundaryToolpath> boundary;
        if (largeFormatBoundary)
            boundary =
                std::make_shared<QUORBoundaryToolpath>(boundaryParams, 0.01, 0.025, NoVolumes(), nullptr,
                                                       ProfileList(), 0.8, 0, false, false, 0.0, 0.0);
        else
            boundary = std::make_shared<strategytest::TestBoundaryToolpath>(boundaryParams);
        return std::make_shared<QUORSpiralToolpath>(boundary, spiralParams, ToolpathType::boundary, 0.01,
                                                    1e-5, tangentialThreshold, &NoVolumes(), false, 0.8,
                                                    minReducedPassNum, 30.0, false, false, 0.0);
    }
    QUORBoundaryToolpathParams boundaryParams{true};
    QUORSpiralToolpathParams spiralParams{true};
};
} // namespace

TEST(QUORSpiralToolpath, OneSpiralSegmentWithTheBoundarysLeadOuts)
{
    for (bool largeFormatBoundary : {false, true})
    {
        SpiralFixture f;
        // The spiral's lead-outs are those of its boundary's settings.
        f.boundaryParams.doInitialLeadOut = true;
        // The two flags are set to opposite values, so the lead-out found below can only come from
        // the boundary's.
        f.spiralParams.doInitialLeadOut = false;
        auto const spiral = f.Make(1e9, 0, largeFormatBoundary);
        spiral->MakeBeadPaths(Surface2DSeedGeometry(RegionOf(Rectangle(0, 0, 300, 300))));
        ASSERT_EQ(spiral->GetToolpathGeometry()->Size(), 1) << largeFormatBoundary;
        auto const section = spiral->GenerateToolpathInstructions();
        EXPECT_EQ(section->GetToolpathType(), ToolpathType::boundary);
        ASSERT_EQ(section->Segments().size(), 1u);
        TpSegment const& segment = *section->Segments()[0];
        // The spiral runs through its three passes in one segment, which carries the pass type -1;
        // the cast allows the comparison with a plain number.
        EXPECT_EQ(static_cast<int>(segment.passType), -1);
        EXPECT_TRUE(segment.TypesOfLeadOut() & InitialLeadOutKind);
        std::set<int64_t> passes;
        for (auto const& move : segment.contourMoves)
            passes.insert(move->passNumber);
        EXPECT_EQ(passes.size(), 3u);
    }
}

TEST(QUORSpiralToolpath, TangentialFollowingWhereLongLoopsChangePass)
{
    struct Case
    {
        double threshold;
        bool commands;
    };
    // The loops of a 300 square are about 1000 long.
    for (Case const c : {Case{1e9, false}, Case{100.0, true}})
    {
        SpiralFixture f;
        auto const spiral = f.Make(c.threshold);
        spiral->MakeBeadPaths(Surface2DSeedGeometry(RegionOf(Rectangle(0, 0, 300, 300))));
        auto const section = spiral->GenerateToolpathInstructions();
        size_t const commands = TangentialCommands(*section);
        // Compared as yes or no: 1e9 exceeds the loop length and gives no command, 100 is below it
        // and gives some.
        EXPECT_EQ(commands > 0, c.commands) << c.threshold;
        if (!c.commands)
            continue;
        // Each placed command stands before a change of pass, and every one is the same shared command.
        std::shared_ptr<TpInstruction> shared;
        auto const& moves = section->Segments()[0]->contourMoves;
        // Stops one short of the end, because each move is compared with the one after it.
        for (size_t i = 0; i + 1 < moves.size(); ++i)
        {
            auto const* list = moves[i]->PreInstructions();
            if (!list || list->empty())
                continue;
            for (auto const& instruction : *list)
            {
                if (instruction->instructionType != TpInstructionType::tangentialFollowing)
                    continue;
                EXPECT_NE(moves[i + 1]->passNumber, moves[i]->passNumber);
                if (!shared)
                    shared = instruction;
                EXPECT_EQ(instruction, shared);
                // The instruction type was checked above, which is what makes the static_cast
                // valid.
                EXPECT_EQ(static_cast<TangentialFollowingCommand const&>(*instruction).state,
                          TanFollowState::follow);
            }
        }
    }
}

TEST(QUORSpiralToolpath, NeedsALargeFormatBoundary)
{
    SpiralFixture f;
    strategytest::TestController controller;
    BoundaryToolpathParams generic(true, controller);
    // The same boundary class is accepted by the fixture with large-format settings, so it is the
    // generic settings that make the constructor throw.
    EXPECT_THROW(QUORSpiralToolpath(std::make_shared<strategytest::TestBoundaryToolpath>(generic),
                                    f.spiralParams, ToolpathType::boundary, 0.01, 1e-5, 0.0, nullptr, false,
                                    0.8, 0, 30.0, false, false, 0.0),
                 std::invalid_argument);
    // A null boundary raises the same exception type instead of being dereferenced.
    EXPECT_THROW(QUORSpiralToolpath(nullptr, f.spiralParams, ToolpathType::boundary, 0.01, 1e-5, 0.0, nullptr,
                                    false, 0.8, 0, 30.0, false, false, 0.0),
                 std::invalid_argument);
    auto const spiral = f.Make(0.0);
    auto const copy = std::dynamic_pointer_cast<QUORSpiralToolpath>(spiral->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetControllerParams(), spiral->GetControllerParams());
}
