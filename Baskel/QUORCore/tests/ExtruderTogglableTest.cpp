/*
 * Checks which moves of a layer receive the extruder's start and stop codes, and what those codes
 * say. Helpers build controller settings and a short bead along x, then run ToggleExtruder over a
 * single layer; the tests read back the texts placed before and after individual moves. The run
 * changes the segments in place, so tests keep their own shared pointers and look through those
 * afterwards. M3 starts and M5 stops the extruder, with speed, time and a G4 dwell added as the
 * settings ask.
 */
#include "Baskel/QUORCore/Features/ExtruderTogglable.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/QUORCore/tests/LargeFormatLayerFixtures.h"

#include <gtest/gtest.h>

using namespace lftest;

namespace
{
// Plain codes: no prime, no reverse, no coasting, numbers instead of placeholders.
QUORControllerParams Plain()
{
    QUORControllerParams p(true, nullptr);
    p.SetDoPrime(false);
    p.SetDelayOnPrime(false);
    p.SetReverseExtruder(false);
    p.SetDelayOnReverse(false);
    p.SetDoCoast(false);
    p.setPrimeRPMAtControl = p.setPrimeTimeAtControl = false;
    p.setReverseRPMAtControl = p.setReverseTimeAtControl = false;
    // The four numbers differ so that a code's text shows which setting it came from: reversing
    // gives S300. F0.5 and priming gives S1500. F0.25.
    p.SetReverseRPM(300);
    p.SetReverseTime(0.5);
    p.SetPrimeRPM(1500);
    p.SetPrimeTime(0.25);
    return p;
}

// One segment: lead-in, contour 0 -> 10 -> 15 along x, lead-out.
std::shared_ptr<TpSegment> Bead(PassTypeFlag pass = PassTypeFlag::boundaryPass, bool leadIn = true)
{
    // The two contour moves are 10 and 5 long, so a coast distance can end inside the last move,
    // on the joint between them or beyond the total of 15.
    auto s = Segment({{0, 0, 0}, {10, 0, 0}, {15, 0, 0}}, false, tptest::Speed(100), pass);
    if (leadIn)
        s->leadIns.push_back(tptest::Move({-2, 0, 0}, {0, 0, 0}));
    s->leadOuts.push_back(tptest::Move({15, 0, 0}, {15, 2, 0}));
    return s;
}

// Without fill settings the pointer stays null, and fill segments then use the same settings as
// the others.
Layers Toggle(QUORControllerParams const& p, std::vector<std::shared_ptr<TpSegment>> segments,
              QUORControllerParams const* fill = nullptr)
{
    Layers layers{Layer(0, std::move(segments))};
    ExtruderTogglable(&p, fill).ToggleExtruder(layers);
    return layers;
}
} // namespace

TEST(ExtruderTogglable, NumberTextKeepsThePointAndDropsTrailingZeros)
{
    EXPECT_EQ(ExtruderTogglable::FormatCodeNumber(1500), L"1500.");
    EXPECT_EQ(ExtruderTogglable::FormatCodeNumber(0.5), L"0.5");
    EXPECT_EQ(ExtruderTogglable::FormatCodeNumber(0), L"0.");
}

TEST(ExtruderTogglable, StopCodesWithAndWithoutCoasting)
{
    struct Case
    {
        // With coast and reverse both on, reverseOnCoast decides the codes: on, the reversing stop
        // goes to the coast point and a plain M5 to the end; off, the coast point gets a plain M5
        // and nothing reverses.
        bool coast, reverse, reverseOnCoast;
        double distance;
        Texts atCoast, atEnd;
        // Contour moves expected after the run: 2 if nothing was split, 3 if coasting cut one.
        size_t moves;
    };
    std::wstring const rev = L"M5 S300. F0.5";
    Case const cases[] = {
        {false, false, false, 2, {}, {L"M5"}, 2},
        {false, true, false, 2, {}, {rev}, 2},
        {true, false, false, 2, {L"M5"}, {}, 3},
        {true, true, true, 2, {rev}, {L"M5"}, 3},
        {true, true, false, 2, {L"M5"}, {}, 3},
        // Longer than the whole contour: no split, the stop as without coasting.
        {true, true, true, 16, {}, {rev}, 2},
        // Exactly the last move's length: that move is kept whole, the one before is split at its end.
        {true, false, false, 5, {L"M5"}, {}, 3},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.distance);
        QUORControllerParams p = Plain();
        p.SetDoCoast(c.coast);
        p.SetReverseExtruder(c.reverse);
        p.SetReverseOnCoast(c.reverseOnCoast);
        p.SetCoastDistance(c.distance);
        auto segment = Bead();
        // Marks the first contour move, so the checks below can tell which piece keeps its
        // instructions after a split.
        segment->contourMoves.front()->AddPreInstruction(std::make_shared<TpComment>(L"before"));
        Toggle(p, {segment});
        auto const& moves = segment->contourMoves;
        ASSERT_EQ(moves.size(), c.moves);
        EXPECT_EQ(Post(*moves.back()), c.atEnd);
        if (c.moves == 3)
        {
            // A distance of 2 cuts the last move at x = 13, so the pieces are moves 1 and 2. A
            // distance of 5 reaches back to the joint at x = 10, so they are moves 0 and 1.
            EXPECT_EQ(Post(*moves[c.distance == 5 ? 0 : 1]), c.atCoast);
            TpMovement const& split = *moves[c.distance == 5 ? 1 : 2];
            TpMovement const& piece = *moves[c.distance == 5 ? 0 : 1];
            tptest::ExpectNear(piece.Geometry().EndPt(), split.Geometry().StartPt());
            tptest::ExpectNear(split.Geometry().StartPt(), {15 - c.distance, 0, 0});
            EXPECT_TRUE(piece.isFeedMove);
            EXPECT_EQ(piece.Geometry().GetLevel(), 1111);
            EXPECT_EQ(piece.controllerParams, split.controllerParams);
        }
        // The first contour move's instructions move with the first piece when it is split.
        EXPECT_EQ(Pre(*moves.front()), Texts{L"before"});
        EXPECT_TRUE(Pre(*moves[1]).empty());
        // The start code goes on the lead-in and stays a plain M3 whatever the stop settings are.
        EXPECT_EQ(Pre(*segment->leadIns[0]), Texts{L"M3"});
    }
}

TEST(ExtruderTogglable, StartCodeWithPrimeDelayAndPlaceholders)
{
    QUORControllerParams p = Plain();
    p.SetDoPrime(true);
    auto bead = Bead();
    Toggle(p, {bead});
    EXPECT_EQ(Pre(*bead->leadIns[0]), Texts{L"M3 S1500. F0.25"});

    // A delay without priming still writes the prime speed, but puts G4 in front of the time so
    // that it becomes a dwell.
    p.SetDoPrime(false);
    p.SetDelayOnPrime(true);
    // ToggleExtruder writes into the moves it is given, so this run needs a new segment.
    bead = Bead();
    Toggle(p, {bead});
    EXPECT_EQ(Pre(*bead->leadIns[0]), Texts{L"M3 S1500. G4 F0.25"});

    p.setPrimeRPMAtControl = p.setPrimeTimeAtControl = true;
    auto first = Bead();
    auto second = Bead();
    Toggle(p, {first, second});
    // The layer's first segment has an extra term, QUOR_M3_XF, added to its time; the second does
    // not.
    EXPECT_EQ(Pre(*first->leadIns[0]), Texts{L"M3 S[QUOR_M3_S] G4 F[QUOR_M3_F+QUOR_M3_XF]"});
    EXPECT_EQ(Pre(*second->leadIns[0]), Texts{L"M3 S[QUOR_M3_S] G4 F[QUOR_M3_F]"});

    QUORControllerParams q = Plain();
    q.SetReverseExtruder(true);
    q.SetDelayOnReverse(true);
    q.setReverseRPMAtControl = q.setReverseTimeAtControl = true;
    bead = Bead();
    Toggle(q, {bead});
    // Reverse settings shape the stop alone, so the start remains a plain M3.
    EXPECT_EQ(Pre(*bead->leadIns[0]), Texts{L"M3"});
    EXPECT_EQ(Post(*bead->contourMoves.back()), Texts{L"M5 S[QUOR_M5_S] G4 F[QUOR_M5_F]"});
}

TEST(ExtruderTogglable, SegmentWithoutLeadInGetsTheStartOnItsFirstContourMove)
{
    QUORControllerParams p = Plain();
    auto bead = Bead(PassTypeFlag::boundaryPass, false);
    // A segment without contour moves has nowhere to put a code and must pass through without an
    // exception.
    auto empty = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    ASSERT_NO_THROW(Toggle(p, {bead, empty}));
    EXPECT_EQ(Pre(*bead->contourMoves.front()), Texts{L"M3"});
    // The start is attached to the existing contour move; no lead-in is made up to hold it.
    EXPECT_TRUE(bead->leadIns.empty());
    EXPECT_EQ(Post(*bead->contourMoves.back()), Texts{L"M5"});
}

TEST(ExtruderTogglable, FillSegmentsUseTheSecondSettingsWhenGiven)
{
    QUORControllerParams boundary = Plain();
    QUORControllerParams fill = Plain();
    fill.SetReverseExtruder(true);
    auto b = Bead();
    auto f = Bead(PassTypeFlag::fillPass);
    Toggle(boundary, {b, f}, &fill);
    EXPECT_EQ(Post(*b->contourMoves.back()), Texts{L"M5"});
    EXPECT_EQ(Post(*f->contourMoves.back()), Texts{L"M5 S300. F0.5"});

    // The same kind of segment without fill settings falls back to the boundary's, so its stop
    // does not reverse.
    auto alone = Bead(PassTypeFlag::fillPass);
    Toggle(boundary, {alone});
    EXPECT_EQ(Post(*alone->contourMoves.back()), Texts{L"M5"});
}

TEST(ExtruderTogglable, EverySegmentOfALayerGetsTheCodesOfItsSettingsAndPlace)
{
    // The segments of one layer share their code comments: each must still read those of its own settings,
    // its place in the layer and its own coasting.
    QUORControllerParams boundary = Plain();
    boundary.SetDelayOnPrime(true);
    boundary.setPrimeRPMAtControl = boundary.setPrimeTimeAtControl = true;
    QUORControllerParams fill = Plain();
    fill.SetReverseExtruder(true);
    fill.SetDoCoast(true);
    fill.SetReverseOnCoast(true);
    // 8 is longer than the last move of a full bead, so the split falls in the first move at x =
    // 7. The short fill is 5 long in total and cannot coast.
    fill.SetCoastDistance(8);
    auto const shortFill = [] {
        return Segment({{0, 0, 0}, {5, 0, 0}}, false, tptest::Speed(100), PassTypeFlag::fillPass);
    };
    auto b1 = Bead(), b2 = Bead();
    auto f1 = Bead(PassTypeFlag::fillPass), f3 = Bead(PassTypeFlag::fillPass);
    auto f2 = shortFill();
    // Boundary and fill segments alternate, and the short fill sits between coasting ones, so a
    // code carried over from a neighbour would show up in the checks.
    Toggle(boundary, {b1, f1, f2, b2, f3}, &fill);

    std::wstring const rev = L"M5 S300. F0.5";
    EXPECT_EQ(Pre(*b1->leadIns[0]), Texts{L"M3 S[QUOR_M3_S] G4 F[QUOR_M3_F+QUOR_M3_XF]"});
    // Fourth in the layer, so the extra time term is absent although the settings are those of b1.
    EXPECT_EQ(Pre(*b2->leadIns[0]), Texts{L"M3 S[QUOR_M3_S] G4 F[QUOR_M3_F]"});
    EXPECT_EQ(Pre(*f1->leadIns[0]), Texts{L"M3"});
    EXPECT_EQ(Pre(*f2->contourMoves.front()), Texts{L"M3"});
    EXPECT_EQ(Pre(*f3->leadIns[0]), Texts{L"M3"});
    EXPECT_EQ(Post(*b1->contourMoves.back()), Texts{L"M5"});
    EXPECT_EQ(Post(*b2->contourMoves.back()), Texts{L"M5"});
    // Coasted: the reversing stop at the split, a plain one at the end; too short to coast: reversing at the
    // end.
    ASSERT_EQ(f1->contourMoves.size(), 3u);
    EXPECT_EQ(Post(*f1->contourMoves.front()), Texts{rev});
    EXPECT_EQ(Post(*f1->contourMoves.back()), Texts{L"M5"});
    EXPECT_EQ(Post(*f2->contourMoves.back()), Texts{rev});
    // Back to a plain stop right after f2's settings gave a reversing one, since f3 is long enough
    // to coast.
    EXPECT_EQ(Post(*f3->contourMoves.back()), Texts{L"M5"});
}
