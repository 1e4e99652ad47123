#include "platform/ui/ListCtrl.h"

#include "platform/ui/WindowKind.h"

#include <gtest/gtest.h>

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

std::vector<int> SelectedRows(CListCtrl const& list)
{
    std::vector<int> out;
    for (POSITION at = list.GetFirstSelectedItemPosition(); at;)
        out.push_back(list.GetNextSelectedItem(at));
    return out;
}
} // namespace

TEST(ListCtrl, RowsKeepTheirTextsAndDataAsRowsAndColumnsComeAndGo)
{
    EXPECT_EQ(uistub::ControlKindFromName(L"listview"), uistub::WindowKind::ListView);
    CListCtrl list;
    EXPECT_EQ(list.InsertColumn(0, L"ID", LVCFMT_LEFT, 36), 0);
    EXPECT_EQ(list.InsertColumn(5, L"Description", LVCFMT_LEFT, 201), 1) << "past the end appends";
    EXPECT_EQ(list.InsertColumn(-1, L"bad"), -1);
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(std::wstring(list.GetColumnHeading(1)), L"Description");
    EXPECT_EQ(list.GetColumnWidth(0), 36);

    EXPECT_EQ(list.InsertItem(0, L"2"), 0);
    EXPECT_EQ(list.InsertItem(9, L"9"), 1);
    EXPECT_EQ(list.InsertItem(1, L"5"), 1) << "inserted before the row";
    EXPECT_TRUE(list.SetItemText(1, 1, L"five"));
    EXPECT_TRUE(list.SetItemData(1, 5));
    EXPECT_FALSE(list.SetItemText(3, 0, L"none"));
    EXPECT_FALSE(list.SetItemText(0, 2, L"no column"));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"2", L"5", L"9"}));
    EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::wstring>{L"", L"five", L""}));
    EXPECT_EQ(list.GetItemData(1), 5u);
    EXPECT_EQ(list.GetItemData(7), 0u);

    // A column inserted in front moves the texts with their column.
    list.InsertColumn(0, L"first");
    EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::wstring>{L"2", L"5", L"9"}));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"", L"", L""}));
    EXPECT_TRUE(list.DeleteColumn(0));
    EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::wstring>{L"", L"five", L""}));

    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_FALSE(list.DeleteItem(2));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"5", L"9"}));
    EXPECT_EQ(list.GetItemData(0), 5u) << "the data stays with its row";
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);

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

    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetSelectedCount(), 2u);

    list.SetItemState(4, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_EQ(list.GetItemState(1, LVIS_FOCUSED), 0u) << "the focus moved";
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED) << "the selection stays";

    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{0, 1, 2, 3, 4}));
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_TRUE(SelectedRows(list).empty());
    EXPECT_EQ(list.GetItemState(4, LVIS_FOCUSED), LVIS_FOCUSED) << "the mask guards the other bits";

    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list.DeleteItem(0);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{1})) << "the selection moves with its row";
}
