/*
 * Reads the back buffer of the calling thread's current EGL surface into an RGBA image with the
 * top row first, and writes such images as RGB PNG files. A read with no current context, no
 * surface or no area gives an empty image, which SavePng refuses, so saving the framebuffer then
 * ends in false. The read puts back the GL bindings and pack settings it changes, so it can run in
 * the middle of a caller's drawing.
 */
#include "platform/gl/FrameImage.h"

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <cstring>

namespace glstub
{

std::array<std::uint8_t, 4> FrameImage::Pixel(int x, int y) const
{
    // Rows lie without padding, four bytes a pixel: with a width of 10, pixel (3, 2) starts at (2
    // * 10 + 3) * 4 = 92. Both coordinates must lie inside the image, as they are not checked.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

FrameImage ReadFramebuffer()
{
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (eglGetCurrentContext() == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE)
        return {};
    EGLint width = 0, height = 0;
    eglQuerySurface(display, surface, EGL_WIDTH, &width);
    eglQuerySurface(display, surface, EGL_HEIGHT, &height);
    if (width <= 0 || height <= 0)
        return {};

    // Read the window's own colour buffer whatever the caller has bound, and leave its state as it was.
    GLint readFramebuffer = 0, packBuffer = 0, readBuffer = 0, alignment = 0, rowLength = 0, skipRows = 0,
          skipPixels = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The read buffer belongs to the bound framebuffer, so it is asked for only once the window's
    // own is bound.
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    // With a pack buffer bound, glReadPixels would take the pointer as an offset into that buffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadBuffer(GL_BACK);

    FrameImage image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // GL returns the bottom row first; with a height of 3, row 0 is copied from row 2.
    for (EGLint y = 0; y < height; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);

    // Restored while framebuffer 0 is still bound, since the value was read from that one.
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    return image;
}

bool SavePng(const FrameImage& image, const std::filesystem::path& path)
{
    if (image.Empty())
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
    // Copies three of each pixel's four bytes, leaving alpha out.
    for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i)
        std::memcpy(&rgb[i * 3], &image.rgba[i * 4], 3);
    const bool written = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return written;
}

bool SaveFramebufferPng(const std::filesystem::path& path)
{
    return SavePng(ReadFramebuffer(), path);
}

} // namespace glstub
