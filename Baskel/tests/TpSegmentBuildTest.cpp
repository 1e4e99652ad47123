/*
 * Checks how TpSegment turns a Profile into contour moves: sides become feed moves, collinear
 * lines are merged, gaps are closed, and pass, kind and controller come from toolpath lines in the
 * profile. Small helpers build the entities, a test passes the profile to the constructor and then
 * compares the moves with the input points. Two side channels are watched as well: the functor
 * counts into file-level globals, and warnings land in the fixture's debug output capture. The
 * last test leaves TpSegment aside and covers cloning and conversion of the entities themselves.
 */
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpSegment.h"
#include "Tivu/Profile.h"
#include "ToolpathTestSupport.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

using tptest::ExpectNear;

namespace
{
// CountingFunctor is a plain function without state of its own, so it records here. A test that
// counts calls has to use the SegmentBuild fixture, whose SetUp resets both; otherwise calls from
// an earlier test are added in.
int g_functorCalls = 0;
std::vector<int64_t> g_functorPasses;

// Besides counting, it leaves a pre-instruction on the move, so a test can tell from the move
// itself that the functor was handed that one.
void CountingFunctor(std::shared_ptr<TpLineEntity> entity, std::shared_ptr<TpMovement> move)
{
    ++g_functorCalls;
    g_functorPasses.push_back(entity->PassNumber());
    move->AddPreInstruction(std::make_shared<TpComment>(CString(L"LC process")));
}

// Colour 10 and level 1 differ from the 6 and 1111 expected on the moves, so a move that merely
// kept the values of its input would be noticed.
std::shared_ptr<ProfileEnt> EntLine(VectorEnt const& a, VectorEnt const& b)
{
    return std::make_shared<LineEnt>(a, b, 10, 1);
}

// The kind is not a constructor argument and is set afterwards. It is inverted on the way to the
// move: kind 1 gives lineKind 0, and kind 0 gives lineKind 1.
std::shared_ptr<TpLineEntity> TpLine(VectorEnt const& a, VectorEnt const& b, int64_t pass, int kind = 1)
{
    auto line = std::make_shared<TpLineEntity>(a, b, 10, 1, pass);
    line->SetKind(kind);
    return line;
}

// Angles are in radians, and the end lies at start plus sweep: radius 1 about the origin with
// start 0 and sweep pi/2 ends at (0, 1). Set takes the radius before the centre, unlike this
// helper.
std::shared_ptr<ProfileEnt> Arc(VectorEnt const& centre, double radius, double start, double sweep)
{
    auto arc = std::make_shared<ArcEnt>();
    arc->Set(radius, centre, start, sweep);
    return arc;
}

Profile ProfileOf(std::vector<std::shared_ptr<ProfileEnt>> const& entities)
{
    Profile profile;
    for (auto const& e : entities)
        profile.Add(e);
    return profile;
}

// GoogleTest makes a new fixture object for each test, so the capture starts empty and is already
// in place when the test body builds its segment.
class SegmentBuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_functorCalls = 0;
        g_functorPasses.clear();
    }
    winstub::DebugOutputCapture capture;
};
} // namespace

TEST_F(SegmentBuild, AClosedSquareGivesOneFeedMovePerSide)
{
    auto settings = tptest::Speed(700.0);
    VectorEnt const c[] = {VectorEnt(0, 0, 1), VectorEnt(4, 0, 1), VectorEnt(4, 4, 1), VectorEnt(0, 4, 1)};
    Profile profile = ProfileOf({EntLine(c[0], c[1]), EntLine(c[1], c[2]), EntLine(c[2], c[3]), EntLine(c[3], c[0])});
    // The functor is passed although the profile holds plain lines only; the zero count below
    // shows that it is reserved for toolpath lines.
    TpSegment segment(CountingFunctor, profile, settings, PassTypeFlag::boundaryPass, 0.001, 1.0);
    ASSERT_EQ(segment.contourMoves.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        auto const& m = *segment.contourMoves[i];
        ExpectNear(m.Geometry().StartPt(), c[i], 0.0);
        // The modulo wraps the last side to the first corner: for i = 3 the end is c[0], which
        // closes the square.
        ExpectNear(m.Geometry().EndPt(), c[(i + 1) % 4], 0.0);
        ExpectNear(m.toolVector, VectorEnt(0, 0, 1), 0.0);
        EXPECT_TRUE(m.isFeedMove);
        EXPECT_EQ(m.GetPathPosition(), TpMovement::PathPosition::Undefined);
        // Pass -1 and line kind 2 mark a move that took nothing from a toolpath line; the arc
        // ahead of the toolpath line in a later test shows the same pair.
        EXPECT_EQ(m.passNumber, -1);
        EXPECT_EQ(m.lineKind, 2);
        EXPECT_EQ(m.controllerParams.get(), settings.get());
        EXPECT_EQ(m.Geometry().GetLevel(), 1111);
        EXPECT_EQ(m.Geometry().GetColor(), 6);
    }
    EXPECT_TRUE(segment.IsClosed());
    EXPECT_EQ(g_functorCalls, 0);
    EXPECT_TRUE(capture.Text().empty()); // no toolpath line: no warning either

    Profile const contour = segment.ContourAsProfile();
    ASSERT_EQ(contour.Size(), 4);
    ExpectNear(contour.Entities()[2]->StartPt(), c[2], 0.0);

    // A profile without entities is valid input and gives a segment without moves, even with a
    // null functor.
    Profile empty;
    EXPECT_TRUE(TpSegment(nullptr, empty, settings, PassTypeFlag::fillPass, 0.001, 1.0).contourMoves.empty());
}

TEST_F(SegmentBuild, GapsAreReportedAndClosed)
{
    Profile profile = ProfileOf(
        {EntLine(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0)), EntLine(VectorEnt(1.01, 0, 0), VectorEnt(1.01, 1, 0))});
    // The first line ends at x = 1 and the second starts at x = 1.01, a gap of 0.01 against the
    // 0.001 passed in. The message names the later entity, index 1, and its start point as it was
    // before the repair.
    TpSegment segment(nullptr, profile, nullptr, PassTypeFlag::boundaryPass, 0.001, 1.0);
    ASSERT_EQ(capture.Calls().size(), 1u);
    EXPECT_EQ(capture.Calls()[0],
              L"discontinuity in toolpath segment at index:1 1.010000 0.000000 0.000000\n");
    ASSERT_EQ(segment.contourMoves.size(), 2u);
    // With a tolerance of 0.0 the two points have to be identical, not just close. The later start
    // is moved back to (1, 0, 0); the earlier end stays.
    ExpectNear(segment.contourMoves[1]->Geometry().StartPt(), segment.contourMoves[0]->Geometry().EndPt(),
               0.0);
    ExpectNear(profile.Entities()[1]->StartPt(), VectorEnt(1, 0, 0), 0.0); // the profile is repaired in place

    // A closed profile whose joints meet is not touched.
    capture.Clear();
    Profile tight =
        ProfileOf({EntLine(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0)), EntLine(VectorEnt(1, 0, 0), VectorEnt(1, 1, 0)),
                   EntLine(VectorEnt(1, 1, 0), VectorEnt(0, 0, 0))});
    TpSegment closed(nullptr, tight, nullptr, PassTypeFlag::boundaryPass, 0.001, 1.0);
    EXPECT_TRUE(capture.Calls().empty());
}

TEST_F(SegmentBuild, CollinearLinesBecomeOneMove)
{
    // The joint at x = 2 lies 0.0004 off the x axis. The limit is 0.75 * 0.001 = 0.00075, so both
    // joints vanish and one move runs from the first start to the last end.
    Profile profile = ProfileOf({EntLine(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0)),
                                 EntLine(VectorEnt(1, 0, 0), VectorEnt(2, 0.0004, 0)),
                                 EntLine(VectorEnt(2, 0.0004, 0), VectorEnt(3, 0, 0))});
    TpSegment segment(nullptr, profile, nullptr, PassTypeFlag::boundaryPass, 0.001, 1.0);
    ASSERT_EQ(segment.contourMoves.size(), 1u);
    ExpectNear(segment.contourMoves[0]->Geometry().StartPt(), VectorEnt(0, 0, 0), 0.0);
    ExpectNear(segment.contourMoves[0]->Geometry().EndPt(), VectorEnt(3, 0, 0), 0.0);

    // Beyond 0.75 of the merge tolerance the corner stays.
    Profile bent = ProfileOf({EntLine(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0)),
                              EntLine(VectorEnt(1, 0, 0), VectorEnt(2, 0.002, 0)),
                              EntLine(VectorEnt(2, 0.002, 0), VectorEnt(3, 0, 0))});
    // Here the joint is 0.002 off, above 0.00075, so all three lines survive.
    EXPECT_EQ(TpSegment(nullptr, bent, nullptr, PassTypeFlag::boundaryPass, 0.001, 1.0).contourMoves.size(),
              3u);
}

TEST_F(SegmentBuild, ToolpathLinesPassTheirValuesToTheMoves)
{
    auto own = tptest::Speed(300.0);
    auto first = TpLine(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 4, 0);
    first->SetController(own);
    Profile profile = ProfileOf(
        {first, EntLine(VectorEnt(1, 0, 0), VectorEnt(1, 1, 0)), EntLine(VectorEnt(1, 1, 0), VectorEnt(0, 1, 0))});
    // Two different speeds show where each controller comes from: the line's own 300 replaces
    // controllerParams, while feedControllerParams keeps the segment's 700.
    auto settings = tptest::Speed(700.0);
    TpSegment segment(CountingFunctor, profile, settings, PassTypeFlag::fillPass, 0.001, 1.0);
    ASSERT_EQ(segment.contourMoves.size(), 3u);
    EXPECT_EQ(g_functorCalls, 3); // the plain lines became copies of the toolpath line
    for (auto const& m : segment.contourMoves)
    {
        EXPECT_EQ(m->passNumber, 4);
        EXPECT_EQ(m->lineKind, 1); // kind 0 marks the move
        EXPECT_EQ(m->controllerParams.get(), own.get());
        EXPECT_EQ(m->feedControllerParams->TravelSpeed(), 700.0); // still the segment's clone
        ASSERT_NE(m->PreInstructions(), nullptr);
    }
    ExpectNear(segment.contourMoves[2]->Geometry().EndPt(), VectorEnt(0, 1, 0), 0.0);
    // The conversion is written back to the caller's profile: the plain line at index 1 is a
    // TpLineEntity once the segment has been built.
    EXPECT_NE(std::dynamic_pointer_cast<TpLineEntity>(profile.Entities()[1]), nullptr);
}

TEST_F(SegmentBuild, EntitiesOtherThanLinesTakeTheValuesOfTheToolpathLineBeforeThem)
{
    // Arc (quarter turn to (0, 1)), toolpath line of pass 2, arc onwards: the chords become moves.
    Profile profile = ProfileOf({Arc(VectorEnt(0, 0, 0), 1.0, 0.0, TivuNum::HalfPi),
                                 TpLine(VectorEnt(0, 1, 0), VectorEnt(-1, 2, 0), 2),
                                 Arc(VectorEnt(-1, 1, 0), 1.0, TivuNum::HalfPi, TivuNum::HalfPi)});
    TpSegment segment(nullptr, profile, nullptr, PassTypeFlag::boundaryPass, 0.001, 1.0);
    // With these arguments each quarter arc gives a single chord, so three entities make three
    // moves.
    ASSERT_EQ(segment.contourMoves.size(), 3u);
    // Values travel forwards only. The arc ahead of the toolpath line keeps the defaults, while
    // the arc behind it takes pass 2 and line kind 0.
    EXPECT_EQ(segment.contourMoves[0]->passNumber, -1);
    EXPECT_EQ(segment.contourMoves[0]->lineKind, 2);
    EXPECT_EQ(segment.contourMoves[1]->passNumber, 2);
    EXPECT_EQ(segment.contourMoves[1]->lineKind, 0);
    EXPECT_EQ(segment.contourMoves[2]->passNumber, 2);
    EXPECT_EQ(segment.contourMoves[2]->lineKind, 0);
    ExpectNear(segment.contourMoves[0]->Geometry().EndPt(), VectorEnt(0, 1, 0), 1e-12);
    // Without a functor the toolpath line is reported once.
    ASSERT_EQ(capture.Calls().size(), 1u);
    // Finding the text at position 0 is a starts-with test, so the rest of the message may change
    // freely.
    EXPECT_EQ(capture.Calls()[0].rfind(L"Warning: no process intruction functor passed to segment.", 0), 0u);
}

TEST(TpLineEntity, ClonesAndConversion)
{
    auto controller = tptest::Speed(5.0);
    TpLineEntity line(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 3, 7, 9);
    line.SetController(controller);
    line.SetTag(5);
    line.SetKind(0);
    // The cast fails if Clone falls back to a plain LineEnt, which would lose pass, tag, kind and
    // controller.
    auto clone = std::dynamic_pointer_cast<TpLineEntity>(line.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->PassNumber(), 9);
    // The pointers are compared, so the clone shares the controller object rather than holding a
    // copy of it.
    EXPECT_EQ(clone->Controller().get(), controller.get());
    EXPECT_EQ(clone->Tag(), 5);
    EXPECT_EQ(clone->Kind(), 0);
    EXPECT_EQ(clone->GetLevel(), 7);

    ArcEnt base;
    base.Set(2.0, VectorEnt(), 0.0, 1.0);
    TpArcEntity arc(base, 3);
    arc.SetController(controller);
    arc.SetTag(1);
    arc.SetKind(4);
    auto arcClone = std::dynamic_pointer_cast<TpArcEntity>(arc.Clone());
    ASSERT_NE(arcClone, nullptr);
    EXPECT_EQ(arcClone->Controller(), nullptr); // the arc's clone drops the controller
    EXPECT_EQ(arcClone->PassNumber(), 3);
    EXPECT_EQ(arcClone->Tag(), 1);
    EXPECT_EQ(arcClone->Kind(), 4);
    EXPECT_EQ(arcClone->Radius(), 2.0);

    Profile lines = ProfileOf({std::make_shared<LineEnt>(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 4, 8),
                               std::make_shared<LineEnt>(VectorEnt(1, 0, 0), VectorEnt(1, 1, 0), 4, 8),
                               std::make_shared<LineEnt>(VectorEnt(1, 1, 0), VectorEnt(0, 0, 0), 4, 8)});
    // Colour, level and points are carried over from the plain lines; the pass comes from the
    // argument, and tag 0, kind 1 and a null controller are the starting values.
    Profile converted = ConvertToTpLineEntities(lines, 2);
    ASSERT_EQ(converted.Size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        auto tp = std::dynamic_pointer_cast<TpLineEntity>(converted.Entities()[i]);
        ASSERT_NE(tp, nullptr);
        EXPECT_EQ(tp->PassNumber(), 2);
        EXPECT_EQ(tp->Tag(), 0);
        EXPECT_EQ(tp->Kind(), 1);
        EXPECT_EQ(tp->Controller(), nullptr);
        EXPECT_EQ(tp->GetColor(), 4);
        EXPECT_EQ(tp->GetLevel(), 8);
        ExpectNear(tp->StartPt(), lines.Entities()[i]->StartPt(), 0.0);
    }
    Profile mixed = ProfileOf({EntLine(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0)),
                               Arc(VectorEnt(1, 1, 0), 1.0, -TivuNum::HalfPi, 1.0),
                               EntLine(VectorEnt(2, 2, 0), VectorEnt(3, 3, 0))});
    // Line, arc, line gives one entity. A filter that skipped the arc would leave two, so callers
    // cannot expect all lines of a mixed profile back.
    EXPECT_EQ(ConvertToTpLineEntities(mixed, 1).Size(), 1);
}
