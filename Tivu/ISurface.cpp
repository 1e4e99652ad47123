/*
 * Serves the queries common to surfaces: evaluation at uv, extents, closest points, crossings with
 * the edges and stepping a given distance along the surface. Edge polylines and a point cloud are
 * held in world coordinates, with copies turned into the current view that UpdateViewMatrix
 * refreshes; most queries choose between the two sets. The edges also yield boundary profiles in
 * the uv plane, the first being the outer one and the rest holes. InitParaBoundaryProfileList must
 * have built them before a point is tested for lying inside.
 */
#include "Tivu/ISurface.h"

#include "Tivu/ISurfaces.h"
#include "Tivu/Intersector.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Start value for searches of a minimum, and also the mark for a distance that could not be
// computed.
constexpr double kLargest = std::numeric_limits<double>::max();
VectorEnt const kZero;

// The limits may be stored in either order; values within 1e-8 of a limit pass.
bool InParameterRange(double x, double a, double b)
{
    double lo = std::min(a, b), hi = std::max(a, b);
    return (x > lo || std::fabs(x - lo) < 1e-8) && (x < hi || std::fabs(x - hi) < 1e-8);
}

void CopyPoints(SurfacePoint (&to)[3], SurfacePoint const (&from)[3])
{
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

// The crossings of line (taken flat) with the edges, in XY.
void IntersectFlat(LineEnt const& line, std::vector<SurfacePointList> const& edges,
                   IntersectionPointList& out)
{
    // Works on a copy, since the caller's line must keep its heights while both sides are
    // flattened to z = 0.
    LineEnt probe(line);
    VectorEnt start = line.StartPt(), end = line.EndPt();
    start.z = 0.0;
    end.z = 0.0;
    probe.Set(start, end);
    Intersector intersector(1e-5);
    for (SurfacePointList const& list : edges)
    {
        // Comparing i + 1 avoids size() - 1, which would wrap round to a huge number for an empty
        // list.
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
        {
            VectorEnt const& p = list[i].m_point;
            VectorEnt const& q = list[i + 1].m_point;
            LineEnt segment(VectorEnt(p.x, p.y, 0.0), VectorEnt(q.x, q.y, 0.0), MadeEntityColor,
                            MadeEntityLevel);
            intersector.Intersect(probe, segment, true, true);
            for (IntersectionPoint const& x : intersector.m_points)
                out.Add(x, false);
        }
    }
}

} // namespace

// The extreme points name this surface as theirs from the start, before any of them has been
// computed.
ISurface::ISurface(double tolerance) : m_tolerance(tolerance)
{
    for (int i = 0; i < 3; ++i)
    {
        m_minPts[i].m_surface = this;
        m_maxPts[i].m_surface = this;
        m_viewMinPts[i].m_surface = this;
        m_viewMaxPts[i].m_surface = this;
    }
}

ISurface::ISurface(ISurface const& other)
    : m_minUV(other.m_minUV), m_maxUV(other.m_maxUV), m_tolerance(other.m_tolerance),
      m_viewMatrix(other.m_viewMatrix), m_cloudResolution(other.m_cloudResolution), m_edges(other.m_edges),
      m_viewEdges(other.m_viewEdges), m_pointCloud(other.m_pointCloud),
      m_viewPointCloud(other.m_viewPointCloud)
{
    // Arrays cannot be initialised from one another in the list above, so the extremes are copied
    // here.
    CopyPoints(m_minPts, other.m_minPts);
    CopyPoints(m_maxPts, other.m_maxPts);
    CopyPoints(m_viewMinPts, other.m_viewMinPts);
    CopyPoints(m_viewMaxPts, other.m_viewMaxPts);
    m_paraBoundaries.Append(other.m_paraBoundaries);
}

// A null source gives an empty surface of no tolerance.
ISurface::ISurface(ISurface const* other) : ISurface(0.0)
{
    if (other != nullptr)
    {
        m_minUV = other->m_minUV;
        m_maxUV = other->m_maxUV;
        m_tolerance = other->m_tolerance;
        m_viewMatrix = other->m_viewMatrix;
        m_cloudResolution = other->m_cloudResolution;
        m_edges = other->m_edges;
        m_viewEdges = other->m_viewEdges;
        m_pointCloud = other->m_pointCloud;
        m_viewPointCloud = other->m_viewPointCloud;
        CopyPoints(m_minPts, other->m_minPts);
        CopyPoints(m_maxPts, other->m_maxPts);
        CopyPoints(m_viewMinPts, other->m_viewMinPts);
        CopyPoints(m_viewMaxPts, other->m_viewMaxPts);
        m_paraBoundaries.Append(other->m_paraBoundaries);
    }
}

ISurface::~ISurface() = default;

UVPoint::~UVPoint() = default;

// Looks at the diagonal alone. That is enough for a rotation, whose rows have unit length: three
// ones leave nothing for the other entries. A quarter turn about z has the diagonal 0, 0, 1 and
// fails. The matrix must therefore be a pure rotation.
bool ISurface::IsInWorldCoordinates() const
{
    return std::fabs(m_viewMatrix(0, 0) - 1.0) < 1e-8 && std::fabs(m_viewMatrix(1, 1) - 1.0) < 1e-8 &&
           std::fabs(m_viewMatrix(2, 2) - 1.0) < 1e-8;
}

ProfileList ISurface::GetParametricBoundaries() const
{
    ProfileList list;
    list.Append(m_paraBoundaries);
    return list;
}

// While the view is the world, the world lists are returned for either request. The result refers
// to a member, so the next change of the view can alter what it reads.
std::vector<SurfacePointList> const& ISurface::GetSurfaceEdges(bool world) const
{
    return world || IsInWorldCoordinates() ? m_edges : m_viewEdges;
}

SurfacePointList const& ISurface::GetPointCloud(bool world) const
{
    return world || IsInWorldCoordinates() ? m_pointCloud : m_viewPointCloud;
}

// Puts the corner of the box together from three points: the first gives x, the second y, the
// third z. From (0, 5, 5), (5, 1, 5) and (5, 5, 2) comes (0, 1, 2), which need not lie on the
// surface; no uv or normal is set for it.
SurfacePoint ISurface::MinPt(bool world) const
{
    SurfacePoint const(&pts)[3] = world || IsInWorldCoordinates() ? m_minPts : m_viewMinPts;
    SurfacePoint result(const_cast<ISurface*>(this));
    result.m_point = VectorEnt(pts[0].m_point.x, pts[1].m_point.y, pts[2].m_point.z);
    return result;
}

SurfacePoint ISurface::MaxPt(bool world) const
{
    SurfacePoint const(&pts)[3] = world || IsInWorldCoordinates() ? m_maxPts : m_viewMaxPts;
    SurfacePoint result(const_cast<ISurface*>(this));
    result.m_point = VectorEnt(pts[0].m_point.x, pts[1].m_point.y, pts[2].m_point.z);
    return result;
}

// Expects the lower limit in m_minUV. With limits 0 and 10, -1 becomes 0 and 12 becomes 10.
void ISurface::LimitU(double& u) const
{
    if (u < m_minUV.u)
        u = m_minUV.u;
    if (u > m_maxUV.u)
        u = m_maxUV.u;
}

void ISurface::LimitV(double& v) const
{
    if (v < m_minUV.v)
        v = m_minUV.v;
    if (v > m_maxUV.v)
        v = m_maxUV.v;
}

// On failure only result's surface is set; its point, uv and normal keep their former values.
// Without checkInside neither the limits nor the boundaries are looked at, so it also works before
// the boundaries are built.
bool ISurface::EvaluateAtUV(double u, double v, bool checkInside, SurfacePoint& result) const
{
    result.m_surface = const_cast<ISurface*>(this);
    if (checkInside)
    {
        // The cheap range test comes first and spares the boundary tests for points that are
        // clearly outside.
        if (!InParameterRange(u, m_minUV.u, m_maxUV.u) || !InParameterRange(v, m_minUV.v, m_maxUV.v))
            return false;
        // The boundaries are ordinary profiles drawn with u as x and v as y, so the parameters are
        // tested as a point at height 0.
        VectorEnt const uv(u, v, 0.0);
        // Index 0 is the outer boundary and must exist here.
        if (!m_paraBoundaries[0]->EncompassesPoint(uv, true, 1e-5))
            return false;
        // A point on a hole's boundary lies on the surface.
        for (int64_t i = 1; i < m_paraBoundaries.Size(); ++i)
        {
            if (m_paraBoundaries[i]->EncompassesPoint(uv, false, 1e-5))
                return false;
        }
    }
    // Both values go into locals first, so a failing normal does not leave a half-written result.
    VectorEnt point, normal;
    if (!CalcPoint(u, v, point) || !CalcNormal(u, v, normal))
        return false;
    result.m_point = point;
    result.m_uv = UVPoint(u, v);
    result.m_normal = normal;
    return true;
}

// Holes are not considered: a point inside one still counts as inside here, while EvaluateAtUV
// with checkInside turns it down.
bool ISurface::UVIsInsideOuterBoundary(double u, double v) const
{
    if (!InParameterRange(u, m_minUV.u, m_maxUV.u) || !InParameterRange(v, m_minUV.v, m_maxUV.v))
        return false;
    return m_paraBoundaries[0]->EncompassesPoint(VectorEnt(u, v, 0.0), true, 1e-5);
}

// Takes the middle of the uv range without any boundary test, so the place may fall in a hole or
// outside a trimmed outline.
bool ISurface::CalcNormalAtCenter(VectorEnt& normal) const
{
    return CalcNormal((m_minUV.u + m_maxUV.u) / 2.0, (m_minUV.v + m_maxUV.v) / 2.0, normal);
}

// Measures the mapped edge points only; a surface bulging beyond its edges is not covered by the
// result. Without edge points both coordinates stay at the largest double.
VectorEnt ISurface::CalcMinXY(Matrix3 const& m) const
{
    VectorEnt result(kLargest, kLargest, 0.0);
    for (SurfacePointList const& list : m_edges)
    {
        for (SurfacePoint const& p : list)
        {
            VectorEnt q = p.m_point.MapFromView(m, kZero);
            if (q.x < result.x)
                result.x = q.x;
            if (q.y < result.y)
                result.y = q.y;
        }
    }
    return result;
}

VectorEnt ISurface::CalcMaxXY(Matrix3 const& m) const
{
    // The search for a maximum starts at the negated largest double, the lowest finite value.
    VectorEnt result(-kLargest, -kLargest, 0.0);
    for (SurfacePointList const& list : m_edges)
    {
        for (SurfacePoint const& p : list)
        {
            VectorEnt q = p.m_point.MapFromView(m, kZero);
            if (q.x > result.x)
                result.x = q.x;
            if (q.y > result.y)
                result.y = q.y;
        }
    }
    return result;
}

std::pair<double, double> ISurface::CalcMinMaxZ(Matrix3 const& m) const
{
    // Starts with the bounds crossed, so without edge points first remains greater than second, by
    // which a caller can tell an empty range.
    std::pair<double, double> result(kLargest, -kLargest);
    for (SurfacePointList const& list : m_edges)
    {
        for (SurfacePoint const& p : list)
        {
            double z = p.m_point.MapFromView(m, kZero).z;
            if (z < result.first)
                result.first = z;
            if (z > result.second)
                result.second = z;
        }
    }
    return result;
}

// The point is passed on as it is, so it must already be in the coordinates of the cloud that
// inView selects.
SurfacePoint ISurface::FindClosestCloudPointTo(VectorEnt const& point, bool inView) const
{
    SurfacePointList const& cloud = inView && !IsInWorldCoordinates() ? m_viewPointCloud : m_pointCloud;
    return cloud.FindClosestCloudPointTo(point);
}

bool ISurface::CalcClosestEdgePoint2D(VectorEnt const& point, SurfacePoint& result, double tolerance) const
{
    result.m_surface = const_cast<ISurface*>(this);
    VectorEnt const probe = point.MapFromView(m_viewMatrix, kZero);
    for (SurfacePointList const& list : IsInWorldCoordinates() ? m_edges : m_viewEdges)
    {
        SurfacePoint candidate;
        double distance = 0.0;
        // The first edge that reports a point settles the search, and later edges are not compared
        // with it.
        if (list.CalcClosestEdgePoint3D(probe, AnyEdgePoint, tolerance, candidate, distance))
        {
            result = candidate;
            return true;
        }
    }
    return false;
}

// Searches the world edges whatever the view. Starting from tolerance, only strictly smaller
// distances win: edges at 0.7, 0.4 and 0.9 with a tolerance of 1 give 0.4. If none qualifies,
// distance returns the tolerance itself and the result is false.
bool ISurface::CalcClosestEdgePoint3D(VectorEnt const& point, EdgePointStatus status, SurfacePoint& result,
                                      double& distance, double tolerance) const
{
    result.m_surface = const_cast<ISurface*>(this);
    double best = tolerance;
    bool improved = false;
    for (SurfacePointList const& list : m_edges)
    {
        SurfacePoint candidate;
        double d = 0.0;
        // The candidate is kept apart, so an edge that is farther away cannot overwrite the best
        // point so far.
        if (list.CalcClosestEdgePoint3D(point, status, tolerance, candidate, d) && d < best)
        {
            result = candidate;
            best = d;
            improved = true;
        }
    }
    distance = best;
    return improved;
}

// Returns the largest double and leaves closest untouched when no edge point is found within the
// surface's own tolerance.
double ISurface::Min2DDistToBdrysInView(VectorEnt const& point, VectorEnt& closest)
{
    SurfacePoint found;
    if (!CalcClosestEdgePoint2D(point, found, m_tolerance))
        return kLargest;
    VectorEnt q = found.m_point.MapFromView(m_viewMatrix, kZero);
    closest = q;
    return (point - q).Length();
}

// Reads the view copies even while the view is the world, so they must have been filled before.
// Earlier contents of result are dropped.
void ISurface::IntersectLineBdrys2D(LineEnt const& line, IntersectionPointList& result) const
{
    result.m_points.clear();
    IntersectFlat(line, m_viewEdges, result);
}

bool ISurface::IntersectLineBdry3D(LineEnt const& line, EdgePointStatus status, double tolerance,
                                   bool outerOnly, SurfacePoint& result) const
{
    // The outer edge is the first one; the minimum with the size keeps the count at 0 for a
    // surface without edges.
    std::size_t count = outerOnly ? std::min<std::size_t>(1, m_edges.size()) : m_edges.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // A negative return means no hit. The edges are tried in order, and the first one hit
        // decides the result.
        if (m_edges[i].LineIntersect(line, status, tolerance, result) >= 0)
            return true;
    }
    return false;
}

// A null profile yields an empty result, not the caller's old points.
void ISurface::IntersectProfileBdry2D(std::shared_ptr<Profile> profile, IntersectionPointList& result) const
{
    result.m_points.clear();
    if (!profile)
        return;
    // A crossing at the meeting point of two lines is kept once.
    for (std::shared_ptr<ProfileEnt> const& ent : profile->Entities())
    {
        // Only straight entities are crossed with the edges; arcs and ellipses in the profile are
        // passed over.
        if (!ent || ent->Type() != EntType::Line)
            continue;
        if (auto const* line = dynamic_cast<LineEnt const*>(ent.get()))
            IntersectFlat(*line, m_viewEdges, result);
    }
}

// Walks a straight ray in uv from start until the straight distance in space from the starting
// point equals offset. The return value is the distance really reached, which is shorter than
// offset when the outer boundary stops the walk first. Without a surface or an outer boundary,
// result is start and the distance 0.
double ISurface::SolveForOffsetPoint(SurfacePoint const& start, UVPoint const& direction, double offset,
                                     SurfacePoint& result) const
{
    result = start;
    ISurface const* surface = start.m_surface;
    if (surface == nullptr || surface->m_paraBoundaries.Size() == 0 ||
        surface->m_paraBoundaries[0]->Size() == 0)
        return 0.0;
    Profile const& outer = *surface->m_paraBoundaries[0];
    VectorEnt const& origin = start.m_point;
    auto along = [&](double x)
    { return VectorEnt(start.m_uv.u + x * direction.u, start.m_uv.v + x * direction.v, 0.0); };
    // offset minus the distance reached at ray parameter x, the largest double where it cannot be evaluated.
    SurfacePoint scratch;
    // Evaluates into scratch, so the probes beside a candidate do not disturb the point held in
    // result.
    auto error = [&](double x, bool& ok)
    {
        VectorEnt c = along(x);
        ok = EvaluateAtUV(c.x, c.y, true, scratch);
        return ok ? offset - (scratch.m_point - origin).Length() : kLargest;
    };

    // The last candidate that was evaluated; the segment from it to the next one is what gets cut
    // with the boundary.
    VectorEnt prev = along(0.0);
    double t = 5.0;
    // Newton on a monotone distance converges well within this bound.
    for (int iteration = 0; iteration < 200; ++iteration)
    {
        VectorEnt const c = along(t);
        // The candidate has left the outline, so the answer is sought where the ray crosses it.
        if (!outer.EncompassesPoint(c, true, 1e-5))
        {
            IntersectionPointList crossings;
            outer.Intersect(LineEnt(prev, c, MadeEntityColor, MadeEntityLevel), crossings, false);
            bool taken = false;
            VectorEnt uv;
            for (IntersectionPoint const& x : crossings)
            {
                if (x.Type() != Crossing)
                    continue;
                VectorEnt p, n;
                // Crossings less than 1e-4 from the origin are passed over; otherwise a start
                // lying on the boundary would be found as its own answer.
                if (surface->CalcPoint(x.m_point.x, x.m_point.y, p) &&
                    surface->CalcNormal(x.m_point.x, x.m_point.y, n) && (p - origin).Length() >= 1e-4)
                {
                    uv = x.m_point;
                    taken = true;
                    break;
                }
            }
            // The inside test is switched off, since rounding could put a crossing just outside
            // the boundary it lies on.
            if (taken && surface->EvaluateAtUV(uv.x, uv.y, false, result))
                break;
        }
        // If no crossing was taken above, the inside test fails for the candidate, the error
        // becomes the largest double and the walk ends with the last good point still in result.
        bool ok = EvaluateAtUV(c.x, c.y, true, result);
        double e = ok ? offset - (result.m_point - origin).Length() : kLargest;
        if (std::fabs(e) < 1e-4 || std::fabs(e - kLargest) < 1e-8)
            break;
        bool okAhead = false, okBehind = false;
        double ahead = error(1.001 * t, okAhead);
        double behind = error(0.99 * t, okBehind);
        // A probe that cannot be evaluated marks the slope as unusable, which ends the walk at the
        // current candidate.
        double slope = okAhead && okBehind ? (ahead - behind) / (0.002 * t) : kLargest;
        if (std::fabs(slope - kLargest) < 1e-8)
            break;
        // The error falls as the distance grows, so the slope is normally negative and a candidate
        // still short of the offset steps forward: an error of 3 with slope -0.5 gives a step of
        // 6.
        double step = -e / slope;
        t += step;
        // The walk only goes forward along the ray: a step back (a guess beyond the offset) ends it at the
        // last candidate, whose distance is the answer.
        if (step <= 1e-5)
            break;
        prev = c;
    }
    // Also covers a walk that never evaluated a candidate: result is then still start, and its
    // normal is computed here.
    if (result.m_surface != nullptr)
        result.m_surface->CalcNormal(result.m_uv.u, result.m_uv.v, result.m_normal);
    return (origin - result.m_point).Length();
}

// Brings the view copies of edges and cloud into line with a new matrix. An unchanged matrix
// returns at once, even if the world lists have changed since the last call.
void ISurface::UpdateViewMatrix(Matrix3 const& m)
{
    if (m == m_viewMatrix)
        return;
    m_viewMatrix = m;
    // Must follow the assignment above, because the test reads the stored matrix.
    bool const identity = IsInWorldCoordinates();

    auto mapList = [&](SurfacePointList const& world, SurfacePointList& view)
    {
        // The implementation copies the world data into the view once; a view of another shape is rebuilt.
        if (view.size() != world.size())
            view = world;
        for (std::size_t k = 0; k < world.size(); ++k)
        {
            // Each point is taken afresh from the world list and then mapped, so rounding does not
            // build up over many view changes. The copy also brings along uv and the other fields
            // that do not depend on the view.
            view[k] = world[k];
            if (!identity)
            {
                view[k].m_point = world[k].m_point.MapToView(m, kZero);
                view[k].m_normal = world[k].m_normal.MapToView(m, kZero);
            }
        }
    };
    if (m_viewEdges.size() != m_edges.size())
        m_viewEdges = m_edges;
    for (std::size_t j = 0; j < m_edges.size(); ++j)
        mapList(m_edges[j], m_viewEdges[j]);
    mapList(m_pointCloud, m_viewPointCloud);
    for (std::size_t j = 0; j < m_edges.size(); ++j)
    {
        // In the world view the extremes can be taken over. After a turn other points are
        // generally the outermost ones, so they have to be searched again.
        if (identity)
        {
            CopyPoints(m_viewEdges[j].m_minPts, m_edges[j].m_minPts);
            CopyPoints(m_viewEdges[j].m_maxPts, m_edges[j].m_maxPts);
        }
        else
        {
            m_viewEdges[j].FindMinMaxPts();
        }
    }
    // Comes last, when the copies and their extremes belong to the new view.
    CalcBoundingBox();
}

// Notes on each world edge point the first other surface that has an edge closer than tolerance,
// at most one per call. Entries are appended, so a second call adds to them. The view copies
// receive them when UpdateViewMatrix next copies the points.
void ISurface::FlagEdgeSeamPoints(ISurfaces const& surfaces, double tolerance)
{
    for (SurfacePointList& list : m_edges)
    {
        for (SurfacePoint& p : list)
        {
            for (std::shared_ptr<ISurface> const& other : surfaces)
            {
                // Its own edges would match at distance zero, so the surface must leave itself
                // out.
                if (!other || other.get() == this)
                    continue;
                SurfacePoint scratch;
                double distance = 0.0;
                if (other->CalcClosestEdgePoint3D(p.m_point, AnyEdgePoint, scratch, distance, tolerance))
                {
                    // A bare pointer is stored and does not keep the other surface alive.
                    p.m_seamSurfaces.push_back(other.get());
                    break;
                }
            }
        }
    }
}

// Turns each edge into a profile of lines in the uv plane, in edge order, so the outer edge has to
// come first. No closing line is added: a rectangle needs five points, the last repeating the
// first, to give its four sides. New profiles are added to those already present.
void ISurface::InitParaBoundaryProfileList()
{
    for (SurfacePointList const& list : m_edges)
    {
        // Fewer than two points make no line. Such an edge gets no profile, so later boundary
        // indices can lag behind the edge indices.
        if (list.size() < 2)
            continue;
        Profile boundary;
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
        {
            UVPoint const& p = list[i].m_uv;
            UVPoint const& q = list[i + 1].m_uv;
            boundary.Add(LineEnt(VectorEnt(p.u, p.v, 0.0), VectorEnt(q.u, q.v, 0.0), MadeEntityColor,
                                 MadeEntityLevel));
        }
        m_paraBoundaries.Add(boundary);
    }
}
