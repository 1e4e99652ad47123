/*
 * Runs the rafts property page itself with a scripted user and checks that its edits reach the
 * parameters while the page is still open. Choosing a raft kind or pressing Enter stores at once,
 * so a step queued behind it can already read the new values, and a later Cancel does not take
 * them back. Steps are queued first and played by RunPages.
 */
#include "Dravin/DravinGeneric/pages/RaftsPropPage.h"

#include "Baskel/Params/RaftableParams.h"
#include "Baskel/Strategies/HatchRaftToolpathParams.h"
#include "Baskel/Strategies/OffsetRaftToolpathParams.h"
#include "Dravin/DravinGeneric/tests/FillPageTestSupport.h"
#include "platform/win/KeyState.h"

namespace
{
class RaftsPageTest : public FillPageTest
{
protected:
    RaftsPageTest()
    {
        // Both kinds off and one layer give a known start, so a flag found set later was set by
        // the page.
        hatchRaft.SetDoToolpath(false);
        offsetRaft.SetDoToolpath(false);
        rafts.SetNumberOfLayers(1);
    }

    // Comes first because both parameter sets are built from it, and `rafts` in turn from them.
    toolpathtest::TestController raftController;
    OffsetRaftToolpathParams offsetRaft{true, raftController};
    HatchRaftToolpathParams hatchRaft{true, raftController};
    RaftableParams rafts{true, offsetRaft, hatchRaft};
};

TEST_F(RaftsPageTest, ChoosingTheHatchRaftEnablesItsControlsAndWritesTheParametersAtOnce)
{
    RaftsPropPage page(nullptr, rafts);
    // Each flag starts as the opposite of what is expected, so a read that never ran would fail
    // the test.
    bool patchEnabled = false, layersEnabled = false, outerEnabled = true, innerEnabled = true;
    bool hatchOnBeforeOk = false;
    UINT picture = 0;
    user.Press(18436);
    user.Do(
        [&](HWND)
        {
            patchEnabled = ControlState(page, 18231).enabled;
            layersEnabled = ControlState(page, 18439).enabled;
            outerEnabled = ControlState(page, 18362).enabled;
            innerEnabled = ControlState(page, 18363).enabled;
            hatchOnBeforeOk = hatchRaft.DoToolpath();
            picture = static_cast<UIPNGImage*>(page.GetDlgItem(18316))->ImageId();
        });
    RunPages({&page});

    EXPECT_TRUE(patchEnabled);
    EXPECT_TRUE(layersEnabled);
    EXPECT_FALSE(outerEnabled);
    EXPECT_FALSE(innerEnabled);
    EXPECT_TRUE(hatchOnBeforeOk);
    EXPECT_NE(picture, 0u);
    EXPECT_TRUE(hatchRaft.DoToolpath());
    EXPECT_FALSE(offsetRaft.DoToolpath());
}

TEST_F(RaftsPageTest, EnterWritesWithoutClosingAndCancelKeepsWhatWasWritten)
{
    struct Case
    {
        int field;
        wchar_t const* typed;
    };
    // Each field feeds a different object: 18439 the raft's layer count, 18362 the offset raft's
    // outer passes.
    for (Case c : {Case{18439, L"3"}, Case{18362, L"2"}})
    {
        SCOPED_TRACE(c.field);
        rafts.SetNumberOfLayers(1);
        offsetRaft.SetNumOutterPasses(1);
        RaftsPropPage page(nullptr, rafts);
        int layersOnEnter = 0, outerOnEnter = 0;
        user.Press(18437);
        user.Type(c.field, c.typed);
        user.Key(VK_RETURN);
        user.Do(
            [&](HWND)
            {
                layersOnEnter = rafts.GetNumberOfLayers();
                outerOnEnter = offsetRaft.NumOutterPasses();
            });
        EXPECT_EQ(RunPages({&page}, IDCANCEL), IDCANCEL);

        // The field that was not typed in keeps its 1: typing 3 layers must give 3 and 1, typing 2
        // outer passes 1 and 2.
        int const layers = c.field == 18439 ? 3 : 1;
        int const outer = c.field == 18362 ? 2 : 1;
        EXPECT_EQ(layersOnEnter, layers);
        EXPECT_EQ(outerOnEnter, outer);
        EXPECT_EQ(rafts.GetNumberOfLayers(), layers);
        EXPECT_EQ(offsetRaft.NumOutterPasses(), outer);
        EXPECT_TRUE(offsetRaft.DoToolpath());
    }
}
} // namespace
