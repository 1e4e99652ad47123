/*
 * Makes chosen WGL calls fail or extension names vanish, and checks how callers and the current
 * context fare. Faults are armed through FailCall or HideProc, outside any view, and stay until
 * they strike or are cleared, so each test must leave none behind. TestView reports the step at
 * which it stopped, which ties an injected fault to its effect.
 */
#include "platform/gl/GlStub.h"
#include "platform/gl/tests/TestView.h"

#include <gtest/gtest.h>

#include <functional>

namespace glstub::test
{
namespace
{

class Faults : public ::testing::Test
{
protected:
    // Runs even when an ASSERT ends a test early, so an armed fault cannot leak into the next
    // test.
    void TearDown() override { ClearFaults(); }
};

// Each fault a driver can show makes the view's creation stop at the step that meets it.
TEST_F(Faults, EachInjectedFaultStopsContextCreationAtItsStep)
{
    struct Case
    {
        std::function<void()> inject;
        // The text TestView is expected to leave in failedStep.
        const char* step;
    };
    const Case cases[] = {
        {[] { FailCall(WglCall::ChoosePixelFormat); }, "ChoosePixelFormat"},
        {[] { FailCall(WglCall::SetPixelFormat); }, "SetPixelFormat"},
        {[] { FailCall(WglCall::wglCreateContext); }, "wglCreateContext"},
        {[] { FailCall(WglCall::wglMakeCurrent); }, "wglMakeCurrent"},
        {[] { HideProc("wglChoosePixelFormatARB"); }, "getwglChoosePixelFormatARB"},
        {[] { HideProc("wglCreateContextAttribsARB"); }, "getwglCreateContextAttribsARB"},
        {[] { FailCall(WglCall::wglChoosePixelFormatARB); }, "wglChoosePixelFormatARB"},
        {[] { FailCall(WglCall::wglCreateContextAttribsARB); }, "wglCreateContextAttribsARB"},
        // The first two calls are the temporary context's and its release.
        {[] { FailCall(WglCall::wglMakeCurrent, 2); }, "final wglMakeCurrent"},
    };
    for (const Case& c : cases)
    {
        c.inject();
        {
            // The inner scope destroys the half-made view while the fault is still set, before a
            // fresh view is tried.
            TestView view;
            EXPECT_FALSE(view.Create()) << c.step;
            EXPECT_EQ(view.failedStep, c.step);
        }
        ClearFaults();
        TestView view;
        EXPECT_TRUE(view.Create()) << "after clearing the fault of " << c.step << ": " << view.failedStep;
    }
}

TEST_F(Faults, AFaultStrikesOnceAfterTheCallsLetThrough)
{
    const HWND window = NewWindowHandle();
    ASSERT_TRUE(AttachWindow(window, 16, 16));
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.iPixelType = PFD_TYPE_RGBA;
    // Lets two calls through, fails the third and is then spent, so the four calls below give a
    // format, a format, 0 and a format.
    FailCall(WglCall::ChoosePixelFormat, 2);
    EXPECT_GT(ChoosePixelFormat(dc, &pfd), 0);
    EXPECT_GT(ChoosePixelFormat(dc, &pfd), 0);
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 0);
    EXPECT_GT(ChoosePixelFormat(dc, &pfd), 0);
    ReleaseDC(window, dc);
    DetachWindow(window);
}

// Loading stops at the first name the driver lacks; the names before it still resolve.
TEST_F(Faults, HiddenFunctionIsTheFirstMissingName)
{
    TestView view;
    ASSERT_TRUE(view.Create()) << view.failedStep;
    // Covers the first name, two in between and the last one, where an off-by-one in the search
    // would show.
    for (std::size_t hidden : {std::size_t{0}, std::size_t{3}, std::size_t{20}, kViewProcNames.size() - 1})
    {
        HideProc(kViewProcNames[hidden]);
        // The size stands for nothing missing; the loop ends as soon as a real index replaces it.
        std::size_t firstMissing = kViewProcNames.size();
        for (std::size_t i = 0; i < kViewProcNames.size() && firstMissing == kViewProcNames.size(); ++i)
            if (!wglGetProcAddress(kViewProcNames[i]))
                firstMissing = i;
        EXPECT_EQ(firstMissing, hidden) << kViewProcNames[hidden];
        ClearFaults();
    }
}

TEST_F(Faults, FailedMakeCurrentLeavesNoContextCurrent)
{
    TestView view;
    ASSERT_TRUE(view.Create()) << view.failedStep;
    FailCall(WglCall::wglMakeCurrent);
    EXPECT_FALSE(wglMakeCurrent(view.dc, view.context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetProcAddress("glCreateShader"), nullptr);
    // The fault was used up by the failed call, so this succeeds without ClearFaults.
    EXPECT_TRUE(wglMakeCurrent(view.dc, view.context));
}

} // namespace
} // namespace glstub::test
