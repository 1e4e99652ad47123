#include "Pyravue/ViewCamera.h"
#include "Pyravue/SimulatorState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
Vector4f Apply(Matrix4 const& m, float x, float y, float z, float w = 1.0f)
{
    return m * Vector4f{x, y, z, w};
}

void ExpectNear(Vector4f const& a, Vector4f const& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = g_camera.cameraSpeed.load();
        ResetCamera();
        g_camera.fieldWidth = 45.0f;
        g_camera.cameraSpeed = 50.0f;
        g_camera.previousCursor = {100, 100};
        g_camera.middleButtonHeld = true;
        g_camera.shiftHeld = false;
    }
    void TearDown() override
    {
        ResetCamera();
        g_camera.cameraSpeed = saved;
        g_camera.middleButtonHeld = false;
        g_camera.shiftHeld = false;
        g_camera.previousCursor = {0, 0};
        g_camera.viewWidth = 1;
        g_camera.viewHeight = 1;
    }
    float saved = 1.0f;
};
} // namespace

TEST(Camera, RotationFromMinusZTurnsMinusZOntoTheDirection)
{
    Matrix4 const identity = RotationFromMinusZ({0, 0, -3});
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_FLOAT_EQ(identity[c][r], c == r ? 1.0f : 0.0f);

    // Straight up: half a turn about X, so Y flips too.
    Matrix4 const up = RotationFromMinusZ({0, 0, 2});
    ExpectNear(Apply(up, 0, 0, -1, 0), {0, 0, 1, 0});
    ExpectNear(Apply(up, 0, 1, 0, 0), {0, -1, 0, 0});
    ExpectNear(Apply(up, 1, 0, 0, 0), {1, 0, 0, 0});

    for (Vector3f const d :
         {Vector3f{1, 0, 0}, Vector3f{0.3f, -0.4f, -0.5f}, Vector3f{-2, 1, 0.25f}, Vector3f{0, 1, 1}})
    {
        float const length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        Matrix4 const r = RotationFromMinusZ(d);
        ExpectNear(Apply(r, 0, 0, -1, 0), {d[0] / length, d[1] / length, d[2] / length, 0});
        // A rotation keeps lengths and turns about an axis in the XY plane.
        Vector4f const x = Apply(r, 1, 0, 0, 0);
        EXPECT_NEAR(x[0] * x[0] + x[1] * x[1] + x[2] * x[2], 1.0f, 1e-5f);
    }
}

TEST(Camera, MatrixOperationsAgreeWithTheirDefinitions)
{
    Matrix4 const p = Perspective(2.0f * 0.3926991f, 2.0f, 0.1f, 100.0f);
    float const t = std::tan(0.3926991f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            float expected = 0.0f;
            if (c == 0 && r == 0)
                expected = 1.0f / (2.0f * t);
            else if (c == 1 && r == 1)
                expected = 1.0f / t;
            else if (c == 2 && r == 2)
                expected = -(100.0f + 0.1f) / (100.0f - 0.1f);
            else if (c == 2 && r == 3)
                expected = -1.0f;
            else if (c == 3 && r == 2)
                expected = -(2.0f * 100.0f * 0.1f) / (100.0f - 0.1f);
            EXPECT_FLOAT_EQ(p[c][r], expected) << c << "," << r;
        }
    // The near and far planes land on the ends of the depth range.
    Vector4f const nearPoint = Apply(p, 0, 0, -0.1f);
    Vector4f const farPoint = Apply(p, 0, 0, -100.0f);
    EXPECT_NEAR(nearPoint[2] / nearPoint[3], -1.0f, 1e-5f);
    EXPECT_NEAR(farPoint[2] / farPoint[3], 1.0f, 1e-4f);

    // Looking down -Z from (2, 3, 10) is a translation.
    Matrix4 const view = LookAt({2, 3, 10}, {2, 3, 9}, {0, 1, 0});
    ExpectNear(Apply(view, 2, 3, 0), {0, 0, -10, 1});
    ExpectNear(Apply(view, 3, 3, 0), {1, 0, -10, 1});

    // Post-multiplied rotation and translation act on the point first.
    Matrix4 const m = Translate(Rotate(Matrix4::Identity(), 3.14159265f / 2.0f, {0, 0, 1}), {1, 0, 0});
    ExpectNear(Apply(m, 0, 0, 0), {0, 1, 0, 1});
    ExpectNear(Apply(m * Inverse(m), 0.5f, -2, 7), {0.5f, -2, 7, 1});
    ExpectNear(Apply(Inverse(p) * p, 1, 2, -3), {1, 2, -3, 1}, 1e-4f);
}

TEST(Camera, SceneScaleDrawsTheExtentAndTwiceTheReferenceLengthTenUnitsLong)
{
    // The largest axis counts: 40 + 2 x 5 = 50.
    EXPECT_DOUBLE_EQ(SceneScale({-20, 0, 0}, {20, 10, 1}, 5.0f), (100.0 / 50.0) * 0.10000000149011612);
    EXPECT_DOUBLE_EQ(SceneScale({0, -30, 0}, {1, 30, 1}, 0.0f), (100.0 / 60.0) * double(0.1f));
}

TEST_F(CameraTest, UpdateCameraIsProjectionTimesTurnedViewTimesScale)
{
    g_beadExtent.min = {-20, -20, 0};
    g_beadExtent.max = {20, 20, 10};
    g_viewReferenceLength = 0.0f;
    g_camera.viewWidth = 200;
    g_camera.viewHeight = 100;
    g_camera.zoomDistance = 30.0f;
    g_camera.tiltAngle = 30.0f;
    g_camera.turnAngle = 90.0f;
    g_camera.pendingPan.Store(100.0f, -200.0f);
    UpdateCamera(0.1f, 100.0f);

    // The pending pan is taken once: x grows by a hundredth, y falls by one.
    EXPECT_EQ(g_camera.pendingPan.Load(), (std::array<float, 2>{0, 0}));
    EXPECT_EQ(g_camera.panOffset.Load(), (std::array<float, 2>{1, 2}));

    float const s = 0.25f; // 10 / 40
    Matrix4 const view = LookAt({1, 2, 30}, {1, 2, 29}, {0, 1, 0});
    Matrix4 const turned =
        Rotate(Rotate(view, -30.0f * 0.017453292f, {1, 0, 0}), -90.0f * 0.017453292f, {0, 0, 1});
    Matrix4 scale = Matrix4::Identity();
    scale[0][0] = scale[1][1] = scale[2][2] = s;
    Matrix4 const expected = Perspective(0.7853982f, 2.0f, 0.1f, 100.0f) * turned * scale;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(g_camera.cameraMatrix[c][r], expected[c][r], 1e-5f);

    // Turned by -90 degrees about Z: a point on +X of the scene moves to -Y of the view.
    g_camera.tiltAngle = 0.0f;
    g_camera.panOffset.Store(0, 0);
    UpdateCamera(0.1f, 100.0f);
    Vector4f const clip = g_camera.cameraMatrix * Vector4f{20, 0, 0, 1};
    EXPECT_NEAR(clip[0] / clip[3], 0.0f, 1e-5f);
    EXPECT_LT(clip[1] / clip[3], 0.0f);
}

TEST_F(CameraTest, ZoomIsClampedOnTheNextCycle)
{
    struct Case
    {
        float zoom, width, zoomAfter, widthAfter;
    };
    for (Case const c :
         {Case{60, 200, 45, 90}, Case{1, 10, 2, 45}, Case{20, 60, 20, 60}, Case{500, 45, 45, 45}})
    {
        g_camera.zoomDistance = c.zoom;
        g_camera.fieldWidth = c.width;
        ClampZoom();
        EXPECT_EQ(g_camera.zoomDistance.load(), c.zoomAfter);
        EXPECT_EQ(g_camera.fieldWidth.load(), c.widthAfter);
    }
}

TEST_F(CameraTest, MiddleDragPansOneFixedStepPerCycleByDirection)
{
    g_camera.zoomDistance = 45.0f;
    g_camera.fieldWidth = 45.0f;
    float const panSpeed = std::fabs(45.0f * 0.05f - 45.0f * 0.01f); // 1.8
    struct Case
    {
        int dx, dy;
        float panX, panY;
    };
    Case const cases[] = {
        {5, 0, -25 * panSpeed, 0},                   // right: x falls
        {300, 2, -25 * panSpeed, -12.5f * panSpeed}, // the size does not matter, only the direction
        {-1, 0, 25 * panSpeed, 0},
        {1, -4, 12.5f * -panSpeed, 25 * panSpeed}, // mostly up: y major
        {0, 0, 0, 0},
    };
    for (Case const& c : cases)
    {
        g_camera.pendingPan.Store(0, 0);
        g_camera.previousCursor = {100, 100};
        ApplyMouseCamera(100 + c.dx, 100 + c.dy);
        auto const pan = g_camera.pendingPan.Load();
        EXPECT_FLOAT_EQ(pan[0], c.panX) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(pan[1], c.panY) << c.dx << "," << c.dy;
        EXPECT_EQ(g_camera.previousCursor, (std::array<std::int32_t, 2>{100 + c.dx, 100 + c.dy}));
    }

    // A drag to the right lowers the pan offset by 25 x pan speed / 100 on the next frame.
    g_camera.pendingPan.Store(0, 0);
    g_camera.panOffset.Store(0, 0);
    g_camera.previousCursor = {100, 100};
    ApplyMouseCamera(140, 100);
    UpdateCamera(0.1f, 100.0f);
    EXPECT_FLOAT_EQ(g_camera.panOffset.Load()[0], -25 * panSpeed / 100);

    // The pan speed is capped at 5; without the middle button nothing moves.
    g_camera.zoomDistance = 1000.0f;
    g_camera.pendingPan.Store(0, 0);
    ApplyMouseCamera(0, 100);
    EXPECT_FLOAT_EQ(g_camera.pendingPan.Load()[0], 125.0f);
    g_camera.middleButtonHeld = false;
    ApplyMouseCamera(500, 100);
    EXPECT_FLOAT_EQ(g_camera.pendingPan.Load()[0], 125.0f);
}

TEST_F(CameraTest, ShiftMiddleDragRotates)
{
    g_camera.shiftHeld = true;
    float const s = 50.0f / 10.0f;
    // Dragged down: tilt falls by the camera speed / 10.
    ApplyMouseCamera(100, 130);
    EXPECT_FLOAT_EQ(g_camera.tiltAngle.load(), 45.0f - s);
    EXPECT_FLOAT_EQ(g_camera.turnAngle.load(), 0.0f);
    // Right and a little up: turn rises by s, tilt rises by s / 2.
    ApplyMouseCamera(120, 129);
    EXPECT_FLOAT_EQ(g_camera.turnAngle.load(), s);
    EXPECT_FLOAT_EQ(g_camera.tiltAngle.load(), 45.0f - s + s / 2);
    EXPECT_EQ(g_camera.pendingPan.Load(), (std::array<float, 2>{0, 0})); // rotating does not pan

    ResetCamera();
    EXPECT_EQ(g_camera.zoomDistance.load(), 45.0f);
    EXPECT_EQ(g_camera.tiltAngle.load(), 45.0f);
    EXPECT_EQ(g_camera.turnAngle.load(), 0.0f);
    EXPECT_EQ(g_camera.panOffset.Load(), (std::array<float, 2>{0, 0}));
}
