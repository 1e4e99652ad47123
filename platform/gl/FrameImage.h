#pragma once
// Frames read back from OpenGL, so tests and people can look at what a view drew.

#include "platform/gl/Wgl.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace glstub
{

// An RGBA image, 8 bits a channel, top row first (window coordinates: x to the right, y down).
struct FrameImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width == 0 || height == 0; }
    std::array<std::uint8_t, 4> Pixel(int x, int y) const;
};

// The colour buffer the calling thread's current context draws to, as it is now (before SwapBuffers).
// Empty without a current context.
FrameImage ReadFramebuffer();
// The frame SwapBuffers last presented on the window; empty before the first one.
FrameImage LastPresentedFrame(HWND window);

// Writes the image as an 8-bit RGB PNG (a window shows no alpha). False when it cannot be written.
bool SavePng(const FrameImage& image, const std::filesystem::path& path);
// ReadFramebuffer into a PNG.
bool SaveFramebufferPng(const std::filesystem::path& path);

} // namespace glstub
