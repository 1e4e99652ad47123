/*
 * Checks when the bead and leads pages write to the parameter objects they edit. Each test scripts
 * a user first and then runs the page alone; the script plays while the page is up, so control
 * texts and stored values are recorded inside Do callbacks and compared after the page has closed.
 * Closing with IDCANCEL shows that a value was stored by an earlier Enter, click or change of
 * focus, not by OK.
 */
#include "Dravin/DravinQUOR/pages/QUORBeadPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORLeadsPropPage.h"

#include "Baskel/Features/LeadableParams.h"
#include "Baskel/Params/BeadParams.h"
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"
#include "platform/win/KeyState.h"

using namespace DravinQUOR;

namespace
{
using BeadLeadsPagesTest = QUORSectionTest;

constexpr int kBeadWidthEdit = 18605;
constexpr int kLeadInEdit = 18276;

// Declared before the page in each test, so the objects outlive the page that writes into them and
// can still be read after it has closed.
struct LeadsPageParams
{
    LeadableParams leads{true};
    LeadOutZRampableParams ramp{true};
    InitialLeadOutableParams initial{true};
    LeadOutDirectionableParams direction{true};
};
} // namespace

TEST_F(BeadLeadsPagesTest, TheHeightFieldOpensWithTheLayerHeightAndStoresTheBeadHeight)
{
    TestEngineParams engine;
    ASSERT_TRUE(engine.SetLayerHeight(2.5));
    BeadParams bead;
    // Differs from the layer height of 2.5, so the field's opening text tells which of the two it
    // came from. OK then replaces 1.8 by 2.5.
    bead.height = 1.8;
    bead.width = 6.0;
    QUORBeadPropPage page(engine, bead);
    std::wstring shown;
    UINT picture = 0;
    user.Do(
        [&](HWND)
        {
            shown = ControlText(page, kBeadHeight) + L" " + ControlText(page, kBeadWidthEdit) + L" " +
                    ControlText(page, kBeadHeightUnits);
            picture = static_cast<UIPNGImage*>(page.GetDlgItem(kPagePicture))->ImageId();
        });
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(shown, L"2.5 6 mm");
    EXPECT_EQ(picture, kBeadPicture);
    EXPECT_EQ(bead.height, 2.5);
    EXPECT_EQ(engine.LayerHeight(), 2.5);
    EXPECT_EQ(bead.width, 6.0);
}

TEST_F(BeadLeadsPagesTest, EnterCommitsTheBeadPageButAHeightOfZeroIsNotStored)
{
    TestEngineParams engine;
    ASSERT_TRUE(engine.SetLayerHeight(2.5));
    BeadParams bead;
    bead.height = 1.8;
    QUORBeadPropPage page(engine, bead);
    std::vector<double> heights;
    user.Type(kBeadHeight, L"0");
    user.Key(VK_RETURN);
    user.Do([&](HWND) { heights.push_back(bead.height); });
    user.Type(kBeadHeight, L"3.25");
    user.Key(VK_RETURN);
    user.Key(VK_ESCAPE);
    user.Do([&](HWND) { heights.push_back(bead.height); });
    user.Type(kBeadWidthEdit, L"7");
    user.Focus(kBeadHeight); // leaving the width stores it
    user.Do([&](HWND) { heights.push_back(bead.width); });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    // The three records are the height after 0 and Enter (still 1.8), the height after 3.25, Enter
    // and Escape (3.25 stays), and then the bead width, 7, stored when the focus moved.
    EXPECT_EQ(heights, (std::vector<double>{1.8, 3.25, 7.0}));
}

TEST_F(BeadLeadsPagesTest, ALeadInEnteredIsStoredAtOnceAndEscapeUndoesNothing)
{
    LeadsPageParams params;
    params.leads.SetLeadInLength(1.0);
    QUORLeadsPropPage page(params.leads, params.ramp, params.initial, params.direction);
    double afterEnter = 0.0;
    bool stillOpen = false;
    user.Type(kLeadInEdit, L"4.5");
    user.Key(VK_RETURN);
    user.Do([&](HWND) { afterEnter = params.leads.GetLeadInLength(); });
    // Pressed after the value is recorded, so the later checks show both that 4.5 survives Escape
    // and that Escape leaves the page's window open.
    user.Key(VK_ESCAPE);
    user.Do([&](HWND) { stillOpen = ::IsWindow(page.m_hWnd); });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_EQ(afterEnter, 4.5);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(params.leads.GetLeadInLength(), 4.5);
}

TEST_F(BeadLeadsPagesTest, LeadsBoxesStoreTheirSwitchAtOnceAndEnableTheirFields)
{
    LeadsPageParams params;
    params.direction.forceTangential = true;
    QUORLeadsPropPage page(params.leads, params.ramp, params.initial, params.direction);
    std::vector<bool> enabled;
    std::vector<UINT> pictures;
    auto record = [&](HWND)
    {
        for (int id : {kInitialLeadOutDistance, kZRampDistance, kZRampHeight, kAdjustAngle})
            enabled.push_back(ControlEnabled(page, id));
        pictures.push_back(static_cast<UIPNGImage*>(page.GetDlgItem(kPagePicture))->ImageId());
    };
    user.Do(record);
    user.Press(kZRampCheck);
    // The tangential flag starts set, so this press clears it and the angle field goes grey, while
    // the press before it turns the ramp on.
    user.Press(kTangentialCheck);
    user.Do(record);
    user.Type(kZRampHeight, L"0.75");
    user.Focus(kZRampDistance); // leaving a field stores the page
    user.Do(record);
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    // Three records of four fields: initial distance, ramp distance, ramp height, angle. At
    // opening just the angle is enabled; after the two presses the ramp fields are on and the
    // angle is off, and typing a height changes none of that.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true, false, true, true, false, false, true, true,
                                          false}));
    // The picture follows the last control used: the general one at opening, the direction one
    // after the tangential box, the ramp one once a ramp field has the focus.
    EXPECT_EQ(pictures, (std::vector<UINT>{kLeadsPicture, kDirectionPicture, kZRampPicture}));
    EXPECT_TRUE(params.ramp.doRamp);
    EXPECT_FALSE(params.direction.forceTangential);
    EXPECT_EQ(params.ramp.Height(), 0.75);
}
