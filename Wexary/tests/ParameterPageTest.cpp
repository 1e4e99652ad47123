// The parameter pages: which entry and feed they show for the selection, what leaving and OK write, and the
// rules of their fields.
#include "Wexary/QUORParameterEntryPropPage.h"
#include "Wexary/WAParameterEntryPropPage.h"
#include "Wexary/tests/EditorFixture.h"

#include "platform/host/sdk/HostUser.h"
#include "platform/win/KeyState.h"

namespace
{
// The parameter page comes after the display page at 0 and the interaction page at 1.
constexpr int kParameterPage = 2;

// Entries: 0 start, 1 move A, 2 move (copy of A), 3 move B, 4 rapid, 5 end.
std::vector<nci_bin> TwoEntryRun()
{
    // The first comment reaches move A across the start record. The second changes the values for
    // move B, and the rapid after it holds an entry too, though it has no comment of its own.
    return {WexComment(L"LC 1 0.5 2.0 4 1 1 0 0 0 0 7 Fill"),
            WexRecord(NciCode::StartOfOperation),
            WexMove({0, 0, 0}, 10),
            WexMove({1, 0, 0}, 10),
            WexComment(L"LC 1 0.75 3.0 5 1 1 0 0 0 0 7 Fill"),
            WexMove({2, 0, 0}, 12),
            WexMove({3, 0, 0}, FiveAxisLinearEntry::RapidFeed, 40)};
}

// Opens the sheet on the two-entry run before each test. The helpers take entry indexes within the
// first layer, so an index must name a move, 1 to 4 here.
class ParameterPageTest : public WexaryEditorTest
{
protected:
    void SetUp() override
    {
        WexaryEditorTest::SetUp();
        OpenSheet(TwoEntryRun(), 1);
    }
    FiveAxisLinearEntry& Move(std::size_t index) { return *WexMoveAt(Layer(0), index); }
    // The cast gives null for a missing entry or one of another kind; callers use the result
    // unchecked, which holds for the moves of this run.
    LaserParameterEntry* LeadOf(std::size_t index)
    {
        return dynamic_cast<LaserParameterEntry*>(Move(index).GetLeadingEntry());
    }
    LaserParameterEntryPropPage& Page() { return *sheet->LaserPage(); }
    // Runs as a command, so a selection can be undone, and the undo tests below count on that. The
    // order of the indexes matters, since the page shows the last selected feed move.
    void Select(std::vector<std::size_t> const& indexes)
    {
        std::vector<GCodeEntry*> moves;
        for (std::size_t index : indexes)
            moves.push_back(&Move(index));
        controller->Execute(std::make_unique<NCISelection>(moves));
    }
};
} // namespace

TEST_F(ParameterPageTest, DifferingEntriesAskAndNoBringsTheInteractionPage)
{
    struct Case
    {
        std::vector<std::size_t> selected;
        int answer; // -1: no question
        int activePage;
    };
    // Moves 1 and 2 share values and a feed of 10, so there is nothing to ask. Moves 1 and 3
    // differ in both values and feed, 10 against 12.
    Case const cases[] = {
        {{1, 2}, -1, kParameterPage}, // a comment and its copy agree
        {{1, 3}, 0, 1},
        {{1, 3}, 1, kParameterPage},
    };
    for (Case const& c : cases)
    {
        Select(c.selected);
        // One sheet serves all the cases, so the recorded calls are cleared to count the questions
        // of each case alone.
        hostsdk::ClearHostCalls();
        // An answer is queued only where a question is expected; the check for none left shows
        // that it was used.
        if (c.answer >= 0)
            hostsdk::Answer(c.answer == 1);
        // Taken before the page opens, because agreeing would give move A the values of move B.
        std::wstring const first = LeadOf(1)->ToString();
        // The steps are only queued here and run inside RunSheet, so the lambdas see the state at
        // that time and not at this line.
        uistub::ScriptedUser user;
        user.ChoosePage(1);
        user.ChoosePage(kParameterPage);
        user.Do([&](HWND) { EXPECT_EQ(sheet->GetActiveIndex(), c.activePage); });
        // Back where the selection is made.
        user.ChoosePage(1);
        EXPECT_EQ(RunSheet(), 0);
        EXPECT_EQ(hostsdk::HostCalls(L"message_box_yes_no").size(), c.answer >= 0 ? 1u : 0u);
        EXPECT_EQ(hostsdk::AnswersLeft(), 0u);
        // Refusing applied nothing to the moves.
        if (c.answer == 0)
        {
            EXPECT_EQ(LeadOf(1)->ToString(), first);
        }
    }
    auto const question = hostsdk::HostCalls(L"message_box_yes_no");
    // The calls were last cleared at the start of the third case, so just its question is left.
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0].text, Wexary::LoadWexaryString(32) + L"\n" + Wexary::LoadWexaryString(39));
}

TEST_F(ParameterPageTest, TheChosenEntryIsTheLastSelectedFeedMoves)
{
    struct Case
    {
        std::vector<std::size_t> selected;
        // Zero can stand for none because entry 0 is the start record and not a move.
        std::size_t shown; // 0: none
        double feed;
    };
    Case const cases[] = {
        {{3, 4}, 3, 12.0}, // a rapid selected last: the feed move before it
        {{1, 3}, 3, 12.0},
        {{4}, 0, 0.0}, // only a rapid: nothing, the feed edit disabled
        {{}, 0, 0.0},
    };
    for (Case const& c : cases)
    {
        Select(c.selected);
        // Queued for each case whether or not a question comes up; the reset after the run keeps
        // an unused answer from reaching the next case.
        hostsdk::Answer(true);
        uistub::ScriptedUser user;
        user.ChoosePage(kParameterPage);
        std::wstring const rapidEntry = LeadOf(4)->ToString();
        user.Do(
            [&](HWND)
            {
                EXPECT_EQ(Page().CurrentEntry(), c.shown ? Move(c.shown).GetLeadingEntry() : nullptr);
                EXPECT_EQ(Page().HasFeed(), c.shown != 0);
                CWnd* feed = Page().GetDlgItem(ParameterEntryPropPage::FeedEditId);
                EXPECT_EQ(feed->IsWindowEnabled() != FALSE, c.shown != 0);
                if (c.shown)
                {
                    // The edit shows a whole feed without decimals, so 12.0 reads as 12.
                    EXPECT_EQ(feed->GetWindowText(), std::to_wstring(static_cast<int>(c.feed)));
                }
                // A rapid on its own leaves the page visible with its feed edit disabled; an empty
                // selection hides the page.
                EXPECT_EQ(Page().IsWindowVisible() != FALSE, !c.selected.empty());
            });
        user.ChoosePage(1);
        EXPECT_EQ(RunSheet(), 0);
        hostsdk::ResetHostUser();
        // Leaving with only the rapid selected changed nothing.
        if (c.selected == std::vector<std::size_t>{4})
        {
            EXPECT_EQ(LeadOf(4)->ToString(), rapidEntry);
        }
        // Agreeing with moves 3 and 4 selected must not hand the rapid the feed of 12.
        EXPECT_EQ(Move(4).GetFeed(), FiveAxisLinearEntry::RapidFeed);
    }
}

TEST_F(ParameterPageTest, AFeedTypedWithEnterReachesEveryFeedMoveAndStaysThroughUndo)
{
    // The rapid sits between the two feed moves in the selection, so the edit has to skip it and
    // still go on to move 3.
    Select({1, 4, 3});
    hostsdk::Answer(true);
    uistub::ScriptedUser user;
    user.ChoosePage(kParameterPage);
    user.Type(ParameterEntryPropPage::FeedEditId, L"25");
    // Enter takes over the typed feed and leaves the sheet open, so the script can go on to the
    // next page.
    user.Key(VK_RETURN);
    user.ChoosePage(1);
    // The selection is the last command. A feed typed on the page is not one, so this undo passes
    // it by.
    user.Press(ToolpathInteractionPropPage::IDC_UNDO);
    EXPECT_EQ(RunSheet(), 0);
    EXPECT_EQ(Move(1).GetFeed(), 25.0);
    EXPECT_EQ(Move(3).GetFeed(), 25.0);
    EXPECT_EQ(Move(4).GetFeed(), FiveAxisLinearEntry::RapidFeed);
    // Not selected, so it keeps its feed even though its parameters are a copy of those of move 1.
    EXPECT_EQ(Move(2).GetFeed(), 10.0);
    // The undo took the selection back, not the feed.
    EXPECT_TRUE(controller->GetSelection().empty());
}

TEST_F(ParameterPageTest, FieldsKeepTheirRules)
{
    // The two entries differ, and the queued yes gives both the values of move 3, the last
    // selected.
    Select({2, 3});
    hostsdk::Answer(true);
    uistub::ScriptedUser user;
    user.ChoosePage(kParameterPage);
    user.Type(LaserParameterEntryPropPage::CountEditId, L"0");
    // Moving the focus to another control makes the edit hand over its text; until then the
    // entries are unchanged.
    user.Focus(18042);
    user.Do(
        [&](HWND)
        {
            EXPECT_EQ(LeadOf(2)->GetField(LaserParameterEntry::CountToken), 0.0);
            EXPECT_EQ(LeadOf(3)->GetField(LaserParameterEntry::CountToken), 0.0);
        });
    // Refused, so the count stays at the 0 entered before. The 0 typed next is refused as well,
    // because that field must lie above zero.
    user.Type(LaserParameterEntryPropPage::CountEditId, L"-1");
    user.Type(18041, L"0");
    // The list counts from 0 and the levels from 1, so choice 9 sets level 10.
    user.Choose(LaserParameterEntryPropPage::LevelComboId, 9);
    user.Focus(18042);
    EXPECT_EQ(RunSheet(), 0);
    for (std::size_t index : {2u, 3u})
    {
        EXPECT_EQ(LeadOf(index)->GetField(LaserParameterEntry::CountToken), 0.0);
        // Move 2 began with 2.0 here, so 3.0 shows both that it took over the values of move 3 and
        // that the typed 0 was ignored.
        EXPECT_EQ(LeadOf(index)->GetField(3), 3.0);
        EXPECT_EQ(LeadOf(index)->GetField(LaserParameterEntry::LevelToken), 10.0);
    }
    // The unselected move keeps its own.
    EXPECT_EQ(LeadOf(1)->GetField(LaserParameterEntry::LevelToken), 4.0);
}

TEST_F(ParameterPageTest, OkWritesAParameterCommentBeforeEverySelectedMove)
{
    // Move 2 starts with a copy whose writing is off. Three comments in the result therefore mean
    // that OK turned writing on for it.
    Select({1, 2, 3});
    hostsdk::Answer(true);
    uistub::ScriptedUser user;
    user.ChoosePage(kParameterPage);
    user.Press(IDOK);
    // The result of the sheet asks for the write back, which the test then carries out itself.
    ASSERT_EQ(RunSheet(), Wexary::kEndWriteBack);
    ASSERT_TRUE(controller->WriteBack());
    std::vector<nci_bin> const run = hostsdk::NciRun(opId);
    std::vector<std::size_t> comments, moves;
    for (std::size_t i = 0; i < run.size(); ++i)
    {
        if (run[i].code == NciCode::Comment && WexText(run[i]).starts_with(L"LC "))
            comments.push_back(i);
        if (run[i].code == NciCode::FiveAxisMove)
            moves.push_back(i);
    }
    ASSERT_EQ(comments.size(), 3u);
    ASSERT_EQ(moves.size(), 4u);
    // Each before its move (the first before the segment's start record); the rapid has none.
    EXPECT_LT(comments[0], moves[0]);
    // The later two must stand directly before their moves, with no record between.
    EXPECT_EQ(comments[1] + 1, moves[1]);
    EXPECT_EQ(comments[2] + 1, moves[2]);
    // Equal because agreeing gave the selected moves one set of values.
    EXPECT_EQ(WexText(run[comments[1]]), WexText(run[comments[2]]));
}

TEST_F(ParameterPageTest, AfterAnUndoneInsertionNoStaleEntryIsShown)
{
    Select({3});
    controller->Execute(std::make_unique<NCIInsertAfter>(VectorEnt(2.5, 0, 0)));
    // The insertion selects its new move. This raw pointer may be used in the first check only
    // because that step runs before the undos, the first of which takes the move away.
    GCodeEntry* inserted = controller->GetSelection().front();
    uistub::ScriptedUser user;
    user.ChoosePage(kParameterPage);
    user.Do(
        [&](HWND)
        { EXPECT_EQ(Page().CurrentEntry(), static_cast<GCodeMovementEntry*>(inserted)->GetLeadingEntry()); });
    user.ChoosePage(1);
    user.Press(ToolpathInteractionPropPage::IDC_UNDO); // the insertion: its move is gone
    user.Press(ToolpathInteractionPropPage::IDC_UNDO); // the selection
    user.ChoosePage(kParameterPage);
    user.Do(
        [&](HWND)
        {
            // With the move gone and the selection empty, the page must let go of the entry it
            // showed earlier and hide.
            EXPECT_EQ(Page().CurrentEntry(), nullptr);
            EXPECT_FALSE(Page().IsWindowVisible());
        });
    user.ChoosePage(1);
    EXPECT_EQ(RunSheet(), 0);
    EXPECT_FALSE(user.RanDry() && user.StepsLeft() > 0);
    EXPECT_TRUE(controller->GetSelection().empty());
}

namespace
{
// Opens no sheet in its setup, because its test needs another owner name in place before a sheet
// is built.
class ProcessPagesTest : public WexaryEditorTest
{
};
} // namespace

// The wire-arc page edits its values by their own rules; the large-format page only shows its entry.
TEST_F(ProcessPagesTest, WireArcAndLargeFormatPagesShowTheirEntries)
{
    // Must come before the sheet is opened, as the owner name decides which parameter page is
    // made.
    SetText(Op().ownerName, L"DravinMultiAxisWA");
    OpenSheet({WexComment(L"WA 4 1 10 20 0.5 0.25 3 Fill"), WexRecord(NciCode::StartOfOperation),
               WexMove({0, 0, 0}, 10), WexMove({1, 0, 0}, 10)},
              1);
    SelectMoves({1, 2});
    auto lead = [&](std::size_t i)
    { return dynamic_cast<WAParameterEntry*>(WexMoveAt(Layer(0), i)->GetLeadingEntry()); };
    {
        // The block ends this scripted user before the next one is made for the second sheet.
        uistub::ScriptedUser user;
        user.ChoosePage(kParameterPage);
        user.Do(
            [&](HWND)
            {
                EXPECT_EQ(sheet->WAPage()->GetDlgItem(18230)->GetWindowText(), L"10");
                EXPECT_EQ(sheet->WAPage()->GetDlgItem(WAParameterEntryPropPage::CountEditId)->GetWindowText(),
                          L"3");
            });
        user.Type(18230, L"12");
        user.Type(18228, L"0"); // must lie above zero: ignored
        user.Type(WAParameterEntryPropPage::CountEditId, L"5");
        user.ChoosePage(1);
        EXPECT_EQ(RunSheet(), 0);
    }
    for (std::size_t i : {1u, 2u})
    {
        // Field 3 goes from 10 to 12 and the count from 3 to 5 on both moves, while field 4 keeps
        // its 20.
        EXPECT_EQ(lead(i)->GetField(3), 12.0);
        EXPECT_EQ(lead(i)->GetField(4), 20.0);
        EXPECT_EQ(lead(i)->GetField(WAParameterEntry::CountToken), 5.0);
        EXPECT_TRUE(lead(i)->GetSwitch());
    }

    // The sheet was built on the controller, so it has to go first. Both are made anew for the
    // other owner.
    sheet.reset();
    controller.reset();
    SetText(Op().ownerName, L"DravinQUOR");
    ASSERT_TRUE(Load({WexComment(L"QUOR 2 0.5  Fill"), WexRecord(NciCode::StartOfOperation),
                      WexMove({0, 0, 0}, 10), WexMove({1, 0, 0}, 20)}));
    sheet = std::make_unique<WexaryPropSheet>(*controller, 1, 1);
    ASSERT_TRUE(sheet->Create());
    SelectMoves({1, 2});
    // Both moves have the same parameters, but feeds of 10 and 20 are enough to raise the
    // question, and a no leads back to the interaction page.
    hostsdk::Answer(false); // the feeds differ
    uistub::ScriptedUser user;
    user.ChoosePage(kParameterPage);
    user.Do([&](HWND) { EXPECT_EQ(sheet->GetActiveIndex(), 1); });
    // A single move has nothing to differ from, so the page now opens without asking; the count of
    // one question at the end relies on this.
    user.Do([&](HWND) { SelectMoves({2}); });
    user.ChoosePage(kParameterPage);
    user.Do(
        [&](HWND)
        {
            EXPECT_EQ(sheet->GetActiveIndex(), kParameterPage);
            EXPECT_EQ(
                sheet->QUORPage()->GetDlgItem(QUORParameterEntryPropPage::ValueLabelId)->GetWindowText(),
                L"0.5");
            EXPECT_EQ(
                sheet->QUORPage()->GetDlgItem(QUORParameterEntryPropPage::StrategyLabelId)->GetWindowText(),
                L"Fill");
        });
    EXPECT_EQ(RunSheet(), 0);
    EXPECT_EQ(hostsdk::HostCalls(L"message_box_yes_no").size(), 1u);
}
