#pragma once
// A view window with the context an OpenGL view makes: a classic pixel format and a temporary context to
// reach the ARB entry points, then a 4.0 core context on a second device context.

#include "platform/gl/Wgl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <string>

namespace glstub::test
{

// A window handle no other test uses.
HWND NewWindowHandle();

class TestView
{
public:
    TestView(int width = 64, int height = 48);
    ~TestView();
    TestView(const TestView&) = delete;
    TestView& operator=(const TestView&) = delete;

    // Runs the creation steps; false at the first step that fails, which `failedStep` then names.
    bool Create();

    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    std::string failedStep;

private:
    HDC firstDc_ = nullptr;
    HGLRC temporary_ = nullptr;
};

// The functions a view loads with wglGetProcAddress, in its loading order.
extern const std::array<const char*, 39> kViewProcNames;

// The loaded functions the tests draw with, as a view calls them.
struct ViewGl
{
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
    PFNGLDELETESHADERPROC DeleteShader = nullptr;
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
    PFNGLDRAWARRAYSINSTANCEDPROC DrawArraysInstanced = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLVERTEXATTRIBDIVISORPROC VertexAttribDivisor = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;

    // Loads every function with wglGetProcAddress; false when one is missing.
    bool Load();
    // Compiles and links; 0 on failure, with the compiler's or linker's log in `log`.
    GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& log) const;
};

// GL_MAJOR_VERSION * 10 + GL_MINOR_VERSION of the current context.
int GlVersion();

} // namespace glstub::test
