/*
 * Runs editing operations through the controller's Execute, Undo and Redo and compares layers,
 * selection and moves after each step. An undo has to bring back the same entry objects at their
 * old indexes and the selection in its old order, not just equal values. Execute also drops
 * whatever could still be redone, so the order of the calls within a test matters.
 */
#include "WexaryFixtures.h"

class WexaryHistory : public WexaryTest
{
protected:
    void LoadRun()
    {
        // The kinds are 20, 40, 20, 40, 30. The layer also gets an end record after the five
        // moves, so its size is 6 where no edit is in force.
        ASSERT_TRUE(Load({WexMove({0, 0, 0}, 10, 20), WexMove({1, 0, 0}, 10, 40), WexMove({2, 0, 0}, 10, 20),
                          WexMove({3, 0, 0}, 10, 40), WexMove({4, 0, 0}, 10, 30)}));
        for (std::size_t i = 0; i < 5; ++i)
            moves.push_back(WexMoveAt(Layer(0), i));
    }
    // Plain pointers to entries that the layer owns. They can be compared after a deletion is
    // undone because the same objects return to the layer.
    std::vector<FiveAxisLinearEntry*> moves;
};

TEST_F(WexaryHistory, DeletionUndoRestoresIndicesAndPromotion)
{
    LoadRun();
    // The moves are selected against their order in the layer, so restoring them has to work by
    // index, and the undo must bring back 4 before 2.
    controller->m_selection = {moves[4], moves[2]};
    controller->Execute(std::make_unique<NCIDeletion>());
    ASSERT_EQ(Layer(0).entries.size(), 4u);
    EXPECT_TRUE(controller->m_selection.empty());
    // The kind-20 move before the deleted kind 30 is deleted too, so the one before it takes kind 30.
    EXPECT_EQ(moves[0]->GetKind(), 30);
    controller->Undo();
    ASSERT_EQ(Layer(0).entries.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Layer(0).entries[i].get(), moves[i]) << i;
    EXPECT_EQ(moves[0]->GetKind(), 20);
    EXPECT_EQ(controller->m_selection, (std::vector<GCodeEntry*>{moves[4], moves[2]}));
}

TEST_F(WexaryHistory, DwellsAndRedo)
{
    LoadRun();
    // One selected move has a dwell and the other none, so the insertion both replaces and adds.
    // Its undo must restore the 3.0 on one and leave nothing on the other.
    moves[1]->SetTrailingEntry(std::make_unique<DwellEntry>(WexDwell(3.0)));
    controller->m_selection = {moves[0], moves[1]};
    controller->Execute(std::make_unique<NCIDwellInsertion>(1.0));
    EXPECT_EQ(dynamic_cast<DwellEntry*>(moves[0]->GetTrailingEntry())->GetTime(), 1.0);
    EXPECT_EQ(dynamic_cast<DwellEntry*>(moves[1]->GetTrailingEntry())->GetTime(), 1.0);
    controller->Undo();
    EXPECT_EQ(moves[0]->GetTrailingEntry(), nullptr);
    EXPECT_EQ(dynamic_cast<DwellEntry*>(moves[1]->GetTrailingEntry())->GetTime(), 3.0);

    // The undone insertion could still be redone until this call. The first selected move has no
    // dwell now, and the deletion has to accept that.
    controller->Execute(std::make_unique<NCIDwellDeletion>());
    EXPECT_EQ(controller->RedoCount(), 0u);
    EXPECT_EQ(moves[1]->GetTrailingEntry(), nullptr);
    controller->Undo();
    controller->Redo();
    EXPECT_EQ(moves[1]->GetTrailingEntry(), nullptr);
    // The old dwell must survive a full round of undo and redo, not just the first undo.
    controller->Undo();
    EXPECT_EQ(dynamic_cast<DwellEntry*>(moves[1]->GetTrailingEntry())->GetTime(), 3.0);
}

TEST_F(WexaryHistory, InsertBeforeUndoRedo)
{
    LoadRun();
    controller->m_selection = {moves[2]};
    controller->Execute(std::make_unique<NCIInsertBefore>(VectorEnt(1.5, 1, 0)));
    ASSERT_EQ(Layer(0).entries.size(), 7u);
    // The new move takes index 2 and pushes its anchor to 3. Its tool vector matches the anchor's,
    // and it becomes the selection.
    auto* inserted = WexMoveAt(Layer(0), 2);
    EXPECT_EQ(inserted->GetPosition().x, 1.5);
    EXPECT_EQ(inserted->GetToolVector().z, -10);
    EXPECT_EQ(controller->m_selection, (std::vector<GCodeEntry*>{inserted}));
    controller->Undo();
    EXPECT_EQ(Layer(0).entries.size(), 6u);
    EXPECT_EQ(controller->m_selection, (std::vector<GCodeEntry*>{moves[2]}));
    controller->Redo();
    EXPECT_EQ(Layer(0).entries.size(), 7u);
    // The redone move is looked up by index and checked by position, so the test does not require
    // the redo to bring back the earlier object.
    EXPECT_EQ(WexMoveAt(Layer(0), 2)->GetPosition().x, 1.5);
    EXPECT_EQ(WexMoveAt(Layer(0), 3), moves[2]);
}

// After a middle move and after the layer's last move (the run's end record stays last). The new move is a
// copy of the anchor's record, kind included.
TEST_F(WexaryHistory, InsertAfterUndoRedo)
{
    LoadRun();
    struct Case
    {
        std::size_t anchor;
        double x;
    };
    // Anchor 4 is the last move, followed by the end record at 5. The new move has to take index 5
    // and push that record to 6.
    for (Case const c : {Case{2, 2.5}, Case{4, 4.5}})
    {
        SCOPED_TRACE(c.anchor);
        controller->m_selection = {moves[c.anchor]};
        controller->Execute(std::make_unique<NCIInsertAfter>(VectorEnt(c.x, 1, 0)));
        ASSERT_EQ(Layer(0).entries.size(), 7u);
        EXPECT_EQ(WexMoveAt(Layer(0), c.anchor), moves[c.anchor]);
        auto* inserted = WexMoveAt(Layer(0), c.anchor + 1);
        ASSERT_NE(inserted, nullptr);
        EXPECT_EQ(inserted->GetPosition().x, c.x);
        EXPECT_EQ(inserted->GetKind(), moves[c.anchor]->GetKind());
        EXPECT_EQ(Layer(0).entries.back()->Code(), NciCode::RunEnd);
        EXPECT_EQ(controller->m_selection, (std::vector<GCodeEntry*>{inserted}));

        controller->Undo();
        ASSERT_EQ(Layer(0).entries.size(), 6u);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(Layer(0).entries[i].get(), moves[i]) << i;
        EXPECT_EQ(controller->m_selection, (std::vector<GCodeEntry*>{moves[c.anchor]}));

        controller->Redo();
        ASSERT_EQ(Layer(0).entries.size(), 7u);
        auto* again = WexMoveAt(Layer(0), c.anchor + 1);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetPosition().x, c.x);
        EXPECT_EQ(controller->m_selection, (std::vector<GCodeEntry*>{again}));
        // Takes the insertion off again, so the next case starts from the five loaded moves.
        controller->Undo();
    }
}

TEST_F(WexaryHistory, ComboAppliesComponentsToTheNewSelection)
{
    LoadRun();
    UpdateComponents values;
    // Component 2 is z: enabled, with the value 5.
    values.c[2] = {5.0, true};
    controller->Execute(std::make_unique<GUIUpdatePositionValues>(values));
    EXPECT_TRUE(controller->m_positionComponents.c[2].enabled);
    // The combo first makes the selection and then applies the enabled components to it. Tip z
    // becomes 5 and the axis point keeps its distance of 10, giving 15.
    controller->Execute(std::make_unique<NCIComboOperation>(
        std::make_unique<NCISelection>(std::vector<GCodeEntry*>{moves[1], moves[3]})));
    EXPECT_EQ(moves[1]->GetPosition().z, 5);
    EXPECT_EQ(moves[3]->GetAxisPoint().z, 15);
    EXPECT_EQ(moves[0]->GetPosition().z, 0);
    // One undo takes back both halves of the combo, the z values and the selection. Changing the
    // components was an operation of its own and needs the second undo.
    controller->Undo();
    EXPECT_EQ(moves[1]->GetPosition().z, 0);
    EXPECT_TRUE(controller->m_selection.empty());
    controller->Undo();
    EXPECT_FALSE(controller->m_positionComponents.c[2].enabled);
    // A new operation clears what could be redone.
    controller->Execute(std::make_unique<NCISelectAll>());
    EXPECT_EQ(controller->RedoCount(), 0u);
    // The layer has six entries, but the end record is not selected.
    EXPECT_EQ(controller->m_selection.size(), 5u);
}
