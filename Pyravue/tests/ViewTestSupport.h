#pragma once
// An off-screen view window with the simulator's own GL context, and meshes built by hand, for the tests of
// the view.
#include "Pyravue/BuildViewRenderer.h"
#include "Pyravue/GlContext.h"
#include "Pyravue/ViewCamera.h"
#include "platform/gl/FrameImage.h"
#include "platform/gl/GlStub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace pyravuetest
{
inline HWND NewViewWindow()
{
    static std::atomic<std::uintptr_t> next{0x5a000};
    return reinterpret_cast<HWND>(next += 0x10);
}

// The view window made drawable, its context current on this thread and the functions loaded.
class GlView
{
public:
    GlView(int width, int height) : window(NewViewWindow())
    {
        glstub::AttachWindow(window, width, height);
        g_viewWindow = window;
        HDC dc = nullptr;
        HGLRC context = nullptr;
        created = CreateGlContext(window, dc, context) == 1;
        g_viewDc = dc;
        g_viewContext = context;
        loaded = created && LoadGlExtensions() == 1;
        ForgetViewGlObjects();
        g_camera.viewLeft = 0;
        g_camera.viewTop = 0;
        g_camera.viewWidth = width;
        g_camera.viewHeight = height;
        if (created)
            glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    }
    ~GlView()
    {
        ForgetViewGlObjects();
        ClearGlExtensions();
        if (created)
            ReleaseGlContext(window, g_viewDc, g_viewContext);
        glstub::DetachWindow(window);
        g_viewWindow = nullptr;
        g_viewDc = nullptr;
        g_viewContext = nullptr;
        g_camera.viewWidth = 1;
        g_camera.viewHeight = 1;
    }
    GlView(GlView const&) = delete;
    GlView& operator=(GlView const&) = delete;

    glstub::FrameImage Frame() const { return glstub::LastPresentedFrame(window); }

    HWND window;
    bool created = false;
    bool loaded = false;
};

// A box as a flat triangle list with the normal of each triangle at its corners.
inline std::shared_ptr<m_renderingData> BoxMesh(std::uint32_t kind, float x0, float y0, float z0, float x1,
                                                float y1, float z1)
{
    auto mesh = std::make_shared<m_renderingData>();
    mesh->meshKind = kind;
    float const v[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    struct Face
    {
        int corners[4];
        float normal[3];
    };
    Face const faces[] = {{{0, 3, 2, 1}, {0, 0, -1}}, {{4, 5, 6, 7}, {0, 0, 1}}, {{0, 1, 5, 4}, {0, -1, 0}},
                          {{2, 3, 7, 6}, {0, 1, 0}},  {{1, 2, 6, 5}, {1, 0, 0}}, {{3, 0, 4, 7}, {-1, 0, 0}}};
    for (Face const& f : faces)
        for (int corner :
             {f.corners[0], f.corners[1], f.corners[2], f.corners[0], f.corners[2], f.corners[3]})
        {
            mesh->vertices.insert(mesh->vertices.end(), v[corner], v[corner] + 3);
            mesh->normals.insert(mesh->normals.end(), f.normal, f.normal + 3);
        }
    return mesh;
}

// Where a scene point lands in the frame, top row first.
inline std::array<int, 2> PixelOf(Vector3f const& point, int width, int height)
{
    Vector4f const clip = g_camera.cameraMatrix * Vector4f{point[0], point[1], point[2], 1.0f};
    float const x = clip[0] / clip[3];
    float const y = clip[1] / clip[3];
    return {int((x + 1.0f) / 2.0f * float(width)), int((1.0f - y) / 2.0f * float(height))};
}
} // namespace pyravuetest
