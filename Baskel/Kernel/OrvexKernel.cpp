/*
 * Corrects a tool direction by expressing it in a frame or plane where the wanted angle can be
 * read directly, turning it there and mapping it back. The cone and plane limits turn vectors
 * through RotateVectorAboutAxis, while lead/lag and tilt multiply matrices from
 * MakeRotationMatrix, which turn a row vector the opposite way, so signs cannot be carried from
 * one route to the other. The wall search projects in world coordinates but judges candidates in
 * view coordinates. Nothing is stored here between calls, and limits given in degrees are
 * converted where they are used.
 */
#include "Baskel/Kernel/OrvexKernel.h"

#include "Tivu/ISurfaces.h"
#include "Tivu/SurfacePoint.h"
#include "platform/mathkit/IntrPlane3Plane3.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace OrvexKernel
{
namespace
{
constexpr double DegToRad = 0.017453292519943295;
constexpr double RadToDeg = 57.29577951308232;

double Sign(double x)
{
    // Zero and NaN give 0, so a limit multiplied by the sign becomes 0 when the angle has no side.
    if (x == 0.0 || std::isnan(x))
        return 0.0;
    return std::copysign(1.0, x);
}

// The angle of a to b, negative when a x b points against n (a zero product counts as positive).
double SignedAngleAbout(VectorEnt const& a, VectorEnt const& b, VectorEnt const& n)
{
    return a.SignedAngle(b, n);
}

// Turns counter-clockwise seen from +Z and leaves z alone: (1, 0, 5) by a quarter turn becomes (0,
// 1, 5).
VectorEnt RotateAboutZ(VectorEnt const& v, double angle)
{
    double const t = NormalizeAngle(angle, false, false);
    double const c = std::cos(t), s = std::sin(t);
    return VectorEnt(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

// Clears rounding residue so that the exact comparisons with 0.0 in ConfineToolVectorToLimits
// hold, and no ratio there is divided by a tiny component.
void Snap(VectorEnt& v)
{
    if (std::fabs(v.x) < 1e-5)
        v.x = 0.0;
    if (std::fabs(v.y) < 1e-5)
        v.y = 0.0;
    if (std::fabs(v.z) < 1e-5)
        v.z = 0.0;
}

// Right-handed frame whose Z row points away from the build's Z axis at p. For p = (5, 0, 2) the
// rows are (0, 0, 1), (0, -1, 0) and (1, 0, 0). p must lie off the Z axis, or there is no radial
// direction to use.
Matrix3 RadialFrame(VectorEnt const& p)
{
    VectorEnt const r = VectorEnt(p.x, p.y, 0.0).Normalized();
    VectorEnt const z(0.0, 0.0, 1.0);
    VectorEnt const t = r.Cross(z);
    return Matrix3::FromRows({z.ToVector3(), t.ToVector3(), r.ToVector3()});
}

Matrix3 Product(Matrix3 const& a, Matrix3 const& b)
{
    return a * b;
}

VectorEnt const Origin;
} // namespace

Matrix3 MakeRotationMatrix(double angle, VectorEnt const& axis)
{
    VectorEnt const a = axis.Normalized();
    double const x = a.x, y = a.y, z = a.z;
    double const c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    // With a quarter turn about Z the first row is (0, -1, 0), which is where the row vector (1,
    // 0, 0) lands: clockwise, not counter-clockwise.
    return Matrix3{x * x * t + c,     x * y * t - z * s, x * z * t + y * s, //
                   x * y * t + z * s, y * y * t + c,     y * z * t - x * s, //
                   x * z * t - y * s, y * z * t + x * s, z * z * t + c};
}

// Splits v into a part along the axis, which stays, and a part square to it, which swings towards
// axis x perp. The axis need not be a unit vector, because each use of it is divided by its own
// length. Turning (1, 0, 1) a quarter turn about Z keeps (0, 0, 1) and swings (1, 0, 0) to (0, 1,
// 0), giving (0, 1, 1).
VectorEnt RotateVectorAboutAxis(VectorEnt const& v, VectorEnt const& axis, double angle)
{
    if (std::fabs(angle) < 1e-8)
        return v;
    double const axisSq = axis.Dot(axis);
    // Written as a negated comparison so that a NaN axis also takes the early return.
    if (!(axisSq > 0.0))
        return v;
    double const length = v.Length();
    VectorEnt const par = axis * (v.Dot(axis) / axisSq);
    VectorEnt const perp = v - par;
    VectorEnt const w = axis.Cross(perp);
    double const perpLength = perp.Length();
    double const wLength = w.Length();
    // Along the axis there is nothing to turn (and no direction to turn towards).
    if (!(perpLength > 0.0) || !(wLength > 0.0))
        return v;
    VectorEnt r =
        par + (perp * (std::cos(angle) / perpLength) + w * (std::sin(angle) / wLength)) * perpLength;
    // Normalizing before scaling keeps rounding in the two parts from changing the length of v.
    r.Normalize();
    return r * length;
}

// Builds a frame with the travel as Z and the part of the radial direction square to the travel as
// Y, so side tilt is simply an angle in the frame's XY plane. The point must lie off the Z axis
// and the travel must not be radial, or the frame collapses.
VectorEnt ConfineRotaryToolVectorToSideTiltLimit(bool reverseSide, double minimum, double maximum,
                                                 VectorEnt const& point, VectorEnt const& travel,
                                                 VectorEnt const& toolVector)
{
    VectorEnt const a = VectorEnt(point.x, point.y, 0.0).Normalized();
    VectorEnt const b = travel.Normalized();
    VectorEnt const c1 = a.Cross(b);
    VectorEnt const c2 = b.Cross(c1);
    Matrix3 const m = Matrix3::FromRows({c1.ToVector3(), c2.ToVector3(), b.ToVector3()});
    VectorEnt const local = toolVector.MapToView(m, Origin);
    VectorEnt const reference(0.0, reverseSide ? -1.0 : 1.0, 0.0);
    double const y = local.SignedAngleXY(reference);
    double const lo = minimum * DegToRad, hi = maximum * DegToRad;
    double target;
    if (std::fabs(y) > hi)
        target = Sign(y) * hi;
    else if (std::fabs(y) < lo)
        target = Sign(y) * lo;
    else
        return toolVector;
    // Only the excess is turned away, on the side where the vector already leans: at 40 degrees
    // with a maximum of 30 it turns by 10. The rotation is about the travel, so the lean along the
    // travel survives.
    return RotateAboutZ(local, y - target).MapFromView(m, Origin);
}

// Applies the cone first, then corrects each active plane limit on its own projection and joins
// the projections into one direction.
VectorEnt ConfineToolVectorToLimits(AngleLimits const& conical, AngleLimits const& yz, AngleLimits const& xz,
                                    AngleLimits const& xy, VectorEnt const& fallbackDirection,
                                    VectorEnt const& fallbackAxis, VectorEnt const& toolVector,
                                    VectorEnt const& reference)
{
    VectorEnt result = toolVector;
    if (conical.active)
    {
        // A cross product of nearly parallel vectors has no dependable direction, so within one
        // degree of the reference the axis comes from the fallback direction, and failing that
        // from the fallback axis.
        VectorEnt axis;
        if (toolVector.AngleBetween(reference) > DegToRad)
            axis = toolVector.Cross(reference);
        else if (fallbackDirection.LengthSquared() > 1e-5 &&
                 fallbackDirection.AngleBetween(reference) > DegToRad)
            axis = fallbackDirection.Cross(reference);
        else
            axis = fallbackAxis;
        axis.Normalize();
        double const ang = SignedAngleAbout(toolVector, reference, axis) * RadToDeg;
        double const s = Sign(ang);
        double target = 0.0;
        if (conical.first > std::fabs(ang))
            target = conical.first * s;
        else if (ang > conical.second)
            target = conical.second * s;
        // The limited vector is rebuilt from the reference, not from the tool vector. With bounds
        // 10 and 30 and a tool vector 50 degrees off, the reference is turned back 30 degrees
        // towards the tool vector. An angle within the bounds leaves target at 0 and the vector as
        // it was.
        if (std::fabs(target) >= 1e-8)
            result = RotateVectorAboutAxis(reference, axis, -target * DegToRad);
    }

    VectorEnt pxy(result.x, result.y, 0.0);
    VectorEnt pyz(0.0, result.y, result.z);
    VectorEnt pxz(result.x, 0.0, result.z);

    auto bounds = [](AngleLimits const& limits, double& lo, double& hi)
    {
        lo = std::min(limits.first, limits.second);
        hi = std::max(limits.first, limits.second);
    };
    double lo, hi;
    if (xz.active)
    {
        bounds(xz, lo, hi);
        double const a = std::atan2(toolVector.z, toolVector.x) * RadToDeg;
        // The subtraction runs opposite to the other two planes because a positive turn about Y
        // carries Z towards X and so lowers this angle: 120 against a bound of 100 gives d = 20,
        // and turning by 20 brings it to 100.
        double const d = a < lo ? a - lo : (a > hi ? a - hi : 0.0);
        if (std::fabs(d) >= 1e-8)
            pxz = RotateVectorAboutAxis(pxz, VectorEnt(0.0, 1.0, 0.0), d * DegToRad);
    }
    if (yz.active)
    {
        bounds(yz, lo, hi);
        double const a = std::atan2(toolVector.z, toolVector.y) * RadToDeg;
        double const d = a < lo ? lo - a : (a > hi ? hi - a : 0.0);
        if (std::fabs(d) >= 1e-8)
            pyz = RotateVectorAboutAxis(pyz, VectorEnt(1.0, 0.0, 0.0), d * DegToRad);
    }
    if (xy.active)
    {
        bounds(xy, lo, hi);
        double const a = std::atan2(toolVector.y, toolVector.x) * RadToDeg;
        double const d = a < lo ? lo - a : (a > hi ? hi - a : 0.0);
        if (std::fabs(d) >= 1e-8)
            pxy = RotateVectorAboutAxis(pxy, VectorEnt(0.0, 0.0, 1.0), d * DegToRad);
    }
    Snap(pxy);
    Snap(pxz);
    Snap(pyz);

    // One bit per active plane limit selects how the projections are joined, since each projection
    // lacks one component.
    int const mask = (xy.active ? 4 : 0) + (yz.active ? 2 : 0) + (xz.active ? 1 : 0);
    switch (mask)
    {
    case 1:
        result = VectorEnt(pxz.x, pxy.y, pxz.z);
        break;
    case 2:
        result = VectorEnt(pxy.x, pyz.y, pyz.z);
        break;
    case 4:
        result = VectorEnt(pxy.x, pxy.y, pxz.z);
        break;
    case 3:
    case 7:
        // x and z come from the XZ projection, and y is scaled to keep the y to z ratio of the YZ
        // projection: (1, 0, 2) with (0, 1, 4) gives (1, 0.5, 2). Two ratios already fix a
        // direction, so with all three limits active the XY projection is used only when pyz.z is
        // zero.
        if (pyz.z != 0.0)
            result = VectorEnt(pxz.x, (pxz.z / pyz.z) * pyz.y, pxz.z);
        else if (pxy.x != 0.0)
            result = VectorEnt(pxz.x, (pxz.x / pxy.x) * pxy.y, pxz.z);
        else if (pyz.y != 0.0)
            result = VectorEnt(0.0, pxy.y, 0.0);
        break;
    case 5:
        if (pxy.x != 0.0)
            result = VectorEnt(pxz.x, (pxz.x / pxy.x) * pxy.y, pxz.z);
        else
            result = VectorEnt(0.0, pxy.y, pxz.z);
        break;
    case 6:
        if (pyz.y != 0.0)
            result = VectorEnt(pxy.x, pxy.y, (pxy.y / pyz.y) * pyz.z);
        else
            result = VectorEnt(pxy.x, 0.0, pyz.z);
        break;
    default:
        break;
    }
    result.Normalize();
    return result;
}

// When the two axes agree within a degree, the lean turns about an axis square to the travel;
// otherwise it turns about surfaceAxis, and the tilt about the cross product of both axes.
VectorEnt AdjustToolVectorForLeadLagTilt(double leadLag, double tilt, VectorEnt const& baseAxis,
                                         VectorEnt const& surfaceAxis, VectorEnt const& point,
                                         VectorEnt const& travel, VectorEnt const& toolVector,
                                         bool radialFrame)
{
    if (std::fabs(leadLag) < 1e-8 && std::fabs(tilt) < 1e-8)
        return toolVector;
    VectorEnt n = travel.Normalized();
    VectorEnt p3 = baseAxis, p4 = surfaceAxis;
    Matrix3 const frame = RadialFrame(point);
    if (radialFrame)
    {
        // The travel is replaced by the circumferential direction on the same side: at (1, 0) a
        // travel of (0, 1) gives a positive product and n = (0, 1, 0). In the radial frame Z is
        // the outward direction, so both axes become Z and the branch below is taken.
        VectorEnt const rr = VectorEnt(point.x, point.y, 0.0).Normalized();
        if (rr.x * n.y - n.x * rr.y > 0.0)
            n = VectorEnt(-rr.y, rr.x, 0.0);
        else
            n = VectorEnt(rr.y, -rr.x, 0.0);
        n = n.MapToView(frame, Origin);
        p3 = p4 = VectorEnt(0.0, 0.0, 1.0);
    }
    if (p3.AngleBetween(p4) < DegToRad)
    {
        VectorEnt const a = n.Cross(p4);
        Matrix3 const ml = MakeRotationMatrix(leadLag, a);
        Matrix3 const mt = MakeRotationMatrix(tilt, n);
        // Without the radial frame the start is baseAxis at the tool vector's length; the tool
        // vector's own direction does not enter.
        VectorEnt v = radialFrame ? toolVector.MapToView(frame, Origin) : p3 * toolVector.Length();
        v = v.Transform(Product(ml, mt));
        if (radialFrame)
            v = v.MapFromView(frame, Origin);
        return v;
    }
    VectorEnt c = baseAxis.Cross(surfaceAxis);
    // Makes c point along the travel, and reverses leadLag with it so that both turns change sense
    // together when the travel reverses.
    if (c.AngleBetween(n) > TivuNum::HalfPi)
    {
        c = c * -1.0;
        leadLag = -leadLag;
    }
    Matrix3 const ma = MakeRotationMatrix(leadLag, p4);
    Matrix3 const mb = MakeRotationMatrix(tilt, c);
    return toolVector.Transform(Product(ma, mb));
}

bool CalcTangentToolPositionOnSurfaces(VectorEnt const& point, ISurfaces* surfaces, Matrix3 const& toWorld,
                                       Matrix3 const& toView, double searchDistance, VectorEnt const& travel,
                                       bool radial, SurfacePoint& outPoint, VectorEnt& outTangent)
{
    if (surfaces == nullptr)
        return false;
    VectorEnt const r = VectorEnt(point.x, point.y, 0.0).Normalized();
    VectorEnt const up = radial ? r : VectorEnt(0.0, 0.0, 1.0);
    VectorEnt const q = point.Transform(toWorld);

    // The surface point stays in world coordinates for the plane intersection, while its normal is
    // also kept in view coordinates for comparison with up and the travel.
    struct Candidate
    {
        SurfacePoint point;
        VectorEnt viewNormal;
        double distance;
    };
    std::vector<Candidate> candidates;
    for (std::shared_ptr<ISurface> const& surface : *surfaces)
    {
        if (!surface)
            continue;
        SurfacePoint sp;
        if (surface->CalcProjectedPoint(q, surfaces->m_lastUV, false, true, false, false, searchDistance,
                                        searchDistance / 10.0, sp) == NoProjection)
            continue;
        sp.UpdateNormalFromSurface();
        // A point without a normal says nothing about the wall's direction.
        if (!(sp.m_normal.LengthSquared() > 0.0))
            continue;
        VectorEnt const viewNormal = sp.m_normal.Transform(toView);
        double const toUp = viewNormal.AngleBetween(up);
        // Walls only: faces looking along up (or against it) give no tangent up the wall.
        if (toUp > 10.0 * DegToRad && toUp < 170.0 * DegToRad)
            candidates.push_back({sp, viewNormal, q.Distance(sp.m_point)});
    }
    if (candidates.empty())
        return false;

    // Points into candidates, which must not grow from here on.
    Candidate const* chosen = nullptr;
    if (radial)
    {
        for (Candidate const& c : candidates)
        {
            if (chosen == nullptr || c.distance < chosen->distance)
                chosen = &c;
        }
    }
    else
    {
        VectorEnt const direction = travel.Normalized();
        double best = std::numeric_limits<double>::max();
        for (Candidate const& c : candidates)
        {
            double const a = std::fabs(c.viewNormal.SignedAngleXY(direction));
            if (!(a > 22.5 * DegToRad && a < 157.5 * DegToRad))
                continue;
            // Normals at 80 and 120 degrees to the travel are 10 and 30 off square, so the first
            // wins. Equal candidates keep the earlier surface.
            double const offSquare = std::fabs(a - TivuNum::HalfPi);
            if (offSquare < best)
            {
                best = offSquare;
                chosen = &c;
            }
        }
    }
    if (chosen == nullptr)
        return false;

    VectorEnt const& p = chosen->point.m_point;
    VectorEnt const& normal = chosen->point.m_normal;
    VectorEnt const d = up.Transform(toWorld);
    using Plane = mathkit::Plane3<double>;
    mathkit::FIQuery<double, Plane, Plane> const query;
    // The wall's tangent plane cut by the plane square to up gives the level line in the wall;
    // crossing that line with the normal gives the steepest direction in the wall.
    auto const meet = query(Plane(normal.ToVector3(), p.ToVector3()), Plane(d.ToVector3(), p.ToVector3()));
    if (!meet.intersect || !meet.isLine)
        return false;

    auto const& dir = meet.line.direction;
    VectorEnt const line = VectorEnt(dir[0], dir[1], dir[2]).Normalized();
    VectorEnt tangent = line.Cross(normal).Transform(toView);
    // The cross product may point either way, so it is flipped to lead outward for radial work and
    // towards +Z otherwise.
    if (radial ? tangent.AngleBetween(r) > TivuNum::HalfPi : tangent.z < 0.0)
        tangent = tangent * -1.0;

    outPoint = chosen->point;
    outPoint.m_point = p.Transform(toView);
    outPoint.m_normal = chosen->viewNormal;
    outTangent = tangent;
    return true;
}
} // namespace OrvexKernel
