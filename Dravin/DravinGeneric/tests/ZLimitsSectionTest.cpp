/*
 * Checks a section with two Z limits, a whole-part switch and a relative-origin switch by running
 * it on a host page with scripted input. A test routes just the control messages it needs through
 * page.On, queues the user's steps and lets RunPage play them. Results come either from the live
 * controls, recorded by queued steps during the run, or from the slicer parameters afterwards. The
 * page is given the address of the section, so the section is declared before it and outlives it.
 */
#include "Dravin/DravinGeneric/sections/ZLimitsPPSection.h"

#include "Baskel/Params/PlanarSliceEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/tests/SectionTestSupport.h"

#include <gtest/gtest.h>

using uistub::InspectWindow;

namespace
{
class ZLimitsSectionTest : public ParameterSectionTest
{
protected:
    // The limits can be edited only while the whole part is not sliced, so the fixture turns that
    // off; the test of the switch itself turns it on again.
    ZLimitsSectionTest() { slicer.sliceWholePart = false; }

    MCAMOp::OperationInfo Info() const
    {
        MCAMOp::OperationInfo info;
        info.name = L"Planar slice";
        info.planeId = 1;
        info.process = 3;
        info.strategy = 1;
        return info;
    }
    // Asks the window of the warning control, so the answer means something only while the page is
    // open.
    bool WarningShown(SectionHostPage& page) const
    {
        return InspectWindow(::GetDlgItem(page.m_hWnd, 18345)).visible;
    }

    TestEngineParams engine;
    SlicerParams slicer{true, true};
};

TEST_F(ZLimitsSectionTest, OnlyAnUpperLimitNotBelowTheLowerIsStored)
{
    struct Case
    {
        double storedLower, storedUpper;
        const wchar_t* upper;
        const wchar_t* lower;
        bool warning;
        double expectLower, expectUpper;
    };
    // An upper limit of 10 with a lower one of 20 is refused as a pair, and the stored 0 and 1
    // both stay. Equal limits, 15 and 15, are accepted.
    Case const cases[] = {
        {0, 1, L"10", L"20", true, 0, 1},
        {0, 1, L"20", L"10", false, 10, 20},
        {0, 1, L"15", L"15", false, 15, 15},
        // Wholly below the stored lower limit: both still reach the parameters.
        {20, 30, L"10", L"5", false, 5, 10},
        // Wholly above the stored upper limit.
        {0, 1, L"40", L"35", false, 35, 40},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.upper << " / " << c.lower);
        // Hides the fixture's slicer, so that no case inherits limits written by the one before.
        SlicerParams slicer(true, true);
        slicer.sliceWholePart = false;
        // The setters report whether they took the value; stopping here keeps a case from running
        // on a starting pair that is not its own.
        ASSERT_TRUE(slicer.SetMaxZ(c.storedUpper));
        ASSERT_TRUE(slicer.SetMinZ(c.storedLower));
        MCAMOp op(Info(), engine);
        ZLimitsPPSection section(nullptr, op, slicer);
        SectionHostPage page(7300, {&section});
        // warningAtStart begins as the opposite of what is expected, so a step that is not run
        // shows up as a failure.
        bool warning = false, warningAtStart = true;
        user.Do([&](HWND) { warningAtStart = WarningShown(page); });
        user.Type(18343, c.upper);
        user.Type(18344, c.lower);
        user.Do(
            [&](HWND)
            {
                // The mapping is called by hand because the page is cancelled afterwards, and
                // because the warning can be inspected only before the window goes away.
                page.MapToParam();
                warning = WarningShown(page);
            });
        RunPage(page, IDCANCEL);
        EXPECT_FALSE(warningAtStart);
        EXPECT_EQ(warning, c.warning);
        EXPECT_EQ(slicer.MinZ(), c.expectLower);
        EXPECT_EQ(slicer.MaxZ(), c.expectUpper);
    }
}

TEST_F(ZLimitsSectionTest, SlicingTheWholePartDisablesBothLimits)
{
    slicer.sliceWholePart = true;
    MCAMOp op(Info(), engine);
    ZLimitsPPSection section(nullptr, op, slicer);
    SectionHostPage page(7300, {&section});
    page.On(18420, BN_CLICKED, [&] { section.OnBnClickedSliceFullPartCb(); });
    std::vector<bool> enabled;
    std::vector<UINT> pictures;
    // Each call adds two states and one picture, upper field before lower, so the three calls give
    // six states and three pictures.
    auto record = [&](HWND)
    {
        enabled.push_back(InspectWindow(::GetDlgItem(page.m_hWnd, 18343)).enabled);
        enabled.push_back(InspectWindow(::GetDlgItem(page.m_hWnd, 18344)).enabled);
        pictures.push_back(page.picture.ImageId());
    };
    user.Do(record);
    user.Press(18420);
    user.Do(record);
    user.Press(18420);
    user.Do(record);
    RunPage(page);

    // Read in pairs: both limits closed at the start, open after the first click, closed again
    // after the second.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, true, false, false}));
    // No picture is set until the first click, hence the leading 0.
    EXPECT_EQ(pictures, (std::vector<UINT>{0, 18150, 18084}));
    EXPECT_EQ(page.picture.ImageModule(), DravinGeneric::GetChookResourceHandle());
    EXPECT_TRUE(slicer.sliceWholePart);
    EXPECT_TRUE(InspectWindow(::GetDlgItem(page.m_hWnd, 18420)).exists == false);
}

TEST_F(ZLimitsSectionTest, TheRelativeBoxCountsOnlyWithTheOption)
{
    for (bool option : {false, true})
    {
        SCOPED_TRACE(option);
        // Restored in each pass, because the run of the pass before has written the option back.
        slicer.sliceRelativeToPartOrigin = true;
        MCAMOp op(Info(), engine);
        ZLimitsPPSection section(nullptr, op, slicer);
        // Set before the run, since the state in which the box first appears depends on it.
        section.m_relativeOriginOption = option;
        SectionHostPage page(7300, {&section});
        page.On(19421, BN_CLICKED, [&] { section.OnBnClickedSliceRelativeToPartOriginCb(); });
        int checkAtStart = -1;
        user.Do([&](HWND) { checkAtStart = InspectWindow(::GetDlgItem(page.m_hWnd, 19421)).checked; });
        user.Press(19421);
        RunPage(page);
        // Without the option the stored true is not shown: the box starts clear, and one click
        // makes the value true. With it the box starts ticked, and the click makes the value
        // false. Both passes thus end at !option.
        EXPECT_EQ(checkAtStart, option ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(slicer.sliceRelativeToPartOrigin, !option);
    }
}

TEST_F(ZLimitsSectionTest, FocusShowsThePictureOfEachLimitAndNothingWithoutAPictureControl)
{
    for (bool passPicture : {true, false})
    {
        MCAMOp op(Info(), engine);
        ZLimitsPPSection section(nullptr, op, slicer);
        SectionHostPage page(7300, {&section});
        page.passPicture = passPicture;
        page.On(18343, EN_SETFOCUS, [&] { section.OnEnSetFocusUpperZEd(); });
        page.On(18344, EN_SETFOCUS, [&] { section.OnEnSetFocusLowerZEd(); });
        // Moving on to 18344 also runs this handler, and the picture recorded after the move must
        // still be that of the lower limit.
        page.On(18343, EN_KILLFOCUS, [&] { section.OnEnKillFocusZEd(); });
        std::vector<UINT> shown;
        auto record = [&](HWND) { shown.push_back(page.picture.ImageId()); };
        user.Focus(18343);
        user.Do(record);
        user.Focus(18344);
        user.Do(record);
        RunPage(page);
        if (passPicture)
            EXPECT_EQ(shown, (std::vector<UINT>{18149, 18146}));
        else
            EXPECT_EQ(shown, (std::vector<UINT>{0, 0}));
        EXPECT_TRUE(page.picture.Misses().empty());
    }
}
} // namespace
