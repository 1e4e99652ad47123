#pragma once
// What the OpenGL view asks of WGL: the functions it loads with wglGetProcAddress, in loading order, and the
// pixel format and context it requests. A header of its own so the GL stand-in's tests make the very same
// requests.
#include "platform/gl/Wgl.h"

#include <array>
#include <cstddef>

namespace glext
{
inline constexpr std::size_t Count = 39;
// The names in loading order.
inline constexpr std::array<char const*, Count> Names = {
    "glDrawArraysInstanced",
    "glVertexAttribDivisor",
    "glDrawElementsInstanced",
    "wglChoosePixelFormatARB",
    "wglCreateContextAttribsARB",
    "wglSwapIntervalEXT",
    "glAttachShader",
    "glBindBuffer",
    "glBindVertexArray",
    "glBufferData",
    "glCompileShader",
    "glCreateProgram",
    "glCreateShader",
    "glDeleteBuffers",
    "glDeleteProgram",
    "glDeleteShader",
    "glDeleteVertexArrays",
    "glDetachShader",
    "glEnableVertexAttribArray",
    "glGenBuffers",
    "glGenVertexArrays",
    "glGetAttribLocation",
    "glGetProgramInfoLog",
    "glGetProgramiv",
    "glGetShaderInfoLog",
    "glGetShaderiv",
    "glLinkProgram",
    "glShaderSource",
    "glUseProgram",
    "glVertexAttribPointer",
    "glBindAttribLocation",
    "glGetUniformLocation",
    "glUniformMatrix4fv",
    "glActiveTexture",
    "glUniform1i",
    "glGenerateMipmap",
    "glDisableVertexAttribArray",
    "glUniform3fv",
    "glUniform4fv",
};

// The multisampled double-buffered RGBA format of the view's window.
inline constexpr int ViewPixelFormatAttributes[] = {
    WGL_DRAW_TO_WINDOW_ARB, 1, WGL_SUPPORT_OPENGL_ARB, 1, WGL_DOUBLE_BUFFER_ARB, 1, WGL_PIXEL_TYPE_ARB,
    WGL_TYPE_RGBA_ARB, WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB, WGL_COLOR_BITS_ARB, 32,
    WGL_ALPHA_BITS_ARB, 8, WGL_DEPTH_BITS_ARB, 24, WGL_STENCIL_BITS_ARB, 8, WGL_SAMPLE_BUFFERS_ARB, 1,
    WGL_SAMPLES_ARB, 4, 0};
// A 4.0 core context.
inline constexpr int ViewContextAttributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 4, WGL_CONTEXT_MINOR_VERSION_ARB, 0,
                                                WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0};
} // namespace glext
