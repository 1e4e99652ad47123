/*
 * Makes the view's OpenGL context, fetches the extension functions and builds shader programs with
 * them. CreateGlContext leaves the new context current, which LoadGlExtensions needs in order to
 * fill the pointers in glext; BuildShaderProgram and the view's passes work only after that.
 * ClearGlExtensions and ReleaseGlContext undo the two steps. Failures are reported as 0, except
 * that running out of memory while the context is made throws.
 */
#include "Pyravue/GlContext.h"

#include "Pyravue/Console.h"
#include "Pyravue/SimulatorMessageBox.h"
#include "platform/gl/GlStub.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/FileMapping.h"
#include "platform/win/ResourceFailure.h"

namespace glext
{
// All pointers stay null until LoadGlExtensions has stored them, so calling one earlier is a call
// through null.
PFNGLDRAWARRAYSINSTANCEDPROC glDrawArraysInstanced = nullptr;
PFNGLVERTEXATTRIBDIVISORPROC glVertexAttribDivisor = nullptr;
PFNGLDRAWELEMENTSINSTANCEDPROC glDrawElementsInstanced = nullptr;
PFNWGLCHOOSEPIXELFORMATARBPROC wglChoosePixelFormatARB = nullptr;
PFNWGLCREATECONTEXTATTRIBSARBPROC wglCreateContextAttribsARB = nullptr;
PFNWGLSWAPINTERVALEXTPROC wglSwapIntervalEXT = nullptr;
PFNGLATTACHSHADERPROC glAttachShader = nullptr;
PFNGLBINDBUFFERPROC glBindBuffer = nullptr;
PFNGLBINDVERTEXARRAYPROC glBindVertexArray = nullptr;
PFNGLBUFFERDATAPROC glBufferData = nullptr;
PFNGLCOMPILESHADERPROC glCompileShader = nullptr;
PFNGLCREATEPROGRAMPROC glCreateProgram = nullptr;
PFNGLCREATESHADERPROC glCreateShader = nullptr;
PFNGLDELETEBUFFERSPROC glDeleteBuffers = nullptr;
PFNGLDELETEPROGRAMPROC glDeleteProgram = nullptr;
PFNGLDELETESHADERPROC glDeleteShader = nullptr;
PFNGLDELETEVERTEXARRAYSPROC glDeleteVertexArrays = nullptr;
PFNGLDETACHSHADERPROC glDetachShader = nullptr;
PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray = nullptr;
PFNGLGENBUFFERSPROC glGenBuffers = nullptr;
PFNGLGENVERTEXARRAYSPROC glGenVertexArrays = nullptr;
PFNGLGETATTRIBLOCATIONPROC glGetAttribLocation = nullptr;
PFNGLGETPROGRAMINFOLOGPROC glGetProgramInfoLog = nullptr;
PFNGLGETPROGRAMIVPROC glGetProgramiv = nullptr;
PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog = nullptr;
PFNGLGETSHADERIVPROC glGetShaderiv = nullptr;
PFNGLLINKPROGRAMPROC glLinkProgram = nullptr;
PFNGLSHADERSOURCEPROC glShaderSource = nullptr;
PFNGLUSEPROGRAMPROC glUseProgram = nullptr;
PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer = nullptr;
PFNGLBINDATTRIBLOCATIONPROC glBindAttribLocation = nullptr;
PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation = nullptr;
PFNGLUNIFORMMATRIX4FVPROC glUniformMatrix4fv = nullptr;
PFNGLACTIVETEXTUREPROC glActiveTexture = nullptr;
PFNGLUNIFORM1IPROC glUniform1i = nullptr;
PFNGLGENERATEMIPMAPPROC glGenerateMipmap = nullptr;
PFNGLDISABLEVERTEXATTRIBARRAYPROC glDisableVertexAttribArray = nullptr;
PFNGLUNIFORM3FVPROC glUniform3fv = nullptr;
PFNGLUNIFORM4FVPROC glUniform4fv = nullptr;

namespace
{
// The slots in the order of Names; every pointer is stored through the PROC type it was fetched as.
template <class F> PROC* AsProc(F& function)
{
    // LoadGlExtensions writes a whole PROC through the returned pointer, so a slot of another size
    // would be overrun or only partly filled.
    static_assert(sizeof(F) == sizeof(PROC));
    return reinterpret_cast<PROC*>(&function);
}
} // namespace

// Address of the k-th function pointer, or null past the end. Loading pairs entry k with
// glext::Names[k], so both lists must keep the same order; a swapped pair would store a function
// under the wrong type.
PROC* Slot(std::size_t k)
{
    // Too many entries do not compile, but too few leave null at the end, which the load and clear
    // loops would dereference. glUniform4fv has to stay last, because ViewFunctionsLoaded tests
    // only that one.
    static std::array<PROC*, Count> const slots = {
        AsProc(glDrawArraysInstanced),
        AsProc(glVertexAttribDivisor),
        AsProc(glDrawElementsInstanced),
        AsProc(wglChoosePixelFormatARB),
        AsProc(wglCreateContextAttribsARB),
        AsProc(wglSwapIntervalEXT),
        AsProc(glAttachShader),
        AsProc(glBindBuffer),
        AsProc(glBindVertexArray),
        AsProc(glBufferData),
        AsProc(glCompileShader),
        AsProc(glCreateProgram),
        AsProc(glCreateShader),
        AsProc(glDeleteBuffers),
        AsProc(glDeleteProgram),
        AsProc(glDeleteShader),
        AsProc(glDeleteVertexArrays),
        AsProc(glDetachShader),
        AsProc(glEnableVertexAttribArray),
        AsProc(glGenBuffers),
        AsProc(glGenVertexArrays),
        AsProc(glGetAttribLocation),
        AsProc(glGetProgramInfoLog),
        AsProc(glGetProgramiv),
        AsProc(glGetShaderInfoLog),
        AsProc(glGetShaderiv),
        AsProc(glLinkProgram),
        AsProc(glShaderSource),
        AsProc(glUseProgram),
        AsProc(glVertexAttribPointer),
        AsProc(glBindAttribLocation),
        AsProc(glGetUniformLocation),
        AsProc(glUniformMatrix4fv),
        AsProc(glActiveTexture),
        AsProc(glUniform1i),
        AsProc(glGenerateMipmap),
        AsProc(glDisableVertexAttribArray),
        AsProc(glUniform3fv),
        AsProc(glUniform4fv),
    };
    return k < Count ? slots[k] : nullptr;
}
} // namespace glext

// CreateGlContext hands its handles back through its parameters and does not store them here.
std::atomic<HWND> g_viewWindow{nullptr};
std::atomic<HDC> g_viewDc{nullptr};
std::atomic<HGLRC> g_viewContext{nullptr};

namespace
{
// Shows the failed call and then the failed step, and returns 0 so that a caller can return its
// result directly. The last error is read first, before the message boxes can change it.
int Fail(char const* call, char const* step)
{
    // Without the room the driver needs there is no view to draw, and the program cannot go on.
    if (winstub::GetLastError() == winstub::ErrorNotEnoughMemory)
        throw winstub::ResourceFailure("not enough memory to make the view's OpenGL context");
    SimulatorMessageBoxA(call, "OK");
    SimulatorMessageBoxA(step, "OK");
    return 0;
}
} // namespace

// Returns 1 with the new context current on the calling thread, or 0 after a message. It works in
// two rounds, since the functions that choose the final format and context can be fetched only
// while some context is current.
int CreateGlContext(HWND window, HDC& deviceContext, HGLRC& renderingContext)
{
    // Clears an older error code; a leftover out-of-memory code would make Fail throw for an
    // unrelated failure.
    winstub::SetLastError(0);
    HDC const firstDc = GetDC(window);

    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SUPPORT_GDI;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cAlphaBits = 8;
    descriptor.cDepthBits = 24;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    // Gives the nearest format the device has, not necessarily the one described; only 0 means
    // failure.
    int const classic = ChoosePixelFormat(firstDc, &descriptor);
    if (classic == 0)
        return Fail(" ChoosePixelFormat() failed.", " c_choose_pixel_format() failed.");
    if (!SetPixelFormat(firstDc, classic, &descriptor))
        return Fail(" SetPixelFormat() failed.", " c_set_pixel_format() failed.");

    HGLRC const temporary = wglCreateContext(firstDc);
    if (!temporary)
        return Fail(" wglCreateContext() failed.", " c_get_rendering_context() failed.");
    if (!wglMakeCurrent(firstDc, temporary))
        return Fail(" wglMakeCurrent() failed.", " c_get_rendering_context() failed.");

    // Fetched into locals because the glext pointers are still empty at this point;
    // LoadGlExtensions runs later, with the final context.
    auto const choose =
        reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wglGetProcAddress("wglChoosePixelFormatARB"));
    if (!choose)
        return Fail(" wglChoosePixelFormatARB() failed.", " getwglChoosePixelFormatARB() failed.");
    auto const create =
        reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(wglGetProcAddress("wglCreateContextAttribsARB"));
    if (!create)
        return Fail(" wglCreateContextAttribsARB() failed.", " getwglCreateContextAttribsARB() failed.");

    // From here on the caller's handle is used. The first one serves only the temporary context
    // and is released with it below.
    deviceContext = GetDC(window);
    int format = 0;
    UINT count = 0;
    // The call can succeed without finding any format, so the count is checked as well; format
    // would then still be 0.
    if (!choose(deviceContext, glext::ViewPixelFormatAttributes, nullptr, 1, &format, &count) || count == 0)
        return Fail(" wglChoosePixelFormatARB() failed.", " c_choose_pixel_format_arb() failed.");
    // The window keeps the format it took first: this second setting may well be refused.
    DescribePixelFormat(deviceContext, format, sizeof descriptor, &descriptor);
    SetPixelFormat(deviceContext, format, &descriptor);

    renderingContext = create(deviceContext, nullptr, glext::ViewContextAttributes);
    if (!renderingContext)
        return Fail(" wglCreateCont________extAttribsARB() failed.",
                    " c_create_context_attribs_arb() failed.");

    // The temporary context is let go only now that the final one exists, and is made not current
    // before it is deleted.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(temporary);
    ReleaseDC(window, firstDc);
    if (!wglMakeCurrent(deviceContext, renderingContext))
        return Fail(" wglMakeCurrent() failed.", " c_set_new_rc_dc() failed.");
    return 1;
}

// Needs a current context. It stops at the first name the driver lacks and returns 0; slots before
// that one are already filled, the rest keep their old values.
int LoadGlExtensions()
{
    for (std::size_t k = 0; k < glext::Count; ++k)
    {
        PROC const function = wglGetProcAddress(glext::Names[k]);
        if (!function)
            return 0;
        *glext::Slot(k) = function;
    }
    return 1;
}

// Afterwards ViewFunctionsLoaded is false, and RenderFrame only clears and presents instead of
// calling through pointers of a context that is gone.
void ClearGlExtensions()
{
    for (std::size_t k = 0; k < glext::Count; ++k)
        *glext::Slot(k) = nullptr;
}

bool ViewFunctionsLoaded()
{
    // Loading stops at the first missing name, so the last entry stands for all of them.
    return glext::glUniform4fv != nullptr;
}

// The context is taken off the calling thread before it is deleted, and the device context it drew
// to is released last.
void ReleaseGlContext(HWND window, HDC deviceContext, HGLRC renderingContext)
{
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(renderingContext);
    ReleaseDC(window, deviceContext);
}

namespace
{
// A shader of the kind compiled from source, or 0 after its log.
GLuint CompileShader(GLenum kind, char const* source, char const* failure)
{
    GLuint const shader = glext::glCreateShader(kind);
    // With null for the lengths, the source has to end with a zero character.
    glext::glShaderSource(shader, 1, &source, nullptr);
    glext::glCompileShader(shader);
    GLint compiled = 0;
    glext::glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;
    // Zeroed, so the text printed below is an empty string if GL writes no log; longer logs are
    // cut to 511 characters.
    char log[512] = {};
    glext::glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Console() << failure << log << std::endl;
    return 0;
}
} // namespace

// Compiles both shaders and links them. Any failure is written to the console and gives 0, a value
// GL never uses for a real program, so callers can tell it from a valid id.
std::uint32_t BuildShaderProgram(char const* vertexSource, char const* fragmentSource)
{
    GLuint const vertex =
        CompileShader(GL_VERTEX_SHADER, vertexSource, "ERROR::SHADER::VERTEX::COMPILATION_FAILED\n");
    if (!vertex)
        return 0;
    GLuint const fragment =
        CompileShader(GL_FRAGMENT_SHADER, fragmentSource, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n");
    if (!fragment)
        return 0;
    GLuint const program = glext::glCreateProgram();
    glext::glAttachShader(program, vertex);
    glext::glAttachShader(program, fragment);
    glext::glLinkProgram(program);
    GLint linked = 0;
    glext::glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char log[512] = {};
        glext::glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Console() << "ERROR::SHADER::PROGRAM::LINKING_FAILED\n" << log << std::endl;
        return 0;
    }
    // Still attached, the shaders are only marked here; GL frees them together with the program,
    // which keeps its linked code.
    glext::glDeleteShader(vertex);
    glext::glDeleteShader(fragment);
    return program;
}

// While following, the GL stub learns each window and its size as the UI stub reports it, and
// drops the window again when it goes. Passing false removes both hooks.
void FollowWindowsForGl(bool follow)
{
    if (!follow)
    {
        uistub::SetWindowHooks(nullptr, nullptr);
        return;
    }
    uistub::SetWindowHooks([](HWND window, int width, int height) { glstub::AttachWindow(window, width, height); },
                           [](HWND window) { glstub::DetachWindow(window); });
}
