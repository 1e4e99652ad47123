/*
 * Checks fanning, which spreads a turn of the tool vector over a move by cutting it into pieces
 * that turn a step at a time. The single-move function returns the pieces, the list function fans
 * each move towards the tool vector of the next and replaces the list's moves with new ones, and
 * ComputeFanningMoves turns a generated path into surface points. Helper moves lie along x with
 * tool vectors at known angles in the XZ plane, so results are compared as degrees.
 */
#include "Baskel/Kernel/Fanning.h"
#include "Baskel/Kernel/PathGenerator.h"
#include "Tivu/SurfacePointList.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using tptest::ExpectNear;
using tptest::Move;

namespace
{
constexpr double Deg = 0.017453292519943295;

// Unit vector at an angle from +Z towards +X: 0 gives (0, 0, 1), 90 gives (1, 0, 0).
VectorEnt AtAngleInXZ(double degrees)
{
    return VectorEnt(std::sin(degrees * Deg), 0.0, std::cos(degrees * Deg));
}

std::shared_ptr<TpInstruction> Comment(wchar_t const* text)
{
    return std::make_shared<TpComment>(CString(text));
}

// Joins the comment texts without a separator; a null list gives an empty string. The static_cast
// needs a list of nothing but TpComment.
std::wstring Texts(TpInstructionList const* list)
{
    std::wstring out;
    if (list)
    {
        for (auto const& i : *list)
            out += static_cast<TpComment const&>(*i).comment.GetString();
    }
    return out;
}

// Moves of length 10 along x, one after the other, with the given tool vector angles in the XZ plane.
std::vector<std::shared_ptr<TpMovement>> Chain(std::vector<double> const& angles)
{
    std::vector<std::shared_ptr<TpMovement>> moves;
    for (std::size_t i = 0; i < angles.size(); ++i)
    {
        double const x = 10.0 * static_cast<double>(i);
        moves.push_back(Move(VectorEnt(x, 0, 0), VectorEnt(x + 10.0, 0, 0), nullptr, AtAngleInXZ(angles[i])));
    }
    return moves;
}
} // namespace

TEST(Fanning, LinearFanningCutsTheMoveIntoEvenSteps)
{
    // A 30 degree turn with a limit of 10 per step is cut into four steps of 7.5. A minimum length
    // of 4 allows only three pieces of about 3.33, which keep the 7.5 step and so end at 22.5.
    struct Case
    {
        double minLength;
        std::vector<double> angles;
    } const cases[] = {
        {1.0, {7.5, 15.0, 22.5, 30.0}},
        {4.0, {7.5, 15.0, 22.5}}, // fewer, longer pieces: the tool stops short of the target
    };
    for (Case const& c : cases)
    {
        auto move = Chain({0.0})[0];
        auto fan = OrvexKernel::GenerateLinearFanningMoves(move, AtAngleInXZ(30.0), 10.0 * Deg, c.minLength);
        ASSERT_EQ(fan.size(), c.angles.size()) << c.minLength;
        double const piece = 10.0 / static_cast<double>(fan.size());
        for (std::size_t k = 0; k < fan.size(); ++k)
        {
            ExpectNear(fan[k]->Geometry().StartPt(), VectorEnt(piece * static_cast<double>(k), 0, 0), 1e-12);
            ExpectNear(fan[k]->Geometry().EndPt(), VectorEnt(piece * static_cast<double>(k + 1), 0, 0),
                       1e-12);
            // A piece carries the tool vector reached at its end, so the first is already at 7.5
            // and not at 0.
            ExpectNear(fan[k]->toolVector, AtAngleInXZ(c.angles[k]), 1e-12);
        }
        ExpectNear(move->toolVector, AtAngleInXZ(0.0), 0.0); // the input is not changed
        ExpectNear(move->Geometry().EndPt(), VectorEnt(10, 0, 0), 0.0);
    }
}

TEST(Fanning, ShortAndDegenerateMoves)
{
    // Shorter than the minimum length: one piece turned by the largest step.
    auto shortMove = Move(VectorEnt(0, 0, 0), VectorEnt(0.5, 0, 0));
    auto fan = OrvexKernel::GenerateLinearFanningMoves(shortMove, AtAngleInXZ(30.0), 10.0 * Deg, 1.0);
    ASSERT_EQ(fan.size(), 1u);
    ExpectNear(fan[0]->toolVector, AtAngleInXZ(10.0), 1e-12);
    ExpectNear(fan[0]->Geometry().EndPt(), VectorEnt(0.5, 0, 0), 0.0);
    // Within one step: nothing to fan.
    EXPECT_TRUE(
        OrvexKernel::GenerateLinearFanningMoves(shortMove, AtAngleInXZ(5.0), 10.0 * Deg, 1.0).empty());

    auto move = Chain({0.0})[0];
    // No fan comes from a zero step, a zero minimum length or equal tool vectors. Opposite vectors
    // give none either: their cross product is zero, so the plane of the turn is not defined.
    EXPECT_TRUE(OrvexKernel::GenerateLinearFanningMoves(move, AtAngleInXZ(30.0), 0.0, 1.0).empty());
    EXPECT_TRUE(OrvexKernel::GenerateLinearFanningMoves(move, AtAngleInXZ(30.0), 10.0 * Deg, 0.0).empty());
    EXPECT_TRUE(OrvexKernel::GenerateLinearFanningMoves(move, AtAngleInXZ(0.0), 10.0 * Deg, 1.0).empty());
    EXPECT_TRUE(OrvexKernel::GenerateLinearFanningMoves(move, AtAngleInXZ(180.0), 10.0 * Deg, 1.0).empty());
}

TEST(Fanning, AddFanningMovesCarriesEveryMovesInstructions)
{
    // 0 -> 30 -> 60 degrees: the first two moves fan in four pieces each, the last is cloned.
    auto moves = Chain({0.0, 30.0, 60.0});
    // Holding the input moves keeps their memory in use, so no new move can get the same address
    // and upset the comparison below.
    auto const incoming = moves;
    for (int i = 0; i < 3; ++i)
    {
        std::wstring const n = std::to_wstring(i);
        moves[i]->AddPreInstruction(Comment((L"pre" + n).c_str()));
        moves[i]->AddPostInstruction(Comment((L"post" + n).c_str()));
    }
    OrvexKernel::AddFanningMoves(10.0 * Deg, 1.0, moves);
    ASSERT_EQ(moves.size(), 9u);
    std::wstring pre, post;
    for (auto const& m : moves)
    {
        pre += Texts(m->PreInstructions()) + L"|";
        post += Texts(m->PostInstructions()) + L"|";
        for (auto const& original : incoming)
            EXPECT_NE(m.get(), original.get());
    }
    // Text before a move goes to the first piece of its fan and text after it to the last: pre1
    // sits on index 4, post0 on index 3. The last move is one piece and keeps both.
    EXPECT_EQ(pre, L"pre0||||pre1||||pre2|");
    EXPECT_EQ(post, L"|||post0||||post1|post2|");
    ExpectNear(moves[3]->toolVector, AtAngleInXZ(30.0), 1e-12);
    ExpectNear(moves[7]->toolVector, AtAngleInXZ(60.0), 1e-12);
    ExpectNear(moves[8]->toolVector, AtAngleInXZ(60.0), 1e-12);
}

TEST(Fanning, AddFanningMovesStartsEachFanWhereTheLastStopped)
{
    // With long pieces the first fan ends at 22.5 degrees; the second move turns from there.
    auto moves = Chain({0.0, 30.0, 30.0});
    auto const second = moves[1];
    OrvexKernel::AddFanningMoves(10.0 * Deg, 4.0, moves);
    // The input move itself is changed here: its tool vector is set to where the first fan stopped
    // before it is handled in turn.
    ExpectNear(second->toolVector, AtAngleInXZ(22.5), 1e-12);
    // Three pieces, then one clone each for the second and the last move.
    ASSERT_EQ(moves.size(), 3u + 1u + 1u);
    ExpectNear(moves[2]->toolVector, AtAngleInXZ(22.5), 1e-12);
    // 7.5 degrees from 22.5 to 30 is within one step: a clone of the second move.
    ExpectNear(moves[3]->toolVector, AtAngleInXZ(22.5), 1e-12);
}

TEST(Fanning, ShortListsAndEqualToolVectors)
{
    auto one = Chain({0.0});
    auto const original = one[0];
    // A list of one has no next move to turn towards, so it keeps the very same object; the list
    // of two below gets clones, even with equal tool vectors.
    OrvexKernel::AddFanningMoves(10.0 * Deg, 1.0, one);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].get(), original.get());

    auto two = Chain({0.0, 0.0});
    two[0]->AddPreInstruction(Comment(L"a"));
    two[1]->AddPostInstruction(Comment(L"b"));
    auto const first = two[0];
    OrvexKernel::AddFanningMoves(10.0 * Deg, 1.0, two);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0].get(), first.get());
    EXPECT_EQ(Texts(two[0]->PreInstructions()), L"a");
    EXPECT_EQ(Texts(two[1]->PostInstructions()), L"b");
    EXPECT_EQ(Texts(two[1]->PreInstructions()), L"");

    // The segment fans its contour moves.
    TpSegment segment(nullptr, PassTypeFlag::boundaryPass);
    segment.contourMoves = Chain({0.0, 30.0});
    segment.AddFanningMoves(10.0 * Deg, 1.0);
    // Four pieces for the first move and one for the last, which has nothing to turn towards.
    EXPECT_EQ(segment.contourMoves.size(), 5u);
}

namespace
{
SurfacePoint At(VectorEnt const& position, VectorEnt const& toolVector)
{
    SurfacePoint p;
    p.m_point = position;
    p.m_toolVector = toolVector;
    return p;
}

std::vector<ToolPosition> Generated(SurfacePoint const& from, SurfacePoint const& to,
                                    OrvexKernel::Matrix3 const& view, bool rotary)
{
    // Runs the generator with the same step and the same two closing flags as the call to
    // ComputeFanningMoves, which makes its points the expected result. Points is read only after
    // the path is generated.
    PathGenerator generator({from.m_point, from.m_toolVector}, {to.m_point, to.m_toolVector}, 10.0 * Deg,
                            view, rotary, false, true);
    generator.GeneratePathBetweenPoints();
    return generator.Points();
}
} // namespace

TEST(Fanning, ComputeFanningMovesCopiesTheStartPointAlongTheGeneratedPath)
{
    // Opposite tool vectors diverging from the midpoint: the swing goes through the side where the view's Z
    // leans (-x here), or through the view's +x for a rotary build, so the two types take different paths.
    double const c = std::cos(30 * Deg), s = std::sin(30 * Deg);
    OrvexKernel::Matrix3 const view{c, 0, -s, 0, 1, 0, s, 0, c};
    SurfacePoint from = At(VectorEnt(0, -1, 0), VectorEnt(0, -1, 0));
    // Set on the start point alone, so finding these values in the output shows that they were
    // copied from there.
    from.m_code = 21;
    from.m_text = L"seam";
    from.m_normal = VectorEnt(0, 0, 1);
    SurfacePoint const to = At(VectorEnt(0, 1, 0), VectorEnt(0, 1, 0));

    std::vector<ToolPosition> const standard = Generated(from, to, view, false);
    std::vector<ToolPosition> const rotary = Generated(from, to, view, true);
    ASSERT_FALSE(standard.empty());
    ASSERT_FALSE(rotary.empty());
    // The vector (c, 0, -s) is the view's +x. Halfway along, the standard path lies on the
    // negative side of it and the rotary path on the positive side.
    EXPECT_LT(standard[standard.size() / 2].position.Dot(VectorEnt(c, 0, -s)), -0.9);
    EXPECT_GT(rotary[rotary.size() / 2].position.Dot(VectorEnt(c, 0, -s)), 0.9);

    struct Case
    {
        MultiAxisRapidType type;
        std::vector<ToolPosition> const& expected;
    } const cases[] = {{MultiAxisRapidType::standard, standard},
                       {static_cast<MultiAxisRapidType>(1), standard},
                       {MultiAxisRapidType::rotary, rotary}};
    for (Case const& k : cases)
    {
        SurfacePointList out;
        out.push_back(At(VectorEnt(9, 9, 9), VectorEnt())); // replaced, not appended to
        EXPECT_TRUE(OrvexKernel::ComputeFanningMoves(from, to, 10.0 * Deg, view, k.type, false, true, out));
        ASSERT_EQ(out.size(), k.expected.size());
        for (std::size_t i = 0; i < k.expected.size(); ++i)
        {
            ExpectNear(out[i].m_point, k.expected[i].position, 0.0);
            ExpectNear(out[i].m_toolVector, k.expected[i].toolVector, 0.0);
            EXPECT_EQ(out[i].m_code, 21);
            EXPECT_EQ(out[i].m_text, L"seam");
            ExpectNear(out[i].m_normal, VectorEnt(0, 0, 1), 0.0);
        }
    }
}

TEST(Fanning, ComputeFanningMovesWithoutIntermediatePositions)
{
    OrvexKernel::Matrix3 const view = OrvexKernel::Matrix3::Identity();
    SurfacePoint const from = At(VectorEnt(0, 0, 0), VectorEnt(0, 0, 1));
    struct Case
    {
        SurfacePoint to;
        bool metric;
    } const cases[] = {
        {At(VectorEnt(0.01, 0, 0), VectorEnt(1, 0, 0)), true}, // closer than the metric minimum step
        {At(VectorEnt(5, 0, 0), VectorEnt(0, 0, 1)), true},    // the same tool vector
        {At(VectorEnt(5, 0, 0), VectorEnt()), false},          // no tool vector
    };
    // The first case turns by 90 degrees, far above the step, so the distance alone stops it. The
    // out list is given an entry beforehand to show that a call returning false empties it.
    for (Case const& c : cases)
    {
        SurfacePointList out;
        out.push_back(from);
        EXPECT_FALSE(OrvexKernel::ComputeFanningMoves(from, c.to, 10.0 * Deg, view,
                                                      MultiAxisRapidType::standard, false, c.metric, out));
        EXPECT_EQ(out.size(), 0u);
    }
    // Inch units take a smaller minimum step: the same short pair fans.
    SurfacePointList out;
    EXPECT_TRUE(OrvexKernel::ComputeFanningMoves(from, At(VectorEnt(0.01, 0, 0), VectorEnt(1, 0, 0)),
                                                 10.0 * Deg, view, MultiAxisRapidType::standard, false, false,
                                                 out));
}
