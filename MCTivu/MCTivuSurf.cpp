/*
 * Wraps one host surface for toolpath work: it samples the surface into a grid of points, turns
 * its boundaries into polylines, keeps a box around it and projects points onto it. The
 * constructor reads the parameter range first, because the cloud and the boundaries are walked
 * over it, and applies the view last. A projection tests the box, then asks the host's kernel from
 * a start near the point, and falls back to the boundary when the kernel gives nothing. The entity
 * belongs to the host: copies of the object share it, while Transform and Copy store a new one.
 */
#include "MCTivu/MCTivuSurf.h"

#include "MCTivu/EntityMakers.h"
#include "MCTivu/HostDatabase.h"
#include "Tivu/MadeEntities.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Planes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
VectorEnt const kOrigin;

// 0 is x and 1 is y; any other axis reads z, so callers clamp the axis or loop over 0 to 2.
double SurfCoord(VectorEnt const& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

void SetSurfCoord(VectorEnt& v, int axis, double value)
{
    (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
}

VectorEnt SurfVector(P3D const& p)
{
    return VectorEnt(p.x, p.y, p.z);
}

P3D SurfP3D(VectorEnt const& v)
{
    return P3D{v.x, v.y, v.z};
}

// The walked parameter's run and the held one of an edge of the parameter rectangle.
struct EdgeWalk
{
    // Greater than `to` on the two edges walked downwards, which makes their step negative.
    double from;
    double to;
    double held;
};

// The four walks join end to end into one closed loop. For u from 0 to 2 and v from 0 to 1 they
// run (0, 0) to (2, 0), to (2, 1), to (0, 1) and back to (0, 0). EvalSurf must assign the walked
// and the held parameter in the same way.
EdgeWalk WalkOf(ISurface const& s, UVStart start)
{
    switch (start)
    {
    case UMinVMin:
        return {s.MinU(), s.MaxU(), s.MinV()};
    case UMaxVMin:
        return {s.MinV(), s.MaxV(), s.MaxU()};
    case UMaxVMax:
        return {s.MaxU(), s.MinU(), s.MaxV()};
    case UMinVMax:
    default:
        return {s.MaxV(), s.MinV(), s.MinU()};
    }
}

VectorEnt::Matrix3 SurfMatrix(matrix_33 const& m)
{
    VectorEnt::Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out(r, c) = m.m[r][c];
    return out;
}
} // namespace

MCTivuSurf::MCTivuSurf(ent const& entity, double tolerance, short view) : ISurface(tolerance)
{
    // The boundaries are split until their chords are within the tolerance: no other tolerance ever is.
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        throw std::invalid_argument("The tolerance of a surface must be a positive number.");
    // Leaves before anything is sampled: an entity of another kind gives an object without cloud
    // or boundaries, not an exception.
    if (entity.kind != EntKind::Surface)
        return;
    m_entity = entity.eptr;
    surf_type const* record = Record();
    if (!record)
        return;
    m_minUV = UVPoint(record->u_min, record->v_min);
    m_maxUV = UVPoint(record->u_max, record->v_max);
    InitPointCloud();
    InitTrimBoundaries();
    // Comes after the two steps above because they reset the view's cloud and edges to world
    // points, which would undo a view applied earlier.
    UpdateViewNumber(view);
}

// Shares the host entity and copies the sampled data. The copied points still name `other` as
// their surface, so they are relinked before use; otherwise they would dangle once `other` is
// gone.
MCTivuSurf::MCTivuSurf(MCTivuSurf const& other)
    : ISurface(&other), m_entity(other.m_entity), m_base(other.m_base), m_viewNumber(other.m_viewNumber)
{
    RelinkToThis();
}

MCTivuSurf::~MCTivuSurf() = default;

// Covers the edges, clouds and extreme points, in world and in view coordinates. A new member that
// holds surface points has to be added here as well.
void MCTivuSurf::RelinkToThis()
{
    auto relink = [this](SurfacePointList& list)
    {
        list.m_surface = this;
        for (SurfacePoint& p : list)
            p.m_surface = this;
        for (int i = 0; i < 3; ++i)
        {
            list.m_minPts[i].m_surface = this;
            list.m_maxPts[i].m_surface = this;
        }
        // Points name their list too, and the copied lists lie at new addresses.
        list.SetPointListInPoints();
    };
    for (SurfacePointList& list : m_edges)
        relink(list);
    for (SurfacePointList& list : m_viewEdges)
        relink(list);
    relink(m_pointCloud);
    relink(m_viewPointCloud);
    for (int i = 0; i < 3; ++i)
        for (SurfacePoint* p : {&m_minPts[i], &m_maxPts[i], &m_viewMinPts[i], &m_viewMaxPts[i]})
            p->m_surface = this;
}

// Looked up at each call, not kept, so it follows m_entity when that changes. Null without an
// entity or when the entity is not a surface; the record stays the host's.
surf_type const* MCTivuSurf::Record() const
{
    return m_entity && m_entity->e.kind == EntKind::Surface ? m_entity->e.u.sf : nullptr;
}

int32_t MCTivuSurf::EntId() const
{
    return m_entity ? m_entity->e.id : 0;
}

bool MCTivuSurf::Defined() const
{
    return EntId() > 0;
}

bool MCTivuSurf::Trimmed() const
{
    return Defined() && Record() && Record()->type == SurfType::Trimmed;
}

bool MCTivuSurf::OuterTrimmed() const
{
    return Defined() && Record() && Record()->outer_trimmed != 0;
}

// Both directions must be flat within the host's tolerance: a cylinder, straight in one direction
// only, does not count.
bool MCTivuSurf::Flat() const
{
    return Defined() && Record() && Record()->flat_u < tol && Record()->flat_v < tol;
}

// Needs the base that InitTrimBoundaries stored. The base gets the host's chord deviation and view
// 1, not this surface's tolerance and view. The failure is thrown as a character string, which a
// handler for std::exception does not catch.
MCTivuSurf MCTivuSurf::GetBaseSurf() const
{
    if (!Trimmed() || !m_base)
        throw "Cannot find base surface";
    return MCTivuSurf(m_base->e, curve_chord_dev, 1);
}

bool MCTivuSurf::CalcPoint(double u, double v, VectorEnt& point) const
{
    point = VectorEnt();
    P3D p, du, dv;
    if (!eval_surf(Record(), 0, u, v, p, du, dv))
        return false;
    point = SurfVector(p);
    return true;
}

// The normal is the unit cross product of the two derivatives. A failed evaluation answers false
// and leaves (0, 0, 1); where the derivatives are parallel or zero, as at a pole, the answer is
// true with a zero vector.
bool MCTivuSurf::CalcNormal(double u, double v, VectorEnt& normal) const
{
    normal = VectorEnt(0.0, 0.0, 1.0);
    P3D p, du, dv;
    if (!eval_surf(Record(), 1, u, v, p, du, dv))
        return false;
    VectorEnt const n = SurfVector(du).Cross(SurfVector(dv));
    double const length = n.Length();
    normal = length > 0.0 ? n * (1.0 / length) : VectorEnt();
    // This bit of the record's flags turns the normal to the other side.
    if (Record()->flags & 4)
        normal = normal * -1.0;
    return true;
}

void MCTivuSurf::InitPointCloud()
{
    std::size_t const n = static_cast<std::size_t>(m_cloudResolution);
    m_pointCloud.m_surface = this;
    m_viewPointCloud.m_surface = this;
    m_pointCloud.resize(n * n);
    m_viewPointCloud.resize(n * n);
    // The step is the range over n, not n - 1, so the samples stop one step short of the maximum:
    // with n = 10 over 0 to 1 the last one is at 0.9.
    double const du = (m_maxUV.u - m_minUV.u) / static_cast<double>(n);
    double const dv = (m_maxUV.v - m_minUV.v) / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        double u = m_minUV.u + static_cast<double>(i) * du;
        if (std::fabs(u - m_maxUV.u) < std::fabs(tol))
            u = m_maxUV.u;
        for (std::size_t j = 0; j < n; ++j)
        {
            double v = m_minUV.v + static_cast<double>(j) * dv;
            if (std::fabs(v - m_maxUV.v) < std::fabs(tol))
                v = m_maxUV.v;
            // v runs fastest: neighbours in v are adjacent and neighbours in u lie n apart.
            // CalcBoundingBox reads its step from the first two points and depends on this order.
            SurfacePoint& point = m_pointCloud[i * n + j];
            VectorEnt p;
            // A point that can't be evaluated still keeps its slot, so the index arithmetic of the
            // grid holds.
            if (CalcPoint(u, v, p))
            {
                point.m_point = p;
                point.m_uv = UVPoint(u, v);
            }
            point.m_surface = this;
            m_viewPointCloud[i * n + j] = point;
        }
    }
}

void MCTivuSurf::InitTrimBoundaries()
{
    // The parameter-space boundaries are rebuilt with the boundaries, so a move does not add a second set.
    m_edges.clear();
    m_paraBoundaries.RemoveAll();
    if (Trimmed())
    {
        m_base = Record()->base;
        // A surface trimmed only on the inside has no outer loop in its trim data, so its natural
        // outline is added first, ahead of the inner loops.
        if (!OuterTrimmed())
            MakeUntrimmedOuterBdry();
        GetTrimBoundariesFromSurface();
    }
    else
    {
        MakeUntrimmedOuterBdry();
    }
    // Done once m_edges has its final size: growing the vector can move the lists, and the list
    // pointers set in the points while it grew would then be stale.
    for (SurfacePointList& boundary : m_edges)
    {
        boundary.SetPointListInPoints();
        boundary.FindMinMaxPts();
    }
    // The view's edges start as the world edges, whatever view was set before; callers apply the
    // view afterwards.
    m_viewEdges = m_edges;
    InitParaBoundaryProfileList();
}

// The trim data holds trim_points pairs of doubles, followed by one pair of 32-bit integers for
// each loop: its first point and the offset of its last. With 10 points the loop pairs begin at
// byte 160.
void MCTivuSurf::GetTrimBoundariesFromSurface()
{
    surf_type const* record = Record();
    if (!record || !record->trim_data)
        return;
    auto trimPoint = [&](int32_t i)
    {
        double uv[2];
        // Copied out byte by byte because the data is a plain byte array, with no promise of
        // alignment for doubles.
        std::memcpy(uv, record->trim_data + static_cast<std::size_t>(i) * sizeof uv, sizeof uv);
        return UVPoint(uv[0], uv[1]);
    };
    uint8_t const* descriptors = record->trim_data + static_cast<std::size_t>(record->trim_points) * 2 * sizeof(double);
    for (int32_t k = 0; k < record->trim_loops; ++k)
    {
        int32_t descriptor[2];
        std::memcpy(descriptor, descriptors + static_cast<std::size_t>(k) * sizeof descriptor, sizeof descriptor);
        std::vector<SurfacePoint> kept;
        // The end is included: a loop of {4, 3} visits points 4, 5, 6 and 7.
        for (int32_t i = descriptor[0]; i <= descriptor[0] + descriptor[1]; ++i)
        {
            // Indices the host record does not hold are skipped.
            if (i < 0 || i >= record->trim_points)
                continue;
            UVPoint const uv = trimPoint(i);
            VectorEnt p;
            if (!CalcPoint(uv.u, uv.v, p))
                continue;
            SurfacePoint point(this);
            point.m_point = p;
            point.m_uv = uv;
            kept.push_back(point);
        }
        // A loop without a usable point adds no list, so front() below always has a point to give.
        if (kept.empty())
            continue;
        // Repeating the first kept point closes the polyline, even when points at either end of
        // the loop were skipped.
        kept.push_back(kept.front());
        SurfacePointList& boundary = m_edges.emplace_back(this, k);
        for (SurfacePoint& point : kept)
        {
            point.m_pointList = &boundary;
            boundary.push_back(point);
        }
    }
}

// The edges go into one list in the order of WalkOf, each starting where the one before ended, so
// the list is a single closed outline.
void MCTivuSurf::MakeUntrimmedOuterBdry()
{
    SurfacePointList& boundary = m_edges.emplace_back(this, 0);
    for (UVStart start : {UMinVMin, UMaxVMin, UMaxVMax, UMinVMax})
        AddUntrimmedBdry(start, m_tolerance, boundary);
}

void MCTivuSurf::AddUntrimmedBdry(UVStart start, double tolerance, SurfacePointList& list) const
{
    EdgeWalk const walk = WalkOf(*this, start);
    double const step = (walk.to - walk.from) / 100.0;
    // An edge whose range is under 1e-6 adds nothing; a side of the parameter rectangle can
    // collapse like this.
    if (std::fabs(step) < 1e-8)
        return;
    // Cutting the edge into 100 pieces before testing chords keeps a curve that swings out and
    // back from passing as straight just because its middle lies on the chord.
    for (int k = 0; k < 100; ++k)
        AddBdrySegment(walk.from + k * step, walk.from + (k + 1) * step, walk.held, start, tolerance, list);
    list.SetPointListInPoints();
}

void MCTivuSurf::AddBdrySegment(double a, double b, double c, UVStart start, double tolerance,
                                SurfacePointList& list) const
{
    SplitBdrySegment(a, b, c, start, tolerance, list, 0);
}

// Adds the points of one piece by halving it until its middle is within the tolerance of the
// chord. The left half is done before the right, which keeps the points in walking order.
void MCTivuSurf::SplitBdrySegment(double a, double b, double c, UVStart start, double tolerance,
                                  SurfacePointList& list, int depth) const
{
    double const m = 0.5 * (a + b);
    SurfacePoint pa, pm, pb;
    EvalSurf(a, c, start, pa);
    EvalSurf(m, c, start, pm);
    EvalSurf(b, c, start, pb);
    // Only an empty list takes the start point; otherwise it is already there as the end of the
    // piece before and would be doubled.
    if (list.size() == 0)
        list.push_back(pa);
    // Points that never come within the tolerance of their chord (a tolerance below what the kernel's points
    // can show, a kernel that fails inside the interval) stop being split after 20 halvings, and no interval
    // is split once the boundary holds its most points.
    LineEnt const chord(pa.m_point, pb.m_point, MadeEntityColor, MadeEntityLevel);
    // Once the list is full, each remaining piece still adds its end point, so the boundary gets
    // coarser but still reaches its end. The list can therefore grow somewhat past the limit.
    if (depth < 20 && list.size() < kMaxSplitBoundaryPoints &&
        std::sqrt(chord.DistanceSquaredTo(pm.m_point)) > tolerance)
    {
        SplitBdrySegment(a, m, c, start, tolerance, list, depth + 1);
        SplitBdrySegment(m, b, c, start, tolerance, list, depth + 1);
        return;
    }
    list.push_back(pb);
}

// `a` is the walked parameter and `b` the held one, the reverse of what WalkOf takes apart: u is
// walked on the edges of constant v, and v on the other two. An unknown start leaves the point as
// it was.
void MCTivuSurf::EvalSurf(double a, double b, UVStart start, SurfacePoint& point) const
{
    double u = 0.0, v = 0.0;
    switch (start)
    {
    case UMinVMin:
    case UMaxVMax:
        u = a;
        v = b;
        break;
    case UMaxVMin:
    case UMinVMax:
        u = b;
        v = a;
        break;
    default:
        return;
    }
    point.m_surface = const_cast<MCTivuSurf*>(this);
    point.m_uv = UVPoint(u, v);
    VectorEnt p;
    CalcPoint(u, v, p);
    point.m_point = p;
}

// Gives the four sides as separate lists, numbered by their start, where MakeUntrimmedOuterBdry
// joins them. Lists already in `edges` are kept.
void MCTivuSurf::GetUVConstSurfaceEdges(std::vector<SurfacePointList>& edges) const
{
    for (UVStart start : {UMinVMin, UMaxVMin, UMaxVMax, UMinVMax})
    {
        SurfacePointList& edge = edges.emplace_back(const_cast<MCTivuSurf*>(this), static_cast<int>(start));
        AddUntrimmedBdry(start, m_tolerance, edge);
    }
    // Repeated after the last list is added, since adding one can move those before it.
    for (SurfacePointList& edge : edges)
        edge.SetPointListInPoints();
}

void MCTivuSurf::DrawPolyLine(uint8_t color, int level) const
{
    for (SurfacePointList const& boundary : m_edges)
        for (std::size_t i = 1; i < boundary.size(); ++i)
        {
            // The flag is not looked at: a line that can't be stored, such as one between two
            // equal points, does not stop the rest.
            bool made = false;
            PLine(SurfP3D(boundary[i - 1].m_point), SurfP3D(boundary[i].m_point), false, 1, color, level, 1, nullptr,
                  made);
        }
}

// Searches a grid of up to 11 by 11 points between the two corners. The point comes back in view
// coordinates unless the surface is in world coordinates. If no point evaluates, it keeps the
// start value of plus or minus DBL_MAX.
void MCTivuSurf::FindMinMaxPoint(int axis, MinMax kind, SurfacePoint& result, UVPoint low, UVPoint high) const
{
    result.m_surface = const_cast<MCTivuSurf*>(this);
    axis = std::clamp(axis, 0, 2);
    double const start = kind == Min ? DBL_MAX : -DBL_MAX;
    VectorEnt best(start, start, start);
    UVPoint bestUV(0.0, 0.0);
    // Corners are limited to the surface's range first, so callers may pass a window that reaches
    // beyond it.
    LimitU(low.u);
    LimitV(low.v);
    LimitU(high.u);
    LimitV(high.v);
    double const du = (high.u - low.u) / 10.0, dv = (high.v - low.v) / 10.0;
    // A direction with no extent is sampled once rather than eleven times at the same place.
    int const nu = std::fabs(du) < 1e-8 ? 1 : 11, nv = std::fabs(dv) < 1e-8 ? 1 : 11;
    bool const world = IsInWorldCoordinates();
    for (int i = 0; i < nu; ++i)
    {
        double u = low.u + i * du;
        // Rounding in low + 10 * step can miss the corner by a hair; this puts the last sample
        // exactly on it.
        if (std::fabs(u - high.u) < 1e-8)
            u = high.u;
        for (int j = 0; j < nv; ++j)
        {
            double v = low.v + j * dv;
            if (std::fabs(v - high.v) < 1e-8)
                v = high.v;
            VectorEnt p;
            if (!CalcPoint(u, v, p))
                continue;
            if (!world)
                p = p.MapToView(m_viewMatrix, kOrigin);
            double const c = SurfCoord(p, axis), b = SurfCoord(best, axis);
            // A strict comparison: of equal extremes, the first one met is kept.
            if (kind == Min ? c < b : c > b)
            {
                best = p;
                bestUV = UVPoint(u, v);
            }
        }
    }
    result.m_point = best;
    result.m_uv = bestUV;
}

// Searches the whole surface first, then a small window around the best point. For u from 0 to 1
// the first pass steps by 0.1; the second covers 0.005 to each side in steps of 0.001.
void MCTivuSurf::FindMinMaxPoint(int axis, MinMax kind)
{
    axis = std::clamp(axis, 0, 2);
    SurfacePoint found;
    FindMinMaxPoint(axis, kind, found, m_minUV, m_maxUV);
    double const hu = (m_maxUV.u - m_minUV.u) / 200.0, hv = (m_maxUV.v - m_minUV.v) / 200.0;
    UVPoint const at = found.m_uv;
    FindMinMaxPoint(axis, kind, found, UVPoint(at.u - hu, at.v - hv), UVPoint(at.u + hu, at.v + hv));
    bool const world = IsInWorldCoordinates();
    // The result goes to the box of the coordinates the search was made in, world or view.
    SurfacePoint(&target)[3] = kind == Min ? (world ? m_minPts : m_viewMinPts) : (world ? m_maxPts : m_viewMaxPts);
    target[axis] = found;
}

// Finds the lowest and highest cloud point on each axis, searches between them for better
// extremes, and widens the result by the boundaries. An empty cloud leaves the box as it was.
void MCTivuSurf::CalcBoundingBox()
{
    SurfacePointList const cloud = GetPointCloud(false);
    if (cloud.size() == 0)
        return;
    bool const world = IsInWorldCoordinates();
    SurfacePoint(&mins)[3] = world ? m_minPts : m_viewMinPts;
    SurfacePoint(&maxs)[3] = world ? m_maxPts : m_viewMaxPts;
    std::size_t low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (std::size_t k = 1; k < cloud.size(); ++k)
        for (int axis = 0; axis < 3; ++axis)
        {
            double const c = SurfCoord(cloud[k].m_point, axis);
            if (c < SurfCoord(cloud[low[axis]].m_point, axis))
                low[axis] = k;
            if (c > SurfCoord(cloud[high[axis]].m_point, axis))
                high[axis] = k;
        }
    // The cloud runs in v first: du is 0 and dv one cloud step.
    double const du = cloud.size() > 1 ? cloud[1].m_uv.u - cloud[0].m_uv.u : 0.0;
    double const dv = cloud.size() > 1 ? cloud[1].m_uv.v - cloud[0].m_uv.v : 0.0;
    for (int axis = 0; axis < 3; ++axis)
    {
        UVPoint const& a = cloud[low[axis]].m_uv;
        UVPoint const& b = cloud[high[axis]].m_uv;
        UVPoint const from(a.u - du, a.v - dv), to(b.u + du, b.v + dv);
        FindMinMaxPoint(axis, Min, mins[axis], from, to);
        FindMinMaxPoint(axis, Max, maxs[axis], from, to);
    }
    // Boundary points can lie outside the sampled extremes. Only the coordinate on the axis is
    // widened, so the stored point marks a limit of the box and need not lie on the surface at its
    // m_uv.
    for (SurfacePointList const& boundary : GetSurfaceEdges(false))
        for (int axis = 0; axis < 3; ++axis)
        {
            double const lo = SurfCoord(boundary.m_minPts[axis].m_point, axis);
            double const hi = SurfCoord(boundary.m_maxPts[axis].m_point, axis);
            if (lo < SurfCoord(mins[axis].m_point, axis))
                SetSurfCoord(mins[axis].m_point, axis, lo);
            if (hi > SurfCoord(maxs[axis].m_point, axis))
                SetSurfCoord(maxs[axis].m_point, axis, hi);
        }
    // In world coordinates both boxes are the same, and the view's box has to follow.
    if (world)
        for (int axis = 0; axis < 3; ++axis)
        {
            m_viewMinPts[axis] = m_minPts[axis];
            m_viewMaxPts[axis] = m_maxPts[axis];
        }
}

ProjectionStatus MCTivuSurf::CalcProjectedPoint(VectorEnt const& point, UVPoint const& start, bool useStart,
                                                bool loose, bool kernel, bool useBase, double maxDistance,
                                                double edgeDistance, SurfacePoint& result) const
{
    result.m_surface = const_cast<MCTivuSurf*>(this);
    result.m_pointList = nullptr;
    result.m_onBaseSurface = false;

    // The slack around the box, in the part's units: metric or inch, and wider for a loose
    // projection.
    double const margin = IsMetric() ? (loose ? 1.0 : 0.02) : (loose ? 0.04 : 0.001);
    bool const world = IsInWorldCoordinates();
    // The box is in view coordinates when a view is set, so the point is mapped for this test
    // only; the kernel gets it unmapped.
    VectorEnt const probe = world ? point : point.MapToView(m_viewMatrix, kOrigin);
    // The box of MinPt(false) and MaxPt(false), read without making their points: every projection of a set
    // tests every member's box.
    SurfacePoint const(&low)[3] = world ? m_minPts : m_viewMinPts;
    SurfacePoint const(&high)[3] = world ? m_maxPts : m_viewMaxPts;
    for (int axis = 0; axis < 3; ++axis)
    {
        double const c = SurfCoord(probe, axis);
        if (c < SurfCoord(low[axis].m_point, axis) - margin || c > SurfCoord(high[axis].m_point, axis) + margin)
            return NoProjection;
    }

    // The kernel searches from a start, and the nearest cloud point puts it near the right foot
    // when the caller has no earlier hit.
    UVPoint const from = useStart ? start : FindClosestCloudPointTo(point, false).m_uv;
    CADProjectionStatus const cad =
        GetProjectedPointFromCADKernel(point, loose, kernel, useBase, maxDistance, from, result);
    if (cad != CADFailed)
    {
        if (cad == CADOnBaseSurface)
            result.m_onBaseSurface = true;
        return Projected;
    }
    // The kernel found no foot within maxDistance. The edge search is limited by edgeDistance
    // instead, in space for world coordinates and in the view's plane otherwise.
    bool found = false;
    if (world)
    {
        double distance = 0.0;
        found = CalcClosestEdgePoint3D(point, AnyEdgePoint, result, distance, edgeDistance);
    }
    else
    {
        found = CalcClosestEdgePoint2D(point, result, edgeDistance);
    }
    return found ? EdgePoint : NoProjection;
}

MCTivuSurf::CADProjectionStatus MCTivuSurf::GetProjectedPointFromCADKernel(VectorEnt const& point, bool anyView,
                                                                           bool kernel, bool useBase,
                                                                           double maxDistance, UVPoint const& start,
                                                                           SurfacePoint& result) const
{
    if (!m_entity)
        return CADFailed;
    surf_type const* record =
        useBase && m_base && m_base->e.kind == EntKind::Surface ? m_base->e.u.sf : Record();
    // -1 stands in for the surface's own view when any view will do, which is the loose case of
    // CalcProjectedPoint.
    ViewNo const view = anyView ? ViewNo{-1} : m_viewNumber;
    p_2d uv;
    P3D foot;
    if (!project_pt_onto_surf(record, view, kernel, SurfP3D(point), p_2d{start.u, start.v}, uv, foot))
        return CADFailed;
    double const d = (point - SurfVector(foot)).Length();
    // Written as a negation so that a distance that is not a number is refused as well. A foot at
    // the limit passes despite rounding: 5.000000001 is accepted for a limit of 5.
    if (!(d < maxDistance || std::fabs(d - maxDistance) < 1e-8))
        return CADFailed;
    result.m_point = SurfVector(foot);
    result.m_uv = UVPoint(uv.x, uv.y);
    // Cleared so that no normal from an earlier hit remains; MCMultiAxSurfaces fills it in for the
    // result it chooses.
    result.m_normal = VectorEnt();
    if (useBase)
    {
        result.m_onBaseSurface = true;
        return CADOnBaseSurface;
    }
    return CADOnSurface;
}

// Clears the bit in the record behind the held entry, then in the stored entity found by its id.
void MCTivuSurf::ClearSelBit()
{
    if (m_entity)
        sel_bit_turn_off(m_entity->e, 4);
    ClearEntitySelBit();
}

// Works on a copy of the record, so the change counts only once rewrite_ent has written it back.
// Without an entity the id is 0, the lookup fails and nothing happens.
void MCTivuSurf::ClearEntitySelBit() const
{
    ent e;
    if (!GetEntFromId(EntId(), e, -1))
        return;
    sel_bit_turn_off(e, 4);
    rewrite_ent(e, 0);
}

void MCTivuSurf::SetEntitySelBit()
{
    ent e;
    if (!GetEntFromId(EntId(), e, -1))
        return;
    sel_bit_turn_on(e, 4);
    rewrite_ent(e, 0);
}

void MCTivuSurf::DeleteOrBlankSurfaceEnt(bool blank)
{
    if (!m_entity)
        return;
    bool done = false;
    delete_ent(m_entity, true, blank, true, done, false);
    // A blanked entity still exists and stays held. After a deletion the pointer is dropped, so
    // EntId answers 0 and Record null.
    if (!blank)
        m_entity = nullptr;
}

void MCTivuSurf::UpdateViewNumber(short view)
{
    // A number of 0 or less means no change of view, and the current view needs no new matrix.
    if (view <= 0 || view == m_viewNumber)
        return;
    m_viewNumber = view;
    matrix_33 matrix;
    if (get_view_matrix(view, matrix))
        UpdateViewMatrix(SurfMatrix(matrix));
}

// Moves the host entity itself and samples it again. Other objects that share the entity keep the
// points of the old position.
bool MCTivuSurf::AsTransformed(MCPoint const& from, MCPoint const& to, short fromView, short toView)
{
    P3D const d = from - to;
    // The square is compared, so moves shorter than 1e-12 within one view count as none and leave
    // the entity alone.
    if (hostsdk::Dot(d, d) < 1e-24 && fromView == toView)
        return true;
    if (!m_entity || !translate_silent(&m_entity, 0, from, to, fromView, toView, true))
        return false;
    ent moved;
    if (get_ent_from_eptr(m_entity, moved) != 0)
        return false;
    // The same order as in the constructor: cloud, boundaries, then the view, which the first two
    // reset.
    InitPointCloud();
    InitTrimBoundaries();
    UpdateViewNumber(toView);
    return true;
}

MCTivuSurf MCTivuSurf::Transform(MCPoint const& from, MCPoint const& to, long fromView, long toView, uint8_t color,
                                 int level, bool extra, bool& ok) const
{
    ok = false;
    // Starts as the source and receives the entry of the copy, so m_entity stays on the source.
    DB_LIST_ENT* copy = m_entity;
    ent e;
    if (m_entity && translate_silent(&copy, 1, from, to, static_cast<ViewNo>(fromView), static_cast<ViewNo>(toView),
                                     true) &&
        get_ent_from_eptr(copy, e) == 0)
    {
        e.status = static_cast<uint16_t>(e.status | 1 | (extra ? 0x100 : 0));
        e.color = color;
        e.level = level;
        // Written back before the new surface is built, so the host's entity already has the
        // color, level and status.
        rewrite_ent(e, 0);
        ok = true;
        return MCTivuSurf(e, m_tolerance, static_cast<short>(toView));
    }
    // A surface made from an empty record; `ok` is the sign to test before using it.
    return MCTivuSurf(ent{}, m_tolerance, static_cast<short>(toView));
}

// A move of zero length within the same view, so the copy lies exactly on the source with its
// color and level. Unlike the copy constructor, it stores a second host entity that can be moved
// or deleted by itself.
MCTivuSurf MCTivuSurf::Copy() const
{
    bool ok = false;
    uint8_t const color = m_entity ? m_entity->e.color : 0;
    int const level = m_entity ? m_entity->e.level : 0;
    return Transform(MCPoint{}, MCPoint{}, m_viewNumber, m_viewNumber, color, level, false, ok);
}
