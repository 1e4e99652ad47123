/*
 * Does the matrix arithmetic for the 3D view and keeps the camera state in g_camera. Mouse
 * movement reaches ApplyMouseCamera, which changes the angles at once but gathers panning in
 * pendingPan. UpdateCamera then takes the gathered pan, adds it to the lasting offset and builds
 * the projection and combined matrices. Matrices are stored by column, m[column][row], and
 * multiply column vectors, so the rightmost factor acts first. Angles are kept in degrees and
 * converted to radians just before use.
 */
#include "Pyravue/ViewCamera.h"

#include "Pyravue/SimulatorState.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

ViewCameraState g_camera;

Matrix4 Matrix4::Identity()
{
    // Only the diagonal is written, so this relies on a new Matrix4 being all zeros, as do
    // Perspective and the singular case of Inverse.
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0f;
    return r;
}

Matrix4 operator*(Matrix4 const& a, Matrix4 const& b)
{
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
        {
            // Row of a times column of b; the product applied to a vector applies b first, then a.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k][row] * b.m[c][k];
            r.m[c][row] = sum;
        }
    return r;
}

Vector4f operator*(Matrix4 const& a, Vector4f const& v)
{
    Vector4f r{};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            r[row] += a.m[k][row] * v[k];
    return r;
}

namespace
{
Vector3f Sub(Vector3f const& a, Vector3f const& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vector3f Cross(Vector3f const& a, Vector3f const& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(Vector3f const& a, Vector3f const& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vector3f Normalise(Vector3f const& a)
{
    float const length = std::sqrt(Dot(a, a));
    // A zero vector is returned unchanged, which avoids dividing by zero and spreading NaN.
    if (length == 0.0f)
        return a;
    return {a[0] / length, a[1] / length, a[2] / length};
}
} // namespace

// Moves the eye to the origin and turns the viewing direction onto minus z. The up vector must not
// be parallel to that direction, or the sideways vector becomes zero. For an eye at (0, 0, 45)
// looking at z 44 with y up, the axes stay as they are and only a shift of -45 in z remains.
Matrix4 LookAt(Vector3f const& eye, Vector3f const& target, Vector3f const& up)
{
    Vector3f const f = Normalise(Sub(target, eye));
    Vector3f const s = Normalise(Cross(f, up));
    Vector3f const u = Cross(s, f);
    Matrix4 r = Matrix4::Identity();
    for (int i = 0; i < 3; ++i)
    {
        r.m[i][0] = s[i];
        r.m[i][1] = u[i];
        r.m[i][2] = -f[i];
    }
    r.m[3][0] = -Dot(s, eye);
    r.m[3][1] = -Dot(u, eye);
    r.m[3][2] = Dot(f, eye);
    return r;
}

// Takes the vertical angle in radians and gives OpenGL clip space: after division by w, which is
// -z, the near plane lands at -1 and the far plane at +1. The two planes must differ and the
// aspect must not be zero.
Matrix4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane)
{
    float const t = std::tan(fieldOfView / 2.0f);
    Matrix4 r;
    r.m[0][0] = 1.0f / (aspect * t);
    r.m[1][1] = 1.0f / t;
    r.m[2][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    r.m[2][3] = -1.0f;
    r.m[3][2] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    return r;
}

// Axis-angle rotation in radians, multiplied on the right so that it acts before m. The axis may
// have any length but zero. A quarter turn about z takes the x axis to the y axis.
Matrix4 Rotate(Matrix4 const& m, float angle, Vector3f const& axisIn)
{
    float const c = std::cos(angle);
    float const s = std::sin(angle);
    Vector3f const axis = Normalise(axisIn);
    Vector3f const t = {(1.0f - c) * axis[0], (1.0f - c) * axis[1], (1.0f - c) * axis[2]};
    Matrix4 rotation = Matrix4::Identity();
    rotation.m[0][0] = c + t[0] * axis[0];
    rotation.m[0][1] = t[0] * axis[1] + s * axis[2];
    rotation.m[0][2] = t[0] * axis[2] - s * axis[1];
    rotation.m[1][0] = t[1] * axis[0] - s * axis[2];
    rotation.m[1][1] = c + t[1] * axis[1];
    rotation.m[1][2] = t[1] * axis[2] + s * axis[0];
    rotation.m[2][0] = t[2] * axis[0] + s * axis[1];
    rotation.m[2][1] = t[2] * axis[1] - s * axis[0];
    rotation.m[2][2] = c + t[2] * axis[2];
    return m * rotation;
}

Matrix4 Translate(Matrix4 const& m, Vector3f const& v)
{
    Matrix4 translation = Matrix4::Identity();
    translation.m[3][0] = v[0];
    translation.m[3][1] = v[1];
    translation.m[3][2] = v[2];
    return m * translation;
}

// Expects a unit quaternion and does not normalise it. For example (0, 1, 0, 0), a half turn about
// x, gives the diagonal 1, -1, -1.
Matrix4 FromQuaternion(float w, float x, float y, float z)
{
    Matrix4 r = Matrix4::Identity();
    r.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    r.m[0][1] = 2.0f * (x * y + w * z);
    r.m[0][2] = 2.0f * (x * z - w * y);
    r.m[1][0] = 2.0f * (x * y - w * z);
    r.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    r.m[1][2] = 2.0f * (y * z + w * x);
    r.m[2][0] = 2.0f * (x * z + w * y);
    r.m[2][1] = 2.0f * (y * z - w * x);
    r.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

Matrix4 Inverse(Matrix4 const& m)
{
    // Gauss-Jordan on rows of the transposed storage, in double; a singular matrix gives zeros.
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
        {
            a[row][c] = m.m[c][row];
            a[row][c + 4] = row == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c)
    {
        // Picking the largest remaining value in the column avoids dividing by a zero or tiny
        // pivot when a better row exists.
        int pivot = c;
        for (int row = c + 1; row < 4; ++row)
            if (std::fabs(a[row][c]) > std::fabs(a[pivot][c]))
                pivot = row;
        if (a[pivot][c] == 0.0)
            return Matrix4();
        std::swap(a[c], a[pivot]);
        // Copied first, because the loop overwrites a[c][c] itself; f below is copied for the same
        // reason.
        double const p = a[c][c];
        for (double& value : a[c])
            value /= p;
        for (int row = 0; row < 4; ++row)
            if (row != c)
            {
                double const f = a[row][c];
                for (int k = 0; k < 8; ++k)
                    a[row][k] -= f * a[c][k];
            }
    }
    Matrix4 r;
    // The left half is now the identity and the right half the inverse, which goes back into
    // column storage.
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            r.m[c][row] = static_cast<float>(a[row][c + 4]);
    return r;
}

// Gives the rotation that takes (0, 0, -1) onto the direction of d. The axis is the cross product
// of the two and c the cosine of the angle between them; d = (1, 0, 0) gives a quarter turn about
// minus y.
Matrix4 RotationFromMinusZ(Vector3f const& d)
{
    Vector3f const n = Normalise(d);
    float const c = -n[2];
    // For d along plus z the cross product vanishes and names no axis, so a half turn about x is
    // used.
    if (std::fabs(c + 1.0f) < 1e-6f)
        return FromQuaternion(std::cos(3.14159265358979f / 2.0f), std::sin(3.14159265358979f / 2.0f), 0.0f,
                              0.0f);
    if (std::fabs(c - 1.0f) < 1e-6f)
        return Matrix4::Identity();
    Vector3f const axis = Normalise({n[1], -n[0], 0.0f});
    float const angle = std::acos(c);
    float const s = std::sin(angle / 2.0f);
    return FromQuaternion(std::cos(angle / 2.0f), axis[0] * s, axis[1] * s, axis[2] * s);
}

// Both floats share one 64-bit word, x in the low half, so a reader cannot see the x of one update
// with the y of another.
std::uint64_t AtomicPair::Pack(float x, float y)
{
    return std::uint64_t(std::bit_cast<std::uint32_t>(x)) |
           (std::uint64_t(std::bit_cast<std::uint32_t>(y)) << 32);
}

std::array<float, 2> AtomicPair::Unpack(std::uint64_t bits)
{
    return {std::bit_cast<float>(std::uint32_t(bits)), std::bit_cast<float>(std::uint32_t(bits >> 32))};
}

void AtomicPair::Store(float x, float y)
{
    m_bits.store(Pack(x, y));
}

std::array<float, 2> AtomicPair::Load() const
{
    return Unpack(m_bits.load());
}

void AtomicPair::Add(float dx, float dy)
{
    std::uint64_t old = m_bits.load();
    for (;;)
    {
        auto const v = Unpack(old);
        // On failure old receives the current value and the sum is formed again from it, so an
        // addition made meanwhile is kept.
        if (m_bits.compare_exchange_weak(old, Pack(v[0] + dx, v[1] + dy)))
            return;
    }
}

std::array<float, 2> AtomicPair::Take()
{
    // Reading and clearing are one step: a concurrent Add is either in this result or left for the
    // next Take.
    return Unpack(m_bits.exchange(Pack(0.0f, 0.0f)));
}

void ClampZoom()
{
    // Each value is limited by itself; the start distance of 500 from SetLoadCameraStart, for
    // instance, would become 45.
    g_camera.fieldWidth.store(std::clamp(g_camera.fieldWidth.load(), 45.0f, 90.0f));
    g_camera.zoomDistance.store(std::clamp(g_camera.zoomDistance.load(), 2.0f, 45.0f));
}

namespace
{
float Sign(std::int32_t v)
{
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}
} // namespace

// Only the direction of the movement counts, not its length, so the step for each call is fixed by
// zoom or camera speed. The axis with the larger movement gets the full step and the other half of
// it; a tie counts as horizontal.
void ApplyMouseCamera(std::int32_t cursorX, std::int32_t cursorY)
{
    ViewCameraState& cam = g_camera;
    std::int32_t const dx = cursorX - cam.previousCursor[0];
    std::int32_t const dy = cursorY - cam.previousCursor[1];
    // With zoom 45 and field width 90 this is |2.25 - 0.9| = 1.35, so the larger pan step is
    // 33.75, which UpdateCamera divides by 100.
    float const panSpeed =
        std::min(std::fabs(cam.zoomDistance.load() * 0.05f - cam.fieldWidth.load() * 0.01f), 5.0f);
    bool const middle = cam.middleButtonHeld.load();
    bool const shift = cam.shiftHeld.load();
    bool const horizontal = std::abs(dy) <= std::abs(dx);
    // Cursor to the left raises pan x, cursor down lowers pan y.
    if (middle && !shift)
    {
        float const major = 25.0f * panSpeed;
        float const minor = 12.5f * panSpeed;
        if (horizontal)
            cam.pendingPan.Add(-Sign(dx) * major, -Sign(dy) * minor);
        else
            cam.pendingPan.Add(-Sign(dx) * minor, -Sign(dy) * major);
    }
    if (middle && shift)
    {
        // Degrees for each call: a camera speed of 50 gives 5 on the main axis and 2.5 on the
        // other.
        float const s = cam.cameraSpeed.load() / 10.0f;
        if (horizontal)
        {
            cam.turnAngle.store(cam.turnAngle.load() + Sign(dx) * s);
            cam.tiltAngle.store(cam.tiltAngle.load() - Sign(dy) * s / 2.0f);
        }
        else
        {
            cam.tiltAngle.store(cam.tiltAngle.load() - Sign(dy) * s);
            cam.turnAngle.store(cam.turnAngle.load() + Sign(dx) * s / 2.0f);
        }
    }
    // Stored even with no button held, so that a drag starts from the latest cursor position
    // instead of jumping.
    cam.previousCursor = {cursorX, cursorY};
}

// Pads the extent by the reference length on both sides and scales the longest side to about 10
// units. An extent of 0 to 80 with length 10 gives 100, hence a scale of 0.1. At least one padded
// side must be non-zero, as it is the divisor.
double SceneScale(std::array<float, 3> const& extentMin, std::array<float, 3> const& extentMax,
                  float referenceLength)
{
    double const m = referenceLength;
    double d = 0.0;
    for (int a = 0; a < 3; ++a)
        d = std::max(d, std::fabs((double(extentMin[a]) - m) - (double(extentMax[a]) + m)));
    return (100.0 / d) * double(0.1f);
}

void UpdateCamera(float nearPlane, float farPlane)
{
    ViewCameraState& cam = g_camera;
    auto const pending = cam.pendingPan.Take();
    auto offset = cam.panOffset.Load();
    offset[0] += pending[0] / 100.0f;
    offset[1] -= pending[1] / 100.0f;
    cam.panOffset.Store(offset[0], offset[1]);

    float const zoom = cam.zoomDistance.load();
    // Eye and target share the offset, so panning slides the camera without turning it.
    Matrix4 const view =
        LookAt({offset[0], offset[1], zoom}, {offset[0], offset[1], zoom - 1.0f}, {0.0f, 1.0f, 0.0f});
    float const aspect = float(cam.viewWidth.load()) / float(cam.viewHeight.load());
    // Twice 0.3926991 is a vertical angle of about 45 degrees.
    cam.projectionMatrix = Perspective(2.0f * 0.3926991f, aspect, nearPlane, farPlane);

    float const s =
        static_cast<float>(SceneScale(g_beadExtent.min, g_beadExtent.max, g_viewReferenceLength.load()));
    Matrix4 scale = Matrix4::Identity();
    scale.m[0][0] = scale.m[1][1] = scale.m[2][2] = s;

    constexpr float DegreesToRadians = 0.017453292f;
    // Points are scaled first, then turned about z, tilted about x, moved into view and projected.
    // Swapping the two rotations would tilt the turning axis along with the scene.
    Matrix4 r = Rotate(view, -cam.tiltAngle.load() * DegreesToRadians, {1.0f, 0.0f, 0.0f});
    r = Rotate(r, -cam.turnAngle.load() * DegreesToRadians, {0.0f, 0.0f, 1.0f});
    cam.cameraMatrix = cam.projectionMatrix * r * scale;
}

void ResetCamera()
{
    g_camera.zoomDistance.store(45.0f);
    // Pan still waiting is dropped too; otherwise the next UpdateCamera would shift the freshly
    // centred view.
    g_camera.pendingPan.Store(0.0f, 0.0f);
    g_camera.tiltAngle.store(45.0f);
    g_camera.turnAngle.store(0.0f);
    g_camera.panOffset.Store(0.0f, 0.0f);
}

// Differs from ResetCamera in starting far away, at 500, and in leaving panOffset as it is.
void SetLoadCameraStart()
{
    g_camera.zoomDistance.store(500.0f);
    g_camera.pendingPan.Store(0.0f, 0.0f);
    g_camera.tiltAngle.store(45.0f);
    g_camera.turnAngle.store(0.0f);
}
