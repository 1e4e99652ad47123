// The editor's host entry: which operation it edits, when it refuses, and how its wait ends.
#include "Wexary/WexaryEditor.h"
#include "Wexary/tests/EditorFixture.h"

#include "platform/host/sdk/HostUser.h"

#include <cstring>
#include <stdexcept>

namespace
{
std::vector<nci_bin> LaserRun()
{
    return {WexComment(L"LC 1 0.5 2.0 4 1 1 0 0 0 0 7 Fill"), WexRecord(NciCode::StartOfOperation),
            WexMove({0, 0, 0}), WexMove({1, 0, 0}), WexMove({2, 0, 0})};
}

// The sizes are compared first so that memcmp does not read past the shorter run. Comparing whole
// records catches a change in any field, not just in the moves.
bool SameBytes(std::vector<nci_bin> const& a, std::vector<nci_bin> const& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(nci_bin)) == 0;
}

// Counts records by their code, so the start, comment and end records do not matter. Zero after an
// edit means the deletion reached the operation's stored run.
std::size_t MoveCount(std::vector<nci_bin> const& run)
{
    return static_cast<std::size_t>(std::count_if(
        run.begin(), run.end(), [](nci_bin const& r) { return r.code == NciCode::FiveAxisMove; }));
}

class EditorEntryTest : public WexaryEditorTest
{
protected:
    // The run written into the operation, without a controller of the test's own.
    void WriteRun(std::vector<nci_bin> records, bool end = true)
    {
        // With end false the run has no end record and Load may fail, which is accepted here
        // because only the written records are wanted. With end true a failed load fails the test.
        ASSERT_TRUE(Load(std::move(records), end) || !end);
        controller.reset();
    }
};
} // namespace

TEST_F(EditorEntryTest, TheFirstSelectedAdditiveOperationIsChosen)
{
    struct Case
    {
        std::wstring owner;
        int16_t type;
        bool selected;
        bool chosen;
    };
    // The first two rows show that the owner is matched without regard to case. DravinWAX shows
    // that the whole name must match, not just its beginning. The other refusals come from a
    // missing selection and from type 17.
    Case const cases[] = {
        {L"dravinwa", 16, true, true},     {L"DRAVINMULTIAXISLASER", 16, true, true},
        {L"DravinQUOR", 16, false, false}, {L"DravinLaser", 17, true, false},
        {L"DravinWAX", 16, true, false},   {L"DravinMultiAxisWA", 16, true, true},
    };
    for (Case const& c : cases)
    {
        MakeEditable(Op(), c.owner, c.selected);
        // MakeEditable sets the type to 16, so the case's type has to be written after it.
        Op().op_type = c.type;
        EXPECT_EQ(Wexary::FindEditableOperation(), c.chosen ? &Op() : nullptr)
            << std::string(c.owner.begin(), c.owner.end());
    }
    // Of two selected eligible operations the first in the list is taken.
    MakeEditable(Op(), L"DravinLaser");
    // Both operations are eligible now, so their place in the list decides. Once the first is
    // deselected, the search goes on to the second.
    int32_t const second = hostsdk::AddOperation();
    MakeEditable(*Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(second), L"DravinWA");
    EXPECT_EQ(Wexary::FindEditableOperation()->op_idn, opId);
    Op().selected = 0;
    EXPECT_EQ(Wexary::FindEditableOperation()->op_idn, second);
}

TEST_F(EditorEntryTest, WithoutAnEditableOperationTheBoxSaysSo)
{
    std::wstring const box = Wexary::LoadWexaryString(5) + L"\n" + Wexary::LoadWexaryString(6);
    // An unselected operation, then an empty list.
    for (int round = 0; round < 2; ++round)
    {
        // The reset empties the operation list, so Op() has nothing to refer to in this round. It
        // also empties the call log, which is why one box is expected again rather than two.
        if (round == 1)
            hostsdk::ResetHost();
        else
            Op().selected = 0;
        Wexary::RunEditor();
        auto const boxes = hostsdk::HostCalls(L"message_box_ok");
        ASSERT_EQ(boxes.size(), 1u) << round;
        EXPECT_EQ(boxes[0].text, box);
        // No event wait in the log means the editor returned before it opened a sheet to wait on.
        EXPECT_TRUE(hostsdk::HostCalls(L"get_event").empty());
    }
}

TEST_F(EditorEntryTest, ADirtyOrUnreadableOperationOpensNoEditor)
{
    struct Case
    {
        bool dirty;
        bool ended;
        double warning;
    };
    // A dirty operation with a complete run gets warning 4; a clean one whose run lacks its end
    // record gets warning 41.
    for (Case const c : {Case{true, true, 4}, Case{false, false, 41}})
    {
        hostsdk::ResetHost();
        // The reset dropped the fixture's operation, so opId must be renewed before Op() is used
        // again.
        opId = hostsdk::AddOperation();
        MakeEditable(Op(), L"DravinLaser");
        WriteRun(LaserRun(), c.ended);
        Op().dirty = c.dirty ? 1 : 0;
        std::vector<nci_bin> const before = hostsdk::NciRun(opId);
        uistub::ScriptedUser user;
        // This step must stay unused: one step left at the end proves that no dialog was there to
        // take it.
        user.Press(IDOK);
        Wexary::RunEditor();
        auto const warnings = hostsdk::HostCalls(L"post_warning");
        ASSERT_EQ(warnings.size(), 1u) << c.warning;
        EXPECT_EQ(warnings[0].values.front(), c.warning);
        EXPECT_TRUE(hostsdk::HostCalls(L"get_event").empty());
        EXPECT_EQ(user.StepsLeft(), 1u);
        EXPECT_TRUE(SameBytes(hostsdk::NciRun(opId), before));
    }
}

TEST_F(EditorEntryTest, OkWritesBackWhileCancelAndAnEndedWaitLeaveTheBytes)
{
    struct Case
    {
        int lastButton; // 0: the steps run out, the host ends the wait
        bool written;
    };
    // All three cases delete every move first, so the stored run can stay the same only if the way
    // of ending prevents the write-back.
    for (Case const c : {Case{IDOK, true}, Case{IDCANCEL, false}, Case{0, false}})
    {
        hostsdk::ResetHost();
        opId = hostsdk::AddOperation();
        MakeEditable(Op(), L"DravinLaser");
        WriteRun(LaserRun());
        std::vector<nci_bin> const before = hostsdk::NciRun(opId);
        {
            uistub::ScriptedUser user;
            // Page 1 is the interaction page, which holds the two buttons pressed next.
            user.ChoosePage(1);
            user.Press(ToolpathInteractionPropPage::IDC_SELECT_ALL);
            user.Press(ToolpathInteractionPropPage::IDC_DELETE);
            if (c.lastButton)
                user.Press(c.lastButton);
            Wexary::RunEditor();
            // Without a last button nothing posts an end code, so the wait goes on until the
            // script is exhausted.
            EXPECT_EQ(user.RanDry(), c.lastButton == 0);
        }
        std::vector<nci_bin> const after = hostsdk::NciRun(opId);
        if (c.written)
            EXPECT_EQ(MoveCount(after), 0u);
        else
            EXPECT_TRUE(SameBytes(after, before)) << c.lastButton;
        // The sheet is gone with the entry.
        EXPECT_EQ(uistub::ActiveDialog(), nullptr);
        EXPECT_EQ(hostsdk::HostCalls(L"get_event").front().text, Wexary::LoadWexaryString(17));
    }
}

TEST_F(EditorEntryTest, AThrowIsCaughtOnceAtTheEntry)
{
    WriteRun(LaserRun());
    std::vector<nci_bin> const before = hostsdk::NciRun(opId);
    // A foreign resource module is made current, so the test can tell whether the entry puts the
    // caller's handle back even when an exception passes through.
    HINSTANCE const outside = uistub::LoadResourceText("[strings]\n1 = elsewhere\n");
    AfxSetResourceHandle(outside);
    uistub::ScriptedUser user;
    user.Do([](HWND) { throw std::runtime_error("a fault inside the editor"); });
    // The exception must not leave the entry: it returns 0, shows a single message box, takes the
    // sheet down and leaves the run unwritten.
    EXPECT_EQ(Wexary::RunEditorEntry(), 0);
    EXPECT_EQ(uistub::MessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxGetResourceHandle(), outside);
    EXPECT_EQ(uistub::ActiveDialog(), nullptr);
    EXPECT_TRUE(SameBytes(hostsdk::NciRun(opId), before));
}
