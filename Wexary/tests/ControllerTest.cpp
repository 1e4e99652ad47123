/*
 * Drives one controller over short in-memory runs and checks its answers: walks back over the
 * moves, whether a selection blocks deletion, how the limit box is defined, which moves a pick
 * returns and when a translation is refused. The fixture tests load a run first, because layers
 * and moves exist only after that. Points are queued on the host before the controller call that
 * consumes them, and warnings are read afterwards from the host's call log.
 */
#include "WexaryFixtures.h"

#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"

class WexaryControl : public WexaryTest
{
};

TEST_F(WexaryControl, PreviousMoveCrossesLayers)
{
    // Each layer holds its start record at index 0 and its move at index 1. Walking back from
    // index 1 of the second layer meets no move there, so the search goes on into the first layer
    // and answers index 1. From that move nothing is found: the start record is passed over, not
    // returned.
    ASSERT_TRUE(Load({WexComment(L"QUOR 1 0.5  Fill"), WexRecord(NciCode::StartOfOperation), WexMove({0, 0, 0}),
                      WexComment(L"QUOR 2 0.5  Fill"), WexRecord(NciCode::StartOfOperation), WexMove({1, 0, 0})}));
    EntryLocation const back = controller->PreviousMove(&Layer(1), 1);
    ASSERT_TRUE(back.found);
    EXPECT_EQ(back.layer, &Layer(0));
    EXPECT_EQ(back.index, 1u);
    EXPECT_FALSE(controller->PreviousMove(&Layer(0), 1).found);
}

TEST_F(WexaryControl, SelectionBlocksDeletion)
{
    ASSERT_TRUE(Load({WexMove({0, 0, 0}, 10, 10), WexMove({1, 0, 0}, 10, 20), WexMove({2, 0, 0}, 10, 40),
                      WexMove({3, 0, 0}, 10, 40), WexMove({4, 0, 0}, 10, 30)}));
    NCILayer& layer = Layer(0);
    // Only the kind 30 at 4 is selected. The walk back passes the two kind 40 moves and stops at
    // the unselected kind 20 at 1, so deletion is allowed.
    controller->AddToSelection(WexMoveAt(layer, 4));
    EXPECT_FALSE(controller->SelectionBlocksDeletion());
    controller->AddToSelection(WexMoveAt(layer, 1));
    // With the kind 20 selected too, the walk reaches the kind 10 before it.
    EXPECT_TRUE(controller->SelectionBlocksDeletion());
    // A selected kind 10 blocks by itself, with no kind 30 in the selection.
    controller->ClearSelection();
    controller->AddToSelection(WexMoveAt(layer, 0));
    EXPECT_TRUE(controller->SelectionBlocksDeletion());
}

// The first move has no earlier move: walks from it find nothing, and the deletion check goes on with the
// next selected move.
TEST_F(WexaryControl, NoEarlierMove)
{
    ASSERT_TRUE(Load({WexMove({0, 0, 0}, 10, 30), WexMove({1, 0, 0}, 10, 20), WexMove({2, 0, 0}, 10, 30),
                      WexMove({3, 0, 0}, 10, 10)}));
    NCILayer& layer = Layer(0);
    EXPECT_FALSE(controller->PreviousMove(&layer, 0).found);
    // The search starts before the given index: the move at 1 is itself a kind 20 but is not its
    // own answer.
    EXPECT_FALSE(controller->PreviousMoveOfKind20(&layer, 1).found);
    EXPECT_EQ(controller->PreviousMoveOfKind20(&layer, 2).entry, WexMoveAt(layer, 1));

    struct Case
    {
        std::vector<std::size_t> selected;
        bool blocks;
    };
    // In the last case the walk from the kind 30 at 2 ends at the unselected kind 20 at 1. In the
    // second, the kind 30 at 0 has nothing before it, and the kind 10 at 3 then blocks.
    Case const cases[] = {
        {{0}, false},
        {{0, 3}, true},
        // The walk from 2 passes the selected kind 20 and the kind 30 and runs out; 3 is examined next.
        {{2, 1, 3}, true},
        {{2}, false},
    };
    for (Case const& c : cases)
    {
        controller->ClearSelection();
        for (std::size_t i : c.selected)
            controller->AddToSelection(WexMoveAt(layer, i));
        EXPECT_EQ(controller->SelectionBlocksDeletion(), c.blocks) << testing::PrintToString(c.selected);
    }
}

// The same moves are blocked or allowed whatever order they were picked in: the check looks at all of them.
TEST_F(WexaryControl, TheDeletionCheckDoesNotDependOnThePickOrder)
{
    // The kind 30 at 1 has only the kind 10 before it; the kind 30 at 3 an unselected kind 20.
    ASSERT_TRUE(Load({WexMove({0, 0, 0}, 10, 10), WexMove({1, 0, 0}, 10, 30), WexMove({2, 0, 0}, 10, 20),
                      WexMove({3, 0, 0}, 10, 30), WexMove({4, 0, 0}, 10, 40)}));
    NCILayer& layer = Layer(0);
    // The move at 1 blocks and the one at 3 does not, so a check that stopped at the first
    // selected kind 30 would answer false for the orders that begin with 3.
    for (std::vector<std::size_t> const& order :
         {std::vector<std::size_t>{1, 3, 4}, {3, 1, 4}, {4, 3, 1}, {3, 4, 1}})
    {
        controller->ClearSelection();
        for (std::size_t i : order)
            controller->AddToSelection(WexMoveAt(layer, i));
        EXPECT_TRUE(controller->SelectionBlocksDeletion()) << testing::PrintToString(order);
    }
}

TEST(WexaryLimitBox, MaskAndContains)
{
    LimitBox box;
    // The corners are given high before low and still make a box from 0 to 10. Equal z values
    // leave z out of the mask, so a z of 99 is inside; y 10 lies on the edge and counts as inside.
    box.Set(VectorEnt(10, 10, 0), VectorEnt(0, 0, 0));
    EXPECT_EQ(box.Mask(), LimitBox::MaskX | LimitBox::MaskY);
    EXPECT_TRUE(box.Contains(VectorEnt(5, 10, 99)));
    EXPECT_FALSE(box.Contains(VectorEnt(11, 5, 0)));
}

TEST_F(WexaryControl, DegenerateBoxIsAskedAgain)
{
    ASSERT_TRUE(Load({WexMove({0, 0, 0})}));
    // The first pair differs in x alone, which brings warning 27 and a new question. The second
    // pair spans x and y and is accepted, so one call uses up all four points.
    hostsdk::Point(P3D{0, 0, 0});
    hostsdk::Point(P3D{10, 0, 0});
    hostsdk::Point(P3D{0, 0, 0});
    hostsdk::Point(P3D{10, 10, 0});
    EXPECT_TRUE(controller->DefineLimitBox());
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].values.at(0), 27);
    EXPECT_TRUE(controller->GetLimitBox().IsActive());
    // An ended prompt makes the definition answer false.
    hostsdk::EndPrompt();
    EXPECT_FALSE(controller->DefineLimitBox());
}

// A move picked twice is answered once, in the order of its first pick.
TEST_F(WexaryControl, PickMovesAnswersEachMoveOnce)
{
    ASSERT_TRUE(Load({WexMove({0, 0, 0}), WexMove({1, 0, 0}), WexMove({2, 0, 0})}));
    int32_t const a = hostsdk::AddPoint(P3D{2, 0, 0});
    int32_t const b = hostsdk::AddPoint(P3D{1, 0, 0});
    // No move lies at this point, so it adds nothing to the answer. Its selection mark on the host
    // must be cleared all the same.
    int32_t const stray = hostsdk::AddPoint(P3D{7, 7, 7});
    hostsdk::PickOrdered({a, b, a, stray});
    std::vector<GCodeMovementEntry*> const picked = controller->PickMoves();
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0], WexMoveAt(Layer(0), 2));
    EXPECT_EQ(picked[1], WexMoveAt(Layer(0), 1));
    ent e;
    ASSERT_TRUE(GetEntityByID(stray, e));
    EXPECT_FALSE(sel_bit_is_on(e, SelBit::Selected));
}

TEST_F(WexaryControl, TranslationLeavingTheBoxIsRefused)
{
    ASSERT_TRUE(Load({WexMove({5, 5, 0})}));
    controller->GetLimitBox().Set(VectorEnt(0, 0, 0), VectorEnt(10, 10, 0));
    controller->AddToSelection(WexMoveAt(Layer(0), 0));
    // A shift of 6 takes x from 5 to 11, past the box's 10, so no operation is made and warning 30
    // is posted. The second pair shifts by 1 and gives 6, which also shows that the refused
    // attempt left the move at 5.
    hostsdk::Point(P3D{0, 0, 0});
    hostsdk::Point(P3D{6, 0, 0});
    EXPECT_EQ(controller->MakeTranslation(), nullptr);
    EXPECT_EQ(hostsdk::HostCalls(L"post_warning").at(0).values.at(0), 30);
    hostsdk::Point(P3D{0, 0, 0});
    hostsdk::Point(P3D{1, 0, 0});
    controller->Execute(controller->MakeTranslation());
    EXPECT_EQ(WexMoveAt(Layer(0), 0)->GetPosition().x, 6);
}
