/*
 * Tests the tool tip control and a text field limited to 120 characters, against the controls of a
 * dialog that is really open. Each fixture test queues its checks with user.Do and an OK press
 * after them, then calls DoModal, which runs both; before that the dialog's controls have no
 * windows. SetUp puts the resources in force first, because the dialog's template and string 101
 * come from there.
 */
#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/tests/TestDialog.h"

#include <gtest/gtest.h>

namespace
{
// The host values dialog with its first edit bound as a text field.
class TipsDialog : public MCDialog
{
public:
    TipsDialog() : MCDialog(202, nullptr) {}
    CEdit first;
    MCString comment;

protected:
    void DoDataExchange(CDataExchange* exchange) override
    {
        MCDialog::DoDataExchange(exchange);
        DDX_Control(exchange, 3001, first);
        DDX_ProcessEditString(exchange, 3002, comment);
    }
};

class ToolTipCtrlTest : public testing::Test
{
protected:
    void SetUp() override { uistub::test::UseTestResources(); }
    uistub::ScriptedUser user;
    TipsDialog dialog;
};
} // namespace

TEST_F(ToolTipCtrlTest, KeepsWhatItIsToldOnceCreated)
{
    CToolTipCtrl tips;
    user.Do(
        [&](HWND)
        {
            // Before Create the control refuses tools and ignores Activate and RelayEvent, leaving
            // nothing behind: the Relayed list further down holds one message, not two.
            EXPECT_FALSE(tips.AddTool(&dialog.first, 101u)) << "no tools before Create";
            tips.Activate(TRUE);
            MSG early{};
            tips.RelayEvent(&early);
            EXPECT_FALSE(tips.IsActive());
            EXPECT_TRUE(tips.Relayed().empty());

            ASSERT_TRUE(tips.Create(&dialog));
            EXPECT_FALSE(tips.Create(&dialog)) << "made once";
            EXPECT_EQ(tips.Owner(), &dialog);
            // The setter returns the former width, and -1 stands for one not yet set; delay times
            // are kept for each kind, so TTDT_INITIAL still gives -1.
            EXPECT_EQ(tips.SetMaxTipWidth(400), -1);
            EXPECT_EQ(tips.GetMaxTipWidth(), 400);
            tips.SetDelayTime(TTDT_AUTOPOP, 24464);
            EXPECT_EQ(tips.GetDelayTime(TTDT_AUTOPOP), 24464);
            EXPECT_EQ(tips.GetDelayTime(TTDT_INITIAL), -1);

            EXPECT_TRUE(tips.AddTool(&dialog.first, 101u));
            EXPECT_TRUE(tips.AddTool(&dialog.comment, 999u)) << "a missing string gives an empty tip";
            // A second tool on the same control is added, not merged, so the count becomes 3. Text
            // given directly has textId 0.
            EXPECT_TRUE(tips.AddTool(&dialog.first, L"typed"));
            CEdit unbound;
            EXPECT_FALSE(tips.AddTool(&unbound, 101u));
            EXPECT_FALSE(tips.AddTool(nullptr, 101u));
            ASSERT_EQ(tips.GetToolCount(), 3);
            EXPECT_EQ(tips.Tools()[0].controlId, 3001);
            EXPECT_EQ(tips.Tools()[0].textId, 101u);
            EXPECT_EQ(tips.Tools()[0].text, L"&About the test...");
            EXPECT_EQ(tips.Tools()[1].controlId, 3002);
            EXPECT_EQ(tips.Tools()[1].text, L"");
            EXPECT_EQ(tips.Tools()[2].textId, 0u);
            EXPECT_EQ(tips.Tools()[2].text, L"typed");

            tips.Activate(TRUE);
            EXPECT_TRUE(tips.IsActive());
            MSG key{};
            key.hwnd = dialog.first.m_hWnd;
            key.message = WM_KEYDOWN;
            tips.RelayEvent(&key);
            ASSERT_EQ(tips.Relayed().size(), 1u);
            EXPECT_EQ(tips.Relayed()[0].message, static_cast<UINT>(WM_KEYDOWN));
            EXPECT_EQ(tips.Relayed()[0].hwnd, dialog.first.m_hWnd);
        });
    user.Press(IDOK);
    dialog.DoModal();
}

TEST(ToolTipFaultTest, CreateFailsUnderTheFaultUntilTheScriptEnds)
{
    CToolTipCtrl tips;
    uistub::FailToolTips(true);
    EXPECT_FALSE(tips.Create(nullptr));
    EXPECT_FALSE(tips.IsCreated());
    uistub::FailToolTips(false);
    EXPECT_TRUE(tips.Create(nullptr));

    CToolTipCtrl other;
    {
        // Its end clears the fault set inside the block, so a fault left on does not reach the
        // next test.
        uistub::ScriptedUser scripted;
        uistub::FailToolTips(true);
    }
    EXPECT_TRUE(other.Create(nullptr)) << "the scripted user clears the fault";
}

TEST_F(ToolTipCtrlTest, TextFieldHoldsAtMostOneHundredTwentyCharacters)
{
    struct Case
    {
        std::wstring typed;
        bool whole;
        std::wstring kept;
    };
    std::wstring const full(120, L'x');
    Case const cases[] = {
        {L"first layer slow", true, L"first layer slow"},
        {L"", true, L""},
        {full, true, full},
        {full + L"yz", false, full},
    };
    user.Do(
        [&](HWND)
        {
            for (Case const& c : cases)
            {
                // Store reads the window's text into the value. For full + L"yz", 122 characters,
                // it returns false and cuts both the value and the window's text to 120.
                dialog.comment.SetWindowText(c.typed.c_str());
                EXPECT_EQ(dialog.comment.Store(), c.whole) << c.typed.size();
                EXPECT_EQ(dialog.comment.GetValue(), c.kept);
                EXPECT_EQ(dialog.comment.GetWindowText(), c.whole ? c.typed : c.kept);
            }
            dialog.comment.Set(full + L"more");
            EXPECT_EQ(dialog.comment.GetValue(), full) << "cut when set as well";
            dialog.comment.Set(L"loaded");
            // Set changes the value; UpdateData(FALSE) carries it to the window through
            // DoDataExchange.
            dialog.UpdateData(FALSE);
            EXPECT_EQ(dialog.comment.GetWindowText(), L"loaded");
        });
    user.Press(IDOK);
    dialog.DoModal();
}
