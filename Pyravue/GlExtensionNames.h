#pragma once
// The functions the OpenGL view loads with wglGetProcAddress, in loading order. A header of its own so the
// GL stand-in's tests check the very list the view loads.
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
} // namespace glext
