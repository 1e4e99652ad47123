// Levels as add-ins switch them, and the dialog events of the host's event wait.
#include "platform/host/sdk/Events.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Levels.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Solids.h"
#include "platform/ui/ThreadMessages.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class LevelsTest : public ::testing::Test
{
protected:
    void SetUp() override { hostsdk::ResetHost(); }
    void TearDown() override { hostsdk::ResetHost(); }

    // The host is asked twice: the first call passes no buffer and only learns the count, the
    // second fills a vector of exactly that size. The order in which the host gives the levels is
    // kept, so the cases compare order as well.
    static std::vector<int32_t> Visible()
    {
        int32_t count = 0;
        get_visible_levels(&count, nullptr);
        std::vector<int32_t> levels(static_cast<std::size_t>(count));
        get_visible_levels(&count, levels.data());
        return levels;
    }
};
} // namespace

// After the reset the main level is 1, which is listed although no mesh lies on it. Hiding 4 drops
// that level although its mesh stays, and moving the main level to 20 drops the empty level 1, so
// {1, 4, 12} becomes {12, 20}.
TEST_F(LevelsTest, TheVisibleLevelsAreTheShownLevelsOfEntitiesAndTheMainLevel)
{
    hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}}, 10, 12);
    hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}}, 10, 4);
    EXPECT_EQ(Visible(), (std::vector<int32_t>{1, 4, 12}));
    set_level_visible(4, false);
    SetMainLevel(20);
    EXPECT_EQ(main_level, 20);
    EXPECT_EQ(Visible(), (std::vector<int32_t>{12, 20}));
    EXPECT_EQ(hostsdk::HostCalls(L"SetMainLevel").size(), 1u);
}

// Each scripted choice serves one dialog. The second level dialog finds none left, returns false
// and must leave the caller's level at 8.
TEST_F(LevelsTest, TheChoosersTakeTheScriptsChoiceOrCancel)
{
    hostsdk::ChooseLevel(8);
    hostsdk::ChooseColour(3);
    int32_t level = 1;
    uint8_t colour = 10;
    EXPECT_TRUE(sel_level_dialog(level));
    EXPECT_TRUE(sel_color_dialog(colour));
    EXPECT_EQ(level, 8);
    EXPECT_EQ(colour, 3);
    EXPECT_FALSE(sel_level_dialog(level));
    EXPECT_EQ(level, 8);
}

// A result of 0 means an event arrived. The first message parameter, 2, comes back as the event's
// code.
TEST_F(LevelsTest, APostedDialogEventEndsTheWaitWithItsCode)
{
    MCEvent event;
    // Nothing posted and no scripted user: the wait ends without an event.
    EXPECT_NE(get_event(L"", event, MCEventKind::Dialog, 0), 0);
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), 32808, 2, 0));
    EXPECT_EQ(get_event(L"", event, MCEventKind::Dialog, 0), 0);
    EXPECT_EQ(event.kind, MCEventKind::Dialog);
    EXPECT_EQ(event.code, 2);
    // Another thread's id is not known here.
    EXPECT_FALSE(PostThreadMessageW(GetCurrentThreadId() + 2, 32808, 1, 0));
}
