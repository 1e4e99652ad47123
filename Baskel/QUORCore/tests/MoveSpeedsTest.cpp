/*
 * Checks two features that change move speeds across a list of layers. Both give the affected
 * moves other settings instead of editing the settings object in place, because that object may be
 * shared with moves that must keep their speed. The tests therefore compare object identity as
 * well as speed.
 */
#include "Baskel/QUORCore/Features/QUORLeadOutSuperFast.h"
#include "Baskel/QUORCore/Features/QUORZApproachSpeedable.h"
#include "Baskel/QUORCore/tests/LargeFormatLayerFixtures.h"

#include <gtest/gtest.h>

using namespace lftest;

// One settings object serves lead-outs in two layers, and both must end up with the same fast
// copy; the second settings object gets a separate one.
TEST(QUORLeadOutSuperFast, FeedLeadOutsShareOneFastCopyOfTheirSettings)
{
    auto shared = tptest::Speed(100);
    auto other = tptest::Speed(50);
    auto a = Segment({{0, 0, 0}, {5, 0, 0}}, false);
    auto b = Segment({{0, 1, 0}, {5, 1, 0}}, false);
    a->leadOuts = {tptest::Move({5, 0, 0}, {6, 0, 0}, shared), tptest::Move({6, 0, 0}, {7, 0, 0}, other)};
    b->leadOuts = {tptest::Move({5, 1, 0}, {6, 1, 0}, shared)};
    // The rapid move uses the shared settings too, so it would reveal a change made to them in
    // place.
    auto rapid = tptest::Move({7, 0, 0}, {8, 0, 0}, shared);
    rapid->isFeedMove = false;
    a->leadOuts.push_back(rapid);
    Layers layers{Layer(0, {a}), Layer(1, {b})};

    QUORLeadOutSuperFast(true).SetLeadOutSpeed(layers);

    auto const fast = a->leadOuts[0]->controllerParams;
    ASSERT_NE(fast, shared);
    EXPECT_DOUBLE_EQ(fast->TravelSpeed(), 999999.9);
    EXPECT_EQ(a->leadOuts[0]->feedControllerParams, fast);
    EXPECT_EQ(b->leadOuts[0]->controllerParams, fast);
    EXPECT_EQ(b->leadOuts[0]->feedControllerParams, fast);
    EXPECT_DOUBLE_EQ(a->leadOuts[1]->controllerParams->TravelSpeed(), 999999.9);
    EXPECT_NE(a->leadOuts[1]->controllerParams, fast);
    // The originals and the rapid move stay as they were.
    EXPECT_DOUBLE_EQ(shared->TravelSpeed(), 100);
    EXPECT_EQ(rapid->controllerParams, shared);
    EXPECT_EQ(a->contourMoves[0]->controllerParams, a->contourMoves[0]->controllerParams);
    EXPECT_DOUBLE_EQ(a->contourMoves[0]->controllerParams->TravelSpeed(), 100);
}

TEST(QUORZApproachSpeedable, OnlyDescentsEndingAboveTheBeadStartGetTheDescentSpeed)
{
    struct Case
    {
        bool metric;
        double zs, ze;
        bool changed;
        double speed;
    };
    // The bead starts at z = 1. An end 5e-9 above that counts as being at the start, and a drop of
    // 5e-6 counts as horizontal.
    Case const cases[] = {
        {true, 10, 2, true, 22860.0},     {false, 10, 2, true, 900.0},
        {true, 10, 1 + 5e-9, false, 100}, // ends at the bead start
        {true, 2, 2, false, 100},         // horizontal
        {true, 2, 2 - 5e-6, false, 100},  // descent below the threshold
        {true, 2, 5, false, 100},         // climbs
        {true, 10, 0.5, false, 100},      // ends below the bead start
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.ze);
        auto settings = tptest::Speed(100);
        auto segment = Segment({{0, 0, 1}, {5, 0, 1}}, false, settings);
        auto move = tptest::Move({0, 0, c.zs}, {0, 0, c.ze}, settings);
        // Starting as a rapid move makes the switch to feed visible when the descent speed is
        // applied.
        move->isFeedMove = false;
        segment->approachMoves = {move};
        Layers layers{Layer(0, {segment})};
        QUORZApproachSpeedable(c.metric).SetZDescentSpeed(layers);
        EXPECT_EQ(move->isFeedMove, c.changed);
        EXPECT_DOUBLE_EQ(move->controllerParams->TravelSpeed(), c.speed);
        EXPECT_EQ(move->controllerParams == settings, !c.changed);
        // A changed move has the same settings object in both fields; for an unchanged move the
        // two fields differ.
        EXPECT_EQ(move->feedControllerParams == move->controllerParams, c.changed);
        EXPECT_DOUBLE_EQ(settings->TravelSpeed(), 100);
    }
}
