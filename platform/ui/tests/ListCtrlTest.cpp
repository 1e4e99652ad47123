/*
 * Checks a list control first as a bare object with no window, then inside a modal dialog where
 * notifications flow. The bare tests cover rows, columns, selection, search and sorting through
 * direct calls. The dialog tests queue steps on a scripted user, then call DoModal, which plays
 * them; the dialog writes each notification it handles into `heard` as text, and the steps copy
 * out what they need. A list with its own column-click entry sits beside one without, so the tests
 * can tell which side receives a header click.
 */
#include "platform/ui/ListCtrl.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WindowKind.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
std::vector<std::wstring> ColumnTexts(CListCtrl const& list, int column)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(std::wstring(list.GetItemText(i, column)));
    return out;
}

// The position acts as a cursor: GetNextSelectedItem returns the current row and moves `at` on,
// and a null position ends the loop. With nothing selected the first position is already null, so
// the result is empty.
std::vector<int> SelectedRows(CListCtrl const& list)
{
    std::vector<int> out;
    for (POSITION at = list.GetFirstSelectedItemPosition(); at;)
        out.push_back(list.GetNextSelectedItem(at));
    return out;
}

int CompareDataAscending(LPARAM first, LPARAM second, LPARAM)
{
    // Comparing rather than subtracting keeps the sign right for any pair, since a difference of
    // two LPARAM values may not fit in an int.
    return first < second ? -1 : first > second ? 1 : 0;
}

// Orders by data, the parameter telling the direction (1 ascending, -1 descending).
int CompareDataBy(LPARAM first, LPARAM second, LPARAM direction)
{
    // With direction -1, comparing 10 to 31 gives -1 * -1 = 1, so 31 comes first.
    return static_cast<int>(direction) * CompareDataAscending(first, second, 0);
}

// Only the tens count: rows of one ten are equal.
int CompareTens(LPARAM first, LPARAM second, LPARAM)
{
    // Integer division drops the units: 31 and 30 both become 3 and compare as 0, while 22 becomes
    // 2 and goes before them.
    return CompareDataAscending(first / 10, second / 10, 0);
}

char const kListResources[] = "[dialog 940]\n"
                              "rect = 0 0 400 300\n"
                              "control = 941 listview 10 10 380 200\n"
                              "control = 942 listview 10 220 380 60\n";

// A list that sorts itself on a header click, as lists with sortable columns do.
class SortingList : public CListCtrl
{
public:
    std::vector<int> columnsClicked;

protected:
    // Column 0 sorts ascending and any other column descending. The sort goes through the window
    // message instead of SortItems, so that route is exercised too: wParam reaches the comparison
    // as its third argument and lParam carries the function pointer.
    void OnColumnClick(NMHDR* header, LRESULT* result)
    {
        auto const* click = reinterpret_cast<NMLISTVIEW*>(header);
        columnsClicked.push_back(click->iSubItem);
        SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(click->iSubItem == 0 ? 1 : -1),
                    reinterpret_cast<LPARAM>(&CompareDataBy));
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// A reflected notification is offered to the list before its parent. This handler returns void,
// which counts as handled, so the parent's own entry for the same click is not reached.
BEGIN_MESSAGE_MAP(SortingList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &SortingList::OnColumnClick)
END_MESSAGE_MAP()

// Records every list notification it hears, as text.
class ListDialog : public CDialog
{
public:
    ListDialog() : CDialog(940) {}

    SortingList sorting; // 941
    CListCtrl plain;     // 942
    std::vector<std::string> heard;

protected:
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Control(exchange, 941, sorting);
        DDX_Control(exchange, 942, plain);
    }
    BOOL OnInitDialog() override
    {
        // The base call has to come first, because it runs the data exchange that binds `sorting`
        // and `plain` to their windows. The insertions below then already notify this dialog, so
        // `heard` holds five words before the first scripted step.
        CDialog::OnInitDialog();
        sorting.InsertColumn(0, L"name");
        sorting.InsertColumn(1, L"comment");
        for (int i = 0; i < 4; ++i)
        {
            sorting.InsertItem(i, std::to_wstring(i).c_str());
            // Rows "0" to "3" carry 0, 10, 20 and 30; the sort compares these values, not the
            // texts.
            sorting.SetItemData(i, static_cast<DWORD_PTR>(10 * i));
        }
        plain.InsertColumn(0, L"name");
        plain.InsertItem(0, L"x");
        return TRUE;
    }
    // Serves both lists, so the control id is part of the word. Selecting row 0 of list 941 from
    // an empty state reads "changed 941 row 0 0->2".
    void OnItemChanged(NMHDR* header, LRESULT*)
    {
        auto const* change = reinterpret_cast<NMLISTVIEW*>(header);
        heard.push_back("changed " + std::to_string(header->idFrom) + " row " +
                        std::to_string(change->iItem) + " " + std::to_string(change->uOldState) + "->" +
                        std::to_string(change->uNewState));
    }
    void OnClick(NMHDR* header, LRESULT*)
    {
        // The Ctrl state is sampled while the notification is being handled, as the scripted key
        // is down only during the click. A negative GetKeyState result means the key is held.
        auto const* click = reinterpret_cast<NMITEMACTIVATE*>(header);
        heard.push_back("click row " + std::to_string(click->iItem) + " keys " +
                        std::to_string(click->uKeyFlags) + (GetKeyState(VK_CONTROL) < 0 ? " ctrl held" : ""));
    }
    void OnDoubleClick(NMHDR* header, LRESULT*)
    {
        heard.push_back("double row " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem));
    }
    void OnColumnClick(NMHDR* header, LRESULT*)
    {
        heard.push_back("column " + std::to_string(header->idFrom) + " " +
                        std::to_string(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem));
    }
    DECLARE_MESSAGE_MAP()
};

// Both lists have a column-click entry here, but the one for 941 stays silent, since SortingList
// handles that click itself. Keeping it in the map is what lets a test notice a click that slips
// through to the parent.
BEGIN_MESSAGE_MAP(ListDialog, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, 941, &ListDialog::OnItemChanged)
ON_NOTIFY(LVN_ITEMCHANGED, 942, &ListDialog::OnItemChanged)
ON_NOTIFY(NM_CLICK, 941, &ListDialog::OnClick)
ON_NOTIFY(NM_DBLCLK, 941, &ListDialog::OnDoubleClick)
ON_NOTIFY(LVN_COLUMNCLICK, 941, &ListDialog::OnColumnClick)
ON_NOTIFY(LVN_COLUMNCLICK, 942, &ListDialog::OnColumnClick)
END_MESSAGE_MAP()

class ListDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the assertion below can leave SetUp early: TearDown still runs after such a
        // failure and would otherwise put back a null handle.
        previous = AfxGetResourceHandle();
        HINSTANCE const module = uistub::LoadResourceText(kListResources, L"lists.rsc");
        ASSERT_NE(module, nullptr);
        AfxSetResourceHandle(module);
    }
    void TearDown() override { AfxSetResourceHandle(previous); }

    HINSTANCE previous = nullptr;
    // Steps are only queued here and run once DoModal is called. Lambdas that capture locals by
    // reference therefore need those locals alive until DoModal returns.
    uistub::ScriptedUser user;
    ListDialog dialog;
};
} // namespace

TEST(ListCtrl, RowsKeepTheirTextsAndDataAsRowsAndColumnsComeAndGo)
{
    EXPECT_EQ(uistub::ControlKindFromName(L"listview"), uistub::WindowKind::ListView);
    // No window is ever created for this list, so its rows, columns and styles must work from the
    // object alone.
    CListCtrl list;
    EXPECT_EQ(list.InsertColumn(0, L"ID", LVCFMT_LEFT, 36), 0);
    EXPECT_EQ(list.InsertColumn(5, L"Description", LVCFMT_LEFT, 201), 1) << "past the end appends";
    EXPECT_EQ(list.InsertColumn(-1, L"bad"), -1);
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(std::wstring(list.GetColumnHeading(1)), L"Description");
    EXPECT_EQ(list.GetColumnWidth(0), 36);

    EXPECT_EQ(list.InsertItem(0, L"2"), 0);
    // A row index past the end appends, as for columns: 9 with one row present gives index 1.
    EXPECT_EQ(list.InsertItem(9, L"9"), 1);
    EXPECT_EQ(list.InsertItem(1, L"5"), 1) << "inserted before the row";
    EXPECT_TRUE(list.SetItemText(1, 1, L"five"));
    EXPECT_TRUE(list.SetItemData(1, 5));
    // Three rows and two columns exist, so row 3 and column 2 are each the first index out of
    // range, and both calls report failure.
    EXPECT_FALSE(list.SetItemText(3, 0, L"none"));
    EXPECT_FALSE(list.SetItemText(0, 2, L"no column"));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"2", L"5", L"9"}));
    EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::wstring>{L"", L"five", L""}));
    EXPECT_EQ(list.GetItemData(1), 5u);
    // A row that does not exist reads as 0, so a zero alone cannot tell a missing row from one
    // storing zero.
    EXPECT_EQ(list.GetItemData(7), 0u);

    // A column inserted in front moves the texts with their column.
    list.InsertColumn(0, L"first");
    EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::wstring>{L"2", L"5", L"9"}));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"", L"", L""}));
    EXPECT_TRUE(list.DeleteColumn(0));
    EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::wstring>{L"", L"five", L""}));

    EXPECT_TRUE(list.DeleteItem(0));
    // Two rows remain after the first deletion, which makes 2 the first invalid index.
    EXPECT_FALSE(list.DeleteItem(2));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"5", L"9"}));
    EXPECT_EQ(list.GetItemData(0), 5u) << "the data stays with its row";
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);

    // The return value is the style before the call, hence 0 on a new list.
    EXPECT_EQ(list.SetExtendedStyle(LVS_EX_FULLROWSELECT), 0u);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT);
}

TEST(ListCtrl, SelectionIsWalkedTopToBottomAndOneRowHasTheFocus)
{
    CListCtrl list;
    list.InsertColumn(0, L"ID");
    for (int i = 0; i < 5; ++i)
        list.InsertItem(i, std::to_wstring(i).c_str());
    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);

    // Row 3 is selected before row 1 on purpose: the walk must give 1, 3, following row order and
    // not the order of selection.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetSelectedCount(), 2u);

    list.SetItemState(4, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_EQ(list.GetItemState(1, LVIS_FOCUSED), 0u) << "the focus moved";
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED) << "the selection stays";

    // Index -1 addresses every row at once.
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{0, 1, 2, 3, 4}));
    // A state of 0 under the LVIS_SELECTED mask clears that bit alone, so the focus set on row 4
    // survives.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_TRUE(SelectedRows(list).empty());
    EXPECT_EQ(list.GetItemState(4, LVIS_FOCUSED), LVIS_FOCUSED) << "the mask guards the other bits";

    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    // Removing row 0 shifts the selected row from 2 to 1.
    list.DeleteItem(0);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{1})) << "the selection moves with its row";
}

TEST(ListCtrl, NextItemFindsRowsAfterTheGivenOneWithAllTheStatesAsked)
{
    CListCtrl list;
    for (int i = 0; i < 5; ++i)
        list.InsertItem(i, L"row");
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The search starts after `after`, so the given row itself never matches: from 1 the next
    // selected row is 3. Negative starts, -7 as well as -1, begin at the top, and a start past the
    // end finds nothing. Several flags must all hold, which is why selected plus focused skips row
    // 1 and finds 3.
    struct Case
    {
        int after;
        int flags;
        int found;
    } const cases[] = {
        {-1, LVNI_SELECTED, 1},
        {1, LVNI_SELECTED, 3},
        {3, LVNI_SELECTED, -1},
        {-1, LVNI_FOCUSED, 3},
        {-1, LVNI_SELECTED | LVNI_FOCUSED, 3},
        {-1, LVNI_ALL, 0},
        {2, LVNI_ALL, 3},
        {4, LVNI_ALL, -1},
        {9, LVNI_SELECTED, -1},
        {-7, LVNI_SELECTED, 1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(list.GetNextItem(c.after, c.flags), c.found) << "after " << c.after << " flags " << c.flags;
}

TEST(ListCtrl, SortingMovesWholeRowsAndKeepsEqualRowsInOrder)
{
    CListCtrl list;
    list.InsertColumn(0, L"name");
    list.InsertColumn(1, L"comment");
    DWORD_PTR const data[] = {31, 10, 22, 15, 30};
    for (int i = 0; i < 5; ++i)
    {
        // Text, comment and data all derive from one number, so a sort that moved only part of a
        // row would show up as a mismatch between columns.
        list.InsertItem(i, std::to_wstring(data[i]).c_str());
        list.SetItemText(i, 1, (L"c" + std::to_wstring(data[i])).c_str());
        list.SetItemData(i, data[i]);
    }
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(2);

    EXPECT_TRUE(list.SortItems(&CompareDataAscending, 0));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"10", L"15", L"22", L"30", L"31"}));
    EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::wstring>{L"c10", L"c15", L"c22", L"c30", L"c31"}));
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{2}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    EXPECT_EQ(list.GetSelectionMark(), 2) << "the mark stays on its row";

    // The -1 travels as an unsigned DWORD_PTR and arrives in the comparison as a signed LPARAM of
    // -1. The descending order also prepares the next check: sorting by tens must leave 15 before
    // 10, whereas sorting by the full number would swap them.
    EXPECT_TRUE(list.SortItems(&CompareDataBy, static_cast<DWORD_PTR>(-1)));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"31", L"30", L"22", L"15", L"10"}));

    // 31 and 30 are equal by tens, as are 15 and 10: each pair keeps the order it had.
    EXPECT_TRUE(list.SortItems(&CompareTens, 0));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"15", L"10", L"22", L"31", L"30"}));
    // Without a comparison there is nothing to sort by, and the call reports failure.
    EXPECT_FALSE(list.SortItems(nullptr, 0));
}

TEST_F(ListDialogTest, StateChangesAndInsertionsTellTheParentWithOldAndNewState)
{
    constexpr unsigned sel = LVIS_SELECTED, foc = LVIS_FOCUSED;
    std::size_t initHeard = 0;
    std::vector<std::string> afterSelectAll, afterFocus;
    user.Do(
        [&](HWND)
        {
            initHeard = dialog.heard.size();
            // Emptying the record between actions ties each later snapshot to the calls just
            // before it.
            dialog.heard.clear();
            dialog.sorting.SetItemState(-1, sel, sel);
            afterSelectAll = dialog.heard;
            dialog.heard.clear();
            dialog.sorting.SetItemState(-1, sel, sel); // no change, no word
            dialog.sorting.SetItemState(0, foc, foc);
            dialog.sorting.SetItemState(2, foc, foc);
            afterFocus = dialog.heard;
            dialog.heard.clear();
            dialog.EndDialog(IDOK);
        });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(initHeard, 5u) << "one word for each row inserted";
    std::string const s = std::to_string(sel), f = std::to_string(foc), sf = std::to_string(sel | foc);
    EXPECT_EQ(afterSelectAll,
              (std::vector<std::string>{"changed 941 row 0 0->" + s, "changed 941 row 1 0->" + s,
                                        "changed 941 row 2 0->" + s, "changed 941 row 3 0->" + s}));
    // All rows are already selected, so the focus is added to or taken from that bit. With
    // selected as 2 and focused as 1, the words run 2->3 for row 0, then 3->2 for row 0 and 2->3
    // for row 2.
    EXPECT_EQ(afterFocus, (std::vector<std::string>{"changed 941 row 0 " + s + "->" + sf,
                                                    "changed 941 row 0 " + sf + "->" + s,
                                                    "changed 941 row 2 " + s + "->" + sf}))
        << "the row losing the focus is told of before the row gaining it";
    // Once the dialog has closed, the control object no longer holds a window handle.
    EXPECT_EQ(dialog.sorting.m_hWnd, nullptr);
}

TEST_F(ListDialogTest, InsertionWordsCarryTheRowAndAnEmptyState)
{
    std::vector<std::string> heard;
    user.Do(
        [&](HWND)
        {
            heard = dialog.heard;
            dialog.EndDialog(IDOK);
        });
    dialog.DoModal();
    // List 942 comes last because OnInitDialog fills it after 941.
    EXPECT_EQ(heard, (std::vector<std::string>{"changed 941 row 0 0->0", "changed 941 row 1 0->0",
                                               "changed 941 row 2 0->0", "changed 941 row 3 0->0",
                                               "changed 942 row 0 0->0"}));
}

TEST_F(ListDialogTest, ScriptedRowClicksSelectAsTheControlDoes)
{
    // Each step: the click, then the selected rows and the focused row after it.
    struct Case
    {
        int row;
        UINT keys;
        std::vector<int> selected;
        int focused;
    };
    // The cases form one sequence in a single dialog, each starting from the selection, focus and
    // mark left by the one before, so they cannot be reordered or removed singly. For example, the
    // Ctrl+Shift click on row 2 adds rows 1 to 2 to the {0, 3} left by the previous click.
    std::vector<Case> const cases = {
        {1, 0, {1}, 1},
        {3, MK_SHIFT, {1, 2, 3}, 3},                 // from the mark (1) to the row
        {0, MK_SHIFT, {0, 1}, 0},                    // the mark stays where it was
        {3, MK_CONTROL, {0, 1, 3}, 3},               // Ctrl adds the row and moves the mark
        {1, MK_CONTROL, {0, 3}, 1},                  // and takes a selected row out
        {2, MK_CONTROL | MK_SHIFT, {0, 1, 2, 3}, 2}, // adds the range from the mark (1)
        {-1, MK_CONTROL, {0, 1, 2, 3}, 2},           // below the rows with Ctrl: nothing changes
        {-1, 0, {}, 2},                              // below the rows: the selection is cleared
    };
    std::vector<std::vector<int>> selected;
    std::vector<int> focused;
    // Queues a click followed by a reading for each case; nothing is clicked until DoModal below.
    for (Case const& c : cases)
    {
        user.ClickRow(941, c.row, c.keys);
        user.Do(
            [&](HWND)
            {
                selected.push_back(SelectedRows(dialog.sorting));
                focused.push_back(dialog.sorting.GetNextItem(-1, LVNI_FOCUSED));
            });
    }
    std::vector<std::string> heard;
    user.Do(
        [&](HWND)
        {
            heard = dialog.heard;
            dialog.EndDialog(IDOK);
        });
    dialog.DoModal();
    // The loop below indexes both vectors by case, so a missing reading has to stop the test here.
    ASSERT_EQ(selected.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(selected[i], cases[i].selected) << "click " << i;
        EXPECT_EQ(focused[i], cases[i].focused) << "click " << i;
    }
    std::vector<std::string> clicks;
    for (std::string const& word : heard)
        if (word.starts_with("click"))
            clicks.push_back(word);
    // The notification reports LVKF flags, not the MK flags the click was scripted with: Ctrl
    // alone arrives as 2 although MK_CONTROL is 8.
    std::string const ctrl = std::to_string(LVKF_CONTROL), shift = std::to_string(LVKF_SHIFT),
                      both = std::to_string(LVKF_CONTROL | LVKF_SHIFT);
    EXPECT_EQ(clicks,
              (std::vector<std::string>{
                  "click row 1 keys 0", "click row 3 keys " + shift, "click row 0 keys " + shift,
                  "click row 3 keys " + ctrl + " ctrl held", "click row 1 keys " + ctrl + " ctrl held",
                  "click row 2 keys " + both + " ctrl held", "click row -1 keys " + ctrl + " ctrl held",
                  "click row -1 keys 0"}));
    EXPECT_FALSE(winstub::IsKeyDown(VK_CONTROL)) << "the keys are given back after the click";
}

TEST_F(ListDialogTest, DoubleClickSelectsFirstAndHeaderClicksGoToTheListBeforeItsParent)
{
    std::vector<std::string> heard;
    std::vector<std::wstring> afterSort, afterSecondSort;
    bool focusInList = false;
    user.DoubleClickRow(941, 2);
    user.Do([&](HWND) { focusInList = ::GetFocus() == dialog.sorting.GetSafeHwnd(); });
    std::vector<std::string> doubleClick;
    user.Do(
        [&](HWND)
        {
            // Selection and focus words are filtered out, leaving the click words: a double click
            // is announced as a click first and then as a double click.
            for (std::string const& word : dialog.heard)
                if (!word.starts_with("changed"))
                    doubleClick.push_back(word);
            // From here on the record covers the header clicks alone.
            dialog.heard.clear();
        });
    user.ClickColumn(941, 1);
    // Read between the two clicks, because the second sort overwrites the order left by the first.
    user.Do([&](HWND) { afterSort = ColumnTexts(dialog.sorting, 0); });
    user.ClickColumn(941, 0);
    user.Do([&](HWND) { afterSecondSort = ColumnTexts(dialog.sorting, 0); });
    user.ClickColumn(942, 0);
    user.Do(
        [&](HWND)
        {
            heard = dialog.heard;
            dialog.EndDialog(IDOK);
        });
    dialog.DoModal();
    EXPECT_TRUE(focusInList);
    EXPECT_EQ(doubleClick, (std::vector<std::string>{"click row 2 keys 0", "double row 2"}));
    EXPECT_EQ(dialog.sorting.columnsClicked, (std::vector<int>{1, 0}))
        << "the list's own entry takes the click";
    // Column 1 makes the handler pass -1, so data 30, 20, 10, 0 lists the rows as 3 to 0; column 0
    // passes 1 and turns them back.
    EXPECT_EQ(afterSort, (std::vector<std::wstring>{L"3", L"2", L"1", L"0"}))
        << "sorted through LVM_SORTITEMS";
    EXPECT_EQ(afterSecondSort, (std::vector<std::wstring>{L"0", L"1", L"2", L"3"}));
    // The single word also shows that neither sort sent a change notification to the dialog.
    EXPECT_EQ(heard, (std::vector<std::string>{"column 942 0"}))
        << "a list without an entry tells its parent";
}

TEST_F(ListDialogTest, ScriptedClicksOnWhatIsNotThereFail)
{
    struct Case
    {
        const char* what;
        std::function<void(uistub::ScriptedUser&)> step;
    };
    // The lists have columns 0 and 1, so 2 is the first missing one; the template defines 941 and
    // 942, but no 949.
    Case const cases[] = {
        {"a column past the last", [](uistub::ScriptedUser& u) { u.ClickColumn(941, 2); }},
        {"no such list", [](uistub::ScriptedUser& u) { u.ClickRow(949, 0); }},
    };
    for (Case const& c : cases)
    {
        // Each case opens its own dialog, so nothing carries over from one that ended by an
        // exception. No EndDialog step is queued, as the exception is what leaves DoModal.
        ListDialog fresh;
        c.step(user);
        EXPECT_THROW(fresh.DoModal(), std::logic_error) << c.what;
    }
}

TEST_F(ListDialogTest, ExtendedStylesByMessageReplaceAllOrOnlyTheMaskedOnes)
{
    std::vector<DWORD> styles;
    user.Do(
        [&](HWND)
        {
            dialog.sorting.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
            // A mask of 0 in wParam replaces the whole set, so the grid lines and check boxes set
            // above both vanish.
            dialog.sorting.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
            styles.push_back(static_cast<DWORD>(dialog.sorting.SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)));
            // Only bits in the mask change: grid lines are in mask and value and get set, full-row
            // select is in the mask alone and gets cleared.
            dialog.sorting.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
                                       LVS_EX_GRIDLINES);
            styles.push_back(dialog.sorting.GetExtendedStyle());
            dialog.sorting.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            // This entry is a row number, not a style: the search from -1 finds selected row 1,
            // the 1u at the end of the expected list.
            styles.push_back(static_cast<DWORD>(
                dialog.sorting.SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
            dialog.EndDialog(IDOK);
        });
    dialog.DoModal();
    EXPECT_EQ(styles, (std::vector<DWORD>{LVS_EX_FULLROWSELECT, LVS_EX_GRIDLINES, 1u}));
}
