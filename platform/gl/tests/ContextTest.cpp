/*
 * Walks the path from a window handle to a usable OpenGL context: attaching, device context, pixel
 * format, temporary context, extension lookup, final context and release. TestView makes that path
 * in one go for most tests, which then probe one rule of the calls; the pixel format test takes
 * the steps by hand, since a window accepts only one format. What is current on the calling thread
 * decides what many of these calls return, so the order of calls within a test matters. The last
 * test adds a second thread to show that a context in use there can be neither taken nor deleted
 * here.
 */
#include "platform/gl/GlStub.h"
#include "platform/gl/tests/TestView.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace glstub::test
{
namespace
{

TEST(Context, ViewGetsCoreContextOfAtLeast33)
{
    TestView view;
    ASSERT_TRUE(view.Create()) << view.failedStep;
    EXPECT_EQ(wglGetCurrentContext(), view.context);
    EXPECT_GE(GlVersion(), 33) << glGetString(GL_VERSION);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    // The profile query is known only to newer contexts; an older one would record an error here
    // and leave profile at 0.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::cout << "GL " << glGetString(GL_VERSION) << " on " << glGetString(GL_RENDERER) << ", GLSL "
              << glGetString(GL_SHADING_LANGUAGE_VERSION) << "\n";
}

TEST(Context, PixelFormatsAreChosenDescribedAndSetOnce)
{
    const HWND window = NewWindowHandle();
    ASSERT_TRUE(AttachWindow(window, 32, 32));
    // A handle that is already attached is refused, so one window cannot get two surfaces.
    EXPECT_FALSE(AttachWindow(window, 32, 32));
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);

    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SUPPORT_GDI;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 32;
    wanted.cAlphaBits = 8;
    wanted.cDepthBits = 24;
    const int format = ChoosePixelFormat(dc, &wanted);
    ASSERT_GT(format, 0);
    // With no descriptor to fill, the call only reports the highest format number; count + 1 is
    // then the first number that must be rejected below.
    const int count = DescribePixelFormat(dc, format, 0, nullptr);
    EXPECT_GE(count, format);
    PIXELFORMATDESCRIPTOR described{};
    EXPECT_EQ(DescribePixelFormat(dc, format, sizeof described, &described), count);
    EXPECT_EQ(described.nSize, 40);
    EXPECT_EQ(described.nVersion, 1);
    // PFD_SUPPORT_GDI was asked for above but is left out here, so a format without it still
    // passes.
    const std::uint32_t flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    EXPECT_EQ(described.dwFlags & flags, flags);
    EXPECT_EQ(described.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(described.cColorBits, 32);
    EXPECT_EQ(described.cAlphaBits, 8);
    EXPECT_EQ(described.cDepthBits, 24);
    EXPECT_EQ(DescribePixelFormat(dc, count + 1, sizeof described, &described), 0);

    ASSERT_TRUE(SetPixelFormat(dc, format, &wanted));
    EXPECT_TRUE(SetPixelFormat(dc, format, &wanted)) << "the same format again";
    // Picks a number that is sure to differ from the one set: 2 when format is 1, otherwise 1.
    EXPECT_FALSE(SetPixelFormat(dc, format == 1 ? 2 : 1, &wanted)) << "a window takes one format";

    // wglGetProcAddress gives null without a current context, so a throwaway context has to come
    // before the extension lookup.
    HGLRC temporary = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, temporary));
    auto choose =
        reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wglGetProcAddress("wglChoosePixelFormatARB"));
    ASSERT_NE(choose, nullptr);
    struct Case
    {
        // Attribute and value pairs, closed by a single 0.
        std::vector<int> attributes;
        BOOL result;
        UINT found;
    };
    // An understood request that no format meets, such as 64 depth bits, succeeds with a count of
    // 0; an unknown attribute such as 0x7777 makes the call itself fail.
    const Case cases[] = {
        {{WGL_SUPPORT_OPENGL_ARB, 1, WGL_DEPTH_BITS_ARB, 24, WGL_SAMPLE_BUFFERS_ARB, 1, WGL_SAMPLES_ARB, 4,
          0},
         TRUE,
         1},
        {{WGL_DEPTH_BITS_ARB, 64, 0}, TRUE, 0},
        {{WGL_PIXEL_TYPE_ARB, WGL_TYPE_COLORINDEX_ARB, 0}, TRUE, 0},
        {{WGL_ACCELERATION_ARB, WGL_NO_ACCELERATION_ARB, 0}, TRUE, 0},
        {{0x7777, 1, 0}, FALSE, 0},
    };
    for (const Case& c : cases)
    {
        int found = 0;
        // Starts at a value no case expects, so a call that leaves the count unwritten is caught.
        UINT n = 99;
        EXPECT_EQ(choose(dc, c.attributes.data(), nullptr, 1, &found, &n), c.result) << c.attributes[0];
        EXPECT_EQ(n, c.found) << c.attributes[0];
        if (n == 1)
        {
            EXPECT_EQ(DescribePixelFormat(dc, found, sizeof described, &described), count);
            // The requested depth is a minimum, so a deeper format is a valid answer too.
            EXPECT_GE(described.cDepthBits, 24);
        }
    }
    EXPECT_TRUE(wglDeleteContext(temporary));
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "deleting the current context releases it";
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    DetachWindow(window);
}

TEST(Context, HandlesAreChecked)
{
    EXPECT_EQ(GetDC(NewWindowHandle()), nullptr) << "a window not attached";
    EXPECT_EQ(GetDC(nullptr), nullptr);
    TestView view;
    ASSERT_TRUE(view.Create()) << view.failedStep;
    EXPECT_EQ(ReleaseDC(NewWindowHandle(), view.dc), 0) << "a device context of another window";
    HDC extra = GetDC(view.window);
    ASSERT_NE(extra, view.dc);
    EXPECT_EQ(ReleaseDC(view.window, extra), 1);
    EXPECT_EQ(ReleaseDC(view.window, extra), 0) << "released twice";
    // The handle was released just above, so it is stale. The failed call also drops the context
    // that Create left current, which is why it is made current again below.
    EXPECT_FALSE(wglMakeCurrent(extra, view.context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "a failed call leaves no context current";
    EXPECT_TRUE(wglMakeCurrent(view.dc, view.context));
    // A number this layer never issued must be turned down by the handle check, not followed as a
    // pointer.
    EXPECT_FALSE(wglDeleteContext(reinterpret_cast<HGLRC>(0x12345)));
    EXPECT_FALSE(SwapBuffers(reinterpret_cast<HDC>(0x12345)));
}

TEST(Context, EveryViewFunctionResolvesWhileAContextIsCurrent)
{
    TestView view;
    ASSERT_TRUE(view.Create()) << view.failedStep;
    for (const char* name : kViewProcNames)
        EXPECT_NE(wglGetProcAddress(name), nullptr) << name;
    EXPECT_EQ(wglGetProcAddress("wglNoSuchFunctionARB"), nullptr);
    EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);
    // Releases the context on this thread; names that resolved above must now come back null.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetProcAddress("glCreateShader"), nullptr) << "no current context";
    EXPECT_EQ(wglGetProcAddress("wglCreateContextAttribsARB"), nullptr) << "no current context";
}

TEST(Context, Glsl330CoreShadersCompileAndLink)
{
    TestView view;
    ASSERT_TRUE(view.Create()) << view.failedStep;
    ViewGl gl;
    ASSERT_TRUE(gl.Load());
    const char* vertex = "#version 330 core\n"
                         "layout(location = 0) in vec3 vertices;\n"
                         "layout(location = 1) in vec3 colors;\n"
                         "uniform mat4 MVP;\n"
                         "out vec3 m_colors;\n"
                         "void main() { gl_Position = MVP * vec4(vertices, 1); m_colors = colors; }\n";
    const char* fragment = "#version 330 core\n"
                           "in vec3 m_colors;\n"
                           "out vec4 color;\n"
                           "void main() { color = vec4(m_colors, 1.0); }\n";
    std::string log;
    GLuint program = gl.BuildProgram(vertex, fragment, log);
    ASSERT_NE(program, 0u) << log;
    gl.DeleteProgram(program);

    // The identifier itself is searched for in the log, so the check does not hang on how a driver
    // words its message.
    const char* broken = "#version 330 core\nvoid main() { gl_Position = undeclared; }\n";
    EXPECT_EQ(gl.BuildProgram(broken, fragment, log), 0u);
    EXPECT_NE(log.find("undeclared"), std::string::npos) << log;
    // This shader compiles on its own. The vertex shader writes m_colors as vec3 while this one
    // reads vec4, so the fault shows only at the link.
    const char* mismatched = "#version 330 core\n"
                             "in vec4 m_colors;\n"
                             "out vec4 color;\n"
                             "void main() { color = m_colors; }\n";
    // The log still holds the compile error from before, which would make the check for a
    // non-empty log pass by itself.
    log.clear();
    EXPECT_EQ(gl.BuildProgram(vertex, mismatched, log), 0u) << "varying types differ: the link fails";
    EXPECT_FALSE(log.empty());
}

// A view's render thread keeps its context current; the interface thread's release cannot delete it then.
TEST(Context, ContextCurrentOnAnotherThreadIsNotDeleted)
{
    TestView view;
    ASSERT_TRUE(view.Create()) << view.failedStep;
    // A context can be current on one thread at a time, so this thread must let go before the
    // render thread can take it.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));

    std::mutex mutex;
    std::condition_variable changed;
    // Moves in one direction: 1 when the render thread has tried to take the context, 2 when this
    // thread has done its checks, 3 when the render thread has let go.
    int stage = 0;
    auto waitFor = [&](int wanted)
    {
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so an advance that came earlier is not missed.
        changed.wait(lock, [&] { return stage >= wanted; });
    };
    auto advance = [&](int to)
    {
        {
            std::lock_guard lock(mutex);
            stage = to;
        }
        changed.notify_all();
    };
    // Needs no atomic: it is written before advance(1) and read after waitFor(1), and the mutex
    // orders the two.
    bool renderThreadCurrent = false;
    std::thread render(
        [&]
        {
            renderThreadCurrent = wglMakeCurrent(view.dc, view.context);
            glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            advance(1);
            waitFor(2);
            wglMakeCurrent(nullptr, nullptr);
            advance(3);
        });
    waitFor(1);
    EXPECT_TRUE(renderThreadCurrent);
    EXPECT_FALSE(wglMakeCurrent(view.dc, view.context)) << "current on the render thread";
    EXPECT_FALSE(wglDeleteContext(view.context)) << "current on the render thread";
    advance(2);
    waitFor(3);
    render.join();
    EXPECT_TRUE(wglDeleteContext(view.context));
    // The handle is gone, so the view must not keep it for its own cleanup.
    view.context = nullptr;
}

} // namespace
} // namespace glstub::test
