#include "Dravin/DravinQUOR/sections/LeadOutSections.h"

#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutReversableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"

using namespace DravinQUOR;

namespace
{
struct LeadOutParamsSet
{
    InitialLeadOutableParams initial{true};
    LeadOutDirectionableParams direction{true};
    LeadOutZRampableParams ramp{true};
    LeadOutReversableParams reverse{true};
};

struct LeadOutSectionsSet
{
    explicit LeadOutSectionsSet(LeadOutParamsSet& p) : initial(p.initial), direction(p.direction), ramp(p.ramp), reverse(p.reverse) {}
    InitialLeadOutablePPSection initial;
    LeadOutDirectionablePPSection direction;
    LeadOutZRampablePPSection ramp;
    LeadOutReversablePPSection reverse;
};

using LeadOutSectionsTest = QUORSectionTest;
} // namespace

TEST_F(LeadOutSectionsTest, ClearedFlagsDisableTheEditsAndTickingABoxEnablesThemThroughThePage)
{
    LeadOutParamsSet params;
    params.initial.doInitialLeadOut = false;
    params.direction.forceTangential = true;
    LeadOutSectionsSet sections(params);
    SectionHostPage page(7401, {&sections.initial, &sections.direction, &sections.ramp, &sections.reverse});
    auto clicked = [&](auto& section)
    {
        return [&]
        {
            page.UpdateData(TRUE);
            section.MapToParams();
            section.UpdateEnables();
        };
    };
    page.On(kInitialLeadOutCheck, BN_CLICKED, clicked(sections.initial));
    page.On(kZRampCheck, BN_CLICKED, clicked(sections.ramp));
    page.On(kReverseCheck, BN_CLICKED, clicked(sections.reverse));
    std::vector<bool> opened, ticked;
    std::vector<int> const edits = {kInitialLeadOutDistance, kAdjustAngle, kZRampDistance, kZRampHeight,
                                    kReverseDistance};
    user.Do([&](HWND) { for (int id : edits) opened.push_back(ControlEnabled(page, id)); });
    user.Press(kInitialLeadOutCheck);
    user.Press(kZRampCheck);
    user.Press(kReverseCheck);
    user.Do([&](HWND) { for (int id : edits) ticked.push_back(ControlEnabled(page, id)); });
    RunPage(page, IDCANCEL);

    EXPECT_EQ(opened, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(ticked, (std::vector<bool>{true, true, true, true, true}));
    EXPECT_TRUE(params.initial.doInitialLeadOut);
    EXPECT_TRUE(params.ramp.doRamp);
    EXPECT_TRUE(params.reverse.doReverse);
}

TEST_F(LeadOutSectionsTest, NegativeLengthsAreRefusedAndANegativeAngleIsStoredAsTyped)
{
    LeadOutParamsSet params;
    params.initial.doInitialLeadOut = true;
    params.initial.SetInitialLeadOutDistance(2.0);
    params.direction.forceTangential = true;
    params.ramp.doRamp = true;
    params.ramp.SetZRampDistance(3.0);
    params.ramp.SetHeight(0.5);
    params.reverse.doReverse = true;
    params.reverse.SetReverseDistance(1.5);
    LeadOutSectionsSet sections(params);
    SectionHostPage page(7401, {&sections.initial, &sections.direction, &sections.ramp, &sections.reverse});
    std::wstring units;
    user.Do([&](HWND) { units = ControlText(page, kInitialLeadOutUnits) + L" " + ControlText(page, kZRampHeightUnits); });
    for (int id : {kInitialLeadOutDistance, kZRampDistance, kZRampHeight, kReverseDistance})
        user.Type(id, L"-1");
    user.Type(kAdjustAngle, L"-35");
    RunPage(page);

    EXPECT_EQ(units, L"mm mm");
    EXPECT_EQ(params.initial.InitialLeadOutDistance(), 2.0);
    EXPECT_EQ(params.ramp.GetZRampDistance(), 3.0);
    EXPECT_EQ(params.ramp.Height(), 0.5);
    EXPECT_EQ(params.reverse.GetReverseDistance(), 1.5);
    EXPECT_EQ(params.direction.adjustAngle, -35.0);
    EXPECT_TRUE(params.direction.forceTangential);
}

TEST_F(LeadOutSectionsTest, OnlyATickedBoxForcesTheTangentialDirectionWhileAnyMarkSwitchesTheOthers)
{
    LeadOutParamsSet params;
    LeadOutSectionsSet sections(params);
    SectionHostPage page(7401, {&sections.initial, &sections.direction, &sections.ramp, &sections.reverse});
    user.Do(
        [&](HWND)
        {
            for (int id : {kInitialLeadOutCheck, kTangentialCheck, kZRampCheck, kReverseCheck})
                ::SendMessage(::GetDlgItem(page.m_hWnd, id), BM_SETCHECK, 2, 0); // indeterminate
        });
    RunPage(page);

    EXPECT_TRUE(params.initial.doInitialLeadOut);
    EXPECT_FALSE(params.direction.forceTangential);
    EXPECT_TRUE(params.ramp.doRamp);
    EXPECT_TRUE(params.reverse.doReverse);
}
