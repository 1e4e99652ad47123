/*
 * Draws a known picture, presents it and follows its pixels through the framebuffer read, the
 * presented frame and a PNG file. The shapes are placed so that the expected colour at given
 * pixels can be worked out by hand, with rows counted from the top. The remaining tests cover the
 * empty results when no context or frame exists, and the rule that a swap needs the context of
 * that same window to be current.
 */
#include "platform/gl/FrameImage.h"
#include "platform/gl/GlStub.h"
#include "platform/gl/tests/TestView.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

namespace glstub::test
{
namespace
{

// A clear to 0.5 is 127.5 on the 0 to 255 scale, so a driver may store 127 or 128; Near allows a
// difference of 1 for this.
constexpr std::array<std::uint8_t, 4> kGrey = {128, 128, 128, 255};
constexpr std::array<std::uint8_t, 4> kRed = {255, 0, 0, 255};
constexpr std::array<std::uint8_t, 4> kBlue = {0, 0, 255, 255};

::testing::AssertionResult Near(const std::array<std::uint8_t, 4>& got,
                                const std::array<std::uint8_t, 4>& want)
{
    // Looks at red, green and blue only; alpha is not compared. The bytes are promoted to int
    // before subtracting, so a negative difference does not wrap.
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 1)
            return ::testing::AssertionFailure()
                   << "got " << int(got[0]) << "," << int(got[1]) << "," << int(got[2]) << " want "
                   << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
    return ::testing::AssertionSuccess();
}

// Grey clear, then one triangle drawn as two instances in the upper half: red on the left, blue on the right.
void DrawInstancedTriangles(const ViewGl& gl, int width, int height)
{
    const char* vertex = "#version 330 core\n"
                         "layout(location = 0) in vec3 vertexPosition_modelspace;\n"
                         "layout(location = 1) in vec3 positionInstanced;\n"
                         "layout(location = 2) in vec3 colorInstanced;\n"
                         "out vec3 b_color;\n"
                         "void main() {\n"
                         "  gl_Position = vec4(vertexPosition_modelspace + positionInstanced, 1);\n"
                         "  b_color = colorInstanced;\n"
                         "}\n";
    const char* fragment = "#version 330 core\n"
                           "in vec3 b_color;\n"
                           "out vec4 color;\n"
                           "void main() { color = vec4(b_color, 1.0); }\n";
    std::string log;
    const GLuint program = gl.BuildProgram(vertex, fragment, log);
    ASSERT_NE(program, 0u) << log;
    const float triangle[] = {-0.25f, -0.3f, 0, 0.25f, -0.3f, 0, 0, 0.3f, 0};
    // One offset per instance. The first moves the triangle to x from -0.75 to -0.25 and y from
    // 0.1 to 0.7, the second to the mirrored place on the right.
    const float positions[] = {-0.5f, 0.4f, 0, 0.5f, 0.4f, 0};
    const float colors[] = {1, 0, 0, 0, 0, 1};
    GLuint array = 0, buffers[3] = {};
    gl.GenVertexArrays(1, &array);
    // A core profile does not draw without a bound vertex array, and this one records the
    // attribute setup made in the loop.
    gl.BindVertexArray(array);
    gl.GenBuffers(3, buffers);
    const float* data[] = {triangle, positions, colors};
    const GLsizeiptr sizes[] = {sizeof triangle, sizeof positions, sizeof colors};
    for (GLuint i = 0; i < 3; ++i)
    {
        // Must come first: both BufferData and VertexAttribPointer act on the buffer bound at that
        // moment.
        gl.BindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        gl.BufferData(GL_ARRAY_BUFFER, sizes[i], data[i], GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(i);
        // Stride 0 means tightly packed, and the null pointer is an offset of 0 into the bound
        // buffer.
        gl.VertexAttribPointer(i, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        // Divisor 0 steps the corner positions per vertex; divisor 1 steps offset and colour once
        // per instance, so all three corners share them.
        gl.VertexAttribDivisor(i, i == 0 ? 0 : 1);
    }
    glViewport(0, 0, width, height);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.UseProgram(program);
    gl.DrawArraysInstanced(GL_TRIANGLES, 0, 3, 2);
    // On failure this returns from the helper only; the calling test carries on.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl.DeleteBuffers(3, buffers);
    gl.DeleteVertexArrays(1, &array);
    gl.DeleteProgram(program);
}

FrameImage ReadPng(const std::filesystem::path& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    FrameImage image;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    // Has to be set before PNG_IMAGE_SIZE, which depends on it: 64 x 48 pixels at 4 bytes give
    // 12288. For a file without alpha, libpng fills in 255.
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // A failed read drops the sizes as well, so callers see an empty image rather than a partly
    // filled one.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
        image = {};
    png_image_free(&png);
    return image;
}

TEST(Frame, PresentedFrameHasTheDrawnPixelsTopRowFirst)
{
    constexpr int width = 64, height = 48;
    TestView view(width, height);
    ASSERT_TRUE(view.Create()) << view.failedStep;
    ViewGl gl;
    ASSERT_TRUE(gl.Load());
    EXPECT_TRUE(LastPresentedFrame(view.window).Empty()) << "nothing presented yet";
    DrawInstancedTriangles(gl, width, height);
    // Read before the swap, because the back buffer's content is undefined afterwards.
    const FrameImage drawn = ReadFramebuffer();
    ASSERT_TRUE(SwapBuffers(view.dc));
    const FrameImage frame = LastPresentedFrame(view.window);
    ASSERT_EQ(frame.width, width);
    ASSERT_EQ(frame.height, height);
    EXPECT_EQ(frame.rgba, drawn.rgba);

    // Instance centres at x = 16 and 48; y is counted from the top.
    EXPECT_TRUE(Near(frame.Pixel(16, 15), kRed));
    EXPECT_TRUE(Near(frame.Pixel(48, 15), kBlue));
    // The triangles reach inwards to clip x -0.25 and 0.25, which are pixels 24 and 40, so column
    // 32 lies in the gap.
    EXPECT_TRUE(Near(frame.Pixel(32, 15), kGrey)) << "between the instances";
    EXPECT_TRUE(Near(frame.Pixel(16, 40), kGrey)) << "lower half";
    EXPECT_TRUE(Near(frame.Pixel(0, 0), kGrey));
    EXPECT_TRUE(Near(frame.Pixel(width - 1, height - 1), kGrey));
    // Counts the red triangle's pixels to check its size as well as its place. The expected area
    // is 0.5 x 16 x 14.4 = 115.2, and the margin of 12 allows for how edge pixels are covered.
    int red = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            red += Near(frame.Pixel(x, y), kRed) ? 1 : 0;
    // Half of 0.5 x 0.6 of clip space (2 x 2) on 64 x 48 pixels.
    EXPECT_NEAR(red, 0.5 * (0.5 / 2 * width) * (0.6 / 2 * height), 12);

    const std::filesystem::path png = std::filesystem::path(ORVEX_TEST_OUTPUT) / "GLStubTests-frame.png";
    ASSERT_TRUE(SavePng(frame, png));
    const FrameImage read = ReadPng(png);
    ASSERT_EQ(read.width, width);
    ASSERT_EQ(read.height, height);
    EXPECT_EQ(read.rgba, frame.rgba) << "opaque frame: the RGB file gives back every pixel";
    // A missing folder is reported as a failure; SavePng does not create it.
    EXPECT_FALSE(SavePng(frame, std::filesystem::path(ORVEX_TEST_OUTPUT) / "no-such-folder" / "frame.png"));
}

TEST(Frame, ReadingWithoutAContextGivesNothing)
{
    // Guards the premise: a context left current on this thread by an earlier test would make the
    // checks below meaningless.
    ASSERT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(ReadFramebuffer().Empty());
    EXPECT_FALSE(SaveFramebufferPng(std::filesystem::path(ORVEX_TEST_OUTPUT) / "none.png"));
    EXPECT_TRUE(LastPresentedFrame(NewWindowHandle()).Empty());
}

TEST(Frame, SwapNeedsTheWindowsContextCurrent)
{
    TestView view;
    ASSERT_TRUE(view.Create()) << view.failedStep;
    // Creating the second view makes its context current in place of the first one's.
    TestView other;
    ASSERT_TRUE(other.Create()) << other.failedStep;
    EXPECT_FALSE(SwapBuffers(view.dc)) << "the other view's context is current";
    ASSERT_TRUE(wglMakeCurrent(view.dc, view.context));
    EXPECT_TRUE(SwapBuffers(view.dc));
}

} // namespace
} // namespace glstub::test
