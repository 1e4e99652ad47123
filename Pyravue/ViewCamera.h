#pragma once
// The camera of the build view: its state shared by the view thread, the render thread and the dialog, the
// mouse steps that change it, and the matrices every render pass draws with.
#include <array>
#include <atomic>
#include <cstdint>

// 4 x 4 float matrix stored column by column, as OpenGL takes it: m[c][r] is column c, row r. Points are
// column vectors multiplied from the right.
struct Matrix4
{
    float m[4][4]{};

    static Matrix4 Identity();
    float* operator[](int column) { return m[column]; }
    float const* operator[](int column) const { return m[column]; }
    float const* Data() const { return &m[0][0]; }
};

using Vector3f = std::array<float, 3>;
using Vector4f = std::array<float, 4>;

Matrix4 operator*(Matrix4 const& a, Matrix4 const& b);
Vector4f operator*(Matrix4 const& a, Vector4f const& v);
// Right-handed look-at.
Matrix4 LookAt(Vector3f const& eye, Vector3f const& target, Vector3f const& up);
// Right-handed perspective with a depth range of -1 to 1.
Matrix4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
// m x the rotation by angle (radians) about the normalised axis.
Matrix4 Rotate(Matrix4 const& m, float angle, Vector3f const& axis);
// m x the translation by v.
Matrix4 Translate(Matrix4 const& m, Vector3f const& v);
// Rotation matrix of the unit quaternion (w, x, y, z).
Matrix4 FromQuaternion(float w, float x, float y, float z);
Matrix4 Inverse(Matrix4 const& m);

// The rotation that turns -Z into the direction d.
Matrix4 RotationFromMinusZ(Vector3f const& d);

// Two floats that are written and taken together.
class AtomicPair
{
public:
    void Store(float x, float y);
    std::array<float, 2> Load() const;
    // Adds to both in one step.
    void Add(float dx, float dy);
    // Takes the pair and leaves (0, 0) in one step.
    std::array<float, 2> Take();

private:
    static std::uint64_t Pack(float x, float y);
    static std::array<float, 2> Unpack(std::uint64_t bits);
    std::atomic<std::uint64_t> m_bits{0};
};

// Camera and view state. Each value is written by one side and polled by the others without locks.
struct ViewCameraState
{
    std::atomic<float> zoomDistance{45.0f};
    std::atomic<float> fieldWidth{45.0f};
    std::atomic<float> cameraSpeed{1.0f};
    std::atomic<float> tiltAngle{45.0f}; // degrees, about X
    std::atomic<float> turnAngle{0.0f};  // degrees, about Z
    AtomicPair pendingPan;
    AtomicPair panOffset;
    // Client rectangle of the view window and its size, each at least 1.
    std::atomic<std::int32_t> viewLeft{0};
    std::atomic<std::int32_t> viewTop{0};
    std::atomic<std::int32_t> viewWidth{1};
    std::atomic<std::int32_t> viewHeight{1};
    // Cursor in view-window coordinates one view cycle ago.
    std::array<std::int32_t, 2> previousCursor{0, 0};
    std::atomic<bool> middleButtonHeld{false};
    std::atomic<bool> shiftHeld{false};
    // Made by UpdateCamera on the render thread, read there only.
    Matrix4 projectionMatrix = Matrix4::Identity();
    Matrix4 cameraMatrix = Matrix4::Identity();
};
extern ViewCameraState g_camera;

// Brings field width to 45..90 and zoom distance to 2..45.
void ClampZoom();
// One view cycle's mouse step from the cursor now: middle button pans, with Shift it rotates. Only the
// direction of the movement counts.
void ApplyMouseCamera(std::int32_t cursorX, std::int32_t cursorY);
// The scene scale: the largest bead extent plus twice the reference length is drawn 10 units long.
double SceneScale(std::array<float, 3> const& extentMin, std::array<float, 3> const& extentMax,
                  float referenceLength);
// Takes the pending pan and makes the projection and camera matrices.
void UpdateCamera(float nearPlane, float farPlane);
void ResetCamera();
// Start values of the camera when a part is loaded; the zoom is brought into range on the next view cycle.
void SetLoadCameraStart();
