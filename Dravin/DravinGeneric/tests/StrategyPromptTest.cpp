/*
 * Drives the modal strategy prompt with scripted user steps and checks which template name it
 * answers once closed. Each test writes entries into the template archive, builds the prompt for
 * one operation type and toolpath kind, and queues steps that run while DoModal blocks, so they
 * have to be queued before that call. The prefix of an entry name, such as LP_PlanarSlice_, ties
 * it to a type and kind, and the prompt shows what is left without prefix and extension.
 */
#include "Dravin/DravinGeneric/library/StrategyPrompt.h"

#include "Dravin/DravinGeneric/tests/LibraryTestSupport.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class StrategyPromptTest : public TemplateLibraryFixture
{
protected:
    static std::wstring PromptText(HWND dialog, int id) { return uistub::InspectWindow(::GetDlgItem(dialog, id)).text; }
};
} // namespace

TEST_F(StrategyPromptTest, NamingModeAnswersTheTypedNameUntilARowIsChosen)
{
    auto op = NewOp();
    WriteTemplates({"LP_PlanarSlice_A.xml", "LP_PlanarSlice_B.xml"});
    struct Case
    {
        bool clickRow;
        std::wstring chosen;
    };
    // Both cases type "New" over the initial "A". Without a click that text is the answer;
    // clicking row 1, the second template, overwrites it with "B".
    for (Case const& c : {Case{false, L"New"}, Case{true, L"B"}})
    {
        SCOPED_TRACE(c.clickRow);
        StrategyPrompt prompt(*op, OperationType::laserPowder, ToolpathOperation::planarSlice, false, nullptr);
        uistub::ScriptedUser user;
        user.Do([](HWND dlg) {
            EXPECT_EQ(uistub::InspectWindow(dlg).text, L"Name the strategy");
            EXPECT_EQ(PromptText(dlg, 18609), L"A");
            EXPECT_TRUE(uistub::InspectWindow(::GetDlgItem(dlg, 18609)).visible);
        });
        user.Type(18609, L"New");
        // Enter does not close the dialog.
        user.Key(VK_RETURN);
        if (c.clickRow)
            user.ClickRow(18602, 1);
        user.Do([&](HWND dlg) { EXPECT_EQ(PromptText(dlg, 18609), c.chosen); });
        user.Press(IDOK);
        EXPECT_EQ(prompt.DoModal(), IDOK);
        EXPECT_FALSE(user.RanDry());
        EXPECT_EQ(prompt.ChosenName(), c.chosen);
    }
}

TEST_F(StrategyPromptTest, PickOnlyHidesTheNameAndStartsWithTheFirstTemplate)
{
    auto op = NewOp();
    WriteTemplates({"WA_Outline_First.xml", "WA_Outline_Second.xml"});
    // The true here selects the pick-only form, which changes the caption and hides the name
    // field; the naming test above passes false.
    StrategyPrompt prompt(*op, OperationType::wireArc, ToolpathOperation::outline, true, nullptr);
    uistub::ScriptedUser user;
    user.Do([](HWND dlg) {
        EXPECT_EQ(uistub::InspectWindow(dlg).text, L"Choose a strategy");
        EXPECT_FALSE(uistub::InspectWindow(::GetDlgItem(dlg, 18609)).visible);
        EXPECT_FALSE(uistub::InspectWindow(::GetDlgItem(dlg, 18614)).visible);
    });
    // Were Escape to close the prompt, DoModal would not return IDOK.
    user.Key(VK_ESCAPE);
    user.Press(IDOK);
    EXPECT_EQ(prompt.DoModal(), IDOK);
    EXPECT_EQ(prompt.ChosenName(), L"First");
}

TEST_F(StrategyPromptTest, DeletingTheOnlyTemplateEmptiesTheListAndTheArchiveOfThatKind)
{
    auto op = NewOp();
    // Both entries read "Only" once their prefix is gone, so the deletion has to go by the full
    // entry name to spare the WA_ one.
    WriteTemplates({"LP_PlanarSlice_Only.xml", "WA_PlanarSlice_Only.xml"});
    StrategyPrompt prompt(*op, OperationType::laserPowder, ToolpathOperation::planarSlice, false, nullptr);
    uistub::ScriptedUser user;
    user.Press(3);
    user.Do([&](HWND) {
        EXPECT_EQ(dynamic_cast<CListCtrl&>(*prompt.GetDlgItem(18602)).GetItemCount(), 0);
        EXPECT_FALSE(std::filesystem::exists(Stream() / "Only.xml"));
        EXPECT_EQ(TplEntryNames(Archive()), (std::vector<std::string>{"WA_PlanarSlice_Only.xml"}));
    });
    // Cancelling does not undo the deletion.
    user.Press(IDCANCEL);
    EXPECT_EQ(prompt.DoModal(), IDCANCEL);
    EXPECT_EQ(TplEntryNames(Archive()), (std::vector<std::string>{"WA_PlanarSlice_Only.xml"}));
    // The name outlives the deleted template, so a non-empty ChosenName does not prove that the
    // template still exists.
    EXPECT_EQ(prompt.ChosenName(), L"Only");

}

TEST_F(StrategyPromptTest, WithoutTemplatesTheListIsDisabledAndNothingIsChosen)
{
    auto op = NewOp();
    // The archive is not empty: its one entry belongs to another family, so the filter by prefix
    // is what leaves the list without rows.
    WriteTemplates({"WA_PlanarSlice_Only.xml"});
    StrategyPrompt prompt(*op, OperationType::laserPowder, ToolpathOperation::planarSlice, false, nullptr);
    uistub::ScriptedUser user;
    user.Do([](HWND dlg) { EXPECT_FALSE(uistub::InspectWindow(::GetDlgItem(dlg, 18602)).enabled); });
    // OK still works with nothing to choose, and the empty name is then the only sign of it.
    user.Press(IDOK);
    EXPECT_EQ(prompt.DoModal(), IDOK);
    EXPECT_EQ(prompt.ChosenName(), L"");
}
