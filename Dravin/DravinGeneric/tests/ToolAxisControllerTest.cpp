/*
 * Checks how a ToolAxisController turns the tool vectors of built segments, and what state and
 * temporary geometry a run leaves. A test prepares settings for a section kind, a wall or solids
 * where needed, and segments, then hands these to AdjustToolVectors. The moves are changed in
 * place, so the test keeps its own pointers and reads the vectors afterwards. Settings and
 * geometry have to be ready before the run. A controller carries its first-segment flag and last
 * move into its next run, so independent cases use a fresh one. The repair of failed moves is
 * tested by calling it directly.
 */
#include "Baskel/Kernel/OrvexKernel.h"
#include "Dravin/DravinGeneric/tests/ToolAxisFixtures.h"
#include "Tivu/ISurfaces.h"
#include "platform/host/sdk/Planes.h"
#include "platform/host/sdk/Solids.h"

#include <set>
#include <stdexcept>

using namespace toolaxistest;

namespace
{
using ToolAxisControllerTest = ToolAxisFixture;

// Unit length (0.36 + 0.64 = 1) and clearly off the vertical, so a vector that was left alone can
// be told from the fall-back kUp.
VectorEnt const kGiven = VectorEnt(0.6, 0.0, 0.8);
VectorEnt const kUp = VectorEnt(0.0, 0.0, 1.0);

// A move whose copy fails, to abandon a pass part-way.
class UncopyableMove : public TpLinearMove
{
public:
    using TpLinearMove::TpLinearMove;
    std::shared_ptr<TpMovement> Clone() override { throw std::runtime_error("no copy"); }
};

// One row of the variable-tilt table. The pass number may lie outside 1 to numPasses, to try the
// edges of the range.
struct VariableTiltCase
{
    bool fromTop;
    int32_t numPasses;
    int32_t variablePasses;
    int64_t passNumber;
    // 't' tangent to the wall, 'z' the fall-back (0, 0, 1), 'g' the vector given.
    char expected;
};
} // namespace

TEST_F(ToolAxisControllerTest, VariableTiltPassesTakeTheWallTangentFromTheTopOrFromTheStart)
{
    LeaningWall();
    // With 10 passes and 3 of them variable, counting from the top makes passes 8 to 10 variable
    // (above 10 - 3 = 7), and counting from the start makes 0 to 3 variable. Passes 7 and 11, or 4
    // and -1, lie just outside and keep the given vector.
    VariableTiltCase const cases[] = {
        {true, 10, 3, 7, 'g'},   {true, 10, 3, 8, 't'},  {true, 10, 3, 9, 't'}, {true, 10, 3, 10, 't'},
        {true, 10, 3, 11, 'g'},  {false, 10, 3, 3, 't'}, {false, 10, 3, 4, 'g'},
        // Pass 0 is a variable-tilt pass, but no tangent is sought below pass 1: the fall-back is taken.
        {false, 10, 3, 0, 'z'},  {false, 10, 3, -1, 'g'},
    };
    for (VariableTiltCase const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from top " << c.fromTop << ", pass " << c.passNumber);
        AxisControlParams& settings = Settings(ToolpathType::boundary);
        settings.variableTiltFromTop = c.fromTop;
        settings.numPasses = c.numPasses;
        // The rows mean nothing if the count is refused, so the test stops here in that case.
        ASSERT_TRUE(five.SetNumberOfVariableTiltPasses(c.variablePasses, false));
        auto segment = WallSegment(c.passNumber, kGiven);
        Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({segment}, ToolpathType::boundary)});
        VectorEnt const expected = c.expected == 't' ? WallTangent() : c.expected == 'z' ? kUp : kGiven;
        // Guards the loop below, which would pass without checking anything on an empty segment.
        ASSERT_EQ(segment->contourMoves.size(), 2u);
        for (auto const& move : segment->contourMoves)
            ExpectVectorNear(move->toolVector, expected, 1e-6);
    }
}

TEST_F(ToolAxisControllerTest, AReversedSegmentTiltsToTheOtherSideButLeadsAndLagsAlike)
{
    // Tilt alone, lead/lag alone, and both together, so that the effect of the reversed flag on
    // each angle can be told apart.
    struct
    {
        double leadLag;
        double tilt;
    } const cases[] = {{0.0, 15.0}, {12.0, 0.0}, {10.0, 20.0}};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.leadLag << " / " << c.tilt);
        Settings(ToolpathType::fill);
        five.SetLeadLag(c.leadLag, false);
        five.SetTilt(c.tilt, false);
        auto forward = toolpathtest::Segment({VectorEnt(0, 0, 0), VectorEnt(10, 0, 0)});
        auto reversed = toolpathtest::Segment({VectorEnt(0, 0, 0), VectorEnt(10, 0, 0)});
        // The two segments have the same geometry and differ just in this flag, so a difference in
        // the result comes from it.
        reversed->reversed = true;
        Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({forward, reversed})});

        double const rad = std::numbers::pi / 180.0;
        // The expected vector comes from the kernel function itself, with angles in radians. The
        // sign goes on the tilt and not on the lead/lag: for 10 / 20 the reversed segment expects
        // 10 and -20.
        auto expect = [&](double sign) {
            return OrvexKernel::AdjustToolVectorForLeadLagTilt(c.leadLag * rad, sign * c.tilt * rad, kUp, kUp,
                                                               VectorEnt(10, 0, 0), VectorEnt(10, 0, 0), kUp, false);
        };
        ExpectVectorNear(forward->contourMoves[0]->toolVector, expect(1.0));
        ExpectVectorNear(reversed->contourMoves[0]->toolVector, expect(-1.0));
        bool const same = (forward->contourMoves[0]->toolVector - reversed->contourMoves[0]->toolVector).Length() < 1e-9;
        // Makes sure the sign matters: the two vectors agree when the tilt is 0 and differ
        // otherwise.
        EXPECT_EQ(same, c.tilt == 0.0);
    }
}

TEST_F(ToolAxisControllerTest, ASectionKindWithoutSettingsIsLeftAsBuiltAndKeepsTheFirstSegmentFlag)
{
    LeaningWall();
    // Registers settings for boundary sections. The first run uses a fill section, which therefore
    // finds none, and the 30 degree tilt must not reach it.
    Settings(ToolpathType::boundary);
    five.SetTilt(30.0, false);
    auto untouched = WallSegment(1, kGiven);
    // Held in a variable, because the test looks at the controller's state between two runs.
    auto controller = Controller();
    controller->AdjustToolVectors(kOperation, {toolpathtest::Layer({untouched}, ToolpathType::fill)});
    for (auto const& move : untouched->contourMoves)
    {
        ExpectVectorNear(move->toolVector, kGiven, 0.0);
        ExpectVectorNear(move->auxiliaryVector, VectorEnt(), 0.0);
    }
    // A skipped section does not count as the first segment, so the next section that has settings
    // is still treated as the first.
    EXPECT_TRUE(controller->FirstSegment());
    EXPECT_EQ(controller->PreviousLastMove(), nullptr);

    // The state carries over into the next run of the same controller.
    auto adjusted = WallSegment(1, kGiven);
    controller->AdjustToolVectors(kOperation, {toolpathtest::Layer({adjusted}, ToolpathType::boundary)});
    EXPECT_FALSE(controller->FirstSegment());
    // The remembered move is the last contour move of the adjusted segment itself, found by
    // comparing pointers.
    EXPECT_EQ(controller->PreviousLastMove(), adjusted->contourMoves.back());
}

TEST_F(ToolAxisControllerTest, AFirstWallPassWithoutAdjustmentStillRecordsTheSurfaceNormals)
{
    LeaningWall();
    for (bool skip : {false, true})
    {
        SCOPED_TRACE(skip);
        // Settings hands back the stored entry, so the flag can be set on the returned object.
        Settings(ToolpathType::outline).skipDepositionAdjustment = skip;
        // With skip the tilt is there but ignored; without it there is nothing to adjust.
        five.SetTilt(skip ? 25.0 : 0.0, false);
        auto segment = WallSegment(1, kGiven);
        // A zero-length move and one far from the wall.
        segment->contourMoves.push_back(toolpathtest::Move(VectorEnt(1, 4, 0), VectorEnt(1, 4, 0), nullptr, true, kGiven));
        auto far = toolpathtest::Move(VectorEnt(1, 4, 0), VectorEnt(40, 4, 0), nullptr, true, kGiven);
        // Gives the far move the same pass number as the wall segment, so its different result
        // comes from its distance to the wall.
        far->passNumber = 1;
        segment->contourMoves.push_back(far);
        Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({segment}, ToolpathType::outline)});

        // Unit length for any lean, with no Y part, and pointing slightly downward for a small
        // positive kLean.
        VectorEnt const wallNormal(std::cos(kLean), 0.0, -std::sin(kLean));
        ASSERT_EQ(segment->contourMoves.size(), 4u);
        for (auto const& move : segment->contourMoves)
            ExpectVectorNear(move->toolVector, kGiven, 0.0);
        // The outcome differs by move: the two on the wall get its normal, the zero-length one
        // keeps an empty vector, and the far one gets the vertical. The tool vectors stay exactly
        // as given throughout.
        ExpectVectorNear(segment->contourMoves[0]->auxiliaryVector, wallNormal, 1e-6);
        ExpectVectorNear(segment->contourMoves[1]->auxiliaryVector, wallNormal, 1e-6);
        ExpectVectorNear(segment->contourMoves[2]->auxiliaryVector, VectorEnt(), 0.0);
        ExpectVectorNear(segment->contourMoves[3]->auxiliaryVector, kUp, 0.0);
    }
}

TEST_F(ToolAxisControllerTest, WithoutAViewWallMovesTakeThePreviousVectorOrTheVertical)
{
    LeaningWall();
    Settings(ToolpathType::thinWall);
    ASSERT_TRUE(five.SetNumberOfVariableTiltPasses(2, false));

    // The run with a view comes first, to show that this setup does find the wall tangent. The
    // different result below is then due to the missing view.
    auto found = WallSegment(1, kGiven);
    Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({found}, ToolpathType::thinWall)});
    ExpectVectorNear(found->contourMoves[1]->toolVector, WallTangent(), 1e-6);

    hostsdk::FailFindViewK(true);
    auto lost = WallSegment(1, kGiven, 3);
    auto controller = Controller();
    controller->AdjustToolVectors(kOperation, {toolpathtest::Layer({lost}, ToolpathType::thinWall)});
    // Without a view no surface is collected, so there is no wall to take a tangent or normal
    // from. The first move has no earlier vector to use and becomes vertical, and the following
    // ones end up the same.
    EXPECT_EQ(controller->Surfaces()->size(), 0u);
    for (auto const& move : lost->contourMoves)
    {
        ExpectVectorNear(move->toolVector, kUp, 0.0);
        ExpectVectorNear(move->auxiliaryVector, kUp, 0.0);
    }
}

TEST_F(ToolAxisControllerTest, InsideRadialWorkNegatesEveryVectorOfTheSegment)
{
    Settings(ToolpathType::fill).insideRadial = true;
    auto segment = toolpathtest::Segment({VectorEnt(0, 0, 0), VectorEnt(5, 0, 0), VectorEnt(10, 0, 0)});
    segment->approachMoves.push_back(toolpathtest::Move(VectorEnt(-1, 0, 4), VectorEnt(-1, 0, 0), nullptr, false));
    // The lead moves start with kGiven but are expected to end straight down, not at the negated
    // kGiven: they take the segment's vector before it is flipped.
    segment->leadIns.push_back(toolpathtest::Move(VectorEnt(-1, 0, 0), VectorEnt(0, 0, 0), nullptr, true, kGiven));
    segment->leadOuts.push_back(toolpathtest::Move(VectorEnt(10, 0, 0), VectorEnt(11, 0, 0), nullptr, true, kGiven));
    segment->retractMove = toolpathtest::Move(VectorEnt(11, 0, 0), VectorEnt(11, 0, 3), nullptr, false);
    Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({segment})});

    VectorEnt const down(0.0, 0.0, -1.0);
    for (auto const& move : segment->SequenceMovements())
        ExpectVectorNear(move->toolVector, down, 0.0);
    // The linking moves follow the flipped vectors: the approach comes from below, the retract leaves downward.
    ExpectVectorNear(segment->approachMoves[0]->Geometry().StartPt(), VectorEnt(-1, 0, -4));
    ExpectVectorNear(segment->retractMove->Geometry().EndPt(), VectorEnt(11, 0, -3));
}

TEST_F(ToolAxisControllerTest, EachFaceOfEverySolidEntersTheSurfacesOnceAndLeavesThePartAfterTheRun)
{
    LeaningWall();
    // A patch in the plane at the given x, spanned by the Y and Z directions. Different x values
    // keep the faces distinct.
    auto face = [](double x) {
        return hostsdk::AddPlanePatch(P3D{x, 0, 0}, P3D{0, 1, 0}, P3D{0, 0, 1}, -5, 5, 0, 5);
    };
    int32_t const first = hostsdk::AddSolidOfSurfaces({face(30), face(31)});
    int32_t const second = hostsdk::AddSolidOfSurfaces({face(40)});
    hostsdk::Associate(kOperation, first);
    hostsdk::Associate(kOperation, second);
    // Just the wall counts as live at this point: the three patches have gone into the solids. The
    // same count after the run shows that the face surfaces made in between are gone.
    ASSERT_EQ(LiveSurfaces(), 1);

    Settings(ToolpathType::boundary);
    auto controller = Controller();
    controller->AdjustToolVectors(kOperation, {toolpathtest::Layer({WallSegment(1, kGiven)}, ToolpathType::boundary)});
    // The wall plus two faces of the first solid and one of the second.
    EXPECT_EQ(controller->Surfaces()->size(), 4u);
    std::set<int32_t> ids;
    // The list still holds its entries after the run, although the surfaces have left the part.
    // Three different ids for three faces mean that none was entered twice.
    for (ent const& temp : controller->TempFaceSurfaces())
    {
        ids.insert(temp.id);
        EXPECT_TRUE(sel_bit_is_on(temp, SelBit::Temporary));
    }
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(LiveSurfaces(), 1);
    ent solid;
    // Removing the face surfaces must not take the solids they came from with them.
    EXPECT_TRUE(GetEntityByID(first, solid));
    EXPECT_TRUE(GetEntityByID(second, solid));
}

TEST_F(ToolAxisControllerTest, AnAbandonedRunLeavesNoFaceSurfaceBehind)
{
    int32_t const solid = hostsdk::AddSolidOfSurfaces(
        {hostsdk::AddPlanePatch(P3D{30, 0, 0}, P3D{0, 1, 0}, P3D{0, 0, 1}, -5, 5, 0, 5)});
    hostsdk::Associate(kOperation, solid);
    Settings(ToolpathType::fill);

    // The second segment rises from the first and copies its last approach move, which fails.
    auto earlier = toolpathtest::Segment({VectorEnt(0, 0, 0), VectorEnt(5, 0, 0)});
    auto later = toolpathtest::Segment({VectorEnt(5, 0, 5), VectorEnt(10, 0, 5)});
    later->approachMoves.push_back(toolpathtest::Move(VectorEnt(5, 0, 0), VectorEnt(5, 0, 5), nullptr, false));
    later->approachMoves.push_back(std::make_shared<UncopyableMove>(LineEnt(VectorEnt(5, 0, 5), VectorEnt(5, 0, 5), 10, 1),
                                                                    kUp, nullptr, false));
    auto controller = Controller();
    EXPECT_THROW(controller->AdjustToolVectors(kOperation, {toolpathtest::Layer({earlier, later})}),
                 std::runtime_error);
    // The controller is still alive here, so the face surface was removed as the exception left
    // the run and not by destroying the controller. The list shows that one had really been made.
    // No wall was built in this test, hence 0 live surfaces.
    EXPECT_EQ(controller->TempFaceSurfaces().size(), 1u);
    EXPECT_EQ(LiveSurfaces(), 0);
}

TEST_F(ToolAxisControllerTest, FailedMovesTakeTheVectorOfTheNearestGoodMoveBeforeElseAfter)
{
    // In {2, 0} of 4 the list is unsorted: move 2 takes the vector of move 1 before it, while move
    // 0 has nothing before it and takes move 1 after it. If every move failed, the vectors stay as
    // they are, and indexes outside the segment, such as 5 and -1, are ignored.
    struct
    {
        std::vector<int> failed;
        int count;
        std::vector<int> sources; // the move whose vector each move ends with
    } const cases[] = {
        {{1}, 2, {0, 0}},
        {{0, 1}, 3, {2, 2, 2}},
        {{2, 0}, 4, {1, 1, 1, 3}},
        {{0, 1, 2}, 3, {0, 1, 2}},
        {{5, -1}, 2, {0, 1}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.count);
        auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
        // The x part of each vector is the move's own index, so the final vector tells which move
        // it was copied from.
        for (int i = 0; i < c.count; ++i)
            segment->contourMoves.push_back(toolpathtest::Move(VectorEnt(i, 0, 0), VectorEnt(i + 1, 0, 0), nullptr,
                                                               true, VectorEnt(i, 1, 0)));
        Controller()->FixFailedTpMovements(*segment, c.failed);
        for (int i = 0; i < c.count; ++i)
            ExpectVectorNear(segment->contourMoves[static_cast<std::size_t>(i)]->toolVector,
                             VectorEnt(c.sources[static_cast<std::size_t>(i)], 1, 0), 0.0);
    }
    // Both searches start beside the given index and skip failed moves; -1 means that no good one
    // is left. Back from 3 past 2 and 1 gives 0, and forward from 1 past 2 gives 3 in a segment of
    // 4.
    EXPECT_EQ(ToolAxisController::FindPrevGoodTpMovement({1, 2}, 3), 0);
    EXPECT_EQ(ToolAxisController::FindPrevGoodTpMovement({0}, 1), -1);
    EXPECT_EQ(ToolAxisController::FindNextGoodTpMovement(4, {2, 3}, 1), -1);
    EXPECT_EQ(ToolAxisController::FindNextGoodTpMovement(4, {2}, 1), 3);
}

TEST_F(ToolAxisControllerTest, AnInnerSegmentTiltsByTheInnerValuesAndItsCopiesStayInner)
{
    // Separate parameters that hold an outer and an inner tilt; the last argument of SetTilt
    // chooses which. The settings keep a pointer to this local, so it has to live through the run.
    FiveAxisParams innerOuter(true, &maxPasses, true, VariableTilt::passCount, false, true);
    innerOuter.SetTilt(10.0, false);
    innerOuter.SetTilt(25.0, true);
    Settings(ToolpathType::fill).fiveAxisParams = &innerOuter;
    auto outer = toolpathtest::Segment({VectorEnt(0, 0, 0), VectorEnt(10, 0, 0)});
    auto innerSource = toolpathtest::Segment({VectorEnt(0, 0, 0), VectorEnt(10, 0, 0)});
    innerSource->inner = true;
    // The run gets the copy and not the source, so the inner tilt can be applied just when copying
    // has kept the flag.
    auto inner = std::make_shared<TpSegment>(*innerSource);
    EXPECT_TRUE(inner->inner);
    Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({outer, inner})});

    double const rad = std::numbers::pi / 180.0;
    // The expected vector for a tilt in degrees with no lead or lag, so 10 and 25 are told apart
    // by the tilt alone.
    auto tilted = [&](double degrees) {
        return OrvexKernel::AdjustToolVectorForLeadLagTilt(0.0, degrees * rad, kUp, kUp, VectorEnt(10, 0, 0),
                                                           VectorEnt(10, 0, 0), kUp, false);
    };
    ExpectVectorNear(outer->contourMoves[0]->toolVector, tilted(10.0));
    ExpectVectorNear(inner->contourMoves[0]->toolVector, tilted(25.0));
}
