/*
 * Drives the tool list, the library import dialog and the tool page as a user would, and checks
 * what reaches the operation, the machine group and the posted warnings. Steps are queued on a
 * ScriptedUser before the window exists and run in that order once DoModal opens it, so a Do block
 * sees the state left by the steps queued ahead of it. Dialog and page work on the one operation
 * that Op makes on first use, which in turn writes tool names into the shared parameters.
 */
#include "Dravin/DravinGeneric/dialogs/AMToolListCtrl.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/dialogs/ToolImportDlg.h"
#include "Dravin/DravinGeneric/pages/ToolPropPage.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Tools.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The code that goes with process 1, which Op uses; tools under another code would not belong to
// its process.
constexpr wchar_t kProcessCode[] = L"Laser/Powder";

struct ToolRow
{
    std::wstring name;
    int32_t number;
    double diameter;
    std::wstring description;
    int32_t slot = 0; // library tools only: group tools take the group's next slot
};

// Number, name and diameter go in when the assembly is made; description and slot have to be set
// on its main tool afterwards.
std::shared_ptr<Cnc::Tool::TlAssembly> ToolAssemblyOf(ToolRow const& tool)
{
    auto assembly = hostsdk::MakeToolAssembly(tool.name, tool.diameter, kProcessCode, tool.number);
    assembly->GetMainTool()->SetDescription(tool.description);
    assembly->GetMainTool()->Definition().info.slot = tool.slot;
    return assembly;
}

class ToolPagesTest : public BindingTest
{
protected:
    // The operation goes first, so that its destructor still runs before the base fixture tears
    // down.
    void TearDown() override
    {
        m_op.reset();
        BindingTest::TearDown();
    }
    // Group tools, in the order given; answers their slots.
    std::vector<int32_t> Group(std::vector<ToolRow> const& tools)
    {
        std::vector<int32_t> slots;
        for (ToolRow const& tool : tools)
        {
            auto assembly = ToolAssemblyOf(tool);
            EXPECT_TRUE(Cnc::Tool::GetToolSystem().AddTlAssembly(assembly, 1, false, false, true, true, false));
            // Read after the add, because the group puts its own next slot in place of the one set
            // by ToolAssemblyOf.
            slots.push_back(assembly->GetSlot());
        }
        return slots;
    }
    // Writes the file and answers its path, but does not put it in use: the caller hands the path
    // to SetToolLibrary or to the simulated chooser.
    std::wstring Library(std::string const& file, std::vector<ToolRow> const& tools)
    {
        std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>> assemblies;
        for (ToolRow const& tool : tools)
            assemblies.push_back(ToolAssemblyOf(tool));
        std::wstring const path = (DataFolder() / file).wstring();
        EXPECT_TRUE(hostsdk::WriteToolLibrary(path, assemblies));
        return path;
    }
    // Made on first call, so a test can set up tools and library beforehand. After m_op.reset()
    // the next call makes a fresh operation with no imported tool.
    MCAMOp& Op()
    {
        if (!m_op)
        {
            MCAMOp::OperationInfo info;
            info.ownerName = L"DravinTest";
            info.regenEntry = L"Regen";
            info.process = 1;
            info.strategy = 1;
            m_op = std::make_unique<MCAMOp>(info, m_params);
        }
        return *m_op;
    }
    // Covers the tools held by the tool system, not those that merely lie in a library file, so an
    // import shows up here as an added name.
    std::vector<std::wstring> GroupToolNames() const
    {
        std::vector<std::wstring> names;
        for (auto const& assembly : Cnc::Tool::GetToolSystem().GetAllTlAssemblies())
            names.push_back(assembly->GetMainTool()->GetName());
        return names;
    }
    // The id is the first value of a post_warning call. The ids come in posting order and pile up
    // until the host calls are cleared.
    static std::vector<double> WarningIds()
    {
        std::vector<double> ids;
        for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"post_warning"))
            ids.push_back(call.values.at(0));
        return ids;
    }
    // For use inside a scripted step, while the dialog's window and its controls exist. The
    // reference cast throws if the control is of another class.
    static AMToolListCtrl& ListOf(CWnd& dialog)
    {
        return dynamic_cast<AMToolListCtrl&>(*dialog.GetDlgItem(ToolImportDlg::ListId));
    }
    // Texts in the order of the rows on screen, so one comparison checks both content and sorting.
    static std::vector<std::wstring> Column(AMToolListCtrl const& list, int column)
    {
        std::vector<std::wstring> texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.push_back(list.GetItemText(row, column).GetString());
        return texts;
    }
    // The page takes its tool from the operation, so a test sets the operation's slot before
    // calling this.
    std::unique_ptr<ToolPropPage> NewPage()
    {
        // Stays alive until the return, so the page is constructed while the switch is in force.
        DravinGeneric::ResourceSwitch const resources;
        return std::make_unique<ToolPropPage>(Op(), std::vector<std::shared_ptr<ControllerParams>>{}, m_params,
                                              ToolPropPage::DefaultTemplateId);
    }
    // The page alone in a sheet, closed with OK (or Cancel) after the steps.
    void RunPage(ToolPropPage& page, int close = IDOK)
    {
        // Queued behind the steps the test has already given; a step added after RunPage would
        // come too late for this sheet.
        m_user.Press(close);
        CMFCPropertySheet sheet(L"Operation");
        sheet.AddPage(&page);
        EXPECT_EQ(sheet.DoModal(), close);
        EXPECT_FALSE(m_user.RanDry());
    }
    AMToolListCtrl& PageList(ToolPropPage& page)
    {
        return dynamic_cast<AMToolListCtrl&>(*page.GetDlgItem(ToolPropPage::ListId));
    }
    std::wstring PageLabel(ToolPropPage& page)
    {
        return page.GetDlgItem(ToolPropPage::NameLabelId)->GetWindowText();
    }

    // Declared before m_op and so destroyed after it, because the operation keeps working on these
    // parameters.
    TestEngineParams m_params{OperationType::laserPowder};
    std::unique_ptr<MCAMOp> m_op;
    uistub::ScriptedUser m_user;
};
} // namespace

TEST_F(ToolPagesTest, ListFillsByToolNumberAndSelectsTheToolAtTheIndex)
{
    std::vector<AMTool> const tools = {
        AMTool(true, 7, L"Seven", 1.0, L"c7", 70),
        AMTool(true, 2, L"Two", 2.0, L"c2", 20),
        AMTool(true, 5, L"Five", 3.0, L"c5", 50),
    };
    struct Case
    {
        int index;
        int selectedRow;
        long slot;
    };
    // The index counts in the vector passed to Fill, not in the sorted rows: index 0 is Seven,
    // which ends in row 2, and index 2 is Five, in row 1. Values outside the range go to the
    // nearest end, so -4 acts as 0 and 9 as 2.
    for (Case const& c : {Case{0, 2, 70}, Case{2, 1, 50}, Case{-4, 2, 70}, Case{9, 1, 50}})
    {
        SCOPED_TRACE(c.index);
        ToolImportDlg dialog(Op(), nullptr);
        m_user.Do([&](HWND) {
            AMToolListCtrl& list = ListOf(dialog);
            list.Fill(tools, c.index);
            EXPECT_EQ(Column(list, 0), (std::vector<std::wstring>{L"2", L"5", L"7"}));
            EXPECT_EQ(Column(list, 1), (std::vector<std::wstring>{L"Two", L"Five", L"Seven"}));
            EXPECT_EQ(Column(list, 2), (std::vector<std::wstring>{L"c2", L"c5", L"c7"}));
            EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), c.selectedRow);
            EXPECT_EQ(list.GetSelectedToolSlotNumber(), c.slot);
            // The filling state must have ended by the time Fill returns.
            EXPECT_FALSE(list.IsFilling());
        });
        m_user.Press(IDCANCEL);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST_F(ToolPagesTest, ListColumnsAndSlotWithoutSelection)
{
    ToolImportDlg dialog(Op(), nullptr);
    m_user.Do([&](HWND) {
        AMToolListCtrl& list = ListOf(dialog);
        ASSERT_EQ(list.GetColumnCount(), 3);
        // The list is 440 wide.
        EXPECT_EQ(list.GetColumnWidth(0), 88);
        // The first two columns take one and two fifths of the width, 88 and 176. That leaves 176,
        // of which the last column gets 5 less.
        EXPECT_EQ(list.GetColumnWidth(1), 176);
        EXPECT_EQ(list.GetColumnWidth(2), 171);
        EXPECT_EQ(list.GetColumnHeading(0), L"Number");
        EXPECT_EQ(list.GetColumnHeading(1), L"Name");
        EXPECT_EQ(list.GetColumnHeading(2), L"Comment");
        EXPECT_EQ(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        // Empty: no slot; an empty fill keeps the rows.
        EXPECT_EQ(list.GetSelectedToolSlotNumber(), 0);
        list.Fill({AMTool(true, 1, L"Only", 1.0, L"", 4)}, 0);
        // Index -1 addresses every row of a list view, so this clears the whole selection.
        list.SetItemState(-1, 0, LVIS_SELECTED);
        EXPECT_FALSE(list.IsAnyItemSelected());
        // With a single row there is no doubt which tool is meant, so its slot is answered without
        // a selection.
        EXPECT_EQ(list.GetSelectedToolSlotNumber(), 4);
        list.Fill({}, 0);
        EXPECT_EQ(list.GetItemCount(), 1);
        list.Fill({AMTool(true, 1, L"A", 1.0, L"", 4), AMTool(true, 2, L"B", 1.0, L"", 5)}, 0);
        list.SetItemState(-1, 0, LVIS_SELECTED);
        // Two rows and no selection leave the choice open, and the answer is 0, as for an empty
        // list.
        EXPECT_EQ(list.GetSelectedToolSlotNumber(), 0);
    });
    m_user.Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(ToolPagesTest, ImportAfterSortingByNameTakesTheSelectedRow)
{
    Group({{L"Group nozzle", 1, 1.0, L""}});
    // Tool numbers 1 to 3 give the opening order Charlie, Alpha, Bravo, which differs from both
    // orders by name.
    hostsdk::SetToolLibrary(1, Library("a.tlib", {{L"Charlie", 1, 1.2, L"", 31},
                                                  {L"Alpha", 2, 1.4, L"", 32},
                                                  {L"Bravo", 3, 1.6, L"", 33}}));
    ToolImportDlg dialog(Op(), nullptr);
    m_user.Do([&](HWND dlg) {
        // The dialog shows the path of the library in use as its window text.
        EXPECT_EQ(uistub::InspectWindow(dlg).text, Op().ToolLibraryPath());
        EXPECT_EQ(Column(ListOf(dialog), 1), (std::vector<std::wstring>{L"Charlie", L"Alpha", L"Bravo"}));
    });
    // Ascending, then descending, then ascending again.
    m_user.ClickColumn(ToolImportDlg::ListId, 1);
    m_user.Do([&](HWND) {
        EXPECT_EQ(Column(ListOf(dialog), 1), (std::vector<std::wstring>{L"Alpha", L"Bravo", L"Charlie"}));
    });
    m_user.ClickColumn(ToolImportDlg::ListId, 1);
    m_user.Do([&](HWND) {
        EXPECT_EQ(Column(ListOf(dialog), 1), (std::vector<std::wstring>{L"Charlie", L"Bravo", L"Alpha"}));
    });
    m_user.ClickColumn(ToolImportDlg::ListId, 1);
    // Row 1 is Bravo now, but was Alpha in the opening order. Importing Bravo proves that the
    // selection follows the sorted rows and not the order of filling.
    m_user.ClickRow(ToolImportDlg::ListId, 1);
    m_user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_NE(Op().ImportedToolAssembly(), nullptr);
    EXPECT_EQ(Op().ImportedToolAssembly()->GetMainTool()->GetName(), L"Bravo");
    EXPECT_EQ(GroupToolNames(), (std::vector<std::wstring>{L"Group nozzle", L"Bravo"}));
    EXPECT_TRUE(WarningIds().empty());
}

TEST_F(ToolPagesTest, ImportOutcomes)
{
    struct Case
    {
        wchar_t const* what;
        std::vector<ToolRow> library;
        int row;          // -1: none clicked
        bool clearSelect; // the list's selection is cleared before OK
        INT_PTR result;
        std::vector<std::wstring> group;
        std::vector<double> warnings;
    };
    // The group holds number 9, "Held", 2.0. A library tool that differs by 1e-9 in diameter
    // counts as the same one and brings warning 269, with the dialog still ending in IDOK; number
    // 8 makes it a different tool, and the name then appears twice. A tool in slot 0 cannot be
    // imported, since 0 is also the list's answer for no selection.
    std::vector<Case> const cases = {
        {L"one row, none selected: its tool", {{L"Single", 4, 1.5, L"", 40}}, -1, true, IDOK,
         {L"Held", L"Single"}, {}},
        {L"two rows, none selected: cancelled", {{L"A", 4, 1.5, L"", 40}, {L"B", 5, 1.5, L"", 41}}, -1, true,
         IDCANCEL, {L"Held"}, {}},
        {L"a slot 0 tool: cancelled", {{L"Slotless", 4, 1.5, L"", 0}}, 0, false, IDCANCEL, {L"Held"}, {}},
        {L"the group has it: warning, nothing added", {{L"Held", 9, 2.0 + 1e-9, L"", 40}}, 0, false, IDOK,
         {L"Held"}, {269}},
        {L"same name, other number: added", {{L"Held", 8, 2.0, L"", 40}}, 0, false, IDOK, {L"Held", L"Held"}, {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Tools, logged calls and operation are renewed for each case; a leftover operation would
        // still hold the assembly imported before.
        hostsdk::ResetTools();
        hostsdk::ClearHostCalls();
        m_op.reset();
        Group({{L"Held", 9, 2.0, L""}});
        hostsdk::SetToolLibrary(1, Library("lib.tlib", c.library));
        ToolImportDlg dialog(Op(), nullptr);
        if (c.row >= 0)
            m_user.ClickRow(ToolImportDlg::ListId, c.row);
        // Runs after a possible row click and before OK, so the dialog has to decide with nothing
        // selected.
        if (c.clearSelect)
            m_user.Do([&](HWND) { ListOf(dialog).SetItemState(-1, 0, LVIS_SELECTED); });
        // The command goes straight to the dialog, so its OK handling runs whatever state the
        // button is in.
        m_user.Do([](HWND dlg) { ::SendMessage(dlg, WM_COMMAND, IDOK, 0); });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(GroupToolNames(), c.group);
        EXPECT_EQ(WarningIds(), c.warnings);
        // Two names in the group mean that the import added one; in the other cases the operation
        // must not hold an imported assembly.
        EXPECT_EQ(Op().ImportedToolAssembly() != nullptr, c.group.size() == 2);
    }
}

TEST_F(ToolPagesTest, AnEmptyLibraryWarnsAndKeepsOkDisabledUntilAnotherLibraryIsChosen)
{
    hostsdk::SetToolLibrary(1, Library("empty.tlib", {}));
    std::wstring const full = Library("full.tlib", {{L"Fresh", 3, 1.1, L"new", 50}});
    // The chooser's answers are used in order: the first click on the library button is cancelled,
    // the second picks full.tlib.
    hostsdk::ChooseToolLibrary(std::nullopt);
    hostsdk::ChooseToolLibrary(full);
    ToolImportDlg dialog(Op(), nullptr);
    m_user.Do([&](HWND dlg) {
        // Already posted by the time the first step runs, so the warning comes from opening the
        // dialog.
        EXPECT_EQ(WarningIds(), (std::vector<double>{118}));
        EXPECT_EQ(ListOf(dialog).GetItemCount(), 0);
        EXPECT_FALSE(uistub::InspectWindow(::GetDlgItem(dlg, IDOK)).enabled);
    });
    // A cancelled chooser changes nothing.
    m_user.Press(ToolImportDlg::LibraryButtonId);
    m_user.Do([&](HWND) {
        EXPECT_EQ(ListOf(dialog).GetItemCount(), 0);
        EXPECT_EQ(ToolLibrary(nullptr, nullptr, nullptr, nullptr), (DataFolder() / "empty.tlib").wstring());
    });
    m_user.Press(ToolImportDlg::LibraryButtonId);
    m_user.Do([&](HWND dlg) {
        // The choice must reach the host's library setting, the operation and the window text
        // alike, and refill the list.
        EXPECT_EQ(ToolLibrary(nullptr, nullptr, nullptr, nullptr), full);
        EXPECT_EQ(Op().ToolLibraryPath(), full);
        EXPECT_EQ(uistub::InspectWindow(dlg).text, full);
        EXPECT_EQ(Column(ListOf(dialog), 1), (std::vector<std::wstring>{L"Fresh"}));
        EXPECT_TRUE(uistub::InspectWindow(::GetDlgItem(dlg, IDOK)).enabled);
    });
    // Stands in for OK: no button is pressed after it, yet the dialog ends in IDOK and imports the
    // row.
    m_user.DoubleClickRow(ToolImportDlg::ListId, 0);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(GroupToolNames(), (std::vector<std::wstring>{L"Fresh"}));
    std::vector<hostsdk::HostCall> const browsed = hostsdk::HostCalls(L"BrowseForToolLibraryToOpen");
    ASSERT_EQ(browsed.size(), 2u);
    // The second browse was handed the library in use at that time, still empty.tlib after the
    // cancelled first one.
    EXPECT_EQ(browsed[1].text, (DataFolder() / "empty.tlib").wstring());
}

TEST_F(ToolPagesTest, PageShowsTheOperationsToolAndWritesAChosenOneOnOk)
{
    std::vector<int32_t> const slots =
        Group({{L"Wide", 3, 2.4, L"w"}, {L"Fine", 1, 0.8, L"f"}, {L"Other", 2, 1.6, L"o"}});
    // Set before the page is made, which then has to select Wide. Its number 3 puts it in row 2,
    // although it was added first.
    Op().GetOpToolInfo().slot = slots[0];
    auto page = NewPage();
    EXPECT_EQ(Op().ToolSlot(), slots[0]);
    m_user.Do([&](HWND) {
        AMToolListCtrl& list = PageList(*page);
        EXPECT_EQ(Column(list, 1), (std::vector<std::wstring>{L"Fine", L"Other", L"Wide"}));
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
        EXPECT_EQ(PageLabel(*page), L"Wide");
        EXPECT_FALSE(page->ToolChanged());
    });
    // Sorting by comment, descending on the second click.
    m_user.ClickColumn(ToolPropPage::ListId, 2);
    m_user.ClickColumn(ToolPropPage::ListId, 2);
    m_user.Do([&](HWND) {
        EXPECT_EQ(Column(PageList(*page), 2), (std::vector<std::wstring>{L"w", L"o", L"f"}));
    });
    // With the comments sorted w, o, f, row 2 is Fine, the tool added second, hence slots[1]
    // below.
    m_user.ClickRow(ToolPropPage::ListId, 2);
    m_user.Do([&](HWND) {
        EXPECT_EQ(PageLabel(*page), L"Fine");
        // Label and parameters follow the row change while the sheet is still open.
        EXPECT_EQ(std::wstring(m_params.ToolName().GetString()), L"Fine");
        // The row change wrote the choice through at once.
        EXPECT_FALSE(page->ToolChanged());
        EXPECT_EQ(Op().GetOpToolInfo().slot, slots[1]);
    });
    RunPage(*page);
    EXPECT_EQ(ToWide(Op().GetOpToolInfo().name), L"Fine");
    EXPECT_EQ(Op().GetOpToolInfo().diameter, 0.8);
}

TEST_F(ToolPagesTest, ReselectingTheCurrentToolOrItsTwinLeavesTheToolInformationAlone)
{
    // The twin differs by 1e-9 in diameter: the same tool for the rows.
    std::vector<int32_t> const slots = Group({{L"Twin", 4, 1.5, L"first"}, {L"Twin", 4, 1.5 + 1e-9, L"second"}});
    Op().GetOpToolInfo().slot = slots[0];
    // A marker that differs from both tools' name: any rewrite of the record from a tool would
    // replace it with "Twin".
    SetText(Op().GetOpToolInfo().name, std::wstring(L"Kept record"));
    auto page = NewPage();
    m_user.Do([&](HWND) { EXPECT_EQ(PageList(*page).GetNextItem(-1, LVNI_SELECTED), 0); });
    // Moves to the twin and back; neither change may count as a new choice, so OK has nothing to
    // write.
    m_user.ClickRow(ToolPropPage::ListId, 1);
    m_user.ClickRow(ToolPropPage::ListId, 0);
    m_user.Do([&](HWND) { EXPECT_FALSE(page->ToolChanged()); });
    RunPage(*page);
    EXPECT_EQ(ToWide(Op().GetOpToolInfo().name), L"Kept record");
    EXPECT_EQ(Op().GetOpToolInfo().slot, slots[0]);
}

TEST_F(ToolPagesTest, PageImportMakesTheImportedToolCurrentAndACancelKeepsTheChoice)
{
    std::vector<int32_t> const slots = Group({{L"Held", 1, 1.0, L""}, {L"Second", 2, 1.2, L""}});
    hostsdk::SetToolLibrary(1, Library("lib.tlib", {{L"Library", 3, 1.4, L"from library", 70},
                                                    {L"Held", 1, 1.0, L"", 71}}));
    Op().GetOpToolInfo().slot = slots[0];
    auto page = NewPage();
    m_user.ClickRow(ToolPropPage::ListId, 1);
    // Cancelled import: the page's choice stays current.
    m_user.Press(ToolPropPage::LibraryButtonId);
    m_user.Press(IDCANCEL);
    m_user.Do([&](HWND) {
        ASSERT_NE(Op().ToolAssembly(), nullptr);
        EXPECT_EQ(Op().ToolAssembly()->GetMainTool()->GetName(), L"Second");
    });
    // A tool the group holds: warning 269, the choice stays.
    m_user.Press(ToolPropPage::LibraryButtonId);
    // The dialog lists by tool number: Held (1) is row 0 and Library (3) is row 1, the reverse of
    // their order in the file.
    m_user.ClickRow(ToolImportDlg::ListId, 0);
    m_user.Press(IDOK);
    m_user.Do([&](HWND) {
        EXPECT_EQ(WarningIds(), (std::vector<double>{269}));
        // The refused import must not replace the tool chosen on the page, even though the dialog
        // was left with OK.
        EXPECT_EQ(Op().ToolAssembly()->GetMainTool()->GetName(), L"Second");
        EXPECT_EQ(PageLabel(*page), L"Second");
    });
    m_user.Press(ToolPropPage::LibraryButtonId);
    m_user.ClickRow(ToolImportDlg::ListId, 1);
    m_user.Press(IDOK);
    m_user.Do([&](HWND) {
        // The page refills itself after the import and selects the new tool; its number 3 places
        // it last.
        EXPECT_EQ(Column(PageList(*page), 1), (std::vector<std::wstring>{L"Held", L"Second", L"Library"}));
        EXPECT_EQ(PageList(*page).GetNextItem(-1, LVNI_SELECTED), 2);
        EXPECT_EQ(PageLabel(*page), L"Library");
        // Unlike a row click, an import is still pending here and reaches the tool record with the
        // OK below.
        EXPECT_TRUE(page->ToolChanged());
    });
    RunPage(*page);
    EXPECT_EQ(ToWide(Op().GetOpToolInfo().name), L"Library");
    // The slot expected is that of the assembly added to the group, not the 70 it was given in the
    // library.
    EXPECT_EQ(Op().GetOpToolInfo().slot, Op().ImportedToolAssembly()->GetSlot());
    EXPECT_EQ(std::wstring(m_params.ToolName().GetString()), L"Library");
}

TEST_F(ToolPagesTest, PageWithAnEmptyGroupShowsNothingAndKeysDoNotCloseTheSheet)
{
    auto page = NewPage();
    // With the focus in the list, Return and Escape would by default trigger a dialog's OK and
    // Cancel. The step after them can inspect the page only if the sheet has stayed open.
    m_user.Focus(ToolPropPage::ListId);
    m_user.Key(VK_RETURN);
    m_user.Key(VK_ESCAPE);
    m_user.Do([&](HWND) {
        EXPECT_EQ(PageList(*page).GetItemCount(), 0);
        EXPECT_EQ(PageLabel(*page), L"");
    });
    RunPage(*page, IDCANCEL);
    EXPECT_EQ(Op().ToolAssembly(), nullptr);
}
