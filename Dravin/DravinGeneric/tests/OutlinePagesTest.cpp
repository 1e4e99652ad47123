/*
 * Drives the outline operation's geometry, passes and toolpath pages with a scripted user and
 * checks both what they show and what they store. The user's steps are queued first and take
 * effect only when the page is run, so values seen on the page are captured by queued lambdas and
 * compared after the run. The settings live in the fixture, with the passes as a reference into
 * them, and each test reads its results there. Pictures are checked by their image numbers.
 */
#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/pages/OutlinePropPages.h"
#include "Dravin/DravinGeneric/sections/PlaneSections.h"
#include "Dravin/DravinGeneric/tests/DialogPageTestSupport.h"
#include "MCTivu/OperationChains.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/win/KeyState.h"

#include <string>
#include <vector>

using uistub::InspectWindow;

namespace
{
// The operation description that the geometry and toolpath tests bind their MCAMOp with.
MCAMOp::OperationInfo OutlinePageInfo()
{
    MCAMOp::OperationInfo info;
    info.name = L"Outline";
    info.planeId = 1;
    info.process = 3;
    info.strategy = 2;
    return info;
}

// Lets a test look at the passes page's pictures.
class PassesPage : public OutlinePassesPropPage
{
public:
    using OutlinePassesPropPage::OutlinePassesPropPage;
    // The picture members are out of reach for a test, so these accessors expose the image numbers
    // now shown.
    UINT Help() const { return m_picture.ImageId(); }
    UINT Reference() const { return m_referencePicture.ImageId(); }
    MCInt const& Passes() const { return m_passes; }
    int linkingRuns = 0;

protected:
    // Replaces the base behaviour with a counter, so a test can tell how often the page asked for
    // the linking controls to be updated.
    void EnableLinkingControls() override { ++linkingRuns; }
};

class OutlinePagesTest : public DialogPageTest
{
protected:
    // Suspended windows are recorded outside the fixture, so the record is cleared here to keep
    // one test from affecting the next.
    void TearDown() override
    {
        uistub::ResetSuspendedWindows();
        DialogPageTest::TearDown();
    }
    QUOROutlineEngineParams outline{true};
    // Refers to the settings inside outline, so it must stay declared after it. A change made
    // through either name is seen through the other.
    OutlineToolpathParams& passes = outline.GetOutlineParams();
};
} // namespace

TEST_F(OutlinePagesTest, TheGeometryPageCountsTheOutlineChainsItSelectsAndKeepsTheLayersInRange)
{
    MCAMOp op(OutlinePageInfo(), outline);
    OutlineGeometryPropPage page(nullptr, kOutlineGeometryTemplate, op, outline);
    // Five corners with the first repeated at the end give four lines: line i runs from corner i
    // to corner i + 1, and the last closes the square.
    std::vector<int32_t> square;
    P3D const corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        square.push_back(hostsdk::AddLine(corners[i], corners[i + 1]));
    std::vector<std::wstring> counts;
    UINT bitmap = 0;
    std::optional<COLORREF> background;
    // Queues a reading of the chain count and does not read it at once; the label exists only
    // while the page is running. Called before and after the selection, it yields the two texts
    // compared below.
    auto count = [&]
    {
        user.Do(
            [&](HWND) {
                counts.push_back(
                    InspectWindow(::GetDlgItem(page.m_hWnd, OutlineGeometryPropPage::kChainCount)).text);
            });
    };
    count();
    user.Do(
        [&](HWND)
        {
            bitmap = static_cast<UIBitmapButton*>(page.GetDlgItem(OutlineGeometryPropPage::kSelectButton))
                         ->BitmapId();
            background = static_cast<UILabel*>(page.GetDlgItem(OutlineGeometryPropPage::kChainCount))
                             ->BackgroundColor();
        });
    // The next selection is answered with two chains, here the same square twice, so the label
    // goes from "(0)" to "(2)".
    hostsdk::Chain({square, square});
    user.Press(OutlineGeometryPropPage::kSelectButton);
    count();
    // The first entry lies above the range and leaving the field makes the page check it. The
    // second entry, 0, is accepted, and it is the value that the closing OK leaves in the
    // settings.
    user.Type(OutlineGeometryPropPage::kLayersEdit, L"10001");
    user.Focus(OutlineGeometryPropPage::kSelectButton);
    user.Type(OutlineGeometryPropPage::kLayersEdit, L"0");
    user.Key(VK_RETURN); // stores the field only
    EXPECT_EQ(RunPages({&page}), IDOK);
    EXPECT_EQ(counts, (std::vector<std::wstring>{L"(0)", L"(2)"}));
    EXPECT_EQ(bitmap, 18065u);
    EXPECT_EQ(background, RGB(200, 200, 210));
    EXPECT_EQ(outline.NumberOfLayers(), 0);
    // The page suspends windows while the user selects chains; an empty list shows that they were
    // all released again.
    EXPECT_TRUE(uistub::SuspendedWindows().empty());
}

// With the center reference the reference picture is the same for both sides, while with the edge
// reference it changes with the side. The picture shown for the focused offset field differs in
// all four cases.
TEST_F(OutlinePagesTest, OffsetPicturesFollowTheReferenceAndTheCompensationSide)
{
    struct Case
    {
        OffsetReference reference;
        ToolComp side;
        UINT referencePicture;
        UINT focusPicture;
    } const cases[] = {
        {OffsetReference::center, ToolComp::left, 18189, 18221},
        {OffsetReference::center, ToolComp::right, 18189, 18222},
        {OffsetReference::edge, ToolComp::left, 18191, 18220},
        {OffsetReference::edge, ToolComp::right, 18190, 18219},
    };
    for (Case const& c : cases)
    {
        // The settings are changed before the page is built, as the page takes its starting state
        // from them.
        passes.SetOffsetReference(c.reference);
        passes.SetToolComp(c.side);
        PassesPage page(kOutlinePassesTemplate, passes);
        UINT reference = 0, focus = 0;
        user.Focus(OutlinePassesPropPage::kInitialOffsetEdit);
        user.Do(
            [&](HWND)
            {
                reference = page.Reference();
                focus = page.Help();
            });
        // The run is cancelled because only the pictures matter; the next case sets its own
        // reference and side.
        RunPages({&page}, IDCANCEL);
        EXPECT_EQ(reference, c.referencePicture);
        EXPECT_EQ(focus, c.focusPicture);
    }
}

// The settings start with the toolpath switched off and both boxes ticked, so that every value
// checked at the end differs from its start or proves that it was kept.
TEST_F(OutlinePagesTest, ThePassesPageStoresWhatItShowsAndTheLinkBoxFollowsAlternation)
{
    passes.SetDoToolpath(false);
    passes.alternatePasses = true;
    passes.linkPasses = true;
    PassesPage page(kOutlinePassesTemplate, passes);
    std::vector<bool> linkEnabled;
    std::vector<UINT> help;
    std::vector<int> range;
    // Queues one reading of the link box and the help picture; the two calls give the states
    // before and after alternation is switched off.
    auto look = [&]
    {
        user.Do(
            [&](HWND)
            {
                linkEnabled.push_back(
                    ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, OutlinePassesPropPage::kLinkCheck)));
                help.push_back(page.Help());
            });
    };
    // The limits are read inside the run, like everything else that the page sets up when it
    // opens.
    user.Do([&](HWND) { range = {page.Passes().GetLower(), page.Passes().GetUpper()}; });
    look();
    user.Focus(OutlinePassesPropPage::kAlternateCheck);
    user.Press(OutlinePassesPropPage::kAlternateCheck); // off: link disabled, its value kept
    look();
    // The buttons of a radio group have consecutive numbers, so adding 1 to the first picks the
    // second.
    user.Press(OutlinePassesPropPage::kCompensationRadio + 1); // right
    user.Press(OutlinePassesPropPage::kReferenceRadio + 1);    // edge
    user.Type(OutlinePassesPropPage::kPassesEdit, L"3");
    user.Type(OutlinePassesPropPage::kStartStopEdit, L"-1000");
    user.Type(OutlinePassesPropPage::kOverlapEdit, L"100"); // past 99.9: refused
    EXPECT_EQ(RunPages({&page}), IDOK);
    EXPECT_EQ(range, (std::vector<int>{1, 1000}));
    // Enabled while alternation is on and disabled once it is off.
    EXPECT_EQ(linkEnabled, (std::vector<bool>{true, false}));
    EXPECT_EQ(help, (std::vector<UINT>{18232, 18230}));
    // One click on the alternate box leads to one update of the linking controls; opening the page
    // does not add another.
    EXPECT_EQ(page.linkingRuns, 1);
    EXPECT_TRUE(passes.DoToolpath()) << "storing the page always sets it";
    EXPECT_FALSE(passes.alternatePasses);
    // A disabled link box still stores its tick, so switching alternation back on finds the
    // earlier choice.
    EXPECT_TRUE(passes.linkPasses);
    EXPECT_EQ(passes.GetToolComp(), ToolComp::right);
    EXPECT_EQ(passes.GetOffsetReference(), OffsetReference::edge);
    EXPECT_EQ(passes.NumPasses(), 3);
    // A large negative overlap is allowed for start and stop, unlike the pass overlap, which has
    // an upper limit.
    EXPECT_DOUBLE_EQ(passes.GetStartStopOverlapPercent(), -1000.0);
    // The test asks only that the refused 100 was not stored, not which value took its place.
    EXPECT_LT(passes.OverlapPercent(), 100.0);
}

// The same clicks are closed with OK and with Cancel; the flags must change only with OK.
TEST_F(OutlinePagesTest, TheToolpathPageWritesItsDirectionFlagsOnOk)
{
    MCAMOp op(OutlinePageInfo(), outline);
    PlanePPSection plane(op, outline);
    struct Case
    {
        int button;
        bool stored;
    } const cases[] = {{IDOK, true}, {IDCANCEL, false}};
    for (Case const& c : cases)
    {
        // Both flags are cleared in each round, since the OK round leaves them set and would spoil
        // the Cancel round.
        outline.reverseAlternatingLayerDir = false;
        outline.reverseChainOrderDirectionEachLayer = false;
        AfxSetResourceHandle(pageModule); // the page takes its template from the module in force
        OutlineToolpathPropPage page(7320, op, outline, plane);
        UINT picture = 0;
        user.Press(OutlineToolpathPropPage::kReverseAlternatingCheck);
        user.Press(OutlineToolpathPropPage::kReverseChainOrderCheck);
        user.Do([&](HWND) { picture = static_cast<UIPNGImage*>(page.GetDlgItem(18316))->ImageId(); });
        EXPECT_EQ(RunOnePage(page, c.button), c.button);
        EXPECT_EQ(picture, 18250u);
        EXPECT_EQ(outline.reverseAlternatingLayerDir, c.stored);
        EXPECT_EQ(outline.reverseChainOrderDirectionEachLayer, c.stored);
    }
}
