/*
 * Tests the list control that shows operation templates by name and comment, on a real list view
 * inside a small dialog. Fill reads the template files of one operation type and toolpath kind,
 * creates a row for each and stores a pointer to its Row as item data. Header clicks then sort
 * through the static compare functions, which receive those pointers. The last test calls the
 * compare functions directly, without a window.
 */
#include "Dravin/DravinGeneric/library/StrategyListCtrl.h"

#include "Dravin/DravinGeneric/tests/LibraryTestSupport.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Must match the dialog number in the resource text that SetUp loads.
constexpr UINT kListHostTemplate = 5300;

class StrategyListCtrlTest : public TemplateLibraryFixture
{
protected:
    void SetUp() override
    {
        TemplateLibraryFixture::SetUp();
        HINSTANCE const module = uistub::LoadResourceText(
            "[dialog 5300]\nrect = 0 0 400 300\ncontrol = 18602 listview 10 10 300 200\n", L"strategylist.rsc");
        ASSERT_NE(module, nullptr);
        m_host.m_hWnd = uistub::detail::CreateDialogWindow(*uistub::FindDialogTemplate(module, kListHostTemplate),
                                                           &m_host);
        // FALSE moves data towards the controls; DDX_Control then attaches m_list to the list view
        // created from the template, which must therefore exist first.
        CDataExchange exchange(&m_host, FALSE);
        DDX_Control(&exchange, 18602, m_list);
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down what it set up.
        uistub::detail::DestroyDialogWindow(m_host.m_hWnd);
        TemplateLibraryFixture::TearDown();
    }
    // Reads the texts from top to bottom, so a comparison checks the row order as well as the
    // contents.
    std::vector<std::wstring> Column(int column) const
    {
        std::vector<std::wstring> texts;
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            texts.emplace_back(m_list.GetItemText(row, column).GetString());
        return texts;
    }

    CWnd m_host;
    StrategyListCtrl m_list;
};

StrategyListCtrl::Row ListRow(std::wstring name, std::wstring comment = L"")
{
    return {std::move(name), std::move(comment)};
}
} // namespace

// Covers columns, row texts, selection and the empty case. Files of another kind are left out, and
// a file without a readable comment still gets a row, with an error text in its place.
TEST_F(StrategyListCtrlTest, TheListShowsTheTemplatesOfTheKindWithTheirComments)
{
    auto op = NewOp();
    m_list.InitColumns();
    ASSERT_EQ(m_list.GetColumnCount(), 2);
    EXPECT_EQ(std::wstring(m_list.GetColumnHeading(0).GetString()), L"Name");
    EXPECT_EQ(m_list.GetColumnWidth(0), 129);
    EXPECT_EQ(m_list.GetColumnWidth(1), 210);
    EXPECT_EQ(m_list.GetExtendedStyle(), LVS_EX_FULLROWSELECT);

    // The prefix picks the kind and is cut from the name, as is the first ".xml":
    // "LP_PlanarSlice_a.xml.b.xml" shows as "a.b.xml". Thick comes before it because a capital T
    // sorts below a small a.
    WriteTemplates({"LP_PlanarSlice_Thick.xml", "LP_PlanarSlice_a.xml.b.xml", "WA_PlanarSlice_Other.xml"},
                   {"<MCParams comment=\"walls\"/>", "<x/>", "<MCParams comment=\"no\"/>"});
    // Filling twice gives the same rows.
    for (int pass = 0; pass < 2; ++pass)
    {
        m_list.Fill(*op, OperationType::laserPowder, ToolpathOperation::planarSlice);
        EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Thick", L"a.b.xml"}));
        EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"walls", L"Error loading comment"}));
        EXPECT_TRUE(m_list.IsWindowEnabled());
        // Filling selects the first row.
        EXPECT_EQ(m_list.SelectedName(), L"Thick");
        // The item data points at a Row, so the rows must stay in place for as long as the list
        // shows them.
        auto const& row = *reinterpret_cast<StrategyListCtrl::Row const*>(m_list.GetItemData(1));
        EXPECT_EQ(row.name, L"a.b.xml");
        EXPECT_EQ(row.comment, L"Error loading comment");
    }
    // Index -1 addresses every item, and state 0 under the selected mask clears the selection.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(m_list.SelectedName(), L"");

    // No template of the kind: empty and disabled.
    m_list.Fill(*op, OperationType::wireArc, ToolpathOperation::outline);
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_FALSE(m_list.IsWindowEnabled());
}

TEST_F(StrategyListCtrlTest, HeaderClicksSortEachColumnDescendingThenAscending)
{
    auto op = NewOp();
    m_list.InitColumns();
    // Adds a column the control has no sort for, so that the click on column 2 has a header to
    // hit.
    m_list.InsertColumn(2, L"extra");
    // Comments run against the names, a with 3, b with 2 and c with 1, so descending comments give
    // a, b, c and the two sorts cannot be confused.
    WriteTemplates({"LP_PlanarSlice_b.xml", "LP_PlanarSlice_a.xml", "LP_PlanarSlice_c.xml"},
                   {"<MCParams comment=\"2\"/>", "<MCParams comment=\"3\"/>", "<MCParams comment=\"1\"/>"});
    m_list.Fill(*op, OperationType::laserPowder, ToolpathOperation::planarSlice);
    ASSERT_EQ(Column(0), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    struct Click
    {
        int column;
        std::vector<std::wstring> names;
    };
    // Each column keeps its own direction; column 2 sorts nothing.
    for (Click const& click : {Click{0, {L"c", L"b", L"a"}}, Click{1, {L"a", L"b", L"c"}}, Click{0, {L"a", L"b", L"c"}},
                               Click{1, {L"c", L"b", L"a"}}, Click{2, {L"c", L"b", L"a"}}, Click{0, {L"c", L"b", L"a"}}})
    {
        SCOPED_TRACE(click.column);
        // Both flags are taken before the click, because a click must flip the flag of its own
        // column and leave the other alone.
        bool const nameBefore = m_list.NameSortDescending();
        bool const commentBefore = m_list.CommentSortDescending();
        ASSERT_TRUE(m_list.ClickColumnByUser(click.column));
        EXPECT_EQ(Column(0), click.names);
        EXPECT_EQ(m_list.NameSortDescending(), click.column == 0 ? !nameBefore : nameBefore);
        EXPECT_EQ(m_list.CommentSortDescending(), click.column == 1 ? !commentBefore : commentBefore);
        // Rows keep their own texts.
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            EXPECT_EQ(reinterpret_cast<StrategyListCtrl::Row const*>(m_list.GetItemData(row))->name,
                      std::wstring(m_list.GetItemText(row, 0).GetString()));
    }
    // Refilling keeps the directions the clicks left.
    m_list.Fill(*op, OperationType::laserPowder, ToolpathOperation::planarSlice);
    // Three clicks on the name column flip its flag three times, from true to false. The flag thus
    // holds the direction of the next click, not of the last: the first click sorted descending
    // while it was still true.
    EXPECT_FALSE(m_list.NameSortDescending());
}

// Each pair is compared in both orders and both directions, once as names and once as comments.
// The results must be exactly -1, 0 or 1.
TEST(StrategyListCompareTest, TextsCompareByUtf16CodeUnitAndTheParameterReverses)
{
    struct Case
    {
        std::wstring a;
        std::wstring b;
        int ascending;
    };
    // Capitals are not folded: B (0x42) comes before a (0x61). A prefix comes before the longer
    // text. With a 32-bit wchar_t, 0x1F600 is larger than 0xE000 as a number, but its first UTF-16
    // unit is 0xD83D, which is smaller.
    for (Case const& c : {Case{L"a", L"b", -1}, Case{L"B", L"a", -1}, Case{L"ab", L"abc", -1}, Case{L"x", L"x", 0},
                          Case{L"", L"a", -1},
                          // A character beyond U+FFFF is a surrogate pair, below U+E000 in UTF-16.
                          Case{std::wstring(1, static_cast<wchar_t>(0x1F600)), std::wstring(1, L'\xE000'), -1}})
    {
        SCOPED_TRACE(testing::PrintToString(c.a) + " " + testing::PrintToString(c.b));
        for (bool const comments : {false, true})
        {
            // The field not under test is equal in both rows, so a function that compared the
            // wrong one would return 0.
            StrategyListCtrl::Row const a = comments ? ListRow(L"same", c.a) : ListRow(c.a, L"same");
            StrategyListCtrl::Row const b = comments ? ListRow(L"same", c.b) : ListRow(c.b, L"same");
            auto const compare = comments ? &StrategyListCtrl::CompareComments : &StrategyListCtrl::CompareNames;
            // The functions take row addresses as LPARAM, the same form in which the list keeps
            // them as item data.
            auto const la = reinterpret_cast<LPARAM>(&a);
            auto const lb = reinterpret_cast<LPARAM>(&b);
            EXPECT_EQ(compare(la, lb, FALSE), c.ascending);
            EXPECT_EQ(compare(lb, la, FALSE), -c.ascending);
            EXPECT_EQ(compare(la, lb, TRUE), -c.ascending);
        }
    }
}
