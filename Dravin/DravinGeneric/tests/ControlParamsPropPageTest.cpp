/*
 * Checks the travel speed field, the units label and the picture of the controller page through
 * scripted steps in a property sheet. The tests keep apart what the field holds and what the
 * controller parameters hold: steps look at the controls while the sheet is open, and the stored
 * speed is checked again once it has closed. Speed or host units are set before the page is built.
 */
#include "Dravin/DravinGeneric/pages/ControlParamsPropPage.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/tests/DialogPageTestSupport.h"
#include "platform/host/sdk/Globals.h"
#include "platform/win/KeyState.h"

#include <string>
#include <vector>

namespace
{
// Lets a test look at the page's controls.
class ControllerPage : public ControlParamsPropPage
{
public:
    using ControlParamsPropPage::ControlParamsPropPage;
    using ControlParamsPropPage::m_picture;
    using ControlParamsPropPage::m_travelSpeed;
    using ControlParamsPropPage::m_unitsLabel;
};

class ControlParamsPropPageTest : public DialogPageTest
{
protected:
    // The page writes its speed into this object on OK, so it is a member and outlives the pages
    // made in the tests.
    toolpathtest::TestController controller;
    BeadParams bead;
};
} // namespace

TEST_F(ControlParamsPropPageTest, TheSpeedTypedReachesTheParametersOnlyOnOk)
{
    controller.SetTravelSpeed(1200.0);
    ControllerPage page(kControllerPageTemplate, controller, bead);
    // Gives ChoosePage(1) somewhere to go. Leaving the first page must keep 1700 in the field and
    // 1200 in the controller.
    CMFCPropertyPage other(kOtherPageTemplate);
    std::vector<double> seen;
    UINT focusPicture = 0;
    user.Focus(ControlParamsPropPage::kTravelSpeedEdit);
    user.Do([&](HWND) { focusPicture = page.m_picture.ImageId(); });
    user.Type(ControlParamsPropPage::kTravelSpeedEdit, L"1500");
    user.Key(VK_RETURN); // kept in the field, not written, and the sheet stays open
    // The field comes first and the controller second: 1500 beside 1200 here, and 1700 beside 1200
    // after the change of page.
    user.Do([&](HWND) { seen = {page.m_travelSpeed.GetValue(), controller.TravelSpeed()}; });
    user.Type(ControlParamsPropPage::kTravelSpeedEdit, L"1700");
    user.ChoosePage(1);
    user.Do(
        [&](HWND)
        {
            seen.push_back(page.m_travelSpeed.GetValue());
            seen.push_back(controller.TravelSpeed());
        });
    EXPECT_EQ(RunPages({&page, &other}), IDOK);
    EXPECT_EQ(focusPicture, 18021u);
    EXPECT_EQ(seen, (std::vector<double>{1500.0, 1200.0, 1700.0, 1200.0}));
    EXPECT_DOUBLE_EQ(controller.TravelSpeed(), 1700.0);
}

TEST_F(ControlParamsPropPageTest, CancelKeepsTheParametersAndTheFieldRefusesNegativeSpeeds)
{
    controller.SetTravelSpeed(800.0);
    ControllerPage page(kControllerPageTemplate, controller, bead);
    user.Type(ControlParamsPropPage::kTravelSpeedEdit, L"-5");
    // Takes the focus off the field before the next text. The -5 ends up among the refused texts
    // and 900 does not, yet Cancel leaves the stored 800.
    user.Focus(ControlParamsPropPage::kUnitsLabel);
    user.Type(ControlParamsPropPage::kTravelSpeedEdit, L"900");
    user.Key(VK_ESCAPE); // swallowed by the page
    EXPECT_EQ(RunPages({&page}, IDCANCEL), IDCANCEL);
    EXPECT_DOUBLE_EQ(controller.TravelSpeed(), 800.0);
    EXPECT_EQ(page.m_travelSpeed.Refused(), (std::vector<std::wstring>{L"-5"}));
    EXPECT_DOUBLE_EQ(page.m_travelSpeed.GetLower(), 0.0);
    EXPECT_EQ(page.m_travelSpeed.Options(), 0xFFFFu);
}

TEST_F(ControlParamsPropPageTest, UnitsFollowTheHostAndTheLabelTakesThePageBackground)
{
    struct Case
    {
        bool metric;
        const wchar_t* units;
    } const cases[] = {{true, L"mm/min"}, {false, L"in/min"}};
    for (Case const& c : cases)
    {
        // Set before the page is built so that its label follows this case's units.
        hostsdk::SetMetric(c.metric);
        ControllerPage page(kControllerPageTemplate, controller, bead);
        std::wstring units;
        std::optional<COLORREF> background;
        UINT picture = 0;
        user.Do(
            [&](HWND)
            {
                units = page.m_unitsLabel.GetText();
                background = page.m_unitsLabel.BackgroundColor();
                picture = page.m_picture.ImageId();
            });
        RunPages({&page});
        EXPECT_EQ(units, c.units);
        // This is the background given to dialog 7500 in the shared templates, so both have to
        // change together. The picture 18024 is the one found without a focus step; focusing the
        // speed field gives 18021.
        EXPECT_EQ(background, RGB(210, 220, 230));
        EXPECT_EQ(picture, 18024u);
        EXPECT_EQ(page.m_picture.ImageModule(), DravinGeneric::GetChookResourceHandle());
    }
}
