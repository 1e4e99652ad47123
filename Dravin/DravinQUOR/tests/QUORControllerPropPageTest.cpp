/*
 * Drives the controller property page with a scripted user and checks its command previews, its
 * enable rules and the moment at which edits reach the parameters. A fixture holds one bead and
 * one controller object with known prime and reverse values; each test adjusts them, builds the
 * page over them and queues its actions before the page runs. Two tests run the page alone and
 * cancel it, reading only what it displays. The last one places it in a sheet with a second page,
 * so that leaving the page can be told apart from Enter and OK.
 */
#include "Dravin/DravinQUOR/pages/QUORControllerPropPage.h"

#include "Baskel/Features/LeadableParams.h"
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Dravin/DravinQUOR/pages/QUORLeadsPropPage.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"
#include "platform/win/KeyState.h"

using namespace DravinQUOR;

namespace
{
class QUORControllerPageTest : public QUORSectionTest
{
protected:
    // The controller receives the address of bead, which is why bead is declared before it:
    // members are built in declaration order and destroyed in reverse.
    QUORControllerPageTest() : controller(true, &bead) {}

    void SetUp() override
    {
        QUORSectionTest::SetUp();
        controller.SetDoPrime(true);
        controller.SetDelayOnPrime(true);
        // These numbers return in the previews with six decimals: 120 and 1.5 give "S120.000000 G4
        // F1.500000".
        controller.SetPrimeRPM(120.0);
        controller.SetPrimeTime(1.5);
        controller.setPrimeRPMAtControl = false;
        controller.setPrimeTimeAtControl = false;
        controller.SetReverseRPM(30.0);
        controller.SetReverseTime(0.5);
    }

    std::wstring Preview(CWnd& page, int id) { return ControlText(page, id); }

    BeadParams bead;
    QUORControllerParams controller;
};
} // namespace

TEST_F(QUORControllerPageTest, ThePreviewFollowsTheControlsAsTheyChange)
{
    QUORControllerPropPage page(controller, bead);
    std::vector<std::wstring> lines;
    // Appends the M3 line as it stands at that point of the script, so the order of the queued
    // steps is the order of the expected list.
    auto record = [&](HWND) { lines.push_back(Preview(page, kM3Preview)); };
    user.Do(record);
    user.Press(kPrimeRPMAtControlCheck);
    user.Press(kPrimeTimeAtControlCheck);
    user.Do(record);
    user.Press(kDelayOnPrimeCheck);
    user.Do(record);
    user.Press(kPrimeCheck);
    user.Do(record);
    std::wstring caption;
    user.Do([&](HWND) { caption = ControlText(page, kM3PreviewCaption); });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    // With both at-control checks pressed the numbers give way to variable names. Without the
    // delay only G4 disappears and the F word stays; with prime off just M3 remains.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"M3 S120.000000 G4 F1.500000",
                                                L"M3 S[QUOR_M3_S] G4 F[QUOR_M3_F+QUOR_M3_XF]",
                                                L"M3 S[QUOR_M3_S] F[QUOR_M3_F+QUOR_M3_XF]", L"M3"}));
    EXPECT_EQ(caption, L"Material on (M3):");
}

TEST_F(QUORControllerPageTest, EnableRulesOfPrimeAndReverse)
{
    controller.SetDoPrime(false);
    controller.SetReverseExtruder(false);
    controller.SetDoCoast(true);
    QUORControllerPropPage page(controller, bead);
    std::wstring m3, m5;
    std::vector<bool> enabled;
    user.Do(
        [&](HWND)
        {
            m3 = Preview(page, kM3Preview);
            m5 = Preview(page, kM5Preview);
            // The order of the ids is the order of the expected flags below.
            for (int id : {kDelayOnPrimeCheck, kPrimeTime, kReverseExtruderCheck, kReverseOnCoastCheck,
                           kDelayOnReverseCheck, kReverseTime, kReverseRPM, kReverseTimeAtControlCheck,
                           kReverseRPMAtControlCheck, kCoastDistance})
                enabled.push_back(ControlEnabled(page, id));
        });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    // With prime already off when the page opens, the M3 line still carries speed and delay. The
    // bare M3 of the preview test appears after the check is pressed.
    EXPECT_EQ(m3, L"M3 S120.000000 G4 F1.500000");
    EXPECT_EQ(m5, L"M5");
    // The reverse switch itself stays enabled while everything depending on it is off, the
    // reverse-on-coast check included, although coasting is on. The coast distance follows the
    // coast setting alone.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, false, false, false, false, false, false, true}));
}

TEST_F(QUORControllerPageTest, LeavingThePageAndCancellingChangesNoParameterWhileEnterAndOKStore)
{
    struct Case
    {
        char const* name;
        bool enter;
        int closing;
        double rpm;
    };
    for (Case c : {Case{"leave and cancel", false, IDCANCEL, 120.0}, Case{"enter, then cancel", true, IDCANCEL, 200.0},
                   Case{"ok", false, IDOK, 200.0}})
    {
        SCOPED_TRACE(c.name);
        // The cases share one controller object, so each starts by undoing what the one before may
        // have stored.
        controller.SetPrimeRPM(120.0);
        controller.SetDoCoast(true);
        ASSERT_TRUE(controller.SetCoastDistance(2.0));
        QUORControllerPropPage page(controller, bead);
        LeadableParams leads(true);
        LeadOutZRampableParams ramp(true);
        InitialLeadOutableParams initial(true);
        LeadOutDirectionableParams direction(true);
        QUORLeadsPropPage other(leads, ramp, initial, direction);
        // Declared after both pages, so it is destroyed before them: a property sheet keeps
        // pointers to its pages and doesn't own them.
        CMFCPropertySheet sheet(L"Large-format sheet");
        sheet.AddPage(&page);
        sheet.AddPage(&other);
        user.Type(kPrimeRPM, L"200");
        user.Type(kCoastDistance, L"-1");
        // Enter is pressed before the page change, so the second case stores 200 and the later
        // Cancel doesn't take it back.
        if (c.enter)
            user.Key(VK_RETURN);
        user.Do([&](HWND) { sheet.SetActivePage(1); });
        user.Press(c.closing);
        EXPECT_EQ(sheet.DoModal(), c.closing);
        EXPECT_FALSE(user.RanDry());

        EXPECT_EQ(controller.PrimeRPM(), c.rpm);
        // The typed -1 is not taken in any of the cases, so the distance stays at 2 even where the
        // speed is stored.
        EXPECT_EQ(controller.CoastDistance(), 2.0);
    }
}
