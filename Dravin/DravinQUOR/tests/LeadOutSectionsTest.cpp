/*
 * Tests the four lead-out sections together on one host page: initial lead-out, tangential
 * direction, Z ramp and reverse. A parameter set is built first, then the sections over it, then
 * the page that holds pointers to the sections, so each outlives what refers to it. The script is
 * queued before the page runs, and the parameters are checked after it has closed. The tests cover
 * enabling, refused input, half-ticked boxes and tooltips.
 */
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

// Each section is bound to the matching object of the given set and writes its results there, so
// the set must be declared before this and outlive it.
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
    // Builds the click handler for a section. UpdateData(TRUE) has to come first: it moves the new
    // tick from the control into the section, and only then can the section store it and work out
    // which fields to enable.
    auto clicked = [&](auto& section)
    {
        return [&]
        {
            page.UpdateData(TRUE);
            section.MapToParams();
            section.UpdateEnables();
        };
    };
    // The tangential box gets no handler because the script never presses it; its flag is set from
    // the start and its angle field is enabled throughout.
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

    // In the order of edits, the angle alone is enabled at opening, as its flag is the one that is
    // set. Pressing the other three boxes then enables the remaining four fields.
    EXPECT_EQ(opened, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(ticked, (std::vector<bool>{true, true, true, true, true}));
    // The page is closed with IDCANCEL, so these flags were stored by the click handlers and not
    // by OK.
    EXPECT_TRUE(params.initial.doInitialLeadOut);
    EXPECT_TRUE(params.ramp.doRamp);
    EXPECT_TRUE(params.reverse.doReverse);
}

TEST_F(LeadOutSectionsTest, NegativeLengthsAreRefusedAndANegativeAngleIsStoredAsTyped)
{
    LeadOutParamsSet params;
    // All four switches are turned on, since a section with a cleared flag would have its field
    // disabled. The four lengths differ, so a value stored in the wrong place would show.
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
    // The typed -1 is dropped and the former lengths stay: 2, 3, 0.5 and 1.5. The angle has no
    // such lower limit, so -35 replaces the old value.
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
            // The state 2 is neither unticked (0) nor ticked (1). It is sent straight to the
            // controls because a press couldn't be relied on to reach it.
            for (int id : {kInitialLeadOutCheck, kTangentialCheck, kZRampCheck, kReverseCheck})
                ::SendMessage(::GetDlgItem(page.m_hWnd, id), BM_SETCHECK, 2, 0); // indeterminate
        });
    RunPage(page);

    // State 2 counts as on for the initial lead-out, the ramp and the reverse, but the tangential
    // flag asks for a real tick and is stored as false.
    EXPECT_TRUE(params.initial.doInitialLeadOut);
    EXPECT_FALSE(params.direction.forceTangential);
    EXPECT_TRUE(params.ramp.doRamp);
    EXPECT_TRUE(params.reverse.doReverse);
}

namespace
{
// Hands its sections no parent window, as the add-in's pages do.
class LeadOutOrphanPage : public SectionHostPage
{
public:
    using SectionHostPage::SectionHostPage;
    BOOL OnInitDialog() override
    {
        // Calls the MFC base directly and so passes over SectionHostPage's own version; the
        // sections get just the initialisation below, with a null parent.
        CMFCPropertyPage::OnInitDialog();
        for (PPSection* section : sections)
            section->OnInitDialog(&picture, nullptr);
        MapToDlg();
        return TRUE;
    }
};
} // namespace

TEST_F(LeadOutSectionsTest, TooltipsAreMadeOnlyWithAParentWindowThatCanHoldThem)
{
    struct Case
    {
        char const* name;
        bool parent;
        bool fail;
        bool made;
    };
    for (Case c : {Case{"parent", true, false, true}, Case{"no parent", false, false, false},
                   Case{"creation fails", true, true, false}})
    {
        SCOPED_TRACE(c.name);
        // A global switch, set before the page runs because the sections make their tooltips while
        // the dialog is being initialised.
        uistub::FailToolTips(c.fail);
        LeadOutParamsSet params;
        LeadOutSectionsSet sections(params);
        std::vector<PPSection*> const all = {&sections.initial, &sections.direction, &sections.ramp, &sections.reverse};
        // Both pages are built over the same sections, but only the one chosen below is run, so
        // the sections are set up once per case.
        SectionHostPage withParent(7401, all);
        LeadOutOrphanPage orphan(7401, all);
        SectionHostPage& page = c.parent ? withParent : orphan;
        std::wstring units;
        user.Do([&](HWND) { units = ControlText(page, kZRampDistanceUnits); });
        // Runs in the cases without a tooltip as well, so passing messages on must also work when
        // there is nothing to relay them to.
        user.Do(
            [&](HWND)
            {
                MSG message{};
                message.message = WM_MOUSEWHEEL;
                for (PPSection* section : all)
                    section->PreTranslateMessage(&message);
            });
        RunPage(page, IDCANCEL);
        // Switched back before the checks, because the ASSERT on the tool count can leave the test
        // early and the failure would then carry over to later tests.
        uistub::FailToolTips(false);

        // The units are there in all three cases: a section without tooltips still fills in its
        // controls.
        EXPECT_EQ(units, L"mm");
        CToolTipCtrl const& ramp = sections.ramp.Tooltip();
        EXPECT_EQ(ramp.IsCreated(), c.made);
        EXPECT_EQ(sections.initial.Tooltip().IsCreated(), c.made);
        EXPECT_EQ(sections.reverse.Tooltip().IsCreated(), c.made);
        if (!c.made)
            continue;
        EXPECT_EQ(ramp.GetMaxTipWidth(), 400);
        EXPECT_EQ(ramp.GetDelayTime(TTDT_AUTOPOP), 24464);
        EXPECT_TRUE(ramp.IsActive());
        // An ASSERT, because the lines after it read the third tool by index.
        ASSERT_EQ(ramp.GetToolCount(), 3);
        EXPECT_EQ(ramp.Tools()[2].controlId, kZRampHeight);
        EXPECT_EQ(ramp.Tools()[2].text, L"Height the lead-out ramps up to");
        EXPECT_EQ(sections.direction.Tooltip().Tools()[0].controlId, kTangentialCheck);
        EXPECT_EQ(ramp.Relayed().size(), 1u);
    }
}
