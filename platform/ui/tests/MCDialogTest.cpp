/*
 * Drives dialogs made from template 202 through a scripted user and checks number boxes, check
 * boxes and focus notifications. Steps queued on ScriptedUser do nothing until DoModal runs them
 * in order, so expectations inside a Do step see live windows, while those after DoModal judge
 * what the run left behind. Dialog handlers append to a calls list, whose order is the evidence
 * for which notifications fired. A script has to end by pressing OK, or DoModal would not return
 * IDOK.
 */
#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/tests/TestDialog.h"
#include "platform/win/KeyState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using uistub::InspectWindow;
using uistub::ScriptedUser;

namespace
{
// A host dialog with an integer box (0 to 10), a real box (-1.5 to 2.5), a check box and a label.
class ValuesDialog : public MCDialog
{
public:
    ValuesDialog() : MCDialog(202, nullptr) {}

    MCInt count;
    MCReal factor;
    UILabel label;
    int useDefaults = BST_UNCHECKED;
    std::vector<std::string> calls;

protected:
    void DoDataExchange(CDataExchange* exchange) override
    {
        MCDialog::DoDataExchange(exchange);
        DDX_MCInt(exchange, 3001, count);
        DDX_MCReal(exchange, 3002, factor);
        DDX_Check(exchange, 3003, useDefaults);
        DDX_Control(exchange, 3004, label);
    }
    BOOL OnInitDialog() override
    {
        // Values and bounds must be set before the base call, which loads the controls from the
        // members: at the first scripted step the box already reads "4".
        count.Set(4, 0, 10);
        factor.Set(0.5, -1.5, 2.5);
        return MCDialog::OnInitDialog();
    }
    void OnCountLeft()
    {
        // The exchange covers all the controls in DoDataExchange, not just this box, so factor and
        // the check box state are read here as well.
        UpdateData(TRUE);
        calls.push_back("count left: " + std::to_string(count.GetValue()));
    }
    // Records without an exchange, so text typed in this box is still waiting for the next handler
    // that calls UpdateData(TRUE).
    void OnFactorLeft() { calls.push_back("factor left"); }
    void OnUseDefaults()
    {
        UpdateData(TRUE);
        calls.push_back("check " + std::to_string(useDefaults));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ValuesDialog, MCDialog)
ON_EN_KILLFOCUS(3001, &ValuesDialog::OnCountLeft)
ON_EN_KILLFOCUS(3002, &ValuesDialog::OnFactorLeft)
ON_BN_CLICKED(3003, &ValuesDialog::OnUseDefaults)
END_MESSAGE_MAP()

// The same template, telling which of its edit box and check box gains and loses the focus.
class FocusDialog : public MCDialog
{
public:
    FocusDialog() : MCDialog(202, nullptr) {}

    std::vector<std::string> calls;

protected:
    void OnCountGained() { calls.push_back("count gained"); }
    void OnCountLeft() { calls.push_back("count left"); }
    void OnCheckGained() { calls.push_back("check gained"); }
    void OnCheckLeft() { calls.push_back("check left"); }
    DECLARE_MESSAGE_MAP()
};

// Box 3002 has no entry, so moving the focus there shows only as the loss reported by the control
// that had it.
BEGIN_MESSAGE_MAP(FocusDialog, MCDialog)
ON_EN_SETFOCUS(3001, &FocusDialog::OnCountGained)
ON_EN_KILLFOCUS(3001, &FocusDialog::OnCountLeft)
ON_BN_SETFOCUS(3003, &FocusDialog::OnCheckGained)
ON_BN_KILLFOCUS(3003, &FocusDialog::OnCheckLeft)
END_MESSAGE_MAP()

class MCDialogTest : public testing::Test
{
protected:
    // The dialog member is constructed before SetUp runs. That works because its constructor gets
    // just the template number; the resources are needed once DoModal builds the window.
    void SetUp() override { uistub::test::UseTestResources(); }
    ScriptedUser user;
    ValuesDialog dialog;
};

std::wstring TextOf(CWnd const& control)
{
    // Reads the text from the window by its handle, so a test sees what the box shows rather than
    // what the number object holds.
    return InspectWindow(control.m_hWnd).text;
}
} // namespace

TEST_F(MCDialogTest, NumberBoxesTakeOnlyNumbersWithinTheirBounds)
{
    struct Case
    {
        std::wstring text;
        bool stored;
        int32_t count;
        std::wstring shown;
    };
    // Refused rows expect 4, the value set before each attempt. An accepted text is left as typed,
    // so " 10 " stores 10 and keeps its blanks, while 99999999999 is refused because it exceeds
    // both the bound and an int32_t.
    Case const counts[] = {
        {L"7", true, 7, L"7"},     {L" 10 ", true, 10, L" 10 "}, {L"0", true, 0, L"0"},
        {L"11", false, 4, L"4"},   {L"-1", false, 4, L"4"},      {L"3.5", false, 4, L"4"},
        {L"x", false, 4, L"4"},    {L"", false, 4, L"4"},        {L"99999999999", false, 4, L"4"},
    };
    // The step captures c by reference and runs later, inside DoModal; this holds because c refers
    // to an element of the array, which outlives that call.
    for (Case const& c : counts)
        user.Do(
            [&](HWND)
            {
                // Starting each case from 4 keeps it independent of the one before: after "0" was
                // stored, a refused "11" must still give 4.
                dialog.count.Set(4, 0, 10);
                dialog.count.SetWindowText(c.text.c_str());
                EXPECT_EQ(dialog.count.Store(), c.stored) << c.count;
                EXPECT_EQ(dialog.count.GetValue(), c.count);
                EXPECT_EQ(TextOf(dialog.count), c.shown) << "out of bounds shows the old value again";
            });
    struct RealCase
    {
        std::wstring text;
        double value;
    };
    // Both bounds are inclusive and exponents are accepted. The rows expecting 0.5 are refusals:
    // 2.6 lies just above 2.5, nan and inf are no usable values, and "1,5" shows that a comma is
    // no decimal point.
    RealCase const reals[] = {{L"2.5", 2.5}, {L"-1.5", -1.5}, {L"1e-3", 0.001}, {L"2.6", 0.5},
                              {L"nan", 0.5}, {L"inf", 0.5},   {L"1,5", 0.5},    {L"", 0.5}};
    for (RealCase const& c : reals)
        user.Do(
            [&](HWND)
            {
                dialog.factor.Set(0.5, -1.5, 2.5);
                dialog.factor.SetWindowText(c.text.c_str());
                dialog.factor.Store();
                EXPECT_EQ(dialog.factor.GetValue(), c.value);
            });
    user.Do(
        [&](HWND)
        {
            // Bounds this wide check the way back, from value to text: Load writes the short form
            // with an exponent instead of 39 digits.
            dialog.factor.Set(1e38, -1e38, 1e38);
            dialog.factor.Load();
            EXPECT_EQ(TextOf(dialog.factor), L"1e+38");
            dialog.label.SetText(L"Layers");
            EXPECT_EQ(dialog.label.GetText(), L"Layers");
        });
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The pressed OK ended the dialog, not the script running out of steps.
    EXPECT_FALSE(user.RanDry());
}

TEST_F(MCDialogTest, EditBoxesReportLosingTheFocusAndCheckBoxesToggle)
{
    user.Do([&](HWND) { EXPECT_EQ(TextOf(dialog.count), L"4") << "loaded at initialisation"; });
    // Typing into 3002 next takes the focus from 3001, which fires OnCountLeft and stores the 8;
    // the step after it can therefore read 8 without an exchange of its own.
    user.Type(3001, L"8");
    user.Type(3002, L"9");
    user.Do([&](HWND) { EXPECT_EQ(dialog.count.GetValue(), 8); });
    // Besides toggling the box, this click takes the focus from 3002 and runs the exchange in
    // OnUseDefaults, by which time the 9 has been refused and the box shows 0.5 again.
    user.Press(3003);
    user.Do(
        [&](HWND dlg)
        {
            EXPECT_EQ(dialog.factor.GetValue(), 0.5) << "9 is out of bounds";
            EXPECT_EQ(TextOf(dialog.factor), L"0.5");
            EXPECT_TRUE(InspectWindow(::GetDlgItem(dlg, 3003)).checkBox);
            EXPECT_EQ(InspectWindow(::GetDlgItem(dlg, 3003)).checked, BST_CHECKED);
            EXPECT_TRUE(InspectWindow(::GetDlgItem(dlg, 3003)).focused);
        });
    // The focus is already on the check box, so this click adds "check 0" but no second "factor
    // left".
    user.Press(3003);
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_THAT(dialog.calls, ElementsAre("count left: 8", "factor left", "check 1", "check 0"));
    EXPECT_EQ(dialog.useDefaults, BST_UNCHECKED);
}

// Setting a check clicks the box only when it is in the other state; a push button has no check to set.
TEST_F(MCDialogTest, SettingACheckClicksOnlyWhenItChangesIt)
{
    // The box starts unchecked, so the first and third steps find it as wanted and click nothing;
    // the second gives "check 1" and the fourth "check 0".
    user.SetCheck(3003, false);
    user.SetCheck(3003, true);
    user.SetCheck(3003, true);
    user.SetCheck(3003, false);
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_THAT(dialog.calls, ElementsAre("check 1", "check 0"));

    ValuesDialog again;
    // Queueing the step is accepted; the fault surfaces when DoModal reaches it and finds that OK
    // is a push button.
    user.SetCheck(IDOK, true);
    EXPECT_THROW(again.DoModal(), std::logic_error);
}

TEST_F(MCDialogTest, AnUncheckedButtonKeepsNoCheck)
{
    user.Do(
        [&](HWND dlg)
        {
            HWND ok = ::GetDlgItem(dlg, IDOK);
            ::SendMessageW(ok, BM_SETCHECK, BST_CHECKED, 0);
            // A push button ignores BM_SETCHECK, so the query still answers unchecked right after
            // the message was sent.
            EXPECT_EQ(::SendMessageW(ok, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            EXPECT_FALSE(InspectWindow(ok).checkBox);
        });
    user.Press(IDOK);
    dialog.DoModal();
}

// Buttons report the focus as edit boxes do, from the opening on (the first button takes the focus); a click on
// the button that has the focus reports nothing new.
TEST(MCDialogFocus, ButtonsAndEditBoxesReportGainingAndLosingTheFocus)
{
    uistub::test::UseTestResources();
    ScriptedUser user;
    FocusDialog dialog;
    // Opening gives "check gained". This step adds "check left" and "count gained", the next
    // "count left" and "check gained", and the click nothing. Going to 3002 adds "check left",
    // coming back to 3001 "count gained", and pressing OK "count left".
    user.Focus(3001);
    user.Focus(3003);
    user.Press(3003);
    user.Focus(3002);
    user.Focus(3001);
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_THAT(dialog.calls, ElementsAre("check gained", "check left", "count gained", "count left", "check gained",
                                          "check left", "count gained", "count left"));
}
