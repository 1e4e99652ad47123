/*
 * Checks the steps that turn a flat radial toolpath into moves around an axis. In the flat form x
 * runs along the axis, y is arc length and z is the radius, so a point's turn is y / z radians.
 * Separate tests cover linking segments, cutting large turns, wrapping onto the cylinder, aligning
 * moves with their tool vector and swapping the axes of the frame; one more runs the whole
 * preparation. The functions change the given layers in place, so the tests keep shared pointers
 * to segments and moves and inspect those afterwards.
 */
#include "Dravin/DravinGeneric/operation/RadialPreparation.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"

#include <cmath>

using namespace toolpathtest;

namespace
{
constexpr double Degree = TivuNum::Pi / 180.0;

void ExpectNear(VectorEnt const& actual, VectorEnt const& expected, char const* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

// Wraps ready-made moves in a boundary pass segment, for tests that need control over single
// moves, such as their instructions or controller.
std::shared_ptr<TpSegment> Deposition(TpMovementList moves)
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    segment->contourMoves = std::move(moves);
    return segment;
}

// The ends of the moves in order, and whether each move starts where the one before ended.
void ExpectChain(TpMovementList const& moves, VectorEnt const& from, VectorEnt const& to, char const* what)
{
    // This stops only the helper, not the calling test, and protects front() and back() from an
    // empty list.
    ASSERT_FALSE(moves.empty()) << what;
    ExpectNear(moves.front()->Geometry().StartPt(), from, what);
    ExpectNear(moves.back()->Geometry().EndPt(), to, what);
    for (std::size_t i = 1; i < moves.size(); ++i)
        ExpectNear(moves[i]->Geometry().StartPt(), moves[i - 1]->Geometry().EndPt(), what);
}

// A move without instructions may hand back a null list, which counts as zero.
std::size_t Count(TpInstructionList const* list)
{
    return list ? list->size() : 0u;
}
} // namespace

// A link runs from where the previous segment ended to where the next begins, across the layer
// boundary here: (0, 2, 10) to (1, 5, 10). It is stored as an approach of the later segment, so
// the contour moves are not touched.
TEST(RadialPreparationTest, SegmentsThatContinueEachOtherGetNoLinkAndAGapGetsOne)
{
    auto joined = Segment({{0, 0, 10}, {0, 1, 10}});
    auto next = Segment({{0, 1, 10}, {0, 2, 10}});
    auto gap = Segment({{1, 5, 10}, {1, 6, 10}});
    // A distinct tool vector shows that the link takes its vector from the segment it leads to.
    gap->contourMoves.front()->toolVector = VectorEnt(0, 1, 0);
    auto after = Segment({{2, 9, 10}, {2, 9.5, 10}});
    LayerList layers{Layer({joined, next}), Layer({gap, after})};

    LinkRadialSegments(layers);
    EXPECT_TRUE(joined->approachMoves.empty());
    EXPECT_TRUE(next->approachMoves.empty());
    ASSERT_EQ(gap->approachMoves.size(), 1u);
    TpMovement const& link = *gap->approachMoves.front();
    ExpectNear(link.Geometry().StartPt(), {0, 2, 10}, "link start");
    ExpectNear(link.Geometry().EndPt(), {1, 5, 10}, "link end");
    EXPECT_FALSE(link.isFeedMove);
    EXPECT_EQ(link.controllerParams, nullptr);
    EXPECT_EQ(link.toolVector, VectorEnt(0, 1, 0));
    EXPECT_EQ(link.Geometry().GetLevel(), 1111);
    EXPECT_EQ(link.Geometry().GetColor(), 6);
    // The rest of a linked section is left as it is.
    EXPECT_TRUE(after->approachMoves.empty());
}

TEST(RadialPreparationTest, MovesTurningMoreThanFiveDegreesAreCutIntoEqualPieces)
{
    // 12 degrees of turn at radius 10: three pieces, the instructions on the outer ones.
    double const y = 10.0 * 12.0 * Degree;
    auto move = Move({0, 0, 10}, {3, y, 10}, Controller());
    move->AddPreInstruction(Comment(L"pre"));
    move->AddPostInstruction(Comment(L"post"));
    auto small = Move({3, y, 10}, {3, y + 0.8, 10});
    LayerList layers{Layer({Deposition({move, small})})};

    SplitRadialMoves(layers);
    TpMovementList const& moves = layers[0]->Sections()[0]->Segments()[0]->contourMoves;
    // Must hold before the first three moves are taken as a range and the fourth is indexed.
    ASSERT_EQ(moves.size(), 4u);
    ExpectChain(TpMovementList(moves.begin(), moves.begin() + 3), {0, 0, 10}, {3, y, 10}, "pieces");
    // The cut is even in x as well as in y: two thirds of the way along, x is 2 of 3.
    ExpectNear(moves[1]->Geometry().EndPt(), {2, 2 * y / 3, 10}, "equal pieces");
    EXPECT_EQ(Count(moves[0]->PreInstructions()), 1u);
    EXPECT_EQ(Count(moves[0]->PostInstructions()), 0u);
    EXPECT_EQ(Count(moves[1]->PreInstructions()) + Count(moves[1]->PostInstructions()), 0u);
    EXPECT_EQ(Count(moves[2]->PostInstructions()), 1u);
    EXPECT_EQ(moves[2]->controllerParams, move->controllerParams);
    // Compares pointers: a move below the limit is kept as the same object, not replaced by a
    // copy. Its turn is 0.8 / 10 = 0.08 rad.
    EXPECT_EQ(moves[3], small) << "4.6 degrees stays whole";
}

// A gap is measured as a turn, like a move: 2 / 10 = 0.2 rad is about 11.5 degrees and needs 3
// filling pieces, while 0.5 / 10 is about 2.9 degrees and stays open. A move with an end at radius
// zero has no defined turn, so it is dropped, and the gap in front of it is not filled either. A
// radius of 1e-9 is treated as zero.
TEST(RadialPreparationTest, GapsTurningMoreThanFiveDegreesAreFilledAndMovesOnTheAxisDropped)
{
    struct Case
    {
        char const* name;
        VectorEnt start;
        VectorEnt end;
        std::size_t gapPieces;
        bool kept;
    };
    // The previous move ends at (0, 0, 10).
    std::vector<Case> const cases{
        {"joined", {0, 0, 10}, {1, 0, 10}, 0, true},
        {"gap of 0.2 rad", {0, 2, 10}, {1, 2, 10}, 3, true},
        {"gap of 0.05 rad", {0, 0.5, 10}, {1, 0.5, 10}, 0, true},
        {"end on the axis", {0, 0, 10}, {1, 0, 0}, 0, false},
        {"start on the axis after a gap", {0, 5, 0}, {1, 5, 10}, 0, false},
        {"start below 1e-8 after a gap", {0, 5, 1e-9}, {1, 5, 10}, 0, false},
    };
    for (Case const& c : cases)
    {
        auto previous = Move({-1, 0, 10}, {0, 0, 10});
        auto move = Move(c.start, c.end);
        // Marks the move, so the checks below can tell that its instruction stays with it and is
        // not copied to the filling pieces.
        move->AddPreInstruction(Comment(L"own"));
        LayerList layers{Layer({Deposition({previous, move})})};

        SplitRadialMoves(layers);
        TpMovementList const& moves = layers[0]->Sections()[0]->Segments()[0]->contourMoves;
        // The previous move, the filling pieces and the move itself if kept: the 0.2 rad gap gives
        // 1 + 3 + 1 = 5.
        ASSERT_EQ(moves.size(), 1 + c.gapPieces + (c.kept ? 1 : 0)) << c.name;
        EXPECT_EQ(moves[0], previous) << c.name;
        if (c.kept)
        {
            EXPECT_EQ(moves.back(), move) << c.name;
            EXPECT_EQ(Count(move->PreInstructions()), 1u) << c.name;
        }
        if (c.gapPieces > 0)
        {
            ExpectChain(moves, {-1, 0, 10}, c.end, c.name);
            for (std::size_t i = 1; i <= c.gapPieces; ++i)
                EXPECT_EQ(Count(moves[i]->PreInstructions()) + Count(moves[i]->PostInstructions()), 0u);
        }
    }
}

TEST(RadialPreparationTest, ARetractEndsTheRunningPointOfTheNextSegment)
{
    auto first = Segment({{0, 0, 10}, {1, 0, 10}});
    first->retractMove = Move({1, 0, 10}, {1, 3, 10});
    auto second = Segment({{1, 3, 10}, {2, 3, 10}});
    LayerList layers{Layer({first, second})};
    SplitRadialMoves(layers);
    EXPECT_EQ(second->contourMoves.size(), 1u) << "no gap after the retract";
    EXPECT_EQ(first->retractMove->Geometry().EndPt(), VectorEnt(1, 3, 10)) << "the retract is not cut";
}

TEST(RadialPreparationTest, WrappingTurnsByYOverZAndGivesTheTaperedRadialVector)
{
    struct Case
    {
        double offset;
        double taper;
    };
    // The turn is y / z = 1 rad in each case. The offset is added to the radius only after the
    // angle is taken, so an offset of 2 moves the point to radius 12 without changing its angle.
    for (Case c : {Case{0.0, 0.0}, Case{2.0, 0.0}, Case{0.0, 10.0 * Degree}})
    {
        auto move = Move({5, 10, 10}, {6, 10, 10});
        WrapRadialMove(*move, c.offset, c.taper, nullptr);
        double const r = 10.0 + c.offset;
        ExpectNear(move->Geometry().StartPt(), {r * std::cos(1.0), r * std::sin(1.0), 5}, "start");
        ExpectNear(move->Geometry().EndPt(), {r * std::cos(1.0), r * std::sin(1.0), 6}, "end");
        VectorEnt const radial(std::cos(1.0), std::sin(1.0), 0.0);
        VectorEnt const tangent = radial.Cross(VectorEnt(0, 0, 1));
        // The tangent crossed with the radial vector is the Z axis, so the taper tips the vector
        // from radial towards +Z: at 10 degrees its z part is sin(10°), about 0.174.
        VectorEnt const expected = radial * std::cos(c.taper) + tangent.Cross(radial) * std::sin(c.taper);
        ExpectNear(move->toolVector, expected, "tool vector");
        ExpectNear(move->secondaryToolVector, expected, "second vector");
    }

    // With a reference the vectors follow the reference's, turned about Z to this move's end.
    auto reference = Move({9, 0, 0}, {10, 0, 0});
    reference->toolVector = VectorEnt(1, 0, 0.5);
    reference->secondaryToolVector = VectorEnt(0, 0, 1);
    auto approach = Move({0, 5, 10}, {0, 5, 10});
    WrapRadialMove(*approach, 0.0, 0.0, reference.get());
    ExpectNear(approach->toolVector, {std::cos(0.5), std::sin(0.5), 0.5}, "turned tool vector");
    EXPECT_EQ(approach->secondaryToolVector, VectorEnt(0, 0, 1));
}

TEST(RadialPreparationTest, AMoveIsAlignedWithItsToolOnlyForARadialTravelOfHalfALayer)
{
    struct Case
    {
        char const* name;
        VectorEnt start;
        VectorEnt end;
        bool innerDiameter;
        int32_t moved;
        VectorEnt alignedStart;
        VectorEnt alignedEnd;
    };
    // The result tells which end was moved: 0 for none, 1 for the start, 2 for the end. The moved
    // end is put on the line through the other end along the tool vector, at the distance of the
    // radial travel. From start (12, 0, 1) to end (10, 0, 0) the travel is 2, so the start becomes
    // 10 - 2 = 8 with no axial part left. The comparison with half a layer allows 1e-8, so a
    // travel of 1 - 5e-9 still counts. A move already parallel to the tool keeps both ends.
    VectorEnt const x(1, 0, 0);
    // Tool vector (1, 0, 0), layer height 2: a radial travel below 1 stays.
    std::vector<Case> const cases{
        {"under h / 2", {10.9, 0, 1}, {10, 0, 0}, false, 0, {10.9, 0, 1}, {10, 0, 0}},
        {"within 1e-8 of h / 2",
         {11.0 - 5e-9, 0, 1},
         {10, 0, 0},
         false,
         1,
         {10 - 1 + 5e-9, 0, 0},
         {10, 0, 0}},
        {"inward travel: the start moves", {12, 0, 1}, {10, 0, 0}, false, 1, {8, 0, 0}, {10, 0, 0}},
        {"outward travel: the end moves", {10, 0, 0}, {12, 0, 1}, false, 2, {10, 0, 0}, {12, 0, 0}},
        {"inner diameter, outward: the start moves", {8, 0, 1}, {10, 0, 0}, true, 1, {8, 0, 0}, {10, 0, 0}},
        {"already along the tool", {12, 0, 0}, {10, 0, 0}, false, 0, {12, 0, 0}, {10, 0, 0}},
    };
    for (Case const& c : cases)
    {
        auto move = Move(c.start, c.end, nullptr, false, x);
        EXPECT_EQ(AlignRadialMove(*move, 2.0, c.innerDiameter), c.moved) << c.name;
        ExpectNear(move->Geometry().StartPt(), c.alignedStart, c.name);
        ExpectNear(move->Geometry().EndPt(), c.alignedEnd, c.name);
    }
}

TEST(RadialPreparationTest, PreparationWrapsEveryMoveAndKeepsTheApproachesJoined)
{
    // The contour turns only 0.05 rad, below the cutting limit, so it must still be one move after
    // preparation.
    auto segment = Deposition({Move({0, 0, 10}, {0, 0.5, 10}, Controller())});
    segment->leadIns = {Move({0, -0.5, 10}, {0, 0, 10})};
    segment->leadOuts = {Move({0, 0.5, 10}, {0, 1, 10})};
    // At one turn of -0.05 rad: along the axis at radius 12, then down to the lead-in while moving back.
    segment->approachMoves = {Move({0, -0.6, 12}, {0.3, -0.6, 12}, nullptr, false),
                              Move({0.3, -0.6, 12}, {0, -0.5, 10}, nullptr, false)};
    // Both ends are at 0.1 rad, since 1 / 10 and 1.4 / 14 agree, so the retract is a pure climb of
    // 4 in radius plus 0.3 along the axis.
    segment->retractMove = Move({0, 1, 10}, {0.3, 1.4, 14}, nullptr, false);
    LayerList layers{Layer({segment})};

    PrepareRadialToolpath(layers, 1.0, 0.0, 0.0, false);
    ASSERT_EQ(segment->contourMoves.size(), 1u);
    for (TpMovementList const* list : {&segment->leadIns, &segment->contourMoves, &segment->leadOuts})
        for (auto const& move : *list)
        {
            VectorEnt const end = move->Geometry().EndPt();
            // With no taper the tool vector points straight out from the axis through the move's
            // end, and the wrapped radius equals the flat z of 10.
            ExpectNear(move->toolVector, VectorEnt(end.x, end.y, 0).Normalized(), "unit radial vector");
            EXPECT_NEAR(std::hypot(end.x, end.y), 10.0, 1e-9);
        }

    VectorEnt const radial(std::cos(-0.05), std::sin(-0.05), 0.0);
    TpMovementList const& approaches = segment->approachMoves;
    ASSERT_EQ(approaches.size(), 2u);
    // The lead-in ends at angle 0 and the approach at -0.5 / 10 = -0.05 rad, so the vector is
    // turned back by 0.05 rad.
    ExpectNear(approaches[1]->toolVector, radial, "the lead-in's vector turned to the approach's end");
    ExpectNear(approaches[1]->Geometry().EndPt(), segment->leadIns[0]->Geometry().StartPt(),
               "on the lead-in");
    // The descent (radial travel 2) is aligned by its start; the first approach, without radial travel,
    // stays as it was but for its end, which follows the aligned start.
    ExpectNear(approaches[1]->Geometry().StartPt(), radial * 8.0, "aligned start");
    ExpectNear(approaches[0]->Geometry().EndPt(), approaches[1]->Geometry().StartPt(), "approaches joined");
    ExpectNear(approaches[0]->Geometry().StartPt(), radial * 12.0, "untouched start");

    // The retract climbs by 4 along its tool vector from where the lead-out ended.
    TpMovement const& retract = *segment->retractMove;
    ExpectNear(retract.Geometry().StartPt(), segment->leadOuts[0]->Geometry().EndPt(), "retract start");
    ExpectNear(retract.toolVector, {std::cos(0.1), std::sin(0.1), 0.0}, "retract vector");
    // The 0.3 along the axis is gone: the end is rebuilt from the lead-out's end and the tool
    // vector, keeping just the radial climb.
    ExpectNear(retract.Geometry().EndPt(), retract.Geometry().StartPt() + retract.toolVector * 4.0,
               "retract end");

    // An empty layer list is accepted and stays empty.
    LayerList none;
    PrepareRadialToolpath(none, 1.0, 0.0, 0.0, false);
    EXPECT_TRUE(none.empty());
}

TEST(RadialPreparationTest, TheRotaryFrameIsEnteredAndLeftExactly)
{
    auto move = Move({1, 2, 3}, {4, 5, 6}, nullptr, true, VectorEnt(0.1, 0.2, 0.3));
    move->secondaryToolVector = VectorEnt(7, 8, 9);
    auto segment = Deposition({move});
    segment->retractMove = Move({4, 5, 6}, {4, 5, 9});
    LayerList layers{Layer({segment})};

    // Entering the frame rotates the coordinates one place, (x, y, z) to (y, z, x), so (1, 2, 3)
    // becomes (2, 3, 1). Tool vectors are rotated along with the points; otherwise they would no
    // longer fit the moves.
    TransformRotaryFrame(layers, true);
    EXPECT_TRUE(move->Geometry().StartPt().x == 2 && move->Geometry().StartPt().y == 3 &&
                move->Geometry().StartPt().z == 1);
    ExpectNear(move->Geometry().EndPt(), {5, 6, 4}, "end");
    ExpectNear(move->toolVector, {0.2, 0.3, 0.1}, "tool");
    ExpectNear(move->secondaryToolVector, {8, 9, 7}, "second");
    ExpectNear(segment->retractMove->Geometry().EndPt(), {5, 9, 4}, "retract");

    // Leaving applies the opposite rotation. Both ways just reorder numbers without arithmetic, so
    // values such as 0.1 must come back exactly and are compared without a tolerance.
    TransformRotaryFrame(layers, false);
    EXPECT_TRUE(move->Geometry().StartPt().x == 1 && move->Geometry().StartPt().y == 2 &&
                move->Geometry().StartPt().z == 3);
    EXPECT_TRUE(move->toolVector.x == 0.1 && move->toolVector.y == 0.2 && move->toolVector.z == 0.3);
    ExpectNear(segment->retractMove->Geometry().EndPt(), {4, 5, 9}, "retract back");
}
