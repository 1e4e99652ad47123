/*
 * Checks two clean-up passes over a list of layers. DeleteEmptyToolpaths drops segments without
 * contour moves, then the sections and layers left with nothing; CheckAndResolve3DMoves replaces a
 * line that changes height and position in the plane at once by a vertical and a horizontal piece.
 * Both work in place on the list handed in, so the tests keep pointers to the layers and segments
 * they build and look at the same objects afterwards.
 */
#include "Dravin/DravinGeneric/operation/ToolpathCleanUp.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"

using namespace toolpathtest;

namespace
{
// Has leads, an approach and a retract but no contour moves, which is what makes a segment count
// as empty.
std::shared_ptr<TpSegment> LeadsOnly()
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    segment->leadIns.push_back(Move({0, 0, 1}, {0, 0, 0}));
    segment->leadOuts.push_back(Move({1, 0, 0}, {1, 0, 1}));
    segment->approachMoves.push_back(Move({0, 0, 5}, {0, 0, 1}));
    segment->retractMove = Move({1, 0, 1}, {1, 0, 5});
    return segment;
}

// Never made by the engines; enough to stand for a curved move.
class TestArcMove : public TpArcMove
{
public:
    using TpArcMove::TpArcMove;
    std::shared_ptr<TpMovement> Clone() override { return std::make_shared<TestArcMove>(*this); }
};
} // namespace

TEST(ToolpathCleanUpTest, EmptySegmentsGoAndTakeTheirSectionsAndLayersWithThem)
{
    auto kept = Segment({{0, 0, 0}, {1, 0, 0}});
    auto keptToo = Segment({{0, 1, 0}, {1, 1, 0}});
    // Empty segments stand before and between the kept ones, so removing one must neither skip its
    // neighbour nor disturb the order.
    auto first = Layer({LeadsOnly(), kept, LeadsOnly(), keptToo});
    // A second section with nothing worth keeping: it has to go while its layer stays.
    first->Add(std::make_shared<TpSection>(ToolpathType::boundary));
    first->Sections().back()->Add(LeadsOnly());
    auto emptied = Layer({LeadsOnly()});
    // A layer without any section, as opposed to one that loses its last section during the pass.
    auto bare = std::make_shared<TpLayer>();
    auto last = Layer({Segment({{0, 0, 2}, {1, 0, 2}})});
    LayerList layers{first, emptied, bare, last};

    DeleteEmptyToolpaths(layers);
    // Compares pointers, so the surviving layers must be the same objects and not copies.
    ASSERT_EQ(layers, (LayerList{first, last}));
    ASSERT_EQ(first->Sections().size(), 1u);
    EXPECT_EQ(first->Sections()[0]->Segments(), (TpSection::SegmentList{kept, keptToo}));

    // Nothing empty: nothing changes; no layers stay no layers.
    DeleteEmptyToolpaths(layers);
    EXPECT_EQ(layers, (LayerList{first, last}));
    EXPECT_EQ(first->Sections()[0]->Segments(), (TpSection::SegmentList{kept, keptToo}));
    LayerList none;
    DeleteEmptyToolpaths(none);
    EXPECT_TRUE(none.empty());
}

TEST(ToolpathCleanUpTest, MovesInZAndThePlaneAtOnceSplitIntoAVerticalAndAHorizontalPart)
{
    VectorEnt const up(0, 0, 1);
    struct Case
    {
        char const* name;
        VectorEnt from;
        VectorEnt to;
        // A move along this axis, in either sense, is left whole: (10, 0, 5) is 5 times (2, 0, 1),
        // so the vector's length does not matter. The two steep cases use (1, 0, 0), so that this
        // rule is not what spares them.
        VectorEnt tool;
        std::vector<VectorEnt> points; // the corner between the ends when split
    };
    // Rising and falling moves share the corner (0, 0, 5): the horizontal piece runs at the higher
    // of the two levels, so the order of the pieces depends on the direction.
    std::vector<Case> const cases{
        {"rising: vertical first", {0, 0, 0}, {10, 0, 5}, up, {{0, 0, 0}, {0, 0, 5}, {10, 0, 5}}},
        {"falling: horizontal first", {10, 0, 5}, {0, 0, 0}, up, {{10, 0, 5}, {0, 0, 5}, {0, 0, 0}}},
        {"dz 0.00002 splits",
         {0, 0, 0},
         {10, 3, 0.00002},
         up,
         {{0, 0, 0}, {0, 0, 0.00002}, {10, 3, 0.00002}}},
        {"dz 0.000009 stays", {0, 0, 0}, {10, 0, 0.000009}, up, {{0, 0, 0}, {10, 0, 0.000009}}},
        {"vertical stays", {0, 0, 0}, {0, 0, 5}, VectorEnt(1, 0, 0), {{0, 0, 0}, {0, 0, 5}}},
        {"dx below 1e-5 stays",
         {0, 0, 0},
         {0.000009, 0.000009, 5},
         VectorEnt(1, 0, 0),
         {{0, 0, 0}, {0.000009, 0.000009, 5}}},
        {"along the tool stays", {0, 0, 0}, {10, 0, 5}, VectorEnt(2, 0, 1), {{0, 0, 0}, {10, 0, 5}}},
        {"against the tool stays", {0, 0, 0}, {10, 0, 5}, VectorEnt(-2, 0, -1), {{0, 0, 0}, {10, 0, 5}}},
    };
    for (Case const& c : cases)
    {
        auto controller = Controller();
        auto move = Move(c.from, c.to, controller, true, c.tool);
        move->secondaryToolVector = VectorEnt(0, 1, 0);
        move->lineKind = 0;
        move->AddPreInstruction(Comment(L"pre"));
        move->AddPostInstruction(Comment(L"post"));
        auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
        // The flat move in front stays as it is, which puts the move under test at index 1.
        segment->contourMoves = {Move(c.from - VectorEnt(1, 0, 0), c.from), move};
        LayerList layers{Layer({segment})};

        CheckAndResolve3DMoves(layers);
        TpMovementList const& moves = segment->contourMoves;
        // Three points mean two pieces, two points one move; with the flat move in front, the
        // number of moves equals the number of points.
        ASSERT_EQ(moves.size(), c.points.size()) << c.name;
        for (std::size_t i = 1; i < moves.size(); ++i)
        {
            EXPECT_EQ(moves[i]->Geometry().StartPt(), c.points[i - 1]) << c.name;
            EXPECT_EQ(moves[i]->Geometry().EndPt(), c.points[i]) << c.name;
        }
        if (c.points.size() == 2)
        {
            // An unsplit move must remain the very same object.
            EXPECT_EQ(moves[1], move) << c.name;
            continue;
        }
        TpMovement const& a = *moves[1];
        TpMovement const& b = *moves[2];
        for (TpMovement const* piece : {&a, &b})
        {
            EXPECT_EQ(piece->controllerParams, controller) << c.name;
            EXPECT_TRUE(piece->isFeedMove);
            EXPECT_EQ(piece->toolVector, c.tool);
            EXPECT_EQ(piece->secondaryToolVector, VectorEnt(0, 1, 0));
            EXPECT_EQ(piece->lineKind, 0);
            // The pieces get a level and a colour of their own instead of the source line's.
            EXPECT_EQ(piece->Geometry().GetLevel(), 1111);
            EXPECT_EQ(piece->Geometry().GetColor(), 6);
        }
        // The instructions are shared out, not copied to both pieces: "pre" goes before the first
        // and "post" after the second, so each still occurs once.
        ASSERT_TRUE(a.PreInstructions() && b.PostInstructions());
        EXPECT_EQ(a.PreInstructions()->size(), 1u);
        EXPECT_EQ(b.PostInstructions()->size(), 1u);
        EXPECT_EQ(
            std::wstring(static_cast<TpComment const&>(*a.PreInstructions()->front()).comment.GetString()),
            L"pre");
        EXPECT_EQ(
            std::wstring(static_cast<TpComment const&>(*b.PostInstructions()->front()).comment.GetString()),
            L"post");
        EXPECT_TRUE(!a.PostInstructions() || a.PostInstructions()->empty());
        EXPECT_TRUE(!b.PreInstructions() || b.PreInstructions()->empty());
    }
}

TEST(ToolpathCleanUpTest, OnlyApproachAndDepositionLinesAreSplitEveryOneOfThem)
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    // Both lines slant and become four pieces. The first falls, so it runs across to (5, 0, 10)
    // and then down to (5, 0, 0), the end checked below.
    segment->approachMoves = {Move({0, 0, 10}, {5, 0, 0}), Move({5, 0, 0}, {6, 0, 1})};
    segment->leadIns = {Move({6, 0, 1}, {7, 0, 0})};
    // Two slanting lines give four pieces; the arc passes through whole as the fifth move.
    segment->contourMoves = {
        Move({7, 0, 0}, {8, 0, 1}), Move({8, 0, 1}, {9, 0, 2}),
        std::make_shared<TestArcMove>(ArcEnt(1.0, VectorEnt(9, 1, 2), -TivuNum::HalfPi, 1.0),
                                      VectorEnt(0, 0, 1), nullptr, true)};
    segment->leadOuts = {Move({9, 0, 2}, {10, 0, 3})};
    // Slants as well, like the leads above, but must keep its single line.
    segment->retractMove = Move({10, 0, 3}, {11, 0, 9});
    LayerList layers{Layer({segment})};

    CheckAndResolve3DMoves(layers);
    EXPECT_EQ(segment->approachMoves.size(), 4u);
    EXPECT_EQ(segment->contourMoves.size(), 5u);
    EXPECT_EQ(segment->leadIns.size(), 1u);
    EXPECT_EQ(segment->leadOuts.size(), 1u);
    EXPECT_EQ(segment->retractMove->Geometry().EndPt(), VectorEnt(11, 0, 9));
    EXPECT_EQ(segment->contourMoves[4]->Geometry().Type(), EntType::Arc);
    EXPECT_EQ(segment->approachMoves[1]->Geometry().EndPt(), VectorEnt(5, 0, 0));

    LayerList none;
    CheckAndResolve3DMoves(none);
    EXPECT_TRUE(none.empty());
}
