/*
 * Opens the uniform rotary pages for geometry, passes and toolpath under scripted input and checks
 * which values are stored or refused, which controls are enabled and which picture is shown. Steps
 * queued on `user` run once RunOnePage opens the page, and copy what they see into locals that are
 * compared after it closes. The pages write into the fixture's parameters, which last for the
 * whole test, so tests that loop over cases set the values they depend on again each time.
 */
#include "Dravin/DravinGeneric/pages/UniformRotaryPropPages.h"

#include "Dravin/DravinGeneric/tests/OperationPageTestSupport.h"
#include "platform/host/sdk/Messages.h"

#include <gtest/gtest.h>

using uistub::InspectWindow;

namespace
{
class UniformRotaryPagesTest : public OperationPageTest
{
protected:
    void SetUp() override
    {
        OperationPageTest::SetUp();
        params.m_usePartAxisLimits = false;
        params.SetMaxAxisLimit(30.0);
        params.SetMinAxisLimit(10.0);
        params.SetSurfaceTolerance(0.05);
        params.SetInnerRadius(5.0);
        params.SetOuterRadius(40.0);
    }
    PageRotaryParams params;
};

class OpenRotaryGeometryPage : public UniformRotaryGeometryPropPage
{
public:
    using UniformRotaryGeometryPropPage::UniformRotaryGeometryPropPage;
    // Runs the OK handler in the middle of a script; the sheet stays open, so a test can still
    // close it with IDCANCEL.
    void ApplyOk() { OnOK(); }
    UIPNGImage& Picture() { return m_picture; }
};

class OpenRotaryPassesPage : public UniformRotaryPassesPropPage
{
public:
    using UniformRotaryPassesPropPage::UniformRotaryPassesPropPage;
    UIPNGImage& Picture() { return m_picture; }
};

class OpenRotaryToolpathPage : public UniformRotaryToolpathPropPage
{
public:
    using UniformRotaryToolpathPropPage::UniformRotaryToolpathPropPage;
    // Counts the call and then maps as usual; being virtual, it also catches calls made inside the
    // base's OK handler.
    void MapToParam() override
    {
        ++mappings;
        UniformRotaryToolpathPropPage::MapToParam();
    }
    void ApplyOk() { OnOK(); }
    UIPNGImage& Picture() { return m_picture; }
    int mappings = 0;
};
} // namespace

TEST_F(UniformRotaryPagesTest, OpeningAndClosingTheGeometryPageKeepsWhatIsStored)
{
    params.m_usePartOuterRadius = false;
    MCAMOp op(SlicePageOperation(5), params);
    UniformRotaryGeometryPropPage notUsingPart(nullptr, kRotaryGeometryTemplate, op, params);
    // Nothing is typed, so this is a round trip: the values are shown in the fields on opening,
    // committed on closing, and must come out exactly as they went in.
    RunOnePage(notUsingPart);
    EXPECT_EQ(params.InnerRadius(), 5.0);
    EXPECT_EQ(params.OuterRadius(), 40.0);
    EXPECT_EQ(params.MaxAxisLimit(), 30.0);
    EXPECT_EQ(params.MinAxisLimit(), 10.0);
    EXPECT_EQ(params.SurfaceTolerance(), 0.05);
    EXPECT_FALSE(params.UsePartOuterRadius());
}

TEST_F(UniformRotaryPagesTest, InconsistentRadiiAreNotStoredAndLeavingThePageIsRefused)
{
    // In the second case outer 50 is stored and inner 60 is then refused, so 5 and 50 remain.
    // Equal radii pass. In the last case the part's outer radius is in use, so inner 60 is
    // accepted although the stored outer radius is only 40.
    struct Case
    {
        bool usePartRadius;
        const wchar_t* inner;
        const wchar_t* outer; // null: not typed (the field is disabled)
        BOOL leaves;
        double storedInner, storedOuter;
    };
    // Inner 0 is stored before the page opens (the field refuses it).
    Case const cases[] = {
        {false, nullptr, nullptr, FALSE, 0.0, 40.0},
        // The outer radius is stored on leaving its field, while the inner is still 5.
        {false, L"60", L"50", FALSE, 5.0, 50.0},
        {false, L"10", L"50", TRUE, 10.0, 50.0},
        {false, L"50", L"50", TRUE, 50.0, 50.0},
        {true, L"60", nullptr, TRUE, 60.0, 40.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.inner << (c.usePartRadius ? " part" : ""));
        params.SetInnerRadius(c.inner ? 5.0 : 0.0);
        params.SetOuterRadius(40.0);
        params.m_usePartOuterRadius = c.usePartRadius;
        MCAMOp op(SlicePageOperation(5), params);
        OpenRotaryGeometryPage page(nullptr, kRotaryGeometryTemplate, op, params);
        // Drops the calls recorded so far, so that only this case's warnings are counted.
        hostsdk::ClearHostCalls();
        // Typed before the inner radius, so that 50 is stored before an inner 60 can conflict with
        // it.
        if (c.outer)
            user.Type(18322, c.outer);
        if (c.inner)
            user.Type(18323, c.inner);
        user.Focus(18415);
        // Neither TRUE nor FALSE, so the comparison fails if the step below does not run.
        BOOL leaves = -1;
        bool warningShown = false;
        std::vector<hostsdk::HostCall> warnings;
        user.Do(
            [&](HWND)
            {
                // Asks the page directly whether it may be left. The warnings are copied before
                // ApplyOk, so that none raised by the OK handler are counted; ApplyOk then gives
                // refused radii one more chance to be stored, which they must not take.
                leaves = page.OnKillActive();
                warnings = hostsdk::HostCalls(L"post_warning");
                warningShown = VisibleOf(page, 18324);
                page.ApplyOk();
            });
        RunOnePage(page, IDCANCEL);
        EXPECT_EQ(leaves, c.leaves);
        ASSERT_EQ(warnings.size(), c.leaves ? 0u : 1u);
        if (!c.leaves)
        {
            EXPECT_EQ(warnings[0].values.at(0), 212.0);
        }
        EXPECT_EQ(warningShown, !c.leaves);
        EXPECT_EQ(params.InnerRadius(), c.storedInner);
        EXPECT_EQ(params.OuterRadius(), c.storedOuter);
    }
}

TEST_F(UniformRotaryPagesTest, EqualAxialLimitsAreMarkedAndAcceptedAndCrossedOnesRefused)
{
    struct Case
    {
        const wchar_t* upper;
        const wchar_t* lower;
        BOOL leaves;
        bool marked;
        double storedUpper, storedLower;
    };
    // The upper limit is typed first, so 5 against the old lower 10 is crossed for a moment; the
    // final pair decides, and 5 with 5 passes with the mark shown. With upper 4 and lower 5
    // neither is stored, and 30 and 10 remain.
    Case const cases[] = {
        {L"5", L"5", TRUE, true, 5.0, 5.0},
        {L"4", L"5", FALSE, true, 30.0, 10.0},
        {L"50", L"5", TRUE, false, 50.0, 5.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.upper);
        params.SetMaxAxisLimit(30.0);
        params.SetMinAxisLimit(10.0);
        // With the part's outer radius in use, the stored outer radius cannot be the reason for a
        // refusal.
        params.m_usePartOuterRadius = true;
        MCAMOp op(SlicePageOperation(5), params);
        UniformRotaryGeometryPropPage page(nullptr, kRotaryGeometryTemplate, op, params);
        user.Type(18343, c.upper);
        user.Type(18344, c.lower);
        user.Focus(18415);
        BOOL leaves = -1;
        bool marked = false;
        user.Do(
            [&](HWND)
            {
                leaves = page.OnKillActive();
                marked = VisibleOf(page, 18345);
            });
        RunOnePage(page, IDCANCEL);
        EXPECT_EQ(leaves, c.leaves);
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(params.MaxAxisLimit(), c.storedUpper);
        EXPECT_EQ(params.MinAxisLimit(), c.storedLower);
    }
}

TEST_F(UniformRotaryPagesTest, UsingThePartsOuterRadiusDisablesTheOuterRadiusField)
{
    params.m_usePartOuterRadius = false;
    MCAMOp op(SlicePageOperation(5), params);
    OpenRotaryGeometryPage page(nullptr, kRotaryGeometryTemplate, op, params);
    std::vector<std::pair<bool, UINT>> seen;
    // Queues a step that notes the outer radius field's state and the picture at that point of the
    // script.
    auto look = [&] { user.Do([&](HWND) { seen.emplace_back(EnabledOf(page, 18322), page.Picture().ImageId()); }); };
    look();
    user.Press(18056);
    look();
    user.Press(18056);
    look();
    // A third press leaves the option on, the opposite of its starting state, so the value found
    // after closing must come from the page.
    user.Press(18056);
    RunOnePage(page);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, UINT>>{{true, 18152}, {false, 18151}, {true, 18152}}));
    EXPECT_TRUE(params.UsePartOuterRadius());
    EXPECT_TRUE(page.Picture().Misses().empty());
}

TEST_F(UniformRotaryPagesTest, ThePassKindsSetTheStrategyButtonsTheFieldsAndThePicture)
{
    struct Case
    {
        bool fill, surface;
        UINT picture;
        bool strategyButtons;
        bool fillFields, surfaceFields;
    };
    // The strategy can be chosen only for surface without fill. With fill on, the stored 0 becomes
    // 1, both on the page and in the parameters.
    Case const cases[] = {
        {true, true, 18239, false, true, true},
        {true, false, 18241, false, true, false},
        {false, true, 18240, true, false, true},
        {false, false, 18024, false, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fill << c.surface);
        params.fill.SetDoToolpath(c.fill);
        params.surface.SetDoToolpath(c.surface);
        params.m_surfaceStrategy = 0;
        OpenRotaryPassesPage page(kRotaryPassesTemplate, params);
        UINT picture = 0;
        bool buttons = true, fillFields = true, surfaceFields = true;
        int strategy = -1;
        user.Do(
            [&](HWND)
            {
                picture = page.Picture().ImageId();
                // Joined by "or", so false means that both buttons are disabled; the fields below
                // use "and", so true means that both are enabled.
                buttons = EnabledOf(page, 18478) || EnabledOf(page, 18039);
                fillFields = EnabledOf(page, 18431) && EnabledOf(page, 18432);
                surfaceFields = EnabledOf(page, 18261) && EnabledOf(page, 18275);
                strategy = CheckOf(page, 18039) == BST_CHECKED ? 1 : 0;
            });
        RunOnePage(page);
        EXPECT_EQ(picture, c.picture);
        EXPECT_EQ(buttons, c.strategyButtons);
        EXPECT_EQ(fillFields, c.fillFields);
        EXPECT_EQ(surfaceFields, c.surfaceFields);
        EXPECT_EQ(strategy, c.fill ? 1 : 0);
        EXPECT_EQ(params.m_surfaceStrategy, c.fill ? 1 : 0);
    }
}

TEST_F(UniformRotaryPagesTest, TurningFillOnForcesTheSecondStrategy)
{
    // Surface alone is the combination in which the strategy buttons are enabled, so the press on
    // 18159 has to disable them as well as move the strategy from 0 to 1.
    params.fill.SetDoToolpath(false);
    params.surface.SetDoToolpath(true);
    params.m_surfaceStrategy = 0;
    OpenRotaryPassesPage page(kRotaryPassesTemplate, params);
    bool buttons = true;
    int strategy = -1;
    user.Press(18159);
    user.Do(
        [&](HWND)
        {
            buttons = EnabledOf(page, 18478) || EnabledOf(page, 18039);
            strategy = CheckOf(page, 18039) == BST_CHECKED ? 1 : 0;
        });
    RunOnePage(page);
    EXPECT_FALSE(buttons);
    EXPECT_EQ(strategy, 1);
    EXPECT_EQ(params.m_surfaceStrategy, 1);
    EXPECT_TRUE(params.fill.DoToolpath());
}

TEST_F(UniformRotaryPagesTest, ThePassSettingsReachBothSetsAndTheSettersKeepTheirGuards)
{
    params.fill.SetDoToolpath(true);
    params.surface.SetDoToolpath(true);
    // The two sets get different lead-ins: the typed 0 is refused, and finding 3 and 4 again shows
    // that neither was copied over the other.
    params.surface.SetLeadInLength(3.0);
    params.fill.SetLeadInLength(4.0);
    params.surface.SetLeadOutLength(3.0);
    params.fill.SetOverlapPercent(50.0, false);
    params.fill.SetMaxOverlapPercent(60.0, false);
    params.surface.SetConcentricPasses(false);
    params.surface.SetReverseDirection(false);
    params.surface.SetDoIDDeposition(false);
    OpenRotaryPassesPage page(kRotaryPassesTemplate, params);
    user.Type(18276, L"0");
    user.Type(18277, L"2.5");
    user.Type(18431, L"40");
    // A maximum of 20 is below the overlap of 40, yet neither value is adjusted to the other.
    user.Type(18432, L"20");
    user.Type(18261, L"-1");
    user.Press(18719);
    user.Press(18462);
    user.Press(18697);
    int concentric = -1;
    user.Do([&](HWND) { concentric = CheckOf(page, 18719); });
    RunOnePage(page);
    EXPECT_EQ(concentric, BST_CHECKED);
    EXPECT_EQ(params.surface.LeadInLength(), 3.0);
    EXPECT_EQ(params.fill.LeadInLength(), 4.0);
    EXPECT_EQ(params.surface.LeadOutLength(), 2.5);
    EXPECT_EQ(params.fill.LeadOutLength(), 2.5);
    EXPECT_NEAR(params.fill.OverlapPercent(), 40.0, 1e-9);
    EXPECT_NEAR(params.fill.MaxOverlapPercent(), 20.0, 1e-9) << "stored as entered";
    EXPECT_EQ(params.NumSurfacePasses(), 1);
    for (UniformRotaryToolpathParams const* set : {&params.surface, &params.fill})
    {
        EXPECT_TRUE(set->ConcentricPasses());
        EXPECT_TRUE(set->ReverseDirection());
        EXPECT_TRUE(set->DoIDDeposition());
    }
}

TEST_F(UniformRotaryPagesTest, ThePassesPageButtonsShowTheirPictures)
{
    // Fill stays off, since with it on the strategy buttons 18039 and 18478 would be disabled.
    params.fill.SetDoToolpath(false);
    params.surface.SetDoToolpath(true);
    OpenRotaryPassesPage page(kRotaryPassesTemplate, params);
    std::vector<UINT> pictures;
    auto press = [&](int id)
    {
        user.Press(id);
        user.Do([&](HWND) { pictures.push_back(page.Picture().ImageId()); });
    };
    // 18462 is pressed twice because each of its states has its own picture: 18258 after the first
    // press, 18259 after the second.
    for (int id : {18697, 18696, 18462, 18462, 18039, 18478, 18719})
        press(id);
    user.Focus(18275);
    user.Do([&](HWND) { pictures.push_back(page.Picture().ImageId()); });
    RunOnePage(page);
    EXPECT_EQ(pictures, (std::vector<UINT>{18308, 18307, 18258, 18259, 18270, 18269, 18024, 18236}));
    EXPECT_TRUE(page.Picture().Misses().empty());
}

TEST_F(UniformRotaryPagesTest, TheRotaryFieldsAreStoredWithinTheirRangesAndOkMapsTwice)
{
    params.SetWorkOffset(4);
    // The drop-down lists rules 0, 1 and 3, so a stored 2 finds no row and is replaced by 0 on
    // commit.
    params.retractRule = static_cast<RetractRule>(2);
    MCAMOp op(SlicePageOperation(5), params);
    OpenRotaryToolpathPage page(kRotaryToolpathTemplate, op, params);
    std::vector<LPARAM> rules;
    int mappingsOfOk = 0;
    user.Do([&](HWND) { rules = InspectWindow(::GetDlgItem(page.m_hWnd, 274)).itemData; });
    // -3 is refused and leaves the offset at 4, while the tilt of 200 typed below is cut to 90.
    user.Type(18498, L"-3");
    user.Type(18471, L"10");
    user.Type(18472, L"200");
    user.Type(18053, L"1.5");
    user.Focus(18312);
    user.Do(
        [&](HWND)
        {
            // Reset here because earlier steps may already have mapped, and read within the same
            // step because closing the page may map again.
            page.mappings = 0;
            page.ApplyOk();
            mappingsOfOk = page.mappings;
        });
    RunOnePage(page);
    EXPECT_EQ(rules, (std::vector<LPARAM>{0, 1, 3}));
    EXPECT_EQ(static_cast<int>(params.retractRule), 0) << "rule 2 is not offered";
    EXPECT_EQ(params.WorkOffset(), 4);
    EXPECT_NEAR(params.MinToolTiltDegrees(), 10.0, 1e-9);
    EXPECT_NEAR(params.MaxToolTiltDegrees(), 90.0, 1e-9);
    EXPECT_EQ(params.LayerDwellTime(), 1.5);
    EXPECT_EQ(mappingsOfOk, 2);
}

TEST_F(UniformRotaryPagesTest, TheContourOffsetAndTheAxisOfRotationShowTheirPictures)
{
    MCAMOp op(SlicePageOperation(5), params);
    OpenRotaryToolpathPage page(kRotaryToolpathTemplate, op, params);
    std::vector<UINT> pictures;
    // The picture follows the offset's sign: 18158 for zero, 18157 for a positive and 18154 for a
    // negative value. The focus leaves the field first, so that the typed offset is taken up
    // before the picture is read.
    for (const wchar_t* offset : {L"0", L"2", L"-2"})
    {
        user.Type(18312, offset);
        user.Focus(18053);
        user.Do([&](HWND) { pictures.push_back(page.Picture().ImageId()); });
    }
    user.Choose(18692, 4);
    user.Do([&](HWND) { pictures.push_back(page.Picture().ImageId()); });
    RunOnePage(page);
    // The last expected picture is derived from the axis stored by then, so this checks that
    // picture and stored axis agree, not which axis row 4 stands for.
    EXPECT_EQ(pictures, (std::vector<UINT>{18158, 18157, 18154,
                                           DravinGeneric::RotaryAxisPicture(static_cast<int>(params.RotaryAxis()))}));
    EXPECT_EQ(params.ContourOffset(), -2.0);
    EXPECT_TRUE(page.Picture().Misses().empty());
}

TEST(UniformRotaryAxisPictures, AxesZeroToFiveHaveTheirPicturesAnyOtherTheBlankOne)
{
    // The ids run on from 18288, so axis 5 gives 18293.
    for (int axis = 0; axis <= 5; ++axis)
        EXPECT_EQ(DravinGeneric::RotaryAxisPicture(axis), static_cast<UINT>(18288 + axis)) << axis;
    for (int axis : {6, 7, -1})
        EXPECT_EQ(DravinGeneric::RotaryAxisPicture(axis), 18024u) << axis;
}
