/*
 * Plays scripted user steps on the raft section of a property page and checks both what the
 * controls show and what lands in the raft parameters. A test sets the parameters, builds the
 * section and a host page around it, routes the handlers and queues the steps; nothing is played
 * until RunPage, so locals captured by the queued lambdas hold their results only after it
 * returns. The section works through `rafts` on the same offset and hatch objects the fixture
 * owns, which is why the expectations can read those objects directly once the page has run.
 */
#include "Dravin/DravinGeneric/sections/RaftSections.h"

#include "Baskel/Params/RaftableParams.h"
#include "Baskel/Strategies/HatchRaftToolpathParams.h"
#include "Baskel/Strategies/OffsetRaftToolpathParams.h"
#include "Dravin/DravinGeneric/tests/PageTestSupport.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"

#include <gtest/gtest.h>

namespace
{
class RaftSectionsTest : public PageTest
{
protected:
    RaftSectionsTest() : offsetRaft(true, controller), hatchRaft(true, controller), rafts(true, offsetRaft, hatchRaft)
    {
    }
    // The rafts page's handlers: radio buttons and check boxes are stored first; after a pick the page
    // stores its controls.
    void RouteRaftHandlers(SectionHostPage& page, RaftPPSection& section)
    {
        page.On(18436, BN_CLICKED, [&] { section.OnBnClickedLayers1Rb(); });
        page.On(18437, BN_CLICKED, [&] { section.OnBnClickedLayers2Rb(); });
        page.On(18438, BN_CLICKED, [&] { section.OnBnClickedLayers3Rb(); });
        page.On(18175, BN_CLICKED,
                [&]
                {
                    page.UpdateData(TRUE);
                    section.HatchSection().OnBnClickedUserDefinedCb();
                });
        // The order matters: the pick runs first, then UpdateData(TRUE) reads the controls into
        // the section, and MapToParams writes them on. Other edits waiting in the controls, such
        // as a typed angle, thus reach the parameters even when the pick is cancelled.
        page.On(18153, BN_CLICKED,
                [&]
                {
                    section.HatchSection().OnBnClickedStartingLocationPb();
                    page.UpdateData(TRUE);
                    section.MapToParams();
                });
    }

    // Declared ahead of `rafts`, which is constructed from both: members are built in declaration
    // order, whatever the initializer list says.
    OffsetRaftToolpathParams offsetRaft;
    HatchRaftToolpathParams hatchRaft;
    RaftableParams rafts;
};
} // namespace

TEST_F(RaftSectionsTest, TheRaftKindFollowsTheFlagsAndChoosingOneSetsThemAlike)
{
    struct Case
    {
        const char* name;
        bool hatch, offset;
        int choose; // radio to press, 0 for none
        // Read before the press, as the radio's offset from 18436: 0 is hatch, 1 offset, 2 none.
        int shownKind;
        bool hatchAfter, offsetAfter;
        UINT picture;
    };
    // The first row presses nothing, yet the offset flag ends up cleared: with both flags on,
    // hatch wins and the parameters are brought into line with it.
    Case const cases[] = {
        {"both on: hatch", true, true, 0, 0, true, false, 18224},
        {"offset", false, true, 0, 1, false, true, 18226},
        {"none", false, false, 0, 2, false, false, 18227},
        {"hatch to none", true, false, 18438, 0, false, false, 18227},
        {"none to offset", false, false, 18437, 2, false, true, 18226},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so both flags are set anew; otherwise a case
        // would start from what the one before it wrote.
        hatchRaft.SetDoToolpath(c.hatch);
        offsetRaft.SetDoToolpath(c.offset);
        RaftPPSection section(nullptr, rafts);
        SectionHostPage page(7324, {&section});
        RouteRaftHandlers(page, section);
        int shownKind = -1;
        bool patchEnabled = false, outerEnabled = false, layersEnabled = false;
        user.Do(
            [&](HWND)
            {
                for (int id : {18436, 18437, 18438})
                    if (CheckOf(page, id) == BST_CHECKED)
                        shownKind = id - 18436;
            });
        if (c.choose)
            user.Press(c.choose);
        // Queued after the press, so it sees the enabling that the new choice brought about, while
        // the read above saw the page as it opened.
        user.Do(
            [&](HWND)
            {
                patchEnabled = EnabledOf(page, 18231);
                outerEnabled = EnabledOf(page, 18362);
                layersEnabled = EnabledOf(page, 18439);
            });
        RunPage(page);
        EXPECT_EQ(shownKind, c.shownKind);
        EXPECT_EQ(hatchRaft.DoToolpath(), c.hatchAfter);
        EXPECT_EQ(offsetRaft.DoToolpath(), c.offsetAfter);
        EXPECT_EQ(patchEnabled, c.hatchAfter);
        EXPECT_EQ(outerEnabled, c.offsetAfter);
        // The layer count stays enabled for each kind, even with no raft chosen.
        EXPECT_TRUE(layersEnabled);
        EXPECT_EQ(page.picture.ImageId(), c.picture);
        EXPECT_TRUE(page.picture.Misses().empty());
    }
}

TEST_F(RaftSectionsTest, TheOffsetRaftGetsNoInnerPassesAndThePatchOverlapIsAFraction)
{
    offsetRaft.SetDoToolpath(true);
    hatchRaft.SetDoToolpath(false);
    // A stored count of 4 must not survive: the page shows 0 in a disabled field and writes that 0
    // back.
    offsetRaft.SetNumInnerPasses(4);
    offsetRaft.SetNumOutterPasses(1);
    hatchRaft.Bead().width = 2.0;
    RaftPPSection section(nullptr, rafts);
    SectionHostPage page(7324, {&section});
    RouteRaftHandlers(page, section);
    // Starts as true, so the later expectation of false can hold only if the queued read really
    // ran.
    bool innerEnabled = true;
    std::wstring innerShown;
    user.Do(
        [&](HWND)
        {
            innerEnabled = EnabledOf(page, 18363);
            innerShown = TextOf(page, 18363);
        });
    user.Type(18362, L"3");
    user.Type(18439, L"2");
    user.Press(18436); // hatch: its fields are enabled
    user.Type(18395, L"50");
    RunPage(page);

    EXPECT_FALSE(innerEnabled);
    EXPECT_EQ(innerShown, L"0");
    EXPECT_EQ(offsetRaft.NumInnerPasses(), 0);
    EXPECT_EQ(offsetRaft.NumOutterPasses(), 3);
    EXPECT_EQ(rafts.GetNumberOfLayers(), 2);
    // The 3 outer passes typed under the offset kind are kept after the switch to hatch, and the
    // offset comes from the hatch bead: 3 * 2.0 = 6.0.
    EXPECT_EQ(rafts.GetRaftOffset(), 6.0) << "three hatch-raft beads";
    EXPECT_DOUBLE_EQ(hatchRaft.MinOverlap(false), 0.5);
}

TEST_F(RaftSectionsTest, APickedStartPointIsKeptAndACancelledPickKeepsTheOldOne)
{
    for (bool pick : {true, false})
    {
        SCOPED_TRACE(pick);
        // Clears what the first round left behind, since exactly one prompt is expected below in
        // each round.
        hostsdk::ResetHostUser();
        hostsdk::ClearHostCalls();
        hatchRaft.SetDoToolpath(true);
        hatchRaft.SetUserDefined(true);
        hatchRaft.SetStartingX(1.0);
        hatchRaft.SetStartingY(2.0);
        hatchRaft.SetStartingFillAngle(0.0);
        // The answer to the prompt is prepared before the page runs, because the button's handler
        // asks for the point while RunPage is playing the steps.
        if (pick)
            hostsdk::Point({12.5, -4.0, 3.0});
        else
            hostsdk::EndPrompt();
        RaftPPSection section(nullptr, rafts);
        SectionHostPage page(7324, {&section});
        RouteRaftHandlers(page, section);
        std::wstring shownX;
        user.Type(18356, L"45"); // applied with the pick either way
        user.Press(18153);
        user.Do([&](HWND) { shownX = TextOf(page, 18442); });
        RunPage(page);

        EXPECT_EQ(hatchRaft.StartingX(), pick ? 12.5 : 1.0);
        EXPECT_EQ(hatchRaft.StartingY(), pick ? -4.0 : 2.0);
        EXPECT_EQ(shownX, pick ? L"12.5" : L"1");
        EXPECT_EQ(hatchRaft.StartingFillAngle(), 45.0);
        auto const prompts = hostsdk::HostCalls(L"point_proc");
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, L"Pick the starting location of the hatch raft");
    }
}

TEST_F(RaftSectionsTest, UserDefinedSizingSwapsTheMinimizeBoxForTheSizeAndStartControls)
{
    hatchRaft.SetDoToolpath(true);
    hatchRaft.SetUserDefined(false);
    RaftPPSection section(nullptr, rafts);
    SectionHostPage page(7324, {&section});
    RouteRaftHandlers(page, section);
    std::vector<bool> before, after;
    // Queues a read instead of doing one: `before` and `after` are filled during RunPage, on
    // either side of the check box press.
    auto states = [&](std::vector<bool>& out)
    {
        user.Do(
            [&](HWND)
            {
                for (int id : {18355, 18440, 18441, 18442, 18443, 18153})
                    out.push_back(EnabledOf(page, id));
            });
    };
    states(before);
    user.Press(18175);
    states(after);
    RunPage(page);

    // The first entry is the minimize box 18355; the other five are the size and start controls,
    // which are enabled exactly when it is not.
    EXPECT_EQ(before, (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(after, (std::vector<bool>{false, true, true, true, true, true}));
    EXPECT_TRUE(hatchRaft.UserDefined());
}
