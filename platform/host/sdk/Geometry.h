#pragma once
// The host's geometry kernel as the system calls it: points along curves and their lengths, ellipses, the
// 2-D line and arc constructions, copious data, and analytic surfaces (plane and cylinder patches, and
// trimmed surfaces over them) that evaluate with derivatives and project points.
#include "platform/host/sdk/Entities.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Curves. Parameters: lines and arcs 0 at the start to 1 at the end; splines their own range; a point is
// its position at any parameter. False for other kinds.
bool pt_on_ent_from_t(ent const& e, double t, P3D& point);
// 0 for kinds without length.
double length_ent(ent const& e);
// World coordinates of the ends (an arc's mapped from its view).
bool curve_endpoints(ent const& e, P3D& start, P3D& end);
// An elliptic arc in the top view as a spline record (kind 128, not stored) from the start angle
// counter-clockwise to the end angle (equal angles: the whole ellipse), the major axis turned by the rotation.
bool calc_ellipse(double majorRadius, double minorRadius, double startAngle, double endAngle, double rotation,
                  P3D const& centre, ent& out);

// 2-D constructions. Lines are taken as infinite where they are intersected or offset.
bool l_ints(l_2d const& a, l_2d const& b, p_2d& point);
// The line moved by the distance towards the side the point lies on; false for a zero-length line or a point
// on the line.
bool l_offset(l_2d const& line, double distance, p_2d const& side, l_2d& out);
// The foot of the point on the line and its parameter (0 at e1, 1 at e2); false for a zero-length line.
bool proj_pt_ln(p_2d const& point, l_2d const& line, p_2d& foot, double& t);
// The counter-clockwise arc about the centre from start to end; fails when the ends lie at radii that differ
// by more than the tolerance or the radius is below it.
void constr_arc_new(p_2d const& centre, p_2d const& start, p_2d const& end, double tolerance, a_2d& arc,
                    bool& success);
// The arc from start to end about the centre in the given sense; equal ends give the full circle.
bool constr_ns_arc(p_2d const& start, p_2d const& end, p_2d const& centre, bool clockwise, double tolerance,
                   a_2d& arc);
// Points within the host tolerance `tol`.
bool p3Equal(P3D const& a, P3D const& b);

// Copious data: a zeroed host-owned area of `bytes` bytes for the record's block (e.u.cd.data); kept until
// ResetHost. False for a negative size.
bool alloc_copious_data_ptr(ent& e, int32_t bytes);

// Surface types.
namespace SurfType
{
// origin + u·axis_u + v·axis_v
inline constexpr int16_t Plane = 1;
// origin + radius·(cos u·axis_u + sin u·axis_v) + v·(axis_u × axis_v)
inline constexpr int16_t Cylinder = 2;
// A trimmed surface over its base's geometry.
inline constexpr int16_t Trimmed = 10;
} // namespace SurfType

// The record of a surface entity. Trim data: trim_points (u, v) pairs of doubles, then one loop descriptor per
// loop of two 32-bit integers: the loop's first point and its number of points less one.
struct surf_type
{
    int16_t type = 0;
    // 4: the normal is reversed.
    uint8_t flags = 0;
    double u_min = 0.0;
    double u_max = 0.0;
    double v_min = 0.0;
    double v_max = 0.0;
    double flat_u = 0.0;
    double flat_v = 0.0;
    // Trimmed surfaces.
    DB_LIST_ENT* base = nullptr;
    uint8_t outer_trimmed = 0;
    int32_t trim_points = 0;
    uint8_t const* trim_data = nullptr;
    int32_t trim_loops = 0;
    // Patches; the axes are orthonormal.
    P3D origin;
    P3D axis_u;
    P3D axis_v;
    double radius = 0.0;
};

static_assert(std::is_trivially_copyable_v<surf_type>);

// Mode 0 gives the point, mode 1 also the first derivatives. Any finite (u, v) evaluates; false for a record
// of no known type, a trimmed surface whose base is gone, or parameters that are not finite.
bool eval_surf(surf_type const* surf, int mode, double u, double v, P3D& point, P3D& du, P3D& dv);
// Projects the point onto the surface: along the view's z axis, or to the closest point for view -1. The
// foot must lie within the parameter range and, for a trimmed surface, inside its trim loops (the even-odd
// rule; the parameter rectangle counts as a loop unless the outer boundary is trimmed). The start
// parameters and the kernel flag only help an iterative kernel; these surfaces solve directly.
bool project_pt_onto_surf(surf_type const* surf, ViewNo view, bool kernel, P3D const& point, p_2d const& start,
                          p_2d& uv, P3D& projected);

// A 4 by 4 transform, rows first; its last row is (0, 0, 0, 1) for the transforms used.
using Matrix44 = double[4][4];

// Imports a binary STL file as a mesh entity (temporary: SelBit::Temporary on) of the triangles transformed by
// the matrix; false (nothing stored) when the file cannot be read whole. `*eptr` (when given) is its entry.
bool StoreSTLFileAsSTLMesh(std::wstring const& path, Matrix44 const& transform, DB_LIST_ENT** eptr);

namespace hostsdk
{
// Fill helpers answering the new entity's id (0 when refused). Axes are normalised (the v axis made
// orthogonal to the u axis); flags as surf_type's.
int32_t AddSpline(std::vector<P3D> const& points, double t0 = 0.0, double t1 = 1.0, uint32_t kind = EntKind::Spline,
                  uint8_t color = 10, int32_t level = 1);
int32_t AddPlanePatch(P3D const& origin, P3D const& axisU, P3D const& axisV, double uMin, double uMax,
                      double vMin, double vMax, uint8_t flags = 0, uint8_t color = 10, int32_t level = 1);
int32_t AddCylinderPatch(P3D const& origin, P3D const& axisU, P3D const& axisV, double radius, double uMin,
                         double uMax, double vMin, double vMax, uint8_t flags = 0, uint8_t color = 10,
                         int32_t level = 1);
// A trimmed surface over a stored surface, with its range; each loop a list of (u, v) points as given.
int32_t AddTrimmedSurface(int32_t baseId, std::vector<std::vector<p_2d>> const& loops, bool outerTrimmed,
                          uint8_t color = 10, int32_t level = 1);
void ResetGeometry();
} // namespace hostsdk

namespace hostsdk::detail
{
// Host-owned storage for the records entities point to; it lives until ResetHost.
P3D const* KeepPoints(std::vector<P3D> points);
surf_type* KeepSurface(surf_type const& surface);
uint8_t* KeepBytes(std::size_t count);
// The parameter range of a curve (see pt_on_ent_from_t); false for other kinds.
bool CurveRange(ent const& e, double& t0, double& t1);
} // namespace hostsdk::detail
