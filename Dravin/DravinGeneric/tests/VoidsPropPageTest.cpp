/*
 * Runs two property pages that edit the same engine parameters and checks when typed values reach
 * them: on Enter, on leaving a field, or only when the page is confirmed. The tests change and
 * read the parameters through voids while an open page works on the same engine. User steps are
 * queued first and played by RunPages; values that matter midway are captured by queued Do steps,
 * because only the final state is left after the run.
 */
#include "Dravin/DravinGeneric/pages/PlanarSliceProcessPropPage.h"
#include "Dravin/DravinGeneric/pages/VoidsPropPage.h"

#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/Strategies/VoidToolpathParams.h"
#include "Dravin/DravinGeneric/tests/FillPageTestSupport.h"
#include "platform/win/KeyState.h"

namespace
{
class VoidsPageTest : public FillPageTest
{
protected:
    void SetUp() override
    {
        FillPageTest::SetUp();
        // A width of 2 mm keeps the expected texts simple: 10 percent is 0.2 mm, 5 percent is 0.1
        // mm, and 2 - 2 * 0.2 leaves 1.6 mm.
        voids.Bead().width = 2.0;
        voids.SetDoToolpath(true);
        voids.SetOverlapPercent(10.0, false);
        voids.SetExtensionOverlapPercent(5.0);
    }
    // The order is fixed as overlap distance, extension distance, remaining width; the expected
    // lists and the use of labels[1] rely on it.
    std::vector<std::wstring> Labels(CWnd const& page) const
    {
        return {ControlState(page, 18344).text, ControlState(page, 18345).text, ControlState(page, 18204).text};
    }

    QUORPlanarSliceEngineParams engine{true};
    // Refers to the parameters inside engine and so must stay declared after it, as members are
    // initialised in the order of declaration.
    VoidToolpathParams& voids = engine.GetVoidParams();
};

TEST_F(VoidsPageTest, EnterWritesBothSectionsAndRefreshesTheTextsOfItsField)
{
    struct Case
    {
        int field;
        wchar_t const* typed;
        std::vector<std::wstring> labels;
    };
    std::wstring const overlap = L"% (0.2 mm)", extension = L"% (0.1 mm)", width = L"1.6 mm";
    // Only the texts that depend on the entered field change: 25 percent gives 0.5 mm and leaves 1
    // mm, 10 percent gives 0.2 mm, and 18308 affects none of them.
    Case const cases[] = {
        {18311, L"25", {L"% (0.5 mm)", extension, L"1 mm"}},
        {18312, L"10", {overlap, L"% (0.2 mm)", width}},
        {18308, L"7", {overlap, extension, width}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.field);
        // Enter writes to the parameters, which outlive the page of each pass, so every case has
        // to restore its starting values.
        voids.SetOverlapPercent(10.0, false);
        voids.SetExtensionOverlapPercent(5.0);
        voids.SetMinVoidLength(1.0);
        voids.SetLeadInLength(1.0);
        VoidsPropPage page(nullptr, engine, voids);
        std::vector<std::wstring> shown, afterEnter;
        double leadIn = 0.0;
        user.Do([&](HWND) { shown = Labels(page); });
        // The lead field has no handler of its own: entering 18308 or 18311 reloads the page, which must
        // keep the lead typed before.
        user.Type(18276, L"3");
        user.Type(c.field, c.typed);
        user.Key(VK_RETURN);
        user.Do(
            [&](HWND)
            {
                afterEnter = Labels(page);
                leadIn = voids.GetLeadInLength();
            });
        // Closing with cancel shows that the stored values checked below come from Enter and not
        // from a confirming OK.
        EXPECT_EQ(RunPages({&page}, IDCANCEL), IDCANCEL);

        EXPECT_EQ(shown, (std::vector<std::wstring>{overlap, extension, width}));
        EXPECT_EQ(afterEnter, c.labels);
        EXPECT_EQ(leadIn, 3.0);
        EXPECT_EQ(voids.MinVoidLength(), c.field == 18308 ? 7.0 : 1.0);
    }
}

TEST_F(VoidsPageTest, ThePictureFollowsTheDetectSwitch)
{
    VoidsPropPage page(nullptr, engine, voids);
    std::vector<UINT> pictures;
    auto picture = [&](HWND) { pictures.push_back(static_cast<UIPNGImage*>(page.GetDlgItem(18316))->ImageId()); };
    user.Do(picture);
    user.Press(18024);
    user.Do(picture);
    user.Press(18024);
    user.Do(picture);
    user.Focus(18308);
    user.Do(picture);
    RunPages({&page});

    // Detection is on at first (18164), off after one press (18161) and on again after the next;
    // the focus on 18308 then brings up that field's own picture, 18171.
    EXPECT_EQ(pictures, (std::vector<UINT>{18164, 18161, 18164, 18171}));
    EXPECT_TRUE(voids.DoToolpath());
}

TEST_F(VoidsPageTest, LeavingAFieldStoresItInThePageButNotInTheParameters)
{
    voids.SetMinVoidLength(1.0);
    VoidsPropPage page(nullptr, engine, voids);
    double overlapAfterLeaving = 0.0, lengthAfterLeaving = 0.0;
    std::vector<std::wstring> labels;
    user.Type(18312, L"20");
    user.Type(18308, L"9");
    user.Focus(18311);
    user.Do(
        [&](HWND)
        {
            overlapAfterLeaving = voids.ExtensionOverlapPercent();
            lengthAfterLeaving = voids.MinVoidLength();
            labels = Labels(page);
        });
    RunPages({&page});

    EXPECT_NEAR(overlapAfterLeaving, 5.0, 1e-9);
    EXPECT_EQ(lengthAfterLeaving, 1.0);
    // The text already follows the typed 20 percent, 2 * 0.2 = 0.4 mm, while the parameters still
    // hold 5. Only the end of the run brings 20 and 9 into them.
    EXPECT_EQ(labels[1], L"% (0.4 mm)");
    EXPECT_NEAR(voids.ExtensionOverlapPercent(), 20.0, 1e-9);
    EXPECT_EQ(voids.MinVoidLength(), 9.0);
}

TEST_F(VoidsPageTest, TheProcessPageWritesOnOkOnlyAndEnterKeepsTheSheetOpen)
{
    PlanarSliceProcessPropPage page(7420, op, engine);
    double lengthAfterEnter = 0.0;
    bool lengthEnabled = true;
    // The test sets no length of its own, so the starting value is kept to compare with after
    // Enter.
    double const before = voids.MinVoidLength();
    user.Type(18308, L"6");
    user.Key(VK_RETURN);
    user.Do([&](HWND) { lengthAfterEnter = voids.MinVoidLength(); });
    // This step and the next need the sheet to be still open, which shows that Enter did not close
    // it.
    user.Press(18024);
    user.Do([&](HWND) { lengthEnabled = ControlState(page, 18308).enabled; });
    EXPECT_EQ(RunPages({&page}), IDOK);

    EXPECT_EQ(lengthAfterEnter, before);
    EXPECT_FALSE(lengthEnabled);
    EXPECT_EQ(voids.MinVoidLength(), 6.0);
    EXPECT_FALSE(voids.DoToolpath());
}
} // namespace
