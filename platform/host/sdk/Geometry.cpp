/*
 * Evaluates curves and surface patches, does small constructions in the plane, builds test
 * surfaces and splines, and loads binary STL files as mesh entities. Entity records hold only
 * pointers to points, surface records and raw bytes; the Keep functions put that data into one
 * process-wide store, where it stays at a fixed address until ResetGeometry. Surface calls first
 * find the analytic patch behind a record, compute parameters on it, and then test them against
 * the range and trim loops of the record that was passed in.
 */
#include "platform/host/sdk/Geometry.h"

#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Planes.h"
#include "platform/host/sdk/Solids.h"
#include "platform/win/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <numbers>

namespace
{
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Grows only at the back, which in a deque moves no existing element, so pointers into it stay
// good. Nothing is released singly: replaced or unused data stays until the reset.
struct GeometryStore
{
    std::deque<std::vector<P3D>> points;
    std::deque<surf_type> surfaces;
    std::deque<std::vector<uint8_t>> bytes;
};

GeometryStore& Store()
{
    static GeometryStore store;
    return store;
}

// With fewer than two points the loop does not run and the length is 0, without reading `pts`.
double SplineLength(spline_geom const& sp)
{
    double total = 0.0;
    for (int32_t i = 1; i < sp.count; ++i)
        total += hostsdk::Distance(sp.pts[i - 1], sp.pts[i]);
    return total;
}

// Walks the polyline to the arc length the parameter stands for; no allocation, as samplers call it often.
bool SplinePoint(spline_geom const& sp, double t, P3D& point)
{
    if (sp.count < 1 || !sp.pts || !std::isfinite(t))
        return false;
    double const total = SplineLength(sp);
    // A single point, an empty parameter range or points that all coincide would divide by zero
    // below; the first point stands for all of them.
    if (sp.count == 1 || sp.t1 == sp.t0 || !(total > 0.0))
    {
        point = sp.pts[0];
        return true;
    }
    // Parameters outside the range are clamped to the ends. For points (0,0,0), (3,0,0), (3,1,0)
    // with t from 0 to 2, t = 1.75 gives s = 0.875 · 4 = 3.5: past the first span of 3 and halfway
    // along the second, at (3, 0.5, 0).
    double const s = std::clamp((t - sp.t0) / (sp.t1 - sp.t0), 0.0, 1.0) * total;
    double walked = 0.0;
    for (int32_t i = 1; i < sp.count; ++i)
    {
        double const span = hostsdk::Distance(sp.pts[i - 1], sp.pts[i]);
        // Repeated points make spans of length 0, which are passed over because the next line
        // divides by the span.
        if (walked + span >= s && span > 0.0)
        {
            point = sp.pts[i - 1] + (sp.pts[i] - sp.pts[i - 1]) * ((s - walked) / span);
            return true;
        }
        walked += span;
    }
    // Reached when rounding leaves the walked sum just short of s at the far end.
    point = sp.pts[sp.count - 1];
    return true;
}

bool ArcPoint(arc_geom const& ar, double t, P3D& point)
{
    // `t` is the fraction of the sweep and is not clamped: with start 0 and sweep −π/2, t = 0.5 is
    // the angle −π/4. The centre's z carries over, so the arc lies at that depth of its view.
    double const a = ar.sa + ar.sw * t;
    P3D const inView{ar.c.x + ar.r * std::cos(a), ar.c.y + ar.r * std::sin(a), ar.c.z};
    return view_to_world(inView, ar.view, point);
}

// Positive when b points to the left of a, zero when they are parallel; the sign picks sides and
// the size is used as a determinant.
double Cross2(p_2d const& a, p_2d const& b)
{
    return a.x * b.y - a.y * b.x;
}

p_2d Sub2(p_2d const& a, p_2d const& b)
{
    return p_2d{a.x - b.x, a.y - b.y};
}

double Length2(p_2d const& v)
{
    return std::hypot(v.x, v.y);
}

// Evaluates an analytic patch; a trimmed record evaluates its base's.
surf_type const* GeometryOf(surf_type const* surf)
{
    // The geometry comes from the live base entity and not from the origin and axes the trimmed
    // record carries, so moving the base moves the trimmed surface. One level is followed; a base
    // that is itself trimmed gives null, as does a deleted one.
    if (surf && surf->type == SurfType::Trimmed)
    {
        if (!surf->base || surf->base->deleted || surf->base->e.kind != EntKind::Surface)
            return nullptr;
        surf = surf->base->e.u.sf;
        if (surf && surf->type == SurfType::Trimmed)
            return nullptr;
    }
    return surf && (surf->type == SurfType::Plane || surf->type == SurfType::Cylinder) ? surf : nullptr;
}

// On a cylinder u is the angle in radians from axis_u and v the distance along the axis. With the
// standard axes, radius 2, u = π/2 and v = 3, the point is (0, 2, 3), du is (−2, 0, 0) and dv is
// (0, 0, 1). The axes must be orthonormal.
void EvaluatePatch(surf_type const& s, double u, double v, P3D& point, P3D& du, P3D& dv)
{
    if (s.type == SurfType::Plane)
    {
        point = s.origin + s.axis_u * u + s.axis_v * v;
        du = s.axis_u;
        dv = s.axis_v;
        return;
    }
    P3D const w = hostsdk::Cross(s.axis_u, s.axis_v);
    double const c = std::cos(u), sn = std::sin(u);
    point = s.origin + (s.axis_u * c + s.axis_v * sn) * s.radius + w * v;
    du = (s.axis_v * c - s.axis_u * sn) * s.radius;
    dv = w;
}

// The even-odd count of a parameter point over the trim loops.
bool InsideLoop(surf_type const& s, int32_t first, int32_t count, double u, double v)
{
    bool inside = false;
    auto at = [&](int32_t i)
    {
        double uv[2];
        // The trim data is a plain byte block, so values are copied out and not read through a
        // cast pointer.
        std::memcpy(uv, s.trim_data + static_cast<std::size_t>(first + i) * 2 * sizeof(double), sizeof uv);
        return p_2d{uv[0], uv[1]};
    };
    // `j` trails `i` by one and starts at the last point, so the closing edge is included without
    // repeating the first point in the data.
    for (int32_t i = 0, j = count - 1; i < count; j = i++)
    {
        p_2d const a = at(i), b = at(j);
        // An edge counts when its ends lie on different sides of v and it crosses to the right of
        // u. The strict comparison on both ends counts a shared corner once and rules out a.y
        // equal to b.y before the division. For the square 0..2 and the point (1, 1), only the
        // right edge counts, so it is inside.
        if ((a.y > v) != (b.y > v) && u < (b.x - a.x) * (v - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool ParameterOnSurface(surf_type const& record, double u, double v)
{
    double const eps = 1e-9;
    // The small margin keeps points that rounding pushed just over the border.
    if (u < record.u_min - eps || u > record.u_max + eps || v < record.v_min - eps || v > record.v_max + eps)
        return false;
    if (record.type != SurfType::Trimmed)
        return true;
    // Without an outer loop the whole range starts as inside and each loop cuts a hole. With one,
    // the start is outside, the outer loop switches it on and a hole within switches it off again.
    bool inside = !record.outer_trimmed;
    // The loop descriptors follow directly after all the points in the same block, as
    // AddTrimmedSurface writes them.
    uint8_t const* loops = record.trim_data + static_cast<std::size_t>(record.trim_points) * 2 * sizeof(double);
    for (int32_t k = 0; k < record.trim_loops; ++k)
    {
        int32_t descriptor[2];
        std::memcpy(descriptor, loops + static_cast<std::size_t>(k) * sizeof descriptor, sizeof descriptor);
        // A descriptor holds the first point's index and the number of points less one: {4, 2}
        // names points 4, 5 and 6. Loops with under three points or reaching beyond the stored
        // points are ignored.
        int32_t const count = descriptor[1] + 1;
        if (descriptor[0] < 0 || count < 3 || descriptor[0] + count > record.trim_points)
            continue;
        if (InsideLoop(record, descriptor[0], count, u, v))
            inside = !inside;
    }
    return inside;
}

// The parameters of the foot of a point on a patch; for a cylinder the angle nearest the range.
bool ClosestParameters(surf_type const& s, P3D const& point, p_2d const& start, p_2d& uv)
{
    P3D const d = point - s.origin;
    if (s.type == SurfType::Plane)
    {
        // Plain dot products give the parameters only because the axes are unit vectors at right
        // angles.
        uv = p_2d{hostsdk::Dot(d, s.axis_u), hostsdk::Dot(d, s.axis_v)};
        return true;
    }
    P3D const w = hostsdk::Cross(s.axis_u, s.axis_v);
    double const x = hostsdk::Dot(d, s.axis_u), y = hostsdk::Dot(d, s.axis_v);
    // On the axis every angle is equally near, so the caller's starting angle decides.
    double u = (x == 0.0 && y == 0.0) ? start.x : std::atan2(y, x);
    double const middle = 0.5 * (s.u_min + s.u_max);
    // atan2 answers −π to π, while the range may lie elsewhere. Whole turns are added to come
    // nearest its middle: for a range of π to 2π, −π/2 becomes 3π/2.
    u += kTwoPi * std::round((middle - u) / kTwoPi);
    uv = p_2d{u, hostsdk::Dot(d, w)};
    return true;
}

// The crossing of the line through the point along the direction with the patch nearest to the point.
bool AlongParameters(surf_type const& s, P3D const& point, P3D const& direction, p_2d& uv, double& along)
{
    P3D const d = point - s.origin;
    if (s.type == SurfType::Plane)
    {
        P3D const n = hostsdk::Cross(s.axis_u, s.axis_v);
        double const den = hostsdk::Dot(direction, n);
        // The direction runs along the plane, so there is no single crossing.
        if (std::fabs(den) < 1e-12)
            return false;
        along = -hostsdk::Dot(d, n) / den;
        P3D const q = d + direction * along;
        uv = p_2d{hostsdk::Dot(q, s.axis_u), hostsdk::Dot(q, s.axis_v)};
        return true;
    }
    // In the cylinder's frame the line is (x0 + t dx, y0 + t dy); solve x² + y² = r².
    double const x0 = hostsdk::Dot(d, s.axis_u), y0 = hostsdk::Dot(d, s.axis_v);
    double const dx = hostsdk::Dot(direction, s.axis_u), dy = hostsdk::Dot(direction, s.axis_v);
    // With radius 2, x0 = 3 and the direction along x, a = 1, b = 6 and c = 5; the roots are −5
    // and −1, and −1 is taken because it is nearer, giving x = 2.
    double const a = dx * dx + dy * dy, b = 2.0 * (x0 * dx + y0 * dy), c = x0 * x0 + y0 * y0 - s.radius * s.radius;
    double const disc = b * b - 4.0 * a * c;
    // `a` vanishes when the direction runs along the cylinder's axis; a negative discriminant
    // means the line misses it.
    if (a < 1e-24 || disc < 0.0)
        return false;
    double const root = std::sqrt(disc);
    double const t1 = (-b - root) / (2.0 * a), t2 = (-b + root) / (2.0 * a);
    // Chosen by distance alone. The range and trim loops are tested later, by
    // project_pt_onto_surf.
    along = std::fabs(t1) <= std::fabs(t2) ? t1 : t2;
    return ClosestParameters(s, point + direction * along, p_2d{}, uv);
}
} // namespace

// A line's parameter is not clamped, so t = 1.5 lies beyond its end, whereas splines stop at their
// last point. A point entity ignores t.
bool pt_on_ent_from_t(ent const& e, double t, P3D& point)
{
    switch (e.kind)
    {
    case EntKind::Point:
        point = e.u.pt;
        return true;
    case EntKind::Line:
        point = e.u.li.e1 + (e.u.li.e2 - e.u.li.e1) * t;
        return true;
    case EntKind::Arc:
        return ArcPoint(e.u.ar, t, point);
    case EntKind::Spline:
    case EntKind::Nurbs:
        return SplinePoint(e.u.sp, t, point);
    default:
        return false;
    }
}

double length_ent(ent const& e)
{
    switch (e.kind)
    {
    case EntKind::Line:
        return hostsdk::Distance(e.u.li.e1, e.u.li.e2);
    case EntKind::Arc:
        // The sweep is signed, so the absolute value is needed: radius 2 with sweep −π/2 has
        // length π.
        return std::fabs(e.u.ar.r * e.u.ar.sw);
    case EntKind::Spline:
    case EntKind::Nurbs:
        return e.u.sp.count > 0 && e.u.sp.pts ? SplineLength(e.u.sp) : 0.0;
    default:
        return 0.0;
    }
}

bool curve_endpoints(ent const& e, P3D& start, P3D& end)
{
    double t0 = 0.0, t1 = 0.0;
    // Stops at the first failure, so `start` may already be written when the result is false. For
    // a point entity both ends are the point.
    return hostsdk::detail::CurveRange(e, t0, t1) && pt_on_ent_from_t(e, t0, start) && pt_on_ent_from_t(e, t1, end);
}

bool calc_ellipse(double majorRadius, double minorRadius, double startAngle, double endAngle, double rotation,
                  P3D const& centre, ent& out)
{
    if (!(majorRadius > 0.0) || !(minorRadius > 0.0) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return false;
    double sweep = endAngle - startAngle;
    // Brings the sweep into 0 up to 2π: from 350° to 10° the difference is −340°, which becomes
    // 20°. Equal angles, or angles a whole turn apart, come out near 0 and mean the full ellipse.
    sweep -= kTwoPi * std::floor(sweep / kTwoPi);
    if (sweep < 1e-12)
        sweep = kTwoPi;
    // About one step per degree, with at least four, so a quarter ellipse becomes roughly 90
    // chords.
    int const steps = std::max(4, static_cast<int>(std::ceil(360.0 * sweep / kTwoPi)));
    std::vector<P3D> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    double const c = std::cos(rotation), s = std::sin(rotation);
    for (int i = 0; i <= steps; ++i)
    {
        // The angle is the ellipse's parameter and not the direction seen from the centre: radii 4
        // and 2 at 45° give about (2.83, 1.41) before rotation.
        double const a = startAngle + sweep * i / steps;
        double const x = majorRadius * std::cos(a), y = minorRadius * std::sin(a);
        points.push_back(P3D{centre.x + x * c - y * s, centre.y + x * s + y * c, centre.z});
    }
    out = ent{};
    out.kind = EntKind::Nurbs;
    out.u.sp.t0 = 0.0;
    out.u.sp.t1 = 1.0;
    // Must be read before the points are moved into the store on the next line, which leaves the
    // vector without a dependable size.
    out.u.sp.count = static_cast<int32_t>(points.size());
    out.u.sp.pts = hostsdk::detail::KeepPoints(std::move(points));
    return true;
}

// Treats both as endless lines. For (0,0)–(2,0) and (1,−1)–(1,1), den = 4 and t = 2/4 = 0.5, so
// they meet at (1, 0).
bool l_ints(l_2d const& a, l_2d const& b, p_2d& point)
{
    p_2d const r = Sub2(a.e2, a.e1), s = Sub2(b.e2, b.e1);
    double const den = Cross2(r, s);
    // Scaled by both lengths, the limit is on the sine of the angle between the lines, so long and
    // short lines are judged alike. A line of zero length fails here too.
    if (std::fabs(den) <= 1e-12 * Length2(r) * Length2(s) || den == 0.0)
        return false;
    double const t = Cross2(Sub2(b.e1, a.e1), s) / den;
    point = p_2d{a.e1.x + r.x * t, a.e1.y + r.y * t};
    return true;
}

bool l_offset(l_2d const& line, double distance, p_2d const& side, l_2d& out)
{
    p_2d const r = Sub2(line.e2, line.e1);
    double const length = Length2(r);
    if (!(length > 0.0))
        return false;
    // The sign tells which side of the line the point is on; a point exactly on it names no side,
    // so the call fails. For (0,0)–(4,0) and a side point (0, −3) it is −12, and a distance of 1
    // moves the line to y = −1.
    double const which = Cross2(r, Sub2(side, line.e1));
    if (which == 0.0)
        return false;
    // The left normal, turned towards the side of the point.
    double const sign = which > 0.0 ? 1.0 : -1.0;
    p_2d const n{-r.y / length * sign * distance, r.x / length * sign * distance};
    out = l_2d{p_2d{line.e1.x + n.x, line.e1.y + n.y}, p_2d{line.e2.x + n.x, line.e2.y + n.y}};
    return true;
}

bool proj_pt_ln(p_2d const& point, l_2d const& line, p_2d& foot, double& t)
{
    p_2d const r = Sub2(line.e2, line.e1);
    double const rr = r.x * r.x + r.y * r.y;
    if (!(rr > 0.0))
        return false;
    p_2d const d = Sub2(point, line.e1);
    // The fraction along the line is not clamped: the point (6, 3) on (0,0)–(4,0) gives t = 24/16
    // = 1.5 and the foot (6, 0), beyond the end.
    t = (d.x * r.x + d.y * r.y) / rr;
    foot = p_2d{line.e1.x + r.x * t, line.e1.y + r.y * t};
    return true;
}

void constr_arc_new(p_2d const& centre, p_2d const& start, p_2d const& end, double tolerance, a_2d& arc,
                    bool& success)
{
    // Runs counter-clockwise from start to end; on failure `arc` is left as it was.
    success = constr_ns_arc(start, end, centre, false, tolerance, arc);
}

bool constr_ns_arc(p_2d const& start, p_2d const& end, p_2d const& centre, bool clockwise, double tolerance,
                   a_2d& arc)
{
    double const r0 = Length2(Sub2(start, centre)), r1 = Length2(Sub2(end, centre));
    // Both ends must be equally far from the centre within the tolerance, and the start must not
    // sit on the centre, where it would have no angle. The arc takes the start's radius.
    if (r0 < tolerance || std::fabs(r0 - r1) > tolerance)
        return false;
    double const a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    double const a1 = std::atan2(end.y - centre.y, end.x - centre.x);
    double sweep = a1 - a0;
    // Ends that coincide within the tolerance would otherwise give a tiny arc from rounding; zero
    // is turned into a full circle below.
    if (Length2(Sub2(end, start)) < tolerance)
        sweep = 0.0;
    if (clockwise)
    {
        // Brings the sweep to at most 0: from 0° to 90° clockwise, 90° becomes −270°.
        sweep -= kTwoPi * std::ceil(sweep / kTwoPi);
        if (sweep > -1e-12)
            sweep = -kTwoPi;
    }
    else
    {
        // The counterpart for counter-clockwise, at least 0: from 90° to 0°, −90° becomes 270°.
        sweep -= kTwoPi * std::floor(sweep / kTwoPi);
        if (sweep < 1e-12)
            sweep = kTwoPi;
    }
    // A negative start angle is raised by a turn, as atan2 answers −π to π; the sweep is relative
    // and needs no change.
    arc = a_2d{centre, r0, a0 < 0.0 ? a0 + kTwoPi : a0, sweep};
    return true;
}

bool p3Equal(P3D const& a, P3D const& b)
{
    return hostsdk::Distance(a, b) < tol;
}

bool alloc_copious_data_ptr(ent& e, int32_t bytes)
{
    if (bytes < 0)
        return false;
    // Zero-filled and held by the store, so the caller must not free it. Asking for 0 bytes still
    // gives a usable pointer. Only `data` is set: block count and size remain the caller's to fill
    // in.
    e.u.cd.data = hostsdk::detail::KeepBytes(static_cast<std::size_t>(bytes));
    return true;
}

// Mode 0 gives the point only and leaves `du` and `dv` alone; mode 1 fills them as well.
// Parameters outside the range or in a trimmed-away part are evaluated all the same.
bool eval_surf(surf_type const* surf, int mode, double u, double v, P3D& point, P3D& du, P3D& dv)
{
    surf_type const* geometry = GeometryOf(surf);
    if (!geometry || !std::isfinite(u) || !std::isfinite(v) || (mode != 0 && mode != 1))
        return false;
    P3D pu, pv;
    EvaluatePatch(*geometry, u, v, point, pu, pv);
    if (mode == 1)
    {
        du = pu;
        dv = pv;
    }
    return true;
}

bool project_pt_onto_surf(surf_type const* surf, ViewNo view, bool, P3D const& point, p_2d const& start,
                          p_2d& uv, P3D& projected)
{
    surf_type const* geometry = GeometryOf(surf);
    if (!geometry)
        return false;
    // Kept apart from `uv` until every test has passed, so a failure leaves the results alone.
    p_2d found;
    // View −1 asks for the closest point; other views project along their third axis, in either
    // direction.
    if (view == -1)
    {
        if (!ClosestParameters(*geometry, point, start, found))
            return false;
    }
    else
    {
        matrix_33 rows;
        if (!get_view_matrix(view, rows))
            return false;
        double along = 0.0;
        if (!AlongParameters(*geometry, point, P3D{rows.m[2][0], rows.m[2][1], rows.m[2][2]}, found, along))
            return false;
    }
    // Tests the record passed in and not its base, because the trim loops belong to the trimmed
    // record.
    if (!ParameterOnSurface(*surf, found.x, found.y))
        return false;
    P3D du, dv;
    EvaluatePatch(*geometry, found.x, found.y, projected, du, dv);
    uv = found;
    return true;
}

namespace hostsdk
{
namespace
{
int32_t StoreSurface(surf_type const& record, uint8_t color, int32_t level)
{
    ent e;
    e.kind = EntKind::Surface;
    // The store keeps its own copy, so callers may pass a local record.
    e.u.sf = detail::KeepSurface(record);
    bool stored = false;
    store_ent(e, nullptr, 1, color, level, main_attrib, stored, true);
    return stored ? e.id : 0;
}

surf_type PatchRecord(int16_t type, P3D const& origin, P3D const& axisU, P3D const& axisV, double uMin,
                      double uMax, double vMin, double vMax, uint8_t flags)
{
    surf_type s;
    s.type = type;
    s.flags = flags;
    s.u_min = uMin;
    s.u_max = uMax;
    s.v_min = vMin;
    s.v_max = vMax;
    s.origin = origin;
    s.axis_u = Normalized(axisU);
    // Takes out the part of axisV along axis_u, which must be normalized by then: (2,0,0) and
    // (1,1,0) become (1,0,0) and (0,1,0). Parallel axes leave nothing to normalize. The evaluation
    // code relies on this orthonormal pair.
    s.axis_v = Normalized(axisV - s.axis_u * Dot(axisV, s.axis_u));
    return s;
}
} // namespace

int32_t AddSpline(std::vector<P3D> const& points, double t0, double t1, uint32_t kind, uint8_t color,
                  int32_t level)
{
    ent e;
    e.kind = kind;
    e.u.sp.t0 = t0;
    e.u.sp.t1 = t1;
    e.u.sp.count = static_cast<int32_t>(points.size());
    e.u.sp.pts = detail::KeepPoints(points);
    bool stored = false;
    store_ent(e, nullptr, 1, color, level, main_attrib, stored, true);
    return stored ? e.id : 0;
}

int32_t AddPlanePatch(P3D const& origin, P3D const& axisU, P3D const& axisV, double uMin, double uMax,
                      double vMin, double vMax, uint8_t flags, uint8_t color, int32_t level)
{
    return StoreSurface(PatchRecord(SurfType::Plane, origin, axisU, axisV, uMin, uMax, vMin, vMax, flags), color,
                        level);
}

int32_t AddCylinderPatch(P3D const& origin, P3D const& axisU, P3D const& axisV, double radius, double uMin,
                         double uMax, double vMin, double vMax, uint8_t flags, uint8_t color, int32_t level)
{
    surf_type s = PatchRecord(SurfType::Cylinder, origin, axisU, axisV, uMin, uMax, vMin, vMax, flags);
    s.radius = radius;
    // The inverse of the radius, 0.25 for radius 4; a radius that is not positive gives 0 in place
    // of a division by zero.
    s.flat_u = radius > 0.0 ? 1.0 / radius : 0.0;
    return StoreSurface(s, color, level);
}

int32_t AddTrimmedSurface(int32_t baseId, std::vector<std::vector<p_2d>> const& loops, bool outerTrimmed,
                          uint8_t color, int32_t level)
{
    DB_LIST_ENT* base = FindEntity(baseId);
    // FindEntity also answers deleted entries, so that is tested here.
    if (!base || base->deleted || base->e.kind != EntKind::Surface || !base->e.u.sf)
        return 0;
    // Starts from the base's record, so the trimmed one has the same parameter range; the trim
    // points are in those parameters.
    surf_type s = *base->e.u.sf;
    s.type = SurfType::Trimmed;
    s.base = base;
    s.outer_trimmed = outerTrimmed ? 1 : 0;
    std::size_t points = 0;
    for (std::vector<p_2d> const& loop : loops)
        points += loop.size();
    // One block for everything: 16 bytes a point, then 8 bytes a loop. Loops of 4 and 3 points
    // take 7 · 16 + 2 · 8 = 128 bytes, with the descriptors {0, 3} and {4, 2} at the end.
    uint8_t* data = detail::KeepBytes(points * 2 * sizeof(double) + loops.size() * 2 * sizeof(int32_t));
    uint8_t* at = data;
    for (std::vector<p_2d> const& loop : loops)
        for (p_2d const& p : loop)
        {
            double const uv[2] = {p.x, p.y};
            std::memcpy(at, uv, sizeof uv);
            at += sizeof uv;
        }
    int32_t first = 0;
    for (std::vector<p_2d> const& loop : loops)
    {
        int32_t const descriptor[2] = {first, static_cast<int32_t>(loop.size()) - 1};
        std::memcpy(at, descriptor, sizeof descriptor);
        at += sizeof descriptor;
        first += static_cast<int32_t>(loop.size());
    }
    s.trim_points = static_cast<int32_t>(points);
    s.trim_data = data;
    s.trim_loops = static_cast<int32_t>(loops.size());
    return StoreSurface(s, color, level);
}

// Frees the data behind every spline, surface and copious record, so entity records kept past this
// call must not have their pointers followed.
void ResetGeometry()
{
    GeometryStore& store = Store();
    store.points.clear();
    store.surfaces.clear();
    store.bytes.clear();
}
} // namespace hostsdk

namespace hostsdk::detail
{
P3D const* KeepPoints(std::vector<P3D> points)
{
    return Store().points.emplace_back(std::move(points)).data();
}

surf_type* KeepSurface(surf_type const& surface)
{
    return &Store().surfaces.emplace_back(surface);
}

uint8_t* KeepBytes(std::size_t count)
{
    // At least one byte is kept, so the pointer is not null even for a count of 0.
    return Store().bytes.emplace_back(std::max<std::size_t>(count, 1), uint8_t{0}).data();
}

// The range pt_on_ent_from_t expects for each kind: 0 to 1 for points, lines and arcs, the stored
// parameters for splines. The two must be changed together.
bool CurveRange(ent const& e, double& t0, double& t1)
{
    switch (e.kind)
    {
    case EntKind::Point:
    case EntKind::Line:
    case EntKind::Arc:
        t0 = 0.0;
        t1 = 1.0;
        return true;
    case EntKind::Spline:
    case EntKind::Nurbs:
        t0 = e.u.sp.t0;
        t1 = e.u.sp.t1;
        return true;
    default:
        return false;
    }
}
} // namespace hostsdk::detail

namespace
{
// Compared exactly: a matrix that is off by the least amount is applied and not dropped.
bool IsIdentity(Matrix44 const& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != (r == c ? 1.0 : 0.0))
                return false;
    return true;
}

// The facets' records, a block at a time: block(records, first, n) for facets first .. first + n - 1.
template <typename Block> bool ReadStlBlocks(std::ifstream& file, uint32_t count, Block&& block)
{
    constexpr uint32_t most = 65536;
    // The buffer never exceeds 65536 records of 50 bytes, however large the file. 100000 facets
    // are read as blocks of 65536 and 34464.
    std::vector<char> records(static_cast<std::size_t>(50) * std::min(count, most));
    for (uint32_t first = 0; first < count; first += most)
    {
        uint32_t const n = std::min(most, count - first);
        // The blocks before a failed read have already been handed on, so the caller has to
        // discard what it gathered.
        if (!file.read(records.data(), static_cast<std::streamsize>(50) * n))
            return false;
        block(records.data(), first, n);
    }
    return true;
}

// A large file's corners written to the host's scratch file as they are read, never held (a fine part model's
// would take gigabytes): the mesh's id; 0 where the file is smaller or no scratch file can be made or written
// (the file is then at its first record again), -1 where the file cannot be read.
int32_t StoreOnDisk(std::ifstream& file, uint32_t count)
{
    hostsdk::MeshCornerFile onDisk;
    // The size is tested first, so small files do not open a scratch file at all.
    if (3ull * count < hostsdk::kDiskMeshCorners || !onDisk.Open())
        return 0;
    // A facet's record is a 12-byte normal, three corners of 12 bytes and 2 further bytes; the
    // offset skips the normal and the stride of 50 leads to the next facet.
    auto const block = [&](char const* records, uint32_t, uint32_t n)
    { onDisk.AddTriangles(records + 12, n, 50); };
    if (!ReadStlBlocks(file, count, block))
        return -1;
    hostsdk::MeshCorners mesh = onDisk.Finish();
    // Back to byte 84, the first record, so the caller can read the facets again into memory.
    if (mesh.empty())
        return file.seekg(84) ? 0 : -1;
    int32_t const id = hostsdk::AddMesh(std::move(mesh));
    // The id 0 would tell the caller to try in memory, so a refused mesh is reported as −1.
    return id != 0 ? id : -1;
}
} // namespace

bool StoreSTLFileAsSTLMesh(std::wstring const& path, Matrix44 const& m, DB_LIST_ENT** eptr)
{
    // Opened as binary, since text mode could alter bytes on some platforms. The first 84 bytes
    // are an 80-byte header and the facet count.
    std::ifstream file(winstub::ToPath(path), std::ios::binary);
    char header[84];
    if (!file.read(header, sizeof header))
        return false;
    uint32_t count = 0;
    std::memcpy(&count, header + 80, sizeof count);
    // A count the file cannot hold is refused before anything is allocated.
    std::error_code error;
    auto const size = std::filesystem::file_size(winstub::ToPath(path), error);
    // The 64-bit factor keeps a large count from wrapping round. 12 facets need 84 + 600 = 684
    // bytes; a longer file is accepted.
    if (error || size < 84 + 50ull * count)
        return false;
    // Only for the identity, as the scratch file takes the corners just as they are in the file.
    int32_t id = IsIdentity(m) ? StoreOnDisk(file, count) : 0;
    if (id < 0)
        return false;
    if (id == 0 && IsIdentity(m))
    {
        // Untransformed corners are the file's single-precision values: held as such they need no copy in
        // double precision, which would take twice their memory (gigabytes for a fine part model).
        hostsdk::Processors const& processors = hostsdk::HostProcessors();
        std::vector<float> coordinates;
        // Reserved first so the buffer has its final address when `prepare` receives it; the later
        // resize stays within that capacity and is the first to write to it.
        coordinates.reserve(9ull * count);
        if (processors.prepare)
            processors.prepare(coordinates.data(), 9ull * count * sizeof(float));
        coordinates.resize(9ull * count);
        auto const block = [&](char const* records, uint32_t first, uint32_t n)
        {
            // Nine values a facet: the corners of facet 2 start at coordinate 18. `first` turns
            // the index within the block into the index within the file.
            for (uint32_t i = 0; i < n; ++i)
                std::memcpy(&coordinates[9ull * (first + i)], records + 50 * static_cast<std::size_t>(i) + 12,
                            9 * sizeof(float));
        };
        if (!ReadStlBlocks(file, count, block))
            return false;
        id = hostsdk::AddMesh(hostsdk::MeshCorners::OfSingles(std::move(coordinates), processors));
    }
    else if (id == 0)
    {
        hostsdk::Triangles triangles;
        triangles.reserve(3ull * count);
        auto const moved = [&](char const* records, uint32_t, uint32_t n)
        {
            for (uint32_t i = 0; i < n; ++i)
                for (int k = 1; k <= 3; ++k)
                {
                    float v[3];
                    std::memcpy(v, records + 50 * static_cast<std::size_t>(i) + 12 * k, sizeof v);
                    double const x = v[0], y = v[1], z = v[2];
                    // The rows multiply the corner as a column and the fourth column is the shift;
                    // the fourth row is not used.
                    triangles.push_back(P3D{m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
                                            m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3],
                                            m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]});
                }
        };
        if (!ReadStlBlocks(file, count, moved))
            return false;
        id = hostsdk::AddMesh(hostsdk::MeshCorners(std::move(triangles), hostsdk::HostProcessors()));
    }
    if (!id)
        return false;
    ent mesh;
    // Read back for its entry pointer and its current status, both of which the rewrite needs.
    if (!GetEntityByID(id, mesh))
        return false;
    sel_bit_turn_on(mesh, SelBit::Temporary);
    // The bit was set on a local copy only; this writes it into the database.
    rewrite_ent(mesh, 0);
    if (eptr)
        *eptr = mesh.eptr;
    return true;
}
