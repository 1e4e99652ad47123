/*
 * Runs the planar and radial slice toolpath pages with a scripted user and checks which edits are
 * stored, when, and within which bounds. Two derived pages open protected controls to the tests.
 * Steps are queued before RunOnePage; values that must be stored while the page is open are read
 * by a lambda in the script, the others after the page has closed.
 */
#include "Dravin/DravinGeneric/pages/SliceToolpathPropPages.h"

#include "Dravin/DravinGeneric/sections/PlaneSections.h"
#include "Dravin/DravinGeneric/tests/PageTestSupport.h"
#include "Dravin/DravinGeneric/tests/SliceParamsFixtures.h"

#include <gtest/gtest.h>

namespace
{
// The radial page with its field bounds readable.
class OpenRadialToolpathPage : public RadialSliceToolpathPropPage
{
public:
    using RadialSliceToolpathPropPage::RadialSliceToolpathPropPage;
    // Returns lower and upper limit in turn for taper, seam offset and top layers; the expected
    // list in the test relies on this order.
    std::vector<double> Bounds() const
    {
        return {m_taper.GetLower(),      m_taper.GetUpper(),
                m_seamOffset.GetLower(), m_seamOffset.GetUpper(),
                static_cast<double>(m_topLayers.GetLower()), static_cast<double>(m_topLayers.GetUpper())};
    }
    // Sets limits that all differ from the page's own, so a later load has to restore every one of
    // them to pass.
    void Loosen()
    {
        m_taper.SetRange(-1.0, 1.0);
        m_seamOffset.SetRange(5.0, 6.0);
        m_topLayers.SetRange(3, 4);
    }
    UICombobox& Retract() { return m_retractRule; }
};

class OpenPlanarToolpathPage : public PlanarSliceToolpathPropPage
{
public:
    using PlanarSliceToolpathPropPage::PlanarSliceToolpathPropPage;
    UICombobox& Retract() { return m_retractRule; }
};

using SliceToolpathPagesTest = PageTest;
} // namespace

TEST_F(SliceToolpathPagesTest, RuleTwoIsOfferedAndTheOrderRadioStoresAtOnce)
{
    PagePlanarParams params;
    params.retractRule = RetractRule::perSection;
    params.SetBoundaryFillOrder(BoundaryFillOrderType::fillFirst);
    MCAMOp op(SlicePageOperation(1), params);
    PlanePPSection plane(op, params);
    OpenPlanarToolpathPage page(7320, op, params, plane);
    std::wstring shownRule;
    int rows = 0, order = -1;
    // Starts equal to the stored value, so boundaryFirst can only come from the read after the
    // click.
    BoundaryFillOrderType afterClick = BoundaryFillOrderType::fillFirst;
    user.Do(
        [&](HWND)
        {
            shownRule = page.Retract().GetLBText(page.Retract().GetCurSel());
            rows = page.Retract().GetCount();
            order = CheckOf(page, 18314) == BST_CHECKED ? 1 : 0;
        });
    user.Press(18313);
    // Reads the parameter while the page is still open, which tells storing on the click apart
    // from storing on close.
    user.Do([&](HWND) { afterClick = params.BoundaryFillOrder(); });
    // The last of the four rows, counted from zero; it is stored as perRapid.
    user.Choose(274, 3);
    RunOnePage(page);

    EXPECT_EQ(shownRule, L"Retract after each section");
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(order, 1);
    EXPECT_EQ(afterClick, BoundaryFillOrderType::boundaryFirst);
    EXPECT_EQ(params.retractRule, RetractRule::perRapid);
}

TEST_F(SliceToolpathPagesTest, ThePlanarPageStoresItsOffsetsAndNeverTheTopLayers)
{
    PagePlanarParams params;
    params.SetNumTopLayers(2);
    MCAMOp op(SlicePageOperation(1), params);
    PlanePPSection plane(op, params);
    PlanarSliceToolpathPropPage page(7320, op, params, plane);
    std::wstring topLayersShown;
    // The stored count is 2, yet the planar page shows the field empty.
    user.Do([&](HWND) { topLayersShown = TextOf(page, 18282); });
    // Typing here must have no effect: the count is still 2 afterwards.
    user.Type(18282, L"7");
    // The planar page accepts a negative outer offset, where the radial page below keeps its old
    // value.
    user.Type(18429, L"-1.5");
    user.Type(18317, L"0.25");
    user.Focus(18378);
    RunOnePage(page);

    EXPECT_EQ(topLayersShown, L"");
    EXPECT_EQ(params.GetNumTopLayers(), 2);
    EXPECT_EQ(params.OuterOffset(), -1.5);
    EXPECT_EQ(params.InnerOffset(), 0.25);
}

TEST_F(SliceToolpathPagesTest, TheRadialPageBoundsItsFieldsOnEveryLoadAndKeepsItsOffsetsPositive)
{
    PageRadialParams params;
    params.SetOuterOffset(2.0);
    params.SetSeamAvoidanceOffset(1.0);
    MCAMOp op(SlicePageOperation(6), params);
    PlanePPSection plane(op, params);
    OpenRadialToolpathPage page(7320, op, params, plane);
    // In the order Bounds returns them: taper -89 to 89, seam offset 0 to 1e38, top layers 0 to
    // 1000.
    std::vector<double> const bounds{-89.0, 89.0, 0.0, 1e38, 0.0, 1000.0};
    std::vector<double> first, again;
    std::vector<std::pair<int, UINT>> tools;
    user.Do(
        [&](HWND)
        {
            first = page.Bounds();
            page.Loosen();
            // Activating the page again runs its load a second time; the loosened limits must be
            // gone afterwards, so the page sets them on each load and not just when it is created.
            page.OnSetActive();
            again = page.Bounds();
            for (CToolTipCtrl::Tool const& tool : page.ToolTip().Tools())
                tools.emplace_back(tool.controlId, tool.textId);
        });
    // Refused as negative: the outer offset stays at the 2.0 set above.
    user.Type(18429, L"-1");
    user.Type(18168, L"12.5");
    user.Type(18282, L"3");
    // Typed last and then left through the focus change below, so the value has to be stored
    // before the controls are reloaded, or the old 1.0 would come back.
    user.Type(18166, L"0.5");
    user.Focus(18378);
    RunOnePage(page);

    EXPECT_EQ(first, bounds);
    EXPECT_EQ(again, bounds);
    EXPECT_EQ(tools, (std::vector<std::pair<int, UINT>>{{18469, 18}, {18168, 238}}));
    EXPECT_EQ(params.GetOuterOffset(), 2.0) << "a negative radial offset is not stored";
    EXPECT_EQ(params.radialTaper, 12.5);
    EXPECT_EQ(params.GetNumTopLayers(), 3);
    EXPECT_EQ(params.SeamAvoidanceOffset(), 0.5) << "kept though the next field's focus reloads the controls";
}
