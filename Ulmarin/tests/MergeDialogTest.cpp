/*
 * Runs the merge dialog under a scripted user and checks its lists, its limits and what OK or
 * Cancel leaves in the parameters. A test first queues its steps with Do, Press, Type and Key, and
 * they are played in that order once DoModal runs, so the code inside a Do executes later than the
 * lines written below it. The dialog works on the caller's ConcurrentOpParams, which the test
 * reads after DoModal returns. Refusals are checked through the warnings the host recorded.
 */
#include "Ulmarin/AMMergeOpDlg.h"
#include "Ulmarin/tests/UlmarinFixture.h"

#include "platform/ui/ScriptedUser.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/ui/WindowSystem.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <string>

namespace
{
class MergeDialogTest : public UlmarinTest
{
protected:
    void SetUp() override
    {
        UlmarinTest::SetUp();
        // The resource handle is shared by the whole process and decides where MFC looks for the
        // dialog template. It is pointed at the Ulmarin resources for each test and put back in
        // TearDown, so that other tests find their own.
        previousResources = AfxGetResourceHandle();
        AfxSetResourceHandle(Ulmarin::ResourceHandle());
    }
    void TearDown() override
    {
        AfxSetResourceHandle(previousResources);
        UlmarinTest::TearDown();
    }

    // Family operations at host-list positions 1 to n, each with its comment as description.
    std::vector<int32_t> AddFamilyOps(int n)
    {
        std::vector<int32_t> ids;
        for (int i = 0; i < n; ++i)
        {
            // The owner name makes the operation a candidate. The tests below use other owners for
            // operations that must not be offered.
            ids.push_back(hostsdk::AddOperation(16));
            SetText(Listed(ids.back()).ownerName, L"DravinLaser");
            SetText(Listed(ids.back()).comment, L"op " + std::to_wstring(ids.back()));
        }
        return ids;
    }

    // The cast is unchecked, so the handle must be the merge dialog's own window, as it is for the
    // handle the scripted user passes to a Do step.
    static AMMergeOpDlg& Dialog(HWND dialog) { return *static_cast<AMMergeOpDlg*>(uistub::detail::ObjectOf(dialog)); }

    static std::vector<std::wstring> Positions(AMOpListCtrl const& list)
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(std::wstring(list.GetItemText(i, 0)));
        return out;
    }

    // Selects the rows showing these positions, in this order.
    static void SelectPositions(AMOpListCtrl& list, std::vector<std::wstring> const& positions)
    {
        // Index -1 addresses all rows, which clears any selection left by an earlier step.
        list.SetItemState(-1, 0, LVIS_SELECTED);
        // The positions form the outer loop, so rows are selected in the order given: {5, 2, 9}
        // selects row 5 before row 2. With the loops exchanged it would be row order, and the
        // tests could not show that the order of selecting has no effect. A position that is not
        // in the list is skipped.
        for (std::wstring const& position : positions)
            for (int i = 0; i < list.GetItemCount(); ++i)
                if (std::wstring(list.GetItemText(i, 0)) == position)
                    list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }

    HINSTANCE previousResources = nullptr;
};
} // namespace

TEST_F(MergeDialogTest, WithoutFamilyOperationsBothListsAreEmptyAndDisabled)
{
    int32_t const foreign = hostsdk::AddOperation(16);
    SetText(Listed(foreign).ownerName, L"Morvenda");
    ConcurrentOpParams params{{foreign}, 1.0, 2.0, false};
    uistub::ScriptedUser user;
    // The expectations sit in a step that runs only if the dialog plays it. The flag shows after
    // DoModal that it did, since otherwise they would be skipped without a failure.
    bool checked = false;
    user.Do(
        [&](HWND dialog)
        {
            AMMergeOpDlg& d = Dialog(dialog);
            EXPECT_EQ(d.AvailableList().GetItemCount(), 0);
            EXPECT_EQ(d.MergeList().GetItemCount(), 0);
            EXPECT_FALSE(d.AvailableList().IsWindowEnabled());
            EXPECT_FALSE(d.MergeList().IsWindowEnabled());
            EXPECT_EQ(std::wstring(d.AvailableList().GetColumnHeading(0)), L"ID");
            EXPECT_EQ(std::wstring(d.AvailableList().GetColumnHeading(1)), L"Description");
            // 360 x 0.15 is exactly 54, and 360 x 0.84 is 302.4, cut to 302.
            EXPECT_EQ(d.AvailableList().GetColumnWidth(0), 54) << "15 % of 360 pixels";
            EXPECT_EQ(d.AvailableList().GetColumnWidth(1), 302) << "84 %, truncated";
            EXPECT_EQ(d.AvailableList().GetExtendedStyle() & LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
            checked = true;
        });
    user.Press(IDOK);
    AMMergeOpDlg dialog(params);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(params.opIds.empty()) << "an id that is no candidate is dropped at OK";
    // The limits come back unchanged although they are switched off.
    EXPECT_EQ(params.lowerZ, 1.0);
    EXPECT_EQ(params.upperZ, 2.0);
}

TEST_F(MergeDialogTest, OperationsAreAddedAndRemovedInHostListOrder)
{
    // Ten operations bring in a two-digit position. Sorted as text, "10" would stand right after
    // "1"; the lists must show it last.
    std::vector<int32_t> const ids = AddFamilyOps(10);
    int32_t const merged = hostsdk::AddOperation(16);
    SetText(Listed(merged).ownerName, L"Ulmarin");
    ConcurrentOpParams params;
    uistub::ScriptedUser user;
    std::vector<std::wstring> const all{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10"};
    user.Do(
        [&](HWND dialog)
        {
            AMMergeOpDlg& d = Dialog(dialog);
            EXPECT_EQ(Positions(d.AvailableList()), all) << "merged operations are no candidates";
            EXPECT_EQ(std::wstring(d.AvailableList().GetItemText(2, 1)), L"op " + std::to_wstring(ids[2]));
            EXPECT_FALSE(d.MergeList().IsWindowEnabled());
            // The rows are picked out of order on purpose of the check in the next step, which
            // expects 2, 5, 9.
            SelectPositions(d.AvailableList(), {L"5", L"2", L"9"});
        });
    user.Press(AMMergeOpDlg::IDC_ADD_TO_MERGE);
    user.Do(
        [&](HWND dialog)
        {
            AMMergeOpDlg& d = Dialog(dialog);
            EXPECT_EQ(Positions(d.MergeList()), (std::vector<std::wstring>{L"2", L"5", L"9"}));
            EXPECT_TRUE(d.MergeList().IsWindowEnabled());
            EXPECT_EQ(Positions(d.AvailableList()),
                      (std::vector<std::wstring>{L"1", L"3", L"4", L"6", L"7", L"8", L"10"}));
            SelectPositions(d.AvailableList(), {L"7"});
        });
    user.Press(AMMergeOpDlg::IDC_ADD_TO_MERGE);
    user.Do(
        [&](HWND dialog)
        {
            AMMergeOpDlg& d = Dialog(dialog);
            // Only the rows of one addition are put in host order. 7 was added later and stays
            // behind 9, so the merge list is not sorted again.
            EXPECT_EQ(Positions(d.MergeList()), (std::vector<std::wstring>{L"2", L"5", L"9", L"7"}))
                << "appended at the end";
            SelectPositions(d.MergeList(), {L"9", L"5"});
        });
    user.Press(AMMergeOpDlg::IDC_REMOVE_FROM_MERGE);
    user.Do(
        [&](HWND dialog)
        {
            AMMergeOpDlg& d = Dialog(dialog);
            // Removed operations go back to their places, 5 between 4 and 6 and 9 between 8 and
            // 10, not to the end.
            EXPECT_EQ(Positions(d.AvailableList()),
                      (std::vector<std::wstring>{L"1", L"3", L"4", L"5", L"6", L"8", L"9", L"10"}));
            EXPECT_EQ(Positions(d.MergeList()), (std::vector<std::wstring>{L"2", L"7"}));
        });
    user.Press(IDOK);
    AMMergeOpDlg dialog(params);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Positions count from 1 and the vector from 0, so positions 2 and 7 are ids[1] and ids[6].
    EXPECT_EQ(params.opIds, (std::vector<int32_t>{ids[1], ids[6]}));
}

TEST_F(MergeDialogTest, EditingReopensTheMergeInItsOrderAndCancelKeepsTheParameters)
{
    std::vector<int32_t> const ids = AddFamilyOps(4);
    // The stored order runs against the host list. The merge list must show 4 before 1, because
    // that order is also the order of merging.
    ConcurrentOpParams params{{ids[3], ids[0]}, 0.5, 9.0, true};
    uistub::ScriptedUser user;
    user.Do(
        [&](HWND dialog)
        {
            AMMergeOpDlg& d = Dialog(dialog);
            EXPECT_EQ(Positions(d.MergeList()), (std::vector<std::wstring>{L"4", L"1"}));
            EXPECT_EQ(Positions(d.AvailableList()), (std::vector<std::wstring>{L"2", L"3"}));
            SelectPositions(d.MergeList(), {L"4"});
        });
    user.Press(AMMergeOpDlg::IDC_REMOVE_FROM_MERGE);
    user.Press(IDCANCEL);
    // The copy is taken before the dialog gets the parameters. The script removes an operation
    // before cancelling, so equality afterwards shows that the edit stayed inside the dialog.
    ConcurrentOpParams const before = params;
    AMMergeOpDlg dialog(params);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(params, before);
}

TEST_F(MergeDialogTest, ALimitOutOfOrderIsReportedAndRevertedWhenItsEditIsLeft)
{
    AddFamilyOps(1);
    ConcurrentOpParams params{{}, 1.0, 5.0, true};
    uistub::ScriptedUser user;
    // Queues a check of both edits. The inner lambda captures by copy because it runs inside
    // DoModal, when the arguments of this call no longer exist.
    auto expectTexts = [&](std::wstring lower, std::wstring upper, wchar_t const* why)
    {
        user.Do(
            [=](HWND dialog)
            {
                AMMergeOpDlg& d = Dialog(dialog);
                // The texts are compared as numbers, so "1" and "1.000" count as equal and the
                // edit's number format does not matter.
                EXPECT_EQ(std::stod(d.GetDlgItem(AMMergeOpDlg::IDC_LOWER_Z)->GetWindowText()), std::stod(lower))
                    << why;
                EXPECT_EQ(std::stod(d.GetDlgItem(AMMergeOpDlg::IDC_UPPER_Z)->GetWindowText()), std::stod(upper))
                    << why;
            });
    };
    // Lower above upper: string 6, and the lower limit takes back 1.0.
    user.Type(AMMergeOpDlg::IDC_LOWER_Z, L"7");
    // Typing in the upper edit takes the focus from the lower one, and that is when the 7 is
    // checked against 5 and refused. The 5 typed here equals the value already there and raises no
    // warning of its own.
    user.Type(AMMergeOpDlg::IDC_UPPER_Z, L"5");
    expectTexts(L"1", L"5", L"the lower limit reverted");
    // Upper below lower (Enter in the edit): string 5, the upper limit takes back 5.0.
    user.Type(AMMergeOpDlg::IDC_UPPER_Z, L"0.5");
    user.Key(VK_RETURN);
    expectTexts(L"1", L"5", L"the upper limit reverted");
    // Equal limits pass.
    user.Type(AMMergeOpDlg::IDC_LOWER_Z, L"5");
    user.Key(VK_RETURN);
    // Only the two earlier refusals are listed: 5 against 5 adds none.
    user.Do([&](HWND) { EXPECT_EQ(Warnings(), (std::vector<double>{6, 5})) << "Enter keeps the dialog open"; });
    user.Press(IDOK);
    AMMergeOpDlg dialog(params);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(params.lowerZ, 5.0);
    EXPECT_EQ(params.upperZ, 5.0);
    ASSERT_EQ(hostsdk::HostCalls(L"post_warning").size(), 2u);
    EXPECT_EQ(hostsdk::HostCalls(L"post_warning")[0].text, L"Lower Z limit must be <= upper Z limit.");
    EXPECT_EQ(hostsdk::HostCalls(L"post_warning")[1].text, L"Upper Z limit must be >= lower Z limit.");
}

TEST_F(MergeDialogTest, UncheckingTheLimitsDisablesTheirControlsAndKeepsTheValues)
{
    AddFamilyOps(1);
    ConcurrentOpParams params{{}, 1.0, 5.0, true};
    uistub::ScriptedUser user;
    // Queues a check that the edits and their labels share one state. The copy capture keeps the
    // flag alive until the step is played.
    auto expectEnabled = [&](bool enabled)
    {
        user.Do(
            [=](HWND dialog)
            {
                AMMergeOpDlg& d = Dialog(dialog);
                for (int id : {AMMergeOpDlg::IDC_LOWER_Z, AMMergeOpDlg::IDC_UPPER_Z, AMMergeOpDlg::IDC_LOWER_LABEL,
                               AMMergeOpDlg::IDC_UPPER_LABEL})
                    EXPECT_EQ(d.GetDlgItem(id)->IsWindowEnabled() != FALSE, enabled) << id;
            });
    };
    expectEnabled(true);
    user.Type(AMMergeOpDlg::IDC_UPPER_Z, L"8");
    // The parameters start with the limits on, so this one press switches them off. The 8 was
    // typed before it and must still be taken at OK.
    user.Press(AMMergeOpDlg::IDC_APPLY_Z_LIMITS);
    expectEnabled(false);
    user.Press(IDOK);
    AMMergeOpDlg dialog(params);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(params, (ConcurrentOpParams{{}, 1.0, 8.0, false}));
}

TEST_F(MergeDialogTest, OkRefusesMoreIdsThanTheOperationCanHold)
{
    // One more than the 743 ids an operation can hold, so the first OK meets the smallest list
    // that is refused.
    std::vector<int32_t> ids = AddFamilyOps(744);
    ConcurrentOpParams params{ids, 0, 0, false};
    {
        uistub::ScriptedUser user;
        // This OK is refused and leaves the dialog open, which is why further steps can follow it.
        // Had it been accepted, DoModal would have returned before the removal below.
        user.Press(IDOK);
        user.Do(
            [&](HWND dialog)
            {
                EXPECT_EQ(Dialog(dialog).MergeList().GetItemCount(), 744) << "still open";
                // Position 744 is the last one, so removing it leaves the other ids in their
                // order, and pop_back gives the expected list.
                SelectPositions(Dialog(dialog).MergeList(), {L"744"});
            });
        user.Press(AMMergeOpDlg::IDC_REMOVE_FROM_MERGE);
        user.Press(IDOK);
        AMMergeOpDlg dialog(params);
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    ASSERT_EQ(hostsdk::HostCalls(L"post_warning").size(), 1u);
    EXPECT_NE(hostsdk::HostCalls(L"post_warning")[0].text.find(L"at most 743"), std::wstring::npos);
    ids.pop_back();
    EXPECT_EQ(params.opIds, ids) << "743 are taken";
}

TEST_F(MergeDialogTest, HelpOpensTheMergeHelpFileUnderTheAddInFolder)
{
    // The add-in folder is global to the host, so it is saved here and restored at the end.
    std::wstring const folder = hostsdk::AddInFolder();
    hostsdk::SetAddInFolder(L"/addins/");
    ConcurrentOpParams params;
    uistub::ScriptedUser user;
    // The command is sent straight to the dialog window, as its help control would do, and is
    // handled before SendMessage returns.
    user.Do([](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, AMMergeOpDlg::ID_HELP_COMMAND, 0); });
    user.Press(IDCANCEL);
    AMMergeOpDlg dialog(params);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(winstub::HelpCalls().size(), 1u);
    EXPECT_TRUE(winstub::HelpCalls()[0].html);
    // The folder was set with a trailing slash, and the path must still have a single one at the
    // join.
    EXPECT_EQ(winstub::HelpCalls()[0].file, L"/addins/Orvex/QUOR_AM_Z_Layer_Merge.chm");
    // The recorded help calls outlive the test, so they are cleared for any later test that counts
    // them.
    winstub::ClearHelpCalls();
    hostsdk::SetAddInFolder(folder);
}
