/*
 * Pins down which values survive when fill lines, bridge lines and bridge arcs are duplicated.
 * Each entity gets values unlike its defaults, is then cloned or copied, and is checked field by
 * field, so a reset shows up as a default. The rules differ by type and by route: a fill line
 * resets its pass number and kind, a bridge line loses more through Clone than through its copy
 * constructor, and a bridge arc's clone gives up its controller.
 */
#include "Baskel/Strategies/Fill/FillLineEnt.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

using strategytest::TestController;

TEST(FillLineEnt, CopiesAndClonesKeepDifferentParts)
{
    auto controller = std::make_shared<TestController>();
    // The last two arguments are colour 9 and level 33, both unlike the defaults 10 and 1, so a
    // clone that lost them would be noticed.
    FillLineEnt source(LineEnt(VectorEnt(1, 2, 3), VectorEnt(4, 5, 6), 9, 33));
    EXPECT_EQ(source.PassNumber(), -1);
    source.SetPassNumber(3);
    source.SetTag(7);
    // Kind 0 differs from the default 1; otherwise the reset in the clone could not be told from a
    // plain copy.
    source.SetKind(0);
    source.SetOverlapping(true);
    source.SetRowNumber(5);
    source.SetController(controller);

    auto clone = std::dynamic_pointer_cast<FillLineEnt>(source.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->PassNumber(), -1);
    EXPECT_EQ(clone->Tag(), 7);
    EXPECT_EQ(clone->Kind(), 1);
    EXPECT_TRUE(clone->IsOverlapping());
    EXPECT_EQ(clone->RowNumber(), 5);
    // Compares pointers: the clone shares the controller object and does not duplicate it.
    EXPECT_EQ(clone->Controller(), controller);
    EXPECT_EQ(clone->StartPt(), VectorEnt(1, 2, 3));
    EXPECT_EQ(clone->EndPt(), VectorEnt(4, 5, 6));
    EXPECT_EQ(clone->GetLevel(), 33);
    EXPECT_EQ(clone->GetColor(), 9);

    FillLineEnt copy(source);
    EXPECT_EQ(copy.PassNumber(), -1);
    EXPECT_EQ(copy.Kind(), 1);
    EXPECT_EQ(copy.Tag(), 7);
    EXPECT_TRUE(copy.IsOverlapping());
    EXPECT_EQ(copy.RowNumber(), 5);
    EXPECT_EQ(copy.Controller(), controller);

    // Assignment takes every value but the target's level and colour.
    FillLineEnt assigned;
    // Level 2 and colour 4 match neither the source (33 and 9) nor the defaults (1 and 10), so
    // finding them after the assignment proves they were left alone.
    assigned.SetLevel(2);
    assigned.SetColor(4);
    assigned = source;
    EXPECT_EQ(assigned.PassNumber(), 3);
    EXPECT_EQ(assigned.Kind(), 0);
    EXPECT_EQ(assigned.Tag(), 7);
    EXPECT_TRUE(assigned.IsOverlapping());
    EXPECT_EQ(assigned.GetLevel(), 2);
    EXPECT_EQ(assigned.GetColor(), 4);
    EXPECT_EQ(assigned.EndPt(), VectorEnt(4, 5, 6));

    // A profile stores clones, so what it holds follows the clone's rules.
    Profile profile;
    profile.Add(source);
    // Pass number 3 on the source reads -1 here, while the overlap flag and row number come
    // through.
    auto held = std::dynamic_pointer_cast<FillLineEnt>(profile.Entities().front());
    ASSERT_TRUE(held);
    EXPECT_EQ(held->PassNumber(), -1);
    EXPECT_TRUE(held->IsOverlapping());
    EXPECT_EQ(held->RowNumber(), 5);
}

TEST(FillLineEnt, DefaultsAndNegativeLevels)
{
    FillLineEnt line;
    EXPECT_EQ(line.GetLevel(), 1);
    EXPECT_EQ(line.GetColor(), 10);
    EXPECT_EQ(line.PassNumber(), -1);
    EXPECT_EQ(line.Kind(), 1);
    EXPECT_EQ(line.RowNumber(), -1);
    EXPECT_FALSE(line.IsOverlapping());
    // Negative levels and colours never reach an entity, so a clone keeps the defaults in their place.
    FillLineEnt odd(LineEnt(VectorEnt(), VectorEnt(1, 0, 0), -1, -1));
    auto clone = odd.Clone();
    // The source line itself still reports -1; the fallback to level 1 and colour 10 appears only
    // in its clone.
    ASSERT_EQ(odd.GetLevel(), -1);
    EXPECT_EQ(clone->GetLevel(), 1);
    EXPECT_EQ(clone->GetColor(), 10);
}

TEST(BridgeEntities, ConstructorsAndClones)
{
    BridgeLineEnt empty;
    EXPECT_EQ(empty.PassNumber(), 0);
    EXPECT_EQ(empty.Kind(), 0);
    EXPECT_DOUBLE_EQ(empty.BridgeValue(), 0.0);

    // Building from a line sets kind and bridge value to 1, where the default constructor leaves
    // both at 0.
    BridgeLineEnt bridge(LineEnt(VectorEnt(0, 0, 0), VectorEnt(2, 0, 0), 3, 44));
    EXPECT_EQ(bridge.PassNumber(), 0);
    EXPECT_EQ(bridge.Kind(), 1);
    EXPECT_DOUBLE_EQ(bridge.BridgeValue(), 1.0);
    bridge.SetController(std::make_shared<TestController>());
    bridge.SetTag(2);
    BridgeLineEnt copy(bridge);
    EXPECT_EQ(copy.Kind(), 1);
    EXPECT_EQ(copy.Tag(), 2);
    EXPECT_EQ(copy.Controller(), bridge.Controller());
    // Unlike the copy above, the clone falls back to the default constructor's kind, bridge value,
    // tag and controller; geometry and level are kept.
    auto clone = std::dynamic_pointer_cast<BridgeLineEnt>(bridge.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->Kind(), 0);
    EXPECT_DOUBLE_EQ(clone->BridgeValue(), 0.0);
    EXPECT_EQ(clone->Tag(), 0);
    EXPECT_EQ(clone->Controller(), nullptr);
    EXPECT_EQ(clone->GetLevel(), 44);
    EXPECT_EQ(clone->EndPt(), VectorEnt(2, 0, 0));

    ArcEnt arc(2.0, VectorEnt(1, 1, 0), 0.5, 1.5);
    arc.SetLevel(12);
    BridgeArcEnt bridgeArc(arc);
    EXPECT_EQ(bridgeArc.PassNumber(), 0);
    EXPECT_EQ(bridgeArc.Kind(), 0);
    EXPECT_DOUBLE_EQ(bridgeArc.BridgeValue(), 1.0);
    EXPECT_DOUBLE_EQ(bridgeArc.Radius(), 2.0);
    EXPECT_EQ(bridgeArc.GetLevel(), 12);
    bridgeArc.SetPassNumber(2);
    bridgeArc.SetController(std::make_shared<TestController>());
    bridgeArc.SetTag(4);
    // Moves the value off the 1.0 that construction from an arc gives, so the clone's 0.5 must
    // have been copied.
    bridgeArc.SetBridgeValue(0.5);
    auto arcClone = std::dynamic_pointer_cast<BridgeArcEnt>(bridgeArc.Clone());
    ASSERT_TRUE(arcClone);
    EXPECT_EQ(arcClone->PassNumber(), 2);
    EXPECT_EQ(arcClone->Controller(), nullptr);
    EXPECT_EQ(arcClone->Tag(), 4);
    EXPECT_EQ(arcClone->Kind(), 0);
    EXPECT_DOUBLE_EQ(arcClone->BridgeValue(), 0.5);
    EXPECT_DOUBLE_EQ(arcClone->SweepAngle(), 1.5);
}
