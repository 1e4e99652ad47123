/*
 * Checks that the stub chooses window drawing according to DISPLAY, and that a cleared and swapped
 * frame reads back with the view's size and colour.
 */
#include "platform/gl/FrameImage.h"
#include "platform/gl/GlStub.h"
#include "platform/gl/tests/TestView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace glstub::test
{
namespace
{

bool DisplayNamed()
{
    const char* display = std::getenv("DISPLAY");
    // A variable that is set but empty counts as no display.
    return display && *display;
}

TEST(Window, FramesGoToWindowsExactlyWhenADisplayIsNamed)
{
    EXPECT_EQ(DrawsToWindows(), DisplayNamed());
}

TEST(Window, ViewDrawsIntoAnXWindow)
{
    if (!DisplayNamed())
        GTEST_SKIP() << "no display: the X window path runs in GLStubTests.UnderXvfb";
    ASSERT_TRUE(DrawsToWindows());
    TestView view(80, 60);
    ASSERT_TRUE(view.Create()) << view.failedStep;
    // Two different greens show that each swap replaces the frame: 0.25 gives 63.75, so 63 or 64
    // passes, and 0.75 gives 191.25, so 191 or 192 does.
    for (float green : {0.25f, 0.75f})
    {
        glClearColor(0.0f, green, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(SwapBuffers(view.dc));
        const FrameImage frame = LastPresentedFrame(view.window);
        ASSERT_EQ(frame.width, 80);
        ASSERT_EQ(frame.height, 60);
        EXPECT_NEAR(frame.Pixel(40, 30)[1], green * 255, 1);
    }
    EXPECT_TRUE(SavePng(LastPresentedFrame(view.window),
                        std::filesystem::path(ORVEX_TEST_OUTPUT) / "GLStubTests-window.png"));
}

} // namespace
} // namespace glstub::test
