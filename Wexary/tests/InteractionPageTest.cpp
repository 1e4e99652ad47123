// The interaction page: what its buttons allow for the selection, and the edits its handlers make.
#include "Wexary/tests/EditorFixture.h"

#include "platform/host/sdk/HostUser.h"
#include "platform/win/KeyState.h"

namespace
{
using Interaction = ToolpathInteractionPropPage;

class InteractionPageTest : public WexaryEditorTest
{
protected:
    // The result is dereferenced unchecked, so the index must name a move; index 0 is the start
    // record.
    FiveAxisLinearEntry& Move(std::size_t index) { return *WexMoveAt(Layer(0), index); }
    Interaction& Page() { return *sheet->InteractionPage(); }
    bool Enabled(int id) { return Page().GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Entries: 0 start, then moves of the kinds at 1, 2, ..., then the end.
    void OpenWithKinds(std::vector<int16_t> const& kinds)
    {
        std::vector<nci_bin> records{WexRecord(NciCode::StartOfOperation)};
        double x = 0.0;
        // x grows by 1 with each move, so the move at index i lies at x = i - 1.
        for (int16_t kind : kinds)
            records.push_back(WexMove({x++, 0, 0}, 10.0, kind));
        OpenSheet(records, 1);
    }
    void Select(std::vector<std::size_t> const& indexes)
    {
        // The selection is changed directly in the controller, so the page has to be refreshed
        // before its buttons are read.
        SelectMoves(indexes);
        Page().Refresh();
    }
};
} // namespace

TEST_F(InteractionPageTest, DeletionFollowsTheBranchCheck)
{
    OpenWithKinds({10, 20, 40, 20, 30});
    struct Case
    {
        std::vector<std::size_t> selected;
        bool deletable;
    };
    // In the second case the kind 40 at 3 is not selected and still does not end the walk; only an
    // unselected kind 20 does.
    Case const cases[] = {
        {{5}, true},        // the kind 20 at 4 is not selected: the check ends there
        {{5, 4, 2}, false}, // every move back to the kind 10 selected
        {{5, 4}, true},     // the kind 20 at 2 is not selected
        {{1}, false},       // a kind 10
        {{}, false},
    };
    for (Case const& c : cases)
    {
        Select(c.selected);
        EXPECT_EQ(Enabled(Interaction::IDC_DELETE), c.deletable) << c.selected.size();
    }
}

TEST_F(InteractionPageTest, InsertionFollowsTheKindAndTheMode)
{
    OpenWithKinds({10, 20, 30, 40, 50, 60});
    struct Case
    {
        std::size_t move;
        bool before;
        bool insertable;
    };
    // Kinds 10 and 40 are tried in before mode only, and kinds 20 and 60 in after mode only.
    Case const cases[] = {
        {3, true, true},  {3, false, false}, // kind 30: before only
        {5, true, false}, {5, false, true},  // kind 50: after only
        {1, true, true},  {2, false, true},  {4, true, true}, {6, false, true},
    };
    for (Case const& c : cases)
    {
        Select({c.move});
        uistub::ScriptedUser user;
        // The page keeps its mode from one case to the next and the button toggles it, so it is
        // pressed only when the mode differs.
        if ((Page().InsertBefore() != 0) != c.before)
            user.Press(Interaction::IDC_INSERT_BEFORE);
        user.Do(
            [&](HWND)
            {
                EXPECT_EQ(Enabled(Interaction::IDC_INSERT), c.insertable) << c.move << c.before;
                EXPECT_TRUE(Enabled(Interaction::IDC_INSERT_BEFORE));
                EXPECT_EQ(Page().InsertButton().BitmapId(),
                          c.before ? Interaction::InsertBeforeBitmap : Interaction::InsertAfterBitmap);
            });
        EXPECT_EQ(RunSheet(), 0);
    }
    // With two moves selected there is no single anchor, so both the insertion and its mode button
    // are disabled.
    Select({1, 2});
    EXPECT_FALSE(Enabled(Interaction::IDC_INSERT));
    EXPECT_FALSE(Enabled(Interaction::IDC_INSERT_BEFORE));
}

TEST_F(InteractionPageTest, TickingXWritesItIntoTheSelectionAndUndoTakesItBack)
{
    OpenWithKinds({20, 20, 20, 20});
    Select({1, 2, 3});
    // Taken before any step runs, so the positions can be compared after the undos.
    std::vector<VectorEnt> const before{Move(1).GetPosition(), Move(2).GetPosition(), Move(3).GetPosition()};
    uistub::ScriptedUser user;
    // The X edit shows the last selected move's 2; ticking writes it into all three.
    user.Press(Interaction::IDC_CHECK_X);
    user.Do(
        [&](HWND)
        {
            for (std::size_t i : {1u, 2u, 3u})
                EXPECT_EQ(Move(i).GetPosition().x, 2.0);
            EXPECT_TRUE(controller->m_positionComponents.c[0].enabled);
            EXPECT_TRUE(Enabled(Interaction::IDC_X));
        });
    // Enter in the Z edit applies Z; the ticked X goes along.
    user.Press(Interaction::IDC_CHECK_Z);
    user.Type(Interaction::IDC_Z, L"7.5");
    user.Key(VK_RETURN);
    user.Do(
        [&](HWND)
        {
            for (std::size_t i : {1u, 2u, 3u})
                EXPECT_EQ(Move(i).GetPosition().z, 7.5);
            // The fourth move was not selected and must stay at its old height.
            EXPECT_EQ(Move(4).GetPosition().z, 0.0);
        });
    // Three presses take back the tick of X, the tick of Z and the Enter. Afterwards the undo
    // button is disabled, which shows that no further step was recorded.
    for (int undo = 0; undo < 3; ++undo)
        user.Press(Interaction::IDC_UNDO);
    EXPECT_EQ(RunSheet(), 0);
    EXPECT_FALSE(user.RanDry() && user.StepsLeft() > 0);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Move(i + 1).GetPosition().DistanceSquared(before[i]), 0.0) << i;
    EXPECT_FALSE(controller->m_positionComponents.AnyEnabled());
    // The check box has to follow the component state that the undo restored in the controller.
    EXPECT_EQ(Page().GetDlgItem(Interaction::IDC_CHECK_X)->SendMessage(BM_GETCHECK), 0);
    EXPECT_TRUE(Enabled(Interaction::IDC_REDO));
    EXPECT_FALSE(Enabled(Interaction::IDC_UNDO));
}

TEST_F(InteractionPageTest, PointsInAfterModeChainNewMovesInPickOrder)
{
    OpenWithKinds({20, 20});
    // The page starts in after mode, so the mode button is not pressed here.
    Select({1});
    for (P3D const& p : {P3D{0.25, 1, 0}, P3D{0.5, 2, 0}, P3D{0.75, 3, 0}})
        hostsdk::Point(p);
    // Ends the point prompt after the third point; until then the insertion keeps asking.
    hostsdk::EndPrompt();
    uistub::ScriptedUser user;
    user.Press(Interaction::IDC_INSERT);
    EXPECT_EQ(RunSheet(), 0);
    // The start record, two moves and the end record make 4 entries, and three points make 7. Each
    // new move goes in behind the one before it, so they stand at 2, 3 and 4 in pick order and the
    // old second move, at x 1, ends at 5.
    ASSERT_EQ(Layer(0).entries.size(), 7u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Move(2 + i).GetPosition().y, static_cast<double>(i + 1)) << i;
    EXPECT_EQ(Move(5).GetPosition().x, 1.0);
    // Each point is an operation of its own and can be undone singly.
    EXPECT_EQ(controller->UndoCount(), 3u);
    // The sheet was out of the way while the points were picked.
    auto const& calls = uistub::SuspendCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_TRUE(calls[calls.size() - 2].suspend);
    EXPECT_EQ(calls[calls.size() - 2].window, sheet.get());
    EXPECT_FALSE(calls.back().suspend);
    // Entry 0 is the editor's own wait, so the first point prompt is entry 1.
    EXPECT_EQ(hostsdk::HostCalls(L"get_event")[1].text, Wexary::LoadWexaryString(25));
}

TEST_F(InteractionPageTest, ATranslationLeavingTheBoxChangesNothing)
{
    OpenWithKinds({20, 20, 20});
    controller->GetLimitBox().Set(VectorEnt(-1, -1, -1), VectorEnt(5, 5, 5));
    Select({2, 3});
    hostsdk::Point(P3D{0, 0, 0});
    hostsdk::Point(P3D{4, 0, 0}); // the move at x 1 to 5, the one at x 2 to 6: outside
    // This pair is for the second press: a shift of 1 in y, which stays inside the box.
    hostsdk::Point(P3D{0, 0, 0});
    hostsdk::Point(P3D{0, 1, 0});
    uistub::ScriptedUser user;
    user.Press(Interaction::IDC_TRANSLATE);
    // Checked between the two presses. The move at x 1 would have fitted, but one move leaving the
    // box refuses the whole translation, and nothing is recorded for undo.
    user.Do(
        [&](HWND)
        {
            EXPECT_EQ(Move(2).GetPosition().x, 1.0);
            EXPECT_EQ(Move(3).GetPosition().x, 2.0);
            EXPECT_EQ(controller->UndoCount(), 0u);
        });
    user.Press(Interaction::IDC_TRANSLATE);
    EXPECT_EQ(RunSheet(), 0);
    auto const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].values.front(), 30.0);
    EXPECT_EQ(warnings[0].text, Wexary::LoadWexaryString(30));
    // The first prompt is the editor's wait; the next two ask for the start and the end point of
    // the translation.
    auto const prompts = hostsdk::HostCalls(L"get_event");
    ASSERT_GE(prompts.size(), 3u);
    EXPECT_EQ(prompts[1].text, Wexary::LoadWexaryString(28));
    EXPECT_EQ(prompts[2].text, Wexary::LoadWexaryString(29));
    EXPECT_EQ(Move(2).GetPosition().y, 1.0);
    EXPECT_EQ(Move(1).GetPosition().y, 0.0);
    // The prompt is cleared after each translation, the refused one included.
    EXPECT_EQ(hostsdk::HostCalls(L"clearprompt").size(), 2u);
}

TEST_F(InteractionPageTest, TheBitmapButtonsCarryTheirBitmapsAndTips)
{
    OpenWithKinds({20});
    EXPECT_EQ(Page().InsertButton().TransparentKey(), std::optional<COLORREF>(Interaction::BitmapKeyColour));
    EXPECT_TRUE(Page().InsertButton().Misses().empty());
    CToolTipCtrl const& tips = Page().ToolTips();
    EXPECT_TRUE(tips.IsActive());
    EXPECT_EQ(tips.GetMaxTipWidth(), 400);
    EXPECT_EQ(tips.GetDelayTime(TTDT_AUTOPOP), 24464);
    ASSERT_EQ(tips.Tools().size(), 8u);
    // The text is checked on the first tool only, so the order in which the tips are added
    // matters.
    EXPECT_EQ(tips.Tools().front().text, Wexary::LoadWexaryString(26));
    // OK ends the editor with the write-back code.
    uistub::ScriptedUser user;
    user.Press(IDOK);
    EXPECT_EQ(RunSheet(), Wexary::kEndWriteBack);
}
