/*
 * Checks DravinPropSheet by working a modal sheet with a scripted user. A test first queues keys,
 * presses and callbacks on `user`, and DoModal then plays them while the sheet is open, so
 * callbacks copy what they see into locals that are checked after it returns. CountingSheet
 * derives from the sheet and opens its protected hooks to the tests. The fixture swaps in its own
 * resource module and add-in folder, and must put both settings back because they outlast the
 * test.
 */
#include "Dravin/DravinGeneric/dialogs/DravinPropSheet.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/pages/ToolPropPage.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

using uistub::ScriptedUser;

namespace
{
// String 7002 is left undefined: the last test builds a sheet on it to get an empty caption, so
// adding it here would break that test.
constexpr char kSheetTestResources[] = R"(
[strings]
7001 = Planar slice parameters
[dialog 7100]
caption = Geometry
rect = 0 0 200 100
control = 7101 edit 8 8 80 20
[dialog 7200]
caption = Tool
rect = 0 0 200 100
control = 18701 listview 8 8 180 60
control = 18703 static 8 72 180 20
)";

// A sheet as the operations derive it: counts its saving exchanges, refuses OK while `valid` is false and
// may name another help file.
class CountingSheet : public DravinPropSheet
{
public:
    using DravinPropSheet::DravinPropSheet;

    void AdoptToolPage(ToolPropPage* page)
    {
        // The sheet deletes the page it holds in m_toolPage; a page passed to AddPage alone stays
        // with its caller, as the fixture's `geometry` does.
        m_toolPage = page;
        AddPage(page);
    }
    bool AxisControl() { return EnableAxisControl(); }
    void DoDataExchange(CDataExchange* exchange) override
    {
        // Exchanges that load the controls are skipped, so `saves` counts stores and not the
        // opening of the sheet.
        if (exchange->m_bSaveAndValidate)
            ++saves;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A button click arrives with notification code 0 in the high word, hence the exact match.
        // Returning TRUE marks the command handled, so the base class never sees the OK and the
        // sheet stays open.
        if (wParam == MAKEWPARAM(IDOK, 0) && !CheckValidityOfParameters())
            return TRUE;
        return DravinPropSheet::OnCommand(wParam, lParam);
    }
    std::wstring GetHelpFilePath() override
    {
        return helpFile.empty() ? DravinPropSheet::GetHelpFilePath() : helpFile;
    }

    int saves = 0;
    bool valid = true;
    std::wstring helpFile;

protected:
    bool CheckValidityOfParameters() override { return valid; }
};

class CountedToolPage : public ToolPropPage
{
public:
    CountedToolPage(MCAMOp& op, ToolpathEngineParams& params, int& deleted_)
        : ToolPropPage(op, {}, params, 7200), deleted(deleted_)
    {
    }
    // Writes through a reference, so the counter must outlive the page.
    ~CountedToolPage() override { ++deleted; }
    int& deleted;
};

class DravinPropSheetTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // Saved before the swap, so TearDown can restore it even when the assertion below ends
        // SetUp early.
        previous = AfxGetResourceHandle();
        HINSTANCE module = uistub::LoadResourceText(kSheetTestResources, L"sheet-test.rsc");
        ASSERT_NE(module, nullptr);
        AfxSetResourceHandle(module);
        std::filesystem::create_directories(m_folder / "chooks");
        hostsdk::SetAddInFolder((m_folder / "chooks").wstring());
        geometry.emplace(7100);
    }
    void TearDown() override
    {
        hostsdk::SetAddInFolder(L"");
        AfxSetResourceHandle(previous);
        BindingTest::TearDown();
    }

    HINSTANCE previous = nullptr;
    ScriptedUser user;
    std::optional<CMFCPropertyPage> geometry; // made once the test's module is in force
};

TEST_F(DravinPropSheetTest, EnterStoresTheSheetAndNeitherKeyClosesIt)
{
    CountingSheet sheet(7001);
    sheet.AddPage(&*geometry);
    // Starts at a count no run can produce, so a callback that never ran would show.
    int savesAfterKeys = -1;
    user.Focus(7101);
    user.Key(VK_RETURN);
    user.Key(VK_ESCAPE);
    // Read before OK, whose own exchange could add to the count.
    user.Do([&](HWND) { savesAfterKeys = sheet.saves; });
    user.Press(IDOK);

    EXPECT_EQ(sheet.DoModal(), IDOK);

    EXPECT_EQ(savesAfterKeys, 1);
    EXPECT_EQ(sheet.Caption(), L"Planar slice parameters");
    EXPECT_EQ(sheet.GetLook(), CMFCPropertySheet::PropSheetLook_Tree);
    EXPECT_EQ(sheet.NavigationWidth(), 300);
    EXPECT_STREQ(sheet.GetRuntimeClass()->m_lpszClassName, "DravinPropSheet");
    EXPECT_EQ(DravinPropSheet::_GetBaseClass(), RUNTIME_CLASS(CMFCPropertySheet));
}

TEST_F(DravinPropSheetTest, AClickOnTheTreeExpandsEveryTopLevelItemOnly)
{
    CountingSheet sheet(7001);
    CMFCPropertySheetCategoryInfo* passes = sheet.AddTreeCategory(L"Passes");
    CMFCPropertySheetCategoryInfo* inner = sheet.AddTreeCategory(L"Inner", passes);
    CMFCPropertySheetCategoryInfo* rafts = sheet.AddTreeCategory(L"Rafts");
    CMFCPropertyPage second{7100}, third{7100};
    sheet.AddPageToTree(inner, &*geometry);
    sheet.AddPageToTree(rafts, &second);
    // Added without a category, so this page sits at the top level of the tree beside the two
    // categories.
    sheet.AddPage(&third);
    std::vector<bool> atStart, afterClick;
    auto states = [&](std::vector<bool>& into)
    {
        CTreeCtrl* tree = sheet.GetNavigationTree();
        for (CMFCPropertySheetCategoryInfo* c : {passes, rafts, inner})
            into.push_back(tree->GetItemState(c->item, TVIS_EXPANDED) != 0);
    };
    user.Do([&](HWND) { states(atStart); });
    // Collapsing both first means that an expansion seen later comes from the click.
    user.Do(
        [&](HWND)
        {
            for (CMFCPropertySheetCategoryInfo* c : {passes, rafts})
                sheet.GetNavigationTree()->Expand(c->item, TVE_COLLAPSE);
        });
    user.ClickTree();
    user.Do([&](HWND) { states(afterClick); });
    user.Press(IDCANCEL);

    EXPECT_EQ(sheet.DoModal(), IDCANCEL);

    // The order is passes, rafts, inner: the two top-level categories are open and the nested one
    // stays shut.
    EXPECT_EQ(atStart, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(afterClick, (std::vector<bool>{true, true, false}));
}

TEST_F(DravinPropSheetTest, OkWaitsForValidParameters)
{
    CountingSheet sheet(7001);
    sheet.AddPage(&*geometry);
    sheet.valid = false;
    bool openAfterOk = false;
    // This OK meets `valid` false and is refused; a later step turns the flag on, so the second OK
    // closes the sheet.
    user.Press(IDOK);
    user.Do([&](HWND dialog) { openAfterOk = IsWindow(dialog); });
    user.Do([&](HWND) { sheet.valid = true; });
    user.Press(IDOK);

    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(openAfterOk);
}

TEST_F(DravinPropSheetTest, HelpOpensTheFamilyHelpFileUnlessADerivedSheetNamesAnother)
{
    // The empty name makes the sheet fall back to the base class's path; the second name is
    // returned as it stands.
    for (std::wstring other : {std::wstring(), std::wstring(L"/help/other.chm")})
    {
        CountingSheet sheet(7001);
        sheet.AddPage(&*geometry);
        sheet.helpFile = other;
        user.Press(ID_HELP);
        user.Press(IDCANCEL);
        sheet.DoModal();
        auto const calls = winstub::HelpCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].html);
        EXPECT_EQ(calls[0].caller, nullptr);
        EXPECT_EQ(calls[0].command, HH_DISPLAY_TOPIC);
        EXPECT_EQ(calls[0].file, other.empty() ? std::wstring(chook_prefix) +
                                                     L"Orvex/Orvex_LaserPowder_Mastercam.chm"
                                               : other);
        // Without this the second round would find two calls recorded.
        winstub::ClearHelpCalls();
    }
}

TEST_F(DravinPropSheetTest, TheMarkerFileSwitchesAxisControlOff)
{
    CountingSheet sheet(7001);
    EXPECT_TRUE(sheet.AxisControl());
    std::filesystem::create_directories(m_folder / "chooks" / "Orvex");
    // The unnamed stream is destroyed at the end of the statement, so the empty file is closed and
    // on disk before the next query.
    std::ofstream(m_folder / "chooks" / "Orvex" / "3Axis.Orvex") << "";
    // The same sheet now answers differently, so the marker is looked up on the call and not
    // remembered from the earlier one.
    EXPECT_FALSE(sheet.AxisControl());
}

TEST_F(DravinPropSheetTest, TheSheetOwnsItsToolPageAndAMissingCaptionIsEmpty)
{
    int deleted = 0;
    MCAMOp::OperationInfo info;
    info.ownerName = L"DravinTest";
    info.regenEntry = L"Regen";
    info.process = 1;
    info.strategy = 1;
    TestEngineParams params;
    MCAMOp op(info, params);
    {
        // The inner scope ends the sheet's life before the final count. Closing the dialog leaves
        // the page alive; the sheet's destructor deletes it.
        CountingSheet sheet(7002);
        sheet.AdoptToolPage(new CountedToolPage(op, params, deleted));
        EXPECT_EQ(sheet.Caption(), L"");
        user.Press(IDOK);
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}
} // namespace
