/*
 * Carries out the WGL calls on EGL, drawing to X windows when a display opens and to off-screen
 * pbuffers otherwise. A window is attached, gets a device context and then a pixel format, which
 * creates its surface; a context of the same format can then be made current on it, and
 * SwapBuffers keeps a copy of the frame before presenting it. Handles are numbers looked up in the
 * maps of one registry, whose mutex the entry points hold while they touch it. Which context is
 * current is kept per thread, with the owning thread noted in the registry too. The format list is
 * filled when EGL first comes up, through ChoosePixelFormat, DescribePixelFormat or
 * DrawsToWindows, so one of these must come before SetPixelFormat.
 */
#include "platform/gl/Wgl.h"

#include "platform/gl/FrameImage.h"
#include "platform/gl/GlStub.h"
#include "platform/win/FileMapping.h"
#include "platform/win/ResourceFailure.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// What the driver (Mesa's software renderer, without a graphics card) takes of the address space, as measured
// on the main job: its libraries, about 200 MB, mapped as EGL comes up, and with the first context a thread a
// processor, each with its stack and some 9 MB of its own (260 MB on 15 processors); later contexts take
// little. A small allocation of its own failing under an address-space limit (ulimit -v) crashes it inside
// the call (it crashed at 300 and 500 MB) rather than failing it, so the room is asked for before each step.
constexpr std::size_t kDriverLibraries = std::size_t{200} << 20;

// Estimates the room the first context needs: a stack and 9 MB for each thread, and 16 MB on top.
// With 4 processors and 8 MB stacks that is 4 * 17 + 16 = 84 MB. Should sysconf fail with -1, the
// clamp makes it one processor.
std::size_t FirstContext()
{
    // The renderer starts at most 32 threads.
    long const processors = std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, 32L);
    return static_cast<std::size_t>(processors) * (winstub::ThreadStackBytes() + (std::size_t{9} << 20)) +
           (std::size_t{16} << 20);
}

struct PixelFormat
{
    EGLConfig config = nullptr;
    // Includes alpha, so it is 24 or 32.
    int colorBits = 0;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
    // 0 for a format without multisampling.
    int samples = 0;
    // The X visual a window must be created with for EGL to accept it with this config.
    EGLint visualId = 0;
};

struct ViewWindow
{
    // The size given at attach. A pbuffer takes it, and so does a top-level X window; one placed
    // inside another X window takes that window's size instead, and these fields stay as they
    // were.
    int width = 0;
    int height = 0;
    int format = 0; // 0 until a pixel format is set
    // Created together with the format; a window without a surface cannot have a context made for
    // it or made current on it.
    EGLSurface surface = EGL_NO_SURFACE;
    ::Window xWindow = 0;
    Colormap xColormap = 0;
    glstub::FrameImage presented;
};

struct Context
{
    EGLContext egl = EGL_NO_CONTEXT;
    // The format number of the window it was created for. It can be made current only on windows
    // of that same format.
    int format = 0;
    std::thread::id owner; // the thread it is current on, if any
};

// Everything the layer holds, behind one lock. It is never destroyed: the driver's own exit handlers tear
// down EGL, and windows still open at exit go with the X connection.
class Registry
{
public:
    static Registry& Get()
    {
        static Registry* registry = new Registry;
        return *registry;
    }

    // The methods below do not lock; the caller holds this for its whole call, which also keeps
    // the pointers they return into the maps valid. It is not recursive, so code running under it
    // must not enter a function that locks it again.
    std::mutex mutex;

    // Opens X (when a display is named) and EGL on first use; false when EGL could not be brought up, with
    // the calling thread's last error ErrorNotEnoughMemory when it was the room the driver needs.
    bool Ready()
    {
        if (!started_)
        {
            // Set before the attempt, so bringing EGL up is tried once: after a failure, later
            // calls answer false from the state it left.
            started_ = true;
            Start();
        }
        if (egl_ == EGL_NO_DISPLAY && roomless_)
            winstub::SetLastError(winstub::ErrorNotEnoughMemory);
        return egl_ != EGL_NO_DISPLAY;
    }

    bool DrawsToWindows()
    {
        Ready();
        return x_ != nullptr;
    }

    EGLDisplay Egl() const { return egl_; }
    const std::vector<PixelFormat>& Formats() const { return formats_; }
    const PixelFormat* Format(int number) const
    {
        // Format numbers count from 1, as 0 means no format: with three formats, 1 to 3 are valid
        // and map to indices 0 to 2.
        return number >= 1 && number <= static_cast<int>(formats_.size()) ? &formats_[number - 1] : nullptr;
    }

    HDC NewDc(HWND window)
    {
        // A handle is a number from a counter, not an address. It is not handed out again after
        // its release, so a stale one finds nothing instead of another object.
        HDC dc = reinterpret_cast<HDC>(NextHandle());
        dcs_[dc] = window;
        return dc;
    }
    // Whether a context was made before: the driver's threads start with the first.
    bool ContextMade() const { return contextMade_; }
    HGLRC NewContext(EGLContext egl, int format)
    {
        // Stays true after the context is deleted, so the room for the driver's threads is asked
        // for only until one context has been made.
        contextMade_ = true;
        HGLRC rc = reinterpret_cast<HGLRC>(NextHandle());
        contexts_[rc] = Context{egl, format, {}};
        return rc;
    }

    ViewWindow* FindWindow(HWND window)
    {
        auto it = windows_.find(window);
        return it == windows_.end() ? nullptr : &it->second;
    }
    HWND HandleOf(HDC dc) const
    {
        auto it = dcs_.find(dc);
        return it == dcs_.end() ? nullptr : it->second;
    }
    ViewWindow* WindowOf(HDC dc)
    {
        auto it = dcs_.find(dc);
        return it == dcs_.end() ? nullptr : FindWindow(it->second);
    }
    Context* FindContext(HGLRC rc)
    {
        auto it = contexts_.find(rc);
        return it == contexts_.end() ? nullptr : &it->second;
    }

    bool Attach(HWND window, int width, int height)
    {
        // An entry that is already there is left untouched, with its size, format and surface, and
        // the result is then false.
        return windows_.try_emplace(window, ViewWindow{width, height, 0, EGL_NO_SURFACE, 0, 0, {}}).second;
    }
    void Detach(HWND window)
    {
        auto it = windows_.find(window);
        if (it == windows_.end())
            return;
        // The surface and X ids are known only from this entry, so they are freed before it is
        // erased.
        DestroySurface(it->second);
        windows_.erase(it);
        // Drops the device contexts of this window alone. Rendering contexts are not tied to a
        // window and remain.
        std::erase_if(dcs_, [window](const auto& dc) { return dc.second == window; });
    }
    bool ReleaseDc(HWND window, HDC dc)
    {
        auto it = dcs_.find(dc);
        // A device context can be released only under the window it was made for.
        if (it == dcs_.end() || it->second != window)
            return false;
        dcs_.erase(it);
        return true;
    }
    void EraseContext(HGLRC rc) { contexts_.erase(rc); }

    // Gives the window its drawing surface for the pixel format.
    bool MakeSurface(HWND handle, ViewWindow& window, const PixelFormat& format)
    {
        if (x_)
        {
            // The X window must have the visual that belongs to the EGL config, or no surface can
            // be made on it; so the visual is looked up by its id rather than taken from the root
            // window.
            XVisualInfo wanted{};
            wanted.visualid = static_cast<VisualID>(format.visualId);
            int count = 0;
            XVisualInfo* visual = XGetVisualInfo(x_, VisualIDMask, &wanted, &count);
            if (!visual)
                return false;
            ::Window root = DefaultRootWindow(x_);
            ::Window parent = root;
            unsigned width = static_cast<unsigned>(window.width), height = static_cast<unsigned>(window.height);
            // The function runs with the registry locked, so it must not call back into anything
            // here that takes the lock.
            if (::Window const inside = parentOf_ ? ::Window(parentOf_(handle)) : 0)
            {
                ::Window ignored = 0;
                int x = 0, y = 0;
                unsigned border = 0, depth = 0;
                if (XGetGeometry(x_, inside, &ignored, &x, &y, &width, &height, &border, &depth))
                    parent = inside;
            }
            XSetWindowAttributes attributes{};
            attributes.colormap = XCreateColormap(x_, root, visual->visual, AllocNone);
            // Needed when the visual's depth differs from the parent's: X would otherwise copy the
            // border from the parent and refuse the window with BadMatch. The colormap is given
            // for the same reason.
            attributes.border_pixel = 0;
            // Nothing painted behind the frames; the input goes on to the window it lies in.
            attributes.background_pixmap = None;
            // Both ids are stored before the surface is tried, so that DestroySurface can free
            // them if it fails.
            window.xColormap = attributes.colormap;
            window.xWindow =
                XCreateWindow(x_, parent, 0, 0, width, height, 0, visual->depth, InputOutput, visual->visual,
                              CWColormap | CWBorderPixel | CWBackPixmap, &attributes);
            XFree(visual);
            XMapWindow(x_, window.xWindow);
            XFlush(x_);
            // This call takes the address of the X window id on the X11 platform, unlike
            // eglCreateWindowSurface, which takes the id itself.
            window.surface = eglCreatePlatformWindowSurface(egl_, format.config, &window.xWindow, nullptr);
        }
        else
        {
            const EGLint size[] = {EGL_WIDTH, window.width, EGL_HEIGHT, window.height, EGL_NONE};
            window.surface = eglCreatePbufferSurface(egl_, format.config, size);
        }
        if (window.surface != EGL_NO_SURFACE)
            return true;
        // Leaves the window as it was before the call, so that a later SetPixelFormat can try
        // again.
        DestroySurface(window);
        return false;
    }

    // Injected faults: true when this call of `call` is to fail.
    bool Fault(glstub::WglCall call)
    {
        // The stored number is how many calls still pass. After FailCall(call, 2) the first two
        // take it to 1 and 0, the third finds 0, removes the entry and fails, and the fourth
        // passes.
        auto it = pendingFaults_.find(call);
        if (it == pendingFaults_.end())
            return false;
        if (it->second > 0)
        {
            --it->second;
            return false;
        }
        pendingFaults_.erase(it);
        return true;
    }
    // A second request for the same call replaces the first one's count; a negative count means
    // the next call fails.
    void FailCall(glstub::WglCall call, int succeed) { pendingFaults_[call] = std::max(succeed, 0); }
    void HideProc(std::string_view name) { hiddenProcs_.emplace(name); }
    void SetNativeParents(std::function<unsigned long(HWND)> parentOf) { parentOf_ = std::move(parentOf); }
    bool Hidden(const char* name) const { return hiddenProcs_.contains(name); }
    void ClearFaults()
    {
        pendingFaults_.clear();
        hiddenProcs_.clear();
    }

private:
    Registry() = default;

    void Start()
    {
        // Asks for the room of the libraries and the first context together, so EGL is not brought
        // up where its first context would not fit.
        if (!winstub::AddressSpaceFor(kDriverLibraries + FirstContext()))
        {
            roomless_ = true;
            return;
        }
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
        {
            // The view's context lives on its own thread while the interface thread also calls in.
            XInitThreads();
            x_ = XOpenDisplay(nullptr);
        }
        // A display that is named but cannot be opened leaves x_ null, so the layer falls back to
        // off-screen drawing just as without DISPLAY.
        egl_ = x_ ? eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x_, nullptr)
                  : eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (egl_ == EGL_NO_DISPLAY || !eglInitialize(egl_, nullptr, nullptr))
        {
            // Ready judges by this value alone, so a display that was found but failed to
            // initialize is reset to none.
            egl_ = EGL_NO_DISPLAY;
            return;
        }
        // EGL treats the channel sizes as minimums, so configs with wider channels can come back
        // as well; the loop below drops them.
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_SURFACE_TYPE,
                                 x_ ? EGL_WINDOW_BIT : EGL_PBUFFER_BIT,
                                 EGL_COLOR_BUFFER_TYPE,
                                 EGL_RGB_BUFFER,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_NONE};
        EGLint count = 0;
        // The first call only counts the matches, the second fetches them, and the resize keeps
        // those it really wrote.
        eglChooseConfig(egl_, wanted, nullptr, 0, &count);
        std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
        eglChooseConfig(egl_, wanted, configs.data(), count, &count);
        configs.resize(static_cast<std::size_t>(count));
        for (EGLConfig config : configs)
        {
            auto attribute = [&](EGLint name)
            {
                EGLint value = 0;
                eglGetConfigAttrib(egl_, config, name, &value);
                return value;
            };
            // Only the 8-bit channels a pixel format descriptor can state.
            if (attribute(EGL_RED_SIZE) != 8 || attribute(EGL_GREEN_SIZE) != 8 ||
                attribute(EGL_BLUE_SIZE) != 8)
                continue;
            const int alpha = attribute(EGL_ALPHA_SIZE);
            if (alpha != 0 && alpha != 8)
                continue;
            // Without a visual id no X window could be created for the config.
            if (x_ && attribute(EGL_NATIVE_VISUAL_ID) == 0)
                continue;
            // The position in this list fixes the format's number. The list is filled once and not
            // changed afterwards, so numbers and pointers into it stay valid.
            formats_.push_back(PixelFormat{config, 24 + alpha, alpha, attribute(EGL_DEPTH_SIZE),
                                           attribute(EGL_STENCIL_SIZE),
                                           attribute(EGL_SAMPLE_BUFFERS) > 0 ? attribute(EGL_SAMPLES) : 0,
                                           attribute(EGL_NATIVE_VISUAL_ID)});
        }
    }

    // Undoes whatever part of MakeSurface was reached, the EGL surface before the X window it
    // draws to. The fields are cleared, so a second call finds nothing left to free. The format
    // number and the last presented frame are not touched.
    void DestroySurface(ViewWindow& window)
    {
        if (window.surface != EGL_NO_SURFACE)
            eglDestroySurface(egl_, window.surface);
        window.surface = EGL_NO_SURFACE;
        if (x_ && window.xWindow)
            XDestroyWindow(x_, window.xWindow);
        if (x_ && window.xColormap)
            XFreeColormap(x_, window.xColormap);
        if (x_)
            XFlush(x_);
        window.xWindow = 0;
        window.xColormap = 0;
    }

    // One counter serves device contexts and rendering contexts, so their values never coincide:
    // the first handle is 0x10010, the next 0x10020.
    std::uintptr_t NextHandle() { return nextHandle_ += 0x10; }

    bool started_ = false;
    bool roomless_ = false;
    bool contextMade_ = false;
    // Null means off-screen surfaces; the choice of platform, configs and surface type follows
    // from it.
    Display* x_ = nullptr;
    EGLDisplay egl_ = EGL_NO_DISPLAY;
    std::vector<PixelFormat> formats_;
    std::map<HWND, ViewWindow> windows_;
    std::map<HDC, HWND> dcs_;
    std::map<HGLRC, Context> contexts_;
    std::uintptr_t nextHandle_ = 0x10000;
    std::map<glstub::WglCall, int> pendingFaults_;
    // The transparent comparison lets a plain C string be looked up without building a
    // std::string.
    std::set<std::string, std::less<>> hiddenProcs_;
    std::function<unsigned long(HWND)> parentOf_;
};

// The calling thread's current context and the window it draws to.
thread_local HGLRC tCurrent = nullptr;
// Lets DetachWindow tell whether the calling thread is drawing to the window that goes away.
thread_local HWND tCurrentWindow = nullptr;

using Lock = std::lock_guard<std::mutex>;

// Leaves the calling thread without a context, and clears the owner so that another thread can
// make that context current. The caller holds the registry's lock.
void ReleaseCurrent(Registry& registry)
{
    if (!tCurrent)
        return;
    eglBindAPI(EGL_OPENGL_API);
    eglMakeCurrent(registry.Egl(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (Context* context = registry.FindContext(tCurrent))
        context->owner = {};
    tCurrent = nullptr;
    tCurrentWindow = nullptr;
}

// The window behind a device context, when it has a pixel format and a surface.
ViewWindow* DrawableWindow(Registry& registry, HDC dc)
{
    ViewWindow* window = registry.WindowOf(dc);
    return window && window->surface != EGL_NO_SURFACE ? window : nullptr;
}

// Shared by both ways of creating a context; the caller holds the lock and passes an attribute
// list ended by EGL_NONE. The result takes the window's format and is not made current.
HGLRC CreateContext(Registry& registry, HDC dc, HGLRC share, const std::vector<EGLint>& attributes)
{
    ViewWindow* window = DrawableWindow(registry, dc);
    if (!window)
        return nullptr;
    EGLContext shared = EGL_NO_CONTEXT;
    if (share)
    {
        Context* context = registry.FindContext(share);
        // Sharing is allowed only between contexts of one format; an unknown share handle fails
        // the call rather than being ignored.
        if (!context || context->format != window->format)
            return nullptr;
        shared = context->egl;
    }
    if (!registry.ContextMade() && !winstub::AddressSpaceFor(FirstContext()))
    {
        winstub::SetLastError(winstub::ErrorNotEnoughMemory);
        return nullptr;
    }
    // The bound API is a setting of each thread and starts as OpenGL ES, so without this a
    // thread's first context would be an ES one. The format looked up below exists, because a
    // window gets its surface only along with a valid format.
    eglBindAPI(EGL_OPENGL_API);
    EGLContext egl =
        eglCreateContext(registry.Egl(), registry.Format(window->format)->config, shared, attributes.data());
    return egl == EGL_NO_CONTEXT ? nullptr : registry.NewContext(egl, window->format);
}

// Does not bring EGL up itself: wglGetProcAddress hands this function out only to a thread with a
// current context, and by then the formats are loaded.
BOOL ChoosePixelFormatArb(HDC hdc, const int* intAttributes, const FLOAT* floatAttributes, UINT maxFormats,
                          int* formats, UINT* count)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    if (count)
        *count = 0;
    if (registry.Fault(glstub::WglCall::wglChoosePixelFormatARB))
        return FALSE;
    if (!registry.WindowOf(hdc) || !formats || !count)
        return FALSE;
    // A list that starts with 0 is empty and is accepted.
    if (floatAttributes && floatAttributes[0] != 0)
        return FALSE; // no float attribute is served
    // Exact attributes must equal the format's value, minimum ones be reached by it.
    struct Want
    {
        // -1 means not asked for. The yes-or-no wishes are stored as 0 or 1, so they can be
        // compared directly with the 1 every format has.
        int drawToWindow = -1, supportOpenGl = -1, doubleBuffer = -1, pixelType = -1, acceleration = -1;
        int colorBits = 0, alpha = 0, depth = 0, stencil = 0, sampleBuffers = 0, samples = 0;
    } want;
    // The list holds pairs of attribute and value, ended by a 0 attribute. One unknown attribute
    // fails the whole call, so a caller is not given a format that misses a wish.
    for (const int* a = intAttributes; a && a[0] != 0; a += 2)
    {
        const int value = a[1];
        switch (a[0])
        {
        case WGL_DRAW_TO_WINDOW_ARB:
            want.drawToWindow = value != 0;
            break;
        case WGL_SUPPORT_OPENGL_ARB:
            want.supportOpenGl = value != 0;
            break;
        case WGL_DOUBLE_BUFFER_ARB:
            want.doubleBuffer = value != 0;
            break;
        case WGL_PIXEL_TYPE_ARB:
            want.pixelType = value;
            break;
        case WGL_ACCELERATION_ARB:
            want.acceleration = value;
            break;
        case WGL_COLOR_BITS_ARB:
            want.colorBits = value;
            break;
        case WGL_ALPHA_BITS_ARB:
            want.alpha = value;
            break;
        case WGL_DEPTH_BITS_ARB:
            want.depth = value;
            break;
        case WGL_STENCIL_BITS_ARB:
            want.stencil = value;
            break;
        case WGL_SAMPLE_BUFFERS_ARB:
            want.sampleBuffers = value;
            break;
        case WGL_SAMPLES_ARB:
            want.samples = value;
            break;
        default:
            return FALSE;
        }
    }
    // Every format draws to a window, double-buffered, with full acceleration, in RGBA.
    auto exact = [](int wanted, int has) { return wanted == -1 || wanted == has; };
    std::vector<std::pair<int, int>> matches; // excess, format number
    const auto& all = registry.Formats();
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        const PixelFormat& f = all[i];
        // These wishes do not depend on the format: one that cannot be met leaves no matches, and
        // the call succeeds with a count of 0.
        if (!exact(want.drawToWindow, 1) || !exact(want.supportOpenGl, 1) || !exact(want.doubleBuffer, 1) ||
            !exact(want.pixelType, WGL_TYPE_RGBA_ARB) || !exact(want.acceleration, WGL_FULL_ACCELERATION_ARB))
            continue;
        // A wish for one sample buffer is met by formats with samples above 0, since the
        // comparison gives 1 for them and 0 for the others.
        if (f.colorBits < want.colorBits || f.alpha < want.alpha || f.depth < want.depth ||
            f.stencil < want.stencil || (f.samples > 0) < want.sampleBuffers || f.samples < want.samples)
            continue;
        // Wishes left out count as 0, so their bits are all excess. Asked for 24 colour, 24 depth
        // and 8 stencil bits, a format of just that scores 0; with 8 alpha bits added it scores
        // 16, as alpha is also part of the colour bits.
        const int excess = (f.colorBits - want.colorBits) + (f.alpha - want.alpha) + (f.depth - want.depth) +
                           (f.stencil - want.stencil) + (f.samples - want.samples);
        matches.emplace_back(excess, static_cast<int>(i) + 1);
    }
    // Formats of equal excess keep the order of their numbers.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The count tells how many numbers were written, not how many matched: 5 matches with room for
    // 2 give 2.
    const std::size_t n = std::min<std::size_t>(matches.size(), maxFormats);
    for (std::size_t i = 0; i < n; ++i)
        formats[i] = matches[i].second;
    *count = static_cast<UINT>(n);
    return TRUE;
}

HGLRC CreateContextAttribsArb(HDC hdc, HGLRC share, const int* attributes)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    if (registry.Fault(glstub::WglCall::wglCreateContextAttribsARB))
        return nullptr;
    // What is asked for when the list leaves it out: version 1.0, and the core profile, which
    // matters only from 3.2 on.
    int major = 1, minor = 0, flags = 0, profile = WGL_CONTEXT_CORE_PROFILE_BIT_ARB;
    for (const int* a = attributes; a && a[0] != 0; a += 2)
    {
        switch (a[0])
        {
        case WGL_CONTEXT_MAJOR_VERSION_ARB:
            major = a[1];
            break;
        case WGL_CONTEXT_MINOR_VERSION_ARB:
            minor = a[1];
            break;
        case WGL_CONTEXT_FLAGS_ARB:
            flags = a[1];
            break;
        case WGL_CONTEXT_PROFILE_MASK_ARB:
            profile = a[1];
            break;
        default:
            return nullptr;
        }
    }
    // Turns the WGL wishes into an EGL list. Version 3.3 with the core bit and the debug flag
    // becomes major 3, minor 3, the core profile, debug true and the closing EGL_NONE.
    std::vector<EGLint> egl = {EGL_CONTEXT_MAJOR_VERSION, major, EGL_CONTEXT_MINOR_VERSION, minor};
    // Profiles exist from 3.2 on; below that the profile mask is ignored.
    if (major * 10 + minor >= 32)
    {
        egl.push_back(EGL_CONTEXT_OPENGL_PROFILE_MASK);
        // A mask without the core bit gives the compatibility profile, whatever else is in it.
        egl.push_back((profile & WGL_CONTEXT_CORE_PROFILE_BIT_ARB)
                          ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT
                          : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT);
    }
    // WGL packs debug and forward-compatible into one flags word; here each becomes an attribute
    // of its own.
    if (flags & WGL_CONTEXT_DEBUG_BIT_ARB)
        egl.insert(egl.end(), {EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE});
    if (flags & WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB)
        egl.insert(egl.end(), {EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE, EGL_TRUE});
    egl.push_back(EGL_NONE);
    return CreateContext(registry, hdc, share, egl);
}

BOOL SwapIntervalExt(int interval)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    // The interval applies to the surface current on the calling thread, so without a current
    // context the call fails.
    return tCurrent && eglSwapInterval(registry.Egl(), interval) ? TRUE : FALSE;
}

} // namespace

HDC GetDC(HWND hWnd)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    // Every call makes a new handle, even for the same window, and each is released on its own.
    return hWnd && registry.FindWindow(hWnd) ? registry.NewDc(hWnd) : nullptr;
}

int ReleaseDC(HWND hWnd, HDC hDC)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    return registry.ReleaseDc(hWnd, hDC) ? 1 : 0;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    if (registry.Fault(glstub::WglCall::ChoosePixelFormat))
        return 0;
    // Ready comes last, so a call with a bad descriptor or device context does not bring EGL up.
    if (!ppfd || !registry.WindowOf(hdc) || !registry.Ready())
        return 0;
    if (ppfd->iPixelType != PFD_TYPE_RGBA)
        return 0;
    // The closest format: what is asked for first, then the least beyond it. The classic descriptor
    // cannot ask for multisampling, so single-sampled formats come first.
    int best = 0;
    // The lowest score wins. Each of alpha, depth and stencil adds 100000 when it falls short, or
    // else 1 for every bit beyond the wish, and each sample adds 1000. Asked for no alpha, 24
    // depth and 8 stencil bits, an exact format scores 0, one with 8 alpha bits 8, one with 4
    // samples 4000 and one with 16 depth bits 100000.
    long bestScore = LONG_MAX;
    const auto& all = registry.Formats();
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        const PixelFormat& f = all[i];
        long score = 0;
        score += f.alpha < ppfd->cAlphaBits ? 100000 : f.alpha - ppfd->cAlphaBits;
        score += f.depth < ppfd->cDepthBits ? 100000 : f.depth - ppfd->cDepthBits;
        score += f.stencil < ppfd->cStencilBits ? 100000 : f.stencil - ppfd->cStencilBits;
        score += 1000L * f.samples;
        // Strictly less, so among equals the lowest number stays; with no formats at all the
        // answer is 0, which means failure.
        if (score < bestScore)
        {
            bestScore = score;
            best = static_cast<int>(i) + 1;
        }
    }
    return best;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    ViewWindow* window = registry.WindowOf(hdc);
    const PixelFormat* pixelFormat = registry.Format(format);
    if (registry.Fault(glstub::WglCall::SetPixelFormat))
        return FALSE;
    if (!window || !pixelFormat)
        return FALSE;
    // A window's format is set once. Asking for the same one again succeeds without a new surface,
    // and any other is refused.
    if (window->format != 0)
        return window->format == format ? TRUE : FALSE;
    if (!registry.MakeSurface(registry.HandleOf(hdc), *window, *pixelFormat))
        return FALSE;
    // Recorded only once the surface exists, so a failed attempt leaves the window open for
    // another.
    window->format = format;
    return TRUE;
}

int DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, PIXELFORMATDESCRIPTOR* ppfd)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    if (!registry.WindowOf(hdc) || !registry.Ready())
        return 0;
    const int count = static_cast<int>(registry.Formats().size());
    // Without a descriptor to fill, the call only tells how many formats there are, which are also
    // the valid numbers from 1 up.
    if (!ppfd)
        return count;
    const PixelFormat* f = registry.Format(iPixelFormat);
    if (!f)
        return 0;
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<std::uint8_t>(f->colorBits);
    pfd.cRedBits = pfd.cGreenBits = pfd.cBlueBits = 8;
    pfd.cAlphaBits = static_cast<std::uint8_t>(f->alpha);
    pfd.cDepthBits = static_cast<std::uint8_t>(f->depth);
    pfd.cStencilBits = static_cast<std::uint8_t>(f->stencil);
    pfd.iLayerType = PFD_MAIN_PLANE;
    // The description is built in full and then cut to the caller's size, so a shorter buffer gets
    // only its leading bytes and is not overrun.
    std::memcpy(ppfd, &pfd, std::min<std::size_t>(nBytes, sizeof pfd));
    return count;
}

BOOL SwapBuffers(HDC hdc)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    ViewWindow* window = DrawableWindow(registry, hdc);
    // The thread must be drawing to this very window; a device context of another window does not
    // swap it, even when both have surfaces.
    if (!window || !tCurrent || eglGetCurrentSurface(EGL_DRAW) != window->surface)
        return FALSE;
    // Kept before the swap: afterwards the back buffer's content is undefined.
    window->presented = glstub::ReadFramebuffer();
    return eglSwapBuffers(registry.Egl(), window->surface) ? TRUE : FALSE;
}

HGLRC wglCreateContext(HDC hdc)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    if (registry.Fault(glstub::WglCall::wglCreateContext))
        return nullptr;
    // An empty attribute list leaves version and profile to EGL's defaults.
    return CreateContext(registry, hdc, nullptr, {EGL_NONE});
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    // As on Windows, a failed call leaves the thread without a current context.
    auto fail = [&]
    {
        ReleaseCurrent(registry);
        return FALSE;
    };
    if (registry.Fault(glstub::WglCall::wglMakeCurrent))
        return fail();
    // A null context releases the current one and succeeds, whatever the device context is and
    // even when nothing was current.
    if (!hglrc)
    {
        ReleaseCurrent(registry);
        return TRUE;
    }
    Context* context = registry.FindContext(hglrc);
    ViewWindow* window = DrawableWindow(registry, hdc);
    if (!context || !window || context->format != window->format)
        return fail();
    // A default thread id means the context is current nowhere. Making it current again on its own
    // thread, perhaps for another window, is allowed.
    if (context->owner != std::thread::id{} && context->owner != std::this_thread::get_id())
        return fail(); // current on another thread
    eglBindAPI(EGL_OPENGL_API);
    if (!eglMakeCurrent(registry.Egl(), window->surface, window->surface, context->egl))
        return fail();
    // The earlier context is given up only after EGL has switched; from then on other threads may
    // take it. When the same context is bound again, its owner stays.
    if (tCurrent && tCurrent != hglrc)
        if (Context* previous = registry.FindContext(tCurrent))
            previous->owner = {};
    context->owner = std::this_thread::get_id();
    tCurrent = hglrc;
    tCurrentWindow = registry.HandleOf(hdc);
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    Context* context = registry.FindContext(hglrc);
    if (!context)
        return FALSE;
    // A context current on another thread cannot be deleted; the calling thread's own is released first.
    if (context->owner != std::thread::id{} && context->owner != std::this_thread::get_id())
        return FALSE;
    // Released first so that this thread's current handle does not outlive the registry entry it
    // names.
    if (tCurrent == hglrc)
        ReleaseCurrent(registry);
    eglDestroyContext(registry.Egl(), context->egl);
    registry.EraseContext(hglrc);
    return TRUE;
}

HGLRC wglGetCurrentContext()
{
    // Needs no lock, as the value belongs to the calling thread.
    return tCurrent;
}

PROC wglGetProcAddress(const char* name)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    // The null test comes first because the lookup among hidden names reads the string. As on
    // Windows, a thread without a current context gets no functions.
    if (!name || !tCurrent || registry.Hidden(name))
        return nullptr;
    if (std::strcmp(name, "wglChoosePixelFormatARB") == 0)
        return reinterpret_cast<PROC>(&ChoosePixelFormatArb);
    if (std::strcmp(name, "wglCreateContextAttribsARB") == 0)
        return reinterpret_cast<PROC>(&CreateContextAttribsArb);
    if (std::strcmp(name, "wglSwapIntervalEXT") == 0)
        return reinterpret_cast<PROC>(&SwapIntervalExt);
    // Other WGL names end here: eglGetProcAddress may answer non-null even for functions that do
    // not exist, which would make an absent extension look present.
    if (std::strncmp(name, "wgl", 3) == 0)
        return nullptr;
    return reinterpret_cast<PROC>(eglGetProcAddress(name));
}

namespace glstub
{

bool DrawsToWindows()
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    // Opens X and EGL if nothing has yet, since the answer is known only after that.
    return registry.DrawsToWindows();
}

bool AttachWindow(HWND window, int width, int height)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    return window && width > 0 && height > 0 && registry.Attach(window, width, height);
}

void DetachWindow(HWND window)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    // Only the calling thread's own context can be released from here. This comes before the
    // surface is destroyed, because EGL keeps a surface alive as long as it is current.
    if (window && window == tCurrentWindow)
        ReleaseCurrent(registry);
    registry.Detach(window);
}

FrameImage LastPresentedFrame(HWND window)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    const ViewWindow* w = registry.FindWindow(window);
    // Returns a copy made under the lock, so a later swap does not change the image the caller
    // holds.
    return w ? w->presented : FrameImage{};
}

void FailCall(WglCall call, int succeed)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    registry.FailCall(call, succeed);
}

void HideProc(std::string_view name)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    registry.HideProc(name);
}

void SetNativeParents(std::function<unsigned long(HWND)> parentOf)
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    // Replaces the function given before. It is asked only when a window gets its surface, so
    // windows that already have one stay where they are.
    registry.SetNativeParents(std::move(parentOf));
}

void ClearFaults()
{
    Registry& registry = Registry::Get();
    Lock lock(registry.mutex);
    registry.ClearFaults();
}

} // namespace glstub
