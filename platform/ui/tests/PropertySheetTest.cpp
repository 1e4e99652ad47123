/*
 * Runs property sheets modally under a scripted user and checks page life, notifications, the tree
 * look, pictures and number fields. The pages write to a log shared within a test, so its order
 * shows how the sheet's calls interleave across pages. Windows exist only while DoModal runs:
 * steps queued before it fill controls and read them back into locals, which the expectations
 * after it compare. The fixture makes the text resources current for the test and restores the
 * previous module afterwards.
 */
#include "platform/ui/ComboBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UIPNGImage.h"
#include "platform/ui/CString.h"
#include "platform/win/KeyState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;
using uistub::InspectWindow;
using uistub::ScriptedUser;

namespace
{
// Radio buttons 312 and 313 form one group, opened by the radiogroup entry. String 41 and picture
// 700 are absent on purpose: tests rely on looking them up in vain.
constexpr char kSheetResources[] = R"(
[strings]
40 = Operation parameters
[pictures]
500
501
[bitmaps]
600
[dialog 300]
caption = Geometry
rect = 0 0 200 120
background = 10 20 30
control = 310 edit 8 8 80 20
control = 311 edit 8 32 80 20
control = 312 radiogroup 8 56 60 20 Chains
control = 313 radio 70 56 60 20 Surfaces
control = 314 combo 8 80 120 20
control = 315 checkbox 140 8 50 20 Whole
control = 316 picture 140 32 50 50
[dialog 301]
caption = Toolpath
rect = 0 0 240 100
control = 320 edit 8 8 80 20
[dialog 302]
caption = Extra
rect = 0 0 100 100
control = 330 button 8 8 60 20 Go
)";

// Records what the sheet asks of it; `keep` refuses to let go.
class RecordingPage : public CMFCPropertyPage
{
public:
    // The page keeps a reference to the log, not a copy, so the vector must outlive the page.
    RecordingPage(UINT id, std::string name_, std::vector<std::string>& log_)
        : CMFCPropertyPage(id), name(std::move(name_)), log(log_)
    {
    }
    BOOL OnInitDialog() override
    {
        log.push_back(name + " init");
        return CMFCPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        log.push_back(name + " set active");
        return CMFCPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        log.push_back(name + " kill active");
        // The request is logged before it is refused, so a refusal still shows as "kill active"
        // but is not followed by another page's "set active".
        return keep ? FALSE : CMFCPropertyPage::OnKillActive();
    }
    // Logged for pages whose window was made; a page never shown gets neither this nor OnCancel.
    void OnOK() override { log.push_back(name + " ok"); }
    void OnCancel() override { log.push_back(name + " cancel"); }

    std::string name;
    std::vector<std::string>& log;
    bool keep = false;
};

// A page over template 300 whose controls send their notifications to its map or its OnCommand.
class GeometryPage : public RecordingPage
{
public:
    explicit GeometryPage(std::vector<std::string>& log_) : RecordingPage(300, "geometry", log_) {}

    // Sees each command before the message map does. Returning TRUE for 315 ends the handling
    // there, so OnCheck stays silent; other commands go on to the map through the base.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 315 && takeCheckCommand)
        {
            log.push_back("command 315 taken");
            return TRUE;
        }
        return RecordingPage::OnCommand(wParam, lParam);
    }
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_MCReal(exchange, 310, upper);
        DDX_MCReal(exchange, 311, lower);
        // The exchange gives the position within the group, not a control number: 0 for 312 and 1
        // for 313.
        DDX_Radio(exchange, 312, radio);
        DDX_Control(exchange, 314, combo);
        DDX_Check(exchange, 315, check);
        DDX_Control(exchange, 316, picture);
    }
    void OnSetFocusUpper() { log.push_back("set focus 310"); }
    void OnKillFocusUpper() { log.push_back("kill focus 310"); }
    void OnChangeLower() { log.push_back("change 311"); }
    // Reads the selection from the control itself, so the entry shows that the new row is already
    // in place when the notification arrives.
    void OnSelChange() { log.push_back("select " + std::to_string(combo.GetCurSel())); }
    void OnCheck() { log.push_back("check clicked"); }

    MCReal upper, lower;
    int radio = 0;
    int check = BST_UNCHECKED;
    CComboBox combo;
    UIPNGImage picture;
    bool takeCheckCommand = false;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(GeometryPage, RecordingPage)
ON_EN_SETFOCUS(310, &GeometryPage::OnSetFocusUpper)
ON_EN_KILLFOCUS(310, &GeometryPage::OnKillFocusUpper)
ON_EN_CHANGE(311, &GeometryPage::OnChangeLower)
ON_CBN_SELCHANGE(314, &GeometryPage::OnSelChange)
ON_BN_CLICKED(315, &GeometryPage::OnCheck)
END_MESSAGE_MAP()

class PropertySheetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        previous = AfxGetResourceHandle();
        // The module has to be current before a sheet runs, as the sheet caption and the page
        // templates are looked up by number in it.
        module = uistub::LoadResourceText(kSheetResources, L"sheet.rsc");
        ASSERT_NE(module, nullptr) << winstubText(uistub::LastResourceError());
        AfxSetResourceHandle(module);
    }
    void TearDown() override { AfxSetResourceHandle(previous); }
    // Narrows character by character, which suits plain ASCII; it serves just to print the
    // resource error when loading fails.
    static std::string winstubText(std::wstring const& text) { return std::string(text.begin(), text.end()); }

    HINSTANCE previous = nullptr;
    HINSTANCE module = nullptr;
    std::vector<std::string> log;
    ScriptedUser user;
};

TEST_F(PropertySheetTest, PagesAreMadeOnFirstShowAndOkAppliesOnlyThoseMade)
{
    GeometryPage geometry(log);
    RecordingPage toolpath(301, "toolpath", log);
    RecordingPage extra(302, "extra", log);
    CMFCPropertySheet sheet(40u);
    // The order of adding sets the page index that ChoosePage uses: geometry 0, toolpath 1, extra
    // 2.
    sheet.AddPage(&geometry);
    sheet.AddPage(&toolpath);
    sheet.AddPage(&extra);
    user.ChoosePage(1);
    user.ChoosePage(0);
    user.Press(IDOK);

    EXPECT_EQ(sheet.DoModal(), IDOK);

    EXPECT_EQ(sheet.Caption(), L"Operation parameters");
    // Geometry logs "init" once: on its return it is only set active again. OK first asks the
    // showing page to let go, then goes to the made pages in sheet order, and extra, never shown,
    // is missing altogether.
    EXPECT_THAT(log, ElementsAre("geometry init", "geometry set active", "geometry kill active", "toolpath init",
                                 "toolpath set active", "toolpath kill active", "geometry set active",
                                 "geometry kill active", "geometry ok", "toolpath ok"));
    EXPECT_EQ(geometry.m_hWnd, nullptr);
    EXPECT_EQ(extra.m_hWnd, nullptr);
}

TEST_F(PropertySheetTest, APageThatRefusesToGoKeepsTheSheetOpenAndShowing)
{
    GeometryPage geometry(log);
    RecordingPage toolpath(301, "toolpath", log);
    CMFCPropertySheet sheet(L"Sheet");
    sheet.AddPage(&geometry);
    sheet.AddPage(&toolpath);
    // Set before the run, so the first attempt to leave the page is refused already.
    geometry.keep = true;
    int shownAfterSwitch = -1;
    bool openAfterOk = false;
    user.ChoosePage(1);
    // The index is read in a step of its own because the sheet has to be asked while it is open,
    // after the refused switch.
    user.Do([&](HWND) { shownAfterSwitch = sheet.GetActiveIndex(); });
    user.Press(IDOK);
    user.Do([&](HWND dialog) { openAfterOk = IsWindow(dialog); });
    user.Do([&](HWND) { geometry.keep = false; });
    user.Press(IDCANCEL);

    EXPECT_EQ(sheet.DoModal(), IDCANCEL);

    EXPECT_EQ(shownAfterSwitch, 0);
    EXPECT_TRUE(openAfterOk);
    // The two "kill active" entries come from the page switch and from OK. Cancel adds none, so it
    // closes without asking the page, and toolpath never got as far as "init".
    EXPECT_THAT(log, ElementsAre("geometry init", "geometry set active", "geometry kill active",
                                 "geometry kill active", "geometry cancel"));
}

TEST_F(PropertySheetTest, AnEnterOrEscapeNobodyTakesEndsAPlainSheet)
{
    for (auto [key, result] : {std::pair{VK_RETURN, IDOK}, std::pair{VK_ESCAPE, IDCANCEL}})
    {
        // Each round has its own log, so back() tells of this key alone and not of the previous
        // round.
        std::vector<std::string> calls;
        GeometryPage geometry(calls);
        CMFCPropertySheet sheet(L"Sheet");
        sheet.AddPage(&geometry);
        // The key goes to an edit box, which makes no use of Enter or Escape, so it falls through
        // to the sheet and acts as OK or Cancel.
        user.Focus(310);
        user.Key(key);
        EXPECT_EQ(sheet.DoModal(), result);
        EXPECT_FALSE(user.RanDry());
        EXPECT_EQ(calls.back(), result == IDOK ? "geometry ok" : "geometry cancel");
    }
}

TEST_F(PropertySheetTest, PageControlsNotifyTheirPage)
{
    GeometryPage geometry(log);
    CMFCPropertySheet sheet(L"Sheet");
    sheet.AddPage(&geometry);
    std::vector<std::wstring> rows = {L"Top", L"Front", L"Tilted front"};
    std::vector<int> found;
    int radioAfterClick = -2;
    int checkAfterTakenClick = -1;
    user.Do(
        [&](HWND)
        {
            // The data is tied to the index AddString returned, giving rows 0 to 2 the values 100
            // to 102.
            for (std::size_t i = 0; i < rows.size(); ++i)
                geometry.combo.SetItemData(geometry.combo.AddString(rows[i].c_str()), 100 + i);
            // A search starts after the given row, wraps round and matches beginnings without
            // regard to case. From 0, "t" passes Front and finds row 2; from 2, "T" wraps to row
            // 0; "side" begins no row, so CB_ERR. The exact search for "front" takes row 1 and not
            // "Tilted front".
            found = {geometry.combo.FindString(-1, L"fr"), geometry.combo.FindString(0, L"t"),
                     geometry.combo.FindString(2, L"T"), geometry.combo.FindString(-1, L"side"),
                     geometry.combo.FindStringExact(-1, L"front"),
                     static_cast<int>(geometry.combo.GetItemData(2))};
        });
    // Gives the edit box the focus so that typing into 311 next takes it away, which yields the
    // pair "set focus 310" and "kill focus 310".
    user.Focus(310);
    user.Type(311, L"2.5");
    user.Choose(314, 2);
    // The map has no entry for the radio buttons, so this click leaves no trace in the log and is
    // read back by an exchange instead.
    user.Press(313);
    user.Do(
        [&](HWND)
        {
            geometry.UpdateData(TRUE);
            radioAfterClick = geometry.radio;
        });
    // Switched on by a step, not directly, because plain statements here run before the sheet
    // opens.
    user.Do([&](HWND) { geometry.takeCheckCommand = true; });
    user.Press(315);
    user.Do(
        [&](HWND)
        {
            geometry.UpdateData(TRUE);
            checkAfterTakenClick = geometry.check;
        });
    user.Press(IDCANCEL);

    EXPECT_EQ(sheet.DoModal(), IDCANCEL);

    EXPECT_THAT(found, ElementsAre(1, 2, 0, CB_ERR, 1, 102));
    EXPECT_EQ(radioAfterClick, 1);
    // The check box toggled although the page's OnCommand kept the click from its map.
    EXPECT_EQ(checkAfterTakenClick, BST_CHECKED);
    EXPECT_THAT(log, ElementsAre("geometry init", "geometry set active", "set focus 310", "kill focus 310",
                                 "change 311", "select 2", "command 315 taken", "geometry cancel"));
}

TEST_F(PropertySheetTest, TheTreeLookListsPagesUnderTheirCategoriesAndClicksReachTheSheet)
{
    // Counts tree clicks in PreTranslateMessage, before the base sees the message, which shows
    // that a click on the tree passes through the sheet first.
    struct TreeSheet : CMFCPropertySheet
    {
        using CMFCPropertySheet::CMFCPropertySheet;
        BOOL PreTranslateMessage(MSG* message) override
        {
            if (message->message == WM_LBUTTONDOWN && message->hwnd == m_wndTree.m_hWnd)
                ++treeClicks;
            return CMFCPropertySheet::PreTranslateMessage(message);
        }
        int treeClicks = 0;
    };
    GeometryPage geometry(log);
    RecordingPage toolpath(301, "toolpath", log);
    TreeSheet sheet(L"Sheet");
    // The look is chosen before any category or page is added, and 150 is the width of the
    // navigation pane.
    sheet.SetLook(CMFCPropertySheet::PropSheetLook_Tree, 150);
    CMFCPropertySheetCategoryInfo* passes = sheet.AddTreeCategory(L"Passes");
    sheet.AddPage(&geometry);
    // Puts the page below the category in the tree, yet it still counts as page 1 for ChoosePage.
    sheet.AddPageToTree(passes, &toolpath);
    std::vector<std::wstring> top, below;
    RECT pageRect{};
    std::wstring selected;
    user.ClickTree();
    user.ChoosePage(1);
    user.Do(
        [&](HWND)
        {
            CTreeCtrl* tree = sheet.GetNavigationTree();
            // Walks the top level only; pages below a category are reached through GetChildItem,
            // as in the next loop, which starts from the second top item, Passes.
            for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item))
                top.push_back(tree->GetItemText(item));
            for (HTREEITEM item = tree->GetChildItem(tree->GetNextSiblingItem(tree->GetRootItem())); item;
                 item = tree->GetNextSiblingItem(item))
                below.push_back(tree->GetItemText(item));
            selected = tree->GetItemText(tree->GetSelectedItem());
            // Taken while the page is showing, since its window is gone once DoModal returns.
            pageRect = InspectWindow(toolpath.m_hWnd).rect;
        });
    user.Press(IDCANCEL);

    EXPECT_EQ(sheet.DoModal(), IDCANCEL);

    EXPECT_THAT(top, ElementsAre(L"Geometry", L"Passes"));
    EXPECT_THAT(below, ElementsAre(L"Toolpath"));
    EXPECT_EQ(selected, L"Toolpath");
    EXPECT_EQ(sheet.treeClicks, 1);
    // The page begins to the right of the 150 wide navigation pane.
    EXPECT_EQ(pageRect.left, 166);
    EXPECT_EQ(sheet.GetNavigationTree(), nullptr);
}

TEST_F(PropertySheetTest, PicturesAndBitmapsComeOnlyFromAModuleThatListsThem)
{
    GeometryPage geometry(log);
    CMFCPropertySheet sheet(L"Sheet");
    sheet.AddPage(&geometry);
    // Loaded but not made current, so a lookup without a module does not search it.
    HINSTANCE const other = uistub::LoadResourceText("[pictures]\n700\n", L"other.rsc");
    COLORREF background = 0;
    UIBitmapButton button;
    user.Do(
        [&](HWND)
        {
            EXPECT_TRUE(geometry.picture.SetImage(500));
            EXPECT_FALSE(geometry.picture.SetImage(700));        // lies in the other module only
            EXPECT_FALSE(geometry.picture.SetImage(501, other)); // lies in this module only
            EXPECT_TRUE(button.SetBitmap(600));
            EXPECT_FALSE(button.SetBitmap(500)); // a picture, no bitmap
            CDC* context = geometry.GetDC();
            background = context->GetBkColor();
            // Gives back the context that GetDC handed out; the colour was copied beforehand, so
            // it can be compared after the sheet closes.
            geometry.ReleaseDC(context);
        });
    user.Press(IDCANCEL);

    sheet.DoModal();

    // The two failed calls left the first picture in place. They are kept as misses in the order
    // tried, whichever module was asked.
    EXPECT_EQ(geometry.picture.ImageId(), 500u);
    EXPECT_EQ(geometry.picture.ImageModule(), module);
    EXPECT_THAT(geometry.picture.Misses(), ElementsAre(700u, 501u));
    EXPECT_EQ(button.BitmapId(), 600u);
    EXPECT_THAT(button.Misses(), ElementsAre(500u));
    // The colour comes from the background line of template 300.
    EXPECT_EQ(background, RGB(10, 20, 30));
}

TEST_F(PropertySheetTest, NumberFieldsKeepTheirValueOnBadInputAndRecordIt)
{
    GeometryPage geometry(log);
    CMFCPropertySheet sheet(L"Sheet");
    sheet.AddPage(&geometry);
    std::vector<double> values;
    user.Do(
        [&](HWND)
        {
            // Init sets the value, its bounds and the options; the exchange after it brings the 5
            // into the box.
            geometry.upper.Init(5.0, 0.0, 10.0, 0xFFFF);
            geometry.UpdateData(FALSE);
        });
    // Each text gets its own exchange, so a refused one is recorded before the next is typed over
    // it.
    for (std::wstring text : {L"7.5", L"12", L"abc", L" 3 "})
    {
        user.Type(310, text);
        user.Do(
            [&](HWND)
            {
                geometry.UpdateData(TRUE);
                values.push_back(geometry.upper.GetValue());
            });
    }
    user.Press(IDCANCEL);

    sheet.DoModal();

    // 12 exceeds the bound of 10 and "abc" is no number, so 7.5 stays through both; " 3 " is
    // accepted in spite of its blanks.
    EXPECT_THAT(values, ElementsAre(7.5, 7.5, 7.5, 3.0));
    EXPECT_THAT(geometry.upper.Refused(), ElementsAre(L"12", L"abc"));
    EXPECT_EQ(geometry.upper.Options(), 0xFFFFu);
}

TEST_F(PropertySheetTest, RunTimeClassesStringsAndKeyStates)
{
    CMFCPropertySheet sheet(L"Sheet");
    EXPECT_STREQ(sheet.GetRuntimeClass()->m_lpszClassName, "CMFCPropertySheet");
    // IsKindOf follows the base classes, so a sheet is a CPropertySheet and a CWnd, but not a
    // CPropertyPage, which lies on another branch.
    EXPECT_TRUE(sheet.IsKindOf(RUNTIME_CLASS(CPropertySheet)));
    EXPECT_TRUE(sheet.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(sheet.IsKindOf(RUNTIME_CLASS(CPropertyPage)));

    CString text;
    EXPECT_TRUE(text.LoadString(40));
    EXPECT_EQ(std::wstring(text), L"Operation parameters");
    // A failed load also empties the string, so the caption loaded before does not linger as if it
    // were string 41.
    EXPECT_FALSE(text.LoadString(41));
    EXPECT_TRUE(text.IsEmpty());

    winstub::SetKeyState(VK_CONTROL, true);
    // GetKeyState marks a pressed key in the top bit of a SHORT, which makes the result negative;
    // comparing the sign leaves the other bits out of it.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    winstub::SetKeyState(VK_CONTROL, false);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}
} // namespace
