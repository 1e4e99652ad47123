/*
 * Registers a made-up window handle with the stub and brings up an OpenGL context on it in the two
 * stages WGL needs: a temporary context that makes the ARB entry points reachable, then the final
 * one. Create must succeed before ViewGl::Load, because wglGetProcAddress and the loaded functions
 * work on the current context. BuildProgram and the other ViewGl calls then go through the
 * pointers Load filled in. The destructor cleans up after a Create that stopped at any step.
 */
#include "platform/gl/tests/TestView.h"

#include "Pyravue/GlExtensionNames.h"
#include "platform/gl/GlStub.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace glstub::test
{

const std::array<const char*, 39> kViewProcNames = glext::Names;

HWND NewWindowHandle()
{
    static std::atomic<std::uintptr_t> next{0x7000};
    // The atomic addition gives concurrent callers different handles; the first one is 0x7010, the
    // next 0x7020.
    return reinterpret_cast<HWND>(next += 0x10);
}

TestView::TestView(int width, int height) : window(NewWindowHandle())
{
    AttachWindow(window, width, height);
}

TestView::~TestView()
{
    // Unbound first, so that neither context is current on this thread when it is deleted, and
    // both go before the window is detached.
    wglMakeCurrent(nullptr, nullptr);
    if (context)
        wglDeleteContext(context);
    // Still set only when Create stopped before it switched to the final context.
    if (temporary_)
        wglDeleteContext(temporary_);
    DetachWindow(window);
}

bool TestView::Create()
{
    auto fail = [this](const char* step)
    {
        failedStep = step;
        return false;
    };
    firstDc_ = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SUPPORT_GDI;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cAlphaBits = 8;
    pfd.cDepthBits = 24;
    const int classic = ChoosePixelFormat(firstDc_, &pfd);
    if (classic == 0)
        return fail("ChoosePixelFormat");
    if (!SetPixelFormat(firstDc_, classic, &pfd))
        return fail("SetPixelFormat");
    temporary_ = wglCreateContext(firstDc_);
    if (!temporary_)
        return fail("wglCreateContext");
    // The temporary context has to be current from here until the final one is created: both ARB
    // lookups and the calls through them depend on it.
    if (!wglMakeCurrent(firstDc_, temporary_))
        return fail("wglMakeCurrent");
    auto choose =
        reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wglGetProcAddress("wglChoosePixelFormatARB"));
    if (!choose)
        return fail("getwglChoosePixelFormatARB");
    auto create =
        reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(wglGetProcAddress("wglCreateContextAttribsARB"));
    if (!create)
        return fail("getwglCreateContextAttribsARB");
    dc = GetDC(window);
    int format = 0;
    UINT count = 0;
    // The call can succeed with no matching format, so a count of 0 is a failure too.
    if (!choose(dc, glext::ViewPixelFormatAttributes, nullptr, 1, &format, &count) || count == 0)
        return fail("wglChoosePixelFormatARB");
    // Refills pfd with the description of the chosen format, replacing the classic request before
    // it is passed on.
    DescribePixelFormat(dc, format, sizeof pfd, &pfd);
    SetPixelFormat(dc, format, &pfd);
    context = create(dc, nullptr, glext::ViewContextAttributes);
    if (!context)
        return fail("wglCreateContextAttribsARB");
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(temporary_);
    // Cleared so that the destructor does not delete it a second time.
    temporary_ = nullptr;
    ReleaseDC(window, firstDc_);
    if (!wglMakeCurrent(dc, context))
        return fail("final wglMakeCurrent");
    return true;
}

bool ViewGl::Load()
{
    bool all = true;
    auto load = [&all](auto& function, const char* name)
    {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(wglGetProcAddress(name));
        // A missing function turns the result false for good, but the later ones are still loaded.
        all = all && function;
    };
    load(AttachShader, "glAttachShader");
    load(BindBuffer, "glBindBuffer");
    load(BindVertexArray, "glBindVertexArray");
    load(BufferData, "glBufferData");
    load(CompileShader, "glCompileShader");
    load(CreateProgram, "glCreateProgram");
    load(CreateShader, "glCreateShader");
    load(DeleteBuffers, "glDeleteBuffers");
    load(DeleteProgram, "glDeleteProgram");
    load(DeleteShader, "glDeleteShader");
    load(DeleteVertexArrays, "glDeleteVertexArrays");
    load(DrawArraysInstanced, "glDrawArraysInstanced");
    load(EnableVertexAttribArray, "glEnableVertexAttribArray");
    load(GenBuffers, "glGenBuffers");
    load(GenVertexArrays, "glGenVertexArrays");
    load(GetProgramInfoLog, "glGetProgramInfoLog");
    load(GetProgramiv, "glGetProgramiv");
    load(GetShaderInfoLog, "glGetShaderInfoLog");
    load(GetShaderiv, "glGetShaderiv");
    load(LinkProgram, "glLinkProgram");
    load(ShaderSource, "glShaderSource");
    load(UseProgram, "glUseProgram");
    load(VertexAttribDivisor, "glVertexAttribDivisor");
    load(VertexAttribPointer, "glVertexAttribPointer");
    return all;
}

GLuint ViewGl::BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& log) const
{
    // Holds at most 511 characters of a log and its terminator; a longer log is cut.
    char text[512] = {};
    auto compile = [&](GLenum kind, const char* source) -> GLuint
    {
        GLuint shader = CreateShader(kind);
        ShaderSource(shader, 1, &source, nullptr);
        CompileShader(shader);
        GLint ok = 0;
        GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok)
            return shader;
        GetShaderInfoLog(shader, sizeof text, nullptr, text);
        log = text;
        DeleteShader(shader);
        return 0;
    };
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    // After a vertex failure the fragment shader is not compiled, so the log keeps the vertex
    // shader's message.
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!fragment)
    {
        // The handle is 0 when the vertex shader itself failed, and glDeleteShader ignores 0.
        DeleteShader(vertex);
        return 0;
    }
    GLuint program = CreateProgram();
    AttachShader(program, vertex);
    AttachShader(program, fragment);
    LinkProgram(program);
    // Attached shaders are only marked for deletion here; they go when the program is deleted, so
    // the caller owns just the program.
    DeleteShader(vertex);
    DeleteShader(fragment);
    GLint ok = 0;
    GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return program;
    GetProgramInfoLog(program, sizeof text, nullptr, text);
    log = text;
    DeleteProgram(program);
    return 0;
}

int GlVersion()
{
    // The zeros remain if a query writes nothing; a 4.0 context gives 4 * 10 + 0 = 40.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major * 10 + minor;
}

} // namespace glstub::test
