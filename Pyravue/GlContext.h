#pragma once
// The OpenGL view of the simulator: the WGL rendering context of the view window, the functions loaded by
// name, and the build of shader programs. Every call here runs on the render thread, except ReleaseGlContext.
#include "Pyravue/GlExtensionNames.h"
#include "platform/gl/Wgl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <atomic>
#include <cstdint>

// The loaded functions live in their own namespace, so they never stand in for the OpenGL library's symbols
// of the same names. Null until LoadGlExtensions has found them.
namespace glext
{
extern PFNGLDRAWARRAYSINSTANCEDPROC glDrawArraysInstanced;
extern PFNGLVERTEXATTRIBDIVISORPROC glVertexAttribDivisor;
extern PFNGLDRAWELEMENTSINSTANCEDPROC glDrawElementsInstanced;
extern PFNWGLCHOOSEPIXELFORMATARBPROC wglChoosePixelFormatARB;
extern PFNWGLCREATECONTEXTATTRIBSARBPROC wglCreateContextAttribsARB;
extern PFNWGLSWAPINTERVALEXTPROC wglSwapIntervalEXT;
extern PFNGLATTACHSHADERPROC glAttachShader;
extern PFNGLBINDBUFFERPROC glBindBuffer;
extern PFNGLBINDVERTEXARRAYPROC glBindVertexArray;
extern PFNGLBUFFERDATAPROC glBufferData;
extern PFNGLCOMPILESHADERPROC glCompileShader;
extern PFNGLCREATEPROGRAMPROC glCreateProgram;
extern PFNGLCREATESHADERPROC glCreateShader;
extern PFNGLDELETEBUFFERSPROC glDeleteBuffers;
extern PFNGLDELETEPROGRAMPROC glDeleteProgram;
extern PFNGLDELETESHADERPROC glDeleteShader;
extern PFNGLDELETEVERTEXARRAYSPROC glDeleteVertexArrays;
extern PFNGLDETACHSHADERPROC glDetachShader;
extern PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray;
extern PFNGLGENBUFFERSPROC glGenBuffers;
extern PFNGLGENVERTEXARRAYSPROC glGenVertexArrays;
extern PFNGLGETATTRIBLOCATIONPROC glGetAttribLocation;
extern PFNGLGETPROGRAMINFOLOGPROC glGetProgramInfoLog;
extern PFNGLGETPROGRAMIVPROC glGetProgramiv;
extern PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog;
extern PFNGLGETSHADERIVPROC glGetShaderiv;
extern PFNGLLINKPROGRAMPROC glLinkProgram;
extern PFNGLSHADERSOURCEPROC glShaderSource;
extern PFNGLUSEPROGRAMPROC glUseProgram;
extern PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer;
extern PFNGLBINDATTRIBLOCATIONPROC glBindAttribLocation;
extern PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation;
extern PFNGLUNIFORMMATRIX4FVPROC glUniformMatrix4fv;
extern PFNGLACTIVETEXTUREPROC glActiveTexture;
extern PFNGLUNIFORM1IPROC glUniform1i;
extern PFNGLGENERATEMIPMAPPROC glGenerateMipmap;
extern PFNGLDISABLEVERTEXATTRIBARRAYPROC glDisableVertexAttribArray;
extern PFNGLUNIFORM3FVPROC glUniform3fv;
extern PFNGLUNIFORM4FVPROC glUniform4fv;

// The table's slot of entry k, in the order of Names.
PROC* Slot(std::size_t k);
} // namespace glext

// The view window, its device context for SwapBuffers and the rendering context: made on the render thread,
// released by the dialog as the program closes.
extern std::atomic<HWND> g_viewWindow;
extern std::atomic<HDC> g_viewDc;
extern std::atomic<HGLRC> g_viewContext;

// Marks a GL object or program not made yet.
inline constexpr std::uint32_t NotMade = 0xFFFFFFFFu;

// Creates the 4.0 core context of the window on a second device context and makes it current. 1 on success;
// 0 after two message boxes naming the failing call and step.
int CreateGlContext(HWND window, HDC& deviceContext, HGLRC& renderingContext);
// Loads the table in the order of glext::Names; stops at the first missing function (0), else 1.
int LoadGlExtensions();
// Resets the table to null, as before loading.
void ClearGlExtensions();
// True when every function the view calls is loaded.
bool ViewFunctionsLoaded();
void ReleaseGlContext(HWND window, HDC deviceContext, HGLRC renderingContext);
// Makes every window the window system makes drawable at its client size, and frees its surface when it goes
// (the program sets this up before its dialog opens); false removes the hooks.
void FollowWindowsForGl(bool follow = true);
// Compiles and links; the program, or 0 after the compiler's or linker's log on the console.
std::uint32_t BuildShaderProgram(char const* vertexSource, char const* fragmentSource);
