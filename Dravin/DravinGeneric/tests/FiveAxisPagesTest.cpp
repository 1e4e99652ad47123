/*
 * Runs two property pages, one for angles and variable tilt and one for limits, from a script and
 * checks their controls, pictures and stored values. Actions and probes are queued on user first
 * and played by RunPages, so the captured locals mean nothing until RunPages returns. The probes
 * pin down when a value reaches the parameter object: limit flags at the click, angles and limit
 * values when their edit is left. The pages work on the parameter object handed to them, which the
 * tests keep alive for as long as the page.
 */
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/pages/FiveAxisPropPage.h"
#include "Dravin/DravinGeneric/pages/LimitsPropPage.h"
#include "Dravin/DravinGeneric/tests/DialogPageTestSupport.h"
#include "platform/win/KeyState.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Pages that let a test look at their pictures.
class FiveAxisPage : public FiveAxisPropPage
{
public:
    using FiveAxisPropPage::FiveAxisPropPage;
    // m_picture belongs to the base page; deriving lets the tests read it without changing the
    // page.
    UINT Picture() const { return m_picture.ImageId(); }
};

class FiveAxisPagesTest : public DialogPageTest
{
protected:
    // The pages come from the library's templates.
    template <typename Page, typename Params> std::unique_ptr<Page> Make(Params& params)
    {
        // A named local lasts until the return value is built, so the page's constructor runs
        // while the library's resources are selected.
        DravinGeneric::ResourceSwitch const resources;
        return std::make_unique<Page>(params);
    }
    // IsWindowVisible is also false when a parent window is hidden, so the answer says something
    // about the control only while the page itself is on screen. Call it from a queued callback.
    static bool Visible(CWnd& page, int id)
    {
        return ::IsWindowVisible(::GetDlgItem(page.m_hWnd, id)) != FALSE;
    }
    static bool Enabled(CWnd& page, int id)
    {
        return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id)) != FALSE;
    }

    // Passed to FiveAxisParams by address as the upper bound for a typed pass count: 4 is
    // accepted, 6 is not. As a fixture member it outlives the parameters built in the tests.
    int32_t maxPasses = 5;
};
} // namespace

TEST_F(FiveAxisPagesTest, VariableTiltIsOfferedAsTheParametersSayAndOnlyThatWayStored)
{
    struct Case
    {
        const char* what;
        VariableTilt kind;
        int32_t passes;
        std::function<void(uistub::ScriptedUser&)> work;
        // passes edit and label, check box; the box's check
        bool passesShown, checkShown;
        int checked;
        int32_t stored;
    };
    // The on/off kind stores 0 or 1, so a count of 3 comes back as 1 even when untouched. The
    // count kind keeps the old 2 when the typed 6 exceeds the maximum of 5. With no tilt offered,
    // both controls are hidden and the 3 stays as it was.
    Case const cases[] = {
        {"on/off with three passes, left alone", VariableTilt::onOff, 3, [](uistub::ScriptedUser&) {}, false,
         true, BST_CHECKED, 1},
        {"on/off unchecked, then checked", VariableTilt::onOff, 0,
         [](uistub::ScriptedUser& u) { u.Press(FiveAxisPropPage::kVariableTiltCheck); }, false, true,
         BST_UNCHECKED, 1},
        {"on/off checked, then unchecked", VariableTilt::onOff, 1,
         [](uistub::ScriptedUser& u) { u.Press(FiveAxisPropPage::kVariableTiltCheck); }, false, true,
         BST_CHECKED, 0},
        {"a count, typed", VariableTilt::passCount, 2,
         [](uistub::ScriptedUser& u) { u.Type(FiveAxisPropPage::kPassesEdit, L"4"); }, true, false,
         BST_UNCHECKED, 4},
        {"a count past the owner's maximum", VariableTilt::passCount, 2,
         [](uistub::ScriptedUser& u) { u.Type(FiveAxisPropPage::kPassesEdit, L"6"); }, true, false,
         BST_UNCHECKED, 2},
        {"not offered", VariableTilt::none, 3, [](uistub::ScriptedUser&) {}, false, false, BST_UNCHECKED, 3},
    };
    for (Case const& c : cases)
    {
        FiveAxisParams params(true, &maxPasses, true, c.kind, false, false);
        // The false argument names the set this page edits; true would address the inner set.
        params.SetNumberOfVariableTiltPasses(c.passes, false);
        auto page = Make<FiveAxisPage>(params);
        bool passesShown = false, labelShown = false, checkShown = false;
        // No check state is -1, so a probe that did not run cannot match an expected value.
        int checked = -1;
        user.Do(
            [&](HWND)
            {
                passesShown = Visible(*page, FiveAxisPropPage::kPassesEdit);
                labelShown = Visible(*page, FiveAxisPropPage::kPassesLabel);
                checkShown = Visible(*page, FiveAxisPropPage::kVariableTiltCheck);
                checked = static_cast<int>(::SendMessageW(
                    ::GetDlgItem(page->m_hWnd, FiveAxisPropPage::kVariableTiltCheck), BM_GETCHECK, 0, 0));
            });
        // Queued after the probe, so the captured visibility and check state describe the page as
        // opened, not after the row's action.
        c.work(user);
        EXPECT_EQ(RunPages({page.get()}), IDOK) << c.what;
        EXPECT_EQ(passesShown, c.passesShown) << c.what;
        EXPECT_EQ(labelShown, c.passesShown) << c.what;
        EXPECT_EQ(checkShown, c.checkShown) << c.what;
        EXPECT_EQ(checked, c.checked) << c.what;
        EXPECT_EQ(params.NumberOfVariableTiltPasses(false), c.stored) << c.what;
    }
}

TEST_F(FiveAxisPagesTest, AnglesReachTheParametersWhenTheirEditIsLeftWithTheirPictureShown)
{
    FiveAxisParams params(true, &maxPasses, true, VariableTilt::none, false, true);
    // Goes into the inner set and must still be 5 at the end, although the page stores 12.5 in the
    // other set.
    params.SetLeadLag(5.0, true);
    double const tiltBefore = params.Tilt(false);
    double const incrementBefore = params.IncAngle(false);
    auto page = Make<FiveAxisPage>(params);
    std::vector<UINT> pictures;
    std::vector<double> leadLag;
    // Queues a probe at the point of the call; the picture is read later, when the script reaches
    // it.
    auto picture = [&] { user.Do([&](HWND) { pictures.push_back(page->Picture()); }); };
    picture();
    user.Focus(FiveAxisPropPage::kLeadLagEdit);
    picture();
    user.Type(FiveAxisPropPage::kLeadLagEdit, L"12.5");
    user.Do([&](HWND) { leadLag.push_back(params.LeadLag(false)); });
    user.Focus(FiveAxisPropPage::kTiltEdit);
    picture();
    user.Do([&](HWND) { leadLag.push_back(params.LeadLag(false)); });
    user.Type(FiveAxisPropPage::kTiltEdit, L"-200"); // outside -180 to 180: kept as it was
    user.Focus(FiveAxisPropPage::kIncrementEdit);
    picture();
    user.Type(FiveAxisPropPage::kIncrementEdit, L"7.5");
    user.Key(VK_RETURN); // neither closes the sheet nor stores the parameters
    // Shares the vector with the lead/lag readings: index 2 is the increment angle after Enter,
    // expected unchanged although 7.5 is typed. Closing with OK then stores the 7.5.
    user.Do([&](HWND) { leadLag.push_back(params.IncAngle(false)); });
    EXPECT_EQ(RunPages({page.get()}), IDOK);
    // In order: the page as opened, then lead/lag, tilt and increment focused.
    EXPECT_EQ(pictures, (std::vector<UINT>{18024, 18016, 18018, 18017}));
    ASSERT_EQ(leadLag.size(), 3u);
    EXPECT_DOUBLE_EQ(leadLag[1], 12.5);
    EXPECT_DOUBLE_EQ(leadLag[2], incrementBefore);
    EXPECT_DOUBLE_EQ(params.LeadLag(false), 12.5);
    EXPECT_DOUBLE_EQ(params.LeadLag(true), 5.0) << "the inner set is not this page's";
    EXPECT_DOUBLE_EQ(params.IncAngle(false), 7.5);
    EXPECT_DOUBLE_EQ(params.Tilt(false), tiltBefore);
}

TEST_F(FiveAxisPagesTest, TheLimitsPictureFollowsThePlanesCheckedAndFocused)
{
    FiveAxisLimitsParams limits(true);
    auto page = Make<LimitsPropPage>(limits);
    struct Step
    {
        const char* what;
        std::function<void(uistub::ScriptedUser&)> act;
        UINT picture;
    };
    // The picture is that of the plane last checked or focused. Unchecking another plane leaves
    // it, and unchecking the shown one falls back to a plane still checked: after YZ goes, XZ
    // gives 18281. The cone does not change it, so the last step returns to 18024 with the cone
    // still checked.
    Step const steps[] = {
        {"no plane checked", [](uistub::ScriptedUser&) {}, 18024},
        {"XZ checked", [](uistub::ScriptedUser& u) { u.Press(LimitsPropPage::kXZCheck); }, 18281},
        {"YZ checked", [](uistub::ScriptedUser& u) { u.Press(LimitsPropPage::kYZCheck); }, 18283},
        {"XY checked", [](uistub::ScriptedUser& u) { u.Press(LimitsPropPage::kXYCheck); }, 18284},
        {"YZ edit focused", [](uistub::ScriptedUser& u) { u.Focus(LimitsPropPage::kYZMax); }, 18283},
        {"XY unchecked while YZ shows", [](uistub::ScriptedUser& u) { u.Press(LimitsPropPage::kXYCheck); },
         18283},
        {"YZ unchecked while it shows", [](uistub::ScriptedUser& u) { u.Press(LimitsPropPage::kYZCheck); },
         18281},
        {"cone checked", [](uistub::ScriptedUser& u) { u.Press(LimitsPropPage::kConeCheck); }, 18281},
        {"cone edit focused", [](uistub::ScriptedUser& u) { u.Focus(LimitsPropPage::kConeMin); }, 18281},
        {"XZ unchecked", [](uistub::ScriptedUser& u) { u.Press(LimitsPropPage::kXZCheck); }, 18024},
    };
    std::vector<UINT> pictures;
    std::vector<std::vector<bool>> flags;
    for (Step const& step : steps)
    {
        step.act(user);
        // Queued right after the step's action, so entry i of both vectors belongs to step i.
        user.Do(
            [&](HWND)
            {
                pictures.push_back(page->ShownPicture());
                flags.push_back({limits.xzLimit, limits.yzLimit, limits.xyLimit, limits.conicalLimit});
            });
    }
    // Both start opposite to what is expected after the last step, where XZ is unchecked and the
    // cone checked.
    bool xzEnabled = true, coneEnabled = false;
    user.Do(
        [&](HWND)
        {
            xzEnabled = Enabled(*page, LimitsPropPage::kXZMin);
            coneEnabled = Enabled(*page, LimitsPropPage::kConeMax);
        });
    EXPECT_EQ(RunPages({page.get()}), IDOK);
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(pictures[i], steps[i].picture) << steps[i].what;
    // Index 3 is the state after the fourth step, when XZ, YZ and XY have been clicked. Within an
    // entry the order is XZ, YZ, XY, cone.
    EXPECT_EQ(flags[3], (std::vector<bool>{true, true, true, false}))
        << "each click stores the flags at once";
    EXPECT_EQ(flags.back(), (std::vector<bool>{false, false, false, true}));
    EXPECT_FALSE(xzEnabled);
    EXPECT_TRUE(coneEnabled);
}

TEST_F(FiveAxisPagesTest, LimitsTypedReachTheParametersWhenTheEditIsLeft)
{
    FiveAxisLimitsParams limits(true);
    limits.yzLimit = true;
    limits.SetYZMin(10.0);
    auto page = Make<LimitsPropPage>(limits);
    std::vector<double> seen;
    bool yzEnabled = false, xzEnabled = true;
    user.Do(
        [&](HWND)
        {
            yzEnabled = Enabled(*page, LimitsPropPage::kYZMin);
            xzEnabled = Enabled(*page, LimitsPropPage::kXZMin);
            // The picture id shares the vector of doubles with the two limits read later, so one
            // comparison covers the values and their order.
            seen.push_back(page->ShownPicture());
        });
    user.Type(LimitsPropPage::kYZMin, L"30");
    user.Focus(LimitsPropPage::kYZMax);
    user.Do([&](HWND) { seen.push_back(limits.YZMin()); });
    user.Type(LimitsPropPage::kYZMax, L"400"); // outside 0 to 360
    user.Focus(LimitsPropPage::kYZMin);
    user.Do([&](HWND) { seen.push_back(limits.YZMax()); });
    // The sheet is cancelled, yet 30 is expected in the parameters: it was stored when the edit
    // was left, not on closing.
    EXPECT_EQ(RunPages({page.get()}, IDCANCEL), IDCANCEL);
    EXPECT_TRUE(yzEnabled);
    EXPECT_FALSE(xzEnabled);
    EXPECT_EQ(seen, (std::vector<double>{18283, 30.0, 360.0}));
}
